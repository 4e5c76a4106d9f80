/*
 * Runs a tone mapper over small synthetic images and checks the result against hand-computed
 * values, slow reference loops, or other runs that must agree bit for bit. A Mapper takes its
 * settings once, then ToneMap (global) or ToneMapLocal (window mean) fills the output and leaves
 * the luminance plane, its mean and, for the local operator, the window means behind. Several
 * tests read those kept planes, so they must do so after the run they belong to. The
 * instruction-set form, held through HeldForm, and the OpenMP thread count are state outside any
 * mapper and are set back before other tests run.
 */
#include "CToneMapping.h"
#include "CToneMappingRows.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A mapper configured in one line. With the default radius 0 the local operator has no window and
// equals the global one; with the default thread count 0 the image is handled as a single band.
struct Mapper {
    CToneMapping tm;
    // Modes run from 0 to 7: even ones take bytes, odd ones 16-bit words. 0 and 1 are grey, 2 and
    // 3 a colour mosaic worked in 2 x 2 cells, and 4 and up carry three samples per pixel.
    Mapper(int cols, int rows, int maxValue, int mode, int phase = 0, double key = 0.2, double exponent = 0.4,
           int radius = 0, int threads = 0)
    {
        tm.SetParameters(key, exponent, radius);
        tm.SetImageFormat(cols, rows, maxValue, mode, phase);
        tm.SetThreadCount(threads);
    }
};

// With a single pixel the image mean is the pixel itself, so k = v * key and V * v / (v + k)
// shrinks to V / (1 + key), whatever v is, as long as it is not 0.
uint16_t GreyOne(uint16_t v, double key)
{
    Mapper m(1, 1, 16383, 1, 0, key);
    // A start value that none of the expected results has, so an output that was not written shows
    // up.
    uint16_t out = 7;
    EXPECT_EQ(m.tm.ToneMap(&v, &out), 0);
    return out;
}

TEST(CToneMapping, OneGreyPixelMapsToVOverOnePlusKey)
{
    // 16383 / 1.2 is 13652.5 and 16383 / 2 is 8191.5; both are cut, not rounded. The last case
    // also shows that an input above V still follows the formula.
    EXPECT_EQ(GreyOne(1000, 0.2), 13652);
    EXPECT_EQ(GreyOne(1000, 0.0), 16383);
    // Luminance 0 has to give 0 by a rule of its own: here mean, k and denominator are all 0 too.
    EXPECT_EQ(GreyOne(0, 0.2), 0);
    EXPECT_EQ(GreyOne(65535, 1.0), 8191);
}

TEST(CToneMapping, LuminanceWeightsPerPixelAndPerCell)
{
    const uint16_t r = 1000, g = 2000, b = 3000;
    Mapper planes(1, 1, 16383, 5);
    uint16_t in[3] = {r, g, b}, out[3];
    ASSERT_EQ(planes.tm.ToneMap(in, out), 0);
    // The weights add up to 16384, so the shift by 14 keeps the scale: 29737000 / 16384 is just
    // above 1815 and gives 1815. The mean of this one-pixel image is taken from the cut value.
    const uint16_t y = uint16_t((4899u * r + 9617u * g + 1868u * b) >> 14);
    EXPECT_EQ(planes.tm.luminance.words[0], y);
    EXPECT_EQ(planes.tm.meanLuminance, double(y));

    // One cell per phase: red, the two greens and blue at their sites.
    for (int phase = 0; phase < 4; ++phase) {
        // The high bit of the phase is red's row, the low bit red's column. Phase 1 puts red at
        // index 1, blue at 2 and the greens at 0 and 3.
        const int rr = phase >> 1, rc = phase & 1;
        uint16_t cell[4];
        cell[rr * 2 + rc] = 4000;           // red
        cell[(1 - rr) * 2 + (1 - rc)] = 100; // blue
        cell[rr * 2 + (1 - rc)] = 2000;      // green in red's row
        cell[(1 - rr) * 2 + rc] = 3000;      // green in blue's row
        Mapper mosaic(2, 2, 16383, 3, phase);
        uint16_t o[4];
        ASSERT_EQ(mosaic.tm.ToneMap(cell, o), 0);
        // The greens go in as their sum, 5000, so red and blue carry twice their per-pixel weight
        // and the shift grows to 15. The total 87650600 gives 2674 for every phase.
        EXPECT_EQ(mosaic.tm.luminance.words[0], uint16_t((9617u * 5000 + 9798u * 4000 + 3736u * 100) >> 15))
            << phase;
    }
}

