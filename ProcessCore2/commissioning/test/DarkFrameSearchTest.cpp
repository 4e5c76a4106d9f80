#include "CBlemishPixel2.h"
#include "ProcessCore.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::Frames;
using fixtures::Pixel;

const char* const kDefaults = "Log \r\nAnzahl \t ProzessPrm : 0 \r\nLog \r\n";

// The column search switched on beside the cluster search.
const char* const kWithColumns =
    "Log \r\n"
    "Anzahl \t ProzessPrm : 1 \r\n"
    "Log \r\n"
    "ProzessPrm \t 0 \r\n"
    "Name \t ID_BLEMISH_SUCHE_PRM \r\n"
    "OPrmLen \t 3 \r\n"
    "OPrm \t 0 \t 1 \t 0 \t \r\n"
    "IPrmLen \t 5 \r\n"
    "IPrm \t 10000 \t 10 \t 1 \t 1 \t 10 \t \r\n"
    "DPrmLen \t 11 \r\n"
    "DPrm \t 20.0 \t 20.0 \t 10.0 \t 40.0 \t 10.0 \t 40.0 \t 20.0 \t 2.0 \t 10.0 \t 2.0 \t 10.0 \t \r\n"
    "Log \r\n";

ProcessCore Core(const char* text)
{
    const std::string t = text;
    return ProcessCore(std::vector<char>(t.begin(), t.end()));
}

std::vector<unsigned char> Table(ProcessCore& core)
{
    const auto data = core.getBlemishData();
    return std::vector<unsigned char>(data.first, data.first + data.second);
}

// The table without its time stamp (words 2 and 3), which is the only part
// two searches of the same frames may differ in.
std::vector<unsigned char> Inhalt(ProcessCore& core)
{
    std::vector<unsigned char> t = Table(core);
    if (t.size() >= 8)
        std::fill(t.begin() + 4, t.begin() + 8, 0);
    return t;
}

void Lesen(const std::vector<unsigned char>& table, CBlemishPixel2& list)
{
    std::vector<uint16_t> words(table.size() / 2);
    std::memcpy(words.data(), table.data(), words.size() * 2);
    EXPECT_EQ(list.Entpacken(int(words.size()), words.data()), 0);
}

// Dark frames of samples 100 .. 107 with defects of every kind: hot pixels,
// a hot column, a hot double column, a short hot row and a 3 x 3 hot block.
Frames Szene(int width, int height, const std::vector<Pixel>& hot)
{
    return fixtures::DarkFrames(width, height, 100, 107, 4711, [&](std::vector<unsigned short>& s) {
        auto at = [&](int r, int c) -> unsigned short& { return s[std::size_t(r) * std::size_t(width) + std::size_t(c)]; };
        fixtures::Plant(s, width, hot, 3000);
        for (int r = 0; r < height; ++r)
            at(r, 257) = static_cast<unsigned short>(at(r, 257) + 400);
        for (int r = 40; r < 90; ++r) {
            at(r, 300) = 2000;
            at(r, 301) = 2000;
        }
        for (int c = 200; c < 206; ++c)
            at(150, c) = 2000;
        for (int r = 300; r < 303; ++r)
            for (int c = 450; c < 453; ++c)
                at(r, c) = 2500;
    });
}

} // namespace

TEST(DarkFrameSearch, FindsExactlyThePlantedHotPixels)
{
    // 200 hot pixels on noisy dark frames of 1 and 4 megapixels: every one
    // comes back as a point, and nothing else does. (The benchmark checks 16
    // megapixels.)
    struct Case {
        const char* text;
        int side;
    };
    for (const Case& c : {Case{kDefaults, 1024}, Case{kWithColumns, 1024}, Case{kDefaults, 2048}}) {
        const int side = c.side;
        std::vector<Pixel> hot = fixtures::HotPixels(side, side, 200, 2463534242u);
        ASSERT_EQ(hot.size(), 200u);
        Frames frames = fixtures::DarkFrames(side, side, 100, 107, 88172645u, [&](std::vector<unsigned short>& s) {
            fixtures::Plant(s, side, hot, 3000);
        });
        ProcessCore core = Core(c.text);
        ASSERT_TRUE(core.searchDarkBlemishes(frames));
        std::vector<Pixel> points;
        for (const auto& f : core.convertBlemishes(Table(core))) {
            EXPECT_EQ(f.first, ProcessCore::ePoint) << side << " (" << f.second.first << ", " << f.second.second << ")";
            points.push_back(f.second);
        }
        std::sort(points.begin(), points.end());
        std::sort(hot.begin(), hot.end());
        EXPECT_EQ(points, hot) << side;
    }
}

