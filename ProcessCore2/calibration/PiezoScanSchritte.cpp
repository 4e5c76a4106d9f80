#include "PiezoScanSchritte.h"

#include "BandRunner.h"
#include "CKrmGltFilter000.h"
#include "GaussFilter000.h"
#include "PixelBaender.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

inline uint16_t& Px(CI2Matrix* m, int r, int c)
{
    return m->data[std::size_t(r) * std::size_t(m->columns) + std::size_t(c)];
}
[[nodiscard]] inline int Px(const CI2Matrix* m, int r, int c)
{
    return m->data[std::size_t(r) * std::size_t(m->columns) + std::size_t(c)];
}

// An owned scratch image, released on every path.
struct Arbeitsbild {
    CI2Matrix m;
    Arbeitsbild(int rows, int cols)
    {
        if (m.Allokieren(rows, cols) != 0 || (!m.data && m.Pixels() > 0))
            throw std::bad_alloc();
    }
    ~Arbeitsbild() { std::free(m.data); }
    Arbeitsbild(const Arbeitsbild&) = delete;
    Arbeitsbild& operator=(const Arbeitsbild&) = delete;
};

enum class Gewicht { Fuehrung, Differenz };

// For passes that work in place in raster order and read the four
// neighbours up to two samples away: those above and left already new,
// those below and right still old. Tiles of the area run as a wavefront
// along the anti-diagonals, so a tile starts after the tiles above and left
// of it and before those below and right of it; every sample thus sees the
// neighbours one raster sweep gives it. Tiles are far wider and higher than
// the reach of the neighbours, and their layout depends on the area only.
// kachel(firstRow, endRow, firstColumn, endColumn), relative to the area.
template <class Kachel>
void Wellenfront(int rows, int columns, Kachel&& kachel)
{
    if (rows <= 0 || columns <= 0)
        return;
    const int th = BandRunner::HeightFor(rows, 64, 16), tw = BandRunner::HeightFor(columns, 16, 64);
    const int nI = (rows + th - 1) / th, nJ = (columns + tw - 1) / tw;
    for (int d = 0; d < nI + nJ - 1; ++d) {
        const int i0 = std::max(0, d - nJ + 1), i1 = std::min(d, nI - 1);
        if (const int code = BandRunner{i1 - i0 + 1, 1}.Run([&](int first, int end) {
            for (int i = i0 + first; i < i0 + end; ++i) {
                const int j = d - i;
                kachel(i * th, std::min(rows, (i + 1) * th), j * tw, std::min(columns, (j + 1) * tw));
            }
            return 0;
        }))
            throw code;
    }
}

// The four guided refinements share one kernel: estimate from the guide
// plus half the raw image's second difference in the calmer direction,
// blended with the raw value by the curvatures.
void Verfeinern(const CBereich_Offset& b, int maximum, int shift, bool schwelle, Gewicht art, const CI2Matrix* X,
                const CI2Matrix* Y, bool yImBild, CI2Matrix* Z, bool inPlace)
{
    const int s = shift & 31;
    const int H = b.bottom - b.top + 1, W = b.right - b.left + 1;
    const int oy = yImBild ? 0 : b.top, ox = yImBild ? 0 : b.left;
    // Rows r0 .. r1 - 1 and columns c0 .. c1 - 1 of X.
    auto bereich = [&](int r0, int r1, int c0, int c1) {
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) {
                const long long x = Px(X, r, c), xu = Px(X, r - 2, c), xd = Px(X, r + 2, c),
                                xl = Px(X, r, c - 2), xr = Px(X, r, c + 2);
                const int yr_ = r - oy, yc = c - ox;
                const long long y = Px(Y, yr_, yc), yu = Px(Y, yr_ - 2, yc), yd = Px(Y, yr_ + 2, yc),
                                yl = Px(Y, yr_, yc - 2), yrr = Px(Y, yr_, yc + 2);
                const long long vX = 2 * x - xd - xu, hX = 2 * x - xr - xl;
                const long long vY = 2 * y - yd - yu, hY = 2 * y - yrr - yl;
                long long e, k, w;
                if (std::llabs(vX) < std::llabs(hX)) {
                    e = y + ((xd + xu - yd - yu) >> 1);
                    k = std::llabs(vX);
                    w = art == Gewicht::Differenz ? std::llabs(vX - vY) : std::llabs(vY);
                } else {
                    e = y + ((xr + xl - yrr - yl) >> 1);
                    k = std::llabs(hX);
                    w = art == Gewicht::Differenz ? std::llabs(hX - hY) : std::llabs(hY);
                }
                long long v = x;
                if (k + w > 0 && (!schwelle || (w << s) < k))
                    v = std::clamp<long long>((w * x + k * e) / (w + k), 0, maximum);
                if (inPlace)
                    Px(const_cast<CI2Matrix*>(X), r, c) = uint16_t(v);
                else
                    Px(Z, r - b.top, c - b.left) = uint16_t(v);
            }
    };
    if (inPlace) {
        // Refined samples feed the samples after them.
        Wellenfront(H - 4, W - 4, [&](int r0, int r1, int c0, int c1) {
            bereich(b.top + 2 + r0, b.top + 2 + r1, b.left + 2 + c0, b.left + 2 + c1);
        });
        return;
    }
    // Each output row depends on the inputs alone, unless Z is one of them:
    // then the pass reads what it wrote and stays one sweep.
    const bool getrennt = Z->data != X->data && Z->data != Y->data;
    if (const int code = BandRunner{H, getrennt ? BandHoehe(H, W) : std::max(H, 1)}.Run([&](int first, int end) {
        // The border rows and columns that are not refined keep X's values.
        for (int r = first; r < end; ++r)
            for (int c = 0; c < W; ++c)
                if (r < 2 || r >= H - 2 || c < 2 || c >= W - 2)
                    Px(Z, r, c) = uint16_t(Px(X, b.top + r, b.left + c));
        bereich(b.top + std::max(first, 2), b.top + std::min(end, H - 2), b.left + 2, b.right - 1);
        return 0;
    }))
        throw code;
}

