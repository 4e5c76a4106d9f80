/*
 * Builds two tables of rounded 16-bit values, one growing with the square root of the index, the
 * other falling with it. Update goes to Init when a setting differs from those the last successful
 * Init stored, or when no table exists yet.
 */
#include "WurzelLuts000.h"

#include <cmath>
#include <new>

namespace {

uint16_t Eintrag(double x)
{
    // Truncated after adding a half, kept in 16 bits.
    return static_cast<uint16_t>(static_cast<int64_t>(x + 0.5));
}

} // namespace

int WurzelLuts000::Update(int k, int rootShift, int inverseShift, int largest)
{
    if (k != knee || rootShift != wurzelShift || inverseShift != inversShift || largest != groesster || !wurzel)
        return Init(k, rootShift, inverseShift, largest);
    return 0;
}

int WurzelLuts000::Init(int k, int rootShift, int inverseShift, int largest)
{
    // Indexed by 16-bit grey levels: a larger table would never be read
    // beyond its first 65536 entries.
    if (k < 1 || largest < 0 || largest > 65535)
        return -1;
    const std::size_t n = std::size_t(largest) + 1;
    std::unique_ptr<uint16_t[]> w(new (std::nothrow) uint16_t[n]);
    std::unique_ptr<uint16_t[]> inv(new (std::nothrow) uint16_t[n]);
    if (!w || !inv)
        return -1;
    const double s = std::ldexp(1.0, inverseShift & 31);
    const double r = std::ldexp(1.0, rootShift) / std::sqrt(double(k));
    const double sk = std::sqrt(double(k)) * s;
    for (int i = 0; i <= largest; ++i) {
        // Since k is at least 1, index 0 takes the flat branch and never divides by zero. With k =
        // 4 and inverseShift = 8, index 16 gives 512 / 4 = 128.
        inv[std::size_t(i)] = Eintrag(i < k ? s : sk / std::sqrt(double(i)));
        w[std::size_t(i)] = Eintrag(r * std::sqrt(double(i)));
    }
    knee = k;
    wurzelShift = rootShift;
    inversShift = inverseShift;
    groesster = largest;
    wurzel = std::move(w);
    invers = std::move(inv);
    return 0;
}
