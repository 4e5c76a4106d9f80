#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Colour differences in a Bayer mosaic: along any line through a pixel the
// samples at odd distances have the other colour of the line and those at
// even distances the pixel's own, so "same colour minus the mean of its two
// other-colour neighbours" compares like with like.
namespace farbdifferenz {

// Floor of the mean of two samples.
[[nodiscard]] inline int Halb(int a, int b)
{
    return (a + b) >> 1;
}

// D+ and D-: the difference two strides after and before p.
[[nodiscard]] inline int Vor(const uint16_t* p, std::ptrdiff_t a)
{
    return int(p[2 * a]) - Halb(p[a], p[3 * a]);
}

[[nodiscard]] inline int Nach(const uint16_t* p, std::ptrdiff_t a)
{
    return int(p[-2 * a]) - Halb(p[-a], p[-3 * a]);
}

// Estimate along stride a of a pixel at position pos of a line of last + 1
// samples; g receives the gradient that rates it. One-sided near the ends,
// where the other side's three samples are missing.
[[nodiscard]] inline int Linienschaetzung(const uint16_t* p, std::ptrdiff_t a, int pos, int last, int border, int& g)
{
    if (pos < border) {
        const int dp = Vor(p, a);
        g = std::abs(dp);
        return p[a] + dp;
    }
    if (last - pos < border) {
        const int dm = Nach(p, a);
        g = std::abs(dm);
        return p[-a] + dm;
    }
    const int dm = Nach(p, a), dp = Vor(p, a);
    g = std::abs(dm - dp);
    return Halb(p[-a], p[a]) + (dm + dp) / 2;
}

[[nodiscard]] inline int Begrenzen(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The one-sided forms reach three samples inward, the two-sided ones three
// on either side, so smaller images are refused.
constexpr int kMindestGroesse = 7;

} // namespace farbdifferenz
