/*
 * Turns colour matrices given as doubles into integer records with 10 fractional bits and the
 * saturation thresholds that go with them. The initialisers with channel limits all run through
 * Kanalgrenzen, where the sign of the output maximum decides which threshold pair is written.
 * Range checks come before the first write.
 */
#include "FarbtransformationsKoeffizienten000.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// NaN fails the first comparison and the test against 0, so it ends as INT_MIN; values in range
// are truncated toward zero.
[[nodiscard]] int Saettigend(double v)
{
    // NaN and values outside int would make the conversion undefined.
    if (!(v > double(INT_MIN)))
        return v > 0 ? INT_MAX : INT_MIN;
    if (v >= double(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

void Skaliert(double d, const double* matrix, int* out)
{
    // With d = 1, 0.299 becomes 306.676 and so 306, while -0.1687 becomes -172.2488 and so -172.
    for (int i = 0; i < 9; ++i)
        out[i] = Saettigend(d * matrix[i] * 1024.0 + 0.5);
}

// Lowers the threshold below the accumulator of each row for the limited
// white, then keeps it at 99.61 % of full scale or more.
int64_t Schwelle(const int* c, const int* g, int64_t vollausschlag)
{
    int64_t schwelle = vollausschlag;
    for (int r = 0; r < 3; ++r) {
        // s is the row's accumulator for the limited white, and s - 1 lets that white itself
        // exceed the threshold. With limits of 4095, a row sum of 1022 gives 4185090 and so
        // 4185089, above the floor of 4176926.
        const int64_t s = int64_t(c[3 * r]) * g[0] + int64_t(c[3 * r + 1]) * g[1] + int64_t(c[3 * r + 2]) * g[2];
        if (schwelle >= s)
            schwelle = s - 1;
    }
    const int64_t boden = static_cast<int64_t>(double(vollausschlag) * 0.9961);
    return std::max(schwelle, boden);
}

} // namespace

[[nodiscard]] int FestkommaKoeffizient(double v)
{
    return Saettigend(v * 1024.0 + 0.5);
}

int FarbtransformationsKoeffizienten000::Init(int offsetWert, int maximum, const double* matrix)
{
    if (offsetWert >= maximum)
        return -1;
    const double d = double(maximum) / (double(maximum) - double(offsetWert));
    Skaliert(d, matrix, koeffizienten);
    lmax = maximum;
    vollausschlag = int64_t(maximum) * 1024;
    schwelle = vollausschlag;
    offset = offsetWert;
    return 0;
}

int FarbtransformationsKoeffizienten000::Kanalgrenzen(int offsetWert, const int* limits, int outputMaximum,
                                                      bool skalieren, const double* matrix)
{
    const int l = std::max({limits[0], limits[1], limits[2], 1});
    if (offsetWert >= l)
        return -1;
    double d = double(l) / (double(l) - double(offsetWert));
    if (skalieren)
        d *= double(outputMaximum) / double(l);
    Skaliert(d, matrix, koeffizienten);
    lmax = l;
    offset = offsetWert;
    // Each limit shrinks in proportion: 2048 with l = 4095 and offset 95 loses 47 and gives 2001.
    for (int k = 0; k < 3; ++k)
        eingangsgrenzen[k] = static_cast<int>(limits[k] - int64_t(limits[k]) * offsetWert / l);
    // Negative selects the plain pair; the callers that pass an output maximum clamp it to 0 so
    // that it cannot. Coefficients and input limits must already be set, since Schwelle reads
    // them.
    if (outputMaximum < 0) {
        vollausschlag = int64_t(l) * 1024;
        schwelle = Schwelle(koeffizienten, eingangsgrenzen, vollausschlag);
    } else {
        vollausschlag8 = int64_t(outputMaximum) * 1024;
        schwelle8 = Schwelle(koeffizienten, eingangsgrenzen, vollausschlag8);
    }
    return 0;
}

int FarbtransformationsKoeffizienten000::InitMitKanalgrenzen(int offsetWert, const int* limits, const double* matrix)
{
    return Kanalgrenzen(offsetWert, limits, -1, false, matrix);
}

int FarbtransformationsKoeffizienten000::InitMitAusgabegrenze(int offsetWert, const int* limits, int outputMaximum,
                                                              const double* matrix)
{
    return Kanalgrenzen(offsetWert, limits, std::max(outputMaximum, 0), false, matrix);
}

int FarbtransformationsKoeffizienten000::InitMitAusgabeskalierung(int offsetWert, const int* limits,
                                                                  int outputMaximum, const double* matrix)
{
    return Kanalgrenzen(offsetWert, limits, std::max(outputMaximum, 0), true, matrix);
}

int FarbtransformationsKoeffizienten001::Init(int, int maximumWert, const double* first, const double* second)
{
    // Factor 1: no offset enters these coefficients, and no input is refused.
    Skaliert(1.0, first, erste);
    Skaliert(1.0, second, zweite);
    maximum = maximumWert;
    vollausschlag = int64_t(maximumWert) * 1024;
    schwelle = vollausschlag;
    return 0;
}
