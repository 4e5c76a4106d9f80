#pragma once

#include "CI2Matrix.h"

// Twenty fixed convolution kernels (Laplacians, second derivatives, Sobel,
// Scharr, Prewitt and small differences), types 0 .. 19. A kernel record
// receives each coefficient minus the kernel's smallest plus 1, so that the
// smallest stored value is 1.

// Side of the kernel of a type: 3 or 5, or 0 for a type outside 0 .. 19.
[[nodiscard]] int FilterkernGroesse(int typ);
// Fills the record with the kernel of the type; 1, writing nothing, when the
// record is not the kernel's size or the type is unknown, else 0.
[[nodiscard]] int FilterkernFuellen(int typ, CI2Matrix& kern);
