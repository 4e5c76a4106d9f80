// A debugging aid: measures a section of code and writes "[n ms]: message"
// to the debugger output when the section took at least the reporting
// threshold.
#pragma once

namespace Quilab {
namespace Camera {

class CStopwatch {
public:
  explicit CStopwatch(const char* message, bool reportOnDestroy = true);
  ~CStopwatch();
  CStopwatch(const CStopwatch&) = delete;
  CStopwatch& operator=(const CStopwatch&) = delete;

  void Start();
  void Restart(const char* message);
  void Stop();
  // Returns whether a line was written.
  bool Report();
  long ElapsedMilliseconds() const;

  // Sections shorter than this are not reported.
  static long s_lReportThresholdMs;

private:
  const char* m_pszMessage;
  bool m_bReportOnDestroy;
  bool m_bStopped = false;
  bool m_bReported = false;
  unsigned long m_dwStartTicks = 0, m_dwStopTicks = 0;
  long long m_llStartCounter = 0, m_llStopCounter = 0;
};

} // namespace Camera
} // namespace Quilab
