/*
 * Finds isolated pixels that stand out from their eight same-colour neighbours by a relative
 * contrast. A run checks the region, allocates work images, points the filter at the image itself
 * or at a region copy, writes a contrast image that is zero where nothing stands out, and extracts
 * the non-zero pixels with few marked direct neighbours. One class adds a density test between
 * filter and extraction. The steps share the object's fields, so they rely on the run having set
 * image, region and target first. Thrown integer codes become the run's result, and the buffers
 * are released on that path too.
 */
#include "BlemishBlinkerSucheA001.h"

#include "BlinkerNachbarn.h"
#include "KastenFilter000.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

using blinkernachbarn::BereichGueltig;
using blinkernachbarn::kDc2;
using blinkernachbarn::kDr2;

// Also covers null pointers and images without data, so both filters answer -1 for those as well
// as for unequal sizes.
[[nodiscard]] bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->data && b->data && a->rows == b->rows && a->columns == b->columns;
}

// Shared sweep of both contrast filters. maxFehler: failures that end a
// centre (1 for the strict filter). The strict filter demands contrasts
// above swl, the tolerant one at least swl, and adds 1 to its value.
void Kontraste(int swl, int offset, int maxFehler, bool streng, const CI2Matrix& in, CI2Matrix& out)
{
    const int rows = in.rows, cols = in.columns;
    // The output is cleared before the input is read, so the two must not share their data. Pixels
    // in the margins and rejected centres keep this 0.
    std::fill(out.data, out.data + out.Pixels(), uint16_t(0));
    // A limit of 0 or less leaves every pixel at 0, while a limit of 9 or more can never be
    // reached by eight neighbours and marks every centre in the loop's range.
    if (maxFehler <= 0)
        return;
    for (int r = 2; r < rows - 2; ++r) {
        // Fewer than 5 rows or 7 columns leave no centre to examine, and the output stays all 0.
        for (int c = 4; c < cols - 2; ++c) {
            const std::size_t i = std::size_t(r) * std::size_t(cols) + std::size_t(c);
            const int z = in.data[i];
            // A tie with the left neighbour takes the brighter branch, where that neighbour then
            // fails n < z. A tie therefore costs one failure and is never taken as a match.
            const bool dunkler = z < in.data[i - 2];
            int kleinster = INT_MAX;
            int fehler = 0;
            for (int k = 0; k < 8 && fehler < maxFehler; ++k) {
                const int n = in.data[std::ptrdiff_t(i) + std::ptrdiff_t(kDr2[k]) * cols + kDc2[k]];
                const bool passt = dunkler ? n >= z : n < z;
                // With offset 100, centre 1000 and neighbour 400 this gives 600 * 1024 / 500 =
                // 1228. Swapping the two values gives the same, because the divisor takes the
                // smaller one. The callers' check for a positive offset keeps the divisor above 0.
                const int kontrast = int(int64_t(std::abs(z - n)) * 1024 / (int64_t(offset) + std::min(z, n)));
                const bool genug = streng ? kontrast > swl : kontrast >= swl;
                if (!passt || !genug)
                    ++fehler;
                // Tolerated failures enter the minimum too. With one failure allowed, a neighbour
                // equal to the centre brings it to 0, and the added 1 of the tolerant filter keeps
                // such a centre distinguishable from a rejected one.
                kleinster = std::min(kleinster, kontrast);
            }
            if (fehler >= maxFehler)
                continue;
            // Contrasts of 14-bit samples can pass 65535; they saturate
            // rather than wrap to a small or zero value.
            const int wert = streng ? kleinster : kleinster + 1;
            out.data[i] = uint16_t(std::min(wert, 65535));
        }
    }
}

