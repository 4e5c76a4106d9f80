/*
 * Limits the term count to what the array can hold.
 */
#include "RGBErweiterung000.h"

RGBErweiterung000::RGBErweiterung000() = default;

int RGBErweiterung000::Gueltig() const
{
    if (AnzahlTerme < 0)
        return 0;
    return AnzahlTerme > kMaxTerme ? kMaxTerme : AnzahlTerme;
}
