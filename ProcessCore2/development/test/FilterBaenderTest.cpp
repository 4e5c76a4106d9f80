#include "BildEntwicklungInterface1.h"
#include "RalixInterpolationsInterface1.h"
#include "StufenTestHilfe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stufentest::Facade;
using stufentest::Planes;
using BE = BildEntwicklungInterface1;
using Stufe = int (BE::*)(int);

testsupport::Image Bild(int rows, int cols, uint32_t seed)
{
    return testsupport::Noisy(rows, cols, 1800, 1200, seed);
}

struct Lauf {
    std::vector<std::vector<uint16_t>> bytes;
    int code = 0;
    int baender = 0;
    // Whether the stage left its input planes as it found them.
    bool eingabeGleich = true;
};

// One stage on fresh planes and a fresh mosaic of the given size.
Lauf Laufen(BE& be, Stufe stufe, bool rgb, int argument, int rows, int cols, int erwartet = 0)
{
    be.BildInOutInt[3] = 0;
    be.BildKorrekturInt[3] = 0;
    be.AnzahlBaender = 0;
    Planes ein(rows, cols), aus(rows, cols);
    for (int k = 0; k < 3; ++k)
        ein.Setzen(k, Bild(rows, cols, 10 + k));
    testsupport::Image m = Bild(rows, cols, 20), mAus(rows, cols);
    CI2Matrix mm = m.view(), ma = mAus.view();
    be.RgbI2Ein = &ein.bild;
    be.RgbI2Aus = &aus.bild;
    be.BmI2Ein = &mm;
    be.BmI2Aus = &ma;
    Lauf l;
    l.code = (be.*stufe)(argument);
    EXPECT_EQ(erwartet, l.code);
    l.baender = be.AnzahlBaender;
    for (int k = 0; k < 3; ++k)
        l.eingabeGleich = l.eingabeGleich && ein.p[k] == Bild(rows, cols, 10 + k).samples;
    if (rgb)
        l.bytes = {aus.p[0], aus.p[1], aus.p[2]};
    else
        l.bytes = {mAus.samples};
    return l;
}

struct Fall {
    const char* name;
    Stufe seriell, band;
    bool rgb;
    int argument;
};

const Fall kFaelle[] = {
    {"default noise filter", &BE::RGBNoiseFilter, &BE::RGBNoiseFilterParallel, true, -1},
    {"default RGB sharpening", &BE::RGBSharpFilter, &BE::RGBSharpFilterParallel, true, -1},
    {"default mosaic sharpening", &BE::BMSharpFilter, &BE::BMSharpFilterParallel, false, -1},
};

// The default filters reach less than the bands' margins: their band forms
// run in bands and give the serial bytes for every set count, mode and
// thread count.
TEST(FilterBaender, DefaultFiltersGiveTheSerialBytes)
{
    for (const Fall& c : kFaelle)
        for (int cols : {12, 64})
            for (int sets : {1, 2, 3, 8})
                for (int modus : {0, 1})
                    for (int threads : {1, 4}) {
                        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(cols) + " columns, " +
                                     std::to_string(sets) + " sets, mode " + std::to_string(modus) + ", " +
                                     std::to_string(threads) + " threads");
                        stufentest::Threads t(threads);
                        for (int rows : {301, 1000}) {
                            const Lauf seriell =
                                Laufen(Facade(1, modus), c.seriell, c.rgb, c.argument, rows, cols);
                            const Lauf band = Laufen(Facade(sets, modus), c.band, c.rgb, c.argument, rows, cols);
                            EXPECT_TRUE(seriell.bytes == band.bytes) << rows << " rows";
                            // The equality must come from bands, not from a
                            // fall-back to the serial run.
                            if (sets > 1) {
                                EXPECT_GT(band.baender, 1) << rows << " rows";
                            }
                        }
                    }
}

