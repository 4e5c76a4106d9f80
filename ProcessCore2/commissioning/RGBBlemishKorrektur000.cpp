/*
 * Repairs single pixels, columns and rows in three planes, in place. Korrigieren binds the planes
 * through Vorbereiten and then works through points, columns and rows in that order, so later
 * defects see values written by earlier ones. The base class estimates B from undamaged
 * directions, weighted by smoothness, and lets A and C follow B's new value through neighbour
 * ratios. RGBBlemishKorrektur001 differs only in how it settles a column's value.
 * RGBBlemishKorrektur002 instead picks the plane by the pixel's Bayer colour and refills a 2x2
 * block of it, guided by another plane.
 */
#include "RGBBlemishKorrektur000.h"

#include "CBlemishPixel2.h"
#include "RGBEbenen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

[[nodiscard]] int Max1(int v)
{
    return v == 0 ? 1 : v;
}

// Truncation of an estimate that is an exact integer in real arithmetic must
// not drop to the integer below through rounding of the ratios: a constant
// plane guided by another constant plane has to come back unchanged. The
// nudge is far below one count for every 16-bit value.
[[nodiscard]] int SaettigenGenau(double v)
{
    // The nudge points away from zero, so 299.99999999999994 becomes 300 and a negative estimate
    // is treated symmetrically.
    v += std::copysign(1e-9 * std::max(1.0, std::fabs(v)), v);
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Limits the reported count to the entries the container holds, so the loops cannot run past its
// end.
template <class T>
[[nodiscard]] int Anzahl(int gemeldet, const DefektListe<T>& liste)
{
    return std::clamp(gemeldet, 0, liste.count);
}

} // namespace

int RGBBlemishKorrektur000::Korrigieren(CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CBlemishPixel2* list)
{
    bildA = a;
    bildB = b;
    bildC = c;
    liste = list;
    Vorbereiten();
    if (!Gebunden())
        return 1;
    // A defect too near the edge is left as it is; the others are still corrected.
    for (int i = 0; i < punktAnzahl; ++i)
        static_cast<void>(PunktKorrigieren(i));
    for (int i = 0; i < spaltenAnzahl; ++i)
        static_cast<void>(SpalteKorrigieren(i));
    for (int i = 0; i < zeilenAnzahl; ++i)
        static_cast<void>(ZeileKorrigieren(i));
    return 1;
}

int RGBBlemishKorrektur000::Vorbereiten()
{
    zeilenRand = 3;
    spaltenRand = 3;
    BildZeigerZuruecksetzen();
    // Counts are cleared before the early return, so a failed binding or a null list leaves no
    // entries from a previous call to process.
    punktAnzahl = spaltenAnzahl = zeilenAnzahl = 0;
    if (!Gebunden() || !liste)
        return 1;
    punktAnzahl = Anzahl(liste->pointCount, liste->points);
    spaltenAnzahl = Anzahl(liste->columnDefectCount, liste->columnDefects);
    zeilenAnzahl = Anzahl(liste->rowDefectCount, liste->rowDefects);
    punkte = liste->points.begin();
    spalten = liste->columnDefects.begin();
    zeilen = liste->rowDefects.begin();
    return 1;
}

int RGBBlemishKorrektur000::BildZeigerZuruecksetzen()
{
    pBEnde = EbenenBinden(*this) ? pB + bildA->Pixels() : nullptr;
    return 1;
}

// Interpolates p[0] from two samples on each side without reading p[0] itself: 100, 110, 130, 140
// give (960 - 240) / 6 = 120. The cost is the largest second difference once e is inserted, here 0
// and raised to 1 so that callers can divide by sums of costs. The estimate may overshoot or go
// negative (300, 0, 0, 300 gives -100), so callers clamp it.
int RGBBlemishKorrektur000::Schaetzen(const uint16_t* p, int d, int* cost)
{
    const int m2 = p[-2 * std::ptrdiff_t(d)];
    const int m1 = p[-std::ptrdiff_t(d)];
    const int p1 = p[d];
    const int p2 = p[2 * std::ptrdiff_t(d)];
    const int e = (4 * (m1 + p1) - m2 - p2) / 6;
    int k = std::max({std::abs(m2 + e - 2 * m1), std::abs(m1 + p1 - 2 * e), std::abs(e + p2 - 2 * p1)});
    *cost = k == 0 ? 1 : k;
    return e;
}

