#include "SchachbrettKernel.h"

#include "BandRunner.h"

#include "SkalierteDifferenz.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

[[nodiscard]] bool Gleich(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.columns == b.columns;
}

[[nodiscard]] bool Traegt(const CI2Matrix& m, int support)
{
    return m.data && m.rows >= support && m.columns >= support;
}

// One site of radius r (0 .. 3) read straight from the rows around p; the
// reference for the fast middle loops and the code of the row ends.
[[nodiscard]] int Stelle(const uint16_t* p, std::ptrdiff_t stride, int j, int r, bool kept)
{
    auto s = [&](int dy, int dx) { return int(p[dy * stride + j + dx]); };
    if (kept) {
        switch (r) {
        case 0:
            return s(0, 0);
        case 1:
            return (4 * s(0, 0) + s(-1, -1) + s(-1, 1) + s(1, -1) + s(1, 1)) >> 3;
        case 2: {
            static constexpr int w[3] = {1, 6, 1};
            int sum = 16 * (s(-1, -1) + s(-1, 1) + s(1, -1) + s(1, 1));
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    sum += w[a] * w[b] * s(2 * a - 2, 2 * b - 2);
            return sum >> 7;
        }
        default: {
            static constexpr int u[3] = {3, 10, 3};
            static constexpr int v[4] = {1, 15, 15, 1};
            int even = 0, odd = 0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    even += u[a] * u[b] * s(2 * a - 2, 2 * b - 2);
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    odd += v[a] * v[b] * s(2 * a - 3, 2 * b - 3);
            return (4 * even + odd) >> 11;
        }
        }
    }
    switch (r) {
    case 0:
        return (s(-1, 0) + s(1, 0)) >> 1;
    case 1:
        return (s(-1, 0) + s(1, 0) + s(0, -1) + s(0, 1)) >> 2;
    case 2: {
        static constexpr int w[3] = {1, 6, 1};
        int sum = 0;
        for (int k = 0; k < 3; ++k)
            sum += w[k] * (s(-1, 2 * k - 2) + s(1, 2 * k - 2) + s(2 * k - 2, -1) + s(2 * k - 2, 1));
        return sum >> 5;
    }
    default: {
        static constexpr int u[3] = {3, 10, 3};
        static constexpr int v[4] = {1, 15, 15, 1};
        int sum = 0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 4; ++b)
                sum += u[a] * v[b] * (s(2 * a - 2, 2 * b - 3) + s(2 * b - 3, 2 * a - 2));
        return (2 * sum) >> 11;
    }
    }
}

// Radius a row end leaves at column j. From the left a row that starts on a
// filled site runs F0, K1 F1, K2 F2, ...; one that starts on a kept site K0
// F1, K1 F1, K2 F2, ... . Towards the right end the pairs shrink down to
// K1 F1, then K0 for the last kept site and F0 for a last filled column.
// Where the two ends meet on a short row the smaller radius holds, so no
// site reads past the row.
[[nodiscard]] int RadiusLinks(int j, bool ersterGefuellt)
{
    if (j == 0)
        return 0;
    return ersterGefuellt ? (j + 1) / 2 : (j == 1 ? 1 : j / 2);
}

[[nodiscard]] int RadiusRechts(int j, int cols, bool letzterGefuellt)
{
    const int d = cols - 1 - j;
    if (letzterGefuellt)
        return d <= 1 ? 0 : d / 2;
    return d == 0 ? 0 : (d + 1) / 2;
}

// Columns per pass of the middle loops: their vertical sums live on the stack.
constexpr int kBlock = 512;

