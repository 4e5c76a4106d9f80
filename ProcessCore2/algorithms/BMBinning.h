#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// Horizontal binning of a raw Bayer mosaic by an odd step: one 2 x 2 cell
// of every `step` cells is taken (moved sideways past defective columns when
// a table is used) and corrected with fixed formulas, into a smaller mosaic
// or into three colour planes; every row pair is kept.
//
// Roles in a cell, from the Bayer phase p: c at row bit 1, column bit 0 of
// p, b diagonal to it, a in c's column, d in c's row. The planes are named
// after the roles. Cells or pixels whose input would lie outside the source
// are not written; nothing is read or written beyond either image.
class BMBinning {
public:
    BMBinning() = default;
    virtual ~BMBinning() = default;
    BMBinning(const BMBinning&) = delete;
    BMBinning& operator=(const BMBinning&) = delete;

    // 1 when step <= 1 and rowStep <= 1 (nothing done), else 0.
    [[nodiscard]] virtual int Unterabtastung(const CI2Matrix& in, CI2Matrix& out, int step, int rowStep);
    // 1 when n < 2 or n even, else 0.
    [[nodiscard]] virtual int ZeilenMittelung(const CI2Matrix& in, CI2Matrix& out, int n);
    [[nodiscard]] virtual int BayerBinningModus(const CI2Matrix& in, CI2Matrix& out, int phase);
    // Plane operations: 0, or -1 when the three planes differ in size or
    // an image is missing.
    [[nodiscard]] virtual int FarbBinningVolleGroesse(const CI2Matrix& in, CI2Matrix& bEbene, CI2Matrix& gruenEbene,
                                        CI2Matrix& cEbene, int phase);
    [[nodiscard]] virtual int FarbBinningHalbeGroesse(const CI2Matrix& in, CI2Matrix& bEbene, CI2Matrix& gruenEbene,
                                        CI2Matrix& cEbene, int phase);
    [[nodiscard]] virtual int FarbBinningVolleGroesseTabelle(const CI2Matrix& in, CI2Matrix& bEbene, CI2Matrix& gruenEbene,
                                               CI2Matrix& cEbene, int phase);
    [[nodiscard]] virtual int FarbBinningHalbeGroesseTabelle(const CI2Matrix& in, CI2Matrix& bEbene, CI2Matrix& gruenEbene,
                                               CI2Matrix& cEbene, int phase);
    // An odd last output column un-mixes the left column of the next cell;
    // an odd last output row is left as it is.
    [[nodiscard]] virtual int BayerBinning(const CI2Matrix& in, CI2Matrix& out, int phase);
    [[nodiscard]] virtual int BayerBinningTabelle(const CI2Matrix& in, CI2Matrix& out, int phase);
    [[nodiscard]] virtual int FarbBinningGefiltert(const CI2Matrix& in, CI2Matrix& bEbene, CI2Matrix& gruenEbene,
                                     CI2Matrix& cEbene, int phase);

    // Per-cell input advances with base b: a cell whose two columns hold a
    // breakpoint (above 1) moves right by two columns until it holds none,
    // and the next advance is shortened by as much. Nothing without a list.
    void TabelleAnlegen(int base);
    // liste[0] = count, then count entries of three ints whose first is a
    // breakpoint column. A negative count or a null list clears the list.
    void TabellenWerteSetzen(const int32_t* liste);
    void SchrittweiteSetzen(int step);

    // Each output value amplified against its vertical partner:
    // x' = (s + 1) x - s partner, s = step / 2, limited to 0 .. maximum.
    struct Zelle {
        int a, b, c, d;
    };
    static Zelle BinningEntmischung(int a, int b, int c, int d, int step, int maximum);
    // One b, c and green value for the cell (factors 3, 5, 7, 9, 11, 15;
    // any other gives step * step), limited to 0 .. maximum.
    struct Farben {
        int b, c, gruen;
    };
    static Farben FarbBinningZelle(int a, int b, int c, int d, int step, int maximum);

    int modus = 3;
    int zweiterModus = 1;
    int maximum = 16383;
    int schrittweite = 5;
    int tabellenModus = 1;
    // tabelle[k]: input advance to cell k (entry 0 unused). At least 2222
    // entries, more when a row needs more cells; one spare entry takes the
    // compensation of a shift at the last cell.
    std::vector<int32_t> tabelle;
    bool listeGesetzt = false;
    std::vector<int> bruchstellen; // ascending

    friend void TabellenModusSetzen(BMBinning& binning, int mode);

private:
    void Neuaufbau();
    // Builds (or grows) the table for `cells` cells when the mode differs
    // or the table is too short.
    void TabelleFuer(int mode, int cells);
    template <class CellFn>
    void Zellen(const CI2Matrix& in, int rows, int cells, bool mitTabelle, long long abstand, CellFn&& fn) const;
    int laenge = 2222;
};

// Stores the mode; 3 and 6 build the table with base 2 * step, 4 with base
// step, others build nothing.
void TabellenModusSetzen(BMBinning& binning, int mode);
