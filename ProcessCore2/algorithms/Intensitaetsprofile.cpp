/*
 * Pulls one-dimensional series out of a 16-bit image stored as one packed row-major buffer:
 * samples on circles, single rows or columns, and the four interleaved colour positions of 2 x 2
 * cells. The straight profiles share one helper that checks index and capacity before it writes.
 * The contrast profile runs the circle minimum and maximum once per step along a line. The
 * cell-based functions add up each of the four positions separately over the chosen columns or
 * rows. No state is kept between calls, and results go into caller arrays, except for the pair
 * writer, which stores into the image.
 */
#include "Intensitaetsprofile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The constant the circle kernels use for a full turn.
constexpr double kVollkreis = 6.283185307178;

[[nodiscard]] bool Empty(const CI2Matrix& image)
{
    return image.rows <= 0 || image.columns <= 0 || image.data == nullptr;
}

// Does no bounds check, so callers test Empty and both indices first. Multiplying in size_t keeps
// the offset of a large image from overflowing int.
[[nodiscard]] inline int At(const CI2Matrix& image, int y, int x)
{
    return image.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.columns) + static_cast<std::size_t>(x)];
}

// Rows (or columns) first, first + step, ... of one line.
[[nodiscard]] int Line(const CI2Matrix& image, bool alongRow, int index, int start, int step, int capacity, int* positions,
         int* values)
{
    if (Empty(image))
        return 0;
    const int across = alongRow ? image.rows : image.columns;
    const int along = alongRow ? image.columns : image.rows;
    if (index < 0 || index >= across)
        return 0;
    // Rounds up the number of positions below along: length 7 from 1 in steps of 2 gives (6 + 1) /
    // 2 = 3, the positions 1, 3 and 5. A line no longer than start gives 0.
    const int n = along > start ? (along - start + step - 1) / step : 0;
    if (capacity < n)
        return 0;
    for (int k = 0; k < n; ++k) {
        const int p = start + k * step;
        positions[k] = p;
        values[k] = alongRow ? At(image, index, p) : At(image, p, index);
    }
    return n;
}

// Columns first, first + 2, ... <= last, each with its right neighbour,
// must lie inside the image.
[[nodiscard]] int PairColumns(const CI2Matrix& image, int first, int last)
{
    if (first < 0 || last < first)
        return 0;
    // Columns 3 to 8 give 5 / 2 + 1 = 3 columns, namely 3, 5 and 7. The neighbour of 7 is 8, so
    // the image needs at least 9 columns. Callers also use the result as the divisor of their
    // means, hence the early exit on 0.
    const int c = (last - first) / 2 + 1;
    const int lastUsed = first + 2 * (c - 1);
    return lastUsed + 1 <= image.columns - 1 ? c : 0;
}

} // namespace

int KreisProfil(const CI2Matrix& image, int centreRow, int centreColumn, int pointRow, int pointColumn, int capacity,
                int* angles, int* values, int samples, double divisor)
{
    const double dr = pointRow - centreRow;
    const double dc = pointColumn - centreColumn;
    const double r = std::sqrt(dr * dr + dc * dc);
    // Fewer than one sample counts as one, which keeps the division defined.
    const double step = kVollkreis / std::max(samples, 1);
    // Rows grow downwards, hence centre minus point: a point straight above the centre gives +pi /
    // 2.
    const double theta0 = std::atan2(static_cast<double>(centreRow - pointRow), static_cast<double>(pointColumn - centreColumn));
    // Comes to about samples / divisor; a divisor below 1 counts as 1, so one full turn is the
    // most that is taken.
    const double count = std::trunc(kVollkreis / (std::max(divisor, 1.0) * step));
    // Written as a negation so that a NaN divisor, which passes through std::max, is refused as
    // well. The capacity is compared in double, ahead of the cast to int.
    if (!(count >= 0) || count > capacity)
        return 0;
    const int n = static_cast<int>(count);
    for (int i = 0; i < n; ++i) {
        const double theta = theta0 + i * step;
        // theta0 lies in -pi..pi and the sum is not wrapped, so over a full turn the angles keep
        // rising and can reach about 9424.
        angles[i] = static_cast<int>(1000.0 * theta);
        // Adding 0.5 before the truncation rounds to the nearest pixel: 7.6 becomes 8.1 and then
        // 8.
        const double col = std::trunc(centreColumn + r * std::cos(theta) + 0.5);
        const double row = std::trunc(centreRow - r * std::sin(theta) + 0.5);
        // Tested in double before any cast, so a circle far outside the image cannot overflow an
        // int. An outside sample still takes its slot, which keeps values in step with angles.
        const bool inside = row >= 0 && row < image.rows && col >= 0 && col < image.columns && !Empty(image);
        values[i] = inside ? At(image, static_cast<int>(row), static_cast<int>(col)) : -1;
    }
    return n;
}

