#include "BayerReduktion.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

[[nodiscard]] bool HatPixel(const CI2Matrix& m)
{
    return m.rows > 0 && m.columns > 0 && m.data;
}

// The used area of a reduction: start, rows and columns, and the block
// height and width of one target cell.
struct Flaeche {
    int y0 = 0;
    int x0 = 0;
    int zeilen = 0;
    int spalten = 0;
    int blockH = 0;
    int blockB = 0;
};

// Calls zelle(by, bx, ziel) for every block of the area whose cell lies in
// the target, with (by, bx) the block's source corner and ziel(a, b, v)
// writing the cell's sample (a, b). Cell rows run in bands. false when no
// block fits (nothing written): the kernels refuse that as a region too
// small, instead of answering 0 for a target they never wrote.
template <class Zelle>
[[nodiscard]] bool Zellen(const Flaeche& f, const CI2Matrix& src, CI2Matrix& dst, Zelle zelle)
{
    if (!HatPixel(src) || !HatPixel(dst) || f.blockH < 1 || f.blockB < 1 || f.y0 < 0 || f.x0 < 0)
        return false;
    const int zeilen = std::min(f.zeilen, src.rows - f.y0);
    const int spalten = std::min(f.spalten, src.columns - f.x0);
    const int ni = std::min(zeilen / f.blockH, dst.rows / 2);
    const int nj = std::min(spalten / f.blockB, dst.columns / 2);
    if (ni <= 0 || nj <= 0)
        return false;
    const std::size_t zs = std::size_t(dst.columns);
    if (const int code = BandRunner{ni, 16, 0}.Run([&](int first, int end) {
        for (int i = first; i < end; ++i)
            for (int j = 0; j < nj; ++j) {
                uint16_t* z = dst.data + std::size_t(2 * i) * zs + std::size_t(2 * j);
                zelle(f.y0 + i * f.blockH, f.x0 + j * f.blockB, i, j, ni, nj,
                      [&](int a, int b, int64_t v) { z[std::size_t(a) * zs + std::size_t(b)] = uint16_t(v); });
            }
        return 0;
    }))
        throw code;
    return true;
}

// The kernels' answer for an area in which no block fits.
constexpr int kKeinBlock = -2;

// Sample (y, x) of the source.
struct Quelle {
    const CI2Matrix& m;
    int operator()(int y, int x) const { return m.data[std::size_t(y) * std::size_t(m.columns) + std::size_t(x)]; }
};

// The four same-colour samples of a 4 x 4 block for target sample (a, b):
// the one at the target sample's corner, the next along its row, the next
// along its column and the inner one.
struct Vierer {
    int ecke, zeile, spalte, innen;
};

Vierer VonBlock4(const Quelle& s, int by, int bx, int a, int b)
{
    const int ro = by + 3 * a, ri = by + (a == 0 ? 2 : 1);
    const int co = bx + 3 * b, ci = bx + (b == 0 ? 2 : 1);
    return {s(ro, co), s(ro, ci), s(ri, co), s(ri, ci)};
}

template <class Wert>
[[nodiscard]] int Block4(const Flaeche& f, const CI2Matrix& src, CI2Matrix& dst, Wert wert)
{
    const Quelle s{src};
    const bool geschrieben = Zellen(f, src, dst, [&](int by, int bx, int, int, int, int, auto ziel) {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                ziel(a, b, wert(VonBlock4(s, by, bx, a, b)));
    });
    return geschrieben ? 0 : kKeinBlock;
}

[[nodiscard]] int Gerade(int n)
{
    return n - n % 2;
}

// Area from the phase's position: even, at most faktor x the target.
Flaeche AbPhase(int phase, int faktor, int block, const CI2Matrix& src, const CI2Matrix& dst)
{
    Flaeche f;
    f.y0 = (phase >> 1) & 1;
    f.x0 = phase & 1;
    f.zeilen = Gerade(std::min(Gerade(src.rows - f.y0), faktor * dst.rows));
    f.spalten = Gerade(std::min(Gerade(src.columns - f.x0), faktor * dst.columns));
    f.blockH = f.blockB = block;
    return f;
}

