#pragma once

#include "DistanceScanImage002.h"

// Per-axis thresholds in place of the one squared-gradient threshold: a
// pixel counts when its dominant gradient component exceeds the threshold
// of that axis, so a texture strong along one axis does not drown the other.
class DistanceScanImageAchsen : public DistanceScanImage002 {
public:
    using DistanceScanImage002::DistanceScanImage002;

    virtual int AchsenSchwellenKalibrierung();
    [[nodiscard]] virtual int MarkiereAchsen();
    [[nodiscard]] virtual int AchsenVerschiebungMitSchwellen();

    int thresholdX = 0;
    int thresholdY = 0;
};
