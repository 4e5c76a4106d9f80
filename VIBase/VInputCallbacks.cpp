// VInput's forwarders to the host's callback object.
#include <windows.h>

#include <cstring>
#include <vector>

#include "VICallback.h"
#include "VIPersist.h"
#include "VInput.h"

namespace Quilab {
namespace Camera {

namespace {

// Takes the forwarded calls until the host installs an object, and again after a null is
// installed. Because of it s_pCallback is never null, and the forwarders below call through Host()
// without a check.
VICallback s_defaultCallback;
// The host installs its object before it creates a driver; no lock.
IVICallback* s_pCallback = &s_defaultCallback;

// Reads the pointer afresh on each call, so the first forwarder called after
// SetDriverApplicationCallback already reaches the new object. Don't keep the returned reference
// across an installation.
IVICallback& Host() { return *s_pCallback; }

// The host's methods answer in bool while most of VInput's statics answer in unsigned short; this
// fixes the result to exactly 1 or 0.
unsigned short Flag(bool b) { return b ? 1 : 0; }

// A failed conversion leaves the caller's three values as they were.
using ColourModelCall = bool (IVICallback::*)(short, short, short, short, short*, short*, short*);
// Shared body of the two colour model forwarders, which differ only in the host method they pass
// as a member pointer. The caller's pointers are written only on success, and all three must then
// be valid.
unsigned short ColourModel(ColourModelCall call, short a, short b, short c, short d, short* r, short* g,
                           short* bl) {
  // Zeroed so that a host which reports success without filling a value yields 0 and not an
  // indeterminate short.
  short r0 = 0, g0 = 0, b0 = 0;
  const bool ok = (Host().*call)(a, b, c, d, &r0, &g0, &b0);
  if (ok) {
    *r = r0;
    *g = g0;
    *bl = b0;
  }
  return Flag(ok);
}

// Settings are keyed by the module's full path and, unless the caller names
// them, by its file name without folder and extension.
struct ModuleNames {
  // One element more than the size given to GetModuleFileNameA, which leaves room for a terminator
  // at index MAX_PATH.
  char path[MAX_PATH + 1] = {};
  char name[MAX_PATH + 1] = {};

