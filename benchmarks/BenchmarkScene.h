// The synthetic colour scene on a kSide x kSide frame and its Bayer mosaic
// of one phase: what the demosaicing benchmarks develop and score their
// planes against. Made once a phase, outside every timing.
#pragma once

#include "BenchmarkFrame.h"
#include "CI2Matrix.h"
#include "SyntheticFrames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct BenchmarkScene {
    explicit BenchmarkScene(int phase)
        : mosaic(fixtures::BayerMosaic(scene, phase))
    {
    }
    fixtures::ColourScene scene = fixtures::MakeColourScene(kSide, kSide);
    std::vector<uint16_t> mosaic;
    CI2Matrix m{kSide, kSide, mosaic.data()};
};

template <int Phase>
BenchmarkScene& TheScene()
{
    static BenchmarkScene s(Phase);
    return s;
}

// The three planes a demosaicing writes, zeroed, and up to two scratch
// planes after them where a class needs them; Hash() compares runs over the
// three without keeping a second set of planes.
struct BenchmarkPlanes {
    std::array<std::vector<uint16_t>, 5> p;
    std::array<CI2Matrix, 5> v;

    explicit BenchmarkPlanes(int count = 3)
    {
        for (int k = 0; k < count; ++k) {
            p[k].assign(std::size_t(kSide) * kSide, 0);
            v[k] = CI2Matrix{kSide, kSide, p[k].data()};
        }
    }
    uint64_t Hash() const
    {
        uint64_t h = 1469598103934665603ULL;
        for (int k = 0; k < 3; ++k)
            for (uint16_t s : p[k]) {
                h = (h ^ (s & 0xff)) * 1099511628211ULL;
                h = (h ^ (s >> 8)) * 1099511628211ULL;
            }
        return h;
    }
    std::array<const uint16_t*, 3> Three() const { return {p[0].data(), p[1].data(), p[2].data()}; }
};
