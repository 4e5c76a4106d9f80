#include "CEnumParmImpl.h"

namespace Quilab {
namespace Camera {

short EnumItemForSet(double value, short count) {
  short iItem = LowWordOf(value);
  const short iMax = count;
  if (!(iItem >= 1)) {
    VI_ASSERT(iItem >= 1);
    iItem = 1;
  } else if (!(iItem <= iMax)) {
    VI_ASSERT(iItem <= iMax);
    iItem = iMax;
  }
  return iItem;
}

void EnumReportTextRequest(short iItem, const char* pszBuf, WORD cbBuf) {
  VI_ASSERT(pszBuf != NULL);
  VI_ASSERT(cbBuf > 0);
  VI_ASSERT(iItem >= 1);
}

// A stored item below 1 comes from a list that has since shrunk or from the
// instance's own start value; it is reported and read as it is.
void EnumReportItemRead(short n) { VI_ASSERT(n >= 1); }

} // namespace Camera
} // namespace Quilab
