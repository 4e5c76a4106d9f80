/*
 * Converts between temperatures and colours along two loci, the Planck radiator and daylight, and
 * tabulates the spectrum of either as a light source. Going from colour to temperature, a search
 * yields T, the locus point for that T is computed again, and the remaining distance is reported
 * as a difference in y or in a* and b*. The opposite direction takes the locus point for T and
 * moves it by such an offset. Both directions use the object's Norm table and its grid, so
 * temperatures and offsets belong to the table they were computed with. Each method returning int
 * runs its body inside Ganz, while the two locus methods do not.
 */
#include "RalixFarbmanagementInterface1.h"

#include "Farbmathematik.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Daylight is not defined below 4000 K; the locus there is the zero triple.
constexpr double kTageslichtMin = 4000.0;

// (x, y) with negative components counted as 0.
void Chromatizitaet(const FarbTripel& t, double& x, double& y)
{
    // Clamping comes before the sum, so a negative component does not shrink S: (-0.1, 0.3, 0.1)
    // gives S = 0.4, x = 0 and y = 0.75.
    const double X = std::max(t.v[0], 0.0), Y = std::max(t.v[1], 0.0), Z = std::max(t.v[2], 0.0);
    const double S = X + Y + Z;
    // A positive X or Y implies S > 0, so these tests also keep black from dividing 0 by 0; it
    // ends at (0, 0).
    x = X > 0.0 ? X / S : 0.0;
    y = Y > 0.0 ? Y / S : 0.0;
}

FarbTripel Geteilt(const FarbTripel& t, double d)
{
    // A zero divisor becomes 1, so the zero triple stays zero instead of turning into NaN.
    if (d == 0.0)
        d = 1.0;
    return FarbTripel(t.v[0] / d, t.v[1] / d, t.v[2] / d);
}

[[nodiscard]] bool Positiv(const FarbTripel& t)
{
    return t.v[0] > 0.0 && t.v[1] > 0.0 && t.v[2] > 0.0;
}

// a*, b* of the colour relative to the locus point, both scaled to Y = 1.
// A locus point without light (daylight below 4000 K) has no white to
// measure against: no offset.
void LabAbstand(const FarbTripel& locus, const CIE_XYZ& farbe, double* a, double* b)
{
    // With both sides at Y = 1, brightness drops out and only the difference in chromaticity
    // remains. The locus point serves as the Lab white, whose own a* and b* are 0, so the colour's
    // a* and b* are already the offset.
    const FarbTripel W = Geteilt(locus, locus.v[1]);
    CIE_Lab lab;
    if (Positiv(W)) {
        // A colour with Y = 0 cannot be scaled to Y = 1 and is passed on undivided.
        const double y = farbe.Y != 0.0 ? farbe.Y : 1.0;
        lab.FromXYZ(farbe.X / y, farbe.Y / y, farbe.Z / y, CIE_XYZ(W.v[0], W.v[1], W.v[2]));
    }
    if (a)
        *a = lab.a;
    if (b)
        *b = lab.b;
}

void VerschiebungY(const FarbTripel& locus, double dy, FarbTripel& out)
{
    double x = 0, y = 0;
    Chromatizitaet(locus, x, y);
    // x stays that of the locus and Z takes up the change, so the result sums to 1 with no
    // negative part. With x = 0.4, y = 0.4 and dy = 0.3, y2 stops at 0.6 and Z is 0. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp requires.
    const double y2 = std::clamp(y + dy, 0.0, std::max(1.0 - x, 0.0));
    out = FarbTripel(x, y2, 1.0 - x - y2);
}

// The locus point moved by a* and b* through the cube of Lab's f without
// its linear segment.
void VerschiebungLab(const FarbTripel& locus, double a, double b, FarbTripel& out)
{
    const FarbTripel W = Geteilt(locus, locus.v[0] + locus.v[1] + locus.v[2]);
    double f = 1.0;
    if (Positiv(W)) {
        CIE_Lab lab;
        // The point is measured against itself as white, so L is 100 and f = 100/116 + 16/116 = 1,
        // the same value f starts with.
        lab.FromXYZ(W.v[0], W.v[1], W.v[2], CIE_XYZ(W.v[0], W.v[1], W.v[2]));
        f = lab.L * (1.0 / 116.0) + 16.0 / 116.0;
    }
    // These factors are the inverse of a* = 500 (fx - fy) and b* = 200 (fy - fz), hence the minus
    // for b. For example, a = 50 gives fx = 1.1 and multiplies X by 1.331, while b = 20 gives fz =
    // 0.9 and multiplies Z by 0.729.
    const double fx = f + a * 0.002, fz = f - b * 0.005;
    const FarbTripel p(fx * fx * fx * W.v[0], f * f * f * W.v[1], fz * fz * fz * W.v[2]);
    // Moving X and Z changes the sum, so it is brought back to 1; a zero locus point comes out as
    // zero.
    out = Geteilt(p, p.v[0] + p.v[1] + p.v[2]);
}

