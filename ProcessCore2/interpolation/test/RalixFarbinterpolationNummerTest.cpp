/*
 * Checks a facade that chooses demosaicing, moire filter and colour smoothing classes by number. A
 * run takes a region from Bereich, a mosaic view and output planes, and the results are held
 * against a directly built class, a larger region cut to size, or another facade run. Log tables,
 * progress counts and the facade's public state are compared as well. Facade state outlives a
 * call: the family object, its variant, the parameter blocks and the work buffers stay for the
 * next one, so the order of calls within a test matters. The thread count and the callback record
 * are global and are put back after use.
 */
#include "RalixInterpolationsInterface1.h"

#include "BMFarbinterpolation000_QVR01.h"
#include "BMFarbinterpolation017.h"
#include "BMFarbinterpolationG000.h"
#include "BMFarbinterpolationH000.h"
#include "BPMoireFilter000.h"
#include "BMFarbinterpolation026.h"
#include "BMFarbinterpolation031.h"
#include "BMFarbinterpolation036.h"
#include "RGBMoireFilter000.h"
#include "SpeicherFehler.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <utility>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Takes over the raw pointer from the factory at once, so the facade is deleted when the test's
// scope ends. The argument is the largest sample value, here 16383; the depth conversion test
// calls the factory itself with 1023 or 65535.
std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// Takes top, left, bottom, right, while InitMitOffset wants left, top, right, bottom; swapping
// them here would transpose regions silently. Both ends are inclusive: 8 to 55 is 48 rows. A
// refused set-up is reported without ending the test, and the region is still returned.
CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

// Three-argument callback, registered through setting 1004. Only its address and its signature
// matter to the test that uses it.
int Antwort(int, int, int)
{
    return 0;
}
// The two-argument counterpart, registered through setting 1002, which must end up in a different
// place than the three-argument one.
int Antwort2(int, int)
{
    return 0;
}

// Records the class's progress calls; asks to stop at call stopBei.
std::vector<int> gemeldet;
// The value is compared with a count that is at least 1, so -1 means that no call asks for a stop.
// A test that changes it has to set it back, since it is shared.
int stopBei = -1;
// Appends before comparing, so the count includes the current call: with stopBei at 1 the very
// first report returns 1 and asks the run to end.
int Mitschrift(int schritt, int, int)
{
    gemeldet.push_back(schritt);
    return int(gemeldet.size()) == stopBei ? 1 : 0;
}

} // namespace

TEST(RalixFarbinterpolation, MarginsDescriptionsAndLogsByNumber)
{
    auto f = Neu();
    // Expected margins by number. The two family entries at the end ask a directly built object
    // instead of a literal, so they follow the class if its margin changes.
    const struct {
        int nummer, rand;
    } raender[] = {{3008, 10}, {3002, 8}, {3013, 6}, {3017, 6}, {3003, 8}, {4007, 60},
                   {2016, 60}, {2019, 60}, {2018, 6},  {9, 60},
                   {2202, BMFarbinterpolationG001().Randbreite()}, {2302, [] {
                       // Block 2000 starts with two feedback passes.
                       BMFarbinterpolationH001 h;
                       // The margin of this family depends on the iteration count, so the
                       // reference object must carry the same count as the facade's block 2000.
                       h.iterationen = 2;
                       return h.Randbreite();
                   }()}};
    for (const auto& r : raender)
        EXPECT_EQ(f->AlgorithmusRand(r.nummer), r.rand) << r.nummer;

    char text[400];
    // A negative start value cannot be a text length, so a 0 afterwards proves that the call wrote
    // it and did not merely leave it alone.
    int laenge = -5;
    EXPECT_EQ(f->AlgorithmusBeschreibung(3017, sizeof text, &laenge, text), 0);
    EXPECT_EQ(laenge, 0);
    EXPECT_EQ(0, f->AlgorithmusBeschreibung(3016, sizeof text, &laenge, text));
    EXPECT_EQ(laenge, 177);
    EXPECT_EQ(0, f->AlgorithmusBeschreibung(3008, sizeof text, &laenge, text));
    EXPECT_EQ(laenge, 176);
    // A variant the family rejects leaves the length as it was.
    laenge = -5;
    // The status is 0 here too, so a caller can tell the rejection only by the length that was not
    // written.
    EXPECT_EQ(f->AlgorithmusBeschreibung(2019, sizeof text, &laenge, text), 0);
    EXPECT_EQ(laenge, -5);

    EXPECT_EQ(f->AlgorithmusTimeTable(7002), nullptr);
    // Numbers without a log of their own get the shared substitute table rather than null; 7002
    // above is the case that does give null.
    EXPECT_EQ(f->AlgorithmusTimeTable(2302), f->ersatzTabelle.get());
    EXPECT_EQ(f->AlgorithmusTimeTable(9), f->ersatzTabelle.get());
    EXPECT_EQ(f->AlgorithmusTimeTable(4007), f->rgbMoire006.GetTimeTable());
    EXPECT_EQ(f->AlgorithmusTimeTable(9003), f->farbGlaettung002.TimeTable());
    // The pointer is fetched before familie000 is read, so the comparison is with the object that
    // is held after the lookup. The null check ends the test before two null values could count as
    // equal.
    CTimeTable* t015 = f->AlgorithmusTimeTable(2015);
    ASSERT_NE(t015, nullptr);
    EXPECT_EQ(t015, f->familie000->Zeitprotokoll());
    // For 4005 the step and run lookups give the facade's own two tables, whereas 4004 leads to
    // the table of its filter object.
    EXPECT_EQ(f->SchrittTimeTable(4005), f->schrittTabelle.get());
    EXPECT_EQ(f->LaufTimeTable(4005), f->laufTabelle.get());
    EXPECT_EQ(f->SchrittTimeTable(4004), f->rgbMoire003.GetTimeTable());
}

TEST(RalixFarbinterpolation, StepCountsAndProgressHandOver)
{
    auto f = Neu();
    Image mosaik(64, 64, 100);
    CI2Matrix m = mosaik.view();
    // Rows and columns 8 to 55 of a 64 by 64 mosaic leave 8 samples around the region, more than
    // the margin of 6 that number 2018 needs for its strips.
    CBereich_Offset b = Bereich(8, 8, 55, 55, 0);
    for (int n = 3002; n <= 3019; ++n) {
        EXPECT_EQ(f->AnzahlSchritte(n, &b, &m), 0) << n;
        EXPECT_EQ(f->AnzahlSchritteMitRand(n, &b, &m), 0) << n;
    }
    // The core count has to be positive by itself; the count with borders must then exceed it,
    // because the border strips add their own steps.
    const int s0 = f->AnzahlSchritte(2018, &b, &m);
    EXPECT_GT(s0, 0);
    EXPECT_GT(f->AnzahlSchritteMitRand(2018, &b, &m), s0);

    for (int n : {2015, 4007}) {
        SCOPED_TRACE(n);
        // The five goes to the object behind the number and is read back as its position, while
        // the monitor shared by the facade gets the total of 100 and starts at position 0. The two
        // positions are separate values.
        f->SetzeFortschritt(n, 3, 4, 5, 100);
        EXPECT_EQ(f->ueberwachung.gesamt, 100);
        EXPECT_EQ(f->ueberwachung.position, 0);
        int rest = 0, start = 0, position = 0;
        f->HoleFortschritt(n, &rest, &start, &position);
        EXPECT_EQ(rest, 3);
        EXPECT_EQ(start, 4);
        EXPECT_EQ(position, 5);
    }
    // One variable serves as all three outputs, so a write to any of them other than -1 would
    // show. A number without progress data must leave the caller's values alone.
    int unberuehrt = -1;
    f->HoleFortschritt(9002, &unberuehrt, &unberuehrt, &unberuehrt);
    EXPECT_EQ(unberuehrt, -1);
}

