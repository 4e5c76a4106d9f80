/*
 * Runs the development variants A001 to A007 and BMBildEntwicklung000 on small mosaics and checks
 * pixels, stage logs and return codes. An Umgebung owns the buffers a run is lent; Einrichten
 * passes parameters and buffers to a variant, after which Lauf16 fills three 16-bit planes or
 * Lauf8 interleaved bytes. Changed parameters need another Einrichten before the next run. A run
 * answers 0 when it is done, 1 when it refuses its images or maximum, and 2 when its own copy of
 * the mosaic cannot be allocated.
 */
#include "BMBildEntwicklungA000.h"

#include "SchachbrettKernel.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::Image;
using testsupport::Labels;

namespace {

// An n outside 1 to 6 gives A007.
std::unique_ptr<BMBildEntwicklungA000> A(int n)
{
    switch (n) {
    case 1:
        return std::make_unique<BMBildEntwicklungA001>();
    case 2:
        return std::make_unique<BMBildEntwicklungA002>();
    case 3:
        return std::make_unique<BMBildEntwicklungA003>();
    case 4:
        return std::make_unique<BMBildEntwicklungA004>();
    case 5:
        return std::make_unique<BMBildEntwicklungA005>();
    case 6:
        return std::make_unique<BMBildEntwicklungA006>();
    default:
        return std::make_unique<BMBildEntwicklungA007>();
    }
}

// A mosaic with everything an A run is lent: work image, full-size work
// planes, an identity tone table, and both kinds of output.
struct Umgebung {
    int rows, cols;
    Image mosaik, arbeit;
    std::vector<uint16_t> ebene[3], aus[3], lut;
    std::vector<uint8_t> rgb;
    C3I2Matrizen ebenen, ausgabe;
    C3I1Matrix rgb8;
    BildEntwicklungBilder bilder;
    // ints[1] is the maximum and ints[2] the phase. doubles starts with the gains for red, green
    // and blue, followed by the 3 x 3 matrix row by row, here the identity.
    int ints[6] = {0, 0x3fff, 0, 1, 0, 0};
    double doubles[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};

    Umgebung(int r, int c, std::vector<uint16_t> samples) : rows(r), cols(c), mosaik(r, c), arbeit(r, c)
    {
        mosaik.samples = std::move(samples);
        for (int k = 0; k < 3; ++k) {
            ebene[k].assign(std::size_t(r) * std::size_t(c), 0);
            aus[k].assign(std::size_t(r) * std::size_t(c), 0);
        }
        ebenen.Init(r, c, ebene[0].data(), ebene[1].data(), ebene[2].data());
        ausgabe.Init(r, c, aus[0].data(), aus[1].data(), aus[2].data());
        rgb.assign(std::size_t(r) * std::size_t(c) * 3, 0);
        rgb8.rows = r;
        rgb8.columns = c;
        rgb8.data = rgb.data();
        // One entry for each value from 0 to 0x3fff, the default maximum.
        lut.resize(0x4000);
        for (int i = 0; i < 0x4000; ++i)
            lut[std::size_t(i)] = uint16_t(i);
        bilder.arbeitsbild = nullptr;
    }

    // Lends addresses of members, so the Umgebung has to outlive the runs of p. The work image
    // record is rebuilt from arbeit here; a test that wants a wrong record must change it after
    // this call.
    void Einrichten(BMBildEntwicklungA000& p, bool mitLut)
    {
        EXPECT_EQ(0, p.SetParameter(ints, doubles));
        CI2Matrix* a = &arbeitRecord;
        arbeitRecord = arbeit.view();
        bilder.arbeitsbild = a;
        bilder.ebenen = &ebenen;
        bilder.lut16 = mitLut ? lut.data() : nullptr;
        EXPECT_EQ(0, p.SetBilder(&bilder));
    }
    int Lauf16(BMBildEntwicklungA000& p)
    {
        CI2Matrix m = mosaik.view();
        return p.Entwicklung(&m, &ausgabe);
    }
    int Lauf8(BMBildEntwicklungA000& p)
    {
        CI2Matrix m = mosaik.view();
        return p.EntwicklungRGB8(&m, &rgb8);
    }

