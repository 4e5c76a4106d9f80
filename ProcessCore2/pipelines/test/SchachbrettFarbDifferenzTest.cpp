/*
 * Checks kernels that turn a checkerboard of colour differences and a full green frame into red,
 * green and blue. A plain reference interpolates the difference by one of three rules, adds green,
 * subtracts max and holds the result to 0..max; lists of kernels with their rule and phases are
 * run against it pixel by pixel. Other tests compare kernel runs with each other: whole frame
 * against two bands, identity matrix against no matrix, one thread against four. The listed
 * kernels refer to the tables they are bound to, so a table has to outlive them.
 */
#include "SchachbrettFarbDifferenz.h"

#include "FarbtransformationsKoeffizienten000.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// General takes the mean of the nearest sites. Block copies one site over a 2x2 block in the
// middle rows and falls back to General elsewhere. Edge03 differs from General only at border
// pixels that lie on neither a site row nor a site column.
enum class Rule { General, Block, Edge03 };

// The interpolation rules written pixel by pixel, as plainly as possible.
int Diff(const Image& D, int y, int x, int r, int k, Rule rule)
{
    const int rows = D.rows, cols = D.columns;
    // r and k are the parities of the rows and columns that hold this colour's sites. y - r can be
    // -1, and -1 & 1 is 1, so row 0 counts as off the site rows when r is 1.
    const bool siteRow = ((y - r) & 1) == 0, siteCol = ((x - k) & 1) == 0;
    if (rule == Rule::Block) {
        // The block rows are whole pairs that begin on a site row. With 10 rows, r = 0 gives rows
        // 2 to 7, the pairs 2-3, 4-5 and 6-7, and r = 1 gives rows 3 to 8.
        const bool blockRow = r == 0 ? (y >= 2 && y <= rows - 3) : (y >= 3 && y <= rows - 2);
        // Column 0 has no site to its left when k is 1, so copying would read column -1. At the
        // right edge only the rows between site rows are excepted: one column for k = 1, two for k
        // = 0. These pixels take the mean below instead.
        const bool exception =
            (x == 0 && k == 1) || (!siteRow && ((k == 1 && x == cols - 1) || (k == 0 && x >= cols - 2)));
        // Steps back to the site at the upper left of the block. For r = 0 and k = 0, pixel (3, 5)
        // reads D(2, 4), as do (2, 4), (2, 5) and (3, 4).
        if (blockRow && !exception)
            return D.at(y - ((y - r) & 1), x - ((x - k) & 1));
    }
    // x ^ 1 and y ^ 1 give the other column and row of the 2x2 cell, which have the opposite
    // parity and are therefore a site. For r = 0 and k = 0, pixel (9, 5) of a 10-row frame takes
    // D(8, 4) alone, where General would average D(8, 4) and D(8, 6). Both dimensions must be
    // even, or the partner of the last row or column lies outside.
    if (rule == Rule::Edge03 && !siteRow && !siteCol && (y == 0 || y == rows - 1 || x == 0 || x == cols - 1))
        return D.at(y ^ 1, x ^ 1);
    if (siteRow && siteCol)
        return D.at(y, x);
    unsigned sum = 0;
    int n = 0;
    // Neighbours outside the frame are left out and not mirrored, so the divisor has to come from
    // the number really added.
    auto add = [&](int yy, int xx) {
        if (yy >= 0 && yy < rows && xx >= 0 && xx < cols) {
            sum += D.at(yy, xx);
            ++n;
        }
    };
    if (siteRow) {
        add(y, x - 1);
        add(y, x + 1);
    } else if (siteCol) {
        add(y - 1, x);
        add(y + 1, x);
    } else {
        // Off both the site rows and the site columns the four diagonal neighbours are the nearest
        // sites. An edge leaves two of them and a corner one.
        for (int dy : {-1, 1})
            for (int dx : {-1, 1})
                add(y + dy, x + dx);
    }
    // From two rows and two columns upwards n can only be 1, 2 or 4, so shifts are enough. They
    // round down: 5 and 8 give 13 >> 1 = 6. Rounding to nearest in a kernel would show as a fault
    // of one.
    return int(n == 4 ? sum >> 2 : n == 2 ? sum >> 1 : sum);
}

// An interleaved 8-bit output, three bytes to a pixel. m points into the buffer of bytes, so the
// vector must not be resized while m is in use.
struct Rgb8 {
    std::vector<uint8_t> bytes;
    C3I1Matrix m;
    Rgb8(int rows, int cols, int format = 0, uint8_t fill = 0xee) : bytes(std::size_t(rows) * cols * 3, fill)
    {
        m.rows = rows;
        m.columns = cols;
        m.farbFormat = format;
        m.data = bytes.data();
    }
    // c is the position within the pixel, not the colour: position 0 is red in format 0 and blue
    // in format 1, while green is at 1 in both.
    uint8_t at(int y, int x, int c) const { return bytes[(std::size_t(y) * m.columns + x) * 3 + c]; }
};

// A 16-bit output in three separate planes, in the order red, green, blue. It carries no format,
// so the byte order cases do not apply to it. The planes of m point into the vectors of p, which
// must keep their buffers.
struct Rgb16 {
    std::vector<uint16_t> p[3];
    C3I2Matrizen m;
    Rgb16(int rows, int cols, uint16_t fill = 0xeeee)
    {
        for (int c = 0; c < 3; ++c) {
            p[c].assign(std::size_t(rows) * cols, fill);
            m.planes[c] = p[c].data();
        }
        m.rows = rows;
        m.columns = cols;
    }
};