// Sum of the d x d samples around (y, x), edges replicated, d / 2 before
// the centre.
uint32_t WindowSum(const uint16_t* plane, int cols, int rows, int d, int y, int x)
{
    // 32 bits are enough: the largest window used, 31 x 31 samples of at most 65535, adds up to
    // about 63 million.
    uint32_t sum = 0;
    for (int dy = 0; dy < d; ++dy)
        for (int dx = 0; dx < d; ++dx) {
            // For d = 3 the offsets run from -1 to 1, for d = 2 only from -1 to 0, so an even
            // window leans towards the start of the row and column.
            const int yy = std::min(std::max(y - d / 2 + dy, 0), rows - 1);
            const int xx = std::min(std::max(x - d / 2 + dx, 0), cols - 1);
            sum += plane[std::size_t(yy) * cols + xx];
        }
    return sum;
}

// Reference of the grey local operator with a box mean of d x d samples
// (edge replicated, d / 2 before the centre).
std::vector<uint16_t> GreyLocalReference(const std::vector<uint16_t>& in, int cols, int rows, int d, double key,
                                         double v)
{
    double total = 0;
    for (uint16_t s : in)
        total += s;
    // k is one value for the whole image, its mean times the key; only the window mean m varies
    // from pixel to pixel.
    const double k = total / (double(cols) * rows) * key;
    std::vector<uint16_t> out(in.size());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // The window mean is cut to a whole number before its logarithm is taken, and the
            // result depends on that.
            const unsigned m = WindowSum(in.data(), cols, rows, d, y, x) / uint32_t(d * d);
            const unsigned yv = in[std::size_t(y) * cols + x];
            // The logarithm of 0 is replaced by -12, which keeps the product with m finite; for m
            // = 0 the product is then 0 and the denominator is k + yv.
            const double lm = m ? std::log(double(m)) : -12.0, ly = yv ? std::log(double(yv)) : -12.0;
            // m * (ln m - ln y) is lowest at m = y / e, where it is -y / e, so for a key of 0 or
            // more the denominator stays positive. It can still fall below y, and then the cap at
            // V is what holds the result.
            const double r = yv ? std::min(v, v * yv / (((lm - ly) * m + k) + yv)) : 0.0;
            out[std::size_t(y) * cols + x] = uint16_t(r);
        }
    return out;
}

