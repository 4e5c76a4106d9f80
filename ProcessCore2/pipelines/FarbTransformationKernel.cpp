/*
 * Runs 3 x 3 colour matrices over three sample planes in place, or over a window of three planes
 * into an interleaved 8-bit image. The integer entry points first turn their matrix and limits
 * into a fixed-point coefficient record, then describe the run in a Form that borrows pointers
 * from that record. Ebenen picks the narrowest arithmetic the Form's worst case allows and hands
 * chunks of pixels to the matching loop; the windowed form makes a similar choice and works row by
 * row in bands. The floating-point and product-table forms bypass the Form and share only the
 * chunking. Each pixel depends on its own three samples alone, so chunk borders do not affect
 * results.
 */
#include "FarbTransformationKernel.h"

#include "BandRunner.h"
#include "PixelStuecke.h"
#include "FarbtransformationsKoeffizienten000.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// One integer transformation: inputs min(x - offset, grenze[k]), the
// accumulator's saturation rule and, where given, the output table.
struct Form {
    int64_t offset = 0;
    // Upper limits of the inputs after the offset has been subtracted, not raw sample levels:
    // offset 512 and maximum 16383 give 15871.
    int64_t grenze[3] = {};
    // Nine coefficients, row by row, borrowed from a coefficient record that has to outlive the
    // Form.
    const int* c = nullptr;
    // Pair kernels: the second coefficient set and the inputs compared.
    const int* c2 = nullptr;
    // Indices 0 to 2 of the inputs compared: the first set applies where input links is strictly
    // below input rechts.
    int links = 0, rechts = 0;
    // Measured on the accumulator before the shift by 10, so it is compared with unshifted sums.
    int64_t schwelle = 0;
    uint16_t voll = 0;   // written without a table
    int vollIndex = 0;   // table index for full scale
    const uint16_t* tabelle = nullptr;
};

// True when every input, product sum and the threshold of the form fit
// 32 bits, so the pixel loop can stay in the narrower (vectorisable) type.
[[nodiscard]] bool Passt32(const Form& f)
{
    // Works from the extremes of a 16-bit sample: since min() is monotone, the inputs at sample 0
    // and sample 65535 bound all those between. With offset 0 and a limit of 16383, a row whose
    // absolute coefficients add up to 131080 reaches 2147483640 and passes; 131081 would give
    // 2147500023 and force 64 bits.
    constexpr int64_t kGrenze = INT_MAX;
    int64_t betrag[3];
    for (int k = 0; k < 3; ++k) {
        const int64_t lo = std::min(-f.offset, f.grenze[k]);
        const int64_t hi = std::min(65535 - f.offset, f.grenze[k]);
        betrag[k] = std::max(std::llabs(lo), std::llabs(hi));
        // The loops subtract the offset before limiting, so the unlimited difference must fit as
        // well, not just the limited input.
        if (betrag[k] > kGrenze || std::llabs(65535 - f.offset) > kGrenze || std::llabs(f.offset) > kGrenze)
            return false;
    }
    // Either set may be chosen at any pixel, so both have to fit; a form without pairs has no
    // second set and skips it.
    for (const int* c : {f.c, f.c2}) {
        if (!c)
            continue;
        for (int r = 0; r < 3; ++r) {
            int64_t s = 0;
            // Absolute values bound the partial sums too, so no intermediate addition can overflow
            // even when terms of opposite sign would cancel in the end.
            for (int k = 0; k < 3; ++k)
                s += std::llabs(int64_t(c[3 * r + k])) * betrag[k];
            if (s > kGrenze)
                return false;
        }
    }
    return std::llabs(f.schwelle) <= kGrenze;
}

