/*
 * Runs a family of colour interpolation classes over synthetic mosaics and checks the red, green
 * and blue planes they write, along with the working area a run records in its object. Neu builds
 * a class by name and wraps it in a Klasse, Ebenen supplies three output planes with their views,
 * and Bereich sets up the region, so one test body can loop over many classes. A run returns 1 on
 * success, which includes a region too narrow to give output, and 0 when it refuses its input. The
 * area fields are known only after a run, so several tests run once to learn the geometry and a
 * second time for the values.
 */
#include "FarbinterpolationBaender.h"
#include "HFFarbinterpolation001.h"
#include "HFFarbinterpolation007.h"
#include "HFFarbinterpolationA001.h"
#include "HFFarbinterpolationB001.h"
#include "HFFarbinterpolationD001.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testsupport::Image;

namespace {

// Takes the edges as top, left, bottom, right, while InitMitOffset wants left, top, right, bottom;
// mixing the two orders would swap rows and columns. Bottom and right are inclusive, so a mosaic
// of 60 rows ends at 59.
CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

// One class of the family behind a common run.
struct Klasse {
    std::string name;
    std::unique_ptr<HFFarbinterpolation000> o;
    // Calls the concrete class through a raw pointer to the object held by o, so it may be used
    // only as long as this Klasse keeps that object.
    std::function<int(CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*)> lauf;
    // Output rows per mosaic row: with 2, a mosaic of 60 rows needs planes of 120 rows.
    int zeilenFaktor = 1;
    // Input columns from one cell to the next, and output columns per cell.
    int schritt = 12;
    // With schritt this gives the output width: 84 input columns at 12 and 2 make 14 output
    // columns, 40 columns at 10 and 4 make 16.
    int ausJeZelle = 2;
};

// Captures the typed pointer before ownership passes to the base class pointer, so lauf reaches
// the Farbinterpolation of T itself.
template <class T>
Klasse Mit(const std::string& name, int zf, int schritt, int ausJeZelle)
{
    Klasse k;
    k.name = name;
    auto o = std::make_unique<T>();
    T* p = o.get();
    // The captured pointer stays valid when the Klasse is returned or moved, because moving a
    // unique_ptr leaves the object at its address.
    k.lauf = [p](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* r, CI2Matrix* g, CI2Matrix* bl) {
        return p->Farbinterpolation(b, m, r, g, bl);
    };
    // From here the object is deleted through its base class, which therefore needs a virtual
    // destructor.
    k.o = std::move(o);
    k.zeilenFaktor = zf;
    k.schritt = schritt;
    k.ausJeZelle = ausJeZelle;
    return k;
}

// The three numbers passed on are the row factor, the input columns per cell and the output
// columns per cell; GruenAmRot computes sample positions from them, so they must match the class.
Klasse Neu(const std::string& name)
{
    if (name == "001")
        return Mit<HFFarbinterpolation001>(name, 1, 12, 2);
    if (name == "A001")
        return Mit<HFFarbinterpolationA001>(name, 1, 12, 2);
    if (name == "A002")
        return Mit<HFFarbinterpolationA002>(name, 1, 12, 2);
    if (name == "A003")
        return Mit<HFFarbinterpolationA003>(name, 1, 12, 2);
    if (name == "007")
        return Mit<HFFarbinterpolation007>(name, 2, 6, 2);
    if (name == "B001")
        return Mit<HFFarbinterpolationB001>(name, 2, 6, 2);
    if (name == "B002")
        return Mit<HFFarbinterpolationB002>(name, 2, 6, 2);
    if (name == "B004")
        return Mit<HFFarbinterpolationB004>(name, 2, 6, 2);
    if (name == "B006")
        return Mit<HFFarbinterpolationB006>(name, 2, 6, 2);
    if (name == "B007")
        return Mit<HFFarbinterpolationB007>(name, 2, 6, 2);
    if (name == "B008")
        return Mit<HFFarbinterpolationB008>(name, 2, 6, 2);
    if (name == "B009")
        return Mit<HFFarbinterpolationB009>(name, 2, 6, 2);
    if (name == "B010")
        return Mit<HFFarbinterpolationB010>(name, 2, 6, 2);
    if (name == "B011")
        return Mit<HFFarbinterpolationB011>(name, 2, 6, 2);
    if (name == "B012")
        return Mit<HFFarbinterpolationB012>(name, 2, 6, 2);
    if (name == "D001")
        return Mit<HFFarbinterpolationD001>(name, 2, 10, 4);
    // A name without a branch above ends here and is labelled D002, so a class added to kAlle
    // needs its own branch as well.
    return Mit<HFFarbinterpolationD002>("D002", 2, 10, 4);
}

// The first letter matters too: the tests that vary the grid set K only on names beginning with A
// or B.
const std::vector<std::string> kAlle = {"001",  "A001", "A002", "A003", "007",  "B001", "B002", "B004", "B006",
                                        "B007", "B008", "B009", "B010", "B011", "B012", "D001", "D002"};

// The views are built from the images, and members are initialised in declaration order, so the
// images have to stand before the views.
struct Ebenen {
    Image r, g, b;
    CI2Matrix vr, vg, vb;
    Ebenen(int rows, int columns, uint16_t fill = 0)
        : r(rows, columns, fill), g(rows, columns, fill), b(rows, columns, fill), vr(r.view()), vg(g.view()),
          vb(b.view())
    {
    }
    // The region is taken by value, so the run works on a copy and the caller's region stays as it
    // was.
    int Lauf(Klasse& k, CBereich_Offset bereich, Image& mosaik)
    {
        CI2Matrix m = mosaik.view();
        return k.lauf(&bereich, &m, &vr, &vg, &vb);
    }
    // Joins red, green and blue in that order, so a single comparison covers all three planes,
    // including samples outside the working area.
    std::vector<uint16_t> Alle() const
    {
        std::vector<uint16_t> v = r.samples;
        v.insert(v.end(), g.samples.begin(), g.samples.end());
        v.insert(v.end(), b.samples.begin(), b.samples.end());
        return v;
    }
};

} // namespace

