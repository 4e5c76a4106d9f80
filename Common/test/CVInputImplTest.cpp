/*
 * Checks the driver object that stands between a host and its cameras. A fake driver fills its
 * slots at Open from a list of factories; calls are then routed to a camera through the current
 * slot, the virtual chip or the channel numbering, and the recording host keeps settings,
 * notifications and help requests for comparison. Tests fill the factory list before Open, since
 * the cameras are made there, and take references to a camera only after it. The last Close
 * deletes the cameras, which a counter in the fixture confirms.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "CDualViewCameraInstance.h"
#include "CTestCameraInstance.h"
#include "CVInputImpl.h"
#include "VInputUtil.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

// A camera with the geometry, channels and dual-view mode a test gives it;
// it keeps the ROI it is given and counts its deletion.
class CFakeCamera : public CTestCameraInstance {
public:
  std::string name = "Fake";
  short channels = 1;
  unsigned short width = 2048, height = 1024;
  int mode = keDualCamTimed;
  bool compatible = false;
  short roiX = 0, roiY = 0;
  unsigned short roiW = 2048, roiH = 1024;
  short localChannel = 1;
  unsigned long optionResult = 1;
  int* deletions = nullptr;

  ~CFakeCamera() override {
    if (deletions != nullptr)
      ++*deletions;
  }
  const char* GetInstanceName() override { return name.c_str(); }
  short GetChannelCount() override { return channels; }
  void SetChannel(short channel) override { localChannel = channel; }
  short GetChannel() override { return localChannel; }
  // The answer encodes the local channel, so 13 tells a test that channel 3 of the camera was
  // asked.
  unsigned short GetChannelType(short channel) override { return static_cast<unsigned short>(10 + channel); }
  unsigned short IsDualViewCompatible(ICameraInstance*) override { return compatible; }
  int GetDualCamMode() override { return mode; }
  unsigned short GetMaxFrameWidth() override { return width; }
  unsigned short GetMaxFrameHeight() override { return height; }
  void SetROI(short x, short y, unsigned short cx, unsigned short cy) override {
    roiX = x, roiY = y, roiW = cx, roiH = cy;
  }
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override {
    x = roiX, y = roiY, cx = roiW, cy = roiH;
  }
  unsigned long ExecuteOption(unsigned short idOption, unsigned long long, unsigned long long, unsigned long long,
                              unsigned long long) override {
    options.push_back(idOption);
    return optionResult;
  }
  using CTestCameraInstance::GetROI;
  using CTestCameraInstance::SetROI;
};

class CFakeDriver : public CVInputImpl {
public:
  explicit CFakeDriver(HINSTANCE module) : CVInputImpl("Fake Driver", module) {}
  ~CFakeDriver() override = default;
  std::vector<std::function<CFakeCamera*()>> cameras; // made at every start-up
  DriverOpenCode StartupCreateInstances() override {
    // Each start-up calls the factories again, so reopening after the last Close gives new
    // cameras, and references to the old ones no longer hold.
    for (auto& make : cameras)
      AddCameraInstance(make());
    return m_Slots.empty() ? keDriverNoCameraInstance : keDriverOpen;
  }
  const ParmImplMapEntry* GetParmMap() override {
    // The lone 0 ends the map at once, so it offers no parameter class.
    static const ParmImplMapEntry map[] = {0};
    return map;
  }
  // The cast is unchecked, so slot must be one that holds a CFakeCamera; the dual-view slot behind
  // a pair is not.
  CFakeCamera& Fake(int slot) { return *static_cast<CFakeCamera*>(m_Slots[static_cast<size_t>(slot)]->GetCameraInstance()); }
};

class DriverObject : public WithHost {
protected:
  std::string Setting(const std::string& section, const char* key) {
    const auto it = host.settings.find("common_test|" + section + "|" + key);
    return it == host.settings.end() ? "" : it->second;
  }
  void Persist(const std::string& section, const char* key, long value) {
    // The key has the same three parts as in Setting; a value stored before Open is what the
    // driver reads when it opens.
    host.settings["common_test|" + section + "|" + key] = std::to_string(value);
  }
  std::function<CFakeCamera*()> Camera(const char* name, short channels = 1, int mode = keDualCamTimed,
                                       bool compatible = false) {
    // The arguments are captured by value because the factory runs later, in Open; name is only a
    // pointer, so its text has to outlive that, as the string literals do. this is captured for
    // the counter.
    return [=, this] {
      auto* c = new CFakeCamera;
      c->name = name;
      c->channels = channels;
      c->mode = mode;
      c->compatible = compatible;
      c->deletions = &deletions;
      return c;
    };
  }
  // Declared before driver, so it is destroyed after it and is still there if cameras are deleted
  // along with the driver.
  int deletions = 0;
  CFakeDriver driver{GetModuleHandleA(nullptr)};
};

TEST_F(DriverObject, NestedOpensKeepTheSlotsAndTheLastCloseWritesEveryVirtualChip) {
  driver.cameras = {Camera("A"), Camera("B")};
  ASSERT_EQ(driver.Open(), keDriverOpen);
  ASSERT_EQ(driver.Open(), keDriverOpen);
  EXPECT_EQ(driver.GetCameraInstanceCount(), 2) << "incompatible cameras make no dual view";
  // With 4 as its first argument SetROI addresses the virtual chip and not the camera's own
  // region.
  driver.SetROI(4, 10, 20, 300, 200);
  driver.Close();
  // Open is counted: the first Close leaves cameras and slots alone, and only the second, which
  // matches the first Open, deletes them.
  EXPECT_EQ(driver.GetCameraInstanceCount(), 2);
  EXPECT_EQ(deletions, 0);
  driver.Close();
  EXPECT_EQ(driver.GetCameraInstanceCount(), 0);
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(Setting("A - Grey Virtual Chip", "Virtual Chip ROI Left"), "10");
  EXPECT_EQ(Setting("A - Grey Virtual Chip", "Virtual Chip ROI Width"), "300");
  EXPECT_EQ(Setting("A - Grey Virtual Chip", "Virtual Chip Mode Enabled"), "0");
  EXPECT_EQ(Setting("B - Grey Virtual Chip", "Virtual Chip ROI Width"), "2048");
  EXPECT_EQ(Setting("B - Grey Virtual Chip", "Virtual Chip ROI Height"), "1024");

  driver.cameras.clear();
  // A failed Open must not leave a reference behind, or a later Open would count as nested.
  EXPECT_EQ(driver.Open(), keDriverNoCameraInstance);
  EXPECT_EQ(driver.m_cOpenRefs, 0);
}

TEST_F(DriverObject, PersistedVirtualChipIsKeptOnTheSensor) {
  Persist("A - Grey Virtual Chip", "Virtual Chip ROI Left", 5000);
  Persist("A - Grey Virtual Chip", "Virtual Chip ROI Top", -5);
  Persist("A - Grey Virtual Chip", "Virtual Chip ROI Width", 0);
  Persist("A - Grey Virtual Chip", "Virtual Chip ROI Height", 5000);
  driver.cameras = {Camera("A")};
  ASSERT_EQ(driver.Open(), keDriverOpen);
  short x, y;
  unsigned short cx, cy;
  ASSERT_EQ(driver.GetROI(4, x, y, cx, cy), 1);
  // Left 5000 is held to the last column, 2047, where width 0 is raised to 1; top -5 becomes 0 and
  // height 5000 the full 1024.
  EXPECT_EQ(x, 2047);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(cx, 1);
  EXPECT_EQ(cy, 1024);
}

// A host that fails the reads (it keeps nothing for the driver yet) leaves
// the virtual chip at its default, the whole sensor.
TEST_F(DriverObject, UnansweredVirtualChipIsTheWholeSensor) {
  host.reads = CRecordingCallback::Reads::kFailAll;
  driver.cameras = {Camera("A")};
  ASSERT_EQ(driver.Open(), keDriverOpen);
  short x = -1, y = -1;
  unsigned short cx = 0, cy = 0;
  ASSERT_EQ(driver.GetROI(4, x, y, cx, cy), 1);
  EXPECT_EQ((std::vector<int>{x, y, cx, cy}), (std::vector<int>{0, 0, 2048, 1024}));
  EXPECT_EQ(driver.CamGetParm(kVICamVirtualChipMode), 0.0);
}

TEST_F(DriverObject, VirtualChipNarrowsTheCamerasRegion) {
  driver.cameras = {Camera("A")};
  ASSERT_EQ(driver.Open(), keDriverOpen);
  CFakeCamera& camera = driver.Fake(0);
  ASSERT_EQ(driver.SetROI(4, 100, 50, 400, 300), 1);
  EXPECT_EQ(camera.roiW, 2048) << "mode off: the camera is untouched";
  driver.CamSetParm(kVICamVirtualChipMode, 1);
  EXPECT_EQ(driver.CamGetParm(kVICamVirtualChipMode), 1.0);
  EXPECT_EQ(camera.roiX, 100);
  EXPECT_EQ(camera.roiW, 400);
  driver.SetROI(10, 10, 1000, 1000);
  // The requested region is relative to the chip: 100 + 10 = 110 and 50 + 10 = 60. The size is
  // held to the chip's 400 x 300.
  EXPECT_EQ(camera.roiX, 110);
  EXPECT_EQ(camera.roiY, 60);
  EXPECT_EQ(camera.roiW, 400);
  EXPECT_EQ(camera.roiH, 300);
  short x, y;
  unsigned short cx, cy;
  driver.GetROI(x, y, cx, cy);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(cx, 400);
  EXPECT_EQ(cy, 300);
  EXPECT_EQ(driver.GetMaxFrameWidth(0), 400);
  EXPECT_EQ(driver.CamGetParm(kVICamMaxFrameWidth), 2048.0) << "the whole sensor";

  // A region beside the chip leaves a single pixel.
  driver.CamSetParm(kVICamVirtualChipMode, 0);
  // Columns 0 to 49 and rows 0 to 39 do not meet a chip that starts at 100, 50.
  camera.SetROI(0, 0, 50, 40);
  driver.CamSetParm(kVICamVirtualChipMode, 1);
  EXPECT_EQ(camera.roiW, 1);
  EXPECT_EQ(camera.roiX, 0);
}

TEST_F(DriverObject, ChannelsNumberAcrossTheSlots) {
  driver.cameras = {Camera("A", 1), Camera("B", 3)};
  ASSERT_EQ(driver.Open(), keDriverOpen);
  EXPECT_EQ(driver.GetChannelCount(), 4);
  // A has channel 1 and B has 2 to 4, so driver channel 3 is the second of B: 3 - 1 = 2.
  driver.SetChannel(3);
  EXPECT_EQ(driver.m_iCamera, 1);
  EXPECT_EQ(driver.Fake(1).localChannel, 2);
  EXPECT_EQ(driver.GetChannel(), 3);
  EXPECT_EQ(driver.GetChannelType(1), 11);
  EXPECT_EQ(driver.GetChannelType(4), 13);
  EXPECT_STREQ(driver.GetChannelName(1), "A - Grey");

  EXPECT_EQ(driver.GetChannelType(5), 3) << "invalid";
  EXPECT_EQ(driver.GetChannelName(5), nullptr);
  EXPECT_EQ(host.AssertionCount(), 1);
  driver.SetChannel(5);
  EXPECT_EQ(driver.m_iCamera, 1) << "an invalid channel changes nothing";
  // 0xFFFF is -1 as a short and passes to the camera unchanged instead of counting as invalid: 10
  // - 1 = 9.
  EXPECT_EQ(driver.GetChannelType(static_cast<short>(0xFFFF)), static_cast<unsigned short>(10 + static_cast<short>(0xFFFF)));

  // The name buffer holds long names cut, not overrun.
  driver.Fake(0).name = std::string(1000, 'n');
  // The 1000 letters and the suffix are cut to 399 characters, and the text is still terminated.
  EXPECT_EQ(std::string(driver.GetChannelName(1)).size(), 399u);
}

TEST_F(DriverObject, CompatibleCamerasPairIntoDualViews) {
  struct Case {
    int first, second;
    bool paired;
  };
  // Modes 2 and 3 pair in either order and 4 pairs with 4; 4 and 5 do not. Every camera here
  // claims compatibility, so only the modes decide.
  for (const Case& k : {Case{3, 2, true}, Case{4, 4, true}, Case{4, 5, false}, Case{2, 3, true}}) {
    driver.cameras = {Camera("A", 1, k.first, true), Camera("B", 1, k.second, true)};
    ASSERT_EQ(driver.Open(), keDriverOpen);
    ASSERT_EQ(driver.GetCameraInstanceCount(), k.paired ? 3 : 2) << k.first << k.second;
    if (k.paired) {
      auto* dual = dynamic_cast<CDualViewCameraInstance*>(driver.m_Slots[2]->GetCameraInstance());
      ASSERT_NE(dual, nullptr);
      EXPECT_EQ(dual->m_Camera1->GetDualCamMode(), k.first == 3 ? 2 : k.first) << "the master first";
    }
    // Without this Close the next Open would only be nested and would keep the old cameras.
    driver.Close();
  }
}

TEST_F(DriverObject, ADisconnectedCameraAnswersOnlyItsConnection) {
  driver.cameras = {Camera("A")};
  ASSERT_EQ(driver.Open(), keDriverOpen);
  CFakeCamera& camera = driver.Fake(0);
  EXPECT_EQ(driver.ExecuteOption(kVIOptionConnection, 1, 0, 0, 0), 0u) << "already connected";
  EXPECT_TRUE(camera.options.empty());
  char text[32] = {};
  driver.CamGetStringParm(kVICamConnectionText, text, sizeof text);
  EXPECT_STREQ(text, "Connected");

  EXPECT_EQ(driver.ExecuteOption(kVIOptionConnection, 0, 0, 0, 0), 1u);
  EXPECT_EQ(camera.options, std::vector<unsigned short>{kVIOptionConnection});
  ASSERT_EQ(host.notifications.size(), 1u);
  EXPECT_EQ(host.notifications[0], (std::pair<int, unsigned long long>{1, 0}));
  EXPECT_EQ(driver.CamGetParm(kVICamDisconnectedParm), 13.0);
  EXPECT_EQ(driver.CamGetParm(kVICamConnected), 0.0);
  EXPECT_EQ(driver.CamParmAvailable(kVICamConnected), 1);
  EXPECT_EQ(driver.CamParmAvailable(kVICamExposureTimeInMSec), 0);
  driver.CamGetStringParm(kVICamConnectionText, text, sizeof text);
  EXPECT_STREQ(text, "Disconnected");
  EXPECT_EQ(driver.Snap(0), 0);
  EXPECT_EQ(driver.SetupSequence(3), 0);
  EXPECT_EQ(driver.OptionAvailable(7), 0);
  // The fake camera would answer its optionResult of 1, so the 0 shows that the driver refused the
  // option by itself.
  EXPECT_EQ(driver.ExecuteOption(7, 0, 0, 0, 0), 0u);
  EXPECT_EQ(driver.SetROI(4, 1, 1, 5, 5), 0);

  // The connection option still gets through; without it a disconnected camera could not come
  // back.
  EXPECT_EQ(driver.ExecuteOption(kVIOptionConnection, 1, 0, 0, 0), 1u);
  EXPECT_EQ(driver.CamGetParm(kVICamConnected), 1.0);
}

TEST_F(DriverObject, WithoutSlotsCallsAnswerTheInterfaceDefaults) {
  // The expected values are taken from a plain VInput, so the test holds whatever the defaults
  // are.
  EXPECT_EQ(driver.GetFrameWidth(0), VInput().GetFrameWidth(0));
  EXPECT_EQ(driver.GetChannelCount(), 0);
  EXPECT_EQ(driver.Snap(0), VInput().Snap(0));
  long frames = 7;
  driver.SequenceStatus(frames);
  char text[16] = "untouched";
  EXPECT_EQ(driver.CamGetStringParm(kVICamConnectionText, text, sizeof text),
            VInput().CamGetStringParm(kVICamConnectionText, text, sizeof text));
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(DriverObject, UnansweredTextsGoDownTheChainAndReportNothingRead) {
  driver.cameras = {Camera("A")};
  ASSERT_EQ(driver.Open(), keDriverOpen);
  char text[16] = "untouched";
  EXPECT_EQ(driver.CamGetStringParm(0x8014399, text, sizeof text), 0);
  EXPECT_STREQ(text, "untouched");
}

TEST_F(DriverObject, HelpKeyOpensTheHostsHelp) {
  EXPECT_EQ(ProcessHelpMessage(nullptr, WM_KEYDOWN, VK_F1, 0, 0), 0) << "no topic";
  EXPECT_EQ(ProcessHelpMessage(nullptr, WM_KEYDOWN, 'A', 0, 11140), 0);
  EXPECT_EQ(ProcessHelpMessage(nullptr, WM_KEYDOWN, VK_F1, 0, 11140), 1);
  EXPECT_EQ(ProcessHelpMessage(nullptr, WM_HELP, 0, 0, 42), 1);
  ASSERT_EQ(host.helpTopics.size(), 2u);
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string expected(exe);
  // rfind finds the last backslash and the + 1 keeps it, so the file name of the program is
  // replaced by the help path.
  expected = expected.substr(0, expected.rfind('\\') + 1) + "help\\cyadmin.hlp";
  EXPECT_EQ(host.helpTopics[0].first, expected);
  EXPECT_EQ(host.helpTopics[0].second, 11140u);
  EXPECT_EQ(host.helpTopics[1].second, 42u);

  SIZE_T minimum = 1, maximum = 1;
  EXPECT_TRUE(GetWorkingSetSize(GetCurrentProcess(), minimum, maximum));
  EXPECT_GT(maximum, 0u);
}

} // namespace
