// Corrections of the working 16-bit mosaic in place: black level, blinking
// pixels, defects, the raw-mosaic table and the two outlier medians. Each is
// one call of a worker of set 0; none runs in bands.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungStufen.h"
#include "RalixInterpolationsInterface1.h"

#include <cstring>

namespace {

using BE = BildEntwicklungInterface1;

// Block 503 of the interpolation object: ints 0 and 1 are the row and
// column offset of the image in the sensor, where defect positions apply.
void DefektOffsetSetzen(BE& be, int zeile, int spalte)
{
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    be.Interpolation->HolePrmWerte(503, iw, dw);
    iw[0] = zeile;
    iw[1] = spalte;
    be.Interpolation->SetzePrmWerte(503, iw, dw);
}

// A negative threshold switches a correction off; otherwise it runs from
// that ISO value up.
[[nodiscard]] bool IsoErreicht(const BE& be, int schwelle)
{
    return schwelle >= 0 && be.BildInOutInt[4] >= schwelle;
}

}  // namespace

int BildEntwicklungInterface1::BMOffsetKorrektur(int /*a*/)
{
    const int B = BildInOutInt[0];
    if (BmI2Ein)
        static_cast<void>(BildAlgorithmen->GrauwertAdditionGrau(-B, BmI2Ein));  // answers 0
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    BildInOutInt[0] = 0;
    return 0;
}

int BildEntwicklungInterface1::BMBlinkerKorrektur(int a)
{
    if (!IsoErreicht(*this, BildKorrekturInt[15])) {
        static_cast<void>(Zeitprotokoll->AddEntry(2, "BlinkerDummy"));  // a full log drops entries; never fails
        return 0;
    }
    DefektOffsetSetzen(*this, 0, 0);
    if (BmI2Ein && BmI2Ein->Pixels() > 0) {
        // The correction reads one image and writes the pixels it corrects
        // into another, and never the three rows and columns at the edges:
        // it writes into a copy of the mosaic, which then replaces it.
        if (HilfsBm3.Bereitstellen(BmI2Ein->rows, BmI2Ein->columns))
            return 6;
        const std::size_t bytes = BmI2Ein->Pixels() * sizeof(uint16_t);
        std::memcpy(HilfsBm3.bild.data, BmI2Ein->data, bytes);
        // The correction answers 0; what fails in it throws on to the run's guard.
        static_cast<void>(Interpolation->BlinkerSucheUndKorrektur(a, BmI2Ein, &HilfsBm3.bild));
        std::memcpy(BmI2Ein->data, HilfsBm3.bild.data, bytes);
    }
    stufen::InterpolationsLogs(*this, *Interpolation, a, true);
    return 0;
}

int BildEntwicklungInterface1::BMBlemishKorrektur(int a)
{
    if (!BmI2Ein)
        return 0;
    const int groesse[2] = {BmI2Ein->rows, BmI2Ein->columns};
    if (const int r = DefektListeAnpassen(groesse, 0, 0))
        return r;
    if (!DefektListeBereit)
        return 0;
    DefektOffsetSetzen(*this, BildKorrekturInt[5], BildKorrekturInt[6]);
    // A failed correction may have left the mosaic partly corrected: say so.
    const int r = Interpolation->BlemishKorrigieren(a, BmI2Ein, &BlemishPixel);
    stufen::InterpolationsLogs(*this, *Interpolation, a, true);
    return r != 0 ? 4 : 0;
}

int BildEntwicklungInterface1::BMLutTransformation(int a)
{
    if (const int r = BaueLutKette())
        return r;
    const int S = Luts.Lut2Groesse;
    const uint16_t* tabelle = Luts.BmLut.get();
    if (BmI2Ein && tabelle && S >= 1)
        static_cast<void>(BildAlgorithmen->LookUpTransformation2(S, tabelle, BmI2Ein, a));  // answers 0
    if (BildKorrekturInt[11] != 0 && tabelle && S >= 1) {
        stufen::TabellenZustand(*this);
        BildInOutInt[2] = tabelle[S];
    }
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return 0;
}

int BildEntwicklungInterface1::I2ImxMedianFilter(int a)
{
    if (!IsoErreicht(*this, BildKorrekturInt[24])) {
        static_cast<void>(Zeitprotokoll->AddEntry(2, "IMXMedian"));  // a full log drops entries; never fails
        return 0;
    }
    if (BmI2Ein)
        BildAlgorithmen->AusreisserKorrekturZeilen(BmI2Ein, a);
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return 0;
}

int BildEntwicklungInterface1::BMImxMedianFilter(int a)
{
    if (!IsoErreicht(*this, BildKorrekturInt[24])) {
        static_cast<void>(Zeitprotokoll->AddEntry(2, "BM IMXMedian"));  // a full log drops entries; never fails
        return 0;
    }
    if (BmI2Ein)
        BildAlgorithmen->AusreisserKorrekturBM(BmI2Ein, a);
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return 0;
}
