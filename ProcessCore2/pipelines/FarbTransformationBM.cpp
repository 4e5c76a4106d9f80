/*
 * Applies 3x3 colour matrices in fixed point, with ten fraction bits, to mosaic images one 2x2
 * cell at a time, so each sample keeps its colour and place. The 16-bit forms work in place; the
 * 8-bit forms read one matrix and write a 16-bit one of equal size. An entry point checks the
 * size, builds a coefficient record, widens it with Aus and runs the cells in row bands; per cell,
 * Begrenzt prepares the samples, Akku forms the sums and Wert turns them into output. Sizes are
 * tested first: 1 means an unusable size, -1 a refused record, and neither writes a sample.
 */
#include "FarbTransformationBM.h"

#include "BandRunner.h"
#include "FarbtransformationsKoeffizienten000.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Sample offsets of R, Gr, Gb and B from a cell's top-left sample.
struct Lage {
    // All four are relative to the cell's top-left sample and already include the row step, so one
    // pointer reaches both rows of the cell.
    std::size_t r, gr, gb, b;
};

// Bit 1 of the phase is red's row in the cell and bit 0 its column; blue sits diagonally opposite,
// Gr shares red's row and Gb blue's. Phase 1 with 100 columns gives r = 1, gr = 0, gb = 101, b =
// 100.
Lage LageAus(int phase, int cols)
{
    // A phase outside 0 .. 3 counts as 0; Einfach repeats this rule for its narrow path, and the
    // two must stay alike.
    const int p = phase >= 1 && phase <= 3 ? phase : 0;
    const int pr = p >> 1, pc = p & 1;
    auto o = [cols](int y, int x) { return std::size_t(y) * std::size_t(cols) + std::size_t(x); };
    return {o(pr, pc), o(pr, 1 - pc), o(1 - pr, pc), o(1 - pr, 1 - pc)};
}

// The record's numbers in the width the cell arithmetic uses.
struct Koeff {
    // Row by row: 0 .. 2 make red, 3 .. 5 the greens, 6 .. 8 blue. The unit is 1/1024, since the
    // sums are shifted right by 10.
    int64_t c[9] = {};
    // Upper limits for red, green and blue, compared after the offset has been subtracted.
    int64_t g[3] = {};
    int64_t off = 0;
    // Both are on the scale of the sums before the shift: a sum above schwelle is replaced by
    // voll.
    int64_t schwelle = 0, voll = 0;
    // Largest output value, on the scale after the shift; the gamut form clamps with it instead of
    // with schwelle and voll.
    int64_t lmax = 0;
};

// achtBit picks the record's second pair of threshold and full-scale values, which the forms with
// 8-bit input use; the other fields are the same for both.
Koeff Aus(const FarbtransformationsKoeffizienten000& k, bool achtBit)
{
    Koeff f;
    for (int i = 0; i < 9; ++i)
        f.c[i] = k.koeffizienten[i];
    for (int i = 0; i < 3; ++i)
        f.g[i] = k.eingangsgrenzen[i];
    f.off = k.offset;
    f.schwelle = achtBit ? k.schwelle8 : k.schwelle;
    f.voll = achtBit ? k.vollausschlag8 : k.vollausschlag;
    f.lmax = k.lmax;
    return f;
}

// Signed, because a sample below the offset turns negative.
struct Eingang {
    int64_t r, g1, g2, b;
};

// Cuts only at the top. With offset 64 a sample of 60 enters the matrix as -4; negative values are
// cut after the sum, in Index, so noise around the offset is not lifted here.
inline Eingang Begrenzt(const Koeff& k, int64_t R, int64_t Gr, int64_t Gb, int64_t B)
{
    return {std::min(R - k.off, k.g[0]), std::min(Gr - k.off, k.g[1]), std::min(Gb - k.off, k.g[1]),
            std::min(B - k.off, k.g[2])};
}

