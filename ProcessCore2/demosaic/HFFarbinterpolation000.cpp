/*
 * Works out which mosaic cells a decimating demosaicing run may process and where their results
 * land in the colour planes, then fills what lies outside that area by mirroring. Uebernehmen
 * stores the arguments, and Einrichten turns them into an input and an output working area that
 * describe the same cells. NaechsterDurchlauf narrows both areas, BereichVerkleinernUndSpiegeln
 * only the output one. Zellen, Zwischenzeilen and RandSpiegelung read these members, so their
 * results hold only after a set-up with the current region, mosaic and planes.
 */
#include "HFFarbinterpolation000.h"

#include "Algorithmenbeschreibung.h"

#include <algorithm>

namespace {

using ll = long long;

// Geometry far outside any image is cut to a range whose sums stay in int.
[[nodiscard]] int Saettigen(ll v)
{
    return static_cast<int>(std::clamp<ll>(v, -0x40000000LL, 0x40000000LL));
}

// Smallest n >= 0 with over - n * step <= 0, for step > 0.
ll Schritte(ll over, ll step)
{
    // Division rounded up: an excess of 9 with step 12 gives 1, an excess of 13 gives 2.
    return over <= 0 ? 0 : (over + step - 1) / step;
}

} // namespace

HFFarbinterpolation000::HFFarbinterpolation000() = default;

int HFFarbinterpolation000::Einrichten()
{
    // Twelve input columns at six per output column make two output columns per grid cell.
    EinrichtenRaster(12, 3, 1, 1, 6);
    return 1;
}

// Places the start on the phase, moves it clear of the mosaic's edges, then trims the size first
// to the mosaic and then to the planes. With left 0, right 99, phase 0, G 12, L 3 and a mosaic 100
// wide, the start moves to 12, the 100 columns round down to 96 and are cut to 84, so that start
// plus width stays at or below 99. At one output column per six that is 14 plane columns from
// column 2. durchlaufIndex is not reset here.
void HFFarbinterpolation000::EinrichtenRaster(int G, int L, int zeilenFaktor, int ausJe, int einJe)
{
    unbrauchbar = false;
    bildZeilen = bayerBild ? bayerBild->rows : 0;
    bildSpalten = bayerBild ? bayerBild->columns : 0;
    bildZeilen2 = 2 * bildZeilen;
    bildSpalten2 = 2 * bildSpalten;
    const CI2Matrix* ebene = gruen ? gruen : rot;
    ausZeilen = ebene ? ebene->rows : 0;
    ausSpalten = ebene ? ebene->columns : 0;
    ausZeilen2 = 2 * ausZeilen;
    ausSpalten2 = 2 * ausSpalten;
    if (!bereich || G < 1 || ausJe < 1 || einJe < 1) {
        startZeile = startSpalte = zeilenAnzahl = spaltenAnzahl = 0;
        ausStartZeile = ausStartSpalte = ausZeilenAnzahl = ausSpaltenAnzahl = 0;
        unbrauchbar = true;
        return;
    }

    const ll top = bereich->top, left = bereich->left, bottom = bereich->bottom, right = bereich->right;
    const int phase = bereich->phase;
    // Remainders keep the sign of the coordinate, so negative borders round
    // toward zero like positive ones.
    ll sz = top - top % 2 + ((phase >> 1) & 1);
    ll sc = left - left % 2 + (phase & 1);
    // The start is the first column at or after left whose parity matches phase bit 0: left 5
    // gives 6 for an even phase and 5 for an odd one.
    if (sc < left)
        sc += 2;
    if (sz < top)
        sz += 2;
    // Two rows above and L columns left of the area keep every kernel's
    // reach inside the mosaic; columns move by whole grids so the grid stays
    // anchored at the region's left border.
    sz += 2 * Schritte(2 - sz, 2);
    sc += G * Schritte(L - sc, G);
    ll rows = bottom - top + 1;
    rows -= rows % 2;
    ll cols = right - left + 1;
    cols -= cols % G;
    rows -= 2 * Schritte(sz + rows - (ll(bildZeilen) - 2), 2);
    cols -= G * Schritte(sc + cols - ll(bildSpalten) + 1, G);

    ll aRows = zeilenFaktor * rows;
    ll aCols = cols * ausJe / einJe;
    const ll aStartZeile = zeilenFaktor * (sz - top);
    const ll aStartSpalte = (sc - left) * ausJe / einJe;
    // Taken before the planes trim the area, so a region too small for one cell ends up empty
    // without being marked unusable.
    const bool zellen = aRows > 0 && aCols > 0;
    aRows -= 2 * zeilenFaktor * Schritte(aStartZeile + aRows - ausZeilen, 2 * zeilenFaktor);
    aCols -= 2 * Schritte(aStartSpalte + aCols - ausSpalten, 2);
    // Planes that cannot hold a single cell of a region that has some are
    // refused rather than left half-written.
    if (zellen && (aRows <= 0 || aCols <= 0))
        unbrauchbar = true;
    aRows = std::max<ll>(aRows, 0);
    aCols = std::max<ll>(aCols, 0);
    // The input size is derived back from the trimmed output size, so both areas keep covering the
    // same cells.
    rows = aRows / zeilenFaktor;
    cols = aCols * einJe / ausJe;

    startZeile = Saettigen(sz);
    startSpalte = Saettigen(sc);
    zeilenAnzahl = Saettigen(rows);
    spaltenAnzahl = Saettigen(cols);
    ausStartZeile = Saettigen(aStartZeile);
    ausStartSpalte = Saettigen(aStartSpalte);
    ausZeilenAnzahl = Saettigen(aRows);
    ausSpaltenAnzahl = Saettigen(aCols);
}

