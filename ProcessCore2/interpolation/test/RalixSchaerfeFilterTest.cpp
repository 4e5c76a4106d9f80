/*
 * Checks sharpening runs largely by comparing one run's samples with another's, so no expected
 * pictures are stored. Inputs are built from fixed seeds, which makes runs with equal settings
 * comparable sample for sample. A facade keeps parameters, lookup tables, a busy flag and the step
 * log between calls; comparisons use new facades, while the tests of reuse and nesting call the
 * same one repeatedly. Settings go in first, then the run. Whole-image runs overwrite their
 * planes, so a snapshot has to be taken right before them, and refused runs must return a code and
 * leave the planes as they were.
 */
#include "RalixInterpolationsInterface1.h"

#include "SchaerfeFilter000.h"
#include "SpeicherFehler.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// The caller owns the result, which still has its default settings.
std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// The seed fixes the noise, so two calls with the same size and seed give the same picture.
Image Bild(int zeilen, int spalten, uint32_t seed)
{
    Image b(zeilen, spalten);
    b.samples = fixtures::Noisy(zeilen, spalten, 3000, 600, seed, 0x3fff);
    return b;
}

// Reads block 11001 first and overwrites just the listed ints, so the others keep their current
// values: {{10, 512}} changes entry 10 alone. Keys index iw directly and must lie in 0 to 39. A
// failing ASSERT leaves this function only; the calling test carries on.
void Setze(RalixInterpolationsInterface1& f, std::initializer_list<std::pair<int, int>> werte)
{
    int iw[40];
    double dw[20];
    f.HolePrmWerte(11001, iw, dw);
    for (auto [k, v] : werte)
        iw[k] = v;
    ASSERT_EQ(f.SetzePrmWerte(11001, iw, dw), 0);
}

// Each v[k] is a view of p[k], so the planes must live as long as the views are used. The seeds
// seed, seed + 1 and seed + 2 make the planes differ, so mixing them up would change the result.
struct Drei {
    Image p[3];
    CI2Matrix v[3];
    Drei(int zeilen, int spalten, uint32_t seed)
    {
        for (int k = 0; k < 3; ++k) {
            p[k] = Bild(zeilen, spalten, seed + uint32_t(k));
            v[k] = p[k].view();
        }
    }
    // Copies view their own samples.
    Drei(const Drei& o) : p{o.p[0], o.p[1], o.p[2]}
    {
        for (int k = 0; k < 3; ++k)
            v[k] = p[k].view();
    }
    // Joins the planes in the order 0, 1, 2, so that one comparison covers all of them.
    std::vector<uint16_t> Alle() const
    {
        std::vector<uint16_t> a;
        for (const Image& b : p)
            a.insert(a.end(), b.samples.begin(), b.samples.end());
        return a;
    }
};

// Three planes through the whole-image run, or one plane when 'ebene'.
std::vector<uint16_t> Scharf(int nummer, std::initializer_list<std::pair<int, int>> werte, bool ebene = false,
                             int* status = nullptr)
{
    // A new facade per call keeps the tables and parameters of one run from reaching the next, and
    // the fixed seed 3 makes the results of separate calls comparable.
    auto f = Neu();
    Setze(*f, werte);
    Drei d(16, 20, 3);
    // The filter overwrites the planes it is given. The one-plane run gets plane 1, and that plane
    // alone is returned.
    const int s = ebene ? f->SchaerfeFilterEbene(nummer, &d.v[1]) : f->SchaerfeFilterRGB(nummer, &d.v[0], &d.v[1], &d.v[2]);
    if (status)
        *status = s;
    return ebene ? d.p[1].samples : d.Alle();
}

} // namespace

TEST(RalixSchaerfeFilter, SettingsBelowTheirRangeActAsTheirLeast)
{
    for (int nummer : {11003, 11013}) {
        EXPECT_EQ(Scharf(nummer, {{0, 0}}), Scharf(nummer, {{0, 1}})) << nummer;
        EXPECT_EQ(Scharf(nummer, {{1, 3}, {2, -3}}), Scharf(nummer, {{1, 3}, {2, 0}})) << nummer;
        // Shows that int 2 has an effect with these settings; otherwise the equality above would
        // hold even if the value were ignored.
        EXPECT_NE(Scharf(nummer, {{1, 3}, {2, 0}}), Scharf(nummer, {{1, 3}, {2, 2}})) << nummer;
    }
}