// R', Gr', Gb', B' of a cell; the greens mix with rm and bm (the cell's own
// r and b, or means over a block).
inline void Akku(const int64_t* c, const Eingang& e, int64_t rm, int64_t bm, int64_t v[4])
{
    // Red and blue see the mean of both greens, while each green result uses its own sample and so
    // keeps its own detail. The shift rounds down: 100 and 103 give 101.
    const int64_t gm = (e.g1 + e.g2) >> 1;
    v[0] = c[0] * e.r + c[1] * gm + c[2] * e.b;
    v[1] = c[3] * rm + c[4] * e.g1 + c[5] * bm;
    v[2] = c[3] * rm + c[4] * e.g2 + c[5] * bm;
    v[3] = c[6] * e.r + c[7] * gm + c[8] * e.b;
}

// Negative sums give 0 and sums above the threshold give full scale, both before the shift. A
// table read with this index therefore needs entries up to the larger of schwelle and voll,
// shifted right by 10.
inline int64_t Index(const Koeff& k, int64_t v)
{
    return (v < 0 ? 0 : v > k.schwelle ? k.voll : v) >> 10;
}

// Without a table the index itself is the output value.
inline uint16_t Wert(const Koeff& k, int64_t v, const uint16_t* table)
{
    const int64_t i = Index(k, v);
    return table ? table[i] : static_cast<uint16_t>(i);
}

// Cells are two by two, so an odd size would make the last cell read and write beyond the image.
// Sizes of zero pass.
[[nodiscard]] bool Ungerade(int rows, int cols)
{
    return (rows & 1) || (cols & 1) || rows < 0 || cols < 0;
}

// body(y) for every cell row (top row y), in bands on all cores.
template <class Body>
void ZellZeilen(int rows, Body body)
{
    // The rows must be even, as Ungerade ensures: body also touches row 2 * i + 1. No two cell
    // rows share a sample, so the bands need no locking.
    const int n = rows / 2;
    // The band function answers 0 itself; a nonzero code from Run leaves here as a thrown int, not
    // as a return value of the entry point.
    if (const int code = BandRunner{n, BandRunner::HeightFor(n), 0}.Run([&](int a, int b) {
        for (int i = a; i < b; ++i)
            body(2 * i);
        return 0;
    }))
        throw code;
}

// True when inputs and coefficients fit 16 bits and every sum 32 bits, as
// for 14-bit data and matrix entries below 32: the cell loop can then run
// on narrow lanes.
[[nodiscard]] bool Schmal(const Koeff& k)
{
    // Largest magnitude each channel can reach after Begrenzt.
    int64_t betrag[3];
    for (int i = 0; i < 3; ++i) {
        // Begrenzt grows with the sample, so samples 0 and 65535 give the extremes. Offset 0 and
        // limit 16383 yield 0 and 16383, which fit; without a limit below 32768, 65535 would not.
        const int64_t lo = std::min(-k.off, k.g[i]), hi = std::min(65535 - k.off, k.g[i]);
        if (lo < INT16_MIN || hi > INT16_MAX)
            return false;
        betrag[i] = std::max(-lo, hi);
    }
    for (int r = 0; r < 3; ++r) {
        // Sum of magnitudes, so it also bounds every partial sum in whatever order the terms are
        // added. The green mean lies between the two greens and is covered by the green bound.
        int64_t s = 0;
        for (int i = 0; i < 3; ++i) {
            const int64_t c = k.c[3 * r + i];
            if (c < INT16_MIN || c > INT16_MAX)
                return false;
            s += (c < 0 ? -c : c) * betrag[i];
        }
        if (s > INT32_MAX)
            return false;
    }
    // Schmal32 compares and substitutes in 32 bits, so these two have to fit as well.
    return k.voll <= INT32_MAX && k.schwelle <= INT32_MAX && k.schwelle >= INT32_MIN;
}

// The same cut and shift as Index, in 32 bits; both must change together, or the result would
// depend on the path taken.
inline uint16_t Schmal32(int32_t v, int32_t schwelle, int32_t voll)
{
    return static_cast<uint16_t>((v < 0 ? 0 : v > schwelle ? voll : v) >> 10);
}

