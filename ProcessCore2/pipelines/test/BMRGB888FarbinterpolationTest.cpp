/*
 * Tests the colour interpolation variants 017 to 023f on synthetic mosaics: closeness to the
 * scene, equal bytes across thread counts and fast variants, the filled frame, the choice on equal
 * gradients, and refusals. Lauf holds mosaic, region, table and output; calling it with an
 * interpolation object sets the clamps and frame options and starts the run. Where a factory is
 * used, each run gets a new object, so only what the classes share can carry over. Output pixels
 * are three bytes in the order red, green, blue.
 */
#include "BMRGB888Farbinterpolation000.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

using Factory = std::function<std::unique_ptr<BMRGB888Farbinterpolation017>()>;

// The result converts to a pointer to 017, so T must derive from that class.
template <class T>
Factory Make()
{
    return [] { return std::make_unique<T>(); };
}

struct Variant {
    std::string name;
    Factory make;
};

std::vector<Variant> Variants()
{
    return {{"017", Make<BMRGB888Farbinterpolation017>()},   {"018", Make<BMRGB888Farbinterpolation018>()},
            {"019", Make<BMRGB888Farbinterpolation019>()},   {"020", Make<BMRGB888Farbinterpolation020>()},
            {"021", Make<BMRGB888Farbinterpolation021>()},   {"022", Make<BMRGB888Farbinterpolation022>()},
            {"022f", Make<BMRGB888Farbinterpolation022f>()}, {"023", Make<BMRGB888Farbinterpolation023>()},
            {"023f", Make<BMRGB888Farbinterpolation023f>()}};
}

// A mosaic, a region over all of it and an output of its size, with the
// settings the development pipelines use.
struct Lauf {
    Image mosaic;
    int max;
    std::vector<uint16_t> lut;
    CBereich_Offset region;
    std::vector<uint8_t> bytes;
    // out.data points into bytes. A copied Lauf still points at the buffer of its source, so set
    // out.data again before the copy runs.
    C3I1Matrix out;

    Lauf(Image m, int phase, int maximum, std::function<int(int)> table, uint8_t fill = 0)
        : mosaic(std::move(m)), max(maximum)
    {
        // The upper byte of each entry is 0x5a, so a run that let more than the low byte through
        // would show it. max + 1 entries cover the samples 0 to max, and table results above 255
        // wrap.
        for (int i = 0; i <= max; ++i)
            lut.push_back(uint16_t(0x5a00 | (table(i) & 0xff)));
        // The corners are inclusive, hence the minus 1.
        EXPECT_EQ(1, region.InitMitOffset(0, 0, mosaic.columns - 1, mosaic.rows - 1, phase));
        bytes.assign(std::size_t(mosaic.rows) * mosaic.columns * 3, fill);
        out.rows = mosaic.rows;
        out.columns = mosaic.columns;
        out.data = bytes.data();
    }
    int operator()(BMRGB888Farbinterpolation000& f, int smoothing = 1, int fill = 1)
    {
        // All four options are set on each call, so an object used twice keeps nothing from its
        // last run. max is also the last index of lut; a higher upper clamp would no longer fit
        // the table.
        f.untereKlemme = 0;
        f.obereKlemme = max;
        f.randGlaettung = smoothing;
        f.randFuellen = fill;
        CI2Matrix m = mosaic.view();
        return f.Farbinterpolation(&region, &m, &out, lut.data());
    }
    // There is no range check. In an image of 24 columns, at(2, 3) is byte (2 * 24 + 3) * 3 = 153.
    const uint8_t* at(int y, int x) const { return bytes.data() + (std::size_t(y) * out.columns + x) * 3; }
};

Image Scene(int rows, int cols, int phase, const fixtures::ColourScene& scene)
{
    Image m(rows, cols);
    m.samples = fixtures::BayerMosaic(scene, phase);
    return m;
}

Image RandomMosaic(int rows, int cols, uint32_t seed, int max)
{
    Image m(rows, cols);
    m.samples = fixtures::Random(rows, cols, seed, max);
    return m;
}

// 64 neighbouring samples share one output value, and 0x3fff gives 255.
int Identity14(int i) { return i >> 6; }

} // namespace

