/*
 * Computes images that measure local change, from Bayer mosaics and from plain images. The public
 * mosaic functions hand small kernels to Paare, which walks the A-B pairs, collects each pixel's
 * neighbourhood and passes the kernel's result to a writer. The direction parts go through
 * Richtung, which feeds two differences per pixel to a splitting function, and the offset
 * differences go through Differenzen. These three walkers run the rows in bands, so the kernels
 * keep no state from pixel to pixel. Arguments are checked before a walk starts, and a refused
 * call leaves the target untouched.
 */
#include "BayerMessbilder.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

[[nodiscard]] bool GuteQuelle(const CI2Matrix& s)
{
    return s.rows > 0 && s.columns > 0 && s.data;
}

// Targets are indexed with the source's stride, so the sizes must be equal and not merely large
// enough.
[[nodiscard]] bool GleichGross(const CI2Matrix& s, const CI2Matrix& t)
{
    return t.rows == s.rows && t.columns == s.columns && t.data;
}

// The valid width must equal the source's width for the same reason: one index serves the source
// and all three planes.
[[nodiscard]] bool EbenenPassen(const CI2Matrix& s, const C3I2Matrizen& t)
{
    return t.validRows == s.rows && t.validColumns == s.columns && t.planes[0] && t.planes[1] && t.planes[2];
}

// The neighbourhood of a pixel: centre, direct and diagonal neighbours.
struct Umgebung {
    int c, u, d, l, r, ul, ur, dl, dr;
};

// First column of the first A-B pair in row y.
[[nodiscard]] int ErsteSpalte(int phase, int y)
{
    const int aGerade = (phase == 1 || phase == 2) ? 0 : 1; // parity of row + column at A
    // Phase 1 needs an even row + column at A, so row 1 starts at column 1 and row 2 at column 2.
    // Column 0 is never returned, because the neighbourhood needs a left neighbour.
    return ((y + 1) % 2 == aGerade) ? 1 : 2;
}

// Walks the A-B pairs of every inner row: a(Umgebung) gives the A value,
// b(Umgebung) the B value; one call of schreib(y, x, wert) per written
// pixel. Rows are cleared first, so uncovered pixels are 0.
template <class Schreiben, class Null, class A, class B>
void Paare(int phase, const CI2Matrix& s, Null null, Schreiben schreib, A a, B b)
{
    const int rows = s.rows;
    const int cols = s.columns;
    const std::size_t stride = std::size_t(cols);
    // A nonzero code from the run leaves as a thrown int, which the callers here do not catch.
    if (const int code = BandRunner{rows, 64, 1}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            // Clearing also covers the border rows skipped next. It wipes row y before its
            // neighbourhood is read, so the target must not share memory with the source.
            null(y);
            if (y == 0 || y == rows - 1)
                continue;
            const uint16_t* o = s.data + std::size_t(y - 1) * stride;
            const uint16_t* m = o + stride;
            const uint16_t* n = m + stride;
            auto um = [&](int x) {
                return Umgebung{m[x], o[x], n[x], m[x - 1], m[x + 1], o[x - 1], o[x + 1], n[x - 1], n[x + 1]};
            };
            // The B pixel at x + 1 reads column x + 2, hence the limit. With 6 columns, a row
            // starting at 1 writes columns 1 to 4; a row starting at 2 writes only 2 and 3, and
            // column 4 stays 0.
            for (int x = ErsteSpalte(phase, y); x + 1 <= cols - 2; x += 2) {
                schreib(y, x, a(um(x)));
                schreib(y, x + 1, b(um(x + 1)));
            }
        }
        return 0;
    }))
        throw code;
}

// Common body of the activity functions: after the size checks, Paare clears the target and stores
// the single value that a or b returns for each pixel.
template <class A, class B>
[[nodiscard]] int Aktivitaet(int phase, const CI2Matrix& s, CI2Matrix& t, A a, B b)
{
    if (!GuteQuelle(s))
        return 1;
    if (!GleichGross(s, t))
        return 2;
    const std::size_t stride = std::size_t(s.columns);
    Paare(
        phase, s, [&](int y) { std::fill_n(t.data + std::size_t(y) * stride, stride, uint16_t(0)); },
        [&](int y, int x, int w) { t.data[std::size_t(y) * stride + std::size_t(x)] = uint16_t(w); }, a, b);
    return 0;
}

[[nodiscard]] int Abs(int v)
{
    return std::abs(v);
}