// Non-zero pixels with fewer than `grenze` non-zero direct neighbours, over
// rows 2 .. h - 3 and columns 2 .. w - 5.
template <class F>
void Vereinzelte(const uint16_t* img, int h, int w, int grenze, F&& f)
{
    // The contrast sweep writes columns 4 to w - 3, so finds lie in columns 4 to w - 5. For w =
    // 100 that is 4 to 95; a mark in column 96 is not reported itself but can still count as a
    // neighbour.
    for (int r = 2; r < h - 2; ++r)
        for (int c = 2; c < w - 4; ++c) {
            const std::size_t i = std::size_t(r) * std::size_t(w) + std::size_t(c);
            // A limit of 1 demands no marked neighbour at all. With 2, both pixels of a touching
            // pair pass, since each sees one mark; with 0 nothing passes.
            if (img[i] != 0 && blinkernachbarn::DirekteNachbarn(img, i, w) < grenze)
                f(r, c);
        }
}

// Sizes, work images and the input: the image itself when the region
// covers it, else a copy of the region.
void Vorbereiten(const CBereich& region, CI2Matrix& image, int& hoehe, int& breite, OwnedI2Matrix& kontrast,
                 OwnedI2Matrix& kopie, CI2Matrix*& eingabe)
{
    hoehe = region.bottom - region.top + 1;
    breite = region.right - region.left + 1;
    kontrast.Allokieren(hoehe, breite);
    // Comparing sizes is enough because the run has already checked that the region lies inside
    // the image: a region of equal size can only be the whole image. The copy is then left
    // unallocated.
    if (hoehe == image.rows && breite == image.columns) {
        eingabe = &image;
    } else {
        kopie.Allokieren(hoehe, breite);
        CBereich_Offset ausschnitt;
        static_cast<void>(ausschnitt.Kopieren(region));  // cannot fail
        static_cast<void>(ausschnitt.BereichKopieren(image, *kopie));  // the copy has no refusal
        eingabe = kopie.get();
    }
}

void Protokoll(CTimeTable& log, int id, const char* label)
{
    static_cast<void>(log.AddEntry(id, label));  // a full log drops entries; never fails
}

} // namespace

[[nodiscard]] int KontrastFilter(int swl, int offset, const CI2Matrix* input, CI2Matrix* output)
{
    // A positive swl makes a contrast of 0 fail, so ties are rejected and every kept value is
    // non-zero.
    if (swl <= 0 || offset <= 0 || !GleicheGroesse(input, output))
        return -1;
    Kontraste(swl, offset, 1, true, *input, *output);
    return 1;
}

[[nodiscard]] int KontrastFilterNachbarR2(int swl, int offset, int nachbarR2, const CI2Matrix* input, CI2Matrix* output)
{
    if (swl <= 0 || offset <= 0 || !GleicheGroesse(input, output))
        return -1;
    // nachbarR2 is not checked here: 0 or less still answers 1, with an output of zeros and hence
    // no finds.
    Kontraste(swl, offset, nachbarR2, false, *input, *output);
    return 1;
}

int PunkteUeberSchwelleSammeln(int threshold, const CI2Matrix* image, CBlemishPixel2* list, int columnOffset,
                               int rowOffset)
{
    // Missing arguments also answer 0 and leave an existing list as it was, so the result does not
    // tell the two cases apart.
    if (!image || !image->data || !list)
        return 0;
    list->points.count = 0;
    for (int r = 0; r < image->rows; ++r)
        for (int c = 0; c < image->columns; ++c)
            if (image->data[std::size_t(r) * std::size_t(image->columns) + std::size_t(c)] > threshold) {
                // A pixel shifted past the int range names no pixel of any
                // sensor: it is left out rather than wrapped onto another.
                const long long y = (long long)r + rowOffset, x = (long long)c + columnOffset;
                // Checked in the wider type, before the narrowing casts below. Row 10 with a row
                // offset of 5 is stored as 15.
                if (y >= INT_MIN && y <= INT_MAX && x >= INT_MIN && x <= INT_MAX)
                    list->points.Anhaengen({int(y), int(x)});
            }
    list->pointCount = list->points.count;
    return 0;
}

