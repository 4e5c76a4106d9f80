// Colour transformations of the raw mosaic in place: the full matrix, with
// the colour-gamut or the output table, and the three pair matrices, each
// with white balance and black offset; serially on worker set 0 or in bands.

#include "BildEntwicklungInterface1.h"

#include "BildEntwicklungStufen.h"
#include "EntwicklungsSpeicher.h"
#include "RalixFarbtransformationsInterface1.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

enum class Art { Voll, Gamut, RG, BG, RB, Tabelle };

// The colour facade's block of default methods, and the entry of the full
// transformation of the mosaic.
constexpr int kVerarbeitungsBlock = 12000;
constexpr int kVerarbeitungsIndex = 24;

struct Werte {
    int phase, maximum, schwarz, gamutOffset, argument;
    double gains[3];
    const uint16_t* tabelle;
};

Werte Lesen(BildEntwicklungInterface1& be, Art art, int a)
{
    Werte w{};
    w.phase = be.BildInOutInt[3];
    w.maximum = be.BildInOutInt[2];
    w.schwarz = be.BildInOutInt[0];
    w.gamutOffset = be.BildKorrekturInt[26];
    w.argument = a;
    std::memcpy(w.gains, be.BildKorrekturDouble, sizeof w.gains);
    w.tabelle = art == Art::Gamut ? be.Luts.Lut4.get() : art == Art::Tabelle ? be.Luts.AusgabeLut.get() : nullptr;
    if (art == Art::Tabelle)
        w.maximum = stufen::TabellenGrenze(be, w.maximum);
    return w;
}

// The gamut table ends at block 4000's maximum plus the offset, while the
// kernel indexes it up to the frame's own maximum (block 6000) plus the
// offset. A frame brighter than the table runs on a copy stretched to its
// range whose added entries keep the excess of the last one, as the
// correction of the RGB planes treats a value above its table. Samples are
// 16-bit, so a frame maximum above that range is taken at its end. 0, or 6
// when the copy has no memory.
[[nodiscard]] int GamutReichweite(const BildEntwicklungInterface1& be, Art art, Werte& w, ToneTables::Tabelle& platz)
{
    if (art != Art::Gamut || !w.tabelle || w.gamutOffset <= 0)
        return 0;
    w.maximum = std::min(w.maximum, int(ToneTables::kGroessteGroesse));
    const long long letzter = be.Luts.Lut4Groesse;
    const long long oben = (long long)std::max(w.maximum, 1) + w.gamutOffset;
    if (oben <= letzter || letzter < 0)
        return 0;
    platz = EntwicklungPuffer<uint16_t>(std::size_t(oben) + 1);
    if (!platz)
        return 6;
    std::copy(w.tabelle, w.tabelle + letzter + 1, platz.get());
    const long long ueber = (long long)w.tabelle[letzter] - letzter;
    for (long long i = letzter + 1; i <= oben; ++i)
        platz[std::size_t(i)] = uint16_t(std::clamp<long long>(i + ueber, 0, ToneTables::kGroessteGroesse));
    w.tabelle = platz.get();
    return 0;
}

[[nodiscard]] int Lauf(RalixFarbtransformationsInterface1& ft, Art art, CI2Matrix* m, const Werte& w)
{
    int code = 0;
    switch (art) {
    case Art::Voll:
        code = ft.TransformiereBayerLut(m, w.phase, w.maximum, w.gains, w.schwarz, w.argument);
        break;
    case Art::Gamut:
        code = ft.TransformiereBayerGamutLut(m, w.phase, w.maximum, w.gains, w.schwarz, w.gamutOffset, w.tabelle, w.argument);
        break;
    case Art::RG:
        code = ft.TransformiereRGBayerLut(m, w.phase, w.maximum, w.gains, w.schwarz, w.argument);
        break;
    case Art::BG:
        code = ft.TransformiereBGBayerLut(m, w.phase, w.maximum, w.gains, w.schwarz, w.argument);
        break;
    case Art::RB:
        code = ft.TransformiereRBBayerLut(m, w.phase, w.maximum, w.gains, w.schwarz, w.argument);
        break;
    case Art::Tabelle:
        code = ft.TransformiereBayerLutMitGrenzen(m, w.phase, w.maximum, w.gains, w.schwarz, w.tabelle, w.argument);
        break;
    }
    // Memory running out (the colour object's 2) or an abort leaves the
    // mosaic part transformed; the kernels' 1 and -1 are a mosaic of odd
    // size left as it is, which the stage takes as done.
    if (code == 2)
        return BildEntwicklungInterface1::kKeinSpeicher;
    return code == 1 || code == -1 ? 0 : code;
}

// Whether the worker would transform the mosaic: under a colour setting it
// cannot apply (a colour-term type above 2, matrices in force that are not
// 3 x 3) or a black level at or above the range it limits to it writes
// nothing and answers 0. The stage refuses such a setting instead; the
// mosaic stays as it was.
[[nodiscard]] bool Wirkt(const RalixFarbtransformationsInterface1& ft, Art art, const Werte& w)
{
    using Form = RalixFarbtransformationsInterface1::Form;
    Form form = Form::Matrix;
    switch (art) {
    case Art::RG: form = Form::PaarRG; break;
    case Art::BG: form = Form::PaarBG; break;
    case Art::RB: form = Form::PaarRB; break;
    default: break;
    }
    return ft.Wirkt(form, w.maximum, w.gains, w.schwarz, w.argument);
}

