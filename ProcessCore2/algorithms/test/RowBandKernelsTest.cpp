/*
 * Runs the pixel kernels on small synthetic planes and compares their output, sample for sample,
 * with simple serial loops. Kernels() pairs a kernel call with its plain counterpart, Eingaben()
 * supplies the starting planes, and AufThreads() runs a callable on its own copy of them under a
 * chosen OpenMP thread count. The first test checks the kernels against the plain loops on one and
 * four threads. The second has no plain counterpart: it writes into the source memory and takes
 * the one-thread result as the reference for four threads.
 */
#include "BayerFarbebenen.h"
#include "CBereich.h"
#include "GradientKernel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using testsupport::Image;

namespace {

// Several row bands even for the Bayer planes, a quarter of the image.
constexpr int kRows = 301;
// Both sizes are odd, so halving drops the last row and column: a Bayer plane is 150 x 128, and
// mosaic row 300 and column 256 belong to no complete 2 x 2 cell.
constexpr int kColumns = 257;

// The pixel kernels that run in row bands: planes a, b, c in, all three as
// they are left. Each kernel is also written out plainly, pixel by pixel.
struct Kernel {
    const char* name;
    std::function<void(Image& a, Image& b, Image& c)> run;
    // Must touch the same planes as run, because the test compares a, b and c afterwards,
    // including those the kernel should leave alone.
    std::function<void(Image& a, Image& b, Image& c)> plain;
};

int Betrag(int v)
{
    return v < 0 ? -v : v;
}

// Gradient magnitude at distance d from a into b, borders zero.
void PlainGradient(const Image& a, Image& b, int d)
{
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c) {
            // The border is d wide because both differences reach d samples to either side. With d
            // = 2, rows 0, 1, 299 and 300 are zero.
            const bool rand = r < d || r >= a.rows - d || c < d || c >= a.columns - d;
            // The shift halves the vertical difference alone; the horizontal one counts in full. A
            // vertical difference of 7 and a horizontal one of 5 give 3 + 5 = 8.
            b.at(r, c) = rand ? 0
                              : uint16_t((Betrag(a.at(r + d, c) - a.at(r - d, c)) >> 1) +
                                         Betrag(a.at(r, c + d) - a.at(r, c - d)));
        }
}

// Rows 5 .. 290, columns 3 .. 250: a region inside the image.
CBereich_Offset Innen()
{
    CBereich_Offset b;
    // The order is first column, first row, last column, last row, with both ends inclusive, and 1
    // reports success. InInnen() repeats these limits by hand, so change the two together.
    EXPECT_EQ(1, b.InitMitOffset(3, 5, 250, 290, 0));
    return b;
}

bool InInnen(int r, int c)
{
    return r >= 5 && r <= 290 && c >= 3 && c <= 250;
}

std::vector<Kernel> Kernels()
{
    const int M = 16383;
    return {
        {"GradientenBetrag",
         [](Image& a, Image& b, Image&) {
             CI2Matrix va = a.view(), vb = b.view();
             GradientenBetrag(va, vb);
         },
         [](Image& a, Image& b, Image&) { PlainGradient(a, b, 1); }},
        {"GradientenBetragBM",
         [](Image& a, Image& b, Image&) {
             CI2Matrix va = a.view(), vb = b.view();
             GradientenBetragBM(va, vb);
         },
         [](Image& a, Image& b, Image&) { PlainGradient(a, b, 2); }},
        {"DifferenzZurReferenz in a region",
         [](Image& a, Image& b, Image& c) {
             CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
             Innen().DifferenzZurReferenz(va, vb, vc, M);
         },
         [](Image& a, Image& b, Image& c) {
             for (int r = 0; r < a.rows; ++r)
                 for (int x = 0; x < a.columns; ++x)
                     if (InInnen(r, x)) {
                         // The offset M + 1 = 16384 keeps negative differences in an unsigned
                         // sample: 100 against a reference of 300 is stored as 100 - 300 + 16384 =
                         // 16184.
                         a.at(r, x) = uint16_t(a.at(r, x) - b.at(r, x) + M + 1);
                         c.at(r, x) = uint16_t(c.at(r, x) - b.at(r, x) + M + 1);
                     }
         }},
        {"SummeMitReferenz in a region",
         [](Image& a, Image& b, Image& c) {
             CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
             Innen().SummeMitReferenz(va, vb, vc, M);
         },
         [M](Image& a, Image& b, Image& c) {
             for (int r = 0; r < a.rows; ++r)
                 for (int x = 0; x < a.columns; ++x)
                     if (InInnen(r, x)) {
                         // Undoes the stored difference, 16184 + 300 - 16383 - 1 = 100, and limits
                         // the result to 0 .. M. std::clamp takes its bounds by reference, which
                         // is why this lambda has to capture M while the ones that just use its
                         // value need not.
                         a.at(r, x) = uint16_t(std::clamp(a.at(r, x) + b.at(r, x) - M - 1, 0, M));
                         c.at(r, x) = uint16_t(std::clamp(c.at(r, x) + b.at(r, x) - M - 1, 0, M));
                     }
         }},
        {"Bayer plane of phase 3 out and back into phase 0",
         [](Image& a, Image& b, Image&) {
             CI2Matrix va = a.view(), vb = b.view();
             Image ebene(kRows / 2, kColumns / 2);
             CI2Matrix ve = ebene.view();
             // Phase 3 is the odd row, odd column site of a cell and phase 0 the even, even one,
             // as the plain loop spells out. The plane is local to the lambda, so its content
             // shows up in b alone; the other sites of b must keep their input values.
             ExtractFarbebeneAusBayermatrix(3, va, ve);
             InsertFarbebeneInBayermatrix(0, ve, vb);
         },
         [](Image& a, Image& b, Image&) {
             for (int i = 0; i < kRows / 2; ++i)
                 for (int j = 0; j < kColumns / 2; ++j)
                     b.at(2 * i, 2 * j) = a.at(2 * i + 1, 2 * j + 1);
         }},
    };
}

