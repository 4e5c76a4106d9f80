/*
 * Checks how ProcessCore reads a packed defect table: which start positions it reports, in which
 * order, and how it meets swapped byte order and damaged input. The tests fill a CBlemishPixel2,
 * turn it into bytes through Packed and hand those to a core built from a short parameter text.
 * convertBlemishes yields positions, whereas addBlemishes decides whether a table is accepted;
 * before a search an empty table passes and a filled one is refused.
 */
#include "CBlemishPixel2.h"
#include "ProcessCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Item = std::pair<ProcessCore::EBlemishType, std::pair<int, int>>;

ProcessCore Core()
{
    const std::string text = "Log \r\nAnzahl \t ProzessPrm : 0 \r\nLog \r\n";
    return ProcessCore(std::vector<char>(text.begin(), text.end()));
}

std::vector<unsigned char> Packed(CBlemishPixel2& list)
{
    // Without a buffer, Packen answers the needed word count negated, so the sign is flipped here
    // to size the buffer for the second call.
    const int n = -list.Packen(0, nullptr);
    std::vector<uint16_t> words(std::size_t(n), 0);
    EXPECT_EQ(list.Packen(n, words.data()), n);
    std::vector<unsigned char> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// One defect of every kind, with the start at row 0 or column 0 where the
// conversion must keep or drop it.
void EveryKind(CBlemishPixel2& list)
{
    list.rows = 64;
    list.columns = 64;
    DefektListe<Punktdefekt> points;
    points.Anhaengen({0, 0});
    points.Anhaengen({5, 0});
    list.PunkteHinzufuegen(points);
    DefektListe<Zeilendefekt> rows;
    rows.Anhaengen({9, 2, 6});
    list.ZeilenHinzufuegen(rows);
    DefektListe<Spaltendefekt> columns;
    columns.Anhaengen({7, 3, 40});
    columns.Anhaengen({0, 0, 10});
    list.SpaltenHinzufuegen(columns);
    DefektListe<Doppelspaltendefekt> doubles;
    doubles.Anhaengen({20, 4, 30});
    list.DoppelspaltenHinzufuegen(doubles);
    list.clusters.Anhaengen(3, 7, 2, 2);
    list.clusterCount = list.clusters.count;
}

} // namespace

TEST(ProcessCore, ConvertReportsTheStartOfEveryKindInGroupOrder)
{
    ProcessCore core = Core();
    CBlemishPixel2 list(10000);
    EveryKind(list);
    const auto table = Packed(list);
    // Positions come as column, then row: the point {5, 0} turns into {0, 5} and the row run {9,
    // 2, 6} into {2, 9}. The cluster keeps the order it was appended in, {3, 7}. The point {0, 0}
    // and the column run starting at {0, 0} have no entry.
    const std::vector<Item> expected = {
        {ProcessCore::ePoint, {0, 5}},         {ProcessCore::eRow, {2, 9}},
        {ProcessCore::eColumn, {7, 3}},        {ProcessCore::eDoubleColumn, {20, 4}},
        {ProcessCore::eCluster, {3, 7}},
    };
    EXPECT_EQ(core.convertBlemishes(table), expected);

    // The same table in the other byte order reads alike; the caller's bytes
    // stay as they were.
    std::vector<unsigned char> swapped = table;
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    const auto copy = swapped;
    EXPECT_EQ(core.convertBlemishes(swapped), expected);
    EXPECT_EQ(swapped, copy);
}

TEST(ProcessCore, DamagedTablesReadNothingBeyondThemselves)
{
    ProcessCore core = Core();
    CBlemishPixel2 list(10000);
    EveryKind(list);
    const auto table = Packed(list);
    // Cut short, a single byte, or of a version the reader does not know.
    std::vector<unsigned char> shortTable(table.begin(), table.begin() + 40);
    std::vector<unsigned char> oddTable = table;
    oddTable.push_back(0xff);
    std::vector<unsigned char> unknown = table;
    unknown[0] = 9;
    for (const auto& t : {shortTable, unknown, std::vector<unsigned char>{1}}) {
        // A cut table may still yield some starts, but no more than the five of the full one; a
        // refused table must leave the stored blemish data at size 0.
        EXPECT_LE(core.convertBlemishes(t).size(), 5u);
        EXPECT_FALSE(core.addBlemishes(t));
        EXPECT_EQ(core.getBlemishData().second, 0u);
    }
    // A trailing odd byte is no word of the table.
    EXPECT_EQ(core.convertBlemishes(oddTable).size(), 5u);
}

TEST(ProcessCore, OnlyAnEmptySensorTableIsAcceptedBeforeASearch)
{
    ProcessCore core = Core();
    CBlemishPixel2 empty(10000);
    EXPECT_TRUE(core.addBlemishes(Packed(empty)));
    CBlemishPixel2 list(10000);
    EveryKind(list);
    EXPECT_FALSE(core.addBlemishes(Packed(list)));
}
