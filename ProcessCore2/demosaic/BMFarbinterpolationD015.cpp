#include "BMFarbinterpolationD015.h"

#include "BMFarbinterpolationDLauf.h"

int BMFarbinterpolationD015::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD012<BMFarbinterpolationD015>(region, mosaic, plane1, plane2, plane3);
}
