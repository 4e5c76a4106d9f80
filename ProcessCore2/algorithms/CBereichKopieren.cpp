/*
 * Copies rectangles and discs between 16-bit images and cuts images down to a rectangle in place.
 * Each rectangle copy tests the images with Gueltig and the position with Pruefen, which also
 * fills a Block; the loops then run on that Block without bounds tests, so both checks must come
 * before any write. The disc copy instead clamps its source ranges and drops pixels that miss the
 * target. Results are -1 for a refusal and 0 otherwise, with no word on how many samples were
 * copied.
 */
#include "CBereich.h"
#include "CI2Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A checked copy job: source corner, size, and the row and column in the target where the corner
// lands.
struct Block {
    int top, left, rows, cols, zielRow, zielCol;
};

// Checks the region against both images; false leaves everything untouched.
[[nodiscard]] bool Pruefen(const CBereich& r, int srcRows, int srcCols, int dstRows, int dstCols, const int* pos, Block& b)
{
    if (!pos || r.top < 0 || r.left < 0 || pos[0] < 0 || pos[1] < 0)
        return false;
    // The corners are inclusive, so right and bottom must be below the image size. A region that
    // sticks out is refused, not clipped.
    if (r.bottom < r.top || r.right < r.left || r.right >= srcCols || r.bottom >= srcRows)
        return false;
    // Inclusive corners need the + 1: rows 2 to 5 are 4 rows. It is computed after the tests
    // above, which bound the corners by the image.
    b = {r.top, r.left, r.bottom - r.top + 1, r.right - r.left + 1, pos[0], pos[1]};
    // 64-bit sums: a position near the int limit cannot wrap into the image.
    return int64_t(b.zielRow) + b.rows <= dstRows && int64_t(b.zielCol) + b.cols <= dstCols;
}

[[nodiscard]] bool Gueltig(const CI2Matrix& m)
{
    return m.data && m.rows > 0 && m.columns > 0;
}

// Only the planes' presence can be tested; all three are taken to have the one size given by rows
// and columns.
[[nodiscard]] bool Gueltig(const C3I2Matrizen& m)
{
    return m.planes[0] && m.planes[1] && m.planes[2] && m.rows > 0 && m.columns > 0;
}

// Calls zeile(target, source) for each row, both pointers already at the block's first column.
// Source and target keep their own strides, so the images may differ in width.
template <class F>
void JedeZeile(const Block& b, uint16_t* dst, int dstCols, const uint16_t* src, int srcCols, F zeile)
{
    for (int i = 0; i < b.rows; ++i)
        zeile(dst + std::size_t(b.zielRow + i) * std::size_t(dstCols) + std::size_t(b.zielCol),
              src + std::size_t(b.top + i) * std::size_t(srcCols) + std::size_t(b.left));
}

} // namespace

int CBereich::BereichKopierenNach(const CI2Matrix& src, const int* pos, CI2Matrix& dst) const
{
    Block b;
    if (!Gueltig(src) || !Gueltig(dst) || !Pruefen(*this, src.rows, src.columns, dst.rows, dst.columns, pos, b))
        return -1;
    const std::size_t bytes = std::size_t(b.cols) * sizeof(uint16_t);
    // memmove allows source and target samples of a row to overlap, as when a block is shifted
    // sideways within one image.
    JedeZeile(b, dst.data, dst.columns, src.data, src.columns,
              [&](uint16_t* o, const uint16_t* i) { std::memmove(o, i, bytes); });
    return 0;
}

int CBereich::BereichKopierenNachRGB(const C3I2Matrizen& src, const int* pos, C3I2Matrizen& dst) const
{
    Block b;
    if (!Gueltig(src) || !Gueltig(dst) || !Pruefen(*this, src.rows, src.columns, dst.rows, dst.columns, pos, b))
        return -1;
    const std::size_t bytes = std::size_t(b.cols) * sizeof(uint16_t);
    // The checks cover all planes beforehand, so a refusal cannot leave one plane copied and
    // another not.
    for (int k = 0; k < 3; ++k)
        JedeZeile(b, dst.planes[k], dst.columns, src.planes[k], src.columns,
                  [&](uint16_t* o, const uint16_t* i) { std::memmove(o, i, bytes); });
    return 0;
}

