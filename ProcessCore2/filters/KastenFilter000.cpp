#include "KastenFilter000.h"

#include "FesterTeiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KASTEN_SSE2 1
#endif

namespace {

// Row phases over the ring: the top r rows build the column sums, row r
// completes the mirrored window of output row 0, then every further input
// row enters while the row r + 1 above the window leaves (its mirror image
// r + 1 - y while the window still reaches above row 0), and below the last
// row the mirror images R - 2, R - 3, ... enter again from the ring.
// enter(i) fills the ring rows of input row i, apply(op, in, out) updates
// the column sums, out(y) writes output row y.
enum class Op { Aufbau, Erste, Schieben };

template <class Enter, class Apply, class Out>
void Phasen(int rows, int columns, int r, AblaufUeberwachung* monitor, Enter&& enter, Apply&& apply, Out&& out)
{
    for (int i = 0; i < r; ++i) {
        enter(i);
        apply(Op::Aufbau, i, 0);
    }
    enter(r);
    apply(Op::Erste, r, 0);
    out(0);
    int y = 1;
    for (int i = r + 1; i < rows; ++i, ++y) {
        enter(i);
        apply(Op::Schieben, i, y - r - 1 >= 0 ? y - r - 1 : r + 1 - y);
        out(y);
        if (monitor)
            static_cast<void>(monitor->Schritt(columns));  // an abort is thrown, not answered
    }
    for (; y < rows; ++y) {
        apply(Op::Schieben, 2 * (rows - 1) - (y + r), y - r - 1);
        out(y);
        if (monitor)
            static_cast<void>(monitor->Schritt(columns));  // an abort is thrown, not answered
    }
}

template <class T>
void Anwenden(KastenRing<T>& ring, Op op, int in, int out)
{
    switch (op) {
    case Op::Aufbau: ring.Aufbau(in); break;
    case Op::Erste: ring.Erste(in); break;
    case Op::Schieben: ring.Schieben(in, out); break;
    }
}

// The 64-bit column sums follow the ring's phases. Row sums of samples
// are exact (Init bounds the window), so these sums are too.
void Breit(std::vector<uint64_t>& summen, KastenRing<uint32_t>& ring, Op op, int in, int out)
{
    if (summen.empty())
        return;
    uint64_t* __restrict s = summen.data();
    const uint32_t* __restrict h = ring.Zeile(in);
    const std::size_t n = summen.size();
    switch (op) {
    case Op::Aufbau:
        for (std::size_t c = 0; c < n; ++c)
            s[c] += h[c];
        break;
    case Op::Erste: {
        const uint32_t* __restrict h0 = ring.Zeile(0);
        for (std::size_t c = 0; c < n; ++c)
            s[c] = 2 * (s[c] + h[c]) - h0[c];
        break;
    }
    case Op::Schieben: {
        const uint32_t* __restrict weg = ring.Zeile(out);
        for (std::size_t c = 0; c < n; ++c)
            s[c] = s[c] + h[c] - weg[c];
        break;
    }
    }
}

// Size checks shared by the filters that answer with codes.
[[nodiscard]] int Pruefen(const CI2Matrix* in, const CI2Matrix* out, int r)
{
    if (!in || !out || !in->data || !out->data || in->rows != out->rows || in->columns != out->columns)
        return -1;
    if (r < 1)
        return -2;
    const long long w = 2LL * r + 1;
    if (w > in->columns - 2)
        return -3;
    if (w > in->rows - 2)
        return -4;
    return 1;
}

// The checks and sizes every spread filter's Init starts with: 1, or the
// refusal.
[[nodiscard]] int Geometrie(KastenRahmen& f)
{
    const int k = Pruefen(f.eingabe, f.ausgabe, f.radius);
    if (k != 1)
        return k;
    f.rows = f.eingabe->rows;
    f.columns = f.eingabe->columns;
    f.breite = 2 * f.radius + 1;
    return 1;
}

// A spread filter's run: Init's refusal, or 0 after the phases, or a thrown
// code; the work rings are released on every path.
template <class Filter, class Run>
[[nodiscard]] int StreuungsLauf(Filter& f, int r, CI2Matrix* input, CI2Matrix* output, Run&& run)
{
    f.radius = r;
    f.eingabe = input;
    f.ausgabe = output;
    try {
        const int k = f.Init();
        if (k != 1)
            return k;
        run();
        static_cast<void>(f.FreigabeSpeicher());  // releasing cannot fail
        return 0;
    } catch (int code) {
        static_cast<void>(f.FreigabeSpeicher());  // releasing cannot fail
        return code;
    }
}

// Float row sums of f(x) with h(0) = 2 (f(x0) + ... + f(xr)) - f(x0) and
// each step adding the float of the exact difference of the entering and
// leaving terms.
template <class F>
void FloatZeile(const uint16_t* x, int n, int r, float* h, F&& f)
{
    float s = 0.0f;
    for (int k = 0; k <= r; ++k)
        s += float(f(x[k]));
    s = 2.0f * s - float(f(x[0]));
    h[0] = s;
    for (int c = 1; c < n; ++c) {
        s += float(f(x[KastenSpiegel(c + r, n)]) - f(x[KastenSpiegel(c - r - 1, n)]));
        h[c] = s;
    }
}

// The quotient of a sum read as signed: a negative one (a wrapped sum)
// divides in hardware, truncating towards zero.
inline int32_t Quotient(const FesterTeiler& teiler, int32_t n, int32_t d)
{
    return n >= 0 ? int32_t(teiler(uint32_t(n))) : n / d;
}

} // namespace

