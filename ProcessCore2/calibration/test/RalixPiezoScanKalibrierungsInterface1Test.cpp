/*
 * Drives the piezo scan facade from outside: parameter blocks and settings first, then shift
 * measurement, refinement, flat field and assembly. A facade comes from the factory, takes its
 * scan parameters as block 11001 and is then run by number on views of synthetic frames. Two
 * themes recur: results must match known shifts or the direct steps, and refused input must come
 * back as an error code with outputs untouched and work images released. The facade borrows an
 * interpolation object whose callback it has to put back after a run. Later tests surround frames
 * with canary margins to catch writes outside them.
 */
#include "DistanceScanImage001.h"
#include "ProzessPrmListe2.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testsupport::Image;

namespace {

// The factory returns a raw pointer, which the unique_ptr takes over, so the facade is deleted
// when the test ends, even after a failed check.
std::unique_ptr<RalixPiezoScanKalibrierungsInterface1> Neu()
{
    return std::unique_ptr<RalixPiezoScanKalibrierungsInterface1>(ErzeugeRalixPiezoScanKalibrierungsInterface1(0));
}

// The return value steers the run: 0 lets it go on, 1 ends it. Fremd stands for a callback that
// somebody else installed and that must survive a run; its address is what the tests compare.
int Fremd(int, int) { return 0; }
int Abbruch(int, int) { return 1; }

// The texture is displaced by a fraction of a pixel, so two images made with different shifts have
// a known distance for the scans to find.
Image Textur(double dx, double dy, int n = 64)
{
    Image img(n, n);
    img.samples = fixtures::ShiftedTexture(n, n, dx, dy);
    return img;
}

// A callback setting takes two 64-bit words: the function's address and a second word, which is
// ignored here. Reading 1002 before and after a run shows whether the callback was put back.
uint64_t Callback1002(RalixInterpolationsInterface* f)
{
    uint64_t w[2] = {0, 0};
    EXPECT_EQ(0, f->HoleEinstellung(1002, w));
    return w[0];
}

} // namespace

TEST(RalixPiezoScanKalibrierungsInterface1, VersionSizesNamesAndIds)
{
    auto f = Neu();
    int a, b, c;
    EXPECT_EQ(0, f->Version(&a, &b, &c));
    // 11609 stands for the three parts 1, 16 and 9: 1 * 10000 + 16 * 100 + 9.
    EXPECT_EQ(a * 10000 + b * 100 + c, 11609);
    // The two counts are the block's ints and doubles. The unknown number 42 answers the sizes of
    // block 11001 but the name for unknown ids, so the sizes alone do not show whether an id
    // exists.
    struct {
        int id, n, m;
        const char* name;
    } faelle[] = {{1999, 3, 3, "ID_UNBEKANNT_PRM"},
                  {15001, 2, 0, "ID_SCAN_ASSEMBLE_PRM"},
                  {11001, 7, 4, "ID_PIEZO_SCAN_KALIB_PRM"},
                  {42, 7, 4, "ID_UNBEKANNT_PRM"}};
    for (auto fa : faelle) {
        int n = -1, m = -1;
        char name[256];
        EXPECT_EQ(0, f->PrmGroesse(fa.id, &n, &m));
        EXPECT_EQ(0, f->PrmName(fa.id, name));
        EXPECT_EQ(n, fa.n) << fa.id;
        EXPECT_EQ(m, fa.m) << fa.id;
        EXPECT_STREQ(name, fa.name);
    }
    int ids[5] = {}, count = -1;
    // A list with room for one id gets the first, and the answer 1 says that more exist. With room
    // for five the answer is 0 and the count is the full 2.
    EXPECT_EQ(f->PrmIdListe(1, &count, ids), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], 11001);
    EXPECT_EQ(f->PrmIdListe(5, &count, ids), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[1], 15001);
    // Names are cut at 255 characters; null restores the default.
    const std::string lang(400, 'x');
    EXPECT_EQ(0, f->SetzePrmName(15001, lang.c_str()));
    char name[256];
    EXPECT_EQ(0, f->PrmName(15001, name));
    EXPECT_EQ(std::strlen(name), 255u);
    int id = 0;
    // The lookup uses the cut name of 255 characters and still finds the block, so the stored name
    // is the cut one as well.
    EXPECT_EQ(0, f->PrmNameZuId(&id, name));
    EXPECT_EQ(id, 15001);
    EXPECT_EQ(0, f->SetzePrmName(15001, nullptr));
    EXPECT_EQ(0, f->PrmName(15001, name));
    EXPECT_STREQ(name, "ID_SCAN_ASSEMBLE_PRM");
    // An unknown name is no error: the call answers 0 and reports the miss through the id -1.
    EXPECT_EQ(0, f->PrmNameZuId(&id, "nichts"));
    EXPECT_EQ(id, -1);
}

