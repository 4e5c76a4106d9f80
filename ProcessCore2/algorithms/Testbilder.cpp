/*
 * Draws synthetic test images into images the caller has allocated, and adds signal-dependent
 * noise to an existing one. TestbildZeichnen picks a pattern by number and reads its settings from
 * an integer and a double block; Prm resolves the negative settings, Bild does the clipped
 * drawing, and Ganz and Sample bring formula results into the 16-bit range. The mosaics split the
 * target recursively into quadrants and fill them with samples picked from a source image. Random
 * patterns depend only on the seed and the other arguments, so a call can be repeated exactly.
 */
#include "Testbilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// (int) of a formula result; a value that is not finite (a degenerate
// period or sigma) becomes 0 instead of an undefined conversion.
[[nodiscard]] int Ganz(double x)
{
    if (!std::isfinite(x))
        return 0;
    // The conversion truncates toward zero, so callers that want rounding add 0.5 first.
    return int(std::clamp(x, -2147483647.0, 2147483647.0));
}

// Samples are 16-bit: values outside that range are clamped, not wrapped,
// so a pattern below 0 reads as black rather than as a bright sample.
uint16_t Sample(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

// Quotient rounded up, 1000 / 300 giving 4, so that a default step reaches the full level within
// the given count. For a <= 0 plain truncation already rounds up, and a divisor below 1 counts as
// 1, which covers images too narrow for any step.
[[nodiscard]] int CeilDiv(int64_t a, int64_t b)
{
    if (b < 1)
        b = 1;
    return a <= 0 ? int(a / b) : int((a + b - 1) / b);
}

// The block's fields after their rules for negative values.
struct Prm {
    // Both blocks belong to the caller and are indexed unchecked; the highest entries read are
    // i[23] and d[15].
    const int* i;
    const double* d;
    int rows, cols;

    int L() const { return i[0]; }
    // Cell sizes divide the image, so they never drop below 1.
    int Cw() const { return std::max(1, i[1] < 0 ? cols / -i[1] : i[1]); }
    // A negative entry gives the number of cells across the image: -8 on 480 rows makes cells 60
    // high.
    int Ch() const { return std::max(1, i[2] < 0 ? rows / -i[2] : i[2]); }
    // With L = 4000 the defaults are 3000 and 1000, the same two levels that the default Mittel
    // 2000 and Amplitude 1000 span.
    int Hi() const { return i[3] < 0 ? 3 * L() / 4 : i[3]; }
    int Lo() const { return i[4] < 0 ? L() / 4 : i[4]; }
    int Cx() const { return i[6] < 0 ? cols / 2 : i[6]; }
    int Cy() const { return i[7] < 0 ? rows / 2 : i[7]; }
    int Mittel() const { return i[9] < 0 ? L() / 2 : i[9]; }
    int Amplitude() const { return i[12] < 0 ? L() / 4 : i[12]; }
    // A negative entry counts periods along the shorter side: -4 on 480 x 640 gives 120 pixels.
    double Periode() const { return d[12] < 0 ? std::min(rows, cols) / -d[12] : d[12]; }
};

// Half of x, raised to the next even number when odd: 8 gives 4, 10 gives 6. For 0 and 1 the
// result is 0, so callers raise it to at least 1.
[[nodiscard]] int HalbGerade(int x)
{
    const int h = x / 2;
    return (h & 1) ? h + 1 : h;
}

// Thin drawing view on the caller's image; it owns nothing and rows follow each other with a
// stride of m.columns.
struct Bild {
    CI2Matrix& m;
    uint16_t* Zeile(int r) { return m.data + std::size_t(r) * std::size_t(m.columns); }
    void Fuellen(uint16_t v) { std::fill(m.data, m.data + m.Pixels(), v); }
    // Row span c0 .. c1 of row r, clipped to the image.
    void Spanne(int r, int c0, int c1, uint16_t v)
    {
        if (r < 0 || r >= m.rows)
            return;
        // Both ends are inclusive and may lie outside, so shapes can hang over the border; a span
        // wholly outside ends with c0 > c1 and draws nothing.
        c0 = std::max(c0, 0);
        c1 = std::min(c1, m.columns - 1);
        if (c0 <= c1)
            std::fill(Zeile(r) + c0, Zeile(r) + c1 + 1, v);
    }
    // Calls f exactly once per sample, row by row from the top left. The running ramp and the
    // random patterns carry state from call to call and depend on this order.
    template <class F>
    void JederPunkt(F f)
    {
        for (int r = 0; r < m.rows; ++r) {
            uint16_t* z = Zeile(r);
            for (int c = 0; c < m.columns; ++c)
                z[c] = f(r, c);
        }
    }
};

void Scheibe(Bild& b, int ci, int cj, int radius, uint16_t v)
{
    const double R = radius;
    const int k0 = std::max(0, int(ci - R - 0.5));
    const int k1 = std::min(b.m.rows - 1, int(ci + R + 0.5));
    for (int k = k0; k <= k1; ++k) {
        const double dk = k - ci;
        // The rounded row range can begin one row beyond the disc, at row 4 for centre 10 and
        // radius 5; the root there would be taken of a negative number.
        if (R * R < dk * dk)
            continue;
        const int w = int(std::sqrt(R * R - dk * dk));
        b.Spanne(k, int(cj - w - 0.5), int(cj + w + 0.5), v);
    }
}

void Raute(Bild& b, int ci, int cj, int a, int bh, uint16_t v)
{
    for (int k = std::max(0, ci - bh); k <= std::min(b.m.rows - 1, ci + bh); ++k) {
        const int d = k - ci;
        // The half width falls linearly from a in the middle row to 0 at distance bh: a = 8, bh =
        // 4, d = 2 gives 4. bh must be at least 1.
        const int w = d == 0 ? a : int(double(a) / bh * (bh - std::abs(d)) + 0.5);
        b.Spanne(k, cj - w, cj + w, v);
    }
}

void Ellipse(Bild& b, int ci, int cj, int a, int bh, uint16_t v)
{
    for (int k = std::max(0, ci - bh); k <= std::min(b.m.rows - 1, ci + bh); ++k) {
        const double d = k - ci;
        // Half width from the ellipse equation: a = 10, bh = 5, d = 3 gives the root of 100 - 36,
        // so 8. The lower bound 0 catches rounding at the top and bottom rows.
        const double x = std::sqrt(std::max(0.0, double(a) * a - d * d * a * a / (double(bh) * bh)));
        b.Spanne(k, int(cj - x - 0.5), int(cj + x + 0.5), v);
    }
}

// Staggered centres: rows at odd multiples of b, columns a, 5a, 9a, ... on
// every other of them and 3a, 7a, ... on the rows between.
template <class Form>
void Gitter(Bild& b, int a, int bh, Form form)
{
    // Both loops run until a shape's near edge has left the image, so partly visible shapes are
    // still drawn. a and bh must be positive or the loops would not advance.
    for (int64_t ci = bh, n = 0; ci - bh < b.m.rows; ci += 2 * int64_t(bh), ++n)
        for (int64_t cj = (n & 1) ? 3 * int64_t(a) : a; cj - a < b.m.columns; cj += 4 * int64_t(a))
            form(int(ci), int(cj));
}

// Draws one staircase line: rand samples of a fixed border value, then steps of lauf samples each,
// rising by stufe up to at most L. schritt is the distance between successive samples, 1 along a
// row and the column count down a column.
void Treppe(const Prm& p, int laenge, uint16_t* z, std::size_t schritt)
{
    const int rand = std::min(laenge, std::max(p.i[15], 0));
    const int lauf = std::max(1, p.i[16]);
    const int64_t cap = std::max(p.L(), 1);
    // Number of rises after the first step. With laenge 100, lauf 10 and no border it is 9, so L =
    // 900 gives a default rise of 100 and, starting from 0, the tenth step reaches 900.
    const int e = std::max(1, (laenge - lauf - rand) / lauf);
    const int stufe = p.i[8] < 0 ? CeilDiv(p.L(), e) : p.i[8];
    for (int k = 0; k < rand; ++k)
        z[std::size_t(k) * schritt] = Sample(p.i[20]);
    for (int k = rand; k < laenge; ++k)
        z[std::size_t(k) * schritt] = Sample(std::min(cap, p.i[21] + int64_t((k - rand) / lauf) * stufe));
}

// Star of n angular cosine periods between the radii ri and ro, with a four-sector core inside ri
// and the level hi outside ro.
void Stern(const Prm& p, Bild& b)
{
    const int cx = p.Cx(), cy = p.Cy();
    const int n = p.i[5];
    const double* d = p.d;
    double ri = d[0];
    // At radius n / (2 pi) one period is one pixel long on the arc, about 5.7 pixels for n = 36.
    // Entries below -1 divide that radius by their magnitude; from -1 to below 0 the value stays,
    // so no radius falls inside it and there is no core.
    if (ri == 0)
        ri = n / (2 * kPi);
    else if (ri < -1)
        ri = n / (2 * kPi * std::fabs(ri));
    double ro = d[1];
    // 0 extends the star to the farthest corner, a negative entry to the nearest image edge.
    if (ro == 0) {
        const double dx = std::max(cx, b.m.columns - 1 - cx), dy = std::max(cy, b.m.rows - 1 - cy);
        ro = std::sqrt(dx * dx + dy * dy);
    } else if (ro < 0) {
        ro = std::min({cx, cy, b.m.columns - 1 - cx, b.m.rows - 1 - cy});
    }
    const double lo = d[2] < 0 ? p.L() / 4 : d[2];
    const double hi = d[3] < 0 ? 3 * p.L() / 4 : d[3];
    b.JederPunkt([&](int i, int j) {
        const double x = j - cx, y = cy - i;
        const double r = std::sqrt(x * x + y * y), th = std::atan2(y, x);
        // The limits are in radians within -pi .. pi, counted from the right with up as positive,
        // and this test comes before the radii. With both limits 0 only the ray to the right of
        // the centre is drawn.
        if (th < d[14] || th > d[15])
            return uint16_t(0);
        if (r > ro)
            return Sample(Ganz(hi));
        // The cosine range -1 .. 1 is mapped onto lo .. hi, a cosine of 0 giving the middle level.
        if (r > ri)
            return Sample(std::max(0, Ganz((std::cos(n * th + d[4]) + 1) * (hi - lo) / 2 + lo)));
        return Sample(Ganz(th > kPi / 2 || (th > -kPi / 2 && th < 0) ? hi : lo));
    });
}

// Spiral whose arm spacing is a near the centre and changes outwards until the last turn before
// radius h is bb pixels wide.
void Spirale(const Prm& p, Bild& b)
{
    const double cx = p.Cx(), cy = p.Cy();
    const double a = p.Periode();
    const double bb = p.d[13] < 0 ? a : p.d[13];
    const double h = std::max(cx, cy);
    // m is a root of m * m + pp * m + (a * a - a * bb) * k = 0, which states that r / (r * m + a)
    // grows by exactly 1 from h - bb to h. With bb equal to a and below h, m is 0 and the spacing
    // is uniform. Without a positive, finite q, as when h equals bb, m also falls back to 0.
    const double k = 1 / ((h - bb) * h);
    const double pp = (2 * h * a - a * bb) * k;
    const double q = pp * pp / 4 - (a * a - a * bb) * k;
    const double m = q > 0 && std::isfinite(q) ? std::sqrt(q) - pp / 2 : 0;
    const double lo = p.Mittel() - p.Amplitude(), hi = p.Mittel() + p.Amplitude();
    b.JederPunkt([&](int i, int j) {
        const double x = j - cx, y = cy - i;
        const double r = std::sqrt(x * x + y * y), th = std::atan2(y, x);
        // Adding the angle th to the radial phase advances it by one period per turn, which joins
        // the rings into a spiral.
        return Sample(std::max(0, Ganz((std::cos(th + 2 * kPi * r / (r * m + a) + p.d[4]) + 1) * (hi - lo) / 2 + lo)));
    });
}

void Gitterung(const Prm& p, Bild& b)
{
    // A positive entry is a period length, turned into the nearest whole number of periods so that
    // the wave closes at the image edge: 100 on 640 columns gives 6 periods of about 106.7 pixels.
    // A negative entry is the number itself, and 0 means no variation along that axis.
    const auto perioden = [](int feld, int n) { return feld > 0 ? (n + feld / 2) / feld : -feld; };
    const int nx = perioden(p.i[13], b.m.columns), ny = perioden(p.i[14], b.m.rows);
    const double zweiPi = 6.283185307;
    const double fx = nx > 0 ? zweiPi / (double(b.m.columns) / nx) : 0;
    const double fy = ny > 0 ? zweiPi / (double(b.m.rows) / ny) : 0;
    const double lo = p.Mittel() - p.Amplitude(), hi = p.Mittel() + p.Amplitude();
    b.JederPunkt([&](int i, int j) {
        // Both phases are added inside one sine, so two nonzero counts give a single slanted wave,
        // not a product of two.
        return Sample(Ganz(std::sin(j * fx + i * fy) * (hi - lo) / 2 + (lo + hi + 1) / 2));
    });
}

} // namespace

