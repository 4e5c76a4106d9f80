#include "PixelClusterung000.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kMaxLabels = 0x10000;

} // namespace

PixelClusterung000::PixelClusterung000()
{
    InitTabellen(1000);
}

int PixelClusterung000::InitTabellen(int n)
{
    labelTabelle = std::vector<int>();
    nummerTabelle = std::vector<int>();
    kapazitaet = 0;
    if (n < 0)
        return 0;
    // Labels live in the 16-bit output during the scan, so entries beyond
    // 65536 would be allocated and cleared on every run without ever being
    // used.
    n = std::min(n, kMaxLabels);
    try {
        labelTabelle.assign(std::size_t(n), 0);
        nummerTabelle.assign(std::size_t(n), 0);
        kapazitaet = n;
    } catch (const std::bad_alloc&) {
        labelTabelle = std::vector<int>();
        nummerTabelle = std::vector<int>();
        return 2;
    }
    return 0;
}

int PixelClusterung000::Wurzel(int label) const
{
    while (labelTabelle[std::size_t(label)] != 0)
        label = labelTabelle[std::size_t(label)];
    return label;
}

namespace {

// Labels live in the 16-bit output during the scan, so a larger table
// cannot hand out more of them.
[[nodiscard]] int Nutzbar(int kapazitaet)
{
    return std::min(kapazitaet, kMaxLabels);
}

} // namespace

int PixelClusterung000::NeuesLabel()
{
    const int k = Nutzbar(kapazitaet);
    if (labelsBenutzt < k - 2)
        return ++labelsBenutzt;
    return Wurzel(k - 1);
}

int PixelClusterung000::Clusterung(int threshold, CI2Matrix* input, CI2Matrix* output)
{
    if (!input || !output || input->rows != output->rows || input->columns != output->columns || kapazitaet < 3)
        return 1;
    if (input->Pixels() > 0 && (!input->data || !output->data))
        return 1;
    eingabe = input;
    ausgabe = output;
    schwelle = threshold;
    rows = input->rows;
    columns = input->columns;
    const std::size_t C = std::size_t(columns);
    std::fill_n(output->data, output->Pixels(), uint16_t(0));
    std::fill(labelTabelle.begin(), labelTabelle.end(), 0);
    std::fill(nummerTabelle.begin(), nummerTabelle.end(), 0);
    labelsBenutzt = 0;
    if (rows == 0 || columns == 0)
        return 0;

    uint16_t* in = input->data;
    std::memset(in, 0, C * sizeof(uint16_t));
    std::memset(in + std::size_t(rows - 1) * C, 0, C * sizeof(uint16_t));
    for (int y = 0; y < rows; ++y) {
        in[std::size_t(y) * C] = 0;
        in[std::size_t(y) * C + C - 1] = 0;
    }

    uint16_t* out = output->data;
    // Only the interior is scanned: the frame is 0, and a negative threshold
    // must not draw it (and the samples beyond it) into a region.
    for (int y = 1; y < rows - 1; ++y) {
        const uint16_t* zeile = in + std::size_t(y) * C;
        uint16_t* o = out + std::size_t(y) * C;
        const uint16_t* oben = o - C;
        bool links = false;
        int f = 0;
        for (int x = 1; x < columns - 1; ++x) {
            if (int(zeile[x]) <= threshold) {
                links = false;
                continue;
            }
            if (links) {
                if (oben[x + 1] != 0) {
                    const int l = Wurzel(oben[x + 1]);
                    if (l != f) {
                        if (l < f) {
                            labelTabelle[std::size_t(f)] = l;
                            f = l;
                        } else {
                            labelTabelle[std::size_t(l)] = f;
                        }
                    }
                }
            } else {
                if (oben[x - 1] != 0) {
                    f = Wurzel(oben[x - 1]);
                    if (oben[x + 1] != 0) {
                        const int t = Wurzel(oben[x + 1]);
                        // f stays a root, so that a later join along this
                        // run cannot overwrite the link just made.
                        if (t < f) {
                            labelTabelle[std::size_t(f)] = t;
                            f = t;
                        } else if (t > f) {
                            labelTabelle[std::size_t(t)] = f;
                        }
                    }
                } else if (oben[x] != 0) {
                    f = Wurzel(oben[x]);
                } else if (oben[x + 1] != 0) {
                    f = Wurzel(oben[x + 1]);
                } else {
                    f = NeuesLabel();
                }
                links = true;
            }
            o[x] = uint16_t(f);
        }
    }

    int anzahl = 0;
    for (int l = 0; l <= labelsBenutzt; ++l)
        if (labelTabelle[std::size_t(l)] == 0)
            nummerTabelle[std::size_t(l)] = anzahl++;
    nummerTabelle[std::size_t(Wurzel(Nutzbar(kapazitaet) - 1))] = anzahl;

    const std::size_t n = output->Pixels();
    for (std::size_t i = 0; i < n; ++i)
        if (out[i] != 0)
            out[i] = uint16_t(nummerTabelle[std::size_t(Wurzel(out[i]))]);
    return 0;
}
