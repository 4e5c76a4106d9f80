// Fourier and wavelet operations of the image-algorithm facade: thin frames
// around the Fourier and wavelet objects, which the facade creates on first
// use. The Fourier block travels into the object only where the object reads
// it (deconvolution, correlations) and while it is marked changed; the
// spectra copy the object's values back out so callers can read the maxima
// and means. These operations log nothing.

#include "BildAlgorithmenInterface1.h"

namespace {
// Positions in bloecke, which follow the row order of kBloecke in BildAlgorithmenInterface1.cpp: 3
// is the row with id 1300, 0 the row with id 1000. A row inserted ahead of either one shifts the
// blocks without a compile error, so these numbers have to move with the table.
constexpr int kFourierBlock = 3;
constexpr int kWaveletBlock = 0;
} // namespace

// Creates the object on the first call and returns the same one afterwards, so what an earlier
// spectrum left in it is still there for a later back transformation. The facade keeps ownership.
BildFFT01& BildAlgorithmenInterface1::Fourier()
{
    if (!fourier)
        fourier = std::make_unique<BildFFT01>();
    return *fourier;
}

// Leaves geaendert set, unlike WaveletEinrichten: while the flag stands, each deconvolution or
// correlation passes the block again, until PrmGeaendertLoeschen clears it. The table starts this
// block as changed, so the constructor's defaults are passed too.
void BildAlgorithmenInterface1::FourierBlockHinein()
{
    if (bloecke[kFourierBlock].geaendert)
        static_cast<void>(Fourier().SetzeParameter(bloecke[kFourierBlock].iWerte, bloecke[kFourierBlock].dWerte));  // only stores
}

// Writes straight into the block's arrays instead of going through SetzePrmWerte, so geaendert
// stays as it was. HolePrmWerte with id 1300 then hands these values to the caller.
void BildAlgorithmenInterface1::FourierBlockHeraus()
{
    static_cast<void>(Fourier().HoleParameter(bloecke[kFourierBlock].iWerte, bloecke[kFourierBlock].dWerte));  // only copies
}

// Unlike the image form below, the vector form does not refresh the Fourier block.
int BildAlgorithmenInterface1::FFTVektorBetragsSpektrum(const IVektor* v, IVektor* aus, int)
{
    return Fourier().VektorBetragsSpektrum(v, aus);
}

int BildAlgorithmenInterface1::FFTBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    // The status is held back so that the block can be refreshed before returning. The copy does
    // not depend on it: after a refusal the block shows whatever the object holds then.
    const int status = Fourier().BetragsSpektrum(bild, aus);
    FourierBlockHeraus();
    return status;
}

int BildAlgorithmenInterface1::FFTVektorBetragsSpektrumZentriert(const IVektor* v, IVektor* aus, int)
{
    return Fourier().VektorBetragsSpektrumZentriert(v, aus);
}

int BildAlgorithmenInterface1::FFTBetragsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    const int status = Fourier().BetragsSpektrumZentriert(bild, aus);
    FourierBlockHeraus();
    return status;
}

int BildAlgorithmenInterface1::FFTVektorPhasenSpektrum(const IVektor* v, IVektor* aus, int)
{
    return Fourier().VektorPhasenSpektrum(v, aus);
}

int BildAlgorithmenInterface1::FFTPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    const int status = Fourier().PhasenSpektrum(bild, aus);
    FourierBlockHeraus();
    return status;
}

int BildAlgorithmenInterface1::FFTVektorPhasenSpektrumZentriert(const IVektor* v, IVektor* aus, int)
{
    return Fourier().VektorPhasenSpektrumZentriert(v, aus);
}

int BildAlgorithmenInterface1::FFTPhasenSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante)
{
    const int status =
        variante == 0 ? Fourier().PhasenSpektrumZentriert(bild, aus) : Fourier().BetragsSpektrum(bild, aus);
    FourierBlockHeraus();
    return status;
}

int BildAlgorithmenInterface1::FFTVektorHinUndRueck(const IVektor* v, IVektor* aus, int)
{
    return Fourier().VektorHinUndRueckTransformation(v, aus);
}

// Touches the Fourier block in neither direction: no settings go in and no values come out.
int BildAlgorithmenInterface1::FFTHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    return Fourier().HinUndRueckTransformation(bild, aus);
}

int BildAlgorithmenInterface1::FFTRueckTransformation(const CI2Matrix* betrag, const CI2Matrix* phase,
                                                      CI2Matrix* aus)
{
    // Without earlier spectra there are no maxima to undo the scaling with.
    if (!fourier)
        return 1;
    // Uses the pointer directly, because Fourier() would create an empty object and so defeat the
    // test above.
    return fourier->RueckTransformation(betrag, phase, aus);
}

