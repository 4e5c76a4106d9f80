// Scan assembly: frames taken at shifted sensor positions go into four
// colour planes on the finer raster, whose borders are then mirrored, whose
// pattern positions are balanced, and whose greens are merged, each step
// through the piezo-scan facade.

#include "BildEntwicklungInterface1.h"

#include "PiezoScanSchritte.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"

#include <cstring>

namespace {

using BE = BildEntwicklungInterface1;

// ScanInOut[0] is the frames per grid column (the row spacing), [1] the
// frames per grid row (the column spacing). An empty grid places nothing and
// would divide by 0.
[[nodiscard]] bool RasterGueltig(const BE& be)
{
    return be.ScanInOut[0] > 0 && be.ScanInOut[1] > 0;
}

void Leeren(CI2Matrix& b)
{
    if (b.data)
        std::memset(b.data, 0, b.Pixels() * sizeof(uint16_t));
}

}  // namespace

int BildEntwicklungInterface1::ProcessingBMV_RGGB_ScanAssemble(int a)
{
    if (!RasterGueltig(*this))
        return 1;
    for (CI2Matrix* b : {&ScanEbene0, &ScanEbene1, &ScanHilfsbild.bild, &ScanEbene2})
        Leeren(*b);
    const int zeilenAbstand = ScanInOut[0];
    const int spaltenAbstand = ScanInOut[1];
    int ergebnis = 0;
    for (int i = 0; ScanBilder && i < ScanAnzahl; ++i) {
        // Reverse order visits the in-order positions backwards, so that
        // every grid position gets its frame whatever the grid's shape.
        const int f = ScanInOut[2] == 0 ? i : ScanAnzahl - 1 - i;
        ScanRaster raster;
        raster.x0 = f % spaltenAbstand;
        raster.y0 = f / spaltenAbstand;
        raster.sx = spaltenAbstand;
        raster.sy = zeilenAbstand;
        const int r = ScanKalibrierung->EinsetzenVierEbenen(a, BildInOutInt[3], &raster, &ScanBilder[i], &ScanEbene0,
                                                            &ScanEbene1, &ScanHilfsbild.bild, &ScanEbene2);
        // A full log drops entries; never fails.
        static_cast<void>(Zeitprotokoll->AddEntry(i + 1, "ProcessingBMV_RGGB_ScanAssemble"));
        if (r != 0)
            ergebnis = 1;
    }
    return ergebnis;
}

int BildEntwicklungInterface1::ProcessingRGGB_ScanComplete(int a)
{
    if (!RasterGueltig(*this))
        return 1;
    ScanRaster raster;
    raster.x0 = 0;
    raster.y0 = 0;
    raster.sx = ScanInOut[1];
    raster.sy = ScanInOut[0];
    const int r = ScanKalibrierung->RaenderSpiegeln(a, BildInOutInt[3], &raster, &ScanEbene0, &ScanEbene1,
                                                    &ScanHilfsbild.bild, &ScanEbene2);
    // A full log drops entries; never fails.
    static_cast<void>(Zeitprotokoll->AddEntry(1, "ProcessingRGGB_ScanComplete"));
    return r != 0 ? 1 : 0;
}

int BildEntwicklungInterface1::ProcessingRGGB_ScanBalance(int a)
{
    if (!RasterGueltig(*this))
        return 1;
    // The pattern record carries the pattern's width in top, its height in
    // left.
    CBereich_Offset muster;
    static_cast<void>(muster.InitMitOffset(ScanInOut[0], ScanInOut[1], 0, 0, 0));  // cannot fail
    const int r = ScanKalibrierung->FlatFieldKorrektur(a, &muster, BildInOutInt[0], BildInOutInt[2], &ScanEbene0,
                                                       &ScanEbene1, &ScanHilfsbild.bild, &ScanEbene2);
    // A full log drops entries; never fails.
    static_cast<void>(Zeitprotokoll->AddEntry(1, "ProcessingRGGB_ScanBalance"));
    return r != 0 ? 1 : 0;
}

int BildEntwicklungInterface1::ProcessingRGGB_RGB_ScanOut(int a)
{
    if (!RasterGueltig(*this))
        return 1;
    CBereich_Offset region;
    static_cast<void>(region.InitMitOffset(0, 0, ScanEbene0.columns - 1, ScanEbene0.rows - 1, 0));  // cannot fail
    const int r = ScanKalibrierung->VerfeinerungImBild(a, &region, BildInOutInt[2], &ScanEbene0, &ScanEbene1,
                                                       &ScanHilfsbild.bild, &ScanEbene2);
    // A full log drops entries; never fails.
    static_cast<void>(Zeitprotokoll->AddEntry(1, "ProcessingRGGB_RGB_ScanOut"));
    return r != 0 ? 1 : 0;
}
