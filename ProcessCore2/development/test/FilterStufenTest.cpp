/*
 * Runs the filter, line-noise and tone-mapping stages of a BildEntwicklungInterface1 one at a time
 * and checks return code, result bytes and which image is the input afterwards. A test points the
 * facade's Ein and Aus members at local images, calls a stage and reads the members back; a
 * successful filter swaps the pair, a failed one leaves it. Band forms are compared with their
 * serial forms, the line-noise and tone-mapping stages with direct calls on a fresh interpolation
 * object. Facades are shared, so values one test writes can still be there in the next, and each
 * test sets the pointers and parameters it depends on.
 */
#include "BildEntwicklungInterface1.h"
#include "RalixInterpolationsInterface1.h"
#include "StufenTestHilfe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using stufentest::Facade;
using stufentest::Planes;
using BE = BildEntwicklungInterface1;
using Stufe = int (BE::*)(int);

// The same size and seed give the same samples, so two runs can each build their own input and
// still be compared byte for byte.
testsupport::Image Bild(int rows, int cols, uint32_t seed)
{
    return testsupport::Noisy(rows, cols, 1800, 1200, seed);
}

// After the sharpening the former partner is the input; a second run returns
// to the first buffer.
TEST(FilterStufen, SharpeningSwapsInputAndPartner)
{
    BE& be = Facade(1);
    testsupport::Image a = Bild(24, 20, 1), b(24, 20);
    // Copied before the stage runs, because the second run below writes into a's buffer.
    const std::vector<uint16_t> vorher = a.samples;
    CI2Matrix ma = a.view(), mb = b.view();
    be.BmI2Ein = &ma;
    be.BmI2Aus = &mb;
    EXPECT_EQ(0, be.BMSharpFilter(-1));
    EXPECT_EQ(&mb, be.BmI2Ein);
    EXPECT_EQ(&ma, be.BmI2Aus);
    // Rules out a stage that merely copies its input and swaps.
    EXPECT_NE(vorher, b.samples);
    EXPECT_EQ(0, be.BMSharpFilter(-1));
    EXPECT_EQ(&ma, be.BmI2Ein);
    EXPECT_EQ(&mb, be.BmI2Aus);
}

// A filter that refuses its partner (another size) leaves the input as the
// result: 4, no swap.
TEST(FilterStufen, FailedFilterKeepsItsInputAndReportsFour)
{
    BE& be = Facade(1);
    const struct {
        Stufe stufe;
        const char* name;
    } rgb[] = {{&BE::RGBNoiseFilter, "noise"}, {&BE::RGBSharpFilter, "sharpening"},
               {&BE::RGBHdriTransformation, "tone mapping"}};
    for (const auto& s : rgb) {
        // The partner has 20 columns against 16, which is the mismatch that makes the filters
        // refuse.
        Planes ein(16, 16, 900), aus(16, 20);
        be.RgbI2Ein = &ein.bild;
        be.RgbI2Aus = &aus.bild;
        EXPECT_EQ(4, (be.*s.stufe)(-1)) << s.name;
        EXPECT_EQ(&ein.bild, be.RgbI2Ein) << s.name;
        EXPECT_EQ(&aus.bild, be.RgbI2Aus) << s.name;
    }
    const Stufe bm[] = {&BE::BMSharpFilter, &BE::BMHdriTransformation, &BE::I2HdriTransformation};
    for (Stufe s : bm) {
        // Here the partner is narrower than the input, 12 columns against 16, so a refusal is
        // expected for a smaller partner as well as for a larger one.
        testsupport::Image a = Bild(16, 16, 2), b(16, 12);
        CI2Matrix ma = a.view(), mb = b.view();
        be.BmI2Ein = &ma;
        be.BmI2Aus = &mb;
        EXPECT_EQ(4, (be.*s)(-1));
        EXPECT_EQ(&ma, be.BmI2Ein);
    }
    // For the 8-bit plane the rows differ: 256 samples are 16 x 16, 128 are 8 x 16.
    std::vector<uint8_t> p8(256, 40), q8(128);
    CI1Matrix a8{16, 16, p8.data()}, b8{8, 16, q8.data()};
    be.BmI1Ein = &a8;
    be.BmI1Aus = &b8;
    EXPECT_EQ(4, be.I1HdriTransformation(-1));
    EXPECT_EQ(&a8, be.BmI1Ein);
    C3I1Matrix c{}, d{};
    // Three bytes per pixel; again only the row count differs between input and partner.
    std::vector<uint8_t> pc(16 * 16 * 3, 50), qc(8 * 16 * 3);
    c.rows = 16, c.columns = 16, c.data = pc.data();
    d.rows = 8, d.columns = 16, d.data = qc.data();
    be.RgbCI1Ein = &c;
    be.RgbCI1Aus = &d;
    EXPECT_EQ(4, be.RGBC1HdriTransformation(-1));
    EXPECT_EQ(&c, be.RgbCI1Ein);
}