[[nodiscard]] bool ZuKlein(const Flaeche& f)
{
    return f.zeilen < 2 || f.spalten < 2 || f.y0 < 0 || f.x0 < 0;
}

// Lowers n in steps of 2 until it is at most grenze. Taken in 64 bits: a
// start near the ends of int makes the difference a caller passes overflow,
// and the size check refuses such a start anyway.
[[nodiscard]] int Abgesenkt(int64_t n, int64_t grenze)
{
    if (n > grenze)
        n -= ((n - grenze) + 1) / 2 * 2;
    return int(n);
}

[[nodiscard]] int ViertelPruefen(int y0, int x0, const CI2Matrix& src, const CI2Matrix& dst)
{
    if (y0 < 0 || int64_t(src.rows) < int64_t(y0) + 4 * int64_t(dst.rows))
        return -1;
    if (x0 < 0 || int64_t(src.columns) < int64_t(x0) + 4 * int64_t(dst.columns))
        return -2;
    return 0;
}

Flaeche Viertel(int y0, int x0, const CI2Matrix& dst)
{
    return Flaeche{y0, x0, 4 * dst.rows, 4 * dst.columns, 8, 8};
}

// Rows (or columns) of the 4 same-colour samples of an 8 x 8 block for
// target position a, from the corner inwards.
[[nodiscard]] int Achter(int a, int k)
{
    return a == 0 ? 2 * k : 7 - 2 * k;
}

template <class Wert>
[[nodiscard]] int Viertel8(int y0, int x0, const CI2Matrix& src, CI2Matrix& dst, Wert wert)
{
    if (const int r = ViertelPruefen(y0, x0, src, dst))
        return r;
    const Quelle s{src};
    const bool geschrieben = Zellen(Viertel(y0, x0, dst), src, dst, [&](int by, int bx, int, int, int, int, auto ziel) {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                ziel(a, b, wert([&](int k, int l) { return s(by + Achter(a, k), bx + Achter(b, l)); }));
    });
    return geschrieben ? 0 : kKeinBlock;
}

// Weights of the 4 x 4 same-colour samples from the corner inwards; they
// sum to 256.
constexpr int kGewicht[4][4] = {{64, 24, 24, 9}, {24, 16, 9, 6}, {24, 9, 16, 6}, {9, 6, 6, 4}};

int64_t OhneSchwarz(int64_t v, int schwarz, int max)
{
    const int64_t b2 = 2 * int64_t(schwarz);
    return v <= b2 ? 0 : std::min<int64_t>(v - b2, max);
}

Flaeche Binning(int nH, int nV, int y0, int x0, const CI2Matrix& src, const CI2Matrix& dst)
{
    Flaeche f;
    f.y0 = y0;
    f.x0 = x0;
    // A block of 2n samples beyond int fits no image, nor does a start
    // before it: the empty area is refused as too small, before any of the
    // sizes below could leave int.
    if (y0 < 0 || x0 < 0 || nH > INT32_MAX / 2 || nV > INT32_MAX / 2 || src.rows < 0 || src.columns < 0 ||
        dst.rows < 0 || dst.columns < 0)
        return f;
    f.zeilen = Abgesenkt(src.rows - y0, int(std::min<int64_t>(int64_t(nV) * dst.rows, src.rows)));
    f.spalten = Abgesenkt(src.columns - x0, int(std::min<int64_t>(int64_t(nH) * dst.columns, src.columns)));
    f.blockH = 2 * nV;
    f.blockB = 2 * nH;
    return f;
}

} // namespace

[[nodiscard]] int BayerHalbierenGewichtet(const CI2Matrix& src, CI2Matrix& dst)
{
    return Block4(Flaeche{0, 0, src.rows, src.columns, 4, 4}, src, dst,
                  [](const Vierer& v) { return (8 * v.ecke + 3 * v.zeile + 3 * v.spalte + 2 * v.innen) >> 4; });
}

[[nodiscard]] int BayerHalbierenGewichtetPhase(int phase, const CI2Matrix& src, CI2Matrix& dst)
{
    const Flaeche f = AbPhase(phase, 2, 4, src, dst);
    if (ZuKlein(f))
        return -2;
    return Block4(f, src, dst,
                  [](const Vierer& v) { return (8 * v.ecke + 3 * v.zeile + 3 * v.spalte + 2 * v.innen) >> 4; });
}

