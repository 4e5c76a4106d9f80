#include "Endurance.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "CTestHost.h"
#include "EmulatorFrame.h"
#include "EmulatorProbe.h"
#include "VICamParmIds.h"
#include "Watchdog.h"

namespace Quilab {
namespace Camera {

namespace {

const char kPlugin[] = "TovSdkQuilab.vin";
constexpr unsigned long kFocusImage = 0x83ccd01;
// The camera library's first model, served as 8-bit grey frames of its own
// size, so that every pixel read back can be checked against the picture.
constexpr short kWidth = 1920, kHeight = 1080;
// A circular sequence keeps this many frames; the host reads as it goes.
constexpr int kCircularRing = 20;
// A sample file of the camera's size, whose planes the channel steps through
// a grab at a time, and the file preference its user chose for formats 1-3.
const char kSampleFile[] = "C:\\samples\\endurance.stk";
constexpr int kSamplePlanes = 3;
constexpr unsigned long kUserPreference = 5;

struct Stamp {
  unsigned long date = 0, ms = 0;
  bool Before(const Stamp& o) const { return date < o.date || (date == o.date && ms < o.ms); }
};

class Run {
public:
  Run(const EnduranceOptions& options, void (*log)(const char*))
      : m_options(options), m_log(log), m_dog(options.watchdogMs), m_random(options.seed) {}

  EnduranceFigures Go() {
    const ULONGLONG begin = GetTickCount64();
    m_host.Callback().settings["TovSdkQuilab|CAMERA|CameraType"] = "0";
    m_host.Callback().settings["TovSdkQuilab|CAMERA|STREAM"] = "1";
    m_host.Callback().settings["TovSdkQuilab|CAMERA|EXPOSURE"] = "0";
    m_host.Callback().settings["TovSdkQuilab|BUFFER|WIDTH"] = std::to_string(kWidth);
    m_host.Callback().settings["TovSdkQuilab|BUFFER|HEIGHT"] = std::to_string(kHeight);
    m_host.Callback().settings["TovSdkQuilab|BUFFER|DEPTH"] = "8";
    m_host.Callback().settings["TovSdkQuilab|CAMERA|BitDepth"] = std::string(1, '1'); // the depth is offered
    m_focus = m_host.Callback().NewImage(kWidth, kHeight, 8);
    m_focusColour = m_host.Callback().NewImage(kWidth, kHeight, 24);
    m_host.Callback().onTimestamp = [this](void* image, const CRecordingCallback::Image& shown) {
      if (image == m_focus)
        FocusFrame(shown);
    };
    m_row.resize(kWidth);
    m_frame.resize(static_cast<size_t>(kWidth) * kHeight);
    if (!m_host.Loaded() || !Create())
      return Finish(begin);
    m_figures.start = testutil::MeasureProcess();

    for (int i = 0; i < m_options.warmUpRounds && m_figures.faults.empty(); ++i)
      Round();
    Quiesce();
    m_figures.afterWarmUp = testutil::MeasureProcess();
    Log("warm-up: %d rounds, %lu handles, %llu private bytes", m_figures.rounds, m_figures.afterWarmUp.handles,
        m_figures.afterWarmUp.privateBytes);

    if (m_figures.faults.empty()) {
      const long acquired = Sequence(m_options.sequenceFrames, -1);
      Log("long sequence: %ld of %ld frames", acquired, m_options.sequenceFrames);
    }
    if (m_figures.faults.empty())
      LongLive();
    if (m_figures.faults.empty())
      SnapsWhileLive();
    if (m_figures.faults.empty())
      SampleSnapsWhileLive();
    if (m_figures.faults.empty())
      LongExposures();
    for (int i = 0; i < m_options.depthRounds && m_figures.faults.empty(); ++i)
      DepthsInTurn();
    for (int i = m_options.warmUpRounds; i < m_options.rounds && m_figures.faults.empty(); ++i)
      Round();
    Quiesce();
    m_figures.end = testutil::MeasureProcess();
    Log("end: %d rounds, %lu handles, %llu private bytes", m_figures.rounds, m_figures.end.handles,
        m_figures.end.privateBytes);
    Call("Close", [&] { m_driver->Close(); });
    Call("DestroyDriver", [&] { m_host.DestroyDriver(); });
    m_driver = nullptr;
    m_host.Callback().onTimestamp = nullptr;
    if (m_focusBack != 0)
      Fault("%d focus frames were stamped before the frame shown before them", m_focusBack.load());
    const int assertions = m_host.Callback().AssertionCount();
    if (assertions != 0) {
      std::string lines;
      for (const std::string& line : m_host.Callback().debugLines)
        if (lines.size() < 600)
          lines += "\n  " + line;
      Fault("the host heard %d assertions:%s", assertions, lines.c_str());
    }
    return Finish(begin);
  }

private:
  EnduranceFigures Finish(ULONGLONG begin) {
    if (!m_host.Loaded())
      Fault("the plug-in does not load");
    m_figures.seconds = static_cast<double>(GetTickCount64() - begin) / 1000.0;
    return m_figures;
  }

