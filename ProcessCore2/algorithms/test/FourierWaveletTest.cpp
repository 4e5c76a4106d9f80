/*
 * Checks the one-dimensional Fourier and wavelet transforms first, then the image operations built
 * on them, some called directly and some through the facade. Expected values come from small
 * inputs worked by hand, from transforming back, or from a slower reference computed beside the
 * tested path. The facade keeps settings and results between calls, so tests set parameter blocks
 * before an operation and read them after it. Some tests also change the OpenMP thread count,
 * which outlives a test, and therefore set it again at their end.
 */
#include "BildAlgorithmenInterface1.h"
#include "BildDWT01.h"
#include "BildFFT01.h"
#include "DWT00.h"
#include "FFT01.h"
#include "SpeicherFehler.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Signed pixel as the Fourier outputs store it.
int S16(uint16_t v)
{
    // Reads the 16 bits as two's complement: 65535 becomes -1, so a pixel that rounds to just
    // below 0 counts as one step off, not as 65535.
    return int16_t(v);
}

Image Zufall(int rows, int cols, uint32_t seed, int max)
{
    Image im(rows, cols);
    im.samples = fixtures::Random(rows, cols, seed, max);
    return im;
}

// A facade with its Fourier object set up by one spectrum.
std::unique_ptr<BildAlgorithmenInterface1> Fassade()
{
    // No transform has run on the new facade; the rebuild test depends on that when it expects its
    // first inverse call to be refused.
    return std::unique_ptr<BildAlgorithmenInterface1>(ErzeugeBildAlgorithmenInterface1(16383));
}

} // namespace

// The third case fixes the sign of the exponent: a 1 at index 1 of four gives 1, i, -1, -i, so the
// imaginary parts are 0, 1, 0, -1, and a negative exponent would swap the last signs. The second
// fixes the scale: four ones sum to 4 at frequency 0, undivided.
TEST(FFT01, TransformsHaveAPositiveExponentAndNoScaling)
{
    struct Fall {
        std::vector<double> re, im, wantRe, wantIm;
    } faelle[] = {
        {{1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {{1, 1, 1, 1}, {0, 0, 0, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, -1, 0}, {0, 1, 0, -1}},
        {{0, 0}, {1, 0}, {0, 0}, {1, 1}},
    };
    FFT01 fft;
    for (const Fall& f : faelle) {
        const int n = int(f.re.size());
        std::vector<double> re(n), im(n);
        EXPECT_EQ(0, fft.FFTKomplex(n, f.re.data(), f.im.data(), re.data(), im.data()));
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(re[k], f.wantRe[k], 1e-12) << n << " " << k;
            EXPECT_NEAR(im[k], f.wantIm[k], 1e-12) << n << " " << k;
        }
    }
}

// Six samples are extended to eight by mirroring at the end, so 5, 9 is followed by 9, 5, and the
// first six coefficients of that longer transform come back. They are not the coefficients of a
// true length-six transform.
TEST(FFT01, OtherLengthsTransformTheMirroredExtension)
{
    FFT01 fft;
    const double x[6] = {3, 1, 4, 1, 5, 9};
    const double ext[8] = {3, 1, 4, 1, 5, 9, 9, 5};
    const double zero[8] = {};
    double re6[6], im6[6], re8[8], im8[8];
    EXPECT_EQ(0, fft.FFTReell(6, x, re6, im6));
    EXPECT_EQ(0, fft.FFTKomplex(8, ext, zero, re8, im8));
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(re6[k], re8[k]);
        EXPECT_EQ(im6[k], im8[k]);
    }
    // In place, as the column passes call it.
    double re[8] = {3, 1, 4, 1, 5, 9, 2, 6}, im[8] = {};
    double wantRe[8], wantIm[8];
    EXPECT_EQ(0, fft.FFTKomplex(8, re, im, wantRe, wantIm));
    // The separate-output call has to come first, because this one overwrites re and im, which are
    // its own input.
    EXPECT_EQ(0, fft.FFTKomplex(8, re, im, re, im));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(re[k], wantRe[k]);
}