TEST(RalixPiezoScanKalibrierungsInterface1, SettingsAndGeneralValue)
{
    auto f = Neu();
    // A value of 0 for setting 1003 is raised to 1 when stored, which is what reading it back
    // shows.
    int null = 0, wert = -1;
    EXPECT_EQ(0, f->SetzePrmWerte(1003, &null, nullptr));
    EXPECT_EQ(0, f->HolePrmWerte(1003, &wert, nullptr));
    EXPECT_EQ(wert, 1);
    // For 1999 a zero is stored and read back as 0, yet the scans keep the bins they had. A
    // positive value such as 500 is passed on to them.
    const int bins = f->zweites->bins;
    EXPECT_EQ(0, f->SetzePrmWerte(1999, &null, nullptr));
    EXPECT_EQ(0, f->HolePrmWerte(1999, &wert, nullptr));
    EXPECT_EQ(wert, 0);
    EXPECT_EQ(f->zweites->bins, bins);
    const int neu = 500;
    EXPECT_EQ(0, f->SetzePrmWerte(1999, &neu, nullptr));
    EXPECT_EQ(f->erstes->bins, 500);
    EXPECT_EQ(f->drittes->bins, 500);
    // The callback is not called in this test, so 77 need not be a real address. It shows that the
    // second word is stored and read back unchanged.
    const uint64_t cb[2] = {uint64_t(uintptr_t(&Fremd)), 77};
    EXPECT_EQ(0, f->SetzeEinstellung(1006, cb));
    uint64_t aus[2] = {};
    EXPECT_EQ(0, f->HoleEinstellung(1006, aus));
    EXPECT_EQ(aus[0], cb[0]);
    EXPECT_EQ(aus[1], 77u);
}

TEST(RalixPiezoScanKalibrierungsInterface1, BlocksRoundTripThroughAParameterList)
{
    auto f = Neu();
    const int i[7] = {222, 333, 4, 5, 1, 2, 1};
    const double d[4] = {-10, 10, -20, 20};
    const int asm15001[2] = {3, 4};
    EXPECT_EQ(0, f->SetzePrmWerte(11001, i, d));
    EXPECT_EQ(0, f->SetzePrmWerte(15001, asm15001, nullptr));
    EXPECT_EQ(0, f->SetzePrmName(11001, "mein Block"));
    EXPECT_EQ(f->erstes->linearity, 222);
    EXPECT_EQ(f->drittes->variant, 1);
    ProzessPrmListe2 liste;
    // The list holds one entry per block number and variant, here 11001 and 15001 under variant 3.
    // Writing 11001 again replaces its entry, so the count stays at 2.
    EXPECT_EQ(0, f->SchreibeAllePrmBloecke(&liste, 3));
    EXPECT_EQ(0, f->SchreibePrmBlock(11001, 3, &liste)); // rewritten, not duplicated
    EXPECT_EQ(liste.Count(), 2);

    auto g = Neu();
    // Variant 4 was not written. The call still answers 0, so a caller cannot tell from the code
    // that nothing was read; the values are what show it.
    EXPECT_EQ(0, g->LesePrmBlock(11001, 4, &liste)); // missing variant: nothing changes
    int gi[7];
    double gd[4];
    EXPECT_EQ(0, g->HolePrmWerte(11001, gi, gd));
    EXPECT_NE(gi[0], 222);
    EXPECT_EQ(0, g->LeseAllePrmBloecke(&liste, 3));
    EXPECT_EQ(0, g->HolePrmWerte(11001, gi, gd));
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(gi[k], i[k]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(gd[k], d[k]);
    // Reading the list has to reach the scan objects too, not just the facade's stored values: the
    // second int, 333, arrives as their edgeCount.
    EXPECT_EQ(g->zweites->edgeCount, 333);
    int a[2];
    EXPECT_EQ(0, g->HolePrmWerte(15001, a, nullptr));
    EXPECT_EQ(a[1], 4);
    char name[256];
    EXPECT_EQ(0, g->PrmName(11001, name));
    EXPECT_STREQ(name, "mein Block");
    int count = 0, idx[4];
    // The index array receives the variants under which the block is stored, so the entry written
    // above shows up as 3.
    EXPECT_EQ(0, f->PrmBloeckeInListe(15001, 4, &count, idx, &liste));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(idx[0], 3);
    EXPECT_EQ(0, f->LoeschePrmBlock(15001, 3, &liste));
    EXPECT_EQ(liste.Count(), 1);
}

TEST(RalixPiezoScanKalibrierungsInterface1, RunsMeasureAndRestoreTheInterpolationCallback)
{
    auto f = Neu();
    const uint64_t fremd[2] = {uint64_t(uintptr_t(&Fremd)), 0};
    // The foreign callback is installed on the interpolation object itself before any run, so the
    // later comparisons can tell whether a run put it back.
    EXPECT_EQ(0, f->interpolation->SetzeEinstellung(1002, fremd));
    const int i[7] = {300, 500, 3, 0, 0, 1, 1};
    // Limits of a million either way leave the measured shift free, so no result is clamped.
    const double d[4] = {-1e6, 1e6, -1e6, 1e6};
    EXPECT_EQ(0, f->SetzePrmWerte(11001, i, d));
    Image a = Textur(0, 0), b = Textur(0.3, -0.2);
    CI2Matrix va = a.view(), vb = b.view();
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(8, 8, 55, 55, 0));
    // Number 0 is run along with the three scan numbers and has to give a usable result as well.
    for (int nummer : {0, 11002, 11003, 11004}) {
        double x = 99, y = 99;
        EXPECT_EQ(f->ScanAuswertungLauf(nummer, &r, &va, &vb, &x, &y), 0) << nummer;
        // The answer has the opposite sign of the texture shift: the second frame is made with
        // (0.3, -0.2) and the result is near (-0.3, 0.2). The 99s set beforehand rule out that an
        // unwritten result passes.
        EXPECT_NEAR(x, -0.3, 0.1) << nummer;
        EXPECT_NEAR(y, 0.2, 0.1) << nummer;
        EXPECT_EQ(Callback1002(f->interpolation), fremd[0]);
    }
    // A flat frame: the run's 9 comes back, the callback still restored.
    Image flach(64, 64, 3000);
    CI2Matrix vf = flach.view();
    double x, y;
    EXPECT_EQ(f->ScanAuswertungLauf(11002, &r, &vf, &vf, &x, &y), 9);
    EXPECT_EQ(Callback1002(f->interpolation), fremd[0]);

    // An aborting callback ends the scan with the abort code.
    const int eins = 1;
    EXPECT_EQ(0, f->SetzePrmWerte(1003, &eins, nullptr));
    const uint64_t abbruch[2] = {uint64_t(uintptr_t(&Abbruch)), 0};
    EXPECT_EQ(0, f->SetzeEinstellung(1002, abbruch));
    std::vector<CI2Matrix> raw = {va, vb};
    std::vector<GitterPunkt> soll(2), ist(2);
    EXPECT_EQ(f->PositionsKorrekturLauf(11002, &r, 2, 1, raw.data(), soll.data(), ist.data(), nullptr),
              RalixPiezoScanKalibrierungsInterface1::kAbbruchCode);
    EXPECT_EQ(Callback1002(f->interpolation), fremd[0]);
    // An aborted run must also free its work images, not only give back the callback.
    EXPECT_EQ(f->zweites->work[0]->data, nullptr);
}

