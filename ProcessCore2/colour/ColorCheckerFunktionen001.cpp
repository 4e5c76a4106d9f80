#include "ColorCheckerFunktionen001.h"

#include "CI2Matrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"
#include "HistogrammKurven.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBins = CI2Matrix::kHistogrammBins;

// Histogram tables of one window, reset before every window so that a
// window the histogram refuses reads as empty.
struct Histogramme {
    std::vector<int> werte = std::vector<int>(kBins);
    std::vector<int> h[3] = {std::vector<int>(kBins), std::vector<int>(kBins), std::vector<int>(kBins)};

    void Leeren()
    {
        for (int i = 0; i < kBins; ++i)
            werte[std::size_t(i)] = i - 1;
        for (auto& t : h)
            std::fill(t.begin(), t.end(), 0);
    }
    void Anhaengen(FarbTripelVektor& mittel, FarbTripelVektor& streuung)
    {
        double m[3], s[3];
        for (int c = 0; c < 3; ++c)
            HistogrammStatistik(kBins, werte.data(), h[c].data(), m[c], s[c]);
        mittel.Add(m[0], m[1], m[2]);
        streuung.Add(s[0], s[1], s[2]);
    }
    void Bayer(const CI2Matrix& raw, int r0, int r1, int c0, int c1, int flags)
    {
        if (raw.columns >= 1)
            raw.HistogrammBayer(r0, r1, c0, c1, werte.data(), h[0].data(), h[1].data(), h[2].data(),
                                static_cast<unsigned>(flags));
    }
};

// A window's corners as the histograms take them, from corners counted in
// double (or in 64 bits). The histograms treat every start at -2 or before
// alike (the Bayer form from the first cells, the plane form refuses it)
// and refuse every end past the image, so clamping to -2 .. INT_MAX keeps
// what is measured; false for a window that is not finite or lies wholly
// before the image: it measures as (0, 0, 0).
[[nodiscard]] bool Fenster(double r0, double r1, double c0, double c1, int* ecken)
{
    const double e[4] = {r0, r1, c0, c1};
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(e[k]))
            return false;
        ecken[k] = int(std::clamp(e[k], -2.0, double(INT_MAX)));
    }
    return ecken[1] >= 0 && ecken[3] >= 0;
}

// A window starting past the image's last row or column holds none of its
// samples (one ending before the first is no window for Fenster): it is
// answered with the entry of an empty window, without the histograms'
// cost.
[[nodiscard]] bool Aussen(const int* e, int rows, int columns) { return e[0] >= rows || e[2] >= columns; }

// More windows than the image has samples measure no chart; the count is
// bounded so that a grid can neither take unbounded time nor memory.
[[nodiscard]] bool ZuViele(long long fenster, long long samples) { return fenster > samples; }

// The entry of a window that measures nothing.
struct Leer {
    FarbTripelVektor mittel{0}, streuung{0};
    explicit Leer(Histogramme& h)
    {
        h.Leeren();
        h.Anhaengen(mittel, streuung);
    }
    void Anhaengen(FarbTripelVektor& m, FarbTripelVektor& s) const
    {
        const FarbTripel& a = mittel.eintraege[0];
        const FarbTripel& b = streuung.eintraege[0];
        m.Add(a.v[0], a.v[1], a.v[2]);
        s.Add(b.v[0], b.v[1], b.v[2]);
    }
};

template <class Messe>
[[nodiscard]] int Tabelle(const ColorTableSearch_Prm& p, int rows, int columns, FarbTripelVektor& mittel,
            FarbTripelVektor& streuung, Messe messe)
{
    mittel.Init(0);
    streuung.Init(0);
    // The grid divides by one less than its windows either way.
    if (p.Zeilen < 2 || p.Spalten < 2)
        return 1;
    if (ZuViele((long long)p.Zeilen * p.Spalten, (long long)std::max(rows, 0) * std::max(columns, 0)))
        return 0;
    Histogramme hist;
    const Leer leer(hist);
    for (int i = 0; i < p.Zeilen; ++i) {
        const double fi = double(i) / (p.Zeilen - 1);
        double S[2], E[2];
        for (int a = 0; a < 2; ++a) {
            S[a] = p.P0[a] + fi * (p.P1[a] - p.P0[a]);
            E[a] = p.P2[a] + fi * (p.P3[a] - p.P2[a]);
        }
        for (int j = 0; j < p.Spalten; ++j) {
            const double fj = double(j) / (p.Spalten - 1);
            const double cr = S[0] + fj * (E[0] - S[0]), cc = S[1] + fj * (E[1] - S[1]);
            int e[4];
            if (!Fenster(cr - p.HalbeHoehe, cr + p.HalbeHoehe, cc - p.HalbeBreite, cc + p.HalbeBreite, e) ||
                Aussen(e, rows, columns)) {
                leer.Anhaengen(mittel, streuung);
                continue;
            }
            hist.Leeren();
            messe(hist, e[0], e[1], e[2], e[3]);
            hist.Anhaengen(mittel, streuung);
        }
    }
    return 1;
}

} // namespace

