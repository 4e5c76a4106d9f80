/*
 * Reduces a Bayer mosaic to colour planes, two output columns per K input columns, by running a
 * fixed chain of virtual kernels on each cell. The run points the shared cell state (zelle, pr,
 * pg, pb and the neighbour flags) at the current cell, and the kernels take no arguments but read
 * that state. Derived classes swap single kernels: one set rebuilds red and blue from colour
 * differences to green, another also weights the green. Cells must be visited left to right and
 * top to bottom, because the colour differences read greens stored by earlier cells.
 */
#include "HFFarbinterpolationA001.h"

int HFFarbinterpolationA001::Einrichten()
{
    HFFarbinterpolationA000::Einrichten();
    const int N = K / 2;
    // An odd d makes x + d change column parity, so the pair holds red and green in one row and
    // green and blue in the next. K = 12 gives N = 6 and d = 7; K = 10 gives N = 5 and d = 5.
    d = (N & 1) ? N : N + 1;
    zellenOffset[0] = bildSpalten;
    zellenOffset[1] = bildSpalten + d;
    return 1;
}

int HFFarbinterpolationA001::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                               CI2Matrix* b)
{
    if (!Uebernehmen(region, bild, r, g, b))
        return 0;
    Einrichten();
    durchlaufIndex = 0;
    if (unbrauchbar)
        return 0;
    NaechsterDurchlauf();

    W = bildSpalten;
    S = ausSpalten;
    // The kernels read up to one column right of the blue sample; A003's
    // second neighbour is mirrored where the mosaic ends.
    const int zellen = Zellen(K, 2, d + 1);
    for (int j = 0; 2 * j < zeilenAnzahl; ++j) {
        const int y = startZeile + 2 * j;
        const int Y = ausStartZeile + 2 * j;
        for (int k = 0; k < zellen; ++k) {
            const int x = startSpalte + K * k;
            const int C = ausStartSpalte + 2 * k;
            zelle = bild->data + std::ptrdiff_t(y) * W + x;
            const std::ptrdiff_t o = std::ptrdiff_t(Y) * S + C;
            pr = r->data + o;
            pg = g->data + o;
            pb = b->data + o;
            // The colour differences read greens of the cells to the left
            // and above; this run wrote them only inside its area, outside
            // it the planes hold whatever the caller had there.
            linksRot = k > 0;
            obenRot = j > 0;
            linksBlau = k > 0;
            obenBlau = j > 0;
            // With d = 7, x = 0 and 9 mosaic columns, column 9 is past the last column 8, so
            // column 5 is read in its place.
            blauRechts2 = x + d + 2 <= bildSpalten - 1 ? 2 : -2;
            // The measured greens and both green kernels come before red and blue, because the
            // colour-difference kernels read all of the cell's greens from pg.
            MesswerteKopieren();
            GruenAmBlaupixel();
            GruenAmRotpixel();
            RotInRotzeile();
            RotInBlauzeile();
            BlauInRotzeile();
            BlauInBlauzeile();
            RotAmBlaupixel();
            BlauAmRotpixel();
        }
    }
    return 1;
}

int HFFarbinterpolationA001::MesswerteKopieren()
{
    pr[0] = zelle[0];
    pg[1] = zelle[d];
    pg[S] = zelle[W];
    pb[S + 1] = zelle[W + d];
    return 1;
}

