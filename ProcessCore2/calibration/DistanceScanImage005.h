#pragma once

#include "DistanceScanImage002.h"

// The simplest pair measurement: every linear edge pixel votes on the axis
// of its larger gradient component with its brightness difference over that
// component; the shift per axis is the mean vote (B against A, so content
// moving right by d reads as -d).
class DistanceScanImage005 : public DistanceScanImage002 {
public:
    using DistanceScanImage002::DistanceScanImage002;

    virtual int PositionsKorrektur(CBereich_Offset* region, int cols, int rows, CI2Matrix* raw,
                                   GitterPunkt* target, GitterPunkt* measured, double* meansOut);
    [[nodiscard]] virtual int BildAbstand(CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2, double* shiftX,
                            double* shiftY);
    virtual int AchsenVerschiebung();
};
