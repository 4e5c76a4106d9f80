/*
 * Checks the pixel arithmetic of the image facade: operations on two images, on one image in
 * place, on three colour planes, on point lists and on Bayer patterns, and the detail operations
 * with their noise threshold. Most tests build one-row images from literal samples, pass views of
 * them to the facade and compare the samples afterwards, since the operations write through the
 * view into the image. Tables of lambdas let one loop run many operations. The expected values fix
 * where a result is clamped, where it wraps at 16 bits, and which arguments leave the image as it
 * was.
 */
#include "BildAlgorithmenInterface1.h"
#include "GrauwertArithmetik.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

using Samples = std::vector<uint16_t>;

// Builds an image of one row with as many columns as there are samples. The size is read before
// the move, and the moved vector has just that length, so dimensions and samples agree.
Image Row(Samples v)
{
    Image img(1, int(v.size()));
    img.samples = std::move(v);
    return img;
}

// Owns one facade. Tests that create it inside their loop give each case fresh state; tests that
// create it once let the cases share the facade's tables and log.
struct Fixture {
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
};

// One operation on the images A, B (and W); `expectA`/`expectB` are the
// images after the call.
struct ZweiBildFall {
    const char* name;
    // An empty w is replaced by zeros of A's length; only the Ueberblenden cases read it.
    Samples a, b, w;
    // Each operation gets all three views, so one signature fits the whole table and a lambda
    // ignores what it doesn't need.
    std::function<int(BildAlgorithmenInterface1&, CI2Matrix*, CI2Matrix*, CI2Matrix*)> op;
    // Both images are compared, which also proves that the source operand is not changed.
    // Operations with Links or _L in their name write A, as does VerstaerkungMitOffset; the others
    // write B.
    Samples expectA, expectB;
};

} // namespace

