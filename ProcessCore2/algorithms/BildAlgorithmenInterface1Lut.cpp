// Look-up-table transforms: applying tables, inverting them and filling them
// with parametric curves, knot curves and the curves of the LUT blocks.

#include "BildAlgorithmenInterface1.h"

#include "DreiEbenenArithmetik.h"
#include "HistogrammKurven.h"
#include "Rundung.h"
#include "Tonkurven.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace {

// Knot lists hold the first knot and at most ten more.
constexpr int kMaxKnoten = 11;
// The line table of the clamped two-segment curve is 16-bit indexed.
constexpr int kMaxLetzterIndex = 65535;

struct Knoten {
    int index;
    int wert;
    float steigung;
};

// A knot given as (x fraction, y factor): its index is taken in double and
// kept inside the table, its value in single precision on that index.
Knoten AusBruch(int n, double x, double y, double steigung)
{
    const int index = int(std::clamp<int64_t>(rundung::Trunc(double(n) * x), 0, n));
    const float v = float(y) * float(index);
    const int wert = int(std::clamp<int64_t>(rundung::Trunc(double(v)), INT_MIN, INT_MAX));
    return {index, wert, float(steigung)};
}

Knoten Diagonal(int n, double x, double steigung)
{
    Knoten k = AusBruch(n, x, 1.0, steigung);
    k.wert = k.index;
    return k;
}

// (0, 0), the knots in their order, (n, n); each segment fills the entries
// from its first knot to its last, so a shared knot is written last by the
// later segment. Knots out of order leave their segment empty.
template <class Segment>
void Segmente(int n, float anfang, const std::vector<Knoten>& knoten, float ende, uint16_t* lut, Segment segment)
{
    std::vector<Knoten> k;
    k.reserve(knoten.size() + 2);
    k.push_back({0, 0, anfang});
    k.insert(k.end(), knoten.begin(), knoten.end());
    k.push_back({n, n, ende});
    for (std::size_t j = 0; j + 1 < k.size(); ++j) {
        const int anzahl = k[j + 1].index - k[j].index + 1;
        if (anzahl >= 1)
            segment(k[j].wert, k[j + 1].wert, k[j].steigung, k[j + 1].steigung, anzahl, lut + k[j].index);
    }
}

void HoechstensN(int n, uint16_t* lut)
{
    for (int i = 0; i <= n; ++i)
        if (lut[i] > n)
            lut[i] = static_cast<uint16_t>(n);
}

// Record: first-knot x, y, start slope, knot slope, end slope (then the
// second knot's x, y, slope).
void ZweiBezierSegmente(int n, const Knoten& k, const double* r, uint16_t* lut)
{
    Segmente(n, float(r[2]), {k}, float(r[4]), lut, BezierLut);
}

// Knot list from a LUT block's doubles: knot 1 at 3, 4 with slope 6, start
// and end slopes 5 and 7, further knots as triples from 8.
std::vector<Knoten> KnotenListe(int n, int anzahl, const double* d)
{
    anzahl = std::clamp(anzahl, 1, kMaxKnoten);
    std::vector<Knoten> k{AusBruch(n, d[3], d[4], d[6])};
    for (int j = 1; j < anzahl; ++j) {
        const double* t = d + 8 + 3 * (j - 1);
        k.push_back(AusBruch(n, t[0], t[1], t[2]));
    }
    return k;
}

// The block's int 1 counts the knots after the first; any int is taken, and
// the knot list bounds the count.
[[nodiscard]] int KnotenAnzahl(int weitere)
{
    return std::clamp(weitere, 0, kMaxKnoten) + 1;
}

template <class Segment>
void KnotenKurve(int n, int anzahl, const double* d, uint16_t* lut, Segment segment)
{
    if (n < 0 || !d || !lut)
        return;
    Segmente(n, float(d[5]), KnotenListe(n, anzahl, d), float(d[7]), lut, segment);
    HoechstensN(n, lut);
}

[[nodiscard]] bool Klein(int n, uint16_t* lut)
{
    if (n + 1 > 16)
        return false;
    LinearKurveErzeugen(n, lut);
    return true;
}

// The inverse of a table through the identity, or empty when n leaves the
// 16-bit range.
std::vector<uint16_t> Invertiert(int n, const uint16_t* lut)
{
    if (n < 0 || n > kMaxLetzterIndex || !lut)
        return {};
    std::vector<uint16_t> ident(std::size_t(n) + 1), inv(std::size_t(n) + 1);
    LinearKurveErzeugen(n, ident.data());
    LutInvertieren(n, lut, ident.data(), inv.data());
    return inv;
}

} // namespace

int BildAlgorithmenInterface1::LookUpTransformation2RGB(int n, const uint16_t* lut, C3I2Matrizen* bild)
{
    return Rahmen("LookUpTransformation2", [&] {
        if (bild && lut)
            LutAnwendenRGB(bild->rows, bild->columns, bild->planes[0], bild->planes[1], bild->planes[2], n, lut);
        return 0;
    });
}

