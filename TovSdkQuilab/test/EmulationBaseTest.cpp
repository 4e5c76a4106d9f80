/*
 * Checks how emulation settings are loaded, limited and saved through the host, and how a sample
 * file's plane is chosen. Tests put values straight into the recording host's settings, call Load
 * with a camera index, and inspect the settings object and the source object it fills. Both
 * objects start with initial values that Load leaves alone when nothing usable is stored, so
 * expected results are often those initial values.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "EmulationBase.h"
#include "WithHost.h"

namespace Quilab {
namespace Camera {
namespace {

// The host keys settings by the module's file name.
const std::string kName = "tovsdkquilab_test";

class Emulation : public WithHost {
protected:
  // Writes the host's store directly, without going through Save. BUFFER and WIDTH, for example,
  // become the key tovsdkquilab_test|BUFFER|WIDTH.
  void Persist(const char* section, const char* key, const std::string& value) {
    host.settings[kName + "|" + section + "|" + key] = value;
  }
  // A null name yields the handle of the running executable, whose file name has to match kName;
  // renaming the test program means changing both.
  HINSTANCE Module() { return GetModuleHandleA(nullptr); }
  CEmulationSettings settings;
  CEmulationSource source;
};

// Whether the host answers a setting it does not keep with the default or
// fails the read, and also when it fails every read, the settings keep
// their initial values.
TEST_F(Emulation, NothingPersistedGivesAnAnalogCameraAndTheInitialValues) {
  using Reads = CRecordingCallback::Reads;
  for (const Reads reads : {Reads::kDefaultForMissing, Reads::kFailMissing, Reads::kFailAll}) {
    SCOPED_TRACE(static_cast<int>(reads));
    host.reads = reads;
    // Cleared for each mode, so that the check for assertions at the end of the loop covers this
    // mode alone.
    host.debugLines.clear();
    if (reads == Reads::kFailAll)
      Persist("BUFFER", "WIDTH", "1"); // kept, but not to be read
    // New objects for each mode; reused ones could carry values over from the mode before and hide
    // a failed read.
    CEmulationSettings loaded;
    CEmulationSource channel;
    loaded.Load(Module(), 0, channel, false);
    EXPECT_EQ(loaded.m_CameraType, 1);
    EXPECT_EQ(loaded.m_ColorType, 0);
    EXPECT_EQ(loaded.m_Stream, 0);
    EXPECT_EQ(loaded.m_ExposureResMode, 0);
    EXPECT_EQ(loaded.m_TemperatureMode, 1);
    EXPECT_TRUE(loaded.m_Binning);
    EXPECT_FALSE(loaded.m_Integration);
    EXPECT_TRUE(loaded.m_Exposure);
    EXPECT_TRUE(loaded.m_Shutter);
    EXPECT_STREQ(loaded.m_szCameraToEmulate, "");
    EXPECT_EQ(channel.m_nWavelengthSets, 1);
    EXPECT_EQ(channel.m_nSampleBitDepth, 12);
    EXPECT_EQ(channel.m_nWedgeWidth, 512);
    EXPECT_EQ(channel.m_nWedgeHeight, 480);
    EXPECT_EQ(channel.m_nWedgeDepth, 8);
    EXPECT_EQ(channel.m_nSourceType, 0);
    EXPECT_STREQ(channel.m_szSampleFile, "");
    EXPECT_TRUE(host.debugLines.empty()); // no assertion on the way
  }
}

TEST_F(Emulation, LimitedSettingsAreBroughtIntoRange) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
    int expected;
  };
  // Values outside the range go to the nearest limit: 25 wavelength sets become 10 and 0 becomes
  // 1, while STREAM 7 becomes 2 and -1 becomes 0.
  const Case cases[] = {
      {"Source", "Wavelength Sets", "0", 1}, {"Source", "Wavelength Sets", "25", 10},
      {"CAMERA", "STREAM", "7", 2},          {"CAMERA", "STREAM", "-1", 0},
      {"CAMERA", "ExposureResMode", "3", 1}, {"CAMERA", "CameraType", "9", 1},
      {"CAMERA", "ColorType", "5", 2},       {"CAMERA", "TemperatureMode", "4", 2},
  };
  for (const Case& c : cases) {
    CEmulationSettings s;
    CEmulationSource src;
    host.settings.clear();
    Persist(c.section, c.key, c.stored);
    s.Load(Module(), 0, src, false);
    const std::string key = c.key;
    // Picks the member that belongs to the key. A key not named here falls through to the
    // temperature mode, so a new row with another key needs its own branch.
    const int got = key == "Wavelength Sets"   ? src.m_nWavelengthSets
                    : key == "STREAM"          ? int32_t(s.m_Stream)
                    : key == "ExposureResMode" ? int32_t(s.m_ExposureResMode)
                    : key == "CameraType"      ? int32_t(s.m_CameraType)
                    : key == "ColorType"       ? int32_t(s.m_ColorType)
                                               : int32_t(s.m_TemperatureMode);
    EXPECT_EQ(got, c.expected) << c.key << " = " << c.stored;
  }
}

TEST_F(Emulation, SecondCameraUsesItsOwnSourceAndBufferButSharesTheCamera) {
  Persist("Source2", "TYPE", "1");
  Persist("Source2", "IMAGE", "C:\\images\\cells.tif");
  Persist("BUFFER2", "WIDTH", "640");
  // The first camera's sections hold different values, 0 and 100, so reading them by mistake would
  // show. CAMERA has no numbered section, and index 1 still gets its type from there.
  Persist("Source", "TYPE", "0");
  Persist("BUFFER", "WIDTH", "100");
  Persist("CAMERA", "CameraType", "0");
  settings.Load(Module(), 1, source, false);
  EXPECT_EQ(source.m_nSourceType, 1);
  EXPECT_STREQ(source.m_szSampleFile, "C:\\images\\cells.tif");
  EXPECT_EQ(source.m_nWedgeWidth, 640);
  EXPECT_EQ(settings.m_CameraType, 0);
}

TEST_F(Emulation, ShortLoadReadsOnlyTheSource) {
  Persist("Source", "TYPE", "1");
  Persist("BUFFER", "WIDTH", "100");
  settings.Load(Module(), 0, source, true);
  EXPECT_EQ(source.m_nSourceType, 1);
  // The stored width of 100 is ignored and the initial 512 stays; the recorded calls below confirm
  // that no other section was even asked for.
  EXPECT_EQ(source.m_nWedgeWidth, 512);
  for (const auto& call : host.persistCalls)
    EXPECT_EQ(call.section, "Source") << call.key;
}

TEST_F(Emulation, SavedSettingsLoadBackUnchanged) {
  source.m_nWedgeWidth = 1022;
  source.m_nWedgeHeight = 766;
  source.m_nWedgeDepth = 12;
  source.m_nWavelengthSets = 3;
  // The values differ from the initial ones, such as camera type 1, temperature mode 1 and binning
  // on, so a setting that Save or Load skipped would come back as its initial value.
  settings.m_CameraType.Set(0);
  settings.m_Stream.Set(2);
  settings.m_TemperatureMode.Set(0);
  settings.m_VerticalShiftSpeed = true;
  settings.m_Binning = false;
  settings.Save(Module(), 1, source, false);

  CEmulationSettings loaded;
  CEmulationSource back;
  loaded.Load(Module(), 1, back, false);
  EXPECT_EQ(back.m_nWedgeWidth, 1022);
  EXPECT_EQ(back.m_nWedgeHeight, 766);
  EXPECT_EQ(back.m_nWedgeDepth, 12);
  EXPECT_EQ(back.m_nWavelengthSets, 3);
  EXPECT_EQ(loaded.m_CameraType, 0);
  EXPECT_EQ(loaded.m_Stream, 2);
  EXPECT_EQ(loaded.m_TemperatureMode, 0);
  EXPECT_TRUE(loaded.m_VerticalShiftSpeed);
  EXPECT_FALSE(loaded.m_Binning);
  EXPECT_EQ(host.settings.count(kName + "|CAMERA|"), 0u); // the frame-skip count is never persisted
}

// In the first row set 2 with w 2 and sets 2 gives plane 2 * 2 + 1 = 5, inside the six planes. Set
// 3 gives 7, so the search returns to set 0 and plane 1. In the last row even set 0 would need
// plane 8 of four, and the result is plane 0.
TEST_F(Emulation, SamplePlaneWrapsToTheFirstSet) {
  struct Case {
    int set, w, sets;
    long planes;
    long plane;
    int setAfter;
  };
  const Case cases[] = {
      {2, 2, 2, 6, 5, 2}, // inside the file
      {3, 2, 2, 6, 1, 0}, // plane 7 is beyond: back to set 0
      {4, 0, 1, 3, 0, 0}, // one plane per set, past the end
      {1, 0, 1, 3, 1, 1},
      {5, 9, 10, 4, 0, 0}, // even set 0 lacks the wavelength
  };
  for (const Case& c : cases) {
    // SamplePlane changes the set it is given when it wraps, so it works on a copy, and the copy
    // is checked as a second result.
    int set = c.set;
    EXPECT_EQ(SamplePlane(set, c.w, c.sets, c.planes), c.plane) << c.set << "/" << c.w;
    EXPECT_EQ(set, c.setAfter);
  }
}

} // namespace
} // namespace Camera
} // namespace Quilab
