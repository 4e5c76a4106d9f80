/*
 * Smooths grids onto straight lines between a few kept cells and turns two grids into a gain
 * table. Both grid smoothers work in a fixed order, since later steps read what earlier ones
 * wrote: border profiles are drawn in DVektor copies and written back, dividing lines are drawn
 * between border and centre cells, and the blocks between them are filled from their rings. The
 * ratio methods overwrite their argument with gains relative to the centre, which can then be
 * unrolled by columns or written as a 16-bit image.
 */
#include "CI2Matrix.h"
#include "DMatrix.h"
#include "DVektor.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Value at position p on the line through (pa, a) and (pb, b).
double AufGerade(double a, double b, int pa, int pb, int p)
{
    // Positions outside pa .. pb extrapolate: 10 at 3 and 16 at 6 give 12 at 4 and 18 at 7. pa and
    // pb must differ, which the callers check first.
    return a + double(p - pa) * (b - a) / double(pb - pa);
}

[[nodiscard]] bool Innen(int k, int n)
{
    return k >= 0 && k < n;
}

} // namespace

int DVektor::GeradeDurch(int a, int b, int d, int c)
{
    if (a < 0 || c < 0 || a + c > length || !Innen(b, length) || !Innen(d, length) || b == d)
        return -1;
    // Both knots are read first: they may lie inside the range written.
    const double vb = data[std::size_t(b)], vd = data[std::size_t(d)];
    for (int k = a; k < a + c; ++k)
        data[std::size_t(k)] = AufGerade(vb, vd, b, d, k);
    return 1;
}

// In the four border profiles a segment that does not fit is refused, and
// that refusal is its skip.
int DVektor::Stuetzstellen10()
{
    // Ten elements give the segments 0 .. 3, 3 .. 6 and 6 .. 9. Neighbours share a knot, which
    // each line reproduces up to rounding.
    for (int k = 0; k + 3 < length && k < 9; k += 3)
        static_cast<void>(GeradeDurch(k, k, k + 3, 4));
    return 1;
}

int DVektor::Stuetzstellen14()
{
    Stuetzstellen10();
    static_cast<void>(GeradeDurch(9, 9, 13, 5));
    return 1;
}

int DVektor::StuetzstellenVonVorn(int n)
{
    for (int i = 0; i < n && 3 * i + 3 < length; ++i)
        static_cast<void>(GeradeDurch(3 * i, 3 * i, 3 * i + 3, 4));
    if (n >= 0 && length >= 3 * n + 5)
        static_cast<void>(GeradeDurch(3 * n, 3 * n, 3 * n + 3, 5));
    return 1;
}

int DVektor::StuetzstellenVonHinten(int n)
{
    // Mirror image of StuetzstellenVonVorn: for n = 2 and 11 elements the knots are 1, 4, 7 and
    // 10, and element 0 is extrapolated.
    static_cast<void>(GeradeDurch(0, 1, 4, 5));
    for (int i = 0; i < n && 3 * i + 8 <= length; ++i)
        static_cast<void>(GeradeDurch(4 + 3 * i, 4 + 3 * i, 7 + 3 * i, 4));
    return 1;
}

int DMatrix::ZeileInterpolieren(int row, int first, int c1, int c2, int count)
{
    if (!Innen(row, rows) || first < 0 || count < 0 || first + count > columns || !Innen(c1, columns) ||
        !Innen(c2, columns) || c1 == c2)
        return -1;
    // Read before the loop, because the written range may cover either knot.
    const double a = at(row, c1), b = at(row, c2);
    for (int c = first; c < first + count; ++c)
        at(row, c) = AufGerade(a, b, c1, c2, c);
    return 1;
}

int DMatrix::SpalteInterpolieren(int first, int column, int r1, int r2, int count)
{
    if (!Innen(column, columns) || first < 0 || count < 0 || first + count > rows || !Innen(r1, rows) ||
        !Innen(r2, rows) || r1 == r2)
        return -1;
    const double a = at(r1, column), b = at(r2, column);
    for (int r = first; r < first + count; ++r)
        at(r, column) = AufGerade(a, b, r1, r2, r);
    return 1;
}

