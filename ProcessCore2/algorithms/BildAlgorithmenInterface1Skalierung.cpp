// Resampling, block binning and the stripe split of the stripe-parallel runs.

#include "BildAlgorithmenInterface1.h"

#include "BayerFarbebenen.h"
#include "BildKonvertierung.h"
#include "BildSkalierung.h"
#include "BildVerdopplung.h"
#include "BildVerdopplung000.h"
#include "BildVerkleinerung.h"
#include "BlockBinning.h"
#include "GaussFilter000.h"
#include "KastenFilter000.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>

namespace {

// Stripe k of an image of `rows` rows: rows and first row of the split that
// gives every stripe but the last t target rows (f t source rows) and the
// last one the rest.
struct Streifen {
    int quelleErste, quelleZeilen, zielErste, zielZeilen;
};

Streifen StreifenAus(int k, int n, int f, int quelleZeilen, int zielZeilen)
{
    const int t = quelleZeilen / f / n;
    const int s = f * t;
    Streifen st{k * s, s, k * t, t};
    if (k == n - 1) {
        st.quelleZeilen = s + (quelleZeilen - n * s);
        st.zielZeilen = t + (zielZeilen - n * t);
    }
    return st;
}

// Plane sets free nothing on their own; this one is released on every path.
struct EigeneEbenen : C3I2Matrizen {
    EigeneEbenen() = default;
    EigeneEbenen(const EigeneEbenen&) = delete;
    EigeneEbenen& operator=(const EigeneEbenen&) = delete;
    ~EigeneEbenen() override { Freigeben(); }
};

[[nodiscard]] bool Passt(int a, int b, int srcRows, int srcCols, int dstRows, int dstCols)
{
    return static_cast<long long>(srcRows) * a == static_cast<long long>(dstRows) * b &&
           static_cast<long long>(srcCols) * a == static_cast<long long>(dstCols) * b;
}

} // namespace

int BildAlgorithmenInterface1::StreifenZahl() const
{
    // The views hold 32 stripes; a larger request runs as 32.
    return std::clamp(anzahlStreifen, 1, kMaxStreifen);
}

// The kernels refuse a step, factor or target they cannot use before they
// write; those operations answer the refusal, not 0.
int BildAlgorithmenInterface1::Unterabtasten(int step, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst)
{
    if (!src || !dst)
        return 0;
    // Only whole steps from the start are taken: a start past the source's
    // last row or column, or a step longer than what is left of it, takes no
    // sample.
    if (step >= 1 && y0 >= 0 && x0 >= 0 &&
        (static_cast<long long>(src->rows) - y0 < step || static_cast<long long>(src->columns) - x0 < step))
        return 1;
    return BildUnterabtasten(step, y0, x0, *src, *dst);
}

int BildAlgorithmenInterface1::BayerUnterabtastenRGB(int step, int flags, const CI2Matrix* src, CI2Matrix* t1,
                                                     CI2Matrix* t2, CI2Matrix* t3)
{
    if (!src)
        return 0;
    const int s = step / 2 * 2; // the Bayer pattern repeats every two pixels
    const int zr = (flags >> 1) & 1, zc = flags & 1;
    // A target the subsampling would leave untouched refuses the whole call
    // before any target is written.
    const auto leer = [&](const CI2Matrix* t, int y0, int x0) {
        return t && (s < 1 || !src->data || !t->data || t->rows < 1 || t->columns < 1 ||
                     static_cast<long long>(src->rows) - y0 < s || static_cast<long long>(src->columns) - x0 < s);
    };
    if (leer(t1, zr, zc) || leer(t2, zr, zc ^ 1) || leer(t3, zr ^ 1, zc ^ 1))
        return 1;
    if (t1)
        BildUnterabtasten(s, zr, zc, *src, *t1);
    if (t2)
        BildUnterabtasten(s, zr, zc ^ 1, *src, *t2);
    if (t3)
        BildUnterabtasten(s, zr ^ 1, zc ^ 1, *src, *t3);
    return 0;
}