KastenRahmen::~KastenRahmen() = default;

// ---- KastenFilter000 and the integer variants ----

int KastenFilter000::Filterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    radius = r;
    eingabe = input;
    ausgabe = output;
    try {
        Init();
        Phasen();
        static_cast<void>(FreigabeSpeicher());  // failures are thrown
        return 0;
    } catch (int code) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return code;
    }
}

void KastenFilter000::Phasen()
{
    // The row steps cannot fail.
    for (int i = 0; i < radius; ++i)
        static_cast<void>(ZeilenAufbau());
    static_cast<void>(ErsteAusgabeZeile());
    while (eingangsZeile < rows)
        static_cast<void>(ZeileSchieben());
    while (ausgangsZeile < rows)
        static_cast<void>(ZeileAusRing());
}

int KastenFilter000::Init()
{
    if (!eingabe || !ausgabe || !eingabe->data || !ausgabe->data)
        throw 8;
    rows = eingabe->rows;
    columns = eingabe->columns;
    if (ausgabe->columns != columns || ausgabe->rows != rows)
        throw 8;
    if (radius < 1)
        throw 7;
    const long long w = 2LL * radius + 1;
    if (w > columns - 2 || w > rows - 2 || w > kMaxBreite)
        throw 7;
    breite = int(w);
    flaeche = breite * breite;
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    ring.Allokieren(columns, breite + 1);
    if (int64_t(flaeche) * 0xffff >= (int64_t(1) << 31)) {
        try {
            breiteSummen.assign(std::size_t(columns), 0);
        } catch (const std::bad_alloc&) {
            throw 2;
        }
    }
    eingangsZeile = 0;
    ausgangsZeile = 0;
    return 1;
}

void KastenFilter000::SpeicherVorhalten(int cols, int r)
{
    const std::size_t n = std::size_t(std::max(cols, 0));
    // Init refuses wider windows before it takes memory.
    const int64_t w = std::min<int64_t>(2 * int64_t(std::max(r, 0)) + 1, kMaxBreite);
    try {
        ring.ring.reserve(std::size_t(w + 1) * n);
        ring.summen.reserve(n);
        // As Init decides.
        if (w * w * 0xffff >= (int64_t(1) << 31))
            breiteSummen.reserve(n);
    } catch (const std::bad_alloc&) {
        throw 2;
    } catch (const std::length_error&) {
        throw 2;
    }
    vorgehalten = true;
}

int KastenFilter000::FreigabeSpeicher()
{
    if (vorgehalten) {
        // Init's assign then stays within the capacity.
        ring.ring.clear();
        ring.summen.clear();
        breiteSummen.clear();
        return 1;
    }
    ring.Freigeben();
    breiteSummen = std::vector<uint64_t>();
    return 1;
}

