#pragma once

// Lanes of four sites of one colour along a row (every second sample), for
// the colour-tone and colour-difference row kernels where the target has
// SSE2. Included by the classes' sources only.

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace dstellen {

// The samples at p, p + 2, p + 4 and p + 6 as four ints (reads p .. p + 7).
inline __m128i Jede2(const uint16_t* p)
{
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi32(0xffff));
}

inline __m128i Betrag(__m128i x)
{
    const __m128i v = _mm_srai_epi32(x, 31);
    return _mm_sub_epi32(_mm_xor_si128(x, v), v);
}

inline __m128 Waehle(__m128 maske, __m128 ja, __m128 nein)
{
    return _mm_or_ps(_mm_and_ps(maske, ja), _mm_andnot_ps(maske, nein));
}

inline __m128i Waehle(__m128i maske, __m128i ja, __m128i nein)
{
    return _mm_or_si128(_mm_and_si128(maske, ja), _mm_andnot_si128(maske, nein));
}

// The upper two lanes moved down, for the double halves.
inline __m128i Hoch(__m128i v) { return _mm_shuffle_epi32(v, 0xee); }

// The low 16 bits of the four lanes to p, p + 2, p + 4 and p + 6.
inline void Schreibe2(uint16_t* p, __m128i v)
{
    p[0] = uint16_t(_mm_extract_epi16(v, 0));
    p[2] = uint16_t(_mm_extract_epi16(v, 2));
    p[4] = uint16_t(_mm_extract_epi16(v, 4));
    p[6] = uint16_t(_mm_extract_epi16(v, 6));
}

// The reciprocal table's entries for four lanes of indices: every entry
// from 1 on is the single-precision quotient 1 / i (a test holds the table
// to that) and entry 0 is 1. Dividing costs less than fetching four
// scattered entries, most of which miss the first-level cache, and leaves
// the caches to the planes.
inline __m128 KehrwerteVier(__m128i i)
{
    const __m128i nieNull = _mm_sub_epi32(i, _mm_cmpeq_epi32(i, _mm_setzero_si128()));
    return _mm_div_ps(_mm_set1_ps(1.0f), _mm_cvtepi32_ps(nieNull));
}

// The same four values in one store: the samples between them are written
// back as read (reads and writes p .. p + 7). For rows whose sites between
// the lanes nothing else writes while the row is worked, and whose next
// group loads nothing of p .. p + 7 (such a load would wait for the store).
inline void SchreibeZwischen(uint16_t* p, __m128i v)
{
    __m128i* z = reinterpret_cast<__m128i*>(p);
    const __m128i maske = _mm_set1_epi32(0xffff);
    _mm_storeu_si128(z, _mm_or_si128(_mm_andnot_si128(maske, _mm_loadu_si128(z)), _mm_and_si128(v, maske)));
}

}  // namespace dstellen
#endif
