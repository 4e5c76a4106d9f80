/*
 * Measures the time from construction or Start up to Stop, or up to the moment of asking if it was
 * not stopped, and writes the result to the debugger. Start, Stop and ElapsedMilliseconds branch
 * on the same cached counter frequency, so counts and ticks are not mixed. Reporting marks the
 * section as done, which keeps Restart and the destructor from writing it a second time.
 */
#include "CStopwatch.h"

#include <windows.h>

#include <cstdio>

#include "VIAssert.h"

namespace Quilab {
namespace Camera {

long CStopwatch::s_lReportThresholdMs = 1;

namespace {

// 0: no performance counter; the tick count serves instead.
long long CounterFrequency() {
  static const long long frequency = [] {
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) ? f.QuadPart : 0LL;
  }();
  return frequency;
}

long long Counter() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

} // namespace

CStopwatch::CStopwatch(const char* message, bool reportOnDestroy)
    : m_pszMessage(message), m_bReportOnDestroy(reportOnDestroy) {
  Start();
}

CStopwatch::~CStopwatch() {
  if (m_bReportOnDestroy && !m_bReported)
    Report();
}

void CStopwatch::Start() {
  if (CounterFrequency() != 0)
    m_llStartCounter = Counter();
  else
    m_dwStartTicks = GetTickCount();
}

void CStopwatch::Restart(const char* message) {
  if (m_bReportOnDestroy && !m_bReported)
    Report();
  m_pszMessage = message;
  m_bStopped = false;
  m_bReported = false;
  Start();
}

void CStopwatch::Stop() {
  if (CounterFrequency() != 0)
    m_llStopCounter = Counter();
  else
    m_dwStopTicks = GetTickCount();
  m_bStopped = true;
}

long CStopwatch::ElapsedMilliseconds() const {
  const long long frequency = CounterFrequency();
  // Multiplying first keeps short times: 25,000 counts at 10,000,000 a second give 25,000,000 /
  // 10,000,000 = 2 ms, where dividing first would give 0.
  if (frequency != 0)
    return static_cast<long>(((m_bStopped ? m_llStopCounter : Counter()) - m_llStartCounter) * 1000 / frequency);
  return static_cast<long>((m_bStopped ? m_dwStopTicks : GetTickCount()) - m_dwStartTicks);
}

bool CStopwatch::Report() {
  VI_ASSERT(m_pszMessage != nullptr);
  // Set before the threshold test, so a section too short to be written still counts as reported.
  m_bReported = true;
  const long elapsed = ElapsedMilliseconds();
  if (elapsed < s_lReportThresholdMs)
    return false;
  char text[1024];
  const int n = std::snprintf(text, sizeof text, "[%ld ms]: %s\n", elapsed, m_pszMessage ? m_pszMessage : "");
  VI_ASSERT(n < static_cast<int>(sizeof text));
  OutputDebugStringA(text);
  return true;
}

} // namespace Camera
} // namespace Quilab
