#include "BusDriverInstaller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FindBytes, FirstWholeOccurrenceWithinTheLength)
{
    const char data[] = "abcS_Provider S_Provider=x\0S_P";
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
    EXPECT_EQ(PrintMessage("command line: %s\n", path.c_str()), 303);
    EXPECT_EQ(PrintMessage("result = %d\n", -129001), 17);
    // Values are printed, never read as formats.
    EXPECT_EQ(PrintMessage("try to open %s failed\n", "%s%s%n"), 26);
}
