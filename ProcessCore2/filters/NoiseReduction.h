#pragma once

#include <cstdint>

class CXMT_Noise;
// The pass object through which the sequence runs its noise passes.
using FilterLaufObjekt = CXMT_Noise;

// The caller's pass list and settings: an int table of two settings sets
// of 50 ints (set 1 from int 50), the pass count at int 100 and one pass
// code per pass from int 101; a pointer table of two sets of 20.
struct NoiseReductionKontext {
    int intAnzahl = 0;
    int zeigerAnzahl = 0;
    const int* ints = nullptr;
    void* const* zeiger = nullptr;
};

// Runs a list of noise-filter passes on one plane or three, each pass on
// the previous one's output, through a pass object that hands the images
// to the interpolation facade's noise filters. Pass code c selects type
// table entry c % 10 and settings set c / 10 (codes 0 .. 19).
class NoiseReduction {
public:
    static constexpr int kMinInts = 120;
    static constexpr int kMinZeiger = 40;

    // typen: ten noise-filter numbers; the pass object is not owned.
    NoiseReduction(const int* typen, FilterLaufObjekt* lauf);
    virtual ~NoiseReduction() = default;

    // After a sequence out holds the last pass's result and in the one
    // before it. Without passes out stays as it was (three planes: the
    // inputs are copied to the outputs). 0, -1 for a pass list the int
    // table does not hold or a code outside 0 .. 19 (nothing runs), else
    // the first failing code of a settings load or a pass.
    [[nodiscard]] int Filterung(const NoiseReductionKontext* kontext, int spalten, int zeilen, uint16_t* ein, uint16_t* aus);
    [[nodiscard]] int FilterungRGB(const NoiseReductionKontext* kontext, int spalten, int zeilen, uint16_t* ein1, uint16_t* ein2,
                     uint16_t* ein3, uint16_t* aus1, uint16_t* aus2, uint16_t* aus3);
    // Settings set 'satz' into the pass object: -1 below 120 ints, -2
    // below 40 pointers, else 0.
    int LadeParameterSatz(int satz, int intAnzahl, int zeigerAnzahl, const int* ints, void* const* zeiger);

    int typen[10] = {};
    FilterLaufObjekt* lauf;

private:
    // The pass count, or -1 when the list does not fit the table.
    [[nodiscard]] static int Durchlaeufe(const NoiseReductionKontext* kontext);
    template <class Pass>
    [[nodiscard]] int Sequenz(const NoiseReductionKontext* kontext, int n, Pass&& pass);
};
