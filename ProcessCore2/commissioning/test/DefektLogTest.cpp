/*
 * Checks the text log of a defect list, from writing with LogSchreiben to reading back with
 * LogLesen, for CBlemishPixel2 and the shorter forms of its two base classes. The fixture gives
 * each test a folder of its own; tests either write a filled list and compare lines or the list
 * read back, or hand the reader a text made by hand. The reader's codes separate the outcomes: 0
 * for a consistent log, -1 when the file cannot be opened, -2 when the header gives no usable
 * size, and -3 when the announced counts differ from the records kept.
 */
#include "CBlemishPixel2.h"
#include "TestSupport.h"
#if !defined(_WIN32)
#include "SpeicherFehler.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test works in a folder named after itself, so tests of this fixture do not see each other's
// files even when they run at the same time.
class DefectLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = testsupport::TempFolder(std::string("defectlog_") + info->name());
        // A run that was broken off never reached TearDown, so leftovers are cleared before the
        // folder is created.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Folder and file name are joined by plain concatenation, here and in the calls to the log
        // methods, so the separator must already be at the end. The cast is needed where the path
        // character is wider than char.
        folder = dir.string() + char(fs::path::preferred_separator);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The lines of a written log, read as bytes: every one must end with
    // CR LF, on every platform.
    std::vector<std::string> Lines(const std::string& name) const
    {
        std::ifstream in(folder + name, std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line " << out.size() << " ends without CR LF";
            // getline removes only the LF and leaves the CR. The test for an empty line must come
            // first, because back() on an empty string is undefined.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            out.push_back(line);
        }
        return out;
    }
    // The file is opened in text mode, so outside Windows these logs end their lines with a bare
    // LF. The reader has to accept that as well as the CR LF it gets from the writer. The
    // temporary stream closes the file at the end of the statement.
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder + name) << text;
    }

    fs::path dir;
    std::string folder;
};

// Builds a list with records of every kind, some of them on the sensor's edge, such as row 479 of
// 480. The separate count fields are set to match the containers, because they are written to the
// log and compared by Describe.
void Fill(CBlemishPixel2& l)
{
    l.rows = 480;
    l.columns = 640;
    l.correlationLength = 12;
    l.points.Anhaengen(Punktdefekt{10, 20});
    l.points.Anhaengen(Punktdefekt{479, 0});
    l.columnDefects.Anhaengen(Spaltendefekt{100, 0, 479});
    l.rowDefects.Anhaengen(Zeilendefekt{7, 8, 9});
    l.doubleColumns.Anhaengen(Doppelspaltendefekt{300, 5, 9});
    // Column 2 follows column 300 on purpose for the order check: a reader or writer that sorted
    // its records would change the description.
    l.doubleColumns.Anhaengen(Doppelspaltendefekt{2, 0, 0});
    l.clusters.Anhaengen(10, 20, 2, 4);
    // The mask is stored row by row, here 2 rows of 4. The gap in the first row splits it into two
    // runs, and the empty second row yields no run at all.
    l.clusters.storage[0].mask = {1, 1, 0, 1, 0, 0, 0, 0};
    l.clusters.Anhaengen(30, 40, 3, 3);
    l.clusters.storage[1].mask = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    l.pointCount = 2;
    l.columnDefectCount = 1;
    l.rowDefectCount = 1;
    l.doubleColumnCount = 2;
    l.clusterCount = 2;
}

