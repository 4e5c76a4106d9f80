/*
 * Fills matrices supplied by the caller with test images, random mosaics, filter kernels and
 * noise. The operations check their pointers, read settings from parameter block 1600 where they
 * need them, and pass the work to free kernel functions whose status is dropped. The result is 0
 * on every path, so it does not tell a caller whether anything was written.
 */
#include "BildAlgorithmenInterface1.h"

#include "Filterkerne.h"
#include "Testbilder.h"

#include <cstddef>

namespace {

// Three planes of the record's allocated size, each seen as one image.
CI2Matrix Ebene(C3I2Matrizen& bild, int k)
{
    return CI2Matrix{bild.rows, bild.columns, bild.planes[k]};
}

} // namespace

// The drawing kernels refuse, writing nothing, an unknown type or an image
// without samples: the operations answer 0 whatever they answer.
int BildAlgorithmenInterface1::TestbildErzeugenRGB(int typ, C3I2Matrizen* bild)
{
    if (!bild || typ < 0 || typ > 18)
        return 0;
    const PrmBlock& blk = bloecke[BlockIndex(1600)];
    // Type 13 needs all three planes in one call, so it leaves before the loop that draws them one
    // by one.
    if (typ == 13) {
        static_cast<void>(FarbQuadranten(blk.iWerte[0], *bild));
        return 0;
    }
    // Noise planes draw with seeds of their own, so the three differ.
    const bool rauschen = typ == 6 || typ == 7;
    for (int k = 0; k < 3; ++k) {
        CI2Matrix ebene = Ebene(*bild, k);
        // With a seed of 100 in iWerte[11], types 6 and 7 draw with 100, 101 and 102; the other
        // types pass 100 three times.
        static_cast<void>(TestbildZeichnen(typ, blk.iWerte, blk.dWerte, blk.iWerte[11] + (rauschen ? k : 0), ebene));
    }
    return 0;
}

int BildAlgorithmenInterface1::TestbildErzeugen(int typ, CI2Matrix* bild)
{
    const PrmBlock& blk = bloecke[BlockIndex(1600)];
    if (bild)
        static_cast<void>(TestbildZeichnen(typ, blk.iWerte, blk.dWerte, blk.iWerte[11], *bild));
    return 0;
}

int BildAlgorithmenInterface1::ZufallsmosaikRGB(const C3I2Matrizen* quelle, C3I2Matrizen* ziel)
{
    if (!quelle || !ziel)
        return 0;
    const int* iw = bloecke[BlockIndex(1600)].iWerte;
    RandomGenerator zufall;
    static_cast<void>(::ZufallsmosaikRGB(zufall, iw[11], MosaikKachel(iw[17], ziel->columns),
                                         MosaikKachel(iw[18], ziel->rows), iw[19], *quelle, *ziel));
    return 0;
}

int BildAlgorithmenInterface1::Zufallsmosaik(const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!quelle || !ziel)
        return 0;
    const int* iw = bloecke[BlockIndex(1600)].iWerte;
    // The tile size is derived from the target's dimensions, not the source's. The leading 0 fills
    // a parameter the callee ignores.
    return ZufallsmosaikMitParametern(0, iw[11], MosaikKachel(iw[17], ziel->columns),
                                      MosaikKachel(iw[18], ziel->rows), iw[19], quelle, ziel);
}

int BildAlgorithmenInterface1::FilterkernErzeugen(int typ, CI2Matrix* kern)
{
    if (kern)
        static_cast<void>(FilterkernFuellen(typ, *kern));
    return 0;
}

int BildAlgorithmenInterface1::FilterkernGroesse(int typ, int* groesse)
{
    // The :: is needed: the member of the same name hides the free function. A side of 0 or less
    // leaves groesse untouched; otherwise it must hold two elements.
    const int seite = ::FilterkernGroesse(typ);
    if (groesse && seite > 0)
        groesse[0] = groesse[1] = seite;
    return 0;
}

int BildAlgorithmenInterface1::ZufallsmosaikMitParametern(int, int seed, int breite, int hoehe, int schwelle,
                                                          const CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!quelle || !ziel)
        return 0;
    RandomGenerator zufall;
    static_cast<void>(::Zufallsmosaik(zufall, seed, breite, hoehe, schwelle, *quelle, *ziel));
    return 0;
}

int BildAlgorithmenInterface1::SchrotrauschenAddieren(int max, int seed, CI2Matrix* bild)
{
    if (bild)
        static_cast<void>(Schrotrauschen(max, seed, *bild));
    return 0;
}
