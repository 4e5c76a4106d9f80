#include "SkalierteDifferenz.h"

#include "BandRunner.h"

#include <cstddef>

namespace {

[[nodiscard]] bool Gleich(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.columns == b.columns && a.data && b.data;
}

// Doublings of 1 needed to reach at least v (0 for v <= 1).
[[nodiscard]] int Bits(int v)
{
    int n = 0;
    while (n < 31 && (1LL << n) < v)
        ++n;
    return n;
}

template <class F>
void JedesPaar(const CI2Matrix& a, CI2Matrix& b, F f)
{
    const std::size_t n = a.Pixels();
    for (std::size_t k = 0; k < n; ++k)
        b.data[k] = f(a.data[k], b.data[k]);
}

// B = clamp(A + B + offset, 0, max), the offset wide enough to be negated.
void SummeBegrenzt(int max, long long offset, const CI2Matrix& a, CI2Matrix& b)
{
    const long long top = std::max(max, 0);
    JedesPaar(a, b, [=](int va, int vb) {
        return static_cast<uint16_t>(std::clamp<long long>((long long)va + vb + offset, 0, top));
    });
}

} // namespace

void VerstaerkungNormieren(int max, int& gain, int& shift)
{
    if (gain < 1)
        gain = 1;
    if (shift < 0)
        shift = 0;
    int n = Bits(max) + Bits(gain);
    while (n > 30) {
        --n;
        gain >>= 1;
        --shift;
    }
    // The shift feeds an arithmetic right shift; below 0 it would have no meaning.
    if (shift < 0)
        shift = 0;
    if (shift > 62)
        shift = 62;
}

int DifferenzMitOffsetBegrenzt(int offset, const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c, int columns)
{
    // The images are read with the row stride the caller passes, so each
    // must be at least that wide for rows x columns samples to lie inside.
    if (a.rows != b.rows || a.rows != c.rows || c.columns != columns || columns < 0 || a.columns < columns ||
        b.columns < columns || !a.data || !b.data || !c.data)
        return -1;
    // Each sample stands alone (c may be a or b): rows in bands on all cores.
    const std::size_t C = std::size_t(columns);
    const uint16_t* pa = a.data;
    const uint16_t* pb = b.data;
    uint16_t* pc = c.data;
    if (const int code = BandRunner{std::max(a.rows, 0), BandRunner::HeightFor(std::max(a.rows, 0)), 0}.Run([&](int y0, int y1) {
        for (std::size_t k = std::size_t(y0) * C; k < std::size_t(y1) * C; ++k)
            pc[k] = static_cast<uint16_t>(std::clamp<long long>((long long)pa[k] + offset - pb[k], 0, 65535));
        return 0;
    }))
        return code;
    return 0;
}

int BildDifferenzMitOffsetLut(int offset, const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c)
{
    if (!Gleich(a, b) || !Gleich(a, c))
        return -1;
    if (offset < -1)
        return -2;
    // A table over the range of A - B + offset that the samples can reach
    // would clamp the same way; clamping directly also covers samples
    // beyond 3 offset + 2, which would fall off the end of such a table.
    const long long top = 2LL * offset + 2;
    const std::size_t n = a.Pixels();
    for (std::size_t k = 0; k < n; ++k)
        c.data[k] = static_cast<uint16_t>(std::clamp<long long>((long long)a.data[k] - b.data[k] + offset, 0, top));
    return 0;
}

[[nodiscard]] int BildSummeMitOffsetBegrenzt(int max, int offset, const CI2Matrix& a, CI2Matrix& b)
{
    if (!Gleich(a, b))
        return -1;
    SummeBegrenzt(max, offset, a, b);
    return 0;
}

int SkalierteDifferenzAddieren(int max, int offset, const CI2Matrix& a, CI2Matrix& b, int gain, int shift)
{
    if (!Gleich(a, b))
        return -1;
    VerstaerkungNormieren(max, gain, shift);
    if (((static_cast<long long>(offset) * gain) >> shift) == offset)
    {
        SummeBegrenzt(max, -static_cast<long long>(offset), a, b);
        return 0;
    }
    JedesPaar(a, b, [=](int va, int vb) { return SkaliertAddieren(max, offset, va, vb, gain, shift); });
    return 0;
}

int SkalierteDifferenzAddierenLut(int max, int offset, const CI2Matrix& a, CI2Matrix& b, int gain, int shift)
{
    // The clamping table maps every index it holds to clamp(k, 0, max); an
    // index beyond its ends is clamped to them, which gives the same value,
    // so both forms share one computation.
    return SkalierteDifferenzAddieren(max, offset, a, b, gain, shift);
}