// Flattens the list into text so that one string comparison covers size, length, counts, records
// and their order, and a failure prints both lists readably. The log name and folder are left out.
std::string Describe(const CBlemishPixel2& l)
{
    std::string s = std::to_string(l.rows) + "x" + std::to_string(l.columns) + " L" +
                    std::to_string(l.correlationLength) + " counts " + std::to_string(l.pointCount) + "," +
                    std::to_string(l.columnDefectCount) + "," + std::to_string(l.rowDefectCount) + "," +
                    std::to_string(l.clusterCount) + "," + std::to_string(l.doubleColumnCount) + "\n";
    for (const auto& p : l.points)
        s += "P " + std::to_string(p.row) + " " + std::to_string(p.column) + "\n";
    for (const auto& c : l.columnDefects)
        s += "S " + std::to_string(c.column) + " " + std::to_string(c.firstRow) + " " + std::to_string(c.lastRow) + "\n";
    for (const auto& r : l.rowDefects)
        s += "Z " + std::to_string(r.row) + " " + std::to_string(r.firstColumn) + " " + std::to_string(r.lastColumn) + "\n";
    for (const auto& d : l.doubleColumns)
        s += "D " + std::to_string(d.column) + " " + std::to_string(d.firstRow) + " " + std::to_string(d.lastRow) + "\n";
    for (const auto& k : l.clusters) {
        s += "C " + std::to_string(k.row) + " " + std::to_string(k.column) + " " + std::to_string(k.height) + " " +
             std::to_string(k.width) + " ";
        // Mask cells are 0 or 1, so adding '0' gives one digit per cell.
        for (uint8_t m : k.mask)
            s += char('0' + m);
        s += "\n";
    }
    return s;
}

TEST_F(DefectLog, RoundTripKeepsEveryRecordInOrder)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    EXPECT_EQ(source.LogSchreiben("list.log", folder), 0);
    EXPECT_EQ(source.logName, "list.log");
    EXPECT_EQ(source.logFolder, folder);
    CBlemishPixel2 target(10000);
    target.points.Anhaengen(Punktdefekt{1, 1}); // replaced by the log
    EXPECT_EQ(target.LogLesen("list.log", folder), 0);
    EXPECT_EQ(Describe(target), Describe(source));
}

#if !defined(_WIN32)
// Memory that runs out anywhere in a read: the read answers 0 with every
// record, or lets the failure through. A cluster whose mask found no memory
// was left out, and the read answered -3 as for a log whose counts disagree.
TEST_F(DefectLog, ReadWithoutMemoryReadsEveryRecordOrThrows)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    ASSERT_EQ(source.LogSchreiben("list.log", folder), 0);
    long punkte = 0;
    {
        CBlemishPixel2 l(10000);
        // A first, undisturbed read finds how many failure points there are; the loop then lets
        // each of them fail in turn on a fresh list.
        punkte = speicherfehler::Zaehlen([&] { EXPECT_EQ(0, l.LogLesen("list.log", folder)); });
    }
    // With a count of 0 the loop would not run and the test would pass without checking a thing.
    ASSERT_GT(punkte, 0);
    for (long n = 0; n < punkte; ++n) {
        CBlemishPixel2 l(10000);
        // A code that the tests here never expect from the reader, so a call that did not finish
        // cannot look like a success.
        int code = -9;
        try {
            // The guard lives only inside the try block. The comparisons further down allocate
            // strings themselves and must run after it has gone.
            const speicherfehler::Scharf scharf(n, true);
            code = l.LogLesen("list.log", folder);
        } catch (const std::bad_alloc&) {
            // Passing the failure on is one of the two permitted outcomes, and the list is not
            // examined then.
            continue;
        }
        EXPECT_EQ(code, 0) << "allocation " << n << " of " << punkte;
        EXPECT_EQ(Describe(l), Describe(source)) << "allocation " << n << " of " << punkte;
    }
}
#endif

