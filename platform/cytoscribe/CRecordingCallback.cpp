/*
 * Answers a driver's host calls from memory, using values a test sets beforehand and logs it reads
 * afterwards. An image handle is the address of an Image; image methods turn it back through Find
 * and report failure or a neutral value when it is unknown. Pixels enter through WriteRow or
 * LoadImageFile, which both check the geometry first. Settings are kept as text, and typed reads
 * and writes meet in Lookup and Store. m_lock is not recursive, so code that holds it must not
 * call a method that takes it.
 */
#include "CRecordingCallback.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CopyText.h"

namespace Quilab {
namespace Camera {

namespace {

using testutil::CopyText;

// Building a std::string from a null pointer is undefined, so null text from a driver is recorded
// and looked up as an empty string.
std::string Str(const char* s) { return s != nullptr ? s : ""; }

} // namespace

// The returned handle stays valid while m_images grows, because the vector moves the unique_ptrs
// and not the images. Pixels start at zero; 5 x 2 at depth 24 takes 15 bytes a row, 30 in all. A
// negative height counts as no rows.
void* CRecordingCallback::NewImage(short width, short height, short depth) {
  auto image = std::make_unique<Image>();
  image->width = width;
  image->height = height;
  image->depth = depth;
  image->pixels.assign(image->Stride() * (height > 0 ? height : 0), 0);
  std::lock_guard<std::mutex> hold(m_lock);
  m_images.push_back(std::move(image));
  return m_images.back().get();
}

// Compares addresses and never dereferences the handle, so null or a foreign pointer simply gives
// null. It takes no lock itself, since many callers already hold m_lock and locking again would
// deadlock.
CRecordingCallback::Image* CRecordingCallback::Find(void* image) const {
  for (const auto& i : m_images)
    if (i.get() == image)
      return i.get();
  return nullptr;
}

int CRecordingCallback::AssertionCount() const {
  int n = 0;
  // rfind with position 0 can match only at the start of the line, so a line that merely mentions
  // the text further on adds 0.
  for (const auto& line : debugLines)
    n += line.rfind("Assertion failed", 0) == 0;
  return n;
}

unsigned short CRecordingCallback::VIGetActiveDevice() { return activeDevice; }
// Device and frame are ignored: every request gets the one handle the test put in deviceImage.
void* CRecordingCallback::VIGetDeviceImage(unsigned short, long) { return deviceImage; }

bool CRecordingCallback::DestroyImage(void* image) {
  std::lock_guard<std::mutex> hold(m_lock);
  for (auto it = m_images.begin(); it != m_images.end(); ++it)
    if (it->get() == image) {
      // Erasing the unique_ptr frees the image at once; its handle and any Image pointer from Find
      // must not be used afterwards.
      m_images.erase(it);
      return true;
    }
  return false;
}

// Checks file and plane before making the image, so a failed read leaves no empty image behind.
// Holds no lock here, because NewImage and LoadImageFile each take m_lock themselves.
void* CRecordingCallback::ReadImageEx(const char* file, long plane) {
  const auto it = files.find(Str(file));
  if (it == files.end() || plane < 0 || plane >= static_cast<long>(it->second.planes.size()))
    return nullptr;
  const SampleFile& f = it->second;
  void* image = NewImage(f.width, f.height, f.depth);
  // The image was just made with the file's own geometry, so the size check in LoadImageFile
  // passes.
  LoadImageFile(image, file, plane);
  return image;
}
bool CRecordingCallback::ValidImage(void* image) { return Find(image) != nullptr; }
// An unknown handle gives 0 here and in the three size getters below.
short CRecordingCallback::GetType(void* image) { return Find(image) ? Find(image)->type : 0; }
short CRecordingCallback::GetWidth(void* image) { return Find(image) ? Find(image)->width : 0; }
short CRecordingCallback::GetHeight(void* image) { return Find(image) ? Find(image)->height : 0; }
short CRecordingCallback::GetDepth(void* image) { return Find(image) ? Find(image)->depth : 0; }

// Where a run of `count` samples starts in the image, or null when there is
// no image, the run leaves it, starts inside a byte, or is of another depth.
unsigned char* CRecordingCallback::RowAt(Image* i, short x, short y, unsigned short count, short depth) {
  // x + count is computed as int, so it cannot wrap like a short. At depth 12, x = 1 starts at bit
  // 12, inside a byte, and is refused; x = 2 starts at bit 24 and is accepted.
  if (i == nullptr || depth != i->depth || y < 0 || y >= i->height || x < 0 || (x + count) > i->width ||
      (x * depth) % 8 != 0)
    return nullptr;
  // With width 5 and depth 24 a row is 15 bytes, so x = 2, y = 1 lies at 15 + 6 = byte 21.
  return i->pixels.data() + y * i->Stride() + x * depth / 8;
}

bool CRecordingCallback::ReadRow(void* image, short x, short y, unsigned short count, short depth,
                                 unsigned char* buffer) {
  const unsigned char* row = RowAt(Find(image), x, y, count, depth);
  if (row == nullptr)
    return false;
  // The byte count is rounded up, so the caller's buffer needs room for the last partly used byte:
  // 3 samples at depth 12 are 36 bits and copy 5 bytes.
  std::memcpy(buffer, row, (count * depth + 7) / 8);
  return true;
}

bool CRecordingCallback::WriteRow(void* image, short x, short y, unsigned short count, short depth,
                                  unsigned char* buffer) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  unsigned char* row = RowAt(i, x, y, count, depth);
  if (row == nullptr)
    return false;
  std::memcpy(row, buffer, (count * depth + 7) / 8);
  // Counts accepted writes only; a refused run has already returned, and writing the same row
  // twice counts twice.
  ++i->rowsWritten;
  return true;
}

short CRecordingCallback::GetImageChannel(void*) { return 0; }
unsigned short CRecordingCallback::GetMinScaleRgb(void* image, short channel) {
  const Image* i = Find(image);
  // Channels 0 to 2 index the array; any other channel, or an unknown image, gets 0 here and 65535
  // in GetMaxScaleRgb, the same full range a new image starts with.
  return i != nullptr && channel >= 0 && channel < 3 ? i->minScale[channel] : 0;
}
unsigned short CRecordingCallback::GetMaxScaleRgb(void* image, short channel) {
  const Image* i = Find(image);
  return i != nullptr && channel >= 0 && channel < 3 ? i->maxScale[channel] : 65535;
}

bool CRecordingCallback::GetPlaneCoords(void* image, long, ImageCoordType type, double* x, double* y) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  *x = 0.0;
  *y = 0.0;
  // Runs through the whole list without stopping, so the latest entry of the type wins: after (1,
  // 2) and then (3, 4) the answer is (3, 4). The plane is not compared. With no entry of the type
  // the result is (0, 0) and still true.
  for (const auto& c : i->planeCoords)
    if (c.type == static_cast<int>(type)) {
      *x = c.x;
      *y = c.y;
    }
  return true;
}

