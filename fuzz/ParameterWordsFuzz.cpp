/*
 * Runs the word-form round trip on one fuzzer input and passes its result to FuzzCheck, whose
 * value is returned.
 */
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    return FuzzCheck(roundtrip::ParameterWords(data, size));
}
