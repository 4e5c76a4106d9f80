/*
 * Forwards the region, mosaic and three planes to LaufD012, instantiated for this class, and
 * returns its result unchanged.
 */
#include "BMFarbinterpolationD019.h"

#include "BMFarbinterpolationDLauf.h"

int BMFarbinterpolationD019::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD012<BMFarbinterpolationD019>(region, mosaic, plane1, plane2, plane3);
}
