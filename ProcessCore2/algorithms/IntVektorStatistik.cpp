/*
 * Works on plain int arrays: extremes, mean and deviation, least-squares lines, percentile
 * positions in a histogram, and arithmetic that changes an array in place. The functions are
 * independent of each other and share no state; the caller owns the arrays. The in-place functions
 * answer 1 for an empty array and leave it untouched, and their 64-bit or floating-point
 * intermediates let results be limited before they are stored as int.
 */
#include "IntVektorStatistik.h"

#include "CBildInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

int IntVektorStatistik(int n, const int* v, CBildInfo* info)
{
    if (n <= 0) {
        // Nothing to measure; the extremes have no first element to start from.
        static_cast<void>(info->Setzen(0, 0.0, 0.0, 0, 0, 0, 0, 0, 0));  // only stores
        return 0;
    }
    // The strict comparisons below keep the first index when an extreme occurs more than once.
    int minimum = v[0], minIndex = 0, maximum = v[0], maxIndex = 0;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < n; ++i) {
        const int x = v[i];
        if (x < minimum) {
            minimum = x;
            minIndex = i;
        }
        if (x > maximum) {
            maximum = x;
            maxIndex = i;
        }
        sum += x;
        // The square as a 32-bit product; in 64 bits so an out-of-range
        // value cannot wrap into nonsense.
        squares += static_cast<double>(static_cast<int64_t>(x) * x);
    }
    const double mean = sum / n;
    // Sample deviation with divisor n - 1, so a single value gets 0. For 2, 4, 6 the sum is 12 and
    // the squares 56: (56 - 48) / 2 = 4, deviation 2.
    const double sd = n >= 2 ? std::sqrt((squares - sum * sum / n) / (n - 1)) : 0.0;
    static_cast<void>(info->Setzen(n, mean, sd, minimum, minIndex, 0, maximum, maxIndex, 0));  // only stores
    return 0;
}

// Least-squares line through the origin, slope = sum(xy) / sum(xx). With no values, or when every
// x is 0, the slope is set to 0 and the answer is 1.
int IntVektorRegressionUrsprung(int n, const int* x, const int* y, double* slope)
{
    double sxy = 0.0, sxx = 0.0;
    for (int i = 0; i < n; ++i) {
        sxy += static_cast<double>(x[i]) * y[i];
        sxx += static_cast<double>(x[i]) * x[i];
    }
    if (sxx == 0.0) {
        *slope = 0.0;
        return 1;
    }
    *slope = sxy / sxx;
    return 0;
}

int IntVektorRegression(int n, const int* x, const int* y, double* slope, double* offset)
{
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += static_cast<double>(x[i]) * x[i];
        sxy += static_cast<double>(x[i]) * y[i];
    }
    // The determinant of the normal equations, 0 when there are no values or just one. For x = 0,
    // 1, 2 and y = 1, 3, 5 it is 3 * 5 - 3 * 3 = 6, giving slope 2 and offset 1.
    const double d = n * sxx - sx * sx;
    if (d == 0.0) {
        *slope = 0.0;
        *offset = 0.0;
        return 1;
    }
    *slope = (n * sxy - sx * sy) * (1.0 / d);
    *offset = (sxx * sy - sxy * sx) * (1.0 / d);
    return 0;
}

// Adds bins from the top downward until they hold the upper share of total. The histogram needs
// top + 1 entries. With bins 5, 3, 1, 1, total 10 and 80 percent, the threshold is 2 and the index
// 2. If the bins never reach the threshold, the index ends at 0.
int HistogrammPerzentilOben(int top, int total, const int* histogram, double percent, int* index)
{
    if (top <= 0)
        return 1;
    const int threshold = static_cast<int>(total - total * percent * 0.01 + 0.5);
    int i = top;
    long long tail = histogram[top];
    while (tail < threshold && i > 0) {
        --i;
        tail += histogram[i];
    }
    *index = i;
    return 0;
}