// Sums modulo 2^32, so that large windows wrap instead of overflowing.
void KastenFilter000::Horizontal(int inputRow)
{
    const uint16_t* x = eingabe->data + std::size_t(inputRow) * std::size_t(columns);
    uint32_t* h = ring.Zeile(inputRow);
    const int n = columns;
    uint32_t s = x[0];
    for (int k = 1; k <= radius; ++k)
        s += 2u * x[k];
    h[0] = s;
    // Only the first r + 1 and the last r samples take mirrored taps; Init
    // keeps 2r + 3 <= n, so the three stretches follow in this order.
    const int links = radius + 1, rechts = n - radius;
    for (int c = 1; c < links; ++c) {
        s += uint32_t(x[c + radius]) - uint32_t(x[KastenSpiegel(c - radius - 1, n)]);
        h[c] = s;
    }
    int c = links;
#ifdef KASTEN_SSE2
    // The running sum as prefix sums of eight differences at a time: the
    // carry from one group to the next is two instructions instead of one
    // addition per sample. Sums wrap as the scalar ones do.
    const __m128i null = _mm_setzero_si128();
    __m128i traeger = _mm_set1_epi32(int32_t(s));
    for (; c + 8 <= rechts; c += 8) {
        const __m128i rein = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + c + radius));
        const __m128i raus = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + c - radius - 1));
        __m128i d0 = _mm_sub_epi32(_mm_unpacklo_epi16(rein, null), _mm_unpacklo_epi16(raus, null));
        __m128i d1 = _mm_sub_epi32(_mm_unpackhi_epi16(rein, null), _mm_unpackhi_epi16(raus, null));
        d0 = _mm_add_epi32(d0, _mm_slli_si128(d0, 4));
        d1 = _mm_add_epi32(d1, _mm_slli_si128(d1, 4));
        d0 = _mm_add_epi32(d0, _mm_slli_si128(d0, 8));
        d1 = _mm_add_epi32(d1, _mm_slli_si128(d1, 8));
        d0 = _mm_add_epi32(d0, traeger);
        d1 = _mm_add_epi32(d1, _mm_shuffle_epi32(d0, 0xff));
        traeger = _mm_shuffle_epi32(d1, 0xff);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(h + c), d0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(h + c + 4), d1);
    }
    s = uint32_t(_mm_cvtsi128_si32(traeger));
#endif
    for (; c < rechts; ++c) {
        s += uint32_t(x[c + radius]) - uint32_t(x[c - radius - 1]);
        h[c] = s;
    }
    for (int c = rechts; c < n; ++c) {
        s += uint32_t(x[KastenSpiegel(c + radius, n)]) - uint32_t(x[c - radius - 1]);
        h[c] = s;
    }
}

int KastenFilter000::ZeilenAufbau()
{
    Horizontal(eingangsZeile);
    ring.Aufbau(eingangsZeile);
    Breit(breiteSummen, ring, Op::Aufbau, eingangsZeile, 0);
    ++eingangsZeile;
    return 1;
}

int KastenFilter000::ErsteAusgabeZeile()
{
    Horizontal(eingangsZeile);
    ring.Erste(eingangsZeile);
    Breit(breiteSummen, ring, Op::Erste, eingangsZeile, 0);
    ++eingangsZeile;
    AusgabeZeile(ausgangsZeile++, reinterpret_cast<const int32_t*>(ring.summen.data()));
    return 1;
}

// The ring holds 2r + 2 rows, so the entering row never overwrites the
// leaving one before it is read.
int KastenFilter000::ZeileSchieben()
{
    const int y = ausgangsZeile;
    const int verlassen = y - radius - 1 >= 0 ? y - radius - 1 : radius + 1 - y;
    Horizontal(eingangsZeile);
    ring.Schieben(eingangsZeile, verlassen);
    Breit(breiteSummen, ring, Op::Schieben, eingangsZeile, verlassen);
    ++eingangsZeile;
    AusgabeZeile(ausgangsZeile++, reinterpret_cast<const int32_t*>(ring.summen.data()));
    if (ueberwachung)
        static_cast<void>(ueberwachung->Schritt(columns));  // an abort is thrown, not answered
    return 1;
}

// Below the last row the entering rows are the mirror images R - 2, R - 3,
// ... whose sums still wait in the ring.
int KastenFilter000::ZeileAusRing()
{
    const int y = ausgangsZeile;
    const int rein = 2 * (rows - 1) - (y + radius), raus = y - radius - 1;
    ring.Schieben(rein, raus);
    Breit(breiteSummen, ring, Op::Schieben, rein, raus);
    AusgabeZeile(ausgangsZeile++, reinterpret_cast<const int32_t*>(ring.summen.data()));
    if (ueberwachung)
        static_cast<void>(ueberwachung->Schritt(columns));  // an abort is thrown, not answered
    return 1;
}