TEST(HFFarbinterpolation, MarginsAndDescriptionHeadings)
{
    const struct {
        const char* name;
        int rand;
        const char* kopf;
    } faelle[] = {
        {"001", 8, "HFFarbinterpolation000::\n"},   {"007", 10, "HFFarbinterpolation000::\n"},
        {"A001", 8, "HFFarbinterpolationA000::\n"}, {"A003", 8, "HFFarbinterpolationA000::\n"},
        {"B001", 6, "HFFarbinterpolationA000::\n"}, {"B012", 6, "HFFarbinterpolationA000::\n"},
        {"D002", 6, "HFFarbinterpolationA000::\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Klasse k = Neu(f.name);
        EXPECT_EQ(k.o->Randbreite(), f.rand);
        char text[400] = {};
        // Starts at an impossible length, so the check below also shows that the call has set it.
        int laenge = -1;
        EXPECT_EQ(0, k.o->Algorithmenbeschreibung(sizeof text, &laenge, text));
        const std::string kopf = f.kopf;
        // The text after the heading has the same 151 characters in all these classes; only the
        // heading changes the total.
        EXPECT_EQ(laenge, int(kopf.size()) + 151);
        EXPECT_EQ(std::string(text).substr(0, kopf.size()), kopf);
    }
    HFFarbinterpolation000 wurzel;
    HFFarbinterpolationA000 a;
    EXPECT_EQ(wurzel.Randbreite(), 8);
    EXPECT_EQ(a.Randbreite(), 8);
    char text[200];
    int laenge = 0;
    // The root's heading has 25 characters, which with the common 151 makes 176; a buffer of 177
    // just holds that and the closing zero.
    EXPECT_EQ(0, wurzel.Algorithmenbeschreibung(177, &laenge, text));
    EXPECT_EQ(laenge, 176);
    // The last empty line no longer fits beside the closing zero.
    EXPECT_EQ(0, wurzel.Algorithmenbeschreibung(176, &laenge, text));
    EXPECT_EQ(laenge, 175);
    // The heading of this class is one character longer, hence 177 instead of 176.
    EXPECT_EQ(0, a.Algorithmenbeschreibung(200, &laenge, text));
    EXPECT_EQ(laenge, 177);
}

TEST(HFFarbinterpolation001, FirstCellUsesTheNarrowWindow)
{
    // A sample of this mosaic is 100 * row + column, so an output value names the place it came
    // from: 212 is row 2, column 12. A symmetric mean over such a ramp gives the position of its
    // centre.
    Image mosaik = testsupport::Positions(100, 100);
    Ebenen e(100, 16);
    HFFarbinterpolation001 o;
    CBereich_Offset b = Bereich(0, 0, 99, 99, 0);
    CI2Matrix m = mosaik.view();
    ASSERT_EQ(o.Farbinterpolation(&b, &m, &e.vr, &e.vg, &e.vb), 1);
    EXPECT_EQ(o.startZeile, 2);
    EXPECT_EQ(o.zeilenAnzahl, 96);
    EXPECT_EQ(o.startSpalte, 12);
    // Seven whole cells of 12 columns fit from column 12 on; at two output columns each they give
    // the 14 checked below.
    EXPECT_EQ(o.spaltenAnzahl, 84);
    EXPECT_EQ(o.ausStartZeile, 2);
    EXPECT_EQ(o.ausZeilenAnzahl, 96);
    EXPECT_EQ(o.ausStartSpalte, 2);
    EXPECT_EQ(o.ausSpaltenAnzahl, 14);
    // The first cell stays centred on its own start, column 12. The second cell starts at column
    // 24, yet its first output column shows 18, six columns before the start, and its second shows
    // 27, three after it.
    EXPECT_EQ(e.r.at(2, 2), 212);
    EXPECT_EQ(e.g.at(2, 3), 215);
    EXPECT_EQ(e.r.at(2, 3), 215);
    EXPECT_EQ(e.r.at(2, 4), 218);
    EXPECT_EQ(e.g.at(2, 5), 227);
    // Last row pair and last cell: input row 96/97, columns 12 + 12 * 6 - 6.
    EXPECT_EQ(e.r.at(96, 14), 9600 + 78);
    EXPECT_EQ(e.g.at(97, 14), 9700 + 78);
    EXPECT_EQ(e.b.at(97, 15), 9700 + 87);
    // Rows 1 and 98 lie just outside the 96 rows from row 2 on and keep the fill of 0, so the run
    // itself writes no border.
    EXPECT_EQ(e.r.at(1, 2), 0);
    EXPECT_EQ(e.r.at(98, 2), 0);
}

TEST(HFFarbinterpolationA001, CellSamplesFollowTheGrid)
{
    Image mosaik = testsupport::Positions(100, 100);
    {
        Ebenen e(100, 16);
        HFFarbinterpolationA001 o;
        CBereich_Offset b = Bereich(0, 0, 99, 99, 0);
        CI2Matrix m = mosaik.view();
        ASSERT_EQ(o.Farbinterpolation(&b, &m, &e.vr, &e.vg, &e.vb), 1);
        // With the default grid the red sample comes from column 12 and the green one in the same
        // row from column 19. The row below gives green from column 12 and blue from column 19.
        EXPECT_EQ(e.r.at(2, 2), 212);
        EXPECT_EQ(e.g.at(2, 3), 219);
        EXPECT_EQ(e.g.at(3, 2), 312);
        EXPECT_EQ(e.b.at(3, 3), 319);
        EXPECT_EQ(e.r.at(2, 3), 219);
    }
    // The expected pairs are half of the first number, raised by one where that half is even: 10
    // gives 5, 12 gives 7 and 16 gives 9. An odd distance is needed to land on the other colour of
    // a Bayer row.
    const struct {
        int K, d;
    } raster[] = {{4, 3}, {8, 5}, {10, 5}, {12, 7}, {16, 9}};
    for (const auto& f : raster) {
        SCOPED_TRACE(f.K);
        Ebenen e(100, 100);
        HFFarbinterpolationA001 o;
        o.K = f.K;
        CBereich_Offset b = Bereich(10, 20, 99, 99, 0);
        CI2Matrix m = mosaik.view();
        ASSERT_EQ(o.Farbinterpolation(&b, &m, &e.vr, &e.vg, &e.vb), 1);
        EXPECT_EQ(o.d, f.d);
        // Positions are taken from the area the run recorded, so the checks on differences hold
        // wherever the grid puts the first cell.
        const int Y = o.ausStartZeile, C = o.ausStartSpalte;
        EXPECT_EQ(e.g.at(Y, C + 1) - e.r.at(Y, C), f.d);
        // The next cell starts K columns on.
        EXPECT_EQ(e.r.at(Y, C + 2) - e.r.at(Y, C), f.K);
    }
}

TEST(HFFarbinterpolation, WorkingAreaStartsOnThePhaseAndTheGrid)
{
    // The start row is even for phases 0 and 1 and odd for 2 and 3; the start column is even for
    // phases 0 and 2 and odd for 1 and 3. The same region can start differently per class: from
    // left 2 with phase 0, A001 starts at column 2 but 007 one grid later, at 14.
    const struct {
        const char* name;
        int top, left, phase;
        int zeile, spalte;
    } faelle[] = {
        {"001", 0, 0, 0, 2, 12},  {"007", 0, 0, 0, 2, 12},  {"001", 0, 0, 1, 2, 13},  {"001", 0, 4, 2, 3, 4},
        {"001", 3, 5, 1, 4, 5},   {"A001", 0, 0, 0, 2, 12}, {"A001", 0, 2, 0, 2, 2},  {"B001", 0, 2, 3, 3, 3},
        {"007", 0, 2, 0, 2, 14},  {"D002", 0, 0, 0, 2, 10}, {"D002", 0, 3, 1, 2, 3},  {"D002", 5, 3, 3, 5, 3},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.name << " top " << f.top << " left " << f.left << " phase " << f.phase);
        Klasse k = Neu(f.name);
        Image mosaik(60, 80, 500);
        // Sized for a row factor of 2; classes with factor 1 accept the surplus rows.
        Ebenen e(120, 80);
        ASSERT_EQ(e.Lauf(k, Bereich(f.top, f.left, 59, 79, f.phase), mosaik), 1);
        EXPECT_EQ(k.o->startZeile, f.zeile);
        EXPECT_EQ(k.o->startSpalte, f.spalte);
    }
    // Ten-column cells: 47 columns from column 3 keep 40 and give 16
    // output columns from output column 0.
    Klasse d = Neu("D002");
    Image mosaik(40, 80, 500);
    Ebenen e(80, 40);
    ASSERT_EQ(e.Lauf(d, Bereich(2, 3, 37, 49, 1), mosaik), 1);
    EXPECT_EQ(d.o->startSpalte, 3);
    EXPECT_EQ(d.o->spaltenAnzahl, 40);
    EXPECT_EQ(d.o->ausStartSpalte, 0);
    EXPECT_EQ(d.o->ausSpaltenAnzahl, 16);
}