TEST(BMRGB888Farbinterpolation, EveryVariantReproducesTheSceneAndAWrongPhaseDoesNot)
{
    const int rows = 96, cols = 128;
    const auto scene = fixtures::MakeColourScene(rows, cols);
    for (const auto& v : Variants())
        for (int phase : {0, 3}) {
            Lauf good(Scene(rows, cols, phase, scene), phase, 0x3fff, Identity14);
            ASSERT_EQ(good(*v.make()), 0) << v.name;
            const double psnr = fixtures::Psnr8(scene, good.bytes.data(), 6, 4);
            RecordProperty("psnr" + v.name + "_" + std::to_string(phase), std::to_string(psnr));
            EXPECT_GT(psnr, 25.0) << v.name << " phase " << phase;
            // The same mosaic runs again with phase ^ 1, which turns 0 into 1 and 3 into 2. The
            // bound passed above must be missed here.
            Lauf wrong(Scene(rows, cols, phase, scene), phase ^ 1, 0x3fff, Identity14);
            ASSERT_EQ(wrong(*v.make()), 0) << v.name;
            EXPECT_LT(fixtures::Psnr8(scene, wrong.bytes.data(), 6, 4), 25.0) << v.name << " phase " << phase;
        }
}

TEST(BMRGB888Farbinterpolation, SameBytesOnOneAndFourThreads)
{
    for (const auto& v : Variants()) {
        auto mitThreads = [&](int threads) {
            Lauf r(RandomMosaic(300, 64, 3, 0x3fff), 2, 0x3fff, Identity14);
            // omp_set_num_threads stays in force for later parallel regions, so the old value is
            // put back for the tests that follow.
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            r(*v.make());
            omp_set_num_threads(vorher);
            return r.bytes;
        };
        EXPECT_EQ(mitThreads(1), mitThreads(4)) << v.name;
    }
}

// On several threads the frame's columns are made in stretches of rows and
// the rows where stretches meet afterwards; the rows' lines go with the
// first and last stretch. Plain and blended copies, stretches that divide
// the rows and a short last one, and frames split into as few as two.
TEST(BMRGB888Farbinterpolation, FrameFillInStretchesGivesTheBytesOfOneThread)
{
    const struct {
        int rows, cols;
    } frames[] = {{300, 64}, {331, 50}, {70, 40}, {1030, 24}};
    // 023's second step reads the first's output: its fill follows a second
    // sweep of bands.
    for (bool zweiSchritte : {false, true})
    for (const auto& f : frames)
        for (int glatt : {0, 1})
            for (int threads : {2, 7}) {
                SCOPED_TRACE(testing::Message() << (zweiSchritte ? "023, " : "017, ") << f.rows << " x " << f.cols
                                                << ", smoothing " << glatt << ", " << threads << " threads");
                auto lauf = [&](int t) {
                    // Both runs start from 0x5a, so a byte that neither writes compares equal.
                    // This checks that the threads agree, not that the whole frame is written.
                    Lauf r(RandomMosaic(f.rows, f.cols, 11, 0x3fff), 1, 0x3fff, Identity14, 0x5a);
                    const int vorher = omp_get_max_threads();
                    omp_set_num_threads(t);
                    BMRGB888Farbinterpolation017 k017;
                    BMRGB888Farbinterpolation023 k023;
                    EXPECT_EQ(r(zweiSchritte ? static_cast<BMRGB888Farbinterpolation017&>(k023) : k017, glatt), 0);
                    omp_set_num_threads(vorher);
                    return r.bytes;
                };
                EXPECT_TRUE(lauf(1) == lauf(threads));
            }
}

TEST(BMRGB888Farbinterpolation, WhatAnEarlierFrameLeftInTheGreenBufferLeavesNoTrace)
{
    // Objects of one frame size pass their green buffer on: a frame after a
    // white one, a black one or a frame of another size gives the same bytes.
    for (const auto& v : Variants()) {
        auto nach = [&](Image vorher) {
            // The temporary object is gone at the end of this statement, before the next one is
            // made. Keeping it alive would stop the second object from taking over its buffer.
            Lauf(std::move(vorher), 2, 0x3fff, Identity14)(*v.make(), 1, 0);
            // Without the frame fill the border shows what the first cells
            // read above and left of the cell area.
            Lauf r(RandomMosaic(60, 44, 8, 0x3fff), 2, 0x3fff, Identity14);
            EXPECT_EQ(r(*v.make(), 1, 0), 0) << v.name;
            return r.bytes;
        };
        const auto nachWeiss = nach(testsupport::Flat(60, 44, 0x3fff));
        EXPECT_EQ(nachWeiss, nach(testsupport::Flat(60, 44, 0))) << v.name;
        EXPECT_EQ(nachWeiss, nach(RandomMosaic(36, 40, 2, 0x3fff))) << v.name;
    }
}

