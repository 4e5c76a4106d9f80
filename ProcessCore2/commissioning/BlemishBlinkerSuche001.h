#pragma once

#include "CBereich.h"
#include "CBlemishPixel2.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <cstdint>
#include <memory>
#include <vector>

// Blinking-pixel search by low-pass difference: a pixel that stands out,
// brighter or darker, from the same-colour low-pass of its surroundings and
// from all its same-colour neighbours, alone among unmarked direct
// neighbours, is a point defect. A region can be searched in horizontal
// strips so that the work images stay small.
//
// Results: 0 for a completed run; the low-pass's refusal code (negative)
// when it cannot smooth the region, since the difference would otherwise
// be taken against an unfilled work image; 2 when the work images cannot
// be had; -1 for a region that does not lie inside the image.
class BlemishBlinkerSuche001 {
public:
    static constexpr int kStreifenGroesse = 0x40000;

    BlemishBlinkerSuche001();
    virtual ~BlemishBlinkerSuche001();
    BlemishBlinkerSuche001(const BlemishBlinkerSuche001&) = delete;
    BlemishBlinkerSuche001& operator=(const BlemishBlinkerSuche001&) = delete;

    // Appends the region's blinkers to the list's points (a region smaller
    // than one strip is searched in one run, which empties them first).
    [[nodiscard]] virtual int SucheInStreifen(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list);
    // One run; empties the list's points, then appends the finds in image
    // coordinates.
    [[nodiscard]] virtual int SucheListe(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list);
    // One run into a marking image of the region's size (mark x 1000 at the
    // examined pixels, the others untouched).
    [[nodiscard]] virtual int SucheBild(const CBereich* region, CI2Matrix* image, CI2Matrix* output);
    virtual int Initialisieren();
    [[nodiscard]] virtual int PufferFreigeben();
    [[nodiscard]] virtual int BildDifferenz();
    [[nodiscard]] virtual int MarkierungAusgeben(CI2Matrix* output);
    [[nodiscard]] virtual int BlinkerMarkierung();
    [[nodiscard]] virtual int BlemishExtraktion();
    [[nodiscard]] virtual int PunkteUebernehmen(int firstRow, int lastRow, const CBlemishPixel2* source, CBlemishPixel2* target);
    // Positions of the blinking-search parameter record.
    virtual int SetParameter(const int* record);
    virtual int GetParameter(int* record);

    CBlemishPixel2* liste = nullptr;
    CI2Matrix* bild = nullptr;
    const CBereich* bereich = nullptr;
    int bildZeilen = 0;
    int bildSpalten = 0;
    int hoehe = 0;
    int breite = 0;
    OwnedI2Matrix arbeitsBild;
    OwnedI2Matrix bereichsKopie;
    std::vector<uint8_t> markierung;
    DefektListe<Punktdefekt>* punkte = nullptr;
    int streifenRand = 3;
    int maxWert = 0x3fff;
    int tiefpassLaenge = 1;
    int hellSchwelle = 300;
    int dunkelSchwelle = -300;
    int streifenGroesse = kStreifenGroesse;
    std::unique_ptr<CTimeTable> zeitTabelle;

protected:
    // Zero level of the difference image.
    virtual int NullNiveau() const { return maxWert / 2; }
    // Whether a dark difference value of 0 is marked at once.
    virtual bool NullIstDunkel() const { return false; }
    [[nodiscard]] int Lauf(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list, CI2Matrix* output);
    void Eintrag(int id, const char* text);
};

// Relative difference in thousandths around 1000 (at most 10000).
class BlemishBlinkerSuche002 : public BlemishBlinkerSuche001 {
public:
    BlemishBlinkerSuche002();
    [[nodiscard]] int BildDifferenz() override;
    int SetParameter(const int* record) override;
    int GetParameter(int* record) override;

protected:
    int NullNiveau() const override { return 1000; }
    bool NullIstDunkel() const override { return true; }
    [[nodiscard]] virtual int Nenner(int g) const { return g == 0 ? 1 : g; }
};

// The relative difference with an offset added to the denominator, which
// keeps dark regions from exaggerating small differences.
class BlemishBlinkerSuche003 : public BlemishBlinkerSuche002 {
public:
    int SetParameter(const int* record) override;
    int GetParameter(int* record) override;

    int nennerOffset = 250;

protected:
    [[nodiscard]] int Nenner(int g) const override;
};

// Marks carry 1 + the number of same-colour neighbours that do not stand
// out as well; the extraction tolerates a few deviating neighbours and
// marked direct neighbours within three limits (all 0: the rule of 003).
class BlemishBlinkerSuche005 : public BlemishBlinkerSuche003 {
public:
    [[nodiscard]] int BlinkerMarkierung() override;
    [[nodiscard]] int BlemishExtraktion() override;
    int SetParameter(const int* record) override;
    int GetParameter(int* record) override;

    int maxKombiniert = 0;
    int maxDirekteNachbarn = 0;
    int maxAbweichendeNachbarn = 0;
};

// The search of 001 on a whole image, without region, strips or timing log.
class BlemishBlinkerSuche1 {
public:
    BlemishBlinkerSuche1() = default;
    virtual ~BlemishBlinkerSuche1() = default;
    BlemishBlinkerSuche1(const BlemishBlinkerSuche1&) = delete;
    BlemishBlinkerSuche1& operator=(const BlemishBlinkerSuche1&) = delete;

    // 0, or the low-pass's refusal code, or 2 without memory.
    [[nodiscard]] virtual int SucheListe(CI2Matrix* image, CBlemishPixel2* list);
    [[nodiscard]] virtual int SucheBild(CI2Matrix* image, CI2Matrix* output);
    [[nodiscard]] virtual int Initialisieren();
    [[nodiscard]] virtual int PufferFreigeben();
    [[nodiscard]] virtual int BildDifferenz();
    [[nodiscard]] virtual int MarkierungAusgeben(CI2Matrix* output);
    [[nodiscard]] virtual int BlinkerMarkierung();
    [[nodiscard]] virtual int BlemishExtraktion();

    CBlemishPixel2* liste = nullptr;
    CI2Matrix* bild = nullptr;
    int zeilen = 0;
    int spalten = 0;
    OwnedI2Matrix arbeitsBild;
    std::vector<uint8_t> markierung;
    DefektListe<Punktdefekt>* punkte = nullptr;
    int maxWert = 0x3fff;
    int tiefpassLaenge = 1;
    int hellSchwelle = 300;
    int dunkelSchwelle = -300;

private:
    [[nodiscard]] int Lauf(CI2Matrix* image, CBlemishPixel2* list, CI2Matrix* output);
};