// The grey window is 2 * radius + 1 samples wide and stops growing at 31, so radius 15 and 40 give
// the same result. At 31 it is taller than the 23 rows, so the replicated edges act on both sides
// at once.
TEST(CToneMapping, LocalWindowFollowsTheRadius)
{
    const int cols = 37, rows = 23;
    const std::vector<uint16_t> in = fixtures::Random(rows, cols, 5, 0x3fff);
    struct Fall {
        int radius, window;
    } faelle[] = {{1, 3}, {2, 5}, {3, 7}, {4, 9}, {15, 31}, {40, 31}};
    for (const Fall& f : faelle) {
        Mapper m(cols, rows, 16383, 1, 0, 0.3, 0.4, f.radius);
        std::vector<uint16_t> out(in.size());
        ASSERT_EQ(m.tm.ToneMapLocal(in.data(), out.data()), 0);
        EXPECT_EQ(out, GreyLocalReference(in, cols, rows, f.window, 0.3, 16383)) << f.radius;

        // Bytes: their own box-mean and store paths.
        std::vector<uint8_t> in8(in.size()), out8(in.size());
        std::vector<uint16_t> wide(in.size()), got(in.size());
        // The shift by 6 takes 14-bit samples to the full byte range, 16383 to 255. The same
        // values are kept as words because the reference reads words.
        for (std::size_t i = 0; i < in.size(); ++i)
            wide[i] = in8[i] = uint8_t(in[i] >> 6);
        Mapper m8(cols, rows, 255, 0, 0, 0.3, 0.4, f.radius);
        ASSERT_EQ(m8.tm.ToneMapLocal(in8.data(), out8.data()), 0);
        got.assign(out8.begin(), out8.end());
        EXPECT_EQ(got, GreyLocalReference(wide, cols, rows, f.window, 0.3, 255)) << f.radius;
    }
}

// On a flat image the window mean equals the luminance, the logarithms cancel and the local
// denominator becomes the global y + k. A radius of 0 or below gives the same without any window.
TEST(CToneMapping, LocalEqualsGlobalWithoutWindowOrOnFlatImages)
{
    const std::vector<uint16_t> random = fixtures::Random(30, 40, 9, 0x3fff);
    const std::vector<uint16_t> flat(30 * 40 * 3, 5000);
    struct Fall {
        int mode, radius;
        const std::vector<uint16_t>* in;
    } faelle[] = {{1, 0, &random}, {1, -3, &random}, {3, 0, &random}, {1, 4, &flat}, {3, 4, &flat}, {7, 4, &flat}};
    for (const Fall& f : faelle) {
        // Mode 7 needs three samples per pixel, so 10 x 30 pixels take 900 of the 3600 flat ones.
        // What lies beyond the image stays 0 in both outputs and compares equal.
        Mapper m(f.mode == 7 ? 10 : 40, 30, 16383, f.mode, 2, 0.2, 0.6, f.radius);
        std::vector<uint16_t> global(f.in->size()), local(f.in->size());
        ASSERT_EQ(m.tm.ToneMap(f.in->data(), global.data()), 0);
        ASSERT_EQ(m.tm.ToneMapLocal(f.in->data(), local.data()), 0);
        EXPECT_EQ(local, global) << f.mode << " " << f.radius;
    }
}

// Holds the tone mapping to narrower instruction-set forms for a scope.
struct HeldForm {
    explicit HeldForm(tonerows::Form form) { tonerows::Hold(form); }
    // Goes back to the widest form, not to the one held before, so these scopes must not be
    // nested.
    ~HeldForm() { tonerows::Hold(tonerows::Form::Avx2); }
    // A copy would end the hold when it is destroyed, while the first object still relies on it.
    HeldForm(const HeldForm&) = delete;
    HeldForm& operator=(const HeldForm&) = delete;
};

