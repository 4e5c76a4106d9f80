/*
 * Checks the growing list of colour triples and the operations built on it: chromaticity forms,
 * grouping of equal colours, filters and Lab sensitivities. Fill and Entries turn lists into plain
 * vectors and back, so that a whole list can be compared at once. Throughout, anzahl is the number
 * of valid entries and kapazitaet the reserved room, and reads and filters must go by the former.
 * Outputs are often passed in with a wrong size to show that the operations set it themselves.
 */
#include "DVektor.h"
#include "FarbTripelVektor.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <new>
#include <vector>

namespace {

using T3 = std::vector<double>;

void Fill(FarbTripelVektor& list, std::initializer_list<T3> entries)
{
    for (const T3& t : entries)
        list.Add(t[0], t[1], t[2]);
}

// Reads up to anzahl and not to kapazitaet, so reserved but unused slots stay out of comparisons.
std::vector<T3> Entries(const FarbTripelVektor& list)
{
    std::vector<T3> out;
    for (int k = 0; k < list.anzahl; ++k)
        out.push_back({list.eintraege[k].v[0], list.eintraege[k].v[1], list.eintraege[k].v[2]});
    return out;
}

} // namespace

TEST(FarbTripelVektor, GrowsBy250AndKeepsItsEntries)
{
    FarbTripelVektor eins(1);
    EXPECT_EQ(eins.Add(1, 2, 3), 1);
    EXPECT_EQ(eins.kapazitaet, 1);
    EXPECT_EQ(eins.Add(4, 5, 6), 2);
    // The full list of one grows by a fixed 250, not by doubling, and the older entry has to
    // survive the move.
    EXPECT_EQ(eins.kapazitaet, 251);
    EXPECT_EQ(Entries(eins), (std::vector<T3>{{1, 2, 3}, {4, 5, 6}}));

    FarbTripelVektor ohne(-1);
    EXPECT_EQ(ohne.kapazitaet, 0);
    // With no storage there is no first entry to fall back on, so the pointer form gives null and
    // the value form a triple of zeros.
    EXPECT_EQ(ohne.Eintrag(0), nullptr);
    EXPECT_EQ(ohne.Wert(0).v[1], 0.0);
    ohne.Add(7, 8, 9);
    EXPECT_EQ(ohne.kapazitaet, 250);

    // A negative size reserves nothing instead of failing.
    EXPECT_EQ(eins.Init(-4), 0);
    EXPECT_EQ(eins.anzahl, 0);
    EXPECT_EQ(eins.kapazitaet, 0);
    EXPECT_EQ(eins.Add(1, 1, 1), 1);
}

