#include "FesterTeiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kGroesster = 0x7fffffffu;

// The quotients where a rounding slip would first show: around every
// multiple near 0 and near the top of the range, and the top itself.
std::vector<uint32_t> Zaehler(uint32_t d)
{
    std::vector<uint32_t> n = {0, 1, kGroesster, kGroesster - 1};
    for (uint64_t q : {uint64_t(1), uint64_t(2), uint64_t(3), uint64_t(kGroesster) / d, uint64_t(kGroesster) / d - 1}) {
        const uint64_t v = q * d;
        for (uint64_t x : {v - 1, v, v + 1})
            if (x <= kGroesster)
                n.push_back(uint32_t(x));
    }
    std::mt19937 g(d);
    for (int i = 0; i < 2000; ++i)
        n.push_back(g() & kGroesster);
    return n;
}

} // namespace

// Divisors at and around powers of two (where k and M change), the window
// areas the filters use, and the ends of the range.
TEST(FesterTeiler, QuotientIsExactOverTheWholeRange)
{
    for (uint32_t d : {1u, 2u, 3u, 5u, 7u, 9u, 25u, 255u, 256u, 257u, 961u, 1681u, 32767u, 32769u, 65535u, 1000003u,
                       0x3fffffffu, 0x40000001u, 0x7ffffffeu, kGroesster, 0x80000000u}) {
        const FesterTeiler t(d);
        ASSERT_LT(t.m, uint64_t(1) << 32) << d;
        for (uint32_t n : Zaehler(d))
            ASSERT_EQ(t(n), n / d) << n << " / " << d;
    }
}

TEST(FesterTeiler, SmallDivisorsExhaustiveOverSmallSums)
{
    for (uint32_t d = 1; d <= 64; ++d) {
        const FesterTeiler t(d);
        for (uint32_t n = 0; n < (1u << 16); ++n)
            ASSERT_EQ(t(n), n / d) << n << " / " << d;
    }
}

#if defined(__SSE2__) || defined(_M_X64)
TEST(FesterTeiler, FourLanesMatchTheScalarQuotient)
{
    for (uint32_t d : {1u, 9u, 961u, 65535u, 0x40000001u, 0x80000000u}) {
        const FesterTeiler t(d);
        const std::vector<uint32_t> n = Zaehler(d);
        for (std::size_t i = 0; i + 4 <= n.size(); i += 4) {
            alignas(16) uint32_t q[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(q),
                            t.Vier(_mm_loadu_si128(reinterpret_cast<const __m128i*>(n.data() + i))));
            for (int j = 0; j < 4; ++j)
                ASSERT_EQ(q[j], n[i + j] / d) << n[i + j] << " / " << d << " lane " << j;
        }
    }
}
#endif
