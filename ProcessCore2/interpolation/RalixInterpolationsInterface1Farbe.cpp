#include "RalixInterpolationsInterface1.h"

#include "AchtBitAusgabe.h"
#include "BayerFarbebenen.h"
#include "BildSkalierung.h"
#include "CDualOutputCorrectionRR00.h"
#include "ExtractRGBAusBayermatrix.h"
#include "FassadenCode.h"
#include "GaussFilter000.h"
#include "KastenFilter000.h"
#include "KleineBildKernel.h"
#include "SchachbrettFarbDifferenz.h"
#include "SchachbrettKernel.h"
#include "TRGGBBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The phase diagonally across the cell; a phase outside 0..3 stays outside,
// for the kernels to refuse.
[[nodiscard]] int GegenPhase(int phase)
{
    return phase >= 0 && phase <= 3 ? 3 - phase : -1;
}

[[nodiscard]] bool Gueltig(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

[[nodiscard]] bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a->rows == b->rows && a->columns == b->columns;
}

// Copies a plane into one of its size; other sizes and one buffer stay.
void KopieGleicherGroesse(const CI2Matrix* ein, CI2Matrix* aus)
{
    if (Gueltig(ein) && Gueltig(aus) && GleicheGroesse(ein, aus) && ein->data != aus->data)
        std::memcpy(aus->data, ein->data, std::size_t(ein->rows) * std::size_t(ein->columns) * sizeof(uint16_t));
}

// A product that may not fit an int is held at the int range.
[[nodiscard]] int Ganzzahl(double x)
{
    if (!(x == x))
        return 0;
    return int(std::clamp(x, -2147483648.0, 2147483647.0));
}

[[nodiscard]] int Spanne(long long a, long long b)
{
    return int(std::clamp<long long>(a - b, -0x7fffffffLL, 0x7fffffffLL));
}

// What the mean filter of the three-plane low-pass answers for one plane,
// from the filters' own checks (length n >= 1): 8 for planes of other sizes
// or without samples, 7 for a length the plane cannot hold (the Gauss
// cascade n <= sides - 2, the box window 2n + 1 <= sides - 2), else 0.
[[nodiscard]] int TiefpassPruefung(bool gauss, int n, const CI2Matrix* ein, const CI2Matrix* aus)
{
    if (!ein->data || !aus->data || !GleicheGroesse(ein, aus))
        return 8;
    const long long breite = gauss ? n : 2LL * n + 1;
    if (breite > ein->columns - 2LL || breite > ein->rows - 2LL || (!gauss && breite > KastenFilter000::kMaxBreite))
        return 7;
    return 0;
}

// A box filter whose memory is taken before any plane is written.
struct VorbereiteterKasten final : KastenFilter000 {
    using KastenFilter000::Phasen;
};

// The box filter of three checked planes: every filter takes its memory
// first, so that memory running out leaves all three outputs as they were.
[[nodiscard]] int KastenDrei(int laenge, CI2Matrix* const ein[3], CI2Matrix* const aus[3])
{
    VorbereiteterKasten filter[3];
    for (int k = 0; k < 3; ++k) {
        if (!ein[k] || !aus[k])
            continue;
        filter[k].radius = laenge;
        filter[k].eingabe = ein[k];
        filter[k].ausgabe = aus[k];
        filter[k].Init();
    }
    for (int k = 0; k < 3; ++k)
        if (ein[k] && aus[k])
            filter[k].Phasen();
    return 0;
}

