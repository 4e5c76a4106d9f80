/*
 * Runs the small per-pixel kernels on images of a few samples and compares whole sample arrays
 * with literal results. The cases concentrate on the ends of the 16-bit range, where some kernels
 * clamp and others wrap around, and on refusals, which must leave the target untouched. Many
 * kernels write into one of their input images, so the loops build new images for each case. Whole
 * number helpers, row grouping, filled shapes and a transpose of pointers are covered as well.
 */
#include "BildKonvertierung.h"
#include "KleineBildKernel.h"
#include "SkalierteDifferenz.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Flat;
using testsupport::Image;

namespace {

// Makes an image of one row whose width is the number of values, so view() and the sample array
// agree in size.
Image Row(const std::vector<uint16_t>& v)
{
    Image img(1, int(v.size()));
    img.samples = v;
    return img;
}

} // namespace

TEST(KleineBildKernel, WholeNumbers)
{
    EXPECT_EQ(GGT(12, 18), 6);
    EXPECT_EQ(GGT(18, 12), 6);
    EXPECT_EQ(GGT(7, 0), 7);
    EXPECT_EQ(KgV(4, 6), 12);
    EXPECT_EQ(KgV(5, 0), 0);
    int p = -9, q = -9;
    // The factors are the arguments divided by their common divisor 2, with 4 giving 2 and 6
    // giving 3. Multiplied crosswise both reach the common multiple: 4 * 3 = 6 * 2 = 12.
    EXPECT_EQ(KgVFaktoren(4, 6, &p, &q), 0);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(q, 3);
    p = q = -9;
    EXPECT_EQ(KgVFaktoren(0, 6, &p, &q), -1);
    EXPECT_EQ(KgVFaktoren(4, 0, &p, &q), -1);
    EXPECT_EQ(p, -9) << "a zero argument writes nothing";
    // Taking the smallest int modulo -1 overflows in C++, so this pair needs its own path. The
    // value is written as a difference because 2147483648 does not fit an int literal.
    EXPECT_EQ(GGT(-2147483647 - 1, -1), -1) << "no overflow in the remainder";
}

TEST(KleineBildKernel, OffsetDifferencesAndScaledAdditions)
{
    struct Case {
        uint16_t a, b, want;
    };
    // offset 100: A - B + 100 clamped to 0 .. 202, also for samples far
    // beyond what a table of the offset's range would hold.
    const Case lut[] = {{300, 50, 202}, {50, 300, 0}, {150, 100, 150}, {65535, 0, 202}, {0, 65535, 0}};
    for (const Case& c : lut) {
        Image a = Row({c.a}), b = Row({c.b}), out = Row({1});
        CI2Matrix va = a.view(), vb = b.view(), vo = out.view();
        // For example 300 - 50 + 100 = 350 is cut to 202, and 50 - 300 + 100 = -150 is raised to
        // 0.
        ASSERT_EQ(BildDifferenzMitOffsetLut(100, va, vb, vo), 0);
        EXPECT_EQ(out.samples[0], c.want) << c.a << " - " << c.b;
    }

    // Gain 2, shift 1 leaves the offset as it is: B = clamp(A + B - 16383).
    Image a = Row({16383, 20000, 100, 16000}), b = Row({100, 100, 100, 16000});
    CI2Matrix va = a.view(), vb = b.view();
    for (auto fn : {SkalierteDifferenzAddieren, SkalierteDifferenzAddierenLut}) {
        // The functions overwrite their second image, so each call needs its own copy of b.
        Image b1 = b, b2 = b;
        CI2Matrix v1 = b1.view(), v2 = b2.view();
        ASSERT_EQ(fn(16383, 16383, va, v1, 2, 1), 0);
        EXPECT_EQ(b1.samples, (std::vector<uint16_t>{100, 3717, 0, 15617}));
        ASSERT_EQ(fn(16383, 16383, va, v2, 3, 1), 0);
        // With gain 3 the difference 20000 - 16383 = 3617 becomes 10851 >> 1 = 5425. The negative
        // one, -383 * 3 = -1149, is shifted to -575, rounding down and not towards zero.
        EXPECT_EQ(b2.samples, (std::vector<uint16_t>{100, 100 + ((3617 * 3) >> 1), 0, 16000 - ((383 * 3 + 1) >> 1)}));
    }
    Image c(1, 4, 0);
    CI2Matrix vc = c.view();
    // C = A - B + 1000, for example 16383 - 100 + 1000 = 17283. Inputs above 16383 are not cut
    // here.
    ASSERT_EQ(DifferenzMitOffsetBegrenzt(1000, va, vb, vc, 4), 0);
    EXPECT_EQ(c.samples, (std::vector<uint16_t>{17283, 20900, 1000, 1000}));
    // B becomes A + B - 100 with 16383 as upper limit, so 16000 + 16000 - 100 ends at 16383 and
    // 100 + 100 - 100 stays 100.
    ASSERT_EQ(BildSummeMitOffsetBegrenzt(16383, -100, va, vb), 0);
    EXPECT_EQ(b.samples, (std::vector<uint16_t>{16383, 16383, 100, 16383}));

    Image wide(1, 5, 3), narrow(1, 3, 3);
    CI2Matrix vw = wide.view(), vn = narrow.view();
    EXPECT_EQ(SkalierteDifferenzAddieren(16383, 0, va, vw, 3, 1), -1);
    EXPECT_EQ(BildDifferenzMitOffsetLut(100, va, vb, vw), -1);
    EXPECT_EQ(DifferenzMitOffsetBegrenzt(0, va, vn, vc, 4), -1) << "an image narrower than the stride";
    EXPECT_EQ(wide.samples, Image(1, 5, 3).samples);
}

