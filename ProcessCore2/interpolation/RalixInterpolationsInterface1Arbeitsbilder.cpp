/*
 * Allocates, reuses and frees the working images: three 16-bit planes, one 8-bit image and one RGB
 * image. The Allokieren methods keep a buffer that already has the wanted size; otherwise they
 * drop it before asking for a new one, so old and new never take up memory together. The variants
 * ending in Bereich turn a region's inclusive borders into width and height and pass these on. The
 * images share a single region, arbeitsBereich, so sizing one of them also changes the region that
 * goes with the others. Status 0 means success, 2 a refused size, a missing argument or no memory.
 */
#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <new>

namespace {

// Bytes of a buffer, or -1 for a negative or overflowing size.
long long Bytes(int zeilen, int spalten, int jePixel)
{
    if (zeilen < 0 || spalten < 0)
        return -1;
    const long long n = static_cast<long long>(zeilen) * spalten * jePixel;
    // The cap is 8589934588 bytes: 50000 x 50000 at 2 bytes (5000000000) passes, 70000 x 70000
    // (9800000000) gives -1.
    return n > 0x7fffffffLL * 4 ? -1 : n;
}

} // namespace

// Borders are inclusive, so zero rows give bottom = -1. Flag and phase keep their former values.
void RalixInterpolationsInterface1::ArbeitsBereichGanz(int zeilen, int spalten)
{
    arbeitsBereich.top = 0;
    arbeitsBereich.left = 0;
    arbeitsBereich.bottom = zeilen - 1;
    arbeitsBereich.right = spalten - 1;
}

int RalixInterpolationsInterface1::EbeneGroesse(int k, int zeilen, int spalten)
{
    CI2Matrix& e = arbeitsEbene[k];
    // A plane that is kept also keeps its samples; only a newly allocated one starts at zero.
    if (e.data && e.rows == zeilen && e.columns == spalten)
        return 0;
    // A failed or refused sizing leaves the plane empty, so the next call
    // allocates again whatever size it asks for.
    arbeitsPuffer[k].reset();
    e = CI2Matrix{};
    const long long bytes = Bytes(zeilen, spalten, 2);
    if (bytes < 0)
        return 2;
    // An empty size succeeds without a buffer, so status 0 alone does not promise samples.
    if (bytes == 0)
        return 0;
    // Zeroed: a class that leaves samples unwritten must not pass stale
    // heap contents on through a filter into the caller's planes.
    arbeitsPuffer[k].reset(new (std::nothrow) uint16_t[std::size_t(bytes / 2)]());
    if (!arbeitsPuffer[k])
        return 2;
    // The descriptor only borrows the pointer that arbeitsPuffer owns, so both must be reset
    // together.
    e = CI2Matrix{zeilen, spalten, arbeitsPuffer[k].get()};
    return 0;
}

int RalixInterpolationsInterface1::SetzeArbeitsbilder(CBereich_Offset* bereich, CI2Matrix* bild)
{
    // Freeing first rules out reuse in EbeneGroesse, so the filter's input planes start zeroed.
    FreigabeArbeitsebenen();
    if (!bereich || !bild)
        return 2;
    for (int k = 0; k < 3; ++k)
        if (EbeneGroesse(k, bild->rows, bild->columns) != 0)
            return 2;
    // The planes start at the region's first pixel: its phase becomes the
    // planes' own. Two's complement keeps the parity of negative borders.
    const int r = ((bereich->phase >> 1) & 1) ^ (bereich->top & 1);
    // With phase 1, top 3 and left 5, r is 0 ^ 1 = 1 and c is 1 ^ 1 = 0, which gives phase 2.
    const int c = (bereich->phase & 1) ^ (bereich->left & 1);
    arbeitsBereich.flag = bereich->flag;
    arbeitsBereich.phase = 2 * r + c;
    ArbeitsBereichGanz(bild->rows, bild->columns);
    return 0;
}

int RalixInterpolationsInterface1::FreigabeArbeitsebenen()
{
    for (int k = 0; k < 3; ++k) {
        arbeitsPuffer[k].reset();
        arbeitsEbene[k] = CI2Matrix{};
    }
    return 0;
}

int RalixInterpolationsInterface1::SiebmoireTimeTableAnhaengen(CTimeTable* tabelle)
{
    if (tabelle && rgbMoire006.GetTimeTable())
        static_cast<void>(tabelle->AddTable(*rgbMoire006.GetTimeTable()));  // a full log drops entries; never fails
    return 0;
}

