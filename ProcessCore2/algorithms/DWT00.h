#pragma once

#include <memory>

// One-dimensional discrete wavelet transforms with periodic boundaries and
// the coefficients in pyramid order: (2 approximation values, 2 details of
// the coarsest level, 4, 8, ..., n/2 details of the finest).
//
// DWT00 holds the multi-level machinery, the derived classes one analysis and
// synthesis step: DWT01 the four-tap Daubechies wavelet, DWT02 the Haar
// wavelet. Lengths run up to 8192 (the work buffers); steps need even lengths.
// The forward transforms write their coefficients while they still read the
// samples: x and c must not overlap.
class DWT00 {
public:
    static constexpr int kMaxLaenge = 8192;

    DWT00();
    virtual ~DWT00() = default;
    DWT00(const DWT00&) = delete;
    DWT00& operator=(const DWT00&) = delete;

    // Any length: lengths that are not powers of two are mirrored (end sample
    // repeated) up to the next power of two, and the first n coefficients of
    // that transform are returned.
    [[nodiscard]] virtual int Transformation(int n, const double* x, double* c);
    // The inverse for powers of two. For other lengths the coefficients are
    // mirrored up to the next power of two the same way, N samples are
    // synthesised and the first n returned: no exact inverse exists there,
    // since the forward transform kept only n of the N coefficients.
    [[nodiscard]] virtual int Ruecktransformation(int n, const double* c, double* x);
    [[nodiscard]] virtual int TransformationPot2(int L, const double* x, double* c);
    [[nodiscard]] virtual int Zerlegung(int n, const double* x, double* low, double* high) = 0;
    [[nodiscard]] virtual int RuecktransformationPot2(int L, const double* c, double* x);
    // low and high (n/2 values each) into n samples; x may be low itself.
    [[nodiscard]] virtual int Zusammensetzung(int n, const double* low, const double* high, double* x) = 0;
    [[nodiscard]] virtual int Verschraenken(int pairs, const double* a, const double* b, double* out);

protected:
    std::unique_ptr<double[]> puffer1;
    std::unique_ptr<double[]> puffer2;
};

// Daubechies wavelet with four taps.
class DWT01 : public DWT00 {
public:
    DWT01();
    [[nodiscard]] int Zerlegung(int n, const double* x, double* low, double* high) override;
    [[nodiscard]] int Zusammensetzung(int n, const double* low, const double* high, double* x) override;

private:
    // Each filter keeps its first two taps repeated after the fourth.
    double h[6];
    double g[6];
    double gerade[6];
    double ungerade[6];
};

// Haar wavelet.
class DWT02 : public DWT00 {
public:
    [[nodiscard]] int Zerlegung(int n, const double* x, double* low, double* high) override;
    [[nodiscard]] int Zusammensetzung(int n, const double* low, const double* high, double* x) override;
};
