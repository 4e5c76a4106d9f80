/*
 * Shrinks a Bayer mosaic sideways by reading 2 x 2 windows at a regular advance, or at the
 * advances held in tabelle, and correcting their four values with fixed integer formulas. Zellen
 * hands whole cells of a row pair to a callback; Pixel slides the window row by row and yields one
 * colour pixel per stop. The table variants call TabelleFuer before they traverse, because the
 * bands only read the table. A failure inside the bands leaves as a thrown int, while the return
 * value reports unusable images. Unterabtastung and ZeilenMittelung use neither traversal and run
 * as plain loops.
 */
#include "BMBinning.h"

#include "BandRunner.h"
#include "PixelBaender.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int kTabellenLaenge = 2222;

// The upper bound is raised to at least 0 because std::clamp needs ordered bounds; a negative
// maximum therefore yields 0.
[[nodiscard]] int Begrenzt(long long v, int maximum)
{
    return static_cast<int>(std::clamp<long long>(v, 0, std::max(maximum, 0)));
}

// No bounds check: callers keep r and c inside the image. The factors are widened before
// multiplying so that large images do not overflow int. A const matrix still gives a writable
// pointer.
uint16_t* Px(const CI2Matrix& m, int r, int c)
{
    return m.data + std::size_t(r) * std::size_t(m.columns) + std::size_t(c);
}

[[nodiscard]] bool Gueltig(const CI2Matrix& m)
{
    return m.data && m.rows > 0 && m.columns > 0;
}

// The traversals take their limits from the first plane alone, so equal plane sizes are what keeps
// writes to the other two in bounds. The input may have any size.
[[nodiscard]] bool GleicheEbenen(const CI2Matrix& in, const CI2Matrix& b, const CI2Matrix& g, const CI2Matrix& c)
{
    return Gueltig(in) && Gueltig(b) && Gueltig(g) && Gueltig(c) && b.rows == g.rows && b.rows == c.rows &&
           b.columns == g.columns && b.columns == c.columns;
}

// Positions of the roles in a 2 x 2 window, as (row, column) offsets.
struct Rollen {
    int cr, cc; // c; b at (1 - cr, 1 - cc), a at (1 - cr, cc), d at (cr, 1 - cc)
};

// Only the two low bits count. Phase 0 puts c at (0, 0), d at (0, 1), a at (1, 0) and b at (1, 1);
// phase 1 swaps the columns, phase 2 the rows.
Rollen RollenAus(int phase)
{
    return {(phase >> 1) & 1, phase & 1};
}

struct Werte {
    int a, b, c, d;
};

// The window at (r, x) with its right column at xr.
Werte Lesen(const CI2Matrix& in, int r, int x, int xr, Rollen ro)
{
    auto at = [&](int dr, int dc) { return int(*Px(in, r + dr, dc ? xr : x)); };
    return {at(1 - ro.cr, ro.cc), at(1 - ro.cr, 1 - ro.cc), at(ro.cr, ro.cc), at(ro.cr, 1 - ro.cc)};
}

} // namespace

// The weights s + 1 and -s add up to 1, so equal partners pass unchanged. With step 5, s is 2: a =
// 1000 over c = 900 gives a' = 3000 - 1800 = 1200 and c' = 2700 - 2000 = 700. Strong contrast can
// leave the range, hence the limits.
BMBinning::Zelle BMBinning::BinningEntmischung(int a, int b, int c, int d, int step, int maximum)
{
    const long long s = step / 2;
    return {Begrenzt((s + 1) * a - s * c, maximum), Begrenzt((s + 1) * b - s * d, maximum),
            Begrenzt((s + 1) * c - s * a, maximum), Begrenzt((s + 1) * d - s * b, maximum)};
}

// Each colour is first computed at 1/e of its size and multiplied by e at the end, so results are
// multiples of e before limiting.
BMBinning::Farben BMBinning::FarbBinningZelle(int a, int b, int c, int d, int e, int maximum)
{
    long long o = e, m = e, l = e;
    switch (e) {
    case 3: case 5: case 7: case 9: case 11: case 15: {
        // For e = 5, k = 2, K = 3 and div = 65. The weights of o are 27, 12, -18 and -8, together
        // 13, so a flat cell of 1000 gives 13000 / 65 = 200 and comes out as 1000; a flat 1003
        // also truncates to 200 and 1000.
        const long long k = (e - 1) / 2, K = k + 1, g = a + d, h = b + c;
        const long long div = e * (K * K + k * k);
        o = (K * K * K * b + k * k * K * c - k * K * K * a - k * k * k * d) / div;
        m = (K * K * K * c + k * k * K * b - k * K * K * d - k * k * k * a) / div;
        l = (K * g - k * h) / (2 * e);
        break;
    }
    default:
        break;
    }
    return {Begrenzt(e * o, maximum), Begrenzt(e * m, maximum), Begrenzt(e * l, maximum)};
}

