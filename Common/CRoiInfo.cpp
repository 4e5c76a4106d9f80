/*
 * Turns the region and binning factors a user asks for into the region and binning a chip can
 * take, and works out the resulting frame size. The setters store user values and raise
 * m_bChipCalcRequired; the getters then derive the chip values, with GetChipRoi calling
 * GetChipBinning first because it rounds to whole binned pixels. SetChipSize has to come before
 * SetRoi, which refuses everything while a chip side is 0. Which pairs of factors the chip takes
 * is asked of m_pRoiInfoQuery.
 */
#include "CRoiInfo.h"

#include <algorithm>

#include "VIAssert.h"

using Quilab::Camera::keRoiCalcModeFixedValue;

namespace {

// The factor a binning request lands on: the one asked for when the camera
// takes it, else the nearest taken one beyond it, searching away from the
// current factor (up to the limit, or down to 1); 0 when there is none.
template <typename Taken>
int NearestSupported(int wanted, int current, int limit, Taken taken) {
  if (taken(wanted))
    return wanted;
  // With 1, 2 and 4 taken, asking for 3 from 1 gives 4 and asking for 3 from 4 gives 2, so a
  // single step does not fall back to the factor it started from.
  if (wanted > current) {
    for (int n = wanted + 1; n <= limit; ++n)
      if (taken(n))
        return n;
  } else {
    for (int n = wanted - 1; n >= 1; --n)
      if (taken(n))
        return n;
  }
  return 0;
}

} // namespace

bool CRoiInfo::Supported(int h, int v) const {
  VI_ASSERT(m_pRoiInfoQuery != nullptr);
  return m_pRoiInfoQuery != nullptr &&
         m_pRoiInfoQuery->IsBinningSupported(static_cast<unsigned short>(h), static_cast<unsigned short>(v)) != 0;
}

unsigned short CRoiInfo::SetChipSize(short cxChip, short cyChip) {
  VI_ASSERT(cxChip > 0 && cyChip > 0);
  m_cxChip = cxChip;
  m_cyChip = cyChip;
  m_cxUserRoi = cxChip;
  m_cyUserRoi = cyChip;
  m_bChipCalcRequired = 1;
  return 1;
}

unsigned short CRoiInfo::SetRoi(short x, short y, short cx, short cy) {
  VI_ASSERT(m_cxChip > 0 && m_cyChip > 0);
  if (cx <= 0 || cy <= 0 || m_cxChip <= 0 || m_cyChip <= 0)
    return 0;
  int nx = x, ny = y;
  // With two or more repeats a start beyond the chip wraps round: on a chip 1000 wide, 1200
  // becomes 200. Otherwise it is held at the last column, 999.
  if (m_nRepeatCount >= 2) {
    nx %= m_cxChip;
    ny %= m_cyChip;
  }
  nx = nx < 0 ? 0 : std::min(nx, m_cxChip - 1);
  ny = ny < 0 ? 0 : std::min(ny, m_cyChip - 1);
  const int ncx = std::min<int>(cx, m_cxChip - nx);
  const int ncy = std::min<int>(cy, m_cyChip - ny);
  if (nx == m_xUserRoi && ny == m_yUserRoi && ncx == m_cxUserRoi && ncy == m_cyUserRoi)
    return 0;
  m_xUserRoi = static_cast<short>(nx);
  m_yUserRoi = static_cast<short>(ny);
  m_cxUserRoi = static_cast<short>(ncx);
  m_cyUserRoi = static_cast<short>(ncy);
  m_bChipCalcRequired = 1;
  VI_ASSERT(m_cxUserRoi >= m_nUserHBin && m_cyUserRoi >= m_nUserVBin);
  return 1;
}