void KastenFilter000::AusgabeZeile(int y, const int32_t* sums)
{
    uint16_t* out = ausgabe->data + std::size_t(y) * std::size_t(columns);
    if (!breiteSummen.empty()) {
        // Truncating division through double: exact, as the sums stay far
        // below 2^53 (kMaxBreite^2 x 65535 < 2^47).
        const uint64_t* __restrict s = breiteSummen.data();
        const double a = double(flaeche);
        for (int c = 0; c < columns; ++c)
            out[c] = uint16_t(uint32_t(double(s[c]) / a));
        return;
    }
    const FesterTeiler teiler{uint32_t(flaeche)};
    int c = 0;
#ifdef KASTEN_SSE2
    for (; c + 8 <= columns; c += 8) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + c));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + c + 4));
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(s0, s1))) != 0) {
            for (int j = c; j < c + 8; ++j)
                out[j] = uint16_t(Quotient(teiler, sums[j], flaeche));
            continue;
        }
        // The low 16 bits of each quotient, sign-extended so that the
        // signed pack keeps them.
        const __m128i q0 = _mm_srai_epi32(_mm_slli_epi32(teiler.Vier(s0), 16), 16);
        const __m128i q1 = _mm_srai_epi32(_mm_slli_epi32(teiler.Vier(s1), 16), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_packs_epi32(q0, q1));
    }
#endif
    for (; c < columns; ++c)
        out[c] = uint16_t(Quotient(teiler, sums[c], flaeche));
}

void KastenFilter001::AusgabeZeile(int y, const int32_t* sums)
{
    uint16_t* out = ausgabe->data + std::size_t(y) * std::size_t(columns);
    for (int c = 0; c < columns; ++c)
        out[c] = uint16_t(sums[c]);
}

int KastenFilter003::Init()
{
    KastenFilter000::Init();
    // A divisor of another size would be read out of bounds.
    if (!divisor || !divisor->data || divisor->rows != rows || divisor->columns != columns)
        throw 8;
    return 1;
}

int KastenFilter003::FilterungNormiert(int r, CI2Matrix* input, CI2Matrix* output, CI2Matrix* d)
{
    divisor = d;
    radius = r;
    eingabe = input;
    ausgabe = output;
    KastenFilter003::Init();
    Phasen();
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 1;
}

void KastenFilter003::AusgabeZeile(int y, const int32_t* sums)
{
    const std::size_t o = std::size_t(y) * std::size_t(columns);
    uint16_t* out = ausgabe->data + o;
    const uint16_t* d = divisor->data + o;
    for (int c = 0; c < columns; ++c)
        out[c] = d[c] != 0 ? uint16_t(sums[c] / int32_t(d[c])) : uint16_t(0);
}

int KastenFilter004::FilterungNormiert(int r, CI2Matrix* input, CI2Matrix* output, CI2Matrix* d)
{
    divisor = d;
    radius = r;
    eingabe = input;
    ausgabe = output;
    KastenFilter003::Init();
    std::memcpy(ausgabe->data, eingabe->data, eingabe->Pixels() * sizeof(uint16_t));
    // This run reports no progress.
    AblaufUeberwachung* monitor = ueberwachung;
    ueberwachung = nullptr;
    try {
        Phasen();
    } catch (...) {
        ueberwachung = monitor;
        throw;
    }
    ueberwachung = monitor;
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 1;
}

void KastenFilter004::AusgabeZeile(int y, const int32_t* sums)
{
    const std::size_t o = std::size_t(y) * std::size_t(columns);
    uint16_t* out = ausgabe->data + o;
    const uint16_t* d = divisor->data + o;
    for (int c = 0; c < columns; ++c)
        if (d[c] != 0)
            out[c] = uint16_t(sums[c] / int32_t(d[c]));
}

int KastenFilter005::Init()
{
    KastenFilter000::Init();
    if (!divisor || !divisor->data || divisor->rows != rows || divisor->columns != columns)
        throw 8;
    if (!gewichte || !gewichte->data || gewichte->rows != rows || gewichte->columns != columns)
        throw 8;
    return 1;
}

int KastenFilter005::FilterungNormiert(int r, CI2Matrix* input, CI2Matrix* output, CI2Matrix* d, CI2Matrix* weight)
{
    divisor = d;
    gewichte = weight;
    radius = r;
    eingabe = input;
    ausgabe = output;
    KastenFilter005::Init();
    Phasen();
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 1;
}