TEST(KleineBildKernel, PixelwiseArithmetic)
{
    struct Case {
        const char* name;
        // Gives kernels with different argument lists one common shape. The lambdas capture
        // nothing, so they convert to a plain function pointer. The result is expected in the
        // second image, including for BildSummeMitOffset, which takes its target before the
        // source.
        int (*run)(const CI2Matrix&, CI2Matrix&);
        // The third sample tells clamping from wrapping. 65535 + 2 + 1 = 65538 is stored as 2 by
        // BildSummeMitOffset2 and 65535 * 2 = 131070 as 65534 by BildMultiplizieren, whereas
        // DifferenzMitOffsetBegrenzt2 stops at 65535. The mean is formed from the full sum, 65537
        // / 2 = 32768.
        std::vector<uint16_t> want;
    };
    // A = {300, 50, 65535, 7}, B = {100, 300, 2, 0}.
    const Case cases[] = {
        {"BildMittelungZwei", [](const CI2Matrix& a, CI2Matrix& b) { return BildMittelungZwei(nullptr, a, b); }, {200, 175, 32768, 3}},
        {"BildSummeMitOffset", [](const CI2Matrix& a, CI2Matrix& b) { return BildSummeMitOffset(-350, b, a); }, {50, 0, 65187, 0}},
        {"BildSummeMitOffset2", [](const CI2Matrix& a, CI2Matrix& b) { return BildSummeMitOffset2(1, a, b, 4); }, {401, 351, 2, 8}},
        {"DifferenzMitOffsetBegrenzt2", [](const CI2Matrix& a, CI2Matrix& b) { return DifferenzMitOffsetBegrenzt2(10, a, b, 4); }, {210, 0, 65535, 17}},
        {"BildDifferenzBegrenzt", [](const CI2Matrix& a, CI2Matrix& b) { return BildDifferenzBegrenzt(a, b, 150); }, {150, 0, 150, 7}},
        {"BildDifferenzPositiv", [](const CI2Matrix& a, CI2Matrix& b) { return BildDifferenzPositiv(a, b, 4); }, {200, 0, 65533, 7}},
        {"BildDifferenzBetrag2", [](const CI2Matrix& a, CI2Matrix& b) { return BildDifferenzBetrag2(a, b); }, {200, 250, 65533, 7}},
        {"BildAddierenSigned", [](const CI2Matrix& a, CI2Matrix& b) { return BildAddierenSigned(a, b, 4); }, {400, 350, 1, 7}},
        {"BildAddierenBegrenzt", [](const CI2Matrix& a, CI2Matrix& b) { return BildAddierenBegrenzt(380, a, b); }, {380, 350, 380, 7}},
        {"BildMultiplizieren", [](const CI2Matrix& a, CI2Matrix& b) { return BildMultiplizieren(a, b); }, {uint16_t(30000), uint16_t(15000), 65534, 0}},
    };
    for (const Case& c : cases) {
        Image a = Row({300, 50, 65535, 7}), b = Row({100, 300, 2, 0});
        CI2Matrix va = a.view(), vb = b.view();
        ASSERT_EQ(c.run(va, vb), 0) << c.name;
        EXPECT_EQ(b.samples, c.want) << c.name;
        // Another size, or a stride beyond an image, is refused untouched.
        Image other(2, 2, 5);
        CI2Matrix vo = other.view();
        // The other image holds four samples as well, so comparing sample counts alone would not
        // refuse it.
        EXPECT_EQ(c.run(va, vo), -1) << c.name;
        EXPECT_EQ(other.samples, Image(2, 2, 5).samples) << c.name;
    }
    Image a = Row({300, 50, 65535, 7}), b = Row({100, 300, 2, 0}), c(1, 4, 1);
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
    // This form writes to a third image and leaves both inputs alone, which lets the next call use
    // them again. The last sample, 7 + 0 - 100, is raised to 0.
    ASSERT_EQ(BildSummeMitOffsetNach(-100, va, vb, vc, 4), 0);
    EXPECT_EQ(c.samples, (std::vector<uint16_t>{300, 250, uint16_t(65437), 0}));
    ASSERT_EQ(BildDifferenzBetragNach2(va, vb, vc, 4), 0);
    EXPECT_EQ(c.samples, (std::vector<uint16_t>{200, 250, 65533, 7}));
    EXPECT_EQ(BildDifferenzPositiv(va, vb, 5), -1);
    EXPECT_EQ(BildAddierenBegrenzt(1, va, vb), -1);
}

