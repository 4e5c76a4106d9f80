// The dispatcher and its run log, the list runners and the size and setting
// checks of the development facade.

#include "BildEntwicklungInterface1.h"
#include "ListenWerte.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Fassade {
    ProzessPrmListe2 liste;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};

    Fassade() { EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0)); }

    void Liste(int id, std::vector<std::array<int, 4>> eintraege)
    {
        fixtures::ListeSetzen(*be, id, eintraege);
    }

    std::array<int, 6> Record(int k) const
    {
        std::array<int, 6> r{};
        for (int i = 0; i < 6; ++i)
            r[std::size_t(i)] = be->ErgebnisListe[k][i];
        return r;
    }
};

// The first five fields of a record; the sixth is a time.
std::array<int, 5> Ohne(const std::array<int, 6>& r)
{
    return {r[0], r[1], r[2], r[3], r[4]};
}

} // namespace

TEST(Dispatcher, ReloadsOnceForANewVariantThenKeepsIt)
{
    Fassade f;
    f.be->ErgebnisAnzahl = 0;
    EXPECT_EQ(f.be->FunktionAusfuehren(9, 3, 7), 0);
    EXPECT_EQ(f.be->FunktionAusfuehren(9, 3, 7), 0);
    EXPECT_EQ(f.be->ErgebnisAnzahl, 2);
    EXPECT_EQ(Ohne(f.Record(0)), (std::array<int, 5>{9, 3, 7, 1, 0}));
    EXPECT_EQ(Ohne(f.Record(1)), (std::array<int, 5>{9, 3, 7, 0, 0}));

    // New worker sets hold no function's parameters yet.
    const int sets[3] = {0, 2, 0};
    f.be->SetzePrmWerte(7000, sets, nullptr);
    f.be->ErgebnisAnzahl = 0;
    EXPECT_EQ(0, f.be->FunktionAusfuehren(9, 3, 7));
    EXPECT_EQ(f.Record(0)[3], 1);
}

TEST(Dispatcher, NumbersWithoutAStageRunNothingAndAnswerMinusOne)
{
    Fassade f;
    // Check codes, gaps, 108 and numbers outside the catalogue, among them
    // numbers no per-function array holds.
    for (int fkt : {41, 64, 65, 68, 71, 80, 83, 88, 94, 108, 118, 199, 200, 5000, -1, -7}) {
        f.be->ErgebnisAnzahl = 0;
        EXPECT_EQ(f.be->FunktionAusfuehren(fkt, 0, 0), -1) << fkt;
        EXPECT_EQ(f.Record(0)[0], fkt);
        EXPECT_EQ(f.Record(0)[4], -1);
        EXPECT_EQ(f.be->ErgebnisAnzahl, 1);
    }
}

TEST(Dispatcher, AFullLogKeepsTheFirstCallsAndOverwritesItsLastRecord)
{
    Fassade f;
    f.be->ErgebnisKapazitaet = 3;
    f.be->ErgebnisAnzahl = 0;
    for (int a = 0; a < 6; ++a)
        EXPECT_EQ(0, f.be->FunktionAusfuehren(9, 0, a));
    EXPECT_EQ(f.be->ErgebnisAnzahl, 3);
    EXPECT_EQ(f.Record(0)[2], 0);
    EXPECT_EQ(f.Record(1)[2], 1);
    EXPECT_EQ(f.Record(2)[2], 2);
    EXPECT_EQ(f.Record(3)[2], 5);

    // A capacity beyond the log's room stays inside it.
    f.be->ErgebnisKapazitaet = 100000;
    f.be->ErgebnisAnzahl = 0;
    for (int a = 0; a < 2 * BildEntwicklungInterface1::kErgebnisRaum; ++a)
        EXPECT_EQ(0, f.be->ErgebnisEintragen(41, a));
    EXPECT_EQ(f.be->ErgebnisAnzahl, BildEntwicklungInterface1::kErgebnisRaum - 1);
}

TEST(Dispatcher, ErgebnisEintragenWritesACheckRecord)
{
    Fassade f;
    f.be->ErgebnisAnzahl = 0;
    EXPECT_EQ(f.be->ErgebnisEintragen(94, 2), 0);
    EXPECT_EQ(Ohne(f.Record(0)), (std::array<int, 5>{94, 0, 0, 0, 2}));
    EXPECT_EQ(f.be->ErgebnisAnzahl, 1);
}

