// Statistics and histograms of the region records over a 16-bit image.

#include "CBereich.h"
#include "CBildInfo.h"
#include "CI2Matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

struct Rect {
    int top, left, bottom, right;
    bool Empty() const { return bottom < top || right < left; }
};

// Both corners are moved into the image separately. A region entirely past an edge therefore ends
// up on that edge: with 100 rows, top 120 and bottom 150 both become 99 and one row remains.
Rect Clamp(const CBereich& r, const CI2Matrix& image)
{
    // A negative clamp bound (empty image) leaves bottom < top.
    return Rect{std::clamp(r.top, 0, std::max(image.rows - 1, 0)), std::clamp(r.left, 0, std::max(image.columns - 1, 0)),
                std::min(std::max(r.bottom, 0), image.rows - 1), std::min(std::max(r.right, 0), image.columns - 1)};
}

[[nodiscard]] inline int Sample(const CI2Matrix& image, int y, int x)
{
    return image.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.columns) + static_cast<std::size_t>(x)];
}

template <class F>
void ForRect(const Rect& a, F&& f)
{
    if (a.Empty())
        return;
    for (int y = a.top; y <= a.bottom; ++y)
        for (int x = a.left; x <= a.right; ++x)
            f(y, x);
}

// The samples of the phase's colour: row parity bit 1, column parity bit 0.
template <class F>
void ForPhase(const Rect& a, int phase, F&& f)
{
    if (a.Empty())
        return;
    // Skips at most one row and one column to reach the wanted parity; the steps of 2 then keep
    // it. With top 5 and phase 1 the wanted row parity is 0, so the scan starts at row 6.
    const int y0 = a.top + (((a.top & 1) != ((phase >> 1) & 1)) ? 1 : 0);
    const int x0 = a.left + (((a.left & 1) != (phase & 1)) ? 1 : 0);
    for (int y = y0; y <= a.bottom; y += 2)
        for (int x = x0; x <= a.right; x += 2)
            f(y, x);
}

// A band of rows around the centre, then the caps above and below it
// column by column; every coordinate is clamped to the image. The centre and
// the point on the circle may lie anywhere in int range, so the sums and
// offsets are taken in 64 bits before they are clamped.
template <class F>
void ForDisc(const CKreisBereich& k, const CI2Matrix& image, F&& f)
{
    // An empty image would hand std::clamp an upper bound below its lower one, which is undefined.
    if (image.rows <= 0 || image.columns <= 0)
        return;
    const int64_t cy = k.centreRow, cx = k.centreColumn;
    const double dy = static_cast<double>(k.edgeRow - cy);
    const double dx = static_cast<double>(k.edgeColumn - cx);
    const double r2 = dy * dy + dx * dx;
    // Half the side of the square inscribed in the circle, rounded: radius 10 gives 7. The band
    // covers the rows within that distance of the centre, the caps the remainder.
    const int64_t v = static_cast<int64_t>(std::sqrt(r2) * 0.7071067811865476 + 0.5);
    auto clampRow = [&](int64_t y) { return static_cast<int>(std::clamp<int64_t>(y, 0, image.rows - 1)); };
    auto clampColumn = [&](int64_t x) { return static_cast<int>(std::clamp<int64_t>(x, 0, image.columns - 1)); };
    auto halfChord = [&](int64_t offset) {
        const double o = static_cast<double>(offset);
        // A centre far outside the image can give a clamped row an offset beyond the radius; rest
        // is then negative and the half chord becomes 0.
        const double rest = r2 - o * o;
        return static_cast<int64_t>(std::sqrt(std::max(rest, 0.0)) + 0.5);
    };

    const int bandTop = clampRow(cy - v);
    const int bandBottom = clampRow(cy + v);
    for (int y = bandTop; y <= bandBottom; ++y) {
        const int64_t d = halfChord(y - cy);
        const int x1 = clampColumn(cx + d - 1);
        // A row spans 2d samples, from cx - d to cx + d - 1. The test on d is needed because at
        // the image's edge both clamped ends can coincide although the chord is empty.
        for (int x = clampColumn(cx - d); x <= x1 && d > 0; ++x)
            f(y, x);
    }
    const int x0 = clampColumn(cx - v);
    const int x1 = clampColumn(cx + v);
    // The caps take only rows outside the band, so no sample is visited twice. For centre 50 and
    // radius 10 the band is rows 43 to 57, and column 50 adds rows 40 to 42 and 58 to 59.
    for (int x = x0; x <= x1; ++x) {
        const int64_t e = halfChord(x - cx);
        for (int y = clampRow(cy - e); y < bandTop; ++y)
            f(y, x);
        const int last = clampRow(cy + e - 1);
        for (int y = bandBottom + 1; y <= last; ++y)
            f(y, x);
    }
}

