/*
 * Checks how a CRoiInfo turns requested regions and binning factors into the ones it keeps, the
 * region it gives the chip and the frame size it reports. The fixture connects it to a Query whose
 * set of factor pairs decides which binnings are accepted. Each test sets the chip size first,
 * then the rules it studies, and compares results by value; several also require that the host saw
 * no assertion.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "CRoiInfo.h"
#include "VInput.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

// A chip that bins only the listed pairs.
struct Query : IRoiInfoQuery {
  std::set<std::pair<int, int>> supported;
  short maxH = 8, maxV = 8;
  short GetMaxHorizontalBinning() override { return maxH; }
  short GetMaxVerticalBinning() override { return maxV; }
  unsigned short IsBinningSupported(unsigned short h, unsigned short v) override {
    // Pairs are ordered, horizontal first: {4, 1} does not allow 1 x 4.
    return supported.count({h, v}) ? 1 : 0;
  }
};

class RoiInfo : public WithHost {
protected:
  void SetUp() override {
    WithHost::SetUp();
    roi.m_pRoiInfoQuery = &query;
  }

  struct Rect {
    short x, y, cx, cy;
    bool operator==(const Rect&) const = default;
  };
  Rect UserRoi() {
    Rect r{};
    roi.GetRoi(r.x, r.y, r.cx, r.cy);
    return r;
  }
  Rect ChipRoi(unsigned short mirror = 0) {
    Rect r{};
    roi.GetChipRoi(r.x, r.y, r.cx, r.cy, mirror);
    return r;
  }

  Query query;
  CRoiInfo roi;
};

} // namespace

TEST_F(RoiInfo, RoiIsClampedToTheChipNotRefused) {
  roi.SetChipSize(2048, 1536);
  // -5 moves to 0 and 5000 shrinks to 2048. The return value reports a change, so the same request
  // gives 0 the second time.
  EXPECT_EQ(roi.SetRoi(-5, 10, 5000, 20), 1);
  EXPECT_EQ(UserRoi(), (Rect{0, 10, 2048, 20}));
  EXPECT_EQ(roi.SetRoi(-5, 10, 5000, 20), 0);
  EXPECT_EQ(roi.SetRoi(3000, 2000, 10, 10), 1);
  EXPECT_EQ(UserRoi(), (Rect{2047, 1535, 1, 1}));
  EXPECT_EQ(roi.SetRoi(10, 10, 0, 5), 0);
  EXPECT_EQ(roi.SetRoi(10, 10, 5, -1), 0);
  EXPECT_EQ(UserRoi(), (Rect{2047, 1535, 1, 1}));
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(RoiInfo, RepeatedTilesTakeOriginsModuloTheChip) {
  roi.SetChipSize(1000, 500);
  roi.m_nRepeatCount = 2;
  EXPECT_EQ(roi.SetRoi(1500, 0, 200, 100), 1);
  // 1500 modulo 1000 is 500. The two repeats double the width, 2 x 200, and leave the height
  // alone.
  EXPECT_EQ(UserRoi(), (Rect{500, 0, 200, 100}));
  EXPECT_EQ(roi.GetFrameWidth(), 400);
  EXPECT_EQ(roi.GetFrameHeight(), 100);
}

TEST_F(RoiInfo, DerivedChipBinningTakesTheLargestSupportedDivisors) {
  roi.SetChipSize(100, 100);
  roi.m_bDeriveChipBinning = 1;
  query.supported = {{1, 1}, {2, 2}};
  EXPECT_EQ(roi.SetBinning(3), 1);
  EXPECT_EQ(roi.m_nUserHBin, 3);
  EXPECT_EQ(roi.m_nUserVBin, 3);
  short h = 0, v = 0;
  roi.GetChipBinning(h, v);
  EXPECT_EQ(h, 1); // 2 does not divide 3
  EXPECT_EQ(v, 1);

  EXPECT_EQ(roi.SetBinning(4), 1);
  roi.GetChipBinning(h, v);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(v, 2);
  // 100 / 4 = 25: the frame follows the user binning of 4, not the chip's 2.
  EXPECT_EQ(roi.GetFrameWidth(), 25);
}

TEST_F(RoiInfo, UnsupportedBinningSearchesTowardsTheRequest) {
  roi.SetChipSize(100, 100);
  query.supported = {{1, 1}, {2, 2}, {4, 4}, {4, 1}};
  EXPECT_EQ(roi.SetBinning(3), 1); // up from 1: 4 x 4
  EXPECT_EQ(roi.m_nUserHBin, 4);
  EXPECT_EQ(roi.m_nUserVBin, 4);
  EXPECT_EQ(roi.SetBinning(3), 1); // down from 4: 2 x 2
  EXPECT_EQ(roi.m_nUserHBin, 2);
  EXPECT_EQ(roi.SetBinning(9), 0); // beyond the chip's limit
  EXPECT_EQ(roi.m_nUserHBin, 2);

  EXPECT_EQ(roi.SetVerticalBinning(1, 0), 0); // 2 x 1 is not supported, nor anything below
  EXPECT_EQ(roi.SetBinning(4), 1);
  EXPECT_EQ(roi.SetVerticalBinning(1, 0), 1);
  EXPECT_EQ(roi.m_nUserHBin, 4);
  EXPECT_EQ(roi.m_nUserVBin, 1);
  EXPECT_EQ(roi.SetHorizontalBinning(3), 1); // down from 4 to the first supported: 1 x 1
  EXPECT_EQ(roi.m_nUserHBin, 1);
}

TEST_F(RoiInfo, EvenBinnedSizeGrowsTheChipRoi) {
  roi.SetChipSize(100, 100);
  roi.m_bEvenBinnedSize = 1;
  roi.m_bRoiEnabled = 1;
  query.supported = {{2, 2}};
  roi.SetBinning(2);
  roi.SetRoi(0, 0, 30, 30);
  // 30 / 2 gives 15 rows, which is odd, so the chip region grows to 16 x 2 = 32. The width stays
  // at 30 and the reported frame height at 15.
  EXPECT_EQ(ChipRoi(), (Rect{0, 0, 30, 32}));
  EXPECT_EQ(roi.GetFrameHeight(), 15);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(RoiInfo, ChipRoiAlignsItsOrigin) {
  roi.SetChipSize(200, 100);
  roi.m_bRoiEnabled = 1;
  roi.SetRoi(13, 5, 40, 20);
  roi.m_xChipMultiple = 8;
  // 13 falls to 8, the multiple of 8 below it. The right edge stays at 53, so the width becomes
  // 45.
  EXPECT_EQ(ChipRoi(), (Rect{8, 5, 45, 20}));

  roi.m_xChipMultiple = 1;
  roi.m_eRoiCalcModeForLeft = keRoiCalcModeFixedValue;
  roi.m_xFixedLeft = 16;
  roi.SetRoi(20, 5, 40, 20);
  EXPECT_EQ(ChipRoi(), (Rect{16, 5, 44, 20}));
  roi.m_xChipMultiple = 8;
  roi.SetRoi(10, 5, 40, 20); // before the fixed left: aligned instead
  EXPECT_EQ(ChipRoi(), (Rect{8, 5, 42, 20}));
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(RoiInfo, ChipRoiRoundsSizesMirrorsAndKeepsSymmetry) {
  roi.SetChipSize(200, 100);
  roi.m_bRoiEnabled = 1;
  roi.SetRoi(194, 10, 5, 20);
  roi.m_cxChipMultiple = 4;
  // 194 + 8 passes the chip's 200, so the left edge goes back to 200 - 8 = 192.
  EXPECT_EQ(ChipRoi(), (Rect{192, 10, 8, 20})); // 5 -> 8 no longer fits at 194

  roi.m_cxChipMultiple = 1;
  roi.SetRoi(10, 10, 30, 20);
  roi.m_bMirrorX = 1;
  roi.m_bMirrorY = 1;
  EXPECT_EQ(ChipRoi(0), (Rect{10, 10, 30, 20}));
  // The region is mirrored within the chip: 200 - 10 - 30 = 160 and 100 - 10 - 20 = 70. With an
  // argument of 0 the two mirror members have no effect.
  EXPECT_EQ(ChipRoi(1), (Rect{160, 70, 30, 20}));

  roi.m_bMirrorX = roi.m_bMirrorY = 0;
  roi.m_bVerticalSymmetry = 1;
  // A top of 10 leaves the same 10 below: 100 - 2 x 10 = 80 rows.
  EXPECT_EQ(ChipRoi(), (Rect{10, 10, 30, 80}));
  EXPECT_EQ(host.AssertionCount(), 0);
}