// Every band meets the 16 against 20 column mismatch, and so does the serial run that follows,
// hence code 4 and no swap.
TEST(FilterStufen, FailedBandsGiveTheSerialAnswerAndKeepTheInput)
{
    BE& be = Facade(4);
    Planes ein(400, 16, 900), aus(400, 20);
    be.RgbI2Ein = &ein.bild;
    be.RgbI2Aus = &aus.bild;
    // The filters give the serial answer however many bands failed.
    EXPECT_EQ(4, be.RGBNoiseFilterParallel(-1));
    // The count still tells that four bands were tried, though the answer came from the serial run
    // after them.
    EXPECT_EQ(4, be.AnzahlBaender);
    EXPECT_EQ(&ein.bild, be.RgbI2Ein);

    testsupport::Image a = Bild(400, 16, 3), b(400, 12);
    CI2Matrix ma = a.view(), mb = b.view();
    be.BmI2Ein = &ma;
    be.BmI2Aus = &mb;
    EXPECT_EQ(4, be.BMSharpFilterParallel(-1));
    EXPECT_EQ(&ma, be.BmI2Ein);
}

// The 32-row margins: bands give the serial bytes; 1000 rows split into 16
// bands over 32 sets, 100 rows run serially.
TEST(FilterStufen, BandFiltersMatchTheSerialRun)
{
    // The SUSAN noise filter (6003) here; the default filters' bands are held
    // to the serial run in FilterBaenderTest.
    const struct {
        Stufe seriell, band;
        bool rgb;
        int argument;
    } stufen[] = {{&BE::RGBNoiseFilter, &BE::RGBNoiseFilterParallel, true, 6003},
                  {&BE::RGBSharpFilter, &BE::RGBSharpFilterParallel, true, -1},
                  {&BE::BMSharpFilter, &BE::BMSharpFilterParallel, false, -1}};
    const struct {
        // The expected band count depends on sets and rows, not on threads: both thread counts
        // below must reach the same number.
        int sets, rows, baender;
    } formen[] = {{4, 301, 4}, {32, 1000, 16}, {32, 100, 1}};
    const int cols = 12;
    for (const auto& s : stufen)
        for (const auto& f : formen)
            for (int threads : {1, 4}) {
                SCOPED_TRACE(std::to_string(f.sets) + " sets, " + std::to_string(f.rows) + " rows, " +
                             std::to_string(threads) + " threads");
                stufentest::Threads t(threads);
                // Index 0 holds the serial bytes, index 1 those of the band form.
                std::vector<std::vector<uint16_t>> ergebnis[2];
                for (int lauf = 0; lauf < 2; ++lauf) {
                    BE& be = Facade(lauf == 0 ? 1 : f.sets);
                    // Reset because the one-set facade is shared and the tone-mapping test sets
                    // this entry to 2; both runs must start from the same values.
                    be.BildInOutInt[3] = 0;
                    be.BildKorrekturInt[3] = 0;
                    Planes ein(f.rows, cols), aus(f.rows, cols);
                    for (int k = 0; k < 3; ++k)
                        ein.Setzen(k, Bild(f.rows, cols, 10 + k));
                    const std::vector<uint16_t> vorher = ein.p[0];
                    testsupport::Image m = Bild(f.rows, cols, 20), mAus(f.rows, cols);
                    CI2Matrix mm = m.view(), ma = mAus.view();
                    // Both pairs are set whichever stage runs, so one loop body serves the RGB and
                    // the mosaic filters.
                    be.RgbI2Ein = &ein.bild;
                    be.RgbI2Aus = &aus.bild;
                    be.BmI2Ein = &mm;
                    be.BmI2Aus = &ma;
                    ASSERT_EQ(0, (be.*(lauf == 0 ? s.seriell : s.band))(s.argument));
                    if (lauf == 1) {
                        EXPECT_EQ(f.baender, be.AnzahlBaender);
                    }
                    if (s.rgb) {
                        // The swap shows that the stage succeeded and that its result lies in aus;
                        // after a failure the input pointer would still be ein.
                        ASSERT_EQ(&aus.bild, be.RgbI2Ein);
                        EXPECT_NE(vorher, aus.p[0]);
                        ergebnis[lauf] = {aus.p[0], aus.p[1], aus.p[2]};
                    } else {
                        ASSERT_EQ(&ma, be.BmI2Ein);
                        EXPECT_NE(m.samples, mAus.samples);
                        ergebnis[lauf] = {mAus.samples};
                    }
                }
                EXPECT_TRUE(ergebnis[0] == ergebnis[1]);
            }
}

