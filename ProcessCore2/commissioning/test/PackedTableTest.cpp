#include "CBlemishPixel2.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <new>
#include <tuple>
#include <vector>

namespace {

using Words = std::vector<uint16_t>;

// A list holding every kind of defect, clusters with masks of one, two and
// zero mask words.
void Fill(CBlemishPixel2& l)
{
    l.rows = 2048;
    l.columns = 1536;
    l.correlationLength = 5;
    l.points.Anhaengen(Punktdefekt{10, 20});
    l.points.Anhaengen(Punktdefekt{2047, 1535});
    l.columnDefects.Anhaengen(Spaltendefekt{100, 0, 2047});
    l.doubleColumns.Anhaengen(Doppelspaltendefekt{300, 5, 9});
    l.rowDefects.Anhaengen(Zeilendefekt{7, 8, 9});
    l.rowDefects.Anhaengen(Zeilendefekt{1000, 0, 1535});
    l.clusters.Anhaengen(40, 50, 5, 3); // 15 cells
    l.clusters.storage[0].mask = {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0};
    l.clusters.Anhaengen(60, 70, 1, 17); // 17 cells
    l.clusters.storage[1].mask.assign(17, 0);
    l.clusters.storage[1].mask[16] = 1;
    l.clusters.Anhaengen(80, 90, 0, 4); // no cells
    l.pointCount = 2;
    l.columnDefectCount = 1;
    l.doubleColumnCount = 1;
    l.rowDefectCount = 2;
    l.clusterCount = 3;
}

Words Pack(CBlemishPixel& l)
{
    const int n = -l.Packen(0, nullptr);
    Words t(std::size_t(n), 0);
    EXPECT_EQ(l.Packen(n, t.data()), n);
    return t;
}

using Cluster = std::tuple<int, int, int, int, std::vector<uint8_t>>;

// Everything a list holds, for whole-list comparisons.
struct Snapshot {
    int rows, columns, correlationLength;
    std::vector<std::tuple<int, int>> points;
    std::vector<std::tuple<int, int, int>> columnDefects, doubleColumns, rowDefects;
    std::vector<Cluster> clusters;
    std::vector<int> counts;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const CBlemishPixel2& l)
{
    Snapshot s{l.rows, l.columns, l.correlationLength, {}, {}, {}, {}, {}, {}};
    for (const auto& p : l.points)
        s.points.emplace_back(p.row, p.column);
    for (const auto& c : l.columnDefects)
        s.columnDefects.emplace_back(c.column, c.firstRow, c.lastRow);
    for (const auto& d : l.doubleColumns)
        s.doubleColumns.emplace_back(d.column, d.firstRow, d.lastRow);
    for (const auto& r : l.rowDefects)
        s.rowDefects.emplace_back(r.row, r.firstColumn, r.lastColumn);
    for (const auto& k : l.clusters)
        s.clusters.emplace_back(k.row, k.column, k.height, k.width, k.mask);
    s.counts = {l.pointCount, l.columnDefectCount, l.doubleColumnCount, l.rowDefectCount, l.clusterCount};
    return s;
}

// Reads from a heap block of exactly `length` words, so that a read past
// the end trips the address sanitizer.
int Read(CBlemishPixel& l, const Words& t, std::size_t length)
{
    Words exact(t.begin(), t.begin() + std::ptrdiff_t(std::min(length, t.size())));
    const Words before = exact;
    const int result = l.Entpacken(int(length), exact.empty() ? nullptr : exact.data());
    EXPECT_EQ(exact, before) << "the reader changed the caller's table";
    return result;
}

Words Swapped(Words t)
{
    for (uint16_t& w : t)
        w = uint16_t((w >> 8) | (w << 8));
    return t;
}

TEST(PackedTable, EmptyListPacksToTheSixteenWordHeader)
{
    CBlemishPixel2 l(10000);
    l.rows = l.columns = 2048;
    EXPECT_EQ(l.Packen(0, nullptr), -16);
    Words small(15, 0xabcd);
    EXPECT_EQ(l.Packen(15, small.data()), -16);
    EXPECT_EQ(small, Words(15, 0xabcd));

    Words t = Pack(l);
    ASSERT_EQ(t.size(), 16u);
    const uint32_t now = uint32_t(t[2]) | uint32_t(t[3]) << 16;
    EXPECT_NEAR(double(now), double(uint32_t(std::time(nullptr))), 5.0);
    t[2] = t[3] = 0;
    EXPECT_EQ(t, (Words{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2048, 2048, 0xF708, 0, 0, 0}));
}

TEST(PackedTable, LayoutOfEveryKind)
{
    CBlemishPixel2 l(10000);
    Fill(l);
    const Words t = Pack(l);
    // 16 + 2*2 + 3*(1 + 1 + 2) + 4*3 + (1 + 2 + 0)
    ASSERT_EQ(t.size(), 47u);
    EXPECT_EQ(Words(t.begin() + 4, t.begin() + 16),
              (Words{2, 1, 1, 2, 3, 3, 2048, 1536, 5 | (250 << 8), 0, 0, 0}));
    const Words body(t.begin() + 16, t.end());
    EXPECT_EQ(body, (Words{20, 10, 1535, 2047,                // points as column, row
                           100, 0, 2047,                      // column defect
                           300, 5, 9,                         // double column
                           7, 8, 9, 1000, 0, 1535,            // row defects
                           50, 40, 3, 5, 0x11D5,              // 15 flags, bit 15 clear
                           70, 60, 17, 1, 0x0000, 0x0001,     // 17 flags: the last in bit 0
                           90, 80, 4, 0}));                   // no cells, no mask word
}

TEST(PackedTable, RoundTripKeepsEveryRecord)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    const Words t = Pack(source);
    CBlemishPixel2 target(10000);
    EXPECT_EQ(Read(target, t, t.size()), 0);
    EXPECT_EQ(Take(target), Take(source));
}

