/*
 * Makes two cameras answer the host as one, with camera 1 on the left of the joined frame and
 * camera 2 on the right. A parameter is matched against the dual view's own ids first and then
 * goes to the camera chosen by m_iParmTarget or, at -1, to both or to camera 1 for both. The
 * selected stream state and the cameras' dual modes pick the sequence path: threads released
 * together, snap sequences stepped frame by frame, or plain sequence calls. Setup, start, status
 * and end each work out that path anew, so the state must hold from setup to end.
 */
#include "CDualViewCameraInstance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CFrameTimeStamp.h"
#include "CHardDiskStreamImpl.h"
#include "CLiveCaptureImpl.h"
#include "VIAssert.h"

namespace Quilab {
namespace Camera {

namespace {
const char kSection[] = "Dual Camera";
const char kStreamKey[] = "Stream Camera State";
const char kLiveKey[] = "Live Camera State";
constexpr unsigned short kOptionSoftwareTrigger = 105;
constexpr unsigned short kOptionRestore = 114;
constexpr unsigned short kOptionCameraOnly = 108;
const tagECallbackAppNotify kNotifyPreviewImage = static_cast<tagECallbackAppNotify>(100);
const ECallbackAppRequestAction kRequestClosePreview = static_cast<ECallbackAppRequestAction>(100);
constexpr long kPreviewFrame = -3;

// The channel name of a dual view outlives the call; every dual view shares it.
char g_szChannelName[CDualViewCameraInstance::kTextSize] = {};

// Camera settings that camera 2 takes from camera 1 before a sequence, so
// that both expose and read out alike.
const unsigned long kSharedSettings[] = {
    kVICamExposureTimeInMSec, kVICamHBin,     kVICamVBin,           kVICamGainEnum,
    kVICamShutterEnable,      kVICamBlackLevel, kVICamTransferSpeed, 0x801c207,
    kVICamCameraStateEnum,    kVICamSequenceCameraStateEnum, 0x8a0c801, 0x8a0c802,
    kVICamShtrOpenMode,       kVICamClearMode, kVICamClearCount,     kVICamBaselineOffsetEnum,
    kVICamBaselineClampEnable};

// "%s & %s", cut to the buffer.
void JoinNames(char (&out)[CDualViewCameraInstance::kTextSize], const char* a, const char* b) {
  // A null name counts as empty, so null and "B" give " & B". snprintf ends the text with a zero
  // even when it has to cut it.
  std::snprintf(out, sizeof out, "%s & %s", a != nullptr ? a : "", b != nullptr ? b : "");
}

// Catches a camera that leaves something other than TRUE or FALSE in the flag.
BOOL IsHandledFlag(BOOL handled) { return handled == TRUE || handled == FALSE; }

const char* StateText(int32_t state) {
  switch (state) {
  case keOptimizeForSynchronization: return "Optimize for Synchronization";
  case keOptimizeForSpeed: return "Optimize for Speed";
  default: return nullptr;
  }
}
} // namespace

// Both pointers are used at once without a test, so they must be valid here and for as long as the
// dual view is in use. The destructor does not delete them, so they stay with the caller.
CDualViewCameraInstance::CDualViewCameraInstance(HINSTANCE hInstance, ICameraInstance* camera1,
                                                 ICameraInstance* camera2)
    : m_hInstance(hInstance), m_Camera1(camera1), m_Camera2(camera2) {
  JoinNames(m_szName, m_Camera1->GetInstanceName(), m_Camera2->GetInstanceName());
  JoinNames(m_szSizeText, m_Camera1->GetInstanceSizeText(), m_Camera2->GetInstanceSizeText());
  BOOL handled = FALSE;
  // Both state lists are still empty, so no sequence mode is selected and the question goes on to
  // the cameras themselves.
  const unsigned short access = CamParmAvailable(kVICamAcquireByTrigger, handled);
  const WORD byTrigger = handled && access != 0 ? 1 : 0;
  m_SeqByTrigger.m_bSequenceByTriggerAvailable = byTrigger;
  m_SeqByTrigger.m_bSequenceByFirstTriggerAvailable = byTrigger;
  RebuildLiveCameraStates();
  RebuildStreamCameraStates();
  // Comes after both rebuilds, because a loaded index is clamped against the length of its list.
  PersistIndices(false);
}

CDualViewCameraInstance::~CDualViewCameraInstance() { PersistIndices(true); }

// Saves both state indices when write is true, from the destructor, and loads them otherwise, from
// the constructor. Without a module handle nothing is saved or loaded and the indices keep their
// current values.
void CDualViewCameraInstance::PersistIndices(bool write) {
  if (m_hInstance == nullptr)
    return;
  if (write) {
    VInput::Callback_PersistWriteLong(m_hInstance, kSection, kStreamKey, m_iStreamCameraState);
    VInput::Callback_PersistWriteLong(m_hInstance, kSection, kLiveKey, m_iLiveCameraState);
    return;
  }
  m_iStreamCameraState =
      static_cast<short>(VInput::Callback_PersistReadLong(m_hInstance, kSection, kStreamKey, m_iStreamCameraState));
  // The list may be shorter than when the index was saved: a saved 1 with a single state left
  // becomes 0.
  ClampIndex(m_iStreamCameraState, m_StreamCameraStates.size());
  m_iLiveCameraState =
      static_cast<short>(VInput::Callback_PersistReadLong(m_hInstance, kSection, kLiveKey, m_iLiveCameraState));
  ClampIndex(m_iLiveCameraState, m_LiveCameraStates.size());
}

// Brings an index into 0 to length - 1. For an empty list the result is -1, which SelectedIs
// refuses; the lower test comes first, so a later call with a filled list turns that -1 back into
// 0.
void CDualViewCameraInstance::ClampIndex(short& index, size_t length) {
  if (index < 0)
    index = 0;
  if (static_cast<size_t>(index) >= length)
    index = static_cast<short>(static_cast<int>(length) - 1);
}

// The option decides whether the list begins with synchronization, so the list must be rebuilt at
// once or the index would point at the wrong state.
void CDualViewCameraInstance::SetLiveSyncOption(unsigned short flag) {
  m_bLiveSyncOption = flag;
  RebuildLiveCameraStates();
}

void CDualViewCameraInstance::SetStreamSyncOption(unsigned short flag) {
  m_bStreamSyncOption = flag;
  RebuildStreamCameraStates();
}

// The order matters because the selection is stored as a position. With both states present, 0 is
// synchronization and 1 is speed; with the option off, speed moves to 0. An index that no longer
// fits is clamped at the end.
void CDualViewCameraInstance::RebuildLiveCameraStates() {
  m_LiveCameraStates.clear();
  if (m_bLiveSyncOption)
    m_LiveCameraStates.push_back(keOptimizeForSynchronization);
  if (m_Camera1->IsFocusModeAvailable() && m_Camera2->IsFocusModeAvailable())
    m_LiveCameraStates.push_back(keOptimizeForSpeed);
  ClampIndex(m_iLiveCameraState, m_LiveCameraStates.size());
}

void CDualViewCameraInstance::RebuildStreamCameraStates() {
  m_StreamCameraStates.clear();
  if (m_bStreamSyncOption)
    m_StreamCameraStates.push_back(keOptimizeForSynchronization);
  // Speed is offered only if both cameras answer the sequence-information id and both give an
  // access of exactly 1. Separate flags keep one camera's answer from hiding the other's silence.
  BOOL h1 = FALSE, h2 = FALSE;
  const unsigned short a1 = m_Camera1->CamParmAvailable(kVICamSequenceInfo, h1);
  const unsigned short a2 = m_Camera2->CamParmAvailable(kVICamSequenceInfo, h2);
  if (h1 && h2 && a1 == 1 && a2 == 1)
    m_StreamCameraStates.push_back(keOptimizeForSpeed);
  ClampIndex(m_iStreamCameraState, m_StreamCameraStates.size());
}

// A negative index or one past the end answers false, so an empty list means that no state is
// selected.
static bool SelectedIs(const std::vector<int32_t>& list, short index, int32_t state) {
  return index >= 0 && static_cast<size_t>(index) < list.size() && list[index] == state;
}

BOOL CDualViewCameraInstance::_IsUsingTimedStreaming() const {
  return SelectedIs(m_StreamCameraStates, m_iStreamCameraState, keOptimizeForSpeed);
}

// Needs the synchronization state and two cameras in timed mode. If synchronization is selected
// for a master and slave pair or for software-triggered cameras, neither this nor
// _IsUsingTimedStreaming holds, and the sequence methods take their last branch.
BOOL CDualViewCameraInstance::_IsUsingDualDevSequence() const {
  return SelectedIs(m_StreamCameraStates, m_iStreamCameraState, keOptimizeForSynchronization) &&
         m_Camera1->GetDualCamMode() == keDualCamTimed && m_Camera2->GetDualCamMode() == keDualCamTimed;
}

BOOL CDualViewCameraInstance::_IsLiveOptimizedForSpeed() const {
  return SelectedIs(m_LiveCameraStates, m_iLiveCameraState, keOptimizeForSpeed);
}

// Null means that no single camera is chosen; callers then use both cameras or let camera 1 speak
// for both. A value other than -1, 0 or 1 asserts and also gives null, so callers test IsBadTarget
// first.
ICameraInstance* CDualViewCameraInstance::TargetCamera() {
  if (m_iParmTarget == 0)
    return m_Camera1;
  if (m_iParmTarget == 1)
    return m_Camera2;
  if (m_iParmTarget != -1)
    VI_ASSERT(FALSE);
  return nullptr;
}

// Merges two different accesses. Read-write on camera 1 yields to whatever camera 2 allows, so
// read-write and read give read; none or write on camera 1 stands as it is. Read on camera 1
// expects read-write on camera 2, and drops to none if camera 2 offers none.
unsigned short CDualViewCameraInstance::CombineAccess(unsigned short u1, unsigned short u2) {
  if (u1 == u2)
    return u1;
  switch (u1) {
  case kVICamParmReadWrite: return u2;
  case kVICamParmNone:
  case kVICamParmWrite: return u1;
  case kVICamParmRead:
    VI_ASSERT(u2 == kVICamParmReadWrite);
    return u2 == kVICamParmNone ? kVICamParmNone : kVICamParmRead;
  default: return u1;
  }
}

// ---- parameters -------------------------------------------------------

namespace {
bool IsStateId(unsigned long id) { return id == kVICamDualLiveCameraState || id == kVICamDualStreamCameraState; }
bool IsTriggerId(unsigned long id) { return id == kVICamSequenceByTrigger || id == kVICamSequenceByFirstTrigger; }
bool IsPreviewId(unsigned long id) { return id == kVICamSequencePreview || id == kVICamSequencePreviewInterval; }
} // namespace

// handled starts as TRUE for the dual view's own ids and goes back to FALSE before a camera is
// asked, so from there the camera's answer decides. With no target set, camera 1 gives the type
// for both.
unsigned short CDualViewCameraInstance::CamParmType(unsigned long idParm, BOOL& handled) {
  handled = TRUE;
  switch (idParm) {
  case kVICamIsDualView:
  case kVICamDualParmTarget:
  case kVICamDualLiveCameraState:
  case kVICamDualStreamCameraState:
  case kVICamDualFrameTimeDiff:
  case kVICamDualTimeDiffFrame:
    return VInput::GetParmTypeFromId(idParm);
  default:
    break;
  }
  // The preview and device-sequence ids belong to the dual view only while it steps the snap
  // sequences itself. In the other modes they fall through to the cameras.
  if (_IsUsingDualDevSequence() && IsPreviewId(idParm)) {
    WORD type = 0;
    handled = m_SeqPreview.CamParmType(idParm, type) != 0;
    return type;
  }
  if (_IsUsingDualDevSequence() && idParm == kVICamDeviceSequence) {
    WORD type = 0;
    handled = CDeviceSequenceImpl::CamParmType(idParm, type) != 0;
    return type;
  }
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return 0;
  }
  ICameraInstance* target = TargetCamera();
  return (target != nullptr ? target : m_Camera1)->CamParmType(idParm, handled);
}

// Works from the specific to the general: fixed ids, then ids whose owner depends on the sequence
// mode, then the target camera, and last a merge of both cameras. The early returns leave handled
// at TRUE, even where the access is none.
unsigned short CDualViewCameraInstance::CamParmAvailable(unsigned long idParm, BOOL& handled) {
  handled = TRUE;
  const BOOL aux = m_Camera1->AuxiliaryCapability() && m_Camera2->AuxiliaryCapability();
  switch (idParm) {
  case kVICamIsDualView: return kVICamParmRead;
  case kVICamDualParmTarget: return kVICamParmReadWrite;
  // A single state leaves nothing to choose, so either state id is offered only from two states
  // up.
  case kVICamDualLiveCameraState:
    return m_LiveCameraStates.size() >= 2 ? kVICamParmReadWrite : kVICamParmNone;
  case kVICamDualStreamCameraState:
    return m_StreamCameraStates.size() >= 2 ? kVICamParmReadWrite : kVICamParmNone;
  case kVICamDualFrameTimeDiff: return aux ? kVICamParmRead : kVICamParmNone;
  case kVICamDualTimeDiffFrame: return aux ? kVICamParmWrite : kVICamParmNone;
  case kVICamSequenceCircularModeEnable: return kVICamParmNone;
  case kVICamDualCamera2Parm: return m_Camera2->CamParmAvailable(idParm, handled);
  default: break;
  }
  if (_IsUsingDualDevSequence() && IsPreviewId(idParm)) {
    WORD access = 0;
    handled = m_SeqPreview.CamParmAvailable(idParm, access) != 0;
    return access;
  }
  if (_IsUsingDualDevSequence() && idParm == kVICamDeviceSequence)
    return IsDeviceSequenceAvailable() ? kVICamParmReadWrite : kVICamParmNone;
  if (IsTriggerId(idParm)) {
    // In timed streaming each camera handles its own trigger, so an access counts only if both
    // cameras know the id and agree on it. Otherwise the answer is none, still marked as handled.
    if (_IsUsingTimedStreaming()) {
      BOOL h1 = FALSE, h2 = FALSE;
      const unsigned short a1 = m_Camera1->CamParmAvailable(idParm, h1);
      const unsigned short a2 = m_Camera2->CamParmAvailable(idParm, h2);
      return h1 && h2 && a1 == a2 ? a1 : static_cast<unsigned short>(kVICamParmNone);
    }
    if (!_IsUsingDualDevSequence())
      VI_ASSERT(_IsUsingTimedStreaming());
    WORD access = 0;
    handled = m_SeqByTrigger.CamParmAvailable(idParm, access) != 0;
    VI_ASSERT(handled == TRUE);
    return access;
  }
  // Hard-disk streaming is offered in timed streaming alone; in other modes the ids are refused
  // before either camera is asked.
  if (CHardDiskStreamImpl::IsHardDiskStreamParm(idParm) && !_IsUsingTimedStreaming())
    return kVICamParmNone;

  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return 0;
  }
  if (ICameraInstance* target = TargetCamera())
    return target->CamParmAvailable(idParm, handled);
  BOOL h1 = FALSE, h2 = FALSE;
  const unsigned short a1 = m_Camera1->CamParmAvailable(idParm, h1);
  const unsigned short a2 = m_Camera2->CamParmAvailable(idParm, h2);
  // A parameter that only one camera knows counts as handled but unavailable, and one that neither
  // knows stays unhandled. CombineAccess therefore sees only real answers from both.
  if (!h1 || !h2) {
    handled = h1 || h2;
    return kVICamParmNone;
  }
  handled = TRUE;
  return CombineAccess(a1, a2);
}

