// The stand-in host loads the built plug-in with the emulated camera library
// beside it and uses it as the imaging host does.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CHostInputFace.h"
#include "CSlotCallback.h"
#include "CTestHost.h"
#include "EmulatorFrame.h"
#include "EmulatorProbe.h"
#include "ProcessFigures.h"
#include "VICamParmIds.h"
#include "Watchdog.h"

using namespace Quilab::Camera;

namespace {

const char kPlugin[] = "TovSdkQuilab.vin";
// Setting this parameter to a host image starts live mode; setting it to null ends it. Reading it
// back shows whether the driver still holds an image.
constexpr unsigned long kFocusImage = 0x83ccd01;

// gtest builds a new fixture for each test, so the settings, messages and images recorded by one
// host do not reach the next test. A test that stores settings does so before the call that is to
// read them.
class Plugin : public ::testing::Test {
protected:
  // The recording host keeps settings in one flat map, so the three names are joined with bars:
  // width 1920 is stored under "TovSdkQuilab|BUFFER|WIDTH" as the text "1920".
  void Persist(const char* section, const char* key, const std::string& value) {
    host.Callback().settings[std::string("TovSdkQuilab|") + section + "|" + key] = value;
  }
  void Wedge(int width, int height, int depth) {
    Persist("BUFFER", "WIDTH", std::to_string(width));
    Persist("BUFFER", "HEIGHT", std::to_string(height));
    Persist("BUFFER", "DEPTH", std::to_string(depth));
  }
  // The camera library as the plug-in loaded it: colour or grey frames of
  // its first model (1920 x 1080).
  static void Colour(bool colour) {
    // The export can be looked up only while the plug-in has the library loaded, so this comes
    // after Open. A failed ASSERT leaves just this helper, not the test that called it.
    auto comInfo = emulator::Export<int (*)(int, void*, unsigned, int, char*)>("ComInfo");
    ASSERT_NE(comInfo, nullptr);
    unsigned char record[16] = {};
    // The name lies in a writable string because ComInfo takes a plain char pointer. The length
    // passed leaves out the closing zero: 5 for "Color", 4 for "Gray".
    std::string kind = colour ? "Color" : "Gray";
    ASSERT_TRUE(comInfo(0, record, 0x4004, static_cast<int>(kind.size()), kind.data()));
  }
  // Creates the driver object through the plug-in's exports and opens it. Because it returns a
  // reference, it checks with EXPECT: gtest's fatal assertions need a function that returns void.
  IVInput& Open() {
    IVInput* driver = host.CreateDriver();
    EXPECT_NE(driver, nullptr);
    EXPECT_EQ(driver->Open(), keDriverOpen);
    return *driver;
  }
  // Frame `frame` as the host reads it equals the camera's picture.
  int Wrong(long frame, int picture, int depth) {
    // Reads the frame through the host and counts the samples that differ from the emulator's own
    // formula. Without an image the result is -1, so a caller that expects 0 fails instead of
    // passing on an empty comparison.
    CRecordingCallback::Image* image = host.Callback().Find(host.ReadFrame(frame, static_cast<unsigned short>(depth)));
    if (image == nullptr)
      return -1;
    // A depth of 8 gives one sample per pixel and 24 gives three. A whole 1920 x 1080 colour frame
    // is therefore 6,220,800 comparisons.
    const int channels = depth / 8;
    int wrong = 0;
    // Rows are found by the image's stride, not by width times channels, so padding at the end of
    // a row is never compared. Since y runs alike in both pictures, an upside-down frame shows up
    // as wrong samples.
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x)
        for (int c = 0; c < channels; ++c)
          wrong += image->pixels[static_cast<size_t>(y) * image->Stride() + static_cast<size_t>(x) * channels + c] !=
                   emulator::Sample(picture, x, y, c);
    return wrong;
  }

  CTestHost host{kPlugin};
};

