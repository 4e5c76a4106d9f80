/*
 * Corrects blinking pixels in a raw Bayer image by one of two routes. Korrektur5x5 turns the
 * factor into lookup tables and lets Durchgang work in place: a pixel, alone or with one
 * same-colour partner, must stand out from its neighbours, and RuhigeGruppen must find the other
 * colours quiet, before the neighbours' mean is written. Since that pass writes while it scans,
 * later pixels are judged against values already corrected. BlinkerKorrekturNachbarMedian reads
 * one image and writes another, so its result does not depend on the scan order.
 */
#include "BlinkerKorrekturFilter.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Float products of outside factors can leave the 16-bit range or turn
// negative; the tables saturate instead of converting out of range.
uint16_t Saettigen(float v, float top)
{
    // The negated comparison also catches NaN, for instance 0 times infinity in the dark table
    // when the factor is 0, and turns it into 0.
    if (!(v > 0.0f))
        return 0;
    return uint16_t(v < top ? v : top);
}

struct Versatz {
    int dr;
    int dc;
};

// Same-colour neighbours: the ones reached before the pixel in row order,
// then the later ones in the order in which a partner is sought.
constexpr std::array<Versatz, 4> kFrueher = {{{-2, -2}, {-2, 0}, {0, -2}, {2, -2}}};
// Each offset is the negative of one in kFrueher, so a pair is taken up from one end: a partner at
// (2, -2) fails the pixel's first check, and the pair comes up again at that lower-left pixel as
// (-2, 2). Durchgang picks the structure test by the index in this table, so the order is fixed.
constexpr std::array<Versatz, 4> kSpaeter = {{{-2, 2}, {0, 2}, {2, 2}, {2, 0}}};
constexpr std::array<Versatz, 8> kNachbarn = {{{-2, -2}, {-2, 0}, {-2, 2}, {0, -2}, {0, 2}, {2, -2}, {2, 0}, {2, 2}}};

[[nodiscard]] bool Innen(int rows, int columns, int r, int c)
{
    return r >= 0 && r < rows && c >= 0 && c < columns;
}

} // namespace

// Both limits are truncated: for the default maximum of 16383, low is 819 and high is 15563.
BlinkerKorrekturFilter::BlinkerKorrekturFilter(uint16_t max)
    : maximum(max), low(uint16_t(int(max * 0.05))), high(uint16_t(int(max * 0.95)))
{
}

// One entry more than the maximum, because Nachschlagen uses the maximum itself as an index.
// Entries are capped at 65535, so a factor above 1 can give thresholds beyond the maximum.
std::vector<uint16_t> BlinkerKorrekturFilter::HellTabelle(double factor) const
{
    std::vector<uint16_t> t(std::size_t(maximum) + 1);
    const float f = float(factor);
    for (int v = 0; v <= maximum; ++v)
        t[std::size_t(v)] = Saettigen(float(v) * f, 65535.0f);
    return t;
}

std::vector<uint16_t> BlinkerKorrekturFilter::DunkelTabelle(double factor) const
{
    std::vector<uint16_t> t(std::size_t(maximum) + 1);
    // With a factor of 0.5 and a maximum of 16383, entries from 8192 upwards are all capped at
    // 16383. A centre that bright cannot count as dark against a neighbour within the maximum.
    const float inv = 1.0f / float(factor);
    for (int v = 0; v <= maximum; ++v)
        t[std::size_t(v)] = Saettigen(inv * float(v), float(maximum));
    return t;
}

