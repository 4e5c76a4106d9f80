/*
 * Keeps a bounded point list: Init sets the room, and Anhaengen fills it from the front and
 * returns 0 even for a point it drops.
 */
#include "CPunktWertVektor.h"

#include <new>

CPunktWertVektor::CPunktWertVektor() : capacity(100), entries(new CPunktWert[100]()) {}

int CPunktWertVektor::Init(int cap, int s3, int s1, int s2)
{
    count = 0;
    setting1 = s1;
    setting2 = s2;
    setting3 = s3;
    // Freed before the checks, so a failed Init leaves an empty list with capacity 0.
    entries.reset();
    capacity = 0;
    if (cap < 0)
        return 1;
    entries.reset(new (std::nothrow) CPunktWert[cap]());
    if (!entries)
        return 1;
    capacity = cap;
    return 0;
}

int CPunktWertVektor::Anhaengen(int x, int y, int value)
{
    if (count < capacity && entries) {
        CPunktWert& e = entries[std::size_t(count)];
        e.first = y;
        e.second = x;
        e.value = value;
        ++count;
    }
    return 0;
}