int HFFarbinterpolation000::NaechsterDurchlauf()
{
    // Past the end of the table the margin is 0 and the areas stay as they are. An odd margin
    // moves the start to the other row and column parity, and so to another colour site.
    const int m = durchlaufIndex >= 0 && durchlaufIndex < kRandTabelle ? randTabelle[durchlaufIndex] : 0;
    ++durchlaufIndex;
    startZeile += m;
    startSpalte += m;
    ausStartZeile += m;
    ausStartSpalte += m;
    zeilenAnzahl = std::max(0, zeilenAnzahl - 2 * m);
    spaltenAnzahl = std::max(0, spaltenAnzahl - 2 * m);
    ausZeilenAnzahl = std::max(0, ausZeilenAnzahl - 2 * m);
    ausSpaltenAnzahl = std::max(0, ausSpaltenAnzahl - 2 * m);
    return 1;
}

int HFFarbinterpolation000::RandSpiegelung(CI2Matrix* ebene)
{
    if (!ebene || !ebene->data || ebene->rows <= 0 || ebene->columns <= 0)
        return 1;
    const ll P = ebene->rows, Q = ebene->columns;
    const ll S = ausStartZeile, T = ausStartSpalte;
    const ll H = std::max(ausZeilenAnzahl, 0), B = std::max(ausSpaltenAnzahl, 0);
    uint16_t* d = ebene->data;
    auto zeile = [&](ll z) { return d + z * Q; };
    // Columns of the area that lie in the plane.
    const ll c0 = std::max<ll>(T, 0), c1 = std::min(T + B, Q);

    if (c0 < c1) {
        for (ll i = 0; i < S; ++i) {
            const ll ziel = S - 1 - i, quelle = S + i;
            // Sources only move further away as i grows, so the first one outside the plane ends
            // the loop. With S = 2, row 1 takes row 2 and row 0 takes row 3.
            if (quelle >= P)
                break;
            if (ziel < P)
                std::copy(zeile(quelle) + c0, zeile(quelle) + c1, zeile(ziel) + c0);
        }
        for (ll i = 0; i < P - S - H; ++i) {
            const ll ziel = S + H + i, quelle = S + H - 1 - i;
            if (quelle < 0)
                break;
            if (ziel >= 0 && quelle < P)
                std::copy(zeile(quelle) + c0, zeile(quelle) + c1, zeile(ziel) + c0);
        }
    }
    // Runs over every plane row, including those the row stage has just filled.
    for (ll z = 0; z < P; ++z) {
        uint16_t* row = zeile(z);
        for (ll i = 0; i < T; ++i) {
            const ll ziel = T - 1 - i, quelle = T + i;
            if (quelle >= Q)
                break;
            if (ziel < Q)
                row[ziel] = row[quelle];
        }
        for (ll i = 0; i < Q - T - B; ++i) {
            const ll ziel = T + B + i, quelle = T + B - 1 - i;
            if (quelle < 0)
                break;
            if (ziel >= 0 && quelle < Q)
                row[ziel] = row[quelle];
        }
    }
    return 1;
}

