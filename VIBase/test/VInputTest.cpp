/*
 * Pins down what VInput does when a driver overrides little or nothing, and what its static
 * helpers return. Small drivers override single operations to show that the defaults call back
 * through the virtual table. Both suites use the WithHost fixture, whose host collects assertions,
 * debug lines and message boxes, so the tests can also check which calls complain. Assertion
 * counts add up within a test, which makes the order of calls matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VInput.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

using VInputDefaults = WithHost;
using VInputStatics = WithHost;

// Keeps its name in a writable array, so a test can compare its address and also empty it between
// calls.
struct NamedDriver : VInput {
  char name[16] = "Video Input";
  const char* GetName() override { return name; }
};

// Frame width depends on whether the region of interest is on.
struct RoiDriver : VInput {
  unsigned short roi = 0;
  // Logs every switch in order, since the final state alone would not show whether the region was
  // turned off in between.
  std::vector<unsigned short> enables;
  void EnableROI(unsigned short enable) override {
    enables.push_back(enable);
    roi = enable;
  }
  unsigned short GetROIState() override { return roi; }
  unsigned short GetFrameWidth(long) override { return roi ? 50 : 200; }
  unsigned short GetFrameHeight(long) override { return roi ? 40 : 150; }
};

struct RectDriver : VInput {
  int setCalls = 0;
  // Counts calls of the four-argument form. This override would hide the five-argument overload,
  // which the using declaration below makes callable again.
  void SetROI(short, short, unsigned short, unsigned short) override { ++setCalls; }
  using VInput::SetROI;
};

} // namespace

// EXPECT_EQ on character pointers compares addresses, so a driver's own name must come back as the
// very same array, not as a copy or as "Camera".
TEST_F(VInputDefaults, CameraNameTellsTheDefaultNameObjectFromTheSameLetters) {
  static_assert(sizeof(VInput) == sizeof(void*), "VInput carries nothing but its table pointer");
  VInput plain;
  EXPECT_STREQ(plain.GetCameraName(), "Camera");

  NamedDriver own;
  EXPECT_EQ(own.GetCameraName(), own.name);

  // An empty name is still returned as it is, but it costs one assertion; the total of 1 also
  // proves that the earlier calls raised none.
  own.name[0] = '\0';
  EXPECT_EQ(own.GetCameraName(), own.name);
  EXPECT_EQ(host.AssertionCount(), 1);
}

// The driver reports 200 by 150 only while its region is off and 50 by 40 while it is on, so the
// large numbers show that the region was off during the query.
TEST_F(VInputDefaults, MaxFrameSizeLeavesTheRoiStateAsFound) {
  for (unsigned short state : {0, 1}) {
    RoiDriver d;
    d.roi = state;
    EXPECT_EQ(d.GetMaxFrameWidth(0), 200);
    EXPECT_EQ(d.GetMaxFrameHeight(0), 150);
    EXPECT_EQ(d.roi, state);
    // Each of the two queries switches off and then restores. With state 1 the log is 0, 1, 0, 1;
    // with state 0 the switches are still made, giving four zeros.
    EXPECT_EQ(d.enables, (std::vector<unsigned short>{0, state, 0, state}));
  }
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(VInputDefaults, FrameNumbersFrom32000OnAreReported) {
  VInput v;
  EXPECT_EQ(v.FrameAvailable(0), 1);
  EXPECT_EQ(v.FrameAvailable(1), 0);
  EXPECT_EQ(host.AssertionCount(), 0);
  EXPECT_EQ(v.FrameAvailable(32000), 0);
  EXPECT_EQ(v.GetFrameSeed(0), 1u);
  // The count rises from 0 to 2 over the two calls above. The text checks below look at the first
  // line only and depend on the parameter name and source file name in the assertion.
  EXPECT_EQ(host.AssertionCount(), 2);
  EXPECT_NE(host.debugLines[0].find("lFrame < 32000"), std::string::npos);
  EXPECT_NE(host.debugLines[0].find("VInput.cpp"), std::string::npos);
}

TEST_F(VInputDefaults, ReadRowClearsTheBytesOfTheRowOnly) {
  VInput v;
  unsigned char row[20];
  std::memset(row, 0xAA, sizeof row);
  // Ten pixels of 12 bits take 120 bits, or 15 bytes. Bytes 0 to 14 must become zero, and byte 15
  // must keep its 0xAA.
  v.ReadRow(0, 0, 0, 10, 12, row);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(row[i], 0) << i;
  EXPECT_EQ(row[15], 0xAA);
}

TEST_F(VInputDefaults, RoiSelectorZeroReachesTheRectangleForms) {
  RectDriver d;
  // A nonzero selector is refused with 0 and never reaches the driver's override; selector 0 is
  // passed on and returns 1.
  EXPECT_EQ(d.SetROI(1, 0, 0, 10, 10), 0);
  EXPECT_EQ(d.setCalls, 0);
  EXPECT_EQ(d.SetROI(0, 0, 0, 10, 10), 1);
  EXPECT_EQ(d.setCalls, 1);

  short x = -1, y = -1;
  unsigned short cx = 0, cy = 0;
  // The refused call must leave its outputs alone, so x keeps its -1. Selector 0 then yields the
  // default rectangle at 0, 0 with size 100 by 100.
  EXPECT_EQ(d.GetROI(2, x, y, cx, cy), 0);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(d.GetROI(0, x, y, cx, cy), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 100);
}

TEST_F(VInputDefaults, ParameterDefaults) {
  VInput v;
  // The size counts the terminator: -5 fits in 16 bytes, but a size of 2 leaves room for "-" only.
  // For the two enable parameters zero reads "Off" and any nonzero value, such as 3, reads "On".
  struct TextCase {
    unsigned long id;
    short value;
    unsigned short size;
    const char* text;
  } texts[] = {
      {kVICamCoolerEnable, 0, 16, "Off"}, {kVICamPanelModeEnable, 3, 16, "On"}, {0x8014104, -5, 16, "-5"},
      {0x8014104, -5, 2, "-"},            {kVICamCoolerEnable, 1, 2, "O"},
  };
  for (const auto& c : texts) {
    char buffer[16];
    // Filled with a letter instead of zeros, so a text written without its terminator would fail
    // the comparison.
    std::memset(buffer, 'x', sizeof buffer);
    v.CamGetParmText(c.id, c.value, c.size, buffer);
    EXPECT_STREQ(buffer, c.text) << c.id << " " << c.value;
  }

  // The second number decides and the first is ignored: 0 and 5 give 1 for an enable parameter, 5
  // and 0 give 0. Other parameters return the second number unchanged, as with 7.5.
  struct ValidateCase {
    unsigned long id;
    double first, second, result;
  } validates[] = {
      {kVICamCoolerEnable, 0.0, 0.0, 0.0}, {kVICamCoolerEnable, 2.0, 2.0, 1.0},
      {kVICamPanelModeEnable, 0.0, 5.0, 1.0}, {kVICamPanelModeEnable, 5.0, 0.0, 0.0},
      {0x8014104, 3.0, 7.5, 7.5},
  };
  for (const auto& c : validates)
    EXPECT_EQ(v.CamValidateParm(c.id, c.first, c.second), c.result) << c.id;

  EXPECT_EQ(v.CamGetParm(0x8014104), 0.0);
  EXPECT_EQ(v.CamGetParm(0x8204100), 0.0);
  EXPECT_EQ(v.CamGetParm(0x8204103), 0.0);
  EXPECT_EQ(v.CamGetParm(0x8204104), 1.0);

  // Start values outside the expected answers show that all three outputs are really written.
  double lo = -1, hi = -1;
  unsigned short flags = 9;
  v.CamGetParmRange(kVICamCoolerEnable, lo, hi, flags);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 1.0);
  EXPECT_EQ(flags, 0);
  v.CamGetParmRange(0x8014104, lo, hi, flags);
  EXPECT_EQ(lo, 1.0);

  EXPECT_EQ(v.CamParmType(0x846C400), kVICamParmTypeDouble);
  // The type can be told from the number alone, even for a parameter the default driver reports as
  // unavailable.
  EXPECT_EQ(v.CamParmAvailable(0x846C400), 0);
}

// Shift the id right by 8 and keep six bits. For 0x80AC702 that gives 7, which maps to type 2, as
// do 5 and 12, so several groups share a type and the field is not the type itself.
TEST_F(VInputStatics, ParameterTypeComesFromBits8To13) {
  struct Case {
    unsigned long id;
    unsigned short type;
  } cases[] = {
      {0x801C100, 4}, {0x846C400, 1}, {0x80AC702, 2}, {0x8014305, 5}, {0x8000000, 0}, {0x8000200, 3},
      {0x8000500, 2}, {0x8000C00, 2}, {0x8000D00, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VInput::GetParmTypeFromId(c.id), c.type) << std::hex << c.id;
  EXPECT_EQ(host.AssertionCount(), 0);

  // Groups 14 and 63 have no type. Each yields 100 and one assertion, hence the total of 2.
  EXPECT_EQ(VInput::GetParmTypeFromId(0x8000E00), 100);
  EXPECT_EQ(VInput::GetParmTypeFromId(0x8003F00), 100);
  EXPECT_EQ(host.AssertionCount(), 2);
}

// The low half of the number is the VInput version and the high half the callback version: 0x10007
// asks for 7 and 1. Each failed check shows one message, and a null name gives the default
// caption.
TEST_F(VInputStatics, VersionMismatchShowsItsMessageOnce) {
  EXPECT_EQ(VInput::GetVersion(), 0x20008u);
  EXPECT_EQ(VInput::CheckVersions(0x20008, nullptr), 1);
  EXPECT_TRUE(host.messages.empty());

  EXPECT_EQ(VInput::CheckVersions(0x10007, nullptr), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "Could not install the camera driver because the interface \nversions are mismatched.\n\n"
            "The application requested VInput interface version 7 and Callback interface version 1.");
  EXPECT_EQ(host.messages[0].caption, "Camera Driver");
  EXPECT_EQ(host.messages[0].flags, 0x10u);

  // A newer version is refused just like an older one; the versions have to match.
  EXPECT_EQ(VInput::CheckVersions(0x30009, "My Driver"), 0);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1].caption, "My Driver");
}

TEST_F(VInputStatics, TranslateDataConvertsTheListedPairs) {
  // The count is in pixels, and 1-bit rows start at the highest bit. From 8 to 1 bit the limit is
  // 128: 200, 10, 128, 127, 255 begin 10101, and the ninth pixel opens a second byte. From 12 to
  // 16 bits, 0x23 0x51 0xAB holds 0x123 and 0xAB5, which become 0x1230 and 0xAB50, low byte first.
  struct Case {
    unsigned short from, to, count;
    std::vector<unsigned char> src, dst;
  } cases[] = {
      {1, 1, 10, {0xA5, 0xFF}, {0xA5, 0xC0}},
      {1, 8, 3, {0xA0}, {0xFF, 0x00, 0xFF}},
      {1, 16, 2, {0x40}, {0x00, 0x00, 0xFF, 0xFF}},
      {1, 24, 1, {0x80}, {0xFF, 0xFF, 0xFF}},
      {1, 48, 1, {0x80}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {8, 1, 9, {200, 10, 128, 127, 255, 0, 0, 0, 130, 255}, {0xA8, 0x80}},
      {8, 8, 3, {1, 2, 3}, {1, 2, 3}},
      {8, 16, 2, {0x12, 0xFF}, {0x00, 0x12, 0x00, 0xFF}},
      {8, 24, 1, {0x40}, {0x40, 0x40, 0x40}},
      {8, 48, 1, {0x40}, {0x00, 0x40, 0x00, 0x40, 0x00, 0x40}},
      {12, 12, 3, {1, 2, 3, 4, 5}, {1, 2, 3, 4}},
      {12, 16, 2, {0x23, 0x51, 0xAB}, {0x30, 0x12, 0x50, 0xAB}},
      {16, 1, 2, {0xFF, 0x7F, 0x00, 0x80}, {0x40}},
      {16, 8, 2, {0x34, 0x12, 0xCD, 0xAB}, {0x12, 0xAB}},
      {16, 16, 3, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
      {16, 24, 1, {0x00, 0x80}, {0x80, 0x80, 0x80}},
      {16, 48, 1, {0x34, 0x12}, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}},
      {24, 1, 2, {200, 200, 200, 10, 10, 10}, {0x80}},
      {24, 8, 1, {30, 60, 90}, {60}},
      {24, 16, 1, {30, 60, 90}, {0x00, 60}},
      {24, 24, 2, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
      {24, 48, 1, {1, 2, 3}, {0, 1, 0, 2, 0, 3}},
      {32, 8, 1, {30, 60, 90, 255}, {60}},
      {32, 16, 1, {30, 60, 90, 255}, {0x00, 60}},
      {32, 24, 1, {1, 2, 3, 4}, {1, 2, 3}},
      {48, 16, 1, {0, 30, 0, 60, 0, 90}, {0, 60}},
      {48, 24, 1, {0, 1, 0, 2, 0, 3}, {1, 2, 3}},
      {48, 48, 1, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
      {96, 24, 1, {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}, {1, 2, 3}},
      {96, 48, 1, {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}, {0, 1, 0, 2, 0, 3}},
  };
  for (auto& c : cases) {
    // Zero where the row goes (1-bit rows keep the bits they do not cover),
    // a guard after it.
    std::vector<unsigned char> dst(c.dst.size(), 0);
    dst.push_back(0xEE);
    // Here 0 means success, unlike the VInput calls that return 1 for it.
    EXPECT_EQ(VInput::TranslateData(c.from, c.to, c.src.data(), dst.data(), c.count), 0) << c.from << "->" << c.to;
    const std::vector<unsigned char> got(dst.begin(), dst.begin() + c.dst.size());
    EXPECT_EQ(got, c.dst) << c.from << "->" << c.to;
    EXPECT_EQ(dst[c.dst.size()], 0xEE) << c.from << "->" << c.to << " wrote past the row";
  }
  EXPECT_EQ(host.AssertionCount(), 0);
}

// Colour pixels are stored blue, green, red. Writing grey to the red channel therefore fills byte
// 2, and reading the blue channel picks byte 0, the 10.
TEST_F(VInputStatics, TranslateDataChannelSelectsTheColour) {
  unsigned char grey[1] = {0x40};
  unsigned char rgb[3] = {};
  EXPECT_EQ(VInput::TranslateDataEx(8, 24, grey, rgb, 1, 0, keChannelRed), 0);
  EXPECT_EQ(rgb[0], 0); // blue
  EXPECT_EQ(rgb[2], 0x40);
  unsigned char bgr[3] = {10, 20, 30};
  unsigned char out[1] = {};
  EXPECT_EQ(VInput::TranslateDataEx(24, 8, bgr, out, 1, 0, keChannelBlue), 0);
  EXPECT_EQ(out[0], 10);
}

TEST_F(VInputStatics, TranslateDataRefusesPairsWithoutConverter) {
  // 48 to 1 and to 8 bits are listed pairs without a converter: they fail
  // like the unlisted ones instead of reporting an unwritten row as done.
  const unsigned short pairs[][2] = {{48, 1}, {48, 8}, {32, 1}, {12, 8}, {8, 32}, {7, 8}};
  // Every refused pair must add exactly one assertion, return 1 and leave all 16 destination bytes
  // untouched.
  int n = 0;
  for (const auto& p : pairs) {
    unsigned char src[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    unsigned char dst[16];
    std::memset(dst, 0xEE, sizeof dst);
    EXPECT_EQ(VInput::TranslateDataEx(p[0], p[1], src, dst, 2, 0, keChannelAll), 1) << p[0] << "->" << p[1];
    for (unsigned char b : dst)
      EXPECT_EQ(b, 0xEE) << p[0] << "->" << p[1];
    EXPECT_EQ(host.AssertionCount(), ++n);
  }
}
