/*
 * Turns values into fuzzy classes and combines those of a sequence. Init fills one table entry per
 * possible value, and the other methods only look these entries up. SetzeErsteKlasse starts the
 * list of combinations and UpdateKlasse extends it by one value. The order matters: with n at 0,
 * as after Reset, UpdateKlasse has nothing to extend and the list stays empty.
 */
#include "CIPPxlKls.h"

#include <algorithm>

namespace {

// Values outside 0 .. 256 are classified as the nearest end.
[[nodiscard]] int Index(int v)
{
    return std::min(std::max(v, 0), CIPPxlKls::kWerte - 1);
}

} // namespace

CIPPxlKls::CIPPxlKls()
{
    static_cast<void>(Init());  // cannot fail
}

int CIPPxlKls::Init()
{
    for (int v = 0; v < kWerte; ++v) {
        if (v == 0 || v == 128 || v == 256) {
            klassenAnzahl[v] = 1;
            ersteKlasse[v] = v / 128;
            erstesGewicht[v] = halb;
            zweiteKlasse[v] = -1;
            zweitesGewicht[v] = 0;
        } else if (v < 128) {
            klassenAnzahl[v] = 2;
            ersteKlasse[v] = 0;
            erstesGewicht[v] = 128 - v;
            zweiteKlasse[v] = 1;
            zweitesGewicht[v] = v;
        } else {
            klassenAnzahl[v] = 2;
            ersteKlasse[v] = 1;
            erstesGewicht[v] = 256 - v;
            zweiteKlasse[v] = 2;
            zweitesGewicht[v] = v - 128;
        }
    }
    return 1;
}

int CIPPxlKls::Reset()
{
    n = 0;
    return 1;
}

int CIPPxlKls::SetzeErsteKlasse(int v)
{
    v = Index(v);
    n = klassenAnzahl[v];
    codes[0] = ersteKlasse[v];
    gewichte[0] = erstesGewicht[v];
    if (n == 2) {
        codes[1] = zweiteKlasse[v];
        gewichte[1] = zweitesGewicht[v];
    }
    return 1;
}

int CIPPxlKls::UpdateKlasse(int v)
{
    v = Index(v);
    // A value with two classes doubles the combinations; when that would
    // overrun the arrays, only its first class is followed.
    const bool doppelt = klassenAnzahl[v] == 2 && 2 * n <= kKombinationen;
    // The second-class branch goes to i + n, beyond the entries still to be read. After 64, the
    // value 32 turns codes 0, 1 with weights 64, 64 into codes 0, 4, 1, 5 with weights 48, 48, 16,
    // 16.
    for (int i = 0; i < n; ++i) {
        const int c = codes[i];
        const int w = gewichte[i];
        if (doppelt) {
            codes[i + n] = 4 * c + zweiteKlasse[v];
            gewichte[i + n] = (w * zweitesGewicht[v]) >> 7;
        }
        codes[i] = 4 * c + ersteKlasse[v];
        gewichte[i] = (w * erstesGewicht[v]) >> 7;
    }
    if (doppelt)
        n *= 2;
    return 1;
}