// The bit count handed to the compensator (the smallest k with 2^k >= W) and
// the black level it leaves: the stage does what a direct call with that
// count does.
TEST(FilterStufen, LineNoiseTakesTheBitCountOfTheMaximum)
{
    const struct {
        // 4096 is exactly 2^12 and still takes 12 bits, 4097 needs 13, and 1 is 2^0 and gives 0.
        int W, bits;
    } faelle[] = {{4095, 12}, {4096, 12}, {4097, 13}, {1, 0}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.W);
        BE& be = Facade(1);
        be.BildKorrekturDouble[15] = 0.0;
        be.BildInOutInt[0] = 64;
        be.BildInOutInt[2] = f.W;
        be.BildInOutDouble[6] = 1.5;
        // b starts as a copy of a, and every third row is then raised by 150 in both, so stage and
        // direct call get identical line patterns.
        testsupport::Image a = testsupport::Noisy(32, 40, 300, 200, 5), b = a;
        for (int y = 0; y < 32; y += 3)
            for (int x = 0; x < 40; ++x)
                a.at(y, x) = uint16_t(a.at(y, x) + 150), b.at(y, x) = a.at(y, x);
        const std::vector<uint16_t> vorher = a.samples;
        CI2Matrix ma = a.view();
        be.BmI2Ein = &ma;
        // The stage works in place on BmI2Ein and returns 0 even for W = 1, where the direct call
        // below answers -5.
        ASSERT_EQ(0, be.BMLncTransformationI2(-1));

        std::unique_ptr<RalixInterpolationsInterface1> ip(ErzeugeRalixInterpolationsInterface1(16383));
        CI2Matrix mb = b.view();
        // Goes in as the black level 64, the value the stage got in BildInOutInt[0], and comes
        // back as the compensator leaves it.
        int r = 64;
        EXPECT_EQ(f.bits == 0 ? -5 : 0, ip->LNCFilter16Bit(-1, &mb, &r, f.bits, 1.5));
        EXPECT_EQ(b.samples, a.samples);
        EXPECT_EQ(r, be.BildInOutInt[0]);
        // The log entry with 32 rows and 40 columns is expected for the refused count too.
        EXPECT_EQ(1, stufentest::Anzahl(*be.Zeitprotokoll, "LNCFilter 23002 : 32 40 0 0"));
        // A count of 0 is refused; the others compensate.
        EXPECT_EQ(f.bits == 0, a.samples == vorher);
    }
}