TEST(DarkFrameSearch, EveryKindComesBackAtItsPlantedPlace)
{
    // With the column search on, as the demo runs it. The hot block at
    // (300, 450) on a level of 100 is a 3 x 3 box with every cell set: a hot
    // pixel no longer drags the level so far that its same-colour
    // neighbours look dark.
    const std::vector<Pixel> hot = {{101, 51}, {333, 77}, {512, 240}, {77, 401}, {600, 420}};
    Frames frames = Szene(640, 480, hot);
    ProcessCore core = Core(kWithColumns);
    ASSERT_TRUE(core.searchDarkBlemishes(frames));
    CBlemishPixel2 list(10000);
    Lesen(Table(core), list);

    std::vector<Pixel> points;
    for (const Punktdefekt& p : list.points)
        points.push_back({p.column, p.row});
    std::vector<Pixel> want = hot;
    std::sort(points.begin(), points.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(points, want);
    ASSERT_EQ(list.clusters.count, 1);
    const Clusterdefekt& k = *list.clusters.begin();
    EXPECT_EQ(k.row, 300);
    EXPECT_EQ(k.column, 450);
    EXPECT_EQ(k.height, 3);
    EXPECT_EQ(k.width, 3);
    EXPECT_EQ(std::count(k.mask.begin(), k.mask.begin() + 9, 1), 9);
    ASSERT_EQ(list.doubleColumns.count, 1);
    EXPECT_EQ(list.doubleColumns.begin()->column, 300);
    EXPECT_EQ(list.doubleColumns.begin()->firstRow, 40);
    EXPECT_EQ(list.doubleColumns.begin()->lastRow, 89);
    ASSERT_EQ(list.rowDefects.count, 1);
    EXPECT_EQ(list.rowDefects.begin()->row, 150);
    EXPECT_EQ(list.rowDefects.begin()->firstColumn, 200);
    EXPECT_EQ(list.rowDefects.begin()->lastColumn, 205);
    ASSERT_EQ(list.columnDefects.count, 1);
    EXPECT_EQ(list.columnDefects.begin()->column, 257);
    EXPECT_EQ(list.columnDefects.begin()->firstRow, 0);
    EXPECT_EQ(list.columnDefects.begin()->lastRow, 479);
}

TEST(DarkFrameSearch, TableIsTheSameOnAnyThreadCount)
{
    const std::vector<Pixel> hot = fixtures::HotPixels(640, 480, 60, 17);
    Frames frames = Szene(640, 480, hot);
    const int saved = omp_get_max_threads();
    for (const char* text : {kDefaults, kWithColumns}) {
        std::vector<unsigned char> first;
        for (int threads : {1, 2, 3, 8}) {
            omp_set_num_threads(threads);
            ProcessCore core = Core(text);
            ASSERT_TRUE(core.searchDarkBlemishes(frames));
            if (first.empty())
                first = Inhalt(core);
            else
                EXPECT_EQ(Inhalt(core), first) << threads;
        }
    }
    omp_set_num_threads(saved);
}

TEST(DarkFrameSearch, KeptWorkBuffersCarryNothingIntoTheNextSearch)
{
    // One object searches frames of two sizes, and at one size frames
    // with their defects in other rows, in turn; each search gives what a
    // fresh object gives. The other frames hold a hot column with a gap of
    // one normal pixel on a row without other defects, which the column
    // pass bridges.
    const Frames gross = Szene(640, 480, fixtures::HotPixels(640, 480, 40, 5));
    const Frames andere = fixtures::DarkFrames(640, 480, 100, 107, 23, [](std::vector<unsigned short>& s) {
        fixtures::Plant(s, 640, fixtures::HotPixels(640, 480, 40, 77), 3000);
        for (int r = 330; r < 420; ++r)
            if (r != 371)
                s[std::size_t(r) * 640 + 511] = 2500;
    });
    const Frames klein = fixtures::DarkFrames(320, 200, 100, 107, 9, [](std::vector<unsigned short>& s) {
        s[std::size_t(77) * 320 + 160] = 3000;
    });
    for (const char* text : {kDefaults, kWithColumns}) {
        auto frisch = [&](Frames f) {
            ProcessCore core = Core(text);
            EXPECT_TRUE(core.searchDarkBlemishes(f));
            return Inhalt(core);
        };
        const auto grossAllein = frisch(gross), andereAllein = frisch(andere), kleinAllein = frisch(klein);
        ASSERT_NE(andereAllein, grossAllein);
        ProcessCore core = Core(text);
        for (const Frames* f : {&gross, &gross, &andere, &andere, &gross, &klein, &gross, &andere}) {
            Frames kopie = *f;
            ASSERT_TRUE(core.searchDarkBlemishes(kopie));
            EXPECT_EQ(Inhalt(core), f == &klein ? kleinAllein : f == &andere ? andereAllein : grossAllein);
        }
    }
}