TEST(BMRGB888Farbinterpolation, FastRunsEqualTheirModelsByteForByte)
{
    // A steep table drives the byte arithmetic of 023 into both clamps.
    for (int smoothing : {0, 1}) {
        // The table result wraps at 256: 341 gives 255 and 342 gives 0, so samples close together
        // can land at opposite ends.
        Lauf a(RandomMosaic(40, 52, 9, 1023), 1, 1023, [](int i) { return i * 3 / 4; });
        Lauf b = a, c = a, d = a;
        // Without new pointers all four runs would write into a.bytes, and the comparisons would
        // look at buffers never written.
        b.out.data = b.bytes.data();
        c.out.data = c.bytes.data();
        d.out.data = d.bytes.data();
        BMRGB888Farbinterpolation022 v022;
        BMRGB888Farbinterpolation022f v022f;
        BMRGB888Farbinterpolation023 v023;
        BMRGB888Farbinterpolation023f v023f;
        a(v022, smoothing);
        b(v022f, smoothing);
        c(v023, smoothing);
        d(v023f, smoothing);
        EXPECT_EQ(a.bytes, b.bytes);
        EXPECT_EQ(c.bytes, d.bytes);
    }
}

TEST(BMRGB888Farbinterpolation, ByteArithmeticOf023ClampsInsteadOfWrapping)
{
    // Outputs of 0 or 255 only make the differences between colour and green as large as they can
    // be.
    Lauf r(RandomMosaic(24, 24, 17, 255), 0, 255, [](int i) { return i < 128 ? 0 : 255; });
    BMRGB888Farbinterpolation023 f;
    ASSERT_EQ(r(f, 1, 0), 0);
    auto g8 = [&](int y, int x) { return int(r.at(y, x)[1]); };
    auto dR = [&](int y, int x) { return int(r.at(y, x)[0]) - g8(y, x); };
    auto dB = [&](int y, int x) { return int(r.at(y, x)[2]) - g8(y, x); };
    auto clamp8 = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    int clamped = 0;
    // Cells of the area after the set-up margin, away from the first ones.
    for (int y = 4; y < 20; y += 2)
        for (int x = 4; x < 20; x += 2) {
            // Red at a green site is its green plus the mean of the two red differences beside it;
            // blue at a red site uses the four diagonal ones. Green 255 with both differences 255
            // makes 510, which must end as 255 and not wrap to 254. Green 0 with both at -255 must
            // end as 0, not 1.
            const int red = g8(y, x - 1) + ((dR(y, x) + dR(y, x - 2)) >> 1);
            const int blue = g8(y, x) + ((dB(y + 1, x + 1) + dB(y + 1, x - 1) + dB(y - 1, x + 1) + dB(y - 1, x - 1)) >> 2);
            EXPECT_EQ(r.at(y, x - 1)[0], clamp8(red)) << y << "," << x;
            EXPECT_EQ(r.at(y, x)[2], clamp8(blue)) << y << "," << x;
            // A cell counts once, even if red and blue both leave the range.
            clamped += red != clamp8(red) || blue != clamp8(blue);
        }
    EXPECT_GT(clamped, 0) << "the scene must reach a clamp";
}

namespace {

struct Probe : BMRGB888Farbinterpolation017 {
    using BMRGB888Farbinterpolation017::Farbinterpolation;
    // v receives the start row and column, then the same two after the step, then height and
    // width. The first pair must be read before NaechsterDurchlaufZeiger, which changes those
    // members. The object keeps pointers to the arguments, so they should outlive it.
    int Area(const CBereich_Offset& b, const CI2Matrix& m, C3I1Matrix& o, const uint16_t* l, int* v)
    {
        bereich = &b;
        bayer = &m;
        ausgabe = &o;
        lut = l;
        const int r = GeometrieInit();
        v[0] = ersteZeile;
        v[1] = ersteSpalte;
        static_cast<void>(NaechsterDurchlaufZeiger());  // only moves the pointers, which v records
        v[2] = ersteZeile;
        v[3] = ersteSpalte;
        v[4] = hoehe;
        v[5] = breite;
        static_cast<void>(PufferFreigeben());  // releasing cannot fail
        return r;
    }
};

} // namespace

