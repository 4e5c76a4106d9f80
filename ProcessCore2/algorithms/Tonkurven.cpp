/*
 * Fills, reshapes and applies 16-bit look-up tables. The builders work entry by entry, mostly in
 * double with rounding before the cast, while the two-segment curves share one helper that splits
 * the range at a knee. Applying a table goes through Ebenen, which checks the planes, cuts the
 * rows into bands and lets Band replace the samples in place. No state survives a call, so a table
 * must be finished before it is applied and left unchanged while the bands run.
 */
#include "Tonkurven.h"

#include "BandRunner.h"
#include "HistogrammKurven.h"
#include "Rundung.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

using rundung::Rund;

int KurveBegrenzen(int n, uint16_t* curve, const uint16_t* limit)
{
    // The identity line decides which way the limit acts: limit[100] = 120 cuts a curve value of
    // 150 to 120, while limit[100] = 80 lifts a value of 50 to 80.
    for (int i = 0; i <= n; ++i)
        curve[i] = limit[i] >= i ? std::min(curve[i], limit[i]) : std::max(curve[i], limit[i]);
    return 0;
}

int QuadratKurve8Bit(int maximum, uint16_t* table)
{
    for (int i = 0; i < 256; ++i) {
        const double t = double(i) / 255.0;
        // The minimum is taken in 64 bits, before the cast could drop high bits. With maximum
        // 1023, entry 128 is 0.252 * 1023, rounded to 258.
        table[i] = static_cast<uint16_t>(std::min<int64_t>(maximum, Rund(t * t * double(maximum))));
    }
    return 0;
}

int ExpKurveErzeugen(int n, uint16_t* table)
{
    // With this factor entry i equals n to the power i / n, so equal steps of i multiply the value
    // equally; for n = 4095 entry 2048 is 64.
    const double k = std::log(double(n)) / double(n);
    for (int i = 0; i <= n; ++i)
        table[i] = static_cast<uint16_t>(Rund(std::exp(double(i) * k)));
    return 0;
}

namespace {

// Takes the segment builder as a parameter, so that Bezier and straight-line curves share the same
// split at the knee.
template <class Segment>
[[nodiscard]] int ZweiSegmente(int n, int knee, float s0, float sk, float se, uint16_t* table, Segment segment)
{
    if (n < 0)
        return 0;
    // std::clamp needs its lower bound not above its upper one, hence the return for negative n
    // first.
    knee = std::clamp(knee, 0, n);
    segment(0, knee, s0, sk, knee + 1, table);
    // Both segments include the knee entry. For n = 255 and knee = 100 the first gets 101 entries,
    // the second 156 starting at table + 100.
    segment(knee, n, sk, se, n - knee + 1, table + knee);
    return 0;
}

} // namespace

int ZweiBezierKurve(int n, int knee, float slopeStart, float slopeKnee, float slopeEnd, uint16_t* table)
{
    return ZweiSegmente(n, knee, slopeStart, slopeKnee, slopeEnd, table, BezierLut);
}

int ZweiGeradenKurve(int n, int knee, float slopeStart, float slopeKnee, float slopeEnd, uint16_t* table)
{
    return ZweiSegmente(n, knee, slopeStart, slopeKnee, slopeEnd, table, GeradenLut);
}

int PotenzKurveErzeugen(int n, uint16_t* table, double exponent)
{
    // The index is not normalised, so exponents above 1 saturate early: with n = 1023 and exponent
    // 2, entry 31 is 961 and entries from 32 on are 1023.
    for (int i = 0; i <= n; ++i)
        table[i] = static_cast<uint16_t>(std::min<int64_t>(n, Rund(std::pow(double(i), exponent))));
    return 0;
}

int GaussKurveErzeugen(int n, uint16_t* table, double height, double width)
{
    // The square of i is formed in double below, so a large index cannot overflow an int. Height
    // 1000 and width 10 give 607 at i = 10.
    const double d = 2.0 * width * width;
    for (int i = 0; i <= n; ++i)
        table[i] = static_cast<uint16_t>(Rund(height * std::exp(-double(i) * double(i) / d)));
    return 0;
}

int LinearKurveErzeugen(int n, uint16_t* table)
{
    for (int i = 0; i <= n; ++i)
        table[i] = static_cast<uint16_t>(i);
    return 0;
}

