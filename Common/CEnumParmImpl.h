// Parameters whose value is a choice from a list of texts (transfer speed,
// light mode, trigger modes, ...), exchanged as a 1-based item number. The
// class keeps the item and checks each set against the item count; the list
// itself (count and texts) comes from the camera instance through the stem's
// GetCount and GetText hooks. Range and validation follow from the count.
#pragma once

#include "CParmImpl.h"
#include "VIAssert.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

// The item a set stores: out-of-list items are reported, then moved to the
// nearer end of the list.
short EnumItemForSet(double value, short count);
// Reports a text request the text hook could not serve; every enumerated
// class the request passes reports it, as the test comes before the id test.
void EnumReportTextRequest(short iItem, const char* pszBuf, WORD cbBuf);
// Serves a text request on the class's own id: no buffer, nothing written;
// an item below 1 has an empty text; otherwise the hook writes it.
template <class TextHook> WORD EnumAnswerText(short iItem, char* pszBuf, WORD cbBuf, TextHook hook) {
  // Still returns 1, because the id was this class's own and the request is settled even if
  // nothing could be written. The length test also protects the terminator write below, which
  // needs one byte.
  if (pszBuf == nullptr || cbBuf == 0)
    return 1;
  // Items are 1-based, so 0 or a negative item has no entry and the hook is not bothered with it.
  // There is no test against the upper end here: an item above the count reaches the hook, which
  // must cope with it.
  if (iItem < 1) {
    pszBuf[0] = '\0';
    return 1;
  }
  // The hook takes its length as a signed word.
  hook(iItem, pszBuf, static_cast<short>(cbBuf > 0x7fff ? 0x7fff : cbBuf));
  // A buffer of 40000 bytes reaches the hook as 32767, where a bare cast to short would have
  // turned the length negative. The hook has no way to report failure, so the answer is 1 whatever
  // it wrote.
  return 1;
}
// Checks the lower end and changes nothing. Item 5, kept from a list that now has 3 entries, is
// read as 5 without a report.
void EnumReportItemRead(short n);

