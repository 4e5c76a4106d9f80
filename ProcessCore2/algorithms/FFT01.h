#pragma once

#include <memory>

// Recursive radix-2 Fourier transform of double vectors, up to 2^14 points.
//
// X[k] = sum over j of x[j] * e^(+2 pi i j k / N), unscaled. Twiddle factors
// come from fixed tables of sin/cos(k pi / 8192), and every recursion level
// splits into its own preallocated buffers, so a transform neither evaluates
// a trigonometric function nor allocates. The operation order is fixed: the
// 16-bit outputs built on these results must not move with the compiler or
// the library.
//
// Lengths that are not powers of two are extended to the next power of two by
// mirroring with the end sample repeated (x[n + k] = x[n - 1 - k]), and the
// first n results are handed back.
//
// One engine runs one transform at a time: its buffers are its state.
class FFT01 {
public:
    static constexpr int kMaxOrdnung = 14;
    static constexpr int kMaxLaenge = 1 << kMaxOrdnung;

    FFT01();
    virtual ~FFT01() = default;
    FFT01(const FFT01&) = delete;
    FFT01& operator=(const FFT01&) = delete;

    // 2^L points, 1 <= L <= 14. The outputs must not alias level buffers.
    [[nodiscard]] int FFTRekursiv(int L, const double* re, const double* im, double* outRe, double* outIm);
    // n real samples, 2 <= n <= 16384; outputs may alias the input.
    [[nodiscard]] int FFTReell(int n, const double* x, double* outRe, double* outIm);
    // n complex samples, 2 <= n <= 16384; outputs may alias the inputs.
    [[nodiscard]] int FFTKomplex(int n, const double* re, const double* im, double* outRe, double* outIm);
    // The first n of the N results of an extended transform.
    [[nodiscard]] int KoeffizientenUebertragen(int N, int n, double* result, double* out);

    // Smallest L with 2^L >= n.
    [[nodiscard]] static int Ordnung(int n);

private:
    void Erweitern(int n, int N, const double* x, double* buffer);

    std::unique_ptr<double[]> sinT;
    std::unique_ptr<double[]> cosT;
    // Level l's real and imaginary buffer; level 0 takes the input, level 14
    // the result, the others the even/odd splits of the recursion. All live
    // in one block, each shifted by a few cache lines against the last: at
    // equal offsets the buffers a butterfly reads together would fight over
    // the same cache sets.
    std::unique_ptr<double[]> block;
    double* levelRe[kMaxOrdnung + 1];
    double* levelIm[kMaxOrdnung + 1];
};
