#include "RLAWBProcessing000.h"

#include "FarbTripel.h"
#include "RalixFarbtransformationsInterface1.h"
#include "RalixLabTransformationsInterface1.h"
#include "SpaltenZeilenHistogramm.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMitte = 500.0;

double GroessteOderEins(const double v[3])
{
    // A colour without a positive component has no scale of its own.
    const double m = std::max({v[0], v[1], v[2]});
    return m > 0.0 ? m : 1.0;
}

// Marks an 8 x 8 square around (x, z), each index clamped into the map; a
// position that is no number marks nothing.
void Marke(CI2Matrix& karte, double x, double z, int wert)
{
    if (!std::isfinite(x) || !std::isfinite(z))
        return;
    // Far outside, every index clamps to the same border anyway.
    const int zeile = int(std::clamp(z, -1.0e6, 1.0e6));
    const int spalte = int(std::clamp(x, -1.0e6, 1.0e6));
    SpaltenZeilenHistogramm marke;
    static_cast<void>(marke.SetBild(&karte));
    static_cast<void>(marke.MarkeSetzen(zeile, spalte, wert));  // an empty map has nothing to mark
}

// int(v) for the scores; a score that is no number counts as 0.
[[nodiscard]] int Ganz(double v)
{
    return std::isfinite(v) ? int(std::clamp(v, -1.0e9, 1.0e9)) : 0;
}

} // namespace

RLAWBProcessing000::RLAWBProcessing000(int pegel, const DMatrix& m)
    : Pegel(pegel), NachXYZ(std::make_unique<RalixFarbtransformationsInterface1>()),
      NachRGB(std::make_unique<RalixFarbtransformationsInterface1>()),
      Lab(std::make_unique<RalixLabTransformationsInterface1>())
{
    DMatrix invers(3, 3);
    const bool quadratisch = m.rows == 3 && m.columns == 3 && m.Elemente() == 9;
    if (quadratisch)
        static_cast<void>(m.InverseIterativ(invers, 1e-4, 3, 3));  // both 3 x 3
    else
        static_cast<void>(invers.Einheitsmatrix(3));  // throws when it cannot allocate
    // Type 1: the plain R, G, B term set, so PixelPCS is the matrix product.
    NachXYZ->SetzePCSTyp(1);
    NachRGB->SetzePCSTyp(1);
    if (quadratisch)
        NachXYZ->InstalliereMatrixPCS(m);
    NachRGB->InstalliereMatrixPCS(invers);
    Lab->SetzeMatrix(m);
}

RLAWBProcessing000::~RLAWBProcessing000() = default;

void RLAWBProcessing000::NachPegelXYZ(const double rgb[3], double xyz[3])
{
    const double s = double(Pegel) / GroessteOderEins(rgb);
    NachXYZ->PixelPCS(rgb[0] * s, rgb[1] * s, rgb[2] * s, &xyz[0], &xyz[1], &xyz[2]);
}

int RLAWBProcessing000::KartenPunkt(const double rgb[3], double punkt[3])
{
    double w[3], c[3];
    NachPegelXYZ(Weiss, w);
    NachPegelXYZ(rgb, c);
    CIE_Lab lab;
    lab.FromXYZ(c[0], c[1], c[2], CIE_XYZ(w[0], w[1], w[2]));
    const double m = lab.L > 1.0 ? 100.0 / lab.L : 1.0;
    punkt[0] = 10.0 * AbSkala * lab.a * m + kMitte;
    punkt[1] = 10.0 * lab.L;
    punkt[2] = 10.0 * AbSkala * lab.b * m + kMitte;
    return 0;
}

int RLAWBProcessing000::FarbeAusKartenPunkt(const double punkt[3], double rgb[3])
{
    double w[3];
    NachPegelXYZ(Weiss, w);
    const double a = (punkt[0] - kMitte) * 0.1 / AbSkala;
    const double L = 0.1 * punkt[1];
    const double b = (punkt[2] - kMitte) * 0.1 / AbSkala;
    const double fy = L / 116.0 + 16.0 / 116.0;
    const double fx = fy + 0.002 * a, fz = fy - 0.005 * b;
    const double X = w[0] * fx * fx * fx, Y = w[1] * fy * fy * fy, Z = w[2] * fz * fz * fz;
    double c[3];
    NachRGB->PixelPCS(X, Y, Z, &c[0], &c[1], &c[2]);
    const double s = GroessteOderEins(c);
    for (int i = 0; i < 3; ++i)
        rgb[i] = c[i] / s;
    return 0;
}

int RLAWBProcessing000::SetzeWeisspunkte(const double a[3], const double b[3])
{
    std::copy(a, a + 3, WeissA);
    std::copy(a, a + 3, Weiss);
    std::copy(b, b + 3, WeissB);
    // Relative to A, B's chart point halfway to the neutral names the
    // colour between the two lights; that colour becomes the white the
    // map is built against, so that neither light sits at the map's edge.
    KartenPunkt(WeissB, PunktB);
    PunktB[0] = (PunktB[0] - kMitte) * 0.5 + kMitte;
    PunktB[2] = (PunktB[2] - kMitte) * 0.5 + kMitte;
    double mitte[3];
    static_cast<void>(FarbeAusKartenPunkt(PunktB, mitte));  // cannot fail
    std::copy(mitte, mitte + 3, Weiss);
    KartenPunkt(WeissA, PunktA);
    KartenPunkt(WeissB, PunktB);
    return 0;
}

