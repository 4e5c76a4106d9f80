/*
 * Supplies the per-pixel kernels and the run bookkeeping for demosaicing by colour tones, which
 * are the shares of the two colours in the sum of all three, scaled to kTonSkala. The kernels
 * estimate green along rows and columns, blend competing estimates by giving the calmer direction
 * more weight, smooth tones along the diagonals and finally turn tones and green back into
 * colours. They share the work planes w1 to w3, the cached data pointers and the diagonal steps,
 * all of which ParameterInitUndCheck sets, so it must succeed before any kernel runs.
 */
#include "BMFarbinterpolationD001.h"

#include "BMFarbinterpolationDLauf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

const float* BMFarbinterpolationD001::Kehrwerte()
{
    // Built by the first object of the process; the initialisation of a
    // function-local static is thread-safe, so objects built on several
    // threads at once see one finished table.
    static const std::unique_ptr<float[]> tabelle = [] {
        std::unique_ptr<float[]> t(new float[kKehrwerte]);
        // Entry 0 is 1 instead of infinity, so a zero divisor taken from the table leaves the
        // dividend unchanged.
        t[0] = 1.0f;
        for (int i = 1; i < kKehrwerte; ++i)
            t[i] = float(1.0 / double(i));
        return t;
    }();
    return tabelle.get();
}

BMFarbinterpolationD001::BMFarbinterpolationD001() : kw(Kehrwerte())
{
    // A starting value only: GesamtRand and SetzeBereichUndBild replace it with the count that
    // follows from glaettungen. All kMaxSchritte entries are filled, so a changed step count finds
    // its margin and weight.
    schrittAnzahl = 20;
    for (int i = 0; i < kMaxSchritte; ++i) {
        rand[i] = 2;
        gewicht[i] = 10000;
    }
    intensitaetsGrenze = 2 * GwMax;
}

int BMFarbinterpolationD001::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD001<BMFarbinterpolationD001>(region, mosaic, plane1, plane2, plane3);
}

int BMFarbinterpolationD001::ParameterInitUndCheck()
{
    const int status = BMFarbinterpolationD000::ParameterInitUndCheck();
    if (status != 0)
        return status;
    if (versatz <= 0)
        versatz = 1;
    glaettungen = std::min(glaettungen, kMaxGlaettungen);
    // Worked out again because GwMax may have changed since construction.
    intensitaetsGrenze = 2 * GwMax;
    qDiagA = bildSpalten - 1;
    qDiagM = bildSpalten + 1;
    eDiagA = ebeneSpalten - 1;
    eDiagM = ebeneSpalten + 1;
    try {
        w1.Allokieren(ebeneZeilen, ebeneSpalten);
        w2.Allokieren(ebeneZeilen, ebeneSpalten);
        w3.Allokieren(ebeneZeilen, ebeneSpalten);
    } catch (int) {
        // Only a thrown int becomes code 2; other exception types pass through to the caller.
        return 2;
    }
    quelle = mosaik->data;
    p1 = ebene1->data;
    p2 = ebene2->data;
    p3 = ebene3->data;
    return 0;
}

int BMFarbinterpolationD001::PufferFreigeben()
{
    w1.Freigeben();
    w2.Freigeben();
    w3.Freigeben();
    return 1;
}

int BMFarbinterpolationD001::GesamtRand()
{
    glaettungen = std::min(glaettungen, kMaxGlaettungen);
    // Two steps per smoothing pass plus ten fixed ones; a negative pass count acts as 0. Two
    // passes give 14 steps, and with margins of 2 the sum below is 4 + 28 = 32. kMaxGlaettungen
    // has to keep this count within kMaxSchritte, the size of rand.
    schrittAnzahl = 2 * std::max(glaettungen, 0) + 10;
    int summe = 4;
    for (int i = 0; i < schrittAnzahl; ++i)
        summe += rand[i];
    return summe;
}

int BMFarbinterpolationD001::SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic)
{
    glaettungen = std::min(glaettungen, kMaxGlaettungen);
    schrittAnzahl = 2 * std::max(glaettungen, 0) + 10;
    return BMFarbinterpolationD000::SetzeBereichUndBild(region, mosaic);
}

int BMFarbinterpolationD001::SetzeParameter(const int* record, const void*)
{
    if (!record)
        return 1;
    glaettungen = std::min(record[4], kMaxGlaettungen);
    // Stored as given; ParameterInitUndCheck raises a value below 1 to 1, so HoleParameter can
    // return the raw value before a run.
    versatz = record[5];
    return 1;
}

int BMFarbinterpolationD001::HoleParameter(int* record)
{
    if (!record)
        return 1;
    record[4] = glaettungen;
    record[5] = versatz;
    return 1;
}

