/*
 * Measures the shift between two grey images from the brightness change at linear edge pixels. A
 * qualifying pixel of image A gives a displacement along its gradient, which is sorted by
 * direction into raw histograms, smoothed into counts and sums, folded onto two sectors and fitted
 * to one vector in shiftX and shiftY. The steps must run in that order after loading and threshold
 * calibration, since later ones read what earlier ones left in the members. Two further methods
 * fit single pixels without histograms.
 */
#include "DistanceScanImage003.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

int DistanceScanImage003::Fenster() const { return std::clamp(halfWindow, 0, lastBin / 2); }

void DistanceScanImage003::AllokiereHistogramme()
{
    try {
        const std::size_t n = std::size_t(lastBin) + 1;
        for (int s = 0; s < 4; ++s) {
            rawCounts[s].assign(n, 0);
            rawSums[s].assign(n, 0.0);
            counts[s].assign(n, 0);
            sums[s].assign(n, 0.0);
        }
    } catch (const std::bad_alloc&) {
        FreigabeHistogramme();
        throw 2;
    }
}

void DistanceScanImage003::FreigabeHistogramme()
{
    for (int s = 0; s < 4; ++s) {
        rawCounts[s] = {};
        rawSums[s] = {};
        counts[s] = {};
        sums[s] = {};
    }
}

int DistanceScanImage003::LadeBildMitMittelwert(int rawIndex, int workIndex, double* meansOut)
{
    LadePunkt(rawIndex, workIndex, meansOut);
    return 0;
}

// Truncation toward zero sends a and -a to mirrored bins, which VereinigeGegenrichtungen relies
// on: with halfBins 16, a cosine of 0.3 gives 16 + 6 = 22 and -0.3 gives 10.
int DistanceScanImage003::HistogrammEintrag(double a, double d, int* c, double* s)
{
    int i = halfBins - int(halfBins * a * -1.4142131247463254);
    // The caller divides by a truncated m, so cosines can exceed 0.7071: gradient (1, 1) has m = 1
    // and a = 1, giving bin 38, held at 32.
    i = std::min(std::max(i, 0), lastBin);
    c[i] += 1;
    s[i] += d;
    return 0;
}

// Starts from cleared raw histograms and skips the image border, where a neighbour is lacking.
// Example: gx = 30 and gy = 10 give g2 = 1000 and m = 31; a brightness change of 12 then enters
// sector R, bin 23, as d = 0.387.
int DistanceScanImage003::RichtungsHistogramme()
{
    for (int s = 0; s < 4; ++s) {
        std::fill(rawCounts[s].begin(), rawCounts[s].end(), 0);
        std::fill(rawSums[s].begin(), rawSums[s].end(), 0.0);
    }
    const CI2Matrix& A = *work[imageA];
    const CI2Matrix& B = *work[imageB];
    const int Rr = A.rows, C = A.columns;
    const double k = Helligkeitsverhaeltnis();
    for (int y = 1; y < Rr - 1; ++y)
        for (int x = 1; x < C - 1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(C) + std::size_t(x);
            const uint16_t* p = A.data + i;
            const double gx = (int(p[1]) - int(p[-1])) * 0.5, gy = (int(p[C]) - int(p[-C])) * 0.5;
            const double g2 = gx * gx + gy * gy;
            if (int(g2) <= gradientThreshold)
                continue;
            const int m = int(std::sqrt(g2));
            // At linearity 100 both second differences must stay below a tenth of m. If m
            // truncates to 0 the tolerance is 0 and no pixel passes, so the division by m below is
            // never by zero.
            const double tol = linearity * m * 0.001;
            const int h = std::abs(((int(p[-1]) + int(p[1])) >> 1) - int(p[0]));
            const int v = std::abs(((int(p[-C]) + int(p[C])) >> 1) - int(p[0]));
            if (!(h < tol && v < tol))
                continue;
            // B is scaled to A's brightness first, or an exposure change would read as
            // displacement. Brightness over brightness per pixel leaves a distance in pixels.
            const double d = (B.data[i] * k - A.data[i]) / m;
            int sektor;
            double minor;
            if (std::fabs(gx) >= std::fabs(gy)) {
                sektor = gx >= 0 ? R : L;
                minor = gy / m;
            } else {
                sektor = gy >= 0 ? D : U;
                minor = gx / m;
            }
            HistogrammEintrag(minor, d, rawCounts[sektor].data(), rawSums[sektor].data());
        }
    return 0;
}