// The comparison is strict: with t = 100 a sample of 100 leaves the target as it is and 101 is
// copied. A negative t copies everything.
int CBereich::BereichKopierenAbSchwelle(const CI2Matrix& src, const int* pos, CI2Matrix& dst, int t) const
{
    Block b;
    if (!Gueltig(src) || !Gueltig(dst) || !Pruefen(*this, src.rows, src.columns, dst.rows, dst.columns, pos, b))
        return -1;
    JedeZeile(b, dst.data, dst.columns, src.data, src.columns, [&](uint16_t* o, const uint16_t* i) {
        for (int j = 0; j < b.cols; ++j)
            if (int(i[j]) > t)
                o[j] = i[j];
    });
    return 0;
}

int CBereich::BereichKopierenAbSchwelleRGB(const C3I2Matrizen& src, const int* pos, C3I2Matrizen& dst, int t0,
                                           int t1, int t2) const
{
    Block b;
    if (!Gueltig(src) || !Gueltig(dst) || !Pruefen(*this, src.rows, src.columns, dst.rows, dst.columns, pos, b))
        return -1;
    // A negative second or third threshold takes over the first: 100, -1, 50 act as 100, 100, 50.
    const int s1 = t1 < 0 ? t0 : t1;
    const int s2 = t2 < 0 ? t0 : t2;
    for (int i = 0; i < b.rows; ++i) {
        const std::size_t is = std::size_t(b.top + i) * std::size_t(src.columns) + std::size_t(b.left);
        const std::size_t id = std::size_t(b.zielRow + i) * std::size_t(dst.columns) + std::size_t(b.zielCol);
        for (int j = 0; j < b.cols; ++j) {
            const uint16_t v0 = src.planes[0][is + std::size_t(j)];
            const uint16_t v1 = src.planes[1][is + std::size_t(j)];
            const uint16_t v2 = src.planes[2][is + std::size_t(j)];
            // A pixel is copied whole or not at all, so planes of different origin are not mixed
            // within it. Unlike the single-plane form, a sample equal to its threshold passes.
            if (v0 >= t0 && v1 >= s1 && v2 >= s2) {
                dst.planes[0][id + std::size_t(j)] = v0;
                dst.planes[1][id + std::size_t(j)] = v1;
                dst.planes[2][id + std::size_t(j)] = v2;
            }
        }
    }
    return 0;
}

int CBereich::BereichXorKopierenNach(const CI2Matrix& src, const int* pos, CI2Matrix& dst) const
{
    Block b;
    if (!Gueltig(src) || !Gueltig(dst) || !Pruefen(*this, src.rows, src.columns, dst.rows, dst.columns, pos, b))
        return -1;
    // The mask keeps the low 14 bits and clears the upper two of every target sample in the block.
    // Applying the same source twice brings the target's low 14 bits back.
    JedeZeile(b, dst.data, dst.columns, src.data, src.columns, [&](uint16_t* o, const uint16_t* i) {
        for (int j = 0; j < b.cols; ++j)
            o[j] = static_cast<uint16_t>((i[j] ^ o[j]) & 0x3fff);
    });
    return 0;
}

namespace {

// Packs the region to the start of each plane with the region's width as the new stride. The
// image's rows and columns are not changed here, so the caller must read the result with the new
// size.
[[nodiscard]] int Ausschneiden(const CBereich& r, int rows, int cols, uint16_t* const* planes, int nPlanes)
{
    if (r.top < 0 || r.left < 0 || r.bottom < r.top || r.right < r.left || r.bottom >= rows || r.right >= cols)
        return -1;
    // Rows must be moved in ascending order. As w is at most cols, a row's new place ends before
    // the next source row begins: with cols = 10 and a region from row 2, columns 4 to 6, row 3
    // moves from offset 34 to offset 3.
    const int w = r.right - r.left + 1;
    const int h = r.bottom - r.top + 1;
    for (int k = 0; k < nPlanes; ++k)
        for (int i = 0; i < h; ++i)
            // Rows overlap their new place only while the block starts in row
            // 0; memmove copies forward-safe in either case.
            std::memmove(planes[k] + std::size_t(i) * std::size_t(w),
                         planes[k] + std::size_t(r.top + i) * std::size_t(cols) + std::size_t(r.left),
                         std::size_t(w) * sizeof(uint16_t));
    return 0;
}

} // namespace

int CBereich::BereichAusschneiden(CI2Matrix& image) const
{
    if (!Gueltig(image))
        return -1;
    // A one-element plane list lets the grey image share the code for three planes.
    uint16_t* const planes[1] = {image.data};
    return Ausschneiden(*this, image.rows, image.columns, planes, 1);
}