    CI2Matrix arbeitRecord;
};

std::vector<uint16_t> SzenenMosaik(const fixtures::ColourScene& s, int phase)
{
    return fixtures::BayerMosaic(s, phase);
}

} // namespace

TEST(BildEntwicklungProtokoll, FoldsTheWhiteBalanceIntoTheMatrixColumns)
{
    const double m[9] = {1.5, -0.25, -0.25, -0.5, 1.75, -0.25, 0.125, -0.625, 1.5};
    struct Fall {
        double g[3];
        double w[3];
    };
    // The weight of a channel is the largest gain divided by its own: (1, 2, 4) gives 4/1, 4/2,
    // 4/4. A gain of zero or below gets the weight 1, as in the last two rows.
    const Fall faelle[] = {
        {{1, 2, 4}, {4, 2, 1}},
        {{3, 3, 3}, {1, 1, 1}},
        {{0, 2, 1}, {1, 1, 2}},
        {{-1, 1, 1}, {1, 1, 1}},
    };
    for (const auto& f : faelle) {
        BMBildEntwicklungA001 a;
        int ints[6] = {16, 0xfff, 2, 0, 0, 0};
        double d[12] = {f.g[0], f.g[1], f.g[2]};
        std::copy(m, m + 9, d + 3);
        ASSERT_EQ(a.SetParameter(ints, d), 0);
        // Exact comparison works because the matrix entries are binary fractions and the weights
        // powers of two. With g = (1, 2, 4) the top left entry becomes 1.5 * 4 = 6.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(a.prm.e.at(r, c), m[3 * r + c] * f.w[c]) << f.g[0] << f.g[1] << f.g[2];
        int iOut[6] = {};
        double dOut[12] = {};
        // The parameters come back as they were set: the gains unweighted and the matrix without
        // the folded factors.
        ASSERT_EQ(a.GetParameter(iOut, dOut), 0);
        EXPECT_EQ(std::vector<int>(iOut, iOut + 3), std::vector<int>(ints, ints + 3));
        EXPECT_EQ(std::vector<double>(dOut, dOut + 12), std::vector<double>(d, d + 12));
    }
    for (int n = 1; n <= 7; ++n) {
        int i = 0, d = 0;
        EXPECT_EQ(A(n)->GetParameterAnzahl(&i, &d), 0);
        EXPECT_EQ(i, 6);
        EXPECT_EQ(d, 12);
    }
}

TEST(BildEntwicklungProtokoll, EightBitTableAndOutputShift)
{
    std::vector<uint16_t> lut16(0x4000), lut8 = {7};
    for (int i = 0; i < 0x4000; ++i)
        lut16[std::size_t(i)] = uint16_t(i);
    // A missing table answers 1 and a maximum of 0 answers 0. Neither touches the output, so the 7
    // put there beforehand survives both calls.
    EXPECT_EQ(Lut8Berechnen(0x3fff, nullptr, lut8), 1);
    EXPECT_EQ(Lut8Berechnen(0, lut16.data(), lut8), 0);
    EXPECT_EQ(lut8, std::vector<uint16_t>{7});
    ASSERT_EQ(Lut8Berechnen(0x3fff, lut16.data(), lut8), 0);
    ASSERT_EQ(lut8.size(), 0x4000u);
    // The entries agree with v * 255 / 16383 rounded to the nearest: 32 gives 0.498 and so 0, 33
    // gives 0.514 and so 1, 0x2000 gives 127.51 and so 128.
    EXPECT_EQ(lut8[32], 0);
    EXPECT_EQ(lut8[33], 1);
    EXPECT_EQ(lut8[0x2000], 128);
    EXPECT_EQ(lut8[0x3fff], 255);

    // The shift is the number of bits the maximum has beyond 8: 1000 takes 10 bits, so 2, and 1000
    // >> 2 = 250 fits a byte.
    const int faelle[][2] = {{0x3fff, 6}, {0xfff, 4}, {255, 0}, {1000, 2}, {0xffff, 8}};
    for (const auto& f : faelle)
        EXPECT_EQ(AusgabeShift(f[0]), f[1]) << f[0];
}