TEST(RalixSchaerfeFilter, OnePlaneRunsTheColourDirectFilterForNumbersWithoutAPlaneRun)
{
    // 11014 is the reference. 11013 and 11015 must differ from it, so the equalities in the loop
    // show that the other numbers, even 12345, end up in this particular run and not just in some
    // common result.
    const std::vector<uint16_t> flagClear = Scharf(11014, {{0, 2}, {1, 3}}, true);
    EXPECT_NE(flagClear, Scharf(11015, {{0, 2}, {1, 3}}, true));
    EXPECT_NE(flagClear, Scharf(11013, {{0, 2}, {1, 3}}, true));
    for (int nummer : {11002, 11003, 11008, 12345})
        EXPECT_EQ(Scharf(nummer, {{0, 2}, {1, 3}}, true), flagClear) << nummer;
}

TEST(RalixSchaerfeFilter, ProgressTotalsByNumberAndPrefilters)
{
    struct Fall {
        int nummer;
        // The array behind each list lives as long as faelle because the elements are
        // brace-initialised as aggregates. Giving Fall a constructor that takes the list would end
        // that lifetime early and leave werte dangling.
        std::initializer_list<std::pair<int, int>> werte;
        int gesamt;
    } faelle[] = {
        {11005, {}, 4},  {11005, {{5, 1}}, 6},          {11005, {{6, 1}}, 7},  {11005, {{5, 1}, {6, 2}}, 8},
        {11012, {{5, 1}, {6, 2}}, 8}, {11004, {{5, 1}}, 6}, {11006, {}, 8},   {11009, {}, 6},
        {11011, {}, 10}, {11102, {}, 4},               {11002, {}, 4},
    };
    for (const Fall& c : faelle) {
        auto f = Neu();
        Setze(*f, c.werte);
        Drei d(16, 20, 5);
        EXPECT_EQ(0, f->SchaerfeFilterRGB(c.nummer, &d.v[0], &d.v[1], &d.v[2]));
        // For 11005 the total rises from 4 to 6 with int 5 at 1, to 7 with int 6 at 1, and to 8
        // with int 5 at 1 and int 6 at 2. The position must reach the total, so a step that is
        // counted but not reported fails on the next line.
        EXPECT_EQ(f->ueberwachung.gesamt, c.gesamt) << c.nummer;
        EXPECT_EQ(f->ueberwachung.position, c.gesamt) << c.nummer;
    }
}

TEST(RalixSchaerfeFilter, TablesAreRebuiltOnlyWhenTheirSettingsOrGwMaxChange)
{
    auto f = Neu();
    Drei d(16, 20, 7);
    ASSERT_EQ(f->SchaerfeFilterRGB(11013, &d.v[0], &d.v[1], &d.v[2]), 0);
    // Kept as bare addresses for comparison; after a rebuild they may dangle and must not be read
    // through.
    const uint16_t* wurzel = f->wurzelLuts.wurzel.get();
    const uint16_t* daempfung = f->daempfungsLut.tabelle.get();
    ASSERT_NE(wurzel, nullptr);
    ASSERT_NE(daempfung, nullptr);
    // Nothing has changed since the first run, so both tables must still sit at the same
    // addresses.
    ASSERT_EQ(f->SchaerfeFilterRGB(11013, &d.v[0], &d.v[1], &d.v[2]), 0);
    EXPECT_EQ(f->wurzelLuts.wurzel.get(), wurzel);
    EXPECT_EQ(f->daempfungsLut.tabelle.get(), daempfung);
    const int gi[3] = {4095, 50, 0};
    const double gd[3] = {1, 1, 1};
    ASSERT_EQ(f->SetzePrmWerte(1999, gi, gd), 0);
    ASSERT_EQ(f->SchaerfeFilterRGB(11013, &d.v[0], &d.v[1], &d.v[2]), 0);
    // The size is checked instead of the address, because a rebuilt table may be given the address
    // of the freed one.
    EXPECT_EQ(f->wurzelLuts.groesster, 4095);
    // Changes int 10 alone, which must show up as the damping table's groesster after the next
    // run.
    Setze(*f, {{10, 512}});
    ASSERT_EQ(f->SchaerfeFilterRGB(11013, &d.v[0], &d.v[1], &d.v[2]), 0);
    EXPECT_EQ(f->daempfungsLut.groesster, 512);
}