// Makes kernels that read quelle and the mosaic steps work on a plane instead. There is one save
// slot, so GeometrieZurueck must come before the next call, or the mosaic geometry is lost. The
// row and column counts are not saved, as they shrink alike in both geometries.
int BMFarbinterpolationD001::GeometrieAufEbene(CI2Matrix* ebene)
{
    gesichert = {bildSpalten, bildZeilen,  bildSpalten2,    qDiagA,           qDiagM,
                 startZeile,  startSpalte, ebeneStartZeile, ebeneStartSpalte, quelle};
    bildSpalten = ebeneSpalten;
    bildZeilen = ebeneZeilen;
    bildSpalten2 = ebeneSpalten2;
    qDiagA = eDiagA;
    qDiagM = eDiagM;
    startZeile = ebeneStartZeile;
    startSpalte = ebeneStartSpalte;
    quelle = ebene->data;
    return 1;
}

int BMFarbinterpolationD001::AusgabeGeometrieSetzen()
{
    return GeometrieAufEbene(ebene2);
}

int BMFarbinterpolationD001::GeometrieZurueck()
{
    // The plane start moved by the margins of the plane steps; the mosaic
    // start moves with it.
    const Gesichert& g = gesichert;
    bildSpalten = g.bildSpalten;
    bildZeilen = g.bildZeilen;
    bildSpalten2 = g.bildSpalten2;
    qDiagA = g.qDiagA;
    qDiagM = g.qDiagM;
    quelle = g.quelle;
    // With a saved mosaic start of 6 and a plane start that went from 1 to 5 in two steps of
    // margin 2, the mosaic start becomes 10.
    startZeile = g.startZeile + (ebeneStartZeile - g.ebeneStartZeile);
    startSpalte = g.startSpalte + (ebeneStartSpalte - g.ebeneStartSpalte);
    return 1;
}

int BMFarbinterpolationD001::EingabeGeometrieSetzen()
{
    return GeometrieZurueck();
}

// ------------------------------------------------------------------ kernels

int BMFarbinterpolationD001::GruenHorizontal(const uint16_t* site)
{
    return Begrenzt(GruenRoh(site, 1));
}

int BMFarbinterpolationD001::GruenVertikal(const uint16_t* site)
{
    // bildSpalten is the plane's width while GeometrieAufEbene is in force, so the same kernel
    // serves mosaic and plane.
    return Begrenzt(GruenRoh(site, bildSpalten));
}

int BMFarbinterpolationD001::FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e)
{
    return FarbeDiagonalKern(g, x, d, e);
}

int BMFarbinterpolationD001::FarbeAusDiagonalenMosaik(const uint16_t* g, const uint16_t* x)
{
    // Green lies in a plane and the colour in the mosaic, whose row widths can differ, so each
    // diagonal needs its own step for each of them.
    return AusDiagonalen<Virtuell>(g, x, eDiagA, qDiagA, eDiagM, qDiagM);
}

int BMFarbinterpolationD001::FarbeAusDiagonalenEbene(const uint16_t* g, const uint16_t* x)
{
    return AusDiagonalen<Virtuell>(g, x, eDiagA, eDiagA, eDiagM, eDiagM);
}

void BMFarbinterpolationD001::FarbtonAufRotBerechnungAmRot(std::ptrdiff_t q, std::ptrdiff_t p)
{
    TonHypothesen<Virtuell>(q, p, false);
}

void BMFarbinterpolationD001::FarbtonAufRotBerechnungAmBlau(std::ptrdiff_t q, std::ptrdiff_t p)
{
    TonHypothesen<Virtuell>(q, p, true);
}

void BMFarbinterpolationD001::FarbtonAufRotBerechnung2AmRot(std::ptrdiff_t p)
{
    TonEndgueltig<Virtuell>(p, false);
}

void BMFarbinterpolationD001::FarbtonAufRotBerechnung2AmBlau(std::ptrdiff_t p)
{
    TonEndgueltig<Virtuell>(p, true);
}

// Blends the two tone pairs that tonPaar holds for each of the cell's two colour sites. Each pair
// is weighted with the other pair's spread: 6000/5000 (spread 1000) and 7000/4000 (spread 3000)
// give (7000 * 1000 + 6000 * 3000) / 4000 = 6250 and 4750. With no spread at all the first pair is
// taken as it is.
void BMFarbinterpolationD001::FarbtonRichtungsWahl(std::ptrdiff_t p)
{
    const std::ptrdiff_t stelle[2] = {p, p + ebeneSpalten + 1};
    for (int s = 0; s < 2; ++s) {
        const int* t = tonPaar + 4 * s;
        const long long rh = t[0], bh = t[1], rv = t[2], bv = t[3];
        const long long dh = std::abs(rh - bh), dv = std::abs(rv - bv);
        // The hypothesis whose tones lie closer together is the less
        // saturated one and gets the larger weight.
        if (dh + dv <= 0) {
            p1[stelle[s]] = uint16_t(rh);
            p3[stelle[s]] = uint16_t(bh);
        } else {
            p1[stelle[s]] = uint16_t((rv * dh + rh * dv) / (dh + dv));
            p3[stelle[s]] = uint16_t((bh * dv + bv * dh) / (dh + dv));
        }
    }
}