int RLAWBProcessing000::SetzeWeisspunkteMitWeiss(const double a[3], const double w[3], const double b[3])
{
    std::copy(a, a + 3, WeissA);
    std::copy(w, w + 3, Weiss);
    std::copy(b, b + 3, WeissB);
    KartenPunkt(WeissA, PunktA);
    KartenPunkt(WeissB, PunktB);
    return 0;
}

int RLAWBProcessing000::AuswertenVariante(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte, double* x,
                                          double* z)
{
    return Auswerten(r, g, b, karte, x, z);
}

int RLAWBProcessing000::Auswerten(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte, double* x, double* z)
{
    double sx = -1.0, sz = -1.0;
    static_cast<void>(ErstelleKarte(r, g, b, karte));  // the map is cleared when it cannot be drawn; failures are thrown
    SucheFleck(karte, &sx, &sz);
    Fleck[0] = sx, Fleck[1] = 1000.0, Fleck[2] = sz;
    BewerteFleck();
    Marke(karte, PunktA[0], PunktA[2], 8192);
    Marke(karte, PunktB[0], PunktB[2], 8192);
    Marke(karte, Projektion[0], Projektion[2], 4096);
    if (x != nullptr)
        *x = sx;
    if (z != nullptr)
        *z = sz;
    return 0;
}

int RLAWBProcessing000::Ergebnis(double resultat[3], int* guete, int* helligkeitsguete)
{
    static_cast<void>(FarbeAusKartenPunkt(Projektion, Resultat));  // cannot fail
    if (resultat != nullptr)
        std::copy(Resultat, Resultat + 3, resultat);
    if (guete != nullptr)
        *guete = Guete;
    if (helligkeitsguete != nullptr)
        *helligkeitsguete = Helligkeitsguete;
    return 0;
}

int RLAWBProcessing000::ErstelleKarteVariante(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte)
{
    return ErstelleKarte(r, g, b, karte);
}

int RLAWBProcessing000::ErstelleKarte(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte)
{
    // L scale 10 puts 10 L* into the cells and the neutral at 500.
    // The setters take any value.
    static_cast<void>(Lab->SetzeLSkalierung(10.0));
    static_cast<void>(Lab->SetzeAbSkalierung(AbSkala));
    static_cast<void>(Lab->SetzeMaximum(Pegel));
    Lab->SetzeWeiss(Weiss[0], Weiss[1], Weiss[2]);
    // Without a usable white the map builder leaves the map alone (below).
    static_cast<void>(Lab->Vorbereiten());
    // Cleared here as well: without a usable white the map builder leaves
    // the map alone, and the spot search must not read old contents.
    if (karte.data != nullptr)
        std::fill_n(karte.data, karte.Pixels(), uint16_t(0));
    static_cast<void>(Lab->AbKarteBerechnen(&r, &g, &b, &karte));  // a count of saturated pixels; failures are thrown
    return 0;
}

int RLAWBProcessing000::SucheFleck(CI2Matrix& karte, double* x, double* z)
{
    SpaltenZeilenHistogramm spot;
    spot.halbBreite = 4;
    spot.obergrenze = 1023;
    double sx = -1.0, sz = -1.0;
    static_cast<void>(SpotSuchen(&spot, &karte, &sx, &sz, MaxAnzahl, Prozent));  // no spot reads -1, -1
    if (x != nullptr)
        *x = sx;
    if (z != nullptr)
        *z = sz;
    const double l = 10.0 * Helligkeit;
    double m = std::fabs(l - 1000.0);
    // A target lightness of exactly 100 leaves no range to grade in.
    if (m == 0.0)
        m = 1.0;
    const double abzug = MaxAnzahl >= 0 ? 25.0 * (l - spot.untergrenze) / m : -25.0;
    const int guete = std::isfinite(abzug) ? 100 - Ganz(abzug) : 0;
    Helligkeitsguete = std::max(guete, 0);
    return 0;
}

int RLAWBProcessing000::MarkiereKarte(double x, double z, CI2Matrix& karte, int wert)
{
    Marke(karte, x, z, wert);
    return 0;
}

int RLAWBProcessing000::Abstand(const double p[3], const double q[3], double* d)
{
    if (d != nullptr)
        *d = std::sqrt((q[2] - p[2]) * (q[2] - p[2]) + (q[0] - p[0]) * (q[0] - p[0]));
    return 0;
}

int RLAWBProcessing000::BewerteFleck()
{
    const double dx = PunktB[0] - PunktA[0], dz = PunktB[2] - PunktA[2];
    double f = dx * dx + dz * dz;
    if (f == 0.0)
        f = 1.0;
    const double h = ((Fleck[0] - PunktA[0]) * dx + (Fleck[2] - PunktA[2]) * dz) / f;
    Lage = h;
    const double l = std::clamp(h, -Ueberstand, 1.0 + Ueberstand);
    Projektion[0] = PunktA[0] + l * dx;
    Projektion[1] = 1000.0;
    Projektion[2] = PunktA[2] + l * dz;
    const double g = h < 0.0 ? -h : h > 1.0 ? h - 1.0 : 0.0;
    static_cast<void>(Abstand(Fleck, Projektion, &Abweichung));  // cannot fail
    double L = std::sqrt(dx * dx + dz * dz);
    if (!(L > 0.0))
        L = 1.0;
    const double wert = 100.0 - ((L * g + Abweichung) / L) * Strafe;
    Guete = std::max(0, Ganz(wert));
    return 0;
}
