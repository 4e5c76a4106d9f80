/*
 * Finds isolated bright or dark pixels by comparing each sample with a low-pass of the same image.
 * Lauf drives fixed steps: low-pass into arbeitsBild, replace it in place by a difference around a
 * zero level, mark, then extract points into a list or write the marks to an image. Each step
 * reads what the one before left in the shared buffers, which are released at the end. Later
 * classes redefine single steps and read further record elements, while BlemishBlinkerSuche1 runs
 * the chain on a whole image. SucheInStreifen splits a tall region into overlapping strips.
 */
#include "BlemishBlinkerSuche001.h"

#include "BlinkerNachbarn.h"
#include "KastenBinomialKernel.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

using blinkernachbarn::BereichGueltig;
using blinkernachbarn::DirekteNachbarn;
using blinkernachbarn::kDc2;
using blinkernachbarn::kDr2;

// The steps visit the rows and columns 2 .. size - 3, where every
// same-colour neighbour exists.
template <class F>
void Innen(int h, int w, F&& f)
{
    // A side shorter than 5 gives no visit at all; with h = 5 only row 2 is visited. The index
    // assumes rows of exactly w samples.
    for (int r = 2; r < h - 2; ++r)
        for (int c = 2; c < w - 2; ++c)
            f(r, c, std::size_t(r) * std::size_t(w) + std::size_t(c));
}

// 001: half the difference around the zero level max / 2.
[[nodiscard]] int DifferenzHalb(const uint16_t* o, uint16_t* work, int h, int w, int max)
{
    // Refusing here keeps the zero level at 1 or more. The work image then still holds the
    // low-pass.
    if (max < 2)
        return -1;
    Innen(h, w, [&](int, int, std::size_t i) {
        // With max 1000 the zero level is 500: sample 700 over low-pass 300 gives 700, sample 300
        // over 700 gives 300. Halving fits differences from -max to max into 0 .. max, and the
        // clamp catches samples above max. The division truncates, so a difference of 1 either way
        // disappears.
        const int v = max / 2 + (int(o[i]) - int(work[i])) / 2;
        work[i] = uint16_t(std::clamp(v, 0, max));
    });
    return 0;
}

// Marks 1 (stands out, but so does a same-colour neighbour) and 2 (stands
// out alone); with `zaehlen` the count 1 + neighbours that do not stand out.
void Markieren(const uint16_t* diff, uint8_t* marks, int h, int w, int z, int tPlus, int tMinus, bool nullDunkel,
               bool zaehlen)
{
    Innen(h, w, [&](int, int, std::size_t i) {
        const int v = diff[i];
        // Both comparisons are strict, so a value exactly on a threshold is not marked. tMinus is
        // an offset from the zero level like tPlus and has to be negative to mean darker.
        const bool hell = v - z > tPlus;
        const bool dunkel = !hell && v - z < tMinus;
        if (!hell && !dunkel)
            return;
        // A value of 0 is accepted as dark without looking at its neighbours. It gets the mark
        // that a pixel without any deviating neighbour would get, 9 or 2.
        if (dunkel && nullDunkel && v == 0) {
            marks[i] = zaehlen ? 9 : 2;
            return;
        }
        // Neighbours are measured against a tenth of the threshold, on the same side as the pixel.
        // With z = 1000, tPlus = 500 and tMinus = -300, a bright pixel lies above 1500 and its
        // neighbours count from above 1050; a dark one lies below 700 and its neighbours count
        // from below 970.
        const int m = hell ? z + tPlus / 10 : z + tMinus / 10;
        int jenseits = 0;
        for (int k = 0; k < 8; ++k) {
            const int n = diff[std::ptrdiff_t(i) + std::ptrdiff_t(kDr2[k]) * w + kDc2[k]];
            if (hell ? n > m : n < m)
                ++jenseits;
        }
        // The range is 1 to 9, which keeps 0 free for unmarked pixels. Three deviating neighbours
        // give 6, and BlemishBlinkerSuche005 gets the three back as 9 - 6.
        if (zaehlen)
            marks[i] = uint8_t(1 + 8 - jenseits);
        else
            marks[i] = jenseits > 0 ? 1 : 2;
    });
}

// Marks of 1 are passed over, since a neighbour deviates the same way. Adding top and left turns
// positions in the work image into image coordinates: local row 7 in a region starting at row 100
// is reported as 107.
void Extrahieren(const uint8_t* marks, int h, int w, int top, int left, DefektListe<Punktdefekt>& pts)
{
    Innen(h, w, [&](int r, int c, std::size_t i) {
        if (marks[i] >= 2 && DirekteNachbarn(marks, i, w) == 0)
            pts.Anhaengen({top + r, left + c});
    });
}