int KastenFilter005::EingangsWert(const uint16_t* outputSample) const
{
    return eingabe->data[outputSample - ausgabe->data];
}

void KastenFilter005::Horizontal(int inputRow)
{
    const std::size_t o = std::size_t(inputRow) * std::size_t(columns);
    const uint16_t* x = eingabe->data + o;
    const uint16_t* g = gewichte->data + o;
    uint32_t* h = ring.Zeile(inputRow);
    const int n = columns;
    auto p = [&](int i) { return uint32_t(x[i]) * uint32_t(g[i]); };
    uint32_t s = p(0);
    for (int k = 1; k <= radius; ++k)
        s += 2u * p(k);
    h[0] = s;
    for (int c = 1; c < n; ++c) {
        s += p(KastenSpiegel(c + radius, n)) - p(KastenSpiegel(c - radius - 1, n));
        h[c] = s;
    }
}

void KastenFilter005::AusgabeZeile(int y, const int32_t* sums)
{
    const std::size_t o = std::size_t(y) * std::size_t(columns);
    uint16_t* out = ausgabe->data + o;
    const uint16_t* d = divisor->data + o;
    for (int c = 0; c < columns; ++c)
        out[c] = d[c] != 0 ? uint16_t(sums[c] / int32_t(d[c])) : uint16_t(EingangsWert(out + c));
}

// ---- KastenFilter002 ----

int KastenFilter002::Init()
{
    if (const int k = Geometrie(*this); k != 1)
        return k;
    flaeche = breite * breite - 1;
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    quadrate.Allokieren(columns, breite + 1);
    return 1;
}

int KastenFilter002::FreigabeSpeicher()
{
    quadrate.Freigeben();
    return 1;
}

int KastenFilter002::Filterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    return StreuungsLauf(*this, r, input, output, [&] {
        // Squares in 64 bits: samples above 46340 would overflow 32.
        auto quadrat = [](int v) { return int64_t(v) * v; };
        Phasen(
            rows, columns, radius, ueberwachung,
            [&](int i) {
                FloatZeile(eingabe->data + std::size_t(i) * std::size_t(columns), columns, radius, quadrate.Zeile(i),
                           quadrat);
            },
            [&](Op op, int in, int out) { Anwenden(quadrate, op, in, out); },
            [&](int y) {
                uint16_t* o = ausgabe->data + std::size_t(y) * std::size_t(columns);
                for (int c = 0; c < columns; ++c) {
                    // Float sums of differences can drift just below 0.
                    const float s = std::max(quadrate.summen[std::size_t(c)], 0.0f);
                    const float q = float(10.0 * std::sqrt(double(s))) / float(flaeche);
                    o[c] = uint16_t(std::min(q, 16383.0f));
                }
            });
    });
}

// ---- KastenFilter006 ----

int KastenFilter006::Init()
{
    if (const int k = Geometrie(*this); k != 1)
        return k;
    flaeche = breite * breite;
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    quadrate.Allokieren(columns, breite + 1);
    werte.Allokieren(columns, breite + 1);
    return 1;
}

int KastenFilter006::FreigabeSpeicher()
{
    quadrate.Freigeben();
    werte.Freigeben();
    return 1;
}

int KastenFilter006::Filterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    return StreuungsLauf(*this, r, input, output, [&] {
        auto quadrat = [](int v) { return int64_t(v) * v; };
        auto wert = [](int v) { return int64_t(v); };
        const float n = float(flaeche);
        Phasen(
            rows, columns, radius, ueberwachung,
            [&](int i) {
                const uint16_t* x = eingabe->data + std::size_t(i) * std::size_t(columns);
                FloatZeile(x, columns, radius, quadrate.Zeile(i), quadrat);
                FloatZeile(x, columns, radius, werte.Zeile(i), wert);
            },
            [&](Op op, int in, int out) {
                Anwenden(quadrate, op, in, out);
                Anwenden(werte, op, in, out);
            },
            [&](int y) {
                uint16_t* o = ausgabe->data + std::size_t(y) * std::size_t(columns);
                for (int c = 0; c < columns; ++c) {
                    const float sxx = quadrate.summen[std::size_t(c)], sx = werte.summen[std::size_t(c)];
                    const float var = (sxx - sx * sx / n) / (n - 1.0f);
                    const float sd = var > 0.0f ? std::sqrt(var) : 0.0f;
                    o[c] = uint16_t(uint32_t(sd));
                }
            });
    });
}
