// Histograms, percentiles and the in-place Bayer colour shift run in row
// bands: the same bytes on one and on four threads, and where a plain serial
// loop is short, the same bytes as that loop.

#include "BayerReduktion.h"
#include "BildHistogramme.h"

#include "TestSupport.h"
#include "Tonkurven.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using testsupport::Image;

namespace {

// Odd sides, and enough pixels for several bands of every pass below.
constexpr int kZeilen = 397, kSpalten = 301;

// Narrow noise in the top three quarters crowds a few bins past the
// counters' 65534 (in the colour-pair and chromaticity histograms), though
// no single band fills one that far; wide noise in the last quarter reaches
// past every limit used below.
Image Ebene(int mean, uint32_t seed)
{
    Image img = testsupport::Noisy(kZeilen, kSpalten, mean, 60, seed);
    const Image weit = testsupport::Noisy(kZeilen, kSpalten, 9000, 8999, seed + 7);
    const std::size_t eng = std::size_t(3 * kZeilen / 4) * kSpalten;
    std::copy(weit.samples.begin() + std::ptrdiff_t(eng), weit.samples.end(),
              img.samples.begin() + std::ptrdiff_t(eng));
    return img;
}

struct Szene {
    Image p[3] = {Ebene(6000, 3), Ebene(6100, 5), Ebene(5900, 11)};
    C3I2Matrizen m;
    Szene() { m.Init(kZeilen, kSpalten, p[0].samples.data(), p[1].samples.data(), p[2].samples.data()); }
};

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes Roh(const std::vector<T>& v)
{
    Bytes b(v.size() * sizeof(T));
    if (!v.empty())
        std::memcpy(b.data(), v.data(), b.size());
    return b;
}

Bytes Histogramm(Szene& s)
{
    std::vector<int> h(4097, -1);
    EXPECT_EQ(0, BildHistogramm(s.p[0].view(), 4095, 4096, h.data()));
    return Roh(h);
}

Bytes HistogrammSeriell(Szene& s)
{
    std::vector<int> h(4097, -1);
    std::fill_n(h.begin(), 4096, 0);
    for (uint16_t v : s.p[0].samples)
        ++h[std::min<int>(v, 4095)];
    return Roh(h);
}

Bytes Perzentile(Szene& s)
{
    std::vector<int> r;
    // Levels above the top count as the top: the lower percentages fall
    // among the wide noise.
    for (double prozent : {0.0, 5.0, 20.0, 99.5}) {
        int stufe = -1, stufen[4] = {-1, -1, -1, -1};
        EXPECT_EQ(0, BildPerzentil(s.p[1].view(), 4095, prozent, &stufe));
        EXPECT_EQ(0, BayerPerzentile(s.p[1].view(), 4095, prozent, stufen));
        r.push_back(stufe);
        r.insert(r.end(), stufen, stufen + 4);
    }
    return Roh(r);
}

// From sorted samples, cut at the top: below the (t + 1)-th smallest sample
// lie at most t of them, t the given percentage of all.
int VonSortierten(std::vector<int> v, double prozent)
{
    std::sort(v.begin(), v.end());
    const std::size_t t = std::size_t(double(v.size()) * prozent * 0.01);
    return t >= v.size() ? 4095 : std::max(v[t] - 1, 0);
}

Bytes PerzentileSeriell(Szene& s)
{
    const Image& b = s.p[1];
    std::vector<int> r;
    for (double prozent : {0.0, 5.0, 20.0, 99.5}) {
        std::vector<int> alle, zelle[4];
        for (int y = 0; y < b.rows; ++y)
            for (int x = 0; x < b.columns; ++x) {
                const int v = std::min<int>(b.at(y, x), 4095);
                alle.push_back(v);
                if (y < b.rows / 2 * 2 && x < b.columns / 2 * 2)
                    zelle[(y % 2) * 2 + x % 2].push_back(v);
            }
        r.push_back(VonSortierten(alle, prozent));
        for (const auto& z : zelle)
            r.push_back(VonSortierten(z, prozent));
    }
    return Roh(r);
}

// Three 16 x 16 planes: with the limit 16384, a bin is 1024 levels wide.
struct Paare {
    std::vector<uint16_t> h[3];
    C3I2Matrizen m;
    Paare()
    {
        for (auto& e : h)
            e.assign(16 * 16, 7);
        m.Init(16, 16, h[0].data(), h[1].data(), h[2].data());
    }
    Bytes Alle() const
    {
        std::vector<uint16_t> a = h[0];
        a.insert(a.end(), h[1].begin(), h[1].end());
        a.insert(a.end(), h[2].begin(), h[2].end());
        return Roh(a);
    }
};

Bytes FarbPaare(Szene& s)
{
    Paare p;
    EXPECT_EQ(0, FarbPaarHistogramme(16384, s.m, p.m));
    return p.Alle();
}

Bytes FarbPaareSeriell(Szene& s)
{
    Paare p;
    for (auto& e : p.h)
        std::fill(e.begin(), e.end(), uint16_t(0));
    const int ebene[3][2] = {{1, 0}, {2, 0}, {2, 1}}; // (row, column) planes
    for (std::size_t i = 0; i < s.p[0].samples.size(); ++i) {
        const int v[3] = {s.p[0].samples[i], s.p[1].samples[i], s.p[2].samples[i]};
        if (v[0] >= 16384 || v[1] >= 16384 || v[2] >= 16384)
            continue;
        for (int k = 0; k < 3; ++k) {
            uint16_t& z = p.h[k][std::size_t(v[ebene[k][0]] >> 10) * 16 + std::size_t(v[ebene[k][1]] >> 10)];
            z = uint16_t(std::min(z + 1, 0xfffe));
        }
    }
    return p.Alle();
}

Bytes LogChroma(Szene& s)
{
    std::vector<uint16_t> h(64 * 64, 7);
    CI2Matrix m{64, 64, h.data()};
    EXPECT_EQ(0, LogChromatizitaetsHistogramm(16384, 100, s.m, m));
    return Roh(h);
}

// With 64 columns the log table has 32 entries and the limit 16384 shifts
// samples by 9; the narrow noise lands in the centre bin.
Bytes LogChromaSeriell(Szene& s)
{
    std::vector<uint16_t> h(64 * 64, 0);
    uint16_t l[32];
    LogKurveErzeugen(31, l);
    for (std::size_t i = 0; i < s.p[0].samples.size(); ++i) {
        int k[3];
        bool ok = true;
        for (int c = 0; c < 3; ++c) {
            const int v = s.p[c].samples[i];
            k[c] = (v - 100) >> 9;
            ok = ok && v < 16384 && k[c] > 0 && k[c] < 32;
        }
        if (!ok)
            continue;
        const int row = l[k[2]] + 32 - l[k[1]], col = l[k[0]] + 32 - l[k[1]];
        if (row >= 0 && row < 64 && col >= 0 && col < 64) {
            uint16_t& z = h[std::size_t(row) * 64 + std::size_t(col)];
            z = uint16_t(std::min(z + 1, 0xfffe));
        }
    }
    return Roh(h);
}

// Changes the scene's first plane in place, so each run gets a fresh copy.
Bytes Verschiebung(Szene& s)
{
    Image b = s.p[0];
    CI2Matrix m = b.view();
    EXPECT_EQ(0, BayerFarbVerschiebung(3, m));
    return Roh(b.samples);
}

// Cell by cell in row order, each cell pulled towards the cells right of and
// below it before those change.
Bytes VerschiebungSeriell(Szene& s)
{
    Image b = s.p[0];
    auto ziehe = [](uint16_t& eigen, int naechster) { eigen = uint16_t((5 * naechster + eigen) / 6); };
    for (int y = 0; y + 3 < b.rows; y += 2)
        for (int x = 0; x + 3 < b.columns; x += 2) {
            ziehe(b.at(y, x + 1), b.at(y, x + 3));
            ziehe(b.at(y + 1, x), b.at(y + 3, x));
            ziehe(b.at(y + 1, x + 1), b.at(y + 3, x + 3));
        }
    return Roh(b.samples);
}

struct Fall {
    const char* name;
    std::function<Bytes(Szene&)> lauf;
    std::function<Bytes(Szene&)> seriell; // empty: only the thread counts compared
};

} // namespace

TEST(ZaehlBaender, SameBytesOnOneAndFourThreadsAsASerialLoop)
{
    const Fall faelle[] = {
        {"Histogramm", Histogramm, HistogrammSeriell},
        {"Perzentile", Perzentile, PerzentileSeriell},
        {"FarbPaare", FarbPaare, FarbPaareSeriell},
        {"LogChroma", LogChroma, LogChromaSeriell},
        {"Verschiebung", Verschiebung, VerschiebungSeriell},
    };
    Szene s;
    const int vorher = omp_get_max_threads();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        omp_set_num_threads(1);
        const Bytes eins = f.lauf(s);
        omp_set_num_threads(4);
        const Bytes vier = f.lauf(s);
        EXPECT_EQ(eins, vier);
        if (f.seriell) {
            EXPECT_EQ(f.seriell(s), vier);
        }
    }
    omp_set_num_threads(vorher);
}
