// The stand-in host's callback object: it keeps images in memory and records
// what a driver asks of the host (settings, rows, messages, progress,
// notifications, debug output) so that tests can look at it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IVICallback.h"

namespace Quilab {
namespace Camera {

class CRecordingCallback : public IVICallbackV1 {
public:
  struct Image {
    short width = 0, height = 0, depth = 0;
    std::vector<unsigned char> pixels;
    std::string name;
    bool closable = false;
    int rowsWritten = 0;
    unsigned long date = 0, milliseconds = 0;
    short type = 1; // what GetType answers; 0: the host does not know the image's kind
    struct PlaneCoord {
      long plane;
      int type;
      double x, y;
    };
    std::vector<PlaneCoord> planeCoords; // every SetPlaneCoords; GetPlaneCoords reads the last of a type
    int calibrations = 0;                // SetSpatialCalibration calls; the last one's values below
    double calX = 0.5, calY = 0.5;       // what GetSpatialCalibration answers
    std::string calUnit = "um";
    std::vector<double> zPositions; // every SetPlaneAbsoluteZ
    int invalidations = 0, paints = 0;
    std::string file; // the sample file and plane last read into the image
    long plane = -1;
    bool autoScale = false;
    unsigned short minScale[3] = {0, 0, 0}, maxScale[3] = {65535, 65535, 65535}; // display range per colour
    size_t Stride() const { return (static_cast<size_t>(width) * depth + 7) / 8; }
  };
  struct Message {
    std::string text, caption;
    unsigned long flags;
  };
  struct PersistCall {
    std::string op, modulePath, name, section, key;
  };
  // A file the host can open: planes of one geometry, each Stride() x height
  // bytes, and the display range its images show with.
  struct SampleFile {
    short width = 0, height = 0, depth = 0;
    std::vector<std::vector<unsigned char>> planes;
    unsigned short minScale[3] = {0, 0, 0}, maxScale[3] = {65535, 65535, 65535};
  };
  struct FilePreference {
    short which;
    unsigned long value;
    int format;
  };

  CRecordingCallback() = default;
  CRecordingCallback(const CRecordingCallback&) = delete;
  CRecordingCallback& operator=(const CRecordingCallback&) = delete;
  virtual ~CRecordingCallback() = default;

  // Host images live until the callback object goes.
  void* NewImage(short width, short height, short depth);
  Image* Find(void* image) const;

  // What was asked of the host.
  std::vector<Message> messages;
  std::vector<std::string> debugLines;
  std::string debugText;
  std::vector<PersistCall> persistCalls;
  std::map<std::string, std::string> settings; // "name|section|key" -> value
  std::vector<std::string> progress;           // "begin text", "continue N", "end"
  std::vector<std::pair<int, unsigned long long>> notifications;
  std::vector<FilePreference> filePreferences;                  // every SetFilePreference
  std::map<std::pair<short, int>, unsigned long> preferenceValues; // by (which, format): what GetFilePreference answers
  std::map<std::string, SampleFile> files;                      // by path: what GetImageInfo, ReadImageEx and LoadImageFile see
  std::vector<std::pair<std::string, unsigned long>> helpTopics; // every ShowHelpTopic: file, topic
  std::vector<std::pair<std::string, long>> planeReads;          // every plane read into an image: file, plane
  std::vector<std::pair<std::string, unsigned long>> savedToDisk; // every SaveToDisk: file, frames

  // How the host answers.
  // How settings reads answer. Hosts differ on a setting they do not keep:
  // some give the caller's default, some fail the read; a broken store fails
  // every read. A failed string read leaves "unread" in the caller's buffer.
  enum class Reads { kDefaultForMissing, kFailMissing, kFailAll };
  Reads reads = Reads::kDefaultForMissing;
  int messageBoxResult = 1;  // IDOK
  long progressAbortAt = -1; // ProgressContinue fails from this position on
  unsigned short activeDevice = 0;
  void* deviceImage = nullptr;
  std::map<int, unsigned long long> notifyAnswers; // AppNotify by code; 0 for others
  double globalX = 0.0, globalY = 0.0; // the stage position GetGlobalPlaneCoords reports
  bool globalValid = false;
  bool globalZAvailable = true;
  double globalZ = 0.0;
  std::vector<std::string> deviceSteps; // "initialize", "first", "next", "last"
  std::vector<std::pair<int, unsigned long long>> requestActions;
  std::map<int, unsigned long long> requestAnswers; // AppRequestAction by code; 0 for others
  // A plane is copied into its image in two halves with this pause between,
  // as a host reading from a slow disk does: a second load into the same
  // image meanwhile leaves parts of two planes in it.
  unsigned long planeLoadPauseMs = 0;
  // Heard on the loading thread as each plane load ends, with the image and
  // the plane it was to receive (its number and bytes), so that a test can
  // see whether the image holds that plane whole. Set it before the driver's
  // threads run.
  std::function<void(void* image, const Image& loaded, long plane, const std::vector<unsigned char>& bytes)>
      onPlaneLoaded;
  // Heard with the host's lock held each time an image is stamped: a live
  // thread stamps the focus image after its last row, so the hook sees each
  // focus frame whole. Set it before the driver's threads run.
  std::function<void(void* image, const Image& stamped)> onTimestamp;

  int AssertionCount() const;

