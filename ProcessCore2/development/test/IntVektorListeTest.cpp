/*
 * Checks an integer list that works inside an array owned by the caller: free-value search,
 * insertion, removal, sorting and limits. A small fixture lends the list a vector's storage, and
 * reading the items back from that vector shows what the list wrote there. Return codes alone are
 * not enough, since calls that change nothing can also return 0.
 */
#include "IntVektorListe.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Liste {
    std::vector<int> werte;
    IntVektorListe1 liste;
    Liste(std::vector<int> w, int room) : werte(std::move(w)), liste(nullptr, 0, 0)
    {
        const int anzahl = static_cast<int>(werte.size());
        // The resize may move the storage, so the list is bound only afterwards, and the vector
        // must not grow again. The count is taken first, as the -7 fillers are not items.
        werte.resize(static_cast<std::size_t>(room), -7);
        liste = IntVektorListe1(werte.data(), room, anzahl);
    }
    std::vector<int> Items() const { return {werte.begin(), werte.begin() + liste.Anzahl}; }
};

TEST(IntVektorListe, FreeValues)
{
    // When FreierWertNach returns 1, wert is the start itself. For {0, 1, 2} the smallest free
    // value is 3, yet the search after -1 finds none below the maximum.
    struct Fall {
        std::vector<int> items;
        int kleinster;
        int start, ergebnis, wert;
    } faelle[] = {
        {{0, 1, 3}, 2, -1, 0, 2},
        {{0, 1, 3}, 2, 2, 1, 2},      // n - 1 = 3 is never looked at
        {{0, 1, 3}, 2, -5, 0, 2},     // a start below -1 starts at -1
        {{0, 1, 2}, 3, -1, 1, -1},
        {{}, 0, -1, 1, -1},
        {{1, 0, 0, 0}, 2, 0, 0, 2},   // n is the count when it exceeds the maximum
        {{INT_MAX, 0}, 1, 0, 0, 1},   // a huge item needs no table of its size
        {{5, 1}, 0, 1, 0, 2},
    };
    for (const Fall& f : faelle) {
        Liste l(f.items, 8);
        int w = 99;
        EXPECT_EQ(0, l.liste.KleinsterFreierWert(&w));
        EXPECT_EQ(f.kleinster, w) << ::testing::PrintToString(f.items);
        w = 99;
        EXPECT_EQ(f.ergebnis, l.liste.FreierWertNach(f.start, &w)) << ::testing::PrintToString(f.items) << " after "
                                                                  << f.start;
        EXPECT_EQ(f.wert, w) << ::testing::PrintToString(f.items) << " after " << f.start;
    }
}

TEST(IntVektorListe, EmptyListAnswers)
{
    Liste l({}, 4);
    int m = 99, index = 99;
    EXPECT_EQ(0, l.liste.Maximum(&m));
    EXPECT_EQ(0, m);
    EXPECT_EQ(0, l.liste.Suche(&index, 0));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(0, l.liste.Sortieren());
    EXPECT_EQ(0, l.liste.Entfernen(0));
    EXPECT_EQ(0, l.liste.Anzahl);
}

TEST(IntVektorListe, InsertRemoveAndAppendStayWithinTheRoom)
{
    Liste l({4, 5, 6}, 5);
    EXPECT_EQ(0, l.liste.Einfuegen(7, 9));  // past the items: appended
    EXPECT_EQ((std::vector<int>{4, 5, 6, 9}), l.Items());
    EXPECT_EQ(0, l.liste.Einfuegen(1, 8));
    EXPECT_EQ((std::vector<int>{4, 8, 5, 6, 9}), l.Items());
    // The return value does not reveal a dropped item; only the unchanged contents do.
    EXPECT_EQ(0, l.liste.Einfuegen(0, 1));  // full
    EXPECT_EQ(0, l.liste.Anhaengen(1));
    EXPECT_EQ((std::vector<int>{4, 8, 5, 6, 9}), l.Items());
    // A negative index gives 1, while an index past the end is accepted with 0.
    EXPECT_EQ(1, l.liste.Einfuegen(-1, 1));
    EXPECT_EQ(1, l.liste.Entfernen(-1));
    EXPECT_EQ(0, l.liste.Entfernen(5));
    EXPECT_EQ(0, l.liste.Entfernen(0));
    EXPECT_EQ((std::vector<int>{8, 5, 6, 9}), l.Items());
    // The list is now {8, 5, 6, 9, 5}, which fills the room again and holds 5 at indices 1 and 4.
    EXPECT_EQ(0, l.liste.Anhaengen(5));
    int index = 0, m = 0;
    l.liste.Suche(&index, 5);
    EXPECT_EQ(4, index);  // the last equal item
    l.liste.Maximum(&m);
    EXPECT_EQ(9, m);
    EXPECT_EQ(0, l.liste.Sortieren());
    EXPECT_EQ((std::vector<int>{5, 5, 6, 8, 9}), l.Items());
}

TEST(IntVektorListe, CountIsCutToTheRoom)
{
    std::vector<int> w{3, 1, 2};
    IntVektorListe1 zuViele(w.data(), 3, 10);
    EXPECT_EQ(3, zuViele.Anzahl);
    // Without an array the stated room of 10 counts as 0, so the append below stores nothing.
    IntVektorListe1 ohneFeld(nullptr, 10, 5);
    EXPECT_EQ(0, ohneFeld.Kapazitaet);
    EXPECT_EQ(0, ohneFeld.Anzahl);
    EXPECT_EQ(0, ohneFeld.Anhaengen(1));
    int m = 9;
    EXPECT_EQ(0, ohneFeld.Maximum(&m));
    EXPECT_EQ(0, m);
}

}  // namespace
