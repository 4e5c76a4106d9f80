/*
 * Checks the thin adapters that copy parameter blocks between plain members and an interpolation
 * or piezo-scan facade. The usual pattern is to prepare a block in the facade, build an adapter on
 * it, change members, call SetPrm and read the block back from the facade itself. That shows both
 * that the values arrive and that the neighbouring ones survive. Other tests cover refusals
 * without a facade or with short arrays, running out of memory, and byte reversal. The position
 * correction is tested through a probe that replaces the real run.
 */
#include "ByteFolgeUmkehren.h"
#include "CBlemishPixel2.h"
#include "CXMT_Interface.h"
#include "CXRB_Interface.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr int kI = RalixInterpolationsInterface1::kMaxInt;
constexpr int kD = RalixInterpolationsInterface1::kMaxDouble;

using Facade = std::unique_ptr<RalixInterpolationsInterface1>;
// The 4095 passed here is the value the callback test expects to find in allgemeinA.
Facade Neu() { return Facade(ErzeugeRalixInterpolationsInterface1(4095)); }

// Sized to the facade's maximum so that one type serves each block. Entries the facade does not
// fill stay 0, which lets the defaulted comparison work on whole blocks.
struct Block {
    std::vector<int> i = std::vector<int>(kI, 0);
    std::vector<double> d = std::vector<double>(kD, 0.0);
    bool operator==(const Block&) const = default;
};

Block Hole(RalixInterpolationsInterface1& f, int id)
{
    Block b;
    f.HolePrmWerte(id, b.i.data(), b.d.data());
    return b;
}

// Every value of the block distinct, so that a value written to the wrong
// place shows.
Block Muster(RalixInterpolationsInterface1& f, int id)
{
    Block b;
    // Ints run from 100 and doubles from 0.25 in steps of 1, so adding 1000 to one entry cannot
    // produce the value of another.
    for (int k = 0; k < kI; ++k)
        b.i[std::size_t(k)] = 100 + k;
    for (int k = 0; k < kD; ++k)
        b.d[std::size_t(k)] = 0.25 + k;
    f.SetzePrmWerte(id, b.i.data(), b.d.data());
    // Returns what the facade kept, not what was sent, so entries it does not store cannot spoil
    // the later comparison.
    return Hole(f, id);
}

TEST(CXMT_Interface, VersionsAndResults)
{
    // The result code is listed per adapter because success is not uniform: CXMT_Interface returns
    // 0 and the other three return 1.
    struct Fall {
        std::function<int(int*, int*, int*)> version;
        std::vector<int> erwartet;
        int ergebnis;
    };
    CXMT_Interface mt;
    CXRB_Interface rb;
    CXPNO_Interface pno;
    CXDL_Interface dl;
    const Fall faelle[] = {
        {[&](int* a, int* b, int* c) { return mt.Version(a, b, c); }, {2, 20, 20}, 0},
        {[&](int* a, int* b, int* c) { return rb.Version(a, b, c); }, {1, 14, 3}, 1},
        {[&](int* a, int* b, int* c) { return pno.Version(a, b, c); }, {1, 1, 5}, 1},
        {[&](int* a, int* b, int* c) { return dl.Version(a, b, c); }, {1, 1, 1}, 1},
    };
    for (const Fall& f : faelle) {
        int a = 0, b = 0, c = 0;
        EXPECT_EQ(f.version(&a, &b, &c), f.ergebnis);
        EXPECT_EQ(std::vector<int>({a, b, c}), f.erwartet);
    }
    EXPECT_EQ(rb.Reserviert(), 1);
    EXPECT_EQ(dl.Reserviert(), 1);
    EXPECT_EQ(mt.Reserviert1(), 0);
}