// Builds a class C<Stem>Impl that answers for one parameter id. Each override returns 0 for a
// foreign id, so the caller can try the next class, and 1 once the id is its own, even if the
// parameter is unavailable. The count is asked anew on every call and not cached. Inside the body
// use block comments: lines are joined before comments are removed, so a line comment would
// swallow the rest of the class. The closing brace has no semicolon; each use supplies it.
#define VI_ENUM_PARM_IMPL(Stem, IdName)                                                                             \
  class C##Stem##Impl : public CCamParmDefaultEnumImpl {                                                            \
  public:                                                                                                          \
    WORD CamParmType(unsigned long idParm, WORD& wType) override {                                                 \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      return CCamParmDefaultEnumImpl::CamParmType(idParm, wType);                                                  \
    }                                                                                                              \
    WORD CamParmAvailable(unsigned long idParm, WORD& access) override {                                           \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      access = Stem##_Avail() && Stem##_GetCount() > 0 ? kVICamParmReadWrite : kVICamParmNone;                   \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamSetParm(unsigned long idParm, double value) override {                                                 \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      if (Stem##_Avail())                                                                                          \
        Stem##_Set(EnumItemForSet(value, Stem##_GetCount()));                                                      \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamGetParm(unsigned long idParm, double& value) override {                                                \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      value = 0.0;                                                                                                 \
      if (Stem##_Avail()) {                                                                                        \
        const short n = Stem##_Get();                                                                              \
        EnumReportItemRead(n);                                                                                     \
        value = n;                                                                                                 \
      }                                                                                                            \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamGetParmValueCount(unsigned long idParm, short& count) override {                                       \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      count = Stem##_GetCount();                                                                                   \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamGetParmText(unsigned long idParm, short iItem, char* pszBuf, WORD cbBuf) override {                    \
      EnumReportTextRequest(iItem, pszBuf, cbBuf);                                                                  \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      return EnumAnswerText(iItem, pszBuf, cbBuf,                                                                  \
                            [this](short i, char* b, short n) { Stem##_GetText(i, b, n); });                       \
    }                                                                                                              \
    virtual ~C##Stem##Impl() = default;                                                                            \
    virtual WORD Stem##_Avail() { return Stem##_GetCount() > 0; }                                                  \
    virtual void Stem##_Set(short iItem) { m_i##Stem = iItem; }                                                    \
    virtual short Stem##_Get() { return m_i##Stem; }                                                               \
    virtual short Stem##_GetCount() = 0;                                                                           \
    virtual void Stem##_GetText(short iItem, char* pszBuf, short cbBuf) = 0;                                       \
                                                                                                                   \
    short m_i##Stem = 1; /* the camera instance sets the first item */                                             \
  }

// Yields CTransferSpeedImpl with the stored item m_iTransferSpeed. It stays abstract until a
// derived class supplies TransferSpeed_GetCount and TransferSpeed_GetText; the Avail, Set and Get
// hooks have defaults. As the stem is part of these hook names, one camera can inherit several
// such classes without its hooks clashing.
VI_ENUM_PARM_IMPL(TransferSpeed, kVICamTransferSpeed);
VI_ENUM_PARM_IMPL(LightMode, kVICamLightMode);
// With an empty list and the default Avail hook the access is none, a set is dropped and a get
// gives 0.0, which cannot be mistaken for an item because items start at 1. All these calls still
// return 1.
VI_ENUM_PARM_IMPL(GainEnum, kVICamGainEnum);
// A list with a single entry counts as available, and a set then stores 1 whatever number was
// sent.
VI_ENUM_PARM_IMPL(ClearMode, kVICamClearMode);
// Stored apart from CameraStateEnum below: setting one item does not move the other.
VI_ENUM_PARM_IMPL(SequenceCameraStateEnum, kVICamSequenceCameraStateEnum);
VI_ENUM_PARM_IMPL(CameraStateEnum, kVICamCameraStateEnum);
// The value is a position in the list, not a bit depth. Sending 16 to a list of two entries is
// reported and stores item 2.
VI_ENUM_PARM_IMPL(BitDepthEnum, kVICamBitDepthEnum);
VI_ENUM_PARM_IMPL(BncOutput, kVICamBncOutput);
// Also a 1-based item and not a 0/1 switch: a set of 0 is reported and stored as 1, the first
// entry.
VI_ENUM_PARM_IMPL(ShutterEnable, kVICamShutterEnable);
VI_ENUM_PARM_IMPL(ShtrOpenMode, kVICamShtrOpenMode);
// Overriding the Avail hook can switch the parameter off while its list is filled. It cannot make
// an empty list available, as CamParmAvailable tests the count as well.
VI_ENUM_PARM_IMPL(AcquireByTriggerMode, kVICamAcquireByTriggerMode);
VI_ENUM_PARM_IMPL(LiveByTriggerMode, kVICamLiveByTriggerMode);
VI_ENUM_PARM_IMPL(VerticalShiftSpeedEnum, kVICamVerticalShiftSpeedEnum);
// An override of the Set hook receives an item already moved into the list, so it can pass it on
// to hardware without its own range test, provided the list is not empty.
VI_ENUM_PARM_IMPL(VerticalClockVoltageEnum, kVICamVerticalClockVoltageEnum);
VI_ENUM_PARM_IMPL(PreAmplifierGainEnum, kVICamPreAmplifierGainEnum);
VI_ENUM_PARM_IMPL(BaselineOffsetEnum, kVICamBaselineOffsetEnum);
// A further parameter takes one more such line with an id no other class answers for; two classes
// sharing an id would leave the second one unasked once the first returns 1.
VI_ENUM_PARM_IMPL(ImageResolutionEnum, kVICamImageResolutionEnum);

} // namespace Camera
} // namespace Quilab
