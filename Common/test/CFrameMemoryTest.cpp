#include <gtest/gtest.h>

#include "CFrameMemory.h"
#include "VInput.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

constexpr unsigned kMB = 1048576;

using FrameMemory = WithHost;

} // namespace

TEST_F(FrameMemory, LargeFramesGoIntoTheLargestBlocksThatHoldThem) {
  CFrameMemory store(1);
  ASSERT_TRUE(store.Allocate(10, 100 * kMB));
  EXPECT_EQ(store.m_cMaxFramesPerBlock, 2);
  EXPECT_EQ(store.m_cBlocks, 5);
  unsigned char* frame9 = store.GetFrame(9);
  ASSERT_NE(frame9, nullptr);
  EXPECT_EQ(frame9, store.GetFrame(8) + 100ull * kMB);
  frame9[100 * kMB - 1] = 0x5A; // the last byte of the last frame is ours

  // The same request leaves the store as it is.
  ASSERT_TRUE(store.Allocate(10, 100 * kMB));
  EXPECT_EQ(store.GetFrame(9), frame9);
  EXPECT_EQ(frame9[100 * kMB - 1], 0x5A);

  EXPECT_FALSE(store.Allocate(3, 300 * kMB)); // no block holds one frame
  EXPECT_EQ(store.GetFrame(0), nullptr);
  EXPECT_EQ(store.m_cBlocks, 0);
}

TEST_F(FrameMemory, FramesAreAddressedByBlockAndOffset) {
  CFrameMemory store(1);
  ASSERT_TRUE(store.Allocate(10, 64 * kMB));
  EXPECT_EQ(store.m_cMaxFramesPerBlock, 4);
  EXPECT_EQ(store.m_cBlocks, 3);
  EXPECT_EQ(store.GetFrame(9), static_cast<unsigned char*>(store.m_pBlocks[2]) + 64ull * kMB);
  EXPECT_EQ(store.GetFrame(10), nullptr); // inside the last block's room, outside the store
  EXPECT_EQ(store.GetFrame(11), nullptr);
  EXPECT_EQ(store.GetFrame(static_cast<unsigned>(-1)), nullptr);
  store.Free();
  EXPECT_EQ(store.GetFrame(0), nullptr);
  EXPECT_EQ(store.m_bUseVirtualMemory, 1);
}

TEST_F(FrameMemory, GlobalMemoryBlocksStartZeroed) {
  CFrameMemory store(0);
  ASSERT_TRUE(store.Allocate(3, 1000));
  EXPECT_EQ(store.m_cBlocks, 1);
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned b = 0; b < 1000; b += 111)
      EXPECT_EQ(store.GetFrame(i)[b], 0);
}

TEST_F(FrameMemory, BlockCountBeyondItsCounterIsRefused) {
  // One frame per 256 MB block would need 65536 blocks: more than the 16-bit
  // count holds. The store refuses instead of wrapping to an empty table.
  CFrameMemory store(1);
  EXPECT_FALSE(store.Allocate(65536, 128 * kMB + 1));
  EXPECT_EQ(store.GetFrame(0), nullptr);
  EXPECT_EQ(store.m_cBlocks, 0);
  EXPECT_FALSE(store.Allocate(-3, 1000));
  EXPECT_FALSE(store.Allocate(3, 0));
  EXPECT_EQ(host.AssertionCount(), 1); // the zero frame size
}
