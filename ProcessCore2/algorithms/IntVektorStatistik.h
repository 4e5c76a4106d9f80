#pragma once

class CBildInfo;

// Kernels on caller-owned int vectors (profiles, histograms, correction
// tables). Results: 0 done, 1 refused with the data left unchanged.

// Count, mean, sample deviation and first extremes at (index, 0). An empty
// vector gives an all-zero record.
[[nodiscard]] int IntVektorStatistik(int n, const int* v, CBildInfo* info);
// y = slope * x through the origin; 1 and 0 written when sum(x * x) is 0.
[[nodiscard]] int IntVektorRegressionUrsprung(int n, const int* x, const int* y, double* slope);
// Least-squares line; 1 and zeros written when all x are equal.
[[nodiscard]] int IntVektorRegression(int n, const int* x, const int* y, double* slope, double* offset);

// Lowest bin whose tail sum up to `top` reaches total - percent of total.
[[nodiscard]] int HistogrammPerzentilOben(int top, int total, const int* histogram, double percent, int* index);
// Largest bin whose cumulative sum stays within percent of the whole
// (top when the threshold takes everything, 0 when even bin 0 exceeds it).
[[nodiscard]] int HistogrammPerzentil(int top, const int* histogram, double percent, int* index);

[[nodiscard]] int IntVektorQuadrieren(int n, int* v);
// Cyclic shift towards higher indices.
[[nodiscard]] int IntVektorRotieren(int shift, int n, int* v);
[[nodiscard]] int IntVektorSkalieren(double factor, int n, int* v);
[[nodiscard]] int IntVektorAddierenBegrenzt(int offset, int maximum, int n, int* v);
[[nodiscard]] int IntVektorAddieren(int offset, int n, int* v);
// The shifts refuse a shift outside 1..31.
[[nodiscard]] int IntVektorSchiebenRechts(int shift, int n, int* v);
[[nodiscard]] int IntVektorSchiebenLinksBegrenzt(int shift, int maximum, int n, int* v);
[[nodiscard]] int IntVektorSchiebenLinks(int shift, int n, int* v);