// A Haar step turns the pair 1, 1 into 2 / sqrt(2) = sqrt(2) and a difference of 0. Both lengths
// end with two approximation coefficients at the front: four samples need one step and give
// sqrt(2), eight need two steps and give 2.
TEST(DWT, ConstantsPileIntoTheApproximation)
{
    DWT01 d4;
    DWT02 haar;
    const double vier[4] = {1, 1, 1, 1};
    double c[8];
    EXPECT_EQ(0, haar.Transformation(4, vier, c));
    EXPECT_NEAR(c[0], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(c[1], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(c[2], 0, 1e-12);
    EXPECT_NEAR(c[3], 0, 1e-12);
    const double acht[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    for (DWT00* w : {static_cast<DWT00*>(&d4), static_cast<DWT00*>(&haar)}) {
        EXPECT_EQ(0, w->Transformation(8, acht, c));
        EXPECT_NEAR(c[0], 2, 1e-12);
        EXPECT_NEAR(c[1], 2, 1e-12);
        for (int i = 2; i < 8; ++i)
            EXPECT_NEAR(c[i], 0, 1e-12);
    }
}

TEST(DWT, ForwardThenInverseRestoresPowersOfTwo)
{
    DWT01 d4;
    DWT02 haar;
    for (DWT00* w : {static_cast<DWT00*>(&d4), static_cast<DWT00*>(&haar)})
        for (int L = 2; L <= 10; ++L) {
            const int n = 1 << L;
            std::vector<double> x(n), c(n), y(n);
            for (int i = 0; i < n; ++i)
                x[i] = std::sin(i * 0.37) * 100 + i % 7;
            // The Pot2 calls take the exponent L, not the length; L from 2 to 10 covers 4 to 1024
            // samples.
            EXPECT_EQ(0, w->TransformationPot2(L, x.data(), c.data()));
            EXPECT_EQ(0, w->RuecktransformationPot2(L, c.data(), y.data()));
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(y[i], x[i], 1e-9) << L << " " << i;
        }
    // Verschraenken interleaves two arrays of n values into 2n, and n need not be a power of two.
    const double a[3] = {1, 2, 3}, b[3] = {7, 8, 9};
    double out[6];
    EXPECT_EQ(0, haar.Verschraenken(3, a, b, out));
    EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{1, 7, 2, 8, 3, 9}));
    // Six samples: the first six coefficients of the eight-sample mirror.
    const double x6[6] = {3, 1, 4, 1, 5, 9}, x8[8] = {3, 1, 4, 1, 5, 9, 9, 5};
    double c6[6], c8[8];
    EXPECT_EQ(0, d4.Transformation(6, x6, c6));
    EXPECT_EQ(0, d4.Transformation(8, x8, c8));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c6[i], c8[i]);
}

TEST(BildFFT01, ConstantImageHasAZeroSpectrumAndItsMeanInTheBlock)
{
    auto f = Fassade();
    // The target starts at 1, so zeros in it must have been written. A constant image has no
    // largest coefficient to scale by, and the result still has to be 0.
    Image bild(8, 8, 700), aus(8, 8, 1);
    CI2Matrix b = bild.view(), a = aus.view();
    EXPECT_EQ(f->FFTBetragsSpektrum(&b, &a, 0), 0);
    for (uint16_t v : aus.samples)
        EXPECT_EQ(v, 0);
    int iw[40];
    double dw[40];
    // Has to follow the spectrum call, since block 1300 is read for what that call left in it: the
    // image mean, 700, at index 2.
    f->HolePrmWerte(1300, iw, dw);
    EXPECT_DOUBLE_EQ(dw[2], 700.0);
    EXPECT_EQ(dw[3], 0.0);
}

