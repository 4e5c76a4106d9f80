/*
 * Checks that splitting an image into horizontal bands gives the same pixels as one serial pass. A
 * test sets the facade's working images, lets BaenderWaehlen choose the band count, calls a set-up
 * that cuts views with margins, runs a filter per band through BaenderAusfuehren and, where the
 * form needs it, copies the bands' own rows back. One channel carries the band number, so the
 * result also shows which band supplied a row. The order matters: the set-ups read the stored band
 * count and the working pointers, and the copy-back relies on the set-up before it. Facades are
 * cached and keep their state between tests.
 */
#include "BandSplit.h"
#include "BildEntwicklungInterface1.h"
#include "StufenTestHilfe.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A facade with n worker sets in the given mode, from a cache of this
// file's own: the band tests leave the working pointers as they find them.
BildEntwicklungInterface1& Facade(int sets, int modus)
{
    static stufentest::Fassaden fassaden;
    // The empty callback adds no preparation of its own, so a test has to set the pointers and
    // switches it depends on.
    BildEntwicklungInterface1& be = stufentest::AusCache(fassaden, sets, modus, [](BildEntwicklungInterface1&) {});
    EXPECT_EQ(be.ParallelModus, modus);
    return be;
}

using stufentest::Threads;

// The test's band operation: a vertical filter of reach R from one plane into
// another (scale output rows per input row), clamped at the edges of what it
// is given, so rows within R of a cut edge come out wrong and must be thrown
// away by the band frame.
void Filter(const uint16_t* in, int inRows, int cols, uint16_t* out, int outRows, int scale, int R)
{
    for (int yo = 0; yo < outRows; ++yo) {
        // Maps an output row to its input row: with scale 2, output rows 6 and 7 both read input
        // row 3.
        const int y = std::min(yo / scale, inRows - 1);
        // With R = 5, row 2 reads rows 0 and 7. In a band that starts further down, the same clamp
        // would pick a wrong row, which is why margin rows must not reach the result.
        const int a = std::max(y - R, 0);
        const int b = std::min(y + R, inRows - 1);
        for (int x = 0; x < cols; ++x)
            out[std::size_t(yo) * cols + x] =
                uint16_t(in[std::size_t(a) * cols + x] + 2 * in[std::size_t(y) * cols + x] + 3 * in[std::size_t(b) * cols + x] + yo % scale);
    }
}

// Row, column and salt all enter the value, so a shifted row or a swapped plane changes the
// result; values beyond 65535 wrap.
void Fill(uint16_t* p, int rows, int cols, int salt)
{
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            p[std::size_t(y) * cols + x] = uint16_t(y * 131 + x * 7 + salt);
}

// The band that owns output row y (of rows): the last band wins where its own
// rows reach into band n - 2's.
int Owner(const BandSplit& s, int y, int scale)
{
    // The start of the last band is tested first because plain division would give overlapping
    // rows to the band before it. Below that start, a height of 26 and scale 2 put output row 60
    // in band 60 / 52 = 1.
    const int last = s.Own(s.bands - 1, BandSplit::Last::Tail).first * scale;
    return y >= last ? s.bands - 1 : y / (s.height * scale);
}

// One way to run the bands: worker sets, parallel mode and thread count.
struct Frame {
    int sets, modus, threads;
};

// Gives 5 * 2 * 2 = 20 combinations, including one set, which runs serially, and 32 sets, more
// than some of the test images can use.
std::vector<Frame> Frames()
{
    std::vector<Frame> f;
    for (int sets : {1, 2, 3, 8, 32})
        for (int modus : {0, 1})
            for (int threads : {1, 4})
                f.push_back({sets, modus, threads});
    return f;
}

std::string Name(const Frame& f)
{
    return std::to_string(f.sets) + " sets, mode " + std::to_string(f.modus) + ", " + std::to_string(f.threads) +
           " threads";
}

int Count(const CTimeTable& log, const char* label)
{
    int k = 0;
    // Whole labels are compared, so a start entry and an end entry with the same stem are counted
    // apart.
    for (int i = 0; i < log.Size(); ++i)
        k += std::string(log.label[i]) == label;
    return k;
}