TEST(HFFarbinterpolation, RegionNarrowerThanAGridLeavesThePlanes)
{
    for (const std::string& name : kAlle) {
        SCOPED_TRACE(name);
        Klasse k = Neu(name);
        Image mosaik = testsupport::Noisy(40, 60, 2000, 500);
        // The fill of 777 makes any write visible, including one that would store 0.
        Ebenen e(80, 60, 777);
        // 9 columns: less than one grid of 12 and one ten-column cell.
        EXPECT_EQ(e.Lauf(k, Bereich(4, 13, 35, 21, 0), mosaik), 1);
        EXPECT_EQ(e.Alle(), Ebenen(80, 60, 777).Alle());
    }
}

TEST(HFFarbinterpolation, FlatMosaicGivesItsValueInside)
{
    // All four phases are run because the phase decides which colour each mosaic position holds,
    // and so which samples are copied and which are computed.
    for (const std::string& name : kAlle)
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(testing::Message() << name << " phase " << phase);
            Klasse k = Neu(name);
            Image mosaik(64, 96, 1234);
            Ebenen e(128, 96);
            ASSERT_EQ(e.Lauf(k, Bereich(0, 0, 63, 95, phase), mosaik), 1);
            const HFFarbinterpolation000& o = *k.o;
            // The loops below drop 8 rows and 4 columns at either end; without more than 16 rows
            // and 8 columns they would be empty and the test would pass unchecked.
            ASSERT_GT(o.ausZeilenAnzahl, 16);
            ASSERT_GT(o.ausSpaltenAnzahl, 8);
            // Away from the area's first and last row pairs and cells, which
            // the family leaves to the border strips.
            for (int r = o.ausStartZeile + 8; r < o.ausStartZeile + o.ausZeilenAnzahl - 8; ++r)
                for (int c = o.ausStartSpalte + 4; c < o.ausStartSpalte + o.ausSpaltenAnzahl - 4; ++c) {
                    ASSERT_EQ(e.r.at(r, c), 1234) << r << "," << c;
                    ASSERT_EQ(e.g.at(r, c), 1234) << r << "," << c;
                    ASSERT_EQ(e.b.at(r, c), 1234) << r << "," << c;
                }
        }
}

