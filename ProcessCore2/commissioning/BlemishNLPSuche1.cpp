/*
 * Finds pixels that do not respond linearly over a series of frames. Each frame has one abscissa
 * in values; a least-squares line is fitted per pixel, and its largest relative deviation is
 * either compared with a threshold to fill a defect list or written as a percentage image. The
 * line coefficients depend on the abscissae alone and are computed once, after which all frame
 * pointers advance together, pixel by pixel. In each step the fit must precede the deviation,
 * which reads the slope and intercept left in members.
 */
#include "BlemishNLPSuche1.h"

#include <cmath>
#include <cstdlib>

// The upper limit on n guards the per-frame array of positions. Later frames may be larger than
// frame 0, but not smaller; a null result means no output image is wanted.
bool BlemishNLPSuche1::Annehmen(int n, CI2Matrix* const* images, const int* values, const CI2Matrix* result) const
{
    if (n < 1 || n > kMaxBilder || !images || !values)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!images[i] || !images[i]->data)
            return false;
    }
    const std::size_t pixels = images[0]->Pixels();
    // Every frame is walked in lockstep with frame 0 over its sample count.
    for (int i = 1; i < n; ++i) {
        if (images[i]->Pixels() < pixels)
            return false;
    }
    return !result || (result->data && result->Pixels() >= pixels);
}

// Computes the inverse of the 2 x 2 normal matrix. Abscissae 1, 2 and 3 give sx = 6, sxx = 14 and
// d = 3 * 14 - 36 = 6, so the coefficients are 0.5, -1, -1 and 14/6. The pairwise form yields the
// same d: 1 + 1 + 4.
void BlemishNLPSuche1::Koeffizienten()
{
    // Abscissae within 2^26 keep every sum exact in 64 bits. Larger ones
    // would overflow them: the determinant n * sxx - sx * sx is then taken
    // as the sum of the squared pairwise differences, in double, which is
    // zero exactly when all abscissae are equal.
    bool klein = true;
    for (int i = 0; i < bildAnzahl; ++i)
        klein = klein && std::llabs(werte[i]) <= (1LL << 26);
    double d = 0.0, sxD = 0.0, sxxD = 0.0;
    if (klein) {
        int64_t sx = 0, sxx = 0;
        for (int i = 0; i < bildAnzahl; ++i) {
            sx += werte[i];
            sxx += int64_t(werte[i]) * werte[i];
        }
        d = double(bildAnzahl * sxx - sx * sx);
        sxD = double(sx);
        sxxD = double(sxx);
    } else {
        for (int i = 0; i < bildAnzahl; ++i) {
            const double x = werte[i];
            sxD += x;
            sxxD += x * x;
            for (int j = 0; j < i; ++j) {
                const double u = x - double(werte[j]);
                d += u * u;
            }
        }
    }
    // A single frame or equal abscissae determine no line. The zero coefficients avoid the
    // division, and AbweichungBerechnen then reports 0 for each pixel.
    geradeDefiniert = d != 0.0;
    if (!geradeDefiniert) {
        koeffizienten[0] = koeffizienten[1] = koeffizienten[2] = koeffizienten[3] = 0.0;
        return;
    }
    koeffizienten[0] = bildAnzahl / d;
    koeffizienten[1] = -sxD / d;
    koeffizienten[2] = -sxD / d;
    koeffizienten[3] = sxxD / d;
}

void BlemishNLPSuche1::Positionen()
{
    for (int i = 0; i < bildAnzahl; ++i)
        position[i] = bilder[i]->data;
    erstesPixel = bilder[0]->data;
    rows = bilder[0]->rows;
    columns = bilder[0]->columns;
    // The sample count of frame 0 alone ends the walk; Annehmen has made sure the others reach
    // that far.
    ende = erstesPixel + bilder[0]->Pixels();
}

int BlemishNLPSuche1::InitialisierenBild()
{
    Positionen();
    ausgabe = ergebnisBild->data;
    Koeffizienten();
    return 1;
}

