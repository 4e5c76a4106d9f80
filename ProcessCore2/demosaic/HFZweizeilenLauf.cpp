/*
 * Fills three separate colour planes from a Bayer region, cell by cell, with every sample taken
 * from the mosaic or interpolated. Farbinterpolation sets the grid up, then Zelle points the
 * shared cell members at one cell for the green, red and blue code. Greens must be complete over
 * the whole area first, since the colour blocks read those of the next cell and the next row pair.
 */
#include "HFZweizeilenLauf.h"

#include <algorithm>

HFZweizeilenLauf::HFZweizeilenLauf()
{
    durchlaufAnzahl = 3;
}

void HFZweizeilenLauf::EinrichtenZweizeilig(int G, int L)
{
    N = G / 2;
    spaltenTeiler = G / 4;
    // Kept odd so that column e is green in the red row and blue in the row below: G = 12 gives 3,
    // G = 16 gives 4 - 1 = 3.
    e = (spaltenTeiler & 1) ? spaltenTeiler : spaltenTeiler - 1;
    // A grid below 4 has no output column; the set-up then refuses.
    EinrichtenRaster(G, L, 2, 1, spaltenTeiler < 1 ? 0 : spaltenTeiler);
    diagonale[0] = bildSpalten - 1;
    diagonale[1] = bildSpalten + 1;
}

void HFZweizeilenLauf::Zelle(int j, int k)
{
    spalte = startSpalte + N * k;
    ausSpalte = ausStartSpalte + 2 * k;
    zelle = bayerBild->data + std::ptrdiff_t(startZeile + 2 * j) * W + spalte;
    const std::ptrdiff_t o = std::ptrdiff_t(ausStartZeile + 4 * j) * S + ausSpalte;
    pr = rot->data + o;
    pg = gruen->data + o;
    pb = blau->data + o;
}

int HFZweizeilenLauf::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                        CI2Matrix* b)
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
    // The blocks read the next cell's red column x + N.
    const int zellen = Zellen(N, 2, N);
    for (int j = 0; 2 * j < zeilenAnzahl; ++j)
        for (int k = 0; k < zellen; ++k) {
            Zelle(j, k);
            pg[1] = zelle[e];
            pg[2 * S] = zelle[W];
            // At the right border the sample two columns left, of the same colour, stands in for
            // the missing one.
            const int rechts2 = spalte + e + 2 <= letzte ? 2 : -2;
            pg[2 * S + 1] = static_cast<uint16_t>(GruenWert(zelle + W + e, rechts2));
            pg[0] = static_cast<uint16_t>(GruenWert(zelle, 2));
        }

    NaechsterDurchlauf();
    const int ende = startSpalte + spaltenAnzahl;
    int bloecke = 0;
    // The last row pair gets no colours, because the differences read mosaic samples and greens
    // one pair further down.
    for (int j = 0; 2 * j < zeilenAnzahl - 2; ++j)
        for (int k = 0; k < zellen && startSpalte + N * k < ende - 2; ++k) {
            Zelle(j, k);
            bloecke = std::max(bloecke, k + 1);
            // The next cell's greens exist only where the green pass wrote
            // them; past the last cell the plane holds the caller's samples.
            rechtsDa = ausSpalte + 2 < ausSpalten && k + 1 < zellen;
            naechstesBlauDa = rechtsDa && ausSpalte + 3 < ausSpalten && spalte + N + e <= letzte;
            blauRechtsDa = spalte + N + 1 <= letzte;
            RotBlock();
            BlauBlock();
        }

    NaechsterDurchlauf();
    // Red and blue lack the last row pair, blue also the area's first row
    // and column, and both the cells the colour pass did not reach.
    const long long S0 = ausStartZeile, T0 = ausStartSpalte, unten = S0 + ausZeilenAnzahl - 2;
    // With 8 input and 16 output rows the last even rows written are S0 + 14 for green, S0 + 12
    // for blue and S0 + 10 for red.
    Zwischenzeilen(g, S0, unten, T0, T0 + 2LL * zellen);
    Zwischenzeilen(b, S0 + 2, unten - 2, T0 + 1, T0 + 2LL * bloecke);
    Zwischenzeilen(r, S0, unten - 4, T0, T0 + 2LL * bloecke);
    return 1;
}

int HFZweizeilenLauf::GruenWert(const uint16_t* s, int) const
{
    return RichtungsMittel(s[-W], s[W], s[-1], s[1]);
}

int HFZweizeilenLauf::RotBlock()
{
    const uint16_t* z = zelle;
    const int dr0 = DR(0);
    const int dr1 = rechtsDa ? DR(N) : dr0;
    pr[0] = z[0];
    pr[1] = static_cast<uint16_t>(Kappen((z[e - 1] + z[e + 1]) >> 1));
    // Reds 100 and 120 over greens 80 and 90 give dr0 = 25, so a green of 85 here becomes red 110.
    pr[2 * S] = static_cast<uint16_t>(Kappen(pg[2 * S] + dr0));
    pr[2 * S + 1] = static_cast<uint16_t>(Kappen(pg[2 * S + 1] + ((dr0 + dr1) >> 1)));
    return 1;
}

int HFZweizeilenLauf::BlauBlock()
{
    const uint16_t* q = zelle + W + e;
    const int db0 = DB(false);
    pb[2 * S + 1] = q[0];
    pb[4 * S + 1] = static_cast<uint16_t>(Kappen(pg[4 * S + 1] + db0));
    if (rechtsDa) {
        const uint16_t* m = zelle + W + N;
        const int db1 = naechstesBlauDa ? DB(true) : db0;
        // Without a blue sample on the right, the left one counts twice and passes through
        // unchanged.
        pb[2 * S + 2] = static_cast<uint16_t>(Kappen((m[-1] + m[blauRechtsDa ? 1 : -1]) >> 1));
        pb[4 * S + 2] = static_cast<uint16_t>(Kappen(pg[4 * S + 2] + ((db0 + db1) >> 1)));
    }
    return 1;
}
