// Frames of equal size in up to several memory blocks, so that a long
// sequence of large frames needs no single huge allocation: blocks of at most
// 256 MB, falling back to smaller blocks down to 4 MB when address space is
// fragmented.
#pragma once

#include <cstdint>
#include <memory>

#include "VInput.h"

namespace Quilab {
namespace Camera {

class CFrameMemory {
public:
  explicit CFrameMemory(int bUseVirtualMemory = 0) : m_bUseVirtualMemory(bUseVirtualMemory) {}
  ~CFrameMemory() { Free(); }
  CFrameMemory(const CFrameMemory&) = delete;
  CFrameMemory& operator=(const CFrameMemory&) = delete;

  [[nodiscard]] BOOL Allocate(int cFrames, unsigned cbFrame);
  void Free();
  // Null outside the store.
  unsigned char* GetFrame(unsigned i) const;

  int m_cFrames = 0;
  uint32_t m_cbFrame = 0;
  uint16_t m_cBlocks = 0;
  std::unique_ptr<void*[]> m_pBlocks;
  int m_cMaxFramesPerBlock = 0;
  // 1: blocks are committed virtual memory; 0: zero-initialised global memory.
  int m_bUseVirtualMemory;

private:
  [[nodiscard]] bool AllocateBlocks(int cFrames, uint32_t cbFrame, uint64_t blockSize);
};

} // namespace Camera
} // namespace Quilab
