/*
 * Implements the facade as a thin layer of forwarding methods. Image profiles and vector
 * operations go to free functions, histograms go to the region object passed in, and smoothing and
 * autocorrelation go to a filter object built on the stack for that one call. Pointers become
 * references on the way down, results that are counts go out through an int pointer, and the
 * helpers' differing return codes are reduced to the interface's own. No image or vector data
 * outlives a call; the sole member is the time table made in the constructor.
 */
#include "VektorMatrixAlgorithmenInterface1.h"

#include "Intensitaetsprofile.h"
#include "IntVektorStatistik.h"
#include "VektorFilter000.h"

// Hands out a plain pointer from new and keeps no copy of it, so the caller owns the object and
// must delete it. Deleting through the interface type works because that base has a virtual
// destructor.
VektorMatrixAlgorithmenInterface* ErzeugeVektorMatrixAlgorithmenInterface1(int /*unbenutzt*/)
{
    return new VektorMatrixAlgorithmenInterface1();
}

// The time table is created before the body runs, so Reset has an object to work on and
// HoleTimeTable has a table to return from the first call on.
VektorMatrixAlgorithmenInterface1::VektorMatrixAlgorithmenInterface1() : timeTable(std::make_unique<CTimeTable>())
{
    static_cast<void>(timeTable->Reset());  // cannot fail
}

// Destroying the object also destroys the time table, so a pointer obtained from HoleTimeTable
// must not be used after this.
VektorMatrixAlgorithmenInterface1::~VektorMatrixAlgorithmenInterface1() = default;

// Writes through the three pointers without testing them, so a caller interested in one number
// still has to supply room for the others.
int VektorMatrixAlgorithmenInterface1::Version(int* major, int* minor, int* build)
{
    *major = 1;
    *minor = 1;
    *build = 2;
    return 0;
}

// The reserved call still has an effect: both targets are set to 0, so a and b must point to real
// ints.
int VektorMatrixAlgorithmenInterface1::Reserviert4(int /*unused*/, int* a, int* b)
{
    *a = 0;
    *b = 0;
    return 0;
}

// Profiles: the counts are dropped, a refusal leaves the outputs untouched.

int VektorMatrixAlgorithmenInterface1::ZeilenProfilGerade(CI2Matrix* image, int row, int capacity, int* positions,
                                                          int* values)
{
    // The leading :: is needed because the member of the same name hides the free function;
    // without it the call would resolve to this method, whose first parameter is a pointer, and
    // would not compile. Dereferencing image here means a null pointer must not be passed. The
    // cast to void marks the dropped count as deliberate.
    static_cast<void>(::ZeilenProfilGerade(*image, row, capacity, positions, values));
    // The 0 does not tell a filled profile from a refused one. A caller that has to notice the
    // difference can preset its buffers with a value that cannot occur and look for it afterwards.
    return 0;
}