CBereich Ganz(const CI2Matrix* m)
{
    CBereich g;
    static_cast<void>(g.Init(0, 0, m->columns - 1, m->rows - 1));  // cannot fail
    return g;
}

// One smoothing filter's pass over a region, in row bands with a filter
// object per band: the rows on a band's edge read their neighbours from the
// input as in the whole pass, so the bytes are the same. A pass that would
// refuse, or one in place (it reads rows it has written), stays one pass,
// and its refusal reaches the chain: an output left as it was must not pass
// for a smoothed one.
template <class Neu>
[[nodiscard]] int BereichInBaendern(Neu&& neu, const CBereich& g, const CI2Matrix* in, CI2Matrix* out)
{
    const int H = g.bottom - g.top + 1, W = g.right - g.left + 1;
    const bool teilbar = in && out && in->data && out->data && in->data != out->data && g.top >= 0 && g.left >= 0 &&
                         H > 0 && W > 0 && g.bottom < in->rows && g.right < in->columns && out->rows >= H &&
                         out->columns >= W;
    if (!teilbar) {
        auto f = neu();
        return f.FilterungBereich(&g, in, out);
    }
    return BandRunner{H, BandHoehe(H, W)}.Run([&](int first, int end) {
        auto f = neu();
        CBereich band;
        static_cast<void>(band.Init(g.left, g.top + first, g.right, g.top + end - 1));  // cannot fail
        CI2Matrix ziel{end - first, out->columns, out->data + std::size_t(first) * std::size_t(out->columns)};
        return f.FilterungBereich(&band, in, &ziel);
    });
}

// Smoothing along the calmer direction over the whole of the guide's area.
[[nodiscard]] int Glaetten(const CI2Matrix* guide, const CI2Matrix* P, CI2Matrix* Q, bool mitSchwelle, int smoothShift)
{
    const CBereich g = Ganz(guide);
    if (mitSchwelle) {
        return BereichInBaendern(
            [&] {
                CKrmGltFilter001 f;
                f.shift = smoothShift;
                return f;
            },
            g, P, Q);
    }
    return BereichInBaendern([] { return CKrmGltFilter000(); }, g, P, Q);
}

void Mitteln(const CI2Matrix* A, CI2Matrix* B)
{
    if (A->rows != B->rows || A->columns != B->columns)
        return;
    PixelBaender(*A, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            B->data[i] = uint16_t((int(A->data[i]) + int(B->data[i])) >> 1);
    });
}

void Kopie(const CBereich_Offset& b, const CI2Matrix* src, CI2Matrix* dst)
{
    static_cast<void>(b.BereichKopieren(*src, *dst));  // the copy has no refusal
}

