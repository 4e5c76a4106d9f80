// A camera instance over the framework's default implementation, for tests:
// a 6 x 4 frame of 16-bit samples, scripted asynchronous snaps, and three
// parameter classes (a number, an item list, a text) reached through its map.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "CCameraInstanceDefaultImpl.h"

namespace Quilab {
namespace Camera {

// VIHostTest.cpp writes these ids out as plain numbers, so a changed value has to be changed there
// as well.
constexpr unsigned long kTestGainId = 0x8014500;    // integral
constexpr unsigned long kTestModeId = 0x8000201;    // enumerated
constexpr unsigned long kTestLabelId = 0x8014306;   // text
constexpr unsigned long kTestAsyncTypeId = 0x8014800; // answered by the instance's hooks

// Holds no value of its own: reads and writes go through the two pure virtuals, which the instance
// maps to m_lGain, the factor used by Expose.
class CTestGainImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  virtual ~CTestGainImpl() = default;
  virtual long TestGain_Get() = 0;
  virtual void TestGain_Set(long gain) = 0;
};

// Supplies the item count, the texts and the current value; range and validation are not
// overridden here and stay with the enumerated base class.
class CTestModeEnumImpl : public CCamParmDefaultEnumImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamGetParmValueCount(unsigned long idParm, short& count) override;
  WORD CamGetParmText(unsigned long idParm, short iItem, char* pszBuf, WORD cbBuf) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  virtual ~CTestModeEnumImpl() = default;

  // Item number counted from 1, so the initial mode is "Slow".
  short m_iMode = 1;
};

// Overrides only the two string calls; type and availability for this id are left to the base
// class.
class CTestLabelImpl : public CCamParmDefaultImpl {
public:
  WORD CamGetStringParm(unsigned long idParm, char* buffer, long length) override;
  WORD CamSetStringParm(unsigned long idParm, const char* text) override;
  virtual ~CTestLabelImpl() = default;

  std::string m_label = "camera 1";
};

// The handlers are base classes, so their state lives inside the instance and GetParmMap can
// describe each by its offset. A further handler needs both a base class here and an entry in that
// map.
class CTestCameraInstance : public CCameraInstanceDefaultImpl<CSnapSequenceImpl>,
                            public CTestGainImpl,
                            public CTestModeEnumImpl,
                            public CTestLabelImpl {
public:
  // Both sizes fix the frame at 24 samples, a number that the host test and the texts "6 x 4"
  // repeat.
  static constexpr unsigned short kWidth = 6, kHeight = 4;

  // What the tests script and look at.
  std::deque<unsigned short> asyncStatuses; // answers of AsyncSnapStatus; 0 once empty
  std::vector<int> snapTriggers;            // every SetSnapTriggerType
  std::vector<unsigned short> options;      // every ExecuteOption
  int asyncStarts = 0;
  // Returned by AsyncSnapStart as it stands. With a value other than 1 the start is still counted
  // but no frame is exposed.
  unsigned short asyncStartResult = 1;
  // Read when a frame is exposed, so a new gain shows in the next snap and not in the frame
  // already held.
  long m_lGain = 1;

  const ParmImplMapEntry* GetParmMap() override;

  unsigned short Instance_CamParmType(unsigned long idParm, BOOL& handled) override;
  unsigned short Instance_CamParmAvailable(unsigned long idParm, BOOL& handled) override;
  long TestGain_Get() override { return m_lGain; }
  void TestGain_Set(long gain) override { m_lGain = gain; }

  // In bytes: 6 * 4 samples of two bytes each make 48.
  unsigned long GetSnapFrameSize() override { return kWidth * kHeight * 2; }
  // Points at the live buffer, not at a copy. The vector is not resized, so the address stays the
  // same, but the next exposure overwrites the samples behind it.
  void* GetSnapFrameData() override { return m_frame.data(); }

  unsigned short ResetColorScaling() override { return 0; }
  void AuxiliaryNotify() override {}
  unsigned short IsDualViewCompatible(ICameraInstance*) override { return 0; }
  int GetDualCamMode() override { return keDualCamTimed; }
  const char* GetInstanceName() override { return "Test Camera"; }
  const char* GetInstanceSizeText() override { return "6 x 4"; }
  // The single channel has number 1, and SetChannel ignores its argument, so GetChannel keeps
  // answering 1.
  short GetChannelCount() override { return 1; }
  void SetChannel(short) override {}
  short GetChannel() override { return 1; }
  unsigned short GetChannelType(short) override { return 1; }
  const char* GetChannelName(short) override { return "Grey"; }
  unsigned long LiveThreadProc(FOCUS_THREAD_DATA&) override { return 0; }
  void SetSnapTriggerType(TriggerType type) override { snapTriggers.push_back(type); }
  void SetSequenceTriggerType(TriggerType) override {}
  unsigned short GetMaxFrameWidth() override { return kWidth; }
  unsigned short GetMaxFrameHeight() override { return kHeight; }
  unsigned short GetFrameWidth(long) override { return kWidth; }
  unsigned short GetFrameHeight(long) override { return kHeight; }
  // Storage size of a sample. It has to agree with the source depth 16 in ReadRow and with the two
  // bytes per sample in GetSnapFrameSize.
  unsigned short GetFrameDepth(long) override { return 16; }
  unsigned short GetFrameBitDepth(long) override { return 14; }
  void GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) override;
  // Only frame 0 exists, and it counts as available once Expose has raised the inherited seed
  // above 0.
  unsigned short FrameAvailable(long idFrame) override { return idFrame == 0 && m_dwFrameSeed > 0; }
  unsigned short Snap(long idFrame) override;
  // Sequences are declined: setup and start return 0 and the status stays idle, while halting and
  // ending still return 1.
  unsigned short SetupSequence(long) override { return 0; }
  unsigned short StartSequence() override { return 0; }
  unsigned short SequenceStatus(long&) override { return kVISequenceStatusIdle; }
  unsigned short HaltSequence() override { return 1; }
  unsigned short EndSequence() override { return 1; }
  unsigned short AsyncSnapStart(long idFrame) override;
  unsigned short AsyncSnapStatus(long idFrame) override;
  unsigned short AsyncSnapHalt() override { return 1; }
  void ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override;
  void EnableROI(unsigned short) override {}
  unsigned short GetROIState() override { return 0; }
  // The rectangle is ignored, so GetROI goes on reporting the whole frame.
  void SetROI(short, short, unsigned short, unsigned short) override {}
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override;
  const char* GetInfoText() override { return "test camera"; }
  unsigned long ExecuteOption(unsigned short idOption, unsigned long long, unsigned long long, unsigned long long,
                              unsigned long long) override;
  using CCameraInstanceDefaultImpl<CSnapSequenceImpl>::SetROI;
  using CCameraInstanceDefaultImpl<CSnapSequenceImpl>::GetROI;

  // The frame the next snap delivers: every sample is its index times the
  // gain, in steps of 256.
  void Expose();

private:
  // Full size and zeroed from construction, so ReadRow has valid samples before the first snap.
  // The type is spelled out because braces with one number would create a single element of value
  // 24, and a member initializer cannot use parentheses.
  std::vector<uint16_t> m_frame = std::vector<uint16_t>(kWidth * kHeight);
  // Set by Expose together with the samples, so GetFrameTime reports when the current frame was
  // made, whatever frame id it is given.
  CFrameTimeStamp m_snapTime;
};

} // namespace Camera
} // namespace Quilab