// The middle columns x0 .. x1 - 1 of radius R; out[x - ziel] receives column x.
template <int R>
void Mitte(const uint16_t* in, std::ptrdiff_t cols, uint16_t* out, int ziel, int x0, int x1, int keptParity)
{
    if constexpr (R == 1) {
        const uint16_t* up = in - cols;
        const uint16_t* dn = in + cols;
        for (int j = x0; j < x1; ++j) {
            const int k = (4 * in[j] + up[j - 1] + up[j + 1] + dn[j - 1] + dn[j + 1]) >> 3;
            const int f = (up[j] + dn[j] + in[j - 1] + in[j + 1]) >> 2;
            out[j - ziel] = static_cast<uint16_t>(((j ^ keptParity) & 1) ? f : k);
        }
    } else {
        // Vertical sums per column: for R = 2 a = (1 6 1) over rows -2, 0, 2
        // and b = the rows -1 and 1; for R = 3 a = (3 10 3) over rows -2, 0,
        // 2 and b = (1 15 15 1) over rows -3, -1, 1, 3. Every site then needs
        // only a few of them along the row.
        int va[kBlock + 2 * R];
        int vb[kBlock + 2 * R];
        const uint16_t* m1 = in - cols;
        const uint16_t* p1 = in + cols;
        const uint16_t* m2 = in - 2 * cols;
        const uint16_t* p2 = in + 2 * cols;
        for (int b0 = x0; b0 < x1; b0 += kBlock) {
            const int b1 = std::min(b0 + kBlock, x1);
            const int first = b0 - R;
            const int n = b1 - b0 + 2 * R;
            if constexpr (R == 2) {
                for (int k = 0; k < n; ++k) {
                    const int x = first + k;
                    va[k] = m2[x] + 6 * in[x] + p2[x];
                    vb[k] = m1[x] + p1[x];
                }
                for (int j = b0; j < b1; ++j) {
                    const int* a = va + (j - first);
                    const int* b = vb + (j - first);
                    const int k = (a[-2] + 6 * a[0] + a[2] + 16 * (b[-1] + b[1])) >> 7;
                    const int f = (b[-2] + 6 * b[0] + b[2] + a[-1] + a[1]) >> 5;
                    out[j - ziel] = static_cast<uint16_t>(((j ^ keptParity) & 1) ? f : k);
                }
            } else {
                const uint16_t* m3 = in - 3 * cols;
                const uint16_t* p3 = in + 3 * cols;
                for (int k = 0; k < n; ++k) {
                    const int x = first + k;
                    va[k] = 3 * (m2[x] + p2[x]) + 10 * in[x];
                    vb[k] = m3[x] + p3[x] + 15 * (m1[x] + p1[x]);
                }
                for (int j = b0; j < b1; ++j) {
                    const int* a = va + (j - first);
                    const int* b = vb + (j - first);
                    const int k = (4 * (3 * (a[-2] + a[2]) + 10 * a[0]) + b[-3] + b[3] + 15 * (b[-1] + b[1])) >> 11;
                    const int f = (2 * (a[-3] + a[3] + 15 * (a[-1] + a[1]) + 3 * (b[-2] + b[2]) + 10 * b[0])) >> 11;
                    out[j - ziel] = static_cast<uint16_t>(((j ^ keptParity) & 1) ? f : k);
                }
            }
        }
    }
}

// Columns x0 .. x1 - 1 of a row kernel of radius R into out[x - x0].
template <int R>
void ZeileBereich(const uint16_t* in, uint16_t* out, int cols, bool ersterGefuellt, bool letzterGefuellt, int x0,
                  int x1)
{
    const int keptParity = ersterGefuellt ? 1 : 0;
    int a = 0;
    while (a < cols && RadiusLinks(a, ersterGefuellt) < R)
        ++a;
    int b = cols;
    while (b > 0 && RadiusRechts(b - 1, cols, letzterGefuellt) < R)
        --b;
    if (b < a)
        b = a;
    auto rand = [&](int from, int to) {
        for (int j = std::max(from, x0); j < std::min(to, x1); ++j) {
            const int r = std::min({R, RadiusLinks(j, ersterGefuellt), RadiusRechts(j, cols, letzterGefuellt)});
            out[j - x0] = static_cast<uint16_t>(Stelle(in, cols, j, r, ((j ^ keptParity) & 1) == 0));
        }
    };
    rand(0, a);
    if (std::max(a, x0) < std::min(b, x1))
        Mitte<R>(in, cols, out, x0, std::max(a, x0), std::min(b, x1), keptParity);
    rand(b, cols);
}

template <int R>
[[nodiscard]] int Zeile(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int letzterGefuellt)
{
    if (in && out && cols > 0)
        ZeileBereich<R>(in, out, cols, ersterGefuellt != 0, letzterGefuellt != 0, 0, cols);
    return 0;
}

// Column j of the single-row kernel: a filled site takes the mean of its
// left and right neighbours, or its only neighbour at a row end.
uint16_t Zeile1Wert(const uint16_t* in, int cols, int j, int keptParity)
{
    if (((j ^ keptParity) & 1) == 0 || cols == 1)
        return in[j];
    if (j == 0)
        return in[1];
    if (j == cols - 1)
        return in[cols - 2];
    return static_cast<uint16_t>((in[j - 1] + in[j + 1]) >> 1);
}

