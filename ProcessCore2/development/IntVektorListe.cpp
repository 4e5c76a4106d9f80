/*
 * Runs a bounded list inside the caller's array and never reallocates it. Inserting and removing
 * shift items in place; a full list drops a new value and still answers 0, so a caller compares
 * Anzahl to see whether it was taken. The searches for a free value mark the values present in a
 * temporary flag array sized by the item count, so the items need not be sorted.
 */
#include "IntVektorListe.h"

#include <algorithm>
#include <new>
#include <vector>

IntVektorListe1::IntVektorListe1(int* werte, int kapazitaet, int anzahl)
{
    // A null array gets capacity 0, which cuts the count to 0 as well, so the loops over the items
    // never touch it.
    if (!werte || kapazitaet < 0)
        kapazitaet = 0;
    Werte = werte;
    Kapazitaet = kapazitaet;
    Anzahl = std::clamp(anzahl, 0, kapazitaet);
}

namespace {

// Flags of the values first .. first + length - 1 that the items hold.
std::vector<char> Belegt(const int32_t* werte, int anzahl, long long first, long long length)
{
    std::vector<char> belegt(static_cast<std::size_t>(length), 0);
    for (int i = 0; i < anzahl; ++i) {
        const long long v = werte[i];
        // Values outside the window are skipped and duplicates set the same flag, so the items may
        // hold anything.
        if (v >= first && v < first + length)
            belegt[static_cast<std::size_t>(v - first)] = 1;
    }
    return belegt;
}

}  // namespace

int IntVektorListe1::FreierWertNach(int start, int* wert)
{
    if (!wert)
        return 1;
    // There are no flags below 0.
    if (start < -1)
        start = -1;
    int m = 0;
    Maximum(&m);
    const long long n = std::max(static_cast<long long>(m) + 1, static_cast<long long>(Anzahl));
    // Among any Anzahl + 1 consecutive values one is free, so the search
    // needs flags for no more than that many candidates; n - 1 itself is
    // never a candidate.
    const long long first = static_cast<long long>(start) + 1;
    // Items 0, 1, 5 and start 0 give n = 6 and candidates 1 .. 4; 1 is taken, so the answer is 2.
    const long long end = std::min(n - 1, first + Anzahl + 1);
    if (end > first) {
        std::vector<char> belegt;
        try {
            belegt = Belegt(Werte, Anzahl, first, end - first);
        } catch (const std::bad_alloc&) {
            return 2;
        }
        for (long long i = first; i < end; ++i) {
            if (!belegt[static_cast<std::size_t>(i - first)]) {
                *wert = static_cast<int>(i);
                return 0;
            }
        }
    }
    *wert = start;
    return 1;
}

int IntVektorListe1::KleinsterFreierWert(int* wert)
{
    if (!wert)
        return 1;
    // Anzahl items leave one of 0 .. Anzahl free, and Anzahl is never above
    // n, so the answer lies there.
    std::vector<char> belegt;
    try {
        belegt = Belegt(Werte, Anzahl, 0, static_cast<long long>(Anzahl) + 1);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    int i = 0;
    // At most Anzahl of the Anzahl + 1 flags are set, so the loop stops without a bound: items 0,
    // 1, 3 give 2.
    while (belegt[static_cast<std::size_t>(i)])
        ++i;
    *wert = i;
    return 0;
}

int IntVektorListe1::Sortieren()
{
    std::sort(Werte, Werte + Anzahl);
    return 0;
}

int IntVektorListe1::Suche(int* index, int wert)
{
    if (!index)
        return 1;
    *index = -1;
    for (int i = Anzahl - 1; i >= 0; --i) {
        if (Werte[i] == wert) {
            *index = i;
            break;
        }
    }
    return 0;
}

int IntVektorListe1::Entfernen(int index)
{
    if (index < 0)
        return 1;
    if (index >= Anzahl)
        return 0;
    std::copy(Werte + index + 1, Werte + Anzahl, Werte + index);
    --Anzahl;
    return 0;
}

int IntVektorListe1::Maximum(int* maximum)
{
    if (!maximum)
        return 1;
    *maximum = Anzahl > 0 ? *std::max_element(Werte, Werte + Anzahl) : 0;
    return 0;
}

int IntVektorListe1::Einfuegen(int index, int wert)
{
    if (index < 0)
        return 1;
    if (Anzahl >= Kapazitaet)
        return 0;
    if (index >= Anzahl)
        index = Anzahl;
    // Copying from the back moves each item before its place is overwritten; the capacity test
    // above guarantees the extra slot.
    std::copy_backward(Werte + index, Werte + Anzahl, Werte + Anzahl + 1);
    Werte[index] = wert;
    ++Anzahl;
    return 0;
}

int IntVektorListe1::Anhaengen(int wert)
{
    if (Anzahl < Kapazitaet)
        Werte[Anzahl++] = wert;
    return 0;
}
