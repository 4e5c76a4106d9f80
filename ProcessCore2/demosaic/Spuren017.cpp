#include "Spuren017.h"

#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "Spuren017Kern.h"
#endif

#if defined(__SSE2__)
namespace {

// Four 32-bit lanes: every x86-64 processor has them.
struct Sse2 {
    using R = __m128i;
    static constexpr int N = 4;
    static R Laden(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Speichern(uint16_t* p, R r) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r); }
    static void Indizes(uint32_t* p, R r) { _mm_store_si128(reinterpret_cast<__m128i*>(p), r); }
    static R Gerade(R r) { return _mm_and_si128(r, _mm_set1_epi32(0xffff)); }
    static R Ungerade(R r) { return _mm_srli_epi32(r, 16); }
    static R Eins(int v) { return _mm_set1_epi32(v); }
    static R Plus(R a, R b) { return _mm_add_epi32(a, b); }
    static R Minus(R a, R b) { return _mm_sub_epi32(a, b); }
    template <int n>
    static R Sra(R a) { return _mm_srai_epi32(a, n); }
    template <int n>
    static R Sll(R a) { return _mm_slli_epi32(a, n); }
    static R Kleiner(R a, R b) { return _mm_cmplt_epi32(a, b); }
    static R Wahl(R m, R a, R b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
    static R Betrag(R a)
    {
        const R s = _mm_srai_epi32(a, 31);
        return _mm_sub_epi32(_mm_xor_si128(a, s), s);
    }
    static R Und(R a, R b) { return _mm_and_si128(a, b); }
    static R Oder(R a, R b) { return _mm_or_si128(a, b); }
};

} // namespace
#endif

// Defined by the source compiled for the wider lanes, where the build has it.
const SpurenKerne* SpurenKerneAvx2();

#if defined(__SSE2__)
namespace {

// The wide lanes first, then the narrow ones on the cells a wide step
// leaves, so that fewer than four cells of a row go to the scalar loop.
int EigeneBreit(const SpurenZeile& z, bool ausgeben)
{
    SpurenZeile rest = z;
    rest.x0 = SpurenKerneAvx2()->eigene017(z, ausgeben);
    return SpurenKern<Sse2>::Eigene(rest, ausgeben);
}

int FarbenBreit(const SpurenZeile& z)
{
    SpurenZeile rest = z;
    rest.x0 = SpurenKerneAvx2()->farben017(z);
    return SpurenKern<Sse2>::Farben(rest);
}

int EbenenBreit(const SpurenEbenen& e)
{
    const int fertig = SpurenKerneAvx2()->ebenen017(e);
    SpurenEbenen rest = e;
    rest.m += 2 * fertig;
    rest.R += 2 * fertig;
    rest.G += 2 * fertig;
    rest.B += 2 * fertig;
    rest.zellen -= fertig;
    return fertig + SpurenKern<Sse2>::Ebenen(rest);
}

constexpr SpurenKerne kBreit{&EigeneBreit, &FarbenBreit, &EbenenBreit};

} // namespace
#endif

namespace {

Spuren Vorhanden()
{
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
    // Static set-up may run before the runtime's own probe of the processor.
    __builtin_cpu_init();
    if (SpurenKerneAvx2() && __builtin_cpu_supports("avx2"))
        return Spuren::Avx2;
    return Spuren::Sse2;
#else
    return Spuren::Skalar;
#endif
}

// The processor's widest lanes, found once when the library loads, before
// any run can ask.
const Spuren kVorhanden = Vorhanden();
std::atomic<int> grenze{int(Spuren::Avx2)};

} // namespace

Spuren SpurenGewaehlt()
{
    const int g = grenze.load(std::memory_order_relaxed);
    return Spuren(int(kVorhanden) < g ? int(kVorhanden) : g);
}

void SpurenBegrenzen(Spuren hoechste)
{
    grenze.store(int(hoechste), std::memory_order_relaxed);
}

const SpurenKerne* SpurenKerneFuer(Spuren s)
{
    if (int(s) > int(kVorhanden))
        return nullptr;
    switch (s) {
#if defined(__SSE2__)
    case Spuren::Sse2: return &SpurenKern<Sse2>::kKerne;
    case Spuren::Avx2: return SpurenKerneAvx2() ? &kBreit : nullptr;
#endif
    default: return nullptr;
    }
}

const SpurenKerne* SpurenKerneFuerKlemmen(int unten, int oben)
{
    if (unten < 0 || unten > oben || oben > 65535)
        return nullptr;
    return SpurenKerneFuer(SpurenGewaehlt());
}
