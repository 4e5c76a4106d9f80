#include "ZeilenFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <vector>

using testsupport::Image;
using testsupport::Noisy;

namespace {

// Sizes with several row bands and several column blocks.
struct Groesse {
    int rows;
    int columns;
};
constexpr Groesse kGroessen[] = {{300, 97}, {97, 300}};

std::vector<uint16_t> Fenster(const Image& in, int art, int n, bool spalten, bool seriell)
{
    Image src = in, out(in.rows, in.columns, 3);
    Image w = Noisy(in.rows, in.columns, 20, 20, 6), dv = Noisy(in.rows, in.columns, 300, 300, 7);
    CI2Matrix vi = src.view(), vo = out.view(), vw = w.view(), vd = dv.view();
    ZeilenFilter000 mittel;
    ZeilenFilter001 summe;
    ZeilenFilter005 gewichtet;
    gewichtet.teiler = &vd;
    gewichtet.gewichte = &vw;
    ZeilenFilter000& f = art == 0 ? mittel : art == 1 ? static_cast<ZeilenFilter000&>(summe) : gewichtet;
    if (!seriell) {
        EXPECT_EQ(spalten ? f.FilterungSpalten(n, &vi, &vo) : f.FilterungZeilen(n, &vi, &vo), 1);
        return out.samples;
    }
    // Driven one row or one column at a time.
    f.halbeLaenge = n;
    f.eingabe = &vi;
    f.ausgabe = &vo;
    f.Init();
    for (int k = 0; k < (spalten ? in.columns : in.rows); ++k) {
        if (spalten) {
            f.Spalte();
            ++f.spalteEin;
            ++f.spalteAus;
        } else {
            f.Zeile();
            f.zeileEin += in.columns;
            f.zeileAus += in.columns;
        }
    }
    return out.samples;
}

struct Fall {
    const char* name;
    bool klein; // only on the two small sizes
    std::function<std::vector<uint16_t>(const Image&, bool seriell)> lauf;
    bool mitReferenz;
};

std::vector<uint16_t> Mit(int threads, const std::function<std::vector<uint16_t>()>& f)
{
    const int vorher = omp_get_max_threads();
    omp_set_num_threads(threads);
    std::vector<uint16_t> r = f();
    omp_set_num_threads(vorher);
    return r;
}

} // namespace

TEST(ParallelePaesse, SameBytesOnOneAndFourThreadsAsDrivenSampleBySample)
{
    const Fall faelle[] = {
        {"box mean rows", true, [](const Image& b, bool s) { return Fenster(b, 0, 4, false, s); }, true},
        {"box mean columns", true, [](const Image& b, bool s) { return Fenster(b, 0, 4, true, s); }, true},
        {"window sum columns", true, [](const Image& b, bool s) { return Fenster(b, 1, 1, true, s); }, true},
        {"weighted rows", true, [](const Image& b, bool s) { return Fenster(b, 2, 3, false, s); }, true},
        {"weighted columns", true, [](const Image& b, bool s) { return Fenster(b, 2, 3, true, s); }, true},
    };
    for (const Groesse& g : kGroessen) {
        const Image bild = Noisy(g.rows, g.columns, 30000, 30000, 5);
        for (const Fall& f : faelle) {
            if (f.klein && g.columns > 1000)
                continue;
            const auto eins = Mit(1, [&] { return f.lauf(bild, false); });
            const auto vier = Mit(4, [&] { return f.lauf(bild, false); });
            EXPECT_EQ(eins, vier) << f.name << " " << g.rows << " x " << g.columns;
            if (f.mitReferenz) {
                EXPECT_EQ(eins, f.lauf(bild, true)) << f.name << " " << g.rows << " x " << g.columns;
            }
        }
    }
}