void Ausgeben(const uint8_t* marks, int h, int w, uint16_t* out)
{
    // The largest mark, 9, becomes 9000 and fits the 16-bit sample. The two outermost rows and
    // columns of the output are left as they were.
    Innen(h, w, [&](int, int, std::size_t i) { out[i] = uint16_t(marks[i] * 1000); });
}

// The same-colour low-pass works on sample pairs, so an odd last row or
// column of the work image is never written, yet the marking step reads it
// as a neighbour. It takes the samples themselves there, the low-pass of a
// neighbourhood it cannot see.
void UngeradenRandUebernehmen(const CI2Matrix& o, CI2Matrix& g)
{
    // The width of o addresses both images, so they must have the same size.
    const std::size_t w = std::size_t(o.columns);
    if (o.rows % 2 != 0 && o.rows > 0)
        std::copy_n(o.data + (std::size_t(o.rows) - 1) * w, w, g.data + (std::size_t(o.rows) - 1) * w);
    if (o.columns % 2 != 0 && o.columns > 0)
        for (std::size_t r = 0; r < std::size_t(o.rows); ++r)
            g.data[r * w + w - 1] = o.data[r * w + w - 1];
}

std::vector<uint8_t> Markierungspuffer(int h, int w)
{
    try {
        // Zero means unmarked, and the marking step writes only where a pixel stands out, so the
        // buffer has to start cleared.
        return std::vector<uint8_t>(BildBytes(h, w, 1), 0);
    } catch (const std::bad_alloc&) {
        // The callers catch int codes, so the allocation failure is passed on in that form.
        throw 2;
    }
}

} // namespace

// ---- BlemishBlinkerSuche001 ----

BlemishBlinkerSuche001::BlemishBlinkerSuche001() : zeitTabelle(std::make_unique<CTimeTable>()) {}

BlemishBlinkerSuche001::~BlemishBlinkerSuche001() = default;

void BlemishBlinkerSuche001::Eintrag(int id, const char* text)
{
    char label[CTimeTable::kLabelSize];
    std::snprintf(label, sizeof label, "%s : %d %d %d %d ", text, hoehe, breite, 0, 0);
    static_cast<void>(zeitTabelle->AddEntry(id, label));  // a full log drops entries; never fails
}

// Uses bild, bereich and liste, which Lauf has to set first. The steps work on a copy of the
// region, so the caller's image is not changed.
int BlemishBlinkerSuche001::Initialisieren()
{
    bildZeilen = bild->rows;
    bildSpalten = bild->columns;
    hoehe = bereich->bottom - bereich->top + 1;
    breite = bereich->right - bereich->left + 1;
    arbeitsBild.Allokieren(hoehe, breite);
    markierung = Markierungspuffer(hoehe, breite);
    bereichsKopie.Allokieren(hoehe, breite);
    CBereich_Offset ausschnitt;
    static_cast<void>(ausschnitt.Kopieren(*bereich));  // cannot fail
    static_cast<void>(ausschnitt.BereichKopieren(*bild, *bereichsKopie));  // the copy has no refusal
    // A run that writes to an image has no list, and punkte is then not to be used.
    if (liste)
        punkte = blinkernachbarn::PunkteLeeren(*liste);
    return 1;
}

int BlemishBlinkerSuche001::PufferFreigeben()
{
    arbeitsBild.Freigeben();
    bereichsKopie.Freigeben();
    // Assigning an empty vector gives the memory back; clear() would keep the capacity.
    markierung = std::vector<uint8_t>();
    return 1;
}

// Overwrites the low-pass in arbeitsBild with the difference, so it can run only once per
// low-pass.
int BlemishBlinkerSuche001::BildDifferenz()
{
    return DifferenzHalb(bereichsKopie->data, arbeitsBild->data, hoehe, breite, maxWert);
}

int BlemishBlinkerSuche001::BlinkerMarkierung()
{
    // The final false selects the grades 1 and 2 that Extrahieren expects, not the neighbour
    // count.
    Markieren(arbeitsBild->data, markierung.data(), hoehe, breite, NullNiveau(), hellSchwelle, dunkelSchwelle,
              NullIstDunkel(), false);
    return 1;
}

int BlemishBlinkerSuche001::BlemishExtraktion()
{
    Extrahieren(markierung.data(), hoehe, breite, bereich->top, bereich->left, *punkte);
    // pointCount repeats the length of the point list and has to be updated after every change to
    // it.
    liste->pointCount = punkte->count;
    return 1;
}

