/*
 * Applies the prepared matrices to colours, one pixel at a time or to three whole planes in place.
 * Three inputs are expanded into terms by a term set, multiplied by a matrix with a column per
 * term, and then handed out as doubles or converted to 16-bit values. The single-pixel methods
 * leave their result in the shared member ergebnis, so calls on one object must not overlap. The
 * image forms keep results in locals and give each band its own term set; they only read the
 * matrices, which must not change while they run.
 */
#include "RalixFarbtransformationsInterface1.h"

#include "BandRunner.h"
#include "Farbmathematik.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// out = m x terms(c); the matrix has 3 rows and one column per term (the
// setters refuse any other shape).
void Auswerten(RGBErweiterung001& satz, const DMatrix& m, double c1, double c2, double c3, double out[3])
{
    // Uses only as many terms as both the set and the matrix have, and yields 0 for a row the
    // matrix lacks, so an unsuitable shape never reads past the end of either.
    double t[RGBErweiterung000::kMaxTerme];
    static_cast<void>(satz.Erweitere(c1, c2, c3, t));  // cannot fail
    const int n = std::min(satz.AnzahlTerme, m.columns);
    for (int i = 0; i < 3; ++i) {
        double s = 0.0;
        if (i < m.rows) {
            const double* zeile = m.data.data() + std::size_t(i) * std::size_t(m.columns);
            for (int j = 0; j < n; ++j)
                s += zeile[j] * t[j];
        }
        out[i] = s;
    }
}

// Each target may be null when the caller does not need that channel.
void Ausgeben(const double e[3], double* o1, double* o2, double* o3)
{
    if (o1 != nullptr)
        *o1 = e[0];
    if (o2 != nullptr)
        *o2 = e[1];
    if (o3 != nullptr)
        *o3 = e[2];
}

// Rounds halves up and limits to 0 to maximum: 99.5 gives 100 and 99.4 gives 99. The negated first
// test also sends NaN to 0. maximum has to fit into 16 bits.
uint16_t Gerundet(double v, int maximum)
{
    // Compared as doubles first: a huge value must not overflow the cast.
    if (!(v + 0.5 > 0.0))
        return 0;
    if (v + 0.5 >= double(maximum))
        return uint16_t(maximum);
    return uint16_t(std::clamp(int(v + 0.5), 0, maximum));
}

// Same limits and NaN handling as Gerundet, but the fraction is dropped: 99.9 gives 99.
uint16_t Abgeschnitten(double v, int maximum)
{
    if (!(v > 0.0))
        return 0;
    if (v >= double(maximum))
        return uint16_t(maximum);
    return uint16_t(std::clamp(int(v), 0, maximum));
}

// The size is read from r alone, so g and b must hold at least as many pixels as r.
[[nodiscard]] bool Ebenen(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return r != nullptr && g != nullptr && b != nullptr && r->data != nullptr && g->data != nullptr &&
           b->data != nullptr && r->rows > 0 && r->columns > 0;
}

// Runs fn(c1, c2, c3, out) over all pixels in row bands; each band gets its
// own term-set object since expanding writes into it.
template <class Fn>
[[nodiscard]] int UeberPixel(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int typ, Fn fn)
{
    // Missing or empty planes count as nothing to do and report success.
    if (!Ebenen(r, g, b))
        return 0;
    const int columns = r->columns;
    const BandRunner baender{r->rows, 64, 0};
    // Every band's term set is made before any band writes: memory that runs
    // out then leaves the planes as they were (the allocation failure goes
    // on to the facade's guard).
    std::vector<decltype(ErzeugeRGBErweiterung(typ))> saetze(std::size_t(baender.Bands()));
    for (auto& satz : saetze)
        satz = ErzeugeRGBErweiterung(typ);
    const int status = baender.Run([&](int first, int end) {
        // Relies on first being the start row of a band, so that the division gives its index.
        // Each band thereby reaches a different term set and no locking is needed.
        auto& satz = saetze[std::size_t(first / baender.band)];
        for (int y = first; y < end; ++y) {
            const std::size_t start = std::size_t(y) * std::size_t(columns);
            uint16_t* p0 = r->data + start;
            uint16_t* p1 = g->data + start;
            uint16_t* p2 = b->data + start;
            for (int x = 0; x < columns; ++x)
                fn(*satz, p0[x], p1[x], p2[x]);
        }
        return 0;
    });
    // The band function itself returns only 0; another status is passed on as a thrown int, which
    // a caller has to catch as such.
    if (status != 0)
        throw status;
    return 0;
}

} // namespace

int RalixFarbtransformationsInterface1::PixelPCS(double c1, double c2, double c3, double* o1, double* o2,
                                                 double* o3)
{
    // Uses the term set and the matrix together: they fit only if pcsWirksam was built for the
    // current pcsTyp.
    Auswerten(*pcsGruppe.satz, pcsWirksam, c1, c2, c3, ergebnis);
    Ausgeben(ergebnis, o1, o2, o3);
    return 0;
}

