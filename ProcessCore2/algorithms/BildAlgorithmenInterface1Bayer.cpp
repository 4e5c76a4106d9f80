// Bayer-preserving reductions and measure images: thin entries into their
// kernels.

#include "BildAlgorithmenInterface1.h"

#include "BayerMessbilder.h"
#include "BayerReduktion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The kernels refuse what they cannot reduce (negative codes) before they
// write; the operations answer that refusal.
template <class Kernel>
[[nodiscard]] int Bild(const CI2Matrix* src, CI2Matrix* dst, Kernel kernel)
{
    // A null source or target answers 0 and the kernel is not called. The kernel runs before this
    // helper returns, so lambdas that capture the operation's parameters by reference stay valid.
    if (src && dst)
        return kernel(*src, *dst);
    return 0;
}

// Rounds an odd size up to the next even one, so that a Bayer image keeps whole 2 x 2 cells: 5
// becomes 6, 4 stays 4.
[[nodiscard]] int AufGerade(int n)
{
    return n + (n % 2 != 0 ? 1 : 0);
}

} // namespace

int BildAlgorithmenInterface1::DiagonalMasseBayer(int phase, const CI2Matrix* src, C3I2Matrizen* dst)
{
    // The target is a colour image, which Bild does not take, so the null test is repeated here
    // with the same answer of 0.
    if (src && dst)
        return BayerDiagonalMasse(phase, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::AktivitaetBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    // Types 1 to 3 pick their own measure; any other value, 0 and negative ones included, falls to
    // BayerAktivitaetOben.
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) {
        switch (typ) {
        case 1:
            return BayerAktivitaetGradient(phase, s, t);
        case 2:
            return BayerAktivitaetDiagonal(phase, s, t);
        case 3:
            return BayerAktivitaetMittel(phase, s, t);
        default:
            return BayerAktivitaetOben(phase, s, t);
        }
    });
}

int BildAlgorithmenInterface1::GruenGewichtetBayer(int phase, const CI2Matrix* src, const CI2Matrix* fuehrung,
                                                   CI2Matrix* dst)
{
    // Three images take part, so Bild does not fit. A null guide image answers 0 like a null
    // source or target, and dst is left alone.
    if (src && fuehrung && dst)
        return BayerGruenGewichtet(phase, *src, *fuehrung, *dst);
    return 0;
}

int BildAlgorithmenInterface1::RichtungsAnteilBilder(int d, const CI2Matrix* src, C3I2Matrizen* dst, int typ)
{
    // Only typ 1 selects the half variant; every other value takes RichtungsAnteile.
    if (src && dst)
        return typ == 1 ? RichtungsAnteileHalb(d, *src, *dst) : RichtungsAnteile(d, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::DifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst)
{
    // offset and d reach the kernel unchanged; ranges are not tested here, so a refusal can only
    // come from the kernel.
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) { return HorizontaleDifferenz(offset, d, s, t); });
}

int BildAlgorithmenInterface1::DifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) { return VertikaleDifferenz(offset, d, s, t); });
}

int BildAlgorithmenInterface1::ZweiteDifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst,
                [&](const CI2Matrix& s, CI2Matrix& t) { return HorizontaleZweiteDifferenz(offset, d, s, t); });
}

int BildAlgorithmenInterface1::ZweiteDifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst,
                [&](const CI2Matrix& s, CI2Matrix& t) { return VertikaleZweiteDifferenz(offset, d, s, t); });
}

int BildAlgorithmenInterface1::ZellenAuswahlBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst)
{
    // The origin is handed on row first, y0 before x0, as in the other reductions here that take
    // one. Both are plain ints, so a swap would compile unnoticed.
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) { return BayerZellenAuswahl(faktor, y0, x0, s, t); });
}

int BildAlgorithmenInterface1::BinningMittelBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst,
                [&](const CI2Matrix& s, CI2Matrix& t) { return BayerBinningMittelwert(faktor, y0, x0, s, t); });
}

int BildAlgorithmenInterface1::HalbierenAuswahlBayer(int phase, int y0, int x0, const CI2Matrix* src,
                                                     CI2Matrix* dst)
{
    return Bild(src, dst,
                [&](const CI2Matrix& s, CI2Matrix& t) { return BayerHalbierenAuswahl(phase, y0, x0, s, t); });
}

int BildAlgorithmenInterface1::FarbVerschiebungBayer(int faktor, CI2Matrix* bild)
{
    // Works in place: the one image is both source and target, so there is no pair for Bild to
    // test.
    if (bild)
        return BayerFarbVerschiebung(faktor, *bild);
    return 0;
}

