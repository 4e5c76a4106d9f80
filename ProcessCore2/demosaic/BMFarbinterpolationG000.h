#pragma once

#include "BandRunner.h"
#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <cstdint>

class AblaufUeberwachung;

// Demosaicing through the checkerboard filters: green from a checkerboard
// filter of the mosaic, then the colour-minus-green differences spread over
// the image and green added back. Each variant derives from the one before
// and replaces the run; the base has no run of its own.
//
// A run refuses with 1, writing nothing, unless the mosaic and the three
// planes are present and of one size (the passes index all four with the
// mosaic's geometry). Phases count modulo 4.
class BMFarbinterpolationG000 {
public:
    BMFarbinterpolationG000();
    virtual ~BMFarbinterpolationG000() = default;
    BMFarbinterpolationG000(const BMFarbinterpolationG000&) = delete;
    BMFarbinterpolationG000& operator=(const BMFarbinterpolationG000&) = delete;

    // phase: position of red in the 2 x 2 cell (bit 1 row, bit 0 column).
    [[nodiscard]] virtual int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                                  CI2Matrix* blue) = 0;
    // Logs a step to the timing table; answers a fixed 1.
    virtual int SchrittProtokoll(const char* label);
    [[nodiscard]] virtual int SetzeUeberwachung(AblaufUeberwachung* monitor);
    // Region and mosaic are not needed: the count is fixed per class.
    [[nodiscard]] virtual int AnzahlSchritte(CBereich_Offset* region, CI2Matrix* mosaic);
    [[nodiscard]] virtual int Randbreite();
    [[nodiscard]] virtual int SetzeParameter(const int* record, const void* second);
    [[nodiscard]] virtual int HoleParameter(int* record);
    [[nodiscard]] virtual int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer);

    const CTimeTable& Zeiten() const { return zeiten; }

    AblaufUeberwachung* ueberwachung = nullptr;
    int rows = 0;
    int cols = 0;
    int GwMin = 1;
    int GwMax = 0x3fff;
    int protokollZaehler = 0;

protected:
    // Stores the size, restarts the log and sets the monitor's divisor.
    void LaufBeginn(const CI2Matrix& bayer);
    void Fortschritt();

    CTimeTable zeiten;
};

class BMFarbinterpolationG001 : public BMFarbinterpolationG000 {
public:
    [[nodiscard]] int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                          CI2Matrix* blue) override;
    [[nodiscard]] int AnzahlSchritte(CBereich_Offset* region, CI2Matrix* mosaic) override;
    [[nodiscard]] int Randbreite() override;
    [[nodiscard]] int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer) override;

    [[nodiscard]] virtual int InterpolateGruen(int greenFlag, const CI2Matrix* in, CI2Matrix* out);
    // Signed colour-minus-green differences along the rows of the colour
    // whose site the phase names; rows of the other parity are not touched.
    virtual int FarbdifferenzInFarbzeile(int phase, const CI2Matrix* bayer, const CI2Matrix* green,
                                         CI2Matrix* difference);
    // The rows without that colour from their neighbours.
    virtual int FarbdifferenzInGruenzeile(int phase, CI2Matrix* difference);
    // plane = clamp(difference + green, GwMin, GwMax).
    [[nodiscard]] virtual int FarbRekonstruktion(const CI2Matrix* green, CI2Matrix* plane);

protected:
    // The colour steps shared by G001 and G002 after green is in place.
    void FarbSchritte(int phase, const CI2Matrix& bayer, CI2Matrix& red, CI2Matrix& green, CI2Matrix& blue);
};

// Returns 2, writing no plane, when its sharpening buffer cannot be had.
class BMFarbinterpolationG002 : public BMFarbinterpolationG001 {
public:
    [[nodiscard]] int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                          CI2Matrix* blue) override;
    [[nodiscard]] int AnzahlSchritte(CBereich_Offset* region, CI2Matrix* mosaic) override;
    [[nodiscard]] int Randbreite() override;
    [[nodiscard]] int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer) override;

    [[nodiscard]] virtual int SchaerfungGruen(const CI2Matrix* in, CI2Matrix* out);
};

// Returns 2, writing no plane, when a work image cannot be had.
class BMFarbinterpolationG003 : public BMFarbinterpolationG002 {
public:
    [[nodiscard]] int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                          CI2Matrix* blue) override;
    [[nodiscard]] int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer) override;

    // red and blue hold differences offset by the maximum; each first
    // shrinks toward zero by the detail without crossing it.
    [[nodiscard]] virtual int RotBlauRekonstruktion(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, const CI2Matrix* detail,
                                      int maximum);

protected:
    // The run both table-driven variants share up to their colour steps:
    // planes checked, two work images had, green filtered; then
    // `farbe(phase, g, w1, w2)` with the phase reduced to 0 .. 3.
    template <class Farbschritte>
    [[nodiscard]] int LaufMitArbeitsbildern(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                              Farbschritte farbe);
};

class BMFarbinterpolationG004 : public BMFarbinterpolationG003 {
public:
    [[nodiscard]] int Farbinterpolation(int phase, const CI2Matrix* bayer, CI2Matrix* red, CI2Matrix* green,
                          CI2Matrix* blue) override;
    [[nodiscard]] int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer) override;

    [[nodiscard]] virtual int RotBlauRekonstruktionEinfach(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, int maximum);
};

// Pieces shared with the iterative feedback family.
namespace schachbrettlauf {

// Rows per band of the passes: at least kBand and enough for about
// kBandPixel samples, so that small images run as one band without waking
// the thread team; always even, so that every band starts on the mosaic's
// phase and row-parity kernels can run on band views.
constexpr int kBand = 64;
constexpr int kBandPixel = 1 << 14;
// The largest support among the kernels the runs call.
constexpr int kKleinstesBild = 8;
[[nodiscard]] int BandHoehe(int columns);

// True when the mosaic and all planes are present and of the mosaic's size.
[[nodiscard]] bool GleichGross(const CI2Matrix* bayer, const CI2Matrix* a, const CI2Matrix* b, const CI2Matrix* c);

// Rows first .. end - 1 of m as a record of their own.
CI2Matrix Zeilen(const CI2Matrix& m, int first, int end);

// Runs body over the row bands of an image on all cores; rethrows an int
// code a band ended with (an allocation failure as 2). The body is borrowed,
// never copied into memory of its own: a pass that follows one which wrote
// the caller's planes must not be the first allocation to fail.
template <class Body>
void Baender(const CI2Matrix& bild, Body&& body)
{
    const int code = BandRunner{bild.rows, BandHoehe(bild.columns), 0}.Run([&](int first, int end) {
        body(first, end);
        return 0;
    });
    if (code != 0)
        throw code;
}

// A work image owned for the duration of a run; throws 2 when it cannot be
// had. Images that every kernel of the runs takes are written in full
// before they are read and are not cleared; smaller ones start zeroed, so
// that what a refusing kernel leaves behind is the same on every run.
class Arbeitsbild {
public:
    Arbeitsbild(int rows, int columns);
    ~Arbeitsbild();
    Arbeitsbild(const Arbeitsbild&) = delete;
    Arbeitsbild& operator=(const Arbeitsbild&) = delete;
    CI2Matrix& operator*() { return m; }
    CI2Matrix* operator->() { return &m; }

private:
    CI2Matrix m;
};

} // namespace schachbrettlauf