  void Fault(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_figures.faults.push_back(text);
    if (m_log != nullptr)
      m_log((std::string("FAULT ") + text).c_str());
  }
  void Log(const char* format, ...) {
    if (m_log == nullptr)
      return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_log(text);
  }

  template <class F> auto Call(const char* step, F&& f) -> decltype(f()) { return m_dog(step, std::forward<F>(f)); }

  int Draw(int below) { return static_cast<int>(m_random() % static_cast<unsigned>(below)); }

  // CreateDriver and Open; the camera library is loaded anew.
  bool Create() {
    m_driver = Call("CreateDriver", [&] { return m_host.CreateDriver(); });
    if (m_driver == nullptr) {
      Fault("CreateDriver refused");
      return false;
    }
    auto comInfo = emulator::Export<int (*)(int, void*, unsigned, int, char*)>("ComInfo");
    unsigned char record[16] = {};
    char grey[] = "Gray";
    if (comInfo == nullptr || !comInfo(0, record, 0x4004, 4, grey)) {
      Fault("the camera library does not serve grey frames");
      return false;
    }
    m_lastServed = -1;
    m_servedSeen = 0;
    return Open();
  }

  bool Open() {
    if (Call("Open", [&] { return m_driver->Open(); }) != keDriverOpen) {
      Fault("Open refused");
      return false;
    }
    m_live = false;
    Call("circular mode", [&] { m_driver->CamSetParm(kVICamSequenceCircularModeEnable, 1); });
    const int width = Call("GetFrameWidth", [&] { return m_driver->GetFrameWidth(0); });
    m_binning = width > 0 ? kWidth / width : 0;
    if (Call("focus image after Open", [&] { return m_driver->CamGetParmPtr(kFocusImage); }) != nullptr)
      Fault("a new driver shows the focus image of the old one");
    return true;
  }

  // The camera frames served since the last look, checked to come in
  // order; `strict` is off where two threads grab at once.
  std::vector<int> Served(bool strict, const char* what) {
    auto served = emulator::Export<int (*)(int*, int)>("EmulatorServedFrames");
    std::vector<int> fresh;
    if (served == nullptr)
      return fresh;
    const int total = served(nullptr, 0);
    const int count = total - m_servedSeen;
    if (count <= 0)
      return fresh;
    fresh.resize(static_cast<size_t>(count));
    const int again = served(fresh.data(), count);
    fresh.resize(static_cast<size_t>(std::min(count, again - m_servedSeen)));
    m_servedSeen = again;
    for (int number : fresh) {
      if (strict && number <= m_lastServed) {
        Fault("%s: camera frame %d served after %d", what, number, m_lastServed);
        strict = false; // one report per look
      }
      m_lastServed = std::max(m_lastServed, number);
    }
    return fresh;
  }

  // Pixels of frame `frame` that differ from camera picture `picture`.
  long WrongPixels(long frame, int picture) {
    long wrong = 0;
    for (short y = 0; y < kHeight; ++y) {
      std::fill(m_row.begin(), m_row.end(), static_cast<unsigned char>(0x5A));
      m_driver->ReadRow(frame, 0, y, kWidth, 8, m_row.data());
      for (int x = 0; x < kWidth; ++x)
        wrong += m_row[static_cast<size_t>(x)] != emulator::Sample(picture, x, y, 0);
    }
    return wrong;
  }

  // The camera picture (mod 256) that every pixel of a whole frame at the
  // camera's size shows; -1 when its rows come from more than one picture.
  static int OnePicture(const unsigned char* pixels, size_t stride) {
    const int picture = pixels[0] * 183 % 256; // 7 * 183 = 1 (mod 256)
    for (int y = 0; y < kHeight; ++y) {
      const unsigned char* row = pixels + static_cast<size_t>(y) * stride;
      for (int x = 0; x < kWidth; ++x)
        if (row[x] != emulator::Sample(picture, x, y, 0))
          return -1;
    }
    return picture;
  }

  // Every focus frame is stamped after its last row: while a phase checks
  // them, each must be one camera picture and none stamped before the last.
  void FocusFrame(const CRecordingCallback::Image& shown) {
    const Stamp s{shown.date, shown.milliseconds};
    if (s.Before(m_focusStamp))
      ++m_focusBack;
    m_focusStamp = s;
    if (!m_checkFocus)
      return;
    ++m_focusChecked;
    if (OnePicture(shown.pixels.data(), shown.Stride()) < 0)
      ++m_focusSplit;
  }