// Count, mean, sample deviation and first extremes in scan order.
struct Stats {
    double sum = 0.0, squares = 0.0;
    int count = 0;
    // An area without samples keeps 65535 and 0, values that displace nothing when the record is
    // merged into one of 16-bit samples.
    int minimum = 65535, minColumn = 0, minRow = 0;
    int maximum = 0, maxColumn = 0, maxRow = 0;

    void Extremes(int v, int y, int x)
    {
        ++count;
        // The strict comparison keeps the position visited first among equal values. For a disc,
        // that puts the band before the caps.
        if (v < minimum) {
            minimum = v;
            minColumn = x;
            minRow = y;
        }
        if (v > maximum) {
            maximum = v;
            maxColumn = x;
            maxRow = y;
        }
    }
    // The extremes follow the integer v while the sums take value and square, so the logarithmic
    // variant can average logarithms and still report extremes as sample values.
    void Add(int v, int y, int x, double value, double square)
    {
        Extremes(v, y, x);
        sum += value;
        squares += square;
    }
    void Write(CBildInfo* info) const
    {
        const double mean = count >= 1 ? sum / count : 0.0;
        // The divisor is count - 1: samples 2 and 4 give sum 6 and squares 20, so (20 - 18) / 1 =
        // 2 and a deviation of about 1.41. A single sample reports 0.
        const double sd = count >= 2 ? std::sqrt((squares - sum * sum / count) / (count - 1)) : 0.0;
        static_cast<void>(info->Setzen(count, mean, sd, minimum, minColumn, minRow, maximum, maxColumn, maxRow));  // only stores
    }
};

// The caller passes the area as a function that takes a visitor and runs it over the coordinates,
// so one body serves rectangle, phase and disc.
template <class Area>
[[nodiscard]] int Info(const CI2Matrix& image, CBildInfo* info, Area&& area)
{
    Stats s;
    area([&](int y, int x) {
        const int v = Sample(image, y, x);
        // Unsigned, because 65535 squared is 4294836225: too large for a 32-bit int, but within 32
        // unsigned bits.
        const uint32_t sq = static_cast<uint32_t>(v) * static_cast<uint32_t>(v);
        s.Add(v, y, x, v, sq);
    });
    s.Write(info);
    return 0;
}

template <class Area>
[[nodiscard]] int LogInfo(const CI2Matrix& image, CBildInfo* info, Area&& area)
{
    Stats s;
    area([&](int y, int x) {
        // Zero has no finite logarithm and is counted as 1, which adds 0 to the sums; the reported
        // minimum is then 1 as well.
        const int v = std::max(Sample(image, y, x), 1);
        const double l = std::log(static_cast<double>(v));
        s.Add(v, y, x, l, l * l);
    });
    s.Write(info);
    return 0;
}

template <class Area>
[[nodiscard]] int DiffInfo(const CI2Matrix& a, const CI2Matrix& b, CBildInfo* info, Area&& area)
{
    // Checked before the area runs, since its coordinates were clamped to the first image only. On
    // a mismatch info stays as it was.
    if (a.rows != b.rows || a.columns != b.columns)
        return 1;
    Stats s;
    area([&](int y, int x) {
        const int d = Sample(a, y, x) - Sample(b, y, x);
        // 64 bits: a difference of 16-bit samples squared exceeds an int.
        const int64_t sq = static_cast<int64_t>(d) * d;
        s.Add(d, y, x, d, static_cast<double>(sq));
    });
    s.Write(info);
    return 0;
}

