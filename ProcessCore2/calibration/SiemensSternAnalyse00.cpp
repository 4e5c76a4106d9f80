/*
 * Measures how well an image resolves a star of radial spokes and finds the star's centre. The
 * basic step samples grey values on an arc around the centre, transforms them and relates the
 * spectrum near the spoke frequency to a wider part of it. Repeated over the radius this gives a
 * contrast profile, and repeated over the directions a polar image with one row per direction,
 * which yields the mean profile and the resolution limit. Spoke count and geometry are members
 * shared by these steps and must be set first; the centre searches work on an edge image and write
 * the same centre fields.
 */
#include "SiemensSternAnalyse00.h"

#include "BandRunner.h"
#include "BildAlgorithmenInterface1.h"
#include "BildFFT01.h"
#include "FFT01.h"
#include "DVektor.h"
#include "HoughLinien.h"
#include "VektorMatrixAlgorithmenInterface1.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kZweiPi = 2.0 * kPi;
constexpr int kUmriss = 8192;
constexpr int kNyquistKreis = 4096;

// A failed work-buffer allocation ends the operation with 2; ints thrown by
// the facades pass on to the caller.
template <class F>
[[nodiscard]] int MitPuffern(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return 2;
    }
}

[[nodiscard]] int GeradeAufgerundet(int n) { return n + (n & 1); }

// A step of the centre search that the facade refuses leaves its image as
// it was, fresh memory here: the search must not read that as edges or
// clusters, so it finds no centre.
struct KeinZentrum {};
// Call it only under a try that catches KeinZentrum: MitPuffern catches nothing but bad_alloc and
// would let it through.
void Pruefen(int code)
{
    if (code != 0)
        throw KeinZentrum{};
}

// The region clipped to the image; empty (bottom < top) when nothing of it
// lies inside.
CBereich Beschnitten(const CBereich& b, const CI2Matrix& bild)
{
    // Region bounds are inclusive, hence the - 1: columns -5 to 20 in an image of 16 columns
    // become 0 to 15.
    CBereich r;
    // Cannot fail.
    static_cast<void>(r.Init(std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, bild.columns - 1),
           std::min(b.bottom, bild.rows - 1)));
    return r;
}

// Position of the first sample from start on that lies above schwelle, interpolated between it and
// the one before. For 4, 8, 12 with threshold 10 and start 0 that is 1 + (10 - 8) / (12 - 8) =
// 1.5. A sample already above at start gives start, no crossing gives n - 1, and a start outside
// the samples comes back unchanged.
template <class T>
double Durchgang(int n, const T* werte, int start, int schwelle)
{
    if (start >= n || start < 0)
        return start;
    for (int j = start; j < n; ++j) {
        const int w = werte[j];
        if (w <= schwelle)
            continue;
        if (j == start)
            return start;
        // The loop has passed this sample, so it is at or below the threshold and the divisor w -
        // u is positive.
        const int u = werte[j - 1];
        return w > u ? (j - 1) + double(schwelle - u) / double(w - u) : j - 1;
    }
    return n - 1;
}

} // namespace

double SchwellenDurchgang(int n, const int* werte, int start, int schwelle)
{
    return Durchgang(n, werte, start, schwelle);
}

double SchwellenDurchgang(int n, const uint16_t* werte, int start, int schwelle)
{
    return Durchgang(n, werte, start, schwelle);
}

// Measurements and centre searches use both facades without a null check, so the pointers must be
// valid by then.
SiemensSternAnalyse00::SiemensSternAnalyse00(BildAlgorithmenInterface1* bild, VektorMatrixAlgorithmenInterface1* vektor)
    : bildAlgorithmen(bild), vektorAlgorithmen(vektor)
{
}

int SiemensSternAnalyse00::HoleSternParameter(int* n, int* l, int* g) const
{
    if (n)
        *n = speichen;
    if (l)
        *l = bandBreite;
    if (g)
        *g = glaettung;
    return 0;
}

int SiemensSternAnalyse00::SetzeSternParameter(int n, int l, int g)
{
    speichen = n;
    // On a circle of this radius the circumference is n pixels, one per spoke period, and
    // KontrastUeberRadius starts there. For n = 72 it is 11.46.
    startRadius = n / kZweiPi;
    // A negative width or smoothing means "keep the current value"; the spoke count is always
    // replaced.
    if (l >= 0)
        bandBreite = l;
    if (g >= 0)
        glaettung = g;
    return 0;
}

