/*
 * Does dense linear algebra on one row-major array: sizing, transposition, products, sums, an
 * iterative inverse and the copying of rows, columns and blocks. Products, sums and partial copies
 * check sizes before they write and return a negative code on a mismatch, while Skaliere shortens
 * its count instead. Targets must already have the right shape, except in BlockMatrixLab, which
 * resizes its own. InverseIterativ is put together from the other operations and relies on all its
 * work matrices being n x n.
 */
#include "DMatrix.h"

#include <algorithm>
#include <cmath>

namespace {

std::size_t Count(int rows, int columns)
{
    // Tested before the casts, because a negative size would become a huge unsigned one.
    if (rows <= 0 || columns <= 0)
        return 0;
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
}

std::size_t Len(int n)
{
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

} // namespace

DMatrix::DMatrix(int r, int c)
{
    static_cast<void>(Resize(r, c));  // throws when it cannot allocate
}

// The new array is made before the sizes change, so a throwing allocation
// leaves the matrix as it was: sizes and array always agree.
int DMatrix::Resize(int r, int c)
{
    std::vector<double> neu(Count(r, c), 0.0);
    data.swap(neu);
    rows = r;
    columns = c;
    return 0;
}

int DMatrix::Assign(const DMatrix& other)
{
    if (this == &other)
        return 0;
    // The copy is complete before anything changes, so a throwing allocation leaves this matrix
    // intact.
    std::vector<double> neu(other.data);
    data.swap(neu);
    rows = other.rows;
    columns = other.columns;
    return 0;
}

int DMatrix::Einheitsmatrix(int n)
{
    static_cast<void>(Resize(n, n));  // throws when it fails
    for (int i = 0; i < n; ++i)
        at(i, i) = 1.0;
    return 0;
}

// The target must be another matrix, since elements are written while others are still to be read.
// With 2 rows and cols = 3, element (1, 2) at index 5 goes to (2, 1) of a target with 2 columns,
// again index 5.
int DMatrix::Transponiere(DMatrix& target, int cols) const
{
    if (target.columns != rows)
        return -2;
    // The given column count must fit both this array and the target's rows.
    if (cols < 0 || Count(rows, cols) > data.size() || cols > target.rows)
        return -2;
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < cols; ++k)
            target.data[Len(k) * Len(target.columns) + Len(i)] = data[Len(i) * Len(cols) + Len(k)];
    return 0;
}

