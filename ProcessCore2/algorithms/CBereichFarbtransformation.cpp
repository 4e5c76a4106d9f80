// Three-plane colour transforms of the region classes.

#include "CBereich.h"
#include "CI2Matrix.h"
#include "PixelBaender.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace {

// Equal sizes let one sample offset serve all planes. A missing plane fails here too, so Flaeche
// reports it with the same -1 as a size mismatch.
[[nodiscard]] bool Gleich(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.columns == b.columns && a.data && b.data;
}

// A negative maximum is raised to 0 because std::clamp needs its lower bound not above its upper
// one.
inline uint16_t Begrenzt(int v, int maximum)
{
    return static_cast<uint16_t>(std::clamp(v, 0, std::max(maximum, 0)));
}

// Runs f(p, q, r) on the samples of the region's area in the three planes;
// -1 when the planes differ in size, else 1.
template <class Q2, class F>
[[nodiscard]] int Flaeche(const CBereich& b, CI2Matrix& p, Q2& q, CI2Matrix& r, F f)
{
    if (!Gleich(p, q) || !Gleich(p, r))
        return -1;
    const int top = std::max(b.top, 0), left = std::max(b.left, 0);
    // Height and width come from the region's own corners, so a region that
    // starts outside the image keeps its size from the image's edge on.
    const int height = std::min(b.bottom - b.top + 1, p.rows - top);
    // A region over columns -2 to 5 in a 20-column image has width 8 and, starting from column 0,
    // covers columns 0 to 7.
    const int width = std::min(b.right - b.left + 1, p.columns - left);
    // An empty area counts as success, with the planes unchanged.
    if (height <= 0 || width <= 0)
        return 1;
    // Pixel by pixel: row bands on all cores give the bytes of one thread.
    if (const int code = BandRunner{height, BandHoehe(height, width)}.Run([&](int first, int end) {
        // Bands count rows from 0 within the region, hence the added top. Each row belongs to its
        // own samples alone, so f must not depend on neighbouring pixels.
        for (int y = top + first; y < top + end; ++y) {
            const std::size_t o = std::size_t(y) * std::size_t(p.columns) + std::size_t(left);
            uint16_t* pp = p.data + o;
            // A reference plane handed in as const is only read.
            std::conditional_t<std::is_const_v<Q2>, const uint16_t*, uint16_t*> qq = q.data + o;
            uint16_t* rr = r.data + o;
            for (int x = 0; x < width; ++x)
                f(pp[x], qq[x], rr[x]);
        }
        return 0;
    }))
        return code;
    return 1;
}

// Grey level that stands for a difference of zero: 2048 for a maximum of 4095. Forward and inverse
// transforms must be given the same maximum, or the results shift.
[[nodiscard]] inline int Mitte(int maximum)
{
    return (maximum + 1) / 2;
}

} // namespace

