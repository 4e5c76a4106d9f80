/*
 * Vector arithmetic, joining, scaling to the maximum and resampling of a curve onto evenly spaced
 * integer positions, plus small routines for 16-bit samples. Code that changes a vector's size has
 * to set length and data together, as Resize does, because some methods test length and others
 * data.size(). Return codes are not uniform: success is 0 in Add and the resamplers but 1 in
 * ElementProdukt and Verketten3.
 */
#include "DVektor.h"

#include "DMatrix.h"

#include <algorithm>

namespace {

std::size_t Len(int n)
{
    // Negative counts become 0 instead of wrapping to a huge unsigned size.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

} // namespace

DVektor::DVektor(int n)
{
    static_cast<void>(Resize(n));  // throws when it cannot allocate
}

// As the matrix: the array is made before the length changes.
int DVektor::Resize(int n)
{
    std::vector<double> neu(Len(n), 0.0);
    // Old elements are dropped, not carried over; the new ones are all 0.
    data.swap(neu);
    length = n;
    return 0;
}

int DVektor::EinsSetzen(int n)
{
    static_cast<void>(Resize(n));  // throws when it cannot allocate
    std::fill(data.begin(), data.end(), 1.0);
    return 0;
}

int DVektor::Add(const DVektor& b, DVektor& out, int n) const
{
    if (n != out.length || length < n || b.length < n)
        return -1;
    for (std::size_t i = 0; i < Len(n); ++i)
        out.data[i] = data[i] + b.data[i];
    return 0;
}

int DVektor::ElementProdukt(const DVektor& b, DVektor& out) const
{
    // The shortest of the three arrays sets the count, and further elements of out stay as they
    // were.
    const std::size_t n = std::min({data.size(), b.data.size(), out.data.size()});
    for (std::size_t i = 0; i < n; ++i)
        out.data[i] = b.data[i] * data[i];
    return 1;
}

int DVektor::Verketten3(const DVektor& b, const DVektor& c, DVektor& out) const
{
    const std::size_t n = data.size();
    // A short b or c leaves zeros in its third, and a longer one is cut to n. Building in a local
    // array lets out be one of the inputs.
    std::vector<double> joined(3 * n, 0.0);
    std::copy(data.begin(), data.end(), joined.begin());
    std::copy_n(b.data.begin(), std::min(n, b.data.size()), joined.begin() + static_cast<std::ptrdiff_t>(n));
    std::copy_n(c.data.begin(), std::min(n, c.data.size()), joined.begin() + static_cast<std::ptrdiff_t>(2 * n));
    out.length = static_cast<int>(3 * n);
    out.data = std::move(joined);
    return 1;
}

int DVektor::AlsMatrix3Zeilen(DMatrix& out, int count, int rows) const
{
    if (rows != 3)
        return -2;
    // Copies as one run without regard to row ends; cells of out past n keep their values.
    const std::size_t n = std::min({Len(count), data.size(), out.data.size()});
    std::copy_n(data.begin(), n, out.data.begin());
    return 1;
}

int DVektor::ZeilenInMatrix3(const DVektor& b, const DVektor& c, DMatrix& out, int n) const
{
    // A short b is refused here rather than padded.
    if (b.length < n)
        return -2;
    return ZeilenInMatrix3Aufgefuellt(*this, b, c, out, n);
}

int DVektor::Dividiere(double x)
{
    for (double& v : data)
        v /= x;
    return 0;
}

int DVektor::Maximum(double* out) const
{
    if (data.empty())
        return 1;
    *out = *std::max_element(data.begin(), data.end());
    return 0;
}

int DVektor::NormiereAufMaximum()
{
    double m = 0.0;
    if (Maximum(&m) != 0)
        return 1;
    // Without a positive maximum the vector stays unscaled and the result is still 0.
    if (m > 0.0)
        Dividiere(m);
    return 0;
}

int DVektor::Abtastung(const DVektor& values, DVektor& out, int a, int b, int c) const
{
    const int n = length;
    // A step below 1 would never reach b; the cells need two abscissae and
    // a value for each of the first n - 1.
    if (c < 1 || n < 2 || values.length < n - 1)
        return 1;
    const int d = (b - a) / c;
    static_cast<void>(out.Resize(d + 1));  // throws when it cannot allocate
    const double h = c * 0.5;
    const std::vector<double>& x = data;
    const std::vector<double>& y = values.data;
    if (x[Len(n - 2)] < b + h || a - h < x[0])
        std::fill(out.data.begin(), out.data.end(), 1.0);

    int i = 0;
    // The wider type keeps f += c from overflowing when b is near the int limit.
    for (long long f = a; f <= b && i < out.length; f += c, ++i) {
        const double lo = static_cast<double>(f) - h;
        const double hi = static_cast<double>(f) + h;
        double weight = 0.0, sum = 0.0;
        for (int j = 0; j <= n - 2; ++j) {
            // Cell borders lie midway between abscissae, and the outer cells end at x[0] and x[n -
            // 2]. For x = 0, 4, 8, 12 the cells are 0 .. 2, 2 .. 6 and 6 .. 8; a window of 0 .. 8
            // weights them 2, 4, 2, so values 1, 2, 3 give 16 / 8 = 2.
            const double l = j == 0 ? x[0] : (x[Len(j - 1)] + x[Len(j)]) / 2;
            const double r = j == n - 2 ? x[Len(n - 2)] : (x[Len(j)] + x[Len(j + 1)]) / 2;
            if (lo <= r && l <= hi) {
                const double w = std::min(r, hi) - std::max(l, lo);
                weight += w;
                sum += w * y[Len(j)];
            }
        }
        // A window that meets no cell, or only touches one, has weight 0 and gives 0.
        out.data[Len(i)] = weight > 0 ? sum / weight : sum;
    }
    return 0;
}

int DVektor::AbtastungLinear(const DVektor& values, DVektor& out, int a, int b, int c) const
{
    if (c < 1)
        return 1;
    // Done before the abscissae are checked, so a refusal below leaves out resized and zeroed.
    static_cast<void>(out.Resize((b - a) / c + 1));  // throws when it cannot allocate
    const int n = length;
    // Two abscissae make the first segment; a value for each abscissa.
    if (n < 2 || values.length < n)
        return 1;
    const std::vector<double>& x = data;
    const std::vector<double>& y = values.data;
    if (x[Len(n - 2)] < b || a < x[0])
        std::fill(out.data.begin(), out.data.end(), 1.0);

    int i = 0;
    for (long long f = a; f <= b && i < out.length; f += c, ++i) {
        const double fd = static_cast<double>(f);
        // Points at or before x[0] use the first segment. For x = 0, 10, 30 and y = 5, 15, 55,
        // position 20 stops at g = 2 and gives 2 * 10 + 15 = 35. Neighbouring abscissae must
        // differ, as their distance is the divisor.
        int g = 1;
        if (fd > x[0]) {
            // Points beyond the last abscissa continue the last segment
            // instead of reading past the grid.
            while (g < n - 1 && x[Len(g)] < fd)
                ++g;
        }
        out.data[Len(i)] =
            (y[Len(g)] - y[Len(g - 1)]) / (x[Len(g)] - x[Len(g - 1)]) * (fd - x[Len(g - 1)]) + y[Len(g - 1)];
    }
    return 0;
}

IVektor::IVektor(int n)
{
    static_cast<void>(Resize(n));  // throws when it cannot allocate
}

int IVektor::Resize(int n)
{
    std::vector<int> neu(Len(n), 0);
    data.swap(neu);
    length = n;
    return 0;
}

int IVektor::Assign(const IVektor& other)
{
    if (this == &other)
        return 0;
    // Copied first, so a failed allocation leaves this vector unchanged.
    std::vector<int> neu(other.data);
    data.swap(neu);
    length = other.length;
    return 0;
}

[[nodiscard]] int IntervallUeberlappung(double a, double b, double c, double d, double* out)
{
    if (b < c)
        return 1;
    *out = std::min(b, d) - std::max(a, c);
    return 0;
}

int ByteTausch16Bit(int n, uint16_t* words)
{
    // 0x1234 becomes 0x3412; the cast drops the bits shifted above 16.
    for (int i = 0; i < n; ++i)
        words[i] = static_cast<uint16_t>((words[i] >> 8) | (words[i] << 8));
    return 0;
}

int MinimumVerschiebung(int n, const int* values, uint16_t* out)
{
    if (n < 1)
        return 0;
    int minimum = values[0];
    for (int i = 1; i < n; ++i)
        minimum = std::min(minimum, values[i]);
    // Formed on the low 16 bits, as the samples are stored.
    const auto m16 = static_cast<uint16_t>(minimum);
    // The arithmetic is modulo 65536, so negative input works: -3, 0, 5 give 1, 4, 9. A value
    // 65535 above the minimum wraps to 0.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<uint16_t>(static_cast<uint16_t>(values[i]) - m16 + 1);
    return 0;
}
