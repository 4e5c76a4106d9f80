#pragma once

#include <cstdint>

// The library's own generator with the C library's range 0 .. 32767. Test
// images and mosaics make the draw sequence part of their result, so the
// sequence must not depend on the host's rand() nor on other callers of it:
// every operation seeds an instance of its own. The recurrence is the one
// the camera host platform's C run time uses, so images equal the ones
// drawn there.
class RandomGenerator {
public:
    static constexpr int kMax = 32767;

    explicit RandomGenerator(uint32_t seed = 1) : state(seed) {}
    void Seed(uint32_t seed) { state = seed; }
    [[nodiscard]] int Next()
    {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state;
};
