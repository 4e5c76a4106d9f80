// The driver object's base: VInput over a list of camera slots, one active.
// Host calls go to the active slot's camera instance; on the way each slot
// adds what the framework offers every camera: a connection state, a
// persisted virtual chip (a part of the sensor the host sees as the whole
// chip) and the sequence status thread. Parameter calls run along the chain:
// the driver object's own answers, the camera instance, the driver object's
// parameter map, VInput's default.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CParmMapBase.h"
#include "CSequenceStatusThread.h"
#include "ICameraInstance.h"
#include "VInput.h"

constexpr unsigned long kVICamConnected = 0x801410C;
constexpr unsigned long kVICamConnectionText = 0x8014305;
constexpr unsigned long kVICamDisconnectedParm = 0x8014801; // answered while the camera is away
constexpr unsigned long kVICamMaxFrameWidth = 0x8DC4800;
constexpr unsigned long kVICamMaxFrameHeight = 0x8DC4801;
constexpr unsigned long kVICamVirtualChipMode = 0x8DCC100;
constexpr unsigned short kVIOptionConnection = 115;

// One camera instance, owned, with its connection and virtual chip.
class CCameraInstanceSlot {
public:
  // A null module handle persists nothing.
  CCameraInstanceSlot(HINSTANCE hInstanceVin, Quilab::Camera::ICameraInstance* pInstance);
  // Deletes the camera instance.
  ~CCameraInstanceSlot();
  CCameraInstanceSlot(const CCameraInstanceSlot&) = delete;
  CCameraInstanceSlot& operator=(const CCameraInstanceSlot&) = delete;

  Quilab::Camera::ICameraInstance* GetCameraInstance() const { return m_pInstance; }

  // Takes a rectangle on the sensor, kept inside it and at least a pixel.
  void SetVirtualChip(long left, long top, long width, long height);
  // Narrows the camera's ROI to the virtual chip.
  void ApplyVirtualChip();
  void SaveVirtualChip();
  // "<instance> - <channel 1> Virtual Chip".
  std::string VirtualChipSection();

  HINSTANCE m_hInstanceVin;
  Quilab::Camera::ICameraInstance* m_pInstance;
  unsigned short m_bConnected = 1;
  unsigned short m_bVirtualChip = 0;
  struct {
    short left, top, width, height;
  } m_roiVirtualChip = {0, 0, 0, 0};
};

class CVInputImpl : public Quilab::Camera::VInput, public Quilab::Camera::CParmMapBase {
public:
  CVInputImpl(const char* pszDriverName, HINSTANCE hInstance);
  ~CVInputImpl() override;
  CVInputImpl(const CVInputImpl&) = delete;
  CVInputImpl& operator=(const CVInputImpl&) = delete;

  Quilab::Camera::DriverOpenCode Open() override;
  void Close() override;
  const char* GetName() override;
  const char* GetCameraName() override;
  unsigned short FrameAvailable(long lFrame) override;
  unsigned short GetMaxFrameWidth(long lFrame) override;
  unsigned short GetMaxFrameHeight(long lFrame) override;
  unsigned short GetFrameWidth(long lFrame) override;
  unsigned short GetFrameHeight(long lFrame) override;
  unsigned short GetFrameDepth(long lFrame) override;
  unsigned long GetFrameSeed(long lFrame) override;
  void GetFrameTime(long lFrame, unsigned long& date, unsigned long& milliseconds) override;
  short GetChannelCount() override;
  void SetChannel(short channel) override;
  short GetChannel() override;
  unsigned short GetChannelType(short channel) override;
  const char* GetChannelName(short channel) override;
  void EnableROI(unsigned short enable) override;
  unsigned short GetROIState() override;
  unsigned short SetROI(unsigned short selector, short x, short y, unsigned short cx, unsigned short cy) override;
  void SetROI(short x, short y, unsigned short cx, unsigned short cy) override;
  unsigned short GetROI(unsigned short selector, short& x, short& y, unsigned short& cx,
                        unsigned short& cy) override;
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override;
  unsigned short CamParmType(unsigned long idParm) override;
  unsigned short CamParmAvailable(unsigned long idParm) override;
  double CamGetParm(unsigned long idParm) override;
  void CamSetParm(unsigned long idParm, double value) override;
  double CamValidateParm(unsigned long idParm, double first, double second) override;
  void CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, unsigned short& flags) override;
  short CamGetParmValueCount(unsigned long idParm) override;
  void CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer) override;
  unsigned short CamGetStringParm(unsigned long idParm, char* buffer, long size) override;
  unsigned short CamSetStringParm(unsigned long idParm, const char* text) override;
  void* CamGetParmPtr(unsigned long idParm) override;
  void CamSetParmPtr(unsigned long idParm, void* value) override;
  unsigned short Snap(long lFrame) override;
  unsigned short AsyncSnapStart(long lFrame) override;
  unsigned short AsyncSnapStatus(long lFrame) override;
  unsigned short AsyncSnapHalt() override;
  unsigned short SetupSequence(long frames) override;
  unsigned short StartSequence() override;
  unsigned short SequenceStatus(long& framesAcquired) override;
  unsigned short HaltSequence() override;
  unsigned short EndSequence() override;
  void ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override;
  unsigned short OptionAvailable(unsigned short option) override;
  unsigned long ExecuteOption(unsigned short option, unsigned long long a, unsigned long long b,
                              unsigned long long c, unsigned long long d) override;

  virtual Quilab::Camera::DriverOpenCode OnBeforeOpen() { return Quilab::Camera::keDriverOpen; }
  // The derived driver creates its camera instances here.
  virtual Quilab::Camera::DriverOpenCode StartupCreateInstances() {
    return Quilab::Camera::keDriverNoCameraInstance;
  }
  virtual void OnAfterClose() {}
  virtual unsigned short UseSequenceStatusThread() { return 1; }
  virtual int IsFocusModeAvailable();
  [[nodiscard]] virtual int OnLiveThreadStart();
  [[nodiscard]] virtual int OnLiveThreadStop();

  void AddCameraInstance(Quilab::Camera::ICameraInstance* pInstance);
  int GetCameraInstanceCount() const { return static_cast<int>(m_Slots.size()); }
  // Null when no camera instance exists (before Open, after the last Close).
  CCameraInstanceSlot* GetActiveCameraSlot();

  HINSTANCE m_hInstance;
  int m_cOpenRefs = 0;
  const char* m_pszDriverName;
  unsigned short m_bDualViews = 1;
  unsigned short m_bLiveSyncOption = 1, m_bStreamSyncOption = 1, m_bUseStatusThreads = 0, m_bThreadedAsyncSnap = 0;
  Quilab::Camera::CSequenceStatusThread m_SequenceStatusThread;
  std::vector<CCameraInstanceSlot*> m_Slots;
  int m_iCamera = 0;
  int m_iChannel = 1;

protected:
  // The start of the complete object, to which the parameter map's offsets
  // are added.
  void* Self() { return dynamic_cast<void*>(static_cast<Quilab::Camera::VInput*>(this)); }

private:
  void ReleaseSlots();
  void PairDualViews();
  // The slot and local channel of a host channel; false when invalid.
  [[nodiscard]] bool MapChannel(short channel, int& slot, short& local);
  bool StatusThreadRunning() const { return m_SequenceStatusThread.m_hThread != nullptr; }
  void StopStatusThread();
  // The active camera, connected or not; null without slots.
  Quilab::Camera::ICameraInstance* Camera();
  bool Connected();
};
