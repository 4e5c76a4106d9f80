/*
 * Runs the moiré filters on small synthetic colour images and checks results, return codes and
 * behaviour under abort, memory shortage and different thread counts. Planes holds three input and
 * three output images with the six views a filter takes; Sigma and Mask16 refresh those views
 * before a run, because they go stale when a Planes is copied or an image in it is replaced.
 * Outputs start at 7, so an untouched plane can be recognised. Expected values come from a second
 * computation, from another run that must agree, or from fixed numbers. The last tests reach the
 * filters through a facade with numbered settings and callback addresses.
 */
#include "MaskMoireFilter000.h"
#include "RalixAntiMoireInterface1.h"
#include "SigmaMoireFilter000.h"

#include "DreiEbenenArithmetik.h"
#include "KastenFilter000.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// v[0] to v[2] view the inputs and v[3] to v[5] the outputs, in the order the filters take them.
// Copying a Planes copies v as it stands, still pointing into the source's samples, so Views() has
// to run on the copy before its views are used.
struct Planes {
    Image in[3], out[3];
    CI2Matrix v[6];
    Planes(int rows, int columns, int amplitude = 300, int mean = 3000)
    {
        for (int k = 0; k < 3; ++k) {
            // The means differ, 3000, 3700 and 4400 by default, so mixed-up channels show in the
            // results.
            in[k] = testsupport::Noisy(rows, columns, mean + 700 * k, amplitude, uint32_t(k + 21));
            out[k] = Image(rows, columns, 7);
        }
        Views();
    }
    void Views()
    {
        for (int k = 0; k < 3; ++k) {
            v[k] = in[k].view();
            v[3 + k] = out[k].view();
        }
    }
};

int Sigma(SigmaMoireFilter000& f, Planes& p)
{
    p.Views();
    return f.FilterungRGB(&p.v[0], &p.v[1], &p.v[2], &p.v[3], &p.v[4], &p.v[5]);
}

// Joins the three output planes into one vector, so that two runs can be compared in a single
// check.
std::vector<uint16_t> Alle(const Planes& p)
{
    std::vector<uint16_t> a;
    for (int k = 0; k < 3; ++k)
        a.insert(a.end(), p.out[k].samples.begin(), p.out[k].samples.end());
    return a;
}

// view() points into data, so the object must outlive the view and data must not be resized
// meanwhile. columns counts bytes, not pixels: an interleaved image needs three per pixel plus its
// padding.
struct Bytes {
    int rows, columns;
    std::vector<uint8_t> data;
    Bytes(int r, int c, uint8_t v = 0) : rows(r), columns(c), data(std::size_t(r) * std::size_t(c), v) {}
    CI1Matrix view() { return CI1Matrix{rows, columns, data.data()}; }
};

} // namespace

TEST(SigmaMoire, StepsAndEntries)
{
    SigmaMoireFilter000 f;
    SigmaMoireFilter003 g;
    SigmaMoireFilter004 h;
    EXPECT_EQ(f.AnzahlSchritte(0, 0), 26);
    EXPECT_EQ(g.AnzahlSchritte(0, 0), 23);
    EXPECT_EQ(h.AnzahlSchritte(0, 0), 23);

    AblaufUeberwachung monitor;
    testsupport::ProgressRecorder rec;
    rec.Attach(monitor);
    // With a report at each step the recorder's calls equal the step count of 26. The time table
    // holds one entry more, for the start.
    monitor.meldeIntervall = 1;
    f.SetAblaufUeberwachung(&monitor);
    Planes p(100, 200);
    ASSERT_EQ(Sigma(f, p), 0);
    const std::vector<std::string> labels = testsupport::Labels(*f.GetTimeTable());
    ASSERT_EQ(labels.size(), 27u);
    EXPECT_EQ(labels[0], "Start Sigma : 0 0 0 0 ");
    EXPECT_EQ(labels[1], "Klassifizierung Kasten0 Len = 10  : 100 200 0 0 ");
    EXPECT_EQ(labels[26], "Farb_Ton1Invers  GwMax = 32767  : 100 200 0 0 ");
    EXPECT_EQ(rec.calls.size(), 26u);
    // The start entry shows the size left by the preceding run: zeros the first time, 100 and 200
    // now.
    ASSERT_EQ(Sigma(f, p), 0);
    EXPECT_EQ(testsupport::Labels(*f.GetTimeTable())[0], "Start Sigma : 100 200 0 0 ");

    ASSERT_EQ(Sigma(g, p), 0);
    EXPECT_EQ(testsupport::Labels(*g.GetTimeTable()).size(), 24u);
    EXPECT_EQ(testsupport::Labels(*g.GetTimeTable())[4],
              "Klassifizierung ParallelerGradientenBetragRelativ Len = 20  : 100 200 0 0 ");

    // Both parameters have a lower limit of 1, so 0 and -5 read back as 1.
    const int prm[2] = {0, -5};
    f.SetParameter(prm);
    int back[2] = {};
    f.GetParameter(back);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 1);
}