int LutMonotonAbIndex(int n, int start, uint16_t* table)
{
    if (n < 0)
        return 0;
    start = std::clamp(start, 0, n);
    // Both passes start from the untouched start entry. For n = 4 and start = 2, {5, 1, 3, 2, 4}
    // becomes {1, 1, 3, 3, 4}.
    for (int i = start + 1; i <= n; ++i)
        table[i] = static_cast<uint16_t>(std::max<int>(table[i - 1], std::min<int>(n, table[i])));
    for (int i = start - 1; i >= 0; --i)
        table[i] = std::min(table[i + 1], table[i]);
    return 0;
}

int WurzelKurve8BitErzeugen(int n, uint16_t* table)
{
    for (int i = 0; i <= n; ++i)
        table[i] = static_cast<uint16_t>(std::min<int64_t>(255, Rund(std::sqrt(double(i) / double(n)) * 255.0)));
    return 0;
}

int LutStrecken(int start, int end, int last, uint16_t* table)
{
    if (start < 0 || start >= end || last < end)
        return 1;
    // Entries are read from a copy because the loop writes into the range it interpolates from.
    std::vector<uint16_t> copy(table, table + last + 1);
    // The whole old table is resampled into start .. end - 1. With start 100, end 200 and last
    // 255, c is 2.55, and entry 150 lies at 127.5, halfway between old entries 127 and 128. The
    // checks above make c at least 1, so the read of k + 1 stays at or below last.
    const double c = double(last) / double(end - start);
    for (int i = start; i < end; ++i) {
        const double d = double(i - start) * c;
        const int k = static_cast<int>(d);
        const double f = d - double(k);
        table[i] = static_cast<uint16_t>(Rund(double(copy[std::size_t(k)]) * (1.0 - f) +
                                              double(copy[std::size_t(k) + 1]) * f));
    }
    std::fill(table, table + start, uint16_t(0));
    std::fill(table + end, table + last + 1, static_cast<uint16_t>(last));
    return 0;
}

int WurzelBitbreiteTabelle(int n, uint16_t* table)
{
    for (int i = 0; i <= n; ++i) {
        const int64_t r = Rund(std::sqrt(double(i)));
        uint16_t k = 0;
        // Roots 0 and 1 give 0 bits; i = 100 has root 10 and gives 4, since 8 is too small and 16
        // is enough.
        while ((int64_t(1) << k) < r)
            ++k;
        table[i] = k;
    }
    return 0;
}

int LutInvertieren(int n, const uint16_t* table, const uint16_t* values, uint16_t* result)
{
    if (n < 0)
        return 0;
    // The first j with table[j] >= v is also the first j whose running
    // maximum reaches v, and the running maximum can be searched by
    // halving: tables of 65536 entries invert in n log n, not n^2.
    std::vector<uint16_t> hoechster(static_cast<std::size_t>(n));
    // The running maximum makes the searched sequence non-decreasing even when the table is not,
    // which both searches below depend on.
    uint16_t m = 0;
    for (int j = 0; j < n; ++j)
        hoechster[std::size_t(j)] = m = std::max(m, table[j]);
    // Rising values (the identity, mostly) continue the search where the
    // last one ended: one walk through the table.
    std::size_t j = 0;
    for (int i = 0; i <= n; ++i) {
        if (i > 0 && values[i] >= values[i - 1]) {
            // Entries before j are below the previous value and so below this one too; none has to
            // be looked at again. Table {0, 2, 2, 5} with values 0 .. 4 gives 0, 1, 1, 3, 3.
            while (j < hoechster.size() && hoechster[j] < values[i])
                ++j;
        } else {
            // The first value, or one smaller than its predecessor, needs a fresh search; j is
            // then the point from which later rising values go on.
            j = std::size_t(std::lower_bound(hoechster.begin(), hoechster.end(), values[i]) - hoechster.begin());
        }
        result[i] = static_cast<uint16_t>(j);
    }
    return 0;
}

int PotenzKurveNormiertErzeugen(int n, uint16_t* table, double exponent)
{
    // Scaling to 0 .. 1 keeps entry n at n for any exponent: with n = 1023 and exponent 0.5, entry
    // 256 becomes 512.
    for (int i = 0; i <= n; ++i)
        table[i] = static_cast<uint16_t>(
            std::min<int64_t>(n, Rund(std::pow(double(i) / double(n), exponent) * double(n))));
    return 0;
}

