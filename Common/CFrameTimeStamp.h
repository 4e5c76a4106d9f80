// Frame time stamps in the host's time base (day number, milliseconds of the
// day), taken from the performance counter and anchored once per process to
// the host's clock: precise to the millisecond and cheap to take.
#pragma once

#include <cstddef>
#include <vector>

namespace Quilab {
namespace Camera {

constexpr unsigned long kMillisecondsPerDay = 86400000;

class CFrameTimeStamp {
public:
  unsigned long m_dwDate = 0; // day number of VInput::CurrentDateTime
  unsigned long m_dwTime = 0; // milliseconds since midnight

  CFrameTimeStamp() = default;
  CFrameTimeStamp(unsigned long date, unsigned long milliseconds) : m_dwDate(date), m_dwTime(milliseconds) {}

  void Set(unsigned long date, unsigned long milliseconds);
  void SetCurrentTime();
  void GetDateTime(unsigned long& date, unsigned long& milliseconds) const;
  void AddMilliseconds(long milliseconds);

  static long DiffMilliseconds(unsigned long date1, unsigned long ms1, unsigned long date2, unsigned long ms2);
  // The stamp elapsed milliseconds after (date, milliseconds), whole days
  // carried into the date.
  static CFrameTimeStamp Later(unsigned long date, unsigned long long milliseconds, unsigned long long elapsed);
};

// One time stamp per frame. With m_bCalcFrameTimes set only the first and
// the last stamp are taken and the frames between are interpolated from the
// frame counts the entries hold.
class CFrameTime {
public:
  int m_bCalcFrameTimes = 0;
  CFrameTimeStamp m_FirstStamp;
  CFrameTimeStamp m_LastStamp;
  int m_cFrameTimes = 0;
  std::vector<CFrameTimeStamp> m_Stamps;

  void SetCalcFrameTimes(int bCalc) { m_bCalcFrameTimes = bCalc; }
  [[nodiscard]] int SetFrameCount(unsigned n);
  unsigned GetFrameCount() const { return static_cast<unsigned>(m_Stamps.size()); }
  [[nodiscard]] int StampFrame(int i);
  [[nodiscard]] int StampFrame(int i, int framesUpToNow);
  [[nodiscard]] int SetFrameTime(int i, const CFrameTimeStamp& stamp);
  [[nodiscard]] int SetFrameTime(int i, int framesUpToNow, const CFrameTimeStamp& stamp);
  [[nodiscard]] int GetFramesAcquired(int i, int& count) const;
  [[nodiscard]] int GetFrameTime(int i, unsigned long& date, unsigned long& milliseconds) const;

private:
  bool Inside(int i) const { return i >= 0 && static_cast<size_t>(i) < m_Stamps.size(); }
};

} // namespace Camera
} // namespace Quilab
