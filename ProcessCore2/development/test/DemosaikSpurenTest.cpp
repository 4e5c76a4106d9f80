// The demosaicing stages whose cells run in vector lanes give the scalar
// loops' bytes through the facade: every function that reaches those cells,
// every phase, 1 to 32 worker sets in both parallel modes.

#include "StufenTestHilfe.h"

#include "Spuren017.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace stufentest;
using BE = BildEntwicklungInterface1;

// Holds the lane limit for one scope. The destructor sets the limit to Avx2 rather than back to
// its former value, so an inner guard would end an outer one's limit early.
struct SpurenGrenze {
    explicit SpurenGrenze(Spuren s) { SpurenBegrenzen(s); }
    ~SpurenGrenze() { SpurenBegrenzen(Spuren::Avx2); }
};

// The defaulted comparison covers the answer, the three planes and the 8-bit bytes, so a single
// check catches a difference in any of them.
struct Lauf {
    int wert = 0;
    std::vector<uint16_t> planes[3];
    std::vector<uint8_t> rgb8;
    bool operator==(const Lauf&) const = default;
};

// The limit is set before the facade is fetched and, as the first local, is released last, so it
// covers the whole stage. The planes start at 0xBEEF, so a sample that only one of two runs writes
// shows up as a difference unless the value written is 0xBEEF. The results are copied out because
// the frame ends with the call.
Lauf Entwickeln(Spuren s, int sets, int modus, int R, int C, int phase, const std::function<int(BE&)>& stufe)
{
    SpurenGrenze grenze(s);
    Welt w(R, C, R, C, phase);
    for (auto& p : w.aus.p)
        std::fill(p.begin(), p.end(), uint16_t(0xBEEF));
    BE& be = Fassade(sets, modus);
    w.Einsetzen(be, phase);
    Lauf l;
    l.wert = stufe(be);
    for (int k = 0; k < 3; ++k)
        l.planes[k] = w.aus.p[k];
    l.rgb8 = w.rgb8.bytes;
    return l;
}

struct Stufe {
    const char* name;
    std::function<int(BE&)> lauf;
};

std::vector<Stufe> Stufen()
{
    auto fast = [](int f, int a) {
        return [f, a](BE& be) {
            // Read when the stage runs, not when the list is built: the same entry takes the
            // serial form for one set and the band form from two sets on.
            const bool seriell = be.AnzahlSets < 2;
            switch (f) {
            case 36: return seriell ? be.ProcessingBM_RGB_I2_InterpolationFast(a)
                                    : be.ProcessingBM_RGB_I2_InterpolationFastParallel(a);
            case 98: return seriell ? be.ProcessingBM_RGB_I2_InterpolationFastOhneRand(a)
                                    : be.ProcessingBM_RGB_I2_InterpolationFastOhneRandParallel(a);
            case 37: return seriell ? be.ProcessingBM_RGB_I2_InterpolationFast2(a)
                                    : be.ProcessingBM_RGB_I2_InterpolationFast2Parallel(a);
            default: return seriell ? be.ProcessingBM_RGB_I2_InterpolationFast2OhneRand(a)
                                    : be.ProcessingBM_RGB_I2_InterpolationFast2OhneRandParallel(a);
            }
        };
    };
    return {{"0/2018",
             [](BE& be) {
                 return be.AnzahlSets < 2 ? be.ProcessingBM_RGB_I2_Interpolation(2018)
                                          : be.ProcessingBM_RGB_I2_InterpolationParallel(2018);
             }},
            {"36/301", fast(36, 301)},
            {"98/301", fast(98, 301)},
            {"37/301", fast(37, 301)},
            {"97/301", fast(97, 301)}};
}

} // namespace

TEST(DemosaikSpuren, LanesGiveTheScalarBytesAtEverySetCount)
{
    // Without lane kernels there would be nothing to hold against the scalar loops.
    if (!SpurenKerneFuer(SpurenGewaehlt()))
        GTEST_SKIP() << "no vector lanes on this target";
    Threads drei(3);
    // The odd widths 37 and 83 divide by no even lane count, and 32 sets outnumber the rows of the
    // first two frames.
    const struct {
        int R, C;
    } frames[] = {{2, 2}, {21, 37}, {66, 83}};
    for (const Stufe& s : Stufen())
        for (const auto& f : frames)
            for (int phase = 0; phase < 4; ++phase) {
                SCOPED_TRACE(testing::Message() << s.name << ", " << f.R << " x " << f.C << ", phase " << phase);
                const Lauf ref = Entwickeln(Spuren::Skalar, 1, 0, f.R, f.C, phase, s.lauf);
                // One set is included so that the lanes are also compared without any band split.
                for (int modus : {0, 1})
                    for (int sets : {1, 2, 3, 7, 32}) {
                        SCOPED_TRACE(testing::Message() << sets << " sets, mode " << modus);
                        ASSERT_TRUE(Entwickeln(SpurenGewaehlt(), sets, modus, f.R, f.C, phase, s.lauf) == ref);
                    }
            }
}
