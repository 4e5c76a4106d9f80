// Filter classes deleted through their root, with their work arrays in
// place. Under the leak and address sanitizers a leak or a double free
// fails the run.

#include "MaskMoireFilter000.h"
#include "PixelClusterung000.h"
#include "RGBMoireFilter000.h"
#include "SigmaMoireFilter000.h"
#include "TropfenClusterung000.h"

#include "BPMoireFilter000.h"
#include "CKrmGltFilter000.h"
#include "Entfaltung000.h"
#include "GaussFilter000.h"
#include "HFCreate000.h"
#include "KantenGlaettung000.h"
#include "KastenFilter000.h"
#include "KastenFilterBM000.h"
#include "MaximumFilter000.h"
#include "NoiseReduction.h"
#include "RandBereiche000.h"
#include "RauschfilterKrmGlt000.h"
#include "RauschfilterLM000.h"
#include "RauschfilterLM001.h"
#include "RauschfilterLM003.h"
#include "RauschfilterLM003B.h"
#include "RauschfilterLM100.h"
#include "SchaerfeFilter000.h"
#include "TRGGBBitmap.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

static_assert(std::has_virtual_destructor_v<RGBMoireFilter000> && std::has_virtual_destructor_v<SigmaMoireFilter000> &&
              std::has_virtual_destructor_v<MaskMoireFilter000> && std::has_virtual_destructor_v<PixelClusterung000> &&
              std::has_virtual_destructor_v<StackBild000>);

TEST(Freigabe, FiltersReleaseTheirLogsAndArrays)
{
    std::unique_ptr<SigmaMoireFilter000> sigma[] = {std::make_unique<SigmaMoireFilter000>(),
                                                    std::make_unique<SigmaMoireFilter003>(),
                                                    std::make_unique<SigmaMoireFilter004>()};
    for (auto& s : sigma)
        s.reset();
    auto rgb = std::make_unique<RGBMoireFilter000>();
    auto maske = std::make_unique<MaskMoireFilter000>();
    auto cluster = std::make_unique<PixelClusterung000>();
    auto stack = std::make_unique<StackBild000>();
    stack->Allokieren(32, 16);
    rgb.reset();
    maske.reset();
    cluster.reset();
    stack.reset();

    // Emptied and refilled: the second block replaces the first.
    StackBild000 zweimal;
    zweimal.Allokieren(8, 8);
    zweimal.Leeren();
    zweimal.Allokieren(16, 4);
    SUCCEED();
}

using testsupport::DurchDieBasisLoeschen;

TEST(Freigabe, ClassesWithNothingOfTheirOwnLeaveEverythingToTheirRoot)
{
    EXPECT_EQ(6, (DurchDieBasisLoeschen<BPMoireFilter000, BPMoireFilter000, BPMoireFilter001, BPMoireFilter009,
                                        BPMoireFilter010, BPMoireFilter011, BPMoireFilter013>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<GaussFilter000, GaussFilter000>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<GaussZeilenFilter000, GaussZeilenFilter000>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<MaximumFilter000, MaximumFilter000>()));
    // The step object and the image are the caller's.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<NoiseReduction, NoiseReduction>(nullptr, nullptr)));
    EXPECT_EQ(6, (DurchDieBasisLoeschen<KantenGlaettung000, KantenGlaettung000, KantenGlaettung001,
                                        KantenGlaettung002, KantenGlaettung003, KantenGlaettung004,
                                        KantenGlaettung005>()));
    EXPECT_EQ(5, (DurchDieBasisLoeschen<KastenFilter000, KastenFilter000, KastenFilter001, KastenFilter003,
                                        KastenFilter004, KastenFilter005>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<KastenFilter002, KastenFilter002>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<KastenFilter006, KastenFilter006>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<KastenFilterBM000, KastenFilterBM000>()));
    EXPECT_EQ(9, (DurchDieBasisLoeschen<CKrmGltFilter000, CKrmGltFilter000, CKrmGltFilter001, CKrmGltFilter002,
                                        CKrmGltFilter003, CKrmGltFilter004, CKrmGltFilter005, CKrmGltFilter006,
                                        CKrmGltFilter007, CKrmGltFilter008>()));
    EXPECT_EQ(3, (DurchDieBasisLoeschen<RauschfilterKrmGlt000, RauschfilterKrmGlt000, RauschfilterKrmGlt001,
                                        RauschfilterKrmGlt002>()));
    EXPECT_EQ(10, (DurchDieBasisLoeschen<RauschfilterLM000, RauschfilterLM000, RauschfilterLM001, RauschfilterLM002,
                                         RauschfilterLM003, RauschfilterLM003A, RauschfilterLM003B,
                                         RauschfilterLM003C, RauschfilterLM003D, RauschfilterLM010,
                                         RauschfilterLM013>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<RauschfilterLM100, RauschfilterLM100>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<RauschfilterLM200, RauschfilterLM200>()));
    const CBereich_Offset bereich;
    EXPECT_EQ(1, (DurchDieBasisLoeschen<RandBereiche000, RandBereiche000>(16, 16, bereich)));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<RandBereiche000, RandBereiche001>(16, 16, bereich, 2, 2)));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<RandBereiche000, RandBereiche002, RandBereiche003>(16, 16, bereich, 2, 2, 1,
                                                                                           1)));
    EXPECT_EQ(7, (DurchDieBasisLoeschen<SchaerfeFilter000, SchaerfeFilter000, SchaerfeFilter001, SchaerfeFilter002,
                                        SchaerfeFilter003, SchaerfeFilter004, SchaerfeFilter005,
                                        SchaerfeFilter006>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<Entfaltung000, Entfaltung000>()));
    uint16_t bitmap[4 * 4] = {};
    EXPECT_EQ(1, (DurchDieBasisLoeschen<TRGGBBitmapDestitchHV, TRGGBBitmapDestitchHV>(bitmap, 4u, 4u)));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<HFCreate000, HFCreate000, HFCreate001>()));
    EXPECT_EQ(4, (DurchDieBasisLoeschen<HFCreate002, HFCreate002, HFCreate003, HFCreate005, HFCreate008>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<HFCreate006, HFCreate006>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<HFCreate007, HFCreate007>()));
    // Each level leaves its log to RGBMoireFilter001, whose part goes last.
    EXPECT_EQ(6, (DurchDieBasisLoeschen<RGBMoireFilter001, RGBMoireFilter001, RGBMoireFilter002, RGBMoireFilter003,
                                        RGBMoireFilter005, RGBMoireFilter006, RGBMoireFilter007>()));
}
