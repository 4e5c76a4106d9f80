// Compiled for processors with AVX2 (the build gives this source alone the
// flag); only called where the processor says it has them.
#include "Spuren017.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "Spuren017Kern.h"

namespace {

// Eight 32-bit lanes; a 256-bit load keeps its samples in order, so even
// and odd places split lane by lane as in the narrower form.
struct Avx2 {
    using R = __m256i;
    static constexpr int N = 8;
    static R Laden(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Speichern(uint16_t* p, R r) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r); }
    static void Indizes(uint32_t* p, R r) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r); }
    static R Gerade(R r) { return _mm256_and_si256(r, _mm256_set1_epi32(0xffff)); }
    static R Ungerade(R r) { return _mm256_srli_epi32(r, 16); }
    static R Eins(int v) { return _mm256_set1_epi32(v); }
    static R Plus(R a, R b) { return _mm256_add_epi32(a, b); }
    static R Minus(R a, R b) { return _mm256_sub_epi32(a, b); }
    template <int n>
    static R Sra(R a) { return _mm256_srai_epi32(a, n); }
    template <int n>
    static R Sll(R a) { return _mm256_slli_epi32(a, n); }
    static R Kleiner(R a, R b) { return _mm256_cmpgt_epi32(b, a); }
    static R Wahl(R m, R a, R b) { return _mm256_blendv_epi8(b, a, m); }
    static R Betrag(R a) { return _mm256_abs_epi32(a); }
    static R Und(R a, R b) { return _mm256_and_si256(a, b); }
    static R Oder(R a, R b) { return _mm256_or_si256(a, b); }
};

} // namespace

const SpurenKerne* SpurenKerneAvx2()
{
    return &SpurenKern<Avx2>::kKerne;
}
#else
const SpurenKerne* SpurenKerneAvx2()
{
    return nullptr;
}
#endif
