/*
 * Supplies green estimators and red and blue blocks for the run that makes two output rows from
 * each mosaic row. Most classes here override only the value functions and leave the cell loop to
 * the base, while the Bayer output and the last class bring loops of their own. Those loops write
 * every second output row and must finish before the row pass, which derives the rows between from
 * them. The estimators share one neighbour helper and the activity measure of the A003 class.
 */
#include "HFFarbinterpolationB001.h"

#include "HFFarbinterpolationA001.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The four direct neighbours of a sample as int, so that even the sum of four 16-bit values cannot
// overflow.
struct Nachbarn {
    int u, dn, l, r;
    int vm() const { return (u + dn) >> 1; }
    int hm() const { return (l + r) >> 1; }
    int m4() const { return (u + dn + l + r) >> 2; }
};

Nachbarn Um(const uint16_t* s, std::ptrdiff_t w)
{
    return {s[-w], s[w], s[-1], s[1]};
}

} // namespace

// ---------------------------------------------------------------- B001

int HFFarbinterpolationB001::Einrichten()
{
    EinrichtenZweizeilig(K, 2);
    return 1;
}

int HFFarbinterpolationB001::Randbreite()
{
    return 6;
}

int HFFarbinterpolationB001::BayerbildZeilenInterpolation(CBereich_Offset* region, CI2Matrix* bild,
                                                          CI2Matrix* ausgabe)
{
    // The output stands in all three planes' places, so one set-up serves.
    if (!Uebernehmen(region, bild, ausgabe, ausgabe, ausgabe))
        return 0;
    Einrichten();
    durchlaufIndex = 0;
    if (unbrauchbar)
        return 0;
    W = bildSpalten;
    S = ausSpalten;
    NaechsterDurchlauf();
    const int zellen = Zellen(N, 2, e);
    for (int j = 0; 2 * j < zeilenAnzahl; ++j)
        for (int k = 0; k < zellen; ++k) {
            Zelle(j, k);
            // The four samples keep their Bayer arrangement but land two rows apart, which leaves
            // the rows at S and 3 * S for the pass below.
            pg[0] = zelle[0];
            pg[1] = zelle[e];
            pg[2 * S] = zelle[W];
            pg[2 * S + 1] = zelle[W + e];
        }
    NaechsterDurchlauf();
    const long long S0 = ausStartZeile, T0 = ausStartSpalte;
    Zwischenzeilen(ausgabe, S0, S0 + ausZeilenAnzahl - 2, T0, T0 + 2LL * zellen);
    return 1;
}

// ---------------------------------------------------------------- B002

int HFFarbinterpolationB002::GruenWert(const uint16_t* s, int) const
{
    const Nachbarn n = Um(s, W);
    const int gv = std::abs(n.u - n.dn);
    const int gh = std::abs(n.l - n.r);
    // Guards the division below. Here the upper and lower neighbours are equal, so n.u is also the
    // vertical mean.
    if (gv + gh == 0)
        return n.u;
    // 64-bit: with 16-bit samples the weighted sum leaves int.
    return static_cast<int>((int64_t(gv) * n.hm() + int64_t(gh) * n.vm()) / (gv + gh));
}

// ---------------------------------------------------------------- B004

int HFFarbinterpolationB004::GruenWert(const uint16_t* s, int rechts2) const
{
    const Nachbarn n = Um(s, W);
    const int c2 = 2 * s[0];
    // The first term is zero on an even ramp and grows with curvature; the second adds the plain
    // slope between the direct neighbours.
    const int hc = std::abs(s[-2] + s[rechts2] - c2) + std::abs(n.l - n.r);
    const int vc = std::abs(s[-2 * W] + s[2 * W] - c2) + std::abs(n.u - n.dn);
    if (hc < vc)
        return n.hm();
    if (vc < hc)
        return n.vm();
    return n.m4();
}

int HFFarbinterpolationB004::RotBlock()
{
    // The base block goes first so that the value set for pr[1] here is the one that stays.
    HFZweizeilenLauf::RotBlock();
    const uint16_t* z = zelle;
    const int eigen = z[0] - pg[0];
    // pg[2] is the green at the red sample of the cell to the right, so that cell's green must
    // already be computed. In the last cell the own difference counts twice, which leaves it
    // unchanged.
    const int naechste = rechtsDa ? z[N] - pg[2] : eigen;
    pr[1] = static_cast<uint16_t>(Kappen(pg[1] + ((eigen + naechste) >> 1)));
    return 1;
}