// RGB filter through the copying set-up: the output equals the serial filter
// on every row, plane 1 shows every row came from the band that owns it, and
// the copy-back logged its two entries.
TEST(Baender, RgbFilterBandsMatchTheSerialRun)
{
    const int R = 5;
    for (const Frame& f : Frames())
        for (int rows : {97, 250, 256}) {
            SCOPED_TRACE(Name(f) + ", " + std::to_string(rows) + " rows");
            // The thread count applies while t lives, that is for this pass of the loop.
            Threads t(f.threads);
            BildEntwicklungInterface1* be = &Facade(f.sets, f.modus);
            const int cols = 9;
            HilfsBildRGB ein, aus;
            ASSERT_EQ(ein.Bereitstellen(rows, cols), 0);
            ASSERT_EQ(aus.Bereitstellen(rows, cols), 0);
            for (int k = 0; k < 3; ++k)
                Fill(ein.bild.planes[k], rows, cols, 1000 * k);
            std::vector<uint16_t> serial(std::size_t(rows) * cols);
            Filter(ein.bild.planes[0], rows, cols, serial.data(), rows, 1, R);
            be->RgbI2Ein = &ein.bild;
            be->RgbI2Aus = &aus.bild;

            const int n = be->BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenRGB, R);
            ASSERT_EQ(n, BandSplit::Count(rows, f.sets, R));
            // One band means the caller would filter serially, so there is nothing to set up or
            // copy back.
            if (n == 1)
                continue;
            ASSERT_EQ(be->BaenderAufteilenRGBKopie(R), 0);
            const int sum = be->BaenderAusfuehren([&](int i) {
                const C3I2Matrizen& e = be->SetRGB16a[i];
                const C3I2Matrizen& a = be->SetRGB16b[i];
                // The filter covers the band's full view, margins included; its wrong rows near a
                // cut lie in the margin and are dropped by the copy-back.
                Filter(e.planes[0], e.rows, e.columns, a.planes[0], a.rows, 1, R);
                Filter(e.planes[2], e.rows, e.columns, a.planes[2], a.rows, 1, R);
                // The margins get the band number too, so a margin row that slipped into the
                // output would show the wrong owner.
                std::fill(a.planes[1], a.planes[1] + std::size_t(a.rows) * a.columns, uint16_t(i));
                // The region spans the view, in the raw image's phase.
                EXPECT_EQ(be->BandBereiche[i].bottom, e.rows - 1);
                return 0;
            });
            EXPECT_EQ(sum, 0);
            // Read after the set-up and the run, so the difference below counts only what the
            // copy-back logs.
            const int eintraege = be->Zeitprotokoll->Size();
            EXPECT_EQ(0, be->CopyParallelisierungsBildRGB());
            EXPECT_EQ(be->Zeitprotokoll->Size(), eintraege + 2);
            EXPECT_EQ(Count(*be->Zeitprotokoll, "CopyParallelisierungsBildRGB Ende"), 1);

            // The split is computed again from rows, band count and reach, independently of the
            // views the facade made.
            const BandSplit s = BandSplit::Make(rows, n, R);
            std::vector<uint16_t> serial2(serial.size());
            Filter(ein.bild.planes[2], rows, cols, serial2.data(), rows, 1, R);
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < cols; ++x) {
                    const std::size_t j = std::size_t(y) * cols + x;
                    ASSERT_EQ(aus.bild.planes[0][j], serial[j]) << "row " << y;
                    ASSERT_EQ(aus.bild.planes[2][j], serial2[j]) << "row " << y;
                    ASSERT_EQ(aus.bild.planes[1][j], Owner(s, y, 1)) << "row " << y;
                }
            }
        }
}

