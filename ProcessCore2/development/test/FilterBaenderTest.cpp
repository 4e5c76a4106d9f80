#include "BildEntwicklungInterface1.h"
#include "ListenWerte.h"
#include "ProzessPrmListe2.h"
#include "RalixInterpolationsInterface1.h"
#include "StufenTestHilfe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

// A facade with a list store, for runs through the entry points.
struct ListenFassade {
    ProzessPrmListe2 liste;
    std::unique_ptr<BE> be{ErzeugeBildEntwicklungInterface1(0)};

    ListenFassade(int sets, int modus)
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        const int werte[3] = {modus, sets, 0};
        be->SetzePrmWerte(7000, werte, nullptr);
    }
};

// The filters that read the RGB planes or a mosaic and write the partner.
enum class Art { Rgb, Bm16, Bm8 };

struct EintragFall {
    int fkt;
    Art art;
};

const EintragFall kEintraege[] = {{6, Art::Rgb},   {84, Art::Rgb},   {7, Art::Rgb},   {79, Art::Rgb}, {74, Art::Rgb},
                                  {81, Art::Bm16}, {75, Art::Bm16}, {76, Art::Bm16}, {78, Art::Bm8}};

int ListeVon(Art art)
{
    return art == Art::Rgb ? 2000 : art == Art::Bm16 ? 1000 : 1002;
}

struct AErgebnis {
    int code = 0;
    std::vector<std::vector<uint16_t>> aus;
    bool eingabeGleich = true;
    bool kanarieUebrig = false;
    int baender = 0;
};

// One list entry from the caller's fresh input into an output filled with
// a canary: the input is the list's input and the output its partner.
AErgebnis AEntwickeln(BE& be, const EintragFall& e, int argument, int rows, int cols)
{
    for (Art a : {Art::Rgb, Art::Bm16, Art::Bm8})
        fixtures::ListeSetzen(be, ListeVon(a),
                              a == e.art ? std::vector<std::array<int, 4>>{{e.fkt, 0, argument, 0}}
                                         : std::vector<std::array<int, 4>>{});
    const int inOut[11] = {40, 0, e.art == Art::Bm8 ? 255 : 16383, 0, 0, 0, 0, 0, 0, 0, 0};
    be.SetzePrmWerte(6000, inOut, nullptr);
    be.AnzahlBaender = 0;
    constexpr uint16_t kanarie = 0xa5a5;
    AErgebnis r;
    if (e.art == Art::Rgb) {
        Planes ein(rows, cols), aus(rows, cols, kanarie);
        for (int k = 0; k < 3; ++k)
            ein.Setzen(k, Bild(rows, cols, 10 + k));
        const std::vector<std::vector<uint16_t>> vorher = {ein.p[0], ein.p[1], ein.p[2]};
        r.code = be.ProcessingA_RGB_I2(&ein.bild, &aus.bild);
        r.eingabeGleich = vorher == std::vector<std::vector<uint16_t>>{ein.p[0], ein.p[1], ein.p[2]};
        r.aus = {aus.p[0], aus.p[1], aus.p[2]};
    } else if (e.art == Art::Bm16) {
        testsupport::Image ein = Bild(rows, cols, 20), aus = testsupport::Flat(rows, cols, kanarie);
        const std::vector<uint16_t> vorher = ein.samples;
        CI2Matrix me = ein.view(), ma = aus.view();
        r.code = be.ProcessingA_BM_I2(&me, &ma);
        r.eingabeGleich = vorher == ein.samples;
        r.aus = {aus.samples};
    } else {
        std::vector<uint8_t> ein(std::size_t(rows) * std::size_t(cols)), aus(ein.size(), uint8_t(kanarie));
        const testsupport::Image quelle = Bild(rows, cols, 30);
        for (std::size_t k = 0; k < ein.size(); ++k)
            ein[k] = uint8_t(quelle.samples[k] >> 4);
        const std::vector<uint8_t> vorher = ein;
        CI1Matrix me{rows, cols, ein.data()}, ma{rows, cols, aus.data()};
        r.code = be.ProcessingA_BM_I1(&me, &ma);
        r.eingabeGleich = vorher == ein;
        r.aus = {std::vector<uint16_t>(aus.begin(), aus.end())};
    }
    // An 8-bit output has no value that a result could not take.
    if (e.art != Art::Bm8)
        for (const auto& p : r.aus)
            r.kanarieUebrig = r.kanarieUebrig || std::count(p.begin(), p.end(), kanarie) > 0;
    r.baender = be.AnzahlBaender;
    return r;
}

std::vector<int> Algorithmen(BE& be, int fkt)
{
    int werte[64] = {};
    int n = 0;
    EXPECT_EQ(0, be.FktAlgorithmen(fkt, 64, &n, werte));
    return std::vector<int>(werte, werte + std::clamp(n, 0, 64));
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

// Through the ProcessingA entry points, one filter entry with each algorithm
// of its table: the caller's input comes back as it was, a success has
// written the whole output, and 1 and 4 sets in either mode give the code
// and bytes of one set. 300 rows make four bands for the filters that have
// a band form; on two columns they refuse (all but the curvature smoothing
// 6017), so every band fails and the serial form runs again from the
// stage's input.
TEST(FilterBaender, FiltersLeaveTheCallersInputAndGiveTheOneSetBytes)
{
    std::map<std::pair<int, int>, std::unique_ptr<ListenFassade>> fassaden;
    const auto fassade = [&](int sets, int modus) -> BE& {
        auto& f = fassaden[{sets, modus}];
        if (!f)
            f = std::make_unique<ListenFassade>(sets, modus);
        return *f->be;
    };
    const std::pair<int, int> kFassaden[] = {{1, 0}, {1, 1}, {4, 0}, {4, 1}};
    const int rows = 300;
    for (const EintragFall& e : kEintraege) {
        const bool band = e.fkt == 6 || e.fkt == 84 || e.fkt == 7 || e.fkt == 79 || e.fkt == 81;
        for (int argument : Algorithmen(fassade(1, 1), e.fkt))
            for (int cols : {32, 2}) {
                SCOPED_TRACE("function " + std::to_string(e.fkt) + ", algorithm " + std::to_string(argument) +
                             ", " + std::to_string(cols) + " columns");
                // The curvature smoothing does nothing without iterations.
                std::vector<std::unique_ptr<Einstellung>> iterationen;
                if (argument == 6017)
                    for (const auto& [sets, modus] : kFassaden)
                        for (int k : {31, 32, 33})
                            iterationen.push_back(std::make_unique<Einstellung>(fassade(sets, modus), 6001, k, 2));
                const AErgebnis seriell = AEntwickeln(fassade(1, 1), e, argument, rows, cols);
                EXPECT_TRUE(seriell.eingabeGleich);
                if (seriell.code == 0) {
                    EXPECT_FALSE(seriell.kanarieUebrig);
                }
                EXPECT_EQ(cols == 2 && band && argument == -1 ? 4 : seriell.code, seriell.code);
                for (const auto& [sets, modus] : kFassaden) {
                    SCOPED_TRACE(std::to_string(sets) + " sets, mode " + std::to_string(modus));
                    const AErgebnis r = AEntwickeln(fassade(sets, modus), e, argument, rows, cols);
                    EXPECT_TRUE(r.eingabeGleich);
                    EXPECT_EQ(seriell.code, r.code);
                    EXPECT_TRUE(seriell.aus == r.aus);
                    // The bytes come from bands, or from bands that failed
                    // and the serial run after them.
                    if (band && sets == 4) {
                        EXPECT_GT(r.baender, 1);
                    }
                }
            }
    }
}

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
