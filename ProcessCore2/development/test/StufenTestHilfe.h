#pragma once

// Small helpers of the stage tests: facades with n worker sets, the OpenMP
// thread count for a scope, owned RGB planes and label counts of a log.

#include "BildEntwicklungInterface1.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stufentest {

// A facade with n worker sets in the given parallel mode. Building many
// worker sets is slow, so each count is built once and shared; the working
// pointers and the log are cleared for every test.
inline BildEntwicklungInterface1& Facade(int sets, int modus = 1)
{
    static std::map<int, std::unique_ptr<BildEntwicklungInterface1>> fassaden;
    std::unique_ptr<BildEntwicklungInterface1>& be = fassaden[sets];
    if (!be)
        be.reset(ErzeugeBildEntwicklungInterface1(0));
    const int werte[3] = {modus, sets, 0};
    be->SetzePrmWerte(7000, werte, nullptr);
    EXPECT_EQ(be->AnzahlSets, sets);
    be->Zeitprotokoll->Reset();
    be->BmI2Ein = be->BmI2Aus = be->BmI2Ziel = nullptr;
    be->BmI1Ein = be->BmI1Aus = be->BmI1Ziel = nullptr;
    be->RgbI2Ein = be->RgbI2Aus = be->RgbI2Ziel = nullptr;
    be->RgbCI1Ein = be->RgbCI1Aus = be->RgbCI1Ziel = nullptr;
    return *be;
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

}  // namespace stufentest
