/*
 * Holds a run of equal-sized frames in a few large blocks, so that no single huge allocation is
 * needed. Allocate tries block sizes from 256 MB down to 4 MB until one works, and GetFrame turns
 * a frame number into a block and an offset. A frame never spans two blocks.
 */
#include "CFrameMemory.h"

#include <windows.h>

#include <new>

#include "VIAssert.h"

namespace Quilab {
namespace Camera {

namespace {
constexpr uint64_t kMB = 1048576;
constexpr uint64_t kBlockSizes[] = {256 * kMB, 128 * kMB, 64 * kMB, 32 * kMB, 16 * kMB, 8 * kMB, 4 * kMB};
} // namespace

BOOL CFrameMemory::Allocate(int cFrames, unsigned cbFrame) {
  VI_ASSERT(cFrames != 0);
  VI_ASSERT(cbFrame != 0);
  // Refused arguments leave the present frames in place, whereas a failed allocation ends with
  // none.
  if (cbFrame == 0 || cFrames < 0)
    return FALSE;
  // Same shape: the blocks are reused with their old contents, not cleared.
  if (m_pBlocks && cFrames == m_cFrames && cbFrame == m_cbFrame) {
    VI_ASSERT(m_cBlocks >= 1 && m_cMaxFramesPerBlock >= 1);
    return TRUE;
  }
  for (uint64_t size : kBlockSizes) {
    // Ensures at least one frame per block, so the divisions in AllocateBlocks never divide by
    // zero.
    if (size < cbFrame)
      continue;
    if (AllocateBlocks(cFrames, cbFrame, size))
      return TRUE;
  }
  Free();
  return FALSE;
}

bool CFrameMemory::AllocateBlocks(int cFrames, uint32_t cbFrame, uint64_t blockSize) {
  Free();
  const uint64_t perBlock = blockSize / cbFrame;
  // Rounds up: 300 frames of 2 MB in 256 MB blocks give 128 per block and 427 / 128 = 3 blocks,
  // the last holding 44.
  const uint64_t blocks = (static_cast<uint64_t>(cFrames) + perBlock - 1) / perBlock;
  // The block count is a 16-bit counter; a block size that would need more
  // blocks is refused rather than wrapping the count.
  if (blocks > 0xFFFF)
    return false;
  m_cFrames = cFrames;
  m_cbFrame = cbFrame;
  m_cMaxFramesPerBlock = static_cast<int>(perBlock);
  m_cBlocks = static_cast<uint16_t>(blocks);
  try {
    // The parentheses zero the pointers, so Free can skip blocks not yet allocated when a later
    // one fails.
    m_pBlocks.reset(new void*[blocks]());
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  uint64_t left = static_cast<uint64_t>(cFrames);
  for (uint64_t b = 0; b < blocks; ++b) {
    const uint64_t frames = left < perBlock ? left : perBlock;
    void* block = nullptr;
    if (m_bUseVirtualMemory)
      block = VirtualAlloc(nullptr, frames * cbFrame, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    else
      block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (frames + 1) * cbFrame);
    if (block == nullptr) {
      Free();
      return false;
    }
    m_pBlocks[b] = block;
    left -= frames;
  }
  return true;
}

void CFrameMemory::Free() {
  if (m_pBlocks) {
    for (unsigned b = 0; b < m_cBlocks; ++b) {
      void* block = m_pBlocks[b];
      if (block == nullptr)
        continue;
      // Must match the allocating call, so the flag may not change while blocks are held.
      if (m_bUseVirtualMemory)
        VirtualFree(block, 0, MEM_RELEASE);
      else
        GlobalFree(block);
    }
    m_pBlocks.reset();
  }
  m_cFrames = 0;
  m_cbFrame = 0;
  m_cBlocks = 0;
  m_cMaxFramesPerBlock = 0;
}

unsigned char* CFrameMemory::GetFrame(unsigned i) const {
  if (!m_pBlocks || i >= static_cast<unsigned>(m_cFrames))
    return nullptr;
  VI_ASSERT(m_cMaxFramesPerBlock > 0);
  if (m_cMaxFramesPerBlock <= 0)
    return nullptr;
  const unsigned block = i / static_cast<unsigned>(m_cMaxFramesPerBlock);
  const uint64_t offset = static_cast<uint64_t>(i % static_cast<unsigned>(m_cMaxFramesPerBlock)) * m_cbFrame;
  if (block >= m_cBlocks || m_pBlocks[block] == nullptr)
    return nullptr;
  return static_cast<unsigned char*>(m_pBlocks[block]) + offset;
}

} // namespace Camera
} // namespace Quilab