// One row pair of the plain form with the phase fixed at compile time, so
// that the four colours sit at constant offsets and the loop vectorises.
template <int P>
void ZeilenPaar(const Koeff& k, uint16_t* oben, uint16_t* unten, int zellen)
{
    // Column of red in the cell; Gb has the same column in the other row, Gr and B the other
    // column.
    constexpr int pc = P & 1;
    uint16_t* zr = (P >> 1) ? unten : oben; // the row of R and Gr
    uint16_t* zb = (P >> 1) ? oben : unten; // the row of Gb and B
    // Narrowing loses nothing here only because Schmal has tested each coefficient; call this
    // function only after it returned true.
    int16_t c[9];
    for (int i = 0; i < 9; ++i)
        c[i] = int16_t(k.c[i]);
    const int32_t off = int32_t(k.off), g0 = int32_t(k.g[0]), g1 = int32_t(k.g[1]), g2 = int32_t(k.g[2]);
    const int32_t schwelle = int32_t(k.schwelle), voll = int32_t(k.voll);
    for (int j = 0; j < zellen; ++j) {
        // All four samples are read before the first is written, since the results go back to the
        // same places. The limit is applied in 32 bits, so the cast to 16 bits cannot wrap.
        const int16_t r = int16_t(std::min<int32_t>(int32_t(zr[2 * j + pc]) - off, g0));
        const int16_t gr = int16_t(std::min<int32_t>(int32_t(zr[2 * j + 1 - pc]) - off, g1));
        const int16_t gb = int16_t(std::min<int32_t>(int32_t(zb[2 * j + pc]) - off, g1));
        const int16_t b = int16_t(std::min<int32_t>(int32_t(zb[2 * j + 1 - pc]) - off, g2));
        const int16_t gm = int16_t((int32_t(gr) + int32_t(gb)) >> 1);
        // The red and blue share is the same for both greens and is computed once.
        const int32_t rb = int32_t(c[3]) * r + int32_t(c[5]) * b;
        zr[2 * j + pc] = Schmal32(int32_t(c[0]) * r + int32_t(c[1]) * gm + int32_t(c[2]) * b, schwelle, voll);
        zr[2 * j + 1 - pc] = Schmal32(rb + int32_t(c[4]) * gr, schwelle, voll);
        zb[2 * j + pc] = Schmal32(rb + int32_t(c[4]) * gb, schwelle, voll);
        zb[2 * j + 1 - pc] = Schmal32(int32_t(c[6]) * r + int32_t(c[7]) * gm + int32_t(c[8]) * b, schwelle, voll);
    }
}

// Plain form: one matrix for the whole image, with an optional output table.
[[nodiscard]] int Einfach(int phase, int offset, const int* limits, const double* matrix, CI2Matrix& m, const uint16_t* table)
{
    if (Ungerade(m.rows, m.columns))
        return 1;
    FarbtransformationsKoeffizienten000 rec;
    if (rec.InitMitKanalgrenzen(offset, limits, matrix) != 0)
        return -1;
    const Koeff k = Aus(rec, false);
    const Lage l = LageAus(phase, m.columns);
    // The narrow loop has no table lookup, so a table forces the wide loop below; without one,
    // both give the same values.
    if (!table && Schmal(k)) {
        const int p = phase >= 1 && phase <= 3 ? phase : 0;
        const std::size_t stride = std::size_t(m.columns);
        ZellZeilen(m.rows, [&](int y) {
            uint16_t* oben = m.data + std::size_t(y) * stride;
            uint16_t* unten = oben + stride;
            const int zellen = m.columns / 2;
            // The phase is chosen once per row pair, leaving the cell loop free of branches on it.
            switch (p) {
            case 0:
                ZeilenPaar<0>(k, oben, unten, zellen);
                break;
            case 1:
                ZeilenPaar<1>(k, oben, unten, zellen);
                break;
            case 2:
                ZeilenPaar<2>(k, oben, unten, zellen);
                break;
            default:
                ZeilenPaar<3>(k, oben, unten, zellen);
                break;
            }
        });
        return 0;
    }
    ZellZeilen(m.rows, [&](int y) {
        uint16_t* z = m.data + std::size_t(y) * std::size_t(m.columns);
        for (int x = 0; x < m.columns; x += 2, z += 2) {
            // e holds copies, so overwriting the cell below does not disturb its own sums.
            const Eingang e = Begrenzt(k, z[l.r], z[l.gr], z[l.gb], z[l.b]);
            int64_t v[4];
            Akku(k.c, e, e.r, e.b, v);
            z[l.r] = Wert(k, v[0], table);
            z[l.gr] = Wert(k, v[1], table);
            z[l.gb] = Wert(k, v[2], table);
            z[l.b] = Wert(k, v[3], table);
        }
    });
    return 0;
}

