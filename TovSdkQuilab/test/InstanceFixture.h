// A camera instance over the emulated camera library, under a small driver
// object whose live thread runs the instance's thread body, with settings
// persisted in a recording host.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "CCameraInstance.h"
#include "CLiveThreadImpl.h"
#include "CameraLibrary.h"
#include "EmulatorProbe.h"
#include "WithHost.h"

namespace Quilab {
namespace Camera {
namespace test {

inline const std::string kName = "tovsdkquilab_test";

// VInput's frame calls, which the live thread uses to fill the focus image,
// reach the camera instance; the live thread's hooks are the instance's.
class CLiveTestDriver : public VInput, public CLiveThreadImpl {
public:
  CLiveTestDriver() { SetVInput(this); }
  ~CLiveTestDriver() override { StopFocusMode(); }

  CCameraInstance* camera = nullptr;

  unsigned short CamParmAvailable(unsigned long) override { return kVICamParmNone; }
  double CamGetParm(unsigned long) override { return 0.0; }
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override { camera->GetROI(x, y, cx, cy); }
  void ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override {
    camera->ReadRow(idFrame, x, y, count, depth, buffer);
  }
  void GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) override {
    camera->GetFrameTime(idFrame, date, milliseconds);
  }
  BOOL IsFocusModeAvailable() override { return camera->IsFocusModeAvailable(); }
  BOOL OnLiveThreadStart() override { return camera->OnLiveThreadStart(); }
  BOOL OnLiveThreadStop() override { return camera->OnLiveThreadStop(); }
  unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) override { return camera->LiveThreadProc(data); }

  // Focus mode runs while the host's focus image is set.
  void SetFocusImage(void* image) { CLiveThreadImpl::CamSetParmPtr(kVICamFocusImage, image); }
};

class Instance : public WithHost {
protected:
  // One load for all tests, as the plug-in holds it for its lifetime.
  static void SetUpTestSuite() { loaded_ = MMgr::Create(); }
  static void TearDownTestSuite() { MMgr::Release(); }
  void SetUp() override {
    WithHost::SetUp();
    ASSERT_TRUE(loaded_) << "the emulated camera library lies beside the test";
    g_cFramesToAcquire = 1;
    g_cFramesAcquired = 0;
  }
  void TearDown() override {
    driver.SetFocusImage(nullptr);
    camera.reset();
    WithHost::TearDown();
  }
  void Persist(const char* section, const char* key, const std::string& value) {
    host.settings[kName + "|" + section + "|" + key] = value;
  }
  void Wedge(int width, int height, int depth) {
    Persist("BUFFER", "WIDTH", std::to_string(width));
    Persist("BUFFER", "HEIGHT", std::to_string(height));
    Persist("BUFFER", "DEPTH", std::to_string(depth));
  }
  CCameraInstance& Make() {
    camera.reset();
    camera = std::make_unique<CCameraInstance>(&driver, 0, GetModuleHandleA(nullptr));
    driver.camera = camera.get();
    return *camera;
  }
  static void Select(const char* model, bool colour) {
    std::string name = model;
    ASSERT_TRUE(MMgr::ComInfo(0x400e, static_cast<int>(name.size()), name.data()));
    std::string kind = colour ? "Color" : "Gray";
    ASSERT_TRUE(MMgr::ComInfo(0x4004, static_cast<int>(kind.size()), kind.data()));
  }
  // A grab without the emulated timing, so that the camera's picture number
  // is still the grabbed one.
  static void Grab(CCameraInstance& c) {
    ASSERT_TRUE(c.AllocateFrames(1, 1));
    ASSERT_EQ(c.GrabFrame(0, nullptr), 1);
  }
  // The picture number the camera delivered last: the frame the ring holds.
  static int NewestPicture() { return MMgr::g_Library.pFcGetPicNum(); }

  // Parameter calls as the host makes them.
  double Get(unsigned long id) {
    BOOL handled = 0;
    const double v = static_cast<ICameraInstance&>(*camera).CamGetParm(id, handled);
    EXPECT_TRUE(handled) << std::hex << id;
    return v;
  }
  void Set(unsigned long id, double value) {
    BOOL handled = 0;
    static_cast<ICameraInstance&>(*camera).CamSetParm(id, value, handled);
    EXPECT_TRUE(handled) << std::hex << id;
  }
  unsigned short Access(unsigned long id) {
    BOOL handled = 0;
    const unsigned short a = static_cast<ICameraInstance&>(*camera).CamParmAvailable(id, handled);
    EXPECT_TRUE(handled) << std::hex << id;
    return a;
  }
  std::string Text(unsigned long id, short item) {
    BOOL handled = 0;
    char buffer[64] = {};
    static_cast<ICameraInstance&>(*camera).CamGetParmText(id, item, sizeof buffer, buffer, handled);
    return buffer;
  }

  CLiveTestDriver driver;
  std::unique_ptr<CCameraInstance> camera;
  static inline bool loaded_ = false;
};

} // namespace test
} // namespace Camera
} // namespace Quilab
