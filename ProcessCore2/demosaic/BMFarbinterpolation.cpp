/*
 * Fits an area with the Bayer phase's parity into both the mosaic and the output planes, walks it
 * with cursors in steps of two and mirrors the results out to the plane edges. SetzeBereich writes
 * the geometry that the later steps read, so it comes first, once region, mosaic and planes are
 * assigned. GeometrieBrauchbar then judges that geometry without changing it, ZeigerInit places
 * the cursors, ZeilenStart and PixelWeiter serve one row pair and ZeilenWeiter goes to the next.
 * RandSpiegelungDreiEbenen belongs at the end, because it shrinks the plane area in place.
 */
#include "BMFarbinterpolation.h"

#include <algorithm>
#include <cstring>

namespace {

// x rounded toward zero to an even number.
[[nodiscard]] int Gerade(int x)
{
    return x - x % 2;
}

// Raises v in steps of 2 until it is at least limit, without looping over
// far-away regions.
[[nodiscard]] int AnhebenAuf(int v, int limit)
{
    if (v >= limit)
        return v;
    // Rounding the step count up keeps v's parity: v = 3 with limit = 8 takes (8 - 3 + 1) / 2 = 3
    // steps and gives 9, not 8.
    const long long schritte = (static_cast<long long>(limit) - v + 1) / 2;
    return static_cast<int>(v + 2 * schritte);
}

// Lowers a count in steps of 2 until start + count <= limit.
[[nodiscard]] int SenkenAuf(int start, int count, int limit)
{
    // The excess is rounded up to whole pairs: start 3, count 60, limit 60 is 3 too far, so two
    // steps leave 56. The result may be zero or negative when nothing fits.
    const long long ueber = static_cast<long long>(start) + count - limit;
    if (ueber <= 0)
        return count;
    const long long c = count - 2 * ((ueber + 1) / 2);
    // The floor is even like the steps, so an even count stays even while the value is kept within
    // int.
    return c < -0x40000000LL ? -0x40000000 : static_cast<int>(c);
}

} // namespace

BMFarbinterpolation::BMFarbinterpolation() = default;

// A missing region yields bottom = right = -1 and a missing mosaic or plane counts as size 0, so
// the counts come out at zero or below. That is not reported here, since the answer is 0 in each
// case; GeometrieBrauchbar is what rejects it.
int BMFarbinterpolation::SetzeBereich(int a, int b, int c, int d)
{
    rand[0] = a;
    rand[1] = b;
    rand[2] = c;
    rand[3] = d;
    bildZeilen = mosaik ? mosaik->rows : 0;
    bildSpalten = mosaik ? mosaik->columns : 0;
    bildZeilen2 = 2 * bildZeilen;
    bildSpalten2 = 2 * bildSpalten;

    const int phase = bereich ? bereich->phase : 0;
    const int top = bereich ? bereich->top : 0;
    const int left = bereich ? bereich->left : 0;
    const int bottom = bereich ? bereich->bottom : -1;
    const int right = bereich ? bereich->right : -1;
    // Bit 1 of phase sets the parity of the start row, bit 0 that of the start column. With top =
    // 0, phase = 2 and a = 2 the start is 0 + 1 = 1, raised to 3, so the margin never shifts the
    // colour pattern.
    startZeile = AnhebenAuf(Gerade(top) + ((phase >> 1) & 1), a);
    startSpalte = AnhebenAuf(Gerade(left) + (phase & 1), b);
    zeilenAnzahl = Gerade(static_cast<int>(std::clamp<long long>(static_cast<long long>(bottom) - startZeile + 1,
                                                                 -0x40000000LL, 0x40000000LL)));
    spaltenAnzahl = Gerade(static_cast<int>(std::clamp<long long>(static_cast<long long>(right) - startSpalte + 1,
                                                                  -0x40000000LL, 0x40000000LL)));
    zeilenAnzahl = SenkenAuf(startZeile, zeilenAnzahl, bildZeilen - a);
    spaltenAnzahl = SenkenAuf(startSpalte, spaltenAnzahl, bildSpalten - b);

    ebeneZeilen = ebene1 ? ebene1->rows : 0;
    ebeneSpalten = ebene1 ? ebene1->columns : 0;
    ebeneZeilen2 = 2 * ebeneZeilen;
    ebeneSpalten2 = 2 * ebeneSpalten;
    ebeneZeilenAnzahl = zeilenAnzahl;
    ebeneSpaltenAnzahl = spaltenAnzahl;
    if (bereich && bereich->flag) {
        // Planes of the mosaic's size, addressed in image coordinates.
        ebeneStartZeile = AnhebenAuf(startZeile, c);
        ebeneStartSpalte = AnhebenAuf(startSpalte, d);
        ebeneZeilenAnzahl = SenkenAuf(ebeneStartZeile, ebeneZeilenAnzahl, ebeneZeilen - c);
        ebeneSpaltenAnzahl = SenkenAuf(ebeneStartSpalte, ebeneSpaltenAnzahl, ebeneSpalten - d);
    } else {
        // Without the flag the area sits directly behind the plane margins, whatever its position
        // in the image.
        ebeneStartZeile = c;
        ebeneStartSpalte = d;
        ebeneZeilenAnzahl = SenkenAuf(c, ebeneZeilenAnzahl, ebeneZeilen - c);
        ebeneSpaltenAnzahl = SenkenAuf(d, ebeneSpaltenAnzahl, ebeneSpalten - d);
    }
    // The smaller count wins on each axis, so neither the mosaic nor the planes are overrun.
    zeilenAnzahl = std::min(zeilenAnzahl, ebeneZeilenAnzahl);
    spaltenAnzahl = std::min(spaltenAnzahl, ebeneSpaltenAnzahl);
    // Both counts only ever shrink from the mosaic's, so the planes walk
    // exactly the cells the mosaic does.
    ebeneZeilenAnzahl = zeilenAnzahl;
    ebeneSpaltenAnzahl = spaltenAnzahl;

    const int werte[kGeometrieInts] = {bildZeilen,      bildSpalten,      startZeile,        startSpalte,
                                       zeilenAnzahl,    spaltenAnzahl,    0,                 ebeneZeilen,
                                       ebeneSpalten,    ebeneStartZeile,  ebeneStartSpalte,  ebeneZeilenAnzahl,
                                       ebeneSpaltenAnzahl, 0};
    std::memcpy(geometrie, werte, sizeof geometrie);
    return 0;
}