// Scales b[0] by the ratio of the neighbour sums: b[0] = 1000 with x neighbours 300 and 500 and b
// neighbours 800 and 1200 gives 400.
int RGBBlemishKorrektur000::FarbwertAusVerhaeltnis(const uint16_t* b, const uint16_t* x, int d)
{
    const double zaehler = double(x[-std::ptrdiff_t(d)]) + double(x[d]);
    const double nenner = double(Max1(b[-std::ptrdiff_t(d)])) + double(Max1(b[d]));
    // Saturated: the ratio of 16-bit samples can exceed the int range.
    return int(std::min(double(b[0]) * zaehler / nenner, 2147483647.0));
}

// pB[k] must already hold its corrected value, since both ratios are multiplied by it.
void RGBBlemishKorrektur000::Uebertragen(std::size_t k, int d)
{
    pA[k] = uint16_t(Begrenzen(FarbwertAusVerhaeltnis(pB + k, pA + k, d)));
    pC[k] = uint16_t(Begrenzen(FarbwertAusVerhaeltnis(pB + k, pC + k, d)));
}

// Translates a list entry to image coordinates and tests the margins. The widest use, the 2x2
// blocks, reads from two pixels before to three pixels after the position, which the limits 3 and
// size - 4 leave room for.
bool RGBBlemishKorrektur000::PunktStelle(int i, int& r, int& c) const
{
    if (!Gebunden() || i < 0 || i >= punktAnzahl)
        return false;
    r = punkte[i].row - zeilenOffset;
    c = punkte[i].column - spaltenOffset;
    return !(r < zeilenRand || r >= rows - 4 || c < spaltenRand || c >= columns - 4);
}

// The row itself must lie inside the margins, while the column range is merely cut to them. bis is
// inclusive: at columns - 4 the farthest sample, three ahead, is the last column. A run wholly in
// the margin still returns true with von > bis, and the caller's loop then does nothing.
bool RGBBlemishKorrektur000::ZeilenLauf(int i, int& r, int& von, int& bis) const
{
    if (!Gebunden() || i < 0 || i >= zeilenAnzahl)
        return false;
    r = zeilen[i].row - zeilenOffset;
    if (r < zeilenRand || r >= rows - 4)
        return false;
    von = std::max(zeilen[i].firstColumn - spaltenOffset, spaltenRand);
    bis = std::min(zeilen[i].lastColumn - spaltenOffset, columns - 4);
    return true;
}

bool RGBBlemishKorrektur000::SpaltenLauf(int i, int& c, int& von, int& bis) const
{
    if (!Gebunden() || i < 0 || i >= spaltenAnzahl)
        return false;
    c = spalten[i].column - spaltenOffset;
    if (c < spaltenRand || c >= columns - 4)
        return false;
    von = std::max(spalten[i].firstRow - zeilenOffset, zeilenRand);
    bis = std::min(spalten[i].lastRow - zeilenOffset, rows - 4);
    return true;
}

RGBBlemishKorrektur000::DreiSchaetzungen RGBBlemishKorrektur000::DreiSchaetzen(const uint16_t* p, int s0, int s1,
                                                                               int s2)
{
    DreiSchaetzungen d{{s0, s1, s2}, {}, {}};
    for (int j = 0; j < 3; ++j)
        d.e[j] = Schaetzen(p, d.stride[j], &d.cost[j]);
    return d;
}

// Strict comparisons let the earlier stride win a tie, so the order of strides given to
// DreiSchaetzen is a preference order.
int RGBBlemishKorrektur000::DreiSchaetzungen::Guenstigste() const
{
    int j = 0;
    if (cost[1] < cost[j])
        j = 1;
    if (cost[2] < cost[j])
        j = 2;
    return j;
}

