#include "BildDWT01.h"

#include "BandRunner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <omp.h>
#include <vector>

namespace {

void Betrag(BildDWT01*, int n, double* w)
{
    for (int i = 0; i < n; ++i)
        w[i] = std::fabs(w[i]);
}

void PositivAnteil(BildDWT01*, int n, double* w)
{
    for (int i = 0; i < n; ++i)
        if (w[i] < 0.0)
            w[i] = 0.0;
}

void NegativAnteil(BildDWT01*, int n, double* w)
{
    for (int i = 0; i < n; ++i)
        w[i] = w[i] < 0.0 ? -w[i] : 0.0;
}

[[nodiscard]] bool Passt(int n)
{
    return n >= 4 && n <= DWT00::kMaxLaenge;
}

[[nodiscard]] bool Pruefen(const CI2Matrix* q, const CI2Matrix* z)
{
    return q && z && q->data && z->data && Passt(q->rows) && Passt(q->columns) && z->rows >= q->rows &&
           z->columns >= q->columns;
}

[[nodiscard]] int Ganzzahl(double v)
{
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return int(v);
}

double Groesstes(const std::vector<double>& v)
{
    double kleinstes, groesstes;
    MinMaxDouble(int(v.size()), v.data(), &kleinstes, &groesstes);
    return groesstes;
}

std::unique_ptr<DWT00> NeueTransformation(int wavelet)
{
    if (wavelet == 1)
        return std::make_unique<DWT02>();
    return std::make_unique<DWT01>();
}

// Bands only fail by not allocating (their scratch is set up before the
// pass, but a transform of a length that is no power of two still allocates);
// that failure reaches the caller as what it was.
void Pruefe(int status)
{
    if (status != 0)
        throw std::bad_alloc();
}

// Columns of a band are transformed in blocks this wide: gathered row by row
// into contiguous runs, transformed as runs, scattered back row by row, so the
// image is walked in memory order and never down a single column.
constexpr int kSpaltenBlock = 8;

// Runs of a block lie this far apart: one cache line more than the column,
// so the runs of a power-of-two length do not all fall into one cache set.
std::size_t Lauflaenge(int R)
{
    return std::size_t(R) + 8;
}

BandRunner Zeilenbaender(int R)
{
    return BandRunner{R, BandRunner::HeightFor(R, 64, 8), 0};
}

BandRunner Spaltenbaender(int C)
{
    return BandRunner{C, BandRunner::HeightFor(C, 64, kSpaltenBlock), 0};
}

// The scratch of the thread running a band: the transforms keep their work
// buffers in the object, so no two threads may share one.
BildDWT01::Arbeitsplatz& Platz(std::vector<BildDWT01::Arbeitsplatz>& plaetze)
{
    return plaetze[std::size_t(omp_get_thread_num())];
}

// Sum of all samples: exact in 64 bits and exact as a double too (at most
// 8192 x 8192 samples of 16 bits stay below 2^53), so the mean is the one a
// running double sum gives, for any band layout.
double Mittelwert(const CI2Matrix* q)
{
    const int R = q->rows, C = q->columns;
    const BandRunner zeilen = Zeilenbaender(R);
    std::vector<uint64_t> teil(std::size_t(zeilen.Bands()), 0);
    Pruefe(zeilen.Run([&](int r0, int r1) {
        uint64_t s = 0;
        for (int r = r0; r < r1; ++r) {
            const uint16_t* p = q->data + std::size_t(r) * C;
            uint32_t z = 0;  // 8192 samples of 16 bits fit 32 bits
            for (int c = 0; c < C; ++c)
                z += p[c];
            s += z;
        }
        teil[std::size_t(r0 / zeilen.band)] = s;
        return 0;
    }));
    uint64_t summe = 0;
    for (uint64_t s : teil)
        summe += s;
    return double(summe) / (double(R) * double(C));
}

// Forward transform of every row of the source, less the offset, into a.
void ZeilenVorwaerts(std::vector<BildDWT01::Arbeitsplatz>& plaetze, const CI2Matrix* q, double offset, double* a)
{
    const int R = q->rows, C = q->columns;
    Pruefe(Zeilenbaender(R).Run([&](int r0, int r1) {
        BildDWT01::Arbeitsplatz& w = Platz(plaetze);
        for (int r = r0; r < r1; ++r) {
            ZeileNachDouble(C, offset, q->data + std::size_t(r) * C, w.ein.data());
            static_cast<void>(w.t->Transformation(C, w.ein.data(), a + std::size_t(r) * C));  // answers 0
        }
        return 0;
    }));
}

// Inverse transform of every row of a, in place.
void ZeilenRueck(std::vector<BildDWT01::Arbeitsplatz>& plaetze, double* a, int R, int C)
{
    Pruefe(Zeilenbaender(R).Run([&](int r0, int r1) {
        BildDWT01::Arbeitsplatz& w = Platz(plaetze);
        for (int r = r0; r < r1; ++r) {
            double* p = a + std::size_t(r) * C;
            std::memcpy(w.ein.data(), p, sizeof(double) * std::size_t(C));
            // The one-dimensional steps work in buffers of their own and answer 0.
            static_cast<void>(w.t->Ruecktransformation(C, w.ein.data(), p));
        }
        return 0;
    }));
}

// Transforms every column of a (R x C) in place with
// schritt(t, R, samples, coefficients), then nach(R, coefficients) on each
// transformed column before it goes back; returns the largest value written
// (any value for an all-zero image, where the sign of a zero maximum does not
// matter to the scaling).
template <class Schritt, class Nach>
double Spalten(std::vector<BildDWT01::Arbeitsplatz>& plaetze, double* a, int R, int C, Schritt&& schritt,
               Nach&& nach)
{
    const BandRunner baender = Spaltenbaender(C);
    const std::size_t L = Lauflaenge(R);
    std::vector<double> maxima(std::size_t(baender.Bands()), 0.0);
    Pruefe(baender.Run([&](int c0, int c1) {
        BildDWT01::Arbeitsplatz& w = Platz(plaetze);
        double* ein = w.ein.data();
        double* aus = w.aus.data();
        bool erstes = true;
        double groesstes = 0.0;
        for (int b0 = c0; b0 < c1; b0 += kSpaltenBlock) {
            const int n = std::min(kSpaltenBlock, c1 - b0);
            for (int r = 0; r < R; ++r) {
                const double* p = a + std::size_t(r) * C + b0;
                for (int j = 0; j < n; ++j)
                    ein[std::size_t(j) * L + r] = p[j];
            }
            for (int j = 0; j < n; ++j) {
                double* k = aus + std::size_t(j) * L;
                schritt(*w.t, R, ein + std::size_t(j) * L, k);
                nach(R, k);
                double lo, hi;
                MinMaxDouble(R, k, &lo, &hi);
                if (erstes || hi > groesstes)
                    groesstes = hi;
                erstes = false;
            }
            for (int r = 0; r < R; ++r) {
                double* p = a + std::size_t(r) * C + b0;
                for (int j = 0; j < n; ++j)
                    p[j] = aus[std::size_t(j) * L + r];
            }
        }
        maxima[std::size_t(c0 / baender.band)] = groesstes;
        return 0;
    }));
    return *std::max_element(maxima.begin(), maxima.end());
}

// Rows of the target, written with its own stride.
void Ausgeben(const double* a, int R, int C, double m, double b, CI2Matrix* ziel)
{
    Pruefe(Zeilenbaender(R).Run([&](int r0, int r1) {
        for (int r = r0; r < r1; ++r)
            SkalierenUndRunden(C, m, b, a + std::size_t(r) * C, ziel->data + std::size_t(r) * ziel->columns);
        return 0;
    }));
}

} // namespace

