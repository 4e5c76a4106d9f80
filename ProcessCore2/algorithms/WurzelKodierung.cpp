/*
 * Square-root coding, its inverse and the two chained all run as table lookups. Each call that
 * passes the parameter check builds tables covering the 65536 possible samples and hands one to
 * LutAnwenden, so the per-pixel work does not depend on r or n.
 */
#include "WurzelKodierung.h"

#include "Rundung.h"
#include "Tonkurven.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

[[nodiscard]] bool Gueltig(int r, int n, const CI2Matrix& image)
{
    // The lower bounds on r and n also keep the divisions by r and k * k in the table builders
    // away from zero.
    return r >= 1 && r <= 65535 && n >= 1 && n <= 16 && image.data && image.rows > 0 && image.columns > 0;
}

// Code of every level 0 .. r, and of every sample above r the code of r.
std::vector<uint16_t> CodeTabelle(int r, int n)
{
    const double k = double((1 << n) - 1);
    std::vector<uint16_t> t(65536);
    for (int i = 0; i <= r; ++i)
        t[std::size_t(i)] = static_cast<uint16_t>(rundung::Rund(std::sqrt(double(i) / double(r)) * k));
    for (std::size_t i = std::size_t(r) + 1; i < t.size(); ++i)
        t[i] = t[std::size_t(r)];
    return t;
}

std::vector<uint16_t> DecodeTabelle(int r, int n)
{
    const int64_t k = (int64_t(1) << n) - 1;
    std::vector<uint16_t> t(65536);
    for (int64_t c = 0; c < 65536; ++c)
        t[std::size_t(c)] = static_cast<uint16_t>(c * c * r / (k * k));
    return t;
}

int Anwenden(CI2Matrix& image, const std::vector<uint16_t>& t)
{
    return LutAnwenden(image.rows, image.columns, image.data, 65535, t.data());
}

} // namespace

int WurzelKodieren(int r, int n, CI2Matrix& image)
{
    if (Gueltig(r, n, image))
        Anwenden(image, CodeTabelle(r, n));
    return 0;
}

int WurzelDekodieren(int r, int n, CI2Matrix& image)
{
    if (Gueltig(r, n, image))
        Anwenden(image, DecodeTabelle(r, n));
    return 0;
}

int WurzelQuantisieren(int r, int n, CI2Matrix& image)
{
    if (!Gueltig(r, n, image))
        return 0;
    std::vector<uint16_t> t = CodeTabelle(r, n);
    const std::vector<uint16_t> back = DecodeTabelle(r, n);
    // Chaining the tables first needs one image pass. With r = 1000 and n = 8, level 250 gets code
    // 128, which decodes to 16384000 / 65025 = 251.
    for (uint16_t& v : t)
        v = back[v];
    Anwenden(image, t);
    return 0;
}
