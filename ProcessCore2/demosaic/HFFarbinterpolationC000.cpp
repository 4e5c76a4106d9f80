/*
 * Resamples a Bayer area in blocks of ten columns to two, four or eight output columns and fills
 * the three colour planes, with the row count kept or nearly doubled. One run does all the work in
 * stages: clip the area, resample the measured rows, smooth green if asked, rebuild the missing
 * red and blue rows from differences to green, fill the rows between, and mirror into the unused
 * margin. Each stage reads what the one before finished, so their order is fixed. Within a stage
 * the rows are split into bands that write separate rows.
 */
#include "HFFarbinterpolationC000.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstring>

namespace {

using ll = long long;

// Rows of a stage in bands; every stage writes only rows its band owns.
// Without a monitor only a failing band fails the run, and the stages'
// bands allocate nothing and cannot fail: their callers pass over it.
[[nodiscard]] int Baender(int n, const BandRunner::Body& body)
{
    return BandRunner{n, BandRunner::HeightFor(n, 64, 8), 0}.Run(body);
}

} // namespace

// Derives the usable area: h is even and w a multiple of ten, and the start has the row and column
// parity given by the phase bits. The 64-bit arithmetic keeps extreme region bounds from
// overflowing.
void HFFarbinterpolationC000::Bereich()
{
    bildZeilen = bayerBild ? bayerBild->rows : 0;
    bildSpalten = bayerBild ? bayerBild->columns : 0;
    H = rot ? rot->rows : 0;
    W = rot ? rot->columns : 0;
    zweiZeilen = 2 * W;
    if (!bereich) {
        startZeile = startSpalte = 0;
        h = 0;
        w = 0;
        return;
    }
    const ll top = bereich->top, left = bereich->left;
    // Picks the first row at or below top with the parity of phase bit 1: top = 5 with that bit
    // clear gives 4, which is too early, so 6.
    ll t = top - top % 2 + ((bereich->phase >> 1) & 1);
    ll l = left - left % 2 + (bereich->phase & 1);
    if (t < top)
        t += 2;
    if (l < left)
        l += 2;
    // Moves a negative start up by an even amount so that its parity, and with it the colour at
    // the start, is kept: -3 becomes 1.
    if (t < 0)
        t += 2 * ((-t + 1) / 2);
    if (l < 0)
        l += 2 * ((-l + 1) / 2);
    ll hh = ll(bereich->bottom) - top + 1;
    hh -= hh % 2;
    ll ww = ll(bereich->right) - left + 1;
    ww -= ww % 10;
    if (t + hh > bildZeilen)
        hh -= 2 * ((t + hh - bildZeilen + 1) / 2);
    // Drops whole blocks until the area fits: l = 2, ww = 100 and 95 columns overrun by 7, so one
    // block goes and 90 remain.
    if (l + ww > bildSpalten)
        ww -= 10 * ((l + ww - bildSpalten + 9) / 10);
    startZeile = static_cast<int>(std::min<ll>(t, 0x40000000));
    startSpalte = static_cast<int>(std::min<ll>(l, 0x40000000));
    h = static_cast<uint32_t>(std::max<ll>(hh, 0));
    w = static_cast<int>(std::max<ll>(ww, 0));
}

int HFFarbinterpolationC000::Einrichten1()
{
    Bereich();
    ausZeilen = static_cast<int>(h);
    ausSpalten = w / 10 * 4;
    return 0;
}

int HFFarbinterpolationC000::Einrichten2()
{
    Bereich();
    // The 10 -> 8 kernel reads two samples of the next block.
    w = std::max(w - 10, 0);
    // There is a row between every two measured rows but none after the last, so h = 4 gives 7
    // rows.
    ausZeilen = static_cast<int>(2 * h) - 1;
    ausSpalten = w / 10 * 8;
    return 0;
}

int HFFarbinterpolationC000::Einrichten3()
{
    Bereich();
    ausZeilen = static_cast<int>(h);
    ausSpalten = w / 10 * 2;
    return 0;
}

int HFFarbinterpolationC000::Einrichten4()
{
    Bereich();
    ausZeilen = static_cast<int>(2 * h) - 1;
    ausSpalten = w / 10 * 4;
    return 0;
}

void HFFarbinterpolationC000::Spiegeln(uint16_t* x1, uint16_t* x2) const
{
    if (!auffuellen)
        return;
    // Reflects about the right edge of the output: with ausSpalten = 72 and W = 75, columns 72, 73
    // and 74 take 71, 70 and 69. There must be at least as many computed columns as margin
    // columns.
    for (int j = 0; j < W - ausSpalten; ++j) {
        x1[ausSpalten + j] = x1[ausSpalten - 1 - j];
        x2[ausSpalten + j] = x2[ausSpalten - 1 - j];
    }
}