// ---- A001 / A002 ----

BlemishBlinkerSucheA001::BlemishBlinkerSucheA001() : zeitTabelle(std::make_unique<CTimeTable>()) {}
BlemishBlinkerSucheA001::~BlemishBlinkerSucheA001() = default;

// hoehe and breite are set during initialisation, so the start entry shows the values held from
// before the run; later entries show the current region.
void BlemishBlinkerSucheA001::Eintrag(int id, const char* text)
{
    char label[CTimeTable::kLabelSize];
    std::snprintf(label, sizeof label, "%s : %d %d %d %d ", text, hoehe, breite, 0, 0);
    Protokoll(*zeitTabelle, id, label);
}

int BlemishBlinkerSucheA001::Initialisieren()
{
    bildZeilen = bild->rows;
    bildSpalten = bild->columns;
    // Allocation comes before the list is emptied, so when memory runs out here the list keeps its
    // former points.
    Vorbereiten(*bereich, *bild, hoehe, breite, kontrastBild, bereichsKopie, eingabe);
    if (liste)
        punkte = blinkernachbarn::PunkteLeeren(*liste);
    return 1;
}

// eingabe may point into the region copy, so it is reset together with the buffers.
int BlemishBlinkerSucheA001::PufferFreigeben()
{
    kontrastBild.Freigeben();
    bereichsKopie.Freigeben();
    eingabe = nullptr;
    return 1;
}

int BlemishBlinkerSucheA001::Filter()
{
    return KontrastFilter(swl, offset, eingabe, kontrastBild.get());
}

int BlemishBlinkerSucheA001::BlemishExtraktion()
{
    // The contrast image is region-relative, so the region's origin is added: with top 100 and
    // left 200, a find at (5, 7) becomes (105, 207).
    Vereinzelte(kontrastBild->data, hoehe, breite, 1,
                [&](int r, int c) { punkte->Anhaengen({bereich->top + r, bereich->left + c}); });
    liste->pointCount = punkte->count;
    return 1;
}

int BlemishBlinkerSucheA001::Lauf(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list)
{
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    Eintrag(0, "Start Suche");
    // Refusal happens before any field or the list is changed. Only the timing log has been
    // restarted by then.
    if (!list || !BereichGueltig(region, image))
        return -1;
    bild = image;
    liste = list;
    bereich = region;
    int code = 0;
    try {
        // The steps answer a fixed 1; running out of memory reaches the catch as a thrown code.
        static_cast<void>(Initialisieren());
        Eintrag(1, "Init");
        // A refused filter would leave the contrast image unwritten.
        if (Filter() != 1) {
            code = -1;
        } else {
            Eintrag(2, "Kontrast Filter");
            static_cast<void>(BlemishExtraktion());
            Eintrag(3, "BlemishExtraktion");
        }
    } catch (int thrown) {
        code = thrown;
    }
    // Reached after success, refusal and thrown codes alike, so no buffer outlives the run.
    static_cast<void>(PufferFreigeben());
    return code;
}

int BlemishBlinkerSucheA001::SucheListe(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list)
{
    return Lauf(region, image, list);
}

// Values are stored unchecked, and the record must reach at least position 10. A non-positive
// value surfaces later, as -1 from the run's filter.
int BlemishBlinkerSucheA001::SetParameter(const int* record)
{
    offset = record[9];
    swl = record[10];
    return 1;
}

int BlemishBlinkerSucheA001::GetParameter(int* record)
{
    record[9] = offset;
    record[10] = swl;
    return 1;
}

int BlemishBlinkerSucheA002::Filter()
{
    return KontrastFilterNachbarR2(swl, offset, nachbarR2, eingabe, kontrastBild.get());
}

int BlemishBlinkerSucheA002::SucheListe(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list)
{
    // The shared run calls the filter and extraction virtually, so this class's overrides take
    // effect without a run of its own.
    return Lauf(region, image, list);
}