int RalixFarbtransformationsInterface1::PixelRG(double c1, double c2, double c3, double* o1, double* o2, double* o3)
{
    // Equal inputs take the first matrix; the second applies only when c1 is strictly larger.
    Auswerten(*rg.gruppe.satz, c1 > c2 ? rg.benutzt2 : rg.benutzt1, c1, c2, c3, ergebnis);
    Ausgeben(ergebnis, o1, o2, o3);
    return 0;
}

int RalixFarbtransformationsInterface1::PixelBG(double c1, double c2, double c3, double* o1, double* o2, double* o3)
{
    // Here the second matrix applies when c3 is strictly larger than c2, again with ties going to
    // the first.
    Auswerten(*bg.gruppe.satz, c2 < c3 ? bg.benutzt2 : bg.benutzt1, c1, c2, c3, ergebnis);
    Ausgeben(ergebnis, o1, o2, o3);
    return 0;
}

int RalixFarbtransformationsInterface1::PixelRB(double c1, double c2, double c3, double* o1, double* o2, double* o3)
{
    // The middle input has no part in the choice, which is why AktualisiereRB equalises column 1.
    Auswerten(*rb.gruppe.satz, c1 > c3 ? rb.benutzt2 : rb.benutzt1, c1, c2, c3, ergebnis);
    Ausgeben(ergebnis, o1, o2, o3);
    return 0;
}

int RalixFarbtransformationsInterface1::PixelXYZ(double c1, double c2, double c3, double* o1, double* o2,
                                                 double* o3)
{
    // BerechneMonitorAdaption also calls this method, so the xyz term set has to exist before an
    // adaptation is computed.
    Auswerten(*xyzGruppe.satz, xyzMatrix, c1, c2, c3, ergebnis);
    Ausgeben(ergebnis, o1, o2, o3);
    return 0;
}

int RalixFarbtransformationsInterface1::PixelXYZI(double c1, double c2, double c3, double* o1, double* o2,
                                                  double* o3)
{
    Auswerten(*xyziGruppe.satz, xyziMatrix, c1, c2, c3, ergebnis);
    Ausgeben(ergebnis, o1, o2, o3);
    return 0;
}

// Converts to XYZ once and derives temperature and tint from it; Y is handed out unchanged as the
// second component. ergebnis keeps the XYZ values, not the temperature.
int RalixFarbtransformationsInterface1::PixelTYTint(double c1, double c2, double c3, double* temperatur, double* Y,
                                                    double* tint)
{
    Auswerten(*xyzGruppe.satz, xyzMatrix, c1, c2, c3, ergebnis);
    double T = 0.0, t = 0.0;
    FarbtemperaturAusXYZ(T, t, CIE_XYZ(ergebnis[0], ergebnis[1], ergebnis[2]));
    if (temperatur != nullptr)
        *temperatur = T;
    if (Y != nullptr)
        *Y = ergebnis[1];
    if (tint != nullptr)
        *tint = t;
    return 0;
}

int RalixFarbtransformationsInterface1::PixelMonitor(double c1, double c2, double c3, double* o1, double* o2,
                                                     double* o3)
{
    // Without three columns the input passes unchanged.
    double e[3] = {c1, c2, c3};
    if (monitorWirksam.columns == 3 && monitorWirksam.rows == 3)
        for (int i = 0; i < 3; ++i)
            e[i] = monitorWirksam.at(i, 0) * c1 + monitorWirksam.at(i, 1) * c2 + monitorWirksam.at(i, 2) * c3;
    // ergebnis is set even when the matrix was not applied, so it always matches what the caller
    // receives.
    std::copy(e, e + 3, ergebnis);
    Ausgeben(ergebnis, o1, o2, o3);
    return 0;
}

// Undoes PixelMonitor by inverting monitorWirksam. The inverse is computed anew in each call,
// which is costly in a loop over many pixels. If the inversion fails, for example because a
// saturation of 0 made the matrix singular, the input is passed on unchanged.
int RalixFarbtransformationsInterface1::PixelMonitorInvers(double c1, double c2, double c3, double* o1, double* o2,
                                                           double* o3)
{
    double e[3] = {c1, c2, c3};
    DMatrix inverse(3, 3);
    if (monitorWirksam.InverseIterativ(inverse, 1e-4, 3, 3) == 0)
        for (int i = 0; i < 3; ++i)
            e[i] = inverse.at(i, 0) * c1 + inverse.at(i, 1) * c2 + inverse.at(i, 2) * c3;
    std::copy(e, e + 3, ergebnis);
    Ausgeben(ergebnis, o1, o2, o3);
    return 0;
}

