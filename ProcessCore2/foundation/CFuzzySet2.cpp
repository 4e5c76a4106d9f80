#include "CFuzzySet2.h"

#include <algorithm>

CFuzzySet2::CFuzzySet2() : tabelle(new int[kGroesse]) {}

int CFuzzySet2::InitRampen(int inner, int outer)
{
    const int c = zentrum;
    outer = std::min(std::max(outer, 0), c);
    inner = std::min(std::max(inner, 0), outer);
    innen = inner;
    aussen = outer;
    stufeNiedrig = 0;
    stufeMitte = 128;
    stufeHoch = 256;
    int* t = tabelle.get();
    const int breite = outer - inner;
    for (int i = 0; i < c - outer; ++i)
        t[i] = 0;
    for (int k = 0; k < breite; ++k) {
        t[c - outer + k] = (128 * k) / breite;
        t[c + inner + k] = 128 + (128 * k) / breite;
    }
    for (int i = c - inner; i < c + inner; ++i)
        t[i] = 128;
    for (int i = c + outer; i < 2 * c; ++i)
        t[i] = 256;
    return 1;
}
