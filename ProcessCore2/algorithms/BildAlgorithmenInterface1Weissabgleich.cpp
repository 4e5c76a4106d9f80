// White balance, reference scaling and shading correction.

#include "BildAlgorithmenInterface1.h"

#include "Shading.h"
#include "WeissAbgleich.h"

#include <cstdint>

namespace {

template <class M>
[[nodiscard]] bool Gleich(const M* bild, const CI2Matrix* other)
{
    return bild && other && bild->rows == other->rows && bild->columns == other->columns;
}

// The shading and white-balance kernels refuse only sizes that differ,
// which the operations check first, and take no memory: the operations
// answer 0 whatever they answer.
void BlackShading16(int max, int offset, CI2Matrix& bild, const CI2Matrix& dunkel, int modus)
{
    if (modus == 1)
        static_cast<void>(BlackShadingBild16Saettigung(max, offset, bild, dunkel));
    else
        static_cast<void>(BlackShadingBild16(max, offset, bild, dunkel));
}

} // namespace

int BildAlgorithmenInterface1::WeissAbgleichRGB(int max, const double* weiss, int offset, CI2Matrix* p,
                                                CI2Matrix* q, CI2Matrix* r)
{
    if (p && q && r)
        WeissAbgleichRGBEbenen(max, weiss, offset, *p, *q, *r);
    return 0;
}

int BildAlgorithmenInterface1::WeissAbgleich(int max, const double* weiss, int typ, int offset, CI2Matrix* bild,
                                             int modus)
{
    return Rahmen("WeissAbgleich", [&] {
        if (bild) {
            if (modus == 1)
                WeissAbgleichBayermatrixFloat(max, weiss, typ, offset, *bild);
            else
                WeissAbgleichBayermatrix(max, weiss, typ, offset, *bild);
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::ZielwertSkalierung(int max, int b, int x, int c, CI2Matrix* bild)
{
    if (bild)
        LinearSkalierungMitOffset(max, b, x, c, *bild);
    return 0;
}

int BildAlgorithmenInterface1::BlackShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel,
                                                int modus)
{
    if (!Gleich(bild, dunkel))
        return 1;
    return Rahmen("BlackShading", [&] {
        if (modus == 1)
            static_cast<void>(BlackShadingBild8Saettigung(max, offset, *bild, *dunkel));
        else
            static_cast<void>(BlackShadingBild8(max, offset, *bild, *dunkel));
        return 0;
    });
}

int BildAlgorithmenInterface1::BlackShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus)
{
    if (!Gleich(bild, dunkel))
        return 1;
    return Rahmen("BlackShading", [&] {
        BlackShading16(max, offset, *bild, *dunkel, modus);
        return 0;
    });
}

int BildAlgorithmenInterface1::BlackShadingParallel(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel,
                                                    int modus)
{
    if (!Gleich(bild, dunkel))
        return 1;
    int n = 1;
    // The dark image's stripes go into the source views, the image's into
    // the target views; equal sizes give equal stripes.
    Streifen16Bit(1, dunkel, bild, &n);
    // The facade has one timing log: the stripes leave it alone and it is
    // written once around them, as for a single pass.
    return Rahmen("BlackShading", [&] {
        // All or nothing: a failed allocation comes before any row is
        // corrected. On a team the stripes take no memory; one after another
        // they are the image's rows in the band runner's bands, which takes
        // its memory before its first band and gives each stripe's bytes,
        // since every sample is corrected on its own.
        if (sequentiell) {
            if (MitCode([&] {
                    BlackShading16(max, offset, *bild, *dunkel, modus);
                    return 0;
                }) != 0)
                throw 2;
            return 0;
        }
        StreifenLauf(n, [&](int k) {
            static_cast<void>(BlackShadingStreifen16(max, offset, ziel16[k], quelle16[k], modus == 1));
        });
        return 0;
    });
}

int BildAlgorithmenInterface1::WhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* gain)
{
    if (!Gleich(bild, gain))
        return 1;
    const int shift = bloecke[BlockIndex(1500)].iWerte[0];
    return Rahmen("WhiteShading", [&] {
        static_cast<void>(WhiteShadingBild8(max, offset, shift, *bild, *gain));
        return 0;
    });
}

int BildAlgorithmenInterface1::WhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* gain)
{
    if (!Gleich(bild, gain))
        return 1;
    const int shift = bloecke[BlockIndex(1500)].iWerte[0];
    return Rahmen("WhiteShading", [&] {
        static_cast<void>(WhiteShadingBild16(max, offset, shift, *bild, *gain));
        return 0;
    });
}

// The gain image is read at every pixel, so it is checked as well as the
// dark image.
int BildAlgorithmenInterface1::BlackWhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel,
                                                     const CI2Matrix* gain, int modus)
{
    if (!Gleich(bild, dunkel) || !Gleich(bild, gain))
        return 1;
    const int shift = bloecke[BlockIndex(1500)].iWerte[0];
    return Rahmen("BlackWhiteShading", [&] {
        if (modus == 1)
            static_cast<void>(BlackWhiteShadingBild8Saettigung(max, offset, shift, *bild, *dunkel, *gain));
        else
            static_cast<void>(BlackWhiteShadingBild8(max, offset, shift, *bild, *dunkel, *gain));
        return 0;
    });
}

int BildAlgorithmenInterface1::BlackWhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel,
                                                 const CI2Matrix* gain, int modus)
{
    if (!Gleich(bild, dunkel) || !Gleich(bild, gain))
        return 1;
    const int shift = bloecke[BlockIndex(1500)].iWerte[0];
    return Rahmen("BlackWhiteShading", [&] {
        if (modus == 1)
            static_cast<void>(BlackWhiteShadingBild16Saettigung(max, offset, shift, *bild, *dunkel, *gain));
        else
            static_cast<void>(BlackWhiteShadingBild16(max, offset, shift, *bild, *dunkel, *gain));
        return 0;
    });
}

int BildAlgorithmenInterface1::ShadingVerstaerkungsbildBerechnen(int max, int offset, const CI2Matrix* weiss,
                                                                 CI2Matrix* gain)
{
    // The kernel's size codes are no clipped-sample count: a caller gets 1
    // for unequal or odd sizes rather than a comparison that hides them.
    if (!Gleich(gain, weiss) || weiss->rows % 2 != 0 || weiss->columns % 2 != 0)
        return 1;
    const PrmBlock& blk = bloecke[BlockIndex(1500)];
    const int ergebnis = ShadingVerstaerkungsbild(*weiss, *gain, blk.iWerte[0], offset, max, blk.dWerte[0]);
    const int64_t toleranz = int64_t(weiss->rows) * weiss->columns * blk.iWerte[2] / 1024;
    return ergebnis > toleranz ? 1 : 0;
}
