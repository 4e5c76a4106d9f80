#include "RalixLabTransformationsInterface1.h"

#include "FarbTripel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The widest table layout the preparation builds: 4 x 2^20 entries a table
// (16 MB each) already resolves X/Xw far below a 16-bit input step.
constexpr int kMaxTabellenBits = 20;
constexpr int kMaxKehrwertBits = 24;
// 100 x L scale entries per unit of L*; a larger scale would only grow the
// reciprocal table, never the map's resolution.
constexpr double kMaxLHundert = 1.0e6;

// (int)v for values inside the int range; saturated outside, so that an
// absurd scale cannot turn into undefined behaviour.
[[nodiscard]] int Ganz(double v)
{
    if (!(v == v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

} // namespace

RalixLabTransformationsInterface* ErzeugeRalixLabTransformationsInterface1()
{
    return new RalixLabTransformationsInterface1();
}

RalixLabTransformationsInterface1::RalixLabTransformationsInterface1()
{
    eingangsBits = BitsFuer(0x3fff);
}

int RalixLabTransformationsInterface1::Version(int* a, int* b, int* c)
{
    if (a != nullptr)
        *a = 1;
    if (b != nullptr)
        *b = 0;
    if (c != nullptr)
        *c = 1;
    return 0;
}

int RalixLabTransformationsInterface1::SetzeMatrix(const DMatrix& m)
{
    if (m.columns != 3 || m.rows < 0 || m.Elemente() != std::size_t(m.rows) * 3u)
        return 1;
    // Copied before the size changes: a copy that finds no memory must not
    // leave a matrix whose size disagrees with its elements.
    std::vector<double> elemente = m.data;
    matrix.rows = m.rows;
    matrix.columns = m.columns;
    matrix.data.swap(elemente);
    matrixGesetzt = true;
    return 0;
}

int RalixLabTransformationsInterface1::SetzeWeiss(double r, double g, double b)
{
    const double alt[3] = {weiss[0], weiss[1], weiss[2]};
    const bool warGesetzt = weissGesetzt;
    weiss[0] = r, weiss[1] = g, weiss[2] = b;
    weissGesetzt = true;
    try {
        // A white the tables cannot be built for only ends the readiness,
        // which the conversions answer for themselves.
        static_cast<void>(Vorbereiten());
    } catch (...) {
        std::copy(alt, alt + 3, weiss);
        weissGesetzt = warGesetzt;
        throw;
    }
    return 0;
}

int RalixLabTransformationsInterface1::HoleWeiss(double* r, double* g, double* b)
{
    if (r != nullptr)
        *r = weiss[0];
    if (g != nullptr)
        *g = weiss[1];
    if (b != nullptr)
        *b = weiss[2];
    // Unusable settings only end the readiness, which the conversions
    // answer for themselves.
    static_cast<void>(Vorbereiten());
    return 0;
}

int RalixLabTransformationsInterface1::SetzeLSkalierung(double s)
{
    lSkalierung = s;
    kombiniert = s * abSkalierung;
    offset = 50.0 * s;
    return 0;
}

int RalixLabTransformationsInterface1::HoleLSkalierung(double* s)
{
    if (s != nullptr)
        *s = lSkalierung;
    return 0;
}

int RalixLabTransformationsInterface1::SetzeAbSkalierung(double s)
{
    abSkalierung = s;
    kombiniert = lSkalierung * s;
    aFaktor = Ganz(500.0 * kombiniert);
    bFaktor = Ganz(200.0 * kombiniert);
    return 0;
}

int RalixLabTransformationsInterface1::HoleAbSkalierung(double* s)
{
    if (s != nullptr)
        *s = abSkalierung;
    return 0;
}

int RalixLabTransformationsInterface1::SetzeMaximum(int m)
{
    maximum = m;
    return 0;
}

int RalixLabTransformationsInterface1::HoleMaximum(int* m)
{
    if (m != nullptr)
        *m = maximum;
    return 0;
}

int RalixLabTransformationsInterface1::SetzeKehrwertBits(int n)
{
    kehrwertBits = n;
    return 0;
}

int RalixLabTransformationsInterface1::HoleKehrwertBits(int* n)
{
    if (n != nullptr)
        *n = kehrwertBits;
    return 0;
}

int RalixLabTransformationsInterface1::SetzeTabellenBits(int n)
{
    tabellenBits = n;
    return 0;
}

int RalixLabTransformationsInterface1::HoleTabellenBits(int* n)
{
    if (n != nullptr)
        *n = tabellenBits;
    return 0;
}

int RalixLabTransformationsInterface1::LabPixelInt(int r, int g, int b, int* L, int* a, int* bOut)
{
    return LabPixelIntBerechnen(r, g, b, L, a, bOut);
}

int RalixLabTransformationsInterface1::LabPixel(double r, double g, double b, double* L, double* a, double* bOut)
{
    return LabPixelBerechnen(r, g, b, L, a, bOut);
}

int RalixLabTransformationsInterface1::BitsFuer(int a)
{
    int n = 1;
    while (n < 31 && (1LL << n) < (long long)a)
        ++n;
    return n;
}

int RalixLabTransformationsInterface1::Vorbereiten()
{
    // The steps rebuild the tables in place; what they replace waits here
    // until the whole preparation has succeeded. Memory running out part way
    // thus leaves the tables in use, and their readiness, as they were; a
    // refusal leaves them too, but ends the readiness: the settings now in
    // force are not usable, and the conversions must not go on with tables
    // made for others.
    struct Vorher {
        RalixLabTransformationsInterface1& o;
        bool bereit;
        DMatrix normiert;
        int koeffizienten[9];
        int koeffizientenBits, indexVerschiebung, tabellenLaenge;
        std::vector<int> lTabelle, fTabelle, kehrwert;
        bool uebernommen = false;

        explicit Vorher(RalixLabTransformationsInterface1& objekt)
            : o(objekt), bereit(objekt.bereit), normiert(std::move(objekt.normiert)),
              koeffizientenBits(objekt.koeffizientenBits), indexVerschiebung(objekt.indexVerschiebung),
              tabellenLaenge(objekt.tabellenLaenge), lTabelle(std::move(objekt.lTabelle)),
              fTabelle(std::move(objekt.fTabelle)), kehrwert(std::move(objekt.kehrwert))
        {
            std::copy(objekt.koeffizienten, objekt.koeffizienten + 9, koeffizienten);
        }
        ~Vorher()
        {
            if (uebernommen)
                return;
            o.bereit = bereit;
            std::swap(o.normiert, normiert);
            std::copy(koeffizienten, koeffizienten + 9, o.koeffizienten);
            o.koeffizientenBits = koeffizientenBits;
            o.indexVerschiebung = indexVerschiebung;
            o.tabellenLaenge = tabellenLaenge;
            o.lTabelle.swap(lTabelle);
            o.fTabelle.swap(fTabelle);
            o.kehrwert.swap(kehrwert);
        }
    };
    Vorher vorher(*this);
    const int status = VorbereitenAnOrt();
    if (status == 0)
        vorher.uebernommen = true;
    else
        vorher.bereit = false;
    return status;
}

int RalixLabTransformationsInterface1::VorbereitenAnOrt()
{
    bereit = false;
    if (!matrixGesetzt || !weissGesetzt || matrix.columns != 3 || matrix.rows < 3)
        return 1;
    if (kehrwertBits < 0 || kehrwertBits > kMaxKehrwertBits || tabellenBits < 1 || tabellenBits > kMaxTabellenBits)
        return 1;
    const double lHundert = 100.0 * lSkalierung;
    if (!(lHundert >= 1.0 && lHundert <= kMaxLHundert))
        return 1;

    const double wmax = std::max({weiss[0], weiss[1], weiss[2]});
    if (!(wmax > 0.0) || !std::isfinite(wmax))
        return 1;
    double w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = weiss[i] * double(maximum) / wmax;
    double antwort[3];
    for (int r = 0; r < 3; ++r) {
        antwort[r] = matrix.at(r, 0) * w[0] + matrix.at(r, 1) * w[1] + matrix.at(r, 2) * w[2];
        // A row the white does not excite would scale its channel by
        // infinity: there is no white to be relative to.
        if (antwort[r] == 0.0 || !std::isfinite(antwort[r]))
            return 1;
    }
    static_cast<void>(normiert.Resize(3, 3));  // throws when it cannot allocate
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            normiert.at(r, c) = matrix.at(r, c) / antwort[r];

    if (BerechneKoeffizienten() != 0)
        return 1;
    // The tables' builders throw when memory runs out and answer nothing else.
    static_cast<void>(BerechneLTabelle());
    static_cast<void>(BerechneFTabelle());
    static_cast<void>(BerechneKehrwertTabelle());
    bereit = true;
    return 0;
}

int RalixLabTransformationsInterface1::BerechneKoeffizienten()
{
    double cmax = normiert.data.empty() ? 0.0 : normiert.data[0];
    for (double v : normiert.data)
        cmax = std::max(cmax, v);
    if (!(cmax > 0.0) || !std::isfinite(cmax))
        return 1;
    const double o = std::ldexp(1.0, kehrwertBits) / cmax + 0.5;
    if (!(o < double(INT_MAX)))
        return 1;
    const int oi = int(o);
    koeffizientenBits = oi <= 2 ? 1 : BitsFuer(oi);
    for (int k = 0; k < 9; ++k) {
        const double c = std::ldexp(normiert.data[std::size_t(k)], koeffizientenBits);
        // A negative entry far larger in size than the largest one would
        // not fit the fixed-point form.
        if (!(std::fabs(c) < double(INT_MAX)))
            return 1;
        koeffizienten[k] = int(c);
    }
    indexVerschiebung = eingangsBits + kehrwertBits - tabellenBits;
    if (indexVerschiebung < 0 || indexVerschiebung > 40)
        return 1;
    return 0;
}

int RalixLabTransformationsInterface1::BerechneLTabelle()
{
    const int n = 4 << tabellenBits;
    lTabelle.assign(std::size_t(n), 0);
    const double einheit = std::ldexp(1.0, -koeffizientenBits);
    for (int j = 0; j < n; ++j) {
        double L = 0.0;
        static_cast<void>(LAusY(double((long long)j << indexVerschiebung) * einheit, &L));  // cannot fail
        lTabelle[std::size_t(j)] = Ganz(L);
    }
    return 0;
}

int RalixLabTransformationsInterface1::BerechneFTabelle()
{
    tabellenLaenge = 4 << tabellenBits;
    fTabelle.assign(std::size_t(tabellenLaenge), 0);
    const double einheit = std::ldexp(1.0, -koeffizientenBits);
    const double skala = std::ldexp(1.0, tabellenBits);
    for (int j = 0; j < tabellenLaenge; ++j) {
        double f = 0.0;
        static_cast<void>(LabF(double((long long)j << indexVerschiebung) * einheit, &f));  // cannot fail
        fTabelle[std::size_t(j)] = Ganz(skala * f);
    }
    return 0;
}

int RalixLabTransformationsInterface1::BerechneKehrwertTabelle()
{
    const long long n = Ganz(100.0 * lSkalierung);
    kehrwert.assign(std::size_t(8 * std::max(n, 0LL)), 0);
    const long long zaehler = n << kehrwertBits;
    for (std::size_t i = 1; i < kehrwert.size(); ++i)
        kehrwert[i] = int((zaehler + (long long)i / 2) / (long long)i);
    return 0;
}

double RalixLabTransformationsInterface1::Kubikwurzel(double x)
{
    return CIE_Lab().CubeRoot(x);
}

int RalixLabTransformationsInterface1::MatrixMalInt(int r, int g, int b, int* x, int* y, int* z)
{
    const int* k = koeffizienten;
    const int s = indexVerschiebung;
    if (x != nullptr)
        *x = int(((long long)k[0] * r + (long long)k[1] * g + (long long)k[2] * b) >> s);
    if (y != nullptr)
        *y = int(((long long)k[3] * r + (long long)k[4] * g + (long long)k[5] * b) >> s);
    if (z != nullptr)
        *z = int(((long long)k[6] * r + (long long)k[7] * g + (long long)k[8] * b) >> s);
    return 0;
}

int RalixLabTransformationsInterface1::MatrixMal(double r, double g, double b, double* x, double* y, double* z)
{
    if (normiert.rows != 3 || normiert.columns != 3)
        return 1;
    const DMatrix& m = normiert;
    if (x != nullptr)
        *x = m.at(0, 0) * r + m.at(0, 1) * g + m.at(0, 2) * b;
    if (y != nullptr)
        *y = m.at(1, 0) * r + m.at(1, 1) * g + m.at(1, 2) * b;
    if (z != nullptr)
        *z = m.at(2, 0) * r + m.at(2, 1) * g + m.at(2, 2) * b;
    return 0;
}

int RalixLabTransformationsInterface1::LabF(double t, double* f)
{
    if (f != nullptr)
        *f = CIE_Lab().LabF(t);
    return 0;
}

int RalixLabTransformationsInterface1::LAusY(double y, double* L)
{
    if (L != nullptr)
        *L = (y > 0.008856 ? 116.0 * Kubikwurzel(y) - 16.0 : 903.3 * y) * lSkalierung;
    return 0;
}

int RalixLabTransformationsInterface1::AInt(int fx, int fy, int* a)
{
    if (a != nullptr)
        *a = int(((long long)(fx - fy) * aFaktor) >> tabellenBits);
    return 0;
}

int RalixLabTransformationsInterface1::ADouble(double fx, double fy, double* a)
{
    if (a != nullptr)
        *a = 500.0 * (fx - fy) * kombiniert;
    return 0;
}

int RalixLabTransformationsInterface1::BInt(int fy, int fz, int* b)
{
    if (b != nullptr)
        *b = int(((long long)(fy - fz) * bFaktor) >> tabellenBits);
    return 0;
}

int RalixLabTransformationsInterface1::BDouble(double fy, double fz, double* b)
{
    if (b != nullptr)
        *b = 200.0 * (fy - fz) * kombiniert;
    return 0;
}

void RalixLabTransformationsInterface1::PixelTabellen(int r, int g, int b, int& x, int& y, int& z) const
{
    const int* k = koeffizienten;
    const int s = indexVerschiebung;
    const long long hoechster = tabellenLaenge - 1;
    x = int(std::clamp(((long long)k[0] * r + (long long)k[1] * g + (long long)k[2] * b) >> s, 0LL, hoechster));
    y = int(std::clamp(((long long)k[3] * r + (long long)k[4] * g + (long long)k[5] * b) >> s, 0LL, hoechster));
    z = int(std::clamp(((long long)k[6] * r + (long long)k[7] * g + (long long)k[8] * b) >> s, 0LL, hoechster));
}

int RalixLabTransformationsInterface1::LabPixelIntBerechnen(int r, int g, int b, int* L, int* a, int* bOut)
{
    if (!bereit)
        return 1;
    int x, y, z;
    PixelTabellen(r, g, b, x, y, z);
    if (L != nullptr)
        *L = lTabelle[std::size_t(y)];
    static_cast<void>(AInt(fTabelle[std::size_t(x)], fTabelle[std::size_t(y)], a));  // cannot fail
    static_cast<void>(BInt(fTabelle[std::size_t(y)], fTabelle[std::size_t(z)], bOut));  // cannot fail
    return 0;
}

int RalixLabTransformationsInterface1::LabPixelBerechnen(double r, double g, double b, double* L, double* a,
                                                         double* bOut)
{
    if (!bereit)
        return 1;
    double X, Y, Z, fx, fy, fz;
    // With the tables ready the matrix is 3 x 3, and the formulas cannot fail.
    static_cast<void>(MatrixMal(r, g, b, &X, &Y, &Z));
    static_cast<void>(LabF(X, &fx));
    static_cast<void>(LabF(Y, &fy));
    static_cast<void>(LabF(Z, &fz));
    static_cast<void>(LAusY(Y, L));
    static_cast<void>(ADouble(fx, fy, a));
    static_cast<void>(BDouble(fy, fz, bOut));
    return 0;
}