// With no target set, camera 1 alone judges the value, although CamSetParm then writes it to both
// cameras.
double CDualViewCameraInstance::CamValidateParm(unsigned long idParm, double first, double second, BOOL& handled) {
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return 0.0;
  }
  ICameraInstance* target = TargetCamera();
  const double result = (target != nullptr ? target : m_Camera1)->CamValidateParm(idParm, first, second, handled);
  VI_ASSERT(IsHandledFlag(handled));
  return result;
}

// Follows the same order as CamParmAvailable, so that an id is set where its access was answered.
// The dual view's own ids return from the switch; the rest go to the target camera or, with none,
// to both.
void CDualViewCameraInstance::CamSetParm(unsigned long idParm, double value, BOOL& handled) {
  handled = TRUE;
  switch (idParm) {
  case kVICamDualParmTarget: {
    const short target = LowWordOf(value);
    if (target >= -1 && target <= 1) {
      m_iParmTarget = target;
      return;
    }
    break; // an unknown target is the cameras' business
  }
  case kVICamDualCamera2Parm:
    m_Camera2->CamSetParm(idParm, value, handled);
    return;
  case kVICamCameraInfo:
    ShowCameraInfo();
    return;
  case kVICamDualLiveCameraState: {
    // The host counts states from 1, so 2 picks index 1; 0 or a number past the list changes
    // nothing but still counts as handled. The live state also stays fixed while LiveThreadProc
    // runs, because OnLiveThreadStop expects the speed state that the start saw.
    const int index = LowWordOf(value) - 1;
    if (index >= 0 && static_cast<size_t>(index) < m_LiveCameraStates.size() && !m_bInLiveThreadProc)
      m_iLiveCameraState = static_cast<short>(index);
    return;
  }
  case kVICamDualStreamCameraState: {
    const int index = LowWordOf(value) - 1;
    if (index >= 0 && static_cast<size_t>(index) < m_StreamCameraStates.size())
      m_iStreamCameraState = static_cast<short>(index);
    return;
  }
  case kVICamDualTimeDiffFrame:
    m_idTimeDiffFrame = TruncTo32(value);
    return;
  // Swallowed as handled, so neither camera receives circular mode. This agrees with the access of
  // none and the value 0 given for the same id.
  case kVICamSequenceCircularModeEnable:
    return;
  default:
    break;
  }
  if (_IsUsingDualDevSequence() && IsPreviewId(idParm)) {
    handled = m_SeqPreview.CamSetParm(idParm, value) != 0;
    return;
  }
  if (_IsUsingDualDevSequence() && idParm == kVICamDeviceSequence) {
    handled = CDeviceSequenceImpl::CamSetParm(idParm, value) != 0;
    return;
  }
  // Only snap-sequence stepping keeps the trigger choice here, where SetupSequence picks it up. In
  // the other modes the cameras take the value.
  if (IsTriggerId(idParm) && _IsUsingDualDevSequence()) {
    handled = m_SeqByTrigger.CamSetParm(idParm, value) != 0;
    VI_ASSERT(handled);
    return;
  }
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return;
  }
  if (ICameraInstance* target = TargetCamera()) {
    target->CamSetParm(idParm, value, handled);
    return;
  }
  // Each camera gets a flag of its own, so the second call cannot overwrite the first answer. The
  // caller sees camera 1's flag.
  BOOL handled2 = FALSE;
  m_Camera1->CamSetParm(idParm, value, handled);
  m_Camera2->CamSetParm(idParm, value, handled2);
  VI_ASSERT(handled == handled2);
}