// With every class value below the threshold each share takes its box
// mean: red and blue are the shares' box means rebuilt with green.
TEST(SigmaMoire, CorrectionSmoothsSharesWhereTextureIsLow)
{
    Planes p(40, 52, 600);
    SigmaMoireFilter004 f;
    // The reach of 3 is used again for the box filter below, so the two must be changed together.
    const int prm[2] = {3, 60000};
    f.SetParameter(prm);
    Planes erwartet = p;
    ASSERT_EQ(Sigma(f, p), 0);
    EXPECT_EQ(p.out[1].samples, p.in[1].samples); // green is a plain copy

    // The copied views still point at p. Without this call the in-place conversion below would
    // overwrite p's planes and leave the expectation's own planes unconverted.
    erwartet.Views();
    CI2Matrix* e = erwartet.v;
    // The order is fixed: form the shares, smooth red and blue, then rebuild with the same full
    // scale 0x7fff. Both conversions work in place, and green goes into the rebuilding unsmoothed.
    ChromatizitaetBerechnen(e[0], e[1], e[2], 0x7fff);
    for (int k : {0, 2}) {
        Image mittel(40, 52);
        CI2Matrix vm = mittel.view();
        KastenFilter000 box;
        ASSERT_EQ(box.Filterung(3, &e[k], &vm), 0);
        // e[k] views this buffer and is read again by the conversion back, so the means are copied
        // over the existing samples, which have the same length.
        erwartet.in[k].samples = mittel.samples;
    }
    ChromatizitaetZurueckrechnen(e[0], e[1], e[2], 0x7fff);
    EXPECT_EQ(p.out[0].samples, erwartet.in[0].samples);
    EXPECT_EQ(p.out[2].samples, erwartet.in[2].samples);
}

TEST(SigmaMoire, ConstantImageAndClassSums)
{
    Planes p(30, 30);
    for (int k = 0; k < 3; ++k)
        p.in[k] = Image(30, 30, uint16_t(1000 + 900 * k));
    SigmaMoireFilter000 f;
    // In a flat image the shares are the same everywhere, so smoothing changes nothing and only
    // the rounding to shares and back can move a value by 1.
    ASSERT_EQ(Sigma(f, p), 0);
    for (int k = 0; k < 3; ++k)
        for (uint16_t v : p.out[k].samples)
            EXPECT_LE(std::abs(int(v) - (1000 + 900 * k)), 1) << k;

    // The sum is clamped to GwMax; with GwMax 1 no sums are formed and the
    // output holds the last plane summed into, green's classification.
    Planes q(30, 30, 2000);
    Image sum(30, 30), classes[3] = {Image(30, 30), Image(30, 30), Image(30, 30)};
    CI2Matrix vs = sum.view(), vc[3] = {classes[0].view(), classes[1].view(), classes[2].view()};
    // The separate class planes supply the expected sum: the three values of a pixel added up and
    // cut at 40, so 20 + 15 + 10 gives 40 and 10 + 5 + 5 gives 20.
    ASSERT_EQ(f.KlassifizierungRGB(&q.v[0], &q.v[1], &q.v[2], &vc[0], &vc[1], &vc[2]), 0);
    f.GwMax = 40;
    ASSERT_EQ(f.KlassifizierungSumme(&q.v[0], &q.v[1], &q.v[2], &vs), 0);
    for (std::size_t i = 0; i < sum.samples.size(); ++i)
        ASSERT_EQ(sum.samples[i],
                  std::min(40, classes[0].samples[i] + classes[1].samples[i] + classes[2].samples[i]));
    f.GwMax = 1;
    ASSERT_EQ(f.KlassifizierungSumme(&q.v[0], &q.v[1], &q.v[2], &vs), 0);
    EXPECT_EQ(sum.samples, classes[1].samples);
}