// One pixel of 1000 at the origin has magnitude 1000 at all 64 frequencies. With the zero
// frequency removed, the other 63 are all equal to the maximum and so scale to 16383.
TEST(BildFFT01, SinglePixelGivesAFlatSpectrumWithTheZeroFrequencyRemoved)
{
    auto f = Fassade();
    Image bild(8, 8, 0), aus(8, 8), mitte(8, 8);
    bild.at(0, 0) = 1000;
    CI2Matrix b = bild.view(), a = aus.view(), m = mitte.view();
    ASSERT_EQ(f->FFTBetragsSpektrum(&b, &a, 0), 0);
    ASSERT_EQ(f->FFTBetragsSpektrumZentriert(&b, &m, 0), 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const bool null = r == 0 && c == 0;
            EXPECT_EQ(aus.at(r, c), null ? 0 : 16383) << r << " " << c;
            // Centring moves frequency 0 from (0, 0) to (4, 4), half the size in both directions,
            // and wraps the rest round: (5, 6) lands at (1, 2).
            EXPECT_EQ(mitte.at((r + 4) % 8, (c + 4) % 8), aus.at(r, c));
        }
}

TEST(BildFFT01, MagnitudeAndPhaseSpectraRebuildTheImage)
{
    auto f = Fassade();
    Image bild = Zufall(16, 32, 11, 1000);
    Image betrag(16, 32), phase(16, 32), zurueck(16, 32);
    CI2Matrix b = bild.view(), p = betrag.view(), q = phase.view(), z = zurueck.view();
    // Without an earlier spectrum the inverse returns 1 and leaves the target at 0. The magnitude
    // picture is stretched to a fixed maximum, so it cannot carry the image's own scale; that has
    // to come from the facade's preceding forward call.
    EXPECT_EQ(f->FFTRueckTransformation(&p, &q, &z), 1);
    for (uint16_t v : zurueck.samples)
        EXPECT_EQ(v, 0);
    ASSERT_EQ(f->FFTBetragsSpektrum(&b, &p, 0), 0);
    ASSERT_EQ(f->FFTPhasenSpektrum(&b, &q, 0), 0);
    ASSERT_EQ(f->FFTRueckTransformation(&p, &q, &z), 0);
    int worst = 0;
    for (std::size_t i = 0; i < bild.samples.size(); ++i)
        worst = std::max(worst, std::abs(S16(zurueck.samples[i]) - int(bild.samples[i])));
    // Both pictures hold whole numbers, so their rounding adds up over the inverse transform. The
    // direct forward-and-back call below skips them and has to stay within 1.
    EXPECT_LE(worst, 8);
    // The forward-and-back transform keeps the image's own scale.
    ASSERT_EQ(f->FFTHinUndRueck(&b, &z, 0), 0);
    for (std::size_t i = 0; i < bild.samples.size(); ++i)
        ASSERT_NEAR(S16(zurueck.samples[i]), int(bild.samples[i]), 1);
}

TEST(BildFFT01, VectorPhasesLieInTheirRangeAndSpectraNormalise)
{
    auto f = Fassade();
    IVektor v(8), aus(8), betrag(8);
    const int werte[8] = {5, 1, 7, 3, 9, 2, 2, 8};
    std::copy(werte, werte + 8, v.data.begin());
    ASSERT_EQ(f->FFTVektorPhasenSpektrum(&v, &aus, 0), 0);
    for (int x : aus.data) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 2000);
    }
    ASSERT_EQ(f->FFTVektorBetragsSpektrum(&v, &betrag, 0), 0);
    // The samples sum to 37, yet coefficient 0 is 0: the zero frequency is removed here as it is
    // for images, before the largest remaining magnitude is scaled to 16383.
    EXPECT_EQ(betrag.data[0], 0);
    EXPECT_EQ(*std::max_element(betrag.data.begin(), betrag.data.end()), 16383);
    // Zentriert: halves exchanged.
    ASSERT_EQ(f->FFTVektorBetragsSpektrumZentriert(&v, &aus, 0), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(aus.data[(i + 4) % 8], betrag.data[i]);
}

// With 5 as its last argument the centred phase call must give the same samples as the plain
// magnitude call. A change to either operation has to keep them equal.
TEST(BildFFT01, OperationOnThirtyEditsTheBlockWithTheUncentredMagnitude)
{
    auto f = Fassade();
    Image bild = Zufall(8, 8, 3, 500), a(8, 8), b(8, 8);
    CI2Matrix bi = bild.view(), av = a.view(), bv = b.view();
    ASSERT_EQ(f->FFTPhasenSpektrumZentriert(&bi, &av, 5), 0);
    ASSERT_EQ(f->FFTBetragsSpektrum(&bi, &bv, 0), 0);
    EXPECT_EQ(a.samples, b.samples);
    int iw[40];
    double dw[40];
    f->HolePrmWerte(1300, iw, dw);
    EXPECT_GT(dw[3], 0.0);
}