TEST(GrauwertArithmetik, TwoImageOperations)
{
    using F = BildAlgorithmenInterface1;
    // Some traces. GewichtetUeberlagern uses A as its own weight: ((100 - 10) * 20 + 10 * 10) /
    // 100 = 19. Ueberblenden with weight 1 of 4 gives (1 * 100 + 3 * 0) / 4 = 25. Verhaeltnis
    // takes the offset 100 from both sides: 1000 * (150 - 100) / (200 - 100) = 500, and a negative
    // quotient becomes 0. Addition wraps at the top, 119988 turning into 54452, while
    // DifferenzMitOffset stops at 65535. WurzelNormierung treats a divisor of 0 as 1 and one above
    // 16 as 16.
    const ZweiBildFall faelle[] = {
        {"Maximum", {1, 9, 5}, {4, 2, 5}, {}, [](F& f, auto a, auto b, auto) { return f.BildMaximum(a, b); },
         {1, 9, 5}, {4, 9, 5}},
        {"Minimum", {1, 9, 5}, {4, 2, 5}, {}, [](F& f, auto a, auto b, auto) { return f.BildMinimum(a, b); },
         {1, 9, 5}, {1, 2, 5}},
        {"Und", {0xf0f0, 3}, {0xff00, 6}, {}, [](F& f, auto a, auto b, auto) { return f.BildUnd(a, b); },
         {0xf0f0, 3}, {0xf000, 2}},
        {"Oder", {0xf0f0, 3}, {0xff00, 6}, {}, [](F& f, auto a, auto b, auto) { return f.BildOder(a, b); },
         {0xf0f0, 3}, {0xfff0, 7}},
        {"Xor", {0xf0f0, 3}, {0xff00, 6}, {}, [](F& f, auto a, auto b, auto) { return f.BildXor(a, b); },
         {0xf0f0, 3}, {0x0ff0, 5}},
        {"GewichtetUeberlagern k=100", {10, 50}, {20, 40}, {},
         [](F& f, auto a, auto b, auto) { return f.BildGewichtetUeberlagern(100, a, b); }, {10, 50},
         {(90 * 20 + 100) / 100, (50 * 40 + 2500) / 100}},
        {"Ueberblenden", {100, 100}, {0, 200}, {1, 3},
         [](F& f, auto a, auto b, auto w) { return f.BildUeberblenden(4, a, b, w); }, {100, 100}, {25, 125}},
        {"UeberblendenLinks", {100, 100}, {0, 200}, {1, 3},
         [](F& f, auto a, auto b, auto w) { return f.BildUeberblendenLinks(4, a, b, w); }, {25, 125}, {0, 200}},
        {"GewichtetUeberlagernLinks", {10}, {20}, {},
         [](F& f, auto a, auto b, auto) { return f.BildGewichtetUeberlagernLinks(100, a, b); }, {19}, {20}},
        {"Addition clamps at 0 only", {10, 60000}, {5, 60000}, {},
         [](F& f, auto a, auto b, auto) { return f.BildAddition(-12, a, b, 0); }, {10, 60000},
         {3, uint16_t(120000 - 12)}},
        {"AdditionLinks", {10}, {5}, {}, [](F& f, auto a, auto b, auto) { return f.BildAdditionLinks(-20, a, b, 0); },
         {0}, {5}},
        {"DifferenzMitOffset", {10, 0, 65535}, {5, 100, 0}, {},
         [](F& f, auto a, auto b, auto) { return f.BildDifferenzMitOffset(50, a, b, 0); }, {10, 0, 65535},
         {55, 0, 65535}},
        {"DifferenzMitOffset_L", {10}, {5}, {},
         [](F& f, auto a, auto b, auto) { return f.BildDifferenzMitOffset_L(50, a, b); }, {55}, {5}},
        {"DifferenzPlus", {10, 3}, {5, 4}, {}, [](F& f, auto a, auto b, auto) { return f.BildDifferenzPlus(a, b, 0); },
         {10, 3}, {5, 0}},
        {"DifferenzPlus_L", {10, 3}, {5, 4}, {}, [](F& f, auto a, auto b, auto) { return f.BildDifferenzPlus_L(a, b); },
         {5, 0}, {5, 4}},
        {"DifferenzGroesserNull2", {100, 3}, {5, 4}, {},
         [](F& f, auto a, auto b, auto) { return f.BildDifferenzGroesserNull2(50, a, b, 0); }, {100, 3}, {50, 0}},
        {"DifferenzGroesserNull2_L", {100, 3}, {5, 4}, {},
         [](F& f, auto a, auto b, auto) { return f.BildDifferenzGroesserNull2_L(50, a, b); }, {50, 0}, {5, 4}},
        {"BetragsDifferenz", {10, 3}, {5, 40}, {},
         [](F& f, auto a, auto b, auto) { return f.BildBetragsDifferenz(a, b, 0); }, {10, 3}, {5, 37}},
        {"Verhaeltnis", {150, 50, 90}, {200, 200, 80}, {},
         [](F& f, auto a, auto b, auto) { return f.BildVerhaeltnis(1000, 100, a, b); }, {150, 50, 90},
         {500, 0, 500}},
        {"VerhaeltnisLinks", {200, 100}, {150, 150}, {},
         [](F& f, auto a, auto b, auto) { return f.BildVerhaeltnisLinks(1000, 100, a, b); }, {500, 0}, {150, 150}},
        {"Produkt", {300, 7}, {200, 3}, {}, [](F& f, auto a, auto b, auto) { return f.BildProdukt(4, a, b); },
         {300, 7}, {15000, 5}},
        {"ProduktShift", {300, 65535}, {200, 65535}, {},
         [](F& f, auto a, auto b, auto) { return f.BildProduktShift(4, a, b); }, {300, 65535},
         {3750, uint16_t(int(0xfffe0001u) >> 4)}},
        {"VerstaerkungMitOffset", {3, 3}, {110, 90}, {},
         [](F& f, auto a, auto b, auto) { return f.BildVerstaerkungMitOffset(200, 100, a, b); }, {130, 70}, {110, 90}},
        {"WurzelNormierung", {0, 4, 16, 99}, {256, 256, 256, 256}, {},
         [](F& f, auto a, auto b, auto) { return f.WurzelNormierung(16, 0, a, b); }, {0, 4, 16, 99},
         {1024, 512, 256, 256}},
        {"WurzelNormierungLinks saturates", {1}, {0xffff}, {},
         [](F& f, auto a, auto b, auto) { return f.WurzelNormierungLinks(16, 0, a, b); }, {65535}, {0xffff}},
    };
    for (const ZweiBildFall& c : faelle) {
        // A new facade for each case, so no table or log entry from an earlier operation can
        // influence the result.
        Fixture fx;
        Image a = Row(c.a), b = Row(c.b), w = Row(c.w.empty() ? Samples(c.a.size(), 0) : c.w);
        CI2Matrix va = a.view(), vb = b.view(), vw = w.view();
        EXPECT_EQ(c.op(*fx.f, &va, &vb, &vw), 0) << c.name;
        EXPECT_EQ(a.samples, c.expectA) << c.name;
        EXPECT_EQ(b.samples, c.expectB) << c.name;

        // A second image of another size is refused without a write.
        Image kurz = Row(Samples(c.a.size() + 1, 77));
        // One sample longer than A and B, and filled with 77 so that any write would show.
        Image a2 = Row(c.a), b2 = Row(c.b);
        CI2Matrix vk = kurz.view(), va2 = a2.view(), vb2 = b2.view();
        // The odd-sized image is passed once as B and once as A, because either one may be the
        // target. Only the samples are compared here, not the return value.
        c.op(*fx.f, &va2, &vk, &vw);
        c.op(*fx.f, &vk, &vb2, &vw);
        EXPECT_EQ(kurz.samples, Samples(c.a.size() + 1, 77)) << c.name;
        EXPECT_EQ(a2.samples, c.a) << c.name;
        EXPECT_EQ(b2.samples, c.b) << c.name;
    }
}