// The strength override: 0 leaves block 23001 as it is; another value
// replaces its double, the int kept.
TEST(FilterStufen, LineNoiseOverrideReplacesTheBlockStrength)
{
    BE& be = Facade(1);
    const int iw[1] = {1};
    const double dw[1] = {0.3};
    be.Interpolation->SetzePrmWerte(23001, iw, dw);
    std::vector<uint8_t> p(64, 10);
    CI1Matrix m{8, 8, p.data()};
    be.BmI1Ein = &m;
    be.BildInOutInt[2] = 255;
    int ji[40] = {};
    double jd[40] = {};
    // The order matters: 0.0 has to run while the block still holds 0.3, since the 0.7 pass
    // overwrites it.
    for (double s : {0.0, 0.7}) {
        be.BildKorrekturDouble[15] = s;
        ASSERT_EQ(0, be.BMLncTransformationI1(-1));
        be.Interpolation->HolePrmWerte(23001, ji, jd);
        EXPECT_EQ(s == 0.0 ? 0.3 : 0.7, jd[0]);
        EXPECT_EQ(1, ji[0]);
    }
    // Back to no override, as the facade outlives this test.
    be.BildKorrekturDouble[15] = 0.0;
}

}  // namespace

namespace {

// Tone mapping of the mosaic passes the image's Bayer phase, that of a grey
// plane and of the 8-bit mosaic passes -1; each result is the partner, now
// the input, as a direct call makes it.
TEST(FilterStufen, ToneMappingPassesThePhaseOfItsImageKind)
{
    const struct {
        Stufe stufe;
        int phase;
    } faelle[] = {{&BE::BMHdriTransformation, 2}, {&BE::I2HdriTransformation, -1}};
    for (const auto& f : faelle) {
        BE& be = Facade(1);
        // Set for both cases: a grey stage that wrongly used the image's phase would pass 2
        // instead of -1 and miss the direct result.
        be.BildInOutInt[3] = 2;
        // b takes the stage's result, d that of the direct call; both are made from a, which the
        // stage has to leave unchanged.
        testsupport::Image a = Bild(20, 24, 8), b(20, 24), d(20, 24);
        CI2Matrix ma = a.view(), mb = b.view(), md = d.view();
        be.BmI2Ein = &ma;
        be.BmI2Aus = &mb;
        ASSERT_EQ(0, (be.*f.stufe)(-1));
        EXPECT_EQ(&mb, be.BmI2Ein);
        std::unique_ptr<RalixInterpolationsInterface1> ip(ErzeugeRalixInterpolationsInterface1(16383));
        CBereich_Offset g;
        // The corners are inclusive, so 24 columns and 20 rows end at 23 and 19. Success is 1
        // here, not 0 as for the stages.
        EXPECT_EQ(1, g.InitMitOffset(0, 0, 23, 19, 2));
        ASSERT_EQ(0, ip->ToneMappingEbeneBereich(-1, &g, &ma, &md, f.phase));
        EXPECT_EQ(d.samples, b.samples) << f.phase;
    }

    BE& be = Facade(1);
    // The pattern filled in below stays under 251 and so fits a byte; sample 7, for instance, is
    // 259 % 251 = 8.
    std::vector<uint8_t> p8(20 * 24), q8(p8.size()), d8(p8.size());
    for (std::size_t i = 0; i < p8.size(); ++i)
        p8[i] = uint8_t(i * 37 % 251);
    CI1Matrix a8{20, 24, p8.data()}, b8{20, 24, q8.data()}, e8{20, 24, d8.data()};
    be.BmI1Ein = &a8;
    be.BmI1Aus = &b8;
    ASSERT_EQ(0, be.I1HdriTransformation(-1));
    EXPECT_EQ(&b8, be.BmI1Ein);
    std::unique_ptr<RalixInterpolationsInterface1> ip(ErzeugeRalixInterpolationsInterface1(16383));
    CBereich_Offset g;
    EXPECT_EQ(1, g.InitMitOffset(0, 0, 23, 19, 0));
    ASSERT_EQ(0, ip->ToneMappingEbene8BitBereich(-1, &g, &a8, &e8, -1));
    EXPECT_EQ(d8, q8);
}

}  // namespace