// Gathers the lowest and highest sample of each other colour over the window, or over the union of
// both windows for a pair, and then counts the quiet groups. The callers pass even dr and dc, so
// the partner has the centre's colour and parity counted from the centre holds for both windows.
int BlinkerKorrekturFilter::RuhigeGruppen(const uint16_t* image, int columns, int rows, int row, int column, int dr,
                                          int dc, const uint16_t* table) const
{
    // The start values lie outside the 16-bit range, so the first sample replaces both, and a hi
    // still at -1 marks a group without samples.
    int lo[3] = {65536, 65536, 65536};
    int hi[3] = {-1, -1, -1};
    const int r0 = row + std::min(0, dr) - 2, r1 = row + std::max(0, dr) + 2;
    const int c0 = column + std::min(0, dc) - 2, c1 = column + std::max(0, dc) + 2;
    for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r) {
        for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c) {
            const bool inC = std::abs(r - row) <= 2 && std::abs(c - column) <= 2;
            const bool inP = std::abs(r - row - dr) <= 2 && std::abs(c - column - dc) <= 2;
            // The box around a diagonal pair has corners in neither window: for dr = dc = 2 it
            // spans 49 positions, of which the windows cover 41.
            if (!inC && !inP)
                continue;
            const bool oddR = ((r - row) & 1) != 0, oddC = ((c - column) & 1) != 0;
            if (!oddR && !oddC)
                continue; // own colour
            const int g = oddR ? (oddC ? 1 : 0) : 2;
            const int v = image[std::size_t(r) * std::size_t(columns) + std::size_t(c)];
            lo[g] = std::min(lo[g], v);
            hi[g] = std::max(hi[g], v);
        }
    }
    int ruhig = 0;
    for (int g = 0; g < 3; ++g) {
        // The test for an empty group must come first, as Nachschlagen clamps only at the top and
        // -1 would index before the table. In a bright pass with factor 0.5, a hi of 1000 looks up
        // 500, so a lo of 600 makes the group quiet and a lo of 400 does not, the two limits
        // aside.
        if (hi[g] < 0 || Nachschlagen(table, hi[g]) < lo[g] || hi[g] < low || lo[g] > high)
            ++ruhig;
    }
    return ruhig;
}

// A lone pixel may have one unquiet colour, while the pair tests demand all three quiet. Groups
// without samples count as quiet, so in an image of one row this test passes.
bool BlinkerKorrekturFilter::StrukturTestEinzel(const uint16_t* image, int columns, int rows, int row, int column,
                                                const uint16_t* table) const
{
    return RuhigeGruppen(image, columns, rows, row, column, 0, 0, table) >= 2;
}

bool BlinkerKorrekturFilter::StrukturTestPaarDiagonalOben(const uint16_t* image, int columns, int rows, int row,
                                                          int column, const uint16_t* table) const
{
    return RuhigeGruppen(image, columns, rows, row, column, -2, 2, table) == 3;
}

bool BlinkerKorrekturFilter::StrukturTestPaarWaagerecht(const uint16_t* image, int columns, int rows, int row,
                                                        int column, const uint16_t* table) const
{
    return RuhigeGruppen(image, columns, rows, row, column, 0, 2, table) == 3;
}

bool BlinkerKorrekturFilter::StrukturTestPaarDiagonal(const uint16_t* image, int columns, int rows, int row,
                                                      int column, const uint16_t* table) const
{
    return RuhigeGruppen(image, columns, rows, row, column, 2, 2, table) == 3;
}

bool BlinkerKorrekturFilter::StrukturTestPaarSenkrecht(const uint16_t* image, int columns, int rows, int row,
                                                       int column, const uint16_t* table) const
{
    return RuhigeGruppen(image, columns, rows, row, column, 2, 0, table) == 3;
}

