// A frame starts from the calls: what the lists load for one frame is not
// what the next one starts from, a frame that fails leaves nothing behind,
// and a change to a list entry goes into the variant the calls chose. Each
// frame is compared with a new facade given the same calls.

#include "BildEntwicklungInterface1.h"
#include "ListenWerte.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

using BE = BildEntwicklungInterface1;
using Liste = std::vector<std::array<int, 4>>;

constexpr int R = 24, C = 32;

std::vector<uint16_t> Mosaik()
{
    std::vector<uint16_t> m(std::size_t(R) * C);
    for (int y = 0; y < R; ++y)
        for (int x = 0; x < C; ++x)
            m[std::size_t(y) * C + std::size_t(x)] = uint16_t((y * 97 + x * 61 + (x * y) % 17 * 13) % 4000 + 40);
    return m;
}

// The tone-mapping block 20001 of functions 74 to 78 at its defaults, or
// with its real numbers pushed so far that a frame shows which it ran on.
void Ton(BE& be, bool stark, int* iw, double* dw)
{
    be.Interpolation->HolePrmWerte(20001, iw, dw);
    if (stark) {
        dw[0] = 0.95;
        dw[1] = 0.9;
    }
}

struct Fassade {
    std::unique_ptr<BE> be{ErzeugeBildEntwicklungInterface1(0)};

    Fassade(ProzessPrmListe2& liste, int sets)
    {
        EXPECT_EQ(be->SetzePrmListe(&liste, 0, 0), 0);
        const int p[3] = {1, sets, 0};
        be->SetzePrmWerte(7000, p, nullptr);
        int iw[64] = {};
        double dw[64] = {};
        EXPECT_EQ(0, be->HolePrmWerte(4000, iw, dw));
        iw[2] = 4095;
        be->SetzePrmWerte(4000, iw, dw);
    }

    // Block 5000 choosing the general demosaicing list 3000 and variant
    // `bm` of list 1000; the demosaicing and the 8-bit output set directly.
    void Waehlen(int bm = 0)
    {
        int wahl[14] = {};
        wahl[0] = bm;
        wahl[6] = wahl[7] = -1;
        be->SetzePrmWerte(5000, wahl, nullptr);
    }
    void Grundlisten()
    {
        Waehlen();
        fixtures::ListeSetzen(*be, 3000, Liste{{0, 0, 2018, 0}});
        fixtures::ListeSetzen(*be, 14000, Liste{{57, 0, 0, 0}});
    }
    void Setzen(int id, const Liste& l) { fixtures::ListeSetzen(*be, id, l); }

    // A frame, described as a camera program describes each one, into 8-bit
    // RGB (rgb8 false: into RGB planes) with allocation 'fehler' of the
    // development failing (-1: none); its answer and bytes.
    int Bild(bool rgb8, std::vector<uint8_t>& aus, long fehler = -1)
    {
        const int beschreibung[11] = {0, 0, 4095, 0, 0, 0, 0, 0, 0, 0, 0};
        be->SetzePrmWerte(6000, beschreibung, nullptr);
        std::vector<uint16_t> m = Mosaik();
        CI2Matrix ein{R, C, m.data()};
        if (rgb8) {
            aus.assign(std::size_t(R) * C * 3, 0xa5);
            C3I1Matrix a;
            a.rows = R;
            a.columns = C;
            a.data = aus.data();
            const speicherfehler::Scharf scharf(fehler < 0 ? 1L << 40 : fehler, true);
            return be->ProcessingBM_I2_RGB_CI1(&ein, &a);
        }
        std::vector<uint16_t> p[3];
        for (auto& v : p)
            v.assign(std::size_t(R) * C, 0xa5a5);
        C3I2Matrizen a;
        a.Init(R, C, p[0].data(), p[1].data(), p[2].data());
        int e;
        {
            const speicherfehler::Scharf scharf(fehler < 0 ? 1L << 40 : fehler, true);
            e = be->ProcessingBM_I2_RGB_I2(&ein, &a);
        }
        aus.clear();
        for (const auto& v : p)
            for (uint16_t s : v) {
                aus.push_back(uint8_t(s));
                aus.push_back(uint8_t(s >> 8));
            }
        return e;
    }
    std::vector<uint8_t> Bild(bool rgb8)
    {
        std::vector<uint8_t> aus;
        EXPECT_EQ(Bild(rgb8, aus), 0);
        return aus;
    }
};