// Searches the cumulative counts for the highest bin whose count does not exceed the threshold.
// With bins 5, 3, 1, 1 and 80 percent, the counts are 5, 8, 9, 10 and the threshold is 8, so the
// index is 1. An answer of 1 leaves index unwritten.
int HistogrammPerzentil(int top, const int* histogram, double percent, int* index)
{
    if (top <= 0)
        return 1;
    std::vector<long long> c;
    try {
        c.resize(static_cast<std::size_t>(top) + 1);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    c[0] = histogram[0];
    for (int i = 1; i <= top; ++i)
        c[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i) - 1] + histogram[i];
    const long long all = c[static_cast<std::size_t>(top)];
    const auto threshold = static_cast<long long>(static_cast<double>(all) * percent * 0.01 + 0.5);
    // Also taken by a histogram of zeros only, which yields top.
    if (threshold >= all) {
        *index = top;
        return 0;
    }
    int k = top - 1;
    // Bin 0 ends the search even when it alone exceeds the threshold.
    while (k > 0 && c[static_cast<std::size_t>(k)] > threshold)
        --k;
    *index = k;
    return 0;
}

int IntVektorQuadrieren(int n, int* v)
{
    if (n <= 0)
        return 1;
    for (int i = 0; i < n; ++i) {
        const int64_t sq = static_cast<int64_t>(v[i]) * v[i];
        // 46340 still fits when squared; from 46341 on, the result is INT_MAX.
        v[i] = sq > INT_MAX ? INT_MAX : static_cast<int>(sq);
    }
    return 0;
}

int IntVektorRotieren(int shift, int n, int* v)
{
    if (n <= 0)
        return 1;
    // The remainder of a negative shift is negative, so n is added: with n = 5, shift -2 becomes
    // 3.
    const int s = ((shift % n) + n) % n;
    // new[(i + s) mod n] = old[i] is a right rotation by s.
    std::rotate(v, v + (n - s), v + n);
    return 0;
}

// Fractions are cut off and negative products become 0: with factor 0.5, 7 becomes 3 and -7
// becomes 0.
int IntVektorSkalieren(double factor, int n, int* v)
{
    if (n <= 0)
        return 1;
    for (int i = 0; i < n; ++i) {
        const double p = std::trunc(static_cast<double>(v[i]) * factor);
        // Outside the int range (or not a number) the product is dropped to 0.
        if (!(p >= static_cast<double>(INT_MIN) && p <= static_cast<double>(INT_MAX)))
            v[i] = 0;
        else
            v[i] = std::max(0, static_cast<int>(p));
    }
    return 0;
}

int IntVektorAddierenBegrenzt(int offset, int maximum, int n, int* v)
{
    if (n <= 0)
        return 1;
    for (int i = 0; i < n; ++i) {
        const int64_t s = static_cast<int64_t>(v[i]) + offset;
        // std::clamp needs its lower bound not above the upper one, so a negative maximum counts
        // as 0.
        v[i] = static_cast<int>(std::clamp<int64_t>(s, 0, std::max(maximum, 0)));
    }
    return 0;
}

int IntVektorAddieren(int offset, int n, int* v)
{
    if (n <= 0)
        return 1;
    for (int i = 0; i < n; ++i) {
        const int64_t s = static_cast<int64_t>(v[i]) + offset;
        v[i] = static_cast<int>(std::clamp<int64_t>(s, 0, INT_MAX));
    }
    return 0;
}

// Shifts of 32 or more would be undefined on an int, hence the range check. Negative values round
// downward: -5 shifted by 1 gives -3.
int IntVektorSchiebenRechts(int shift, int n, int* v)
{
    if (n <= 0 || shift < 1 || shift > 31)
        return 1;
    for (int i = 0; i < n; ++i)
        v[i] >>= shift;
    return 0;
}

namespace {

// A left shift in 32 bits, wrapping as the hardware does.
[[nodiscard]] int ShiftLeft32(int value, int shift)
{
    // Shifting as unsigned keeps lost high bits well defined: 0x40000000 shifted by 1 becomes
    // INT_MIN.
    return static_cast<int>(static_cast<uint32_t>(value) << shift);
}

} // namespace

// The limit is applied after the shift and only from above, so negative results stay as they are.
int IntVektorSchiebenLinksBegrenzt(int shift, int maximum, int n, int* v)
{
    if (n <= 0 || shift < 1 || shift > 31)
        return 1;
    for (int i = 0; i < n; ++i)
        v[i] = std::min(maximum, ShiftLeft32(v[i], shift));
    return 0;
}

int IntVektorSchiebenLinks(int shift, int n, int* v)
{
    if (n <= 0 || shift < 1 || shift > 31)
        return 1;
    for (int i = 0; i < n; ++i)
        v[i] = ShiftLeft32(v[i], shift);
    return 0;
}