void BlinkerKorrekturFilter::Durchgang(int columns, int rows, uint16_t* image, const uint16_t* table, bool hell) const
{
    auto at = [&](int r, int c) -> uint16_t& { return image[std::size_t(r) * std::size_t(columns) + std::size_t(c)]; };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int v = at(r, c);
            const int t = Nachschlagen(table, v);
            // Bright pass: a neighbour lies clearly below the centre; dark
            // pass: clearly above it.
            auto jenseits = [&](int n) { return hell ? n < t : n > t; };
            bool ok = true;
            // Neighbours outside the image are skipped, so an edge pixel is judged by fewer. The
            // comparison is strict: in a bright pass with v = 1000 and factor 0.5, a neighbour of
            // 499 passes and one of 500 rejects the pixel.
            for (const Versatz& o : kFrueher) {
                if (Innen(rows, columns, r + o.dr, c + o.dc) && !jenseits(at(r + o.dr, c + o.dc))) {
                    ok = false;
                    break;
                }
            }
            if (!ok)
                continue;

            // The first later neighbour that is not clearly apart becomes the partner. A second
            // one is not sought here; the pair loop below meets it and gives the pair up.
            const Versatz* partner = nullptr;
            for (const Versatz& o : kSpaeter) {
                if (Innen(rows, columns, r + o.dr, c + o.dc) && !jenseits(at(r + o.dr, c + o.dc))) {
                    partner = &o;
                    break;
                }
            }

            if (!partner) {
                if (!StrukturTestEinzel(image, columns, rows, r, c, table))
                    continue;
                int sum = 0, n = 0;
                for (const Versatz& o : kNachbarn) {
                    if (Innen(rows, columns, r + o.dr, c + o.dc)) {
                        sum += at(r + o.dr, c + o.dc);
                        ++n;
                    }
                }
                // A frame of one colour site has no neighbour to take from.
                if (n > 0)
                    at(r, c) = uint16_t(sum / n);
                continue;
            }

            const int pr = r + partner->dr, pc = c + partner->dc;
            const int p = at(pr, pc);
            // The partner must be the more extreme of the two. For a positive factor the table
            // never falls as v rises, so neighbours that pass the centre's threshold t also pass
            // the partner's, and the loop below needs t alone.
            if (hell ? !(p > v) : !(p < v))
                continue;
            // Neighbours of the pair: those of c and of P, each position once,
            // without c and P themselves.
            int sum = 0, n = 0;
            bool alle = true;
            const int r0 = std::min(r, pr) - 2, r1 = std::max(r, pr) + 2;
            const int c0 = std::min(c, pc) - 2, c1 = std::max(c, pc) + 2;
            // Steps of 2 stay on the centre's colour. Away from the edges a horizontal or vertical
            // pair has 10 neighbours and a diagonal one 12.
            for (int y = r0; y <= r1 && alle; y += 2) {
                for (int x = c0; x <= c1; x += 2) {
                    if (!Innen(rows, columns, y, x) || (y == r && x == c) || (y == pr && x == pc))
                        continue;
                    const bool nahC = std::abs(y - r) <= 2 && std::abs(x - c) <= 2;
                    const bool nahP = std::abs(y - pr) <= 2 && std::abs(x - pc) <= 2;
                    if (!nahC && !nahP)
                        continue;
                    const int w = at(y, x);
                    if (!jenseits(w)) {
                        alle = false;
                        break;
                    }
                    sum += w;
                    ++n;
                }
            }
            // n stays 0 when the pair has no other pixel of its colour around it, as in a single
            // row of three columns; the mean would then divide by zero.
            if (!alle || n == 0)
                continue;
            bool ruhig = false;
            // The case numbers are positions in kSpaeter, and each test passes that entry's offset
            // on to RuhigeGruppen. Reordering the table without the cases would examine the wrong
            // partner's window.
            switch (partner - kSpaeter.data()) {
            case 0: ruhig = StrukturTestPaarDiagonalOben(image, columns, rows, r, c, table); break;
            case 1: ruhig = StrukturTestPaarWaagerecht(image, columns, rows, r, c, table); break;
            case 2: ruhig = StrukturTestPaarDiagonal(image, columns, rows, r, c, table); break;
            default: ruhig = StrukturTestPaarSenkrecht(image, columns, rows, r, c, table); break;
            }
            if (!ruhig)
                continue;
            const uint16_t mean = uint16_t(sum / n);
            at(r, c) = mean;
            at(pr, pc) = mean;
        }
    }
}