// The same on the raw mosaic, and in place with reach 0 through the view
// set-up of the mosaic: every band's view covers exactly its own rows.
TEST(Baender, MosaicBandsMatchTheSerialRun)
{
    const int R = 32;
    for (const Frame& f : Frames())
        for (int rows : {100, 1000, 1001}) {
            SCOPED_TRACE(Name(f) + ", " + std::to_string(rows) + " rows");
            Threads t(f.threads);
            BildEntwicklungInterface1* be = &Facade(f.sets, f.modus);
            const int cols = 6;
            HilfsBildI2 ein, aus;
            ASSERT_EQ(ein.Bereitstellen(rows, cols), 0);
            ASSERT_EQ(aus.Bereitstellen(rows, cols), 0);
            Fill(ein.bild.data, rows, cols, 3);
            std::vector<uint16_t> serial(std::size_t(rows) * cols);
            Filter(ein.bild.data, rows, cols, serial.data(), rows, 1, R);
            be->BmI2Ein = &ein.bild;
            be->BmI2Aus = &aus.bild;

            const int n = be->BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBM, R);
            ASSERT_EQ(n, BandSplit::Count(rows, f.sets, R));
            // No early continue here: an image too small to split at reach 32 may still be split
            // at reach 0 below.
            if (n > 1) {
                ASSERT_EQ(be->BaenderAufteilenBMKopie(R), 0);
                EXPECT_EQ(be->BaenderAusfuehren([&](int i) {
                    const CI2Matrix& e = be->SetBilder[BildEntwicklungInterface1::kSichtBmEin][i];
                    const CI2Matrix& a = be->SetBilder[BildEntwicklungInterface1::kSichtBmAus][i];
                    Filter(e.data, e.rows, e.columns, a.data, a.rows, 1, R);
                    return 0;
                }),
                          0);
                EXPECT_EQ(0, be->CopyParallelisierungsBildBM());
                for (std::size_t j = 0; j < serial.size(); ++j)
                    ASSERT_EQ(aus.bild.data[j], serial[j]) << "row " << j / cols;
            }

            // In place, reach 0.
            const int m = be->BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBM, 0);
            ASSERT_EQ(m, BandSplit::Count(rows, f.sets, 0));
            if (m == 1)
                continue;
            // Only the input is cut, yet the band writes through the output views: both refer to
            // the same rows, as the pointer check below confirms.
            ASSERT_EQ(be->BaenderAufteilenBMEin(0), 0);
            const BandSplit s = BandSplit::Make(rows, m, 0);
            EXPECT_EQ(be->BaenderAusfuehren([&](int i) {
                const CI2Matrix& v = be->SetBilder[BildEntwicklungInterface1::kSichtBmAus][i];
                EXPECT_EQ(v.data, ein.bild.data + std::size_t(i) * s.height * cols);
                // Bands before the last have the full height; the last takes what is left, for
                // instance 100 - 3 * 26 = 22 rows for four bands of height 26.
                EXPECT_EQ(v.rows, i < m - 1 ? s.height : rows - (m - 1) * s.height);
                for (std::size_t j = 0; j < v.Pixels(); ++j)
                    v.data[j] = uint16_t(i);
                return 0;
            }),
                      0);
            for (int y = 0; y < rows; ++y)
                ASSERT_EQ(ein.bild.data[std::size_t(y) * cols], std::min(y / s.height, m - 1)) << y;
        }
}