// Sums the weight, the weighted coordinates and their products, then divides by the weight so that
// the record holds means. v is a double, which keeps products such as v * x * x out of integer
// arithmetic.
template <class Area>
[[nodiscard]] int Moments(const CI2Matrix& image, CBildInfo2* info, Area&& area)
{
    double w = 0, wx = 0, wy = 0, wxx = 0, wxy = 0, wyy = 0;
    area([&](int y, int x) {
        const double v = Sample(image, y, x);
        w += v;
        wx += v * x;
        wy += v * y;
        wxx += v * x * x;
        wxy += v * x * y;
        wyy += v * y * y;
    });
    if (w > 0) {
        wx /= w;
        wy /= w;
        wxx /= w;
        wxy /= w;
        wyy /= w;
    }
    static_cast<void>(info->Setzen(w, wx, wy, wxx, wxy, wyy));  // only stores
    return 0;
}

template <class Area>
[[nodiscard]] int PowerMean(const CI2Matrix& image, CBildInfo4* info, Area&& area)
{
    // The exponent has to be in the record beforehand. With exponent 2, samples 3 and 4 give a
    // mean of 12.5 and a result of about 3.54.
    const double p = info->exponent;
    double sum = 0.0;
    int count = 0;
    area([&](int y, int x) {
        // Raising 0 to a negative exponent would give infinity, so zero samples count as 1.
        sum += std::pow(static_cast<double>(std::max(Sample(image, y, x), 1)), p);
        ++count;
    });
    const double mean = count >= 1 ? sum / count : 0.0;
    info->anzahl = count;
    info->mittelwert = std::pow(mean, 1.0 / p);
    return 0;
}

// Compares with the second neighbour below and to the right, which has the same Bayer colour. The
// caller has to keep y + 2 and x + 2 inside the image.
double SquaredSteps(const CI2Matrix& image, int y, int x)
{
    const int v = Sample(image, y, x);
    const int64_t a = v - Sample(image, y + 2, x);
    const int64_t b = v - Sample(image, y, x + 2);
    return static_cast<double>(a * a + b * b);
}

// Forward differences near the first edge, backward near the last, central
// (halved by an arithmetic shift) in between. Above half the area's side the
// two edge zones overlap, and a forward partner can lie past the frame: it is
// then taken at the frame's last row or column reached in steps of the
// pattern (1, or 2 to keep to the pixel's Bayer colour).
[[nodiscard]] int Gradient(const CI2Matrix& image, CBildInfo5* info, int top, int left, int bottom, int right, int d, int step)
{
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    if (d >= w)
        return -3;
    if (d >= h)
        return -4;
    // With last index 99, distance 10 and step 2, position 80 pairs with 90, while 94 would reach
    // 104 and is paired with 98 instead.
    const auto ahead = [d, step](int p, int last) { return p <= last - d ? p + d : p + (last - p) / step * step; };
    const int lastRow = image.rows - 1, lastColumn = image.columns - 1;
    double sgx = 0, sgx2 = 0, sgy = 0, sgy2 = 0, sa = 0, sa2 = 0;
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        const int cy = y - top;
        for (int x = left; x <= right; ++x) {
            const int cx = x - left;
            const int v = Sample(image, y, x);
            int gx, gy;
            // The forward zone is tested first and so wins where the zones overlap: with width 5
            // and distance 3, columns 0 to 2 look ahead and 3 and 4 look back.
            if (cx < d)
                gx = Sample(image, y, ahead(x, lastColumn)) - v;
            else if (w - 1 - cx < d)
                gx = v - Sample(image, y, x - d);
            else
                gx = (Sample(image, y, x + d) - Sample(image, y, x - d)) >> 1;
            if (cy < d)
                gy = Sample(image, ahead(y, lastRow), x) - v;
            else if (h - 1 - cy < d)
                gy = v - Sample(image, y - d, x);
            else
                gy = (Sample(image, y + d, x) - Sample(image, y - d, x)) >> 1;
            const double angle = std::atan2(static_cast<double>(gy), static_cast<double>(gx));
            sgx += gx;
            sgx2 += static_cast<double>(static_cast<int64_t>(gx) * gx);
            sgy += gy;
            sgy2 += static_cast<double>(static_cast<int64_t>(gy) * gy);
            sa += angle;
            sa2 += angle * angle;
            ++count;
        }
    }
    static_cast<void>(info->Setzen(count, sgx, sgy, sa, sgx2, sgy2, sa2));  // only stores
    return 0;
}