// Each allocation of a classification run fails in turn: the run answers 2
// with its outputs as they were, or 0 with the bytes of the run without the
// failure. The sum's output is the one plane the caller gets, the class
// planes three; both used to be written before the last band buffers.
TEST(SigmaMoire, ClassificationsLeaveTheirOutputsWhenMemoryRunsOut)
{
    const int saved = omp_get_max_threads();
    omp_set_num_threads(4);
    for (int variant = 0; variant < 2; ++variant) {
        const auto lauf = [variant](long fehler, Planes& p) {
            // The filter and the views are made before scharf, so the count covers the allocations
            // of the call alone. A negative fehler puts the failing allocation out of reach: the
            // run goes through and is still counted.
            SigmaMoireFilter000 f;
            f.GwMax = 60;
            p.Views();
            const speicherfehler::Scharf scharf(fehler >= 0 ? fehler : std::numeric_limits<long>::max(), true);
            return variant == 0 ? f.KlassifizierungSumme(&p.v[0], &p.v[1], &p.v[2], &p.v[3])
                                : f.KlassifizierungRGB(&p.v[0], &p.v[1], &p.v[2], &p.v[3], &p.v[4], &p.v[5]);
        };
        Planes ohne(31, 40);
        ASSERT_EQ(lauf(-1, ohne), 0);
        // Has to be read right after the reference run, before another call of lauf arms a new
        // count.
        const long punkte = speicherfehler::Gezaehlt();
        int zwei = 0;
        for (long n = 0; n < punkte; ++n) {
            Planes mit(31, 40);
            const int code = lauf(n, mit);
            const std::string wo = "variant " + std::to_string(variant) + ", allocation " + std::to_string(n) +
                                   " of " + std::to_string(punkte);
            if (code == 0) {
                EXPECT_EQ(Alle(mit), Alle(ohne)) << wo;
            } else {
                EXPECT_EQ(code, 2) << wo;
                // In variant 0 the filter is given only the first output plane; the other two hold
                // 7 in either case, so the same comparison serves both variants.
                EXPECT_EQ(Alle(mit), std::vector<uint16_t>(3 * 31 * 40, 7)) << wo;
            }
            zwei += code == 2;
        }
        // If no failure reached the filter, the runs would all return 0 and the loop would show
        // nothing about the refusal path.
        EXPECT_GT(zwei, 0) << variant;
    }
    omp_set_num_threads(saved);
}

TEST(SigmaMoire, RefusalsAndAbortReturnTheirCodes)
{
    SigmaMoireFilter000 f;
    {
        Planes p(22, 40); // 2 FilterLen + 3 = 23 rows needed
        EXPECT_EQ(Sigma(f, p), 7);
        EXPECT_EQ(p.out[0].samples, std::vector<uint16_t>(22 * 40, 7));
    }
    {
        Planes p(30, 30);
        // One column missing in the last output plane is enough for a refusal, and the first plane
        // stays untouched: the sizes are checked before anything is written.
        p.out[2] = Image(30, 29, 7);
        EXPECT_EQ(Sigma(f, p), 8);
        EXPECT_EQ(p.out[0].samples, std::vector<uint16_t>(30 * 30, 7));
    }
    AblaufUeberwachung monitor;
    testsupport::ProgressRecorder rec;
    rec.Attach(monitor, 33);
    // The recorder asks for the stop at its third report, and the 33 handed to Attach comes back
    // as the result of the run.
    rec.abortAt = 3;
    monitor.meldeIntervall = 1;
    f.SetAblaufUeberwachung(&monitor);
    Planes p(30, 30);
    EXPECT_EQ(Sigma(f, p), 33);
    EXPECT_EQ(f.W1->data, nullptr);
}

