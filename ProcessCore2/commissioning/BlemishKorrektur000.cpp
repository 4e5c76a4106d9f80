/*
 * Replaces defective samples of a raw mosaic in place with estimates taken from neighbours at a
 * given stride. Binding an image and a list sets up the geometry, pointers and defect arrays that
 * the correctors check before they map an entry to image coordinates. The base class interpolates
 * along lines; the next class gives each directional estimate a cost and selects or blends by it,
 * and the last one only exchanges the estimator through the virtual call. Estimate and cost travel
 * through two shared members, so a cost must be read before the next estimate overwrites it.
 */
#include "BlemishKorrektur000.h"

#include "FarbDifferenz.h"
#include "MosaikKorrektur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using farbdifferenz::Begrenzen;
using farbdifferenz::Halb;
using farbdifferenz::Linienschaetzung;
using farbdifferenz::Nach;
using farbdifferenz::Vor;

namespace {

// A pixel of a run, across the run: each side's estimate weighted by the
// other side's gradient, so the smoother side counts more.
[[nodiscard]] int Laufschaetzung(const uint16_t* p, std::ptrdiff_t a, int pos, int last, int border)
{
    // Within border samples of either end only the inward side is used, so no read leaves the
    // line.
    if (pos < border)
        return p[a] + Vor(p, a);
    if (last - pos < border)
        return p[-a] + Nach(p, a);
    const int dm = Nach(p, a), dp = Vor(p, a);
    // Both gradients compare samples two strides apart, which have the same colour along a row or
    // column. They are 64 bits wide because a sample times a gradient can exceed 32 bits.
    const int64_t gL = std::abs(int(p[-a]) - int(p[-3 * a])), gR = std::abs(int(p[a]) - int(p[3 * a]));
    // Two flat sides would make the divisor below zero, so they count equally.
    if (gL + gR == 0)
        return Halb(p[-a], p[a]) + (dm + dp) / 2;
    // With gL = 10 and gR = 30 the right estimate gets 10/40 and the left one 30/40.
    return int(((p[a] + dp) * gL + (p[-a] + dm) * gR) / (gL + gR));
}

// Keeps results within 1 to 16383 whatever minimum and maximum hold, so a corrected pixel never
// becomes 0.
[[nodiscard]] int Fest(int v)
{
    return Begrenzen(v, 1, 0x3fff);
}

} // namespace

int BlemishKorrektur000::Korrigieren(CI2Matrix* img, CBlemishPixel2* l)
{
    image = img;
    list = l;
    // Must follow the two assignments above, because it derives everything else from image and
    // list.
    Vorbereiten();
    if (!Bereit())
        return 0;
    // A defect too near the edge is left as it is; the others are still corrected.
    for (int i = 0; i < pointCount; ++i)
        static_cast<void>(PunktKorrigieren(i));
    for (int i = 0; i < columnDefectCount; ++i)
        static_cast<void>(SpalteKorrigieren(i));
    for (int i = 0; i < rowDefectCount; ++i)
        static_cast<void>(ZeileKorrigieren(i));
    return 1;
}

int BlemishKorrektur000::SetBild(CI2Matrix* img)
{
    // The return value is 0 for every image and says nothing about whether it is usable; the
    // pixel-wise calls check that themselves through Bereit().
    image = img;
    list = nullptr;
    Vorbereiten();
    return 0;
}

int BlemishKorrektur000::Vorbereiten()
{
    // Each binding resets the borders, so values set by a caller beforehand are lost.
    rowBorder = columnBorder = 3;
    GeometrieSetzen(image ? image->rows : 0, image ? image->columns : 0);
    // Has to run before end is computed, which is based on the fresh samples pointer.
    BildZeigerZuruecksetzen();
    end = samples ? samples + image->Pixels() : nullptr;
    LaeufeBinden(list);
    return 1;
}

int BlemishKorrektur000::BildZeigerZuruecksetzen()
{
    samples = image ? image->data : nullptr;
    return 1;
}

int BlemishKorrektur000::SetOffset(int r, int c)
{
    rowOffset = r;
    columnOffset = c;
    return 1;
}

int BlemishKorrektur000::GetOffset(int* offsets)
{
    offsets[0] = rowOffset;
    offsets[1] = columnOffset;
    return 1;
}

bool BlemishKorrektur000::Bereit() const
{
    return samples && rows >= farbdifferenz::kMindestGroesse && columns >= farbdifferenz::kMindestGroesse;
}

// The overlap test comes before the clipping: rows -3 to 4 become 0 to 4, while a run ending at -1
// is rejected. An entry whose first row lies after its last can pass, but the loop then writes
// nothing and still reports 1.
bool BlemishKorrektur000::SpaltenLauf(int i, int& c, int& first, int& last) const
{
    if (!Bereit() || i < 0 || i >= columnDefectCount)
        return false;
    const Spaltendefekt& s = columnDefects[i];
    c = s.column - columnOffset;
    first = s.firstRow - rowOffset;
    last = s.lastRow - rowOffset;
    if (c < 0 || c >= columns || last < 0 || first >= rows)
        return false;
    first = std::max(first, 0);
    last = std::min(last, rows - 1);
    return true;
}