// Names the two channels whose comparison picks one of two matrices for each cell.
enum class Vergleich { RB, BG, RG };

// Two-matrix form: each cell takes the first matrix when its first named channel is strictly
// smaller than the second; equal values take the second matrix.
[[nodiscard]] int Paar(Vergleich art, int phase, int offset, const int* limits, const double* first, const double* second,
         CI2Matrix& m)
{
    if (Ungerade(m.rows, m.columns))
        return 1;
    FarbtransformationsKoeffizienten000 r1, r2;
    if (r1.InitMitKanalgrenzen(offset, limits, first) != 0 || r2.InitMitKanalgrenzen(offset, limits, second) != 0)
        return -1;
    const Koeff k1 = Aus(r1, false), k2 = Aus(r2, false);
    // The red limit over the green limit brings green to red's scale.
    const int64_t q = limits[1] > 0 ? int64_t(limits[0]) * 1024 / limits[1] : 1024;
    // With limits 8000 for red and 16000 for green, q is 512 and a green of 1000 counts as 500. A
    // green limit of 0 or less leaves green unscaled.
    const Lage l = LageAus(phase, m.columns);
    const int64_t off = offset;
    ZellZeilen(m.rows, [&](int y) {
        uint16_t* z = m.data + std::size_t(y) * std::size_t(m.columns);
        for (int x = 0; x < m.columns; x += 2, z += 2) {
            // The choice uses samples less the offset but not yet limited, and of the two greens
            // only Gr.
            const int64_t R = z[l.r] - off, Gr = z[l.gr] - off, B = z[l.b] - off;
            bool erste;
            if (art == Vergleich::RB)
                erste = R < B;
            else if (art == Vergleich::BG)
                erste = B < ((Gr * q) >> 10);
            else
                erste = R < ((Gr * q) >> 10);
            const Koeff& k = erste ? k1 : k2;
            const Eingang e = Begrenzt(k, z[l.r], z[l.gr], z[l.gb], z[l.b]);
            int64_t v[4];
            Akku(k.c, e, e.r, e.b, v);
            z[l.r] = Wert(k, v[0], nullptr);
            z[l.gr] = Wert(k, v[1], nullptr);
            z[l.gb] = Wert(k, v[2], nullptr);
            z[l.b] = Wert(k, v[3], nullptr);
        }
    });
    return 0;
}

// One group of 1, 2 or 4 cells (top-left sample offsets): red and blue means
// over the group feed the greens.
void Gruppe(const Koeff& k, const Lage& l, uint16_t* const* zellen, int n)
{
    // Every cell is read before any is written, because the means need the original red and blue
    // of the whole group.
    Eingang e[4];
    int64_t rs = 0, bs = 0;
    for (int i = 0; i < n; ++i) {
        uint16_t* z = zellen[i];
        e[i] = Begrenzt(k, z[l.r], z[l.gr], z[l.gb], z[l.b]);
        rs += e[i].r;
        bs += e[i].b;
    }
    // Shift that divides by n, so n must be 1, 2 or 4. Reds of 100, 104, 96 and 101 add up to 401,
    // and the shift by 2 gives 100.
    const int s = n == 4 ? 2 : n == 2 ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        uint16_t* z = zellen[i];
        int64_t v[4];
        // The means reach only the greens; red and blue are still formed from the cell's own
        // samples.
        Akku(k.c, e[i], rs >> s, bs >> s, v);
        z[l.r] = Wert(k, v[0], nullptr);
        z[l.gr] = Wert(k, v[1], nullptr);
        z[l.gb] = Wert(k, v[2], nullptr);
        z[l.b] = Wert(k, v[3], nullptr);
    }
}