template <class F>
[[nodiscard]] int Sicher(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return 2;
    } catch (int code) {
        return code;
    }
}

} // namespace

int CBereich_Offset::GefuehrteVerfeinerungDirekt(int maximum, int shift, CI2Matrix* X, const CI2Matrix* Y) const
{
    return Sicher([&] {
        Verfeinern(*this, maximum, shift, true, Gewicht::Fuehrung, X, Y, true, nullptr, true);
        return 0;
    });
}

int CBereich_Offset::GefuehrteVerfeinerungSchwelle(int maximum, int shift, const CI2Matrix* X, const CI2Matrix* Y,
                                                   CI2Matrix* Z) const
{
    Verfeinern(*this, maximum, shift, true, Gewicht::Fuehrung, X, Y, false, Z, false);
    return 0;
}

int CBereich_Offset::GefuehrteVerfeinerung(int maximum, const CI2Matrix* X, const CI2Matrix* Y, CI2Matrix* Z) const
{
    Verfeinern(*this, maximum, 0, false, Gewicht::Fuehrung, X, Y, false, Z, false);
    return 0;
}

int CBereich_Offset::GefuehrteVerfeinerungDifferenz(int maximum, const CI2Matrix* X, const CI2Matrix* Y,
                                                    CI2Matrix* Z) const
{
    Verfeinern(*this, maximum, 0, false, Gewicht::Differenz, X, Y, false, Z, false);
    return 0;
}

int CBereich_Offset::KruemmungsMischung(CI2Matrix* A, const CI2Matrix* B) const
{
    const int l = std::max(left, 1), t = std::max(top, 1);
    const int r = std::min(right, A->columns - 2), u = std::min(bottom, A->rows - 2);
    auto lap = [](const CI2Matrix* m, int y, int x) {
        return std::llabs(4LL * Px(m, y, x) - Px(m, y - 1, x) - Px(m, y + 1, x) - Px(m, y, x - 1) - Px(m, y, x + 1));
    };
    return Sicher([&] {
        // Each merged sample feeds the curvature of the samples after it.
        Wellenfront(u - t + 1, r - l + 1, [&](int y0, int y1, int x0, int x1) {
            for (int y = t + y0; y < t + y1; ++y)
                for (int x = l + x0; x < l + x1; ++x) {
                    const long long LA = lap(A, y, x), LB = lap(B, y, x);
                    const long long a = Px(A, y, x), b = Px(B, y, x);
                    Px(A, y, x) = uint16_t(LA + LB > 0 ? (LB * a + LA * b) / (LA + LB) : (a + b) >> 1);
                }
        });
        return 0;
    });
}

int CBereich_Offset::AbweichungsMischung(const CI2Matrix* A, const CI2Matrix* B, CI2Matrix* G1, CI2Matrix* G2) const
{
    return Sicher([&] {
        const int H = bottom - top + 1, W = right - left + 1;
        std::unique_ptr<Arbeitsbild> ka, kb;
        if (A->rows != H || A->columns != W) {
            ka = std::make_unique<Arbeitsbild>(H, W);
            kb = std::make_unique<Arbeitsbild>(H, W);
            static_cast<void>(BereichKopieren(*A, ka->m));  // the copy has no refusal
            static_cast<void>(BereichKopieren(*B, kb->m));  // the copy has no refusal
            A = &ka->m;
            B = &kb->m;
        }
        // Both filters refuse alike when the two pairs have one size, so a
        // refusal leaves G1 and G2 as they were; a region under three rows
        // or columns has no Gaussian, and no mean without it.
        if (B->rows != A->rows || B->columns != A->columns || G2->rows != G1->rows || G2->columns != G1->columns)
            return -1;
        if (const int k = GaussFilter000::FilterungInBaendern(1, const_cast<CI2Matrix*>(A), G1); k != 1)
            return k;
        if (const int k = GaussFilter000::FilterungInBaendern(1, const_cast<CI2Matrix*>(B), G2); k != 1)
            return k;
        PixelBaender(*A, [&](std::size_t first, std::size_t end) {
            for (std::size_t i = first; i < end; ++i) {
                const long long a = A->data[i], b = B->data[i];
                const long long da = std::llabs(a - G1->data[i]), db = std::llabs(b - G2->data[i]);
                G1->data[i] = uint16_t(da + db > 0 ? (da * b + db * a) / (da + db) : (a + b) >> 1);
                G2->data[i] = uint16_t((a + b) >> 1);
            }
        });
        return 0;
    });
}

