#include "BMRotation.h"

#include <algorithm>
#include <cstddef>

namespace {

// The prepared block of a quarter turn: the destination's row k is the
// region's column k (transposed), or column ausdehnung1 - 1 - k with
// `gedreht` (anticlockwise), read top to bottom.
template <bool gedreht>
void QuerBlock(const BMRotation& t, const CI2Matrix& src, CI2Matrix& dst)
{
    const std::size_t sc = std::size_t(src.columns);
    for (int k = 0; k < t.ausdehnung1; ++k) {
        uint16_t* out = dst.data + std::size_t(k) * std::size_t(dst.columns);
        const int spalte = gedreht ? t.left + t.ausdehnung1 - 1 - k : t.left + k;
        const uint16_t* in = src.data + std::size_t(t.top) * sc + std::size_t(spalte);
        for (int i = 0; i < t.ausdehnung2; ++i)
            out[i] = in[std::size_t(i) * sc];
    }
}

} // namespace

int BMRotation::BereichTransponieren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    if (BereichVorbereiten(*this, region, src, dst, true))
        QuerBlock<false>(*this, src, dst);
    return 1;
}

int BMRotation::BereichDrehen(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    if (BereichVorbereiten(*this, region, src, dst, true))
        QuerBlock<true>(*this, src, dst);
    return 1;
}