// A damping table size beyond what the table holds (int 10 above 65536)
// leaves the filters that damp through it without a table: they refuse with
// 7 before any plane changes, in the whole-image and the one-plane runs,
// also after a valid size built a table.
TEST(RalixSchaerfeFilter, DampingSizeTheTableRefusesLeavesThePlanes)
{
    const struct {
        int nummer;
        bool ebene;
    } faelle[] = {{11012, false}, {11013, false}, {11013, true}};
    for (const auto& c : faelle)
        for (bool vorher : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.nummer << (c.ebene ? " plane" : " rgb") << (vorher ? " rebuilt" : ""));
            auto f = Neu();
            Drei d(16, 20, 9);
            if (vorher) {
                ASSERT_EQ(f->SchaerfeFilterRGB(c.nummer, &d.v[0], &d.v[1], &d.v[2]), 0);
            }
            Setze(*f, {{0, 2}, {1, 3}, {10, 70000}});
            // Taken after the optional valid run, since that run has already sharpened d in place.
            const std::vector<uint16_t> alt = d.Alle();
            EXPECT_EQ(c.ebene ? f->SchaerfeFilterEbene(c.nummer, &d.v[1])
                              : f->SchaerfeFilterRGB(c.nummer, &d.v[0], &d.v[1], &d.v[2]),
                      7);
            // Compares all three planes even for the one-plane run, which was given plane 1 only.
            EXPECT_EQ(d.Alle(), alt);
        }
}

TEST(RalixSchaerfeFilter, DescriptionsByNumber)
{
    // The generic parameter accepts each of the filter classes. The buffer is zeroed so that a
    // shorter text is terminated when it becomes a string.
    auto text = [](auto&& f) {
        char puffer[4096] = {};
        int laenge = 0;
        f.Beschreibung(sizeof puffer, &laenge, puffer);
        return std::string(puffer);
    };
    auto facade = [](int nummer) {
        auto f = Neu();
        char puffer[4096] = {};
        int laenge = 0;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
        // returns a string.
        EXPECT_EQ(f->SchaerfeFilterBeschreibung(nummer, sizeof puffer, &laenge, puffer), 0);
        return std::string(puffer);
    };
    SchaerfeFilter000 s000;
    SchaerfeFilter005 s005;
    SchaerfeFilter006 s006;
    // If these two texts were equal, the checks below could not tell the fallback from a filter's
    // own description.
    ASSERT_NE(text(s000), text(s005));
    for (int nummer : {11002, 11008, 11011, 9})
        EXPECT_EQ(facade(nummer), text(s000)) << nummer;
    EXPECT_EQ(facade(11013), text(s005));
    EXPECT_EQ(facade(11015), text(s006));
}

TEST(RalixSchaerfeFilter, WholeImageLogsAndNestedRunStartsNothing)
{
    auto f = Neu();
    Drei d(16, 20, 3);
    ASSERT_EQ(f->SchaerfeFilterRGB(-1, &d.v[0], &d.v[1], &d.v[2]), 0);
    // Block 18001's default sharpening is 11013.
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"Start : 16 20 0 0", "CopyMatrix : 16 20 0 0",
                                        "SchaerfeFilter 11013 : 16 20 0 0"}));
    // Scharf uses the same size and seed 3, so naming 11013 outright must give what -1 gave.
    EXPECT_EQ(d.Alle(), Scharf(11013, {}));
    EXPECT_NE(f->arbeitsEbene[0].data, nullptr);

    EXPECT_EQ(0, f->schrittTabelle->Reset());
    // Setting the busy flag by hand imitates a call from inside another run: the Start entry is
    // then missing and the ids begin at 0 after the Reset. The flag is cleared at the end all the
    // same.
    f->beschaeftigt = true;
    ASSERT_EQ(f->SchaerfeFilterRGB(11003, &d.v[0], &d.v[1], &d.v[2]), 0);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"CopyMatrix : 16 20 0 0", "SchaerfeFilter 11003 : 16 20 0 0"}));
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1}));
    EXPECT_FALSE(f->beschaeftigt);
}