TEST(RalixFarbinterpolation, WorkBuffersKeepTheirSizeAndRefuseBadOnes)
{
    auto f = Neu();
    Image bild(7, 9);
    CI2Matrix v = bild.view();
    // The expected phase follows from the parity of the corner: an odd top flips the bit worth 2,
    // an odd left the bit worth 1. Top 3, left 5, phase 3 gives 3 xor 2 xor 1 = 0. The negative
    // corners check that -1 and -3 count as odd, too.
    const struct {
        int top, left, phase, erwartet;
    } phasen[] = {{3, 0, 0, 2}, {3, 5, 3, 0}, {-1, 0, 0, 2}, {0, -3, 2, 3}};
    for (const auto& p : phasen) {
        CBereich_Offset b = Bereich(p.top, p.left, p.top + 10, p.left + 10, p.phase);
        // Set before the call because the working region has to carry the flag on, although its
        // corner is moved and its phase recomputed.
        b.flag = 1;
        ASSERT_EQ(f->SetzeArbeitsbilder(&b, &v), 0);
        EXPECT_EQ(f->arbeitsBereich.phase, p.erwartet) << p.top << "," << p.left;
        EXPECT_EQ(f->arbeitsBereich.flag, 1);
        // The working region is sized from the 7 by 9 view, not from the 11 by 11 region handed
        // in: last row 6, last column 8.
        EXPECT_EQ(f->arbeitsBereich.bottom, 6);
        EXPECT_EQ(f->arbeitsBereich.right, 8);
        EXPECT_EQ(f->arbeitsEbene[2].rows, 7);
        EXPECT_EQ(f->arbeitsEbene[2].columns, 9);
    }

    // The width comes first and the height second, so 10 and 4 give 4 rows of 10 columns. The call
    // also resets the working region to 0 to 3 and 0 to 9.
    ASSERT_EQ(f->ArbeitsbildRGBAllokieren(10, 4), 0);
    EXPECT_EQ(f->arbeitsbildRGB.rows, 4);
    EXPECT_EQ(f->arbeitsbildRGB.columns, 10);
    EXPECT_EQ(f->arbeitsBereich.top, 0);
    EXPECT_EQ(f->arbeitsBereich.left, 0);
    EXPECT_EQ(f->arbeitsBereich.bottom, 3);
    EXPECT_EQ(f->arbeitsBereich.right, 9);
    const uint8_t* rgb = f->arbeitsbildRGB.data;
    // Byte 119 is the last of 4 x 10 pixels with 3 bytes each. The mark has to survive the second
    // call of the same size, which shows that the buffer is neither replaced nor cleared.
    f->arbeitsbildRGB.data[119] = 7;
    ASSERT_EQ(f->ArbeitsbildRGBAllokieren(10, 4), 0);
    EXPECT_EQ(f->arbeitsbildRGB.data, rgb);
    EXPECT_EQ(f->arbeitsbildRGB.data[119], 7);

    ASSERT_EQ(f->ArbeitsebenenAllokieren(9, 7), 0);
    const uint16_t* e1 = f->arbeitsEbene[1].data;
    ASSERT_EQ(f->ArbeitsebenenAllokieren(9, 7), 0);
    EXPECT_EQ(f->arbeitsEbene[1].data, e1);
    // One more row is a new size, so the planes must be set up again; the first and last are
    // checked to see that the change reaches the whole set.
    ASSERT_EQ(f->ArbeitsebenenAllokieren(9, 8), 0);
    EXPECT_EQ(f->arbeitsEbene[0].rows, 8);
    EXPECT_EQ(f->arbeitsEbene[2].rows, 8);

    // Refused sizes leave the buffers empty, so nothing reads a stale size.
    EXPECT_EQ(f->ArbeitsebenenAllokieren(-1, 4), 2);
    EXPECT_EQ(f->arbeitsEbene[0].data, nullptr);
    EXPECT_EQ(f->arbeitsEbene[0].rows, 0);
    // The product of these sizes does not fit 32 bits, so the request must be refused with 2
    // before a wrapped product could pass for a small buffer.
    EXPECT_EQ(f->ArbeitsebeneAllokieren(0x7fffffff, 0x7fffffff), 2);
    EXPECT_EQ(f->arbeitsEbene[1].columns, 0);
    // 0x40000000 squared is 2 to the power 60, whose low 32 bits are zero: a size computed in 32
    // bits would look like an empty image instead of an impossible one.
    EXPECT_EQ(f->Arbeitsbild8Allokieren(0x40000000, 0x40000000), 2);
    EXPECT_EQ(f->arbeitsbild8.data, nullptr);
    EXPECT_EQ(f->ArbeitsbildRGBAllokieren(-3, 2), 2);
    EXPECT_EQ(f->arbeitsbildRGB.data, nullptr);
    // Inclusive ends again: rows 2 to 5 make 4 rows and columns 3 to 9 make 7 columns, which is
    // the size expected below.
    CBereich_Offset b = Bereich(2, 3, 5, 9, 0);
    ASSERT_EQ(f->Arbeitsbild8AllokierenBereich(&b), 0);
    EXPECT_EQ(f->arbeitsbild8.rows, 4);
    EXPECT_EQ(f->arbeitsbild8.columns, 7);
    // arbeitsbild8 was allocated just above, so its null pointer afterwards comes from this
    // release.
    f->FreigabeArbeitsbilder();
    EXPECT_EQ(f->arbeitsbild8.data, nullptr);
    EXPECT_EQ(f->arbeitsEbene[0].data, nullptr);
}

TEST(RalixFarbinterpolation, FamilyObjectsAreKeptPerVariant)
{
    auto f = Neu();
    EXPECT_EQ(0, f->ErzeugeFarbinterpolation000(14));
    // The raw address is kept to tell a reused object from a rebuilt one: the second request for
    // variant 14 must give the same address.
    BMFarbinterpolation000* a = f->familie000.get();
    EXPECT_EQ(0, f->ErzeugeFarbinterpolation000(14));
    EXPECT_EQ(f->familie000.get(), a);
    EXPECT_EQ(0, f->ErzeugeFarbinterpolation000(17));
    EXPECT_EQ(f->variante000, 17);
    EXPECT_NE(dynamic_cast<BMFarbinterpolation017*>(f->familie000.get()), nullptr);
    BMFarbinterpolation000* b = f->familie000.get();
    // An unknown variant throws an int. The object and its variant number must both be left as
    // they were, otherwise the facade would later take the wrong object for the one it names.
    EXPECT_THROW(static_cast<void>(f->ErzeugeFarbinterpolation000(18)), int);
    EXPECT_EQ(f->familie000.get(), b);
    EXPECT_EQ(f->variante000, 17);
    EXPECT_EQ(0, f->ErzeugeFarbinterpolationD(8));
    EXPECT_EQ(f->varianteD, 8);

    // 2036 twice builds 035 once; another variant in between replaces it.
    Image mosaik(32, 32, 500);
    CI2Matrix m = mosaik.view();
    CBereich_Offset r = Bereich(0, 0, 31, 31, 0);
    // Asking for a margin is enough to build the object. The variant is the number less 2001 here,
    // 2036 giving 35 and 2035 giving 34; the D family subtracts 2101, so 2133 gives 32.
    EXPECT_EQ(18, f->AlgorithmusRand(2036));
    BMFarbinterpolation000* o35 = f->familie000.get();
    EXPECT_EQ(f->variante000, 35);
    // The step count needs the same variant as the margin query before it, so it must work on the
    // object already held.
    EXPECT_EQ(3, f->AnzahlSchritte(2036, &r, &m));
    EXPECT_EQ(f->familie000.get(), o35);
    EXPECT_EQ(18, f->AlgorithmusRand(2035));
    EXPECT_EQ(f->variante000, 34);
    EXPECT_EQ(18, f->AlgorithmusRand(2036));
    EXPECT_EQ(f->variante000, 35);
    EXPECT_EQ(30, f->AlgorithmusRand(2133));
    EXPECT_EQ(f->varianteD, 32);
    // Caught by hand instead of with EXPECT_THROW, because the value thrown matters here and not
    // only its type.
    try {
        static_cast<void>(f->ErzeugeFarbinterpolationG(5)); // throws
        ADD_FAILURE() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, 7);
    }

    // The second kind of callback reaches a new 000 object.
    uint64_t rueckruf[2] = {uint64_t(reinterpret_cast<uintptr_t>(&Antwort)), 0};
    EXPECT_EQ(0, f->SetzeEinstellung(1004, rueckruf));
    // The setting has to come before the object is built: a new 000 object takes over the callback
    // kind that the facade holds at that moment.
    EXPECT_EQ(0, f->ErzeugeFarbinterpolation000(26));
    EXPECT_EQ(f->familie000->rueckrufArt, 2);
    // A second facade, so that the three-argument callback registered above cannot influence the
    // check of the two-argument kind.
    auto g = Neu();
    uint64_t erster[2] = {uint64_t(reinterpret_cast<uintptr_t>(&Antwort2)), 0};
    EXPECT_EQ(0, g->SetzeEinstellung(1002, erster));
    EXPECT_EQ(0, g->ErzeugeFarbinterpolation000(26));
    // The two-argument kind is kept in the facade's monitor as kind 1, and the family object stays
    // at 0.
    EXPECT_EQ(g->familie000->rueckrufArt, 0);
    EXPECT_EQ(g->ueberwachung.callbackArt, 1);
}

