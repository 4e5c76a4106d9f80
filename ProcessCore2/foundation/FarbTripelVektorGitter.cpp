/*
 * Turns flat lists of colour triples into chart grids and back, to even out a measured list
 * against a reference. Both grid sizes run the same path: a channel is read into a grid from each
 * list, the grids are smoothed, and their ratio is the gain map. Fit hands the three gain maps to
 * images, while Abgleich multiplies them into the measured list itself. A Layout carries the size
 * and the DMatrix methods that belong to it.
 */
#include "CI2Matrix.h"
#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"

#include <cstdint>

namespace {

// The two method pointers must suit R and C, since Verstaerkung calls them on grids of exactly
// that size without looking at what they return.
struct Layout {
    int R, C;
    int zeile, spalte; // where the gain image is normed to 10000
    int (DMatrix::*glaetten)();
    int (DMatrix::*verhaeltnis)(DMatrix&) const;
    // 240 for the 12 x 20 grid, 140 for the 10 x 14 one.
    int Felder() const { return R * C; }
};

constexpr Layout k12x20{12, 20, 6, 10, &DMatrix::GitterGlaetten12x20, &DMatrix::Verhaeltnis12x20};
constexpr Layout k10x14{10, 14, 4, 4, &DMatrix::GitterGlaetten10x14, &DMatrix::Verhaeltnis10x14};

// Channel c of the first R C entries as a grid, field i + R j at (i, j).
DMatrix Gitter(const FarbTripelVektor& liste, int c, const Layout& lay)
{
    DMatrix g(lay.R, lay.C);
    for (int j = 0; j < lay.C; ++j)
        for (int i = 0; i < lay.R; ++i)
            g.at(i, j) = liste.eintraege[std::size_t(i + lay.R * j)].v[c];
    return g;
}

// The smoothed gain map of channel c: reference over measured.
DMatrix Verstaerkung(const FarbTripelVektor& ref, const FarbTripelVektor& gemessen, int c, const Layout& lay)
{
    // Both grids are copies, so the lists stay as they are. Smoothing has to come before the
    // ratio; the ratio is written into s, which is why s is returned.
    DMatrix r = Gitter(ref, c, lay), s = Gitter(gemessen, c, lay);
    (r.*lay.glaetten)();
    (s.*lay.glaetten)();
    (r.*lay.verhaeltnis)(s);
    return s;
}

// Gitter indexes the entries without a check of its own, so both the count and the storage must
// cover the grid. Longer lists pass, and their surplus entries are ignored.
[[nodiscard]] bool Lang(const FarbTripelVektor& l, const Layout& lay)
{
    return l.anzahl >= lay.Felder() && l.eintraege.size() >= std::size_t(lay.Felder());
}

// Refuses short lists before any image is touched. Null images are skipped, so a caller can ask
// for single channels; the result is 1 even if an image was left alone.
[[nodiscard]] int Fit(const FarbTripelVektor& ref, const FarbTripelVektor& gemessen, CI2Matrix* const bilder[3], const Layout& lay)
{
    if (!Lang(ref, lay) || !Lang(gemessen, lay))
        return -1;
    // An image of another size than the grid is left as it was.
    for (int c = 0; c < 3; ++c)
        if (bilder[c])
            static_cast<void>(MatrixAlsBildNormiert(lay.zeile, lay.spalte, Verstaerkung(ref, gemessen, c, lay), *bilder[c]));
    return 1;
}

// Works in place on the first Felder() entries. Each gain map depends on its own channel only, so
// scaling channel 0 cannot disturb the maps of channels 1 and 2.
[[nodiscard]] int Abgleich(const FarbTripelVektor& ref, FarbTripelVektor& gemessen, const Layout& lay)
{
    if (!Lang(ref, lay) || !Lang(gemessen, lay))
        return -1;
    DVektor v(lay.Felder());
    for (int c = 0; c < 3; ++c) {
        // Grid, vector and both lists have the layout's size, checked above.
        static_cast<void>(Verstaerkung(ref, gemessen, c, lay).NachSpaltenVektor(v, lay.R, lay.C));
        static_cast<void>(gemessen.KanalMultiplizieren(v, c, lay.Felder()));
    }
    return 1;
}

} // namespace

int FarbTripelVektor::KanalMatrixFit12x20(const FarbTripelVektor& gemessen, CI2Matrix* bild0, CI2Matrix* bild1,
                                          CI2Matrix* bild2) const
{
    CI2Matrix* const bilder[3] = {bild0, bild1, bild2};
    return Fit(*this, gemessen, bilder, k12x20);
}

int FarbTripelVektor::KanalMatrixFit10x14(const FarbTripelVektor& gemessen, CI2Matrix* bild0, CI2Matrix* bild1,
                                          CI2Matrix* bild2) const
{
    CI2Matrix* const bilder[3] = {bild0, bild1, bild2};
    return Fit(*this, gemessen, bilder, k10x14);
}

int FarbTripelVektor::KanalMatrixAbgleich12x20(FarbTripelVektor& gemessen) const
{
    return Abgleich(*this, gemessen, k12x20);
}

int FarbTripelVektor::KanalMatrixAbgleich10x14(FarbTripelVektor& gemessen) const
{
    return Abgleich(*this, gemessen, k10x14);
}

// The grid's own row count is the stride: with 12 rows, cell (3, 2) reads entry 3 + 12 * 2 = 27.
int FarbTripelVektor::KanalAlsMatrix12x20(int c, DMatrix& grid) const
{
    // A grid beyond 240 cells would read entries past the list.
    if (c < 0 || c > 2 || grid.rows < 12 || grid.columns < 20 || anzahl < 240 ||
        int64_t(grid.rows) * grid.columns > anzahl)
        return -1;
    for (int j = 0; j < grid.columns; ++j)
        for (int i = 0; i < grid.rows; ++i)
            grid.at(i, j) = eintraege[std::size_t(i + grid.rows * j)].v[c];
    return 1;
}

int FarbTripelVektor::KanalAlsMatrix(int c, DMatrix& grid) const
{
    // The cells must match the count exactly. Refusing negative rows also stops two negative sizes
    // whose product would fit, such as -2 times -3 for 6 entries.
    if (c < 0 || c > 2 || grid.rows < 0 || int64_t(grid.rows) * grid.columns != anzahl)
        return -1;
    for (int j = 0; j < grid.columns; ++j)
        for (int i = 0; i < grid.rows; ++i)
            grid.at(i, j) = eintraege[std::size_t(i + grid.rows * j)].v[c];
    return 1;
}

int FarbTripelVektor::KanalMultiplizieren240(const DVektor& v, int c)
{
    return KanalMultiplizieren(v, c, 240);
}

// Multiplies entries 0 to n - 1 in place. All checks come first, so a refusal changes nothing; n =
// 0 succeeds without effect.
int FarbTripelVektor::KanalMultiplizieren(const DVektor& v, int c, int n)
{
    if (c < 0 || c > 2 || n < 0 || n > anzahl || n > v.length)
        return -1;
    for (int k = 0; k < n; ++k)
        eintraege[std::size_t(k)].v[c] *= v.data[std::size_t(k)];
    return 1;
}
