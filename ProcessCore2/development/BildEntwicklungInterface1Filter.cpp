// Neighbourhood filters of the interpolation facade on the working images:
// tone mapping of every image kind, line-noise compensation of the raw
// mosaics, sharpening of the mosaic and of the RGB planes, noise filtering
// of the RGB planes. Filters with a partner write it and then swap, so that
// the partner becomes the next stage's input; sharpening and noise
// filtering also run in overlapping bands, as long as the filter's settings
// keep its reach within the bands' margin.

#include "BildEntwicklungInterface1.h"

#include "BildEntwicklungStufen.h"
#include "RalixInterpolationsInterface1.h"

#include <cstring>
#include <functional>
#include <utility>

namespace {

using BE = BildEntwicklungInterface1;

// The rows of margin the bands of a sharpening or noise filter get.
constexpr int kFilterRand = 32;

using Reichweite = RalixInterpolationsInterface1::ReichweitenArt;

// Settings can widen a filter beyond the bands' margin (a large SUSAN radius,
// long means, many iterations); such a filter runs whole, since a band would
// read its own view's edge where the whole run reads the neighbours' rows.
[[nodiscard]] bool ReichtUeberRand(BE& be, Reichweite art, int a)
{
    return be.Interpolation->ZeilenReichweite(art, a) > kFilterRand;
}

CBereich_Offset Ganz(int rows, int columns, int phase)
{
    CBereich_Offset b;
    static_cast<void>(b.InitMitOffset(0, 0, columns - 1, rows - 1, phase));  // cannot fail
    return b;
}

// A filter that failed has left the partner half written: the input stays
// the result and the stage reports it.
template <class Bild>
[[nodiscard]] int Tauschen(int ergebnis, Bild*& ein, Bild*& aus)
{
    if (ergebnis != 0)
        return 4;
    std::swap(ein, aus);
    return 0;
}

enum class RgbArt { Rauschen, Schaerfe, Ton };

[[nodiscard]] int RgbFilter(RalixInterpolationsInterface1& ip, RgbArt art, int a, CBereich_Offset* b, CI2Matrix* e, CI2Matrix* o)
{
    switch (art) {
    case RgbArt::Rauschen: return ip.RauschFilterRGBBereich(a, b, &e[0], &e[1], &e[2], &o[0], &o[1], &o[2]);
    case RgbArt::Schaerfe: return ip.SchaerfeFilterRGBBereich(a, b, &e[0], &e[1], &e[2], &o[0], &o[1], &o[2]);
    case RgbArt::Ton: return ip.ToneMappingRGBBereich(a, b, &e[0], &e[1], &e[2], &o[0], &o[1], &o[2]);
    }
    return 4;
}

// The noise filters of the LM and KrmGlt families use their input planes as
// scratch (the differences to green, green's detail map). The stage's input
// must come back as it was: it may be the caller's image, a failed filter
// leaves it as the result, and a failed band run starts again from it. So
// the noise filters read a copy.
void Kopieren(CI2Matrix& sicht, uint16_t* ziel)
{
    if (sicht.data && ziel && sicht.rows > 0 && sicht.columns > 0)
        std::memcpy(ziel, sicht.data, sicht.Pixels() * sizeof(uint16_t));
    sicht.data = ziel;
}

// A band view that lies in the input planes (even bands, and the last band
// of an odd count) reads a copy at the same rows of HilfsRgb4; the other
// views read copies of the band set-up already.
void BandKopie(BE& be, CI2Matrix& sicht, int k)
{
    const uint16_t* anfang = be.RgbI2Ein->planes[k];
    const std::size_t n = std::size_t(be.RgbI2Ein->rows) * std::size_t(be.RgbI2Ein->columns);
    const std::less<const uint16_t*> vor;
    if (!sicht.data || !anfang || vor(sicht.data, anfang) || !vor(sicht.data, anfang + n))
        return;
    Kopieren(sicht, be.HilfsRgb4.bild.planes[k] + (sicht.data - anfang));
}

[[nodiscard]] int RgbSeriell(BE& be, RgbArt art, int a)
{
    if (!be.RgbI2Ein || !be.RgbI2Aus)
        return 4;
    CBereich_Offset b = Ganz(be.RgbI2Ein->rows, be.RgbI2Ein->columns, be.BildInOutInt[3]);
    CI2Matrix e[3], o[3];
    for (int k = 0; k < 3; ++k) {
        e[k] = stufen::Ebene(*be.RgbI2Ein, k);
        o[k] = stufen::Ebene(*be.RgbI2Aus, k);
    }
    // HilfsRgb3 holds the odd bands' input copies of a band run only.
    if (art == RgbArt::Rauschen) {
        if (be.HilfsRgb3.Bereitstellen(be.RgbI2Ein->rows, be.RgbI2Ein->columns) != 0)
            return 6;
        for (int k = 0; k < 3; ++k)
            Kopieren(e[k], be.HilfsRgb3.bild.planes[k]);
    }
    const int r = RgbFilter(*be.Interpolation, art, a, &b, e, o);
    stufen::InterpolationsLogs(be, *be.Interpolation, a);
    return Tauschen(r, be.RgbI2Ein, be.RgbI2Aus);
}

[[nodiscard]] int RgbParallel(BE& be, RgbArt art, int a)
{
    if (ReichtUeberRand(be, art == RgbArt::Rauschen ? Reichweite::RauschenRGB : Reichweite::SchaerfeRGB, a))
        return RgbSeriell(be, art, a);
    const bool kopie = art == RgbArt::Rauschen;
    if (be.BaenderWaehlen(&BE::BaenderPruefenRGB, kFilterRand) < 2 || be.BaenderAufteilenRGBKopie(kFilterRand) != 0 ||
        (kopie && be.HilfsRgb4.Bereitstellen(be.RgbI2Ein->rows, be.RgbI2Ein->columns) != 0))
        return RgbSeriell(be, art, a);
    const int fehler = be.BaenderAusfuehren([&](int i) {
        CI2Matrix e[3], o[3];
        for (int k = 0; k < 3; ++k) {
            e[k] = be.SetBilder[BE::kSichtRgbEin + k][i];
            o[k] = be.SetBilder[BE::kSichtRgbAus + k][i];
            if (kopie)
                BandKopie(be, e[k], k);
        }
        const int r = RgbFilter(*be.SetInterpolation[i], art, a, &be.BandBereiche[i], e, o);
        stufen::InterpolationsLogs(be, *be.SetInterpolation[i], a);
        return r != 0 ? 4 : 0;
    });
    // A band that fails leaves its rows as it found them, and the answer
    // would count the failed bands: the serial form gives the one answer and
    // planes for every set count (the input planes are only read here, the
    // noise filters working on copies).
    if (fehler != 0)
        return RgbSeriell(be, art, a);
    // The bands' rows were checked when the bands were cut: copying back answers 0.
    static_cast<void>(be.CopyParallelisierungsBildRGB());
    std::swap(be.RgbI2Ein, be.RgbI2Aus);
    return 0;
}

[[nodiscard]] int BmSchaerfeSeriell(BE& be, int a)
{
    if (!be.BmI2Ein || !be.BmI2Aus)
        return 4;
    CBereich_Offset b = Ganz(be.BmI2Ein->rows, be.BmI2Ein->columns, be.BildInOutInt[3]);
    const int r = be.Interpolation->SchaerfeFilterEbeneBereich(a, &b, be.BmI2Ein, be.BmI2Aus);
    stufen::InterpolationsLogs(be, *be.Interpolation, a);
    return Tauschen(r, be.BmI2Ein, be.BmI2Aus);
}

[[nodiscard]] int BmTon(BE& be, int a, int phase)
{
    if (!be.BmI2Ein || !be.BmI2Aus)
        return 4;
    CBereich_Offset b = Ganz(be.BmI2Ein->rows, be.BmI2Ein->columns, be.BildInOutInt[3]);
    const int r = be.Interpolation->ToneMappingEbeneBereich(a, &b, be.BmI2Ein, be.BmI2Aus, phase);
    stufen::InterpolationsLogs(be, *be.Interpolation, a);
    return Tauschen(r, be.BmI2Ein, be.BmI2Aus);
}

// The bit count of a maximum: the smallest k >= 0 with 2^k >= W.
[[nodiscard]] int Bits(int W)
{
    int k = 0;
    while (k < 31 && (1LL << k) < W)
        ++k;
    return k;
}

// A strength override other than 0 replaces the double of block 23001, and
// only when it differs, so that the block's changed mark stays as it is.
void LncStaerkeUebernehmen(BE& be)
{
    const double s = be.BildKorrekturDouble[15];
    if (s == 0.0)
        return;
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxInt] = {};
    be.Interpolation->HolePrmWerte(23001, iw, dw);
    if (dw[0] != s) {
        dw[0] = s;
        be.Interpolation->SetzePrmWerte(23001, iw, dw);
    }
}

