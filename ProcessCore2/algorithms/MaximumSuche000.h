#pragma once

#include "CI2Matrix.h"
#include "CPunktWertVektor.h"

#include <vector>

// Local maxima of a 16-bit image: a sample is one when it is the maximum of
// the (2r + 1) x (2r + 1) window centred on it. The window maximum is
// carried from pixel to pixel and row to row, so most positions look only
// at the samples entering the window. Among equal values the one visited
// last in the window's order wins, so on a plateau every window's maximum
// lies at its bottom-right end and no sample inside the plateau counts.
// Only positions at least r from every border are scanned.
//
// Throws 8 when the output differs in size from the image, 7 when r < 1 or
// 2r + 1 exceeds the rows or columns, 2 when the records cannot be had;
// all before anything is written.
class MaximumSuche000 {
public:
    virtual ~MaximumSuche000() = default;

    // Appends every maximum {row, column, value} while the list has room. 1.
    [[nodiscard]] int FindeMaxima(int r, const CI2Matrix* image, CPunktWertVektor* list);
    // Clears the output and writes every maximum's value at its place. 1.
    [[nodiscard]] int MarkiereMaxima(int r, const CI2Matrix* image, CI2Matrix* output);
    [[nodiscard]] int InitBild();
    [[nodiscard]] int InitListe();
    [[nodiscard]] int FreigabeSpeicher();

    struct Datensatz {
        int row = 0;
        int column = 0;
        int value = 0;
    };

protected:
    // The window maximum at the current position into the current row's
    // record: all samples, only the entering row, only the entering column,
    // or only the bottom-right corner.
    void FensterVoll();
    void FensterNeueZeile();
    void FensterNeueSpalte();
    void FensterNeueEcke();
    void MaximumMarkieren();
    void MaximumEintragen();
    void NaechsteZeile();

    int radius = 0;
    const CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    CPunktWertVektor* liste = nullptr;
    int rows = 0;
    int columns = 0;
    int zeile = 0;
    int spalte = 0;
    std::vector<Datensatz> aktuell;
    std::vector<Datensatz> vorige;

private:
    [[nodiscard]] int Pruefen();
    template <class Treffer>
    void Scan(Treffer treffer);
    [[nodiscard]] int Wert(int y, int x) const { return eingabe->data[std::size_t(y) * std::size_t(columns) + std::size_t(x)]; }
    bool IstMaximum() const;
};
