/*
 * Turns the caller's parameter record into the state a development run works from: black level,
 * maximum, phase, balance values, the matrix as given and the one with the balance folded in.
 * Separate helpers derive an output shift and an 8-bit tone table from the maximum. For deep
 * frames, a halved mosaic is built together with matching parameters and tables, and the pointers
 * it hands out refer to buffers held by the same object.
 */
#include "BildEntwicklungProtokoll.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstring>
#include <new>

EntwicklungsParameter::EntwicklungsParameter()
{
    // Until parameters are set a run neither mixes nor balances.
    static_cast<void>(m.Einheitsmatrix(3));  // throws when it cannot allocate
    static_cast<void>(e.Einheitsmatrix(3));  // throws when it cannot allocate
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
    // With g = 2, 1, 1.6 the columns of M are scaled by 1, 2 and 1.25. M itself stays unscaled, so
    // values read back and set again are not weighted twice.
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

[[nodiscard]] int AusgabeShift(int maximum)
{
    // Counting in 64 bits keeps maximum + 1 from overflowing at the largest int. For 1000 the
    // value runs 1001, 500, 250, giving 2.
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
    // Half the divisor rounds to nearest: with maximum 1000, an entry of 500 becomes (127500 +
    // 500) / 1000 = 128.
    const int64_t halb = maximum / 2;
    for (int i = 0; i <= maximum; ++i)
        lut8[std::size_t(i)] = static_cast<uint16_t>((int64_t(lut16[i]) * 255 + halb) / maximum);
    return 0;
}

int HalbeTiefe::Herstellen(const CI2Matrix& m, const int* werte, const uint16_t* t16, const uint16_t* t8,
                           bool ausgabe16)
{
    // The whole record is copied first, so phase and the later ints pass through unchanged; only
    // black level and maximum are replaced.
    std::copy(werte, werte + kEntwicklungInts, ints);
    const int maximum = werte[1], halb = maximum >> 1;
    ints[0] = werte[0] >> 1;
    ints[1] = halb;
    const std::size_t n = m.Pixels();
    mosaik = CI2Matrix{m.rows, m.columns, nullptr};
    if (n > 0 && m.data) {
        proben.reset(new (std::nothrow) uint16_t[n]);
        if (!proben)
            return 2;
        const std::size_t C = std::size_t(m.columns);
        const uint16_t* von = m.data;
        uint16_t* nach = proben.get();
        if (const int code = BandRunner{m.rows, BandRunner::HeightFor(m.rows), 0}.Run([&](int y0, int y1) {
            for (std::size_t i = std::size_t(y0) * C; i < std::size_t(y1) * C; ++i)
                nach[i] = uint16_t(von[i] >> 1);
            return 0;
        }))
            return code;
        // Borrowed from proben, so it is valid only until the next call or the end of this object.
        mosaik.data = proben.get();
    }
    // Halved value v stands for the full value v x maximum / halb, rounded:
    // 0 reads the first entry and halb the last.
    const auto resample = [&](const uint16_t* t, std::vector<uint16_t>& aus) -> uint16_t* {
        if (!t || halb <= 0)
            return nullptr;
        aus.resize(std::size_t(halb) + 1);
        for (int v = 0; v <= halb; ++v)
            aus[std::size_t(v)] = t[(int64_t(v) * maximum + halb / 2) / halb];
        return aus.data();
    };
    try {
        lut16 = resample(t16, tabelle16);
        // Scaling in place keeps lut16 valid. With maximum 65535 and halb 32767, an entry of 65535
        // becomes 32767.
        if (lut16 && !ausgabe16)
            for (uint16_t& w : tabelle16)
                w = uint16_t((int64_t(w) * halb + maximum / 2) / maximum);
        lut8 = resample(t8, tabelle8);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    return 0;
}