template <class Bild, class Lauf>
[[nodiscard]] int Lnc(BE& be, Bild* bild, int a, Lauf&& lauf)
{
    LncStaerkeUebernehmen(be);
    int r = be.BildInOutInt[0];
    const int status = bild ? lauf(bild, &r, Bits(be.BildInOutInt[2]), be.BildInOutDouble[6]) : 0;
    // The compensator's -4 is memory running out, with the image untouched;
    // its other refusals (sizes it cannot split, a depth of 0) leave the
    // image as it is, which the stage takes as done.
    if (status == -4)
        return BE::kKeinSpeicher;
    be.BildInOutInt[0] = r;
    stufen::InterpolationsLogs(be, *be.Interpolation, a);
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::I1HdriTransformation(int a)
{
    if (!BmI1Ein || !BmI1Aus)
        return 4;
    CBereich_Offset b = Ganz(BmI1Ein->rows, BmI1Ein->columns, BildInOutInt[3]);
    const int r = Interpolation->ToneMappingEbene8BitBereich(a, &b, BmI1Ein, BmI1Aus, -1);
    stufen::InterpolationsLogs(*this, *Interpolation, a);
    return Tauschen(r, BmI1Ein, BmI1Aus);
}

int BildEntwicklungInterface1::BMLncTransformationI1(int a)
{
    return Lnc(*this, BmI1Ein, a, [&](CI1Matrix* bild, int* r, int bits, double f) {
        return Interpolation->LNCFilter8Bit(a, bild, r, bits, f);
    });
}

int BildEntwicklungInterface1::BMHdriTransformation(int a)
{
    return BmTon(*this, a, BildInOutInt[3]);
}

int BildEntwicklungInterface1::I2HdriTransformation(int a)
{
    return BmTon(*this, a, -1);
}

int BildEntwicklungInterface1::BMLncTransformationI2(int a)
{
    return Lnc(*this, BmI2Ein, a, [&](CI2Matrix* bild, int* r, int bits, double f) {
        return Interpolation->LNCFilter16Bit(a, bild, r, bits, f);
    });
}

int BildEntwicklungInterface1::BMSharpFilter(int a)
{
    return BmSchaerfeSeriell(*this, a);
}

int BildEntwicklungInterface1::RGBNoiseFilter(int a)
{
    return RgbSeriell(*this, RgbArt::Rauschen, a);
}

int BildEntwicklungInterface1::RGBSharpFilter(int a)
{
    return RgbSeriell(*this, RgbArt::Schaerfe, a);
}

int BildEntwicklungInterface1::RGBHdriTransformation(int a)
{
    return RgbSeriell(*this, RgbArt::Ton, a);
}

int BildEntwicklungInterface1::RGBC1HdriTransformation(int a)
{
    if (!RgbCI1Ein || !RgbCI1Aus)
        return 4;
    CBereich_Offset b = Ganz(RgbCI1Ein->rows, RgbCI1Ein->columns, BildInOutInt[3]);
    const int r = Interpolation->ToneMappingRGB888Bereich(a, &b, RgbCI1Ein, RgbCI1Aus);
    stufen::InterpolationsLogs(*this, *Interpolation, a);
    return Tauschen(r, RgbCI1Ein, RgbCI1Aus);
}

int BildEntwicklungInterface1::BMSharpFilterParallel(int a)
{
    if (ReichtUeberRand(*this, Reichweite::SchaerfeEbene, a))
        return BmSchaerfeSeriell(*this, a);
    if (BaenderWaehlen(&BE::BaenderPruefenBM, kFilterRand) < 2 || BaenderAufteilenBMKopie(kFilterRand) != 0)
        return BmSchaerfeSeriell(*this, a);
    const int fehler = BaenderAusfuehren([&](int i) {
        const int r = SetInterpolation[i]->SchaerfeFilterEbeneBereich(a, &BandBereiche[i], &SetBilder[kSichtBmEin][i],
                                                                      &SetBilder[kSichtBmAus][i]);
        stufen::InterpolationsLogs(*this, *SetInterpolation[i], a);
        return r != 0 ? 4 : 0;
    });
    // Each failed band answers for itself; the bands wrote only the partner,
    // so the serial form still finds the mosaic it would have had and gives
    // the one answer for every set count.
    if (fehler != 0)
        return BmSchaerfeSeriell(*this, a);
    // The bands' rows were checked when the bands were cut: copying back answers 0.
    static_cast<void>(CopyParallelisierungsBildBM());
    std::swap(BmI2Ein, BmI2Aus);
    return 0;
}

int BildEntwicklungInterface1::RGBNoiseFilterParallel(int a)
{
    return RgbParallel(*this, RgbArt::Rauschen, a);
}

int BildEntwicklungInterface1::RGBSharpFilterParallel(int a)
{
    return RgbParallel(*this, RgbArt::Schaerfe, a);
}
