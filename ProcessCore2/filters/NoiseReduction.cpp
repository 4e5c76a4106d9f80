/*
 * Runs a caller-supplied list of filter passes over one plane or three. Durchlaeufe checks the
 * list before anything runs, Sequenz loads the settings for each code and starts the pass, and the
 * two public filters supply the pass itself as a lambda. Between passes the output is copied back
 * over the input, so the input planes are working memory and callers who still need them must keep
 * a copy.
 */
#include "NoiseReduction.h"

#include "CXMT_Interface.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int kSatz = 50;
constexpr int kZeigerSatz = 20;
constexpr int kAnzahl = 100;
constexpr int kCodes = 101;

// The corners are inclusive, hence the minus one: 640 columns give 0 to 639.
CBereich_Offset Ganz(int spalten, int zeilen)
{
    CBereich_Offset b;
    static_cast<void>(b.InitMitOffset(0, 0, spalten - 1, zeilen - 1, 0));  // cannot fail
    b.flag = 0;
    return b;
}

} // namespace

NoiseReduction::NoiseReduction(const int* t, FilterLaufObjekt* l) : lauf(l)
{
    if (t)
        std::copy(t, t + 10, typen);
}

// Set 0 starts at int 0 and pointer 0, set 1 at int 50 and pointer 20. Ints for which Gehalten is
// false leave the pass object's value as it was. Also -1 without a pass object or for a set other
// than 0 and 1.
int NoiseReduction::LadeParameterSatz(int satz, int intAnzahl, int zeigerAnzahl, const int* ints,
                                      void* const* zeiger)
{
    if (intAnzahl < kMinInts || !ints)
        return -1;
    if (zeigerAnzahl < kMinZeiger || !zeiger)
        return -2;
    if (!lauf || satz < 0 || satz > 1)
        return -1;
    const int* s = ints + kSatz * satz;
    for (int k = 0; k < CXMT_Noise::kInts; ++k)
        if (CXMT_Noise::Gehalten(k))
            lauf->werte[k] = s[k];
    // The pass object keeps the set's pointers in its own order.
    void* const* q = zeiger + kZeigerSatz * satz;
    const int ordnung[6] = {1, 0, 2, 5, 3, 4};
    for (int k = 0; k < 6; ++k)
        lauf->zeiger[k] = q[ordnung[k]];
    return 0;
}

int NoiseReduction::Durchlaeufe(const NoiseReductionKontext* k)
{
    if (!k || !k->ints || k->intAnzahl <= kAnzahl)
        return -1;
    // A negative count is treated as no passes. A table of 120 ints has room for 19 codes after
    // the count.
    const int n = std::max(k->ints[kAnzahl], 0);
    // Every code must lie in the caller's table and name a type and set.
    if (n > k->intAnzahl - kCodes)
        return -1;
    for (int i = 0; i < n; ++i)
        if (k->ints[kCodes + i] < 0 || k->ints[kCodes + i] > 19)
            return -1;
    return n;
}

// Code 13 loads settings set 1 and runs type typen[3]. The settings are loaded anew for each pass,
// since the previous pass may have used the other set. The flag given to pass says whether another
// one follows.
template <class Pass>
int NoiseReduction::Sequenz(const NoiseReductionKontext* k, int n, Pass&& pass)
{
    for (int i = 0; i < n; ++i) {
        const int code = k->ints[kCodes + i];
        int status = LadeParameterSatz(code > 9 ? 1 : 0, k->intAnzahl, k->zeigerAnzahl, k->ints, k->zeiger);
        if (status != 0)
            return status;
        lauf->nummer = typen[code % 10];
        status = pass(i + 1 < n);
        if (status != 0)
            return status;
    }
    return 0;
}

int NoiseReduction::Filterung(const NoiseReductionKontext* k, int spalten, int zeilen, uint16_t* ein, uint16_t* aus)
{
    const int n = Durchlaeufe(k);
    if (n < 0 || (n > 0 && (!lauf || spalten <= 0 || zeilen <= 0 || !ein || !aus)))
        return -1;
    const CBereich_Offset bereich = Ganz(spalten, zeilen);
    const std::size_t pixel = std::size_t(spalten) * std::size_t(zeilen);
    return Sequenz(k, n, [&](bool weiter) {
        const int status = lauf->EinKanalLauf(spalten, zeilen, ein, &bereich, aus);
        // The last result is not copied back, which is why the input ends up one pass behind the
        // output.
        if (weiter)
            std::copy(aus, aus + pixel, ein);
        return status;
    });
}

int NoiseReduction::FilterungRGB(const NoiseReductionKontext* k, int spalten, int zeilen, uint16_t* ein1,
                                 uint16_t* ein2, uint16_t* ein3, uint16_t* aus1, uint16_t* aus2, uint16_t* aus3)
{
    const int n = Durchlaeufe(k);
    uint16_t* const ein[3] = {ein1, ein2, ein3};
    uint16_t* const aus[3] = {aus1, aus2, aus3};
    const bool bilder = spalten > 0 && zeilen > 0 && ein1 && ein2 && ein3 && aus1 && aus2 && aus3;
    if (n < 0 || (n > 0 && (!lauf || !bilder)))
        return -1;
    const std::size_t pixel = bilder ? std::size_t(spalten) * std::size_t(zeilen) : 0;
    // Without passes unusable images are no error: nothing is copied and the result is still 0.
    if (n == 0) {
        for (int c = 0; c < 3 && bilder; ++c)
            std::copy(ein[c], ein[c] + pixel, aus[c]);
        return 0;
    }
    const CBereich_Offset bereich = Ganz(spalten, zeilen);
    return Sequenz(k, n, [&](bool weiter) {
        const int status = lauf->DreiKanalFilterLauf(spalten, zeilen, ein1, ein2, ein3, &bereich, aus1, aus2, aus3);
        if (weiter)
            for (int c = 0; c < 3; ++c)
                std::copy(aus[c], aus[c] + pixel, ein[c]);
        return status;
    });
}
