/*
 * Copies, crops and pastes images by first working out a block that fits both images and then
 * letting the region class move the pixels. Positions and centres are (row, column) pairs, while a
 * region is initialised with left, top, right, bottom, so the indices cross over at each Init.
 * Corners are inclusive, hence the many minus ones and plus ones. The entries that paste around a
 * centre only compute a top-left corner and call their positional counterpart. Most entries answer
 * 0 even when nothing was done; BildInBereichEinfuegen and BereichKopierenNachPosition report
 * refusals.
 */
#include "BildAlgorithmenInterface1.h"

#include "BildKonvertierung.h"
#include "GrauwertArithmetik.h"
#include "SchachbrettKernel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// ------------------------------------------------- copies, crops, pastes

namespace {

// The block of dst's size taken from src at pos.
CBereich BlockAb(const int* pos, int srcRows, int srcCols, int dstRows, int dstCols)
{
    CBereich r;
    // The sums are taken in 64 bits because a position near the int limit plus the target size
    // would overflow. With pos (10, 20), a 100 by 200 source and a 50 by 300 target, right is
    // min(320, 200) - 1 = 199 and bottom is min(60, 100) - 1 = 59. A position past the source
    // gives a right or bottom below left or top, which is an empty block.
    const int64_t top = pos[0], left = pos[1];
    // Cannot fail.
    static_cast<void>(r.Init(pos[1], pos[0], int(std::min<int64_t>(left + dstCols, srcCols) - 1),
           int(std::min<int64_t>(top + dstRows, srcRows) - 1)));
    return r;
}

// All of src, cut to what fits into dst at p.
CBereich GanzAb(const int* p, int srcRows, int srcCols, int dstRows, int dstCols)
{
    // The block is in source coordinates and starts at the source's origin; p only reduces the
    // room left in the target. Pasting 20 by 30 into 100 by 300 at (5, 290) leaves 10 columns, so
    // right is 9 and bottom 19.
    CBereich r;
    // Cannot fail.
    static_cast<void>(r.Init(0, 0, int(std::min<int64_t>(srcCols, int64_t(dstCols) - p[1]) - 1),
           int(std::min<int64_t>(srcRows, int64_t(dstRows) - p[0]) - 1)));
    return r;
}

// Top-left of a source pasted around a centre point; in 64 bits, since a
// centre may lie anywhere. What lies past int lies past every image.
void UmPunkt(const int* zentrum, int srcRows, int srcCols, int* p)
{
    // A corner that would be negative becomes 0, so a source near the top or left border is moved
    // inwards rather than cut there: centre 3 with size 10 gives -2, then 0. Halving drops the
    // remainder, so centre 50 with size 5 starts at 48.
    auto ecke = [](int z, int n) { return int(std::clamp<int64_t>(int64_t(z) - n / 2, 0, INT32_MAX)); };
    p[0] = ecke(zentrum[0], srcRows);
    p[1] = ecke(zentrum[1], srcCols);
}

} // namespace

