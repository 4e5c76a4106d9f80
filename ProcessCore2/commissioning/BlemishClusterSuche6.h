#pragma once

#include "BlemishClusterSuche4.h"

// Direction-sorting search over a mask: every non-zero pixel outside the
// start windows is marked, whatever its level. The start windows still
// skip past non-zero pixels, so a row needs a zero window at either end.
class BlemishClusterSuche6 : public BlemishClusterSuche4 {
public:
    using BlemishClusterSuche4::BlemishClusterSuche4;

    int SchrittVorwaerts() override;
    int SchrittRueckwaerts() override;
};