int LogKurveErzeugen(int n, uint16_t* table)
{
    if (n < 0)
        return 0;
    // The logarithm of 0 is minus infinity, so entry 0 is set apart and the loop starts at 1.
    table[0] = 0;
    const double k = double(n) / std::log(double(n));
    for (int i = 1; i <= n; ++i)
        table[i] = static_cast<uint16_t>(Rund(std::log(double(i)) * k));
    return 0;
}

namespace {

// A band of `count` samples through the table. Samples go in groups of
// eight: the clamps of a group vectorise and its eight table loads are
// independent of each other.
void Band(uint16_t* p, std::size_t count, int n, const uint16_t* table)
{
    constexpr std::size_t kGruppe = 8;
    // An n above 65535 is cut first, so the cast cannot wrap to a small limit.
    const uint16_t last = static_cast<uint16_t>(std::min(n, 65535));
    std::size_t i = 0;
    for (; i + kGruppe <= count; i += kGruppe) {
        uint16_t v[kGruppe];
        for (std::size_t k = 0; k < kGruppe; ++k)
            v[k] = std::min(p[i + k], last);
        for (std::size_t k = 0; k < kGruppe; ++k)
            v[k] = table[v[k]];
        for (std::size_t k = 0; k < kGruppe; ++k)
            p[i + k] = v[k];
    }
    // The last count % 8 samples, too few for a group, follow the same rule one by one.
    for (; i < count; ++i)
        p[i] = table[std::min(p[i], last)];
}

[[nodiscard]] int Ebenen(int rows, int cols, uint16_t* const* planes, int count, int n, const uint16_t* table)
{
    if (n < 0 || rows <= 0 || cols <= 0 || !table)
        return 0;
    // Planes are checked before a sample changes, so a null among three leaves the other two
    // untouched as well.
    for (int k = 0; k < count; ++k)
        if (!planes[k])
            return 0;
    const std::size_t w = std::size_t(cols);
    // Bands cover separate rows and only read the table, so they need no locking. A nonzero code
    // from the runner goes back to the caller.
    if (const int code = BandRunner{rows, BandRunner::HeightFor(rows)}.Run([&](int first, int end) {
        const std::size_t offset = std::size_t(first) * w;
        const std::size_t samples = std::size_t(end - first) * w;
        for (int k = 0; k < count; ++k)
            Band(planes[k] + offset, samples, n, table);
        return 0;
    }))
        return code;
    return 0;
}

} // namespace

int LutAnwenden(int rows, int cols, uint16_t* plane, int n, const uint16_t* table)
{
    return Ebenen(rows, cols, &plane, 1, n, table);
}

int LutAnwendenRGB(int rows, int cols, uint16_t* p0, uint16_t* p1, uint16_t* p2, int n, const uint16_t* table)
{
    uint16_t* const planes[3] = {p0, p1, p2};
    return Ebenen(rows, cols, planes, 3, n, table);
}

int StandardKurve128Laden(int maximum, uint16_t* out)
{
    if (maximum == 1023) {
        // Knots of the 10-bit curve: the slope rises by one per segment
        // (1 .. 8) and the last step closes at 1023.
        static constexpr int knots[][2] = {{0, 0},     {43, 43},   {80, 117},  {116, 225}, {147, 349},
                                           {178, 504}, {209, 690}, {240, 907}, {254, 1019}, {255, 1023}};
        // Neighbouring segments both write their common knot, with the same value. Multiplying
        // before the integer division keeps the slope: i = 50 gives 43 + 74 * 7 / 37 = 57.
        for (std::size_t k = 0; k + 1 < std::size(knots); ++k) {
            const int i0 = knots[k][0], v0 = knots[k][1];
            const int i1 = knots[k + 1][0], v1 = knots[k + 1][1];
            for (int i = i0; i <= i1; ++i)
                out[i] = static_cast<uint16_t>(v0 + (v1 - v0) * (i - i0) / (i1 - i0));
        }
        return 0;
    }
    const int divisor = maximum == 4095 ? 16 : 4;
    for (int i = 0; i < 255; ++i)
        out[i] = static_cast<uint16_t>(i * i / divisor);
    // The parabola would end at 65025 / 16 = 4064 or 65025 / 4 = 16256, so the last entry is set
    // to full scale by hand.
    out[255] = static_cast<uint16_t>(maximum == 4095 ? 4095 : 16383);
    return 0;
}