TEST(GrauwertArithmetik, ZeroDivisorsAreRefused)
{
    Fixture fx;
    Image a = Row({10, 20}), b = Row({30, 40}), w = Row({1, 1});
    CI2Matrix va = a.view(), vb = b.view(), vw = w.view();
    // With a divisor of 0 the calls still return 0 and change neither image, so a caller can't
    // tell a refusal from success by the return value.
    EXPECT_EQ(fx.f->BildGewichtetUeberlagern(0, &va, &vb), 0);
    EXPECT_EQ(fx.f->BildUeberblenden(0, &va, &vb, &vw), 0);
    EXPECT_EQ(fx.f->BildGewichtetUeberlagernLinks(0, &va, &vb), 0);
    EXPECT_EQ(fx.f->BildUeberblendenLinks(0, &va, &vb, &vw), 0);
    EXPECT_EQ(fx.f->BildProdukt(0, &va, &vb), 0);
    EXPECT_EQ(a.samples, (Samples{10, 20}));
    EXPECT_EQ(b.samples, (Samples{30, 40}));
}

TEST(GrauwertArithmetik, SingleImageOperations)
{
    using F = BildAlgorithmenInterface1;
    // Limits differ between operations. ShiftLinksBegrenzt cuts 5000 << 2 = 20000 to 16383,
    // whereas ShiftLinks drops the high bits, 0x4001 << 2 becoming 0x0004. Multiplikation wraps
    // 90000 to 24464 but turns a negative product into 0. Shifts by -1 or 32 leave the image
    // alone.
    struct Fall {
        const char* name;
        Samples in;
        // Arguments that leave the image unchanged, such as a shift of -1 or low >= high, are also
        // expected to return 0.
        std::function<int(F&, CI2Matrix*)> op;
        // Invertierung with 0 takes the image's own maximum, here 1000, as the reference.
        // KehrwertBild divides 3 << 2 = 12 by each sample and counts a 0 as 1, so {0, 4, 3}
        // becomes {12, 3, 4}. A rotation by 5 in a row of 4 equals one by 1. DynamikGrau
        // truncates: (1500 * 5461) >> 12 = 1999.
        Samples expect;
    } faelle[] = {
        {"ShiftLinksBegrenzt", {5000, 1000}, [](F& f, auto m) { return f.GrauwertShiftLinksBegrenzt(2, 16383, m); },
         {16383, 4000}},
        {"ShiftLinksBegrenzt s=0", {5000}, [](F& f, auto m) { return f.GrauwertShiftLinksBegrenzt(0, 16383, m); },
         {5000}},
        {"ShiftLinks keeps low bits", {0x4001}, [](F& f, auto m) { return f.GrauwertShiftLinks(2, m); }, {0x0004}},
        {"ShiftLinks s=-1", {7}, [](F& f, auto m) { return f.GrauwertShiftLinks(-1, m); }, {7}},
        {"ShiftRechts", {7, 64}, [](F& f, auto m) { return f.GrauwertShiftRechts(2, m, 0); }, {1, 16}},
        {"ShiftRechts s=32", {7}, [](F& f, auto m) { return f.GrauwertShiftRechts(32, m, 0); }, {7}},
        {"AdditionBegrenzt", {10, 16000}, [](F& f, auto m) { return f.GrauwertAdditionBegrenzt(500, 16383, m, 0); },
         {510, 16383}},
        {"AdditionGrau", {10, 65000}, [](F& f, auto m) { return f.GrauwertAdditionGrau(-20, m); }, {0, 64980}},
        {"Multiplikation", {30000, 7}, [](F& f, auto m) { return f.GrauwertMultiplikation(3.0f, m); }, {24464, 21}},
        {"Multiplikation negative", {30000}, [](F& f, auto m) { return f.GrauwertMultiplikation(-1.0f, m); }, {0}},
        {"Invertierung m=0", {0, 1000, 400}, [](F& f, auto m) { return f.Invertierung(0, m); }, {1000, 0, 600}},
        {"Invertierung m", {0, 1000}, [](F& f, auto m) { return f.Invertierung(500, m); }, {500, 0}},
        {"KonstantSetzen", {1, 2}, [](F& f, auto m) { return f.BildKonstantSetzen(-3, m, 0); }, {0, 0}},
        {"BetragsDifferenzGrau", {10, 30}, [](F& f, auto m) { return f.GrauwertBetragsDifferenzGrau(20, m); },
         {10, 10}},
        {"DynamikGrau", {2500, 900, 4000, 5000},
         [](F& f, auto m) { return f.DynamikbereichAnpassungGrau(1000, 4000, m); }, {1999, 0, 3999, 4000}},
        {"DynamikGrau low>=high", {2500}, [](F& f, auto m) { return f.DynamikbereichAnpassungGrau(5, 5, m); }, {2500}},
        {"ZeilenRotation 1", {1, 2, 3, 4}, [](F& f, auto m) { return f.ZeilenRotation(1, m); }, {4, 1, 2, 3}},
        {"ZeilenRotation -1", {1, 2, 3, 4}, [](F& f, auto m) { return f.ZeilenRotation(-1, m); }, {2, 3, 4, 1}},
        {"ZeilenRotation 5", {1, 2, 3, 4}, [](F& f, auto m) { return f.ZeilenRotation(5, m); }, {4, 1, 2, 3}},
        {"KehrwertBild", {0, 4, 3}, [](F& f, auto m) { return f.KehrwertBild(3, 2, m, 0); }, {12, 3, 4}},
    };
    for (const Fall& c : faelle) {
        Fixture fx;
        Image img = Row(c.in);
        CI2Matrix v = img.view();
        EXPECT_EQ(c.op(*fx.f, &v), 0) << c.name;
        EXPECT_EQ(img.samples, c.expect) << c.name;
    }
}