// A negative schrumpf skips the mirroring test, for runs that only need the area itself to fit.
bool BMFarbinterpolation::GeometrieBrauchbar(int schrumpf) const
{
    if (zeilenAnzahl < 2 || spaltenAnzahl < 2)
        return false;
    if (startZeile < 0 || startSpalte < 0 || ebeneStartZeile < 0 || ebeneStartSpalte < 0)
        return false;
    if (startZeile + zeilenAnzahl > bildZeilen || startSpalte + spaltenAnzahl > bildSpalten)
        return false;
    if (ebeneStartZeile + zeilenAnzahl > ebeneZeilen || ebeneStartSpalte + spaltenAnzahl > ebeneSpalten)
        return false;
    if (schrumpf < 0)
        return true;
    // start is the width of the strip before the area and gesamt - (start + anzahl) that of the
    // strip behind it; neither may exceed anzahl. For 64 plane rows, plane start 2, 60 rows and
    // schrumpf 2 the test sees start 4 and 56 rows, leaving strips of 4 on both sides.
    auto passt = [](int start, int anzahl, int gesamt) {
        return anzahl >= 1 && start <= anzahl && gesamt - (start + anzahl) <= anzahl;
    };
    return passt(ebeneStartZeile + schrumpf, zeilenAnzahl - 2 * schrumpf, ebeneZeilen) &&
           passt(ebeneStartSpalte + schrumpf, spaltenAnzahl - 2 * schrumpf, ebeneSpalten);
}

// Plane 1 is the yardstick and is read unconditionally, so anzahl must be at least 1.
bool BMFarbinterpolation::EbenenPassen(CI2Matrix* const* ebenen, int anzahl)
{
    const CI2Matrix* e1 = ebenen[0];
    if (!e1 || !e1->data || e1->rows <= 0 || e1->columns <= 0)
        return false;
    for (int k = 1; k < anzahl; ++k) {
        const CI2Matrix* e = ebenen[k];
        if (!e || !e->data || e->rows != e1->rows || e->columns != e1->columns)
            return false;
    }
    return true;
}