TEST_F(Plugin, EntryPointsRefuseWrongVersionsAndFlags) {
  ASSERT_TRUE(host.Loaded());
  EXPECT_EQ(host.Bind<CTestHost::GetNumberOfDriversFn>("GetNumberOfDrivers")(), 1);
  EXPECT_EQ(host.Bind<CTestHost::GetDriverVersionFn>("GetDriverVersion")(), 0x20008u);
  for (const char* name : {"VMGetDescription", "SetCallback", "CreateDriver", "DestroyDriver"})
    EXPECT_NE(host.Bind<void (*)()>(name), nullptr) << name;

  // A refused flag is silent while a refused version is reported. The message list must therefore
  // be empty after this call and hold exactly one entry after the next.
  EXPECT_EQ(host.CreateDriver(0x20008, 1), nullptr);
  EXPECT_FALSE(emulator::Loaded()) << "a refused flag loads nothing";
  EXPECT_TRUE(host.Callback().messages.empty());
  // The message takes this number apart: the low word 7 is the driver version and the high word 1
  // the callback interface version. By the same split the accepted 0x20008 is version 8 with
  // callback interface 2.
  EXPECT_EQ(host.CreateDriver(0x00010007, 0), nullptr);
  EXPECT_FALSE(emulator::Loaded());
  ASSERT_EQ(host.Callback().messages.size(), 1u);
  const auto& message = host.Callback().messages[0];
  EXPECT_NE(message.text.find("version 7 and Callback interface version 1"), std::string::npos) << message.text;
  EXPECT_EQ(message.caption, "TovSdkQuilab Camera Driver");
  EXPECT_EQ(message.flags, 0x10u);
}

// A host that knows the callback table only by its slot numbers hears the
// refused version at the message box's slot.
TEST_F(Plugin, AHostLaidOutBySlotNumbersGetsTheVersionMessageAtItsSlot) {
  auto setCallback = host.Bind<CTestHost::SetCallbackFn>("SetCallback");
  auto createDriver = host.Bind<CTestHost::CreateDriverFn>("CreateDriver");
  ASSERT_TRUE(setCallback && createDriver);
  CSlotCallback slots;
  setCallback(slots.Object());
  EXPECT_EQ(createDriver(0x00010007, 0), nullptr);
  // Comparing the whole list also rules out further calls: the refusal reaches the host through
  // one slot, once.
  EXPECT_EQ(slots.Calls(), std::vector<int>{35});
  // The slot table is a local object, so the plug-in must let go of its address before the test
  // returns.
  setCallback(nullptr);
}

TEST_F(Plugin, DestroyingTheDriverUnloadsTheCameraLibrary) {
  ASSERT_NE(host.CreateDriver(), nullptr);
  EXPECT_TRUE(emulator::Loaded());
  host.DestroyDriver();
  EXPECT_FALSE(emulator::Loaded());

  // The export is called directly here to pass a null driver. The unload hangs on the call itself,
  // not on the object handed over.
  auto destroy = host.Bind<CTestHost::DestroyDriverFn>("DestroyDriver");
  ASSERT_NE(host.CreateDriver(), nullptr);
  destroy(nullptr); // releases the library, deletes nothing
  EXPECT_FALSE(emulator::Loaded());
}

// The host may destroy the driver and create it again in one session: the
// camera then numbers its frames from the start, and its first frame is
// still fetched from it, not taken for the last one of the camera before.
TEST_F(Plugin, TheFirstSnapOfADriverCreatedAgainTakesACameraFrame) {
  // Both lives must give the same list holding just picture 1. An empty list in the second life
  // would mean that the snap was answered without asking the new camera. Destroying the driver at
  // the end of each turn unloads the library, which is what starts the numbering again.
  for (int life = 0; life < 2; ++life) {
    SCOPED_TRACE(life);
    IVInput& driver = Open();
    ASSERT_EQ(driver.Snap(0), 1);
    EXPECT_EQ(emulator::Served(), std::vector<int>{1});
    driver.Close();
    host.DestroyDriver();
  }
}