// Each colour sample of either operator is its pixel's (cell's) factor,
// from the kept luminance (and, local, mean) planes, times the sample's
// power entry, held to 0 .. V: odd widths and odd cell counts leave partial
// vector steps, a negative key saturates, 8-bit samples pack differently.
// Each instruction-set form in turn, where the processor has it.
TEST(CToneMapping, ColourSamplesFollowTheirFactor)
{
    const int cols = 39, rows = 22;
    const std::vector<uint16_t> noise = fixtures::Random(rows * 3, cols, 17, 0xffff);
    for (tonerows::Form form : {tonerows::Form::Portable, tonerows::Form::Sse2, tonerows::Form::Avx2}) {
        const HeldForm held(form);
        for (bool local : {false, true})
            for (int mode : {2, 3, 4, 5})
                for (double key : {0.2, -3.0}) {
                    SCOPED_TRACE(testing::Message() << "form " << int(form) << ", local " << local << ", mode " << mode
                                                    << ", key " << key);
                    const bool eight = mode % 2 == 0;
                    // V lies below the largest value of the sample type, so a result held to V can
                    // be told from one that merely saturates in the type.
                    const double v = eight ? 200 : 60000, top = eight ? 255 : 65535;
                    Mapper m(cols, rows, int(v), mode, 1, key, 0.6, 2);
                    const std::size_t n = std::size_t(cols) * rows * (mode >= 4 ? 3 : 1);
                    std::vector<uint16_t> in(n), out(n, 7);
                    std::vector<uint8_t> in8(n), out8(n, 7);
                    for (std::size_t i = 0; i < n; ++i) {
                        in[i] = noise[i];
                        in8[i] = uint8_t(noise[i] >> 8);
                    }
                    const void* src = eight ? static_cast<const void*>(in8.data()) : in.data();
                    void* dst = eight ? static_cast<void*>(out8.data()) : out.data();
                    ASSERT_EQ(local ? m.tm.ToneMapLocal(src, dst) : m.tm.ToneMap(src, dst), 0);
                    const auto sample = [&](std::size_t i) { return eight ? unsigned(in8[i]) : unsigned(in[i]); };
                    const auto result = [&](std::size_t i) { return eight ? unsigned(out8[i]) : unsigned(out[i]); };
                    const auto plane = [&](const CToneMapping::WorkBuffer& b, std::size_t i) {
                        // In the 8-bit modes the luminance and mean planes hold bytes, packed into
                        // the same buffer that otherwise holds words.
                        return eight ? unsigned(reinterpret_cast<const uint8_t*>(b.words.get())[i])
                                     : unsigned(b.words[i]);
                    };
                    const double* logs = BuildLogTable();
                    const double* pw = m.tm.PowerTable();
                    // meanLuminance belongs to the latest run, so k can be formed only after the
                    // mapping call above.
                    const double k = m.tm.meanLuminance * key;
                    const auto factor = [&](std::size_t i) {
                        const unsigned y = plane(m.tm.luminance, i), mean = local ? plane(m.tm.mean, i) : 0;
                        const double den = local ? ((logs[mean] - logs[y]) * mean + k) + y : y + k;
                        // A denominator at or below 0 stands for an unlimited factor, which the
                        // cap in expect turns into V. Luminance 0 is tested first, so such a pixel
                        // gives 0 even then.
                        return y == 0 ? 0.0 : den > 0 ? v * y / (den * pw[y]) : HUGE_VAL;
                    };
                    const auto expect = [&](double f, std::size_t i) {
                        // The order of the arguments matters: an infinite factor times a power
                        // entry of 0 is NaN, std::min hands back its first argument in that case,
                        // and the comparison with 0 below then yields 0.
                        const double r = std::min(f * pw[sample(i)], v);
                        return unsigned(r > 0 ? std::min(r, top) : 0.0);
                    };
                    const std::size_t area = std::size_t(cols) * rows;
                    for (int y = 0; y < rows; ++y)
                        for (int x = 0; x < cols; ++x) {
                            const std::size_t at = std::size_t(y) * cols + x;
                            if (mode >= 4) {
                                for (std::size_t j = 0; j < 3; ++j)
                                    ASSERT_EQ(result(j * area + at), expect(factor(at), j * area + at))
                                        << x << " " << y << " " << j;
                            } else if (x < cols / 2 * 2 && y < rows / 2 * 2) {
                                // All four samples of a cell share one factor. With 39 columns
                                // there are 19 cells per row, so the sample at x = 5, y = 3 uses
                                // cell 1 * 19 + 2 = 21; column 38 belongs to no cell.
                                const double f = factor(std::size_t(y / 2) * (cols / 2) + x / 2);
                                ASSERT_EQ(result(at), expect(f, at)) << x << " " << y;
                            }
                        }
                }
    }
}

