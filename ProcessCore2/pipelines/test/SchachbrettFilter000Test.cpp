/*
 * Checks four checkerboard filters, SchachbrettFilter000, 001, 002 and 004, and uses 003 as a
 * counterpart to 000. Laufen runs one Filterung call on an image and hands back the output, and
 * the tests compare that with one of three references. Naiv recomputes sites from the kernel
 * tables the filter itself holds after configuration, so it proves the arithmetic but not the
 * tables. Sums with literal weights and flat images pin the tables down, and other tests compare
 * two filter classes or two thread counts. Refused calls are checked apart from Laufen, because
 * Laufen expects status 0.
 */
#include "SchachbrettFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdlib>
#include <functional>
#include <vector>

using testsupport::Image;

namespace {

// The kernel of a site written out as its definition: every tap reflected
// through the centre where it would leave the image, no offsets.
int Naiv(const SchachbrettKern& k, const Image& img, int r, int c)
{
    // The centre weight is applied once, outside the tap loop, so the tap tables hold neighbours
    // only.
    int s = k.zentrum * img.at(r, c);
    for (int i = 0; i < k.anzahl; ++i) {
        int dy = k.dyVorlage[i], dx = k.dxVorlage[i];
        // Each axis flips on its own. At row 0 a tap (-2, 1) reads (2, 1), with the column step
        // unchanged. The flipped tap must itself lie inside, so the image has to be larger than
        // the kernel's reach.
        if (r + dy < 0 || r + dy >= img.rows)
            dy = -dy;
        if (c + dx < 0 || c + dx >= img.columns)
            dx = -dx;
        s += k.koeffizienten[i] * img.at(r + dy, c + dx);
    }
    // The shift comes before the offset, so addiert is in output units. A negative sum rounds
    // down: -20 >> 3 is -3.
    return (s >> k.shift) + k.addiert;
}

// Runs f on in and returns the output. Taking in by value gives a private copy that view() can be
// called on. A non-zero status is recorded as a failure, but the image is still returned.
Image Laufen(const std::function<int(const CI2Matrix*, CI2Matrix*)>& f, Image in, uint16_t vorher = 7)
{
    // The output starts at vorher instead of zero, so a site the filter skips shows up as 7 rather
    // than passing for a result clamped to 0.
    Image out(in.rows, in.columns, vorher);
    CI2Matrix i = in.view(), o = out.view();
    EXPECT_EQ(f(&i, &o), 0);
    return out;
}

} // namespace

TEST(SchachbrettFilter, GenericKernelsMatchTheirDefinitionEverywhere)
{
    // 13 x 12 reaches every border case and both parities of every row.
    const Image in = testsupport::Noisy(13, 12, 5000, 4000, 3);
    // The type is set before Filterung, and Naiv then reads the tables that this type left in f.
    for (int typ : {-1, 0, 1, 2, 3}) {
        for (int par : {0, 1}) {
            SchachbrettFilter000 f;
            EXPECT_EQ(0, f.SetFilterTyp(typ));
            const Image out = Laufen([&](const CI2Matrix* i, CI2Matrix* o) { return f.Filterung(par, i, o); }, in);
            for (int r = 0; r < in.rows; ++r)
                for (int c = 0; c < in.columns; ++c) {
                    // Green sites are those whose row plus column has the parity passed to
                    // Filterung. With par 1, (0, 1) is green and (0, 0) is a colour site.
                    const bool g = ((r + c) & 1) == par;
                    // Negative results are clamped to 0 before narrowing; without that, -1 would
                    // become 65535 in the expected value.
                    const int v = std::max(Naiv(g ? f.gruen : f.farbe, in, r, c), 0);
                    ASSERT_EQ(out.at(r, c), uint16_t(v)) << typ << " " << par << " " << r << "," << c;
                }
        }
    }
    // A table that is not uniform per tap group takes the plain tap sum.
    SchachbrettFilter000 f;
    // The weights run from -5 to 6 for green and from 3 down to -8 for colour, so no two taps of a
    // kernel share a weight and a mixed-up tap order changes the sum.
    for (int i = 0; i < 12; ++i) {
        f.gruen.koeffizienten[i] = i - 5;
        f.farbe.koeffizienten[i] = 3 - i;
    }
    const Image out = Laufen([&](const CI2Matrix* i, CI2Matrix* o) { return f.Filterung(1, i, o); }, in);
    for (int r = 0; r < in.rows; ++r)
        for (int c = 0; c < in.columns; ++c)
            ASSERT_EQ(out.at(r, c), uint16_t(std::max(Naiv(((r + c) & 1) ? f.gruen : f.farbe, in, r, c), 0)));
}

