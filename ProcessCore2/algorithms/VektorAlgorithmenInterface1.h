/*
 * Declares an abstract facade for vector operations and its one implementation here. Callers get
 * the object from the factory function, work through the base class and hand in the lists, vectors
 * and histograms they own. The only state is a time table, created with the object and lent out on
 * request; the other slots work on their arguments alone.
 */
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
    // Virtual, so that deleting through the base pointer the factory returns also destroys the
    // time table held by the derived class.
    virtual ~VektorAlgorithmenInterface() = default;
    [[nodiscard]] virtual int Version(int* werte) = 0;
    // The reserved slots take up places in the virtual table. Separately built callers depend on
    // the declaration order, so removing or moving a slot shifts the ones after it.
    [[nodiscard]] virtual int Reserviert1() = 0;
    [[nodiscard]] virtual int Reserviert2() = 0;
    [[nodiscard]] virtual int Reserviert3() = 0;
    [[nodiscard]] virtual int Reserviert4(int, int* a, int* b) = 0;
    // Answers 2 when the kernel reports that the output list got no memory; other refusals read as
    // 0.
    [[nodiscard]] virtual int Schnittpunkte(const CPunktWertVektor* liste, CPunktWertVektor* aus) = 0;
    [[nodiscard]] virtual int Verschieben(int X, int Y, CPunktWertVektor* liste, int schalter) = 0;
    [[nodiscard]] virtual int SortiereNachWert(CPunktWertVektor* liste) = 0;
    [[nodiscard]] virtual int SortiereNachB(CPunktWertVektor* liste) = 0;
    [[nodiscard]] virtual int SortiereNachA(CPunktWertVektor* liste) = 0;
    // The implementation below leaves schalter unused here, as it does in Verschieben and
    // Differenz.
    [[nodiscard]] virtual int PerzentilOben(int oben, int gesamt, const int* histogramm, double prozent, int* index,
                              int schalter) = 0;
    [[nodiscard]] virtual int Perzentil(int oben, const int* histogramm, double prozent, int* index) = 0;
    [[nodiscard]] virtual int WertHistogramm(const CPunktWertVektor* liste, int* minimum, int* maximum, int* h) = 0;
    [[nodiscard]] virtual int KoordinatenHistogramme(const CPunktWertVektor* liste, int* hB, int* hA) = 0;
    [[nodiscard]] virtual int Differenz(const CPunktWertVektor* a, CPunktWertVektor* b, int schalter) = 0;
    [[nodiscard]] virtual int Dividiere(DVektor* v, double x) = 0;
    [[nodiscard]] virtual int NormiereAufMaximum(DVektor* v) = 0;
    [[nodiscard]] virtual int Maximum(DVektor* v, double* ergebnis) = 0;
    // modus 1 selects one sampling method and any other value the linear one; a null among the
    // three vectors makes the call do nothing.
    [[nodiscard]] virtual int Abtastung(DVektor* raster, DVektor* werte, DVektor* aus, int start, int ende, int schritt,
                          int modus) = 0;
    // The pointer is borrowed: it stays valid only as long as the facade object lives and must not
    // be deleted by the caller.
    virtual CTimeTable* HoleTimeTable() = 0;
};

class VektorAlgorithmenInterface1 : public VektorAlgorithmenInterface {
public:
    // The time table is allocated here, once, so HoleTimeTable has a table to return from the
    // start.
    VektorAlgorithmenInterface1() : timeTable(std::make_unique<CTimeTable>()) {}

    [[nodiscard]] int Version(int* werte) override;
    [[nodiscard]] int Reserviert1() override { return 0; }
    [[nodiscard]] int Reserviert2() override { return 0; }
    [[nodiscard]] int Reserviert3() override { return 0; }
    [[nodiscard]] int Reserviert4(int, int* a, int* b) override;
    [[nodiscard]] int Schnittpunkte(const CPunktWertVektor* liste, CPunktWertVektor* aus) override;
    [[nodiscard]] int Verschieben(int X, int Y, CPunktWertVektor* liste, int schalter) override;
    [[nodiscard]] int SortiereNachWert(CPunktWertVektor* liste) override;
    [[nodiscard]] int SortiereNachB(CPunktWertVektor* liste) override;
    [[nodiscard]] int SortiereNachA(CPunktWertVektor* liste) override;
    [[nodiscard]] int PerzentilOben(int oben, int gesamt, const int* histogramm, double prozent, int* index,
                      int schalter) override;
    [[nodiscard]] int Perzentil(int oben, const int* histogramm, double prozent, int* index) override;
    [[nodiscard]] int WertHistogramm(const CPunktWertVektor* liste, int* minimum, int* maximum, int* h) override;
    [[nodiscard]] int KoordinatenHistogramme(const CPunktWertVektor* liste, int* hB, int* hA) override;
    [[nodiscard]] int Differenz(const CPunktWertVektor* a, CPunktWertVektor* b, int schalter) override;
    [[nodiscard]] int Dividiere(DVektor* v, double x) override;
    [[nodiscard]] int NormiereAufMaximum(DVektor* v) override;
    [[nodiscard]] int Maximum(DVektor* v, double* ergebnis) override;
    [[nodiscard]] int Abtastung(DVektor* raster, DVektor* werte, DVektor* aus, int start, int ende, int schritt,
                  int modus) override;
    CTimeTable* HoleTimeTable() override { return timeTable.get(); }

private:
    // Sole owner of the table; holding it by unique_ptr also makes the class non-copyable.
    std::unique_ptr<CTimeTable> timeTable;
};

// Returns a new object that the caller must delete.
VektorAlgorithmenInterface* ErzeugeVektorAlgorithmenInterface1(int unbenutzt);