bool CRecordingCallback::GetSpatialCalibration(void* image, long, double* x, double* y, char* unit,
                                               unsigned short cbUnit) {
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  *x = i->calX;
  *y = i->calY;
  CopyText(i->calUnit, unit, cbUnit);
  return true;
}

bool CRecordingCallback::SetPlaneAbsoluteZ(void* image, long, double z, bool) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  // Appends instead of overwriting, so a test sees each Z in the order it was set; the plane
  // number is not kept.
  i->zPositions.push_back(z);
  return true;
}
bool CRecordingCallback::SetAutoScale(void* image, bool on) {
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  i->autoScale = on;
  return true;
}
// Nothing is stored; the answer only says whether the handle is known. SetSendCloseMsg and
// UpdateImageRect work the same way.
bool CRecordingCallback::SetImageChannel(void* image, short) { return Find(image) != nullptr; }

bool CRecordingCallback::SetImageName(void* image, const char* name, bool) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  i->name = Str(name);
  return true;
}

bool CRecordingCallback::SetPlaneCoords(void* image, long plane, ImageCoordType type, double x, double y) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  i->planeCoords.push_back({plane, static_cast<int>(type), x, y});
  return true;
}
bool CRecordingCallback::SetSendCloseMsg(void* image, bool) { return Find(image) != nullptr; }

bool CRecordingCallback::SetTimestamp(void* image, short, unsigned long date, unsigned long milliseconds) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  i->date = date;
  i->milliseconds = milliseconds;
  // The hook runs after the new date and time are stored but with m_lock still held, so it must
  // read the Image it is given and not call methods that lock, such as WriteRow or NewImage, which
  // would deadlock.
  if (onTimestamp)
    onTimestamp(image, *i);
  return true;
}

bool CRecordingCallback::SetSpatialCalibration(void* image, long, double x, double y, const char* unit) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  // The counter lets a test tell a calibration that was set from the starting values, even when
  // the numbers are equal.
  ++i->calibrations;
  i->calX = x;
  i->calY = y;
  i->calUnit = Str(unit);
  return true;
}

