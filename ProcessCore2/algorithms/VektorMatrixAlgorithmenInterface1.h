/*
 * Declares an abstract interface for one-dimensional image and vector tools, its one
 * implementation and the factory that creates it. Clients get the interface pointer from the
 * factory, call operations on images, regions and arrays they own themselves, and finally delete
 * the object. Results are written into caller buffers, while the return value carries little more
 * than a success code; some refusals are silent and some failures arrive as thrown ints. The calls
 * do not build on one another, so they need no particular order.
 */
#pragma once

#include "CBereich.h"
#include "CBildInfo.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <memory>

// The facade of the one-dimensional tools: profiles and histograms out of
// an image, Bayer-colour row and column means, the vector filters and the
// integer-vector statistics. Callers address the operations by their place
// in the interface, so their order is fixed. Operations return 0; counts
// go out through their int* argument where there is one. Arguments named
// `flag` are accepted and ignored.
class VektorMatrixAlgorithmenInterface {
public:
    // Virtual because clients hold the object through this base; deleting it that way must reach
    // the derived destructor, which releases the time table.
    virtual ~VektorMatrixAlgorithmenInterface() = default;

    // First of the operations whose places are fixed. A method inserted or removed further up
    // shifts everything behind it: with one more entry ahead of ZeilenProfilGerade, a client built
    // against the old order would land on the wrong function with the wrong arguments.
    [[nodiscard]] virtual int Version(int* major, int* minor, int* build) = 0;
    // The reserved entries hold their places in the order, so they have to stay even though they
    // compute nothing.
    [[nodiscard]] virtual int Reserviert1() = 0;
    [[nodiscard]] virtual int Reserviert2() = 0;
    [[nodiscard]] virtual int Reserviert3() = 0;
    [[nodiscard]] virtual int Reserviert4(int unused, int* a, int* b) = 0;
    // Calls without [[nodiscard]] may have their result ignored, since the implementation answers
    // 0 in every case. The signature has no count argument, so the number of entries written is
    // not reported.
    virtual int ZeilenProfilGerade(CI2Matrix* image, int row, int capacity, int* positions, int* values) = 0;
    virtual int ZeilenProfilUngerade(CI2Matrix* image, int row, int capacity, int* positions, int* values) = 0;
    [[nodiscard]] virtual int ZeilenProfilPaare(CI2Matrix* image, int row, int capacity, int* even, int* odd) = 0;
    // Takes the two arrays as input and the image as the target, the counterpart of
    // ZeilenProfilPaare. Keep the even and odd order the same in both calls, or the samples change
    // places.
    [[nodiscard]] virtual int ZeileAusPaarenSetzen(CI2Matrix* image, int row, int capacity, const int* even, const int* odd) = 0;
    virtual int ZeilenProfil(CI2Matrix* image, int row, int capacity, int* positions, int* values) = 0;
    virtual int SpaltenProfilGerade(CI2Matrix* image, int column, int capacity, int* positions, int* values) = 0;
    virtual int SpaltenProfilUngerade(CI2Matrix* image, int column, int capacity, int* positions, int* values) = 0;
    virtual int SpaltenProfil(CI2Matrix* image, int column, int capacity, int* positions, int* values) = 0;
    // As ZeilenMittelBayer, with pair k receiving the colour of phase k.
    [[nodiscard]] virtual int ZeilenMittelBayerPhase(int phase, CI2Matrix* image, int firstColumn, int lastColumn, int rowCount,
                                       unsigned* pos0, int* val0, unsigned* pos1, int* val1, unsigned* pos2,
                                       int* val2, unsigned* pos3, int* val3, int* count, bool mean) = 0;
    // The groups are relative to the first sample read, not to a fixed colour: with firstColumn 4
    // and 5 the contents of A and B trade places, and so do C and D.
    [[nodiscard]] virtual int ZeilenMittelBayer(CI2Matrix* image, int firstColumn, int lastColumn, int rowCount, unsigned* posA,
                                  int* valA, unsigned* posB, int* valB, unsigned* posC, int* valC, unsigned* posD,
                                  int* valD, int* count, bool mean) = 0;
    // Positions are int here but unsigned in the row versions, so the position buffers of the two
    // cannot be shared without a conversion. There is no mean switch either.
    [[nodiscard]] virtual int SpaltenMittelBayer(CI2Matrix* image, int firstRow, int lastRow, int columnCount, int* posA, int* valA,
                                   int* posB, int* valB, int* posC, int* valC, int* posD, int* valD, int* count) = 0;
    // Means and deviations go out as float, unlike the int values of the other Bayer calls.
    virtual int ZeilenStatistikBayer(CI2Matrix* image, int firstColumn, int lastColumn, int firstRow, int lastRow,
                                     int rowCapacity, unsigned* rowsA, float* meanA, float* sdA, unsigned* rowsB,
                                     float* meanB, float* sdB, unsigned* rowsC, float* meanC, float* sdC,
                                     unsigned* rowsD, float* meanD, float* sdD, int* count) = 0;
    // Points are given row first, then column, here and in KreisProfil. Code that thinks in x and
    // y has to swap its pair, and the compiler will not notice if it does not.
    [[nodiscard]] virtual int KontrastProfil(CI2Matrix* image, int centreRow, int centreColumn, int endRow, int endColumn,
                               int capacity, int* steps, int* contrast, int* count) = 0;
    virtual int KreisProfil(CI2Matrix* image, int centreRow, int centreColumn, int pointRow, int pointColumn,
                            int capacity, int* angles, int* values, int sampleCount, double spacing, int* count) = 0;
    // Needs a CBereich_Offset, whereas Histogramm takes a CBereich, so the region must be of the
    // type that offers the matching method.
    [[nodiscard]] virtual int HistogrammBayer(CBereich_Offset* region, int topBin, CI2Matrix* image, int* h0, int* h1, int* h2,
                                int* h3, int flag) = 0;
    [[nodiscard]] virtual int Histogramm(CBereich* region, int topBin, CI2Matrix* image, int* histogram, int flag) = 0;
    // 2, the output untouched, when the window array cannot be had.
    [[nodiscard]] virtual int VektorMeanFilter(int window, int length, const int* input, int* output, int flag) = 0;
    // Smooths with 2 * halfWidth + 1 binomial taps; halfWidth 2 gives the weights 1, 4, 6, 4, 1
    // over 16, apart from the rounding down at each stage. A halfWidth of 0 or less, or one above
    // length - 2, leaves the output untouched and still returns 0. Missing memory is reported by
    // throwing the int 2.
    [[nodiscard]] virtual int VektorGaussFilter(int halfWidth, int length, const int* input, int* output, int flag) = 0;
    // Throws 7 for a half-width below 1 or a window longer than length - 2.
    [[nodiscard]] virtual int VektorKastenFilter(int halfWidth, int length, const int* input, int* output, int flag) = 0;
    // Results are scaled to thousandths, so 1000 stands at lag 0 and a correlation of 0.5 appears
    // as 500.
    [[nodiscard]] virtual int VektorAutokorrelation(int length, const int* input, int* output) = 0;
    // mode 1: through the origin (offset 0); otherwise the full line.
    [[nodiscard]] virtual int LineareRegression(int n, const int* x, const int* y, double* slope, double* offset, int mode) = 0;
    [[nodiscard]] virtual int VektorStatistik(int n, const int* values, CBildInfo* info) = 0;
    // This and the calls down to Quadriere take one non-const array for both input and result. The
    // count n comes directly before the array, behind the operation's own parameters.
    [[nodiscard]] virtual int SchiebeLinksBegrenzt(int shift, int maximum, int n, int* values) = 0;
    [[nodiscard]] virtual int SchiebeLinks(int shift, int n, int* values) = 0;
    [[nodiscard]] virtual int SchiebeRechts(int shift, int n, int* values) = 0;
    [[nodiscard]] virtual int AddiereBegrenzt(int offset, int maximum, int n, int* values) = 0;
    [[nodiscard]] virtual int Addiere(int offset, int n, int* values) = 0;
    [[nodiscard]] virtual int Skaliere(double factor, int n, int* values) = 0;
    [[nodiscard]] virtual int Rotiere(int shift, int n, int* values) = 0;
    [[nodiscard]] virtual int Quadriere(int n, int* values) = 0;
    // Lends out a pointer to a table that the object goes on owning. Callers must not delete it or
    // keep it longer than the object.
    virtual CTimeTable* HoleTimeTable() = 0;
};