TEST(HFFarbinterpolation, ColourDifferencesStayWithinTheLimits)
{
    // Red and blue far below green drive the differences under 1; far above
    // with a low GwMax over it. Computed values then sit at the limit, the
    // copied samples keep their own value.
    const struct {
        // In the first case the colour lies 10000 below green and is held at 1; in the second it
        // lies 15900 above green and is held at the GwMax of 10000.
        int farbe, gruen, gwMax, grenze;
    } faelle[] = {{0, 10000, 0x3fff, 1}, {16000, 100, 10000, 10000}};
    for (const char* name : {"A002", "A003", "007", "B001", "B004", "B008", "D001", "D002"})
        for (const auto& f : faelle) {
            SCOPED_TRACE(testing::Message() << name << " limit " << f.grenze);
            Klasse k = Neu(name);
            k.o->GwMax = f.gwMax;
            // The four levels of a 2 x 2 mosaic cell in phase 0: red, green, green, blue.
            const int stufen[4] = {f.farbe, f.gruen, f.gruen, f.farbe};
            Image mosaik = testsupport::Mosaic(64, 96, stufen, 0);
            Ebenen e(128, 96);
            ASSERT_EQ(e.Lauf(k, Bereich(0, 0, 63, 95, 0), mosaik), 1);
            const HFFarbinterpolation000& o = *k.o;
            int anGrenze = 0;
            // With a row factor of 2 the step visits only the output rows at an even distance from
            // the area's first row.
            for (int r = o.ausStartZeile + 8; r < o.ausStartZeile + o.ausZeilenAnzahl - 8; r += k.zeilenFaktor)
                for (int c = o.ausStartSpalte + 4; c < o.ausStartSpalte + o.ausSpaltenAnzahl - 4; ++c)
                    for (const Image* p : {&e.r, &e.b}) {
                        const int v = p->at(r, c);
                        // No third value is accepted, so a result between the colour and the limit
                        // fails as well.
                        ASSERT_TRUE(v == f.farbe || v == f.grenze) << r << "," << c << ": " << v;
                        anGrenze += v == f.grenze;
                    }
            // Copied samples alone would satisfy the check above; this makes sure that at least
            // one computed value reached the limit.
            EXPECT_GT(anGrenze, 0);
        }
}

