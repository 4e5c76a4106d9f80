/*
 * Runs small calculations on 16-bit images, mostly in place, plus row grouping, shape filling,
 * divisor arithmetic and the transposing of a pointer array. The two-image kernels check the
 * shapes through Gleich or Spalten and then hand a small function to Paare, which overwrites the
 * second image; several one-image kernels go through Pixel in the same way. Both helpers cut the
 * function's result to its low 16 bits, so any limit has to be applied inside that function.
 * Nothing is kept between calls.
 */
#include "KleineBildKernel.h"

#include "KastenBinomialKernel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Two images of equal shape without pixels pass even when they have no sample pointer, because the
// loops that follow then run zero times.
[[nodiscard]] bool Gleich(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.columns == b.columns && (a.Pixels() == 0 || (a.data && b.data));
}

// Rows equal and every image at least `columns` wide: rows x columns
// samples then lie inside each.
[[nodiscard]] bool Spalten(int columns, const CI2Matrix& a, const CI2Matrix& b)
{
    return columns >= 0 && a.rows == b.rows && a.columns >= columns && b.columns >= columns &&
           (a.rows <= 0 || columns == 0 || (a.data && b.data));
}

// The count describes one unbroken run from the first sample. With 3 rows, columns = 8 and an
// image 10 wide, the kernels touch samples 0 to 23, not the first 8 of each row.
std::size_t Anzahl(const CI2Matrix& a, int columns)
{
    return a.rows > 0 && columns > 0 ? std::size_t(a.rows) * std::size_t(columns) : 0;
}

// Both old values are read before b is stored, so a and b may be the same image. The caller must
// have checked that n samples exist in both.
template <class F>
void Paare(const CI2Matrix& a, CI2Matrix& b, std::size_t n, F f)
{
    for (std::size_t k = 0; k < n; ++k)
        b.data[k] = static_cast<uint16_t>(f(int(a.data[k]), int(b.data[k])));
}

template <class F>
void Pixel(CI2Matrix& image, F f)
{
    const std::size_t n = image.data ? image.Pixels() : 0;
    for (std::size_t k = 0; k < n; ++k)
        image.data[k] = static_cast<uint16_t>(f(int(image.data[k])));
}

// Only the lower end is limited. A sum above 65535 wraps when it is stored: 40000 + 40000 = 80000
// is kept as 14464.
[[nodiscard]] int Zusammen(long long v)
{
    return int(std::max<long long>(v, 0));
}

} // namespace

// Greedy grouping: the first row still labelled 0 becomes a leader and collects later unlabelled
// rows. Rows are compared with leaders, not with other members, so the row order influences the
// groups. For example, rows of four samples at 500 and at 250 give f = 2 and distance 0, so the
// second joins the first.
int ZeilenGruppierung(const CI2Matrix& image, double, IVektor& out)
{
    const int n = std::max(image.rows, 0);
    const int c = std::max(image.columns, 0);
    out.length = n;
    out.data.assign(std::size_t(n), 0);
    out.data.shrink_to_fit();
    if (n == 0)
        return 0;
    std::vector<int>& label = out.data;
    auto zeile = [&](int i) { return image.data + std::size_t(i) * std::size_t(c); };
    std::vector<long long> summe(std::size_t(n), 0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < c; ++k)
            summe[std::size_t(i)] += zeile(i)[k];
    // Removing dark rows first also protects the division below: with at least one column, a row
    // still labelled 0 has a sum of 100 or more. With no columns nothing is dark and no distance
    // is below the limit of 0, so each row stays its own group.
    const long long dunkel = static_cast<long long>(c * 100.0);
    for (int i = 0; i < n; ++i)
        if (summe[std::size_t(i)] < dunkel)
            label[std::size_t(i)] = -1;
    const double grenze = c * 10000.0;
    for (int i = 0; i < n; ++i) {
        if (label[std::size_t(i)] != 0)
            continue;
        for (int j = i + 1; j < n; ++j) {
            if (label[std::size_t(j)] != 0)
                continue;
            // The later row scaled to the leader's brightness, so that rows
            // of one profile group together whatever their level.
            const double f = double(summe[std::size_t(i)]) / double(summe[std::size_t(j)]);
            double d = 0.0;
            for (int k = 0; k < c; ++k) {
                const double e = zeile(i)[k] - f * zeile(j)[k];
                d += e * e;
            }
            if (d < grenze)
                label[std::size_t(j)] = i + 1;
        }
    }
    // A label still 0 was neither dark nor claimed by an earlier row, so counting zeros counts the
    // leaders.
    return int(std::count(label.begin(), label.end(), 0));
}

