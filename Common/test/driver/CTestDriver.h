// A small driver over the framework, loaded by the stand-in host in the
// tests. It owns one test camera instance and answers the host's parameter
// calls along the chain: its own answers, the instance (hooks, then its
// map), its own parameter map, and last VInput's defaults.
#pragma once

#include <memory>

#include "CParmMapBase.h"
#include "CTestCameraInstance.h"
#include "VInput.h"

namespace Quilab {
namespace Camera {

constexpr unsigned long kTestDriverParmId = 0x8014503; // integral, answered by the driver's map
constexpr unsigned long kConnectionTextId = 0x8014305; // text
constexpr unsigned long kConnectedId = 0x801410C;

// The driver object's own parameter class.
class CTestDriverParmImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetStringParm(unsigned long idParm, char* buffer, long length) override;
  virtual ~CTestDriverParmImpl() = default;
};

// VInput's side of the driver object. It is its own class because VInput's
// and the parameter classes' set operations share name and arguments but not
// the result, so one class cannot override both.
class CTestVInput : public VInput, public CParmMapBase {
public:
  CTestVInput();
  ~CTestVInput() override;

  DriverOpenCode Open() override;
  void Close() override;
  const char* GetName() override;
  unsigned short FrameAvailable(long lFrame) override;
  unsigned short GetFrameWidth(long lFrame) override;
  unsigned short GetFrameHeight(long lFrame) override;
  unsigned short GetFrameDepth(long lFrame) override;
  unsigned long GetFrameSeed(long lFrame) override;
  void GetFrameTime(long lFrame, unsigned long& date, unsigned long& milliseconds) override;
  unsigned short Snap(long lFrame) override;
  void ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override;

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

private:
  ICameraInstance& Camera() { return *m_pInstance; }
  // The map's offsets count from the start of the most-derived object.
  void* Self() { return dynamic_cast<void*>(static_cast<VInput*>(this)); }
  CTestCameraInstance* m_pInstance;
};

class CTestDriver : public CTestVInput, public CTestDriverParmImpl {
public:
  const ParmImplMapEntry* GetParmMap() override;
};

} // namespace Camera
} // namespace Quilab