// The cell means of every window width, even ones included, against the box
// mean added up sample by sample; rows wide enough for the vector steps of
// each instruction-set form.
TEST(CToneMapping, MosaicCellMeansMatchTheWindowSums)
{
    const int cw = 37, ch = 23;
    const std::vector<uint16_t> in = fixtures::Random(2 * ch, 2 * cw, 9, 0x3fff);
    for (tonerows::Form form : {tonerows::Form::Portable, tonerows::Form::Sse2, tonerows::Form::Avx2}) {
        const HeldForm held(form);
        for (int radius : {1, 2, 3, 5, 7, 20}) {
            Mapper m(2 * cw, 2 * ch, 16383, 3, 1, 0.2, 0.4, radius);
            std::vector<uint16_t> out(in.size());
            ASSERT_EQ(m.tm.ToneMapLocal(in.data(), out.data()), 0);
            // The expected means are built from the luminance the mapper kept, so this test judges
            // the box mean alone and not the colour weights.
            const uint16_t* lum = m.tm.luminance.words.get();
            const uint16_t* mean = m.tm.mean.words.get();
            // Cells count differently from grey samples: the window is radius + 1 cells, at most
            // 16. Radius 1, 3, 5 and 7 give the even widths 2, 4, 6 and 8, and radius 20 reaches
            // the limit.
            const int d = std::min(radius + 1, 16);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    ASSERT_EQ(mean[y * cw + x], WindowSum(lum, cw, ch, d, y, x) / uint32_t(d * d))
                        << int(form) << " " << radius << " " << y << " " << x;
        }
    }
}

TEST(CToneMapping, MosaicCellWindowIsRadiusPlusOneCells)
{
    // Radius 1 takes 2 x 2 cells, the extra cell before the centre: a cell
    // lifts the local mean of itself and of the cell after it only.
    const int cols = 16, rows = 16;
    std::vector<uint16_t> in(cols * rows, 2000);
    // Samples 6 and 7 in both directions are exactly cell (3, 3), so one cell has luminance 12000
    // and the others 2000.
    for (int y = 6; y < 8; ++y)
        for (int x = 6; x < 8; ++x)
            in[std::size_t(y) * cols + x] = 12000;
    Mapper m(cols, rows, 16383, 3, 0, 0.2, 0.4, 1);
    std::vector<uint16_t> local(in.size());
    ASSERT_EQ(m.tm.ToneMapLocal(in.data(), local.data()), 0);
    const uint16_t* mean = m.tm.mean.words.get();
    const uint16_t* lum = m.tm.luminance.words.get();
    const int cw = cols / 2;
    for (int cy = 0; cy < rows / 2; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            // A window covers the cell before and the cell itself, so the bright cell falls into
            // the windows of cells 3 and 4 in each direction. Their mean is (3 * 2000 + 12000) / 4
            // = 4500.
            const bool touched = (cy == 3 || cy == 4) && (cx == 3 || cx == 4);
            const uint16_t bright = lum[3 * cw + 3], dark = lum[0];
            EXPECT_EQ(mean[cy * cw + cx], touched ? uint16_t((3u * dark + bright) / 4) : dark) << cy << " " << cx;
        }
}

