// Demosaicing stages of the development facade: the general demosaicing, the
// one-pass pipelines of the interpolation facade, the RivaVerez variants,
// binning and subsampling; each serially on worker set 0 or in bands.

#include "BildEntwicklungInterface1.h"

#include "BandRunner.h"
#include "BandSplit.h"
#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungStufen.h"
#include "DMatrix.h"
#include "RalixFarbtransformationsInterface1.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr int kPipelineBasis = 21002;
constexpr int kBlock = 21001;

// Pipelines whose band kernels take block 21001's ints 4 and 5 as rows above
// and below that they read and need not compute. Their kernels still write
// the first rows of the upper margin, so their bands too go through the
// scratch and copy-back of the forms with border, which keep only each
// band's own rows; every other pipeline computes its whole input anyway.
//
// The alternative runs of the same pipelines (21510 to 21513) write the
// second colour of a band's first row from the band above, so a band of them
// cannot stand alone: they compute their whole view like the others.
[[nodiscard]] bool LaesstRandStehen(int x)
{
    return x >= 21410 && x <= 21413;
}

// The alternative runs also read ints 4 and 5 when no band sets them, and
// leave that many rows at the top and bottom of their output unwritten. The
// forms with border develop whole frames, or band views cut back to their
// own rows, whatever pair the interpolation facade holds: they run these
// numbers with no such rows and give the facade its pair back afterwards.
[[nodiscard]] bool LaesstZeilenpaarStehen(int x)
{
    return x >= 21510 && x <= 21513;
}

// Pipelines whose 8-bit class runs its rows in bands of its own whenever it
// is not called inside a parallel region: row pairs written straight into
// the output, each band making once more only the greens of the pair above
// it.
[[nodiscard]] bool EntwickeltInBaendern(int x)
{
    return x >= 21303 && x <= 21311;
}

