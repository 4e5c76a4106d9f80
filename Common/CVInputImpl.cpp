/*
 * Presents several camera instances to the host as one VInput driver with one continuous run of
 * channel numbers. Each instance sits in a slot with its connection state and its virtual chip, a
 * part of the sensor that can stand in for the whole. Open fills the slots and the last matching
 * Close saves and deletes them. SetChannel selects the active slot through m_iCamera; most calls
 * go to that camera, or to VInput when there is none. Parameters are offered to the camera, then
 * to the parameter map, then usually to VInput. An optional thread polls a sequence and is stopped
 * before the slots go.
 */
#include "CVInputImpl.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "CDualViewCameraInstance.h"
#include "VIAssert.h"
#include "VICamParmIds.h"
#include "VIPersist.h"

using namespace Quilab::Camera;

namespace {

// Cuts text to the buffer and terminates it: "Connected" with a size of 5 becomes "Conn". A null
// buffer or a size of zero or less writes nothing.
void CopyText(const char* text, char* buffer, long size) {
  if (buffer == nullptr || size <= 0)
    return;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
}

// Within [0, limit - 1] for a start, [1, limit - start] for a length.
short ClampStart(long value, long limit) {
  if (value < 0)
    return 0;
  // With a limit of 1024 a start of 2000 becomes 1023; a limit of 0 gives 0 and not -1.
  return static_cast<short>(value > limit - 1 ? (limit > 0 ? limit - 1 : 0) : value);
}
short ClampLength(long value, long start, long limit) {
  if (value <= 0)
    return 1;
  // With a limit of 1024 and a start of 1000, a length of 100 is cut to 24. The result is at least
  // 1 even when there is no room, so a rectangle is never empty.
  const long room = limit - start;
  return static_cast<short>(value > room ? (room > 0 ? room : 1) : value);
}

// The slot's constructor reads these keys and SaveVirtualChip writes them. Renaming one makes
// settings already saved under it unreachable.
const char kChipMode[] = "Virtual Chip Mode Enabled";
const char kChipLeft[] = "Virtual Chip ROI Left";
const char kChipTop[] = "Virtual Chip ROI Top";
const char kChipWidth[] = "Virtual Chip ROI Width";
const char kChipHeight[] = "Virtual Chip ROI Height";

} // namespace

// The slot owns pInstance from here on, and its destructor deletes it. The stored chip is loaded
// whether or not the mode is on, but the camera's ROI is changed only when it is on.
CCameraInstanceSlot::CCameraInstanceSlot(HINSTANCE hInstanceVin, ICameraInstance* pInstance)
    : m_hInstanceVin(hInstanceVin), m_pInstance(pInstance) {
  VI_ASSERT(hInstanceVin != NULL);
  VI_ASSERT(pInstance != NULL);
  if (pInstance == nullptr)
    return;
  long left = 0, top = 0, width = pInstance->GetMaxFrameWidth(), height = pInstance->GetMaxFrameHeight();
  if (hInstanceVin != nullptr) {
    const std::string section = VirtualChipSection();
    // A value the host does not answer keeps its default: the whole sensor.
    long mode = 0;
    PersistReadLongOrKeep(hInstanceVin, section.c_str(), kChipMode, mode);
    m_bVirtualChip = static_cast<unsigned short>(mode);
    PersistReadLongOrKeep(hInstanceVin, section.c_str(), kChipLeft, left);
    PersistReadLongOrKeep(hInstanceVin, section.c_str(), kChipTop, top);
    PersistReadLongOrKeep(hInstanceVin, section.c_str(), kChipWidth, width);
    PersistReadLongOrKeep(hInstanceVin, section.c_str(), kChipHeight, height);
  }
  // Stored numbers need not fit this sensor, so they go through the same clamping as a rectangle
  // set by the host.
  SetVirtualChip(left, top, width, height);
  if (m_bVirtualChip)
    ApplyVirtualChip();
}

CCameraInstanceSlot::~CCameraInstanceSlot() {
  VI_ASSERT(m_pInstance != NULL);
  delete m_pInstance;
}

// The section is named after the instance and its first channel, so it doesn't depend on the
// channel selected at the moment. Loading and saving both call this, so even a name cut off at the
// buffer's end matches itself.
std::string CCameraInstanceSlot::VirtualChipSection() {
  char section[400];
  const char* name = m_pInstance->GetInstanceName();
  const char* channel = m_pInstance->GetChannelName(1);
  std::snprintf(section, sizeof section, "%s - %s Virtual Chip", name ? name : "", channel ? channel : "");
  return section;
}