// A temperature an illuminant can have: a Planck radiator below 0 K gives
// negative power, at 0 K none, and no number tabulates as no numbers.
[[nodiscard]] bool Temperatur(double T)
{
    return std::isfinite(T) && T > 0.0;
}

} // namespace

int RalixFarbmanagementInterface1::ErzeugeTageslichtSpektrum(double T, int start, int ende, int schritt,
                                                             DVektor& out)
{
    return Ganz([&]() -> int {
        // An empty grid is refused before out is handed on.
        if (GitterAnzahl(start, ende, schritt) == 0)
            return -1;
        // The spectrum's grid is bounded, but memory can still run out; the
        // refusal is the one every other bad grid gets.
        try {
            return TageslichtSpektrum(T, start, ende, schritt, out);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    });
}

int RalixFarbmanagementInterface1::TageslichtAlsLicht(double T, int start, int ende, int schritt)
{
    return Ganz([&]() -> int {
        // T is tested here because ErzeugeTageslichtSpektrum itself checks just the grid before
        // passing T on.
        if (!Temperatur(T))
            return -1;
        DVektor werte(0);
        // This call enters Ganz a second time from inside it, so Ganz has to allow nesting.
        const int r = ErzeugeTageslichtSpektrum(T, start, ende, schritt, werte);
        if (r != 0)
            return r;
        // The spectrum is built in a local and moved in after success, so a refusal leaves the
        // previous light in place. The three grid fields must change together with the values, as
        // they say which wavelengths the values belong to.
        Licht = std::move(werte);
        LichtStart = start, LichtEnde = ende, LichtSchritt = schritt;
        return 0;
    });
}

int RalixFarbmanagementInterface1::ErzeugePlanckSpektrum(double T, int start, int ende, int schritt, DVektor& out)
{
    return Ganz([&]() -> int {
        if (GitterAnzahl(start, ende, schritt) == 0)
            return -1;
        // The spectrum's grid is bounded, but memory can still run out; the
        // refusal is the one every other bad grid gets.
        try {
            return PlanckSpektrum(T, start, ende, schritt, out);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    });
}

int RalixFarbmanagementInterface1::PlanckAlsLicht(double T, int start, int ende, int schritt)
{
    return Ganz([&]() -> int {
        if (!Temperatur(T))
            return -1;
        DVektor werte(0);
        const int r = ErzeugePlanckSpektrum(T, start, ende, schritt, werte);
        if (r != 0)
            return r;
        // As with daylight, values and grid are replaced together, and not until the spectrum has
        // succeeded.
        Licht = std::move(werte);
        LichtStart = start, LichtEnde = ende, LichtSchritt = schritt;
        return 0;
    });
}

FarbTripel RalixFarbmanagementInterface1::PlanckLocus(double T) const
{
    FarbTripel p;
    PlanckXYZ(T, NormStart, NormEnde, NormSchritt, Normspektralwerte, p);
    return p;
}

FarbTripel RalixFarbmanagementInterface1::TageslichtLocus(double T) const
{
    FarbTripel p(0.0, 0.0, 0.0);
    // A NaN temperature fails the comparison and also gives the zero triple. After a failed call p
    // is reset, so no partial result gets out.
    if (T >= kTageslichtMin && TageslichtXYZ(T, NormStart, NormEnde, NormSchritt, Normspektralwerte, p) != 0)
        p = FarbTripel(0.0, 0.0, 0.0);
    return p;
}

int RalixFarbmanagementInterface1::RobertsonFarbtemperatur(const CIE_XYZ& farbe, double* T, double* tint)
{
    return Ganz([&]() -> int {
        double t = 0, d = 0;
        FarbtemperaturAusXYZ(t, d, farbe);
        // Either pointer may be null when the caller wants just one of the values.
        if (T)
            *T = t;
        if (tint)
            *tint = d;
        return 0;
    });
}

int RalixFarbmanagementInterface1::PlanckFarbtemperatur(const FarbTripel& farbe, double* T, double* dy)
{
    return Ganz([&]() -> int {
        double t = 0;
        FarbtemperaturPlanckX(t, NormStart, NormEnde, NormSchritt, Normspektralwerte, farbe);
        double x = 0, y = 0, xl = 0, yl = 0;
        Chromatizitaet(farbe, x, y);
        // The locus is evaluated at the temperature just found, so the search must come first.
        // Only the y difference is reported: a colour at y = 0.38 over a locus y of 0.36 gives dy
        // = 0.02. PlanckFarbort restores the colour from T and dy as far as the locus x at T
        // matches the colour's x.
        Chromatizitaet(PlanckLocus(t), xl, yl);
        if (T)
            *T = t;
        if (dy)
            *dy = y - yl;
        return 0;
    });
}

int RalixFarbmanagementInterface1::TageslichtFarbtemperatur(const FarbTripel& farbe, double* T, double* dy)
{
    return Ganz([&]() -> int {
        double t = 0;
        FarbtemperaturTageslichtX(t, NormStart, NormEnde, NormSchritt, Normspektralwerte, farbe);
        double x = 0, y = 0, xl = 0, yl = 0;
        Chromatizitaet(farbe, x, y);
        // If t lies below 4000 K the locus is zero, yl is 0 and dy becomes the colour's whole y.
        Chromatizitaet(TageslichtLocus(t), xl, yl);
        if (T)
            *T = t;
        if (dy)
            *dy = y - yl;
        return 0;
    });
}

int RalixFarbmanagementInterface1::PlanckFarbtemperaturLab(const CIE_XYZ& farbe, double* T, double* a, double* b)
{
    return Ganz([&]() -> int {
        double t = 0;
        FarbtemperaturPlanckWinkel(t, NormStart, NormEnde, NormSchritt, Normspektralwerte, farbe);
        // LabAbstand does its own null checks, so a and b are passed through untested.
        LabAbstand(PlanckLocus(t), farbe, a, b);
        if (T)
            *T = t;
        return 0;
    });
}

int RalixFarbmanagementInterface1::TageslichtFarbtemperaturLab(const CIE_XYZ& farbe, double* T, double* a,
                                                               double* b)
{
    return Ganz([&]() -> int {
        double t = 0;
        FarbtemperaturTageslichtWinkel(t, NormStart, NormEnde, NormSchritt, Normspektralwerte, farbe);
        LabAbstand(TageslichtLocus(t), farbe, a, b);
        if (T)
            *T = t;
        return 0;
    });
}

int RalixFarbmanagementInterface1::RobertsonFarbort(CIE_XYZ& out, double T, double tint)
{
    return Ganz([&]() -> int {
        XYAusFarbtemperatur(T, tint, out);
        return 0;
    });
}

int RalixFarbmanagementInterface1::PlanckFarbort(FarbTripel& out, double T, double dy)
{
    return Ganz([&]() -> int {
        VerschiebungY(PlanckLocus(T), dy, out);
        return 0;
    });
}

int RalixFarbmanagementInterface1::TageslichtFarbort(FarbTripel& out, double T, double dy)
{
    return Ganz([&]() -> int {
        // Below 4000 K the shift starts from x = 0 and y = 0, so dy = 0 gives (0, 0, 1).
        VerschiebungY(TageslichtLocus(T), dy, out);
        return 0;
    });
}

int RalixFarbmanagementInterface1::PlanckFarbortLab(FarbTripel& out, double T, double a, double b)
{
    return Ganz([&]() -> int {
        VerschiebungLab(PlanckLocus(T), a, b, out);
        return 0;
    });
}

int RalixFarbmanagementInterface1::TageslichtFarbortLab(FarbTripel& out, double T, double a, double b)
{
    return Ganz([&]() -> int {
        // Below 4000 K the result is the zero triple whatever finite a and b are, since the
        // offsets only scale the locus components.
        VerschiebungLab(TageslichtLocus(T), a, b, out);
        return 0;
    });
}