TEST(BMBildEntwicklungA, LogsItsStagesWithAndWithoutTable)
{
    const std::vector<std::string> a1 = {"Start", "SchachbrettFilter00", "ExtractRGBAusBayermatrix",
                                         "FarbTransformationInt_3x3", "LookUpTransformation", "BildVerdopplung"};
    const std::vector<std::string> a2 = {"Start", "ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3",
                                         "LookUpTransformation", "BildVerdopplung"};
    const std::vector<std::string> a3 = {"Start", "ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3",
                                         "BildVerdopplung"};
    const std::vector<std::string> a6 = {"Start", "SchachbrettFilter00", "ExtractRGBAusBayermatrix",
                                         "FarbTransformationInt_3x3", "BildVerdopplung"};
    const std::vector<std::string> a7 = {"Start", "BM2 Create", "WeissAbgleich01", "SchachbrettFilter00",
                                         "ExtractRGBAusBayermatrix", "BM2 Clear", "FarbTransformationInt_3x3",
                                         "BildVerdopplung"};
    // Takes the list by value, so the original stays whole. The label must be in the list, since
    // erase cannot take the end iterator; a3, a6 and a7 lack it and are therefore passed twice
    // below.
    auto ohne = [](std::vector<std::string> v) {
        v.erase(std::find(v.begin(), v.end(), "LookUpTransformation"));
        return v;
    };
    struct Fall {
        int n;
        std::vector<std::string> mit, ohneLut;
    };
    const Fall faelle[] = {{1, a1, ohne(a1)}, {2, a2, ohne(a2)}, {3, a3, a3}, {4, a3, a3},
                           {5, a1, ohne(a1)}, {6, a6, a6},       {7, a7, a7}};
    Umgebung u(8, 10, fixtures::Random(8, 10, 3));
    for (const auto& f : faelle) {
        for (bool mitLut : {true, false}) {
            auto p = A(f.n);
            u.Einrichten(*p, mitLut);
            ASSERT_EQ(u.Lauf8(*p), 0);
            EXPECT_EQ(Labels(*p->GetTimeTable()), mitLut ? f.mit : f.ohneLut) << f.n << mitLut;
            // The second run on the same object must log the same labels again, which shows that a
            // run starts its time table afresh instead of appending to it.
            ASSERT_EQ(u.Lauf16(*p), 0);
            EXPECT_EQ(Labels(*p->GetTimeTable()), mitLut ? f.mit : f.ohneLut) << f.n << mitLut;
            // The ids count up from 0 without gaps, in the order of the labels.
            const auto ids = testsupport::Ids(*p->GetTimeTable());
            for (std::size_t i = 0; i < ids.size(); ++i)
                EXPECT_EQ(ids[i], int(i));
        }
    }
}

TEST(BMBildEntwicklungA, EightBitOutputIsTheSixteenBitResultShifted)
{
    Umgebung u(36, 50, fixtures::Random(36, 50, 21));
    const double m[9] = {1.4, -0.3, -0.1, -0.2, 1.3, -0.1, 0.05, -0.45, 1.4};
    std::copy(m, m + 9, u.doubles + 3);
    u.doubles[0] = 1.2;
    u.doubles[2] = 1.7;
    // Maps 0 .. 16383 to 4096 .. 12287, so that a skipped or doubled table step would change the
    // values.
    for (int i = 0; i < 0x4000; ++i)
        u.lut[std::size_t(i)] = uint16_t(i / 2 + 0x1000);
    for (int n : {1, 3, 5, 7}) {
        auto p = A(n);
        u.Einrichten(*p, true);
        ASSERT_EQ(u.Lauf16(*p), 0);
        ASSERT_EQ(u.Lauf8(*p), 0);
        // The bytes are interleaved as R, G, B for each pixel, while the 16-bit result has one
        // plane per channel. The shift is 6 because the maximum 0x3fff has 14 bits.
        for (std::size_t i = 0; i < u.aus[0].size(); ++i)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(u.rgb[3 * i + std::size_t(k)], u.aus[k][i] >> 6) << n << " " << i;
    }
}