// A host that keeps nothing for the plug-in yet may fail its reads, or a
// broken store every read: the plug-in then opens its default camera, a
// 512 x 480 wedge of 8 bits, and a snap pulled row by row fills every byte.
TEST_F(Plugin, FirstRunWithoutStoredSettingsOpensTheDefaultCamera) {
  using Reads = CRecordingCallback::Reads;
  // The two modes differ in which reads fail, yet both must end in the same default camera. The
  // mode is set before Open, since opening reads the settings.
  for (const Reads reads : {Reads::kFailMissing, Reads::kFailAll}) {
    SCOPED_TRACE(static_cast<int>(reads));
    host.Callback().reads = reads;
    IVInput& driver = Open();
    EXPECT_EQ(driver.GetFrameWidth(0), 512);
    EXPECT_EQ(driver.GetFrameHeight(0), 480);
    EXPECT_EQ(driver.GetFrameDepth(0), 8);
    EXPECT_EQ(driver.GetMaxFrameWidth(0), 512);
    EXPECT_EQ(driver.GetMaxFrameHeight(0), 480);
    ASSERT_EQ(driver.Snap(0), 1);
    // Each row read twice over different fillings: a byte the driver does
    // not write keeps its filling and differs.
    std::vector<unsigned char> first(512), second(512);
    int unwritten = 0;
    for (short y = 0; y < 480; ++y) {
      // 0x5A and 0xA5 differ in every bit, so a byte counts as unwritten even when just some of
      // its bits kept the filling. Over 480 rows of 512 bytes this covers all 245,760 bytes; it
      // proves that they were written, not what they hold.
      std::fill(first.begin(), first.end(), 0x5A);
      std::fill(second.begin(), second.end(), 0xA5);
      driver.ReadRow(0, 0, y, 512, 8, first.data());
      driver.ReadRow(0, 0, y, 512, 8, second.data());
      for (size_t i = 0; i < first.size(); ++i)
        unwritten += first[i] != second[i];
    }
    EXPECT_EQ(unwritten, 0);
    EXPECT_EQ(host.Callback().AssertionCount(), 0);
    driver.Close();
    host.DestroyDriver();
  }
}

TEST_F(Plugin, ASnapReadsBackAsTheServedPictureUpright) {
  Persist("CAMERA", "CameraType", "0");
  Persist("CAMERA", "STREAM", "1");
  Wedge(1920, 1080, 24);
  IVInput& driver = Open();
  // Follows Open because the library must be loaded by then, and comes before the snap so that the
  // picture has the three channels that a depth of 24 is compared with.
  Colour(true);
  EXPECT_STREQ(driver.GetChannelName(1), "Camera 1 - Color");
  ASSERT_EQ(driver.Snap(0), 1);
  // The emulator's record of served pictures names the picture to compare with, so the test does
  // not assume a picture number. Exactly one entry means that one snap fetched one picture.
  const std::vector<int> served = emulator::Served(1);
  ASSERT_EQ(served.size(), 1u);
  EXPECT_EQ(Wrong(0, served.back(), 24), 0);
  EXPECT_EQ(emulator::Served(1), served) << "reading a stored frame asks the camera for nothing";
  driver.Close();
}

TEST_F(Plugin, ParametersReachTheCameraInstance) {
  Persist("CAMERA", "CameraType", "0");
  Wedge(1920, 1080, 24);
  IVInput& driver = Open();
  // The second call tells cutting from rounding: 9.7 becomes 9, where rounding would give 10. The
  // first alone could not, as 10.4 becomes 10 either way.
  EXPECT_EQ(driver.CamValidateParm(kVICamExposureTimeInMSec, 10, 10.4), 10.0);
  EXPECT_EQ(driver.CamValidateParm(kVICamExposureTimeInMSec, 10, 9.7), 9.0);
  // Binning by 2 halves both sides of the stored size: 1920 x 1080 becomes 960 x 540.
  driver.CamSetParm(kVICamBinning, 2);
  EXPECT_EQ(driver.GetFrameWidth(0), 960);
  EXPECT_EQ(driver.GetFrameHeight(0), 540);
  EXPECT_EQ(driver.CamGetParm(kVICamTemperature), 19.0);
  driver.CamSetParm(kVICamCameraInfo, 1);
  ASSERT_EQ(host.Callback().messages.size(), 1u);
  EXPECT_EQ(host.Callback().messages[0].text, "The driver is configured to\nemulate a custom camera.");
  char text[32] = {};
  EXPECT_EQ(driver.CamGetStringParm(0x8014305, text, sizeof text), 1);
  EXPECT_STREQ(text, "Connected");
  driver.Close();
}

