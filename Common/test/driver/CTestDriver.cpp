#include "CTestDriver.h"

#include <windows.h>

namespace Quilab {
namespace Camera {

HINSTANCE g_hTestDriverModule = nullptr;

DriverOpenCode CTestDriver::Open() {
  m_lGain = Callback_PersistReadLong(g_hTestDriverModule, "CAMERA", "Gain", 1);
  return keDriverOpen;
}

void CTestDriver::Close() { Callback_PersistWriteLong(g_hTestDriverModule, "CAMERA", "Gain", m_lGain); }

const char* CTestDriver::GetName() { return "Framework Test Driver"; }
unsigned short CTestDriver::FrameAvailable(long lFrame) { return lFrame == 0 && m_bSnapped ? 1 : 0; }
unsigned short CTestDriver::GetFrameWidth(long) { return kWidth; }
unsigned short CTestDriver::GetFrameHeight(long) { return kHeight; }
unsigned short CTestDriver::GetFrameDepth(long) { return 16; }

unsigned short CTestDriver::Snap(long lFrame) {
  if (lFrame != 0)
    return 0;
  Callback_ProgressBegin(1, "Snap", 0, kHeight, 1);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      m_frame[y * kWidth + x] = static_cast<uint16_t>((y * kWidth + x) * m_lGain * 256);
    if (!Callback_ProgressContinue(y)) {
      Callback_ProgressEnd();
      return 0;
    }
  }
  Callback_ProgressEnd();
  m_bSnapped = true;
  return 1;
}

void CTestDriver::ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
                          unsigned char* buffer) {
  if (lFrame != 0 || x < 0 || y < 0 || y >= kHeight || x + count > kWidth ||
      TranslateDataEx(16, depth, reinterpret_cast<unsigned char*>(&m_frame[y * kWidth + x]), buffer, count, 0,
                      keChannelAll) != 0)
    VInput::ReadRow(lFrame, x, y, count, depth, buffer);
}

unsigned short CTestDriver::CamParmAvailable(unsigned long idParm) {
  if (idParm == kTestGainId)
    return kVICamParmReadWrite;
  return VInput::CamParmAvailable(idParm);
}

double CTestDriver::CamGetParm(unsigned long idParm) {
  return idParm == kTestGainId ? static_cast<double>(m_lGain) : VInput::CamGetParm(idParm);
}

void CTestDriver::CamSetParm(unsigned long idParm, double value) {
  if (idParm == kTestGainId)
    m_lGain = static_cast<long>(value);
}

} // namespace Camera
} // namespace Quilab