int HFFarbinterpolation000::BereichVerkleinernUndSpiegeln(int oben, int links, int unten, int rechts)
{
    ausStartZeile = Saettigen(ll(ausStartZeile) + oben);
    ausStartSpalte = Saettigen(ll(ausStartSpalte) + links);
    ausZeilenAnzahl = Saettigen(std::max<ll>(0, ll(ausZeilenAnzahl) - oben - unten));
    ausSpaltenAnzahl = Saettigen(std::max<ll>(0, ll(ausSpaltenAnzahl) - links - rechts));
    RandSpiegelung(rot);
    RandSpiegelung(gruen);
    RandSpiegelung(blau);
    return 1;
}

int HFFarbinterpolation000::Randbreite()
{
    return 8;
}

int HFFarbinterpolation000::Algorithmenbeschreibung(int bufferSize, int* length, char* text)
{
    return StandardBeschreibung(ueberschrift, bufferSize, length, text);
}

bool HFFarbinterpolation000::Uebernehmen(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                         CI2Matrix* b)
{
    // The members are overwritten before the checks, so they hold the new arguments even when the
    // answer is false.
    bereich = region;
    bayerBild = bild;
    rot = r;
    gruen = g;
    blau = b;
    if (!region || !bild || !bild->data || bild->rows <= 0 || bild->columns <= 0)
        return false;
    // r comes first in the list, so it is known to be present before g and b are compared with its
    // size.
    for (const CI2Matrix* e : {r, g, b})
        if (!e || !e->data || e->rows <= 0 || e->columns <= 0 || e->rows != r->rows || e->columns != r->columns)
            return false;
    return true;
}

int HFFarbinterpolation000::Zellen(int schritt, int ausJeZelle, int reichweite) const
{
    if (zeilenAnzahl <= 0 || spaltenAnzahl <= 0 || schritt < 1 || ausJeZelle < 1)
        return 0;
    ll n = (ll(spaltenAnzahl) + schritt - 1) / schritt;
    n = std::min<ll>(n, ausSpaltenAnzahl / ausJeZelle);
    // With start 12, width 100, step 6 and reach 10, 77 columns are free, which allows 13 cells; a
    // 14th would start at 90 and read column 100, one past the last.
    const ll frei = ll(bildSpalten) - 1 - reichweite - startSpalte;
    n = std::min<ll>(n, frei < 0 ? 0 : frei / schritt + 1);
    return static_cast<int>(std::max<ll>(n, 0));
}

void HFFarbinterpolation000::Zwischenzeilen(CI2Matrix* ebene, ll von, ll bis, ll c0, ll c1) const
{
    const ll Q = ebene->columns;
    const ll S = ausStartZeile, T = ausStartSpalte;
    bis = std::min<ll>(bis, ll(ebene->rows) - 1);
    c0 = std::max(c0, T);
    c1 = std::min({c1, T + ll(ausSpaltenAnzahl), Q});
    if (c0 >= c1)
        return;
    const auto geschrieben = [&](ll z) { return z >= von && z <= bis; };
    for (ll r = S + 1; r < S + ausZeilenAnzahl; r += 2) {
        const bool obenDa = geschrieben(r - 1), untenDa = geschrieben(r + 1);
        if (!obenDa && !untenDa)
            continue;
        // A missing neighbour is replaced by the other one, so the mean returns that sample
        // unchanged.
        const uint16_t* a = ebene->data + (obenDa ? r - 1 : r + 1) * Q;
        const uint16_t* b = ebene->data + (untenDa ? r + 1 : r - 1) * Q;
        uint16_t* x = ebene->data + r * Q;
        for (ll c = c0; c < c1; ++c)
            x[c] = static_cast<uint16_t>((a[c] + b[c]) >> 1);
    }
}

void HFFarbinterpolation000::Zwischenzeilen(CI2Matrix* ebene) const
{
    // The last even row lies two before the area's end: start 4 with 6 rows gives 8, and row 9
    // then copies row 8.
    Zwischenzeilen(ebene, ausStartZeile, ll(ausStartZeile) + ausZeilenAnzahl - 2, ausStartSpalte,
                   ll(ausStartSpalte) + ausSpaltenAnzahl);
}

HFFarbinterpolationA000::HFFarbinterpolationA000(int raster) : K(raster)
{
    ueberschrift = "HFFarbinterpolationA000";
}

int HFFarbinterpolationA000::Einrichten()
{
    // A grid below 2 makes K / 2 zero, which EinrichtenRaster refuses by marking the set-up
    // unusable.
    EinrichtenRaster(K, 2, 1, 1, K / 2);
    diagonale[0] = bildSpalten - 1;
    diagonale[1] = bildSpalten + 1;
    return 1;
}
