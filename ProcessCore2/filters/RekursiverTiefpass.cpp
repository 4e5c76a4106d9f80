#include "RekursiverTiefpass.h"

#include "DaempfungsLut000.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

inline int64_t Klemme(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

template <class T>
void Belegen(std::vector<T>& v, std::size_t n)
{
    try {
        v.assign(n, T(0));
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->rows == b->rows && a->columns == b->columns && (a->Pixels() == 0 || (a->data && b->data));
}

} // namespace

RekursiverTiefpass::RekursiverTiefpass()
{
    StandardLuts();
}

RekursiverTiefpass::~RekursiverTiefpass() = default;

int RekursiverTiefpass::StandardLuts()
{
    bitTiefe = 14;
    schwellenShift = 10;
    knieFaktor = 1;
    knieShift = 10;
    gewichtsShift = 8;
    bruchShift = 4;
    const int n = 1 << bitTiefe;
    Belegen(schwellen, std::size_t(n));
    Belegen(verstaerkung, std::size_t(n));
    for (int v = 0; v < n; ++v) {
        schwellen[std::size_t(v)] = v < 16 ? 1024 : int(std::sqrt(double(v)) / 4.0 * 1024.0);
        verstaerkung[std::size_t(v)] = v < 16 ? 16 : int(4.0 / std::sqrt(double(v)) * 16.0);
    }
    GewichteBauen();
    return 0;
}

int RekursiverTiefpass::SetParameter(int B, int b, int c, int d, int h)
{
    // The values come from parameter blocks: tables and shifts that would
    // not fit are refused instead of built.
    if (B < 1 || B > 16 || b < 0 || b > B || c < 0 || d < 0 || d > 24 || h < 1 || h > 15 || d + B - b > 24)
        return -1;
    const int n = 1 << B;
    // A knee below 1 (knee factor 0, or a knee shift beyond the bit depth)
    // counts as 1, so no table divides by zero.
    const int64_t knie = std::max<int64_t>((int64_t(c) << B) >> d, 1);
    std::vector<int> t, g;
    Belegen(t, std::size_t(n));
    Belegen(g, std::size_t(n));
    const double skalaT = double(1 << (B - b)), skalaG = double(1 << d), k = double(knie);
    for (int v = 0; v < n; ++v) {
        if (v < knie) {
            t[std::size_t(v)] = 1 << (B - b);
            g[std::size_t(v)] = 1 << d;
        } else {
            t[std::size_t(v)] = int(skalaT * std::sqrt(double(v) / k));
            g[std::size_t(v)] = int(skalaG * std::sqrt(k / double(v)));
        }
    }
    bitTiefe = B;
    schwellenShift = b;
    knieFaktor = c;
    knieShift = d;
    gewichtsShift = h;
    bruchShift = d;
    schwellen = std::move(t);
    verstaerkung = std::move(g);
    GewichteBauen();
    return 0;
}

// W[j] = N^2 / (2N - j), plus 1 where that equals j, at most N - 1: a
// sample blended with full weight again and again takes the weights N/2,
// 2N/3, 3N/4, ... of a running mean over the frames since its restart.
void RekursiverTiefpass::GewichteBauen()
{
    const int N = 1 << gewichtsShift;
    Belegen(gewichte, std::size_t(N));
    for (int j = 0; j < N; ++j) {
        int q = N * N / (2 * N - j);
        if (q == j)
            ++q;
        gewichte[std::size_t(j)] = uint16_t(q >= N ? N - 1 : q);
    }
}

int RekursiverTiefpass::InitGewichtsBild(CI2Matrix* strength)
{
    // Built again here so that the table always matches the weight shift.
    GewichteBauen();
    if (!strength || (strength->Pixels() > 0 && !strength->data))
        return -1;
    std::fill(strength->data, strength->data + strength->Pixels(), gewichte[0]);
    return 0;
}

int RekursiverTiefpass::InitDaempfungsLut()
{
    if (!daempfungsLut)
        daempfungsLut = std::make_unique<DaempfungsLut000>();
    daempfungsLut->Init(1 << Shift());
    daempfungsWerte = daempfungsLut->tabelle.get();
    return 0;
}

template <class Kern>
int RekursiverTiefpass::Lauf(Modus modus, CI2Matrix* reference, CI2Matrix* frame, CI2Matrix* strength, Kern kern) const
{
    if (!GleicheGroesse(reference, frame) || (strength && !GleicheGroesse(reference, strength)))
        return -1;
    const std::size_t n = reference->Pixels();
    const int m = Groesster();
    uint16_t* __restrict R = reference->data;
    uint16_t* __restrict F = frame->data;
    uint16_t* __restrict S = strength ? strength->data : nullptr;
    const uint16_t* W = gewichte.data();
    const int letztesGewicht = int(gewichte.size()) - 1;
    for (std::size_t k = 0; k < n; ++k) {
        const int r = std::min<int>(R[k], m), x = std::min<int>(F[k], m);
        const Mischung e = kern(r, x, S ? int(S[k]) : 0);
        switch (modus) {
        case Modus::Step:
            R[k] = uint16_t(e.aehnlich ? e.y : x);
            if (e.aehnlich)
                F[k] = uint16_t(e.y);
            break;
        case Modus::Referenz: R[k] = uint16_t(e.aehnlich ? e.y : x); break;
        case Modus::Bild:
            if (e.aehnlich)
                F[k] = uint16_t(e.y);
            break;
        }
        if (S)
            S[k] = e.aehnlich ? W[std::min(e.w, letztesGewicht)] : W[0];
    }
    return 0;
}

// The weight falls linearly from a at no difference to 0 at the threshold.
// It is held to 0 .. a: with tables that break T G <= V (never configured)
// it would turn negative.
RekursiverTiefpass::Mischung RekursiverTiefpass::Blend(int a, int r, int x, int i) const
{
    const int t = std::abs(r - x);
    if (t >= schwellen[std::size_t(i)])
        return {false, x, 0};
    const int s = Shift(), h = gewichtsShift;
    const int64_t V = int64_t(1) << s;
    const int64_t w = Klemme((int64_t(a) * (V - int64_t(t) * verstaerkung[std::size_t(i)])) >> s, 0, std::max(a, 0));
    const int64_t y = (int64_t(x) * ((int64_t(1) << h) - w) + int64_t(r) * w) >> h;
    return {true, int(Klemme(y, 0, Groesster())), int(w)};
}

// ---- 000 to 003: one strength for the whole image ----

#define TIEFPASS_MODI(Klasse, kern)                                                                                  \
    int Klasse::Step(int a, CI2Matrix* reference, CI2Matrix* frame)                                                 \
    {                                                                                                                \
        return Lauf(Modus::Step, reference, frame, nullptr, kern);                                                  \
    }                                                                                                                \
    int Klasse::ReferenzStep(int a, CI2Matrix* reference, CI2Matrix* frame)                                         \
    {                                                                                                                \
        return Lauf(Modus::Referenz, reference, frame, nullptr, kern);                                              \
    }                                                                                                                \
    int Klasse::BildStep(int a, CI2Matrix* reference, CI2Matrix* frame)                                             \
    {                                                                                                                \
        return Lauf(Modus::Bild, reference, frame, nullptr, kern);                                                  \
    }

TIEFPASS_MODI(RekursiverTiefpass000, ([this, a](int r, int x, int) { return Blend(a, r, x, r); }))
TIEFPASS_MODI(RekursiverTiefpass001, ([this, a](int r, int x, int) { return Blend(a, r, x, x); }))
TIEFPASS_MODI(RekursiverTiefpass002, ([this, a](int r, int x, int) { return Blend(a, r, x, (r + x) >> 1); }))

// A second blend pulls the first result back towards the frame while the
// two are still similar, read at their mean.
TIEFPASS_MODI(RekursiverTiefpass003, ([this, a](int r, int x, int) {
                  Mischung e = Blend(a, r, x, (r + x) >> 1);
                  if (e.aehnlich) {
                      const Mischung z = Blend(a, e.y, x, (x + e.y) >> 1);
                      if (z.aehnlich)
                          e.y = z.y;
                  }
                  return e;
              }))

#undef TIEFPASS_MODI

// ---- 004 and 005: a strength per sample ----

#define TIEFPASS_MODI_S(Klasse, vorher, kern)                                                                        \
    int Klasse::Step(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame)                                   \
    {                                                                                                                \
        vorher;                                                                                                      \
        return Lauf(Modus::Step, reference, frame, strength, kern);                                                 \
    }                                                                                                                \
    int Klasse::ReferenzStep(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame)                           \
    {                                                                                                                \
        vorher;                                                                                                      \
        return Lauf(Modus::Referenz, reference, frame, strength, kern);                                             \
    }                                                                                                                \
    int Klasse::BildStep(CI2Matrix* strength, CI2Matrix* reference, CI2Matrix* frame)                               \
    {                                                                                                                \
        vorher;                                                                                                      \
        return Lauf(Modus::Bild, reference, frame, strength, kern);                                                 \
    }

TIEFPASS_MODI_S(RekursiverTiefpass004, if (!strength) return -1,
                ([this](int r, int x, int S) { return Blend(S, r, x, (r + x) >> 1); }))

// The weight follows the attenuation curve of the scaled difference, with
// rounding in weight and blend. The curve's index is held to its table,
// which InitDaempfungsLut built for the V of that moment.
TIEFPASS_MODI_S(RekursiverTiefpass005, if (!strength || !daempfungsWerte) return -1,
                ([this](int r, int x, int S) {
                    const int i = (r + x) >> 1;
                    const int t = std::abs(r - x);
                    if (t >= schwellen[std::size_t(i)])
                        return Mischung{false, x, 0};
                    const int s = Shift(), h = gewichtsShift;
                    const int64_t V = int64_t(1) << s;
                    const int64_t j =
                        std::min<int64_t>(int64_t(t) * verstaerkung[std::size_t(i)], daempfungsLut->groesster);
                    const int64_t w = Klemme((V / 2 + (V - daempfungsWerte[j]) * S) >> s, 0, std::max(S, 0));
                    const int64_t N = int64_t(1) << h;
                    const int64_t y = (int64_t(r) * w + N / 2 + int64_t(x) * (N - w)) >> h;
                    return Mischung{true, int(Klemme(y, 0, Groesster())), int(w)};
                }))

#undef TIEFPASS_MODI_S