TEST(BildFFT01, CrossCorrelationPeaksAtTheShift)
{
    auto f = Fassade();
    const int R = 32, C = 32;
    Image b = Zufall(R, C, 7, 1000), a(R, C), aus(R, C);
    // Makes a the image b moved cyclically by 2 rows down and 3 columns right. Adding R and C
    // before the remainder keeps the index from going negative: row 0 reads row (0 - 2 + 32) % 32
    // = 30.
    for (int y = 0; y < R; ++y)
        for (int x = 0; x < C; ++x)
            a.at(y, x) = b.at((y - 2 + R) % R, (x - 3 + C) % C);
    CI2Matrix av = a.view(), bv = b.view(), o = aus.view();
    ASSERT_EQ(f->FFTKreuzKorrelation(&bv, &bv, &o, 0), 0);
    // No shift puts the peak in the centre, (16, 16). The shift of 2 and 3 below therefore moves
    // it to (18, 19); exchanging the two inputs would mirror it to (14, 13).
    EXPECT_EQ(aus.at(R / 2, C / 2), 16383);
    ASSERT_EQ(f->FFTKreuzKorrelation(&av, &bv, &o, 0), 0);
    EXPECT_EQ(aus.at(R / 2 + 2, C / 2 + 3), 16383);
    ASSERT_EQ(f->FFTAutoKorrelation(&av, &o, 0), 0);
    EXPECT_EQ(aus.at(R / 2, C / 2), 16383);
}

TEST(BildFFT01, BandedCrossCorrelationMatchesForAnyBandsAndThreads)
{
    const int R = 64, C = 48;
    Image a = Zufall(R, C, 5, 4000), b = Zufall(R, C, 6, 4000), ref(R, C), aus(R, C);
    CI2Matrix av = a.view(), bv = b.view(), rv = ref.view(), o = aus.view();
    BildFFT01 fft;
    // Has to be set before the reference is computed, as the banded runs share this object and the
    // facade part further down sets its own block 1300 to match.
    fft.MittelwertAbziehen = 1;
    ASSERT_EQ(fft.KreuzKorrelation(&av, &bv, &rv), 0);
    // Counts of -3 and 0 are no usable number of bands and 100 exceeds both the 64 rows and the 48
    // columns, yet all of them must return 0 with the reference's bytes.
    for (int T : {-3, 0, 1, 3, 100})
        for (int seq : {0, 1})
            for (int threads : {1, 4}) {
                omp_set_num_threads(threads);
                // Refilled for each run; otherwise the correct bytes of the previous run would
                // hide one that writes nothing.
                std::fill(aus.samples.begin(), aus.samples.end(), 0xabcd);
                ASSERT_EQ(fft.KreuzKorrelationParallel(T, seq, &av, &bv, &o), 0);
                EXPECT_EQ(aus.samples, ref.samples) << T << " " << seq << " " << threads;
            }
    omp_set_num_threads(omp_get_num_procs());
    // The facade takes the stripe count from its general settings.
    auto f = Fassade();
    const int allgemein[3] = {16383, 0, 0};
    EXPECT_EQ(0, f->SetzePrmWerte(2200, allgemein, nullptr));
    const int mittelwert[3] = {1, 0, 1};
    EXPECT_EQ(0, f->SetzePrmWerte(1300, mittelwert, nullptr));
    ASSERT_EQ(f->FFTKreuzKorrelation(&av, &bv, &o, 1), 0);
    EXPECT_EQ(aus.samples, ref.samples);
}