[[nodiscard]] int BayerHalbierenZwoelftel(int phase, const CI2Matrix& src, CI2Matrix& dst)
{
    const Flaeche f = AbPhase(phase, 2, 4, src, dst);
    if (ZuKlein(f))
        return -2;
    return Block4(f, src, dst,
                  [](const Vierer& v) { return (6 * v.ecke + 2 * v.zeile + 3 * v.spalte + v.innen) / 12; });
}

[[nodiscard]] int BayerHalbierenAuswahl(int phase, int y0, int x0, const CI2Matrix& src, CI2Matrix& dst)
{
    Flaeche f;
    f.y0 = y0;
    f.x0 = x0;
    f.zeilen = Abgesenkt(int64_t(src.rows) - y0, 2 * int64_t(dst.rows));
    f.spalten = Abgesenkt(int64_t(src.columns) - x0, 2 * int64_t(dst.columns));
    f.blockH = f.blockB = 4;
    if (ZuKlein(f))
        return -2;
    // Only the parity counts; a sum near the ends of int would overflow.
    const bool q = ((int64_t(phase) + y0 + x0) % 2 + 2) % 2 == 1;
    const Quelle s{src};
    // The sample taken alone from block row 3 is the block's outer corner
    // of that colour.
    const bool geschrieben = Zellen(f, src, dst, [&](int by, int bx, int, int, int, int, auto ziel) {
        auto p = [&](int y, int x) { return s(by + y, bx + x); };
        if (q) {
            ziel(0, 0, (p(0, 0) + p(0, 2)) / 2);
            ziel(0, 1, p(0, 3));
            ziel(1, 0, p(3, 0));
            ziel(1, 1, (p(3, 3) + p(1, 3)) / 2);
        } else {
            ziel(0, 0, p(0, 0));
            ziel(0, 1, (p(0, 1) + p(0, 3)) / 2);
            ziel(1, 0, (p(1, 0) + p(3, 0)) / 2);
            ziel(1, 1, p(3, 3));
        }
    });
    return geschrieben ? 0 : kKeinBlock;
}

[[nodiscard]] int BayerDrittelMittel(int phase, const CI2Matrix& src, CI2Matrix& dst)
{
    const Flaeche f = AbPhase(phase, 3, 6, src, dst);
    if (ZuKlein(f))
        return -2;
    const Quelle s{src};
    const bool geschrieben = Zellen(f, src, dst, [&](int by, int bx, int, int, int, int, auto ziel) {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                int summe = 0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l)
                        summe += s(by + a + 2 * k, bx + b + 2 * l);
                ziel(a, b, summe / 9);
            }
    });
    if (!geschrieben)
        return kKeinBlock;
    const int ni = std::min(std::min(f.zeilen, src.rows - f.y0) / 6, dst.rows / 2);
    const int nj = std::min(std::min(f.spalten, src.columns - f.x0) / 6, dst.columns / 2);
    const std::size_t zs = std::size_t(dst.columns);
    auto d = [&](int y, int x) -> uint16_t& { return dst.data[std::size_t(y) * zs + std::size_t(x)]; };
    for (int y = 0; y < 2 * ni; ++y)
        for (int x = 2 * nj; x < dst.columns; ++x)
            d(y, x) = d(y, 2 * (nj - 1) + x % 2);
    for (int y = 2 * ni; y < dst.rows; ++y)
        for (int x = 0; x < dst.columns; ++x)
            d(y, x) = d(2 * (ni - 1) + y % 2, x);
    return 0;
}

[[nodiscard]] int BayerViertelEcken(int y0, int x0, const CI2Matrix& src, CI2Matrix& dst)
{
    return Viertel8(y0, x0, src, dst, [](auto s) { return s(0, 0); });
}

[[nodiscard]] int BayerViertelGewichtet(int y0, int x0, const CI2Matrix& src, CI2Matrix& dst)
{
    return Viertel8(y0, x0, src, dst,
                    [](auto s) { return (8 * s(0, 0) + 3 * s(0, 1) + 3 * s(1, 0) + 2 * s(1, 1)) >> 4; });
}