// Mean weighted by inverse cost, with the fractions cleared. Estimates 100, 130, 170 at costs 1,
// 2, 4 give (800 + 520 + 340) / 14, which is 118 for an integer T. T must be wide, since a product
// of one estimate and two costs can exceed 32 bits.
template <class T>
T RGBBlemishKorrektur000::DreiSchaetzungen::Gewichtet() const
{
    const T e1 = e[0], e2 = e[1], e3 = e[2];
    const T k1 = cost[0], k2 = cost[1], k3 = cost[2];
    return (e1 * k2 * k3 + e2 * k1 * k3 + e3 * k1 * k2) / (k2 * k3 + k1 * k3 + k1 * k2);
}

int RGBBlemishKorrektur000::PunktKorrigieren(int i)
{
    int r = 0, c = 0;
    if (!PunktStelle(i, r, c))
        return 0;
    const std::size_t k = Stelle(r, c);
    int cH = 0, cV = 0;
    const int64_t eH = Schaetzen(pB + k, 1, &cH);
    const int64_t eV = Schaetzen(pB + k, columns, &cV);
    // Each estimate is weighted by the other's cost: 100 at cost 1 and 130 at cost 2 give 330 / 3
    // = 110.
    pB[k] = uint16_t(Begrenzen((eH * cV + eV * cH) / (cH + cV)));
    Uebertragen(k, cV < cH ? columns : 1);
    return 1;
}

int RGBBlemishKorrektur000::ZeileKorrigieren(int i)
{
    int r = 0, von = 0, bis = -1;
    if (!ZeilenLauf(i, r, von, bis))
        return 0;
    for (int c = von; c <= bis; ++c) {
        const std::size_t k = Stelle(r, c);
        // No stride runs along the row, whose other pixels are defective too. The samples come
        // from the two rows above and below, so the order of columns does not affect the result.
        const DreiSchaetzungen d = DreiSchaetzen(pB + k, columns, columns - 1, columns + 1);
        pB[k] = uint16_t(Begrenzen(d.Gewichtet<int64_t>()));
        Uebertragen(k, d.stride[d.Guenstigste()]);
    }
    return 1;
}

// With mitteln the three estimates are blended, otherwise the cheapest one is taken alone. Either
// way A and C follow the cheapest direction. The strides all leave the defective column, so no
// sample comes from it.
int RGBBlemishKorrektur000::SpalteAusDreiRichtungen(int i, bool mitteln)
{
    int c = 0, von = 0, bis = -1;
    if (!SpaltenLauf(i, c, von, bis))
        return 0;
    for (int r = von; r <= bis; ++r) {
        const std::size_t k = Stelle(r, c);
        const DreiSchaetzungen d = DreiSchaetzen(pB + k, 1, columns - 1, columns + 1);
        const int j = d.Guenstigste();
        pB[k] = uint16_t(Begrenzen(mitteln ? int64_t(d.Gewichtet<double>()) : d.e[j]));
        Uebertragen(k, d.stride[j]);
    }
    return 1;
}

int RGBBlemishKorrektur000::SpalteKorrigieren(int i)
{
    return SpalteAusDreiRichtungen(i, true);
}

int RGBBlemishKorrektur000::SetOffset(int rowOffset, int columnOffset)
{
    zeilenOffset = rowOffset;
    spaltenOffset = columnOffset;
    return 1;
}

int RGBBlemishKorrektur000::GetOffset(int* offsets)
{
    if (offsets) {
        offsets[0] = zeilenOffset;
        offsets[1] = spaltenOffset;
    }
    return 1;
}

int RGBBlemishKorrektur001::SpalteKorrigieren(int i)
{
    return SpalteAusDreiRichtungen(i, false);
}

// Returns the plane index of the pixel's colour: 0 for A, 2 for C, 1 for B. With bayerPhase 0,
// (0,0) is A, (1,1) is C, and (0,1) and (1,0) are B. Coordinates are those after the offset is
// subtracted.
int RGBBlemishKorrektur002::Farbe(int r, int c) const
{
    const int zeile = (bayerPhase >> 1) & 1;
    const int spalte = bayerPhase & 1;
    const bool gleicheZeile = (r & 1) == zeile;
    const bool gleicheSpalte = (c & 1) == spalte;
    if (gleicheZeile && gleicheSpalte)
        return 0;
    if (!gleicheZeile && !gleicheSpalte)
        return 2;
    return 1;
}