// Turns one accumulator into an output sample. The sign is tested before the shift, so a negative
// sum never becomes a table index; it reads entry 0, which need not hold 0. The shift truncates:
// 2047 gives 1 and 2048 gives 2. A sum equal to the threshold is still shifted, so a table must
// cover both vollIndex and schwelle >> 10.
template <class Acc, bool Lut>
inline uint16_t Ausgabe(Acc v, Acc schwelle, uint16_t voll, int vollIndex, const uint16_t* t)
{
    if constexpr (Lut)
        return t[v < 0 ? 0 : v > schwelle ? vollIndex : static_cast<int>(v >> 10)];
    else
        return v < 0 ? uint16_t(0) : v > schwelle ? voll : static_cast<uint16_t>(v >> 10);
}

// The general pixel loop. Acc must be wide enough for the form, which Passt32 decides for int32_t;
// Lut requires a table and Paar a second coefficient set. Both switches are compile-time, so the
// plain instantiation carries no per-pixel test for them.
template <class Acc, bool Lut, bool Paar>
void Pixelschleife(const Form& f, uint16_t* p0, uint16_t* p1, uint16_t* p2, std::size_t begin, std::size_t end)
{
    const Acc off = Acc(f.offset), g0 = Acc(f.grenze[0]), g1 = Acc(f.grenze[1]), g2 = Acc(f.grenze[2]);
    const Acc schwelle = Acc(f.schwelle);
    Acc a[9], b[9];
    for (int k = 0; k < 9; ++k) {
        a[k] = f.c[k];
        // Without pairs c2 is null and must not be read; b then merely repeats a and stays unused.
        b[k] = Paar ? f.c2[k] : f.c[k];
    }
    // The planes hold the same type as f.voll, so a store to a plane could alias it; the local
    // copy spares the loop a reload.
    const uint16_t voll = f.voll;
    const int vollIndex = f.vollIndex;
    const uint16_t* t = f.tabelle;
    const int links = f.links, rechts = f.rechts;
    for (std::size_t i = begin; i < end; ++i) {
        // All three inputs are taken before the first store, because the outputs overwrite the
        // same samples. Only the upper side is limited: with offset 512, sample 500 enters as -12.
        const Acc x[3] = {std::min<Acc>(Acc(p0[i]) - off, g0), std::min<Acc>(Acc(p1[i]) - off, g1),
                          std::min<Acc>(Acc(p2[i]) - off, g2)};
        Acc c[9];
        if constexpr (Paar) {
            // The comparison sees limited inputs. At a maximum of 4095, samples 5000 and 6000 both
            // become 4095, compare equal and take the second set.
            const bool erste = x[links] < x[rechts];
            for (int k = 0; k < 9; ++k)
                c[k] = erste ? a[k] : b[k];
        } else {
            for (int k = 0; k < 9; ++k)
                c[k] = a[k];
        }
        const Acc v0 = c[0] * x[0] + c[1] * x[1] + c[2] * x[2];
        const Acc v1 = c[3] * x[0] + c[4] * x[1] + c[5] * x[2];
        const Acc v2 = c[6] * x[0] + c[7] * x[1] + c[8] * x[2];
        p0[i] = Ausgabe<Acc, Lut>(v0, schwelle, voll, vollIndex, t);
        p1[i] = Ausgabe<Acc, Lut>(v1, schwelle, voll, vollIndex, t);
        p2[i] = Ausgabe<Acc, Lut>(v2, schwelle, voll, vollIndex, t);
    }
}

// True when inputs and coefficients also fit 16 bits (14-bit data and
// matrix entries below 32): the products can then widen from 16-bit lanes.
[[nodiscard]] bool Passt16(const Form& f)
{
    // The 16-bit loop knows neither tables nor pairs, and it still adds in 32 bits, so the wider
    // test has to hold first.
    if (f.c2 || f.tabelle || !Passt32(f))
        return false;
    for (int k = 0; k < 3; ++k) {
        const int64_t lo = std::min(-f.offset, f.grenze[k]);
        const int64_t hi = std::min(65535 - f.offset, f.grenze[k]);
        // Limits up to 32767 above the offset pass; a full 16-bit range with offset 0 does not, as
        // 65535 exceeds a signed 16-bit lane.
        if (lo < INT16_MIN || hi > INT16_MAX)
            return false;
    }
    for (int k = 0; k < 9; ++k)
        if (f.c[k] < INT16_MIN || f.c[k] > INT16_MAX)
            return false;
    return true;
}