// A table whose neighbouring entries differ and whose high byte is noise, so
// an index off by one or a stored high byte shows.
struct Tables {
    int max;
    std::vector<uint16_t> plain, three, lut16;
    explicit Tables(int m) : max(m)
    {
        for (int i = 0; i <= max; ++i) {
            // Going from one entry to the next moves the low byte by 131 modulo 256, so adjacent
            // entries never share it: entry 0 ends in 7, entry 1 in 138, entry 2 in 13.
            plain.push_back(uint16_t(0xab00 | ((i * 131 + 7) & 0xff)));
            // For max = 1023 the entries run from 5 to 1023 * 37 + 5 = 37856 without wrapping, so
            // no two indices share a value.
            lut16.push_back(uint16_t(i * 37 + 5));
        }
        // Three parts of max + 1 entries each: the first entry repeated, the table itself, the
        // last entry repeated. A kernel can then look up an index below 0 or above max without a
        // comparison.
        three.assign(std::size_t(max) + 1, plain.front());
        three.insert(three.end(), plain.begin(), plain.end());
        three.insert(three.end(), std::size_t(max) + 1, plain.back());
    }
    // Points at entry 0 of the middle part, so indices from -(max + 1) to 2 * max + 1 stay inside.
    // A difference of 0 to 2 * max plus a green of 0 to max, less max, gives -max to 2 * max,
    // which fits.
    const uint16_t* mid() const { return three.data() + max + 1; }
    // The expected byte for any index: held to the table's range, then cut to the low byte. The
    // high byte 0xab must not reach the output.
    uint8_t L(int i) const { return uint8_t(plain[std::clamp(i, 0, max)]); }
    uint16_t L16(int i) const { return lut16[std::clamp(i, 0, max)]; }
};

// A stored difference is colour - green + max, which for samples of 0 to max lies between 0 and 2
// * max. The two frames are drawn independently, so the sum D + G - max can also fall below 0 or
// exceed max, and the limits are tested along with the interpolation.
struct Scene {
    Image D, G;
    Scene(int rows, int cols, int max, uint32_t seed) : D(rows, cols), G(rows, cols)
    {
        D.samples = fixtures::Random(rows, cols, seed, 2 * max);
        G.samples = fixtures::Random(rows, cols, seed + 7, max);
    }
};

using K8 = std::function<int(const CI2Matrix&, const CI2Matrix&, C3I1Matrix&, int phase, int max)>;
using K16 = std::function<int(const CI2Matrix&, const CI2Matrix&, C3I2Matrizen&, int phase, int max)>;

// One row of the test table: the rule the kernel has to follow, the phases it is run with, and a
// function that binds it to a table. Giving every kernel the same call signature lets one loop
// drive them all.
struct Kernel8 {
    std::string name;
    Rule rule;
    std::vector<int> phases;
    std::function<K8(const Tables&)> make;
};

std::vector<Kernel8> Kernels8()
{
    using namespace std::placeholders;
    auto all = std::vector<int>{0, 1, 2, 3};
    return {
        {"00RGB8LutEinfach", Rule::General, all,
         [](const Tables& t) {
             // The returned function holds a reference to the table, not a copy. Calling make with
             // a temporary would leave it dangling.
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 // This kernel is given the plain table, which has no repeated ends, so an index
                 // outside 0..max has to be limited by the kernel itself before the lookup.
                 return SchachbrettFarbDifferenzInterpolation00RGB8LutEinfach(d, g, o, p, m, t.plain.data());
             });
         }},
        {"00RGB8Lut", Rule::General, all,
         [](const Tables& t) {
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation00RGB8Lut(d, g, o, p, m, t.mid());
             });
         }},
        {"02RGB8Lut", Rule::Block, all,
         [](const Tables& t) {
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation02RGB8Lut(d, g, o, p, m, t.mid());
             });
         }},
        {"02PlusRGB8Lut", Rule::Block, all,
         [](const Tables& t) {
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 // The two trailing zeros are the band values; 0, 0 asks for the whole frame,
                 // which makes the result comparable with the kernels that take no band.
                 return SchachbrettFarbDifferenzInterpolation02PlusRGB8Lut(d, g, o, p, m, t.mid(), 0, 0);
             });
         }},
        {"02Plus2RGB8Lut", Rule::General, all,
         [](const Tables& t) {
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation02Plus2RGB8Lut(d, g, o, p, m, t.mid(), 0, 0);
             });
         }},
        {"03RGB8LutTeil1", Rule::Edge03, {1, 2},
         [](const Tables& t) {
             // The 03 kernels come in two halves divided by phase: Teil1 is run with 1 and 2,
             // where pixel (0, 0) has only green, and Teil2 with 0 and 3, where it is a red or
             // blue site.
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation03RGB8LutTeil1(d, g, o, p, m, t.mid());
             });
         }},
        {"03RGB8LutTeil2", Rule::Edge03, {0, 3},
         [](const Tables& t) {
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation03RGB8LutTeil2(d, g, o, p, m, t.mid());
             });
         }},
        {"03PlusRGB8LutTeil1", Rule::Edge03, {1, 2},
         [](const Tables& t) {
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil1(d, g, o, p, m, t.mid(), 0, 0);
             });
         }},
        {"03PlusRGB8LutTeil2", Rule::Edge03, {0, 3},
         [](const Tables& t) {
             return K8([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil2(d, g, o, p, m, t.mid(), 0, 0);
             });
         }},
    };
}

