/*
 * Transforms real or complex vectors by splitting them into even and odd halves recursively. The
 * two entry points mirror the input up to a power of two in the level 0 buffers, let FFTRekursiv
 * write into level 14, then copy n results out. Because input and result pass through these
 * buffers, a caller may hand in the same array for both. The buffers are shared by successive
 * transforms, so calls on one object must not overlap.
 */
#include "FFT01.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kTabelle = 8192;
} // namespace

FFT01::FFT01() : sinT(new double[kTabelle]), cosT(new double[kTabelle])
{
    for (int k = 0; k < kTabelle; ++k) {
        sinT[k] = std::sin(k * kPi / 8192.0);
        cosT[k] = std::cos(k * kPi / 8192.0);
    }
    // Left uninitialised: every transform writes what it reads.
    constexpr std::size_t kAbstand = kMaxLaenge + 40;
    // Fifteen levels with a real and an imaginary part make 30 stretches of 16424 doubles.
    block.reset(new double[2 * (kMaxOrdnung + 1) * kAbstand]);
    for (int l = 0; l <= kMaxOrdnung; ++l) {
        levelRe[l] = block.get() + (2 * l) * kAbstand;
        levelIm[l] = block.get() + (2 * l + 1) * kAbstand;
    }
}

int FFT01::Ordnung(int n)
{
    int L = 0;
    // The bound of 30 keeps the shift inside int. For n = 5 the loop stops at L = 3, since 8 is
    // the first power not below 5.
    while ((1 << L) < n && L < 30)
        ++L;
    return L;
}

int FFT01::FFTRekursiv(int L, const double* re, const double* im, double* outRe, double* outIm)
{
    if (L <= 1) {
        const double r0 = re[0], r1 = re[1], i0 = im[0], i1 = im[1];
        outRe[0] = r0 + r1;
        outRe[1] = r0 - r1;
        outIm[0] = i0 + i1;
        outIm[1] = i0 - i1;
        return 0;
    }
    const int N = 1 << L;
    const int h = N / 2;
    double* sRe = levelRe[L - 1];
    double* sIm = levelIm[L - 1];
    // Evens go to the front half and odds to the back half. The recursive calls write their own
    // splits to lower levels, so the odd half survives while the evens are transformed.
    for (int j = 0; j < h; ++j) {
        sRe[j] = re[2 * j];
        sIm[j] = im[2 * j];
        sRe[h + j] = re[2 * j + 1];
        sIm[h + j] = im[2 * j + 1];
    }
    // The transforms answer 0.
    static_cast<void>(FFTRekursiv(L - 1, sRe, sIm, outRe, outIm));
    static_cast<void>(FFTRekursiv(L - 1, sRe + h, sIm + h, outRe + h, outIm + h));
    // Scales k to the table's step: for L = 3 the stride is 2048, so k = 1 reads the angle 2048 pi
    // / 8192 = 2 pi / 8. The largest index stays below 8192.
    const int stride = 1 << (kMaxOrdnung - L);
    for (int k = 0; k < h; ++k) {
        const double c = cosT[k * stride];
        const double s = sinT[k * stride];
        const double qRe = outRe[h + k];
        const double qIm = outIm[h + k];
        const double pRe = qRe * c - qIm * s;
        const double pIm = qRe * s + qIm * c;
        const double aRe = outRe[k];
        const double aIm = outIm[k];
        // The inputs of the butterfly were copied to locals first, because both results overwrite
        // the places they came from.
        outRe[h + k] = aRe - pRe;
        outIm[h + k] = aIm - pIm;
        outRe[k] = aRe + pRe;
        outIm[k] = aIm + pIm;
    }
    return 0;
}

void FFT01::Erweitern(int n, int N, const double* x, double* buffer)
{
    std::memmove(buffer, x, sizeof(double) * std::size_t(n));
    // With n = 5 and N = 8, entries 5, 6, 7 take samples 4, 3, 2. N is below 2n, so the mirrored
    // index does not fall under 0.
    for (int k = 0; n + k < N; ++k)
        buffer[n + k] = buffer[n - 1 - k];
}

int FFT01::FFTReell(int n, const double* x, double* outRe, double* outIm)
{
    const int L = Ordnung(n);
    const int N = 1 << L;
    Erweitern(n, N, x, levelRe[0]);
    std::memset(levelIm[0], 0, sizeof(double) * std::size_t(N));
    static_cast<void>(FFTRekursiv(L, levelRe[0], levelIm[0], levelRe[kMaxOrdnung], levelIm[kMaxOrdnung]));  // answers 0
    std::memcpy(outRe, levelRe[kMaxOrdnung], sizeof(double) * std::size_t(n));
    std::memcpy(outIm, levelIm[kMaxOrdnung], sizeof(double) * std::size_t(n));
    return 0;
}

int FFT01::FFTKomplex(int n, const double* re, const double* im, double* outRe, double* outIm)
{
    const int L = Ordnung(n);
    const int N = 1 << L;
    Erweitern(n, N, re, levelRe[0]);
    Erweitern(n, N, im, levelIm[0]);
    // The transform and the copies answer 0.
    static_cast<void>(FFTRekursiv(L, levelRe[0], levelIm[0], levelRe[kMaxOrdnung], levelIm[kMaxOrdnung]));
    static_cast<void>(KoeffizientenUebertragen(N, n, levelRe[kMaxOrdnung], outRe));
    static_cast<void>(KoeffizientenUebertragen(N, n, levelIm[kMaxOrdnung], outIm));
    return 0;
}

int FFT01::KoeffizientenUebertragen(int N, int n, double* result, double* out)
{
    std::memcpy(out, result, sizeof(double) * std::size_t(n < N ? n : N));
    return 0;
}