int HFFarbinterpolationB004::BlauBlock()
{
    HFZweizeilenLauf::BlauBlock();
    // The pixel below lies in the left column of the next cell, so without that cell there is
    // nothing to write.
    if (!rechtsDa)
        return 1;
    const uint16_t* q = zelle + W + e;
    const uint16_t* g = pg + 2 * S + 1;
    const int eigen = q[0] - g[0];
    const int naechste = naechstesBlauDa ? q[N] - g[2] : eigen;
    pb[2 * S + 2] = static_cast<uint16_t>(Kappen(g[1] + ((eigen + naechste) >> 1)));
    return 1;
}

// ---------------------------------------------------------------- B006, B007

int HFFarbinterpolationB006::GruenWert(const uint16_t* s, int rechts2) const
{
    int V, H;
    HFFarbinterpolationA003::Aktivitaeten(s, W, rechts2, V, H);
    const Nachbarn n = Um(s, W);
    if (H < V)
        return n.hm();
    if (V < H)
        return n.vm();
    return n.m4();
}

int HFFarbinterpolationB007::GruenWert(const uint16_t* s, int rechts2) const
{
    return HFFarbinterpolationA003::GewichtetesGruen(s, W, rechts2);
}

// ---------------------------------------------------------------- B008

const int32_t* HFFarbinterpolationB008::GeteilteTabelle()
{
    // The last entry, past the table's own size, is the largest index: a
    // column-decimating class reads it there.
    static const std::vector<int32_t> tabelle = [] {
        // The function-local static is filled once, on first use, and lives until the program
        // ends, so the pointer handed to each instance stays valid.
        std::vector<int32_t> t(kTabellenGroesse + 1, 0);
        SchiebeTabelleFuellen(t.data());
        t[kTabellenGroesse] = kLetzterIndex;
        return t;
    }();
    return tabelle.data();
}

void HFFarbinterpolationB008::SchiebeTabelleFuellen(int32_t* t)
{
    int i = 0;
    for (; i < 3; ++i)
        t[i] = 1;
    for (; i < 6; ++i)
        t[i] = 2;
    // Each shift covers twice as many indices as the one before: 6 to 11 give 3, 12 to 23 give 4.
    // The last run ends at index 24575, since 6 + 6 * 4095 = 24576 entries are filled.
    for (int j = 3; j <= 14; ++j)
        for (int n = 0; n < 6 << (j - 3); ++n)
            t[i++] = j;
}

int HFFarbinterpolationB008::SchiebeGruen(const uint16_t* s, std::ptrdiff_t w, int rechts2, const int32_t* tabelle)
{
    int V, H;
    HFFarbinterpolationA003::Aktivitaeten(s, w, rechts2, V, H);
    V >>= 4;
    H >>= 4;
    const Nachbarn n = Um(s, w);
    // 16-bit samples keep V + H below 24576; the cap only guards the table.
    const int sh = tabelle[std::min(V + H, kLetzterIndex)];
    // The shift stands in for a division by V + H. With V = 2, H = 8, vm = 100 and hm = 140 the
    // index is 10 and the shift 3, giving 100 + (80 >> 3) = 110 where the exact quotient gives
    // 108. The product stays below 65535 * 12288 and so fits int.
    if (V < H)
        return n.vm() + (((n.hm() - n.vm()) * V) >> sh);
    if (H < V)
        return n.hm() + (((n.vm() - n.hm()) * H) >> sh);
    return n.m4();
}

int HFFarbinterpolationB008::GruenWert(const uint16_t* s, int rechts2) const
{
    return SchiebeGruen(s, W, rechts2, schiebeTabelle);
}

// ---------------------------------------------------------------- B009

int HFFarbinterpolationB009::GruenWert(const uint16_t* s, int) const
{
    return Um(s, W).m4();
}

int HFFarbinterpolationB009::RotBlock()
{
    const uint16_t* z = zelle;
    const int links = (z[0] + z[2 * W]) >> 1;
    pr[0] = z[0];
    pr[1] = static_cast<uint16_t>((z[0] + z[N]) >> 1);
    pr[2 * S] = static_cast<uint16_t>(links);
    // Means the left and the right column first and then the two results. Reds of 100 and 110 on
    // the left and 120 and 131 on the right give 105 and 125, then 115; each halving drops its
    // fraction.
    pr[2 * S + 1] = static_cast<uint16_t>((links + ((z[N] + z[2 * W + N]) >> 1)) >> 1);
    return 1;
}