TEST(BMBildEntwicklungA, GreenFilterParityFollowsThePhase)
{
    for (int phase = 0; phase < 4; ++phase) {
        Umgebung u(12, 14, fixtures::Random(12, 14, uint32_t(40 + phase)));
        u.ints[2] = phase;
        BMBildEntwicklungA001 a;
        u.Einrichten(a, false);
        ASSERT_EQ(u.Lauf16(a), 0);
        Image erwartet(12, 14);
        CI2Matrix m = u.mosaik.view(), e = erwartet.view();
        // The last argument is the parity of row + column on the green pixels: even in phases 1
        // and 2, where a green pixel comes first, odd in phases 0 and 3.
        SchachbrettFilter00(m, e, phase == 1 || phase == 2 ? 0 : 1);
        // The filter's result is still in the work image after the run, as no later stage writes
        // over it.
        EXPECT_EQ(u.arbeit.samples, erwartet.samples) << phase;
    }
}

TEST(BMBildEntwicklungA, ChannelLimitsKeepClippedHighlightsWhite)
{
    Umgebung u(8, 8, std::vector<uint16_t>(64, 0x3fff));
    u.doubles[2] = 2; // g = (1, 1, 2)
    for (int n : {4, 6}) {
        auto p = A(n);
        u.Einrichten(*p, true);
        // The cast works for A006 too because it derives from A004. The limits are already there
        // after Einrichten, before a run.
        auto* a4 = dynamic_cast<BMBildEntwicklungA004*>(p.get());
        // Each limit is the maximum divided by the channel's weight. The weights are 2, 2 and 1,
        // so red and green stop at 16383 / 2 = 8191; doubled again that is 16382, and 16382 >> 6 =
        // 255.
        EXPECT_EQ(std::vector<int>(a4->grenzen, a4->grenzen + 3), (std::vector<int>{8191, 8191, 16383}));
        ASSERT_EQ(u.Lauf8(*p), 0);
        EXPECT_EQ(u.rgb, std::vector<uint8_t>(u.rgb.size(), 255)) << n;
    }
}

// The colour matrix cannot be scaled to a maximum of 0: the run refuses
// before the output, where it answered 0 with the colours untransformed.
TEST(BMBildEntwicklungA, AMaximumTheMatrixCannotTakeIsRefusedBeforeTheOutput)
{
    for (int n : {1, 3}) {
        Umgebung u(10, 12, fixtures::Random(10, 12, 5));
        u.ints[1] = 0;
        auto p = A(n);
        u.Einrichten(*p, true);
        // A marker other than 0 tells an untouched output from one filled with black. Assigning
        // the same size keeps the storage that ausgabe points to.
        for (auto& a : u.aus)
            a.assign(a.size(), 0x7777);
        EXPECT_EQ(u.Lauf16(*p), 1) << n;
        EXPECT_EQ(u.aus[0], std::vector<uint16_t>(u.aus[0].size(), 0x7777)) << n;
    }
}