void ZeileNachDouble(int n, double offset, const uint16_t* v, double* d)
{
    for (int i = 0; i < n; ++i)
        d[i] = double(v[i]) - offset;
}

void MittelwertDouble(int n, const uint16_t* v, double* mittelwert)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += double(v[i]);
    *mittelwert = s / double(n);
}

void SkalierenUndRunden(int n, double m, double b, const double* v, uint16_t* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = m == 0.0 ? 0 : static_cast<uint16_t>(static_cast<uint32_t>(Ganzzahl(v[i] * b / m + 0.5)));
}

void MinMaxDouble(int n, const double* v, double* kleinstes, double* groesstes)
{
    double lo = v[0], hi = v[0];
    for (int i = 1; i < n; ++i) {
        if (v[i] < lo)
            lo = v[i];
        if (v[i] > hi)
            hi = v[i];
    }
    *kleinstes = lo;
    *groesstes = hi;
}

BildDWT01::BildDWT01() : transformation(NeueTransformation(0)), modusFunktion(&Betrag) {}

int BildDWT01::SetzeWavelet(int w)
{
    if (w == wavelet)
        return 0;
    wavelet = w == 1 ? 1 : 0;
    transformation = NeueTransformation(wavelet);
    return 0;
}

int BildDWT01::SetzeModus(int m)
{
    switch (m) {
    case 1: modus = 1; modusFunktion = &PositivAnteil; break;
    case 2: modus = 2; modusFunktion = &NegativAnteil; break;
    default: modus = 0; modusFunktion = &Betrag; break;
    }
    return 0;
}

int BildDWT01::SetParameter(const int* werte)
{
    if (!werte)
        return 0;
    // Unknown values are stored as 0.
    static_cast<void>(SetzeWavelet(werte[0]));
    static_cast<void>(SetzeModus(werte[1]));
    return 0;
}

