// Camera parameters as classes: each setting (or small group) answers its own
// ids through ICamParmImpl and reports through the handled word (0: not
// answered, the dispatch goes on) whether it did. A class reaches the camera
// only through its own virtual hooks, which the containing class implements.
#pragma once

#include "VInput.h"

namespace Quilab {
namespace Camera {

typedef unsigned short WORD;

class ICamParmImpl {
public:
  virtual WORD CamParmType(unsigned long idParm, WORD& wType) = 0;
  virtual WORD CamParmAvailable(unsigned long idParm, WORD& access) = 0;
  virtual WORD CamValidateParm(unsigned long idParm, double current, double requested, double& accepted) = 0;
  virtual WORD CamGetStringParm(unsigned long idParm, char* buffer, long length) = 0;
  virtual WORD CamSetStringParm(unsigned long idParm, const char* text) = 0;
  virtual WORD CamSetParm(unsigned long idParm, double value) = 0;
  virtual WORD CamGetParm(unsigned long idParm, double& value) = 0;
  virtual WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) = 0;
  virtual WORD CamGetParmValueCount(unsigned long idParm, short& count) = 0;
  // The buffer comes before its length here, unlike in VInput.
  virtual WORD CamGetParmText(unsigned long idParm, short iItem, char* pszBuf, WORD cbBuf) = 0;
  virtual WORD CamSetParmPtr(unsigned long idParm, void* pointer) = 0;
  virtual WORD CamGetParmPtr(unsigned long idParm, void*& pointer) = 0;
};

// Answers nothing; a parameter class overrides what it answers.
class CCamParmDefaultImpl : public ICamParmImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamValidateParm(unsigned long idParm, double current, double requested, double& accepted) override;
  WORD CamGetStringParm(unsigned long idParm, char* buffer, long length) override;
  WORD CamSetStringParm(unsigned long idParm, const char* text) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override;
  WORD CamGetParmValueCount(unsigned long idParm, short& count) override;
  WORD CamGetParmText(unsigned long idParm, short iItem, char* pszBuf, WORD cbBuf) override;
  WORD CamSetParmPtr(unsigned long idParm, void* pointer) override;
  WORD CamGetParmPtr(unsigned long idParm, void*& pointer) override;
};

// The base of enumerated parameters: a 1-based item number into a list of
// texts, whose range and validation follow from the item count.
class CCamParmDefaultEnumImpl : public ICamParmImpl {
public:
  // Serves the enumerated classes' own id tests; answers for any id.
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamValidateParm(unsigned long idParm, double current, double requested, double& accepted) override;
  WORD CamGetStringParm(unsigned long idParm, char* buffer, long length) override;
  WORD CamSetStringParm(unsigned long idParm, const char* text) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override;
  WORD CamGetParmValueCount(unsigned long idParm, short& count) override;
  WORD CamGetParmText(unsigned long idParm, short iItem, char* pszBuf, WORD cbBuf) override;
  WORD CamSetParmPtr(unsigned long idParm, void* pointer) override;
  WORD CamGetParmPtr(unsigned long idParm, void*& pointer) override;
};

} // namespace Camera
} // namespace Quilab