TEST(BMBildEntwicklungA, RefusesImagesItsStagesCannotHold)
{
    struct Fall {
        const char* was;
        int arbeitRows, ebenenRows, ausgabeRows;
    };
    // The mosaic has 10 rows, and each case makes just one of the lent images too short for it.
    const Fall faelle[] = {{"work image", 9, 10, 10}, {"planes", 10, 8, 10}, {"output", 10, 10, 9}};
    for (const auto& f : faelle) {
        for (int n : {1, 7}) {
            Umgebung u(10, 12, fixtures::Random(10, 12, 5));
            auto p = A(n);
            u.Einrichten(*p, true);
            // Comes after Einrichten, which would put back the true row count. The shortened
            // records are then lent again through SetBilder.
            u.arbeitRecord.rows = f.arbeitRows;
            u.ebenen.rows = f.ebenenRows;
            u.bilder.ebenen = &u.ebenen;
            EXPECT_EQ(0, p->SetBilder(&u.bilder));
            u.ausgabe.rows = f.ausgabeRows;
            u.rgb8.rows = f.ausgabeRows;
            EXPECT_EQ(u.Lauf16(*p), 1) << f.was << n;
            EXPECT_EQ(u.Lauf8(*p), 1) << f.was << n;
            // Only the start is logged, so the refusal comes before the first stage; the buffers
            // below must still hold their initial zeros.
            EXPECT_EQ(Labels(*p->GetTimeTable()), std::vector<std::string>{"Start"});
            EXPECT_EQ(u.rgb, std::vector<uint8_t>(u.rgb.size(), 0));
            EXPECT_EQ(u.aus[0], std::vector<uint16_t>(u.aus[0].size(), 0));
            EXPECT_EQ(u.arbeit.samples, std::vector<uint16_t>(u.arbeit.samples.size(), 0));
        }
    }

    // A copy of this size cannot be had: the run reports 2 before touching
    // anything (the records point at a single sample).
    uint16_t eins = 0;
    // 2^20 x 2^20 samples of two bytes would take 2 TiB. A007 is used because it makes a copy of
    // its own, logged as "BM2 Create" when it succeeds.
    const int gross = 1 << 20;
    CI2Matrix m{gross, gross, &eins}, w{gross, gross, &eins};
    C3I2Matrizen e, aus;
    e.Init(gross, gross, &eins, &eins, &eins);
    aus.Init(gross, gross, &eins, &eins, &eins);
    BildEntwicklungBilder b{&w, &e, nullptr, nullptr};
    BMBildEntwicklungA007 a7;
    EXPECT_EQ(0, a7.SetBilder(&b));
    // An output has twice the halved size of the mosaic; gross is even, so this is 1048576 again
    // and the size check passes.
    aus.rows = aus.columns = 2 * (gross / 2);
    EXPECT_EQ(a7.Entwicklung(&m, &aus), 2);
    EXPECT_EQ(Labels(*a7.GetTimeTable()), std::vector<std::string>{"Start"});
}

TEST(BMBildEntwicklungA, SceneComesBackInItsOwnPhaseOnly)
{
    const auto scene = fixtures::MakeColourScene(96, 128);
    for (int phase = 0; phase < 4; ++phase) {
        Umgebung u(96, 128, SzenenMosaik(scene, phase));
        u.ints[2] = phase;
        BMBildEntwicklungA001 a;
        u.Einrichten(a, true);
        ASSERT_EQ(u.Lauf8(a), 0);
        const double psnr = fixtures::Psnr8(scene, u.rgb.data(), 6, 4);
        RecordProperty("psnr" + std::to_string(phase), std::to_string(psnr));
        // Half resolution blurs the scene's sharp edges (22 to 27 dB); a mosaic
        // read in the wrong phase falls to about 11 dB.
        EXPECT_GT(psnr, 18.0) << phase;

        // Exclusive or with 3 pairs phase 0 with 3 and 1 with 2. The green pixels stay in place,
        // so what fails is the assignment of red and blue.
        u.ints[2] = phase ^ 3; // red and blue swapped
        u.Einrichten(a, true);
        ASSERT_EQ(u.Lauf8(a), 0);
        EXPECT_LT(fixtures::Psnr8(scene, u.rgb.data(), 6, 4), 18.0) << phase;
    }
}

TEST(BMBildEntwicklungA, SameBytesOnOneAndFourThreads)
{
    auto lauf = [](int threads) {
        Umgebung u(130, 162, fixtures::Random(130, 162, 77));
        u.doubles[0] = 1.3;
        BMBildEntwicklungA001 a;
        u.Einrichten(a, true);
        // The thread count outlives this run, so it is put back for the tests that follow.
        const int vorher = omp_get_max_threads();
        omp_set_num_threads(threads);
        CI2Matrix m = u.mosaik.view();
        EXPECT_EQ(0, a.EntwicklungRGB8(&m, &u.rgb8));
        omp_set_num_threads(vorher);
        return u.rgb;
    };
    EXPECT_EQ(lauf(1), lauf(4));
}

