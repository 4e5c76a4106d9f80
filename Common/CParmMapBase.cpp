/*
 * Passes a call made on a whole camera object to the parameter base inside it that answers the id.
 * Each CamXxx method wraps its arguments in a lambda that holds them by reference and hands it to
 * Dispatch, which supplies the base pointer. An output argument is therefore written by the
 * answering base straight into the caller's variable. A result of 0 means that no listed base
 * answered, so the caller has to test it before using an output.
 */
#include "CParmMapBase.h"

namespace Quilab {
namespace Camera {

// No index by id and no cache: the walk is linear and in map order on every
// call, so the order of the map decides which of two bases answers an id.
template <class Call> WORD CParmMapBase::Dispatch(void* pObject, Call call) {
  const ParmImplMapEntry* entry = GetParmMap();
  // A class that returns no map answers nothing, just like one whose map holds only the closing 0.
  if (entry == nullptr)
    return 0;
  for (; *entry != 0; ++entry) {
    // The offsets were measured from the start of the complete object, so an entry of 16 means the
    // base 16 bytes after pObject. Nothing adjusts or checks the pointer here: passing the address
    // of an inner base would shift every entry and make the virtual call land on the wrong bytes.
    ICamParmImpl* parm = reinterpret_cast<ICamParmImpl*>(static_cast<unsigned char*>(pObject) + *entry);
    const WORD handled = call(parm);
    if (handled != 0)
      return handled;
  }
  return 0;
}

WORD CParmMapBase::CamParmType(void* pObject, unsigned long idParm, WORD& wType) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamParmType(idParm, wType); });
}

WORD CParmMapBase::CamParmAvailable(void* pObject, unsigned long idParm, WORD& access) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamParmAvailable(idParm, access); });
}

WORD CParmMapBase::CamValidateParm(void* pObject, unsigned long idParm, double current, double requested,
                                   double& accepted) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamValidateParm(idParm, current, requested, accepted); });
}

WORD CParmMapBase::CamGetStringParm(void* pObject, unsigned long idParm, char* buffer, long length) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamGetStringParm(idParm, buffer, length); });
}

WORD CParmMapBase::CamSetStringParm(void* pObject, unsigned long idParm, const char* text) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamSetStringParm(idParm, text); });
}

WORD CParmMapBase::CamGetParm(void* pObject, unsigned long idParm, double& value) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamGetParm(idParm, value); });
}

WORD CParmMapBase::CamSetParm(void* pObject, unsigned long idParm, double value) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamSetParm(idParm, value); });
}

WORD CParmMapBase::CamGetParmRange(void* pObject, unsigned long idParm, double& minimum, double& maximum,
                                   WORD& flags) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamGetParmRange(idParm, minimum, maximum, flags); });
}

WORD CParmMapBase::CamGetParmValueCount(void* pObject, unsigned long idParm, short& count) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamGetParmValueCount(idParm, count); });
}

WORD CParmMapBase::CamGetParmText(void* pObject, unsigned long idParm, short iItem, char* pszBuf, WORD cbBuf) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamGetParmText(idParm, iItem, pszBuf, cbBuf); });
}

WORD CParmMapBase::CamGetParmPtr(void* pObject, unsigned long idParm, void*& pointer) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamGetParmPtr(idParm, pointer); });
}

WORD CParmMapBase::CamSetParmPtr(void* pObject, unsigned long idParm, void* pointer) {
  return Dispatch(pObject, [&](ICamParmImpl* p) { return p->CamSetParmPtr(idParm, pointer); });
}

} // namespace Camera
} // namespace Quilab
