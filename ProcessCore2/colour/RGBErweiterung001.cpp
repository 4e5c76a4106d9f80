/*
 * Expands a camera triple into the terms that a calibration multiplies by its coefficients. The
 * entry points of the base class pass the triple to Erweitere, which each numbered set implements.
 * Several larger sets first let a smaller one fill the front of the same array and then append to
 * it, so changing a small set also changes those built on it. Coefficients belong to positions, so
 * the order of the terms must stay fixed. A factory at the end picks the set for a calibration
 * number.
 */
#include "RGBErweiterung001.h"

#include "DVektor.h"
#include "FarbTripel.h"

namespace {

// Replaces exactly zero only; small or negative divisors pass unchanged. Black thus gives ratio
// terms of 0 instead of NaN.
double NichtNull(double d)
{
    return d == 0.0 ? 1.0 : d;
}

int Linear(double R, double G, double B, double* t)
{
    t[0] = R;
    t[1] = G;
    t[2] = B;
    return 3;
}

// t[n..] = c^p / s^(p - 1) for each channel.
int PotenzDurchSumme(double R, double G, double B, double s, int p, double* t)
{
    const double c[3] = {R, G, B};
    for (int i = 0; i < 3; ++i) {
        double z = c[i], n = 1.0;
        // With c = 4, s = 8 and p = 3, z becomes 64 and n becomes 64, giving 1. The term stays of
        // first degree: doubling R, G and B doubles it.
        for (int k = 1; k < p; ++k) {
            z *= c[i];
            n *= s;
        }
        t[i] = z / n;
    }
    return 3;
}

} // namespace

// Overrides the root's default of 3. While the count is 0, ErweitereIntVektor requests no room.
RGBErweiterung001::RGBErweiterung001()
{
    AnzahlTerme = 0;
}

// The caller's array must have room for all terms of the set, for example 20 for set 006; nothing
// checks this.
int RGBErweiterung001::ErweitereInt(int R, int G, int B, double* terme)
{
    return Erweitere(R, G, B, terme);
}

// Grows out but never shrinks it, so a longer vector keeps its old values behind the terms.
int RGBErweiterung001::ErweitereIntVektor(int R, int G, int B, DVektor& out)
{
    if (out.length < Gueltig())
        static_cast<void>(out.Resize(Gueltig()));  // throws when it cannot allocate
    return Erweitere(R, G, B, out.data.data());
}

// Overwrites Terme, unlike the two integer forms, which write to the caller's storage.
int RGBErweiterung001::ErweitereTripel(const FarbTripel& rgb)
{
    return Erweitere(rgb.v[0], rgb.v[1], rgb.v[2], Terme);
}

int RGBErweiterung002::Erweitere(double R, double G, double B, double* t)
{
    Linear(R, G, B, t);
    return 1;
}

int RGBErweiterung003::Erweitere(double R, double G, double B, double* t)
{
    const double s = NichtNull(R + G + B);
    Linear(R, G, B, t);
    t[3] = R * G / s;
    t[4] = R * B / s;
    t[5] = G * B / s;
    return 1;
}

// The temporary set 003 writes t[0] to t[5] into the caller's array. For (100, 0, 0) the divisor G
// + B counts as 1, so t[6] is 10000.
int RGBErweiterung004::Erweitere(double R, double G, double B, double* t)
{
    RGBErweiterung003().Erweitere(R, G, B, t);
    t[6] = R * R / NichtNull(G + B);
    t[7] = G * G / NichtNull(R + B);
    t[8] = B * B / NichtNull(R + G);
    return 1;
}

int RGBErweiterung005::Erweitere(double R, double G, double B, double* t)
{
    RGBErweiterung004().Erweitere(R, G, B, t);
    const double s = NichtNull(R + G + B);
    // A zero channel would make s times it zero; like every other divisor
    // of the sets it then counts as 1, keeping the fit finite.
    const double sR = NichtNull(s * R), sG = NichtNull(s * G), sB = NichtNull(s * B);
    // For (1, 2, 3), s is 6 and sB is 18, so t[9] = 6 / 36 and t[10] = 2 / 18.
    t[9] = R * G * B / (s * s);
    t[10] = R * R * G / sB;
    t[11] = R * R * B / sG;
    t[12] = G * G * R / sB;
    t[13] = G * G * B / sR;
    t[14] = B * B * R / sG;
    t[15] = B * B * G / sR;
    return 1;
}

// All products of R, G and B up to third degree plus a constant: 3 + 6 + 10 + 1 = 20 terms, with
// no divisor.
int RGBErweiterung006::Erweitere(double R, double G, double B, double* t)
{
    const double w[20] = {R,         G,         B,         R * R,     G * G,     B * B,     R * G,
                          R * B,     G * B,     R * R * R, G * G * G, B * B * B, R * R * G, G * G * R,
                          B * B * R, R * R * B, G * G * B, B * B * G, R * G * B, 1.0};
    for (int i = 0; i < 20; ++i)
        t[i] = w[i];
    return 1;
}