// As for the 8-bit kernels, with a flag for the kernel that takes no table.
struct Kernel16 {
    std::string name;
    Rule rule;
    std::vector<int> phases;
    bool lut; // false: values as they are, green = G
    std::function<K16(const Tables&)> make;
};

std::vector<Kernel16> Kernels16()
{
    auto all = std::vector<int>{0, 1, 2, 3};
    return {
        {"00RGB16LutV2", Rule::General, all, true,
         [](const Tables& t) {
             return K16([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation00RGB16LutV2(d, g, o, p, m, t.lut16.data());
             });
         }},
        {"00RGB16Lut", Rule::Block, all, true,
         [](const Tables& t) {
             // The number in the name does not tell the rule. 00RGB16Lut copies blocks, whereas
             // 00RGB8Lut takes means, so a new entry has to be given its rule from what the kernel
             // does.
             return K16([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation00RGB16Lut(d, g, o, p, m, t.lut16.data());
             });
         }},
        {"00PlusRGB16Lut", Rule::Block, all, true,
         [](const Tables& t) {
             return K16([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation00PlusRGB16Lut(d, g, o, p, m, t.lut16.data(), 0, 0);
             });
         }},
        {"00Plus2RGB16Lut", Rule::General, all, true,
         [](const Tables& t) {
             return K16([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation00Plus2RGB16Lut(d, g, o, p, m, t.lut16.data(), 0, 0);
             });
         }},
        {"03aPlusRGB16LutTeil1", Rule::Edge03, {1, 2}, true,
         [](const Tables& t) {
             return K16([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil1(d, g, o, p, m, t.lut16.data(), 0,
                                                                                   0);
             });
         }},
        {"03aPlusRGB16LutTeil2", Rule::Edge03, {0, 3}, true,
         [](const Tables& t) {
             return K16([&t](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil2(d, g, o, p, m, t.lut16.data(), 0,
                                                                                   0);
             });
         }},
        {"RGB16", Rule::General, all, false,
         [](const Tables&) {
             // No table is passed here, so the limited sums themselves are expected in the planes
             // and the output can be compared without a lookup.
             return K16([](auto& d, auto& g, auto& o, int p, int m) {
                 return SchachbrettFarbDifferenzInterpolationRGB16(d, g, o, p, m);
             });
         }},
    };
}

// Bit 1 of the phase is the parity of the red rows and bit 0 that of the red columns; blue sits
// diagonally opposite. Phase 1 puts red at (0, 1) and blue at (1, 0). Use it for 0 to 3 only: 7
// would come out like 3, while the kernels treat it as 0.
struct Sites {
    int rR, kR, rB, kB;
    explicit Sites(int p) : rR(p >> 1 & 1), kR(p & 1), rB(rR ^ 1), kB(kR ^ 1) {}
};

} // namespace

// Wide enough that rows are handled in several pieces, short enough that
// the first, block and last rows all occur. The small table is read from a
// byte copy: the frame has many more pixels than the table entries.
TEST(SchachbrettFarbDifferenz, EightBitKernelsFollowTheirRuleAtEveryPixel)
{
    for (const int max : {1023, 255}) {
        const Tables t(max);
        Scene s(10, 1030, max, 11);
        const CI2Matrix d = s.D.view(), g = s.G.view();
        for (const auto& k : Kernels8())
            for (int p : k.phases)
                for (int format : {0, 1}) {
                    // A fresh output for each run, so that bytes left over from the kernel before
                    // cannot hide a pixel that was not written.
                    Rgb8 out(s.D.rows, s.D.columns, format);
                    ASSERT_EQ(k.make(t)(d, g, out.m, p, max), 0) << k.name;
                    const Sites q(p);
                    // Red and blue change places with the format and green stays in the middle:
                    // format 0 gives oR = 0 and oB = 2, format 1 the reverse.
                    const int oR = format ? 2 : 0, oB = 2 - oR;
                    int faults = 0;
                    for (int y = 0; y < s.D.rows; ++y)
                        for (int x = 0; x < s.D.columns; ++x) {
                            const int gv = s.G.at(y, x);
                            // The index may leave the table and L brings it back. With max = 1023,
                            // a difference of 1500 and a green of 600 give 1077, so entry 1023 is
                            // expected.
                            const int r = t.L(Diff(s.D, y, x, q.rR, q.kR, k.rule) + gv - max);
                            const int b = t.L(Diff(s.D, y, x, q.rB, q.kB, k.rule) + gv - max);
                            // The counter moves only on a mismatch, because && stops before it
                            // otherwise. A broken kernel then reports three pixels for each phase
                            // and format and not all 10300.
                            if ((out.at(y, x, oR) != r || out.at(y, x, 1) != t.L(gv) || out.at(y, x, oB) != b) &&
                                faults++ < 3)
                                ADD_FAILURE() << k.name << " max " << max << " phase " << p << " format " << format
                                              << " at " << y << "," << x;
                        }
                }
    }
}