// Answers the dual view's own ids first, then asks the target camera. With no target, camera 1
// answers alone except for seven ids about counts, sizes and progress, which are combined from
// both cameras.
double CDualViewCameraInstance::CamGetParm(unsigned long idParm, BOOL& handled) {
  handled = TRUE;
  switch (idParm) {
  case kVICamIsDualView: return 1.0;
  case kVICamDualParmTarget: return m_iParmTarget;
  case kVICamDualCamera2Parm: return m_Camera2->CamGetParm(idParm, handled);
  // Turned back to the host's count from 1; the index -1 of an empty list reads as 0.
  case kVICamDualLiveCameraState: return m_iLiveCameraState + 1;
  case kVICamDualStreamCameraState: return m_iStreamCameraState + 1;
  case kVICamDualFrameTimeDiff: {
    // The frame is the one last set through kVICamDualTimeDiffFrame, so that id has to be set
    // first. A difference needs all four numbers: if any of them is 0, the answer is 0.0.
    unsigned long d1 = 0, t1 = 0, d2 = 0, t2 = 0;
    m_Camera1->GetFrameTime(m_idTimeDiffFrame, d1, t1);
    m_Camera2->GetFrameTime(m_idTimeDiffFrame, d2, t2);
    if (d1 == 0 || t1 == 0 || d2 == 0 || t2 == 0)
      return 0.0;
    return static_cast<double>(CFrameTimeStamp::DiffMilliseconds(d1, t1, d2, t2));
  }
  case kVICamSequenceCircularModeEnable: return 0.0;
  case kVICamLiveCaptureStatus: {
    BOOL h2 = FALSE;
    const int s1 = static_cast<int>(m_Camera1->CamGetParm(idParm, handled));
    const int s2 = static_cast<int>(m_Camera2->CamGetParm(idParm, h2));
    if (s1 != keLiveCapStatusIdle && s1 != keLiveCapStatusRequested && s1 != keLiveCapStatusInCapture)
      VI_ASSERT(FALSE);
    // Requested outranks in capture, and in capture outranks idle. One idle camera beside one in
    // capture therefore reads as in capture.
    if (s1 == keLiveCapStatusRequested || s2 == keLiveCapStatusRequested)
      return keLiveCapStatusRequested;
    if (s1 == keLiveCapStatusInCapture || s2 == keLiveCapStatusInCapture) {
      if (s2 != keLiveCapStatusIdle)
        VI_ASSERT(s2 == keLiveCapStatusInCapture);
      return keLiveCapStatusInCapture;
    }
    return keLiveCapStatusIdle;
  }
  default: break;
  }
  if (_IsUsingDualDevSequence() && IsPreviewId(idParm)) {
    double value = 0.0;
    handled = m_SeqPreview.CamGetParm(idParm, value) != 0;
    return value;
  }
  if (_IsUsingDualDevSequence() && idParm == kVICamDeviceSequence) {
    double value = 0.0;
    handled = CDeviceSequenceImpl::CamGetParm(idParm, value) != 0;
    return value;
  }
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return 0.0;
  }
  if (ICameraInstance* target = TargetCamera())
    return target->CamGetParm(idParm, handled);

  const double v1 = m_Camera1->CamGetParm(idParm, handled);
  // A filter that keeps camera 2 from being asked for ordinary ids; those in the list go on to be
  // combined below.
  switch (idParm) {
  case kVICamLiveCaptureFramesAcquired:
  case kVICamLiveCaptureFramesAvailable:
  case kVICamLiveCaptureFramesToGo:
  case kVICamSequenceHardDiskCount:
  case kVICamSequenceHardDiskNeededInBytes:
  case kVICamSequenceBufferBytes:
  case kVICamSequenceProgress:
    break;
  default:
    return v1;
  }
  BOOL handled2 = FALSE;
  // While the dual view steps the sequences itself, the progress is the number SequenceStatus last
  // recorded. It moves only when the host polls the status, and camera 2 is not asked.
  if (idParm == kVICamSequenceProgress && _IsUsingDualDevSequence())
    return m_iLastSnapSequenceProgress;
  const double v2 = m_Camera2->CamGetParm(idParm, handled2);
  VI_ASSERT(handled2 == handled);
  switch (idParm) {
  // A joined frame exists only once both halves do, so counts of 12 and 10 give 10. Frames still
  // to go take the larger number for the same reason: 3 and 5 give 5.
  case kVICamLiveCaptureFramesAcquired:
  case kVICamLiveCaptureFramesAvailable: return std::min(v1, v2);
  case kVICamLiveCaptureFramesToGo: return std::max(v1, v2);
  case kVICamSequenceProgress:
    if (_IsUsingTimedStreaming()) {
      VI_ASSERT(handled2 != FALSE);
      return std::min(v1, v2);
    }
    // Outside timed streaming the two progress values are averaged without rounding, so 4 and 5
    // give 4.5.
    return (v1 + v2) / 2;
  // Disk counts, disk bytes and buffer bytes add up, since each camera reports only its own share.
  default: return v1 + v2;
  }
}

// The states run from 1 to the length of their list, in line with the numbers CamSetParm accepts.
// An empty list gives a maximum of 0, below the minimum.
void CDualViewCameraInstance::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum,
                                              unsigned short& flags, BOOL& handled) {
  handled = TRUE;
  if (IsStateId(idParm)) {
    const auto& list = idParm == kVICamDualLiveCameraState ? m_LiveCameraStates : m_StreamCameraStates;
    minimum = 1.0;
    maximum = static_cast<double>(list.size());
    flags = 2;
    return;
  }
  if (idParm == kVICamDualCamera2Parm) {
    m_Camera2->CamGetParmRange(idParm, minimum, maximum, flags, handled);
    return;
  }
  if (_IsUsingDualDevSequence() && IsPreviewId(idParm)) {
    WORD f = 0;
    handled = m_SeqPreview.CamGetParmRange(idParm, minimum, maximum, f) != 0;
    flags = f;
    return;
  }
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return;
  }
  ICameraInstance* target = TargetCamera();
  (target != nullptr ? target : m_Camera1)->CamGetParmRange(idParm, minimum, maximum, flags, handled);
}

unsigned short CDualViewCameraInstance::CamGetStringParm(unsigned long idParm, char* buffer, long size,
                                                         BOOL& handled) {
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return 0;
  }
  ICameraInstance* target = TargetCamera();
  return (target != nullptr ? target : m_Camera1)->CamGetStringParm(idParm, buffer, size, handled);
}

// A text goes to both cameras unless a target is set, and camera 1's answer is returned. Reading a
// text, in contrast, asks one camera only.
unsigned short CDualViewCameraInstance::CamSetStringParm(unsigned long idParm, const char* text, BOOL& handled) {
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return 0;
  }
  if (ICameraInstance* target = TargetCamera())
    return target->CamSetStringParm(idParm, text, handled);
  BOOL handled2 = FALSE;
  const unsigned short b1 = m_Camera1->CamSetStringParm(idParm, text, handled);
  const unsigned short b2 = m_Camera2->CamSetStringParm(idParm, text, handled2);
  VI_ASSERT(handled == handled2);
  VI_ASSERT(b1 == b2);
  return b1;
}

void CDualViewCameraInstance::SeqListText(const std::vector<int32_t>& list, short value, unsigned short size,
                                          char* buffer) {
  const int index = value - 1;
  const char* text = index >= 0 && static_cast<size_t>(index) < list.size() ? StateText(list[index]) : nullptr;
  if (text == nullptr) {
    VI_ASSERT(FALSE);
    text = "???";
  }
  if (buffer != nullptr && size > 0)
    std::snprintf(buffer, size, "%s", text);
}

void CDualViewCameraInstance::CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer,
                                             BOOL& handled) {
  handled = TRUE;
  if (IsStateId(idParm)) {
    SeqListText(idParm == kVICamDualLiveCameraState ? m_LiveCameraStates : m_StreamCameraStates, value, size,
                buffer);
    return;
  }
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return;
  }
  ICameraInstance* target = TargetCamera();
  (target != nullptr ? target : m_Camera1)->CamGetParmText(idParm, value, size, buffer, handled);
}

