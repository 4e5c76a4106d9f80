/*
 * Finds 2x2 blocks that stand out in exactly one of three colour planes by testing steps between
 * column sums in two directions. A run binds the caller's planes and region, allocates and clears
 * the work images, and lets Markieren add each plane's code to a horizontal and a vertical marks
 * image. The vertical marks are then turned back into the region's layout, and one of three
 * outputs reads both images by the same index. The work images last for one run, so an output step
 * has to come after Initialisieren and Markieren and before Freigeben.
 */
#include "Blemish4ShotBlinkerSuche000.h"

#include "CBlemishPixel.h"
#include "KastenBinomialKernel.h"

#include <cstdio>
#include <cstdlib>
#include <new>

// At step k the candidate block is columns k - 2 and k - 1 of rows r and r + 1: d2 is the step
// into it, d1 the difference inside it and d the step out of it. Both outer neighbours are needed,
// so columns 0, C - 2 and C - 1 and the last row receive no mark.
int BlinkerMarkieren(int code, int faktor, int helligkeitsShift, const CI2Matrix& ebene, CI2Matrix& marken)
{
    if (ebene.rows != marken.rows || ebene.columns != marken.columns || !ebene.data || !marken.data)
        return -1;
    const int R = ebene.rows, C = ebene.columns;
    // A shift outside the word would be undefined; beyond 31 the floor is 0.
    const int shift = helligkeitsShift < 0 ? 0 : helligkeitsShift > 31 ? 31 : helligkeitsShift;
    for (int r = 0; r + 1 < R; ++r) {
        const uint16_t* z0 = ebene.data + std::size_t(r) * std::size_t(C);
        const uint16_t* z1 = z0 + C;
        uint16_t* m = marken.data + std::size_t(r) * std::size_t(C);
        auto S = [&](int k) { return int64_t(z0[k]) + int64_t(z1[k]); };
        // Running differences: d1 = D(k-1), d2 = D(k-2), each column sum once.
        if (C < 4)
            continue;
        int64_t s0 = S(0), s1 = S(1), s2 = S(2);
        int64_t d2 = s1 - s0;
        int64_t d1 = s2 - s1;
        int64_t sVor = s2;
        for (int k = 3; k < C; ++k) {
            const int64_t s = S(k);
            const int64_t d = s - sVor;
            // A perfectly flat block counts as a difference of 1, so the factor still contributes
            // to the threshold.
            const int64_t mitte = d1 == 0 ? 1 : d1;
            const int64_t links = (k >= 4 && d2 == 0) ? 1 : d2;
            // Column sums 100, 100, 400, 400, 100 with factor 20 and shift 4 give at k = 4: d =
            // -300, d2 = 300, d1 = 0 taken as 1. T is 20 + (500 >> 4) = 51, both steps exceed it
            // with opposite signs, and column 2 is marked.
            const int64_t T = int64_t(faktor) * std::llabs(mitte) + ((s + sVor) >> shift);
            // The opposite signs separate a block from a staircase, whose two steps go the same
            // way. The code is added, not stored, so the marks of other planes survive.
            if (std::llabs(d) > T && std::llabs(links) > T && ((d > 0 && links < 0) || (d < 0 && links > 0)))
                m[k - 2] = uint16_t(m[k - 2] + code);
            d2 = d1;
            d1 = d;
            sVor = s;
        }
    }
    return 0;
}

namespace {

// The rows follow the plane order of kCode, the columns the order of logging in Markieren: after
// the horizontal pass, the transposition and the vertical pass.
const char* const kLabel[3][3] = {
    {"Rot-Waagerecht", "Rot-Spiegel", "Rot-Senkrecht"},
    {"Gruen-Waagerechtrecht", "Gruen-Spiegel", "Gruen-Senkrecht"},
    {"Blau-Waagerecht", "Blau-Spiegel", "Blau-Senkrecht"},
};
// Powers of four leave two bits per plane. A plane adds its code at most once per position and
// direction, so sums stay separable (5 is red and green) and MarkenAusgeben can pack both
// directions without a carry.
constexpr int kCode[3] = {1, 4, 16};

} // namespace

Blemish4ShotBlinkerSuche000::Blemish4ShotBlinkerSuche000() : zeitTabelle(std::make_unique<CTimeTable>()) {}

Blemish4ShotBlinkerSuche000::~Blemish4ShotBlinkerSuche000() = default;

int Blemish4ShotBlinkerSuche000::LogText(const char* text, int id)
{
    char label[CTimeTable::kLabelSize];
    std::snprintf(label, sizeof label, "%s : %d %d %d %d ", text, hoehe, breite, 0, 0);
    static_cast<void>(zeitTabelle->AddEntry(id, label));  // a full log drops entries; never fails
    return 0;
}