// The plain form with 16 x 16-bit products; the same results as the
// 32-bit loop, several times faster where the vector unit lacks a 32-bit
// multiply.
void Pixelschleife16(const Form& f, uint16_t* p0, uint16_t* p1, uint16_t* p2, std::size_t begin, std::size_t end)
{
    // Valid only for forms that Passt16 accepts; for others the narrowing casts below would change
    // inputs or coefficients.
    const int32_t off = int32_t(f.offset), g0 = int32_t(f.grenze[0]), g1 = int32_t(f.grenze[1]),
                  g2 = int32_t(f.grenze[2]);
    const int32_t schwelle = int32_t(f.schwelle);
    int16_t c[9];
    for (int k = 0; k < 9; ++k)
        c[k] = int16_t(f.c[k]);
    const uint16_t voll = f.voll;
    for (std::size_t i = begin; i < end; ++i) {
        const int16_t x0 = int16_t(std::min<int32_t>(int32_t(p0[i]) - off, g0));
        const int16_t x1 = int16_t(std::min<int32_t>(int32_t(p1[i]) - off, g1));
        const int16_t x2 = int16_t(std::min<int32_t>(int32_t(p2[i]) - off, g2));
        // Each factor is 16 bits wide but the product is formed in 32 bits, and Passt32 has
        // bounded the sum of the three.
        const int32_t v0 = int32_t(c[0]) * x0 + int32_t(c[1]) * x1 + int32_t(c[2]) * x2;
        const int32_t v1 = int32_t(c[3]) * x0 + int32_t(c[4]) * x1 + int32_t(c[5]) * x2;
        const int32_t v2 = int32_t(c[6]) * x0 + int32_t(c[7]) * x1 + int32_t(c[8]) * x2;
        // The table arguments are placeholders: with Lut false neither the index nor the pointer
        // is read.
        p0[i] = Ausgabe<int32_t, false>(v0, schwelle, voll, 0, nullptr);
        p1[i] = Ausgabe<int32_t, false>(v1, schwelle, voll, 0, nullptr);
        p2[i] = Ausgabe<int32_t, false>(v2, schwelle, voll, 0, nullptr);
    }
}

// Chooses the loop once for the whole planes, from the form's worst case rather than from the
// samples. The choice affects speed only: wherever a narrower loop is admitted, it computes the
// same sums as the 64-bit one.
template <bool Paar>
void Ebenen(const Form& f, int dim1, int dim2, uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    const bool schmal = Passt32(f);
    const bool sechzehn = Passt16(f);
    PixelStuecke(PixelAnzahl(dim1, dim2), [&](std::size_t begin, std::size_t end) {
        // Tested first because it is the narrowest path. Passt16 refuses tables and pairs, so
        // those forms reach the branches below.
        if (sechzehn) {
            Pixelschleife16(f, p0, p1, p2, begin, end);
        } else if (f.tabelle) {
            if (schmal)
                Pixelschleife<int32_t, true, Paar>(f, p0, p1, p2, begin, end);
            else
                Pixelschleife<int64_t, true, Paar>(f, p0, p1, p2, begin, end);
        } else {
            if (schmal)
                Pixelschleife<int32_t, false, Paar>(f, p0, p1, p2, begin, end);
            else
                Pixelschleife<int64_t, false, Paar>(f, p0, p1, p2, begin, end);
        }
    });
}