int CBereich::BereichAusschneidenRGB(C3I2Matrizen& image) const
{
    if (!Gueltig(image))
        return -1;
    return Ausschneiden(*this, image.rows, image.columns, image.planes, 3);
}

int CKreisBereich::KreisKopierenNach(const CI2Matrix& src, const int* centre, CI2Matrix& dst) const
{
    if (!Gueltig(src) || !Gueltig(dst) || !centre)
        return -1;
    const int rows = src.rows, cols = src.columns;
    const int cr = centreRow, cc = centreColumn;
    const double dr = double(edgeRow) - cr, dc = double(edgeColumn) - cc;
    // Squared radius, from the centre to the edge point, in double because the squares may exceed
    // an int.
    const double r2 = dr * dr + dc * dc;
    // An edge point may lie 2^31 and more from the centre: the radius and
    // the chords are counted in 64 bits and clamped to the image below.
    const int64_t h = int64_t(std::sqrt(r2) * 0.7071067811865476 + 0.5);
    // Half the chord at distance d from the centre, rounded. Rows and columns clamped into the
    // image can lie further out than the radius; max then gives a chord of 0 instead of the root
    // of a negative number.
    auto halbeSehne = [&](int64_t d) {
        return int64_t(std::sqrt(std::max(r2 - double(d) * double(d), 0.0)) + 0.5);
    };
    auto zeileIn = [&](int y) { return std::min(std::max(y, 0), rows - 1); };
    auto spalteIn = [&](int x) { return std::min(std::max(x, 0), cols - 1); };
    // Shift from source to target coordinates; centre holds the row, then the column, at which the
    // disc's centre lands.
    const int64_t offR = int64_t(centre[0]) - cr, offC = int64_t(centre[1]) - cc;
    auto kopiere = [&](int y, int x) {
        const int64_t ty = offR + y, tx = offC + x;
        // Clips pixel by pixel, so a disc may hang over the target's edge, where the rectangle
        // copies would refuse.
        if (ty < 0 || tx < 0 || ty >= dst.rows || tx >= dst.columns)
            return;
        dst.data[std::size_t(ty) * std::size_t(dst.columns) + std::size_t(tx)] =
            src.data[std::size_t(y) * std::size_t(cols) + std::size_t(x)];
    };
    // Every range stops before its far limit, so the disc's last row and
    // column are never part of it.
    const int bandOben = zeileIn(int(std::max<int64_t>(int64_t(cr) - h, INT32_MIN)));
    const int bandUnten = zeileIn(int(std::min<int64_t>(int64_t(cr) + h, INT32_MAX)));
    for (int y = bandOben; y <= bandUnten; ++y) {
        const int64_t a = halbeSehne(int64_t(y) - cr);
        // The 64-bit limit comes before the cast to int, and the clamp to the image after it. At
        // the centre row with radius 10 the columns run from cc - 10 to cc + 9.
        const int bis = spalteIn(int(std::min<int64_t>(int64_t(cc) + a, INT32_MAX)));
        for (int x = spalteIn(int(std::max<int64_t>(int64_t(cc) - a, INT32_MIN))); x < bis; ++x)
            kopiere(y, x);
    }
    // The caps above and below the band are filled column by column, across the width of the same
    // square.
    const int links = spalteIn(int(std::max<int64_t>(int64_t(cc) - h, INT32_MIN)));
    const int rechts = spalteIn(int(std::min<int64_t>(int64_t(cc) + h, INT32_MAX)));
    for (int x = links; x <= rechts; ++x) {
        const int64_t b = halbeSehne(int64_t(x) - cc);
        // Stops short of the band, and the lower cap starts just after it, so no pixel is copied
        // twice. For radius 10 the centre column adds rows cr - 10 to cr - 8 above and cr + 8 to
        // cr + 9 below.
        for (int y = zeileIn(int(std::max<int64_t>(int64_t(cr) - b, INT32_MIN))); y < bandOben; ++y)
            kopiere(y, x);
        const int bis = zeileIn(int(std::min<int64_t>(int64_t(cr) + b, INT32_MAX)));
        for (int y = bandUnten + 1; y < bis; ++y)
            kopiere(y, x);
    }
    // Also reached when nothing was copied, as with an edge point equal to the centre, where every
    // chord is 0.
    return 0;
}