void CCameraInstanceSlot::SetVirtualChip(long left, long top, long width, long height) {
  const long sensorWidth = m_pInstance->GetMaxFrameWidth(), sensorHeight = m_pInstance->GetMaxFrameHeight();
  // The starts are clamped first because the room for a length is counted from the clamped start.
  // On a sensor 1000 wide, left 900 with width 500 is stored as left 900, width 100.
  m_roiVirtualChip.left = ClampStart(left, sensorWidth);
  m_roiVirtualChip.top = ClampStart(top, sensorHeight);
  m_roiVirtualChip.width = ClampLength(width, m_roiVirtualChip.left, sensorWidth);
  m_roiVirtualChip.height = ClampLength(height, m_roiVirtualChip.top, sensorHeight);
}

// Cuts the camera's present ROI down to the part inside the virtual chip. Both rectangles are in
// sensor coordinates here, and the result can only be as large as the ROI or smaller.
void CCameraInstanceSlot::ApplyVirtualChip() {
  short x = 0, y = 0;
  unsigned short cx = 0, cy = 0;
  m_pInstance->GetROI(x, y, cx, cy);
  const long left = x > m_roiVirtualChip.left ? x : m_roiVirtualChip.left;
  const long top = y > m_roiVirtualChip.top ? y : m_roiVirtualChip.top;
  // Right and bottom are inclusive, hence the -1 here and the +1 when the size is rebuilt. An ROI
  // at 100 with width 400 ends at 499, a chip at 200 with width 600 ends at 799; the overlap is
  // 200 to 499, a width of 300.
  const long right1 = x + cx - 1, right2 = m_roiVirtualChip.left + m_roiVirtualChip.width - 1;
  const long bottom1 = y + cy - 1, bottom2 = m_roiVirtualChip.top + m_roiVirtualChip.height - 1;
  const long right = right1 < right2 ? right1 : right2, bottom = bottom1 < bottom2 ? bottom1 : bottom2;
  // Without an overlap the computed size would be zero or negative, so a single pixel is set
  // instead.
  if (right < left || bottom < top)
    m_pInstance->SetROI(0, 0, 1, 1);
  else
    m_pInstance->SetROI(static_cast<short>(left), static_cast<short>(top), static_cast<unsigned short>(right - left + 1),
                        static_cast<unsigned short>(bottom - top + 1));
}

void CCameraInstanceSlot::SaveVirtualChip() {
  if (m_hInstanceVin == nullptr || m_pInstance == nullptr)
    return;
  // The instance must still be alive, since it supplies the section name. The rectangle is written
  // with the mode off as well, so it is there when the mode is switched on later.
  const std::string section = VirtualChipSection();
  VInput::Callback_PersistWriteLong(m_hInstanceVin, section.c_str(), kChipMode, m_bVirtualChip);
  VInput::Callback_PersistWriteLong(m_hInstanceVin, section.c_str(), kChipLeft, m_roiVirtualChip.left);
  VInput::Callback_PersistWriteLong(m_hInstanceVin, section.c_str(), kChipTop, m_roiVirtualChip.top);
  VInput::Callback_PersistWriteLong(m_hInstanceVin, section.c_str(), kChipWidth, m_roiVirtualChip.width);
  VInput::Callback_PersistWriteLong(m_hInstanceVin, section.c_str(), kChipHeight, m_roiVirtualChip.height);
}

CVInputImpl::CVInputImpl(const char* pszDriverName, HINSTANCE hInstance)
    : m_hInstance(hInstance), m_pszDriverName(pszDriverName) {}

CVInputImpl::~CVInputImpl() {
  // The thread was started with a camera pointer, so it has to stop before the slots delete the
  // cameras.
  StopStatusThread();
  ReleaseSlots();
}

void CVInputImpl::AddCameraInstance(ICameraInstance* pInstance) {
  // The new slot takes ownership of the instance. Appending leaves the indices and channel numbers
  // of the earlier slots unchanged.
  m_Slots.push_back(new CCameraInstanceSlot(m_hInstance, pInstance));
}

CCameraInstanceSlot* CVInputImpl::GetActiveCameraSlot() {
  VI_ASSERT(m_iCamera >= 0 && m_iCamera < GetCameraInstanceCount());
  if (m_iCamera < 0 || m_iCamera >= GetCameraInstanceCount())
    return nullptr;
  return m_Slots[static_cast<size_t>(m_iCamera)];
}

// The thread's Stop insists on a thread; a sequence that was never set up, or
// was already halted, has none, and that is no fault to report to the host.
void CVInputImpl::StopStatusThread() {
  if (StatusThreadRunning())
    m_SequenceStatusThread.Stop();
}