void Histogram(int topBin, const CI2Matrix& image, const Rect& a, int phase, int* const hist[4], int histCount)
{
    // Each array in use must have topBin + 1 entries; earlier counts are discarded.
    for (int i = 0; i < histCount; ++i)
        std::fill(hist[i], hist[i] + topBin + 1, 0);
    ForRect(a, [&](int y, int x) {
        // The exclusive or renumbers the colours relative to the phase, so the phase's own samples
        // go to hist[0]. With phase 1, row 4 column 7 has parity 1 and gives 0; row 5 column 7 has
        // parity 3 and gives 2.
        const int index = histCount == 1 ? 0 : ((((y & 1) << 1) | (x & 1)) ^ (phase & 3));
        ++hist[index][std::min(Sample(image, y, x), topBin)];
    });
}

} // namespace

// Plain rectangle.

int CBereich::BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const
{
    const Rect a = Clamp(*this, image);
    return Info(image, info, [&](auto f) { ForRect(a, f); });
}

int CBereich::BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const
{
    const Rect a = Clamp(*this, image);
    return Moments(image, info, [&](auto f) { ForRect(a, f); });
}

int CBereich::LogBildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const
{
    const Rect a = Clamp(*this, image);
    return LogInfo(image, info, [&](auto f) { ForRect(a, f); });
}

int CBereich::DifferenzBildInfoBerechnen(const CI2Matrix& a, const CI2Matrix& b, CBildInfo* info) const
{
    const Rect r = Clamp(*this, a);
    return DiffInfo(a, b, info, [&](auto f) { ForRect(r, f); });
}

int CBereich::PotenzMittelBerechnen(const CI2Matrix& image, CBildInfo4* info) const
{
    const Rect a = Clamp(*this, image);
    return PowerMean(image, info, [&](auto f) { ForRect(a, f); });
}

int CBereich::DifferenzQuadratSumme(const CI2Matrix& image, CBildInfo3* info) const
{
    const Rect a = Clamp(*this, image);
    double sum = 0.0;
    int count = 0;
    // Two rows and columns fewer, so that each partner still lies inside the region. A region
    // under three samples in either direction yields count 0 and sum 0.
    ForRect(Rect{a.top, a.left, a.bottom - 2, a.right - 2}, [&](int y, int x) {
        sum += SquaredSteps(image, y, x);
        ++count;
    });
    static_cast<void>(info->Setzen(count, sum));  // only stores
    return 0;
}

int CBereich::GradientenStatistik(const CI2Matrix& image, CBildInfo5* info) const
{
    const int d = info->abstand;
    if (d < 1)
        return -2;
    const Rect a = Clamp(*this, image);
    if (a.Empty())
        return -3;
    return Gradient(image, info, a.top, a.left, a.bottom, a.right, d, 1);
}

int CBereich::Histogramm(int topBin, const CI2Matrix& image, int* histogram) const
{
    // The array is left untouched here, not even cleared.
    if (topBin <= 0)
        return 0;
    int* const hist[4] = {histogram, nullptr, nullptr, nullptr};
    Histogram(topBin, image, Clamp(*this, image), 0, hist, 1);
    return 0;
}

// Rectangle with a phase: the samples of one colour.

int CBereich_Offset::BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const
{
    const Rect a = Clamp(*this, image);
    return Info(image, info, [&](auto f) { ForPhase(a, phase, f); });
}

int CBereich_Offset::BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const
{
    const Rect a = Clamp(*this, image);
    return Moments(image, info, [&](auto f) { ForPhase(a, phase, f); });
}

int CBereich_Offset::LogBildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const
{
    const Rect a = Clamp(*this, image);
    return LogInfo(image, info, [&](auto f) { ForPhase(a, phase, f); });
}

int CBereich_Offset::DifferenzBildInfoBerechnen(const CI2Matrix& a, const CI2Matrix& b, CBildInfo* info) const
{
    const Rect r = Clamp(*this, a);
    return DiffInfo(a, b, info, [&](auto f) { ForPhase(r, phase, f); });
}

