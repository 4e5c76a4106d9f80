/*
 * Computes histogram statistics and fills 16-bit tables from end values and end slopes, either as
 * two straight lines or as a cubic curve. The curve builders share Bezier and clamp their inner
 * values through Begrenzt16, while the end entries and the straight lines are cast directly and
 * wrap.
 */
#include "HistogrammKurven.h"

#include <cmath>

namespace {

// Truncation toward zero into 64 bits; values beyond that range saturate
// instead of being undefined.
int64_t Trunc64(float v)
{
    // Only NaN differs from itself; it becomes 0.
    if (!(v == v))
        return 0;
    if (v >= 9.0e18f)
        return INT64_MAX;
    if (v <= -9.0e18f)
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

uint16_t Begrenzt16(float v)
{
    const int64_t t = Trunc64(v);
    return static_cast<uint16_t>(t < 0 ? 0 : (t > 65535 ? 65535 : t));
}

// Evaluates the cubic by repeated interpolation. s weights p0 and t weights p3, and they must sum
// to 1.
struct Bezier {
    float p0, p1, p2, p3;
    float At(float s, float t) const
    {
        const float q0 = s * (s * p0 + t * p1) + t * (s * p1 + t * p2);
        const float q1 = s * (s * p1 + t * p2) + t * (s * p2 + t * p3);
        return s * q0 + t * q1;
    }
};

} // namespace

int HistogrammStatistik(int n, const int* values, const int* counts, double& mean, double& deviation)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0;
    // A null array counts as an empty histogram. The sums run in double, since count times value
    // squared can exceed an int.
    if (values && counts)
        for (int i = 0; i < n; ++i) {
            const double c = counts[i];
            const double v = values[i];
            s0 += c;
            s1 += c * v;
            s2 += c * v * v;
        }
    if (s0 > 0.0) {
        mean = s1 / s0;
        // Rounding can push the variance a hair below zero for a single value.
        const double var = s2 / s0 - mean * mean;
        deviation = var > 0.0 ? std::sqrt(var) : 0.0;
    } else {
        mean = 0.0;
        deviation = 0.0;
    }
    return 1;
}

int GeradenLut(int a, int b, float c, float d, int n, uint16_t* table)
{
    if (n <= 0 || !table)
        return 0;
    const int m = n - 1;
    int k = m;
    if (c != d) {
        // Solves a + k c = b - (m - k) d for k and rounds. For a = 0, b = 100, c = 2, d = 0 and n
        // = 101 this gives k = 50: entry 49 is 98, and entry 50 onwards is 100. With equal slopes
        // k stays m, so only the last entry comes from b.
        const float kf = (float(b - a) - float(m) * d) / (c - d) + 0.5f;
        // Clamped before the conversion, so a far crossing stays defined.
        if (kf != kf || kf <= 0.0f)
            k = 0;
        else if (kf >= float(m))
            k = m;
        else
            k = static_cast<int>(kf);
    }
    for (int i = 0; i < k; ++i)
        table[i] = static_cast<uint16_t>(Trunc64(float(a) + float(i) * c));
    for (int i = k; i < n; ++i)
        table[i] = static_cast<uint16_t>(Trunc64(float(b) - float(m - i) * d));
    return 0;
}

int BezierLut(int a, int b, float c, float d, int n, uint16_t* table)
{
    if (n < 2 || !table)
        return -1;
    const float k3 = 1.0f / 3.0f;
    const float l = float(n - 1);
    // Inner control points lie a third of the length along each end slope, which makes the slope
    // per index c at the start and d at the end. For n = 4 they are a + c and b - d.
    const Bezier z{float(a), float(a) + l * c * k3, float(b) - l * d * k3, float(b)};
    table[0] = static_cast<uint16_t>(a);
    table[n - 1] = static_cast<uint16_t>(b);
    const float schritt = 1.0f / l;
    for (int i = 1; i <= n - 2; ++i) {
        const float s = schritt * float(n - 1 - i);
        const float t = 1.0f - s;
        table[i] = Begrenzt16(z.At(s, t) + 0.5f);
    }
    return 0;
}

int BezierLut2(int a, int b, float c, float d, int n, uint16_t* table)
{
    if (n < 1 || !table)
        return 0;
    const float k3 = 1.0f / 3.0f;
    const float l = float(n);
    const Bezier z{float(a), float(a) + l * c * k3, float(b) - l * d * k3, float(b)};
    table[0] = static_cast<uint16_t>(a);
    // For n = 1 this overwrites the entry just set, so b wins.
    table[n - 1] = static_cast<uint16_t>(b);
    const float schritt = 1.0f / l;
    for (int i = 1; i <= n - 2; ++i) {
        // Dividing by n instead of n - 1 means the parameter would not reach 1 at the last index;
        // that entry is b by direct assignment.
        const float s = schritt * float(n - i);
        const float t = 1.0f - s;
        table[i] = Begrenzt16(z.At(s, t));
    }
    return 0;
}
