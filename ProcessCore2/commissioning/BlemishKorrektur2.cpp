/*
 * Interpolates defective points and runs of a raw mosaic in place, either at full size or in a
 * binned image whose column defects are still given in full-size coordinates. Both entry points
 * bind the image first, then the defect entries, and refuse an unsuitable image before any write.
 * The single-entry methods rely on that binding and return 0 without it. Column work of both kinds
 * ends in one shared loop that clips the rows and writes the clamped estimates.
 */
#include "BlemishKorrektur2.h"

#include "FarbDifferenz.h"
#include "MosaikKorrektur.h"

#include <algorithm>

namespace {

// Across a run: one-sided near the ends, else the mean of both sides (the
// line estimate, its gradient unused).
[[nodiscard]] int Laufschaetzung(const uint16_t* p, std::ptrdiff_t a, int pos, int last, int border)
{
    // Linienschaetzung insists on delivering a gradient; a run has only one usable direction, so
    // there is nothing to compare it with.
    int g = 0;
    return farbdifferenz::Linienschaetzung(p, a, pos, last, border, g);
}

} // namespace

int BlemishKorrektur2::SetOffset(int r, int c)
{
    rowOffset = r;
    columnOffset = c;
    return 1;
}

int BlemishKorrektur2::GetOffset(int* offsets)
{
    offsets[0] = rowOffset;
    offsets[1] = columnOffset;
    return 1;
}

// Resets both borders to 3 on every call and accepts a null image, which leaves size 0 and makes
// Bereit() fail.
void BlemishKorrektur2::BildBinden(CI2Matrix* img)
{
    image = img;
    rowBorder = columnBorder = 3;
    samples = img ? img->data : nullptr;
    GeometrieSetzen(img ? img->rows : 0, img ? img->columns : 0);
}

bool BlemishKorrektur2::Bereit() const
{
    return samples && rows >= farbdifferenz::kMindestGroesse && columns >= farbdifferenz::kMindestGroesse;
}

int BlemishKorrektur2::Korrigieren(CI2Matrix* img, CBlemishPixel2* l)
{
    BildBinden(img);
    list = l;
    LaeufeBinden(l);
    if (!Bereit())
        return 0;
    // Results of single entries are ignored: one outside the image does not stop the rest or
    // change the return value.
    for (int i = 0; i < pointCount; ++i)
        PunktKorrigieren(i);
    for (int i = 0; i < columnDefectCount; ++i)
        SpalteKorrigieren(i);
    for (int i = 0; i < rowDefectCount; ++i)
        ZeileKorrigieren(i);
    return 1;
}

int BlemishKorrektur2::PunktKorrigieren(int i)
{
    if (!Bereit() || i < 0 || i >= pointCount)
        return 0;
    const int r = points[i].row - rowOffset, c = points[i].column - columnOffset;
    if (r < 0 || r >= rows || c < 0 || c >= columns)
        return 0;
    uint16_t* p = Pixel(r, c);
    // The direction with the smaller gradient is used, the vertical one on a tie. Both estimates
    // exist before the pixel is overwritten.
    int gH = 0, gV = 0;
    const int h = farbdifferenz::Linienschaetzung(p, 1, c, lastColumn, columnBorder, gH);
    const int v = farbdifferenz::Linienschaetzung(p, columns, r, lastRow, rowBorder, gV);
    *p = uint16_t(farbdifferenz::Begrenzen(gH < gV ? h : v, minimum, maximum));
    return 1;
}

// Clips the rows but not c, so callers must have checked the column against the image.
void BlemishKorrektur2::SpalteLaufen(int c, int first, int last)
{
    for (int r = std::max(first, 0); r <= std::min(last, rows - 1); ++r) {
        uint16_t* p = Pixel(r, c);
        *p = uint16_t(farbdifferenz::Begrenzen(Laufschaetzung(p, 1, c, lastColumn, columnBorder), minimum, maximum));
    }
}

int BlemishKorrektur2::SpalteKorrigieren(int i)
{
    if (!Bereit() || i < 0 || i >= columnDefectCount)
        return 0;
    const Spaltendefekt& s = columnDefects[i];
    const int c = s.column - columnOffset, first = s.firstRow - rowOffset, last = s.lastRow - rowOffset;
    // Rejects runs wholly outside; partly overlapping ones are clipped in SpalteLaufen.
    if (c < 0 || c >= columns || last < 0 || first >= rows)
        return 0;
    SpalteLaufen(c, first, last);
    return 1;
}

int BlemishKorrektur2::ZeileKorrigieren(int i)
{
    if (!Bereit() || i < 0 || i >= rowDefectCount)
        return 0;
    const Zeilendefekt& z = rowDefects[i];
    const int r = z.row - rowOffset, first = z.firstColumn - columnOffset, last = z.lastColumn - columnOffset;
    if (r < 0 || r >= rows || last < 0 || first >= columns)
        return 0;
    // The stride is columns, so each pixel is estimated from the rows above and below, not from
    // its defective neighbours in the run.
    for (int c = std::max(first, 0); c <= std::min(last, columns - 1); ++c) {
        uint16_t* p = Pixel(r, c);
        *p = uint16_t(farbdifferenz::Begrenzen(Laufschaetzung(p, columns, r, lastRow, rowBorder), minimum, maximum));
    }
    return 1;
}

int BlemishKorrektur2::SpaltenKorrigierenBinning(CI2Matrix* img, const Spaltendefekt* entries, int count, int factor)
{
    return SpaltenKorrigierenBinningXY(img, entries, count, factor, factor);
}

int BlemishKorrektur2::SpaltenKorrigierenBinningXY(CI2Matrix* img, const Spaltendefekt* entries, int count, int bx,
                                                   int by)
{
    BildBinden(img);
    // Set after BildBinden and kept as a pointer, not copied: entries must outlive any later call
    // of SpalteKorrigierenBinningXY. A null array counts as empty and still returns 0.
    columnDefects = entries;
    columnDefectCount = entries ? std::max(count, 0) : 0;
    // A factor below 1 names no binning and would divide by zero.
    if (bx < 1 || by < 1 || !Bereit())
        return -1;
    for (int i = 0; i < columnDefectCount; ++i)
        SpalteKorrigierenBinningXY(i, bx, by);
    return 0;
}

int BlemishKorrektur2::SpalteKorrigierenBinning(int i, int factor)
{
    return SpalteKorrigierenBinningXY(i, factor, factor);
}

int BlemishKorrektur2::SpalteKorrigierenBinningXY(int i, int bx, int by)
{
    // The factors are checked again here because this method can also be called directly, and both
    // are divisors below.
    if (bx < 1 || by < 1 || !Bereit() || i < 0 || i >= columnDefectCount)
        return 0;
    const Spaltendefekt& s = columnDefects[i];
    const int u = s.column - columnOffset;
    // Only entries on the binning grid name a binned column.
    if (u % bx != 0)
        return 1;
    const int c = u / bx;
    // One binned row more on either side: a run ending inside a bin spoils
    // the bins it touches.
    const int first = (s.firstRow - rowOffset) / by - 1, last = (s.lastRow - rowOffset) / by + 1;
    if (c < 0 || c >= columns || last < 0 || first >= rows)
        return 0;
    SpalteLaufen(c, first, last);
    return 1;
}