int SiemensSternAnalyse00::HoleSektorTeiler(double* f) const
{
    if (f)
        *f = sektorTeiler;
    return 0;
}

int SiemensSternAnalyse00::SetzeSektorTeiler(double f)
{
    sektorTeiler = f;
    return 0;
}

int SiemensSternAnalyse00::SetzeGeometrie(int spalte, int zeile, int randSpalte, int randZeile)
{
    zentrumSpalte = spalte;
    zentrumZeile = zeile;
    // The edge point is kept only as radius and angle. Centre (100, 100) and edge point (130, 140)
    // give dx = 30, dy = 40 and a radius of 50; HoleGeometrie computes the point back from these
    // and rounds it.
    const double dx = randSpalte - spalte, dy = randZeile - zeile;
    aussenRadius = std::sqrt(dx * dx + dy * dy);
    analyseWinkel = std::atan2(dy, dx);
    return 0;
}

int SiemensSternAnalyse00::HoleGeometrie(int* spalte, int* zeile, int* randSpalte, int* randZeile) const
{
    if (spalte)
        *spalte = zentrumSpalte;
    if (zeile)
        *zeile = zentrumZeile;
    if (randSpalte)
        *randSpalte = int(std::cos(analyseWinkel) * aussenRadius + zentrumSpalte + 0.5);
    if (randZeile)
        *randZeile = int(std::sin(analyseWinkel) * aussenRadius + zentrumZeile + 0.5);
    return 0;
}

// Contrast at radius r in the direction analyseWinkel: the share of the spoke frequency in the
// centred magnitude spectrum of one arc. Answers 0 when nothing can be measured: no image, a
// capacity or sample count below 2, a refused transform or an empty spectrum. A failed allocation
// leaves as bad_alloc, which the public methods turn into 2.
int SiemensSternAnalyse00::Kontrast(const CI2Matrix* bild, double r, Mass mass)
{
    const int kapazitaet = profilKapazitaet;
    if (!bild || kapazitaet < 2)
        return 0;
    const int spalte = zentrumSpalte + int(std::cos(analyseWinkel) * r);
    const int zeile = zentrumZeile + int(std::sin(analyseWinkel) * r);
    std::vector<int> winkel(static_cast<std::size_t>(kapazitaet)), werte(static_cast<std::size_t>(kapazitaet));
    int n = 0;
    vektorAlgorithmen->KreisProfil(const_cast<CI2Matrix*>(bild), zentrumZeile, zentrumSpalte, zeile, spalte,
                                   kapazitaet, winkel.data(), werte.data(), kapazitaet, sektorTeiler, &n);
    if (n < 2 || n > kapazitaet)
        return 0;
    IVektor spektrum(n);
    std::copy(werte.begin(), werte.begin() + n, spektrum.data.begin());
    // A length the transform refuses leaves the samples in place: no
    // spectrum, no contrast.
    const int refused = fourier ? BildFFT01::VektorBetragsSpektrumZentriert(*fourier, &spektrum, &spektrum)
                                : bildAlgorithmen->FFTVektorBetragsSpektrumZentriert(&spektrum, &spektrum, 0);
    if (refused != 0)
        return 0;
    const int* bin = spektrum.data.data();
    // The zero frequency sits at c, the middle of the centred spectrum, and the spoke frequency m
    // bins to either side. With n = 256, 72 spokes and sektorTeiler 4, c is 128 and m is 18, so
    // the peaks lie at bins 110 and 146.
    const int c = n / 2;
    const int m = int(speichen / sektorTeiler);
    const int l = bandBreite;
    // Bins beyond the spectrum, as a spoke frequency near the end of it
    // asks for, count as empty.
    auto summe = [&](long long von, long long bis) {
        double s = 0.0;
        for (long long k = std::max(von, 0LL); k <= std::min(bis, (long long)n - 1); ++k)
            s += bin[k];
        return s;
    };
    double S = 0.0;
    // Each peak is summed with l bins on either side. With c = 128, m = 18 and l = 1 these are
    // bins 145 to 147 and 109 to 111.
    for (int j = -l; j <= l; ++j) {
        S += summe((long long)c + m + j, (long long)c + m + j);
        S += summe((long long)c - m + j, (long long)c - m + j);
    }
    double T = 0.0;
    // The reference sum includes the peak bands in each case. For the same numbers Innen takes
    // bins 109 to 147, Aussen 0 to 111 and 145 to 255, and the default the whole spectrum.
    switch (mass) {
    case Mass::Innen:
        T = summe((long long)c - m - l, (long long)c + m + l);
        break;
    case Mass::Aussen:
        T = summe(0, (long long)c - m + l) + summe((long long)c + m - l, n - 1);
        break;
    default:
        T = summe(0, n - 1);
        break;
    }
    // A flat circle has an empty spectrum; it carries no modulation.
    if (!(T > 0.0))
        return 0;
    // With kontrastSkala 1000, S = 300 and T = 1200 give 250. The result is held to the int range
    // because converting a double outside it is undefined.
    const double k = S * kontrastSkala / T;
    return k >= 2147483647.0 ? 2147483647 : k <= -2147483648.0 ? -2147483647 - 1 : int(k);
}

