/*
 * Covers the text form of a parameter list, read from memory or from a file and written to a file.
 * A text has header lines, blocks of eight lines with a keyword and its values, and a closing
 * line. The helpers compose such texts, damage them by replacement and keep files in a folder per
 * test. Both readers add blocks at the head of the list, without emptying it first, so the order
 * is reversed, and blocks completed before a fault stay. They differ on blank lines and on a last
 * line without a break, which the tests pin down separately.
 */
#include "PrmTestSupport.h"
#include "ProzessPrmListe2.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using testsupport::Block;
using testsupport::Keys;
using testsupport::Names;
using Key = std::vector<int>;

namespace {

// A small valid text with two peculiarities: the name line has a second word, and the key line
// gives one value for a length of 3.
const char* const kGainText = "Log\nAnzahl\t ProzessPrm : 1\nLog\nProzessPrm\t0\nName\tGain 2\nOPrmLen\t3\nOPrm\t7\n"
                              "IPrmLen\t0\nIPrm\nDPrmLen\t2\nDPrm\t1.5\t-0.25\nLog\n";

// The length passed in counts the terminating NUL. Another test below leaves it out.
int ReadText(ProzessPrmListe2& list, const std::string& text)
{
    return list.ReadTextBuffer(int(text.size()) + 1, text.c_str());
}

// The lines of one block in the reader's terms.
std::string BlockText(const char* name, const char* keys, const char* ints, const char* doubles,
                      const char* keyLength = "1")
{
    // The values are inserted as text, so a caller can pass words, signs or several fields. Only
    // the key length can be chosen, while the int and double lengths are fixed at 1.
    return std::string("ProzessPrm\t0\nName\t") + name + "\nOPrmLen\t" + keyLength + "\nOPrm\t" + keys +
           "\nIPrmLen\t1\nIPrm\t" + ints + "\nDPrmLen\t1\nDPrm\t" + doubles + "\n";
}

// Announces two blocks, but is also put in front of texts with a single one. The announced number
// is not held against the blocks that follow.
const std::string kHeader = "Log\nAnzahl\t ProzessPrm : 2\nLog\n";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text. Replacing LF by CR LF would otherwise find the
    // same LF again and never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class TempDir {
public:
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the running test. It is cleared before use, so files left by
        // an aborted run cannot influence the result.
        path = testsupport::TempFolder(std::string("pc2_") + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string Dir() const { return path.string(); }
    std::string Read(const char* name) const
    {
        // Binary mode keeps CR LF as two characters on platforms that would otherwise convert line
        // ends.
        std::ifstream file(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    void Write(const char* name, const std::string& text) const
    {
        std::ofstream(path / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path path;
};

} // namespace

TEST(PrmText, ExampleTextReadsIntoOneBlock)
{
    ProzessPrmListe2 list;
    ASSERT_EQ(ReadText(list, kGainText), 0);
    ASSERT_EQ(list.Count(), 1);
    ProzessPrm block;
    EXPECT_EQ(0, list.GetAt(0, block));
    // The name ends at the first blank, so "Gain 2" is read as "Gain".
    EXPECT_STREQ(block.name, "Gain");
    // The single 7 is repeated until the three announced keys are filled.
    EXPECT_EQ(block.OPrm, (Key{7, 7, 7}));
    EXPECT_EQ(block.IPrmLen, 0);
    EXPECT_EQ(block.DPrm, (std::vector<double>{1.5, -0.25}));

    // Without its final line break the closing line is no line: the block
    // stays, the read reports failure.
    ProzessPrmListe2 cut;
    std::string text = kGainText;
    text.pop_back();
    EXPECT_EQ(ReadText(cut, text), -1);
    EXPECT_EQ(Names(cut), (std::vector<std::string>{"Gain"}));
}

TEST(PrmText, BufferReaderAcceptsEveryLineEndAndAbsorbsBlankLines)
{
    const std::string lf = kHeader + BlockText("A", "1", "10", "0.5") + BlockText("B", "2", "20", "2.5") + "Log\n";
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"LF", lf},
        {"CR LF", Replace(lf, "\n", "\r\n")},
        {"CR", Replace(lf, "\n", "\r")},
        {"blank lines", Replace(lf, "\nName", "\n\n\r\n\nName")},
    };
    for (const auto& c : cases) {
        ProzessPrmListe2 list;
        EXPECT_EQ(ReadText(list, c.text), 0) << c.label;
        // B stands last in the text and was therefore put at the head, so position 0 below is B.
        EXPECT_EQ(Keys(list), (std::vector<Key>{{2}, {1}})) << c.label;
        ProzessPrm b;
        EXPECT_EQ(0, list.GetAt(0, b));
        EXPECT_EQ(b.IPrm, (Key{20})) << c.label;
        EXPECT_EQ(b.DPrm, (std::vector<double>{2.5})) << c.label;
    }
}

TEST(PrmText, MalformedTextsEndTheReadSafely)
{
    // A complete block placed before a damaged one: it must survive the failed read, while no part
    // of "Bad" may show up in the list.
    const std::string good = BlockText("Good", "1", "1", "1");
    // The replacements search for the keyword with its tab. The line with the length, such as
    // OPrmLen, does not match and stays valid, so only the values line is damaged.
    const struct {
        const char* label;
        std::string text;
        int result;
        std::vector<std::string> names;
    } cases[] = {
        {"key values line without keyword", kHeader + good + Replace(BlockText("Bad", "2", "2", "2"), "OPrm\t", "X\t"),
         -1, {"Good"}},
        {"int values line without keyword", kHeader + Replace(BlockText("Bad", "2", "2", "2"), "IPrm\t", "X\t"), -1,
         {}},
        {"double values line without keyword", kHeader + Replace(BlockText("Bad", "2", "2", "2"), "DPrm\t", "X\t"),
         -1, {}},
        {"negative length", kHeader + BlockText("Bad", "2", "2", "2", "-3") + "Log\n", -1, {}},
        {"length without a number", kHeader + BlockText("Bad", "2", "2", "2", "many") + "Log\n", -1, {}},
        {"text ends inside a block", kHeader + "ProzessPrm\t0\nName\tCut\nOPrmLen\t1\n", -1, {}},
        {"starts with a block line", BlockText("First", "1", "1", "1") + "Log\n", -1, {}},
        {"empty", "", -1, {}},
        {"only header lines", "Log\nLog\n", -1, {}},
    };
    for (const auto& c : cases) {
        ProzessPrmListe2 list;
        EXPECT_EQ(ReadText(list, c.text), c.result) << c.label;
        EXPECT_EQ(Names(list), c.names) << c.label;
    }
    ProzessPrmListe2 list;
    EXPECT_EQ(list.ReadTextBuffer(0, nullptr), -1);
}

TEST(PrmText, TextsThatAreNoParameterTextAreRefusedQuickly)
{
    const std::string block = BlockText("A", "1", "1", "1") + "Log\n";
    // The key length 4000 is a modest number, but the text has fewer characters than that, so it
    // is refused although the single 7 could be repeated. -2147483649 is one below the smallest
    // int, and 1e999 exceeds the largest double.
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        // A length the text cannot hold is refused before anything is
        // allocated, even where a short line would repeat its last value.
        {"huge key length", "A\nProzessPrm\nN\nOPrmLen\t999999999\nOPrm\n"},
        {"huge length after a header", kHeader + BlockText("Big", "7", "1", "1", "2147483647") + "Log\n"},
        {"repeated value beyond the text", kHeader + BlockText("Big", "7", "1", "1", "4000") + "Log\n"},
        // A number its type cannot hold is no value.
        {"int out of range", Replace(kHeader + block, "IPrm\t1", "IPrm\t99999999999")},
        {"key out of range", Replace(kHeader + block, "OPrm\t1", "OPrm\t-2147483649")},
        {"double out of range", Replace(kHeader + block, "DPrm\t1", "DPrm\t1e999")},
        // Without a block only the empty list's own header reads.
        {"ends after its count line", "hello\n"},
        {"count line of blocks that never come", "Log\nAnzahl\t ProzessPrm : 2\nLog\n"},
        {"empty list followed by other text", "Log\nAnzahl\t ProzessPrm : 0\nLog\nsomething else\nLog\n"},
    };
    for (const auto& c : cases) {
        ProzessPrmListe2 list;
        EXPECT_EQ(ReadText(list, c.text), -1) << c.label;
        ProzessPrm b;
        // Failing to fetch position 0 shows that no block was stored.
        EXPECT_NE(list.GetAt(0, b), 0) << c.label;
    }
    // An announced count of 0 makes a text without blocks valid. Blanks around the fields are
    // accepted, and the second text even ends directly after the count line.
    for (const char* empty : {"Log\nAnzahl\t ProzessPrm : 0\nLog\n", "Log \r\nAnzahl \t ProzessPrm : 0 \r\n"}) {
        ProzessPrmListe2 list;
        EXPECT_EQ(ReadText(list, empty), 0) << empty;
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(PrmText, EmptyNameSurvivesTheRoundTrip)
{
    TempDir dir;
    ProzessPrmListe2 list;
    list.PushFront(Block("", {4}, {5}));
    list.PushFront(Block("Name", {6}));
    ASSERT_EQ(list.WriteFile(dir.Dir(), "names.prm"), 0);
    ProzessPrmListe2 back;
    ASSERT_EQ(back.ReadFile(dir.Dir(), "names.prm"), 0);
    EXPECT_EQ(Names(back), (std::vector<std::string>{"", "Name"}));
    ProzessPrm b;
    // An empty name can be searched for like any other, and the 5 proves that the right block was
    // found.
    ASSERT_EQ(back.GetByName("", b), 0);
    EXPECT_EQ(b.IPrm, (Key{5}));
}

TEST(PrmText, FieldsAreScannedTolerantly)
{
    const std::string longName(300, 'n');
    // Tries a name of 300 characters, a key field that is no number, a plus sign and a double in
    // exponent form.
    const std::string text = kHeader + BlockText(longName.c_str(), "x \t 5", "+4", "-1e2", "3") +
                             "ProzessPrm\t2\nName\nOPrmLen\t0\nOPrm\nIPrmLen\t0\nIPrm\nDPrmLen\t0\nDPrm\nLog\n";
    ProzessPrmListe2 list;
    ASSERT_EQ(ReadText(list, text), 0);
    ASSERT_EQ(list.Count(), 2);
    ProzessPrm b;
    // Position 1 is the first block of the text, because the second was put in front of it.
    EXPECT_EQ(0, list.GetAt(1, b));
    EXPECT_EQ(std::string(b.name), std::string(255, 'n'));
    // A field without a number takes the value before it (0 first); missing
    // trailing fields repeat the last value.
    EXPECT_EQ(b.OPrm, (Key{0, 5, 5}));
    EXPECT_EQ(b.IPrm, (Key{4}));
    EXPECT_EQ(b.DPrm, (std::vector<double>{-100.0}));
    // Arrays of length 0 may be the bare keyword, and so may the name line
    // of an empty name.
    EXPECT_EQ(0, list.GetAt(0, b));
    EXPECT_STREQ(b.name, "");
    EXPECT_EQ(b.OPrmLen + b.IPrmLen + b.DPrmLen, 0);
}

TEST(PrmText, BufferWithoutTerminatorIsReadOnlyToItsLength)
{
    const std::string text = kGainText;
    // Exactly sized heap copy without a NUL: a read past it is an overrun.
    auto bytes = std::make_unique<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    ProzessPrmListe2 list;
    // The length passed in is that of the text alone, with no NUL counted or present.
    EXPECT_EQ(list.ReadTextBuffer(int(text.size()), bytes.get()), 0);
    EXPECT_EQ(list.Count(), 1);
    // A length short of the final break cuts the closing line off.
    ProzessPrmListe2 cut;
    EXPECT_EQ(cut.ReadTextBuffer(int(text.size()) - 1, bytes.get()), -1);
    EXPECT_EQ(cut.Count(), 1);
}

TEST(PrmText, WriterProducesTheExactTextWithCrLf)
{
    TempDir dir;
    ProzessPrmListe2 list;
    // Inserted first and pushed back by "Gain", so it is written second. The writer goes from the
    // head to the end.
    list.PushFront(Block("Second", {}, {-3}, {}));
    // The second double needs seven decimals. Rounded to six it becomes -1234.000001 in the
    // expected text.
    list.PushFront(Block("Gain", {2, 5, 0}, {}, {0.5, -1234.0000006}));
    ASSERT_EQ(list.WriteFile(dir.Dir(), "prm.txt"), 0);
    EXPECT_EQ(list.FileName(), "prm.txt");
    EXPECT_EQ(list.Directory(), dir.Dir());

    const std::string text = dir.Read("prm.txt");
    // The time changes from run to run, so this line is matched by its shape only, and the rest of
    // the text is compared literally. A day below 10 is padded with a blank.
    const std::regex timeLine("Log \t Erzeugungszeit \\(GM\\) : (Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} "
                              "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\r\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, timeLine)) << text;
    // The line has to follow directly after the first one, which is 5 characters long with its CR
    // LF.
    EXPECT_EQ(match.position(0), 5);
    const std::string rest = text.substr(5 + match.length(0));
    EXPECT_EQ(rest, "Log\r\n"
                    "Anzahl \t ProzessPrm : 2\r\n"
                    "Log\r\n"
                    "ProzessPrm \t 0\r\n"
                    "Name \t Gain\r\n"
                    "OPrmLen \t 3\r\n"
                    "OPrm \t 2 \t 5 \t 0\r\n"
                    "IPrmLen \t 0\r\n"
                    "IPrm\r\n"
                    "DPrmLen \t 2\r\n"
                    "DPrm \t 0.500000 \t -1234.000001\r\n"
                    "ProzessPrm \t 2\r\n"
                    "Name \t Second\r\n"
                    "OPrmLen \t 0\r\n"
                    "OPrm\r\n"
                    "IPrmLen \t 1\r\n"
                    "IPrm \t -3\r\n"
                    "DPrmLen \t 0\r\n"
                    "DPrm\r\n"
                    "Log\r\n");
    EXPECT_EQ(text.substr(0, 5), "Log\r\n");
}

TEST(PrmText, FileRoundTripReversesTheOrderAndRoundsToSixDecimals)
{
    TempDir dir;
    ProzessPrmListe2 list;
    list.InsertAfter(0, Block("A", {2, 1, 0}, {1, -2}, {0.1234567}));
    list.InsertAfter(1, Block("B", {2, 2, 0}, {}, {1e-7}));
    list.InsertAfter(2, Block("C", {2, 3, 0}, {7}, {}));
    ASSERT_EQ(list.WriteFile(dir.Dir(), "abc.prm"), 0);

    ProzessPrmListe2 back;
    ASSERT_EQ(back.ReadFile(dir.Dir(), "abc.prm"), 0);
    // Reading puts blocks at the head, so A, written first, ends up last at position 2.
    EXPECT_EQ(Names(back), (std::vector<std::string>{"C", "B", "A"}));
    ProzessPrm a;
    EXPECT_EQ(0, back.GetAt(2, a));
    EXPECT_EQ(a.OPrm, (Key{2, 1, 0}));
    EXPECT_EQ(a.IPrm, (Key{1, -2}));
    // Six decimals are written: 0.1234567 becomes 0.123457, and 1e-7 becomes 0.000000, which reads
    // back as exactly 0.
    EXPECT_EQ(a.DPrm, (std::vector<double>{0.123457}));
    ProzessPrm b;
    EXPECT_EQ(0, back.GetAt(1, b));
    EXPECT_EQ(b.DPrm, (std::vector<double>{0.0}));

    // Written and read once more, the first order returns.
    ASSERT_EQ(back.WriteFile(dir.Dir(), "cba.prm"), 0);
    ProzessPrmListe2 again;
    ASSERT_EQ(again.ReadFile(dir.Dir(), "cba.prm"), 0);
    EXPECT_EQ(Names(again), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(PrmText, EmptyListRoundTripAddsNothing)
{
    TempDir dir;
    ProzessPrmListe2 empty;
    ASSERT_EQ(empty.WriteFile(dir.Dir(), "empty.prm"), 0);
    const std::string text = dir.Read("empty.prm");
    // The three opening lines, the count line, the line after it and the closing line make six.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);

    ProzessPrmListe2 list;
    // Unlike the binary reader, which empties its target first, both text readers leave existing
    // blocks in place.
    list.PushFront(Block("Kept", {1}));
    EXPECT_EQ(list.ReadFile(dir.Dir(), "empty.prm"), 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(ReadText(list, text), 0);
    EXPECT_EQ(list.Count(), 1);
}

TEST(PrmText, FileReaderCountsEveryLine)
{
    TempDir dir;
    const std::string a = BlockText("A", "1", "1", "1");
    const std::string b = BlockText("B", "2", "2", "2");
    // To the file reader a blank line is a line. Between two blocks it ends the read with success,
    // and B is not read. The buffer reader skips blank lines inside a block. A last "Log" without
    // a break is accepted from a file but refused from a buffer.
    const struct {
        const char* label;
        std::string text;
        int result;
        std::vector<std::string> names;
    } cases[] = {
        {"blank line between blocks", kHeader + a + "\r\n" + b + "Log\r\n", 0, {"A"}},
        {"last line without break", kHeader + a + b + "Log", 0, {"B", "A"}},
        {"no line after the last block", kHeader + a, -1, {"A"}},
        {"empty file", "", -1, {}},
    };
    for (const auto& c : cases) {
        // The same file is used for all cases, and writing truncates the one before.
        dir.Write("case.prm", c.text);
        ProzessPrmListe2 list;
        EXPECT_EQ(list.ReadFile(dir.Dir(), "case.prm"), c.result) << c.label;
        EXPECT_EQ(Names(list), c.names) << c.label;
    }
    ProzessPrmListe2 list;
    EXPECT_EQ(list.ReadFile(dir.Dir(), "missing.prm"), -1);
    // Missing folders are not created by the writer, so the call fails.
    EXPECT_EQ(list.WriteFile(dir.Dir() + "/no/such/dir", "x.prm"), -1);
}

TEST(PrmText, NumbersIgnoreAndKeepTheHostLocale)
{
    // The German locales come first, because they use a decimal comma and would expose a
    // conversion that depends on the locale. The C variants are a fallback.
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "German",
                                      "C.UTF-8", "C.utf8"};
    // Copied into a string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* chosen = nullptr;
    // A successful call also activates the locale, so the loop leaves the chosen one in force for
    // the reading and writing below.
    for (const char* name : candidates)
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no locale other than C is installed";
    const std::string host = std::setlocale(LC_NUMERIC, nullptr);

    TempDir dir;
    ProzessPrmListe2 list;
    EXPECT_EQ(ReadText(list, kGainText), 0);
    ASSERT_EQ(list.WriteFile(dir.Dir(), "l.prm"), 0);
    const std::string text = dir.Read("l.prm");
    // Queried before the old locale is restored. It shows whether reading and writing have left
    // the host's setting as it was.
    const std::string hostAfter = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, before.c_str());

    EXPECT_EQ(hostAfter, host);
    // With a decimal comma the text would contain 1,500000.
    EXPECT_NE(text.find("DPrm \t 1.500000 \t -0.250000\r\n"), std::string::npos) << chosen;
    ProzessPrm block;
    EXPECT_EQ(0, list.GetAt(0, block));
    // Read under a comma locale, 1.5 could stop at the point and yield 1.
    EXPECT_EQ(block.DPrm, (std::vector<double>{1.5, -0.25})) << chosen;
}