// Dereferences the mosaic and all three planes unchecked, so the pointers and the geometry must
// have been tested before.
int BMFarbinterpolation::ZeigerInit()
{
    mZeile = mosaik->data + static_cast<std::ptrdiff_t>(startZeile) * bildSpalten + startSpalte;
    // Lies a whole number of rows after mZeile at the same column. As zeilenAnzahl is even,
    // advancing two rows at a time lands on it exactly.
    mEnde = mZeile + static_cast<std::ptrdiff_t>(zeilenAnzahl) * bildSpalten;
    CI2Matrix* ebenen[3] = {ebene1, ebene2, ebene3};
    for (int k = 0; k < 3; ++k)
        eZeile[k] = ebenen[k]->data + static_cast<std::ptrdiff_t>(ebeneStartZeile) * ebeneSpalten + ebeneStartSpalte;
    return 1;
}

// Needed at the start of each row pair, since PixelWeiter moves only the cell cursors and leaves
// the row cursors behind. One end pointer is enough: the planes walk as many columns as the
// mosaic.
int BMFarbinterpolation::ZeilenStart()
{
    mZelle = mZeile;
    mZeilenEnde = mZeile + spaltenAnzahl;
    for (int k = 0; k < 3; ++k)
        eZelle[k] = eZeile[k];
    return 1;
}

int BMFarbinterpolation::PixelWeiter()
{
    mZelle += 2;
    for (int k = 0; k < 3; ++k)
        eZelle[k] += 2;
    return 1;
}

// Mosaic and planes may differ in width, so each advances by its own doubled row length. The cell
// cursors stay where they were until ZeilenStart reloads them.
int BMFarbinterpolation::ZeilenWeiter()
{
    mZeile += bildSpalten2;
    for (int k = 0; k < 3; ++k)
        eZeile[k] += ebeneSpalten2;
    return 1;
}

// The edge sample itself is repeated: with s0 = 2, row 1 is copied from row 2 and row 0 from row
// 3.
int BMFarbinterpolation::RandSpiegelung(CI2Matrix* ebene)
{
    if (!ebene || !ebene->data)
        return 0;
    const int zeilen = ebene->rows;
    const int spalten = ebene->columns;
    const int s0 = ebeneStartZeile, n0 = ebeneZeilenAnzahl;
    const int s1 = ebeneStartSpalte, n1 = ebeneSpaltenAnzahl;
    // Each strip is mirrored from as many rows or columns inside the area as
    // it is wide, so the area must be at least as wide as each strip.
    if (n0 < 1 || n1 < 1 || s0 < 0 || s1 < 0 || s0 > n0 || s1 > n1 || zeilen - (s0 + n0) > n0 ||
        spalten - (s1 + n1) > n1 || zeilen - (s0 + n0) < 0 || spalten - (s1 + n1) < 0)
        return 0;
    auto zeile = [&](int r) { return ebene->data + static_cast<std::ptrdiff_t>(r) * spalten; };
    const std::size_t breite = std::size_t(n1) * sizeof(uint16_t);
    for (int k = 0; k < s0; ++k)
        std::memcpy(zeile(s0 - 1 - k) + s1, zeile(s0 + k) + s1, breite);
    for (int k = 0; s0 + n0 + k < zeilen; ++k)
        std::memcpy(zeile(s0 + n0 + k) + s1, zeile(s0 + n0 - 1 - k) + s1, breite);
    const int ende = s1 + n1;
    // Runs over all rows, the ones just mirrored included, which fills the corners. It has to
    // follow the row copies, as those cover only the area's own columns.
    for (int r = 0; r < zeilen; ++r) {
        uint16_t* z = zeile(r);
        for (int k = 0; k < s1; ++k)
            z[s1 - 1 - k] = z[s1 + k];
        for (int k = 0; ende + k < spalten; ++k)
            z[ende + k] = z[ende - 1 - k];
    }
    return 1;
}

// Only the plane area changes; the mosaic area keeps its size. Repeated calls add up, so a new run
// needs SetzeBereich again.
int BMFarbinterpolation::RandSpiegelungDreiEbenen(int a, int b, int c, int d)
{
    ebeneStartZeile += a;
    ebeneStartSpalte += b;
    ebeneZeilenAnzahl -= a + c;
    ebeneSpaltenAnzahl -= b + d;
    // The run checked with GeometrieBrauchbar that the strips fit the area
    // before writing, so no plane is refused here.
    static_cast<void>(RandSpiegelung(ebene1));
    static_cast<void>(RandSpiegelung(ebene2));
    static_cast<void>(RandSpiegelung(ebene3));
    return 1;
}