int MesseTabelleEbenen(const ColorTableSearch_Prm& prm, const CI2Matrix& r, const CI2Matrix& g, const CI2Matrix& b,
                       FarbTripelVektor& mittel, FarbTripelVektor& streuung)
{
    // A window outside the first plane may still lie in a larger one.
    const int rows = std::max({r.rows, g.rows, b.rows}), columns = std::max({r.columns, g.columns, b.columns});
    return Tabelle(prm, rows, columns, mittel, streuung, [&](Histogramme& h, int r0, int r1, int c0, int c1) {
        if (c0 < 0)
            return;
        const CI2Matrix* ebenen[3] = {&r, &g, &b};
        for (int c = 0; c < 3; ++c)
            ebenen[c]->HistogrammBereich(r0, r1, c0, c1, h.werte.data(), h.h[c].data());
    });
}

int MesseTabelleBayer(const ColorTableSearch_Prm& prm, const CI2Matrix& raw, FarbTripelVektor& mittel,
                      FarbTripelVektor& streuung)
{
    return Tabelle(prm, raw.rows, raw.columns, mittel, streuung, [&](Histogramme& h, int r0, int r1, int c0, int c1) {
        h.Bayer(raw, r0, r1, c0, c1, prm.BayerFlags);
    });
}

int ColorCheckerTafelsuche_Prm::MesseTafelBayer(const CI2Matrix& raw, FarbTripelVektor& mittel,
                                                FarbTripelVektor& streuung) const
{
    mittel.Init(0);
    streuung.Init(0);
    // Cell sizes and steps in 64 bits: the settings may hold any ints. A
    // cell's corners are below 2^63 (a step below 2^32 times a cell count
    // below 2^31), exact enough in double for Fenster.
    const int64_t hz = int64_t(ZeileEnde) - ZeileStart, hs = int64_t(SpalteEnde) - SpalteStart;
    const int64_t zp = int64_t(ZeileNaechste) - ZeileStart, sp = int64_t(SpalteNaechste) - SpalteStart;
    // A grid with no cells one way has no windows, however many cells it
    // has the other way: walking the other count (up to INT_MAX) would
    // measure nothing.
    if (AnzahlSpalten <= 0 || AnzahlZeilen <= 0)
        return 1;
    if (ZuViele((long long)AnzahlSpalten * AnzahlZeilen, (long long)std::max(raw.rows, 0) * std::max(raw.columns, 0)))
        return 0;
    Histogramme hist;
    const Leer leer(hist);
    for (int k = 0; k < AnzahlSpalten; ++k)
        for (int l = 0; l < AnzahlZeilen; ++l) {
            const int64_t z = ZeileStart + l * zp, s = SpalteStart + k * sp;
            int e[4];
            if (!Fenster(double(z + hz / 3), double(z + 2 * hz / 3), double(s + hs / 3), double(s + 2 * hs / 3), e) ||
                Aussen(e, raw.rows, raw.columns)) {
                leer.Anhaengen(mittel, streuung);
                continue;
            }
            hist.Leeren();
            hist.Bayer(raw, e[0], e[1], e[2], e[3], BayerFlags);
            hist.Anhaengen(mittel, streuung);
        }
    return 1;
}

int MaskeAusSchwelle(const FarbTripelVektor& werte, IVektor& maske, const FarbTripel& gewicht, int anzahl)
{
    if (maske.length < anzahl || static_cast<int>(maske.data.size()) < anzahl)
        maske.Resize(anzahl);
    for (int i = 0; i < anzahl; ++i) {
        const FarbTripel& w = werte.Wert(i);
        const double d = gewicht.v[0] * w.v[0] + gewicht.v[1] * w.v[1] + gewicht.v[2] * w.v[2];
        maske.data[std::size_t(i)] = d > 0.01 ? 1 : 0;
    }
    return 0;
}
