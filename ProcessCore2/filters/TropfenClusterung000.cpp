/*
 * Gives every interior pixel of a 16-bit image the number of the basin that a descent through its
 * lowest neighbours ends in. A frame is first drawn into the input and a 3 x 3 minimum image is
 * taken from it; an unlabelled pixel then starts a search that follows the minima until it meets a
 * labelled pixel or runs dry. Two pixel sets carry the search: one holds the pixels met so far,
 * which get the label together at the end, the other those still to be expanded. Both must be
 * empty before the next search starts.
 */
#include "TropfenClusterung000.h"

#include "MaximumFilter000.h"

#include <algorithm>
#include <new>

// Returns 0 or a sum of 1 for the bitmap, 2 for the first-column table and 4 for the last-column
// table; a negative size gives 7. The old content goes first, so a failure leaves an empty set of
// size zero.
int StackBild000::Allokieren(int c, int r)
{
    Freigabe();
    if (c < 0 || r < 0)
        return 1 + 2 + 4;
    try {
        bitmap.assign(std::size_t(r) * std::size_t(c), 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    rows = r;
    columns = c;
    groesse = r * c;
    int result = 0;
    try {
        zeileErste.assign(std::size_t(r), 0xffff);
    } catch (const std::bad_alloc&) {
        result += 2;
    }
    try {
        zeileLetzte.assign(std::size_t(r), -1);
    } catch (const std::bad_alloc&) {
        result += 4;
    }
    if (result != 0) {
        Freigabe();
        return result;
    }
    Leeren();
    return 0;
}

// The empty range 0xffff to -1 lets the first min and max take over any column or row up to
// 0xffff, and a loop over it runs zero times.
void StackBild000::Leeren()
{
    std::fill(bitmap.begin(), bitmap.end(), uint8_t(0));
    std::fill(zeileErste.begin(), zeileErste.end(), 0xffff);
    std::fill(zeileLetzte.begin(), zeileLetzte.end(), -1);
    anzahl = 0;
    ersteZeile = 0xffff;
    letzteZeile = -1;
}

void StackBild000::Freigabe()
{
    bitmap = std::vector<uint8_t>();
    zeileErste = std::vector<int>();
    zeileLetzte = std::vector<int>();
    rows = columns = groesse = 0;
    anzahl = 0;
    ersteZeile = 0xffff;
    letzteZeile = -1;
}

// The pixel must lie inside the bitmap and not be set yet: nothing is bounds-checked, and the
// count rises even for a pixel already present.
void StackBild000::Hinzufuegen(int column, int row)
{
    ersteZeile = std::min(ersteZeile, row);
    letzteZeile = std::max(letzteZeile, row);
    int& erste = zeileErste[std::size_t(row)];
    int& letzte = zeileLetzte[std::size_t(row)];
    erste = std::min(erste, column);
    letzte = std::max(letzte, column);
    bitmap[std::size_t(row) * std::size_t(columns) + std::size_t(column)] = 1;
    ++anzahl;
}

// Takes the first set pixel of the topmost used row, not the latest one added. On an empty set
// both outputs stay untouched, so callers check the count first.
void StackBild000::Entnehmen(int* column, int* row)
{
    for (;;) {
        const int r = ersteZeile;
        if (r > letzteZeile) {
            ZeilenbereichZuruecksetzen();
            return;
        }
        uint8_t* z = bitmap.data() + std::size_t(r) * std::size_t(columns);
        int c = zeileErste[std::size_t(r)];
        const int letzte = zeileLetzte[std::size_t(r)];
        while (c <= letzte && z[c] == 0)
            ++c;
        if (c <= letzte) {
            z[c] = 0;
            --anzahl;
            *column = c;
            *row = r;
        }
        if (anzahl == 0) {
            ZeileLeeren(r);
            ZeilenbereichZuruecksetzen();
        } else if (c < letzte) {
            // The range shrinks past the pixel taken: with columns 3 and 7 set, the first call
            // returns 3 and the next scan starts at 4.
            zeileErste[std::size_t(r)] = c + 1;
        } else {
            ZeileLeeren(r);
            if (ersteZeile < letzteZeile) {
                // Rows between the used ones may be empty, marked by a negative last column; the
                // search stops at the last used row at the latest.
                int n = r + 1;
                while (n < letzteZeile && zeileLetzte[std::size_t(n)] < 0)
                    ++n;
                ersteZeile = n;
            } else {
                ZeilenbereichZuruecksetzen();
            }
        }
        // A row whose range held no set pixel gave nothing: try the next.
        if (c <= letzte || anzahl == 0)
            return;
    }
}

// Visits just the used ranges, so the cost follows the drop and not the image. `values` needs the
// bitmap's row length; null only clears.
void StackBild000::SchreibenUndLeeren(uint16_t* values, int value)
{
    for (int r = ersteZeile; r <= letzteZeile; ++r) {
        const int erste = zeileErste[std::size_t(r)], letzte = zeileLetzte[std::size_t(r)];
        const std::size_t o = std::size_t(r) * std::size_t(columns);
        for (int c = erste; c <= letzte; ++c)
            if (bitmap[o + std::size_t(c)]) {
                bitmap[o + std::size_t(c)] = 0;
                if (values)
                    values[o + std::size_t(c)] = uint16_t(value);
            }
        if (letzte >= 0)
            ZeileLeeren(r);
    }
    anzahl = 0;
    ZeilenbereichZuruecksetzen();
}

void StackBild000::ZeilenbereichZuruecksetzen()
{
    ersteZeile = 0xffff;
    letzteZeile = -1;
}

void TropfenClusterung000::Freigabe()
{
    besucht.Freigabe();
    offen.Freigabe();
    minimumBild.Freigeben();
}

// With the wall on, the frame is one above the larger of threshold and brightest sample: threshold
// 100 and maximum 4000 give 4001. Returns 1 before writing anything when no 16-bit value is left
// above.
int TropfenClusterung000::RahmenSetzen(CI2Matrix* input)
{
    int wand = schwelle;
    if (mitWand) {
        const std::size_t n = input->Pixels();
        for (std::size_t i = 0; i < n; ++i)
            wand = std::max(wand, int(input->data[i]));
    }
    // A threshold at the end of int must not step past it.
    if (wand >= 0xffff)
        return 1;
    const uint16_t rand = uint16_t(std::max(wand + 1, 0));
    const int R = input->rows, C = input->columns;
    uint16_t* d = input->data;
    for (int c = 0; c < C; ++c) {
        d[c] = rand;
        d[std::size_t(R - 1) * std::size_t(C) + std::size_t(c)] = rand;
    }
    for (int r = 0; r < R; ++r) {
        d[std::size_t(r) * std::size_t(C)] = rand;
        d[std::size_t(r) * std::size_t(C) + std::size_t(C - 1)] = rand;
    }
    return 0;
}

// Leaves in `label` the number of a labelled basin it ran into, or -1 when the search ran dry and
// the drop is new. The pixels met stay in `besucht` for the caller to label.
void TropfenClusterung000::Tropfen(int column, int row, int* label)
{
    *label = -1;
    besucht.Hinzufuegen(column, row);
    offen.Hinzufuegen(column, row);
    const int R = eingabe->rows, C = eingabe->columns;
    const std::size_t S = std::size_t(C);
    const uint16_t* in = eingabe->data;
    const uint16_t* mini = minimumBild->data;
    const uint16_t* out = ausgabe->data;
    static constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    while (offen.PixelAnzahl() > 0 && *label < 0) {
        int c = 0, r = 0;
        offen.Entnehmen(&c, &r);
        // Only neighbours holding exactly this minimum are followed: at a 9 with neighbours 5 and
        // 7, the search goes on to the 5. On a flat floor all equal neighbours join.
        const int v = mini[std::size_t(r) * S + std::size_t(c)];
        for (int k = 0; k < 8 && *label < 0; ++k) {
            const int ny = r + kDy[k], nx = c + kDx[k];
            // The frame stands above every sample and is never part of a
            // drop; the bound only matters when the wall is off.
            if (ny < 1 || ny > R - 2 || nx < 1 || nx > C - 2)
                continue;
            const std::size_t i = std::size_t(ny) * S + std::size_t(nx);
            if (besucht.IstGesetzt(nx, ny) || in[i] != v)
                continue;
            if (out[i] != 0) {
                *label = out[i];
            } else {
                besucht.Hinzufuegen(nx, ny);
                offen.Hinzufuegen(nx, ny);
                // This neighbour has a still lower one beside it, so the remaining equal
                // neighbours of the current pixel are left out.
                if (mini[i] < v)
                    break; // downhill from here
            }
        }
    }
}

int TropfenClusterung000::Clusterung(int threshold, CI2Matrix* input, CI2Matrix* output)
{
    if (!input || !output)
        return 1 | 2;
    eingabe = input;
    ausgabe = output;
    schwelle = threshold;
    // Differing columns give 1, differing rows 2, both 3.
    const int bits = (output->columns != input->columns ? 1 : 0) | (output->rows != input->rows ? 2 : 0);
    if (bits)
        return bits;
    if (input->Pixels() > 0 && (!input->data || !output->data))
        return 1;
    const int R = input->rows, C = input->columns;
    // The minimum filter's 3 x 3 window refuses a side under 5 with 7; that
    // refusal must come before the frame is drawn into the caller's image.
    if (R < 5 || C < 5)
        throw 7;
    // The minimum filter reads the frame, so it goes into the caller's
    // image first; the filter may still find no memory, and the samples
    // under the frame are kept to hand the image back as it came.
    std::vector<uint16_t> unterRand;
    int fehler = 0;
    try {
        minimumBild.Allokieren(R, C);
        unterRand.resize(2 * (std::size_t(R) + std::size_t(C)));
    } catch (int) {
        fehler = 1;
    } catch (const std::bad_alloc&) {
        fehler = 1;
    }
    // The codes are added up, so only zero against non-zero is meaningful: two sets each failing
    // with 1 give 2.
    fehler += besucht.Allokieren(C, R);
    fehler += offen.Allokieren(C, R);
    if (fehler != 0) {
        Freigabe();
        return fehler;
    }
    // Calls f with a running number and a sample index along all four edges, 2 (R + C) calls in a
    // fixed order, so saving and restoring pair up. Corners come twice, harmlessly, since all are
    // saved before the frame is drawn.
    const auto randFolge = [&](auto&& f) {
        const std::size_t S = std::size_t(C), unten = std::size_t(R - 1) * S;
        std::size_t k = 0;
        for (std::size_t c = 0; c < S; ++c) {
            f(k++, c);
            f(k++, unten + c);
        }
        for (std::size_t r = 0; r < std::size_t(R); ++r) {
            f(k++, r * S);
            f(k++, r * S + S - 1);
        }
    };
    uint16_t* d = input->data;
    randFolge([&](std::size_t k, std::size_t i) { unterRand[k] = d[i]; });
    // A refusal here has written nothing, so the edge needs no restoring.
    if (RahmenSetzen(input) != 0) {
        Freigabe();
        return 1;
    }
    // From here on the work memory is released on every way out, thrown errors included.
    struct Aufraeumen {
        TropfenClusterung000* t;
        ~Aufraeumen() { t->Freigabe(); }
    } aufraeumen{this};
    try {
        static_cast<void>(MaximumFilter000{}.MinimumFilterung(1, input, minimumBild.get()));  // failures are thrown
    } catch (...) {
        randFolge([&](std::size_t k, std::size_t i) { d[i] = unterRand[k]; });
        throw;
    }

    // Zero means unlabelled both to the scan and to the search, so labels start at 1; the edge
    // keeps 0.
    std::fill_n(output->data, output->Pixels(), uint16_t(0));
    int neu = 1;
    for (int r = 1; r < R - 1; ++r)
        for (int c = 1; c < C - 1; ++c) {
            if (output->data[std::size_t(r) * std::size_t(C) + std::size_t(c)] != 0)
                continue;
            int h = -1;
            Tropfen(c, r, &h);
            besucht.SchreibenUndLeeren(output->data, h >= 0 ? h : neu);
            // A search that met a label stops with pixels still open; left in, they would be
            // expanded as part of the next drop.
            offen.SchreibenUndLeeren(nullptr, 0);
            // The number stops at 65535, as 65536 would be stored as 0, unlabelled; further new
            // drops share the last number.
            if (h < 0 && neu < 0xffff)
                ++neu;
        }
    return 0;
}