// The state counts come from the same lists as the maximum in CamGetParmRange, so the host can
// list the texts for 1 up to this count.
short CDualViewCameraInstance::CamGetParmValueCount(unsigned long idParm, BOOL& handled) {
  handled = TRUE;
  if (idParm == kVICamDualLiveCameraState)
    return static_cast<short>(m_LiveCameraStates.size());
  if (idParm == kVICamDualStreamCameraState)
    return static_cast<short>(m_StreamCameraStates.size());
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return 0;
  }
  ICameraInstance* target = TargetCamera();
  return (target != nullptr ? target : m_Camera1)->CamGetParmValueCount(idParm, handled);
}

// With no target set, both cameras receive the same pointer, whereas CamGetParmPtr returns one
// camera's pointer only.
void CDualViewCameraInstance::CamSetParmPtr(unsigned long idParm, void* value, BOOL& handled) {
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return;
  }
  if (ICameraInstance* target = TargetCamera()) {
    target->CamSetParmPtr(idParm, value, handled);
    return;
  }
  BOOL handled2 = FALSE;
  m_Camera1->CamSetParmPtr(idParm, value, handled);
  m_Camera2->CamSetParmPtr(idParm, value, handled2);
  VI_ASSERT(handled == handled2);
}

void* CDualViewCameraInstance::CamGetParmPtr(unsigned long idParm, BOOL& handled) {
  handled = FALSE;
  if (IsBadTarget()) {
    VI_ASSERT(FALSE);
    return nullptr;
  }
  ICameraInstance* target = TargetCamera();
  return (target != nullptr ? target : m_Camera1)->CamGetParmPtr(idParm, handled);
}

void CDualViewCameraInstance::ShowCameraInfo() {
  std::string info;
  // Adds one camera's heading and text. A camera whose text is null or empty adds nothing, not
  // even its name, and the blank lines go in only when a block already stands before it.
  auto block = [&](ICameraInstance* camera) {
    char text[4096] = {};
    const char* t = camera->GetInfoText();
    if (t != nullptr)
      std::snprintf(text, sizeof text, "%s", t);
    if (text[0] == '\0')
      return;
    if (!info.empty())
      info += "\n\n\n";
    info += camera->GetInstanceName();
    info += "\n";
    info += std::string(60, '-');
    info += "\n";
    info += text;
  };
  block(m_Camera1);
  block(m_Camera2);
  // The host's message box takes at most this much.
  constexpr size_t kInfoSize = 8192;
  VI_ASSERT(info.size() < kInfoSize);
  // Each camera text is cut to 4095 characters, so two full ones make 8190 and the headings can
  // carry the sum past the limit. Cutting to 8191 leaves room for the ending zero.
  if (info.size() >= kInfoSize)
    info.resize(kInfoSize - 1);
  VInput::Callback_MessageBox(info.empty() ? "No information available." : info.c_str(), GetInstanceName(), 64);
}

// ---- simple operations ------------------------------------------------

unsigned short CDualViewCameraInstance::AuxiliaryCapability() {
  // The dual view puts this question to its cameras directly. A call on the dual view itself is a
  // programming error: it asserts and answers 0. The same holds for the two timed-streaming
  // methods that follow.
  VI_ASSERT(FALSE);
  return 0;
}
unsigned short CDualViewCameraInstance::GetTimedStreamingFlag() {
  VI_ASSERT(FALSE);
  return 0;
}
void CDualViewCameraInstance::SetTimedStreamingFlag(unsigned short) { VI_ASSERT(FALSE); }

// The smaller count keeps every channel valid on both cameras: 3 and 2 give 2.
short CDualViewCameraInstance::GetChannelCount() {
  return std::min(m_Camera1->GetChannelCount(), m_Camera2->GetChannelCount());
}
void CDualViewCameraInstance::SetChannel(short channel) {
  m_Camera1->SetChannel(channel);
  m_Camera2->SetChannel(channel);
}
// SetChannel gives both cameras the same channel, so camera 1 can answer for both; the assert
// reports a camera whose channel was changed on its own.
short CDualViewCameraInstance::GetChannel() {
  VI_ASSERT(m_Camera1->GetChannel() == m_Camera2->GetChannel());
  return m_Camera1->GetChannel();
}
unsigned short CDualViewCameraInstance::GetChannelType(short channel) {
  VI_ASSERT(m_Camera1->GetChannelType(channel) == m_Camera2->GetChannelType(channel));
  return m_Camera1->GetChannelType(channel);
}
// Camera 1's name is copied into the shared buffer, so the returned text lasts only until the next
// call. A null name becomes an empty text.
const char* CDualViewCameraInstance::GetChannelName(short channel) {
  const char* name = m_Camera1->GetChannelName(channel);
  std::snprintf(g_szChannelName, sizeof g_szChannelName, "%s", name != nullptr ? name : "");
  return g_szChannelName;
}

// Needs the speed state and an answer of exactly 1 from both cameras; another nonzero answer
// counts as no.
int CDualViewCameraInstance::IsFocusModeAvailable() {
  return _IsLiveOptimizedForSpeed() && m_Camera1->IsFocusModeAvailable() == 1 &&
         m_Camera2->IsFocusModeAvailable() == 1;
}
int CDualViewCameraInstance::IsFocusDeviceImageAllowed() {
  return _IsLiveOptimizedForSpeed() && m_Camera1->IsFocusDeviceImageAllowed() == 1 &&
         m_Camera2->IsFocusDeviceImageAllowed() == 1;
}

// Only the speed state runs a live thread, so in any other state the answer is 0 and no camera is
// touched. Both cameras are asked to start even if the first one fails.
int CDualViewCameraInstance::OnLiveThreadStart() {
  if (!_IsLiveOptimizedForSpeed())
    return 0;
  const int ok1 = m_Camera1->OnLiveThreadStart();
  const int ok2 = m_Camera2->OnLiveThreadStart();
  if (!ok1 || !ok2) {
    // The start has failed whatever the stop answers; it only undoes what
    // the camera that did start began.
    static_cast<void>(OnLiveThreadStop());
    return 0;
  }
  return 1;
}

int CDualViewCameraInstance::OnLiveThreadStop() {
  if (!_IsLiveOptimizedForSpeed()) {
    VI_ASSERT(FALSE);
    return 1;
  }
  // Both stops run before their answers are combined, so a failure of camera 1 does not skip
  // camera 2.
  const int ok1 = m_Camera1->OnLiveThreadStop();
  const int ok2 = m_Camera2->OnLiveThreadStop();
  return ok1 && ok2 ? 1 : 0;
}

// Thread entry for one camera. The argument lies on the stack of the dual view's LiveThreadProc,
// which stays there until this routine has returned.
static DWORD WINAPI DualLiveThreadRoutine(LPVOID pArg) {
  auto* pArgInfo = static_cast<DUAL_CAMERA_ARG*>(pArg);
  VI_ASSERT(pArgInfo != NULL);
  VI_ASSERT(pArgInfo->m_Camera != NULL);
  VI_ASSERT(pArgInfo->m_pThreadData != NULL);
  return pArgInfo->m_Camera->LiveThreadProc(*pArgInfo->m_pThreadData);
}

// Runs each camera's own LiveThreadProc on a thread of its own and returns only when both have
// ended. That wait is what keeps the two data copies and the two arguments valid, since they live
// on this stack.
unsigned long CDualViewCameraInstance::LiveThreadProc(FOCUS_THREAD_DATA& data) {
  if (!_IsLiveOptimizedForSpeed()) {
    VI_ASSERT(FALSE);
    return 1;
  }
  // Blocks a change of the live state through CamSetParm until both threads are done.
  m_bInLiveThreadProc = TRUE;
  // Both cameras write the one focus image; only camera 1's thread repaints.
  FOCUS_THREAD_DATA data1 = data, data2 = data;
  data1.bRepaint = 1;
  data2.bRepaint = 0;
  DUAL_CAMERA_ARG arg1{m_Camera1, &data1}, arg2{m_Camera2, &data2};
  HANDLE threads[2] = {::CreateThread(nullptr, 0, DualLiveThreadRoutine, &arg1, 0, nullptr),
                       ::CreateThread(nullptr, 0, DualLiveThreadRoutine, &arg2, 0, nullptr)};
  // A thread that could not be created has a null handle and is skipped, so the other camera still
  // runs and is waited for.
  for (HANDLE h : threads)
    if (h != nullptr) {
      ::WaitForSingleObject(h, INFINITE);
      ::CloseHandle(h);
    }
  m_bInLiveThreadProc = FALSE;
  return 1;
}

// Trigger types are set on each camera by SetupSequence and AsyncSnapStart according to its dual
// mode, so the dual view takes none for itself.
void CDualViewCameraInstance::SetSnapTriggerType(TriggerType) { VI_ASSERT(FALSE); }
void CDualViewCameraInstance::SetSequenceTriggerType(TriggerType) { VI_ASSERT(FALSE); }