TEST(RalixFarbinterpolation, RunsByNumberPickTheirClass)
{
    auto f = Neu();
    Image mosaik;
    mosaik.rows = 48;
    mosaik.columns = 64;
    mosaik.samples = fixtures::Random(48, 64, 9u);
    CI2Matrix m = mosaik.view();
    CBereich_Offset b = Bereich(0, 0, 47, 63, 1);
    Image r(48, 64), g(48, 64), bl(48, 64);
    CI2Matrix vr = r.view(), vg = g.view(), vb = bl.view();

    EXPECT_EQ(f->FarbinterpolationKernbereich(1015, &b, &m, &vr, &vg, &vb), 0);
    EXPECT_EQ(f->variante000, 17);
    // Number 2202 takes its margin from the G family, yet this entry point runs it with 014. The
    // variant was 17 after the run before, so the 14 shows a real change.
    EXPECT_EQ(f->FarbinterpolationNachNummer(2202, &b, &m, &vr, &vg, &vb, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(f->variante000, 14);
    EXPECT_EQ(f->FarbinterpolationKernbereich(2109, &b, &m, &vr, &vg, &vb), 0);
    EXPECT_EQ(f->varianteD, 8);
    // 2019 runs the one-pass class built for the call; the by-number run
    // without the core-area numbers takes 014 for it.
    ASSERT_EQ(f->FarbinterpolationKernbereich(2019, &b, &m, &vr, &vg, &vb), 0);
    {
        // The reference planes come from the one-pass class itself, run on the same region; the
        // facade's green plane from the call just before must equal its result.
        Image qr(48, 64), qg(48, 64), qb(48, 64);
        CI2Matrix vqr = qr.view(), vqg = qg.view(), vqb = qb.view();
        BMFarbinterpolation017_QVR01 qvr;
        ASSERT_EQ(qvr.Farbinterpolation(&b, &m, &vqr, &vqg, &vqb), 0);
        EXPECT_EQ(g.samples, qg.samples);
    }
    // The run of 2202 had already left the variant at 14, so it is moved to 17 first. Without this
    // line the check below would hold even if 2019 built nothing.
    EXPECT_EQ(0, f->ErzeugeFarbinterpolation000(17));
    EXPECT_EQ(f->FarbinterpolationNachNummer(2019, &b, &m, &vr, &vg, &vb, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(f->variante000, 14);

    // With block 2000's first switch on, 2032 goes through moire filter
    // 002, 2041 through 003, and 2042 stays unfiltered.
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    // The whole block is read, one value is changed and the block is written back, so the other
    // settings keep their defaults instead of becoming zero.
    f->HolePrmWerte(2000, iw, dw);
    iw[0] = 1;
    f->SetzePrmWerte(2000, iw, dw);
    // Each case names the number, the class expected behind it and the moire filter expected after
    // it. The entries are factories, so each case gets a fresh reference object; an empty filter
    // entry means that the demosaiced planes are the final result.
    const struct {
        int nummer;
        std::function<std::unique_ptr<BMFarbinterpolation000>()> klasse;
        std::function<std::unique_ptr<RGBMoireFilter000>()> filter;
    } faelle[] = {
        {2032, [] { return std::make_unique<BMFarbinterpolation031>(); },
         [] { return std::make_unique<RGBMoireFilter002>(); }},
        {2041, [] { return std::make_unique<BMFarbinterpolation040>(); },
         [] { return std::make_unique<RGBMoireFilter003>(); }},
        {2042, [] { return std::make_unique<BMFarbinterpolation041>(); }, nullptr},
    };
    // The many passes of 040 need a larger image.
    Image gross;
    gross.rows = 96;
    gross.columns = 96;
    gross.samples = fixtures::Random(96, 96, 10u);
    CI2Matrix mg = gross.view();
    CBereich_Offset bg = Bereich(0, 0, 95, 95, 1);
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.nummer);
        Image r(96, 96), g(96, 96), bl(96, 96);
        CI2Matrix vr = r.view(), vg = g.view(), vb = bl.view();
        ASSERT_EQ(f->FarbinterpolationNachNummer(fall.nummer, &bg, &mg, &vr, &vg, &vb, nullptr, nullptr, nullptr), 0);
        // The filter path uses the work planes in between; they must be given back by the time the
        // run returns.
        EXPECT_EQ(f->arbeitsEbene[0].data, nullptr);
        std::unique_ptr<BMFarbinterpolation000> o = fall.klasse();
        // The reference object gets the same block values as the facade. This call reports success
        // as 1, unlike the runs, which report it as 0.
        EXPECT_EQ(1, o->SetzeParameter(iw, dw));
        // The z planes hold the reference after demosaicing and the e planes the reference after
        // the filter, as the filter reads one set and writes the other.
        Image zr(96, 96), zg(96, 96), zb(96, 96), er(96, 96), eg(96, 96), eb(96, 96);
        CI2Matrix vzr = zr.view(), vzg = zg.view(), vzb = zb.view();
        CI2Matrix ver = er.view(), veg = eg.view(), veb = eb.view();
        ASSERT_EQ(o->Farbinterpolation(&bg, &mg, &vzr, &vzg, &vzb), 0);
        if (fall.filter) {
            CBereich_Offset ganz = Bereich(0, 0, 95, 95, 1);
            ASSERT_EQ(fall.filter()->FilterungRGB(&ganz, &vzr, &vzg, &vzb, &ver, &veg, &veb), 0);
        } else {
            // Without a filter the demosaiced planes become the expected ones. Only samples are
            // compared from here on, so the views of the e planes are not used again.
            er = zr;
            eg = zg;
            eb = zb;
        }
        EXPECT_EQ(r.samples, er.samples);
        EXPECT_EQ(g.samples, eg.samples);
        EXPECT_EQ(bl.samples, eb.samples);
    }
}

TEST(RalixFarbinterpolation, SieveMoireAndSmoothingByNumber)
{
    auto f = Neu();
    Image mosaik;
    mosaik.rows = 40;
    mosaik.columns = 48;
    mosaik.samples = fixtures::Random(40, 48, 4u);
    CI2Matrix m = mosaik.view();
    CBereich_Offset b = Bereich(0, 0, 39, 47, 0);
    Image r(40, 48), g(40, 48), bl(40, 48);
    CI2Matrix vr = r.view(), vg = g.view(), vb = bl.view();
    // Provides demosaiced planes as filter input, hence the ASSERT: the comparisons below would
    // say nothing about the filters if this run failed.
    ASSERT_EQ(f->FarbinterpolationKernbereich(2018, &b, &m, &vr, &vg, &vb), 0);

    // 4005 is no filter of its own: 006 runs.
    Image ar(40, 48), ag(40, 48), ab(40, 48), er(40, 48), eg(40, 48), eb(40, 48);
    CI2Matrix var = ar.view(), vag = ag.view(), vab = ab.view(), ver = er.view(), veg = eg.view(), veb = eb.view();
    EXPECT_EQ(f->SiebmoireFiltern(4005, &b, &vr, &vg, &vb, &var, &vag, &vab), 0);
    RGBMoireFilter006 filter;
    EXPECT_EQ(filter.FilterungRGB(&b, &vr, &vg, &vb, &ver, &veg, &veb), 0);
    EXPECT_EQ(ar.samples, er.samples);
    EXPECT_EQ(ab.samples, eb.samples);

    // Inside a demosaicing run the caller's progress set-up stays.
    f->laufAktiv = true;
    f->ueberwachung.gesamt = 777;
    f->ueberwachung.position = 5;
    EXPECT_EQ(0, f->SiebmoireFiltern(4007, &b, &vr, &vg, &vb, &var, &vag, &vab));
    EXPECT_EQ(f->ueberwachung.gesamt, 777);
    f->laufAktiv = false;
    EXPECT_EQ(0, f->SiebmoireFiltern(4007, &b, &vr, &vg, &vb, &var, &vag, &vab));
    // Outside a run the total is the filter's own step count. It is rgbMoire006 that counts,
    // although the number is 4007.
    EXPECT_EQ(f->ueberwachung.gesamt, f->rgbMoire006.AnzahlSchritte(&b, &vr));

    // Block 4001's second four ints reach filter 007 alone.
    int iw[RalixInterpolationsInterface1::kMaxInt] = {1, 2, 3, 4, 11, 12, 13, 14};
    f->SetzePrmWerte(4001, iw, nullptr);
    int p7[8] = {}, p6[4] = {};
    f->rgbMoire007.GetParameter(p7);
    f->rgbMoire006.GetParameter(p6);
    EXPECT_EQ(p7[4], 11);
    EXPECT_EQ(p6[3], 4);

    // Smoothing takes no region and works on whole planes. Number 9003 must set the total from
    // farbGlaettung002.
    EXPECT_EQ(f->FarbGlaetten(9003, &vr, &vg, &vb, &var, &vag, &vab), 0);
    EXPECT_EQ(f->ueberwachung.gesamt, f->farbGlaettung002.AnzahlSchritte());
}

namespace {

// Three output planes together with their views. Members are initialised in declaration order, so
// the images exist when the views are taken from them. The views refer to the images of this very
// object, which is why the helpers take it by reference: the views of a copy would still write to
// the source.
struct Drei {
    Image r, g, b;
    CI2Matrix vr, vg, vb;
    // A fill other than zero lets a test tell a sample the run zeroed from one it never wrote.
    Drei(int rows, int columns, uint16_t fill = 0)
        : r(rows, columns, fill), g(rows, columns, fill), b(rows, columns, fill), vr(r.view()), vg(g.view()),
          vb(b.view())
    {
    }
};

// Changes two values of block 2000 and keeps the rest as read: index 0 switches the moire filter
// path, index 8 selects the border treatment. Of the modes used here, 0 zeroes the borders, 1
// computes four strips, and 6 computes left and right and mirrors top and bottom. The switch is
// written as well, so omitting it turns the filter path off.
void Randmodus(RalixInterpolationsInterface1& f, int modus, int schalter = 0)
{
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    f.HolePrmWerte(2000, iw, dw);
    iw[0] = schalter;
    iw[8] = modus;
    f.SetzePrmWerte(2000, iw, dw);
}

} // namespace

TEST(RalixFarbinterpolation, BordersByTheBorderMode)
{
    Image mosaik;
    mosaik.rows = 80;
    mosaik.columns = 96;
    mosaik.samples = fixtures::Random(80, 96, 21u);
    CI2Matrix m = mosaik.view();
    // The region is 40 by 48 and ends 20 rows and 24 columns before the mosaic's edges on either
    // side. That is more than the margin of 6, so strips can be computed from real neighbours.
    CBereich_Offset b = Bereich(20, 24, 59, 71, 2);
    const int H = 40, W = 48, rand = 6;

    {
        auto f = Neu();
        Randmodus(*f, 0);
        // Filled with 9, so that a zero in the border proves that the run wrote it.
        Drei e(H, W, 9);
        ASSERT_EQ(f->FarbinterpolationMitRand(2018, &b, &m, &e.vr, &e.vg, &e.vb), 0);
        for (const Image* p : {&e.r, &e.g, &e.b})
            for (int r = 0; r < H; ++r)
                for (int c = 0; c < W; ++c) {
                    const bool aussen = r < rand || c < rand || r >= H - rand || c >= W - rand;
                    if (aussen) {
                        ASSERT_EQ(p->at(r, c), 0) << r << "," << c;
                    }
                }
        // The inner area must not be zeroed with the border; one sample at the centre is enough to
        // show it.
        EXPECT_NE(e.g.at(H / 2, W / 2), 0);
    }

    // The log entries tell which border treatment ran: mode 6 has a single mirroring entry in
    // place of the top and bottom strips.
    const struct {
        int modus;
        std::vector<std::string> eintraege;
    } faelle[] = {
        {6, {"Kernbereich", "Linker Rand", "Rechter Rand", "Randspiegelung"}},
        {1, {"Kernbereich", "Linker Rand", "Rechter Rand", "Oberer Rand", "Unterer Rand"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.modus);
        auto f = Neu();
        Randmodus(*f, fall.modus);
        // Empties the step log first, so that the number of entries counts this run alone.
        EXPECT_EQ(0, f->schrittTabelle->Reset());
        Drei e(H, W);
        ASSERT_EQ(f->FarbinterpolationMitRand(2018, &b, &m, &e.vr, &e.vg, &e.vb), 0);
        const std::vector<std::string> labels = testsupport::Labels(*f->schrittTabelle);
        const std::vector<int> ids = testsupport::Ids(*f->schrittTabelle);
        ASSERT_EQ(labels.size(), fall.eintraege.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Only the label's start is compared, up to and including the three characters of the
            // separator; what follows it depends on the run.
            EXPECT_EQ(labels[i].substr(0, fall.eintraege[i].size() + 3), fall.eintraege[i] + " : ");
            // This entry point writes no start entry, so the ids begin at 1. The region runs log a
            // start as 0 before them.
            EXPECT_EQ(ids[i], int(i) + 1);
        }
        if (fall.modus == 6) {
            // Top and bottom mirror the rows next to them.
            for (int c = 0; c < W; ++c) {
                // With a margin of 6 and 40 rows, row 5 must equal row 6 and row 34 must equal row
                // 33: the mirror lies between the border and the first computed row.
                EXPECT_EQ(e.g.at(rand - 1, c), e.g.at(rand, c));
                EXPECT_EQ(e.g.at(H - rand, c), e.g.at(H - rand - 1, c));
            }
        }
    }

    // Mirrored borders on planes whose centre the inner area misses (planes
    // twice the region's size) cannot be reached: refused before the core,
    // with the planes as they were, where the borders stayed unwritten.
    {
        auto f = Neu();
        Randmodus(*f, 64);
        Drei gross(2 * H, 2 * W, 7);
        EXPECT_EQ(f->FarbinterpolationMitRand(2018, &b, &m, &gross.vr, &gross.vg, &gross.vb), 8);
        for (const Image* p : {&gross.r, &gross.g, &gross.b})
            EXPECT_EQ(p->samples, std::vector<uint16_t>(4 * H * W, 7));
    }

    // Strips computed on copies with real neighbours equal a core run over a
    // larger region cut to this one, corners included.
    auto f = Neu();
    // No border mode is set on this facade, so block 2000's default applies, and it has to compute
    // the strips. The larger planes have 12 more samples on each side.
    Drei e(H, W), gross(H + 24, W + 24);
    ASSERT_EQ(f->FarbinterpolationMitRand(2018, &b, &m, &e.vr, &e.vg, &e.vb), 0);
    // Top and left move back by 12, from 20 to 8 and from 24 to 12. As 12 is even, the phase stays
    // 2; an odd shift would need another one. 12 also exceeds the margin of 6, so the compared
    // part lies in the larger run's core.
    CBereich_Offset weit = Bereich(8, 12, 71, 83, 2);
    ASSERT_EQ(f->FarbinterpolationKernbereich(2018, &weit, &m, &gross.vr, &gross.vg, &gross.vb), 0);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            ASSERT_EQ(e.r.at(r, c), gross.r.at(r + 12, c + 12)) << r << "," << c;
            ASSERT_EQ(e.g.at(r, c), gross.g.at(r + 12, c + 12)) << r << "," << c;
            ASSERT_EQ(e.b.at(r, c), gross.b.at(r + 12, c + 12)) << r << "," << c;
        }

    // With the flag byte set the core run writes full-size planes at the
    // region's place, and the strips, computed alike, land there too.
    Drei voll(80, 96);
    // A copy is changed, because the clear flag in b belongs to the run whose planes serve as the
    // reference here.
    CBereich_Offset mitFlag = b;
    mitFlag.flag = 1;
    ASSERT_EQ(f->FarbinterpolationMitRand(2018, &mitFlag, &m, &voll.vr, &voll.vg, &voll.vb), 0);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            if (r < rand || c < rand || r >= H - rand || c >= W - rand) {
                ASSERT_EQ(voll.g.at(20 + r, 24 + c), e.g.at(r, c)) << r << "," << c;
            }
}

// A one-row region of a six-row mosaic: its border strips would mirror
// further than the mosaic reaches, so the run is refused, and before the
// core writes the planes, on any thread count.
TEST(RalixFarbinterpolation, ARefusedBorderStripLeavesThePlanesAsTheyWere)
{
    Image mosaik;
    mosaik.rows = 6;
    mosaik.columns = 89;
    mosaik.samples = fixtures::Random(6, 89, 23u);
    CI2Matrix m = mosaik.view();
    // The last row of the mosaic alone, columns 5 to 86, so the output planes are 1 by 82. There
    // is nothing below it and only five rows above it.
    CBereich_Offset b = Bereich(5, 5, 5, 86, 0);
    // The thread count is global to the process, so it is remembered here and restored after the
    // loops for the tests that follow.
    const int before = omp_get_max_threads();
    for (int nummer : {2202, 2203, 2204})
        for (int threads : {1, 5}) {
            SCOPED_TRACE(::testing::Message() << "number " << nummer << ", " << threads << " threads");
            omp_set_num_threads(threads);
            auto f = Neu();
            Randmodus(*f, 1);
            // 77 marks the planes: finding it in each sample afterwards shows that the refusal
            // came before the core run.
            Drei e(1, 82, 77);
            EXPECT_EQ(f->FarbinterpolationBereich(nummer, &b, &m, &e.vr, &e.vg, &e.vb), 8);
            for (const Image* p : {&e.r, &e.g, &e.b})
                for (uint16_t v : p->samples)
                    ASSERT_EQ(v, 77);
        }
    omp_set_num_threads(before);

    // The green plane of a region computes every border strip: one that
    // cannot be had refuses the run before the core writes, whatever the
    // number and whatever in-range value the plane held.
    Image klein;
    klein.rows = 30;
    klein.columns = 30;
    klein.samples = fixtures::Random(30, 30, 29u);
    CI2Matrix k = klein.view();
    // Two regions whose strips cannot be had: the one-row region from above, and a whole 30 by 30
    // mosaic.
    const struct {
        CI2Matrix* mosaik;
        CBereich_Offset bereich;
    } gruenFaelle[] = {{&m, b}, {&k, Bereich(0, 0, 29, 29, 1)}};
    for (const auto& fall : gruenFaelle)
        for (int nummer : {2018, 2119, 2133, 2205})
            for (uint16_t fuell : {uint16_t(0), uint16_t(0x3f)}) {
                SCOPED_TRACE(::testing::Message() << "green " << nummer << ", " << fall.mosaik->rows << " rows, fill "
                                                  << fuell);
                auto f = Neu();
                CBereich_Offset gb = fall.bereich;
                // The plane has the region's size, 1 by 82 or 30 by 30, taken from the inclusive
                // ends.
                Image g(gb.bottom - gb.top + 1, gb.right - gb.left + 1, fuell);
                CI2Matrix vg = g.view();
                EXPECT_EQ(f->GruenInterpolationBereich(nummer, &gb, fall.mosaik, &vg), 8);
                // Counting the samples equal to the fill and comparing with the plane's size
                // demands that none of them changed.
                EXPECT_EQ(std::count(g.samples.begin(), g.samples.end(), fuell), std::ptrdiff_t(g.samples.size()));
            }
}

// The margin of a run with borders comes from the number's demosaicing
// object. Where that object finds no memory, the fallback margin of the
// margin query is not the object's: the run must answer 2, not strips and
// zeroed borders of the wrong width under a 0.
TEST(RalixFarbinterpolation, AMarginWithoutMemoryRefusesTheRunWithBorders)
{
    constexpr int n = 160;
    Image mosaik;
    mosaik.rows = n;
    mosaik.columns = n;
    mosaik.samples = fixtures::Random(n, n, 31u);
    CI2Matrix m = mosaik.view();
    using Lauf = std::function<int(RalixInterpolationsInterface1&, CBereich_Offset&, Drei&)>;
    // Builds the call for one number. The number is captured by value because the returned
    // function outlives this parameter; the mosaic view is captured by reference and lives as long
    // as the test.
    const auto mitRand = [&m](int nummer) -> Lauf {
        return [&m, nummer](RalixInterpolationsInterface1& f, CBereich_Offset& b, Drei& e) {
            return f.FarbinterpolationMitRand(nummer, &b, &m, &e.vr, &e.vg, &e.vb);
        };
    };
    // The same for a single strip, where the type selects the side: 0 is the left one and 3 the
    // top one in the cases below.
    const auto streifen = [&m](int typ, int nummer) -> Lauf {
        return [&m, typ, nummer](RalixInterpolationsInterface1& f, CBereich_Offset& b, Drei& e) {
            return f.FarbinterpolationRandstreifen(typ, nummer, &b, &m, &e.vr, &e.vg, &e.vb);
        };
    };
    const struct {
        const char* name;
        int randModus;
        Lauf lauf;
    } faelle[] = {
        {"2015 with border word 0", 0, mitRand(2015)},
        {"2116 with border word 0", 0, mitRand(2116)},
        {"2043 with every border", 1, mitRand(2043)},
        {"left strip of 2015", 1, streifen(0, 2015)},
        {"top strip of 2116", 1, streifen(3, 2116)},
    };
    for (const auto& fall : faelle) {
        // What one run leaves behind: its code and the three planes one after another, so that
        // runs can be compared as a whole.
        struct Ergebnis {
            int code = 0;
            std::vector<uint16_t> ebenen;
        };
        // Runs one case either to count its allocations or with the allocation at the given index
        // failing. Facade, planes and border mode are set up before that, so the run's own
        // allocations are the ones counted and failed.
        const auto rechnen = [&](long fehler, long* zaehlung) {
            auto f = Neu();
            Randmodus(*f, fall.randModus);
            CBereich_Offset b = Bereich(0, 0, n - 1, n - 1, 1);
            Drei e(n, n, 7);
            Ergebnis r;
            const auto aufruf = [&] {
                // The facade reports some errors by throwing an int. Both ways end in the same
                // field, so a thrown 2 and a returned 2 count alike.
                try {
                    r.code = fall.lauf(*f, b, e);
                } catch (int code) {
                    r.code = code;
                }
            };
            if (zaehlung) {
                *zaehlung = speicherfehler::Zaehlen(aufruf);
            } else {
                // The guard lives only for this block. The planes are copied after it ends, so
                // that the copying is not hit by the failure meant for the run.
                const speicherfehler::Scharf scharf(fehler, true);
                aufruf();
            }
            for (const Image* p : {&e.r, &e.g, &e.b})
                r.ebenen.insert(r.ebenen.end(), p->samples.begin(), p->samples.end());
            return r;
        };
        long zaehlung = 0;
        // The undisturbed run gives the reference planes and the number of allocations. The -1 is
        // not used on the counting path.
        const Ergebnis ohne = rechnen(-1, &zaehlung);
        ASSERT_EQ(ohne.code, 0) << fall.name;
        const std::vector<uint16_t> unberuehrt(ohne.ebenen.size(), 7);
        int zwei = 0;
        // Lets the allocations fail one at a time, from the first to the last counted one, with a
        // fresh facade and fresh planes for each.
        for (long k = 0; k < zaehlung; ++k) {
            const Ergebnis mit = rechnen(k, nullptr);
            const std::string wo =
                std::string(fall.name) + ", allocation " + std::to_string(k) + " of " + std::to_string(zaehlung);
            // A run may get by without the failed allocation and answer 0, but then its planes
            // must equal the undisturbed ones; anything else must be a 2 with untouched planes.
            if (mit.code == 0) {
                EXPECT_TRUE(mit.ebenen == ohne.ebenen) << wo << ": 0 with other planes";
            } else {
                EXPECT_EQ(mit.code, 2) << wo;
                EXPECT_TRUE(mit.ebenen == unberuehrt) << wo << ": planes written by a refusal";
                ++zwei;
            }
        }
        // At least one failure has to end in a refusal, or the loop would never have tested one.
        EXPECT_GT(zwei, 0) << fall.name;
    }
}

TEST(RalixFarbinterpolation, RegionRunTakesTheFilterPathOnlyWhereAsked)
{
    Image mosaik;
    mosaik.rows = 64;
    mosaik.columns = 64;
    mosaik.samples = fixtures::Random(64, 64, 5u);
    CI2Matrix m = mosaik.view();
    CBereich_Offset b = Bereich(8, 8, 55, 55, 0);
    // The filter must run only for 2015 with the switch on. 2018 and 2109 ignore the switch, and
    // 2015 with the switch off shows that the number alone does not start it.
    const struct {
        int nummer, schalter;
        bool filter;
    } faelle[] = {{2015, 1, true}, {2018, 1, false}, {2109, 1, false}, {2015, 0, false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(testing::Message() << fall.nummer << " switch " << fall.schalter);
        auto f = Neu();
        Randmodus(*f, 1, fall.schalter);
        Drei e(48, 48);
        ASSERT_EQ(f->FarbinterpolationBereich(fall.nummer, &b, &m, &e.vr, &e.vg, &e.vb), 0);
        const std::vector<std::string> labels = testsupport::Labels(*f->schrittTabelle);
        const std::vector<int> ids = testsupport::Ids(*f->schrittTabelle);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels[0], "Start : 48 48 0 0");
        // A search with rfind limited to position 0 tests whether the label starts with this text;
        // only the filter path ends its log with it.
        const bool siebmoire = labels.back().rfind("SendCounter : ", 0) == 0;
        EXPECT_EQ(siebmoire, fall.filter);
        if (fall.filter) {
            EXPECT_EQ(ids.back(), 7);
        }
        // The state after a finished run: the changed block has been taken in, the run flag is
        // cleared, the work planes are released, and the progress position has reached its total.
        // A leftover here would carry into the next call on the same facade.
        EXPECT_FALSE(f->PrmGeaendert(2000));
        EXPECT_FALSE(f->laufAktiv);
        EXPECT_EQ(f->arbeitsEbene[0].data, nullptr);
        EXPECT_EQ(f->ueberwachung.position, f->ueberwachung.gesamt);
    }
}

TEST(RalixFarbinterpolation, BandPassAndSigmaMoireByNumber)
{
    auto f = Neu();
    Image mosaik;
    mosaik.rows = 96;
    mosaik.columns = 96;
    mosaik.samples = fixtures::Random(96, 96, 6u);
    CI2Matrix m = mosaik.view();
    CBereich_Offset ganz = Bereich(0, 0, 95, 95, 0);
    Drei rgb(96, 96);
    ASSERT_EQ(f->FarbinterpolationKernbereich(2018, &ganz, &m, &rgb.vr, &rgb.vg, &rgb.vb), 0);

    // The blocks start with the filters' own settings.
    int iw7001[RalixInterpolationsInterface1::kMaxInt] = {};
    f->HolePrmWerte(7001, iw7001, nullptr);
    int bp[4] = {};
    BPMoireFilter013().GetParameter(bp);
    // The values are wrapped in vectors because plain arrays would be compared by address.
    EXPECT_EQ(std::vector<int>(iw7001, iw7001 + 4), std::vector<int>(bp, bp + 4));
    int iw8001[2] = {};
    f->HolePrmWerte(8001, iw8001, nullptr);
    EXPECT_EQ(iw8001[0], f->sigmaMoire003.FilterLen);
    EXPECT_EQ(iw8001[1], f->sigmaMoire003.Swl);

    CBereich_Offset b = Bereich(8, 8, 87, 87, 0);
    Drei aus(80, 80), direkt(80, 80);
    // -1 names no filter; the facade must then run 013, which is checked against a directly built
    // one with its settings given by hand.
    const int status = f->BandpassMoireFiltern(-1, &b, &rgb.vr, &rgb.vg, &rgb.vb, &aus.vr, &aus.vg, &aus.vb);
    EXPECT_EQ(status, 0);
    BPMoireFilter013 filter;
    const int iw[4] = {1, 20, 50, 400};
    filter.SetParameter(iw);
    EXPECT_EQ(filter.Filterung(&b, &rgb.vr, &rgb.vg, &rgb.vb, &direkt.vr, &direkt.vg, &direkt.vb), status);
    EXPECT_EQ(aus.r.samples, direkt.r.samples);
    EXPECT_EQ(aus.b.samples, direkt.b.samples);
    // The numbers are last minus first, 87 - 8 = 79, followed by the corner. The start entry of a
    // region run differs: it gives the size, 48 for rows 8 to 55.
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"Start : 79 79 8 8", "Ende : 79 79 8 8"}));
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1}));
    EXPECT_FALSE(f->beschaeftigt);

    // Nested in a busy operation only the closing entry is written, as 0.
    EXPECT_EQ(0, f->schrittTabelle->Reset());
    // Set by hand to imitate an outer operation. The call must leave out its start entry, and it
    // clears the flag at its end although it did not set it itself.
    f->beschaeftigt = true;
    EXPECT_EQ(0, f->BandpassMoireFiltern(7002, &b, &rgb.vr, &rgb.vg, &rgb.vb, &aus.vr, &aus.vg, &aus.vb));
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle), (std::vector<std::string>{"Ende : 79 79 8 8"}));
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0}));
    EXPECT_FALSE(f->beschaeftigt);

    Drei sigma(96, 96);
    EXPECT_EQ(0, f->SigmaMoireFiltern(8004, &rgb.vr, &rgb.vg, &rgb.vb, &sigma.vr, &sigma.vg, &sigma.vb));
    // The total comes from the sigma filter's set-up for whole planes; number 8004 belongs to
    // sigmaMoire003 and 8005 to sigmaMoire004, as the table lookups confirm.
    EXPECT_EQ(f->ueberwachung.gesamt, 23);
    EXPECT_EQ(f->AlgorithmusTimeTable(8004), f->sigmaMoire003.GetTimeTable());
    EXPECT_EQ(f->LaufTimeTable(8005), f->sigmaMoire004.GetTimeTable());
}