namespace {

// Whether a block reduction by two thirds from this start writes anything:
// a block takes three source rows and columns and fills a 2 x 2 target cell.
[[nodiscard]] bool ZweiDrittelBloecke(int y0, int x0, int srcRows, int srcCols, int dstRows, int dstCols)
{
    return y0 >= 0 && x0 >= 0 && (static_cast<long long>(srcRows) - y0) / 3 >= 1 &&
           (static_cast<long long>(srcCols) - x0) / 3 >= 1 && dstRows >= 2 && dstCols >= 2;
}

} // namespace

int BildAlgorithmenInterface1::ZweiDrittelRGB24(int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst, int method)
{
    if (!src || !dst)
        return 1;
    if (method == 1 || method < 0) {
        // A record with room for alpha holds four bytes a pixel, as its copies
        // and mirrors read and write it.
        Verkleinern2DrittelRGB24(src->data, src->columns, src->rows, dst->data, dst->columns, dst->rows,
                                 anzahlStreifen, src->alphaZustand > 0 ? 4 : 3, dst->alphaZustand > 0 ? 4 : 3);
        return 0;
    }
    if (method != 0 || !ZweiDrittelBloecke(y0, x0, src->rows, src->columns, dst->rows, dst->columns))
        return 1;
    EigeneEbenen q, z;
    if (q.Allokieren(src->rows, src->columns) != 0 || z.Allokieren(dst->rows, dst->columns) != 0)
        return 1;
    if (const int e = KonvertiereRGB888NachRGB16(src, &q, 6); e != 0)
        return e;
    // Only whole blocks are written: the rest of the target keeps its own
    // colours, as a 16-bit target keeps its samples.
    if (EbenenAusRGB888(*dst, z, 6) != 0)
        return 1;
    for (int p = 0; p < 3; ++p) {
        CI2Matrix a{q.rows, q.columns, q.planes[p]}, b{z.rows, z.columns, z.planes[p]};
        Verkleinern2DrittelBlock(y0, x0, a, b);
    }
    return KonvertiereRGB16NachRGB888(&z, dst, 6);
}

namespace {

uint16_t Weiten(uint8_t v)
{
    return uint16_t((v << 6) | (v >> 2));
}

uint8_t Engen(uint16_t w)
{
    return w > 16383 ? 255 : uint8_t(w >> 6);
}

} // namespace

int BildAlgorithmenInterface1::ZweiDrittel8Bit(int y0, int x0, const CI1Matrix* src, CI1Matrix* dst, int method)
{
    if (!src || !dst || !src->data || !dst->data)
        return 1;
    if (method == 1 || method < 0) {
        Verkleinern2Drittel8Bit(src->data, src->columns, src->rows, dst->data, dst->columns, dst->rows,
                                anzahlStreifen);
        return 0;
    }
    if (method != 0 || !ZweiDrittelBloecke(y0, x0, src->rows, src->columns, dst->rows, dst->columns))
        return 1;
    return Ueber16Bit(src, dst, [&](CI2Matrix& a, CI2Matrix& b) {
        Verkleinern2DrittelBlock(y0, x0, a, b);
        return 0;
    });
}