int BlemishBlinkerSuche001::MarkierungAusgeben(CI2Matrix* output)
{
    Ausgeben(markierung.data(), hoehe, breite, output->data);
    return 1;
}

int BlemishBlinkerSuche001::Lauf(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list, CI2Matrix* output)
{
    // A null output means a list run, and only list runs write log entries.
    const bool protokoll = output == nullptr;
    if (protokoll)
        Eintrag(0, "Start Suche");
    if (!BereichGueltig(region, image))
        return -1;
    // More rows than the region has are accepted, but the columns must match exactly, because
    // Ausgeben addresses the output with the region's width.
    if (output && (!output->data || output->rows < region->bottom - region->top + 1 ||
                   output->columns != region->right - region->left + 1))
        return -1;
    bild = image;
    bereich = region;
    liste = list;
    int code = 0;
    try {
        // The steps answer a fixed 1; running out of memory reaches the catch as a thrown code.
        static_cast<void>(Initialisieren());
        if (protokoll)
            Eintrag(1, "Init");
        // Any code other than 0 skips the remaining steps, but the buffers are still released
        // below and the code is returned.
        code = GaussTiefpassLen(tiefpassLaenge, *bereichsKopie, *arbeitsBild);
        if (code == 0) {
            // Has to come before BildDifferenz, while arbeitsBild still holds low-pass values.
            UngeradenRandUebernehmen(*bereichsKopie, *arbeitsBild);
            if (protokoll)
                Eintrag(2, "Gauss Tiefpass");
            // A zero level below 1 leaves the low-pass in place; the run goes on.
            static_cast<void>(BildDifferenz());
            if (protokoll)
                Eintrag(3, "BildDifferenz");
            static_cast<void>(BlinkerMarkierung());
            if (protokoll)
                Eintrag(4, "BlinkerMarkierung");
            if (output) {
                static_cast<void>(MarkierungAusgeben(output));
            } else {
                static_cast<void>(BlemishExtraktion());
                Eintrag(5, "BlemishExtraktion");
            }
        }
    } catch (int thrown) {
        code = thrown;
    }
    static_cast<void>(PufferFreigeben());
    return code;
}

int BlemishBlinkerSuche001::SucheListe(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!list)
        return -1;
    return Lauf(region, image, list, nullptr);
}

int BlemishBlinkerSuche001::SucheBild(const CBereich* region, CI2Matrix* image, CI2Matrix* output)
{
    if (!output)
        return -1;
    return Lauf(region, image, nullptr, output);
}

// Both row limits are inclusive and compared in image coordinates. The points are appended to what
// the target already holds.
int BlemishBlinkerSuche001::PunkteUebernehmen(int firstRow, int lastRow, const CBlemishPixel2* source,
                                              CBlemishPixel2* target)
{
    for (const Punktdefekt& p : source->points)
        if (p.row >= firstRow && p.row <= lastRow)
            target->points.Anhaengen(p);
    target->pointCount = target->points.count;
    return 1;
}

// Rows near a cut edge lack their full surroundings, so each strip's points are taken over only
// from rows at least M away from a cut. Points from strips before a failing one stay in the list.
int BlemishBlinkerSuche001::SucheInStreifen(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list)
{
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    if (!list || !BereichGueltig(region, image))
        return -1;
    const int h = region->bottom - region->top + 1;
    const int w = region->right - region->left + 1;
    streifenRand = 2 * tiefpassLaenge + 1;
    const int m = streifenRand;
    // About streifenGroesse samples per strip, expressed in rows of the region's width.
    int s = streifenGroesse / w + 1;
    // Consecutive strips overlap by 2 M + 1 rows; a step no larger than that
    // would never advance. A step of 4 M gives every strip at least 2 M new
    // rows. Lengths the low-pass refuses are left to a single run to report.
    const bool laengeGueltig = tiefpassLaenge >= 1 && tiefpassLaenge <= kastenbinomial::kMaxLen;
    if (laengeGueltig)
        s = std::max(s, 4 * m);
    if (!laengeGueltig || h < s)
        return SucheListe(region, image, list);

    CBlemishPixel2 lokal(10000);
    CBereich streifen;
    streifen.left = region->left;
    streifen.right = region->right;
    streifen.top = region->top;
    // The bottom is inclusive, so a full strip has s + 1 rows.
    streifen.bottom = std::min(region->top + s, region->bottom);
    int nimmVon = region->top;
    for (;;) {
        const bool letzter = streifen.bottom == region->bottom;
        // With low-pass length 2, M is 5. For s = 20 and region rows 0 to 49 the strips are 0-20,
        // 10-30, 20-40 and 30-49, and they contribute rows 0-15, 16-25, 26-35 and 36-49: no gap
        // and no row twice.
        const int nimmBis = letzter ? region->bottom : streifen.bottom - m;
        const int code = SucheListe(&streifen, image, &lokal);
        if (code != 0)
            return code;
        // Answers a fixed 1; growth that fails throws.
        static_cast<void>(PunkteUebernehmen(nimmVon, nimmBis, &lokal, list));
        if (letzter)
            return 0;
        nimmVon = nimmBis + 1;
        streifen.top = streifen.bottom - 2 * m;
        streifen.bottom = std::min(streifen.top + s, region->bottom);
    }
}