TEST(RalixFarbinterpolation, GreenPlaneWithBorderStrips)
{
    Image mosaik;
    mosaik.rows = 80;
    mosaik.columns = 96;
    mosaik.samples = fixtures::Random(80, 96, 13u);
    CI2Matrix m = mosaik.view();
    CBereich_Offset b = Bereich(20, 24, 59, 71, 1);
    auto f = Neu();

    // The number does not choose the class.
    Image a(40, 48), c(40, 48);
    CI2Matrix va = a.view(), vc = c.view();
    ASSERT_EQ(f->GruenInterpolationKernbereich(2018, &b, &m, &va), 0);
    // A number that belongs to no class must still give the same green plane as 2018.
    ASSERT_EQ(f->GruenInterpolationKernbereich(12345, &b, &m, &vc), 0);
    EXPECT_EQ(a.samples, c.samples);

    Image g(40, 48);
    CI2Matrix vg = g.view();
    ASSERT_EQ(f->GruenInterpolationBereich(2119, &b, &m, &vg), 0);
    EXPECT_FALSE(f->laufAktiv);
    const std::vector<std::string> labels = testsupport::Labels(*f->schrittTabelle);
    const std::vector<std::string> erwartet = {"Start", "Kernbereich", "Linker Rand", "Rechter Rand", "Oberer Rand",
                                               "Unterer Rand"};
    ASSERT_EQ(labels.size(), erwartet.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i].substr(0, erwartet[i].size() + 3), erwartet[i] + " : ");
    // The region run counts its start entry as 0, so the core is 1 and the four strips are 2 to 5.
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // The strips see real neighbours: the border equals a core run over a
    // larger region.
    const int rand = std::max(f->AlgorithmusRand(2119), 2);
    Image gross(64, 72);
    CI2Matrix vgross = gross.view();
    // Grown by 12 on each side to 64 by 72. The shift is even, so the phase remains 1, and sample
    // (r, c) of the region is found at (r + 12, c + 12).
    CBereich_Offset weit = Bereich(8, 12, 71, 83, 1);
    ASSERT_EQ(f->GruenInterpolationKernbereich(2119, &weit, &m, &vgross), 0);
    for (int r = 0; r < 40; ++r)
        for (int col = 0; col < 48; ++col)
            if (r < rand || col < rand || r >= 40 - rand || col >= 48 - rand) {
                ASSERT_EQ(g.at(r, col), gross.at(r + 12, col + 12)) << r << "," << col;
            }
}