int RalixInterpolationsInterface1::ArbeitsebeneAllokieren(int breite, int hoehe)
{
    // Only plane 1 is sized. EbeneGroesse takes rows first, hence the swapped arguments.
    const int status = EbeneGroesse(1, hoehe, breite);
    ArbeitsBereichGanz(hoehe, breite);
    return status;
}

int RalixInterpolationsInterface1::ArbeitsebenenAllokieren(int breite, int hoehe)
{
    int status = 0;
    // Stops at the first failure: planes before it have the new size, those after it their old
    // state.
    for (int k = 0; k < 3 && status == 0; ++k)
        status = EbeneGroesse(k, hoehe, breite);
    ArbeitsBereichGanz(hoehe, breite);
    return status;
}

int RalixInterpolationsInterface1::Arbeitsbild8Allokieren(int breite, int hoehe)
{
    int status = 0;
    if (!(arbeitsbild8.data && arbeitsbild8.rows == hoehe && arbeitsbild8.columns == breite)) {
        arbeitsPuffer8.reset();
        arbeitsbild8 = CI1Matrix{};
        const long long bytes = Bytes(hoehe, breite, 1);
        if (bytes < 0) {
            status = 2;
        } else if (bytes > 0) {
            // Unlike the planes, this buffer is not zeroed; its contents are indeterminate until
            // written.
            arbeitsPuffer8.reset(new (std::nothrow) uint8_t[std::size_t(bytes)]);
            if (arbeitsPuffer8)
                arbeitsbild8 = CI1Matrix{hoehe, breite, arbeitsPuffer8.get()};
            else
                status = 2;
        }
    }
    ArbeitsBereichGanz(hoehe, breite);
    return status;
}

int RalixInterpolationsInterface1::ArbeitsbildRGBAllokieren(int breite, int hoehe)
{
    int status = 0;
    C3I1Matrix& b = arbeitsbildRGB;
    // A buffer with another alpha state is replaced even if its size fits.
    if (!(b.data && b.rows == hoehe && b.columns == breite && b.alphaZustand == 0)) {
        b.Freigeben();
        b.rows = b.columns = 0;
        const long long bytes = Bytes(hoehe, breite, 3);
        if (bytes < 0) {
            status = 2;
        } else if (bytes > 0 && b.Allokieren(hoehe, breite, 0) != 0) {
            b.Freigeben();
            b.rows = b.columns = 0;
            status = 2;
        }
    }
    ArbeitsBereichGanz(hoehe, breite);
    return status;
}

namespace {

[[nodiscard]] int Breite(const CBereich_Offset* b)
{
    // Subtracting in 64 bits avoids int overflow. Left 10 and right 9 give 0, an empty image with
    // status 0; right 5 gives -4, clamped to -1, which Bytes refuses, as it does the -1 of a null
    // region.
    return b ? int(std::clamp<long long>(static_cast<long long>(b->right) - b->left + 1, -1, 0x7fffffff)) : -1;
}
[[nodiscard]] int Hoehe(const CBereich_Offset* b)
{
    return b ? int(std::clamp<long long>(static_cast<long long>(b->bottom) - b->top + 1, -1, 0x7fffffff)) : -1;
}

} // namespace

int RalixInterpolationsInterface1::ArbeitsebeneAllokierenBereich(CBereich_Offset* b)
{
    // Only the size is taken over: the working region starts at 0, 0 and does not adopt the phase
    // or flag of b.
    return ArbeitsebeneAllokieren(Breite(b), Hoehe(b));
}

int RalixInterpolationsInterface1::Arbeitsbild8AllokierenBereich(CBereich_Offset* b)
{
    return Arbeitsbild8Allokieren(Breite(b), Hoehe(b));
}

int RalixInterpolationsInterface1::ArbeitsebenenAllokierenBereich(CBereich_Offset* b)
{
    return ArbeitsebenenAllokieren(Breite(b), Hoehe(b));
}

int RalixInterpolationsInterface1::ArbeitsbildRGBAllokierenBereich(CBereich_Offset* b)
{
    return ArbeitsbildRGBAllokieren(Breite(b), Hoehe(b));
}

int RalixInterpolationsInterface1::FreigabeArbeitsbilder()
{
    // The working region is left as it was and no longer describes an existing image.
    FreigabeArbeitsebenen();
    arbeitsPuffer8.reset();
    arbeitsbild8 = CI1Matrix{};
    arbeitsbildRGB.Freigeben();
    arbeitsbildRGB.rows = arbeitsbildRGB.columns = 0;
    return 0;
}