int DistanceScanImage003::KopiereHistogramme()
{
    for (int s = 0; s < 4; ++s) {
        std::copy(rawCounts[s].begin(), rawCounts[s].begin() + lastBin, counts[s].begin());
        std::copy(rawSums[s].begin(), rawSums[s].begin() + lastBin, sums[s].begin());
    }
    return 0;
}

namespace {

// Window sums over previous, current and next laid end to end.
template <class T>
void GleitendeSumme(const T* p, const T* s, const T* n, T* out, int B, int h)
{
    // Index -1 is the last bin of p and B + 1 the first of n: with h = 1, out[0] is p[B] + s[0] +
    // s[1]. Fenster keeps h small enough to reach one array to either side.
    auto at = [&](int j) -> T {
        if (j < 0)
            return p[B + 1 + j];
        if (j > B)
            return n[j - B - 1];
        return s[j];
    };
    T sum = 0;
    for (int j = -h; j <= h; ++j)
        sum += at(j);
    out[0] = sum;
    // Slides the window by adding the entering bin and taking off the leaving one. That one is
    // read again after out has passed it, so out must not be s.
    for (int i = 1; i <= B; ++i) {
        sum += at(i + h);
        sum -= at(i - h - 1);
        out[i] = sum;
    }
}

} // namespace

int DistanceScanImage003::GleitendeSummeWerte(const double* p, const double* s, const double* n, double* out)
{
    GleitendeSumme(p, s, n, out, lastBin, Fenster());
    return 0;
}

int DistanceScanImage003::GleitendeSummeAnzahl(const int* p, const int* s, const int* n, int* out)
{
    GleitendeSumme(p, s, n, out, lastBin, Fenster());
    return 0;
}

// Reads the raw arrays and writes counts and sums, so no sector is smoothed from a smoothed
// neighbour. Both get the same window, which keeps sum over count a mean.
int DistanceScanImage003::GlaetteHistogramme()
{
    // Around the circle: R, D, L, U.
    static const int vor[4] = {U, D, R, L}, nach[4] = {D, U, L, R};
    for (int s = 0; s < 4; ++s) {
        GleitendeSummeAnzahl(rawCounts[vor[s]].data(), rawCounts[s].data(), rawCounts[nach[s]].data(),
                             counts[s].data());
        GleitendeSummeWerte(rawSums[vor[s]].data(), rawSums[s].data(), rawSums[nach[s]].data(), sums[s].data());
    }
    return 0;
}

// Folds L into R and U into D. Three entries summing to -6 in bin 10 of L become three summing to
// 6 in bin 22 of R.
int DistanceScanImage003::VereinigeGegenrichtungen()
{
    // The opposite direction falls into the mirrored bin with the opposite
    // sign of displacement.
    for (auto [a, b] : {std::pair{int(R), int(L)}, std::pair{int(D), int(U)}})
        for (int i = 0; i <= lastBin; ++i) {
            counts[a][std::size_t(i)] += counts[b][std::size_t(lastBin - i)];
            sums[a][std::size_t(i)] -= sums[b][std::size_t(lastBin - i)];
            counts[b][std::size_t(lastBin - i)] = 0;
            sums[b][std::size_t(lastBin - i)] = 0;
        }
    return 0;
}

// Turns a bin back into a direction, with v the smaller component and w completing it to length 1.
// With halfBins 16, bin 22 gives v = 0.265 and w = 0.964.
void DistanceScanImage003::Normale(int sektor, int i, double* nx, double* ny) const
{
    const double v = (i - halfBins) * 0.707107 / halfBins;
    const double w = std::sqrt(1 - v * v);
    switch (sektor) {
    case R:
        *nx = w, *ny = v;
        break;
    case L:
        *nx = -w, *ny = v;
        break;
    case D:
        *nx = v, *ny = w;
        break;
    default:
        *nx = v, *ny = -w;
    }
}

