#pragma once

#include "AblaufUeberwachung.h"
#include "CI2Matrix.h"

// Smoothing of the same-colour samples of a Bayer mosaic (every second row
// and column) that reports every finished row or column to a monitor, which
// may abort the run by throwing its code. len counts samples of one colour:
// a window of 2 len + 1 of them spans 4 len + 1 rows or columns. The
// divisors turn processed samples into progress positions.
class SchnelleFilterBMmitAbbruch {
public:
    explicit SchnelleFilterBMmitAbbruch(AblaufUeberwachung* monitor, int binomialTeiler = 10000,
                                        int kastenTeiler = 20000);
    virtual ~SchnelleFilterBMmitAbbruch() = default;

    // Binomial of order 2 len along the rows, then down the columns in
    // place. -1 sizes differ, -2 len outside 1 .. 1000, -3 / -4 a row /
    // column holding no more than 2 len samples of one colour.
    [[nodiscard]] virtual int BinomialFilter(int len, const CI2Matrix* source, CI2Matrix* destination);
    // The column pass alone; -4 as above.
    [[nodiscard]] virtual int BinomialFilterSpalten(int len, const CI2Matrix* source, CI2Matrix* destination);
    // Progress positions that one pass over rows x columns takes.
    [[nodiscard]] virtual int SchritteBinomial(int unused, int rows, int columns);
    [[nodiscard]] virtual int SchritteKasten(int unused, int rows, int columns);
    // Box mean of the rows into a temporary plane, then down the columns.
    // -1 sizes differ, -2 len < 1, -3 len > columns - 2 or a row holding
    // fewer than 2 len + 1 samples of one colour, -4 the same for columns.
    // Throws 2 when the temporary plane cannot be had.
    [[nodiscard]] virtual int KastenFilter(int len, const CI2Matrix* source, CI2Matrix* destination);
    // Box mean down the columns; the window is mirrored at the first
    // sample (x(-k) = x(k)) and continued backwards from the last one
    // (x(n + k) = x(n - 1 - k)). -1, -2, -4 len > rows / 4 - 4.
    [[nodiscard]] virtual int KastenFilterSpalten(int len, const CI2Matrix* source, CI2Matrix* destination);
    // The same window without its smallest and largest value; near the ends,
    // where mirrored copies repeat them, a repeated extreme leaves twice.
    // -5 / -6 when a histogram cannot be had.
    [[nodiscard]] virtual int GestutzterMittelwertSpalten(int len, const CI2Matrix* source, CI2Matrix* destination);

    AblaufUeberwachung* monitor;
    int binomialTeiler;
    int kastenTeiler;

private:
    void Teiler(int divisor);
    void Schritt(int units);
};
