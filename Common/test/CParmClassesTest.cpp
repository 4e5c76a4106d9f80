/*
 * Checks how the parameter classes of a camera instance answer reads, writes, ranges and
 * availability when asked by numeric id. Ids that behave alike share an array, so one loop holds
 * each of them to the same table of cases. Fields of the instance such as avail, itemCount and
 * shortMax steer what its hooks report, and tests change them midway and put them back where later
 * lines depend on it. Calls through Map() show whether a class handled the request (1) or left it
 * (0), while the shorter Get, Set and Access calls look at the result. The host counts reported
 * assertions, so a silent correction can be told from a reported one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "CParmTestInstance.h"
#include "WithHost.h"

using namespace Quilab::Camera;
using Quilab::Camera::test::CParmTestInstance;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The first test holds only as long as no class in the instance's map answers this id.
constexpr unsigned long kUnknownId = 0x8014501;

// The test instance is large; one per test, on the heap.
class Parms : public WithHost {
protected:
  // Must stay declared above cam: members are initialised in declaration order, and the reference
  // is bound by dereferencing this pointer.
  std::unique_ptr<CParmTestInstance> owner = std::make_unique<CParmTestInstance>();
  CParmTestInstance& cam = *owner;
};

// Ids added here must share the range 1 to 1000, which the clamping cases and the availability
// test take for granted.
const unsigned long kRangedDoubleIds[] = {kVICamExposureTimeInMSec, kVICamBlackLevel, kVICamGain,
                                          kVICamIntensifierGain, kVICamMultiplicationGain};
// These share one adjustable range, shortMin to shortMax, so changing either field moves the
// limits for the whole group.
const unsigned long kRangedShortIds[] = {kVICamHBin,       kVICamVBin,           kVICamBinning,
                                         kVICamClearCount, kVICamWavelengthIndex, kVICamSequenceNumFramesToSkip};
// The length of this list is also used as an expected number of assertion reports in the item text
// test. An enumerated class added to the map ahead of the vertical shift speed therefore needs its
// id here too.
const unsigned long kEnumIds[] = {
    kVICamTransferSpeed,          kVICamLightMode,           kVICamGainEnum,
    kVICamClearMode,              kVICamSequenceCameraStateEnum, kVICamCameraStateEnum,
    kVICamBitDepthEnum,           kVICamBncOutput,           kVICamShutterEnable,
    kVICamShtrOpenMode,           kVICamAcquireByTriggerMode, kVICamLiveByTriggerMode,
    kVICamVerticalShiftSpeedEnum, kVICamVerticalClockVoltageEnum, kVICamPreAmplifierGainEnum,
    kVICamBaselineOffsetEnum,     kVICamImageResolutionEnum};
const unsigned long kSwitchIds[] = {kVICamPanelModeEnable, kVICamCoolerEnable, kVICamMultiplicationGainEnable,
                                    kVICamBlackoutModeEnable, kVICamBaselineClampEnable};

} // namespace

TEST_F(Parms, AnIdNoClassKnowsPassesEveryClassWithoutAWrite) {
  // The outputs start with recognisable values, so a write by a class that still answers 0 would
  // show up in the checks at the end.
  WORD word = 7;
  double value = 7.0, lo = 7.0, hi = 7.0;
  short count = 7;
  void* pointer = &cam;
  char text[4] = "abc";
  CParmMapBase& map = cam.Map();
  EXPECT_EQ(map.CamParmType(&cam, kUnknownId, word), 0);
  EXPECT_EQ(map.CamParmAvailable(&cam, kUnknownId, word), 0);
  EXPECT_EQ(map.CamValidateParm(&cam, kUnknownId, 1.0, 2.0, value), 0);
  EXPECT_EQ(map.CamGetStringParm(&cam, kUnknownId, text, sizeof text), 0);
  EXPECT_EQ(map.CamSetStringParm(&cam, kUnknownId, "x"), 0);
  EXPECT_EQ(map.CamGetParm(&cam, kUnknownId, value), 0);
  EXPECT_EQ(map.CamSetParm(&cam, kUnknownId, 3.0), 0);
  EXPECT_EQ(map.CamGetParmRange(&cam, kUnknownId, lo, hi, word), 0);
  EXPECT_EQ(map.CamGetParmValueCount(&cam, kUnknownId, count), 0);
  EXPECT_EQ(map.CamGetParmText(&cam, kUnknownId, 1, text, sizeof text), 0);
  EXPECT_EQ(map.CamGetParmPtr(&cam, kUnknownId, pointer), 0);
  EXPECT_EQ(map.CamSetParmPtr(&cam, kUnknownId, nullptr), 0);
  EXPECT_EQ(word, 7);
  EXPECT_EQ(value, 7.0);
  EXPECT_EQ(lo, 7.0);
  EXPECT_EQ(hi, 7.0);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(pointer, &cam);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(Parms, RealNumbersAreClampedIntoTheCamerasRange) {
  // Values outside the range go to the nearer end, and NaN ends at the minimum instead of being
  // stored. The last case matters beyond the loop, because its 250.5 is what the member check at
  // the end expects.
  struct Case {
    double set, stored;
  } const cases[] = {{0.0, 1.0}, {5000.0, 1000.0}, {kNaN, 1.0}, {1.0, 1.0}, {-1e300, 1.0}, {250.5, 250.5}};
  for (unsigned long id : kRangedDoubleIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cam.Type(id), kVICamParmTypeDouble);
    EXPECT_EQ(cam.Access(id), kVICamParmReadWrite);
    for (const Case& c : cases) {
      cam.Set(id, c.set);
      EXPECT_EQ(cam.Get(id), c.stored) << c.set;
    }
    // The result follows the requested value, the last argument: 0.5 is raised to 1.0 and 700.0
    // passes, while the 100.0 before it has no influence here.
    EXPECT_EQ(cam.Validate(id, 100.0, 0.5), 1.0);
    EXPECT_EQ(cam.Validate(id, 100.0, 700.0), 700.0);
  }
  // Reads the member directly to prove that a set by id lands in the exposure time field itself.
  EXPECT_EQ(cam.m_dExposureTime, 250.5);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(Parms, IntegersKeepTheLowWordOfTheTruncatedValueBeforeTheClamp) {
  // 70000 is 65536 + 4464, so its low word is 4464: kept under a maximum of 5000, cut to 8 under a
  // maximum of 8. -2.5 truncates to -2 and is raised to 1. The low word of 1e12 would be 4096,
  // which fits below 5000, so the expected 1 shows that a number too large for 32 bits does not
  // come through by its low word; NaN also ends at the minimum.
  struct Case {
    short maximum;
    double set, stored;
  } const cases[] = {
      {8, 3.9, 3}, {8, -2.5, 1}, {8, 70000.0, 8}, {5000, 70000.0, 4464}, {8, kNaN, 1}, {5000, 1e12, 1},
  };
  for (unsigned long id : kRangedShortIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cam.Type(id), kVICamParmTypeIntegral);
    for (const Case& c : cases) {
      // The maximum has to be in place before the set, since the clamp happens then. The last case
      // leaves it at 5000, which the range check after the loops relies on.
      cam.shortMax = c.maximum;
      cam.Set(id, c.set);
      EXPECT_EQ(cam.Get(id), c.stored) << c.set;
      EXPECT_EQ(cam.Validate(id, 2.0, c.set), c.stored) << c.set;
    }
  }
  // A negative minimum must come back as -3.0 and not as a large unsigned number, and the flags
  // are passed on unchanged.
  cam.shortMin = -3;
  cam.rangeFlags = 5;
  const CParmTestInstance::Range r = cam.GetRange(kVICamHBin);
  EXPECT_EQ(r.minimum, -3.0);
  EXPECT_EQ(r.maximum, 5000.0);
  EXPECT_EQ(r.flags, 5);
}

TEST_F(Parms, AnUnavailableValueReadsZeroAndKeepsItsValue) {
  std::vector<std::pair<unsigned long, double>> ids; // id, the range's maximum
  for (unsigned long id : kRangedDoubleIds)
    ids.emplace_back(id, 1000.0);
  for (unsigned long id : kRangedShortIds)
    ids.emplace_back(id, 8.0);
  // 4.0 lies inside both kinds of range, so it is stored without clamping and can be recognised
  // later.
  for (const auto& [id, maximum] : ids)
    cam.Set(id, 4.0);
  cam.avail = 0;
  for (const auto& [id, maximum] : ids) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cam.Access(id), kVICamParmNone);
    EXPECT_EQ(cam.Get(id), 0.0);
    // 6.0 would also be in range, so a set that got through would read back as 6 instead of 4 once
    // the values are available again.
    EXPECT_EQ(cam.Map().CamSetParm(&cam, id, 6.0), 1); // handled, dropped
    EXPECT_EQ(cam.GetRange(id).maximum, maximum);      // the range still comes from the camera
  }
  cam.avail = 1;
  for (const auto& [id, maximum] : ids)
    EXPECT_EQ(cam.Get(id), 4.0) << id;
}

TEST_F(Parms, ItemNumbersAreHeldToTheList) {
  // Out-of-range items are corrected and reported once, but fractions are dropped silently: 2.9
  // becomes 2. 65537 is reduced to its low word, 65537 - 65536 = 1, before the test against the
  // list, so it counts as a valid item and gives no report.
  struct Case {
    double set;
    double stored;
    int reports;
  } const cases[] = {{0.0, 1, 1}, {2.9, 2, 0}, {7.0, 3, 1}, {-1.0, 1, 1}, {3.0, 3, 0}, {65537.0, 1, 0}};
  for (unsigned long id : kEnumIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cam.Type(id), kVICamParmTypeEnum);
    EXPECT_EQ(cam.Access(id), kVICamParmReadWrite);
    EXPECT_EQ(cam.Count(id), 3);
    for (const Case& c : cases) {
      // The host's counter runs on through all ids and cases, so only the difference belongs to
      // this set.
      const int before = host.AssertionCount();
      cam.Set(id, c.set);
      EXPECT_EQ(cam.Get(id), c.stored) << c.set;
      EXPECT_EQ(host.AssertionCount() - before, c.reports) << c.set;
    }
    // Validation limits the value but does not truncate it: 2.5 is accepted as it is, whereas
    // setting it would select item 2. NaN falls to the first item.
    EXPECT_EQ(cam.Validate(id, 1.0, 2.5), 2.5);
    EXPECT_EQ(cam.Validate(id, 1.0, 0.0), 1.0);
    EXPECT_EQ(cam.Validate(id, 1.0, kNaN), 1.0);
    EXPECT_EQ(cam.Validate(id, 1.0, 9.0), 3.0);
    const CParmTestInstance::Range r = cam.GetRange(id);
    EXPECT_EQ(r.minimum, 1.0);
    EXPECT_EQ(r.maximum, 3.0);
    EXPECT_EQ(r.flags, 2);
  }
}

TEST_F(Parms, AnEmptyListIsUnavailableButStillCounted) {
  for (unsigned long id : kEnumIds)
    cam.Set(id, 2.0);
  cam.itemCount = 0;
  for (unsigned long id : kEnumIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cam.Access(id), kVICamParmNone);
    // Starts at -1 so that a count of 0 can only come from the class having written it.
    short count = -1;
    EXPECT_EQ(cam.Map().CamGetParmValueCount(&cam, id, count), 1);
    EXPECT_EQ(count, 0);
    // With no items, even item 1 must not replace the stored 2, which is read again once the list
    // is back.
    cam.Set(id, 1.0);
    EXPECT_EQ(cam.Get(id), 0.0);
  }
  cam.itemCount = 3;
  EXPECT_EQ(cam.Get(kVICamLightMode), 2.0);
}

TEST_F(Parms, ItemTextsComeFromTheCameraAndUnusableRequestsWriteNothingOfIt) {
  char text[8];
  // The filler makes it visible which bytes a request has written.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(cam.Map().CamGetParmText(&cam, kVICamGainEnum, 2, text, sizeof text), 1);
  // Seven characters and the terminator fill the eight bytes exactly.
  EXPECT_STREQ(text, "Item nu"); // truncated to the buffer by the camera's hook
  EXPECT_EQ(host.AssertionCount(), 0);

  // An item below 1 has an empty text; a missing buffer or length is only
  // reported. Asked of the last enumerated class in the map, every other
  // enumerated class the request passes reports it too.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(cam.Map().CamGetParmText(&cam, kVICamVerticalShiftSpeedEnum, 0, text, sizeof text), 1);
  EXPECT_EQ(text[0], '\0');
  // Only the terminator was written; the rest of the buffer keeps its filler.
  EXPECT_EQ(text[1], 'x');
  // One report from each of the 17 enumerated classes: the check on the item runs before a class
  // looks at whether the id is its own.
  EXPECT_EQ(host.AssertionCount(), static_cast<int>(std::size(kEnumIds)));
  EXPECT_EQ(cam.Map().CamGetParmText(&cam, kVICamVerticalShiftSpeedEnum, 1, nullptr, 8), 1);
  EXPECT_EQ(cam.Map().CamGetParmText(&cam, kVICamVerticalShiftSpeedEnum, 1, text, 0), 1);
  // Still the terminator left by the request for item 0.
  EXPECT_EQ(text[0], '\0');
  // The count accumulates over the three unusable requests, 3 * 17 = 51.
  EXPECT_EQ(host.AssertionCount(), 3 * static_cast<int>(std::size(kEnumIds)));
}

TEST_F(Parms, ReadOnlyValuesComeFromTheCameraWithTheirSign) {
  // -2 and 65534 are the same 16 bits, so the first two rows catch a mix-up of signed and unsigned
  // reading in either direction.
  struct Case {
    unsigned long id;
    WORD type;
    double value;
  } const cases[] = {
      {kVICamAsyncType, 2, -2.0},         {kVICamChannelUsage, 2, 65534.0},
      {kVICamMosaicChipType, 2, 3.0},     {kVICamDefaultBaselineOffsetEnum, 2, 2.0},
      {kVICamImageResolutionFactor, 1, 0.5}, {kVICamReadoutTimeInMSec, 1, 12.5},
      {kVICamTemperature, 1, -20.25},     {kVICamDefaultGain, 1, 1.5},
      {kVICamDefaultBlackLevel, 1, 100.0}, {kVICamDefaultIntensifierGain, 1, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(cam.Type(c.id), c.type);
    EXPECT_EQ(cam.Access(c.id), kVICamParmRead);
    EXPECT_EQ(cam.Get(c.id), c.value);
    // Asked through the map because the answer itself is the point: 0 means no class took the set.
    EXPECT_EQ(cam.Map().CamSetParm(&cam, c.id, 9.0), 0); // left to the driver's default
    cam.avail = 0;
    EXPECT_EQ(cam.Access(c.id), kVICamParmNone);
    EXPECT_EQ(cam.Get(c.id), c.value); // reading does not ask the camera's availability
    // Has to be restored inside the loop, as the next case first expects read access.
    cam.avail = 1;
  }
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(Parms, AnyNonzeroNumberSwitchesOn) {
  // The number is compared with zero as a double, without truncation or reduction to a word: 0.5
  // and 65536.0 both switch on, though the integer part of one and the low word of the other are
  // zero. NaN counts as off.
  struct Case {
    double set, read;
  } const cases[] = {{0.5, 1}, {0.0, 0}, {-1.0, 1}, {kNaN, 0}, {65536.0, 1}, {-0.0, 0}};
  for (unsigned long id : kSwitchIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cam.Type(id), kVICamParmTypeLogical);
    EXPECT_EQ(cam.Access(id), kVICamParmReadWrite);
    for (const Case& c : cases) {
      cam.Set(id, c.set);
      EXPECT_EQ(cam.Get(id), c.read) << c.set;
    }
    // Range and texts are the driver's on/off defaults.
    double lo, hi;
    WORD flags;
    EXPECT_EQ(cam.Map().CamGetParmRange(&cam, id, lo, hi, flags), 0);
  }
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(Parms, AcquireByTriggerReadsOnOnlyForTheExternalTrigger) {
  // Unlike the plain switches, this one goes through an integer word: 0.5 truncates to 0 and 65536
  // has a low word of 0, so both read as off. -3 keeps a nonzero word and reads as on.
  struct Case {
    double set, read;
  } const cases[] = {{2.0, 1}, {0.5, 0}, {1.0, 1}, {65536.0, 0}, {-3.0, 1}};
  EXPECT_EQ(cam.Type(kVICamAcquireByTrigger), kVICamParmTypeLogical);
  for (const Case& c : cases) {
    cam.Set(kVICamAcquireByTrigger, c.set);
    EXPECT_EQ(cam.Get(kVICamAcquireByTrigger), c.read) << c.set;
  }
  // The last case left the trigger on, hence the answer 1. Type 2 then reads as off, so being
  // nonzero is not enough when the type is set this way.
  EXPECT_EQ(cam.SetSnapTriggerType(2), 1); // answers the state it replaces
  EXPECT_EQ(cam.Get(kVICamAcquireByTrigger), 0.0);
  cam.SetSnapTriggerType(1);
  EXPECT_EQ(cam.Get(kVICamAcquireByTrigger), 1.0);

  // This class has its own availability word and does not follow cam.avail.
  cam.m_wAcquireByTriggerAvail = 0;
  EXPECT_EQ(cam.Access(kVICamAcquireByTrigger), kVICamParmNone);
  EXPECT_EQ(cam.Get(kVICamAcquireByTrigger), 0.0);
  cam.Set(kVICamAcquireByTrigger, 0.0);
  EXPECT_EQ(cam.SetSnapTriggerType(0), 0);
  cam.m_wAcquireByTriggerAvail = 1;
  EXPECT_EQ(cam.Get(kVICamAcquireByTrigger), 0.0);
}

TEST_F(Parms, BitDepthIsOneValueAndCameraInfoACommand) {
  EXPECT_EQ(cam.Type(kVICamBitDepth), kVICamParmTypeIntegral);
  EXPECT_EQ(cam.Access(kVICamBitDepth), kVICamParmRead);
  EXPECT_EQ(cam.Get(kVICamBitDepth), 14.0);
  const CParmTestInstance::Range r = cam.GetRange(kVICamBitDepth);
  // Both ends of the range are the depth itself, so the range offers no other choice.
  EXPECT_EQ(r.minimum, 14.0);
  EXPECT_EQ(r.maximum, 14.0);
  EXPECT_EQ(r.flags, 0);

  // The id alone yields type 0, so the command type must come from the class that answers for the
  // id.
  EXPECT_EQ(VInput::GetParmTypeFromId(kVICamCameraInfo), 0);
  EXPECT_EQ(cam.Type(kVICamCameraInfo), kVICamParmTypeCommand);
  EXPECT_EQ(cam.Access(kVICamCameraInfo), kVICamParmReadWrite);
  cam.Set(kVICamCameraInfo, 0.0);
  // The value does not matter for a command; each set, NaN included, shows the information once.
  cam.Set(kVICamCameraInfo, kNaN);
  EXPECT_EQ(cam.infoShown, 2);
  double value;
  EXPECT_EQ(cam.Map().CamGetParm(&cam, kVICamCameraInfo, value), 0); // the driver's default answers
}

TEST_F(Parms, ColourScalingBoundsStayInTheCamerasRange) {
  const unsigned long lows[] = {kVICamColorScalingLow1, kVICamColorScalingLow2, kVICamColorScalingLow3};
  const unsigned long highs[] = {kVICamColorScalingHigh1, kVICamColorScalingHigh2, kVICamColorScalingHigh3};
  // Before the reset the upper bound stands at the full 16-bit value. The reset returns the
  // camera's maximum and moves the upper bounds to it and the lower ones to 0.
  EXPECT_EQ(cam.Get(highs[0]), 65535.0);
  EXPECT_EQ(cam.ColorScaling_Reset(), 4095);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cam.Get(lows[i]), 0.0);
    EXPECT_EQ(cam.Get(highs[i]), 4095.0);
    EXPECT_EQ(cam.Type(lows[i]), kVICamParmTypeIntegral);
    EXPECT_EQ(cam.Access(highs[i]), kVICamParmReadWrite);
    const CParmTestInstance::Range r = cam.GetRange(lows[i]);
    EXPECT_EQ(r.maximum, 4095.0);
    EXPECT_EQ(r.flags, 1);
  }
  cam.Set(highs[1], 5000.0);
  cam.Set(lows[2], -3.0);
  cam.Set(lows[0], 4000.7); // above its high is allowed
  // NaN becomes 0 here, which leaves the first low at 4000 above its high of 0: the bounds are
  // limited one by one, not against each other.
  cam.Set(highs[0], kNaN);
  EXPECT_EQ(cam.Get(highs[1]), 4095.0);
  EXPECT_EQ(cam.Get(lows[2]), 0.0);
  EXPECT_EQ(cam.Get(lows[0]), 4000.0);
  EXPECT_EQ(cam.Get(highs[0]), 0.0);

  EXPECT_EQ(cam.Type(kVICamColorScalingEnable), kVICamParmTypeLogical);
  EXPECT_EQ(cam.Access(kVICamColorScalingEnable), kVICamParmRead);
  WORD word = 9;
  // These two ids are left unanswered by every class in the map.
  EXPECT_EQ(cam.Map().CamParmType(&cam, 0x824c802, word), 0);
  EXPECT_EQ(cam.Map().CamParmType(&cam, 0x824c805, word), 0);

  // Unavailable: the host reads the driver's default, and sets are dropped.
  cam.scalingAvail = 0;
  double value = -1.0;
  EXPECT_EQ(cam.Map().CamGetParm(&cam, lows[0], value), 0);
  EXPECT_EQ(value, -1.0);
  // When the map answers 0, Get falls back to what a plain VInput returns for the id.
  EXPECT_EQ(cam.Get(lows[0]), VInput().CamGetParm(lows[0]));
  // The answer is 0, not the 1 that the ranged values give when they drop a set, so the request
  // passes on to the driver's default.
  EXPECT_EQ(cam.Map().CamSetParm(&cam, lows[0], 7.0), 0);
  EXPECT_EQ(cam.Access(lows[0]), kVICamParmNone);
  cam.scalingAvail = 1;
  EXPECT_EQ(cam.Get(lows[0]), 4000.0);
}

TEST_F(Parms, TheFourthColourWheelPositionAnswersOnlyOnceItsWordIsSet) {
  // Position ids follow one another, so position n is the first id plus n - 1.
  const unsigned long on4 = kVICamColorWheelOn1 + 3, value4 = kVICamColorWheelValue1 + 3;
  double value = -1.0;
  EXPECT_EQ(cam.Get(kVICamColorWheelValue1), 100.0);
  EXPECT_EQ(cam.Get(kVICamColorWheelOn1 + 2), 1.0);
  EXPECT_EQ(cam.Access(on4), kVICamParmNone);
  EXPECT_EQ(cam.Map().CamSetParm(&cam, value4, 5.0), 0);
  EXPECT_EQ(cam.Map().CamGetParm(&cam, on4, value), 0);
  EXPECT_EQ(value, -1.0);
  cam.m_wHasPosition4 = 1;
  EXPECT_EQ(cam.Access(on4), kVICamParmReadWrite);
  // Above the maximum of 500 that the range reports, yet stored as given.
  cam.Set(value4, 650.25); // no range test
  EXPECT_EQ(cam.Get(value4), 650.25);

  cam.Set(kVICamColorWheelOn1 + 1, 2.0);
  // The number is kept and not reduced to 1, although the type is logical.
  EXPECT_EQ(cam.Get(kVICamColorWheelOn1 + 1), 2.0);
  const CParmTestInstance::Range r = cam.GetRange(kVICamColorWheelValue1);
  EXPECT_EQ(r.maximum, 500.0);
  EXPECT_EQ(r.flags, 7);
  EXPECT_EQ(cam.Type(kVICamColorWheelOn1), kVICamParmTypeLogical);
  EXPECT_EQ(cam.Type(kVICamColorWheelValue1), kVICamParmTypeDouble);

  cam.wheelAvail = 0;
  EXPECT_EQ(cam.Access(kVICamColorWheelOn1), kVICamParmNone);
  EXPECT_EQ(cam.Map().CamGetParm(&cam, kVICamColorWheelOn1, value), 0);
}

TEST_F(Parms, FrameIntegrationReadsZeroWhileUnavailable) {
  cam.Set(kVICamFrameIntegrationEnable, 1.0);
  // Truncated to 40 and kept, even though the range ends at 16.
  cam.Set(kVICamFrameIntegrationCount, 40.9); // no range test
  EXPECT_EQ(cam.Get(kVICamFrameIntegrationEnable), 1.0);
  EXPECT_EQ(cam.Get(kVICamFrameIntegrationCount), 40.0);
  CParmTestInstance::Range r = cam.GetRange(kVICamFrameIntegrationCount);
  EXPECT_EQ(r.minimum, 1.0);
  EXPECT_EQ(r.maximum, 16.0);
  EXPECT_EQ(cam.GetRange(kVICamFrameIntegrationEnable).maximum, 1.0);
  // Availability comes from a virtual hook here, not from a field, so an instance without the
  // feature needs an override.
  struct Off : CParmTestInstance {
    WORD FrameIntegration_Avail() override { return 0; }
  };
  auto off = std::make_unique<Off>();
  off->Set(kVICamFrameIntegrationCount, 5.0);
  EXPECT_EQ(off->Access(kVICamFrameIntegrationCount), kVICamParmNone);
  double value = -1.0;
  // Handled with a zero, where colour scaling and the colour wheel answer 0 and leave the variable
  // alone.
  EXPECT_EQ(off->Map().CamGetParm(off.get(), kVICamFrameIntegrationCount, value), 1);
  EXPECT_EQ(value, 0.0);
  // The 5 was dropped; the frame count keeps its initial 1.
  EXPECT_EQ(off->m_cFrameIntegrationFrames, 1);
}

TEST_F(Parms, CircularBufferFillIsClampedToAPercentage) {
  // The fill is (acquired - last read - 1) * 100 / buffer frames: (5 - 1 - 1) * 100 / 10 = 30. (10
  // - 3 - 1) * 100 / 5 = 120 is cut to 100, and a negative result becomes 0. A buffer of no frames
  // gives 0 and one report instead of a division.
  struct Case {
    int32_t acquired, lastRead, bufferFrames;
    double fill;
    int reports;
  } const cases[] = {{10, 3, 5, 100, 0}, {4, 3, 5, 0, 0}, {5, 1, 10, 30, 0}, {1, 5, 4, 0, 0}, {3, 0, 0, 0, 1}};
  for (const Case& c : cases) {
    cam.m_cCircularFramesAcquired = c.acquired;
    cam.m_iLastFrameRead = c.lastRead;
    cam.m_cBufferFrames = c.bufferFrames;
    const int before = host.AssertionCount();
    EXPECT_EQ(cam.Get(kVICamSequenceCircularBufferFill), c.fill) << c.acquired << " " << c.lastRead;
    EXPECT_EQ(host.AssertionCount() - before, c.reports);
  }
  EXPECT_EQ(cam.Access(kVICamSequenceCircularBufferFill), kVICamParmRead);
  // Although access is read only, the class answers 1, so the set ends here and does not reach the
  // driver's default.
  EXPECT_EQ(cam.Map().CamSetParm(&cam, kVICamSequenceCircularBufferFill, 50.0), 1);
  cam.Set(kVICamSequenceCircularModeEnable, 0.25);
  EXPECT_EQ(cam.Get(kVICamSequenceCircularModeEnable), 1.0);
  cam.Set(kVICamSequenceCircularModeEnable, kNaN);
  EXPECT_EQ(cam.Get(kVICamSequenceCircularModeEnable), 0.0);
}

TEST_F(Parms, SequenceMemoryIsCountedIn64Bits) {
  cam.width = 1920;
  cam.height = 1080;
  cam.depth = 24;
  // 1920 * 1080 * 24 / 8 is 6220800 bytes a frame, times 10 frames.
  EXPECT_EQ(cam.SequenceInfo_GetBytes(10), 62208000u);
  // 8000 x 8000 x 48 bits overflow a 32-bit product.
  cam.width = 8000;
  cam.height = 8000;
  cam.depth = 48;
  EXPECT_EQ(cam.SequenceInfo_GetBytes(2), 768000000u);
  // At 384000000 bytes a frame the total itself exceeds 32 bits, so the result type has to be as
  // wide as the intermediate product.
  EXPECT_EQ(cam.SequenceInfo_GetBytes(100), 38400000000u);
}

TEST_F(Parms, TheBufferFrameCountReachesTheDiskStreamAndTheSequenceInformation) {
  cam.width = 100;
  cam.height = 10;
  cam.depth = 16;
  // Both classes must see the same set. The disk stream keeps even a negative count, while the
  // sequence information ignores it and stays at 0.
  cam.Set(kVICamSequenceBufferFrames, -1.0);
  EXPECT_EQ(cam.m_cStreamBufferFrames, -1);
  EXPECT_EQ(cam.m_cSequenceInfoFrames, 0); // a negative count is not taken
  cam.Set(kVICamSequenceBufferFrames, 7.0);
  EXPECT_EQ(cam.m_cStreamBufferFrames, 7);
  EXPECT_EQ(cam.m_cSequenceInfoFrames, 7);

  // Streaming off: the sequence information answers the memory; on: the
  // disk stream, which stands earlier in the map.
  EXPECT_EQ(cam.Get(kVICamSequenceBufferBytes), 14000.0);
  cam.m_bStreamToDisk = 1;
  EXPECT_EQ(cam.Get(kVICamSequenceBufferBytes), 7000.0);
  EXPECT_EQ(cam.Access(kVICamSequenceBufferFrames), kVICamParmWrite);
}

TEST_F(Parms, SequenceProgressAndFrameSizeAreReadOnly) {
  // Written straight into the member, since the id grants read access only.
  cam.m_cSequenceProgress = 12;
  EXPECT_EQ(cam.Get(kVICamSequenceProgress), 12.0);
  EXPECT_EQ(cam.Get(kVICamSequenceProgressEnable), 1.0);
  EXPECT_EQ(cam.Access(kVICamSequenceProgress), kVICamParmRead);
  // Width and height default to 0: not available, but still read.
  EXPECT_EQ(cam.Access(kVICamSequenceFrameWidth), kVICamParmNone);
  EXPECT_EQ(cam.Get(kVICamSequenceFrameHeight), 0.0);
}