// Demosaicing into 8-bit RGB: the double-size function 59 (views of twice the
// rows, band areas from the demosaicing table, split on the mosaic) and the
// fast demosaicing (split on the output, work mosaics and work planes of its
// own), each with its 8-bit copy-back.
TEST(Baender, EightBitRgbBandsMatchTheSerialRun)
{
    const int R = 6;
    // What separates the two demosaicing forms: the set-up and copy-back to use, the output rows
    // per mosaic row, and the log label that proves which copy-back ran.
    struct Form {
        bool fast;
        int scale;
        const char* label;
    } forms[] = {{false, 2, "CopyParallelisierungsBildRGBHF Start"}, {true, 1, "CopyParallelisierungsBildRGBFast End"}};
    for (const Form& form : forms)
        for (const Frame& f : Frames()) {
            const int rows = 300, cols = 8;
            SCOPED_TRACE(Name(f) + (form.fast ? ", fast" : ", function 59"));
            Threads t(f.threads);
            BildEntwicklungInterface1* be = &Facade(f.sets, f.modus);
            HilfsBildI2 ein;
            HilfsBildCI1 aus;
            ASSERT_EQ(ein.Bereitstellen(rows, cols), 0);
            ASSERT_EQ(aus.Bereitstellen(form.scale * rows, cols, 0), 0);
            Fill(ein.bild.data, rows, cols, 11);
            std::vector<uint16_t> serial(std::size_t(form.scale * rows) * cols);
            Filter(ein.bild.data, rows, cols, serial.data(), form.scale * rows, form.scale, R);
            be->BmI2Ein = be->EingangBmI2 = &ein.bild;
            be->BildRgbCI1 = &aus.bild;
            be->BildInOutInt[3] = 0;

            // The form decides which check guards the split: the fast one looks at the 8-bit
            // output, function 59 at the mosaic, which must have an even row count.
            const int n = be->BaenderWaehlen(form.fast ? &BildEntwicklungInterface1::BaenderPruefenCI1
                                                       : &BildEntwicklungInterface1::BaenderPruefenBMGerade,
                                             R);
            if (n == 1) {
                // 300 rows at reach 6 are enough for several bands, so a single band is acceptable
                // only with a single worker set.
                EXPECT_EQ(f.sets, 1);
                continue;
            }
            ASSERT_EQ(form.fast ? be->BaenderAufteilenBMCI1Fast(R) : be->BaenderAufteilenBMCI1Rivaverez(59, R), 0);
            EXPECT_EQ(be->BaenderAusfuehren([&](int i) {
                const CI2Matrix& e = be->SetBilder[BildEntwicklungInterface1::kSichtBmEin][i];
                const C3I1Matrix& a = be->SetRGB8[i];
                EXPECT_EQ(a.rows, form.scale * e.rows);
                if (form.fast) {
                    // The work images are the band's own to write, whole.
                    CI2Matrix& w = be->SetBilder[BildEntwicklungInterface1::kSichtBmArbeit][i];
                    EXPECT_EQ(w.rows, e.rows);
                    // The work mosaic is filled before the filter reads the input, so a work view
                    // that overlapped the band's input would spoil the comparison.
                    std::fill(w.data, w.data + w.Pixels(), uint16_t(i));
                    C3I2Matrizen& p = be->SetRGB16a[i];
                    EXPECT_EQ(p.rows, a.rows);
                    for (uint16_t* q : p.planes)
                        std::fill(q, q + std::size_t(p.rows) * p.columns, uint16_t(i));
                } else {
                    // Function 59: rows min(t, r' / 2), columns min(c', 2·E(C / 2)).
                    EXPECT_EQ(be->BandBereiche[i].bottom - be->BandBereiche[i].top + 1, e.rows & ~1);
                    EXPECT_EQ(be->BandBereiche[i].right - be->BandBereiche[i].left + 1, cols);
                }
                std::vector<uint16_t> tmp(std::size_t(a.rows) * cols);
                Filter(e.data, e.rows, cols, tmp.data(), a.rows, form.scale, R);
                for (std::size_t j = 0; j < tmp.size(); ++j) {
                    // The 16-bit filter result is spread over two bytes, low byte first, so that
                    // no bits are lost in the 8-bit image: 0x1234 becomes 0x34 and 0x12. The third
                    // byte holds the band number, which is below 32.
                    a.data[3 * j] = uint8_t(tmp[j]);
                    a.data[3 * j + 1] = uint8_t(tmp[j] >> 8);
                    a.data[3 * j + 2] = uint8_t(i);
                }
                return 0;
            }),
                      0);
            if (form.fast)
                EXPECT_EQ(0, be->CopyParallelisierungsBildRGBFast());
            else
                EXPECT_EQ(0, be->CopyParallelisierungsBildRGBHF8(59));
            EXPECT_EQ(Count(*be->Zeitprotokoll, form.label), 1);
            // The split is described in mosaic rows; Owner multiplies by the scale to reach output
            // rows, so 600 output rows are handled by the same 300-row split.
            const BandSplit s = BandSplit::Make(rows, n, R);
            for (int y = 0; y < form.scale * rows; ++y)
                for (int x = 0; x < cols; ++x) {
                    const std::size_t j = std::size_t(y) * cols + x;
                    // Joins the two bytes again for the comparison with the 16-bit serial value.
                    ASSERT_EQ(aus.bild.data[3 * j] | (aus.bild.data[3 * j + 1] << 8), serial[j]) << "row " << y;
                    ASSERT_EQ(aus.bild.data[3 * j + 2], Owner(s, y, form.scale)) << "row " << y;
                }
        }
}