// The binomial filter of three checked planes: its bands take their memory
// as they run, so the planes are filtered into work planes and copied out
// once all three are done.
[[nodiscard]] int GaussDrei(int laenge, CI2Matrix* const ein[3], CI2Matrix* const aus[3])
{
    std::unique_ptr<uint16_t[]> puffer[3];
    CI2Matrix ziel[3];
    for (int k = 0; k < 3; ++k)
        if (ein[k] && aus[k]) {
            puffer[k].reset(new uint16_t[ein[k]->Pixels()]);
            ziel[k] = CI2Matrix{ein[k]->rows, ein[k]->columns, puffer[k].get()};
        }
    for (int k = 0; k < 3; ++k) {
        if (!ein[k] || !aus[k])
            continue;
        const int g = GaussFilter000::FilterungInBaendern(laenge, ein[k], &ziel[k]);
        if (g != 1)
            return g == -1 ? 8 : 7;
    }
    for (int k = 0; k < 3; ++k)
        if (ein[k] && aus[k])
            std::memcpy(aus[k]->data, puffer[k].get(), ein[k]->Pixels() * sizeof(uint16_t));
    return 0;
}

} // namespace

int RalixInterpolationsInterface1::FarbEntsaettigung(int nummer, CBereich* bereich, CI2Matrix* p0, CI2Matrix* p1,
                                                      CI2Matrix* p2)
{
    return WerfendFrei([&]() -> int {
        nummer = Standard(nummer, 5);
        const int h = bereich ? Spanne(bereich->bottom, bereich->top) : 0;
        const int w = bereich ? Spanne(bereich->right, bereich->left) : 0;
        const int top = bereich ? bereich->top : 0, left = bereich ? bereich->left : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", h, w, top, left);
        beschaeftigt = true;
        if (bereich) {
            const double* d = bloecke[BlockIndex(12001)].d;
            const int m = GwMax();
            switch (nummer) {
            case 12002:
                bereich->FarbGlaettungBereich12002(m, d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], p0, p1, p2);
                break;
            case 12003:
                bereich->FarbGlaettungBereich12003(m, d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], p0, p1, p2);
                break;
            case 12005:
                bereich->FarbGlaettungBereich12005(m, d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], p0, p1, p2);
                break;
            case 12006:
                bereich->FarbGlaettungBereich12006(m, d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], p0, p1, p2);
                break;
            case 12007:
                bereich->FarbGlaettungBereich12007(d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], p0, p1, p2);
                break;
            case 12008:
                bereich->FarbGlaettungBereich12008(Ganzzahl(d[2] * d[8]), d[2], d[3], d[4], d[7], d[5], d[6], p0, p1,
                                                   p2);
                break;
            case 12009:
                bereich->FarbGlaettungBereich12009(Ganzzahl(d[2] * d[8]), d[2], d[3], d[4], d[7], d[5], d[6], p0, p1,
                                                   p2);
                break;
            default:
                bereich->FarbGlaettungBereichStandard(m, d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], p0, p1, p2);
                break;
            }
        }
        Schritt(1, "Ende", h, w, top, left);
        beschaeftigt = false;
        return 0;
    });
}

RGBDynamikanpassung000& RalixInterpolationsInterface1::RGBDynamik(int nummer)
{
    const int klasse = nummer == 14003 ? 14003 : 14002;
    PrmBlock& block = bloecke[BlockIndex(14001)];
    if (!rgbDynamik || rgbDynamikNummer != klasse) {
        rgbDynamik.reset();
        rgbDynamikNummer = -1;
        if (klasse == 14003)
            rgbDynamik = std::make_unique<RGBDynamikanpassung001>();
        else
            rgbDynamik = std::make_unique<RGBDynamikanpassung000>();
        rgbDynamikNummer = klasse;
        block.geaendert = true;
    }
    if (block.geaendert) {
        rgbDynamik->SetzeParameter(block.d);
        block.geaendert = false;
        if (nummer == 14002)
            rgbDynamik->SetzeGwMax(GwMax());
    }
    // Block 1999's mark stays set: the demosaicing objects read it too.
    if (PrmGeaendert(1999))
        rgbDynamik->SetzeGwMax(GwMax());
    return *rgbDynamik;
}

