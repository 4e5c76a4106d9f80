/*
 * Exercises parameter blocks and the linked list that stores them. A block holds a name, an
 * integer key of free length, and int and double values. The list finds blocks by position, name
 * or key prefix, changes its chain, sorts by key, and interpolates between blocks whose keys
 * surround a requested point. ChainFault is called after changes and has to return an empty text.
 * The usual results are 0 for success and 1 for not found, while the nearest and interpolation
 * calls use negative codes. Refused calls are expected to leave both the list and the output block
 * alone.
 */
#include "PrmTestSupport.h"
#include "ProzessPrmListe2.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using testsupport::Block;
using testsupport::ChainFault;
using testsupport::Keys;
using testsupport::Names;
using Key = std::vector<int>;

TEST(ProzessPrm, SetCopiesEverythingAndCutsLongNames)
{
    int keys[] = {2, 7, 0};
    int ints[] = {5};
    double doubles[] = {0.5, -1.0};
    const std::string longName(300, 'n');
    ProzessPrm block;
    ASSERT_EQ(block.Set(3, keys, 1, ints, 2, doubles, longName.c_str()), 0);
    // The sources are overwritten after Set, so the checks below pass only if the block holds
    // copies.
    keys[0] = 99;
    ints[0] = 99;
    doubles[0] = 99.0;
    EXPECT_EQ(block.OPrm, (Key{2, 7, 0}));
    EXPECT_EQ(block.IPrm, (Key{5}));
    EXPECT_EQ(block.DPrm, (std::vector<double>{0.5, -1.0}));
    // The name field has 256 bytes, one of them for the terminator, which leaves 255 of the 300
    // characters.
    EXPECT_EQ(std::string(block.name), std::string(255, 'n'));

    int o[3];
    int i[1];
    double d[2];
    char name[256];
    // GetData is told no sizes. The caller must provide arrays that fit the block's lengths, and
    // 256 bytes for the name.
    EXPECT_EQ(block.GetData(o, i, d, name), 0);
    EXPECT_EQ(o[1], 7);
    EXPECT_EQ(d[1], -1.0);
    EXPECT_EQ(std::string(name).size(), 255u);
}

TEST(ProzessPrm, SetFromItsOwnArraysAndRefusedLengths)
{
    ProzessPrm block = Block("Self", {1, 2}, {3}, {4.5});
    // The sources here are the block's own arrays and name. Set must have read them completely
    // before it changes its members, or it would copy from storage it has already overwritten or
    // released.
    ASSERT_EQ(block.Set(block.OPrmLen, block.OPrm.data(), block.IPrmLen, block.IPrm.data(), block.DPrmLen,
                        block.DPrm.data(), block.name),
              0);
    EXPECT_EQ(block.OPrm, (Key{1, 2}));
    EXPECT_STREQ(block.name, "Self");

    int nO = -1, nI = -1, nD = -1;
    // A refused Set does not keep the old content: lengths and name are reset, and "Self" is gone.
    EXPECT_EQ(block.Set(-1, nullptr, 0, nullptr, 0, nullptr, "Bad"), -1);
    block.GetLengths(nO, nI, nD);
    EXPECT_EQ(nO + nI + nD, 0);
    EXPECT_STREQ(block.name, "");
    EXPECT_EQ(block.Set(2, nullptr, 0, nullptr, 0, nullptr, "NoArray"), -1);
    EXPECT_EQ(block.OPrmLen, 0);
}

TEST(ProzessPrm, LessOPrmMeansTheOtherKeyIsSmaller)
{
    // The first differing position decides: 1 is smaller than 2, whatever the 9 and the 5 behind
    // them say.
    EXPECT_TRUE(Block("", {2, 5}).LessOPrm(Block("", {1, 9})));
    EXPECT_FALSE(Block("", {1, 9}).LessOPrm(Block("", {2, 5})));
    EXPECT_FALSE(Block("", {2, 5}).LessOPrm(Block("", {2, 5})));
    // Only the positions both keys have are compared.
    EXPECT_FALSE(Block("", {2, 5, 9}).LessOPrm(Block("", {2, 5})));
}

class PrmList : public ::testing::Test {
protected:
    ProzessPrmListe2 list;

    // Appends blocks named after the count at that moment, so b0, b1, b2 record the order of
    // insertion and show later where a block has moved.
    void Fill(const std::vector<Key>& keys)
    {
        for (const Key& k : keys) {
            std::string name = "b";
            name += std::to_string(list.Count());
            list.InsertAfter(list.Count(), Block(name.c_str(), k));
        }
    }
};

