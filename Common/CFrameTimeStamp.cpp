/*
 * Turns performance counter readings into the host's day and millisecond stamps and keeps one
 * entry per frame. SetFrameCount sizes the list first; stamping or reading an index outside it
 * returns 0. In plain mode an entry is the frame's own time. With m_bCalcFrameTimes set, an
 * entry's m_dwTime holds a frame count instead, and GetFrameTime works the time out from
 * m_FirstStamp and m_LastStamp, so the mode must not change between stamping and reading.
 */
#include "CFrameTimeStamp.h"

#include <windows.h>

#include <mutex>
#include <new>

#include "VIAssert.h"
#include "VInput.h"

namespace Quilab {
namespace Camera {

namespace {

struct TimeAnchor {
  unsigned long date = 0, milliseconds = 0;
  LARGE_INTEGER counter{}, frequency{};
  bool usable = false;
};

// call_once lets threads that stamp first at the same time share one anchor. Stamps count on from
// this moment, so a later change of the system clock does not make them jump.
const TimeAnchor& Anchor() {
  static TimeAnchor anchor;
  static std::once_flag once;
  std::call_once(once, [] {
    VInput::CurrentDateTime(anchor.date, anchor.milliseconds);
    // The counter is read straight after the host's clock, so that both describe the same moment.
    // If any call fails, usable stays false and SetCurrentTime asks the host's clock each time.
    anchor.usable = QueryPerformanceFrequency(&anchor.frequency) && anchor.frequency.QuadPart > 0 &&
                    QueryPerformanceCounter(&anchor.counter);
  });
  return anchor;
}

} // namespace

void CFrameTimeStamp::Set(unsigned long date, unsigned long milliseconds) {
  m_dwDate = date;
  m_dwTime = milliseconds;
}

CFrameTimeStamp CFrameTimeStamp::Later(unsigned long date, unsigned long long milliseconds,
                                       unsigned long long elapsed) {
  // For example 86,399,000 ms plus 2,500 elapsed gives 86,401,500, which becomes the next day at
  // 1,500 ms.
  const unsigned long long ms = milliseconds + elapsed;
  return CFrameTimeStamp(static_cast<unsigned long>(date + ms / kMillisecondsPerDay),
                         static_cast<unsigned long>(ms % kMillisecondsPerDay));
}

void CFrameTimeStamp::SetCurrentTime() {
  const TimeAnchor& anchor = Anchor();
  LARGE_INTEGER now;
  if (!anchor.usable || !QueryPerformanceCounter(&now)) {
    VInput::CurrentDateTime(m_dwDate, m_dwTime);
    return;
  }
  const unsigned long long ticks = static_cast<unsigned long long>(now.QuadPart - anchor.counter.QuadPart);
  // Multiplying before dividing keeps the milliseconds: at 10,000,000 ticks a second, 25,000 ticks
  // give 2 ms, where dividing first would give 0.
  const unsigned long long elapsed = ticks * 1000 / static_cast<unsigned long long>(anchor.frequency.QuadPart);
  VI_ASSERT(elapsed <= 0xFFFFFFFFull);
  *this = Later(anchor.date, anchor.milliseconds, elapsed);
}

void CFrameTimeStamp::GetDateTime(unsigned long& date, unsigned long& milliseconds) const {
  date = m_dwDate;
  milliseconds = m_dwTime;
}

void CFrameTimeStamp::AddMilliseconds(long milliseconds) {
  VI_ASSERT(static_cast<long long>(m_dwTime) >= -static_cast<long long>(milliseconds));
  long long ms = static_cast<long long>(m_dwTime) + milliseconds;
  long long date = m_dwDate;
  // A step back past midnight borrows whole days, so the stamp stays a time
  // of day.
  while (ms < 0 && date > 0) {
    // Day 10 at 1,000 ms less 2,000 ms gives -1,000, which becomes day 9 at 86,399,000 ms.
    ms += kMillisecondsPerDay;
    --date;
  }
  // Day 0 has no earlier day to borrow from, so the stamp stops at its midnight.
  if (ms < 0)
    ms = 0;
  *this = Later(static_cast<unsigned long>(date), static_cast<unsigned long long>(ms), 0);
}

long CFrameTimeStamp::DiffMilliseconds(unsigned long date1, unsigned long ms1, unsigned long date2,
                                       unsigned long ms2) {
  // Positive when the second stamp is the later one. The result is a 32-bit long on Windows, so
  // the stamps must lie less than about 24.8 days apart.
  return static_cast<long>((static_cast<long long>(date2) - static_cast<long long>(date1)) * kMillisecondsPerDay +
                           static_cast<long long>(ms2) - static_cast<long long>(ms1));
}

int CFrameTime::SetFrameCount(unsigned n) {
  try {
    m_Stamps.resize(n);
  } catch (const std::bad_alloc&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
  return 1;
}

int CFrameTime::StampFrame(int i) {
  if (!Inside(i))
    return 0;
  // A calculated entry needs a frame count, which this overload does not get, so it refuses.
  if (m_bCalcFrameTimes) {
    VI_ASSERT(false);
    return 0;
  }
  m_Stamps[i].SetCurrentTime();
  return 1;
}

int CFrameTime::StampFrame(int i, int framesUpToNow) {
  if (!Inside(i))
    return 0;
  CFrameTimeStamp now;
  now.SetCurrentTime();
  return SetFrameTime(i, framesUpToNow, now);
}

int CFrameTime::SetFrameTime(int i, const CFrameTimeStamp& stamp) {
  if (!Inside(i))
    return 0;
  VI_ASSERT(m_bCalcFrameTimes == 0);
  m_Stamps[i] = stamp;
  return 1;
}

int CFrameTime::SetFrameTime(int i, int framesUpToNow, const CFrameTimeStamp& stamp) {
  if (!Inside(i))
    return 0;
  if (!m_bCalcFrameTimes) {
    m_Stamps[i] = stamp;
    return 1;
  }
  VI_ASSERT(framesUpToNow > 0);
  // Entries must be stamped in order without gaps, as m_cFrameTimes - 1 is later taken as the
  // entry that belongs to m_LastStamp. Index 0 starts a new sequence.
  VI_ASSERT(i == 0 || i == m_cFrameTimes);
  if (i == 0)
    m_FirstStamp = stamp;
  else
    m_LastStamp = stamp;
  m_cFrameTimes = i + 1;
  m_Stamps[i] = CFrameTimeStamp(0, static_cast<unsigned long>(framesUpToNow));
  return 1;
}

int CFrameTime::GetFramesAcquired(int i, int& count) const {
  if (!Inside(i) || !m_bCalcFrameTimes)
    return 0;
  count = static_cast<int>(m_Stamps[i].m_dwTime);
  return 1;
}

int CFrameTime::GetFrameTime(int i, unsigned long& date, unsigned long& milliseconds) const {
  if (!Inside(i))
    return 0;
  if (!m_bCalcFrameTimes) {
    m_Stamps[i].GetDateTime(date, milliseconds);
    return 1;
  }
  // With one stamp there is nothing to interpolate; the range check covers a list that was
  // shortened after stamping.
  if (m_cFrameTimes < 2 || !Inside(m_cFrameTimes - 1)) {
    m_FirstStamp.GetDateTime(date, milliseconds);
    return 1;
  }
  const long n = static_cast<long>(m_Stamps[m_cFrameTimes - 1].m_dwTime);
  const long k = static_cast<long>(m_Stamps[i].m_dwTime);
  // A last count of 1 would make the division below one by zero.
  if (n - 1 == 0) {
    m_FirstStamp.GetDateTime(date, milliseconds);
    return 1;
  }
  const unsigned long span = static_cast<unsigned long>(
      (m_LastStamp.m_dwDate - m_FirstStamp.m_dwDate) * kMillisecondsPerDay + m_LastStamp.m_dwTime -
      m_FirstStamp.m_dwTime);
  // With a span of 900 ms, a last count n of 10 and a count k of 4, the offset is 900 / 9 * 3 =
  // 300 ms.
  long long offset = static_cast<long long>(static_cast<double>(span) / (n - 1) * (k - 1));
  if (offset < 0) // an entry that was never stamped holds the count 0
    offset = 0;
  const CFrameTimeStamp t =
      CFrameTimeStamp::Later(m_FirstStamp.m_dwDate, m_FirstStamp.m_dwTime, static_cast<unsigned long long>(offset));
  t.GetDateTime(date, milliseconds);
  return 1;
}

} // namespace Camera
} // namespace Quilab