namespace {

// Green computed at the red sample of cell (1, 1) after planting the
// neighbourhood: offsets {row, column, value} from that sample.
struct Pflanze {
    int dr, dc, v;
};

// The first run, on the flat mosaic, serves only to learn where the working area starts. The
// neighbours are then planted around the chosen red sample and the second run gives the green
// returned.
int GruenAmRot(const std::string& name, const std::vector<Pflanze>& nachbarn)
{
    Klasse k = Neu(name);
    Image mosaik(48, 80, 1000);
    Ebenen e(96, 80);
    e.Lauf(k, Bereich(0, 0, 47, 79, 0), mosaik);
    const HFFarbinterpolation000& o = *k.o;
    // One row pair down and one cell to the right of the area's start, which keeps the sample away
    // from the first row and the first cell.
    const int y = o.startZeile + 2, x = o.startSpalte + k.schritt;
    for (const Pflanze& p : nachbarn)
        mosaik.at(y + p.dr, x + p.dc) = static_cast<uint16_t>(p.v);
    e.Lauf(k, Bereich(0, 0, 47, 79, 0), mosaik);
    // The same sample in output terms: two mosaic rows become two or four output rows, and one
    // cell becomes two or four output columns.
    return e.g.at(o.ausStartZeile + 2 * k.zeilenFaktor, o.ausStartSpalte + k.ausJeZelle);
}

} // namespace

TEST(HFFarbinterpolation, GreenRulesAtTiesAndEdges)
{
    // Vertical neighbours 1100/900, horizontal 1300/1100: equal differences.
    const std::vector<Pflanze> gleich = {{-1, 0, 1100}, {1, 0, 900}, {0, -1, 1300}, {0, 1, 1100}};
    // Vertical pair 900/900, horizontal 1300/1300, no second-order change.
    const std::vector<Pflanze> flach = {{-1, 0, 900}, {1, 0, 900}, {0, -1, 1300}, {0, 1, 1300}};
    // The same with a step two columns left: activity across the row only.
    std::vector<Pflanze> kante = flach;
    // This position has the same colour as the red sample. The second-order change across the row
    // becomes 2 * 1000 - 1500 - 1000 = -500, while down the column it stays 0, so a rule that
    // weighs it prefers the vertical pair.
    kante.push_back({0, -2, 1500});
    // A result of 1100 is the mean of all four neighbours, for example (1100 + 900 + 1300 + 1100)
    // / 4, and 900 is the vertical pair alone. B002 takes the vertical pair even at a tie, whereas
    // B009 keeps to the mean of four despite the step.
    const struct {
        const char* name;
        const std::vector<Pflanze>* nachbarn;
        int gruen;
    } faelle[] = {
        {"A001", &gleich, 1100}, {"B001", &gleich, 1100}, {"D001", &gleich, 1100}, {"A003", &flach, 1100},
        {"A003", &kante, 900},   {"B002", &flach, 900},   {"B008", &flach, 1100},  {"B008", &kante, 900},
        {"B007", &kante, 900},   {"B006", &kante, 900},   {"D002", &kante, 900},   {"D002", &flach, 1100},
        {"B009", &kante, 1100},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(GruenAmRot(f.name, *f.nachbarn), f.gruen);
    }
}

// These pairs must agree to the last bit, so a change to the arithmetic of one class has to be
// made in its partner too.
TEST(HFFarbinterpolation, InlinedRunsMatchTheirKernelClasses)
{
    Image mosaik;
    // Filled by hand, so rows times columns must equal the number of random samples.
    mosaik.rows = 90;
    mosaik.columns = 130;
    mosaik.samples = fixtures::Random(90, 130, 7u);
    for (auto [a, b] : {std::pair<const char*, const char*>{"B010", "B009"}, {"B011", "B008"}, {"B001", "007"}}) {
        SCOPED_TRACE(testing::Message() << a << " vs " << b);
        Klasse ka = Neu(a), kb = Neu(b);
        Ebenen ea(180, 130), eb(180, 130);
        ASSERT_EQ(ea.Lauf(ka, Bereich(3, 5, 86, 125, 2), mosaik), 1);
        ASSERT_EQ(eb.Lauf(kb, Bereich(3, 5, 86, 125, 2), mosaik), 1);
        // Both sets of planes start at 0, so the comparison also finds a sample that only one of
        // the two classes writes.
        EXPECT_EQ(ea.Alle(), eb.Alle());
    }
}

TEST(HFFarbinterpolationB012, MeasuredGreensAreSmoothed)
{
    Image mosaik(48, 80, 1000);
    HFFarbinterpolationB012 o;
    Ebenen e(96, 80);
    CBereich_Offset b = Bereich(0, 0, 47, 79, 0);
    CI2Matrix m = mosaik.view();
    // Run on the flat mosaic first, because the sample positions below depend on the area this run
    // records.
    ASSERT_EQ(o.Farbinterpolation(&b, &m, &e.vr, &e.vg, &e.vb), 1);
    const int y = o.startZeile + 2, x = o.startSpalte + o.N;
    // Diagonal greens around the green sample at (y, x + e).
    mosaik.at(y - 1, x + o.e - 1) = 1800;
    mosaik.at(y + 1, x + o.e + 1) = 1400;
    ASSERT_EQ(o.Farbinterpolation(&b, &m, &e.vr, &e.vg, &e.vb), 1);
    // The centre counts four times and each diagonal green once, divided by 8: 4000 + 1800 + 1400
    // + 1000 + 1000 = 9200, which gives 1150.
    EXPECT_EQ(e.g.at(o.ausStartZeile + 4, o.ausStartSpalte + 3), (4 * 1000 + 1800 + 1400 + 1000 + 1000) >> 3);
}