// lesen turns an 8-bit sample into the value the matrix works on. The offset is subtracted
// afterwards, so it is on the scale of what lesen returns.
template <class Lesen>
[[nodiscard]] int AchtBit(int phase, const Koeff& k, const CI1Matrix& q, CI2Matrix& ziel, Lesen lesen)
{
    // Offsets from the source's width serve the target too, which is why AchtBitPasst insists on
    // equal sizes.
    const Lage l = LageAus(phase, q.columns);
    ZellZeilen(q.rows, [&](int y) {
        const std::size_t o = std::size_t(y) * std::size_t(q.columns);
        const uint8_t* s = q.data + o;
        uint16_t* z = ziel.data + o;
        for (int x = 0; x < q.columns; x += 2, s += 2, z += 2) {
            const Eingang e = Begrenzt(k, lesen(s[l.r]), lesen(s[l.gr]), lesen(s[l.gb]), lesen(s[l.b]));
            int64_t v[4];
            Akku(k.c, e, e.r, e.b, v);
            z[l.r] = Wert(k, v[0], nullptr);
            z[l.gr] = Wert(k, v[1], nullptr);
            z[l.gb] = Wert(k, v[2], nullptr);
            z[l.b] = Wert(k, v[3], nullptr);
        }
    });
    return 0;
}

// The target must already have the source's size; it is not resized here.
[[nodiscard]] bool AchtBitPasst(const CI1Matrix& q, const CI2Matrix& ziel)
{
    return !Ungerade(q.rows, q.columns) && ziel.rows == q.rows && ziel.columns == q.columns;
}

// Samples enter the matrix as they are; the record is built from the matrix and the output maximum
// together.
[[nodiscard]] int AchtBitSkaliert(int phase, int offset, const int* limits, int outputMaximum, const double* matrix,
                    const CI1Matrix& q, CI2Matrix& ziel)
{
    if (!AchtBitPasst(q, ziel))
        return 1;
    FarbtransformationsKoeffizienten000 rec;
    if (rec.InitMitAusgabeskalierung(offset, limits, outputMaximum, matrix) != 0)
        return -1;
    return AchtBit(phase, Aus(rec, true), q, ziel, [](uint8_t v) { return int64_t(v); });
}

// Samples pass through the table first. Any 8-bit value can occur, so the table needs 256 entries,
// and limits and offset apply to its values.
[[nodiscard]] int AchtBitTabelle(int phase, int offset, const int* limits, int outputMaximum, const uint16_t* table,
                   const double* matrix, const CI1Matrix& q, CI2Matrix& ziel)
{
    if (!AchtBitPasst(q, ziel))
        return 1;
    FarbtransformationsKoeffizienten000 rec;
    if (rec.InitMitAusgabegrenze(offset, limits, outputMaximum, matrix) != 0)
        return -1;
    return AchtBit(phase, Aus(rec, true), q, ziel, [table](uint8_t v) { return int64_t(table[v]); });
}

} // namespace

int FarbTransformationBMIntLut_3x3mO(int phase, int offset, const int* limits, const double* matrix,
                                     CI2Matrix& mosaik)
{
    return Einfach(phase, offset, limits, matrix, mosaik, nullptr);
}

[[nodiscard]] int FarbTransformationBMIntLut_3x3mOmG(int phase, int offset, const int* limits, const double* matrix,
                                       CI2Matrix& mosaik, const uint16_t* table)
{
    return Einfach(phase, offset, limits, matrix, mosaik, table);
}