// The forms whose inputs are limited by the maximum alone.
[[nodiscard]] int MitMaximum(int offset, int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0, uint16_t* p1,
               uint16_t* p2, const uint16_t* table)
{
    FarbtransformationsKoeffizienten000 k;
    // The record is built before any plane is touched, so a refusal leaves the samples unchanged.
    if (k.Init(offset, maximum, matrix) != 0)
        return -1;
    Form f;
    f.offset = offset;
    // One limit serves all three channels here, moved down by the offset to match inputs that have
    // already lost it.
    for (auto& g : f.grenze)
        g = int64_t(maximum) - offset;
    // f points into k, which therefore has to stay in scope until Ebenen returns.
    f.c = k.koeffizienten;
    f.schwelle = k.schwelle;
    f.voll = static_cast<uint16_t>(maximum);
    f.vollIndex = maximum;
    f.tabelle = table;
    Ebenen<false>(f, dim1, dim2, p0, p1, p2);
    return 0;
}

// The forms with per-channel limits.
Form MitGrenzen(const FarbtransformationsKoeffizienten000& k, const uint16_t* table)
{
    // Only fills in the description. The returned Form still points into k's coefficients, so the
    // caller must keep k alive while using it.
    Form f;
    f.offset = k.offset;
    // Taken over without subtracting the offset, unlike in MitMaximum: the record's input limits
    // already count from the offset.
    for (int i = 0; i < 3; ++i)
        f.grenze[i] = k.eingangsgrenzen[i];
    f.c = k.koeffizienten;
    f.schwelle = k.schwelle;
    f.voll = static_cast<uint16_t>(k.lmax);
    f.vollIndex = k.lmax;
    f.tabelle = table;
    return f;
}

[[nodiscard]] int MitGrenzen(int offset, const int* limits, const double* matrix, int dim1, int dim2, uint16_t* p0,
               uint16_t* p1, uint16_t* p2, const uint16_t* table)
{
    FarbtransformationsKoeffizienten000 k;
    if (k.InitMitKanalgrenzen(offset, limits, matrix) != 0)
        return -1;
    // The Form is a temporary, but the record it points into is the local k, which lives until the
    // call is over.
    Ebenen<false>(MitGrenzen(k, table), dim1, dim2, p0, p1, p2);
    return 0;
}

[[nodiscard]] int Paar(int maximum, const double* first, const double* second, int links, int rechts, int dim1, int dim2,
         uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    FarbtransformationsKoeffizienten001 k;
    static_cast<void>(k.Init(0, maximum, first, second));   // takes the matrices as they are: nothing to refuse
    // The offset keeps its default of 0, so inputs are the samples limited to the maximum. No
    // table is set, which leaves vollIndex without effect.
    Form f;
    for (auto& g : f.grenze)
        g = maximum;
    f.c = k.erste;
    f.c2 = k.zweite;
    f.links = links;
    f.rechts = rechts;
    f.schwelle = k.schwelle;
    f.voll = static_cast<uint16_t>(maximum);
    Ebenen<true>(f, dim1, dim2, p0, p1, p2);
    return 0;
}

template <class T>
[[nodiscard]] int Gleitkomma(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    // Converted once, before the loop. In the float form this is where the matrix entries are
    // rounded to single precision.
    T m[9];
    for (int k = 0; k < 9; ++k)
        m[k] = static_cast<T>(matrix[k]);
    const T obergrenze = T(maximum);
    PixelStuecke(PixelAnzahl(dim1, dim2), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const T x0 = T(std::min<int>(p0[i], maximum));
            const T x1 = T(std::min<int>(p1[i], maximum));
            const T x2 = T(std::min<int>(p2[i], maximum));
            uint16_t out[3];
            for (int r = 0; r < 3; ++r) {
                // The grouping is part of the result: floating-point addition is not associative,
                // and another order could move a sum across an integer before truncation. The
                // product-table form adds in the same order. A NaN sum fails the >= test below and
                // gives 0.
                const T v = (x0 * m[3 * r] + x1 * m[3 * r + 1]) + x2 * m[3 * r + 2];
                // Clamping before the conversion keeps it defined; the
                // result is the same as truncating first.
                out[r] = !(v >= T(0)) ? 0 : v > obergrenze ? uint16_t(maximum) : uint16_t(static_cast<int>(v));
            }
            p0[i] = out[0];
            p1[i] = out[1];
            p2[i] = out[2];
        }
    });
    return 0;
}

} // namespace

