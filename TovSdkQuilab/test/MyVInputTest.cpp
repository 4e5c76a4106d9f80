/*
 * Gives a driver a camera instance that refuses its colour-scaling reset and checks through the
 * recording host that each Open fails with a message, leaves no camera and deletes the instance.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "CCameraInstance.h"
#include "MyVInput.h"
#include "WithHost.h"

namespace Quilab {
namespace Camera {
namespace {

// No instance of this plug-in refuses its colour-scaling reset; one that
// does leaves the driver without a camera.
class CRefusingInstance : public CCameraInstance {
public:
  using CCameraInstance::CCameraInstance;
  ~CRefusingInstance() override { ++gone; }
  unsigned short ResetColorScaling() override { return 1; }
  static inline int gone = 0;
};

class CNoCameraDriver : public MyVInput {
  ICameraInstance* NewCameraInstance() override { return new CRefusingInstance(this, 0, GetModuleHandleA(nullptr)); }
};

using DriverObject = WithHost;

TEST_F(DriverObject, WithoutACameraSaysSoAndStaysClosed) {
  // The counter is static and would carry deletions over from an earlier driver, so it starts from
  // zero here.
  CRefusingInstance::gone = 0;
  CNoCameraDriver noCamera;
  EXPECT_EQ(noCamera.Open(), keDriverNoCameraInstance);
  EXPECT_EQ(CRefusingInstance::gone, 1) << "the refused instance is deleted";
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "No cameras are available.");
  EXPECT_EQ(host.messages[0].caption, "TovSdkQuilab Camera");
  EXPECT_EQ(host.messages[0].flags, 16u);
  EXPECT_EQ(noCamera.GetCameraInstanceCount(), 0);

  // The message total grows to 2, which shows that the second call makes the attempt anew instead
  // of returning quietly.
  EXPECT_EQ(noCamera.Open(), keDriverNoCameraInstance) << "a failed open is not counted";
  EXPECT_EQ(host.messages.size(), 2u);
}

} // namespace
} // namespace Camera
} // namespace Quilab
