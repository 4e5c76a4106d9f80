/*
 * Fills the time table with labelled entries from one or two threads and checks what it holds at
 * its limit of 200. AddEntry and AddTable report 0 even when entries no longer fit, so the tests
 * read count and the stored ids to learn what was kept.
 */
#include "CTimeTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

TEST(CTimeTable, KeepsTheFirst200EntriesAndClampsTheCount)
{
    CTimeTable log;
    // The 201st call also returns 0, but its entry is dropped and count stays at 200.
    for (int i = 0; i < 201; ++i)
        EXPECT_EQ(0, log.AddEntry(i, std::to_string(i).c_str()));
    EXPECT_EQ(log.count.load(), 200);
    EXPECT_EQ(log.id[199], 199);
    EXPECT_STREQ(log.label[0], "0");
    EXPECT_STREQ(log.label[199], "199");
}

TEST(CTimeTable, LongLabelKeepsItsFirst79Characters)
{
    CTimeTable log;
    const std::string text(100, 'x');
    EXPECT_EQ(0, log.AddEntry(1, text.c_str()));
    EXPECT_EQ(std::string(log.label[0]), std::string(79, 'x'));
}

TEST(CTimeTable, AddTableStoresOnlyWhatFits)
{
    CTimeTable other;
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(0, other.AddEntry(1000 + i, "o"));
    CTimeTable log;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(0, log.AddEntry(i, "m"));
    // 100 own entries plus 150 make 250; the first 100 of the other table fit, so slot 199 holds
    // id 1000 + 99.
    EXPECT_EQ(0, log.AddTable(other));
    EXPECT_EQ(log.count.load(), 200);
    EXPECT_EQ(log.id[100], 1000);
    EXPECT_EQ(log.id[199], 1099);
}

TEST(CTimeTable, ConcurrentWritersGetDistinctSlots)
{
    CTimeTable log;
    auto writer = [&log](int base) {
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(0, log.AddEntry(base + i, "t"));
    };
    // Two writers of 100 entries fill the table exactly, and the bases 0 and 1000 keep their ids
    // disjoint. A slot written twice would therefore leave fewer than 200 distinct ids.
    std::thread a(writer, 0), b(writer, 1000);
    a.join();
    b.join();
    ASSERT_EQ(log.Size(), 200);
    const auto ids = testsupport::Ids(log);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 200u);
}

TEST(CTimeTable, ElapsedNeedsTwoEntriesAndResetEmpties)
{
    CTimeTable log;
    EXPECT_EQ(0, log.AddEntry(0, "Start"));
    EXPECT_EQ(log.Elapsed(), 0.0);
    EXPECT_EQ(0, log.AddEntry(1, "End"));
    EXPECT_GE(log.Elapsed(), 0.0);
    EXPECT_EQ(0, log.Reset());
    EXPECT_EQ(log.Size(), 0);
}

TEST(CTimeTable, DestructorLowersTheMarker)
{
    // Placement new lets the test end the object's life by hand while the bytes beneath it stay
    // allocated.
    alignas(CTimeTable) unsigned char storage[sizeof(CTimeTable)];
    auto* log = new (storage) CTimeTable;
    EXPECT_EQ(log->marker, 0x12345678);
    int* marker = &log->marker;
    log->~CTimeTable();
    EXPECT_EQ(*marker, 0x12345677);
}
