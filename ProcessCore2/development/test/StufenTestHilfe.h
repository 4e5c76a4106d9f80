#pragma once

// Shared by the stage tests: facades with n worker sets, the OpenMP thread
// count for a scope, owned RGB planes, label counts of a log, the images of
// one stage run on a synthetic colour scene, and the comparison of a band run
// with the serial run.

#include "BildEntwicklungInterface1.h"
#include "DMatrix.h"
#include "RalixFarbtransformationsInterface1.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stufentest {

// Facades by their number of worker sets, alive for one test. Building many
// worker sets is slow, so a test builds each count once and reuses it for
// all its calls; but tests change blocks, tables and images of their
// facades, and a facade passed on to later tests would pass those changes
// on with it: the facades go when the test ends, shuffled or repeated.
class Fassaden {
public:
    Fassaden() { Alle().push_back(this); }
    Fassaden(const Fassaden&) = delete;
    Fassaden& operator=(const Fassaden&) = delete;
    ~Fassaden() { std::erase(Alle(), this); }

    std::unique_ptr<BildEntwicklungInterface1>& operator[](int sets)
    {
        static const bool angemeldet = [] {
            testing::UnitTest::GetInstance()->listeners().Append(new Testende);
            return true;
        }();
        (void)angemeldet;
        return fassaden[sets];
    }

private:
    struct Testende : testing::EmptyTestEventListener {
        void OnTestEnd(const testing::TestInfo&) override
        {
            for (Fassaden* f : Alle())
                f->fassaden.clear();
        }
    };
    static std::vector<Fassaden*>& Alle()
    {
        static std::vector<Fassaden*> alle;
        return alle;
    }
    std::map<int, std::unique_ptr<BildEntwicklungInterface1>> fassaden;
};

// The facade of a cache with n worker sets, in the given parallel mode
// (neu prepares it when it is built); the log is cleared for every call.
template <class Neu>
BildEntwicklungInterface1& AusCache(Fassaden& fassaden, int sets, int modus, Neu neu)
{
    std::unique_ptr<BildEntwicklungInterface1>& be = fassaden[sets];
    if (!be) {
        be.reset(ErzeugeBildEntwicklungInterface1(0));
        neu(*be);
    }
    const int werte[3] = {modus, sets, 0};
    be->SetzePrmWerte(7000, werte, nullptr);
    EXPECT_EQ(be->AnzahlSets, sets);
    EXPECT_EQ(0, be->Zeitprotokoll->Reset());
    return *be;
}

// A facade with n worker sets in the given parallel mode, its working
// pointers cleared.
inline BildEntwicklungInterface1& Facade(int sets, int modus = 1)
{
    static Fassaden fassaden;
    BildEntwicklungInterface1& be = AusCache(fassaden, sets, modus, [](BildEntwicklungInterface1&) {});
    be.BmI2Ein = be.BmI2Aus = be.BmI2Ziel = nullptr;
    be.BmI1Ein = be.BmI1Aus = be.BmI1Ziel = nullptr;
    be.RgbI2Ein = be.RgbI2Aus = be.RgbI2Ziel = nullptr;
    be.RgbCI1Ein = be.RgbCI1Aus = be.RgbCI1Ziel = nullptr;
    return be;
}

// A colour matrix that mixes every channel, so that a lost row or a wrong
// band shows in all three planes.
inline void MatrixSetzen(RalixFarbtransformationsInterface1& ft)
{
    DMatrix m(3, 3);
    const double w[9] = {1.25, -0.15, -0.1, -0.05, 1.1, -0.05, -0.1, -0.25, 1.35};
    for (int k = 0; k < 9; ++k)
        m.at(k / 3, k % 3) = w[k];
    ft.SetzePCSMatrixWirksam(0, m);
}

// A facade with n worker sets in the given mode, each set with the same
// colour matrix; a cache of its own, apart from Facade's.
inline BildEntwicklungInterface1& Fassade(int sets, int modus)
{
    static Fassaden fassaden;
    return AusCache(fassaden, sets, modus, [&](BildEntwicklungInterface1& be) {
        const int werte[3] = {modus, sets, 0};
        be.SetzePrmWerte(7000, werte, nullptr);
        for (int i = 0; i < be.AnzahlSets; ++i)
            MatrixSetzen(*be.SetFarbtransformation[i]);
    });
}

struct Threads {
    explicit Threads(int n) : saved(omp_get_max_threads()) { omp_set_num_threads(n); }
    ~Threads() { omp_set_num_threads(saved); }
    int saved;
};

// Three planes that own their samples.
struct Planes {
    std::vector<uint16_t> p[3];
    C3I2Matrizen bild;

    Planes(int rows, int columns, uint16_t wert = 0)
    {
        for (auto& v : p)
            v.assign(std::size_t(rows) * std::size_t(columns), wert);
        bild.Init(rows, columns, p[0].data(), p[1].data(), p[2].data());
    }
    Planes(const Planes&) = delete;
    Planes& operator=(const Planes&) = delete;
    // Plane k from an image of the same size.
    void Setzen(int k, const testsupport::Image& b) { p[k] = b.samples; bild.planes[k] = p[k].data(); }
    bool operator==(const Planes& o) const { return p[0] == o.p[0] && p[1] == o.p[1] && p[2] == o.p[2]; }
};