struct Drei {
    Image a, b, c;
};

Drei Eingaben()
{
    // Repeated calls must yield identical samples, since the expected planes and the planes under
    // test come from separate calls.
    return {testsupport::Noisy(kRows, kColumns, 8000, 8000, 3), testsupport::Noisy(kRows, kColumns, 8000, 8000, 4),
            testsupport::Noisy(kRows, kColumns, 8000, 8000, 5)};
}

// Takes the planes by value and returns them, so a run cannot disturb the input of the next. The
// thread setting outlives the call, hence the saved value is put back afterwards.
template <class Run>
Drei AufThreads(int threads, Drei d, Run&& run)
{
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    run(d);
    omp_set_num_threads(saved);
    return d;
}

} // namespace

TEST(RowBandKernels, SameBytesOnOneAndFourThreadsAsThePlainLoops)
{
    for (const Kernel& k : Kernels()) {
        // Computed once per kernel and then compared with both thread counts, so a mismatch on
        // four threads alone points to the split into bands.
        Drei erwartet = Eingaben();
        k.plain(erwartet.a, erwartet.b, erwartet.c);
        for (int threads : {1, 4}) {
            const Drei d = AufThreads(threads, Eingaben(), [&](Drei& x) { k.run(x.a, x.b, x.c); });
            EXPECT_EQ(d.a.samples, erwartet.a.samples) << k.name << " on " << threads;
            EXPECT_EQ(d.b.samples, erwartet.b.samples) << k.name << " on " << threads;
            EXPECT_EQ(d.c.samples, erwartet.c.samples) << k.name << " on " << threads;
        }
    }
}

// Source and target in the same memory: each row reads rows that the rows
// before it have rewritten, which only one thread in storage order gives.
TEST(RowBandKernels, InPlaceRunsKeepTheirOrderOnFourThreads)
{
    const std::function<void(Drei&)> laeufe[] = {
        [](Drei& x) {
            CI2Matrix v = x.a.view();
            GradientenBetrag(v, v);
        },
        [](Drei& x) {
            CI2Matrix v = x.a.view();
            GradientenBetragBM(v, v);
        },
        [](Drei& x) {
            // The plane's rows lie in the mosaic's own first rows.
            const CI2Matrix mosaik = x.a.view();
            // The 150 x 128 plane covers the first 19200 samples, about 75 mosaic rows. Plane row
            // 100 starts at sample 12800, inside mosaic row 49, so a band starting there could
            // overwrite samples that an earlier band has yet to read.
            CI2Matrix ebene{kRows / 2, kColumns / 2, x.a.samples.data()};
            ExtractFarbebeneAusBayermatrix(1, mosaik, ebene);
        },
    };
    int i = 0;
    for (const auto& lauf : laeufe) {
        const Drei eins = AufThreads(1, Eingaben(), lauf);
        const Drei vier = AufThreads(4, Eingaben(), lauf);
        // Comparing plane a is enough, as the three runs work on its memory and do not touch b or
        // c.
        EXPECT_EQ(eins.a.samples, vier.a.samples) << "run " << i++;
    }
}