bool CRecordingCallback::ForcePaint(void* image) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  ++i->paints;
  return true;
}

short CRecordingCallback::InvalidateData(void* image) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return 0;
  ++i->invalidations;
  return 1;
}

bool CRecordingCallback::SetClosable(void* image, bool on) {
  std::lock_guard<std::mutex> hold(m_lock);
  Image* i = Find(image);
  if (i == nullptr)
    return false;
  i->closable = on;
  return true;
}

bool CRecordingCallback::UpdateImageRect(void* image, short, short, short, short) { return Find(image) != nullptr; }

// Treats each colour as grey: the first component goes to all three outputs, so 7 becomes 7, 7, 7.
// ColorModelValueFromRgb does the same.
bool CRecordingCallback::ColorModelRgbFromValue(short a, short, short, short, short* r, short* g, short* bl) {
  *r = *g = *bl = a;
  return true;
}

bool CRecordingCallback::ColorModelValueFromRgb(short a, short, short, short, short* r, short* g, short* bl) {
  *r = *g = *bl = a;
  return true;
}

// z is written even when the answer is false, so the caller must go by the return value.
bool CRecordingCallback::GetGlobalPlaneAbsoluteZ(double& z) {
  z = globalZ;
  return globalZAvailable;
}

// The call itself always succeeds; whether the position counts is told through flag, and the
// coordinate type makes no difference.
bool CRecordingCallback::GetGlobalPlaneCoords(ImageCoordType, double* x, double* y, bool* flag) {
  *x = globalX;
  *y = globalY;
  *flag = globalValid;
  return true;
}

bool CRecordingCallback::GetGlobalStringVar(short index, char* text, unsigned short cbText) {
  const auto it = m_stringVars.find(index);
  // An index that was never set fails and leaves the caller's text as it was.
  if (it == m_stringVars.end())
    return false;
  CopyText(it->second, text, cbText);
  return true;
}

void CRecordingCallback::SetGlobalStringVar(short index, char* text) { m_stringVars[index] = Str(text); }

// Shows no window and so never blocks a test; the driver gets messageBoxResult as the button
// pressed.
int CRecordingCallback::AppMessageBox(const char* text, const char* caption, unsigned long flags) {
  messages.push_back({Str(text), Str(caption), flags});
  return messageBoxResult;
}

void CRecordingCallback::ProgressBegin(bool, const char* text, long, long, short) {
  progress.push_back("begin " + Str(text));
}

bool CRecordingCallback::ProgressContinue(long position) {
  // Logged before the answer is worked out, so the position that aborts is in the list too. With
  // progressAbortAt = 5, position 4 goes on and 5 stops; any negative value never aborts.
  progress.push_back("continue " + std::to_string(position));
  return progressAbortAt < 0 || position < progressAbortAt;
}

void CRecordingCallback::ProgressEnd() { progress.push_back("end"); }
void CRecordingCallback::ShowHelpTopic(const char* helpFile, unsigned long topic) {
  std::lock_guard<std::mutex> hold(m_lock);
  helpTopics.emplace_back(Str(helpFile), topic);
}
bool CRecordingCallback::StatusWindowOpen(bool, char*, char*) { return true; }
void CRecordingCallback::StatusWindowClose() {}
bool CRecordingCallback::StatusWindowSetText(const char*, const char*) { return true; }

unsigned long long CRecordingCallback::AppNotify(tagECallbackAppNotify code, unsigned long long arg) {
  std::lock_guard<std::mutex> hold(m_lock);
  notifications.emplace_back(static_cast<int>(code), arg);
  // Uses find and not operator[], so asking for a code without an answer adds no entry to the
  // test's map.
  const auto it = notifyAnswers.find(static_cast<int>(code));
  return it == notifyAnswers.end() ? 0 : it->second;
}

unsigned long long CRecordingCallback::AppRequestAction(ECallbackAppRequestAction code, unsigned long long arg) {
  std::lock_guard<std::mutex> hold(m_lock);
  requestActions.emplace_back(static_cast<int>(code), arg);
  const auto it = requestAnswers.find(static_cast<int>(code));
  return it == requestAnswers.end() ? 0 : it->second;
}
bool CRecordingCallback::GetFilePreference(short which, ECallbackFileFormat format, unsigned long& value) {
  std::lock_guard<std::mutex> hold(m_lock);
  // The key is (which, format), in that order. A preference with no value fails and leaves the
  // caller's value untouched.
  const auto it = preferenceValues.find({which, static_cast<int>(format)});
  if (it == preferenceValues.end())
    return false;
  value = it->second;
  return true;
}