int PixelMittelwert(const CI2Matrix& image, double* out, int m)
{
    if (!out)
        return -1;
    // This comes before the image check, so m < 1 succeeds with a mean of 0 even when the image
    // has no samples.
    if (m < 1) {
        *out = 0.0;
        return 0;
    }
    if (!image.data || std::size_t(m) > image.Pixels())
        return -1;
    long long sum = 0;
    for (int k = 0; k < m; ++k)
        sum += image.data[k];
    *out = double(sum) / m;
    return 0;
}

int BildGewichtetMitteln(int a, int b, const CI2Matrix& neu, CI2Matrix& mittel)
{
    if (a <= 0)
        return 1;
    if (b <= 0)
        return 2;
    if (!Gleich(neu, mittel))
        return 3;
    // Every cheaper form of the weights (equal, or one a multiple of the
    // other) is this quotient with numerator and denominator divided by a
    // common factor, so one exact rule gives the same means.
    const long long wa = a, wb = b, s = wa + wb;
    // The products are 64-bit because an int weight times a sample can exceed int. With a = 1, b =
    // 3, a new sample of 100 and a mean of 200 the result is 700 / 4 = 175. Truncation makes a
    // rising mean stop early: at 97 a constant input of 100 gives 391 / 4 = 97 again.
    Paare(neu, mittel, neu.Pixels(), [=](int n, int m) { return int((wb * m + wa * n) / s); });
    return 0;
}

int SchwelleSetzen(int t, int l, int h, CI2Matrix& image)
{
    // With t = 100, l = 0 and h = -1, a sample of 99 becomes 0 while 100 keeps its value.
    Pixel(image, [=](int v) { return v >= t ? (h >= 0 ? h : v) : (l >= 0 ? l : v); });
    return 0;
}

int BildMittelungZwei(const void*, const CI2Matrix& a, CI2Matrix& b)
{
    if (!Gleich(a, b))
        return -1;
    Paare(a, b, a.Pixels(), [](int va, int vb) { return (va + vb) >> 1; });
    return 0;
}

[[nodiscard]] int BildSummeMitOffset(int offset, CI2Matrix& b, const CI2Matrix& a)
{
    if (!Gleich(a, b))
        return -1;
    // The arguments change places here: this function takes the target before the source, the
    // called one after it. Equal shapes make the shared column count cover the whole image.
    return BildSummeMitOffset2(offset, a, b, a.columns);
}

[[nodiscard]] int BildSummeMitOffset2(int offset, const CI2Matrix& a, CI2Matrix& b, int columns)
{
    if (!Spalten(columns, a, b))
        return -1;
    Paare(a, b, Anzahl(a, columns), [=](int va, int vb) { return Zusammen((long long)offset + va + vb); });
    return 0;
}

[[nodiscard]] int BildSummeMitOffsetNach(int offset, const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c, int columns)
{
    // The exact width asked of c means the run of samples fills it completely, while a and b may
    // be wider.
    if (!Spalten(columns, a, b) || !Spalten(columns, a, c) || c.columns != columns)
        return -1;
    const std::size_t n = Anzahl(a, columns);
    for (std::size_t k = 0; k < n; ++k)
        c.data[k] = static_cast<uint16_t>(Zusammen((long long)offset + a.data[k] + b.data[k]));
    return 0;
}

int DifferenzMitOffsetBegrenzt2(int offset, const CI2Matrix& a, CI2Matrix& b, int columns)
{
    if (!Spalten(columns, a, b))
        return -1;
    // Clamping at both ends happens in 64 bits, so neither a large offset nor the 16-bit store can
    // wrap. Offset 100 with a = 50 and b = 200 gives -50, stored as 0.
    Paare(a, b, Anzahl(a, columns),
          [=](int va, int vb) { return int(std::clamp<long long>((long long)va + offset - vb, 0, 65535)); });
    return 0;
}