TEST(GrauwertArithmetik, LabelledOperationsWriteTheirFrame)
{
    // One facade serves all cases on purpose, since the test is about what happens to its log from
    // call to call.
    Fixture fx;
    Image img = Row({1, 2, 3});
    CI2Matrix v = img.view();
    // The lambdas capture fx and v by reference and work on the same image one after another. The
    // sample values don't matter here, only the labels.
    struct Fall {
        std::function<void()> op;
        const char* label;
    } faelle[] = {
        {[&] { EXPECT_EQ(0, fx.f->GrauwertShiftRechts(1, &v, 0)); }, "GrauwertShiftRechts"},
        {[&] { EXPECT_EQ(0, fx.f->ZeilenRotation(1, &v)); }, "ZeilenRotation"},
        {[&] { EXPECT_EQ(0, fx.f->SpaltenRotation(1, &v)); }, "SpaltenRotation"},
        {[&] { EXPECT_EQ(0, fx.f->DynamikbereichAnpassungGrau(0, 10, &v)); }, "DynamikbereichAnpassung"},
        {[&] { EXPECT_EQ(0, fx.f->BildDifferenzMitOffset(0, &v, &v, 0)); }, "BildDifferenzMitOffset"},
        {[&] { EXPECT_EQ(0, fx.f->BildDifferenzPlus_L(&v, &v)); }, "BildDifferenzPlus_L"},
    };
    for (const Fall& c : faelle) {
        c.op();
        // The log holds exactly two entries after each call although the facade is shared, so a
        // labelled operation starts the log afresh instead of adding to it.
        EXPECT_EQ(testsupport::Labels(*fx.f->GetTimeTable()), (std::vector<std::string>{"Start", c.label}));
    }
    // Unlabelled operations leave the log alone.
    EXPECT_EQ(0, fx.f->BildMaximum(&v, &v));
    // Relies on BildDifferenzPlus_L being the last row of the table; a row added after it changes
    // the label expected here.
    EXPECT_EQ(testsupport::Labels(*fx.f->GetTimeTable()).back(), "BildDifferenzPlus_L");
}

