#include "RGBDynamikanpassung000.h"

#include "BildVerkleinerung.h"
#include "CI2Matrix.h"

#include <cstddef>
#include <cstdint>

namespace {

// Truncation toward zero, then the clamp to [0, hi]; clamping first gives
// the same value and keeps an infinite or undefined factor (a reference at
// full scale) from an undefined conversion. Written as selects so that the
// pixel loops vectorise.
template <class T>
inline uint16_t Ausgabe(T v, T hi)
{
    T c = v > T(0) ? v : T(0);
    c = c < hi ? c : hi;
    return static_cast<uint16_t>(static_cast<int>(c));
}

} // namespace

bool RGBDynamikanpassung000::Passend(const CI2Matrix& r, const CI2Matrix& g, const CI2Matrix& b)
{
    const std::size_t n = r.Pixels();
    return n > 0 && r.data && g.data && b.data && g.Pixels() == n && b.Pixels() == n;
}

RGBDynamikanpassung000::Linie RGBDynamikanpassung000::Berechne(int a) const
{
    Linie l{};
    const double G = GwMax;
    l.M = static_cast<int>(a * ZielAnteil + 0.5);
    l.L = static_cast<int>(a * SchwarzAnteil + 0.5);
    l.schwarz = l.L >= GwMax;
    l.s = l.schwarz ? 0.0 : G / (G - l.L);
    l.o = l.s * (a - l.L);
    l.t = (G - l.M) / (G - l.o);
    return l;
}

int RGBDynamikanpassung000::Anpassen(int referenz, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    if (!Passend(r, g, b))
        return 0;
    const Linie l = Berechne(referenz);
    const std::size_t n = r.Pixels();
    uint16_t* __restrict pr = r.data;
    uint16_t* __restrict pg = g.data;
    uint16_t* __restrict pb = b.data;
    const int hi = GwMax < 0 ? 0 : (GwMax > 0xffff ? 0xffff : GwMax);
    if (l.schwarz) {
        for (std::size_t i = 0; i < n; ++i)
            pr[i] = pg[i] = pb[i] = 0;
        return 0;
    }
    const double hiD = hi;
    for (std::size_t i = 0; i < n; ++i) {
        const float R = static_cast<float>(l.s * (pr[i] - l.L));
        const float Gs = static_cast<float>(l.s * (pg[i] - l.L));
        const float B = static_cast<float>(l.s * (pb[i] - l.L));
        double Y = GewichtR * R + GewichtG * Gs + GewichtB * B;
        Y = Y < 1.0 ? 1.0 : Y;
        const double neu = (Y - l.o) * l.t + l.M;
        const double q = neu / Y;
        const double k = neu > 0.0 ? q : 0.0;
        pr[i] = Ausgabe(k * R, hiD);
        pg[i] = Ausgabe(k * Gs, hiD);
        pb[i] = Ausgabe(k * B, hiD);
    }
    return 0;
}

int RGBDynamikanpassung000::AnpassenMitReferenz(int& referenz, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    static_cast<void>(Anpassen(referenz, r, g, b));  // planes that do not match are left as they are, as the contract says
    referenz = static_cast<int>(referenz * ZielAnteil + 0.5);
    return 0;
}

int RGBDynamikanpassung000::SetzeParameter(const double p[5])
{
    ZielAnteil = p[0];
    SchwarzAnteil = p[1];
    GewichtR = p[2];
    GewichtG = p[3];
    GewichtB = p[4];
    return 0;
}

int RGBDynamikanpassung000::HoleParameter(double p[5])
{
    p[0] = ZielAnteil;
    p[1] = SchwarzAnteil;
    p[2] = GewichtR;
    p[3] = GewichtG;
    p[4] = GewichtB;
    return 0;
}

int RGBDynamikanpassung000::SetzeGwMax(const int& wert)
{
    GwMax = wert;
    return 0;
}

int RGBDynamikanpassung001::Anpassen(int referenz, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    if (!Passend(r, g, b))
        return 0;
    const Linie l = Berechne(referenz);
    const std::size_t n = r.Pixels();
    uint16_t* __restrict pr = r.data;
    uint16_t* __restrict pg = g.data;
    uint16_t* __restrict pb = b.data;
    const int hi = GwMax < 0 ? 0 : (GwMax > 0xffff ? 0xffff : GwMax);
    if (l.schwarz) {
        for (std::size_t i = 0; i < n; ++i)
            pr[i] = pg[i] = pb[i] = 0;
        return 0;
    }
    // The reciprocal's index stays inside the shared table whatever the
    // maximum. Its entries are 1.0f / i, so the division below yields them
    // bit for bit while letting the loop vectorise instead of gathering.
    const int iMax = hi < kKehrwertTabelleLaenge - 1 ? (hi < 1 ? 1 : hi) : kKehrwertTabelleLaenge - 1;
    const float iMaxF = static_cast<float>(iMax), hiF = static_cast<float>(hi);
    const float s = static_cast<float>(l.s), L = static_cast<float>(l.L);
    const float t = static_cast<float>(l.t);
    const float d = static_cast<float>(l.M) - static_cast<float>(l.o) * t;
    const float wr = static_cast<float>(GewichtR), wg = static_cast<float>(GewichtG);
    const float wb = static_cast<float>(GewichtB);
    for (std::size_t i = 0; i < n; ++i) {
        const float R = s * (static_cast<float>(pr[i]) - L);
        const float G = s * (static_cast<float>(pg[i]) - L);
        const float B = s * (static_cast<float>(pb[i]) - L);
        const float Y = wr * R + wg * G + wb * B;
        const float neu = t * Y + d;
        // Y below 1 (or undefined) divides by 1; truncation of a value in
        // [1, iMax] is the floor.
        float yc = Y < iMaxF ? Y : iMaxF;
        yc = yc >= 1.0f ? yc : 1.0f;
        const float kehrwert = 1.0f / static_cast<float>(static_cast<int>(yc));
        const float k = neu > 0.0f ? neu * kehrwert : 0.0f;
        pr[i] = Ausgabe(k * R, hiF);
        pg[i] = Ausgabe(k * G, hiF);
        pb[i] = Ausgabe(k * B, hiF);
    }
    return 0;
}