// Goes through PixelXYZ, so it also replaces ergebnis, with the XYZ values of the input.
int RalixFarbtransformationsInterface1::FarbtemperaturAusRGBBerechnen(double c1, double c2, double c3,
                                                                      double* temperatur, double* tint)
{
    double xyz[3];
    PixelXYZ(c1, c2, c3, &xyz[0], &xyz[1], &xyz[2]);
    double T = 0.0, t = 0.0;
    FarbtemperaturAusXYZ(T, t, CIE_XYZ(xyz[0], xyz[1], xyz[2]));
    if (temperatur != nullptr)
        *temperatur = T;
    if (tint != nullptr)
        *tint = t;
    return 0;
}

// Takes the chromaticity x, y of the temperature, completes it with 1 - x - y and sends it through
// the xyzi matrix. Only the ratio of the channels matters, so the largest is scaled to 1: 2, 4, 3
// becomes 0.5, 1, 0.75. If no channel is positive, the values go out unscaled. ergebnis keeps the
// values from before the scaling.
int RalixFarbtransformationsInterface1::RGBAusFarbtemperaturBerechnen(double* r, double* g, double* b,
                                                                      double temperatur, double tint)
{
    CIE_XYZ xy;
    XYAusFarbtemperatur(temperatur, tint, xy);
    double e[3];
    static_cast<void>(PixelXYZI(xy.X, xy.Y, 1.0 - xy.X - xy.Y, &e[0], &e[1], &e[2]));  // cannot fail
    const double groesste = std::max({e[0], e[1], e[2]});
    if (groesste > 0.0)
        for (double& v : e)
            v /= groesste;
    Ausgeben(e, r, g, b);
    return 0;
}

// ---- interface entries: the method selects nothing here ----

int RalixFarbtransformationsInterface1::TransformierePixel(double c1, double c2, double c3, double* o1, double* o2,
                                                           double* o3, int)
{
    return PixelPCS(c1, c2, c3, o1, o2, o3);
}

int RalixFarbtransformationsInterface1::TransformierePixelRG(double c1, double c2, double c3, double* o1,
                                                             double* o2, double* o3, int)
{
    return PixelRG(c1, c2, c3, o1, o2, o3);
}

int RalixFarbtransformationsInterface1::TransformierePixelBG(double c1, double c2, double c3, double* o1,
                                                             double* o2, double* o3, int)
{
    return PixelBG(c1, c2, c3, o1, o2, o3);
}

int RalixFarbtransformationsInterface1::TransformierePixelRB(double c1, double c2, double c3, double* o1,
                                                             double* o2, double* o3, int)
{
    return PixelRB(c1, c2, c3, o1, o2, o3);
}

int RalixFarbtransformationsInterface1::TransformierePixelXYZ(double c1, double c2, double c3, double* o1,
                                                              double* o2, double* o3, int)
{
    return PixelXYZ(c1, c2, c3, o1, o2, o3);
}

int RalixFarbtransformationsInterface1::TransformierePixelXYZI(double c1, double c2, double c3, double* o1,
                                                               double* o2, double* o3, int)
{
    return PixelXYZI(c1, c2, c3, o1, o2, o3);
}

int RalixFarbtransformationsInterface1::TransformierePixelTYTint(double c1, double c2, double c3,
                                                                 double* temperatur, double* Y, double* tint, int)
{
    // The three targets receive temperature, Y and tint in this order, unlike
    // FarbtemperaturAusRGB, which has no Y.
    return PixelTYTint(c1, c2, c3, temperatur, Y, tint);
}

int RalixFarbtransformationsInterface1::TransformierePixelMonitor(double c1, double c2, double c3, double* o1,
                                                                  double* o2, double* o3)
{
    return PixelMonitor(c1, c2, c3, o1, o2, o3);
}

int RalixFarbtransformationsInterface1::TransformierePixelMonitorInvers(double c1, double c2, double c3,
                                                                        double* o1, double* o2, double* o3)
{
    return PixelMonitorInvers(c1, c2, c3, o1, o2, o3);
}

int RalixFarbtransformationsInterface1::FarbtemperaturAusRGB(double c1, double c2, double c3, double* temperatur,
                                                             double* tint, int)
{
    return FarbtemperaturAusRGBBerechnen(c1, c2, c3, temperatur, tint);
}

int RalixFarbtransformationsInterface1::RGBAusFarbtemperatur(double* r, double* g, double* b, double temperatur,
                                                             double tint, int)
{
    return RGBAusFarbtemperaturBerechnen(r, g, b, temperatur, tint);
}

// ---- image forms ----