// Row i of a filter whose support is `support` rows: the largest row kernel
// that the rows above and below allow.
void FilterZeile(const CI2Matrix& in, CI2Matrix& out, int parity, int i, int support)
{
    const int cols = in.columns;
    const int rand = std::min(i, in.rows - 1 - i);
    const int r = std::min(rand, support / 2);
    const std::size_t off = std::size_t(i) * std::size_t(cols);
    const int ersterGefuellt = (i + (parity & 1)) & 1;
    const int letzterGefuellt = (i + cols - 1 + (parity & 1)) & 1;
    const uint16_t* src = in.data + off;
    uint16_t* dst = out.data + off;
    switch (r) {
    case 0:
        SchachbrettZeile1(src, dst, cols, ersterGefuellt, letzterGefuellt);
        break;
    case 1:
        SchachbrettZeile3(src, dst, cols, ersterGefuellt, letzterGefuellt);
        break;
    case 2:
        SchachbrettZeile5(src, dst, cols, ersterGefuellt, letzterGefuellt);
        break;
    default:
        SchachbrettZeile7(src, dst, cols, ersterGefuellt, letzterGefuellt);
        break;
    }
}

[[nodiscard]] int Filter(const CI2Matrix& in, CI2Matrix& out, int parity, int support)
{
    if (!Gleich(in, out) || !Traegt(in, support) || !out.data)
        return 1;
    // Rows read only the input, so they run in bands; filtering in place
    // reads rows already written and stays in order.
    if (in.data == out.data) {
        for (int i = 0; i < in.rows; ++i)
            FilterZeile(in, out, parity, i, support);
        return 0;
    }
    return BandRunner{in.rows, BandRunner::HeightFor(in.rows), 0}.Run([&](int first, int end) {
        for (int i = first; i < end; ++i)
            FilterZeile(in, out, parity, i, support);
        return 0;
    });
}

template <bool Begrenzt>
[[nodiscard]] int DifferenzFilterBM(const CI2Matrix& in, CI2Matrix& out, int parity, int offset, int cols)
{
    const int rows = in.rows;
    if (in.rows != out.rows || rows < 4 || rows % 2 != 0 || cols < 3 || cols > in.columns || cols > out.columns ||
        !in.data || !out.data)
        return 1;
    const std::ptrdiff_t st = cols;
    const uint16_t a16 = static_cast<uint16_t>(offset);
    std::fill(out.data, out.data + cols, a16);
    std::fill(out.data + std::size_t(rows - 1) * std::size_t(cols), out.data + std::size_t(rows) * std::size_t(cols),
              a16);
    for (int i = 1; i < rows - 1; ++i) {
        const uint16_t* p = in.data + std::size_t(i) * std::size_t(cols);
        uint16_t* o = out.data + std::size_t(i) * std::size_t(cols);
        // Rows 1, 3, ... measure upper-row green minus their own; rows 2, 4,
        // ... their own minus the next, so every site of a Bayer mosaic
        // compares the greens of the two row kinds in one direction.
        const int sign = (i & 1) ? 1 : -1;
        o[0] = a16;
        o[cols - 1] = a16;
        for (int j = 1; j < cols - 1; ++j) {
            // In 64 bits: the offset may be any int.
            int64_t v;
            if (((i + j + (parity & 1)) & 1) == 0) {
                const int d = p[j - st - 1] + p[j - st + 1] + p[j + st - 1] + p[j + st + 1] - 4 * p[j];
                v = ((sign * d) >> 2) + int64_t(offset);
            } else {
                const int d = p[j - st] + p[j + st] - p[j - 1] - p[j + 1];
                v = ((sign * d) >> 1) + int64_t(offset);
            }
            if (Begrenzt && v < 0)
                v = 0;
            o[j] = static_cast<uint16_t>(v);
        }
    }
    return 0;
}

} // namespace

int SchachbrettZeile1(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int)
{
    if (!in || !out || cols <= 0)
        return 0;
    for (int j = 0; j < cols; ++j)
        out[j] = Zeile1Wert(in, cols, j, ersterGefuellt ? 1 : 0);
    return 0;
}

int SchachbrettZeile3(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int letzterGefuellt)
{
    return Zeile<1>(in, out, cols, ersterGefuellt, letzterGefuellt);
}

int SchachbrettZeile5(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int letzterGefuellt)
{
    return Zeile<2>(in, out, cols, ersterGefuellt, letzterGefuellt);
}

int SchachbrettZeile7(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int letzterGefuellt)
{
    return Zeile<3>(in, out, cols, ersterGefuellt, letzterGefuellt);
}

