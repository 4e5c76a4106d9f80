// The interpolation facade with every member it creates on demand in place,
// and the tone mapper and line-noise compensators with their work arrays,
// deleted through their interfaces. Under the leak and address sanitizers
// a leak, a double free or a use after free fails the run.

#include "CToneMapping.h"
#include "LineNoiseCompensator.h"
#include "RalixInterpolationsInterface1.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

static_assert(std::has_virtual_destructor_v<RalixInterpolationsInterface> &&
              std::has_virtual_destructor_v<CToneMappingIF> && std::has_virtual_destructor_v<LineNoiseCompensatorBase>);

TEST(Freigabe, InterpolationFacadeReleasesItsOnDemandMembers)
{
    std::unique_ptr<RalixInterpolationsInterface1> f{ErzeugeRalixInterpolationsInterface1(0x3fff)};

    // A second variant of a family replaces the first: the first object
    // must go then, not only with the facade.
    EXPECT_EQ(0, f->ErzeugeFarbinterpolation000(14));
    EXPECT_EQ(0, f->ErzeugeFarbinterpolation000(17));
    EXPECT_EQ(0, f->ErzeugeFarbinterpolationD(4));
    EXPECT_EQ(0, f->ErzeugeFarbinterpolationD(8));
    EXPECT_EQ(0, f->ErzeugeFarbinterpolationG(1));
    EXPECT_EQ(0, f->ErzeugeFarbinterpolationH(2));
    ASSERT_TRUE(f->familie000 && f->familieD && f->familieG && f->familieH);

    testsupport::Image bild = testsupport::Flat(8, 8, 1000);
    CI2Matrix b = bild.view();
    ASSERT_EQ(0, f->ToneMappingEbene(-1, &b, -1));
    ASSERT_NE(nullptr, f->toneMapping);

    // A filtered colour binning keeps its own copy of the image.
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    f->HolePrmWerte(5001, iw, dw);
    iw[1] = 1;
    iw[2] = 1;
    f->SetzePrmWerte(5001, iw, dw);
    testsupport::Image r(8, 8), g(8, 8), bl(8, 8);
    CI2Matrix rv = r.view(), gv = g.view(), bv = bl.view();
    ASSERT_EQ(0, f->BinningFarbe(5003, 0, &b, &rv, &gv, &bv));
    ASSERT_NE(nullptr, f->binningPuffer);

    ASSERT_EQ(0, f->ArbeitsebenenAllokieren(16, 8));
    ASSERT_EQ(0, f->Arbeitsbild8Allokieren(16, 8));
    ASSERT_EQ(0, f->ArbeitsbildRGBAllokieren(16, 8));

    std::unique_ptr<RalixInterpolationsInterface> basis{f.release()};
    basis.reset();
}

TEST(Freigabe, ToneMapperAndLineCompensatorsReleaseTheirWorkArrays)
{
    std::unique_ptr<CToneMappingIF> tm{CreateToneMapping()};
    std::vector<uint16_t> ebene(32 * 16, 1000);
    tm->SetImageFormat(32, 16, 0x3fff, 1, 0);
    ASSERT_EQ(0, tm->ToneMapLocal(ebene.data(), ebene.data()));
    EXPECT_NE(nullptr, static_cast<CToneMapping*>(tm.get())->luminance.words);
    tm.reset();

    std::vector<uint8_t> acht(64 * 32, 40);
    std::vector<uint16_t> sechzehn(64 * 32, 4000);
    int lift = 0;
    std::unique_ptr<LineNoiseCompensatorBase> l8 = std::make_unique<LineNoiseCompensator<unsigned char>>();
    std::unique_ptr<LineNoiseCompensatorBase> l16 = std::make_unique<LineNoiseCompensator<unsigned short>>();
    l8->executionMode = 2;
    ASSERT_EQ(0, static_cast<LineNoiseCompensator<unsigned char>&>(*l8).Compensate(acht.data(), 64, 32, &lift, 8, 1,
                                                                                     1.0));
    ASSERT_EQ(0, static_cast<LineNoiseCompensator<unsigned short>&>(*l16).Compensate(sechzehn.data(), 64, 32, &lift,
                                                                                       14, 1, 1.0));
    EXPECT_NE(nullptr, l8->workspaces);
    l8.reset();
    l16.reset();
}