TEST(RalixFarbinterpolation, WholeImageClassesGetTheRegionCopied)
{
    Image mosaik;
    mosaik.rows = 60;
    mosaik.columns = 70;
    mosaik.samples = fixtures::Random(60, 70, 8u);
    CI2Matrix m = mosaik.view();
    // A copy of the region, cut from row 5 and column 7, is what the whole-image classes should
    // see when the facade runs them on the region.
    Image ausschnitt(40, 50);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 50; ++c)
            ausschnitt.at(r, c) = mosaik.at(5 + r, 7 + c);
    CI2Matrix va = ausschnitt.view();
    BMFarbinterpolationG002 g;
    BMFarbinterpolationH004 h;
    h.iterationen = 2; // block 2000's default
    const struct {
        int nummer;
        // The direct run takes the phase as its first argument, since the cut-out and the full
        // mosaic begin on different colours.
        std::function<int(int, CI2Matrix*, Drei&)> direkt;
    } faelle[] = {
        {2203, [&](int phase, CI2Matrix* bild, Drei& d) { return g.Farbinterpolation(phase, bild, &d.vr, &d.vg, &d.vb); }},
        {2305, [&](int phase, CI2Matrix* bild, Drei& d) { return h.Farbinterpolation(phase, bild, &d.vr, &d.vg, &d.vb); }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.nummer);
        auto f = Neu();
        // Odd top and left: the region's first pixel has the other phase.
        CBereich_Offset b = Bereich(5, 7, 44, 56, 0);
        Drei aus(40, 50), direkt(40, 50);
        ASSERT_EQ(f->FarbinterpolationKernbereich(fall.nummer, &b, &m, &aus.vr, &aus.vg, &aus.vb), 0);
        // Top 5 and left 7 are both odd, so region phase 0 becomes 0 xor 2 xor 1 = 3 for the
        // cut-out's first pixel.
        ASSERT_EQ(fall.direkt(3, &va, direkt), 0);
        EXPECT_EQ(aus.r.samples, direkt.r.samples);
        EXPECT_EQ(aus.b.samples, direkt.b.samples);

        // Planes of the mosaic's size run on the mosaic itself.
        Drei voll(60, 70), vollDirekt(60, 70);
        ASSERT_EQ(f->FarbinterpolationKernbereich(fall.nummer, &b, &m, &voll.vr, &voll.vg, &voll.vb), 0);
        // On the mosaic itself nothing has moved, so the region's phase 0 is used as it stands.
        ASSERT_EQ(fall.direkt(0, &m, vollDirekt), 0);
        EXPECT_EQ(voll.g.samples, vollDirekt.g.samples);
    }
}

