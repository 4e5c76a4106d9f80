#pragma once

#include "CI2Matrix.h"
#include "DVektor.h"
#include "FFT01.h"

#include <memory>

// Fourier engine of the image-algorithm facade: spectra of images, image rows
// and int vectors, forward-and-back transforms, the inverse from a magnitude
// and a phase picture, convolution, Wiener deconvolution and correlations.
//
// Transforms have a positive exponent and no scaling; inverses divide by the
// number of values. Results go back to 16 bits by one of three rules:
// normalised to 16383 (A), on the result's own grey scale (B), or to an int
// vector (C). Column passes run on transposed copies so every transform walks
// contiguous memory.
//
// Sizes run from 2 to 16384 rows and columns (vectors: elements); outside
// that, or with an output smaller than the input, an operation writes nothing
// and returns 1. A result of another size than a power of two is the
// transform of the mirrored extension, cut back. The object keeps its last
// image-sized work arrays for the next call of the same size.
class BildFFT01 {
public:
    static constexpr int kBandMotoren = 16;

    BildFFT01();
    virtual ~BildFFT01();
    BildFFT01(const BildFFT01&) = delete;
    BildFFT01& operator=(const BildFFT01&) = delete;

    // Three ints (SpektrumGlaetten, AusgabeArt, MittelwertAbziehen) and seven
    // doubles (Skalierung, WienerKonstante, Mittelwert1, MaxBetrag, MaxPhase,
    // MaxLeistung, Mittelwert2), in the order of the facade's Fourier block.
    [[nodiscard]] int HoleParameter(int* iWerte, double* dWerte) const;
    [[nodiscard]] int SetzeParameter(const int* iWerte, const double* dWerte);

    [[nodiscard]] int BetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int BetragsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int PhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int PhasenSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int LeistungsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int HinUndRueckTransformation(const CI2Matrix* bild, CI2Matrix* aus);
    // Inverse of the last uncentred magnitude and phase spectra, with the
    // maxima and mean they stored.
    [[nodiscard]] int RueckTransformation(const CI2Matrix* betrag, const CI2Matrix* phase, CI2Matrix* aus);

    [[nodiscard]] int ZeilenBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int ZeilenBetragsSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int ZeilenPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int ZeilenPhasenSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] int ZeilenHinUndRueckTransformation(const CI2Matrix* bild, CI2Matrix* aus);

    [[nodiscard]] int VektorBetragsSpektrum(const IVektor* v, IVektor* aus);
    [[nodiscard]] int VektorBetragsSpektrumGesamt(const IVektor* v, IVektor* aus);
    [[nodiscard]] int VektorBetragsSpektrumZentriert(const IVektor* v, IVektor* aus);
    [[nodiscard]] int VektorPhasenSpektrum(const IVektor* v, IVektor* aus);
    [[nodiscard]] int VektorPhasenSpektrumGesamt(const IVektor* v, IVektor* aus);
    [[nodiscard]] int VektorPhasenSpektrumZentriert(const IVektor* v, IVektor* aus);
    // The same on an engine of the caller's: passes that run in bands keep
    // one small engine per band instead of a whole image engine.
    [[nodiscard]] static int VektorBetragsSpektrumZentriert(FFT01& motor, const IVektor* v, IVektor* aus);
    [[nodiscard]] int VektorHinUndRueckTransformation(const IVektor* v, IVektor* aus);

    // The kernel image is a point-spread function centred at (R/2, C/2).
    // 1 when it or the output differs in size from the image, or its pixels
    // sum to 0.
    [[nodiscard]] int Faltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus);
    [[nodiscard]] int WienerEntfaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus);
    [[nodiscard]] int AutoKorrelation(const CI2Matrix* bild, CI2Matrix* aus);
    // |sum (A shifted by (dy, dx) - mean A)(B - mean B)| / (R C) at
    // (R/2 + dy, C/2 + dx), normalised to 16383. 1 when B differs in size.
    [[nodiscard]] int KreuzKorrelation(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* aus);
    // The same in row and column bands, one band engine each: min(T, 16)
    // bands (one for T < 1, never more than rows or columns), on OpenMP
    // threads unless sequentiell is set. The result does not depend on
    // either.
    [[nodiscard]] int KreuzKorrelationParallel(int T, int sequentiell, const CI2Matrix* a, const CI2Matrix* b,
                                 CI2Matrix* aus);

    bool SpektrumGlaetten = true;
    double Skalierung = 1.0 / 16383.0;
    double WienerKonstante = 255.0;
    int AusgabeArt = 0;
    int MittelwertAbziehen = 0;
    double Mittelwert1 = 0.0;
    double MaxBetrag = 0.0;
    double MaxPhase = 0.0;
    double MaxLeistung = 0.0;
    double Mittelwert2 = 0.0;

private:
    struct Spektrum;
    enum class Groesse { Betrag, Phase, Leistung };

    [[nodiscard]] int Spektrum2D(const CI2Matrix* bild, CI2Matrix* aus, bool zentriert, Groesse g, double& maximum);
    [[nodiscard]] int ZeilenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, Groesse g, bool gesamt);
    [[nodiscard]] static int VektorSpektrum(FFT01& motor, const IVektor* v, IVektor* aus, Groesse g, bool zentriert);
    [[nodiscard]] int KreuzKorrelationIntern(int baender, int sequentiell, const CI2Matrix* a, const CI2Matrix* b,
                               CI2Matrix* aus);
    // H of a kernel image: its transform divided by its pixel sum; false when
    // the sum is 0.
    [[nodiscard]] bool KernSpektrum(const CI2Matrix* kern, Spektrum& h);
    // The checks, the kernel's spectrum (into h) and the image's spectrum
    // shared by convolution and deconvolution; null when refused.
    Spektrum* KernUndBild(const CI2Matrix* bild, const CI2Matrix* kern, const CI2Matrix* aus, Spektrum*& h);

    // Work arrays of the last size, kept for the next call: fresh arrays of
    // that size cost more in page faults than the transforms. Correlations
    // and kernel filters use both sets, the spectra the first.
    Spektrum& Arbeitsfeld(int R, int C, int welches = 0);

    std::unique_ptr<Spektrum> vorrat[2];
    std::unique_ptr<FFT01> motor;
    std::unique_ptr<FFT01> bandMotoren[kBandMotoren];
};

// Cyclic shift of a 16-bit image by half its size: (r, c) goes to
// ((r + R/2) mod R, (c + C/2) mod C), so the zero frequency of a spectrum
// moves to the centre; target and source are separate R x C arrays.
[[nodiscard]] int BildZentrieren(int cols, int rows, const uint16_t* quelle, uint16_t* ziel);