// A text whose tone-mapping block holds variant 0 (and 1) with the pushed
// numbers; variant 5 stays missing.
void TonText(ProzessPrmListe2& liste, std::initializer_list<int> varianten)
{
    Fassade schreiber(liste, 1);
    int iw[64] = {};
    double dw[64] = {};
    Ton(*schreiber.be, true, iw, dw);
    for (int v : varianten)
        ASSERT_EQ(schreiber.be->SetzeFktPrmWerte(74, v, iw, dw), 0);
}

struct Folge {
    const char* name;
    std::function<void(Fassade&)> vorher;
    bool rgb8Erstes;
    std::function<void(Fassade&)> zwischen;
    bool rgb8Zweites;
};

// A block several functions share holds, for the rest of a frame, what an
// entry of that frame loaded into it; it never holds what an earlier frame
// loaded. The function naming a variant the text lacks put the block back to
// the calls' values only when the load was an earlier frame's, and a new
// facade, loading in the frame it develops, kept it: nearly every byte
// differed.
TEST(BildStart, ASharedBlockHoldsOnlyWhatTheFramesOwnEntriesLoaded)
{
    const Folge folgen[] = {
        {"(A) 1002 loads 78's stored variant at every start, then 74 names a missing one",
         [](Fassade& f) {
             f.Grundlisten();
             f.Setzen(1002, Liste{{78, 1, 20002, 0}});
         },
         true, [](Fassade& f) { f.Setzen(2000, Liste{{74, 5, 20002, 0}}); }, true},
        {"(B) 74 loads its stored variant through one entry point, 77 names a missing one through another",
         [](Fassade& f) {
             f.Grundlisten();
             f.Setzen(2000, Liste{{74, 0, 20002, 0}});
             f.Setzen(2001, Liste{{77, 5, 20002, 0}});
         },
         false, [](Fassade&) {}, true},
    };
    for (const Folge& s : folgen)
        for (int sets : {1, 3}) {
            SCOPED_TRACE(testing::Message() << s.name << ", " << sets << " sets");
            ProzessPrmListe2 liste;
            TonText(liste, {0, 1});
            Fassade alt(liste, sets);
            s.vorher(alt);
            (void)alt.Bild(s.rgb8Erstes);
            s.zwischen(alt);
            const std::vector<uint8_t> zweites = alt.Bild(s.rgb8Zweites);

            Fassade neu(liste, sets);
            s.vorher(neu);
            s.zwischen(neu);
            EXPECT_TRUE(zweites == neu.Bild(s.rgb8Zweites));
        }
}

// A parameter call outside a frame loads what the lists name, as every
// frame's start does again: what it loaded stayed, so a later entry naming
// a variant the text lacks ran on it, where a facade never asked for the
// call runs on the block as the calls left it.
TEST(BildStart, AParameterCallLeavesTheNextFrameAsItIsWithoutIt)
{
    const struct {
        const char* name;
        int (BE::*aufruf)();
    } zeilen[] = {{"ProcessingPrm", &BE::ProcessingPrm}, {"ProcessingPrmA", &BE::ProcessingPrmA}};
    for (const auto& z : zeilen)
        for (int sets : {1, 3}) {
            SCOPED_TRACE(testing::Message() << z.name << ", " << sets << " sets");
            ProzessPrmListe2 liste;
            TonText(liste, {0});
            Fassade mit(liste, sets), ohne(liste, sets);
            for (Fassade* f : {&mit, &ohne}) {
                f->Grundlisten();
                f->Setzen(2000, Liste{{74, 0, 20002, 0}});
            }
            EXPECT_EQ(((*mit.be).*z.aufruf)(), 0);
            for (Fassade* f : {&mit, &ohne})
                f->Setzen(2000, Liste{{74, 5, 20002, 0}});
            EXPECT_TRUE(mit.Bild(true) == ohne.Bild(true));
        }
}