TEST(RalixFarbinterpolation, IterativeFamilyTakesItsIterationCountFromTheBlock)
{
    auto f = Neu();
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    f->HolePrmWerte(2000, iw, dw);
    // Index 9 of block 2000 holds the iteration count. 3 differs from the default of 2, so a
    // facade that ignored the block would be noticed.
    iw[9] = 3;
    f->SetzePrmWerte(2000, iw, dw);

    BMFarbinterpolationH002 h;
    h.iterationen = 3;
    EXPECT_EQ(f->AlgorithmusRand(2303), h.Randbreite());
    // The margin query above has to have built the object; the test stops here if not, as the
    // lines below read through the pointer.
    ASSERT_NE(f->familieH, nullptr);
    EXPECT_EQ(f->varianteH, 2);
    EXPECT_EQ(f->familieH->iterationen, 3);
    // The object must report to the facade's own monitor, so the pointer is compared and not its
    // contents.
    EXPECT_EQ(f->familieH->ueberwachung, &f->ueberwachung);
    Image mosaik(40, 40, 100);
    CI2Matrix m = mosaik.view();
    CBereich_Offset b = Bereich(0, 0, 39, 39, 0);
    EXPECT_EQ(f->AnzahlSchritte(2303, &b, &m), h.AnzahlSchritte(&b, &m));
    char text[400], direkt[400];
    // Two different start values, so that the lengths cannot agree merely because neither call
    // wrote them.
    int laenge = -1, direktLaenge = -2;
    EXPECT_EQ(0, f->AlgorithmusBeschreibung(2303, sizeof text, &laenge, text));
    EXPECT_EQ(0, h.Algorithmenbeschreibung(sizeof direkt, &direktLaenge, direkt));
    EXPECT_EQ(laenge, direktLaenge);
    EXPECT_GT(laenge, 0);
    // H numbers keep no log of their own in the facade's lookup.
    EXPECT_EQ(f->AlgorithmusTimeTable(2303), f->ersatzTabelle.get());

    // A variant the family lacks leaves the object; a changed block reaches
    // it without a rebuild.
    BMFarbinterpolationH000* o = f->familieH.get();
    // Variants 5 and 0 do not exist in this family. Both must throw before the object held is
    // given up.
    EXPECT_THROW(static_cast<void>(f->ErzeugeFarbinterpolationH(5)), int);
    EXPECT_THROW(static_cast<void>(f->ErzeugeFarbinterpolationH(0)), int);
    EXPECT_EQ(f->familieH.get(), o);
    iw[9] = 0;
    f->SetzePrmWerte(2000, iw, dw);
    // With no iterations the margin falls to 28. The object is still the same one, so the new
    // count was handed to it instead of causing a rebuild.
    EXPECT_EQ(28, f->AlgorithmusRand(2303));
    EXPECT_EQ(f->familieH.get(), o);
    EXPECT_EQ(f->familieH->iterationen, 0);
    EXPECT_EQ(28, f->AlgorithmusRand(2302));
    EXPECT_EQ(f->varianteH, 1);
    // Both casts are needed: the first shows that an H001 is held, the second that it is not an
    // H002, which rules out the old object even if one class derived from the other.
    EXPECT_NE(dynamic_cast<BMFarbinterpolationH001*>(f->familieH.get()), nullptr);
    EXPECT_EQ(dynamic_cast<BMFarbinterpolationH002*>(f->familieH.get()), nullptr);
}

