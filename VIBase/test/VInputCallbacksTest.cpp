#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "CRecordingCallback.h"
#include "TestFolders.h"
#include "VInput.h"

using namespace Quilab::Camera;

namespace {

// A host that fails some calls after scribbling into what it was given.
struct SloppyHost : CRecordingCallback {
  bool GetGlobalStringVar(short, char* text, unsigned short cbText) override {
    std::strncpy(text, "scribble", cbText);
    return false;
  }
  bool GetSpatialCalibration(void*, long, double*, double*, char* unit, unsigned short cbUnit) override {
    std::strncpy(unit, "mm", cbUnit);
    return false;
  }
  bool GetImageInfo(const char*, unsigned short& a, unsigned short& b, unsigned short& c, long& d, char* info,
                    unsigned short cbInfo, bool flag) override {
    seenFlag = flag;
    seenInfoChars = cbInfo;
    a = 11;
    b = 12;
    c = 13;
    d = 14;
    std::strncpy(info, "info", cbInfo);
    return succeed;
  }
  bool succeed = false;
  bool seenFlag = false;
  unsigned short seenInfoChars = 0;
};

class CallbackForwarders : public ::testing::Test {
protected:
  void TearDown() override { VInput::SetDriverApplicationCallback(nullptr); }
  HINSTANCE self = GetModuleHandleA(nullptr);
};

} // namespace

TEST_F(CallbackForwarders, BuiltInDefaultAnswersUntilTheHostInstallsItsOwn) {
  CRecordingCallback host;
  host.settings["vibase_test|CAMERA|TriggerMode"] = "7";

  EXPECT_EQ(VInput::Callback_PersistReadLong(self, "CAMERA", "TriggerMode", 5), 0);
  EXPECT_FALSE(VInput::Callback_PersistWriteLong(self, "CAMERA", "TriggerMode", 5));
  EXPECT_EQ(VInput::Callback_GetMaxScaleRgb(nullptr, 0), 65535);
  double x = 0, y = 0;
  std::string unit;
  EXPECT_EQ(VInput::Callback_GetSpatialCalibration(nullptr, 0, &x, &y, unit), 1);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(unit, "Pixels");

  VInput::SetDriverApplicationCallback(&host);
  EXPECT_EQ(VInput::Callback_PersistReadLong(self, "CAMERA", "TriggerMode", 5), 7);

  VInput::SetDriverApplicationCallback(nullptr);
  EXPECT_EQ(VInput::Callback_PersistReadLong(self, "CAMERA", "TriggerMode", 5), 0);
  EXPECT_EQ(host.persistCalls.size(), 1u);
}

TEST_F(CallbackForwarders, SettingsAreKeyedByModulePathAndName) {
  CRecordingCallback host;
  VInput::SetDriverApplicationCallback(&host);
  const std::string path = testutil::ModulePath(self);

  EXPECT_EQ(VInput::Callback_PersistReadLong(self, "CAMERA", "TriggerMode", 5), 5);
  ASSERT_EQ(host.persistCalls.size(), 1u);
  EXPECT_EQ(host.persistCalls[0].modulePath, path);
  EXPECT_EQ(host.persistCalls[0].name, "vibase_test");
  EXPECT_EQ(host.persistCalls[0].section, "CAMERA");
  EXPECT_EQ(host.persistCalls[0].key, "TriggerMode");

  EXPECT_TRUE(VInput::Callback_PersistWriteLong(self, "CAMERA", "TriggerMode", 7));
  EXPECT_EQ(VInput::Callback_PersistReadLong(self, "CAMERA", "TriggerMode", 5), 7);
  EXPECT_TRUE(VInput::Callback_PersistWriteDouble(self, "Other", "BUFFER", "Scale", 0.25));
  EXPECT_EQ(VInput::Callback_PersistReadDouble(self, "Other", "BUFFER", "Scale", 1.0), 0.25);
  EXPECT_EQ(VInput::Callback_PersistReadDouble(self, "BUFFER", "Scale", 1.0), 1.0);
  EXPECT_EQ(host.persistCalls.back().modulePath, path);

  EXPECT_TRUE(VInput::Callback_PersistWriteString(self, "Source", "File", "a.tif"));
  char text[4];
  EXPECT_TRUE(VInput::Callback_PersistReadString(self, "Source", "File", "none", text, sizeof text));
  EXPECT_STREQ(text, "a.t");
  EXPECT_TRUE(VInput::Callback_PersistReadString(self, "Source", "Missing", "none", text, sizeof text));
  EXPECT_STREQ(text, "non");
}

TEST_F(CallbackForwarders, FailedHostCallsLeaveTheCallersTextsAlone) {
  SloppyHost host;
  VInput::SetDriverApplicationCallback(&host);

  EXPECT_EQ(VInput::Callback_GetGlobalStringVar(3), "");

  double x = 2, y = 3;
  std::string unit = "keep";
  EXPECT_EQ(VInput::Callback_GetSpatialCalibration(nullptr, 0, &x, &y, unit), 0);
  EXPECT_EQ(unit, "keep");

  unsigned short a = 1, b = 2, c = 3;
  long d = 4;
  std::string info = "keep";
  EXPECT_EQ(VInput::Callback_GetImageInfo("f.tif", a, b, c, d, info, 2), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(info, "keep");
  EXPECT_TRUE(host.seenFlag);
  EXPECT_EQ(host.seenInfoChars, 8092);

  host.succeed = true;
  EXPECT_EQ(VInput::Callback_GetImageInfo("f.tif", a, b, c, d, info, 0), 1);
  EXPECT_FALSE(host.seenFlag);
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 12);
  EXPECT_EQ(c, 13);
  EXPECT_EQ(d, 14);
  EXPECT_EQ(info, "info");
}

TEST_F(CallbackForwarders, HostResultsAndFlagsCrossAsBooleans) {
  CRecordingCallback host;
  VInput::SetDriverApplicationCallback(&host);
  void* image = host.NewImage(4, 2, 8);

  EXPECT_EQ(VInput::Callback_ValidImage(image), 1);
  EXPECT_EQ(VInput::Callback_ValidImage(&host), 0);
  EXPECT_EQ(VInput::Callback_GetWidth(image), 4);
  EXPECT_EQ(VInput::Callback_SetClosable(image, 2), 1);
  EXPECT_TRUE(host.Find(image)->closable);
  EXPECT_EQ(VInput::Callback_SetImageName(image, "Live", 0), 1);
  EXPECT_EQ(host.Find(image)->name, "Live");

  unsigned char row[4] = {1, 2, 3, 4};
  EXPECT_EQ(VInput::Callback_WriteRow(image, 0, 1, 4, 8, row), 1);
  EXPECT_EQ(VInput::Callback_WriteRow(image, 0, 2, 4, 8, row), 0);
  EXPECT_EQ(host.Find(image)->pixels[4 + 3], 4);

  EXPECT_EQ(VInput::Callback_MessageBox("text", "caption", 0x30), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].flags, 0x30u);

  host.SetGlobalStringVar(3, const_cast<char*>("var"));
  EXPECT_EQ(VInput::Callback_GetGlobalStringVar(3), "var");

  double gx = 5, gy = 5;
  unsigned short flag = 7;
  EXPECT_EQ(VInput::Callback_GetGlobalPlaneCoords(keImageCoordAbsolute, &gx, &gy, &flag), 1);
  EXPECT_EQ(flag, 0);
}
