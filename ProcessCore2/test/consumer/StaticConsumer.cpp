#include "ICCProfileFarbtransformationsInterface1.h"

#include <cstdint>
#include <cstdio>

int main()
{
    // Bytes that are no profile, refused by the colour engine behind the
    // facade: the package brings the engine to the link.
    const uint8_t notAProfile[4] = {1, 2, 3, 4};
    ICCProfileFarbtransformationsInterface1 icc;
    const int status = icc.ProfilAusSpeicher(notAProfile, sizeof notAProfile, 0, 0, 0, false);
    std::printf("profile refused with %d\n", status);
    return status != 0 ? 0 : 1;
}
