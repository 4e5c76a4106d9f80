// Grey-value stages of the RGB planes that mix no colours: the black level
// removed or stretched away, the output table and its inverse, the gamut
// table and the headroom above the maximum that the gamut correction uses.
// The offset and table stages also run in bands.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungStufen.h"
#include "RalixFarbtransformationsInterface1.h"
#include "RalixInterpolationsInterface1.h"

#include <climits>

namespace {

using BE = BildEntwicklungInterface1;

enum class Art { Subtraktion, Strecken, Lut, LutInvers };

bool MitTabelle(Art art)
{
    return art == Art::Lut || art == Art::LutInvers;
}

// What every band needs, read once before the bands start.
struct Werte {
    int schwarz = 0;
    int maximum = 0;
    int groesse = 0;
    const uint16_t* tabelle = nullptr;
};

Werte Lesen(const BE& be, Art art)
{
    Werte w;
    w.schwarz = be.BildInOutInt[0];
    w.maximum = be.BildInOutInt[2];
    w.groesse = be.Luts.LutGroesse;
    w.tabelle = art == Art::Lut ? be.Luts.AusgabeLut.get() : art == Art::LutInvers ? be.Luts.AusgabeLutInvers.get()
                                                                                     : nullptr;
    return w;
}

void Lauf(BildAlgorithmenInterface1& alg, Art art, C3I2Matrizen* bild, const Werte& w, int a)
{
    // The plane arithmetic and look-ups answer 0 whatever they are given;
    // memory running out throws on to the run's guard.
    switch (art) {
    case Art::Subtraktion: static_cast<void>(alg.GrauwertAddition(-w.schwarz, bild, a)); break;
    case Art::Strecken: static_cast<void>(alg.DynamikbereichAnpassung(w.schwarz, w.maximum, bild)); break;
    case Art::Lut:
    case Art::LutInvers:
        // Without a table (size below 1) there is nothing to look up.
        if (w.tabelle && w.groesse >= 1)
            static_cast<void>(alg.LookUpTransformation2RGB(w.groesse, w.tabelle, bild));
        break;
    }
}

void Beschreiben(BE& be, Art art, const Werte& w)
{
    if (MitTabelle(art)) {
        stufen::TabellenZustand(be);
        if (w.tabelle && w.groesse >= 1)
            be.BildInOutInt[2] = w.tabelle[w.groesse];
    } else {
        be.BildInOutInt[0] -= w.schwarz;
    }
}

[[nodiscard]] int Seriell(BE& be, Art art, int a)
{
    if (MitTabelle(art))
        if (const int e = be.UpdateLuts())
            return e;
    const Werte w = Lesen(be, art);
    if (be.RgbI2Ein)
        Lauf(*be.BildAlgorithmen, art, be.RgbI2Ein, w, a);
    Beschreiben(be, art, w);
    stufen::AlgorithmenLog(be, *be.BildAlgorithmen);
    return 0;
}

[[nodiscard]] int Parallel(BE& be, Art art, int a)
{
    if (be.BaenderWaehlen(&BE::BaenderPruefenRGB, 0) < 2)
        return Seriell(be, art, a);
    if (MitTabelle(art))
        if (const int e = be.UpdateLuts())
            return e;
    const Werte w = Lesen(be, art);
    if (be.BaenderAufteilenRGB(0) != 0)
        return Seriell(be, art, a);
    const int e = be.BaenderAusfuehren([&](int i) {
        C3I2Matrizen& sicht = be.SetRGB16a[i];
        Lauf(*be.SetBildAlgorithmen[i], art, &sicht, w, a);
        stufen::AlgorithmenLog(be, *be.SetBildAlgorithmen[i]);
        return 0;
    });
    Beschreiben(be, art, w);
    return e;
}

// Moves the planes by g into (g > 0) or out of (g < 0) the headroom above
// the maximum; black level and maximum move with them. A maximum that would
// leave the 16-bit samples (or a black level that would leave int) is
// refused with 2 before any pixel moves, as the gamut table refuses it.
[[nodiscard]] int Gamut(BE& be, long long g)
{
    const long long W = be.BildInOutInt[2] + g, B = be.BildInOutInt[0] + g;
    if (W < 0 || W > ToneTables::kGroessteGroesse || B < INT_MIN || B > INT_MAX)
        return 2;
    if (be.RgbI2Ein)
        static_cast<void>(be.BildAlgorithmen->GrauwertAdditionRGBBegrenzt(int(g), int(W), be.RgbI2Ein));  // answers 0
    be.BildInOutInt[2] = int(W);
    be.BildInOutInt[0] = int(B);
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::RGBOffsetKorrektur(int a)
{
    int r = BildInOutInt[0];
    if (RgbI2Ein) {
        CI2Matrix e[3] = {stufen::Ebene(*RgbI2Ein, 0), stufen::Ebene(*RgbI2Ein, 1), stufen::Ebene(*RgbI2Ein, 2)};
        // The level adjustment answers 0; memory running out throws on to the
        // run's guard.
        static_cast<void>(Interpolation->RGBDynamikAnpassenPegel(a, &r, &e[0], &e[1], &e[2]));
    } else {
        r = 0;
    }
    BildInOutInt[0] -= r;
    if (const CTimeTable* t = Interpolation->AlgorithmusTimeTable(a))
        static_cast<void>(Zeitprotokoll->AddTable(*t));  // a full log drops entries; never fails
    return 0;
}

int BildEntwicklungInterface1::RGBOffsetKorrektur2(int a)
{
    return Seriell(*this, Art::Subtraktion, a);
}

int BildEntwicklungInterface1::RGBOffsetKorrektur3(int a)
{
    return Seriell(*this, Art::Strecken, a);
}

int BildEntwicklungInterface1::RGBLutTransformation(int a)
{
    return Seriell(*this, Art::Lut, a);
}

int BildEntwicklungInterface1::RGBLutTransformationInvers(int a)
{
    return Seriell(*this, Art::LutInvers, a);
}

int BildEntwicklungInterface1::RGBLutTransformationColorGamut(int a)
{
    if (BildKorrekturInt[26] <= 0)
        return 0;
    if (const int e = UpdateLutCG())
        return e;
    if (RgbI2Ein && Luts.Lut4 && Luts.Lut4Groesse >= 1) {
        CI2Matrix e[3] = {stufen::Ebene(*RgbI2Ein, 0), stufen::Ebene(*RgbI2Ein, 1), stufen::Ebene(*RgbI2Ein, 2)};
        // Memory running out (the colour object's 2) or an abort leaves the
        // planes part corrected.
        if (const int code = Farbtransformation->GamutKorrektur(&e[0], &e[1], &e[2], Luts.Lut4Groesse, Luts.Lut4.get(), a))
            return code == 2 ? kKeinSpeicher : code;
    }
    stufen::FarbLog(*this, *Farbtransformation);
    return 0;
}

int BildEntwicklungInterface1::RGBAddColorGamut(int /*a*/)
{
    const int g = BildKorrekturInt[26];
    return g <= 0 ? 0 : Gamut(*this, g);
}

int BildEntwicklungInterface1::RGBSubColorGamut(int /*a*/)
{
    const int g = BildKorrekturInt[26];
    return g <= 0 ? 0 : Gamut(*this, -(long long)g);
}

int BildEntwicklungInterface1::RGBOffsetKorrektur2Parallel(int a)
{
    return Parallel(*this, Art::Subtraktion, a);
}

int BildEntwicklungInterface1::RGBOffsetKorrektur3Parallel(int a)
{
    return Parallel(*this, Art::Strecken, a);
}

int BildEntwicklungInterface1::RGBLutTransformationParallel(int a)
{
    return Parallel(*this, Art::Lut, a);
}

int BildEntwicklungInterface1::RGBLutTransformationInversParallel(int a)
{
    return Parallel(*this, Art::LutInvers, a);
}
