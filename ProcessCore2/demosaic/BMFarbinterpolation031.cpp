/*
 * Fills in the missing green, red and blue of a colour-mosaic picture in passes over 2x2 cells.
 * Measured greens are copied and the others estimated from colour ratios along row and column,
 * then re-estimated where the green plane bends in both directions. Red and blue follow from the
 * finished green. The passes share plane, picture and curvature pointers that the start and step
 * methods move together, so each loop must use one matching set of them, and the passes must run
 * in the order Farbinterpolation gives.
 */
#include "BMFarbinterpolation031.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

BMFarbinterpolation031::BMFarbinterpolation031()
{
    // With two iterations this is 7: the weighted greens, the curvature, two green iterations, the
    // first red and blue, and two iterations on those. The border table needs an entry for each.
    durchlaufAnzahl = 2 * iterationsAnzahl + 3;
    std::fill(randTabelle, randTabelle + durchlaufAnzahl, 2);
}

int BMFarbinterpolation031::DurchlaufStartGruen()
{
    BMFarbinterpolation026::DurchlaufStartGruen();
    // The gate image moves in step with the green plane, so kruemmungPixel[1] and ebenePixel[1]
    // take the same offsets.
    kruemmungZeile[1] = kruemmungVBild->data + EbenenVersatz(ebeneOben, ebeneLinks);
    return 1;
}

int BMFarbinterpolation031::ZeilenStartGruen()
{
    BMFarbinterpolation026::ZeilenStartGruen();
    kruemmungPixel[1] = kruemmungZeile[1];
    return 1;
}

int BMFarbinterpolation031::NaechstesPixelpaarGruen()
{
    BMFarbinterpolation026::NaechstesPixelpaarGruen();
    kruemmungPixel[1] += 2;
    return 1;
}

int BMFarbinterpolation031::NaechstesZeilenpaarGruen()
{
    BMFarbinterpolation026::NaechstesZeilenpaarGruen();
    kruemmungZeile[1] += ebeneSpalten2;
    return 1;
}

// The direct walk leaves the alternate green and the gate image alone, as the first pass uses
// neither.
int BMFarbinterpolation031::DurchlaufStartGruenDirekt()
{
    return NaechsterDurchlaufZeiger();
}

int BMFarbinterpolation031::ZeilenStartGruenDirekt()
{
    return ZeilenStart();
}

int BMFarbinterpolation031::NaechstesPixelpaarGruenDirekt()
{
    return NaechstesPixelpaar();
}

int BMFarbinterpolation031::NaechstesZeilenpaarGruenDirekt()
{
    return NaechstesZeilenpaar();
}

int BMFarbinterpolation031::GruenMessKopieren()
{
    ebenePixel[1][1] = quellePixel[1];
    ebenePixel[1][ebeneSpalten] = quellePixel[bildSpalten];
    return 1;
}

int BMFarbinterpolation031::KruemmungMinimum()
{
    // The smaller bend is stored, so one flat direction is enough to hold a site back. With 1000
    // at the site, 1200 left and right, 1000 above and 1050 below, h is 400 and v is 50; 50 does
    // not pass a threshold of 100.
    const std::ptrdiff_t pc = ebeneSpalten;
    for (std::ptrdiff_t o : {std::ptrdiff_t(0), pc + 1}) {
        const uint16_t* g = ebenePixel[1] + o;
        const int h = std::abs(g[-1] + g[1] - 2 * g[0]);
        const int v = std::abs(g[-pc] + g[pc] - 2 * g[0]);
        kruemmungPixel[1][o] = Saettigen16(std::min(h, v));
    }
    return 1;
}

int BMFarbinterpolation031::GruenRichtungsSchaetzung(const uint16_t* p, int schritt)
{
    const std::ptrdiff_t s = schritt;
    if (VerhaeltnisLeer(p, schritt))
        return BMFarbinterpolation014::GruenRichtungsSchaetzung(p, schritt);
    const double g = GruenVerhaeltnis(p, schritt);
    const double C = p[0], C0 = p[-2 * s], C2 = p[2 * s], G0 = p[-s], G1 = p[s];
    letzteSchaetzung = int(C * g);
    // Largest mismatch between a green and the mean of the greens beside it, doubled to avoid
    // halving. For C 100, g 2, C2 110 and G1 205, the first term is |220 + 200 - 410| = 10.
    const double fehler = std::max({std::abs(C2 * g + C * g - 2 * G1), std::abs(G0 + G1 - 2 * C * g),
                                    std::abs(C0 * g + C * g - 2 * G0)});
    // Capped first because converting a double beyond the int range is undefined.
    letzterFehler = int(std::min(fehler, 2147483647.0));
    return letzteSchaetzung;
}