int BlemishBlinkerSucheA002::BlemishExtraktion()
{
    Vereinzelte(kontrastBild->data, hoehe, breite, nachbarGrenze,
                [&](int r, int c) { punkte->Anhaengen({bereich->top + r, bereich->left + c}); });
    liste->pointCount = punkte->count;
    return 1;
}

int BlemishBlinkerSucheA002::SetParameter(const int* record)
{
    // The base class reads positions 9 and 10; only the two tolerances are added here.
    BlemishBlinkerSucheA001::SetParameter(record);
    nachbarGrenze = record[11];
    nachbarR2 = record[12];
    return 1;
}

int BlemishBlinkerSucheA002::GetParameter(int* record)
{
    BlemishBlinkerSucheA001::GetParameter(record);
    record[11] = nachbarGrenze;
    record[12] = nachbarR2;
    return 1;
}

// ---- B001 ----

BlemishBlinkerSucheB001::BlemishBlinkerSucheB001() : zeitTabelle(std::make_unique<CTimeTable>()) {}
BlemishBlinkerSucheB001::~BlemishBlinkerSucheB001() = default;

void BlemishBlinkerSucheB001::Eintrag(int id, const char* label)
{
    Protokoll(*zeitTabelle, id, label);
}

int BlemishBlinkerSucheB001::Initialisieren(const int* expectedSize)
{
    bildZeilen = bild->rows;
    bildSpalten = bild->columns;
    // Tested before any allocation. The class's own run passes no expected size, so a direct
    // caller that does must catch the thrown code.
    if (expectedSize && (bereich->bottom - bereich->top + 1 != expectedSize[0] ||
                         bereich->right - bereich->left + 1 != expectedSize[1]))
        throw 8;
    Vorbereiten(*bereich, *bild, hoehe, breite, kontrastBild, bereichsKopie, eingabe);
    kastenBild.Allokieren(hoehe, breite);
    if (liste) {
        punkte = blinkernachbarn::PunkteLeeren(*liste);
        // The list takes the region's size, although its points are stored in image coordinates.
        liste->rows = hoehe;
        liste->columns = breite;
    }
    return 1;
}

int BlemishBlinkerSucheB001::PufferFreigeben()
{
    kontrastBild.Freigeben();
    bereichsKopie.Freigeben();
    kastenBild.Freigeben();
    eingabe = nullptr;
    return 1;
}

int BlemishBlinkerSucheB001::BlemishExtraktion()
{
    Vereinzelte(kontrastBild->data, hoehe, breite, nachbarGrenze,
                [&](int r, int c) { punkte->Anhaengen({bereich->top + r, bereich->left + c}); });
    liste->pointCount = punkte->count;
    return 1;
}

int BlemishBlinkerSucheB001::BlemishExtraktionBild(CI2Matrix* output)
{
    uint16_t* out = output->data;
    const int w = breite;
    Vereinzelte(kontrastBild->data, hoehe, breite, nachbarGrenze, [&](int r, int c) {
        // Indexing uses the region's width as row length, which is why the run insists on an
        // output of exactly that many columns but accepts extra rows.
        uint16_t& v = out[std::size_t(r) * std::size_t(w) + std::size_t(c)];
        v = uint16_t(v + 1);
    });
    return 1;
}