  // Both strings come from one lookup: "C:\Cam\drv.v2.dll" gives that whole path and the name
  // "drv.v2", as only the last extension is cut. A null module gives the path of the running
  // executable, so settings are then keyed by the program.
  explicit ModuleNames(HINSTANCE module) {
    // A failed lookup returns 0, which makes path empty and therefore name empty too; no error is
    // reported to the caller.
    const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    // A path that is too long returns MAX_PATH itself, and older Windows versions leave such a
    // result unterminated. The terminator then goes into the spare last element, and the shortened
    // path is used as the key.
    path[n < MAX_PATH ? n : MAX_PATH] = '\0';
    const char* base = path;
    // Each separator moves base just past it, so base ends at the last component. The colon covers
    // a path such as "C:drv.dll", which has a drive but no backslash.
    for (const char* p = path; *p; ++p)
      if (*p == '\\' || *p == '/' || *p == ':')
        base = p + 1;
    // Cannot overrun: base points into path, and name is as large as path.
    std::strcpy(name, base);
    // Searches name and not path, so a dot in a folder does no harm: "C:\v1.2\cam" keeps the name
    // "cam".
    if (char* dot = std::strrchr(name, '.'))
      *dot = '\0';
  }
};

} // namespace

// Passing null puts the default object back. The pointer is only borrowed: nothing here deletes
// it, so the installed object has to outlive every forwarded call made before the next
// installation.
void VInput::SetDriverApplicationCallback(IVICallback* callback) {
  s_pCallback = callback != nullptr ? callback : &s_defaultCallback;
}

unsigned short VInput::Callback_VIGetActiveDevice() { return Host().VIGetActiveDevice(); }
void* VInput::Callback_VIGetDeviceImage(unsigned short device, long frame) {
  return Host().VIGetDeviceImage(device, frame);
}
unsigned short VInput::Callback_DestroyImage(void* image) { return Flag(Host().DestroyImage(image)); }
void* VInput::Callback_ReadImageEx(const char* file, long plane) { return Host().ReadImageEx(file, plane); }
unsigned short VInput::Callback_ValidImage(void* image) { return Flag(Host().ValidImage(image)); }
short VInput::Callback_GetType(void* image) { return Host().GetType(image); }
short VInput::Callback_GetWidth(void* image) { return Host().GetWidth(image); }
short VInput::Callback_GetHeight(void* image) { return Host().GetHeight(image); }
short VInput::Callback_GetDepth(void* image) { return Host().GetDepth(image); }

// The buffer's size is not passed along, so the caller must provide room for what count and depth
// ask for.
unsigned short VInput::Callback_ReadRow(void* image, short x, short y, unsigned short count, short depth,
                                        unsigned char* buffer) {
  return Flag(Host().ReadRow(image, x, y, count, depth, buffer));
}

unsigned short VInput::Callback_WriteRow(void* image, short x, short y, unsigned short count, short depth,
                                         unsigned char* buffer) {
  return Flag(Host().WriteRow(image, x, y, count, depth, buffer));
}

short VInput::Callback_GetImageChannel(void* image) { return Host().GetImageChannel(image); }
unsigned short VInput::Callback_GetMinScaleRgb(void* image, short channel) {
  return Host().GetMinScaleRgb(image, channel);
}
unsigned short VInput::Callback_GetMaxScaleRgb(void* image, short channel) {
  return Host().GetMaxScaleRgb(image, channel);
}
// x and y go straight to the host, so after a 0 result they hold whatever it left there.
// Callback_GetGlobalPlaneCoords differs: it shields its caller's values.
unsigned short VInput::Callback_GetPlaneCoords(void* image, long plane, ImageCoordType type, double* x, double* y) {
  return Flag(Host().GetPlaneCoords(image, plane, type, x, y));
}

// Only unit is protected against a failed call; x and y are the caller's own pointers and the host
// may have written them.
unsigned short VInput::Callback_GetSpatialCalibration(void* image, long plane, double* x, double* y,
                                                      std::string& unit) {
  // The host fills a plain character buffer of known size, so no std::string crosses the callback
  // interface; the string is built on this side.
  char buffer[kVICallbackUnitChars] = {};
  const bool ok = Host().GetSpatialCalibration(image, plane, x, y, buffer, sizeof buffer);
  // strnlen stops at the buffer's end, so a unit that fills it without a terminator is taken whole
  // and nothing beyond is read.
  if (ok)
    unit.assign(buffer, strnlen(buffer, sizeof buffer));
  return Flag(ok);
}

unsigned short VInput::Callback_SetPlaneAbsoluteZ(void* image, long plane, double z, bool flag) {
  return Flag(Host().SetPlaneAbsoluteZ(image, plane, z, flag));
}
// Any nonzero value counts as on, so 2 reaches the host as true just as 1 does.
unsigned short VInput::Callback_SetAutoScale(void* image, unsigned short on) {
  return Flag(Host().SetAutoScale(image, on != 0));
}
unsigned short VInput::Callback_SetImageChannel(void* image, short channel) {
  return Flag(Host().SetImageChannel(image, channel));
}
unsigned short VInput::Callback_SetImageName(void* image, const char* name, unsigned short flag) {
  return Flag(Host().SetImageName(image, name, flag != 0));
}
unsigned short VInput::Callback_SetPlaneCoords(void* image, long plane, ImageCoordType type, double x, double y) {
  return Flag(Host().SetPlaneCoords(image, plane, type, x, y));
}
unsigned short VInput::Callback_SetSendCloseMsg(void* image, unsigned short on) {
  return Flag(Host().SetSendCloseMsg(image, on != 0));
}
unsigned short VInput::Callback_SetTimestamp(void* image, short plane, unsigned long date,
                                             unsigned long milliseconds) {
  return Flag(Host().SetTimestamp(image, plane, date, milliseconds));
}
unsigned short VInput::Callback_SetSpatialCalibration(void* image, long plane, double x, double y,
                                                      const char* unit) {
  return Flag(Host().SetSpatialCalibration(image, plane, x, y, unit));
}
unsigned short VInput::Callback_ForcePaint(void* image) { return Flag(Host().ForcePaint(image)); }
// Hands back the host's short unchanged, so unlike the neighbouring forwarders the result need not
// be 0 or 1.
short VInput::Callback_InvalidateData(void* image) { return Host().InvalidateData(image); }
unsigned short VInput::Callback_SetClosable(void* image, unsigned short on) {
  return Flag(Host().SetClosable(image, on != 0));
}
unsigned short VInput::Callback_UpdateImageRect(void* image, short left, short top, short right, short bottom) {
  return Flag(Host().UpdateImageRect(image, left, top, right, bottom));
}

unsigned short VInput::Callback_ColorModelRgbFromValue(short a, short b, short c, short d, short* r, short* g,
                                                       short* bl) {
  return ColourModel(&IVICallback::ColorModelRgbFromValue, a, b, c, d, r, g, bl);
}

unsigned short VInput::Callback_ColorModelValueFromRgb(short a, short b, short c, short d, short* r, short* g,
                                                       short* bl) {
  return ColourModel(&IVICallback::ColorModelValueFromRgb, a, b, c, d, r, g, bl);
}

unsigned short VInput::Callback_GetGlobalPlaneAbsoluteZ(double& z) { return Flag(Host().GetGlobalPlaneAbsoluteZ(z)); }

// The three results reach the caller together or not at all; on success x, y and flag must all be
// valid pointers.
unsigned short VInput::Callback_GetGlobalPlaneCoords(ImageCoordType type, double* x, double* y,
                                                     unsigned short* flag) {
  double x0 = 0.0, y0 = 0.0;
  // The host writes a bool, which differs in size from the caller's unsigned short, so it needs a
  // local and a conversion through Flag.
  bool f0 = false;
  const bool ok = Host().GetGlobalPlaneCoords(type, &x0, &y0, &f0);
  if (ok) {
    *x = x0;
    *y = y0;
    *flag = Flag(f0);
  }
  return Flag(ok);
}

// A failed read returns an empty string, which the caller cannot tell from a variable that is
// empty.
std::string VInput::Callback_GetGlobalStringVar(short index) {
  char buffer[kVICallbackStringVarChars] = {};
  if (!Host().GetGlobalStringVar(index, buffer, sizeof buffer))
    return std::string();
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

void VInput::Callback_SetGlobalStringVar(short index, char* text) { Host().SetGlobalStringVar(index, text); }

int VInput::Callback_MessageBox(const char* text, const char* caption, unsigned long flags) {
  return Host().AppMessageBox(text, caption, flags);
}

void VInput::Callback_ProgressBegin(unsigned short flag, const char* text, long low, long high, short step) {
  Host().ProgressBegin(flag != 0, text, low, high, step);
}
unsigned short VInput::Callback_ProgressContinue(long position) { return Flag(Host().ProgressContinue(position)); }
void VInput::Callback_ProgressEnd() { Host().ProgressEnd(); }
void VInput::Callback_ShowHelpTopic(const char* helpFile, unsigned long topic) {
  Host().ShowHelpTopic(helpFile, topic);
}
unsigned short VInput::Callback_StatusWindowOpen(unsigned short flag, char* title, char* text) {
  return Flag(Host().StatusWindowOpen(flag != 0, title, text));
}
void VInput::Callback_StatusWindowClose() { Host().StatusWindowClose(); }
unsigned short VInput::Callback_StatusWindowSetText(const char* title, const char* text) {
  return Flag(Host().StatusWindowSetText(title, text));
}
unsigned long long VInput::Callback_AppNotify(tagECallbackAppNotify code, unsigned long long arg) {
  return Host().AppNotify(code, arg);
}
unsigned long long VInput::Callback_AppRequestAction(ECallbackAppRequestAction code, unsigned long long arg) {
  return Host().AppRequestAction(code, arg);
}
unsigned short VInput::Callback_GetFilePreference(short which, ECallbackFileFormat format, unsigned long& value) {
  return Flag(Host().GetFilePreference(which, format, value));
}

// The flag travels twice: as the starting value of a0 and, reduced to a bool, as the last
// argument. With flag 2 the host sees a0 as 2 and true at the end. What the caller had in a, b, c
// and d is never read.
unsigned short VInput::Callback_GetImageInfo(const char* file, unsigned short& a, unsigned short& b,
                                             unsigned short& c, long& d, std::string& info, unsigned short flag) {
  // The host writes its first value over the slot that carried the flag.
  unsigned short a0 = flag, b0 = 0, c0 = 0;
  long d0 = 0;
  char buffer[kVICallbackImageInfoChars] = {};
  const bool ok = Host().GetImageInfo(file, a0, b0, c0, d0, buffer, sizeof buffer, flag != 0);
  // On failure a, b, c, d and info keep their old contents. On success a host that left its first
  // value alone makes a equal to flag.
  if (ok) {
    a = a0;
    b = b0;
    c = c0;
    d = d0;
    info.assign(buffer, strnlen(buffer, sizeof buffer));
  }
  return Flag(ok);
}

unsigned short VInput::Callback_SaveToDisk(const char* file, unsigned long flags) {
  return Flag(Host().SaveToDisk(file, flags));
}
// Value comes before format here, while Callback_GetFilePreference takes format before value; mind
// the order when pairing the two.
unsigned short VInput::Callback_SetFilePreference(short which, unsigned long value, ECallbackFileFormat format) {
  return Flag(Host().SetFilePreference(which, value, format));
}
// LoadImage is a macro in windows.h, which would rename a host method of that plain name;
// LoadImageFile is untouched by it.
unsigned short VInput::Callback_LoadImage(void* image, const char* file, long plane) {
  return Flag(Host().LoadImageFile(image, file, plane));
}
void VInput::Callback_DevSequenceInitialize() { Host().DevSequenceInitialize(); }
void VInput::Callback_DevSequenceFirstStep() { Host().DevSequenceFirstStep(); }
void VInput::Callback_DevSequenceNextStep() { Host().DevSequenceNextStep(); }
void VInput::Callback_DevSequenceLastStep() { Host().DevSequenceLastStep(); }
unsigned short VInput::Callback_Daq2KLockDevice() { return Flag(Host().Daq2KLockDevice()); }
unsigned short VInput::Callback_Daq2KIsDeviceLocked() { return Flag(Host().Daq2KIsDeviceLocked()); }
unsigned short VInput::Callback_Daq2KGetCounterValue(unsigned long& value) {
  return Flag(Host().Daq2KGetCounterValue(value));
}
unsigned short VInput::Callback_Daq2kKUnlockDevice() { return Flag(Host().Daq2kKUnlockDevice()); }
void VInput::Callback_DebugWrite(const char* source, const char* text) { Host().DebugWrite(source, text); }
void VInput::Callback_DebugWriteLine(const char* source, const char* text) { Host().DebugWriteLine(source, text); }

// Supplies the module's file name as the name and leaves the rest to the longer overload, which
// looks up the path again. The other short Persist overloads work the same way.
double VInput::Callback_PersistReadDouble(HINSTANCE module, const char* section, const char* key,
                                          double defaultValue) {
  const ModuleNames m(module);
  return Callback_PersistReadDouble(module, m.name, section, key, defaultValue);
}

// Only the path is taken from the module; name is used as given. The default is merely passed to
// the host: if the host answers false, the result is 0.0 even for a default of 2.5.
double VInput::Callback_PersistReadDouble(HINSTANCE module, const char* name, const char* section, const char* key,
                                          double defaultValue) {
  const ModuleNames m(module);
  double value = 0.0;
  return Host().PersistReadDouble(m.path, name, section, key, defaultValue, &value) ? value : 0.0;
}

long VInput::Callback_PersistReadLong(HINSTANCE module, const char* section, const char* key, long defaultValue) {
  const ModuleNames m(module);
  return Callback_PersistReadLong(module, m.name, section, key, defaultValue);
}

// As with doubles, a false answer gives 0 whatever the default was. PersistReadLongOrKeep is the
// variant that lets the caller see the failure.
long VInput::Callback_PersistReadLong(HINSTANCE module, const char* name, const char* section, const char* key,
                                      long defaultValue) {
  const ModuleNames m(module);
  long value = 0;
  return Host().PersistReadLong(m.path, name, section, key, defaultValue, &value) ? value : 0;
}

bool VInput::Callback_PersistReadString(HINSTANCE module, const char* section, const char* key,
                                        const char* defaultValue, char* buffer, unsigned long cbBuffer) {
  const ModuleNames m(module);
  return Callback_PersistReadString(module, m.name, section, key, defaultValue, buffer, cbBuffer);
}

// The host writes directly into the caller's buffer, so a false result does not promise that the
// old text is intact. PersistReadStringOrKeep adds that promise.
bool VInput::Callback_PersistReadString(HINSTANCE module, const char* name, const char* section, const char* key,
                                        const char* defaultValue, char* buffer, unsigned long cbBuffer) {
  const ModuleNames m(module);
  return Host().PersistReadString(m.path, name, section, key, defaultValue, buffer, cbBuffer);
}

bool VInput::Callback_PersistWriteDouble(HINSTANCE module, const char* section, const char* key, double value) {
  const ModuleNames m(module);
  return Callback_PersistWriteDouble(module, m.name, section, key, value);
}

bool VInput::Callback_PersistWriteDouble(HINSTANCE module, const char* name, const char* section, const char* key,
                                         double value) {
  const ModuleNames m(module);
  return Host().PersistWriteDouble(m.path, name, section, key, value);
}

bool VInput::Callback_PersistWriteLong(HINSTANCE module, const char* section, const char* key, long value) {
  const ModuleNames m(module);
  return Callback_PersistWriteLong(module, m.name, section, key, value);
}

bool VInput::Callback_PersistWriteLong(HINSTANCE module, const char* name, const char* section, const char* key,
                                       long value) {
  const ModuleNames m(module);
  return Host().PersistWriteLong(m.path, name, section, key, value);
}

bool VInput::Callback_PersistWriteString(HINSTANCE module, const char* section, const char* key,
                                         const char* value) {
  const ModuleNames m(module);
  return Callback_PersistWriteString(module, m.name, section, key, value);
}

bool VInput::Callback_PersistWriteString(HINSTANCE module, const char* name, const char* section, const char* key,
                                         const char* value) {
  const ModuleNames m(module);
  return Host().PersistWriteString(m.path, name, section, key, value);
}

// value serves as the default on the way in and the result on the way out. If it holds 5 and the
// read fails, it is still 5 and the function returns false, where Callback_PersistReadLong would
// return 0.
bool PersistReadLongOrKeep(HINSTANCE module, const char* section, const char* key, long& value) {
  const ModuleNames m(module);
  long read = 0;
  if (!Host().PersistReadLong(m.path, m.name, section, key, value, &read))
    return false;
  value = read;
  return true;
}

bool PersistReadStringOrKeep(HINSTANCE module, const char* section, const char* key, char* buffer,
                             unsigned long cbBuffer) {
  // The code below touches the last element of both copies, and with a size of 0 there is none:
  // cbBuffer - 1 would wrap round to a huge index.
  if (buffer == nullptr || cbBuffer == 0)
    return false;
  // The host writes into a copy: a failed read may have written anyway.
  std::vector<char> read(cbBuffer, '\0');
  // Copies all cbBuffer bytes and not just the text, so the whole buffer must be readable. Being
  // separate from read, the default stays intact while the host writes its result.
  std::vector<char> kept(buffer, buffer + cbBuffer);
  // Terminates the copy alone. With a size of 4 and the bytes "ABCD", the default passed is "ABC",
  // yet a failed read leaves "ABCD" in the caller's buffer.
  kept.back() = '\0';
  if (!VInput::Callback_PersistReadString(module, section, key, kept.data(), read.data(), cbBuffer))
    return false;
  // Guarantees a terminated result even if the host filled the buffer to its last byte; that byte
  // is then lost.
  read[cbBuffer - 1] = '\0';
  // Replaces the entire buffer, including the bytes after the terminator, so no tail of a longer
  // old text remains.
  std::memcpy(buffer, read.data(), cbBuffer);
  return true;
}

} // namespace Camera
} // namespace Quilab
