/*
 * Walks a row two pixels per call in either direction, marking non-zero pixels and never clearing
 * a mark.
 */
#include "BlemishClusterSuche6.h"

int BlemishClusterSuche6::SchrittVorwaerts()
{
    for (int i = 0; i < 2 && pos < segmentLaenge; ++i, ++pos)
        if (zeile[pos] != 0)
            markZeile[pos] = 1;
    return 1;
}

int BlemishClusterSuche6::SchrittRueckwaerts()
{
    for (int i = 0; i < 2 && pos > -1; ++i, --pos)
        if (zeile[pos] != 0)
            markZeile[pos] = 1;
    return 1;
}