TEST(SchachbrettFarbDifferenz, SixteenBitKernelsFollowTheirRuleAtEveryPixel)
{
    const int max = 1023;
    const Tables t(max);
    Scene s(10, 1030, max, 12);
    const CI2Matrix d = s.D.view(), g = s.G.view();
    for (const auto& k : Kernels16())
        for (int p : k.phases) {
            Rgb16 out(s.D.rows, s.D.columns);
            ASSERT_EQ(k.make(t)(d, g, out.m, p, max), 0) << k.name;
            const Sites q(p);
            int faults = 0;
            for (int y = 0; y < s.D.rows; ++y)
                for (int x = 0; x < s.D.columns; ++x) {
                    const int gv = s.G.at(y, x);
                    // Limited here and not only in L16, because the kernel without a table is
                    // compared with this value directly.
                    const int r = std::clamp(Diff(s.D, y, x, q.rR, q.kR, k.rule) + gv - max, 0, max);
                    const int b = std::clamp(Diff(s.D, y, x, q.rB, q.kB, k.rule) + gv - max, 0, max);
                    const std::size_t i = std::size_t(y) * s.D.columns + x;
                    const int er = k.lut ? t.L16(r) : r, eg = k.lut ? t.L16(gv) : gv, eb = k.lut ? t.L16(b) : b;
                    if ((out.p[0][i] != er || out.p[1][i] != eg || out.p[2][i] != eb) && faults++ < 3)
                        ADD_FAILURE() << k.name << " phase " << p << " at " << y << "," << x;
                }
        }
}

// The worked example of phase 0 and its mirror images: with G = max and an
// identity table every byte is the interpolated difference itself.
TEST(SchachbrettFarbDifferenz, WorkedExampleInEveryPhaseAndByteOrder)
{
    const int max = 255;
    // Green at max cancels the subtraction: D + 255 - 255 = D. The differences are drawn with the
    // limit 255, so no upper clamp hides an error in the mean.
    Image D(6, 8), G(6, 8, max);
    D.samples = fixtures::Random(6, 8, 5, 255);
    std::vector<uint16_t> three(std::size_t(max + 1), 0);
    for (int i = 0; i <= max; ++i)
        three.push_back(uint16_t(i));
    // The identity table in its tripled form: 256 zeros, 0 to 255, then 256 times 255. Entry 0 is
    // therefore at data() + max + 1, the pointer handed to the kernels below.
    three.insert(three.end(), std::size_t(max + 1), uint16_t(max));
    auto d = [&](int y, int x) { return int(D.at(y, x)); };
    struct Case {
        int phase, y, x, red, blue;
    };
    // The expected values are written out by hand, independently of Diff. At (0, 1) in phase 0 red
    // has sites to the left and right and takes their mean, while blue has its only neighbour
    // below, at (1, 1).
    const std::vector<Case> cases = {
        {0, 0, 1, (d(0, 0) + d(0, 2)) >> 1, d(1, 1)},
        {0, 1, 1, (d(0, 0) + d(0, 2) + d(2, 0) + d(2, 2)) >> 2, d(1, 1)},
        {0, 0, 0, d(0, 0), d(1, 1)},
        {0, 1, 0, (d(0, 0) + d(2, 0)) >> 1, d(1, 1)},
        // Phase 3 is phase 0 with red and blue exchanged.
        {3, 0, 1, d(1, 1), (d(0, 0) + d(0, 2)) >> 1},
        {3, 1, 0, d(1, 1), (d(0, 0) + d(2, 0)) >> 1},
        // Phases 1 and 2 put green at (0, 0): one neighbour on its row, one below.
        {1, 0, 0, d(0, 1), d(1, 0)},
        {1, 1, 1, (d(0, 1) + d(2, 1)) >> 1, (d(1, 0) + d(1, 2)) >> 1},
        {2, 0, 0, d(1, 0), d(0, 1)},
    };
    CI2Matrix dv = D.view(), gv = G.view();
    for (int format : {0, 1})
        for (const auto& c : cases) {
            Rgb8 a(6, 8, format), b(6, 8, format), s(6, 8, format);
            ASSERT_EQ(SchachbrettFarbDifferenzInterpolation00RGB8Lut(dv, gv, a.m, c.phase, max, three.data() + max + 1),
                      0);
            ASSERT_EQ(
                SchachbrettFarbDifferenzInterpolation02Plus2RGB8Lut(dv, gv, b.m, c.phase, max, three.data() + max + 1, 0, 0),
                0);
            // With max = 255 nothing has to be shifted away, so the kernel without a table must
            // give the same bytes as the two with the identity table.
            ASSERT_EQ(SchachbrettFarbDifferenzInterpolationRGB8Shift(dv, gv, s.m, c.phase, max), 0);
            const int oR = format ? 2 : 0, oB = 2 - oR;
            for (const Rgb8* o : {&a, &b, &s}) {
                EXPECT_EQ(o->at(c.y, c.x, oR), c.red) << "phase " << c.phase << " at " << c.y << "," << c.x;
                EXPECT_EQ(o->at(c.y, c.x, oB), c.blue) << "phase " << c.phase << " at " << c.y << "," << c.x;
                EXPECT_EQ(o->at(c.y, c.x, 1), max);
            }
        }
    // Phases outside 1..3 act as 0.
    Rgb8 p0(6, 8), p7(6, 8);
    EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolation00RGB8Lut(dv, gv, p0.m, 0, max, three.data() + max + 1));
    // The low two bits of 7 are 3, so a kernel that merely masked the phase would exchange red and
    // blue here and fail the comparison.
    EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolation00RGB8Lut(dv, gv, p7.m, 7, max, three.data() + max + 1));
    EXPECT_EQ(p0.bytes, p7.bytes);
}

