/*
 * Computes spectra and XYZ sums of Planckian radiators and CIE daylight, searches the temperature
 * whose locus point matches a colour, converts between temperature with tint and chromaticity, and
 * finds how far one XYZ component can be scaled inside a triangle of primaries. Functions that
 * take a wavelength grid bound it first, because the integration and tabulation templates turn its
 * length into an int. The searches call back into the public XYZ functions through a Lokus, which
 * picks Planck or daylight for the two ends of a temperature bracket. Robertson's table serves
 * only the two conversions, which work in CIE 1960 u, v.
 */
#include "Farbmathematik.h"

#include "DVektor.h"
#include "FarbTripelVektor.h"

#include <cmath>

namespace {

// Radiation constants with the wavelength in nanometres.
constexpr double kC1 = 374.1771372192959e15;
constexpr double kC2 = 14.387752339950355e6;

// Robertson's isotemperature lines: mired, u, v and slope t in CIE 1960 UCS.
struct RobertsonLinie {
    double mired, u, v, t;
};
// Rows rise in mired (1e6 / T), and both conversions stop at the first line past the colour, so
// the order must stay. Row 0 stands for an infinite temperature, row 30 for 1e6 / 600, about 1667
// K.
constexpr RobertsonLinie kRobertson[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24792, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

// CIE daylight components S0, S1, S2 from 300 to 830 nm in 5-nm steps. The
// last row is the one stored calibrations were made with.
constexpr double kTageslicht[107][3] = {
    {0.04, 0.02, 0.00},     {3.02, 2.26, 1.00},      {6.00, 4.50, 2.00},     {17.80, 13.45, 3.00},
    {29.60, 22.40, 4.00},   {42.45, 32.20, 6.25},    {55.30, 42.00, 8.50},   {56.30, 41.30, 8.15},
    {57.30, 40.60, 7.80},   {59.55, 41.10, 7.25},    {61.80, 41.60, 6.70},   {61.65, 39.80, 6.00},
    {61.50, 38.00, 5.30},   {65.15, 40.20, 5.70},    {68.80, 42.40, 6.10},   {66.10, 40.45, 4.55},
    {63.40, 38.50, 3.00},   {64.60, 36.75, 2.10},    {65.80, 35.00, 1.20},   {80.30, 39.20, 0.05},
    {94.80, 43.40, -1.10},  {99.80, 44.85, -0.80},   {104.80, 46.30, -0.50}, {105.35, 45.10, -0.60},
    {105.90, 43.90, -0.70}, {101.35, 40.50, -0.95},  {96.80, 37.10, -1.20},  {105.35, 36.90, -1.90},
    {113.90, 36.70, -2.60}, {119.75, 36.30, -2.75},  {125.60, 35.90, -2.90}, {125.55, 34.25, -2.85},
    {125.50, 32.60, -2.80}, {123.40, 30.25, -2.70},  {121.30, 27.90, -2.60}, {121.30, 26.10, -2.60},
    {121.30, 24.30, -2.60}, {117.40, 22.20, -2.20},  {113.50, 20.10, -1.80}, {113.30, 18.15, -1.65},
    {113.10, 16.20, -1.50}, {111.95, 14.70, -1.40},  {110.80, 13.20, -1.30}, {108.65, 10.90, -1.25},
    {106.50, 8.60, -1.20},  {107.65, 7.35, -1.10},   {108.80, 6.10, -1.00},  {107.05, 5.15, -0.75},
    {105.30, 4.20, -0.50},  {104.85, 3.05, -0.40},   {104.40, 1.90, -0.30},  {102.20, 0.95, -0.15},
    {100.00, 0.00, 0.00},   {98.00, -0.80, 0.10},    {96.00, -1.60, 0.20},   {95.55, -2.55, 0.35},
    {95.10, -3.50, 0.50},   {92.10, -3.50, 1.30},    {89.10, -3.50, 2.10},   {89.80, -4.65, 2.65},
    {90.50, -5.80, 3.20},   {90.40, -6.50, 3.65},    {90.30, -7.20, 4.10},   {89.35, -7.90, 4.40},
    {88.40, -8.60, 4.70},   {86.20, -9.05, 4.90},    {84.00, -9.50, 5.10},   {84.55, -10.20, 5.90},
    {85.10, -10.90, 6.70},  {83.50, -10.80, 7.00},   {81.90, -10.70, 7.30},  {82.25, -11.35, 7.95},
    {82.60, -12.00, 8.60},  {83.75, -13.00, 9.20},   {84.90, -14.00, 9.80},  {83.10, -13.80, 10.00},
    {81.30, -13.60, 10.20}, {76.60, -12.80, 9.25},   {71.90, -12.00, 8.30},  {73.10, -12.65, 8.95},
    {74.30, -13.30, 9.60},  {75.35, -13.10, 9.05},   {76.40, -12.90, 8.50},  {69.85, -11.75, 7.75},
    {63.30, -10.60, 7.00},  {67.50, -11.10, 7.30},   {71.70, -11.60, 7.60},  {74.35, -11.90, 7.80},
    {77.00, -12.20, 8.00},  {71.10, -11.20, 7.35},   {65.20, -10.20, 6.70},  {56.45, -9.00, 5.95},
    {47.70, -7.80, 5.20},   {58.15, -9.50, 6.30},    {68.60, -11.20, 7.40},  {66.80, -10.80, 7.10},
    {65.00, -10.40, 6.80},  {65.50, -10.50, 6.90},   {66.00, -10.60, 7.00},  {63.50, -10.15, 6.70},
    {61.00, -9.70, 6.40},   {57.15, -9.00, 5.95},    {53.30, -8.30, 5.50},   {56.10, -8.80, 5.80},
    {58.90, -9.30, 6.10},   {60.40, -9.55, 6.30},    {61.90, 0.0, 6.50},
};

constexpr double kTageslichtMin = 4000.0;
constexpr double kTageslichtMax = 25000.0;

// At 500 nm and 5000 K the exponent is 14.3878e6 / 2.5e6 = 5.755 and the result about 38.0. The
// absolute scale cancels in the searches, which compare chromaticities only.
double Planck(double lambda, double T)
{
    return kC1 / (std::pow(lambda, 5.0) * (std::exp(kC2 / (lambda * T)) - 1.0));
}

// The constructor does the work that depends on temperature once; each wavelength then costs only
// a table interpolation and the weighted sum S0 + m1 * S1 + m2 * S2.
struct Tageslicht {
    double m1, m2;
    explicit Tageslicht(double T)
    {
        const double t1 = 1.0 / T, t2 = t1 * t1, t3 = t2 * t1;
        // Chromaticity x of daylight, as a cubic in 1 / T with one set of coefficients below 7000
        // K and another from there on. At 6500 K it gives xd = 0.3128, then yd = 0.3292, m1 =
        // -0.296 and m2 = -0.688.
        const double xd = T < 7000.0 ? -4.6070e9 * t3 + 2.9678e6 * t2 + 0.09911e3 * t1 + 0.244063
                                     : -2.0064e9 * t3 + 1.9018e6 * t2 + 0.24748e3 * t1 + 0.23704;
        const double yd = -3.0 * xd * xd + 2.870 * xd - 0.275;
        const double m = 0.0241 + 0.2562 * xd - 0.7341 * yd;
        m1 = (-1.3515 - 1.7703 * xd + 5.9114 * yd) / m;
        m2 = (0.0300 - 31.4424 * xd + 30.0717 * yd) / m;
    }
    double operator()(double lambda) const
    {
        // The cast truncates toward zero, so wavelengths between 295 and 300 nm still give k = 0
        // and extend the first segment with a negative f; k turns negative from 295 nm down.
        const int k = static_cast<int>((lambda - 300.0) * 0.2);
        double s[3];
        if (k < 0) {
            // Below the first segment's reach only the first row stands.
            for (int c = 0; c < 3; ++c)
                s[c] = kTageslicht[0][c];
        } else if (k >= 106) {
            // From 830 nm on there is no following row to interpolate to, so the last row is held.
            for (int c = 0; c < 3; ++c)
                s[c] = kTageslicht[106][c];
        } else {
            // Fraction of the way from row k to the next: 562 nm gives k = 52 and f = 2 * 0.2 =
            // 0.4.
            const double f = (lambda - (300.0 + 5.0 * k)) * 0.2;
            for (int c = 0; c < 3; ++c)
                s[c] = kTageslicht[k][c] + f * (kTageslicht[k + 1][c] - kTageslicht[k][c]);
        }
        // At 560 nm the row is 100, 0, 0, so the spectrum is 100 there at any temperature.
        return s[0] + m1 * s[1] + m2 * s[2];
    }
};

// Sums spektrum(lambda) * cmf over von .. bis. A step that does not advance
// would never end the walk, so it sums nothing.
// Samples of a wavelength grid at most: far beyond any colour-matching
// table (a nanometre grid over the visible range has a few hundred, a
// tenth of a nanometre a few thousand), so a larger grid is a caller's
// mistake. The temperature searches integrate over the grid a few hundred
// times, which bounds it this far below what one spectrum could hold.
constexpr double kMaxGitterWerte = 10000.0;

// Whether the grid von, von + schritt, ... up to bis can be walked: an
// empty grid (a step that is not positive, or bis below von) can, one of
// more than kMaxGitterWerte samples or with a bound that is not a number
// cannot.
[[nodiscard]] bool GitterPasst(double von, double bis, double schritt)
{
    // Negated so that a step that is not a number also counts as an empty grid. With a positive
    // step, a bound that is not a number fails the comparison and is caught by the isfinite tests.
    // A grid of 380 to 780 nm in steps of 5 counts 400 / 5 + 1 = 81 samples.
    if (!(schritt > 0.0) || bis < von)
        return true;
    // An infinite step would put its first sample at von + 0 * inf.
    return std::isfinite(von) && std::isfinite(bis) && std::isfinite(schritt) &&
           (bis - von) / schritt + 1.0 <= kMaxGitterWerte;
}

// The sum is not multiplied by the step, so halving the step about doubles the XYZ values while
// the chromaticity stays nearly the same. Callers must have passed the grid through GitterPasst,
// or the conversion of its length to int could overflow.
template <class F>
void Integriere(F spektrum, double von, double bis, double schritt, const FarbTripelVektor& cmf, FarbTripel& out)
{
    // Cleared before the empty-grid return, so an empty grid yields 0, 0, 0 and no remainder of an
    // earlier result.
    out = FarbTripel(0.0, 0.0, 0.0);
    if (bis < von || !(schritt > 0.0))
        return;
    // The walk ends where a sample passes bis; where the step is lost in the
    // start's magnitude none ever does, so it also ends one sample after
    // the grid's length (the callers have bounded that length).
    const int ende = static_cast<int>((bis - von) / schritt) + 2;
    for (int k = 0; k < ende; ++k) {
        // Worked out from k instead of adding the step repeatedly, so rounding errors do not pile
        // up along the grid.
        const double lambda = von + k * schritt;
        if (lambda > bis)
            break;
        const double m = spektrum(lambda);
        // Sample k is paired with table entry k, with no lookup by wavelength: the table must have
        // been made for the same von and schritt.
        const FarbTripel& c = cmf.Wert(k);
        for (int i = 0; i < 3; ++i)
            out.v[i] += m * c.v[i];
    }
}

// Stores the bare spectrum, one value per grid sample, without colour matching. Like Integriere it
// relies on the caller having bounded the grid; 380 to 780 nm in steps of 5 gives a length of 81.
template <class F>
void Tabelliere(F spektrum, double von, double bis, double schritt, DVektor& out)
{
    // An empty grid has no length to convert (bis - von may be -inf).
    const int n = schritt > 0.0 && bis >= von ? static_cast<int>((bis - von) / schritt + 1.0) : 0;
    static_cast<void>(out.Resize(n > 0 ? n : 0));  // throws when it cannot allocate
    for (int k = 0; k < n; ++k) {
        const double lambda = von + k * schritt;
        if (lambda > bis)
            break;
        out.data[static_cast<std::size_t>(k)] = spektrum(lambda);
    }
}

FarbTripel AlsTripel(const CIE_XYZ& c)
{
    return FarbTripel(c.X, c.Y, c.Z);
}

// The loci the searches walk: XYZ at a temperature for one end of the
// bracket. The daylight locus is defined only from 4000 K; below it an end
// keeps the XYZ it had.
struct Lokus {
    // The matching table is held by reference and has to outlive the Lokus; the callers build one
    // as a temporary that lasts for a single search.
    bool tageslicht;
    double von, bis, schritt;
    const FarbTripelVektor& cmf;

    // The return codes can be dropped: the callers have already checked the grid, and the searches
    // stop before they would ask for a temperature above 25000 K.
    void Auswerten(double T, FarbTripel& xyz) const
    {
        if (!tageslicht)
            PlanckXYZ(T, von, bis, schritt, cmf, xyz);
        else if (T >= kTageslichtMin)
            TageslichtXYZ(T, von, bis, schritt, cmf, xyz);
    }
    // Lowest cold end that is still evaluated. For daylight it lies above the 4000 K where the
    // locus starts: from 4993 K seven steps of 128 lead to 4097 K, and the next, 3969 K, ends the
    // search.
    double Grenze() const { return tageslicht ? 4096.0 : 1024.0; }
};

// Equal to kTageslichtMax, so a hot end beyond it ends the search before the daylight function
// would refuse it and leave the old XYZ in place.
constexpr double kObereGrenze = 25000.0;

// Tested after the bracket has moved and before its new ends are evaluated. The search ends when
// it runs off either end of the range or the bracket is narrower than 1 K.
[[nodiscard]] bool Fertig(double Tc, double Th, double grenze)
{
    return Tc < grenze || Th - Tc < 1.0 || Th > kObereGrenze;
}

// Picks the answer for whichever condition ended the search; later tests override earlier ones.
// When an end ran out of range, the opposite end is returned, the last one inside: 897 and 1025 K
// with the limit 1024 give 1025 K, while 24961 and 25089 K give 24961 K.
double Ergebnis(double Tc, double Th, double grenze)
{
    double T = Th;
    if (Th - Tc < 1.0)
        T = (Tc + Th) / 2.0;
    if (Th > kObereGrenze)
        T = Tc;
    if (Tc < grenze)
        T = Th;
    return T;
}

// Slides a bracket of 128 K up or down until the colour's x lies between the x of its ends, then
// bisects. Th - Tc equals B after every pass, so eight halvings bring it to 0.5 K and the midpoint
// is returned. A colour of 5000 K starts inside 4993 .. 5121 and narrows to 4993 .. 5057, then
// 4993 .. 5025.
double SucheX(const Lokus& lokus, const FarbTripel& farbe)
{
    const double xf = farbe.ChromatizitaetX();
    double Tc = 4993.0, Th = 5121.0, B = 128.0;
    FarbTripel heiss, kalt, mitte;
    const double grenze = lokus.Grenze();
    do {
        lokus.Auswerten(Th, heiss);
        lokus.Auswerten(Tc, kalt);
        // x falls as the temperature rises.
        if (xf < heiss.ChromatizitaetX()) {
            // The colour is hotter than the bracket, so the bracket moves up by its own width and
            // the old hot end becomes the cold one.
            Tc = Th;
            Th += B;
        } else if (xf <= kalt.ChromatizitaetX()) {
            // B is halved before Tm is formed, so Tm is the middle and either half has the new
            // width B. An x at or below the middle's means a hotter colour, hence the upper half.
            B /= 2.0;
            const double Tm = Tc + B;
            lokus.Auswerten(Tm, mitte);
            if (xf <= mitte.ChromatizitaetX())
                Tc = Tm;
            else
                Th = Tm;
        } else {
            // The colour is colder than the bracket. An x that is not a number also ends up here,
            // because both comparisons fail, and the search then runs down to the lower limit and
            // stops.
            Th = Tc;
            Tc -= B;
        }
    } while (!Fertig(Tc, Th, grenze));
    return Ergebnis(Tc, Th, grenze);
}

// Decides by projection instead of x: an obtuse angle at one end, between the other end and the
// colour, puts the colour beyond that end. The ends are tested alternately, and Th - Tc equals g
// after every pass, so the width test in Fertig sees the current step. A cosine that is not a
// number is not below 0 and counts as inside, which lets the search still end.
double SucheWinkel(const Lokus& lokus, const CIE_XYZ& farbe)
{
    double Th = 5121.0, Tc = 4993.0, g = 128.0;
    // testHeiss says which end the next pass tests. The other two are never cleared: gewendet is
    // set once the hot end was found not to be passed, aufwaerts once the bracket has moved up.
    // From then on the matching moves halve the step, without which the bracket could swing back
    // and forth at full width.
    bool testHeiss = true, gewendet = false, aufwaerts = false;
    FarbTripel heiss, kalt;
    const double grenze = lokus.Grenze();
    do {
        lokus.Auswerten(Th, heiss);
        lokus.Auswerten(Tc, kalt);
        bool zurueck = false;
        if (testHeiss) {
            if (WinkelCosinus(heiss, farbe, kalt) < 0.0) {
                // The colour lies beyond the hot end.
                Tc = Th;
                if (gewendet)
                    g /= 2.0;
                aufwaerts = true;
                Th += g;
            } else {
                // The hot end holds, so the next pass tests the cold end. The bracket is rebuilt
                // below Th, with half the step if it had climbed before: climbing to 5889 .. 6017
                // K and stopping there gives 5953 .. 6017 K.
                testHeiss = false;
                gewendet = true;
                zurueck = true;
            }
        } else if (!(WinkelCosinus(kalt, farbe, heiss) < 0.0)) {
            // The colour projects inside the bracket.
            if (gewendet)
                g /= 2.0;
            // Keeps the cold end and pulls the hot end down to the halved step, so the next pass
            // must ask whether the colour is above this lower half.
            testHeiss = true;
            Th = Tc + g;
        } else {
            // The colour lies beyond the cold end, which becomes the new hot end; testHeiss stays
            // false, so the descent goes on with cold tests.
            Th = Tc;
            zurueck = true;
        }
        if (zurueck) {
            if (aufwaerts)
                g /= 2.0;
            // Restores the width g below Th after g may have been halved.
            Tc = Th - g;
        }
    } while (!Fertig(Tc, Th, grenze));
    return Ergebnis(Tc, Th, grenze);
}

struct Richtung {
    double u, v;
};

// Unit vector along a line of slope t. Its u part is always positive, so neighbouring
// isotemperature lines point the same way and can be blended.
Richtung Einheit(double t)
{
    const double n = std::sqrt(1.0 + t * t);
    return {1.0 / n, t / n};
}

// w is the share of a. The blend of two unit vectors is shorter than 1, so it is normalised again;
// otherwise a tint would not measure a true distance in u, v.
Richtung Mischung(const Richtung& a, const Richtung& b, double w)
{
    const double u = w * a.u + (1.0 - w) * b.u, v = w * a.v + (1.0 - w) * b.v;
    const double n = std::sqrt(u * u + v * v);
    return {u / n, v / n};
}

} // namespace

double WinkelCosinus(const FarbTripel& p, const CIE_XYZ& q, const FarbTripel& r)
{
    auto xy = [](double X, double Y, double Z, double& x, double& y) {
        // Negative components are left out of the sum but kept in the numerator: -0.1, 0.5, 0.5
        // gives s = 1 and x = -0.1. The substitute 0.001 avoids a division by 0 when no component
        // is positive.
        double s = (X > 0.0 ? X : 0.0) + (Y > 0.0 ? Y : 0.0) + (Z > 0.0 ? Z : 0.0);
        if (s == 0.0)
            s = 0.001;
        x = X / s;
        y = Y / s;
    };
    double xp, yp, xq, yq, xr, yr;
    xy(p.v[0], p.v[1], p.v[2], xp, yp);
    xy(q.X, q.Y, q.Z, xq, yq);
    xy(r.v[0], r.v[1], r.v[2], xr, yr);
    const double ax = xr - xp, ay = yr - yp, bx = xq - xp, by = yq - yp;
    const double dot = ax * bx + ay * by;
    const double laengen = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    // When two of the points coincide the dot product is 0, which the angle search reads as not
    // beyond that end.
    return laengen == 0.0 ? dot : dot / laengen;
}

int PlanckXYZ(double T, double von, double bis, double schritt, const FarbTripelVektor& cmf, FarbTripel& out)
{
    if (!GitterPasst(von, bis, schritt))
        return -1;
    Integriere([T](double l) { return Planck(l, T); }, von, bis, schritt, cmf, out);
    return 0;
}

int PlanckSpektrum(double T, double von, double bis, double schritt, DVektor& out)
{
    if (!GitterPasst(von, bis, schritt))
        return -1;
    Tabelliere([T](double l) { return Planck(l, T); }, von, bis, schritt, out);
    return 0;
}

// Unlike the spectrum function, this one does not refuse temperatures below 4000 K but evaluates
// the formulas there; Lokus keeps the searches from using them below that limit.
int TageslichtXYZ(double T, double von, double bis, double schritt, const FarbTripelVektor& cmf, FarbTripel& out)
{
    if (T > kTageslichtMax)
        return -2;
    if (!GitterPasst(von, bis, schritt))
        return -1;
    Integriere(Tageslicht(T), von, bis, schritt, cmf, out);
    return 0;
}

// -1 stands both for a temperature below 4000 K and for a refused grid, so the code alone does not
// tell a caller which it was.
int TageslichtSpektrum(double T, double von, double bis, double schritt, DVektor& out)
{
    if (T < kTageslichtMin)
        return -1;
    if (T > kTageslichtMax)
        return -2;
    if (!GitterPasst(von, bis, schritt))
        return -1;
    Tabelliere(Tageslicht(T), von, bis, schritt, out);
    return 0;
}

// Returns 0 even when the colour lies off the searched range; T is then the last end inside it,
// 1025 K or 24961 K.
int FarbtemperaturPlanckX(double& T, double von, double bis, double schritt, const FarbTripelVektor& cmf,
                          const FarbTripel& farbe)
{
    if (!GitterPasst(von, bis, schritt))
        return -1;
    T = SucheX(Lokus{false, von, bis, schritt, cmf}, farbe);
    return 0;
}

int FarbtemperaturPlanckWinkel(double& T, double von, double bis, double schritt, const FarbTripelVektor& cmf,
                               const CIE_XYZ& farbe)
{
    if (!GitterPasst(von, bis, schritt))
        return -1;
    T = SucheWinkel(Lokus{false, von, bis, schritt, cmf}, farbe);
    return 0;
}

// Same search on the daylight locus, whose lowest answer is 4097 K instead of 1025 K.
int FarbtemperaturTageslichtX(double& T, double von, double bis, double schritt, const FarbTripelVektor& cmf,
                              const FarbTripel& farbe)
{
    if (!GitterPasst(von, bis, schritt))
        return -1;
    T = SucheX(Lokus{true, von, bis, schritt, cmf}, farbe);
    return 0;
}

int FarbtemperaturTageslichtWinkel(double& T, double von, double bis, double schritt, const FarbTripelVektor& cmf,
                                   const CIE_XYZ& farbe)
{
    if (!GitterPasst(von, bis, schritt))
        return -1;
    T = SucheWinkel(Lokus{true, von, bis, schritt, cmf}, farbe);
    return 0;
}

int XYAusFarbtemperatur(double T, double tint, CIE_XYZ& out)
{
    const double m = 1.0e6 / T;
    // Finds the pair of lines around m, with i held to 1 .. 30 so that i - 1 is valid. 6500 K is
    // 153.8 mired and stops at i = 13, between 150 and 175.
    int i = 1;
    while (i < 30 && !(m < kRobertson[i].mired))
        ++i;
    const RobertsonLinie& a = kRobertson[i - 1];
    const RobertsonLinie& b = kRobertson[i];
    // Share of the line with the smaller mired value: (175 - 153.8) / 25 = 0.846 for 6500 K. Below
    // about 1667 K m exceeds 600, w turns negative and the last pair is extrapolated.
    const double w = (b.mired - m) / (b.mired - a.mired);
    const Richtung d = Mischung(Einheit(a.t), Einheit(b.t), w);
    // A tint of 30 shifts the point by -0.01 along the isotemperature line, towards lower u and
    // higher v between the table's lines. FarbtemperaturAusXYZ uses the same factor of 3000 the
    // other way round, so the two must change together.
    const double versatz = -tint / 3000.0;
    const double u = w * a.u + (1.0 - w) * b.u + versatz * d.u;
    const double v = w * a.v + (1.0 - w) * b.v + versatz * d.v;
    // Converts CIE 1960 u, v back to x, y. For 6500 K without tint, u = 0.2005 and v = 0.3103 give
    // x = 0.3135 and y = 0.3235.
    const double n = 2.0 * u - 8.0 * v + 4.0;
    const double x = 3.0 * u / n, y = 2.0 * v / n;
    out = CIE_XYZ(x, y, 1.0 - x - y);
    return 0;
}

int FarbtemperaturAusXYZ(double& T, double& tint, const CIE_XYZ& farbe)
{
    const double s = farbe.X + farbe.Y + farbe.Z;
    double x = 0.0, y = 0.0;
    // A colour whose sum is not positive keeps x = y = 0, which stops at the first line tested and
    // gives 1e6 / 10 = 100000 K.
    if (s > 0.0) {
        x = farbe.X / s;
        y = farbe.Y / s;
    }
    const double n = 1.5 - x + 6.0 * y;
    const double u = 2.0 * x / n, v = 3.0 * y / n;
    double dVorher = 0.0;
    int i = 1;
    double di = 0.0;
    for (;; ++i) {
        const RobertsonLinie& l = kRobertson[i];
        // Signed distance from line i: positive while the colour lies on the side of higher mired,
        // 0 or negative once the line is reached or passed.
        di = ((v - l.v) - l.t * (u - l.u)) / std::sqrt(1.0 + l.t * l.t);
        if (di <= 0.0 || i == 30)
            break;
        dVorher = di;
    }
    const double a = di <= 0.0 ? -di : 0.0;
    // Weight of the previous line from the two distances: 0.002 past line i and 0.006 short of it
    // before give w = 0.25, so between 150 and 175 mired the result is 168.75, about 5926 K. At i
    // = 1 no earlier distance was measured, so w is 0 and T stays at 100000 K. For later i dVorher
    // is positive, so the divisor is never 0.
    const double w = i == 1 ? 0.0 : a / (a + dVorher);
    const RobertsonLinie& p = kRobertson[i - 1];
    const RobertsonLinie& q = kRobertson[i];
    T = 1.0e6 / ((1.0 - w) * q.mired + w * p.mired);
    const Richtung d = Mischung(Einheit(p.t), Einheit(q.t), w);
    const double uq = w * p.u + (1.0 - w) * q.u, vq = w * p.v + (1.0 - w) * q.v;
    // Projects the offset from the interpolated locus point onto the line direction, undoing the
    // shift made by XYAusFarbtemperatur: -0.01 along d becomes a tint of 30.
    tint = -3000.0 * ((u - uq) * d.u + (v - vq) * d.v);
    return 0;
}

int GamutFaktoren(const CIE_XYZ& p1, const CIE_XYZ& p2, const CIE_XYZ& p3, const CIE_XYZ& farbe, double& xMin,
                  double& xMax, double& yMin, double& yMax, double& zMin, double& zMax)
{
    const FarbTripel a = AlsTripel(p1), b = AlsTripel(p2), c = AlsTripel(p3), f = AlsTripel(farbe);
    // Edges as (lage 0 end, lage 1 end).
    const FarbTripel* kanten[3][2] = {{&b, &a}, {&c, &a}, {&c, &b}};
    // Ordered like k, X then Y then Z, so the loop can write its results through references to the
    // caller's variables.
    double* grenzen[3][2] = {{&xMin, &xMax}, {&yMin, &yMax}, {&zMin, &zMax}};
    for (int k = 0; k < 3; ++k) {
        double& lo = *grenzen[k][0];
        double& hi = *grenzen[k][1];
        lo = hi = 1.0;
        for (const auto& kante : kanten) {
            double faktor = 0.0, lage = 0.0;
            if (k == 0)
                kante[0]->SkaliereXBisKante(*kante[1], f, faktor, lage);
            else if (k == 1)
                kante[0]->SkaliereYBisKante(*kante[1], f, faktor, lage);
            else
                kante[0]->SkaliereZBisKante(*kante[1], f, faktor, lage);
            // Negated so that a position that is not a number is skipped along with crossings
            // outside the edge.
            if (!(lage >= 0.0 && lage <= 1.0))
                continue;
            // lo starts at 1 and only falls, hi starts at 1 and only rises, so one factor can
            // never belong to both. Crossings at 0.4 and 1.7 give the range 0.4 .. 1.7; without a
            // valid crossing both stay 1.
            if (faktor < lo)
                lo = faktor;
            else if (faktor > hi)
                hi = faktor;
        }
    }
    return 0;
}