TEST(ListRunner, SkipsEntriesSwitchedOffButSetsTheirParameters)
{
    Fassade f;
    f.Liste(2000, {{9, 1, 4, 0}, {86, 2, 5, 1}, {87, 3, 6, 0}});
    f.be->ErgebnisAnzahl = 0;
    EXPECT_EQ(f.be->RGB_I2_PipelineAusfuehren(), 0);
    ASSERT_EQ(f.be->ErgebnisAnzahl, 2);
    EXPECT_EQ(f.Record(0)[0], 9);
    EXPECT_EQ(f.Record(1)[0], 87);
    EXPECT_EQ(f.Record(1)[2], 6);

    f.be->ErgebnisAnzahl = 0;
    f.be->FktNeuLaden[86] = 0;
    f.be->FktVariante[86] = 2;
    EXPECT_EQ(f.be->RGB_I2_PipelinePrm(), 0);
    ASSERT_EQ(f.be->ErgebnisAnzahl, 3);
    EXPECT_EQ(Ohne(f.Record(1)), (std::array<int, 5>{86, 2, -2, 0, 0}));
    EXPECT_EQ(f.Record(0)[2], -2);
    EXPECT_EQ(f.Record(2)[2], -2);
}

TEST(ListRunner, ResolvesFunction115ByTheColourTransformationSetting)
{
    Fassade f;
    f.be->BildKorrekturInt[28] = 2;
    f.Liste(2000, {{115, 0, 0, 0}});
    f.be->ErgebnisAnzahl = 0;
    EXPECT_EQ(0, f.be->RGB_I2_PipelineAusfuehren());
    EXPECT_EQ(f.Record(0)[0], 12);

    // The output list hands its entries on as they stand.
    f.Liste(14000, {{115, 0, 0, 0}});
    f.be->ErgebnisAnzahl = 0;
    EXPECT_EQ(2, f.be->RGB_RGB_CI1_PipelineAusfuehren());
    EXPECT_EQ(f.Record(0)[0], 115);
}

TEST(ListRunner, EmptyListsAndUnknownKindsAndNumbers)
{
    Fassade f;
    f.be->ErgebnisAnzahl = 0;
    EXPECT_EQ(f.be->BM_I2_PipelineAusfuehren(), 0);
    EXPECT_EQ(f.be->ErgebnisAnzahl, 0);

    // Any kind but 1 and 2 runs list 3000; the run sums its entries.
    f.Liste(3000, {{9, 0, 0, 0}, {250, 0, 0, 0}, {64, 0, 0, 0}});
    EXPECT_EQ(f.be->BM_RGB_PipelineAusfuehren(5), -2);
    EXPECT_EQ(f.be->ErgebnisAnzahl, 3);
}

namespace {

struct GroessenFall {
    std::vector<std::array<int, 4>> liste3000; // empty: no demosaicing list chosen
    int ein[2];
    int aus[2];
    int erwartet;
};

} // namespace

TEST(Checks, PruefeGroessenFollowsTheChosenDemosaicingList)
{
    const GroessenFall faelle[] = {
        {{}, {1000, 1000}, {1000, 1000}, 0},
        {{}, {1000, 1001}, {1000, 1001}, 3},
        {{}, {1000, 1000}, {1000, 998}, 3},
        {{{16, 0, 0, 0}}, {1000, 800}, {500, 400}, 0},
        {{{16, 0, 0, 0}}, {1000, 800}, {500, 401}, 3},
        {{{16, 0, 0, 0}}, {1000, 800}, {1000, 800}, 3},
        {{{16, 0, 0, 1}}, {1000, 800}, {500, 400}, 0},
        {{{27, 0, 0, 0}}, {1000, 808}, {250, 202}, 0},
        {{{27, 0, 0, 0}}, {1000, 808}, {250, 200}, 3},
        {{{21, 0, 0, 0}}, {100, 80}, {200, 40}, 0},
        {{{16, 0, 0, 0}, {9, 0, 0, 0}}, {1000, 800}, {500, 400}, 3},
        {{{16, 0, 0, 0}, {9, 0, 0, 0}}, {1000, 800}, {1000, 800}, 0},
        // The smallest int is even and equal to itself: negative sizes are
        // refused all the same.
        {{}, {-2147483647 - 1, 2}, {-2147483647 - 1, 2}, 3},
        {{}, {2, -2}, {2, -2}, 3},
        {{{16, 0, 0, 0}, {9, 0, 0, 0}}, {-2147483647 - 1, 2}, {-2147483647 - 1, 2}, 3},
    };
    for (const GroessenFall& c : faelle) {
        Fassade f;
        std::vector<int> wahl(14, 0);
        wahl[7] = -1;
        if (c.liste3000.empty())
            wahl[2] = -1;
        f.be->SetzePrmWerte(5000, wahl.data(), nullptr);
        f.Liste(3000, c.liste3000);
        f.be->ErgebnisAnzahl = 0;
        EXPECT_EQ(f.be->PruefeGroessen(c.ein, c.aus), c.erwartet) << c.ein[1] << " " << c.aus[0] << " " << c.aus[1];
        EXPECT_EQ(Ohne(f.Record(0)), (std::array<int, 5>{41, 0, 0, 0, c.erwartet}));
    }
}

