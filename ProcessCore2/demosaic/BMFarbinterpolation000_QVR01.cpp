/*
 * Demosaics in a single walk over the 2 x 2 cells, with each variant supplying the worker that is
 * called per cell. A run checks the lent records, derives the geometry, then lets EinDurchlauf
 * move the base's walk pointers, call the worker and count progress per row pair before the border
 * is mirrored. The first worker picks one direction for both greens of a cell and fills red and
 * blue from colour differences. These use greens of cells walked earlier, so the walk must go left
 * to right and top to bottom.
 */
#include "BMFarbinterpolation000_QVR01.h"

#include "BMFarbinterpolation017.h"

#include <cstdlib>

BMFarbinterpolation000_QVR01::BMFarbinterpolation000_QVR01() = default;

// Counts pixels and carries the remainder into the next row pair: with ebeneBreite 3000 and teiler
// 10000 the first call leaves 6000 and no step, the second completes one step and leaves 2000. The
// callback runs only when a step was completed and the new count is a multiple of meldeIntervall.
int BMFarbinterpolation000_QVR01::FortschrittMelden()
{
    fortschrittRest += 2 * ebeneBreite;
    const int t = teiler > 0 ? teiler : 1;
    const int q = fortschrittRest / t;
    schrittZahl += q;
    fortschrittRest %= t;
    const int intervall = meldeIntervall > 0 ? meldeIntervall : 1;
    if (fortschritt && q != 0 && schrittZahl % intervall == 0 && fortschritt(schrittZahl, schrittGesamt) != 0) {
        // Under EinDurchlauf the guard calls PufferFreigeben again while the throw unwinds, so it
        // has to bear a second call.
        PufferFreigeben();
        throw 3;
    }
    return 1;
}

int BMFarbinterpolation000_QVR01::LaufVorbereiten(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1,
                                                  CI2Matrix* a2)
{
    // The short circuit keeps the geometry from being derived from records that Uebernehmen
    // refused.
    if (Uebernehmen(b, m, a0, a1, a2) != 0 || GeometrieInit() != 0)
        return 8;
    return 0;
}

void BMFarbinterpolation000_QVR01::VersaetzeSetzen()
{
    bildVersatzMinus1 = bildSpalten - 1;
    bildVersatzPlus1 = bildSpalten + 1;
    bildVersatz2Minus2 = 2 * bildSpalten - 2;
    bildVersatz2Plus2 = 2 * bildSpalten + 2;
    ebeneVersatzMinus1 = ebeneSpalten - 1;
    ebeneVersatzPlus1 = ebeneSpalten + 1;
    ebeneVersatz2Minus2 = 2 * ebeneSpalten - 2;
    ebeneVersatz2Plus2 = 2 * ebeneSpalten + 2;
}

template <class Klasse>
int BMFarbinterpolation000_QVR01::EinDurchlauf(Klasse& o)
{
    Freigabe freigabe{this};
    durchlauf = 0;
    NaechsterDurchlaufZeiger();
    for (; quelleZeile < quelleEnde; NaechstesZeilenpaar()) {
        ZeilenStart();
        for (; quellePixel < quelleZeilenEnde; NaechstesPixelpaar())
            o.ZellenInterpolation();
        FortschrittMelden();
    }
    // The worker of 017_QVR01 needs this cut: its red trails one pixel up and left of the cell,
    // and its blue in the first row and column rests on greens the walk did not write.
    BereichVerkleinernUndSpiegeln(1, 1, 1, 1);
    return 0;
}

// ------------------------------------------------------------- QVR01, 02

BMFarbinterpolation017_QVR01::BMFarbinterpolation017_QVR01()
{
    durchlaufAnzahl = 1;
    randTabelle[0] = randTabelle[1] = 2;
    teilerTabelle[0] = teilerTabelle[1] = 10000;
}

int BMFarbinterpolation017_QVR01::GeometrieInit()
{
    const int rc = BMFarbinterpolation000_QVR01::GeometrieInit();
    if (rc == 0)
        VersaetzeSetzen();
    return rc;
}

int BMFarbinterpolation017_QVR01::GesamtRand()
{
    return 6;
}

int BMFarbinterpolation017_QVR01::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0,
                                                    CI2Matrix* a1, CI2Matrix* a2)
{
    if (LaufVorbereiten(b, m, a0, a1, a2) != 0)
        return 8;
    return EinDurchlauf(*this);
}