TEST_F(Plugin, TheVirtualChipIsKeptPerCamera) {
  IVInput& driver = Open();
  // Selector 4 addresses the virtual chip: a 400 x 300 area at 100, 50. It is set first and
  // switched on by the parameter below, after which it bounds the frame.
  ASSERT_EQ(driver.SetROI(4, 100, 50, 400, 300), 1);
  driver.CamSetParm(0x8DCC100, 1);
  driver.EnableROI(1);
  // Asks for more than the chip holds. The size is cut from 1000 x 1000 to 400 x 300, while the
  // corner stays at 10, 10.
  driver.SetROI(10, 10, 1000, 1000);
  short x = 0, y = 0;
  unsigned short cx = 0, cy = 0;
  driver.GetROI(x, y, cx, cy);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(cx, 400);
  EXPECT_EQ(cy, 300);
  EXPECT_EQ(driver.GetMaxFrameWidth(0), 400);
  EXPECT_EQ(driver.GetFrameWidth(0), 400);
  driver.Close();
  auto& settings = host.Callback().settings;
  // The section carries the channel's name, which is how each camera keeps a chip of its own. A
  // key that was never saved reads as an empty string here and fails its comparison.
  const std::string section = "TovSdkQuilab|Camera 1 - Monochrome Virtual Chip|";
  EXPECT_EQ(settings[section + "Virtual Chip ROI Left"], "100");
  EXPECT_EQ(settings[section + "Virtual Chip ROI Top"], "50");
  EXPECT_EQ(settings[section + "Virtual Chip ROI Width"], "400");
  EXPECT_EQ(settings[section + "Virtual Chip ROI Height"], "300");
  EXPECT_EQ(settings[section + "Virtual Chip Mode Enabled"], "1");
}

TEST_F(Plugin, ASequenceReadsBackFiveServedFramesInOrder) {
  Persist("CAMERA", "CameraType", "0");
  Persist("CAMERA", "STREAM", "1");
  Persist("CAMERA", "EXPOSURE", "0");
  Wedge(1920, 1080, 8);
  IVInput& driver = Open();
  Colour(false);
  // Pictures served up to now do not belong to the sequence. Its five stand at index before to
  // before + 4, and the size check below shows that no picture more was taken.
  const size_t before = emulator::Served().size();
  ASSERT_EQ(driver.SetupSequence(5), 1);
  ASSERT_EQ(driver.StartSequence(), 1);
  long acquired = -1;
  // Each turn asks for the status before it sleeps, so the call that ends the loop also leaves the
  // final count in acquired. The 5000 turns of at least 2 ms bound the wait at some ten seconds or
  // more, and a stuck sequence then fails on the count.
  for (int polls = 0; polls < 5000 && driver.SequenceStatus(acquired) == kVISequenceStatusInProgress; ++polls)
    Sleep(2);
  EXPECT_EQ(acquired, 5);
  const std::vector<int> all = emulator::Served();
  ASSERT_EQ(all.size(), before + 5);
  unsigned long lastMs = 0;
  for (long i = 0; i < 5; ++i) {
    const int picture = all[before + static_cast<size_t>(i)];
    // Picture numbers must rise but need not follow one another directly, so a picture skipped by
    // the camera is no error, while a repeated or swapped one is.
    if (i > 0) {
      EXPECT_GT(picture, all[before + static_cast<size_t>(i) - 1]);
    }
    // The frames are read before EndSequence, and each is compared with the picture served at its
    // own position, so frames stored in the wrong order show up as wrong samples.
    EXPECT_EQ(Wrong(i, picture, 8), 0) << i;
    unsigned long date = 0, ms = 0;
    driver.GetFrameTime(i, date, ms);
    EXPECT_NE(date, 0u);
    if (i > 0) {
      EXPECT_GT(ms, lastMs) << i;
    }
    lastMs = ms;
  }
  EXPECT_EQ(driver.EndSequence(), 1);
  driver.Close();
}