uint64_t Zeiger(const void* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

struct Transfer {
    int ints[6] = {};
    double doubles[12] = {};
    uint64_t zeiger[4] = {};
};

// Block 21001 as the interpolation facade holds it, filled by the facade.
Transfer TransferLesen(BildEntwicklungInterface1& be)
{
    Transfer t;
    // The interpolation facade's transfer block and settings answer 0 for any values.
    static_cast<void>(be.Interpolation->HolePrmWerte(kBlock, t.ints, t.doubles));
    static_cast<void>(be.Interpolation->HoleEinstellung(kBlock, t.zeiger));
    static_cast<void>(be.HoleInterpolationsFarbPrm(t.ints, t.doubles, t.zeiger));
    return t;
}

void TransferSchreiben(RalixInterpolationsInterface1& ip, const int* ints, const double* doubles,
                       const uint64_t* zeiger)
{
    // As above: the transfer block takes any values.
    static_cast<void>(ip.SetzePrmWerte(kBlock, ints, doubles));
    static_cast<void>(ip.SetzeEinstellung(kBlock, zeiger));
}

// The description of a one-pass result: white balance, colour matrix and
// output table are applied.
void FastBeschreiben(BildEntwicklungInterface1& be, bool achtBit)
{
    stufen::FarbeAngewendet(be);
    stufen::TabellenZustand(be);
    // The white balance applied is the one of the current white point.
    be.BildInOutDouble[4] = be.WeisspunktFarbtemperatur[0];
    be.BildInOutDouble[5] = be.WeisspunktFarbtemperatur[1];
    if (achtBit) {
        be.BildInOutInt[2] = 255;
        be.BildInOutInt[0] = 0;
        be.RgbCI1Ein = be.BildRgbCI1;
    } else {
        be.BildInOutInt[2] = stufen::AusgabeLutEnde(be);
    }
}

void Nullen(C3I1Matrix& b)
{
    Schwarz(b);
}

void Nullen(CI2Matrix& b)
{
    if (b.data && b.rows > 0 && b.columns > 0)
        std::memset(b.data, 0, b.Pixels() * sizeof(uint16_t));
}

// A refused frame leaves a black result, as one below the border does: the
// output would otherwise keep what it held (the last frame's picture, or a
// work image's old bytes), and the stages after this one would hand that on
// to the caller under the refusal.
void Schwaerzen(BildEntwicklungInterface1& be, bool achtBit)
{
    if (achtBit) {
        if (be.BildRgbCI1)
            Nullen(*be.BildRgbCI1);
    } else if (be.BildRgbI2) {
        for (int k = 0; k < 3; ++k) {
            CI2Matrix ebene = stufen::Ebene(*be.BildRgbI2, k);
            Nullen(ebene);
        }
    }
}

// Border test of the general demosaicing on the whole mosaic.
[[nodiscard]] bool HaeltRand(int r, const CI2Matrix& mosaik)
{
    return 2LL * r + 2 < mosaik.columns - 1 && 2LL * r + 2 < mosaik.rows - 1;
}

// The pipelines index the output tables with samples up to the frame's
// maximum: tables built for a smaller maximum (block 4000 int 2) would be
// read past their end, so that mismatch is refused with 2 before any pixel.
[[nodiscard]] int TabellenFuerRahmen(BildEntwicklungInterface1& be)
{
    if (const int e = stufen::AusgabeLutsBereit(be))
        return e;
    return be.BildInOutInt[2] > be.Luts.LutGroesse ? 2 : 0;
}

// The serial one-pass forms (36, 98, 37, 97).
// An argument whose pipeline number would pass the largest int.
[[nodiscard]] bool ArgumentZuGross(int a)
{
    return a > INT_MAX - kPipelineBasis;
}

[[nodiscard]] int FastSeriell(BildEntwicklungInterface1& be, int a, bool achtBit, bool ohneRand)
{
    CI2Matrix* ein = be.EingangBmI2;
    if (!ein || (achtBit ? !be.BildRgbCI1 : !be.BildRgbI2))
        return 4;
    if (ArgumentZuGross(a)) {
        Schwaerzen(be, achtBit);
        return 2;
    }
    const int x = kPipelineBasis + a;
    // A frame below the pipeline's border gets a black output and 3, into
    // planes as into 8-bit RGB: the pipelines would read past such a frame's
    // rows into whatever they held from an earlier run.
    if (!stufen::Passt(be.Interpolation->BildEntwicklungRand(x), ein->rows, ein->columns)) {
        // A full log drops entries; never fails.
        static_cast<void>(be.Zeitprotokoll->AddEntry(1, achtBit ? "Set 0 ProcessingBM_RGB_I2_InterpolationFast2 "
                                              : "Set 0 ProcessingBM_RGB_I2_InterpolationFast "));
        Schwaerzen(be, achtBit);
        if (achtBit)
            be.RgbCI1Ein = be.BildRgbCI1;
        return 3;
    }
    // The pipelines read the output tables through block 21001.
    if (const int e = TabellenFuerRahmen(be)) {
        Schwaerzen(be, achtBit);
        return e;
    }
    if ((achtBit ? be.PruefeInterpolationsPuffer8() : be.PruefeInterpolationsPuffer16()) != 0) {
        Schwaerzen(be, achtBit);
        return 6;
    }
    Transfer t = TransferLesen(be);
    const int gehalten[2] = {t.ints[4], t.ints[5]};
    const bool leihen = !ohneRand && LaesstZeilenpaarStehen(x);
    if (ohneRand || leihen)
        t.ints[4] = t.ints[5] = 0;
    TransferSchreiben(*be.Interpolation, t.ints, t.doubles, t.zeiger);
    const int e = achtBit ? be.Interpolation->BildEntwicklungRGB8(x, ein, be.BildRgbCI1)
                          : be.Interpolation->BildEntwicklungRGB16(x, ein, be.BildRgbI2);
    if (leihen) {
        t.ints[4] = gehalten[0];
        t.ints[5] = gehalten[1];
        TransferSchreiben(*be.Interpolation, t.ints, t.doubles, t.zeiger);
    }
    stufen::InterpolationsLogs(be, *be.Interpolation, x);
    FastBeschreiben(be, achtBit);
    return e != 0 ? 4 : 0;
}

// The band forms of the one-pass pipelines.
[[nodiscard]] int FastBaender(BildEntwicklungInterface1& be, int a, bool achtBit, bool ohneRand)
{
    using BE = BildEntwicklungInterface1;
    const auto seriell = [&] { return FastSeriell(be, a, achtBit, ohneRand); };
    // Refusals are the serial form's, with its black output.
    if (ArgumentZuGross(a))
        return seriell();
    const int x = kPipelineBasis + a;
    if (achtBit && EntwickeltInBaendern(x)) {
        // Bands of worker sets would add the pipeline's reach of rows on
        // either side of every band, a scratch image for every other band and
        // the copy back; the class's own bands give the same bytes without
        // them. In the parallel mode the sets still bound the threads it
        // takes, as their bands did.
        const TeamCap cap(be.ParallelModus != 0 ? be.AnzahlSets : INT_MAX);
        return seriell();
    }
    const bool eigeneZeilen = ohneRand && LaesstRandStehen(x);
    const bool ohneZeilenpaar = ohneRand || LaesstZeilenpaarStehen(x);
    const int r = be.Interpolation->BildEntwicklungRand(x);
    // Below the border in either direction the answer is the serial form's;
    // bands of a frame too narrow would each develop their rows. A pipeline
    // that reads beyond its border runs whole.
    if (!be.EingangBmI2 || !stufen::Passt(r, be.EingangBmI2->rows, be.EingangBmI2->columns) ||
        (achtBit && be.Interpolation->ZeilenReichweite(RalixInterpolationsInterface1::ReichweitenArt::EntwicklungRGB8,
                                                       x) > r) ||
        be.BaenderWaehlen(achtBit ? &BE::BaenderPruefenCI1 : &BE::BaenderPruefenBMRGB, r) < 2)
        return seriell();
    if (TabellenFuerRahmen(be) != 0)
        return seriell();
    const int aufteilen = achtBit ? be.BaenderAufteilenBMCI1Fast(r) : be.BaenderAufteilenBMRGBFast(r);
    if (aufteilen != 0)
        return seriell();

    const Transfer t = TransferLesen(be);
    const int n = be.AnzahlBaender;
    const int zeilen = achtBit ? be.BildRgbCI1->rows : be.RgbI2Aus->rows;
    const BandSplit s = BandSplit::Make(zeilen, n, r);
    const BandSplit::Last form = s.TailForm(BandSplit::Last::Tail) ? BandSplit::Last::Tail : BandSplit::Last::OpenEnd;
    int rand[BE::kMaxSets][2] = {};
    uint64_t zeiger[BE::kMaxSets][4] = {};
    for (int i = 0; i < n; ++i) {
        if (eigeneZeilen) {
            // The rows of the band's view that belong to its neighbours.
            const BandSplit::Range v = s.View(i, form);
            const BandSplit::Range o = s.Own(i, form);
            rand[i][0] = o.first - v.first;
            rand[i][1] = v.end() - o.end();
        } else if (ohneZeilenpaar) {
            rand[i][0] = rand[i][1] = 0;
        } else {
            rand[i][0] = t.ints[4];
            rand[i][1] = t.ints[5];
        }
        zeiger[i][0] = Zeiger(&be.SetBilder[BE::kSichtBmArbeit][i]);
        zeiger[i][1] = Zeiger(&be.SetRGB16a[i]);
        zeiger[i][2] = t.zeiger[2];
        zeiger[i][3] = t.zeiger[3];
    }
    const int summe = be.BaenderAusfuehren([&](int i) {
        RalixInterpolationsInterface1& ip = *be.SetInterpolation[i];
        int ints[6];
        std::memcpy(ints, t.ints, sizeof ints);
        ints[4] = rand[i][0];
        ints[5] = rand[i][1];
        TransferSchreiben(ip, ints, t.doubles, zeiger[i]);
        CI2Matrix* mosaik = &be.SetBilder[BE::kSichtBmEin][i];
        const int e = achtBit ? ip.BildEntwicklungRGB8(x, mosaik, &be.SetRGB8[i])
                              : ip.BildEntwicklungRGB16(x, mosaik, &be.SetRGB16b[i]);
        stufen::InterpolationsLogs(be, ip, x);
        return e != 0 ? 4 : 0;
    });
    // Band 0 ran on set 0, whose block the serial forms read: its band rows
    // must not stay behind for the next run.
    if (eigeneZeilen || (ohneZeilenpaar && !ohneRand))
        TransferSchreiben(*be.Interpolation, t.ints, t.doubles, t.zeiger);
    if (summe != 0)
        return seriell();
    if (achtBit) {
        // The copies back from the bands answer 0: each band's rows were checked when the bands were cut.
        static_cast<void>(be.CopyParallelisierungsBildRGBFast());
        // The pipelines mark the byte order they wrote on their band views
        // only; the image takes it over as in the serial form, so that a zoom
        // after them reads the bytes in the order they are in.
        be.BildRgbCI1->farbFormat = be.SetRGB8[0].farbFormat;
    } else {
        // The copies back from the bands answer 0: each band's rows were checked when the bands were cut.
        static_cast<void>(be.CopyParallelisierungsBildRGB());
    }
    FastBeschreiben(be, achtBit);
    return summe;
}

[[nodiscard]] int FastParallel(BildEntwicklungInterface1& be, int a, bool achtBit, bool ohneRand)
{
    if (achtBit)
        return FastBaender(be, a, achtBit, ohneRand);
    // The one-pass forms swap nothing: in bands too they write the planes the
    // serial form writes, not the partner that the swapping RGB stages after
    // them take turns with. The band frame cuts and copies back into RgbI2Aus,
    // so for this run that names the planes.
    C3I2Matrizen* const partner = be.RgbI2Aus;
    be.RgbI2Aus = be.BildRgbI2;
    const int e = FastBaender(be, a, achtBit, ohneRand);
    be.RgbI2Aus = partner;
    return e;
}

// The margin of a general demosaicing band, in mosaic rows, under the border
// word of the interpolation objects (block 2000's int 8): the algorithm's
// border, and under a word other than 1 a row pair beyond it.
// Such a word mirrors a border or leaves it black, and treats the rows next
// to it otherwise than the whole image's core does; with the border alone as
// margin, those rows at a band's inner edge were rows the band hands back.
[[nodiscard]] int BandRand(int r, int wort)
{
    return wort != 1 && r <= INT_MAX - 2 ? r + 2 : r;
}

// What a RivaVerez run computes otherwise than the whole frame's core does,
// and what it reads for that. Its classes run in passes that mirror at the
// region's edges, so the w rows next to an edge (w its border, at least 2;
// a row pair of the doubling variants a row) are the mirrors'; the border
// word then decides those rows. A side it strips is computed again from a
// source reaching w + 2w + 2 rows into the region. A side it mirrors is
// copied from the rows before it, the bottom one for every output row past
// the core, so it reads as many rows back as it writes: rows the opposite
// side's border must not have touched. A side it zeroes (word 0, and word
// 64 for the doubling kinds, leave the core alone) reads nothing.
enum class RivaSeite { Kern, Streifen, Spiegel };

struct RivaRand {
    int w;       // region rows at an edge the core does not hold
    int faktor;  // output rows per region row
    RivaSeite oben, unten;
};

RivaRand RivaverezRand(BildEntwicklungInterface1& be, int f, int a)
{
    RivaRand r;
    r.w = std::max(be.Interpolation->AlgorithmusRand(a), 2);
    r.faktor = BandSplit::Vergroesserungsfaktor(f);
    const int wort = be.Interpolation->RivaVerezRandModus();
    const bool kernAllein = wort == 0 || (wort == 64 && r.faktor == 2);
    const auto seite = [&](int bit) {
        if (kernAllein)
            return RivaSeite::Kern;
        return wort == 1 || (wort & bit) != 0 ? RivaSeite::Streifen : RivaSeite::Spiegel;
    };
    r.oben = seite(CBereich::RandOben);
    r.unten = seite(CBereich::RandUnten);
    return r;
}

// Whether a region of `zeilen` rows into an output of `aus` rows computes its
// top (oben) or bottom border from rows the run holds exactly.
bool RivaSeiteGehalten(const RivaRand& r, RivaSeite seite, bool oben, long long zeilen, long long aus)
{
    const long long hoehe = zeilen * r.faktor, w = 1LL * r.w * r.faktor;
    switch (seite) {
    case RivaSeite::Kern: return hoehe >= 2 * w;
    case RivaSeite::Streifen: return hoehe >= 3 * w + 2LL * r.faktor;
    case RivaSeite::Spiegel: return oben ? hoehe >= 3 * w : 2 * hoehe - aus >= 3 * w;
    }
    return false;
}

// Whether the bands set up give the frame's bytes: every band's own rows lie
// in its region's core where a neighbour's rows follow (the region ends on
// the last whole row pair after the first red row, so a phase with the red
// rows second takes a row pair more below), and where the band meets the
// frame's top or bottom its region starts or ends where the frame's does and
// holds what the frame's border there reads, with the frame's border rows
// all its own.
bool RivaverezBaenderGleich(BildEntwicklungInterface1& be, int f, bool achtBit, const BandSplit& s,
                            const RivaRand& r)
{
    const int R = be.BmI2Ein->rows;
    CBereich_Offset ganz;
    int ausGanz = 0;
    if (achtBit) {
        if (be.BandBereichSetzenCI1(&ganz, f, be.BildInOutInt[3], be.BildRgbCI1) != 0)
            return false;
        ausGanz = be.BildRgbCI1->rows;
    } else {
        if (be.BandBereichSetzenRGB(&ganz, f, be.BildInOutInt[3]) != 0)
            return false;
        ausGanz = be.RgbI2Aus->rows;
    }
    const long long RR = 1LL + ganz.bottom - ganz.top;
    if (!RivaSeiteGehalten(r, r.oben, true, RR, ausGanz) || !RivaSeiteGehalten(r, r.unten, false, RR, ausGanz))
        return false;
    for (int i = 0; i < s.bands; ++i) {
        const BandSplit::Range v = s.View(i, BandSplit::Last::Tail), o = s.Own(i, BandSplit::Last::Tail);
        const CBereich_Offset& b = be.BandBereiche[i];
        const long long rr = 1LL + b.bottom - b.top;
        const int aus = achtBit ? be.SetRGB8[i].rows : be.SetBilder[BildEntwicklungInterface1::kSichtRgbAus][i].rows;
        // Own rows as region rows of the band.
        const long long von = o.first - v.first, bis = o.end() - v.first;
        if (b.top != ganz.top)
            return false;
        if (v.first > 0 && von < r.w)
            return false;
        if (v.end() < R && bis > rr - r.w)
            return false;
        if (v.first == 0 && (!RivaSeiteGehalten(r, r.oben, true, rr, aus) || o.end() < r.w))
            return false;
        if (v.end() >= R && (v.first + rr != RR || !RivaSeiteGehalten(r, r.unten, false, rr, aus) ||
                             o.first > RR - r.w))
            return false;
    }
    return true;
}

// The band count of a RivaVerez band run, its views set up: the largest
// count whose split the band test accepts and whose bands give the frame's
// bytes (RivaverezBaenderGleich), each band region holding the variant's
// border. 1: the serial form runs.
[[nodiscard]] int RivaverezBaender(BildEntwicklungInterface1& be, int f, int a, bool achtBit)
{
    using BE = BildEntwicklungInterface1;
    if (!be.BmI2Ein)
        return 1;
    const RivaRand r = RivaverezRand(be, f, a);
    // The halo: the border above a band's own rows, and below them the border
    // and a row pair more.
    const int halo = r.w + 2;
    for (int n = std::min<int>(be.AnzahlSets, BE::kMaxSets); n >= 2; --n) {
        be.AnzahlBaender = n;
        if (be.BaenderPruefenBMGerade(halo) != 0)
            continue;
        if ((achtBit ? be.BaenderAufteilenBMCI1Rivaverez(f, halo) : be.BaenderAufteilenBMRGBRivaverez(f, halo)) != 0)
            break;
        bool alle = RivaverezBaenderGleich(be, f, achtBit, BandSplit::Make(be.BmI2Ein->rows, n, halo), r);
        for (int i = 0; i < n && alle; ++i)
            alle = stufen::Passt(be.Interpolation->AlgorithmusRand(a), be.BandBereiche[i]);
        if (alle)
            return n;
    }
    be.AnzahlBaender = 1;
    return 1;
}

void RivaverezAchtBeschreiben(BildEntwicklungInterface1& be)
{
    stufen::TabellenZustand(be);
    be.BildInOutInt[2] = 255;
    be.BildInOutInt[0] = 0;
    be.RgbCI1Ein = be.BildRgbCI1;
}

}  // namespace

