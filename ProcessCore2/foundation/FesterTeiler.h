#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// Division of a value in 0 .. 2^31 - 1 by a divisor in 1 .. 2^31 fixed for a
// whole run, as a multiplication and a shift; a hardware division per
// sample costs several times as much.
//
// Why it is exact: with l = ceil(log2 d), k = 31 + l and M = ceil(2^k / d),
// M d = 2^k + e with 0 <= e < d, so n M / 2^k = n / d + n e / (d 2^k), and
// the excess stays below 2^31 / 2^k = 2^-l <= 1 / d. The fraction of n / d
// is at most (d - 1) / d, so the floor of n M / 2^k is the quotient for
// every such n. Since d > 2^(l-1), M stays below 2^32: the product fits 64
// bits and one 32 x 32 -> 64-bit multiplication per lane forms it.
struct FesterTeiler {
    uint64_t m = 1;
    int k = 0;

    explicit FesterTeiler(uint32_t d)
    {
        int l = 0;
        while ((uint64_t(1) << l) < d)
            ++l;
        k = 31 + l;
        m = ((uint64_t(1) << k) + d - 1) / d;
    }

    uint32_t operator()(uint32_t n) const { return uint32_t((n * m) >> k); }

#if defined(__SSE2__) || defined(_M_X64)
    // Four quotients in the 32-bit lanes of the result.
    __m128i Vier(__m128i n) const
    {
        const __m128i mv = _mm_set1_epi32(int32_t(uint32_t(m)));
        const __m128i kv = _mm_cvtsi32_si128(k);
        const __m128i gerade = _mm_srl_epi64(_mm_mul_epu32(n, mv), kv);
        const __m128i ungerade = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), mv), kv);
        return _mm_or_si128(gerade, _mm_slli_epi64(ungerade, 32));
    }
#endif
};