int CBereich_Offset::MittelUndKopie(const CI2Matrix* X1, const CI2Matrix* A, CI2Matrix* B, const CI2Matrix* X2,
                                    CI2Matrix* Z1, CI2Matrix* G1, CI2Matrix* G2) const
{
    Mitteln(A, B);
    Kopie(*this, X1, Z1);
    Kopie(*this, B, G1);
    Kopie(*this, X2, G2);
    return 0;
}

int CBereich_Offset::ScanKetteDirekt(int maximum, int shift, int smoothShift, CI2Matrix* X1, CI2Matrix* G,
                                     CI2Matrix* M, CI2Matrix* X2) const
{
    if (const int s = KruemmungsMischung(M, G); s != 0)
        return s;
    if (const int s = Glaetten(G, M, G, true, smoothShift); s != 0)
        return s;
    for (CI2Matrix* X : {X1, X2}) {
        if (const int s = GefuehrteVerfeinerungDirekt(maximum, shift, X, G); s != 0)
            return s;
        if (M->Pixels() == X->Pixels())
            EbeneKopieren(*X, M->data);
        if (const int s = Glaetten(G, M, X, true, smoothShift); s != 0)
            return s;
    }
    return 0;
}

namespace {

enum class Kette { KrmGlt001, Schwelle, Differenz, Gewichtet };

[[nodiscard]] int Kettenlauf(const CBereich_Offset& b, Kette art, int maximum, int shift, int smoothShift, const CI2Matrix* X1,
               const CI2Matrix* A, const CI2Matrix* B, const CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O,
               CI2Matrix* out2)
{
    return Sicher([&] {
        Arbeitsbild T(O->rows, O->columns);
        const bool schwelle = art == Kette::KrmGlt001;
        if (const int s = b.AbweichungsMischung(A, B, &T.m, O); s != 0)
            return s;
        if (const int s = Glaetten(O, &T.m, O, schwelle, smoothShift); s != 0)
            return s;
        const CI2Matrix* X[2] = {X1, X2};
        CI2Matrix* out[2] = {out1, out2};
        for (int i = 0; i < 2; ++i) {
            switch (art) {
            case Kette::KrmGlt001:
            case Kette::Schwelle:
                b.GefuehrteVerfeinerungSchwelle(maximum, shift, X[i], O, &T.m);
                break;
            case Kette::Differenz:
                b.GefuehrteVerfeinerungDifferenz(maximum, X[i], O, &T.m);
                break;
            case Kette::Gewichtet:
                b.GefuehrteVerfeinerung(maximum, X[i], O, &T.m);
                break;
            }
            if (const int s = Glaetten(O, &T.m, out[i], schwelle, smoothShift); s != 0)
                return s;
        }
        return 0;
    });
}

} // namespace

int CBereich_Offset::ScanKetteKrmGlt001(int maximum, int shift, int smoothShift, const CI2Matrix* X1,
                                        const CI2Matrix* A, const CI2Matrix* B, const CI2Matrix* X2, CI2Matrix* out1,
                                        CI2Matrix* O, CI2Matrix* out2) const
{
    return Kettenlauf(*this, Kette::KrmGlt001, maximum, shift, smoothShift, X1, A, B, X2, out1, O, out2);
}

int CBereich_Offset::ScanKetteSchwelle(int maximum, int shift, const CI2Matrix* X1, const CI2Matrix* A,
                                       const CI2Matrix* B, const CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O,
                                       CI2Matrix* out2) const
{
    return Kettenlauf(*this, Kette::Schwelle, maximum, shift, 0, X1, A, B, X2, out1, O, out2);
}

int CBereich_Offset::ScanKetteDifferenz(int maximum, const CI2Matrix* X1, const CI2Matrix* A, const CI2Matrix* B,
                                        const CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) const
{
    return Kettenlauf(*this, Kette::Differenz, maximum, 0, 0, X1, A, B, X2, out1, O, out2);
}

int CBereich_Offset::ScanKetteGewichtet(int maximum, const CI2Matrix* X1, const CI2Matrix* A, const CI2Matrix* B,
                                        const CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) const
{
    return Kettenlauf(*this, Kette::Gewichtet, maximum, 0, 0, X1, A, B, X2, out1, O, out2);
}