int FarbTransformationInt_3x3(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0, uint16_t* p1,
                              uint16_t* p2)
{
    return MitMaximum(0, maximum, matrix, dim1, dim2, p0, p1, p2, nullptr);
}

int FarbTransformationInt_3x3Lut(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                 uint16_t* p1, uint16_t* p2, const uint16_t* table)
{
    return MitMaximum(0, maximum, matrix, dim1, dim2, p0, p1, p2, table);
}

int FarbTransformationInt_3x3mO(int offset, int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                uint16_t* p1, uint16_t* p2)
{
    return MitMaximum(offset, maximum, matrix, dim1, dim2, p0, p1, p2, nullptr);
}

int FarbTransformationInt_3x3mOLut(int offset, int maximum, const double* matrix, int dim1, int dim2,
                                   uint16_t* p0, uint16_t* p1, uint16_t* p2, const uint16_t* table)
{
    return MitMaximum(offset, maximum, matrix, dim1, dim2, p0, p1, p2, table);
}

int FarbTransformationInt_3x3mG(const int* limits, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                uint16_t* p1, uint16_t* p2)
{
    return MitGrenzen(0, limits, matrix, dim1, dim2, p0, p1, p2, nullptr);
}

int FarbTransformationInt_3x3mGLut(const int* limits, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                   uint16_t* p1, uint16_t* p2, const uint16_t* table)
{
    return MitGrenzen(0, limits, matrix, dim1, dim2, p0, p1, p2, table);
}

int FarbTransformationInt_3x3mOmG(int offset, const int* limits, const double* matrix, int dim1, int dim2,
                                  uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    return MitGrenzen(offset, limits, matrix, dim1, dim2, p0, p1, p2, nullptr);
}

int FarbTransformationInt_3x3mOmGLut(int offset, const int* limits, const double* matrix, int dim1, int dim2,
                                     uint16_t* p0, uint16_t* p1, uint16_t* p2, const uint16_t* table)
{
    return MitGrenzen(offset, limits, matrix, dim1, dim2, p0, p1, p2, table);
}

int FarbTransformationIntRB_3x3(int maximum, const double* first, const double* second, int dim1, int dim2,
                                uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    return Paar(maximum, first, second, 0, 2, dim1, dim2, p0, p1, p2);
}

// Blue stands on the left of the strict comparison, hence the index order 2, 1; swapping the two
// would also change which matrix equal samples get.
int FarbTransformationIntBG_3x3(int maximum, const double* first, const double* second, int dim1, int dim2,
                                uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    return Paar(maximum, first, second, 2, 1, dim1, dim2, p0, p1, p2);
}

int FarbTransformationIntRG_3x3(int maximum, const double* first, const double* second, int dim1, int dim2,
                                uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    return Paar(maximum, first, second, 0, 1, dim1, dim2, p0, p1, p2);
}

[[nodiscard]] int FarbTransformationFloat_3x3(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0, uint16_t* p1,
                                uint16_t* p2)
{
    return Gleitkomma<float>(maximum, matrix, dim1, dim2, p0, p1, p2);
}

int FarbTransformationDouble_3x3(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                 uint16_t* p1, uint16_t* p2)
{
    return Gleitkomma<double>(maximum, matrix, dim1, dim2, p0, p1, p2);
}

