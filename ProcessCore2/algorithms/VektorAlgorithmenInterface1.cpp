/*
 * Forwards facade calls to free functions on point lists and histograms and to methods of DVektor.
 * DVektor pointers are tested for null here, whereas list and histogram pointers go to their
 * kernels untested. Kernel results are dropped, except that Schnittpunkte lets a 2 through, so a 0
 * does not tell a caller that outputs were written.
 */
#include "VektorAlgorithmenInterface1.h"

#include "IntVektorStatistik.h"
#include "PunktListen.h"

// The object comes from new and passes to the caller, who has to delete it; the argument has no
// effect.
VektorAlgorithmenInterface* ErzeugeVektorAlgorithmenInterface1(int)
{
    return new VektorAlgorithmenInterface1();
}

// The buffer needs room for three ints; null is accepted and skips the writing.
int VektorAlgorithmenInterface1::Version(int* werte)
{
    if (werte) {
        werte[0] = 1;
        werte[1] = 1;
        werte[2] = 2;
    }
    return 0;
}

// Each output is cleared on its own, so either pointer may be null.
int VektorAlgorithmenInterface1::Reserviert4(int, int* a, int* b)
{
    if (a)
        *a = 0;
    if (b)
        *b = 0;
    return 0;
}

int VektorAlgorithmenInterface1::Schnittpunkte(const CPunktWertVektor* liste, CPunktWertVektor* aus)
{
    // An output list without memory is passed on: the emptied list would
    // read as lines without a crossing. Every other refusal answers 0.
    return LinienSchnittpunkte(liste, aus) == 2 ? 2 : 0;
}

// The list and histogram operations answer 0 whatever their kernel answers:
// a kernel that refuses leaves its outputs as they were.
int VektorAlgorithmenInterface1::Verschieben(int X, int Y, CPunktWertVektor* liste, int)
{
    // The unnamed last argument of the slot has no influence on the shift.
    static_cast<void>(PunktListeVerschieben(X, Y, liste));
    return 0;
}

int VektorAlgorithmenInterface1::SortiereNachWert(CPunktWertVektor* liste)
{
    static_cast<void>(PunktListeSortierenWert(liste));
    return 0;
}

int VektorAlgorithmenInterface1::SortiereNachB(CPunktWertVektor* liste)
{
    static_cast<void>(PunktListeSortierenB(liste));
    return 0;
}

int VektorAlgorithmenInterface1::SortiereNachA(CPunktWertVektor* liste)
{
    static_cast<void>(PunktListeSortierenA(liste));
    return 0;
}

int VektorAlgorithmenInterface1::PerzentilOben(int oben, int gesamt, const int* histogramm, double prozent,
                                               int* index, int)
{
    static_cast<void>(HistogrammPerzentilOben(oben, gesamt, histogramm, prozent, index));
    return 0;
}

int VektorAlgorithmenInterface1::Perzentil(int oben, const int* histogramm, double prozent, int* index)
{
    static_cast<void>(HistogrammPerzentil(oben, histogramm, prozent, index));
    return 0;
}

int VektorAlgorithmenInterface1::WertHistogramm(const CPunktWertVektor* liste, int* minimum, int* maximum, int* h)
{
    static_cast<void>(PunktListeWertHistogramm(liste, minimum, maximum, h));
    return 0;
}

int VektorAlgorithmenInterface1::KoordinatenHistogramme(const CPunktWertVektor* liste, int* hB, int* hA)
{
    static_cast<void>(PunktListeHistogramme(liste, hB, hA));
    return 0;
}

int VektorAlgorithmenInterface1::Differenz(const CPunktWertVektor* a, CPunktWertVektor* b, int)
{
    // Only b can receive the result, as a is passed as const; the trailing argument is ignored.
    static_cast<void>(PunktListeDifferenz(a, b));
    return 0;
}

int VektorAlgorithmenInterface1::Dividiere(DVektor* v, double x)
{
    if (v)
        v->Dividiere(x);
    return 0;
}

int VektorAlgorithmenInterface1::NormiereAufMaximum(DVektor* v)
{
    if (v)
        static_cast<void>(v->NormiereAufMaximum());  // the facade answers 0 whatever the vector says
    return 0;
}

// With either pointer null, *ergebnis keeps its old value while the answer is still 0, so a caller
// should preset it.
int VektorAlgorithmenInterface1::Maximum(DVektor* v, double* ergebnis)
{
    if (v && ergebnis)
        static_cast<void>(v->Maximum(ergebnis));  // as above
    return 0;
}

int VektorAlgorithmenInterface1::Abtastung(DVektor* raster, DVektor* werte, DVektor* aus, int start, int ende,
                                           int schritt, int modus)
{
    if (!raster || !werte || !aus)
        return 0;
    // Mode 1 picks Abtastung, while any other number, 0 and negatives included, picks the linear
    // variant. The grid is the object the method runs on; values and output are its arguments.
    if (modus == 1)
        static_cast<void>(raster->Abtastung(*werte, *aus, start, ende, schritt));  // as above
    else
        static_cast<void>(raster->AbtastungLinear(*werte, *aus, start, ende, schritt));  // as above
    return 0;
}
