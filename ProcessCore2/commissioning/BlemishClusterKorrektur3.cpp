/*
 * Fills defect clusters by repeated passes that extrapolate from valid pixels into the masked
 * area. ClusterVorbereiten builds a work mask and a count of open pixels per row;
 * ClusterKorrigieren then repeats KorrekturDurchlauf and KorrigierteFreigeben until nothing
 * remains. The image is written in place, and the work mask decides which of its pixels may serve
 * as sources. Each pass also shrinks the factor on the extrapolated slope, so deeper layers follow
 * the gradient less and less.
 */
#include "BlemishClusterKorrektur3.h"

#include "MosaikKorrektur.h"

#include <algorithm>
#include <cstdlib>
#include <new>

int BlemishClusterKorrektur3::AlleClusterKorrigieren(CI2Matrix* img, CBlemishPixel2* l)
{
    Vorhalten(l);
    const mosaikkorrektur::Vorgehalten frei(vorgehalten);
    mosaikkorrektur::ClusterBinden(*this, img, l);
    faktorSchritt = 0.5;
    for (int i = 0; i < clusterCount; ++i)
        ClusterKorrigieren(i);
    return 1;
}

void BlemishClusterKorrektur3::Vorhalten(const CBlemishPixel2* l)
{
    std::size_t maske = 0, zeilen = 0;
    AbgedeckteCluster(l, [&](const Clusterdefekt& k) {
        // The sizes are widened to 64 bits before the margin is added and the product formed, so
        // neither can overflow int.
        maske = std::max(maske, std::size_t(int64_t(k.height) + 8) * std::size_t(int64_t(k.width) + 8));
        zeilen = std::max(zeilen, std::size_t(k.height));
    });
    arbeitsmaske.reserve(maske);
    zeilenZaehler.reserve(zeilen);
}