namespace {

// Three cells from (row, column) stepping one row down and `schritt`
// columns across, on the line through the cells of rows r1 and r2 of the
// same (anti-)diagonal.
[[nodiscard]] int Schraeg(DMatrix& m, int row, int column, int r1, int r2, int schritt)
{
    // Column of the diagonal in row r: from row 2, column 5 a step of -1 gives column 4 in row 3.
    // The knots use the same mapping and may lie outside the three rows written.
    const auto spalte = [&](int r) { return column + schritt * (r - row); };
    if (row < 0 || row + 3 > m.rows || r1 == r2 || !Innen(r1, m.rows) || !Innen(r2, m.rows) ||
        !Innen(spalte(r1), m.columns) || !Innen(spalte(r2), m.columns))
        return -1;
    for (int k = 0; k < 3; ++k)
        if (!Innen(spalte(row + k), m.columns))
            return -1;
    const double a = m.at(r1, spalte(r1)), b = m.at(r2, spalte(r2));
    for (int r = row; r < row + 3; ++r)
        m.at(r, spalte(r)) = AufGerade(a, b, r1, r2, r);
    return 1;
}

} // namespace

int DMatrix::AntidiagonaleInterpolieren(int row, int column, int r1, int r2)
{
    return Schraeg(*this, row, column, r1, r2, -1);
}

int DMatrix::DiagonaleInterpolieren(int row, int column, int r1, int r2)
{
    return Schraeg(*this, row, column, r1, r2, 1);
}

int DMatrix::InnenAuffuellen()
{
    // These bounds enclose the cells still to fill, at first everything inside the outermost ring.
    // Each pass relies on the cells just outside them being finished.
    int t = 1, b = rows - 2, l = 1, r = columns - 2;
    const auto mittel = [&](int r1, int c1, int r2, int c2) { return (at(r1, c1) + at(r2, c2)) / 2; };
    bool schmal = false;
    while (t < b) {
        if (l >= r) {
            if (l == r)
                for (int k = t; k <= b; ++k)
                    at(k, l) = mittel(k, l - 1, k, l + 1);
            return 1;
        }
        // A corner is the mean of the two finished ring cells diagonally beside it: in the first
        // pass (1, 1) takes half of (0, 2) + (2, 0).
        at(t, l) = mittel(t - 1, l + 1, t + 1, l - 1);
        at(b, r) = mittel(b - 1, r + 1, b + 1, r - 1);
        at(b, l) = mittel(b - 1, l - 1, b + 1, l + 1);
        at(t, r) = mittel(t - 1, r - 1, t + 1, r + 1);
        const int h = b - t, w = r - l;
        // The longer direction shrinks first: a region taller than wide loses its top and bottom
        // rows, otherwise its left and right columns.
        if (w < h) {
            // A line the shrinking ring cannot draw leaves its cells as they were.
            if (w < 2) {
                // Two columns are left. The rows between the corners are bridged from the finished
                // cells at l - 1 and r + 1.
                for (int k = t + 1; k <= b - 1; ++k)
                    static_cast<void>(ZeileInterpolieren(k, l - 1, l - 1, r + 1, r - l + 2));
                schmal = true;
                break;
            }
            static_cast<void>(ZeileInterpolieren(t, l, l, r, r - l));
            static_cast<void>(ZeileInterpolieren(b, l, l, r, r - l));
            ++t;
            --b;
        } else if (h < 2) {
            // Two rows are left, and the columns between the corners are bridged from t - 1 to b +
            // 1. Setting r to l then sends the next pass into the single-column branch, which
            // recomputes column l and returns.
            for (int c = l + 1; c <= r - 1; ++c)
                static_cast<void>(SpalteInterpolieren(t - 1, c, t - 1, b + 1, b - t + 2));
            r = l;
        } else {
            // The count b - t stops above row b, whose corner is already set.
            static_cast<void>(SpalteInterpolieren(t, l, t, b, b - t));
            static_cast<void>(SpalteInterpolieren(t, r, t, b, b - t));
            ++l;
            --r;
        }
    }
    // t equals b only for a matrix of three rows, where the loop never runs. After the two-column
    // break in a 6 x 10 block this replaces (1, 4) and (1, 5) by the mean of rows 0 and 2.
    if ((t == b || schmal) && l < r)
        for (int c = l; c <= r; ++c)
            at(t, c) = mittel(t - 1, c, t + 1, c);
    return 1;
}

