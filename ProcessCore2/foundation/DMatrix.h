#pragma once

#include "DVektor.h"

#include <vector>

// Dense matrix of doubles, row-major: element (r, c) at r * columns + c.
// Operations report dimension mismatches through negative results and then
// leave every operand unchanged; index arguments that would reach outside
// an array are refused the same way.
struct CI2Matrix;

class DMatrix {
public:
    explicit DMatrix(int rows = 3, int columns = 3);
    virtual ~DMatrix() = default;

    DMatrix(const DMatrix&) = delete;
    DMatrix& operator=(const DMatrix&) = delete;
    DMatrix(DMatrix&&) noexcept = default;
    DMatrix& operator=(DMatrix&&) noexcept = default;

    // Contents are not kept; an empty array when either size is <= 0.
    [[nodiscard]] int Resize(int rows, int columns);
    [[nodiscard]] int Assign(const DMatrix& other);
    [[nodiscard]] int Einheitsmatrix(int n);

    // target(k, i) = this(i, k), reading this with `columns` as its stride; -2.
    [[nodiscard]] int Transponiere(DMatrix& target, int columns) const;
    // out = this * b; -1 inner sizes, -2 out rows, -3 out columns.
    [[nodiscard]] int Mul(const DMatrix& b, DMatrix& out) const;
    // out = this * v over the first n columns, n also the row stride; -2.
    [[nodiscard]] int MulVektor(const DVektor& v, DVektor& out, int n) const;
    [[nodiscard]] int Add(const DMatrix& b, DMatrix& out) const;
    [[nodiscard]] int Sub(const DMatrix& b, DMatrix& out) const;
    // out element i = x * element i for the first n elements of both.
    int Skaliere(double x, DMatrix& out, int n) const;
    double BetragsMaximum() const;
    double QuadratSumme() const;
    // Newton-Schulz inverse of this (n x m, square) into out; -2 n differs
    // from out.columns (or this is not n x n), -3 n differs from out.rows.
    [[nodiscard]] int InverseIterativ(DMatrix& out, double tolerance, int n, int m) const;

    // out = the 3e x 3e matrix with block rows (this, nXY, 0), (nXY, nYY,
    // nYZ), (0, nYZ, nZZ): the normal equations of the joint Lab fit. -1
    // (nothing written) unless every block is e x e, else 1.
    [[nodiscard]] int BlockMatrixLab(const DMatrix& nXY, const DMatrix& nYY, const DMatrix& nYZ, const DMatrix& nZZ, DMatrix& out,
                       int e) const;

    [[nodiscard]] int SetzeSpalte(const DVektor& v, int startRow, int column);
    [[nodiscard]] int HoleSpalte(DVektor& v, int startRow, int column) const;
    [[nodiscard]] int SetzeZeile(const DVektor& v, int row);
    [[nodiscard]] int HoleZeile(DVektor& v, int row) const;
    [[nodiscard]] int SetzeTeilmatrix(const DMatrix& block, int startRow, int startColumn, int endColumn);
    [[nodiscard]] int HoleTeilmatrix(DMatrix& block, int startRow, int startColumn, int endColumn) const;

    // Chart grids (12 x 20 and 10 x 14, fields numbered down the columns).
    // The smoothings rebuild the grid from its border knots and centre
    // cells by straight lines, so a linear grid stays as it is; -1 unless
    // the grid has the layout's rows and at least its columns, else 1.
    [[nodiscard]] int GitterGlaetten12x20();
    [[nodiscard]] int GitterGlaetten10x14();
    // s = this / s element-wise, times the ratio of the centre cells that
    // makes the gain 1 at the chart centre; a gain that is not finite is
    // stored as 0. -1 (nothing written) unless both have the layout's size.
    [[nodiscard]] int Verhaeltnis12x20(DMatrix& s) const;
    [[nodiscard]] int Verhaeltnis10x14(DMatrix& s) const;
    // Vector element i + R j = (i, j); -1 when the grid or the vector is too
    // small, else 1.
    [[nodiscard]] int NachSpaltenVektor240(DVektor& v, int R) const;
    [[nodiscard]] int NachSpaltenVektor(DVektor& v, int R, int C) const;
    // Fills everything inside the outermost ring from that ring, ring by
    // ring inwards, by straight lines and means. 1.
    int InnenAuffuellen();
    // Cells first .. first + count - 1 of a row (column) on the line through
    // two cells of it; -1 when a cell lies outside or the two coincide.
    [[nodiscard]] int ZeileInterpolieren(int row, int first, int c1, int c2, int count);
    [[nodiscard]] int SpalteInterpolieren(int first, int column, int r1, int r2, int count);
    // Three cells (row + k, column -+ k) on the line through the cells of
    // rows r1 and r2 on the same anti-diagonal (diagonal); -1 as above.
    [[nodiscard]] int AntidiagonaleInterpolieren(int row, int column, int r1, int r2);
    [[nodiscard]] int DiagonaleInterpolieren(int row, int column, int r1, int r2);

    std::size_t Elemente() const { return data.size(); }
    double& at(int r, int c) { return data[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]; }
    double at(int r, int c) const { return data[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]; }

    int rows = 0;
    int columns = 0;
    std::vector<double> data;
};

// image = (10000 / g(row, column)) * g, truncated, low 16 bits; values that
// are not finite become 0. -1 unless the image has g's size and the cell
// lies inside, else 1.
[[nodiscard]] int MatrixAlsBildNormiert(int row, int column, const DMatrix& g, CI2Matrix& bild);

// out rows 0, 1, 2 = a, b, c (n elements each), with row 1 element i = 0
// for i >= b.length; -2 n != c.length, -3 n != out.columns, -4 out.rows != 3.
[[nodiscard]] int ZeilenInMatrix3Aufgefuellt(const DVektor& a, const DVektor& b, const DVektor& c, DMatrix& out, int n);