// Without a list the present table stays untouched; with an empty one it is filled with the plain
// base.
void BMBinning::TabelleAnlegen(int base)
{
    if (!listeGesetzt)
        return;
    const int n = std::max(laenge, kTabellenLaenge) + 1;
    tabelle.assign(std::size_t(n), base);
    // The first cell starts at column 0 and has no advance that could move it, so breakpoints in
    // columns 0 and 1 are skipped.
    std::size_t i = 0;
    while (i < bruchstellen.size() && bruchstellen[i] <= 1)
        ++i;
    if (i == bruchstellen.size())
        return;
    long long pos = 0;
    // pos follows the regular grid. With base 10 and a breakpoint at 20, cell 2 moves to 22: entry
    // 2 becomes 12, entry 3 becomes 8, and cell 3 starts at 30 again. The loop ends one entry
    // early because k + 1 is written too.
    for (int k = 1; k + 1 < n; ++k) {
        pos += base;
        int shift = 0;
        for (;;) {
            while (i < bruchstellen.size() && bruchstellen[i] < pos)
                ++i;
            if (i == bruchstellen.size() || bruchstellen[i] > pos + 1)
                break;
            // Moving by two keeps the column parity, and with it the Bayer colours under the
            // window. The new position is tested again, so adjacent breakpoints add up to a larger
            // shift.
            pos += 2;
            shift += 2;
        }
        if (shift) {
            tabelle[std::size_t(k)] += shift;
            tabelle[std::size_t(k + 1)] -= shift;
            pos -= shift;
        }
    }
}

void BMBinning::Neuaufbau()
{
    // A step past half of int has no double in int; its cells lie beyond
    // any image from the second on, whatever the table holds.
    if (tabellenModus == 3 || tabellenModus == 6)
        TabelleAnlegen(int(std::clamp<long long>(2LL * schrittweite, INT32_MIN, INT32_MAX)));
    else if (tabellenModus == 4)
        TabelleAnlegen(schrittweite);
}

void TabellenModusSetzen(BMBinning& binning, int mode)
{
    binning.tabellenModus = mode;
    binning.Neuaufbau();
}

// The table's base depends on the step, and TabelleFuer compares only mode and length. Assigning
// schrittweite directly would leave a table with the old advances in use.
void BMBinning::SchrittweiteSetzen(int step)
{
    schrittweite = step;
    Neuaufbau();
}

// Only the first int of each triple is read: {2, 40, 0, 0, 12, 0, 0} yields 12 and 40.
void BMBinning::TabellenWerteSetzen(const int32_t* liste)
{
    std::vector<int> neu;
    if (liste && liste[0] > 0) {
        const int count = liste[0];
        neu.reserve(std::size_t(count));
        for (int k = 0; k < count; ++k)
            neu.push_back(liste[1 + 3 * k]);
        // The table walk needs them ascending.
        std::sort(neu.begin(), neu.end());
    }
    // The breakpoints and their table change together: a table that finds
    // no memory leaves the old breakpoints with the old table.
    const bool vorher = listeGesetzt;
    // After the swap neu holds the old breakpoints, which the catch block swaps back.
    bruchstellen.swap(neu);
    listeGesetzt = true;
    try {
        Neuaufbau();
    } catch (...) {
        bruchstellen.swap(neu);
        listeGesetzt = vorher;
        throw;
    }
}

void BMBinning::TabelleFuer(int mode, int cells)
{
    // A table operation before any list has been set works on the regular
    // grid rather than on no table at all.
    listeGesetzt = true;
    // Setting the mode to 0 forces the rebuild below. laenge only grows, so later calls in the
    // same mode with narrower images reuse the longer table.
    if (cells + 1 > laenge) {
        laenge = cells + 1;
        tabellenModus = 0;
    }
    if (tabellenModus != mode || tabelle.size() < std::size_t(laenge) + 1) {
        tabellenModus = mode;
        Neuaufbau();
    }
}

