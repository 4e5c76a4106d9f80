// The band frame of the development facade: band tests, band set-ups with
// their views and scratch images, the band loop and the copy-backs. The
// geometry itself is BandSplit's, which the stand-alone band splitter shares.

#include "BildEntwicklungInterface1.h"

#include "BandSplit.h"
#include "BildEntwicklungStufen.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Range = BandSplit::Range;
using Last = BandSplit::Last;

Range Skaliert(Range r, int faktor, int zeilen)
{
    Range s;
    s.first = std::min(r.first * faktor, zeilen);
    s.count = std::max(0, std::min(r.count * faktor, zeilen - s.first));
    return s;
}

CI2Matrix Sicht(const CI2Matrix& b, Range r)
{
    return CI2Matrix{r.count, b.columns, b.data ? b.data + std::size_t(r.first) * std::size_t(b.columns) : nullptr};
}

CI1Matrix Sicht(const CI1Matrix& b, Range r)
{
    return CI1Matrix{r.count, b.columns, b.data ? b.data + std::size_t(r.first) * std::size_t(b.columns) : nullptr};
}

uint16_t* Ebene(const C3I2Matrizen& b, int k, Range r)
{
    return b.planes[k] ? b.planes[k] + std::size_t(r.first) * std::size_t(b.columns) : nullptr;
}

void Sicht(C3I2Matrizen& v, const C3I2Matrizen& b, Range r)
{
    v.Init(r.count, b.columns, Ebene(b, 0, r), Ebene(b, 1, r), Ebene(b, 2, r));
}

void Sicht(C3I1Matrix& v, const C3I1Matrix& b, Range r)
{
    v.rows = r.count;
    v.columns = b.columns;
    v.farbFormat = b.farbFormat;
    v.alphaZustand = b.alphaZustand;
    v.data = b.data ? b.data + std::size_t(r.first) * std::size_t(b.columns) * BytesProPixel(b) : nullptr;
}

Range Ganz(int rows)
{
    return Range{0, rows};
}

void ZeilenKopieren(CI2Matrix& ziel, const CI2Matrix& quelle)
{
    if (ziel.data && quelle.data && ziel.data != quelle.data)
        std::memcpy(ziel.data, quelle.data, quelle.Pixels() * sizeof(uint16_t));
}

void ZeilenKopieren(C3I2Matrizen& ziel, const C3I2Matrizen& quelle)
{
    const std::size_t n = std::size_t(std::max(quelle.rows, 0)) * std::size_t(std::max(quelle.columns, 0));
    for (int k = 0; k < 3; ++k)
        if (ziel.planes[k] && quelle.planes[k] && ziel.planes[k] != quelle.planes[k])
            std::memcpy(ziel.planes[k], quelle.planes[k], n * sizeof(uint16_t));
}

// What a set-up cuts and where each band reads and writes.
struct Plan {
    enum class Phase { Roh, Arbeit, Keine, Demosaik };

    int zeilen = 0;   // rows of the image the split is made on
    int spalten = 0;  // its columns (for the band regions)
    int reach = 0;
    Last form = Last::OpenEnd;
    // Odd bands, and the last band of an even count under the tail form,
    // write elsewhere than the output.
    bool scratch = false;
    int ein = 1;  // input rows per split row
    int aus = 1;  // output rows per split row
    CI2Matrix* bmEin = nullptr;
    bool bmKopie = false;
    C3I2Matrizen* rgbEin = nullptr;
    bool rgbKopie = false;
    CI2Matrix* bmAus = nullptr;
    C3I2Matrizen* rgbAus = nullptr;
    C3I1Matrix* ci1Aus = nullptr;
    // Work images of the fast demosaicing, for even and odd bands.
    HilfsBildI2* bmArbeit[2] = {};
    HilfsBildRGB* rgbArbeit[2] = {};
    Phase phase = Phase::Keine;
    int fkt = 0;
};