// Returns 1 with the image untouched when it is empty or typ has no pattern, which includes 13;
// otherwise 0.
int TestbildZeichnen(int typ, const int* iw, const double* dw, int seed, CI2Matrix& bild)
{
    if (bild.Pixels() == 0 || !bild.data || typ < 0 || typ > 19 || typ == 13)
        return 1;
    const Prm p{iw, dw, bild.rows, bild.columns};
    Bild b{bild};
    const int rows = bild.rows, cols = bild.columns;
    const uint16_t hi = Sample(p.Hi()), lo = Sample(p.Lo());
    switch (typ) {
    case 0:
        b.Fuellen(Sample(std::max(p.L(), 0)));
        break;
    case 1: {
        const int cw = p.Cw(), ch = p.Ch();
        b.JederPunkt([&](int i, int j) { return ((i / ch + j / cw) & 1) ? lo : hi; });
        break;
    }
    case 2:
        Stern(p, b);
        break;
    case 3: {
        const double A = dw[5] < 0 ? 3 * p.L() / 4 : dw[5];
        const double cx = dw[6] < 0 ? cols / -dw[6] : dw[6], cy = dw[7] < 0 ? rows / -dw[7] : dw[7];
        // A width of 0 makes the exponent infinite or undefined, and with a finite amplitude the
        // whole image becomes 0 through Ganz.
        const double s2 = 2 * dw[8] * dw[8];
        b.JederPunkt([&](int i, int j) {
            return Sample(Ganz(A * std::exp(-((j - cx) * (j - cx) + (i - cy) * (i - cy)) / s2)));
        });
        break;
    }
    case 4: {
        const double A = dw[5] < 0 ? 3 * p.L() / 4 : dw[5];
        const double cx = dw[6] < 0 ? cols / -dw[6] : dw[6], cy = dw[7] < 0 ? rows / -dw[7] : dw[7];
        const double sx = dw[9] > 0 ? dw[9] : 1, sy = dw[10] > 0 ? dw[10] : 1;
        const double al = dw[11] * kPi / 180;
        const double o = 1 / (2 * sx * sx), q = 1 / (2 * sy * sy), c = std::cos(al), s = std::sin(al);
        // Coefficients of the rotated exponent for dx * dx, dy * dy and dx * dy. At 0 degrees they
        // are o, q and 0; at 90 degrees o and q change places.
        const double u = s * s * q + c * c * o, w = s * s * o + c * c * q, t = 2 * s * c * (q - o);
        b.JederPunkt([&](int i, int j) {
            const double dx = j - cx, dy = i - cy;
            return Sample(Ganz(A * std::exp(-(dx * dx * u + dy * dy * w + dx * dy * t))));
        });
        break;
    }
    case 5: {
        const int64_t mod = std::max(p.L(), 1);
        const int64_t step = iw[8] < 0 ? CeilDiv(p.L(), cols) : iw[8];
        // Reduce the step once so the running value never overflows.
        const int64_t s = ((step % mod) + mod) % mod;
        // The value runs on across row ends and wraps at L. A negative step is stored as its
        // positive remainder: -3 with L = 100 becomes 97, which still falls by 3 each time.
        int64_t v = 0;
        b.JederPunkt([&](int, int) {
            const uint16_t out = Sample(v);
            v = (v + s) % mod;
            return out;
        });
        break;
    }
    case 6:
    case 7: {
        RandomGenerator zufall{uint32_t(seed)};
        const double sigma = std::max(iw[10], 1), m = std::max(p.Mittel(), 1);
        if (typ == 6) {
            // A uniform distribution of width W has the standard deviation W / sqrt(12), so this
            // factor stretches the draws to a deviation of sigma.
            const double f = sigma * std::sqrt(12.0) / RandomGenerator::kMax;
            b.JederPunkt([&](int, int) { return Sample(std::max(0, Ganz((zufall.Next() - 16383.5) * f + 0.5 + m))); });
        } else {
            b.JederPunkt([&](int, int) {
                double s = 0;
                // Twelve uniform draws of width kMax add up to a nearly normal value with standard
                // deviation kMax, hence the division by kMax below.
                for (int k = 0; k < 12; ++k)
                    s += zufall.Next() - 16383.5;
                return Sample(std::max(0, Ganz(sigma / RandomGenerator::kMax * s + 0.5 + m)));
            });
        }
        break;
    }
    case 8:
        Gitterung(p, b);
        break;
    case 9: {
        // A period of 0 makes the phase infinite or undefined at every sample, and Ganz turns the
        // image black.
        const double per = p.Periode();
        const double l2 = p.Mittel() - p.Amplitude(), h2 = p.Mittel() + p.Amplitude();
        b.JederPunkt([&](int i, int j) {
            const double x = j - cols / 2, y = rows / 2 - i;
            return Sample(Ganz(std::cos(2 * kPi * std::sqrt(x * x + y * y) / per) * (h2 - l2) / 2 + (l2 + h2) / 2));
        });
        break;
    }
    case 10: {
        const int rand = std::min(cols, std::max(iw[15], 0));
        const int64_t cap = std::max(p.L(), 1);
        // The default step brings the last column to L: 101 columns, no border and L = 1000 give
        // 10 per column. Rounding up can overshoot, which the cap cuts off.
        const int64_t step = iw[8] < 0 ? CeilDiv(p.L(), cols - rand - 1) : iw[8];
        b.JederPunkt([&](int, int j) { return j < rand ? uint16_t(0) : Sample(std::min(cap, (j - rand) * step)); });
        break;
    }
    case 11:
        for (int r = 0; r < rows; ++r)
            Treppe(p, cols, b.Zeile(r), 1);
        break;
    case 12:
        // One column drawn down the image, then copied along every row, so
        // the pass stays in memory order.
        Treppe(p, rows, bild.data, std::size_t(cols));
        for (int r = 0; r < rows; ++r)
            std::fill(b.Zeile(r) + 1, b.Zeile(r) + cols, b.Zeile(r)[0]);
        break;
    case 14:
        Spirale(p, b);
        break;
    case 15: {
        // One radius from the smaller cell side serves both directions, so the discs stay round
        // and their grid square.
        const int R = std::max(1, HalbGerade(std::min(p.Cw(), p.Ch())));
        b.Fuellen(lo);
        Gitter(b, R, R, [&](int ci, int cj) { Scheibe(b, ci, cj, R, hi); });
        break;
    }
    case 16:
    case 17: {
        const int a = std::max(1, HalbGerade(p.Cw())), bh = std::max(1, HalbGerade(p.Ch()));
        b.Fuellen(lo);
        if (typ == 16)
            Gitter(b, a, bh, [&](int ci, int cj) { Raute(b, ci, cj, a, bh, hi); });
        else
            Gitter(b, a, bh, [&](int ci, int cj) { Ellipse(b, ci, cj, a, bh, hi); });
        break;
    }
    case 18: {
        const int64_t a = std::max(1, HalbGerade(p.Cw())), bh = std::max(1, HalbGerade(p.Ch()));
        b.Fuellen(hi);
        // Number of levels from hi at the border to lo in the middle. For 80 x 120 with a and bh
        // of 10 it is 4, and the rectangles k = 1, 2, 3 move by thirds until k = 3 has the level
        // lo. Below 2 the division by e - 1 has no meaning and the image stays hi.
        const int64_t e = std::min(rows / (2 * bh), cols / (2 * a));
        if (e < 2)
            break;
        // Each rectangle lies inside the one before and paints over its middle, so they must be
        // drawn from the outside in.
        for (int64_t k = 1; k * a < cols - k * a && k * bh < rows - k * bh; ++k) {
            const uint16_t v = Sample(p.Hi() + k * (int64_t(p.Lo()) - p.Hi()) / (e - 1));
            for (int64_t r = k * bh; r <= std::min<int64_t>(rows - k * bh, rows - 1); ++r)
                b.Spanne(int(r), int(k * a), int(std::min<int64_t>(cols - k * a, cols - 1)), v);
        }
        break;
    }
    case 19: {
        const int cw = p.Cw(), ch = p.Ch();
        const int innen = iw[22] < 0 ? cw / 16 : iw[22];
        const int aussen = iw[23] < 0 ? 2 * innen : iw[23];
        b.Fuellen(lo);
        for (int64_t ci = ch; ci - ch < rows; ci += 2 * int64_t(ch))
            for (int64_t cj = cw; cj - cw < cols; cj += 2 * int64_t(cw)) {
                // The bright disc has to come first; the dark one then cuts its middle out and
                // leaves a ring. A cell width of 64 gives default radii of 8 and 4.
                Scheibe(b, int(ci), int(cj), aussen, hi);
                Scheibe(b, int(ci), int(cj), innen, lo);
            }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Fills the quadrants so that the upper left has only plane 0, the upper right only plane 1, the
// lower left only plane 2 and the lower right all three at the level. Returns 1 with nothing
// written for an empty image or a missing plane.
int FarbQuadranten(int level, C3I2Matrizen& bild)
{
    const int rows = bild.rows, cols = bild.columns;
    if (rows <= 0 || cols <= 0 || !bild.planes[0] || !bild.planes[1] || !bild.planes[2])
        return 1;
    const uint16_t L = Sample(level);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const bool unten = r >= rows / 2, rechts = c >= cols / 2;
            const std::size_t o = std::size_t(r) * std::size_t(cols) + std::size_t(c);
            bild.planes[0][o] = (!unten && !rechts) || (unten && rechts) ? L : 0;
            bild.planes[1][o] = rechts ? L : 0;
            bild.planes[2][o] = unten ? L : 0;
        }
    const int h = rows / 4, w = cols / 4;
    // Top left corners of four black patches, each a quarter of the image high and wide and
    // centred on a border between two quadrants. On 80 x 80 the first covers rows 10 .. 29 and
    // columns 30 .. 49.
    const int ecken[4][2] = {{rows / 8, cols / 8 + cols / 4},
                             {rows / 2 + rows / 8, cols / 8 + cols / 4},
                             {rows / 8 + rows / 4, cols / 8},
                             {rows / 8 + rows / 4, cols / 2 + cols / 8}};
    for (const auto& e : ecken)
        for (int r = e[0]; r < std::min(rows, e[0] + h); ++r)
            for (int k = 0; k < 3; ++k) {
                uint16_t* z = bild.planes[k] + std::size_t(r) * std::size_t(cols);
                std::fill(z + e[1], z + std::min(cols, e[1] + w), uint16_t(0));
            }
    return 0;
}

// A negative field is the number of tiles across groesse, -10 on 640 giving 64; results below 2
// become 2.
[[nodiscard]] int MosaikKachel(int feld, int groesse)
{
    return std::max(2, feld < 0 ? groesse / -feld : feld);
}

namespace {

[[nodiscard]] int Position(int r, int n)
{
    // A draw of kMax would give n itself, one past the end, and is put back to n - 1. The product
    // is formed in 64 bits.
    const int p = int(int64_t(r) * n / RandomGenerator::kMax);
    return p >= n ? n - 1 : p;
}

// Rectangle r0 .. r1 x c0 .. c1, each bound clamped into the image and
// reversed bounds put in order: a quadrant of width or height 0 still
// paints the column or row at its edge.
struct Rechteck {
    int r0, r1, c0, c1;
    Rechteck Geklemmt(int rows, int cols) const
    {
        int a = std::clamp(r0, 0, rows - 1), b = std::clamp(r1, 0, rows - 1);
        int c = std::clamp(c0, 0, cols - 1), d = std::clamp(c1, 0, cols - 1);
        return {std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d)};
    }
};

// A mosaic draws into a rectangle of the caller's image: a quadrant that is
// split again is drawn where it lies. Its samples are what a temporary copy of
// the quadrant would hold and the fills touch only the quadrant, so the
// result is the one of a copy drawn and copied back, and no memory is needed
// that could run out half way through the image.
struct Ausschnitt {
    int r0, c0, rows, cols;
};

// Colour source and fill for single-plane images, used by Mosaik as its Art. Farbe takes two
// draws, column before row; changing their order or number changes every later draw of the mosaic.
struct Einfach {
    const CI2Matrix& quelle;
    using Bild = CI2Matrix;
    void Farbe(RandomGenerator& z, uint16_t* f) const
    {
        const int c = Position(z.Next(), quelle.columns);
        const int r = Position(z.Next(), quelle.rows);
        f[0] = quelle.data[std::size_t(r) * std::size_t(quelle.columns) + std::size_t(c)];
    }
    static void Fuellen(Bild& m, const Rechteck& q, const uint16_t* f)
    {
        for (int r = q.r0; r <= q.r1; ++r) {
            uint16_t* z = m.data + std::size_t(r) * std::size_t(m.columns);
            std::fill(z + q.c0, z + q.c1 + 1, f[0]);
        }
    }
};

// Three-plane counterpart with the same two draws per colour, so equal seeds, limits and target
// sizes give the same division as Einfach. All planes are read at one position, which keeps the
// colours of the source.
struct Farbig {
    const C3I2Matrizen& quelle;
    using Bild = C3I2Matrizen;
    void Farbe(RandomGenerator& z, uint16_t* f) const
    {
        const int c = Position(z.Next(), quelle.columns);
        const int r = Position(z.Next(), quelle.rows);
        for (int k = 0; k < 3; ++k)
            f[k] = quelle.planes[k][std::size_t(r) * std::size_t(quelle.columns) + std::size_t(c)];
    }
    static void Fuellen(Bild& m, const Rechteck& q, const uint16_t* f)
    {
        for (int k = 0; k < 3; ++k)
            for (int r = q.r0; r <= q.r1; ++r) {
                uint16_t* z = m.planes[k] + std::size_t(r) * std::size_t(m.columns);
                std::fill(z + q.c0, z + q.c1 + 1, f[k]);
            }
    }
};

// Cuts the section at a random point into four quadrants, and each is either filled with one
// source colour or split again. The draw d serves both as the decision and as the seed of the
// split. All levels share one generator that every call reseeds, so a split also determines the
// draws of the quadrants after it, and their order is part of the result.
template <class Art>
void Mosaik(const Art& art, RandomGenerator& zufall, int seed, int w, int h, int schwelle, typename Art::Bild& ziel,
            const Ausschnitt& a)
{
    zufall.Seed(uint32_t(seed));
    const int rows = a.rows, cols = a.cols;
    const int sx = int(int64_t(zufall.Next()) * cols / RandomGenerator::kMax);
    const int sy = int(int64_t(zufall.Next()) * rows / RandomGenerator::kMax);
    const Rechteck quadranten[4] = {
        {0, sy - 1, 0, sx - 1}, {0, sy - 1, sx, cols - 1}, {sy, rows - 1, 0, sx - 1}, {sy, rows - 1, sx, cols - 1}};
    for (const Rechteck& q : quadranten) {
        uint16_t farbe[3];
        art.Farbe(zufall, farbe);
        const int d = zufall.Next();
        const int qw = q.c1 - q.c0 + 1, qh = q.r1 - q.r0 + 1;
        // A quadrant as large as its parent would recurse on the same image
        // for ever; it is filled instead.
        const bool ganz = qw >= cols && qh >= rows;
        // schwelle is in thousandths: 250 stops about a quarter of the quadrants large enough to
        // split, and 0 splits until the size limits w and h stop it.
        if (qw < w || qh < h || int(int64_t(d) * 1000 / RandomGenerator::kMax) < schwelle || ganz) {
            const Rechteck g = q.Geklemmt(rows, cols);
            // Quadrant bounds are relative to the section, so they are clamped to it before its
            // origin is added: an empty quadrant 0 .. -1 in a section starting at row 100 paints
            // row 100.
            Art::Fuellen(ziel, {g.r0 + a.r0, g.r1 + a.r0, g.c0 + a.c0, g.c1 + a.c0}, farbe);
            continue;
        }
        Mosaik(art, zufall, d, w, h, schwelle, ziel, {a.r0 + q.r0, a.c0 + q.c0, qh, qw});
    }
}

} // namespace

// zufall is reseeded at once, so its earlier state has no influence, and it is left advanced.
// Colours are read while the target is being painted, so quelle and ziel should be separate
// images. The lower limit of 2 keeps quadrants of width or height 0 or 1 from being split.
int Zufallsmosaik(RandomGenerator& zufall, int seed, int w, int h, int schwelle, const CI2Matrix& quelle,
                  CI2Matrix& ziel)
{
    if (quelle.Pixels() == 0 || !quelle.data || ziel.Pixels() == 0 || !ziel.data)
        return 1;
    Mosaik(Einfach{quelle}, zufall, seed, std::max(w, 2), std::max(h, 2), schwelle, ziel,
           {0, 0, ziel.rows, ziel.columns});
    return 0;
}

int ZufallsmosaikRGB(RandomGenerator& zufall, int seed, int w, int h, int schwelle, const C3I2Matrizen& quelle,
                     C3I2Matrizen& ziel)
{
    const auto gueltig = [](const C3I2Matrizen& m) {
        return m.rows > 0 && m.columns > 0 && m.planes[0] && m.planes[1] && m.planes[2];
    };
    if (!gueltig(quelle) || !gueltig(ziel))
        return 1;
    Mosaik(Farbig{quelle}, zufall, seed, std::max(w, 2), std::max(h, 2), schwelle, ziel,
           {0, 0, ziel.rows, ziel.columns});
    return 0;
}

int Schrotrauschen(int max, int seed, CI2Matrix& bild)
{
    if (bild.Pixels() == 0 || !bild.data)
        return 1;
    RandomGenerator zufall{uint32_t(seed)};
    const std::size_t n = bild.Pixels();
    for (std::size_t k = 0; k < n; ++k) {
        double s = 0;
        for (int d = 0; d < 12; ++d)
            s += zufall.Next() - 16383.5;
        const double v = bild.data[k];
        // The twelve draws divided by kMax have a standard deviation of 1, so the noise has that
        // of sqrt(v): 20 for a sample of 400. A sample of 0 stays 0, and results are limited to 0
        // .. max before they are stored.
        bild.data[k] = Sample(std::clamp(Ganz(std::sqrt(v) * s / RandomGenerator::kMax + 0.5 + v), 0, std::max(max, 0)));
    }
    return 0;
}
