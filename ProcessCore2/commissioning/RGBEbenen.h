#pragma once

#include "CI2Matrix.h"

// Binds the three planes A, B, C of an RGB correction: their pointers and
// the geometry every RGB correction keeps (rows, columns, last row and
// column, two and three rows in samples). Planes of different sizes would
// be read past the smaller one's end, so then, or when the caller's own
// condition fails, the pointers stay null and the size 0; false.
template <class Korrektur>
[[nodiscard]] bool EbenenBinden(Korrektur& k, bool bedingung = true)
{
    k.pA = k.pB = k.pC = nullptr;
    k.rows = k.columns = 0;
    const CI2Matrix* a = k.bildA;
    const CI2Matrix* b = k.bildB;
    const CI2Matrix* c = k.bildC;
    if (!a || !b || !c || !a->data || !b->data || !c->data || !bedingung)
        return false;
    if (b->rows != a->rows || b->columns != a->columns || c->rows != a->rows || c->columns != a->columns ||
        a->rows <= 0 || a->columns <= 0)
        return false;
    k.rows = a->rows;
    k.columns = a->columns;
    k.lastRow = k.rows - 1;
    k.lastColumn = k.columns - 1;
    k.zweiZeilen = 2 * k.columns;
    k.dreiZeilen = 3 * k.columns;
    k.pA = a->data;
    k.pB = b->data;
    k.pC = c->data;
    return true;
}