  // Reads frame `frame` whole into m_frame.
  void ReadFrame(long frame) {
    std::fill(m_frame.begin(), m_frame.end(), static_cast<unsigned char>(0x5A));
    for (short y = 0; y < kHeight; ++y)
      m_driver->ReadRow(frame, 0, y, kWidth, 8, m_frame.data() + static_cast<size_t>(y) * kWidth);
  }

  // A sequence of `frames`, polled to its end, or halted after `haltAfter`
  // polls when that is not negative. Returns the frames acquired.
  long Sequence(long frames, int haltAfter) {
    StopLive();
    Served(true, "before a sequence");
    if (Call("SetupSequence", [&] { return m_driver->SetupSequence(frames); }) != 1) {
      Fault("SetupSequence(%ld) refused", frames);
      return 0;
    }
    if (Call("StartSequence", [&] { return m_driver->StartSequence(); }) != 1) {
      Fault("StartSequence refused");
      return 0;
    }
    long acquired = 0, last = 0;
    for (int polls = 0;; ++polls) {
      if (haltAfter >= 0 && polls == haltAfter) {
        if (Call("HaltSequence", [&] { return m_driver->HaltSequence(); }) != 1)
          Fault("HaltSequence refused");
        break;
      }
      const unsigned short status = Call("SequenceStatus", [&] { return m_driver->SequenceStatus(acquired); });
      if (acquired < last)
        Fault("the frames acquired went back from %ld to %ld", last, acquired);
      last = acquired;
      if (status != kVISequenceStatusInProgress)
        break;
      Sleep(1);
    }
    if (haltAfter < 0 && acquired != frames)
      Fault("a sequence of %ld frames ended with %ld", frames, acquired);
    const std::vector<int> served = Served(true, "sequence");
    if (haltAfter < 0 && static_cast<long>(served.size()) != frames)
      Fault("a sequence of %ld frames took %zu camera frames", frames, served.size());

    // Time stamps never go back; the newest frames read back as the
    // camera's pictures.
    Stamp previous;
    for (long i = 0; i < acquired; ++i) {
      Stamp s;
      m_driver->GetFrameTime(i, s.date, s.ms);
      if (s.date == 0 || s.Before(previous)) {
        Fault("sequence frame %ld of %ld stamped %lu/%lu after %lu/%lu", i, acquired, s.date, s.ms, previous.date,
              previous.ms);
        break;
      }
      previous = s;
    }
    if (haltAfter < 0 && m_binning == 1 && static_cast<long>(served.size()) == frames) {
      const long check = std::min<long>(frames, 3);
      for (long i = frames - check; i < frames; ++i) {
        const long wrong = Call("read a sequence frame", [&] { return WrongPixels(i, served[static_cast<size_t>(i)]); });
        if (wrong != 0)
          Fault("sequence frame %ld of %ld: %ld pixels differ from camera frame %d", i, frames, wrong,
                served[static_cast<size_t>(i)]);
      }
    }
    if (Call("EndSequence", [&] { return m_driver->EndSequence(); }) != 1)
      Fault("EndSequence refused");
    m_figures.sequenceFrames += acquired;
    return acquired;
  }

  CRecordingCallback::Image* Focus() { return m_host.Callback().Find(m_focus); }

  void StartLive() {
    if (m_live)
      return;
    Served(false, "before live");
    Call("focus image", [&] { m_driver->CamSetParmPtr(kFocusImage, m_focus); });
    if (Call("focus image read", [&] { return m_driver->CamGetParmPtr(kFocusImage); }) != m_focus) {
      Fault("live mode did not start");
      return;
    }
    m_live = true;
    m_liveRowsAtStart = Focus()->rowsWritten;
  }

