#include "DaempfungsLut000.h"
#include "RekursiverTiefpass.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using testsupport::Image;

// The facade's settings: 12 bits, knee 64, V = 4096, weights in 64ths.
template <class T>
void Configure(T& f)
{
    ASSERT_EQ(f.SetParameter(12, 6, 1, 6, 6), 0);
}

struct Pair {
    Image reference;
    Image frame;
    CI2Matrix r;
    CI2Matrix f;
    Pair(int ref, int frm) : reference(1, 1, uint16_t(ref)), frame(1, 1, uint16_t(frm)), r(reference.view()), f(frame.view()) {}
};

// Runs one variant (0 to 3) in one mode (0 Step, 1 ReferenzStep, 2 BildStep).
int RunVariant(int variant, int mode, int a, CI2Matrix* r, CI2Matrix* f)
{
    auto go = [&](auto& t) {
        Configure(t);
        return mode == 0 ? t.Step(a, r, f) : mode == 1 ? t.ReferenzStep(a, r, f) : t.BildStep(a, r, f);
    };
    switch (variant) {
    case 0: { RekursiverTiefpass000 t; return go(t); }
    case 1: { RekursiverTiefpass001 t; return go(t); }
    case 2: { RekursiverTiefpass002 t; return go(t); }
    default: { RekursiverTiefpass003 t; return go(t); }
    }
}

} // namespace