inline int Anzahl(const CTimeTable& log, const std::string& label)
{
    int k = 0;
    for (const std::string& s : testsupport::Labels(log))
        k += s == label;
    return k;
}


struct Rgb8 {
    std::vector<uint8_t> bytes;
    C3I1Matrix m;
    Rgb8(int rows, int columns, uint8_t wert = 0x5a)
    {
        bytes.assign(std::size_t(rows) * std::size_t(columns) * 3, wert);
        m.rows = rows;
        m.columns = columns;
        m.data = bytes.data();
    }
};

// The images of one stage run: a 16-bit mosaic of the colour scene and its
// 8-bit form, RGB input planes of the scene, output planes and an 8-bit RGB
// output of the given sizes.
struct Welt {
    int rows, columns;
    std::vector<uint16_t> mosaik;
    CI2Matrix bm;
    std::vector<uint8_t> mosaik8;
    CI1Matrix bm8;
    Planes ein, aus;
    Rgb8 rgb8;

    Welt(int r, int c, int ausRows = -1, int ausColumns = -1, int phase = 0)
        : rows(r), columns(c), ein(r, c), aus(ausRows < 0 ? r : ausRows, ausColumns < 0 ? c : ausColumns),
          rgb8(ausRows < 0 ? r : ausRows, ausColumns < 0 ? c : ausColumns)
    {
        const fixtures::ColourScene s = fixtures::MakeColourScene(r, c);
        mosaik = fixtures::BayerMosaic(s, phase);
        for (int k = 0; k < 3; ++k)
            std::copy(s.planes[k].begin(), s.planes[k].end(), ein.p[k].begin());
        for (uint16_t v : mosaik)
            mosaik8.push_back(uint8_t(v >> 6));
        bm = CI2Matrix{r, c, mosaik.data()};
        bm8 = CI1Matrix{r, c, mosaik8.data()};
    }

    // Points the facade's working images at these and gives the description
    // and the settings the values the stages read.
    void Einsetzen(BildEntwicklungInterface1& be, int phase = 0)
    {
        be.EingangBmI2 = be.BmI2Ein = &bm;
        be.BmI2Aus = nullptr;
        be.EingangBmI1 = be.BmI1Ein = &bm8;
        be.RgbI2Ein = &ein.bild;
        be.RgbI2Aus = be.BildRgbI2 = &aus.bild;
        be.BildRgbCI1 = &rgb8.m;
        be.RgbCI1Ein = nullptr;
        std::memset(be.BildInOutInt, 0, sizeof be.BildInOutInt);
        be.BildInOutInt[0] = 64;
        be.BildInOutInt[2] = 16383;
        be.BildInOutInt[3] = phase;
        for (int k = 0; k < 7; ++k)
            be.BildInOutDouble[k] = 0.75;
        be.BildKorrekturInt[2] = 16383;
        be.BildKorrekturInt[3] = phase;
        be.BildKorrekturDouble[0] = 1.4;
        be.BildKorrekturDouble[1] = 1.0;
        be.BildKorrekturDouble[2] = 1.8;
    }
};

// What a stage run leaves: its result, the images and the description.
struct Ergebnis {
    int wert = 0;
    std::vector<uint16_t> bm;
    std::vector<uint8_t> bm8;
    std::vector<uint16_t> ein[3], aus[3];
    std::vector<uint8_t> rgb8;
    std::vector<int32_t> inOutInt;
    std::vector<double> inOutDouble;
    bool rgbGetauscht = false;
};

inline Ergebnis Festhalten(const BildEntwicklungInterface1& be, const Welt& w, int wert)
{
    Ergebnis e;
    e.wert = wert;
    e.bm = w.mosaik;
    e.bm8 = w.mosaik8;
    for (int k = 0; k < 3; ++k) {
        e.ein[k] = w.ein.p[k];
        e.aus[k] = w.aus.p[k];
    }
    e.rgb8 = w.rgb8.bytes;
    e.inOutInt.assign(be.BildInOutInt, be.BildInOutInt + 11);
    e.inOutDouble.assign(be.BildInOutDouble, be.BildInOutDouble + 7);
    e.rgbGetauscht = be.RgbI2Ein == &w.aus.bild;
    return e;
}

inline void Gleich(const Ergebnis& a, const Ergebnis& b)
{
    EXPECT_EQ(a.wert, b.wert);
    EXPECT_TRUE(a.bm == b.bm) << "16-bit mosaic";
    EXPECT_TRUE(a.bm8 == b.bm8) << "8-bit mosaic";
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(a.ein[k] == b.ein[k]) << "input plane " << k;
        EXPECT_TRUE(a.aus[k] == b.aus[k]) << "output plane " << k;
    }
    EXPECT_TRUE(a.rgb8 == b.rgb8) << "8-bit RGB";
    EXPECT_EQ(a.inOutInt, b.inOutInt);
    EXPECT_EQ(a.inOutDouble, b.inOutDouble);
    EXPECT_EQ(a.rgbGetauscht, b.rgbGetauscht);
}

// The frames a band form is compared in: set counts, both modes, 1 and 4
// threads.
struct Rahmen {
    int sets, modus, threads;
};

inline std::vector<Rahmen> AlleRahmen()
{
    std::vector<Rahmen> r;
    for (int sets : {2, 3, 8, 32})
        for (int modus : {0, 1})
            for (int threads : {1, 4})
                r.push_back({sets, modus, threads});
    return r;
}

}  // namespace stufentest