// The reach-R filter for an output of w rows per input row or of one row
// per k input rows.
void Abtasten(const CI2Matrix& in, uint16_t* out, int outRows, int w, int k, int R)
{
    for (int yo = 0; yo < outRows; ++yo) {
        // With k = 4, output row 3 reads input row 12; with w = 2, output row 5 reads input row 2.
        // A band counts from its own first row, so its view must start where this mapping starts
        // in the full image.
        const int y = std::min(yo * k / w, in.rows - 1);
        const int a = std::max(y - R, 0);
        const int b = std::min(y + R, in.rows - 1);
        for (int x = 0; x < in.columns; ++x)
            out[std::size_t(yo) * in.columns + x] = uint16_t(in.data[std::size_t(a) * in.columns + x] +
                                                             2 * in.data[std::size_t(y) * in.columns + x] +
                                                             3 * in.data[std::size_t(b) * in.columns + x] + yo % w);
    }
}

// Demosaicing into RGB planes, set-up by set-up: the plain one (function 0),
// halving and quartering (split on the planes, margin in output rows), the
// fast one with its work images, the fast one without border handling (every
// band writes only its own rows, no copy-back) and the double-size
// RivaVerez form (split on the mosaic).
TEST(Baender, RgbDemosaicingBandsMatchTheSerialRun)
{
    using BE = BildEntwicklungInterface1;
    // One demosaicing set-up with its geometry and what it leaves to the caller. The set-ups are
    // wrapped in lambdas without captures so that those with an extra function number fit the same
    // pointer type.
    struct Form {
        const char* name;
        int (BE::*test)(int);
        int (*setup)(BE&, int);
        int w, k;  // output rows per input row, input rows per output row
        int reach;
        // In order: results must be copied back, the double-size copy-back is used, the band has
        // work images, and the band may write only its own rows.
        bool copyBack, hf, work, ownRowsOnly;
    } forms[] = {
        {"function 0", &BE::BaenderPruefenBMRGB, [](BE& b, int r) { return b.BaenderAufteilenBMRGB(r); }, 1, 1, 5, true,
         false, false, false},
        {"halving", &BE::BaenderPruefenBMRGB, [](BE& b, int r) { return b.BaenderAufteilenBMRGBHalb(r); }, 1, 2, 5,
         true, false, false, false},
        {"quartering", &BE::BaenderPruefenBMRGB, [](BE& b, int r) { return b.BaenderAufteilenBMRGBViertel(r); }, 1, 4,
         8, true, false, false, false},
        {"fast", &BE::BaenderPruefenBMRGB, [](BE& b, int r) { return b.BaenderAufteilenBMRGBFast(r); }, 1, 1, 4, true,
         false, true, false},
        {"fast without border", &BE::BaenderPruefenBMRGB,
         [](BE& b, int r) { return b.BaenderAufteilenBMRGBFastOhneRand(r); }, 1, 1, 4, false, false, true, true},
        {"function 21", &BE::BaenderPruefenBMGerade, [](BE& b, int r) { return b.BaenderAufteilenBMRGBRivaverez(21, r); },
         2, 1, 6, true, true, false, false},
    };
    for (const Form& form : forms)
        for (const Frame& f : Frames()) {
            const int outRows = 300, cols = 5;
            // The output stays at 300 rows and the mosaic follows from it: 300 for equal size, 600
            // for halving, 1200 for quartering and 150 for function 21.
            const int inRows = outRows * form.k / form.w;
            SCOPED_TRACE(Name(f) + ", " + form.name);
            Threads t(f.threads);
            BE* be = &Facade(f.sets, f.modus);
            HilfsBildI2 ein;
            HilfsBildRGB aus;
            ASSERT_EQ(ein.Bereitstellen(inRows, cols), 0);
            ASSERT_EQ(aus.Bereitstellen(outRows, cols), 0);
            Fill(ein.bild.data, inRows, cols, 5);
            std::vector<uint16_t> serial(std::size_t(outRows) * cols);
            Abtasten(ein.bild, serial.data(), outRows, form.w, form.k, form.reach);
            be->BmI2Ein = be->EingangBmI2 = &ein.bild;
            be->RgbI2Aus = &aus.bild;
            // The phase that the band regions must report unchanged in the check below.
            be->BildInOutInt[3] = 1;
            be->BildKorrekturInt[3] = 1;

            const int n = be->BaenderWaehlen(form.test, form.reach);
            if (n == 1) {
                EXPECT_EQ(f.sets, 1);
                continue;
            }
            ASSERT_EQ(form.setup(*be, form.reach), 0);
            // The margin in rows added at a cut. It is used below only by the form without border
            // handling, where input and output rows correspond one to one.
            const int m = BandSplit::Margin(form.reach);
            EXPECT_EQ(be->BaenderAusfuehren([&](int i) {
                const CI2Matrix& e = be->SetBilder[BE::kSichtBmEin][i];
                const C3I2Matrizen& a = be->SetRGB16b[i];
                if (form.work) {
                    CI2Matrix& wm = be->SetBilder[BE::kSichtBmArbeit][i];
                    // Done before the input is read, so a work view sharing memory with the band's
                    // input would be noticed.
                    std::fill(wm.data, wm.data + wm.Pixels(), uint16_t(i));
                    C3I2Matrizen& wp = be->SetRGB16a[i];
                    for (uint16_t* q : wp.planes)
                        std::fill(q, q + std::size_t(wp.rows) * wp.columns, uint16_t(i));
                } else {
                    EXPECT_EQ(be->BandBereiche[i].phase, 1);
                }
                std::vector<uint16_t> tmp(std::size_t(a.rows) * cols);
                Abtasten(e, tmp.data(), a.rows, form.w, form.k, form.reach);
                // Without border handling a band leaves its margins alone.
                const int top = form.ownRowsOnly && i > 0 ? m : 0;
                const int end = form.ownRowsOnly && i < n - 1 ? a.rows - m : a.rows;
                for (int y = top; y < end; ++y)
                    for (int x = 0; x < cols; ++x) {
                        const std::size_t j = std::size_t(y) * cols + x;
                        a.planes[0][j] = tmp[j];
                        a.planes[1][j] = uint16_t(i);
                        // The complement of plane 0 makes an exchange of the two planes visible.
                        a.planes[2][j] = uint16_t(~tmp[j]);
                    }
                return 0;
            }),
                      0);
            if (form.copyBack) {
                if (form.hf)
                    EXPECT_EQ(0, be->CopyParallelisierungsBildRGBHF(21));
                else
                    EXPECT_EQ(0, be->CopyParallelisierungsBildRGB());
            }
            // Function 21 is split on the mosaic with its own reach, the others on the output
            // planes. There the reach is converted to output rows and rounded up: 5 becomes 3 when
            // halving, 8 becomes 2 when quartering.
            const BandSplit s = BandSplit::Make(form.w == 2 ? inRows : outRows, n, form.w == 2 ? form.reach
                                                                                         : (form.reach + form.k - 1) / form.k);
            for (int y = 0; y < outRows; ++y)
                for (int x = 0; x < cols; ++x) {
                    const std::size_t j = std::size_t(y) * cols + x;
                    ASSERT_EQ(aus.bild.planes[0][j], serial[j]) << "row " << y;
                    ASSERT_EQ(aus.bild.planes[2][j], uint16_t(~serial[j])) << "row " << y;
                    // Without copy-back the last band does not take rows from the one before it,
                    // so plain division names the owner, capped at the last band.
                    const int owner = form.ownRowsOnly ? std::min(y / s.height, n - 1) : Owner(s, y, form.w);
                    ASSERT_EQ(aus.bild.planes[1][j], owner) << "row " << y;
                }
        }
}