int KreisMinMax(const CI2Matrix& image, int centreRow, int centreColumn, int pointRow, int pointColumn, int* minimum,
                int* maximum)
{
    const double dr = pointRow - centreRow;
    const double dc = pointColumn - centreColumn;
    const double r = std::sqrt(dr * dr + dc * dc);
    const double theta0 = std::atan2(static_cast<double>(centreRow - pointRow), static_cast<double>(pointColumn - centreColumn));
    // Takes about one sample per pixel of circumference: radius 5 gives 32. Radius 0 gives 1, so
    // the centre pixel alone is both minimum and maximum.
    const int n = static_cast<int>(6.283185307179586 * r + 1);
    int lo = -1, hi = -1;
    bool any = false;
    for (int i = 0; i < n && !Empty(image); ++i) {
        const double theta = theta0 + i * 6.283185307179586 * (1.0 / n);
        const double col = std::trunc(centreColumn + r * std::cos(theta) + 0.5);
        const double row = std::trunc(centreRow - r * std::sin(theta) + 0.5);
        if (!(row >= 0 && row < image.rows && col >= 0 && col < image.columns))
            continue;
        const int v = At(image, static_cast<int>(row), static_cast<int>(col));
        // The first sample inside sets both bounds, so the starting -1 never enters a comparison.
        if (!any) {
            lo = hi = v;
            any = true;
        } else if (v < lo) {
            lo = v;
        } else if (v > hi) {
            hi = v;
        }
    }
    *minimum = lo;
    *maximum = hi;
    return 0;
}

[[nodiscard]] int KontrastProfil(const CI2Matrix& image, int centreRow, int centreColumn, int endRow, int endColumn, int capacity,
                   int* steps, int* contrasts)
{
    const int dRow = endRow - centreRow;
    const int dColumn = endColumn - centreColumn;
    // The longer axis advances by exactly one pixel per step and the other coordinate is
    // interpolated. From (10, 10) to (14, 12) there are 4 steps, and step 3 gives row 13 and
    // column trunc(10 + 3 * 2 / 4) = 11.
    const bool rowsStepped = std::abs(dRow) >= std::abs(dColumn);
    const int count = std::max(std::abs(dRow), std::abs(dColumn));
    if (Empty(image) || count == 0 || capacity < count)
        return 0;
    for (int h = 1; h <= count; ++h) {
        int row, column;
        if (rowsStepped) {
            // s takes the sign of dRow, so s / dRow is positive and the column moves towards the
            // end point. dRow cannot be 0 here, because its magnitude equals count.
            const int s = dRow > 0 ? h : -h;
            row = centreRow + s;
            column = static_cast<int>(std::trunc(centreColumn + static_cast<double>(s) * dColumn / dRow));
        } else {
            const int s = dColumn > 0 ? h : -h;
            column = centreColumn + s;
            row = static_cast<int>(std::trunc(centreRow + static_cast<double>(s) * dRow / dColumn));
        }
        int lo = 0, hi = 0;
        // A point off the image leaves lo and hi at 0: no contrast there.
        static_cast<void>(KreisMinMax(image, centreRow, centreColumn, row, column, &lo, &hi));
        steps[h - 1] = h;
        // hi 300 and lo 100 give 200 * 1000 / 400 = 500, and for 16-bit samples the product fits
        // an int. An all-zero circle sums to 0 and one without samples to -2; both take the 0
        // branch, so the divisor is never 0.
        contrasts[h - 1] = hi + lo > 0 ? (hi - lo) * 1000 / (hi + lo) : 0;
    }
    return count;
}

