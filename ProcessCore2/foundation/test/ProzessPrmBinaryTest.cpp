/*
 * Checks the word array that a parameter list writes and reads. A header of 65 words holds the
 * version in words 0 and 1, the time in word 2 and the block count in word 64. A block then takes
 * its position, 64 words of name, the key and int arrays with their lengths, and the doubles at
 * two words apiece. The fixture builds three blocks with extreme contents, Written turns them into
 * words, and the tests swap, cut or patch those words before reading them back. The reader puts
 * blocks at the head, so a list comes back reversed.
 */
#include "PrmTestSupport.h"
#include "ProzessPrmListe2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using testsupport::Block;
using testsupport::Names;
using Key = std::vector<int>;

namespace {

// Prefills output arrays, so words that the writer skips can be recognised.
constexpr int kSentinel = 0x5a5a5a5a;

// Hands over exactly the capacity that BinarySize asks for, and expects the same number back as
// the count of words written.
std::vector<int> Written(ProzessPrmListe2& list)
{
    std::vector<int> words(static_cast<std::size_t>(list.BinarySize()), kSentinel);
    EXPECT_EQ(list.WriteBinary(int(words.size()), words.data()), int(words.size()));
    return words;
}

std::uint32_t Swap32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// The same array as a writer of the other byte order would have made it:
// every int word swapped, every double reversed, the name bytes as they are.
std::vector<int> OtherByteOrder(const std::vector<int>& words)
{
    // Lengths are read from words and changes go to out. A length taken from out would already be
    // swapped, and a 3 would read as 0x03000000.
    std::vector<int> out = words;
    auto swapWord = [&out](std::size_t k) {
        std::uint32_t v;
        std::memcpy(&v, &out[k], 4);
        v = Swap32(v);
        std::memcpy(&out[k], &v, 4);
    };
    // The header is swapped as a whole, up to and including the block count in word 64.
    for (std::size_t k = 0; k < 65; ++k)
        swapWord(k);
    std::size_t p = 65;
    for (int b = 0; b < words[64]; ++b) {
        swapWord(p);
        // Steps over the swapped position word and the 64 name words, which are bytes and have no
        // byte order.
        p += 1 + 64;
        for (int array = 0; array < 2; ++array) {
            const int n = words[p];
            // Runs to n inclusive, because the length word in front of the values is swapped with
            // them.
            for (int k = 0; k <= n; ++k)
                swapWord(p + k);
            p += 1 + std::size_t(n);
        }
        const int nD = words[p];
        swapWord(p++);
        for (int k = 0; k < nD; ++k, p += 2) {
            // All 8 bytes are reversed at once. Swapping the two words one by one would leave the
            // halves of the double in the wrong order.
            unsigned char bytes[8];
            std::memcpy(bytes, &out[p], 8);
            std::reverse(bytes, bytes + 8);
            std::memcpy(&out[p], bytes, 8);
        }
    }
    return out;
}

// Fixture with three blocks chosen for their edges: a name of the full 255 characters, empty
// arrays of all three kinds, INT32_MIN, a huge negative double and the smallest positive one.
class PrmWords : public ::testing::Test {
protected:
    ProzessPrmListe2 list;
    void SetUp() override
    {
        list.InsertAfter(0, Block("A", {2, 1, 0}, {1, -2}, {0.1}));
        list.InsertAfter(1, Block(std::string(255, 'B').c_str(), {}, {}, {-1e300, 5e-324}));
        list.InsertAfter(2, Block("C", {1007, 3, 4}, {INT32_MIN}, {}));
    }

    // Block k of the source must be found at 2 - k, so A at 0 is expected at 2. The doubles are
    // compared for equality without a tolerance, since the binary form may lose nothing.
    void ExpectReversedCopy(ProzessPrmListe2& back)
    {
        ASSERT_EQ(back.Count(), 3);
        for (int k = 0; k < 3; ++k) {
            ProzessPrm want, got;
            EXPECT_EQ(0, list.GetAt(k, want));
            EXPECT_EQ(0, back.GetAt(2 - k, got));
            EXPECT_STREQ(got.name, want.name) << k;
            EXPECT_EQ(got.OPrm, want.OPrm) << k;
            EXPECT_EQ(got.IPrm, want.IPrm) << k;
            EXPECT_EQ(got.DPrm, want.DPrm) << k;
        }
    }
};

} // namespace

TEST(PrmWordsEmpty, EmptyListTakes65WordsAndReadsBackEmpty)
{
    ProzessPrmListe2 empty;
    ASSERT_EQ(empty.BinarySize(), 65);
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    const std::vector<int> words = Written(empty);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 0);
    // The unsigned difference catches both directions: a stamp older than before would wrap to a
    // huge number and fail as well.
    EXPECT_LE(static_cast<std::uint32_t>(words[2]) - before, 5u);
    // Words 3 to 63 are not written, so their content is whatever the caller's array held.
    EXPECT_TRUE(std::all_of(words.begin() + 3, words.begin() + 64, [](int w) { return w == kSentinel; }));
    EXPECT_EQ(words[64], 0);

    ProzessPrmListe2 target;
    target.PushFront(Block("old", {1}));
    // Reading replaces the content: a valid array without blocks empties the target.
    EXPECT_EQ(target.ReadBinary(65, words.data()), 65);
    EXPECT_EQ(target.Count(), 0);
}