// Blends the row estimate at w1[p] with the column estimate at w1[v]. Activity is slope plus
// curvature in w2 and w3, taken two sites apart so that it compares equal cell positions, and each
// estimate is weighted with the other direction's activity. Estimates 1000 and 2000 with
// activities 100 and 300 give about (1000 * 300 + 2000 * 100) / 400 = 1250.
int BMFarbinterpolationD001::GruenWichtung(std::ptrdiff_t p, std::ptrdiff_t v) const
{
    const std::ptrdiff_t zeile = 2 * std::ptrdiff_t(ebeneSpalten);
    auto variation = [](const uint16_t* t, std::ptrdiff_t s, std::ptrdiff_t d) {
        const long long a = t[s - d], m = t[s], b = t[s + d];
        return std::abs(b - a) + std::abs(a + b - 2 * m);
    };
    const uint16_t* t2 = w2->data;
    const uint16_t* t3 = w3->data;
    const long long h = variation(t2, p, 2) + variation(t3, p, 2);
    const long long vv = variation(t2, v, zeile) + variation(t3, v, zeile);
    const uint16_t* g = w1->data;
    if (h + vv < 1)
        return (g[p] + g[v]) >> 1;
    return int(float(g[p] * vv + g[v] * h) * Kehrwert(h + vv));
}

int BMFarbinterpolationD001::GruenWichtungAufRotAmRot(std::ptrdiff_t p)
{
    // The column estimate for a colour site is read from the slot to its right.
    return GruenWichtung(p, p + 1);
}

int BMFarbinterpolationD001::GruenWichtungAufRotAmBlau(std::ptrdiff_t p)
{
    const std::ptrdiff_t br = p + ebeneSpalten + 1;
    return GruenWichtung(br, br + 1);
}

// Scales the colour at m by the green-to-colour ratios of its two neighbours, with more weight on
// the one whose green is closer. Colour 1000, ratios 1.2 and 1.0 and green distances 10 and 30
// give a ratio of about (10 * 1.0 + 30 * 1.2) / 40 = 1.15, so about 1150.
int BMFarbinterpolationD001::FarbwertAnpassung(const uint16_t* m, const uint16_t* g, int e, int d)
{
    const float c = m[0];
    const float rm = float(g[-d]) * Kehrwert(m[-e]);
    const float rp = float(g[d]) * Kehrwert(m[e]);
    const int wm = std::abs(g[0] - g[-d]), wp = std::abs(g[0] - g[d]);
    const float verhaeltnis = wm + wp < 1 ? (rm + rp) * 0.5f : (float(wm) * rp + float(wp) * rm) * Kehrwert(wm + wp);
    return Begrenzt(c * verhaeltnis);
}

int BMFarbinterpolationD001::FarbtonDiagonalInterpolation(const uint16_t* t, const uint16_t* g, int d)
{
    const long long wa = std::abs(g[0] - g[-d]), wb = std::abs(g[0] - g[d]);
    if (wa + wb <= 0)
        return (t[-d] + t[d]) >> 1;
    // The weights are crossed: green distances 10 and 30 with tones 4000 and 8000 give (30 * 4000
    // + 10 * 8000) / 40 = 5000, nearer the tone whose green is closer.
    return int((wb * t[-d] + wa * t[d]) / (wa + wb));
}

// Distance of t0 from the range spanned by a and b, 0 inside it: 50 against 10 and 40 gives 10.
int BMFarbinterpolationD001::Ueberschuss(int t0, int a, int b)
{
    const int hi = std::max(a, b), lo = std::min(a, b);
    return t0 > hi ? t0 - hi : t0 < lo ? lo - t0 : 0;
}