TEST(KleineBildKernel, SingleImageKernels)
{
    Image img = Row({0, 3, 100, 65535});
    CI2Matrix v = img.view();
    // The expected values are 3 << 2 = 12 divided by the sample: 12 / 3 = 4 and 12 / 100 = 0. A
    // sample of 0 gives 12 instead of a division by zero.
    ASSERT_EQ(KehrwertBild2(v, 3, 2), 0);
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{12, 4, 0, 0}));
    Image s = Row({1024, 7});
    CI2Matrix vs = s.view();
    // Shifting a 32-bit int by 32 or by a negative count is undefined in C++, so both are refused
    // with 1 before any sample changes.
    EXPECT_EQ(BildRechtsSchieben(32, vs), 1);
    EXPECT_EQ(BildRechtsSchieben(-1, vs), 1);
    EXPECT_EQ(s.samples, (std::vector<uint16_t>{1024, 7}));
    EXPECT_EQ(BildRechtsSchieben(3, vs), 0);
    EXPECT_EQ(s.samples, (std::vector<uint16_t>{128, 0}));
    // First 128 - 100 = 28, while 0 - 100 is held at 0. Adding 100 again gives 128, cut to the
    // limit 120, so the two calls do not cancel out.
    OffsetAddierenBegrenzt(-100, 120, vs);
    EXPECT_EQ(s.samples, (std::vector<uint16_t>{28, 0}));
    OffsetAddierenBegrenzt(100, 120, vs);
    EXPECT_EQ(s.samples, (std::vector<uint16_t>{120, 100}));
    int max = -1;
    EXPECT_EQ(BildMaximalwert(vs, &max), 0);
    EXPECT_EQ(max, 120);
    CI2Matrix empty{};
    max = -7;
    // An empty image has no maximum. The result variable keeps its old value, so the caller must
    // look at the return code.
    EXPECT_EQ(BildMaximalwert(empty, &max), -1);
    EXPECT_EQ(max, -7);

    Image t = Row({5, 10, 11, 20});
    CI2Matrix vt = t.view();
    // Samples below the threshold get the second argument and those at or above it the third, and
    // -1 leaves that side as it is. A sample equal to the threshold counts as above.
    SchwelleSetzen(10, 0, -1, vt);
    EXPECT_EQ(t.samples, (std::vector<uint16_t>{0, 10, 11, 20}));
    SchwelleSetzen(11, -1, 99, vt);
    EXPECT_EQ(t.samples, (std::vector<uint16_t>{0, 10, 99, 99}));

    double mean = -1;
    Image m = Row({1, 2, 9});
    CI2Matrix vm = m.view();
    // The last argument is the number of samples averaged, here (1 + 2) / 2. A count of 0 gives
    // the mean 0.0 without dividing.
    EXPECT_EQ(PixelMittelwert(vm, &mean, 2), 0);
    EXPECT_DOUBLE_EQ(mean, 1.5);
    EXPECT_EQ(PixelMittelwert(vm, &mean, 0), 0);
    EXPECT_EQ(mean, 0.0);
    mean = -1;
    EXPECT_EQ(PixelMittelwert(vm, &mean, 4), -1) << "past the image";
    EXPECT_EQ(mean, -1);

    CI1Matrix eight{1, 3, nullptr};
    uint8_t bytes[3] = {0, 128, 255};
    eight.data = bytes;
    Image wide(1, 3, 9), other(1, 2, 9);
    CI2Matrix vw = wide.view(), vo = other.view();
    // Widening keeps the value: 128 stays 128 and is not scaled up to the 16-bit range.
    EXPECT_EQ(BildKonvertierung8Nach16(eight, vw), 0);
    EXPECT_EQ(wide.samples, (std::vector<uint16_t>{0, 128, 255}));
    EXPECT_EQ(BildKonvertierung8Nach16(eight, vo), -1);
    EXPECT_EQ(other.samples, (std::vector<uint16_t>{9, 9}));
}