TEST(RalixSchaerfeFilter, RegionRunsSharpenTheCutOutAndCheckTheRegion)
{
    const Drei ein(24, 28, 11);
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(5, 3, 24, 18, 0));  // 16 rows, 20 columns
    for (int anzahl : {3, 1}) {
        auto f = Neu();
        // The runs take non-const matrices, so they get a copy and ein stays unchanged for the
        // cut-out below. The outputs start with noise from another seed.
        Drei e = ein, a(16, 20, 99);
        int status = anzahl == 3 ? f->SchaerfeFilterRGBBereich(11013, &r, &e.v[0], &e.v[1], &e.v[2], &a.v[0],
                                                                &a.v[1], &a.v[2])
                                 : f->SchaerfeFilterEbeneBereich(11013, &r, &e.v[1], &a.v[1]);
        ASSERT_EQ(status, 0);
        // The same run on the cut-out as a whole image.
        auto g = Neu();
        // Overwritten completely from the input at an offset of 3 rows and 5 columns, so its last
        // sample comes from (18, 24). Equal results mean that samples outside the region have no
        // influence, not even at its borders.
        Drei teil(16, 20, 0);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 20; ++j)
                    teil.p[k].at(i, j) = ein.p[k].at(3 + i, 5 + j);
        if (anzahl == 3) {
            ASSERT_EQ(g->SchaerfeFilterRGB(11013, &teil.v[0], &teil.v[1], &teil.v[2]), 0);
            EXPECT_EQ(a.Alle(), teil.Alle());
        } else {
            ASSERT_EQ(g->SchaerfeFilterEbene(11013, &teil.v[1]), 0);
            EXPECT_EQ(a.p[1].samples, teil.p[1].samples);
        }
        EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
                  (std::vector<std::string>{"Start : 16 20 3 5", "CopyMatrix : 16 20 3 5",
                                            "SchaerfeFilter 11013 : 16 20 3 5"}));
        // Region runs leave no work planes behind, whereas the whole-image run in the test above
        // keeps at least the first.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(f->arbeitsEbene[k].data, nullptr);
    }
    // A region reaching below the input, or outputs not of its size.
    CBereich_Offset unten;
    // Rows 10 to 25, while the last row of the input is 23.
    EXPECT_EQ(1, unten.InitMitOffset(5, 10, 24, 25, 0));
    for (int fall = 0; fall < 2; ++fall) {
        auto f = Neu();
        // In the second case the region fits the input but the outputs are one column short, 19
        // instead of 20.
        Drei e = ein, a(16, fall == 0 ? 20 : 19, 99);
        const std::vector<uint16_t> vorher = a.Alle();
        CBereich_Offset* b = fall == 0 ? &unten : &r;
        EXPECT_EQ(f->SchaerfeFilterRGBBereich(11013, b, &e.v[0], &e.v[1], &e.v[2], &a.v[0], &a.v[1], &a.v[2]), 8);
        EXPECT_EQ(f->SchaerfeFilterEbeneBereich(11013, b, &e.v[0], &a.v[0]), 8);
        EXPECT_EQ(a.Alle(), vorher);
        EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1}));
    }
}

TEST(RalixSchaerfeFilter, RunsReturnTheFiltersStatus)
{
    // A mean longer than the image cannot run.
    for (bool ebene : {false, true}) {
        int status = 0;
        // 40 is more than both the 16 rows and the 20 columns.
        Scharf(11013, {{0, 40}}, ebene, &status);
        EXPECT_EQ(status, 7) << ebene;
    }
    auto f = Neu();
    Setze(*f, {{0, 40}});
    Drei e(16, 20, 1), a(16, 20, 2);
    EXPECT_EQ(f->SchaerfeFilterRGBKopie(11003, &e.v[0], &e.v[1], &e.v[2], &a.v[0], &a.v[1], &a.v[2]), 7);
}

