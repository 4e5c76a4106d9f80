/*
 * Holds the spectra and patch colours and computes colours from them. Setters and getters copy
 * data together with its wavelength grid, and the lookups for a single wavelength interpolate on
 * that grid. On top of the lookups, one group multiplies the light's samples with observer, sensor
 * and filter curves, while BerechneXYZVektor and BerechneRGBVektor integrate the chart spectra
 * into one triple per patch. SchaetzeRGBSpektrum goes the other way and derives sensor curves from
 * chart, light, filter and RGBVektor. It weights with RauschVektor, so the spreads have to match
 * the patch list by then.
 */
#include "RalixFarbmanagementInterface1.h"

#include "DMatrix.h"
#include "KleineBildKernel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

// The spectrum setters refuse (-1, nothing changed) a grid that does not
// describe at least as many values as they are given: every interpolation
// and every parameter block reads the values through the grid.

namespace {

// Value at lambda on a grid of n values spaced `schritt` from `start`
// (wert(i) gives value i); lambdas off the grid take the nearest end value.
template <class Wert>
double Interpoliere(Wert wert, int n, int start, int ende, int schritt, int lambda)
{
    // Has to come before the division: the callers cap n with GitterAnzahl, which is 0 for a step
    // of 0 or less, so such a step ends here.
    if (n <= 0)
        return 0.0;
    if (lambda < start)
        return wert(0);
    const int i = (lambda - start) / schritt;
    // The second test catches a last point without a right neighbour. On a grid from 380 to 785 by
    // 10, lambda 783 gives i = 40 while n is 41, so value 40 is the answer.
    if (lambda >= ende || i + 1 >= n)
        return wert(n - 1);
    // With start 380, step 10 and lambda 384, i is 0 and r is 4; the values 2 and 3 then give 2 +
    // 4 * 1 / 10 = 2.4. The double factor keeps the division from being an integer one.
    const int r = (lambda - start) % schritt;
    const double a = wert(i), b = wert(i + 1);
    return a + r * (b - a) / schritt;
}

void Kopiere(const FarbTripelVektor& von, int n, FarbTripelVektor& nach)
{
    // The values pass through a temporary, so source and target may be the same list; resetting
    // the target first would otherwise destroy what is still to be copied. n must not exceed the
    // entries the source holds.
    std::vector<FarbTripel> werte(von.eintraege.begin(), von.eintraege.begin() + n);
    nach.Init(n);
    nach.anzahl = n;
    std::copy(werte.begin(), werte.end(), nach.eintraege.begin());
}

void Kopiere(const DVektor& von, int n, DVektor& nach)
{
    // The same detour as for triples, so that resizing a target that is also the source loses
    // nothing.
    std::vector<double> werte(von.data.begin(), von.data.begin() + n);
    static_cast<void>(nach.Resize(n));  // throws when it cannot allocate
    std::copy(werte.begin(), werte.end(), nach.data.begin());
}

[[nodiscard]] bool Spektrum(int n, int vorhanden)
{
    // More values than grid points are accepted; the setters then copy the first n and drop the
    // rest.
    return n > 0 && vorhanden >= n;
}

[[nodiscard]] int KopiereMatrix(const CI2Matrix& von, CI2Matrix& nach)
{
    // A copy onto itself ends here, before Allokieren could touch the buffer that memcpy still has
    // to read.
    if (&von == &nach)
        return 0;
    if (!von.data || von.rows <= 0 || von.columns <= 0) {
        // An empty source empties the target as well. The buffer is released with free, so it has
        // to come from the malloc family, and the reset that follows keeps the released pointer
        // from staying in the struct.
        std::free(nach.data);
        nach = CI2Matrix{};
        return 0;
    }
    if (nach.Allokieren(von.rows, von.columns) != 0)
        return -1;
    std::memcpy(nach.data, von.data, BildBytes(von.rows, von.columns, sizeof(uint16_t)));
    return 0;
}

double Wurzel(double x)
{
    // Clamped at 0, because the root of a negative signal would be NaN and would carry on into the
    // fit weights.
    return std::sqrt(std::max(x, 0.0));
}

} // namespace

// Row 0 of the matrix carries the wavelengths times ten and the rows below one patch each, as
// reflectance times 10000; TafelIntegrale and SchaetzeRGBSpektrum read it that way. When the copy
// fails, the chart is released, while TafelZeilen and TafelWeissIndex stay as they were.
int RalixFarbmanagementInterface1::SetzeTafelSpektren(const CI2Matrix& spektren, int zeilen, int weissIndex)
{
    return Ganz([&]() -> int {
        if (KopiereMatrix(spektren, *TafelSpektren) != 0) {
            TafelSpektren.Freigeben();
            return -1;
        }
        TafelZeilen = zeilen;
        TafelWeissIndex = weissIndex;
        return 0;
    });
}