// A region reaching far past the raw frames: the green interpolation refuses
// it with 8 (its bottom strip would reflect more than a whole frame) and
// leaves the grey images unwritten, so every scan ends with that code, its
// work images released, instead of measuring them.
TEST(RalixPiezoScanKalibrierungsInterface1, ScansEndWithTheConversionCodeForARegionPastTheFrames)
{
    Image a = Textur(0, 0), b = Textur(0.3, -0.2);
    CI2Matrix va = a.view(), vb = b.view();
    std::vector<CI2Matrix> raw = {va, vb, va, vb};
    std::vector<GitterPunkt> soll(4), ist(4);
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(4, 4, 59, 143, 0)); // rows 4 .. 143 of 64
    // The region covers rows 4 to 143 and columns 4 to 59, so 140 x 56 is the size that fits it.
    // The refusal therefore comes from the region, not from these images.
    Image grau(140, 56), richtung(140, 56), plot(64, 64);
    CI2Matrix vg = grau.view(), vd = richtung.view(), vp = plot.view();
    double x = 99, y = 99;

    auto f = Neu();
    // Pairs each run number with the scan object behind it. The order is not the numeric one:
    // 11004 belongs to the first scan. All three can be held by a DistanceScanImage002 pointer.
    const std::pair<int, DistanceScanImage002*> scans[] = {
        {11002, f->zweites.get()}, {11003, f->drittes.get()}, {11004, f->erstes.get()}};
    for (auto [nummer, scan] : scans) {
        SCOPED_TRACE(nummer);
        EXPECT_EQ(f->ScanAuswertungLauf(nummer, &r, &va, &vb, &x, &y), 8);
        EXPECT_EQ(f->PositionsKorrekturLauf(nummer, &r, 2, 2, raw.data(), soll.data(), ist.data(), nullptr), 8);
        EXPECT_EQ(scan->work[0]->data, nullptr) << "work images released";
        EXPECT_EQ(f->RichtungsbildLauf(nummer, &r, &va, &vg, &vd), 8);
    }
    // The result variables are written only on success, so the 99 set at the start is still there
    // after all the refused runs.
    EXPECT_EQ(x, 99);

    // The same refusal is checked on a scan object used directly, so it does not depend on the
    // facade around it.
    DistanceScanImage001 s1;
    int g2 = -1;
    EXPECT_EQ(s1.BildAbstand(&r, &va, &vb, &x, &y), 8);
    EXPECT_EQ(s1.BestimmeGradientenSchwelle(&r, &va, &g2), 8);
    EXPECT_EQ(s1.VerschiebungsDiagramm(&r, &va, &vb, &vp), 8);
    EXPECT_EQ(s1.A.data, nullptr);

    // The histogram scan's plot runs throw the code.
    auto code = [](auto&& lauf) {
        try {
            lauf();
        } catch (int c) {
            return c;
        }
        return 0;
    };
    DistanceScanImage003 s3;
    // Each throws its refusal before it answers.
    EXPECT_EQ(code([&] { static_cast<void>(s3.BildAbstandMitDiagramm(&r, &va, &vb, &vp)); }), 8);
    EXPECT_EQ(code([&] { static_cast<void>(s3.BildAbstandMitPolarDiagramm(&r, &va, &vb, &vp)); }), 8);
    // The shifted run gets its own copy of the region, so r keeps its bounds whatever the call
    // does to it.
    CBereich_Offset verschoben = r;
    EXPECT_EQ(code([&] { static_cast<void>(s3.BildAbstandVerschoben(&verschoben, &va, 1, 0, &vp)); }), 8);
    EXPECT_TRUE(s3.counts[0].empty());
}