  // The host snaps while the user focuses: at a few snaps a second, each
  // read again just before the next, and in a tight loop. Every snap and
  // every focus frame meanwhile is one camera picture, stamps never go
  // back, and a sequence started meanwhile is refused with live going on.
  void SnapsWhileLive() {
    StopLive();
    Call("binning", [&] { m_driver->CamSetParm(kVICamBinning, 1); });
    m_binning = 1;
    StartLive();
    if (!m_live || !WaitLive(2))
      return;
    m_focusChecked = m_focusSplit = 0;
    const int backBefore = m_focusBack;
    m_checkFocus = true;
    // Counted rather than stopped at, so that a run gives the figures.
    long split = 0, unstamped = 0, back = 0, changed = 0, snaps = 0;
    Stamp previous;
    auto snap = [&](const char* kind, int i, Stamp& s) {
      if (Call("Snap during live", [&] { return m_driver->Snap(0); }) != 1) {
        Fault("%s snap %d during live refused", kind, i);
        return false;
      }
      ++m_figures.snaps;
      ++snaps;
      m_snappedWhileLive = true;
      Call("read the snap", [&] { ReadFrame(0); });
      m_driver->GetFrameTime(0, s.date, s.ms);
      split += OnePicture(m_frame.data(), kWidth) < 0;
      unstamped += s.date == 0;
      if (s.date != 0) {
        back += s.Before(previous);
        previous = s;
      }
      return true;
    };
    std::vector<unsigned char> kept;
    for (int i = 0; i < m_options.pacedSnaps; ++i) {
      Stamp s;
      if (!snap("paced", i, s))
        break;
      kept = m_frame;
      Sleep(300);
      Call("read the snap again", [&] { ReadFrame(0); });
      Stamp again;
      m_driver->GetFrameTime(0, again.date, again.ms);
      changed += m_frame != kept || again.date != s.date || again.ms != s.ms;
    }
    const int focusPaced = m_focusChecked, splitPaced = m_focusSplit, backPaced = m_focusBack - backBefore;
    for (int i = 0; i < m_options.tightSnaps; ++i) {
      Stamp s;
      if (!snap("tight", i, s))
        break;
    }
    if (changed != 0)
      Fault("%ld of %d snaps during live changed when read again 300 ms later", changed, m_options.pacedSnaps);
    if (split != 0)
      Fault("%ld of %ld snaps during live hold rows of two camera frames", split, snaps);
    if (unstamped != 0 || back != 0)
      Fault("of %ld snaps during live %ld are stamped 0 and %ld before the snap before them", snaps, unstamped, back);
    const int backNow = m_focusBack - backBefore;
    if (m_focusSplit != 0 || backNow != 0)
      Fault("of %d focus frames while snapping (%d while paced) %d hold rows of two camera frames (%d while paced) "
            "and %d are stamped before the one before them (%d while paced)",
            m_focusChecked.load(), focusPaced, m_focusSplit.load(), splitPaced, backNow, backPaced);
    m_focusBack -= backNow; // reported here

    if (Call("SetupSequence during live", [&] { return m_driver->SetupSequence(20); }) != 0 ||
        Call("StartSequence during live", [&] { return m_driver->StartSequence(); }) != 0)
      Fault("a sequence started during live was not refused");
    WaitLive(2);
    m_checkFocus = false;
    StopLive();
    m_figures.focusFramesChecked += m_focusChecked;
    Log("snaps during live: %d paced, %d in a tight loop; %d focus frames checked whole", m_options.pacedSnaps,
        m_options.tightSnaps, m_focusChecked.load());
  }

  // The channel plays a sample file while the user snaps in live mode: the
  // live thread and the host's thread both step through the file's planes,
  // each load asking the host to read single planes for a while. Every load
  // leaves the host's image holding one plane whole, the one after the
  // plane before, and the host's file preferences end as the user set them.
  void SampleSnapsWhileLive() {
    StopLive();
    CRecordingCallback& host = m_host.Callback();
    CRecordingCallback::SampleFile& file = host.files[kSampleFile];
    file.width = kWidth;
    file.height = kHeight;
    file.depth = 8;
    file.planes.assign(kSamplePlanes, std::vector<unsigned char>(static_cast<size_t>(kWidth) * kHeight));
    for (int p = 0; p < kSamplePlanes; ++p)
      for (size_t k = 0; k < file.planes[p].size(); ++k)
        file.planes[p][k] = static_cast<unsigned char>(p * 51 + k % 251);
    for (int format = 1; format <= 3; ++format)
      host.preferenceValues[{2, format}] = kUserPreference;
    host.settings["TovSdkQuilab|Source|TYPE"] = std::string(1, '1');
    host.settings["TovSdkQuilab|Source|IMAGE"] = std::string(kSampleFile);
    Call("Close", [&] { m_driver->Close(); });
    if (!Open())
      return;
    Call("binning", [&] { m_driver->CamSetParm(kVICamBinning, 1); });
    m_binning = 1;

    std::mutex lock;
    long loads = 0, torn = 0, outOfTurn = 0;
    long previous = -1;
    void* sampleImage = nullptr;
    for (const auto& read : host.planeReads)
      previous = read.second; // the plane the driver opened with
    host.onPlaneLoaded = [&](void* loaded, const CRecordingCallback::Image& image, long plane,
                             const std::vector<unsigned char>& bytes) {
      const bool whole = image.pixels == bytes;
      std::lock_guard<std::mutex> hold(lock);
      sampleImage = loaded;
      ++loads;
      torn += !whole;
      outOfTurn += previous >= 0 && plane != (previous + 1) % kSamplePlanes;
      previous = plane;
    };
    // Each load takes a while, as from a slow disk, so that loads the
    // driver lets overlap do overlap.
    host.planeLoadPauseMs = 2;
    StartLive();
    long snaps = 0;
    if (m_live && WaitLive(2)) {
      for (int i = 0; i < m_options.sampleSnaps; ++i) {
        if (Call("Snap during live from a sample file", [&] { return m_driver->Snap(0); }) != 1) {
          Fault("snap %d during live from a sample file refused", i);
          break;
        }
        ++m_figures.snaps;
        ++snaps;
        m_snappedWhileLive = true;
      }
      WaitLive(2);
    }
    StopLive();
    host.planeLoadPauseMs = 0;
    host.onPlaneLoaded = nullptr;

    unsigned long kept[3] = {};
    for (int format = 1; format <= 3; ++format)
      kept[format - 1] = host.preferenceValues[{2, format}];
    if (kept[0] != kUserPreference || kept[1] != kUserPreference || kept[2] != kUserPreference)
      Fault("after %ld snaps during live from a sample file the host's file preferences are %lu %lu %lu, not %lu",
            snaps, kept[0], kept[1], kept[2], kUserPreference);
    if (torn != 0)
      Fault("%ld of %ld sample planes loaded during live snaps left the host's image holding parts of two planes",
            torn, loads);
    if (outOfTurn != 0)
      Fault("%ld of %ld sample planes loaded during live snaps were not the plane after the one before", outOfTurn,
            loads);
    m_figures.samplePlanesChecked += loads;
    Log("snaps during live from a sample file: %ld snaps, %ld planes loaded", snaps, loads);

    host.settings["TovSdkQuilab|Source|TYPE"] = std::string(1, '0');
    Call("Close", [&] { m_driver->Close(); });
    Open();
    // The driver forgot its emulation image with the source; the memory the
    // rest of the day is held to is the driver's, not the sample's.
    if (sampleImage != nullptr)
      host.DestroyImage(sampleImage);
    host.files.erase(kSampleFile);
  }