int SiemensSternAnalyse00::KontrastGesamt(const CI2Matrix* bild, double r)
{
    return MitPuffern([&] { return Kontrast(bild, r, Mass::Gesamt); });
}

int SiemensSternAnalyse00::KontrastInnen(const CI2Matrix* bild, double r)
{
    return MitPuffern([&] { return Kontrast(bild, r, Mass::Innen); });
}

int SiemensSternAnalyse00::KontrastAussen(const CI2Matrix* bild, double r)
{
    return MitPuffern([&] { return Kontrast(bild, r, Mass::Aussen); });
}

int SiemensSternAnalyse00::KontrastNachMethode(const CI2Matrix* bild, double r, int methode)
{
    return MitPuffern([&] { return Kontrast(bild, r, MassVon(methode)); });
}

int SiemensSternAnalyse00::KontrastUeberRadius(double schritt, const CI2Matrix* bild, int kapazitaet, int* anzahl,
                                               int* radien, int* kontraste, int methode)
{
    // Walks outward from startRadius and stops before aussenRadius or at the capacity. With
    // startRadius 11.46, outer radius 14 and step 1, Kontrast is called for 11.46, 12.46 and
    // 13.46, and the radii are stored as 11, 12 and 13. The arrays are cleared first, so entries
    // past the count read 0.
    return MitPuffern([&] {
        if (kapazitaet > 0) {
            if (radien)
                std::fill(radien, radien + kapazitaet, 0);
            if (kontraste)
                std::fill(kontraste, kontraste + kapazitaet, 0);
        }
        int k = 0;
        // A step that does not advance would never reach the outer radius.
        if (schritt > 0.0 && radien && kontraste)
            for (double r = startRadius; r < aussenRadius && k < kapazitaet; r += schritt, ++k) {
                radien[k] = int(r);
                kontraste[k] = Kontrast(bild, r, MassVon(methode));
            }
        if (anzahl)
            *anzahl = k;
        return 0;
    });
}

void SiemensSternAnalyse00::PolarbildGroesse(double schritt, double winkelSchritt, int* zeilen, int* spalten) const
{
    // An outer radius of 100 with step 1 gives 101 columns, rounded up to 102; an angle step of
    // 0.1 gives int(63.8) = 63 rows, rounded up to 64. An angle step of 0 makes the quotient
    // infinite, which fails the upper bound and is reported as 0.
    const double z = 1.0 + kZweiPi / winkelSchritt, s = aussenRadius / schritt + 1.0;
    // Sizes the image cannot have are reported as 0, which no allocation
    // takes. A row is one direction's contrast profile and a column one
    // radius of the circle profiles: beyond the profile capacity in either
    // the sweep would measure finer than the profiles it is made of, at a
    // cost that grows with the product.
    const double grenze = double(profilKapazitaet);
    *zeilen = z >= 1.0 && z <= grenze ? GeradeAufgerundet(int(z)) : 0;
    *spalten = s >= 1.0 && s <= grenze ? GeradeAufgerundet(int(s)) : 0;
}