TEST(HFFarbinterpolation, UnusableImagesWriteNothing)
{
    Image mosaik = testsupport::Noisy(40, 60, 2000, 500);
    CBereich_Offset b = Bereich(0, 0, 39, 59, 0);
    for (const std::string& name : kAlle) {
        SCOPED_TRACE(name);
        Klasse k = Neu(name);
        CI2Matrix m = mosaik.view();
        // The planes fit a mosaic of 40 rows at factor 2. The third one is a single row short,
        // which is enough for a refusal. All are filled with 7 so that a write before the refusal
        // would show.
        Image r(80, 60, 7), g(80, 60, 7), kurz(79, 60, 7), klein(1, 1, 7);
        CI2Matrix vr = r.view(), vg = g.view(), vk = kurz.view(), v1 = klein.view();
        CI2Matrix v1b = klein.view(), v1c = klein.view();
        EXPECT_EQ(k.lauf(&b, &m, &vr, &vg, &vk), 0) << "planes of unequal size";
        EXPECT_EQ(k.lauf(&b, &m, &vr, nullptr, &vg), 0) << "missing plane";
        EXPECT_EQ(k.lauf(&b, nullptr, &vr, &vg, &vg), 0) << "missing mosaic";
        EXPECT_EQ(k.lauf(&b, &m, &v1, &v1b, &v1c), 0) << "planes too small for a cell";
        EXPECT_EQ(r.samples, std::vector<uint16_t>(80 * 60, 7));
        EXPECT_EQ(g.samples, std::vector<uint16_t>(80 * 60, 7));
        EXPECT_EQ(klein.at(0, 0), 7);
    }
    // Grids without an output column, and a cell layout other than ten.
    Image r(80, 60, 7), g(80, 60, 7), bl(80, 60, 7);
    CI2Matrix m = mosaik.view(), vr = r.view(), vg = g.view(), vb = bl.view();
    // These settings are public fields that can be changed after construction, so the run itself
    // has to check them.
    HFFarbinterpolationA003 a;
    a.K = 1;
    EXPECT_EQ(a.Farbinterpolation(&b, &m, &vr, &vg, &vb), 0);
    HFFarbinterpolationB004 bb;
    bb.K = 3;
    EXPECT_EQ(bb.Farbinterpolation(&b, &m, &vr, &vg, &vb), 0);
    // The separate Bayer entry must refuse the same grid as the full interpolation.
    EXPECT_EQ(bb.BayerbildZeilenInterpolation(&b, &m, &vr), 0);
    HFFarbinterpolationD002 d;
    d.spaltenPeriode = 8;
    EXPECT_EQ(d.Farbinterpolation(&b, &m, &vr, &vg, &vb), 0);
    EXPECT_EQ(r.samples, std::vector<uint16_t>(80 * 60, 7));
}

TEST(HFFarbinterpolation, PlanesFlushWithTheAreaStayInBounds)
{
    // Mosaic and planes exactly as large as the run needs, the region
    // flush with the mosaic and with the planes' top-left corner: kernels
    // reaching past the area would leave the allocations.
    const struct {
        // The regions mix starts at the mosaic's edge and further in with all four phases, so the
        // area begins at different distances from the edge.
        int top, left, phase;
    } regionen[] = {{0, 0, 0}, {0, 0, 3}, {2, 12, 0}, {2, 2, 1}, {3, 13, 2}, {2, 10, 0}};
    const int K[] = {4, 8, 12, 16};
    for (const std::string& name : kAlle)
        for (const auto& reg : regionen)
            for (int raster : K) {
                // The remaining classes do not have their grid set here, so they run only once per
                // region, under the value 12.
                const bool mitRaster = name[0] == 'A' || name[0] == 'B';
                if (!mitRaster && raster != 12)
                    continue;
                SCOPED_TRACE(testing::Message() << name << " K " << raster << " region " << reg.top << ","
                                                << reg.left << " phase " << reg.phase);
                Klasse k = Neu(name);
                // The name is tested besides the cast, so a D class keeps its period even where
                // the cast succeeds.
                if (auto* a = dynamic_cast<HFFarbinterpolationA000*>(k.o.get()); a && mitRaster)
                    a->K = raster;
                // Odd sizes that are no multiple of any of the grids leave rows and columns over
                // at the far edges.
                const int rows = 37, cols = 83;
                std::vector<uint16_t> daten = fixtures::Random(rows, cols, 11u);
                CI2Matrix m{rows, cols, daten.data()};
                CBereich_Offset b = Bereich(reg.top, reg.left, rows - 1, cols - 1, reg.phase);
                {
                    // Generous planes for the first run, which only has to reveal how far the
                    // output reaches. They can go out of scope afterwards because P and Q are
                    // plain numbers.
                    Ebenen gross(2 * rows, cols);
                    ASSERT_EQ(k.lauf(&b, &m, &gross.vr, &gross.vg, &gross.vb), 1);
                }
                const HFFarbinterpolation000& o = *k.o;
                const int P = o.ausStartZeile + o.ausZeilenAnzahl, Q = o.ausStartSpalte + o.ausSpaltenAnzahl;
                ASSERT_GT(o.ausSpaltenAnzahl, 0);
                // Exactly P * Q samples, so an access past the last row leaves the vector, where a
                // memory checker can report it.
                std::vector<uint16_t> r(std::size_t(P) * Q), g(r.size()), bl(r.size());
                CI2Matrix vr{P, Q, r.data()}, vg{P, Q, g.data()}, vb{P, Q, bl.data()};
                EXPECT_EQ(k.lauf(&b, &m, &vr, &vg, &vb), 1);
                // The object now holds the values of the second run; they must equal the first, so
                // the area does not depend on spare room in the planes.
                EXPECT_EQ(o.ausStartZeile + o.ausZeilenAnzahl, P);
                EXPECT_EQ(o.ausStartSpalte + o.ausSpaltenAnzahl, Q);
                // The cast also succeeds for classes derived from B001, so their Bayer entry is
                // run against the same tight plane.
                if (auto* bb = dynamic_cast<HFFarbinterpolationB001*>(k.o.get())) {
                    EXPECT_EQ(bb->BayerbildZeilenInterpolation(&b, &m, &vg), 1);
                }
                // Comes last because shrinking changes the area that the checks above compare.
                k.o->BereichVerkleinernUndSpiegeln(2, 2, 2, 2);
            }
}