TEST(RekursiverTiefpass, TablesOfTheFacadeSettings)
{
    RekursiverTiefpass000 t;
    Configure(t);
    struct Case {
        int v, T, G;
    };
    // Below the knee K = 64 both tables hold their scales.
    const Case cases[] = {{0, 64, 64}, {63, 64, 64}, {64, 64, 64}, {100, 80, 51}, {4095, 511, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(t.schwellen[std::size_t(c.v)], c.T) << c.v;
        EXPECT_EQ(t.verstaerkung[std::size_t(c.v)], c.G) << c.v;
    }
    EXPECT_EQ(t.schwellen.size(), 4096u);
    ASSERT_EQ(t.InitDaempfungsLut(), 0);
    EXPECT_EQ(t.daempfungsLut->groesster, 4096) << "V";
    ASSERT_NE(t.daempfungsWerte, nullptr);
}

// Reference 100 with strength 32; the threshold index differs by variant:
// 000 the reference, 001 the frame, 002 their mean, 003 a second blend.
TEST(RekursiverTiefpass, StepsByVariantAndMode)
{
    struct Case {
        int variant, mode, frame, reference, expectRef, expectFrame;
    };
    const Case cases[] = {
        {0, 0, 110, 100, 105, 105}, {0, 1, 110, 100, 105, 110}, {0, 2, 110, 100, 100, 105},
        // The difference 80 equals T[100]: not similar, the reference restarts.
        {0, 0, 180, 100, 180, 180}, {0, 1, 180, 100, 180, 180}, {0, 2, 180, 100, 100, 180},
        {1, 0, 181, 100, 172, 172}, {2, 0, 181, 100, 175, 175}, {3, 0, 181, 100, 178, 178},
        {0, 0, 181, 100, 181, 181}, {3, 0, 110, 100, 107, 107}, {2, 2, 181, 100, 100, 175},
        // Samples above 2^12 - 1 are read as 4095; the frame keeps its own.
        {0, 0, 5000, 100, 4095, 5000}, {1, 1, 4095, 5000, 4095, 4095},
    };
    for (const Case& c : cases) {
        Pair p(c.reference, c.frame);
        ASSERT_EQ(RunVariant(c.variant, c.mode, 32, &p.r, &p.f), 0);
        EXPECT_EQ(p.reference.at(0, 0), c.expectRef) << c.variant << "/" << c.mode << " frame " << c.frame;
        EXPECT_EQ(p.frame.at(0, 0), c.expectFrame) << c.variant << "/" << c.mode << " frame " << c.frame;
    }
}

TEST(RekursiverTiefpass, IdenticalImagesStayWhileTheStrengthAdvances)
{
    Image same = testsupport::Noisy(6, 7, 2000, 1900, 3);
    for (int v = 0; v < 4; ++v)
        for (int mode = 0; mode < 3; ++mode) {
            Image r = same, f = same;
            CI2Matrix rv = r.view(), fv = f.view();
            ASSERT_EQ(RunVariant(v, mode, 63, &rv, &fv), 0);
            EXPECT_EQ(r.samples, same.samples) << v << "/" << mode;
            EXPECT_EQ(f.samples, same.samples) << v << "/" << mode;
        }

    RekursiverTiefpass004 t4;
    RekursiverTiefpass005 t5;
    Configure(t4);
    Configure(t5);
    ASSERT_EQ(t5.InitDaempfungsLut(), 0);
    Image s4(6, 7), s5(6, 7), r = same, f = same;
    CI2Matrix s4v = s4.view(), s5v = s5.view(), rv = r.view(), fv = f.view();
    ASSERT_EQ(t4.InitGewichtsBild(&s4v), 0);
    ASSERT_EQ(t5.InitGewichtsBild(&s5v), 0);
    for (uint16_t v : s4.samples)
        ASSERT_EQ(v, 32);
    ASSERT_EQ(t4.Step(&s4v, &rv, &fv), 0);
    ASSERT_EQ(t5.ReferenzStep(&s5v, &rv, &fv), 0);
    EXPECT_EQ(r.samples, same.samples);
    EXPECT_EQ(f.samples, same.samples);
    for (std::size_t i = 0; i < s4.samples.size(); ++i) {
        ASSERT_EQ(s4.samples[i], 42) << "W[32]";
        ASSERT_EQ(s5.samples[i], 42) << "full weight through the attenuation curve";
    }
    // The attenuated blend of a similar pair lands between the two, in both.
    Image sp(1, 1, 32), rp(1, 1, 100), fp(1, 1, 110);
    CI2Matrix spv = sp.view(), rpv = rp.view(), fpv = fp.view();
    ASSERT_EQ(t5.Step(&spv, &rpv, &fpv), 0);
    EXPECT_EQ(rp.at(0, 0), fp.at(0, 0));
    EXPECT_GT(rp.at(0, 0), 100);
    EXPECT_LT(rp.at(0, 0), 110);
    EXPECT_GT(sp.at(0, 0), 32);

    // A restart drops the strength back to W[0].
    Image moved = same;
    moved.at(2, 2) = uint16_t(same.at(2, 2) + 3000);
    CI2Matrix mv = moved.view();
    ASSERT_EQ(t4.BildStep(&s4v, &rv, &mv), 0);
    EXPECT_EQ(s4.at(2, 2), 32);
    EXPECT_EQ(s4.at(2, 3), 47) << "W[42]";
    EXPECT_EQ(moved.at(2, 2), same.at(2, 2) + 3000);
}

TEST(RekursiverTiefpass, RefusalsChangeNothing)
{
    Image r = testsupport::Noisy(5, 6, 1000, 50, 1), f = testsupport::Noisy(5, 6, 1000, 50, 2);
    Image s(5, 6, 32), small(5, 5, 32);
    const Image r0 = r, f0 = f;
    CI2Matrix rv = r.view(), fv = f.view(), sv = s.view(), smv = small.view();
    RekursiverTiefpass000 t0;
    RekursiverTiefpass003 t3;
    RekursiverTiefpass004 t4;
    RekursiverTiefpass005 t5;
    Configure(t0);
    Configure(t3);
    Configure(t4);
    Configure(t5);
    EXPECT_EQ(t0.Step(32, &rv, &smv), -1);
    EXPECT_EQ(t3.BildStep(32, &smv, &fv), -1);
    EXPECT_EQ(t0.ReferenzStep(32, nullptr, &fv), -1);
    EXPECT_EQ(t4.Step(&smv, &rv, &fv), -1);
    EXPECT_EQ(t4.Step(nullptr, &rv, &fv), -1);
    EXPECT_EQ(t5.Step(&sv, &rv, &fv), -1) << "no attenuation values yet";
    EXPECT_EQ(r.samples, r0.samples);
    EXPECT_EQ(f.samples, f0.samples);
    EXPECT_EQ(s.samples, std::vector<uint16_t>(30, 32));
    EXPECT_EQ(small.samples, std::vector<uint16_t>(25, 32));

    // Settings whose tables would not fit keep the state.
    struct Case {
        const char* what;
        int B, b, c, d, h;
    };
    const Case bad[] = {{"17 bits", 17, 6, 1, 6, 6},  {"threshold shift above the depth", 12, 13, 1, 6, 6},
                        {"negative knee", 12, 6, -1, 6, 6}, {"weight shift 16", 12, 6, 1, 6, 16},
                        {"weight shift 0", 12, 6, 1, 6, 0}, {"V beyond 2^24", 16, 0, 1, 10, 6}};
    for (const Case& c : bad) {
        EXPECT_EQ(t0.SetParameter(c.B, c.b, c.c, c.d, c.h), -1) << c.what;
        EXPECT_EQ(t0.bitTiefe, 12) << c.what;
        EXPECT_EQ(t0.schwellen[100], 80) << c.what;
    }
}

// A state never configured keeps tables that break T G <= V: its blend
// weight is held at 0 instead of turning negative, so the blend never
// leaves the span of reference and frame. A knee factor of 0 counts as 1.
TEST(RekursiverTiefpass, UnconfiguredStateAndZeroKneeStaySound)
{
    RekursiverTiefpass000 t;
    Pair p(1000, 1300); // T[1000] = 8095, G[1000] = 2, V = 256: t G = 600 > V
    ASSERT_EQ(t.Step(128, &p.r, &p.f), 0);
    EXPECT_EQ(p.reference.at(0, 0), 1300);
    EXPECT_EQ(p.frame.at(0, 0), 1300);

    RekursiverTiefpass004 s;
    Image st(1, 1, 200), r(1, 1, 1000), f(1, 1, 1300);
    CI2Matrix sv = st.view(), rv = r.view(), fv = f.view();
    ASSERT_EQ(s.Step(&sv, &rv, &fv), 0);
    EXPECT_EQ(f.at(0, 0), 1300);
    EXPECT_EQ(st.at(0, 0), 128) << "W[0] of 2^8 weights";
    // A strength beyond the weight table reads its last entry.
    st.at(0, 0) = 300;
    f.at(0, 0) = 1000;
    r.at(0, 0) = 1000;
    ASSERT_EQ(s.Step(&sv, &rv, &fv), 0);
    EXPECT_EQ(st.at(0, 0), 255);

    RekursiverTiefpass002 z;
    ASSERT_EQ(z.SetParameter(12, 6, 0, 6, 6), 0);
    EXPECT_EQ(z.schwellen[0], 64);
    EXPECT_EQ(z.schwellen[100], 640);
    EXPECT_EQ(z.verstaerkung[100], 6);
}

// Strengths on either side of the largest one whose products still fit 32
// bits (a (V + m max G) < 2^31: 8067 with the facade's settings) and of the
// largest whose scaled gain a G fits 16 bits (1023), over more samples than
// the table has entries and not a whole number of vectors, against the
// blend worked out sample by sample in 64 bits, in frame and reference.
TEST(RekursiverTiefpass, StrengthsNearThe32BitLimitBlendAsIn64Bits)
{
    Image reference = testsupport::Noisy(67, 71, 2000, 300, 5);
    Image frame = testsupport::Noisy(67, 71, 2000, 300, 6);
    // Samples beyond 12 bits, which read as 4095.
    for (std::size_t i = 0; i < frame.samples.size(); i += 37) {
        frame.samples[i] = uint16_t(4000 + 7 * i);
        reference.samples[(i * 5) % reference.samples.size()] = 0xffff;
    }
    for (int a : {32, 1023, 1024, 8067, 8068, -8068, 1 << 20})
        for (int variant = 0; variant < 3; ++variant) {
            RekursiverTiefpass000 t;
            Configure(t);
            Image r = reference, f = frame;
            CI2Matrix rv = r.view(), fv = f.view();
            ASSERT_EQ(RunVariant(variant, 0, a, &rv, &fv), 0);
            for (std::size_t i = 0; i < r.samples.size(); ++i) {
                const int64_t ri = std::min<int>(reference.samples[i], 4095), xi = std::min<int>(frame.samples[i], 4095);
                const int64_t k = variant == 0 ? ri : variant == 1 ? xi : (ri + xi) >> 1;
                const int64_t d = ri - xi, dt = d < 0 ? -d : d;
                const int64_t w = std::clamp<int64_t>((a * (4096 - dt * t.verstaerkung[std::size_t(k)])) >> 12, 0,
                                                      std::max(a, 0));
                const int64_t y = std::clamp<int64_t>(xi + ((d * w) >> 6), 0, 4095);
                const bool similar = dt < t.schwellen[std::size_t(k)];
                ASSERT_EQ(r.samples[i], similar ? int(y) : int(xi)) << "a " << a << " variant " << variant << " sample " << i;
                ASSERT_EQ(f.samples[i], similar ? int(y) : int(frame.samples[i]))
                    << "a " << a << " variant " << variant << " sample " << i;
            }
        }
}
