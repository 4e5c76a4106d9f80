#pragma once

// Synthetic dark frames for the programs that call the library from outside:
// a dark level with a little noise from a fixed-seed generator, so that every
// run sees the same frames, and whatever defects the caller plants in them.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace darkframes {

// {{width, height}, samples} a frame, as ProcessCore takes them.
using Frames = std::vector<std::pair<std::pair<int, int>, std::vector<unsigned short>>>;

constexpr int kCount = 8;
constexpr int kDark = 200;
constexpr int kNoise = 6;

// kCount frames of kDark plus noise in -kNoise .. kNoise; plant(samples)
// then marks the defects of each. The noise runs on from frame to frame.
template <class Plant>
Frames Make(int width, int height, uint32_t seed, Plant&& plant)
{
    Frames frames;
    uint32_t state = seed;
    for (int f = 0; f < kCount; ++f) {
        std::vector<unsigned short> s(std::size_t(width) * std::size_t(height));
        for (unsigned short& v : s) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            v = static_cast<unsigned short>(kDark + int(state % (2 * kNoise + 1)) - kNoise);
        }
        plant(s);
        frames.push_back({{width, height}, std::move(s)});
    }
    return frames;
}

} // namespace darkframes