int BildAlgorithmenInterface1::LookUpTransformation2(int n, const uint16_t* lut, CI2Matrix* bild, int)
{
    return Rahmen("LookUpTransformation2", [&] {
        if (bild && lut)
            LutAnwenden(bild->rows, bild->columns, bild->data, n, lut);
        return 0;
    });
}

int BildAlgorithmenInterface1::LookUpTransformation2InversRGB(int n, const uint16_t* lut, C3I2Matrizen* bild)
{
    const std::vector<uint16_t> inv = Invertiert(n, lut);
    if (inv.empty())
        return 0;
    return BildAlgorithmenInterface1::LookUpTransformation2RGB(n, inv.data(), bild);
}

int BildAlgorithmenInterface1::LookUpTransformation2Invers(int n, const uint16_t* lut, CI2Matrix* bild, int)
{
    const std::vector<uint16_t> inv = Invertiert(n, lut);
    if (inv.empty())
        return 0;
    return BildAlgorithmenInterface1::LookUpTransformation2(n, inv.data(), bild, 0);
}

int BildAlgorithmenInterface1::LutAusParameterBlock(int n, uint16_t* lut, int block)
{
    static constexpr int ids[4] = {1400, 1401, 1402, 1403};
    const PrmBlock& b = bloecke[BlockIndex(ids[block >= 1 && block <= 3 ? block : 0])];
    const double* d = b.dWerte;
    if (!lut)
        return 0;
    int r = 0;
    switch (b.iWerte[0]) {
    case 0:
        LinearKurveErzeugen(n, lut);
        break;
    case 1:
        GaussKurveErzeugen(n, lut, d[0], d[1]);
        break;
    case 2:
        PotenzKurveNormiertErzeugen(n, lut, d[2]);
        break;
    case 3:
        ExpKurveErzeugen(n, lut);
        break;
    case 4:
        LogKurveErzeugen(n, lut);
        break;
    case 5:
        r = BildAlgorithmenInterface1::ZweiSegmentKurveBegrenzt(n, d + 3, lut);
        break;
    case 6:
        BildAlgorithmenInterface1::ZweiSegmentKurveUnterDiagonale(n, d + 3, lut);
        break;
    case 7:
        r = BildAlgorithmenInterface1::SRGBKurve(n, lut, 0.0);
        break;
    case 8:
        BildAlgorithmenInterface1::DreiSegmentKurve(n, d + 3, lut);
        break;
    case 9:
        BildAlgorithmenInterface1::BezierSegmentKurve(n, KnotenAnzahl(b.iWerte[1]), d, lut);
        break;
    case 10:
        BildAlgorithmenInterface1::GeradenSegmentKurve(n, KnotenAnzahl(b.iWerte[1]), d, lut);
        break;
    case 11:
        BildAlgorithmenInterface1::ZweiSegmentKurveMonoton(n, d + 3, lut);
        break;
    case 12: {
        // The clamped two-segment curve applied to sRGB-coded values.
        r = BildAlgorithmenInterface1::ZweiSegmentKurveBegrenzt(n, d + 3, lut);
        if (r != 0 || n < 0)
            break;
        const std::vector<uint16_t> kurve(lut, lut + n + 1);
        std::vector<uint16_t> s(std::size_t(n) + 1);
        SRGBTabelle(n, s.data());
        const std::vector<uint16_t> sInv = Invertiert(n, s.data());
        const auto at = [n](const std::vector<uint16_t>& t, int i) { return t[std::size_t(std::min(i, n))]; };
        for (int i = 0; i <= n; ++i)
            lut[i] = at(sInv, at(kurve, at(s, i)));
        break;
    }
    case 13:
        WurzelKurve8BitErzeugen(n, lut);
        break;
    case 14:
        ::QuadratKurve8Bit(n, lut);
        break;
    case 15:
        WurzelBitbreiteTabelle(n, lut);
        break;
    case 16:
        StandardKurve128Laden(n, lut);
        break;
    default:
        break;
    }
    return r;
}

int BildAlgorithmenInterface1::LutStreckung(int start, int ende, int letzter, uint16_t* lut)
{
    if (lut)
        LutStrecken(start, ende, letzter, lut);
    return 0;
}

int BildAlgorithmenInterface1::LutGroesseZuTyp(int maximum, int typ, int* letzter, int* groesster)
{
    int l = maximum, g = maximum;
    if (typ == 13)
        g = 255;
    else if (typ == 14 || typ == 16)
        l = 255;
    if (letzter)
        *letzter = l;
    if (groesster)
        *groesster = g;
    return 0;
}

int BildAlgorithmenInterface1::EinheitsLut(int n, uint16_t* lut, int)
{
    if (lut)
        LinearKurveErzeugen(n, lut);
    return 0;
}

int BildAlgorithmenInterface1::GaussKurve(int n, uint16_t* lut, double hoehe, double breite)
{
    if (lut)
        GaussKurveErzeugen(n, lut, hoehe, breite);
    return 0;
}

