/*
 * Checks how the facade hands its settings on to the smoothing objects it holds. Each test builds
 * its own facade through Neu and reads the stored values back through Glaettung, apart from the
 * parameter block, so a value limited in the object can be told from the value kept in the block.
 */
#include "RalixInterpolationsInterface1.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// A nonzero answer from this callback ends a smoothing run with kAbbruchCode.
int Beenden(int, int)
{
    return 1;
}

std::pair<int, int> Glaettung(FarbGlaettung001& o)
{
    int iw[7] = {};
    EXPECT_EQ(1, o.HoleParameter(iw, nullptr));
    return {iw[4], iw[6]};
}

} // namespace

TEST(RalixFacade, DemosaicingAndSmoothingMembersStartWithTheirDefaults)
{
    auto f = Neu();
    EXPECT_EQ(f->farbinterpolation14.GwMax, 0x3fff);
    EXPECT_EQ(f->farbinterpolation14.GwMin, 1);
    EXPECT_EQ(f->farbinterpolation17.GwMax, 0x3fff);
    EXPECT_EQ(Glaettung(f->farbGlaettung001), std::make_pair(2, 100));
    EXPECT_EQ(Glaettung(f->farbGlaettung002), std::make_pair(2, 100));
    EXPECT_EQ(f->farbGlaettung002.AnzahlSchritte(), 8);
}

TEST(RalixFacade, Block2000ReachesBothSmoothingObjects)
{
    auto f = Neu();
    int iw[40] = {};
    double dw[20] = {};
    // Reading the block first sends the entries not changed below back with their present values.
    f->HolePrmWerte(2000, iw, dw);
    iw[4] = 25;
    iw[6] = -3;
    EXPECT_EQ(f->SetzePrmWerte(2000, iw, dw), 0);
    EXPECT_EQ(Glaettung(f->farbGlaettung001), std::make_pair(10, 0));
    EXPECT_EQ(Glaettung(f->farbGlaettung002), std::make_pair(10, 0));
    // The block itself keeps what was given.
    int zurueck[40] = {};
    f->HolePrmWerte(2000, zurueck, dw);
    EXPECT_EQ(zurueck[4], 25);
    EXPECT_EQ(zurueck[6], -3);

    // Both values pass unchanged, and the step count rises from 8 at the default 2 to 10 at 3.
    iw[4] = 3;
    iw[6] = 250;
    f->SetzePrmWerte(2000, iw, dw);
    EXPECT_EQ(Glaettung(f->farbGlaettung001), std::make_pair(3, 250));
    EXPECT_EQ(f->farbGlaettung002.AnzahlSchritte(), 10);
}

TEST(RalixFacade, SmoothingReportsToTheFacadesMonitor)
{
    auto f = Neu();
    uint64_t rueckruf[1] = {uint64_t(reinterpret_cast<uintptr_t>(&Beenden))};
    EXPECT_EQ(0, f->SetzeEinstellung(1002, rueckruf));
    f->ueberwachung.meldeIntervall = 1;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (FarbGlaettung001* o : {static_cast<FarbGlaettung001*>(&f->farbGlaettung001),
                                static_cast<FarbGlaettung001*>(&f->farbGlaettung002)}) {
        testsupport::Image r(16, 16, 3000), g(16, 16, 3000), b(16, 16, 3000);
        CI2Matrix vr = r.view(), vg = g.view(), vb = b.view();
        EXPECT_EQ(o->Farbglaettung(&vr, &vg, &vb, &vr, &vg, &vb), RalixInterpolationsInterface1::kAbbruchCode);
    }
}
