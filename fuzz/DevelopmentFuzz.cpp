// The development facade against itself: the input draws a case (lists,
// frame, output, entry point, worker sets, parallel mode), which develops on
// one worker set and on the drawn sets; a difference in codes or bytes, or a
// success that leaves the output's canary, stops the fuzzer.

#include "EntwicklungsDifferenz.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    namespace ed = entwicklungsdifferenz;
    const ed::Fall f = ed::Ziehen(data, size);
    const ed::Ergebnis r = ed::Pruefen(f);
    if (!r.gleich) {
        std::fprintf(stderr, "%s\n  %s\n", ed::Beschreiben(f).c_str(), r.text.c_str());
        std::abort();
    }
    return 0;
}
