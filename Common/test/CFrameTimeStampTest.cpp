/*
 * Checks that a stamp made of a date and milliseconds stays within its day when time is added or
 * taken away, and that a list of frames answers the right stamp for an index. The list works in
 * two ways: it hands back the stamp stored for a frame or, with SetCalcFrameTimes on, spreads
 * times evenly between the first and last stamp by the number of frames acquired. The cases turn
 * that switch on before SetFrameCount. The last case covers the stopwatch and its shared report
 * threshold.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "CFrameTimeStamp.h"
#include "CStopwatch.h"
#include "VInput.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

using FrameTimeStamp = WithHost;
using FrameTime = WithHost;

void ExpectStamp(const CFrameTimeStamp& s, unsigned long date, unsigned long ms) {
  EXPECT_EQ(s.m_dwDate, date);
  EXPECT_EQ(s.m_dwTime, ms);
}

} // namespace

TEST_F(FrameTimeStamp, ElapsedTimeCarriesWholeDaysIntoTheDate) {
  static_assert(sizeof(CFrameTimeStamp) == 8);
  // 86399000 + 1500 is 86400500, which is one day of 86400000 and 500 ms, so the date moves from
  // 100 to 101.
  ExpectStamp(CFrameTimeStamp::Later(100, 86399000, 1500), 101, 500);
  ExpectStamp(CFrameTimeStamp::Later(100, 86399999, 0), 100, 86399999);
  ExpectStamp(CFrameTimeStamp::Later(7, 10, 3ull * kMillisecondsPerDay + 5), 10, 15);

  CFrameTimeStamp s(100, 86399000);
  s.AddMilliseconds(1500);
  ExpectStamp(s, 101, 500);
  EXPECT_EQ(CFrameTimeStamp::DiffMilliseconds(100, 86399000, 101, 500), 1500);
  EXPECT_EQ(CFrameTimeStamp::DiffMilliseconds(101, 500, 100, 86399000), -1500);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(FrameTimeStamp, SteppingBackPastMidnightIsReportedAndBorrowsADay) {
  CFrameTimeStamp s(100, 200);
  s.AddMilliseconds(-200);
  ExpectStamp(s, 100, 0);
  EXPECT_EQ(host.AssertionCount(), 0);
  s.Set(100, 200);
  s.AddMilliseconds(-500);
  EXPECT_EQ(host.AssertionCount(), 1);
  // 200 - 500 gives -300, and a borrowed day turns that into 86399700 on the day before.
  ExpectStamp(s, 99, 86399700);
}

TEST_F(FrameTimeStamp, CurrentTimeFollowsTheHostClock) {
  unsigned long date = 0, ms = 0;
  VInput::CurrentDateTime(date, ms);
  CFrameTimeStamp a, b;
  a.SetCurrentTime();
  Sleep(30);
  b.SetCurrentTime();
  const long step = CFrameTimeStamp::DiffMilliseconds(a.m_dwDate, a.m_dwTime, b.m_dwDate, b.m_dwTime);
  // The lower bound sits below the 30 ms slept because the clock may advance in coarse steps.
  EXPECT_GE(step, 25);
  EXPECT_LT(step, 2000);
  EXPECT_LT(std::labs(CFrameTimeStamp::DiffMilliseconds(date, ms, a.m_dwDate, a.m_dwTime)), 2000);
  EXPECT_LT(a.m_dwTime, kMillisecondsPerDay);
}

TEST_F(FrameTime, IndicesOutsideTheListChangeNothing) {
  CFrameTime t;
  EXPECT_EQ(t.SetFrameCount(3), 1);
  EXPECT_EQ(t.GetFrameCount(), 3u);
  unsigned long date = 9, ms = 9;
  for (int i : {-1, 3}) {
    EXPECT_EQ(t.StampFrame(i), 0);
    EXPECT_EQ(t.SetFrameTime(i, CFrameTimeStamp(1, 2)), 0);
    EXPECT_EQ(t.GetFrameTime(i, date, ms), 0);
  }
  // The failed reads left the output alone, so it still holds the 9 it started with.
  EXPECT_EQ(date, 9u);
  EXPECT_EQ(t.SetFrameTime(1, CFrameTimeStamp(4, 5)), 1);
  EXPECT_EQ(t.GetFrameTime(1, date, ms), 1);
  EXPECT_EQ(date, 4u);
  EXPECT_EQ(ms, 5u);
  EXPECT_EQ(t.GetFrameTime(0, date, ms), 1);
  EXPECT_EQ(date, 0u);
  int count = 0;
  EXPECT_EQ(t.GetFramesAcquired(1, count), 0);
  EXPECT_EQ(t.StampFrame(2), 1);
}

TEST_F(FrameTime, InterpolatesBetweenFirstAndLastStamp) {
  CFrameTime t;
  t.SetCalcFrameTimes(1);
  ASSERT_EQ(t.SetFrameCount(8), 1);
  EXPECT_EQ(t.StampFrame(0), 0); // a stamp without a frame count
  EXPECT_EQ(host.AssertionCount(), 1);

  EXPECT_EQ(t.SetFrameTime(0, 1, CFrameTimeStamp(10, 1000)), 1);
  unsigned long date = 0, ms = 0;
  EXPECT_EQ(t.GetFrameTime(0, date, ms), 1);
  EXPECT_EQ(ms, 1000u); // one frame stamped: the first stamp
  EXPECT_EQ(t.SetFrameTime(1, 6, CFrameTimeStamp(10, 6500)), 1);
  EXPECT_EQ(t.SetFrameTime(2, 11, CFrameTimeStamp(10, 11000)), 1);
  EXPECT_EQ(t.GetFrameTime(1, date, ms), 1);
  EXPECT_EQ(date, 10u);
  // Count 1 at 1000 to count 11 at 11000 makes 1000 ms a frame, so the entry with count 6 answers
  // 1000 + 5 * 1000 and not its own 6500.
  EXPECT_EQ(ms, 6000u);
  int count = 0;
  EXPECT_EQ(t.GetFramesAcquired(2, count), 1);
  EXPECT_EQ(count, 11);
  EXPECT_EQ(host.AssertionCount(), 1);
}

TEST_F(FrameTime, InterpolatedTimesCarryIntoTheDate) {
  CFrameTime t;
  t.SetCalcFrameTimes(1);
  ASSERT_EQ(t.SetFrameCount(2), 1);
  EXPECT_EQ(t.SetFrameTime(0, 1, CFrameTimeStamp(10, 0)), 1);
  EXPECT_EQ(t.SetFrameTime(1, 2, CFrameTimeStamp(12, 5)), 1);
  unsigned long date = 0, ms = 0;
  EXPECT_EQ(t.GetFrameTime(1, date, ms), 1);
  EXPECT_EQ(date, 12u);
  EXPECT_EQ(ms, 5u);
}

TEST_F(FrameTime, StopwatchReportsOnlySectionsOfAtLeastTheThreshold) {
  CStopwatch quick("quick", false);
  quick.Stop();
  if (quick.ElapsedMilliseconds() < 1) { // not when the machine stalled us
    EXPECT_FALSE(quick.Report());
  }

  CStopwatch slow("slow", false);
  Sleep(20);
  slow.Stop();
  EXPECT_GE(slow.ElapsedMilliseconds(), 15);
  const long threshold = CStopwatch::s_lReportThresholdMs;
  // The threshold is static and shared with other stopwatches, so it is saved first and put back
  // before the last check.
  CStopwatch::s_lReportThresholdMs = 1000;
  EXPECT_FALSE(slow.Report());
  CStopwatch::s_lReportThresholdMs = threshold;
  EXPECT_TRUE(slow.Report());
}