ICameraInstance* CVInputImpl::Camera() {
  // Having no active camera is a normal answer here, without the assertion of GetActiveCameraSlot;
  // callers use the null to fall back. The range is tested on each call because ReleaseSlots
  // empties the list without resetting m_iCamera.
  if (m_iCamera < 0 || m_iCamera >= GetCameraInstanceCount())
    return nullptr;
  return m_Slots[static_cast<size_t>(m_iCamera)]->GetCameraInstance();
}

bool CVInputImpl::Connected() {
  // Camera() has to come first: it proves the index valid before the slot is read.
  return Camera() != nullptr && m_Slots[static_cast<size_t>(m_iCamera)]->m_bConnected != 0;
}

void CVInputImpl::ReleaseSlots() {
  // Works from the back, because dual views are appended after the two cameras they were built
  // from and so go before them. Each slot is saved while its instance still exists.
  while (!m_Slots.empty()) {
    CCameraInstanceSlot* slot = m_Slots.back();
    m_Slots.pop_back();
    slot->SaveVirtualChip();
    delete slot;
  }
}

void CVInputImpl::PairDualViews() {
  // The count is fixed before the loop because AddCameraInstance lengthens the list; otherwise new
  // dual views would be paired in their turn. Three cameras that all match give the pairs 0-1, 0-2
  // and 1-2, appended as slots 3, 4 and 5.
  const size_t present = m_Slots.size();
  for (size_t i = 0; i < present; ++i)
    for (size_t j = i + 1; j < present; ++j) {
      ICameraInstance* first = m_Slots[i]->GetCameraInstance();
      ICameraInstance* second = m_Slots[j]->GetCameraInstance();
      if (!first->IsDualViewCompatible(second))
        continue;
      const int a = first->GetDualCamMode(), b = second->GetDualCamMode();
      // Timed or software-triggered pairs, or a master with its slave,
      // the master first.
      const bool same = a == b && (a == keDualCamTimed || a == keDualCamSoftwareTrigger);
      // Only the local pointers are swapped, so the dual view receives the master first while the
      // slots keep their order. Mixed modes, such as timed with software trigger, or two masters,
      // are passed over.
      if (a == keDualCamSlave && b == keDualCamMaster)
        std::swap(first, second);
      else if (!same && !(a == keDualCamMaster && b == keDualCamSlave))
        continue;
      auto* dual = new (std::nothrow) CDualViewCameraInstance(m_hInstance, first, second);
      // A failed allocation costs only this pair; the single cameras and the other pairs remain
      // usable.
      if (dual == nullptr)
        continue;
      dual->SetLiveSyncOption(m_bLiveSyncOption);
      dual->SetStreamSyncOption(m_bStreamSyncOption);
      dual->SetUseStatusThreads(m_bUseStatusThreads);
      dual->SetThreadedAsyncSnap(m_bThreadedAsyncSnap);
      AddCameraInstance(dual);
    }
}

DriverOpenCode CVInputImpl::Open() {
  // Further opens only raise the count. A failed open leaves it at zero, so it needs no Close and
  // the next Open tries everything again.
  if (m_cOpenRefs > 0) {
    ++m_cOpenRefs;
    return keDriverOpen;
  }
  const DriverOpenCode before = OnBeforeOpen();
  if (before != keDriverOpen)
    return before;
  // An earlier start that failed may have left slots behind; they would otherwise stand beside the
  // new ones and shift the channel numbers.
  ReleaseSlots();
  const DriverOpenCode created = StartupCreateInstances();
  if (created != keDriverOpen)
    return created;
  if (m_bDualViews && m_Slots.size() >= 2)
    PairDualViews();
  ++m_cOpenRefs;
  return keDriverOpen;
}

void CVInputImpl::Close() {
  VI_ASSERT(m_cOpenRefs > 0);
  if (m_cOpenRefs <= 0)
    return;
  // Only the last Close tears down. The thread goes first because it works on a camera the slots
  // own, and OnAfterClose runs when no camera is left.
  if (--m_cOpenRefs == 0) {
    StopStatusThread();
    ReleaseSlots();
    OnAfterClose();
  }
}

const char* CVInputImpl::GetName() {
  VI_ASSERT(m_pszDriverName != NULL && *m_pszDriverName != '\0');
  return m_pszDriverName;
}
const char* CVInputImpl::GetCameraName() { return GetName(); }

// Forwarding: the active camera's answer, VInput's without a camera.
#define FORWARD(call, fallback)                                                                                  \
  do {                                                                                                           \
    ICameraInstance* camera = Camera();                                                                          \
    if (camera == nullptr)                                                                                       \
      return fallback;                                                                                           \
    return camera->call;                                                                                         \
  } while (0)

