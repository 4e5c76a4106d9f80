// Bayer colour planes and the tone coding of grey values.

#include "BildAlgorithmenInterface1.h"

#include "BayerFarbebenen.h"
#include "DreiEbenenArithmetik.h"
#include "WurzelKodierung.h"

namespace {

// The plane of the site beside, below or diagonal to the pattern type's
// site; a type outside the pattern reads phase 0.
[[nodiscard]] int Nachbarphase(int typ, int xorMaske)
{
    return typ >= 0 && typ <= 3 ? typ ^ xorMaske : 0;
}

// Runs a three-plane kernel on views of the record's planes.
template <class Kernel>
void DreiEbenen(C3I2Matrizen* bild, Kernel kernel)
{
    if (!bild)
        return;
    CI2Matrix p{bild->rows, bild->columns, bild->planes[0]};
    CI2Matrix q{bild->rows, bild->columns, bild->planes[1]};
    CI2Matrix r{bild->rows, bild->columns, bild->planes[2]};
    kernel(p, q, r);
}

} // namespace

// A phase outside 0..3 or a plane too small is refused before anything is
// written: the caller gets the refusal, not a success over its own bytes.
int BildAlgorithmenInterface1::FarbebeneAusBayer(int phase, const CI2Matrix* bayer, CI2Matrix* ebene)
{
    return ExtractFarbebeneAusBayermatrix(phase, bayer, ebene);
}

int BildAlgorithmenInterface1::FarbebeneInBayer(int phase, const CI2Matrix* ebene, CI2Matrix* bayer)
{
    return InsertFarbebeneInBayermatrix(phase, ebene, bayer);
}

int BildAlgorithmenInterface1::ErsteFarbebene(int phase, const CI2Matrix* bayer, CI2Matrix* ebene)
{
    return BildAlgorithmenInterface1::FarbebeneAusBayer(phase, bayer, ebene);
}

int BildAlgorithmenInterface1::FarbebeneNachbarSpalte(int typ, const CI2Matrix* bayer, CI2Matrix* ebene)
{
    return BildAlgorithmenInterface1::FarbebeneAusBayer(Nachbarphase(typ, 1), bayer, ebene);
}

int BildAlgorithmenInterface1::FarbebeneNachbarZeile(int typ, const CI2Matrix* bayer, CI2Matrix* ebene)
{
    return BildAlgorithmenInterface1::FarbebeneAusBayer(Nachbarphase(typ, 2), bayer, ebene);
}

int BildAlgorithmenInterface1::FarbebeneDiagonal(int typ, const CI2Matrix* bayer, CI2Matrix* ebene)
{
    return BildAlgorithmenInterface1::FarbebeneAusBayer(Nachbarphase(typ, 3), bayer, ebene);
}

int BildAlgorithmenInterface1::SRGBKodierung(int bereich, C3I2Matrizen* bild, int typ)
{
    DreiEbenen(bild, [&](CI2Matrix& p, CI2Matrix& q, CI2Matrix& r) { ::SRGBKodierung(bereich, p, q, r, typ); });
    return 0;
}

int BildAlgorithmenInterface1::SRGBDekodierung(int bereich, C3I2Matrizen* bild, int typ)
{
    DreiEbenen(bild, [&](CI2Matrix& p, CI2Matrix& q, CI2Matrix& r) { ::SRGBDekodierung(bereich, p, q, r, typ); });
    return 0;
}

int BildAlgorithmenInterface1::GammaKodierung(double gamma, int bereich, C3I2Matrizen* bild)
{
    DreiEbenen(bild, [&](CI2Matrix& p, CI2Matrix& q, CI2Matrix& r) { GammaInvers(gamma, bereich, p, q, r); });
    return 0;
}

int BildAlgorithmenInterface1::GammaDekodierung(double gamma, int bereich, C3I2Matrizen* bild)
{
    DreiEbenen(bild, [&](CI2Matrix& p, CI2Matrix& q, CI2Matrix& r) { GammaPotenz(gamma, bereich, p, q, r); });
    return 0;
}

int BildAlgorithmenInterface1::WurzelKodierung(int bereich, int bits, CI2Matrix* bild)
{
    if (bild)
        WurzelKodieren(bereich, bits, *bild);
    return 0;
}

int BildAlgorithmenInterface1::WurzelDekodierung(int bereich, int bits, CI2Matrix* bild)
{
    if (bild)
        WurzelDekodieren(bereich, bits, *bild);
    return 0;
}

int BildAlgorithmenInterface1::WurzelKodierungSimulation(int bereich, int bits, CI2Matrix* bild)
{
    if (bild)
        WurzelQuantisieren(bereich, bits, *bild);
    return 0;
}
