// The image state that the reset to defaults and the destructor release:
// whoever gives the facade stage images, working images, scratch buffers or
// band-frame buffers adds their release here, so that both paths free them.

#include "BildEntwicklungInterface1.h"

#include "BildEntwicklungIntern.h"

void bildentwicklung::HilfsbilderLoesen(BildEntwicklungInterface1& be)
{
    for (HilfsBildI2* b : {&be.HilfsBm0, &be.HilfsBm1, &be.HilfsBm2, &be.HilfsBm3, &be.ScanHilfsbild,
                           &be.BandEndeBmEin, &be.BandEndeBmAus})
        b->Freigeben();
    for (HilfsBildRGB* b : {&be.HilfsRgb1, &be.HilfsRgb2, &be.HilfsRgb3, &be.HilfsRgb4, &be.HilfsRgbCI1Quelle,
                            &be.HilfsRgbZoom, &be.BandEndeRgbEin, &be.BandEndeRgbAus})
        b->Freigeben();
    for (HilfsBildCI1* b : {&be.HilfsRgbCI1, &be.HilfsRgbCI1Zoom, &be.BandEndeCI1Aus, &be.HilfsRgbCI1Partner})
        b->Freigeben();
    std::vector<uint8_t>().swap(be.HilfsBmI1Speicher);
    be.HilfsBmI1 = CI1Matrix{};
}

bildentwicklung::CallImages::CallImages(BildEntwicklungInterface1& b) : be(b)
{
    ++be.SchutzTiefe;
}

bildentwicklung::CallImages::~CallImages()
{
    ForgetCallImages(be);
    --be.SchutzTiefe;
}

void bildentwicklung::ForgetCallImages(BildEntwicklungInterface1& be)
{
    be.EingangBmI1 = be.AusgangBmI1 = be.BmI1Ein = be.BmI1Aus = be.BmI1Ziel = nullptr;
    be.EingangBmI2 = be.AusgangBmI2 = be.BmI2Ein = be.BmI2Aus = be.BmI2Ziel = be.ScanBilder = nullptr;
    be.BildRgbI2 = be.AusgangRgbI2 = be.RgbI2Ein = be.RgbI2Aus = be.RgbI2Ziel = nullptr;
    be.BildRgbCI1 = be.AusgangRgbCI1 = be.RgbCI1Ein = be.RgbCI1Aus = be.RgbCI1Ziel = nullptr;
    be.ScanAnzahl = 0;
    be.ScanEbene0 = be.ScanEbene1 = be.ScanEbene2 = CI2Matrix{};
}

void BildEntwicklungInterface1::BildZustandFreigeben()
{
    // Working images and band frame: the pointers name caller images or the
    // scratch released below, so they go first.
    bildentwicklung::ForgetCallImages(*this);
    BandBmScratch = nullptr;
    BandRgbScratch = nullptr;
    BandEndeEigen = false;
    bildentwicklung::HilfsbilderLoesen(*this);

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