// FORWARD looks only for an active camera, not at its connection, so these calls also reach a
// disconnected one, unlike Snap and AsyncSnapStart.
unsigned short CVInputImpl::FrameAvailable(long lFrame) { FORWARD(FrameAvailable(lFrame), VInput::FrameAvailable(lFrame)); }
unsigned short CVInputImpl::GetFrameWidth(long lFrame) { FORWARD(GetFrameWidth(lFrame), VInput::GetFrameWidth(lFrame)); }
unsigned short CVInputImpl::GetFrameHeight(long lFrame) { FORWARD(GetFrameHeight(lFrame), VInput::GetFrameHeight(lFrame)); }
unsigned short CVInputImpl::GetFrameDepth(long lFrame) { FORWARD(GetFrameDepth(lFrame), VInput::GetFrameDepth(lFrame)); }
unsigned long CVInputImpl::GetFrameSeed(long lFrame) { FORWARD(GetFrameSeed(lFrame), VInput::GetFrameSeed(lFrame)); }
void CVInputImpl::GetFrameTime(long lFrame, unsigned long& date, unsigned long& milliseconds) {
  // A void function may return a void expression, which lets the same macro serve here.
  FORWARD(GetFrameTime(lFrame, date, milliseconds), VInput::GetFrameTime(lFrame, date, milliseconds));
}
void CVInputImpl::EnableROI(unsigned short enable) { FORWARD(EnableROI(enable), VInput::EnableROI(enable)); }
unsigned short CVInputImpl::GetROIState() { FORWARD(GetROIState(), VInput::GetROIState()); }
unsigned short CVInputImpl::AsyncSnapStatus(long lFrame) { FORWARD(AsyncSnapStatus(lFrame), VInput::AsyncSnapStatus(lFrame)); }
unsigned short CVInputImpl::AsyncSnapHalt() { FORWARD(AsyncSnapHalt(), VInput::AsyncSnapHalt()); }
void CVInputImpl::ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
                          unsigned char* buffer) {
  FORWARD(ReadRow(lFrame, x, y, count, depth, buffer), VInput::ReadRow(lFrame, x, y, count, depth, buffer));
}
// Without a camera, this and the two live thread hooks answer 0 and don't turn to VInput.
int CVInputImpl::IsFocusModeAvailable() { FORWARD(IsFocusModeAvailable(), 0); }
int CVInputImpl::OnLiveThreadStart() { FORWARD(OnLiveThreadStart(), 0); }
int CVInputImpl::OnLiveThreadStop() { FORWARD(OnLiveThreadStop(), 0); }

unsigned short CVInputImpl::GetMaxFrameWidth(long lFrame) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::GetMaxFrameWidth(lFrame);
  const CCameraInstanceSlot* slot = m_Slots[static_cast<size_t>(m_iCamera)];
  // With the virtual chip on, the host sees the chip's width as that of the whole sensor. The
  // parameter kVICamMaxFrameWidth, in contrast, reports the real sensor width in CamGetParm.
  return slot->m_bVirtualChip ? static_cast<unsigned short>(slot->m_roiVirtualChip.width) : camera->GetMaxFrameWidth();
}

unsigned short CVInputImpl::GetMaxFrameHeight(long lFrame) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::GetMaxFrameHeight(lFrame);
  const CCameraInstanceSlot* slot = m_Slots[static_cast<size_t>(m_iCamera)];
  return slot->m_bVirtualChip ? static_cast<unsigned short>(slot->m_roiVirtualChip.height)
                              : camera->GetMaxFrameHeight();
}

short CVInputImpl::GetChannelCount() {
  short count = 0;
  // Slots that are no channel source add nothing. GetChannel and MapChannel must skip the same
  // slots, or the host's numbers and the slots drift apart.
  for (CCameraInstanceSlot* slot : m_Slots)
    if (slot->GetCameraInstance()->IsChannelSource())
      count = static_cast<short>(count + slot->GetCameraInstance()->GetChannelCount());
  return count;
}

short CVInputImpl::GetChannel() {
  short before = 0;
  // The reverse of MapChannel: m_iChannel counts from 1 within the active camera, and the channels
  // of the slots before it are added. With cameras of 2 and 3 channels, channel 2 of the second
  // one is 2 + 2 = 4.
  for (int i = 0; i < m_iCamera && i < GetCameraInstanceCount(); ++i)
    if (m_Slots[static_cast<size_t>(i)]->GetCameraInstance()->IsChannelSource())
      before = static_cast<short>(before + m_Slots[static_cast<size_t>(i)]->GetCameraInstance()->GetChannelCount());
  return static_cast<short>(before + m_iChannel);
}