// Memory that runs out anywhere in a read: the read answers 0 with every
// record, or lets the failure through with the list as it was. A cluster
// whose mask found no memory was left out while the read answered 0, and a
// list that could not grow was left emptied.
TEST(PackedTable, ReadWithoutMemoryKeepsTheListOrReadsEveryRecord)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    // More points than a list first has room for: the read grows it.
    for (int k = 0; k < 1100; ++k)
        source.points.Anhaengen(Punktdefekt{k, 2 * k});
    source.pointCount = source.points.count;
    const Words t = Pack(source);
    const auto vorher = [](CBlemishPixel2& l) {
        l.rows = 9;
        l.points.Anhaengen(Punktdefekt{1, 1});
        l.clusters.Anhaengen(2, 3, 2, 2);
        l.pointCount = l.clusterCount = 1;
    };
    long punkte = 0;
    {
        CBlemishPixel2 l(100);
        vorher(l);
        punkte = speicherfehler::Zaehlen([&] { EXPECT_EQ(0, l.Entpacken(int(t.size()), t.data())); });
    }
    ASSERT_GT(punkte, 0);
    int geworfen = 0;
    for (long n = 0; n < punkte; ++n) {
        CBlemishPixel2 l(100);
        vorher(l);
        const Snapshot alt = Take(l);
        int code = -9;
        bool fehler = false;
        try {
            const speicherfehler::Scharf scharf(n, true);
            code = l.Entpacken(int(t.size()), t.data());
        } catch (const std::bad_alloc&) {
            fehler = true;
        }
        geworfen += fehler;
        if (fehler) {
            EXPECT_TRUE(Take(l) == alt) << "allocation " << n << " of " << punkte << ": the list changed";
        } else {
            EXPECT_EQ(code, 0) << n;
            EXPECT_TRUE(Take(l) == Take(source)) << "allocation " << n << " of " << punkte << ": another list";
        }
    }
    EXPECT_GT(geworfen, 0);
}