TEST(KleineBildKernel, WeightedRunningMean)
{
    struct Case {
        // Weight a belongs to the new image and weight b to the running mean, which becomes (b *
        // mean + a * new) / (a + b), truncated. Weights 6 and 2 act like 3 and 1: (3 * 2001 +
        // 1000) / 4 = 1750.
        int a, b, result;
        int want;  // for mean 1000, new 2001
    };
    const Case cases[] = {
        {1, 1, 0, (1000 + 2001) >> 1},         {1, 3, 0, (3 * 1000 + 2001) / 4},
        {2, 3, 0, (3 * 1000 + 2 * 2001) / 5},  {1, 2, 0, (2001 + 2 * 1000) / 3},
        {2, 1, 0, (1000 + 2 * 2001) / 3},      {6, 2, 0, (3 * 2001 + 1000) / 4},
        {0, 3, 1, 1000},                       {2, 0, 2, 1000},
    };
    for (const Case& c : cases) {
        Image neu = Flat(2, 2, 2001), mean = Flat(2, 2, 1000);
        CI2Matrix vn = neu.view(), vm = mean.view();
        // A weight of 0 is reported as 1 for a and as 2 for b, and the mean stays at 1000.
        EXPECT_EQ(BildGewichtetMitteln(c.a, c.b, vn, vm), c.result) << c.a << " " << c.b;
        EXPECT_EQ(mean.at(1, 1), c.want) << c.a << " " << c.b;
    }
    Image neu = Flat(2, 3, 5), mean = Flat(2, 2, 1000);
    CI2Matrix vn = neu.view(), vm = mean.view();
    EXPECT_EQ(BildGewichtetMitteln(1, 1, vn, vm), 3);
    // Large weights stay exact.
    Image n2 = Flat(1, 1, 65535), m2 = Flat(1, 1, 0);
    CI2Matrix vn2 = n2.view(), vm2 = m2.view();
    // 65535 * 1000000 is far beyond 32 bits, so the sum needs a wider type. The exact result is
    // 65535 / 2 = 32767.
    EXPECT_EQ(BildGewichtetMitteln(1000000, 1000000, vn2, vm2), 0);
    EXPECT_EQ(m2.at(0, 0), 32767);
}