TEST(SchachbrettFilter, ConstantImagesAndTheDetailOffset)
{
    const Image flat = testsupport::Flat(10, 10, 3000);
    auto alle = [](const Image& img, uint16_t v) {
        for (uint16_t s : img.samples)
            if (s != v)
                return false;
        return true;
    };
    SchachbrettFilter000 gebaut;
    // The default weights add up to 8 and are shifted by 3, so a flat level comes back exactly:
    // 3000 * 8 >> 3 = 3000.
    EXPECT_TRUE(alle(Laufen([&](auto i, auto o) { return gebaut.Filterung(0, i, o); }, flat), 3000));
    for (int typ : {1, 3}) {
        SchachbrettFilter000 f;
        // With types 1 and 3 a flat image comes out at 8192 whatever kernel a site uses, not at
        // its own level of 3000.
        EXPECT_EQ(0, f.SetFilterTyp(typ));
        EXPECT_TRUE(alle(Laufen([&](auto i, auto o) { return f.Filterung(1, i, o); }, flat), 8192)) << typ;
    }
    SchachbrettFilter002 detail;
    EXPECT_TRUE(alle(Laufen([&](auto i, auto o) { return detail.Filterung(2, i, o); }, flat), 8192));
    SchachbrettFilter001 kruemmung;
    // Curvature is built from absolute tap sums without an offset, so a flat image has to give 0.
    EXPECT_TRUE(alle(Laufen([&](auto i, auto o) { return kruemmung.Filterung(0, i, o); }, flat), 0));
}

TEST(SchachbrettFilter, CornerTapsReflectThroughTheCentre)
{
    // At (0, 0) the green kernel reads (2, 0) and (0, 2) twice, (1, 1) four
    // times and (2, 2) four times.
    Image in(6, 6, 0);
    // The five non-zero samples are exactly the ones the kernel reads from this corner, each with
    // its own value, so a wrong reflection changes the sum.
    in.at(0, 0) = 100;
    in.at(2, 0) = 10;
    in.at(0, 2) = 20;
    in.at(1, 1) = 300;
    in.at(2, 2) = 40;
    SchachbrettFilter000 f;
    const Image out = Laufen([&](auto i, auto o) { return f.Filterung(0, i, o); }, in);
    // 400 - 120 + 4800 - 160 = 4920, and 4920 >> 3 = 615.
    EXPECT_EQ(out.at(0, 0), (4 * 100 - 2 * 2 * (10 + 20) + 4 * 4 * 300 - 4 * 40) >> 3);
}

TEST(SchachbrettFilter, TypeTwoIsThePlainCheckerboardMean)
{
    const Image in = testsupport::Noisy(9, 9, 2000, 1500, 8);
    SchachbrettFilter000 f;
    EXPECT_EQ(0, f.SetFilterTyp(2));
    const Image out = Laufen([&](auto i, auto o) { return f.Filterung(0, i, o); }, in);
    // (4, 4) is green for parity 0, (4, 5) a colour site.
    EXPECT_EQ(out.at(4, 4), (4 * in.at(4, 4) + in.at(3, 3) + in.at(3, 5) + in.at(5, 3) + in.at(5, 5)) >> 3);
    // A colour site leaves out its own value and averages the four direct neighbours, hence the
    // shift by 2. The green site weights its centre 4 against four diagonals, eight in total,
    // hence the shift by 3.
    EXPECT_EQ(out.at(4, 5), (in.at(3, 5) + in.at(5, 5) + in.at(4, 4) + in.at(4, 6)) >> 2);
    // The other parity swaps the kernels.
    const Image swapped = Laufen([&](auto i, auto o) { return f.Filterung(1, i, o); }, in);
    EXPECT_EQ(swapped.at(4, 5), (4 * in.at(4, 5) + in.at(3, 4) + in.at(3, 6) + in.at(5, 4) + in.at(5, 6)) >> 3);
}

