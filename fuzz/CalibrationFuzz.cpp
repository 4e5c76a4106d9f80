// The calibration surfaces and the colour management against themselves:
// the input draws a case (operation, arguments, frame, region, a mis-sized
// image now and then, canary fill, threads), which runs on one thread and on
// the drawn threads; different codes or bytes, a success that leaves canary
// samples, heap-pattern samples in an output, a changed input, bytes written
// around a buffer or an exception stop the fuzzer, and so does a call that
// meets a failed allocation without answering a code and leaving its
// outputs and its next call as they were. Failures known open are let pass.

#include "KalibrierDifferenz.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    namespace kd = kalibrierdifferenz;
    const kd::Fall f = kd::Ziehen(data, size);
    // Names the case before it runs, for a replay that hangs or that a
    // sanitizer stops inside.
    static const bool nennen = std::getenv("CALIBRATION_NAME_CASE") != nullptr;
    if (nennen)
        std::fprintf(stderr, "%s\n", kd::Beschreiben(f).c_str());
    const kd::Ergebnis r = kd::Pruefen(f);
    if (!r.gleich) {
        std::fprintf(stderr, "%s\n  %s\n", kd::Beschreiben(f).c_str(), r.text.c_str());
        std::abort();
    }
    return 0;
}
