// Dispatch of camera parameter calls over the parameter classes a class
// inherits: the class lists those bases in its ParmImplMap (byte offsets of
// each ICamParmImpl base within the complete object, ended by 0) and every
// call walks the list in order until one base reports it handled the id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CParmImpl.h"
#include "VIAssert.h"

namespace Quilab {
namespace Camera {

typedef std::intptr_t ParmImplMapEntry;

// The offset of the parameter base Base within Derived, for a ParmImplMap.
// A base at offset 0 would end the map, so it is reported.
template <class Derived, class Base> ParmImplMapEntry ParmImplOffset() {
  // Any suitably aligned address that is not null serves to measure it.
  alignas(Derived) static const unsigned char probe[1] = {};
  const Derived* d = reinterpret_cast<const Derived*>(&probe);
  const ICamParmImpl* b = static_cast<const Base*>(d);
  const ParmImplMapEntry offset = reinterpret_cast<const unsigned char*>(b) - reinterpret_cast<const unsigned char*>(d);
  VI_ASSERT(offset != 0);
  return offset;
}

class CParmMapBase {
public:
  virtual const ParmImplMapEntry* GetParmMap() = 0;

  // pObject: the start of the complete object the map's offsets refer to.
  virtual WORD CamParmType(void* pObject, unsigned long idParm, WORD& wType);
  virtual WORD CamParmAvailable(void* pObject, unsigned long idParm, WORD& access);
  virtual WORD CamValidateParm(void* pObject, unsigned long idParm, double current, double requested,
                               double& accepted);
  virtual WORD CamGetStringParm(void* pObject, unsigned long idParm, char* buffer, long length);
  virtual WORD CamSetStringParm(void* pObject, unsigned long idParm, const char* text);
  virtual WORD CamGetParm(void* pObject, unsigned long idParm, double& value);
  virtual WORD CamSetParm(void* pObject, unsigned long idParm, double value);
  virtual WORD CamGetParmRange(void* pObject, unsigned long idParm, double& minimum, double& maximum, WORD& flags);
  virtual WORD CamGetParmValueCount(void* pObject, unsigned long idParm, short& count);
  virtual WORD CamGetParmText(void* pObject, unsigned long idParm, short iItem, char* pszBuf, WORD cbBuf);
  virtual WORD CamGetParmPtr(void* pObject, unsigned long idParm, void*& pointer);
  virtual WORD CamSetParmPtr(void* pObject, unsigned long idParm, void* pointer);

protected:
  ~CParmMapBase() = default;

private:
  template <class Call> WORD Dispatch(void* pObject, Call call);
};

} // namespace Camera
} // namespace Quilab
