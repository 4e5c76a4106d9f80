#pragma once

#include "CBereich.h"
#include "CBlemishPixel2.h"
#include "CI2Matrix.h"

#include <cstddef>

// Neighbourhoods the blinking-pixel searches look at in a Bayer mosaic.
namespace blinkernachbarn {

// Same-colour neighbours (distance 2) and direct neighbours (distance 1).
constexpr int kDr2[8] = {-2, -2, -2, 0, 0, 2, 2, 2};
constexpr int kDc2[8] = {-2, 0, 2, -2, 2, -2, 0, 2};
constexpr int kDr1[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kDc1[8] = {-1, 0, 1, -1, 1, -1, 0, 1};

// Non-zero direct neighbours of the pixel at offset i of an image w wide.
template <class T>
[[nodiscard]] int DirekteNachbarn(const T* img, std::size_t i, int w)
{
    int n = 0;
    for (int k = 0; k < 8; ++k)
        n += img[std::ptrdiff_t(i) + std::ptrdiff_t(kDr1[k]) * w + kDc1[k]] != 0 ? 1 : 0;
    return n;
}

// The list's points, emptied for a new search; the searches append to them.
inline DefektListe<Punktdefekt>* PunkteLeeren(CBlemishPixel2& liste)
{
    liste.points.count = 0;
    liste.pointCount = 0;
    return &liste.points;
}

// A search region must be ordered and lie inside an image that has samples.
[[nodiscard]] inline bool BereichGueltig(const CBereich* r, const CI2Matrix* image)
{
    return r && image && image->data && r->top >= 0 && r->left >= 0 && r->top <= r->bottom &&
           r->left <= r->right && r->bottom < image->rows && r->right < image->columns;
}

} // namespace blinkernachbarn