[[nodiscard]] int BildDifferenzBegrenzt(const CI2Matrix& a, CI2Matrix& b, int max)
{
    if (!Gleich(a, b))
        return -1;
    // std::clamp needs its upper bound to be no smaller than the lower one; a negative max
    // therefore acts as 0 and clears b.
    const int top = std::max(max, 0);
    Paare(a, b, a.Pixels(), [=](int va, int vb) { return std::clamp(va - vb, 0, top); });
    return 0;
}

int BildDifferenzPositiv(const CI2Matrix& a, CI2Matrix& b, int columns)
{
    if (!Spalten(columns, a, b))
        return -1;
    Paare(a, b, Anzahl(a, columns), [](int va, int vb) { return std::max(va - vb, 0); });
    return 0;
}

int BildDifferenzBetrag2(const CI2Matrix& a, CI2Matrix& b)
{
    if (!Gleich(a, b))
        return -1;
    return BildDifferenzBetrag(a, b, a.columns);
}

[[nodiscard]] int BildDifferenzBetragNach2(const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c, int columns)
{
    return BildDifferenzBetragNach(a, b, c, columns);
}

[[nodiscard]] int BildAddierenSigned(const CI2Matrix& a, CI2Matrix& b, int columns)
{
    if (!Spalten(columns, a, b))
        return -1;
    // The sum of two signed samples, kept to 16 bits, wraps as signed
    // 16-bit addition does.
    Paare(a, b, Anzahl(a, columns), [](int va, int vb) { return int(int16_t(va)) + int(int16_t(vb)); });
    return 0;
}

[[nodiscard]] int BildAddierenBegrenzt(int max, const CI2Matrix& a, CI2Matrix& b)
{
    if (max <= 1 || !Gleich(a, b))
        return -1;
    Paare(a, b, a.Pixels(), [=](int va, int vb) { return std::min(max, va + vb); });
    return 0;
}

[[nodiscard]] int BildMultiplizieren(const CI2Matrix& a, CI2Matrix& b)
{
    if (!Gleich(a, b))
        return -1;
    // 65535 * 65535 does not fit a signed int, so the product is formed unsigned, where its low 16
    // bits are well defined.
    Paare(a, b, a.Pixels(), [](int va, int vb) { return int(uint32_t(va) * uint32_t(vb)); });
    return 0;
}

int KehrwertBild2(CI2Matrix& image, int num, int shift)
{
    // Shifting as unsigned and masking the count avoid undefined shifts. With num = 1 and shift =
    // 12 the numerator is 4096, and a sample of 3 becomes 1365.
    const int z = static_cast<int>(static_cast<uint32_t>(num) << (shift & 31));
    Pixel(image, [=](int v) { return v > 0 ? z / v : z; });
    return 0;
}

[[nodiscard]] int BildRechtsSchieben(int n, CI2Matrix& image)
{
    // A shift by 32 or more is undefined for a 32-bit int. Counts from 16 to 31 are accepted and
    // turn every sample into 0.
    if (n < 0 || n >= 32)
        return 1;
    Pixel(image, [=](int v) { return v >> n; });
    return 0;
}

int OffsetAddierenBegrenzt(int offset, int max, CI2Matrix& image)
{
    const long long top = std::max(max, 0);
    Pixel(image, [=](int v) { return int(std::clamp<long long>((long long)v + offset, 0, top)); });
    return 0;
}

[[nodiscard]] int BildMaximalwert(const CI2Matrix& image, int* out)
{
    if (!out || !image.data || image.Pixels() == 0)
        return -1;
    *out = *std::max_element(image.data, image.data + image.Pixels());
    return 0;
}

namespace {

// Fills columns from .. to of a row, cut to the image.
void Spanne(CI2Matrix& image, int row, long long from, long long to, int value)
{
    // A span wholly outside the image ends up with from > to and writes nothing. The row is not
    // checked here; callers limit it to the image first.
    from = std::max<long long>(from, 0);
    to = std::min<long long>(to, image.columns - 1);
    uint16_t* p = image.data + std::size_t(row) * std::size_t(image.columns);
    for (long long x = from; x <= to; ++x)
        p[x] = static_cast<uint16_t>(value);
}

// Truncation towards zero of a value that may lie far outside the int range.
long long Ganz(double v)
{
    // The negated comparison also catches NaN, which would otherwise reach an undefined
    // conversion.
    if (!(v > -1e15))
        return -1000000000000000LL;
    if (v > 1e15)
        return 1000000000000000LL;
    return static_cast<long long>(v);
}

} // namespace

