// Services of the development facade beside its entry points: single values
// through the tone tables, zoom, cut and shrink without a list, the scan
// size, the image-type conversion, the LLIDA size, the recursive low-pass
// images and the release of the scratch images.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungIntern.h"
#include "BildEntwicklungStufen.h"
#include "RalixFarbtransformationsInterface1.h"

#include <algorithm>
#include <climits>

namespace {

// Index of a value rounded to the nearest entry of a table with the last
// index groesse; values outside it (and NaN) take the nearer end.
[[nodiscard]] int TabellenIndex(double wert, int groesse)
{
    const double x = wert + 0.5;
    if (!(x >= 1.0))
        return 0;
    if (x >= static_cast<double>(groesse))
        return groesse;
    return static_cast<int>(x);
}

// Offsets of a centred cut: half the size difference, made even towards 0
// so that the cut keeps the Bayer phase of the planes it came from.
[[nodiscard]] int Mitte(int ein, int aus)
{
    const int h = static_cast<int>((static_cast<long long>(ein) - aus) / 2);
    return h >= 0 ? h & ~1 : -(-h & ~1);
}

[[nodiscard]] bool Planes(const C3I2Matrizen* b)
{
    return b && b->rows > 0 && b->columns > 0 && b->planes[0] && b->planes[1] && b->planes[2];
}

// Whether rows × columns at the offset lie inside an image of rows × columns.
[[nodiscard]] bool Innerhalb(const int* pos, int rows, int columns, int bildRows, int bildColumns)
{
    return pos[0] >= 0 && pos[1] >= 0 && static_cast<long long>(pos[0]) + rows <= bildRows &&
           static_cast<long long>(pos[1]) + columns <= bildColumns;
}

}  // namespace

void BildEntwicklungInterface1::ProcessingStart(const char* label)
{
    ErgebnisAnzahl = 0;
    static_cast<void>(Zeitprotokoll->Reset());  // cannot fail
    static_cast<void>(Zeitprotokoll->AddEntry(0, label));  // a full log drops entries; never fails
    BildZaehler = BildZaehler >= 999999 ? 0 : BildZaehler + 1;
    EntwicklungBeginnt();
}

int BildEntwicklungInterface1::ScanBildGroesse(const int* groesse, int* scanGroesse)
{
    if (!groesse || !scanGroesse)
        return 4;
    const long long rows = static_cast<long long>(ScanInOut[0]) * (groesse[0] / 2 + 1);
    const long long columns = static_cast<long long>(ScanInOut[1]) * (groesse[1] / 2 + 1);
    if (rows < INT_MIN || rows > INT_MAX || columns < INT_MIN || columns > INT_MAX)
        return 2;
    scanGroesse[0] = static_cast<int>(rows);
    scanGroesse[1] = static_cast<int>(columns);
    return 0;
}

int BildEntwicklungInterface1::BildTypKonvertierung(const CI2Matrix* ein, CI2Matrix* aus)
{
    // Only the blocks that decide the image type: the selection, the
    // correction block and the two demosaicing lists.
    using bildentwicklung::BlockLaden;
    BlockLaden(*this, 5000, PipelineAuswahl2[0], AuswahlVariante[0]);
    BlockLaden(*this, 4000, PipelineAuswahl2[3], AuswahlVariante[3]);
    for (int id : {3000, 13000}) {
        const int pos = bildentwicklung::ListenPosition(id);
        BlockLaden(*this, id, PipelineAuswahl[pos], PipelineVariante[pos]);
    }
    int typ = 1;
    static_cast<void>(BildTypErmitteln(&typ));  // only reads the chosen lists
    return BildTypUmwandeln(typ, ein, aus, 0);
}

int BildEntwicklungInterface1::HoleLLIDABildGroesse(int32_t* groesse)
{
    if (!groesse)
        return 4;
    groesse[0] = LlidaGroesse[0];
    groesse[1] = LlidaGroesse[1];
    return 0;
}

int BildEntwicklungInterface1::GetRekursivenTiefpassReferenz(CI2Matrix* bild)
{
    return BildAlgorithmen->GetRekursivenTiefpassReferenz(bild);
}

int BildEntwicklungInterface1::GetRekursivenTiefpassTPBild(CI2Matrix* bild)
{
    return BildAlgorithmen->GetRekursivenTiefpassTPBild(bild);
}

