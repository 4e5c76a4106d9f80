/*
 * Sets the two-rows run to a 12-column grid and a margin of 10.
 */
#include "HFFarbinterpolation007.h"

HFFarbinterpolation007::HFFarbinterpolation007()
{
    ueberschrift = "HFFarbinterpolation000";
}

int HFFarbinterpolation007::Einrichten()
{
    EinrichtenZweizeilig(12, 3);
    return 1;
}

int HFFarbinterpolation007::Randbreite()
{
    return 10;
}