// What a frame reads of the scan holder's block (function 35) and of the
// facade's own image-type block (function 49), with the records that decide
// whether the next frame loads them again.
std::vector<int> EigeneBloecke(BE& be)
{
    std::vector<int> w(2 + 9);
    (void)be.ScanKalibrierung->HolePrmWerte(15001, w.data(), nullptr);
    double d[8] = {};
    (void)be.HolePrmWerte(6001, w.data() + 2, d);
    char scan[BE::kNameGroesse] = {}, typ[BE::kNameGroesse] = {};
    (void)be.ScanKalibrierung->PrmName(15001, scan);
    (void)be.PrmName(6001, typ);
    w.insert(w.end(), scan, scan + BE::kNameGroesse);
    w.insert(w.end(), typ, typ + BE::kNameGroesse);
    w.insert(w.end(), {be.FktVariante[35], be.FktNeuLaden[35], be.FktVariante[49], be.FktNeuLaden[49],
                       be.BildTypVariante});
    return w;
}

// The scan holder's and the facade's own block are loaded by the frames
// whose lists name them (the start loads list 1002 for every entry point)
// like the worker sets' blocks, and went on holding what a frame loaded:
// a later frame naming a variant the text lacks ran on it.
TEST(BildStart, AFrameLeavesTheScanAndImageTypeBlocksAsTheCallsLeftThem)
{
    // Variant 1 of both blocks stored with values a frame would show.
    ProzessPrmListe2 liste;
    {
        Fassade schreiber(liste, 1);
        const int scan[2] = {7, 3};
        ASSERT_EQ(schreiber.be->SetzeFktPrmWerte(35, 1, scan, nullptr), 0);
        const int typ[9] = {4, 1, 2, 2, 2, 2, 2, 1, 0};
        ASSERT_EQ(schreiber.be->SetzeFktPrmWerte(49, 1, typ, nullptr), 0);
    }
    const struct {
        const char* name;
        int liste;
        Liste eintraege;
        bool bild; // else a parameter call
    } zeilen[] = {
        {"35 in list 1002, which the entry point does not run", 1002, {{35, 1, 15002, 0}}, true},
        {"49 in list 1002", 1002, {{49, 1, 0, 0}}, true},
        {"49 run in list 1000", 1000, {{49, 1, 0, 0}}, true},
        {"35 and 49 in list 1002, a parameter call", 1002, {{35, 1, 15002, 0}, {49, 1, 0, 0}}, false},
    };
    for (const auto& z : zeilen) {
        SCOPED_TRACE(z.name);
        Fassade alt(liste, 2), neu(liste, 2);
        for (Fassade* f : {&alt, &neu}) {
            f->Grundlisten();
            f->Setzen(z.liste, z.eintraege);
        }
        if (z.bild)
            (void)alt.Bild(true);
        else
            EXPECT_EQ(alt.be->ProcessingPrm(), 0);
        EXPECT_EQ(EigeneBloecke(*alt.be), EigeneBloecke(*neu.be));
    }
}

// The fixture shows the fault: the stored variant and the defaults develop
// apart.
TEST(BildStart, TheStoredToneMappingDevelopsOtherwiseThanTheDefaults)
{
    ProzessPrmListe2 liste;
    TonText(liste, {0});
    Fassade gespeichert(liste, 1), ohne(liste, 1);
    gespeichert.Grundlisten();
    ohne.Grundlisten();
    gespeichert.Setzen(2000, Liste{{74, 0, 20002, 0}});
    ohne.Setzen(2000, Liste{{74, 5, 20002, 0}});
    EXPECT_FALSE(gespeichert.Bild(true) == ohne.Bild(true));
}