// The edge smoothing finds its mean too long only after the gradients have
// gone into the outputs; a refused run still leaves every output, and the
// picture of a whole-image run, as it was, for in-range contents too.
TEST(RalixSchaerfeFilter, RefusedRunsLeaveTheOutputsAsTheyWere)
{
    for (int nummer : {11011, 11006, 11003}) {
        SCOPED_TRACE(nummer);
        auto f = Neu();
        Setze(*f, {{0, 40}});
        const Drei e(16, 20, 5);
        // The runs work on this copy, while e stays the reference for the last check.
        Drei ein = e;
        // With two fill values, an output reset to some constant instead of its earlier content
        // would fail for at least one of them.
        for (uint16_t fuell : {uint16_t(0), uint16_t(0x3f)}) {
            Drei a = e;
            for (Image& p : a.p)
                std::fill(p.samples.begin(), p.samples.end(), fuell);
            const std::vector<uint16_t> vorher = a.Alle();
            CBereich_Offset r;
            EXPECT_EQ(1, r.InitMitOffset(0, 0, 19, 15, 0));
            EXPECT_EQ(f->SchaerfeFilterRGBBereich(nummer, &r, &ein.v[0], &ein.v[1], &ein.v[2], &a.v[0], &a.v[1],
                                                  &a.v[2]),
                      7);
            EXPECT_EQ(a.Alle(), vorher) << "fill " << fuell;
        }
        Drei bild = e;
        // Here the planes are input and output at once, so after the refusal they must still hold
        // the original picture.
        EXPECT_EQ(f->SchaerfeFilterRGB(nummer, &bild.v[0], &bild.v[1], &bild.v[2]), 7);
        EXPECT_EQ(bild.Alle(), e.Alle());
    }
}

// Each allocation of a one-plane run failed in turn, by operator new and by
// the malloc family: the filters find no memory for a later pass after
// earlier ones wrote, yet a run that answers a code leaves the output as it
// was, and one that answers 0 wrote what the run without the failure wrote.
TEST(RalixSchaerfeFilter, OnePlaneRunOutOfMemoryLeavesTheOutputAsItWas)
{
    const Image ein = Bild(24, 28, 9);
    const Image vorher(24, 28, 0x1234);
    for (int nummer : {11003, 11013, 11102}) {
        SCOPED_TRACE(nummer);
        // Does one complete run in which allocation number fehler fails; -1 turns into a limit
        // that is out of reach, so none does. The facade, the input copy and the views are made
        // before scharf, so the failures are aimed at the run and not at its preparation.
        const auto lauf = [&](long fehler, Image& aus) {
            auto f = Neu();
            Image e = ein;
            CI2Matrix ev = e.view(), av = aus.view();
            const speicherfehler::Scharf scharf(fehler >= 0 ? fehler : std::numeric_limits<long>::max(), true);
            // The run hands what it throws on, a failed allocation as 2.
            try {
                return f->SchaerfeFilterEbeneKopie(nummer, &ev, &av);
            } catch (int code) {
                return code;
            }
        };
        Image ref = vorher;
        ASSERT_EQ(lauf(-1, ref), 0);
        // The run has to change the output, or the later check for an untouched output would prove
        // nothing.
        ASSERT_NE(ref.samples, vorher.samples);
        // Read right after the reference run, whose allocations it counts; the loop then fails
        // each position once, from 0 to punkte - 1.
        const long punkte = speicherfehler::Gezaehlt();
        int codes = 0;
        for (long n = 0; n < punkte; ++n) {
            Image aus = vorher;
            const int code = lauf(n, aus);
            if (code == 0) {
                EXPECT_EQ(aus.samples, ref.samples) << "allocation " << n << " of " << punkte;
            } else {
                ++codes;
                EXPECT_EQ(aus.samples, vorher.samples) << "allocation " << n << ", code " << code;
            }
        }
        // At least one failure must surface as a code; otherwise the check for an untouched output
        // would never have run.
        EXPECT_GT(codes, 0);
    }
}