TEST(Checks, SettingChecksRefuseImpossibleValuesAndAllFourRun)
{
    Fassade f;
    f.be->ErgebnisAnzahl = 0;
    f.be->BildKorrekturInt[0] = 100;
    f.be->BildKorrekturInt[2] = 99;
    EXPECT_EQ(f.be->PruefeBildKorrekturPrm(), 2);
    EXPECT_EQ(Ohne(f.Record(0)), (std::array<int, 5>{68, 0, 0, 0, 2}));
    f.be->BildKorrekturInt[2] = 100;
    EXPECT_EQ(f.be->PruefeBildKorrekturPrm(), 0);
    for (int k : {1, 8, 9, 10, 11, 12, 13, 18}) {
        f.be->BildKorrekturInt[k] = 2;
        EXPECT_EQ(f.be->PruefeBildKorrekturPrm(), 2) << k;
        f.be->BildKorrekturInt[k] = 0;
    }
    f.be->BildKorrekturInt[3] = 4;
    EXPECT_EQ(f.be->PruefeBildKorrekturPrm(), 2);
    f.be->BildKorrekturInt[3] = 0;

    struct {
        int index, wert, erwartet;
    } const farbe[] = {{2, -1, 2}, {0, 1, 2}, {3, 4, 2}, {5, -1, 2}, {8, 13, 2}, {8, 12, 0}, {3, 3, 0}};
    for (const auto& c : farbe) {
        f.be->SetzePrmWerte(6000, std::vector<int>(11, 0).data(), nullptr);
        f.be->BildInOutInt[c.index] = c.wert;
        EXPECT_EQ(f.be->PruefeFarbPrm(), c.erwartet) << c.index;
    }

    // Both blocks refused: the sum, and a record of every check in order.
    f.be->BildInOutInt[0] = 1;
    f.be->BildInOutInt[2] = 0;
    f.be->BildKorrekturInt[0] = 100;
    f.be->BildKorrekturInt[2] = 99;
    f.be->ErgebnisAnzahl = 0;
    EXPECT_EQ(f.be->PruefePrm(), 4);
    ASSERT_EQ(f.be->ErgebnisAnzahl, 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f.Record(k)[0], 65 + k);
        EXPECT_EQ(f.Record(k)[4], k < 2 ? 0 : 2);
    }
}

// The other size checks of the entry points refuse negative sizes as well.
TEST(Checks, NegativeSizesAreRefusedByEveryEntryCheck)
{
    Fassade f;
    const int kMin = -2147483647 - 1;
    const int neg[2] = {kMin, 2};
    C3I2Matrizen rgb;
    rgb.rows = kMin;
    rgb.columns = 2;
    C3I1Matrix rgb8;
    rgb8.rows = kMin;
    rgb8.columns = 2;
    EXPECT_EQ(f.be->PruefeGroesseGerade(neg), 3);
    EXPECT_EQ(f.be->PruefeGeradeBM(neg), 3);
    EXPECT_EQ(f.be->PruefeGeradeRGB(&rgb), 3);
    EXPECT_EQ(f.be->PruefeGleicheGroesse(neg, &rgb8), 3);
    EXPECT_EQ(f.be->PruefeGroessenCI1(neg, &rgb8), 3);
    EXPECT_EQ(f.be->PruefeGroessenRGB(neg, &rgb), 3);
    const int gut[2] = {2, 2};
    EXPECT_EQ(f.be->PruefeGroesseGerade(gut), 0);
}