int CBereich_Offset::ScanKetteGlaettung(const CI2Matrix* X1, const CI2Matrix* A, CI2Matrix* B, const CI2Matrix* X2,
                                        CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) const
{
    Mitteln(A, B);
    auto neu = [] { return CKrmGltFilter000(); };
    if (const int s = BereichInBaendern(neu, *this, X1, out1); s != 0)
        return s;
    if (const int s = BereichInBaendern(neu, *this, B, O); s != 0)
        return s;
    return BereichInBaendern(neu, *this, X2, out2);
}

// ---------------------------------------------------------------- flat field

namespace {

[[nodiscard]] bool MusterGueltig(const CBereich_Offset& p, int n)
{
    const long long Pw = p.top, Ph = p.left;
    return n >= 1 && n <= 40 && Pw >= 1 && Ph >= 1 && Pw * Ph <= n;
}

} // namespace

int CBereich_Offset::MusterMittelwerte(const CBereich& region, const CI2Matrix* A, const CI2Matrix* B,
                                       const CI2Matrix* C, const CI2Matrix* D, int low, int high, int n, double* m0,
                                       double* m1, double* m2, double* m3) const
{
    if (!MusterGueltig(*this, n))
        return 1;
    const int Pw = top, Ph = left;
    const CI2Matrix* bild[4] = {A, B, C, D};
    const int t = std::max(region.top, 0), l = std::max(region.left, 0);
    int u = region.bottom, r = region.right;
    for (const CI2Matrix* m : bild) {
        u = std::min(u, m->rows - 1);
        r = std::min(r, m->columns - 1);
    }
    // Sums of 16-bit samples are whole numbers, exact in a double up to
    // 2^53 as well as in 64 bits: per-band integer sums added up give the
    // very sums, and means, of one sweep.
    struct Teil {
        long long anzahl[40];
        uint64_t summe[4][40];
    };
    const BandRunner lauf{u - t + 1, BandHoehe(u - t + 1, r - l + 1)};
    std::vector<Teil> teile(std::size_t(lauf.Bands()), Teil{});
    if (const int code = lauf.Run([&](int first, int end) {
        Teil& p = teile[std::size_t(first / lauf.band)];
        for (int y = t + first; y < t + end; ++y)
            for (int x = l; x <= r; ++x) {
                int v[4];
                bool drin = true;
                for (int k = 0; k < 4; ++k) {
                    v[k] = Px(bild[k], y, x);
                    drin = drin && v[k] >= low && v[k] <= high;
                }
                if (!drin)
                    continue;
                const int i = (y % Ph) * Pw + (x % Pw);
                ++p.anzahl[i];
                for (int k = 0; k < 4; ++k)
                    p.summe[k][i] += uint64_t(v[k]);
            }
        return 0;
    }))
        return code;
    long long anzahl[40] = {};
    uint64_t summe[4][40] = {};
    for (const Teil& p : teile)
        for (int i = 0; i < Pw * Ph; ++i) {
            anzahl[i] += p.anzahl[i];
            for (int k = 0; k < 4; ++k)
                summe[k][i] += p.summe[k][i];
        }
    double* mittel[4] = {m0, m1, m2, m3};
    for (int i = 0; i < Pw * Ph; ++i)
        for (int k = 0; k < 4; ++k)
            mittel[k][i] = anzahl[i] ? double(summe[k][i]) / double(anzahl[i]) : 0.0;
    return 0;
}

int FlatFieldVerstaerkungen(int n, int black, const double* const means[4], double* const gains[4])
{
    if (n < 1 || n > 40)
        return 1;
    for (int k = 0; k < 4; ++k) {
        const double M = *std::max_element(means[k], means[k] + n);
        for (int i = 0; i < n; ++i) {
            const double m = means[k][i];
            gains[k][i] = (m == 0 || m == black) ? 1.0 : (M - black) / (m - black);
        }
    }
    return 0;
}

