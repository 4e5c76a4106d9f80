#pragma once

class CBildInfo;

// Kernels on caller-owned int vectors (profiles, histograms, correction
// tables). Results: 0 done, 1 refused with the data left unchanged.

// Count, mean, sample deviation and first extremes at (index, 0). An empty
// vector gives an all-zero record.
int IntVektorStatistik(int n, const int* v, CBildInfo* info);
// y = slope * x through the origin; 1 and 0 written when sum(x * x) is 0.
int IntVektorRegressionUrsprung(int n, const int* x, const int* y, double* slope);
// Least-squares line; 1 and zeros written when all x are equal.
int IntVektorRegression(int n, const int* x, const int* y, double* slope, double* offset);

// Lowest bin whose tail sum up to `top` reaches total - percent of total.
int HistogrammPerzentilOben(int top, int total, const int* histogram, double percent, int* index);
// Largest bin whose cumulative sum stays within percent of the whole
// (top when the threshold takes everything, 0 when even bin 0 exceeds it).
int HistogrammPerzentil(int top, const int* histogram, double percent, int* index);

int IntVektorQuadrieren(int n, int* v);
// Cyclic shift towards higher indices.
int IntVektorRotieren(int shift, int n, int* v);
int IntVektorSkalieren(double factor, int n, int* v);
int IntVektorAddierenBegrenzt(int offset, int maximum, int n, int* v);
int IntVektorAddieren(int offset, int n, int* v);
// The shifts refuse a shift outside 1..31.
int IntVektorSchiebenRechts(int shift, int n, int* v);
int IntVektorSchiebenLinksBegrenzt(int shift, int maximum, int n, int* v);
int IntVektorSchiebenLinks(int shift, int n, int* v);