int RGBErweiterung007::Erweitere(double R, double G, double B, double* t)
{
    Linear(R, G, B, t);
    t[3] = R * R;
    t[4] = G * G;
    t[5] = B * B;
    return 1;
}

// The constant t[10] lets the fit add an offset; for black it is the only term that is not 0.
int RGBErweiterung008::Erweitere(double R, double G, double B, double* t)
{
    RGBErweiterung007().Erweitere(R, G, B, t);
    t[6] = R * G;
    t[7] = R * B;
    t[8] = G * B;
    t[9] = R * G * B;
    t[10] = 1.0;
    return 1;
}

// The three ratios ignore brightness and add up to 1 unless the sum is 0.
int RGBErweiterung009::Erweitere(double R, double G, double B, double* t)
{
    const double s = NichtNull(R + G + B);
    Linear(R, G, B, t);
    t[3] = R / s;
    t[4] = G / s;
    t[5] = B / s;
    return 1;
}

// Squares the ratios that set 009 has just left in t[3] to t[5], so that call must come first.
int RGBErweiterung010::Erweitere(double R, double G, double B, double* t)
{
    RGBErweiterung009().Erweitere(R, G, B, t);
    for (int i = 0; i < 3; ++i)
        t[6 + i] = t[3 + i] * t[3 + i];
    return 1;
}

int RGBErweiterung011::Erweitere(double R, double G, double B, double* t)
{
    RGBErweiterung010().Erweitere(R, G, B, t);
    // Square times ratio gives the cube: a ratio of 0.5 has 0.25 in t[6 + i] and yields 0.125.
    for (int i = 0; i < 3; ++i)
        t[9 + i] = t[6 + i] * t[3 + i];
    return 1;
}

int RGBErweiterung012::Erweitere(double R, double G, double B, double* t)
{
    const double s = NichtNull(R + G + B);
    Linear(R, G, B, t);
    PotenzDurchSumme(R, G, B, s, 2, t + 3);
    PotenzDurchSumme(R, G, B, s, 3, t + 6);
    return 1;
}

int RGBErweiterung013::Erweitere(double R, double G, double B, double* t)
{
    RGBErweiterung012().Erweitere(R, G, B, t);
    PotenzDurchSumme(R, G, B, NichtNull(R + G + B), 4, t + 9);
    return 1;
}

// Equals the first six terms of set 012.
int RGBErweiterung014::Erweitere(double R, double G, double B, double* t)
{
    Linear(R, G, B, t);
    PotenzDurchSumme(R, G, B, NichtNull(R + G + B), 2, t + 3);
    return 1;
}

int RGBErweiterung015::Erweitere(double R, double G, double B, double* t)
{
    // The ratio terms on a 256-times smaller scale keep their magnitude near
    // that of 8-bit data whatever the sample depth.
    const double r = R / 256.0, g = G / 256.0, b = B / 256.0;
    Linear(R, G, B, t);
    // For (512, 256, 256) the scaled triple is (2, 1, 1) with sum 4, so t[3] is 1, where set 014
    // gives 256.
    PotenzDurchSumme(r, g, b, NichtNull(r + g + b), 2, t + 3);
    return 1;
}

[[nodiscard]] int TermSatzAusKalibrierNummer(int n)
{
    // Three consecutive numbers share a set through the integer division: 6, 7 and 8 all give 4,
    // and 35 gives 13.
    if (n >= 0 && n <= 35)
        return 2 + n / 3;
    if (n >= 54 && n <= 59)
        return 14 + (n - 54) / 3;
    // One number per set here: 60 gives 2 and 71 gives 13.
    if (n >= 60 && n <= 71)
        return 2 + (n - 60);
    if (n == 77)
        return 14;
    if (n == 78)
        return 15;
    return 2;
}

// The default branch covers set 2, which is also the fallback for unlisted numbers, so the caller
// always receives an object and owns it.
std::unique_ptr<RGBErweiterung001> ErzeugeRGBErweiterung(int kalibrierNummer)
{
    switch (TermSatzAusKalibrierNummer(kalibrierNummer)) {
    case 3: return std::make_unique<RGBErweiterung003>();
    case 4: return std::make_unique<RGBErweiterung004>();
    case 5: return std::make_unique<RGBErweiterung005>();
    case 6: return std::make_unique<RGBErweiterung006>();
    case 7: return std::make_unique<RGBErweiterung007>();
    case 8: return std::make_unique<RGBErweiterung008>();
    case 9: return std::make_unique<RGBErweiterung009>();
    case 10: return std::make_unique<RGBErweiterung010>();
    case 11: return std::make_unique<RGBErweiterung011>();
    case 12: return std::make_unique<RGBErweiterung012>();
    case 13: return std::make_unique<RGBErweiterung013>();
    case 14: return std::make_unique<RGBErweiterung014>();
    case 15: return std::make_unique<RGBErweiterung015>();
    default: return std::make_unique<RGBErweiterung002>();
    }
}