  // Returns the camera frames the live run took since the last look.
  std::vector<int> StopLive() {
    if (!m_live)
      return {};
    Call("focus image null", [&] { m_driver->CamSetParmPtr(kFocusImage, nullptr); });
    m_live = false;
    std::vector<int> served = Served(!m_snappedWhileLive, "live run");
    m_snappedWhileLive = false;
    CountLiveFrames();
    const int rows = Focus()->rowsWritten;
    if (Call("focus image read", [&] { return m_driver->CamGetParmPtr(kFocusImage); }) != nullptr)
      Fault("live mode still on after the focus image went");
    if (!Focus()->closable)
      Fault("the focus image stays unclosable after live mode");
    Sleep(10);
    if (Focus()->rowsWritten != rows)
      Fault("rows reached the focus image after live mode stopped");
    return served;
  }

  void CountLiveFrames() { m_figures.liveFrames += (Focus()->rowsWritten - m_liveRowsAtStart) / kHeight; }

  // Waits while the live thread delivers `frames` frames; false when it
  // stalls for the watchdog's time.
  bool WaitLive(long frames) {
    CRecordingCallback::Image* image = Focus();
    const long target = image->rowsWritten + frames * kHeight;
    long rows = image->rowsWritten;
    ULONGLONG progress = GetTickCount64();
    Stamp previous{image->date, image->milliseconds};
    while (image->rowsWritten < target) {
      Sleep(2);
      const Stamp s{image->date, image->milliseconds};
      if (s.Before(previous)) {
        Fault("the focus image was stamped %lu/%lu after %lu/%lu", s.date, s.ms, previous.date, previous.ms);
        return false;
      }
      previous = s;
      if (image->rowsWritten != rows) {
        rows = image->rowsWritten;
        progress = GetTickCount64();
      } else if (GetTickCount64() - progress > m_options.watchdogMs) {
        Fault("live mode stalled at row %ld of %ld", rows, target);
        return false;
      }
    }
    return true;
  }

  void LongLive() {
    StartLive();
    if (!m_live)
      return;
    const int rowsBefore = Focus()->rowsWritten;
    WaitLive(m_options.liveFrames);
    const std::vector<int> served = StopLive();
    Log("long live run: %d frames shown, %zu camera frames", (Focus()->rowsWritten - rowsBefore) / kHeight,
        served.size());
    // The focus image holds one of the last pictures the camera served
    // (at their own size, without binning).
    if (m_binning != 1)
      return;
    const CRecordingCallback::Image* image = Focus();
    bool shown = false;
    for (size_t k = served.size() > 4 ? served.size() - 4 : 0; k < served.size() && !shown; ++k) {
      long wrong = 0;
      for (int y = 0; y < kHeight && wrong == 0; ++y)
        for (int x = 0; x < kWidth; ++x)
          wrong += image->pixels[static_cast<size_t>(y) * image->Stride() + static_cast<size_t>(x)] !=
                   emulator::Sample(served[k], x, y, 0);
      shown = wrong == 0;
    }
    if (!shown)
      Fault("the focus image shows none of the last camera frames");
  }

