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

// One window's samples per table (the flagged site, the mixed sites, the
// diagonal site; or the three planes), as the values of the histogram bins
// they fall in: every value of 0x4000 or more counts as 0x4000. The mean
// and deviation are summed over the values present in ascending order,
// which gives the sums over the whole table bit for bit (a bin without
// samples adds zero) at a cost that follows the window's samples rather
// than the table's length; a large window is counted into the table.
struct Histogramme {
    std::vector<int> proben[3];
    std::vector<int> werte, anzahl;
    std::vector<int> tabelleWerte, tabelle;

    void Leeren()
    {
        for (auto& p : proben)
            p.clear();
    }
    static int Bin(int v) { return v < 0x4000 ? v : 0x4000; }
    void Statistik(std::vector<int>& p, double& m, double& s)
    {
        if (p.size() >= std::size_t(kBins / 4)) {
            if (tabelle.empty()) {
                tabelleWerte.resize(std::size_t(kBins));
                for (int i = 0; i < kBins; ++i)
                    tabelleWerte[std::size_t(i)] = i - 1;
                tabelle.assign(std::size_t(kBins), 0);
            }
            for (int v : p)
                ++tabelle[std::size_t(v + 1)];
            static_cast<void>(HistogrammStatistik(kBins, tabelleWerte.data(), tabelle.data(), m, s));  // always 1
            std::fill(tabelle.begin(), tabelle.end(), 0);
            return;
        }
        std::sort(p.begin(), p.end());
        werte.clear();
        anzahl.clear();
        for (std::size_t i = 0; i < p.size();) {
            std::size_t j = i;
            while (j < p.size() && p[j] == p[i])
                ++j;
            werte.push_back(p[i]);
            anzahl.push_back(int(j - i));
            i = j;
        }
        static_cast<void>(HistogrammStatistik(int(werte.size()), werte.data(), anzahl.data(), m, s));  // always 1
    }
    void Anhaengen(FarbTripelVektor& mittel, FarbTripelVektor& streuung)
    {
        double m[3], s[3];
        for (int c = 0; c < 3; ++c)
            Statistik(proben[c], m[c], s[c]);
        mittel.Add(m[0], m[1], m[2]);
        streuung.Add(s[0], s[1], s[2]);
    }
    // Rows r0, r0 + step, ... below rowEnd and columns c0, c0 + step, ...
    // below columnEnd; negative starts begin at the first position of the
    // same parity inside the image.
    static void Sammeln(const CI2Matrix& m, int r0, int rowEnd, int c0, int columnEnd, int step,
                        std::vector<int>& ziel)
    {
        if (r0 < 0)
            r0 += (-(r0 + 1) / step + 1) * step;
        if (c0 < 0)
            c0 += (-(c0 + 1) / step + 1) * step;
        for (int r = r0; r < rowEnd; r += step) {
            const uint16_t* row = m.data + std::size_t(r) * std::size_t(m.columns);
            for (int c = c0; c < columnEnd; c += step)
                ziel.push_back(Bin(row[c]));
        }
    }
    // The samples CI2Matrix::HistogrammBayer counts, refused alike.
    void Bayer(const CI2Matrix& raw, int r0, int r1, int c0, int c1, int flags)
    {
        if (raw.columns < 1 || raw.rows <= 0 || !raw.data || c0 > c1 || r0 > r1 || c1 >= raw.columns ||
            r1 >= raw.rows)
            return;
        c0 = std::max(c0, -2);
        r0 = std::max(r0, -2);
        const int sc = c0 - c0 % 2 + (flags & 1), sr = r0 - r0 % 2 + ((flags >> 1) & 1);
        Sammeln(raw, sr, r1, sc, c1, 2, proben[0]);
        Sammeln(raw, sr + 1, r1, sc + 1, c1, 2, proben[2]);
        Sammeln(raw, sr, r1, sc + 1, c1, 2, proben[1]);
        Sammeln(raw, sr + 1, r1, sc, c1, 2, proben[1]);
    }
    // The samples CI2Matrix::HistogrammBereich counts, refused alike.
    void Bereich(const CI2Matrix& m, int c, int r0, int r1, int c0, int c1)
    {
        if (c1 > m.columns - 1 || r0 < 0 || r1 > m.rows - 1 || m.columns <= 0 || m.rows <= 0 || !m.data)
            return;
        Sammeln(m, r0, r1, std::max(c0, 0), c1, 1, proben[c]);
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
    // Room for every window's entry at once: a fine grid would otherwise
    // grow the lists step after step.
    mittel.Init(p.Zeilen * p.Spalten);
    streuung.Init(p.Zeilen * p.Spalten);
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
            h.Bereich(*ebenen[c], c, r0, r1, c0, c1);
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
    // Room for every cell's entry at once: a fine grid would otherwise grow
    // the lists step after step.
    mittel.Init(AnzahlSpalten * AnzahlZeilen);
    streuung.Init(AnzahlSpalten * AnzahlZeilen);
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
        static_cast<void>(maske.Resize(anzahl));  // throws when it cannot allocate
    for (int i = 0; i < anzahl; ++i) {
        const FarbTripel& w = werte.Wert(i);
        const double d = gewicht.v[0] * w.v[0] + gewicht.v[1] * w.v[1] + gewicht.v[2] * w.v[2];
        maske.data[std::size_t(i)] = d > 0.01 ? 1 : 0;
    }
    return 0;
}
