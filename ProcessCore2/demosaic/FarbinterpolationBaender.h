#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <functional>

class AblaufUeberwachung;

// Runs a single-threaded demosaicing object over a whole mosaic in row
// bands on all cores. Bands are whole row pairs, their height set by the
// frame alone; each band gives a fresh object its rows plus 'rand' rows on
// either side (the reach of the class), into private zeroed planes, and
// keeps only its own rows. Rows of a band therefore come out as in a
// whole-frame run wherever the class's reach stays inside the band's view,
// and never depend on the thread count. Tiles across a band follow the same
// rule along the rows.
struct FarbinterpolationBaender {
    // Rows a band reads beyond its own; rounded up to even so every view
    // starts on the mosaic's phase.
    int rand = 8;
    // Band height in row pairs' rows; 0 picks one from the frame.
    int band = 0;
    // How much of a band's planes is zeroed before the object runs: -1 all
    // of it; n >= 0 only the outer n rows and columns, for classes that
    // read no plane position inside that ring before writing it (14 and 17
    // read outside their area only, and their area keeps 2 or 3 from the
    // view's edges). Either way nothing depends on the band a thread ran
    // before.
    int nullRand = -1;
    // Output rows per mosaic row (2 for classes that double the rows). The
    // planes then have zeilenFaktor times the mosaic's rows; their columns
    // are free, for classes whose planes have fewer columns than the mosaic.
    int zeilenFaktor = 1;
    // Columns of a tile: a band is worked in tiles of this width, each read
    // with 'rand' columns on either side, so that what a thread keeps of a
    // band while the class makes its passes stays in its caches. 0 (or
    // planes of other columns than the mosaic's) works whole rows. Threads
    // take the tiles one by one, unless a monitor is told the progress:
    // then a band's tiles run on one thread.
    int kachel = 0;

    // Runs the object on a band: the region covers the whole view with the
    // run's phase and flag, the planes have zeilenFaktor times the view's
    // rows and the planes' columns. Returns 0 or a failure code.
    using Body = std::function<int(CBereich_Offset& region, CI2Matrix& mosaic, CI2Matrix* const planes[3])>;

    // 0, or 1 when the mosaic or a plane is missing or the planes are not
    // of one size with zeilenFaktor times the mosaic's rows (nothing
    // written), or the first failing band's code; an abort from the monitor
    // returns its code.
    [[nodiscard]] int Run(const CI2Matrix& mosaic, int phase, uint8_t flag, CI2Matrix* const planes[3], const Body& body,
            AblaufUeberwachung* monitor = nullptr) const;

    [[nodiscard]] int BandHoehe(int rows) const;

private:
    // Rows [first, end) and columns [c0, c1) of the planes from a view of
    // rows [von, bis) and columns [s0, s1); n band plane rows.
    [[nodiscard]] int Kachel(const CI2Matrix& mosaic, int phase, uint8_t flag, CI2Matrix* const planes[3], const Body& body,
               int first, int end, int von, int bis, int n, int c0, int c1, int s0, int s1) const;
};
