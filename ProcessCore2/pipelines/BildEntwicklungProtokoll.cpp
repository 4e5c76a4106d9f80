#include "BildEntwicklungProtokoll.h"

#include <algorithm>

EntwicklungsParameter::EntwicklungsParameter()
{
    // Until parameters are set a run neither mixes nor balances.
    m.Einheitsmatrix(3);
    e.Einheitsmatrix(3);
}

double EntwicklungsParameter::GMax() const
{
    return std::max({g[0], g[1], g[2]});
}

void EntwicklungsParameter::Setzen(const int* ints, const double* doubles)
{
    schwarz = ints[0];
    maximum = ints[1];
    phase = ints[2];
    for (int i = 0; i < 3; ++i)
        g[i] = doubles[i];
    for (int i = 0; i < 9; ++i)
        m.data[std::size_t(i)] = doubles[3 + i];
    const double gmax = GMax();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            e.at(r, c) = m.at(r, c) * (g[c] > 0 ? gmax / g[c] : 1.0);
}

void EntwicklungsParameter::Lesen(int* ints, double* doubles) const
{
    ints[0] = schwarz;
    ints[1] = maximum;
    ints[2] = phase;
    for (int i = 0; i < 3; ++i)
        doubles[i] = g[i];
    for (int i = 0; i < 9; ++i)
        doubles[3 + i] = m.data[std::size_t(i)];
}

int AusgabeShift(int maximum)
{
    int s = 0;
    for (long long v = (long long)maximum + 1; v > 256; v >>= 1)
        ++s;
    return s;
}

int Lut8Berechnen(int maximum, const uint16_t* lut16, std::vector<uint16_t>& lut8)
{
    if (!lut16)
        return 1;
    if (maximum <= 0)
        return 0;
    lut8.assign(std::size_t(maximum) + 1, 0);
    const int64_t halb = maximum / 2;
    for (int i = 0; i <= maximum; ++i)
        lut8[std::size_t(i)] = static_cast<uint16_t>((int64_t(lut16[i]) * 255 + halb) / maximum);
    return 0;
}
