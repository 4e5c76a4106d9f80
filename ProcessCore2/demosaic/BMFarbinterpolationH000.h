#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <memory>

class AblaufUeberwachung;

// Iterative demosaicing: a direct reconstruction (green from a checkerboard
// filter, red and blue from two colour-difference estimates of the
// green-free mosaic), then feedback passes that extract a mosaic from the
// current result again and add the reconstruction of what it still misses
// of the input. The base has no run of its own.
//
// A run refuses with 1, writing nothing, unless the mosaic and the three
// planes are present and of one size (the feedback passes read all three
// planes with the mosaic's geometry), and returns 2, writing no plane, when
// a work image cannot be had. Phases count modulo 4; an iteration count
// below 0 counts as 0.
class BMFarbinterpolationH000 {
public:
    BMFarbinterpolationH000();
    virtual ~BMFarbinterpolationH000();
    BMFarbinterpolationH000(const BMFarbinterpolationH000&) = delete;
    BMFarbinterpolationH000& operator=(const BMFarbinterpolationH000&) = delete;

    [[nodiscard]] virtual int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                  CI2Matrix* blue) = 0;
    // Logs a step to the timing table; answers a fixed 1.
    virtual int SchrittProtokoll(const char* label);
    [[nodiscard]] virtual int SetzeUeberwachung(AblaufUeberwachung* monitor);
    [[nodiscard]] virtual int AnzahlSchritte(CBereich_Offset* region, CI2Matrix* mosaic);
    [[nodiscard]] virtual int Randbreite();
    // The iteration count is the record's int 9.
    [[nodiscard]] virtual int SetzeParameter(const int* record, const void* second);
    [[nodiscard]] virtual int HoleParameter(int* record);
    [[nodiscard]] virtual int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer);

    const CTimeTable& Zeiten() const { return zeiten; }

    AblaufUeberwachung* ueberwachung = nullptr;
    int rows = 0;
    int cols = 0;
    int GwMin = 1;
    int GwMax = 0x3fff;
    int iterationen = 1;
    int protokollZaehler = 0;

    struct Arbeitsplaene;

protected:
    struct Variante {
        bool zweiStufen = false; // green through a reconstruction of its own
        bool korrektur = false;  // colour differences pulled toward zero by the green deviation
        bool begrenzt = false;   // difference filter clamped below at 0
    };
    [[nodiscard]] int Lauf(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, Variante v);
    // One step per feedback pass, the initial reconstruction and the end.
    int SchritteMitIterationen() const;
    int RandMitIterationen() const;

    CTimeTable zeiten;

private:
    // Kept from run to run: the first touch of a fresh set of frame-sized
    // planes is page faulting and clearing, which does not scale with the
    // threads and costs more than several of the passes.
    std::unique_ptr<Arbeitsplaene> plaene;
};

class BMFarbinterpolationH001 : public BMFarbinterpolationH000 {
public:
    [[nodiscard]] int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                          CI2Matrix* blue) override;
    [[nodiscard]] int AnzahlSchritte(CBereich_Offset* region, CI2Matrix* mosaic) override;
    [[nodiscard]] int Randbreite() override;
    [[nodiscard]] int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMFarbinterpolationH002 : public BMFarbinterpolationH001 {
public:
    [[nodiscard]] int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                          CI2Matrix* blue) override;
    [[nodiscard]] int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer) override;

    // Each difference sample t (offset 2m) shrinks toward 2m by the
    // correction without crossing it, then becomes max(0, t + doubled green
    // - 2m). 1, changing nothing, when the sizes differ.
    [[nodiscard]] virtual int BildSummeVerschobenKorrigiert(int m, const CI2Matrix* doubledGreen, const CI2Matrix* correction,
                                              CI2Matrix* difference);
};

class BMFarbinterpolationH003 : public BMFarbinterpolationH000 {
public:
    [[nodiscard]] int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                          CI2Matrix* blue) override;
    [[nodiscard]] int AnzahlSchritte(CBereich_Offset* region, CI2Matrix* mosaic) override;
    [[nodiscard]] int Randbreite() override;
    [[nodiscard]] int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMFarbinterpolationH004 : public BMFarbinterpolationH002 {
public:
    [[nodiscard]] int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                          CI2Matrix* blue) override;
    [[nodiscard]] int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer) override;
};