int BildAlgorithmenInterface1::ZweiDrittel16Bit(int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int method)
{
    if (!src || !dst)
        return 0;
    if (method == 1 || method < 0) {
        Verkleinern2Drittel16Bit(src->data, src->columns, src->rows, dst->data, dst->columns, dst->rows,
                                 anzahlStreifen);
        return 0;
    }
    if (!src->data || !dst->data || !ZweiDrittelBloecke(y0, x0, src->rows, src->columns, dst->rows, dst->columns))
        return 1;
    Verkleinern2DrittelBlock(y0, x0, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BinningMittelRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src,
                                                  C3I1Matrix* dst)
{
    if (src && dst)
        return BlockMittelRGB24(h, w, y0, x0, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BinningMittel16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst)
{
    if (src && dst)
        return BlockMittel16(h, w, y0, x0, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BinningSummeRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src,
                                                 C3I1Matrix* dst)
{
    if (src && dst)
        return BlockSummeRGB24(h, w, y0, x0, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BinningSumme16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst,
                                              int typ)
{
    if (!src || !dst)
        return 0;
    if (typ == 1)
        return BlockSummeBegrenzt16(gwMax, h, w, y0, x0, *src, *dst);
    if (typ == 2)
        return BlockSummeQuadratisch16(gwMax, h, w, *src, *dst);
    return BlockSumme16(h, w, y0, x0, *src, *dst);
}

int BildAlgorithmenInterface1::BinningSummeOffset16(int h, int w, int y0, int x0, int schwarz, const CI2Matrix* src,
                                                    CI2Matrix* dst, int typ)
{
    if (!src || !dst)
        return 0;
    if (typ == 1)
        return BlockSummeOffsetBegrenzt16(gwMax, h, w, y0, x0, schwarz, *src, *dst);
    // Sums cut at 16 bits still fill every block; only a refusal is passed on.
    const int code = BlockSummeOffset16(h, w, y0, x0, schwarz, *src, *dst);
    return code == -4 ? 0 : code;
}

int BildAlgorithmenInterface1::PixelVervielfachen(int k, const CI2Matrix* src, CI2Matrix* dst)
{
    if (src && dst)
        return PixelWiederholen(k, *src, *dst);
    return 0;
}

int BildAlgorithmenInterface1::Verdoppeln(int maximum, const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    return Rahmen("PixelVerdopplung", [&] {
        if (!src || !dst)
            return 0;
        if (typ == 0) {
            PixelVerdopplungBilinear2(*src, *dst);
            return 0;
        }
        const int* prm = bloecke[BlockIndex(1700)].iWerte;
        CI2Matrix quelle = *src;
        BildVerdopplung000 einfach;
        BildVerdopplung001 geschaerft;
        BildVerdopplung000& v = typ == 1 ? einfach : geschaerft;
        static_cast<void>(v.SetParameter(prm[0], prm[1]));  // only stores the pair
        // The doubling objects answer 2, before they write, when their
        // smoothed copies find no memory, and throw 2 when the smoothing
        // does: both reach the caller as the thrown 2 the facade lets
        // through, where answering 0 would hand back the target as it was.
        if (v.Verdopplung(maximum, &quelle, dst) == 2)
            throw 2;
        return 0;
    });
}

int BildAlgorithmenInterface1::PixelVerdopplung(int maximum, const CI2Matrix* src, CI2Matrix* dst, int typ)
{
    return Verdoppeln(maximum, src, dst, typ);
}

int BildAlgorithmenInterface1::SkalierenRGB24(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method)
{
    if (a < 1 || b < 1 || !src || !dst)
        return 1;
    const bool passt = Passt(a, b, src->rows, src->columns, dst->rows, dst->columns);
    switch (method) {
    case 0: case 1: case 2:
        return SkalierenRGB24UeberEbenen(a, b, src, dst, method);
    case 200: case 201:
        if (b != 3 || a != 2 || !passt)
            return 1;
        return ZweiDrittelRGB24(0, 0, src, dst, method - 200);
    case 300: case 400: {
        // The block kernels refuse a block of one sample and records with
        // room for alpha, which would leave the target as it was.
        if (a != 1 || !passt || b < 2 || src->alphaZustand != 0 || dst->alphaZustand != 0)
            return 1;
        const int n = StreifenZahl();
        int anzahl = 0;
        StreifenRGB24(b, src, dst, &anzahl);
        // The checks above leave the stripes nothing to refuse.
        auto lauf = [&](int k) {
            if (method == 300)
                static_cast<void>(BlockMittelRGB24(b, b, 0, 0, quelleRGB[k], zielRGB[k]));
            else
                static_cast<void>(BlockSummeRGB24(b, b, 0, 0, quelleRGB[k], zielRGB[k]));
        };
        StreifenLauf(n, lauf);
        return 0;
    }
    default:
        return SkalierenRGB24UeberEbenen(a, b, src, dst, 2);
    }
}

int BildAlgorithmenInterface1::Skalieren8Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method)
{
    if (a < 1 || b < 1 || !src || !dst)
        return 1;
    const bool passt = Passt(a, b, src->rows, src->columns, dst->rows, dst->columns);
    switch (method) {
    case 0: case 1: case 2:
        return Skalieren8BitUeber16Bit(a, b, src, dst, method);
    case 200: case 201:
        if (b != 3 || a != 2 || !passt)
            return 1;
        return ZweiDrittel8Bit(0, 0, src, dst, method - 200);
    default:
        return Skalieren8BitUeber16Bit(a, b, src, dst, 2);
    }
}

int BildAlgorithmenInterface1::Skalieren16Bit(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method)
{
    if (a < 1 || b < 1 || !src || !dst)
        return 1;
    const bool passt = Passt(a, b, src->rows, src->columns, dst->rows, dst->columns);
    switch (method) {
    case 0: case 1: case 2:
        return SkalierenUeberVervielfachung(a, b, src, dst, method);
    case 100: case 101: case 102:
        if (a != 2 || b != 1 || !passt)
            return 1;
        return Verdoppeln(gwMax, src, dst, method - 100);
    case 200: case 201:
        if (b != 3 || a != 2 || !passt)
            return 1;
        return ZweiDrittel16Bit(0, 0, src, dst, method - 200);
    case 300: case 400: case 401: case 402: {
        // The block kernels refuse a block of one sample, and the squared
        // sums blocks beyond 4: refused, they would leave the target as it
        // was.
        if (a != 1 || !passt || b < 2 || (method == 402 && b > 4))
            return 1;
        const int n = StreifenZahl();
        int anzahl = 0;
        Streifen16Bit(b, src, dst, &anzahl);
        const int maximum = gwMax;
        // The checks above leave the stripes nothing to refuse.
        auto lauf = [&](int k) {
            const CI2Matrix& q = quelle16[k];
            CI2Matrix& z = ziel16[k];
            switch (method) {
            case 300: static_cast<void>(BlockMittel16(b, b, 0, 0, q, z)); break;
            case 400: static_cast<void>(BlockSumme16(b, b, 0, 0, q, z)); break;
            case 401: static_cast<void>(BlockSummeBegrenzt16(maximum, b, b, 0, 0, q, z)); break;
            default: static_cast<void>(BlockSummeQuadratisch16(maximum, b, b, q, z)); break;
            }
        };
        StreifenLauf(n, lauf);
        return 0;
    }
    default:
        if (a == 2 && b == 1)
            return Verdoppeln(gwMax, src, dst, 2);
        return SkalierenUeberVervielfachung(a, b, src, dst, 2);
    }
}

int BildAlgorithmenInterface1::SkalierenBayer(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method)
{
    if (!src || !dst)
        return 0;
    // Refused as the 16-bit scaling refuses its ratios: nothing is written.
    if (a < 1 || b < 1)
        return 1;
    const int pr = src->rows / 2, pc = src->columns / 2;
    const long long zr = static_cast<long long>(a) * pr / b, zc = static_cast<long long>(a) * pc / b;
    if (pr < 1 || pc < 1 || zr < 1 || zc < 1 || zr > (1 << 20) || zc > (1 << 20))
        return 1;
    // Every whole cell of the target takes one sample of each scaled plane;
    // planes too small for the target's cells would leave them unwritten.
    if (zr < dst->rows / 2 || zc < dst->columns / 2)
        return 1;
    // All four planes are scaled before the first goes into the target: a
    // plane whose scaling refuses, or finds no memory for its work images,
    // then leaves the target as it was, not with the planes before it.
    OwnedI2Matrix ebene, skaliert;
    try {
        ebene.Allokieren(pr, pc);
        skaliert.Allokieren(int(4 * zr), int(zc));
    } catch (int) {
        return 1; // no plane buffers: nothing scaled
    }
    const std::size_t flaeche = std::size_t(zr) * std::size_t(zc);
    CI2Matrix ebenen[4];
    for (int phase = 0; phase < 4; ++phase) {
        ebenen[phase] = CI2Matrix{int(zr), int(zc), skaliert->data + std::size_t(phase) * flaeche};
        ExtractFarbebeneAusBayermatrix(phase, *src, *ebene);
        if (const int status = Skalieren16Bit(a, b, ebene.get(), &ebenen[phase], method); status != 0)
            return status;
    }
    for (int phase = 0; phase < 4; ++phase)
        InsertFarbebeneInBayermatrix(phase, ebenen[phase], *dst);
    return 0;
}

int BildAlgorithmenInterface1::SkalierenRGB24UeberEbenen(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst,
                                                         int method)
{
    if (a < 1 || b < 1 || !src || !dst)
        return 1;
    EigeneEbenen q, z;
    if (q.Allokieren(src->rows, src->columns) != 0 || z.Allokieren(dst->rows, dst->columns) != 0)
        return 1;
    if (const int e = KonvertiereRGB888NachRGB16(src, &q, 6); e != 0)
        return e;
    // The scaling fills the target planes only as far as the repeated image
    // reaches; starting them from the target's own colours lets the rest of
    // a larger target keep them, as a 16-bit target keeps its samples.
    if (EbenenAusRGB888(*dst, z, 6) != 0)
        return 1;
    int r = 0;
    for (int p = 0; p < 3 && r == 0; ++p) {
        CI2Matrix x{q.rows, q.columns, q.planes[p]}, y{z.rows, z.columns, z.planes[p]};
        r = SkalierenUeberVervielfachung(a, b, &x, &y, method);
    }
    if (r == 0)
        r = KonvertiereRGB16NachRGB888(&z, dst, 6);
    return r;
}

template <class Work>
int BildAlgorithmenInterface1::Ueber16Bit(const CI1Matrix* src, CI1Matrix* dst, Work work)
{
    OwnedI2Matrix q, z;
    try {
        q.Allokieren(src->rows, src->columns);
        z.Allokieren(dst->rows, dst->columns);
    } catch (int) {
        return 1;
    }
    Rahmen("BildKonvertierung", [&] {
        const std::size_t n = q->Pixels();
        for (std::size_t i = 0; i < n; ++i)
            q->data[i] = Weiten(src->data[i]);
        // The work may fill only part of a larger target; the rest narrows
        // back to the target's own values.
        const std::size_t m = z->Pixels();
        for (std::size_t i = 0; i < m; ++i)
            z->data[i] = Weiten(dst->data[i]);
        return 0;
    });
    const int r = work(*q, *z);
    if (r == 0)
        Rahmen("BildKonvertierung", [&] {
            const std::size_t n = z->Pixels();
            for (std::size_t i = 0; i < n; ++i)
                dst->data[i] = Engen(z->data[i]);
            return 0;
        });
    return r;
}

int BildAlgorithmenInterface1::Skalieren8BitUeber16Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method)
{
    if (a < 1 || b < 1 || !src || !dst || !src->data || !dst->data)
        return 1;
    return Ueber16Bit(src, dst, [&](CI2Matrix& x, CI2Matrix& y) { return SkalierenUeberVervielfachung(a, b, &x, &y, method); });
}

int BildAlgorithmenInterface1::SkalierenUeberVervielfachung(int a, int b, const CI2Matrix* src, CI2Matrix* dst,
                                                            int method)
{
    if (a < 1 || b < 1 || !src || !dst || !src->data || src->rows < 1 || src->columns < 1)
        return 1;
    const long long wr = static_cast<long long>(a) * src->rows, wc = static_cast<long long>(a) * src->columns;
    if (wr > (1 << 24) || wc > (1 << 24))
        return 1;
    // A repeated image shorter than one step gives the target no sample.
    if (wr < b || wc < b)
        return 1;
    // The repeated image has a^2 times the samples of the source; a ratio
    // whose repeated image outgrows both frames by more than this factor
    // (the smaller of a and b above 8) is refused rather than let a
    // nearby target width ask for gigabytes.
    constexpr long long kArbeitsFaktor = 64;
    const long long groessere = std::max(static_cast<long long>(src->rows) * src->columns,
                                         static_cast<long long>(std::max(dst->rows, 0)) * std::max(dst->columns, 0));
    if (wr * wc > kArbeitsFaktor * groessere)
        return 1;
    const int d = b <= a ? a - 1 : b - 2;
    // The filters mirror at the edges and need their window (box) or
    // length (Gauss) plus two samples in both directions; a work image
    // thinner than that is scaled by repetition alone, so that a
    // one-pixel source repeats its value everywhere.
    const long long reichweite = method == 1 ? 2LL * d + 1 : d;
    const bool glaetten = method != 0 && d > 0 && reichweite <= std::min(wr, wc) - 2;
    // The Gauss cascade passes every work sample through 4d stages: a ratio
    // whose length and repetition make that more than kKaskadenFaktor
    // stages per sample of the larger frame is refused rather than run
    // (repeating a 300 x 300 frame 8 times and reducing it by 1200 would
    // take most of a minute for a 2 x 2 target). The bound lets through
    // what finishes within about a second on one core (8 and 100 on that
    // frame), and refuses from a few seconds on (8 and 400).
    constexpr double kKaskadenFaktor = 65536;
    if (glaetten && method != 1 && 4.0 * d * double(wr) * double(wc) > kKaskadenFaktor * double(groessere))
        return 1;
    OwnedI2Matrix w, glatt;
    try {
        w.Allokieren(int(wr), int(wc));
        if (method != 0)
            glatt.Allokieren(int(wr), int(wc));
    } catch (int) {
        return 1;
    }
    PixelWiederholen(a, *src, *w);
    CI2Matrix* quelle = w.get();
    if (glaetten) {
        int status = 0;
        if (method == 1) {
            KastenFilter000 kasten;
            status = kasten.Filterung(d, w.get(), glatt.get());
        } else {
            GaussFilter000 gauss;
            const int r = gauss.Filterung(d, w.get(), glatt.get());
            status = r == 1 ? 0 : 1;
        }
        if (status != 0)
            return status;
        quelle = glatt.get();
    }
    BildUnterabtasten(b, 0, 0, *quelle, *dst);
    return 0;
}

int BildAlgorithmenInterface1::StreifenRGB24(int f, const C3I1Matrix* src, C3I1Matrix* dst, int* anzahl)
{
    const int n = StreifenZahl();
    if (anzahl)
        *anzahl = n;
    if (!src || !dst || f < 1)
        return 0;
    for (int k = 0; k < n; ++k) {
        const Streifen st = StreifenAus(k, n, f, src->rows, dst->rows);
        quelleRGB[k] = C3I1Matrix{};
        quelleRGB[k].rows = st.quelleZeilen;
        quelleRGB[k].columns = src->columns;
        quelleRGB[k].alphaZustand = src->alphaZustand;
        quelleRGB[k].data = src->data + std::size_t(st.quelleErste) * 3 * std::size_t(src->columns);
        zielRGB[k] = C3I1Matrix{};
        zielRGB[k].rows = st.zielZeilen;
        zielRGB[k].columns = dst->columns;
        zielRGB[k].alphaZustand = dst->alphaZustand;
        zielRGB[k].data = dst->data + std::size_t(st.zielErste) * 3 * std::size_t(dst->columns);
    }
    return 0;
}

namespace {

// Views of each stripe's source and target rows of a single-plane image.
template <class M>
void StreifenSichten(int n, int f, const M* src, M* dst, M* quelle, M* ziel)
{
    for (int k = 0; k < n; ++k) {
        const Streifen st = StreifenAus(k, n, f, src->rows, dst->rows);
        quelle[k] = M{st.quelleZeilen, src->columns, src->data + std::size_t(st.quelleErste) * std::size_t(src->columns)};
        ziel[k] = M{st.zielZeilen, dst->columns, dst->data + std::size_t(st.zielErste) * std::size_t(dst->columns)};
    }
}

} // namespace

int BildAlgorithmenInterface1::Streifen8Bit(int f, const CI1Matrix* src, CI1Matrix* dst, int* anzahl)
{
    const int n = StreifenZahl();
    if (anzahl)
        *anzahl = n;
    if (src && dst && f >= 1)
        StreifenSichten(n, f, src, dst, quelle8, ziel8);
    return 0;
}

int BildAlgorithmenInterface1::Streifen16Bit(int f, const CI2Matrix* src, CI2Matrix* dst, int* anzahl)
{
    const int n = StreifenZahl();
    if (anzahl)
        *anzahl = n;
    if (src && dst && f >= 1)
        StreifenSichten(n, f, src, dst, quelle16, ziel16);
    return 0;
}
