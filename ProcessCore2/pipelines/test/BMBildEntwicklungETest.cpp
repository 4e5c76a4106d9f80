/*
 * Runs the image development pipelines E001 to E011 as wholes and checks which stages they log,
 * what bytes they make, how they store settings and what they refuse. Umgebung owns the buffers of
 * one set-up, and Einrichten hands them to a pipeline, parameters first and images second. A test
 * may then change headers or settings, start a run and look at the return value, the time table
 * and the buffers. Outputs start with a marker pattern, so an untouched value can be told from a
 * written one. A run answers 0 for success and 1 for a refusal, after which the table holds only
 * Start.
 */
#include "BMBildEntwicklungE000.h"
#include "SchachbrettFarbDifferenz.h"
#include "SchaerfeFilter000.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

using Labels = std::vector<std::string>;

// Caller's images for one mosaic: green image, plane set, outputs, an
// identity tone table; g = 1, 1, 1 and identity M.
struct Umgebung {
    int rows, cols;
    Image mosaik, gruen;
    // The matrix headers below hold raw pointers into these vectors and own nothing. A copied
    // Umgebung would still point at the buffers of its source, so build a new one instead of
    // copying.
    std::vector<uint16_t> ebene[3], aus16[3], lut16;
    C3I2Matrizen ebenen, rgb16;
    std::vector<uint8_t> bytes;
    C3I1Matrix rgb;
    // Int 0 is the black level, int 1 the upper limit, int 2 the phase, and ints 4 and 5 are the
    // step pair of the alternative runs. Doubles 0 to 2 are the gains g, doubles 3 to 11 the nine
    // values of M.
    int ints[6] = {0, 0x3fff, 0, 0, 0, 0};
    double doubles[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};

    // m must hold r * c samples, as the sizes in the headers come from r and c alone. phase is
    // what the pipeline is told; it may differ from the one the mosaic was made with.
    Umgebung(std::vector<uint16_t> m, int r, int c, int phase) : rows(r), cols(c), mosaik(r, c), gruen(r, c)
    {
        mosaik.samples = std::move(m);
        for (int k = 0; k < 3; ++k) {
            // Pointers are taken after assign, because assign allocates here. A later assign of
            // the same size keeps the memory, so tests can refill a buffer without setting its
            // pointer again.
            ebene[k].assign(std::size_t(r) * c, 0);
            aus16[k].assign(std::size_t(r) * c, 0xeeee);
            ebenen.planes[k] = ebene[k].data();
            rgb16.planes[k] = aus16[k].data();
        }
        ebenen.rows = rgb16.rows = r;
        ebenen.columns = rgb16.columns = c;
        bytes.assign(std::size_t(r) * c * 3, 0xee);
        rgb.rows = r;
        rgb.columns = c;
        rgb.data = bytes.data();
        for (int i = 0; i <= 0x3fff; ++i)
            lut16.push_back(uint16_t(i));
        ints[2] = phase;
    }
    // The pipeline goes on reading the caller's headers: rows or columns changed after this call
    // count in the next run. This object must therefore outlive the runs of p, and p needs this
    // call again before it can work on another Umgebung.
    void Einrichten(BMBildEntwicklungE001& p)
    {
        EXPECT_EQ(0, p.SetParameter(ints, doubles));
        BildEntwicklungBilder b;
        // gruenView owns the header whose plain pointer goes to the pipeline. A second call frees
        // the earlier header, so a pipeline set up before it must not run any more.
        CI2Matrix* g = new CI2Matrix(gruen.view());
        gruenView.reset(g);
        b.arbeitsbild = g;
        b.ebenen = &ebenen;
        b.lut16 = lut16.data();
        EXPECT_EQ(0, p.SetBilder(&b));
    }
    std::unique_ptr<CI2Matrix> gruenView;
    // Each call makes a new header over the same samples. Runs take its address, so callers put it
    // in a local first.
    CI2Matrix m() { return mosaik.view(); }
};