TEST(PackedTable, ByteSwappedTableReadsLikeNative)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    const Words swapped = Swapped(Pack(source));
    CBlemishPixel2 target(10000);
    EXPECT_EQ(Read(target, swapped, swapped.size()), 0);
    EXPECT_EQ(Take(target), Take(source));
    // Unsupported and truncated swapped tables leave the buffer as well.
    Words bad = swapped;
    bad[1] = 0x0400;
    EXPECT_EQ(Read(target, bad, bad.size()), -1);
    EXPECT_EQ(Read(target, swapped, swapped.size() - 1), -2);
}

TEST(PackedTable, LongerTableIgnoresTheExtraWords)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    Words t = Pack(source);
    t.insert(t.end(), {0xffff, 0xffff, 7});
    CBlemishPixel2 target(10000);
    EXPECT_EQ(Read(target, t, t.size()), 0);
    EXPECT_EQ(Take(target), Take(source));
}

TEST(PackedTable, EveryTruncationIsRefusedWithoutChange)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    const Words t = Pack(source);
    for (std::size_t length = 0; length < t.size(); ++length) {
        CBlemishPixel2 target(10000);
        target.points.Anhaengen(Punktdefekt{1, 1});
        target.pointCount = 1;
        target.rows = 9;
        EXPECT_EQ(Read(target, t, length), -2) << length;
        EXPECT_EQ(target.pointCount, 1);
        EXPECT_EQ(target.points.count, 1);
        EXPECT_EQ(target.rows, 9);
        EXPECT_EQ(target.correlationLength, 8);
    }
}

TEST(PackedTable, UnsupportedVersionsChangeNothing)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    Words t = Pack(source);
    for (auto [major, minor] : {std::pair{2, 0}, std::pair{1, 4}}) {
        t[0] = uint16_t(major);
        t[1] = uint16_t(minor);
        CBlemishPixel2 target(10000);
        target.rows = 3;
        EXPECT_EQ(Read(target, t, t.size()), -1);
        EXPECT_EQ(target.rows, 3);
        EXPECT_EQ(target.points.count, 0);
    }
}

TEST(PackedTable, MajorVersionZeroCarriesNoRecords)
{
    // Its header counts are not trusted: the list ends empty, its size kept.
    Words t(40, 7);
    t[0] = 0;
    t[1] = 2;
    CBlemishPixel2 target(10000);
    Fill(target);
    EXPECT_EQ(Read(target, t, t.size()), 0);
    EXPECT_EQ(target.points.count + target.clusters.count + target.doubleColumns.count, 0);
    EXPECT_EQ(target.pointCount + target.clusterCount + target.doubleColumnCount, 0);
    EXPECT_EQ(target.rows, 2048);
}

TEST(PackedTable, CorrelationLengthWord)
{
    struct Case {
        uint16_t minor;
        uint16_t word;
        int expected;
    } cases[] = {
        {2, 0x0010, 8},  // check byte does not match: default
        {3, 0x0010, 16}, // no check in 1.3
        {2, 0xF40B, 11},
        {2, 0x00FF, 255},
        {2, 0xFF00, 1}, // a length of 0 would be used as a step: clamped
        {3, 0x0000, 1},
    };
    CBlemishPixel2 empty(10000);
    empty.rows = empty.columns = 64;
    Words t = Pack(empty);
    for (const Case& c : cases) {
        t[1] = c.minor;
        t[12] = c.word;
        CBlemishPixel2 target(10000);
        EXPECT_EQ(Read(target, t, t.size()), 0);
        EXPECT_EQ(target.correlationLength, c.expected) << std::hex << c.word;
    }

    for (auto [length, word] : {std::pair{0, 0xFF00}, std::pair{255, 0x00FF}, std::pair{300, 0x00FF}}) {
        empty.correlationLength = length;
        EXPECT_EQ(Pack(empty)[12], word) << length;
    }
}

