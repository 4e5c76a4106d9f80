#pragma once

#include "CI2Matrix.h"
#include "CPunktWertVektor.h"

// Kernels over label images (one label per pixel, as the clustering
// classes write them) for the minima-cluster filters.

// For every label below the list's capacity, the darkest pixel of the value
// image carrying it: entry L = {row, column, value}, the first in row order
// among equal values; entries of labels not met keep value -1. The count
// becomes the largest label met + 1 (0 when none). 1 when the two images
// differ in size, else 0. The OhneRand form ignores the two outermost rows
// and columns.
int ClusterMinima(const CI2Matrix& values, const CI2Matrix& labels, CPunktWertVektor& list);
int ClusterMinimaOhneRand(const CI2Matrix& values, const CI2Matrix& labels, CPunktWertVektor& list);

// Keeps the outline of every labelled region: a sample whose eight
// neighbours all carry its label becomes 0; the image border is copied.
// 1 when the sizes differ, else 0.
int ClusterKonturen(const CI2Matrix& labels, CI2Matrix& out);
