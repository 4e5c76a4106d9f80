/*
 * Pins down how the term list and the weight list manage their storage. Both grow in steps of 250,
 * return the new count from Add, and answer an index outside the list with entry 0, or with null
 * when there is none. The term list can also have its capacity set directly.
 */
#include "RGBErweiterungVektor.h"
#include "XYZGewicht.h"

#include <gtest/gtest.h>

TEST(RGBErweiterung000, StartsWithThreeZeroTerms)
{
    const RGBErweiterung000 e;
    EXPECT_EQ(e.AnzahlTerme, 3);
    EXPECT_EQ(e.Terme[0], 0.0);
    EXPECT_EQ(e.Terme[2], 0.0);
}

TEST(RGBErweiterungVektor, GrowsBy250KeepsEntriesAndReadsEntry0OutsideTheList)
{
    RGBErweiterungVektor list(1);
    const double a[4] = {1, 2, 3, 4}, b[2] = {5, 6};
    EXPECT_EQ(list.Add(4, a), 1);
    // The capacity of 1 is used up, so this second Add grows it to 1 + 250 = 251 and must carry
    // the first entry over.
    EXPECT_EQ(list.Add(2, b), 2);
    EXPECT_EQ(list.kapazitaet, 251);
    EXPECT_EQ(list.Eintrag(0)->Terme[3], 4.0);
    EXPECT_EQ(list.Eintrag(1)->AnzahlTerme, 2);
    EXPECT_EQ(list.Eintrag(1)->Terme[1], 6.0);
    for (int i : {2, -1, 400})
        EXPECT_EQ(list.Eintrag(i), list.Eintrag(0)) << i;
    // The list's term count is its first entry's.
    EXPECT_EQ(list.TermAnzahl(), 4);

    // A negative capacity counts as 0, and with no entry 0 to fall back on the lookup returns
    // null.
    RGBErweiterungVektor ohne(-3);
    EXPECT_EQ(ohne.kapazitaet, 0);
    EXPECT_EQ(ohne.Eintrag(0), nullptr);
    EXPECT_EQ(ohne.TermAnzahl(), 0);
    ohne.Add(2, b);
    EXPECT_EQ(ohne.kapazitaet, 250);

    // More terms than an entry holds are cut to the entry.
    double viele[60];
    for (int i = 0; i < 60; ++i)
        viele[i] = i;
    RGBErweiterungVektor gross(0);
    gross.Add(60, viele);
    EXPECT_EQ(gross.TermAnzahl(), 50);
    EXPECT_EQ(gross.Eintrag(0)->Terme[49], 49.0);
}

TEST(RGBErweiterungVektor, ReserviereSetsTheCapacity)
{
    RGBErweiterungVektor list(0);
    const double a[3] = {1, 2, 3};
    for (int k = 0; k < 3; ++k)
        list.Add(3, a);
    EXPECT_EQ(list.Reserviere(10), 10);
    EXPECT_EQ(list.anzahl, 3);
    EXPECT_EQ(list.Eintrag(2)->Terme[2], 3.0);
    // A capacity below the count drops entries; after a capacity of 0 the next Add has to make
    // room again.
    EXPECT_EQ(list.Reserviere(-5), 0);
    EXPECT_EQ(list.anzahl, 0);
    EXPECT_EQ(list.Add(3, a), 1);
}

TEST(XYZGewichtVektor, GrowsBy250AndReadsEntry0OutsideTheList)
{
    const XYZGewicht leer;
    EXPECT_EQ(leer.w[1], 0.0);
    XYZGewichtVektor list(1);
    EXPECT_EQ(list.Add(1, 2, 3), 1);
    EXPECT_EQ(list.Add(4, 5, 6), 2);
    EXPECT_EQ(list.kapazitaet, 251);
    EXPECT_EQ(list.Eintrag(1)->w[2], 6.0);
    EXPECT_EQ(list.Eintrag(2), list.Eintrag(0));
    EXPECT_EQ(list.Eintrag(-1)->w[0], 1.0);

    XYZGewichtVektor ohne(-1);
    EXPECT_EQ(ohne.Eintrag(0), nullptr);
    ohne.Add(1, 1, 1);
    EXPECT_EQ(ohne.kapazitaet, 250);
}
