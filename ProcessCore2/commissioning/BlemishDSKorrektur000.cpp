/*
 * Repairs double-column defects in place: both lost pixels of a row are estimated along the
 * horizontal and the two diagonals, and the estimates are blended by how smoothly each fits its
 * neighbours. For each direction PaarSchaetzen fits colour ratios on both sides and solves for the
 * pair; KostenBerechnen then rates the result from the members this leaves behind, so it has to
 * run second. Kombinieren turns the three stored estimates and costs into one pixel value.
 * BlemishDSKorrektur004 uses shorter fits, a weighted gradient term and a cut-off for weak
 * directions.
 */
#include "BlemishDSKorrektur000.h"

#include "MosaikKorrektur.h"

#include <algorithm>
#include <cmath>

namespace {

// k minimising sum (k A - B)^2; 1 when every A is 0.
double Verhaeltnis(const double (*eq)[2], int n)
{
    double ab = 0, aa = 0;
    for (int i = 0; i < n; ++i) {
        ab += eq[i][0] * eq[i][1];
        aa += eq[i][0] * eq[i][0];
    }
    // Pairs (200, 100) and (400, 200) give 100000 / 200000 = 0.5, the factor that brings the right
    // colour to the left colour's level.
    return aa == 0 ? 1.0 : ab / aa;
}

// A from the right pixel's colour, B from the left pixel's; the odd form is
// centred on a right-colour sample, the even form on a left-colour one.
double Ungerade(const uint16_t* q, std::ptrdiff_t a, int n)
{
    auto t = [&](int j) { return double(q[j * a]); };
    // Both sides of a pair are centred on the same sample, so a linear gradient cancels. All five
    // pairs are read even when n is 3, so q needs three readable samples either way.
    const double eq[5][2] = {
        {2 * t(0), t(-1) + t(1)}, {t(-2) + t(0), 2 * t(-1)}, {t(2) + t(0), 2 * t(1)},
        {2 * t(-2), t(-3) + t(-1)}, {2 * t(2), t(1) + t(3)},
    };
    return Verhaeltnis(eq, n);
}

double Gerade(const uint16_t* q, std::ptrdiff_t a, int n)
{
    auto t = [&](int j) { return double(q[j * a]); };
    const double eq[5][2] = {
        {2 * t(-1), t(-2) + t(0)}, {t(-1) + t(1), 2 * t(0)}, {2 * t(1), t(0) + t(2)},
        {t(-3) + t(-1), 2 * t(-2)}, {t(1) + t(3), 2 * t(2)},
    };
    return Verhaeltnis(eq, n);
}

} // namespace

int BlemishDSKorrektur000::Korrigieren(CI2Matrix* img, CBlemishPixel2* l)
{
    image = img;
    list = l;
    Vorbereiten();
    // A defect too near the edge is left as it is; the others are still corrected.
    for (int i = 0; i < doubleColumnCount; ++i)
        static_cast<void>(DoppelspalteKorrigieren(i));
    return 1;
}

int BlemishDSKorrektur000::Vorbereiten()
{
    rowBorder = columnBorder = 9;
    const bool bild = image && image->data;
    GeometrieSetzen(bild ? image->rows : 0, bild ? image->columns : 0);
    BildZeigerZuruecksetzen();
    end = samples ? samples + image->Pixels() : nullptr;
    // The count is capped at the container's size so that the loop cannot index past its entries.
    doubleColumnCount = list ? std::min(list->doubleColumnCount, list->doubleColumns.count) : 0;
    doubleColumns = list ? list->doubleColumns.begin() : nullptr;
    return 1;
}

int BlemishDSKorrektur000::BildZeigerZuruecksetzen()
{
    samples = image ? image->data : nullptr;
    return 1;
}

// The offsets are subtracted from list coordinates: with a columnOffset of 100, list column 120 is
// image column 20.
int BlemishDSKorrektur000::SetOffset(int r, int c)
{
    rowOffset = r;
    columnOffset = c;
    return 1;
}

int BlemishDSKorrektur000::GetOffset(int* offsets)
{
    offsets[0] = rowOffset;
    offsets[1] = columnOffset;
    return 1;
}