int SchachbrettFilter00(const CI2Matrix& in, CI2Matrix& out, int parity)
{
    return SchachbrettFilter3x3(in, out, parity);
}

int SchachbrettFilter3x3(const CI2Matrix& in, CI2Matrix& out, int parity)
{
    return Filter(in, out, parity, 3);
}

int SchachbrettFilter3x3Zeilen(const CI2Matrix& in, CI2Matrix& out, int parity, int firstRow, int endRow)
{
    if (!Gleich(in, out) || !Traegt(in, 3) || !out.data || in.data == out.data || firstRow < 0 || endRow > in.rows)
        return 1;
    for (int i = firstRow; i < endRow; ++i)
        FilterZeile(in, out, parity, i, 3);
    return 0;
}

int SchachbrettFilter5x5(const CI2Matrix& in, CI2Matrix& out, int parity)
{
    return Filter(in, out, parity, 5);
}

[[nodiscard]] int SchachbrettFilter7x7(const CI2Matrix& in, CI2Matrix& out, int parity)
{
    return Filter(in, out, parity, 7);
}

int SchachbrettTiefpassUndDifferenz(int offset, const CI2Matrix& in, CI2Matrix& low, CI2Matrix& diff, int parity)
{
    if (!Gleich(in, low) || !Gleich(in, diff) || !Traegt(in, 3) || !low.data || !diff.data)
        return 1;
    // The pointers are locals: read through the captured images, every
    // store would make the loop reload them and keep it from vectorising.
    const auto differenz = [offset, a = in.data, l = low.data, d = diff.data](std::size_t k0, std::size_t k1) {
        for (std::size_t k = k0; k < k1; ++k) {
            const long long v = (long long)a[k] + offset - l[k];
            d[k] = static_cast<uint16_t>(std::clamp<long long>(v, 0, 65535));
        }
    };
    const std::size_t cols = std::size_t(in.columns);
    // A difference written over the input would be read again as the next
    // band's halo, and a low-pass in place runs in row order anyway: both stay
    // two whole-frame passes.
    if (in.data == low.data || in.data == diff.data) {
        SchachbrettFilter3x3(in, low, parity);
        differenz(0, in.Pixels());
        return 0;
    }
    // Each band takes the difference of its rows while their low-pass is
    // still in cache: one pass over the frame instead of a second, serial one.
    return BandRunner{in.rows, BandRunner::HeightFor(in.rows), 1}.Run([&](int first, int end) {
        for (int i = first; i < end; ++i)
            FilterZeile(in, low, parity, i, 3);
        differenz(std::size_t(first) * cols, std::size_t(end) * cols);
        return 0;
    });
}

int SkalierteDifferenzAddierenSchachbrett(int max, int offset, const CI2Matrix& a, CI2Matrix& b, int parity, int gain,
                                          int shift)
{
    if (!Gleich(a, b) || !Traegt(a, 3) || !b.data)
        return 1;
    VerstaerkungNormieren(max, gain, shift);
    const int cols = a.columns;
    uint16_t tiefpass[kBlock];
    for (int i = 0; i < a.rows; ++i) {
        const std::size_t off = std::size_t(i) * std::size_t(cols);
        const bool ersterGefuellt = ((i + parity) & 1) != 0;
        const bool letzterGefuellt = ((i + cols - 1 + parity) & 1) != 0;
        const uint16_t* src = a.data + off;
        uint16_t* dst = b.data + off;
        for (int x0 = 0; x0 < cols; x0 += kBlock) {
            const int x1 = std::min(x0 + kBlock, cols);
            if (i == 0 || i == a.rows - 1) {
                for (int j = x0; j < x1; ++j)
                    tiefpass[j - x0] = Zeile1Wert(src, cols, j, ersterGefuellt ? 1 : 0);
            } else {
                ZeileBereich<1>(src, tiefpass, cols, ersterGefuellt, letzterGefuellt, x0, x1);
            }
            for (int j = x0; j < x1; ++j)
                dst[j] = SkaliertAddieren(max, offset, tiefpass[j - x0], dst[j], gain, shift);
        }
    }
    return 0;
}