// Calls fn(i, j, x) for output row pair i and cell j whose input cell
// starts at column x; cells stop where their two columns leave the source.
// Row pairs are independent (the table is only read), so they run in bands.
template <class CellFn>
void BMBinning::Zellen(const CI2Matrix& in, int rowPairs, int cells, bool mitTabelle, long long abstand,
                       CellFn&& fn) const
{
    // Limits only the source side; the caller's count must already fit the output. fn may run for
    // several row pairs at once and must write only to its own.
    rowPairs = std::min(rowPairs, in.rows / 2);
    if (rowPairs <= 0)
        return;
    if (const int code = BandRunner{rowPairs, BandHoehe(rowPairs, 2 * in.columns)}.Run([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            long long x = 0;
            for (int j = 0; j < cells; ++j) {
                // Tested before the cast, so x fits an int. With 100 columns and an advance of 10,
                // cells start at 0 to 90 and the eleventh is not written.
                if (x < 0 || x + 1 >= in.columns)
                    break;
                fn(i, j, static_cast<int>(x));
                // Also runs after the last cell, so the table must hold entry number cells.
                x += mitTabelle ? tabelle[std::size_t(j) + 1] : abstand;
            }
        }
        return 0;
    }))
        throw code;
}

namespace {

// One output cell (rows 2i, 2i + 1, columns 2j, 2j + 1) at the same roles.
void Schreiben(CI2Matrix& out, int i, int j, Rollen ro, int a, int b, int c, int d)
{
    *Px(out, 2 * i + 1 - ro.cr, 2 * j + ro.cc) = uint16_t(a);
    *Px(out, 2 * i + 1 - ro.cr, 2 * j + 1 - ro.cc) = uint16_t(b);
    *Px(out, 2 * i + ro.cr, 2 * j + ro.cc) = uint16_t(c);
    *Px(out, 2 * i + ro.cr, 2 * j + 1 - ro.cc) = uint16_t(d);
}

} // namespace

int BMBinning::BayerBinning(const CI2Matrix& in, CI2Matrix& out, int phase)
{
    if (!Gueltig(in) || !Gueltig(out))
        return -1;
    const Rollen ro = RollenAus(phase);
    const int cells = out.columns / 2;
    const bool odd = out.columns & 1;
    const bool mitTabelle = false;
    const long long abstand = 2LL * schrittweite;
    Zellen(in, out.rows / 2, cells + (odd ? 1 : 0), mitTabelle, abstand, [&](int i, int j, int x) {
        // The odd last column has no right neighbour to write. Its two pixels are vertical
        // partners in either role, so the phase does not matter here.
        if (j == cells) {
            const long long s = schrittweite / 2;
            const int top = *Px(in, 2 * i, x), bottom = *Px(in, 2 * i + 1, x);
            *Px(out, 2 * i, 2 * j) = uint16_t(Begrenzt((s + 1) * top - s * bottom, maximum));
            *Px(out, 2 * i + 1, 2 * j) = uint16_t(Begrenzt((s + 1) * bottom - s * top, maximum));
            return;
        }
        const Werte w = Lesen(in, 2 * i, x, x + 1, ro);
        const Zelle z = BinningEntmischung(w.a, w.b, w.c, w.d, schrittweite, maximum);
        Schreiben(out, i, j, ro, z.a, z.b, z.c, z.d);
    });
    return 0;
}

int BMBinning::BayerBinningTabelle(const CI2Matrix& in, CI2Matrix& out, int phase)
{
    if (!Gueltig(in) || !Gueltig(out))
        return -1;
    // The extra cell covers the advance read after an odd last column.
    TabelleFuer(6, out.columns / 2 + 1);
    const Rollen ro = RollenAus(phase);
    const int cells = out.columns / 2;
    const bool odd = out.columns & 1;
    Zellen(in, out.rows / 2, cells + (odd ? 1 : 0), true, 0, [&](int i, int j, int x) {
        if (j == cells) {
            const long long s = schrittweite / 2;
            const int top = *Px(in, 2 * i, x), bottom = *Px(in, 2 * i + 1, x);
            *Px(out, 2 * i, 2 * j) = uint16_t(Begrenzt((s + 1) * top - s * bottom, maximum));
            *Px(out, 2 * i + 1, 2 * j) = uint16_t(Begrenzt((s + 1) * bottom - s * top, maximum));
            return;
        }
        const Werte w = Lesen(in, 2 * i, x, x + 1, ro);
        const Zelle z = BinningEntmischung(w.a, w.b, w.c, w.d, schrittweite, maximum);
        Schreiben(out, i, j, ro, z.a, z.b, z.c, z.d);
    });
    return 0;
}