int CBereich_Offset::FlatFieldAnwenden(int black, int maximum, int n, const double* g0, const double* g1,
                                       const double* g2, const double* g3, CI2Matrix* A, CI2Matrix* B, CI2Matrix* C,
                                       CI2Matrix* D) const
{
    if (!MusterGueltig(*this, n))
        return 1;
    CI2Matrix* bild[4] = {A, B, C, D};
    for (CI2Matrix* m : bild)
        if (m->rows != A->rows || m->columns != A->columns)
            return 1;
    const int Pw = top, Ph = left;
    long long g[4][40] = {};
    const double* gain[4] = {g0, g1, g2, g3};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < Pw * Ph; ++i)
            g[k][i] = (long long)(gain[k][i] * 8192);
    const int cols = A->columns;
    return BandRunner{A->rows, 64, 0}.Run([&](int first, int end) {
        for (int k = 0; k < 4; ++k)
            for (int y = first; y < end; ++y) {
                uint16_t* z = bild[k]->data + std::size_t(y) * std::size_t(cols);
                const long long* gz = g[k] + (y % Ph) * Pw;
                for (int x = 0; x < cols; ++x) {
                    const long long v = black + (((z[x] - (long long)black) * gz[x % Pw]) >> 13);
                    z[x] = uint16_t(std::clamp<long long>(v, 0, maximum));
                }
            }
        return 0;
    });
}

// ---------------------------------------------------------------- assembly

[[nodiscard]] int ScanRaenderSpiegeln(int phase, const ScanRaster& s, bool einPixel, CI2Matrix* I1, CI2Matrix* I2, CI2Matrix* I3,
                        CI2Matrix* I4)
{
    if (phase < 0 || phase > 3)
        phase = 0;
    // A spacing far outside the frame would carry the regions' corners past
    // int; such a raster is refused before any image is touched.
    const long long breit = (long long)I1->columns - s.sx, hoch = (long long)I1->rows - s.sy;
    if (breit < INT_MIN / 2 || breit > INT_MAX / 2 || hoch < INT_MIN / 2 || hoch > INT_MAX / 2)
        return 8;
    const int W = int(breit), H = int(hoch);
    const int dx = einPixel ? 1 : s.sx / 2, dy = einPixel ? 1 : s.sy / 2;
    // The four regions {top, left, bottom, right} in the order of phase 0;
    // the other phases swap them by the red sample's row and column.
    const int r[4][4] = {{0, 0, H - dy, W - dx}, {0, dx, H - dy, W}, {dy, 0, H, W - dx}, {dy, dx, H, W}};
    CI2Matrix* bild[4] = {I1, I2, I3, I4};
    // The regions come from the first image's size: images of another size,
    // or a region the mirroring refuses (one that misses its image's
    // centre), are refused before any image is touched, so that no image is
    // mirrored about a region meant for another.
    CBereich b[4];
    for (int i = 0; i < 4; ++i) {
        const int* q = r[i ^ phase];
        static_cast<void>(b[i].Init(q[1], q[0], q[3], q[2]));  // takes any corners; checked below
        if (!bild[i]->data || bild[i]->rows != I1->rows || bild[i]->columns != I1->columns ||
            !b[i].EnthaeltBildmitte(I1->rows, I1->columns))
            return 8;
    }
    for (int i = 0; i < 4; ++i)
        b[i].RandSpiegelnAlleSeiten(*bild[i]);
    return 0;
}