namespace {

// The grey value through the raw-mosaic table, after the common start.
[[nodiscard]] int MosaikWert(BildEntwicklungInterface1& be, double wert, uint16_t* v)
{
    // What it loads for the table is the lookup's alone.
    const BildEntwicklungInterface1::Lauf lauf{be};
    be.ProcessingStart("Processing Start");
    // The table follows the blocks the caller chose, as a run would. No
    // run's guard is around to take memory running out: the load answers it
    // here, and the table must not be built from what it left. The blocks'
    // own refusals leave the settings the table then follows.
    if (const int e = be.ProcessingPrm(); e == BildEntwicklungInterface1::kKeinSpeicher)
        return e;
    if (const int r = be.BaueLutKette())
        return r;
    // A value outside the table reads its nearer end rather than memory
    // beyond it.
    *v = be.Luts.BmLut[TabellenIndex(wert, be.Luts.Lut2Groesse)];
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::ProcessingWertI1(double wert, uint8_t* aus)
{
    uint16_t v = 0;
    if (const int r = MosaikWert(*this, wert, &v))
        return r;
    // The shift that brings the maximum into 8 bits: 6 for 14-bit data.
    const int n = stufen::AchtBitShift(BildKorrekturInt[2]);
    if (aus)
        *aus = static_cast<uint8_t>(std::min(v >> n, 255));
    static_cast<void>(Zeitprotokoll->AddEntry(1, "Processing End"));  // a full log drops entries; never fails
    return 0;
}

int BildEntwicklungInterface1::ProcessingWertI2(double wert, uint16_t* aus)
{
    uint16_t v = 0;
    if (const int r = MosaikWert(*this, wert, &v))
        return r;
    if (aus)
        *aus = v;
    static_cast<void>(Zeitprotokoll->AddEntry(1, "Processing End"));  // a full log drops entries; never fails
    return 0;
}

namespace {

// The colour through gains normalised to the largest, the black level and
// the maximum of the working image, and the colour transformation; the
// indices into the output tables with the last index groesse.
[[nodiscard]] int FarbIndizes(BildEntwicklungInterface1& be, double r, double g, double b, int groesse, int* index)
{
    const double* gain = be.BildKorrekturDouble;
    if (!(gain[0] > 0.0 && gain[1] > 0.0 && gain[2] > 0.0))
        return -1;
    const double schwarz = be.BildInOutInt[0];
    const double maximum = be.BildInOutInt[2];
    const double G = std::max({gain[0], gain[1], gain[2]});
    const double ein[3] = {r, g, b};
    double c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = std::min(std::max(ein[k] - schwarz, 0.0) * G / gain[k], maximum);
    double o[3] = {1.0, 1.0, 1.0};
    be.Farbtransformation->TransformierePixel(c[0], c[1], c[2], &o[0], &o[1], &o[2], -1);
    for (int k = 0; k < 3; ++k)
        index[k] = TabellenIndex(o[k], groesse);
    return 0;
}

// One colour through the current tables into whichever outputs are given;
// aus reads the output table at an index.
template <class T, class Aus>
[[nodiscard]] int RGBWert(BildEntwicklungInterface1& be, double r, double g, double b, T* rAus, T* gAus, T* bAus, Aus aus)
{
    const BildEntwicklungInterface1::Lauf lauf{be};
    be.ProcessingStart("Processing Start");
    // As in MosaikWert: memory running out in the load is answered here.
    if (const int e = be.ProcessingPrm(); e == BildEntwicklungInterface1::kKeinSpeicher)
        return e;
    if (const int f = be.UpdateLuts())
        return f;
    int index[3];
    if (const int f = FarbIndizes(be, r, g, b, be.Luts.LutGroesse, index))
        return f;
    T* ziel[3] = {rAus, gAus, bAus};
    for (int k = 0; k < 3; ++k)
        if (ziel[k])
            *ziel[k] = aus(index[k]);
    static_cast<void>(be.Zeitprotokoll->AddEntry(1, "Processing End"));  // a full log drops entries; never fails
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::ProcessingRGBWertI1(double r, double g, double b, uint8_t* rAus, uint8_t* gAus,
                                                   uint8_t* bAus)
{
    return RGBWert(*this, r, g, b, rAus, gAus, bAus,
                   [&](int i) { return static_cast<uint8_t>(Luts.AusgabeLut8[i] & 0xff); });
}

int BildEntwicklungInterface1::ProcessingRGBWertI2(double r, double g, double b, uint16_t* rAus, uint16_t* gAus,
                                                   uint16_t* bAus)
{
    return RGBWert(*this, r, g, b, rAus, gAus, bAus, [&](int i) { return Luts.AusgabeLut[i]; });
}

int BildEntwicklungInterface1::HilfsbilderFreigeben()
{
    // The band frame's own scratch for the last band goes too: it is remade
    // by the next band set-up that needs it.
    bildentwicklung::HilfsbilderLoesen(*this);
    // A frame number no run can follow on: the next LLIDA run starts anew.
    LlidaBildNummer = -2;
    LlidaSchritte = -1;
    BildZaehler = 0;
    BildZaehlerA = 0;
    return 0;
}

// The zoom entry points set the caller's images as the kind's input and zoom
// target and leave the rest to the zoom stage.

int BildEntwicklungInterface1::ProcessingZoomRGB_CI1(C3I1Matrix* ein, C3I1Matrix* aus)
{
    bildentwicklung::Ausgang w(aus);
    return w.Lauf([&] {
        ProcessingStart("Processing Start");
        // The scaling reads and writes three-byte pixels.
        if ((ein && !AchtBitSchreibbar(*ein)) || (aus && !AchtBitSchreibbar(*aus))) {
            w.Schreibt();
            return 3;
        }
        const bildentwicklung::CallImages bilder(*this);
        BildRgbCI1 = RgbCI1Ein = ein;
        AusgangRgbCI1 = RgbCI1Ziel = aus;
        return RGBC1ZoomTransformation(-1);
    });
}

int BildEntwicklungInterface1::ProcessingZoomRGB_I2(C3I2Matrizen* ein, C3I2Matrizen* aus)
{
    bildentwicklung::Ausgang w(aus);
    return w.Lauf([&] {
        ProcessingStart("Processing Start");
        const bildentwicklung::CallImages bilder(*this);
        BildRgbI2 = RgbI2Ein = ein;
        AusgangRgbI2 = RgbI2Ziel = aus;
        return RGBZoomTransformation(-1);
    });
}

int BildEntwicklungInterface1::ProcessingZoomBM_I2(CI2Matrix* ein, CI2Matrix* aus)
{
    bildentwicklung::Ausgang w(aus);
    return w.Lauf([&] {
        ProcessingStart("Processing Start");
        const bildentwicklung::CallImages bilder(*this);
        EingangBmI2 = BmI2Ein = ein;
        AusgangBmI2 = BmI2Ziel = aus;
        return I2ZoomTransformation(-1);
    });
}

int BildEntwicklungInterface1::ProcessingZoomBM_I1(CI1Matrix* ein, CI1Matrix* aus)
{
    bildentwicklung::Ausgang w(aus);
    return w.Lauf([&] {
        ProcessingStart("Processing Start");
        const bildentwicklung::CallImages bilder(*this);
        EingangBmI1 = BmI1Ein = ein;
        AusgangBmI1 = BmI1Ziel = aus;
        return I1ZoomTransformation(-1);
    });
}

namespace {

// The run-log record of a cut or shrink; a refused one keeps only code,
// variant, argument and reload flag, and the index stays.
void Eintrag(BildEntwicklungInterface1& be, int code)
{
    int32_t* e = be.ErgebnisListe[std::clamp(be.ErgebnisAnzahl, 0, BildEntwicklungInterface1::kErgebnisRaum - 1)];
    e[0] = code;
    e[1] = 0;
    e[2] = 2;
    e[3] = 0;
}

void Abschluss(BildEntwicklungInterface1& be)
{
    const int k = std::clamp(be.ErgebnisAnzahl, 0, BildEntwicklungInterface1::kErgebnisRaum - 1);
    be.ErgebnisListe[k][4] = 0;
    be.ErgebnisListe[k][5] = be.HoleLaufzeit();
    if (k < be.ErgebnisKapazitaet && k + 1 < BildEntwicklungInterface1::kErgebnisRaum)
        be.ErgebnisAnzahl = k + 1;
}

}  // namespace

int BildEntwicklungInterface1::ProcessingCut(const C3I2Matrizen* ein, C3I2Matrizen* aus, const int* position)
{
    bildentwicklung::Ausgang w(aus);
    return w.Lauf([&] {
        ProcessingStart("ProcessingCut Start");
        if (!Planes(ein) || !Planes(aus))
            return 4;
        const int mitte[2] = {Mitte(ein->rows, aus->rows), Mitte(ein->columns, aus->columns)};
        const int* pos = position ? position : mitte;
        Eintrag(*this, 80);
        if (!Innerhalb(pos, aus->rows, aus->columns, ein->rows, ein->columns))
            return 3;
        // The position was checked inside both: the copy answers 0.
        static_cast<void>(BildAlgorithmen->BereichKopierenRGB(pos, ein, aus));
        stufen::AlgorithmenLog(*this, *BildAlgorithmen);
        Abschluss(*this);
        return 0;
    });
}

int BildEntwicklungInterface1::ProcessingShrink(C3I2Matrizen* bild, const int* groesse, const int* position)
{
    bildentwicklung::Ausgang w(bild);
    return w.Lauf([&] {
        ProcessingStart("ProcessingShrink Start");
        if (!Planes(bild) || !groesse)
            return 4;
        const int mitte[2] = {Mitte(bild->rows, groesse[0]), Mitte(bild->columns, groesse[1])};
        const int* pos = position ? position : mitte;
        Eintrag(*this, 83);
        // An empty size would leave the planes as they are and report success.
        if (groesse[0] < 1 || groesse[1] < 1 || !Innerhalb(pos, groesse[0], groesse[1], bild->rows, bild->columns))
            return 3;
        // The size and position were checked: the shrink answers 0.
        static_cast<void>(BildAlgorithmen->BildShrinkRGB(pos, bild, groesse));
        stufen::AlgorithmenLog(*this, *BildAlgorithmen);
        Abschluss(*this);
        return 0;
    });
}
