/*
 * Repairs pairs of adjacent defective columns in place, row by row. Korrigieren stores the planes
 * and the list, Vorbereiten binds the pointers and bounds the count, and DoppelspalteKorrigieren
 * sends the left and then the right pixel of each row through Pixel. Pixel runs PaarSchaetzen,
 * KostenBerechnen and Kombinieren on B in that order, then scales A and C from B's new value.
 * These steps hand results on through links, rechts, kosten, richtungen and besteRichtung, so
 * their order matters and one object cannot serve two threads at once. The derived class replaces
 * just those three steps.
 */
#include "RGBBlemishDSKorrektur000.h"

#include "CBlemishPixel2.h"
#include "RGBEbenen.h"

#include <algorithm>
#include <cmath>

namespace {

double Max1(int v)
{
    return v == 0 ? 1.0 : double(v);
}

} // namespace

int RGBBlemishDSKorrektur000::Korrigieren(CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CBlemishPixel2* list)
{
    bildA = a;
    bildB = b;
    bildC = c;
    liste = list;
    Vorbereiten();
    // A defect too near the edge is left as it is; the others are still corrected.
    for (int i = 0; i < doppelspaltenAnzahl; ++i)
        static_cast<void>(DoppelspalteKorrigieren(i));
    return 1;
}

int RGBBlemishDSKorrektur000::Vorbereiten()
{
    zeilenRand = 9;
    spaltenRand = 9;
    BildZeigerZuruecksetzen();
    doppelspaltenAnzahl = 0;
    doppelspalten = nullptr;
    // With the count left at 0, the loop in Korrigieren does nothing and doppelspalten is not
    // dereferenced.
    if (!pB || !liste)
        return 1;
    doppelspaltenAnzahl = std::clamp(liste->doubleColumnCount, 0, liste->doubleColumns.count);
    doppelspalten = liste->doubleColumns.begin();
    return 1;
}

int RGBBlemishDSKorrektur000::BildZeigerZuruecksetzen()
{
    pBEnde = EbenenBinden(*this) ? pB + bildA->Pixels() : nullptr;
    return 1;
}

int RGBBlemishDSKorrektur000::Begrenzen(double v) const
{
    // The negated comparison sends a NaN to minimum, and the conversion to int is reached only by
    // values within the limits.
    const double t = std::trunc(v);
    if (!(t >= minimum))
        return minimum;
    if (t > maximum)
        return maximum;
    return int(t);
}

// Finds the two missing values L and R that minimise the summed squared second differences of the
// six-sample sequence: 6L - 4R = g and 6R - 4L = f, hence L = (6g + 4f) / 20. Neighbours 80, 90,
// _, _, 120, 130 give f = 260, g = 160 and so 100 and 110.
int RGBBlemishDSKorrektur000::PaarSchaetzen(const uint16_t* p, int d)
{
    const std::ptrdiff_t s = d;
    const double f = 4.0 * p[2 * s] - p[-s] - p[3 * s];
    const double g = 4.0 * p[-s] - p[-2 * s] - p[2 * s];
    // 0.30000000000000004 is the double just above 0.3; the estimates have
    // always been formed with it.
    links = 0.2 * f + 0.30000000000000004 * g;
    rechts = 0.30000000000000004 * f + 0.2 * g;
    return 1;
}

// Must follow PaarSchaetzen with the same p and d, because it reads links and rechts. The cost is
// the largest sum of bend and slope: a ramp of 10 per step has no bend yet costs 20, so flat
// directions are preferred.
int RGBBlemishDSKorrektur000::KostenBerechnen(const uint16_t* p, int d)
{
    const std::ptrdiff_t s = d;
    const double u[6] = {double(p[-2 * s]), double(p[-s]), links, rechts, double(p[2 * s]), double(p[3 * s])};
    double k = 0.0;
    for (int j = 1; j <= 4; ++j)
        k = std::max(k, std::fabs(u[j - 1] + u[j + 1] - 2.0 * u[j]) + std::fabs(u[j - 1] - u[j + 1]));
    kosten = std::max(k, 1.0);
    return 1;
}

int RGBBlemishDSKorrektur000::Kombinieren()
{
    const double c1 = richtungen[0].kosten, c2 = richtungen[1].kosten, c3 = richtungen[2].kosten;
    // Proportional to the inverse costs without dividing: costs 1, 2, 4 give weights 8, 4, 2.
    // Costs are at least 1, so the sum cannot be 0.
    const double w1 = c2 * c3, w2 = c1 * c3, w3 = c1 * c2;
    const double v =
        (richtungen[0].schaetzung * w1 + richtungen[1].schaetzung * w2 + richtungen[2].schaetzung * w3) /
        (w1 + w2 + w3);
    besteRichtung = 1;
    double best = w1;
    if (w2 > best) {
        besteRichtung = columns + 1;
        best = w2;
    }
    if (w3 > best)
        besteRichtung = 1 - columns;
    return Begrenzen(v);
}

int RGBBlemishDSKorrektur000::FarbwertAusVerhaeltnis(const uint16_t* b, const uint16_t* x, int a, int bOffset)
{
    const std::ptrdiff_t sa = a, sb = bOffset;
    const double v = double(b[0]) * (double(x[-sa]) + double(x[sb])) / (Max1(b[-sa]) + Max1(b[sb]));
    return Begrenzen(v);
}