namespace {

// Element k is the cell in row von + k, so SpalteZurueck needs the same column and von to put the
// values back in place.
DVektor Spalte(const DMatrix& m, int column, int von, int n)
{
    DVektor v(n);
    for (int k = 0; k < n; ++k)
        v.data[std::size_t(k)] = m.at(von + k, column);
    return v;
}

void SpalteZurueck(DMatrix& m, const DVektor& v, int column, int von)
{
    for (int k = 0; k < v.length; ++k)
        m.at(von + k, column) = v.data[std::size_t(k)];
}

DVektor Zeile(const DMatrix& m, int row)
{
    DVektor v(m.columns);
    for (int k = 0; k < m.columns; ++k)
        v.data[std::size_t(k)] = m.at(row, k);
    return v;
}

void ZeileZurueck(DMatrix& m, const DVektor& v, int row)
{
    for (int k = 0; k < v.length; ++k)
        m.at(row, k) = v.data[std::size_t(k)];
}

// Copies the block out, fills its inside from its ring and copies it back.
void BlockAuffuellen(DMatrix& m, int r0, int r1, int c0, int c1)
{
    DMatrix block(r1 - r0 + 1, c1 - c0 + 1);
    // The block lies inside the grid and has its size: neither copy refuses.
    static_cast<void>(m.HoleTeilmatrix(block, r0, c0, c1 + 1));
    // The ring keeps its values, so blocks that share an edge do not disturb each other.
    block.InnenAuffuellen();
    static_cast<void>(m.SetzeTeilmatrix(block, r0, c0, c1 + 1));
}

} // namespace

int DMatrix::GitterGlaetten12x20()
{
    if (rows != 12 || columns != 20)
        return -1;
    // The left copy starts at row 0 and the right one at row 1, which puts the knots at rows 0, 3,
    // 6, 9 and 2, 5, 8, 11. Corners (11, 0) and (0, 19) come from the bottom and top rows.
    DVektor L = Spalte(*this, 0, 0, 11), Rt = Spalte(*this, 19, 1, 11);
    DVektor T = Zeile(*this, 0), B = Zeile(*this, 11);
    L.StuetzstellenVonVorn(2);
    Rt.StuetzstellenVonHinten(2);
    T.StuetzstellenVonVorn(5);
    B.StuetzstellenVonHinten(5);
    SpalteZurueck(*this, L, 0, 0);
    SpalteZurueck(*this, Rt, 19, 1);
    ZeileZurueck(*this, T, 0);
    ZeileZurueck(*this, B, 11);
    // Fixed cells of the 12 x 20 grid checked above: none of these refuses.
    for (int r : {5, 6}) {
        // The lines end at the smoothed border and at centre columns 9 and 10, so the borders must
        // be written back first.
        static_cast<void>(ZeileInterpolieren(r, 0, 0, 9, 10));
        static_cast<void>(ZeileInterpolieren(r, 10, 10, 19, 10));
    }
    for (int c : {9, 10}) {
        static_cast<void>(SpalteInterpolieren(1, c, 0, 5, 5));
        static_cast<void>(SpalteInterpolieren(7, c, 6, 11, 5));
    }
    BlockAuffuellen(*this, 0, 5, 0, 9);
    BlockAuffuellen(*this, 0, 5, 10, 19);
    BlockAuffuellen(*this, 6, 11, 0, 9);
    BlockAuffuellen(*this, 6, 11, 10, 19);
    return 1;
}

