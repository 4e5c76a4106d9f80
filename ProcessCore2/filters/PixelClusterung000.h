#pragma once

#include "CI2Matrix.h"

#include <vector>

// Labels the 8-connected regions of samples above a threshold in one raster
// pass with a union table of fixed capacity, then renumbers the roots 1, 2,
// ... in the raster order of their first sample (0 is background). Regions
// beyond capacity - 2 share the overflow label capacity - 1.
//
// The input's outermost rows and columns are set to 0 first: regions lose
// their border samples, and the scan never looks outside the image.
class PixelClusterung000 {
public:
    PixelClusterung000();
    virtual ~PixelClusterung000() = default;

    // 0, or 2 when memory for the tables ran out: they then hold nothing
    // (capacity 0), and Clusterung refuses. The constructor's tables of 1000
    // are left the same way.
    int InitTabellen(int n);
    // 0, or 1 without writing when the images differ in size or the tables
    // hold fewer than 3 labels.
    int Clusterung(int threshold, CI2Matrix* input, CI2Matrix* output);

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int rows = 0;
    int columns = 0;
    int schwelle = 0;
    std::vector<int> labelTabelle;  // per label the label it joined, 0 for a root
    std::vector<int> nummerTabelle; // per root its final number
    int kapazitaet = 0;
    int labelsBenutzt = 0;

private:
    [[nodiscard]] int Wurzel(int label) const;
    [[nodiscard]] int NeuesLabel();
};