// The banded correlation's passes run through the band runner: a band that
// finds no memory must refuse the correlation before the output is written,
// never leave rows of the spectra untransformed under a 0.
TEST(BildFFT01, BandedCrossCorrelationWithoutMemoryWritesNothing)
{
    const int R = 48, C = 40;
    Image a = Zufall(R, C, 11, 4000), b = Zufall(R, C, 12, 4000);
    const int threads = omp_get_max_threads();
    omp_set_num_threads(4);
    struct Ergebnis {
        int code = 0;
        bool geworfen = false;
        std::vector<uint16_t> aus;
    };
    // Performs one correlation on a fresh facade. Given a counter, it reports how many allocations
    // the call makes; otherwise it makes the allocation with index fehler fail. Facade, settings
    // and images are built before either starts, so only the correlation's own allocations are
    // numbered.
    const auto rechnen = [&](long fehler, long* zaehlung) {
        auto f = Fassade();
        const int vierStreifen[3] = {16383, 4, 0};
        EXPECT_EQ(0, f->SetzePrmWerte(2200, vierStreifen, nullptr));
        Image aus(R, C, 77);
        CI2Matrix av = a.view(), bv = b.view(), o = aus.view();
        Ergebnis e;
        const auto aufruf = [&] {
            try {
                e.code = f->FFTKreuzKorrelation(&av, &bv, &o, 1);
            } catch (const std::bad_alloc&) {
                // The image facade lets the allocation failures of its
                // Fourier object reach the caller.
                e.geworfen = true;
            }
        };
        if (zaehlung) {
            *zaehlung = speicherfehler::Zaehlen(aufruf);
        } else {
            // Scoped to this block, so the failure is disarmed before the output is copied into
            // the result.
            const speicherfehler::Scharf scharf(fehler, true);
            aufruf();
        }
        e.aus = aus.samples;
        return e;
    };
    long zaehlung = 0;
    // The undisturbed run supplies both the reference output and the number of allocations to try;
    // the -1 is not used on this path.
    const Ergebnis ohne = rechnen(-1, &zaehlung);
    ASSERT_EQ(ohne.code, 0);
    const std::vector<uint16_t> unberuehrt(ohne.aus.size(), 77);
    int zwei = 0;
    for (long k = 0; k < zaehlung; ++k) {
        const Ergebnis mit = rechnen(k, nullptr);
        const std::string wo = "allocation " + std::to_string(k) + " of " + std::to_string(zaehlung);
        // A 0 despite the failed allocation is acceptable only with the complete, correct output.
        // What gets past this branch is a thrown bad_alloc or a refusal with code 2, and both must
        // leave the 77s in place.
        if (!mit.geworfen && mit.code == 0) {
            EXPECT_TRUE(mit.aus == ohne.aus) << wo << ": 0 with another correlation";
            continue;
        }
        if (!mit.geworfen) {
            EXPECT_EQ(mit.code, 2) << wo;
            ++zwei;
        }
        EXPECT_TRUE(mit.aus == unberuehrt) << wo << ": the output written by a refusal";
    }
    // Guards the loop itself: if all failures surfaced as exceptions or were absorbed, the refusal
    // with code 2 would never have been exercised.
    EXPECT_GT(zwei, 0) << "no band found itself without memory";
    omp_set_num_threads(threads);
}

TEST(BildFFT01, ConvolutionWithACentredPointNearlyReturnsTheInput)
{
    auto f = Fassade();
    const int R = 16, C = 16;
    Image bild = Zufall(R, C, 9, 2000), kern(R, C, 0), aus(R, C);
    // The centre of the kernel image stands for no shift, so a single 1 at (8, 8) makes the
    // convolution an identity up to rounding.
    kern.at(R / 2, C / 2) = 1;
    CI2Matrix b = bild.view(), k = kern.view(), o = aus.view();
    ASSERT_EQ(f->FFTFaltung(&b, &k, &o, 0), 0);
    for (std::size_t i = 0; i < bild.samples.size(); ++i)
        ASSERT_NEAR(S16(aus.samples[i]), int(bild.samples[i]), 1);
    // Wiener with d = R C and no smoothing: the point kernel keeps every
    // strong frequency almost unchanged, so the image survives closely.
    BildFFT01 fft;
    fft.SpektrumGlaetten = false;
    fft.WienerKonstante = 0;
    ASSERT_EQ(fft.WienerEntfaltung(&b, &k, &o), 0);
    EXPECT_GT(*std::max_element(aus.samples.begin(), aus.samples.end()), 0);
}

