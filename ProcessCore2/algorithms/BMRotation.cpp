#include "BMRotation.h"

#include <algorithm>
#include <cstddef>

bool BMRotation::Vorbereiten(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    bereich = &region;
    quelle = &src;
    ziel = &dst;
    quelleRows = src.rows;
    quelleCols = src.columns;
    zielRows = dst.rows;
    zielCols = dst.columns;
    top = std::max(region.top, 0);
    left = std::max(region.left, 0);
    const int h = std::min(region.bottom, src.rows - 1) - top + 1;
    const int w = std::min(region.right, src.columns - 1) - left + 1;
    ausdehnung1 = std::min(dst.rows, w);
    ausdehnung2 = std::min(dst.columns, h);
    return src.data && dst.data && ausdehnung1 > 0 && ausdehnung2 > 0;
}

int BMRotation::BereichTransponieren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    if (!Vorbereiten(region, src, dst))
        return 1;
    const std::size_t sc = std::size_t(src.columns);
    for (int k = 0; k < ausdehnung1; ++k) {
        uint16_t* out = dst.data + std::size_t(k) * std::size_t(dst.columns);
        const uint16_t* in = src.data + std::size_t(top) * sc + std::size_t(left + k);
        for (int i = 0; i < ausdehnung2; ++i)
            out[i] = in[std::size_t(i) * sc];
    }
    return 1;
}

int BMRotation::BereichDrehen(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    if (!Vorbereiten(region, src, dst))
        return 1;
    const std::size_t sc = std::size_t(src.columns);
    for (int k = 0; k < ausdehnung1; ++k) {
        uint16_t* out = dst.data + std::size_t(k) * std::size_t(dst.columns);
        const uint16_t* in = src.data + std::size_t(top) * sc + std::size_t(left + ausdehnung1 - 1 - k);
        for (int i = 0; i < ausdehnung2; ++i)
            out[i] = in[std::size_t(i) * sc];
    }
    return 1;
}
