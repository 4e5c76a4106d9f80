/*
 * Two halves make up the driver: a fixed parameter answer for one id, and the host-facing object
 * that forwards frame calls to its camera instance. Parameter reads pass a handled flag to the
 * instance first; when it stays 0 the parameter map is tried, and after that VInput. Setting a
 * number or a string ends at the map instead. Open loads the gain into the instance and Close
 * stores it, so the value in between lives in the instance alone.
 */
#include "CTestDriver.h"

#include <windows.h>

#include "CopyText.h"

namespace Quilab {
namespace Camera {

// Null until DllMain stores the module handle; Open and Close pass it to the host's persistence
// callbacks.
HINSTANCE g_hTestDriverModule = nullptr;

using testutil::CopyText;

// The return value tells whether this class answers the id, and access is written only when it
// does. A 0 therefore lets the caller go on to the next link of the chain.
WORD CTestDriverParmImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kTestDriverParmId)
    return 0;
  access = kVICamParmRead;
  return 1;
}

WORD CTestDriverParmImpl::CamGetParm(unsigned long idParm, double& value) {
  if (idParm != kTestDriverParmId)
    return 0;
  value = 42.0;
  return 1;
}

WORD CTestDriverParmImpl::CamGetStringParm(unsigned long idParm, char* buffer, long length) {
  if (idParm != kTestDriverParmId)
    return 0;
  // The buffer's length goes along, so the copy is told how much room there is.
  CopyText("forty-two", buffer, length);
  return 1;
}

// The instance is created here and owned by this object until its destructor, so Camera() can be
// dereferenced even before Open.
CTestVInput::CTestVInput() : m_pInstance(new CTestCameraInstance) {}
CTestVInput::~CTestVInput() { delete m_pInstance; }

const ParmImplMapEntry* CTestDriver::GetParmMap() {
  // Each entry is the offset of a parameter class inside CTestDriver, and the 0 ends the list. The
  // offsets fit only the address Self() returns, the start of the whole object. The array is
  // static because callers keep a pointer to it after the call.
  static const ParmImplMapEntry map[] = {ParmImplOffset<CTestDriver, CTestDriverParmImpl>(), 0};
  return map;
}

DriverOpenCode CTestVInput::Open() {
  m_pInstance->m_lGain = Callback_PersistReadLong(g_hTestDriverModule, "CAMERA", "Gain", 1);
  return keDriverOpen;
}

void CTestVInput::Close() {
  // Uses the same section and key as Open, so a gain changed during one session is found again at
  // the next.
  Callback_PersistWriteLong(g_hTestDriverModule, "CAMERA", "Gain", m_pInstance->m_lGain);
}

const char* CTestVInput::GetName() { return "Framework Test Driver"; }
unsigned short CTestVInput::FrameAvailable(long lFrame) { return Camera().FrameAvailable(lFrame); }
unsigned short CTestVInput::GetFrameWidth(long lFrame) { return Camera().GetFrameWidth(lFrame); }
unsigned short CTestVInput::GetFrameHeight(long lFrame) { return Camera().GetFrameHeight(lFrame); }
unsigned short CTestVInput::GetFrameDepth(long lFrame) { return Camera().GetFrameDepth(lFrame); }
unsigned long CTestVInput::GetFrameSeed(long lFrame) { return Camera().GetFrameSeed(lFrame); }

void CTestVInput::GetFrameTime(long lFrame, unsigned long& date, unsigned long& milliseconds) {
  Camera().GetFrameTime(lFrame, date, milliseconds);
}

unsigned short CTestVInput::Snap(long lFrame) {
  // Only frame 0 can be snapped; another number returns 0 before any progress display is begun.
  if (lFrame != 0)
    return 0;
  // Readout row by row, which the host may stop.
  const long rows = Camera().GetFrameHeight(0);
  // With 480 rows the loop reports positions 0 to 479. With 0 rows it is skipped and the snap
  // follows directly.
  Callback_ProgressBegin(1, "Snap", 0, rows, 1);
  for (long y = 0; y < rows; ++y)
    if (!Callback_ProgressContinue(y)) {
      // A stop by the host must also end the progress begun above. The camera's own Snap has not
      // run at this point, so a cancelled call never reaches it.
      Callback_ProgressEnd();
      return 0;
    }
  Callback_ProgressEnd();
  return Camera().Snap(lFrame);
}

void CTestVInput::ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
                          unsigned char* buffer) {
  Camera().ReadRow(lFrame, x, y, count, depth, buffer);
}

unsigned short CTestVInput::CamParmType(unsigned long idParm) {
  // The flag, not the returned type, decides whether the instance answered, so a type of 0 with
  // handled set is still final.
  BOOL handled = 0;
  const unsigned short type = Camera().CamParmType(idParm, handled);
  if (handled)
    return type;
  WORD wType = 0;
  if (CParmMapBase::CamParmType(Self(), idParm, wType))
    return wType;
  return VInput::CamParmType(idParm);
}