void CRoiInfo::GetRoi(short& x, short& y, short& cx, short& cy) const {
  VI_ASSERT(m_xUserRoi >= 0 && m_yUserRoi >= 0 && m_xUserRoi + m_cxUserRoi <= m_cxChip &&
            m_yUserRoi + m_cyUserRoi <= m_cyChip);
  x = m_xUserRoi;
  y = m_yUserRoi;
  cx = m_cxUserRoi;
  cy = m_cyUserRoi;
}

unsigned short CRoiInfo::SetVerticalBinning(short v, unsigned short both) {
  if (v == m_nUserVBin || v < 1)
    return 0;
  // Without derived chip binning the query object sets the limit, so a null one gives 0 and each
  // request is refused. With it, the chip's height is the only limit and both has no effect.
  const int limit = m_bDeriveChipBinning ? m_cyChip : (m_pRoiInfoQuery ? m_pRoiInfoQuery->GetMaxVerticalBinning() : 0);
  if (v > limit)
    return 0;
  if (m_bDeriveChipBinning) {
    m_nUserVBin = v;
    m_bChipCalcRequired = 1;
    return 1;
  }
  auto pair = [&](int nv) { return both ? nv : m_nUserHBin; };
  const int found = NearestSupported(v, m_nUserVBin, limit, [&](int nv) { return Supported(pair(nv), nv); });
  if (!found)
    return 0;
  m_nUserHBin = static_cast<short>(pair(found));
  m_nUserVBin = static_cast<short>(found);
  m_bChipCalcRequired = 1;
  return 1;
}

unsigned short CRoiInfo::SetHorizontalBinning(short h) {
  if (h == m_nUserHBin || h < 1)
    return 0;
  const int limit =
      m_bDeriveChipBinning ? m_cxChip : (m_pRoiInfoQuery ? m_pRoiInfoQuery->GetMaxHorizontalBinning() : 0);
  if (h > limit)
    return 0;
  if (m_bDeriveChipBinning) {
    m_nUserHBin = h;
    m_bChipCalcRequired = 1;
    return 1;
  }
  const int found = NearestSupported(h, m_nUserHBin, limit, [&](int nh) { return Supported(nh, m_nUserVBin); });
  if (!found)
    return 0;
  m_nUserHBin = static_cast<short>(found);
  m_bChipCalcRequired = 1;
  return 1;
}

unsigned short CRoiInfo::SetBinning(short n) {
  bool changed = false;
  const int limit =
      m_bDeriveChipBinning ? m_cxChip : (m_pRoiInfoQuery ? m_pRoiInfoQuery->GetMaxHorizontalBinning() : 0);
  if (n != m_nUserHBin && n >= 1 && n <= limit) {
    if (m_bDeriveChipBinning) {
      m_nUserHBin = n;
      changed = true;
    } else {
      const int found = NearestSupported(n, m_nUserHBin, limit, [&](int k) { return Supported(k, k); });
      if (found) {
        m_nUserHBin = m_nUserVBin = static_cast<short>(found);
        changed = true;
      }
    }
    if (changed)
      m_bChipCalcRequired = 1;
  }
  // Brings the vertical factor to the horizontal one. If the vertical side cannot follow, as with
  // a factor of 4 on a chip 2 rows high in derived mode, the calls below pull the horizontal
  // factor back to the vertical one.
  const unsigned short vertical = SetVerticalBinning(m_nUserHBin, 1);
  if (m_nUserHBin != n)
    SetVerticalBinning(m_nUserHBin, 0);
  else if (m_nUserVBin != n)
    SetHorizontalBinning(m_nUserVBin);
  return changed || vertical == 1 ? 1 : 0;
}