TEST_F(DefectLog, EmptyListWritesTenLines)
{
    CBlemishPixel2 l(10000);
    l.rows = l.columns = 2048;
    ASSERT_EQ(l.LogSchreiben("empty.log", folder), 0);
    std::vector<std::string> lines = Lines("empty.log");
    ASSERT_EQ(lines.size(), 10u);
    const std::string label = "\t Erzeugungszeit (GM) : ";
    ASSERT_EQ(lines[1].substr(0, label.size()), label);
    EXPECT_EQ(lines[1].size(), label.size() + 24); // asctime text without its line end
    // In asctime text the year follows 19 characters of weekday, date and time, with a space
    // before it. tm_year counts from 1900.
    EXPECT_EQ(lines[1].substr(label.size() + 19, 5), " " + std::to_string(1900 + [] {
        const std::time_t now = std::time(nullptr);
        return std::gmtime(&now)->tm_year;
    }()));
    // The time differs with every run, so once its form is checked it is replaced by a fixed word
    // and all lines can be compared at once.
    lines[1] = "time";
    // The first four lines are the header; the other six are separators that stay even when the
    // sections between them are empty. The length of 8 is the default, as the test never sets it.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Log  ", "time", "Log  ",
                         "Anzahl \t Punktdefekte : 0\t Spaltendefekte : 0\t Zeilendefekte : 0\t Clusterdefekte : 0"
                         "\t DoppelSpaltendefekte : 0\t Zeilenanzahl : 2048\t Spaltenanzahl : 2048"
                         "\t Korrelationslaenge : 8 ",
                         "Log  ", "Log  ", "Log  ", "Log  ", "Log  ", "Log  "}));
    CBlemishPixel2 back(10000);
    EXPECT_EQ(back.LogLesen("empty.log", folder), 0);
    EXPECT_EQ(back.rows, 2048);
}

TEST_F(DefectLog, RecordLinesAndClusterRuns)
{
    CBlemishPixel2 l(10000);
    Fill(l);
    ASSERT_EQ(l.LogSchreiben("records.log", folder), 0);
    const std::vector<std::string> lines = Lines("records.log");
    // Skips the four header lines.
    const std::vector<std::string> body(lines.begin() + 4, lines.end());
    // Points and cluster boxes put the column before the row: the point at row 10, column 20
    // becomes "20 10", and the box of height 2 and width 4 ends in "4 2". Cluster runs instead
    // give row, first column and last column, in sensor coordinates. The mask row 1 1 0 1 starting
    // at column 20 thus becomes 20 to 21 and 23 to 23.
    EXPECT_EQ(body, (std::vector<std::string>{"Log  ",
                                              "PD \t 20 \t 10 ",
                                              "PD \t 0 \t 479 ",
                                              "Log  ",
                                              "SD \t 100 \t 0 \t 479  ",
                                              "Log  ",
                                              "ZD \t 7 \t 8 \t 9  ",
                                              "Log  ",
                                              "CDB \t 20 \t 10 \t 4 \t 2  ",
                                              "CDZ \t 10 \t 20 \t 21   ",
                                              "CDZ \t 10 \t 23 \t 23   ",
                                              "Log  ",
                                              "CDB \t 40 \t 30 \t 3 \t 3  ",
                                              "CDZ \t 30 \t 41 \t 41   ",
                                              "CDZ \t 31 \t 40 \t 42   ",
                                              "CDZ \t 32 \t 41 \t 41   ",
                                              "Log  ",
                                              "Log  ",
                                              "DS \t 300 \t 5 \t 9  ",
                                              "DS \t 2 \t 0 \t 0  ",
                                              "Log  "}));
}

TEST_F(DefectLog, CountsThatDisagreeAreCorrected)
{
    Write("short.log", "Log \n\t Erzeugungszeit (GM) : Sat Dec 12 09:52:01 2026\nLog \n"
                       "Anzahl \t Punktdefekte : 3\t Spaltendefekte : 0\t Zeilendefekte : 0\t Clusterdefekte : 0"
                       "\t DoppelSpaltendefekte : 0\t Zeilenanzahl : 10\t Spaltenanzahl : 20\t Korrelationslaenge : 4 \n"
                       "Log \nPD \t 1 \t 2 \nPD \t 3 \t 4 \nLog \n");
    CBlemishPixel2 l(10000);
    // Three points are announced and two follow. The code reports the difference, yet the records
    // are kept and the count is set to what was read.
    EXPECT_EQ(l.LogLesen("short.log", folder), -3);
    EXPECT_EQ(l.pointCount, 2);
    // The second record reads "3 4", column first, so its row is 4.
    EXPECT_EQ(l.points.Element(1).row, 4);
    EXPECT_EQ(l.correlationLength, 4);
    EXPECT_EQ(l.columns, 20);
}

