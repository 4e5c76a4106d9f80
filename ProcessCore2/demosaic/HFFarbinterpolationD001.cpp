#include "HFFarbinterpolationD001.h"

#include "HFFarbinterpolationB001.h"

HFFarbinterpolationD001::HFFarbinterpolationD001()
{
    durchlaufAnzahl = 4;
}

int HFFarbinterpolationD001::Einrichten()
{
    const int P = spaltenPeriode;
    EinrichtenRaster(P, 2, 2, 4, P);
    if (P != 10)
        unbrauchbar = true;
    const std::ptrdiff_t w = bildSpalten, wo = ausSpalten;
    const int zweite = 2 * (P / 8) + 1, dritte = P / 2, vierte = zweite + dritte;
    const std::ptrdiff_t ein[8] = {0, zweite, dritte, vierte, w, w + zweite, w + dritte, w + vierte};
    const std::ptrdiff_t aus[8] = {0, 1, 2, 3, 2 * wo, 2 * wo + 1, 2 * wo + 2, 2 * wo + 3};
    for (int i = 0; i < 8; ++i) {
        eingabeOffset[i] = ein[i];
        ausgabeOffset[i] = aus[i];
    }
    return 1;
}

int HFFarbinterpolationD001::Randbreite()
{
    return 6;
}

int HFFarbinterpolationD001::GruenInterpolation(std::ptrdiff_t ein, std::ptrdiff_t aus)
{
    const uint16_t* s = zelle + ein;
    const int v = RichtungsMittel(s[-W], s[W], s[-1], s[1]);
    pg[aus] = static_cast<uint16_t>(v);
    return v;
}

int HFFarbinterpolationD001::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r,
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
    // The cell reads up to two columns right of its last site.
    const int zellen = Zellen(10, 4, 10);
    uint16_t *pr = nullptr, *pb = nullptr;
    auto zelleSetzen = [&](int j, int k) {
        zelle = bild->data + std::ptrdiff_t(startZeile + 2 * j) * W + startSpalte + 10 * k;
        const std::ptrdiff_t o = std::ptrdiff_t(ausStartZeile + 4 * j) * S + ausStartSpalte + 4 * k;
        pr = r->data + o;
        pg = g->data + o;
        pb = b->data + o;
    };

    NaechsterDurchlauf();
    for (int j = 0; 2 * j < zeilenAnzahl; ++j)
        for (int k = 0; k < zellen; ++k) {
            zelleSetzen(j, k);
            const uint16_t* z = zelle;
            pg[1] = z[3];
            pg[2 * S] = z[W];
            pg[2] = z[5];
            pg[2 * S + 3] = z[W + 8];
            GruenInterpolation(0, 0);
            GruenInterpolation(W + 3, 2 * S + 1);
            GruenInterpolation(8, 3);
            GruenInterpolation(W + 5, 2 * S + 2);
        }

    // Passes 2 and 3 skip the last row pair: its colour differences would
    // need the pair below.
    NaechsterDurchlauf();
    for (int j = 0; 2 * j < zeilenAnzahl - 2; ++j) {
        // Output rows two above the pair: written by the green pass only
        // from the second pair on; above the first, its own row stands in.
        const bool obenDa = j > 0;
        const std::ptrdiff_t obenEin = obenDa ? -2 * W : 0, obenAus = obenDa ? -4 * S : 0;
        for (int k = 0; k < zellen; ++k) {
            zelleSetzen(j, k);
            const uint16_t* z = zelle;
            pr[0] = z[0];
            pr[3] = z[8];
            pr[1] = static_cast<uint16_t>(Kappen((z[2] + z[4]) >> 1));
            pr[2] = static_cast<uint16_t>(Kappen((z[4] + z[6]) >> 1));
            pr[2 * S] = static_cast<uint16_t>(Kappen(pg[2 * S] + ((z[0] + z[2 * W] - pg[0] - pg[4 * S]) >> 1)));
            pr[2 * S + 3] =
                static_cast<uint16_t>(Kappen(pg[2 * S + 3] + ((z[8] + z[2 * W + 8] - pg[3] - pg[4 * S + 3]) >> 1)));

            pb[2 * S + 1] = z[W + 3];
            pb[2 * S + 2] = z[W + 5];
            for (int c : {1, 2}) {
                const int spalte = c == 1 ? 3 : 5;
                const int summe = z[W + obenEin + spalte] + z[W + spalte] - pg[2 * S + obenAus + c] - pg[2 * S + c];
                pb[c] = static_cast<uint16_t>(Kappen(pg[c] + (summe >> 1)));
            }
            pb[2 * S] = static_cast<uint16_t>(Kappen((z[W - 1] + z[W + 1]) >> 1));
            pb[2 * S + 3] = static_cast<uint16_t>(Kappen((z[W + 7] + z[W + 9]) >> 1));
        }
    }

    NaechsterDurchlauf();
    for (int j = 0; 2 * j < zeilenAnzahl - 2; ++j) {
        // Blue two rows up and red two rows down exist only where pass 2
        // wrote them; at the first and the last pair it reached, the pair's
        // own row stands in.
        const std::ptrdiff_t oben = j > 0 ? -2 * S : 2 * S;
        const std::ptrdiff_t unten = 2 * (j + 1) < zeilenAnzahl - 2 ? 4 * S : 0;
        for (int k = 0; k < zellen; ++k) {
            zelleSetzen(j, k);
            for (int c : {1, 2})
                pr[2 * S + c] = static_cast<uint16_t>(
                    Kappen(pg[2 * S + c] + ((pr[c] + pr[unten + c] - pg[c] - pg[unten + c]) >> 1)));
            for (int c : {0, 3})
                pb[c] = static_cast<uint16_t>(
                    Kappen(pg[c] + ((pb[oben + c] + pb[2 * S + c] - pg[oben + c] - pg[2 * S + c]) >> 1)));
        }
    }

    NaechsterDurchlauf();
    // Red and blue lack the last row pair, which passes 2 and 3 skip.
    const long long S0 = ausStartZeile, T0 = ausStartSpalte, unten = S0 + ausZeilenAnzahl - 2;
    const long long c1 = T0 + 4LL * zellen;
    Zwischenzeilen(g, S0, unten, T0, c1);
    Zwischenzeilen(b, S0, unten - 4, T0, c1);
    Zwischenzeilen(r, S0, unten - 4, T0, c1);
    return 1;
}

int HFFarbinterpolationD002::GruenInterpolation(std::ptrdiff_t ein, std::ptrdiff_t aus)
{
    // Every site's second neighbours lie inside the cell's reach.
    const int v = HFFarbinterpolationB008::SchiebeGruen(zelle + ein, W, 2, schiebeTabelle);
    pg[aus] = static_cast<uint16_t>(v);
    return v;
}