// Each adapter changes what it holds by +1000 and writes it back: exactly
// the held positions change.
TEST(CXMT_Interface, WritersKeepEveryValueTheyDoNotHold)
{
    // ints and doubles list the block positions that must grow by 1000. Any position not listed
    // must come back unchanged.
    struct Fall {
        const char* name;
        int id;
        std::vector<int> ints;
        std::vector<int> doubles;
        std::function<void(RalixInterpolationsInterface1*)> lauf;
    };
    // Taking the member by reference keeps an array's length, so the loop covers each element
    // whatever its size.
    auto plus = [](auto& feld) {
        for (auto& v : feld)
            v += 1000;
    };
    const Fall faelle[] = {
        {"Blemishes 251", 251, {9, 10, 11, 12, 13, 14, 18, 19, 20}, {},
         [&](RalixInterpolationsInterface1* f) {
             // This adapter serves two blocks with one SetPrm. This case checks block 251, the
             // next one block 501.
             CXMT_Blemishes a(f);
             plus(a.suche);
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"Blemishes 501", 501, {0, 1}, {},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_Blemishes a(f);
             plus(a.korrektur);
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"Binning", 5001, {0, 1, 2, 3, 4, 5}, {},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_Binning a(f);
             plus(a.binning);
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"Noise", 6001, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34},
         {0, 1, 2, 3, 4, 5},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_Noise a(f);
             // The loop also raises slots 19, 20 and 27 to 30. They are missing from the expected
             // list, so SetPrm must leave the facade's own values at those positions.
             for (int k = 0; k < CXMT_Noise::kInts; ++k)
                 a.werte[k] += 1000;
             plus(a.dWerte);
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"Sharpness", 11001, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_Sharpness a(f);
             plus(a.schaerfe);
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"Desmear", 13001, {0}, {0, 1, 2},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_Desmear a(f);
             a.modus += 1000;
             plus(a.werte);
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"RGBDynamics", 14001, {}, {0, 1, 2, 3, 4},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_RGBDynamics a(f);
             plus(a.werte);
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"DualOutput", 16001, {0, 1, 2}, {0},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_DualOutput a(f);
             plus(a.werte);
             a.d0 += 1000;
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"Interpolation 2000", 2000, {0, 1, 4, 5, 6, 7, 8}, {},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_Interpolation a(f);
             plus(a.interpolation);
             EXPECT_EQ(a.SetPrm(), 0);
         }},
        {"Desaturation", 12001, {}, {0, 1, 2, 4, 8},
         [&](RalixInterpolationsInterface1* f) {
             CXMT_Desaturation a(f);
             a.d0 += 1000;
             a.d1 += 1000;
             a.d2 += 1000;
             // d8 is written as d4 times the ratio.
             a.d4 += 1000;
             // The pattern puts 4.25 and 8.25 at positions 4 and 8. With d4 raised to 1004.25,
             // this ratio makes the written product 1008.25, which is again 1000 more than before.
             a.verhaeltnis8 = 1008.25 / 1004.25;
             EXPECT_EQ(a.SetPrm(), 0);
         }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Facade f = Neu();
        // The pattern must be in the facade before the adapter is built, because the adapters take
        // their starting values from it.
        Block erwartet = Muster(*f, fall.id);
        // A copy of the general block, compared at the end to show that writing a special block
        // leaves it alone.
        const Block allgemein = Hole(*f, 1999);
        for (int k : fall.ints)
            erwartet.i[std::size_t(k)] += 1000;
        for (int k : fall.doubles)
            erwartet.d[std::size_t(k)] += 1000;
        fall.lauf(f.get());
        const Block ist = Hole(*f, fall.id);
        EXPECT_EQ(ist.i, erwartet.i);
        // Doubles are compared with a tolerance because position 8 of the desaturation block is a
        // product and may be off by a rounding error.
        for (int k = 0; k < kD; ++k)
            EXPECT_NEAR(ist.d[std::size_t(k)], erwartet.d[std::size_t(k)], 1e-9) << k;
        EXPECT_EQ(Hole(*f, 1999), allgemein);
    }
}

// The facade stores lower and upper bounds, the adapter a centre and a width. Bounds 100 and 141
// read as centre 120 and width 41, since the halves are dropped. Written back they become 100 and
// 140: an odd width loses one at the upper end. The even interval 10 to 20 returns unchanged.
TEST(CXMT_Interface, SieveIntervalsReadAsCentreAndWidth)
{
    Facade f = Neu();
    Block b = Hole(*f, 4001);
    b.i[0] = 100;
    b.i[1] = 141;
    b.i[2] = 10;
    b.i[3] = 20;
    f->SetzePrmWerte(4001, b.i.data(), b.d.data());
    CXMT_Interpolation a(f.get());
    EXPECT_EQ(a.zentrum[0], 120);
    EXPECT_EQ(a.breite[0], 41);
    EXPECT_EQ(a.zentrum[1], 15);
    EXPECT_EQ(a.breite[1], 10);
    ASSERT_EQ(a.SetPrm(), 0);
    const Block n = Hole(*f, 4001);
    EXPECT_EQ(std::vector<int>(n.i.begin(), n.i.begin() + 4), (std::vector<int>{100, 140, 10, 20}));
}