// A host that calls the driver object by slot numbers: the selector form of
// each region-of-interest operation comes before its rectangle form.
TEST_F(Plugin, RegionOfInterestFormsAnswerAtTheirSlots) {
  IVInput& driver = Open();
  void* object = host.DriverObject();
  // The first word of the object points to its table of virtual functions, so the test can call by
  // slot number, without the class declaration.
  void* const* table = *static_cast<void* const* const*>(object);
  // On 64-bit Windows a member function takes its object as the first argument, so a plain
  // function pointer with a leading void* can call it. References travel as addresses, which is
  // why the getters below take pointers.
  auto setBySelector = reinterpret_cast<unsigned short (*)(void*, unsigned short, short, short, unsigned short,
                                                           unsigned short)>(table[20]);
  auto setRectangle = reinterpret_cast<void (*)(void*, short, short, unsigned short, unsigned short)>(table[21]);
  auto getBySelector = reinterpret_cast<unsigned short (*)(void*, unsigned short, short*, short*, unsigned short*,
                                                           unsigned short*)>(table[22]);
  auto getRectangle = reinterpret_cast<void (*)(void*, short*, short*, unsigned short*, unsigned short*)>(table[23]);
  driver.EnableROI(1);

  // These starting values differ from the rectangle expected first, so a getter that writes
  // nothing is noticed. The four numbers of that rectangle also differ from one another, which
  // reveals swapped arguments.
  short x = -1, y = -1;
  unsigned short cx = 0, cy = 0;
  setRectangle(object, 10, 20, 100, 50);
  getRectangle(object, &x, &y, &cx, &cy);
  EXPECT_EQ((std::vector<int>{x, y, cx, cy}), (std::vector<int>{10, 20, 100, 50}));
  EXPECT_EQ(setBySelector(object, 0, 1, 2, 30, 40), 1);
  EXPECT_EQ(getBySelector(object, 0, &x, &y, &cx, &cy), 1);
  EXPECT_EQ((std::vector<int>{x, y, cx, cy}), (std::vector<int>{1, 2, 30, 40}));
  // The calls above changed the region under selector 0; the chip under selector 4 must still be
  // the full default frame of 512 x 480.
  EXPECT_EQ(getBySelector(object, 4, &x, &y, &cx, &cy), 1) << "the virtual chip";
  EXPECT_EQ((std::vector<int>{x, y, cx, cy}), (std::vector<int>{0, 0, 512, 480}));
  driver.Close();
}

