/*
 * Works out positions for a row-major grid of target pixel locations from measured points that
 * pair a pixel location with a position. Each Berechne checks the grid, stores size and arrays
 * through Speichern, fills the target positions, and ends in RundenUndBegrenzen. The variants 000
 * and 001 correct each point from its own measured position, while 002 and 003 start at point 0
 * and chain along the rows, so a position there depends on those computed before it. A rejected
 * grid returns 1 with the target untouched.
 */
#include "PixelPosKalibrierung.h"

#include <climits>
#include <cmath>

PixelPosKalibrierung000::PixelPosKalibrierung000(double minX_, double maxX_, double minY_, double maxY_)
    : minX(minX_), maxX(maxX_), minY(minY_), maxY(maxY_)
{
}

namespace {

// A grid names cols x rows points; without a column or a row it names none,
// and its indices would run before the arrays. The point count is an int.
[[nodiscard]] bool GitterGueltig(int cols, int rows)
{
    // The cast comes before the product: 50000 x 50000 is 2.5e9, which would overflow an int
    // before the comparison.
    return cols > 0 && rows > 0 && (long long)cols * rows <= INT_MAX;
}

} // namespace

// Keeps the pointers, not copies, and the helpers read only these members, so this must run before
// them and both arrays must hold cols * rows points.
void PixelPosKalibrierung000::Speichern(int c, int r, GitterPunkt* m, GitterPunkt* t)
{
    cols = c;
    rows = r;
    measured = m;
    target = t;
}

// Writes the target pixel offset as s * (a - t) + u * (b - t) in measured pixels, then applies the
// same s and u to the measured positions. With pixel edges (10, 0) and (0, 10) and offset (5, 2),
// D is 100, s is 0.5 and u is 0.2.
int PixelPosKalibrierung000::DreieckInterpolation(int t, int a, int b)
{
    const GitterPunkt* M = measured;
    GitterPunkt* T = target;
    const int n = cols * rows;
    double s = 0, u = 0;
    // A neighbour outside the grid (a single-row grid has nothing below)
    // counts like a degenerate triangle: the point keeps its position.
    if (a >= 0 && a < n && b >= 0 && b < n) {
        const double ax = M[a].PixelX - M[t].PixelX, ay = M[a].PixelY - M[t].PixelY;
        const double bx = M[b].PixelX - M[t].PixelX, by = M[b].PixelY - M[t].PixelY;
        const double dx = T[t].PixelX - M[t].PixelX, dy = T[t].PixelY - M[t].PixelY;
        const double D = ax * by - ay * bx;
        // Collinear or coinciding neighbours give D = 0; s and u then stay 0 and the point gets
        // its measured position.
        if (D != 0 && !std::isnan(D)) {
            s = (dx * by - dy * bx) / D;
            u = (dy * ax - dx * ay) / D;
        }
        // step is a percentage: 100 applies the full correction, 50 half of it.
        s *= step * 0.01;
        u *= step * 0.01;
        T[t].PosX = M[t].PosX + s * (M[a].PosX - M[t].PosX) + u * (M[b].PosX - M[t].PosX);
        T[t].PosY = M[t].PosY + s * (M[a].PosY - M[t].PosY) + u * (M[b].PosY - M[t].PosY);
    } else {
        T[t].PosX = M[t].PosX;
        T[t].PosY = M[t].PosY;
    }
    return 0;
}

int PixelPosKalibrierung000::Berechne(int c, int r, GitterPunkt* m, GitterPunkt* t)
{
    if (!GitterGueltig(c, r))
        return 1;
    Speichern(c, r, m, t);
    // The first row has nothing above it, so it pairs the left neighbour with the one below. Point
    // 0 is not interpolated; the position it holds on entry is only rounded and limited.
    for (int k = 1; k < cols; ++k)
        DreieckInterpolation(k, k - 1, k + cols);
    for (int row = 1; row < rows; ++row) {
        const int f = row * cols, l = f + cols - 1;
        // The row's first point has no left neighbour and leans on the row
        // above alone; half the offset keeps a poor fit from moving it far.
        const int saved = step;
        step /= 2;
        DreieckInterpolation(f, f + 1, f - cols);
        step = saved;
        for (int k = f + 1; k <= l; ++k)
            DreieckInterpolation(k, k - 1, k - cols);
    }
    return RundenUndBegrenzen();
}