bool CVInputImpl::MapChannel(short channel, int& slot, short& local) {
  // As unsigned numbers, -3 to -1 are 0xFFFD to 0xFFFF. They are no positions in the channel list
  // and go unchanged to the active camera, so they fail without one.
  if (static_cast<unsigned short>(channel) >= 0xFFFD) {
    if (Camera() == nullptr)
      return false;
    slot = m_iCamera;
    local = channel;
    return true;
  }
  // Counts from 0 while walking the slots. With cameras of 2 and 3 channels, channel 4 starts as
  // 3; the first slot takes off 2, and the remaining 1 lies within the second, giving slot 1 and
  // local channel 2.
  int r = channel - 1;
  if (r < 0 || r >= GetChannelCount())
    return false;
  for (int i = 0; i < GetCameraInstanceCount(); ++i) {
    ICameraInstance* camera = m_Slots[static_cast<size_t>(i)]->GetCameraInstance();
    if (!camera->IsChannelSource())
      continue;
    const int n = camera->GetChannelCount();
    if (r < n) {
      slot = i;
      local = static_cast<short>(r + 1);
      return true;
    }
    r -= n;
  }
  return false;
}

void CVInputImpl::SetChannel(short channel) {
  int slot = 0;
  short local = 0;
  if (!MapChannel(channel, slot, local))
    return;
  // Must precede the call to Camera(), which looks up the slot through m_iCamera. A channel that
  // can't be mapped has returned above and leaves the selection as it was.
  m_iCamera = slot;
  ICameraInstance* camera = Camera();
  camera->SetChannel(local);
  // Read back from the camera because local may be one of the special numbers passed through by
  // MapChannel, while m_iChannel has to be a real channel for the sum in GetChannel.
  m_iChannel = camera->GetChannel();
  VI_ASSERT(m_iChannel >= 1);
}

unsigned short CVInputImpl::GetChannelType(short channel) {
  int slot = 0;
  short local = 0;
  if (!MapChannel(channel, slot, local))
    return 3;
  return m_Slots[static_cast<size_t>(slot)]->GetCameraInstance()->GetChannelType(local);
}

const char* CVInputImpl::GetChannelName(short channel) {
  // Room for both names of a dual view and the separator; the next call
  // overwrites it.
  static char s_szName[400];
  int slot = 0;
  short local = 0;
  if (!MapChannel(channel, slot, local)) {
    VI_ASSERT(FALSE);
    return nullptr;
  }
  ICameraInstance* camera = m_Slots[static_cast<size_t>(slot)]->GetCameraInstance();
  const char* name = camera->GetInstanceName();
  const char* channelName = camera->GetChannelName(local);
  std::snprintf(s_szName, sizeof s_szName, "%s - %s", name ? name : "", channelName ? channelName : "");
  return s_szName;
}

unsigned short CVInputImpl::SetROI(unsigned short selector, short x, short y, unsigned short cx, unsigned short cy) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::SetROI(selector, x, y, cx, cy);
  CCameraInstanceSlot* slot = m_Slots[static_cast<size_t>(m_iCamera)];
  if (!slot->m_bConnected)
    return 0;
  // Selector 4 sets the virtual chip itself, in sensor coordinates. With the mode off the
  // rectangle is only stored; with it on, the camera's ROI is cut to it at once.
  if (selector == 4) {
    slot->SetVirtualChip(x, y, cx, cy);
    if (slot->m_bVirtualChip)
      slot->ApplyVirtualChip();
    return 1;
  }
  // With the chip on, the host counts from the chip's corner: for a chip at left 200, an x of 50
  // becomes 250 on the sensor. Width and height are limited to those of the chip.
  if (selector == 0 && slot->m_bVirtualChip) {
    const auto& chip = slot->m_roiVirtualChip;
    camera->SetROI(static_cast<short>(x + chip.left), static_cast<short>(y + chip.top),
                   static_cast<unsigned short>(cx < chip.width ? cx : chip.width),
                   static_cast<unsigned short>(cy < chip.height ? cy : chip.height));
    return 1;
  }
  return camera->SetROI(selector, x, y, cx, cy);
}

void CVInputImpl::SetROI(short x, short y, unsigned short cx, unsigned short cy) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr) {
    VInput::SetROI(x, y, cx, cy);
    return;
  }
  CCameraInstanceSlot* slot = m_Slots[static_cast<size_t>(m_iCamera)];
  if (!slot->m_bConnected)
    return;
  // Goes through selector 0 so that the shift by the chip's corner is done in one place.
  if (slot->m_bVirtualChip)
    SetROI(0, x, y, cx, cy);
  else
    camera->SetROI(x, y, cx, cy);
}