TEST(GrauwertArithmetik, ColumnRotationMovesWholeRows)
{
    Fixture fx;
    Image img(3, 2);
    img.samples = {1, 2, 3, 4, 5, 6};
    CI2Matrix v = img.view();
    EXPECT_EQ(0, fx.f->SpaltenRotation(1, &v));
    // A shift of 1 moves each row down by one and brings the last row, {5, 6}, to the top.
    EXPECT_EQ(img.samples, (Samples{5, 6, 1, 2, 3, 4}));
    // With 3 rows, -4 has the effect of -1 and undoes the rotation before it.
    EXPECT_EQ(0, fx.f->SpaltenRotation(-4, &v));
    EXPECT_EQ(img.samples, (Samples{1, 2, 3, 4, 5, 6}));
}

TEST(GrauwertArithmetik, PlanesAndPoints)
{
    Fixture fx;
    Image p0 = Row({10, 500}), p1 = Row({20, 600}), p2 = Row({30, 700});
    C3I2Matrizen rgb;
    // The planes refer to the samples of p0, p1 and p2, so results can be read from these images,
    // which must outlive rgb.
    rgb.Init(1, 2, p0.samples.data(), p1.samples.data(), p2.samples.data());
    EXPECT_EQ(0, fx.f->GrauwertAdditionRGBBegrenzt(-15, 650, &rgb));
    EXPECT_EQ(p0.samples, (Samples{0, 485}));
    // 700 - 15 = 685 is above the limit of 650 and gets cut, while 30 - 15 = 15 stays.
    EXPECT_EQ(p2.samples, (Samples{15, 650}));
    EXPECT_EQ(0, fx.f->GrauwertBetragsDifferenz(100, &rgb));
    // Builds on the addition before it: p1 held {5, 585} by then, and the distances from 100 are
    // 95 and 485.
    EXPECT_EQ(p1.samples, (Samples{95, 485}));

    C3I2Matrizen dyn;
    Image e0 = Row({2500}), e1 = Row({2500}), e2 = Row({2500});
    dyn.Init(1, 1, e0.samples.data(), e1.samples.data(), e2.samples.data());
    EXPECT_EQ(0, fx.f->DynamikbereichAnpassung(1000, 4000, &dyn));
    // The factor is 4000 * 4096 / 3000, truncated to 5461. Adding 2048 before the shift rounds the
    // result to 2000, where the one-image form gives 1999 for the same sample.
    EXPECT_EQ(e0.samples[0], (1500 * 5461 + 2048) >> 12);

    CPunktWertVektor pts;
    EXPECT_EQ(0, pts.Init(4, 0, 0, 0));
    EXPECT_EQ(1, pts.entries[0].Setzen(0, 1, 77));
    EXPECT_EQ(1, pts.entries[1].Setzen(5, 0, 99)); // outside the image: skipped
    // Setzen fills a single entry and cannot reach the vector's count, so the number of valid
    // points is set by hand.
    pts.count = 2;
    Image img(2, 2, 3);
    CI2Matrix v = img.view();
    // With -1 each point is drawn with its own value, so 77 lands in row 0, column 1.
    EXPECT_EQ(0, fx.f->PunkteEinzeichnen(-1, &pts, &v, 0));
    EXPECT_EQ(img.samples, (Samples{3, 77, 3, 3}));
    // Drawing the same points twice with 0x10 must give the earlier image back.
    EXPECT_EQ(0, fx.f->PunkteEinzeichnen(0x10, &pts, &v, 0));
    EXPECT_EQ(0, fx.f->PunkteEinzeichnen(0x10, &pts, &v, 0));
    EXPECT_EQ(img.samples, (Samples{3, 77, 3, 3}));
    // Type 2 maps each value through the list; values past its count give 0.
    Image map = Row({0, 1, 2, 300});
    CI2Matrix vm = map.view();
    EXPECT_EQ(0, fx.f->PunkteEinzeichnen(0, &pts, &vm, 2));
    // The sample is the index into the list: 0 gives 77 and 1 gives 99, although that point lies
    // outside the 2x2 image, because positions play no part here. 2 equals the count and already
    // gives 0.
    EXPECT_EQ(map.samples, (Samples{77, 99, 0, 0}));
}