[[nodiscard]] int BayerViertelGefiltertBereich(int y0, int x0, const CI2Matrix& src, CI2Matrix& dst)
{
    return Viertel8(y0, x0, src, dst, [](auto s) {
        int summe = 0;
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 4; ++l)
                summe += kGewicht[k][l] * s(k, l);
        return summe >> 8;
    });
}

int BayerViertelGefiltert(const CI2Matrix& src, CI2Matrix& dst)
{
    return BayerViertelGefiltertBereich(0, 0, src, dst);
}

[[nodiscard]] int BayerHalbierenOffsetEinfach(int max, int* schwarz, const CI2Matrix& src, CI2Matrix& dst)
{
    const int b = schwarz ? *schwarz : 0;
    const int m = std::clamp(max, 0, 65535);
    return Block4(Flaeche{0, 0, src.rows, src.columns, 4, 4}, src, dst, [&](const Vierer& v) {
        return OhneSchwarz((8 * v.ecke + 3 * v.zeile + 3 * v.spalte + 2 * v.innen) >> 2, b, m);
    });
}

int BayerHalbierenOffset(int max, int* schwarz, const CI2Matrix& src, CI2Matrix& dst)
{
    const int b = schwarz ? *schwarz : 0;
    const int m = std::clamp(max, 0, 65535);
    const Quelle s{src};
    const bool geschrieben = Zellen(Flaeche{0, 0, src.rows, src.columns, 4, 4}, src, dst,
                                    [&](int by, int bx, int i, int j, int ni, int nj, auto ziel) {
               const bool rand = i == 0 || j == 0 || i == ni - 1 || j == nj - 1;
               for (int a = 0; a < 2; ++a)
                   for (int bb = 0; bb < 2; ++bb) {
                       int64_t v;
                       if (rand) {
                           const Vierer q = VonBlock4(s, by, bx, a, bb);
                           v = (9 * q.ecke + 3 * q.zeile + 3 * q.spalte + q.innen) >> 2;
                       } else {
                           // Neighbours of the other blocks lie inside the
                           // area, since this block is not an outer one.
                           const int r0 = by + 3 * a, c0 = bx + 3 * bb;
                           const int wz[3] = {a == 0 ? 1 : 3, 4, a == 0 ? 3 : 1};
                           const int ws[3] = {bb == 0 ? 1 : 3, 4, bb == 0 ? 3 : 1};
                           int64_t summe = 0;
                           for (int k = 0; k < 3; ++k)
                               for (int l = 0; l < 3; ++l)
                                   summe += int64_t(wz[k] * ws[l]) * s(r0 + 2 * (k - 1), c0 + 2 * (l - 1));
                           v = summe >> 4;
                       }
                       ziel(a, bb, OhneSchwarz(v, b, m));
                   }
           });
    // The black level follows the samples: with nothing written it stays.
    if (!geschrieben)
        return kKeinBlock;
    // A black level past half of int has no double in int: it stops at the
    // end the samples' subtraction already treats it as.
    if (schwarz)
        *schwarz = int(std::clamp<int64_t>(2 * int64_t(b), INT32_MIN, INT32_MAX));
    return 0;
}

[[nodiscard]] int BayerZellenAuswahl(int n, int y0, int x0, const CI2Matrix& src, CI2Matrix& dst)
{
    if (n < 2)
        return -1;
    const Flaeche f = Binning(n, n, y0, x0, src, dst);
    if (ZuKlein(f))
        return -2;
    const Quelle s{src};
    const bool geschrieben = Zellen(f, src, dst, [&](int by, int bx, int, int, int, int, auto ziel) {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                ziel(a, b, s(by + a, bx + b));
    });
    return geschrieben ? 0 : kKeinBlock;
}

[[nodiscard]] int BayerBinningMittelwert(int n, int y0, int x0, const CI2Matrix& src, CI2Matrix& dst)
{
    if (n < 2)
        return -1;
    const Flaeche f = Binning(n, n, y0, x0, src, dst);
    if (ZuKlein(f))
        return -2;
    const Quelle s{src};
    const bool geschrieben = Zellen(f, src, dst, [&](int by, int bx, int, int, int, int, auto ziel) {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                int64_t summe = 0;
                for (int k = 0; k < n; ++k)
                    for (int l = 0; l < n; ++l)
                        summe += s(by + 2 * k + a, bx + 2 * l + b);
                ziel(a, b, summe / (int64_t(n) * n));
            }
    });
    return geschrieben ? 0 : kKeinBlock;
}

