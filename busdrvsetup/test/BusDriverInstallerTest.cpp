/*
 * Tests the byte search, the trace formatter and the provider reader of the installer. The first
 * two run on in-memory data alone. The provider cases each write an inf into a scratch folder and
 * read it back through ReadInfProvider, so file loading, UTF-16 conversion, line splitting and key
 * search are exercised together.
 */
#include "BusDriverInstaller.h"
#include "ErrorCodes.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FindBytes, FirstWholeOccurrenceWithinTheLength)
{
    const char data[] = "abcS_Provider S_Provider=x\0S_P";
    // Drops only the literal's own terminator and keeps the zero inside, giving 30 bytes: the key
    // with "=" fills offsets 14 to 24, the zero is at 26 and the cut-off "S_P" starts at 27.
    const int32_t n = sizeof data - 1;
    struct Case {
        const char* pattern;
        int32_t length;
        int expected; // offset, or -1 for no match
    } cases[] = {
        {"S_Provider=", n, 14},
        {"S_Provider", n, 3},
        {"s_provider", n, -1},        // case matters
        {"S_Provider=", 24, -1},      // match would end past the length
        {"S_Provider=", 25, 14},      // ends exactly at the length
        {"S_P", n, 3},
        {"S_Pr", n - 3, 3},
        {"\0S_P", n, 26},             // bytes after a zero are searched too
        {"S_Px", n, -1},              // tail shorter than the pattern
        {"a", 0, -1},
        {"a", -5, -1},
    };
    for (const Case& c : cases) {
        // strlen would give 0 for the pattern that begins with a zero byte, so its 4 bytes are
        // stated by hand.
        uint32_t patternLength = c.pattern[0] ? static_cast<uint32_t>(std::strlen(c.pattern)) : 4;
        const char* at = FindBytes(data, c.length, c.pattern, patternLength);
        SCOPED_TRACE(std::string(c.pattern, patternLength) + " / " + std::to_string(c.length));
        if (c.expected < 0)
            EXPECT_EQ(at, nullptr);
        else
            EXPECT_EQ(at, data + c.expected);
    }
    EXPECT_EQ(FindBytes(data, n, "abc", 0), nullptr);
}

TEST(PrintMessage, LongLinesAreCutToTheTraceBuffer)
{
    std::string path(2000, 'p');
    // The trace buffer has 304 characters, one of them the terminator, so 303 are kept.
    EXPECT_EQ(PrintMessage("command line: %s\n", path.c_str()), 303);
    EXPECT_EQ(PrintMessage("result = %d\n", -129001), 17);
    // Values are printed, never read as formats.
    EXPECT_EQ(PrintMessage("try to open %s failed\n", "%s%s%n"), 26);
}

namespace {

struct InfProvider : testutil::ScratchFolderTest {
    InfProvider() : ScratchFolderTest("bds-provider") {}
};

// The bytes of text as UTF-16 with its byte-order mark.
std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
        // Widens one ASCII character to two bytes: 'S' becomes 53 00, or 00 53 in big-endian
        // order.
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

} // namespace

TEST_F(InfProvider, KeyAndValueCountWithinTheirLineAndOutsideComments)
{
    // The cases also cover the three spellings of the key, with no, one or two blanks before the
    // equals sign.
    struct Case {
        const char* name;
        std::string inf;
        int32_t result;
        const char* provider;
    } cases[] = {
        {"plain", "[Strings]\r\nS_Provider=\"Acme\"\r\n", E_OK, "Acme"},
        {"commented-out key", "; S_Provider=\"Old\"\r\nS_Provider=\"New\"\r\n", E_OK, "New"},
        {"only in a comment", "[Strings] ; S_Provider=\"Old\"\r\n", E_OK, "Marvelin"},
        {"comment after the value", "S_Provider=\"Acme\" ; \"not this\"\r\n", E_OK, "Acme"},
        {"semicolon inside the value", "S_Provider=\"A;B\"\r\n", E_OK, "A;B"},
        {"quote on the next line", "S_Provider=\r\nS_Mfg=\"Other\"\r\n", E_T1394_BUS_DRV_INST_PARSE_PROVIDER, "unchanged"},
        {"closing quote on the next line", "S_Provider=\"Acme\r\n\"\r\n", E_T1394_BUS_DRV_INST_PARSE_PROVIDER,
         "unchanged"},
        {"LF line ends", "x\nS_Provider = \"Acme\"\ny=\"z\"", E_OK, "Acme"},
        {"UTF-16", Utf16("[Strings]\r\nS_Provider=\"Acme Corp\"\r\n", false), E_OK, "Acme Corp"},
        {"UTF-16 big-endian", Utf16("S_Provider  =  \"Acme\"", true), E_OK, "Acme"},
        {"UTF-16 without a key", Utf16("[Strings]\r\n", false), E_OK, "Marvelin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("driver.inf", c.inf);
        // Refilled for each case: "unchanged" surviving shows that a parse failure returns before
        // the buffer is written.
        char provider[kProviderCapacity] = "unchanged";
        EXPECT_EQ(ReadInfProvider(path.c_str(), provider), c.result);
        EXPECT_STREQ(provider, c.provider);
    }
}