TEST_F(DefectLog, ClusterFormReadsWithDefaultLengthAndNoDoubleColumns)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    // The qualified call runs the base class's writer on the same object, which leaves out the
    // correlation length and the double columns.
    ASSERT_EQ(source.CBlemishPixel1::LogSchreiben("form1.log", folder), 0);
    const std::vector<std::string> lines = Lines("form1.log");
    EXPECT_EQ(lines.back(), "Log  ");
    EXPECT_EQ(lines[3].find("Korrelationslaenge"), std::string::npos);

    CBlemishPixel2 target(10000);
    // A value other than the default shows that the reader resets the length when the log does not
    // name one, instead of keeping the old one.
    target.correlationLength = 3;
    EXPECT_EQ(target.LogLesen("form1.log", folder), 0);
    EXPECT_EQ(target.correlationLength, 8);
    EXPECT_EQ(target.doubleColumnCount, 0);
    EXPECT_EQ(target.clusterCount, 2);
    EXPECT_EQ(target.clusters.Element(1).mask, source.clusters.Element(1).mask);

    CBlemishPixel1 middle(10000);
    EXPECT_EQ(middle.LogLesen("form1.log", folder), 0);
    EXPECT_EQ(middle.rows, 480);
    EXPECT_EQ(middle.clusterCount, 2);
}

TEST_F(DefectLog, BaseFormEndsAfterTheRowDefects)
{
    CBlemishPixel2 source(10000);
    Fill(source);
    ASSERT_EQ(source.CBlemishPixel::LogSchreiben("form0.log", folder), 0);
    const std::vector<std::string> lines = Lines("form0.log");
    // Just one line follows the row defect, the closing separator; neither clusters nor double
    // columns are written in this form.
    EXPECT_EQ(lines[lines.size() - 2], "ZD \t 7 \t 8 \t 9  ");
    CBlemishPixel base(10000);
    EXPECT_EQ(base.LogLesen("form0.log", folder), 0);
    EXPECT_EQ(base.rows, 480);
    EXPECT_EQ(base.columns, 640);
    EXPECT_EQ(base.pointCount, 2);
    EXPECT_EQ(base.rowDefects.Element(0).lastColumn, 9);
}

TEST_F(DefectLog, UnreadableFilesAreRefused)
{
    CBlemishPixel2 l(10000);
    l.points.Anhaengen(Punktdefekt{1, 1});
    l.pointCount = 1;
    EXPECT_EQ(l.LogLesen("missing.log", folder), -1);
    // A file that cannot be opened leaves the records alone, but its name is still remembered.
    EXPECT_EQ(l.pointCount, 1);
    EXPECT_EQ(l.logName, "missing.log");

    struct Case {
        const char* text;
    } cases[] = {
        {""},
        {"Log \n"},
        {"Log \n\t Erzeugungszeit (GM) : x\nLog \n"},
        {"Log \nAnzahl \t Punktdefekte : 1\t Spaltenanzahl : 20 \nPD \t 1 \t 1\n"}, // no row count
    };
    for (const Case& c : cases) {
        // These files do open, but none of them states a row count. Unlike a missing file, they
        // cost the list its old records.
        Write("bad.log", c.text);
        EXPECT_EQ(l.LogLesen("bad.log", folder), -2) << c.text;
        // Checks the container and the separate count together, since both have to be emptied.
        EXPECT_EQ(l.points.count + l.pointCount, 0);
    }

    EXPECT_EQ(l.LogSchreiben("x.log", folder + "no-such-folder/"), -1);
}

