#pragma once

#include "CBlemishPixel2.h"
#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// Smooths every cluster pixel that still does not fit its neighbourhood:
// along the most consistent of four directions it becomes the mean of its
// two same-colour neighbours. The measures are taken on the unchanged
// image; the results go back after the whole cluster. Clusters within 4
// pixels of an image edge are left alone.
class BlemishClusterGlaettung2 {
public:
    BlemishClusterGlaettung2() = default;
    virtual ~BlemishClusterGlaettung2() = default;

    // Every cluster in list order; 1. The patch for the list's largest
    // cluster is taken first (Vorhalten): without memory for it
    // std::bad_alloc leaves before any cluster is written.
    int AlleClusterGlaetten(CI2Matrix* image, CBlemishPixel2* list);
    // Takes the patch for the largest cluster of the list, kept with the
    // object; throws std::bad_alloc without memory.
    void Vorhalten(const CBlemishPixel2* list);
    int EinenClusterGlaetten(int i);
    // 1, or -1 near an edge or without a mask, -2 without memory.
    [[nodiscard]] int ClusterVorbereiten(int i);
    int ClusterGlaetten();
    [[nodiscard]] int ClusterZurueckschreiben();
    // The smallest directional measure of the pixel and the mean that goes
    // with it; stride g.
    void RichtungsInterpolation(const uint16_t* p, std::ptrdiff_t g, int& measure, int& value) const;
    // ints[0] row offset, ints[1] column offset, ints[3] threshold; a run
    // resets the threshold.
    int SetzeParameter(const int* ints);
    [[nodiscard]] int HoleParameter(int* ints) const;

    CBlemishPixel2* list = nullptr;
    CI2Matrix* image = nullptr;
    int rows = 0;
    int cols = 0;
    int rowOffset = 0;
    int columnOffset = 0;
    int verticalBorder = 4;
    int horizontalBorder = 4;
    int clusterCount = 0;
    const ClusterDefektListe* clusters = nullptr;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const uint8_t* clusterMaske = nullptr;
    int schwelle = 400;

private:
    std::vector<uint16_t> patch;
    // Set while the patch taken beforehand serves one cluster after another.
    bool vorgehalten = false;
};