TEST(GrauwertArithmetik, BayerReciprocalAndGreenDifferences)
{
    Fixture fx;
    Image img(3, 2);
    img.samples = {1, 2, 4, 0, 7, 7};
    CI2Matrix v = img.view();
    // One numerator for each place in the 2x2 pattern, in row order.
    const int num[4] = {8, 16, 32, 64};
    EXPECT_EQ(0, fx.f->KehrwertBildBayer(num, 1, &v));
    // The numerators are shifted left by 1 first: 16 / 1, 32 / 2 and 64 / 4 all give 16, and the 0
    // counts as 1, giving 128. The third row has no partner row to complete a 2x2 block and keeps
    // its 7s.
    EXPECT_EQ(img.samples, (Samples{16, 16, 16, 128, 7, 7}));

    Image a(2, 2), b(2, 2, 10), c(2, 2, 999);
    a.samples = {15, 30, 40, 5};
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
    EXPECT_EQ(0, fx.f->GruenDifferenz(0, 100, &va, &vb, &vc, 0));
    // (0,0) green: |15 - 10|; (0,1) colour: 30 + 100 - 10.
    EXPECT_EQ(c.samples, (Samples{5, 120, 130, 5}));
    // Refilled with 999 so that sites this call skips stay visible.
    c.samples.assign(4, 999);
    EXPECT_EQ(0, fx.f->GruenDifferenz(0, 100, &va, &vb, &vc, 2));
    // The last argument 2 writes only the green sites, now with the offset: 15 + 100 - 10 = 105
    // and 5 + 100 - 10 = 95. The colour sites keep 999.
    EXPECT_EQ(c.samples, (Samples{105, 999, 999, 95}));
    c.samples.assign(4, 999);
    EXPECT_EQ(0, fx.f->GruenDifferenz(1, 20, &va, &vb, &vc, 1));
    // Phase 1 turns (0,0) into a colour site: 15 <= 20 so min(15 + 10, 20).
    EXPECT_EQ(c.samples, (Samples{20, 999, 999, 15}));
}

TEST(GrauwertArithmetik, DetailOperationsCoreNoiseAndClampIndices)
{
    Fixture fx;
    // noise 4: threshold at level 100 with s = 0 is (4 * int(sqrt(100) * 4 + 2)) >> 2 = 42.
    Image a = Row({200, 120, 100}), b = Row({100, 100, 100});
    CI2Matrix va = a.view(), vb = b.view();
    EXPECT_EQ(0, fx.f->DetailVerstaerkung(1000, 0, 4, 1000, 0, 1, &va, &vb));
    // d = 100 - 42 = 58, r = 58: 100 + 58 + 58; small difference cored away.
    EXPECT_EQ(a.samples, (Samples{216, 100, 100}));

    // A reference level above max reads the table's last entry.
    Image hoch = Row({60000}), ref = Row({60000});
    CI2Matrix vh = hoch.view(), vr = ref.view();
    EXPECT_EQ(0, fx.f->DetailVerstaerkung(1000, 2, 4, 10, 0, 1, &vh, &vr));
    // Both images are equal, so there is no detail to boost; the level 60000 itself is cut to the
    // maximum of 1000.
    EXPECT_EQ(hoch.samples[0], 1000);

    // The second pixel puts levels far above the maximum of 1000, 4464 and 65535, through the
    // look-up. Only the first pixel's value is compared.
    Image base = Row({500, 70000 % 65536}), det = Row({500 + 100, 65535});
    CI2Matrix vbase = base.view(), vdet = det.view();
    EXPECT_EQ(0, fx.f->DetailAddition(1000, 0, 0, 50, 1, 1, &vbase, &vdet));
    // noise 0: no coring; d = 600 - 500 = 100, r = min(100 >> 1, 50) = 50.
    EXPECT_EQ(base.samples[0], 550);

    // Table look-ups of the root normalisation stay inside their table.
    Image big = Row({65535}), one = Row({256});
    CI2Matrix vbig = big.view(), vone = one.view();
    EXPECT_EQ(0, fx.f->WurzelNormierung(4, 0, &vbig, &vone));
    // The index 65535 is held at the last entry, 4, whose factor is 1, so the 256 comes out
    // unchanged.
    EXPECT_EQ(one.samples[0], 256); // T[4] = sqrt(4 / 4) * 256
}

