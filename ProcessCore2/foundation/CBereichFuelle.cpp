#include "CBereich.h"

#include "CI2Matrix.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

int CBereich::Fuelle(CI2Matrix& bild, int wert) const
{
    if (bild.data == nullptr || bild.rows < 1 || bild.columns < 1)
        return 1;
    int r = std::min(right, bild.columns - 1);
    int b = std::min(bottom, bild.rows - 1);
    int l = std::max(left, 0);
    int t = std::max(top, 0);
    // A region wholly left of or above the image clips to an inverted one;
    // it collapses onto its far edge rather than reaching outside.
    r = std::max(r, 0);
    b = std::max(b, 0);
    l = std::min(l, r);
    t = std::min(t, b);
    const auto v = static_cast<uint16_t>(wert);
    for (int y = t; y <= b; ++y) {
        uint16_t* zeile = bild.data + std::size_t(y) * std::size_t(bild.columns);
        std::fill(zeile + l, zeile + r + 1, v);
    }
    return 1;
}
