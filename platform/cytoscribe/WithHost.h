// A fixture that routes the framework's host calls (assertions and message
// boxes among them) to a recording host for one test, and gives the built-in
// callback object back after it.
#pragma once

#include <gtest/gtest.h>

#include "CRecordingCallback.h"
#include "VInput.h"

namespace Quilab {
namespace Camera {

class WithHost : public ::testing::Test {
protected:
  void SetUp() override { VInput::SetDriverApplicationCallback(&host); }
  void TearDown() override { VInput::SetDriverApplicationCallback(nullptr); }
  CRecordingCallback host;
};

} // namespace Camera
} // namespace Quilab
