// The image state that the reset to defaults and the destructor release:
// whoever gives the facade stage images, working images, scratch buffers or
// band-frame buffers adds their release here, so that both paths free them.

#include "BildEntwicklungInterface1.h"

void BildEntwicklungInterface1::BildZustandFreigeben()
{
    // Working images and band frame: the pointers name caller images or the
    // scratch released below, so they go first.
    EingangBmI1 = AusgangBmI1 = BmI1Ein = BmI1Aus = BmI1Ziel = nullptr;
    EingangBmI2 = AusgangBmI2 = BmI2Ein = BmI2Aus = BmI2Ziel = ScanBilder = nullptr;
    BildRgbI2 = AusgangRgbI2 = RgbI2Ein = RgbI2Aus = RgbI2Ziel = nullptr;
    BildRgbCI1 = AusgangRgbCI1 = RgbCI1Ein = RgbCI1Aus = RgbCI1Ziel = nullptr;
    ScanAnzahl = 0;
    BandBmScratch = nullptr;
    BandRgbScratch = nullptr;
    BandEndeEigen = false;
    for (HilfsBildI2* b : {&HilfsBm0, &HilfsBm1, &HilfsBm2, &HilfsBm3, &ScanHilfsbild, &BandEndeBmEin, &BandEndeBmAus})
        b->Freigeben();
    for (HilfsBildRGB* b : {&HilfsRgb1, &HilfsRgb2, &HilfsRgb3, &HilfsRgbCI1Quelle, &HilfsRgbZoom, &BandEndeRgbEin,
                            &BandEndeRgbAus})
        b->Freigeben();
    for (HilfsBildCI1* b : {&HilfsRgbCI1, &HilfsRgbCI1Zoom, &BandEndeCI1Aus})
        b->Freigeben();

    // Stage images, white image and the products prepared from them.
    for (GehaltenesBild* b : {&BildStufe1, &BildStufe2, &BildStufe3, &WeissBild})
        b->Freigeben();
    StufenBild.Freigeben();
    WeissReferenz.Freigeben();
    for (BildBeschreibung* d : {&DefektBeschreibung, &BildStufe1Beschreibung, &BildStufe2Beschreibung,
                                &BildStufe3Beschreibung, &StufenBildBeschreibung, &WeissBildBeschreibung,
                                &WeissReferenzBeschreibung, &LlidaBeschreibung})
        *d = BildBeschreibung{};
    for (int32_t* c : {&DefektBinning, &BildStufe1Binning, &BildStufe2Binning, &BildStufe3Binning, &StufenBildBinning,
                       &WeissBildBinning, &WeissReferenzBinning})
        *c = -1;
    DefektListeBereit = false;
    StufenBildBereit = false;
    WeissReferenzBereit = false;
    LlidaGroesse[0] = LlidaGroesse[1] = 0;
    LlidaBaender = 0;
}