// Describes the file from its SampleFile alone, with no image made and no plane read logged. The
// outputs are left untouched when the path is unknown.
bool CRecordingCallback::GetImageInfo(const char* file, unsigned short& width, unsigned short& height,
                                      unsigned short& depth, long& planes, char* info, unsigned short cbInfo, bool) {
  const auto it = files.find(Str(file));
  if (it == files.end())
    return false;
  width = static_cast<unsigned short>(it->second.width);
  height = static_cast<unsigned short>(it->second.height);
  depth = static_cast<unsigned short>(it->second.depth);
  planes = static_cast<long>(it->second.planes.size());
  CopyText("sample " + it->first, info, cbInfo);
  return true;
}

// Writes nothing to disk; the request is only logged.
bool CRecordingCallback::SaveToDisk(const char* file, unsigned long flags) {
  savedToDisk.emplace_back(Str(file), flags);
  return true;
}
bool CRecordingCallback::SetFilePreference(short which, unsigned long value, ECallbackFileFormat format) {
  std::lock_guard<std::mutex> hold(m_lock);
  filePreferences.push_back({which, value, static_cast<int>(format)});
  // Kept beside the log so that a later GetFilePreference returns the newest value, while
  // filePreferences still shows every call.
  preferenceValues[{which, static_cast<int>(format)}] = value;
  return true;
}
// Needs a known image, a known file, a plane in range and exactly equal width, height and depth;
// otherwise it fails before touching a pixel.
bool CRecordingCallback::LoadImageFile(void* image, const char* file, long plane) {
  Image* i = Find(image);
  const auto it = files.find(Str(file));
  if (i == nullptr || it == files.end() || plane < 0 || plane >= static_cast<long>(it->second.planes.size()))
    return false;
  const SampleFile& f = it->second;
  if (f.width != i->width || f.height != i->height || f.depth != i->depth)
    return false;
  const std::vector<unsigned char>& bytes = f.planes[static_cast<size_t>(plane)];
  // The pixels are copied outside the host's lock: the host does not order
  // two loads into one image, its caller must.
  const size_t size = bytes.size() < i->pixels.size() ? bytes.size() : i->pixels.size();
  // The shorter of the two buffers bounds the copy, so a plane with too few bytes leaves the
  // image's tail unchanged. An odd size puts the extra byte in the second half: 7 bytes go as 3
  // and 4.
  std::memcpy(i->pixels.data(), bytes.data(), size / 2);
  if (planeLoadPauseMs != 0)
    Sleep(planeLoadPauseMs);
  std::memcpy(i->pixels.data() + size / 2, bytes.data() + size / 2, size - size / 2);
  {
    // Only the bookkeeping is locked. The scope ends before onPlaneLoaded, so unlike onTimestamp
    // that hook may call methods that take m_lock.
    std::lock_guard<std::mutex> hold(m_lock);
    i->file = Str(file);
    i->plane = plane;
    for (int c = 0; c < 3; ++c) {
      i->minScale[c] = f.minScale[c];
      i->maxScale[c] = f.maxScale[c];
    }
    planeReads.emplace_back(Str(file), plane);
  }
  if (onPlaneLoaded)
    onPlaneLoaded(image, *i, plane, bytes);
  return true;
}
void CRecordingCallback::DevSequenceInitialize() {
  std::lock_guard<std::mutex> hold(m_lock);
  deviceSteps.push_back("initialize");
}
void CRecordingCallback::DevSequenceFirstStep() {
  std::lock_guard<std::mutex> hold(m_lock);
  deviceSteps.push_back("first");
}
void CRecordingCallback::DevSequenceNextStep() {
  std::lock_guard<std::mutex> hold(m_lock);
  deviceSteps.push_back("next");
}
void CRecordingCallback::DevSequenceLastStep() {
  std::lock_guard<std::mutex> hold(m_lock);
  deviceSteps.push_back("last");
}
// Stands for a host without this device: locking is refused, and GetCounterValue fails without
// writing a value.
bool CRecordingCallback::Daq2KLockDevice() { return false; }
bool CRecordingCallback::Daq2KIsDeviceLocked() { return false; }
bool CRecordingCallback::Daq2KGetCounterValue(unsigned long&) { return false; }
bool CRecordingCallback::Daq2kKUnlockDevice() { return false; }

