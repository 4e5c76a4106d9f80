// The image, interpolation and colour facades against themselves: the input
// draws a case (operation, arguments, frame, output form, threads), which
// runs on one thread and on the drawn threads, once with fills above every
// sample maximum and once with fills inside the samples' range; different
// codes or bytes, a success that leaves canary samples, heap-pattern samples
// in an output, a refusal that wrote or a changed input stop the fuzzer; one
// case in eight runs again with one of the call's allocations failing, and
// an exception, a refusal that wrote, a success with other bytes or a next
// call that answers otherwise stop it too. Failures known open are let pass.

#include "FassadenDifferenz.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    namespace fd = fassadendifferenz;
    const fd::Fall f = fd::Ziehen(data, size);
    // Names the case before it runs, for a replay that hangs or that a
    // sanitizer stops inside.
    static const bool nennen = std::getenv("FACADES_NAME_CASE") != nullptr;
    if (nennen)
        std::fprintf(stderr, "%s\n", fd::Beschreiben(f).c_str());
    const fd::Ergebnis r = fd::Pruefen(f);
    if (!r.gleich) {
        std::fprintf(stderr, "%s\n  %s\n", fd::Beschreiben(f).c_str(), r.text.c_str());
        std::abort();
    }
    return 0;
}
