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

// The defect-search block with the column search switched on and the
// cluster search off, all other values at their defaults.
std::vector<char> TextMitSpaltensuche()
{
    return Text("Log \r\n"
                "Anzahl \t ProzessPrm : 1 \r\n"
                "Log \r\n"
                "ProzessPrm \t 0 \r\n"
                "Name \t ID_BLEMISH_SUCHE_PRM \r\n"
                "OPrmLen \t 3 \r\n"
                "OPrm \t 0 \t 1 \t 0 \t \r\n"
                "IPrmLen \t 5 \r\n"
                "IPrm \t 10000 \t 10 \t 1 \t 0 \t 10 \t \r\n"
                "DPrmLen \t 11 \r\n"
                "DPrm \t 20.0 \t 20.0 \t 10.0 \t 40.0 \t 10.0 \t 40.0 \t 20.0 \t 2.0 \t 10.0 \t 2.0 \t 10.0 \t \r\n"
                "Log \r\n");
}

Frame Flat(int width, int height, unsigned short value)
{
    return {{width, height}, std::vector<unsigned short>(std::size_t(width) * std::size_t(height), value)};
}

void Set(Frame& f, int row, int column, unsigned short value)
{
    f.second[std::size_t(row) * std::size_t(f.first.first) + std::size_t(column)] = value;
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

std::vector<unsigned char> Held(ProcessCore& pc)
{
    const auto data = pc.getBlemishData();
    return std::vector<unsigned char>(data.first, data.first + data.second);
}

// Three 64 x 64 dark frames of value 100 with a hot pixel at row 20,
// column 30.
Frames RoadFrames()
{
    Frames frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(Flat(64, 64, 100));
        Set(frames.back(), 20, 30, 1000);
    }
    return frames;
}

} // namespace

TEST(ExportedProcessCore, VersionIs110)
{
    ProcessCore pc(LeererText());
    EXPECT_EQ(pc.version(), "110");
}

TEST(ExportedProcessCore, UnreadableTextThrowsRuntimeError)
{
    // An empty text, a text without NUL or line break that the reader must
    // not follow past the vector's end, a text that is no parameter text, and
    // one that declares more values than it could ever hold.
    for (const std::vector<char>& text : {std::vector<char>{}, Text("ProzessPrm"), Text("hello\n"),
                                          Text("A\nProzessPrm\nN\nOPrmLen\t999999999\nOPrm\n")}) {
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

TEST(ExportedProcessCore, DarkFrameSearchFindsThePlantedPoint)
{
    ProcessCore pc(LeererText());
    Frames frames = RoadFrames();
    const Frames before = frames;
    ASSERT_TRUE(pc.searchDarkBlemishes(frames));
    EXPECT_EQ(frames, before);
    const auto held = Held(pc);
    ASSERT_FALSE(held.empty());
    const std::vector<Item> expected = {{ProcessCore::ePoint, {30, 20}}};
    EXPECT_EQ(pc.convertBlemishes(held), expected);

    // A table of the same sensor merges into the held one.
    ASSERT_TRUE(pc.addBlemishes(Table(64, 64, {{10, 40}})));
    // Keys 10 * 40 = 400 and 30 * 20 = 600.
    const std::vector<Item> merged = {{ProcessCore::ePoint, {10, 40}}, {ProcessCore::ePoint, {30, 20}}};
    EXPECT_EQ(pc.convertBlemishes(Held(pc)), merged);

    // Another sensor size is refused and the held table stays.
    const auto kept = Held(pc);
    EXPECT_FALSE(pc.addBlemishes(Table(2048, 2048, {{5, 6}})));
    EXPECT_EQ(Held(pc), kept);
}

TEST(ExportedProcessCore, EachSearchTakesTheSizeOfItsOwnFrames)
{
    // A camera that changes its readout size keeps its object.
    ProcessCore pc(LeererText());
    Frames frames = RoadFrames();
    ASSERT_TRUE(pc.searchDarkBlemishes(frames));
    Frames other = {Flat(96, 48, 100), Flat(96, 48, 100)};
    Set(other[0], 40, 70, 1000);
    Set(other[1], 40, 70, 1000);
    ASSERT_TRUE(pc.searchDarkBlemishes(other));
    const auto held = Held(pc);
    const std::vector<Item> expected = {{ProcessCore::ePoint, {70, 40}}};
    EXPECT_EQ(pc.convertBlemishes(held), expected);
    // The held table is now of the second size: only that size merges.
    EXPECT_FALSE(pc.addBlemishes(Table(64, 64, {{10, 40}})));
    EXPECT_TRUE(pc.addBlemishes(Table(48, 96, {{10, 40}})));
}

TEST(ExportedProcessCore, DefectsATableCannotHoldFailTheSearch)
{
    // A sensor wider than a table's 16-bit coordinates: the hot pixel's
    // column would come back cut to another column, so no table is made.
    ProcessCore pc(LeererText());
    Frames frames = RoadFrames();
    ASSERT_TRUE(pc.searchDarkBlemishes(frames));
    Frames wide = {Flat(65600, 32, 100)};
    Set(wide[0], 16, 65590, 1000);
    EXPECT_FALSE(pc.searchDarkBlemishes(wide));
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

TEST(ExportedProcessCore, FramesOfAnotherSizeAreLeftOut)
{
    ProcessCore pc(LeererText());
    Frames frames = RoadFrames();
    // A hot frame of another size would spoil the mean if it were used.
    frames.insert(frames.begin() + 1, Flat(32, 32, 3000));
    ASSERT_TRUE(pc.searchDarkBlemishes(frames));
    const std::vector<Item> expected = {{ProcessCore::ePoint, {30, 20}}};
    EXPECT_EQ(pc.convertBlemishes(Held(pc)), expected);
}

TEST(ExportedProcessCore, ColumnSearchFromTheParameterTextFindsAHotColumn)
{
    ProcessCore pc(TextMitSpaltensuche());
    Frames frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(Flat(64, 64, 100));
        for (int r = 0; r < 64; ++r)
            Set(frames.back(), r, 21, 400);
        // Found only by the cluster search, which the text switches off.
        Set(frames.back(), 40, 10, 1000);
    }
    ASSERT_TRUE(pc.searchDarkBlemishes(frames));
    bool column = false, point = false;
    for (const Item& item : pc.convertBlemishes(Held(pc))) {
        column = column || (item.first == ProcessCore::eColumn && item.second.first == 21);
        point = point || item.first == ProcessCore::ePoint;
    }
    EXPECT_TRUE(column);
    EXPECT_FALSE(point);
}