int RalixInterpolationsInterface1::RGBDynamikAnpassen(int nummer, int pegel, CI2Matrix* r, CI2Matrix* g,
                                                       CI2Matrix* b)
{
    return WerfendFrei([&]() -> int {
        nummer = Standard(nummer, 4);
        const int zeilen = r ? r->rows : 0, spalten = r ? r->columns : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
        RGBDynamikanpassung000& dyn = RGBDynamik(nummer);
        // The adaptation answers 0 and leaves planes it cannot take alone.
        if (r && g && b)
            static_cast<void>(dyn.Anpassen(pegel, *r, *g, *b));
        Schritt(1, "Ende", zeilen, spalten, 0, 0);
        beschaeftigt = false;
        return 0;
    });
}

int RalixInterpolationsInterface1::RGBDynamikAnpassenPegel(int nummer, int* pegel, CI2Matrix* r, CI2Matrix* g,
                                                            CI2Matrix* b)
{
    return WerfendFrei([&]() -> int {
        nummer = Standard(nummer, 4);
        const int zeilen = r ? r->rows : 0, spalten = r ? r->columns : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
        RGBDynamikanpassung000& dyn = RGBDynamik(nummer);
        // The adaptation answers 0 and leaves planes it cannot take alone.
        if (pegel && r && g && b)
            static_cast<void>(dyn.AnpassenMitReferenz(*pegel, *r, *g, *b));
        Schritt(1, "Ende", zeilen, spalten, 0, 0);
        beschaeftigt = false;
        return 0;
    });
}

