#pragma once

#include "CI2Matrix.h"

// Helpers the stage-image, image-type and shading sources share (not part
// of the facade's interface).

namespace bildentwicklung {

// An odd value rounded up to even; an odd positive value rounded down.
[[nodiscard]] int GeradeAuf(int v);
[[nodiscard]] int GeradeAb(int v);

// Gives the record a buffer of rows × columns from the development's
// allocator unless it already has one of that size; the old buffer is
// released with std::free. 0, or 6 (record left empty) when there is no
// memory or the size is not positive.
[[nodiscard]] int BildAnlegen(CI2Matrix* bild, int rows, int columns);

[[nodiscard]] bool HatPixel(const CI2Matrix& b);

} // namespace bildentwicklung
