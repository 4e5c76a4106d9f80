/*
 * Simulates a camera with three parameter handlers and one computed frame. Each handler method
 * claims a single id; for another id it returns 0 and leaves its outputs alone, so that the search
 * can go on, while 1 means answered. GetParmMap makes the handlers reachable from the instance.
 * Snap and AsyncSnapStart both go through Expose, which fills the frame, stamps the time and
 * raises the seed, and ReadRow then converts samples from that same frame.
 */
#include "CTestCameraInstance.h"

#include <cstring>

#include "CopyText.h"

namespace Quilab {
namespace Camera {

namespace {
const char* const kModeTexts[] = {"Slow", "Normal", "Fast"};
}

WORD CTestGainImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kTestGainId)
    return 0;
  wType = kVICamParmTypeIntegral;
  return 1;
}

WORD CTestGainImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kTestGainId)
    return 0;
  access = kVICamParmReadWrite;
  return 1;
}

WORD CTestGainImpl::CamGetParm(unsigned long idParm, double& value) {
  if (idParm != kTestGainId)
    return 0;
  value = static_cast<double>(TestGain_Get());
  return 1;
}

WORD CTestGainImpl::CamSetParm(unsigned long idParm, double value) {
  if (idParm != kTestGainId)
    return 0;
  // The cast cuts the fraction, so 2.9 is stored as 2.
  TestGain_Set(static_cast<long>(value));
  return 1;
}

WORD CTestModeEnumImpl::CamParmType(unsigned long idParm, WORD& wType) {
  return idParm == kTestModeId ? CCamParmDefaultEnumImpl::CamParmType(idParm, wType) : 0;
}

WORD CTestModeEnumImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kTestModeId)
    return 0;
  access = kVICamParmReadWrite;
  return 1;
}

WORD CTestModeEnumImpl::CamGetParmValueCount(unsigned long idParm, short& count) {
  if (idParm != kTestModeId)
    return 0;
  count = 3;
  return 1;
}

WORD CTestModeEnumImpl::CamGetParmText(unsigned long idParm, short iItem, char* pszBuf, WORD cbBuf) {
  // An empty buffer is refused because it has no room even for the terminator.
  if (idParm != kTestModeId || cbBuf == 0)
    return 0;
  // Items count from 1, the array from 0: item 2 reads kModeTexts[1], "Normal". Numbers outside 1
  // to 3 get a placeholder text and still count as answered.
  const char* text = iItem >= 1 && iItem <= 3 ? kModeTexts[iItem - 1] : "???";
  testutil::CopyText(text, pszBuf, cbBuf);
  return 1;
}

WORD CTestModeEnumImpl::CamGetParm(unsigned long idParm, double& value) {
  if (idParm != kTestModeId)
    return 0;
  value = m_iMode;
  return 1;
}

WORD CTestModeEnumImpl::CamSetParm(unsigned long idParm, double value) {
  if (idParm != kTestModeId)
    return 0;
  m_iMode = static_cast<short>(value);
  return 1;
}

WORD CTestLabelImpl::CamGetStringParm(unsigned long idParm, char* buffer, long length) {
  if (idParm != kTestLabelId || length <= 0)
    return 0;
  testutil::CopyText(m_label, buffer, length);
  return 1;
}

WORD CTestLabelImpl::CamSetStringParm(unsigned long idParm, const char* text) {
  if (idParm != kTestLabelId)
    return 0;
  // A std::string must not be assigned from a null pointer, so null clears the label.
  m_label = text != nullptr ? text : "";
  return 1;
}

const ParmImplMapEntry* CTestCameraInstance::GetParmMap() {
  // Static, so the returned pointer outlives the call. The closing 0 marks the end, since no
  // length is returned.
  static const ParmImplMapEntry map[] = {
      ParmImplOffset<CTestCameraInstance, CTestGainImpl>(),
      ParmImplOffset<CTestCameraInstance, CTestModeEnumImpl>(),
      ParmImplOffset<CTestCameraInstance, CTestLabelImpl>(),
      0,
  };
  return map;
}

unsigned short CTestCameraInstance::Instance_CamParmType(unsigned long idParm, BOOL& handled) {
  // The flag is written on every call, both ways; the returned type means something only when it
  // is set.
  handled = idParm == kTestAsyncTypeId;
  return handled ? VInput::GetParmTypeFromId(idParm) : 0;
}

unsigned short CTestCameraInstance::Instance_CamParmAvailable(unsigned long idParm, BOOL& handled) {
  handled = idParm == kTestAsyncTypeId;
  return handled ? kVICamParmRead : 0;
}

void CTestCameraInstance::Expose() {
  // The cast keeps the low 16 bits. With gain 1 the last sample is 23 * 256 = 5888; with gain 12
  // it would be 70656 and wraps to 5120.
  for (int i = 0; i < kWidth * kHeight; ++i)
    m_frame[i] = static_cast<uint16_t>(i * m_lGain * 256);
  m_snapTime.SetCurrentTime();
  ++m_dwFrameSeed;
}

void CTestCameraInstance::GetFrameTime(long, unsigned long& date, unsigned long& milliseconds) {
  m_snapTime.GetDateTime(date, milliseconds);
}

unsigned short CTestCameraInstance::Snap(long idFrame) {
  if (idFrame != 0)
    return 0;
  Expose();
  return 1;
}

unsigned short CTestCameraInstance::AsyncSnapStart(long) {
  // Counts refused starts too. Only a scripted result of 1 exposes a frame.
  ++asyncStarts;
  if (asyncStartResult == 1)
    Expose();
  return asyncStartResult;
}

unsigned short CTestCameraInstance::AsyncSnapStatus(long) {
  // front() needs an element, so a script that has run out answers 0.
  if (asyncStatuses.empty())
    return 0;
  const unsigned short s = asyncStatuses.front();
  asyncStatuses.pop_front();
  return s;
}

void CTestCameraInstance::ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
                                  unsigned char* buffer) {
  // The bounds are tested first and short-circuit, so the frame is not indexed outside its
  // samples. A nonzero translation result is handled like a bad position: the row is cleared,
  // rounded up to whole bytes, so 6 samples at depth 32 clear 24 bytes.
  if (idFrame != 0 || x < 0 || y < 0 || y >= kHeight || x + count > kWidth ||
      VInput::TranslateDataEx(16, depth, reinterpret_cast<unsigned char*>(&m_frame[y * kWidth + x]), buffer, count,
                              0, keChannelAll) != 0)
    std::memset(buffer, 0, (count * depth + 7) / 8);
}

void CTestCameraInstance::GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) {
  x = 0;
  y = 0;
  cx = kWidth;
  cy = kHeight;
}

unsigned long CTestCameraInstance::ExecuteOption(unsigned short idOption, unsigned long long, unsigned long long,
                                                 unsigned long long, unsigned long long) {
  options.push_back(idOption);
  return 0;
}

} // namespace Camera
} // namespace Quilab