// A region only a little past a frame, or past only the second frame, is
// still inside what the green interpolation will mirror: the scans check
// it against both frames themselves and measure nothing.
TEST(RalixPiezoScanKalibrierungsInterface1, ScansRefuseARegionPastEitherFrame)
{
    // The frames end at index 63, the small one at 47. The region from 8 to 55 thus fits the
    // normal frames but runs past the small one, which needs a check against the second frame as
    // well.
    Image a = Textur(0, 0), b = Textur(0.3, -0.2), klein = Textur(0.3, -0.2, 48);
    const struct {
        const char* name;
        int left, top, right, bottom;
        bool zweitesKlein;
    } faelle[] = {
        {"columns past the frame", 4, 4, 79, 59, false},
        {"rows past the frame", 4, 4, 59, 64, false},
        {"above the frame", 8, -2, 55, 55, false},
        {"left of the frame", -1, 8, 55, 55, false},
        {"past the second frame only", 8, 8, 55, 55, true},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        CI2Matrix va = a.view(), vb = fall.zweitesKlein ? klein.view() : b.view();
        CBereich_Offset r;
        // The region object accepts negative and overlong bounds and answers 1, so it has no
        // notion of the frames. Comparing the two is up to the scans.
        EXPECT_EQ(1, r.InitMitOffset(fall.left, fall.top, fall.right, fall.bottom, 0));
        auto f = Neu();
        const int i[7] = {300, 500, 3, 0, 0, 1, 1};
        const double d[4] = {-1e6, 1e6, -1e6, 1e6};
        EXPECT_EQ(0, f->SetzePrmWerte(11001, i, d));
        for (int nummer : {11002, 11003, 11004}) {
            double x = 99, y = 99;
            EXPECT_EQ(f->ScanAuswertungLauf(nummer, &r, &va, &vb, &x, &y), 8) << nummer;
            EXPECT_EQ(x, 99) << nummer;
            EXPECT_EQ(y, 99) << nummer;
            std::vector<CI2Matrix> raw = {va, vb};
            std::vector<GitterPunkt> soll(2), ist(2);
            EXPECT_EQ(f->PositionsKorrekturLauf(nummer, &r, 2, 1, raw.data(), soll.data(), ist.data(), nullptr), 8)
                << nummer;
        }
        DistanceScanImage001 s1;
        double x = 99, y = 99;
        EXPECT_EQ(s1.BildAbstand(&r, &va, &vb, &x, &y), 8);
        EXPECT_EQ(x, 99);
        // The plot is prefilled with 7, so a diagram that is cleared or partly drawn before the
        // refusal would be noticed.
        Image plot(64, 64, 7);
        CI2Matrix vp = plot.view();
        EXPECT_EQ(s1.VerschiebungsDiagramm(&r, &va, &vb, &vp), 8);
        EXPECT_EQ(plot.samples, Image(64, 64, 7).samples);
    }
}

namespace {

// Indices 1 to 3 count the calls of the three callback kinds. Art2 counts only when it receives
// the int 7, and Art3 counts through the pointer it is handed, so a lost argument shows up as a
// count of zero. The comma expressions return 0, which lets the run go on.
int gerufen[4] = {};
int Art1(int, int) { return ++gerufen[1], 0; }
int Art2(int, int, int wert) { return gerufen[2] += wert == 7, 0; }
int Art3(int, int, void* daten) { return ++*static_cast<int*>(daten), 0; }

} // namespace

// Whichever callback the interpolation facade had is active again after a
// piezo run, aborted or not, with its int and pointer, and no older 1002
// callback takes its place: the next interpolation run calls it and no other.
TEST(RalixPiezoScanKalibrierungsInterface1, RunsGiveBackTheInterpolationCallbackOfEveryKind)
{
    Image a = Textur(0, 0), b = Textur(0.3, -0.2);
    CI2Matrix va = a.view(), vb = b.view();
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(8, 8, 55, 55, 0));
    Image rot(48, 48), gruen(48, 48), blau(48, 48);
    CI2Matrix vr = rot.view(), vg = gruen.view(), vbl = blau.view();
    const uint64_t art1[2] = {uint64_t(uintptr_t(&Art1)), 0};
    const uint64_t art2[2] = {uint64_t(uintptr_t(&Art2)), 0};
    // The second word is the address of the counter that Art3 increments, so the count rises only
    // if the pointer survives the run.
    const uint64_t art3[2] = {uint64_t(uintptr_t(&Art3)), uint64_t(uintptr_t(&gerufen[3]))};
    const uint64_t wert[2] = {7, 0};
    const struct {
        int nummer;
        const uint64_t* werte;
        int art;
    } faelle[] = {{1002, art1, 1}, {1004, art2, 2}, {1006, art3, 3}};
    for (const auto& fall : faelle)
        for (bool abbrechen : {false, true}) {
            SCOPED_TRACE(testing::Message() << fall.nummer << (abbrechen ? " aborted" : ""));
            auto f = Neu();
            // The facade exposes the interpolation through its base type. The concrete type is
            // needed to look at the active callback kind and to start an interpolation directly.
            auto& ip = static_cast<RalixInterpolationsInterface1&>(*f->interpolation);
            const int eins = 1;
            ip.SetzePrmWerte(1003, &eins, nullptr);
            EXPECT_EQ(0, ip.SetzeEinstellung(1005, wert));
            // For the kinds 2 and 3 an older 1002 callback is set first and then replaced. Should
            // a run bring Fremd back instead, the counter of the expected kind stays at 0 and the
            // check fails.
            if (fall.nummer != 1002) {
                const uint64_t fremd[2] = {uint64_t(uintptr_t(&Fremd)), 0};
                EXPECT_EQ(0, ip.SetzeEinstellung(1002, fremd));
            }
            EXPECT_EQ(0, ip.SetzeEinstellung(fall.nummer, fall.werte));
            if (abbrechen) {
                EXPECT_EQ(0, f->SetzePrmWerte(1003, &eins, nullptr));
                const uint64_t abbruch[2] = {uint64_t(uintptr_t(&Abbruch)), 0};
                EXPECT_EQ(0, f->SetzeEinstellung(1002, abbruch));
            }
            const int i[7] = {300, 500, 3, 0, 0, 1, 1};
            const double d[4] = {-1e6, 1e6, -1e6, 1e6};
            EXPECT_EQ(0, f->SetzePrmWerte(11001, i, d));
            if (abbrechen) {
                std::vector<CI2Matrix> raw = {va, vb};
                std::vector<GitterPunkt> soll(2), ist(2);
                EXPECT_EQ(f->PositionsKorrekturLauf(11002, &r, 2, 1, raw.data(), soll.data(), ist.data(), nullptr),
                          RalixPiezoScanKalibrierungsInterface1::kAbbruchCode);
            } else {
                double x = 99, y = 99;
                EXPECT_EQ(f->ScanAuswertungLauf(11002, &r, &va, &vb, &x, &y), 0);
            }
            EXPECT_EQ(ip.ueberwachung.callbackArt, fall.art);

            // The counters are cleared after the piezo run, so they hold nothing but the calls
            // made by the interpolation that follows.
            std::fill(std::begin(gerufen), std::end(gerufen), 0);
            // The region from 8 to 55 gives 48 x 48 samples, which is why the three colour images
            // have that size.
            ASSERT_EQ(ip.FarbinterpolationBereich(2133, &r, &va, &vr, &vg, &vbl), 0);
            for (int k = 1; k <= 3; ++k)
                if (k == fall.art) {
                    EXPECT_GT(gerufen[k], 0) << k;
                } else {
                    EXPECT_EQ(gerufen[k], 0) << k;
                }
        }
}