int SchachbrettInterpolieren(CI2Matrix& image, int phase)
{
    if (phase < 0 || phase > 3 || !image.data || image.rows < 2 || image.columns < 2)
        return 1;
    const int rows = image.rows, cols = image.columns;
    const int r0 = 1 - phase / 2, c0 = 1 - phase % 2;
    // The diagonal neighbours of these sites belong to the given phase, which
    // stays as it is, so the pass can run in place.
    for (int i = r0; i < rows; i += 2) {
        uint16_t* row = image.data + std::size_t(i) * std::size_t(cols);
        const uint16_t* up = i > 0 ? row - cols : nullptr;
        const uint16_t* dn = i + 1 < rows ? row + cols : nullptr;
        for (int j = c0; j < cols; j += 2) {
            int sum = 0, n = 0;
            for (const uint16_t* nb : {up, dn}) {
                if (!nb)
                    continue;
                if (j > 0)
                    sum += nb[j - 1], ++n;
                if (j + 1 < cols)
                    sum += nb[j + 1], ++n;
            }
            row[j] = static_cast<uint16_t>(n == 4 ? sum >> 2 : (n == 2 ? sum >> 1 : sum));
        }
    }
    return 0;
}

int SchachbrettDifferenzFilterBM(const CI2Matrix& in, CI2Matrix& out, int parity, int offset, int cols)
{
    return DifferenzFilterBM<false>(in, out, parity, offset, cols);
}

int SchachbrettDifferenzFilterBMBegrenzt(const CI2Matrix& in, CI2Matrix& out, int parity, int offset, int cols)
{
    return DifferenzFilterBM<true>(in, out, parity, offset, cols);
}

int SchachbrettPikfilter(CI2Matrix& image, int parity, int threshold)
{
    if (!Traegt(image, 5))
        return 1;
    const int rows = image.rows, cols = image.columns;
    const std::ptrdiff_t st = cols;
    // The filter works in place, each site seeing the corrected sites before
    // it; but a site's neighbours lie two rows or two columns away, so the
    // even and the odd rows form two chains that never meet and run side
    // by side (a "band" here is one chain).
    if (const int code = BandRunner{2, 1, 0}.Run([&](int kette, int) {
        for (int i = 2 + kette; i < rows - 2; i += 2) {
            uint16_t* p = image.data + std::size_t(i) * std::size_t(cols);
            for (int j = 2 + ((i + parity + 2) & 1); j < cols - 2; j += 2) {
                const int v = p[j];
                const int nb[8] = {p[j - 2 * st - 2], p[j - 2 * st], p[j - 2 * st + 2], p[j - 2],
                                   p[j + 2],          p[j + 2 * st - 2], p[j + 2 * st], p[j + 2 * st + 2]};
                bool allBelow = true, allAbove = true;
                int sum = 0;
                for (int n : nb) {
                    allBelow = allBelow && v - n > threshold;
                    allAbove = allAbove && n - v > threshold;
                    sum += n;
                }
                if (allBelow || allAbove)
                    p[j] = static_cast<uint16_t>(sum >> 3);
            }
        }
        return 0;
    }))
        return code;
    return 0;
}

int GaussSchaerfung(const CI2Matrix& in, CI2Matrix& out, int max)
{
    if (!Gleich(in, out) || !in.data || !out.data || in.rows <= 0 || in.columns <= 0)
        return 1;
    const int rows = in.rows, cols = in.columns;
    const std::ptrdiff_t st = cols;
    auto zeilen = [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const uint16_t* p = in.data + std::size_t(i) * std::size_t(cols);
            uint16_t* o = out.data + std::size_t(i) * std::size_t(cols);
            if (i == 0 || i == rows - 1 || cols < 3) {
                if (o != p)
                    std::memmove(o, p, std::size_t(cols) * sizeof(uint16_t));
                continue;
            }
            o[0] = p[0];
            o[cols - 1] = p[cols - 1];
            for (int j = 1; j < cols - 1; ++j) {
                const int c = p[j];
                const int v = 2 * c - ((4 * c + p[j - st] + p[j + st] + p[j - 1] + p[j + 1]) >> 3);
                o[j] = static_cast<uint16_t>(std::clamp(v, 0, std::max(max, 0)));
            }
        }
        return 0;
    };
    // Sharpened in place, a row reads the row above already sharpened: that
    // order only one thread keeps. Into another buffer the rows are
    // independent and run in bands.
    if (in.data == out.data)
        zeilen(0, rows);
    else
        if (const int code = BandRunner{rows, BandRunner::HeightFor(rows), 1}.Run(zeilen))
            return code;
    return 0;
}

int BildKopieren(const CI2Matrix& in, CI2Matrix& out)
{
    if (!Gleich(in, out))
        return -1;
    if (in.data && out.data && in.data != out.data && in.Pixels() > 0)
        std::memcpy(out.data, in.data, in.Pixels() * sizeof(uint16_t));
    return 0;
}