int ZeilenProfil(const CI2Matrix& image, int row, int capacity, int* positions, int* values)
{
    return Line(image, true, row, 0, 1, capacity, positions, values);
}

int ZeilenProfilGerade(const CI2Matrix& image, int row, int capacity, int* positions, int* values)
{
    return Line(image, true, row, 0, 2, capacity, positions, values);
}

int ZeilenProfilUngerade(const CI2Matrix& image, int row, int capacity, int* positions, int* values)
{
    return Line(image, true, row, 1, 2, capacity, positions, values);
}

int SpaltenProfil(const CI2Matrix& image, int column, int capacity, int* positions, int* values)
{
    return Line(image, false, column, 0, 1, capacity, positions, values);
}

int SpaltenProfilGerade(const CI2Matrix& image, int column, int capacity, int* positions, int* values)
{
    return Line(image, false, column, 0, 2, capacity, positions, values);
}

int SpaltenProfilUngerade(const CI2Matrix& image, int column, int capacity, int* positions, int* values)
{
    return Line(image, false, column, 1, 2, capacity, positions, values);
}

int ZeilenPaareLesen(const CI2Matrix& image, int row, int capacity, int* first, int* second)
{
    if (Empty(image) || row < 0 || row >= image.rows || image.columns % 2 != 0)
        return 0;
    const int n = image.columns / 2;
    // Capacity counts pairs, not samples: a row of 640 columns needs 320 entries in each array.
    if (capacity < n)
        return 0;
    for (int k = 0; k < n; ++k) {
        first[k] = At(image, row, 2 * k);
        second[k] = At(image, row, 2 * k + 1);
    }
    return n;
}

int ZeilenPaareSchreiben(CI2Matrix& image, int row, int capacity, const int* first, const int* second)
{
    if (Empty(image) || row < 0 || row >= image.rows || image.columns % 2 != 0)
        return 0;
    const int n = image.columns / 2;
    if (capacity < n)
        return 0;
    uint16_t* line = image.data + static_cast<std::size_t>(row) * static_cast<std::size_t>(image.columns);
    for (int k = 0; k < n; ++k) {
        // Keeps the low 16 bits only, so values must lie in 0..65535 to be read back unchanged;
        // 65536 would be stored as 0.
        line[2 * k] = static_cast<uint16_t>(first[k]);
        line[2 * k + 1] = static_cast<uint16_t>(second[k]);
    }
    return n;
}

[[nodiscard]] int ZeilenProfilBayer(const CI2Matrix& image, int firstColumn, int lastColumn, int rowCount, unsigned* pos1,
                      int* val1, unsigned* pos2, int* val2, unsigned* pos3, int* val3, unsigned* pos4, int* val4,
                      bool mean)
{
    if (Empty(image))
        return 0;
    const int c = PairColumns(image, firstColumn, lastColumn);
    if (c == 0)
        return 0;
    // Takes whole row pairs counted from row 0: rowCount 7 on 6 rows gives 6, hence 3 entries.
    // With no capacity argument, each output array must be able to hold n / 2 entries.
    const int n = std::min(rowCount, image.rows) / 2 * 2;
    for (int k = 0; k < n / 2; ++k) {
        // Adds in 64 bits and narrows to int at the end. Without mean, a sum of full-scale samples
        // fits an int for c up to 32768.
        long long s[4] = {0, 0, 0, 0};
        for (int i = 0; i < c; ++i) {
            const int x = firstColumn + 2 * i;
            s[0] += At(image, 2 * k, x);
            s[1] += At(image, 2 * k, x + 1);
            s[2] += At(image, 2 * k + 1, x);
            s[3] += At(image, 2 * k + 1, x + 1);
        }
        const int d = mean ? c : 1;
        pos1[k] = pos2[k] = static_cast<unsigned>(2 * k);
        pos3[k] = pos4[k] = static_cast<unsigned>(2 * k + 1);
        val1[k] = static_cast<int>(s[0] / d);
        val2[k] = static_cast<int>(s[1] / d);
        val3[k] = static_cast<int>(s[2] / d);
        val4[k] = static_cast<int>(s[3] / d);
    }
    // A negative rowCount makes n negative or 0, the loop is skipped and 0 is returned.
    return std::max(n / 2, 0);
}