void BMFarbinterpolation031::GruenGewichtet(const uint16_t* p, std::ptrdiff_t o)
{
    const int64_t eH = GruenRichtungsSchaetzung(p, 1);
    // Must be read before the vertical call, which overwrites letzterFehler.
    const int64_t rH = letzterFehler;
    const int64_t eV = GruenRichtungsSchaetzung(p, bildSpalten);
    const int64_t rV = letzterFehler;
    // Each estimate weighted by the other's error; 64-bit, as estimate times
    // error passes 32 bits for 16-bit samples.
    const int64_t g = rH != 0 ? (eV * rH + eH * rV) / (rH + rV) : (eH + eV) / 2;
    ebenePixel[1][o] = uint16_t(Kappen(int(std::clamp<int64_t>(g, 0, 0xffff))));
}

int BMFarbinterpolation031::RichtungsschaetzungBR()
{
    // Picture and plane have different row lengths, so the same site needs its own offset in each.
    GruenGewichtet(quellePixel + bildSpalten + 1, std::ptrdiff_t(ebeneSpalten) + 1);
    return 1;
}

int BMFarbinterpolation031::RichtungsschaetzungTL()
{
    GruenGewichtet(quellePixel, 0);
    return 1;
}

float BMFarbinterpolation031::Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f)
{
    return TorVerhaeltnis(a, b, c, d, e, f);
}

int BMFarbinterpolation031::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1,
                                              CI2Matrix* a2)
{
    if (Uebernehmen(b, m, a0, a1, a2) != 0)
        return 1;
    Freigabe freigabe{this};
    const int rc = GeometrieInit();
    if (rc != 0)
        return rc;
    durchlauf = 0;
    // Green and blue borrow the same image, so the green iterations must end before blue uses it.
    // Red borrows the gate image, which must stay intact until then.
    alternativGruen = kruemmungHBild;
    alternativRot = kruemmungVBild;
    alternativBlau = kruemmungHBild;

    // Measured greens as they are, then the weighted greens.
    for (DurchlaufStartGruenDirekt(); quelleZeile < quelleEnde; NaechstesZeilenpaar())
        for (ZeilenStart(); quellePixel < quelleZeilenEnde; NaechstesPixelpaar()) {
            BMFarbinterpolation031::GruenMessKopieren();
            RichtungsschaetzungBR();
            RichtungsschaetzungTL();
        }
    // A pass of its own, since a site's bend also reads greens of neighbouring cells. The gate is
    // not recomputed between iterations.
    for (DurchlaufStartAlle(); quelleZeile < quelleEnde; NaechstesZeilenpaarAlle())
        for (ZeilenStartAlle(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarAlle())
            KruemmungMinimum();

    std::fill(alternativGruen->data, alternativGruen->data + alternativGruen->Pixels(), uint16_t(0x0101));
    for (iterationsZaehler = 0; iterationsZaehler < iterationsAnzahl; ++iterationsZaehler) {
        // Even iterations write the alternate, odd ones the output plane, so an odd
        // iterationsAnzahl would leave the last result in the alternate.
        const bool gerade = iterationsZaehler % 2 == 0;
        for (DurchlaufStartGruen(); quelleZeile < quelleEnde; NaechstesZeilenpaarGruen())
            for (ZeilenStartGruen(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarGruen()) {
                uint16_t* ziel = gerade ? alternativGruenPixel : ebenePixel[1];
                uint16_t* quelle = gerade ? ebenePixel[1] : alternativGruenPixel;
                const std::ptrdiff_t pc = ebeneSpalten;
                // Measured greens are carried along because the next iteration reads its whole
                // neighbourhood from this target.
                ziel[1] = quelle[1];
                ziel[pc] = quelle[pc];
                for (std::ptrdiff_t o : {std::ptrdiff_t(0), pc + 1}) {
                    const uint16_t* p = quellePixel + (o == 0 ? 0 : bildSpalten + 1);
                    // Only where the green bends in both directions.
                    ziel[o] = kruemmungPixel[1][o] > torSchwelle
                                  ? uint16_t(PikKorrektur(p, quelle + o))
                                  : quelle[o];
                }
            }
    }

    // Needs the final green in the output plane, and gives the refinement below its starting red
    // and blue.
    RotBlauAusDifferenzen();
    RotBlauVerfeinern(nullptr);
    BereichVerkleinernUndSpiegeln(1, 1, 1, 1);
    return 0;
}