int DistanceScanImage003::ProjektionsAusgleich()
{
    double Sxx = 0, Syy = 0, Sxy = 0, Ex = 0, Ey = 0;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i <= lastBin; ++i) {
            const int n = counts[s][std::size_t(i)];
            // At the default of 3 a bin needs at least 4 smoothed entries; this also keeps empty
            // bins from the division.
            if (n <= minBinCount)
                continue;
            const double e = sums[s][std::size_t(i)] / n;
            double nx, ny;
            Normale(s, i, &nx, &ny);
            Sxx += nx * nx;
            Syy += ny * ny;
            Sxy += nx * ny;
            Ex += e * nx;
            Ey += e * ny;
        }
    const double D_ = Sxx * Syy - Sxy * Sxy;
    // The determinant vanishes when no bin passed or all normals are parallel; the negated test
    // refuses NaN too.
    if (!(D_ > 0))
        throw 9;
    shiftX = (Ex * Syy - Ey * Sxy) / D_;
    shiftY = (Ey * Sxx - Ex * Sxy) / D_;
    return 0;
}

// Since e is the projection of the shift on the normal, the points e x n lie on a circle through
// the origin with the shift as diameter. Means of 0.6 on (1, 0) and 0.8 on (0, 1) give centre
// (0.3, 0.4) and shift (0.6, 0.8). Means that are all zero span no circle and end with 9.
int DistanceScanImage003::KreisAusgleich()
{
    distanzscan::KreisSummen k;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i <= lastBin; ++i) {
            const int n = counts[s][std::size_t(i)];
            if (n <= minBinCount)
                continue;
            const double e = sums[s][std::size_t(i)] / n;
            double nx, ny;
            Normale(s, i, &nx, &ny);
            k.Add(e * nx, e * ny);
        }
    double p, q;
    if (!k.Mitte(&p, &q))
        throw 9;
    shiftX = 2 * p;
    shiftY = 2 * q;
    return 0;
}

int DistanceScanImage003::BildAbstandAusgleich() { return fitMode == 1 ? ProjektionsAusgleich() : KreisAusgleich(); }

// The fit chosen by scanFitMode runs last and sets the shift callers read; the one chosen by
// fitMode before it can still end the run with 9.
int DistanceScanImage003::BerechneBildAbstand()
{
    RichtungsHistogramme();
    KopiereHistogramme();
    GlaetteHistogramme();
    VereinigeGegenrichtungen();
    BildAbstandAusgleich();
    if (scanFitMode == 1)
        ProjektionsAusgleich();
    else
        KreisAusgleich();
    LogSchritt("BerechneBildAbstand");
    return 0;
}

// Draws after the last fit, because the plotted circle comes from shiftX and shiftY. A scanFitMode
// other than 0 or 1 leaves plot untouched.
int DistanceScanImage003::BerechneBildAbstandMitDiagramm(CI2Matrix* plot)
{
    RichtungsHistogramme();
    KopiereHistogramme();
    GlaetteHistogramme();
    VereinigeGegenrichtungen();
    BildAbstandAusgleich();
    if (scanFitMode == 0) {
        KreisAusgleich();
        ZeichneHistogramme(plot);
    } else if (scanFitMode == 1) {
        ProjektionsAusgleich();
        ZeichneHistogramme(plot);
    } else {
        KreisAusgleich();
    }
    LogSchritt("BerechneBildAbstand");
    return 0;
}

// One pixel of displacement is a quarter of the plot's width or height from the centre: with 400
// columns, nx x e = 1 lands in column 300. Points beyond the plot are held at its border.
void DistanceScanImage003::ZeichneBins(CI2Matrix& P, bool begrenzt)
{
    const int Rr = P.rows, K = P.columns;
    std::fill(P.data, P.data + P.Pixels(), 0);
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i <= lastBin; ++i) {
            const int n = counts[s][std::size_t(i)];
            if (n <= minBinCount)
                continue;
            const double e = sums[s][std::size_t(i)] / n;
            double nx, ny;
            Normale(s, i, &nx, &ny);
            const int c = std::clamp(int(K / 2 + nx * e * (K / 4)), 0, K - 1);
            const int r = std::clamp(int(Rr / 2 + ny * e * (Rr / 4)), 0, Rr - 1);
            uint16_t& v = P.data[std::size_t(r) * std::size_t(K) + std::size_t(c)];
            const long long neu = (long long)v + n;
            v = uint16_t(std::min<long long>(neu, begrenzt ? bins : 65535));
        }
    distanzscan::ZeichneKreisUndLinie(P, shiftX * 0.5 * (K / 4), shiftY * 0.5 * (Rr / 4), true);
}