TEST(HFFarbinterpolation, MirroringTakesOnlyRowsAndColumnsWithASource)
{
    HFFarbinterpolation000 o;
    Image p = testsupport::Positions(6, 7);
    CI2Matrix v = p.view();
    // An area at the plane's origin mirrors only downward and to the right.
    o.ausStartZeile = 0;
    o.ausStartSpalte = 0;
    o.ausZeilenAnzahl = 4;
    o.ausSpaltenAnzahl = 4;
    o.RandSpiegelung(&v);
    const Image vorher = testsupport::Positions(6, 7);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            // The mirror line lies between rows 3 and 4, so the edge row itself is repeated: row 4
            // takes row 3 and row 5 takes row 2. Columns 4, 5 and 6 take 3, 2 and 1 in the same
            // way, and the corner samples combine both.
            const int qr = r < 4 ? r : 7 - r;
            const int qc = c < 4 ? c : 7 - c;
            EXPECT_EQ(p.at(r, c), vorher.at(qr, qc)) << r << "," << c;
        }
    // Borders wider than the area repeat only what the plane holds; an area
    // beyond the plane or shrunk below nothing changes no sample outside it.
    Image q = testsupport::Positions(6, 7);
    CI2Matrix w = q.view();
    o.ausStartZeile = 4;
    o.ausStartSpalte = 5;
    o.ausZeilenAnzahl = 2;
    o.ausSpaltenAnzahl = 2;
    o.RandSpiegelung(&w);
    // The area covers rows 4 and 5 and columns 5 and 6. Row 3 takes row 4 and row 2 takes row 5;
    // row 1 would need a source in row 6, which the plane does not have, so it keeps its value.
    // The columns follow the same pattern.
    EXPECT_EQ(q.at(3, 5), vorher.at(4, 5));
    EXPECT_EQ(q.at(2, 5), vorher.at(5, 5));
    EXPECT_EQ(q.at(1, 5), vorher.at(1, 5));
    EXPECT_EQ(q.at(4, 4), vorher.at(4, 5));
    EXPECT_EQ(q.at(4, 3), vorher.at(4, 6));
    EXPECT_EQ(q.at(4, 2), vorher.at(4, 2));
    // Rows from 40 on lie below the plane, and two columns from -9 on end left of it, so there is
    // nothing to mirror.
    o.ausStartZeile = 40;
    o.ausStartSpalte = -9;
    o.RandSpiegelung(&w);
    // The shrinking call works on the planes stored in the object. No run has set them here, so
    // they are assigned by hand.
    o.rot = o.gruen = o.blau = &w;
    // Taking 100 from an area of two rows and two columns must stop at 0 rather than leave a
    // negative count.
    o.BereichVerkleinernUndSpiegeln(0, 0, 100, 100);
    EXPECT_EQ(o.ausZeilenAnzahl, 0);
    EXPECT_EQ(o.ausSpaltenAnzahl, 0);
}