int VektorMatrixAlgorithmenInterface1::ZeilenProfilUngerade(CI2Matrix* image, int row, int capacity, int* positions,
                                                            int* values)
{
    static_cast<void>(::ZeilenProfilUngerade(*image, row, capacity, positions, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::ZeilenProfilPaare(CI2Matrix* image, int row, int capacity, int* even, int* odd)
{
    static_cast<void>(::ZeilenPaareLesen(*image, row, capacity, even, odd));
    return 0;
}

// The opposite direction to ZeilenProfilPaare: the two arrays are read and the image row is the
// target, which is why even and odd are const here.
int VektorMatrixAlgorithmenInterface1::ZeileAusPaarenSetzen(CI2Matrix* image, int row, int capacity, const int* even,
                                                            const int* odd)
{
    static_cast<void>(::ZeilenPaareSchreiben(*image, row, capacity, even, odd));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::ZeilenProfil(CI2Matrix* image, int row, int capacity, int* positions,
                                                    int* values)
{
    static_cast<void>(::ZeilenProfil(*image, row, capacity, positions, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SpaltenProfilGerade(CI2Matrix* image, int column, int capacity,
                                                           int* positions, int* values)
{
    static_cast<void>(::SpaltenProfilGerade(*image, column, capacity, positions, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SpaltenProfilUngerade(CI2Matrix* image, int column, int capacity,
                                                             int* positions, int* values)
{
    static_cast<void>(::SpaltenProfilUngerade(*image, column, capacity, positions, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SpaltenProfil(CI2Matrix* image, int column, int capacity, int* positions,
                                                     int* values)
{
    static_cast<void>(::SpaltenProfil(*image, column, capacity, positions, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::ZeilenMittelBayerPhase(int phase, CI2Matrix* image, int firstColumn,
                                                              int lastColumn, int rowCount, unsigned* pos0, int* val0,
                                                              unsigned* pos1, int* val1, unsigned* pos2, int* val2,
                                                              unsigned* pos3, int* val3, int* count, bool mean)
{
    // e is the phase of the first sample read; group g (A..D) belongs to
    // phase g XOR e.
    const int e = ((firstColumn + (phase & 1)) & 1) + 2 * ((phase >> 1) & 1);
    // XOR with a fixed e in 0..3 is a permutation of 0..3, so each caller pair is handed down
    // exactly once. With phase 2 and firstColumn 5, e is 1 + 2 = 3 and groups A, B, C, D land in
    // pairs 3, 2, 1, 0. With phase 1 and firstColumn 4, e is 1, which swaps A with B and C with D.
    // Just the two low bits of phase count, so 5 acts like 1.
    unsigned* pos[4] = {pos0, pos1, pos2, pos3};
    int* val[4] = {val0, val1, val2, val3};
    *count = ::ZeilenProfilBayer(*image, firstColumn, lastColumn, rowCount, pos[0 ^ e], val[0 ^ e], pos[1 ^ e],
                                 val[1 ^ e], pos[2 ^ e], val[2 ^ e], pos[3 ^ e], val[3 ^ e], mean);
    return 0;
}

// Passes the groups on in the order A to D without sorting them by colour. Group A goes with the
// first sample read, so moving firstColumn by one exchanges the colours of A and B and those of C
// and D. Callers that need a fixed colour per array use ZeilenMittelBayerPhase.
int VektorMatrixAlgorithmenInterface1::ZeilenMittelBayer(CI2Matrix* image, int firstColumn, int lastColumn,
                                                         int rowCount, unsigned* posA, int* valA, unsigned* posB,
                                                         int* valB, unsigned* posC, int* valC, unsigned* posD,
                                                         int* valD, int* count, bool mean)
{
    *count = ::ZeilenProfilBayer(*image, firstColumn, lastColumn, rowCount, posA, valA, posB, valB, posC, valC, posD,
                                 valD, mean);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SpaltenMittelBayer(CI2Matrix* image, int firstRow, int lastRow,
                                                          int columnCount, int* posA, int* valA, int* posB, int* valB,
                                                          int* posC, int* valC, int* posD, int* valD, int* count)
{
    *count = ::SpaltenProfilBayer(*image, firstRow, lastRow, columnCount, posA, valA, posB, valB, posC, valC, posD,
                                  valD);
    return 0;
}

// One rowCapacity is handed down for the twelve output arrays, three per colour group, so there is
// no way to state a different size for one group.
int VektorMatrixAlgorithmenInterface1::ZeilenStatistikBayer(CI2Matrix* image, int firstColumn, int lastColumn,
                                                            int firstRow, int lastRow, int rowCapacity,
                                                            unsigned* rowsA, float* meanA, float* sdA, unsigned* rowsB,
                                                            float* meanB, float* sdB, unsigned* rowsC, float* meanC,
                                                            float* sdC, unsigned* rowsD, float* meanD, float* sdD,
                                                            int* count)
{
    *count = ::ZeilenStatistikBayer(*image, firstColumn, lastColumn, firstRow, lastRow, rowCapacity, rowsA, meanA, sdA,
                                    rowsB, meanB, sdB, rowsC, meanC, sdC, rowsD, meanD, sdD);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::KontrastProfil(CI2Matrix* image, int centreRow, int centreColumn, int endRow,
                                                      int endColumn, int capacity, int* steps, int* contrast,
                                                      int* count)
{
    *count = ::KontrastProfil(*image, centreRow, centreColumn, endRow, endColumn, capacity, steps, contrast);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::KreisProfil(CI2Matrix* image, int centreRow, int centreColumn, int pointRow,
                                                   int pointColumn, int capacity, int* angles, int* values,
                                                   int sampleCount, double spacing, int* count)
{
    *count = ::KreisProfil(*image, centreRow, centreColumn, pointRow, pointColumn, capacity, angles, values,
                           sampleCount, spacing);
    return 0;
}

// The region does the counting and the image is merely its source, so both pointers must be valid.
// The four histograms are passed on in the order given, with no phase mapping as in
// ZeilenMittelBayerPhase.
int VektorMatrixAlgorithmenInterface1::HistogrammBayer(CBereich_Offset* region, int topBin, CI2Matrix* image, int* h0,
                                                       int* h1, int* h2, int* h3, int /*flag*/)
{
    region->HistogrammBayer(topBin, *image, h0, h1, h2, h3);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::Histogramm(CBereich* region, int topBin, CI2Matrix* image, int* histogram,
                                                  int /*flag*/)
{
    region->Histogramm(topBin, *image, histogram);
    return 0;
}

// Vector filters.

int VektorMatrixAlgorithmenInterface1::VektorMeanFilter(int window, int length, const int* input, int* output,
                                                        int /*flag*/)
{
    // A refused window writes nothing and stays 0, as callers keep their
    // input as its own smooth form; a window array that cannot be had is 2,
    // since an unsmoothed output would pass for a smoothed one.
    VektorMeanFilter000 filter;
    // The filter's 1 for a refused window is folded into 0. For example, window 1 over 100 samples
    // gives 1 from Filterung, 0 from here, and an output that still holds whatever the caller had
    // put there.
    return filter.Filterung(window, length, input, output) == 2 ? 2 : 0;
}

int VektorMatrixAlgorithmenInterface1::VektorGaussFilter(int halfWidth, int length, const int* input, int* output,
                                                         int /*flag*/)
{
    // A refused half-width leaves the output as it was; an allocation
    // failure (2) reaches the caller.
    VektorGaussFilter000 filter;
    // Refusal example: halfWidth 5 with length 6 fails since 6 - 2 = 4 is below 5, while length 7
    // passes. The allocation failure travels as a thrown int 2, not as a return value, so callers
    // need a catch for it, unlike with VektorMeanFilter.
    static_cast<void>(filter.Filterung(halfWidth, length, input, output));  // answers 0
    return 0;
}

int VektorMatrixAlgorithmenInterface1::VektorKastenFilter(int halfWidth, int length, const int* input, int* output,
                                                          int /*flag*/)
{
    // The same condition that the filter's Init states, tested before a filter exists. A halfWidth
    // of 2 makes a window of 5, so length must be at least 7. The exception is a plain int and is
    // not caught by handlers for std::exception.
    if (halfWidth < 1 || 2 * halfWidth + 1 > length - 2)
        throw 7;
    VektorKastenFilter000 filter;
    // This 1 means done, whereas the 1 of VektorMeanFilter000 means refused. It is replaced by 0
    // so that callers see the interface's usual success value.
    static_cast<void>(filter.Filterung(halfWidth, length, input, output));  // answers 1
    return 0;
}

int VektorMatrixAlgorithmenInterface1::VektorAutokorrelation(int length, const int* input, int* output)
{
    // A fresh object per call starts with a mean of 0.0 and no vector attached, so nothing carries
    // over from an earlier input.
    VektorAutokorrelation000 filter;
    static_cast<void>(filter.Berechnung(length, input, output));  // answers 0
    return 0;
}

// Statistics and element-wise operations answer 0: refusals leave the data
// as it was.

int VektorMatrixAlgorithmenInterface1::LineareRegression(int n, const int* x, const int* y, double* slope,
                                                         double* offset, int mode)
{
    // The fit through the origin gets no offset pointer, so the 0 has to be stored here; otherwise
    // the caller would read a stale offset. It is stored before the fit, hence even if the fit is
    // refused. Modes other than 1, such as 0 or 2, take the full line.
    if (mode == 1) {
        *offset = 0.0;
        static_cast<void>(IntVektorRegressionUrsprung(n, x, y, slope));
    } else {
        static_cast<void>(IntVektorRegression(n, x, y, slope, offset));
    }
    return 0;
}

int VektorMatrixAlgorithmenInterface1::VektorStatistik(int n, const int* values, CBildInfo* info)
{
    static_cast<void>(IntVektorStatistik(n, values, info));
    return 0;
}

// shift, maximum and n are adjacent ints, so exchanged arguments compile without complaint; the
// order has to match the free function's.
int VektorMatrixAlgorithmenInterface1::SchiebeLinksBegrenzt(int shift, int maximum, int n, int* values)
{
    static_cast<void>(IntVektorSchiebenLinksBegrenzt(shift, maximum, n, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SchiebeLinks(int shift, int n, int* values)
{
    static_cast<void>(IntVektorSchiebenLinks(shift, n, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SchiebeRechts(int shift, int n, int* values)
{
    static_cast<void>(IntVektorSchiebenRechts(shift, n, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::AddiereBegrenzt(int offset, int maximum, int n, int* values)
{
    static_cast<void>(IntVektorAddierenBegrenzt(offset, maximum, n, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::Addiere(int offset, int n, int* values)
{
    static_cast<void>(IntVektorAddieren(offset, n, values));
    return 0;
}

// There is a single array for input and result, as in the other element-wise calls, so a caller
// that still needs the old values must copy them first.
int VektorMatrixAlgorithmenInterface1::Skaliere(double factor, int n, int* values)
{
    static_cast<void>(IntVektorSkalieren(factor, n, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::Rotiere(int shift, int n, int* values)
{
    static_cast<void>(IntVektorRotieren(shift, n, values));
    return 0;
}

int VektorMatrixAlgorithmenInterface1::Quadriere(int n, int* values)
{
    static_cast<void>(IntVektorQuadrieren(n, values));
    return 0;
}