// The second parameter has no name and is ignored: faktor is used for both directions. A call with
// 2 and 4 bins by 2 and 2.
int BildAlgorithmenInterface1::BinningBayer(int faktor, int, int artH, int artV, int y0, int x0,
                                            const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) {
        return BayerBinningArt(faktor, faktor, artH, artV, y0, x0, s, t);
    });
}

int BildAlgorithmenInterface1::BinningSchwarzBayer(int faktor, int, int artH, int artV, int schwarz, int y0, int x0,
                                                   const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) {
        // Same rule as BinningBayer: faktor is passed twice and the unnamed second argument has no
        // effect. The black level goes in between the two kinds and the origin.
        return BayerBinningSchwarz(faktor, faktor, artH, artV, schwarz, y0, x0, s, t);
    });
}

int BildAlgorithmenInterface1::HalbierenBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    // typ 2 is the one choice that does not use phase; typ 1 and the default hand it to their
    // kernels.
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) {
        switch (typ) {
        case 1:
            return BayerHalbierenGewichtetPhase(phase, s, t);
        case 2:
            return BayerHalbierenGewichtet(s, t);
        default:
            return BayerHalbierenZwoelftel(phase, s, t);
        }
    });
}

int BildAlgorithmenInterface1::DrittelBayer(int phase, const CI2Matrix* src, CI2Matrix* dst)
{
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) { return BayerDrittelMittel(phase, s, t); });
}

int BildAlgorithmenInterface1::ViertelBayerBereich(int, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst,
                                                   int typ)
{
    // The unnamed first argument is ignored, so none of the three kernels learns of it; they get
    // the origin and the images only.
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) {
        switch (typ) {
        case 1:
            return BayerViertelGewichtet(y0, x0, s, t);
        case 2:
            return BayerViertelEcken(y0, x0, s, t);
        default:
            return BayerViertelGefiltertBereich(y0, x0, s, t);
        }
    });
}

int BildAlgorithmenInterface1::ViertelBayer(int, const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    // Types 1 and 2 are the kernels of ViertelBayerBereich with the origin fixed at 0, 0. The
    // default calls a kernel of its own that takes no origin, so a change to
    // BayerViertelGefiltertBereich does not reach this operation by itself.
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) {
        switch (typ) {
        case 1:
            return BayerViertelGewichtet(0, 0, s, t);
        case 2:
            return BayerViertelEcken(0, 0, s, t);
        default:
            return BayerViertelGefiltert(s, t);
        }
    });
}

int BildAlgorithmenInterface1::HalbierenSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst,
                                                     int typ)
{
    return Bild(src, dst, [&](const CI2Matrix& s, CI2Matrix& t) {
        // schwarz goes on as a pointer because the kernel may change the level it points to; the
        // pointer itself is not tested here.
        return typ == 1 ? BayerHalbierenOffsetEinfach(max, schwarz, s, t) : BayerHalbierenOffset(max, schwarz, s, t);
    });
}

int BildAlgorithmenInterface1::ViertelSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst,
                                                   int typ)
{
    // Null images answer 0, as in the single pass; images that are present but too small answer -2
    // below.
    if (!src || !dst)
        return 0;
    // Both passes are tested before the first runs: a second pass refused
    // after the first would leave the black level doubled once and the
    // target unwritten.
    const int wz = AufGerade(src->rows / 2), ws = AufGerade(src->columns / 2);
    // The work image must itself be at least 4 x 4, which makes 6 the smallest source size: 6 / 2
    // = 3 is rounded up to 4, while 4 and 5 both give 2 and are refused. A 10 x 6 source gets a 6
    // x 4 work image.
    if (!src->data || !dst->data || src->rows < 4 || src->columns < 4 || wz < 4 || ws < 4 || dst->rows < 2 ||
        dst->columns < 2)
        return -2;
    // The half-size work image, rounded up to whole cells; what the first
    // pass leaves unwritten reads as 0 in the second.
    OwnedI2Matrix w;
    w.Allokieren(wz, ws);
    std::fill_n(w->data, w->Pixels(), uint16_t(0));
    // The first pass fills the work image. Any code other than 0 ends the operation here, before
    // dst is handed to a kernel.
    if (const int code = HalbierenSchwarzBayer(max, schwarz, src, w.get(), typ))
        return code;
    // The second pass gets the same schwarz pointer and so starts from the level the first pass
    // left there; max and typ are the same for both.
    return HalbierenSchwarzBayer(max, schwarz, w.get(), dst, typ);
}
