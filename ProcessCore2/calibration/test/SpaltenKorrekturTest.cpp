#include "CI2Matrix.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::Image;

Image Column(std::vector<uint16_t> values)
{
    Image img(int(values.size()), 1);
    img.samples = std::move(values);
    return img;
}

using Correction = std::function<void(CI2Matrix&)>;

struct Case {
    std::string name;
    Correction run;
    Image input;
    std::vector<uint16_t> expected;
};

TEST(SpaltenKorrektur, WorkedValues)
{
    const std::vector<uint16_t> rampe = {100, 200, 300};
    Image zeile(1, 3);
    zeile.samples = rampe;
    const Case cases[] = {
        // k = 1 / (a / b + R) = 1/4, the column sum 600 gives an offset of 150.
        {"offset", [](CI2Matrix& m) { m.SpaltenOffsetKorrektur(1, 1, 0, 1, 16383); }, Column(rampe), {0, 50, 150}},
        {"offset2", [](CI2Matrix& m) { m.SpaltenOffsetKorrektur2(1, 1, 0, 1, 16383); }, Column(rampe), {0, 50, 150}},
        {"recursive4", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur4(2, 1, 16383); }, Column(rampe), {100, 150, 175}},
        {"recursive3", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur3(2, 1, 16383); }, Column(rampe), {100, 150, 175}},
        // One row: the offset forms subtract the scaled row itself (k = 1/2) ...
        {"one row offset", [](CI2Matrix& m) { m.SpaltenOffsetKorrektur(1, 1, 0, 1, 16383); }, zeile, {50, 100, 150}},
        // ... the recursive forms keep it ...
        {"one row recursive1", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur1(2, 1, 16383); }, zeile, rampe},
        {"one row recursive3", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur3(2, 1, 16383); }, zeile, rampe},
        {"one row recursive4", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur4(2, 1, 16383); }, zeile, rampe},
        // ... and the exposure form scales it by l = a / ((n - 1) c / 2 + a) = 2/3.
        {"one row recursive2", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur2(2, 1, 1, 3, 16383); }, zeile,
         {67, 133, 200}},
        // A scaled first row still has to fit 16 bits (l = 2 here).
        {"recursive2 row 0 clamps", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur2(2, 1, -1, 3, 16383); },
         Column({40000, 0}), {65535, 16383}},
        // A negative share adds instead of subtracting: results stop at max.
        {"clamped to max", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur4(1, -1, 16383); },
         Column({10000, 10000, 10000}), {10000, 16383, 16383}},
        {"gain offset", [](CI2Matrix& m) { m.SpaltenGainOffsetKorrektur(2, 1, 16383); }, Column({100, 200, 300}),
         // g = 2, k = 2 / 4: 2x - 300.
         {0, 100, 300}},
    };
    for (const Case& c : cases) {
        Image img = c.input;
        CI2Matrix m = img.view();
        c.run(m);
        EXPECT_EQ(img.samples, c.expected) << c.name;
    }
}

// With b = 0 the recurrence reproduces its input, so only the saturated
// pixel's replacement shows.
TEST(SpaltenKorrektur, SaturatedPixelContinuesItsColour)
{
    struct SatCase {
        const char* name;
        std::vector<uint16_t> column;
        int maximum;
        std::vector<uint16_t> expected;
    };
    const SatCase cases[] = {
        // Linear continuation from two and four rows up: 300 + (300 - 100).
        {"continued", {100, 200, 300, 400, 1000, 600}, 1000, {100, 200, 300, 400, 500, 600}},
        // A step of 8000 or more two rows up is not continued.
        {"big step kept", {0, 0, 9000, 0, 16383}, 16383, {0, 0, 9000, 0, 9000}},
        // A result far above the pixel two rows up is taken as it is.
        {"plain when far above", {0, 0, 100, 0, 16383}, 16383, {0, 0, 100, 0, 16383}},
        // Rows 1 to 3 lack the rows above: the plain recurrence.
        {"early rows", {100, 200, 1000, 1000}, 1000, {100, 200, 1000, 1000}},
    };
    for (const SatCase& c : cases) {
        Image img = Column(c.column);
        CI2Matrix m = img.view();
        m.SpaltenRekursivKorrektur1(1, 0, c.maximum);
        EXPECT_EQ(img.samples, c.expected) << c.name;
    }
}

TEST(SpaltenKorrektur, ZeroDenominatorLeavesImage)
{
    const Image original = testsupport::Noisy(4, 5, 1000, 200, 3);
    const Correction cases[] = {
        [](CI2Matrix& m) { m.SpaltenOffsetKorrektur(1, 0, 0, 1, 16383); },
        [](CI2Matrix& m) { m.SpaltenOffsetKorrektur(-4, 1, 0, 1, 16383); },  // a / b + R = 0
        [](CI2Matrix& m) { m.SpaltenGainOffsetKorrektur(3, 3, 16383); },
        [](CI2Matrix& m) { m.SpaltenRekursivKorrektur1(0, 1, 16383); },
        [](CI2Matrix& m) { m.SpaltenRekursivKorrektur2(-1, 1, 1, 3, 16383); },
        [](CI2Matrix& m) { m.SpaltenRekursivKorrektur3(0, 1, 16383); },
        [](CI2Matrix& m) { m.SpaltenRekursivKorrektur4(0, 1, 16383); },
    };
    int i = 0;
    for (const Correction& run : cases) {
        Image img = original;
        CI2Matrix m = img.view();
        run(m);
        EXPECT_EQ(img.samples, original.samples) << "case " << i++;
    }
}