// The noise filters of the LM and KrmGlt families use their input planes
// as scratch. The stage must not let them: the input may be the caller's
// image (ProcessingA_RGB_I2), a failed filter leaves it as the result, and
// a failed band run is done again serially from it. So the input planes come
// back unchanged from the serial form, from the band form, and from a band
// form that fails and falls back to the serial one (two columns are too
// narrow for the low-passes: code 4 on every path).
TEST(FilterBaender, NoiseFiltersLeaveTheirInputPlanes)
{
    struct Form {
        int argument, cols, code;
    };
    for (const Form& c : {Form{-1, 64, 0}, Form{6009, 64, 0}, Form{6016, 40, 0}, Form{6020, 64, 0}, Form{-1, 2, 4}})
        for (int sets : {3, 4}) {
            // 301 rows: three bands with the open end, four with the tail.
            const int rows = 301;
            SCOPED_TRACE("filter " + std::to_string(c.argument) + ", " + std::to_string(c.cols) + " columns, " +
                         std::to_string(sets) + " sets");
            const Lauf seriell = Laufen(Facade(1, 1), &BE::RGBNoiseFilter, true, c.argument, rows, c.cols, c.code);
            const Lauf band =
                Laufen(Facade(sets, 1), &BE::RGBNoiseFilterParallel, true, c.argument, rows, c.cols, c.code);
            EXPECT_TRUE(seriell.eingabeGleich);
            EXPECT_TRUE(band.eingabeGleich);
            EXPECT_TRUE(seriell.bytes == band.bytes);
        }
}

// One int of a block in every worker set (set 0 is the facade's own
// interpolation object); the facades are shared between tests, so the
// old value comes back at the end of the scope.
class Einstellung {
public:
    Einstellung(BE& be, int id, int k, int wert) : be(be), id(id), k(k)
    {
        int iw[RalixInterpolationsInterface1::kMaxInt] = {};
        double dw[RalixInterpolationsInterface1::kMaxInt] = {};
        be.Interpolation->HolePrmWerte(id, iw, dw);
        alt = iw[k];
        Setzen(wert);
    }
    ~Einstellung() { Setzen(alt); }

private:
    BE& be;
    int id, k, alt = 0;

    void Setzen(int wert)
    {
        for (int i = 0; i < be.AnzahlSets; ++i) {
            int iw[RalixInterpolationsInterface1::kMaxInt] = {};
            double dw[RalixInterpolationsInterface1::kMaxInt] = {};
            be.SetInterpolation[i]->HolePrmWerte(id, iw, dw);
            iw[k] = wert;
            EXPECT_EQ(0, be.SetInterpolation[i]->SetzePrmWerte(id, iw, dw));
        }
    }
};

struct WeitFall {
    const char* name;
    Stufe seriell, band;
    bool rgb;
    int argument;
    int block, index, wert;
    bool baender;  // whether the band form still runs in bands
};

// SUSAN's radius and the sharpening's mean length are the settings that
// widen the filters; a radius of 32 is still covered by the margin.
const WeitFall kWeit[] = {
    {"SUSAN radius 40", &BE::RGBNoiseFilter, &BE::RGBNoiseFilterParallel, true, 6003, 6001, 3, 40, false},
    {"SUSAN difference radius 40", &BE::RGBNoiseFilter, &BE::RGBNoiseFilterParallel, true, 6004, 6001, 3, 40, false},
    {"SUSAN radius 32", &BE::RGBNoiseFilter, &BE::RGBNoiseFilterParallel, true, 6003, 6001, 3, 32, true},
    {"RGB sharpening, mean length 36", &BE::RGBSharpFilter, &BE::RGBSharpFilterParallel, true, 11005, 11001, 0, 36,
     false},
    {"mosaic sharpening, mean length 36", &BE::BMSharpFilter, &BE::BMSharpFilterParallel, false, 11013, 11001, 0, 36,
     false},
};

// A filter whose settings reach beyond the bands' margin still gives the
// serial bytes from the band form. 200 rows make two or three bands; 40
// columns leave room for a binomial mean of length 36.
TEST(FilterBaender, FiltersWidenedBySettingsGiveTheSerialBytes)
{
    for (const WeitFall& c : kWeit)
        for (int sets : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(sets) + " sets");
            BE& serielleFassade = Facade(1, 1);
            Einstellung s(serielleFassade, c.block, c.index, c.wert);
            const Lauf seriell = Laufen(serielleFassade, c.seriell, c.rgb, c.argument, 200, 40);
            BE& bandFassade = Facade(sets, 1);
            Einstellung b(bandFassade, c.block, c.index, c.wert);
            const Lauf band = Laufen(bandFassade, c.band, c.rgb, c.argument, 200, 40);
            EXPECT_TRUE(seriell.bytes == band.bytes);
            EXPECT_EQ(c.baender, band.baender > 1);
        }
}

}  // namespace