int HFFarbinterpolationA001::GruenAmBlaupixel()
{
    const uint16_t* q = zelle + W + d;
    const int v = RichtungsMittel(q[-W], q[W], q[-1], q[1]);
    pg[S + 1] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA001::GruenAmRotpixel()
{
    const uint16_t* z = zelle;
    const int v = RichtungsMittel(z[-W], z[W], z[-1], z[1]);
    pg[0] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA001::RotInRotzeile()
{
    // With d = 7 these are the reds in columns 6 and 8, on either side of the green in column 7.
    const int v = (zelle[d - 1] + zelle[d + 1]) >> 1;
    pr[1] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA001::RotInBlauzeile()
{
    const int v = (zelle[0] + zelle[2 * W]) >> 1;
    pr[S] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA001::RotAmBlaupixel()
{
    const uint16_t* z = zelle;
    const int v = RichtungsMittel(z[d + 1], z[2 * W + d - 1], z[d - 1], z[2 * W + d + 1]);
    pr[S + 1] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA001::BlauInRotzeile()
{
    const int v = (zelle[-W + d] + zelle[W + d]) >> 1;
    pb[1] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA001::BlauInBlauzeile()
{
    const int v = (zelle[W - 1] + zelle[W + 1]) >> 1;
    pb[S] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA001::BlauAmRotpixel()
{
    const uint16_t* z = zelle;
    const int v = RichtungsMittel(z[-W + 1], z[W - 1], z[-W - 1], z[W + 1]);
    pb[0] = static_cast<uint16_t>(v);
    return v;
}

// ---------------------------------------------------------------- A002

int HFFarbinterpolationA002::Einrichten()
{
    // The base set-up has to run first, since it derives the d used in the offsets below.
    HFFarbinterpolationA001::Einrichten();
    differenzOffset[0] = ausSpalten - 1;
    differenzOffset[1] = ausSpalten + 1;
    differenzOffset[2] = bildSpalten - d;
    differenzOffset[3] = bildSpalten + d - K;
    differenzOffset[4] = bildSpalten + K - d;
    return 1;
}

namespace {

// The mean colour difference of a diagonal pair chosen by the smaller
// sample difference along each diagonal; all four on a tie.
[[nodiscard]] int DiagonalDifferenz(int s1, int g1, int s2, int g2, int t1, int h1, int t2, int h2)
{
    // Takes two sample and green pairs, one per diagonal. Samples 100 and 104 with greens 90 and
    // 98 differ by 4 and sum to a colour difference of 16; if the other pair's samples differ by
    // 20, the result is 16 >> 1 = 8.
    const int a = std::abs(s1 - s2);
    const int b = std::abs(t1 - t2);
    const int da = (s1 - g1) + (s2 - g2);
    const int db = (t1 - h1) + (t2 - h2);
    if (a < b)
        return da >> 1;
    if (b < a)
        return db >> 1;
    return (da + db) >> 2;
}

} // namespace

int HFFarbinterpolationA002::RotInRotzeile()
{
    // In the first cell of a row pg[-2] was not written by this run, and pr[-1] would lie left of
    // its area.
    if (!linksRot)
        return 0;
    const uint16_t* z = zelle;
    // The target is the right column of the cell before. A green of 200 there with red differences
    // of 10 and 20 on its two sides gives 200 + 15 = 215 before clamping.
    const int v = Kappen(pg[-1] + ((z[-K] - pg[-2] + z[0] - pg[0]) >> 1));
    pr[-1] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA002::RotInBlauzeile()
{
    if (!obenRot)
        return 0;
    const uint16_t* z = zelle;
    // The target is the second row of the pair above, halfway between that pair's red sample and
    // this one.
    const int v = Kappen(pg[-S] + ((z[-2 * W] - pg[-2 * S] + z[0] - pg[0]) >> 1));
    pr[-S] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA002::RotAmBlaupixel()
{
    if (!linksRot || !obenRot)
        return 0;
    const uint16_t* z = zelle;
    // Rising diagonal: left cell's red and the upper pair's; falling: this
    // cell's and the upper-left one's.
    const int delta = DiagonalDifferenz(z[-K], pg[-2], z[-2 * W], pg[-2 * S], z[0], pg[0], z[-2 * W - K],
                                        pg[-2 * S - 2]);
    const int v = Kappen(pg[-S - 1] + delta);
    pr[-S - 1] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA002::BlauInRotzeile()
{
    const uint16_t* q = zelle + W + d;
    const uint16_t* gq = pg + S + 1;
    // Zero offsets make both terms the cell's own difference: with 6 the mean is (6 + 6) >> 1 = 6,
    // so the first row needs no branch of its own.
    const std::ptrdiff_t ob = obenBlau ? -2 * W : 0, oo = obenBlau ? -2 * S : 0;
    const int v = Kappen(pg[1] + ((q[ob] - gq[oo] + q[0] - gq[0]) >> 1));
    pb[1] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA002::BlauInBlauzeile()
{
    const uint16_t* q = zelle + W + d;
    const uint16_t* gq = pg + S + 1;
    const std::ptrdiff_t li = linksBlau ? -K : 0, lo = linksBlau ? -2 : 0;
    const int v = Kappen(pg[S] + ((q[li] - gq[lo] + q[0] - gq[0]) >> 1));
    pb[S] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA002::BlauAmRotpixel()
{
    const uint16_t* q = zelle + W + d;
    const uint16_t* gq = pg + S + 1;
    const std::ptrdiff_t ob = obenBlau ? -2 * W : 0, oo = obenBlau ? -2 * S : 0;
    const std::ptrdiff_t li = linksBlau ? -K : 0, lo = linksBlau ? -2 : 0;
    // If only the left cell is missing, both diagonals hold the own and the upper sample. They
    // tie, and the result is the mean of those two differences.
    const int delta =
        DiagonalDifferenz(q[li], gq[lo], q[ob], gq[oo], q[0], gq[0], q[ob + li], gq[oo + lo]);
    const int v = Kappen(pg[0] + delta);
    pb[0] = static_cast<uint16_t>(v);
    return v;
}

// ---------------------------------------------------------------- A003

int HFFarbinterpolationA003::GruenAmBlaupixel()
{
    const int v = GewichtetesGruen(zelle + W + d, W, blauRechts2);
    pg[S + 1] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationA003::GruenAmRotpixel()
{
    // Red lies d columns left of blue, whose right neighbour is inside the mosaic, so the second
    // column to the right needs no mirroring here.
    const int v = GewichtetesGruen(zelle, W, 2);
    pg[0] = static_cast<uint16_t>(v);
    return v;
}