bool Blemish4ShotBlinkerSuche000::Binden(CBereich_Offset* b, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau)
{
    ebeneRot = rot;
    ebeneGruen = gruen;
    ebeneBlau = blau;
    bereich = b;
    // Cleared before the pointer test, so a refused run logs 0 0 and not the size of the run
    // before.
    hoehe = breite = 0;
    if (!b || !rot || !gruen || !blau || !rot->data || !gruen->data || !blau->data)
        return false;
    // The bounds are inclusive: top 2 and bottom 5 make 4 rows.
    hoehe = b->bottom - b->top + 1;
    breite = b->right - b->left + 1;
    // The region is cut out of every plane, so it must lie inside them all.
    const bool gleich = gruen->rows == rot->rows && gruen->columns == rot->columns && blau->rows == rot->rows &&
                        blau->columns == rot->columns;
    if (!gleich || b->top < 0 || b->left < 0 || b->bottom >= rot->rows || b->right >= rot->columns || hoehe < 1 ||
        breite < 1) {
        hoehe = breite = 0;
        return false;
    }
    return true;
}

int Blemish4ShotBlinkerSuche000::Initialisieren()
{
    ebenenZeilen = ebeneRot->rows;
    ebenenSpalten = ebeneRot->columns;
    hoehe = bereich->bottom - bereich->top + 1;
    breite = bereich->right - bereich->left + 1;
    try {
        markenWaagerecht.Allokieren(hoehe, breite);
        // The vertical pass works on transposed planes, so its marks and the transposed image have
        // breite rows and hoehe columns.
        markenSenkrecht.Allokieren(breite, hoehe);
        transponiert.Allokieren(breite, hoehe);
        // EbeneWaehlen repeats this test to decide whether it copies into ausschnitt; the two
        // conditions have to stay in step.
        if (hoehe != ebenenZeilen || breite != ebenenSpalten)
            ausschnitt.Allokieren(hoehe, breite);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    // BlinkerMarkieren adds to what it finds, so both marks images must start at zero.
    std::fill_n(markenWaagerecht->data, markenWaagerecht->Pixels(), uint16_t(0));
    std::fill_n(markenSenkrecht->data, markenSenkrecht->Pixels(), uint16_t(0));
    return 0;
}

int Blemish4ShotBlinkerSuche000::Freigeben()
{
    markenWaagerecht.Freigeben();
    markenSenkrecht.Freigeben();
    ausschnitt.Freigeben();
    transponiert.Freigeben();
    // It may point to ausschnitt, which has just been released.
    aktuelleEbene = nullptr;
    return 0;
}

int Blemish4ShotBlinkerSuche000::EbeneWaehlen(CI2Matrix* ebene)
{
    // Binden keeps the region inside the plane, so equal sizes mean that the region is the whole
    // plane and can be read in place.
    if (ebenenZeilen == hoehe && ebenenSpalten == breite) {
        aktuelleEbene = ebene;
    } else {
        static_cast<void>(bereich->BereichKopieren(*ebene, *ausschnitt));  // the copy has no refusal
        aktuelleEbene = ausschnitt.get();
    }
    return 0;
}

// Log ids run from 1 to 9, three per plane, between the start entry 0 and the closing entry 10.
void Blemish4ShotBlinkerSuche000::Markieren()
{
    CI2Matrix* ebenen[3] = {ebeneRot, ebeneGruen, ebeneBlau};
    for (int e = 0; e < 3; ++e) {
        EbeneWaehlen(ebenen[e]);
        BlinkerMarkieren(kCode[e], schwellenFaktor, helligkeitsShift, *aktuelleEbene, *markenWaagerecht);
        LogText(kLabel[e][0], 3 * e + 1);
        BildTransponieren(*aktuelleEbene, *transponiert);
        LogText(kLabel[e][1], 3 * e + 2);
        BlinkerMarkieren(kCode[e], schwellenFaktor, helligkeitsShift, *transponiert, *markenSenkrecht);
        LogText(kLabel[e][2], 3 * e + 3);
    }
}

void Blemish4ShotBlinkerSuche000::SenkrechtZurueck()
{
    // Swapping the two sizes keeps their product, so the marks fit into the existing buffer. This
    // overwrites the last transposed plane and therefore has to wait until the last vertical pass
    // is done.
    transponiert->rows = hoehe;
    transponiert->columns = breite;
    BildTransponieren(*markenSenkrecht, *transponiert);
}

// Reads the vertical marks from transponiert, so SenkrechtZurueck must have run. Marks 4 and 4 are
// a hit in green; 4 and 20 are not, because blue also marked vertically, and 5 and 5 are not,
// because two planes marked.
bool Blemish4ShotBlinkerSuche000::Treffer(std::size_t p) const
{
    const uint16_t h = markenWaagerecht->data[p];
    return h != 0 && transponiert->data[p] == h && (h == 1 || h == 4 || h == 16);
}

int Blemish4ShotBlinkerSuche000::ErgebnisInBild(CI2Matrix* ergebnis)
{
    SenkrechtZurueck();
    const std::size_t n = markenWaagerecht->Pixels();
    // The test compares pixel counts, not shapes. Index p counts rows of breite samples, so the
    // image needs that width for a mark to land on its own pixel.
    if (!ergebnis || !ergebnis->data || ergebnis->Pixels() < n)
        return 0;
    for (std::size_t p = 0; p < n; ++p)
        if (Treffer(p))
            ergebnis->data[p] = uint16_t(ergebnis->data[p] + markierungsWert);
    return 0;
}

int Blemish4ShotBlinkerSuche000::ErgebnisInListe(CBlemishPixel* liste)
{
    SenkrechtZurueck();
    if (!liste)
        return 0;
    liste->rows = hoehe;
    liste->columns = breite;
    liste->points.count = 0;
    const std::size_t n = markenWaagerecht->Pixels();
    // With breite 100, p = 205 becomes row 2, column 5.
    for (std::size_t p = 0; p < n; ++p)
        if (Treffer(p))
            liste->points.Anhaengen({int(p / std::size_t(breite)), int(p % std::size_t(breite))});
    liste->pointCount = liste->points.count;
    return 0;
}

int Blemish4ShotBlinkerSuche000::MarkenAusgeben(CI2Matrix* marken)
{
    SenkrechtZurueck();
    const std::size_t n = markenWaagerecht->Pixels();
    if (!marken || !marken->data || marken->Pixels() < n)
        return 0;
    // In each plane's two bits the lower stands for horizontal and the upper for vertical: green
    // alone gives 4, 8 or, for both, 12. The largest possible value is 63.
    for (std::size_t p = 0; p < n; ++p)
        marken->data[p] = uint16_t(markenWaagerecht->data[p] + 2 * transponiert->data[p]);
    return 0;
}

// Binden comes before the start entry so that the entry shows the new size. The output callback
// runs while the marks still exist, and its code becomes the result.
template <class Ausgabe>
int Blemish4ShotBlinkerSuche000::Lauf(CBereich_Offset* b, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                                      Ausgabe&& ausgabe)
{
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    const bool ok = Binden(b, rot, gruen, blau);
    LogText("Start Suche", 0);
    if (!ok)
        return -1;
    int code = 0;
    try {
        Initialisieren();
        Markieren();
        code = ausgabe();
    } catch (...) {
        Freigeben();
        throw;
    }
    LogText("Extraktion", 10);
    Freigeben();
    return code;
}

int Blemish4ShotBlinkerSuche000::SucheBild(CBereich_Offset* b, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                                           CI2Matrix* ergebnis)
{
    return Lauf(b, rot, gruen, blau, [&] { return ErgebnisInBild(ergebnis); });
}

int Blemish4ShotBlinkerSuche000::SucheMarken(CBereich_Offset* b, CI2Matrix* rot, CI2Matrix* gruen,
                                             CI2Matrix* blau, CI2Matrix* marken)
{
    return Lauf(b, rot, gruen, blau, [&] { return MarkenAusgeben(marken); });
}

int Blemish4ShotBlinkerSuche000::SucheListe(CBereich_Offset* b, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                                            CBlemishPixel* liste)
{
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    const bool ok = Binden(b, rot, gruen, blau);
    LogText("Start", 0);
    if (!ok)
        return -1;
    int ergebnis = 0;
    try {
        Initialisieren();
        Markieren();
        ergebnis = ErgebnisInListe(liste);
    } catch (int code) {
        // A search that ran out of memory found nothing: it must not read
        // as one that looked and found nothing.
        Freigeben();
        return code;
    }
    LogText("Extraktion", 10);
    Freigeben();
    return ergebnis;
}

// A null record changes nothing and still answers 1; any other must hold at least 21 ints. The
// values are stored as given, and BlinkerMarkieren limits the shift when it uses it.
int Blemish4ShotBlinkerSuche000::SetParameter(const int* iWerte)
{
    if (iWerte) {
        schwellenFaktor = iWerte[18];
        helligkeitsShift = iWerte[19];
        markierungsWert = iWerte[20];
    }
    return 1;
}

// Writes just the elements that SetParameter reads, so the rest of a larger record is kept.
int Blemish4ShotBlinkerSuche000::GetParameter(int* iWerte)
{
    if (iWerte) {
        iWerte[18] = schwellenFaktor;
        iWerte[19] = helligkeitsShift;
        iWerte[20] = markierungsWert;
    }
    return 1;
}