TEST(CToneMapping, NoColourExponentTurnsColourGrey)
{
    // An exponent of 0, below 0 or NaN is taken as 0. Every power entry is then the same, so the
    // three channels of a pixel come out equal.
    for (double e : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        Mapper m(1, 1, 16383, 5, 0, 0.5, e);
        uint16_t in[3] = {1000, 4000, 9000}, out[3];
        ASSERT_EQ(m.tm.ToneMap(in, out), 0);
        EXPECT_EQ(out[0], out[1]);
        EXPECT_EQ(out[1], out[2]);
        EXPECT_EQ(m.tm.PowerExponent(), 0.0);
    }
    // Exponent 1: each channel c maps to V c / (Y + k).
    Mapper m(1, 1, 16383, 5, 0, 0.5, 1.0);
    uint16_t in[3] = {1000, 4000, 9000}, out[3];
    ASSERT_EQ(m.tm.ToneMap(in, out), 0);
    const double y = (4899.0 * 1000 + 9617.0 * 4000 + 1868.0 * 9000) / 16384;
    const double yi = std::floor(y);
    // The luminance is cut to 3673 and k is 1836.5, so red gives 16383000 / 5509.5 = 2973.6,
    // stored as 2973. The factor yi is left uncancelled to follow the steps of the mapper's own
    // factor.
    EXPECT_EQ(out[0], uint16_t(16383.0 * yi / ((yi + yi * 0.5) * yi) * 1000));
}