TEST(Baender, OneSetOrATooSmallImageRunsSerially)
{
    BildEntwicklungInterface1* be = &Facade(1, 1);
    HilfsBildI2 bild;
    ASSERT_EQ(bild.Bereitstellen(1000, 4), 0);
    be->BmI2Ein = &bild.bild;
    EXPECT_EQ(be->BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBM, 0), 1);
    be = &Facade(32, 1);
    be->BmI2Ein = &bild.bild;
    // The image limits the count here: 32 sets are available, but 1000 rows at reach 32 give only
    // 16 bands.
    EXPECT_EQ(be->BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBM, 32), 16);
    // The chosen count is also stored in the facade, where the set-ups find it.
    EXPECT_EQ(be->AnzahlBaender, 16);
    // BmI2Ein points to the image description inside bild, so the new size is seen without setting
    // the pointer again.
    ASSERT_EQ(bild.Bereitstellen(101, 4), 0);
    // 101 rows would be enough at reach 0; the odd row count is what this check refuses.
    EXPECT_EQ(be->BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBMGerade, 0), 1);
    ASSERT_EQ(bild.Bereitstellen(100, 4), 0);
    EXPECT_EQ(be->BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBM, 32), 1);
    // A missing working image also means one band. It also leaves the cached facade without a
    // pointer to this test's local image.
    be->BmI2Ein = nullptr;
    EXPECT_EQ(be->BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBM, 0), 1);
}

