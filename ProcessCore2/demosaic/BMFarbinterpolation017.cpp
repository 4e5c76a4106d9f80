/*
 * Demosaics a mosaic of 2x2 cells (red top left, blue bottom right, green between them) in one
 * sweep over the row pairs. Farbinterpolation takes over the arguments, sets the geometry and
 * hands each cell to the virtual ZellenInterpolation, which the derived classes replace; at the
 * end the unfinished border is cut off and mirrored. The workers complete sites in cells already
 * passed and read greens that the cells to the left and above have stored, so the sweep must run
 * left to right and top to bottom. Only the exact class 017 may run part of a row through a lane
 * kernel first.
 */
#include "BMFarbinterpolation017.h"

#include "Spuren017.h"

#include <cstdlib>
#include <typeinfo>

namespace {

// Sample (dr, dc) rows and columns away from p in a plane of 'spalten' columns.
template <class T>
[[nodiscard]] inline int At(T* p, std::ptrdiff_t spalten, int dr, int dc)
{
    return p[dr * spalten + dc];
}

} // namespace

BMFarbinterpolation017::BMFarbinterpolation017()
{
    durchlaufAnzahl = 1;
    randTabelle[0] = randTabelle[1] = 2;
    teilerTabelle[0] = teilerTabelle[1] = 10000;
}

int BMFarbinterpolation017::GeometrieInit()
{
    const int rc = BMFarbinterpolation000::GeometrieInit();
    if (rc != 0)
        return rc;
    // One column more or less than a whole stride gives a diagonal step: with 100 columns, 99
    // leads to the sample below left and 101 to the one below right, while 198 and 202 lead to the
    // next diagonal sites of the same colour.
    bildVersatzMinus1 = bildSpalten - 1;
    bildVersatzPlus1 = bildSpalten + 1;
    bildVersatz2Minus2 = 2 * bildSpalten - 2;
    bildVersatz2Plus2 = 2 * bildSpalten + 2;
    ebeneVersatzMinus1 = ebeneSpalten - 1;
    ebeneVersatzPlus1 = ebeneSpalten + 1;
    ebeneVersatz2Minus2 = 2 * ebeneSpalten - 2;
    ebeneVersatz2Plus2 = 2 * ebeneSpalten + 2;
    return 0;
}

int BMFarbinterpolation017::GesamtRand()
{
    return 6;
}

int BMFarbinterpolation017::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1,
                                              CI2Matrix* a2)
{
    if (Uebernehmen(b, m, a0, a1, a2) != 0)
        return 1;
    Freigabe freigabe{this};
    const int rc = GeometrieInit();
    if (rc != 0)
        return rc;
    durchlauf = 0;
    NaechsterDurchlaufZeiger();
    // The row loops in lanes stand for this class's own cells only: the
    // classes built on it have cells of their own.
    const SpurenKerne* spuren =
        typeid(*this) == typeid(BMFarbinterpolation017) ? SpurenKerneFuer(SpurenGewaehlt()) : nullptr;
    for (; quelleZeile < quelleEnde; NaechstesZeilenpaar()) {
        ZeilenStart();
        if (spuren && quellePixel < quelleZeilenEnde) {
            // The count rounds down, so 7 columns left offer 3 whole cells. The kernel reports how
            // many it did; source and plane pointers must move on by that many cells together,
            // because the scalar loop takes up the rest from there.
            const int fertig = spuren->ebenen017({quellePixel, ebenePixel[0], ebenePixel[1], ebenePixel[2], bildSpalten,
                                                  ebeneSpalten, GwMin, GwMax, int(quelleZeilenEnde - quellePixel) / 2});
            quellePixel += 2 * fertig;
            for (uint16_t*& p : ebenePixel)
                p += 2 * fertig;
        }
        for (; quellePixel < quelleZeilenEnde; NaechstesPixelpaar())
            ZellenInterpolation();
        FortschrittMelden();
    }
    // Row 0 and column 0 lack blue differences from above and from the left, and the last row and
    // column wait for red from a cell that is not visited, so one line is dropped on each side. A
    // worker one cell behind leaves two at the bottom and right, hence 1 + nachlauf.
    BereichVerkleinernUndSpiegeln(1, 1, 1 + nachlauf, 1 + nachlauf);
    return 0;
}

