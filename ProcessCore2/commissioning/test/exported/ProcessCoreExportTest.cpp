// The library as an outside caller sees it: the shared library, reached
// through its public header alone.

#include "ProcessCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Frame = std::pair<std::pair<int, int>, std::vector<unsigned short>>;
using Frames = std::vector<Frame>;
using Item = std::pair<ProcessCore::EBlemishType, std::pair<int, int>>;

std::vector<char> Text(const std::string& s)
{
    return std::vector<char>(s.begin(), s.end());
}

// A parameter text with no blocks: the library's own defaults apply.
std::vector<char> LeererText()
{
    return Text("Log \r\nAnzahl \t ProzessPrm : 0 \r\nLog \r\n");
}

Frame Flat(int width, int height, unsigned short value)
{
    return {{width, height}, std::vector<unsigned short>(std::size_t(width) * std::size_t(height), value)};
}

// A packed table of version 1.2 with the given points (column, row).
std::vector<unsigned char> Table(int rows, int columns, const std::vector<std::pair<int, int>>& points)
{
    std::vector<uint16_t> w(16, 0);
    w[0] = 1;
    w[1] = 2;
    w[4] = uint16_t(points.size());
    w[10] = uint16_t(rows);
    w[11] = uint16_t(columns);
    w[12] = uint16_t(8 | (247 << 8));
    for (const auto& p : points) {
        w.push_back(uint16_t(p.first));
        w.push_back(uint16_t(p.second));
    }
    std::vector<unsigned char> bytes(w.size() * 2);
    std::memcpy(bytes.data(), w.data(), bytes.size());
    return bytes;
}

} // namespace

TEST(ExportedProcessCore, VersionIs110)
{
    ProcessCore pc(LeererText());
    EXPECT_EQ(pc.version(), "110");
}

TEST(ExportedProcessCore, UnreadableTextThrowsRuntimeError)
{
    // An empty text, and a text without NUL or line break that the reader
    // must not follow past the vector's end.
    for (const std::vector<char>& text : {std::vector<char>{}, Text("ProzessPrm")}) {
        try {
            ProcessCore pc(text);
            FAIL() << "constructed from an unreadable text";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Couldnt read TextBuffer!");
        }
    }
}

TEST(ExportedProcessCore, TextEndsAtItsFirstNul)
{
    std::vector<char> text = LeererText();
    text.push_back('\0');
    for (char c : std::string("garbage that is never read"))
        text.push_back(c);
    ProcessCore pc(text);
    EXPECT_EQ(pc.version(), "110");
}

TEST(ExportedProcessCore, ConvertOfEmptyTableIsEmpty)
{
    ProcessCore pc(LeererText());
    EXPECT_TRUE(pc.convertBlemishes({}).empty());
}

TEST(ExportedProcessCore, ConvertSortsPointsByKeyAndSkipsTheOrigin)
{
    ProcessCore pc(LeererText());
    const auto table = Table(16, 16, {{2, 3}, {0, 0}, {1, 0}, {4, 1}, {0, 5}});
    const auto copy = table;
    const std::vector<Item> expected = {
        {ProcessCore::ePoint, {1, 0}}, {ProcessCore::ePoint, {4, 1}}, {ProcessCore::ePoint, {0, 5}},
        {ProcessCore::ePoint, {2, 3}}};
    EXPECT_EQ(pc.convertBlemishes(table), expected);
    EXPECT_EQ(table, copy);
}

TEST(ExportedProcessCore, TableOfOtherSizeIsRefusedBeforeAnySearch)
{
    ProcessCore pc(LeererText());
    EXPECT_FALSE(pc.addBlemishes(Table(2048, 2048, {{5, 6}})));
    EXPECT_EQ(pc.getBlemishData().second, 0u);
}

TEST(ExportedProcessCore, UnusableFramesAreRefused)
{
    struct Case {
        const char* what;
        Frames frames;
    };
    Frame shortVector = Flat(64, 64, 100);
    shortVector.second.resize(64 * 64 - 1);
    Frame laterShort = Flat(64, 64, 100);
    laterShort.second.resize(10);
    std::vector<Case> cases;
    cases.push_back({"no frames", {}});
    cases.push_back({"zero width", {{{0, 64}, {}}}});
    cases.push_back({"negative height", {{{64, -2}, {}}}});
    cases.push_back({"short sample vector", {shortVector}});
    cases.push_back({"later frame short", {Flat(64, 64, 100), laterShort}});
    cases.push_back({"odd width", {Flat(63, 64, 100)}});
    cases.push_back({"too narrow for the row search", {Flat(16, 64, 100)}});
    for (Case& c : cases) {
        ProcessCore pc(LeererText());
        EXPECT_FALSE(pc.searchDarkBlemishes(c.frames)) << c.what;
        EXPECT_EQ(pc.getBlemishData().second, 0u) << c.what;
    }
}