// The view set-ups cut without scratch and give the last band the rest.
TEST(Baender, ViewSetUpsCutTheWorkingImages)
{
    BildEntwicklungInterface1* be = &Facade(4, 0);
    HilfsBildRGB rgb;
    HilfsBildCI1 ci1;
    ASSERT_EQ(rgb.Bereitstellen(100, 5), 0);
    ASSERT_EQ(ci1.Bereitstellen(100, 5, 2), 0);
    ci1.bild.farbFormat = 1;
    std::vector<uint8_t> bm(100 * 5);
    CI1Matrix bmI1{100, 5, bm.data()};
    be->RgbI2Ein = &rgb.bild;
    be->BildRgbCI1 = &ci1.bild;
    be->BmI1Ein = &bmI1;
    // This value has to appear as alphaZustand in the 8-bit views below.
    be->BildKorrekturInt[3] = 2;
    // Set by hand, without BaenderWaehlen, so the cut for exactly four bands is tested whatever
    // the selection would choose.
    be->AnzahlBaender = 4;
    ASSERT_EQ(be->BaenderAufteilenRGBundCI1(0), 0);
    ASSERT_EQ(be->BaenderAufteilenBM(0), 0);
    // A quarter of 100 rows is 25, but the bands get 26, which keeps their starts even; the last
    // band is left with 100 - 78 = 22.
    const int first[4] = {0, 26, 52, 78};
    const int count[4] = {26, 26, 26, 22};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(be->SetRGB16a[i].rows, count[i]);
        EXPECT_EQ(be->SetRGB16a[i].planes[1], rgb.bild.planes[1] + first[i] * 5);
        // Views point into the image itself: band 1 starts 26 * 5 = 130 samples into the plane.
        EXPECT_EQ(be->SetBilder[BildEntwicklungInterface1::kSichtRgbEin + 2][i].data, rgb.bild.planes[2] + first[i] * 5);
        // This image has four bytes per pixel, so band 1 starts at byte 26 * 5 * 4 = 520.
        EXPECT_EQ(be->SetRGB8[i].data, ci1.bild.data + first[i] * 5 * 4);
        EXPECT_EQ(be->SetRGB8[i].farbFormat, 1);
        EXPECT_EQ(be->SetRGB8[i].alphaZustand, 2);
        EXPECT_EQ(be->SetBilderI1[i].data, bm.data() + first[i] * 5);
        EXPECT_EQ(be->SetBilderI1[i].rows, count[i]);
        // Regions count from the view's own first row and are inclusive: 26 rows end at 25, and
        // the last band's 22 rows end at 21.
        EXPECT_EQ(be->BandBereiche[i].bottom, count[i] - 1);
        EXPECT_EQ(be->BandBereiche[i].right, 4);
    }
}

