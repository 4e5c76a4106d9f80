/*
 * Checks how the parameter map passes a request along a zero-terminated table of implementation
 * classes. Each entry leads from the holder to one of its base classes; the request goes from
 * entry to entry until a class answers nonzero, so the order of the table decides who replies. Two
 * small classes sharing one id make that order visible, and an enumerated class shows the defaults
 * built on its item count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "CParmMapBase.h"
#include "CTestCameraInstance.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

// Both small classes answer this id. Its type is not the enumerated one, which the last test
// depends on.
constexpr unsigned long kSharedId = 0x8014501;

// Keeps a set value but declines it, so that a later class keeping the same
// setting receives it too.
struct FirstImpl : CCamParmDefaultImpl {
  double stored = 0.0;
  WORD CamGetParm(unsigned long id, double& value) override {
    if (id != kSharedId)
      return 0;
    // A fixed number, different from the one in SecondImpl, so that a read tells which class
    // answered; the stored value is checked separately.
    value = 1.0;
    return 1;
  }
  WORD CamSetParm(unsigned long id, double value) override {
    if (id == kSharedId)
      stored = value;
    // Answers 0 even after storing, which is what lets the set travel on.
    return 0;
  }
};

// The counterpart that accepts the set and so ends its way through the map.
struct SecondImpl : CCamParmDefaultImpl {
  double stored = 0.0;
  WORD CamGetParm(unsigned long id, double& value) override {
    if (id != kSharedId)
      return 0;
    value = 2.0;
    return 1;
  }
  WORD CamSetParm(unsigned long id, double value) override {
    if (id != kSharedId)
      return 0;
    stored = value;
    return 1;
  }
};

// Both small classes bring a member named stored, so it has to be qualified with the class name.
struct Holder : CParmMapBase, FirstImpl, SecondImpl, CTestModeEnumImpl {
  // Null until a test assigns a table, and not owned: the array must live as long as requests are
  // made through it.
  const ParmImplMapEntry* map = nullptr;
  const ParmImplMapEntry* GetParmMap() override { return map; }
};

class ParmMap : public WithHost {
protected:
  Holder holder;
  const ParmImplMapEntry first = ParmImplOffset<Holder, FirstImpl>();
  const ParmImplMapEntry second = ParmImplOffset<Holder, SecondImpl>();
  const ParmImplMapEntry modes = ParmImplOffset<Holder, CTestModeEnumImpl>();
  // Calls go through this base reference because Holder inherits the same method names from
  // several bases, and calling them on it directly would be ambiguous.
  CParmMapBase& Map() { return holder; }
};

} // namespace

TEST_F(ParmMap, AnEmptyMapAnswersNothingAndWritesNothing) {
  // The lone zero is the end mark, so the walk stops before reaching a class.
  const ParmImplMapEntry empty[] = {0};
  holder.map = empty;
  WORD word = 7;
  double value = 7.0, lo = 7.0, hi = 7.0;
  short count = 7;
  void* pointer = &holder;
  char text[4] = "abc";
  EXPECT_EQ(Map().CamParmType(&holder, kSharedId, word), 0);
  EXPECT_EQ(Map().CamParmAvailable(&holder, kSharedId, word), 0);
  EXPECT_EQ(Map().CamValidateParm(&holder, kSharedId, 1.0, 2.0, value), 0);
  EXPECT_EQ(Map().CamGetStringParm(&holder, kSharedId, text, sizeof text), 0);
  EXPECT_EQ(Map().CamSetStringParm(&holder, kSharedId, "x"), 0);
  EXPECT_EQ(Map().CamGetParm(&holder, kSharedId, value), 0);
  EXPECT_EQ(Map().CamSetParm(&holder, kSharedId, 3.0), 0);
  EXPECT_EQ(Map().CamGetParmRange(&holder, kSharedId, lo, hi, word), 0);
  EXPECT_EQ(Map().CamGetParmValueCount(&holder, kSharedId, count), 0);
  EXPECT_EQ(Map().CamGetParmText(&holder, kSharedId, 1, text, sizeof text), 0);
  EXPECT_EQ(Map().CamGetParmPtr(&holder, kSharedId, pointer), 0);
  EXPECT_EQ(Map().CamSetParmPtr(&holder, kSharedId, nullptr), 0);
  EXPECT_EQ(word, 7);
  EXPECT_EQ(value, 7.0);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(pointer, &holder);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(holder.FirstImpl::stored, 0.0);
}

TEST_F(ParmMap, TheEarlierOfTwoAnsweringClassesAnswers) {
  const ParmImplMapEntry firstThenSecond[] = {first, second, 0};
  const ParmImplMapEntry secondThenFirst[] = {second, first, 0};
  double value = 0.0;
  holder.map = firstThenSecond;
  EXPECT_EQ(Map().CamGetParm(&holder, kSharedId, value), 1);
  EXPECT_EQ(value, 1.0);
  holder.map = secondThenFirst;
  EXPECT_EQ(Map().CamGetParm(&holder, kSharedId, value), 1);
  EXPECT_EQ(value, 2.0);
  // Neither class knows the next id, so the walk reaches the end mark and answers 0.
  EXPECT_EQ(Map().CamGetParm(&holder, kSharedId + 1, value), 0);
}

TEST_F(ParmMap, ASetTheFirstClassDeclinesAlsoReachesTheNext) {
  const ParmImplMapEntry map[] = {first, second, 0};
  holder.map = map;
  // The 1 comes from the second class; the first has stored the value too but declined it.
  EXPECT_EQ(Map().CamSetParm(&holder, kSharedId, 5.0), 1);
  EXPECT_EQ(holder.FirstImpl::stored, 5.0);
  EXPECT_EQ(holder.SecondImpl::stored, 5.0);
}

TEST_F(ParmMap, EnumeratedItemsComeFromTheCount) {
  // The first class stands ahead of the enumerated one, so each request must pass a class that
  // does not know the id.
  const ParmImplMapEntry map[] = {first, modes, 0};
  holder.map = map;
  char text[16] = {};
  // Items are numbered from 1, so this is the second text.
  EXPECT_EQ(Map().CamGetParmText(&holder, kTestModeId, 2, text, sizeof text), 1);
  EXPECT_STREQ(text, "Normal");

  double lo = 0, hi = 0;
  WORD flags = 0, type = 0;
  EXPECT_EQ(Map().CamGetParmRange(&holder, kTestModeId, lo, hi, flags), 1);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 3.0);
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(Map().CamParmType(&holder, kTestModeId, type), 1);
  EXPECT_EQ(type, kVICamParmTypeEnum);

  // Limits are the first and last item; a fraction between them is left alone, and NaN becomes the
  // first item.
  struct Case {
    double requested, accepted;
  } cases[] = {{0.0, 1.0}, {9.0, 3.0}, {2.5, 2.5}, {std::numeric_limits<double>::quiet_NaN(), 1.0}};
  for (const auto& c : cases) {
    double accepted = -1;
    EXPECT_EQ(Map().CamValidateParm(&holder, kTestModeId, 1.0, c.requested, accepted), 1);
    EXPECT_EQ(accepted, c.accepted) << c.requested;
  }
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(ParmMap, EnumeratedTypeOnAnIdOfAnotherTypeIsReported) {
  WORD type = 0;
  // Called directly, without a map: the default class claims any id as enumerated and reports the
  // mismatch, but still answers.
  CCamParmDefaultEnumImpl plain;
  EXPECT_EQ(plain.CamParmType(kSharedId, type), 1);
  EXPECT_EQ(type, kVICamParmTypeEnum);
  // Must stop the test on failure, since the next line reads the first debug line.
  ASSERT_EQ(host.AssertionCount(), 1);
  // Matches the text of the asserted expression, so renaming anything in that expression means
  // changing this string.
  EXPECT_NE(host.debugLines[0].find("wType == VInput::GetParmTypeFromId(idParm)"), std::string::npos);
}