bool BlemishKorrektur000::ZeilenLauf(int i, int& r, int& first, int& last) const
{
    if (!Bereit() || i < 0 || i >= rowDefectCount)
        return false;
    const Zeilendefekt& z = rowDefects[i];
    r = z.row - rowOffset;
    first = z.firstColumn - columnOffset;
    last = z.lastColumn - columnOffset;
    if (r < 0 || r >= rows || last < 0 || first >= columns)
        return false;
    first = std::max(first, 0);
    last = std::min(last, columns - 1);
    return true;
}

int BlemishKorrektur000::PunktKorrigieren(int i)
{
    if (!Bereit() || i < 0 || i >= pointCount)
        return 0;
    const int r = points[i].row - rowOffset, c = points[i].column - columnOffset;
    if (r < 0 || r >= rows || c < 0 || c >= columns)
        return 0;
    uint16_t* p = Pixel(r, c);
    int gH = 0, gV = 0;
    // Both directions are estimated before the pixel is written. The smaller gradient wins, and a
    // tie goes to the vertical estimate.
    const int h = Linienschaetzung(p, 1, c, lastColumn, columnBorder, gH);
    const int v = Linienschaetzung(p, columns, r, lastRow, rowBorder, gV);
    *p = uint16_t(Fest(gH < gV ? h : v));
    return 1;
}

int BlemishKorrektur000::SpalteKorrigieren(int i)
{
    // Steps sideways with stride 1, since the neighbours above and below belong to the same
    // defective run.
    return SpaltenLaufSetzen(i, [this](uint16_t* p, int, int c) {
        return Fest(Laufschaetzung(p, 1, c, lastColumn, columnBorder));
    });
}

int BlemishKorrektur000::ZeileKorrigieren(int i)
{
    return ZeilenLaufSetzen(i, [this](uint16_t* p, int r, int) {
        return Fest(Laufschaetzung(p, columns, r, lastRow, rowBorder));
    });
}

// Estimates from both sides where three strides fit into the buffer, otherwise from one side. The
// one-sided reads stay inside because of the minimum size: idx < 3a gives idx + 3a <= 6a - 1, at
// the widest stride 6 * columns + 5, which is below 7 * columns.
int BlemishKorrektur003::Schaetzen(uint16_t* p, int stride)
{
    const std::ptrdiff_t a = stride, idx = p - samples, n = end - samples;
    int e = 0;
    double cost = 0;
    // The limits are those of the whole buffer, not of the row: along a row
    // a pixel near its start borrows from the end of the row before.
    if (idx - 3 * a < 0) {
        const int d = Vor(p, a);
        e = p[a] + d;
        cost = std::abs(d);
    } else if (idx + 3 * a > n - 1) {
        const int d = Nach(p, a);
        e = p[-a] + d;
        cost = std::abs(d);
    } else {
        const int dm = Nach(p, a), dp = Vor(p, a);
        // Measures how far each adjacent sample departs from the mean of the samples two strides
        // either side of it. The colour difference of the side with the smaller departure gets the
        // larger weight; if both are 0, the plain mean avoids a division by zero.
        const int64_t fL = std::abs(int(p[-a]) - Halb(p[-3 * a], p[a]));
        const int64_t fR = std::abs(int(p[a]) - Halb(p[-a], p[3 * a]));
        const int d = fL + fR <= 0 ? (dm + dp) / 2 : int((dm * fR + dp * fL) / (fL + fR));
        e = Halb(p[-a], p[a]) + d;
        // The cost grows with the distance from the samples two strides away, with disagreement
        // between the two sides and with the step across the pixel.
        cost = double(std::abs(e - Halb(p[-2 * a], p[2 * a])) + std::abs(dm - dp) + std::abs(int(p[-a]) - int(p[a])) +
                      std::abs(e - int(p[2 * a])) + std::abs(e - int(p[-2 * a])));
    }
    letzteSchaetzung = e;
    // The floor of 1 keeps the reciprocal weights in DreiRichtungen finite.
    letzteKosten = std::max(cost, 1.0);
    return e;
}

int BlemishKorrektur003::PunktWert(uint16_t* p)
{
    const int eh = Schaetzen(p, 1);
    // Saved at once, because the vertical estimate overwrites letzteKosten. On equal costs the
    // horizontal estimate is taken.
    const double ch = letzteKosten;
    const int ev = Schaetzen(p, columns);
    const double cv = letzteKosten;
    return Begrenzen(ch > cv ? ev : eh, minimum, maximum);
}