// A plan that splits the rows of b with margin r; tail: odd bands write to
// scratch and the last band of an even count to an image of its own.
template <class Bild>
Plan Schnitt(const Bild& b, int r, Plan::Phase phase, bool tail = false)
{
    Plan p;
    p.zeilen = b.rows;
    p.spalten = b.columns;
    p.reach = r;
    p.phase = phase;
    if (tail) {
        p.form = Last::Tail;
        p.scratch = true;
    }
    return p;
}

}  // namespace

// ---- band tests ----

namespace {

[[nodiscard]] int Pruefen(int zeilen, int n, int r, bool gerade)
{
    return BandSplit::Accepts(zeilen, n, r, gerade) ? 0 : 1;
}

}  // namespace

int BildEntwicklungInterface1::BaenderPruefenBM(int r)
{
    return BmI2Ein ? Pruefen(BmI2Ein->rows, AnzahlBaender, r, false) : 1;
}

int BildEntwicklungInterface1::BaenderPruefenBMRGB(int r)
{
    return RgbI2Aus ? Pruefen(RgbI2Aus->rows, AnzahlBaender, r, false) : 1;
}

int BildEntwicklungInterface1::BaenderPruefenCI1(int r)
{
    return BildRgbCI1 ? Pruefen(BildRgbCI1->rows, AnzahlBaender, r, false) : 1;
}

int BildEntwicklungInterface1::BaenderPruefenBMGerade(int r)
{
    return BmI2Ein ? Pruefen(BmI2Ein->rows, AnzahlBaender, r, true) : 1;
}

int BildEntwicklungInterface1::BaenderPruefenRGB(int r)
{
    return RgbI2Aus ? Pruefen(RgbI2Aus->rows, AnzahlBaender, r, false) : 1;
}

int BildEntwicklungInterface1::BaenderPruefenRGBEin(int r)
{
    return RgbI2Ein ? Pruefen(RgbI2Ein->rows, AnzahlBaender, r, false) : 1;
}

int BildEntwicklungInterface1::BaenderWaehlen(int (BildEntwicklungInterface1::*test)(int), int r)
{
    for (int n = std::min<int>(AnzahlSets, kMaxSets); n >= 2; --n) {
        AnzahlBaender = n;
        if ((this->*test)(r) == 0)
            return n;
    }
    AnzahlBaender = 1;
    return 1;
}

int BildEntwicklungInterface1::BaenderAusfuehren(const std::function<int(int band)>& band)
{
    return BandSplit::Run(std::clamp<int>(AnzahlBaender, 1, kMaxSets), ParallelModus != 0, band);
}

// ---- regions of the demosaicing bands ----

int BildEntwicklungInterface1::Vergroesserungsfaktor(int f)
{
    return BandSplit::Vergroesserungsfaktor(f);
}

int BildEntwicklungInterface1::BandBereichSetzen(CBereich_Offset* bereich, int f, int p, int R, int C, int r, int c)
{
    if (!bereich)
        return 2;
    const BandSplit::Area a = BandSplit::DemosaikBereich(f, p, R, C, r, c);
    static_cast<void>(bereich->InitMitOffset(a.left, a.top, a.left + a.columns - 1, a.top + a.rows - 1,
                                             a.phase));  // cannot fail
    return 0;
}

int BildEntwicklungInterface1::BandBereichSetzenCI1(CBereich_Offset* bereich, int f, int p, const C3I1Matrix* ausgabe)
{
    return BandBereichSetzen(bereich, f, p, BmI2Ein ? BmI2Ein->rows : 0, BmI2Ein ? BmI2Ein->columns : 0,
                             ausgabe ? ausgabe->rows : 0, ausgabe ? ausgabe->columns : 0);
}

int BildEntwicklungInterface1::BandBereichSetzenRGB(CBereich_Offset* bereich, int f, int p)
{
    return BandBereichSetzen(bereich, f, p, BmI2Ein ? BmI2Ein->rows : 0, BmI2Ein ? BmI2Ein->columns : 0,
                             RgbI2Aus ? RgbI2Aus->rows : 0, RgbI2Aus ? RgbI2Aus->columns : 0);
}

// ---- set-ups ----