// The ratio is double 8 divided by double 4. A divisor of 0 gives 1.0 instead of a division, 3 / 2
// gives 1.5, and with d4 set to 4 the write stores 4 * 1.5 = 6.
TEST(CXMT_Interface, DesaturationRatioWithoutDouble4IsOne)
{
    Facade f = Neu();
    Block b = Hole(*f, 12001);
    b.d[4] = 0.0;
    b.d[8] = 7.0;
    f->SetzePrmWerte(12001, b.i.data(), b.d.data());
    CXMT_Desaturation a(f.get());
    EXPECT_DOUBLE_EQ(a.verhaeltnis8, 1.0);
    b.d[4] = 2.0;
    b.d[8] = 3.0;
    f->SetzePrmWerte(12001, b.i.data(), b.d.data());
    // The adapter holds its own copy, so it needs GetPrm to see a block changed behind its back.
    ASSERT_EQ(a.GetPrm(), 0);
    EXPECT_DOUBLE_EQ(a.verhaeltnis8, 1.5);
    a.d4 = 4.0;
    ASSERT_EQ(a.SetPrm(), 0);
    EXPECT_DOUBLE_EQ(Hole(*f, 12001).d[8], 6.0);
}

TEST(CXMT_Interface, ValueExchangeRefusesShortArrays)
{
    CXMT_Interface a;
    a.allgemeinA = 7;
    a.allgemeinB = 8;
    const int iw[2] = {1, 2};
    const double dw[3] = {0, 0, 0};
    // Too few ints give -1 and too few doubles -2. In both cases the members must keep the 7 and 8
    // set above.
    EXPECT_EQ(a.SetzeWerte(2, 3, iw, dw), -1);
    const int iw3[3] = {1, 2, 3};
    EXPECT_EQ(a.SetzeWerte(3, 2, iw3, dw), -2);
    EXPECT_EQ(a.allgemeinA, 7);
    EXPECT_EQ(a.allgemeinB, 8);
    EXPECT_EQ(a.SetzeWerte(3, 3, iw3, dw), 0);
    EXPECT_EQ(a.allgemeinA, 1);
    EXPECT_EQ(a.allgemeinB, 2);

    // The noise adapter asks for 40 ints and 6 doubles in both directions, although it does not
    // keep all 40.
    CXMT_Noise n;
    std::vector<int> i40(40, 5);
    std::vector<double> d6(6, 0.5);
    EXPECT_EQ(n.SetzeWerte(39, 6, i40.data(), d6.data()), -1);
    EXPECT_EQ(n.SetzeWerte(40, 5, i40.data(), d6.data()), -2);
    // Still 0 after two refused calls, so no part of the array was taken over.
    EXPECT_EQ(n.werte[0], 0);
    EXPECT_EQ(n.HoleWerte(39, 6, i40.data(), d6.data()), -1);
    EXPECT_EQ(n.HoleWerte(40, 5, i40.data(), d6.data()), -2);
    EXPECT_EQ(n.SetzeWerte(40, 6, i40.data(), d6.data()), 0);
    EXPECT_EQ(n.werte[19], 0);   // not held
    EXPECT_EQ(n.werte[18], 5);
}