int CBereich_Offset::PotenzMittelBerechnen(const CI2Matrix& image, CBildInfo4* info) const
{
    const Rect a = Clamp(*this, image);
    return PowerMean(image, info, [&](auto f) { ForPhase(a, phase, f); });
}

int CBereich_Offset::DifferenzQuadratSumme(const CI2Matrix& image, CBildInfo3* info) const
{
    const Rect a = Clamp(*this, image);
    double sum = 0.0;
    int count = 0;
    ForPhase(a, phase, [&](int y, int x) {
        // Drops samples whose partners would leave the region, the counterpart of the shortened
        // rectangle in the plain version.
        if (y + 2 <= a.bottom && x + 2 <= a.right) {
            sum += SquaredSteps(image, y, x);
            ++count;
        }
    });
    static_cast<void>(info->Setzen(count, sum));  // only stores
    return 0;
}

int CBereich_Offset::GradientenStatistik(const CI2Matrix& image, CBildInfo5* info) const
{
    const int d = info->abstand;
    if (d < 1)
        return -2;
    // Start on the region's colour so that distance 2d compares like samples.
    const int movedLeft = left + (((left & 1) != (phase & 1)) ? 1 : 0);
    const int movedTop = top + (((top & 1) != ((phase >> 1) & 1)) ? 1 : 0);
    CBereich moved;
    static_cast<void>(moved.Init(movedLeft, movedTop, right, bottom));  // cannot fail
    const Rect a = Clamp(moved, image);
    if (a.Empty())
        return -3;
    // Doubled, such a distance passes every width an int can give.
    if (d > INT_MAX / 2)
        return -3;
    // The distance counts samples of one colour, so 3 means 6 pixels. Gradient still visits every
    // pixel of the area, each compared within its own colour.
    return Gradient(image, info, a.top, a.left, a.bottom, a.right, 2 * d, 2);
}

int CBereich_Offset::HistogrammBayer(int topBin, const CI2Matrix& image, int* h0, int* h1, int* h2, int* h3) const
{
    if (topBin <= 0)
        return 0;
    int* const hist[4] = {h0, h1, h2, h3};
    // Every sample of the rectangle is counted, spread over the four arrays; h0 takes the region's
    // own colour.
    Histogram(topBin, image, Clamp(*this, image), phase, hist, 4);
    return 0;
}

// Disc.

int CKreisBereich::BildInfoBerechnen(const CI2Matrix& image, CBildInfo* info) const
{
    return Info(image, info, [&](auto f) { ForDisc(*this, image, f); });
}

int CKreisBereich::BildInfo2Berechnen(const CI2Matrix& image, CBildInfo2* info) const
{
    return Moments(image, info, [&](auto f) { ForDisc(*this, image, f); });
}

// Free operations over the samples equal to a key.

int BildInfo2Berechnen(int key, const CI2Matrix& image, CBildInfo2* info)
{
    // Every sample taken equals the key, so the key is each one's weight.
    return Moments(image, info, [&](auto f) {
        // With key 0 the total weight is 0, the division is skipped and the moments stay 0.
        for (int y = 0; y < image.rows; ++y)
            for (int x = 0; x < image.columns; ++x)
                if (Sample(image, y, x) == key)
                    f(y, x);
    });
}

int BereichVonWertBestimmen(int key, const CI2Matrix& image, CBereich* region)
{
    // Starts inside out, minima at the far corner and maxima at 0, so that the first match sets
    // both.
    int minRow = image.rows - 1, minColumn = image.columns - 1, maxRow = 0, maxColumn = 0;
    // When the key does not occur the region becomes the whole image; the return value is 0 in
    // both cases.
    bool found = false;
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.columns; ++x)
            if (Sample(image, y, x) == key) {
                found = true;
                minRow = std::min(minRow, y);
                maxRow = std::max(maxRow, y);
                minColumn = std::min(minColumn, x);
                maxColumn = std::max(maxColumn, x);
            }
    // Init only stores the corners.
    if (found)
        static_cast<void>(region->Init(minColumn, minRow, maxColumn, maxRow));
    else
        static_cast<void>(region->Init(0, 0, image.columns - 1, image.rows - 1));
    return 0;
}
