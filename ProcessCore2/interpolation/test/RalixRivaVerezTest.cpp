/*
 * Tests a facade's interpolation runs from outside, through the codes they return, the step log
 * they leave and the samples they write. Each test takes a fresh facade, wraps sample buffers in
 * matrix views, cuts a region with inclusive bounds and passes them by pointer, so the buffers
 * must outlive the call. In the cases here 0 means the run was done, 8 goes with outputs too small
 * for it and 7 with a missing colour table, and refused runs are checked to leave the fill value.
 * Parameters and tables are set on the facade before the run that reads them.
 */
#include "RalixInterpolationsInterface1.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Takes top before left, whereas InitMitOffset wants left first; the swap is made here. Bounds are
// inclusive: (0, 0, 79, 59) covers 80 rows and 60 columns.
CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

// One string per entry, id then label, so a single comparison checks numbering, wording, order and
// the absence of extra entries.
std::vector<std::string> Log(const CTimeTable& t)
{
    std::vector<std::string> v;
    for (int k = 0; k < t.Size(); ++k)
        v.push_back(std::to_string(t.id[k]) + " " + t.label[k]);
    return v;
}

// The factory hands back a raw pointer; the unique_ptr owns it from here and deletes it when the
// test ends.
std::unique_ptr<RalixInterpolationsInterface1> Fassade()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// m points into the buffer of bytes, so an Rgb must stay alive while its matrix is in use, and the
// m of a copy would still point at the source's bytes.
struct Rgb {
    std::vector<uint8_t> bytes;
    C3I1Matrix m;
    // rows is widened first so that the whole product is formed in size_t, at three bytes per
    // pixel.
    Rgb(int rows, int columns, uint8_t fill) : bytes(std::size_t(rows) * columns * 3, fill)
    {
        m.rows = rows;
        m.columns = columns;
        m.data = bytes.data();
    }
};

using Erzeugung = int (RalixInterpolationsInterface1::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*);

} // namespace

TEST(RalixRivaVerez, ReducedImagesLogStartAndEndAndRefuseSmallOutputs)
{
    // The order matters: the index test below picks out entries 4 to 7, and the final comparisons
    // use 4, 6 and 7, which are 007A, 007B and 007C.
    const Erzeugung alle[] = {
        &RalixInterpolationsInterface1::HFErzeugung000,  &RalixInterpolationsInterface1::HFErzeugung001,
        &RalixInterpolationsInterface1::HFErzeugung002,  &RalixInterpolationsInterface1::HFErzeugung005,
        &RalixInterpolationsInterface1::HFErzeugung007A, &RalixInterpolationsInterface1::HFErzeugung006,
        &RalixInterpolationsInterface1::HFErzeugung007B, &RalixInterpolationsInterface1::HFErzeugung007C,
        &RalixInterpolationsInterface1::HFErzeugung003,  &RalixInterpolationsInterface1::HFErzeugung008,
    };
    auto f = Fassade();
    Image bild(80, 60);
    bild.samples = fixtures::Random(80, 60, 4, 0x3fff);
    CI2Matrix m = bild.view();
    std::vector<std::vector<uint16_t>> ergebnisse;
    for (int i = 0; i < 10; ++i) {
        const Erzeugung op = alle[i];
        // 006 and 007 shrink the region to what the output holds.
        const bool passtSichAn = i >= 4 && i <= 7;
        Image aus(80, 60, 7);
        CI2Matrix a = aus.view();
        CBereich_Offset r = Bereich(0, 0, 79, 59, 1);
        // A leftover entry that must be gone from the log afterwards, which shows that a run
        // clears the table before it logs.
        EXPECT_EQ(0, f->schrittTabelle->AddEntry(5, "alt"));
        EXPECT_EQ((f.get()->*op)(-1, &r, &m, &a), 0);
        EXPECT_EQ(Log(*f->schrittTabelle), (std::vector<std::string>{"0 Start", "1 Ende"}));
        ergebnisse.push_back(aus.samples);
        EXPECT_NE(aus.samples, Image(80, 60, 7).samples);

        Image klein(1, 1, 7);
        CI2Matrix k = klein.view();
        // A new region, because the run above got r by pointer and may have changed it.
        CBereich_Offset r2 = Bereich(0, 0, 79, 59, 1);
        if (!passtSichAn) {
            EXPECT_EQ((f.get()->*op)(-1, &r2, &m, &k), 8) << i;
            EXPECT_EQ(klein.at(0, 0), 7);
        }
    }
    // The three 007 variants must agree sample for sample; entry 5, which is 006, is not compared.
    EXPECT_EQ(ergebnisse[4], ergebnisse[6]);
    EXPECT_EQ(ergebnisse[4], ergebnisse[7]);
}

