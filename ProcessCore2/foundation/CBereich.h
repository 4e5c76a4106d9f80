#pragma once

#include <cstdint>

// Working areas of filters. The operations take the column before the row
// (left, top, right, bottom) while the fields list the row first; bottom
// and right are inclusive. Regions are values kept on the stack or as
// members and are never deleted through a base pointer.
class CBereich {
public:
    virtual int Init(int left, int top, int right, int bottom);
    int Kopieren(const CBereich& other);

    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// A region whose first sample has the given phase in the 2 x 2 colour
// pattern: bit 1 the row offset, bit 0 the column offset.
class CBereich_Offset : public CBereich {
public:
    virtual int InitMitOffset(int left, int top, int right, int bottom, int phase);

    uint8_t flag = 0;
    int phase = 0;
};

class CKreisBereich {
public:
    virtual int Init(int centreColumn, int centreRow, int edgeColumn, int edgeRow);

    int centreRow = 0;
    int centreColumn = 0;
    int edgeRow = 0;
    int edgeColumn = 0;
};