// The frames stand side by side, so widths add up while the height is camera 1's: two cameras of
// 1024 by 1024 make 2048 by 1024.
unsigned short CDualViewCameraInstance::GetMaxFrameWidth() {
  VI_ASSERT(m_Camera1->GetMaxFrameWidth() == m_Camera2->GetMaxFrameWidth());
  return static_cast<unsigned short>(m_Camera1->GetMaxFrameWidth() + m_Camera2->GetMaxFrameWidth());
}
unsigned short CDualViewCameraInstance::GetMaxFrameHeight() {
  VI_ASSERT(m_Camera1->GetMaxFrameHeight() == m_Camera2->GetMaxFrameHeight());
  return m_Camera1->GetMaxFrameHeight();
}
// Doubles camera 1's width, which is right only while both frames are equally wide; ReadRow places
// its seam on the same assumption.
unsigned short CDualViewCameraInstance::GetFrameWidth(long idFrame) {
  VI_ASSERT(m_Camera1->GetFrameWidth(idFrame) == m_Camera2->GetFrameWidth(idFrame));
  return static_cast<unsigned short>(2 * m_Camera1->GetFrameWidth(idFrame));
}
unsigned short CDualViewCameraInstance::GetFrameHeight(long idFrame) {
  VI_ASSERT(m_Camera1->GetFrameHeight(idFrame) == m_Camera2->GetFrameHeight(idFrame));
  return m_Camera1->GetFrameHeight(idFrame);
}
unsigned short CDualViewCameraInstance::GetFrameDepth(long idFrame) {
  VI_ASSERT(m_Camera1->GetFrameDepth(idFrame) == m_Camera2->GetFrameDepth(idFrame));
  return m_Camera1->GetFrameDepth(idFrame);
}
unsigned short CDualViewCameraInstance::GetFrameBitDepth(long idFrame) {
  VI_ASSERT(m_Camera1->GetFrameBitDepth(idFrame) == m_Camera2->GetFrameBitDepth(idFrame));
  return m_Camera1->GetFrameBitDepth(idFrame);
}
// The sum grows when either camera fetches a frame, so the host notices a change in either half.
unsigned long CDualViewCameraInstance::GetFrameSeed(long idFrame) {
  return m_Camera1->GetFrameSeed(idFrame) + m_Camera2->GetFrameSeed(idFrame);
}
// Camera 1's time stands for the joined frame; the distance to camera 2's is read through
// kVICamDualFrameTimeDiff.
void CDualViewCameraInstance::GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) {
  m_Camera1->GetFrameTime(idFrame, date, milliseconds);
}
unsigned short CDualViewCameraInstance::FrameAvailable(long idFrame) {
  VI_ASSERT(m_Camera1->FrameAvailable(idFrame) == m_Camera2->FrameAvailable(idFrame));
  return m_Camera1->FrameAvailable(idFrame);
}

// Fills one row of the joined frame from one camera or from both. With 512 pixels per camera, x
// 500 and count 100 take 12 pixels from camera 1 and the other 88 from column 0 of camera 2. The
// buffer must hold count pixels of the given depth.
void CDualViewCameraInstance::ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
                                      unsigned char* buffer) {
  const int cxFrame = m_Camera1->GetFrameWidth(idFrame);
  VI_ASSERT(m_Camera2->GetFrameWidth(idFrame) == cxFrame);
  // The row lies wholly in the right half: column 600 of a frame with 512 pixels per camera is
  // column 88 of camera 2.
  if (x >= cxFrame) {
    m_Camera2->ReadRow(idFrame, static_cast<short>(x - cxFrame), y, count, depth, buffer);
    return;
  }
  if (x + count <= cxFrame) {
    m_Camera1->ReadRow(idFrame, x, y, count, depth, buffer);
    return;
  }
  const int k = cxFrame - x; // pixels left of the seam
  // The seam can fall inside a byte of one-bit pixels, so two bit rows cannot simply be put end to
  // end. Both parts are read with one byte per pixel into a temporary row and packed afterwards.
  if (depth == 1) {
    VI_ASSERT(x >= 0);
    if (x < 0)
      return; // a bit row cannot start left of the frame
    std::unique_ptr<unsigned char[]> pRow(new (std::nothrow) unsigned char[count]);
    VI_ASSERT(pRow != NULL);
    if (pRow == nullptr)
      return;
    m_Camera1->ReadRow(idFrame, x, y, static_cast<unsigned short>(k), 8, pRow.get());
    m_Camera2->ReadRow(idFrame, 0, y, static_cast<unsigned short>(count - k), 8, pRow.get() + k);
    // The buffer holds the requested pixels from its first bit, as in a row
    // that one camera serves alone; packing at bit x would write past it.
    Copy8to1(pRow.get(), buffer, 0, count);
    return;
  }
  VI_ASSERT(depth == 8 || depth == 16 || depth == 24 || depth == 48);
  const int b = depth / 8;
  // A negative x keeps its gap at the start of the buffer. With x -10, count 600 and 512 pixels
  // per camera, k is 522: camera 1 writes 512 pixels after a gap of 10, and camera 2 writes the
  // last 78. The gap itself is left as the caller had it.
  const int x1 = std::max<int>(x, 0);
  unsigned char* out = buffer + (x < 0 ? -x * b : 0);
  m_Camera1->ReadRow(idFrame, static_cast<short>(x1), y, static_cast<unsigned short>(cxFrame - x1), depth, out);
  m_Camera2->ReadRow(idFrame, 0, y, static_cast<unsigned short>(count - k), depth, out + (cxFrame - x1) * b);
}

void CDualViewCameraInstance::EnableROI(unsigned short enable) {
  m_Camera1->EnableROI(enable);
  m_Camera2->EnableROI(enable);
}
unsigned short CDualViewCameraInstance::GetROIState() { return m_Camera1->GetROIState(); }

// Selector 0 is the joined frame's own region and goes through the rules of the shorter SetROI.
// Other selectors go unchanged to both cameras, and camera 2's answer is returned.
unsigned short CDualViewCameraInstance::SetROI(unsigned short selector, short x, short y, unsigned short cx,
                                               unsigned short cy) {
  if (selector == 0) {
    SetROI(x, y, cx, cy);
    return TRUE;
  }
  m_Camera1->SetROI(selector, x, y, cx, cy);
  return m_Camera2->SetROI(selector, x, y, cx, cy);
}

// An empty rectangle is ignored. The whole joined frame and its centred half are recognised by
// their exact numbers; any other rectangle is taken as a region that both cameras share.
void CDualViewCameraInstance::SetROI(short x, short y, unsigned short cx, unsigned short cy) {
  if (cx == 0 || cy == 0)
    return;
  const int W = GetMaxFrameWidth(), H = GetMaxFrameHeight();
  if (x == 0 && y == 0 && cx == W && cy == H) {
    m_Camera1->SetROI(0, 0, static_cast<unsigned short>(W), static_cast<unsigned short>(H));
    m_Camera2->SetROI(0, 0, static_cast<unsigned short>(W), static_cast<unsigned short>(H));
  } else if (x == W / 4 && y == H / 4 && cx == W / 2 && cy == H / 2) {
    // The centred half of the joined frame becomes the centred half of each camera. For a joined
    // width of 2048 the host gives x 512 and width 1024, and each camera of 1024 gets x 256 and
    // width 512.
    const int w = m_Camera1->GetMaxFrameWidth(), h = m_Camera1->GetMaxFrameHeight();
    VI_ASSERT(m_Camera2->GetMaxFrameWidth() == w);
    VI_ASSERT(m_Camera2->GetMaxFrameHeight() == h);
    for (ICameraInstance* c : {m_Camera1, m_Camera2})
      c->SetROI(static_cast<short>(w / 4), static_cast<short>(h / 4), static_cast<unsigned short>(w / 2),
                static_cast<unsigned short>(h / 2));
  } else {
    // Both cameras get the same region, so the left edge must lie within one camera. An edge in
    // the right half asserts and is moved over: 1100 with a camera width of 1024 becomes 76.
    const int w = m_Camera1->GetMaxFrameWidth();
    int left = x;
    if (left >= w) {
      VI_ASSERT(FALSE);
      left -= w;
    }
    // An edge at 900 with a width of 200 would end at 1100, past a camera of 1024 pixels, so both
    // regions stay as they were.
    if (left < w && w < left + cx)
      return; // a rectangle across the seam has no meaning for either camera
    m_Camera1->SetROI(static_cast<short>(left), y, cx, cy);
    m_Camera2->SetROI(static_cast<short>(left), y, cx, cy);
  }
  // GetFrameWidth and ReadRow depend on equal widths, so a camera that rounded its region
  // differently shows up here.
  VI_ASSERT(m_Camera1->GetFrameWidth(0) == m_Camera2->GetFrameWidth(0));
}

unsigned short CDualViewCameraInstance::GetROI(unsigned short selector, short& x, short& y, unsigned short& cx,
                                               unsigned short& cy) {
  if (selector == 0) {
    GetROI(x, y, cx, cy);
    return TRUE;
  }
  return m_Camera1->GetROI(selector, x, y, cx, cy);
}

// Answers in camera 1's own coordinates and not in those of the joined frame.
void CDualViewCameraInstance::GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) {
  m_Camera1->GetROI(x, y, cx, cy);
}

const char* CDualViewCameraInstance::GetInfoText() {
  VI_ASSERT(FALSE);
  return "";
}