// Shifts the four results of a cell by one common amount taken from the table, so differences
// between them survive until the final clamp.
[[nodiscard]] int FarbTransformationBMGamutLut_3x3mO(int phase, int offset, const int* limits, const double* matrix,
                                       int headroom, const uint16_t* gamutTable, CI2Matrix& mosaik)
{
    // Without headroom the plain form runs and the gamut table is not read.
    if (headroom <= 0)
        return FarbTransformationBMIntLut_3x3mO(phase, offset, limits, matrix, mosaik);
    if (Ungerade(mosaik.rows, mosaik.columns))
        return 1;
    FarbtransformationsKoeffizienten000 rec;
    if (rec.InitMitKanalgrenzen(offset, limits, matrix) != 0)
        return -1;
    const Koeff k = Aus(rec, false);
    const Lage l = LageAus(phase, mosaik.columns);
    // Highest table index: the table needs lmax + headroom + 1 entries.
    const int64_t h = headroom, oben = k.lmax + h;
    const uint16_t* t = gamutTable;
    ZellZeilen(mosaik.rows, [&](int y) {
        uint16_t* z = mosaik.data + std::size_t(y) * std::size_t(mosaik.columns);
        for (int x = 0; x < mosaik.columns; x += 2, z += 2) {
            const Eingang e = Begrenzt(k, z[l.r], z[l.gr], z[l.gb], z[l.b]);
            // The headroom keeps moderately negative results above zero for the lookup. A matrix
            // row that adds up to 1024 passes it through unchanged, so subtracting it at the end
            // restores the level.
            const Eingang eh{e.r + h, e.g1 + h, e.g2 + h, e.b + h};
            const int64_t gm = ((e.g1 + e.g2) >> 1) + h;
            const int64_t* c = k.c;
            int64_t v[4] = {c[0] * eh.r + c[1] * gm + c[2] * eh.b, c[3] * eh.r + c[4] * eh.g1 + c[5] * eh.b,
                            c[3] * eh.r + c[4] * eh.g2 + c[5] * eh.b, c[6] * eh.r + c[7] * gm + c[8] * eh.b};
            // Starts at the lowest value so that the shift may also be negative, when the table
            // lowers all four values.
            int64_t d = INT64_MIN;
            // The largest rise asked for by any of the four wins. With headroom 100, values 50,
            // 300, 300, 400 and a table that changes only 50, to 100, d is 50 and the outputs are
            // 0, 250, 250, 350.
            for (auto& w : v) {
                w = std::clamp<int64_t>(w >> 10, 0, oben);
                d = std::max(d, int64_t(t[w]) - w);
            }
            const std::size_t pos[4] = {l.r, l.gr, l.gb, l.b};
            for (int i = 0; i < 4; ++i)
                z[pos[i]] = static_cast<uint16_t>(std::clamp<int64_t>(v[i] + d - h, 0, k.lmax));
        }
    });
    return 0;
}

