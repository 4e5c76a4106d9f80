#pragma once

#include "CBereich.h"
#include "CFuzzySet2.h"
#include "CI2Matrix.h"
#include "CIPPxlKls.h"
#include "CTimeTable.h"

#include <cstdint>
#include <memory>
#include <vector>

// Colour moire removal on three demosaiced planes (plane 2 green). The
// filters walk the 2 x 2 Bayer cells of a region in passes that shrink by a
// margin each time; at the colour sites (0,0) and (1,1) the green plane's
// second differences are classified with fuzzy memberships, and where the
// combined class "moire" carries weight the neighbourhood is marked, green
// is smoothed and the colours are re-estimated.
//
// Outputs have the region's size (output (r, c) is input (top + r, left + c));
// an output smaller than the processed area gives 8 before anything is
// written. Inputs must contain the region.
class RGBMoireFilter000 {
public:
    using Fortschritt = int (*)(int position, int total, int value);
    static constexpr int kMaxDurchlaeufe = 20;

    RGBMoireFilter000();
    virtual ~RGBMoireFilter000() = default;
    RGBMoireFilter000(const RGBMoireFilter000&) = delete;
    RGBMoireFilter000& operator=(const RGBMoireFilter000&) = delete;

    [[nodiscard]] virtual int FilterungRGB(CBereich_Offset* bereich, const CI2Matrix* ein1, const CI2Matrix* ein2,
                             const CI2Matrix* ein3, CI2Matrix* aus1, CI2Matrix* aus2, CI2Matrix* aus3);
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();
    [[nodiscard]] virtual int DurchlaufStart();
    [[nodiscard]] virtual int DurchlaufWeiter();
    [[nodiscard]] virtual int EbeneKopieren(const CI2Matrix* ein, CI2Matrix* aus);
    [[nodiscard]] virtual int FortschrittMelden();
    virtual int SetzeFortschrittsFunktion(Fortschritt fn);
    virtual int SetzeFortschrittsFunktionMitWert(Fortschritt fn);
    [[nodiscard]] virtual int AnzahlSchritte(CBereich_Offset* bereich, const CI2Matrix* ein1);

    CTimeTable* GetTimeTable() { return timeTable.get(); }

    // Owner-written progress state, read back after a run.
    int rest = 0;
    int startRest = 0;
    int position = 0;
    int gesamt = 0;
    int meldeIntervall = 1;
    int GwMax = 0x3fff;

protected:
    // Geometry of the region, aligned to the phase and clipped; 8 when an
    // output is smaller than the processed area.
    [[nodiscard]] int Geometrie(bool mitKopien);
    // fn(input index, output index) for every cell of the current pass, row
    // pair by row pair; progress after each row pair when melden is set.
    template <class F>
    void Zellen(F fn, bool melden);

    CBereich_Offset* bereich = nullptr;
    const CI2Matrix* ein[3] = {};
    CI2Matrix* aus[3] = {};
    int oben = 0, links = 0, hoehe = 0, breite = 0;
    int durchlaeufe = 1;
    int durchlauf = 0;
    int rand[kMaxDurchlaeufe] = {};
    int teiler[kMaxDurchlaeufe] = {};
    int aktTeiler = 1000;
    int einZeilen = 0, einSpalten = 0;
    int startZeile = 0, startSpalte = 0, zeilen = 0, spalten = 0;
    int ausZeilen = 0, ausSpalten = 0;
    int ausStartZeile = 0, ausStartSpalte = 0;
    std::unique_ptr<CTimeTable> timeTable;
    int benutzerWert = 0;
    int modus = 0;
    Fortschritt fn1 = nullptr;
    Fortschritt fn2 = nullptr;
};

// The classification and, as its own run, maps of the class weights.
class RGBMoireFilter001 : public RGBMoireFilter000 {
public:
    RGBMoireFilter001();
    [[nodiscard]] int FilterungRGB(CBereich_Offset* bereich, const CI2Matrix* ein1, const CI2Matrix* ein2, const CI2Matrix* ein3,
                     CI2Matrix* aus1, CI2Matrix* aus2, CI2Matrix* aus3) override;
    [[nodiscard]] int Init() override;
    // Second difference of the green sample at index i along +-k.
    [[nodiscard]] virtual int ZweiteDifferenz(std::size_t i, std::ptrdiff_t k) const;
    // Memberships of the four differences at input index i.
    [[nodiscard]] virtual int Klassifizieren(std::size_t i);
    // Type-1 weight into A and type-2 (moire) weight into B.
    [[nodiscard]] virtual int KlassengewichteEintragen(int* typ1, int* typ2);
    // Ramps from ints 0 .. 3: axis inner, axis outer, diagonal inner, outer.
    virtual int SetParameter(const int* werte, int = 0);
    virtual int GetParameter(int* werte, int = 0);

    int achseInnen = 200, achseAussen = 400, diagonaleInnen = 4000, diagonaleAussen = 5000;

protected:
    [[nodiscard]] int Moiregewicht();
    CFuzzySet2 achse;
    CFuzzySet2 diagonale;
    CIPPxlKls achsKlasse;
    CIPPxlKls diagonalKlasse;
    int klassenTabelle[256] = {};
};

