#include "ColorCheckerFunktionen001.h"

#include "CI2Matrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"
#include "HistogrammKurven.h"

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

template <class Messe>
int Tabelle(const ColorTableSearch_Prm& p, FarbTripelVektor& mittel, FarbTripelVektor& streuung, Messe messe)
{
    mittel.Init(0);
    streuung.Init(0);
    // The grid divides by one less than its windows either way.
    if (p.Zeilen < 2 || p.Spalten < 2)
        return 1;
    Histogramme hist;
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
            hist.Leeren();
            messe(hist, int(cr - p.HalbeHoehe), int(cr + p.HalbeHoehe), int(cc - p.HalbeBreite),
                  int(cc + p.HalbeBreite));
            hist.Anhaengen(mittel, streuung);
        }
    }
    return 1;
}

} // namespace

int MesseTabelleEbenen(const ColorTableSearch_Prm& prm, const CI2Matrix& r, const CI2Matrix& g, const CI2Matrix& b,
                       FarbTripelVektor& mittel, FarbTripelVektor& streuung)
{
    return Tabelle(prm, mittel, streuung, [&](Histogramme& h, int r0, int r1, int c0, int c1) {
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
    return Tabelle(prm, mittel, streuung, [&](Histogramme& h, int r0, int r1, int c0, int c1) {
        h.Bayer(raw, r0, r1, c0, c1, prm.BayerFlags);
    });
}

int ColorCheckerTafelsuche_Prm::MesseTafelBayer(const CI2Matrix& raw, FarbTripelVektor& mittel,
                                                FarbTripelVektor& streuung) const
{
    mittel.Init(0);
    streuung.Init(0);
    const int hz = ZeileEnde - ZeileStart, hs = SpalteEnde - SpalteStart;
    const int zp = ZeileNaechste - ZeileStart, sp = SpalteNaechste - SpalteStart;
    Histogramme hist;
    for (int k = 0; k < AnzahlSpalten; ++k)
        for (int l = 0; l < AnzahlZeilen; ++l) {
            const int z = ZeileStart + l * zp, s = SpalteStart + k * sp;
            hist.Leeren();
            hist.Bayer(raw, z + hz / 3, z + 2 * hz / 3, s + hs / 3, s + 2 * hs / 3, BayerFlags);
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