int DistanceScanImage003::ZeichneHistogramme(CI2Matrix* plot)
{
    ZeichneBins(*plot, false);
    return 0;
}

int DistanceScanImage003::PolarDiagramm(CI2Matrix* plot)
{
    ZeichneBins(*plot, true);
    return 0;
}

// Fits the circle to one vector d x g / g2 per pixel: g = (30, 40) and d = 25 give (0.3, 0.4).
// Both grey images must be loaded; shiftX and shiftY stay unchanged.
int DistanceScanImage003::ZeichneVerschiebungsVektoren(CI2Matrix* plot)
{
    CI2Matrix& P = *plot;
    const int Rr = P.rows, K = P.columns;
    std::fill(P.data, P.data + P.Pixels(), 0);
    const CI2Matrix& A = *work[imageA];
    const CI2Matrix& B = *work[imageB];
    const int H = A.rows, C = A.columns;
    const double k = Helligkeitsverhaeltnis();
    distanzscan::KreisSummen sum;
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < C - 1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(C) + std::size_t(x);
            const uint16_t* p = A.data + i;
            const double gx = (int(p[1]) - int(p[-1])) * 0.5, gy = (int(p[C]) - int(p[-C])) * 0.5;
            const double g2 = gx * gx + gy * gy;
            if (int(g2) <= gradientThreshold)
                continue;
            const int m = int(std::sqrt(g2));
            const double tol = linearity * m * 0.001;
            const int h = std::abs(((int(p[-1]) + int(p[1])) >> 1) - int(p[0]));
            const int v = std::abs(((int(p[-C]) + int(p[C])) >> 1) - int(p[0]));
            if (!(h < tol && v < tol))
                continue;
            const double d = B.data[i] * k - A.data[i];
            if (!(d > minDifference))
                continue;
            const double vx = d * gx / g2, vy = d * gy / g2;
            const int c = std::clamp(int(K / 2 + (K / 4) * vx), 0, K - 1);
            const int r = std::clamp(int(Rr / 2 + (Rr / 4) * vy), 0, Rr - 1);
            uint16_t& w = P.data[std::size_t(r) * std::size_t(K) + std::size_t(c)];
            if (w < 65535)
                ++w;
            sum.Add(vx, vy);
        }
    double pp, qq;
    if (!sum.Mitte(&pp, &qq))
        throw 9;
    distanzscan::ZeichneKreisUndLinie(P, pp * (K / 4), qq * (Rr / 4), false);
    return 0;
}

// Fits single pixels with whole-number gradients. The sign is turned against KreisAusgleich:
// content moved right by 0.5 gives p = -0.25 and outX = 0.5.
int DistanceScanImage003::BildAbstandDirekt(double* outX, double* outY)
{
    const CI2Matrix& A = *work[imageA];
    const CI2Matrix& B = *work[imageB];
    const int H = A.rows, C = A.columns;
    const double k = Helligkeitsverhaeltnis();
    distanzscan::KreisSummen sum;
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < C - 1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(C) + std::size_t(x);
            const distanzscan::Gradient g = distanzscan::GradientBei(A.data + i, C);
            if (g.g2 <= gradientThreshold || !distanzscan::Linear(A.data + i, C, distanzscan::LinearToleranz(g.m, linearity)))
                continue;
            const int d = int(B.data[i] * k) - int(A.data[i]);
            if (d <= minDifference)
                continue;
            sum.Add(double(d) * g.gx / g.g2, double(d) * g.gy / g.g2);
        }
    double p, q;
    if (!sum.Mitte(&p, &q))
        throw 9;
    *outX = -2 * p;
    *outY = -2 * q;
    return 0;
}