int BlemishDSKorrektur000::DoppelspalteKorrigieren(int i)
{
    if (i < 0 || i >= doubleColumnCount)
        return 0;
    const Doppelspaltendefekt& d = doubleColumns[i];
    const int c = d.column - columnOffset, r0 = d.firstRow - rowOffset, r1 = d.lastRow - rowOffset;
    // The fits reach eight samples along a diagonal from the pair, so one
    // border serves rows and columns alike.
    const int B = columnBorder;
    if (c < B || c >= columns - B - 1 || r1 < B || r0 >= rows - B - 1)
        return 0;
    const std::ptrdiff_t G = columns;
    const std::ptrdiff_t strides[3] = {1, G + 1, 1 - G};
    // Rows inside the border stay unchanged while the rest of the defect is corrected. No estimate
    // uses columns c and c + 1 themselves, so a corrected row does not influence the next.
    for (int r = std::max(r0, B); r <= std::min(r1, rows - B - 1); ++r) {
        uint16_t* p = samples + r * G + c;
        for (int j = 0; j < 3; ++j) {
            PaarSchaetzen(p, strides[j]);
            KostenBerechnen(p, strides[j]);
            richtungen[j] = {linkeSchaetzung, kosten};
        }
        *p = uint16_t(Kombinieren());
        // Every pair used for the right pixel ends on it.
        const uint16_t* starts[3] = {p, p - G, p + G};
        for (int j = 0; j < 3; ++j) {
            PaarSchaetzen(starts[j], strides[j]);
            KostenBerechnen(starts[j], strides[j]);
            richtungen[j] = {rechteSchaetzung, kosten};
        }
        p[1] = uint16_t(Kombinieren());
    }
    return 1;
}

int BlemishDSKorrektur000::VerhaeltnisUngerade(const uint16_t* q, std::ptrdiff_t a)
{
    linkesVerhaeltnis = Ungerade(q, a, 5);
    return 1;
}

int BlemishDSKorrektur000::VerhaeltnisGerade(const uint16_t* q, std::ptrdiff_t a)
{
    rechtesVerhaeltnis = Gerade(q, a, 5);
    return 1;
}

int BlemishDSKorrektur000::PaarSchaetzen(const uint16_t* p, std::ptrdiff_t a)
{
    // Fitted on the opposite sides, so the two results change places.
    VerhaeltnisGerade(p - 4 * a, a);
    VerhaeltnisUngerade(p + 5 * a, a);
    std::swap(linkesVerhaeltnis, rechtesVerhaeltnis);
    const double kL = linkesVerhaeltnis, kR = rechtesVerhaeltnis;
    auto s = [&](int k) { return double(p[k * a]); };
    // With x the left pixel and y the right one times kR, least squares on the second differences
    // of the sequence in Folge gives 6x - 4y = G and 6y - 4x = F; the determinant 20 is the 0.05.
    // If all samples are 100 and both ratios 1, G = F = 200 and both estimates are 100.
    const double G = 4 * kL * s(-1) - (s(-2) + s(2));
    const double F = 4 * s(2) - (kR * s(3) + kL * s(-1));
    linkeSchaetzung = (4 * kR * F + 6 * kR * G) * (0.05 / kR);
    rechteSchaetzung = (6 * F + 4 * G) * (0.05 / kR);
    return 1;
}

void BlemishDSKorrektur000::Folge(const uint16_t* p, std::ptrdiff_t a, double u[6]) const
{
    u[0] = p[-2 * a];
    u[1] = linkesVerhaeltnis * p[-a];
    u[2] = linkeSchaetzung;
    u[3] = rechtesVerhaeltnis * rechteSchaetzung;
    u[4] = p[2 * a];
    u[5] = rechtesVerhaeltnis * p[3 * a];
}

int BlemishDSKorrektur000::KostenBerechnen(const uint16_t* p, std::ptrdiff_t a)
{
    double u[6];
    Folge(p, a, u);
    double cost = 0;
    // The worst position counts: 100, 100, 130, 100, 100, 100 costs 60.
    for (int j = 1; j <= 4; ++j)
        cost = std::max(cost, std::fabs(u[j - 1] + u[j + 1] - 2 * u[j]) + std::fabs(u[j - 1] - u[j + 1]));
    // The floor of 1 keeps the divisor in Kombinieren above zero when directions are perfectly
    // smooth.
    kosten = std::isnan(cost) ? cost : std::max(cost, 1.0);
    return 1;
}