template <class Lauf>
int RalixInterpolationsInterface1::Spaltenlauf(CI2Matrix* bild, Lauf&& lauf)
{
    const int zeilen = bild ? bild->rows : 0, spalten = bild ? bild->columns : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    beschaeftigt = true;
    if (Gueltig(bild)) {
        const PrmBlock& b = bloecke[BlockIndex(13001)];
        // A correction without memory for its column state leaves the
        // image as it was and says so; it goes on as the objects' 2.
        if (lauf(*bild, b.d, b.i[0], GwMax()) == 2)
            throw 2;
    }
    Schritt(1, "Ende", zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return 0;
}

int RalixInterpolationsInterface1::EntschmierungSpaltenRekursiv(int nummer, CI2Matrix* bild)
{
    return WerfendFrei([&]() -> int {
        return Spaltenlauf(bild, [nummer](CI2Matrix& m, const double* d, int, int gw) {
            switch (nummer) {
            case 13002: return m.SpaltenRekursivKorrektur4(d[0], d[1], gw);
            case 13004: return m.SpaltenRekursivKorrektur1(d[0], d[1], gw);
            case 13005: return m.SpaltenGainOffsetKorrektur(d[0], d[1], gw);
            default: return m.SpaltenRekursivKorrektur3(d[0], d[1], gw);
            }
        });
    });
}

int RalixInterpolationsInterface1::EntschmierungSpalten(int nummer, CI2Matrix* bild)
{
    return WerfendFrei([&]() -> int {
        return Spaltenlauf(bild, [nummer](CI2Matrix& m, const double* d, int n, int gw) {
            if (nummer == 13003)
                return m.SpaltenOffsetKorrektur2(d[0], d[1], d[2], n, gw);
            return m.SpaltenRekursivKorrektur2(d[0], d[1], d[2], n, gw);
        });
    });
}

int RalixInterpolationsInterface1::EntschmierungSpaltenGainOffset(int, CI2Matrix* bild)
{
    return WerfendFrei([&]() -> int {
        return Spaltenlauf(bild, [](CI2Matrix& m, const double* d, int, int gw) {
            return m.SpaltenGainOffsetKorrektur(d[0], d[1], gw);
        });
    });
}

int RalixInterpolationsInterface1::EntschmierungSpaltenOffset(int, CI2Matrix* bild)
{
    return WerfendFrei([&]() -> int {
        return Spaltenlauf(bild, [](CI2Matrix& m, const double* d, int n, int gw) {
            return m.SpaltenOffsetKorrektur(d[0], d[1], d[2], n, gw);
        });
    });
}

int RalixInterpolationsInterface1::DualOutputKorrektur(int nummer, CI2Matrix* bild)
{
    return WerfendFrei([&]() -> int {
        const int zeilen = bild ? bild->rows : 0, spalten = bild ? bild->columns : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
        // Whatever leaves the call, the flag must not stay set behind it.
        struct Frei {
            bool& flag;
            ~Frei() { flag = false; }
        } frei{beschaeftigt};
        // Each correction leaves the image as it was when memory runs out;
        // that answers 2, for every number alike.
        int status = 0;
        if (Gueltig(bild)) {
            if (nummer == 16003 || nummer == 16004) {
                CDualOutputCorrectionRR00 rr00;
                CDualOutputCorrectionRR01 rr01;
                CDualOutputCorrectionRR00& k = nummer == 16003 ? rr00 : rr01;
                k.SetParameter(prm16001, &prm16001D);
                status = k.Korrektur(*bild);
            } else {
                TRGGBBitmapDestitchHV d(bild->data, uint32_t(spalten), uint32_t(zeilen));
                d.auswahl = uint8_t(nummer == 16002 ? prm16001[2] : 2);
                status = MitCode<2>([&] {
                    d.Destitch();
                    return 0;
                });
            }
        }
        Schritt(1, "Ende", zeilen, spalten, 0, 0);
        return status;
    });
}

int RalixInterpolationsInterface1::RGBAbtastung(int nummer, int phase, CI2Matrix* bayer, CI2Matrix* aus0,
                                                 CI2Matrix* aus1, CI2Matrix* aus2)
{
    return WerfendFrei([&]() -> int {
        nummer = Standard(nummer, 9);
        const int zeilen = bayer ? bayer->rows : 0, spalten = bayer ? bayer->columns : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
        int status = 0;
        CI2Matrix* aus[3] = {aus0, aus1, aus2};
        const int b = phase, g = phase ^ 1, h = phase ^ 2, l = GegenPhase(phase);
        auto ebene = [&](int p, CI2Matrix* ziel) {
            if (status == 0 && ExtractFarbebeneAusBayermatrix(p, bayer, ziel) != 0)
                status = 8;
        };
        // out1 = (plane g + plane h) >> 1, through a plane of its own.
        // The mean's helper plane is taken before the first plane is written:
        // memory that runs out leaves every output as it was.
        OwnedI2Matrix hilfe;
        if ((nummer == 17004 || nummer == 17005) && Gueltig(aus1))
            hilfe.Allokieren(aus1->rows, aus1->columns);
        auto mittel = [&](CI2Matrix* ziel) {
            ebene(g, ziel);
            if (status != 0 || !hilfe->data)
                return;
            // Only the planes' share of a larger output is extracted: the rest
            // of the helper starts as the output, whose own samples then
            // average to themselves.
            std::copy(ziel->data, ziel->data + ziel->Pixels(), hilfe->data);
            ebene(h, hilfe.get());
            if (status == 0)
                BildMittelungZwei(nullptr, *hilfe, *ziel);
        };
        switch (nummer) {
        case 17003:
            ebene(b, aus0);
            ebene(h, aus1);
            ebene(l, aus2);
            break;
        case 17004:
            ebene(b, aus0);
            mittel(aus1);
            ebene(l, aus2);
            break;
        case 17005:
            ebene(g, aus0);
            mittel(aus1);
            ebene(h, aus2);
            break;
        case 17006:
        case 17007: {
            bool passt = Gueltig(bayer) && phase >= 0 && phase <= 3;
            for (CI2Matrix* m : aus)
                passt = passt && Gueltig(m) && GleicheGroesse(m, aus0);
            if (!passt) {
                status = 8;
                break;
            }
            if (ArbeitsebeneAllokieren(spalten, zeilen) != 0) {
                status = 2;
                break;
            }
            // Green sites lie on the odd diagonal for phases 0 and 3.
            SchachbrettFilter00(*bayer, arbeitsEbene[1], b == 0 || b == 3 ? 1 : 0);
            C3I2Matrizen ziel;
            ziel.Init(aus0->rows, aus0->columns, aus0->data, aus1->data, aus2->data);
            const int r = nummer == 17006 ? ExtractRGBAusBayermatrix(b, *bayer, arbeitsEbene[1], ziel)
                                          : ExtractRGBAusBayermatrixMitGruen(b, *bayer, arbeitsEbene[1], ziel);
            if (r != 0)
                status = 8;
            break;
        }
        default:
            ebene(b, aus0);
            ebene(g, aus1);
            ebene(l, aus2);
            break;
        }
        Schritt(1, "RGBAbtastung", zeilen, spalten, 0, 0);
        beschaeftigt = false;
        return status;
    });
}

int RalixInterpolationsInterface1::RGBAbtastung2(int nummer, int phase, CI2Matrix* bayer, CI2Matrix* aus0,
                                                  CI2Matrix* aus1, CI2Matrix* aus2)
{
    return WerfendFrei([&]() -> int {
        (void)Standard(nummer, 9);
        const int zeilen = bayer ? bayer->rows : 0, spalten = bayer ? bayer->columns : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
        int status = 0;
        // The three outputs travel as one record sized from the first.
        bool passt = Gueltig(bayer);
        for (CI2Matrix* m : {aus0, aus1, aus2})
            passt = passt && Gueltig(m) && GleicheGroesse(m, aus0);
        if (passt) {
            C3I2Matrizen ziel;
            ziel.Init(aus0->rows, aus0->columns, aus0->data, aus1->data, aus2->data);
            if (ExtractRGBAusBayermatrixViertel(phase, *bayer, ziel) != 0)
                status = 8;
        } else {
            status = 8;
        }
        Schritt(1, "RGBAbtastung2", zeilen, spalten, 0, 0);
        beschaeftigt = false;
        return status;
    });
}

int RalixInterpolationsInterface1::RGBTiefpass(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                                CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2)
{
    const int laenge = prm17001[1];
    if (nummer < 0)
        nummer = 17011 + prm17001[2];
    const int zeilen = ein0 ? ein0->rows : 0, spalten = ein0 ? ein0->columns : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    beschaeftigt = true;
    CI2Matrix* ein[3] = {ein0, ein1, ein2};
    CI2Matrix* aus[3] = {aus0, aus1, aus2};
    int status = 0;
    if (laenge < 1) {
        // No filter runs: each plane is handed through into an output of its
        // size, so that a caller of the default block gets its planes back;
        // the 7 says that nothing was filtered.
        for (int k = 0; k < 3; ++k)
            KopieGleicherGroesse(ein[k], aus[k]);
        status = 7;
    } else {
        // Every plane is tested before the first is filtered: a plane the
        // filter refuses (a length beyond it: 7; another size than its
        // output: 8) is answered with its code and leaves all three outputs
        // as they were, also when the planes differ in size.
        for (int k = 0; k < 3 && status == 0; ++k)
            if (ein[k] && aus[k])
                status = TiefpassPruefung(nummer == 17012, laenge, ein[k], aus[k]);
        if (status == 0)
            status = MitCode(
                [&] { return nummer == 17012 ? GaussDrei(laenge, ein, aus) : KastenDrei(laenge, ein, aus); });
    }
    Schritt(1, "Ende", zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return status;
}

int RalixInterpolationsInterface1::RGBUnterabtastung(int, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                                      CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2)
{
    const int schritt = prm17001[0];
    const int zeilen = ein0 ? ein0->rows : 0, spalten = ein0 ? ein0->columns : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    beschaeftigt = true;
    CI2Matrix* ein[3] = {ein0, ein1, ein2};
    CI2Matrix* aus[3] = {aus0, aus1, aus2};
    int status = 7;
    if (schritt == 1) {
        // Block 17001's default step: the planes are handed through into
        // outputs of their size, and the 7 says that nothing was subsampled.
        for (int k = 0; k < 3; ++k)
            KopieGleicherGroesse(ein[k], aus[k]);
    } else if (schritt > 1) {
        status = 0;
        for (int k = 0; k < 3; ++k)
            if (Gueltig(ein[k]) && Gueltig(aus[k]))
                BildUnterabtasten(schritt, 0, 0, *ein[k], *aus[k]);
    }
    Schritt(1, "Ende", zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return status;
}

namespace {
constexpr const char* kDifferenz = "SchachbrettFarbDifferenzInterpolation";
}

// The colour-difference kernels refuse (1) images of other sizes, odd sides
// and a format they cannot write before writing anything; the operations
// answer that refusal.

int RalixInterpolationsInterface1::SchachbrettFarbDifferenzInterpolationRGB888(int, CI2Matrix* d, CI2Matrix* g,
                                                                               C3I1Matrix* aus, int phase)
{
    return WerfendFrei([&]() -> int {
        const int zeilen = d ? d->rows : 0, spalten = d ? d->columns : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
        const auto lauf = [&] { return SchachbrettFarbDifferenzInterpolationRGB8Shift(*d, *g, *aus, phase, GwMax()); };
        const int status = d && g && aus ? AchtBitSchreiben(aus, lauf) : 1;
        Schritt(1, kDifferenz, zeilen, spalten, 0, 0);
        beschaeftigt = false;
        return status;
    });
}

int RalixInterpolationsInterface1::SchachbrettFarbDifferenzInterpolation(int nummer, CI2Matrix* d, CI2Matrix* g,
                                                                         C3I2Matrizen* aus, int phase)
{
    return WerfendFrei([&]() -> int {
        nummer = Standard(nummer, 13);
        const int zeilen = d ? d->rows : 0, spalten = d ? d->columns : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
        int id = 1;
        int status = 1;
        if (d && g && aus) {
            if (nummer == 22003) {
                status = SchachbrettFarbDifferenzInterpolationRGB16(*d, *g, *aus, phase, GwMax());
            } else {
                const bool protokoll = nummer == 22002;
                CI2Matrix ebene[3];
                for (int k = 0; k < 3; ++k)
                    ebene[k] = CI2Matrix{aus->rows, aus->columns, aus->planes[k]};
                const int rot = SchachbrettFarbDifferenzInterpolationEbene(*d, *g, ebene[0], phase, GwMax());
                if (protokoll)
                    Schritt(id++, "Rot", zeilen, spalten, 0, 0);
                const int blau =
                    SchachbrettFarbDifferenzInterpolationEbene(*d, *g, ebene[2], GegenPhase(phase), GwMax());
                if (protokoll)
                    Schritt(id++, "Blau", zeilen, spalten, 0, 0);
                // The two colour planes share their sizes and are refused
                // alike; green then stays as well, so that a refused call
                // leaves all three planes as they were.
                status = rot != 0 ? rot : blau;
                if (status == 0)
                    KopieGleicherGroesse(g, &ebene[1]);
                if (protokoll)
                    Schritt(id++, "Gruen", zeilen, spalten, 0, 0);
            }
        }
        Schritt(id, kDifferenz, zeilen, spalten, 0, 0);
        beschaeftigt = false;
        return status;
    });
}

int RalixInterpolationsInterface1::SchachbrettFarbDifferenzInterpolationFarbebene(int, CI2Matrix* d, CI2Matrix* g,
                                                                                  CI2Matrix* aus, int phase)
{
    return WerfendFrei([&]() -> int {
        const int zeilen = d ? d->rows : 0, spalten = d ? d->columns : 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
        const int status = d && g && aus ? SchachbrettFarbDifferenzInterpolationEbene(*d, *g, *aus, phase, GwMax()) : 1;
        Schritt(1, kDifferenz, zeilen, spalten, 0, 0);
        beschaeftigt = false;
        return status;
    });
}