// Settings whose arithmetic would leave int (a black level near the
// smallest int) or whose fixed-point factors could not be formed (white
// gains and colour-balance values of 1e300, infinite or undefined) are
// refused by the setting checks that every entry point runs.
TEST(Checks, SettingChecksRefuseValuesWhoseArithmeticOverflows)
{
    const double kNan = std::nan("");
    enum Wo { InOutInt, KorrekturInt, KorrekturDouble };  // block 6000 int, block 4000 int, block 4000 double
    struct {
        Wo wo;
        int index;
        double wert;
        int erwartet;
    } const faelle[] = {
        {InOutInt, 0, -2147483647, 2},       {InOutInt, 0, -65536, 2},           {InOutInt, 0, -65535, 0},
        {KorrekturInt, 0, -2147483647, 2},   {KorrekturInt, 0, -65535, 0},
        {KorrekturDouble, 0, 1e300, 2},      {KorrekturDouble, 1, -1e300, 2},    {KorrekturDouble, 2, kNan, 2},
        {KorrekturDouble, 6, 1e300, 2},      {KorrekturDouble, 9, HUGE_VAL, 2},  {KorrekturDouble, 0, 1e6, 0},
        {KorrekturDouble, 6, -1e6, 0},       {KorrekturDouble, 0, 1.4, 0},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.wo << " " << c.index << " " << c.wert);
        Fassade f;
        f.be->BildKorrekturInt[2] = 16383;
        f.be->BildInOutInt[2] = 16383;
        if (c.wo == InOutInt)
            f.be->BildInOutInt[c.index] = int(c.wert);
        else if (c.wo == KorrekturInt)
            f.be->BildKorrekturInt[c.index] = int(c.wert);
        else
            f.be->BildKorrekturDouble[c.index] = c.wert;
        EXPECT_EQ(c.wo == InOutInt ? f.be->PruefeFarbPrm() : f.be->PruefeBildKorrekturPrm(), c.erwartet);
    }
}

TEST(Checks, ZielGroesseOfTheReducingAndRivaVerezFunctions)
{
    struct {
        int f, phase, R, C, r, c;
    } const faelle[] = {
        {21, 3, 1000, 2000, 1998, 998}, {20, 3, 1000, 2000, 999, 499}, {20, 0, 1000, 2000, 1000, 500},
        {23, 1, 100, 101, 100, 50},     {58, 0, 100, 101, 100, 51},    {24, 2, 100, 100, 198, 100},
        {25, 0, 100, 800, 100, 100},    {26, 0, 100, 800, 200, 200},   {90, 0, 100, 600, 100, 100},
        {91, 1, 100, 601, 200, 200},    {16, 0, 1002, 806, 500, 402},  {27, 0, 1000, 808, 250, 202},
        {37, 3, 1001, 33, 1001, 33},
    };
    Fassade f;
    for (const auto& c : faelle) {
        const int ein[2] = {c.R, c.C};
        int aus[2] = {-5, -5};
        EXPECT_EQ(f.be->ZielGroesse(c.f, 0, ein, aus, c.phase), 0);
        EXPECT_EQ(aus[0], c.r) << c.f;
        EXPECT_EQ(aus[1], c.c) << c.f;
    }
}

TEST(Checks, DemosaikZielGroesseOnlyForASingleActiveEntry)
{
    struct {
        std::vector<std::array<int, 4>> liste;
        int rows, cols;
    } const faelle[] = {
        {{{16, 0, 0, 0}}, 500, 400},
        {{{16, 0, 0, 1}}, 1000, 800},
        {{{16, 0, 0, 0}, {9, 0, 0, 0}}, 1000, 800},
    };
    for (const auto& c : faelle) {
        Fassade f;
        std::vector<int> wahl(14, 0);
        wahl[7] = -1;
        f.be->SetzePrmWerte(5000, wahl.data(), nullptr);
        f.Liste(3000, c.liste);
        CI2Matrix ein{1000, 800, nullptr};
        CI2Matrix aus;
        EXPECT_EQ(f.be->DemosaikZielGroesse(&ein, &aus, 0), 0);
        EXPECT_EQ(aus.rows, c.rows);
        EXPECT_EQ(aus.columns, c.cols);
    }
}