namespace {

enum class Gruen { Beide, Zeile, Spalte, Getrennt };

[[nodiscard]] int Einsetzen(int phase, const ScanRaster& s, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G, CI2Matrix* Gs,
              CI2Matrix* B, Gruen gruen, bool rotRegel, bool addieren, int threshold, CI2Matrix* count)
{
    if (phase < 0 || phase > 3)
        phase = 0;
    const int oz = R->rows, os = R->columns;
    for (const CI2Matrix* m : {G, Gs, B})
        if (m && m->Pixels() < R->Pixels())
            return 1;
    if (count && (count->rows < S->rows || count->columns < S->columns))
        return 1;
    if (s.sx < 1 || s.sy < 1)
        return 1;
    const int rr = phase >> 1, rc = phase & 1;
    // Cells whose farthest sample lands inside the planes, the origin
    // included; a sample before the planes' first row or column (the red
    // rule's, or an origin below 0) is dropped on its own below.
    const int fernZeile = rotRegel ? (1 - rr) * (s.sx / 2) : s.sy / 2;
    const int fernSpalte = rotRegel ? (1 - rc) * (s.sx / 2) : s.sx / 2;
    int zellenZeilen = S->rows / 2, zellenSpalten = S->columns / 2;
    while (zellenZeilen > 0 && s.y0 + (long long)(zellenZeilen - 1) * s.sy + fernZeile >= oz)
        --zellenZeilen;
    while (zellenSpalten > 0 && s.x0 + (long long)(zellenSpalten - 1) * s.sx + fernSpalte >= os)
        --zellenSpalten;
    // Anchors and offsets in 64 bits: an origin near the ends of int with a
    // large spacing would leave int; what lands outside the planes is
    // dropped below.
    auto zeile = [&](int k, int dr) {
        const long long ay = s.y0 + (long long)k * s.sy;
        return rotRegel ? ay + (long long)(dr - rr) * (s.sx / 2) : ay + (long long)dr * (s.sy / 2);
    };
    // Bands of the planes' rows: each band places the samples that land in
    // its rows, in the order of one sweep over the cells, so a sample that
    // several cells reach gets its writes and sums in the same order.
    if (const int code = BandRunner{oz, BandHoehe(oz, os)}.Run([&](int first, int end) {
        auto ziel = [&](CI2Matrix* P, long long row, long long col, int v, bool add) {
            if (!P || row < first || row >= end || col < 0 || col >= os)
                return;
            uint16_t& z = P->data[std::size_t(row) * std::size_t(os) + std::size_t(col)];
            z = add ? uint16_t(z + v) : uint16_t(v);
        };
        for (int k = 0; k < zellenZeilen; ++k) {
            const long long z0 = zeile(k, 0), z1 = zeile(k, 1);
            if ((z0 < first || z0 >= end) && (z1 < first || z1 >= end))
                continue;
            for (int j = 0; j < zellenSpalten; ++j) {
                const long long ax = s.x0 + (long long)j * s.sx;
                for (int dr = 0; dr < 2; ++dr)
                    for (int dc = 0; dc < 2; ++dc) {
                        const int v = Px(S, 2 * k + dr, 2 * j + dc);
                        const long long row = zeile(k, dr);
                        const long long col = rotRegel ? ax + (long long)(dc - rc) * (s.sx / 2)
                                                       : ax + (long long)dc * (s.sx / 2);
                        const bool rot = dr == rr && dc == rc, blau = dr != rr && dc != rc;
                        const bool gruenZeile = dr == rr && !rot;
                        if (rot)
                            ziel(R, row, col, v, false);
                        else if (blau)
                            ziel(B, row, col, v, false);
                        else if (gruen == Gruen::Getrennt)
                            ziel(gruenZeile ? G : Gs, row, col, v, true);
                        else if (gruen == Gruen::Beide)
                            ziel(G, row, col, v, addieren);
                        else if ((gruen == Gruen::Zeile) == gruenZeile)
                            ziel(G, row, col, v, false);
                    }
            }
        }
        return 0;
    }))
        return code;
    if (count)
        if (const int code = BandRunner{zellenZeilen, BandHoehe(zellenZeilen, 2 * zellenSpalten)}.Run([&](int first, int end) {
            for (int y = 2 * first; y < 2 * end; ++y)
                for (int x = 0; x < 2 * zellenSpalten; ++x)
                    if (Px(S, y, x) >= threshold)
                        ++Px(count, y, x);
            return 0;
        }))
            return code;
    return 0;
}

} // namespace

int ScanEinsetzenVierEbenenMitZaehler(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R,
                                      CI2Matrix* Gz, CI2Matrix* Gs, CI2Matrix* B, int threshold, CI2Matrix* count)
{
    return Einsetzen(phase, raster, S, R, Gz, Gs, B, Gruen::Getrennt, false, true, threshold, count);
}

int ScanEinsetzenVierEbenen(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* Gz,
                            CI2Matrix* Gs, CI2Matrix* B)
{
    return Einsetzen(phase, raster, S, R, Gz, Gs, B, Gruen::Getrennt, false, true, 0, nullptr);
}

int ScanEinsetzenDreiEbenen(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                            CI2Matrix* B)
{
    return Einsetzen(phase, raster, S, R, G, nullptr, B, Gruen::Beide, false, true, 0, nullptr);
}

int ScanEinsetzenGruenBeide(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                            CI2Matrix* B)
{
    return Einsetzen(phase, raster, S, R, G, nullptr, B, Gruen::Beide, true, true, 0, nullptr);
}

int ScanEinsetzenGruenZeile(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                            CI2Matrix* B)
{
    return Einsetzen(phase, raster, S, R, G, nullptr, B, Gruen::Zeile, true, false, 0, nullptr);
}

int ScanEinsetzenGruenSpalte(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                             CI2Matrix* B)
{
    return Einsetzen(phase, raster, S, R, G, nullptr, B, Gruen::Spalte, true, false, 0, nullptr);
}