TEST(SchachbrettFarbDifferenz, IndicesOutsideATableReadItsEnds)
{
    const int max = 1023;
    const Tables t(max);
    // Differences of 0 at green 0 and 2 max at green max, plus greens above max.
    for (auto [dv, gv, colour, green] : {std::array<int, 4>{0, 0, 0, 0}, std::array<int, 4>{2 * max, max, max, max},
                                         std::array<int, 4>{2 * max + 900, max + 900, max, max}}) {
        // Both frames are constant, so any of the interpolation rules returns dv unchanged and the
        // test depends on the index alone.
        Image D(4, 4, uint16_t(dv)), G(4, 4, uint16_t(gv));
        CI2Matrix d = D.view(), g = G.view();
        Rgb8 a(4, 4), b(4, 4), s(4, 4);
        Rgb16 c(4, 4);
        ASSERT_EQ(SchachbrettFarbDifferenzInterpolation00RGB8LutEinfach(d, g, a.m, 0, max, t.plain.data()), 0);
        // In the third case the index is 2946 + 1923 - 1023 = 3846, beyond 2047, the last index
        // even of the tripled table. The entry for max is still expected, so the repeated ends
        // alone do not cover this input.
        ASSERT_EQ(SchachbrettFarbDifferenzInterpolation03RGB8LutTeil2(d, g, b.m, 0, max, t.mid()), 0);
        ASSERT_EQ(SchachbrettFarbDifferenzInterpolation00RGB16LutV2(d, g, c.m, 0, max, t.lut16.data()), 0);
        ASSERT_EQ(SchachbrettFarbDifferenzInterpolationRGB8Shift(d, g, s.m, 0, max), 0);
        for (std::size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(a.bytes[3 * i], t.L(colour));
            EXPECT_EQ(a.bytes[3 * i + 1], t.L(green));
            // Red is checked in the first output and blue in the second, so both colours are
            // covered across the kernels.
            EXPECT_EQ(b.bytes[3 * i + 2], t.L(colour));
            EXPECT_EQ(b.bytes[3 * i + 1], t.L(green));
            EXPECT_EQ(c.p[0][i], t.L16(colour));
            EXPECT_EQ(c.p[1][i], t.L16(green));
            // For max = 1023 the shift is 2, as 1023 >> 2 = 255. The sum has to be held to 0..max
            // before shifting: 3846 >> 2 = 961 would not fit in a byte.
            EXPECT_EQ(s.bytes[3 * i], colour >> 2);
            EXPECT_EQ(s.bytes[3 * i + 1], green >> 2);
        }
    }
    // D = max everywhere: grey through the table at every pixel.
    Image D(6, 6, uint16_t(max)), G(6, 6);
    G.samples = fixtures::Random(6, 6, 3, max);
    CI2Matrix d = D.view(), g = G.view();
    for (int p = 0; p < 4; ++p) {
        Rgb8 o(6, 6);
        ASSERT_EQ(SchachbrettFarbDifferenzInterpolation02RGB8Lut(d, g, o.m, p, max, t.mid()), 0);
        // A difference of max stands for colour equal to green, since max + G - max = G. The three
        // bytes of a pixel must then agree in every phase.
        for (std::size_t i = 0; i < 36; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(o.bytes[3 * i + c], t.L(G.samples[i]));
    }
}

TEST(SchachbrettFarbDifferenz, ShiftScalesMaxIntoAByte)
{
    // The expected shift is the smallest one that brings max to 255 or less. 1000 needs 2, because
    // 1000 >> 1 = 500 is still too large and 1000 >> 2 = 250 fits.
    for (auto [max, shift] : {std::pair{0x3fff, 6}, {255, 0}, {256, 1}, {1000, 2}, {4095, 4}}) {
        Image D(4, 4, uint16_t(max)), G(4, 4, uint16_t(max));
        CI2Matrix d = D.view(), g = G.view();
        Rgb8 o(4, 4);
        ASSERT_EQ(SchachbrettFarbDifferenzInterpolationRGB8Shift(d, g, o.m, 0, max), 0);
        EXPECT_EQ(o.bytes[1], max >> shift) << max;
        // Checks the listed pair itself: one bit less would leave max above 255, so a shift larger
        // than needed cannot pass as the expected one.
        EXPECT_TRUE(shift == 0 || (max >> (shift - 1)) > 255) << max;
    }
    Image D(4, 4, 0x3fff), G(4, 4, 0x2000);
    CI2Matrix d = D.view(), g = G.view();
    Rgb8 o(4, 4);
    EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolationRGB8Shift(d, g, o.m, 0, 0x3fff));
    // The shift follows max and not the sample: 0x3fff needs 6, and 0x2000 >> 6 = 8192 >> 6 = 128.
    EXPECT_EQ(o.bytes[1], 128);
}