  void Snap(bool checkPixels) {
    if (Call("Snap", [&] { return m_driver->Snap(0); }) != 1) {
      Fault("Snap refused");
      return;
    }
    ++m_figures.snaps;
    m_snappedWhileLive = m_snappedWhileLive || m_live;
    const std::vector<int> served = Served(!m_live, "snap");
    Stamp s;
    m_driver->GetFrameTime(0, s.date, s.ms);
    if (s.date == 0)
      Fault("a snap%s is stamped 0", m_live ? " during live" : "");
    if (checkPixels && m_binning == 1 && !m_live) {
      if (served.size() != 1)
        Fault("a snap took %zu camera frames", served.size());
      else if (const long wrong = Call("read the snap", [&] { return WrongPixels(0, served.back()); }))
        Fault("the snap differs from camera frame %d in %ld pixels", served.back(), wrong);
    } else if (m_binning == 1) {
      Call("read the snap", [&] { ReadFrame(0); });
      if (OnePicture(m_frame.data(), kWidth) < 0)
        Fault("a snap%s holds rows of two camera frames", m_live ? " during live" : "");
    } else {
      Call("read the snap", [&] {
        for (short y = 0; y < kHeight; ++y)
          m_driver->ReadRow(0, 0, y, kWidth, 8, m_row.data());
      });
    }
  }

  // Closes the driver in the middle of an acquisition, or destroys it, and
  // opens it again.
  void Reopen() {
    const int what = Draw(3);
    if (what == 0) {
      StartLive();
      WaitLive(1);
    } else {
      StopLive();
      Served(true, "before a sequence to close");
      if (Call("SetupSequence", [&] { return m_driver->SetupSequence(60); }) != 1 ||
          Call("StartSequence", [&] { return m_driver->StartSequence(); }) != 1)
        Fault("a sequence to close refused");
      long acquired = 0;
      for (int polls = Draw(20); polls > 0; --polls) {
        Call("SequenceStatus", [&] { return m_driver->SequenceStatus(acquired); });
        Sleep(1);
      }
      m_figures.sequenceFrames += acquired;
    }
    const bool wasLive = m_live;
    const bool destroy = Draw(8) == 0;
    if (destroy) {
      Call("DestroyDriver during an acquisition", [&] { m_host.DestroyDriver(); });
      m_driver = nullptr;
    } else {
      Call("Close during an acquisition", [&] { m_driver->Close(); });
    }
    if (m_live)
      CountLiveFrames();
    const int rows = Focus()->rowsWritten;
    m_live = false;
    m_snappedWhileLive = false;
    Sleep(10);
    if (Focus()->rowsWritten != rows)
      Fault("rows reached the focus image after %s", destroy ? "DestroyDriver" : "Close");
    if (wasLive && !Focus()->closable)
      Fault("the focus image stays unclosable after %s", destroy ? "DestroyDriver" : "Close");
    if (destroy ? Create() : Open())
      ++m_figures.reopens;
    Served(false, "reopen");
  }

  // Calls that end an acquisition return within this, whatever the
  // exposure: a user's stop never waits for the camera.
  static constexpr DWORD kPromptMs = 500;

  // Times `f`, a call that cuts a long exposure short.
  template <class F> void Interrupt(const char* what, F&& f) {
    const ULONGLONG begin = GetTickCount64();
    Call(what, std::forward<F>(f));
    const DWORD took = static_cast<DWORD>(GetTickCount64() - begin);
    m_figures.slowestInterruptMs = std::max(m_figures.slowestInterruptMs, took);
    ++m_figures.interruptedExposures;
    if (took > kPromptMs)
      Fault("%s during a %g ms exposure took %lu ms", what, m_options.longExposureMs, took);
  }

  // The emulated exposure delay on or off: the instance reads its settings
  // when the driver opens.
  void ExposureDelay(bool on) {
    m_host.Callback().settings["TovSdkQuilab|CAMERA|EXPOSURE"] = std::string(1, on ? '1' : '0');
    StopLive();
    Call("Close", [&] { m_driver->Close(); });
    Open();
  }
  void LongExposure() {
    Call("exposure", [&] { m_driver->CamSetParm(kVICamExposureTimeInMSec, m_options.longExposureMs); });
  }