[[nodiscard]] int FarbTransformationEinfach_3x3(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                  uint16_t* p1, uint16_t* p2)
{
    // Keeps the table length at 65535 or less: a maximum of 65525 gives 65535 entries and is the
    // largest accepted.
    if (maximum < 0 || maximum + 10 > 65535)
        return -1;
    // Products i x m_k for every input the clamp lets through; the same
    // doubles the double form multiplies out, so the sums agree exactly.
    const std::size_t n = std::size_t(maximum) + 10;
    // Nine tables lie end to end, one per matrix entry, with table k starting at k * n. For a
    // maximum of 4095, n is 4105 and the product of sample 100 with entry 4 sits at 4 * 4105 + 100
    // = 16520. At the largest maximum they take about 4.7 million bytes per call.
    std::vector<double> tabellen(9 * n);
    for (int k = 0; k < 9; ++k)
        for (std::size_t i = 0; i < n; ++i)
            tabellen[std::size_t(k) * n + i] = double(i) * matrix[k];
    // Once filled, the tables are only read, so the chunks can share them.
    const double* t = tabellen.data();
    const double obergrenze = double(maximum);
    PixelStuecke(PixelAnzahl(dim1, dim2), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // The limit also keeps the index inside its table, as the maximum is below n.
            const std::size_t x[3] = {std::min<std::size_t>(p0[i], std::size_t(maximum)),
                                      std::min<std::size_t>(p1[i], std::size_t(maximum)),
                                      std::min<std::size_t>(p2[i], std::size_t(maximum))};
            uint16_t out[3];
            for (int r = 0; r < 3; ++r) {
                const double v = (t[std::size_t(3 * r) * n + x[0]] + t[std::size_t(3 * r + 1) * n + x[1]]) +
                                 t[std::size_t(3 * r + 2) * n + x[2]];
                out[r] = !(v >= 0.0) ? 0 : v > obergrenze ? uint16_t(maximum) : uint16_t(static_cast<int>(v));
            }
            p0[i] = out[0];
            p1[i] = out[1];
            p2[i] = out[2];
        }
    });
    return 0;
}

// Lifts the three samples of a pixel by one common amount, the largest rise the table asks for
// among them, so their differences survive unless the cap at the maximum cuts in. If the table
// maps 100 to 150 and leaves 2000 and 3000 alone, the pixel 100, 2000, 3000 becomes 150, 2050,
// 3050. The table needs maximum + 1 entries.
int CI2Matrix::FarbGamutKorrektur(CI2Matrix& second, CI2Matrix& third, int maximum, const uint16_t* table)
{
    if (maximum > 65535)
        return 2;
    // A single index walks all three matrices, so their sizes have to agree.
    if (maximum < 0 || second.rows != rows || second.columns != columns || third.rows != rows ||
        third.columns != columns)
        return 1;
    uint16_t* a = data;
    uint16_t* b = second.data;
    uint16_t* c = third.data;
    PixelStuecke(Pixels(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Read together before any store, since the common lift depends on all three.
            const int x = a[i], y = b[i], z = c[i];
            // The table ends at the maximum; a brighter sample takes the
            // excess of the last entry instead of reading past it.
            const auto excess = [&](int v) {
                const int k = std::min(v, maximum);
                return table[k] - k;
            };
            const int d = std::max({excess(x), excess(y), excess(z)});
            // The cap can shrink differences near the top: with a lift of 50 and a maximum of
            // 4095, a sample of 4080 ends at 4095 instead of 4130.
            a[i] = static_cast<uint16_t>(std::min(x + d, maximum));
            b[i] = static_cast<uint16_t>(std::min(y + d, maximum));
            c[i] = static_cast<uint16_t>(std::min(z + d, maximum));
        }
    });
    return 1;
}