// The scene exists in 64 x 80 only and is made once, while the mosaic is made anew for each call.
// Any other size fails the two checks.
std::vector<uint16_t> Szene(int rows, int cols, int phase)
{
    static const auto scene = fixtures::MakeColourScene(64, 80);
    EXPECT_EQ(rows, 64);
    EXPECT_EQ(cols, 80);
    return fixtures::BayerMosaic(scene, phase);
}

// Only these three members are set; the rest keep what the structure's own initialisation gives
// them. A zaehler of 0 turns the sharpening stages off.
SchaerfeFilterPrm Schaerfe(int modus, int zaehler, int shift)
{
    SchaerfeFilterPrm s;
    s.FilterLen = modus;
    s.Verstaerkung_Zaehler = zaehler;
    s.Verstaerkung_Shift = shift;
    return s;
}

} // namespace

TEST(BMBildEntwicklungE, ThreePartTableClampsAtItsEnds)
{
    Umgebung u(std::vector<uint16_t>(64 * 80, 0), 64, 80, 0);
    BMBildEntwicklungE002 p;
    u.Einrichten(p);
    // Three tables of 0x4000 entries lie end to end. The middle one serves 0 to 0x3fff, the first
    // gives 0 for values below and the third 255 for values above, so an index counted from the
    // middle may run from -0x4000 to 0x7fff. In the middle table 0x2000 becomes 0x2000 >> 6 = 128.
    ASSERT_EQ(p.lut8.size(), 3u * 0x4000);
    EXPECT_EQ(p.lut8[0], 0);
    EXPECT_EQ(p.lut8[0x3fff], 0);
    EXPECT_EQ(p.lut8[0x4000 + 0x2000], 128);
    EXPECT_EQ(p.lut8[2 * 0x4000], 255);
    EXPECT_EQ(p.lut8.back(), 255);
    // e1 gets parameters but no SetBilder call, which is where the 16-bit table would come from.
    BMBildEntwicklungE001 e1;
    EXPECT_EQ(0, e1.SetParameter(u.ints, u.doubles));
    EXPECT_EQ(e1.Lut8Berechnung(), 1) << "no 16-bit table";
}

