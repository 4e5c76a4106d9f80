// The image state that the reset to defaults and the destructor release:
// whoever gives the facade stage images, working images, scratch buffers or
// band-frame buffers adds their release here, so that both paths free them.

#include "BildEntwicklungInterface1.h"

void BildEntwicklungInterface1::BildZustandFreigeben()
{
}
