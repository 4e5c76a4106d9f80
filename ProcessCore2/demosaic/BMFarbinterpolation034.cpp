/*
 * Fills in the red and blue that a mosaic cell lacks by carrying colour-to-green relations from
 * its neighbours onto the finished green plane. RotBlauAusDifferenzen drives the walk: the start
 * methods seed the row buffers, each cell adds the relations at its lower right, and RotBlauZelle
 * runs once the cell's corner relations are in place. Swapping the buffers after a row pair turns
 * the lower rows into the upper ones, so the walk depends on going top to bottom and left to
 * right. The second class changes Farbabweichung and Farbe together, because one must undo the
 * other, and keeps the walk.
 */
#include "BMFarbinterpolation034.h"

#include <cmath>
#include <new>

BMFarbinterpolation034::BMFarbinterpolation034()
{
    randSpiegeln = false;
}

int BMFarbinterpolation034::GeometrieInit()
{
    // 014's version is called by name and its error code passed on. The buffers come after it
    // because their length is ebeneSpalten.
    const int rc = BMFarbinterpolation014::GeometrieInit();
    if (rc != 0)
        return rc;
    try {
        for (std::vector<float>& b : puffer)
            b.assign(std::size_t(ebeneSpalten), 0.0f);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    // Taken after the last assign, which may move a vector's storage. From here on only these
    // pointers are swapped.
    for (int k = 0; k < 4; ++k)
        rolle[k] = puffer[k].data();
    return 0;
}

int BMFarbinterpolation034::PufferFreigeben()
{
    // The swap with an empty vector gives the memory back, which clear() would not; the pointers
    // into it would then dangle, so they are nulled.
    for (std::vector<float>& b : puffer)
        std::vector<float>().swap(b);
    for (int k = 0; k < 4; ++k)
        rolle[k] = eintrag[k] = nullptr;
    return BMFarbinterpolation014::PufferFreigeben();
}

float BMFarbinterpolation034::Farbabweichung(const uint16_t* p, const uint16_t* q)
{
    // A green of 0 divides by 1 instead. Colour 300 at green 200 gives 0.5.
    const float g = q[0] != 0 ? float(q[0]) : 1.0f;
    return (float(p[0]) - float(q[0])) / g;
}

int BMFarbinterpolation034::FarbeAusVerhaeltnis(const uint16_t* q, float x, float y)
{
    return KappenF(((x + y) / 2 + 1) * float(q[0]));
}

int BMFarbinterpolation034::AusRelationen(const uint16_t* q, float x, float y)
{
    // Undoes the relative difference: relations 0.5 and 0.25 at green 200 give 200 x 1.375 = 275.
    return KappenF(float(q[0]) * (1 + (x + y) / 2));
}

int BMFarbinterpolation034::Farbe(const uint16_t* q, std::ptrdiff_t, float x, float y)
{
    return AusRelationen(q, x, y);
}

// ------------------------------------------------------------- row walk

int BMFarbinterpolation034::DurchlaufStartRGB()
{
    NaechsterDurchlaufZeiger();
    // The first row pair's blue relations above the cell row and red
    // relations of the cell row, one entry per cell and one more.
    const int n = arbeitsBreite / 2 + 1;
    const uint16_t* m = quelleZeile;
    const uint16_t* g = ebeneZeile[1];
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    for (int j = 0; j < n; ++j) {
        rolle[0][j] = Farbabweichung(m - mc - 1 + 2 * j, g - pc - 1 + 2 * j);
        rolle[2][j] = Farbabweichung(m + 2 * j, g + 2 * j);
    }
    return 1;
}

int BMFarbinterpolation034::ZeilenStartRGB()
{
    ZeilenStart();
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    // No cell lies to the left to write entry 0 of the two lower rows, so it is formed here; the
    // upper rows have theirs from the pass start or the swap.
    rolle[1][0] = Farbabweichung(quelleZeile + mc - 1, ebeneZeile[1] + pc - 1);
    rolle[3][0] = Farbabweichung(quelleZeile + 2 * mc, ebeneZeile[1] + 2 * pc);
    for (int k = 0; k < 4; ++k)
        eintrag[k] = rolle[k] + 1;
    return 1;
}

int BMFarbinterpolation034::NaechstesPixelpaarRGB()
{
    NaechstesPixelpaar();
    for (float*& e : eintrag)
        ++e;
    return 1;
}

int BMFarbinterpolation034::NaechstesZeilenpaarRGB()
{
    NaechstesZeilenpaar();
    // The old upper rows end up below, where the next row pair overwrites them entry by entry.
    std::swap(rolle[0], rolle[1]);
    std::swap(rolle[2], rolle[3]);
    return 1;
}

void BMFarbinterpolation034::RotBlauAusDifferenzen()
{
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    for (DurchlaufStartRGB(); quelleZeile < quelleEnde; NaechstesZeilenpaarRGB())
        for (ZeilenStartRGB(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarRGB()) {
            const uint16_t* g = ebenePixel[1];
            // Must precede RotBlauZelle, which needs the right-hand entries. The left-hand ones
            // were written by the previous cell or by ZeilenStartRGB.
            eintrag[1][0] = Farbabweichung(quellePixel + mc + 1, g + pc + 1);
            eintrag[3][0] = Farbabweichung(quellePixel + 2 * mc + 2, g + 2 * pc + 2);
            RotBlauZelle();
        }
}

// ------------------------------------------------- colours from relations
// eintrag[k][-1] is entry j of the cell (its left column), eintrag[k][0]
// entry j + 1 (its right column).

int BMFarbinterpolation034::RotTR()
{
    ebenePixel[0][1] = uint16_t(Farbe(ebenePixel[1] + 1, 1, eintrag[2][-1], eintrag[2][0]));
    return 1;
}

int BMFarbinterpolation034::RotBL()
{
    const std::ptrdiff_t pc = ebeneSpalten;
    ebenePixel[0][pc] = uint16_t(Farbe(ebenePixel[1] + pc, pc, eintrag[2][-1], eintrag[3][-1]));
    return 1;
}

int BMFarbinterpolation034::RotBR()
{
    const std::ptrdiff_t pc = ebeneSpalten;
    const uint16_t* q = ebenePixel[1] + pc + 1;
    // One estimate per diagonal, as each step has to match its pair of relations: pc + 1 joins
    // upper left and lower right, pc - 1 joins upper right and lower left.
    ebenePixel[0][pc + 1] = uint16_t((Farbe(q, pc + 1, eintrag[2][-1], eintrag[3][0]) +
                                      Farbe(q, pc - 1, eintrag[3][-1], eintrag[2][0])) /
                                     2);
    return 1;
}

int BMFarbinterpolation034::BlauTR()
{
    ebenePixel[2][1] = uint16_t(Farbe(ebenePixel[1] + 1, ebeneSpalten, eintrag[1][0], eintrag[0][0]));
    return 1;
}

int BMFarbinterpolation034::BlauBL()
{
    const std::ptrdiff_t pc = ebeneSpalten;
    ebenePixel[2][pc] = uint16_t(Farbe(ebenePixel[1] + pc, 1, eintrag[1][-1], eintrag[1][0]));
    return 1;
}

int BMFarbinterpolation034::BlauTL()
{
    const std::ptrdiff_t pc = ebeneSpalten;
    const uint16_t* q = ebenePixel[1];
    ebenePixel[2][0] = uint16_t((Farbe(q, pc + 1, eintrag[0][-1], eintrag[1][0]) +
                                 Farbe(q, pc - 1, eintrag[1][-1], eintrag[0][0])) /
                                2);
    return 1;
}

// ------------------------------------------------------------ estimators

float BMFarbinterpolation034::TorB(float a, float b, float c, float d, float e, float f) const
{
    const float g = float(torSchwelle);
    const float h = b + c - 2 * a;
    const float l = e + f - 2 * d;
    if (std::fabs(h) <= g && std::fabs(l) <= g)
        return 0.0f;
    // The sign is -1 only if both bend beyond the threshold in opposite senses. With a threshold
    // of 10, h = 30 and l = -25 give -1, while h = 30 and l = 5 give 1.
    return (h < -g && l > g) || (h > g && l < -g) ? -1.0f : 1.0f;
}

float BMFarbinterpolation034::Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f)
{
    const float s = TorB(a, b, c, d, e, f);
    return s == 0.0f ? a : Verhaeltnis(s, a, b, c, d, e, f);
}

// ------------------------------------------------------------------- 035

BMFarbinterpolation035::BMFarbinterpolation035() = default;

float BMFarbinterpolation035::Farbabweichung(const uint16_t* p, const uint16_t* q)
{
    return float(p[0]) - float(q[0]);
}

int BMFarbinterpolation035::FarbeAusSummenverhaeltnis(const uint16_t* q, int schritt, float x, float y)
{
    // The step must run towards the two sites that x and y came from. Differences 60 and 40 with
    // neighbour greens 100 and 300 give 100 / 400, so green 200 becomes 250.
    const int summe = q[-schritt] + q[schritt];
    const float s = summe != 0 ? float(summe) : 1.0f;
    return KappenF(((x + y) / s + 1) * float(q[0]));
}

int BMFarbinterpolation035::Farbe(const uint16_t* q, std::ptrdiff_t schritt, float x, float y)
{
    return FarbeAusSummenverhaeltnis(q, int(schritt), x, y);
}

float BMFarbinterpolation035::Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f)
{
    const float s = TorB(a, b, c, d, e, f);
    if (s == 0.0f)
        return a;
    // Apart from rounding, both signs yield d x (b + c) / (e + f): with d = 100, b + c = 300 and e
    // + f = 200 either one gives 150.
    const float x = e + f != 0 ? e + f : 1.0f;
    return s * d * ((s * (b + c) - x) / x + 1);
}