void BMFarbinterpolation017_QVR01::ZellenInterpolation()
{
    const uint16_t* in = quellePixel;
    uint16_t* R = ebenePixel[0];
    uint16_t* G = ebenePixel[1];
    uint16_t* B = ebenePixel[2];
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;

    R[0] = in[0];
    G[1] = in[1];
    G[pc] = in[mc];
    B[pc + 1] = in[mc + 1];

    // One direction for both greens, from the red sample; a tie goes vertical.
    const int gh = 2 * in[0] - in[-2] - in[2];
    const int gv = 2 * in[0] - in[-2 * mc] - in[2 * mc];
    int gTL, gBR;
    if (std::abs(gh) < std::abs(gv)) {
        gTL = (in[-1] + in[1]) >> 1;
        gBR = (in[mc] + in[mc + 2]) >> 1;
        if (korrigiert) {
            // The blue site takes the red sample's correction too: 1000 between two reds of 900
            // gives gh = 200 and raises both greens by 50.
            gTL += gh >> 2;
            gBR += gh >> 2;
        }
    } else {
        gTL = (in[-mc] + in[mc]) >> 1;
        gBR = (in[1] + in[2 * mc + 1]) >> 1;
        if (korrigiert) {
            gTL += gv >> 2;
            gBR += gv >> 2;
        }
    }
    // A plain mean cannot leave the range of its two samples and is stored as it is; a corrected
    // one can overshoot or turn negative, hence the clamp.
    G[0] = korrigiert ? KappenQ(gTL) : uint16_t(gTL);
    G[pc + 1] = korrigiert ? KappenQ(gBR) : uint16_t(gBR);

    auto d = [&](int a, int b) { return int(in[a * mc + b]) - int(G[a * pc + b]); };
    const int r0 = d(0, 0), rl = d(0, -2), ro = d(-2, 0), rol = d(-2, -2);
    // Red is finished one pixel back, because the greens to the right and below are not written
    // yet. With r0 = -100 and rl = -60, a green of 800 gives a red of 720.
    R[-1] = KappenQ(in[-1] + ((r0 + rl) >> 1));
    R[-pc - 1] = KappenQ(G[-pc - 1] + ((r0 + rl + ro + rol) >> 2));
    R[-pc] = KappenQ(in[-mc] + ((r0 + ro) >> 1));

    // The blue sites needed here lie in this cell or above and left of it, so blue can be filled
    // in the current cell.
    const int b0 = d(1, 1), bo = d(-1, 1), bl = d(1, -1), bol = d(-1, -1);
    B[1] = KappenQ(in[1] + ((b0 + bo) >> 1));
    B[0] = KappenQ(G[0] + ((b0 + bo + bl + bol) >> 2));
    B[pc] = KappenQ(in[mc] + ((b0 + bl) >> 1));
}

BMFarbinterpolation017_QVR02::BMFarbinterpolation017_QVR02()
{
    korrigiert = true;
}

int BMFarbinterpolation017_QVR02::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0,
                                                    CI2Matrix* a1, CI2Matrix* a2)
{
    return BMFarbinterpolation017_QVR01::Farbinterpolation(b, m, a0, a1, a2);
}

// ----------------------------------------------------------------- QVR03

BMFarbinterpolation017_QVR03::BMFarbinterpolation017_QVR03()
{
    durchlaufAnzahl = 1;
    randTabelle[0] = randTabelle[1] = 2;
    teilerTabelle[0] = teilerTabelle[1] = 10000;
}

int BMFarbinterpolation017_QVR03::GeometrieInit()
{
    const int rc = BMFarbinterpolation000_QVR01::GeometrieInit();
    if (rc == 0)
        VersaetzeSetzen();
    return rc;
}

int BMFarbinterpolation017_QVR03::GesamtRand()
{
    return 6;
}

int BMFarbinterpolation017_QVR03::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0,
                                                    CI2Matrix* a1, CI2Matrix* a2)
{
    if (LaufVorbereiten(b, m, a0, a1, a2) != 0)
        return 8;
    return EinDurchlauf(*this);
}

void BMFarbinterpolation017_QVR03::ZellenInterpolation()
{
    // Passes fixed limits, so GwMin and GwMax have no effect on this variant.
    BMFarbinterpolation017::Zelle(quellePixel, ebenePixel[0], ebenePixel[1], ebenePixel[2], bildSpalten,
                                  ebeneSpalten, 1, 0x3fff);
}
