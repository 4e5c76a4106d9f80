/*
 * Checks a sequencer that runs a list of filter passes over one plane or three planes, with each
 * pass given by an integer code. The Aufbau fixture wires a settings facade, the pass runner and
 * the sequencer together and lays out the integer and pointer tables the sequencer reads. A test
 * writes its codes into the table with Passe, runs the sequencer, then compares output, input and
 * the runner's state with expected values or with the same passes made by hand. The order matters:
 * settings are loaded into the runner first, then the type number is set, then the pass runs.
 */
#include "CXMT_Interface.h"
#include "NoiseReduction.h"
#include "RalixInterpolationsInterface1.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::Image;

// Member order matters: lauf is built from facade, sequenz from typen and lauf, and kontext from
// the data pointers of ints and zeiger. Tests therefore change these vectors in place; growing one
// could move its storage and leave kontext pointing at the old block.
struct Aufbau {
    std::unique_ptr<RalixInterpolationsInterface1> facade{ErzeugeRalixInterpolationsInterface1(4095)};
    CXMT_Noise lauf{facade.get(), false, 0};
    int typen[10] = {6002, 6003, 6007, 6005, 6009, 6016, 6010, 6011, 6017, 6020};
    NoiseReduction sequenz{typen, &lauf};
    // Layout used here: settings set 0 starts at 0, set 1 at 50, the pass count sits at 100 and
    // the codes follow from 101 to 119.
    std::vector<int> ints = std::vector<int>(120, 0);
    std::vector<void*> zeiger = std::vector<void*>(40, nullptr);
    NoiseReductionKontext kontext{120, 40, ints.data(), zeiger.data()};

    Aufbau()
    {
        // Both settings sets start from the facade's own noise settings;
        // set 1 has far higher channel thresholds.
        int iw[RalixInterpolationsInterface1::kMaxInt] = {};
        double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
        facade->HolePrmWerte(6001, iw, dw);
        std::copy(iw, iw + 40, ints.begin());
        std::copy(iw, iw + 40, ints.begin() + 50);
        // Raises entries 16 to 18 from 40 in set 0 to 4000 in set 1 (indices 66 to 68), so the
        // same filter type must give a different picture depending on the set.
        for (int k = 16; k <= 18; ++k) {
            ints[std::size_t(k)] = 40;
            ints[std::size_t(50 + k)] = 4000;
        }
    }
    // A code is ten times the settings set plus the index into typen: 3 means set 0 and typen[3] =
    // 6005, 12 means set 1 and typen[2] = 6007. Room is left for 19 codes, and the copy does not
    // check this.
    void Passe(std::vector<int> codes)
    {
        ints[100] = int(codes.size());
        std::copy(codes.begin(), codes.end(), ints.begin() + 101);
    }
    // Reads the settings back from the facade rather than from ints, so a test sees what the run
    // really put there.
    std::vector<int> Block6001()
    {
        int iw[RalixInterpolationsInterface1::kMaxInt] = {};
        double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
        facade->HolePrmWerte(6001, iw, dw);
        return std::vector<int>(iw, iw + 40);
    }
};

TEST(NoiseReduction, NoPassesLeaveOutputOrCopyThePlanes)
{
    Aufbau a;
    a.Passe({});
    Image ein = testsupport::Noisy(16, 20, 1000, 200, 3);
    Image aus(16, 20, 9);
    // Sizes are passed as columns, then rows, while Image takes rows first. With an empty list the
    // single-plane call succeeds without touching the output, so the fill value 9 remains.
    EXPECT_EQ(a.sequenz.Filterung(&a.kontext, 20, 16, ein.samples.data(), aus.samples.data()), 0);
    EXPECT_EQ(aus.samples, std::vector<uint16_t>(320, 9));

    Image e2 = testsupport::Noisy(16, 20, 900, 100, 4), e3 = testsupport::Noisy(16, 20, 800, 100, 5);
    Image a1(16, 20, 9), a2(16, 20, 9), a3(16, 20, 9);
    EXPECT_EQ(a.sequenz.FilterungRGB(&a.kontext, 20, 16, ein.samples.data(), e2.samples.data(), e3.samples.data(),
                                     a1.samples.data(), a2.samples.data(), a3.samples.data()),
              0);
    // The three-plane call behaves differently with an empty list: it copies each input plane to
    // its output.
    EXPECT_EQ(a1.samples, ein.samples);
    EXPECT_EQ(a2.samples, e2.samples);
    EXPECT_EQ(a3.samples, e3.samples);
}