  // The user exposes for seconds and changes their mind in the middle: live
  // mode stopped, the driver closed or destroyed, a sequence halted and
  // ended. Each returns at once, and the frame still exposing reaches
  // nobody.
  void LongExposures() {
    ExposureDelay(true);
    LongExposure();
    for (int i = 0; i < m_options.longExposures && m_figures.faults.empty(); ++i) {
      const int what = i % 5;
      if (what <= 2) {
        StartLive();
        if (!m_live)
          return;
        Sleep(100 + static_cast<DWORD>(Draw(200))); // the first frame is exposing
        const int rows = Focus()->rowsWritten;
        if (what == 0) {
          Interrupt("stopping live mode", [&] { m_driver->CamSetParmPtr(kFocusImage, nullptr); });
        } else if (what == 1) {
          Interrupt("Close during live mode", [&] { m_driver->Close(); });
        } else {
          Interrupt("DestroyDriver during live mode", [&] { m_host.DestroyDriver(); });
          m_driver = nullptr;
        }
        m_live = false;
        m_snappedWhileLive = false;
        if (Focus()->rowsWritten != rows)
          Fault("the frame still exposing reached the focus image (%d rows)", Focus()->rowsWritten - rows);
        if (!Focus()->closable)
          Fault("the focus image stays unclosable after a stop during a long exposure");
        Served(false, "long exposure");
        if (what == 1 ? !Open() : what == 2 ? !Create() : false)
          return;
        if (what != 0)
          LongExposure();
      } else {
        StopLive();
        Served(true, "before a long sequence");
        if (Call("SetupSequence", [&] { return m_driver->SetupSequence(10); }) != 1 ||
            Call("StartSequence", [&] { return m_driver->StartSequence(); }) != 1) {
          Fault("a sequence of long exposures refused");
          return;
        }
        long acquired = 0;
        Call("SequenceStatus", [&] { return m_driver->SequenceStatus(acquired); });
        Sleep(100 + static_cast<DWORD>(Draw(200)));
        if (what == 3) {
          Interrupt("HaltSequence", [&] { return m_driver->HaltSequence(); });
          Interrupt("EndSequence", [&] { return m_driver->EndSequence(); });
        } else {
          Interrupt("Close during a sequence", [&] { m_driver->Close(); });
          if (!Open())
            return;
          LongExposure();
        }
        Served(false, "long sequence");
      }
    }
    ExposureDelay(false);
    Log("long exposures: %d calls cut a %g ms exposure short, the slowest in %lu ms",
        m_figures.interruptedExposures, m_options.longExposureMs, m_figures.slowestInterruptMs);
  }

  // Pixels of a whole host image (rows top-down, `depth` 8 or 24) that differ
  // from camera picture `picture` taken at frame depth `frameDepth`: grey
  // frames' samples, in every colour of a 24-bit image; 1-bit pixels the
  // nearer of black and white.
  static long WrongImage(const unsigned char* pixels, size_t stride, int depth, int frameDepth, int picture) {
    long wrong = 0;
    const int channels = depth / 8;
    for (int y = 0; y < kHeight; ++y) {
      const unsigned char* row = pixels + static_cast<size_t>(y) * stride;
      for (int x = 0; x < kWidth; ++x) {
        const unsigned char sample = emulator::Sample(picture, x, y, 0);
        const unsigned char expected = frameDepth == 1 ? (sample >= 128 ? 255 : 0) : sample;
        for (int k = 0; k < channels; ++k)
          wrong += row[x * channels + k] != expected;
      }
    }
    return wrong;
  }