TEST(SigmaMoire, SameBytesOnOneAndFourThreads)
{
    const int saved = omp_get_max_threads();
    for (int variant = 0; variant < 2; ++variant) {
        std::vector<uint16_t> results[2];
        for (int t = 0; t < 2; ++t) {
            omp_set_num_threads(t == 0 ? 1 : 4);
            SigmaMoireFilter000 a;
            SigmaMoireFilter003 b;
            SigmaMoireFilter000& f = variant == 0 ? a : b;
            const int prm[2] = {4, 30};
            f.SetParameter(prm);
            // 333 rows do not divide evenly by 4 (4 * 83 + 1), so four threads cannot all get the
            // same number of rows.
            Planes p(333, 151, 1500);
            ASSERT_EQ(Sigma(f, p), 0);
            results[t] = Alle(p);
        }
        EXPECT_EQ(results[0], results[1]) << variant;
    }
    omp_set_num_threads(saved);
}

namespace {

// A null mask selects the run without a mask. The views are refreshed first, as in Sigma, which
// allows p to be a fresh copy.
int Mask16(MaskMoireFilter000& f, Planes& p, CI1Matrix* mask)
{
    p.Views();
    return f.FilterungRGB16Maske8(mask, &p.v[0], &p.v[1], &p.v[2], &p.v[3], &p.v[4], &p.v[5]);
}

} // namespace

TEST(MaskMoire, FilterLengthShrinksToTheImageAndComesBack)
{
    struct Case {
        int rows, columns, length, used;
    } cases[] = {{20, 30, 50, 8}, {30, 20, 50, 8}, {300, 300, 200, 126}};
    // used is the length a too long request comes down to. With a shorter side of 20, 8 fits
    // because 2 * 8 + 3 = 19, while 9 would need 21. By that rule a side of 300 has room for 148,
    // so 126 is a limit of its own.
    for (const Case& c : cases) {
        Planes p(c.rows, c.columns, 500), q = p;
        MaskMoireFilter000 f, g;
        const int a[2] = {c.length, 10}, b[2] = {c.used, 10};
        f.SetParameter(a);
        g.SetParameter(b);
        ASSERT_EQ(Mask16(f, p, nullptr), 0);
        ASSERT_EQ(Mask16(g, q, nullptr), 0);
        EXPECT_EQ(Alle(p), Alle(q)) << c.rows << " " << c.columns;
        // The shortening holds for the one run. The setting itself must survive, or a later,
        // larger image would be filtered with too short a length.
        EXPECT_EQ(f.FilterLen, c.length);
        // The first entry tells which path ran: Start Mask without a mask, Start Sigma with one,
        // as the next test checks.
        EXPECT_EQ(testsupport::Labels(*f.GetTimeTable())[0].rfind("Start Mask", 0), 0u);
        EXPECT_EQ(f.AnzahlSchritte16(0, &p.v[0]), c.rows * 10);
    }
}

TEST(MaskMoire, MaskedRunChangesMarkedPixelsOnly)
{
    Planes p(24, 28, 1200);
    // Three zeros leave nothing to take shares of. The pixel lies inside the marked block, so the
    // filter does reach it, and it must stay 0.
    p.in[0].at(5, 5) = p.in[1].at(5, 5) = p.in[2].at(5, 5) = 0; // black
    Bytes mask(24, 28, 0);
    // Marks rows 2 to 19 and columns 3 to 21, 18 * 19 = 342 pixels; 200 lies above the threshold
    // of 100 set below.
    for (int r = 2; r < 20; ++r)
        for (int c = 3; c < 22; ++c)
            mask.data[std::size_t(r) * 28 + std::size_t(c)] = 200;
    // With reach 1 its box covers rows 21 to 23 and columns 24 to 26, clear of the block that ends
    // at row 19 and column 21.
    mask.data[std::size_t(22) * 28 + 25] = 200; // alone in its box
    MaskMoireFilter000 f;
    const int prm[2] = {1, 100};
    f.SetParameter(prm);
    CI1Matrix vm = mask.view();
    const Planes original = p;
    ASSERT_EQ(Mask16(f, p, &vm), 0);
    EXPECT_EQ(testsupport::Labels(*f.GetTimeTable())[0].rfind("Start Sigma", 0), 0u);
    int changed = 0;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 28; ++c) {
            const bool marked = mask.data[std::size_t(r) * 28 + std::size_t(c)] > 100;
            EXPECT_EQ(p.out[1].at(r, c), original.in[1].at(r, c));
            for (int k : {0, 2}) {
                if (!marked) {
                    EXPECT_EQ(p.out[k].at(r, c), original.in[k].at(r, c)) << r << " " << c;
                }
                changed += p.out[k].at(r, c) != original.in[k].at(r, c);
            }
        }
    // A filter that merely copied its input would pass the checks on unmarked pixels. Red and blue
    // offer 2 * 343 = 686 marked samples, so more than 100 changes show real work.
    EXPECT_GT(changed, 100);
    EXPECT_EQ(p.out[0].at(5, 5), 0);
    EXPECT_EQ(p.out[2].at(5, 5), 0);
    // Its own shares only: the pixel comes back up to the shares' rounding.
    EXPECT_LE(std::abs(p.out[0].at(22, 25) - original.in[0].at(22, 25)), 2);
    EXPECT_LE(std::abs(p.out[2].at(22, 25) - original.in[2].at(22, 25)), 2);

    // A mask of another size is refused before anything is written.
    Bytes wrong(24, 27, 200);
    CI1Matrix vw = wrong.view();
    Planes w(24, 28);
    EXPECT_EQ(Mask16(f, w, &vw), 8);
    EXPECT_EQ(w.out[0].samples, std::vector<uint16_t>(24 * 28, 7));
}