TEST(SchachbrettFilter, GroupedAndWrittenOutFormsEqualTheGenericOnes)
{
    const Image in = testsupport::Noisy(16, 14, 6000, 5000, 4);
    for (int typ : {-1, 0, 1}) {
        SchachbrettFilter000 a;
        SchachbrettFilter003 b;
        EXPECT_EQ(0, a.SetFilterTyp(typ));
        EXPECT_EQ(0, b.SetFilterTyp(typ));
        // Whole sample vectors are compared, so borders count as much as the interior.
        EXPECT_EQ(Laufen([&](auto i, auto o) { return a.Filterung(1, i, o); }, in).samples,
                  Laufen([&](auto i, auto o) { return b.Filterung(1, i, o); }, in).samples)
            << typ;
    }
    for (int phase = 0; phase < 4; ++phase) {
        SchachbrettFilter002 a;
        // The 5x5 coefficients have to be loaded into the 002 filter first; the 004 filter is
        // compared just as constructed.
        EXPECT_EQ(0, a.SetKoeffizienten5x5());
        SchachbrettFilter004 b;
        EXPECT_EQ(Laufen([&](auto i, auto o) { return a.Filterung(phase, i, o); }, in).samples,
                  Laufen([&](auto i, auto o) { return b.Filterung(phase, i, o); }, in).samples)
            << phase;
    }
}

TEST(SchachbrettFilter, FourSiteClassesAndCurvatureMatchTheirDefinition)
{
    const Image in = testsupport::Noisy(11, 12, 9000, 8000, 6);
    for (int typ : {0, 1, 2}) {
        for (int phase = 0; phase < 4; ++phase) {
            SchachbrettFilter002 f;
            EXPECT_EQ(0, f.SetFilterTyp(typ));
            const Image out = Laufen([&](auto i, auto o) { return f.Filterung(phase, i, o); }, in);
            for (int r = 0; r < in.rows; ++r)
                for (int c = 0; c < in.columns; ++c) {
                    // The high bit of phase is the row parity and the low bit the column parity of
                    // the eigen class. For phase 2, (1, 0) uses eigen, (1, 1) zeile, (0, 0) spalte
                    // and (0, 1) diagonal.
                    const bool z = (r & 1) == (phase >> 1), s = (c & 1) == (phase & 1);
                    const SchachbrettKern& k = z ? (s ? f.eigen : f.zeile) : (s ? f.spalte : f.diagonal);
                    // Unclamped: a negative sum wraps.
                    ASSERT_EQ(out.at(r, c), uint16_t(Naiv(k, in, r, c))) << typ << phase << r << c;
                }
        }
    }
    // The wide frame crosses the stretches the groups are kept in.
    for (const Image& bild : {in, testsupport::Noisy(6, 1031, 9000, 8000, 7)}) {
        // Expected curvature: the taps are split into groups of five, each group is summed, made
        // absolute, shifted by 3 and weighted, and the total is shifted once more.
        SchachbrettFilter001 f;
        const Image out = Laufen([&](auto i, auto o) { return f.Filterung(1, i, o); }, bild);
        for (int r = 0; r < bild.rows; ++r)
            for (int c = 0; c < bild.columns; ++c) {
                const bool g = ((r + c) & 1) == 1;
                const SchachbrettKern& k = g ? f.gruen : f.farbe;
                int v = 0;
                for (int grp = 0; grp < k.anzahl / 5; ++grp) {
                    // The copy keeps the centre weight and the offset of k, so both enter each
                    // group's sum before the absolute value is taken.
                    SchachbrettKern teil = k;
                    teil.anzahl = 5;
                    // With no shift Naiv returns the raw sum. The shift must follow the absolute
                    // value: |-20| >> 3 is 2, while -20 >> 3 is -3.
                    teil.shift = 0;
                    for (int t = 0; t < 5; ++t) {
                        teil.dyVorlage[t] = k.dyVorlage[5 * grp + t];
                        teil.dxVorlage[t] = k.dxVorlage[5 * grp + t];
                        teil.koeffizienten[t] = k.koeffizienten[5 * grp + t];
                    }
                    v += (g ? f.gewichteGruen : f.gewichteFarbe)[grp] * (std::abs(Naiv(teil, bild, r, c)) >> 3);
                }
                ASSERT_EQ(out.at(r, c), uint16_t(v >> (g ? 3 : 2))) << r << "," << c;
            }
    }
}