// Holds no state that the operations depend on: their inputs arrive as arguments, and the time
// table is merely kept for HoleTimeTable.
class VektorMatrixAlgorithmenInterface1 : public VektorMatrixAlgorithmenInterface {
public:
    VektorMatrixAlgorithmenInterface1();
    ~VektorMatrixAlgorithmenInterface1() override;

    // The attribute is repeated on the overrides because it is not inherited: a call through this
    // class is checked against this declaration, not the base's. The override keyword makes the
    // compiler reject a signature that drifts from the interface.
    [[nodiscard]] int Version(int* major, int* minor, int* build) override;
    [[nodiscard]] int Reserviert1() override { return 0; }
    [[nodiscard]] int Reserviert2() override { return 0; }
    [[nodiscard]] int Reserviert3() override { return 0; }
    [[nodiscard]] int Reserviert4(int unused, int* a, int* b) override;
    int ZeilenProfilGerade(CI2Matrix* image, int row, int capacity, int* positions, int* values) override;
    int ZeilenProfilUngerade(CI2Matrix* image, int row, int capacity, int* positions, int* values) override;
    [[nodiscard]] int ZeilenProfilPaare(CI2Matrix* image, int row, int capacity, int* even, int* odd) override;
    [[nodiscard]] int ZeileAusPaarenSetzen(CI2Matrix* image, int row, int capacity, const int* even, const int* odd) override;
    int ZeilenProfil(CI2Matrix* image, int row, int capacity, int* positions, int* values) override;
    int SpaltenProfilGerade(CI2Matrix* image, int column, int capacity, int* positions, int* values) override;
    int SpaltenProfilUngerade(CI2Matrix* image, int column, int capacity, int* positions, int* values) override;
    int SpaltenProfil(CI2Matrix* image, int column, int capacity, int* positions, int* values) override;
    [[nodiscard]] int ZeilenMittelBayerPhase(int phase, CI2Matrix* image, int firstColumn, int lastColumn, int rowCount,
                               unsigned* pos0, int* val0, unsigned* pos1, int* val1, unsigned* pos2, int* val2,
                               unsigned* pos3, int* val3, int* count, bool mean) override;
    [[nodiscard]] int ZeilenMittelBayer(CI2Matrix* image, int firstColumn, int lastColumn, int rowCount, unsigned* posA, int* valA,
                          unsigned* posB, int* valB, unsigned* posC, int* valC, unsigned* posD, int* valD, int* count,
                          bool mean) override;
    [[nodiscard]] int SpaltenMittelBayer(CI2Matrix* image, int firstRow, int lastRow, int columnCount, int* posA, int* valA,
                           int* posB, int* valB, int* posC, int* valC, int* posD, int* valD, int* count) override;
    int ZeilenStatistikBayer(CI2Matrix* image, int firstColumn, int lastColumn, int firstRow, int lastRow,
                             int rowCapacity, unsigned* rowsA, float* meanA, float* sdA, unsigned* rowsB,
                             float* meanB, float* sdB, unsigned* rowsC, float* meanC, float* sdC, unsigned* rowsD,
                             float* meanD, float* sdD, int* count) override;
    [[nodiscard]] int KontrastProfil(CI2Matrix* image, int centreRow, int centreColumn, int endRow, int endColumn, int capacity,
                       int* steps, int* contrast, int* count) override;
    int KreisProfil(CI2Matrix* image, int centreRow, int centreColumn, int pointRow, int pointColumn, int capacity,
                    int* angles, int* values, int sampleCount, double spacing, int* count) override;
    [[nodiscard]] int HistogrammBayer(CBereich_Offset* region, int topBin, CI2Matrix* image, int* h0, int* h1, int* h2, int* h3,
                        int flag) override;
    [[nodiscard]] int Histogramm(CBereich* region, int topBin, CI2Matrix* image, int* histogram, int flag) override;
    [[nodiscard]] int VektorMeanFilter(int window, int length, const int* input, int* output, int flag) override;
    [[nodiscard]] int VektorGaussFilter(int halfWidth, int length, const int* input, int* output, int flag) override;
    [[nodiscard]] int VektorKastenFilter(int halfWidth, int length, const int* input, int* output, int flag) override;
    [[nodiscard]] int VektorAutokorrelation(int length, const int* input, int* output) override;
    // mode selects by equality with 1. In that case offset is written as 0 as well, so the pointer
    // must be valid in both modes.
    [[nodiscard]] int LineareRegression(int n, const int* x, const int* y, double* slope, double* offset, int mode) override;
    [[nodiscard]] int VektorStatistik(int n, const int* values, CBildInfo* info) override;
    [[nodiscard]] int SchiebeLinksBegrenzt(int shift, int maximum, int n, int* values) override;
    [[nodiscard]] int SchiebeLinks(int shift, int n, int* values) override;
    [[nodiscard]] int SchiebeRechts(int shift, int n, int* values) override;
    [[nodiscard]] int AddiereBegrenzt(int offset, int maximum, int n, int* values) override;
    [[nodiscard]] int Addiere(int offset, int n, int* values) override;
    [[nodiscard]] int Skaliere(double factor, int n, int* values) override;
    [[nodiscard]] int Rotiere(int shift, int n, int* values) override;
    [[nodiscard]] int Quadriere(int n, int* values) override;
    // Returns the same pointer on each call, because the table is set in the constructor and not
    // replaced afterwards.
    CTimeTable* HoleTimeTable() override { return timeTable.get(); }

private:
    // Sole owner of the table. The unique_ptr also makes the class non-copyable, so two facades
    // cannot end up sharing or freeing one table.
    std::unique_ptr<CTimeTable> timeTable;
};

// The argument is not used (callers pass their largest sample value).
VektorMatrixAlgorithmenInterface* ErzeugeVektorMatrixAlgorithmenInterface1(int unbenutzt);