TEST(CXMT_Interface, ScaledNoiseReadOutRewritesTheThresholds)
{
    CXMT_Noise n;
    // Position 15 is a neighbour that must not be scaled; 16 to 18 are the thresholds the factors
    // act on.
    n.werte[15] = 50;
    n.werte[16] = 100;
    n.werte[17] = 200;
    n.werte[18] = 300;
    struct Fall {
        double x, y, z;
        std::vector<int> erwartet;
    } faelle[] = {
        {1, 2, 4, {50, 200, 800, 300}},
        {3, 3, 3, {50, 100, 200, 300}},
        {1, 2, 0, {50, 100, 200, 300}},    // a factor of 0 cannot scale
        {-1, 2, 4, {50, 100, 200, 300}},
    };
    for (const Fall& f : faelle) {
        std::vector<int> iw(40, -1);
        std::vector<double> dw(6, -1);
        // The result is 0 even when a factor is zero or negative; the thresholds then come out
        // unscaled. Each case starts from the same members, so the read-out must not alter them.
        EXPECT_EQ(n.HoleWerteSkaliert(40, 6, iw.data(), dw.data(), f.x, f.y, f.z), 0);
        EXPECT_EQ(std::vector<int>(iw.begin() + 15, iw.begin() + 19), f.erwartet);
        // The position that is not held keeps the caller's -1.
        EXPECT_EQ(iw[19], -1);
    }
    std::vector<int> iw(40, -1);
    std::vector<double> dw(6, -1);
    EXPECT_EQ(n.HoleWerteSkaliert(20, 6, iw.data(), dw.data(), 1, 2, 4), -1);

    Facade f = Neu();
    CXMT_Noise a(f.get());
    a.werte[16] = 10;
    a.werte[17] = 20;
    a.werte[18] = 30;
    // The same scaling on the way into the facade: with 2, 1, 1 the thresholds 10, 20, 30 are
    // stored as 20, 20, 60.
    ASSERT_EQ(a.SetPrmSkaliert(2, 1, 1), 0);
    const Block b = Hole(*f, 6001);
    EXPECT_EQ(std::vector<int>(b.i.begin() + 16, b.i.begin() + 19), (std::vector<int>{20, 20, 60}));
    int n40 = 0, n6 = 0;
    EXPECT_EQ(a.PrmGroesse(&n40, &n6), 0);
    EXPECT_EQ(std::vector<int>({n40, n6}), (std::vector<int>{40, 6}));
}

TEST(CXMT_Interface, ZoomWriters)
{
    struct Fall {
        int f;
        bool h;
        int p, q, s;
        // voll is the pair expected after SetPrm, halb the pair after SetPrmHalb. Factor 8 writes
        // 8 and 4, then 4 and 2; the halb flag halves both pairs once more. A p of 3 replaces the
        // second number of the full write, a q of 5 that of the half write. A start of 12 leaves
        // the full write at 4 and 2 but makes the half write 6 and 3. The value -1 means not
        // given.
        std::vector<int> voll, halb;
    } faelle[] = {
        {8, false, -1, -1, -1, {8, 4}, {4, 2}},
        {8, true, -1, -1, -1, {4, 2}, {2, 1}},
        {8, false, 3, 5, -1, {8, 3}, {4, 5}},
        {8, true, -1, -1, 12, {4, 2}, {6, 3}},
    };
    for (const Fall& fall : faelle) {
        Facade f = Neu();
        const Block vorher = Hole(*f, 1999);
        Block b = Hole(*f, 17001);
        // A marker in the third int, which the zoom adapter does not hold and must carry through.
        b.i[2] = 77;
        f->SetzePrmWerte(17001, b.i.data(), b.d.data());
        CXMT_Zoom z(f.get());
        z.faktor = fall.f;
        z.halb = fall.h;
        z.p = fall.p;
        z.q = fall.q;
        z.start = fall.s;
        ASSERT_EQ(z.SetPrm(), 0);
        Block n = Hole(*f, 17001);
        EXPECT_EQ(std::vector<int>(n.i.begin(), n.i.begin() + 3), (std::vector<int>{fall.voll[0], fall.voll[1], 77}));
        ASSERT_EQ(z.SetPrmHalb(), 0);
        n = Hole(*f, 17001);
        EXPECT_EQ(std::vector<int>(n.i.begin(), n.i.begin() + 2), fall.halb);
        EXPECT_EQ(Hole(*f, 1999), vorher);
    }
}

