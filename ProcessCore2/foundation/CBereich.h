#pragma once

#include <cstdint>

struct CI2Matrix;
class CBildInfo;
class CBildInfo2;
class CBildInfo3;
class CBildInfo4;
class CBildInfo5;

// Working areas of filters. The operations take the column before the row
// (left, top, right, bottom) while the fields list the row first; bottom
// and right are inclusive. Regions are values kept on the stack or as
// members and are never deleted through a base pointer.
class CBereich {
public:
    virtual int Init(int left, int top, int right, int bottom);
    int Kopieren(const CBereich& other);

    // Statistics of the region clamped to the image (a region beyond the
    // image measures only what lies inside). A region with a phase measures
    // only the samples of its colour, except for the gradient statistics.
    virtual int BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const;
    virtual int BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const;
    // Statistics of ln(max(v, 1)); extremes of max(v, 1).
    virtual int LogBildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const;
    // Statistics of a - b; 1 when the sizes differ.
    virtual int DifferenzBildInfoBerechnen(const CI2Matrix& a, const CI2Matrix& b, CBildInfo* info) const;
    // Power mean with the exponent that the record holds.
    virtual int PotenzMittelBerechnen(const CI2Matrix& image, CBildInfo4* info) const;
    // Sum of squared differences to the samples two rows below and two columns right.
    virtual int DifferenzQuadratSumme(const CI2Matrix& image, CBildInfo3* info) const;
    // Gradient sums at the distance that the record holds; -2 distance
    // below 1, -3 not below the width, -4 not below the height.
    virtual int GradientenStatistik(const CI2Matrix& image, CBildInfo5* info) const;
    // Counts every sample into bin min(sample, topBin); nothing when topBin <= 0.
    int Histogramm(int topBin, const CI2Matrix& image, int* histogram) const;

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

    int BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const override;
    int BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const override;
    int LogBildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const override;
    int DifferenzBildInfoBerechnen(const CI2Matrix& a, const CI2Matrix& b, CBildInfo* info) const override;
    int PotenzMittelBerechnen(const CI2Matrix& image, CBildInfo4* info) const override;
    int DifferenzQuadratSumme(const CI2Matrix& image, CBildInfo3* info) const override;
    // Every sample of the area at twice the distance, so that differences
    // stay within one colour.
    int GradientenStatistik(const CI2Matrix& image, CBildInfo5* info) const override;
    // One histogram per colour: histogram (((row & 1) << 1) | (column & 1)) XOR phase.
    int HistogrammBayer(int topBin, const CI2Matrix& image, int* h0, int* h1, int* h2, int* h3) const;

    uint8_t flag = 0;
    int phase = 0;
};

class CKreisBereich {
public:
    virtual int Init(int centreColumn, int centreRow, int edgeColumn, int edgeRow);

    // Statistics over the disc through the edge point.
    int BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const;
    int BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const;

    int centreRow = 0;
    int centreColumn = 0;
    int edgeRow = 0;
    int edgeColumn = 0;
};

// Weighted coordinate moments of the samples equal to key (weight key).
int BildInfo2Berechnen(int key, const CI2Matrix& image, CBildInfo2* info);
// The bounding box of the samples equal to key, or the whole image when
// none is; set through the region's Init.
int BereichVonWertBestimmen(int key, const CI2Matrix& image, CBereich* region);