int HFFarbinterpolationB009::BlauBlock()
{
    const uint16_t* q = zelle + W + e;
    const int spalteMittel = (q[0] + q[2 * W]) >> 1;
    pb[2 * S + 1] = q[0];
    // Row 4 * S is the first output row of the next pair: its blue lies halfway between this blue
    // row and the one two mosaic rows down.
    pb[4 * S + 1] = static_cast<uint16_t>(spalteMittel);
    if (rechtsDa) {
        // If the next blue column lies beyond the mosaic, n = 0 pairs each sample with itself and
        // the means fall back to this column's values.
        const std::ptrdiff_t n = spalte + e + N <= bildSpalten - 1 ? N : 0;
        pb[2 * S + 2] = static_cast<uint16_t>((q[0] + q[n]) >> 1);
        pb[4 * S + 2] = static_cast<uint16_t>((spalteMittel + ((q[n] + q[2 * W + n]) >> 1)) >> 1);
    }
    return 1;
}

// ---------------------------------------------------------------- B012

int HFFarbinterpolationB012::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r,
                                               CI2Matrix* g, CI2Matrix* b)
{
    if (!Uebernehmen(region, bild, r, g, b))
        return 0;
    Einrichten();
    durchlaufIndex = 0;
    if (unbrauchbar)
        return 0;
    W = bildSpalten;
    S = ausSpalten;
    const int letzte = bildSpalten - 1;

    NaechsterDurchlauf();
    const int zellen = Zellen(N, 2, N);
    for (int j = 0; 2 * j < zeilenAnzahl; ++j) {
        // Blue reaches into the next row pair, which may lie beyond the planes.
        const bool unten = ausStartZeile + 4 * j + 4 < ausZeilen;
        for (int k = 0; k < zellen; ++k) {
            Zelle(j, k);
            const uint16_t* z = zelle;
            const uint16_t* q = z + W + e;
            const uint16_t* g2 = z + W; // the green below the red sample
            // The measured green counts for half and each diagonal green for an eighth: 100 among
            // four greens of 108 gives (400 + 432) >> 3 = 104.
            pg[1] = static_cast<uint16_t>((4 * z[e] + z[e - W - 1] + z[e - W + 1] + z[e + W - 1] + z[e + W + 1]) >> 3);
            pg[2 * S] = static_cast<uint16_t>((4 * g2[0] + g2[-W - 1] + g2[-W + 1] + g2[W - 1] + g2[W + 1]) >> 3);
            pg[2 * S + 1] = static_cast<uint16_t>(Um(q, W).m4());
            pg[0] = static_cast<uint16_t>(Um(z, W).m4());

            const int rotLinks = (z[0] + z[2 * W]) >> 1;
            pr[0] = z[0];
            pr[1] = static_cast<uint16_t>((z[e - 1] + z[e + 1]) >> 1);
            pr[2 * S] = static_cast<uint16_t>(rotLinks);
            pr[2 * S + 1] = static_cast<uint16_t>((rotLinks + ((z[N] + z[2 * W + N]) >> 1)) >> 1);

            const int blauSpalte = (q[0] + q[2 * W]) >> 1;
            pb[2 * S + 1] = q[0];
            if (unten)
                pb[4 * S + 1] = static_cast<uint16_t>(blauSpalte);
            if (ausSpalte + 2 < ausSpalten) {
                const uint16_t* m = z + W + N;
                // m is the green in the blue row of the next cell, with a blue on either side. At
                // the mosaic's last column the left blue is used twice.
                pb[2 * S + 2] = static_cast<uint16_t>((m[-1] + m[spalte + N + 1 <= letzte ? 1 : -1]) >> 1);
                if (unten) {
                    const std::ptrdiff_t n = spalte + e + N <= letzte ? N : 0;
                    pb[4 * S + 2] = static_cast<uint16_t>((blauSpalte + ((q[n] + q[2 * W + n]) >> 1)) >> 1);
                }
            }
        }
    }

    NaechsterDurchlauf();
    // Green and red fill the even rows of every pair, blue those from the
    // area's second on and, where the plane has it, the one after the area.
    const long long S0 = ausStartZeile, T0 = ausStartSpalte, ende = S0 + ausZeilenAnzahl;
    const long long c1 = T0 + 2LL * zellen;
    Zwischenzeilen(g, S0, ende - 2, T0, c1);
    // Blue starts one column in, because the cells write it only from their second column on.
    Zwischenzeilen(b, S0 + 2, ende < ausZeilen ? ende : ende - 2, T0 + 1, c1);
    Zwischenzeilen(r, S0, ende - 2, T0, c1);
    return 1;
}