// The three image forms compute alike: 8-bit planes and interleaved bytes
// give the bytes of the 16-bit run on the same values.
TEST(MaskMoire, ByteFormsMatchThe16BitRun)
{
    const int R = 19, C = 23;
    Planes p(R, C, 100, 120);
    // The formula gives 20 to 249, which fits a byte and leaves no black pixel.
    for (int k = 0; k < 3; ++k)
        for (uint16_t& v : p.in[k].samples)
            v = uint16_t(20 + (v * 13 + 7 * k) % 230); // byte values
    Bytes mask(R, C, 0);
    // Mask values run from 0 to 249, so the threshold of 90 below leaves both marked and unmarked
    // pixels.
    for (std::size_t i = 0; i < mask.data.size(); ++i)
        mask.data[i] = uint8_t((i * 37) % 250);
    Bytes b[6] = {Bytes(R, C), Bytes(R, C), Bytes(R, C), Bytes(R, C), Bytes(R, C), Bytes(R, C)};
    // Rows are longer than the 3 * C = 69 bytes in use, by 5 in the input and by 2 in the output.
    // A run that stepped by 69, or by the other image's width, would be off from the second row
    // on.
    Bytes rgb(R, 3 * C + 5), rgbOut(R, 3 * C + 2);
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c) {
                const uint8_t v = uint8_t(p.in[k].at(r, c));
                b[k].data[std::size_t(r) * C + std::size_t(c)] = v;
                rgb.data[std::size_t(r) * std::size_t(rgb.columns) + 3 * std::size_t(c) + std::size_t(k)] = v;
            }
    for (bool masked : {false, true}) {
        MaskMoireFilter000 f;
        // The 16-bit run works on byte values here and gets the byte range as its maximum, so that
        // its results can equal those of the byte forms.
        f.GwMax = 255;
        const int prm[2] = {2, 90};
        f.SetParameter(prm);
        CI1Matrix vm = mask.view();
        // Each pass starts from p's unchanged inputs. The byte outputs are reused, so the masked
        // pass has to overwrite what the unmasked one left.
        Planes q = p;
        ASSERT_EQ(Mask16(f, q, masked ? &vm : nullptr), 0);
        CI1Matrix v[6];
        for (int k = 0; k < 6; ++k)
            v[k] = b[k].view();
        ASSERT_EQ(masked ? f.FilterungRGB8Maske(&vm, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5])
                         : f.FilterungRGB8(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
                  0);
        CI1Matrix vi = rgb.view(), vo = rgbOut.view();
        ASSERT_EQ(masked ? f.FilterungRGB24Maske(C, &vm, &vi, &vo) : f.FilterungRGB24(C, &vi, &vo), 0);
        for (int k : {0, 2})
            for (int r = 0; r < R; ++r)
                for (int c = 0; c < C; ++c) {
                    ASSERT_EQ(b[3 + k].data[std::size_t(r) * C + std::size_t(c)], q.out[k].at(r, c));
                    ASSERT_EQ(rgbOut.data[std::size_t(r) * std::size_t(rgbOut.columns) + 3 * std::size_t(c) +
                                          std::size_t(k)],
                              q.out[k].at(r, c));
                }
    }
}