// Options 400 and 401 are camera 2's alone. For the others the cameras should agree, and camera
// 1's answer is returned.
unsigned short CDualViewCameraInstance::OptionAvailable(unsigned short idOption) {
  if (idOption == 400 || idOption == 401)
    return m_Camera2->OptionAvailable(idOption);
  const unsigned short w1 = m_Camera1->OptionAvailable(idOption);
  VI_ASSERT(w1 == m_Camera2->OptionAvailable(idOption));
  return w1;
}

unsigned long CDualViewCameraInstance::ExecuteOption(unsigned short idOption, unsigned long long a,
                                                     unsigned long long b, unsigned long long c,
                                                     unsigned long long d) {
  // This routing has to match OptionAvailable, or an option would be offered by one camera and run
  // on the other.
  if (idOption == 400 || idOption == 401)
    return m_Camera2->ExecuteOption(idOption, a, b, c, d);
  if (idOption == kOptionCameraOnly)
    return m_Camera1->ExecuteOption(idOption, a, b, c, d);
  // Both cameras run the option, camera 1 first, so an option with side effects takes place once
  // on each of them.
  const unsigned long dw1 = m_Camera1->ExecuteOption(idOption, a, b, c, d);
  const unsigned long dw2 = m_Camera2->ExecuteOption(idOption, a, b, c, d);
  VI_ASSERT(dw1 == dw2);
  return dw1;
}

// ---- acquisition ------------------------------------------------------

static DWORD WINAPI DualSyncStartRoutine(LPVOID pArg, bool asyncSnap) {
  // Reports that this thread is ready and then sleeps until the shared event is set, so the time
  // taken to create the threads does not separate the two starts. The camera's answer becomes the
  // thread's exit code.
  auto* pArgInfo = static_cast<DUAL_CAMERA_SYNC_ARG*>(pArg);
  VI_ASSERT(pArgInfo != NULL);
  VI_ASSERT(pArgInfo->m_Camera != NULL);
  VI_ASSERT(pArgInfo->m_hEventReady != NULL);
  VI_ASSERT(pArgInfo->m_hEventWait != NULL);
  ::SetEvent(pArgInfo->m_hEventReady);
  ::WaitForSingleObject(pArgInfo->m_hEventWait, INFINITE);
  return asyncSnap ? pArgInfo->m_Camera->AsyncSnapStart(pArgInfo->m_idFrame) : pArgInfo->m_Camera->StartSequence();
}
static DWORD WINAPI DualStartSequenceRoutine(LPVOID pArg) { return DualSyncStartRoutine(pArg, false); }
static DWORD WINAPI DualAsyncSnapRoutine(LPVOID pArg) { return DualSyncStartRoutine(pArg, true); }

// Starts both cameras from two threads that wait on one event and returns when both calls have
// come back. On false, u1 and u2 are both 0. The arguments may live on this stack because each
// created thread is waited for before the return.
bool CDualViewCameraInstance::StartBothTogether(bool asyncSnap, long idFrame, unsigned short& u1,
                                                unsigned short& u2) {
  u1 = u2 = 0;
  // A manual-reset event, so a single SetEvent releases both threads and also lets a thread that
  // reaches the wait late pass straight through.
  HANDLE go = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DUAL_CAMERA_SYNC_ARG args[2] = {{m_Camera1, 0, idFrame, ::CreateEventA(nullptr, TRUE, FALSE, nullptr), go},
                                  {m_Camera2, 1, idFrame, ::CreateEventA(nullptr, TRUE, FALSE, nullptr), go}};
  HANDLE threads[2] = {};
  const bool events = go != nullptr && args[0].m_hEventReady != nullptr && args[1].m_hEventReady != nullptr;
  if (events)
    for (int i = 0; i < 2; ++i)
      threads[i] = ::CreateThread(nullptr, 0, asyncSnap ? DualAsyncSnapRoutine : DualStartSequenceRoutine, &args[i],
                                  0, nullptr);
  bool ok = events && threads[0] != nullptr && threads[1] != nullptr;
  // The event is set even if only one thread was created, because that thread would otherwise wait
  // forever and so would the loop below.
  if (events) {
    // A camera whose thread never came has no ready event to wait for.
    for (int i = 0; i < 2; ++i)
      if (threads[i] != nullptr)
        ::WaitForSingleObject(args[i].m_hEventReady, INFINITE);
    ::SetEvent(go);
  }
  DWORD codes[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    if (threads[i] == nullptr)
      continue;
    ::WaitForSingleObject(threads[i], INFINITE);
    // The exit code is read after the thread has ended and before its handle is closed; without it
    // the camera's answer is unknown and the whole start counts as failed.
    if (!::GetExitCodeThread(threads[i], &codes[i]))
      ok = false;
    ::CloseHandle(threads[i]);
  }
  for (HANDLE h : {go, args[0].m_hEventReady, args[1].m_hEventReady})
    if (h != nullptr)
      ::CloseHandle(h);
  if (!ok)
    return false;
  u1 = static_cast<unsigned short>(codes[0]);
  u2 = static_cast<unsigned short>(codes[1]);
  return true;
}

// Runs the step once for each nonzero slot: with only the host's value in slot 0 it runs once, and
// with both slots at 0 not at all.
void CDualViewCameraInstance::DeviceSequenceStep(void (*step)()) {
  for (double value : m_DeviceSequence)
    if (value != 0.0)
      step();
}

unsigned short CDualViewCameraInstance::Snap(long idFrame) {
  if (!m_Camera1->FrameAvailable(idFrame) || !m_Camera2->FrameAvailable(idFrame))
    return 0;
  // The asynchronous way comes first, because it lets both exposures overlap. If camera 1 refuses
  // it, the cameras snap one after the other.
  if (m_Camera1->AsyncSnapStart(idFrame)) {
    const unsigned short r = m_Camera2->AsyncSnapStart(idFrame);
    // Camera 2's refusal skips only its own wait. Camera 1 has already begun, so its frame is
    // waited for in either case, and the 0 from camera 2 is then returned.
    if (r != 0)
      while (m_Camera2->AsyncSnapStatus(idFrame) != 0)
        ::Sleep(0);
    while (m_Camera1->AsyncSnapStatus(idFrame) != 0)
      ::Sleep(0);
    return r;
  }
  const unsigned short retVal1 = m_Camera1->Snap(idFrame);
  const unsigned short retVal2 = m_Camera2->Snap(idFrame);
  VI_ASSERT(retVal1 == retVal2);
  return retVal1;
}

