#include "DWT00.h"

#include <cstring>
#include <vector>

namespace {

[[nodiscard]] int Ordnung(int n)
{
    int L = 0;
    while ((1 << L) < n && L < 30)
        ++L;
    return L;
}

void Spiegeln(int n, int N, const double* x, double* out)
{
    std::memmove(out, x, sizeof(double) * std::size_t(n));
    for (int k = 0; n + k < N; ++k)
        out[n + k] = out[n - 1 - k];
}

constexpr double kHaar = 0.707106781186547;

} // namespace

DWT00::DWT00() : puffer1(new double[kMaxLaenge]), puffer2(new double[kMaxLaenge]) {}

int DWT00::Verschraenken(int pairs, const double* a, const double* b, double* out)
{
    for (int i = 0; i < pairs; ++i) {
        out[2 * i] = a[i];
        out[2 * i + 1] = b[i];
    }
    return 0;
}

int DWT00::TransformationPot2(int L, const double* x, double* c)
{
    // Below four samples there is not even the coarsest step to take.
    if (L < 2)
        return 0;
    const int n = 1 << L;
    const double* in = x;
    double* buf[2] = {puffer1.get(), puffer2.get()};
    int next = 0;
    int len = n;
    // Finer levels first: each step's high half is final, its low half feeds
    // the next step through the alternating buffers.
    for (; len > 4; len /= 2) {
        if (const int code = Zerlegung(len, in, buf[next], c + len / 2))
            return code;
        in = buf[next];
        next ^= 1;
    }
    // Copied first: the last step may read from c itself when n is 4.
    double last[4];
    std::memcpy(last, in, sizeof(last));
    return Zerlegung(4, last, c, c + 2);
}

int DWT00::RuecktransformationPot2(int L, const double* c, double* x)
{
    if (L <= 1)
        return 0;
    const int n = 1 << L;
    if (const int code = Zusammensetzung(4, c, c + 2, x))
        return code;
    for (int len = 8; len <= n; len *= 2)
        if (const int code = Zusammensetzung(len, x, c + len / 2, x))
            return code;
    return 0;
}

int DWT00::Transformation(int n, const double* x, double* c)
{
    const int L = Ordnung(n);
    const int N = 1 << L;
    if (N == n)
        return TransformationPot2(L, x, c);
    std::vector<double> ext(static_cast<std::size_t>(N)), res(static_cast<std::size_t>(N));
    Spiegeln(n, N, x, ext.data());
    if (const int code = TransformationPot2(L, ext.data(), res.data()))
        return code;
    std::memcpy(c, res.data(), sizeof(double) * std::size_t(n));
    return 0;
}

int DWT00::Ruecktransformation(int n, const double* c, double* x)
{
    const int L = Ordnung(n);
    const int N = 1 << L;
    if (N == n)
        return RuecktransformationPot2(L, c, x);
    std::vector<double> ext(static_cast<std::size_t>(N)), res(static_cast<std::size_t>(N));
    Spiegeln(n, N, c, ext.data());
    if (const int code = RuecktransformationPot2(L, ext.data(), res.data()))
        return code;
    std::memcpy(x, res.data(), sizeof(double) * std::size_t(n));
    return 0;
}

DWT01::DWT01()
{
    const double h0 = 0.4829629131445341, h1 = 0.8365163037378077, h2 = 0.2241438680420134,
                 h3 = -0.12940952255126034;
    const double hv[6] = {h0, h1, h2, h3, h0, h1};
    const double gv[6] = {h3, -h2, h1, -h0, h3, -h2};
    const double ev[6] = {h2, h1, h0, h3, h2, h1};
    const double ov[6] = {h3, -h0, h1, -h2, h3, -h0};
    std::memcpy(h, hv, sizeof(h));
    std::memcpy(g, gv, sizeof(g));
    std::memcpy(gerade, ev, sizeof(gerade));
    std::memcpy(ungerade, ov, sizeof(ungerade));
}

int DWT01::Zerlegung(int n, const double* x, double* low, double* high)
{
    const int half = n / 2;
    if (half < 1)
        return 0;
    // The sums start from 0.0 and add the taps in order, so every pair gives
    // the same bits whichever way its four samples are fetched.
    const auto paar = [&](int k, double v0, double v1, double v2, double v3) {
        double lo = 0.0, hi = 0.0;
        lo += h[0] * v0;
        hi += g[0] * v0;
        lo += h[1] * v1;
        hi += g[1] * v1;
        lo += h[2] * v2;
        hi += g[2] * v2;
        lo += h[3] * v3;
        hi += g[3] * v3;
        low[k] = lo;
        high[k] = hi;
    };
    for (int k = 0; k + 1 < half; ++k)
        paar(k, x[2 * k], x[2 * k + 1], x[2 * k + 2], x[2 * k + 3]);
    // Only the last pair reaches past the end: it wraps to the start.
    paar(half - 1, x[n - 2], x[n - 1], x[0], x[1]);
    return 0;
}

int DWT01::Zusammensetzung(int n, const double* low, const double* high, double* x)
{
    const int half = n / 2;
    double* w = puffer1.get() == x ? puffer2.get() : puffer1.get();
    static_cast<void>(Verschraenken(half, low, high, w));  // answers 0
    for (int k = 0; k < half; ++k) {
        const int p = k == 0 ? half - 1 : k - 1;
        const double sp = w[2 * p], dp = w[2 * p + 1], s = w[2 * k], d = w[2 * k + 1];
        x[2 * k] = gerade[0] * sp + gerade[1] * dp + gerade[2] * s + gerade[3] * d;
        x[2 * k + 1] = ungerade[0] * sp + ungerade[1] * dp + ungerade[2] * s + ungerade[3] * d;
    }
    return 0;
}

int DWT02::Zerlegung(int n, const double* x, double* low, double* high)
{
    for (int k = 0; k < n / 2; ++k) {
        const double a = x[2 * k], b = x[2 * k + 1];
        low[k] = (a + b) * kHaar;
        high[k] = (a - b) * kHaar;
    }
    return 0;
}

int DWT02::Zusammensetzung(int n, const double* low, const double* high, double* x)
{
    const int half = n / 2;
    double* w = puffer1.get() == x ? puffer2.get() : puffer1.get();
    static_cast<void>(Verschraenken(half, low, high, w));  // answers 0
    for (int k = 0; k < half; ++k) {
        const double s = w[2 * k], d = w[2 * k + 1];
        x[2 * k] = (s + d) * kHaar;
        x[2 * k + 1] = (s - d) * kHaar;
    }
    return 0;
}