int SiemensSternAnalyse00::PolarbildFuellen(double schritt, double winkelSchritt, const CI2Matrix* bild,
                                            CI2Matrix* polar, int methode)
{
    if (!polar || !polar->data || polar->Pixels() == 0)
        return 0;
    // The sweep writes to a cleared work image, so columns that no radius falls on and rows
    // without an angle stay 0. It also lets the row filter read one image while writing polar.
    OwnedI2Matrix arbeit(polar->rows, polar->columns);
    std::fill(arbeit->data, arbeit->data + arbeit->Pixels(), uint16_t(0));
    const int spalten = polar->columns;
    const double theta0 = analyseWinkel;
    // The angles by repeated addition, as one sweep around the star would
    // step them.
    std::vector<double> winkel;
    // The row limit keeps the sweep inside the image should rounding in the repeated addition
    // yield one angle too many. An angle step of 0 or less gives no angles at all.
    if (winkelSchritt > 0.0)
        for (double a = 0.0; a < kZweiPi && int(winkel.size()) < polar->rows; a += winkelSchritt)
            winkel.push_back(a);
    const int status = BandRunner{int(winkel.size()), 1}.Run([&](int erste, int ende) {
        // Each band measures on its own copy of the analysis, because analyseWinkel changes from
        // row to row, and with its own FFT01 in place of the facade's transform. The bands write
        // separate rows of arbeit.
        FFT01 spektrum;
        SiemensSternAnalyse00 band(*this);
        band.fourier = &spektrum;
        std::vector<int> radien(static_cast<std::size_t>(spalten)), kontraste(static_cast<std::size_t>(spalten));
        for (int zeile = erste; zeile < ende; ++zeile) {
            band.analyseWinkel = theta0 + winkel[std::size_t(zeile)];
            int n = 0;
            const int s = band.KontrastUeberRadius(schritt, bild, spalten, &n, radien.data(), kontraste.data(), methode);
            if (s != 0)
                return s;
            uint16_t* z = arbeit->data + std::size_t(zeile) * std::size_t(spalten);
            for (int k = 0; k < n; ++k)
                z[std::clamp(radien[std::size_t(k)], 0, spalten - 1)] = uint16_t(kontraste[std::size_t(k)]);
        }
        return 0;
    });
    // A band's code 2 becomes bad_alloc again, so that MitPuffern in the calling method answers 2.
    // Other codes leave as an int, which MitPuffern does not catch.
    if (status == 2)
        throw std::bad_alloc();
    if (status != 0)
        throw status;
    analyseWinkel = theta0;
    // The row filter refuses lengths the rows cannot hold; the rows are
    // then taken as they are.
    if (glaettung <= 0 || bildAlgorithmen->GaussZeilenFilterBild(glaettung, arbeit.get(), polar, 0) != 0)
        std::copy(arbeit->data, arbeit->data + arbeit->Pixels(), polar->data);
    return 0;
}

int SiemensSternAnalyse00::KontrastPolarbildErzeugen(double schritt, double winkelSchritt, const CI2Matrix* bild,
                                                     CI2Matrix* polar, int methode)
{
    const double theta0 = analyseWinkel;
    const int status = MitPuffern([&] { return PolarbildFuellen(schritt, winkelSchritt, bild, polar, methode); });
    analyseWinkel = theta0;
    return status;
}

int SiemensSternAnalyse00::MittlererKontrastUeberRadius(double schritt, double winkelSchritt, const CI2Matrix* bild,
                                                        int kapazitaet, int* anzahl, int* index, int* mittel,
                                                        int methode)
{
    const double theta0 = analyseWinkel;
    const int status = MitPuffern([&] {
        int zeilen = 0, spalten = 0;
        PolarbildGroesse(schritt, winkelSchritt, &zeilen, &spalten);
        // A size reported as 0 ends like a failed allocation, with answer 2.
        if (zeilen <= 0 || spalten <= 0)
            throw std::bad_alloc();
        OwnedI2Matrix polar(zeilen, spalten);
        PolarbildFuellen(schritt, winkelSchritt, bild, polar.get(), methode);
        if (kapazitaet > 0) {
            if (index)
                std::fill(index, index + kapazitaet, 0);
            if (mittel)
                std::fill(mittel, mittel + kapazitaet, 0);
        }
        // One entry per polar column, as many as fit; a capacity of 0 or less gives none. Each
        // mean runs over the rows of the image and is cut to a whole number.
        const int n = std::min(spalten, std::max(kapazitaet, 0));
        if (index && mittel)
            for (int i = 0; i < n; ++i) {
                long long summe = 0;
                for (int z = 0; z < zeilen; ++z)
                    summe += polar->data[std::size_t(z) * std::size_t(spalten) + std::size_t(i)];
                mittel[i] = int(summe / zeilen);
                index[i] = i;
            }
        if (anzahl)
            *anzahl = index && mittel ? n : 0;
        return 0;
    });
    analyseWinkel = theta0;
    return status;
}