TEST(BMRGB888Farbinterpolation, AreaStartsOnARedSiteAndTakesEvenSizes)
{
    struct Case {
        // An axis loses first, is rounded down to an even number and gives up 4 more: 20 rows in
        // phase 3 go 19, 18, 14, and 21 rows go 20, 16. cell lies two beyond first. Rows and
        // columns start alike in phases 0 and 3, so one value serves both.
        int phase, rows, cols, first, cell, height, width;
    };
    // Odd sizes leave their last row or column to the frame.
    for (const Case c : {Case{3, 20, 24, 1, 3, 14, 18}, Case{0, 20, 24, 0, 2, 16, 20}, Case{0, 21, 25, 0, 2, 16, 20},
                         Case{3, 21, 25, 1, 3, 16, 20}}) {
        Lauf r(Image(c.rows, c.cols), c.phase, 255, [](int i) { return i; });
        CI2Matrix m = r.mosaic.view();
        Probe p;
        int v[6];
        ASSERT_EQ(p.Area(r.region, m, r.out, r.lut.data(), v), 0);
        EXPECT_EQ(v[0], c.first);
        EXPECT_EQ(v[1], c.first);
        EXPECT_EQ(v[2], c.cell);
        EXPECT_EQ(v[3], c.cell);
        EXPECT_EQ(v[4], c.height);
        EXPECT_EQ(v[5], c.width);
    }
}

TEST(BMRGB888Farbinterpolation, FillRewritesAFourPixelFrameFromTwoStepsInward)
{
    for (int phase = 0; phase < 4; ++phase) {
        Lauf zero(RandomMosaic(30, 34, 5, 255), phase, 255, [](int i) { return i; }, 0x00);
        // Only the starting content differs, 0x00 against 0xff. A byte the run skipped would keep
        // both values and make the buffers unequal.
        Lauf ones = zero;
        ones.bytes.assign(ones.bytes.size(), 0xff);
        ones.out.data = ones.bytes.data();
        BMRGB888Farbinterpolation019 f;
        zero(f, 0);
        ones(f, 0);
        EXPECT_EQ(zero.bytes, ones.bytes) << "every byte written, phase " << phase;

        // Plain copies: each frame pixel is one of its three candidates.
        const int H = 30, W = 34;
        auto same = [&](int y, int x, int sy, int sx) {
            return sy >= 0 && sy < H && sx >= 0 && sx < W && std::equal(zero.at(y, x), zero.at(y, x) + 3, zero.at(sy, sx));
        };
        // dy and dx point inward. The source lies two pixels inward, shifted by -2, 0 or 2 along
        // the edge: for (10, 3) at the left that is (8, 5), (10, 5) or (12, 5). same drops
        // candidates outside the image.
        auto copied = [&](int y, int x, int dy, int dx) {
            for (int s : {-2, 0, 2})
                if (same(y, x, y + 2 * dy + (dx ? s : 0), x + 2 * dx + (dy ? s : 0)))
                    return true;
            return false;
        };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool ok = true;
                // Columns are tested first, so a corner pixel counts as part of the left or right
                // edge and not of the top or bottom line.
                if (x < 4)
                    ok = copied(y, x, 0, 1);
                else if (x >= W - 4)
                    ok = copied(y, x, 0, -1);
                else if (y < 4)
                    ok = copied(y, x, 1, 0);
                else if (y >= H - 4)
                    ok = copied(y, x, -1, 0);
                EXPECT_TRUE(ok) << "phase " << phase << " at " << y << "," << x;
            }
    }
}

TEST(BMRGB888Farbinterpolation, BlendedFillKeepsCopiesAtTheEndsOfEachLine)
{
    // Both runs choose the same sources; only the blend differs.
    Image m(24, 24);
    // Neighbours in a row differ by 37 modulo 256, which gives the blend something to change.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            m.at(y, x) = uint16_t((x * 37 + y * 11) & 0xff);
    Lauf copy(m, 0, 255, [](int i) { return i; }), blend(m, 0, 255, [](int i) { return i; });
    BMRGB888Farbinterpolation021 f;
    copy(f, 0);
    blend(f, 1);
    // Top line 3 over the inner columns 4 .. 19: ends at 4, 5, 18, 19.
    for (int x : {4, 5, 18, 19})
        EXPECT_TRUE(std::equal(copy.at(3, x), copy.at(3, x) + 3, blend.at(3, x))) << x;
    int blended = 0;
    for (int x = 6; x < 18; ++x)
        blended += !std::equal(copy.at(3, x), copy.at(3, x) + 3, blend.at(3, x));
    EXPECT_GT(blended, 0);
    // Inside the frame both agree.
    for (int y = 4; y < 20; ++y)
        EXPECT_TRUE(std::equal(copy.at(y, 4), copy.at(y, 20), blend.at(y, 4))) << y;
}