unsigned short CVInputImpl::GetROI(unsigned short selector, short& x, short& y, unsigned short& cx,
                                   unsigned short& cy) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::GetROI(selector, x, y, cx, cy);
  CCameraInstanceSlot* slot = m_Slots[static_cast<size_t>(m_iCamera)];
  if (!slot->m_bConnected)
    return 0;
  const auto& chip = slot->m_roiVirtualChip;
  // Answered from the slot even when the mode is off, so the host can read the rectangle before
  // switching it on.
  if (selector == 4) {
    x = chip.left;
    y = chip.top;
    cx = static_cast<unsigned short>(chip.width);
    cy = static_cast<unsigned short>(chip.height);
    return 1;
  }
  if (selector == 0 && slot->m_bVirtualChip) {
    // Undoes the shift made by SetROI: 250 on the sensor with a chip at 200 is reported as 50. The
    // assertions expect the camera's ROI to lie inside the chip.
    camera->GetROI(x, y, cx, cy);
    x = static_cast<short>(x - chip.left);
    y = static_cast<short>(y - chip.top);
    VI_ASSERT(x >= 0 && y >= 0);
    VI_ASSERT(cx <= chip.width && cy <= chip.height);
    return 1;
  }
  return camera->GetROI(selector, x, y, cx, cy);
}

void CVInputImpl::GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr) {
    VInput::GetROI(x, y, cx, cy);
    return;
  }
  CCameraInstanceSlot* slot = m_Slots[static_cast<size_t>(m_iCamera)];
  // When disconnected neither branch runs and the caller's four variables keep their values.
  if (slot->m_bConnected && slot->m_bVirtualChip)
    GetROI(0, x, y, cx, cy);
  else if (slot->m_bConnected)
    camera->GetROI(x, y, cx, cy);
}

unsigned short CVInputImpl::CamParmType(unsigned long idParm) {
  // This class answers these ids itself, so their type comes from the id and needs neither a
  // camera nor a connection.
  if (idParm == kVICamConnected || idParm == kVICamMaxFrameWidth || idParm == kVICamMaxFrameHeight ||
      idParm == kVICamVirtualChipMode)
    return GetParmTypeFromId(idParm);
  // The camera sets handled when it has dealt with the id. That alone decides whether the search
  // ends, so a handled answer of 0 is final and is not passed on to the map.
  BOOL handled = 0;
  if (ICameraInstance* camera = Camera()) {
    const unsigned short type = camera->CamParmType(idParm, handled);
    if (handled)
      return type;
  }
  WORD wType = 0;
  if (CParmMapBase::CamParmType(Self(), idParm, wType))
    return wType;
  return VInput::CamParmType(idParm);
}

unsigned short CVInputImpl::CamParmAvailable(unsigned long idParm) {
  ICameraInstance* camera = Camera();
  if (camera != nullptr) {
    // While disconnected only the three connection ids are available; the map and VInput are not
    // asked either.
    if (!Connected())
      return idParm == kVICamConnected || idParm == kVICamConnectionText || idParm == kVICamDisconnectedParm ? 1 : 0;
    if (idParm == kVICamConnected || idParm == kVICamConnectionText || idParm == kVICamMaxFrameWidth ||
        idParm == kVICamMaxFrameHeight)
      return 1;
    if (idParm == kVICamVirtualChipMode)
      return kVICamParmReadWrite;
    BOOL handled = 0;
    const unsigned short access = camera->CamParmAvailable(idParm, handled);
    if (handled)
      return access;
  }
  WORD wAccess = 0;
  if (CParmMapBase::CamParmAvailable(Self(), idParm, wAccess))
    return wAccess;
  return VInput::CamParmAvailable(idParm);
}

double CVInputImpl::CamGetParm(unsigned long idParm) {
  ICameraInstance* camera = Camera();
  if (camera != nullptr) {
    // A disconnected camera is not asked: kVICamDisconnectedParm reads 13 and all other ids 0,
    // which is also the right answer for kVICamConnected.
    if (!Connected())
      return idParm == kVICamDisconnectedParm ? 13.0 : 0.0;
    switch (idParm) {
    case kVICamConnected: return 1.0;
    case kVICamMaxFrameWidth: return camera->GetMaxFrameWidth();
    case kVICamMaxFrameHeight: return camera->GetMaxFrameHeight();
    case kVICamVirtualChipMode: return m_Slots[static_cast<size_t>(m_iCamera)]->m_bVirtualChip;
    default: break;
    }
    BOOL handled = 0;
    const double value = camera->CamGetParm(idParm, handled);
    if (handled)
      return value;
  }
  double mapValue = 0.0;
  if (CParmMapBase::CamGetParm(Self(), idParm, mapValue))
    return mapValue;
  return VInput::CamGetParm(idParm);
}

