#pragma once

#include "AblaufUeberwachung.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <cstdint>
#include <memory>
#include <vector>

// Colour smoothing of a demosaiced image (three 16-bit planes): each pixel
// splits into green and the chromaticities r = R/(R+G+B) and b = B/(R+G+B)
// in units of 1/32767; every second pixel (a checkerboard) gets its
// chromaticities re-estimated from the other half along the green plane's
// edges, and red and blue are rebuilt from green and the chromaticities.
// Green passes through. 001 first smooths chromaticities of the other half
// that stand out along a diagonal; 002 re-estimates in integers.
//
// Every step reads only what the step before wrote (or the other half of a
// plane than it writes), so each runs in row bands on all cores with the
// same result for any thread count.
class FarbGlaettung000 {
public:
    static constexpr int kSkala = 32767;

    FarbGlaettung000();
    virtual ~FarbGlaettung000();
    FarbGlaettung000(const FarbGlaettung000&) = delete;
    FarbGlaettung000& operator=(const FarbGlaettung000&) = delete;

    // 0; 1 (nothing written) when an image is missing or the six differ in
    // size; the monitor's code when it aborts (outputs then partly written).
    // Outputs may be the inputs.
    [[nodiscard]] virtual int Farbglaettung(CI2Matrix* rotEin, CI2Matrix* gruenEin, CI2Matrix* blauEin, CI2Matrix* rotAus,
                              CI2Matrix* gruenAus, CI2Matrix* blauAus);
    [[nodiscard]] virtual int Geometrie();
    [[nodiscard]] virtual int FarbtonBerechnung();
    [[nodiscard]] virtual int FarbtonInterpolation();
    [[nodiscard]] virtual int FarbBerechnung();
    [[nodiscard]] virtual int AnzahlSchritte();
    // Appends "label : rows columns 0 0 " under the next step number.
    [[nodiscard]] virtual int SchrittProtokoll(const char* label);
    [[nodiscard]] virtual int SetzeUeberwachung(AblaufUeberwachung* monitor);
    [[nodiscard]] virtual int SetzeParameter(const int* iWerte, const double* dWerte);
    [[nodiscard]] virtual int HoleParameter(int* iWerte, double* dWerte);

    CTimeTable* TimeTable() const { return zeitTabelle.get(); }

    int K = kSkala;
    int GwMax = 0x3fff;

protected:
    // The smoothing passes between the chromaticities and the copy of green.
    [[nodiscard]] virtual int Glaetten() { return 1; }
    // The checkerboard re-estimation the run uses.
    [[nodiscard]] virtual int Interpolation() { return FarbtonInterpolation(); }
    // Logs a step and reports it to the monitor (which may throw its code).
    void Schritt(const char* label);
    // body(y) for the rows first .. end - 1, in bands.
    template <class Body>
    void Zeilen(int first, int end, Body&& body) const;
    // The checkerboard re-estimation of one chromaticity plane, in single
    // precision or in integers.
    template <bool Ganzzahlig>
    void Interpoliere(uint16_t* X) const;

    CI2Matrix* rotEin = nullptr;
    CI2Matrix* gruenEin = nullptr;
    CI2Matrix* blauEin = nullptr;
    CI2Matrix* rotAus = nullptr;
    CI2Matrix* gruenAus = nullptr;
    CI2Matrix* blauAus = nullptr;

    int zeilen = 0, spalten = 0, zeilen2 = 0, spalten2 = 0, spalten3 = 0, spalten4 = 0;
    AblaufUeberwachung* ueberwachung = nullptr;
    int schritt = 0;
    std::unique_ptr<CTimeTable> zeitTabelle;
};

class FarbGlaettung001 : public FarbGlaettung000 {
public:
    FarbGlaettung001();

    [[nodiscard]] int Geometrie() override;
    [[nodiscard]] int AnzahlSchritte() override;
    // Passes from int 4 (kept in 0 .. 10), threshold from int 6 (negative: 0).
    [[nodiscard]] int SetzeParameter(const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HoleParameter(int* iWerte, double* dWerte) override;
    // One proposal per position of the first half, written to the position
    // on its right: the value, plus 0x8000 for the second diagonal; 0 none.
    [[nodiscard]] virtual int GlaettungsMarkierung();
    // Applies the proposals.
    [[nodiscard]] virtual int GlaettungsIteration();

    int diagonale1 = 0;  // columns - 1: up-right / down-left
    int diagonale2 = 0;  // columns + 1: up-left / down-right
    int durchlaeufe = 2;
    int schwelle = 100;

protected:
    [[nodiscard]] int Glaetten() override;

private:
    // Chromaticities of the places right of the area's last column, where
    // proposals land but no re-estimation comes after them.
    std::vector<uint16_t> randSpalte;
};

class FarbGlaettung002 : public FarbGlaettung001 {
public:
    // The re-estimation in integers, for samples of at most 14 bits.
    [[nodiscard]] virtual int FarbtonInterpolationInt();

protected:
    [[nodiscard]] int Interpolation() override { return GwMax < 0x4000 ? FarbtonInterpolationInt() : FarbtonInterpolation(); }
};
