// The last stage of an 8-bit RGB pipeline: the RGB planes into the
// interleaved 8-bit output by shift, by the 8-bit output table, or through a
// colour matrix and that table; serially on worker set 0 or in bands.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungStufen.h"
#include "RalixFarbtransformationsInterface1.h"

#include <algorithm>
#include <cstring>

namespace {

enum class Art { Shift, Lut, FarbeWeiss, Farbe };

struct Werte {
    int maximum, grenze, schwarz, shift, argument;
    double gains[3];
    const uint16_t* tabelle;
};

// The shift that brings the maximum into 8 bits: b - 8 for the smallest b
// with 2^b >= maximum, 0 below 8 bits.
[[nodiscard]] int Shift(int maximum)
{
    int b = 0;
    while (b < 31 && (1LL << b) < maximum)
        ++b;
    return b < 8 ? 0 : b - 8;
}

Werte Lesen(const BildEntwicklungInterface1& be, int a)
{
    Werte w{};
    w.maximum = be.BildInOutInt[2];
    w.grenze = stufen::TabellenGrenze(be, w.maximum);
    w.schwarz = be.BildInOutInt[0];
    w.shift = Shift(w.maximum);
    w.argument = a;
    std::memcpy(w.gains, be.BildKorrekturDouble, sizeof w.gains);
    w.tabelle = be.Luts.AusgabeLut8.get();
    return w;
}

int Lauf(BildEntwicklungInterface1& be, int i, Art art, const C3I2Matrizen* ein, C3I1Matrix* aus, const Werte& w)
{
    int e = 0;
    switch (art) {
    case Art::Shift:
        e = be.SetBildAlgorithmen[i]->KonvertiereRGB16NachRGB888(ein, aus, w.shift);
        stufen::AlgorithmenLog(be, *be.SetBildAlgorithmen[i]);
        break;
    case Art::Lut:
        e = be.SetBildAlgorithmen[i]->KonvertiereRGB16NachRGB888Lut(ein, aus, w.tabelle, w.grenze);
        stufen::AlgorithmenLog(be, *be.SetBildAlgorithmen[i]);
        break;
    case Art::FarbeWeiss:
        e = be.SetFarbtransformation[i]->TransformiereTabelleMitWeissabgleich(ein, aus, 0, 0, w.grenze, w.gains,
                                                                              w.schwarz, w.tabelle, w.argument);
        stufen::FarbLog(be, *be.SetFarbtransformation[i]);
        break;
    case Art::Farbe:
        e = be.SetFarbtransformation[i]->TransformiereTabelle(ein, aus, 0, 0, w.grenze, w.gains, w.schwarz, w.tabelle,
                                                              w.argument);
        stufen::FarbLog(be, *be.SetFarbtransformation[i]);
        break;
    }
    return e;
}

// The same description whether the stage ran serially or in bands: 8-bit
// values, the black level shifted along with them or taken off.
void Beschreiben(BildEntwicklungInterface1& be, Art art, const Werte& w)
{
    be.BildInOutInt[2] = 255;
    if (art == Art::Shift) {
        be.BildInOutInt[0] >>= w.shift;
    } else {
        be.BildInOutInt[0] = 0;
        stufen::TabellenZustand(be);
        if (art != Art::Lut)
            stufen::FarbeAngewendet(be);
    }
    be.RgbCI1Ein = be.BildRgbCI1;
}

// The workers write interleaved RGB in plane or reverse order only; an
// output in a luma-chroma format (10, 11) would stay as it was, so it is
// refused before anything changes: 4 without images, 3 for the format.
[[nodiscard]] int Ausgabe(const BildEntwicklungInterface1& be)
{
    const C3I1Matrix* aus = be.BildRgbCI1;
    if (!aus || !be.RgbI2Ein)
        return 4;
    return aus->farbFormat == 0 || aus->farbFormat == 1 ? 0 : 3;
}

// A black level at or above the range the colour forms limit to, or a
// colour setting their worker cannot apply (a colour-term type above 2, a
// matrix in force that is not 3 x 3), leaves them nothing to develop, and
// the worker then writes nothing: the output (or the zoom's source, whose
// memory held anything before) would be answered as developed. It is made
// black instead, in the record's layout, and the setting
// is refused.
[[nodiscard]] int Unwirksam(BildEntwicklungInterface1& be, Art art, const Werte& w)
{
    if (art != Art::FarbeWeiss && art != Art::Farbe)
        return 0;
    if (be.Farbtransformation->Wirkt(RalixFarbtransformationsInterface1::Form::Matrix, w.grenze, w.gains, w.schwarz,
                                     w.argument))
        return 0;
    Schwarz(*be.BildRgbCI1);
    Beschreiben(be, art, w);
    return 2;
}

// A worker that fails (its memory, or its kernel's refusal) may have written
// part of the output, or in bands some bands and not others: the output is
// made black, as a refused setting leaves it, and the first failure is the
// answer, the same for every set count.
int Gescheitert(BildEntwicklungInterface1& be, Art art, const Werte& w, int e)
{
    Schwarz(*be.BildRgbCI1);
    Beschreiben(be, art, w);
    return e;
}

[[nodiscard]] int Seriell(BildEntwicklungInterface1& be, Art art, int a)
{
    if (const int e = Ausgabe(be))
        return e;
    if (const int e = be.UpdateLuts())
        return e;
    const Werte w = Lesen(be, a);
    if (const int e = Unwirksam(be, art, w))
        return e;
    if (const int e = Lauf(be, 0, art, be.RgbI2Ein, be.BildRgbCI1, w))
        return Gescheitert(be, art, w, e);
    Beschreiben(be, art, w);
    return 0;
}

[[nodiscard]] int Parallel(BildEntwicklungInterface1& be, Art art, int a)
{
    using BE = BildEntwicklungInterface1;
    if (const int e = Ausgabe(be))
        return e;
    if (be.BaenderWaehlen(&BE::BaenderPruefenRGBEin, 0) < 2)
        return Seriell(be, art, a);
    if (const int e = be.UpdateLuts())
        return e;
    const Werte w = Lesen(be, a);
    if (const int e = Unwirksam(be, art, w))
        return e;
    if (be.BaenderAufteilenRGBundCI1(0) != 0)
        return Seriell(be, art, a);
    // Each band keeps its own status; the lowest band's failure answers, as
    // the serial run meets the same rows first.
    int fehler[BE::kMaxSets] = {};
    if (const int e = be.BaenderAusfuehren([&](int i) {
        fehler[i] = Lauf(be, i, art, &be.SetRGB16a[i], &be.SetRGB8[i], w);
        return 0;
    }))
        return Gescheitert(be, art, w, e);
    for (int i = 0; i < std::min<int>(be.AnzahlBaender, BE::kMaxSets); ++i)
        if (fehler[i] != 0)
            return Gescheitert(be, art, w, fehler[i]);
    Beschreiben(be, art, w);
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::RGB3Shift(int a)
{
    return Seriell(*this, Art::Shift, a);
}

int BildEntwicklungInterface1::RGB3Lut(int a)
{
    return Seriell(*this, Art::Lut, a);
}

int BildEntwicklungInterface1::RGB3FarbtransformationMitWeissOffsetLut(int a)
{
    return Seriell(*this, Art::FarbeWeiss, a);
}

int BildEntwicklungInterface1::RGB3Farbtransformation2MitWeissOffsetLut(int a)
{
    return Seriell(*this, Art::Farbe, a);
}

int BildEntwicklungInterface1::RGB3ShiftParallel(int a)
{
    return Parallel(*this, Art::Shift, a);
}

int BildEntwicklungInterface1::RGB3LutParallel(int a)
{
    return Parallel(*this, Art::Lut, a);
}

int BildEntwicklungInterface1::RGB3FarbtransformationMitWeissOffsetLutParallel(int a)
{
    return Parallel(*this, Art::FarbeWeiss, a);
}

int BildEntwicklungInterface1::RGB3Farbtransformation2MitWeissOffsetLutParallel(int a)
{
    return Parallel(*this, Art::Farbe, a);
}