TEST(GrauwertArithmetik, DetailOperationsTakeArgumentsFromTheWholeIntRange)
{
    // The threshold is noise times a table entry, well past int for a large
    // noise; a large maximum leaves the 16-bit levels' buckets as they were.
    struct Fall {
        // Selects DetailAddition when true, DetailVerstaerkung otherwise; both take the same list
        // of parameters.
        bool addition;
        int max, s, noise, limit, gs, gain;
        uint16_t a, b, erwartet;
    };
    // With gain 1 and gs 0, DetailVerstaerkung gives b + 2 * (a - b - threshold) as long as no
    // limit cuts in: thresholds 4, 30 and 42 lead to 292, 240 and 216. When everything counts as
    // noise the two operations differ: DetailVerstaerkung ends at B's 100, DetailAddition keeps
    // A's 500. A boost of INT_MIN pushes the sum below zero, which is clamped to 0 and must not
    // overflow on the way.
    const Fall faelle[] = {
        // All of the detail is noise: A becomes the smoothed B.
        {false, 1000, 0, INT_MAX, 1000, 0, 1, 200, 100, 100},
        // A negative threshold of -22548578304 cores nothing away and lifts
        // the detail past the maximum.
        {false, 1000, 0, INT_MIN, 1000, 0, 1, 200, 100, 1000},
        // Level 100 keeps its bucket whatever the maximum: threshold 4 in
        // bucket 0 of s = 30, 30 in bucket 50 of s = 1, 42 in bucket 100.
        {false, INT_MAX, 30, 4, 1000, 0, 1, 200, 100, 292},
        {false, INT_MAX, 1, 4, 1000, 0, 1, 200, 100, 240},
        {false, INT_MAX - 1, 0, 4, 1000, 0, 1, 200, 100, 216},
        // A limit of INT_MIN bounds the boost to [-INT_MIN, INT_MIN], i.e. to INT_MIN.
        {false, 1000, 0, 4, INT_MIN, 0, 1, 200, 100, 0},
        {true, 1000, 0, INT_MAX, 50, 1, 1, 500, 600, 500},
        {true, 1000, 0, 4, INT_MIN, 1, 1, 500, 900, 0},
    };
    // Shared by all rows, so a table kept from a row with another maximum, shift or noise would
    // show up as a wrong value in the next one.
    Fixture fx;
    for (const Fall& c : faelle) {
        Image a = Row({c.a}), b = Row({c.b});
        CI2Matrix va = a.view(), vb = b.view();
        const int r = c.addition ? fx.f->DetailAddition(c.max, c.s, c.noise, c.limit, c.gs, c.gain, &va, &vb)
                                 : fx.f->DetailVerstaerkung(c.max, c.s, c.noise, c.limit, c.gs, c.gain, &va, &vb);
        EXPECT_EQ(r, 0);
        // The parameters are printed because the rows have no names; together with the flag they
        // identify the failing one.
        EXPECT_EQ(a.samples[0], c.erwartet) << c.addition << " " << c.max << " " << c.s << " " << c.noise << " "
                                            << c.limit;
    }
}