int DMatrix::Mul(const DMatrix& b, DMatrix& out) const
{
    if (columns != b.rows)
        return -1;
    if (out.rows != rows)
        return -2;
    if (out.columns != b.columns)
        return -3;
    if (Count(rows, b.columns) == 0)
        return 0;
    // Into a temporary, so out may be one of the factors.
    std::vector<double> result(Count(rows, b.columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < b.columns; ++c) {
            double s = 0.0;
            for (int k = 0; k < columns; ++k)
                s += at(r, k) * b.at(k, c);
            result[Len(r) * Len(b.columns) + Len(c)] = s;
        }
    out.data = std::move(result);
    return 0;
}

int DMatrix::MulVektor(const DVektor& v, DVektor& out, int n) const
{
    if (out.length != rows)
        return -2;
    // A vector longer than n is accepted and its tail ignored; the array must hold rows x n
    // elements because n is the stride.
    if (n < 0 || v.length < n || Count(rows, n) > data.size())
        return -2;
    std::vector<double> result(Len(rows));
    for (int r = 0; r < rows; ++r) {
        double s = 0.0;
        for (int k = 0; k < n; ++k)
            s += data[Len(r) * Len(n) + Len(k)] * v.data[Len(k)];
        result[Len(r)] = s;
    }
    // Copied only after all rows are summed, so out may be the same vector as v.
    std::copy(result.begin(), result.end(), out.data.begin());
    return 0;
}

int DMatrix::Add(const DMatrix& b, DMatrix& out) const
{
    // Only element counts are compared, so a 2 x 6 and a 3 x 4 matrix pass and are added by array
    // position. Since element i depends on no other element, out may be one of the operands.
    if (data.size() != b.data.size() || data.size() != out.data.size())
        return -1;
    for (std::size_t i = 0; i < data.size(); ++i)
        out.data[i] = data[i] + b.data[i];
    return 0;
}

int DMatrix::Sub(const DMatrix& b, DMatrix& out) const
{
    if (data.size() != b.data.size() || data.size() != out.data.size())
        return -1;
    for (std::size_t i = 0; i < data.size(); ++i)
        out.data[i] = data[i] - b.data[i];
    return 0;
}

int DMatrix::Skaliere(double x, DMatrix& out, int n) const
{
    // The smallest of the three counts limits the loop; elements of out beyond it keep their
    // values.
    const std::size_t m = std::min({Len(n), data.size(), out.data.size()});
    for (std::size_t i = 0; i < m; ++i)
        out.data[i] = x * data[i];
    return 0;
}

double DMatrix::BetragsMaximum() const
{
    double m = 0.0;
    for (double v : data)
        m = std::max(m, std::fabs(v));
    return m;
}

double DMatrix::QuadratSumme() const
{
    double s = 0.0;
    for (double v : data)
        s += v * v;
    return s;
}

int DMatrix::InverseIterativ(DMatrix& out, double tolerance, int n, int m) const
{
    if (n != out.columns)
        return -2;
    if (n != out.rows)
        return -3;
    // The start value needs a square n x n matrix here.
    if (m != n || Count(n, m) != data.size() || n <= 0)
        return -2;

    // Scaling by 1 / (1.1 x Frobenius norm) brings the norm of b to about 0.909. No singular value
    // of b then exceeds 1, which lets the iteration converge from the transpose of b when the
    // matrix is invertible.
    const double s = 1.0 / (1.1 * std::sqrt(QuadratSumme()));
    DMatrix b(n, m);
    Skaliere(s, b, n * m);
    DMatrix x(n, m);
    static_cast<void>(b.Transponiere(x, m));  // every matrix here is n x n
    DMatrix identity(0, 0);
    static_cast<void>(identity.Einheitsmatrix(n));  // throws when it cannot allocate

    DMatrix t1(n, m), t2(n, m), t3(n, m);
    // Starts above the tolerance so that the first pass runs.
    double err = tolerance + 1.0;
    // Newton-Schulz: X' = 2X - XBX; the residual X'B - I ends the loop.
    for (int iteration = 0; iteration < 1000 && err > tolerance; ++iteration) {
        // All n x n: none of these can refuse.
        static_cast<void>(x.Mul(b, t2));
        static_cast<void>(t2.Mul(x, t3));
        x.Skaliere(2.0, t2, n * m);
        static_cast<void>(t2.Sub(t3, t1));
        static_cast<void>(t1.Mul(b, t2));
        static_cast<void>(t2.Sub(identity, t3));
        err = t3.BetragsMaximum();
        // Scaling by 1.0 is a plain copy: X' becomes the X of the next pass.
        t1.Skaliere(1.0, x, n * m);
    }
    // x approximates the inverse of s times this matrix, so one more factor s gives the inverse of
    // the matrix itself. For the 1 x 1 matrix 2, s is about 0.4545, x tends to 1.1 and out to 0.5.
    // Reaching the limit of 1000 passes also ends here with 0.
    x.Skaliere(s, out, n * m);
    return 0;
}

int DMatrix::BlockMatrixLab(const DMatrix& nXY, const DMatrix& nYY, const DMatrix& nYZ, const DMatrix& nZZ,
                            DMatrix& out, int e) const
{
    const DMatrix* bloecke[5] = {this, &nXY, &nYY, &nYZ, &nZZ};
    for (const DMatrix* b : bloecke)
        if (e < 1 || b->rows != e || b->columns != e || b->data.size() != Count(e, e))
            return -1;
    // Channel X meets only Y and Y meets both: a* ties X to Y, b* ties Y to
    // Z, and nothing ties X to Z.
    const DMatrix* layout[3][3] = {{this, &nXY, nullptr}, {&nXY, &nYY, &nYZ}, {nullptr, &nYZ, &nZZ}};
    // Resizing clears out before the blocks are read, so out must not be one of them. With e = 2,
    // element (1, 0) of nYZ lands at (5, 2) for block row 2, block column 1, and at (3, 4) for
    // block row 1, block column 2.
    static_cast<void>(out.Resize(3 * e, 3 * e));  // throws when it cannot allocate
    for (int br = 0; br < 3; ++br)
        for (int bc = 0; bc < 3; ++bc)
            for (int r = 0; r < e; ++r)
                for (int c = 0; c < e; ++c)
                    out.at(br * e + r, bc * e + c) = layout[br][bc] ? layout[br][bc]->at(r, c) : 0.0;
    return 1;
}

int DMatrix::SetzeSpalte(const DVektor& v, int startRow, int column)
{
    // The length of v decides how many cells are copied, so startRow + length may equal rows but
    // not exceed it. Cells of the column outside that range stay as they are.
    if (column < 0 || column >= columns || startRow < 0 || startRow + v.length > rows)
        return -1;
    for (int i = 0; i < v.length; ++i)
        at(startRow + i, column) = v.data[Len(i)];
    return 0;
}

int DMatrix::HoleSpalte(DVektor& v, int startRow, int column) const
{
    if (column < 0 || column >= columns || startRow < 0 || startRow + v.length > rows)
        return -1;
    for (int i = 0; i < v.length; ++i)
        v.data[Len(i)] = at(startRow + i, column);
    return 0;
}

int DMatrix::SetzeZeile(const DVektor& v, int row)
{
    // A vector shorter than the row is allowed: only the first v.length cells are set.
    if (row < 0 || row >= rows || v.length > columns)
        return -1;
    for (int i = 0; i < v.length; ++i)
        at(row, i) = v.data[Len(i)];
    return 0;
}

int DMatrix::HoleZeile(DVektor& v, int row) const
{
    if (row < 0 || row >= rows || v.length > columns)
        return -1;
    for (int i = 0; i < v.length; ++i)
        v.data[Len(i)] = at(row, i);
    return 0;
}

namespace {

[[nodiscard]] bool BlockFits(const DMatrix& m, const DMatrix& block, int startRow, int startColumn, int endColumn)
{
    // endColumn is only checked against the matrix width; the extent copied comes from the block's
    // own size. In a 4 x 4 matrix a 2 x 2 block fits at (2, 2) but not at (3, 2).
    return endColumn <= m.columns && startRow >= 0 && startColumn >= 0 && startRow + block.rows <= m.rows &&
           startColumn + block.columns <= m.columns;
}

} // namespace

int DMatrix::SetzeTeilmatrix(const DMatrix& block, int startRow, int startColumn, int endColumn)
{
    if (!BlockFits(*this, block, startRow, startColumn, endColumn))
        return -1;
    for (int r = 0; r < block.rows; ++r)
        for (int c = 0; c < block.columns; ++c)
            at(startRow + r, startColumn + c) = block.at(r, c);
    return 0;
}

int DMatrix::HoleTeilmatrix(DMatrix& block, int startRow, int startColumn, int endColumn) const
{
    // The caller sizes the block beforehand, and that size selects how much is read.
    if (!BlockFits(*this, block, startRow, startColumn, endColumn))
        return -1;
    for (int r = 0; r < block.rows; ++r)
        for (int c = 0; c < block.columns; ++c)
            block.at(r, c) = at(startRow + r, startColumn + c);
    return 0;
}

int ZeilenInMatrix3Aufgefuellt(const DVektor& a, const DVektor& b, const DVektor& c, DMatrix& out, int n)
{
    // c must have exactly n elements, a may have more, and b may have any length. With n = 4 and
    // two elements in b, row 1 becomes b0, b1, 0, 0.
    if (n != c.length || a.length < n)
        return -2;
    if (n != out.columns)
        return -3;
    if (out.rows != 3)
        return -4;
    for (int i = 0; i < n; ++i) {
        out.at(0, i) = a.data[Len(i)];
        out.at(1, i) = i < b.length ? b.data[Len(i)] : 0.0;
        out.at(2, i) = c.data[Len(i)];
    }
    return 1;
}