int BMFarbinterpolation017::ZellenInterpolation()
{
    Zelle(quellePixel, ebenePixel[0], ebenePixel[1], ebenePixel[2], bildSpalten, ebeneSpalten, GwMin, GwMax);
    return 1;
}

// The measured samples and both new greens are stored first, since the differences below read G[0]
// and G[pc + 1] back. Red is completed to the left and above, blue inside the cell: those are the
// sites whose surrounding red or blue sites already have a green.
void BMFarbinterpolation017::Zelle(const uint16_t* m, uint16_t* R, uint16_t* G, uint16_t* B, std::ptrdiff_t mc,
                                   std::ptrdiff_t pc, int lo, int hi)
{
    auto kappen = [lo, hi](int v) { return uint16_t(v < lo ? lo : (v > hi ? hi : v)); };
    R[0] = m[0];
    G[1] = m[1];
    G[pc] = m[mc];
    B[pc + 1] = m[mc + 1];

    // Green along the direction of smaller curvature; a tie goes vertical.
    auto gruen = [&](const uint16_t* s) {
        // Twice the centre less its two same-colour neighbours; a quarter of it corrects the
        // greens' mean. With 100 between 80 and 80 gh is 40, so greens of 90 and 94 give 92 + 10 =
        // 102. The shift rounds down: -5 >> 2 is -2.
        const int gh = 2 * s[0] - s[2] - s[-2];
        const int gv = 2 * s[0] - s[2 * mc] - s[-2 * mc];
        const int g = std::abs(gh) < std::abs(gv) ? (gh >> 2) + ((s[-1] + s[1]) >> 1)
                                                   : (gv >> 2) + ((s[mc] + s[-mc]) >> 1);
        return kappen(g);
    };
    G[0] = gruen(m);
    G[pc + 1] = gruen(m + mc + 1);

    auto diff = [&](int dr, int dc) { return At(m, mc, dr, dc) - At(G, pc, dr, dc); };
    const int d0 = diff(0, 0), dl = diff(0, -2), du = diff(-2, 0), dul = diff(-2, -2);
    R[-1] = kappen(m[-1] + ((d0 + dl) >> 1));
    R[-pc] = kappen(m[-mc] + ((d0 + du) >> 1));
    // The blue site has no measured green, so the estimate stored by the upper-left cell carries
    // the mean of the four differences.
    R[-pc - 1] = kappen(G[-pc - 1] + ((d0 + dl + du + dul) >> 2));

    const int e0 = diff(1, 1), eo = diff(-1, 1), el = diff(1, -1), eol = diff(-1, -1);
    B[1] = kappen(m[1] + ((e0 + eo) >> 1));
    B[pc] = kappen(m[mc] + ((e0 + el) >> 1));
    B[0] = kappen(G[0] + ((e0 + el + eo + eol) >> 2));
}

// ------------------------------------------------------------------- 041

BMFarbinterpolation041::BMFarbinterpolation041()
{
    randTabelle[0] = randTabelle[1] = 4;
    nachlauf = 1;
}