  unsigned short VIGetActiveDevice() override;
  void* VIGetDeviceImage(unsigned short device, long frame) override;
  bool DestroyImage(void* image) override;
  void* ReadImageEx(const char* file, long plane) override;
  bool ValidImage(void* image) override;
  short GetType(void* image) override;
  short GetWidth(void* image) override;
  short GetHeight(void* image) override;
  short GetDepth(void* image) override;
  bool ReadRow(void* image, short x, short y, unsigned short count, short depth, unsigned char* buffer) override;
  bool WriteRow(void* image, short x, short y, unsigned short count, short depth, unsigned char* buffer) override;
  short GetImageChannel(void* image) override;
  unsigned short GetMinScaleRgb(void* image, short channel) override;
  unsigned short GetMaxScaleRgb(void* image, short channel) override;
  bool GetPlaneCoords(void* image, long plane, ImageCoordType type, double* x, double* y) override;
  bool GetSpatialCalibration(void* image, long plane, double* x, double* y, char* unit,
                             unsigned short cbUnit) override;
  bool SetPlaneAbsoluteZ(void* image, long plane, double z, bool flag) override;
  bool SetAutoScale(void* image, bool on) override;
  bool SetImageChannel(void* image, short channel) override;
  bool SetImageName(void* image, const char* name, bool flag) override;
  bool SetPlaneCoords(void* image, long plane, ImageCoordType type, double x, double y) override;
  bool SetSendCloseMsg(void* image, bool on) override;
  bool SetTimestamp(void* image, short plane, unsigned long date, unsigned long milliseconds) override;
  bool SetSpatialCalibration(void* image, long plane, double x, double y, const char* unit) override;
  bool ForcePaint(void* image) override;
  short InvalidateData(void* image) override;
  bool SetClosable(void* image, bool on) override;
  bool UpdateImageRect(void* image, short left, short top, short right, short bottom) override;
  bool ColorModelRgbFromValue(short a, short b, short c, short d, short* r, short* g, short* bl) override;
  bool ColorModelValueFromRgb(short a, short b, short c, short d, short* r, short* g, short* bl) override;
  bool GetGlobalPlaneAbsoluteZ(double& z) override;
  bool GetGlobalPlaneCoords(ImageCoordType type, double* x, double* y, bool* flag) override;
  bool GetGlobalStringVar(short index, char* text, unsigned short cbText) override;
  void SetGlobalStringVar(short index, char* text) override;
  int AppMessageBox(const char* text, const char* caption, unsigned long flags) override;
  void ProgressBegin(bool flag, const char* text, long low, long high, short step) override;
  bool ProgressContinue(long position) override;
  void ProgressEnd() override;
  void ShowHelpTopic(const char* helpFile, unsigned long topic) override;
  bool StatusWindowOpen(bool flag, char* title, char* text) override;
  void StatusWindowClose() override;
  bool StatusWindowSetText(const char* title, const char* text) override;
  unsigned long long AppNotify(tagECallbackAppNotify code, unsigned long long arg) override;
  unsigned long long AppRequestAction(ECallbackAppRequestAction code, unsigned long long arg) override;
  bool GetFilePreference(short which, ECallbackFileFormat format, unsigned long& value) override;
  bool GetImageInfo(const char* file, unsigned short& a, unsigned short& b, unsigned short& c, long& d, char* info,
                    unsigned short cbInfo, bool flag) override;
  bool SaveToDisk(const char* file, unsigned long flags) override;
  bool SetFilePreference(short which, unsigned long value, ECallbackFileFormat format) override;
  bool LoadImageFile(void* image, const char* file, long plane) override;
  void DevSequenceInitialize() override;
  void DevSequenceFirstStep() override;
  void DevSequenceNextStep() override;
  void DevSequenceLastStep() override;
  bool Daq2KLockDevice() override;
  bool Daq2KIsDeviceLocked() override;
  bool Daq2KGetCounterValue(unsigned long& value) override;
  bool Daq2kKUnlockDevice() override;
  void DebugWrite(const char* source, const char* text) override;
  void DebugWriteLine(const char* source, const char* text) override;
  bool PersistReadDouble(const char* modulePath, const char* name, const char* section, const char* key,
                         double defaultValue, double* value) override;
  bool PersistReadLong(const char* modulePath, const char* name, const char* section, const char* key,
                       long defaultValue, long* value) override;
  bool PersistReadString(const char* modulePath, const char* name, const char* section, const char* key,
                         const char* defaultValue, char* buffer, unsigned long cbBuffer) override;
  bool PersistWriteDouble(const char* modulePath, const char* name, const char* section, const char* key,
                          double value) override;
  bool PersistWriteLong(const char* modulePath, const char* name, const char* section, const char* key,
                        long value) override;
  bool PersistWriteString(const char* modulePath, const char* name, const char* section, const char* key,
                          const char* value) override;

private:
  static unsigned char* RowAt(Image* image, short x, short y, unsigned short count, short depth);
  // A copy of the kept value, or none; `answered` tells whether the read
  // succeeds.
  std::optional<std::string> Lookup(const char* op, const char* modulePath, const char* name, const char* section,
                            const char* key, bool& answered);
  void Store(const char* op, const char* modulePath, const char* name, const char* section, const char* key,
             std::string value);

  std::vector<std::unique_ptr<Image>> m_images;
  // Worker threads of a driver (live, sequence) call the host too.
  std::mutex m_lock;
  std::map<short, std::string> m_stringVars;
};

} // namespace Camera
} // namespace Quilab