[[nodiscard]] int SpaltenProfilBayer(const CI2Matrix& image, int firstRow, int lastRow, int columnCount, int* pos1, int* val1,
                       int* pos2, int* val2, int* pos3, int* val3, int* pos4, int* val4)
{
    if (Empty(image) || firstRow < 0 || lastRow < firstRow)
        return 0;
    // Rows 2 to 7 give 3 rows, 2, 4 and 6, with 3, 5 and 7 read as their lower partners.
    const int c = (lastRow - firstRow) / 2 + 1;
    // The rows one further down must exist as well.
    if (firstRow + 2 * (c - 1) + 1 > image.rows - 1)
        return 0;
    const int n = std::min(columnCount, image.columns) / 2 * 2;
    for (int k = 0; k < n / 2; ++k) {
        long long s[4] = {0, 0, 0, 0};
        for (int i = 0; i < c; ++i) {
            const int y = firstRow + 2 * i;
            s[0] += At(image, y, 2 * k);
            s[1] += At(image, y, 2 * k + 1);
            s[2] += At(image, y + 1, 2 * k);
            s[3] += At(image, y + 1, 2 * k + 1);
        }
        // Series 1 and 3 share the even column here, whereas in ZeilenProfilBayer series 1 and 2
        // share a row.
        pos1[k] = pos3[k] = 2 * k;
        pos2[k] = pos4[k] = 2 * k + 1;
        val1[k] = static_cast<int>(s[0] / c);
        val2[k] = static_cast<int>(s[1] / c);
        val3[k] = static_cast<int>(s[2] / c);
        val4[k] = static_cast<int>(s[3] / c);
    }
    return std::max(n / 2, 0);
}

int ZeilenStatistikBayer(const CI2Matrix& image, int firstColumn, int lastColumn, int firstRow, int lastRow,
                         int capacity, unsigned* rows1, float* mean1, float* sd1, unsigned* rows2, float* mean2,
                         float* sd2, unsigned* rows3, float* mean3, float* sd3, unsigned* rows4, float* mean4,
                         float* sd4)
{
    if (Empty(image) || firstRow < 0 || capacity < 1)
        return 0;
    const int c = PairColumns(image, firstColumn, lastColumn);
    if (c == 0)
        return 0;
    // The limit is applied to rows, not entries: capacity 4 from row 0 cuts lastRow to 3, which
    // leaves the two entries for rows 0 and 2.
    if (lastRow - firstRow + 1 > capacity)
        lastRow = firstRow + capacity - 1;
    unsigned* rows[4] = {rows1, rows2, rows3, rows4};
    float* means[4] = {mean1, mean2, mean3, mean4};
    float* sds[4] = {sd1, sd2, sd3, sd4};
    int count = 0;
    // Each entry also reads the row below, which must exist.
    for (int y = firstRow; y <= lastRow && y + 1 <= image.rows - 1; y += 2) {
        const int k = (y - firstRow) / 2;
        for (int g = 0; g < 4; ++g) {
            // The high bit of g picks the row and the low bit the column, so g = 2 is the lower
            // row at the unshifted column.
            const int row = y + (g >> 1);
            const int shift = g & 1;
            // Both totals are enough for the deviation: samples 2, 4, 6 give sum 12 and squares
            // 56, then (56 - 144 / 3) / 2 = 4 and a deviation of 2.
            double sum = 0.0, squares = 0.0;
            for (int i = 0; i < c; ++i) {
                const int v = At(image, row, firstColumn + 2 * i + shift);
                sum += v;
                // The product is formed in 64 bits because 65535 * 65535 does not fit an int.
                squares += static_cast<double>(static_cast<long long>(v) * v);
            }
            rows[g][k] = static_cast<unsigned>(row);
            means[g][k] = static_cast<float>(sum) * (1.0f / static_cast<float>(c));
            // One sample has no deviation: 0 / 0 gives a NaN, as callers expect.
            sds[g][k] = static_cast<float>(std::sqrt((squares - sum * sum / c) / (c - 1)));
        }
        ++count;
    }
    return count;
}