// A full list that cannot grow lets the failed allocation out and stays as
// it was: the capacity it claims is the storage it has, so the next entry
// grows it again rather than writing past it.
TEST(FarbTripelVektor, AFailedGrowthOrInitLeavesTheListAsItWas)
{
    FarbTripelVektor list(1);
    Fill(list, {{1, 2, 3}});
    {
        const speicherfehler::Scharf scharf(0);
        // The list is full at one entry, so this call has to allocate and meets the armed failure.
        EXPECT_THROW(list.Add(4, 5, 6), std::bad_alloc);
    }
    EXPECT_EQ(list.anzahl, 1);
    EXPECT_EQ(list.kapazitaet, 1);
    {
        const speicherfehler::Scharf scharf(0);
        // Init would normally empty the list; when its allocation fails, the old entry and
        // capacity must both remain.
        EXPECT_THROW(list.Init(600), std::bad_alloc);
    }
    EXPECT_EQ(list.anzahl, 1);
    EXPECT_EQ(list.kapazitaet, 1);
    EXPECT_EQ(list.Add(4, 5, 6), 2);
    EXPECT_EQ(list.Add(7, 8, 9), 3);
    EXPECT_EQ(Entries(list), (std::vector<T3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

TEST(FarbTripelVektor, ReadsOutsideTheListGiveTheFirstEntry)
{
    FarbTripelVektor list(5);
    Fill(list, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(list.Eintrag(1)->v[0], 4.0);
    // The indices 2 and 4 lie within the five reserved slots but past the two entries, so the
    // limit tested is the count and not the capacity.
    for (int i : {2, -1, 4, 1000})
        EXPECT_EQ(list.Eintrag(i), &list.eintraege[0]) << i;
}

TEST(FarbTripelVektor, ChromaticityFormsLeaveNonPositiveSumsWithoutChromaticity)
{
    struct Fall {
        T3 xyz, xIy, xYy;
    };
    // For (1, 2, 5) the sum is 8, which gives x = 0.125 and y = 0.25. The middle component is the
    // sum in xIy and Y itself in xYy. In the last case the sum of -2 is kept, but x and y become 0
    // because dividing by it would give no usable chromaticity.
    const Fall faelle[] = {
        {{1, 2, 5}, {0.125, 8, 0.25}, {0.125, 2, 0.25}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{-5, 2, 1}, {0, -2, 0}, {0, 2, 0}},
    };
    FarbTripelVektor xyz(1);
    CIE_xIyVektor einzelnIy;
    CIE_xYyVektor einzelnYy;
    for (const Fall& f : faelle) {
        xyz.Add(f.xyz[0], f.xyz[1], f.xyz[2]);
        einzelnIy.AddAusXYZ(f.xyz[0], f.xyz[1], f.xyz[2]);
        einzelnYy.AddAusXYZ(f.xyz[0], f.xyz[1], f.xyz[2]);
    }
    FarbTripelVektor xIy(-1), xYy(-1);
    EXPECT_EQ(xyz.ToxIy(xIy), 1);
    EXPECT_EQ(xyz.ToxYy(xYy), 1);
    std::vector<T3> wantIy, wantYy;
    for (const Fall& f : faelle) {
        wantIy.push_back(f.xIy);
        wantYy.push_back(f.xYy);
    }
    EXPECT_EQ(Entries(xIy), wantIy);
    EXPECT_EQ(Entries(xYy), wantYy);
    // Adding entries one at a time must give the same lists as converting a whole list.
    EXPECT_EQ(Entries(einzelnIy), wantIy);
    EXPECT_EQ(Entries(einzelnYy), wantYy);

    // Into itself: the list is read before it is reset.
    xyz.ToxYy(xyz);
    EXPECT_EQ(Entries(xyz), wantYy);
}

TEST(FarbTripelVektor, MarkiereGleicheFarbenGroupsMultiplesOfOneColour)
{
    FarbTripelVektor list(1);
    Fill(list, {{20, 40, 60},   // 0: representative
                {30, 60, 90},   // 1: (10, 20, 30) * 3
                {40, 80, 120},  // 2: (10, 20, 30) * 4
                {25, 25, 25},   // 3: sum exactly 75 is not dark
                {24, 25, 25},   // 4: dark
                {40, 6, 58},    // 5: representative
                {39, 7, 58},    // 6: differs from 5 by exactly 2 percent
                {80, 12, 116}}); // 7: 5 doubled
    IVektor maske(0);
    EXPECT_EQ(list.MarkiereGleicheFarben(0.0, maske), 4);
    // 0 marks an entry that stands for itself, -1 a dark one, and a positive number is the index
    // of the representative plus one, so entry 7 gets 6 for entry 5. The return value of 4 equals
    // the number of zeros. Adding one keeps a reference to entry 0 distinct from the mark 0.
    EXPECT_EQ(maske.data, (std::vector<int>{0, 1, 1, 0, -1, 0, 0, 6}));

    FarbTripelVektor leer(0);
    EXPECT_EQ(leer.MarkiereGleicheFarben(0.0, maske), 0);
    EXPECT_EQ(maske.length, 0);
}

TEST(FarbTripelVektor, MaskAndRangeFiltersKeepOrder)
{
    FarbTripelVektor list(1);
    Fill(list, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});

    IVektor maske(3);
    maske.data = {0, 5, 0};
    FarbTripelVektor out(-1);
    EXPECT_EQ(list.FilterNachMaske(out, maske), 1);
    // The nonzero 5 removes entry 1. Entries 3 and 4 lie beyond the mask of three and are dropped
    // as well, so an entry needs a zero of its own to survive.
    EXPECT_EQ(Entries(out), (std::vector<T3>{{0, 0, 0}, {2, 2, 2}}));

    struct Fall {
        int von, bis;
        std::vector<double> behalten;
    };
    // The range includes von and excludes bis: 1 to 3 removes entries 1 and 2. Equal or reversed
    // limits remove nothing, and a negative start counts from the first entry.
    const Fall faelle[] = {
        {1, 3, {0, 3, 4}},
        {3, 3, {0, 1, 2, 3, 4}},
        {4, 1, {0, 1, 2, 3, 4}},
        {-5, 2, {2, 3, 4}},
        // Wider than the list: what lies outside the range still survives.
        {2, 100, {0, 1}},
        {-10, 100, {}},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(list.OhneBereich(out, f.von, f.bis), 1);
        std::vector<double> got;
        // The components of each entry equal its original index, so the first one is enough to
        // tell which entries survived.
        for (const T3& t : Entries(out))
            got.push_back(t[0]);
        EXPECT_EQ(got, f.behalten) << f.von << ".." << f.bis;
    }
}

TEST(FarbTripelVektor, LabSensitivitiesVaryTheNamedComponent)
{
    const CIE_XYZ weiss(95.047, 100.0, 108.883);
    FarbTripelVektor list(1);
    Fill(list, {{40, 50, 60}, {5, 0.5, 30}});
    using Op = int (FarbTripelVektor::*)(const CIE_XYZ&, DVektor&) const;
    // Pairs each operation with the input component it varies and the Lab member it reports, so
    // one loop can test the five of them.
    struct Fall {
        Op op;
        int komponente;
        double CIE_Lab::*wert;
    };
    const Fall faelle[] = {
        {&FarbTripelVektor::LabAbleitungLnachY, 1, &CIE_Lab::L},
        {&FarbTripelVektor::LabAbleitungAnachX, 0, &CIE_Lab::a},
        {&FarbTripelVektor::LabAbleitungAnachY, 1, &CIE_Lab::a},
        {&FarbTripelVektor::LabAbleitungBnachY, 1, &CIE_Lab::b},
        {&FarbTripelVektor::LabAbleitungBnachZ, 2, &CIE_Lab::b},
    };
    for (const Fall& f : faelle) {
        // The length of 7 is wrong on purpose and must become 2, one value per entry.
        DVektor out(7);
        EXPECT_EQ((list.*f.op)(weiss, out), 1);
        ASSERT_EQ(out.length, 2);
        for (int k = 0; k < 2; ++k) {
            double lo[3], hi[3];
            for (int c = 0; c < 3; ++c)
                lo[c] = hi[c] = list.eintraege[k].v[c];
            // The expected value is the Lab difference between component + 1 and component - 1,
            // not divided by the step of 2. For the second entry Y - 1 is -0.5, so this case also
            // passes through the clamping of negative input.
            lo[f.komponente] -= 1;
            hi[f.komponente] += 1;
            CIE_Lab a, b;
            a.FromXYZ(lo[0], lo[1], lo[2], weiss);
            b.FromXYZ(hi[0], hi[1], hi[2], weiss);
            // The comparison is exact, so the operation has to form its shifted inputs and the
            // difference in the same way as this loop; a rearranged formula could fail by rounding
            // alone.
            EXPECT_EQ(out.data[k], b.*f.wert - a.*f.wert) << f.komponente << " " << k;
        }
    }
}