// Works in two layers: the greens at the red and blue sites come from measured samples alone, and
// the greens at the green sites are then rebuilt from those. So g[-1] and g[-pc] must follow the
// first two writes. G(1, -1) was left by the cell to the left, G(-1, 1) by the one above.
void BMFarbinterpolation041::GruenNachlaufend(const uint16_t* m, uint16_t* g) const
{
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    auto M = [&](int dr, int dc) { return At(m, mc, dr, dc); };
    auto G = [&](int dr, int dc) { return At(g, pc, dr, dc); };

    g[0] = uint16_t(Kappen((M(-1, 0) + M(1, 0) + M(0, -1) + M(0, 1)) >> 2));
    g[pc + 1] = uint16_t(Kappen((M(0, 1) + M(2, 1) + M(1, 0) + M(1, 2)) >> 2));

    // The green site left of the cell: its four-neighbour greens are all
    // final now.
    int h = 2 * M(0, -1) - M(0, -3) - M(0, 1);
    int v = 2 * M(0, -1) - M(-2, -1) - M(2, -1);
    g[-1] = uint16_t(Kappen(std::abs(h) < std::abs(v) ? ((G(0, -2) + G(0, 0)) >> 1) + h / 4
                                                        : ((G(-1, -1) + G(1, -1)) >> 1) + v / 4));
    // The green site above the cell.
    h = 2 * M(-1, 0) - M(-1, -2) - M(-1, 2);
    v = 2 * M(-1, 0) - M(-3, 0) - M(1, 0);
    g[-pc] = uint16_t(Kappen(std::abs(h) < std::abs(v) ? ((G(-1, -1) + G(-1, 1)) >> 1) + h / 4
                                                         : ((G(0, 0) + G(-2, 0)) >> 1) + v / 4));
}

// Completes the cell up and to the left of the current one. GruenNachlaufend has to run first
// because d(0, 0) needs this cell's green; the other greens were left by the cells above and to
// the left.
int BMFarbinterpolation041::ZellenInterpolation()
{
    const uint16_t* m = quellePixel;
    uint16_t* R = ebenePixel[0];
    uint16_t* g = ebenePixel[1];
    uint16_t* B = ebenePixel[2];
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    GruenNachlaufend(m, g);

    auto G = [&](int dr, int dc) { return At(g, pc, dr, dc); };
    auto d = [&](int dr, int dc) { return At(m, mc, dr, dc) - G(dr, dc); };
    auto setze = [&](uint16_t* p, int dr, int dc, int wert) { p[dr * pc + dc] = uint16_t(Kappen(wert)); };

    R[-2 * pc - 2] = m[-2 * mc - 2];
    const int d1 = d(-2, -2), d2 = d(-2, 0), d3 = d(0, -2), d4 = d(0, 0);
    setze(R, -2, -1, G(-2, -1) + (d1 + d2) / 2);
    setze(R, -1, -2, G(-1, -2) + (d1 + d3) / 2);
    setze(R, -1, -1, G(-1, -1) + (d1 + d2 + d3 + d4) / 4);

    B[-pc - 1] = m[-mc - 1];
    const int e1 = d(-3, -3), e2 = d(-3, -1), e3 = d(-1, -3), e4 = d(-1, -1);
    setze(B, -2, -1, G(-2, -1) + (e2 + e4) / 2);
    setze(B, -1, -2, G(-1, -2) + (e3 + e4) / 2);
    setze(B, -2, -2, G(-2, -2) + (e1 + e2 + e3 + e4) / 4);
    return 1;
}

// ------------------------------------------------------------------- 042

BMFarbinterpolation042::BMFarbinterpolation042() = default;