TEST(BMBildEntwicklung000, DevelopsLikeA001OnItsOwnBuffers)
{
    Umgebung u(20, 24, fixtures::Random(20, 24, 13));
    u.doubles[1] = 1.5;
    BMBildEntwicklungA001 a;
    u.Einrichten(a, true);
    ASSERT_EQ(u.Lauf16(a), 0);
    const auto erwartet = u.aus;

    BMBildEntwicklung000 b;
    DMatrix m(3, 3);
    EXPECT_EQ(0, m.Einheitsmatrix(3));
    // Takes the gains, matrix, frame size and tone table in one call, with no work image or planes
    // lent. The frame size is fixed from here on.
    ASSERT_EQ(b.Einstellen(1, 1.5, 1, m, 20, 24, u.lut.data(), 0, 99, 0x3fff), 0);
    for (auto& e : u.aus)
        std::fill(e.begin(), e.end(), 0);
    CI2Matrix mos = u.mosaik.view();
    ASSERT_EQ(b.Entwicklung(&mos, &u.ausgabe), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(u.aus[k], erwartet[k]);
    // Unlike A001, this class logs no SchachbrettFilter00 stage.
    EXPECT_EQ(Labels(*b.GetTimeTable()),
              (std::vector<std::string>{"Start", "ExtractRGBAusBayermatrix", "FarbTransformationInt_3x3",
                                        "LookUpTransformation", "BildVerdopplung"}));

    // 18 rows do not match the 20 given to Einstellen, so the run is refused.
    CI2Matrix falsch{18, 24, u.mosaik.samples.data()};
    EXPECT_EQ(b.Entwicklung(&falsch, &u.ausgabe), 1);
}

TEST(BMBildEntwicklungA, PlanesLentLargerThanTheFrameLeaveNothingOfTheirsInTheOutput)
{
    // Planes of 12 x 20 give a view of 6 x 10 for a mosaic of 6 x 14, whose
    // extraction fills 3 x 7 of it; the output is twice the view. Two runs
    // whose planes held different values must give the same output.
    const int rows = 6, cols = 14, pr = 12, pc = 20;
    for (int n : {1, 4}) {
        std::vector<uint8_t> bytes[2];
        std::vector<uint16_t> planes16[2];
        for (int lauf = 0; lauf < 2; ++lauf) {
            // The same seed gives both runs the same mosaic; what differs is what the lent planes
            // held before.
            Umgebung u(rows, cols, fixtures::Random(rows, cols, 3));
            std::vector<uint16_t> e[3];
            for (auto& v : e)
                v.assign(std::size_t(pr) * pc, lauf == 0 ? 0x3fff : 0x0123);
            u.ebenen.Init(pr, pc, e[0].data(), e[1].data(), e[2].data());
            std::vector<uint16_t> a[3];
            for (auto& v : a)
                v.assign(std::size_t(pr) * pc, 0);
            u.ausgabe.Init(pr, pc, a[0].data(), a[1].data(), a[2].data());
            u.rgb.assign(std::size_t(pr) * pc * 3, 0);
            u.rgb8.rows = pr;
            u.rgb8.columns = pc;
            // The larger assign may have moved the bytes (252 before, 720 now), so the record
            // needs the new address.
            u.rgb8.data = u.rgb.data();
            auto p = A(n);
            u.Einrichten(*p, true);
            ASSERT_EQ(u.Lauf8(*p), 0) << n;
            // The 8-bit run has written into the planes, so they get their old filling back before
            // the 16-bit run.
            for (auto& v : e)
                std::fill(v.begin(), v.end(), lauf == 0 ? 0x3fff : 0x0123);
            ASSERT_EQ(u.Lauf16(*p), 0) << n;
            bytes[lauf] = u.rgb;
            // Red and blue are joined into one vector for the 16-bit comparison; the interleaved
            // bytes cover the three channels.
            planes16[lauf] = a[0];
            planes16[lauf].insert(planes16[lauf].end(), a[2].begin(), a[2].end());
        }
        EXPECT_EQ(bytes[0], bytes[1]) << "A00" << n << " 8 bits";
        EXPECT_EQ(planes16[0], planes16[1]) << "A00" << n << " 16 bits";
    }
}