int BlemishNLPSuche1::InitialisierenListe()
{
    // Comes first because the list takes its rows and columns from the members set here.
    Positionen();
    liste->rows = rows;
    liste->columns = columns;
    punkte = &liste->points;
    // Earlier entries are dropped, so a list can be reused between searches.
    punkte->count = 0;
    liste->pointCount = 0;
    Koeffizienten();
    return 1;
}

int BlemishNLPSuche1::GeradeAnpassen()
{
    double sxy = 0.0, sy = 0.0;
    for (int i = 0; i < bildAnzahl; ++i) {
        const double y = *position[i];
        sxy += werte[i] * y;
        sy += y;
    }
    // With abscissae 1, 2, 3 and samples 10, 20, 30, sxy = 140 and sy = 60, giving slope 70 - 60 =
    // 10 and intercept -140 + 140 = 0.
    steigung = koeffizienten[0] * sxy + koeffizienten[1] * sy;
    achsenabschnitt = koeffizienten[2] * sxy + koeffizienten[3] * sy;
    return 1;
}

int BlemishNLPSuche1::AbweichungBerechnen()
{
    abweichung = 0.0;
    if (!geradeDefiniert)
        return 1;
    for (int i = 0; i < bildAnzahl; ++i) {
        // A zero sample is taken as 1 so the relative deviation stays finite.
        const double v = *position[i] == 0 ? 1.0 : double(*position[i]);
        // The deviation is relative to the sample, not to the line: a sample of 100 against a line
        // value of 90 gives 0.1. The worst frame decides.
        const double d = std::fabs(v - steigung * werte[i] - achsenabschnitt) / v;
        if (d > abweichung)
            abweichung = d;
    }
    return 1;
}

int BlemishNLPSuche1::WeiterBild()
{
    // The output pointer must move in step with the frames, or values would land on the wrong
    // pixel.
    Weiter();
    ++ausgabe;
    return 1;
}

int BlemishNLPSuche1::Weiter()
{
    for (int i = 0; i < bildAnzahl; ++i)
        ++position[i];
    return 1;
}

int BlemishNLPSuche1::Suche(int n, CI2Matrix* const* images, const int* values, CBlemishPixel* list)
{
    if (!list || !Annehmen(n, images, values, nullptr))
        return 0;
    bilder = images;
    werte = values;
    bildAnzahl = n;
    liste = list;
    ergebnisBild = nullptr;
    InitialisierenListe();
    while (position[0] < ende) {
        GeradeAnpassen();
        AbweichungBerechnen();
        // A deviation equal to the threshold is accepted. The negated form also reports the pixel
        // when the comparison involves a NaN.
        if (!(schwelle >= abweichung)) {
            // The linear index becomes row and column: with 100 columns, 250 is row 2, column 50.
            const std::ptrdiff_t p = position[0] - erstesPixel;
            punkte->Anhaengen({int(p / columns), int(p % columns)});
        }
        Weiter();
    }
    // The list holds its count twice; this brings the outer one up to date after the appends.
    liste->pointCount = punkte->count;
    return 1;
}

// Applies no threshold: each pixel gets its deviation in percent, so 0.25 is stored as 25. Samples
// of result beyond the size of frame 0 stay untouched.
int BlemishNLPSuche1::SucheBild(int n, CI2Matrix* const* images, const int* values, CI2Matrix* result)
{
    if (!result || !Annehmen(n, images, values, result))
        return 0;
    bilder = images;
    werte = values;
    bildAnzahl = n;
    ergebnisBild = result;
    liste = nullptr;
    InitialisierenBild();
    while (position[0] < ende) {
        GeradeAnpassen();
        AbweichungBerechnen();
        // Deviations are bounded by the 16-bit samples, so the percentage
        // fits 64 bits; the image keeps its low 16 bits.
        *ausgabe = uint16_t(int64_t(abweichung * 100.0));
        WeiterBild();
    }
    return 1;
}

int BlemishNLPSuche1::SetParameter(const double* percent)
{
    // Percent outside, fraction inside: 5 is stored as 0.05. A null pointer leaves the threshold
    // unchanged and still returns 1.
    if (percent)
        schwelle = *percent * 0.01;
    return 1;
}

int BlemishNLPSuche1::GetParameter(double* percent)
{
    if (percent)
        *percent = schwelle * 100.0;
    return 1;
}