TEST(MaskMoire, SameBytesOnOneAndFourThreads)
{
    const int saved = omp_get_max_threads();
    std::vector<uint16_t> results[2];
    Bytes mask(341, 149, 0);
    // 7919 is odd, so 256 consecutive pixels take 256 different values and the threshold of 60
    // cuts the mask into a fine, irregular pattern.
    for (std::size_t i = 0; i < mask.data.size(); ++i)
        mask.data[i] = uint8_t((i * 7919) % 256);
    for (int t = 0; t < 2; ++t) {
        omp_set_num_threads(t == 0 ? 1 : 4);
        MaskMoireFilter000 f;
        const int prm[2] = {6, 60};
        f.SetParameter(prm);
        Planes p(341, 149, 1500);
        CI1Matrix vm = mask.view();
        ASSERT_EQ(Mask16(f, p, &vm), 0);
        results[t] = Alle(p);
    }
    omp_set_num_threads(saved);
    EXPECT_EQ(results[0], results[1]);
}

namespace {

// A non-zero answer asks for a stop. The three functions differ only in their parameters, one for
// each kind of callback used below.
int Abbrechen(int, int)
{
    return 1;
}

int AbbrechenMitZahl(int, int, int)
{
    return 1;
}

int AbbrechenMitZeiger(int, int, void*)
{
    return 1;
}

} // namespace

TEST(AntiMoire, SettingsBlocksAndRuns)
{
    std::unique_ptr<RalixAntiMoireInterface1> facade(ErzeugeRalixAntiMoireInterface1());
    ASSERT_NE(facade, nullptr);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(facade->Version(&a, &b, &c), 0);
    // The three parts are packed into one number: 10114 is 1, 1 and 14.
    EXPECT_EQ(a * 10000 + b * 100 + c, 10114);
    // 42 is answered like 1003 and 1999, with 3 and 3; the filter blocks 8001 and 10001 report 2
    // and 0.
    for (int id : {8001, 10001, 1003, 1999, 42}) {
        int n = -1, m = -1;
        EXPECT_EQ(facade->PrmGroesse(id, &n, &m), 0);
        const bool zwei = id == 8001 || id == 10001;
        EXPECT_EQ(n, zwei ? 2 : 3) << id;
        EXPECT_EQ(m, zwei ? 0 : 3) << id;
    }
    const int gw[1] = {-4};
    EXPECT_EQ(facade->SetzePrmWerte(1999, gw), 0);
    int back[2] = {};
    EXPECT_EQ(facade->HolePrmWerte(1999, back), 0);
    // The setting reads back as the -4 that was stored, while the filters hold 0x3fff = 16383 and
    // not the negative number.
    EXPECT_EQ(back[0], -4);
    EXPECT_EQ(facade->sigma1.GwMax, 0x3fff);
    EXPECT_EQ(facade->maske.GwMax, 0x3fff);
    const int sigma[2] = {3, 0};
    EXPECT_EQ(facade->SetzePrmWerte(8001, sigma), 0);
    EXPECT_EQ(facade->sigma2.FilterLen, 3);
    // The lower limit of 1 also holds for values that come in through the facade: the 0 given
    // above arrives as 1.
    EXPECT_EQ(facade->sigma2.Swl, 1);

    int userData = 0;
    // Addresses of callbacks and user data travel as 64-bit integers. The loop below stores them
    // and reads them back without starting a run, so one function can serve for the different ids.
    const uint64_t settings[][2] = {
        {uint64_t(reinterpret_cast<uintptr_t>(&Abbrechen)), 0},
        {uint64_t(reinterpret_cast<uintptr_t>(&Abbrechen)) + 0, 0},
        {77, 0},
        {uint64_t(reinterpret_cast<uintptr_t>(&Abbrechen)), uint64_t(reinterpret_cast<uintptr_t>(&userData))},
    };
    const int ids[] = {1002, 1004, 1005, 1006};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(facade->SetzeEinstellung(ids[i], settings[i]), 0);
        uint64_t read[2] = {0, 0};
        EXPECT_EQ(facade->HoleEinstellung(ids[i], read), 0);
        EXPECT_EQ(read[0], settings[i][0]) << ids[i];
        EXPECT_EQ(read[1], settings[i][1]) << ids[i];
    }
    // The callback settings end up in one monitor, where the last one stored, 1006 with its user
    // pointer, decides the kind in force.
    EXPECT_EQ(facade->ueberwachung.callbackArt, 3);

    // A run returns the filter's result; a callback's abort comes back as the monitor's code.
    Planes p(30, 30);
    // Replaces the callback left by the loop, whose answer of 1 would ask the run to stop.
    const uint64_t none[1] = {0};
    EXPECT_EQ(facade->SetzeEinstellung(1002, none), 0);
    EXPECT_EQ(facade->SigmaMoire(8004, &p.v[0], &p.v[1], &p.v[2], &p.v[3], &p.v[4], &p.v[5]), 0);
    EXPECT_EQ(testsupport::Labels(*facade->HoleTimeTable(8004)).size(), 27u);
    // 8004 and 8005 keep separate time tables, and 8005 has not run yet.
    EXPECT_EQ(facade->HoleTimeTable(8005)->Size(), 0);
    const uint64_t abort[1] = {uint64_t(reinterpret_cast<uintptr_t>(&Abbrechen))};
    EXPECT_EQ(facade->SetzeEinstellung(1002, abort), 0);
    // Set on the monitor directly: an interval of 1 has the callback asked from the first step,
    // and 55 is the code to come back. The sigma and the mask run both report to this monitor, so
    // both return it.
    facade->ueberwachung.abbruchCode = 55;
    facade->ueberwachung.meldeIntervall = 1;
    Planes q(30, 30);
    EXPECT_EQ(facade->SigmaMoire(8005, &q.v[0], &q.v[1], &q.v[2], &q.v[3], &q.v[4], &q.v[5]), 55);
    Planes r(30, 30);
    EXPECT_EQ(facade->MaskMoireRGB16(10002, nullptr, &r.v[0], &r.v[1], &r.v[2], &r.v[3], &r.v[4], &r.v[5]), 55);
}