TEST(CToneMapping, MosaicWithOddSizeLeavesTheLastRowAndColumn)
{
    const int cols = 9, rows = 7;
    std::vector<uint16_t> in = fixtures::Random(rows, cols, 3, 0x3fff);
    // The fill value is 43981, above V = 16383, so no mapped sample can be mistaken for an
    // untouched one.
    std::vector<uint16_t> out(in.size(), 0xabcd);
    Mapper m(cols, rows, 16383, 3, 1);
    ASSERT_EQ(m.tm.ToneMap(in.data(), out.data()), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            EXPECT_EQ(out[std::size_t(y) * cols + x] == 0xabcd, y == rows - 1 || x == cols - 1) << y << " " << x;
    std::vector<uint16_t> tiny = {5, 6, 7}, tinyOut = {1, 1, 1};
    // One column holds no whole cell: the call succeeds but writes nothing.
    Mapper narrow(1, 3, 16383, 3, 0);
    EXPECT_EQ(narrow.tm.ToneMap(tiny.data(), tinyOut.data()), 0);
    EXPECT_EQ(tinyOut, (std::vector<uint16_t>{1, 1, 1}));
}

TEST(CToneMapping, RefusedFormatsWriteNothing)
{
    struct Fall {
        int cols, rows, mode;
    } faelle[] = {{4, 4, 8}, {4, 4, -1}, {0, 4, 1}, {4, -2, 1}, {65536, 65536, 1}, {1 << 30, 4, 5}};
    for (const Fall& f : faelle) {
        // Setting a bad format reports nothing here; the mapping calls return 1. They must do so
        // before touching the buffers, which hold just 48 samples.
        Mapper m(f.cols, f.rows, 255, f.mode);
        std::vector<uint16_t> in(48, 100), out(48, 9);
        EXPECT_EQ(m.tm.ToneMap(in.data(), out.data()), 1);
        EXPECT_EQ(m.tm.ToneMapLocal(in.data(), out.data()), 1);
        EXPECT_EQ(out, std::vector<uint16_t>(48, 9));
    }
    Mapper grey(2, 2, 255, 1);
    uint16_t in[4] = {1, 2, 3, 4}, out[4] = {9, 9, 9, 9};
    // The calls with separate planes also return 1 for a valid format that is grey.
    EXPECT_EQ(grey.tm.ToneMapPlanes(in, in, in, out, out, out), 1);
    EXPECT_EQ(grey.tm.ToneMapPlanesLocal(in, in, in, out, out, out), 1);
    EXPECT_EQ(out[0], 9);
}

TEST(CToneMapping, DenominatorsOutsideTheRangeStayWithinZeroToV)
{
    const std::vector<uint16_t> in = fixtures::Random(20, 30, 4, 0x3fff);
    // k is the mean times the key, so with key -1 the global denominator is y minus the mean: 0 or
    // negative for pixels no brighter than average.
    for (double key : {-1.0, -0.5, std::numeric_limits<double>::quiet_NaN(), -1e300}) {
        for (int mode : {1, 3, 5}) {
            // 10 columns of three samples fill the same 600 entries as 30 grey or mosaic columns.
            Mapper m(mode == 5 ? 10 : 30, 20, 1000, mode, 0, key, 0.7, 2);
            std::vector<uint16_t> a(in.size()), b(in.size());
            ASSERT_EQ(m.tm.ToneMap(in.data(), a.data()), 0);
            ASSERT_EQ(m.tm.ToneMapLocal(in.data(), b.data()), 0);
            for (std::size_t i = 0; i < a.size(); ++i) {
                ASSERT_LE(a[i], 1000);
                ASSERT_LE(b[i], 1000);
            }
        }
    }
}

TEST(CToneMapping, BandCountFollowsThreadsAndHeight)
{
    // A thread count of 0 or below means one band. 9900 pixels stay whole while 10000 are split
    // into 8, and few rows hold the count down: 12 rows allow 2 bands, 4 rows one, however wide
    // they are.
    struct Fall {
        int threads, w, h, bands;
    } faelle[] = {{0, 4000, 4000, 1}, {-2, 4000, 4000, 1}, {8, 99, 100, 1}, {8, 100, 100, 8},
                  {8, 1000, 12, 2},   {8, 10000, 4, 1},    {3, 200, 200, 3}};
    for (const Fall& f : faelle) {
        CToneMapping tm;
        tm.SetThreadCount(f.threads);
        EXPECT_EQ(tm.BandCount(f.w, f.h), f.bands) << f.threads << " " << f.w << " " << f.h;
    }
}

TEST(CToneMapping, ResultsDoNotDependOnThreads)
{
    // Larger than the 100 x 100 image that BandCount already splits, so 3 and 8 threads give real
    // band borders to compare.
    const int cols = 160, rows = 130;
    const std::vector<uint16_t> in16 = fixtures::Random(rows * 3, cols, 11, 0x3fff);
    std::vector<uint8_t> in8(in16.size());
    for (std::size_t i = 0; i < in8.size(); ++i)
        in8[i] = uint8_t(in16[i] >> 6);
    for (int mode = 0; mode < 8; ++mode)
        for (bool local : {false, true}) {
            std::vector<std::vector<uint8_t>> results;
            // One mapper serves all thread settings, so buffers left from an earlier run must not
            // show in the next result either.
            Mapper m(cols, rows, mode % 2 ? 16383 : 255, mode, 3, 0.25, 0.5, 3);
            for (int threads : {0, 1, 3, 8})
                for (int omp : {1, 4}) {
                    // The requested band threads and the OpenMP limit are varied separately, since
                    // there may be fewer threads at run time than bands.
                    omp_set_num_threads(omp);
                    m.tm.SetThreadCount(threads);
                    const bool eight = mode % 2 == 0;
                    const std::size_t bytes = (eight ? 1 : 2) * in16.size();
                    // Starts at 0 in every run, so the part that grey and mosaic modes leave
                    // unwritten compares equal.
                    std::vector<uint8_t> out(bytes);
                    const void* in = eight ? static_cast<const void*>(in8.data()) : in16.data();
                    ASSERT_EQ(local ? m.tm.ToneMapLocal(in, out.data()) : m.tm.ToneMap(in, out.data()), 0);
                    results.push_back(out);
                }
            omp_set_num_threads(omp_get_num_procs());
            for (std::size_t i = 1; i < results.size(); ++i)
                EXPECT_EQ(results[i], results[0]) << mode << " " << local << " " << i;
        }
}

TEST(CToneMapping, InPlaceEqualsSeparateOutput)
{
    std::vector<uint16_t> img = fixtures::Random(40, 30 * 3, 21, 0x3fff);
    Mapper m(30, 40, 16383, 7, 0, 0.2, 0.4, 2, 4);
    std::vector<uint16_t> out(img.size());
    // The separate output has to come first, because the second call overwrites its own input.
    ASSERT_EQ(m.tm.ToneMapLocal(img.data(), out.data()), 0);
    ASSERT_EQ(m.tm.ToneMapLocal(img.data(), img.data()), 0);
    EXPECT_EQ(img, out);
}

// The vector forms of the local factors must give the portable form's bits:
// rows of every length around the vector widths, luminance 0, means 0,
// denominators at or below 0, NaN and infinite parameters and power entries.
template <class S>
void ExpectFormsMatchPortable(int maxSample)
{
    using tonerows::Form;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    CToneMapping tm;
    tm.BuildPowerTable(0.4);
    std::vector<double> odd(65536);
    // Spread over the table by index modulo 8, so neighbouring pixels in one vector step meet
    // zero, infinite, denormal, NaN and negative entries side by side.
    const double entries[] = {0.0, inf, 4.9e-324, 1e300, nan, 0.5, -2.0, 3.0};
    for (std::size_t i = 0; i < odd.size(); ++i)
        odd[i] = entries[i % 8];
    const double* logs = BuildLogTable();
    // Each power table beside the log table, as the colour factor reads them.
    std::vector<double> pairs[2];
    const double* powers[] = {tm.PowerTable(), odd.data()};
    for (int t = 0; t < 2; ++t) {
        pairs[t].resize(2 * odd.size());
        for (std::size_t i = 0; i < odd.size(); ++i) {
            // The logarithm of value i sits at 2 * i and its power entry at 2 * i + 1.
            pairs[t][2 * i] = logs[i];
            pairs[t][2 * i + 1] = powers[t][i];
        }
    }
    // A null table asks for factors without a power entry.
    const double* tables[] = {nullptr, pairs[0].data(), pairs[1].data()};
    const struct {
        double v, k;
    } params[] = {{16383, 1000}, {255, 0}, {16383, -1e6}, {1000, nan}, {inf, 5}, {0, 3}, {-7, 2}, {16383, -inf}};
    const std::vector<uint16_t> noise = fixtures::Random(2, 300, 5, maxSample);
    std::vector<S> lum(300), mean(300);
    for (std::size_t i = 0; i < lum.size(); ++i) {
        // Every fifth luminance and every seventh mean 0.
        lum[i] = i % 5 == 0 ? 0 : S(noise[i]);
        // The second row of the noise supplies the means, so they are independent of the
        // luminances. Indices divisible by 35 have both at 0.
        mean[i] = i % 7 == 0 ? 0 : S(noise[300 + i]);
    }
    for (Form form : {Form::Sse2, Form::Avx2}) {
        if (!tonerows::Available(form))
            continue;
        for (const double* pw : tables)
            for (const auto& p : params)
                for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 31, 256, 299}) {
                    // One entry more than n: the trailing 7.0 is compared too and reveals a form
                    // that writes past its row.
                    std::vector<double> want(std::size_t(n) + 1, 7.0), got(std::size_t(n) + 1, 7.0);
                    tonerows::LocalScales(Form::Portable, lum.data(), mean.data(), n, logs, pw, p.v, p.k, want.data());
                    tonerows::LocalScales(form, lum.data(), mean.data(), n, logs, pw, p.v, p.k, got.data());
                    // Compared as bytes, because NaN is unequal to itself and 0.0 equals -0.0
                    // under ==.
                    EXPECT_EQ(std::memcmp(want.data(), got.data(), got.size() * sizeof(double)), 0)
                        << "form " << int(form) << " n " << n << " v " << p.v << " k " << p.k << " table "
                        << (pw == nullptr ? 0 : pw == pairs[1].data() ? 2 : 1);
                }
    }
}

TEST(CToneMapping, VectorFormsOfTheLocalFactorsMatchThePortableBits)
{
    EXPECT_TRUE(tonerows::Available(tonerows::Best()));
    ExpectFormsMatchPortable<uint16_t>(0xffff);
    ExpectFormsMatchPortable<uint8_t>(255);
}

} // namespace