void BildDWT01::Vorbereiten(int R, int C)
{
    feld.resize(std::size_t(R) * std::size_t(C));
    const std::size_t platz = std::max(std::size_t(kSpaltenBlock) * Lauflaenge(R), std::size_t(C));
    const std::size_t threads = std::size_t(std::max(1, omp_get_max_threads()));
    if (plaetze.size() < threads)
        plaetze.resize(threads);
    for (Arbeitsplatz& w : plaetze) {
        if (!w.t || w.wavelet != wavelet) {
            w.t = NeueTransformation(wavelet);
            w.wavelet = wavelet;
        }
        // Each on its own: a call whose memory ran out between the two left
        // the second short.
        if (w.ein.size() < platz)
            w.ein.resize(platz);
        if (w.aus.size() < platz)
            w.aus.resize(platz);
    }
}

int BildDWT01::Transformation2D(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!Pruefen(quelle, ziel))
        return 1;
    const int R = quelle->rows, C = quelle->columns;
    Vorbereiten(R, C);
    double* a = feld.data();
    ZeilenVorwaerts(plaetze, quelle, Mittelwert(quelle), a);
    const ModusFunktion modus = modusFunktion;
    const double m = Spalten(
        plaetze, a, R, C, [](DWT00& t, int n, const double* x, double* c) { static_cast<void>(t.Transformation(n, x, c)); },
        [this, modus](int n, double* c) { modus(this, n, c); });
    Ausgeben(a, R, C, m, 16383.0, ziel);
    return 0;
}

int BildDWT01::HinUndRueck2D(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!Pruefen(quelle, ziel))
        return 1;
    const int R = quelle->rows, C = quelle->columns;
    Vorbereiten(R, C);
    double* a = feld.data();
    ZeilenVorwaerts(plaetze, quelle, 0.0, a);
    const auto nichts = [](int, double*) {};
    Spalten(
        plaetze, a, R, C, [](DWT00& t, int n, const double* x, double* c) { static_cast<void>(t.Transformation(n, x, c)); }, nichts);
    ZeilenRueck(plaetze, a, R, C);
    const double L = Spalten(
        plaetze, a, R, C, [](DWT00& t, int n, const double* c, double* x) { static_cast<void>(t.Ruecktransformation(n, c, x)); },
        nichts);
    Ausgeben(a, R, C, L, double(Ganzzahl(L)), ziel);
    return 0;
}

int BildDWT01::ZeilenTransformationNormiert(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!Pruefen(quelle, ziel))
        return 1;
    const int R = quelle->rows, C = quelle->columns;
    std::vector<double> zeile(static_cast<std::size_t>(C)), k(static_cast<std::size_t>(C));
    for (int r = 0; r < R; ++r) {
        const uint16_t* p = quelle->data + std::size_t(r) * C;
        double m = 0.0;
        MittelwertDouble(C, p, &m);
        ZeileNachDouble(C, m, p, zeile.data());
        static_cast<void>(transformation->Transformation(C, zeile.data(), k.data()));  // answers 0
        modusFunktion(this, C, k.data());
        SkalierenUndRunden(C, Groesstes(k), 16383.0, k.data(), ziel->data + std::size_t(r) * ziel->columns);
    }
    return 0;
}

int BildDWT01::ZeilenTransformation(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!Pruefen(quelle, ziel))
        return 1;
    const int R = quelle->rows, C = quelle->columns;
    std::vector<double> a(std::size_t(R) * C), zeile(static_cast<std::size_t>(C));
    for (int r = 0; r < R; ++r) {
        const uint16_t* p = quelle->data + std::size_t(r) * C;
        double m = 0.0;
        MittelwertDouble(C, p, &m);
        ZeileNachDouble(C, m, p, zeile.data());
        static_cast<void>(transformation->Transformation(C, zeile.data(), a.data() + std::size_t(r) * C));  // answers 0
    }
    modusFunktion(this, R * C, a.data());
    Ausgeben(a.data(), R, C, Groesstes(a), 16383.0, ziel);
    return 0;
}

int BildDWT01::ZeilenHinUndRueck(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!Pruefen(quelle, ziel))
        return 1;
    const int R = quelle->rows, C = quelle->columns;
    std::vector<double> zeile(static_cast<std::size_t>(C)), k(static_cast<std::size_t>(C));
    for (int r = 0; r < R; ++r) {
        ZeileNachDouble(C, 0.0, quelle->data + std::size_t(r) * C, zeile.data());
        static_cast<void>(transformation->Transformation(C, zeile.data(), k.data()));  // answers 0
        static_cast<void>(transformation->Ruecktransformation(C, k.data(), zeile.data()));  // answers 0
        const double L = Groesstes(zeile);
        SkalierenUndRunden(C, L, double(Ganzzahl(L)), zeile.data(), ziel->data + std::size_t(r) * ziel->columns);
    }
    return 0;
}
