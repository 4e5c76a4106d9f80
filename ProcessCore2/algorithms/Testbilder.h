#pragma once

#include "CI2Matrix.h"
#include "RandomGenerator.h"

// Synthetic images for testing and calibrating the other algorithms:
// patterns drawn from a block of 24 ints and 16 doubles (the facade's test
// image block), random rectangle mosaics coloured from a source image, and
// signal-dependent noise.

// Draws pattern type 0 .. 12 or 14 .. 19 into the image; noise types draw
// with the given seed in place of int 11. 1, writing nothing, for another
// type or an image without samples, else 0.
[[nodiscard]] int TestbildZeichnen(int typ, const int* iw, const double* dw, int seed, CI2Matrix& bild);
// Colour quadrants of level L over the three planes of the record's
// allocated size.
[[nodiscard]] int FarbQuadranten(int level, C3I2Matrizen& bild);

// Smallest tile size of a mosaic from a block field (negative -k: size / k);
// never below 2, so that the recursion always ends.
[[nodiscard]] int MosaikKachel(int feld, int groesse);
// Random mosaic of the target, coloured from the source; the generator is
// seeded with the seed and shared through the recursion. 1 when an image
// has no samples, else 0; a mosaic takes no memory, so it cannot fail half
// way through the target.
[[nodiscard]] int Zufallsmosaik(RandomGenerator& zufall, int seed, int w, int h, int schwelle, const CI2Matrix& quelle,
                  CI2Matrix& ziel);
[[nodiscard]] int ZufallsmosaikRGB(RandomGenerator& zufall, int seed, int w, int h, int schwelle, const C3I2Matrizen& quelle,
                     C3I2Matrizen& ziel);

// Adds noise of standard deviation sqrt(v) to every sample, clamped to
// 0 .. max.
[[nodiscard]] int Schrotrauschen(int max, int seed, CI2Matrix& bild);