TEST(BildFFT01, RefusalsWriteNothing)
{
    auto f = Fassade();
    Image bild(8, 8, 5), kernNull(8, 8, 0), kernSchmal(8, 6, 1), aus(8, 8, 77), klein(7, 8, 77);
    Image zeile(1, 8, 5), aus1(1, 8, 77);
    CI2Matrix b = bild.view(), k0 = kernNull.view(), ks = kernSchmal.view(), o = aus.view(), kl = klein.view();
    CI2Matrix z = zeile.view(), o1 = aus1.view();
    // An all-zero kernel, a kernel narrower than the image, a target one row short and a
    // single-row image are all refused with 1. They share a few targets filled with 77, so the one
    // loop further down shows that none of these calls wrote.
    EXPECT_EQ(f->FFTFaltung(&b, &k0, &o, 0), 1);
    EXPECT_EQ(f->FFTWienerEntfaltung(&b, &k0, &o, 0), 1);
    EXPECT_EQ(f->FFTFaltung(&b, &ks, &o, 0), 1);
    EXPECT_EQ(f->FFTWienerEntfaltung(&b, &ks, &o, 0), 1);
    EXPECT_EQ(f->FFTBetragsSpektrum(&b, &kl, 0), 1);
    EXPECT_EQ(f->FFTBetragsSpektrum(&z, &o1, 0), 1);
    EXPECT_EQ(f->WaveletTransformation2D(&b, &kl, 0), 1);
    Image drei(3, 8, 5), aus3(3, 8, 77);
    CI2Matrix d = drei.view(), o3 = aus3.view();
    EXPECT_EQ(f->WaveletZeilen(&d, &o3, 0), 1);
    for (const Image* im : {&aus, &klein, &aus1, &aus3})
        for (uint16_t v : im->samples)
            EXPECT_EQ(v, 77);
    // Lengths on both sides of the accepted range: a single sample, and 16385, which is 2^14 + 1.
    IVektor eins(1), lang(16385), aus8(8);
    EXPECT_EQ(f->FFTVektorBetragsSpektrum(&eins, &aus8, 0), 1);
    EXPECT_EQ(f->FFTVektorBetragsSpektrum(&lang, &aus8, 0), 1);
}

TEST(BildZentrieren, OddSizesShiftCyclicallyIntoEveryPixel)
{
    for (auto [R, C] : {std::pair{3, 5}, std::pair{4, 4}, std::pair{5, 2}}) {
        // The fill 0xffff is no source value, since the sources count up from 0 to at most 15, so
        // a pixel the shift misses stands out.
        Image q(R, C), z(R, C, 0xffff);
        for (std::size_t i = 0; i < q.samples.size(); ++i)
            q.samples[i] = uint16_t(i);
        // Takes columns before rows. The shift is half the size rounded down: in the 3 x 5 image
        // (0, 0) goes to (1, 2), and (2, 4) wraps to (0, 1).
        ASSERT_EQ(BildZentrieren(C, R, q.samples.data(), z.samples.data()), 0);
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c)
                EXPECT_EQ(z.at((r + R / 2) % R, (c + C / 2) % C), q.at(r, c));
    }
}