// Aligns camera 2 with camera 1, prepares both for the current path, and returns 1 only if that
// worked. The restore setting and the status threads are dealt with only after success, so a
// failed setup leaves neither behind.
unsigned short CDualViewCameraInstance::SetupSequence(long frames) {
  short x = 0, y = 0;
  unsigned short cx = 0, cy = 0;
  m_Camera1->GetROI(x, y, cx, cy);
  m_Camera2->SetROI(x, y, cx, cy);
  m_Camera2->EnableROI(m_Camera1->GetROIState());
  // A setting that camera 1 does not know is skipped. One that it does know is expected to exist
  // on camera 2 as well, which the assert checks.
  for (unsigned long id : kSharedSettings) {
    BOOL handled = FALSE;
    const double value = m_Camera1->CamGetParm(id, handled);
    if (!handled)
      continue;
    m_Camera2->CamSetParm(id, value, handled);
    VI_ASSERT(handled);
  }

  unsigned short result = 0;
  if (_IsUsingTimedStreaming()) {
    BOOL handled = FALSE;
    // Clears the device sequence on camera 2 only, and only if it has one; camera 1's setting is
    // left in force.
    if (m_Camera2->CamParmAvailable(kVICamDeviceSequence, handled) != 0 && handled) {
      m_Camera2->CamSetParm(kVICamDeviceSequence, 0.0, handled);
      VI_ASSERT(handled == TRUE);
    }
    m_Camera2->CamSetParm(kVICamSequencePreview, 0.0, handled);
    unsigned short u[2] = {0, 0};
    int i = 0;
    for (ICameraInstance* c : {m_Camera1, m_Camera2}) {
      // The flag is up only during this one call, so a camera sees timed streaming while it sets
      // up and at no other time.
      c->SetTimedStreamingFlag(1);
      u[i++] = c->SetupSequence(frames);
      c->SetTimedStreamingFlag(0);
    }
    VI_ASSERT(u[0] == u[1]);
    result = u[0];
  } else {
    const int eMode1 = m_Camera1->GetDualCamMode(), eMode2 = m_Camera2->GetDualCamMode();
    switch (eMode1) {
    case keDualCamMaster: {
      VI_ASSERT(eMode2 == keDualCamSlave);
      // The slave takes its frames from an external trigger, and the type has to be in place
      // before its setup runs.
      m_Camera2->SetSequenceTriggerType(eMode2 == keDualCamSlave ? keTrigTypeExternal : keTrigTypeNone);
      BOOL handled = FALSE;
      if (m_Camera1->CamParmAvailable(kVICamDeviceSequence, handled) != 0 && handled) {
        m_Camera1->CamSetParm(kVICamDeviceSequence, 0.0, handled);
        VI_ASSERT(handled == TRUE);
      }
      const unsigned short u1 = m_Camera1->SetupSequence(frames);
      const unsigned short u2 = m_Camera2->SetupSequence(frames);
      VI_ASSERT(u1 == u2);
      result = u1;
      break;
    }
    case keDualCamTimed: {
      VI_ASSERT(eMode2 == keDualCamTimed);
      m_iLastSnapSequenceProgress = 0;
      // The host's trigger choice counts only while triggering is available; otherwise the snap
      // sequences are set up with 0.
      const int trigger = m_SeqByTrigger.IsSequenceByTriggerAvailable() ? m_SeqByTrigger.m_eSequenceTriggerMode : 0;
      // Both cameras must answer 1. If only one does, it is ended again and the result stays 0, so
      // no half-prepared pair is left.
      const unsigned short u1 = m_Camera1->SetupSnapSequence(frames, trigger);
      const unsigned short u2 = m_Camera2->SetupSnapSequence(frames, trigger);
      if (u1 == 1 && u2 == 1)
        result = 1;
      else if (u1 == 1)
        m_Camera1->EndSequence();
      else if (u2 == 1)
        m_Camera2->EndSequence();
      break;
    }
    case keDualCamSoftwareTrigger: {
      VI_ASSERT(eMode2 == keDualCamSoftwareTrigger);
      // SequenceStatus compares the frame counts with this number to decide on the next trigger,
      // so it must start at 0 or the first frames of a new sequence would release nothing.
      m_iLastSnapSequenceProgress = 0;
      // The cameras' own trigger type for frames released by driver option 105.
      m_Camera1->SetSequenceTriggerType(static_cast<TriggerType>(4));
      m_Camera2->SetSequenceTriggerType(static_cast<TriggerType>(4));
      const unsigned short u1 = m_Camera1->SetupSequence(frames);
      const unsigned short u2 = m_Camera2->SetupSequence(frames);
      VI_ASSERT(u1 == u2);
      result = u1;
      break;
    }
    default:
      VI_ASSERT(FALSE);
      break;
    }
  }

  if (result == 1) {
    BOOL handled = FALSE;
    const unsigned short access = CamParmAvailable(kVICamSequenceRestoreParm, handled);
    if (_IsUsingTimedStreaming() && handled && access == kVICamParmReadWrite && OptionAvailable(kOptionRestore) == 1) {
      // Remembers that 0 was written to the restore setting of both cameras. SequenceStatus then
      // runs the restore option once both are idle, and EndSequence writes the 1 back.
      m_bRestoreSequenceParm = TRUE;
      BOOL handled2 = FALSE;
      m_Camera1->CamSetParm(kVICamSequenceRestoreParm, 0.0, handled);
      m_Camera2->CamSetParm(kVICamSequenceRestoreParm, 0.0, handled2);
      VI_ASSERT(handled == TRUE);
      VI_ASSERT(handled2 == TRUE);
    } else {
      m_bRestoreSequenceParm = FALSE;
    }
    // The threads are started here and get their signal from StartSequence, or are stopped there
    // if the start fails.
    if (_IsUsingStatusThreads()) {
      m_StatusThread1.Start(m_Camera1);
      m_StatusThread2.Start(m_Camera2);
    }
  }
  return result;
}

// Starts both cameras along the path that SetupSequence prepared, and then signals or stops the
// status threads according to the result. Each path leaves both answers at 0 if it could not start
// the pair.
unsigned short CDualViewCameraInstance::StartSequence() {
  unsigned short u1 = 0, u2 = 0;
  if (_IsUsingTimedStreaming()) {
    // A start that failed leaves both answers 0, which the host gets.
    static_cast<void>(StartBothTogether(false, 0, u1, u2));
  } else if (_IsUsingDualDevSequence()) {
    // The devices are initialised and take their first step before either camera starts, so that
    // the first frame meets them in place.
    DeviceSequenceStep(&VInput::Callback_DevSequenceInitialize);
    DeviceSequenceStep(&VInput::Callback_DevSequenceFirstStep);
    // Tells SequenceStatus that the devices still owe one step for the frame now being taken.
    m_bSnapStepPending = TRUE;
    const unsigned short s1 = m_Camera1->StartSnapSequence();
    const unsigned short s2 = m_Camera2->StartSnapSequence();
    if (s1 == 1 && s2 == 1) {
      u1 = u2 = 1;
      m_SeqPreview.m_cSequenceImages = 0;
      VI_ASSERT(m_SeqPreview.m_pimSequencePreview == NULL);
      // The preview image is fetched only if the host asked for one. Without it the pointer stays
      // null, and SequenceStatus then sends no preview notice.
      if (m_SeqPreview.m_bSequencePreview) {
        m_SeqPreview.m_pimSequencePreview =
            VInput::Callback_VIGetDeviceImage(VInput::Callback_VIGetActiveDevice(), kPreviewFrame);
        VInput::Callback_SetImageName(m_SeqPreview.m_pimSequencePreview, "Stream Acquisition Preview", 0);
      }
    } else if (s1 == 1) {
      m_Camera1->EndSequence();
    } else if (s2 == 1) {
      m_Camera2->EndSequence();
    }
  } else {
    // Camera 2 first: as a slave it must wait for camera 1's trigger.
    u2 = m_Camera2->StartSequence();
    u1 = m_Camera1->StartSequence();
    // Both cameras are started and waiting at this point, so one ExecuteOption call can release
    // the first frame on each. SequenceStatus releases the later ones.
    if (m_Camera1->GetDualCamMode() == keDualCamSoftwareTrigger &&
        m_Camera2->GetDualCamMode() == keDualCamSoftwareTrigger) {
      VI_ASSERT(u1 == u2);
      ExecuteOption(kOptionSoftwareTrigger, 0, 0, 0, 0);
    }
  }
  if (StatusThreadsRunning()) {
    // Camera 1's answer decides for both threads: they are signalled together or stopped together.
    if (u1 == 1) {
      m_StatusThread1.SignalStart();
      m_StatusThread2.SignalStart();
    } else {
      m_StatusThread1.Stop();
      m_StatusThread2.Stop();
    }
  }
  VI_ASSERT(u1 == u2);
  return u1;
}

// Reports one status and one frame count for the pair, and in two modes also drives the sequence
// on, so the host has to keep polling. The count is the average rounded up, so 3 and 4 give 4. A
// nonzero status from either camera keeps the whole sequence active.
unsigned short CDualViewCameraInstance::SequenceStatus(long& framesAcquired) {
  if (StatusThreadsRunning()) {
    framesAcquired = (m_StatusThread1.m_cFramesAcquired + m_StatusThread2.m_cFramesAcquired + 1) / 2;
    const unsigned short w1 = m_StatusThread1.m_wStatus, w2 = m_StatusThread2.m_wStatus;
    // The restore option waits for both cameras to be idle, because it runs on both of them.
    if (m_bRestoreSequenceParm && w1 == 0 && w2 == 0)
      ExecuteOption(kOptionRestore, 0, 0, 0, 0);
    return w1 != 0 ? w1 : w2;
  }
  if (_IsUsingTimedStreaming()) {
    long f1 = 0, f2 = 0;
    const unsigned short s1 = m_Camera1->SequenceStatus(f1);
    const unsigned short s2 = m_Camera2->SequenceStatus(f2);
    if (s1 == 0 && s2 == 0 && m_bRestoreSequenceParm)
      ExecuteOption(kOptionRestore, 0, 0, 0, 0);
    framesAcquired = (f1 + f2 + 1) / 2;
    return s1 != 0 ? s1 : s2;
  }
  if (_IsUsingDualDevSequence()) {
    const unsigned short c1 = m_Camera1->SnapSequenceStatus();
    const unsigned short c2 = m_Camera2->SnapSequenceStatus();
    // The step is due only when both cameras have reached state 3 or 4. The pending flag makes it
    // happen once per frame, however often the host polls in between.
    if (m_bSnapStepPending && (c1 == 3 || c1 == 4) && (c2 == 3 || c2 == 4)) {
      DeviceSequenceStep(&VInput::Callback_DevSequenceNextStep);
      m_bSnapStepPending = FALSE;
    }
    if ((c1 == 0 || c1 == 5) && (c2 == 0 || c2 == 5))
      return kVISequenceStatusIdle;
    // Both cameras must be at 4 before either moves on, which keeps them on the same frame. The
    // progress is recorded first, and the flag then asks for a device step for the frame that
    // follows.
    if (c1 == 4 && c2 == 4) {
      m_iLastSnapSequenceProgress = m_Camera1->GetSnapSequenceProgress();
      VI_ASSERT(m_Camera1->GetSnapSequenceProgress() == m_Camera2->GetSnapSequenceProgress());
      m_Camera1->SnapSequenceNextFrame();
      m_Camera2->SnapSequenceNextFrame();
      m_bSnapStepPending = TRUE;
    }
    const long frames = (m_Camera1->GetSnapSequenceProgress() + m_Camera2->GetSnapSequenceProgress() + 1) / 2;
    framesAcquired = frames;
    // The count has not moved since the last poll, so there is nothing to announce, and the
    // preview part below runs only for new frames.
    if (frames == m_SeqPreview.m_cSequenceImages)
      return kVISequenceStatusInProgress;
    if (void* preview = m_SeqPreview.m_pimSequencePreview) {
      const int n = m_SeqPreview.m_cSequenceImages;
      // The first frame is announced as 1 and makes the preview image impossible for the user to
      // close. With an interval of 5 the next notice comes at n 5 and carries 6. The lower limit
      // of 1 avoids a division by zero.
      if (n == 0) {
        VInput::Callback_AppNotify(kNotifyPreviewImage, 1);
        VInput::Callback_SetClosable(preview, FALSE);
      } else if (n % std::max(1, m_SeqPreview.m_iSequencePreviewInterval) == 0) {
        VInput::Callback_AppNotify(kNotifyPreviewImage, static_cast<unsigned long long>(n) + 1);
      }
    }
    // Rises by one per poll, so the assert holds only if the host polls at least once for each
    // frame.
    ++m_SeqPreview.m_cSequenceImages;
    VI_ASSERT(m_SeqPreview.GetNumberOfSequenceImages() == framesAcquired);
    return kVISequenceStatusInProgress;
  }
  long f1 = 0, f2 = 0;
  const unsigned short s1 = m_Camera1->SequenceStatus(f1);
  const unsigned short s2 = m_Camera2->SequenceStatus(f2);
  VI_ASSERT(s1 <= kVISequenceStatusInProgress && s2 <= kVISequenceStatusInProgress);
  framesAcquired = (f1 + f2 + 1) / 2;
  // The next trigger goes out only when both cameras have the same count and that count is new.
  // With both at 3 and the last trigger sent at 2, one is sent and 3 is recorded, so a repeated
  // poll at 3 sends no second one.
  if (m_Camera1->GetDualCamMode() == keDualCamSoftwareTrigger &&
      m_Camera2->GetDualCamMode() == keDualCamSoftwareTrigger && f1 == f2 && m_iLastSnapSequenceProgress < f1) {
    ExecuteOption(kOptionSoftwareTrigger, 0, 0, 0, 0);
    m_iLastSnapSequenceProgress = f1;
  }
  return s1 != 0 ? s1 : s2;
}

