/*
 * Checks the binning entry points of the interpolation facade against results computed beside it,
 * either by a binning object set up the same way or by the cell formula itself. Settings reach the
 * facade through parameter block 5001 and defect columns through a separate hand-over, and both
 * persist in the facade until replaced, so tests that need a clean start create a new one.
 * Filtered binning can also repair the input image in place, which is why inputs are copied before
 * they are compared. Further tests fail single allocations and vary the thread count.
 */
#include "KastenFilterBM000.h"
#include "RalixInterpolationsInterface1.h"
#include "SpeicherFehler.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testsupport::Image;

namespace {

std::unique_ptr<RalixInterpolationsInterface1> Fassade()
{
    // The argument is the 14-bit maximum, and the reference objects below use the same one.
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// Replaces the whole block: ints not listed and all doubles become 0. Int 0 is the step, int 1
// switches the pre-filter, int 2 is its radius, and ints 3 and 4 weight the input and the filtered
// image. The list must not be longer than kMaxInt.
void Block5001(RalixInterpolationsInterface1& f, std::initializer_list<int> werte)
{
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    int k = 0;
    for (int v : werte)
        iw[k++] = v;
    f.SetzePrmWerte(5001, iw, dw);
}

// Three output planes, filled with 1 so that a run that writes nothing can be recognised. The
// matrices in m point into the samples of p, so p must not be resized while they are in use.
// Equality compares the samples alone.
struct Ebenen {
    Image p[3];
    CI2Matrix m[3];
    Ebenen(int rows, int columns)
    {
        for (int k = 0; k < 3; ++k) {
            p[k] = Image(rows, columns, 1);
            m[k] = p[k].view();
        }
    }
    bool operator==(const Ebenen& o) const
    {
        return p[0].samples == o.p[0].samples && p[1].samples == o.p[1].samples && p[2].samples == o.p[2].samples;
    }
};

// The binning object as the facade sets it up, for reference results.
void Referenz(BMBinning& b, int schritt)
{
    b.modus = 3;
    b.zweiterModus = 2;
    b.SchrittweiteSetzen(schritt);
    b.maximum = 0x3fff;
}

} // namespace

// Reading the block does not apply it: the step of five it reports takes no effect until the block
// is set.
TEST(RalixBinning, NewFacadeBinsByThreeWhileTheBlockReadsFive)
{
    auto f = Fassade();
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    f->HolePrmWerte(5001, iw, dw);
    EXPECT_EQ(iw[0], 5);
    Image ein(1, 9);
    for (int c = 0; c < 9; ++c)
        ein.at(0, c) = static_cast<uint16_t>(c);
    // The 99 would remain in any output the binning skipped.
    Image aus(1, 3, 99);
    CI2Matrix e = ein.view(), a = aus.view();
    EXPECT_EQ(f->BinningSpalten(-1, &e, &a), 0);
    // Output j is the sample at column 3 j. A mean over each group of three would give 1, 4, 7
    // instead.
    EXPECT_EQ(aus.samples, (std::vector<uint16_t>{0, 3, 6}));
}

TEST(RalixBinning, NumberSelectsFullOrHalfSize)
{
    auto f = Fassade();
    Image bild(24, 60);
    bild.samples = fixtures::Random(24, 60, 2, 0x3fff);
    CI2Matrix m = bild.view();
    // 5003 selects the full-size binning. 5002 and the unassigned 7 both end at the half-size one.
    for (int nummer : {5003, 5002, 7}) {
        Ebenen aus(24, 20), ref(24, 20);
        EXPECT_EQ(f->BinningFarbe(nummer, 1, &m, &aus.m[0], &aus.m[1], &aus.m[2]), 0);
        BMBinning b;
        // The direct calls below take the planes in reverse order, 2, 1, 0, compared with the
        // facade's 0, 1, 2. Swapping them would compare different colours.
        Referenz(b, 3);
        if (nummer == 5003)
            EXPECT_EQ(0, b.FarbBinningVolleGroesse(m, ref.m[2], ref.m[1], ref.m[0], 1));
        else
            EXPECT_EQ(0, b.FarbBinningHalbeGroesse(m, ref.m[2], ref.m[1], ref.m[0], 1));
        EXPECT_TRUE(aus == ref) << nummer;
    }
}

TEST(RalixBinning, PreFilterBlendsReusesItsBufferAndRefusesABadRadius)
{
    auto f = Fassade();
    Image bild(40, 60);
    bild.samples = fixtures::Random(40, 60, 3, 0x3fff);
    CI2Matrix m = bild.view();

    // Weights 1 (input) and 3 (filtered): (3 F + O) / 4.
    Image gefiltert(40, 60);
    CI2Matrix g = gefiltert.view();
    KastenFilterBM000 kasten;
    ASSERT_EQ(kasten.Filterung(1, &m, &g), 0);
    for (std::size_t i = 0; i < gefiltert.samples.size(); ++i)
        gefiltert.samples[i] = static_cast<uint16_t>((3 * gefiltert.samples[i] + bild.samples[i]) / 4);
    Ebenen ref(40, 20);
    BMBinning b;
    Referenz(b, 3);
    EXPECT_EQ(0, b.FarbBinningHalbeGroesse(g, ref.m[2], ref.m[1], ref.m[0], 0));

    Block5001(*f, {3, 1, 1, 1, 3, 0});
    Ebenen aus(40, 20);
    EXPECT_EQ(f->BinningFarbe(-1, 0, &m, &aus.m[0], &aus.m[1], &aus.m[2]), 0);
    EXPECT_TRUE(aus == ref);
    // The second call with the same size must find this same pointer again, so the buffer is kept
    // and not allocated anew per call.
    const uint16_t* puffer = f->binningBild.data;
    ASSERT_NE(puffer, nullptr);
    ASSERT_NE(puffer, bild.samples.data());
    EXPECT_EQ(f->BinningFarbe(-1, 0, &m, &aus.m[0], &aus.m[1], &aus.m[2]), 0);
    EXPECT_EQ(f->binningBild.data, puffer);
    EXPECT_TRUE(aus == ref);

    // Radius 0 is refused: 7, nothing binned.
    Block5001(*f, {3, 1, 0, 1, 3, 0});
    // Both start filled with 1, so equality means that the refused call wrote to no plane.
    Ebenen leer(40, 20), unberuehrt(40, 20);
    EXPECT_EQ(f->BinningFarbe(-1, 0, &m, &leer.m[0], &leer.m[1], &leer.m[2]), 7);
    EXPECT_TRUE(leer == unberuehrt);

    // Without the filter the work image stands for the input only for the
    // call and never owns the caller's pixels.
    Block5001(*f, {3, 0, 1, 1, 3, 0});
    EXPECT_EQ(f->BinningFarbe(-1, 0, &m, &aus.m[0], &aus.m[1], &aus.m[2]), 0);
    EXPECT_EQ(f->binningPuffer, nullptr);
    EXPECT_EQ(f->binningBild.rows, 0);
    EXPECT_EQ(f->binningBild.data, nullptr);
}

TEST(RalixBinning, DefectColumnsAreRepairedWithTheShiftedOffsetWhichIsRestored)
{
    auto f = Fassade();
    Image bild(30, 60);
    bild.samples = fixtures::Random(30, 60, 5, 0x3fff);
    // Copied before the facade sees the image, since the filtered binning repairs its input in
    // place and the reference needs the unrepaired samples.
    Image kopie = bild;
    CBlemishPixel2 liste(100);
    liste.rows = 30;
    liste.columns = 60;
    // An entry is column, first row, last row. The count is a separate member and has to be set to
    // match the entries appended.
    liste.columnDefects.Anhaengen({20, 0, 29});
    liste.columnDefects.Anhaengen({33, 5, 20});
    liste.columnDefectCount = 2;
    EXPECT_EQ(f->BinningDefektspalten(&liste), 0);
    EXPECT_TRUE(f->spaltenDefekteAn);
    EXPECT_EQ(f->binningDefekte->columnDefectCount, 2);
    f->korrektur2.SetOffset(1, 4);
    Block5001(*f, {3, 0, 1, 1, 1, 1});

    BlemishKorrektur2 k;
    // The facade's offset of 4 shifted by two gives 6, while the first component stays 1. Further
    // down the facade must report 1 and 4 again.
    k.SetOffset(1, 6);
    k.maximum = 0x3fff;
    CI2Matrix km = kopie.view();
    k.SpaltenKorrigierenBinning(&km, liste.columnDefects.begin(), 2, 3);

    CI2Matrix m = bild.view();
    Ebenen aus(30, 20);
    EXPECT_EQ(f->BinningFarbeGefiltert(-1, 0, &m, &aus.m[0], &aus.m[1], &aus.m[2]), 0);
    EXPECT_EQ(bild.samples, kopie.samples);
    EXPECT_NE(bild.samples, (Image(30, 60).samples));
    int o[2] = {};
    f->korrektur2.GetOffset(o);
    EXPECT_EQ(o[0], 1);
    EXPECT_EQ(o[1], 4);

    // Null switches the table variants off and keeps the columns.
    EXPECT_EQ(f->BinningDefektspalten(nullptr), 0);
    EXPECT_FALSE(f->spaltenDefekteAn);
    EXPECT_EQ(f->binningDefekte->columnDefectCount, 2);
}

// A hand-over of defect columns that finds no memory answers 2 and leaves
// the columns handed over before, in the list the filtered binning repairs
// and in the table the colour binning steps by: the next binnings give what
// they gave after the earlier hand-over, not what an emptied list gives.
TEST(RalixBinning, RefusedDefectColumnsLeaveTheColumnsHandedOverBefore)
{
    Image bild(30, 60);
    bild.samples = fixtures::Random(30, 60, 9, 0x3fff);
    CBlemishPixel2 alt(100), neu(100);
    for (CBlemishPixel2* l : {&alt, &neu}) {
        l->rows = 30;
        l->columns = 60;
    }
    // Columns the repair reaches: on the grid of three once the offset is
    // shifted by two.
    alt.columnDefects.Anhaengen({23, 0, 29});
    alt.columnDefectCount = 1;
    neu.columnDefects.Anhaengen({11, 0, 29});
    neu.columnDefects.Anhaengen({35, 5, 20});
    neu.columnDefectCount = 2;
    // One run on a new facade that already holds the columns of alt. Without a list it stops
    // there; with punkte it performs the hand-over while counting its allocations; otherwise it
    // makes the allocation numbered fehler fail. The result joins the repaired input with the
    // planes of both binnings, so a change in either the list or the table shows.
    const auto lauf = [&](CBlemishPixel2* liste, long fehler, long* punkte = nullptr) {
        auto f = Fassade();
        Block5001(*f, {3, 0, 1, 1, 1, 1});
        EXPECT_EQ(f->BinningDefektspalten(&alt), 0);
        int code = 0;
        if (punkte) {
            *punkte = speicherfehler::Zaehlen([&] { code = f->BinningDefektspalten(liste); });
        } else if (liste) {
            // Armed only inside this block, so the binnings after it allocate normally.
            const speicherfehler::Scharf scharf(fehler, true);
            code = f->BinningDefektspalten(liste);
        }
        Image b = bild;
        CI2Matrix m = b.view();
        Ebenen gefiltert(30, 20), halb(10, 20);
        EXPECT_EQ(f->BinningFarbeGefiltert(-1, 0, &m, &gefiltert.m[0], &gefiltert.m[1], &gefiltert.m[2]), 0);
        EXPECT_EQ(f->BinningFarbe(5002, 0, &m, &halb.m[0], &halb.m[1], &halb.m[2]), 0);
        std::vector<uint16_t> aus = b.samples;
        for (const Ebenen* e : {&gefiltert, &halb})
            for (const Image& p : e->p)
                aus.insert(aus.end(), p.samples.begin(), p.samples.end());
        return std::pair{code, aus};
    };
    const std::vector<uint16_t> vorher = lauf(nullptr, 0).second;
    long punkte = 0;
    const auto [ohneCode, nachher] = lauf(&neu, 0, &punkte);
    ASSERT_EQ(ohneCode, 0);
    // If both lists gave the same image, the loop below could not tell a kept list from a replaced
    // one. The count must be positive too, or the loop would check nothing.
    ASSERT_NE(vorher, nachher);
    ASSERT_GT(punkte, 0);
    for (long n = 0; n < punkte; ++n) {
        const auto [code, aus] = lauf(&neu, n);
        // A hand-over that reports success despite the failed allocation must have taken full
        // effect. A mixture of old and new columns matches neither image.
        if (code == 0) {
            EXPECT_TRUE(aus == nachher) << "allocation " << n << " of " << punkte;
        } else {
            EXPECT_EQ(code, 2) << "allocation " << n;
            EXPECT_TRUE(aus == vorher) << "allocation " << n << " of " << punkte;
        }
    }
}

// The colour binnings run their rows in bands: one thread and four leave the
// same planes, with and without the table of defect columns, and the
// half-size binning gives the cell formula at every pixel.
TEST(RalixBinning, ColourBinningsGiveTheSameBytesOnOneAndFourThreads)
{
    // 97 rows do not divide evenly among four threads, and the odd count exercises the copied last
    // row.
    const int R = 97, C = 300, S = C / 3;
    Image bild(R, C);
    bild.samples = fixtures::Random(R, C, 31u, 0x3fff);
    const struct {
        int nummer;
        bool gefiltert, tabelle;
    } faelle[] = {{5002, false, false}, {5003, false, false}, {5002, false, true},
                  {5003, false, true},  {5002, true, false}};
    const int before = omp_get_max_threads();
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.nummer) + (fall.gefiltert ? " filtered" : "") +
                     (fall.tabelle ? " table" : ""));
        std::vector<Ebenen> ergebnis;
        for (int threads : {1, 4}) {
            omp_set_num_threads(threads);
            auto f = Fassade();
            CBlemishPixel2 liste(10);
            liste.rows = R;
            liste.columns = C;
            liste.columnDefects.Anhaengen({40, 0, R - 1});
            liste.columnDefects.Anhaengen({131, 0, R - 1});
            liste.columnDefectCount = 2;
            if (fall.tabelle) {
                ASSERT_EQ(f->BinningDefektspalten(&liste), 0);
            }
            // A fresh copy for each run, because the filtered case may change its input and the
            // second run would then start from other samples.
            Image kopie = bild;
            CI2Matrix m = kopie.view();
            // The reference holds only until the next emplace_back, which may move the elements,
            // so each round takes its own.
            Ebenen& aus = ergebnis.emplace_back(R, S);
            const int status = fall.gefiltert
                                   ? f->BinningFarbeGefiltert(fall.nummer, 1, &m, &aus.m[0], &aus.m[1], &aus.m[2])
                                   : f->BinningFarbe(fall.nummer, 1, &m, &aus.m[0], &aus.m[1], &aus.m[2]);
            ASSERT_EQ(status, 0);
        }
        EXPECT_TRUE(ergebnis[0] == ergebnis[1]);
        if (fall.nummer == 5002 && !fall.gefiltert && !fall.tabelle) {
            // Pixel (i, j) from the 2 x 2 window at (i, 3 j); c on the
            // phase's colour, the last row a copy of the one above.
            for (int i = 0; i < R; ++i)
                for (int j = 0; j < S && 3 * j + 1 < C; ++j) {
                    // The window reads rows y and y + 1, so row 96 falls back to y = 95, the last
                    // row with one below it.
                    const int y = std::min(i, R - 2), x = 3 * j;
                    // cr and cc undo the parity of y and x, which alternates in x because the step
                    // is three. At x = 0 cc is 1 and at x = 3 it is 0, so the first argument below
                    // comes from an odd column both times, and each argument stays on one Bayer
                    // position.
                    const int phase = 1, cr = ((phase >> 1) & 1) ^ (y & 1), cc = (phase & 1) ^ (x & 1);
                    auto at = [&](int dr, int dc) { return int(bild.at(y + dr, x + dc)); };
                    const BMBinning::Farben w = BMBinning::FarbBinningZelle(
                        at(1 - cr, cc), at(1 - cr, 1 - cc), at(cr, cc), at(cr, 1 - cc), 3, 0x3fff);
                    ASSERT_EQ(ergebnis[1].p[2].at(i, j), w.b) << i << " " << j;
                    ASSERT_EQ(ergebnis[1].p[1].at(i, j), w.gruen) << i << " " << j;
                    ASSERT_EQ(ergebnis[1].p[0].at(i, j), w.c) << i << " " << j;
                }
        }
    }
    // The thread count is global to the process, so later tests would otherwise run with four.
    omp_set_num_threads(before);
}