TEST(SchachbrettFarbDifferenz, PlaneKernelTakesItsSitesFromThePhase)
{
    const int max = 1023;
    Scene s(6, 6, max, 4);
    // Green at max leaves D + G - max = D, so the plane shows the interpolated difference limited
    // to max. The limit matters because the differences are drawn up to 2 * max.
    Image G(6, 6, uint16_t(max)), plane(6, 6);
    CI2Matrix d = s.D.view(), g = G.view(), pv = plane.view();
    ASSERT_EQ(SchachbrettFarbDifferenzInterpolationEbene(d, g, pv, 3, max), 0);
    // In phase 3 the red sites have odd rows and columns, so pixel (0, 0) has (1, 1) as its only
    // neighbour. In phase 0, below, it is a site itself.
    EXPECT_EQ(plane.at(0, 0), std::min<int>(s.D.at(1, 1), max));
    ASSERT_EQ(SchachbrettFarbDifferenzInterpolationEbene(d, g, pv, 0, max), 0);
    EXPECT_EQ(plane.at(0, 0), std::min<int>(s.D.at(0, 0), max));
}

// Refusals leave the output as it was.
TEST(SchachbrettFarbDifferenz, RefusedInputWritesNothing)
{
    const int max = 1023;
    const Tables t(max);
    struct Case {
        const char* what;
        // Green shares the column count of D, so only its rows can disagree. tt is the first band
        // value; the second stays 0 throughout.
        int dRows, dCols, gRows, oRows, oCols, format, tt;
    };
    const Case cases[] = {
        {"green smaller", 8, 8, 6, 8, 8, 0, 0},  {"output smaller", 8, 8, 8, 8, 6, 0, 0},
        {"format 2", 8, 8, 8, 8, 8, 2, 0},       {"odd columns", 8, 7, 8, 8, 7, 0, 0},
        {"two rows", 2, 8, 2, 2, 8, 0, 0},       {"band t = 1", 8, 8, 8, 8, 8, 0, 1},
        {"band t = 2", 8, 8, 8, 8, 8, 0, 2},     {"negative band", 8, 8, 8, 8, 8, 0, -4},
    };
    // Each case breaks one condition and keeps the rest acceptable, and each half of the 03
    // kernels gets a phase it supports. The return value 1 is thus owed to the case named in what.
    for (const auto& c : cases) {
        Image D(c.dRows, c.dCols, 100), G(c.gRows, c.dCols, 100);
        CI2Matrix d = D.view(), g = G.view();
        Rgb8 o(c.oRows, c.oCols, c.format);
        Rgb16 o16(c.oRows, c.oCols);
        const auto before = o.bytes;
        EXPECT_EQ(SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil2(d, g, o.m, 0, max, t.mid(), c.tt, 0), 1)
            << c.what;
        EXPECT_EQ(SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil1(d, g, o.m, 1, max, t.plain.data(), c.tt,
                                                                              0, FarbtransformationsKoeffizienten000{}),
                  1)
            << c.what;
        // The band cases differ from an acceptable frame only in tt. These kernels take no band
        // values, so there is nothing for them to refuse.
        if (c.tt == 0) {
            EXPECT_EQ(SchachbrettFarbDifferenzInterpolation00RGB8Lut(d, g, o.m, 0, max, t.mid()), 1) << c.what;
            EXPECT_EQ(SchachbrettFarbDifferenzInterpolationRGB8Shift(d, g, o.m, 0, max), 1) << c.what;
        }
        EXPECT_EQ(o.bytes, before) << c.what;
        // The planes have no format, so for them the case with format 2 is an ordinary frame.
        if (c.format == 0) {
            EXPECT_EQ(SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil2(d, g, o16.m, 0, max, t.lut16.data(),
                                                                                c.tt, 0),
                      1)
                << c.what;
            EXPECT_EQ(o16.p[0], std::vector<uint16_t>(o16.p[0].size(), 0xeeee)) << c.what;
        }
    }
}