// The record must not be null. Each class reads its own elements, so one record can serve the
// whole family.
int BlemishBlinkerSuche001::SetParameter(const int* record)
{
    tiefpassLaenge = record[0];
    hellSchwelle = record[1];
    dunkelSchwelle = record[2];
    return 1;
}

int BlemishBlinkerSuche001::GetParameter(int* record)
{
    record[0] = tiefpassLaenge;
    record[1] = hellSchwelle;
    record[2] = dunkelSchwelle;
    return 1;
}

// ---- BlemishBlinkerSuche002 / 003 ----

BlemishBlinkerSuche002::BlemishBlinkerSuche002()
{
    // These count in thousandths of the denominator, not in sample values, because BildDifferenz
    // of this class forms a ratio.
    hellSchwelle = 500;
    dunkelSchwelle = -300;
}

int BlemishBlinkerSuche002::BildDifferenz()
{
    if (maxWert < 2)
        return -1;
    const uint16_t* o = bereichsKopie->data;
    uint16_t* work = arbeitsBild->data;
    Innen(hoehe, breite, [&](int, int, std::size_t i) {
        const int d = Nenner(work[i]);
        // With a denominator equal to the low-pass, sample 150 over 100 gives e = 500 and is
        // stored as 1500, sample 70 gives 700 and an equal sample 1000. A low-pass of 0 counts as
        // 1. The product stays below 2^31, since samples have 16 bits.
        const int e = (int(o[i]) - int(work[i] == 0 ? 1 : work[i])) * 1000 / d;
        // A negative denominator offset can push the value below 0.
        work[i] = uint16_t(e < 9001 ? std::max(e + 1000, 0) : 10000);
    });
    return 0;
}

// Takes its thresholds from elements 3 and 4, so those of BlemishBlinkerSuche001 in 1 and 2 can
// sit in the same record.
int BlemishBlinkerSuche002::SetParameter(const int* record)
{
    tiefpassLaenge = record[0];
    hellSchwelle = record[3];
    dunkelSchwelle = record[4];
    return 1;
}

int BlemishBlinkerSuche002::GetParameter(int* record)
{
    record[0] = tiefpassLaenge;
    record[3] = hellSchwelle;
    record[4] = dunkelSchwelle;
    return 1;
}

int BlemishBlinkerSuche003::Nenner(int g) const
{
    // A positive offset damps the ratio where the low-pass is small: sample 150 over 100 gives 500
    // without an offset, but 50 * 1000 / 200 = 250 with an offset of 100.
    const int d = nennerOffset + (g == 0 ? 1 : g);
    // An offset of minus the level would divide by zero.
    return d == 0 ? 1 : d;
}

int BlemishBlinkerSuche003::SetParameter(const int* record)
{
    // The base class reads elements 0, 3 and 4; this class adds element 5.
    BlemishBlinkerSuche002::SetParameter(record);
    nennerOffset = record[5];
    return 1;
}

int BlemishBlinkerSuche003::GetParameter(int* record)
{
    BlemishBlinkerSuche002::GetParameter(record);
    record[5] = nennerOffset;
    return 1;
}

// ---- BlemishBlinkerSuche005 ----

int BlemishBlinkerSuche005::BlinkerMarkierung()
{
    // The final true stores neighbour counts, which BlemishExtraktion of this class decodes.
    Markieren(arbeitsBild->data, markierung.data(), hoehe, breite, NullNiveau(), hellSchwelle, dunkelSchwelle,
              NullIstDunkel(), true);
    return 1;
}

