#pragma once

#include "CPunktWertVektor.h"
#include "CTimeTable.h"
#include "DVektor.h"

#include <memory>

// Vector facade: point-list operations, histogram percentiles and a few
// double-vector operations behind numbered slots. Every operation returns 0,
// whatever the operation it runs reports.
class VektorAlgorithmenInterface {
public:
    virtual ~VektorAlgorithmenInterface() = default;
    virtual int Version(int* werte) = 0;
    virtual int Reserviert1() = 0;
    virtual int Reserviert2() = 0;
    virtual int Reserviert3() = 0;
    virtual int Reserviert4(int, int* a, int* b) = 0;
    virtual int Schnittpunkte(const CPunktWertVektor* liste, CPunktWertVektor* aus) = 0;
    virtual int Verschieben(int X, int Y, CPunktWertVektor* liste, int schalter) = 0;
    virtual int SortiereNachWert(CPunktWertVektor* liste) = 0;
    virtual int SortiereNachB(CPunktWertVektor* liste) = 0;
    virtual int SortiereNachA(CPunktWertVektor* liste) = 0;
    virtual int PerzentilOben(int oben, int gesamt, const int* histogramm, double prozent, int* index,
                              int schalter) = 0;
    virtual int Perzentil(int oben, const int* histogramm, double prozent, int* index) = 0;
    virtual int WertHistogramm(const CPunktWertVektor* liste, int* minimum, int* maximum, int* h) = 0;
    virtual int KoordinatenHistogramme(const CPunktWertVektor* liste, int* hB, int* hA) = 0;
    virtual int Differenz(const CPunktWertVektor* a, CPunktWertVektor* b, int schalter) = 0;
    virtual int Dividiere(DVektor* v, double x) = 0;
    virtual int NormiereAufMaximum(DVektor* v) = 0;
    virtual int Maximum(DVektor* v, double* ergebnis) = 0;
    virtual int Abtastung(DVektor* raster, DVektor* werte, DVektor* aus, int start, int ende, int schritt,
                          int modus) = 0;
    virtual CTimeTable* HoleTimeTable() = 0;
};

class VektorAlgorithmenInterface1 : public VektorAlgorithmenInterface {
public:
    VektorAlgorithmenInterface1() : timeTable(std::make_unique<CTimeTable>()) {}

    int Version(int* werte) override;
    int Reserviert1() override { return 0; }
    int Reserviert2() override { return 0; }
    int Reserviert3() override { return 0; }
    int Reserviert4(int, int* a, int* b) override;
    int Schnittpunkte(const CPunktWertVektor* liste, CPunktWertVektor* aus) override;
    int Verschieben(int X, int Y, CPunktWertVektor* liste, int schalter) override;
    int SortiereNachWert(CPunktWertVektor* liste) override;
    int SortiereNachB(CPunktWertVektor* liste) override;
    int SortiereNachA(CPunktWertVektor* liste) override;
    int PerzentilOben(int oben, int gesamt, const int* histogramm, double prozent, int* index,
                      int schalter) override;
    int Perzentil(int oben, const int* histogramm, double prozent, int* index) override;
    int WertHistogramm(const CPunktWertVektor* liste, int* minimum, int* maximum, int* h) override;
    int KoordinatenHistogramme(const CPunktWertVektor* liste, int* hB, int* hA) override;
    int Differenz(const CPunktWertVektor* a, CPunktWertVektor* b, int schalter) override;
    int Dividiere(DVektor* v, double x) override;
    int NormiereAufMaximum(DVektor* v) override;
    int Maximum(DVektor* v, double* ergebnis) override;
    int Abtastung(DVektor* raster, DVektor* werte, DVektor* aus, int start, int ende, int schritt,
                  int modus) override;
    CTimeTable* HoleTimeTable() override { return timeTable.get(); }

private:
    std::unique_ptr<CTimeTable> timeTable;
};

VektorAlgorithmenInterface* ErzeugeVektorAlgorithmenInterface1(int unbenutzt);