int BMBinning::BayerBinningModus(const CI2Matrix& in, CI2Matrix& out, int phase)
{
    if (!Gueltig(in) || !Gueltig(out))
        return -1;
    const Rollen ro = RollenAus(phase);
    // In mode 1 the right column lies a whole step away: with step 5 the cells read columns 0 and
    // 5, then 10 and 15, evenly spaced. An odd step gives that column the opposite parity, as the
    // roles require.
    const int rechts = modus == 1 ? schrittweite : 1;
    Zellen(in, out.rows / 2, out.columns / 2, false, 2LL * schrittweite, [&](int i, int j, int x) {
        // Zellen checks only x + 1, so the wider window of mode 1 needs its own limit.
        if (x + rechts >= in.columns)
            return;
        const Werte w = Lesen(in, 2 * i, x, x + rechts, ro);
        if (modus == 3) {
            const Farben f = FarbBinningZelle(w.a, w.b, w.c, w.d, schrittweite, maximum);
            Schreiben(out, i, j, ro, f.gruen, f.b, f.c, f.gruen);
            return;
        }
        Zelle z = BinningEntmischung(w.a, w.b, w.c, w.d, schrittweite, maximum);
        // Both halves truncate before the sum: 7 and 9 give 3 + 4 = 7.
        if (modus == 2)
            z.a = z.d = z.a / 2 + z.d / 2;
        Schreiben(out, i, j, ro, z.a, z.b, z.c, z.d);
    });
    return 0;
}

namespace {

void AlleVier(CI2Matrix& plane, int i, int j, int v)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            *Px(plane, 2 * i + r, 2 * j + c) = uint16_t(v);
}

} // namespace

int BMBinning::FarbBinningVolleGroesse(const CI2Matrix& in, CI2Matrix& bE, CI2Matrix& gE, CI2Matrix& cE, int phase)
{
    if (!GleicheEbenen(in, bE, gE, cE))
        return -1;
    const Rollen ro = RollenAus(phase);
    Zellen(in, bE.rows / 2, bE.columns / 2, false, 2LL * schrittweite, [&](int i, int j, int x) {
        const Werte w = Lesen(in, 2 * i, x, x + 1, ro);
        const Farben f = FarbBinningZelle(w.a, w.b, w.c, w.d, schrittweite, maximum);
        AlleVier(bE, i, j, f.b);
        AlleVier(gE, i, j, f.gruen);
        AlleVier(cE, i, j, f.c);
    });
    return 0;
}

int BMBinning::FarbBinningVolleGroesseTabelle(const CI2Matrix& in, CI2Matrix& bE, CI2Matrix& gE, CI2Matrix& cE,
                                              int phase)
{
    if (!GleicheEbenen(in, bE, gE, cE))
        return -1;
    TabelleFuer(3, bE.columns / 2 + 1);
    const Rollen ro = RollenAus(phase);
    Zellen(in, bE.rows / 2, bE.columns / 2, true, 0, [&](int i, int j, int x) {
        const Werte w = Lesen(in, 2 * i, x, x + 1, ro);
        const Farben f = FarbBinningZelle(w.a, w.b, w.c, w.d, schrittweite, maximum);
        AlleVier(bE, i, j, f.b);
        AlleVier(gE, i, j, f.gruen);
        AlleVier(cE, i, j, f.c);
    });
    return 0;
}

namespace {

// Pixel traversal: output pixel (i, j) from the window at input (i, x_j),
// roles placed so that c stays on the phase's colour; rows 0 .. R - 2, the
// last row a copy of the one above. next(j, x) gives x_{j+1}.
template <class Next>
void Pixel(const CI2Matrix& in, CI2Matrix& bE, CI2Matrix& gE, CI2Matrix& cE, int phase, int step, int maximum,
           int columns, Next&& next)
{
    const Rollen ro = RollenAus(phase);
    // The window reads row i + 1, so the last source row starts none.
    const int rows = std::min(bE.rows - 1, in.rows - 1);
    // Each output row reads its source row and the one below and writes
    // only itself: rows run in bands, the last row's copy after the join.
    if (rows > 0)
        if (const int code = BandRunner{rows, BandHoehe(rows, in.columns)}.Run([&](int first, int end) {
            for (int i = first; i < end; ++i) {
                long long x = 0;
                for (int j = 0; j < columns; ++j) {
                    if (x < 0 || x + 1 >= in.columns)
                        break;
                    const int xi = static_cast<int>(x);
                    // Flips the roles with the parity of the window's corner. For phase 0, c sits
                    // on even rows and columns; a window at (1, 5) gets offsets (1, 1) and finds c
                    // at (2, 6).
                    const Rollen hier{ro.cr ^ (i & 1), ro.cc ^ (xi & 1)};
                    const Werte w = Lesen(in, i, xi, xi + 1, hier);
                    const BMBinning::Farben f = BMBinning::FarbBinningZelle(w.a, w.b, w.c, w.d, step, maximum);
                    *Px(bE, i, j) = uint16_t(f.b);
                    *Px(gE, i, j) = uint16_t(f.gruen);
                    *Px(cE, i, j) = uint16_t(f.c);
                    x = next(j, x);
                }
            }
            return 0;
        }))
            throw code;
    // Copies only when the row above was reached; with a shorter source the remaining rows keep
    // their content.
    if (bE.rows >= 2 && rows == bE.rows - 1)
        for (CI2Matrix* p : {&bE, &gE, &cE})
            std::copy(Px(*p, rows - 1, 0), Px(*p, rows - 1, 0) + p->columns, Px(*p, rows, 0));
}

} // namespace