TEST(BildDWT01, WaveletPicturesScalePerRowOrOverTheImage)
{
    auto f = Fassade();
    Image konstant(8, 16, 300), aus(8, 16, 5);
    CI2Matrix k = konstant.view(), o = aus.view();
    ASSERT_EQ(f->WaveletTransformation2D(&k, &o, 0), 0);
    for (uint16_t v : aus.samples)
        EXPECT_EQ(v, 0);
    // Rows of different strength: each row's own maximum, or one for all.
    Image bild(4, 16, 100);
    // The swing grows with the row: row 0 holds 100, 110, 120 and row 3 holds 100, 140, 180.
    // Scaled row by row, all four reach 16383; with one common scale just the strongest row does.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 16; ++c)
            bild.at(r, c) = uint16_t(100 + (c % 3) * (r + 1) * 10);
    CI2Matrix b = bild.view();
    ASSERT_EQ(f->WaveletZeilenNormiert(&b, &o, 0), 0);
    for (int r = 0; r < 4; ++r) {
        int m = 0;
        for (int c = 0; c < 16; ++c)
            m = std::max(m, int(aus.at(r, c)));
        EXPECT_EQ(m, 16383) << r;
    }
    ASSERT_EQ(f->WaveletZeilen(&b, &o, 0), 0);
    int reihenMitMax = 0;
    for (int r = 0; r < 4; ++r) {
        int m = 0;
        for (int c = 0; c < 16; ++c)
            m = std::max(m, int(aus.at(r, c)));
        reihenMitMax += m == 16383;
    }
    EXPECT_EQ(reihenMitMax, 1);
    // Forward and back: the brightest pixel comes out as its integer part.
    ASSERT_EQ(f->WaveletHinUndRueck2D(&b, &o, 0), 0);
    // The target has eight rows and the source four, but both are 16 wide, so the same index means
    // the same pixel over the source's 64 samples.
    for (std::size_t i = 0; i < bild.samples.size(); ++i)
        ASSERT_NEAR(aus.samples[i], bild.samples[i], 1);
    ASSERT_EQ(f->WaveletZeilenHinUndRueck(&b, &o, 0), 0);
    for (std::size_t i = 0; i < bild.samples.size(); ++i)
        ASSERT_NEAR(aus.samples[i], bild.samples[i], 1);
    EXPECT_EQ(f->WaveletEinrichten(-17), -17);
}

// The 2-D picture worked out one column at a time down the image, the plain
// way: rows less the image mean, then columns, then the mode, scaled by the
// largest coefficient. Bytes must match whatever order the pass walks in.
std::vector<uint16_t> Wavelet2DEinfach(const Image& bild, int wavelet, int modus, int zielSpalten)
{
    const int R = bild.rows, C = bild.columns;
    std::unique_ptr<DWT00> t;
    if (wavelet == 1)
        t = std::make_unique<DWT02>();
    else
        t = std::make_unique<DWT01>();
    double summe = 0;
    for (uint16_t v : bild.samples)
        summe += v;
    // One mean for the whole image, not one per row; row means would remove the differences
    // between rows that the column pass has to see.
    const double mittel = summe / double(R * C);
    std::vector<double> a(std::size_t(R) * C), x(std::max(R, C)), c(std::max(R, C));
    for (int r = 0; r < R; ++r) {
        for (int j = 0; j < C; ++j)
            x[j] = double(bild.at(r, j)) - mittel;
        EXPECT_EQ(0, t->Transformation(C, x.data(), &a[std::size_t(r) * C]));
    }
    for (int j = 0; j < C; ++j) {
        for (int r = 0; r < R; ++r)
            x[r] = a[std::size_t(r) * C + j];
        // Works on the row coefficients, so the row pass must be finished. The order also matters
        // for the exact bytes, because floating-point rounding differs if columns go first.
        EXPECT_EQ(0, t->Transformation(R, x.data(), c.data()));
        for (int r = 0; r < R; ++r)
            a[std::size_t(r) * C + j] = c[r];
    }
    // Mode 1 keeps the positive coefficients, mode 2 the negative ones with their sign turned, and
    // other modes take magnitudes. Nothing is negative afterwards, so the maximum below is a valid
    // scale.
    for (double& v : a)
        v = modus == 1 ? (v < 0 ? 0.0 : v) : modus == 2 ? (v < 0 ? -v : 0.0) : std::fabs(v);
    const double m = *std::max_element(a.begin(), a.end());
    // Columns beyond the source keep 77, the fill of the tested target. With 70 source and 75
    // target columns, the last five of each row must stay untouched.
    std::vector<uint16_t> aus(std::size_t(R) * zielSpalten, 77);
    for (int r = 0; r < R; ++r)
        SkalierenUndRunden(C, m, 16383.0, &a[std::size_t(r) * C], &aus[std::size_t(r) * zielSpalten]);
    return aus;
}