// A table cut short inside its clusters is refused whole: the list keeps
// its records, sensor size and correlation length. The clusters before the
// cut used to replace the list, and 1.1 and 1.2 readers alike answered -2
// with part of a table passing for the list.
TEST(PackedTable, ClustersBeyondTheAnnouncedLengthLeaveTheListAsItWas)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    Words v12 = Pack(source);
    v12[9] = 1; // M two words short: the last cluster no longer fits N
    Words v11(std::size_t(-source.CBlemishPixel1::Packen(0, nullptr)), 0);
    ASSERT_EQ(source.CBlemishPixel1::Packen(int(v11.size()), v11.data()), int(v11.size()));
    v11[8] = 1; // M of the 1.1 header
    // One cluster of 65535 x 65535 cells announced in a 21-word table.
    Words absurd(21, 0);
    absurd[0] = 1;
    absurd[1] = 2;
    absurd[8] = 1;  // K
    absurd[9] = 1;  // M
    absurd[10] = absurd[11] = 100;
    absurd[18] = absurd[19] = 0xffff;
    const struct {
        const char* name;
        const Words& table;
        bool alsVersion11;
    } cases[] = {
        {"1.2, masks past N", v12, false},
        {"1.2, an absurd cluster", absurd, false},
        {"1.1 read as the newest form", v11, false},
        {"1.1 read by its own form", v11, true},
    };
    for (const auto& c : cases) {
        CBlemishPixel2 target(10000);
        target.rows = 9;
        target.columns = 11;
        target.correlationLength = 3;
        target.points.Anhaengen(Punktdefekt{1, 1});
        target.doubleColumns.Anhaengen(Doppelspaltendefekt{4, 0, 8});
        target.clusters.Anhaengen(2, 3, 2, 2);
        target.pointCount = target.doubleColumnCount = target.clusterCount = 1;
        const Snapshot vorher = Take(target);
        Words exact = c.table;
        const int code = c.alsVersion11 ? target.CBlemishPixel1::Entpacken(int(exact.size()), exact.data())
                                        : target.Entpacken(int(exact.size()), exact.data());
        EXPECT_EQ(code, -2) << c.name;
        EXPECT_TRUE(Take(target) == vorher) << c.name;
    }
}

TEST(PackedTable, OlderVersionsReadWithoutTheNewerSections)
{
    CBlemishPixel2 source(10000);
    Fill(source);

    // Version 1.1 as the cluster list writes it: no double columns.
    Words v11(std::size_t(-source.CBlemishPixel1::Packen(0, nullptr)), 0);
    ASSERT_EQ(source.CBlemishPixel1::Packen(int(v11.size()), v11.data()), int(v11.size()));
    EXPECT_EQ(v11[1], 1);
    CBlemishPixel2 target(10000);
    target.doubleColumns.Anhaengen(Doppelspaltendefekt{1, 1, 1});
    EXPECT_EQ(Read(target, v11, v11.size()), 0);
    Snapshot expected = Take(source);
    expected.doubleColumns.clear();
    expected.counts[2] = 0;
    expected.correlationLength = 8;
    EXPECT_EQ(Take(target), expected);

    // Version 1.0: points, columns and rows only.
    Words v10(std::size_t(-source.CBlemishPixel::Packen(0, nullptr)), 0);
    ASSERT_EQ(source.CBlemishPixel::Packen(int(v10.size()), v10.data()), int(v10.size()));
    EXPECT_EQ(Words(v10.begin(), v10.begin() + 2), (Words{1, 0}));
    EXPECT_EQ(Words(v10.begin() + 4, v10.begin() + 9), (Words{2, 1, 2, 2048, 1536}));
    EXPECT_EQ(Read(target, v10, v10.size()), 0);
    expected.clusters.clear();
    expected.counts[4] = 0;
    EXPECT_EQ(Take(target), expected);
}

TEST(PackedTable, BaseFormsReadTheirOwnVersionsOnly)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    const Words v12 = Pack(source);
    Words v11(std::size_t(-source.CBlemishPixel1::Packen(0, nullptr)), 0);
    source.CBlemishPixel1::Packen(int(v11.size()), v11.data());

    CBlemishPixel1 clusters(10000);
    EXPECT_EQ(Read(clusters, v12, v12.size()), -1);
    EXPECT_EQ(Read(clusters, v11, v11.size()), 0);
    EXPECT_EQ(clusters.clusterCount, 3);
    EXPECT_EQ(clusters.clusters.Element(0).mask, source.clusters.Element(0).mask);
    EXPECT_EQ(Read(clusters, v11, v11.size() - 1), -2);

    CBlemishPixel base(10000);
    EXPECT_EQ(Read(base, v11, v11.size()), -1);
    Words v10(std::size_t(-source.CBlemishPixel::Packen(0, nullptr)), 0);
    source.CBlemishPixel::Packen(int(v10.size()), v10.data());
    EXPECT_EQ(Read(base, v10, v10.size()), 0);
    EXPECT_EQ(base.rowDefectCount, 2);
    EXPECT_EQ(base.columns, 1536);
    for (std::size_t length = 0; length < v10.size(); ++length)
        EXPECT_EQ(Read(base, v10, length), -2) << length;
}