// Estimates the two missing samples at 0 and d by interpolating the ratio x/g from positions -2,
// -1, 2 and 3, then multiplying by the guide at each gap. The weights sum to 1, so a constant
// ratio of 0.5 with guide values 800 and 900 gives 400 and 450. The guide must therefore be usable
// inside the gap. The cost adds up bends and slopes of x with both estimates in place.
int RGBBlemishKorrektur002::PaarSchaetzen(const uint16_t* g, const uint16_t* x, int d, int* e0, int* e1,
                                           float* cost)
{
    const std::ptrdiff_t s = d;
    auto rho = [&](int k) { return double(x[k * s]) / double(Max1(g[k * s])); };
    const double rm2 = rho(-2), rm1 = rho(-1), r2 = rho(2), r3 = rho(3);
    // A ratio against a guide of 0 (counted as 1) can leave the int range;
    // the estimates saturate and the costs are summed in 64 bits.
    const int64_t a = SaettigenGenau((0.5 * r2 + rm1 - 0.3 * rm2 - 0.2 * r3) * double(Max1(g[0])));
    const int64_t b = SaettigenGenau((0.5 * rm1 + r2 - 0.3 * r3 - 0.2 * rm2) * double(Max1(g[s])));
    const int64_t xm2 = x[-2 * s], xm1 = x[-s], x2 = x[2 * s], x3 = x[3 * s];
    const int64_t summe = std::abs(xm2 + a - 2 * xm1) + std::abs(xm1 + b - 2 * a) + std::abs(a + x2 - 2 * b) +
                          std::abs(b + x3 - 2 * x2) + std::abs(xm2 - a) + std::abs(xm1 - b) + std::abs(a - x2) +
                          std::abs(b - x3);
    *e0 = int(a);
    *e1 = int(b);
    *cost = float(summe);
    return 0;
}

RGBBlemishKorrektur002::Paar RGBBlemishKorrektur002::Schaetze(const uint16_t* g, const uint16_t* x,
                                                              std::ptrdiff_t from, int stride)
{
    Paar p{};
    PaarSchaetzen(g + from, x + from, stride, &p.e0, &p.e1, &p.cost);
    return p;
}

// Each cell of the block belongs to one vertical and one horizontal pair and takes the cheaper, so
// cells of one pair may end up with different sources. The estimates read x only outside the
// block, so no cell depends on its damaged neighbours.
int RGBBlemishKorrektur002::PunktblockKorrigieren(const uint16_t* g, uint16_t* x)
{
    const std::ptrdiff_t n = columns;
    const Paar sp0 = Schaetze(g, x, 0, columns);
    const Paar sp1 = Schaetze(g, x, 1, columns);
    const Paar ze0 = Schaetze(g, x, 0, 1);
    const Paar ze1 = Schaetze(g, x, n, 1);
    // On equal costs the column pair wins.
    x[0] = uint16_t(Begrenzen(sp0.cost <= ze0.cost ? sp0.e0 : ze0.e0));
    x[1] = uint16_t(Begrenzen(sp1.cost <= ze0.cost ? sp1.e0 : ze0.e1));
    x[n] = uint16_t(Begrenzen(sp0.cost <= ze1.cost ? sp0.e1 : ze1.e0));
    x[n + 1] = uint16_t(Begrenzen(sp1.cost <= ze1.cost ? sp1.e1 : ze1.e1));
    return 0;
}