// Halting or ending a sequence whose status thread has ended, or that never
// had one, and closing the driver are ordinary steps: the host hears no
// assertion from any of them.
TEST_F(Plugin, SequencesAndCloseSendTheHostNoAssertion) {
  Persist("CAMERA", "CameraType", "0");
  Persist("CAMERA", "STREAM", "1");
  Persist("CAMERA", "EXPOSURE", "0");
  IVInput& driver = Open();
  // Checks after each step and prints the host's debug lines, so the first label that fails names
  // the step that raised the assertion.
  auto assertions = [&](const char* step) {
    std::string lines;
    for (const std::string& line : host.Callback().debugLines)
      lines += line + "\n";
    EXPECT_EQ(host.Callback().AssertionCount(), 0) << step << ":\n" << lines;
  };
  // Runs a prepared sequence to its end. The count of 2 is fixed in here, so each set-up before it
  // must ask for two frames.
  auto runToIdle = [&] {
    ASSERT_EQ(driver.StartSequence(), 1);
    long acquired = -1;
    for (int polls = 0; polls < 5000 && driver.SequenceStatus(acquired) == kVISequenceStatusInProgress; ++polls)
      Sleep(2);
    EXPECT_EQ(acquired, 2);
  };
  ASSERT_EQ(driver.SetupSequence(2), 1);
  assertions("set-up");
  runToIdle();
  EXPECT_EQ(driver.EndSequence(), 1);
  assertions("end");
  // The sequence has already ended, so these calls find nothing to stop. They must still report
  // success.
  EXPECT_EQ(driver.HaltSequence(), 1);
  EXPECT_EQ(driver.EndSequence(), 1);
  assertions("halt and end without a sequence");
  ASSERT_EQ(driver.SetupSequence(2), 1);
  // A second set-up without an end in between must be accepted, and the sequence that follows must
  // still deliver its two frames.
  ASSERT_EQ(driver.SetupSequence(2), 1);
  runToIdle();
  EXPECT_EQ(driver.HaltSequence(), 1);
  EXPECT_EQ(driver.EndSequence(), 1);
  assertions("a second set-up, halt, end");
  driver.Close();
  assertions("close");
}

TEST_F(Plugin, LiveFocusRunsUntilTheDriverIsDeactivated) {
  Persist("CAMERA", "EXPOSURE", "0");
  IVInput& driver = Open();
  EXPECT_EQ(driver.GetFrameWidth(0), 512);
  EXPECT_EQ(driver.GetFrameHeight(0), 480);
  EXPECT_EQ(driver.GetFrameDepth(0), 8) << "245,760-byte frames";
  // The image has the size and depth of the driver's frames, 512 x 480 at 8 bits, so one live
  // frame fills its 480 rows.
  void* image = host.Callback().NewImage(512, 480, 8);
  driver.CamSetParmPtr(kFocusImage, image);
  EXPECT_EQ(driver.CamGetParmPtr(kFocusImage), image);
  CRecordingCallback::Image* shown = host.Callback().Find(image);
  // Two frames' worth of rows, 960, shows that live mode goes on after its first frame. The wait
  // is bounded so that a live thread which never starts fails the test instead of hanging it.
  for (int wait = 0; wait < 10000 && shown->rowsWritten < 2 * 480; ++wait)
    Sleep(1);
  EXPECT_GE(shown->rowsWritten, 2 * 480);
  EXPECT_NE(shown->date, 0u);
  driver.Activate(0);
  EXPECT_EQ(driver.CamGetParmPtr(kFocusImage), nullptr);
  // The count is taken after Activate has returned and compared 50 ms later. With no exposure time
  // to wait for, a live thread still running would have written more rows by then.
  const int rows = shown->rowsWritten;
  Sleep(50);
  EXPECT_EQ(shown->rowsWritten, rows);
  driver.Close();
}

// Leaving the driver or quitting while the focus image is live are ordinary
// host paths: the live thread must be gone before the camera instance it
// grabs into, and no row may reach the host's image afterwards.
TEST_F(Plugin, ClosingOrDestroyingWhileFocusingStopsLiveModeFirst) {
  Persist("CAMERA", "STREAM", "1");
  Persist("CAMERA", "EXPOSURE", "0");
  // Stopping a thread can wait without end when that thread waits in turn, so the calls that must
  // stop live mode run under the watchdog.
  Watchdog watchdog(30000);
  // The second turn leaves out Close, so DestroyDriver has to stop live mode by itself. The image
  // belongs to the host and can still be inspected when the driver is gone.
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "Close, then DestroyDriver" : "DestroyDriver while open");
    IVInput& driver = Open();
    void* image = host.Callback().NewImage(512, 480, 8);
    driver.CamSetParmPtr(kFocusImage, image);
    ASSERT_EQ(driver.CamGetParmPtr(kFocusImage), image);
    CRecordingCallback::Image* shown = host.Callback().Find(image);
    for (int wait = 0; wait < 10000 && shown->rowsWritten < 2 * 480; ++wait)
      Sleep(1);
    ASSERT_GE(shown->rowsWritten, 2 * 480);
    if (closeFirst) {
      watchdog("Close while focusing", [&] { driver.Close(); });
      const int rows = shown->rowsWritten;
      Sleep(100);
      EXPECT_EQ(shown->rowsWritten, rows) << "rows reached the focus image after Close";
      EXPECT_TRUE(shown->closable);
    }
    watchdog("DestroyDriver", [&] { host.DestroyDriver(); });
    const int rows = shown->rowsWritten;
    Sleep(100);
    EXPECT_EQ(shown->rowsWritten, rows) << "rows reached the focus image after DestroyDriver";
    EXPECT_TRUE(shown->closable);
    EXPECT_EQ(host.Callback().AssertionCount(), 0);
  }
}

