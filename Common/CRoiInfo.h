// Turns the region of interest and binning a host asks for into what the
// sensor can be programmed with, under the sensor's alignment, origin,
// mirroring and binning constraints, and gives the size of the frames that
// result. The owner sets the constraint members and answers the binning
// queries.
#pragma once

namespace Quilab {
namespace Camera {

class IRoiInfoQuery {
public:
  virtual short GetMaxHorizontalBinning() = 0;
  virtual short GetMaxVerticalBinning() = 0;
  virtual unsigned short IsBinningSupported(unsigned short h, unsigned short v) = 0;

protected:
  ~IRoiInfoQuery() = default;
};

enum { keRoiCalcModeAlign = 0, keRoiCalcModeFixedValue = 1 };

} // namespace Camera
} // namespace Quilab

class CRoiInfo {
public:
  Quilab::Camera::IRoiInfoQuery* m_pRoiInfoQuery = nullptr;
  short m_cxChip = 0, m_cyChip = 0;
  // Chip-wide tiles side by side in a frame; from 2 on, ROI origins are taken
  // modulo the chip.
  short m_nRepeatCount = 1;
  unsigned short m_bRoiEnabled = 0;
  short m_xUserRoi = 0, m_yUserRoi = 0, m_cxUserRoi = 0, m_cyUserRoi = 0;
  short m_nUserHBin = 1, m_nUserVBin = 1;
  // 0: the chip bins as the user asks, the query limits binning; 1: binning
  // is free up to the chip size and the chip's own binning is derived.
  unsigned short m_bDeriveChipBinning = 0;
  // The binned chip ROI must not be odd in both directions.
  unsigned short m_bEvenBinnedSize = 0;
  // The chip ROI keeps equal margins above and below.
  unsigned short m_bVerticalSymmetry = 0;
  unsigned short m_bMirrorX = 0, m_bMirrorY = 0;
  int m_eRoiCalcModeForLeft = Quilab::Camera::keRoiCalcModeAlign;
  int m_eRoiCalcModeForTop = Quilab::Camera::keRoiCalcModeAlign;
  short m_xFixedLeft = 0, m_yFixedTop = 0;
  short m_xChipMultiple = 1, m_yChipMultiple = 1;
  short m_cxChipMultiple = 1, m_cyChipMultiple = 1;
  unsigned short m_bChipCalcRequired = 1;
  short m_nChipHBin = 1, m_nChipVBin = 1;

  unsigned short SetChipSize(short cxChip, short cyChip);
  unsigned short SetRoi(short x, short y, short cx, short cy);
  void GetRoi(short& x, short& y, short& cx, short& cy) const;
  unsigned short SetBinning(short n);
  unsigned short SetHorizontalBinning(short h);
  unsigned short SetVerticalBinning(short v, unsigned short both);
  void GetChipBinning(short& h, short& v);
  void GetChipRoi(short& x, short& y, short& cx, short& cy, unsigned short applyMirror);
  unsigned short GetFrameWidth();
  unsigned short GetFrameHeight();

private:
  bool Supported(int h, int v) const;
};