// Horizontal pairs are left out because their samples would lie in the defective rows. The
// diagonals replace them: dr joins x[0] with x[n + 1], and dl joins x[1] with x[n].
int RGBBlemishKorrektur002::ZeilenblockKorrigieren(const uint16_t* g, uint16_t* x)
{
    const std::ptrdiff_t n = columns;
    const Paar sp0 = Schaetze(g, x, 0, columns);
    const Paar sp1 = Schaetze(g, x, 1, columns);
    const Paar dr = Schaetze(g, x, 0, columns + 1);
    const Paar dl = Schaetze(g, x, 1, columns - 1);
    // On equal costs the column pair wins.
    x[0] = uint16_t(Begrenzen(sp0.cost <= dr.cost ? sp0.e0 : dr.e0));
    x[1] = uint16_t(Begrenzen(sp1.cost <= dl.cost ? sp1.e0 : dl.e0));
    x[n] = uint16_t(Begrenzen(sp0.cost <= dl.cost ? sp0.e1 : dl.e1));
    x[n + 1] = uint16_t(Begrenzen(sp1.cost <= dr.cost ? sp1.e1 : dr.e1));
    return 0;
}

// Counterpart for a column run: vertical pairs would read the defective columns, so the diagonals
// compete with the horizontal pairs.
int RGBBlemishKorrektur002::SpaltenblockKorrigieren(const uint16_t* g, uint16_t* x)
{
    const std::ptrdiff_t n = columns;
    const Paar dr = Schaetze(g, x, 0, columns + 1);
    const Paar dl = Schaetze(g, x, 1, columns - 1);
    const Paar ze0 = Schaetze(g, x, 0, 1);
    const Paar ze1 = Schaetze(g, x, n, 1);
    // On equal costs the diagonal pair wins.
    x[0] = uint16_t(Begrenzen(dr.cost <= ze0.cost ? dr.e0 : ze0.e0));
    x[1] = uint16_t(Begrenzen(dl.cost <= ze0.cost ? dl.e0 : ze0.e1));
    x[n] = uint16_t(Begrenzen(dl.cost <= ze1.cost ? dl.e1 : ze1.e0));
    x[n + 1] = uint16_t(Begrenzen(dr.cost <= ze1.cost ? dr.e1 : ze1.e1));
    return 0;
}

// The guide is whichever of the other two planes is larger at the pixel, and that choice holds for
// the whole block. The return value is 0 whether or not the block was filled.
int RGBBlemishKorrektur002::PunktKorrigieren(int i)
{
    int r = 0, c = 0;
    if (!PunktStelle(i, r, c))
        return 0;
    const std::size_t k = Stelle(r, c);
    const uint16_t* g = nullptr;
    uint16_t* x = nullptr;
    switch (Farbe(r, c)) {
    case 0:
        x = pA;
        g = pB[k] >= pC[k] ? pB : pC;
        break;
    case 2:
        x = pC;
        g = pB[k] >= pA[k] ? pB : pA;
        break;
    default:
        x = pB;
        g = pC[k] >= pA[k] ? pC : pA;
        break;
    }
    PunktblockKorrigieren(g + k, x + k);
    return 0;
}

int RGBBlemishKorrektur002::ZeileKorrigieren(int i)
{
    int r = 0, von = 0, bis = -1;
    if (!ZeilenLauf(i, r, von, bis))
        return 0;
    // Rows of A's colour take C as guide, the others A.
    const uint16_t* g = (r & 1) == ((bayerPhase >> 1) & 1) ? pC : pA;
    // Neighbouring columns alternate between two planes, so the blocks within one plane start two
    // columns apart and do not overlap.
    for (int c = von; c <= bis; ++c) {
        const std::size_t k = Stelle(r, c);
        ZeilenblockKorrigieren(g + k, Ebene(Farbe(r, c)) + k);
    }
    return 0;
}

int RGBBlemishKorrektur002::SpalteKorrigieren(int i)
{
    int c = 0, von = 0, bis = -1;
    if (!SpaltenLauf(i, c, von, bis))
        return 0;
    // Columns containing A's colour hold only A and B, the others only B and C, so the guide is
    // never the plane being written.
    const uint16_t* g = (c & 1) == (bayerPhase & 1) ? pC : pA;
    for (int r = von; r <= bis; ++r) {
        const std::size_t k = Stelle(r, c);
        SpaltenblockKorrigieren(g + k, Ebene(Farbe(r, c)) + k);
    }
    return 0;
}
