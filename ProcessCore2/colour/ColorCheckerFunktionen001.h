#pragma once

struct CI2Matrix;
class FarbTripel;
class FarbTripelVektor;
class IVektor;

// Settings of a measurement grid placed from four corner points (row,
// column): Zeilen windows from P0 towards P1 (and from P2 towards P3),
// Spalten windows across; windows of half size HalbeHoehe x HalbeBreite.
// BayerFlags: bit 0 shifts the pattern's column origin, bit 1 its row.
class ColorTableSearch_Prm {
public:
    virtual ~ColorTableSearch_Prm() = default;

    double P0[2] = {0.0, 0.0};
    double P1[2] = {0.0, 0.0};
    double P2[2] = {0.0, 0.0};
    double P3[2] = {0.0, 0.0};
    int Zeilen = 0;
    int Spalten = 0;
    double HalbeHoehe = 0.0;
    double HalbeBreite = 0.0;
    int BayerFlags = 0;
};

// Settings of a chart of equal cells: the first cell's first and last row
// and the next cell's first row, the number of cells down, and the same
// across.
class ColorCheckerTafelsuche_Prm {
public:
    virtual ~ColorCheckerTafelsuche_Prm() = default;

    // Measures the middle third of every cell of a raw image per colour,
    // down each column of cells, column after column. 1.
    [[nodiscard]] int MesseTafelBayer(const CI2Matrix& raw, FarbTripelVektor& mittel, FarbTripelVektor& streuung) const;

    int ZeileStart = 0;
    int ZeileEnde = 0;
    int ZeileNaechste = 0;
    int AnzahlZeilen = 0;
    int SpalteStart = 0;
    int SpalteEnde = 0;
    int SpalteNaechste = 0;
    int AnzahlSpalten = 0;
    int BayerFlags = 0;
};

class ColorCheckerFunktionen001 {
public:
    virtual ~ColorCheckerFunktionen001() = default;
};

// Chart measurement on a grid of windows: mean and standard deviation of
// each window per plane (or per colour of a raw image: the flagged site,
// the two mixed sites, the diagonal site) appended to the emptied lists,
// window row by window row. A window that cannot be measured gives
// (0, 0, 0). Grids of fewer than two windows either way are refused with
// both lists empty. 1.
[[nodiscard]] int MesseTabelleEbenen(const ColorTableSearch_Prm& prm, const CI2Matrix& r, const CI2Matrix& g,
                                     const CI2Matrix& b, FarbTripelVektor& mittel, FarbTripelVektor& streuung);
[[nodiscard]] int MesseTabelleBayer(const ColorTableSearch_Prm& prm, const CI2Matrix& raw, FarbTripelVektor& mittel,
                                    FarbTripelVektor& streuung);

// maske[i] = 1 where gewicht . werte(i) exceeds 0.01, else 0, for i below
// anzahl; the mask grows to anzahl when shorter. 0.
[[nodiscard]] int MaskeAusSchwelle(const FarbTripelVektor& werte, IVektor& maske, const FarbTripel& gewicht,
                                   int anzahl);