void CVInputImpl::CamSetParm(unsigned long idParm, double value) {
  ICameraInstance* camera = Camera();
  if (camera != nullptr) {
    CCameraInstanceSlot* slot = m_Slots[static_cast<size_t>(m_iCamera)];
    if (!slot->m_bConnected)
      return;
    // The mode belongs to the slot, so the camera never sees this id. Switching on cuts the
    // present ROI to the chip; switching off leaves the camera's ROI as it is.
    if (idParm == kVICamVirtualChipMode) {
      const unsigned short on = static_cast<unsigned short>(LowWordOf(value));
      const bool changed = on != slot->m_bVirtualChip;
      slot->m_bVirtualChip = on;
      if (changed && on)
        slot->ApplyVirtualChip();
      return;
    }
    BOOL handled = 0;
    camera->CamSetParm(idParm, value, handled);
    if (handled)
      return;
  }
  if (!CParmMapBase::CamSetParm(Self(), idParm, value))
    VInput::CamSetParm(idParm, value);
}

double CVInputImpl::CamValidateParm(unsigned long idParm, double first, double second) {
  if (ICameraInstance* camera = Camera()) {
    BOOL handled = 0;
    const double value = camera->CamValidateParm(idParm, first, second, handled);
    if (handled)
      return value;
  }
  // Starts as second, so a map entry that answers without changing it lets second stand.
  double accepted = second;
  if (CParmMapBase::CamValidateParm(Self(), idParm, first, second, accepted))
    return accepted;
  return VInput::CamValidateParm(idParm, first, second);
}

void CVInputImpl::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, unsigned short& flags) {
  if (ICameraInstance* camera = Camera()) {
    BOOL handled = 0;
    camera->CamGetParmRange(idParm, minimum, maximum, flags, handled);
    if (handled)
      return;
  }
  if (!CParmMapBase::CamGetParmRange(Self(), idParm, minimum, maximum, flags))
    VInput::CamGetParmRange(idParm, minimum, maximum, flags);
}

short CVInputImpl::CamGetParmValueCount(unsigned long idParm) {
  if (ICameraInstance* camera = Camera()) {
    BOOL handled = 0;
    const short count = camera->CamGetParmValueCount(idParm, handled);
    if (handled)
      return count;
  }
  short mapCount = 0;
  if (CParmMapBase::CamGetParmValueCount(Self(), idParm, mapCount))
    return mapCount;
  return VInput::CamGetParmValueCount(idParm);
}

void CVInputImpl::CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer) {
  if (ICameraInstance* camera = Camera()) {
    BOOL handled = 0;
    camera->CamGetParmText(idParm, value, size, buffer, handled);
    if (handled)
      return;
  }
  // The map takes the buffer before the size, the camera and VInput the size before the buffer.
  if (!CParmMapBase::CamGetParmText(Self(), idParm, value, buffer, size))
    VInput::CamGetParmText(idParm, value, size, buffer);
}

unsigned short CVInputImpl::CamGetStringParm(unsigned long idParm, char* buffer, long size) {
  ICameraInstance* camera = Camera();
  if (camera != nullptr && !Connected()) {
    // While disconnected each text counts as read, and all but the connection text come back
    // empty.
    CopyText(idParm == kVICamConnectionText ? "Disconnected" : "", buffer, size);
    return 1;
  }
  BOOL handled = 0;
  if (camera != nullptr && idParm == kVICamConnectionText) {
    // A camera that declares this text available supplies its own further down; for the others the
    // fixed word is used.
    const unsigned short access = camera->CamParmAvailable(idParm, handled);
    if (!(handled && access != 0)) {
      CopyText("Connected", buffer, size);
      return 1;
    }
  }
  // Other texts (the stream file's name among them) go down the chain; a
  // text nobody answers is not reported as read.
  if (camera != nullptr) {
    // Needs resetting because the availability query above may have set it, which would make an
    // unanswered text look handled.
    handled = 0;
    const unsigned short result = camera->CamGetStringParm(idParm, buffer, size, handled);
    if (handled)
      return result;
  }
  if (CParmMapBase::CamGetStringParm(Self(), idParm, buffer, size))
    return 1;
  return VInput::CamGetStringParm(idParm, buffer, size);
}

unsigned short CVInputImpl::CamSetStringParm(unsigned long idParm, const char* text) {
  if (ICameraInstance* camera = Camera()) {
    BOOL handled = 0;
    const unsigned short result = camera->CamSetStringParm(idParm, text, handled);
    if (handled)
      return result != 0 ? 1 : 0;
  }
  // Unlike the reading side there is no VInput step: a text that neither the camera nor the map
  // takes gives 0. Other nonzero results are reduced to 1.
  return CParmMapBase::CamSetStringParm(Self(), idParm, text) != 0 ? 1 : 0;
}