TEST(BMBildEntwicklungE, EachVariantLogsItsStagesWithAndWithoutSharpening)
{
    const std::string k00 = "SchachbrettFarbDifferenzInterpolation00", k02 = "SchachbrettFarbDifferenzInterpolation02";
    const Labels plain = {"Start", "Gruenfilterung", "BildDifferenzVerschoben"};
    const Labels sharpen = {"GruenfilterungPlus", "BildSummeVerschobenPlus"};
    auto cat = [](Labels a, const Labels& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        std::string name;
        std::function<std::unique_ptr<BMBildEntwicklungE001>()> make;
        // modus goes into FilterLen, and sechzehn picks Entwicklung16 instead of Entwicklung. ohne
        // lists the labels for a numerator of 0, mit those for 3.
        int modus;
        bool sechzehn;
        Labels ohne, mit;
    };
    const Labels zus = {"Start", "SchachbrettFilter00_PlusDifferenz"};
    const Labels sub = {"SchachbrettFilter00_PlusDifferenzSub"};
    // The argument serves for its type only. Each call of the factory makes a new object, so no
    // run inherits settings or a time table.
    auto e = [](auto t) { return [] { return std::unique_ptr<BMBildEntwicklungE001>(new decltype(t)); }; };
    // E004 changes its kernel with the output depth, 02 for bytes and 00 for 16 bits. E007 changes
    // its sharpening stages with the mode, and in mode 2 with the depth as well.
    const std::vector<Case> cases = {
        {"E001", e(BMBildEntwicklungE001{}), 1, false, cat(plain, {k00}), cat(plain, {k00})},
        {"E002", e(BMBildEntwicklungE002{}), 1, false, cat(plain, {k00}), cat(plain, {k00})},
        {"E003", e(BMBildEntwicklungE003{}), 1, false, cat(plain, {k00}), cat(cat(plain, sharpen), {k00})},
        {"E003/16", e(BMBildEntwicklungE003{}), 1, true, cat(plain, {k00}), cat(cat(plain, sharpen), {k00})},
        {"E004", e(BMBildEntwicklungE004{}), 1, false, cat(plain, {k02}), cat(cat(plain, sharpen), {k02})},
        {"E004/16", e(BMBildEntwicklungE004{}), 1, true, cat(plain, {k00}), cat(cat(plain, sharpen), {k00})},
        {"E005", e(BMBildEntwicklungE005{}), 1, false, cat(zus, {k00}), cat(cat(zus, sharpen), {k00})},
        {"E006", e(BMBildEntwicklungE006{}), 1, true, cat(zus, {k00}), cat(cat(zus, sub), {k00})},
        {"E007 mode 1", e(BMBildEntwicklungE007{}), 1, false, cat(zus, {k00}), cat(cat(zus, sub), {k00})},
        {"E007 mode 2", e(BMBildEntwicklungE007{}), 2, false, cat(zus, {k00}), cat(cat(zus, sharpen), {k00})},
        {"E007 mode 3/16", e(BMBildEntwicklungE007{}), 3, true, cat(zus, {k00}), cat(cat(zus, sharpen), {k00})},
        {"E007 mode 2/16", e(BMBildEntwicklungE007{}), 2, true, cat(zus, {k00}),
         cat(cat(zus, {"SchachbrettFilter5x5_mitZeilenFiltern", "BildDifferenzVerschoben"}), cat(sharpen, {k00}))},
    };
    for (const auto& c : cases)
        for (int zaehler : {0, 3}) {
            Umgebung u(Szene(64, 80, 1), 64, 80, 1);
            auto p = c.make();
            u.Einrichten(*p);
            // The cast gives null for E001 and E002, which take no sharpening settings and so must
            // log the same stages for both numerators. Note that SetZusatzParameter answers 1
            // where SetParameter answers 0.
            if (auto* e3 = dynamic_cast<BMBildEntwicklungE003*>(p.get())) {
                SchaerfeFilterPrm s = Schaerfe(c.modus, zaehler, 2);
                EXPECT_EQ(e3->SetZusatzParameter(&s), 1);
            }
            CI2Matrix m = u.m();
            int r;
            if (c.sechzehn)
                r = dynamic_cast<BMBildEntwicklungE003&>(*p).Entwicklung16(&m, &u.rgb16);
            else
                r = p->Entwicklung(&m, &u.rgb);
            EXPECT_EQ(r, 0) << c.name;
            EXPECT_EQ(testsupport::Labels(*p->GetTimeTable()), zaehler ? c.mit : c.ohne) << c.name << " " << zaehler;
            // Sample 100 is row 1, column 20 in an image of 80 columns.
            if (c.sechzehn)
                EXPECT_NE(u.aus16[0][100], 0xeeee) << c.name;
            else
                EXPECT_NE(u.bytes, std::vector<uint8_t>(u.bytes.size(), 0xee)) << c.name;
        }
}

TEST(BMBildEntwicklungE, DevelopsTheSceneAndIgnoresWhiteBalanceAndMatrix)
{
    for (int phase : {0, 3}) {
        // The mosaic is made with the outer phase, while usePhase is only what the pipeline is
        // told. The buffers die with u, so the bytes are returned as a copy and p must be set up
        // again in the next call.
        auto lauf = [&](BMBildEntwicklungE001& p, int format, int usePhase, bool anders) {
            Umgebung u(Szene(64, 80, phase), 64, 80, usePhase);
            u.rgb.farbFormat = format;
            if (anders) {
                // Changes the first gain and a value of M off its diagonal. The comparison with a
                // below shows that neither reaches the output of Entwicklung.
                u.doubles[0] = 2.5;
                u.doubles[4] = 0.3;
            }
            u.Einrichten(p);
            CI2Matrix m = u.m();
            EXPECT_EQ(p.Entwicklung(&m, &u.rgb), 0);
            return u.bytes;
        };
        BMBildEntwicklungE001 e1;
        BMBildEntwicklungE002 e2;
        BMBildEntwicklungE005 e5;
        const auto a = lauf(e2, 0, phase, false);
        static const auto scene = fixtures::MakeColourScene(64, 80);
        EXPECT_GT(fixtures::Psnr8(scene, a.data(), 6, 4), 22.0) << phase;
        // phase ^ 1 turns 0 into 1 and 3 into 2. The same bound must be missed here and passed
        // above, which shows that the measure can tell a wrong phase. The temporary vector lives
        // until the expression ends, so data() stays valid inside Psnr8.
        EXPECT_LT(fixtures::Psnr8(scene, lauf(e2, 0, phase ^ 1, false).data(), 6, 4), 22.0) << phase;
        // The plain and the three-part table give the same bytes; the
        // one-pass green and difference equal the two separate stages.
        EXPECT_EQ(lauf(e1, 0, phase, false), a);
        EXPECT_EQ(lauf(e5, 0, phase, false), a);
        EXPECT_EQ(lauf(e2, 0, phase, true), a);
        const auto bgr = lauf(e2, 1, phase, false);
        for (std::size_t i = 0; i < a.size(); i += 3) {
            ASSERT_EQ(bgr[i], a[i + 2]);
            ASSERT_EQ(bgr[i + 1], a[i + 1]);
            ASSERT_EQ(bgr[i + 2], a[i]);
        }
    }
}