TEST_F(PrmList, StoringUnderAnExistingKeyLeavesOneBlockAtTheHead)
{
    Fill({{2, 10, 0}, {2, 11, 0}, {2, 10, 1}});
    const int key[] = {2, 11, 0};
    // Storing under an existing key takes two calls, removal and then insertion at the head. The
    // replaced block therefore changes its place from the middle to the front.
    EXPECT_EQ(list.RemoveByKey(3, key), 0);
    list.PushFront(Block("new", {2, 11, 0}, {42}));
    EXPECT_EQ(Keys(list), (std::vector<Key>{{2, 11, 0}, {2, 10, 0}, {2, 10, 1}}));
    ProzessPrm found;
    ASSERT_EQ(list.FindByKey(3, key, found), 0);
    EXPECT_STREQ(found.name, "new");
    EXPECT_EQ(found.IPrm, (Key{42}));
    EXPECT_EQ(ChainFault(list), "");
}

TEST_F(PrmList, FindByKeyIsAPrefixMatchThatSkipsShortKeys)
{
    Fill({{7}, {2, 5, 1}, {2, 5, 0}});
    ProzessPrm out = Block("untouched", {0});
    const int shortKey[] = {7};
    const int prefix[] = {2, 5};
    const int longKey[] = {7, 0};
    // An empty key matches any block, so the head is returned.
    EXPECT_EQ(list.FindByKey(0, nullptr, out), 0);
    EXPECT_EQ(out.OPrm, (Key{7}));
    EXPECT_EQ(list.FindByKey(2, prefix, out), 0);
    // {2, 5, 1} and {2, 5, 0} both start with the searched prefix, and the one nearer the head
    // wins.
    EXPECT_EQ(out.OPrm, (Key{2, 5, 1}));
    EXPECT_EQ(list.FindByKey(1, shortKey, out), 0);
    out = Block("untouched", {0});
    // The block {7} agrees in its only position but is shorter than the searched key, so it is no
    // match. The output keeps its earlier content.
    EXPECT_EQ(list.FindByKey(2, longKey, out), 1);
    EXPECT_STREQ(out.name, "untouched");
    EXPECT_EQ(list.RemoveByKey(2, longKey), 1);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(PrmList, PositionsOutsideTheListAreRefused)
{
    ProzessPrm out = Block("untouched", {0});
    // On an empty list removal, access and sorting all report 1.
    EXPECT_EQ(list.RemoveFirst(), 1);
    EXPECT_EQ(list.GetAt(0, out), 1);
    EXPECT_EQ(list.GetByName("b0", out), 1);
    EXPECT_EQ(list.SortByKey(), 1);
    Fill({{1}, {2}});
    // Valid positions are 0 and 1. The loop tries the neighbours on both sides, of which 2 equals
    // the count.
    for (int position : {-1, 2}) {
        EXPECT_EQ(list.GetAt(position, out), 1) << position;
        EXPECT_EQ(list.ReplaceAt(position, out), 1) << position;
        EXPECT_EQ(list.RemoveAt(position), 1) << position;
    }
    EXPECT_STREQ(out.name, "untouched");
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(PrmList, InsertAfterPlacesAtHeadMiddleOrEnd)
{
    Fill({{1}, {2}, {3}});
    // The positions refer to the list as it is at that moment. After {0} has gone to the head,
    // position 1 is {1}, so {15} lands behind it. Position 4 is then the last block, and 99 lies
    // past the end and appends as well.
    list.InsertAfter(-1, Block("", {0}));
    list.InsertAfter(1, Block("", {15}));
    list.InsertAfter(4, Block("", {4}));
    list.InsertAfter(99, Block("", {5}));
    EXPECT_EQ(Keys(list), (std::vector<Key>{{0}, {1}, {15}, {2}, {3}, {4}, {5}}));
    EXPECT_EQ(ChainFault(list), "");
}

// The list lets a failed allocation out to its caller, but whichever
// allocation of an insertion fails, the list stays as it was: its chain,
// its count and its blocks. Each case fails every allocation in turn and
// ends with the one run that succeeds.
TEST_F(PrmList, AFailedInsertionLeavesTheListAsItWas)
{
    // Built before any fault is armed, so that only the allocations of the list operation itself
    // are counted.
    const ProzessPrm neu = Block("neu", {9, 9, 9}, {1, 2}, {0.5, 0.25});
    const struct {
        const char* name;
        std::function<void(ProzessPrmListe2&)> schritt;
        std::vector<std::string> danach;
    } faelle[] = {
        {"push front", [&](ProzessPrmListe2& l) { l.PushFront(neu); }, {"neu", "b0", "b1", "b2"}},
        {"insert at the head", [&](ProzessPrmListe2& l) { l.InsertAfter(-1, neu); }, {"neu", "b0", "b1", "b2"}},
        {"insert in the middle", [&](ProzessPrmListe2& l) { l.InsertAfter(0, neu); }, {"b0", "neu", "b1", "b2"}},
        {"append", [&](ProzessPrmListe2& l) { l.InsertAfter(2, neu); }, {"b0", "b1", "b2", "neu"}},
        {"replace", [&](ProzessPrmListe2& l) { EXPECT_EQ(0, l.ReplaceAt(1, neu)); }, {"b0", "neu", "b2"}},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        // The run that succeeds has changed the list, so the next case starts afresh. With the
        // count back at 0, the names begin at b0 again.
        list.Clear();
        Fill({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
        const std::vector<Key> keys = Keys(list);
        bool erfolg = false;
        // The bound of 64 ends the loop even if no run gets through, and the check after it then
        // fails.
        for (long k = 0; k < 64 && !erfolg; ++k) {
            SCOPED_TRACE(testing::Message() << "allocation " << k);
            bool geworfen = false;
            {
                // Armed only for the step itself. The scope closes before the checks, which build
                // strings and vectors and so allocate memory of their own.
                const speicherfehler::Scharf scharf(k);
                try {
                    c.schritt(list);
                } catch (const std::bad_alloc&) {
                    geworfen = true;
                }
            }
            // If the fault did not fire, k lies beyond the last allocation of the step, so the
            // step ran undisturbed to its end.
            erfolg = !speicherfehler::Ausgeloest();
            ASSERT_EQ(ChainFault(list), "");
            if (erfolg) {
                EXPECT_FALSE(geworfen);
                EXPECT_EQ(Names(list), c.danach);
            } else {
                // A fault that fired without an exception arriving here would mean that the list
                // had swallowed the failure.
                EXPECT_TRUE(geworfen);
                EXPECT_EQ(list.Count(), 3);
                EXPECT_EQ(Keys(list), keys);
                EXPECT_EQ(Names(list), (std::vector<std::string>{"b0", "b1", "b2"}));
            }
        }
        EXPECT_TRUE(erfolg);
    }
}

TEST_F(PrmList, RemoveByNameAtAndReplaceKeepTheChainSound)
{
    Fill({{1}, {2}, {3}, {4}});
    // Removes the last block and then the first, the two ends where the links are special cases.
    // That leaves b1 and b2, and position 1 is b2.
    EXPECT_EQ(list.RemoveByName("b3"), 0);
    EXPECT_EQ(list.RemoveByName("b3"), 1);
    EXPECT_EQ(list.RemoveAt(0), 0);
    EXPECT_EQ(list.ReplaceAt(1, Block("c", {9})), 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b1", "c"}));
    ProzessPrm out;
    EXPECT_EQ(list.GetByName("c", out), 0);
    EXPECT_EQ(out.OPrm, (Key{9}));
    EXPECT_EQ(ChainFault(list), "");
}

TEST_F(PrmList, AfterRemoveFirstTheNewHeadSortsAndSwaps)
{
    Fill({{0}, {3}, {1}});
    // Removing {0} makes {3} the head, and the sort then has to move exactly this new head behind
    // {1}.
    ASSERT_EQ(list.RemoveFirst(), 0);
    EXPECT_EQ(ChainFault(list), "");
    EXPECT_EQ(list.SortByKey(), 0);
    EXPECT_EQ(Keys(list), (std::vector<Key>{{1}, {3}}));
    EXPECT_EQ(list.SwapWithNext(list.Head()), 0);
    EXPECT_EQ(Keys(list), (std::vector<Key>{{3}, {1}}));
    EXPECT_EQ(ChainFault(list), "");
    // The second of two blocks has no successor to change places with.
    EXPECT_EQ(list.SwapWithNext(list.Head()->next.get()), 1);
}

TEST_F(PrmList, SortIsAscendingAndStable)
{
    Fill({{2, 5}, {1, 9}, {2, 5}});
    ASSERT_EQ(list.SortByKey(), 0);
    // b0 and b2 share the key {2, 5} and must keep their order behind b1.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b1", "b0", "b2"}));

    list.Clear();
    Fill({{3, 1}, {1, 2}, {2, 2}, {1, 1}, {3, 0}, {2, 1}});
    EXPECT_EQ(0, list.SortByKey());
    EXPECT_EQ(Keys(list), (std::vector<Key>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 0}, {3, 1}}));
    EXPECT_EQ(ChainFault(list), "");
}

TEST_F(PrmList, GetNearestPrefersTheHeadOnTiesAndNeedsTwoKeys)
{
    ProzessPrm out;
    // An empty list and a list without any key of two values are told apart by -1 and -3.
    EXPECT_EQ(list.GetNearest(0, 0, out), -1);
    Fill({{5}});
    EXPECT_EQ(list.GetNearest(0, 0, out), -3);
    // The block {5} stays in the list and is passed over below, since it has no second key.
    Fill({{8, 0}, {12, 0}, {12, 4}, {12, 6}, {8, 5}});
    // 8 and 12 are equally far from 10: the 8 met first wins the a axis.
    ASSERT_EQ(list.GetNearest(10, 5, out), 0);
    // Among the blocks with first key 8, the second key 5 is an exact hit, against 0 for the other
    // one.
    EXPECT_EQ(out.OPrm, (Key{8, 5}));
    ASSERT_EQ(list.GetNearest(11, 5, out), 0);
    // 12 is nearer to 11 than 8 is. On the second axis 4 and 6 are equally far from 5, and the 4
    // comes first in the list.
    EXPECT_EQ(out.OPrm, (Key{12, 4}));
}

TEST(ProzessPrmListe2, InterpolateBlocksCases)
{
    // e and f are the first keys of A and B, ia and ib their single int values.
    struct Case {
        int value;
        int e, f;
        int ia, ib;
        int expectInt;
        double expectDouble;
    };
    // Doubles of A and B are 10 and 20 throughout.
    const Case cases[] = {
        {15, 10, 20, 1, 2, 1, 15.0},   // w = 0.5, ints truncate
        {15, 10, 20, -1, -2, -1, 15.0}, // truncation toward zero
        {5, 10, 20, 1, 2, 1, 10.0},     // below: copy of A
        {25, 10, 20, 1, 2, 2, 20.0},    // above: copy of B
        {12, 10, 10, 1, 4, 2, 15.0},    // equal keys: mean whatever the value
        {25, 20, 10, 1, 2, 1, 10.0},    // keys descending, above e: A
        {5, 20, 10, 1, 2, 2, 20.0},     // keys descending, below f: B
        {12, 20, 10, 0, 100, 80, 18.0}, // keys descending, inside: w = 0.8
    };
    // For value 12 between keys 20 and 10 the weight is (20 - 12) / (20 - 10) = 0.8, which gives 0
    // + 0.8 * 100 = 80 and 10 + 0.8 * 10 = 18. With equal keys this division is impossible, so the
    // mean is used: (1 + 4) / 2 = 2.5, cut to 2.
    for (const Case& c : cases) {
        const ProzessPrm A = Block("A", {c.e, 3}, {c.ia}, {10.0});
        const ProzessPrm B = Block("B", {c.f, 4}, {c.ib}, {20.0});
        ProzessPrm out;
        ASSERT_EQ(ProzessPrmListe2::InterpolateBlocks(c.value, 0, A, B, out), 0);
        EXPECT_EQ(out.OPrm[0], c.value) << c.value << " " << c.e << " " << c.f;
        EXPECT_EQ(out.IPrm[0], c.expectInt) << c.value << " " << c.e << " " << c.f;
        EXPECT_DOUBLE_EQ(out.DPrm[0], c.expectDouble) << c.value << " " << c.e << " " << c.f;
        // The keys that are not interpolated come from the same input as the name. The check
        // accepts either input but no mixture.
        EXPECT_EQ(out.OPrm[1], std::string(out.name) == "A" ? 3 : 4);
    }
}

TEST(ProzessPrmListe2, InterpolateBlocksRefusesMismatchesAndLeavesOut)
{
    ProzessPrm out = Block("untouched", {1});
    const ProzessPrm A = Block("A", {1, 2}, {1});
    // Array lengths that differ and blocks without keys return -1, while an axis outside the key
    // returns -2. Axes 0 and 1 would be valid here.
    EXPECT_EQ(ProzessPrmListe2::InterpolateBlocks(0, 0, A, Block("B", {1, 2}, {1, 2}), out), -1);
    EXPECT_EQ(ProzessPrmListe2::InterpolateBlocks(0, 0, Block("", {}), Block("", {}), out), -1);
    EXPECT_EQ(ProzessPrmListe2::InterpolateBlocks(0, 2, A, A, out), -2);
    EXPECT_EQ(ProzessPrmListe2::InterpolateBlocks(0, -1, A, A, out), -2);
    EXPECT_STREQ(out.name, "untouched");
    // The output may be one of the inputs.
    ProzessPrm self = A;
    // Both keys on axis 1 are 2, which is the equal-key case, so the requested 7 is accepted and
    // written into the key.
    EXPECT_EQ(ProzessPrmListe2::InterpolateBlocks(7, 1, self, self, self), 0);
    EXPECT_EQ(self.OPrm, (Key{1, 7}));
}

// Four blocks on the corners of a grid. The first letter of a name tells the lower (10) or upper
// (20) first key, the second letter the lower (1) or upper (3) second key.
class PrmGrid : public ::testing::Test {
protected:
    ProzessPrmListe2 list;
    void SetUp() override
    {
        // Stored unsorted: the interpolation sorts first.
        list.PushFront(Block("LL", {10, 1}, {100}, {1.0}));
        list.PushFront(Block("UU", {20, 3}, {400}, {4.0}));
        list.PushFront(Block("LU", {10, 3}, {200}, {2.0}));
        list.PushFront(Block("UL", {20, 1}, {300}, {3.0}));
    }
};

TEST_F(PrmGrid, CornerSearchesFindTheFourNeighbours)
{
    // The corner searches are called directly here, so the test sorts first, as GetInterpolated
    // does for itself.
    EXPECT_EQ(0, list.SortByKey());
    ProzessPrm out;
    struct Corner {
        int (ProzessPrmListe2::*search)(int, int, ProzessPrm&);
        const char* name;
    };
    const Corner corners[] = {{&ProzessPrmListe2::FindCornerLL, "LL"},
                              {&ProzessPrmListe2::FindCornerLU, "LU"},
                              {&ProzessPrmListe2::FindCornerUL, "UL"},
                              {&ProzessPrmListe2::FindCornerUU, "UU"}};
    for (const Corner& c : corners) {
        ASSERT_EQ((list.*c.search)(15, 2, out), 0) << c.name;
        EXPECT_STREQ(out.name, c.name);
    }
    // No first key lies below 5 or above 25, which gives -1. For (15, 9) the first key 20 is found
    // but no second key reaches 9, which gives -2.
    EXPECT_EQ(list.FindCornerLL(5, 2, out), -1);
    EXPECT_EQ(list.FindCornerUU(25, 2, out), -1);
    EXPECT_EQ(list.FindCornerUU(15, 9, out), -2);
    ProzessPrmListe2 empty;
    EXPECT_EQ(empty.FindCornerLL(0, 0, out), 1);
}

TEST_F(PrmGrid, GetInterpolatedMixesTheFourBlocksAndLeavesTheListSorted)
{
    ProzessPrm out;
    // (15, 2) is the centre of the grid, so the four blocks weigh the same: (100 + 200 + 300 +
    // 400) / 4 = 250, and 2.5 for the doubles.
    ASSERT_EQ(list.GetInterpolated(15, 2, out), 0);
    EXPECT_EQ(out.OPrm, (Key{15, 2}));
    EXPECT_EQ(out.IPrm, (Key{250}));
    EXPECT_DOUBLE_EQ(out.DPrm[0], 2.5);
    EXPECT_EQ(Keys(list), (std::vector<Key>{{10, 1}, {10, 3}, {20, 1}, {20, 3}}));

    // Below the grid in a: no lower corner, the upper block is taken.
    ASSERT_EQ(list.GetInterpolated(5, 3, out), 0);
    EXPECT_STREQ(out.name, "LU");
    ProzessPrmListe2 empty;
    // An empty list gives -1 here, but 1 in the corner searches above.
    EXPECT_EQ(empty.GetInterpolated(0, 0, out), -1);
}

TEST(ProzessPrmListe2, CreatedEmptyAndLongListsReleaseWithoutDeepRecursion)
{
    // The caller owns the created list and deletes it through the base type.
    std::unique_ptr<ProzessPrmListe> list(CreateProzessPrmListe2());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->FileName(), "");
    const ProzessPrm block = Block("x", {1});
    // A block owns its successor. Were that chain released by nested destructors, one call per
    // block, 200000 blocks could exhaust the stack.
    for (int k = 0; k < 200000; ++k)
        ASSERT_EQ(0, list->PushFront(block));
    EXPECT_EQ(list->Count(), 200000);
    // The release is the point of the test, so it happens here explicitly. A stack overflow would
    // end the program.
    list.reset();
}
