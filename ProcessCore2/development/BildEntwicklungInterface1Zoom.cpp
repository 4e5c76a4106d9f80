// Zoom of the working image of one kind to the size of that kind's zoom
// target. The image-algorithm object scales with threads of its own, so the
// stages have no band form.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungStufen.h"

#include <numeric>

namespace {

using BE = BildEntwicklungInterface1;

// The methods of the 16-bit scaling that reduce by whole blocks (the 8-bit
// RGB scaling has 300 and 400 of them).
[[nodiscard]] bool Bloecke16(int a)
{
    return a == 300 || a == 400 || a == 401 || a == 402;
}

struct Faktoren {
    int u = 0;  // up
    int w = 0;  // down
};

// u / w = b / c in lowest terms, from the columns alone; the rows must fit
// the same ratio. A target without columns gives u = 0, which the zoom
// refuses.
Faktoren Verhaeltnis(int c, int b)
{
    const int g = std::gcd(b, c);
    if (g <= 0)
        return {};
    return {b / g, c / g};
}

// Runs the zoom on worker set 0 with its threads set to the worker-set
// count; on success the target becomes the kind's input.
template <class Bild, class Lauf>
[[nodiscard]] int Zoom(BE& be, Bild*& ein, Bild* ziel, bool bloecke, Lauf&& lauf)
{
    if (!ziel || !ein)
        return 4;
    const Faktoren f = Verhaeltnis(ein->columns, ziel->columns);
    // Rows that do not follow the columns' ratio would leave the target
    // cut or partly unwritten; such a target is refused before any pixel.
    if (static_cast<long long>(ein->rows) * f.u != static_cast<long long>(ziel->rows) * f.w)
        return 3;
    // The block methods reduce by whole blocks; their kernels refuse a block
    // of one pixel and the scaling still answers 0 with the target untouched.
    if (bloecke && f.w < 2)
        return 3;
    static_cast<void>(be.BildAlgorithmen->SetAnzahlThreads(be.AnzahlSets));  // cannot fail
    if (lauf(*be.BildAlgorithmen, f.u, f.w, ein, ziel) != 0)
        return 3;
    ein = ziel;
    stufen::AlgorithmenLog(be, *be.BildAlgorithmen);
    return 0;
}

[[nodiscard]] int Zoom16(BE& be, int a)
{
    return Zoom(be, be.BmI2Ein, be.BmI2Ziel, Bloecke16(a),
                [a](BildAlgorithmenInterface1& alg, int u, int w, CI2Matrix* e, CI2Matrix* z) {
                    return alg.Skalieren16Bit(u, w, e, z, a);
                });
}

}  // namespace

int BildEntwicklungInterface1::I1ZoomTransformation(int a)
{
    return Zoom(*this, BmI1Ein, BmI1Ziel, false, [a](BildAlgorithmenInterface1& alg, int u, int w, CI1Matrix* e, CI1Matrix* z) {
        return alg.Skalieren8Bit(u, w, e, z, a);
    });
}

int BildEntwicklungInterface1::BMZoomTransformation(int a)
{
    return Zoom16(*this, a);
}

int BildEntwicklungInterface1::I2ZoomTransformation(int a)
{
    return Zoom16(*this, a);
}

int BildEntwicklungInterface1::RGBZoomTransformation(int a)
{
    return Zoom(*this, RgbI2Ein, RgbI2Ziel, Bloecke16(a),
                [a](BildAlgorithmenInterface1& alg, int u, int w, C3I2Matrizen* e, C3I2Matrizen* z) {
                    // All three planes, even after one failed.
                    int summe = 0;
                    for (int k = 0; k < 3; ++k) {
                        const CI2Matrix quelle = stufen::Ebene(*e, k);
                        CI2Matrix ziel = stufen::Ebene(*z, k);
                        summe += alg.Skalieren16Bit(u, w, &quelle, &ziel, a) != 0;
                    }
                    return summe;
                });
}

int BildEntwicklungInterface1::RGBC1ZoomTransformation(int a)
{
    return Zoom(*this, RgbCI1Ein, RgbCI1Ziel, a == 300 || a == 400,
                [a](BildAlgorithmenInterface1& alg, int u, int w, C3I1Matrix* e, C3I1Matrix* z) {
                    return alg.SkalierenRGB24(u, w, e, z, a);
                });
}