// A null image answers 3 whatever the mode, since it is tested first. In mode 2 the dark pass
// works on the image the bright pass has already corrected, with its own table from the same
// factor.
int BlinkerKorrekturFilter::Korrektur5x5(int columns, int rows, uint16_t* image, int mode, double factor)
{
    if (!image)
        return 3;
    if (mode < 0 || mode > 2 || rows <= 0 || columns <= 0)
        return 0;
    // Both tables are had before the bright pass writes, so memory that runs
    // out leaves the image as it was.
    const bool hell = mode == 0 || mode == 2, dunkel = mode == 1 || mode == 2;
    const std::vector<uint16_t> hellTabelle = hell ? HellTabelle(factor) : std::vector<uint16_t>();
    const std::vector<uint16_t> dunkelTabelle = dunkel ? DunkelTabelle(factor) : std::vector<uint16_t>();
    if (hell)
        Durchgang(columns, rows, image, hellTabelle.data(), true);
    if (dunkel)
        Durchgang(columns, rows, image, dunkelTabelle.data(), false);
    return 0;
}

// After nth_element, index 4 holds the fifth smallest and nothing before it is larger, so the
// maximum of the first four is the fourth smallest. For 1 to 8 that gives (4 + 5) >> 1 = 4,
// rounded down.
[[nodiscard]] int NachbarMedian8(int a, int b, int c, int d, int e, int f, int g, int h)
{
    std::array<int, 8> v = {a, b, c, d, e, f, g, h};
    std::nth_element(v.begin(), v.begin() + 4, v.end());
    const int fifth = v[4];
    const int fourth = *std::max_element(v.begin(), v.begin() + 4);
    return (fourth + fifth) >> 1;
}

int BlinkerKorrekturNachbarMedian(const BlinkerKorrekturFilter& filter, int columns, int rows, const uint16_t* input,
                                  uint16_t* output, int minDarker, double factor1, int maxBrightDirections,
                                  double factor2)
{
    // The negated comparisons refuse NaN factors too. Counts below 0 are let through: a negative
    // minDarker is met by every pixel, a negative maxBrightDirections by none, which copies the
    // input within the margin.
    if (!(factor1 > 0.0) || !(factor2 > 0.0) || minDarker > 8 || maxBrightDirections > 8)
        return 3;
    if (!input || !output)
        return 3;
    const std::vector<uint16_t> b1 = filter.HellTabelle(factor1);
    const std::vector<uint16_t> b2 = filter.HellTabelle(factor2);
    const std::ptrdiff_t s = columns;
    // The eight directions, as offsets of the distance-1 pixel.
    const std::ptrdiff_t dir[8] = {-1, 1, -s, s, -s - 1, -s + 1, s - 1, s + 1};
    // The margin of 3 comes from the reads at p[3 * d]. An image with fewer than 7 rows or columns
    // has no such pixel, and nothing is written.
    for (int r = 3; r < rows - 3; ++r) {
        for (int c = 3; c < columns - 3; ++c) {
            const std::ptrdiff_t i = std::ptrdiff_t(r) * s + c;
            const uint16_t* p = input + i;
            const int v = *p;
            const int n[8] = {p[-2 * s - 2], p[-2 * s], p[-2 * s + 2], p[-2], p[2], p[2 * s - 2], p[2 * s], p[2 * s + 2]};
            // A neighbour is darker when it lies below the centre scaled by
            // the first factor; the second factor tells whether the pixel at
            // distance 1 stands out from its own colour further out, that is
            // whether the brightness spreads into the other colours.
            const int grenze = filter.Nachschlagen(b1.data(), v);
            int dunkler = 0;
            for (int k : n)
                dunkler += k < grenze ? 1 : 0;
            // p[d] and p[3 * d] lie two pixels apart and so share a colour. With a second factor
            // of 0.5, a sample of 1000 next to the centre and 400 further out count as one bright
            // direction, since 500 > 400.
            int hell = 0;
            for (std::ptrdiff_t d : dir)
                hell += filter.Nachschlagen(b2.data(), p[d]) > p[3 * d] ? 1 : 0;
            output[i] = (dunkler >= minDarker && hell <= maxBrightDirections)
                            ? uint16_t(NachbarMedian8(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]))
                            : uint16_t(v);
        }
    }
    return 0;
}