int SiemensSternAnalyse00::AufloesungsgrenzeBestimmen(double schritt, double winkelSchritt, const CI2Matrix* ein,
                                                      CI2Matrix* aus, int methode, double* statistik)
{
    const double theta0 = analyseWinkel;
    const int status = MitPuffern([&] {
        int zeilen = 0, spalten = 0;
        PolarbildGroesse(schritt, winkelSchritt, &zeilen, &spalten);
        if (zeilen <= 0 || spalten <= 0)
            throw std::bad_alloc();
        // The result image starts as a copy of the input, so the curves are drawn over the star. A
        // refused copy ends the call with the facade's code before anything is measured.
        if (const int code = bildAlgorithmen->BildCopy(ein, aus, 0); code != 0)
            return code;
        OwnedI2Matrix polar(zeilen, spalten);
        PolarbildFuellen(schritt, winkelSchritt, ein, polar.get(), methode);

        const int L = int(schwellKontrast);
        // At radius rho the circumference is 2 * speichen pixels, two per spoke period, which is
        // the Nyquist limit. For 72 spokes rho is 22.92 and the search along each row starts at
        // column 23, so no limit radius comes out below that.
        const double rho = speichen / kPi;
        const int t = int(rho + 0.5);
        std::vector<double> r, phi;
        int i = 0;
        // The angle must be stepped exactly as in PolarbildFuellen, so that row i and angle a
        // belong together.
        if (winkelSchritt > 0.0)
            for (double a = 0.0; a < kZweiPi && i < zeilen; a += winkelSchritt, ++i) {
                const uint16_t* zeile = polar->data + std::size_t(i) * std::size_t(spalten);
                r.push_back(SchwellenDurchgang(spalten, zeile, t, L));
                // The direction moves on by half a sector of 2 pi / sektorTeiler, to the sector's
                // middle: 45 degrees for a divider of 4.
                phi.push_back(theta0 + a + kPi / sektorTeiler);
            }
        const std::size_t n = r.size();
        if (n == 0)
            return 0;

        // Outline of the limit radii, closed back to the first direction,
        // then the Nyquist circle through the same directions.
        auto polygon = [&](auto radius, int marke) {
            if (!aus)
                return;
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t k1 = (k + 1) % n;
                const double r0 = radius(k), r1 = radius(k1);
                LinieEinzeichnen(aus, int(zentrumZeile - std::sin(phi[k]) * r0 + 0.5),
                                 int(zentrumSpalte + std::cos(phi[k]) * r0 + 0.5),
                                 int(zentrumZeile - std::sin(phi[k1]) * r1 + 0.5),
                                 int(zentrumSpalte + std::cos(phi[k1]) * r1 + 0.5), marke);
            }
        };
        polygon([&](std::size_t k) { return r[k]; }, kUmriss);
        polygon([&](std::size_t) { return rho; }, kNyquistKreis);

        if (statistik) {
            // statistik needs room for four values: mean limit radius, Nyquist radius, standard
            // deviation over the directions, and mean over Nyquist radius. For radii 24 and 26, s
            // is 50 and ss is 1252, so the variance is (1252 - 1250) / 1 = 2 and the deviation
            // 1.41.
            double s = 0.0, ss = 0.0;
            for (double v : r) {
                s += v;
                ss += v * v;
            }
            const double mittel = s / double(n);
            // One direction has no spread.
            const double var = n > 1 ? (ss - s * s / double(n)) / double(n - 1) : 0.0;
            statistik[0] = mittel;
            statistik[1] = rho;
            // Rounding can push the variance of nearly equal radii just below 0, where sqrt would
            // give NaN.
            statistik[2] = var > 0.0 ? std::sqrt(var) : 0.0;
            statistik[3] = mittel / rho;
        }
        return 0;
    });
    analyseWinkel = theta0;
    return status;
}