// Takes red and blue for the greens as means over blocks of 4x4 samples, counted from the top-left
// corner; smaller groups fill the right and bottom edges.
int FarbTransformationBMIntLut_3x3mO_4x4(int phase, int offset, const int* limits, const double* matrix,
                                         CI2Matrix& mosaik)
{
    const int rows = mosaik.rows, cols = mosaik.columns;
    if (Ungerade(rows, cols))
        return 1;
    FarbtransformationsKoeffizienten000 rec;
    if (rec.InitMitKanalgrenzen(offset, limits, matrix) != 0)
        return -1;
    const Koeff k = Aus(rec, false);
    const Lage l = LageAus(phase, cols);
    const std::size_t stride = std::size_t(cols);
    // Bands of four rows, then a two-row strip when the rows leave two.
    const int baender = rows / 4 + (rows % 4 ? 1 : 0);
    // A band unit is a whole row of blocks, so no group is split between bands and the result does
    // not depend on their height. Unlike ZellZeilen, a nonzero code is returned, not thrown.
    if (const int code = BandRunner{baender, BandRunner::HeightFor(baender), 0}.Run([&](int a, int b) {
        for (int i = a; i < b; ++i) {
            const int y = 4 * i;
            uint16_t* z = mosaik.data + std::size_t(y) * stride;
            // Ten rows make three units: those at rows 0 and 4 are full, the one at row 8 has only
            // two rows left.
            const bool voll = y + 4 <= rows;
            int x = 0;
            for (; x + 4 <= cols; x += 4) {
                if (voll) {
                    uint16_t* zellen[4] = {z + x, z + x + 2, z + 2 * stride + x, z + 2 * stride + x + 2};
                    Gruppe(k, l, zellen, 4);
                } else {
                    uint16_t* zellen[2] = {z + x, z + x + 2};
                    Gruppe(k, l, zellen, 2);
                }
            }
            // The columns are even, so exactly two remain: one cell per cell row, two in a full
            // block row and one in the strip.
            if (x < cols) {
                if (voll) {
                    uint16_t* zellen[2] = {z + x, z + 2 * stride + x};
                    Gruppe(k, l, zellen, 2);
                } else {
                    uint16_t* zellen[1] = {z + x};
                    Gruppe(k, l, zellen, 1);
                }
            }
        }
        return 0;
    }))
        return code;
    return 0;
}

// The first matrix applies where red is below blue.
[[nodiscard]] int FarbTransformationRBBMIntLut_3x3mO(int phase, int offset, const int* limits, const double* first,
                                       const double* second, CI2Matrix& mosaik)
{
    return Paar(Vergleich::RB, phase, offset, limits, first, second, mosaik);
}

// The first matrix applies where blue is below the scaled green.
[[nodiscard]] int FarbTransformationBGBMIntLut_3x3mO(int phase, int offset, const int* limits, const double* first,
                                       const double* second, CI2Matrix& mosaik)
{
    return Paar(Vergleich::BG, phase, offset, limits, first, second, mosaik);
}

// The first matrix applies where red is below the scaled green.
[[nodiscard]] int FarbTransformationRGBMIntLut_3x3mO(int phase, int offset, const int* limits, const double* first,
                                       const double* second, CI2Matrix& mosaik)
{
    return Paar(Vergleich::RG, phase, offset, limits, first, second, mosaik);
}

[[nodiscard]] int FarbTransformationBM8Int_3x3mG(int phase, const int* limits, int outputMaximum, const double* matrix,
                                   const CI1Matrix& quelle, CI2Matrix& ziel)
{
    return AchtBitSkaliert(phase, 0, limits, outputMaximum, matrix, quelle, ziel);
}

[[nodiscard]] int FarbTransformationBM8Int_3x3mOmG(int phase, int offset, const int* limits, int outputMaximum,
                                     const double* matrix, const CI1Matrix& quelle, CI2Matrix& ziel)
{
    return AchtBitSkaliert(phase, offset, limits, outputMaximum, matrix, quelle, ziel);
}

[[nodiscard]] int FarbTransformationBM8IntLut_3x3mG(int phase, const int* limits, int outputMaximum, const uint16_t* inputTable,
                                      const double* matrix, const CI1Matrix& quelle, CI2Matrix& ziel)
{
    return AchtBitTabelle(phase, 0, limits, outputMaximum, inputTable, matrix, quelle, ziel);
}

// The offset is taken off the table's output, not off the 8-bit sample, so it has to be given in
// the table's units.
[[nodiscard]] int FarbTransformationBM8IntLut_3x3mOmG(int phase, int offset, const int* limits, int outputMaximum,
                                        const uint16_t* inputTable, const double* matrix, const CI1Matrix& quelle,
                                        CI2Matrix& ziel)
{
    return AchtBitTabelle(phase, offset, limits, outputMaximum, inputTable, matrix, quelle, ziel);
}