std::vector<std::pair<const char*, Correction>> AllSeven()
{
    return {
        {"offset", [](CI2Matrix& m) { m.SpaltenOffsetKorrektur(40, 1.5, 0.2, 3, 16383); }},
        {"offset2", [](CI2Matrix& m) { m.SpaltenOffsetKorrektur2(40, 1.5, 0.2, 3, 16383); }},
        {"gain offset", [](CI2Matrix& m) { m.SpaltenGainOffsetKorrektur(50, 1, 16383); }},
        {"recursive1", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur1(50, 1, 16000); }},
        {"recursive2", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur2(50, 1, 0.5, 3, 16383); }},
        {"recursive3", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur3(50, 1, 16383); }},
        {"recursive4", [](CI2Matrix& m) { m.SpaltenRekursivKorrektur4(50, 1, 16383); }},
    };
}

TEST(SpaltenKorrektur, SameBytesOnOneAndFourThreads)
{
    // An odd width, and a width of whole cache lines whose rows start a few
    // samples past one, so that the column stripes are cut to the lines.
    struct Bild {
        int rows, columns, vorlauf;
    };
    for (const Bild b : {Bild{301, 1037, 0}, Bild{97, 1024, 5}}) {
        std::vector<uint16_t> frame = fixtures::Random(b.rows, b.columns, 11, 0x3fff);
        frame.insert(frame.begin(), std::size_t(b.vorlauf), uint16_t(7));
        for (const auto& [name, run] : AllSeven()) {
            std::vector<uint16_t> ergebnis[2];
            const int threads[2] = {1, 4};
            for (int t = 0; t < 2; ++t) {
                ergebnis[t] = frame;
                CI2Matrix m{b.rows, b.columns, ergebnis[t].data() + b.vorlauf};
                omp_set_num_threads(threads[t]);
                run(m);
            }
            EXPECT_EQ(ergebnis[0], ergebnis[1]) << name << " " << b.columns;
            EXPECT_NE(ergebnis[0], frame) << name << " " << b.columns;
            EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + b.vorlauf, ergebnis[1].begin())) << name;
            // Every column is corrected on its own: each alone as a
            // one-column image gives the same samples, so no column is
            // skipped or corrected twice at a stripe's edge.
            omp_set_num_threads(1);
            for (int c = 0; c < b.columns; ++c) {
                std::vector<uint16_t> spalte(std::size_t(b.rows));
                for (int r = 0; r < b.rows; ++r)
                    spalte[std::size_t(r)] = frame[std::size_t(b.vorlauf) + std::size_t(r) * std::size_t(b.columns) + std::size_t(c)];
                CI2Matrix m{b.rows, 1, spalte.data()};
                run(m);
                for (int r = 0; r < b.rows; ++r)
                    ASSERT_EQ(ergebnis[1][std::size_t(b.vorlauf) + std::size_t(r) * std::size_t(b.columns) + std::size_t(c)],
                              spalte[std::size_t(r)])
                        << name << " column " << c << " row " << r;
            }
            omp_set_num_threads(omp_get_num_procs());
        }
    }
}

// Each pixel by the formula, column sums first: x * g - trunc(S * k),
// truncated and clamped. Widths that are no multiple of the vector lanes
// leave tails for the row loops to get right.
TEST(SpaltenKorrektur, GainOffsetFollowsThePixelFormula)
{
    struct GainCase {
        double a, b;
        int maximum, rows, columns;
    } const cases[] = {
        {50, 1, 16383, 37, 1037},
        {3, 0.7, 4000, 5, 19},
        {100, 197.5, 0x3fff, 64, 33},  // negative gain: all but the clamp at 0 vanish
        {2, -1, 65535, 9, 70},
        {1, 0, 16383, 11, 45},  // gain 1: the integer path
    };
    for (const GainCase& c : cases) {
        const std::vector<uint16_t> frame = fixtures::Random(c.rows, c.columns, 7, 0x3fff);
        std::vector<uint16_t> image = frame;
        CI2Matrix m{c.rows, c.columns, image.data()};
        m.SpaltenGainOffsetKorrektur(c.a, c.b, c.maximum);
        const double g = c.a / (c.a - c.b);
        const double k = (g * c.b) / (c.rows * c.b + (c.a - c.b));
        for (int j = 0; j < c.columns; ++j) {
            long long summe = 0;
            for (int r = 0; r < c.rows; ++r)
                summe += frame[std::size_t(r) * c.columns + j];
            const double abzug = std::trunc(double(summe) * k);
            for (int r = 0; r < c.rows; ++r) {
                const std::size_t i = std::size_t(r) * c.columns + j;
                const double y = double(frame[i]) * g - abzug;
                const uint16_t want = uint16_t(y <= 0 ? 0 : y >= c.maximum ? c.maximum : int(y));
                ASSERT_EQ(image[i], want) << c.a << " " << c.b << " at " << r << "," << j;
            }
        }
    }
}

TEST(SpaltenKorrektur, SingleAndDoublePrecisionRecursionsAgree)
{
    std::vector<uint16_t> a = fixtures::Random(200, 64, 5, 0x3fff), b = a;
    CI2Matrix ma{200, 64, a.data()}, mb{200, 64, b.data()};
    ma.SpaltenRekursivKorrektur3(80, 1, 16383);
    mb.SpaltenRekursivKorrektur4(80, 1, 16383);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_LE(std::abs(int(a[i]) - int(b[i])), 1) << i;
}

} // namespace