TEST(KleineBildKernel, RowGrouping)
{
    // Rows 0 and 2 alike, row 1 different; row 3 is row 0 at twice the
    // brightness; row 4 is dark (sum 999 over 10 columns).
    Image img(5, 10);
    for (int c = 0; c < 10; ++c) {
        img.at(0, c) = uint16_t(1000 + 100 * c);
        img.at(1, c) = uint16_t(3000 - 200 * c);
        img.at(2, c) = uint16_t(1000 + 100 * c);
        img.at(3, c) = uint16_t(2 * (1000 + 100 * c));
        img.at(4, c) = c == 0 ? 99 : 100;
    }
    // The vector starts with the wrong length and stale entries, so the test also shows that it is
    // resized to one entry per row.
    IVektor labels(3);
    labels.data = {7, 7, 7};
    EXPECT_EQ(ZeilenGruppierung(img.view(), 0.0, labels), 2);
    EXPECT_EQ(labels.length, 5);
    // Rows 0 and 1 match no row before them and keep 0. Rows 2 and 3 follow the shape of row 0 and
    // get 1, since brightness alone does not separate rows. The dark row gets -1 and does not
    // count as a group.
    EXPECT_EQ(labels.data, (std::vector<int>{0, 0, 1, 1, -1}));

    Image same = Flat(4, 6, 500);
    EXPECT_EQ(ZeilenGruppierung(same.view(), 0.0, labels), 1);
    EXPECT_EQ(labels.data, (std::vector<int>{0, 1, 1, 1}));
    CI2Matrix none{};
    EXPECT_EQ(ZeilenGruppierung(none, 0.0, labels), 0);
    EXPECT_EQ(labels.length, 0);
}

TEST(KleineBildKernel, DiamondEllipseAndPointerTranspose)
{
    Image d(7, 9, 0);
    CI2Matrix vd = d.view();
    // Centre row 3 and column 4, half height 2, half width 4, fill value 1. A half height of 0
    // would divide by zero in the width formula and returns 1.
    EXPECT_EQ(RauteFuellen(vd, 3, 4, 2, 4, 1), 0);
    // Half-widths 4 at the centre row, (int)(4 / 2 * 1 + 0.5) = 2 one row
    // away, 0 two rows away.
    const char* want[7] = {"000000000", "000010000", "001111100", "111111111",
                           "001111100", "000010000", "000000000"};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(d.at(r, c), want[r][c] - '0') << r << " " << c;
    EXPECT_EQ(RauteFuellen(vd, 3, 4, 0, 4, 1), 1);

    Image e(7, 11, 0);
    CI2Matrix ve = e.view();
    EXPECT_EQ(EllipseFuellen(ve, 3, 5, 3, 4, 2), 0);
    EXPECT_EQ(e.at(3, 0), 2) << "(int)(5 - 4 - 0.5) = 0";
    EXPECT_EQ(e.at(3, 9), 2) << "(int)(5 + 4 + 0.5) = 9";
    EXPECT_EQ(e.at(3, 10), 0);
    // Half a pixel is added on both sides before truncation: (int)(5 - 0.5) = 4 and (int)(5 + 0.5)
    // = 5. The tip is therefore two columns wide and not centred on column 5.
    EXPECT_EQ(e.at(0, 5), 2) << "x = 0 at the tips: columns 4 .. 5";
    EXPECT_EQ(e.at(0, 4), 2);
    EXPECT_EQ(e.at(0, 6), 0);
    EXPECT_EQ(EllipseFuellen(ve, 3, 5, 0, 4, 9), 1);
    // Shapes reaching past the image are clipped.
    Image clip(3, 3, 0);
    CI2Matrix vc = clip.view();
    EXPECT_EQ(EllipseFuellen(vc, 0, 0, 10, 10, 5), 0);
    EXPECT_EQ(RauteFuellen(vc, 2, 2, 10, 10, 6), 0);
    // Both shapes cover the whole 3 x 3 image, and the diamond, drawn last, replaces the 5s of the
    // ellipse.
    EXPECT_EQ(clip.samples, Flat(3, 3, 6).samples);

    int v[6] = {0, 1, 2, 3, 4, 5};
    void* src[6];
    for (int i = 0; i < 6; ++i)
        src[i] = &v[i];
    void* dst[6] = {};
    // Two rows of three become three rows of two.
    EXPECT_EQ(ZeigerMatrixTransponieren(0, 3, 2, src, dst), 0);
    // Lists for each target slot the source slot it takes. Only the addresses move: slot 1 is the
    // second row's first pointer, source index 3. The ints stay where they are.
    const int order[6] = {0, 3, 1, 4, 2, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dst[i], &v[order[i]]) << i;
}