// Set-ups make their scratch on first need, keep it while the size stays,
// and hand a failed allocation back as 6.
TEST(Baender, ScratchIsKeptUntilItsSizeChangesAndFailureGivesSix)
{
    BildEntwicklungInterface1* be = &Facade(4, 0);
    HilfsBildRGB ein, aus;
    ASSERT_EQ(ein.Bereitstellen(200, 4), 0);
    ASSERT_EQ(aus.Bereitstellen(200, 4), 0);
    be->RgbI2Ein = &ein.bild;
    be->RgbI2Aus = &aus.bild;
    be->AnzahlBaender = 4;
    ASSERT_EQ(be->BaenderAufteilenRGBKopie(8), 0);
    // The address of the first scratch plane serves as identity: if it is unchanged after the
    // second set-up, the buffer was kept.
    const uint16_t* scratch = be->HilfsRgb2.bild.planes[0];
    ASSERT_NE(scratch, nullptr);
    ASSERT_EQ(be->BaenderAufteilenRGBKopie(8), 0);
    EXPECT_EQ(be->HilfsRgb2.bild.planes[0], scratch);

    // Static, because a lambda passed as a plain function pointer cannot capture a local; it is
    // zeroed separately so that a repeated run starts from 0.
    static int calls;
    calls = 0;
    auto fail = [](std::size_t) -> void* {
        ++calls;
        return nullptr;
    };
    const EntwicklungAllokierer alt = SetzeEntwicklungAllokierer(fail);
    ASSERT_EQ(be->BaenderAufteilenRGBKopie(8), 0);  // same sizes: nothing to make
    EXPECT_EQ(calls, 0);
    // The working allocator comes back before the test images are made again at a new size, so
    // that only the set-up's own allocation can fail.
    SetzeEntwicklungAllokierer(alt);
    ASSERT_EQ(ein.Bereitstellen(100, 4), 0);
    ASSERT_EQ(aus.Bereitstellen(100, 4), 0);
    SetzeEntwicklungAllokierer(fail);
    // With 100 instead of 200 rows the kept scratch no longer fits, so the set-up must allocate
    // and passes the failure on.
    EXPECT_EQ(be->BaenderAufteilenRGBKopie(8), 6);
    EXPECT_GT(calls, 0);
    SetzeEntwicklungAllokierer(alt);
    // The same call succeeds once allocation works again, so the failed attempt left nothing that
    // blocks a retry.
    EXPECT_EQ(be->BaenderAufteilenRGBKopie(8), 0);
}

TEST(Baender, Laufzeit)
{
    BildEntwicklungInterface1* be = &Facade(1, 0);
    CTimeTable& log = *be->HoleZeitprotokoll();
    EXPECT_EQ(be->HoleZeitprotokoll(), be->Zeitprotokoll.get());
    EXPECT_EQ(0, log.Reset());
    // A run time needs two entries: an empty log and a log with a single entry both give 0.
    EXPECT_EQ(be->HoleLaufzeit(), 0);
    EXPECT_EQ(0, log.AddEntry(1, "a"));
    EXPECT_EQ(be->HoleLaufzeit(), 0);
    EXPECT_EQ(0, log.Reset());
    EXPECT_EQ(0, log.AddEntry(1, "a"));
    EXPECT_EQ(0, log.AddEntry(1, "b"));
    // The times are overwritten so that the result does not depend on the clock: 12.9 - 10.0 = 2.9
    // is cut to 2, not rounded to 3.
    log.milliseconds[0] = 10.0;
    log.milliseconds[1] = 12.9;
    EXPECT_EQ(be->HoleLaufzeit(), 2);
    EXPECT_EQ(0, log.Reset());
    // More entries than the log holds; adding beyond the capacity still returns 0.
    for (int i = 0; i < 250; ++i)
        EXPECT_EQ(0, log.AddEntry(1, "x"));
    for (int i = 0; i < CTimeTable::kCapacity; ++i)
        log.milliseconds[i] = 100.0 + i;
    // The stored times rise by 1 from 100, so 199 is the distance from the first slot to the last,
    // although 250 entries were added.
    EXPECT_EQ(be->HoleLaufzeit(), 199);
}

}  // namespace
