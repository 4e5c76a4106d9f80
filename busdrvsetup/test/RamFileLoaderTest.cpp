/*
 * Runs RamFileLoader on real files in a scratch folder and checks the returned code together with
 * the data, size and owned fields. Load takes a path, a limit and optionally the caller's own
 * buffer with its length; without a buffer the loader owns the bytes. A loader holds one file:
 * after a success another Load is refused, after a failed read it is empty and can be used again.
 */
#include "ErrorCodes.h"
#include "RamFileLoader.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Loader : testutil::ScratchFolderTest {
    Loader() : ScratchFolderTest("bds-loader") {}
};

} // namespace

TEST_F(Loader, LoadsExactlyTheLimitAndRefusesOneByteMore)
{
    std::string bytes(1000, 'x');
    // The zero byte in front would cut the content short if it were handled as a string, and the
    // distinct last byte shows that the load reached the end.
    bytes[0] = '\0';
    bytes[999] = 'z';
    std::string path = Write("limit.bin", bytes);

    RamFileLoader ok;
    ASSERT_EQ(ok.Load(path.c_str(), 1000, nullptr), E_OK);
    EXPECT_EQ(ok.size, 1000);
    EXPECT_TRUE(ok.owned);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ok.data), 1000), bytes);

    RamFileLoader tooLong;
    EXPECT_EQ(tooLong.Load(path.c_str(), 999, nullptr), E_RAM_FILE_LOADER_FILE_TOO_LONG);
    EXPECT_EQ(tooLong.data, nullptr);
    EXPECT_EQ(tooLong.size, 0);
    EXPECT_FALSE(tooLong.owned);
}

TEST_F(Loader, FailedReadLeavesTheLoaderEmptyForTheNextLoad)
{
    std::string empty = Write("empty.bin", "");
    std::string good = Write("good.bin", "good");
    RamFileLoader loader;
    // An empty file can be opened, but counts as a failed read.
    EXPECT_EQ(loader.Load(empty.c_str(), 100), E_RAM_FILE_LOADER_READ_FILE);
    EXPECT_EQ(loader.data, nullptr);
    EXPECT_EQ(loader.size, 0);
    EXPECT_FALSE(loader.owned);
    ASSERT_EQ(loader.Load(good.c_str(), 100), E_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(loader.data), 4), "good");
}

TEST_F(Loader, SecondLoadKeepsTheFirstFile)
{
    std::string first = Write("first.bin", "first");
    std::string second = Write("second.bin", "second!");
    RamFileLoader loader;
    ASSERT_EQ(loader.Load(first.c_str(), 100, nullptr), E_OK);
    // Comparing the pointer as well as the bytes shows that the first block was kept and not
    // replaced by an equal one.
    uint8_t* data = loader.data;
    EXPECT_EQ(loader.Load(second.c_str(), 100, nullptr), E_RAM_FILE_LOADER_FILE_LOADED);
    EXPECT_EQ(loader.data, data);
    EXPECT_EQ(loader.size, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(loader.data), 5), "first");
}

TEST_F(Loader, CallerBufferIsUsedAndNeverFreed)
{
    std::string path = Write("caller.bin", "abc");
    // The filler shows which bytes were written: "abc" takes indexes 0 to 2, and index 3 must
    // still be 0xEE.
    std::vector<uint8_t> buffer(8, 0xEE);
    {
        // The inner block ends the loader's life, so its destructor has already run when the
        // buffer is checked.
        RamFileLoader loader;
        ASSERT_EQ(loader.Load(path.c_str(), 100, buffer.data(), 8), E_OK);
        EXPECT_EQ(loader.data, buffer.data());
        EXPECT_FALSE(loader.owned);
    }
    // Had the loader freed it, the vector would free it a second time.
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(buffer[2], 'c');
    EXPECT_EQ(buffer[3], 0xEE);

    // A file longer than the caller's buffer is refused before a byte lands
    // in it, whatever the limit.
    std::string longer = Write("longer.bin", "123456789");
    RamFileLoader loader;
    // Nine bytes are within the limit of 100 but not within the buffer of 8.
    EXPECT_EQ(loader.Load(longer.c_str(), 100, buffer.data(), 8), E_RAM_FILE_LOADER_FILE_TOO_LONG);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(buffer[7], 0xEE);
}

TEST_F(Loader, MissingFileCannotBeOpened)
{
    RamFileLoader loader;
    EXPECT_EQ(loader.Load((dir / "none.bin").string().c_str(), 100, nullptr), E_RAM_FILE_LOADER_OPEN_FILE);
    EXPECT_EQ(loader.data, nullptr);
}

// A length of 4 GiB + 10 must not pass as 10 bytes.
TEST_F(Loader, LengthBeyondFourGigabytesIsRefused)
{
    fs::path p = dir / "huge.bin";
    HANDLE h = CreateFileA(p.string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD ignored = 0;
    // A sparse file takes up next to no disk space. The result is ignored because the size check
    // below decides whether the test can go on.
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    // The low 32 bits of this length are 10, which would pass the limit of 100 if the upper half
    // were dropped.
    end.QuadPart = (int64_t{1} << 32) + 10;
    bool sized = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    // The file was opened without sharing, so Load could not open it while this handle exists.
    CloseHandle(h);
    if (!sized)
        GTEST_SKIP() << "no room for a sparse 4 GiB file";

    RamFileLoader loader;
    EXPECT_EQ(loader.Load(p.string().c_str(), 100, nullptr), E_RAM_FILE_LOADER_FILE_TOO_LONG);
    EXPECT_EQ(loader.data, nullptr);
}
