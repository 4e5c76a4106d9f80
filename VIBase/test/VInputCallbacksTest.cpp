/*
 * Exercises the static Callback_ forwarders of VInput against fake hosts, checking both what
 * reaches the host and what comes back to the caller. The forwarders find the host through one
 * pointer shared by the whole process, which SetDriverApplicationCallback sets and a null resets
 * to a built-in default. Each test therefore installs its own local host first, calls forwarders,
 * then looks at what the host recorded. The last test goes one level lower: it puts a boundary
 * face over a fake function table and matches forwarders to slot numbers.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CRecordingCallback.h"
#include "CSlotCallback.h"
#include "TestFolders.h"
#include "VIBoundaryCalls.h"
#include "VInput.h"

using namespace Quilab::Camera;

namespace {

// A host that fails some calls after scribbling into what it was given.
struct SloppyHost : CRecordingCallback {
  // Writes text and still reports failure, so a forwarder that ignores the result would hand
  // "scribble" to its caller. strncpy pads with zeros up to cbText, so the whole announced size is
  // written and must really exist behind the pointer.
  bool GetGlobalStringVar(short, char* text, unsigned short cbText) override {
    std::strncpy(text, "scribble", cbText);
    return false;
  }
  // Leaves both doubles alone and fails after writing the unit; only the unit text can show
  // whether the caller is shielded from a failed call.
  bool GetSpatialCalibration(void*, long, double*, double*, char* unit, unsigned short cbUnit) override {
    std::strncpy(unit, "mm", cbUnit);
    return false;
  }
  // Fills every output before returning, whatever succeed says, so the same values serve the
  // failing and the succeeding case. The flag and the buffer size are kept for the test to
  // inspect.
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
  // Decides only the result of GetImageInfo; the other two overrides fail regardless of it.
  bool succeed = false;
  bool seenFlag = false;
  unsigned short seenInfoChars = 0;
};

// Hosts are locals of the test bodies, so an installed pointer must not live on into the next
// test. GoogleTest runs TearDown even when an ASSERT has ended the body early, which makes this
// the one place that covers every exit.
class CallbackForwarders : public ::testing::Test {
protected:
  void TearDown() override { VInput::SetDriverApplicationCallback(nullptr); }
  // A null name yields the module of the running executable. The persistence forwarders turn this
  // handle into a path and a name, so the expected "vibase_test" depends on what the test program
  // is called.
  HINSTANCE self = GetModuleHandleA(nullptr);
};

} // namespace

// Three different numbers tell the sources apart: 7 is stored in the host, 5 is the fallback
// passed by the caller, and 0 is what the built-in default returns. The default thus ignores the
// caller's fallback, and it refuses writes.
TEST_F(CallbackForwarders, BuiltInDefaultAnswersUntilTheHostInstallsItsOwn) {
  CRecordingCallback host;
  // The fake host keys its settings as name, section and key joined by bars; the name part must
  // match the one derived from the module handle.
  host.settings["vibase_test|CAMERA|TriggerMode"] = "7";

  EXPECT_EQ(VInput::Callback_PersistReadLong(self, "CAMERA", "TriggerMode", 5), 0);
  EXPECT_FALSE(VInput::Callback_PersistWriteLong(self, "CAMERA", "TriggerMode", 5));
  EXPECT_EQ(VInput::Callback_GetMaxScaleRgb(nullptr, 0), 65535);
  double x = 0, y = 0;
  std::string unit;
  // Without a host the calibration call still succeeds, giving a scale of 1.0 and the unit
  // "Pixels", so both outputs start with other values here.
  EXPECT_EQ(VInput::Callback_GetSpatialCalibration(nullptr, 0, &x, &y, unit), 1);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(unit, "Pixels");

  VInput::SetDriverApplicationCallback(&host);
  EXPECT_EQ(VInput::Callback_PersistReadLong(self, "CAMERA", "TriggerMode", 5), 7);

  VInput::SetDriverApplicationCallback(nullptr);
  EXPECT_EQ(VInput::Callback_PersistReadLong(self, "CAMERA", "TriggerMode", 5), 0);
  // Only the middle one of the three reads may reach the host. A count of 2 or more would mean
  // that the default consults a host that is not installed.
  EXPECT_EQ(host.persistCalls.size(), 1u);
}

// The short forms derive the name from the module, while the named forms take it from the caller.
// Both kinds are used against one host to show that their settings stay apart.
TEST_F(CallbackForwarders, SettingsAreKeyedByModulePathAndName) {
  CRecordingCallback host;
  VInput::SetDriverApplicationCallback(&host);
  const std::string path = testutil::ModulePath(self);

  // The host is still empty, so the fallback 5 comes back, yet the lookup itself is recorded with
  // its full key.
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
  // The 0.25 was stored under "Other". The short form looks under the module's own name, finds
  // nothing and returns its fallback 1.0.
  EXPECT_EQ(VInput::Callback_PersistReadDouble(self, "BUFFER", "Scale", 1.0), 1.0);
  EXPECT_EQ(host.persistCalls.back().modulePath, path);

  EXPECT_TRUE(VInput::Callback_PersistWriteString(self, "Source", "File", "a.tif"));
  // Four bytes hold three characters and the terminator, so "a.tif" is cut to "a.t" and the
  // fallback "none" to "non". A missing key still counts as success, because the fallback was
  // delivered.
  char text[4];
  EXPECT_TRUE(VInput::Callback_PersistReadString(self, "Source", "File", "none", text, sizeof text));
  EXPECT_STREQ(text, "a.t");
  EXPECT_TRUE(VInput::Callback_PersistReadString(self, "Source", "Missing", "none", text, sizeof text));
  EXPECT_STREQ(text, "non");
}

// Outputs may change only when the host reports success. Each variable starts with a recognisable
// value that differs from what the host scribbles.
TEST_F(CallbackForwarders, FailedHostCallsLeaveTheCallersTextsAlone) {
  SloppyHost host;
  VInput::SetDriverApplicationCallback(&host);

  // This forwarder has no result flag, so a failed call shows as an empty string.
  EXPECT_EQ(VInput::Callback_GetGlobalStringVar(3), "");

  double x = 2, y = 3;
  std::string unit = "keep";
  EXPECT_EQ(VInput::Callback_GetSpatialCalibration(nullptr, 0, &x, &y, unit), 0);
  EXPECT_EQ(unit, "keep");

  unsigned short a = 1, b = 2, c = 3;
  long d = 4;
  std::string info = "keep";
  EXPECT_EQ(VInput::Callback_GetImageInfo("f.tif", a, b, c, d, info, 2), 0);
  // The host has already written 11 and 14 by now. Seeing 1 and 4 means its values did not stay in
  // the caller's variables after the failure.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(info, "keep");
  // The caller passed 2, which has to arrive as true: the conversion tests for nonzero rather than
  // for 1.
  EXPECT_TRUE(host.seenFlag);
  // This is the size the forwarder announces for the info text. The host's strncpy fills all of
  // it, so announced size and real buffer have to change together.
  EXPECT_EQ(host.seenInfoChars, 8092);

  // The same variables are used again, still holding their first values, so the second call shows
  // that success is what lets the host's numbers through.
  host.succeed = true;
  EXPECT_EQ(VInput::Callback_GetImageInfo("f.tif", a, b, c, d, info, 0), 1);
  EXPECT_FALSE(host.seenFlag);
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 12);
  EXPECT_EQ(c, 13);
  EXPECT_EQ(d, 14);
  EXPECT_EQ(info, "info");
}

// The host interface speaks bool where the forwarders use unsigned short. Results must come back
// as exactly 1 or 0, and nonzero flags must arrive as true.
TEST_F(CallbackForwarders, HostResultsAndFlagsCrossAsBooleans) {
  CRecordingCallback host;
  VInput::SetDriverApplicationCallback(&host);
  void* image = host.NewImage(4, 2, 8);

  EXPECT_EQ(VInput::Callback_ValidImage(image), 1);
  // The address of the host object is a valid pointer but no image it created, so it has to be
  // looked up and rejected, not merely tested for null.
  EXPECT_EQ(VInput::Callback_ValidImage(&host), 0);
  EXPECT_EQ(VInput::Callback_GetWidth(image), 4);
  EXPECT_EQ(VInput::Callback_SetClosable(image, 2), 1);
  EXPECT_TRUE(host.Find(image)->closable);
  EXPECT_EQ(VInput::Callback_SetImageName(image, "Live", 0), 1);
  EXPECT_EQ(host.Find(image)->name, "Live");

  unsigned char row[4] = {1, 2, 3, 4};
  // The image is 4 pixels wide and 2 rows high, so row 1 is the last one and row 2 is refused with
  // 0.
  EXPECT_EQ(VInput::Callback_WriteRow(image, 0, 1, 4, 8, row), 1);
  EXPECT_EQ(VInput::Callback_WriteRow(image, 0, 2, 4, 8, row), 0);
  // Row 1 starts at index 4, hence 4 + 3 is its last pixel, which received the fourth source byte.
  EXPECT_EQ(host.Find(image)->pixels[4 + 3], 4);

  EXPECT_EQ(VInput::Callback_MessageBox("text", "caption", 0x30), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].flags, 0x30u);

  host.SetGlobalStringVar(3, const_cast<char*>("var"));
  EXPECT_EQ(VInput::Callback_GetGlobalStringVar(3), "var");

  double gx = 5, gy = 5;
  // Starts at 7 so that the final 0 proves the flag was written, not just left at a convenient
  // value.
  unsigned short flag = 7;
  EXPECT_EQ(VInput::Callback_GetGlobalPlaneCoords(keImageCoordAbsolute, &gx, &gy, &flag), 1);
  EXPECT_EQ(flag, 0);
}

// Each forwarder calls its own slot of a host object of the MSVC layout, the
// operations counting from 1 after the host's own slot 0; the two forms of a
// persistence forwarder share a slot. The face in between is the one a
// driver puts over the host's object.
TEST_F(CallbackForwarders, EachForwarderCallsItsSlotOfTheHostsTable) {
  // Must outlive the face: the face keeps a bare pointer to this object and does not own it.
  CSlotCallback slots;
  // The face comes back as an untyped pointer to its IVICallback base, so it must be cast to that
  // type and no other before it is installed.
  void* face = kitvi_mingw_new_callback_face(slots.Object());
  ASSERT_NE(face, nullptr);
  VInput::SetDriverApplicationCallback(static_cast<IVICallback*>(face));

  // Only slot numbers are checked below, so the arguments are fillers of the right type, and the
  // image may stay null.
  void* image = nullptr;
  double x = 0, y = 0, z = 0;
  short r = 0, g = 0, b = 0;
  unsigned short flag = 0, a = 0, bb = 0, c = 0;
  unsigned long value = 0;
  long d = 0;
  unsigned char row[8] = {};
  char text[8] = {};
  std::string unit, info;
  const ImageCoordType absolute = keImageCoordAbsolute;
  const ECallbackFileFormat tiff = keFileFormatTiff;
  // The name serves failure messages only. The lambdas capture the locals above by reference, so
  // they may run only while this test body is active.
  struct Case {
    const char* forwarder;
    int slot;
    std::function<void()> call;
  };
  // Rows follow the order of the host's table. Inserting an operation in the middle of the
  // callback interface shifts every later slot, which would show here as a run of mismatches from
  // that point on.
  const Case cases[] = {
      {"VIGetActiveDevice", 1, [&] { VInput::Callback_VIGetActiveDevice(); }},
      {"VIGetDeviceImage", 2, [&] { VInput::Callback_VIGetDeviceImage(0, -3); }},
      {"DestroyImage", 3, [&] { VInput::Callback_DestroyImage(image); }},
      {"ReadImageEx", 4, [&] { VInput::Callback_ReadImageEx("f.tif", 0); }},
      {"ValidImage", 5, [&] { VInput::Callback_ValidImage(image); }},
      {"GetType", 6, [&] { VInput::Callback_GetType(image); }},
      {"GetWidth", 7, [&] { VInput::Callback_GetWidth(image); }},
      {"GetHeight", 8, [&] { VInput::Callback_GetHeight(image); }},
      {"GetDepth", 9, [&] { VInput::Callback_GetDepth(image); }},
      {"ReadRow", 10, [&] { VInput::Callback_ReadRow(image, 0, 0, 8, 8, row); }},
      {"WriteRow", 11, [&] { VInput::Callback_WriteRow(image, 0, 0, 8, 8, row); }},
      {"GetImageChannel", 12, [&] { VInput::Callback_GetImageChannel(image); }},
      {"GetMinScaleRgb", 13, [&] { VInput::Callback_GetMinScaleRgb(image, 0); }},
      {"GetMaxScaleRgb", 14, [&] { VInput::Callback_GetMaxScaleRgb(image, 0); }},
      {"GetPlaneCoords", 15, [&] { VInput::Callback_GetPlaneCoords(image, 0, absolute, &x, &y); }},
      {"GetSpatialCalibration", 16, [&] { VInput::Callback_GetSpatialCalibration(image, 0, &x, &y, unit); }},
      {"SetPlaneAbsoluteZ", 17, [&] { VInput::Callback_SetPlaneAbsoluteZ(image, 0, 1.5, true); }},
      {"SetAutoScale", 18, [&] { VInput::Callback_SetAutoScale(image, 1); }},
      {"SetImageChannel", 19, [&] { VInput::Callback_SetImageChannel(image, 1); }},
      {"SetImageName", 20, [&] { VInput::Callback_SetImageName(image, "n", 0); }},
      {"SetPlaneCoords", 21, [&] { VInput::Callback_SetPlaneCoords(image, 0, absolute, 1, 2); }},
      {"SetSendCloseMsg", 22, [&] { VInput::Callback_SetSendCloseMsg(image, 1); }},
      {"SetTimestamp", 23, [&] { VInput::Callback_SetTimestamp(image, 0, 1, 2); }},
      {"SetSpatialCalibration", 24, [&] { VInput::Callback_SetSpatialCalibration(image, 0, 1, 1, "um"); }},
      {"ForcePaint", 25, [&] { VInput::Callback_ForcePaint(image); }},
      {"InvalidateData", 26, [&] { VInput::Callback_InvalidateData(image); }},
      {"SetClosable", 27, [&] { VInput::Callback_SetClosable(image, 1); }},
      {"UpdateImageRect", 28, [&] { VInput::Callback_UpdateImageRect(image, 0, 0, 1, 1); }},
      {"ColorModelRgbFromValue", 29, [&] { VInput::Callback_ColorModelRgbFromValue(1, 2, 3, 4, &r, &g, &b); }},
      {"ColorModelValueFromRgb", 30, [&] { VInput::Callback_ColorModelValueFromRgb(1, 2, 3, 4, &r, &g, &b); }},
      {"GetGlobalPlaneAbsoluteZ", 31, [&] { VInput::Callback_GetGlobalPlaneAbsoluteZ(z); }},
      {"GetGlobalPlaneCoords", 32, [&] { VInput::Callback_GetGlobalPlaneCoords(absolute, &x, &y, &flag); }},
      {"GetGlobalStringVar", 33, [&] { VInput::Callback_GetGlobalStringVar(1); }},
      {"SetGlobalStringVar", 34, [&] { VInput::Callback_SetGlobalStringVar(1, text); }},
      {"MessageBox", 35, [&] { VInput::Callback_MessageBox("t", "c", 0); }},
      {"ProgressBegin", 36, [&] { VInput::Callback_ProgressBegin(1, "t", 0, 10, 1); }},
      {"ProgressContinue", 37, [&] { VInput::Callback_ProgressContinue(5); }},
      {"ProgressEnd", 38, [&] { VInput::Callback_ProgressEnd(); }},
      {"ShowHelpTopic", 39, [&] { VInput::Callback_ShowHelpTopic("h.hlp", 11140); }},
      {"StatusWindowOpen", 40, [&] { VInput::Callback_StatusWindowOpen(1, text, text); }},
      {"StatusWindowClose", 41, [&] { VInput::Callback_StatusWindowClose(); }},
      {"StatusWindowSetText", 42, [&] { VInput::Callback_StatusWindowSetText("t", "x"); }},
      {"AppNotify", 43, [&] { VInput::Callback_AppNotify(keAppNotifyNone, 0); }},
      {"AppRequestAction", 44, [&] { VInput::Callback_AppRequestAction(keAppRequestNone, 0); }},
      {"GetFilePreference", 45, [&] { VInput::Callback_GetFilePreference(2, tiff, value); }},
      {"GetImageInfo", 46, [&] { VInput::Callback_GetImageInfo("f.tif", a, bb, c, d, info, 0); }},
      {"SaveToDisk", 47, [&] { VInput::Callback_SaveToDisk("f.tif", 1); }},
      {"SetFilePreference", 48, [&] { VInput::Callback_SetFilePreference(2, 2, tiff); }},
      {"LoadImage", 49, [&] { VInput::Callback_LoadImage(image, "f.tif", 0); }},
      {"DevSequenceInitialize", 50, [&] { VInput::Callback_DevSequenceInitialize(); }},
      {"DevSequenceFirstStep", 51, [&] { VInput::Callback_DevSequenceFirstStep(); }},
      {"DevSequenceNextStep", 52, [&] { VInput::Callback_DevSequenceNextStep(); }},
      {"DevSequenceLastStep", 53, [&] { VInput::Callback_DevSequenceLastStep(); }},
      {"Daq2KLockDevice", 54, [&] { VInput::Callback_Daq2KLockDevice(); }},
      {"Daq2KIsDeviceLocked", 55, [&] { VInput::Callback_Daq2KIsDeviceLocked(); }},
      {"Daq2KGetCounterValue", 56, [&] { VInput::Callback_Daq2KGetCounterValue(value); }},
      {"Daq2kKUnlockDevice", 57, [&] { VInput::Callback_Daq2kKUnlockDevice(); }},
      {"DebugWrite", 58, [&] { VInput::Callback_DebugWrite("s", "t"); }},
      {"DebugWriteLine", 59, [&] { VInput::Callback_DebugWriteLine("s", "t"); }},
      {"PersistReadDouble", 60, [&] { VInput::Callback_PersistReadDouble(self, "S", "K", 1.0); }},
      {"PersistReadDouble (named)", 60, [&] { VInput::Callback_PersistReadDouble(self, "N", "S", "K", 1.0); }},
      {"PersistReadLong", 61, [&] { VInput::Callback_PersistReadLong(self, "S", "K", 1); }},
      {"PersistReadLong (named)", 61, [&] { VInput::Callback_PersistReadLong(self, "N", "S", "K", 1); }},
      {"PersistReadString", 62, [&] { VInput::Callback_PersistReadString(self, "S", "K", "", text, sizeof text); }},
      {"PersistReadString (named)", 62,
       [&] { VInput::Callback_PersistReadString(self, "N", "S", "K", "", text, sizeof text); }},
      {"PersistWriteDouble", 63, [&] { VInput::Callback_PersistWriteDouble(self, "S", "K", 1.0); }},
      {"PersistWriteDouble (named)", 63, [&] { VInput::Callback_PersistWriteDouble(self, "N", "S", "K", 1.0); }},
      {"PersistWriteLong", 64, [&] { VInput::Callback_PersistWriteLong(self, "S", "K", 1); }},
      {"PersistWriteLong (named)", 64, [&] { VInput::Callback_PersistWriteLong(self, "N", "S", "K", 1); }},
      {"PersistWriteString", 65, [&] { VInput::Callback_PersistWriteString(self, "S", "K", "v"); }},
      {"PersistWriteString (named)", 65, [&] { VInput::Callback_PersistWriteString(self, "N", "S", "K", "v"); }},
  };
  for (const Case& test : cases) {
    // Clears the record left by the previous row; without it the list would grow and every row
    // after the first would fail.
    slots.Forget();
    test.call();
    // Compares whole lists: the braces build a one-element list such as {17}. A forwarder that
    // calls the wrong slot, calls nothing or makes an additional call therefore fails.
    EXPECT_EQ(slots.Calls(), std::vector<int>{test.slot}) << "Callback_" << test.forwarder;
  }

  // The pointer is removed before the face is deleted, so the forwarders never hold a deleted
  // object.
  VInput::SetDriverApplicationCallback(nullptr);
  kitvi_mingw_delete_callback_face(face);
}
