/*
 * Doubles images by averaging neighbouring samples. One template walks the source in row bands and
 * hands four results for each sample to a callable that stores them; the entry points check sizes
 * and pointers first, then supply that callable. Target cells do not overlap, so the bands need no
 * locking, but source and target must be separate buffers. A nonzero code from BandRunner leaves
 * as a thrown int, not as a return value.
 */
#include "BildVerdopplung.h"

#include "BandRunner.h"

#include <cstddef>

namespace {

// The four target values of source sample (r, c): top-left, top-right,
// bottom-left, bottom-right. `vier` makes the bottom-right the mean of the
// four samples instead of the diagonal pair.
template <class Ausgabe>
void Verdoppeln(const uint16_t* s, int rows, int cols, bool vier, Ausgabe put)
{
    // Source row r writes target rows 2r and 2r + 1 only.
    if (const int code = BandRunner{rows, BandRunner::HeightFor(rows), 0}.Run([&](int first, int end) {
        for (int r = first; r < end; ++r) {
            const uint16_t* p = s + std::size_t(r) * std::size_t(cols);
            // The last row of a band reads its lower neighbour from the next band, which works
            // because put writes only to the target.
            const uint16_t* q = r + 1 < rows ? p + cols : nullptr;
            for (int c = 0; c < cols; ++c) {
                const int v = p[c];
                const bool rechts = c + 1 < cols;
                const int right = rechts ? p[c + 1] : v;
                const int below = q ? q[c] : v;
                int diag;
                // Samples 10, 20 over 30, 50 give 110 >> 2 = 27 with vier and 60 >> 1 = 30
                // without. In the last row or column the one remaining neighbour is averaged; in
                // the corner the sample itself results.
                if (q && rechts)
                    diag = vier ? (v + right + below + q[c + 1]) >> 2 : (v + q[c + 1]) >> 1;
                else if (q)
                    diag = (v + below) >> 1;
                else
                    diag = (v + right) >> 1;
                put(2 * r, 2 * c, v, (v + right) >> 1, (v + below) >> 1, diag);
            }
        }
        return 0;
    }))
        throw code;
}

[[nodiscard]] int Verdopplung16(const CI2Matrix& source, CI2Matrix& target, bool vier)
{
    // A smaller target would be written past its end, a larger one only in part.
    if (target.rows != 2 * source.rows || target.columns != 2 * source.columns || source.rows < 0 ||
        source.columns < 0)
        return -1;
    // Tested before the pointers, so an image without pixels succeeds even with null data.
    if (source.Pixels() == 0)
        return 0;
    if (!source.data || !target.data)
        return -1;
    const std::size_t tc = std::size_t(target.columns);
    uint16_t* t = target.data;
    Verdoppeln(source.data, source.rows, source.columns, vier, [&](int y, int x, int a, int b, int c, int d) {
        uint16_t* o = t + std::size_t(y) * tc + std::size_t(x);
        o[0] = uint16_t(a);
        o[1] = uint16_t(b);
        o[tc] = uint16_t(c);
        o[tc + 1] = uint16_t(d);
    });
    return 0;
}

} // namespace

int PixelVerdopplungBilinear(const CI2Matrix& source, CI2Matrix& target)
{
    return Verdopplung16(source, target, true);
}

int PixelVerdopplungBilinear2(const CI2Matrix& source, CI2Matrix& target)
{
    return Verdopplung16(source, target, false);
}

int BildVerdopplungRGB888(const C3I2Matrizen& source, C3I1Matrix& target, int s)
{
    if (target.rows != 2 * source.rows || target.columns != 2 * source.columns || source.rows < 0 ||
        source.columns < 0)
        return -1;
    if (source.rows == 0 || source.columns == 0)
        return 0;
    if (!source.planes[0] || !source.planes[1] || !source.planes[2] || !target.data)
        return -1;
    // Keeps the shift count within 0 to 31, where it is defined for int; s = 32 therefore shifts
    // by 0.
    const int shift = s & 31;
    const std::size_t zeile = 3 * std::size_t(target.columns);
    for (int k = 0; k < 3; ++k) {
        uint8_t* t = target.data + k;
        Verdoppeln(source.planes[k], source.rows, source.columns, true, [&](int y, int x, int a, int b, int c, int d) {
            uint8_t* o = t + std::size_t(y) * zeile + 3 * std::size_t(x);
            // The cast wraps and does not limit: 1024 >> 2 = 256 is stored as 0.
            o[0] = uint8_t(a >> shift);
            o[3] = uint8_t(b >> shift);
            o[zeile] = uint8_t(c >> shift);
            o[zeile + 3] = uint8_t(d >> shift);
        });
    }
    return 0;
}
