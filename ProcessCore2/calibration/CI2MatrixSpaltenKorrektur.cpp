#include "CI2Matrix.h"

#include "BandRunner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

// Every column is corrected on its own, so the passes run over stripes of
// columns: each stripe walks its rows top to bottom, the order the recursive
// forms need, and no two stripes touch the same pixel.
//
// The corrections answer 0, or 2 with the image as it was when their state
// cannot be allocated: a caller must not take an uncorrected image for a
// corrected one.

namespace {

[[nodiscard]] int Hoechstwert(int maximum)
{
    return std::clamp(maximum, 0, 65535);
}

// Adds one half, truncates toward zero and clamps to 0 .. hi; NaN gives 0.
// Written as min and max so the column loops vectorise: clamping first and
// truncating the clamped value gives the same integer.
inline uint16_t Gerundet(double y, int hi)
{
    return uint16_t(int(std::min(std::max(0.0, y + 0.5), double(hi))));
}

inline uint16_t Gerundet(float u, int hi)
{
    return uint16_t(int(std::min(std::max(0.0f, u + 0.5f), float(hi))));
}

inline uint16_t Abgeschnitten(double y, int hi)
{
    return uint16_t(int(std::min(std::max(0.0, y), double(hi))));
}

[[nodiscard]] bool Leer(const CI2Matrix& m)
{
    return m.data == nullptr || m.rows <= 0 || m.columns <= 0;
}

// Columns a row starts past a 64-byte cache line, when every row starts
// alike; else 0.
[[nodiscard]] int Vorlauf(const CI2Matrix& m)
{
    const auto a = reinterpret_cast<std::uintptr_t>(m.data);
    if (a % 2 != 0 || (std::size_t(m.columns) * sizeof(uint16_t)) % 64 != 0)
        return 0;
    return int(a % 64 / sizeof(uint16_t));
}

// Wide enough that each row of a stripe is a few cache lines in a row; whole
// cache lines, so that stripes side by side never write the same line.
[[nodiscard]] int Streifenbreite(int columns)
{
    return (BandRunner::HeightFor(columns, 16, 256) + 31) / 32 * 32;
}

// Stripes of columns, their edges on cache lines where the rows allow: the
// stripes of a row are written on different cores at about the same time,
// and a line two of them shared would pass between those cores on every
// row. The columns are independent, so where the edges lie does not change
// the bytes.
template <class Body>
void Spaltenstreifen(const CI2Matrix& m, Body&& body)
{
    const int vorlauf = Vorlauf(m);
    if (const int code = BandRunner{m.columns + vorlauf, Streifenbreite(m.columns), 0}.Run([&](int first, int end) {
        body(std::max(first - vorlauf, 0), end - vorlauf);
        return 0;
    }))
        throw code;
}

// The per-column state of a recursive form: pointer p with p[j] the state
// of column j, laid out so that the stripes' edges fall on cache lines here
// too (the state is written on every row, like the pixels).
template <class T>
T* Spaltenzustand(std::vector<T>& v, const CI2Matrix& m)
{
    v.resize(std::size_t(m.columns) + 32 + 64 / sizeof(T));
    const auto a = reinterpret_cast<std::uintptr_t>(v.data());
    T* linie = v.data() + (64 - a % 64) % 64 / sizeof(T);
    return linie + Vorlauf(m);
}

// The row kernels of the sum corrections. Integer and IEEE double arithmetic
// only (no contraction), so the same rows compiled for wider vector lanes
// give the same bytes; where the processor has them, the lanes are twice as
// wide and the pass stays near the speed of memory.
template <int Variante>
inline void Summen(const uint16_t* p, std::size_t zeilen, std::size_t C, uint32_t* t)
{
    for (std::size_t r = 0; r < zeilen; ++r, p += C)
        for (std::size_t j = 0; j < C; ++j)
            t[j] += p[j];
}

template <int Variante>
inline void Gain(uint16_t* p, std::size_t zeilen, std::size_t C, double g, const double* abzug, int hi)
{
    for (std::size_t r = 0; r < zeilen; ++r, p += C)
        for (std::size_t j = 0; j < C; ++j)
            p[j] = Abgeschnitten(double(p[j]) * g - abzug[j], hi);
}

template <int Variante>
inline void Offset(uint16_t* p, std::size_t zeilen, std::size_t C, const int32_t* o, int hi)
{
    for (std::size_t r = 0; r < zeilen; ++r, p += C)
        for (std::size_t j = 0; j < C; ++j)
            p[j] = uint16_t(std::clamp(int32_t(p[j]) - o[j], int32_t(0), int32_t(hi)));
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SPALTEN_AVX2 1
// Asked once when the library loads, before any pass can run.
const bool kMitAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

__attribute__((target("avx2"))) void SummenAvx2(const uint16_t* p, std::size_t zeilen, std::size_t C, uint32_t* t)
{
    Summen<1>(p, zeilen, C, t);
}

__attribute__((target("avx2"))) void GainAvx2(uint16_t* p, std::size_t zeilen, std::size_t C, double g,
                                              const double* abzug, int hi)
{
    Gain<1>(p, zeilen, C, g, abzug, hi);
}

__attribute__((target("avx2"))) void OffsetAvx2(uint16_t* p, std::size_t zeilen, std::size_t C, const int32_t* o,
                                                int hi)
{
    Offset<1>(p, zeilen, C, o, hi);
}
#endif

void Summieren(const uint16_t* p, std::size_t zeilen, std::size_t C, uint32_t* t)
{
#ifdef SPALTEN_AVX2
    if (kMitAvx2)
        return SummenAvx2(p, zeilen, C, t);
#endif
    Summen<0>(p, zeilen, C, t);
}

void MitGain(uint16_t* p, std::size_t zeilen, std::size_t C, double g, const double* abzug, int hi)
{
#ifdef SPALTEN_AVX2
    if (kMitAvx2)
        return GainAvx2(p, zeilen, C, g, abzug, hi);
#endif
    Gain<0>(p, zeilen, C, g, abzug, hi);
}

void OhneGain(uint16_t* p, std::size_t zeilen, std::size_t C, const int32_t* o, int hi)
{
#ifdef SPALTEN_AVX2
    if (kMitAvx2)
        return OffsetAvx2(p, zeilen, C, o, hi);
#endif
    Offset<0>(p, zeilen, C, o, hi);
}

// x = trunc(x * g - trunc(S * k)), clamped, with S the column sum. Both
// passes walk whole rows in memory order, in bands of rows: the sums as
// exact integer partial sums per band, added in band order afterwards.
[[nodiscard]] int SpaltenSummenKorrektur(CI2Matrix& m, double g, double k, int maximum)
{
    if (Leer(m))
        return 0;
    const std::size_t C = std::size_t(m.columns);
    // 32-bit partial sums vectorise; 65536 rows of 16-bit samples fit them.
    const int hoehe = std::min(BandRunner::HeightFor(m.rows, 16, 64), 65536);
    const BandRunner zeilen{m.rows, hoehe, 0};
    std::vector<uint32_t> teilsummen;
    std::vector<double> abzug;
    std::vector<int32_t> abzugGanz;
    try {
        teilsummen.resize(std::size_t(zeilen.Bands()) * C);
        abzug.resize(C);
        abzugGanz.resize(C);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    if (const int code = zeilen.Run([&](int r0, int r1) {
        Summieren(m.data + std::size_t(r0) * C, std::size_t(r1 - r0), C,
                  teilsummen.data() + std::size_t(r0 / hoehe) * C);
        return 0;
    }))
        return code;
    for (std::size_t j = 0; j < C; ++j) {
        int64_t summe = 0;
        for (int b = 0; b < zeilen.Bands(); ++b)
            summe += teilsummen[std::size_t(b) * C + j];
        const double a = std::trunc(double(summe) * k);
        abzug[j] = a;
        // Without a gain the difference is an integer: 32-bit lanes, with
        // offsets beyond +-2^17 cut to a value that clamps alike.
        abzugGanz[j] = std::isnan(a) ? 131072 : int32_t(std::clamp(a, -131072.0, 131072.0));
    }
    const int hi = Hoechstwert(maximum);
    if (const int code = zeilen.Run([&](int r0, int r1) {
        uint16_t* p = m.data + std::size_t(r0) * C;
        const std::size_t n = std::size_t(r1 - r0);
        if (g != 1.0)
            MitGain(p, n, C, g, abzug.data(), hi);
        else
            OhneGain(p, n, C, abzugGanz.data(), hi);
        return 0;
    }))
        return code;
    return 0;
}

} // namespace

int CI2Matrix::SpaltenOffsetKorrektur(double a, double b, double c, int n, int maximum)
{
    const double nenner = (double(n) - 1.0) * c + b;
    if (nenner == 0.0)
        return 0;
    const double e = a / nenner + rows;
    if (e == 0.0)
        return 0;
    return SpaltenSummenKorrektur(*this, 1.0, 1.0 / e, maximum);
}

int CI2Matrix::SpaltenOffsetKorrektur2(double a, double b, double c, int n, int maximum)
{
    return SpaltenOffsetKorrektur(a, b, c, n, maximum);
}

int CI2Matrix::SpaltenGainOffsetKorrektur(double a, double b, int maximum)
{
    if (a - b == 0.0)
        return 0;
    const double g = a / (a - b);
    const double nenner = rows * b + (a - b);
    if (nenner == 0.0)
        return 0;
    return SpaltenSummenKorrektur(*this, g, (g * b) / nenner, maximum);
}

int CI2Matrix::SpaltenRekursivKorrektur1(double a, double b, int maximum)
{
    if (Leer(*this) || a == 0.0)
        return 0;
    const double q = b / a;
    const float f = float(1.0 - q), f2 = float(q - 1.0);
    std::vector<float> yv, pv;
    float *y = nullptr, *p = nullptr;
    try {
        y = Spaltenzustand(yv, *this);
        p = Spaltenzustand(pv, *this);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    const int hi = Hoechstwert(maximum);
    const std::size_t C = std::size_t(columns);
    Spaltenstreifen(*this, [&](int c0, int c1) {
        for (int j = c0; j < c1; ++j)
            y[std::size_t(j)] = p[std::size_t(j)] = float(data[j]);
        for (int r = 1; r < rows; ++r) {
            uint16_t* x = data + std::size_t(r) * C;
            // A saturated pixel holds no usable signal; from row 4 on it
            // continues the trend of its own colour two and four rows up.
            // Rows without one (nearly all) take a loop without branches.
            int gesaettigt = 0;
            if (r >= 4)
                for (int j = c0; j < c1; ++j)
                    gesaettigt |= int(x[j] >= maximum);
            if (!gesaettigt) {
                for (int j = c0; j < c1; ++j) {
                    const int v = x[j];
                    const float u = float(v) - p[std::size_t(j)] + f * y[std::size_t(j)];
                    x[j] = Gerundet(u, hi);
                    p[std::size_t(j)] = float(v);
                    y[std::size_t(j)] = u;
                }
                continue;
            }
            for (int j = c0; j < c1; ++j) {
                const int v = x[j];
                const float u = float(v) - p[std::size_t(j)] + f * y[std::size_t(j)];
                const int t = x[std::ptrdiff_t(j) - 2 * std::ptrdiff_t(C)];
                // A result far above the pixel two rows up stands.
                if (v < maximum || u - float(t) >= 8000.0f) {
                    x[j] = Gerundet(u, hi);
                    p[std::size_t(j)] = float(v);
                    y[std::size_t(j)] = u;
                    continue;
                }
                const int s = t - x[std::ptrdiff_t(j) - 4 * std::ptrdiff_t(C)];
                const int o = s < 8000 ? t + s : t;
                x[j] = Gerundet(double(o), hi);
                // The state the recurrence would have needed to produce o.
                p[std::size_t(j)] = float(o) + p[std::size_t(j)] + f2 * y[std::size_t(j)];
                y[std::size_t(j)] = float(o);
            }
        }
    });
    return 0;
}

int CI2Matrix::SpaltenRekursivKorrektur2(double a, double b, double c, int n, int maximum)
{
    const double nenner = (double(n) - 1.0) * 0.5 * c + a;
    if (Leer(*this) || nenner == 0.0)
        return 0;
    const double h = 1.0 / nenner;
    const double l = h * a, mfaktor = ((double(n) - 1.0) * c + b) * h;
    std::vector<double> Av;
    double* A = nullptr;
    try {
        A = Spaltenzustand(Av, *this);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    const int hi = Hoechstwert(maximum);
    const std::size_t C = std::size_t(columns);
    Spaltenstreifen(*this, [&](int c0, int c1) {
        // Row 0 is only scaled; it still has to fit a 16-bit pixel.
        for (int j = c0; j < c1; ++j) {
            const double y = data[j] * l;
            data[j] = Gerundet(y, 65535);
            A[std::size_t(j)] = y;
        }
        for (int r = 1; r < rows; ++r) {
            uint16_t* x = data + std::size_t(r) * C;
            for (int j = c0; j < c1; ++j) {
                const double y = x[j] * l - mfaktor * A[std::size_t(j)];
                x[j] = Gerundet(y, hi);
                A[std::size_t(j)] += y;
            }
        }
    });
    return 0;
}

int CI2Matrix::SpaltenRekursivKorrektur3(double a, double b, int maximum)
{
    if (Leer(*this) || a == 0.0)
        return 0;
    const float f = float(1.0 - b / a);
    std::vector<float> yv;
    std::vector<uint16_t> pv;
    float* y = nullptr;
    uint16_t* p = nullptr;
    try {
        y = Spaltenzustand(yv, *this);
        p = Spaltenzustand(pv, *this);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    const int hi = Hoechstwert(maximum);
    const std::size_t C = std::size_t(columns);
    Spaltenstreifen(*this, [&](int c0, int c1) {
        for (int j = c0; j < c1; ++j) {
            p[std::size_t(j)] = data[j];
            y[std::size_t(j)] = float(data[j]);
        }
        for (int r = 1; r < rows; ++r) {
            uint16_t* x = data + std::size_t(r) * C;
            for (int j = c0; j < c1; ++j) {
                const uint16_t v = x[j];
                const float u = float(int(v) - int(p[std::size_t(j)])) + f * y[std::size_t(j)];
                x[j] = Gerundet(u, hi);
                p[std::size_t(j)] = v;
                y[std::size_t(j)] = u;
            }
        }
    });
    return 0;
}

int CI2Matrix::SpaltenRekursivKorrektur4(double a, double b, int maximum)
{
    if (Leer(*this) || a == 0.0)
        return 0;
    const double q = b / a;
    std::vector<double> Av;
    double* A = nullptr;
    try {
        A = Spaltenzustand(Av, *this);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    const int hi = Hoechstwert(maximum);
    const std::size_t C = std::size_t(columns);
    Spaltenstreifen(*this, [&](int c0, int c1) {
        for (int j = c0; j < c1; ++j)
            A[std::size_t(j)] = data[j];
        for (int r = 1; r < rows; ++r) {
            uint16_t* x = data + std::size_t(r) * C;
            for (int j = c0; j < c1; ++j) {
                const double y = x[j] - q * A[std::size_t(j)];
                x[j] = Gerundet(y, hi);
                A[std::size_t(j)] += y;
            }
        }
    });
    return 0;
}