TEST(BMRGB888Farbinterpolation, EqualGradientsTakeTheVerticalPair)
{
    // A flat mosaic with one red site's neighbours set apart: the horizontal
    // and vertical green differences (or red curvatures) are equal.
    struct Case {
        std::string name;
        Factory make;
    };
    const Case cases[] = {{"017", Make<BMRGB888Farbinterpolation017>()},
                          {"018", Make<BMRGB888Farbinterpolation018>()},
                          {"019", Make<BMRGB888Farbinterpolation019>()},
                          {"020", Make<BMRGB888Farbinterpolation020>()}};
    for (const auto& c : cases) {
        Image m(20, 20, 100);
        const int y = 8, x = 8; // red in phase 0
        // Both pairs differ by 20, but the horizontal mean is 20 and the vertical mean 130, so the
        // green value tells which pair was taken. The red samples are all 100 and add no
        // curvature.
        m.at(y, x - 1) = 10;
        m.at(y, x + 1) = 30;
        m.at(y - 1, x) = 120;
        m.at(y + 1, x) = 140;
        Lauf r(m, 0, 255, [](int i) { return i; });
        auto f = c.make();
        ASSERT_EQ(r(*f), 0);
        EXPECT_EQ(r.at(y, x)[1], 130) << c.name;
    }
}

TEST(BMRGB888Farbinterpolation, RefusesRegionsItCannotServeAndWritesNothing)
{
    Image m = RandomMosaic(20, 20, 1, 255);
    // Entries of 7 cannot be mistaken for the 0xcd marker in the output.
    auto lut = std::vector<uint16_t>(256, 7);
    struct Case {
        const char* what;
        int left, top, right, bottom, outRows, outCols;
    };
    // With inclusive corners, a right edge of 20 reaches one column past the mosaic, and a bottom
    // of 10 makes 11 rows. InitMitOffset accepts all four regions, so the refusal is left to
    // Farbinterpolation.
    for (const Case c : {Case{"output smaller", 0, 0, 19, 19, 19, 20}, Case{"region leaves", 4, 4, 20, 19, 20, 20},
                         Case{"eleven rows", 0, 0, 19, 10, 20, 20}, Case{"negative corner", -2, 0, 15, 15, 20, 20}}) {
        CBereich_Offset b;
        EXPECT_EQ(1, b.InitMitOffset(c.left, c.top, c.right, c.bottom, 0));
        std::vector<uint8_t> bytes(std::size_t(c.outRows) * c.outCols * 3, 0xcd);
        C3I1Matrix o;
        o.rows = c.outRows;
        o.columns = c.outCols;
        o.data = bytes.data();
        CI2Matrix v = m.view();
        BMRGB888Farbinterpolation017 f;
        EXPECT_EQ(f.Farbinterpolation(&b, &v, &o, lut.data()), 1) << c.what;
        EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 0xcd)) << c.what;
    }
}

TEST(BMRGB888Farbinterpolation, DescribesItselfAsTheFamilyBase)
{
    BMRGB888Farbinterpolation023f f;
    char buf[400];
    int length = 0;
    EXPECT_EQ(f.Algorithmenbeschreibung(sizeof buf, &length, buf), 0);
    EXPECT_EQ(std::string(buf), "Basisklasse der Farbinterpolation [BMRGB888Farbinterpolation000]\n"
                                "Algorithmenbeschreibung nicht vorhanden\n");
    EXPECT_EQ(f.GesamtRand(), 4);
    // A class derived straight from 000 reports a border of 0, so the 4 above is set further down
    // the hierarchy.
    struct Base : BMRGB888Farbinterpolation000 {
        int Farbinterpolation(const CBereich_Offset*, const CI2Matrix*, C3I1Matrix*, const uint16_t*) override
        {
            return 0;
        }
    } base;
    EXPECT_EQ(base.GesamtRand(), 0);
    // The table is centred on 512: entry 512 + v holds v clamped to 0 to 255. Index 0 stands for
    // -512 and gives 0, index 1023 stands for 511 and gives 255.
    EXPECT_EQ(f.Klemmtabelle[0], 0);
    EXPECT_EQ(f.Klemmtabelle[512 + 200], 200);
    EXPECT_EQ(f.Klemmtabelle[1023], 255);
}
