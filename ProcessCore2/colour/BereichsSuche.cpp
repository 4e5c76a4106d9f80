/*
 * Finds a rectangle around a seed pixel by walking outwards until the values leave a band around
 * the seed's value. The entry points differ in the typ and limits they pass to Suchen, which scans
 * right and left along the seed row, then down and up, and stores the result in bereich. Success
 * returns 0; a walk that reaches the image border with passing pixels abandons the whole search
 * with a negative code.
 */
#include "BereichsSuche.h"

#include "CBereich.h"
#include "CI2Matrix.h"

#include <algorithm>
#include <cstddef>

namespace {

struct Suche {
    const CI2Matrix& bild;
    int typ;
    // The band in 64 bits: a caller's width near the int range must not
    // wrap it round.
    long long lo, hi, oben;
    int maxSpalten, maxZeilen;

    [[nodiscard]] int Wert(int r, int c) const { return bild.data[std::size_t(r) * std::size_t(bild.columns) + std::size_t(c)]; }

    // Walks from (r, c) in the direction (dr, dc) until a pixel fails; its
    // row or column into ende. A border reached by passing pixels ends the
    // search with the border's code.
    [[nodiscard]] int Scan(int r, int c, int dr, int dc, int code, int& ende) const
    {
        const int rand = dr > 0 ? bild.rows - 1 : dr < 0 ? 0 : dc > 0 ? bild.columns - 1 : 0;
        auto amRand = [&](int rr, int cc) { return (dr != 0 ? rr : cc) == rand; };
        // Wert checks no bounds, so the border is tested here and again after each passing pixel,
        // before the next step.
        if (amRand(r, c))
            return code;
        const int limit = dr != 0 ? maxZeilen : maxSpalten;
        int m = Wert(r, c);
        for (int k = 1;; ++k) {
            r += dr;
            c += dc;
            const int v = Wert(r, c);
            bool faellt = v < lo || v > hi;
            // m is the lowest value so far, so a rise after a dip can fail inside the band: with
            // oben 30, the values 1000, 970, 1005 stop at 1005, above 970 + 30.
            if (typ >= 1 && v > (long long)m + oben)
                faellt = true;
            // With a limit of 3, the third pixel from the start ends the walk whatever its value.
            if (typ == 3 && k >= limit)
                faellt = true;
            if (faellt) {
                ende = dr != 0 ? r : c;
                return 0;
            }
            m = std::min(m, v);
            if (amRand(r, c))
                return code;
        }
    }
};

[[nodiscard]] int Suchen(int typ, int unten, int oben, int maxSpalten, int maxZeilen, const int saat[2], const CI2Matrix& bild,
           CBereich& bereich)
{
    // Reset first, so an error return leaves no earlier result in bereich.
    static_cast<void>(bereich.Init(0, 0, 0, 0));  // cannot fail
    const int sr = saat[0], sc = saat[1];
    if (!bild.data || sr < 0 || sc < 0 || sr >= bild.rows || sc >= bild.columns)
        return -1;
    // A limit below 1 becomes the image size, which no walk can reach before the border.
    Suche s{bild, typ, 0, 0, oben, maxSpalten < 1 ? bild.columns : maxSpalten, maxZeilen < 1 ? bild.rows : maxZeilen};
    const int wert = s.Wert(sr, sc);
    s.lo = (long long)wert - unten;
    s.hi = (long long)wert + oben;

    int rechts = 0, links = 0;
    if (int code = s.Scan(sr, sc, 0, 1, -2, rechts))
        return code;
    if (int code = s.Scan(sr, sc, 0, -1, -3, links))
        return code;

    int unterste = sr, oberste = sr;
    // Types 0 and 1 scan vertically from each column between the two failing ones, these included;
    // 2 and 3 use the seed column alone.
    const int c0 = typ <= 1 ? links : sc, c1 = typ <= 1 ? rechts : sc;
    for (int c = c0; c <= c1; ++c) {
        int d = 0, u = 0;
        if (int code = s.Scan(sr, c, 1, 0, -2, d))
            return code;
        // The upward scan also refuses to start at column 0 of row 1.
        if (sr == 1 && c == 0)
            return -2;
        if (int code = s.Scan(sr, c, -1, 0, -2, u))
            return code;
        unterste = std::max(unterste, d - 1);
        oberste = std::min(oberste, u - 1);
    }
    static_cast<void>(bereich.Init(links, oberste, rechts, unterste));  // cannot fail
    return 0;
}

} // namespace

[[nodiscard]] int BereichsSuche0(int unten, int oben, const int saat[2], const CI2Matrix& bild, CBereich& bereich)
{
    return Suchen(0, unten, oben, 0, 0, saat, bild, bereich);
}

[[nodiscard]] int BereichsSuche1(int unten, int oben, const int saat[2], const CI2Matrix& bild, CBereich& bereich)
{
    return Suchen(1, unten, oben, 0, 0, saat, bild, bereich);
}

[[nodiscard]] int BereichsSuche2(int unten, int oben, const int saat[2], const CI2Matrix& bild, CBereich& bereich)
{
    return Suchen(2, unten, oben, 0, 0, saat, bild, bereich);
}

// The limits apply to each direction separately, maxSpalten along the row and maxZeilen along the
// column.
[[nodiscard]] int BereichsSuche3(int unten, int oben, int maxSpalten, int maxZeilen, const int saat[2], const CI2Matrix& bild,
                   CBereich& bereich)
{
    return Suchen(3, unten, oben, maxSpalten, maxZeilen, saat, bild, bereich);
}