// Goes row by row: the window's part of each plane is copied into a band's own buffer, the table
// loop transforms it there in place, and the result is interleaved into the target. The source
// planes are never written.
[[nodiscard]] int FarbTransformationIntLut_3x3mOmG(int offset, const int* limits, const double* matrix, const int* origin,
                                     const C3I2Matrizen& source, C3I1Matrix& target, const uint16_t* table)
{
    const int top = origin[0], left = origin[1];
    const int format = target.farbFormat;
    // The sums are formed in 64 bits so that a large origin plus the target size cannot wrap round
    // and slip past the comparison.
    if (top < 0 || left < 0 || target.rows < 0 || target.columns < 0 ||
        int64_t(source.columns) < int64_t(target.columns) + left || int64_t(source.rows) < int64_t(target.rows) + top ||
        (format != 0 && format != 1) || target.alphaZustand < 0 || target.alphaZustand > 2)
        return 1;
    FarbtransformationsKoeffizienten000 k;
    if (k.InitMitKanalgrenzen(offset, limits, matrix) != 0)
        return -1;
    // A target with room for alpha gets four-byte pixels with an opaque alpha
    // byte and then holds the channel (state 2), as every 8-bit output of the
    // kit is laid out.
    const std::size_t px = target.alphaZustand == 0 ? 3 : 4;
    Form f = MitGrenzen(k, table);
    // Reversed byte order saturates at the threshold's own index.
    if (format == 1)
        f.vollIndex = static_cast<int>(k.schwelle >> 10);
    // Only these two widths are in question, because the form goes through a table and the 16-bit
    // loop has none.
    const bool schmal = Passt32(f);
    const std::size_t stride = std::size_t(source.columns);
    const int columns = target.columns;
    const BandRunner baender{target.rows, BandRunner::HeightFor(target.rows), 0};
    // Each band's row buffer is taken before any band writes: memory that
    // runs out then answers 2 with the target as it was.
    std::vector<uint16_t> zeilen;
    try {
        // Three rows of samples per band: 4 bands at 1000 columns take 12000 entries.
        zeilen.resize(std::size_t(baender.Bands()) * 3 * std::size_t(columns));
    } catch (const std::bad_alloc&) {
        return 2;
    }
    const int status = baender.Run([&](int first, int end) {
        // A band finds its slice from its first row, so bands never share a buffer: with a band
        // height of 64, first row 128 selects slice 2.
        uint16_t* zeile = zeilen.data() + std::size_t(first / baender.band) * 3 * std::size_t(columns);
        uint16_t* q[3] = {zeile, zeile + columns, zeile + 2 * columns};
        for (int r = first; r < end; ++r) {
            // Steps over whole source rows, then over the left margin: with 4000 source columns,
            // top 10 and left 20, target row 0 starts at 40020.
            const std::size_t o = std::size_t(top + r) * stride + std::size_t(left);
            for (int k2 = 0; k2 < 3; ++k2)
                std::copy(source.planes[k2] + o, source.planes[k2] + o + columns, q[k2]);
            if (schmal)
                Pixelschleife<int32_t, true, false>(f, q[0], q[1], q[2], 0, std::size_t(columns));
            else
                Pixelschleife<int64_t, true, false>(f, q[0], q[1], q[2], 0, std::size_t(columns));
            // Target rows follow one another without padding: at 100 columns and four bytes per
            // pixel, row 2 starts at byte 800.
            uint8_t* out = target.data + std::size_t(r) * px * std::size_t(columns);
            // Names the matrix row that goes into the first byte; 2 - erst then gives the third,
            // so 0 yields the order 0, 1, 2 and 2 yields 2, 1, 0.
            const int erst = format == 0 ? 0 : 2;
            for (int x = 0; x < columns; ++x) {
                uint8_t* p = out + px * std::size_t(x);
                // The cast keeps the remainder modulo 256, so a table entry of 300 is written as
                // 44; tables meant for this form should stay within 0 to 255.
                p[0] = static_cast<uint8_t>(q[erst][x]);
                p[1] = static_cast<uint8_t>(q[1][x]);
                p[2] = static_cast<uint8_t>(q[2 - erst][x]);
                if (px == 4)
                    p[3] = 255;
            }
        }
        return 0;
    });
    // Leaves before the alpha state changes, so the target is marked as holding alpha only once
    // the bands have reported success.
    if (status != 0)
        return status;
    if (px == 4)
        target.alphaZustand = 2;
    return 0;
}