// Cleans up after success, after a failed allocation, which becomes 2, and after an int code,
// which is passed on. The histograms are empty afterwards, so f itself must draw plots and copy
// results out.
template <class F>
int DistanceScanImage003::Lauf(F&& f)
{
    try {
        f();
    } catch (const std::bad_alloc&) {
        FreigabeHistogramme();
        FreigabeSpeicher();
        throw 2;
    } catch (int) {
        FreigabeHistogramme();
        FreigabeSpeicher();
        throw;
    }
    FreigabeHistogramme();
    FreigabeSpeicher();
    return 0;
}

// Refuses a bad region before anything is allocated. The threshold is calibrated before the second
// image is loaded, so raw2 has no influence on it.
void DistanceScanImage003::Oeffnen(CBereich_Offset* r, CI2Matrix* raw1, CI2Matrix* raw2)
{
    if (!distanzscan::BereichImBild(*r, raw1) || !distanzscan::BereichImBild(*r, raw2))
        throw 8;
    region = r;
    AllokiereArbeitsbilder();
    AllokiereHistogramme();
    rowStartImage = 0;
    LadeGrau(raw1, 0);
    SchwellenKalibrierung();
    imageA = 0;
    imageB = 1;
    LadeGrau(raw2, 1);
}

int DistanceScanImage003::PositionsKorrektur(CBereich_Offset* r, int c, int n, CI2Matrix* rawImages,
                                             GitterPunkt* t, GitterPunkt* m, double* meansOut)
{
    return Lauf([&] {
        if (c < 2 || n < 1)
            throw 9;
        // Once is enough for the whole scan, as RichtungsHistogramme clears the raw bins for each
        // pair.
        AllokiereHistogramme();
        ScanLauf(r, c, n, rawImages, t, m, meansOut,
                 [](DistanceScanImage002& s) { static_cast<DistanceScanImage003&>(s).BerechneBildAbstand(); });
    });
}

int DistanceScanImage003::BildAbstandMitPolarDiagramm(CBereich_Offset* r, CI2Matrix* raw1, CI2Matrix* raw2,
                                                      CI2Matrix* plot)
{
    return Lauf([&] {
        Oeffnen(r, raw1, raw2);
        RichtungsHistogramme();
        KopiereHistogramme();
        GlaetteHistogramme();
        VereinigeGegenrichtungen();
        BildAbstandAusgleich();
        PolarDiagramm(plot);
    });
}

int DistanceScanImage003::BildAbstandMitDiagramm(CBereich_Offset* r, CI2Matrix* raw1, CI2Matrix* raw2,
                                                 CI2Matrix* plot)
{
    return Lauf([&] {
        Oeffnen(r, raw1, raw2);
        BerechneBildAbstandMitDiagramm(plot);
    });
}

int DistanceScanImage003::BildAbstand(CBereich_Offset* r, CI2Matrix* raw1, CI2Matrix* raw2, double* outX,
                                      double* outY)
{
    return Lauf([&] {
        Oeffnen(r, raw1, raw2);
        BerechneBildAbstand();
        *outX = shiftX;
        *outY = shiftY;
    });
}

// Measures a frame against itself with the region moved, so the fit should come out near (dx, dy).
// Shrinking first keeps the moved region inside the original: columns 100 to 200 with dx = -5
// become 105 to 195, then 100 to 190. The caller's region stays at that last position.
int DistanceScanImage003::BildAbstandVerschoben(CBereich_Offset* r, CI2Matrix* rawImage, int dx, int dy,
                                                CI2Matrix* plot)
{
    return Lauf([&] {
        r->left += std::abs(dx);
        r->right -= std::abs(dx);
        r->top += std::abs(dy);
        r->bottom -= std::abs(dy);
        region = r;
        AllokiereArbeitsbilder();
        AllokiereHistogramme();
        rowStartImage = 0;
        LadeGrau(rawImage, 0);
        SchwellenKalibrierung();
        r->left += dx;
        r->right += dx;
        r->top += dy;
        r->bottom += dy;
        imageA = 0;
        imageB = 1;
        LadeGrau(rawImage, 1);
        BerechneBildAbstandMitDiagramm(plot);
    });
}