// Takes the mean position of the edge image within the region as the centre. A null or empty image
// leaves the centre alone and answers 0, a refused step answers 1 and a failed allocation 2. The
// fields are written only after the last step has succeeded.
int SiemensSternAnalyse00::ZentrumAusSchwerpunkt(const CI2Matrix* bild, const CBereich& bereich)
{
    return MitPuffern([&] {
        if (!bild || bild->Pixels() == 0)
            return 0;
        OwnedI2Matrix kanten(bild->rows, bild->columns);
        CBildInfo2 info;
        try {
            Pruefen(bildAlgorithmen->KantenMass(bild, kanten.get(), 0));
            Pruefen(bildAlgorithmen->BereichBildInfo2(&bereich, kanten.get(), &info));
        } catch (KeinZentrum) {
            return 1;
        }
        // No region offset is added, because the statistics ran on the full-size edge image. The
        // cluster searches work on a cut-out and have to add one.
        zentrumSpalte = int(info.mittelX + 0.5);
        zentrumZeile = int(info.mittelY + 0.5);
        return 0;
    });
}

namespace {

// The edge image's pixels inside the region, as an image of their own.
OwnedI2Matrix Teilbild(BildAlgorithmenInterface1& facade, const CI2Matrix& kanten, const CBereich& b)
{
    // The bounds are inclusive, so rows 10 to 19 make 10 rows. The region must already be clipped
    // and not empty.
    OwnedI2Matrix teil(b.bottom - b.top + 1, b.right - b.left + 1);
    const int pos[2] = {b.top, b.left};
    Pruefen(facade.BereichKopieren16(pos, &kanten, teil.get()));
    return teil;
}

// The label with the most pixels among 1 .. C - 1 (C the facade's label
// capacity), the lowest on a tie, 1 when there is none; its count in *H.
[[nodiscard]] int GroessterCluster(BildAlgorithmenInterface1& facade, const CI2Matrix& labels, int* H)
{
    int iw[BildAlgorithmenInterface1::kMaxInt] = {};
    double dw[BildAlgorithmenInterface1::kMaxDouble] = {};
    facade.HolePrmWerte(1200, iw, dw);
    const int C = iw[0];
    int label = 1, best = 0;
    if (C >= 2) {
        std::vector<int> zaehler(std::size_t(C), 0);
        Pruefen(facade.Histogramm(C - 1, &labels, C, zaehler.data()));
        // Label 0 is left out of the choice. Counts of 900, 12, 40 and 40 give label 2 with 40
        // pixels.
        for (int k = 1; k < C; ++k)
            if (zaehler[std::size_t(k)] > best) {
                best = zaehler[std::size_t(k)];
                label = k;
            }
    }
    *H = best;
    return label;
}

} // namespace

int SiemensSternAnalyse00::ZentrumAusClusterSchwerpunkt(const CI2Matrix* bild, const CBereich& bereich)
{
    return MitPuffern([&] {
        if (!bild || bild->Pixels() == 0)
            return 0;
        const CBereich b = Beschnitten(bereich, *bild);
        if (b.bottom < b.top || b.right < b.left) {
            // Nothing of the region lies inside the image: its upper left corner becomes the
            // centre, and the answer is still 0.
            zentrumSpalte = bereich.left;
            zentrumZeile = bereich.top;
            return 0;
        }
        CBildInfo2 info;
        try {
            OwnedI2Matrix kanten(bild->rows, bild->columns);
            Pruefen(bildAlgorithmen->KantenMass(bild, kanten.get(), 0));
            OwnedI2Matrix teil = Teilbild(*bildAlgorithmen, *kanten, b);
            Pruefen(bildAlgorithmen->Schwellwert(32, 0, 32, teil.get(), 0));
            OwnedI2Matrix labels(teil->rows, teil->columns);
            Pruefen(bildAlgorithmen->ClusterungNachMethode(31, teil.get(), labels.get(), 0));
            int H = 0;
            const int label = GroessterCluster(*bildAlgorithmen, *labels, &H);
            Pruefen(bildAlgorithmen->WertBildInfo2(label, labels.get(), &info));
        } catch (KeinZentrum) {
            return 1;
        }
        // The mean position counts from the corner of the cut-out, so the corner of the clipped
        // region is added, not that of the requested one.
        zentrumSpalte = int(b.left + info.mittelX + 0.5);
        zentrumZeile = int(b.top + info.mittelY + 0.5);
        return 0;
    });
}

