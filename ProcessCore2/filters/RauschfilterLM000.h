#pragma once

#include "FilterObjektRahmen.h"

#include <cstdint>

// The noise settings the noise filters exchange with their facade: ints 4 to
// 15 are the twelve smoothing settings, 16 to 18 the green, red and blue
// thresholds; the variants read further ints of the same record.
struct RauschfilterLMParameter {
    static constexpr int kAnzahl = 40;
    int32_t wert[kAnzahl] = {};
};

// Low-pass of `in` into `out`: type 1 the binomial filter of length `size`,
// any other type the box mean of radius `size`; a size of 0 or less copies.
// 0, or the filter's refusal: 8 sizes differ, 7 the size does not fit the
// image, 2 no memory.
[[nodiscard]] int TiefpassFilterung(int type, int size, CI2Matrix* in, CI2Matrix* out);
// The refusal TiefpassFilterung would give for these arguments (8 or 7),
// found without writing; 0 when it would filter or copy.
[[nodiscard]] int TiefpassPruefung(int type, int size, const CI2Matrix* in, const CI2Matrix* out);

// Blends into `smoothed`: where the detail d is below the threshold t the
// result is (d * input + (t - d) * smoothed) / t, elsewhere the input.
// 0; 1 smoothed image, 2 detail map of another size than the input (nothing
// written then).
[[nodiscard]] int WichtungsFilterA(CI2Matrix* input, CI2Matrix* smoothed, CI2Matrix* detail, int threshold);
// The same with two detail maps: the map that sees less detail relative to
// its threshold sets the weight (a tie takes the second), and detail above
// either threshold keeps the input. 0; 1 or 2 as above.
[[nodiscard]] int WichtungsFilterB(CI2Matrix* input, CI2Matrix* smoothed, CI2Matrix* detail1, int threshold1, CI2Matrix* detail2,
                     int threshold2);

// After a mosaic run by colour planes: an odd last row or column belongs to
// no whole 2 x 2 cell, so it is passed through rather than left as the
// output held it.
void UngeradeRaenderDurchreichen(const CI2Matrix* in, CI2Matrix* out);
void UngeradeRaenderDurchreichen(const CI1Matrix* in, CI1Matrix* out);

// Edge-preserving noise filter: two low-passes in cascade, their absolute
// difference as the local detail, and a blend between input and smoothed
// value by that detail. Red and blue are filtered as differences to green
// and smoothed only where green's detail allows it too.
class RauschfilterLM000 : public FilterObjektRahmen {
public:
    RauschfilterLM000() : FilterObjektRahmen(1) {}
    ~RauschfilterLM000() override = default;

    // Each run returns 0, or the caught code: 8 planes of other sizes than
    // the first input (nothing written), 7 a low-pass size that does not fit,
    // 2 no memory, or the monitor's abort code.
    [[nodiscard]] virtual int Filterung(CI2Matrix* in, CI2Matrix* out);
    // The input planes hold intermediate data afterwards.
    [[nodiscard]] virtual int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                             CI2Matrix* outGreen, CI2Matrix* outBlue);
    // A raw mosaic, its four colour planes filtered apart.
    [[nodiscard]] virtual int FilterungBM(CI2Matrix* in, CI2Matrix* out);

    [[nodiscard]] virtual int FilterA(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int threshold, int type1, int size1,
                        int type2, int size2);
    [[nodiscard]] virtual int FilterB(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB, int type3,
                        int size3, int type4, int size4);

    int FreigabeSpeicher() override;
    [[nodiscard]] virtual int AnzahlSchritteRGB() { return 15; }
    [[nodiscard]] int AnzahlSchritte() override { return 4; }
    int LogSchritt(const char* name, int a, int b) { return LogSchrittMitZahlen(name, a, b); }
    using FilterObjektRahmen::LogSchritt;
    [[nodiscard]] int LogText(const char* text) override
    {
        FilterObjektRahmen::LogText(text);
        return 1;
    }

    virtual int SetParameter(const RauschfilterLMParameter* p);
    virtual int GetParameter(RauschfilterLMParameter* p);
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int P1 = 1, P2 = 1, P3 = 1, P4 = 1, P5 = 1, P6 = 1, P7 = 1, P8 = 1, P9 = 1, P10 = 1, P11 = 1, P12 = 1;
    int schwelleRot = 128;
    int schwelleGruen = 128;
    int schwelleBlau = 128;
    // Green's detail map that FilterB compares with; not owned.
    CI2Matrix* ersteDetailKarte = nullptr;

protected:
    // Start entry, step counter and working region, as every run begins.
    void LaufBeginn();
    // A low-pass whose refusal ends the run, so no later step reads an
    // unwritten plane.
    static void Tiefpass(int type, int size, CI2Matrix* in, CI2Matrix* out);
    // |out - work| into work.
    static void DifferenzBetrag(CI2Matrix* out, CI2Matrix* work);
    // Red and blue are smoothed where both green's and their own detail
    // allow it: their threshold combines both.
    [[nodiscard]] int KombinierteSchwelle(int t) const;

    OwnedI2Matrix arbeit1, arbeit2, arbeit3;
};

// The same filter with the magnitude of the same-colour gradient of the first
// low-pass as its detail, and the second low-pass taken from the input.
class RauschfilterLM010 : public RauschfilterLM000 {
public:
    [[nodiscard]] int FilterA(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int threshold, int type1, int size1, int type2,
                int size2) override;
    [[nodiscard]] int FilterB(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB, int type3, int size3,
                int type4, int size4) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;
};
