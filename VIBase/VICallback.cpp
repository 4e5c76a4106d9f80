/*
 * Gives every host service an answer that needs no host. Queries yield zero, null, false or a
 * fixed neutral value, and the setters and window calls do nothing but return a fixed result. Only
 * the message box and the debug output have an effect, through Windows. No body here reads or
 * writes object state, so the calls need no order, and a value that was set cannot be read back.
 */
#include "VICallback.h"

#include <windows.h>

#include <cstring>

namespace Quilab {
namespace Camera {

unsigned short VICallback::VIGetActiveDevice() { return 0; }
void* VICallback::VIGetDeviceImage(unsigned short, long) { return nullptr; }
// Reports success without touching the handle; nothing is freed here.
bool VICallback::DestroyImage(void*) { return true; }
void* VICallback::ReadImageEx(const char*, long) { return nullptr; }
// No handle is valid here, which agrees with the null that VIGetDeviceImage and ReadImageEx
// return.
bool VICallback::ValidImage(void*) { return false; }
short VICallback::GetType(void*) { return 0; }
short VICallback::GetWidth(void*) { return 0; }
short VICallback::GetHeight(void*) { return 0; }
short VICallback::GetDepth(void*) { return 0; }
// Leaves the buffer unwritten, so a caller must check the result before it uses the bytes.
bool VICallback::ReadRow(void*, short, short, unsigned short, short, unsigned char*) { return false; }
bool VICallback::WriteRow(void*, short, short, unsigned short, short, unsigned char*) { return false; }
short VICallback::GetImageChannel(void*) { return 0; }
unsigned short VICallback::GetMinScaleRgb(void*, short) { return 0; }
// With the minimum of 0 above, this spans the whole range of an unsigned short.
unsigned short VICallback::GetMaxScaleRgb(void*, short) { return 65535; }

// Reports the origin as a success; x and y must both point to a double.
bool VICallback::GetPlaneCoords(void*, long, ImageCoordType, double* x, double* y) {
  *x = 0.0;
  *y = 0.0;
  return true;
}

// Success with a scale of 1.0 and the unit "Pixels" means that lengths stay in pixels.
bool VICallback::GetSpatialCalibration(void*, long, double* x, double* y, char* unit, unsigned short cbUnit) {
  *x = 1.0;
  *y = 1.0;
  // With a size of 0, cbUnit - 1 would be -1, which strncpy takes as a huge count.
  if (cbUnit > 0) {
    std::strncpy(unit, "Pixels", cbUnit - 1);
    // strncpy adds no terminator when the text fills the count: a size of 4 copies "Pix" and this
    // line ends it at index 3.
    unit[cbUnit - 1] = '\0';
  }
  return true;
}

bool VICallback::SetPlaneAbsoluteZ(void*, long, double, bool) { return true; }
bool VICallback::SetAutoScale(void*, bool) { return true; }
bool VICallback::SetImageChannel(void*, short) { return false; }
bool VICallback::SetImageName(void*, const char*, bool) { return false; }
bool VICallback::SetPlaneCoords(void*, long, ImageCoordType, double, double) { return true; }
bool VICallback::SetSendCloseMsg(void*, bool) { return false; }
bool VICallback::SetTimestamp(void*, short, unsigned long, unsigned long) { return true; }
bool VICallback::SetSpatialCalibration(void*, long, double, double, const char*) { return true; }
bool VICallback::ForcePaint(void*) { return true; }
short VICallback::InvalidateData(void*) { return 1; }
bool VICallback::SetClosable(void*, bool) { return true; }
bool VICallback::UpdateImageRect(void*, short, short, short, short) { return true; }
// Fails without writing the three outputs.
bool VICallback::ColorModelRgbFromValue(short, short, short, short, short*, short*, short*) { return false; }
bool VICallback::ColorModelValueFromRgb(short, short, short, short, short*, short*, short*) { return false; }

bool VICallback::GetGlobalPlaneAbsoluteZ(double& z) {
  z = 0.0;
  return true;
}

bool VICallback::GetGlobalPlaneCoords(ImageCoordType, double* x, double* y, bool* flag) {
  *x = 0.0;
  *y = 0.0;
  *flag = false;
  return true;
}

bool VICallback::GetGlobalStringVar(short, char*, unsigned short) { return false; }
void VICallback::SetGlobalStringVar(short, char*) {}

int VICallback::AppMessageBox(const char* text, const char* caption, unsigned long flags) {
  // GetActiveWindow sees only windows of the calling thread; if it gives null, the box has no
  // owner. The call returns once the user has answered.
  return MessageBoxA(GetActiveWindow(), text, caption, flags);
}

void VICallback::ProgressBegin(bool, const char*, long, long, short) {}
// True for every position, so a loop that runs while this holds is not cut short.
bool VICallback::ProgressContinue(long) { return true; }
void VICallback::ProgressEnd() {}
void VICallback::ShowHelpTopic(const char*, unsigned long) {}
bool VICallback::StatusWindowOpen(bool, char*, char*) { return false; }
void VICallback::StatusWindowClose() {}
bool VICallback::StatusWindowSetText(const char*, const char*) { return true; }
unsigned long long VICallback::AppNotify(tagECallbackAppNotify, unsigned long long) { return 0; }
unsigned long long VICallback::AppRequestAction(ECallbackAppRequestAction, unsigned long long) { return 0; }
bool VICallback::GetFilePreference(short, ECallbackFileFormat, unsigned long&) { return false; }

bool VICallback::GetImageInfo(const char*, unsigned short&, unsigned short&, unsigned short&, long&, char*,
                              unsigned short, bool) {
  return false;
}

bool VICallback::SaveToDisk(const char*, unsigned long) { return false; }
bool VICallback::SetFilePreference(short, unsigned long, ECallbackFileFormat) { return false; }
bool VICallback::LoadImageFile(void*, const char*, long) { return false; }
void VICallback::DevSequenceInitialize() {}
void VICallback::DevSequenceFirstStep() {}
void VICallback::DevSequenceNextStep() {}
void VICallback::DevSequenceLastStep() {}
bool VICallback::Daq2KLockDevice() { return false; }
bool VICallback::Daq2KIsDeviceLocked() { return false; }
bool VICallback::Daq2KGetCounterValue(unsigned long&) { return false; }
bool VICallback::Daq2kKUnlockDevice() { return false; }

void VICallback::DebugWrite(const char*, const char* text) {
  // A null text is skipped, so DebugWriteLine then puts out just the line break.
  if (text != nullptr)
    OutputDebugStringA(text);
}

void VICallback::DebugWriteLine(const char* source, const char* text) {
  DebugWrite(source, text);
  OutputDebugStringA("\n");
}

// Fails without writing the output, so the caller's variable keeps what it held.
bool VICallback::PersistReadDouble(const char*, const char*, const char*, const char*, double, double*) {
  return false;
}
bool VICallback::PersistReadLong(const char*, const char*, const char*, const char*, long, long*) { return false; }
bool VICallback::PersistReadString(const char*, const char*, const char*, const char*, const char*, char*,
                                   unsigned long) {
  return false;
}
// The writes fail as the reads do, so no caller is told that a setting was stored.
bool VICallback::PersistWriteDouble(const char*, const char*, const char*, const char*, double) { return false; }
bool VICallback::PersistWriteLong(const char*, const char*, const char*, const char*, long) { return false; }
bool VICallback::PersistWriteString(const char*, const char*, const char*, const char*, const char*) {
  return false;
}

} // namespace Camera
} // namespace Quilab