TEST(SchachbrettFilter, RefusalsLeaveTheOutputUntouched)
{
    struct Fall {
        int rows, cols, outRows, outCols;
        // Marks sizes asserted for the 002 and 004 filters only; the other two are not called on
        // them.
        bool fuer002;
    };
    // Two frames with a side of 5, two outputs one row or column larger than the input, and two
    // frames with a side of 7.
    const Fall faelle[] = {{5, 6, 5, 6, false}, {6, 5, 6, 5, false}, {8, 8, 8, 9, false}, {8, 8, 9, 8, false},
                           {7, 8, 7, 8, true},  {8, 7, 8, 7, true}};
    for (const Fall& f : faelle) {
        Image in = testsupport::Noisy(f.rows, f.cols, 100, 50, 1), out(f.outRows, f.outCols, 9);
        CI2Matrix i = in.view(), o = out.view();
        SchachbrettFilter000 a;
        SchachbrettFilter001 b;
        SchachbrettFilter002 c;
        SchachbrettFilter004 d;
        if (!f.fuer002) {
            EXPECT_EQ(a.Filterung(0, &i, &o), 1);
            EXPECT_EQ(b.Filterung(0, &i, &o), 1);
        }
        EXPECT_EQ(c.Filterung(0, &i, &o), 1);
        EXPECT_EQ(d.Filterung(0, &i, &o), 1);
        // Checked after all the calls of a case, so a single write by any of them is caught.
        for (uint16_t s : out.samples)
            ASSERT_EQ(s, 9);
    }
    SchachbrettFilter000 a;
    Image in(6, 6, 1);
    CI2Matrix i = in.view();
    EXPECT_EQ(a.Filterung(0, &i, nullptr), 1);
    EXPECT_EQ(a.Vorbereitung(0, &i, nullptr), 1);
}

TEST(SchachbrettFilter, OneAndFourThreadsGiveTheSameBytes)
{
    const Image in = testsupport::Noisy(301, 207, 8000, 6000, 12);
    // Each lambda builds its filter anew per call, so no state carries over from the one-thread
    // run to the four-thread run.
    std::vector<std::function<int(const CI2Matrix*, CI2Matrix*)>> filter = {
        [](auto i, auto o) { SchachbrettFilter000 f; EXPECT_EQ(0, f.SetFilterTyp(0)); return f.Filterung(1, i, o); },
        [](auto i, auto o) { SchachbrettFilter001 f; return f.Filterung(0, i, o); },
        [](auto i, auto o) { SchachbrettFilter002 f; return f.Filterung(3, i, o); },
        [](auto i, auto o) { SchachbrettFilter004 f; return f.Filterung(1, i, o); },
    };
    // The thread count is a process-wide setting here, so it is put back at the end for the tests
    // that follow.
    const int saved = omp_get_max_threads();
    for (const auto& f : filter) {
        omp_set_num_threads(1);
        const Image eins = Laufen(f, in);
        omp_set_num_threads(4);
        const Image vier = Laufen(f, in);
        EXPECT_EQ(eins.samples, vier.samples);
    }
    omp_set_num_threads(saved);
}