// Returns the tone a site should move to if it sticks out of its diagonal neighbours by more than
// schwelle. Tones must stay below 0x8000 to leave bit 15 free. keine tells an unmarked site from a
// mark whose value is 0.
int BMFarbinterpolationD001::MarkeBerechnen(const uint16_t* t, const uint16_t* g, int schwelle, bool& keine)
{
    const int xa = Ueberschuss(t[0], t[-eDiagA], t[eDiagA]);
    const int xm = Ueberschuss(t[0], t[-eDiagM], t[eDiagM]);
    const bool a = xa > schwelle, m = xm > schwelle;
    keine = !a && !m;
    // Bit 15 tells the main diagonal from the anti-diagonal.
    if (a && m) {
        // Each diagonal counts by its excess: xa = 100 with tone 4000 and xm = 300 with tone 5000
        // give 4750, plus 0x8000 as the main diagonal dominates. A tie goes to the anti-diagonal.
        const long long ia = FarbtonDiagonalInterpolation(t, g, eDiagA);
        const long long im = FarbtonDiagonalInterpolation(t, g, eDiagM);
        return int((xm * im + xa * ia) / (xa + xm)) + (xm > xa ? 0x8000 : 0);
    }
    if (a)
        return FarbtonDiagonalInterpolation(t, g, eDiagA);
    if (m)
        return FarbtonDiagonalInterpolation(t, g, eDiagM) + 0x8000;
    return 0;
}

int BMFarbinterpolationD001::FarbtonGlaettungsMarke(const uint16_t* t, const uint16_t* g)
{
    bool keine;
    return MarkeBerechnen(t, g, 0, keine);
}

// Reads the neighbours' marks too, so the marks around a site must be complete before it is
// changed. With a marked neighbour, target 4000 and tone 2000 give (3 * 4000 + 2000) / 4 = 3500.
void BMFarbinterpolationD001::FarbtonGlaettungAnwenden(const uint16_t* mk, uint16_t* t)
{
    if (mk[0] == 0)
        return;
    ++glaettungsZaehler;
    const bool haupt = mk[0] >= 0x8000;
    const int d = haupt ? eDiagM : eDiagA;
    const int v = haupt ? mk[0] - 0x8000 : mk[0];
    // A marked neighbour on the same diagonal moves too: move only part way.
    t[0] = uint16_t(mk[-d] + mk[d] != 0 ? (3 * v + t[0]) / 4 : v);
}

// Fills a missing tone from its four direct neighbours, which must already hold tones. Each line
// is interpolated by closeness in green, then the two are blended by green activity: 4000 along
// the row and 6000 along the column with activities 10 and 30 give (30 * 4000 + 10 * 6000) / 40 =
// 4500.
void BMFarbinterpolationD001::FarbtonInterpolationPixel(uint16_t* t, const uint16_t* g)
{
    const long long es = ebeneSpalten;
    const long long g0 = g[0];
    auto linie = [&](long long s) {
        const long long wm = std::abs(g0 - g[s]), wp = std::abs(g0 - g[-s]);
        return wm + wp != 0 ? (wm * t[-s] + wp * t[s]) / (wm + wp) : (t[-s] + t[s]) >> 1;
    };
    const long long ih = linie(1), iv = linie(es);
    const long long ah = std::abs(g[-1] + g[1] - 2 * g0) + std::abs(g[1] - g[-1]);
    const long long av = std::abs(g[-es] + g[es] - 2 * g0) + std::abs(g[es] - g[-es]);
    t[0] = uint16_t(ah + av != 0 ? (av * ih + ah * iv) / (ah + av) : (ih + iv) / 2);
}

// Replaces the tones in c1 and c3 with colours in place, so it may run only once per pixel.
void BMFarbinterpolationD001::FarbBerechnungPixel(uint16_t* c1, const uint16_t* g, uint16_t* c3)
{
    const unsigned long long r = *c1, b = *c3, gruen = *g, s = kTonSkala;
    // Green's share is what the two tones leave of the scale: with both tones at a quarter of it
    // and green 1000, the sum is 2000 and each colour 500. Tones that use up the whole scale would
    // divide by zero or wrap, so grey is assumed instead.
    unsigned long long summe = r + b < s ? s * gruen / (s - r - b) : 3 * gruen;
    // Caps the two colours together at intensitaetsGrenze, since a tiny green share would blow the
    // sum up.
    summe = std::min<unsigned long long>(summe, gruen + (unsigned long long)std::max(intensitaetsGrenze, 0));
    const long long eins = summe ? (long long)(summe * r / s) : 0;
    const long long zwei = summe ? (long long)(summe * b / s) : 0;
    *c1 = uint16_t(Begrenzt(eins));
    *c3 = uint16_t(Begrenzt(zwei));
}

// The index has to be set first, because the shrinking looks its margin up by it.
void BMFarbinterpolationD001::Schritt(int index)
{
    SchrittBeginn(index);
    BereichVerkleinern();
}

void BMFarbinterpolationD001::ProtokollTon()
{
    char text[CTimeTable::kLabelSize];
    std::snprintf(text, sizeof text, "FarbtonAufRotBerechnung... KntAnz %d ExtAnz %d", kntAnz, extAnz);
    SchrittProtokoll(text);
}