void CRoiInfo::GetChipBinning(short& h, short& v) {
  if (!m_bDeriveChipBinning) {
    m_nChipHBin = m_nUserHBin;
    m_nChipVBin = m_nUserVBin;
  } else if (m_bChipCalcRequired) {
    const int w = m_bRoiEnabled ? m_cxUserRoi : m_cxChip;
    const int hh = m_bRoiEnabled ? m_cyUserRoi : m_cyChip;
    const int a = std::min<int>(w, m_nUserHBin);
    const int b = std::min<int>(hh, m_nUserVBin);
    bool found = false;
    // Tries divisors from large to small, so that a user pixel stays a whole number of chip
    // pixels. With 6 by 6 asked and only 1 by 1 and 2 by 2 taken, the pairs for 6 and 3 fail and 2
    // by 2 is chosen. The horizontal factor is the outer loop, so 4 by 1 is preferred to 2 by 4.
    for (int n = a; n >= 1 && !found; --n) {
      if (a % n != 0)
        continue;
      for (int m = b; m >= 1 && !found; --m) {
        if (b % m != 0)
          continue;
        if (Supported(n, m)) {
          m_nChipHBin = static_cast<short>(n);
          m_nChipVBin = static_cast<short>(m);
          m_bChipCalcRequired = 0;
          found = true;
        }
      }
    }
    VI_ASSERT(found);
  }
  h = m_nChipHBin;
  v = m_nChipVBin;
}

void CRoiInfo::GetChipRoi(short& x, short& y, short& cx, short& cy, unsigned short applyMirror) {
  int x1 = 0, y1 = 0, x2 = m_cxChip - 1, y2 = m_cyChip - 1;
  if (m_bRoiEnabled) {
    x1 = m_xUserRoi;
    y1 = m_yUserRoi;
    x2 = m_xUserRoi + m_cxUserRoi - 1;
    y2 = m_yUserRoi + m_cyUserRoi - 1;
  }
  short hbs = 1, vbs = 1;
  GetChipBinning(hbs, vbs);
  const int hb = hbs > 0 ? hbs : 1;
  const int vb = vbs > 0 ? vbs : 1;

  // Whole binned pixels only, and at least one.
  x2 = x1 + (x2 - x1 + 1) / hb * hb - 1;
  if (x2 < x1 + hb - 1)
    x2 = x1 + hb - 1;
  y2 = y1 + (y2 - y1 + 1) / vb * vb - 1;
  if (y2 < y1 + vb - 1)
    y2 = y1 + vb - 1;

  // Acts only when both binned sizes are odd, as one even side already makes the pixel count even:
  // 5 by 3 becomes 5 by 4. Growing is tried before shrinking.
  if (m_bEvenBinnedSize && ((x2 - x1 + 1) / hb) % 2 == 1 && ((y2 - y1 + 1) / vb) % 2 == 1) {
    if (y2 + vb < m_cyChip)
      y2 += vb;
    else if (x2 + hb < m_cxChip)
      x2 += hb;
    else if (y1 >= vb)
      y1 -= vb;
    else if (x1 >= hb)
      x1 -= hb;
    else if (y2 > vb)
      y2 -= vb;
    else
      x2 -= hb;
  }

  int nx = x1, ny = y1, ncx = x2 - x1 + 1, ncy = y2 - y1 + 1;
  // Mirrored before the alignment below, whose multiples count from the chip's own edge: 200
  // columns at 100 on a chip 1000 wide move to 700.
  if (applyMirror) {
    if (m_bMirrorX)
      nx = m_cxChip - nx - ncx;
    if (m_bMirrorY)
      ny = m_cyChip - ny - ncy;
  }

  const bool fixedLeft = m_eRoiCalcModeForLeft == keRoiCalcModeFixedValue && nx >= m_xFixedLeft;
  if (fixedLeft) {
    ncx += nx - m_xFixedLeft;
    nx = m_xFixedLeft;
  } else if (m_xChipMultiple > 1) {
    // Moves the start back and keeps the far edge, so a start of 103 with a multiple of 4 becomes
    // 100 and the width grows by 3.
    const int cut = nx % m_xChipMultiple;
    nx -= cut;
    ncx += cut;
  }
  const bool fixedTop = m_eRoiCalcModeForTop == keRoiCalcModeFixedValue && ny >= m_yFixedTop;
  if (fixedTop) {
    ncy += ny - m_yFixedTop;
    ny = m_yFixedTop;
  } else if (m_yChipMultiple > 1) {
    const int cut = ny % m_yChipMultiple;
    ny -= cut;
    ncy += cut;
  }

  if (m_cxChipMultiple > 1 && ncx % m_cxChipMultiple != 0)
    ncx += m_cxChipMultiple - ncx % m_cxChipMultiple;
  ncx = std::min<int>(ncx, m_cxChip);
  if (nx + ncx > m_cxChip)
    nx = m_cxChip - ncx;
  if (m_cyChipMultiple > 1 && ncy % m_cyChipMultiple != 0)
    ncy += m_cyChipMultiple - ncy % m_cyChipMultiple;
  ncy = std::min<int>(ncy, m_cyChip);
  if (ny + ncy > m_cyChip)
    ny = m_cyChip - ncy;

  if (m_bVerticalSymmetry) {
    // The smaller of the gaps above and below is used for both, so 300 rows at 100 on a chip of
    // 1000 rows become 800 rows at 100.
    ny = std::min(ny, m_cyChip - ncy - ny);
    ncy = m_cyChip - 2 * ny;
  }

  VI_ASSERT(0 <= nx && nx < m_cxChip);
  VI_ASSERT(0 <= ny && ny < m_cyChip);
  VI_ASSERT(0 < ncx && ncx <= m_cxChip);
  VI_ASSERT(0 < ncy && ncy <= m_cyChip);
  VI_ASSERT(nx + ncx <= m_cxChip);
  VI_ASSERT(ny + ncy <= m_cyChip);
  VI_ASSERT(ncx >= hb && ncy >= vb);
  VI_ASSERT(fixedLeft || m_xChipMultiple <= 1 || nx % m_xChipMultiple == 0);
  VI_ASSERT(fixedTop || m_yChipMultiple <= 1 || ny % m_yChipMultiple == 0);
  VI_ASSERT(m_cxChipMultiple <= 1 || ncx == m_cxChip || ncx % m_cxChipMultiple == 0);
  VI_ASSERT(m_cyChipMultiple <= 1 || ncy == m_cyChip || ncy % m_cyChipMultiple == 0);

  x = static_cast<short>(nx);
  y = static_cast<short>(ny);
  cx = static_cast<short>(ncx);
  cy = static_cast<short>(ncy);
}

