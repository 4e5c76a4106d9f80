#pragma once

#include <cstdint>

// The local operator's per-pixel factors in each instruction-set form the
// library carries. CToneMapping runs the best form the processor has; the
// forms are exposed here so that tests can hold each against the portable
// one, which the others must match bit for bit.
namespace tonerows {

enum class Form { Portable, Sse2, Avx2 };

// Whether this build and this processor can run the form.
[[nodiscard]] bool Available(Form form);

// The form CToneMapping uses: the best this build and processor have, up to
// the held one.
Form Best();

// Holds CToneMapping to forms up to 'form' (Avx2, the default, holds none
// back), so that tests reach the narrower forms' whole runs on any processor:
// factors, box means and mapping. Not for use while a run is under way.
void Hold(Form form);

// Factors of n pixels from their luminance and box mean: 0 for luminance 0,
// HUGE_VAL where the denominator is not positive or NaN, otherwise
// v y / (den p) with den = (ln m - ln y) m + k + y and p the power-table
// entry of y. 'logs' is the log table; 'pairs' holds entry i of the log
// table at 2 i and of the power table at 2 i + 1, or is null for the grey
// factor (p = 1). The form must be available.
void LocalScales(Form form, const uint16_t* lum, const uint16_t* mean, int n, const double* logs,
                 const double* pairs, double v, double k, double* s);
void LocalScales(Form form, const uint8_t* lum, const uint8_t* mean, int n, const double* logs,
                 const double* pairs, double v, double k, double* s);

} // namespace tonerows