// Costs 1, 2 and 2 give weights 4/8, 2/8 and 2/8, so estimates 100, 200 and 300 yield 175. The
// limits are applied while the value is still a double, before it is converted to int.
int BlemishKorrektur003::DreiRichtungen(uint16_t* p, int first, int second, int third)
{
    const double e1 = Schaetzen(p, first), c1 = letzteKosten;
    const double e2 = Schaetzen(p, second), c2 = letzteKosten;
    const double e3 = Schaetzen(p, third), c3 = letzteKosten;
    // Weights are the reciprocal costs, brought onto one denominator.
    const double v = std::trunc((e1 * c2 * c3 + e2 * c1 * c3 + e3 * c1 * c2) / (c2 * c3 + c1 * c3 + c1 * c2));
    if (v < minimum)
        return minimum;
    if (v > maximum)
        return maximum;
    return int(v);
}

int BlemishKorrektur003::PunktKorrigieren(int i)
{
    if (!Bereit() || i < 0 || i >= pointCount)
        return 0;
    return PixelKorrigieren(points[i].row - rowOffset, points[i].column - columnOffset);
}

// Needs an image bound by SetBild or Korrigieren, and works without a defect list.
int BlemishKorrektur003::PixelKorrigieren(int r, int c)
{
    if (!Bereit() || r < 0 || r >= rows || c < 0 || c >= columns)
        return 0;
    uint16_t* p = Pixel(r, c);
    *p = uint16_t(PunktWert(p));
    return 1;
}

int BlemishKorrektur003::SpalteKorrigieren(int i)
{
    // All three directions leave the defective column: sideways and along both diagonals. The
    // vertical one is omitted because it would read the run itself.
    return SpaltenLaufSetzen(i, [this](uint16_t* p, int, int) {
        return DreiRichtungen(p, 1, columns + 1, columns - 1);
    });
}

int BlemishKorrektur003::ZeileKorrigieren(int i)
{
    return ZeilenLaufSetzen(i, [this](uint16_t* p, int, int) {
        return DreiRichtungen(p, columns, columns + 1, columns - 1);
    });
}

// Solves for the pixel x and the ratio k between its colour and that of the odd-distance samples
// together. Where four strides do not fit into the buffer, the three-sample estimate of the base
// class takes over.
int BlemishKorrektur007::Schaetzen(uint16_t* p, int stride)
{
    const std::ptrdiff_t a = stride, idx = p - samples, n = end - samples;
    if (idx - 4 * a < 0 || idx + 4 * a > n - 1)
        return BlemishKorrektur003::Schaetzen(p, stride);
    const int64_t m1 = p[-a], m2 = p[-2 * a], m3 = p[-3 * a], m4 = p[-4 * a];
    const int64_t p1 = p[a], p2 = p[2 * a], p3 = p[3 * a], p4 = p[4 * a];
    // These are the terms of the doubled normal equations 7x - g*k = M and -g*x + S*k = o, solved
    // by determinants below. With 100 at every odd distance and 200 at every even one, S = 140000,
    // g = 400, det = 820000, M = 600 and o = 200000, hence x = 200 and k = 2.
    const int64_t d = m1 + p1, e = m1 + m3, f = p1 + p3, g = 2 * d;
    const double S = double(2 * m1 * m1 + 2 * p1 * p1 + d * d / 2 + e * e / 2 + f * f / 2 + 2 * m3 * m3 + 2 * p3 * p3);
    const double det = 7 * S - double(g * g);
    // All four nearest neighbours 0: no ratio can be fitted.
    if (det == 0)
        return BlemishKorrektur003::Schaetzen(p, stride);
    const double M = 1.5 * double(m2 + p2);
    const double o = double(m1 * m2 + p1 * p2 + e * m2 + f * p2 + m3 * (m4 + m2) + p3 * (p4 + p2));
    const double x = (M * S + o * double(g)) / det;
    const double k = (M * double(g) + 7 * o) / det;
    // The nine residuals of the fitted equations. Their squared sum is the cost, so a
    // neighbourhood that follows one ratio exactly costs 0, raised to 1 below. A change to an
    // equation here also has to be made in S, M, o and det.
    const double r[9] = {
        x - k * double(d) / 2,
        k * double(m1) - (double(m2) / 2 + x / 2),
        k * double(p1) - (double(p2) / 2 + x / 2),
        double(p2) - k * double(f) / 2,
        double(m2) - k * double(e) / 2,
        k * double(p3) - double((p2 + p4) / 2),
        k * double(m3) - double((m2 + m4) / 2),
        x - double(p2),
        x - double(m2),
    };
    double cost = 0;
    for (double v : r)
        cost += v * v;
    // det > 0 here bounds x by the samples; the clamp only keeps the
    // conversion defined.
    letzteSchaetzung = int(std::trunc(std::clamp(x, -1e9, 1e9)));
    letzteKosten = std::max(cost, 1.0);
    return letzteSchaetzung;
}