  // Every depth the bit-depth parameter offers, chosen in turn as a user
  // does between snaps (8 bits again after the widest): a snap read whole,
  // then a short live run into a focus image of that depth's kind, both
  // the camera's picture in every pixel.
  void DepthsInTurn() {
    StopLive();
    Call("binning", [&] { m_driver->CamSetParm(kVICamBinning, 1); });
    m_binning = 1;
    const short count = static_cast<short>(Call("depth count", [&] { return m_driver->CamGetParmValueCount(kVICamBitDepthEnum); }));
    if (count != 11) {
      Fault("the bit-depth parameter offers %d depths", count);
      return;
    }
    std::vector<short> items;
    for (short item = 1; item <= count; ++item)
      items.push_back(item);
    items.push_back(2);
    std::vector<unsigned char> frame;
    const int checkedBefore = m_figures.depthsChecked;
    for (short item : items) {
      char name[64] = {};
      m_driver->CamGetParmText(kVICamBitDepthEnum, item, sizeof name, name);
      Call("bit depth", [&] { m_driver->CamSetParm(kVICamBitDepthEnum, item); });
      const int frameDepth = Call("GetFrameDepth", [&] { return m_driver->GetFrameDepth(0); });
      const int depth = frameDepth == 24 || frameDepth == 48 ? 24 : 8;
      Served(true, "before a snap of a depth");
      if (Call("Snap", [&] { return m_driver->Snap(0); }) != 1) {
        Fault("a snap at %s refused", name);
        continue;
      }
      ++m_figures.snaps;
      const std::vector<int> served = Served(true, "snap of a depth");
      const size_t stride = static_cast<size_t>(kWidth) * depth / 8;
      frame.assign(stride * kHeight, 0x5A);
      Call("read the snap", [&] {
        for (short y = 0; y < kHeight; ++y)
          m_driver->ReadRow(0, 0, y, kWidth, static_cast<unsigned short>(depth), frame.data() + y * stride);
      });
      if (served.size() != 1)
        Fault("a snap at %s took %zu camera frames", name, served.size());
      else if (const long wrong = WrongImage(frame.data(), stride, depth, frameDepth, served.back()))
        Fault("the snap at %s differs from camera frame %d in %ld samples", name, served.back(), wrong);

      void* image = depth == 24 ? m_focusColour : m_focus;
      CRecordingCallback::Image* shown = m_host.Callback().Find(image);
      const int rows = shown->rowsWritten;
      Call("focus image", [&] { m_driver->CamSetParmPtr(kFocusImage, image); });
      for (int wait = 0; wait < 10000 && shown->rowsWritten < rows + 2 * kHeight; ++wait)
        Sleep(1);
      Call("focus image null", [&] { m_driver->CamSetParmPtr(kFocusImage, nullptr); });
      const std::vector<int> live = Served(true, "live run of a depth");
      if (shown->rowsWritten < rows + 2 * kHeight) {
        Fault("live mode at %s stalled", name);
        continue;
      }
      bool one = false;
      for (size_t k = live.size() > 4 ? live.size() - 4 : 0; k < live.size() && !one; ++k)
        one = WrongImage(shown->pixels.data(), shown->Stride(), depth, frameDepth, live[k]) == 0;
      if (!one)
        Fault("the focus image at %s shows none of the last camera frames", name);
      else
        ++m_figures.depthsChecked;
    }
    Log("bit depths: %d of %zu checked whole, snapped and live", m_figures.depthsChecked - checkedBefore,
        items.size());
  }

  void Round() {
    if (m_driver == nullptr)
      return;
    switch (Draw(10)) {
    case 0: Sequence(2 + Draw(12), -1); break;
    case 1: Sequence(40, Draw(6)); break;
    case 2: StopLive(); Snap(true); break;
    case 3:
      if (m_live) {
        StopLive();
      } else {
        StartLive();
        WaitLive(1 + Draw(3));
      }
      break;
    case 4:
      StartLive();
      Snap(false);
      break;
    case 5: {
      const double ms = 1 + Draw(40);
      Call("exposure", [&] { m_driver->CamSetParm(kVICamExposureTimeInMSec, ms); });
      const double now = Call("exposure read", [&] { return m_driver->CamGetParm(kVICamExposureTimeInMSec); });
      if (now != ms)
        Fault("exposure set to %g reads %g", ms, now);
      break;
    }
    case 6: {
      const int binning = 1 + Draw(2);
      Call("binning", [&] { m_driver->CamSetParm(kVICamBinning, binning); });
      const int width = Call("GetFrameWidth", [&] { return m_driver->GetFrameWidth(0); });
      if (width != kWidth / binning)
        Fault("binning %d gives frames %d wide", binning, width);
      m_binning = binning;
      break;
    }
    default: Reopen(); break;
    }
    ++m_figures.rounds;
  }

  // The same state for every measurement: no live thread, no sequence,
  // and a frame ring of one frame (a snap's), whatever came before.
  void Quiesce() {
    if (m_driver == nullptr)
      return;
    StopLive();
    Snap(true);
  }

  const EnduranceOptions m_options;
  void (*m_log)(const char*);
  EnduranceFigures m_figures;
  Watchdog m_dog;
  std::mt19937 m_random;
  CTestHost m_host{kPlugin};
  IVInput* m_driver = nullptr;
  void* m_focus = nullptr; // the one host image of every live run
  void* m_focusColour = nullptr; // live runs at the colour word depths
  bool m_live = false;
  bool m_snappedWhileLive = false; // two threads grabbed at once: their frames may interleave
  int m_liveRowsAtStart = 0;
  int m_binning = 1;
  int m_lastServed = -1;
  int m_servedSeen = 0;
  std::vector<unsigned char> m_row;
  std::vector<unsigned char> m_frame; // one whole frame at the camera's size
  // Heard on the live thread, under the host's lock.
  std::atomic<bool> m_checkFocus{false};
  std::atomic<int> m_focusChecked{0}, m_focusSplit{0}, m_focusBack{0};
  Stamp m_focusStamp;
};

} // namespace

EnduranceFigures RunEndurance(const EnduranceOptions& options, void (*log)(const char*)) {
  return Run(options, log).Go();
}

} // namespace Camera
} // namespace Quilab
