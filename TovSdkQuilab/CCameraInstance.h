// The camera behind the driver object: its pixels come from the camera
// library, newest frame first; its geometry, depth and options are emulated
// from the persisted emulation settings of its channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CCameraInstanceDefaultImpl.h"
#include "CFrameMemory.h"
#include "CFrameTimeStamp.h"
#include "CRoiInfo.h"
#include "EmulationBase.h"

namespace Quilab {
namespace Camera {

// Shared by every instance's frame road: a grab is due while fewer frames
// were acquired than asked for. Snaps, sequences and live mode never run at
// once, but the host's threads and the live thread read them concurrently.
extern std::atomic<int> g_cFramesToAcquire;
extern std::atomic<int> g_cFramesAcquired;

class CCameraInstance : public CCameraInstanceDefaultImpl<CSnapSequenceImpl>, public IRoiInfoQuery {
public:
  // `module` keys the persisted settings: the plug-in's own module.
  CCameraInstance(VInput* pVInput, int camera, HINSTANCE module);
  ~CCameraInstance() override;

  // The frame ring: `frames` frames of the current snap size and `stamps`
  // time stamps. False when either allocation fails.
  bool AllocateFrames(int frames, int stamps);
  // Fills ring frame (index mod ring size) from the camera; 0 without a ring.
  int GrabFrame(int index, const CFrameTimeStamp* stamp);

  const ParmImplMapEntry* GetParmMap() override;

  unsigned short ResetColorScaling() override { return 0; }
  void AuxiliaryNotify() override {}
  unsigned short IsDualViewCompatible(ICameraInstance* other) override;
  int GetDualCamMode() override { return keDualCamTimed; }
  const char* GetInstanceName() override { return m_szInstanceName; }
  const char* GetInstanceSizeText() override { return m_szSizeText; }
  short GetChannelCount() override { return 1; }
  void SetChannel(short channel) override;
  short GetChannel() override { return 1; }
  unsigned short GetChannelType(short channel) override;
  const char* GetChannelName(short channel) override;
  unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) override;
  void SetSnapTriggerType(TriggerType type) override;
  void SetSequenceTriggerType(TriggerType type) override;
  unsigned short GetMaxFrameWidth() override { return static_cast<unsigned short>(m_RoiInfo.m_cxChip); }
  unsigned short GetMaxFrameHeight() override { return static_cast<unsigned short>(m_RoiInfo.m_cyChip); }
  unsigned short GetFrameWidth(long) override { return m_RoiInfo.GetFrameWidth(); }
  unsigned short GetFrameHeight(long) override { return m_RoiInfo.GetFrameHeight(); }
  unsigned short GetFrameDepth(long idFrame) override;
  unsigned short GetFrameBitDepth(long idFrame) override;
  void GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) override;
  unsigned short FrameAvailable(long idFrame) override { return FrameBuffer(idFrame) != nullptr; }
  unsigned short Snap(long idFrame) override;
  unsigned short SetupSequence(long frames) override;
  unsigned short StartSequence() override;
  unsigned short SequenceStatus(long& framesAcquired) override;
  unsigned short HaltSequence() override;
  unsigned short EndSequence() override;
  unsigned short AsyncSnapStart(long idFrame) override;
  unsigned short AsyncSnapStatus(long idFrame) override;
  unsigned short AsyncSnapHalt() override;
  void ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override;
  void EnableROI(unsigned short enable) override;
  unsigned short GetROIState() override { return m_bRoiEnabled; }
  void SetROI(short x, short y, unsigned short cx, unsigned short cy) override;
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override;
  using CCameraInstanceDefaultImpl<CSnapSequenceImpl>::SetROI;
  using CCameraInstanceDefaultImpl<CSnapSequenceImpl>::GetROI;
  const char* GetInfoText() override;
  unsigned short OptionAvailable(unsigned short idOption) override;
  unsigned long ExecuteOption(unsigned short idOption, unsigned long long a, unsigned long long b,
                              unsigned long long c, unsigned long long d) override;

  unsigned long GetSnapFrameSize() override;
  void* GetSnapFrameData() override { return m_FrameMemory.GetFrame(0); }

  short GetMaxHorizontalBinning() override { return 8; }
  short GetMaxVerticalBinning() override { return 8; }
  unsigned short IsBinningSupported(unsigned short h, unsigned short v) override;

  // Frame number to frame bytes: -2 the live frame, -3 the newest sequence
  // frame, else a stored snap-sequence frame or a ring frame. Null when none.
  unsigned char* FrameBuffer(long idFrame);

  const CEmulationSettings& Settings() const { return m_Settings; }
  const CEmulationSource& Source() const { return m_Source; }
  int RingFrames() const { return m_FrameMemory.m_cFrames; }

  VInput* fVInput;

protected:
  CEmulationSettings m_Settings;
  CEmulationSource m_Source;
  int m_nCamera;
  HINSTANCE m_hModule;
  char m_szInstanceName[50] = {};
  char m_szSizeText[50] = {};
  CFrameMemory m_FrameMemory;
  CFrameTime m_FrameTimes;
  CRoiInfo m_RoiInfo;
  unsigned short m_bRoiEnabled = 0;
  unsigned short m_bRoiChanged = 0;
  int m_iBitDepthIndex = 1;
  void* m_pImageFile = nullptr;
  int m_iWavelengthSet = 0;
  int m_iWavelength = 0;
  int m_iLastLiveFrame = -1;
  int m_iLastSequenceFrame = -1;
  std::atomic<uint16_t> m_nFrameState{0};
  std::atomic<uint16_t> m_nPrevFrameState{0};
  void* m_pimSequence = nullptr;
  std::recursive_mutex m_CritSect;

  // Geometry of the ring frames as allocated: a later ROI change must not
  // make a read walk past them.
  int m_cxRing = 0, m_cyRing = 0, m_nRingDepth = 0;

private:
  char m_szInfoText[2048] = {};
};

} // namespace Camera
} // namespace Quilab
