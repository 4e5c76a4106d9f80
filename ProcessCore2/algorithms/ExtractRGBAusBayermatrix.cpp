#include "ExtractRGBAusBayermatrix.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

[[nodiscard]] bool Ebenen(const C3I2Matrizen& t)
{
    return t.planes[0] && t.planes[1] && t.planes[2] && t.rows >= 0 && t.columns >= 0;
}

// v >> 1 on a possibly negative int: rounds towards minus infinity.
[[nodiscard]] inline int Halb(int v)
{
    return v >> 1;
}

// A colour made of a sample and a difference can leave the sample range at
// either end; above it, a full-range sample would wrap to a dark value.
inline uint16_t Positiv(int v)
{
    return static_cast<uint16_t>(std::clamp(v, 0, 65535));
}

struct Bild {
    const CI2Matrix& m;
    int operator()(int y, int x) const { return m.data[std::size_t(y) * std::size_t(m.columns) + std::size_t(x)]; }
};

enum class Art { Einfach, Gruen, MitGruen };

[[nodiscard]] int HalbeAufloesung(Art art, int phase, const CI2Matrix& source, const CI2Matrix* green, C3I2Matrizen& target)
{
    const int rows = source.rows, cols = source.columns;
    if (phase < 0 || phase > 3 || !source.data || rows < 2 || cols < 2 || !Ebenen(target) ||
        target.rows < rows / 2 || target.columns < cols / 2)
        return -1;
    if (green && (green->rows != rows || green->columns != cols || !green->data))
        return -1;
    const Bild s{source};
    const int r0 = phase >> 1, c0 = 1 - (phase & 1);
    uint16_t* red = target.planes[0];
    uint16_t* grn = target.planes[1];
    uint16_t* blu = target.planes[2];
    // An odd source has one site row or column more than half its size;
    // only the outputs that fit the target are written.
    // Output rows are independent: each reads its three source rows only.
    const int zeilen = std::min(target.rows, (rows - r0 + 1) / 2);
    return BandRunner{zeilen, BandRunner::HeightFor(zeilen), 0}.Run([&](int m0, int m1) {
        for (int m = m0; m < m1; ++m) {
            const int y = r0 + 2 * m;
            const bool oben = y == 0, unten = y == rows - 1;
            for (int k = 0, x = c0; x < cols && k < target.columns; ++k, x += 2) {
                const std::size_t o = std::size_t(m) * std::size_t(target.columns) + std::size_t(k);
                const bool links = x == 0, rechts = x == cols - 1;  // no red sample on that side
                int r, g, b;
                if (art == Art::Einfach) {
                    g = s(y, x);
                    if (oben || unten) {
                        r = links ? s(y, 1) : s(y, x - 1);
                        b = oben ? s(y + 1, x) : s(y - 1, x);
                    } else {
                        b = g + Halb(s(y - 1, x) + s(y + 1, x) - 2 * g);
                        // Colour difference at the red sample left of the site,
                        // against the green to its left; the first red of a row
                        // starting on red measures against the site instead.
                        const int dl = links ? 0 : (x == 1 ? s(y, 0) - s(y, 1) : s(y, x - 1) - s(y, x - 2));
                        if (links)
                            r = s(y, 1);
                        else if (rechts)
                            r = g + dl;
                        else
                            r = g + Halb(dl + s(y, x + 1) - s(y, x));
                    }
                } else {
                    const Bild gi{*green};
                    auto delta = [&](int yy, int xx) { return s(yy, xx) - gi(yy, xx); };
                    g = gi(y, x);
                    if (oben || unten) {
                        r = g + (links ? delta(y, 1) : delta(y, x - 1));
                        b = g + (oben ? delta(y + 1, x) : delta(y - 1, x));
                    } else {
                        int dv = Halb(delta(y - 1, x) + delta(y + 1, x));
                        int dh;
                        if (links) {
                            dh = delta(y, 1);
                        } else if (rechts) {
                            dh = delta(y, x - 1);
                        } else {
                            dh = Halb(delta(y, x - 1) + delta(y, x + 1));
                            if (art == Art::MitGruen) {
                                // Trust the differences less where the raw green
                                // and the green image disagree at the site.
                                const int t = std::abs(s(y, x) - g);
                                auto schrumpfe = [t](int d) { return d > 0 ? std::max(d - t, 0) : std::min(d + t, 0); };
                                dh = schrumpfe(dh);
                                dv = schrumpfe(dv);
                            }
                        }
                        r = g + dh;
                        b = g + dv;
                    }
                }
                red[o] = Positiv(r);
                grn[o] = static_cast<uint16_t>(g);
                blu[o] = Positiv(b);
            }
        }
        return 0;
    });
}

} // namespace

[[nodiscard]] int ExtractRGBAusBayermatrixViertel(int phase, const CI2Matrix& source, C3I2Matrizen& target)
{
    if (!Ebenen(target))
        return -1;
    if (!source.data || source.rows < 0 || source.columns < 0)
        return 0;
    const int p = phase >= 1 && phase <= 3 ? phase : 0;
    const int rowsUsed = std::min(4 * (source.rows / 4), 4 * target.rows);
    const int colsUsed = std::min(4 * (source.columns / 4), 4 * target.columns);
    const int pr = p >> 1, pc = p & 1;
    // Red and blue among the block's four central samples (rows and columns 1 and 2).
    const int ryc = pr == 0 ? 2 : 1, rxc = pc == 0 ? 2 : 1;
    const int byc = 3 - ryc, bxc = 3 - rxc;
    // Position (0, 0) is green for phases 1 and 2.
    const int g0x = (p == 1 || p == 2) ? 0 : 3;
    const Bild s{source};
    for (int m = 0; m < rowsUsed / 4; ++m)
        for (int k = 0; k < colsUsed / 4; ++k) {
            const int y0 = 4 * m, x0 = 4 * k;
            auto at = [&](int y, int x) { return s(y0 + y, x0 + x); };
            auto n4 = [&](int y, int x) { return (at(y - 1, x) + at(y + 1, x) + at(y, x - 1) + at(y, x + 1)) >> 2; };
            const int h = n4(ryc, rxc) + n4(byc, bxc);
            const int green = (3 * h + 2 * at(0, g0x)) >> 3;
            const int ar = (at(pr, pc) + at(pr, pc + 2) + at(pr + 2, pc) + at(pr + 2, pc + 2)) >> 2;
            const int ab = (at(1 - pr, 1 - pc) + at(1 - pr, 3 - pc) + at(3 - pr, 1 - pc) + at(3 - pr, 3 - pc)) >> 2;
            const std::size_t o = std::size_t(m) * std::size_t(target.columns) + std::size_t(k);
            target.planes[0][o] = Positiv(green + Halb(at(ryc, rxc) - h + ar));
            target.planes[1][o] = static_cast<uint16_t>(green);
            target.planes[2][o] = Positiv(green + Halb(at(byc, bxc) - h + ab));
        }
    return 0;
}

int ExtractRGBAusBayermatrixEinfach(int phase, const CI2Matrix& source, C3I2Matrizen& target)
{
    return HalbeAufloesung(Art::Einfach, phase, source, nullptr, target);
}

int ExtractRGBAusBayermatrix(int phase, const CI2Matrix& source, const CI2Matrix& green, C3I2Matrizen& target)
{
    return HalbeAufloesung(Art::Gruen, phase, source, &green, target);
}

int ExtractRGBAusBayermatrixMitGruen(int phase, const CI2Matrix& source, const CI2Matrix& green,
                                     C3I2Matrizen& target)
{
    return HalbeAufloesung(Art::MitGruen, phase, source, &green, target);
}