namespace {

// Cuts the images of a plan into AnzahlBaender bands: brings the scratch
// images to size, then fills every band's views and region.
[[nodiscard]] int Einrichten(BildEntwicklungInterface1& be, const Plan& p)
{
    const int n = std::clamp<int>(be.AnzahlBaender, 1, BildEntwicklungInterface1::kMaxSets);
    // Views of a split the band test would refuse could start before the
    // image.
    if (n >= 2 && !BandSplit::Accepts(p.zeilen, n, p.reach))
        return 4;
    const BandSplit s = BandSplit::Make(p.zeilen, n, p.reach);
    const bool ende = p.scratch && n >= 2 && s.TailForm(p.form);
    const int ausZeilen = p.rgbAus ? p.rgbAus->rows : p.ci1Aus ? p.ci1Aus->rows : p.bmAus ? p.bmAus->rows : 0;
    const int ausSpalten = p.rgbAus ? p.rgbAus->columns : p.ci1Aus ? p.ci1Aus->columns : p.bmAus ? p.bmAus->columns : 0;
    const CI2Matrix* mosaik = p.bmEin;
    const int einZeilen = mosaik ? mosaik->rows : p.rgbEin ? p.rgbEin->rows : 0;
    const Range endeAus = Skaliert(s.View(n - 1, p.form), p.aus, ausZeilen);
    const Range endeEin = Skaliert(s.View(n - 1, p.form), p.ein, einZeilen);

    // Scratch first: a set-up that cannot make one leaves the views alone
    // and the stage runs its serial form.
    be.BandEndeEigen = false;
    if (p.scratch && p.bmAus) {
        if (be.HilfsBm2.Bereitstellen(p.bmAus->rows, p.bmAus->columns))
            return 6;
        be.BandBmScratch = &be.HilfsBm2.bild;
    }
    if (p.scratch && p.rgbAus) {
        if (be.HilfsRgb2.Bereitstellen(p.rgbAus->rows, p.rgbAus->columns))
            return 6;
        be.BandRgbScratch = &be.HilfsRgb2.bild;
    }
    if (p.scratch && p.ci1Aus) {
        if (be.HilfsRgbCI1.Bereitstellen(p.ci1Aus->rows, p.ci1Aus->columns, p.ci1Aus->alphaZustand))
            return 6;
        be.HilfsRgbCI1.bild.farbFormat = p.ci1Aus->farbFormat;
    }
    if (p.bmKopie && p.bmEin && be.HilfsBm3.Bereitstellen(p.bmEin->rows, p.bmEin->columns))
        return 6;
    if (p.rgbKopie && p.rgbEin && be.HilfsRgb3.Bereitstellen(p.rgbEin->rows, p.rgbEin->columns))
        return 6;
    for (HilfsBildI2* a : p.bmArbeit)
        if (a && mosaik && a->Bereitstellen(mosaik->rows, mosaik->columns))
            return 6;
    for (HilfsBildRGB* a : p.rgbArbeit)
        if (a && a->Bereitstellen(ausZeilen, ausSpalten))
            return 6;
    if (ende) {
        if (p.bmAus && be.BandEndeBmAus.Bereitstellen(endeAus.count, p.bmAus->columns))
            return 6;
        if (p.rgbAus && be.BandEndeRgbAus.Bereitstellen(endeAus.count, p.rgbAus->columns))
            return 6;
        if (p.ci1Aus) {
            if (be.BandEndeCI1Aus.Bereitstellen(endeAus.count, p.ci1Aus->columns, p.ci1Aus->alphaZustand))
                return 6;
            be.BandEndeCI1Aus.bild.farbFormat = p.ci1Aus->farbFormat;
        }
        // The last band's input copy or work mosaic, and its RGB input copy
        // or work planes.
        if ((p.bmKopie || p.bmArbeit[1]) && mosaik && be.BandEndeBmEin.Bereitstellen(endeEin.count, mosaik->columns))
            return 6;
        if (p.rgbKopie && p.rgbEin && be.BandEndeRgbEin.Bereitstellen(endeEin.count, p.rgbEin->columns))
            return 6;
        if (p.rgbArbeit[1] && be.BandEndeRgbEin.Bereitstellen(endeAus.count, ausSpalten))
            return 6;
        be.BandEndeEigen = true;
    }

    for (int i = 0; i < n; ++i) {
        const Range v = s.View(i, p.form);
        const Range ein = Skaliert(v, p.ein, einZeilen);
        const Range aus = Skaliert(v, p.aus, ausZeilen);
        const bool eigen = ende && i == n - 1;
        const bool anders = p.scratch && BandSplit::WritesScratch(i);

        if (p.bmEin) {
            CI2Matrix sicht = Sicht(*p.bmEin, ein);
            if (p.bmKopie && (anders || eigen)) {
                CI2Matrix kopie = eigen ? be.BandEndeBmEin.bild : Sicht(be.HilfsBm3.bild, ein);
                ZeilenKopieren(kopie, sicht);
                sicht = kopie;
            }
            be.SetBilder[BildEntwicklungInterface1::kSichtBmEin][i] = sicht;
        }
        if (p.rgbEin) {
            C3I2Matrizen& sicht = be.SetRGB16a[i];
            Sicht(sicht, *p.rgbEin, ein);
            if (p.rgbKopie && (anders || eigen)) {
                C3I2Matrizen quelle;
                Sicht(quelle, *p.rgbEin, ein);
                if (eigen)
                    Sicht(sicht, be.BandEndeRgbEin.bild, Ganz(ein.count));
                else
                    Sicht(sicht, be.HilfsRgb3.bild, ein);
                ZeilenKopieren(sicht, quelle);
            }
            for (int k = 0; k < 3; ++k)
                be.SetBilder[BildEntwicklungInterface1::kSichtRgbEin + k][i] = CI2Matrix{sicht.rows, sicht.columns, sicht.planes[k]};
        }
        if (p.bmAus) {
            be.SetBilder[BildEntwicklungInterface1::kSichtBmAus][i] =
                eigen ? be.BandEndeBmAus.bild : Sicht(anders ? be.HilfsBm2.bild : *p.bmAus, aus);
        }
        if (p.rgbAus) {
            C3I2Matrizen& sicht = be.SetRGB16b[i];
            if (eigen)
                Sicht(sicht, be.BandEndeRgbAus.bild, Ganz(aus.count));
            else
                Sicht(sicht, anders ? be.HilfsRgb2.bild : *p.rgbAus, aus);
            for (int k = 0; k < 3; ++k)
                be.SetBilder[BildEntwicklungInterface1::kSichtRgbAus + k][i] = CI2Matrix{sicht.rows, sicht.columns, sicht.planes[k]};
        }
        if (p.ci1Aus) {
            if (eigen)
                Sicht(be.SetRGB8[i], be.BandEndeCI1Aus.bild, Ganz(aus.count));
            else
                Sicht(be.SetRGB8[i], anders ? be.HilfsRgbCI1.bild : *p.ci1Aus, aus);
            // The band views take over the output's format and alpha.
            be.SetRGB8[i].farbFormat = p.ci1Aus->farbFormat;
            be.SetRGB8[i].alphaZustand = p.ci1Aus->alphaZustand;
        }
        if (p.bmArbeit[0]) {
            be.SetBilder[BildEntwicklungInterface1::kSichtBmArbeit][i] =
                eigen ? be.BandEndeBmEin.bild : Sicht(p.bmArbeit[i % 2]->bild, ein);
        }
        if (p.rgbArbeit[0]) {
            if (eigen)
                Sicht(be.SetRGB16a[i], be.BandEndeRgbEin.bild, Ganz(aus.count));
            else
                Sicht(be.SetRGB16a[i], p.rgbArbeit[i % 2]->bild, aus);
        }

        CBereich_Offset& b = be.BandBereiche[i];
        switch (p.phase) {
        case Plan::Phase::Roh:
            static_cast<void>(b.InitMitOffset(0, 0, p.spalten - 1, v.count - 1, be.BildKorrekturInt[3]));  // cannot fail
            break;
        case Plan::Phase::Arbeit:
            static_cast<void>(b.InitMitOffset(0, 0, p.spalten - 1, v.count - 1, be.BildInOutInt[3]));  // cannot fail
            break;
        case Plan::Phase::Demosaik:
            // A region is given: setting it cannot fail.
            static_cast<void>(be.BandBereichSetzen(&b, p.fkt, be.BildInOutInt[3], ein.count,
                                                   p.bmEin ? p.bmEin->columns : 0, aus.count, ausSpalten));
            break;
        case Plan::Phase::Keine:
            break;
        }
    }
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::BaenderAufteilenBMEin(int r)
{
    if (!BmI2Ein)
        return 4;
    Plan p = Schnitt(*BmI2Ein, r, Plan::Phase::Roh);
    p.bmEin = BmI2Ein;
    // In place: the stage writes through the input views.
    const int e = Einrichten(*this, p);
    for (int i = 0; i < AnzahlBaender && e == 0; ++i)
        SetBilder[kSichtBmAus][i] = SetBilder[kSichtBmEin][i];
    return e;
}

int BildEntwicklungInterface1::BaenderAufteilenBMKopie(int r)
{
    if (!BmI2Ein || !BmI2Aus)
        return 4;
    Plan p = Schnitt(*BmI2Ein, r, Plan::Phase::Roh, true);
    p.bmEin = BmI2Ein;
    p.bmKopie = true;
    p.bmAus = BmI2Aus;
    return Einrichten(*this, p);
}

int BildEntwicklungInterface1::BaenderAufteilenRGBKopie(int r)
{
    if (!RgbI2Ein || !RgbI2Aus)
        return 4;
    Plan p = Schnitt(*RgbI2Aus, r, Plan::Phase::Roh, true);
    p.rgbEin = RgbI2Ein;
    p.rgbKopie = true;
    p.rgbAus = RgbI2Aus;
    return Einrichten(*this, p);
}

namespace {

// Demosaicing from the mosaic into RGB planes, split on the planes; k input
// rows per output row.
[[nodiscard]] int DemosaikPlan(BildEntwicklungInterface1& be, int r, int k, Plan::Phase phase)
{
    if (!be.BmI2Ein || !be.RgbI2Aus)
        return 4;
    // The margin counts in output rows: rounded up, so that k output rows of
    // margin cover a reach of r input rows that k does not divide.
    Plan p = Schnitt(*be.RgbI2Aus, (r + k - 1) / k, phase, true);
    p.ein = k;
    p.bmEin = be.BmI2Ein;
    p.rgbAus = be.RgbI2Aus;
    return Einrichten(be, p);
}

// The fast demosaicing: reads the caller's mosaic through work mosaics and
// work planes of its own; no band region.
[[nodiscard]] int FastPlan(BildEntwicklungInterface1& be, int r, bool ci1, bool ohneRand)
{
    if (!be.EingangBmI2 || (ci1 ? !be.BildRgbCI1 : !be.RgbI2Aus))
        return 4;
    // Without border handling every band writes only its own rows straight
    // into the output, so the last band keeps to its own rows too.
    Plan p = ci1 ? Schnitt(*be.BildRgbCI1, r, Plan::Phase::Keine, !ohneRand)
                 : Schnitt(*be.RgbI2Aus, r, Plan::Phase::Keine, !ohneRand);
    p.bmEin = be.EingangBmI2;
    if (ci1)
        p.ci1Aus = be.BildRgbCI1;
    else
        p.rgbAus = be.RgbI2Aus;
    p.bmArbeit[0] = &stufen::ArbeitsMosaik(be);
    p.bmArbeit[1] = &be.HilfsBm2;
    p.rgbArbeit[0] = &be.HilfsRgb1;
    p.rgbArbeit[1] = ci1 ? &be.HilfsRgb2 : &be.HilfsRgb3;
    return Einrichten(be, p);
}

[[nodiscard]] int RivaverezPlan(BildEntwicklungInterface1& be, int f, int r, bool ci1)
{
    if (!be.BmI2Ein || (ci1 ? !be.BildRgbCI1 : !be.RgbI2Aus))
        return 4;
    Plan p = Schnitt(*be.BmI2Ein, r, Plan::Phase::Demosaik, true);
    p.aus = BandSplit::Vergroesserungsfaktor(f);
    p.bmEin = be.BmI2Ein;
    if (ci1)
        p.ci1Aus = be.BildRgbCI1;
    else
        p.rgbAus = be.RgbI2Aus;
    p.fkt = f;
    return Einrichten(be, p);
}

}  // namespace

int BildEntwicklungInterface1::BaenderAufteilenBMRGB(int r)
{
    // The mosaic under development is described by block 6000, as for the
    // serial form; block 4000 describes the raw frame, whose phase earlier
    // stages may have changed.
    return DemosaikPlan(*this, r, 1, Plan::Phase::Arbeit);
}

int BildEntwicklungInterface1::BaenderAufteilenBMRGBHalb(int r)
{
    return DemosaikPlan(*this, r, 2, Plan::Phase::Arbeit);
}

int BildEntwicklungInterface1::BaenderAufteilenBMRGBViertel(int r)
{
    return DemosaikPlan(*this, r, 4, Plan::Phase::Arbeit);
}

int BildEntwicklungInterface1::BaenderAufteilenBMRGBFast(int r)
{
    return FastPlan(*this, r, false, false);
}

int BildEntwicklungInterface1::BaenderAufteilenBMRGBFastOhneRand(int r)
{
    return FastPlan(*this, r, false, true);
}

int BildEntwicklungInterface1::BaenderAufteilenBMCI1Fast(int r)
{
    return FastPlan(*this, r, true, false);
}

int BildEntwicklungInterface1::BaenderAufteilenBMCI1FastOhneRand(int r)
{
    return FastPlan(*this, r, true, true);
}

int BildEntwicklungInterface1::BaenderAufteilenBMRGBRivaverez(int f, int r)
{
    return RivaverezPlan(*this, f, r, false);
}

int BildEntwicklungInterface1::BaenderAufteilenBMCI1Rivaverez(int f, int r)
{
    return RivaverezPlan(*this, f, r, true);
}

// ---- view set-ups without scratch ----

int BildEntwicklungInterface1::BaenderAufteilenBM(int r)
{
    if (!BmI1Ein)
        return 4;
    const int n = std::clamp<int>(AnzahlBaender, 1, kMaxSets);
    if (n >= 2 && !BandSplit::Accepts(BmI1Ein->rows, n, r))
        return 4;
    const BandSplit s = BandSplit::Make(BmI1Ein->rows, n, r);
    for (int i = 0; i < n; ++i) {
        const Range v = s.View(i, Last::OpenEnd);
        SetBilderI1[i] = Sicht(*BmI1Ein, v);
        static_cast<void>(BandBereiche[i].InitMitOffset(0, 0, BmI1Ein->columns - 1, v.count - 1,
                                                        BildKorrekturInt[3]));  // cannot fail
    }
    return 0;
}

int BildEntwicklungInterface1::BaenderAufteilenRGB(int r)
{
    if (!RgbI2Ein)
        return 4;
    Plan p = Schnitt(*RgbI2Ein, r, Plan::Phase::Roh);
    p.rgbEin = RgbI2Ein;
    return Einrichten(*this, p);
}

int BildEntwicklungInterface1::BaenderAufteilenRGBundCI1(int r)
{
    if (!RgbI2Ein || !BildRgbCI1)
        return 4;
    Plan p = Schnitt(*RgbI2Ein, r, Plan::Phase::Roh);
    p.rgbEin = RgbI2Ein;
    p.ci1Aus = BildRgbCI1;
    return Einrichten(*this, p);
}

// ---- copy-backs ----

namespace {

// One copy: rows of the scratch (or the last band's own image) into the
// output.
struct Kopie {
    const uint8_t* quelle;
    uint8_t* ziel;
    std::size_t bytes;
};

// The copies of one plane of bpp bytes a pixel: every range of the band
// list from the scratch at the same rows, the last range of an even count
// from the last band's own image when it has one. Ranges that do not lie
// inside both images are left out.
void Sammeln(std::vector<Kopie>& liste, const std::vector<Range>& bereiche, bool eigen, const uint8_t* scratch,
             int scratchZeilen, const uint8_t* ende, int endeZeilen, uint8_t* ziel, int zielZeilen, std::size_t zeile)
{
    for (std::size_t j = 0; j < bereiche.size(); ++j) {
        const Range r = bereiche[j];
        if (r.count <= 0 || r.first < 0 || r.end() > zielZeilen || !ziel)
            continue;
        const uint8_t* q = nullptr;
        if (eigen && j + 1 == bereiche.size()) {
            if (ende && r.count <= endeZeilen)
                q = ende + std::size_t(endeZeilen - r.count) * zeile;
        } else if (scratch && r.end() <= scratchZeilen) {
            q = scratch + std::size_t(r.first) * zeile;
        }
        if (q)
            liste.push_back({q, ziel + std::size_t(r.first) * zeile, std::size_t(r.count) * zeile});
    }
}

// Whole bands of rows, which do not overlap: copied on one core they would
// hold the other cores idle for a fair part of a band pass.
void Ausfuehren(const std::vector<Kopie>& liste, bool parallel)
{
    BandSplit::Run(static_cast<int>(liste.size()), parallel, [&](int j) {
        std::memcpy(liste[std::size_t(j)].ziel, liste[std::size_t(j)].quelle, liste[std::size_t(j)].bytes);
        return 0;
    });
}

uint8_t* Bytes(uint16_t* p)
{
    return reinterpret_cast<uint8_t*>(p);
}

}  // namespace

namespace {

[[nodiscard]] int PlanesZurueck(BildEntwicklungInterface1& be, int hoehenZeilen, int faktor, const char* start, const char* ende)
{
    static_cast<void>(be.Zeitprotokoll->AddEntry(2, start));  // a full log drops entries; never fails
    C3I2Matrizen* ziel = be.RgbI2Aus;
    const C3I2Matrizen* scratch = be.BandRgbScratch;
    if (ziel && be.AnzahlBaender >= 2) {
        const BandSplit s = BandSplit::Make(hoehenZeilen, be.AnzahlBaender, 0);
        const auto bereiche = s.CopyBack(faktor, ziel->rows);
        const std::size_t zeile = std::size_t(ziel->columns) * sizeof(uint16_t);
        const bool passt = scratch && scratch->columns == ziel->columns;
        const C3I2Matrizen& e = be.BandEndeRgbAus.bild;
        const bool endePasst = be.BandEndeEigen && e.columns == ziel->columns;
        std::vector<Kopie> liste;
        for (int k = 0; k < 3; ++k)
            Sammeln(liste, bereiche, be.BandEndeEigen, passt ? Bytes(scratch->planes[k]) : nullptr,
                    passt ? scratch->rows : 0, endePasst ? Bytes(e.planes[k]) : nullptr, endePasst ? e.rows : 0,
                    Bytes(ziel->planes[k]), ziel->rows, zeile);
        Ausfuehren(liste, be.ParallelModus != 0);
    }
    static_cast<void>(be.Zeitprotokoll->AddEntry(2, ende));  // a full log drops entries; never fails
    return 0;
}

[[nodiscard]] int CI1Zurueck(BildEntwicklungInterface1& be, int hoehenZeilen, int faktor, const char* start, const char* ende)
{
    static_cast<void>(be.Zeitprotokoll->AddEntry(2, start));  // a full log drops entries; never fails
    C3I1Matrix* ziel = be.BildRgbCI1;
    const C3I1Matrix& scratch = be.HilfsRgbCI1.bild;
    if (ziel && be.AnzahlBaender >= 2) {
        const BandSplit s = BandSplit::Make(hoehenZeilen, be.AnzahlBaender, 0);
        const auto bereiche = s.CopyBack(faktor, ziel->rows);
        const std::size_t zeile = std::size_t(ziel->columns) * std::size_t(BytesProPixel(*ziel));
        const auto gleich = [&](const C3I1Matrix& b) {
            return b.data && b.columns == ziel->columns && BytesProPixel(b) == BytesProPixel(*ziel);
        };
        const C3I1Matrix& e = be.BandEndeCI1Aus.bild;
        const bool endePasst = be.BandEndeEigen && gleich(e);
        std::vector<Kopie> liste;
        Sammeln(liste, bereiche, be.BandEndeEigen, gleich(scratch) ? scratch.data : nullptr,
                gleich(scratch) ? scratch.rows : 0, endePasst ? e.data : nullptr, endePasst ? e.rows : 0, ziel->data,
                ziel->rows, zeile);
        Ausfuehren(liste, be.ParallelModus != 0);
    }
    static_cast<void>(be.Zeitprotokoll->AddEntry(2, ende));  // a full log drops entries; never fails
    return 0;
}

}  // namespace

int BildEntwicklungInterface1::CopyParallelisierungsBildBM()
{
    // A full log drops entries; never fails.
    static_cast<void>(Zeitprotokoll->AddEntry(2, "CopyParallelisierungsBildBM Start"));
    CI2Matrix* ziel = BmI2Aus;
    const CI2Matrix* scratch = BandBmScratch;
    if (ziel && AnzahlBaender >= 2) {
        const BandSplit s = BandSplit::Make(ziel->rows, AnzahlBaender, 0);
        const auto bereiche = s.CopyBack(1, ziel->rows);
        const std::size_t zeile = std::size_t(ziel->columns) * sizeof(uint16_t);
        const bool passt = scratch && scratch->columns == ziel->columns;
        const CI2Matrix& e = BandEndeBmAus.bild;
        const bool endePasst = BandEndeEigen && e.columns == ziel->columns;
        std::vector<Kopie> liste;
        Sammeln(liste, bereiche, BandEndeEigen, passt ? Bytes(scratch->data) : nullptr, passt ? scratch->rows : 0,
                endePasst ? Bytes(e.data) : nullptr, endePasst ? e.rows : 0, Bytes(ziel->data), ziel->rows, zeile);
        Ausfuehren(liste, ParallelModus != 0);
    }
    // A full log drops entries; never fails.
    static_cast<void>(Zeitprotokoll->AddEntry(2, "CopyParallelisierungsBildBM Ende"));
    return 0;
}

int BildEntwicklungInterface1::CopyParallelisierungsBildRGB()
{
    return PlanesZurueck(*this, RgbI2Aus ? RgbI2Aus->rows : 0, 1, "CopyParallelisierungsBildRGB Start",
                         "CopyParallelisierungsBildRGB Ende");
}

int BildEntwicklungInterface1::CopyParallelisierungsBildRGBHF(int f)
{
    return PlanesZurueck(*this, BmI2Ein ? BmI2Ein->rows : 0, BandSplit::Vergroesserungsfaktor(f),
                         "CopyParallelisierungsBildRGBHF Start", "CopyParallelisierungsBildRGBHF Ende");
}

int BildEntwicklungInterface1::CopyParallelisierungsBildRGBHF8(int f)
{
    return CI1Zurueck(*this, BmI2Ein ? BmI2Ein->rows : 0, BandSplit::Vergroesserungsfaktor(f),
                      "CopyParallelisierungsBildRGBHF Start", "CopyParallelisierungsBildRGBHF Ende");
}

int BildEntwicklungInterface1::CopyParallelisierungsBildRGBFast()
{
    return CI1Zurueck(*this, BildRgbCI1 ? BildRgbCI1->rows : 0, 1, "CopyParallelisierungsBildRGBFast Start",
                      "CopyParallelisierungsBildRGBFast End");
}

// ---- timing ----

CTimeTable* BildEntwicklungInterface1::HoleZeitprotokoll()
{
    return Zeitprotokoll.get();
}

int BildEntwicklungInterface1::HoleLaufzeit()
{
    return Zeitprotokoll ? static_cast<int>(Zeitprotokoll->Elapsed()) : 0;
}