int HFFarbinterpolationC000::ZeilenInterpolation10Zu2(const uint16_t* s, uint16_t* x1, uint16_t* x2)
{
    // Even offsets hold one colour of the row and odd offsets the other. The means put the second
    // outputs at positions 5 and 6, exactly half a block after the first ones at 0 and 1.
    for (int b = 0, o = 0; b < w; b += 10, s += 10, o += 2) {
        x1[o] = s[0];
        x1[o + 1] = static_cast<uint16_t>((s[4] + s[6]) >> 1);
        x2[o] = s[1];
        x2[o + 1] = static_cast<uint16_t>((s[5] + s[7]) >> 1);
    }
    Spiegeln(x1, x2);
    return 0;
}

int HFFarbinterpolationC000::ZeilenInterpolation10Zu4(const uint16_t* s, uint16_t* x1, uint16_t* x2)
{
    // Outputs fall at positions 0, 3, 5 and 8 for the even colour and 1, 3, 6 and 8 for the odd
    // one, close to a spacing of 2.5 columns.
    for (int b = 0, o = 0; b < w; b += 10, s += 10, o += 4) {
        x1[o] = s[0];
        x1[o + 1] = static_cast<uint16_t>((s[2] + s[4]) >> 1);
        x1[o + 2] = static_cast<uint16_t>((s[4] + s[6]) >> 1);
        x1[o + 3] = s[8];
        x2[o] = s[1];
        x2[o + 1] = s[3];
        x2[o + 2] = static_cast<uint16_t>((s[5] + s[7]) >> 1);
        x2[o + 3] = static_cast<uint16_t>((s[7] + s[9]) >> 1);
    }
    Spiegeln(x1, x2);
    return 0;
}

int HFFarbinterpolationC000::ZeilenInterpolation10Zu8(const uint16_t* s, uint16_t* x1, uint16_t* x2)
{
    for (int b = 0, o = 0; b < w; b += 10, s += 10, o += 8) {
        x1[o] = s[0];
        // The nested mean weights s[2] by three quarters and s[0] by one quarter, which places the
        // output at position 1.5.
        x1[o + 1] = static_cast<uint16_t>((s[2] + ((s[2] + s[0]) >> 1)) >> 1);
        x1[o + 2] = static_cast<uint16_t>((s[2] + s[4]) >> 1);
        x1[o + 3] = s[4];
        x1[o + 4] = static_cast<uint16_t>((s[4] + s[6]) >> 1);
        x1[o + 5] = static_cast<uint16_t>((s[6] + ((s[6] + s[8]) >> 1)) >> 1);
        x1[o + 6] = s[8];
        // s[10] here and s[11] below belong to the next block, which is why the set-up for this
        // kernel gives up the last block.
        x1[o + 7] = static_cast<uint16_t>((s[8] + s[10]) >> 1);
        x2[o] = s[1];
        x2[o + 1] = static_cast<uint16_t>((s[1] + s[3]) >> 1);
        x2[o + 2] = s[3];
        x2[o + 3] = static_cast<uint16_t>((s[5] + ((s[5] + s[3]) >> 1)) >> 1);
        x2[o + 4] = static_cast<uint16_t>((s[5] + s[7]) >> 1);
        x2[o + 5] = s[7];
        x2[o + 6] = static_cast<uint16_t>((s[7] + s[9]) >> 1);
        x2[o + 7] = static_cast<uint16_t>((s[9] + ((s[9] + s[11]) >> 1)) >> 1);
    }
    Spiegeln(x1, x2);
    return 0;
}

int HFFarbinterpolationC000::ZeileGlaetten(uint16_t* g)
{
    if (ausSpalten < 3)
        return 0;
    // The 1-2-1 filter works in place, so alt keeps the left value from before it was overwritten.
    // A row 10, 20, 50 gives (10 + 40 + 50) >> 2 = 25 in the middle; both end columns stay as they
    // are.
    int alt = g[0];
    for (int x = 1; x < ausSpalten - 1; ++x) {
        const int v = g[x];
        g[x] = static_cast<uint16_t>((alt + 2 * v + g[x + 1]) >> 2);
        alt = v;
    }
    return 0;
}

