/*
 * Runs the variants B001 to B009, which develop a mosaic into 8-bit RGB of the same size. A Lauf
 * holds the mosaic, the output and the parameters; calling it with a variant sets the parameters,
 * lends the tone table and develops, so a test can change fields between two calls. Expected
 * pixels are worked out from the mosaic samples by hand, covering the inner pixels as well as the
 * mirrored or repeated borders. Refused input must answer 1 and leave the output untouched.
 */
#include "BMBildEntwicklungB000.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;
using testsupport::Labels;

namespace {

// An n outside 1 to 8 gives B009.
std::unique_ptr<BMBildEntwicklungB000> B(int n)
{
    switch (n) {
    case 1:
        return std::make_unique<BMBildEntwicklungB001>();
    case 2:
        return std::make_unique<BMBildEntwicklungB002>();
    case 3:
        return std::make_unique<BMBildEntwicklungB003>();
    case 4:
        return std::make_unique<BMBildEntwicklungB004>();
    case 5:
        return std::make_unique<BMBildEntwicklungB005>();
    case 6:
        return std::make_unique<BMBildEntwicklungB006>();
    case 7:
        return std::make_unique<BMBildEntwicklungB007>();
    case 8:
        return std::make_unique<BMBildEntwicklungB008>();
    default:
        return std::make_unique<BMBildEntwicklungB009>();
    }
}

std::string Name(int n)
{
    return "BMBildEntwicklungB00" + std::to_string(n);
}

// A mosaic, an 8-bit output of its size and an identity tone table.
struct Lauf {
    Image mosaik;
    std::vector<uint8_t> rgb;
    std::vector<uint16_t> lut;
    C3I1Matrix aus;
    // The first three ints are the black level, the maximum and the phase. The doubles are three
    // gains and the matrix row by row.
    int ints[6] = {0, 0x3fff, 0, 0, 0, 0};
    double doubles[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool mitLut = true;

    // rgb is sized from the member, not from m, which has been moved from by then. This relies on
    // mosaik being declared before rgb.
    explicit Lauf(Image m) : mosaik(std::move(m)), rgb(std::size_t(mosaik.rows) * std::size_t(mosaik.columns) * 3)
    {
        aus.rows = mosaik.rows;
        aus.columns = mosaik.columns;
        aus.data = rgb.data();
        Tabelle(0x3fff);
    }
    // Keeps table and maximum in step: the table needs an entry for the maximum itself, hence the
    // + 1.
    void Tabelle(int maximum)
    {
        lut.resize(std::size_t(maximum) + 1);
        for (int i = 0; i <= maximum; ++i)
            lut[std::size_t(i)] = uint16_t(i);
        ints[1] = maximum;
    }
    int operator()(BMBildEntwicklungB000& p)
    {
        EXPECT_EQ(0, p.SetParameter(ints, doubles));
        // Lives until the run below is over. Apart from the optional tone table, nothing is lent.
        BildEntwicklungBilder b;
        b.lut16 = mitLut ? lut.data() : nullptr;
        EXPECT_EQ(0, p.SetBilder(&b));
        CI2Matrix m = mosaik.view();
        return p.Entwicklung(&m, &aus);
    }
    const uint8_t* px(int r, int c) const { return rgb.data() + 3 * (std::size_t(r) * std::size_t(aus.columns) + std::size_t(c)); }
    std::vector<uint8_t> pixel(int r, int c) const { return {px(r, c), px(r, c) + 3}; }
};

// The expected output of a flat field: the pixel p once for each pixel of l.
std::vector<uint8_t> Ueberall(const Lauf& l, std::vector<uint8_t> p)
{
    std::vector<uint8_t> v;
    for (std::size_t i = 0; i < l.rgb.size() / 3; ++i)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

} // namespace

TEST(BMBildEntwicklungB, FlatMosaicsComeOutFlatInEveryVariantAndPhase)
{
    for (int n = 1; n <= 9; ++n) {
        for (int phase = 0; phase < 4; ++phase) {
            Lauf l(testsupport::Flat(16, 20, 0x3fff));
            l.ints[2] = phase;
            auto p = B(n);
            ASSERT_EQ(l(*p), 0);
            EXPECT_EQ(l.rgb, Ueberall(l, {255, 255, 255})) << n << " " << phase;
            EXPECT_EQ(Labels(*p->GetTimeTable()), (std::vector<std::string>{"Start", Name(n)}));
        }
        // Any black level and tone table: every pixel is tone[v - black] >> s,
        // so no variant finds an edge to desaturate in a flat field.
        Lauf l(testsupport::Flat(18, 20, 5000));
        l.ints[0] = 200;
        for (int i = 0; i <= 0x3fff; ++i)
            l.lut[std::size_t(i)] = uint16_t(std::min(0x3fff, 3 * i));
        // Equal gains cancel out, since a channel's weight is the largest gain divided by its own.
        l.doubles[0] = l.doubles[1] = l.doubles[2] = 0.7;
        auto p = B(n);
        ASSERT_EQ(l(*p), 0);
        // 5000 - 200 = 4800, the table makes it 14400, and 14400 >> 6 = 225.
        const uint8_t t = uint8_t(std::min(0x3fff, 3 * 4800) >> 6);
        EXPECT_EQ(l.rgb, Ueberall(l, {t, t, t})) << n;
    }
}

TEST(BMBildEntwicklungB, EdgeVariantsBalanceWithTenBitFactors)
{
    // g = (1, 1, 2): factors 2048, 2048, 1024, so a flat 1000 becomes
    // (2000, 2000, 1000) before the table; a zero value keeps 1024.
    for (int n = 5; n <= 9; ++n) {
        Lauf l(testsupport::Flat(18, 20, 1000));
        l.doubles[2] = 2;
        auto p = B(n);
        ASSERT_EQ(l(*p), 0);
        // That is (31, 31, 15) in bytes.
        EXPECT_EQ(l.rgb, Ueberall(l, {2000 >> 6, 2000 >> 6, 1000 >> 6})) << n;
        l.doubles[2] = 0;
        l.doubles[1] = 2;
        ASSERT_EQ(l(*p), 0);
        // The gains are now (1, 2, 0): red is doubled to 2000, green has the largest gain and
        // stays at 1000, and blue keeps its 1000 because of the zero.
        EXPECT_EQ(l.pixel(9, 9), (std::vector<uint8_t>{2000 >> 6, 1000 >> 6, 1000 >> 6})) << n;
    }
}

TEST(BMBildEntwicklungB, RefusesWhatTheMirrorCannotFillBeforeWriting)
{
    struct Fall {
        int n, rows, cols;
        int mitLut;
        int maximum;
    };
    // The smallest size depends on the variant, and some also refuse odd sizes: B001 takes 8 x 8
    // elsewhere in these tests but neither 9 x 8 nor 6 x 8. The last three cases have a good size;
    // two lack the tone table and one has a negative maximum.
    const Fall faelle[] = {
        {1, 9, 8, 1, 0x3fff},  {2, 8, 9, 1, 0x3fff},  {1, 6, 8, 1, 0x3fff}, {2, 8, 6, 1, 0x3fff},
        {3, 2, 6, 1, 0x3fff},  {4, 3, 4, 1, 0x3fff},  {4, 5, 7, 1, 0x3fff}, {5, 2, 10, 1, 0x3fff},
        {5, 3, 8, 1, 0x3fff},  {6, 8, 12, 1, 0x3fff}, {7, 9, 10, 1, 0x3fff}, {8, 9, 11, 1, 0x3fff},
        {9, 9, 14, 1, 0x3fff}, {9, 8, 16, 1, 0x3fff}, {3, 8, 8, 0, 0x3fff}, {8, 16, 16, 0, 0x3fff},
        {4, 8, 8, 1, -1},
    };
    for (const auto& f : faelle) {
        Lauf l(testsupport::Flat(f.rows, f.cols, 100));
        l.mitLut = f.mitLut != 0;
        // Set directly and not through Tabelle, which would size the table from the maximum and
        // cannot do so for -1.
        l.ints[1] = f.maximum;
        auto p = B(f.n);
        EXPECT_EQ(l(*p), 1) << f.n << " " << f.rows << "x" << f.cols;
        // The output starts as zeros, so any other value would show that something was written
        // before the refusal.
        EXPECT_EQ(l.rgb, std::vector<uint8_t>(l.rgb.size(), 0));
        EXPECT_EQ(Labels(*p->GetTimeTable()), std::vector<std::string>{"Start"});
    }
    // The output must have the mosaic's size.
    for (int n = 1; n <= 9; ++n) {
        Lauf l(testsupport::Flat(16, 16, 100));
        // The buffer keeps its full size; just the record claims two columns fewer than the mosaic
        // has.
        l.aus.columns = 14;
        auto p = B(n);
        EXPECT_EQ(l(*p), 1);
        EXPECT_EQ(l.rgb, std::vector<uint8_t>(l.rgb.size(), 0));
    }
    // Odd rows pass where nothing reaches past them.
    Lauf ungerade(testsupport::Flat(9, 8, 100));
    EXPECT_EQ(ungerade(*B(4)), 0);
}

TEST(BMBildEntwicklungB, BlocksAndTheMeansBetweenThem)
{
    Image m(8, 8);
    m.samples = fixtures::Random(8, 8, 17);
    Lauf l(m);
    l.ints[0] = 100;
    l.ints[2] = 1; // G R / B G
    ASSERT_EQ(l(*B(1)), 0);
    // Limits to the range of the table first and then shifts to 8 bits, so a sample below the
    // black level becomes 0.
    auto byte = [&](long v) { return uint8_t(std::clamp(v, 0L, 0x3fffL) >> 6); };
    for (int r : {2, 4})
        for (int c : {2, 4}) {
            // In this phase a block has red at its top right, blue at its bottom left and green on
            // the diagonal. The black level is taken off once per sample, so 200 for the two
            // greens.
            const long red = m.at(r, c + 1) - 100, blue = m.at(r + 1, c) - 100;
            const long green = (long(m.at(r, c)) + m.at(r + 1, c + 1) - 200) >> 1;
            EXPECT_EQ(l.pixel(r, c), (std::vector<uint8_t>{byte(red), byte(green), byte(blue)})) << r << c;
        }
    for (int k = 0; k < 3; ++k) {
        // Pixels between blocks are means of finished bytes, across first and then down: (3, 3)
        // averages two pixels that are means themselves.
        EXPECT_EQ(l.px(2, 3)[k], (l.px(2, 2)[k] + l.px(2, 4)[k]) >> 1);
        EXPECT_EQ(l.px(3, 3)[k], (l.px(2, 3)[k] + l.px(4, 3)[k]) >> 1);
    }
    // Mirrored borders: columns 0, 1 and 5 .. 7, rows 0, 1 and 5 .. 7.
    EXPECT_EQ(l.pixel(4, 0), l.pixel(4, 3));
    // Mirrored columns add up to 3 on the left (0 and 3) and to 9 on the right (7 and 2); rows
    // behave alike. The last check combines both, as column 5 is itself a mirrored one.
    EXPECT_EQ(l.pixel(4, 7), l.pixel(4, 2));
    EXPECT_EQ(l.pixel(7, 4), l.pixel(2, 4));
    EXPECT_EQ(l.pixel(0, 5), l.pixel(3, 5));
}

TEST(BMBildEntwicklungB, ChannelLimitsCutRedBeforeTheMatrix)
{
    const int levels[4] = {12000, 4000, 4000, 4000}; // red, green, green, blue
    Lauf l(testsupport::Mosaic(8, 8, levels, 0));
    l.doubles[2] = 2;      // g = (1, 1, 2): L = (8191, 8191, 16383)
    l.doubles[3] = 0.25;   // red row: E = 0.5
    BMBildEntwicklungB002 b;
    ASSERT_EQ(l(b), 0);
    EXPECT_EQ(std::vector<int>(b.grenzen, b.grenzen + 3), (std::vector<int>{8191, 8191, 16383}));
    // Red is cut from 12000 to 8191 and then multiplied by 0.5, which is 512 in ten-bit steps:
    // 4095, and 4095 >> 6 = 63.
    EXPECT_EQ(l.px(4, 4)[0], (512 * 8191 >> 10) >> 6);
    BMBildEntwicklungB001 ohne;
    ASSERT_EQ(l(ohne), 0);
    // Without the limit red enters the matrix at 12000: 6000 >> 6 = 93.
    EXPECT_EQ(l.px(4, 4)[0], (512 * 12000 >> 10) >> 6);
}

TEST(BMBildEntwicklungB, BilinearGeometryFollowsThePhaseUnshifted)
{
    // Maximum 255: no shift. Phase 2 (G B / R G): row 1 has red on even
    // columns, so its pairs start at the green in column 1.
    Image m(6, 8);
    m.samples = fixtures::Random(6, 8, 23, 255);
    Lauf l(m);
    // The samples are drawn up to 255 as well, so they stay inside the shortened table.
    l.Tabelle(255);
    l.ints[2] = 2;
    ASSERT_EQ(l(*B(3)), 0);
    const uint8_t rot = uint8_t(m.at(1, 2));
    // A red pixel takes green from its four direct neighbours and blue from its four diagonal
    // ones.
    const uint8_t gruen = uint8_t((m.at(0, 2) + m.at(2, 2) + m.at(1, 1) + m.at(1, 3)) >> 2);
    const uint8_t blau = uint8_t((m.at(0, 1) + m.at(0, 3) + m.at(2, 1) + m.at(2, 3)) >> 2);
    EXPECT_EQ(l.pixel(1, 2), (std::vector<uint8_t>{rot, gruen, blau}));
    // On a green pixel of this row, red lies left and right and blue above and below, so each is a
    // mean of two.
    EXPECT_EQ(l.pixel(1, 1), (std::vector<uint8_t>{uint8_t((m.at(1, 0) + m.at(1, 2)) >> 1), uint8_t(m.at(1, 1)),
                                                   uint8_t((m.at(0, 1) + m.at(2, 1)) >> 1)}));
    // The border repeats the nearest computed pixel: column 0 from 1, row 0 from 1 and row 5 from
    // 4.
    EXPECT_EQ(l.pixel(1, 0), l.pixel(1, 1));
    EXPECT_EQ(l.pixel(0, 4), l.pixel(1, 4));
    EXPECT_EQ(l.pixel(5, 4), l.pixel(4, 4));
    // B004 smooths the green of a green pixel with its diagonal greens.
    ASSERT_EQ(l(*B(4)), 0);
    // The centre counts 4 and each diagonal green 1, together 8, hence the shift by 3.
    EXPECT_EQ(l.px(1, 1)[1], (4 * m.at(1, 1) + m.at(0, 0) + m.at(0, 2) + m.at(2, 0) + m.at(2, 2)) >> 3);
}

TEST(BMBildEntwicklungB, WideBorderMirrorsAboutTheComputedColumns)
{
    Image m(12, 16);
    m.samples = fixtures::Random(12, 16, 31);
    Lauf l(m);
    ASSERT_EQ(l(*B(9)), 0);
    // Phase 0: even rows carry red on even columns.
    for (int r : {4, 6}) {
        // Columns 12 .. 15 mirror 11 .. 8.
        for (int c = 12; c <= 15; ++c)
            EXPECT_EQ(l.pixel(r, c), l.pixel(r, 23 - c)) << r << " " << c;
        // Columns 0 .. 5 mirror 11 .. 6, so both sides draw on the columns 6 .. 11, which are
        // computed.
        for (int c = 0; c <= 5; ++c)
            EXPECT_EQ(l.pixel(r, c), l.pixel(r, 11 - c)) << r << " " << c;
    }
    // Rows add up to 5 at the top and to 17 at the bottom.
    EXPECT_EQ(l.pixel(0, 7), l.pixel(5, 7));
    EXPECT_EQ(l.pixel(11, 7), l.pixel(6, 7));
}

TEST(BMBildEntwicklungB, DescriptionsNameTheirSteps)
{
    char text[2000];
    int n = 0;
    ASSERT_EQ(0, B(1)->Beschreibung(sizeof text, &n, text));
    EXPECT_NE(std::string(text).find("BMBildEntwicklungB001::\nBayerblockfarbsetzung\n---"), std::string::npos);
    // Spaces count here: the double one before the plus sign belongs to the text, as does the one
    // before the newline in the B005 line below.
    EXPECT_NE(std::string(text).find("\nFarbtransformation (mit Weissabgleich)  + LUT\n"), std::string::npos);
    ASSERT_EQ(0, B(5)->Beschreibung(sizeof text, &n, text));
    EXPECT_NE(std::string(text).find("\nBayerinterpolation(Gruenmittelung) + kantenentsaettigung(Gruen-Gruen) \n"),
              std::string::npos);
    ASSERT_EQ(0, B(9)->Beschreibung(sizeof text, &n, text));
    EXPECT_NE(std::string(text).find("\nRandspiegelung ( max. Rand = 6 )\n"), std::string::npos);
    // Four lines of text and 16 empty ones. n is the length from the last call, so the count stops
    // at the end of that text.
    EXPECT_EQ(std::count(text, text + n, '\n'), 20);
}

TEST(BMBildEntwicklungB, SceneComesBackInItsOwnPhaseOnly)
{
    const auto scene = fixtures::MakeColourScene(96, 128);
    for (int n : {3, 4, 8}) {
        for (int phase = 0; phase < 4; ++phase) {
            Image m(96, 128);
            m.samples = fixtures::BayerMosaic(scene, phase);
            Lauf l(m);
            l.ints[2] = phase;
            auto p = B(n);
            ASSERT_EQ(l(*p), 0);
            const double psnr = fixtures::Psnr8(scene, l.rgb.data(), 6, 4);
            RecordProperty("psnr" + std::to_string(n) + std::to_string(phase), std::to_string(psnr));
            // Full resolution keeps 28 to 29 dB of the scene; red and blue
            // swapped by a wrong phase drop it to about 11 dB.
            EXPECT_GT(psnr, 25.0) << n << " " << phase;
            // Swaps red and blue and leaves green in place; the limit of 25 dB lies between the
            // two results.
            l.ints[2] = phase ^ 3;
            ASSERT_EQ(l(*p), 0);
            EXPECT_LT(fixtures::Psnr8(scene, l.rgb.data(), 6, 4), 25.0) << n << " " << phase;
        }
    }
}

TEST(BMBildEntwicklungB, SameBytesOnOneAndFourThreads)
{
    Image m(203, 142);
    m.samples = fixtures::Random(203, 142, 3);
    m.rows = 202; // even rows for the block variants
    // Drops the last row. The samples are stored row by row, so the remaining 202 rows keep their
    // places.
    m.samples.resize(202 * 142);
    for (int n : {1, 4, 7, 8, 9}) {
        auto lauf = [&](int threads) {
            Lauf l(m);
            l.doubles[0] = 1.4;
            // Together with the next line this mixes green and blue into red, as doubles[3] to
            // doubles[5] form the red row of the matrix.
            l.doubles[4] = 1.2;
            l.doubles[5] = -0.2;
            // The thread count is shared with later runs and is therefore restored after this one.
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            l(*B(n));
            omp_set_num_threads(vorher);
            return l.rgb;
        };
        EXPECT_EQ(lauf(1), lauf(4)) << n;
    }
}