int BlemishDSKorrektur000::Wert(double v) const
{
    if (!std::isfinite(v))
        return minimum;
    // Fractions are cut off, so 99.9 becomes 99. Clamping precedes the conversion because a double
    // beyond the range of int has no defined result.
    v = std::trunc(v);
    if (v < minimum)
        return minimum;
    if (v > maximum)
        return maximum;
    return int(v);
}

int BlemishDSKorrektur000::Kombinieren()
{
    // One non-finite direction, as after a right ratio of 0, sets the pixel to minimum even if the
    // others are usable.
    for (const Richtung& r : richtungen)
        if (!std::isfinite(r.schaetzung) || !std::isfinite(r.kosten))
            return minimum;
    const double e1 = richtungen[0].schaetzung, e2 = richtungen[1].schaetzung, e3 = richtungen[2].schaetzung;
    const double c1 = richtungen[0].kosten, c2 = richtungen[1].kosten, c3 = richtungen[2].kosten;
    // Weights are reciprocal costs, multiplied out: costs 1, 2 and 2 give shares of 4/8, 2/8 and
    // 2/8.
    return Wert((e1 * c2 * c3 + e2 * c1 * c3 + e3 * c1 * c2) / (c2 * c3 + c1 * c3 + c1 * c2));
}

int BlemishDSKorrektur004::VerhaeltnisUngerade(const uint16_t* q, std::ptrdiff_t a)
{
    linkesVerhaeltnis = Ungerade(q, a, 3);
    return 1;
}

int BlemishDSKorrektur004::VerhaeltnisGerade(const uint16_t* q, std::ptrdiff_t a)
{
    rechtesVerhaeltnis = Gerade(q, a, 3);
    return 1;
}

int BlemishDSKorrektur004::PaarSchaetzen(const uint16_t* p, std::ptrdiff_t a)
{
    // Centred at -3 and 4, the forms deliver each ratio to its own side, so no swap is needed.
    VerhaeltnisUngerade(p - 3 * a, a);
    VerhaeltnisGerade(p + 4 * a, a);
    const double kL = linkesVerhaeltnis, kR = rechtesVerhaeltnis, w = gewicht;
    auto s = [&](int k) { return double(p[k * a]); };
    const double G = 4 * kL * s(-1) - (1 - w) * (s(-2) + s(2));
    const double F = 4 * s(2) - (1 - w) * (kR * s(3) + kL * s(-1));
    // The gradient term raises the 6 of the plain equations to 6 + 2w; with w = 0 the formulas
    // match those of BlemishDSKorrektur000.
    const double e = 6 + 2 * w;
    const double h = 1 / (e * e * kR - 16 * kR);
    linkeSchaetzung = (e * kR * G + 4 * kR * F) * h;
    rechteSchaetzung = (e * F + 4 * G) * h;
    return 1;
}

int BlemishDSKorrektur004::KostenBerechnen(const uint16_t* p, std::ptrdiff_t a)
{
    double u[6];
    Folge(p, a, u);
    double dd = 0, ee = 0;
    for (int j = 1; j <= 4; ++j) {
        const double d = u[j - 1] + u[j + 1] - 2 * u[j], e = u[j - 1] - u[j + 1];
        dd += d * d;
        ee += e * e;
    }
    // This is the sum that PaarSchaetzen minimises, so the cost is what remains of it.
    const double cost = dd + gewicht * ee;
    kosten = std::isnan(cost) ? cost : std::max(cost, 1.0);
    return 1;
}

int BlemishDSKorrektur004::Kombinieren()
{
    for (const Richtung& r : richtungen)
        if (!std::isfinite(r.schaetzung) || !std::isfinite(r.kosten))
            return minimum;
    // Diagonal steps are longer by the square root of two.
    const double c1 = richtungen[0].kosten, c2 = richtungen[1].kosten * 0.7072135785007072,
                 c3 = richtungen[2].kosten * 0.7072135785007072;
    const double S = c2 * c3 + c1 * c3 + c1 * c2;
    const double W[3] = {c2 * c3 / S, c1 * c3 / S, c1 * c2 / S};
    double sum = 0, weights = 0;
    // Scaled costs 1, 1 and 8 give shares 8/17, 8/17 and 1/17. The largest share is at least a
    // third, so a lower schwelle keeps one direction; if none passes, 0/0 makes Wert return
    // minimum.
    for (int j = 0; j < 3; ++j)
        if (W[j] > schwelle) {
            sum += W[j] * richtungen[j].schaetzung;
            weights += W[j];
        }
    return Wert(sum / weights);
}
