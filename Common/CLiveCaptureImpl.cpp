/*
 * Keeps the latest live frames in a ring and, around a trigger, presents a window of them as a
 * capture. PrepareFrameList sizes the ring while idle, AddFrame fills it, and StartCapture marks
 * the trigger as the current frame count and moves the status from idle to requested. The capture
 * completes when enough frames have followed or when the host asks for it; ResetCapture leads back
 * to idle. Lookups turn a position in the window into a running frame number and then into a ring
 * entry. The live thread and the host's thread share the counts and the status.
 */
#include "CLiveCaptureImpl.h"

#include <algorithm>

#include "CSwitchParmImpl.h"
#include "VIAssert.h"

namespace Quilab {
namespace Camera {

namespace {
constexpr WORD kOptionRequest = 300, kOptionReset = 301, kOptionComplete = 302;
constexpr int kNotifyCaptureComplete = 201;

bool IsLiveCaptureId(unsigned long idParm) {
  switch (idParm) {
  case kVICamLiveCaptureFrameRate:
  case kVICamLiveCaptureStatus:
  case kVICamLiveCaptureFramesAcquired:
  case kVICamLiveCaptureFramesToGo:
  case kVICamLiveCaptureFramesAvailable:
  case kVICamLiveCaptureValue:
  case kVICamLiveCaptureValueSelect:
  case kVICamLiveCaptureEnable:
  case kVICamLiveCaptureFramesBefore:
  case kVICamLiveCaptureFramesAfter:
    return true;
  default:
    return false;
  }
}
} // namespace

// With this answer the value and its selector are reported as having no access, and reading the
// value gives 0.
BOOL CLiveCaptureImpl::GetLiveCaptureValue(int32_t, int64_t&) { return FALSE; }

WORD CLiveCaptureImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (!IsLiveCaptureId(idParm))
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CLiveCaptureImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (!IsLiveCaptureId(idParm))
    return 0;
  const bool available = IsLiveCaptureAvailable() != FALSE;
  int64_t probe = 0;
  switch (idParm) {
  case kVICamLiveCaptureValue:
    // The probe asks for value 1 whatever selector is set, so the access does not change with the
    // selection.
    access = available && GetLiveCaptureValue(1, probe) ? kVICamParmRead : kVICamParmNone;
    break;
  case kVICamLiveCaptureValueSelect:
    access = available && GetLiveCaptureValue(1, probe) ? kVICamParmWrite : kVICamParmNone;
    break;
  case kVICamLiveCaptureEnable:
  case kVICamLiveCaptureFramesBefore:
  case kVICamLiveCaptureFramesAfter:
    access = available ? kVICamParmReadWrite : kVICamParmNone;
    break;
  default:
    access = available ? kVICamParmRead : kVICamParmNone;
    break;
  }
  return 1;
}

WORD CLiveCaptureImpl::CamGetParm(unsigned long idParm, double& value) {
  if (!IsLiveCaptureId(idParm))
    return 0;
  if (!IsLiveCaptureAvailable()) {
    // When live capture is not available the value still reads as 0, while the other parameters
    // are declined.
    if (idParm != kVICamLiveCaptureValue)
      return 0;
    value = 0.0;
    return 1;
  }
  switch (idParm) {
  case kVICamLiveCaptureFrameRate:
    value = GetFrameRate();
    return 1;
  case kVICamLiveCaptureStatus:
    value = m_eCaptureStatus;
    return 1;
  case kVICamLiveCaptureFramesAcquired:
    value = m_cFramesAcquired;
    return 1;
  case kVICamLiveCaptureFramesToGo: {
    // With 10 frames wanted after the trigger and 4 arrived, 6 are left. Before a trigger the full
    // 10 are reported.
    const int c = m_cFramesAfter - GetFramesAfterTrigger();
    VI_ASSERT(c >= 0);
    value = c;
    return 1;
  }
  case kVICamLiveCaptureFramesAvailable:
    value = std::max(0, GetFramesBeforeTrigger() + GetFramesAfterTrigger());
    return 1;
  case kVICamLiveCaptureValue: {
    int64_t v = 0;
    value = GetLiveCaptureValue(m_iValueSelector, v) ? static_cast<double>(v) : 0.0;
    return 1;
  }
  case kVICamLiveCaptureEnable:
    value = m_bEnabled;
    return 1;
  case kVICamLiveCaptureFramesBefore:
    value = m_cFramesBefore;
    return 1;
  case kVICamLiveCaptureFramesAfter:
    value = m_cFramesAfter;
    return 1;
  default: // the value selector is write-only
    return 0;
  }
}

// The lookups use m_cFramesBefore and m_cFramesAfter afresh on each call, so a change during a
// capture would shift its frames. Such a change is dropped, but still answered with 1.
WORD CLiveCaptureImpl::SetWhileIdle(unsigned long idParm, double value) {
  if (m_eCaptureStatus != keLiveCapStatusIdle) {
    VI_ASSERT(FALSE);
    return 1;
  }
  if (idParm == kVICamLiveCaptureEnable) {
    m_bEnabled = static_cast<unsigned char>(SwitchValueOf(value));
    return 1;
  }
  if (idParm == kVICamLiveCaptureFramesBefore)
    m_cFramesBefore = ClampFramesBefore(value);
  else
    m_cFramesAfter = ClampFramesAfter(value);
  return 1;
}

WORD CLiveCaptureImpl::CamSetParm(unsigned long idParm, double value) {
  switch (idParm) {
  case kVICamLiveCaptureValueSelect:
    // Declined in every case, so that other keepers of the selector get it.
    if (IsLiveCaptureAvailable())
      m_iValueSelector = TruncTo32(value);
    return 0;
  case kVICamLiveCaptureEnable:
  case kVICamLiveCaptureFramesBefore:
  case kVICamLiveCaptureFramesAfter:
    if (!IsLiveCaptureAvailable())
      return 0;
    return SetWhileIdle(idParm, value);
  default:
    return 0;
  }
}

BOOL CLiveCaptureImpl::OptionAvailable(WORD idOption, WORD& available) {
  if (idOption != kOptionRequest && idOption != kOptionReset && idOption != kOptionComplete)
    return FALSE;
  available = IsLiveCaptureAvailable() ? 1 : 0;
  return TRUE;
}

BOOL CLiveCaptureImpl::ExecuteOption(WORD idOption, uint64_t, uint64_t, uint64_t, uint64_t, unsigned long& result) {
  switch (idOption) {
  case kOptionRequest:
    // The option counts as handled even when the capture cannot start; the result then holds 0.
    result = StartCapture() ? 1 : 0;
    return TRUE;
  case kOptionReset:
    result = ResetCapture() ? 1 : 0;
    return TRUE;
  case kOptionComplete:
    // Lets the host end a capture before all frames after the trigger have come. Without a request
    // it changes nothing, and the result is 1 all the same.
    CompleteIfRequested();
    result = 1;
    return TRUE;
  default:
    return FALSE;
  }
}

void CLiveCaptureImpl::PrepareFrameList() {
  VI_ASSERT(m_eCaptureStatus == keLiveCapStatusIdle);
  VI_ASSERT(m_iFrameAtStart == kiFrameAtStartNotSet);
  m_cFramesAcquired = 0;
  // The extra entry keeps the ring from being empty even when the frame count is 0. Resizing may
  // move the entries, so no frame may be added or read meanwhile.
  m_FrameInfoList.resize(static_cast<size_t>(std::max(0, GetFrameCount())) + 1);
}

// Stores the pointer and not the pixels, so the caller's buffer must keep the frame for as long as
// its ring entry can be looked up.
BOOL CLiveCaptureImpl::AddFrame(void* pFrameData, unsigned long date, unsigned long milliseconds) {
  const size_t n = m_FrameInfoList.size();
  VI_ASSERT(m_FrameInfoList.size() > 0);
  const int32_t frame = m_cFramesAcquired;
  if (n > 0) {
    // In a ring of 5 entries frame 7 goes to entry 2 and replaces frame 2.
    LIVE_FRAME_INFO& info = m_FrameInfoList[static_cast<size_t>(frame) % n];
    info.pFrameData = pFrameData;
    info.stamp.Set(date, milliseconds);
  }
  // The entry is written before the count moves on, so a reader that sees the
  // new count (or the completed status) sees the frame.
  m_cFramesAcquired = frame + 1;
  const int32_t start = m_iFrameAtStart;
  // Frame m_iFrameAtStart is the first after the trigger: with a start of 20, frame 24 makes 24 +
  // 1 - 20 = 5 and completes a capture that wants 5. Later frames pass the test as well, but
  // CompleteIfRequested then finds the status moved on and does nothing.
  const int32_t after = start == kiFrameAtStartNotSet ? 0 : frame + 1 - start;
  if (after >= m_cFramesAfter)
    CompleteIfRequested();
  return TRUE;
}

int32_t CLiveCaptureImpl::ClampFramesBefore(double value) { return std::max<int32_t>(0, TruncTo32(value)); }

BOOL CLiveCaptureImpl::IsCaptureStartable() {
  return GetFrameCount() > 0 && m_eCaptureStatus == keLiveCapStatusIdle && CanStartCapture();
}

BOOL CLiveCaptureImpl::StartCapture() {
  if (!IsCaptureStartable())
    return FALSE;
  VI_ASSERT(m_cFramesAcquired >= 0);
  VI_ASSERT(m_iFrameAtStart == kiFrameAtStartNotSet);
  // The trigger position is stored before the status changes, so a thread that sees the request
  // also finds where it began.
  m_iFrameAtStart = m_cFramesAcquired.load();
  m_eCaptureStatus = keLiveCapStatusRequested;
  // With no frames wanted after the trigger the capture is complete at once and need not wait for
  // the next live frame.
  if (m_cFramesAfter == 0)
    CompleteIfRequested();
  return TRUE;
}

BOOL CLiveCaptureImpl::ResetCapture() {
  VI_ASSERT(m_eCaptureStatus != keLiveCapStatusIdle);
  m_iFrameAtStart = kiFrameAtStartNotSet;
  m_eCaptureStatus = keLiveCapStatusIdle;
  // Counting from 0 again drops the frames in the ring, so the next capture can only reach back to
  // frames added after this reset.
  m_cFramesAcquired = 0;
  OnCaptureReset();
  return TRUE;
}

void CLiveCaptureImpl::CompleteIfRequested() {
  // The live thread and the host's thread may complete the capture at the
  // same moment; only one of them moves the status on and notifies.
  int32_t requested = keLiveCapStatusRequested;
  // The status moves before the hook and the notification run, so both find the capture already
  // completed.
  if (m_eCaptureStatus.compare_exchange_strong(requested, keLiveCapStatusInCapture)) {
    OnCaptureComplete();
    VInput::Callback_AppNotify(static_cast<tagECallbackAppNotify>(kNotifyCaptureComplete), 0);
  }
}

int CLiveCaptureImpl::GetFramesBeforeTrigger() const { return HasRequest() ? m_cFramesBefore.load() : 0; }

int CLiveCaptureImpl::GetFramesAfterTrigger() const {
  if (!HasRequest())
    return 0;
  // Live frames may go on after completion, so the count is capped: with a start of 20, 30 frames
  // acquired and 5 wanted, the answer is 5.
  return std::min<int32_t>(m_cFramesAfter, m_cFramesAcquired - m_iFrameAtStart);
}

int CLiveCaptureImpl::GetMissingFramesBefore() const {
  if (!HasRequest())
    return -1;
  // If 10 frames are wanted before the trigger but it came after only 4, the first 6 positions
  // have no frame. The result is therefore also the position of the oldest frame there is.
  return std::max<int32_t>(0, m_cFramesBefore - m_iFrameAtStart);
}

int CLiveCaptureImpl::GetLatestCaptureIndex() const {
  if (!HasRequest())
    return -1;
  // With 10 frames before the trigger and 5 arrived after it, the latest position is 14.
  return m_cFramesBefore + GetFramesAfterTrigger() - 1;
}

BOOL CLiveCaptureImpl::GetAbsoluteFrameNumber(int iFrame, int& frameNumber) const {
  VI_ASSERT(iFrame >= 0);
  if (!HasRequest())
    return FALSE;
  // With a start of 20 and 5 frames before, position 0 is frame 15 and position 5 is frame 20.
  // With a start of 3, position 0 would be frame -2, which did not exist, so the answer is FALSE.
  frameNumber = m_iFrameAtStart - m_cFramesBefore + iFrame;
  return frameNumber >= 0;
}

int CLiveCaptureImpl::_GetFrameInfoListIndex(int iFrame) const {
  VI_ASSERT(m_iFrameAtStart >= 0);
  const int32_t start = m_iFrameAtStart;
  const int64_t n = static_cast<int64_t>(start) - m_cFramesBefore + iFrame;
  // Frames after the trigger that have not arrived are not held; neither are
  // frames the ring has already overwritten with newer ones.
  const int64_t size = static_cast<int64_t>(m_FrameInfoList.size());
  const int64_t acquired = m_cFramesAcquired;
  if (n < 0 || n >= static_cast<int64_t>(start) + GetFramesAfterTrigger() || n < acquired - size)
    return kiFrameAtStartNotSet;
  VI_ASSERT(m_FrameInfoList.size() > 0);
  if (size == 0)
    return kiFrameAtStartNotSet;
  // With a start of 20, 5 frames before and 16 entries, position 7 is frame 22 and lies in entry
  // 6.
  return static_cast<int>(n % size);
}

void* CLiveCaptureImpl::GetFrameData(int iFrame) {
  // Frames are handed out only once the capture is complete. A position whose frame never came or
  // was overwritten gives null.
  if (!IsInCapture() || !HasRequest() || iFrame < 0 || iFrame >= GetFrameCount())
    return nullptr;
  const int index = _GetFrameInfoListIndex(iFrame);
  return index < 0 ? nullptr : m_FrameInfoList[static_cast<size_t>(index)].pFrameData;
}

// Gives times spread evenly between the oldest and the latest frame of the capture, not each
// frame's own stamp. Positions outside that range get the time of the nearer end, so both end
// frames must still be in the ring.
BOOL CLiveCaptureImpl::GetFrameInfo(int iFrame, unsigned long& date, unsigned long& milliseconds) {
  if (!IsInCapture() || !HasRequest())
    return FALSE;
  const int iOldestFrame = GetMissingFramesBefore();
  const int iLatestFrame = GetLatestCaptureIndex();
  const int oldest = _GetFrameInfoListIndex(iOldestFrame);
  const int latest = _GetFrameInfoListIndex(iLatestFrame);
  VI_ASSERT(_GetFrameInfoListIndex(iOldestFrame) != kiFrameAtStartNotSet);
  VI_ASSERT(_GetFrameInfoListIndex(iLatestFrame) != kiFrameAtStartNotSet);
  if (oldest < 0 || latest < 0)
    return FALSE;
  const CFrameTimeStamp& o = m_FrameInfoList[static_cast<size_t>(oldest)].stamp;
  const CFrameTimeStamp& l = m_FrameInfoList[static_cast<size_t>(latest)].stamp;
  if (iFrame <= iOldestFrame) {
    o.GetDateTime(date, milliseconds);
    return TRUE;
  }
  if (iFrame >= iLatestFrame) {
    l.GetDateTime(date, milliseconds);
    return TRUE;
  }
  if (iLatestFrame <= iOldestFrame) {
    VI_ASSERT(FALSE);
    return FALSE;
  }
  const long delta = CFrameTimeStamp::DiffMilliseconds(o.m_dwDate, o.m_dwTime, l.m_dwDate, l.m_dwTime);
  CFrameTimeStamp stamp = o;
  // For position 3 between 0 and 10, with ends 500 ms apart, 3 * 500 / 10 = 150 ms are added to
  // the oldest stamp. The product is formed in 64 bits so that long captures do not overflow it.
  stamp.AddMilliseconds(static_cast<long>(static_cast<int64_t>(iFrame - iOldestFrame) * delta /
                                          (iLatestFrame - iOldestFrame)));
  stamp.GetDateTime(date, milliseconds);
  return TRUE;
}

BOOL CLiveCaptureImpl::GetNewestFrameTime(unsigned long& date, unsigned long& milliseconds) const {
  const int32_t acquired = m_cFramesAcquired;
  if (acquired <= 0 || m_FrameInfoList.empty())
    return FALSE;
  // The count is one past the newest frame, hence the - 1.
  m_FrameInfoList[static_cast<size_t>(acquired - 1) % m_FrameInfoList.size()].stamp.GetDateTime(date, milliseconds);
  return TRUE;
}

double CLiveCaptureImpl::GetFrameRate() const {
  const int32_t acquired = m_cFramesAcquired;
  const size_t size = m_FrameInfoList.size();
  if (acquired < 2 || size == 0)
    return 0.0;
  const size_t n = std::min(static_cast<size_t>(acquired), size);
  // Once the ring has wrapped, the oldest frame is in the entry to be written next: with 7 frames
  // in 5 entries that is entry 2, and the newest frame is in entry 1.
  const size_t oldest = static_cast<size_t>(acquired) > size ? static_cast<size_t>(acquired) % size : 0;
  const size_t newest = static_cast<size_t>(acquired - 1) % size;
  const CFrameTimeStamp& o = m_FrameInfoList[oldest].stamp;
  const CFrameTimeStamp& l = m_FrameInfoList[newest].stamp;
  const long dwTimeDiff = CFrameTimeStamp::DiffMilliseconds(o.m_dwDate, o.m_dwTime, l.m_dwDate, l.m_dwTime);
  // Frames stamped within the same millisecond give no rate; returning 0 avoids dividing by zero.
  if (!(dwTimeDiff > 0)) {
    VI_ASSERT(dwTimeDiff > 0);
    return 0.0;
  }
  // Between n frames lie n - 1 intervals: 11 frames over 500 ms make 10 * 1000 / 500 = 20 frames
  // per second.
  return static_cast<double>(n - 1) * 1000.0 / dwTimeDiff;
}

} // namespace Camera
} // namespace Quilab