// The sum is at most 4 * 65535, which leaves room in int for the factor 724 applied to it below.
[[nodiscard]] int DiagonalSumme(const Umgebung& e)
{
    return Abs(e.ul - e.c) + Abs(e.ur - e.c) + Abs(e.dl - e.c) + Abs(e.dr - e.c);
}

[[nodiscard]] int Gerade(const Umgebung& e)
{
    return Abs(e.u - e.d) + Abs(e.l - e.r);
}

// Dimensions checked by the callers; one-sided and unhalved at a border.
[[nodiscard]] int Halbdifferenz(const uint16_t* p, std::ptrdiff_t schritt, int pos, int d, int n)
{
    const int c = *p;
    const bool vor = pos - d >= 0, nach = pos + d < n;
    // The shift rounds down, not towards 0: a difference of 3 gives 1, and -3 gives -2.
    if (vor && nach)
        return (int(p[d * schritt]) - int(p[-d * schritt])) >> 1;
    // With neither side inside the image both terms are the centre and the result is 0, as at
    // position 2 of 5 with d = 4.
    return (nach ? int(p[d * schritt]) : c) - (vor ? int(p[-d * schritt]) : c);
}

// Shared walk of the two direction-part functions, which differ only in teile, the function that
// turns h and v into the three plane values.
template <class Teile>
[[nodiscard]] int Richtung(int d, const CI2Matrix& s, C3I2Matrizen& t, Teile teile)
{
    if (!GuteQuelle(s) || !EbenenPassen(s, t))
        return -1;
    if (d < 1)
        return -2;
    // The width is tested before the height, so a distance too large for both reports -3.
    if (d >= s.columns)
        return -3;
    if (d >= s.rows)
        return -4;
    const std::ptrdiff_t stride = s.columns;
    if (const int code = BandRunner{s.rows, 64, d}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < s.columns; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(stride) + std::size_t(x);
                // One helper serves both axes: step 1 with the column as position, then a whole
                // row as step with the row as position.
                const int h = Halbdifferenz(s.data + i, 1, x, d, s.columns);
                const int v = Halbdifferenz(s.data + i, stride, y, d, s.rows);
                int w[3];
                teile(h, v, w);
                for (int k = 0; k < 3; ++k)
                    t.planes[k][i] = uint16_t(w[k]);
            }
        return 0;
    }))
        return code;
    return 0;
}

// Takes 64 bits so that a large offset added to a sample cannot overflow before the limit is
// applied.
uint16_t Begrenzt(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

// Differences along one axis: n samples apart by schritt, m lines apart by
// zeilenSchritt. wert(p, k) gives the difference at sample k of a line
// starting at p, or fills with o where the partner lies outside.
template <class Wert>
[[nodiscard]] int Differenzen(const CI2Matrix& s, CI2Matrix& t, bool horizontal, Wert wert)
{
    const int n = horizontal ? s.columns : s.rows;
    const std::size_t stride = std::size_t(s.columns);
    if (const int code = BandRunner{s.rows, 64, horizontal ? 0 : n}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < s.columns; ++x) {
                const std::size_t i = std::size_t(y) * stride + std::size_t(x);
                // The callback gets the sample's address, the step along the axis, the position on
                // it and the axis length. It must test the position before it uses the step.
                t.data[i] = wert(s.data + i, horizontal ? std::ptrdiff_t(1) : std::ptrdiff_t(stride),
                                 horizontal ? x : y, n);
            }
        return 0;
    }))
        return code;
    return 0;
}

[[nodiscard]] int ErsteDifferenz(int o, int d, const CI2Matrix& s, CI2Matrix& t, bool horizontal)
{
    // The widening matters for INT_MIN, whose absolute value does not fit in int. A |d| equal to
    // the extent is accepted and fills the whole target with the limited o.
    if (!GuteQuelle(s) || !GleichGross(s, t) || std::abs(int64_t(d)) > (horizontal ? s.columns : s.rows))
        return -1;
    return Differenzen(s, t, horizontal, [&](const uint16_t* p, std::ptrdiff_t schritt, int k, int n) {
        if (k + d < 0 || k + d >= n)
            return Begrenzt(o);
        // With o = 100, a sample of 50 and a partner of 30, the result is 80. A negative d takes
        // the partner from before the sample.
        return Begrenzt(int64_t(p[d * schritt]) + o - p[0]);
    });
}

