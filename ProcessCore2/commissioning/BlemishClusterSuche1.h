#pragma once

#include "BlemishClusterSuche3.h"

// The first form of the cluster-defect search: the level tracking, marks and
// regions of BlemishClusterSuche3, but only over the interior (3 pixels from
// every edge stay unmarked), without monitor, and adding
// its points, column runs and row runs to what the list already holds (only
// the clusters are replaced). Two adjacent columns stay a cluster.
class BlemishClusterSuche1 : public BlemishClusterSuche3 {
public:
    static constexpr int kRand = 3;

    BlemishClusterSuche1();

    // 1, or the code that ended the run (2 without memory): the list's
    // points, column and row runs are then as they were, its cluster list
    // emptied.
    [[nodiscard]] int Suche(const CI2Matrix* image, CBlemishPixel2* list) override;
    [[nodiscard]] int Initialisieren() override;

    int raender[2] = {kRand, kRand};

private:
    void Markieren();
    void Regionen();
    void Extraktionen();
};