int BildAlgorithmenInterface1::BereichKopierenRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst)
{
    return Rahmen("BildCopy", [&] {
        if (pos && src && dst) {
            // The block is taken from pos in the source but always lands at the target's origin.
            const int null[2] = {0, 0};
            BlockAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichKopierenNachRGB(*src, null, *dst);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::BereichKopieren16(const int* pos, const CI2Matrix* src, CI2Matrix* dst)
{
    return Rahmen("BildCopy", [&] {
        if (pos && src && dst) {
            const int null[2] = {0, 0};
            BlockAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichKopierenNach(*src, null, *dst);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::KopierenRGB888(const C3I1Matrix* src, C3I1Matrix* dst)
{
    return Rahmen("BildCopy", [&] {
        if (src && dst)
            Kopieren(*src, *dst);
        return 0;
    });
}

int BildAlgorithmenInterface1::KopierenRGB16(const C3I2Matrizen* src, C3I2Matrizen* dst)
{
    return Rahmen("BildCopy", [&] {
        if (src && dst)
            Kopieren(*src, *dst);
        return 0;
    });
}

int BildAlgorithmenInterface1::BildCopy(const CI2Matrix* src, CI2Matrix* dst, int)
{
    return Rahmen("BildCopy", [&] {
        // Both pointers go to GleicheBilder untested and are dereferenced only if it answers true.
        if (GleicheBilder(src, dst))
            BildKopieren(*src, *dst);
        return 0;
    });
}

int BildAlgorithmenInterface1::BildCopy8Bit(const CI1Matrix* src, CI1Matrix* dst)
{
    return Rahmen("BildCopy", [&] {
        // Copying a buffer onto itself is skipped, since memcpy does not allow overlapping ranges.
        // The byte count is multiplied in size_t because 50000 by 50000 already exceeds int.
        if (src && dst && src->data && dst->data && src->rows == dst->rows && src->columns == dst->columns &&
            src->rows > 0 && src->columns > 0 && src->data != dst->data)
            std::memcpy(dst->data, src->data, std::size_t(src->rows) * std::size_t(src->columns));
        return 0;
    });
}

namespace {

// In-place crop to the block at pos of the given size, cut to the image; a
// negative position or an empty block leaves the image as it is.
[[nodiscard]] bool Zuschnitt(const int* pos, const int* groesse, int rows, int cols, CBereich& r)
{
    // On refusal r keeps its old value, so callers must test the result before reading it.
    if (!pos || !groesse || pos[0] < 0 || pos[1] < 0 || pos[0] >= rows || pos[1] >= cols || groesse[0] <= 0 ||
        groesse[1] <= 0)
        return false;
    // For pos (10, 20), size (100, 50) and a 60 by 200 image, right is min(70, 200) - 1 = 69 and
    // bottom is min(110, 60) - 1 = 59, which leaves 50 by 50.
    static_cast<void>(r.Init(pos[1], pos[0], int(std::min<int64_t>(int64_t(pos[1]) + groesse[1], cols) - 1),
           int(std::min<int64_t>(int64_t(pos[0]) + groesse[0], rows) - 1)));  // only stores the corners
    return true;
}

} // namespace

int BildAlgorithmenInterface1::BildShrinkRGB(const int* pos, C3I2Matrizen* bild, const int* groesse)
{
    return Rahmen("BildShrink", [&] {
        CBereich r;
        // The order of the tests matters: the image must exist before its size is read, r is valid
        // only after Zuschnitt agrees, and the crop must run while the image still holds its old
        // size. The new size is stored only if the crop answered 0. The result is 0 either way, so
        // callers learn of a crop from the dimensions.
        if (bild && Zuschnitt(pos, groesse, bild->rows, bild->columns, r) && r.BereichAusschneidenRGB(*bild) == 0) {
            bild->rows = bild->validRows = r.bottom - r.top + 1;
            bild->columns = bild->validColumns = r.right - r.left + 1;
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::BildShrink(const int* pos, CI2Matrix* bild, const int* groesse)
{
    return Rahmen("BildShrink", [&] {
        CBereich r;
        if (bild && Zuschnitt(pos, groesse, bild->rows, bild->columns, r) && r.BereichAusschneiden(*bild) == 0) {
            bild->rows = r.bottom - r.top + 1;
            bild->columns = r.right - r.left + 1;
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::BildEinfuegen(const int* pos, const CI2Matrix* src, CI2Matrix* dst)
{
    if (pos && src && dst)
        GanzAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichKopierenNach(*src, pos, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BildZentriertEinfuegen(const CI2Matrix* src, CI2Matrix* dst)
{
    if (!src || !dst)
        return 0;
    // A source larger than the target is not centred: the negative difference becomes 0, so its
    // top-left part is pasted and GanzAb cuts the rest. A 41-row source in 100 rows starts at row
    // 29.
    const int p[2] = {std::max((dst->rows - src->rows) / 2, 0), std::max((dst->columns - src->columns) / 2, 0)};
    return BildEinfuegen(p, src, dst);
}

int BildAlgorithmenInterface1::BildEinfuegenUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst)
{
    if (!zentrum || !src || !dst)
        return 0;
    int p[2];
    UmPunkt(zentrum, src->rows, src->columns, p);
    return BildEinfuegen(p, src, dst);
}

int BildAlgorithmenInterface1::BildInBereichEinfuegen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst)
{
    if (!bereich || !src || !dst)
        return -1;
    // A region reaching past the right or bottom edge is refused outright, not cut.
    if (bereich->right > dst->columns - 1 || bereich->bottom > dst->rows - 1)
        return -1;
    // The smaller of region and source decides: a region of rows 10 to 29 with an 8-row source
    // gives h = 8, and the rest of the region lies outside the copied block.
    const int64_t h = std::min<int64_t>({int64_t(bereich->bottom) - bereich->top + 1, src->rows,
                                         int64_t(dst->rows) - bereich->top});
    const int64_t w = std::min<int64_t>({int64_t(bereich->right) - bereich->left + 1, src->columns,
                                         int64_t(dst->columns) - bereich->left});
    CBereich block;
    static_cast<void>(block.Init(0, 0, int(w - 1), int(h - 1)));  // cannot fail
    const int p[2] = {bereich->top, bereich->left};
    block.BereichKopierenNach(*src, p, *dst);
    return 0;
}

int BildAlgorithmenInterface1::KreisKopieren(const CKreisBereich* kreis, const CI2Matrix* src, const int* zentrum,
                                            CI2Matrix* dst)
{
    if (kreis && src && zentrum && dst)
        kreis->KreisKopierenNach(*src, zentrum, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BereichKopierenNachPosition(const CBereich* bereich, const CI2Matrix* src,
                                                          const int* pos, CI2Matrix* dst)
{
    if (!bereich || !src || !pos || !dst)
        return 1;
    int left = bereich->left, right = bereich->right, top = bereich->top, bottom = bereich->bottom;
    // Corners may come in either order. They must be sorted before the clipping below, which
    // treats right and bottom as the upper ends.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    right = std::min(right, src->columns - 1);
    bottom = std::min(bottom, src->rows - 1);
    // Raising left or top to 0 does not move pos: for a region starting at column -5, source
    // column 0 lands at pos[1] itself.
    left = std::max(left, 0);
    top = std::max(top, 0);
    // Corners 90 and 10 in a 50-column source become 10 to 49, so 40 columns; with pos[1] = 280 in
    // a 300-column target only 20 remain, and the block ends at column 29.
    const int64_t w = std::min<int64_t>(int64_t(right) - left + 1, int64_t(dst->columns) - pos[1]);
    const int64_t h = std::min<int64_t>(int64_t(bottom) - top + 1, int64_t(dst->rows) - pos[0]);
    // A region wholly outside the source, or a position past the target, ends here with 1, the
    // same answer as a null pointer.
    if (w <= 0 || h <= 0)
        return 1;
    CBereich r;
    static_cast<void>(r.Init(left, top, int(left + w - 1), int(top + h - 1)));  // cannot fail
    r.BereichKopierenNach(*src, pos, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BildEinfuegenAbSchwelleRGB(const int* pos, const C3I2Matrizen* src,
                                                         C3I2Matrizen* dst, int t0, int t1, int t2)
{
    if (pos && src && dst)
        GanzAb(pos, src->rows, src->columns, dst->rows, dst->columns)
            .BereichKopierenAbSchwelleRGB(*src, pos, *dst, t0, t1, t2);
    return 0;
}

int BildAlgorithmenInterface1::BildEinfuegenAbSchwelle(const int* pos, const CI2Matrix* src, CI2Matrix* dst, int t)
{
    if (pos && src && dst)
        GanzAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichKopierenAbSchwelle(*src, pos, *dst, t);
    return 0;
}

int BildAlgorithmenInterface1::BildEinfuegenAbSchwelleRGBUmPunkt(const int* zentrum, const C3I2Matrizen* src,
                                                                C3I2Matrizen* dst, int t0, int t1, int t2)
{
    if (!zentrum || !src || !dst)
        return 0;
    int p[2];
    UmPunkt(zentrum, src->rows, src->columns, p);
    return BildEinfuegenAbSchwelleRGB(p, src, dst, t0, t1, t2);
}

int BildAlgorithmenInterface1::BildEinfuegenAbSchwelleUmPunkt(const int* zentrum, const CI2Matrix* src,
                                                             CI2Matrix* dst, int t)
{
    if (!zentrum || !src || !dst)
        return 0;
    int p[2];
    UmPunkt(zentrum, src->rows, src->columns, p);
    return BildEinfuegenAbSchwelle(p, src, dst, t);
}

int BildAlgorithmenInterface1::BildXorEinfuegen(int, const int* pos, const CI2Matrix* src, CI2Matrix* dst)
{
    if (pos && src && dst)
        GanzAb(pos, src->rows, src->columns, dst->rows, dst->columns).BereichXorKopierenNach(*src, pos, *dst);
    return 0;
}

int BildAlgorithmenInterface1::BildXorEinfuegenUmPunkt(int unbenutzt, const int* zentrum, const CI2Matrix* src,
                                                      CI2Matrix* dst)
{
    if (!zentrum || !src || !dst)
        return 0;
    int p[2];
    UmPunkt(zentrum, src->rows, src->columns, p);
    // The first argument is only passed along to fit the signature; BildXorEinfuegen leaves it
    // unnamed and ignores it.
    return BildXorEinfuegen(unbenutzt, p, src, dst);
}