int BMFarbinterpolation042::ZellenInterpolation()
{
    const uint16_t* m = quellePixel;
    uint16_t* R = ebenePixel[0];
    uint16_t* g = ebenePixel[1];
    uint16_t* B = ebenePixel[2];
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    GruenNachlaufend(m, g);

    auto M = [&](int dr, int dc) { return At(m, mc, dr, dc); };
    auto G = [&](int dr, int dc) { return At(g, pc, dr, dc); };
    auto setze = [&](uint16_t* p, int dr, int dc, int wert) { p[dr * pc + dc] = uint16_t(Kappen(wert)); };

    // Seeds: blue at the red site and red at the blue site from their
    // diagonal neighbours in the mosaic.
    B[0] = uint16_t(Kappen((M(-1, -1) + M(-1, 1) + M(1, -1) + M(1, 1)) >> 2));
    // Later cells read both seeds back through sB and sR. They find them intact because the writes
    // below leave out the seed site of each plane: the red site for blue, the blue site for red.
    R[pc + 1] = uint16_t(Kappen((M(0, 0) + M(0, 2) + M(2, 0) + M(2, 2)) >> 2));

    auto sB = [&](int dr, int dc) { return At(B, pc, dr, dc) - G(dr, dc); };
    auto sR = [&](int dr, int dc) { return At(R, pc, dr, dc) - G(dr, dc); };
    const int b1 = sB(-2, -2), b2 = sB(-2, 0), b3 = sB(0, -2), b4 = sB(0, 0);
    setze(B, -2, -1, G(-2, -1) + (b1 + b2) / 2);
    setze(B, -1, -2, G(-1, -2) + (b1 + b3) / 2);
    setze(B, -1, -1, G(-1, -1) + (b4 + b3 + b2 + b1) / 4);
    const int r1 = sR(-1, -1), r2 = sR(-3, -1), r3 = sR(-1, -3), r4 = sR(-3, -3);
    setze(R, -2, -1, G(-2, -1) + (r1 + r2) / 2);
    setze(R, -1, -2, G(-1, -2) + (r1 + r3) / 2);
    setze(R, -2, -2, G(-2, -2) + (r1 + r3 + r2 + r4) / 4);
    return 1;
}

// ------------------------------------------------------------------- 043

BMFarbinterpolation043::BMFarbinterpolation043() : tabelle(3 * kTabellenTeil)
{
    // mitte stands one third into the table, so negative indices stay inside it: index -1 reads
    // entry 16383, which holds GwMin.
    mitte = tabelle.data() + kTabellenTeil;
    for (int i = -kTabellenTeil; i < 2 * kTabellenTeil; ++i)
        tabelle[std::size_t(i + kTabellenTeil)] = int16_t(i < 0 ? GwMin : Kappen(i));
}

int BMFarbinterpolation043::ZellenInterpolation()
{
    const uint16_t* m = quellePixel;
    uint16_t* R = ebenePixel[0];
    uint16_t* G = ebenePixel[1];
    uint16_t* B = ebenePixel[2];
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    auto T = [&](int v) { return uint16_t(Nachschlagen(v)); };

    R[0] = m[0];
    G[1] = m[1];
    G[pc] = m[mc];
    B[pc + 1] = m[mc + 1];

    auto mittel = [&](const uint16_t* s) {
        const int gh = 2 * s[0] - s[2] - s[-2];
        const int gv = 2 * s[0] - s[2 * mc] - s[-2 * mc];
        return std::abs(gh) < std::abs(gv) ? (s[-1] + s[1]) >> 1 : (s[mc] + s[-mc]) >> 1;
    };
    const int gTL = mittel(m), gBR = mittel(m + mc + 1);
    G[0] = T(gTL);
    G[pc + 1] = T(gBR);

    auto diff = [&](int dr, int dc) { return At(m, mc, dr, dc) - At(G, pc, dr, dc); };
    // This cell's differences use the mean before the table clamps it, while those of earlier
    // cells read the clamped green back from the plane. With GwMin 64, a mean of 60 is stored as
    // 64, but d0 still subtracts 60.
    const int d0 = m[0] - gTL, dl = diff(0, -2), du = diff(-2, 0), dul = diff(-2, -2);
    R[-1] = T(m[-1] + ((d0 + dl) >> 1));
    R[-pc] = T(m[-mc] + ((d0 + du) >> 1));
    R[-pc - 1] = T(G[-pc - 1] + ((d0 + dl + du + dul) >> 2));

    const int e0 = m[mc + 1] - gBR, eo = diff(-1, 1), el = diff(1, -1), eol = diff(-1, -1);
    B[1] = T(m[1] + ((e0 + eo) >> 1));
    B[pc] = T(m[mc] + ((e0 + el) >> 1));
    B[0] = T(G[0] + ((e0 + el + eo + eol) >> 2));
    return 1;
}