// Moire correction with a mark buffer: marking and blending toward green,
// green smoothing at marked green sites, colour re-estimation around marked
// colour sites.
class RGBMoireFilter002 : public RGBMoireFilter001 {
public:
    RGBMoireFilter002();
    [[nodiscard]] int FilterungRGB(CBereich_Offset* bereich, const CI2Matrix* ein1, const CI2Matrix* ein2, const CI2Matrix* ein3,
                     CI2Matrix* aus1, CI2Matrix* aus2, CI2Matrix* aus3) override;
    [[nodiscard]] int Init() override;
    [[nodiscard]] int FreigabeSpeicher() override;
    // Marks and blends at the colour site with input index i, output index o.
    [[nodiscard]] virtual int MoireMarkieren(std::size_t i, std::size_t o);
    [[nodiscard]] virtual int RotBlauKorrektur(std::size_t o);
    virtual int GruenGlaettung(std::size_t i, std::size_t o);
    // Colour estimate of plane x at output index o from the neighbours at +-k.
    [[nodiscard]] int FarbwertSchaetzen(std::size_t o, const uint16_t* x, std::ptrdiff_t k) const;

protected:
    // Set-up and the three plane copies; the set-up's code on failure.
    [[nodiscard]] int Vorbereiten(CBereich_Offset* bereich, const CI2Matrix* ein1, const CI2Matrix* ein2, const CI2Matrix* ein3,
                    CI2Matrix* aus1, CI2Matrix* aus2, CI2Matrix* aus3);
    // f(input index, output index) at both colour sites, or both green
    // sites, of every cell of the current pass.
    template <class F>
    void Farbpixel(F f, bool melden);
    template <class F>
    void Gruenpixel(F f, bool melden);
    // The marking pass (logged) and the green-site smoothing pass.
    void Markierungsdurchlauf();
    // Thresholds of the re-estimation: 002 acts at any mark, its variants
    // only below the done mark.
    [[nodiscard]] virtual bool KorrekturNoetig(int marke) const { return marke != 0; }
    // What a re-estimated axial (Erledigt) or diagonal neighbour's mark becomes.
    virtual void Erledigt(int16_t& marke) const { marke = int16_t(8192); }
    virtual void DiagonaleErledigt(int16_t& marke) const { marke = int16_t(8192); }
    uint16_t Mark(std::ptrdiff_t o) const { return uint16_t(marken[std::size_t(o)]); }

    std::vector<int16_t> marken;
    int16_t* m = nullptr;
    static constexpr int kErledigt = 8192;
};

// 002 with range-based second differences, a diagonal estimate that keeps
// its marks, and re-estimation only below the done mark.
class RGBMoireFilter003 : public RGBMoireFilter002 {
public:
    [[nodiscard]] int ZweiteDifferenz(std::size_t i, std::ptrdiff_t k) const override;

protected:
    [[nodiscard]] bool KorrekturNoetig(int marke) const override { return marke > 0 && marke < kErledigt; }
    void DiagonaleErledigt(int16_t&) const override {}
};

// 003 that marks all eight neighbours, keeps green-site marks and corrects
// green at marked colour sites too.
class RGBMoireFilter005 : public RGBMoireFilter003 {
public:
    [[nodiscard]] int FilterungRGB(CBereich_Offset* bereich, const CI2Matrix* ein1, const CI2Matrix* ein2, const CI2Matrix* ein3,
                     CI2Matrix* aus1, CI2Matrix* aus2, CI2Matrix* aus3) override;
    [[nodiscard]] int MoireMarkieren(std::size_t i, std::size_t o) override;
    int GruenGlaettung(std::size_t i, std::size_t o) override;
    [[nodiscard]] virtual int GruenKorrekturFarbpixel(std::size_t o);

protected:
    void Erledigt(int16_t& marke) const override { marke = int16_t(marke + kErledigt); }
    void DiagonaleErledigt(int16_t& marke) const override { marke = int16_t(marke + kErledigt); }
};

// Corrections that keep each pixel's colour proportions, with progress.
class RGBMoireFilter006 : public RGBMoireFilter002 {
public:
    RGBMoireFilter006();
    [[nodiscard]] int FilterungRGB(CBereich_Offset* bereich, const CI2Matrix* ein1, const CI2Matrix* ein2, const CI2Matrix* ein3,
                     CI2Matrix* aus1, CI2Matrix* aus2, CI2Matrix* aus3) override;
    [[nodiscard]] int ZweiteDifferenz(std::size_t i, std::ptrdiff_t k) const override;
    [[nodiscard]] virtual int MoireGewichtMarkieren(std::size_t o);
    [[nodiscard]] virtual int GruenpixelKorrektur(std::size_t i, std::size_t o);
    [[nodiscard]] virtual int FarbpixelKorrektur(std::size_t o);

private:
    void Log(int id, const char* text);
};

// 006 with relative second differences (per mille of the pixel) and its own
// ramps in ints 4 .. 7 of the parameter record.
class RGBMoireFilter007 : public RGBMoireFilter006 {
public:
    [[nodiscard]] int ZweiteDifferenz(std::size_t i, std::ptrdiff_t k) const override;
    int SetParameter(const int* werte, int = 0) override;
    int GetParameter(int* werte, int = 0) override;
};