// Halving keeps a signed difference within the sample range: for maximum = 4095 and samples up to
// it, results run from 1 to 4095. Q stays unchanged because the inverse needs it. P = 3000 and Q =
// 1001 give 2048 + 999 = 3047.
int CBereich::HalbeDifferenzZurReferenz(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const
{
    const int m = Mitte(maximum);
    return Flaeche(*this, p, q, r, [m](uint16_t& P, uint16_t& Q, uint16_t& R) {
        P = static_cast<uint16_t>(m + (P - Q) / 2);
        R = static_cast<uint16_t>(m + (R - Q) / 2);
    });
}

// Undoes the halved difference except for the lost odd bit: 3047 with Q = 1001 gives 1001 + 6094 -
// 4096 = 2999 where 3000 went in. Altered planes can lead outside the range, hence the limit.
int CBereich::HalbeDifferenzZurueck(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const
{
    const int m = Mitte(maximum);
    return Flaeche(*this, p, q, r, [=](uint16_t& P, uint16_t& Q, uint16_t& R) {
        P = Begrenzt(Q + 2 * P - 2 * m, maximum);
        R = Begrenzt(Q + 2 * R - 2 * m, maximum);
    });
}

int CBereich::AbweichungVomMittelwert(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const
{
    const int m = Mitte(maximum);
    return Flaeche(*this, p, q, r, [m](uint16_t& P, uint16_t& Q, uint16_t& R) {
        // The mean is fixed before any plane is overwritten and is not stored, so the common
        // brightness cannot be recovered. Samples 300, 200, 100 become m + 50, m, m - 50.
        const int a = (P + Q + R) / 3;
        P = static_cast<uint16_t>(m + (P - a) / 2);
        Q = static_cast<uint16_t>(m + (Q - a) / 2);
        R = static_cast<uint16_t>(m + (R - a) / 2);
    });
}

// Distances from the truncated mean are stored without halving or a middle grey, so the sign is
// lost: 300, 200, 100 become 100, 0, 100.
int CBereich::AbsAbweichungVomMittelwert(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r) const
{
    return Flaeche(*this, p, q, r, [](uint16_t& P, uint16_t& Q, uint16_t& R) {
        const int a = (P + Q + R) / 3;
        P = static_cast<uint16_t>(std::abs(P - a));
        Q = static_cast<uint16_t>(std::abs(Q - a));
        R = static_cast<uint16_t>(std::abs(R - a));
    });
}

int CBereich::PaarDifferenzen(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const
{
    const int m = Mitte(maximum);
    return Flaeche(*this, p, q, r, [m](uint16_t& P, uint16_t& Q, uint16_t& R) {
        // Copies are needed because P and R are replaced before Q is formed from their old values.
        // Samples 300, 200, 100 give P = m + 50, R = m - 50 and Q = m + 100.
        const int p0 = P, q0 = Q, r0 = R;
        P = static_cast<uint16_t>(m + (p0 - q0) / 2);
        R = static_cast<uint16_t>(m + (r0 - q0) / 2);
        Q = static_cast<uint16_t>(m + (p0 - r0) / 2);
    });
}

// Stores the halved P - Q, the mean of all three, and half the distance of R from the mean of P
// and Q. Samples 300, 200, 100 become m + 50, 200, m + 75.
int CBereich::GegenfarbenTransformation(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const
{
    const int m = Mitte(maximum);
    return Flaeche(*this, p, q, r, [m](uint16_t& P, uint16_t& Q, uint16_t& R) {
        const int p0 = P, q0 = Q, r0 = R;
        P = static_cast<uint16_t>(m + (p0 - q0) / 2);
        Q = static_cast<uint16_t>((p0 + q0 + r0) / 3);
        R = static_cast<uint16_t>(m + (((p0 + q0) >> 1) - r0) / 2);
    });
}

int CBereich::GegenfarbenRuecktransformation(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int maximum) const
{
    const int m = Mitte(maximum);
    return Flaeche(*this, p, q, r, [=](uint16_t& P, uint16_t& Q, uint16_t& R) {
        // u is half the difference P - Q and w the sum P + Q of the originals.
        const int u = P - m;
        // 3 * Q restores P + Q + R and 2 * (R - m) restores (P + Q) / 2 - R; together they are 3/2
        // of P + Q, hence the factor 2 / 3. For m + 50, 200, m + 75 this is (600 + 150) * 2 / 3 =
        // 500, and the lines below return 300, 200, 100, apart from rounding in other cases.
        const int w = (3 * Q + 2 * R - 2 * m) * 2 / 3;
        // The stored mean is still needed for R after Q has been replaced.
        const int q0 = Q;
        P = Begrenzt((2 * u + w) / 2, maximum);
        Q = Begrenzt((w - 2 * u) / 2, maximum);
        R = Begrenzt(3 * q0 - w, maximum);
    });
}

// The difference is not halved, so no bit is lost, but results reach 2 * maximum + 1. They fit 16
// bits for samples up to maximum as long as maximum is at most 32767.
int CBereich_Offset::DifferenzZurReferenz(CI2Matrix& a, const CI2Matrix& ref, CI2Matrix& b, int maximum) const
{
    const int grau = maximum + 1;
    return Flaeche(*this, a, ref, b, [grau](uint16_t& A, const uint16_t& Ref, uint16_t& B) {
        A = static_cast<uint16_t>(A - Ref + grau);
        B = static_cast<uint16_t>(B - Ref + grau);
    });
}

// Needs the same reference and maximum as the forward step. With maximum = 4095, 3000 against 1001
// was stored as 6095, and 6095 + 1001 - 4096 gives 3000 again.
int CBereich_Offset::SummeMitReferenz(CI2Matrix& a, const CI2Matrix& ref, CI2Matrix& b, int maximum) const
{
    const int grau = maximum + 1;
    return Flaeche(*this, a, ref, b, [=](uint16_t& A, const uint16_t& Ref, uint16_t& B) {
        A = Begrenzt(A + Ref - grau, maximum);
        B = Begrenzt(B + Ref - grau, maximum);
    });
}