// The status threads stop before the cameras they were started with are halted. In dual device
// sequence mode the devices take their last step once both cameras have been told to halt.
unsigned short CDualViewCameraInstance::HaltSequence() {
  if (m_StatusThread1.m_hThread != nullptr)
    m_StatusThread1.Stop();
  if (m_StatusThread2.m_hThread != nullptr)
    m_StatusThread2.Stop();
  const unsigned short u1 = m_Camera1->HaltSequence();
  const unsigned short u2 = m_Camera2->HaltSequence();
  VI_ASSERT(u1 == u2);
  if (_IsUsingDualDevSequence())
    DeviceSequenceStep(&VInput::Callback_DevSequenceLastStep);
  return u1;
}

unsigned short CDualViewCameraInstance::EndSequence() {
  if (m_StatusThread1.m_hThread != nullptr)
    m_StatusThread1.Stop();
  if (m_StatusThread2.m_hThread != nullptr)
    m_StatusThread2.Stop();
  unsigned short u1 = 0, u2 = 0;
  if (!_IsUsingDualDevSequence()) {
    u1 = m_Camera1->EndSequence();
    u2 = m_Camera2->EndSequence();
  } else {
    // The preview loses its close message first and is then closed through the host. The pointer
    // is cleared because the next StartSequence expects to find it null.
    if (m_SeqPreview.m_pimSequencePreview != nullptr) {
      VInput::Callback_SetSendCloseMsg(m_SeqPreview.m_pimSequencePreview, 0);
      VInput::Callback_AppRequestAction(kRequestClosePreview, static_cast<unsigned long long>(kPreviewFrame));
      m_SeqPreview.m_pimSequencePreview = nullptr;
    }
    // The preview request and, further down, the trigger mode last for one sequence only, so the
    // host must set them again before the next.
    m_SeqPreview.m_bSequencePreview = 0;
    // The comparison reduces each answer to 1 or 0, so any answer other than 1 is returned as 0.
    u1 = m_Camera1->EndSnapSequence() == 1;
    u2 = m_Camera2->EndSnapSequence() == 1;
    DeviceSequenceStep(&VInput::Callback_DevSequenceLastStep);
    m_SeqByTrigger.m_eSequenceTriggerMode = keTrigTypeNone;
  }
  // Undoes the 0 that SetupSequence wrote. Clearing the flag keeps a second EndSequence from
  // writing it again.
  if (m_bRestoreSequenceParm) {
    BOOL handled1 = FALSE, handled2 = FALSE;
    m_Camera1->CamSetParm(kVICamSequenceRestoreParm, 1.0, handled1);
    m_Camera2->CamSetParm(kVICamSequenceRestoreParm, 1.0, handled2);
    VI_ASSERT(handled1 == TRUE);
    VI_ASSERT(handled2 == TRUE);
    m_bRestoreSequenceParm = FALSE;
  }
  VI_ASSERT(u1 == u2);
  return u1;
}

// Snap sequences are run on the two cameras from inside the ordinary sequence methods. The dual
// view offers none of its own, so this call and the five after it assert and answer 0.
unsigned short CDualViewCameraInstance::SetupSnapSequence(long, int) {
  VI_ASSERT(FALSE);
  return 0;
}
unsigned short CDualViewCameraInstance::StartSnapSequence() {
  VI_ASSERT(FALSE);
  return 0;
}
unsigned short CDualViewCameraInstance::SnapSequenceStatus() {
  VI_ASSERT(FALSE);
  return 0;
}
long CDualViewCameraInstance::GetSnapSequenceProgress() {
  VI_ASSERT(FALSE);
  return 0;
}
unsigned short CDualViewCameraInstance::SnapSequenceNextFrame() {
  VI_ASSERT(FALSE);
  return 0;
}
unsigned short CDualViewCameraInstance::EndSnapSequence() {
  VI_ASSERT(FALSE);
  return 0;
}

// Sets the triggers that the dual mode needs, starts both cameras, and returns nonzero only if
// both started. In timed mode with m_bThreadedAsyncSnap set, the start goes through two threads
// instead of two calls in a row.
unsigned short CDualViewCameraInstance::AsyncSnapStart(long idFrame) {
  const int m1 = m_Camera1->GetDualCamMode(), m2 = m_Camera2->GetDualCamMode();
  unsigned short u1 = 0, u2 = 0;
  bool started = false;
  if (m1 == keDualCamMaster) {
    VI_ASSERT(m2 == keDualCamSlave);
    // The master runs free and the slave follows its signal, so both types must be set before
    // either camera starts.
    m_Camera1->SetSnapTriggerType(keTrigTypeNone);
    m_Camera2->SetSnapTriggerType(keTrigTypeExternal);
  } else if (m1 == keDualCamSoftwareTrigger) {
    VI_ASSERT(m2 == keDualCamSoftwareTrigger);
    m_Camera1->SetSnapTriggerType(static_cast<TriggerType>(4));
    m_Camera2->SetSnapTriggerType(static_cast<TriggerType>(4));
  } else if (m1 == keDualCamTimed && m_bThreadedAsyncSnap) {
    if (!StartBothTogether(true, idFrame, u1, u2))
      return 0;
    started = true;
  } else if (m1 != keDualCamTimed) {
    VI_ASSERT(FALSE);
  }
  if (!started) {
    // Camera 2 goes first, so that a slave is already waiting when camera 1 begins and gives its
    // trigger.
    u2 = m_Camera2->AsyncSnapStart(idFrame);
    u1 = m_Camera1->AsyncSnapStart(idFrame);
    VI_ASSERT(u1 == u2);
  }
  if (u1 && u2) {
    // Both cameras are armed and waiting for a software trigger by now, and this releases them.
    if (m1 == keDualCamSoftwareTrigger && m2 == keDualCamSoftwareTrigger)
      ExecuteOption(kOptionSoftwareTrigger, 0, 0, 0, 0);
    return u1;
  }
  // Only one camera started, so its snap is stopped again and the caller gets 0 with nothing left
  // running.
  if (u1 == 1)
    m_Camera1->AsyncSnapHalt();
  else if (u2 == 1)
    m_Camera2->AsyncSnapHalt();
  return 0;
}

// The pair reads 0 only when both cameras do. Camera 1 at 0 passes on camera 2's state, and 2 with
// 1 gives 1, so a 1 on either side is what the caller sees.
unsigned short CDualViewCameraInstance::AsyncSnapStatus(long idFrame) {
  const unsigned short s1 = m_Camera1->AsyncSnapStatus(idFrame);
  const unsigned short s2 = m_Camera2->AsyncSnapStatus(idFrame);
  if (s1 == 0)
    return s2;
  if (s1 == 2 && s2 == 1)
    return 1;
  return s1;
}

// Both cameras are halted before the answers are compared, so camera 2 is stopped whatever camera
// 1 says.
unsigned short CDualViewCameraInstance::AsyncSnapHalt() {
  const unsigned short u1 = m_Camera1->AsyncSnapHalt();
  const unsigned short u2 = m_Camera2->AsyncSnapHalt();
  VI_ASSERT(u1 == u2);
  return u1;
}

} // namespace Camera
} // namespace Quilab