TEST(NoiseReduction, PassCodesChooseTypeAndSettingsSet)
{
    const Image quelle = testsupport::Noisy(24, 24, 1500, 300, 7);
    std::vector<uint16_t> ergebnis[2];
    for (int satz : {0, 1}) {
        Aufbau a;
        a.Passe({satz == 0 ? 3 : 13});
        Image ein = quelle, aus(24, 24, 0);
        ASSERT_EQ(a.sequenz.Filterung(&a.kontext, 24, 24, ein.samples.data(), aus.samples.data()), 0);
        EXPECT_EQ(a.lauf.nummer, 6005);
        const std::vector<int> block = a.Block6001();
        for (int k = 0; k < 40; ++k) {
            // Only the entries Gehalten accepts are compared, each with its counterpart in the
            // chosen set, at offset 0 or 50.
            if (CXMT_Noise::Gehalten(k)) {
                EXPECT_EQ(block[std::size_t(k)], a.ints[std::size_t(50 * satz + k)]) << k;
            }
        }
        // A single pass leaves the input as it was; with two passes the input plane is
        // overwritten, as the next test shows.
        EXPECT_EQ(ein.samples, quelle.samples);
        ergebnis[satz] = aus.samples;
    }
    EXPECT_NE(ergebnis[0], quelle.samples);
    EXPECT_NE(ergebnis[0], ergebnis[1]);
}

TEST(NoiseReduction, SecondPassFiltersTheFirstPassOutput)
{
    const Image quelle = testsupport::Noisy(24, 32, 1500, 300, 8);
    // The two passes by hand.
    Aufbau hand;
    CBereich_Offset ganz;
    // The edges are inclusive and given as left, top, right, bottom, so 31 and 23 cover 32 columns
    // by 24 rows.
    EXPECT_EQ(1, ganz.InitMitOffset(0, 0, 31, 23, 0));
    Image e = quelle, erst(24, 32), zweit(24, 32);
    hand.sequenz.LadeParameterSatz(0, 120, 40, hand.ints.data(), hand.zeiger.data());
    hand.lauf.nummer = 6005;
    ASSERT_EQ(hand.lauf.EinKanalLauf(32, 24, e.samples.data(), &ganz, erst.samples.data()), 0);
    hand.sequenz.LadeParameterSatz(1, 120, 40, hand.ints.data(), hand.zeiger.data());
    hand.lauf.nummer = 6007;
    // The second pass gets a copy, so erst still holds the pure first-pass result for the
    // comparison with ein below.
    Image e2 = erst;
    ASSERT_EQ(hand.lauf.EinKanalLauf(32, 24, e2.samples.data(), &ganz, zweit.samples.data()), 0);

    Aufbau a;
    a.Passe({3, 12});
    Image ein = quelle, aus(24, 32);
    ASSERT_EQ(a.sequenz.Filterung(&a.kontext, 32, 24, ein.samples.data(), aus.samples.data()), 0);
    EXPECT_EQ(aus.samples, zweit.samples);
    // The sequencer uses the caller's input plane as the buffer between passes: after two passes
    // it holds the first result and aus the second. Callers who still need the source must copy it
    // first.
    EXPECT_EQ(ein.samples, erst.samples);

    // Three planes: the same chain on each plane's data.
    Aufbau rgb;
    rgb.Passe({3, 12});
    Image p[3] = {quelle, testsupport::Noisy(24, 32, 1200, 200, 9), testsupport::Noisy(24, 32, 900, 250, 10)};
    Image q[3] = {Image(24, 32), Image(24, 32), Image(24, 32)};
    ASSERT_EQ(rgb.sequenz.FilterungRGB(&rgb.kontext, 32, 24, p[0].samples.data(), p[1].samples.data(),
                                       p[2].samples.data(), q[0].samples.data(), q[1].samples.data(),
                                       q[2].samples.data()),
              0);
    EXPECT_EQ(rgb.lauf.nummer, 6007);
    EXPECT_NE(q[0].samples, p[0].samples);
    EXPECT_NE(p[0].samples, quelle.samples);
}

