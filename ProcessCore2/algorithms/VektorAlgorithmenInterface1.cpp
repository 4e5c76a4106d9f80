#include "VektorAlgorithmenInterface1.h"

#include "IntVektorStatistik.h"
#include "PunktListen.h"

VektorAlgorithmenInterface* ErzeugeVektorAlgorithmenInterface1(int)
{
    return new VektorAlgorithmenInterface1();
}

int VektorAlgorithmenInterface1::Version(int* werte)
{
    if (werte) {
        werte[0] = 1;
        werte[1] = 1;
        werte[2] = 2;
    }
    return 0;
}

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
    LinienSchnittpunkte(liste, aus);
    return 0;
}

int VektorAlgorithmenInterface1::Verschieben(int X, int Y, CPunktWertVektor* liste, int)
{
    PunktListeVerschieben(X, Y, liste);
    return 0;
}

int VektorAlgorithmenInterface1::SortiereNachWert(CPunktWertVektor* liste)
{
    PunktListeSortierenWert(liste);
    return 0;
}

int VektorAlgorithmenInterface1::SortiereNachB(CPunktWertVektor* liste)
{
    PunktListeSortierenB(liste);
    return 0;
}

int VektorAlgorithmenInterface1::SortiereNachA(CPunktWertVektor* liste)
{
    PunktListeSortierenA(liste);
    return 0;
}

int VektorAlgorithmenInterface1::PerzentilOben(int oben, int gesamt, const int* histogramm, double prozent,
                                               int* index, int)
{
    HistogrammPerzentilOben(oben, gesamt, histogramm, prozent, index);
    return 0;
}

int VektorAlgorithmenInterface1::Perzentil(int oben, const int* histogramm, double prozent, int* index)
{
    HistogrammPerzentil(oben, histogramm, prozent, index);
    return 0;
}

int VektorAlgorithmenInterface1::WertHistogramm(const CPunktWertVektor* liste, int* minimum, int* maximum, int* h)
{
    PunktListeWertHistogramm(liste, minimum, maximum, h);
    return 0;
}

int VektorAlgorithmenInterface1::KoordinatenHistogramme(const CPunktWertVektor* liste, int* hB, int* hA)
{
    PunktListeHistogramme(liste, hB, hA);
    return 0;
}

int VektorAlgorithmenInterface1::Differenz(const CPunktWertVektor* a, CPunktWertVektor* b, int)
{
    PunktListeDifferenz(a, b);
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
    if (modus == 1)
        static_cast<void>(raster->Abtastung(*werte, *aus, start, ende, schritt));  // as above
    else
        static_cast<void>(raster->AbtastungLinear(*werte, *aus, start, ende, schritt));  // as above
    return 0;
}