int BlemishBlinkerSuche005::BlemishExtraktion()
{
    const uint8_t* marks = markierung.data();
    Innen(hoehe, breite, [&](int r, int c, std::size_t i) {
        const int mark = marks[i];
        if (mark == 0)
            return;
        // Undoes the coding of Markieren: mark 7 means two same-colour neighbours deviate the same
        // way.
        const int abweichend = 9 - mark;
        if (abweichend > maxAbweichendeNachbarn)
            return;
        const int n = DirekteNachbarn(marks, i, breite);
        // Both counts have their own limit and their sum a third. Two deviating and one direct
        // neighbour pass only if maxKombiniert is at least 3, even when the single limits allow
        // them.
        if (n <= maxDirekteNachbarn && n + abweichend <= maxKombiniert)
            punkte->Anhaengen({bereich->top + r, bereich->left + c});
    });
    liste->pointCount = punkte->count;
    return 1;
}

int BlemishBlinkerSuche005::SetParameter(const int* record)
{
    BlemishBlinkerSuche003::SetParameter(record);
    maxKombiniert = record[6];
    maxDirekteNachbarn = record[7];
    maxAbweichendeNachbarn = record[8];
    return 1;
}

int BlemishBlinkerSuche005::GetParameter(int* record)
{
    BlemishBlinkerSuche003::GetParameter(record);
    record[6] = maxKombiniert;
    record[7] = maxDirekteNachbarn;
    record[8] = maxAbweichendeNachbarn;
    return 1;
}

// ---- BlemishBlinkerSuche1 ----

int BlemishBlinkerSuche1::Initialisieren()
{
    zeilen = bild->rows;
    spalten = bild->columns;
    // No region copy is made: the low-pass reads the caller's image directly and writes to
    // arbeitsBild.
    arbeitsBild.Allokieren(zeilen, spalten);
    markierung = Markierungspuffer(zeilen, spalten);
    if (liste)
        punkte = blinkernachbarn::PunkteLeeren(*liste);
    return 1;
}

int BlemishBlinkerSuche1::PufferFreigeben()
{
    arbeitsBild.Freigeben();
    markierung = std::vector<uint8_t>();
    return 1;
}

int BlemishBlinkerSuche1::BildDifferenz()
{
    return DifferenzHalb(bild->data, arbeitsBild->data, zeilen, spalten, maxWert);
}

int BlemishBlinkerSuche1::BlinkerMarkierung()
{
    // The zero level must match the max / 2 used in DifferenzHalb. With the first false, a
    // difference of 0 goes through the neighbour test like any other dark value.
    Markieren(arbeitsBild->data, markierung.data(), zeilen, spalten, maxWert / 2, hellSchwelle, dunkelSchwelle, false,
              false);
    return 1;
}

int BlemishBlinkerSuche1::BlemishExtraktion()
{
    // The work image covers the whole plane, so the positions need no offset.
    Extrahieren(markierung.data(), zeilen, spalten, 0, 0, *punkte);
    liste->pointCount = punkte->count;
    return 1;
}

int BlemishBlinkerSuche1::MarkierungAusgeben(CI2Matrix* output)
{
    Ausgeben(markierung.data(), zeilen, spalten, output->data);
    return 1;
}

int BlemishBlinkerSuche1::Lauf(CI2Matrix* image, CBlemishPixel2* list, CI2Matrix* output)
{
    if (!image || !image->data)
        return -1;
    // Only the pixel count is compared; Ausgeben writes with the image's width, so the output
    // should have the same number of columns.
    if (output && (!output->data || output->Pixels() < image->Pixels()))
        return -1;
    bild = image;
    liste = list;
    int code = 0;
    try {
        // The steps answer a fixed 1; running out of memory reaches the catch as a thrown code.
        static_cast<void>(Initialisieren());
        code = GaussTiefpassLen(tiefpassLaenge, *bild, *arbeitsBild);
        if (code == 0) {
            UngeradenRandUebernehmen(*bild, *arbeitsBild);
            static_cast<void>(BildDifferenz());  // A zero level below 1 leaves the low-pass in place; the run goes on.
            static_cast<void>(BlinkerMarkierung());
            if (output)
                static_cast<void>(MarkierungAusgeben(output));
            else
                static_cast<void>(BlemishExtraktion());
        }
    } catch (int thrown) {
        code = thrown;
    }
    // Reached after success, a low-pass refusal and a caught code alike, so the buffers do not
    // outlive the run.
    static_cast<void>(PufferFreigeben());
    return code;
}

int BlemishBlinkerSuche1::SucheListe(CI2Matrix* image, CBlemishPixel2* list)
{
    return list ? Lauf(image, list, nullptr) : -1;
}

int BlemishBlinkerSuche1::SucheBild(CI2Matrix* image, CI2Matrix* output)
{
    return output ? Lauf(image, nullptr, output) : -1;
}
