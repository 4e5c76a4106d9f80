#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

// Where the samples of one scan frame land on the finer output raster:
// column origin, row origin, column spacing, row spacing. Spacing 2 puts
// the frame back onto its own grid.
struct ScanRaster {
    int x0 = 0;
    int y0 = 0;
    int sx = 2;
    int sy = 2;
    void Init()
    {
        x0 = y0 = 0;
        sx = sy = 2;
    }
};

// gain[i] = (max mean - black) / (mean[i] - black) per table. A position
// without pixels (mean 0) or at the black level keeps gain 1: it carries no
// response to equalise. 1, writing nothing, for n outside 1 .. 40.
int FlatFieldVerstaerkungen(int n, int black, const double* const means[4], double* const gains[4]);

// Prepares four scan frames for the scan phase: each keeps the region its
// phase gives it and has the rest mirrored in from that region. The one-
// pixel form offsets by one pixel, the other by half the spacings. A phase
// outside 0..3 acts as 0. 8, touching nothing, for a spacing so far outside
// the frame that the regions' corners would leave int, for images of
// unequal sizes, and for a region that misses its image's centre (its
// mirror would read past the image).
[[nodiscard]] int ScanRaenderSpiegeln(int phase, const ScanRaster& raster, bool einPixel, CI2Matrix* I1, CI2Matrix* I2,
                        CI2Matrix* I3, CI2Matrix* I4);

// Assembly of one 2 x 2 mosaic frame into colour planes on the raster.
// Written planes are overwritten, planes added into accumulate over calls.
// Every cell whose samples reach no further than the planes' last row and
// column is placed (and counted); its samples before the planes' first row
// or column are dropped. A phase outside 0..3 acts as 0. 1, writing nothing, when a plane is smaller than the
// first.
[[nodiscard]] int ScanEinsetzenVierEbenenMitZaehler(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R,
                                      CI2Matrix* Gz, CI2Matrix* Gs, CI2Matrix* B, int threshold, CI2Matrix* count);
[[nodiscard]] int ScanEinsetzenVierEbenen(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* Gz,
                            CI2Matrix* Gs, CI2Matrix* B);
[[nodiscard]] int ScanEinsetzenDreiEbenen(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                            CI2Matrix* B);
[[nodiscard]] int ScanEinsetzenGruenBeide(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                            CI2Matrix* B);
[[nodiscard]] int ScanEinsetzenGruenZeile(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                            CI2Matrix* B);
[[nodiscard]] int ScanEinsetzenGruenSpalte(int phase, const ScanRaster& raster, const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                             CI2Matrix* B);
