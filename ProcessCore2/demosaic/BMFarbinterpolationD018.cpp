#include "BMFarbinterpolationD018.h"

#include "BMFarbinterpolationDLauf.h"

#include <algorithm>

int BMFarbinterpolationD018::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD012<BMFarbinterpolationD018>(region, mosaic, plane1, plane2, plane3);
}

int BMFarbinterpolationD018::SetzeBereichUndBildGruen(CBereich_Offset* region, CI2Matrix* mosaic)
{
    Begrenzen();
    schrittAnzahl = Schritte(3);
    return BMFarbinterpolationD000::SetzeBereichUndBild(region, mosaic);
}

int BMFarbinterpolationD018::GruenInterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green)
{
    bereich = region;
    mosaik = mosaic;
    ebene2 = green;
    protokollZaehler = 0;
    if (!green || !green->data)
        return 1;
    // The colour planes of the steps before the green passes; throws 2
    // when they cannot be had, freeing what was allocated.
    OwnedI2Matrix farbe1, farbe3;
    farbe1.Allokieren(green->rows, green->columns);
    farbe3.Allokieren(green->rows, green->columns);
    // The green passes reach into these beyond what the steps before them
    // write, and what they read there lands in the green plane's margin:
    // zeroed, the margin never depends on what the heap held.
    for (CI2Matrix* e : {farbe1.get(), farbe3.get()})
        std::fill(e->data, e->data + e->Pixels(), uint16_t(0));
    ebene1 = farbe1.get();
    ebene3 = farbe3.get();
    struct Loesen {
        BMFarbinterpolationD018& o;
        ~Loesen()
        {
            o.PufferFreigeben();
            o.ebene1 = o.ebene3 = nullptr;
        }
    } loesen{*this};
    const int status = ParameterInitUndCheck();
    if (status != 0)
        return status;
    GruenStufen<BMFarbinterpolationD018>();
    return 0;
}