namespace {

// Kernels that take band values, each with the band values that let two
// calls meet at row m.
struct BandKernel {
    std::string name;
    bool plane16;
    bool family03;
    // Receives both outputs and writes only one, chosen by plane16. The other keeps its fill,
    // which lets a test compare both without asking which was used.
    std::function<int(const CI2Matrix&, const CI2Matrix&, Rgb8&, Rgb16&, int phase, int t, int u)> run;
};

std::vector<BandKernel> BandKernels(const Tables& t, const FarbtransformationsKoeffizienten000& k)
{
    // max is captured by value because it is local to this function and the kernels are used after
    // it returns. t and k are captured by reference and have to live as long as the returned list.
    const int max = t.max;
    return {
        {"00Plus", true, false,
         [&, max](auto& d, auto& g, Rgb8&, Rgb16& o, int p, int tt, int u) {
             return SchachbrettFarbDifferenzInterpolation00PlusRGB16Lut(d, g, o.m, p, max, t.lut16.data(), tt, u);
         }},
        {"00Plus2", true, false,
         [&, max](auto& d, auto& g, Rgb8&, Rgb16& o, int p, int tt, int u) {
             return SchachbrettFarbDifferenzInterpolation00Plus2RGB16Lut(d, g, o.m, p, max, t.lut16.data(), tt, u);
         }},
        {"02Plus", false, false,
         [&, max](auto& d, auto& g, Rgb8& o, Rgb16&, int p, int tt, int u) {
             return SchachbrettFarbDifferenzInterpolation02PlusRGB8Lut(d, g, o.m, p, max, t.mid(), tt, u);
         }},
        {"02Plus2", false, false,
         [&, max](auto& d, auto& g, Rgb8& o, Rgb16&, int p, int tt, int u) {
             return SchachbrettFarbDifferenzInterpolation02Plus2RGB8Lut(d, g, o.m, p, max, t.mid(), tt, u);
         }},
        {"03Plus", false, true,
         [&, max](auto& d, auto& g, Rgb8& o, Rgb16&, int p, int tt, int u) {
             // The phase selects the half of the 03 pair, so the tests can run phases 0 to 3 over
             // all entries alike.
             return (p == 1 || p == 2 ? SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil1
                                      : SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil2)(d, g, o.m, p, max,
                                                                                                 t.mid(), tt, u);
         }},
        {"03aPlus", true, true,
         [&, max](auto& d, auto& g, Rgb8&, Rgb16& o, int p, int tt, int u) {
             return (p == 1 || p == 2 ? SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil1
                                      : SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil2)(
                 d, g, o.m, p, max, t.lut16.data(), tt, u);
         }},
        {"03PlusKoeff", false, true,
         [&, max](auto& d, auto& g, Rgb8& o, Rgb16&, int p, int tt, int u) {
             return (p == 1 || p == 2 ? SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil1
                                      : SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2)(
                 d, g, o.m, p, max, t.plain.data(), tt, u, k);
         }},
    };
}

// A colour matrix in fixed point where 1024 stands for 1. The diagonal of the 3x3 table lies at
// the indices 0, 4 and 8, that is 4 * i; this relies on the other entries being zero in a new
// record.
FarbtransformationsKoeffizienten000 Identity(int max)
{
    FarbtransformationsKoeffizienten000 k;
    for (int i = 0; i < 3; ++i) {
        k.koeffizienten[4 * i] = 1024;
        // Set to the largest sum that can occur, D + G - max = 2 * max, so that the limit on the
        // inputs changes nothing.
        k.eingangsgrenzen[i] = 2 * max;
    }
    // Full scale in the same fixed point: for max = 1023 it is 1024 * 1023 = 1047552, which is
    // index 1023 after a shift by 10.
    k.vollausschlag = int64_t(1024) * max;
    k.offset = 0;
    return k;
}

} // namespace

TEST(SchachbrettFarbDifferenz, TwoBandsMeetingAtAnEvenRowWriteTheWholeImage)
{
    const int max = 1023;
    const Tables t(max);
    const auto k = Identity(max);
    Scene s(16, 10, max, 21);
    CI2Matrix d = s.D.view(), g = s.G.view();
    for (const auto& b : BandKernels(t, k))
        for (int p = 0; p < 4; ++p)
            for (int m : {4, 6, 10}) {
                Rgb8 whole8(16, 10), split8(16, 10);
                Rgb16 whole16(16, 10), split16(16, 10);
                ASSERT_EQ(b.run(d, g, whole8, whole16, p, 0, 0), 0);
                // The first value counts from the top, the second from the bottom. For a seam at m
                // = 6 the calls get 0, 10 and then 6, 0. A row that neither call wrote would keep
                // the fill and differ from the whole frame.
                ASSERT_EQ(b.run(d, g, split8, split16, p, 0, 16 - m), 0);
                ASSERT_EQ(b.run(d, g, split8, split16, p, m, 0), 0);
                EXPECT_EQ(whole8.bytes, split8.bytes) << b.name << " phase " << p << " seam " << m;
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(whole16.p[c], split16.p[c]) << b.name << " phase " << p << " seam " << m;
            }
}

TEST(SchachbrettFarbDifferenz, BandCallsWriteOnlyTheirRows)
{
    const int max = 1023;
    const Tables t(max);
    const auto k = Identity(max);
    Scene s(12, 8, max, 22);
    CI2Matrix d = s.D.view(), g = s.G.view();
    for (const auto& b : BandKernels(t, k))
        for (int p = 0; p < 4; ++p)
            for (auto [tt, u] : b.family03 ? std::vector<std::pair<int, int>>{{3, 1}, {4, 2}}
                                           : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}) {
                Rgb8 o8(12, 8, 0, 0xee);
                Rgb16 o16(12, 8, 0xeeee);
                ASSERT_EQ(b.run(d, g, o8, o16, p, tt, u), 0);
                // In phases 0 and 1 the red sites are on even rows, in phases 2 and 3 the blue
                // ones.
                const bool redFirst = (p >> 1) == 0;
                for (int y = 0; y < 12; ++y)
                    for (int x = 0; x < 8; ++x)
                        for (int c = 0; c < 3; ++c) {
                            // Picks red or blue, whichever has its sites on the even rows. Green
                            // must be excluded by hand: for c = 1 the test c == 0 is false, which
                            // equals redFirst in phases 2 and 3.
                            const bool firstRowColour = (c == 0) == redFirst && c != 1;
                            bool written;
                            if (b.family03)
                                written = y >= 2 && y <= 9;
                            else if (c == 1 || firstRowColour)
                                written = y >= 2 && y <= 9;
                            else
                                written = y >= 3 && y <= 10;
                            // The largest entry of the 16-bit table is 37856 and the fill 0xeeee
                            // is 61166, so a plane sample equal to the fill was certainly not
                            // written.
                            const bool untouched = b.plane16 ? o16.p[c][std::size_t(y) * 8 + x] == 0xeeee
                                                             : o8.at(y, x, c) == 0xee;
                            // A written byte may equal the fill by chance; a 16-bit value cannot here.
                            if (!written) {
                                EXPECT_TRUE(untouched) << b.name << " phase " << p << " " << y << "," << x << "," << c;
                            } else if (b.plane16) {
                                // Only the planes are tested for having been written. For bytes
                                // the fill may be a correct result, so there only the rows outside
                                // the band are checked.
                                EXPECT_FALSE(untouched) << b.name << " phase " << p << " " << y << "," << x << "," << c;
                            }
                        }
            }
}