int RalixFarbtransformationsInterface1::Transformation00(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum)
{
    // The term sets for the bands are made from pcsTyp and not taken from pcsGruppe, so type,
    // group and matrix have to be changed together.
    const DMatrix& m = pcsWirksam;
    return UeberPixel(r, g, b, pcsTyp, [&](RGBErweiterung001& satz, uint16_t& p0, uint16_t& p1, uint16_t& p2) {
        double e[3];
        // All three results are computed into e before a plane is written, because each depends on
        // all three old values.
        Auswerten(satz, m, p0, p1, p2, e);
        p0 = Gerundet(e[0], maximum);
        p1 = Gerundet(e[1], maximum);
        p2 = Gerundet(e[2], maximum);
    });
}

namespace {

// A pair's matrix is chosen per pixel by comparing two inputs.
template <class Waehle>
[[nodiscard]] int PaarForm(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
             const RalixFarbtransformationsInterface1::Paar& p, Waehle zweite)
{
    // The choice is made on the old pixel values, before any of them is overwritten. Both matrices
    // of the pair share one type, so a single term set per band serves them both.
    return UeberPixel(r, g, b, p.typ, [&](RGBErweiterung001& satz, uint16_t& p0, uint16_t& p1, uint16_t& p2) {
        double e[3];
        Auswerten(satz, zweite(double(p0), double(p1), double(p2)) ? p.benutzt2 : p.benutzt1, p0, p1, p2, e);
        p0 = Gerundet(e[0], maximum);
        p1 = Gerundet(e[1], maximum);
        p2 = Gerundet(e[2], maximum);
    });
}

} // namespace

int RalixFarbtransformationsInterface1::Transformation00RG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum)
{
    // The comparison must stay the same as in PixelRG, or image and single pixel would use
    // different matrices for the same colour.
    return PaarForm(r, g, b, maximum, rg, [](double c1, double c2, double) { return c1 > c2; });
}

int RalixFarbtransformationsInterface1::Transformation00BG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum)
{
    // Mirrors the comparison in PixelBG, including ties going to the first matrix.
    return PaarForm(r, g, b, maximum, bg, [](double, double c2, double c3) { return c2 < c3; });
}

int RalixFarbtransformationsInterface1::Transformation00RB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum)
{
    // Mirrors the comparison in PixelRB.
    return PaarForm(r, g, b, maximum, rb, [](double c1, double, double c3) { return c1 > c3; });
}

int RalixFarbtransformationsInterface1::Transformation00XYZ(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum)
{
    // Unlike the PCS and pair forms, the XYZ forms cut off the fraction: 99.9 is stored as 99, not
    // 100.
    const DMatrix& m = xyzMatrix;
    return UeberPixel(r, g, b, xyzTyp, [&](RGBErweiterung001& satz, uint16_t& p0, uint16_t& p1, uint16_t& p2) {
        double e[3];
        Auswerten(satz, m, p0, p1, p2, e);
        p0 = Abgeschnitten(e[0], maximum);
        p1 = Abgeschnitten(e[1], maximum);
        p2 = Abgeschnitten(e[2], maximum);
    });
}

int RalixFarbtransformationsInterface1::Transformation00XYZI(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum)
{
    // Works as the XYZ form does, but with the xyzi matrix and the type that belongs to it.
    const DMatrix& m = xyziMatrix;
    return UeberPixel(r, g, b, xyziTyp, [&](RGBErweiterung001& satz, uint16_t& p0, uint16_t& p1, uint16_t& p2) {
        double e[3];
        Auswerten(satz, m, p0, p1, p2, e);
        p0 = Abgeschnitten(e[0], maximum);
        p1 = Abgeschnitten(e[1], maximum);
        p2 = Abgeschnitten(e[2], maximum);
    });
}

// Replaces the three planes with temperature, Y and tint. maximum limits only Y; the other two
// have their own fixed limit.
int RalixFarbtransformationsInterface1::Transformation00TYTint(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                               int maximum)
{
    // Temperature and tint live in 14-bit planes: tint in tenths around 10000.
    constexpr int kGrenze = 16383;
    const DMatrix& m = xyzMatrix;
    return UeberPixel(r, g, b, xyzTyp, [&](RGBErweiterung001& satz, uint16_t& p0, uint16_t& p1, uint16_t& p2) {
        double e[3];
        Auswerten(satz, m, p0, p1, p2, e);
        double T = 0.0, tint = 0.0;
        FarbtemperaturAusXYZ(T, tint, CIE_XYZ(e[0], e[1], e[2]));
        // Temperatures above 16383 are stored as 16383.
        p0 = Abgeschnitten(T, kGrenze);
        p1 = Abgeschnitten(e[1], maximum);
        // The offset keeps negative tints representable in an unsigned plane: -100 is stored as
        // 9000, 0 as 10000, and 12.34 as 10123. A reader has to subtract 10000 and divide by 10.
        p2 = Abgeschnitten(10.0 * tint + 10000.0, kGrenze);
    });
}