TEST_F(DefectLog, OutsideValuesAreBoundedByTheReader)
{
    Write("odd.log", "Anzahl \t Punktdefekte : 0\t Spaltendefekte : 0\t Zeilendefekte : 0\t Clusterdefekte : 3"
                     "\t DoppelSpaltendefekte : 0\t Zeilenanzahl : 100\t Spaltenanzahl : 100\t Korrelationslaenge : 0 \n"
                     "Log \nLog \nLog \nLog \n"
                     // larger than the sensor: refused before its mask exists
                     "CDB \t 0 \t 0 \t 100000 \t 100000 \nCDZ \t 0 \t 0 \t 99999 \nLog \n"
                     // runs outside the box are clipped to it
                     "CDB \t 5 \t 5 \t 2 \t 2 \nCDZ \t 5 \t 0 \t 99 \nCDZ \t 9 \t 5 \t 6 \nCDZ \t 6 \t 6 \t 6\nLog \n"
                     // too few numbers
                     "CDB \t 1 \t 2 \nLog \nLog \n");
    CBlemishPixel2 l(10000);
    // Of three announced clusters only the middle one is kept, hence -3.
    EXPECT_EQ(l.LogLesen("odd.log", folder), -3);
    // The log states a length of 0, which the reader raises to 1.
    EXPECT_EQ(l.correlationLength, 1);
    ASSERT_EQ(l.clusterCount, 1);
    // The box covers rows 5 to 6 and columns 5 to 6. The run 0 to 99 in row 5 is cut to both
    // columns, the one in row 9 is dropped, and row 6 sets only column 6, which gives 1 1 and 0 1.
    EXPECT_EQ(l.clusters.Element(0).mask, (std::vector<uint8_t>{1, 1, 0, 1}));
}

TEST_F(DefectLog, HugeClusterBoxOfAShortLogIsRefusedWithoutItsMask)
{
    // 61 bytes that announce a 65535 x 65535 box on a sensor of that size:
    // the mask would take 4 GB, but the log lists one row of it.
    const std::string text = "Zeilenanzahl :65535 Spaltenanzahl :65535\nCDB\t0\t0\t65535\t65535\n";
    Write("huge.log", text);
    CBlemishPixel2 l(10000);
    // The header announces no clusters, so leaving the box out makes no difference in the counts
    // and the answer is 0, not -3.
    EXPECT_EQ(l.LogLesen("huge.log", folder), 0);
    EXPECT_EQ(l.clusterCount, 0);

    // A large box whose rows the log does list is read; so is a small box
    // with rows it leaves out.
    std::string listed = "Anzahl \t Clusterdefekte : 2\t Zeilenanzahl : 2000\t Spaltenanzahl : 2000\nLog\n"
                         "CDB \t 0 \t 0 \t 1000 \t 300\n";
    // The run in row r starts at column r and ends at 999, so it sets 1000 - r cells and every row
    // differs from the next.
    for (int r = 0; r < 300; ++r)
        listed += "CDZ \t " + std::to_string(r) + " \t " + std::to_string(r) + " \t 999\n";
    listed += "Log\nCDB \t 1500 \t 1500 \t 200 \t 200\nCDZ \t 1600 \t 1600 \t 1600\nLog\n";
    Write("listed.log", listed);
    CBlemishPixel2 big(10000);
    EXPECT_EQ(big.LogLesen("listed.log", folder), 0);
    ASSERT_EQ(big.clusterCount, 2);
    const Clusterdefekt& c = big.clusters.Element(0);
    // Over 300 rows that is 300000 cells less 0 + 1 + ... + 299 = 44850, so 255150. Width and
    // height differ, so swapping them would show here.
    EXPECT_EQ(std::count(c.mask.begin(), c.mask.end(), 1), 300 * 1000 - 299 * 300 / 2);
    // The pixel at row 1600, column 1600 lies 100 rows and 100 columns into a box that starts at
    // 1500 and is 200 wide, which is mask index 20100.
    EXPECT_EQ(big.clusters.Element(1).mask[100 * 200 + 100], 1);
}

} // namespace