TEST(BMBildEntwicklungE, RefusesMismatchedImagesBeforeWriting)
{
    struct Case {
        const char* what;
        // Spoils one header after Einrichten, when the pipeline already has its images, so the
        // refusal has to come from the run and not from SetBilder.
        std::function<void(Umgebung&)> verderben;
    };
    const Case cases[] = {
        {"green smaller", [](Umgebung& u) { u.gruenView->rows = 62; }},
        {"planes narrower", [](Umgebung& u) { u.ebenen.columns = 78; }},
        {"output smaller", [](Umgebung& u) { u.rgb.rows = u.rgb16.rows = 62; }},
        {"format 11", [](Umgebung& u) { u.rgb.farbFormat = 11; }},
    };
    for (const auto& c : cases) {
        Umgebung u(Szene(64, 80, 0), 64, 80, 0);
        BMBildEntwicklungE007 p;
        u.Einrichten(p);
        c.verderben(u);
        CI2Matrix m = u.m();
        EXPECT_EQ(p.Entwicklung(&m, &u.rgb), 1) << c.what;
        EXPECT_EQ(u.bytes, std::vector<uint8_t>(u.bytes.size(), 0xee)) << c.what;
        EXPECT_EQ(testsupport::Labels(*p.GetTimeTable()), Labels{"Start"}) << c.what;
        // farbFormat is set in the byte output alone, so that case has no 16-bit counterpart.
        if (std::string(c.what) != "format 11") {
            EXPECT_EQ(p.Entwicklung16(&m, &u.rgb16), 1) << c.what;
            EXPECT_EQ(u.aus16[1], std::vector<uint16_t>(u.aus16[1].size(), 0xeeee)) << c.what;
        }
    }
}