TEST_F(PrmWords, SizeCountsEveryBlockAndShortCapacityWritesNothing)
{
    ProzessPrmListe2 one;
    one.PushFront(Block("x", {1, 2, 3}, {4, 5}, {6.0}));
    // A block costs 68 fixed words, which are position, name and three lengths. Here 3 keys, 2
    // ints and one double of 2 words bring it to 75.
    EXPECT_EQ(one.BinarySize(), 65 + 75);

    const int size = list.BinarySize();
    EXPECT_EQ(size, 65 + (68 + 3 + 2 + 2) + (68 + 4) + (68 + 3 + 1));
    std::vector<int> words(static_cast<std::size_t>(size), kSentinel);
    // A capacity one word short returns the needed size negated, here -284, so a caller can
    // allocate and try again.
    EXPECT_EQ(list.WriteBinary(size - 1, words.data()), -size);
    EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](int w) { return w == kSentinel; }));
}

TEST_F(PrmWords, RoundTripRestoresEveryValueInReverseOrder)
{
    const std::vector<int> words = Written(list);
    EXPECT_EQ(words[65], 0);
    ProzessPrmListe2 back;
    EXPECT_EQ(back.ReadBinary(int(words.size()), words.data()), int(words.size()));
    ExpectReversedCopy(back);
}

TEST_F(PrmWords, OtherByteOrderReadsLikeNative)
{
    const std::vector<int> swapped = OtherByteOrder(Written(list));
    // Makes sure that the array really is in the other order: version 1 has to appear with its
    // bytes reversed.
    EXPECT_EQ(static_cast<std::uint32_t>(swapped[0]), 0x01000000u);
    ProzessPrmListe2 back;
    EXPECT_EQ(back.ReadBinary(int(swapped.size()), swapped.data()), int(swapped.size()));
    ExpectReversedCopy(back);
}

TEST_F(PrmWords, VersionsAfterOnePointZeroAreRefused)
{
    // A refused version returns 1, which cannot be confused with success, as the smallest valid
    // array already returns 65. The refusal comes before the target is emptied, so the old block
    // survives.
    const struct {
        int major, minor;
        bool refused;
    } cases[] = {{1, 1, true}, {2, 0, true}, {0, 5, false}, {1, 0, false}};
    for (const auto& c : cases) {
        std::vector<int> words = Written(list);
        words[0] = c.major;
        words[1] = c.minor;
        ProzessPrmListe2 target;
        target.PushFront(Block("old", {1}));
        const int result = target.ReadBinary(int(words.size()), words.data());
        if (c.refused) {
            EXPECT_EQ(result, 1) << c.major << "." << c.minor;
            EXPECT_EQ(Names(target), (std::vector<std::string>{"old"}));
        } else {
            EXPECT_EQ(result, int(words.size())) << c.major << "." << c.minor;
            EXPECT_EQ(target.Count(), 3);
        }
    }
}

TEST_F(PrmWords, DamagedArraysAreNeverReadPastTheirSize)
{
    const std::vector<int> full = Written(list);
    const int firstBlock = 68 + 3 + 2 + 2;
    // Index 130: the header, then the position word and the name of the first block.
    const int keyLengthWord = 65 + 1 + 64;
    // Faults found in the header leave the old block in place. Faults found later come after the
    // list was emptied, and the blocks read until then stay. A cut exactly between blocks counts
    // as success with the words used, 65 + 75 = 140, although the header announces three blocks. A
    // patchAt of -1 means that only the size changes.
    const struct {
        const char* label;
        int size;
        int patchAt;
        int patchValue;
        int result;
        std::vector<std::string> names;
    } cases[] = {
        {"shorter than the header", 64, -1, 0, -1, {"old"}},
        {"negative block count", int(full.size()), 64, -1, -1, {"old"}},
        {"cut at a block boundary", 65 + firstBlock, -1, 0, 65 + firstBlock, {"A"}},
        {"cut inside the second block", 65 + firstBlock + 10, -1, 0, -1, {"A"}},
        {"cut one word short", int(full.size()) - 1, -1, 0, -1, {std::string(255, 'B'), "A"}},
        {"negative key length", int(full.size()), keyLengthWord, -5, -1, {}},
        {"key length past the end", int(full.size()), keyLengthWord, 1 << 30, -1, {}},
        {"fewer blocks announced", int(full.size()), 64, 1, 65 + firstBlock, {"A"}},
    };
    for (const auto& c : cases) {
        // Exactly sized, so a read past the given size is an overrun.
        std::vector<int> words(full.begin(), full.begin() + c.size);
        if (c.patchAt >= 0)
            words[std::size_t(c.patchAt)] = c.patchValue;
        ProzessPrmListe2 target;
        target.PushFront(Block("old", {1}));
        EXPECT_EQ(target.ReadBinary(c.size, words.data()), c.result) << c.label;
        EXPECT_EQ(Names(target), c.names) << c.label;
    }
    ProzessPrmListe2 target;
    EXPECT_EQ(target.ReadBinary(65, nullptr), -1);
}

TEST(PrmWordsName, NameWithoutTerminatorIsCutTo255Characters)
{
    ProzessPrmListe2 one;
    one.PushFront(Block("n", {1}));
    std::vector<int> words = Written(one);
    // Word 66 is where the first block's name starts, after the header and the position word.
    // Filling all 256 bytes removes the terminator, and the reader has to supply one in the last
    // place instead of running on into the key length.
    std::memset(&words[66], 'z', 256);
    ProzessPrmListe2 back;
    ASSERT_EQ(back.ReadBinary(int(words.size()), words.data()), int(words.size()));
    EXPECT_EQ(Names(back), (std::vector<std::string>{std::string(255, 'z')}));
}