TEST(RalixPiezoScanKalibrierungsInterface1, UnknownRefinementNumberRunsTheSmoothingChain)
{
    auto f = Neu();
    const int n = 16;
    Image x1(n, n), a(n, n), b(n, n), x2(n, n);
    x1.samples = fixtures::Random(n, n, 1, 4000);
    a.samples = fixtures::Random(n, n, 2, 4000);
    b.samples = fixtures::Random(n, n, 3, 4000);
    x2.samples = fixtures::Random(n, n, 4, 4000);
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(0, 0, n - 1, n - 1, 0));
    Image erwartet[3] = {Image(n, n), Image(n, n), Image(n, n)}, ergebnis[3] = {Image(n, n), Image(n, n), Image(n, n)};
    // Each run gets its own copy of b, so the direct chain cannot alter the input of the run
    // through the facade.
    Image b1 = b, b2 = b;
    CI2Matrix v1 = x1.view(), va = a.view(), vb1 = b1.view(), vb2 = b2.view(), v2 = x2.view();
    CI2Matrix e[3] = {erwartet[0].view(), erwartet[1].view(), erwartet[2].view()};
    CI2Matrix g[3] = {ergebnis[0].view(), ergebnis[1].view(), ergebnis[2].view()};
    // The chain called directly supplies the expected images. The number 4711 names no refinement,
    // so equal results show that the facade falls back to smoothing.
    r.ScanKetteGlaettung(&v1, &va, &vb1, &v2, &e[0], &e[1], &e[2]);
    EXPECT_EQ(f->Verfeinerung(4711, &r, 4095, &v1, &va, &vb2, &v2, &g[0], &g[1], &g[2]), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ergebnis[k].samples, erwartet[k].samples) << k;
}

