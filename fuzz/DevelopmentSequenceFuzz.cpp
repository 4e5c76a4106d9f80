// One development facade kept over a sequence of frames: the input draws the
// first frame and the changes a caller makes before each frame after it;
// every frame is compared with a new facade given the same calls. A
// difference in codes or bytes, a success that leaves the output's canary, or
// a size the facade names and then refuses stops the fuzzer.

#include "EntwicklungsDifferenz.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    namespace ed = entwicklungsdifferenz;
    const ed::Folge s = ed::FolgeZiehen(data, size);
    const ed::Ergebnis r = ed::FolgePruefen(s);
    if (!r.gleich) {
        std::fprintf(stderr, "%s\n  %s\n", ed::FolgeBeschreiben(s).c_str(), r.text.c_str());
        std::abort();
    }
    return 0;
}