// ---- general demosaicing (function 0) ----

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_Interpolation(int a)
{
    if (!BmI2Ein || !RgbI2Aus)
        return 4;
    CBereich_Offset bereich;
    // Cannot fail.
    static_cast<void>(bereich.InitMitOffset(0, 0, BmI2Ein->columns - 1, BmI2Ein->rows - 1, BildInOutInt[3]));
    CI2Matrix e[3] = {stufen::Ebene(*RgbI2Aus, 0), stufen::Ebene(*RgbI2Aus, 1), stufen::Ebene(*RgbI2Aus, 2)};
    const int r = Interpolation->AlgorithmusRand(a);
    int ergebnis;
    if (HaeltRand(r, *BmI2Ein)) {
        ergebnis = Interpolation->FarbinterpolationBereich(a, &bereich, BmI2Ein, &e[0], &e[1], &e[2]) != 0 ? 4 : 0;
        stufen::InterpolationsLogs(*this, *Interpolation, a);
    } else {
        // Too small for the algorithm's border: the raw values stand in for
        // every colour.
        for (CI2Matrix& ebene : e)
            // The raw copy answers 0 whatever it is given; planes of another size stay black.
            static_cast<void>(BildAlgorithmen->BildCopy(BmI2Ein, &ebene));
        // A full log drops entries; never fails.
        static_cast<void>(Zeitprotokoll->AddEntry(1, "Copy ProcessingBM_RGB_I2_Interpolation "));
        ergebnis = 3;
    }
    std::swap(RgbI2Ein, RgbI2Aus);
    return ergebnis;
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationParallel(int a)
{
    const int r = Interpolation->AlgorithmusRand(a);
    const int rand = BandRand(r, Interpolation->randModus);
    // A mosaic too small for the border gets the serial form's stand-in
    // planes and answer; bands of it would each fail in the interpolation.
    // A number that reads beyond its border runs whole.
    if (!BmI2Ein || !HaeltRand(r, *BmI2Ein) ||
        Interpolation->ZeilenReichweite(RalixInterpolationsInterface1::ReichweitenArt::Farbinterpolation, a) > r ||
        BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBMRGB, rand) < 2 || BaenderAufteilenBMRGB(rand) != 0)
        return ProcessingBM_RGB_I2_Interpolation(a);
    const int summe = BaenderAusfuehren([&](int i) {
        RalixInterpolationsInterface1& ip = *SetInterpolation[i];
        // The rows a band's inner borders would compute lie in its margin and
        // come from the neighbour band: strips there would only add work, up
        // to half a band's own rows at the algorithms' reach.
        // Set 0 also runs the serial form on whole images: the borders come
        // back on every path.
        struct Ganz {
            RalixInterpolationsInterface1& ip;
            ~Ganz() { ip.BandRaenderAuslassen(false, false); }
        } ganz{ip};
        ip.BandRaenderAuslassen(i > 0, i < AnzahlBaender - 1);
        const int e = ip.FarbinterpolationBereich(a, &BandBereiche[i], &SetBilder[kSichtBmEin][i],
                                                  &SetBilder[kSichtRgbAus][i], &SetBilder[kSichtRgbAus + 1][i],
                                                  &SetBilder[kSichtRgbAus + 2][i]);
        stufen::InterpolationsLogs(*this, ip, a);
        return e != 0 ? 4 : 0;
    });
    // A failed band answers for itself and keeps its rows: the serial form
    // gives the one answer and output for every set count.
    if (summe != 0)
        return ProcessingBM_RGB_I2_Interpolation(a);
    // The copies back from the bands answer 0: each band's rows were checked when the bands were cut.
    static_cast<void>(CopyParallelisierungsBildRGB());
    std::swap(RgbI2Ein, RgbI2Aus);
    return summe;
}