// Many of these calls also pass null arguments, so the missing facade has to be noticed before any
// argument is used.
TEST(CXMT_Interface, WithoutAFacadeEverythingThatNeedsOneRefuses)
{
    CXMT_Interface mt;
    EXPECT_EQ(mt.GetPrm(), -1);
    EXPECT_EQ(mt.SetPrm(), -1);
    EXPECT_EQ(mt.PrmGroesse(nullptr, nullptr), -1);
    EXPECT_EQ(mt.SetCallback(nullptr, 1), -1);
    EXPECT_EQ(mt.SetCallbackInt(nullptr, 1, 2), -1);
    EXPECT_EQ(mt.Rand2133(), -1);
    CXMT_Blemishes bl;
    EXPECT_EQ(bl.SetPrm(), -1);
    EXPECT_EQ(bl.GetPrm(), -1);
    CXMT_Noise no;
    EXPECT_EQ(no.SetPrm(), -1);
    EXPECT_EQ(no.SetPrmSkaliert(1, 1, 1), -1);
    EXPECT_EQ(no.ZeittabelleAnhaengen(nullptr), -1);
    CXMT_Interpolation in;
    EXPECT_EQ(in.SetPrm(), -1);
    CXMT_Zoom zo;
    EXPECT_EQ(zo.SetPrm(), -1);
    EXPECT_EQ(zo.SetPrmHalb(), -1);
    CXRB_Interface rb;
    EXPECT_EQ(rb.GetPrm1999(), -1);
    EXPECT_EQ(rb.SetPrm11001(), -1);
    EXPECT_EQ(rb.SetCallback(nullptr, 1), -1);
    EXPECT_EQ(rb.ScanAuswertung(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(rb.PositionsKorrektur(nullptr, 1, 1, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr),
              -1);
    CXPNO_Interface pno;
    EXPECT_EQ(pno.SetPrm1999(), -1);
}

// Two callbacks with different signatures; the tests check that their addresses reach the facade.
int Rueckruf(int, int) { return 0; }
int RueckrufInt(int, int, int) { return 0; }

TEST(CXMT_Interface, CallbacksAndGeneralBlockReachTheFacade)
{
    Facade f = Neu();
    CXMT_Interface a(f.get());
    EXPECT_EQ(a.allgemeinA, 4095);
    ASSERT_EQ(a.SetCallbackInt(RueckrufInt, 17, 42), 0);
    // The facade reports settings as 64-bit words, so the function addresses are converted to
    // integers for the comparison.
    uint64_t w[2] = {};
    EXPECT_EQ(0, f->HoleEinstellung(1004, w));
    EXPECT_EQ(w[0], uint64_t(reinterpret_cast<uintptr_t>(&RueckrufInt)));
    EXPECT_EQ(0, f->HoleEinstellung(1005, w));
    EXPECT_EQ(w[0], 42u);
    int intervall = 0;
    // Block 1003 is read into a single int with no array for doubles; it holds the reporting
    // interval given as 17.
    f->HolePrmWerte(1003, &intervall, nullptr);
    EXPECT_EQ(intervall, 17);
    ASSERT_EQ(a.SetCallback(Rueckruf, 9), 0);
    EXPECT_EQ(0, f->HoleEinstellung(1002, w));
    EXPECT_EQ(w[0], uint64_t(reinterpret_cast<uintptr_t>(&Rueckruf)));

    a.allgemeinA = 1023;
    a.allgemeinB = 64;
    ASSERT_EQ(a.SetPrm(), 0);
    EXPECT_EQ(Hole(*f, 1999).i[0], 1023);
    EXPECT_EQ(Hole(*f, 1999).i[1], 64);
    EXPECT_EQ(a.Rand2133(), f->AlgorithmusRand(2133));

    // The adapter gets a plain pointer, so the list is declared first and outlives it. Even a list
    // without entries turns the column defects on; a null pointer turns them off again.
    CBlemishPixel2 liste(16);
    CXMT_Binning b(f.get());
    b.defektSpalten = &liste;
    ASSERT_EQ(b.SetPrm(), 0);
    EXPECT_TRUE(f->spaltenDefekteAn);
    b.defektSpalten = nullptr;
    ASSERT_EQ(b.SetPrm(), 0);
    EXPECT_FALSE(f->spaltenDefekteAn);
}

// A hand-over of defect columns that finds no memory leaves the facade's
// columns as they were and says so, rather than 0 with the binning still
// stepping by the columns of before.
TEST(CXMT_Interface, BinningRefusesWhenItsDefectColumnsFindNoMemory)
{
    CBlemishPixel2 liste(16);
    liste.rows = liste.columns = 30;
    liste.columnDefects.Anhaengen({11, 0, 29});
    // The count is set by hand beside the appended entry; it is the number expected to arrive in
    // the facade.
    liste.columnDefectCount = 1;
    // Runs one hand-over on a fresh facade in one of two ways. Given punkte, it counts the
    // allocations SetPrm makes; otherwise it makes the allocation numbered fehler fail. Building
    // the facade and the adapter stays outside both, so only the hand-over itself is tested.
    const auto lauf = [&](long fehler, long* punkte = nullptr) {
        auto f = std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
        CXMT_Binning b(f.get());
        b.defektSpalten = &liste;
        int code = 0;
        if (punkte) {
            *punkte = speicherfehler::Zaehlen([&] { code = b.SetPrm(); });
        } else {
            // The failure is armed for this block only and is gone before the result tuple reads
            // the facade.
            const speicherfehler::Scharf scharf(fehler, true);
            code = b.SetPrm();
        }
        return std::tuple{code, f->spaltenDefekteAn, f->binningDefekte->columnDefectCount};
    };
    long punkte = 0;
    // The undisturbed run must succeed first; its allocation count sets the range of the loop
    // below.
    ASSERT_EQ(lauf(0, &punkte), std::tuple(0, true, 1));
    int verweigert = 0;
    for (long n = 0; n < punkte; ++n) {
        const auto [code, an, spalten] = lauf(n);
        // A failed allocation need not make the call fail, but if it reports 0 the column must
        // really have arrived.
        if (code == 0) {
            EXPECT_TRUE(an && spalten == 1) << "allocation " << n << " of " << punkte;
            continue;
        }
        ++verweigert;
        // The facade is new in each run and starts without defect columns, so unchanged means
        // still off.
        EXPECT_FALSE(an) << "allocation " << n << ", code " << code;
    }
    // Without at least one refusal the loop would have proved nothing about the failure path.
    EXPECT_GT(verweigert, 0);
}

TEST(CXMT_Interface, ByteOrderReversal)
{
    unsigned char vier[4] = {1, 2, 3, 4};
    EXPECT_EQ(ByteFolgeUmkehren4(vier), 0);
    EXPECT_EQ(std::vector<unsigned char>(vier, vier + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
    // The ninth byte is a guard: it must still be 99 after the first eight are reversed.
    unsigned char acht[9] = {1, 2, 3, 4, 5, 6, 7, 8, 99};
    EXPECT_EQ(ByteFolgeUmkehren8(acht), 0);
    EXPECT_EQ(std::vector<unsigned char>(acht, acht + 9), (std::vector<unsigned char>{8, 7, 6, 5, 4, 3, 2, 1, 99}));
}

// A piezo-scan facade whose position run moves the target positions by a
// known fraction and records what it was given.
class PiezoProbe : public RalixPiezoScanKalibrierungsInterface1 {
public:
    PiezoProbe() : RalixPiezoScanKalibrierungsInterface1(nullptr, false) {}
    int PositionsKorrekturLauf(int n, CBereich_Offset*, int cols, int rows, CI2Matrix* raw, GitterPunkt* target,
                               GitterPunkt* measured, double* means) override
    {
        nummer = n;
        kacheln = cols * rows;
        // Keeps the first tile's matrix so that the test can check the rows and columns the
        // adapter gave it.
        ersteKachel = raw[0];
        for (int k = 0; k < kacheln; ++k) {
            // The adapter must hand over means that are already set to zero.
            EXPECT_EQ(means[k], 0.0);
            target[k].PosX += 0.5;
            target[k].PosY -= 0.6;
            measured[k].PixelX += 0.25;
        }
        // Taken during the run, because the adapter has to pass on its general value before it
        // starts the correction, not after.
        allgemeinBeimLauf = allgemein;
        // An unusual code, so that the test can tell whether the adapter returns the run's own
        // result.
        return 3;
    }
    int nummer = 0;
    int kacheln = 0;
    CI2Matrix ersteKachel;
    int allgemeinBeimLauf = -1;
};

// Target positions go in as ints, are moved as doubles and come back rounded. 20 + 0.5 gives 21,
// so halves go up and not to the even neighbour; 2 - 0.6 = 1.4 gives 1. Measured positions are
// doubles and come back unrounded, 0.5 + 0.25 as 0.75.
TEST(CXRB_Interface, PositionCorrectionRoundsThePositions)
{
    auto* probe = new PiezoProbe;
    CXRB_Interface rb(probe);
    rb.allgemeinA = 12;
    std::vector<uint16_t> kachel(6, 1);
    // The four tiles share one buffer of 6 pixels, enough for 2 rows of 3 columns; the probe does
    // not look at the pixels.
    std::vector<uint16_t*> kacheln(4, kachel.data());
    const int x[4] = {10, 20, 30, 40}, y[4] = {1, 2, 3, 4};
    const double u[4] = {0.5, 1.5, 2.5, 3.5}, v[4] = {9, 8, 7, 6};
    int xo[4], yo[4];
    double uo[4], vo[4];
    CBereich_Offset bereich;
    EXPECT_EQ(rb.PositionsKorrektur(&bereich, 2, 2, 3, 2, kacheln.data(), x, y, u, v, xo, yo, uo, vo), 3);
    EXPECT_EQ(probe->nummer, 11004);
    EXPECT_EQ(probe->kacheln, 4);
    EXPECT_EQ(probe->ersteKachel.rows, 2);
    EXPECT_EQ(probe->ersteKachel.columns, 3);
    EXPECT_EQ(probe->allgemeinBeimLauf, 12);
    EXPECT_EQ(std::vector<int>(xo, xo + 4), (std::vector<int>{11, 21, 31, 41}));
    EXPECT_EQ(std::vector<int>(yo, yo + 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(std::vector<double>(uo, uo + 4), (std::vector<double>{0.75, 1.75, 2.75, 3.75}));
    EXPECT_EQ(std::vector<double>(vo, vo + 4), (std::vector<double>{9, 8, 7, 6}));

    // A marker that a run would overwrite. 101 and 11 * 10 = 110 tiles must be refused before the
    // run starts, and before the position arrays are read, since those hold just 4 entries.
    probe->kacheln = -1;
    std::vector<uint16_t*> viele(101, kachel.data());
    EXPECT_EQ(rb.PositionsKorrektur(&bereich, 101, 1, 3, 2, viele.data(), x, y, u, v, xo, yo, uo, vo), -1);
    EXPECT_EQ(rb.PositionsKorrektur(&bereich, 11, 10, 3, 2, viele.data(), x, y, u, v, xo, yo, uo, vo), -1);
    EXPECT_EQ(probe->kacheln, -1);
}

TEST(CXRB_Interface, ScanSettingsRoundTrip)
{
    CXRB_Interface rb(ErzeugeRalixPiezoScanKalibrierungsInterface1(0));
    int iw[7];
    double dw[4];
    EXPECT_EQ(0, rb.piezo->HolePrmWerte(11001, iw, dw));
    // The adapter has already read block 11001 when it was built, without a call to GetPrm.
    EXPECT_EQ(std::vector<int>(rb.scanI, rb.scanI + 7), std::vector<int>(iw, iw + 7));
    for (int k = 0; k < 7; ++k)
        rb.scanI[k] = iw[k] + 1;
    // One double is changed and the others are left, so the checks below can tell a changed value
    // from a kept one.
    rb.scanD[3] = dw[3] + 0.5;
    rb.allgemeinA = 33;
    // Success is 1 in this adapter. The call also passes on the general value, which is why the
    // facade shows 33 below.
    EXPECT_EQ(rb.SetPrm11001(), 1);
    int neu[7];
    double neuD[4];
    EXPECT_EQ(0, rb.piezo->HolePrmWerte(11001, neu, neuD));
    EXPECT_EQ(neu[6], iw[6] + 1);
    EXPECT_EQ(neuD[3], dw[3] + 0.5);
    EXPECT_EQ(neuD[0], dw[0]);
    EXPECT_EQ(rb.piezo->allgemein, 33);
    // Cleared so that the 33 can only come back from the facade.
    rb.allgemeinA = 0;
    EXPECT_EQ(rb.GetPrm1999(), 1);
    EXPECT_EQ(rb.allgemeinA, 33);

    // The second argument is the reporting interval, the third the int kept for the callback.
    ASSERT_EQ(rb.SetCallbackInt(RueckrufInt, 5, 6), 0);
    EXPECT_EQ(rb.piezo->ueberwachung.callbackInt, 6);
    EXPECT_EQ(rb.piezo->ueberwachung.meldeIntervall, 5);

    auto* piezo = ErzeugeRalixPiezoScanKalibrierungsInterface1(0);
    // The second adapter type writes the general value and the callback to a piezo facade of its
    // own, seen here through the raw pointer.
    CXPNO_Interface pno(piezo, true);
    pno.allgemeinA = 8;
    EXPECT_EQ(pno.SetPrm1999(), 1);
    EXPECT_EQ(piezo->allgemein, 8);
    ASSERT_EQ(pno.SetCallback(Rueckruf, 3), 0);
    EXPECT_EQ(piezo->ueberwachung.callback1, &Rueckruf);
}

} // namespace