TEST(SchachbrettFarbDifferenz, IdentityRecordGivesThe03PlusBytes)
{
    const int max = 1023;
    const Tables t(max);
    const auto k = Identity(max);
    Scene s(10, 12, max, 31);
    CI2Matrix d = s.D.view(), g = s.G.view();
    for (int p = 0; p < 4; ++p)
        for (int format : {0, 1}) {
            Rgb8 a(10, 12, format), b(10, 12, format);
            const bool t1 = p == 1 || p == 2;
            ASSERT_EQ((t1 ? SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil1
                          : SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil2)(d, g, a.m, p, max, t.mid(), 0, 0),
                      0);
            // This kernel reads the plain table and the other one the tripled table, yet both must
            // reach the same entry. For a sum of 1500 that is entry 1023 in either case.
            ASSERT_EQ((t1 ? SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil1
                          : SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2)(d, g, b.m, p, max,
                                                                                         t.plain.data(), 0, 0, k),
                      0);
            EXPECT_EQ(a.bytes, b.bytes) << "phase " << p << " format " << format;
        }
}

TEST(SchachbrettFarbDifferenz, MatrixInputsAreLimitedBeforeMixingAndNegativeMixturesReadEntryZero)
{
    const int max = 1023;
    const Tables t(max);
    // Red difference + 300 at every red site, green 500: red input 800.
    Image D(4, 4, uint16_t(max + 300)), G(4, 4, 500);
    CI2Matrix d = D.view(), g = G.view();
    FarbtransformationsKoeffizienten000 k = Identity(max);
    // Takes away the own shares of green and blue, so that only red can feed an output and a
    // result can be traced to one input.
    k.koeffizienten[4] = k.koeffizienten[8] = 0;
    k.eingangsgrenzen[0] = 600;
    Rgb8 o(4, 4);
    ASSERT_EQ(SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2(d, g, o.m, 0, max, t.plain.data(), 0, 0, k),
              0);
    // The red input is 800 but limited to 600 before the matrix, so entry 600 is expected. Without
    // the limit it would be entry 800.
    EXPECT_EQ(o.bytes[0], t.L((600 * 1024) >> 10));
    // Blue fed by a strong negative share of red.
    k.koeffizienten[6] = -2048;
    Rgb8 n(4, 4, 1);
    ASSERT_EQ(SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2(d, g, n.m, 0, max, t.plain.data(), 0, 0, k),
              0);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(n.bytes[3 * i], t.L(0)) << "blue first in format 1";
        EXPECT_EQ(n.bytes[3 * i + 2], t.L(600));
    }
}

TEST(SchachbrettFarbDifferenz, SameBytesOnOneAndFourThreads)
{
    const int max = 1023;
    const Tables t(max);
    const auto k = Identity(max);
    Scene s(300, 40, max, 51);
    CI2Matrix d = s.D.view(), g = s.G.view();
    auto mitThreads = [&](int threads) {
        // The thread count is a setting that outlasts this call, so it is put back afterwards;
        // otherwise later tests would run with the last value used here.
        const int vorher = omp_get_max_threads();
        omp_set_num_threads(threads);
        Rgb8 a(300, 40), b(300, 40), c(300, 40);
        Rgb16 e(300, 40);
        // Four kernels, one for each phase, so that general, block, matrix and 16-bit code all
        // take part in the comparison.
        EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolation00RGB8Lut(d, g, a.m, 1, max, t.mid()));
        EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolation02RGB8Lut(d, g, b.m, 2, max, t.mid()));
        EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2(d, g, c.m, 3, max, t.plain.data(), 0, 0, k));
        EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolation00RGB16Lut(d, g, e.m, 0, max, t.lut16.data()));
        omp_set_num_threads(vorher);
        std::vector<uint8_t> all = a.bytes;
        all.insert(all.end(), b.bytes.begin(), b.bytes.end());
        all.insert(all.end(), c.bytes.begin(), c.bytes.end());
        // Joins the results into one vector, so a single comparison covers them: three times 36000
        // bytes and 72000 from the planes, 180000 in all. The samples are split low byte first, so
        // nothing of the 16-bit values is lost.
        for (int p = 0; p < 3; ++p)
            for (uint16_t v : e.p[p]) {
                all.push_back(uint8_t(v));
                all.push_back(uint8_t(v >> 8));
            }
        return all;
    };
    EXPECT_EQ(mitThreads(1), mitThreads(4));
}