TEST(BMBildEntwicklungE, SettingsAreStoredWithinTheirRanges)
{
    BMBildEntwicklungE007 p;
    // FilterLen is held to 1 to 3, so 0 becomes 1 here and 7 becomes 3 further down, and the shift
    // of -3 becomes 0. The call answers 1 all the same; a caller sees the change only by reading
    // the values back.
    SchaerfeFilterPrm s = Schaerfe(0, 5, -3);
    s.Entsaettigung_Zaehler = 42;
    EXPECT_EQ(p.SetZusatzParameter(&s), 1);
    // Starts with values other than the expected ones, so a member that GetZusatzParameter does
    // not write keeps its old value and can be told apart.
    SchaerfeFilterPrm back = Schaerfe(9, 9, 9);
    back.Entsaettigung_Zaehler = 7;
    EXPECT_EQ(p.GetZusatzParameter(&back), 1);
    EXPECT_EQ(back.FilterLen, 1);
    EXPECT_EQ(back.Verstaerkung_Zaehler, 5);
    EXPECT_EQ(back.Verstaerkung_Shift, 0);
    EXPECT_EQ(back.Entsaettigung_Zaehler, 7) << "only ints 0 to 2 are the family's";
    s.FilterLen = 7;
    EXPECT_EQ(1, p.SetZusatzParameter(&s));
    EXPECT_EQ(1, p.GetZusatzParameter(&back));
    EXPECT_EQ(back.FilterLen, 3);

    int ints[6] = {5, 4095, 2, 9, 9, 9};
    double d[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(0, p.SetParameter(ints, d));
    int bi[6] = {};
    double bd[12] = {};
    EXPECT_EQ(0, p.GetParameter(bi, bd));
    EXPECT_EQ(std::vector<int>(bi, bi + 3), std::vector<int>(ints, ints + 3));
    EXPECT_EQ(bi[3], 0) << "E001 to E007 return ints 0 to 2 only";
    EXPECT_EQ(std::vector<double>(bd, bd + 12), std::vector<double>(d, d + 12));
}

TEST(BMBildEntwicklungE, DescriptionsNameTheirStages)
{
    char buf[2000];
    int length = 0;
    BMBildEntwicklungE006 p;
    ASSERT_EQ(p.Beschreibung(sizeof buf, &length, buf), 0);
    const std::string t(buf);
    // The 24 characters are 21 of class name, two colons and the line break. Later texts are
    // matched as fragments with their line breaks, so a changed order of lines fails as well as
    // changed wording.
    EXPECT_EQ(t.substr(0, 24), "BMBildEntwicklungE006::\n");
    EXPECT_NE(t.find("BM_GM = BM-GM + GwMax   : BildDifferenzVerschoben\nzusammengefasst\n"), std::string::npos);
    EXPECT_NE(t.find(">>Verstaerkungshift\nzusammengefasst\nRGB :  SchachbrettFarbDifferenzInterpolation02"),
              std::string::npos);
    BMBildEntwicklungE001 e1;
    EXPECT_EQ(0, e1.Beschreibung(sizeof buf, &length, buf));
    EXPECT_NE(std::string(buf).find("RGB :  SchachbrettFarbDifferenzInterpolation00( BM_GM, GM,  )\n"),
              std::string::npos);
}

namespace {

// The position in kern is the run number that Laufe takes, so the two orders must change together.
struct Alternativ {
    std::string name;
    std::function<std::unique_ptr<BMBildEntwicklungE008>()> make;
    // Labels of Entwicklung, Entwicklung16, Entwicklung16Alternativ, EntwicklungAlternativ.
    std::vector<std::string> kern;
};

// E008 and E009 expect the same four labels. E010 and E011 differ in the third run only, where
// E010 has its own kernel and E011 uses 00.
std::vector<Alternativ> Spaete()
{
    const std::string k00 = "SchachbrettFarbDifferenzInterpolation00", k02 = "SchachbrettFarbDifferenzInterpolation02",
                      k03 = "SchachbrettFarbDifferenzInterpolation03";
    return {{"E008", [] { return std::make_unique<BMBildEntwicklungE008>(); }, {k02, k00, k00, k02}},
            {"E009", [] { return std::make_unique<BMBildEntwicklungE009>(); }, {k02, k00, k00, k02}},
            {"E010", [] { return std::make_unique<BMBildEntwicklungE010>(); }, {k03, k00, k03 + "aPlus", k03 + "Plus"}},
            {"E011", [] { return std::make_unique<BMBildEntwicklungE011>(); }, {k03, k00, k00, k03 + "Plus"}}};
}

// Runs 0 and 3 write u.rgb, runs 1 and 2 write u.rgb16, so a test must look at the matching
// buffer. Any other number counts as run 3.
int Laufe(BMBildEntwicklungE008& p, int run, Umgebung& u)
{
    CI2Matrix m = u.m();
    switch (run) {
    case 0:
        return p.Entwicklung(&m, &u.rgb);
    case 1:
        return p.Entwicklung16(&m, &u.rgb16);
    case 2:
        return p.Entwicklung16Alternativ(&m, &u.rgb16);
    default:
        return p.EntwicklungAlternativ(&m, &u.rgb);
    }
}

} // namespace

TEST(BMBildEntwicklungE, SharedFirstStagesThenEachRunsKernel)
{
    for (const auto& c : Spaete())
        for (int run = 0; run < 4; ++run)
            for (auto [modus, zaehler] : {std::pair{1, 0}, {1, 2}, {2, 2}, {3, 2}}) {
                Umgebung u(Szene(64, 80, 2), 64, 80, 2);
                auto p = c.make();
                u.Einrichten(*p);
                SchaerfeFilterPrm s = Schaerfe(modus, zaehler, 1);
                EXPECT_EQ(1, p->SetZusatzParameter(&s));
                ASSERT_EQ(Laufe(*p, run, u), 0) << c.name << " run " << run;
                // The mode leaves this list unchanged; only a numerator above 0 adds two stages.
                // That makes 3 labels or 5, with ids 0 to 2 or 0 to 4 and no gaps.
                Labels erwartet = {"Start", "Gruenfilterung"};
                if (zaehler > 0)
                    erwartet.insert(erwartet.end(), {"GruenfilterungPlus", "BildSummeVerschobenPlus"});
                erwartet.push_back(c.kern[std::size_t(run)]);
                EXPECT_EQ(testsupport::Labels(*p->GetTimeTable()), erwartet) << c.name << " run " << run;
                std::vector<int> ids;
                for (int i = 0; i < int(erwartet.size()); ++i)
                    ids.push_back(i);
                EXPECT_EQ(testsupport::Ids(*p->GetTimeTable()), ids);
            }
}

// The output equals the kernel the run and phase call for, applied to the
// green and difference images the run leaves in the caller's images.
TEST(BMBildEntwicklungE, SplitKernelsFollowThePhase)
{
    for (int phase = 0; phase < 4; ++phase) {
        Umgebung u(Szene(64, 80, phase), 64, 80, phase);
        u.ints[4] = 6;
        u.ints[5] = 10;
        // Unequal gains make the folded coefficients differ from a plain identity, so the second
        // comparison also depends on them.
        u.doubles[1] = 1.5;
        BMBildEntwicklungE011 p;
        u.Einrichten(p);
        // Phases 0 and 3 belong to the Teil2 kernels, phases 1 and 2 to the Teil1 kernels.
        const bool teil2 = phase == 0 || phase == 3;
        // These headers only point at the images. The run fills them first, and the direct kernel
        // call then reads the same samples, so the order of run and direct call matters.
        CI2Matrix d{64, 80, u.ebene[0].data()}, g = u.gruen.view();
        const uint16_t* mitte = p.lut8.data() + 0x4000;

        ASSERT_EQ(Laufe(p, 0, u), 0);
        std::vector<uint8_t> direkt(u.bytes.size(), 0xee);
        // Takes over size and format but gets its own memory; with the old pointer the direct call
        // would overwrite the very bytes it is compared with.
        C3I1Matrix o = u.rgb;
        o.data = direkt.data();
        (teil2 ? SchachbrettFarbDifferenzInterpolation03RGB8LutTeil2 : SchachbrettFarbDifferenzInterpolation03RGB8LutTeil1)(
            d, g, o, phase, 0x3fff, mitte);
        EXPECT_EQ(u.bytes, direkt) << phase;

        // Both buffers go back to the marker, because this run leaves the rows above its band
        // alone and bytes from the first comparison would still stand there.
        u.bytes.assign(u.bytes.size(), 0xee);
        direkt.assign(direkt.size(), 0xee);
        ASSERT_EQ(Laufe(p, 3, u), 0);
        (teil2 ? SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2
               : SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil1)(d, g, o, phase, 0x3fff, mitte, 6, 10,
                                                                              p.koeffizienten);
        EXPECT_EQ(u.bytes, direkt) << phase;
        EXPECT_EQ(u.bytes[0], 0xee) << "rows above the band stay untouched";
    }
}

TEST(BMBildEntwicklungE, E011FoldsTheWhiteBalanceIntoItsCoefficients)
{
    BMBildEntwicklungE011 p;
    int ints[6] = {0, 0x3fff, 0, 77, 4, 8};
    double d[12] = {1, 2, 4, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(0, p.SetParameter(ints, d));
    // Measured against the largest gain, 1, 2 and 4 give limits of 16383 / 4 = 4095, 16383 / 2 =
    // 8191 and 16383. The diagonal carries the inverse weights 4, 2 and 1 at a scale of 1024.
    EXPECT_EQ(p.grenzen[0], 0x3fff / 4);
    EXPECT_EQ(p.grenzen[1], 0x3fff / 2);
    EXPECT_EQ(p.grenzen[2], 0x3fff);
    EXPECT_EQ(p.koeffizienten.koeffizienten[0], 4 * 1024);
    EXPECT_EQ(p.koeffizienten.koeffizienten[4], 2 * 1024);
    EXPECT_EQ(p.koeffizienten.koeffizienten[8], 1024);
    EXPECT_EQ(p.koeffizienten.koeffizienten[1], 0);
    int back[6] = {-1, -1, -1, -1, -1, -1};
    double db[12] = {};
    EXPECT_EQ(0, p.GetParameter(back, db));
    EXPECT_EQ(back[4], 4);
    EXPECT_EQ(back[5], 8);
    EXPECT_EQ(back[3], -1) << "int 3 is not the family's";
    EXPECT_EQ(db[3], 1.0) << "M comes back unfolded";

    // No usable white balance: every weight stays 1, no division by zero.
    double z[12] = {0, -1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(0, p.SetParameter(ints, z));
    // The limit still follows the gain itself, 0x3fff times -1, while the coefficient stays at 1
    // times 1024.
    EXPECT_EQ(p.grenzen[1], -0x3fff);
    EXPECT_EQ(p.koeffizienten.koeffizienten[4], 1024) << "the matrix as set";
}

// A black level at or above every channel's limit leaves no matrix to fold:
// the run that applies it refuses rather than using the previous one.
TEST(BMBildEntwicklungE, E011RefusesItsMatrixRunWhenTheBlackLevelLeavesNoMatrix)
{
    Umgebung u(Szene(64, 80, 0), 64, 80, 0);
    BMBildEntwicklungE011 p;
    u.Einrichten(p);
    // This good run leaves a usable matrix behind; without it the later refusal could not show
    // that an old matrix is not taken up again.
    ASSERT_EQ(Laufe(p, 3, u), 0);
    u.ints[0] = 0x3fff;
    // With gains of 1 each limit is 0x3fff, which the black level now reaches. SetParameter still
    // answers 0, and the refusal waits for the run that needs the matrix.
    EXPECT_EQ(p.SetParameter(u.ints, u.doubles), 0);
    u.bytes.assign(u.bytes.size(), 0xee);
    EXPECT_EQ(Laufe(p, 3, u), 1);
    EXPECT_EQ(u.bytes, std::vector<uint8_t>(u.bytes.size(), 0xee));
    EXPECT_EQ(testsupport::Labels(*p.GetTimeTable()), Labels{"Start"});
    u.ints[0] = 0;
    EXPECT_EQ(p.SetParameter(u.ints, u.doubles), 0);
    EXPECT_EQ(Laufe(p, 3, u), 0) << "parameters that fit again are run";
}

TEST(BMBildEntwicklungE, LateVariantsRefuseMismatchedOutputs)
{
    Umgebung u(Szene(64, 80, 0), 64, 80, 0);
    BMBildEntwicklungE010 p;
    u.Einrichten(p);
    // The narrower rgb stops runs 0 and 3, the shorter rgb16 runs 1 and 2.
    u.rgb.columns = 78;
    u.rgb16.rows = 62;
    for (int run = 0; run < 4; ++run) {
        EXPECT_EQ(Laufe(p, run, u), 1) << run;
        EXPECT_EQ(testsupport::Labels(*p.GetTimeTable()), Labels{"Start"});
    }
    EXPECT_EQ(u.bytes, std::vector<uint8_t>(u.bytes.size(), 0xee));
    EXPECT_EQ(u.aus16[0], std::vector<uint16_t>(u.aus16[0].size(), 0xeeee));
    EXPECT_EQ(u.ebene[0], std::vector<uint16_t>(u.ebene[0].size(), 0)) << "nothing written before the refusal";
}

// A size or step pair the kernel refuses is refused by the run before any
// stage writes: output, green and difference images keep their bytes.
TEST(BMBildEntwicklungE, RunsRefuseWhatTheirKernelRefusesBeforeWriting)
{
    using Neu = std::function<std::unique_ptr<BMBildEntwicklungE001>()>;
    const Neu e001 = [] { return std::make_unique<BMBildEntwicklungE001>(); };
    const Neu e002 = [] { return std::make_unique<BMBildEntwicklungE002>(); };
    const Neu e003 = [] { return std::make_unique<BMBildEntwicklungE003>(); };
    const Neu e007 = [] { return std::make_unique<BMBildEntwicklungE007>(); };
    const Neu e008 = [] { return std::make_unique<BMBildEntwicklungE008>(); };
    const Neu e009 = [] { return std::make_unique<BMBildEntwicklungE009>(); };
    const Neu e010 = [] { return std::make_unique<BMBildEntwicklungE010>(); };
    const Neu e011 = [] { return std::make_unique<BMBildEntwicklungE011>(); };
    // Runs: 0 Entwicklung, 1 Entwicklung16, 2 Entwicklung16Alternativ, 3 EntwicklungAlternativ.
    const struct Case {
        const char* what;
        Neu make;
        // t and u become ints 4 and 5. Cases with a bad size use the pair 0, 0, and cases with a
        // bad pair use 64 x 80, so each case has one cause.
        int run, rows, cols, t, u;
    } cases[] = {
        {"E001 odd width", e001, 0, 202, 317, 0, 0},
        {"E002 odd width", e002, 0, 202, 317, 0, 0},
        {"E003 16-bit odd height", e003, 1, 203, 318, 0, 0},
        {"E007 two rows", e007, 0, 2, 80, 0, 0},
        {"E008 odd height", e008, 0, 63, 80, 0, 0},
        {"E009 16-bit two columns", e009, 1, 64, 2, 0, 0},
        {"E010 odd width", e010, 0, 64, 79, 0, 0},
        {"E011 alternative odd height", e011, 3, 65, 80, 0, 0},
        {"E008 alternative negative top", e008, 3, 64, 80, -2, 0},
        {"E009 16-bit alternative negative bottom", e009, 2, 64, 80, 0, -1},
        {"E010 alternative (1, 0)", e010, 3, 64, 80, 1, 0},
        {"E010 16-bit alternative (2, 4)", e010, 2, 64, 80, 2, 4},
        {"E011 alternative (2, 0)", e011, 3, 64, 80, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Umgebung u(fixtures::Random(c.rows, c.cols, 5u), c.rows, c.cols, 1);
        u.ints[4] = c.t;
        u.ints[5] = c.u;
        // Green and difference images get markers of their own, unlike their usual start of 0, so
        // a stage that wrote before the refusal would show. The unchanged size keeps the plane
        // pointers valid.
        u.gruen.samples.assign(u.gruen.samples.size(), 0x1234);
        u.ebene[0].assign(u.ebene[0].size(), 0x2345);
        auto p = c.make();
        u.Einrichten(*p);
        CI2Matrix m = u.m();
        int status = -1;
        if (c.run >= 2) {
            // The reference cast throws if a case names a run that its class does not have.
            auto& spaet = dynamic_cast<BMBildEntwicklungE008&>(*p);
            status = c.run == 2 ? spaet.Entwicklung16Alternativ(&m, &u.rgb16) : spaet.EntwicklungAlternativ(&m, &u.rgb);
        } else if (c.run == 1) {
            status = dynamic_cast<BMBildEntwicklungE003&>(*p).Entwicklung16(&m, &u.rgb16);
        } else {
            status = p->Entwicklung(&m, &u.rgb);
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(testsupport::Labels(*p->GetTimeTable()), Labels{"Start"});
        EXPECT_EQ(u.bytes, std::vector<uint8_t>(u.bytes.size(), 0xee));
        for (const auto& e : u.aus16)
            EXPECT_EQ(e, std::vector<uint16_t>(e.size(), 0xeeee));
        EXPECT_EQ(u.gruen.samples, std::vector<uint16_t>(u.gruen.samples.size(), 0x1234)) << "green image";
        EXPECT_EQ(u.ebene[0], std::vector<uint16_t>(u.ebene[0].size(), 0x2345)) << "difference image";
    }
}
