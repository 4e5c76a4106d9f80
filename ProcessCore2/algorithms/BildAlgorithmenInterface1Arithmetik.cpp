/*
 * Performs grey-value arithmetic in place on 16-bit images: shifts, offsets, range scaling,
 * rotations, blends, ratios and noise-aware detail gain. A typical method validates its images,
 * builds a lambda from its parameters and hands it to a pixel loop in the anonymous namespace,
 * where a single image, three planes or an image pair is traversed. Refused input generally leaves
 * the image unchanged and still returns 0, so callers cannot detect it from the result. The loops
 * store just the low 16 bits of what a lambda returns, so clamping is the lambda's job. Two-image
 * operations often exist twice, differing in which input receives the result.
 */
#include "BildAlgorithmenInterface1.h"

#include "BayerFarbebenen.h"
#include "GrauwertArithmetik.h"
#include "KleineBildKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// ---------------------------------------------------- grey-value arithmetic

namespace {

std::size_t Pixel(const CI2Matrix* m)
{
    return m->Pixels();
}

// Must hold before JedeEbene runs: that loop converts rows and columns to size_t, where a negative
// size would turn into a huge count, and it dereferences the plane pointers unchecked.
[[nodiscard]] bool Ebenen(const C3I2Matrizen* m)
{
    return m && m->rows > 0 && m->columns > 0 && m->planes[0] && m->planes[1] && m->planes[2];
}

// The function gets the sample as an int from 0 to 65535, and its result is cut to the low 16
// bits: -1 is stored as 65535. Each plane is treated as one gapless run of rows * columns samples.
template <class F>
void JedeEbene(C3I2Matrizen* m, F f)
{
    const std::size_t n = std::size_t(m->rows) * std::size_t(m->columns);
    for (uint16_t* p : m->planes)
        for (std::size_t i = 0; i < n; ++i)
            p[i] = static_cast<uint16_t>(f(int(p[i])));
}

// Counterpart of JedeEbene for a single image, with the same cut to 16 bits: a result of 70000 is
// stored as 4464. The caller has to validate the image first.
template <class F>
void JedesPixel(CI2Matrix* m, F f)
{
    const std::size_t n = Pixel(m);
    uint16_t* p = m->data;
    for (std::size_t i = 0; i < n; ++i)
        p[i] = static_cast<uint16_t>(f(int(p[i])));
}

// out[i] = f(a[i], b[i]); out is one of the two inputs.
template <class F>
void ZweiBilder(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* out, F f)
{
    // The size comes from the first image alone, so the callers check with GleicheBilder
    // beforehand. Writing into an input is harmless because both samples at an index are read
    // before that index is written.
    const std::size_t n = Pixel(a);
    const uint16_t* pa = a->data;
    const uint16_t* pb = b->data;
    uint16_t* po = out->data;
    for (std::size_t i = 0; i < n; ++i)
        po[i] = static_cast<uint16_t>(f(int(pa[i]), int(pb[i])));
}

// Sums and products wrap as in a 32-bit register; the caller chooses
// arguments that stay inside, and wrapping keeps an oversized choice defined.
[[nodiscard]] int W32(int64_t v)
{
    // Going through unsigned types drops the upper 32 bits without signed overflow: 2147483648
    // becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// A blend's 32-bit numerator over its k: the quotient in 64 bits, since
// INT_MIN / -1 has no int.
int64_t Geteilt(int64_t zaehler, int k)
{
    // The division truncates towards zero and needs a nonzero k, which the callers check before
    // starting their loop.
    return int64_t(W32(zaehler)) / k;
}

[[nodiscard]] int Begrenzt64(int64_t v, int lo, int hi)
{
    return int(std::min<int64_t>(std::max<int64_t>(v, lo), hi));
}

// int << s as a 32-bit register shift: bits beyond 32 are lost.
[[nodiscard]] int Links32(int v, int s)
{
    // Masking keeps the shift count in 0 to 31, so a count of 32 acts like 0. Shifting as unsigned
    // keeps the operation defined when bits reach the sign position; the result may then be
    // negative.
    return static_cast<int>(static_cast<uint32_t>(v) << (s & 31));
}

// Threshold table of the detail operations: noise grows with the square
// root of the level, in buckets of 2^s levels. A 16-bit level reads no
// bucket beyond that of 65535, so the table ends there whatever max is.
std::vector<int> SchwellenTabelle(int max, int s, int& g)
{
    // Half a bucket, added before the shift so that levels round to the nearest bucket: with s =
    // 4, g is 8 and level 24 falls into bucket (8 + 24) >> 4 = 2. For s = 0 each level is its own
    // bucket and no rounding is needed.
    g = s > 0 ? (1 << s) / 2 : 0;
    // Computed in 64 bits because max + g can exceed int. With max = 4095 and s = 4 the last
    // bucket is 4103 >> 4 = 256, giving 257 entries.
    const int64_t last = std::min<int64_t>(int64_t(max) + g, int64_t(65535) + g) >> s;
    std::vector<int> t(std::size_t(last) + 1);
    // Entries are in quarters of the noise factor, which Schwelle removes again with its shift by
    // 2. Bucket 4 holds sqrt(4) * 4 + 2 = 10, a factor of 2.5; buckets 0 and 1 hold 4, a factor of
    // 1.
    for (int k = 0; k <= last; ++k)
        t[std::size_t(k)] = k < 2 ? 4 : int(std::sqrt(double(k)) * 4 + 2);
    return t;
}

// Thresholds and cored details in 64 bits: any int noise times a table
// entry leaves the int range.
int64_t Kern(int64_t d, int64_t th)
{
    // Subtracting the threshold, instead of just passing larger details through, avoids a jump at
    // the threshold: with th = 10, a detail of 10 gives 0, 12 gives 2 and -12 gives -2.
    if (d > th)
        return d - th;
    if (d < -th)
        return d + th;
    return 0;
}

// Uses the same g and s the table was built with, otherwise levels hit the wrong bucket. For noise
// = 3, s = 4 and level = 64, the bucket is (8 + 64) >> 4 = 4, its entry 10, and the threshold 30
// >> 2 = 7.
int64_t Schwelle(const std::vector<int>& t, int noise, int g, int s, int level)
{
    // Levels above the table's largest value read its last entry.
    const int idx = std::min(std::max((g + level) >> s, 0), int(t.size()) - 1);
    return (int64_t(noise) * t[std::size_t(idx)]) >> 2;
}

// What both detail operations do to a detail: cut it by the noise threshold
// at a level, and scale what is left by gain / 2^gs within +-limit. The
// two differ only in which image holds the detail and the level.
class DetailKern {
public:
    // Call Gueltig first: a negative max can leave the table empty, and a larger s would overflow
    // the bucket size. The gain shift needs no such check, as it is clamped to 0 to 31 here.
    DetailKern(int max, int s, int rauschen, int limit, int gs, int gain)
        : t(SchwellenTabelle(max, s, g)), s(s), rauschen(rauschen), limit(limit), gain(gain),
          shift(std::min(std::max(gs, 0), 31))
    {
    }
    // The parameters every detail operation refuses, leaving the image as it is.
    [[nodiscard]] static bool Gueltig(int max, int s) { return max >= 0 && s >= 0 && s <= 30; }
    int64_t Gekernt(int detail, int level) const { return Kern(detail, Schwelle(t, rauschen, g, s, level)); }
    // The product wraps as in a 32-bit register, which only the low 32 bits
    // of the detail decide; the bounds are taken in 64 bits, as -INT_MIN is
    // no int.
    int64_t Verstaerkt(int64_t d) const
    {
        // With gain = 3, shift = 1 and limit = 4, a detail of 5 gives 15 >> 1 = 7 and is then
        // limited to 4. The shift rounds downwards, so -15 becomes -8 before limiting.
        const int64_t r = W32(int64_t(gain) * W32(d)) >> shift;
        return std::min<int64_t>(std::max<int64_t>(r, -int64_t(limit)), limit);
    }

private:
    // Has to stay declared before t: members are initialised in declaration order, and building t
    // writes g by reference. Declared after t, g would be reset to 0 by its own initialiser.
    int g = 0;
    std::vector<int> t;
    int s, rauschen, limit, gain, shift;
};

// Entries for the levels 0 .. n; 16-bit samples read none beyond 65535, so
// the table ends there whatever n is (its values still follow n).
std::vector<int> WurzelTabelle(int n)
{
    // Needs n >= 0, which both callers check; a negative n would leave no entry 0 to write.
    const int letzter = std::min(n, 65535);
    std::vector<int> t(std::size_t(letzter) + 1);
    // Level 0 would divide by zero, so it gets the same factor as level 1. Factors are fixed point
    // with 8 fraction bits, and the 0.5 rounds to nearest: n = 1000 at level 250 gives sqrt(4) *
    // 256 = 512.
    t[0] = int(std::sqrt(double(n)) * 256 + 0.5);
    for (int k = 1; k <= letzter; ++k)
        t[std::size_t(k)] = int(std::sqrt(double(n) / double(k)) * 256 + 0.5);
    return t;
}

// Scales b by the factor for level a, then drops the 8 fraction bits: factor 512 and b = 100 give
// 51200 >> 8 = 200. For n from 1 to 65535 the last entry is 256, so levels above n leave b
// unscaled.
[[nodiscard]] int WurzelWert(const std::vector<int>& t, int a, int b)
{
    // Samples above the table's last index read its last entry.
    const int64_t c = int64_t(t[std::size_t(std::min(a, int(t.size()) - 1))]) * b;
    // 0xFFFFFF >> 8 is exactly 65535, so this test saturates precisely those products whose result
    // would not fit 16 bits.
    return c > 0xFFFFFF ? 65535 : int(c >> 8);
}

// In 64 bits: an offset from anywhere in int moves a sample past int.
[[nodiscard]] int Verhaeltnis(int64_t z, int64_t n, int k)
{
    // A quotient is formed only when both differences have the same strict sign; this also keeps a
    // zero divisor out. With z = 300, n = 200 and k = 256 the result is 384.
    if ((z > 0 && n > 0) || (z < 0 && n < 0))
        return int(int64_t(z) * k / n);
    return 0;
}

} // namespace

// Shift counts outside 1 to 31 leave the image as it is. The cap applies to the 32-bit shifted
// value before storing: 1000 shifted by 3 is 8000 and becomes 4095 if max is 4095.
int BildAlgorithmenInterface1::GrauwertShiftLinksBegrenzt(int s, int max, CI2Matrix* bild)
{
    if (s >= 1 && s <= 31 && BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return std::min(max, Links32(v, s)); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertShiftLinks(int s, CI2Matrix* bild)
{
    // There is no cap here, so high bits are lost on storing: 40000 shifted by 1 is 80000 and is
    // stored as 14464.
    if (s >= 1 && s <= 31 && BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return Links32(v, s); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertShiftRechts(int s, CI2Matrix* bild, int)
{
    return Rahmen("GrauwertShiftRechts", [&] {
        if (s >= 1 && s <= 31 && BildGueltig(bild))
            JedesPixel(bild, [=](int v) { return v >> s; });
        return 0;
    });
}

int BildAlgorithmenInterface1::GrauwertAdditionRGBBegrenzt(int offset, int max, C3I2Matrizen* bild)
{
    // The floor at 0 stops a negative sum from wrapping to a bright value: 20 with offset -50
    // gives 0, not 65506.
    if (Ebenen(bild))
        JedeEbene(bild, [=](int v) { return std::min(std::max(W32(int64_t(v) + offset), 0), max); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertAddition(int offset, C3I2Matrizen* bild, int)
{
    return Rahmen("GrauwertAddition", [&] {
        // Only the lower end is clamped; 65000 plus 1000 is stored as 66000 - 65536 = 464.
        if (Ebenen(bild))
            JedeEbene(bild, [=](int v) { return std::max(W32(int64_t(v) + offset), 0); });
        return 0;
    });
}

int BildAlgorithmenInterface1::GrauwertAdditionBegrenzt(int offset, int max, CI2Matrix* bild, int)
{
    if (BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return std::min(std::max(W32(int64_t(v) + offset), 0), max); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertAdditionGrau(int offset, CI2Matrix* bild)
{
    if (BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return std::max(W32(int64_t(v) + offset), 0); });
    return 0;
}

int BildAlgorithmenInterface1::GrauwertMultiplikation(float faktor, CI2Matrix* bild)
{
    if (bild)
        GrauwertMultiplizieren(faktor, *bild);
    return 0;
}

int BildAlgorithmenInterface1::Invertierung(int m, CI2Matrix* bild)
{
    BildInvertieren(m, bild);
    return 0;
}

// Works in two modes. With typ 2 the list is a lookup table indexed by grey value; with other
// values its entries are points, first being the row and second the column.
int BildAlgorithmenInterface1::PunkteEinzeichnen(int marke, const CPunktWertVektor* punkte, CI2Matrix* bild,
                                                 int typ)
{
    if (!punkte || !BildGueltig(bild))
        return 0;
    // Only the filled entries that the list really holds are read.
    const int count = punkte->entries ? std::max(0, std::min(punkte->count, punkte->capacity)) : 0;
    // A sample without an entry becomes 0, so an empty list blanks the whole image in this mode,
    // whereas it changes nothing when drawing points.
    if (typ == 2) {
        JedesPixel(bild, [&](int v) {
            return v < count ? Begrenzt64(punkte->entries[std::size_t(v)].value, 0, 65535) : 0;
        });
        return 0;
    }
    for (int k = 0; k < count; ++k) {
        const CPunktWert& p = punkte->entries[std::size_t(k)];
        // Points outside the image are skipped singly; the remaining ones are still drawn.
        if (p.first < 0 || p.first >= bild->rows || p.second < 0 || p.second >= bild->columns)
            continue;
        uint16_t& px = bild->data[std::size_t(p.first) * std::size_t(bild->columns) + std::size_t(p.second)];
        // A negative marke writes the point's own value, cut to 16 bits. Otherwise the mark is
        // XORed in, so drawing the same list again restores the image, and a point listed twice
        // cancels itself.
        px = static_cast<uint16_t>(marke < 0 ? p.value : (int(px) ^ marke));
    }
    return 0;
}

int BildAlgorithmenInterface1::BildKonstantSetzen(int wert, CI2Matrix* bild, int)
{
    // Negative values become 0, while values above 65535 keep their low 16 bits: 65536 also fills
    // with 0.
    if (BildGueltig(bild))
        std::fill(bild->data, bild->data + Pixel(bild), static_cast<uint16_t>(std::max(wert, 0)));
    return 0;
}

int BildAlgorithmenInterface1::GrauwertBetragsDifferenz(int ref, C3I2Matrizen* bild)
{
    return Rahmen("GrauwertBetragsDifferenz", [&] {
        // The difference is taken in 64 bits, so that a reference at the edge of the int range
        // does not overflow before the absolute value.
        if (Ebenen(bild))
            JedeEbene(bild, [=](int v) { return W32(std::llabs(int64_t(v) - ref)); });
        return 0;
    });
}

int BildAlgorithmenInterface1::GrauwertBetragsDifferenzGrau(int ref, CI2Matrix* bild)
{
    if (BildGueltig(bild))
        JedesPixel(bild, [=](int v) { return W32(std::llabs(int64_t(v) - ref)); });
    return 0;
}

int BildAlgorithmenInterface1::DynamikbereichAnpassung(int low, int high, C3I2Matrizen* bild)
{
    return Rahmen("DynamikbereichAnpassung", [&] {
        if (Ebenen(bild))
            DynamikbereichAnpassungRGB(low, high, bild);
        return 0;
    });
}

int BildAlgorithmenInterface1::DynamikbereichAnpassungGrau(int low, int high, CI2Matrix* bild)
{
    return Rahmen("DynamikbereichAnpassung", [&] {
        // With low >= high the gain's divisor below would be zero or negative, so the image is
        // left alone.
        if (low >= high || !BildGueltig(bild))
            return 0;
        int n = 0;
        while (n < 31 && (int64_t(1) << n) < high)
            ++n;
        // The gain high / (high - low) as fixed point with n fraction bits, where 2^n is the first
        // power of two not below high. For low = 100 and high = 1100, n is 11 and f is 1.1 * 2048,
        // truncated to 2252.
        const int64_t f = static_cast<int64_t>(double(high) / (double(high) - double(low)) * double(int64_t(1) << n));
        uint16_t* p = bild->data;
        const std::size_t count = Pixel(bild);
        for (std::size_t i = 0; i < count; ++i) {
            // Samples at or below low become 0, and the result is capped at high. Continuing the
            // example, a sample of 600 gives 500 * 2252 >> 11 = 549.
            const int64_t d = std::max<int64_t>(int64_t(p[i]) - low, 0);
            p[i] = static_cast<uint16_t>(std::min<int64_t>(high, (d * f) >> n));
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::ZeilenRotation(int n, CI2Matrix* bild)
{
    return Rahmen("ZeilenRotation", [&] {
        if (!BildGueltig(bild))
            return 0;
        const int cols = bild->columns;
        // The second modulo brings negative shifts into 0 to cols - 1: n = -1 on 640 columns gives
        // 639, one step to the left.
        const int c = ((n % cols) + cols) % cols;
        if (c == 0)
            return 0;
        std::vector<uint16_t> zeile(static_cast<std::size_t>(cols));
        for (int y = 0; y < bild->rows; ++y) {
            uint16_t* row = bild->data + std::size_t(y) * std::size_t(cols);
            // Source and target ranges overlap within the row, so it is buffered first. The last c
            // pixels then move to the front: 1 2 3 4 with c = 1 becomes 4 1 2 3.
            std::copy(row, row + cols, zeile.begin());
            std::copy(zeile.end() - c, zeile.end(), row);
            std::copy(zeile.begin(), zeile.end() - c, row + c);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::SpaltenRotation(int n, CI2Matrix* bild)
{
    return Rahmen("SpaltenRotation", [&] {
        if (n == 0 || !BildGueltig(bild))
            return 0;
        const int rows = bild->rows;
        const int c = ((n % rows) + rows) % rows;
        if (c == 0)
            return 0;
        const std::size_t cols = std::size_t(bild->columns);
        // A full copy is needed because row y reads row y - c, which this loop has already
        // overwritten once y reaches c.
        std::vector<uint16_t> kopie(bild->data, bild->data + Pixel(bild));
        for (int y = 0; y < rows; ++y) {
            // Adding rows keeps the index from going negative: with 4 rows and c = 1, row 0 takes
            // row 3, so the content moves down.
            const int quelle = (y - c + rows) % rows;
            std::copy(kopie.begin() + std::ptrdiff_t(std::size_t(quelle) * cols),
                      kopie.begin() + std::ptrdiff_t(std::size_t(quelle + 1) * cols),
                      bild->data + std::size_t(y) * cols);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::KehrwertBildBayer(const int* zaehler, int s, CI2Matrix* bild)
{
    if (!zaehler || !BildGueltig(bild))
        return 0;
    int num[4];
    // Expects four numerators, ordered by position in the 2 x 2 cell: even row first, then odd
    // row, each with the even column first.
    for (int k = 0; k < 4; ++k)
        num[k] = Links32(zaehler[k], s);
    const int cols = bild->columns;
    // Steps over whole cells, so a last odd row stays unchanged too.
    for (int y = 0; y + 1 < bild->rows; y += 2)
        for (int dy = 0; dy < 2; ++dy) {
            uint16_t* row = bild->data + std::size_t(y + dy) * std::size_t(cols);
            // A last odd column has no partner in its cell and is left as it is.
            for (int x = 0; x + 1 < cols; x += 2)
                for (int dx = 0; dx < 2; ++dx) {
                    const int v = row[x + dx];
                    const int z = num[2 * dy + dx];
                    // A zero sample yields the numerator itself, as if it were 1, which avoids the
                    // division by zero. A numerator of 1000 shifted by 4 is 16000, and a sample of
                    // 8 turns into 2000.
                    row[x + dx] = static_cast<uint16_t>(v > 0 ? z / v : z);
                }
        }
    return 0;
}

int BildAlgorithmenInterface1::KehrwertBild(int zaehler, int s, CI2Matrix* bild, int)
{
    if (BildGueltig(bild))
        KehrwertBild2(*bild, zaehler, s);
    return 0;
}

int BildAlgorithmenInterface1::BildMaximum(const CI2Matrix* a, CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [](int va, int vb) { return std::max(va, vb); });
    return 0;
}

int BildAlgorithmenInterface1::BildMinimum(const CI2Matrix* a, CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [](int va, int vb) { return std::min(va, vb); });
    return 0;
}

int BildAlgorithmenInterface1::BildUnd(const CI2Matrix* a, CI2Matrix* b)
{
    BildUndPixelweise(a, b);
    return 0;
}

int BildAlgorithmenInterface1::BildOder(const CI2Matrix* a, CI2Matrix* b)
{
    BildOderPixelweise(a, b);
    return 0;
}

int BildAlgorithmenInterface1::BildXor(const CI2Matrix* a, CI2Matrix* b)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [](int va, int vb) { return va ^ vb; });
    return 0;
}

// The blends divide by k; a zero k has no meaning and is refused.

int BildAlgorithmenInterface1::BildGewichtetUeberlagern(int k, const CI2Matrix* a, CI2Matrix* b)
{
    // Image a is both source and its own weight: dark pixels of a keep b, and a value equal to k
    // takes a fully. With k = 100, a = 25 and b = 60 the result is (75 * 60 + 25 * 25) / 100 = 51.
    if (k != 0 && GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return Geteilt((int64_t(k) - va) * vb + int64_t(va) * va, k); });
    return 0;
}

int BildAlgorithmenInterface1::BildUeberblenden(int k, const CI2Matrix* a, CI2Matrix* b, const CI2Matrix* w)
{
    // Here a third image supplies the weight, so it must match in size as well. Weight 0 keeps b
    // and weight k takes a: k = 256, w = 64, a = 200, b = 100 gives (19200 + 12800) / 256 = 125.
    if (k == 0 || !GleicheBilder(a, b) || !GleicheBilder(a, w))
        return 0;
    const std::size_t n = Pixel(a);
    for (std::size_t i = 0; i < n; ++i) {
        const int vw = w->data[i];
        b->data[i] = static_cast<uint16_t>(Geteilt((int64_t(k) - vw) * b->data[i] + int64_t(vw) * a->data[i], k));
    }
    return 0;
}

int BildAlgorithmenInterface1::GewichtetesMittel(int wA, int wB, const CI2Matrix* a, CI2Matrix* b)
{
    GewichtetesMittelBerechnen(wA, wB, a, b, b);
    return 0;
}

int BildAlgorithmenInterface1::BildGewichtetUeberlagernLinks(int k, CI2Matrix* a, const CI2Matrix* b)
{
    // Same formula as BildGewichtetUeberlagern, with a still acting as the weight although it is
    // also the target.
    if (k != 0 && GleicheBilder(a, b))
        ZweiBilder(a, b, a, [=](int va, int vb) { return Geteilt(int64_t(va) * va + (int64_t(k) - va) * vb, k); });
    return 0;
}

int BildAlgorithmenInterface1::BildUeberblendenLinks(int k, CI2Matrix* a, const CI2Matrix* b, const CI2Matrix* w)
{
    if (k == 0 || !GleicheBilder(a, b) || !GleicheBilder(a, w))
        return 0;
    const std::size_t n = Pixel(a);
    for (std::size_t i = 0; i < n; ++i) {
        const int vw = w->data[i];
        // The weight still belongs to a, so w = 0 replaces a by b and w = k keeps a.
        a->data[i] = static_cast<uint16_t>(Geteilt((int64_t(k) - vw) * b->data[i] + int64_t(vw) * a->data[i], k));
    }
    return 0;
}

int BildAlgorithmenInterface1::GewichtetesMittelLinks(int wA, int wB, CI2Matrix* a, const CI2Matrix* b)
{
    GewichtetesMittelBerechnen(wA, wB, a, b, a);
    return 0;
}

int BildAlgorithmenInterface1::BildAddition(int offset, const CI2Matrix* a, CI2Matrix* b, int)
{
    // Clamped at 0 only; a sum above 65535 wraps on storing.
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return std::max(W32(int64_t(offset) + va + vb), 0); });
    return 0;
}

int BildAlgorithmenInterface1::BildDifferenzMitOffset(int offset, const CI2Matrix* a, CI2Matrix* b, int)
{
    return Rahmen("BildDifferenzMitOffset", [&] {
        if (GleicheBilder(a, b))
            DifferenzMitOffsetBegrenzt2(offset, *a, *b, a->columns);
        return 0;
    });
}

int BildAlgorithmenInterface1::BildDifferenzPlus(const CI2Matrix* a, CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        BildDifferenzPositiv(*a, *b, a->columns);
    return 0;
}

int BildAlgorithmenInterface1::BildDifferenzGroesserNull2(int max, const CI2Matrix* a, CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return std::min(std::max(va - vb, 0), max); });
    return 0;
}

int BildAlgorithmenInterface1::BildBetragsDifferenz(const CI2Matrix* a, CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        BildDifferenzBetrag2(*a, *b);
    return 0;
}

int BildAlgorithmenInterface1::GruenDifferenz(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b,
                                              CI2Matrix* c, int typ)
{
    // An unknown typ returns 1 and touches no image; the known ones pass on the result of the
    // chosen variant.
    switch (typ) {
    case 0: return BMGruenDifferenz(phase, offset, a, b, c);
    case 1: return BMGruenDifferenz1(phase, offset, a, b, c);
    case 2: return BMGruenDifferenz2(phase, offset, a, b, c);
    default: return 1;
    }
}

int BildAlgorithmenInterface1::BildAdditionLinks(int offset, CI2Matrix* a, const CI2Matrix* b, int)
{
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, a, [=](int va, int vb) { return std::max(W32(int64_t(offset) + va + vb), 0); });
    return 0;
}

int BildAlgorithmenInterface1::BildDifferenzMitOffset_L(int offset, CI2Matrix* a, const CI2Matrix* b)
{
    return Rahmen("BildDifferenzMitOffset_L", [&] {
        // Clamps at both ends of the 16-bit range, in 64 bits so that an extreme offset cannot
        // overflow.
        if (GleicheBilder(a, b))
            ZweiBilder(a, b, a, [=](int va, int vb) { return Begrenzt64(int64_t(va) + offset - vb, 0, 65535); });
        return 0;
    });
}

int BildAlgorithmenInterface1::BildDifferenzPlus_L(CI2Matrix* a, const CI2Matrix* b)
{
    return Rahmen("BildDifferenzPlus_L", [&] {
        if (GleicheBilder(a, b))
            ZweiBilder(a, b, a, [](int va, int vb) { return std::max(va - vb, 0); });
        return 0;
    });
}

int BildAlgorithmenInterface1::BildDifferenzGroesserNull2_L(int max, CI2Matrix* a, const CI2Matrix* b)
{
    return Rahmen("BildDifferenzGroesserNull2_L", [&] {
        if (GleicheBilder(a, b))
            ZweiBilder(a, b, a, [=](int va, int vb) { return std::min(std::max(va - vb, 0), max); });
        return 0;
    });
}

int BildAlgorithmenInterface1::DetailVerstaerkung(int max, int s, int rauschen, int limit, int gs, int gain,
                                                  CI2Matrix* a, const CI2Matrix* b)
{
    if (!DetailKern::Gueltig(max, s) || !GleicheBilder(a, b))
        return 0;
    const DetailKern k(max, s, rauschen, limit, gs, gain);
    ZweiBilder(a, b, a, [&](int va, int vb) {
        // Image b is the base and supplies the level, a minus b is the detail. The cored detail is
        // added once plainly and once amplified. With b = 64, a = 84 and a threshold of 7, d is
        // 13; gain 2 with gs 1 and a wide limit adds another 13, giving 90.
        const int64_t d = k.Gekernt(va - vb, vb);
        return int(Begrenzt64(int64_t(vb) + d + k.Verstaerkt(d), 0, max));
    });
    return 0;
}

int BildAlgorithmenInterface1::DetailAddition(int max, int s, int rauschen, int limit, int gs, int gain,
                                              CI2Matrix* a, const CI2Matrix* b)
{
    if (!DetailKern::Gueltig(max, s) || !GleicheBilder(a, b))
        return 0;
    const DetailKern k(max, s, rauschen, limit, gs, gain);
    const int mitte = max >> 1;
    ZweiBilder(a, b, a, [&](int va, int vb) {
        // Here b itself stores the detail, as a signed value around mid-grey max >> 1, and a
        // supplies the level. Unlike DetailVerstaerkung only the amplified part is added, since a
        // is already the full image.
        const int64_t d = k.Gekernt(vb - mitte, va);
        return int(Begrenzt64(int64_t(va) + k.Verstaerkt(d), 0, max));
    });
    return 0;
}

int BildAlgorithmenInterface1::BildVerhaeltnis(int k, int o, const CI2Matrix* a, CI2Matrix* b)
{
    // Subtracts the offset o from both samples before forming a over b, scaled by k.
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return Verhaeltnis(int64_t(va) - o, int64_t(vb) - o, k); });
    return 0;
}

int BildAlgorithmenInterface1::BildVerhaeltnisLinks(int k, int o, CI2Matrix* a, const CI2Matrix* b)
{
    // The quotient is turned round to b over a, so in both variants the overwritten image is the
    // divisor.
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, a, [=](int va, int vb) { return Verhaeltnis(int64_t(vb) - o, int64_t(va) - o, k); });
    return 0;
}

int BildAlgorithmenInterface1::BildProdukt(int k, const CI2Matrix* a, CI2Matrix* b)
{
    // Two 16-bit samples can multiply to 4294836225, which exceeds int, hence the 64-bit product
    // before the division.
    if (k != 0 && GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) { return int(int64_t(va) * vb / k); });
    return 0;
}

int BildAlgorithmenInterface1::BildProduktShift(int s, const CI2Matrix* a, CI2Matrix* b)
{
    // A shift of 32 or more leaves only the sign, as 31 does.
    const int shift = std::min(std::max(s, 0), 31);
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, b, [=](int va, int vb) {
            // Multiplying as unsigned keeps large products defined. For shifts up to 16 the stored
            // low 16 bits are the same as an unsigned shift would give, even when the cast makes
            // the product negative.
            return static_cast<int>(static_cast<uint32_t>(va) * static_cast<uint32_t>(vb)) >> shift;
        });
    return 0;
}

int BildAlgorithmenInterface1::BildVerstaerkungMitOffset(int max, int o, CI2Matrix* a, const CI2Matrix* b)
{
    // The distance of b from o acts as a signed gain on a: o = 100, b = 102 and a = 3 give 100 + 3
    // * 2 = 106.
    if (GleicheBilder(a, b))
        ZweiBilder(a, b, a, [=](int va, int vb) { return std::min(std::max(W32(o + int64_t(va) * (int64_t(vb) - o)), 0), max); });
    return 0;
}

int BildAlgorithmenInterface1::WurzelNormierung(int n, int, const CI2Matrix* a, CI2Matrix* b)
{
    if (n < 0 || !GleicheBilder(a, b))
        return 0;
    const std::vector<int> t = WurzelTabelle(n);
    // Stores b * sqrt(n / a) in b: with n = 1000, a pixel whose a is 250 has its b doubled.
    ZweiBilder(a, b, b, [&](int va, int vb) { return WurzelWert(t, va, vb); });
    return 0;
}

int BildAlgorithmenInterface1::WurzelNormierungLinks(int n, int, CI2Matrix* a, const CI2Matrix* b)
{
    if (n < 0 || !GleicheBilder(a, b))
        return 0;
    const std::vector<int> t = WurzelTabelle(n);
    // The level still comes from a and the scaled sample from b, so the values equal those of
    // WurzelNormierung; only the target differs.
    ZweiBilder(a, b, a, [&](int va, int vb) { return WurzelWert(t, va, vb); });
    return 0;
}