[[nodiscard]] int BayerBinningSchwarz(int nH, int nV, int artH, int artV, int schwarz, int y0, int x0, const CI2Matrix& src,
                        CI2Matrix& dst)
{
    if (nH < 1 || nV < 1)
        return -1;
    const Flaeche f = Binning(nH, nV, y0, x0, src, dst);
    if (ZuKlein(f))
        return -2;
    auto zahl = [](int art, int n) { return art == 1 || art == 4 ? n : 1; };
    const int zH = zahl(artH, nH), zV = zahl(artV, nV);
    const int64_t teiler = int64_t(artH == 4 ? nH : 1) * (artV == 4 ? nV : 1);
    const int64_t summiert = int64_t(artH == 1 ? nH : 1) * (artV == 1 ? nV : 1);
    const int64_t abzug = std::max<int64_t>(int64_t(schwarz) * (summiert - 1), 0);
    const Quelle s{src};
    const bool geschrieben = Zellen(f, src, dst, [&](int by, int bx, int, int, int, int, auto ziel) {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                int64_t summe = 0;
                for (int k = 0; k < zV; ++k)
                    for (int l = 0; l < zH; ++l)
                        summe += s(by + 2 * k + a, bx + 2 * l + b);
                const int64_t v = std::min<int64_t>(summe / teiler, 65535);
                ziel(a, b, std::max<int64_t>(v - abzug, 0));
            }
    });
    return geschrieben ? 0 : kKeinBlock;
}

[[nodiscard]] int BayerBinningArt(int nH, int nV, int artH, int artV, int y0, int x0, const CI2Matrix& src, CI2Matrix& dst)
{
    return BayerBinningSchwarz(nH, nV, artH, artV, 0, y0, x0, src, dst);
}

int BayerFarbVerschiebung(int n, CI2Matrix& bild)
{
    if (n < 2)
        return -1;
    if (!HatPixel(bild))
        return 0;
    const int64_t zwei = 2 * int64_t(n);
    const std::size_t zs = std::size_t(bild.columns);
    auto zeile = [&](int y) { return bild.data + std::size_t(y) * zs; };
    auto ziehe = [&](uint16_t& eigen, int naechster) {
        eigen = uint16_t(((zwei - 1) * naechster + eigen) / zwei);
    };
    // A cell changes only its own samples and reads those of the cells right
    // of and below it, which change after it in row order: every cell sees
    // the samples as they came in. Row y + 3 of a band's last cell row is
    // the next band's first odd row, which that band may change first, so
    // each band reads it from a copy taken before the bands start.
    const int zellZeilen = bild.rows < 4 ? 0 : (bild.rows - 2) / 2;
    if (zellZeilen == 0 || bild.columns < 4)
        return 0;
    const BandRunner laeufer{zellZeilen, BandRunner::HeightFor(zellZeilen)};
    const int baender = laeufer.Bands();
    std::vector<uint16_t> grenzen(std::size_t(baender - 1) * zs);
    for (int b = 1; b < baender; ++b)
        std::copy_n(zeile(2 * b * laeufer.band + 1), zs, grenzen.data() + std::size_t(b - 1) * zs);
    if (const int code = laeufer.Run([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const int y = 2 * i;
            uint16_t* oben = zeile(y);
            uint16_t* mitte = zeile(y + 1);
            const uint16_t* unten = i + 1 == end && end < zellZeilen
                                        ? grenzen.data() + std::size_t(end / laeufer.band - 1) * zs
                                        : zeile(y + 3);
            for (int x = 0; x + 3 < bild.columns; x += 2) {
                ziehe(oben[x + 1], oben[x + 3]);
                ziehe(mitte[x], unten[x]);
                ziehe(mitte[x + 1], unten[x + 3]);
            }
        }
        return 0;
    }))
        return code;
    return 0;
}