// A frame that fails at one of its allocations (after its start loaded list
// 1002's variants, or anywhere else) leaves the next frame as it is on a
// facade that never developed the failed one.
TEST(BildStart, AFrameThatFailedLeavesTheNextOneAsIfItHadNeverRun)
{
    ProzessPrmListe2 liste;
    TonText(liste, {0, 1});
    const auto aufrufe = [](Fassade& f) {
        f.Grundlisten();
        f.Setzen(1002, Liste{{78, 1, 20002, 0}});
        f.Setzen(2000, Liste{{74, 5, 20002, 0}});
    };
    std::vector<uint8_t> ref;
    long zahl = 0;
    {
        Fassade f(liste, 1);
        aufrufe(f);
        ASSERT_EQ(f.Bild(true, ref), 0);
        zahl = speicherfehler::Gezaehlt();
    }
    ASSERT_GT(zahl, 0);
    // Every facade costs its build: a spread of the points keeps the test
    // short, the drawn sequences take the rest.
    for (long k = 0; k < zahl; k += std::max(1L, zahl / 24)) {
        SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << zahl);
        Fassade f(liste, 1);
        aufrufe(f);
        std::vector<uint8_t> erstes;
        const int e = f.Bild(true, erstes, k);
        // A refusal of the checks writes nothing; a failure after them a
        // black frame.
        if (e == 0)
            EXPECT_TRUE(erstes == ref);
        else
            EXPECT_TRUE(std::all_of(erstes.begin(), erstes.end(), [](uint8_t b) { return b == 0; }) ||
                        std::all_of(erstes.begin(), erstes.end(), [](uint8_t b) { return b == 0xa5; }))
                << "code " << e;
        EXPECT_TRUE(f.Bild(true) == ref);
    }
}

// Block 5000 set directly to choose variant 1 of list 1000, then a switch:
// the next frame loaded the chosen variant over the switch, and a save wrote
// the list held before the choice into variant 1's place, which lost its
// entry 105. The switch holds, in the chosen variant, with that variant's
// own entries.
TEST(BildStart, ASwitchAfterAChoiceGoesIntoTheChosenVariant)
{
    const Liste variante0{{81, 0, 11013, 0}};
    const Liste variante1{{81, 0, 11013, 0}, {105, 0, 0, 0}};
    const Liste geschaltet{{81, 0, 11013, 1}, {105, 0, 0, 0}};
    // A text of list 1000 in variants 0 and 1 (the second as switched).
    const auto text = [&](ProzessPrmListe2& liste, const Liste& zweite) {
        Fassade schreiber(liste, 1);
        schreiber.Setzen(1000, variante0);
        ASSERT_EQ(schreiber.be->SchreibePrmBlockInPrmListe(1000, 0), 0);
        schreiber.Setzen(1000, zweite);
        ASSERT_EQ(schreiber.be->SchreibePrmBlockInPrmListe(1000, 1), 0);
    };
    ProzessPrmListe2 refListe;
    text(refListe, geschaltet);
    Fassade referenz(refListe, 2);
    referenz.Grundlisten();
    referenz.Waehlen(1);
    const std::vector<uint8_t> ref = referenz.Bild(true);

    const struct {
        const char* name;
        bool bildVorher;
        bool speichern;
    } zeilen[] = {
        {"switch", false, false},
        {"switch after a frame", true, false},
        {"switch, saved", false, true},
        {"switch after a frame, saved", true, true},
    };
    for (const auto& z : zeilen) {
        SCOPED_TRACE(z.name);
        ProzessPrmListe2 liste;
        text(liste, variante1);
        Fassade f(liste, 2);
        f.Grundlisten();
        if (z.bildVorher)
            (void)f.Bild(true);
        f.Waehlen(1);
        EXPECT_EQ(f.be->SetzeFktAus(81, 1, z.speichern), 0);
        EXPECT_TRUE(f.Bild(true) == ref);
        EXPECT_TRUE(f.Bild(true) == ref) << "a second frame";
        if (!z.speichern)
            continue;
        // The caller's text holds variant 1 with the switch and both entries.
        Fassade leser(liste, 1);
        ASSERT_EQ(leser.be->LesePrmBlock(1000, 1, &liste), 0);
        int iw[BE::kMaxInt] = {};
        double dw[BE::kMaxDouble] = {};
        ASSERT_EQ(leser.be->HolePrmWerte(1000, iw, dw), 0);
        EXPECT_EQ(std::vector<int>(iw, iw + 9), (std::vector<int>{2, 81, 0, 11013, 1, 105, 0, 0, 0}));
    }
}

} // namespace