void CRecordingCallback::DebugWrite(const char*, const char* text) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Text gathers here until DebugWriteLine ends the line: writing "a" and then the line "b"
  // records the single line "ab". Text with no line after it stays in debugText. Both methods
  // ignore the source.
  debugText += Str(text);
}

void CRecordingCallback::DebugWriteLine(const char*, const char* text) {
  std::lock_guard<std::mutex> hold(m_lock);
  debugLines.push_back(debugText + Str(text));
  debugText.clear();
}

// Logs the call before looking, so failed reads are recorded too. Returns a copy, which the caller
// can parse after the lock is gone.
std::optional<std::string> CRecordingCallback::Lookup(const char* op, const char* modulePath, const char* name,
                                                      const char* section, const char* key, bool& answered) {
  std::lock_guard<std::mutex> hold(m_lock);
  persistCalls.push_back({op, Str(modulePath), Str(name), Str(section), Str(key)});
  // The module path is logged but is not part of the key, so two modules using the same name,
  // section and key share one value.
  const auto it = settings.find(Str(name) + "|" + Str(section) + "|" + Str(key));
  std::optional<std::string> kept;
  if (it != settings.end())
    kept = it->second;
  // A missing setting is answered only in kDefaultForMissing. In kFailAll a kept value is still
  // returned but answered is false, so callers must test answered first.
  answered = reads == Reads::kDefaultForMissing || (reads == Reads::kFailMissing && kept);
  return kept;
}

// The log entry holds no value; the value goes into settings, where it replaces the earlier one
// under the same key.
void CRecordingCallback::Store(const char* op, const char* modulePath, const char* name, const char* section,
                               const char* key, std::string value) {
  std::lock_guard<std::mutex> hold(m_lock);
  persistCalls.push_back({op, Str(modulePath), Str(name), Str(section), Str(key)});
  settings[Str(name) + "|" + Str(section) + "|" + Str(key)] = std::move(value);
}

// On a failed read the caller's value is not touched. An answered read without a kept value gives
// the default.
bool CRecordingCallback::PersistReadDouble(const char* modulePath, const char* name, const char* section,
                                           const char* key, double defaultValue, double* value) {
  bool answered = false;
  const std::optional<std::string> s = Lookup("ReadDouble", modulePath, name, section, key, answered);
  if (answered)
    *value = s ? std::strtod(s->c_str(), nullptr) : defaultValue;
  return answered;
}

// Parses the stored text as decimal up to the first character that does not fit, so a setting
// written as the double 2.5 reads back as 2.
bool CRecordingCallback::PersistReadLong(const char* modulePath, const char* name, const char* section,
                                         const char* key, long defaultValue, long* value) {
  bool answered = false;
  const std::optional<std::string> s = Lookup("ReadLong", modulePath, name, section, key, answered);
  if (answered)
    *value = s ? std::strtol(s->c_str(), nullptr, 10) : defaultValue;
  return answered;
}

bool CRecordingCallback::PersistReadString(const char* modulePath, const char* name, const char* section,
                                           const char* key, const char* defaultValue, char* buffer,
                                           unsigned long cbBuffer) {
  bool answered = false;
  const std::optional<std::string> s = Lookup("ReadString", modulePath, name, section, key, answered);
  // Unlike the number reads, this fills the buffer even on failure, so a driver that ignores the
  // result shows up by the marker text.
  CopyText(!answered ? std::string("unread") : s ? *s : Str(defaultValue), buffer, cbBuffer);
  return answered;
}

bool CRecordingCallback::PersistWriteDouble(const char* modulePath, const char* name, const char* section,
                                            const char* key, double value) {
  char text[64];
  // Seventeen significant digits bring a double back unchanged through strtod; 0.1 is kept as
  // 0.10000000000000001. The longest such text is well under 64 characters.
  std::snprintf(text, sizeof text, "%.17g", value);
  Store("WriteDouble", modulePath, name, section, key, text);
  return true;
}

bool CRecordingCallback::PersistWriteLong(const char* modulePath, const char* name, const char* section,
                                          const char* key, long value) {
  Store("WriteLong", modulePath, name, section, key, std::to_string(value));
  return true;
}

bool CRecordingCallback::PersistWriteString(const char* modulePath, const char* name, const char* section,
                                            const char* key, const char* value) {
  // A null value is stored as an empty string, which later reads find as a kept setting and not as
  // a missing one.
  Store("WriteString", modulePath, name, section, key, Str(value));
  return true;
}

} // namespace Camera
} // namespace Quilab