TEST(RalixPiezoScanKalibrierungsInterface1, FlatFieldAndAssemblyThroughTheFacade)
{
    auto f = Neu();
    Image bild[4];
    for (auto& b : bild) {
        b = Image(8, 8);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                b.at(r, c) = c % 2 ? 1100 : 900;
    }
    CI2Matrix v[4] = {bild[0].view(), bild[1].view(), bild[2].view(), bild[3].view()};
    CBereich_Offset muster;
    muster.top = 2;
    muster.left = 1;
    // One call takes the place of the separate steps for means, gains and application. With black
    // level 100, the even columns rise from 900 to 100 + 800 * 1.25 = 1100.
    EXPECT_EQ(f->FlatFieldKorrektur(0, &muster, 100, 4095, &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(bild[1].at(2, 2), 1100);
    Image s(4, 4, 9), r(5, 5), gr(5, 5), bl(5, 5);
    CI2Matrix vs = s.view(), vr = r.view(), vg = gr.view(), vbl = bl.view();
    // The raster is used as constructed, without Init. The second cell of the frame lands at (2,
    // 2), so its default spacing is 2.
    ScanRaster raster;
    EXPECT_EQ(f->EinsetzenDreiEbenen(0, 0, &raster, &vs, &vr, &vg, &vbl), 0);
    EXPECT_EQ(r.at(2, 2), 9);
    EXPECT_EQ(gr.at(2, 3), 9);
}

namespace {

// A frame inside a larger buffer whose margins before and after hold a
// canary: a run that writes past the frame changes them.
struct Gepolstert {
    int rows, columns;
    // Size of each margin in samples: four times the frame. A 16 x 16 frame has 256 samples, so
    // 1024 lie before and after it and the buffer holds 2304.
    std::size_t rand;
    std::vector<uint16_t> puffer;
    Gepolstert(int r, int c, uint32_t seed) : rows(r), columns(c), rand(std::size_t(4) * std::size_t(r * c))
    {
        const auto innen = fixtures::Random(r, c, seed, 4000);
        // The canary 0xbeef is 48879, far above the random samples limited to 4000, so a frame
        // sample written into a margin cannot be mistaken for it.
        puffer.assign(rand, 0xbeef);
        puffer.insert(puffer.end(), innen.begin(), innen.end());
        puffer.insert(puffer.end(), rand, 0xbeef);
    }
    // The view points into puffer past the front margin. It owns nothing and stays valid only
    // while this object lives and its buffer is not reallocated.
    CI2Matrix view() { return CI2Matrix{rows, columns, puffer.data() + rand}; }
};

// Frames of 16 x 16 and a region of 12 x 12 inside them, with every image
// a refinement takes in both sizes; small ones stand for a mis-sized image.
struct Verfeinerungsbilder {
    Gepolstert x1{16, 16, 1}, x2{16, 16, 2}, a{16, 16, 3}, b{16, 16, 4}, g{16, 16, 5}, m{16, 16, 6};
    Gepolstert ra{12, 12, 7}, rb{12, 12, 8}, o1{12, 12, 9}, o{12, 12, 10}, o2{12, 12, 11}, klein{8, 8, 12};
    // The position in this list is the image number in the failure messages: x1 is 0 and klein is
    // 11.
    std::vector<Gepolstert*> alle() { return {&x1, &x2, &a, &b, &g, &m, &ra, &rb, &o1, &o, &o2, &klein}; }
};

} // namespace

// A refinement touches only the frames and region-sized images the caller
// hands it: a region past the frames, a region-sized image where a whole
// frame is read at the region's place (or the other way round), and an
// output of another size are refused with 8 and leave every buffer as it
// was; the same calls with fitting images run.
TEST(RalixPiezoScanKalibrierungsInterface1, RefinementsRefuseImagesThatDoNotHoldTheRegion)
{
    using Lauf = int (*)(RalixPiezoScanKalibrierungsInterface1&, CBereich_Offset*, Verfeinerungsbilder&);
    const struct {
        const char* name;
        int left, top, right, bottom;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer. Each takes its images from the set it is given, so every case works on fresh
        // ones.
        Lauf lauf;
        int code;
    } faelle[] = {
        {"direct, fitting", 2, 2, 13, 13,
         [](auto& f, auto* r, auto& v) {
             auto x1 = v.x1.view(), g = v.g.view(), m = v.m.view(), x2 = v.x2.view();
             return f.VerfeinerungDirekt(0, r, 4095, &x1, &g, &m, &x2);
         },
         0},
        {"direct, region past the frames", 4, 4, 17, 15,
         [](auto& f, auto* r, auto& v) {
             auto x1 = v.x1.view(), g = v.g.view(), m = v.m.view(), x2 = v.x2.view();
             return f.VerfeinerungDirekt(0, r, 4095, &x1, &g, &m, &x2);
         },
         8},
        {"direct, guide of another size", 2, 2, 13, 13,
         [](auto& f, auto* r, auto& v) {
             auto x1 = v.x1.view(), g = v.ra.view(), m = v.m.view(), x2 = v.x2.view();
             return f.VerfeinerungDirekt(0, r, 4095, &x1, &g, &m, &x2);
         },
         8},
        {"in the image 15005, region past the frames", -2, 2, 13, 13,
         [](auto& f, auto* r, auto& v) {
             auto x1 = v.x1.view(), g = v.g.view(), m = v.m.view(), x2 = v.x2.view();
             return f.VerfeinerungImBild(15005, r, 4095, &x1, &g, &m, &x2);
         },
         8},
        {"in the image 15006, second frame small", 2, 2, 13, 13,
         [](auto& f, auto* r, auto& v) {
             auto x1 = v.x1.view(), g = v.g.view(), m = v.m.view(), x2 = v.klein.view();
             return f.VerfeinerungImBild(15006, r, 4095, &x1, &g, &m, &x2);
         },
         8},
    };
    // Numbers of the refinement chains. 15002 is the smoothing chain, which has its own rule for
    // the size of B and hence its own expected code below.
    const int ketten[] = {15002, 15003, 15004, 15005, 15006};
    auto pruefe = [](RalixPiezoScanKalibrierungsInterface1& f, Verfeinerungsbilder& v, const char* name,
                     CBereich_Offset r, int code, auto&& lauf) {
        SCOPED_TRACE(name);
        // Copies whole buffers, margins included, before the run. After a refusal every buffer
        // must be identical; after a successful run the frames may differ and only the margins are
        // compared.
        std::vector<std::vector<uint16_t>> vorher;
        for (auto* p : v.alle())
            vorher.push_back(p->puffer);
        EXPECT_EQ(lauf(f, &r, v), code);
        const auto alle = v.alle();
        for (std::size_t i = 0; i < alle.size(); ++i) {
            if (code != 0) {
                EXPECT_EQ(alle[i]->puffer, vorher[i]) << "image " << i;
                continue;
            }
            // A run that fits keeps to its buffers: the margins keep their canary.
            const auto& p = alle[i]->puffer;
            EXPECT_TRUE(std::all_of(p.begin(), p.begin() + std::ptrdiff_t(alle[i]->rand),
                                    [](uint16_t w) { return w == 0xbeef; }))
                << "image " << i;
            EXPECT_TRUE(std::all_of(p.end() - std::ptrdiff_t(alle[i]->rand), p.end(),
                                    [](uint16_t w) { return w == 0xbeef; }))
                << "image " << i;
        }
    };
    auto f = Neu();
    for (const auto& fall : faelle) {
        Verfeinerungsbilder v;
        CBereich_Offset r;
        EXPECT_EQ(1, r.InitMitOffset(fall.left, fall.top, fall.right, fall.bottom, 0));
        pruefe(*f, v, fall.name, r, fall.code, fall.lauf);
    }
    // The chains, with and without smoothing, by number: A and B either whole
    // frames or region-sized; X1, X2 whole frames; the outputs region-sized.
    const struct {
        const char* name;
        int left, top, right, bottom;
        // bRegion counts only together with abRegion. With oGanz the outputs are two whole frames
        // and the 8 x 8 image, none of which has the region's 12 x 12.
        bool abRegion, bRegion, oGanz;
        // Two codes, because the chains differ over B. The smoothing chain reads B at the region's
        // place and needs a whole frame, so a region-sized B gives 8 there and 0 elsewhere. The
        // others want A and B of the same kind, so a region-sized A with a whole B gives the
        // reverse. The first huge region has 62976 x 39677 samples, about 2.5 thousand million,
        // more than an int holds.
        int code, codeGlaettung;
    } kettenfaelle[] = {
        {"A and B whole frames", 2, 2, 13, 13, false, false, false, 0, 0},
        {"A and B region-sized", 2, 2, 13, 13, true, true, false, 0, 8},
        {"region past the frames", 2, 2, 13, 16, false, false, false, 8, 8},
        {"region left of the frames", -1, 2, 10, 13, false, false, false, 8, 8},
        {"A region-sized, B a whole frame", 2, 2, 13, 13, true, false, false, 8, 0},
        {"outputs whole frames", 2, 2, 13, 13, false, false, true, 8, 8},
        // Regions whose size no image has, nor an int: refused before a
        // sample is read or a work image sized.
        {"region tens of thousands of samples round them", -31616, -9468, 31359, 30208, false, false, false, 8, 8},
        {"region far left of the frames, A and B small", -28411, 8, 16, 384, true, true, false, 8, 8},
        {"region from the start to the end of int", INT_MIN, INT_MIN, INT_MAX, INT_MAX, false, false, false, 8, 8},
    };
    for (const auto& fall : kettenfaelle)
        for (int nummer : ketten) {
            Verfeinerungsbilder v;
            CBereich_Offset r;
            EXPECT_EQ(1, r.InitMitOffset(fall.left, fall.top, fall.right, fall.bottom, 0));
            Gepolstert* a = fall.abRegion ? &v.ra : &v.a;
            Gepolstert* b = fall.abRegion && fall.bRegion ? &v.rb : &v.b;
            Gepolstert* o[3] = {&v.o1, &v.o, &v.o2};
            if (fall.oGanz)
                o[0] = &v.g, o[1] = &v.m, o[2] = &v.klein;
            // Smoothing chain and mean-and-copy read B at the region's place.
            const bool glaettung = nummer == 15002;
            const int code = glaettung ? fall.codeGlaettung : fall.code;
            const std::string name = std::string(fall.name) + ", " + std::to_string(nummer);
            pruefe(*f, v, name.c_str(), r, code, [&](auto& fa, auto* rr, auto& vv) {
                auto x1 = vv.x1.view(), x2 = vv.x2.view(), va = a->view(), vb = b->view();
                auto o1 = o[0]->view(), oo = o[1]->view(), o2 = o[2]->view();
                return fa.Verfeinerung(nummer, rr, 4095, &x1, &va, &vb, &x2, &o1, &oo, &o2);
            });
            // The form without smoothing is not called with 15006; 15002 takes its place, and with
            // it the expected code of the chains that read B as a whole frame.
            const int ohne = nummer == 15006 ? 15002 : nummer;
            const int codeOhne = ohne == 15002 ? fall.codeGlaettung : fall.code;
            const std::string nameOhne = name + " without smoothing";
            pruefe(*f, v, nameOhne.c_str(), r, codeOhne, [&](auto& fa, auto* rr, auto& vv) {
                auto x1 = vv.x1.view(), x2 = vv.x2.view(), va = a->view(), vb = b->view();
                auto o1 = o[0]->view(), oo = o[1]->view(), o2 = o[2]->view();
                return fa.VerfeinerungOhneGlaettung(ohne, rr, 4095, &x1, &va, &vb, &x2, &o1, &oo, &o2);
            });
        }
}

// The deviation-weighted mean needs a Gaussian over at least three rows and
// columns; over a narrower region the chains answer the filter's refusal
// and leave their outputs alone instead of handing back what was there.
TEST(RalixPiezoScanKalibrierungsInterface1, RefinementsOverANarrowRegionPassTheFiltersRefusalOn)
{
    // Too few columns give -3 and too few rows -4. A region of 1 x 1 breaks both rules and answers
    // -3, so the columns are judged first.
    const struct {
        int rows, columns, code;
    } faelle[] = {{12, 2, -3}, {2, 12, -4}, {1, 1, -3}};
    auto f = Neu();
    for (const auto& fall : faelle) {
        Gepolstert x1(16, 16, 1), x2(16, 16, 2), a(fall.rows, fall.columns, 3), b(fall.rows, fall.columns, 4);
        Gepolstert o1(fall.rows, fall.columns, 5), o(fall.rows, fall.columns, 6), o2(fall.rows, fall.columns, 7);
        CBereich_Offset r;
        // The bounds are inclusive, hence the - 1: two columns from 2 on end at column 3. The
        // region lies well inside the 16 x 16 frames, so its narrowness is the sole reason for a
        // refusal.
        EXPECT_EQ(1, r.InitMitOffset(2, 2, 2 + fall.columns - 1, 2 + fall.rows - 1, 0));
        // Taken once before the loop: each refused chain must leave the outputs alone, so the same
        // copy is valid for every number.
        const auto vorher = std::vector<std::vector<uint16_t>>{o1.puffer, o.puffer, o2.puffer};
        auto vx1 = x1.view(), vx2 = x2.view(), va = a.view(), vb = b.view();
        auto vo1 = o1.view(), vo = o.view(), vo2 = o2.view();
        for (int nummer : {15003, 15004, 15005, 15006}) {
            SCOPED_TRACE(testing::Message() << fall.rows << " x " << fall.columns << ", " << nummer);
            EXPECT_EQ(f->Verfeinerung(nummer, &r, 4095, &vx1, &va, &vb, &vx2, &vo1, &vo, &vo2), fall.code);
            EXPECT_EQ(std::vector<std::vector<uint16_t>>({o1.puffer, o.puffer, o2.puffer}), vorher);
            // As in the test before, the form without smoothing is not called with 15006.
            if (nummer == 15006)
                continue;
            EXPECT_EQ(f->VerfeinerungOhneGlaettung(nummer, &r, 4095, &vx1, &va, &vb, &vx2, &vo1, &vo, &vo2),
                      fall.code);
            EXPECT_EQ(std::vector<std::vector<uint16_t>>({o1.puffer, o.puffer, o2.puffer}), vorher);
        }
    }
}

// Products of the caller's numbers are taken in 64 bits: a pattern or grid
// whose size does not fit an int is refused before anything runs.
TEST(RalixPiezoScanKalibrierungsInterface1, HugePatternsAndGridsAreRefused)
{
    auto f = Neu();
    Gepolstert bild[4] = {{8, 8, 1}, {8, 8, 2}, {8, 8, 3}, {8, 8, 4}};
    CI2Matrix v[4] = {bild[0].view(), bild[1].view(), bild[2].view(), bild[3].view()};
    const std::vector<uint16_t> vorher = bild[0].puffer;
    // The first three products are 2^32 or -2^32, which would wrap to 0 in 32 bits and look like
    // an empty pattern. 7 x 7 = 49 fits an int with ease but is more positions than the flat field
    // takes.
    const struct {
        int pw, ph;
    } muster[] = {{65536, 65536}, {-65536, 65536}, {1 << 30, 4}, {7, 7}};
    for (auto mu : muster) {
        CBereich_Offset p;
        p.top = mu.pw;
        p.left = mu.ph;
        EXPECT_EQ(f->FlatFieldKorrektur(0, &p, 100, 4095, &v[0], &v[1], &v[2], &v[3]), 1) << mu.pw << " x " << mu.ph;
        EXPECT_EQ(bild[0].puffer, vorher);
    }
    Image a = Textur(0, 0);
    CI2Matrix va = a.view();
    // There are just two frames and two points per array, so a grid of this size has to be refused
    // before any of them is read.
    std::vector<CI2Matrix> raw = {va, va};
    std::vector<GitterPunkt> soll(2), ist(2);
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(8, 8, 55, 55, 0));
    // The products are 2^40, about 2^32 and 800,000,000. The last one does fit an int and is
    // refused with 9 all the same.
    for (auto [cols, rows] : {std::pair{1 << 20, 1 << 20}, std::pair{INT_MAX, 2}, std::pair{40000, 20000}})
        for (int nummer : {11002, 11003, 11004}) {
            SCOPED_TRACE(testing::Message() << cols << " x " << rows << ", " << nummer);
            EXPECT_EQ(f->PositionsKorrekturLauf(nummer, &r, cols, rows, raw.data(), soll.data(), ist.data(), nullptr),
                      9);
        }
}

// The direction image is written at the grey image's rows and columns: one
// of another size is refused with 8 before the green interpolation fills
// the grey image, and every buffer stays as it was.
TEST(RalixPiezoScanKalibrierungsInterface1, DirectionImageOfAnotherSizeThanTheGreyImageIsRefused)
{
    Image a = Textur(0, 0);
    CI2Matrix va = a.view();
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(12, 12, 51, 51, 0)); // 40 x 40 of 64 x 64
    // The grey image is 40 x 40. The last two entries are off by a single row or column, so both
    // dimensions have to be compared exactly, and a larger image is refused like a smaller one.
    const struct {
        int rows, columns;
    } richtungen[] = {{20, 20}, {40, 10}, {41, 40}, {40, 39}};
    auto f = Neu();
    // The second int is the edgeCount, set to 50 here where the measuring tests above use 500.
    const int i[7] = {300, 50, 3, 0, 0, 1, 1};
    const double d[4] = {-1e6, 1e6, -1e6, 1e6};
    EXPECT_EQ(0, f->SetzePrmWerte(11001, i, d));
    for (int nummer : {11002, 11003, 11004})
        for (const auto& d : richtungen) {
            SCOPED_TRACE(testing::Message() << nummer << ", direction image " << d.rows << " x " << d.columns);
            // Both images are made anew for each case, and the comparison covers their whole
            // buffers, so a write into the grey image before the refusal would show as well.
            Gepolstert grau(40, 40, 1), richtung(d.rows, d.columns, 2);
            const std::vector<uint16_t> grauVorher = grau.puffer, richtungVorher = richtung.puffer;
            CI2Matrix vg = grau.view(), vd = richtung.view();
            EXPECT_EQ(f->RichtungsbildLauf(nummer, &r, &va, &vg, &vd), 8);
            EXPECT_EQ(grau.puffer, grauVorher);
            EXPECT_EQ(richtung.puffer, richtungVorher);
        }
    // The grey image's own size is measured, and nothing is written past it.
    Gepolstert grau(40, 40, 1), richtung(40, 40, 2);
    const std::vector<uint16_t> richtungVorher = richtung.puffer;
    CI2Matrix vg = grau.view(), vd = richtung.view();
    EXPECT_EQ(f->RichtungsbildLauf(11002, &r, &va, &vg, &vd), 0);
    // The direction image must have changed, or the margin checks below would also pass for a run
    // that wrote nothing.
    EXPECT_NE(richtung.puffer, richtungVorher);
    EXPECT_TRUE(std::equal(richtung.puffer.begin(), richtung.puffer.begin() + std::ptrdiff_t(richtung.rand),
                           richtungVorher.begin()));
    EXPECT_TRUE(std::equal(richtung.puffer.end() - std::ptrdiff_t(richtung.rand), richtung.puffer.end(),
                           richtungVorher.end() - std::ptrdiff_t(richtung.rand)));
}