// Returns 8 when images or sizes do not fit and 0 otherwise, also when the clipped area is empty
// and nothing is written. The switch looks at n before doppelt, so n = 2 must come with false and
// n = 8 with true, or the row layout would not match the set-up.
int HFFarbinterpolationC000::Lauf(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                  CI2Matrix* b, int n, bool doppelt)
{
    bereich = region;
    bayerBild = bild;
    rot = r;
    gruen = g;
    blau = b;
    if (!region || !bild || !bild->data || bild->rows <= 0 || bild->columns <= 0)
        return 8;
    for (const CI2Matrix* e : {r, g, b})
        if (!e || !e->data || e->rows <= 0 || e->columns <= 0 || e->rows != r->rows || e->columns != r->columns)
            return 8;
    switch (n) {
    case 2:
        Einrichten3();
        break;
    case 8:
        Einrichten2();
        break;
    default:
        if (doppelt)
            Einrichten4();
        else
            Einrichten1();
    }
    if (h == 0 || ausSpalten <= 0)
        return 0;
    if (H < ausZeilen || W < ausSpalten)
        return 8;
    // Every mirrored row and column needs a computed source.
    if (auffuellen && (W - ausSpalten > ausSpalten || H - ausZeilen > ausZeilen))
        return 8;

    const int d = doppelt ? 2 : 1;
    const ll S = W;
    uint16_t* R = rot->data;
    uint16_t* G = gruen->data;
    uint16_t* B = blau->data;
    auto zeile = [S](uint16_t* p, ll z) { return p + z * S; };
    const int paare = static_cast<int>(h / 2);
    const ll bs = bildSpalten;

    static_cast<void>(Baender(paare, [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
            const uint16_t* e0 = bayerBild->data + (startZeile + 2 * ll(i)) * bs + startSpalte;
            // Measured rows lie d apart: pair i = 1 goes to rows 2 and 3, or to rows 4 and 6 when
            // the rows are doubled.
            const ll z0 = 2 * ll(d) * i, z1 = z0 + d;
            // The first mosaic row of a pair holds red and green, the second green and blue; the
            // entries are ordered so that 2 * k picks the two targets of row k.
            uint16_t* x[4] = {zeile(R, z0), zeile(G, z0), zeile(G, z1), zeile(B, z1)};
            for (int k = 0; k < 2; ++k) {
                const uint16_t* e = e0 + k * bs;
                if (n == 2)
                    ZeilenInterpolation10Zu2(e, x[2 * k], x[2 * k + 1]);
                else if (n == 8)
                    ZeilenInterpolation10Zu8(e, x[2 * k], x[2 * k + 1]);
                else
                    ZeilenInterpolation10Zu4(e, x[2 * k], x[2 * k + 1]);
                if (horizontalGlaetten)
                    ZeileGlaetten(k == 0 ? x[1] : x[2]);
            }
        }
        return 0;
    }));

    // Without the fill nothing is computed past the output columns, so no
    // later step reads or writes there: the caller's samples stay as they were.
    const ll breite = auffuellen ? W : ausSpalten;
    const int gruenZeilen = static_cast<int>(h);
    if (vertikalGlaetten && gruenZeilen >= 3) {
        // The unsmoothed green rows go into red and blue rows that the colour
        // step overwrites, so every band reads the old values of its
        // neighbours whatever the other bands have done.
        auto ablage = [&](ll z) {
            // Red is measured in the first row of a pair and blue in the second, so each green row
            // is parked in the plane that has no measured data there. Undoubled, row 3 goes to red
            // and row 2 to blue.
            const bool inRot = doppelt ? z % 4 == 2 : z % 2 == 1;
            return zeile(inRot ? R : B, z);
        };
        // This pass has to end before the smoothing starts, because a band also reads parked rows
        // that its neighbours copied.
        static_cast<void>(Baender(gruenZeilen, [&](int k0, int k1) {
            for (int k = k0; k < k1; ++k)
                std::memcpy(ablage(ll(k) * d), zeile(G, ll(k) * d), std::size_t(breite) * 2);
            return 0;
        }));
        // The first and the last green row lack a neighbour on one side and stay unsmoothed, hence
        // two rows fewer and the shift by one.
        static_cast<void>(Baender(gruenZeilen - 2, [&](int k0, int k1) {
            for (int k = k0 + 1; k < k1 + 1; ++k) {
                const ll z = ll(k) * d;
                const uint16_t* o = ablage(z - d);
                const uint16_t* m = ablage(z);
                const uint16_t* u = ablage(z + d);
                uint16_t* x = zeile(G, z);
                for (ll c = 0; c < breite; ++c)
                    x[c] = static_cast<uint16_t>((o[c] + 2 * m[c] + u[c]) >> 2);
            }
            return 0;
        }));
    }

    const int lo = GwMin, hi = GwMax;
    auto kappen = [lo, hi](int v) { return static_cast<uint16_t>(v < lo ? lo : (v > hi ? hi : v)); };
    // X[z] from the colour rows a and b and the greens of all three rows.
    auto differenz = [&](uint16_t* X, ll z, ll a, ll bz) {
        // Adds the mean colour difference of the two source rows to the green of the target row: a
        // green of 200 with differences of 10 and 20 gives 215, then the clamp.
        const uint16_t *xa = zeile(X, a), *xb = zeile(X, bz), *ga = zeile(G, a), *gb = zeile(G, bz), *gz = zeile(G, z);
        uint16_t* x = zeile(X, z);
        for (ll c = 0; c < breite; ++c)
            x[c] = kappen(gz[c] + (((xa[c] - ga[c]) + (xb[c] - gb[c])) >> 1));
    };
    // X[z] from colour row a alone.
    auto rand = [&](uint16_t* X, ll z, ll a) {
        const uint16_t *xa = zeile(X, a), *ga = zeile(G, a), *gz = zeile(G, z);
        uint16_t* x = zeile(X, z);
        for (ll c = 0; c < breite; ++c)
            x[c] = kappen(xa[c] + gz[c] - ga[c]);
    };
    const ll schritt = 2 * d;
    const ll letzte = 2 * ll(d) * (paare - 1);
    // With three undoubled pairs, j = 0 fills blue row 0 from row 1, j = 1 red row 1 and blue row
    // 2, j = 2 red row 3 and blue row 4, and j = 3 red row 5 from row 4. Sources are measured rows
    // only, which no step here writes, so the bands do not depend on each other.
    static_cast<void>(Baender(paare + 1, [&](int j0, int j1) {
        for (int j = j0; j < j1; ++j) {
            if (j == 0) {
                rand(B, 0, d);
            } else if (j == paare) {
                rand(R, letzte + d, letzte);
            } else {
                const ll z = schritt * (j - 1);
                differenz(R, z + d, z, z + schritt);
                differenz(B, z + schritt, z + d, z + schritt + d);
            }
        }
        return 0;
    }));

    if (doppelt) {
        // Fills the odd rows from the finished even ones above and below, so it has to follow the
        // colour step. Seven output rows give three such rows: 1, 3 and 5.
        static_cast<void>(Baender(ausZeilen / 2, [&](int j0, int j1) {
            for (int j = j0; j < j1; ++j) {
                const ll z = 2 * ll(j) + 1;
                for (uint16_t* X : {R, G, B}) {
                    const uint16_t *o = zeile(X, z - 1), *u = zeile(X, z + 1);
                    uint16_t* x = zeile(X, z);
                    for (ll c = 0; c < breite; ++c)
                        x[c] = static_cast<uint16_t>((o[c] + u[c]) >> 1);
                }
            }
            return 0;
        }));
    }

    if (auffuellen && H > ausZeilen) {
        // Runs last because it copies finished rows, reflected about the bottom edge, over the
        // full plane width including the mirrored columns.
        static_cast<void>(Baender(H - ausZeilen, [&](int j0, int j1) {
            for (int j = j0; j < j1; ++j)
                for (uint16_t* X : {R, G, B})
                    std::memcpy(zeile(X, ausZeilen + ll(j)), zeile(X, ausZeilen - 1 - ll(j)), std::size_t(S) * 2);
            return 0;
        }));
    }
    return 0;
}