namespace {

double Gerundet(double v, double lo, double hi)
{
    // NaN fails both comparisons below and would pass through unlimited, so it is caught first.
    if (std::isnan(v))
        return std::trunc(lo);
    v += 0.5;
    if (v < lo)
        v = lo;
    // The limits apply before truncation, so a fractional limit is cut too: with hi 10.7, an input
    // of 12 becomes 10.
    if (v > hi)
        v = hi;
    return std::trunc(v);
}

// Target rows that run more along y than along x are not handled by the
// row-propagating variants.
[[nodiscard]] bool ZeilenEntlangY(const GitterPunkt* T, int cols)
{
    return std::fabs(T[cols - 1].PixelY - T[0].PixelY) > std::fabs(T[cols - 1].PixelX - T[0].PixelX);
}

} // namespace

int PixelPosKalibrierung000::RundenUndBegrenzen()
{
    const int n = cols * rows;
    for (int i = 0; i < n; ++i) {
        target[i].PosX = Gerundet(target[i].PosX, minX, maxX);
        target[i].PosY = Gerundet(target[i].PosY, minY, maxY);
    }
    return 0;
}

// Shifts each measured position by its pixel error times a local scale in positions per pixel. If
// a row spans 200 pixels and 100 position units, the scale is 0.5 and an error of 4 pixels moves
// the point by 2.
int PixelPosKalibrierung001::Berechne(int c, int r, GitterPunkt* m, GitterPunkt* t)
{
    if (!GitterGueltig(c, r))
        return 1;
    Speichern(c, r, m, t);
    const GitterPunkt* M = measured;
    GitterPunkt* T = target;
    T[0].PosX = M[0].PosX;
    T[0].PosY = M[0].PosY;
    const bool entlangX = std::fabs(T[cols - 1].PixelY - T[0].PixelY) <= std::fabs(T[cols - 1].PixelX - T[0].PixelX);
    // Scales from a row's end to the next row's start. The last row has no successor and reuses
    // the previous ones; a single row uses 1.
    double sprungX = 1, sprungY = 1;
    auto zeile = [&](int f, int l, double kx, double ky) {
        for (int k = f + 1; k <= l; ++k) {
            T[k].PosX = M[k].PosX + kx * (T[k].PixelX - M[k].PixelX);
            T[k].PosY = M[k].PosY + ky * (T[k].PixelY - M[k].PixelY);
        }
    };
    for (int row = 0; row < rows; ++row) {
        const int f = row * cols, l = f + cols - 1, n = l + 1;
        const double zeileX = (M[l].PosX - M[f].PosX) / (M[l].PixelX - M[f].PixelX);
        const double zeileY = (M[l].PosY - M[f].PosY) / (M[l].PixelY - M[f].PixelY);
        if (row == rows - 1) {
            zeile(f, l, entlangX ? zeileX : sprungX, entlangX ? sprungY : zeileY);
            break;
        }
        sprungX = (M[n].PosX - M[l].PosX) / (M[n].PixelX - M[l].PixelX);
        sprungY = (M[n].PosY - M[l].PosY) / (M[n].PixelY - M[l].PixelY);
        // Along the row's main direction the scale comes from the row's two ends. Across it the
        // ends barely differ in pixels, so the jump to the next row supplies the scale.
        zeile(f, l, entlangX ? zeileX : sprungX, entlangX ? sprungY : zeileY);
        T[n].PosX = M[n].PosX + sprungX * (T[n].PixelX - M[n].PixelX);
        T[n].PosY = M[n].PosY + sprungY * (T[n].PixelY - M[n].PixelY);
    }
    return RundenUndBegrenzen();
}