TEST(PackedTable, EmptiedListPacksItsSizeWithNoRecords)
{
    CBlemishPixel2 l(10000);
    Fill(l);
    l.Leeren();
    const Words t = Pack(l);
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(Words(t.begin() + 4, t.begin() + 13), (Words{0, 0, 0, 0, 0, 0, 2048, 1536, 5 | (250 << 8)}));
}

} // namespace

TEST(PackedTable, ListsBeyondSixteenBitsAreNeverPacked)
{
    // Each case breaks one 16-bit word of the format; cut to 16 bits it would
    // read back as other defects.
    const struct {
        const char* label;
        void (*change)(CBlemishPixel2&);
        bool olderForms = false; // the change lies in a section the older versions also write
    } cases[] = {
        {"65536 points",
         [](CBlemishPixel2& l) {
             for (int i = 0; i < 65535; ++i)
                 l.points.Anhaengen(Punktdefekt{i / 1000, i % 1000});
         },
         true},
        {"point column beyond 65535", [](CBlemishPixel2& l) { l.points.storage[0].column = 70000; }, true},
        {"negative row", [](CBlemishPixel2& l) { l.rowDefects.storage[0].row = -1; }, true},
        {"sensor rows beyond 65535", [](CBlemishPixel2& l) { l.rows = 65536; }, true},
        {"negative sensor columns", [](CBlemishPixel2& l) { l.columns = -1; }, true},
        {"column run end beyond 65535", [](CBlemishPixel2& l) { l.columnDefects.storage[0].lastRow = 65536; }, true},
        {"double column first row", [](CBlemishPixel2& l) { l.doubleColumns.storage[0].firstRow = -5; }},
        {"cluster width beyond 65535", [](CBlemishPixel2& l) { l.clusters.storage[2].width = 70000; }},
        {"failed cluster copy", [](CBlemishPixel2& l) { l.clusters.storage[2] = Clusterdefekt{-1, -1, -1, -1, {}}; }},
        {"mask words beyond 65535", [](CBlemishPixel2& l) { l.clusters.Anhaengen(0, 0, 1100, 1000); }},
    };
    for (const auto& c : cases) {
        CBlemishPixel2 l(10000);
        Fill(l);
        c.change(l);
        EXPECT_EQ(l.Packen(0, nullptr), 0) << c.label;
        Words t(1 << 20, 0xabcd);
        EXPECT_EQ(l.Packen(int(t.size()), t.data()), 0) << c.label;
        EXPECT_EQ(t, Words(1 << 20, 0xabcd)) << c.label << ": written although refused";
        if (c.olderForms) {
            EXPECT_EQ(l.CBlemishPixel1::Packen(0, nullptr), 0) << c.label;
            EXPECT_EQ(l.CBlemishPixel::Packen(0, nullptr), 0) << c.label;
        }
    }

    // The largest list the words hold still packs and reads back whole.
    CBlemishPixel2 full(10000);
    full.rows = full.columns = 65535;
    for (int i = 0; i < 65535; ++i)
        full.points.Anhaengen(Punktdefekt{65535 - i / 256, i % 256});
    full.points.storage[0] = Punktdefekt{65535, 65535};
    full.pointCount = full.points.count;
    const Words t = Pack(full);
    CBlemishPixel2 back(10000);
    ASSERT_EQ(Read(back, t, t.size()), 0);
    EXPECT_EQ(Take(back), Take(full));
}