TEST(RalixRivaVerez, CoreAreaRunsFollowTheBorderModeAndPassRefusalsOn)
{
    auto f = Fassade();
    // A constant picture, so that computed samples are expected to be 900 and cannot be mistaken
    // for the fill value 3.
    Image bild(20, 60, 900);
    CI2Matrix m = bild.view();
    CBereich_Offset r = Bereich(0, 0, 19, 59, 0);
    for (int modus : {0, 1}) {
        int iw[RalixInterpolationsInterface1::kMaxInt] = {};
        double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
        iw[0] = modus;
        f->SetzePrmWerte(3001, iw, dw);
        // Run 2: 50 columns -> 40 computed, 39 rows; the planes are larger.
        Image p[3] = {Image(50, 60, 3), Image(50, 60, 3), Image(50, 60, 3)};
        CI2Matrix e[3] = {p[0].view(), p[1].view(), p[2].view()};
        EXPECT_EQ(f->HFKernbereichC2(-1, &r, &m, &e[0], &e[1], &e[2]), 0);
        EXPECT_EQ(Log(*f->schrittTabelle), (std::vector<std::string>{"0 Start", "1 Kernbereich"}));
        EXPECT_EQ(p[1].at(10, 10), 900);
        // This point and the next lie outside the computed core: mode 0 leaves the fill value 3
        // there, mode 1 carries 900 out to them.
        EXPECT_EQ(p[1].at(45, 10), modus ? 900 : 3) << modus;
        EXPECT_EQ(p[1].at(1, 55), modus ? 900 : 3) << modus;
    }
    // Planes of 5 by 5 are too small for this region, so the runs must answer 8 and leave the
    // first sample at 3.
    Image p[3] = {Image(5, 5, 3), Image(5, 5, 3), Image(5, 5, 3)};
    CI2Matrix e[3] = {p[0].view(), p[1].view(), p[2].view()};
    EXPECT_EQ(f->HFKernbereichC1(-1, &r, &m, &e[0], &e[1], &e[2]), 8);
    EXPECT_EQ(f->HFKernbereichC3(-1, &r, &m, &e[0], &e[1], &e[2]), 8);
    EXPECT_EQ(f->HFKernbereichC4(-1, &r, &m, &e[0], &e[1], &e[2]), 8);
    EXPECT_EQ(p[0].at(0, 0), 3);
}

TEST(RalixRivaVerez, RgbKindsRefuseWithoutTable)
{
    auto f = Fassade();
    Image bild(20, 40, 100);
    CI2Matrix m = bild.view();
    CBereich_Offset r = Bereich(0, 0, 19, 39, 0);
    Rgb rgb(40, 20, 9);
    // No table has been set on this facade, so both kinds answer 7 and the bytes keep their fill
    // of 9.
    EXPECT_EQ(f->HFBereichE(-1, &r, &m, &rgb.m), 7);
    EXPECT_EQ(f->HFBereichF(3018, &r, &m, &rgb.m), 7);
    for (uint8_t b : rgb.bytes)
        ASSERT_EQ(b, 9);
}

// Banded runs give the bytes of one class run over the whole region, on one
// thread or four, whatever the region's first row and phase.
TEST(RalixRivaVerez, RgbRegionRunsInBandsMatchOneWholeRun)
{
    auto f = Fassade();
    // One entry for each 16-bit value, so any sample can index it. The shift maps 16383 to 255;
    // from 16384 on the mask wraps round to 0 again.
    std::vector<uint16_t> tab(65536);
    for (int v = 0; v < 65536; ++v)
        tab[v] = static_cast<uint16_t>((v >> 6) & 0xff);
    // The fourth slot carries the table's address as an integer; the direct class runs below get
    // the same table as an argument.
    const uint64_t werte[4] = {0, 0, 0, reinterpret_cast<uintptr_t>(tab.data())};
    EXPECT_EQ(0, f->SetzeEinstellung(21001, werte));
    const int R = 300, C = 150;
    Image bild(R, C);
    bild.samples = fixtures::Random(R, C, 9, 0x3fff);
    CI2Matrix m = bild.view();
    // Top, left, bottom, right, phase. The third region starts six rows above the picture and the
    // last ends at row 309, ten past the last row 299, so rows outside the input are covered too.
    const int regionen[][5] = {{0, 0, R - 1, C - 1, 0}, {3, 5, 280, 140, 3}, {-6, 1, 250, 149, 2}, {1, 0, R + 9, 99, 1}};
    // The thread count would outlive this test, so it is kept here and put back at the end.
    const int before = omp_get_max_threads();
    for (int nummer : {-1, 3009, 3010, 3017, 3018, 3019})
        for (const auto& g : regionen) {
            SCOPED_TRACE(std::to_string(nummer) + " top " + std::to_string(g[0]));
            const bool e = nummer == -1;
            const int rows = e ? R + 20 : 2 * R + 20;
            const int cols = e ? 30 : 60;
            // Reference and banded output share size and fill, so bytes that neither run writes
            // compare equal, and a stray write in one of them shows.
            Rgb ganz(rows, cols, 5);
            CBereich_Offset r0 = Bereich(g[0], g[1], g[2], g[3], g[4]);
            if (e) {
                HFFarbinterpolationE001 o;
                o.Farbinterpolation(&r0, &m, &ganz.m, tab.data());
            } else {
                std::unique_ptr<HFFarbinterpolationF001> o;
                switch (nummer) {
                case 3009: o = std::make_unique<HFFarbinterpolationF001>(); break;
                case 3017: o = std::make_unique<HFFarbinterpolationF003>(); break;
                case 3018: o = std::make_unique<HFFarbinterpolationF004>(); break;
                case 3019: o = std::make_unique<HFFarbinterpolationF005>(); break;
                // 3010 lands here. A number added to the list without its own case would also be
                // compared with F002.
                default: o = std::make_unique<HFFarbinterpolationF002>();
                }
                o->Farbinterpolation(&r0, &m, &ganz.m, tab.data());
            }
            for (int threads : {1, 4}) {
                omp_set_num_threads(threads);
                Rgb band(rows, cols, 5);
                CBereich_Offset r = Bereich(g[0], g[1], g[2], g[3], g[4]);
                EXPECT_EQ(e ? f->HFBereichE(-1, &r, &m, &band.m) : f->HFBereichF(nummer, &r, &m, &band.m), 0);
                ASSERT_EQ(band.bytes, ganz.bytes) << threads;
            }
        }
    omp_set_num_threads(before);
}