int PixelPosKalibrierung002::Berechne(int c, int r, GitterPunkt* m, GitterPunkt* t)
{
    // The grid check must come first, because ZeilenEntlangY reads T[cols - 1].
    if (!GitterGueltig(c, r) || ZeilenEntlangY(t, c))
        return 1;
    Speichern(c, r, m, t);
    const GitterPunkt* M = measured;
    GitterPunkt* T = target;
    T[0].PosX = M[0].PosX;
    T[0].PosY = M[0].PosY;
    double q = 1;
    for (int row = 0; row < rows; ++row) {
        const int f = row * cols, l = f + cols - 1, n = l + 1;
        const bool letzte = row == rows - 1;
        if (!letzte)
            q = (M[n].PosY - M[l].PosY) / (M[n].PixelY - M[l].PixelY);
        const double tx = T[l].PixelX - T[f].PixelX, mx = M[l].PixelX - M[f].PixelX;
        const double ty = T[l].PixelY - T[f].PixelY, my = M[l].PixelY - M[f].PixelY;
        const double MX = M[l].PosX - M[f].PosX;
        for (int k = f + 1; k <= l; ++k) {
            const double w = (T[k].PixelX - T[f].PixelX) / tx;
            // Adds the measured distance from the row start plus a share w of the row's length
            // difference, converted to position units. With tx 220, mx 200, MX 100 and w 0.5, the
            // extra is 20 * 0.5 * 100 / 200 = 5.
            T[k].PosX = T[f].PosX + (M[k].PosX - M[f].PosX) + (tx - mx) * w * MX / mx;
            T[k].PosY = T[f].PosY + (M[k].PosY - M[f].PosY) + (ty - my) * w * q;
        }
        if (!letzte) {
            // The next row starts from this row's finished last point, so the rows must be
            // processed in order.
            T[n].PosX = T[l].PosX + (T[n].PixelX - T[l].PixelX) * (M[n].PosX - M[l].PosX) / (M[n].PixelX - M[l].PixelX);
            T[n].PosY = T[l].PosY + q * (T[n].PixelY - T[l].PixelY);
        }
    }
    // Rounding waits until the whole chain is done; rounding earlier would carry each error into
    // the points that follow.
    RundenUndBegrenzen();
    return 0;
}

namespace {

// Pixel offsets modelled as (a dX + b dY, b dX + a dY); Ort inverts it.
struct SymModell {
    double a = 0, b = 0, g = 0;
    SymModell(const GitterPunkt& P, const GitterPunkt& Q)
    {
        const double dX = Q.PosX - P.PosX, dY = Q.PosY - P.PosY;
        const double dPx = Q.PixelX - P.PixelX, dPy = Q.PixelY - P.PixelY;
        // Solving for a and b divides by dX² - dY², so the two points must not differ equally far
        // in x and y. Position offset (10, 0) with pixel offset (20, 2) gives a = 2 and b = 0.2.
        const double e = 1 / (dX * dX - dY * dY);
        a = (dX * dPx - dY * dPy) * e;
        b = (dX * dPy - dY * dPx) * e;
        g = 1 / (a * a - b * b);
    }
    // Needs the final position of von and the pixel location of nach, and writes only the position
    // of nach.
    void Ort(const GitterPunkt& von, GitterPunkt& nach) const
    {
        const double px = nach.PixelX - von.PixelX, py = nach.PixelY - von.PixelY;
        nach.PosX = von.PosX + (a * px - b * py) * g;
        nach.PosY = von.PosY + (a * py - b * px) * g;
    }
};

} // namespace

int PixelPosKalibrierung003::Berechne(int c, int r, GitterPunkt* m, GitterPunkt* t)
{
    if (!GitterGueltig(c, r) || ZeilenEntlangY(t, c))
        return 1;
    Speichern(c, r, m, t);
    const GitterPunkt* M = measured;
    GitterPunkt* T = target;
    T[0].PosX = M[0].PosX;
    T[0].PosY = M[0].PosY;
    for (int row = 0; row < rows; ++row) {
        const int f = row * cols, l = f + cols - 1, n = l + 1;
        // The model is fitted to the measured row ends but applied from the target row's start,
        // which the previous pass, or point 0, has already placed.
        const SymModell zeile(M[f], M[l]);
        for (int k = f + 1; k <= l; ++k)
            zeile.Ort(T[f], T[k]);
        if (row < rows - 1)
            SymModell(M[l], M[n]).Ort(T[l], T[n]);
    }
    RundenUndBegrenzen();
    return 0;
}