TEST(HFFarbinterpolation, BandsJoinToTheWholeFrameRun)
{
    const int rows = 150, cols = 110;
    const std::vector<uint16_t> daten = fixtures::Random(rows, cols, 3u);
    // The matrix needs a writable pointer. The cast relies on the runs only reading the mosaic,
    // which all of them share here.
    CI2Matrix m{rows, cols, const_cast<uint16_t*>(daten.data())};
    for (const std::string& name : kAlle) {
        SCOPED_TRACE(name);
        const int zf = Neu(name).zeilenFaktor;
        Ebenen ganz(zf * rows, cols);
        {
            Klasse k = Neu(name);
            CBereich_Offset b = Bereich(0, 0, rows - 1, cols - 1, 1);
            ASSERT_EQ(k.lauf(&b, &m, &ganz.vr, &ganz.vg, &ganz.vb), 1);
        }
        // Runs the frame in bands with the given number of threads and returns the three planes
        // joined, for comparison with the run over the whole frame.
        auto gebaendert = [&](int threads) {
            omp_set_num_threads(threads);
            Ebenen e(zf * rows, cols);
            CI2Matrix* ebenen[3] = {&e.vr, &e.vg, &e.vb};
            FarbinterpolationBaender baender{8, 16, -1, zf};
            const int status =
                baender.Run(m, 1, 0, ebenen, [&](CBereich_Offset& b, CI2Matrix& mosaik, CI2Matrix* const p[3]) {
                    // A new object per band, since a run stores its working area in the object and
                    // bands on different threads would overwrite each other's.
                    Klasse k = Neu(name);
                    // Turns the run's 1 for success into the 0 that the band runner reports as
                    // success.
                    return k.lauf(&b, &mosaik, p[0], p[1], p[2]) == 1 ? 0 : 1;
                });
            EXPECT_EQ(status, 0);
            return e.Alle();
        };
        const std::vector<uint16_t> eins = gebaendert(1);
        // One thread is compared with the whole frame first, which tests the seams between bands;
        // four threads are then compared with one, which tests independence from scheduling.
        EXPECT_EQ(eins, ganz.Alle());
        EXPECT_EQ(gebaendert(4), eins);
    }
}

// A region run inside larger planes: whatever the caller's planes held
// around and inside the area, every sample the run writes comes from the
// mosaic alone. Two fills, one above every sample and one inside their
// range; a sample that keeps its fill in both runs was left alone.
TEST(HFFarbinterpolation, WrittenSamplesDependOnlyOnTheMosaic)
{
    const Image mosaik = testsupport::Noisy(48, 100, 30000, 20000, 7);
    const struct {
        int top, left, bottom, right, raster;
    } faelle[] = {
        {6, 13, 33, 87, 12},  // margins on every side
        {0, 0, 47, 99, 12},   // the whole mosaic
        {5, 9, 30, 70, 4},    // the smallest grid the facade sets
        {7, 21, 40, 98, 8},
        {3, 2, 26, 97, 16},
    };
    // Takes the run as a parameter, so the full interpolation and the Bayer entry go through the
    // same regions, phases and fills.
    const auto pruefen = [&](const std::string& name, int zeilenFaktor, auto&& lauf) {
        for (const auto& f : faelle)
            for (int phase = 0; phase < 4; ++phase) {
                SCOPED_TRACE(testing::Message() << name << " K " << f.raster << " region " << f.top << ","
                                                << f.left << " phase " << phase);
                const uint16_t fuellung[2] = {0xFFFF, 0x5A5A};
                std::vector<uint16_t> aus[2];
                for (int n = 0; n < 2; ++n) {
                    // Six rows more than the output of the whole mosaic, so the planes continue
                    // below the area.
                    Ebenen e(zeilenFaktor * 48 + 6, 100, fuellung[n]);
                    Image m = mosaik;
                    CBereich_Offset b = Bereich(f.top, f.left, f.bottom, f.right, phase);
                    lauf(f.raster, b, m, e);
                    aus[n] = e.Alle();
                }
                int anders = 0;
                // Counts samples that differ between the two runs, except where each still holds
                // its own fill. A pair of 0xFFFF and 0x5A5A was never written; 0xFFFF against 1200
                // counts, because the result then depended on what the plane held before.
                for (std::size_t i = 0; i < aus[0].size(); ++i)
                    if (aus[0][i] != aus[1][i] && !(aus[0][i] == fuellung[0] && aus[1][i] == fuellung[1]))
                        ++anders;
                EXPECT_EQ(anders, 0) << "of " << aus[0].size() << " samples";
            }
    };
    for (const std::string& name : kAlle) {
        const int zf = Neu(name).zeilenFaktor;
        pruefen(name, zf, [&](int raster, CBereich_Offset& b, Image& m, Ebenen& e) {
            // Built anew for each fill, so nothing a former run left in the object can affect the
            // comparison.
            Klasse k = Neu(name);
            // The facade sets the grid of the A, B and D families per run;
            // the D family takes only its period of 10.
            if (auto* a = dynamic_cast<HFFarbinterpolationA000*>(k.o.get()); a && name[0] != 'D')
                a->K = raster;
            e.Lauf(k, b, m);
        });
    }
    // The Bayer entry writes to the green plane only; red and blue keep their fills and so count
    // as left alone.
    pruefen("B001 Bayer", 2, [&](int raster, CBereich_Offset& b, Image& m, Ebenen& e) {
        HFFarbinterpolationB001 o;
        o.K = raster;
        CI2Matrix v = m.view();
        // A refusal writes nothing, which the comparison below covers too.
        static_cast<void>(o.BayerbildZeilenInterpolation(&b, &v, &e.vg));
    });
}