int HFFarbinterpolationC000::KernbereichInterpolation1(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r,
                                                       CI2Matrix* g, CI2Matrix* b)
{
    // Four columns per block, one output row per mosaic row.
    return Lauf(region, bild, r, g, b, 4, false);
}

int HFFarbinterpolationC000::KernbereichInterpolation2(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r,
                                                       CI2Matrix* g, CI2Matrix* b)
{
    // Eight columns per block with doubled rows, the only run that uses the ten-to-eight kernel.
    return Lauf(region, bild, r, g, b, 8, true);
}

int HFFarbinterpolationC000::KernbereichInterpolation3(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r,
                                                       CI2Matrix* g, CI2Matrix* b)
{
    // Two columns per block, row count kept.
    return Lauf(region, bild, r, g, b, 2, false);
}

int HFFarbinterpolationC000::KernbereichInterpolation4(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r,
                                                       CI2Matrix* g, CI2Matrix* b)
{
    // Four columns per block with doubled rows.
    return Lauf(region, bild, r, g, b, 4, true);
}

// A null pointer leaves the limit unchanged and still returns 0, so the result does not tell
// whether a value was taken.
int HFFarbinterpolationC000::SetGwMax(const int* v)
{
    if (v)
        GwMax = *v;
    return 0;
}

int HFFarbinterpolationC000::GetGwMax(int* v)
{
    if (v)
        *v = GwMax;
    return 0;
}

int HFFarbinterpolationC000::SetAuffuellen(const int* v)
{
    // Any nonzero value is stored as 1, so the getter does not return the number that was passed
    // in.
    if (v)
        auffuellen = *v != 0;
    return 0;
}

int HFFarbinterpolationC000::GetAuffuellen(int* v)
{
    if (v)
        *v = auffuellen;
    return 0;
}