[[nodiscard]] int RauteFuellen(CI2Matrix& image, int centreRow, int centreColumn, int hh, int hw, int value)
{
    if (hh <= 0 || hw <= 0)
        return 1;
    if (!image.data || image.rows <= 0 || image.columns <= 0)
        return 0;
    const long long first = std::max<long long>(0, (long long)centreRow - hh);
    const long long last = std::min<long long>(image.rows - 1, (long long)centreRow + hh);
    for (long long y = first; y <= last; ++y) {
        const long long d = std::llabs(y - centreRow);
        // The half-width falls linearly with the distance d and is rounded to nearest. For hh = 4
        // and hw = 2, d = 1 gives 2, d = 3 gives 1 and d = 4 gives 0, a single pixel at the tip.
        const long long half = d == 0 ? hw : Ganz(double(hw) / hh * double(hh - d) + 0.5);
        Spanne(image, int(y), (long long)centreColumn - half, (long long)centreColumn + half, value);
    }
    return 0;
}

[[nodiscard]] int EllipseFuellen(CI2Matrix& image, int centreRow, int centreColumn, int c, int d, int value)
{
    // The width of each row divides by c; a zero or negative axis has no
    // ellipse to fill.
    if (c <= 0 || d < 0)
        return 1;
    if (!image.data || image.rows <= 0 || image.columns <= 0)
        return 0;
    const long long first = std::max<long long>(0, (long long)centreRow - c);
    const long long last = std::min<long long>(image.rows - 1, (long long)centreRow + c);
    const double dd = double(d) * d;
    for (long long y = first; y <= last; ++y) {
        const double e = double(y - centreRow);
        // Rounding could push the difference slightly below zero at the top and bottom rows, hence
        // the max before the root. For c = 5, d = 10 and e = 3 this is sqrt(100 - 36) = 8; around
        // centre column 20 the span runs from 11 to 28.
        const double x = std::sqrt(std::max(0.0, dd - e * e * dd / (double(c) * c)));
        Spanne(image, int(y), Ganz(centreColumn - x - 0.5), Ganz(centreColumn + x + 0.5), value);
    }
    return 0;
}

// When a is smaller than b, the first round merely swaps them: (12, 18), (18, 12), (12, 6), (6, 0)
// gives 6. A zero b returns a itself, and negative inputs can give a negative result.
[[nodiscard]] int GGT(int a, int b)
{
    // Wide enough that the remainder of the smallest int by -1 is defined.
    long long x = a, y = b;
    while (y != 0) {
        const long long r = x % y;
        x = y;
        y = r;
    }
    return int(x);
}

[[nodiscard]] int KgV(int a, int b)
{
    if (b == 0)
        return 0;
    // Euclid's first step turns (a, b) into (b, a mod b), so this is the
    // divisor of b and a mod b.
    const long long g = GGT(a, b);
    // The divisor cannot be 0 because b is not. The product is taken in 64 bits before dividing: 4
    // and 6 give 24 / 2 = 12.
    return int(static_cast<long long>(a) * b / g);
}

[[nodiscard]] int KgVFaktoren(int a, int b, int* p, int* q)
{
    if (a == 0 || b == 0 || !p || !q)
        return -1;
    // Both quotients are exact while the multiple fits an int. For a = 4 and b = 6 it is 12, so p
    // = 2 and q = 3, and p * b equals q * a.
    const long long m = KgV(a, b);
    *p = int(m / b);
    *q = int(m / a);
    return 0;
}

// Copies the pointers and leaves what they point to alone. With w = 3 and h = 2, source[3] lands
// in target[1]. The target needs room for w * h pointers and must be a separate array, since
// writing in place would overwrite pointers not yet read. A refusal also returns 0.
[[nodiscard]] int ZeigerMatrixTransponieren(int, int w, int h, void* const* source, void** target)
{
    if (w <= 0 || h <= 0 || !source || !target)
        return 0;
    for (int k = 0; k < w; ++k)
        for (int j = 0; j < h; ++j)
            target[std::size_t(k) * std::size_t(h) + std::size_t(j)] = source[std::size_t(j) * std::size_t(w) + std::size_t(k)];
    return 0;
}
