#pragma once

#include <cstdint>

// Fixed-point forms of a 3 x 3 colour matrix (nine doubles, row by row;
// output channel r = m[3r] x0 + m[3r+1] x1 + m[3r+2] x2). Coefficients carry
// `shift` = 10 fractional bits; an accumulator is the sum of three
// coefficient x input products, taken in 64 bits wherever the bounds of a
// call do not guarantee that 32 bits suffice.
//
// The output threshold lets a kernel decide saturation with one comparison:
// an accumulator above it yields full scale. It sits just below what the
// weakest output row gives for the limited white, so that a saturated
// white-balanced pixel stays white, but never below 99.61 % of full scale.
class FarbtransformationsKoeffizienten000 {
public:
    FarbtransformationsKoeffizienten000() = default;
    virtual ~FarbtransformationsKoeffizienten000() = default;

    // Scale d = maximum / (maximum - offset); threshold = full scale =
    // maximum x 1024; the input limits stay as they are. -1 (record
    // unchanged) when offset >= maximum, which leaves no range to scale.
    [[nodiscard]] int Init(int offset, int maximum, const double* matrix);
    // Lmax = the largest limit (at least 1), d = Lmax / (Lmax - offset),
    // input limit k = L_k - L_k x offset / Lmax, and the threshold from the
    // limited white. -1 (record unchanged) when offset >= Lmax.
    [[nodiscard]] int InitMitKanalgrenzen(int offset, const int* limits, const double* matrix);
    // The same with the threshold pair for 8-bit sources set from the output
    // maximum instead of the plain pair.
    [[nodiscard]] int InitMitAusgabegrenze(int offset, const int* limits, int outputMaximum, const double* matrix);
    // As InitMitAusgabegrenze, with d also scaled by outputMaximum / Lmax.
    [[nodiscard]] int InitMitAusgabeskalierung(int offset, const int* limits, int outputMaximum, const double* matrix);

    int shift = 10;
    int koeffizienten[9] = {};
    // Largest input per channel once the offset is subtracted.
    int eingangsgrenzen[3] = {};
    // Full-scale output value.
    int lmax = 0;
    int64_t schwelle = 0;
    int64_t vollausschlag = 0; // lmax x 1024
    // The pair for the 8-bit Bayer kernels, in units of their output maximum.
    int64_t schwelle8 = 0;
    int64_t vollausschlag8 = 0;
    int offset = 0;

private:
    [[nodiscard]] int Kanalgrenzen(int offset, const int* limits, int outputMaximum, bool skalieren, const double* matrix);
};

// Two matrices for the kernels that pick one per pixel; both scaled by 1.
class FarbtransformationsKoeffizienten001 {
public:
    FarbtransformationsKoeffizienten001() = default;
    virtual ~FarbtransformationsKoeffizienten001() = default;

    // The first argument is not used. Threshold = full scale = maximum x 1024.
    [[nodiscard]] int Init(int unused, int maximum, const double* first, const double* second);

    int shift = 10;
    int erste[9] = {};
    int zweite[9] = {};
    int maximum = 0;
    int64_t schwelle = 0;
    int64_t vollausschlag = 0;
};

// trunc(v x 1024 + 0.5): nearest for positive values, toward zero for
// negative ones (-307.2 gives -306), saturated to the int range.
[[nodiscard]] int FestkommaKoeffizient(double v);
