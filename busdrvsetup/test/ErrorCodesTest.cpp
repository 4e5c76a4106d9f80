/*
 * Checks the error code table and LookupErrorCode, which turns a code into a text and an
 * identifier. One test covers the shape and order of the rows, the others go through the lookup
 * with known codes, unknown codes and null out-parameters. Unknown codes are answered from one
 * shared buffer, so the tests also pin down how long a returned identifier keeps its text.
 */
#include "ErrorCodes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

TEST(ErrorCodes, TableIsDescendingUniqueAndWellFormed)
{
    // Fatal, because with an empty table the loop would pass without checking a row.
    ASSERT_GT(kErrorCodeTableSize, 0u);
    for (size_t i = 0; i < kErrorCodeTableSize; ++i) {
        const ErrorCodeEntry& row = kErrorCodeTable[i];
        SCOPED_TRACE(row.identifier);
        EXPECT_EQ(std::strncmp(row.identifier, "E_", 2), 0);
        size_t len = std::strlen(row.message);
        // Fatal as well: a length of 0 would make len - 1 wrap around in the next check.
        ASSERT_GT(len, 0u);
        EXPECT_EQ(row.message[len - 1], ' ');
        if (i > 0) {
            // Strictly less covers order and uniqueness at once: -10005 after 0 passes, a second
            // -10005 fails.
            EXPECT_LT(row.code, kErrorCodeTable[i - 1].code);
        }
    }
}

TEST(ErrorCodes, KnownCodesGiveTheirRow)
{
    struct Case {
        int32_t code;
        const char* text;
        const char* identifier;
    } cases[] = {
        {0, "Success (no error) ", "E_OK"},
        {-10005, "Datei ist zu gross ", "E_RAM_FILE_LOADER_FILE_TOO_LONG"},
        {-129004, "caller does not have admin priviledges ", "E_T1394_BUS_DRV_INST_NO_ADMIN"},
        {-129015, "illegal provider name length ", "E_T1394_BUS_DRV_INST_ILL_PROVIDER_LEN"},
        {-129016, "parse provider from inf file failed ", "E_T1394_BUS_DRV_INST_PARSE_PROVIDER"},
    };
    for (const Case& c : cases) {
        const char* text = nullptr;
        const char* identifier = nullptr;
        EXPECT_EQ(LookupErrorCode(c.code, &text, &identifier), E_OK) << c.code;
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(identifier, c.identifier);
    }
}

TEST(ErrorCodes, UnknownCodeNamesItselfInTheSharedBuffer)
{
    const char* text = nullptr;
    const char* identifier = nullptr;
    EXPECT_EQ(LookupErrorCode(1, &text, &identifier), E_ERROR_CODE_NOT_FOUND);
    EXPECT_STREQ(text, "invalid");
    EXPECT_STREQ(identifier, "Error 1");

    // The next lookup, found or not, rewrites what the first one handed out.
    const char* first = identifier;
    // INT_MIN gives the longest number, 11 characters, so the buffer has to hold 17 characters and
    // the terminator.
    EXPECT_EQ(LookupErrorCode(INT_MIN, nullptr, &identifier), E_ERROR_CODE_NOT_FOUND);
    EXPECT_EQ(identifier, first);
    EXPECT_STREQ(identifier, "Error -2147483648");
    EXPECT_EQ(LookupErrorCode(0, nullptr, nullptr), E_OK);
    EXPECT_STREQ(first, "Error 0");
}

TEST(ErrorCodes, NullOutParametersInAnyCombination)
{
    const char* text = nullptr;
    const char* identifier = nullptr;
    EXPECT_EQ(LookupErrorCode(-129001, nullptr, nullptr), E_OK);
    EXPECT_EQ(LookupErrorCode(-129001, &text, nullptr), E_OK);
    EXPECT_STREQ(text, "installer called with invalid parameters ");
    EXPECT_EQ(LookupErrorCode(-129002, nullptr, &identifier), E_OK);
    EXPECT_STREQ(identifier, "E_T1394_BUS_DRV_INST_INF_NOT_FOUND");
    EXPECT_EQ(LookupErrorCode(-7, nullptr, nullptr), E_ERROR_CODE_NOT_FOUND);
}
