#pragma once

#include "CI2Matrix.h"
#include "DWT00.h"

#include <memory>
#include <vector>

// Wavelet pictures of 16-bit images: coefficients of rows, or of rows and
// columns, post-processed by the coefficient mode and scaled to 16383; or a
// forward and inverse transform that reconstructs the image.
//
// Rows and columns run from 4 to 8192 samples; outside that, or with an
// output smaller than the input, a transform writes nothing and returns 1.
class BildDWT01 {
public:
    using ModusFunktion = void (*)(BildDWT01* self, int n, double* werte);

    BildDWT01();
    virtual ~BildDWT01() = default;
    BildDWT01(const BildDWT01&) = delete;
    BildDWT01& operator=(const BildDWT01&) = delete;

    // 0 Daubechies four taps, 1 Haar; any other value is stored as 0.
    [[nodiscard]] int SetzeWavelet(int wavelet);
    // 0 absolute value, 1 positive part, 2 magnitude of the negative part;
    // any other value is stored as 0.
    [[nodiscard]] int SetzeModus(int modus);
    // {wavelet, mode}.
    [[nodiscard]] int SetParameter(const int* werte);

    [[nodiscard]] int Transformation2D(const CI2Matrix* quelle, CI2Matrix* ziel);
    [[nodiscard]] int HinUndRueck2D(const CI2Matrix* quelle, CI2Matrix* ziel);
    [[nodiscard]] int ZeilenTransformationNormiert(const CI2Matrix* quelle, CI2Matrix* ziel);
    [[nodiscard]] int ZeilenTransformation(const CI2Matrix* quelle, CI2Matrix* ziel);
    [[nodiscard]] int ZeilenHinUndRueck(const CI2Matrix* quelle, CI2Matrix* ziel);

    int wavelet = 0;
    int modus = 0;
    std::unique_ptr<DWT00> transformation;
    ModusFunktion modusFunktion;

    // One thread's scratch for the 2-D passes.
    struct Arbeitsplatz {
        std::unique_ptr<DWT00> t;
        int wavelet = 0;
        std::vector<double> ein, aus;
    };

private:
    // Kept from call to call: a fresh image-sized buffer costs more in
    // first-touch page faults than the transform itself. The 2-D passes keep
    // one double per pixel of the largest image seen.
    void Vorbereiten(int rows, int columns);
    std::vector<double> feld;
    std::vector<Arbeitsplatz> plaetze;
};

// d[i] = v[i] - offset.
void ZeileNachDouble(int n, double offset, const uint16_t* v, double* d);
void MittelwertDouble(int n, const uint16_t* v, double* mittelwert);
// out[i] = v[i] * b / m + 0.5, toward zero, in 16 bits; m = 0 gives zeros.
void SkalierenUndRunden(int n, double m, double b, const double* v, uint16_t* out);
void MinMaxDouble(int n, const double* v, double* kleinstes, double* groesstes);