int RalixFarbmanagementInterface1::SetzeTafelSpektrenEinfach(const CI2Matrix& spektren, int wert)
{
    return Ganz([&]() -> int {
        return SetzeTafelSpektren(spektren, wert, wert);
    });
}

// The two numbers are written before the matrix is copied, so they are filled in even when the
// copy fails and the answer is -1.
int RalixFarbmanagementInterface1::HoleTafelSpektren(CI2Matrix& out, int* zeilen, int* weissIndex)
{
    return Ganz([&]() -> int {
        if (zeilen)
            *zeilen = TafelZeilen;
        if (weissIndex)
            *weissIndex = TafelWeissIndex;
        return KopiereMatrix(*TafelSpektren, out);
    });
}

int RalixFarbmanagementInterface1::HoleTafelSpektrenEinfach(CI2Matrix& out, int* zeilen)
{
    return Ganz([&]() -> int {
        return HoleTafelSpektren(out, zeilen, nullptr);
    });
}

int RalixFarbmanagementInterface1::SetzeLichtSpektrum(const DVektor& werte, int start, int ende, int schritt)
{
    return Ganz([&]() -> int {
        const int n = GitterAnzahl(start, ende, schritt);
        // The stated length and the real size of the vector can differ, so the smaller of the two
        // has to cover the grid.
        if (!Spektrum(n, std::min(werte.length, int(werte.data.size()))))
            return -1;
        Kopiere(werte, n, Licht);
        LichtStart = start, LichtEnde = ende, LichtSchritt = schritt;
        // A new spectrum starts unscaled, so a scale has to be set after the spectrum and not
        // before it.
        LichtSkalierung = 1.0;
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleLichtSpektrum(DVektor& out, int* start, int* ende, int* schritt)
{
    return Ganz([&]() -> int {
        Kopiere(Licht, Licht.length, out);
        if (start)
            *start = LichtStart;
        if (ende)
            *ende = LichtEnde;
        if (schritt)
            *schritt = LichtSchritt;
        return 0;
    });
}

// The stored samples are not multiplied. Lichtwert and the product lists work without the factor;
// LichtXYZSummeSkaliert applies it to its sum.
int RalixFarbmanagementInterface1::SetzeLichtSkalierung(double skalierung)
{
    LichtSkalierung = skalierung;
    return 0;
}

int RalixFarbmanagementInterface1::HoleLichtSkalierung(double* skalierung)
{
    if (skalierung)
        *skalierung = LichtSkalierung;
    return 0;
}

int RalixFarbmanagementInterface1::SetzeFilterSpektrum(const DVektor& werte, int start, int ende, int schritt)
{
    return Ganz([&]() -> int {
        const int n = GitterAnzahl(start, ende, schritt);
        if (!Spektrum(n, std::min(werte.length, int(werte.data.size()))))
            return -1;
        Kopiere(werte, n, Filter);
        FilterStart = start, FilterEnde = ende, FilterSchritt = schritt;
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleFilterSpektrum(DVektor& out, int* start, int* ende, int* schritt)
{
    return Ganz([&]() -> int {
        Kopiere(Filter, Filter.length, out);
        if (start)
            *start = FilterStart;
        if (ende)
            *ende = FilterEnde;
        if (schritt)
            *schritt = FilterSchritt;
        return 0;
    });
}

// Answers the number of triples stored, or -1 for a refusal, whereas the setters for light and
// filter answer 0 on success. SetzeRGBSpektrum follows the same rule as this one.
int RalixFarbmanagementInterface1::SetzeNormspektralwerte(const FarbTripelVektor& werte, int start, int ende,
                                                          int schritt)
{
    return Ganz([&]() -> int {
        const int n = GitterAnzahl(start, ende, schritt);
        if (!Spektrum(n, std::min(werte.anzahl, int(werte.eintraege.size()))))
            return -1;
        Kopiere(werte, n, Normspektralwerte);
        NormStart = start, NormEnde = ende, NormSchritt = schritt;
        return Normspektralwerte.anzahl;
    });
}

int RalixFarbmanagementInterface1::HoleNormspektralwerte(FarbTripelVektor& out, int* start, int* ende, int* schritt)
{
    return Ganz([&]() -> int {
        Kopiere(Normspektralwerte, Normspektralwerte.anzahl, out);
        if (start)
            *start = NormStart;
        if (ende)
            *ende = NormEnde;
        if (schritt)
            *schritt = NormSchritt;
        return out.anzahl;
    });
}

int RalixFarbmanagementInterface1::SetzeRGBSpektrum(const FarbTripelVektor& werte, int start, int ende, int schritt)
{
    return Ganz([&]() -> int {
        const int n = GitterAnzahl(start, ende, schritt);
        if (!Spektrum(n, std::min(werte.anzahl, int(werte.eintraege.size()))))
            return -1;
        Kopiere(werte, n, RGBSpektrum);
        RGBStart = start, RGBEnde = ende, RGBSchritt = schritt;
        return RGBSpektrum.anzahl;
    });
}

int RalixFarbmanagementInterface1::HoleRGBSpektrum(FarbTripelVektor& out, int* start, int* ende, int* schritt)
{
    return Ganz([&]() -> int {
        Kopiere(RGBSpektrum, RGBSpektrum.anzahl, out);
        if (start)
            *start = RGBStart;
        if (ende)
            *ende = RGBEnde;
        if (schritt)
            *schritt = RGBSchritt;
        return out.anzahl;
    });
}

int RalixFarbmanagementInterface1::Normspektralwert(int lambda, double* x, double* y, double* z)
{
    // Takes the smaller count, so that a grid describing more points than the list holds does not
    // lead past its end.
    const int n = std::min(GitterAnzahl(NormStart, NormEnde, NormSchritt), Normspektralwerte.anzahl);
    // Pairs the pointers with the components, so a caller may pass null for a component it does
    // not need.
    double* out[3] = {x, y, z};
    for (int c = 0; c < 3; ++c)
        if (out[c])
            *out[c] = Interpoliere([&](int i) { return Normspektralwerte.eintraege[std::size_t(i)].v[c]; }, n,
                                   NormStart, NormEnde, NormSchritt, lambda);
    return 0;
}

int RalixFarbmanagementInterface1::RGBEmpfindlichkeit(int lambda, double* r, double* g, double* b)
{
    const int n = std::min(GitterAnzahl(RGBStart, RGBEnde, RGBSchritt), RGBSpektrum.anzahl);
    // Sensitivities per photon rather than per energy: (lambda / RGBStart)^e.
    double faktor = 1.0;
    const int e = WellenlaengenExponent;
    // With RGBStart 400 and lambda 600, an exponent of 1 gives 1.5 and an exponent of -1 gives two
    // thirds. Exponent 0, or a zero where the divisor would be, leaves the factor at 1.
    if (e > 0 && RGBStart != 0)
        for (int k = 0; k < e; ++k)
            faktor = faktor * lambda / RGBStart;
    else if (e < 0 && lambda != 0)
        for (int k = 0; k < -e; ++k)
            faktor = faktor * RGBStart * (1.0 / lambda);
    double* out[3] = {r, g, b};
    // The factor follows lambda even off the grid, where the curve itself stays at its end value.
    for (int c = 0; c < 3; ++c)
        if (out[c])
            *out[c] = faktor * Interpoliere([&](int i) { return RGBSpektrum.eintraege[std::size_t(i)].v[c]; }, n,
                                            RGBStart, RGBEnde, RGBSchritt, lambda);
    return 0;
}

int RalixFarbmanagementInterface1::Lichtwert(int lambda, double* wert)
{
    const int n = std::min(GitterAnzahl(LichtStart, LichtEnde, LichtSchritt), Licht.length);
    if (wert)
        *wert = Interpoliere([&](int i) { return Licht.data[std::size_t(i)]; }, n, LichtStart, LichtEnde,
                             LichtSchritt, lambda);
    return 0;
}

int RalixFarbmanagementInterface1::Filterwert(int lambda, double* wert)
{
    // With no filter values held, n is 0 and the answer is 0, not 1, so products that include the
    // filter vanish. An absent filter has to be set as a spectrum of ones.
    const int n = std::min(GitterAnzahl(FilterStart, FilterEnde, FilterSchritt), Filter.length);
    if (wert)
        *wert = Interpoliere([&](int i) { return Filter.data[std::size_t(i)]; }, n, FilterStart, FilterEnde,
                             FilterSchritt, lambda);
    return 0;
}

int RalixFarbmanagementInterface1::HoleWellenlaengenExponent(int* exponent)
{
    if (exponent)
        *exponent = WellenlaengenExponent;
    return 0;
}

int RalixFarbmanagementInterface1::SetzeWellenlaengenExponent(int exponent)
{
    WellenlaengenExponent = exponent;
    return 0;
}

// One entry per illuminant sample; what the sample is multiplied by comes
// from `gewicht` (lambda, three factors).
template <class Gewicht>
[[nodiscard]] static int Produkte(RalixFarbmanagementInterface1& f, FarbTripelVektor& out, Gewicht gewicht)
{
    const int n = std::min(RalixFarbmanagementInterface1::GitterAnzahl(f.LichtStart, f.LichtEnde, f.LichtSchritt),
                           f.Licht.length);
    out.Init(std::max(n, 0));
    for (int i = 0; i < n; ++i) {
        // The light's grid sets the sampling. The other curves are interpolated at its
        // wavelengths, so their grids may differ in start, end and step.
        const int lambda = f.LichtStart + i * f.LichtSchritt;
        const double L = f.Licht.data[std::size_t(i)];
        double a = 0, b = 0, c = 0;
        gewicht(lambda, a, b, c);
        out.Add(a * L, b * L, c * L);
    }
    return out.anzahl;
}

int RalixFarbmanagementInterface1::LichtXYZProdukte(FarbTripelVektor& out)
{
    return Ganz<-1>([&]() -> int {
        return Produkte(*this, out, [&](int l, double& a, double& b, double& c) {
            static_cast<void>(Normspektralwert(l, &a, &b, &c));  // cannot fail
        });
    });
}

int RalixFarbmanagementInterface1::LichtRGBProdukte(FarbTripelVektor& out)
{
    return Ganz<-1>([&]() -> int {
        return Produkte(*this, out, [&](int l, double& a, double& b, double& c) { RGBEmpfindlichkeit(l, &a, &b, &c); });
    });
}

int RalixFarbmanagementInterface1::LichtFilterRGBProdukte(FarbTripelVektor& out)
{
    return Ganz<-1>([&]() -> int {
        return Produkte(*this, out, [&](int l, double& a, double& b, double& c) {
            double F = 0.0;
            RGBEmpfindlichkeit(l, &a, &b, &c);
            Filterwert(l, &F);
            // The filter acts on the sensitivities before Produkte multiplies by the light: 0.8
            // behind a filter value of 0.5 counts as 0.4.
            a *= F, b *= F, c *= F;
        });
    });
}

int RalixFarbmanagementInterface1::LichtXYZProdukteListe(FarbTripelVektor& out)
{
    return Ganz<-1>([&]() -> int {
        return LichtXYZProdukte(out);
    });
}

// Mode 1 scales the three channels by one common factor and so keeps their ratios; other modes go
// through NormiereKanalweise, which brings the channels to equal sums.
int RalixFarbmanagementInterface1::LichtRGBProdukteNormiert(FarbTripelVektor& out, int modus)
{
    return Ganz<-1>([&]() -> int {
        // Kept for the answer, because the normalising calls return a status and not a count.
        const int n = LichtRGBProdukte(out);
        // A list without a positive maximum stays as it is, and the count is answered.
        if (modus == 1)
            static_cast<void>(NormiereGlobal(out));
        else
            static_cast<void>(NormiereKanalweise(out));
        return n;
    });
}

int RalixFarbmanagementInterface1::LichtFilterRGBProdukteNormiert(FarbTripelVektor& out, int modus)
{
    return Ganz<-1>([&]() -> int {
        const int n = LichtFilterRGBProdukte(out);
        // A list without a positive maximum stays as it is, and the count is answered.
        if (modus == 1)
            static_cast<void>(NormiereGlobal(out));
        else
            static_cast<void>(NormiereKanalweise(out));
        return n;
    });
}

// Adds onto a default-constructed triple, so that constructor has to give zeros. An empty list
// then sums to zero, which AufMitteNormiert turns into equal thirds.
static FarbTripel Summe(const FarbTripelVektor& liste)
{
    FarbTripel s;
    for (int i = 0; i < liste.anzahl; ++i)
        for (int c = 0; c < 3; ++c)
            s.v[c] += liste.eintraege[std::size_t(i)].v[c];
    return s;
}

// (a / b, 1, c / b) of a sum, or equal thirds when it has no positive middle.
static FarbTripel AufMitteNormiert(const FarbTripel& s)
{
    // Negated so that a NaN also takes this way out. A sum of (95, 100, 109) passes and becomes
    // (0.95, 1, 1.09).
    if (!(s.v[1] > 0.0))
        return FarbTripel(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);
    return FarbTripel(s.v[0] / s.v[1], 1.0, s.v[2] / s.v[1]);
}

int RalixFarbmanagementInterface1::LichtXYZSumme(FarbTripel& out)
{
    return Ganz([&]() -> int {
        FarbTripelVektor p(0);
        LichtXYZProdukte(p);
        // The sum is not multiplied by the step width, so its size depends on the light's grid:
        // halving the step roughly doubles it. Sums are comparable between lights on the same
        // grid.
        out = Summe(p);
        return 0;
    });
}

int RalixFarbmanagementInterface1::LichtXYZSummeSkaliert(FarbTripel& out)
{
    return Ganz([&]() -> int {
        static_cast<void>(LichtXYZSumme(out));  // cannot fail
        for (double& v : out.v)
            v *= LichtSkalierung;
        return 0;
    });
}

int RalixFarbmanagementInterface1::LichtXYZWeiss(FarbTripel& out)
{
    return Ganz([&]() -> int {
        FarbTripelVektor p(0);
        LichtXYZProdukte(p);
        // Dividing by the middle value cancels a factor common to the three sums, which is why
        // LichtSkalierung plays no part here.
        out = AufMitteNormiert(Summe(p));
        return 0;
    });
}

int RalixFarbmanagementInterface1::LichtRGBWeiss(FarbTripel& out)
{
    return Ganz([&]() -> int {
        FarbTripelVektor p(0);
        static_cast<void>(LichtFilterRGBProdukte(p));  // answers the count
        out = AufMitteNormiert(Summe(p));
        return 0;
    });
}

int RalixFarbmanagementInterface1::SetzeXYZVektor240(const FarbTripelVektor& xyz)
{
    return Ganz<-1>([&]() -> int {
        // Type 1 is the one BerechneXYZVektor gives to a chart of 240 patches in 12 rows. The
        // length of the list is not checked against it.
        return SetzeXYZVektor(xyz, 1, 113);
    });
}

int RalixFarbmanagementInterface1::KopiereXYZVektor(FarbTripelVektor& out)
{
    return Ganz<-1>([&]() -> int {
        // Only as many entries as both lists hold: the caller's list is not
        // resized, and reading past XYZVektor would give its first entry.
        const int n = std::max(std::min(out.anzahl, XYZVektor.anzahl), 0);
        for (int i = 0; i < n; ++i)
            out.eintraege[std::size_t(i)] = XYZVektor.eintraege[std::size_t(i)];
        return n;
    });
}

int RalixFarbmanagementInterface1::SetzeXYZVektor(const FarbTripelVektor& xyz, int tafeltyp, int referenzfeld)
{
    return Ganz<-1>([&]() -> int {
        // A negative count is taken as an empty list, because the copy range in Kopiere needs n to
        // be 0 or more.
        Kopiere(xyz, std::max(xyz.anzahl, 0), XYZVektor);
        Tafeltyp = tafeltyp;
        Referenzfeld = referenzfeld;
        return XYZVektor.anzahl;
    });
}

int RalixFarbmanagementInterface1::HoleXYZVektor(FarbTripelVektor& out, int* tafeltyp, int* referenzfeld)
{
    return Ganz<-1>([&]() -> int {
        Kopiere(XYZVektor, XYZVektor.anzahl, out);
        if (tafeltyp)
            *tafeltyp = Tafeltyp;
        if (referenzfeld)
            *referenzfeld = Referenzfeld;
        return out.anzahl;
    });
}

int RalixFarbmanagementInterface1::SetzeXYZVektorMitKennung(const FarbTripelVektor& xyz, int kennung, int tafeltyp,
                                                            int referenzfeld)
{
    return Ganz<-1>([&]() -> int {
        TafelKennung = kennung;
        return SetzeXYZVektor(xyz, tafeltyp, referenzfeld);
    });
}

int RalixFarbmanagementInterface1::HoleXYZVektorMitKennung(FarbTripelVektor& out, int* kennung, int* tafeltyp,
                                                           int* referenzfeld)
{
    return Ganz<-1>([&]() -> int {
        if (kennung)
            *kennung = TafelKennung;
        return HoleXYZVektor(out, tafeltyp, referenzfeld);
    });
}

// Leaves RauschVektor alone, so the spreads there still belong to the earlier list until
// BerechneRGBVektor fills both again.
int RalixFarbmanagementInterface1::SetzeRGBVektor(const FarbTripelVektor& rgb)
{
    return Ganz<-1>([&]() -> int {
        Kopiere(rgb, std::max(rgb.anzahl, 0), RGBVektor);
        return RGBVektor.anzahl;
    });
}

int RalixFarbmanagementInterface1::HoleRGBVektor(FarbTripelVektor& out)
{
    return Ganz<-1>([&]() -> int {
        Kopiere(RGBVektor, RGBVektor.anzahl, out);
        return out.anzahl;
    });
}

int RalixFarbmanagementInterface1::HoleRGBVektorMitKennung(FarbTripelVektor& out, int* kennung)
{
    return Ganz<-1>([&]() -> int {
        if (kennung)
            *kennung = TafelKennung;
        return HoleRGBVektor(out);
    });
}

// The two numbers allow a global normalisation to be undone: with a peak of 400 and a target of
// 1023, a listed value of 511.5 stood for 511.5 * 400 / 1023 = 200.
int RalixFarbmanagementInterface1::HoleRGBNormierung(double* groesster, double* ziel)
{
    return Ganz([&]() -> int {
        if (groesster)
            *groesster = RGBMaximum;
        if (ziel)
            *ziel = RGBZiel;
        return 0;
    });
}

// Per patch row of the chart spectra, sum over the columns of the
// reflectance times `gewicht` (lambda, three factors).
template <class Gewicht>
static void TafelIntegrale(const CI2Matrix& s, FarbTripelVektor& out, Gewicht gewicht)
{
    // One row less than the matrix has, since row 0 holds the wavelengths. Init runs before the
    // data test, so a missing chart leaves an empty list and not the old patches.
    out.Init(std::max(s.data ? s.rows - 1 : 0, 0));
    if (!s.data)
        return;
    const std::size_t w = std::size_t(std::max(s.columns, 0));
    std::vector<FarbTripel> faktoren(w);
    // The factors depend on the column alone, so they are worked out once and reused for the
    // patches. A header value of 3800 stands for wavelength 380.
    for (std::size_t c = 0; c < w; ++c)
        gewicht(int(s.data[c]) / 10, faktoren[c].v);
    for (int r = 1; r < s.rows; ++r) {
        const uint16_t* zeile = s.data + std::size_t(r) * w;
        double a = 0, b = 0, d = 0;
        for (std::size_t c = 0; c < w; ++c) {
            // Undoes the storage scale: a sample of 8500 is a reflectance of 0.85.
            const double rho = zeile[c] * 0.0001;
            a += rho * faktoren[c].v[0];
            b += rho * faktoren[c].v[1];
            d += rho * faktoren[c].v[2];
        }
        out.Add(a, b, d);
    }
}

int RalixFarbmanagementInterface1::BerechneXYZVektor()
{
    return Ganz([&]() -> int {
        TafelIntegrale(*TafelSpektren, XYZVektor, [&](int l, double* v) {
            double L = 0.0;
            Lichtwert(l, &L);
            static_cast<void>(Normspektralwert(l, &v[0], &v[1], &v[2]));  // cannot fail
            for (int c = 0; c < 3; ++c)
                v[c] *= L;
        });
        // The reference patch follows the chart just integrated, replacing one given through
        // SetzeXYZVektor.
        Referenzfeld = TafelWeissIndex;
        const int n = XYZVektor.anzahl;
        // The type is recognised by rows and patch count together. A chart that fits none of the
        // three leaves Tafeltyp as it was.
        if (TafelZeilen == 12 && n == 240)
            Tafeltyp = 1;
        else if (TafelZeilen == 10 && n == 140)
            Tafeltyp = 2;
        else if (TafelZeilen == 4 && n == 24)
            Tafeltyp = 3;
        return 0;
    });
}

int RalixFarbmanagementInterface1::BerechneRGBVektor(int global)
{
    return Ganz([&]() -> int {
        TafelIntegrale(*TafelSpektren, RGBVektor, [&](int l, double* v) {
            double L = 0.0, F = 0.0;
            Lichtwert(l, &L);
            Filterwert(l, &F);
            RGBEmpfindlichkeit(l, &v[0], &v[1], &v[2]);
            for (int c = 0; c < 3; ++c)
                v[c] *= L * F;
        });
        // Shot noise: the spread of a signal is its square root.
        RauschVektor.Init(RGBVektor.anzahl);
        // Taken from the list before it is scaled; the normalising step below rescales list and
        // spreads together, so that the two stay matched.
        for (int i = 0; i < RGBVektor.anzahl; ++i) {
            const FarbTripel& t = RGBVektor.eintraege[std::size_t(i)];
            RauschVektor.Add(Wurzel(t.v[0]), Wurzel(t.v[1]), Wurzel(t.v[2]));
        }
        // A list without a positive maximum stays as it is.
        if (global != 0)
            static_cast<void>(NormiereRGBVektorGlobal());
        else
            static_cast<void>(NormiereRGBVektorKanalweise());
        return 0;
    });
}

static void Maxima(const FarbTripelVektor& liste, double m[3])
{
    // Starting at 0 means that an empty list, or a channel without a positive value, gives 0,
    // which the callers take as a reason to refuse.
    m[0] = m[1] = m[2] = 0.0;
    for (int i = 0; i < liste.anzahl; ++i)
        for (int c = 0; c < 3; ++c)
            m[c] = std::max(m[c], liste.eintraege[std::size_t(i)].v[c]);
}

// Scales the list per channel and the matching spreads by the roots of the
// factors (shot noise), over the spreads the list has.
static void Skaliere(FarbTripelVektor& liste, FarbTripelVektor* rauschen, const double f[3])
{
    // The roots keep a spread equal to the root of its signal: 400 with spread 20, scaled by 4,
    // becomes 1600 with spread 40. The factors must not be negative.
    for (int i = 0; i < liste.anzahl; ++i)
        for (int c = 0; c < 3; ++c)
            liste.eintraege[std::size_t(i)].v[c] *= f[c];
    if (rauschen)
        for (int i = 0; i < rauschen->anzahl; ++i)
            for (int c = 0; c < 3; ++c)
                rauschen->eintraege[std::size_t(i)].v[c] *= std::sqrt(f[c]);
}

int RalixFarbmanagementInterface1::NormiereRGBVektorKanalweise()
{
    return Ganz([&]() -> int {
        double m[3];
        Maxima(RGBVektor, m);
        // One channel without a positive maximum stops the scaling of the three, so the list is
        // not left half scaled and there is no division by zero.
        if (!(m[0] > 0.0 && m[1] > 0.0 && m[2] > 0.0))
            return -1;
        // Each channel's peak ends at RGBZiel, which changes the ratios between channels. The
        // target is used as it stands; RGBMaximum is not updated here.
        const double f[3] = {RGBZiel / m[0], RGBZiel / m[1], RGBZiel / m[2]};
        Skaliere(RGBVektor, &RauschVektor, f);
        return 0;
    });
}

int RalixFarbmanagementInterface1::NormiereRGBVektorGlobal()
{
    return Ganz([&]() -> int {
        // Reset before the list is judged, so after a refusal HoleRGBNormierung reports a maximum
        // of 0 and not that of an earlier list.
        RGBMaximum = 0.0;
        RGBZiel = 1023.0;
        double m[3];
        Maxima(RGBVektor, m);
        const double g = std::max({m[0], m[1], m[2]});
        if (!(g > 0.0))
            return -1;
        RGBMaximum = g;
        // One factor for the three channels: peaks of 200, 400 and 100 become 511.5, 1023 and
        // 255.75.
        const double f[3] = {RGBZiel / g, RGBZiel / g, RGBZiel / g};
        Skaliere(RGBVektor, &RauschVektor, f);
        return 0;
    });
}

// Works like NormiereRGBVektorGlobal on a list of the caller's, but leaves RGBMaximum, RGBZiel and
// the spreads untouched.
int RalixFarbmanagementInterface1::NormiereGlobal(FarbTripelVektor& liste)
{
    return Ganz([&]() -> int {
        double m[3];
        Maxima(liste, m);
        const double g = std::max({m[0], m[1], m[2]});
        if (!(g > 0.0))
            return -1;
        const double f[3] = {1023.0 / g, 1023.0 / g, 1023.0 / g};
        Skaliere(liste, nullptr, f);
        return 0;
    });
}

// Brings the channels to equal sums, with the highest peak at 1023. Peaks 4, 2, 1 and sums 10, 4,
// 5 give the shares 0.4, 0.5 and 0.2, so d is 0.5. The factors 204.6, 511.5 and 409.2 then make
// each sum 2046 and the peaks 818.4, 1023 and 409.2.
int RalixFarbmanagementInterface1::NormiereKanalweise(FarbTripelVektor& liste)
{
    return Ganz([&]() -> int {
        double m[3];
        Maxima(liste, m);
        const FarbTripel s = Summe(liste);
        double d = 0.0;
        for (int c = 0; c < 3; ++c) {
            // Returns before anything is scaled, so a refused list keeps its values in the three
            // channels.
            if (!(s.v[c] > 0.0 && m[c] > 0.0))
                return -1;
            d = std::max(d, m[c] / s.v[c]);
        }
        const double f[3] = {1023.0 / (d * s.v[0]), 1023.0 / (d * s.v[1]), 1023.0 / (d * s.v[2])};
        Skaliere(liste, nullptr, f);
        return 0;
    });
}

// Fits the sensitivities of one channel at a time, with one unknown per chart wavelength and one
// weighted equation per usable patch. Answers -1 when chart and RGBVektor do not match or the
// wavelengths form no grid, and -2 when there are too few usable patches. RGBSpektrum and its grid
// are replaced at the very end, so a refusal keeps the old curves.
int RalixFarbmanagementInterface1::SchaetzeRGBSpektrum()
{
    return Ganz([&]() -> int {
        const CI2Matrix& s = *TafelSpektren;
        const int W = s.data ? s.columns : 0;
        const int R = s.data ? s.rows : 0;
        // The chart has one row more than there are patches, because of the wavelength row.
        if (R != RGBVektor.anzahl + 1 || W <= 0)
            return -1;
        IVektor zeilen(0), farben(0);
        // The two groupings count differently: zeilen follows the matrix rows including the
        // wavelength row, farben follows the patches. Patch p is therefore looked up at p + 1 in
        // the first and at p in the second, and it is used when both entries are 0.
        ZeilenGruppierung(s, 0.0, zeilen);
        RGBVektor.MarkiereGleicheFarben(0.0, farben);
        std::vector<int> nutzbar;
        for (int p = 0; p + 1 < R; ++p)
            if (zeilen.data[std::size_t(p + 1)] == 0 && p < farben.length && farben.data[std::size_t(p)] == 0)
                nutzbar.push_back(p);
        const int K = int(nutzbar.size());
        // Asks for at least one equation more than there are unknowns: 36 wavelengths need 37
        // usable patches.
        if (K < W + 1)
            return -2;

        // The sensitivities need a grid: equally spaced wavelengths.
        const int start = s.data[0] / 10;
        const int ende = s.data[W - 1] / 10;
        const int schritt = W > 1 ? (s.data[1] - s.data[0]) / 10 : 1;
        // Header values from 3800 to 7300 in steps of 100 give 380, 730 and 10, hence 36 points,
        // which has to equal W. Descending wavelengths, or a first gap below 10 header units, give
        // a step of 0 or less and are refused.
        if (GitterAnzahl(start, ende, schritt) != W)
            return -1;

        double m[3];
        Maxima(RGBVektor, m);
        std::vector<double> spektral(static_cast<std::size_t>(W));
        for (int c = 0; c < W; ++c) {
            const int l = s.data[c] / 10;
            double L = 0.0, F = 0.0;
            Lichtwert(l, &L);
            Filterwert(l, &F);
            // Joins the reflectance scale, the light and the filter into one factor per
            // wavelength, so that what remains unknown in the equations is the sensitivity alone.
            spektral[std::size_t(c)] = 0.0001 * L * F;
        }
        // Collects the three channels first, since RGBSpektrum holds them as triples per
        // wavelength while the fit yields one channel at a time.
        std::vector<std::vector<double>> ergebnis(3, std::vector<double>(std::size_t(W)));
        for (int k = 0; k < 3; ++k) {
            DMatrix A(K, W);
            DVektor y(K);
            for (int j = 0; j < K; ++j) {
                const int p = nutzbar[std::size_t(j)];
                const double sigma = RauschVektor.Wert(p).v[k];
                // Weighting by the spread, bounded below so that a noiseless
                // patch does not take over the fit.
                const double w = 1.0 / std::max(sigma, 0.001 * m[k]);
                // Both sides of an equation carry the same weight, so its solution does not shift,
                // only its influence. With a channel maximum of 1000 the lower bound is 1, so a
                // spread of 0.2 gets weight 1 and not 5.
                y.data[std::size_t(j)] = w * RGBVektor.eintraege[std::size_t(p)].v[k];
                // Skips the wavelength row, as patch p lies in matrix row p + 1.
                const uint16_t* zeile = s.data + std::size_t(p + 1) * std::size_t(W);
                for (int c = 0; c < W; ++c)
                    A.data[std::size_t(j) * W + c] = w * zeile[c] * spektral[std::size_t(c)];
            }
            DMatrix N(W, W);
            for (int a = 0; a < W; ++a)
                for (int b = 0; b < W; ++b) {
                    double sum = 0.0;
                    for (int j = 0; j < K; ++j)
                        sum += A.data[std::size_t(j) * W + a] * A.data[std::size_t(j) * W + b];
                    N.data[std::size_t(a) * W + b] = sum - (a == b ? 0.001 : 0.0);
                }
            DMatrix inv(W, W);
            static_cast<void>(N.InverseIterativ(inv, 1e-7, W, W));  // both W x W
            // The right-hand side of the normal equations, one sum over the patches per
            // wavelength; multiplied by inv below, it gives the channel's curve.
            std::vector<double> aty(std::size_t(W), 0.0);
            for (int a = 0; a < W; ++a)
                for (int j = 0; j < K; ++j)
                    aty[std::size_t(a)] += A.data[std::size_t(j) * W + a] * y.data[std::size_t(j)];
            for (int a = 0; a < W; ++a) {
                double sum = 0.0;
                for (int b = 0; b < W; ++b)
                    sum += inv.data[std::size_t(a) * W + b] * aty[std::size_t(b)];
                ergebnis[std::size_t(k)][std::size_t(a)] = sum;
            }
        }
        // Values and grid change together, because the lookups read the list through RGBStart,
        // RGBEnde and RGBSchritt.
        RGBSpektrum.Init(W);
        for (int c = 0; c < W; ++c)
            RGBSpektrum.Add(ergebnis[0][std::size_t(c)], ergebnis[1][std::size_t(c)], ergebnis[2][std::size_t(c)]);
        RGBStart = start, RGBEnde = ende, RGBSchritt = schritt;
        return 0;
    });
}