// A snap taken while focusing and read row by row, then the focus image
// taken away and the driver closed and opened: each round closes every
// handle it opened.
TEST_F(Plugin, SnapsReadWhileFocusingLeaveNoHandleBehindAClose) {
  Persist("CAMERA", "STREAM", "1");
  Persist("CAMERA", "EXPOSURE", "0");
  IVInput& driver = Open();
  void* image = host.Callback().NewImage(512, 480, 8);
  std::vector<unsigned char> row(512);
  Watchdog watchdog(30000);
  // One round focuses, snaps while live, reads the whole frame, ends live mode and closes. It
  // opens the driver again at the end, so the next round can start and both handle counts are
  // taken in the same state, with an open driver.
  auto round = [&] {
    driver.CamSetParmPtr(kFocusImage, image);
    Sleep(30);
    EXPECT_EQ(driver.Snap(0), 1);
    for (short y = 0; y < 480; ++y)
      driver.ReadRow(0, 0, y, 512, 8, row.data());
    driver.CamSetParmPtr(kFocusImage, nullptr);
    driver.Close();
    EXPECT_EQ(driver.Open(), keDriverOpen);
  };
  for (int i = 0; i < 10; ++i) // the first rounds load what stays loaded
    watchdog("warm-up round", round);
  const DWORD before = testutil::OpenHandles();
  for (int i = 0; i < 40; ++i)
    watchdog("round", round);
  // A single handle lost per round would add 40, far beyond the slack of 2, which leaves room for
  // handles that come and go outside the rounds.
  EXPECT_LE(testutil::OpenHandles(), before + 2) << "handles after 40 rounds, from " << before;
  EXPECT_EQ(host.Callback().AssertionCount(), 0);
  driver.Close();
}