int BildAlgorithmenInterface1::PotenzKurveNormiert(int n, double exponent, uint16_t* lut)
{
    if (lut)
        PotenzKurveNormiertErzeugen(n, lut, exponent);
    return 0;
}

int BildAlgorithmenInterface1::PotenzKurve(int n, double exponent, uint16_t* lut)
{
    if (lut)
        PotenzKurveErzeugen(n, lut, exponent);
    return 0;
}

int BildAlgorithmenInterface1::ExpKurve(int n, uint16_t* lut)
{
    if (lut)
        ExpKurveErzeugen(n, lut);
    return 0;
}

int BildAlgorithmenInterface1::LogKurve(int n, uint16_t* lut)
{
    if (lut)
        LogKurveErzeugen(n, lut);
    return 0;
}

int BildAlgorithmenInterface1::InverseLut(int n, const uint16_t* lut, uint16_t* invers)
{
    if (n < 0 || !lut || !invers)
        return 0;
    std::vector<uint16_t> ident(std::size_t(n) + 1);
    LinearKurveErzeugen(n, ident.data());
    LutInvertieren(n, lut, ident.data(), invers);
    return 0;
}

int BildAlgorithmenInterface1::ZweiSegmentKurveBegrenzt(int n, const double* knoten, uint16_t* lut)
{
    if (n < 0 || !knoten || !lut)
        return 0;
    // As the sRGB curve: a last index past 16 bits is refused with 2.
    if (n > kMaxLetzterIndex)
        return 2;
    const Knoten k = Diagonal(n, knoten[0], knoten[3]);
    std::vector<uint16_t> linie(std::size_t(n) + 1);
    Segmente(n, float(knoten[2]), {k}, float(knoten[4]), linie.data(), GeradenLut);
    ZweiBezierSegmente(n, k, knoten, lut);
    KurveBegrenzen(n, lut, linie.data());
    return 0;
}

int BildAlgorithmenInterface1::ZweiSegmentKurveUnterDiagonale(int n, const double* knoten, uint16_t* lut)
{
    if (n < 0 || !knoten || !lut || Klein(n, lut))
        return 0;
    ZweiBezierSegmente(n, AusBruch(n, knoten[0], knoten[1], knoten[3]), knoten, lut);
    for (int i = 0; i <= n; ++i)
        if (lut[i] > i)
            lut[i] = static_cast<uint16_t>(i);
    return 0;
}

int BildAlgorithmenInterface1::DreiSegmentKurve(int n, const double* knoten, uint16_t* lut)
{
    if (n < 0 || !knoten || !lut || Klein(n, lut))
        return 0;
    const std::vector<Knoten> k{AusBruch(n, knoten[0], knoten[1], knoten[3]),
                                AusBruch(n, knoten[5], knoten[6], knoten[7])};
    Segmente(n, float(knoten[2]), k, float(knoten[4]), lut, BezierLut);
    HoechstensN(n, lut);
    return 0;
}

int BildAlgorithmenInterface1::BezierSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut)
{
    KnotenKurve(n, anzahl, knoten, lut, BezierLut);
    return 0;
}

int BildAlgorithmenInterface1::GeradenSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut)
{
    KnotenKurve(n, anzahl, knoten, lut, GeradenLut);
    return 0;
}

int BildAlgorithmenInterface1::SRGBKurve(int n, uint16_t* lut, double)
{
    if (!lut)
        return 0;
    // The builder refuses a last index past 16 bits (2) before writing; a
    // negative one leaves no entry to write, as in the other builders.
    return SRGBTabelle(n, lut) == 2 ? 2 : 0;
}

int BildAlgorithmenInterface1::ZweiSegmentKurveMonoton(int n, const double* knoten, uint16_t* lut)
{
    if (n < 0 || !knoten || !lut)
        return 0;
    // A one-entry table is the point (0, 0) both segments share; the Bezier
    // filler takes no segment of a single entry.
    if (n == 0) {
        lut[0] = 0;
        return 0;
    }
    const Knoten k = Diagonal(n, knoten[0], knoten[3]);
    ZweiBezierSegmente(n, k, knoten, lut);
    LutMonotonAbIndex(n, k.index, lut);
    return 0;
}

int BildAlgorithmenInterface1::WurzelKurve8Bit(int n, uint16_t* lut)
{
    if (lut)
        WurzelKurve8BitErzeugen(n, lut);
    return 0;
}

int BildAlgorithmenInterface1::QuadratKurve8Bit(int n, uint16_t* lut, int)
{
    if (lut)
        ::QuadratKurve8Bit(n, lut);
    return 0;
}

int BildAlgorithmenInterface1::StandardKurve128(int maximum, uint16_t* lut)
{
    if (lut)
        StandardKurve128Laden(maximum, lut);
    return 0;
}

int BildAlgorithmenInterface1::WurzelBitbreite(int n, uint16_t* lut)
{
    if (lut)
        WurzelBitbreiteTabelle(n, lut);
    return 0;
}