int BlemishBlinkerSucheB001::Lauf(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list, CI2Matrix* output)
{
    char label[CTimeTable::kLabelSize];
    auto text = [&](const char* t) {
        std::snprintf(label, sizeof label, "%s : %d %d %d %d ", t, hoehe, breite, 0, 0);
        return label;
    };
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    Eintrag(0, text("Start Suche"));
    if (!BereichGueltig(region, image))
        return -1;
    if (output && (!output->data || output->rows < region->bottom - region->top + 1 ||
                   output->columns != region->right - region->left + 1))
        return -1;
    bild = image;
    bereich = region;
    liste = list;
    int code = 0;
    try {
        Initialisieren();
        Eintrag(1, text("Init"));
        if (KontrastFilterNachbarR2(swl, offset, nachbarR2, eingabe, kontrastBild.get()) != 1)
            throw -1;
        std::snprintf(label, sizeof label, "Kontrast Filter <Swl %d> <Offset %d> <NachbarR2 %d> : %d %d %d %d ", swl,
                      offset, nachbarR2, hoehe, breite, 0, 0);
        Eintrag(2, label);

        // Contrast values are reduced to 0 or 1 so that the box sums count marked pixels instead
        // of adding up contrasts.
        uint16_t* k = kontrastBild->data;
        const std::size_t n = kontrastBild->Pixels();
        for (std::size_t i = 0; i < n; ++i)
            k[i] = k[i] != 0 ? 1 : 0;
        Eintrag(3, text("Digitalisierung"));

        // A radius the box filter refuses would leave the box sums unwritten.
        KastenFilter001 kasten;
        const int kastenCode = kasten.Filterung(areaKante2, kontrastBild.get(), kastenBild.get());
        if (kastenCode != 0)
            throw kastenCode;
        std::snprintf(label, sizeof label, "KastenFilter <AreaKante2 %d> : %d %d %d %d ", areaKante2, hoehe, breite, 0,
                      0);
        Eintrag(4, label);

        // Turns each count into a keep flag. With area 5, counts 1 to 5 give 1, while 0 and 6 give
        // 0; an area below 1 drops everything.
        uint16_t* s = kastenBild->data;
        for (std::size_t i = 0; i < n; ++i)
            s[i] = (s[i] >= 1 && s[i] <= area) ? 1 : 0;
        std::snprintf(label, sizeof label, "Segmentierung0 <Area %d> : %d %d %d %d ", area, hoehe, breite, 0, 0);
        Eintrag(5, label);

        // A mark survives only where its own flag is 1. This must precede extraction, because
        // dropped marks then no longer count as neighbours of the remaining ones.
        for (std::size_t i = 0; i < n; ++i)
            k[i] = uint16_t(k[i] * s[i]);
        Eintrag(6, text("BildProdukt"));

        // Both answer a fixed 1; running out of memory reaches the catch as a thrown code.
        if (output)
            static_cast<void>(BlemishExtraktionBild(output));
        else
            static_cast<void>(BlemishExtraktion());
        std::snprintf(label, sizeof label, "BlemishExtraktion <NachbarR2 %d> : %d %d %d %d ", nachbarR2, hoehe, breite,
                      0, 0);
        Eintrag(7, label);
    } catch (int thrown) {
        code = thrown;
    }
    PufferFreigeben();
    return code;
}

int BlemishBlinkerSucheB001::SucheListe(const CBereich* region, CI2Matrix* image, CBlemishPixel2* list)
{
    // The shared run chooses its extraction by whether an output is present, so a null list has to
    // be stopped here before the list extraction would use it.
    return list ? Lauf(region, image, list, nullptr) : -1;
}

int BlemishBlinkerSucheB001::SucheBild(const CBereich* region, CI2Matrix* image, CI2Matrix* output)
{
    return output ? Lauf(region, image, nullptr, output) : -1;
}

// Positions 9 to 12 have the same meaning as in A002; the record must reach position 14.
int BlemishBlinkerSucheB001::SetParameter(const int* record)
{
    offset = record[9];
    swl = record[10];
    nachbarGrenze = record[11];
    nachbarR2 = record[12];
    area = record[13];
    areaKante2 = record[14];
    return 1;
}

int BlemishBlinkerSucheB001::GetParameter(int* record)
{
    record[9] = offset;
    record[10] = swl;
    record[11] = nachbarGrenze;
    record[12] = nachbarR2;
    record[13] = area;
    record[14] = areaKante2;
    return 1;
}