void RGBBlemishDSKorrektur000::Pixel(std::size_t k, bool linkes)
{
    const uint16_t* p = pB + k;
    const std::ptrdiff_t n = columns;
    // The right pixel's diagonal pairs start one row above and below.
    const uint16_t* start[3] = {p, linkes ? p : p - n, linkes ? p : p + n};
    // The right pixel is the second of its pair in each direction, as p - n + (n + 1) and p + n +
    // (1 - n) are both p + 1. The samples read thus lie in the two columns on either side, not in
    // the defective pair.
    const int stride[3] = {1, columns + 1, 1 - columns};
    for (int j = 0; j < 3; ++j) {
        PaarSchaetzen(start[j], stride[j]);
        KostenBerechnen(start[j], stride[j]);
        richtungen[j] = {linkes ? links : rechts, kosten};
    }
    const std::size_t q = linkes ? k : k + 1;
    pB[q] = uint16_t(Kombinieren());
    const int u = besteRichtung;
    // The longer step jumps over the partner column: the left pixel uses -u and +2u, the right one
    // -2u and +u.
    const int a = linkes ? u : 2 * u;
    const int b = linkes ? 2 * u : u;
    pA[q] = uint16_t(FarbwertAusVerhaeltnis(pB + q, pA + q, a, b));
    pC[q] = uint16_t(FarbwertAusVerhaeltnis(pB + q, pC + q, a, b));
}

int RGBBlemishDSKorrektur000::DoppelspalteKorrigieren(int i)
{
    if (!pB || i < 0 || i >= doppelspaltenAnzahl)
        return 0;
    const Doppelspaltendefekt& e = doppelspalten[i];
    const int c = e.column - spaltenOffset;
    if (c < spaltenRand || c >= columns - 10)
        return 0;
    const int erste = e.firstRow - zeilenOffset;
    const int letzte = e.lastRow - zeilenOffset;
    if (letzte < zeilenRand || erste >= rows - 10)
        return 0;
    // A run reaching into the margin is shortened, not rejected.
    const int bis = std::min(letzte, rows - 10);
    for (int r = std::max(erste, zeilenRand); r <= bis; ++r) {
        const std::size_t k = std::size_t(r) * std::size_t(columns) + std::size_t(c);
        Pixel(k, true);
        Pixel(k, false);
    }
    return 1;
}

// Offsets are subtracted from list coordinates, so column 110 with offset 100 is image column 10.
// They persist across calls to Korrigieren.
int RGBBlemishDSKorrektur000::SetOffset(int rowOffset, int columnOffset)
{
    zeilenOffset = rowOffset;
    spaltenOffset = columnOffset;
    return 1;
}

int RGBBlemishDSKorrektur000::GetOffset(int* offsets)
{
    if (offsets) {
        offsets[0] = zeilenOffset;
        offsets[1] = spaltenOffset;
    }
    return 1;
}

// Same minimisation as the base class, with gewicht times the squared slope terms added; this
// changes the diagonal coefficient from 6 to e = 6 + 2w. With gewicht 0 it gives the base result,
// and at 0.25 the divisor is 42.25 - 16 = 26.25.
int RGBBlemishDSKorrektur003::PaarSchaetzen(const uint16_t* p, int d)
{
    const std::ptrdiff_t s = d;
    const double w = gewicht;
    const double e = 6.0 + 2.0 * w;
    const double g = 4.0 * p[-s] - (1.0 - w) * (double(p[-2 * s]) + double(p[2 * s]));
    const double f = 4.0 * p[2 * s] - (1.0 - w) * (double(p[3 * s]) + double(p[-s]));
    const double h = 1.0 / (e * e - 16.0);
    links = (e * g + 4.0 * f) * h;
    rechts = (e * f + 4.0 * g) * h;
    return 1;
}

// The cost is the very sum that PaarSchaetzen minimises, floored at 1.
int RGBBlemishDSKorrektur003::KostenBerechnen(const uint16_t* p, int d)
{
    const std::ptrdiff_t s = d;
    const double u[6] = {double(p[-2 * s]), double(p[-s]), links, rechts, double(p[2 * s]), double(p[3 * s])};
    double kd = 0.0, ke = 0.0;
    for (int j = 1; j <= 4; ++j) {
        const double dj = u[j - 1] + u[j + 1] - 2.0 * u[j];
        const double ej = u[j - 1] - u[j + 1];
        kd += dj * dj;
        ke += ej * ej;
    }
    kosten = std::max(kd + gewicht * ke, 1.0);
    return 1;
}

int RGBBlemishDSKorrektur003::Kombinieren()
{
    const double c1 = richtungen[0].kosten, c2 = richtungen[1].kosten, c3 = richtungen[2].kosten;
    const double summe = c2 * c3 + c1 * c3 + c1 * c2;
    const double w[3] = {c2 * c3 / summe, c1 * c3 / summe, c1 * c2 / summe};
    // The largest weight is at least a third, so with a threshold below
    // that some direction always takes part.
    double zaehler = 0.0, nenner = 0.0;
    // Costs 1, 1, 8 give weights 8/17, 8/17, 1/17; at a threshold of 0.2 the third is dropped, and
    // dividing by nenner restores a proper mean of the other two.
    for (int j = 0; j < 3; ++j)
        if (w[j] > schwelle) {
            zaehler += w[j] * richtungen[j].schaetzung;
            nenner += w[j];
        }
    const double v = nenner > 0.0 ? zaehler / nenner : richtungen[0].schaetzung;
    besteRichtung = 1;
    double best = w[0];
    if (w[1] > best) {
        besteRichtung = columns + 1;
        best = w[1];
    }
    if (w[2] > best)
        besteRichtung = 1 - columns;
    return Begrenzen(v);
}