int BildAlgorithmenInterface1::FFTBildZentrieren(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    // The centring below does not use the object; this call only makes sure that it exists
    // afterwards.
    Fourier();
    // The pointers are tested before the fields read through them, so the order of the conditions
    // matters. A target of another shape, say 640 x 480 for a 480 x 640 image, answers 1 before
    // any pixel is written.
    if (!bild || !aus || !bild->data || !aus->data || bild->rows < 1 || bild->columns < 1 ||
        aus->rows != bild->rows || aus->columns != bild->columns)
        return 1;
    // The column count goes first, then the rows; swapping them would go unnoticed on square
    // images.
    return BildZentrieren(bild->columns, bild->rows, bild->data, aus->data);
}

int BildAlgorithmenInterface1::FFTFaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int)
{
    return Fourier().Faltung(bild, kern, aus);
}

int BildAlgorithmenInterface1::FFTWienerEntfaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus,
                                                   int)
{
    FourierBlockHinein();
    return fourier->WienerEntfaltung(bild, kern, aus);
}

int BildAlgorithmenInterface1::FFTLeistungsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    const int status = Fourier().LeistungsSpektrumZentriert(bild, aus);
    FourierBlockHeraus();
    return status;
}

int BildAlgorithmenInterface1::FFTAutoKorrelation(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    // Settings have to reach the object before the calculation, and the copy back comes last so
    // that the block holds the values as they stand after it.
    FourierBlockHinein();
    const int status = Fourier().AutoKorrelation(bild, aus);
    FourierBlockHeraus();
    return status;
}

int BildAlgorithmenInterface1::FFTKreuzKorrelation(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* aus,
                                                   int variante)
{
    FourierBlockHinein();
    // Variant 1 hands over the strip count and the sequential switch of the general block (1 and 0
    // by default); any other variant takes the plain form, which receives neither.
    const int status = variante == 1 ? Fourier().KreuzKorrelationParallel(anzahlStreifen, sequentiell, a, b, aus)
                                     : Fourier().KreuzKorrelation(a, b, aus);
    FourierBlockHeraus();
    return status;
}

// The row-wise forms do not refresh the Fourier block either, so its contents after one of them
// still stem from earlier calls.
int BildAlgorithmenInterface1::FFTZeilenBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    return Fourier().ZeilenBetragsSpektrum(bild, aus);
}

int BildAlgorithmenInterface1::FFTZeilenBetragsSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    return Fourier().ZeilenBetragsSpektrumGesamt(bild, aus);
}

int BildAlgorithmenInterface1::FFTZeilenPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    return Fourier().ZeilenPhasenSpektrum(bild, aus);
}

int BildAlgorithmenInterface1::FFTZeilenPhasenSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    return Fourier().ZeilenPhasenSpektrumGesamt(bild, aus);
}

int BildAlgorithmenInterface1::FFTZeilenHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int)
{
    return Fourier().ZeilenHinUndRueckTransformation(bild, aus);
}

int BildAlgorithmenInterface1::FFTVektorBetragsSpektrumGesamt(const IVektor* v, IVektor* aus, int)
{
    return Fourier().VektorBetragsSpektrumGesamt(v, aus);
}

int BildAlgorithmenInterface1::FFTVektorPhasenSpektrumGesamt(const IVektor* v, IVektor* aus, int)
{
    return Fourier().VektorPhasenSpektrumGesamt(v, aus);
}

// Prepares the wavelet object for the operation that follows; wert is only passed through to the
// return value and influences nothing here.
int BildAlgorithmenInterface1::WaveletEinrichten(int wert)
{
    if (!wavelet)
        wavelet = std::make_unique<BildDWT01>();
    // The block starts out marked as changed, so its values go in on first use. With the flag
    // cleared below, they go in again only after SetzePrmWerte has stored a different value.
    if (bloecke[kWaveletBlock].geaendert)
        static_cast<void>(wavelet->SetParameter(bloecke[kWaveletBlock].iWerte));  // unknown values are stored as 0
    bloecke[kWaveletBlock].geaendert = false;
    return wert;
}

int BildAlgorithmenInterface1::WaveletTransformation2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert)
{
    // Has to come first: it creates the object that the next line dereferences and brings in
    // changed settings. Its result merely echoes wert and is dropped; the caller gets the
    // transformation's status. The other wavelet operations follow the same pattern.
    WaveletEinrichten(wert);
    return wavelet->Transformation2D(quelle, ziel);
}

int BildAlgorithmenInterface1::WaveletHinUndRueck2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert)
{
    WaveletEinrichten(wert);
    return wavelet->HinUndRueck2D(quelle, ziel);
}

int BildAlgorithmenInterface1::WaveletZeilenNormiert(const CI2Matrix* quelle, CI2Matrix* ziel, int wert)
{
    WaveletEinrichten(wert);
    return wavelet->ZeilenTransformationNormiert(quelle, ziel);
}

int BildAlgorithmenInterface1::WaveletZeilen(const CI2Matrix* quelle, CI2Matrix* ziel, int wert)
{
    WaveletEinrichten(wert);
    return wavelet->ZeilenTransformation(quelle, ziel);
}

int BildAlgorithmenInterface1::WaveletZeilenHinUndRueck(const CI2Matrix* quelle, CI2Matrix* ziel, int wert)
{
    WaveletEinrichten(wert);
    return wavelet->ZeilenHinUndRueck(quelle, ziel);
}