// The same description whether the stage ran serially or in bands: the
// black level is taken off, only the table form applies the output table.
void Beschreiben(BildEntwicklungInterface1& be, Art art)
{
    be.BildInOutInt[0] = 0;
    stufen::FarbeAngewendet(be);
    if (art == Art::Tabelle) {
        stufen::TabellenZustand(be);
        be.BildInOutInt[2] = stufen::AusgabeLutEnde(be);
    }
}

// Table refreshes ahead of the pixels; also tells the gamut form to leave
// everything as it is when no gamut offset is set (-1).
[[nodiscard]] int Vorbereiten(BildEntwicklungInterface1& be, Art art)
{
    if (art == Art::Gamut) {
        if (be.BildKorrekturInt[26] <= 0)
            return -1;
        return be.UpdateLutCG();
    }
    return 0;
}

[[nodiscard]] int Seriell(BildEntwicklungInterface1& be, Art art, int a)
{
    if (const int e = Vorbereiten(be, art))
        return e < 0 ? 0 : e;
    if (art == Art::Tabelle)
        if (const int e = be.UpdateLuts())
            return e;
    Werte w = Lesen(be, art, a);
    ToneTables::Tabelle gestreckt;
    if (const int e = GamutReichweite(be, art, w, gestreckt))
        return e;
    if (!Wirkt(*be.Farbtransformation, art, w))
        return 2;
    if (const int e = Lauf(*be.Farbtransformation, art, be.BmI2Ein, w))
        return e;
    Beschreiben(be, art);
    stufen::FarbLog(be, *be.Farbtransformation);
    return 0;
}

// Whether the full transformation runs its 4 x 4 form, which mixes the
// greens over blocks of two cell rows: blocks must not be cut by bands, so it
// runs whole. A negative argument takes the colour facade's default.
[[nodiscard]] bool VierMalVier(BildEntwicklungInterface1& be, Art art, int a)
{
    if (art != Art::Voll)
        return false;
    if (a < 0) {
        int nI = 0, nD = 0;
        be.Farbtransformation->PrmGroesse(kVerarbeitungsBlock, &nI, &nD);
        std::vector<int> ints(std::size_t(std::max(nI, kVerarbeitungsIndex + 1)), -1);
        std::vector<double> doubles(std::size_t(std::max(nD, 1)));
        be.Farbtransformation->HolePrmWerte(kVerarbeitungsBlock, ints.data(), doubles.data());
        a = ints[kVerarbeitungsIndex];
    }
    return a == 1;
}

[[nodiscard]] int Parallel(BildEntwicklungInterface1& be, Art art, int a)
{
    using BE = BildEntwicklungInterface1;
    if (const int e = Vorbereiten(be, art))
        return e < 0 ? 0 : e;
    if (VierMalVier(be, art, a))
        return Seriell(be, art, a);
    // The kernels leave a mosaic of odd rows as it is; bands of even rows
    // would transform all but the last, so such a mosaic runs whole.
    if (be.BaenderWaehlen(&BE::BaenderPruefenBMGerade, 0) < 2)
        return Seriell(be, art, a);
    if (art == Art::Tabelle)
        if (const int e = be.UpdateLuts())
            return e;
    Werte w = Lesen(be, art, a);
    ToneTables::Tabelle gestreckt;
    if (const int e = GamutReichweite(be, art, w, gestreckt))
        return e;
    if (!Wirkt(*be.Farbtransformation, art, w))
        return 2;
    if (be.BaenderAufteilenBMEin(0) != 0)
        return Seriell(be, art, a);
    if (const int e = be.BaenderAusfuehren([&](int i) {
        if (const int code = Lauf(*be.SetFarbtransformation[i], art, &be.SetBilder[BE::kSichtBmEin][i], w))
            return code;
        stufen::FarbLog(be, *be.SetFarbtransformation[i]);
        return 0;
    }))
        return e;
    Beschreiben(be, art);
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::BMFarbtransformationMitWeissOffset(int a)
{
    return Seriell(*this, Art::Voll, a);
}

int BildEntwicklungInterface1::BMFarbtransformationMitWeissOffsetGamutLut(int a)
{
    return Seriell(*this, Art::Gamut, a);
}

int BildEntwicklungInterface1::BMFarbtransformationRGMitWeissOffset(int a)
{
    return Seriell(*this, Art::RG, a);
}

int BildEntwicklungInterface1::BMFarbtransformationBGMitWeissOffset(int a)
{
    return Seriell(*this, Art::BG, a);
}

int BildEntwicklungInterface1::BMFarbtransformationRBMitWeissOffset(int a)
{
    return Seriell(*this, Art::RB, a);
}

int BildEntwicklungInterface1::BMFarbtransformationMitWeissOffsetLut(int a)
{
    return Seriell(*this, Art::Tabelle, a);
}

int BildEntwicklungInterface1::BMFarbtransformationMitWeissOffsetParallel(int a)
{
    return Parallel(*this, Art::Voll, a);
}

int BildEntwicklungInterface1::BMFarbtransformationMitWeissOffsetGamutLutParallel(int a)
{
    return Parallel(*this, Art::Gamut, a);
}

int BildEntwicklungInterface1::BMFarbtransformationRGMitWeissOffsetParallel(int a)
{
    return Parallel(*this, Art::RG, a);
}

int BildEntwicklungInterface1::BMFarbtransformationBGMitWeissOffsetParallel(int a)
{
    return Parallel(*this, Art::BG, a);
}

int BildEntwicklungInterface1::BMFarbtransformationRBMitWeissOffsetParallel(int a)
{
    return Parallel(*this, Art::RB, a);
}

int BildEntwicklungInterface1::BMFarbtransformationMitWeissOffsetLutParallel(int a)
{
    return Parallel(*this, Art::Tabelle, a);
}