// With the flag byte set a run writes planes of the mosaic's size at the
// region's place, the same for every number: core, strips, zeroed and
// mirrored borders are where the flag-clear run into region-sized planes
// puts them, shifted by the region's top and left, and nothing outside the
// region is touched.
TEST(RalixFarbinterpolation, FlagByteMovesTheWholeResultToTheRegion)
{
    const int R = 160, C = 176;
    Image mosaik;
    mosaik.rows = R;
    mosaik.columns = C;
    mosaik.samples = fixtures::Random(R, C, 17u);
    CI2Matrix m = mosaik.view();
    // Top, left, height, width: inside at odd places, at the image's corner,
    // and reaching its bottom right; each keeps an inner area as wide as the
    // largest margin (30).
    const std::array<int, 4> bereiche[] = {{21, 13, 95, 111}, {0, 0, 96, 100}, {64, 72, 96, 104}};
    for (const auto& [top, left, H, W] : bereiche)
        for (int nummer : {2018, 2133, 2202})
            for (int modus : {1, 0, 6}) {
                SCOPED_TRACE(testing::Message() << nummer << " mode " << modus << " at " << top << "," << left);
                auto f = Neu();
                Randmodus(*f, modus);
                CBereich_Offset b = Bereich(top, left, top + H - 1, left + W - 1, 2);
                Drei klein(H, W, 7);
                ASSERT_EQ(f->FarbinterpolationBereich(nummer, &b, &m, &klein.vr, &klein.vg, &klein.vb), 0);
                Drei voll(R, C, 7);
                // The same region is run again with only the flag changed, so any difference
                // between the two results comes from the flag.
                b.flag = 1;
                ASSERT_EQ(f->FarbinterpolationBereich(nummer, &b, &m, &voll.vr, &voll.vg, &voll.vb), 0);
                // Matches inside the region and changes outside it are counted, so a wrong
                // placement gives two numbers per case instead of thousands of failure lines.
                int gleich = 0, aussen = 0;
                for (const auto& [k, v] : {std::pair{&klein.r, &voll.r}, {&klein.g, &voll.g}, {&klein.b, &voll.b}})
                    for (int r = 0; r < R; ++r)
                        for (int c = 0; c < C; ++c) {
                            const bool drin = r >= top && r < top + H && c >= left && c < left + W;
                            if (drin)
                                gleich += k->at(r - top, c - left) == v->at(r, c);
                            else
                                aussen += v->at(r, c) != 7;
                        }
                // Three planes of H by W samples: each one inside the region must agree with the
                // small run, and not a single 7 outside may be gone.
                EXPECT_EQ(gleich, 3 * H * W);
                EXPECT_EQ(aussen, 0);
            }

    // Planes that cannot hold the region at its place are refused.
    auto f = Neu();
    CBereich_Offset b = Bereich(20, 24, 59, 71, 2);
    b.flag = 1;
    // The region starts at row 20 and column 24, so its place needs at least 60 by 72 samples;
    // planes of 40 by 48 would fit only with the flag clear.
    Drei klein(40, 48, 7);
    EXPECT_EQ(f->FarbinterpolationMitRand(2018, &b, &m, &klein.vr, &klein.vg, &klein.vb), 8);
    EXPECT_EQ(klein.g.samples, std::vector<uint16_t>(40 * 48, 7));
}

// The one-sweep demosaicing runs its region in row bands: the core run
// gives the planes of one class run over the whole region, and the run with
// borders those of the facade's one-piece run (a facade inside a parallel
// region runs in one piece), on one thread and on four, with the same
// progress counts and log.
TEST(RalixFarbinterpolation, OneSweepRunsInBandsGiveTheWholeRegionsPlanes)
{
    const int R = 300, C = 97;
    Image mosaik(R, C);
    mosaik.samples = fixtures::Random(R, C, 23u, 0x3fff);
    CI2Matrix m = mosaik.view();
    // Top, left, bottom, right and phase. The heights are 300, 286, 299, 131 and 34 rows, so tall
    // and short regions are split, with odd and even corners and with and without room around
    // them.
    const int regionen[][5] = {
        {0, 0, R - 1, C - 1, 0}, {3, 5, 288, 90, 3}, {1, 2, R - 1, C - 1, 1}, {10, 0, 140, C - 1, 2}, {7, 4, 40, 60, 0}};
    // Copies the labels out of the table, so that the reference log can be kept after its facade
    // is gone.
    auto log = [](const CTimeTable& t) {
        std::vector<std::string> v;
        for (int k = 0; k < t.Size(); ++k)
            v.push_back(t.label[k]);
        return v;
    };
    const int before = omp_get_max_threads();
    for (const auto& g : regionen) {
        SCOPED_TRACE("region " + std::to_string(g[0]) + " " + std::to_string(g[1]) + " " + std::to_string(g[2]));
        const int H = g[2] - g[0] + 1, W = g[3] - g[1] + 1;
        for (bool mitRand : {false, true}) {
            SCOPED_TRACE(mitRand ? "with borders" : "core");
            // Filled with 7 while the planes compared with it are filled with 9: a sample that
            // neither run wrote would differ and not pass as equal.
            Drei ref(H, W, 7);
            std::vector<std::string> refLog;
            int refRest = -1, refPosition = -1;
            if (!mitRand) {
                // Number 2018 stands for 017, so that class run once over the whole region is the
                // reference for the core run, in its planes as well as its progress counts.
                BMFarbinterpolation017 o;
                CBereich_Offset b = Bereich(g[0], g[1], g[2], g[3], g[4]);
                ASSERT_EQ(o.Farbinterpolation(&b, &m, &ref.vr, &ref.vg, &ref.vb), 0);
                refRest = o.fortschrittRest;
                refPosition = o.schrittZahl;
            } else {
                auto f = Neu();
                int status = -1;
#pragma omp parallel num_threads(2)
                // Only thread 0 calls the facade, and the other one idles: the region exists just
                // to put the call inside a parallel one.
                if (omp_get_thread_num() == 0) {
                    CBereich_Offset b = Bereich(g[0], g[1], g[2], g[3], g[4]);
                    status = f->FarbinterpolationBereich(2018, &b, &m, &ref.vr, &ref.vg, &ref.vb);
                }
                // Checked after the parallel region, because a failing ASSERT returns from the
                // function and OpenMP does not allow leaving a parallel block that way. The start
                // value of -1 fails the check if the call never ran.
                ASSERT_EQ(status, 0);
                refLog = log(*f->schrittTabelle);
                f->HoleFortschritt(2018, &refRest, nullptr, &refPosition);
            }
            for (int threads : {1, 4}) {
                omp_set_num_threads(threads);
                auto f = Neu();
                Drei e(H, W, 9);
                CBereich_Offset b = Bereich(g[0], g[1], g[2], g[3], g[4]);
                const int status = mitRand ? f->FarbinterpolationBereich(2018, &b, &m, &e.vr, &e.vg, &e.vb)
                                           : f->FarbinterpolationKernbereich(2018, &b, &m, &e.vr, &e.vg, &e.vb);
                ASSERT_EQ(status, 0);
                EXPECT_EQ(e.r.samples, ref.r.samples) << threads;
                EXPECT_EQ(e.g.samples, ref.g.samples) << threads;
                EXPECT_EQ(e.b.samples, ref.b.samples) << threads;
                // Other start values than the reference's -1, so counts that were written in
                // neither run cannot look equal.
                int rest = -2, position = -2;
                f->HoleFortschritt(2018, &rest, nullptr, &position);
                EXPECT_EQ(rest, refRest);
                EXPECT_EQ(position, refPosition);
                if (mitRand) {
                    EXPECT_EQ(log(*f->schrittTabelle), refLog);
                }
            }
        }
    }
    omp_set_num_threads(before);
}

