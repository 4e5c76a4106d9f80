#include "BandSplit.h"

#include "BandRunner.h"

#include <algorithm>
#include <new>

int BandSplit::Height(int rows, int bands)
{
    if (bands < 1)
        bands = 1;
    const long long share = (static_cast<long long>(rows) + bands - 1) / bands;
    return static_cast<int>((share + 1) & ~1LL);
}

int BandSplit::Margin(int reach)
{
    if (reach < 0)
        reach = 0;
    return static_cast<int>((static_cast<long long>(reach) + 1) & ~1LL);
}

bool BandSplit::Accepts(int rows, int bands, int reach, bool evenRows)
{
    if (bands < 1 || rows < 1)
        return false;
    if (evenRows && rows % 2 != 0)
        return false;
    const long long d = Height(rows, bands);
    const long long m = Margin(reach);
    return m + (bands - 1) * d < rows && d >= 2 * m && rows >= 2 * m + d;
}

int BandSplit::Count(int rows, int sets, int reach, bool evenRows)
{
    for (int n = std::min(sets, 32); n >= 2; --n)
        if (Accepts(rows, n, reach, evenRows))
            return n;
    return 1;
}

BandSplit BandSplit::Make(int rows, int bands, int reach)
{
    BandSplit s;
    s.rows = rows;
    s.bands = bands < 1 ? 1 : bands;
    s.height = Height(rows, s.bands);
    s.margin = Margin(reach);
    return s;
}

BandSplit::Range BandSplit::View(int band, Last form) const
{
    const int d = height;
    const int m = margin;
    Range r;
    if (bands <= 1) {
        r.count = rows;
        return r;
    }
    if (band == 0) {
        r.count = std::min(d + m, rows);
    } else if (band < bands - 1) {
        r.first = band * d - m;
        r.count = d + 2 * m;
    } else if (TailForm(form)) {
        // On an odd row count the last d + m rows would begin on an odd row
        // and so in another Bayer phase than the image; one row more of
        // margin keeps the phase.
        r.first = (rows - d - m) & ~1;
        r.count = rows - r.first;
    } else {
        r.first = band * d - m;
        r.count = rows - r.first;
    }
    return r;
}

BandSplit::Range BandSplit::Own(int band, Last form) const
{
    Range r;
    if (bands <= 1) {
        r.count = rows;
        return r;
    }
    if (band < bands - 1) {
        r.first = band * height;
        r.count = height;
    } else if (TailForm(form)) {
        r.first = rows - height;
        r.count = height;
    } else {
        r.first = band * height;
        r.count = rows - r.first;
    }
    return r;
}

std::vector<BandSplit::Range> BandSplit::CopyBack(int scale, int outRows) const
{
    std::vector<Range> list;
    if (bands < 2)
        return list;
    const int D = height * scale;
    for (int i = 1; i < bands - 1; i += 2)
        list.push_back({i * D, D});
    if (bands % 2 == 0)
        list.push_back({outRows - D, D});
    return list;
}

int BandSplit::Vergroesserungsfaktor(int funktion)
{
    switch (funktion) {
    case 21:
    case 24:
    case 26:
    case 59:
    case 91:
        return 2;
    default:
        return 1;
    }
}

namespace {

[[nodiscard]] int Even(int x)
{
    return x < 0 ? 0 : x & ~1;
}

}  // namespace

BandSplit::Area BandSplit::DemosaikBereich(int f, int p, int R, int C, int r, int c)
{
    Area a;
    const int pr = (p >> 1) & 1;
    const int pc = p & 1;
    a.top = pr;
    a.left = pc;
    a.phase = p;
    const int r2 = Even(r);
    const int c2 = Even(c);
    const int t = Even(R - pr);
    const int w = C - pc < 0 ? 0 : C - pc;
    // Whole cells of the variant's column step that the input still holds,
    // as an even count.
    auto full = [&](int cell) { return Even(w / cell); };
    // Variants that step by whole cells of `zelle` columns; `halb`, for the
    // half-row ones, the output columns per input column within the cells.
    struct Variante {
        int fkt;
        int zelle;
        int halb;  // 0: every row
    };
    static constexpr Variante kVarianten[] = {
        {20, 4, 0}, {21, 4, 2}, {23, 2, 0}, {58, 2, 0}, {24, 2, 1},
        {59, 2, 1}, {25, 8, 0}, {26, 8, 4}, {90, 6, 0}, {91, 6, 2},
    };
    for (const Variante& v : kVarianten) {
        if (v.fkt != f)
            continue;
        const int n = full(v.zelle);
        if (v.halb) {
            a.rows = std::min(t, r2 / 2);
            a.columns = c2 < 2 * n ? v.halb * c2 : v.zelle * n;
        } else {
            a.rows = std::min(r2, t);
            a.columns = v.zelle * std::min(c2, n);
        }
        return a;
    }
    a.rows = R - pr < 0 ? 0 : R - pr;
    a.columns = w;
    return a;
}

namespace {

[[nodiscard]] int RunBand(const BandSplit::Body& body, int band)
{
    try {
        return body(band);
    } catch (const std::bad_alloc&) {
        return 6;
    } catch (...) {
        return 4;
    }
}

}  // namespace

int BandSplit::Run(int bands, bool parallel, const Body& body)
{
    if (bands < 1)
        return 0;
    std::vector<int> result(static_cast<std::size_t>(bands), 0);
    if (parallel && bands > 1) {
        // One band of the runner per band index; each keeps its result in
        // its own slot and reports success, so the runner never skips a band
        // after a failed one.
        static_cast<void>(BandRunner{bands, 1, 0}.Run([&](int first, int end) {
            for (int b = first; b < end; ++b)
                result[static_cast<std::size_t>(b)] = RunBand(body, b);
            return 0;
        }));
    } else {
        for (int b = 0; b < bands; ++b)
            result[static_cast<std::size_t>(b)] = RunBand(body, b);
    }
    int sum = 0;
    for (int r : result)
        sum += r;
    return sum;
}
