#pragma once

#include "CBlemishPixel2.h"
#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// Rebuilds the pixels of every cluster of a defect list in a raw mosaic,
// layer by layer from the cluster's edge inwards: a pixel is extrapolated
// linearly along every direction whose four nearest same-line pixels are
// valid, the directions merged by their inconsistency. A pass without
// progress relaxes the consistency threshold. Clusters within 4 pixels of an
// image edge are left alone, which keeps every read inside the image.
class BlemishClusterKorrektur3 {
public:
    BlemishClusterKorrektur3() = default;
    virtual ~BlemishClusterKorrektur3() = default;

    // Every cluster in list order; 1. The work buffers for the list's
    // largest cluster are taken first (Vorhalten): without memory for them
    // std::bad_alloc leaves before any cluster is written.
    int AlleClusterKorrigieren(CI2Matrix* image, CBlemishPixel2* list);
    // Takes the work buffers for the largest cluster of the list, kept with
    // the object, so that a caller correcting in place can take them before
    // it writes anything; throws std::bad_alloc without memory.
    void Vorhalten(const CBlemishPixel2* list);
    // 1 done, -1 skipped (near an edge, no mask or no memory).
    int ClusterKorrigieren(int i);
    // 1, or -1 near an edge or without a mask, -2 / -3 without memory.
    [[nodiscard]] int ClusterVorbereiten(int i);
    // ints[0] row offset, ints[1] column offset, ints[2] threshold;
    // doubles[0] the factor step. A run resets threshold and step.
    int SetzeParameter(const int* ints, const double* doubles);
    int HoleParameter(int* ints, double* doubles) const;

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
    int remaining = 0;
    int minimum = 0;
    int maximum = 0x3fff;
    double extrapolationsFaktor = 1.0;
    double faktorSchritt = 0.5;
    int schwelle = 800;

private:
    void KorrekturDurchlauf();
    void KorrigierteFreigeben();
    [[nodiscard]] int PixelKorrigieren(uint16_t* p, uint8_t* m);
    [[nodiscard]] int RichtungsWerte(const uint16_t* p, const uint8_t* m, std::ptrdiff_t s, std::ptrdiff_t t, int& a, int& b,
                       int& d) const;
    void PufferFreigeben();
    // Set while the buffers taken beforehand serve one cluster after another.
    bool vorgehalten = false;

    // Work mask with a margin of 4 zero cells: 1 still to correct, 2
    // corrected in this pass, 0 valid.
    std::vector<uint8_t> arbeitsmaske;
    std::vector<int> zeilenZaehler;
    int maskStride = 0;
};
