#include "KastenFilterBM000.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

[[nodiscard]] int Spiegel(int i, int n)
{
    return i < 0 ? -i : (i > n - 1 ? 2 * (n - 1) - i : i);
}

} // namespace

int KastenFilterBM000::Init()
{
    if (!eingabe || !ausgabe || !eingabe->data || !ausgabe->data || ausgabe->rows != eingabe->rows ||
        ausgabe->columns != eingabe->columns)
        return -1;
    rows = eingabe->rows;
    columns = eingabe->columns;
    geradeZeilen = rows & ~1;
    geradeSpalten = columns & ~1;
    if (radius < 1 || radius > kMaxRadius)
        return -2;
    // Every colour plane must be at least as wide and as high as the window.
    const long long noetig = 4LL * radius + 2;
    if (radius > columns - 2 || geradeSpalten < noetig)
        return -3;
    if (radius > rows - 2 || geradeZeilen < noetig)
        return -4;
    spanne = 2 * radius;
    breite = 2 * radius + 1;
    flaeche = breite * breite;
    ringZeilen = 2 * radius + 2;
    try {
        ring.assign(std::size_t(ringZeilen) * std::size_t(geradeSpalten), 0);
        if (int64_t(flaeche) * 0xffff < (int64_t(1) << 31))
            summen.assign(std::size_t(geradeSpalten), 0);
        else
            breiteSummen.assign(std::size_t(geradeSpalten), 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    return 1;
}

int KastenFilterBM000::FreigabeSpeicher()
{
    ring = std::vector<uint32_t>();
    summen = std::vector<uint32_t>();
    breiteSummen = std::vector<uint64_t>();
    return 1;
}

int KastenFilterBM000::LetzteZeileKopieren()
{
    const std::size_t o = std::size_t(rows - 1) * std::size_t(columns);
    std::memcpy(ausgabe->data + o, eingabe->data + o, std::size_t(columns) * sizeof(uint16_t));
    return 1;
}

int KastenFilterBM000::LetzteSpalteKopieren()
{
    for (int y = 0; y < rows; ++y) {
        const std::size_t o = std::size_t(y) * std::size_t(columns) + std::size_t(columns - 1);
        ausgabe->data[o] = eingabe->data[o];
    }
    return 1;
}

int KastenFilterBM000::Filterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    return RunRows(r, input, output, 0, input ? input->rows : 0);
}

int KastenFilterBM000::RunRows(int r, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow)
{
    radius = r;
    eingabe = input;
    ausgabe = output;
    try {
        const int k = Init();
        if (k != 1)
            return k;
        firstRow = std::max(firstRow, 0);
        endRow = std::min(endRow, rows);
        if (firstRow < endRow)
            Zeilen(firstRow, endRow);
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return 0;
    } catch (int code) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return code;
    }
}

void KastenFilterBM000::Zeilen(int firstRow, int endRow)
{
    const int gerade = std::min(endRow, geradeZeilen);
    for (int p = 0; p < 2; ++p) {
        // Plane rows j whose mosaic rows 2j + p lie in the band.
        const int j0 = (firstRow - p + 1) / 2;
        const int j1 = (gerade - p + 1) / 2;
        if (j0 < j1) {
            if (breiteSummen.empty())
                Ebene(p, j0, j1, summen.data());
            else
                Ebene(p, j0, j1, breiteSummen.data());
        }
    }
    if (columns & 1)
        for (int y = firstRow; y < endRow; ++y) {
            const std::size_t o = std::size_t(y) * std::size_t(columns) + std::size_t(columns - 1);
            ausgabe->data[o] = eingabe->data[o];
        }
    if ((rows & 1) && endRow == rows)
        static_cast<void>(LetzteZeileKopieren());  // cannot fail
}

// Plane rows j0 .. j1 - 1 of one row parity: the window of row j0 is summed
// from its 2r + 1 rows, then each further row enters while the one r + 1
// above leaves. Mirror images enter as often as the window covers them.
template <class S>
void KastenFilterBM000::Ebene(int p, int j0, int j1, S* __restrict s)
{
    const int hoehe = geradeZeilen / 2;
    const std::size_t C = std::size_t(columns);
    const int Ce = geradeSpalten;
    auto zeile = [&](int q) { return eingabe->data + std::size_t(2 * Spiegel(q, hoehe) + p) * C; };

    std::fill(s, s + Ce, S(0));
    // Feed index k holds plane row j0 - r + k.
    for (int k = 0; k < breite; ++k) {
        uint32_t* h = Slot(k);
        Horizontal(zeile(j0 - radius + k), h);
        for (int c = 0; c < Ce; ++c)
            s[c] += h[c];
    }
    Ausgabe(2 * j0 + p, s);
    for (int j = j0 + 1; j < j1; ++j) {
        const int k = j - j0 + 2 * radius;
        uint32_t* __restrict rein = Slot(k);
        const uint32_t* __restrict raus = Slot(k - breite);
        Horizontal(zeile(j + radius), rein);
        for (int c = 0; c < Ce; ++c)
            s[c] += S(rein[c]) - S(raus[c]);
        Ausgabe(2 * j + p, s);
    }
}

// 32-bit sums are read as signed values, as the plane box filter reads
// them; Init takes them only where the window's sum stays below 2^31.
template <class S>
void KastenFilterBM000::Ausgabe(int y, const S* __restrict s)
{
    uint16_t* __restrict o = ausgabe->data + std::size_t(y) * std::size_t(columns);
    // Truncating division through double: exact for every sum below 2^47
    // (kMaxRadius bounds them), and unlike the integer division it runs on
    // vector lanes.
    const double a = double(flaeche);
    for (int c = 0; c < geradeSpalten; ++c) {
        if constexpr (sizeof(S) == 4)
            o[c] = uint16_t(int32_t(double(int32_t(s[c])) / a));
        else
            o[c] = uint16_t(uint32_t(double(s[c]) / a));
    }
}

// Both column parities in one walk: each plane's running sum gains the
// sample entering its window and loses the one leaving it; at the left
// edge the leaving samples are mirror images, at the right edge the
// entering ones.
void KastenFilterBM000::Horizontal(const uint16_t* x, uint32_t* h) const
{
    const int r = radius;
    const int W = geradeSpalten / 2;
    const auto P = [x](int k, int q) { return uint32_t(x[2 * k + q]); };
    uint32_t s0 = P(0, 0), s1 = P(0, 1);
    for (int k = 1; k <= r; ++k) {
        s0 += 2u * P(k, 0);
        s1 += 2u * P(k, 1);
    }
    h[0] = s0;
    h[1] = s1;
    int k = 1;
    for (; k <= r; ++k) {
        s0 += P(k + r, 0) - P(r + 1 - k, 0);
        s1 += P(k + r, 1) - P(r + 1 - k, 1);
        h[2 * k] = s0;
        h[2 * k + 1] = s1;
    }
    for (; k < W - r; ++k) {
        s0 += P(k + r, 0) - P(k - r - 1, 0);
        s1 += P(k + r, 1) - P(k - r - 1, 1);
        h[2 * k] = s0;
        h[2 * k + 1] = s1;
    }
    for (; k < W; ++k) {
        const int e = 2 * (W - 1) - (k + r);
        s0 += P(e, 0) - P(k - r - 1, 0);
        s1 += P(e, 1) - P(k - r - 1, 1);
        h[2 * k] = s0;
        h[2 * k + 1] = s1;
    }
}