// The driver class as an MSVC-built host binds it from its decorated
// exports: constructed in the host's own storage, and as the object that
// CreateDriver hands over.
TEST_F(Plugin, DriverClassIsBoundByItsDecoratedNames) {
  ASSERT_TRUE(host.Loaded());
  using Self = void*;
  // The members are bound as plain functions that take the object first, as 64-bit Windows passes
  // it. An MSVC constructor returns the address of its object, hence the Self result here and the
  // check that it equals the storage passed in.
  auto construct = host.Bind<Self (*)(Self)>("??0MyVInput@Camera@Quilab@@QEAA@XZ");
  auto copy = host.Bind<Self (*)(Self, const void*)>("??0MyVInput@Camera@Quilab@@QEAA@AEBV012@@Z");
  auto assign = host.Bind<Self (*)(Self, const void*)>("??4MyVInput@Camera@Quilab@@QEAAAEAV012@AEBV012@@Z");
  auto destroy = host.Bind<void (*)(Self)>("??1MyVInput@Camera@Quilab@@UEAA@XZ");
  auto table = host.Bind<void* const* (*)()>("??_7MyVInput@Camera@Quilab@@6B@");
  auto activate = host.Bind<void (*)(Self, unsigned short)>("?Activate@MyVInput@Camera@Quilab@@UEAAXG@Z");
  auto parmMap = host.Bind<const std::intptr_t* (*)(Self)>("?GetParmMap@MyVInput@Camera@Quilab@@UEAAPEB_JXZ");
  auto map = host.Bind<const std::intptr_t* (*)()>("?ParmImplMap@MyVInput@Camera@Quilab@@2QB_JB");
  ASSERT_TRUE(construct && copy && assign && destroy && table && activate && parmMap && map);
  // Reads the table pointer from the object's first word, to compare it with the exported table.
  auto tableOf = [](Self object) { return *static_cast<void* const* const*>(object); };

  // The host provides the memory, aligned for pointers, and the constructor merely fills it. The
  // class must therefore fit into these 64 bytes.
  alignas(void*) unsigned char first[64] = {}, second[64] = {};
  EXPECT_EQ(construct(first), first);
  EXPECT_EQ(tableOf(first), reinterpret_cast<void* const*>(table));
  EXPECT_EQ(parmMap(first), reinterpret_cast<const std::intptr_t*>(map));
  EXPECT_EQ(copy(second, first), second);
  EXPECT_EQ(assign(second, first), second);
  destroy(first); // the copy holds a driver object of its own
  // The original is gone by now, so answers through the copy show that it does not lean on it. The
  // face is dropped before the object beneath it is destroyed.
  IVInput* copied = NewHostInputFace(second);
  EXPECT_STREQ(copied->GetName(), "TovSdkQuilab Camera");
  EXPECT_EQ(copied->GetChannelCount(), 0) << "not opened";
  DeleteHostInputFace(copied);
  destroy(second);
  EXPECT_FALSE(emulator::Loaded()) << "the camera library is CreateDriver's";

  Persist("CAMERA", "EXPOSURE", "0");
  IVInput& driver = Open();
  void* created = host.DriverObject();
  EXPECT_EQ(tableOf(created), reinterpret_cast<void* const*>(table));
  void* image = host.Callback().NewImage(512, 480, 8);
  driver.CamSetParmPtr(kFocusImage, image);
  ASSERT_EQ(driver.CamGetParmPtr(kFocusImage), image);
  // Calls the exported function directly instead of through the object's table, so this tests the
  // very code that a host binds by name.
  activate(created, 0);
  EXPECT_EQ(driver.CamGetParmPtr(kFocusImage), nullptr) << "the exported override stops live focus";
  driver.Close();
}

TEST_F(Plugin, DescriptionTellsWhatIsEmulated) {
  auto describe = host.Bind<int (*)(char*, int)>("VMGetDescription");
  ASSERT_NE(describe, nullptr);
  host.CreateDriver(0x20008, 1); // installs the callback object only
  char text[1024] = {};
  EXPECT_EQ(describe(text, sizeof text), 1);
  const std::string analog = text;
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins with these words. The middle is left unchecked and the ending is compared
  // separately.
  EXPECT_EQ(analog.rfind("The TovSdkQuilab camera driver is configured to emulate an 8-bit frame buffer of 512 x 480 "
                         "pixels and to ",
                         0),
            0u)
      << analog;
  const std::string analogEnd = "pixels.  It will delay to emulate exposure times.";
  EXPECT_EQ(analog.substr(analog.size() - analogEnd.size()), analogEnd);
  Persist("CAMERA", "CameraType", "0");
  Persist("Source", "TYPE", "1");
  Persist("Source", "IMAGE", "C:\\nowhere\\cells.stk");
  // The settings changed after the first description, and the new text must reflect them although
  // no driver has been opened.
  describe(text, sizeof text);
  const std::string digital = text;
  EXPECT_NE(digital.find("read images from 'C:\\nowhere\\cells.stk' but the driver can not find this image file"),
            std::string::npos);
  const std::string end = " emulate a digital camera and will delay to emulate exposure times.";
  EXPECT_EQ(digital.substr(digital.size() - end.size()), end);
  // A buffer of 20 bytes holds 19 characters and the closing zero, so a long description is cut
  // but still ends properly.
  describe(text, 20);
  EXPECT_EQ(std::string(text).size(), 19u);
}

} // namespace