[[nodiscard]] int ZweiteDifferenz(int o, int d, const CI2Matrix& s, CI2Matrix& t, bool horizontal)
{
    if (!GuteQuelle(s) || !GleichGross(s, t) || 2 * std::abs(int64_t(d)) > (horizontal ? s.columns : s.rows))
        return -1;
    const int a = std::abs(d);
    return Differenzen(s, t, horizontal, [&](const uint16_t* p, std::ptrdiff_t schritt, int k, int n) {
        // When 2 * |d| equals the extent, the two end ranges meet and every sample is filled: for
        // n = 4 and d = 2 these are positions 0, 1 and 2, 3.
        if (k < a || k >= n - a)
            return Begrenzt(o);
        // The neighbours' mean is cut to a whole number before it is subtracted: 10 between 4 and
        // 9 with o = 0 gives 10 - 6 = 4.
        return Begrenzt(int64_t(p[0]) + o - (int64_t(p[-a * schritt]) + p[a * schritt]) / 2);
    });
}

} // namespace

[[nodiscard]] int BayerAktivitaetOben(int phase, const CI2Matrix& src, CI2Matrix& dst)
{
    return Aktivitaet(
        phase, src, dst, [](const Umgebung& e) { return Abs(e.ul - e.c) + Abs(e.ur - e.c); },
        [](const Umgebung& e) { return Gerade(e); });
}

[[nodiscard]] int BayerAktivitaetGradient(int phase, const CI2Matrix& src, CI2Matrix& dst)
{
    return Aktivitaet(
        phase, src, dst,
        [](const Umgebung& e) {
            // Shifting before Abs makes the rounding depend on the sign: a pair difference of 5
            // counts as 2, one of -5 as 3.
            return Abs(((e.ul + e.ur) - (e.dl + e.dr)) >> 1) + Abs(((e.ul + e.dl) - (e.ur + e.dr)) >> 1);
        },
        [](const Umgebung& e) { return Gerade(e); });
}

int BayerAktivitaetDiagonal(int phase, const CI2Matrix& src, CI2Matrix& dst)
{
    // Four diagonal differences of 10 give (40 * 724) >> 10 = 28 at an A pixel.
    return Aktivitaet(
        phase, src, dst, [](const Umgebung& e) { return (DiagonalSumme(e) * 724) >> 10; },
        [](const Umgebung& e) { return Gerade(e); });
}

[[nodiscard]] int BayerAktivitaetMittel(int phase, const CI2Matrix& src, CI2Matrix& dst)
{
    return Aktivitaet(
        phase, src, dst, [](const Umgebung& e) { return DiagonalSumme(e) >> 2; },
        [](const Umgebung& e) {
            // The terms go once round the ring of direct neighbours; the centre does not take
            // part.
            return (Abs(e.d - e.l) + Abs(e.r - e.d) + Abs(e.u - e.l) + Abs(e.r - e.u)) >> 2;
        });
}

[[nodiscard]] int BayerDiagonalMasse(int phase, const CI2Matrix& src, C3I2Matrizen& dst)
{
    if (!GuteQuelle(src))
        return 1;
    if (!EbenenPassen(src, dst))
        return 2;
    const std::size_t stride = std::size_t(src.columns);
    // Bundles the kernels' results so that a single walk fills all three planes.
    struct Drei {
        int w[3];
    };
    // Each pixel's three measures go to the three planes.
    Paare(
        phase, src,
        [&](int y) {
            for (uint16_t* e : dst.planes)
                std::fill_n(e + std::size_t(y) * stride, stride, uint16_t(0));
        },
        [&](int y, int x, const Drei& d) {
            for (int k = 0; k < 3; ++k)
                dst.planes[k][std::size_t(y) * stride + std::size_t(x)] = uint16_t(d.w[k]);
        },
        [](const Umgebung& e) {
            return Drei{{(Abs(e.ul - e.c) + Abs(e.dr - e.c)) >> 1, DiagonalSumme(e) >> 2,
                         (Abs(e.ur - e.c) + Abs(e.dl - e.c)) >> 1}};
        },
        [](const Umgebung& e) {
            // Up to right and left to down both run along the main diagonal, so plane 0 measures
            // the same direction at B as at A. The last entry does so for the anti-diagonal.
            return Drei{{(Abs(e.r - e.u) + Abs(e.d - e.l)) >> 1,
                         (Abs(e.r - e.u) + Abs(e.d - e.l) + Abs(e.u - e.l) + Abs(e.r - e.d)) >> 2,
                         (Abs(e.u - e.l) + Abs(e.r - e.d)) >> 1}};
        });
    return 0;
}