unsigned short CRoiInfo::GetFrameHeight() {
  int height = m_nUserVBin > 0 ? m_cyUserRoi / m_nUserVBin : m_cyUserRoi;
  if (m_bEvenBinnedSize) {
    short x, y, cx, cy, hb, vb;
    GetChipRoi(x, y, cx, cy, 0);
    GetChipBinning(hb, vb);
    const int chipHeight = vb > 0 ? cy / vb : cy;
    // The even-size step may have given up a binned row, and the frame then follows the chip; a
    // row added there is not reported.
    if (chipHeight < height) {
      VI_ASSERT(chipHeight == height - 1);
      height = chipHeight;
    }
  }
  return static_cast<unsigned short>(height > 0 ? height : 1);
}

unsigned short CRoiInfo::GetFrameWidth() {
  int width = m_nUserHBin > 0 ? m_cxUserRoi / m_nUserHBin : m_cxUserRoi;
  if (m_bEvenBinnedSize) {
    short x, y, cx, cy, hb, vb;
    GetChipRoi(x, y, cx, cy, 0);
    GetChipBinning(hb, vb);
    const int chipWidth = hb > 0 ? cx / hb : cx;
    if (chipWidth < width) {
      VI_ASSERT(chipWidth == width - 1);
      width = chipWidth;
    }
  }
  // Multiplied last, because the comparison above is for a single copy: 101 columns binned by 2
  // and repeated 3 times give 150.
  width *= m_nRepeatCount;
  return static_cast<unsigned short>(width > 0 ? width : 1);
}