// ---- one-pass pipelines (functions 36, 98, 37, 97) ----

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationFast(int a)
{
    return FastSeriell(*this, a, false, false);
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationFastOhneRand(int a)
{
    return FastSeriell(*this, a, false, true);
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationFast2(int a)
{
    return FastSeriell(*this, a, true, false);
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationFast2OhneRand(int a)
{
    return FastSeriell(*this, a, true, true);
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationFastParallel(int a)
{
    return FastParallel(*this, a, false, false);
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationFastOhneRandParallel(int a)
{
    return FastParallel(*this, a, false, true);
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationFast2Parallel(int a)
{
    return FastParallel(*this, a, true, false);
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_InterpolationFast2OhneRandParallel(int a)
{
    return FastParallel(*this, a, true, true);
}

int BildEntwicklungInterface1::PruefeInterpolationsPuffer16()
{
    if (!EingangBmI2 || !BildRgbI2)
        return 6;
    if (stufen::ArbeitsMosaik(*this).Bereitstellen(EingangBmI2->rows, EingangBmI2->columns) != 0)
        return 6;
    return HilfsRgb1.Bereitstellen(BildRgbI2->rows, BildRgbI2->columns) != 0 ? 6 : 0;
}

int BildEntwicklungInterface1::PruefeInterpolationsPuffer8()
{
    if (!EingangBmI2 || !BildRgbCI1)
        return 6;
    if (stufen::ArbeitsMosaik(*this).Bereitstellen(EingangBmI2->rows, EingangBmI2->columns) != 0)
        return 6;
    return HilfsRgb1.Bereitstellen(BildRgbCI1->rows, BildRgbCI1->columns) != 0 ? 6 : 0;
}

int BildEntwicklungInterface1::HoleInterpolationsFarbPrm(int* ints, double* doubles, uint64_t* zeiger)
{
    if (ints) {
        ints[0] = BildInOutInt[0];
        ints[1] = BildInOutInt[2];
        ints[2] = BildInOutInt[3];
    }
    if (doubles) {
        for (int k = 0; k < 3; ++k)
            doubles[k] = BildKorrekturDouble[k];
        DMatrix m(3, 3);
        Farbtransformation->HolePCSMatrixWirksam(&m);
        for (int z = 0; z < 3; ++z)
            for (int s = 0; s < 3; ++s)
                doubles[3 + 3 * z + s] = m.rows == 3 && m.columns == 3 ? m.at(z, s) : (z == s ? 1.0 : 0.0);
    }
    if (zeiger) {
        zeiger[0] = Zeiger(&stufen::ArbeitsMosaik(*this).bild);
        zeiger[1] = Zeiger(&HilfsRgb1.bild);
        zeiger[2] = Zeiger(Luts.AusgabeLut.get());
        zeiger[3] = Zeiger(Luts.AusgabeLut8.get());
    }
    return 0;
}

// ---- RivaVerez (functions 20, 21, 23 to 26, 90, 91; 58, 59) ----

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_Rivaverez(int f, int a)
{
    if (!BmI2Ein || !RgbI2Aus)
        return 4;
    CBereich_Offset bereich;
    // A region is given: setting it cannot fail.
    static_cast<void>(BandBereichSetzenRGB(&bereich, f, BildInOutInt[3]));
    CI2Matrix e[3] = {stufen::Ebene(*RgbI2Aus, 0), stufen::Ebene(*RgbI2Aus, 1), stufen::Ebene(*RgbI2Aus, 2)};
    int ergebnis;
    if (stufen::Passt(Interpolation->AlgorithmusRand(a), bereich)) {
        // The variants write whole cells of their column step from the first
        // red row and column on; the output samples beyond the last whole
        // cell, and those a phase other than 0 leaves, would keep the
        // caller's values (or, in a band, a scratch image's old bytes). They
        // are black instead, the same for every set count.
        for (CI2Matrix& ebene : e)
            Nullen(ebene);
        ergebnis = stufen::RivaverezEbenen(*Interpolation, f, a, &bereich, BmI2Ein, &e[0], &e[1], &e[2]) != 0 ? 4 : 0;
        stufen::InterpolationsLogs(*this, *Interpolation, a, true);
    } else {
        // Planes of another size than the mosaic take no copy: black, not a
        // work image's old bytes for the stages after this one.
        for (CI2Matrix& ebene : e) {
            Nullen(ebene);
            // The raw copy answers 0 whatever it is given; planes of another size stay black.
            static_cast<void>(BildAlgorithmen->BildCopy(BmI2Ein, &ebene));
        }
        // A full log drops entries; never fails.
        static_cast<void>(Zeitprotokoll->AddEntry(1, "Copy ProcessingBM_RGB_I2_Rivaverez "));
        ergebnis = 3;
    }
    std::swap(RgbI2Ein, RgbI2Aus);
    return ergebnis;
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_RivaverezFast2(int f, int a)
{
    if (!BmI2Ein || !BildRgbCI1)
        return 4;
    CBereich_Offset bereich;
    // A region is given: setting it cannot fail.
    static_cast<void>(BandBereichSetzenCI1(&bereich, f, BildInOutInt[3], BildRgbCI1));
    if (const int e = stufen::AusgabeLutsBereit(*this)) {
        Schwaerzen(*this, true);
        return e;
    }
    const Transfer t = TransferLesen(*this);
    TransferSchreiben(*Interpolation, t.ints, t.doubles, t.zeiger);
    int ergebnis;
    if (stufen::Passt(Interpolation->AlgorithmusRand(a), bereich)) {
        Nullen(*BildRgbCI1);
        ergebnis = stufen::RivaverezAcht(*Interpolation, f, a, &bereich, BmI2Ein, BildRgbCI1) != 0 ? 4 : 0;
        stufen::InterpolationsLogs(*this, *Interpolation, a, true);
    } else {
        // A full log drops entries; never fails.
        static_cast<void>(Zeitprotokoll->AddEntry(1, "Copy ProcessingBM_RGB_I2_Rivaverez "));
        Schwaerzen(*this, true);
        ergebnis = 3;
    }
    RivaverezAchtBeschreiben(*this);
    return ergebnis;
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_RivaverezParallel(int f, int a)
{
    const int r = Interpolation->AlgorithmusRand(a);
    if (RivaverezBaender(*this, f, a, false) < 2)
        return ProcessingBM_RGB_I2_Rivaverez(f, a);
    const int summe = BaenderAusfuehren([&](int i) {
        RalixInterpolationsInterface1& ip = *SetInterpolation[i];
        CI2Matrix* mosaik = &SetBilder[kSichtBmEin][i];
        CI2Matrix* e[3] = {&SetBilder[kSichtRgbAus][i], &SetBilder[kSichtRgbAus + 1][i],
                           &SetBilder[kSichtRgbAus + 2][i]};
        int ergebnis;
        if (stufen::Passt(r, BandBereiche[i])) {
            for (CI2Matrix* ebene : e)
                Nullen(*ebene);
            ergebnis = stufen::RivaverezEbenen(ip, f, a, &BandBereiche[i], mosaik, e[0], e[1], e[2]) != 0 ? 4 : 0;
        } else {
            for (CI2Matrix* ebene : e)
                // The raw copy answers 0 whatever it is given; planes of another size stay black.
                static_cast<void>(SetBildAlgorithmen[i]->BildCopy(mosaik, ebene));
            // A full log drops entries; never fails.
            static_cast<void>(Zeitprotokoll->AddEntry(1, "Copy ProcessingBM_RGB_I2_Rivaverez "));
            ergebnis = 3;
        }
        stufen::InterpolationsLogs(*this, ip, a);
        return ergebnis;
    });
    if (summe != 0)
        return ProcessingBM_RGB_I2_Rivaverez(f, a);
    // The copies back from the bands answer 0: each band's rows were checked when the bands were cut.
    static_cast<void>(CopyParallelisierungsBildRGBHF(f));
    std::swap(RgbI2Ein, RgbI2Aus);
    return summe;
}

int BildEntwicklungInterface1::ProcessingBM_RGB_I2_RivaverezFast2Parallel(int f, int a)
{
    const int r = Interpolation->AlgorithmusRand(a);
    if (AnzahlSets < 2 || stufen::AusgabeLutsBereit(*this) != 0)
        return ProcessingBM_RGB_I2_RivaverezFast2(f, a);
    if (RivaverezBaender(*this, f, a, true) < 2)
        return ProcessingBM_RGB_I2_RivaverezFast2(f, a);
    const Transfer t = TransferLesen(*this);
    // The variants need only the 8-bit output table.
    const uint64_t zeiger[4] = {0, 0, 0, t.zeiger[3]};
    const int summe = BaenderAusfuehren([&](int i) {
        RalixInterpolationsInterface1& ip = *SetInterpolation[i];
        TransferSchreiben(ip, t.ints, t.doubles, zeiger);
        int ergebnis;
        if (stufen::Passt(r, BandBereiche[i])) {
            Nullen(SetRGB8[i]);
            ergebnis = stufen::RivaverezAcht(ip, f, a, &BandBereiche[i], &SetBilder[kSichtBmEin][i], &SetRGB8[i]) != 0 ? 4 : 0;
        } else {
            // A full log drops entries; never fails.
            static_cast<void>(Zeitprotokoll->AddEntry(1, "Copy ProcessingBM_RGB_I2_Rivaverez "));
            ergebnis = 3;
        }
        stufen::InterpolationsLogs(*this, ip, a);
        return ergebnis;
    });
    if (summe != 0)
        return ProcessingBM_RGB_I2_RivaverezFast2(f, a);
    // The copies back from the bands answer 0: each band's rows were checked when the bands were cut.
    static_cast<void>(CopyParallelisierungsBildRGBHF8(f));
    RivaverezAchtBeschreiben(*this);
    return summe;
}

// ---- binning and subsampling (functions 19, 16, 27) ----

namespace {

using Reduktion = int (RalixInterpolationsInterface1::*)(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*);

[[nodiscard]] int ReduktionSeriell(BildEntwicklungInterface1& be, int a, Reduktion op)
{
    if (!be.BmI2Ein || !be.RgbI2Aus)
        return 4;
    CI2Matrix e[3] = {stufen::Ebene(*be.RgbI2Aus, 0), stufen::Ebene(*be.RgbI2Aus, 1), stufen::Ebene(*be.RgbI2Aus, 2)};
    const int r = (be.Interpolation.get()->*op)(a, be.BildInOutInt[3], be.BmI2Ein, &e[0], &e[1], &e[2]);
    // A refused reduction leaves its planes unwritten; they are a work image
    // whose old bytes the stages after it would carry on.
    if (r != 0)
        for (CI2Matrix& ebene : e)
            Nullen(ebene);
    stufen::InterpolationsLogs(be, *be.Interpolation, a, true);
    std::swap(be.RgbI2Ein, be.RgbI2Aus);
    return r != 0 ? 4 : 0;
}

[[nodiscard]] int ReduktionParallel(BildEntwicklungInterface1& be, int a, Reduktion op, int rand, bool viertel)
{
    using BE = BildEntwicklungInterface1;
    if (be.BaenderWaehlen(&BE::BaenderPruefenBMRGB, rand) < 2 ||
        (viertel ? be.BaenderAufteilenBMRGBViertel(rand) : be.BaenderAufteilenBMRGBHalb(rand)) != 0)
        return ReduktionSeriell(be, a, op);
    const int summe = be.BaenderAusfuehren([&](int i) {
        RalixInterpolationsInterface1& ip = *be.SetInterpolation[i];
        const int e = (ip.*op)(a, be.BandBereiche[i].phase, &be.SetBilder[BE::kSichtBmEin][i],
                               &be.SetBilder[BE::kSichtRgbAus][i], &be.SetBilder[BE::kSichtRgbAus + 1][i],
                               &be.SetBilder[BE::kSichtRgbAus + 2][i]);
        stufen::InterpolationsLogs(be, ip, a);
        return e != 0 ? 4 : 0;
    });
    if (summe != 0)
        return ReduktionSeriell(be, a, op);
    // The copies back from the bands answer 0: each band's rows were checked when the bands were cut.
    static_cast<void>(be.CopyParallelisierungsBildRGB());
    std::swap(be.RgbI2Ein, be.RgbI2Aus);
    return summe;
}

}  // namespace

int BildEntwicklungInterface1::BMRGBAbtastungI2(int a)
{
    return ReduktionSeriell(*this, a, &RalixInterpolationsInterface1::RGBAbtastung);
}

int BildEntwicklungInterface1::BMRGBAbtastung2I2(int a)
{
    return ReduktionSeriell(*this, a, &RalixInterpolationsInterface1::RGBAbtastung2);
}

int BildEntwicklungInterface1::BMRGBBinning(int a)
{
    return ReduktionSeriell(*this, a, &RalixInterpolationsInterface1::BinningFarbe);
}

int BildEntwicklungInterface1::BMRGBAbtastungI2Parallel(int a)
{
    return ReduktionParallel(*this, a, &RalixInterpolationsInterface1::RGBAbtastung, 4, false);
}

int BildEntwicklungInterface1::BMRGBAbtastung2I2Parallel(int a)
{
    return ReduktionParallel(*this, a, &RalixInterpolationsInterface1::RGBAbtastung2, 8, true);
}
