// Colour transformations of the RGB planes in place: the full and the pair
// matrices, and the full matrix with white balance, black offset and the
// output table; serially on worker set 0 or in bands.

#include "BildEntwicklungInterface1.h"

#include "BildEntwicklungStufen.h"
#include "RalixFarbtransformationsInterface1.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

enum class Art { Voll, RG, BG, RB, Weiss, WeissOffset, WeissOffsetLut };

struct Werte {
    int maximum, schwarz, argument;
    double gains[3];
    const uint16_t* tabelle;
};

[[nodiscard]] bool MitWeiss(Art art)
{
    return art == Art::Weiss || art == Art::WeissOffset || art == Art::WeissOffsetLut;
}

Werte Lesen(const BildEntwicklungInterface1& be, Art art, int a)
{
    Werte w{};
    w.maximum = be.BildInOutInt[2];
    w.schwarz = be.BildInOutInt[0];
    w.argument = a;
    std::memcpy(w.gains, be.BildKorrekturDouble, sizeof w.gains);
    w.tabelle = art == Art::WeissOffsetLut ? be.Luts.AusgabeLut.get() : nullptr;
    if (art == Art::WeissOffsetLut)
        w.maximum = stufen::TabellenGrenze(be, w.maximum);
    return w;
}

// The range above the black level, which stays in the values of the white
// balance without offset (in 64 bits, as a black level near the smallest
// int would wrap it).
[[nodiscard]] int WeissBereich(const Werte& w)
{
    return int(std::clamp<long long>((long long)w.maximum - w.schwarz, INT_MIN, INT_MAX));
}

// Whether the worker of a white-balance form would transform the planes:
// under a colour setting it cannot apply (a colour-term type above 2, a
// matrix in force that is not 3 x 3) or a black level that leaves its form
// no range it writes nothing and answers 0. The stage refuses such a
// setting instead; the planes stay as they were. The plain and pair forms
// fall back to their per-pixel forms and always act.
[[nodiscard]] bool Wirkt(const RalixFarbtransformationsInterface1& ft, Art art, const Werte& w)
{
    using Form = RalixFarbtransformationsInterface1::Form;
    switch (art) {
    case Art::Weiss: return ft.Wirkt(Form::MitWeissabgleich, WeissBereich(w), w.gains, 0, w.argument);
    case Art::WeissOffset: return ft.Wirkt(Form::MitOffset, w.maximum, w.gains, w.schwarz, w.argument);
    case Art::WeissOffsetLut: return ft.Wirkt(Form::MitOffsetLut, w.maximum, w.gains, w.schwarz, w.argument);
    default: return true;
    }
}

[[nodiscard]] int Lauf(RalixFarbtransformationsInterface1& ft, Art art, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, const Werte& w)
{
    int code = 0;
    switch (art) {
    case Art::Voll: code = ft.Transformiere(r, g, b, w.maximum, w.argument); break;
    case Art::RG: code = ft.TransformiereRG(r, g, b, w.maximum, w.argument); break;
    case Art::BG: code = ft.TransformiereBG(r, g, b, w.maximum, w.argument); break;
    case Art::RB: code = ft.TransformiereRB(r, g, b, w.maximum, w.argument); break;
    case Art::Weiss: code = ft.TransformiereMitWeissabgleich(r, g, b, WeissBereich(w), w.gains, w.argument); break;
    case Art::WeissOffset: code = ft.TransformiereMitOffset(r, g, b, w.maximum, w.gains, w.schwarz, w.argument); break;
    case Art::WeissOffsetLut:
        code = ft.TransformiereMitOffsetLut(r, g, b, w.maximum, w.gains, w.schwarz, w.tabelle, w.argument);
        break;
    }
    // Memory running out (the colour object's 2) or an abort leaves the
    // planes part transformed.
    return code == 2 ? BildEntwicklungInterface1::kKeinSpeicher : code;
}

// The same description whether the stage ran serially or in bands.
void Beschreiben(BildEntwicklungInterface1& be, Art art)
{
    if (!MitWeiss(art)) {
        stufen::FarbSpaltenSetzen(be);
        return;
    }
    stufen::FarbeAngewendet(be);
    if (art == Art::WeissOffset || art == Art::WeissOffsetLut)
        be.BildInOutInt[0] = 0;
    if (art == Art::WeissOffsetLut) {
        stufen::TabellenZustand(be);
        be.BildInOutInt[2] = stufen::AusgabeLutEnde(be);
    }
}

[[nodiscard]] int Seriell(BildEntwicklungInterface1& be, Art art, int a)
{
    if (art == Art::WeissOffsetLut)
        if (const int e = be.UpdateLuts())
            return e;
    const Werte w = Lesen(be, art, a);
    if (!Wirkt(*be.Farbtransformation, art, w))
        return 2;
    if (be.RgbI2Ein) {
        CI2Matrix e[3] = {stufen::Ebene(*be.RgbI2Ein, 0), stufen::Ebene(*be.RgbI2Ein, 1),
                          stufen::Ebene(*be.RgbI2Ein, 2)};
        if (const int code = Lauf(*be.Farbtransformation, art, &e[0], &e[1], &e[2], w))
            return code;
    }
    Beschreiben(be, art);
    stufen::FarbLog(be, *be.Farbtransformation);
    return 0;
}

[[nodiscard]] int Parallel(BildEntwicklungInterface1& be, Art art, int a)
{
    using BE = BildEntwicklungInterface1;
    if (be.BaenderWaehlen(&BE::BaenderPruefenRGB, 0) < 2)
        return Seriell(be, art, a);
    if (art == Art::WeissOffsetLut)
        if (const int e = be.UpdateLuts())
            return e;
    const Werte w = Lesen(be, art, a);
    if (!Wirkt(*be.Farbtransformation, art, w))
        return 2;
    if (be.BaenderAufteilenRGB(0) != 0)
        return Seriell(be, art, a);
    if (const int e = be.BaenderAusfuehren([&](int i) {
        if (const int code = Lauf(*be.SetFarbtransformation[i], art, &be.SetBilder[BE::kSichtRgbEin][i],
                                  &be.SetBilder[BE::kSichtRgbEin + 1][i], &be.SetBilder[BE::kSichtRgbEin + 2][i], w))
            return code;
        stufen::FarbLog(be, *be.SetFarbtransformation[i]);
        return 0;
    }))
        return e;
    Beschreiben(be, art);
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::RGBFarbtransformation(int a)
{
    return Seriell(*this, Art::Voll, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationRG(int a)
{
    return Seriell(*this, Art::RG, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationBG(int a)
{
    return Seriell(*this, Art::BG, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationRB(int a)
{
    return Seriell(*this, Art::RB, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationMitWeiss(int a)
{
    return Seriell(*this, Art::Weiss, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationMitWeissUndOffset(int a)
{
    return Seriell(*this, Art::WeissOffset, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationMitWeissOffsetLut(int a)
{
    return Seriell(*this, Art::WeissOffsetLut, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationParallel(int a)
{
    return Parallel(*this, Art::Voll, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationRGParallel(int a)
{
    return Parallel(*this, Art::RG, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationBGParallel(int a)
{
    return Parallel(*this, Art::BG, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationRBParallel(int a)
{
    return Parallel(*this, Art::RB, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationMitWeissParallel(int a)
{
    return Parallel(*this, Art::Weiss, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationMitWeissUndOffsetParallel(int a)
{
    return Parallel(*this, Art::WeissOffset, a);
}

int BildEntwicklungInterface1::RGBFarbtransformationMitWeissOffsetLutParallel(int a)
{
    return Parallel(*this, Art::WeissOffsetLut, a);
}