// A fresh facade, set up through its numbered settings only: a callback of
// each kind that answers "stop" at the first report ends both kinds of run
// with a non-zero code, never with 0 and half-written planes.
TEST(AntiMoire, CallbackAbortIsNotReportedAsSuccess)
{
    int userData = 0;
    const struct {
        int id;
        uint64_t werte[2];
    } kinds[] = {
        {1002, {uint64_t(reinterpret_cast<uintptr_t>(&Abbrechen)), 0}},
        {1004, {uint64_t(reinterpret_cast<uintptr_t>(&AbbrechenMitZahl)), 0}},
        {1006,
         {uint64_t(reinterpret_cast<uintptr_t>(&AbbrechenMitZeiger)), uint64_t(reinterpret_cast<uintptr_t>(&userData))}},
    };
    for (const auto& k : kinds) {
        // A new facade for each kind keeps the previous callback from carrying over and leaves the
        // abort code at its preset value, kAbbruchCode.
        std::unique_ptr<RalixAntiMoireInterface1> facade(ErzeugeRalixAntiMoireInterface1());
        ASSERT_NE(facade, nullptr);
        const int intervall[1] = {1};
        EXPECT_EQ(facade->SetzePrmWerte(1003, intervall), 0);
        EXPECT_EQ(facade->SetzeEinstellung(k.id, k.werte), 0);
        // The views can be passed as they are, because p is built here and neither copied nor
        // changed before the run.
        Planes p(30, 30);
        EXPECT_EQ(facade->SigmaMoire(8004, &p.v[0], &p.v[1], &p.v[2], &p.v[3], &p.v[4], &p.v[5]),
                  RalixAntiMoireInterface1::kAbbruchCode)
            << k.id;
        Planes q(30, 30);
        EXPECT_EQ(facade->MaskMoireRGB16(10002, nullptr, &q.v[0], &q.v[1], &q.v[2], &q.v[3], &q.v[4], &q.v[5]),
                  RalixAntiMoireInterface1::kAbbruchCode)
            << k.id;
    }
}
