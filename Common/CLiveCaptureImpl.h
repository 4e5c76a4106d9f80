// Live capture: the newest frames of the live stream are kept in a ring so
// that, when the user triggers a capture, the frames from just before the
// trigger and a set number after it read back as one short sequence. The live
// thread feeds AddFrame; the host's thread drives the capture through camera
// parameters and the driver options 300 (request), 301 (reset) and 302
// (complete now).
//
// Capture frame i is frame number m_iFrameAtStart - m_cFramesBefore + i
// (frame numbers count AddFrame calls from PrepareFrameList); index
// m_cFramesBefore is the first frame added after the request.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "CFrameTimeStamp.h"
#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

enum LiveCaptureStatus { keLiveCapStatusIdle = 0, keLiveCapStatusRequested = 1, keLiveCapStatusInCapture = 2 };

constexpr int32_t kiFrameAtStartNotSet = -1;

struct LIVE_FRAME_INFO {
  void* pFrameData = nullptr; // owned by the camera instance's frame memory
  CFrameTimeStamp stamp;
};

class CLiveCaptureImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  virtual ~CLiveCaptureImpl() = default;

  virtual BOOL IsLiveCaptureAvailable() { return TRUE; }
  [[nodiscard]] virtual BOOL GetLiveCaptureValue(int32_t selector, int64_t& value);
  virtual BOOL CanStartCapture() = 0;
  virtual void OnCaptureComplete() = 0;
  virtual void OnCaptureReset() = 0;

  // The driver options, forwarded by the camera instance.
  BOOL OptionAvailable(WORD idOption, WORD& available);
  BOOL ExecuteOption(WORD idOption, uint64_t a, uint64_t b, uint64_t c, uint64_t d, unsigned long& result);

  // Makes the ring one entry longer than a capture; kept entries stay.
  void PrepareFrameList();
  // On the live thread: keeps the frame and completes a requested capture
  // once enough frames followed the request.
  BOOL AddFrame(void* pFrameData, unsigned long date, unsigned long milliseconds);

  // Null unless a capture is complete and holds that frame.
  void* GetFrameData(int iFrame);
  // The frame's time: frames strictly between the oldest and the newest held
  // get evenly spaced times, those outside the held frames the nearer end's.
  [[nodiscard]] BOOL GetFrameInfo(int iFrame, unsigned long& date, unsigned long& milliseconds);

  int GetFrameCount() const { return m_cFramesBefore + m_cFramesAfter; }
  BOOL IsEnabled() const { return m_bEnabled != 0; }
  BOOL IsInCapture() const { return m_eCaptureStatus == keLiveCapStatusInCapture; }
  BOOL IsCaptureRequested() const { return m_eCaptureStatus == keLiveCapStatusRequested; }
  int GetFramesBeforeTrigger() const;
  int GetFramesAfterTrigger() const;
  int GetMissingFramesBefore() const;
  int GetLatestCaptureIndex() const;
  BOOL GetAbsoluteFrameNumber(int iFrame, int& frameNumber) const;
  BOOL HasFrames() const { return m_cFramesAcquired > 0; }
  BOOL GetNewestFrameTime(unsigned long& date, unsigned long& milliseconds) const;
  int GetFramesAcquired() const { return m_cFramesAcquired; }
  double GetFrameRate() const;

  BOOL IsCaptureStartable();
  [[nodiscard]] BOOL StartCapture();
  BOOL ResetCapture();
  void CompleteIfRequested();
  // A frame count as the host sets it: truncated, negative counts as 0.
  static int32_t ClampFramesBefore(double value);
  static int32_t ClampFramesAfter(double value) { return ClampFramesBefore(value); }

  int32_t m_iValueSelector = 0;
  // Shared by the live thread (AddFrame) and the host's thread.
  std::atomic<int32_t> m_eCaptureStatus{keLiveCapStatusIdle};
  std::atomic<int32_t> m_cFramesAcquired{0};
  std::atomic<int32_t> m_iFrameAtStart{kiFrameAtStartNotSet};
  std::vector<LIVE_FRAME_INFO> m_FrameInfoList;
  std::atomic<int32_t> m_cFramesBefore{10};
  std::atomic<int32_t> m_cFramesAfter{0};
  unsigned char m_bEnabled = 0;

private:
  bool HasRequest() const { return m_iFrameAtStart != kiFrameAtStartNotSet; }
  // The ring entry of capture frame i, -1 when the capture does not hold it.
  int _GetFrameInfoListIndex(int iFrame) const;
  // The frame counts and the switch change only while no capture runs.
  WORD SetWhileIdle(unsigned long idParm, double value);
};

} // namespace Camera
} // namespace Quilab