// Takes the middle of the largest edge cluster's bounding box as the centre. Unlike the two
// centroid searches it answers 1 for a missing image or a region outside it, and it also rejects a
// cluster whose shape does not fit a star. The centre changes only when the answer is 0.
int SiemensSternAnalyse00::ClusterBox(const CI2Matrix* bild, const CBereich& bereich, bool gefiltert)
{
    if (!bild || bild->Pixels() == 0)
        return 1;
    const CBereich b = Beschnitten(bereich, *bild);
    if (b.bottom < b.top || b.right < b.left)
        return 1;
    int H = 0;
    CBereich box;
    try {
        OwnedI2Matrix kanten(bild->rows, bild->columns);
        Pruefen(bildAlgorithmen->KantenMass(bild, kanten.get(), 0));
        CBildInfo info;
        Pruefen(bildAlgorithmen->BereichBildInfo(&b, kanten.get(), &info));
        // The level in doubles, then held to -1 .. 65536: a factor far
        // outside its range would leave int. Beyond either bound every 16-bit
        // edge sample falls on the same side, so the binarisation and the
        // labels are those of the bound; a level that is no number keeps no
        // pixel and finds no centre.
        const double pegel = info.standardabweichung * schwellFaktor + info.mittelwert + 0.5;
        // This test must come before the clamp, which would pass NaN on to an undefined int
        // conversion. With mean 20, deviation 8 and factor 1.5 the level is 32.5 and t becomes 32.
        if (std::isnan(pegel))
            return 1;
        const int t = int(std::clamp(pegel, -1.0, 65536.0));
        OwnedI2Matrix teil = Teilbild(*bildAlgorithmen, *kanten, b);
        Pruefen(bildAlgorithmen->Schwellwert(t, 0, t, teil.get(), 0));
        OwnedI2Matrix labels(teil->rows, teil->columns);
        if (gefiltert) {
            // A pixel stays when at least three of its 3x3 window are set:
            // lone noise pixels drop out before the labelling. The box sum
            // refuses sums its samples' range cannot hold.
            OwnedI2Matrix summen(teil->rows, teil->columns);
            // Set pixels hold the value t: at t = 40 three of them in the window sum to 120 = 3 *
            // t and the pixel stays, while two reach only 80.
            Pruefen(bildAlgorithmen->KastenSummeBild(1, teil.get(), summen.get(), 0));
            Pruefen(bildAlgorithmen->Schwellwert(3 * t, 0, t, summen.get(), 0));
            Pruefen(bildAlgorithmen->ClusterungNachMethode(t - 1, summen.get(), labels.get(), 0));
        } else {
            Pruefen(bildAlgorithmen->ClusterungNachMethode(t - 1, teil.get(), labels.get(), 0));
        }
        const int label = GroessterCluster(*bildAlgorithmen, *labels, &H);
        Pruefen(bildAlgorithmen->WertBereich(label, labels.get(), &box));
    } catch (KeinZentrum) {
        return 1;
    }
    // With 72 spokes and a box 100 wide, the cluster needs at least 7200 pixels to pass the
    // density test below.
    const int breite = box.right - box.left, hoehe = box.bottom - box.top;
    // A star's edge cluster is round and dense; anything else is no star.
    if (std::abs(breite - hoehe) > quadratToleranz || double(H) < double(speichen) * breite)
        return 1;
    // Box positions count from the corner of the cut-out: a box from 10 to 110 in a region
    // starting at column 50 gives 50 + 60 = 110.
    zentrumSpalte = b.left + (box.left + box.right) / 2;
    zentrumZeile = b.top + (box.top + box.bottom) / 2;
    return 0;
}

int SiemensSternAnalyse00::ZentrumAusClusterBox(const CI2Matrix* bild, const CBereich& bereich)
{
    return MitPuffern([&] { return ClusterBox(bild, bereich, false); });
}

int SiemensSternAnalyse00::ZentrumAusGefilterterClusterBox(const CI2Matrix* bild, const CBereich& bereich)
{
    return MitPuffern([&] { return ClusterBox(bild, bereich, true); });
}
