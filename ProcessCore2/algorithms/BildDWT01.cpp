#include "BildDWT01.h"

#include <cmath>
#include <cstring>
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

bool Passt(int n)
{
    return n >= 4 && n <= DWT00::kMaxLaenge;
}

bool Pruefen(const CI2Matrix* q, const CI2Matrix* z)
{
    return q && z && q->data && z->data && Passt(q->rows) && Passt(q->columns) && z->rows >= q->rows &&
           z->columns >= q->columns;
}

int Ganzzahl(double v)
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

void Transponieren(const double* src, double* dst, int R, int C)
{
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            dst[std::size_t(c) * R + r] = src[std::size_t(r) * C + c];
}

// Forward transform of every run of R values of the transposed array; the
// transform must not write over the samples it still reads.
void SpaltenVorwaerts(DWT00& t, std::vector<double>& feld, int R, int C)
{
    std::vector<double> spalte(static_cast<std::size_t>(R));
    for (int c = 0; c < C; ++c) {
        double* p = feld.data() + std::size_t(c) * R;
        std::memcpy(spalte.data(), p, sizeof(double) * std::size_t(R));
        t.Transformation(R, spalte.data(), p);
    }
}

// Rows of the target, written with its own stride.
void Ausgeben(const std::vector<double>& a, int R, int C, double m, double b, CI2Matrix* ziel)
{
    for (int r = 0; r < R; ++r)
        SkalierenUndRunden(C, m, b, a.data() + std::size_t(r) * C, ziel->data + std::size_t(r) * ziel->columns);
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

BildDWT01::BildDWT01() : transformation(std::make_unique<DWT01>()), modusFunktion(&Betrag) {}

int BildDWT01::SetzeWavelet(int w)
{
    if (w == wavelet)
        return 0;
    if (w == 1) {
        transformation = std::make_unique<DWT02>();
        wavelet = 1;
    } else {
        transformation = std::make_unique<DWT01>();
        wavelet = 0;
    }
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
    SetzeWavelet(werte[0]);
    SetzeModus(werte[1]);
    return 0;
}

int BildDWT01::Transformation2D(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!Pruefen(quelle, ziel))
        return 1;
    const int R = quelle->rows, C = quelle->columns;
    double m = 0.0;
    MittelwertDouble(R * C, quelle->data, &m);
    std::vector<double> a(std::size_t(R) * C), t(a.size()), zeile(static_cast<std::size_t>(C));
    for (int r = 0; r < R; ++r) {
        ZeileNachDouble(C, m, quelle->data + std::size_t(r) * C, zeile.data());
        transformation->Transformation(C, zeile.data(), a.data() + std::size_t(r) * C);
    }
    Transponieren(a.data(), t.data(), R, C);
    SpaltenVorwaerts(*transformation, t, R, C);
    Transponieren(t.data(), a.data(), C, R);
    modusFunktion(this, R * C, a.data());
    Ausgeben(a, R, C, Groesstes(a), 16383.0, ziel);
    return 0;
}

int BildDWT01::HinUndRueck2D(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!Pruefen(quelle, ziel))
        return 1;
    const int R = quelle->rows, C = quelle->columns;
    std::vector<double> a(std::size_t(R) * C), t(a.size()), zeile(static_cast<std::size_t>(C));
    for (int r = 0; r < R; ++r) {
        ZeileNachDouble(C, 0.0, quelle->data + std::size_t(r) * C, zeile.data());
        transformation->Transformation(C, zeile.data(), a.data() + std::size_t(r) * C);
    }
    Transponieren(a.data(), t.data(), R, C);
    SpaltenVorwaerts(*transformation, t, R, C);
    Transponieren(t.data(), a.data(), C, R);
    for (int r = 0; r < R; ++r) {
        double* p = a.data() + std::size_t(r) * C;
        std::memcpy(zeile.data(), p, sizeof(double) * std::size_t(C));
        transformation->Ruecktransformation(C, zeile.data(), p);
    }
    Transponieren(a.data(), t.data(), R, C);
    std::vector<double> spalte(static_cast<std::size_t>(R));
    for (int c = 0; c < C; ++c) {
        double* p = t.data() + std::size_t(c) * R;
        std::memcpy(spalte.data(), p, sizeof(double) * std::size_t(R));
        transformation->Ruecktransformation(R, spalte.data(), p);
    }
    Transponieren(t.data(), a.data(), C, R);
    const double L = Groesstes(a);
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
        transformation->Transformation(C, zeile.data(), k.data());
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
        transformation->Transformation(C, zeile.data(), a.data() + std::size_t(r) * C);
    }
    modusFunktion(this, R * C, a.data());
    Ausgeben(a, R, C, Groesstes(a), 16383.0, ziel);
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
        transformation->Transformation(C, zeile.data(), k.data());
        transformation->Ruecktransformation(C, k.data(), zeile.data());
        const double L = Groesstes(zeile);
        SkalierenUndRunden(C, L, double(Ganzzahl(L)), zeile.data(), ziel->data + std::size_t(r) * ziel->columns);
    }
    return 0;
}