// The banded one-sweep run reports the one run's progress steps to the
// class's callback, and a stop request ends it with the same code.
TEST(RalixFarbinterpolation, OneSweepBandsReportTheWholeRunsProgress)
{
    const int R = 300, C = 97;
    Image mosaik(R, C);
    mosaik.samples = fixtures::Random(R, C, 29u, 0x3fff);
    CI2Matrix m = mosaik.view();
    // Once without a stop request and once with a stop at the first report.
    for (int stop : {-1, 1}) {
        SCOPED_TRACE(stop);
        // Makes one run and returns its status with the steps reported. The shared record is
        // cleared and the stop point set first, so nothing from an earlier run is mixed in.
        auto lauf = [&](bool einStueck) {
            gemeldet.clear();
            stopBei = stop;
            auto f = Neu();
            f->ueberwachung.callback2 = Mitschrift;
            f->ueberwachung.meldeIntervall = 1;
            Drei e(R, C);
            int status = -1;
            auto rufen = [&] {
                CBereich_Offset b = Bereich(0, 0, R - 1, C - 1, 1);
                status = f->FarbinterpolationKernbereich(2018, &b, &m, &e.vr, &e.vg, &e.vb);
            };
            if (einStueck) {
#pragma omp parallel num_threads(2)
                if (omp_get_thread_num() == 0)
                    rufen();
            } else {
                rufen();
            }
            return std::make_pair(status, gemeldet);
        };
        const auto ref = lauf(true);
        // A stop request ends the run with 3; without one it finishes with 0.
        EXPECT_EQ(ref.first, stop < 0 ? 0 : 3);
        // Without this, two runs that reported nothing at all would pass as equal.
        EXPECT_FALSE(ref.second.empty());
        EXPECT_EQ(lauf(false), ref);
    }
    // The stop point is shared by the whole file, so it goes back to never stopping.
    stopBei = -1;
}

// The tone passes of 2119 and 2120 reach beyond the tones the steps before
// them write: every output sample of a region run still comes from the
// mosaic alone, whatever the planes held, on one thread or four.
TEST(RalixFarbinterpolation, TonePassClassesWriteEverySampleFromTheMosaic)
{
    const struct {
        int rows, cols;
    } groessen[] = {{40, 43}, {43, 40}, {100, 101}};
    const int before = omp_get_max_threads();
    for (const auto& g : groessen) {
        Image bild(g.rows, g.cols);
        bild.samples = fixtures::Random(g.rows, g.cols, 19u);
        for (int nummer : {2119, 2120})
            for (bool mitRand : {false, true})
                for (int phase = 0; phase < 4; ++phase) {
                    SCOPED_TRACE(::testing::Message() << g.rows << "x" << g.cols << " number " << nummer
                                                      << (mitRand ? " MitRand" : " Bereich") << " phase " << phase);
                    // Holds the planes of the first combination for this phase. The five others,
                    // from two thread counts and three fills, must reproduce them exactly.
                    std::vector<uint16_t> erstes[3];
                    for (int threads : {1, 4})
                        for (int fuellung = 0; fuellung < 3; ++fuellung) {
                            omp_set_num_threads(threads);
                            auto f = Neu();
                            CI2Matrix m = bild.view();
                            CBereich_Offset b = Bereich(0, 0, g.rows - 1, g.cols - 1, phase);
                            Image e[3];
                            CI2Matrix v[3];
                            for (int k = 0; k < 3; ++k) {
                                // Fill 0 gives zeros, fill 1 the largest 16-bit value, and fill 2
                                // replaces that by random samples, different for each plane. A
                                // sample the run left unwritten would differ between them.
                                e[k] = Image(g.rows, g.cols, fuellung == 0 ? 0 : 0xffff);
                                if (fuellung == 2)
                                    e[k].samples = fixtures::Random(g.rows, g.cols, uint32_t(50 + k), 0xffff);
                                // The view is taken last, because assigning a new sample vector
                                // may move the storage that an earlier view would point to.
                                v[k] = e[k].view();
                            }
                            const int status = mitRand ? f->FarbinterpolationMitRand(nummer, &b, &m, &v[0], &v[1], &v[2])
                                                       : f->FarbinterpolationBereich(nummer, &b, &m, &v[0], &v[1], &v[2]);
                            ASSERT_EQ(status, 0);
                            for (int k = 0; k < 3; ++k) {
                                if (erstes[k].empty())
                                    erstes[k] = e[k].samples;
                                else
                                    ASSERT_EQ(e[k].samples, erstes[k]) << "plane " << k << " fill " << fuellung
                                                                       << " threads " << threads;
                            }
                        }
                }
    }
    omp_set_num_threads(before);
}

// Runs at another depth than the frame's are converted back onto its range;
// only the samples the run wrote may be. Planes larger than the region (the
// mosaic's size among them) keep the caller's samples wherever the run does
// not write (the borders' zeroing and strips reach to the planes' edges),
// and what the run gives does not depend on what the planes held before.
TEST(RalixFarbinterpolation, DepthConversionTouchesOnlyWhatTheRunWrote)
{
    // Maxima on both sides of the usual 16383: 1023 for 10-bit and 65535 for 16-bit frames. The
    // mosaic is made with the same maximum as the facade.
    const struct {
        int maximum, nummer;
    } faelle[] = {{1023, 2133}, {1023, 2119}, {1023, 2105}, {0xffff, 2018}, {0xffff, 2119}, {0xffff, 2202}};
    const int R = 80, C = 96, H = 40, W = 48;
    for (const auto& fall : faelle)
        for (int modus : {1, 0}) {
            SCOPED_TRACE(testing::Message() << fall.nummer << " at maximum " << fall.maximum << ", mode " << modus);
            Image mosaik;
            mosaik.rows = R;
            mosaik.columns = C;
            mosaik.samples = fixtures::Random(R, C, 31u, fall.maximum);
            CI2Matrix m = mosaik.view();
            CBereich_Offset b = Bereich(20, 24, 20 + H - 1, 24 + W - 1, 1);
            std::vector<uint16_t> ref;
            // The zero fill must come first, since its result becomes the reference. The other two
            // fills stay within 1023, the smaller maximum, and the last one equals it.
            for (uint16_t fuell : {uint16_t(0), uint16_t(0x3f), uint16_t(0x3ff)}) {
                std::unique_ptr<RalixInterpolationsInterface1> f(ErzeugeRalixInterpolationsInterface1(fall.maximum));
                Randmodus(*f, modus);
                Drei e(R, C, fuell);
                ASSERT_EQ(f->FarbinterpolationBereich(fall.nummer, &b, &m, &e.vr, &e.vg, &e.vb), 0);
                std::vector<uint16_t> alle;
                for (const Image* p : {&e.r, &e.g, &e.b})
                    alle.insert(alle.end(), p->samples.begin(), p->samples.end());
                if (ref.empty()) {
                    ref = alle;
                    continue;
                }
                // Against the run into zeros: a sample is what that run
                // wrote, or the caller's own where it wrote nothing.
                int drinAnders = 0, aussenAnders = 0;
                for (std::size_t i = 0; i < alle.size(); ++i) {
                    // The three planes lie one after another, 80 x 96 = 7680 samples each. Index
                    // 7777 is 97 into the second plane, so row 1 and column 1; the column needs no
                    // reduction to the plane first, as 7680 is a multiple of 96.
                    const int r = int(i % (std::size_t(R) * C)) / C, c = int(i % C);
                    // With the flag clear the region sits at the planes' top left, so rows below
                    // 40 and columns below 48 belong to it. There the result may not depend on the
                    // fill; outside, a sample may also keep the fill where the reference is 0.
                    if (r < H && c < W)
                        drinAnders += alle[i] != ref[i];
                    else
                        aussenAnders += alle[i] != ref[i] && !(ref[i] == 0 && alle[i] == fuell);
                }
                EXPECT_EQ(drinAnders, 0) << "fill " << fuell;
                EXPECT_EQ(aussenAnders, 0) << "fill " << fuell;
            }
        }
}