unsigned short CTestVInput::CamParmAvailable(unsigned long idParm) {
  // Both ids are reported as read-only before the instance is asked, matching the answers
  // CamGetParm and CamGetStringParm can give without it.
  if (idParm == kConnectedId || idParm == kConnectionTextId)
    return kVICamParmRead;
  BOOL handled = 0;
  const unsigned short access = Camera().CamParmAvailable(idParm, handled);
  if (handled)
    return access;
  WORD wAccess = 0;
  if (CParmMapBase::CamParmAvailable(Self(), idParm, wAccess))
    return wAccess;
  return VInput::CamParmAvailable(idParm);
}

double CTestVInput::CamGetParm(unsigned long idParm) {
  if (idParm == kConnectedId)
    return 1.0;
  BOOL handled = 0;
  const double value = Camera().CamGetParm(idParm, handled);
  if (handled)
    return value;
  double mapValue = 0.0;
  if (CParmMapBase::CamGetParm(Self(), idParm, mapValue))
    return mapValue;
  return VInput::CamGetParm(idParm);
}

void CTestVInput::CamSetParm(unsigned long idParm, double value) {
  BOOL handled = 0;
  Camera().CamSetParm(idParm, value, handled);
  // The chain stops at the map here, and the map's result is dropped because this call returns
  // nothing.
  if (!handled)
    CParmMapBase::CamSetParm(Self(), idParm, value);
}

double CTestVInput::CamValidateParm(unsigned long idParm, double first, double second) {
  BOOL handled = 0;
  const double value = Camera().CamValidateParm(idParm, first, second, handled);
  if (handled)
    return value;
  // Starts as second, so a map that answers without writing a value still yields second.
  double accepted = second;
  if (CParmMapBase::CamValidateParm(Self(), idParm, first, second, accepted))
    return accepted;
  return VInput::CamValidateParm(idParm, first, second);
}

void CTestVInput::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, unsigned short& flags) {
  BOOL handled = 0;
  Camera().CamGetParmRange(idParm, minimum, maximum, flags, handled);
  // The short circuit keeps the order: the map is asked only if the instance declined, and VInput
  // only if both did.
  if (!handled && !CParmMapBase::CamGetParmRange(Self(), idParm, minimum, maximum, flags))
    VInput::CamGetParmRange(idParm, minimum, maximum, flags);
}

short CTestVInput::CamGetParmValueCount(unsigned long idParm) {
  BOOL handled = 0;
  const short count = Camera().CamGetParmValueCount(idParm, handled);
  if (handled)
    return count;
  short mapCount = 0;
  if (CParmMapBase::CamGetParmValueCount(Self(), idParm, mapCount))
    return mapCount;
  return VInput::CamGetParmValueCount(idParm);
}

void CTestVInput::CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer) {
  BOOL handled = 0;
  Camera().CamGetParmText(idParm, value, size, buffer, handled);
  // The map takes the buffer before the size, while the instance and VInput take the size first.
  if (!handled && !CParmMapBase::CamGetParmText(Self(), idParm, value, buffer, size))
    VInput::CamGetParmText(idParm, value, size, buffer);
}

unsigned short CTestVInput::CamGetStringParm(unsigned long idParm, char* buffer, long size) {
  BOOL handled = 0;
  if (idParm == kConnectionTextId) {
    // Asks whether the instance offers this text itself. Handled with access 0 counts as no, so
    // "Connected" is given; handled with nonzero access goes on to the normal read. The probe
    // shares the flag with that read, which is why it is cleared in between.
    const unsigned short access = Camera().CamParmAvailable(idParm, handled);
    if (!(handled && access != 0)) {
      CopyText("Connected", buffer, size);
      return 1;
    }
  }
  // Every other id goes down the chain: a text nobody answers is not
  // reported as read.
  handled = 0;
  const unsigned short result = Camera().CamGetStringParm(idParm, buffer, size, handled);
  if (handled)
    return result;
  if (CParmMapBase::CamGetStringParm(Self(), idParm, buffer, size))
    return 1;
  return VInput::CamGetStringParm(idParm, buffer, size);
}

unsigned short CTestVInput::CamSetStringParm(unsigned long idParm, const char* text) {
  BOOL handled = 0;
  const unsigned short result = Camera().CamSetStringParm(idParm, text, handled);
  // Any nonzero result becomes 1, so a 5 from the instance reaches the host as 1. A 0 stays a
  // refusal and is not passed on to the map.
  if (handled)
    return result != 0 ? 1 : 0;
  return CParmMapBase::CamSetStringParm(Self(), idParm, text) != 0 ? 1 : 0;
}

void* CTestVInput::CamGetParmPtr(unsigned long idParm) {
  BOOL handled = 0;
  void* pointer = Camera().CamGetParmPtr(idParm, handled);
  if (handled)
    return pointer;
  void* mapPointer = nullptr;
  if (CParmMapBase::CamGetParmPtr(Self(), idParm, mapPointer))
    return mapPointer;
  return VInput::CamGetParmPtr(idParm);
}

void CTestVInput::CamSetParmPtr(unsigned long idParm, void* value) {
  BOOL handled = 0;
  Camera().CamSetParmPtr(idParm, value, handled);
  if (!handled && !CParmMapBase::CamSetParmPtr(Self(), idParm, value))
    VInput::CamSetParmPtr(idParm, value);
}

} // namespace Camera
} // namespace Quilab