void* CVInputImpl::CamGetParmPtr(unsigned long idParm) {
  if (ICameraInstance* camera = Camera()) {
    BOOL handled = 0;
    void* pointer = camera->CamGetParmPtr(idParm, handled);
    if (handled)
      return pointer;
  }
  // The pointer is kept apart from the found flag, so a null pointer supplied by the map is a
  // valid answer and doesn't lead on to VInput.
  void* mapPointer = nullptr;
  if (CParmMapBase::CamGetParmPtr(Self(), idParm, mapPointer))
    return mapPointer;
  return VInput::CamGetParmPtr(idParm);
}

void CVInputImpl::CamSetParmPtr(unsigned long idParm, void* value) {
  if (ICameraInstance* camera = Camera()) {
    BOOL handled = 0;
    camera->CamSetParmPtr(idParm, value, handled);
    if (handled)
      return;
  }
  if (!CParmMapBase::CamSetParmPtr(Self(), idParm, value))
    VInput::CamSetParmPtr(idParm, value);
}

unsigned short CVInputImpl::Snap(long lFrame) {
  if (Camera() == nullptr)
    return VInput::Snap(lFrame);
  return Connected() ? Camera()->Snap(lFrame) : 0;
}

unsigned short CVInputImpl::AsyncSnapStart(long lFrame) {
  if (Camera() == nullptr)
    return VInput::AsyncSnapStart(lFrame);
  return Connected() ? Camera()->AsyncSnapStart(lFrame) : 0;
}

unsigned short CVInputImpl::SetupSequence(long frames) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::SetupSequence(frames);
  if (!Connected())
    return 0;
  const unsigned short result = camera->SetupSequence(frames);
  // A refused setup is passed on as it is, and no thread is started for it.
  if (result != 1)
    return result;
  if (UseSequenceStatusThread()) {
    // A thread left from an earlier setup is ended before the new one starts on this camera. The
    // new one gets its signal only in StartSequence.
    StopStatusThread();
    m_SequenceStatusThread.Start(camera);
  }
  return 1;
}

unsigned short CVInputImpl::StartSequence() {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::StartSequence();
  const unsigned short r = camera->StartSequence();
  // The thread is signalled only after the camera has started. If the start failed there is
  // nothing to poll, so the thread is ended and SequenceStatus asks the camera directly again.
  if (StatusThreadRunning()) {
    if (r == 1)
      m_SequenceStatusThread.SignalStart();
    else
      StopStatusThread();
  }
  return r;
}

unsigned short CVInputImpl::SequenceStatus(long& framesAcquired) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::SequenceStatus(framesAcquired);
  unsigned short status = 0;
  // While the thread runs, its last results are returned and the camera is not called from here.
  if (StatusThreadRunning()) {
    status = m_SequenceStatusThread.m_wStatus;
    framesAcquired = m_SequenceStatusThread.m_cFramesAcquired;
  } else {
    status = camera->SequenceStatus(framesAcquired);
  }
  VI_ASSERT(status == kVISequenceStatusIdle || status == kVISequenceStatusInProgress);
  VI_ASSERT(framesAcquired >= 0);
  return status;
}

unsigned short CVInputImpl::HaltSequence() {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::HaltSequence();
  // Stopped first, so that the thread no longer polls the camera while it halts. EndSequence keeps
  // the same order.
  StopStatusThread();
  return camera->HaltSequence();
}

unsigned short CVInputImpl::EndSequence() {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::EndSequence();
  StopStatusThread();
  return camera->EndSequence();
}

unsigned short CVInputImpl::OptionAvailable(unsigned short option) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::OptionAvailable(option);
  // The connection option stays open while disconnected, since it is the way to connect again.
  if (!Connected() && option != kVIOptionConnection)
    return 0;
  return camera->OptionAvailable(option);
}

unsigned long CVInputImpl::ExecuteOption(unsigned short option, unsigned long long a, unsigned long long b,
                                         unsigned long long c, unsigned long long d) {
  ICameraInstance* camera = Camera();
  if (camera == nullptr)
    return VInput::ExecuteOption(option, a, b, c, d);
  CCameraInstanceSlot* slot = m_Slots[static_cast<size_t>(m_iCamera)];
  if (option == kVIOptionConnection) {
    const bool connect = a != 0;
    // Asking for the state already in force returns 0 without calling the camera or notifying the
    // host.
    if (connect == (slot->m_bConnected != 0))
      return 0;
    const unsigned long result = camera->ExecuteOption(option, a, b, c, d);
    // The flag changes only when the camera reports success, and before the host is notified, so a
    // host that queries in response finds the new state.
    if (result != 0) {
      slot->m_bConnected = connect ? 1 : 0;
      Callback_AppNotify(static_cast<tagECallbackAppNotify>(1), 0);
    }
    return result;
  }
  return slot->m_bConnected ? camera->ExecuteOption(option, a, b, c, d) : 0;
}
