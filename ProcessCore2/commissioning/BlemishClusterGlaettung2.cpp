/*
 * Replaces cluster pixels that stand out from their surroundings, working on one cluster rectangle
 * at a time. Preparation copies the rectangle into the patch, smoothing reads the image but
 * changes only the patch, and writing back copies the patch over the image. Position, size and
 * mask pointer are members set by the preparation, so the two later steps need its result to be 1.
 */
#include "BlemishClusterGlaettung2.h"

#include "MosaikKorrektur.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

int BlemishClusterGlaettung2::AlleClusterGlaetten(CI2Matrix* img, CBlemishPixel2* l)
{
    Vorhalten(l);
    const mosaikkorrektur::Vorgehalten frei(vorgehalten);
    mosaikkorrektur::ClusterBinden(*this, img, l);
    schwelle = 400;
    for (int i = 0; i < clusterCount; ++i)
        EinenClusterGlaetten(i);
    return 1;
}

void BlemishClusterGlaettung2::Vorhalten(const CBlemishPixel2* l)
{
    std::size_t n = 0;
    AbgedeckteCluster(l, [&](const Clusterdefekt& k) { n = std::max(n, std::size_t(ClusterZellen(k.height, k.width))); });
    // Only capacity is taken here; the resize in ClusterVorbereiten then stays within it for each
    // cluster counted above.
    patch.reserve(n);
}

int BlemishClusterGlaettung2::EinenClusterGlaetten(int i)
{
    if (const int v = ClusterVorbereiten(i); v < 0) {
        // Within a run of all clusters a cluster short of memory must not
        // pass for one that was smoothed.
        if (v < -1 && vorgehalten)
            throw std::bad_alloc();
        return -1;
    }
    ClusterGlaetten();
    return ClusterZurueckschreiben();
}

int BlemishClusterGlaettung2::ClusterVorbereiten(int i)
{
    if (!clusters || i < 0 || i >= clusterCount)
        return -1;
    const Clusterdefekt& k = clusters->storage[std::size_t(i)];
    // The directions reach two pixels out, the border keeps four.
    if (!ClusterLage(k, rowOffset, columnOffset, rows, cols, left, top))
        return -1;
    width = k.width;
    height = k.height;
    clusterMaske = k.mask.data();
    try {
        patch.resize(std::size_t(width) * std::size_t(height));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // The whole rectangle is copied, not just the masked pixels, because ClusterZurueckschreiben
    // writes full rows and the untouched pixels must carry their image values.
    for (int r = 0; r < height; ++r)
        std::memcpy(patch.data() + std::size_t(r) * std::size_t(width),
                    image->data + std::ptrdiff_t(top + r) * cols + left, std::size_t(width) * sizeof(uint16_t));
    return 1;
}

void BlemishClusterGlaettung2::RichtungsInterpolation(const uint16_t* p, std::ptrdiff_t g, int& measure,
                                                      int& value) const
{
    const std::ptrdiff_t steps[4] = {1, g, g - 1, g + 1};
    const int v = p[0];
    for (int j = 0; j < 4; ++j) {
        const std::ptrdiff_t s = steps[j];
        // With q, r and t all 1000, a pixel of 1600 measures |2600 - 2000| + 600 = 1200, which
        // exceeds a threshold of 400, so it becomes 1000.
        const int q = p[-s], r = p[2 * s], t = p[-2 * s];
        // The pixel's own value is part of the measure, so a pixel that fits
        // along some direction scores low and stays.
        const int m = std::abs(q + v - r - t) + std::abs(q - v);
        // The first direction sets both outputs unconditionally; on a tie the earlier direction
        // stays.
        if (j == 0 || m < measure) {
            measure = m;
            value = (r + t) / 2;
        }
    }
}

int BlemishClusterGlaettung2::ClusterGlaetten()
{
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            if (clusterMaske[std::size_t(r) * std::size_t(width) + std::size_t(c)] != 1)
                continue;
            int measure = 0, value = 0;
            RichtungsInterpolation(image->data + std::ptrdiff_t(top + r) * cols + left + c, cols, measure, value);
            if (measure > schwelle)
                patch[std::size_t(r) * std::size_t(width) + std::size_t(c)] = uint16_t(value);
        }
    return 1;
}

int BlemishClusterGlaettung2::ClusterZurueckschreiben()
{
    for (int r = 0; r < height; ++r)
        std::memcpy(image->data + std::ptrdiff_t(top + r) * cols + left,
                    patch.data() + std::size_t(r) * std::size_t(width), std::size_t(width) * sizeof(uint16_t));
    // A cluster smoothed on its own gives its memory back. The swap is needed because clear would
    // keep the capacity.
    if (!vorgehalten)
        std::vector<uint16_t>().swap(patch);
    return 1;
}

// ints[2] is not read here, and HoleParameter leaves it untouched.
int BlemishClusterGlaettung2::SetzeParameter(const int* ints)
{
    rowOffset = ints[0];
    columnOffset = ints[1];
    schwelle = ints[3];
    return 1;
}

int BlemishClusterGlaettung2::HoleParameter(int* ints) const
{
    ints[0] = rowOffset;
    ints[1] = columnOffset;
    ints[3] = schwelle;
    return 1;
}