// Sizes are computed in 64 bits: one that does not fit an int, or a Bayer
// phase outside 0 to 3, is refused with 3 and the caller's record kept.
TEST(Checks, DemosaikZielGroesseRefusesSizesOutsideIntAndPhasesOutsideTheCell)
{
    struct {
        int f, rows, cols, phase, ergebnis, r, c;
    } const faelle[] = {
        {21, 2147483646, 1000, 0, 3, -5, -5},      // twice the rows
        {24, 1073741824, 1000, 0, 3, -5, -5},      // 2^31 rows
        {20, 1000, 2000, -2147483647 - 1, 3, -5, -5},
        {20, 1000, 2000, 4, 3, -5, -5},
        {20, 1000, 2000, -1, 3, -5, -5},
        // The largest that fits an int: the variant's border strips cannot
        // be placed in it, and the service refuses it as the run would.
        {21, 1073741823, 1000, 1, 3, -5, -5},
        {21, 100000, 1000, 1, 0, 200000, 498},
        // The size the development takes: twice the mosaic's rows in any
        // phase, the even count of the columns written.
        {21, 1000, 2000, 3, 0, 2000, 998},
        {20, 1000, 2002, 3, 0, 1000, 500},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.f << ": " << c.rows << " x " << c.cols << ", phase " << c.phase);
        Fassade f;
        std::vector<int> wahl(14, 0);
        wahl[7] = -1;
        f.be->SetzePrmWerte(5000, wahl.data(), nullptr);
        f.Liste(3000, {{c.f, 0, 0, 0}});
        CI2Matrix ein{c.rows, c.cols, nullptr};
        CI2Matrix aus{-5, -5, nullptr};
        EXPECT_EQ(f.be->DemosaikZielGroesse(&ein, &aus, c.phase), c.ergebnis);
        EXPECT_EQ(aus.rows, c.r);
        EXPECT_EQ(aus.columns, c.c);
    }
}

TEST(Checks, BmRgbArtNeedsExactlyOneChosenList)
{
    Fassade f;
    int art = 7;
    EXPECT_EQ(f.be->BmRgbArt(&art), 2); // the reset chooses all three
    EXPECT_EQ(art, -1);
    struct {
        int p2, p6, p7, ergebnis, art;
    } const faelle[] = {{0, -1, -1, 0, 0}, {-1, 3, -1, 0, 1}, {-1, -1, 0, 0, 2}, {-1, -1, -1, 2, -1}, {0, -1, 0, 2, -1}};
    for (const auto& c : faelle) {
        f.be->PipelineAuswahl[2] = c.p2;
        f.be->PipelineAuswahl[6] = c.p6;
        f.be->PipelineAuswahl[7] = c.p7;
        EXPECT_EQ(f.be->BmRgbArt(&art), c.ergebnis);
        EXPECT_EQ(art, c.art);
    }
}

TEST(Checks, VerkleinerungReducesByTheSubsamplingFactorAndGuardsTheOutput)
{
    Fassade f;
    std::vector<uint16_t> ein(16 * 24, 700), aus(16 * 24, 0);
    CI2Matrix e{16, 24, ein.data()};
    for (const auto& [fkt, r, c] : {std::array<int, 3>{16, 8, 12}, std::array<int, 3>{27, 4, 6}}) {
        std::fill(aus.begin(), aus.end(), 0);
        CI2Matrix a{16, 24, aus.data()};
        EXPECT_EQ(f.be->VerkleinerungAusfuehren(fkt, 0, &e, &a), 0);
        EXPECT_EQ(a.rows, r);
        EXPECT_EQ(a.columns, c);
        for (int k = 0; k < r * c; ++k)
            ASSERT_EQ(aus[std::size_t(k)], 700) << fkt;
    }
    // An output too small for the result is refused and left alone.
    std::vector<uint16_t> klein(4, 0);
    CI2Matrix k{2, 2, klein.data()};
    EXPECT_EQ(f.be->VerkleinerungAusfuehren(16, 0, &e, &k), 3);
    EXPECT_EQ(k.rows, 2);
    EXPECT_EQ(klein, std::vector<uint16_t>(4, 0));
    // Other functions copy between equal sizes.
    CI2Matrix a{16, 24, aus.data()};
    EXPECT_EQ(f.be->VerkleinerungAusfuehren(37, 0, &e, &a), 0);
    EXPECT_EQ(aus, ein);
}
