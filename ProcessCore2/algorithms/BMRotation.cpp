#include "BMRotation.h"

#include <algorithm>
#include <cstddef>

int BMRotation::BereichTransponieren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    if (!BereichVorbereiten(*this, region, src, dst, true))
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
    if (!BereichVorbereiten(*this, region, src, dst, true))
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