int DMatrix::GitterGlaetten10x14()
{
    if (rows != 10 || columns != 14)
        return -1;
    DVektor L = Spalte(*this, 0, 0, 10), Rt = Spalte(*this, 13, 0, 10);
    DVektor T = Zeile(*this, 0), B = Zeile(*this, 9);
    L.Stuetzstellen10();
    Rt.Stuetzstellen10();
    T.Stuetzstellen14();
    B.Stuetzstellen14();
    SpalteZurueck(*this, L, 0, 0);
    SpalteZurueck(*this, Rt, 13, 0);
    ZeileZurueck(*this, T, 0);
    ZeileZurueck(*this, B, 9);
    // Fixed cells of the 10 x 14 grid checked above: none of these refuses.
    static_cast<void>(ZeileInterpolieren(4, 0, 0, 4, 5));
    static_cast<void>(ZeileInterpolieren(5, 9, 9, 13, 5));
    static_cast<void>(SpalteInterpolieren(1, 4, 0, 4, 4));
    static_cast<void>(SpalteInterpolieren(5, 4, 4, 9, 5));
    static_cast<void>(SpalteInterpolieren(1, 9, 0, 5, 5));
    static_cast<void>(SpalteInterpolieren(6, 9, 5, 9, 4));
    // Must follow the column lines: (4, 9) and (5, 4), the far end here and the near end of the
    // next line, were set by them.
    static_cast<void>(ZeileInterpolieren(4, 4, 4, 9, 6));
    static_cast<void>(ZeileInterpolieren(5, 4, 4, 9, 6));
    BlockAuffuellen(*this, 0, 4, 0, 4);
    BlockAuffuellen(*this, 5, 9, 9, 13);
    BlockAuffuellen(*this, 4, 9, 0, 4);
    BlockAuffuellen(*this, 0, 5, 9, 13);
    BlockAuffuellen(*this, 0, 4, 4, 9);
    BlockAuffuellen(*this, 5, 9, 4, 9);
    return 1;
}

namespace {

[[nodiscard]] int Verhaeltnis(const DMatrix& ref, DMatrix& s, int R, int C, double k)
{
    // k brings the centre to 1: centre sums of 200 in s and 400 in ref give k = 0.5, and a cell
    // with ref 100 and s 40 becomes 1.25.
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            const double g = ref.at(i, j) / s.at(i, j) * k;
            // A zero measured cell would give an infinite gain that no
            // image or list can hold.
            s.at(i, j) = std::isfinite(g) ? g : 0.0;
        }
    return 1;
}

} // namespace

int DMatrix::Verhaeltnis12x20(DMatrix& s) const
{
    if (rows != 12 || columns != 20 || s.rows != 12 || s.columns != 20)
        return -1;
    // Both sums are taken before s is overwritten. If kr is 0, the factor is not finite and every
    // gain becomes 0.
    const double ks = s.at(5, 9) + s.at(5, 10) + s.at(6, 9) + s.at(6, 10);
    const double kr = at(5, 9) + at(5, 10) + at(6, 9) + at(6, 10);
    return Verhaeltnis(*this, s, 12, 20, ks / kr);
}

int DMatrix::Verhaeltnis10x14(DMatrix& s) const
{
    if (rows != 10 || columns != 14 || s.rows != 10 || s.columns != 14)
        return -1;
    return Verhaeltnis(*this, s, 10, 14, s.at(4, 4) / at(4, 4));
}

int DMatrix::NachSpaltenVektor240(DVektor& v, int R) const
{
    if (columns < 20 || v.length < 240)
        return -1;
    return NachSpaltenVektor(v, R, columns);
}

int DMatrix::NachSpaltenVektor(DVektor& v, int R, int C) const
{
    // The product is formed in 64 bits so that it cannot overflow int.
    if (R < 0 || C < 0 || R > rows || C > columns || int64_t(R) * C > v.length)
        return -1;
    // Column after column: with R = 12 the cell (5, 9) goes to element 5 + 12 * 9 = 113. Elements
    // from R * C on keep their values.
    for (int j = 0; j < C; ++j)
        for (int i = 0; i < R; ++i)
            v.data[std::size_t(i + R * j)] = at(i, j);
    return 1;
}

int MatrixAlsBildNormiert(int row, int column, const DMatrix& g, CI2Matrix& bild)
{
    if (bild.rows != g.rows || bild.columns != g.columns || !bild.data || !Innen(row, g.rows) ||
        !Innen(column, g.columns))
        return -1;
    // The chosen cell maps to 10000. With a gain of 1 there, 1.25 is stored as 12500, while 7
    // gives 70000 and wraps to 4464.
    const double f = 10000 / g.at(row, column);
    for (int i = 0; i < g.rows; ++i)
        for (int j = 0; j < g.columns; ++j) {
            const double v = f * g.at(i, j);
            // Only the low 16 bits are kept; values beyond any integer
            // (a zero centre gain) have none and store 0.
            const int64_t n = std::isfinite(v) && std::fabs(v) < 9.2e18 ? int64_t(v) : 0;
            bild.data[std::size_t(i) * std::size_t(bild.columns) + std::size_t(j)] = uint16_t(uint64_t(n) & 0xFFFFu);
        }
    return 1;
}