TEST(NoiseReduction, SettingsLoadNeedsFullTables)
{
    Aufbau a;
    // A marker value that a refused load must leave in place.
    a.lauf.werte[4] = -5;
    EXPECT_EQ(a.sequenz.LadeParameterSatz(0, 119, 40, a.ints.data(), a.zeiger.data()), -1);
    EXPECT_EQ(a.sequenz.LadeParameterSatz(0, 120, 39, a.ints.data(), a.zeiger.data()), -2);
    EXPECT_EQ(a.lauf.werte[4], -5);
    int marke[6];
    for (int k = 0; k < 6; ++k)
        a.zeiger[std::size_t(20 + k)] = &marke[k];
    // Entry 21 of set 1 is taken over, while entry 19, given 55 on the next line, is not.
    a.ints[50 + 21] = 77;
    a.ints[50 + 19] = 55;
    EXPECT_EQ(a.sequenz.LadeParameterSatz(1, 120, 40, a.ints.data(), a.zeiger.data()), 0);
    EXPECT_EQ(a.lauf.werte[21], 77);
    EXPECT_NE(a.lauf.werte[19], 55);
    // The six pointers of set 1 start at zeiger[20] and arrive in a different order, for instance
    // the second one in slot 0. Only their addresses count; marke is never read.
    const void* erwartet[6] = {&marke[1], &marke[0], &marke[2], &marke[5], &marke[3], &marke[4]};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(a.lauf.zeiger[k], erwartet[k]) << k;
}

TEST(NoiseReduction, BadPassListsAreRefusedBeforeAnyPass)
{
    struct Fall {
        int intAnzahl;
        std::vector<int> codes;
        // A value of -1 keeps the count written by Passe; any other value replaces it, to claim
        // more codes than the table can hold.
        int pruefAnzahl;
        int erwartet;
    } faelle[] = {
        {120, {3, 20}, -1, -1},          // code beyond the type table
        {120, {-1}, -1, -1},
        {120, {}, 20, -1},               // 20 passes: codes past int 119
        {110, {3}, -1, -1},              // the list fits, the settings load fails
    };
    for (const Fall& f : faelle) {
        Aufbau a;
        a.Passe(f.codes);
        if (f.pruefAnzahl >= 0)
            a.ints[100] = f.pruefAnzahl;
        // Only the stated length shrinks; the vector keeps its 120 entries. With 110, the code at
        // index 101 still fits, but the settings load asks for 120.
        a.kontext.intAnzahl = f.intAnzahl;
        const Image quelle = testsupport::Noisy(8, 8, 1000, 100, 2);
        Image ein = quelle, aus(8, 8, 3);
        EXPECT_EQ(a.sequenz.Filterung(&a.kontext, 8, 8, ein.samples.data(), aus.samples.data()), f.erwartet);
        EXPECT_EQ(aus.samples, std::vector<uint16_t>(64, 3));
        EXPECT_EQ(ein.samples, quelle.samples);
    }
    Aufbau a;
    Image bild(8, 8);
    EXPECT_EQ(a.sequenz.Filterung(nullptr, 8, 8, bild.samples.data(), bild.samples.data()), -1);
}

} // namespace