int BMBinning::FarbBinningHalbeGroesse(const CI2Matrix& in, CI2Matrix& bE, CI2Matrix& gE, CI2Matrix& cE, int phase)
{
    if (!GleicheEbenen(in, bE, gE, cE))
        return -1;
    const int s = schrittweite;
    Pixel(in, bE, gE, cE, phase, s, maximum, bE.columns, [s](int, long long x) { return x + s; });
    return 0;
}

int BMBinning::FarbBinningHalbeGroesseTabelle(const CI2Matrix& in, CI2Matrix& bE, CI2Matrix& gE, CI2Matrix& cE,
                                              int phase)
{
    if (!GleicheEbenen(in, bE, gE, cE))
        return -1;
    // The table advances by single pixels here, so it needs an entry for each output column, not
    // for each pair.
    TabelleFuer(4, bE.columns + 1);
    Pixel(in, bE, gE, cE, phase, schrittweite, maximum, bE.columns,
          [this](int j, long long x) { return x + tabelle[std::size_t(j) + 1]; });
    return 0;
}

int BMBinning::FarbBinningGefiltert(const CI2Matrix& in, CI2Matrix& bE, CI2Matrix& gE, CI2Matrix& cE, int phase)
{
    if (!GleicheEbenen(in, bE, gE, cE))
        return -1;
    const int cols = std::min(bE.columns - 1, in.columns - 1);
    Pixel(in, bE, gE, cE, phase, schrittweite, maximum, cols, [](int, long long x) { return x + 1; });
    // Must follow Pixel: its copied last row takes the corner from a column not yet filled, and
    // this loop then sets it.
    if (cols >= 1 && cols == bE.columns - 1)
        for (CI2Matrix* p : {&bE, &gE, &cE})
            for (int r = 0; r < p->rows; ++r)
                *Px(*p, r, cols) = *Px(*p, r, cols - 1);
    return 0;
}

// A step below 1 counts as 1, so one direction can stay at full density. Unusable images also
// return 0, with nothing written.
int BMBinning::Unterabtastung(const CI2Matrix& in, CI2Matrix& out, int step, int rowStep)
{
    if (step <= 1 && rowStep <= 1)
        return 1;
    if (!Gueltig(in) || !Gueltig(out))
        return 0;
    const int s = std::max(step, 1), r = std::max(rowStep, 1);
    const int q = in.columns / s;
    // Samples are packed one after another, q to a row, without regard to out.columns; rows line
    // up only when out.columns equals q.
    const std::size_t room = out.Pixels();
    std::size_t k = 0;
    for (int i = 0; i < in.rows / r; ++i)
        for (int j = 0; j < q && k < room; ++j)
            out.data[k++] = *Px(in, i * r, j * s);
    return 0;
}

int BMBinning::ZeilenMittelung(const CI2Matrix& in, CI2Matrix& out, int n)
{
    if (n < 2 || n % 2 == 0)
        return 1;
    if (!Gueltig(in) || !Gueltig(out))
        return 0;
    // Source rows that do not fill a group of n are dropped: 100 rows with n = 3 give 33, and row
    // 99 is unused. The mean truncates, so 10, 11, 11 becomes 10.
    const int rows = std::min(out.rows, in.rows / n), cols = std::min(out.columns, in.columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            long long sum = 0;
            for (int k = 0; k < n; ++k)
                sum += *Px(in, n * i + k, j);
            *Px(out, i, j) = uint16_t(sum / n);
        }
    return 0;
}