TEST(BildDWT01, WaveletPictureMatchesColumnByColumnTransform)
{
    struct Fall {
        int rows, columns, zielSpalten, wavelet, modus;
    } faelle[] = {
        {64, 64, 64, 0, 0},
        // Widths that leave part-filled column blocks, lengths that are no
        // power of two, and a target wider than the source.
        {37, 70, 75, 0, 1},
        {129, 13, 13, 1, 2},
        {5, 203, 210, 1, 0},
        {300, 90, 90, 0, 2},
    };
    for (const Fall& f : faelle) {
        const Image bild = Zufall(f.rows, f.columns, 40u + uint32_t(f.rows), 0x3fff);
        BildDWT01 w;
        const int prm[2] = {f.wavelet, f.modus};
        EXPECT_EQ(0, w.SetParameter(prm));
        Image aus(f.rows, f.zielSpalten, 77);
        // The matrix type wants a writable pointer, hence the cast; the image serves as source
        // only.
        CI2Matrix q{f.rows, f.columns, const_cast<uint16_t*>(bild.samples.data())}, z = aus.view();
        ASSERT_EQ(w.Transformation2D(&q, &z), 0);
        EXPECT_EQ(aus.samples, Wavelet2DEinfach(bild, f.wavelet, f.modus, f.zielSpalten))
            << f.rows << "x" << f.columns << " wavelet " << f.wavelet << " mode " << f.modus;
    }
}

TEST(BildDWT01, WaveletPicturesSameBytesOnOneAndFourThreads)
{
    // 517 rows do not divide evenly among four threads (4 * 129 + 1), so uneven shares are covered
    // too.
    Image bild = Zufall(517, 333, 23, 0x3fff);
    CI2Matrix b = bild.view();
    for (int wavelet : {0, 1})
        for (int op = 0; op < 2; ++op) {
            std::vector<uint16_t> ergebnis[2];
            const int threads[2] = {1, 4};
            for (int t = 0; t < 2; ++t) {
                omp_set_num_threads(threads[t]);
                auto f = Fassade();
                const int prm[2] = {wavelet, 0};
                EXPECT_EQ(0, f->SetzePrmWerte(1000, prm, nullptr));
                Image aus(517, 333, 77);
                CI2Matrix o = aus.view();
                ASSERT_EQ(op == 0 ? f->WaveletTransformation2D(&b, &o, 0) : f->WaveletHinUndRueck2D(&b, &o, 0), 0);
                ergebnis[t] = aus.samples;
            }
            omp_set_num_threads(omp_get_num_procs());
            EXPECT_EQ(ergebnis[0], ergebnis[1]) << "wavelet " << wavelet << " op " << op;
            // Two targets that nobody wrote would also be equal, so the result must differ from
            // the fill.
            EXPECT_NE(ergebnis[0], std::vector<uint16_t>(ergebnis[0].size(), 77));
        }
}

TEST(BildDWT01, ModesAndUnknownWavelets)
{
    BildDWT01 w;
    struct Fall {
        int modus;
        std::vector<double> want;
    } faelle[] = {{0, {2, 0, 3}}, {1, {0, 0, 3}}, {2, {2, 0, 0}}, {9, {2, 0, 3}}};
    for (const Fall& f : faelle) {
        std::vector<double> v = {-2, 0, 3};
        EXPECT_EQ(0, w.SetzeModus(f.modus));
        // Called through the function pointer that SetzeModus selects; it edits the values in
        // place. From -2, 0, 3, mode 1 leaves 0, 0, 3 and mode 2 leaves 2, 0, 0.
        w.modusFunktion(&w, 3, v.data());
        EXPECT_EQ(v, f.want) << f.modus;
    }
    // The last case set mode 9, so a 0 here shows that an unknown mode is stored as 0, not merely
    // treated like it.
    EXPECT_EQ(w.modus, 0);
    const int haar[2] = {1, 2};
    EXPECT_EQ(0, w.SetParameter(haar));
    EXPECT_EQ(w.wavelet, 1);
    EXPECT_NE(dynamic_cast<DWT02*>(w.transformation.get()), nullptr);
    // Wavelet 1 is active at this point, so ending at 0 with a DWT01 shows that an unknown number
    // selects the default and does not keep the previous choice.
    const int sieben[2] = {7, 0};
    EXPECT_EQ(0, w.SetParameter(sieben));
    EXPECT_EQ(w.wavelet, 0);
    EXPECT_NE(dynamic_cast<DWT01*>(w.transformation.get()), nullptr);
}
