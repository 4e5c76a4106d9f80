// A small driver over the framework, loaded by the stand-in host in the
// tests: a 6 x 4 frame of 16-bit samples, one setting persisted through the
// host, and progress reported while it snaps.
#pragma once

#include <cstdint>
#include <vector>

#include "VInput.h"

namespace Quilab {
namespace Camera {

constexpr unsigned long kTestGainId = 0x8014500; // integral

class CTestDriver : public VInput {
public:
  static constexpr unsigned short kWidth = 6, kHeight = 4;

  DriverOpenCode Open() override;
  void Close() override;
  const char* GetName() override;
  unsigned short FrameAvailable(long lFrame) override;
  unsigned short GetFrameWidth(long lFrame) override;
  unsigned short GetFrameHeight(long lFrame) override;
  unsigned short GetFrameDepth(long lFrame) override;
  unsigned short Snap(long lFrame) override;
  void ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override;
  unsigned short CamParmAvailable(unsigned long idParm) override;
  double CamGetParm(unsigned long idParm) override;
  void CamSetParm(unsigned long idParm, double value) override;

private:
  std::vector<uint16_t> m_frame = std::vector<uint16_t>(kWidth * kHeight);
  bool m_bSnapped = false;
  long m_lGain = 1;
};

} // namespace Camera
} // namespace Quilab
