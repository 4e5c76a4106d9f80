#pragma once

#include "CBereich.h"
#include "CBlemishPixel2.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <memory>

// Blinking-pixel searches by contrast: a pixel keeps a value only when it is
// brighter than all eight same-colour neighbours, or darker than all of
// them, by a relative contrast. No low-pass is needed.
//
// Contrast of n against the centre c: |c - n| x 1024 / (offset + min(c, n)).
// The left same-colour neighbour decides whether the centre must be darker
// or brighter than the others.

// The smallest of the eight contrasts where every one is above swl and
// agrees; 0 elsewhere. 1, or -1 without touching the output when swl or
// offset is not positive or the sizes differ.
[[nodiscard]] int KontrastFilter(int swl, int offset, const CI2Matrix* input, CI2Matrix* output);
// As KontrastFilter, but up to nachbarR2 - 1 neighbours may fail (contrast
// below swl or on the wrong side); the value is the smallest contrast + 1.
[[nodiscard]] int KontrastFilterNachbarR2(int swl, int offset, int nachbarR2, const CI2Matrix* input, CI2Matrix* output);
// Replaces the list's points with every pixel above the threshold, shifted
// by the offsets. 0.
int PunkteUeberSchwelleSammeln(int threshold, const CI2Matrix* image, CBlemishPixel2* list, int columnOffset,
                               int rowOffset);

// Runs answer 0, or the code that ended them: 2 no memory, -1 a refused
// contrast filter or a region outside the image, and in B001 8 for a
// region of the wrong size and the box filter's code.
class BlemishBlinkerSucheA001 {
public:
    BlemishBlinkerSucheA001();
    virtual ~BlemishBlinkerSucheA001();
    BlemishBlinkerSucheA001(const BlemishBlinkerSucheA001&) = delete;
    BlemishBlinkerSucheA001& operator=(const BlemishBlinkerSucheA001&) = delete;

    // Empties the list's points, then appends the isolated contrast pixels
    // in image coordinates.
    [[nodiscard]] virtual int SucheListe(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list);
    [[nodiscard]] virtual int Initialisieren();
    [[nodiscard]] virtual int PufferFreigeben();
    [[nodiscard]] virtual int BlemishExtraktion();
    // Record positions 9 and 10.
    virtual int SetParameter(const int* record);
    virtual int GetParameter(int* record);

    CBlemishPixel2* liste = nullptr;
    CI2Matrix* bild = nullptr;
    const CBereich* bereich = nullptr;
    int bildZeilen = 0;
    int bildSpalten = 0;
    int hoehe = 0;
    int breite = 0;
    OwnedI2Matrix kontrastBild;
    OwnedI2Matrix bereichsKopie;
    // The image itself when the region covers it, else the region copy.
    CI2Matrix* eingabe = nullptr;
    DefektListe<Punktdefekt>* punkte = nullptr;
    int maxWert = 0x3fff;
    int offset = 100;
    int swl = 500;
    std::unique_ptr<CTimeTable> zeitTabelle;

protected:
    [[nodiscard]] virtual int Filter();
    [[nodiscard]] int Lauf(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list);
    void Eintrag(int id, const char* text);
};

// Tolerates a few marked direct neighbours and failing same-colour
// neighbours.
class BlemishBlinkerSucheA002 : public BlemishBlinkerSucheA001 {
public:
    [[nodiscard]] int SucheListe(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list) override;
    [[nodiscard]] int BlemishExtraktion() override;
    // Record positions 9 to 12.
    int SetParameter(const int* record) override;
    int GetParameter(int* record) override;

    int nachbarGrenze = 1;
    int nachbarR2 = 1;

protected:
    [[nodiscard]] int Filter() override;
};

// A002's contrast, then contrast pixels in busy areas (more than `area` of
// them in the square window of half edge areaKante2) are dropped before the
// isolated ones are extracted.
class BlemishBlinkerSucheB001 {
public:
    BlemishBlinkerSucheB001();
    virtual ~BlemishBlinkerSucheB001();
    BlemishBlinkerSucheB001(const BlemishBlinkerSucheB001&) = delete;
    BlemishBlinkerSucheB001& operator=(const BlemishBlinkerSucheB001&) = delete;

    // Adds 1 to the output (region size, not cleared) at every find.
    [[nodiscard]] virtual int SucheBild(const CBereich* region, CI2Matrix* image, CI2Matrix* output);
    [[nodiscard]] virtual int SucheListe(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list);
    // With an expected size {rows, columns}, a region of another size throws 8.
    virtual int Initialisieren(const int* expectedSize = nullptr);
    virtual int PufferFreigeben();
    [[nodiscard]] virtual int BlemishExtraktionBild(CI2Matrix* output);
    [[nodiscard]] virtual int BlemishExtraktion();
    // Record positions 9 to 14.
    virtual int SetParameter(const int* record);
    virtual int GetParameter(int* record);

    CBlemishPixel2* liste = nullptr;
    CI2Matrix* bild = nullptr;
    const CBereich* bereich = nullptr;
    int bildZeilen = 0;
    int bildSpalten = 0;
    int hoehe = 0;
    int breite = 0;
    OwnedI2Matrix kontrastBild;
    OwnedI2Matrix bereichsKopie;
    OwnedI2Matrix kastenBild;
    CI2Matrix* eingabe = nullptr;
    DefektListe<Punktdefekt>* punkte = nullptr;
    int maxWert = 0x3fff;
    int offset = 100;
    int swl = 500;
    int nachbarGrenze = 1;
    int nachbarR2 = 1;
    int area = 5;
    int areaKante2 = 5;
    std::unique_ptr<CTimeTable> zeitTabelle;

private:
    [[nodiscard]] int Lauf(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list, CI2Matrix* output);
    void Eintrag(int id, const char* label);
};
