#pragma once

// What the stage operations of the development facade share: plane records
// of three-plane images, the merge of a worker's timing logs and the common
// updates of the image description (not part of the facade's interface).

#include "BildEntwicklungInterface1.h"

class RalixInterpolationsInterface1;

namespace stufen {

// Plane k of a three-plane image as a single-plane record.
inline CI2Matrix Ebene(const C3I2Matrizen& b, int k)
{
    return CI2Matrix{b.rows, b.columns, b.planes[k]};
}

// Appends the two logs the interpolation object kept for algorithm x (its
// step log, then its run log); nur1 leaves out the run log.
void InterpolationsLogs(BildEntwicklungInterface1& be, RalixInterpolationsInterface1& ip, int x, bool nur1 = false);
void AlgorithmenLog(BildEntwicklungInterface1& be, BildAlgorithmenInterface1& alg);
void FarbLog(BildEntwicklungInterface1& be, RalixFarbtransformationsInterface1& ft);

// After a colour matrix with the white gains: the gains are applied (1.0)
// and integers 9 and 10 name the strength columns the colour blocks 2000 and
// 1000 were chosen with.
void FarbeAngewendet(BildEntwicklungInterface1& be);
// Integers 9 and 10 only (the transformations without white balance).
void FarbSpaltenSetzen(BildEntwicklungInterface1& be);
// Integer 1 and double 3: the curve settings the output table stands for.
void TabellenZustand(BildEntwicklungInterface1& be);
// The output table's last entry, or the current maximum while there is no
// table.
[[nodiscard]] int AusgabeLutEnde(const BildEntwicklungInterface1& be);
// A maximum that indexes the output tables: values above the tables' last
// index read the last entry instead of memory behind the table.
[[nodiscard]] int TabellenGrenze(const BildEntwicklungInterface1& be, int maximum);

// Runs UpdateLuts when the output tables a stage hands on by pointer are
// missing; its result.
[[nodiscard]] int AusgabeLutsBereit(BildEntwicklungInterface1& be);

// The work mosaic of the one-pass demosaicing: HilfsBm1, unless that holds
// the mosaic the demosaicing reads (the newest result of a mosaic list that
// swapped an odd number of times); HilfsBm3 then, which only the bands of the
// mosaic sharpening use, and they have ended by then.
HilfsBildI2& ArbeitsMosaik(BildEntwicklungInterface1& be);

// The smallest k >= 0 with 256 · 2^k >= m.
[[nodiscard]] int AchtBitShift(int m);

// The border test of the demosaicing forms: an algorithm with border r needs
// 2r + 2 below both spans of what it reads.
[[nodiscard]] inline bool Passt(int r, int zeilen, int spalten)
{
    return 2LL * r + 2 < spalten && 2LL * r + 2 < zeilen;
}

// The same for a region, whose spans are bottom - top and right - left.
[[nodiscard]] inline bool Passt(int r, const CBereich_Offset& b)
{
    return Passt(r, b.bottom - b.top, b.right - b.left);
}

// The RivaVerez run of function f (20, 21, 23 to 26, 90, 91 into planes;
// 58, 59 into 8-bit RGB) with argument a; -1 for another function.
[[nodiscard]] int RivaverezEbenen(RalixInterpolationsInterface1& ip, int f, int a, CBereich_Offset* b, CI2Matrix* m, CI2Matrix* e0,
                    CI2Matrix* e1, CI2Matrix* e2);
[[nodiscard]] int RivaverezAcht(RalixInterpolationsInterface1& ip, int f, int a, CBereich_Offset* b, CI2Matrix* m, C3I1Matrix* rgb);

// Whether a RivaVerez function's variant runs on a mosaic of ein into an
// output of aus at Bayer phase p: the region the stage gives it for these
// sizes must hold the border of argument a, and the variant's border strips
// must fit these sizes. The stage refuses what this refuses (3 for the
// region, 4 for the strips), so the size service names no size that it
// does not take.
[[nodiscard]] bool RivaverezLaeuft(BildEntwicklungInterface1& be, int f, int a, int p, const int* ein, const int* aus);

}  // namespace stufen
