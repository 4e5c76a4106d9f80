// Hough operations of the image-algorithm facade. The Hough object follows
// the Hough block: every operation rebuilds its tables when the block's angle
// count or fractional bits differ. None of them logs.

#include "BildAlgorithmenInterface1.h"

#include "HoughLinien.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int kHoughBlock = 13;
} // namespace

int BildAlgorithmenInterface1::HoughEinrichten(int x)
{
    if (!hough)
        hough = std::make_unique<HoughTransformation000>();
    const int* b = bloecke[kHoughBlock].iWerte;
    // A failed rebuild leaves no tables until a later one succeeds.
    if (b[0] != hough->anzahlWinkel || b[1] != hough->shift)
        static_cast<void>(hough->TabellenAnlegen(b[0], b[1]));  // a refusal shows as missing tables, just below
    // Without memory for the block's tables the block's fractional bits
    // still hold: a transform builds its accumulator's own tables with them,
    // as it would after tables that could be had.
    if (HoughOhneTabellen())
        hough->shift = b[1];
    return x;
}

// Whether the set-up is without the tables the Hough block asks for: the
// memory for them could not be had.
bool BildAlgorithmenInterface1::HoughOhneTabellen() const
{
    const int* b = bloecke[kHoughBlock].iWerte;
    return b[0] > 0 && b[1] >= 1 && b[1] <= 30 && hough->anzahlWinkel != b[0];
}

int BildAlgorithmenInterface1::HoughRaumGroesse(const CI2Matrix* bild, int* groesse)
{
    HoughEinrichten(-1);
    // An accumulator of no angles is no size to size one by: 2, as memory
    // that runs out answers, and the size stays as it was.
    if (HoughOhneTabellen())
        return 2;
    if (!bild || !groesse)
        return 0;
    const double diagonale = std::sqrt(double(bild->rows) * bild->rows + double(bild->columns) * bild->columns);
    // An accumulator taller than int cannot be described: the size stays
    // as it was.
    if (!(diagonale < double(INT_MAX - 3)))
        return 0;
    const int d = int(diagonale);
    groesse[0] = hough->anzahlWinkel;
    groesse[1] = d + d % 2 + 2;
    return 0;
}

int BildAlgorithmenInterface1::HoughTransformieren(int a, CI2Matrix* bild, CI2Matrix* akkumulator, int modus)
{
    HoughEinrichten(modus);
    int k;
    if (modus == 1)
        k = hough->TransformationGewichtet(a, bild, akkumulator);
    else if (modus == 2)
        k = hough->TransformationGewichtetVerteilt(a, bild, akkumulator);
    else
        k = hough->TransformationLabel(a, bild, akkumulator);
    // The transform's refusals answer 0; memory that ran out answers 2, and
    // the transform had taken all of it before it wrote: the accumulator is
    // as the caller handed it over.
    return k == 2 ? 2 : 0;
}

int BildAlgorithmenInterface1::HoughLinienZeichnen(int marke, int xorSchalter, double toleranz, CI2Matrix* bild,
                                                   const CPunktWertVektor* liste, int x)
{
    HoughEinrichten(x);
    if (HoughOhneTabellen())
        return 2;
    HoughLinienEinzeichnen(bild, liste, marke, xorSchalter & 0xff, toleranz);
    return 0;
}