[[nodiscard]] int BayerGruenGewichtet(int phase, const CI2Matrix& src, const CI2Matrix& fuehrung, CI2Matrix& dst)
{
    if (!GuteQuelle(src))
        return 1;
    if (!GleichGross(src, fuehrung))
        return 2;
    if (!GleichGross(src, dst))
        return 3;
    const std::size_t stride = std::size_t(src.columns);
    // The B value needs the guide around the same pixel: the walk hands out
    // the source neighbourhood and the guide is read by position.
    Paare(
        phase, src, [&](int y) { std::fill_n(dst.data + std::size_t(y) * stride, stride, uint16_t(0)); },
        [&](int y, int x, const Umgebung& e) {
            const std::size_t i = std::size_t(y) * stride + std::size_t(x);
            // This parity rule must agree with the one in ErsteSpalte, since the walk hands A and
            // B pixels to the same writer.
            if ((x + y) % 2 == ((phase == 1 || phase == 2) ? 0 : 1)) {
                dst.data[i] = uint16_t(e.c);
                return;
            }
            const uint16_t* g = fuehrung.data + i;
            const int c = g[0];
            const int dl = Abs(g[-1] - c), dr = Abs(g[1] - c);
            const int du = Abs(g[-std::ptrdiff_t(stride)] - c), dd = Abs(g[stride] - c);
            const int m = std::max(std::max(dl, dr), std::max(du, dd));
            // Guide differences 5, 10, 20, 20 have m = 20 and give weights 4, 2, 1, 1. As d never
            // exceeds m, each weight is at least 1 and the divisor below cannot be 0.
            auto w = [m](int d) { return d <= 0 ? 1 : (m - d / 2) / d + 1; };
            const int wl = w(dl), wr = w(dr), wu = w(du), wd = w(dd);
            // With those weights for left, right, up and down, samples 100, 80, 60, 60 give 680 /
            // 8 = 85.
            dst.data[i] = uint16_t((e.l * wl + e.r * wr + e.u * wu + e.d * wd) / (wl + wr + wu + wd));
        },
        [](const Umgebung& e) { return e; }, [](const Umgebung& e) { return e; });
    return 0;
}

// h = 10, v = 4 gives 6, 0, 4, and h = -10 gives 0, 6, 4. A negative v can fill both of the first
// two: h = 0, v = -5 gives 5, 5, 0.
void RichtungsAufteilung(int h, int v, int teile[3])
{
    teile[0] = std::max(0, h - v);
    teile[1] = std::max(0, -h - v);
    teile[2] = std::max(0, v);
}

// Halving rounds down: h = 5, v = 2 gives 1, 0, 2, and h = -7, v = 2 gives 0, 2, 2.
void RichtungsAufteilungHalb(int h, int v, int teile[3])
{
    teile[0] = std::max(0, (h - v) >> 1);
    teile[1] = h + v < 0 ? (-h - v) >> 1 : 0;
    teile[2] = std::max(0, v);
}

[[nodiscard]] int RichtungsAnteile(int d, const CI2Matrix& src, C3I2Matrizen& dst)
{
    return Richtung(d, src, dst, RichtungsAufteilung);
}

[[nodiscard]] int RichtungsAnteileHalb(int d, const CI2Matrix& src, C3I2Matrizen& dst)
{
    return Richtung(d, src, dst, RichtungsAufteilungHalb);
}

[[nodiscard]] int HorizontaleDifferenz(int o, int d, const CI2Matrix& src, CI2Matrix& dst)
{
    return ErsteDifferenz(o, d, src, dst, true);
}

// For d = 1 the last row has no partner below it and is filled.
[[nodiscard]] int VertikaleDifferenz(int o, int d, const CI2Matrix& src, CI2Matrix& dst)
{
    return ErsteDifferenz(o, d, src, dst, false);
}

// The sign of d has no effect here, unlike in the first differences.
[[nodiscard]] int HorizontaleZweiteDifferenz(int o, int d, const CI2Matrix& src, CI2Matrix& dst)
{
    return ZweiteDifferenz(o, d, src, dst, true);
}

[[nodiscard]] int VertikaleZweiteDifferenz(int o, int d, const CI2Matrix& src, CI2Matrix& dst)
{
    return ZweiteDifferenz(o, d, src, dst, false);
}