int BlemishClusterKorrektur3::ClusterVorbereiten(int i)
{
    if (!clusters || i < 0 || i >= clusterCount)
        return -1;
    const Clusterdefekt& k = clusters->storage[std::size_t(i)];
    if (!ClusterLage(k, rowOffset, columnOffset, rows, cols, left, top))
        return -1;
    width = k.width;
    height = k.height;
    // Four margin cells on each side let RichtungsWerte look four steps out without a bounds
    // check. For width 3 the stride is 11 and the cluster's first cell has index 4 * 11 + 4 = 48.
    maskStride = width + 8;
    try {
        arbeitsmaske.assign(std::size_t(height + 8) * std::size_t(maskStride), 0);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    try {
        zeilenZaehler.assign(std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        PufferFreigeben();
        return -3;
    }
    remaining = 0;
    for (int r = 0; r < height; ++r) {
        uint8_t* row = arbeitsmaske.data() + std::size_t(4 + r) * std::size_t(maskStride) + 4;
        for (int c = 0; c < width; ++c) {
            row[c] = k.mask[std::size_t(r) * std::size_t(width) + std::size_t(c)];
            if (row[c] == 1)
                ++zeilenZaehler[std::size_t(r)];
        }
        remaining += zeilenZaehler[std::size_t(r)];
    }
    extrapolationsFaktor = 1.0;
    return 1;
}

int BlemishClusterKorrektur3::ClusterKorrigieren(int i)
{
    if (const int v = ClusterVorbereiten(i); v < 0) {
        // Within a run of all clusters a cluster short of memory must not
        // pass for one that was corrected.
        if (v < -1 && vorgehalten)
            throw std::bad_alloc();
        return -1;
    }
    // The threshold starts afresh for each cluster, so one that needed relaxing does not loosen
    // the next.
    schwelle = 800;
    // Ends: at the start of every pass the topmost pixel still to correct
    // has only valid pixels above it, and the threshold grows until any
    // value passes.
    while (remaining > 0) {
        const int before = remaining;
        KorrekturDurchlauf();
        extrapolationsFaktor *= faktorSchritt;
        KorrigierteFreigeben();
        if (remaining == before)
            schwelle += 1000;
    }
    if (!vorgehalten)
        PufferFreigeben();
    return 1;
}

void BlemishClusterKorrektur3::KorrekturDurchlauf()
{
    remaining = 0;
    for (int r = 0; r < height; ++r) {
        int& counter = zeilenZaehler[std::size_t(r)];
        if (counter > 0) {
            uint16_t* p = image->data + std::ptrdiff_t(top + r) * cols + left;
            uint8_t* m = arbeitsmaske.data() + std::size_t(4 + r) * std::size_t(maskStride) + 4;
            // A corrected pixel is marked 2, which is nonzero and therefore no source for its
            // neighbours yet. The outcome of a pass thus does not depend on the scan order.
            for (int c = 0; c < width; ++c)
                if ((m[c] & 1) && PixelKorrigieren(p + c, m + c))
                    --counter;
        }
        remaining += counter;
    }
}

void BlemishClusterKorrektur3::KorrigierteFreigeben()
{
    // Pixels corrected in this pass become valid neighbours for the next,
    // so each pass grows the repaired area by one layer.
    for (uint8_t& cell : arbeitsmaske)
        if (cell & 2)
            cell = 0;
}

int BlemishClusterKorrektur3::RichtungsWerte(const uint16_t* p, const uint8_t* m, std::ptrdiff_t s,
                                             std::ptrdiff_t t, int& a, int& b, int& d) const
{
    if (m[-t] || m[-2 * t] || m[-3 * t] || m[-4 * t])
        return 0;
    const int p1 = p[-s], p2 = p[-2 * s], p3 = p[-3 * s], p4 = p[-4 * s];
    // The base is the pixel two steps back and a its change over two steps. For 130, 120, 110, 100
    // going outwards, b is 120, a is 20 and d is 0; at factor 1 the pixel becomes 140.
    b = p2;
    a = p2 - p4;
    // 0 when the four pixels lie on one straight line.
    d = a + p3 - p1;
    return 1;
}

int BlemishClusterKorrektur3::PixelKorrigieren(uint16_t* p, uint8_t* m)
{
    const std::ptrdiff_t G = cols, S = maskStride;
    const std::ptrdiff_t steps[8][2] = {
        {1, 1}, {-1, -1}, {G, S}, {-G, -S}, {G - 1, S - 1}, {-(G + 1), -(S + 1)}, {-(G - 1), -(S - 1)}, {G + 1, S + 1},
    };
    bool any = false;
    int a = 0, b = 0, d = 0;
    for (const auto& st : steps) {
        int aX = 0, bX = 0, dX = 0;
        if (!RichtungsWerte(p, m, st[0], st[1], aX, bX, dX))
            continue;
        if (!any) {
            a = aX, b = bX, d = dX, any = true;
            continue;
        }
        // Each side weighted by the other's inconsistency.
        const int64_t u = std::abs(d), v = std::abs(dX);
        // Two directions without any inconsistency would divide by zero; the values gathered so
        // far then stay.
        if (u + v != 0) {
            const int nb = int((u * bX + v * b) / (u + v));
            const int na = int((u * aX + v * a) / (u + v));
            const int nd = int((v * d + u * dX) / (u + v));
            a = na, b = nb, d = nd;
        }
    }
    // A rejected pixel keeps its mark 1 and is tried again in the next pass, with more valid
    // neighbours or a higher threshold.
    if (!any || std::abs(a) >= schwelle || std::abs(d) >= schwelle / 2)
        return 0;
    int value = b + int(a * extrapolationsFaktor);
    // std::clamp requires an upper bound not below the lower one, which the inner max ensures even
    // if maximum is set under minimum.
    value = std::clamp(value, minimum, std::max(minimum, maximum));
    *p = uint16_t(value);
    *m = 2;
    return 1;
}

void BlemishClusterKorrektur3::PufferFreigeben()
{
    std::vector<uint8_t>().swap(arbeitsmaske);
    std::vector<int>().swap(zeilenZaehler);
}

// The factor step set here holds for clusters corrected singly through ClusterKorrigieren; the
// threshold does not, since that method sets its own.
int BlemishClusterKorrektur3::SetzeParameter(const int* ints, const double* doubles)
{
    rowOffset = ints[0];
    columnOffset = ints[1];
    schwelle = ints[2];
    faktorSchritt = doubles[0];
    return 1;
}

int BlemishClusterKorrektur3::HoleParameter(int* ints, double* doubles) const
{
    ints[0] = rowOffset;
    ints[1] = columnOffset;
    ints[2] = schwelle;
    doubles[0] = faktorSchritt;
    return 1;
}
