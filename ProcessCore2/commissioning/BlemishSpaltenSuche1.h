#pragma once

#include "AblaufUeberwachung.h"
#include "BlemishClusterSuche4.h"
#include "BlemishClusterSuche5.h"
#include "CBlemishPixel2.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "SchnelleFilterBMmitAbbruch.h"

#include <memory>

// Column-defect search: every column is averaged vertically over samples of
// its own colour, so that single defective pixels fade and a column that is
// off over a long run stands out; a cluster search on the averaged image
// then finds the column and double-column defects. Short runs are dropped
// (the average smears one bad pixel over about a third of the window), the
// others widened by the radius, and the result merged into the caller's
// emptied list.
class BlemishSpaltenSuche1 {
public:
    explicit BlemishSpaltenSuche1(AblaufUeberwachung* monitor);
    virtual ~BlemishSpaltenSuche1();
    BlemishSpaltenSuche1(const BlemishSpaltenSuche1&) = delete;
    BlemishSpaltenSuche1& operator=(const BlemishSpaltenSuche1&) = delete;

    // 0, or the int code that ended the search early (2 no memory, the
    // cluster search's codes, the monitor's abort code); the list then
    // receives what the search had found.
    [[nodiscard]] virtual int Suche(CI2Matrix* image, CBlemishPixel2* list);
    // The vertical average into the work image. An image too short for
    // the smallest window (under 20 rows) is searched as it is.
    virtual int SpaltenMittelung();
    virtual int SpaltenExtraktion();
    // Throws 2 when the work image cannot be had.
    virtual int ParameterInitUndCheck();
    virtual int Freigeben();
    // Laid out as the ints and doubles of the defect-search block: int 1
    // radius, int 4 mode, doubles 7 .. 10 the thresholds in percent.
    [[nodiscard]] virtual int SetParameter(const int* ints, const double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    // Progress steps of one search over height x width.
    [[nodiscard]] virtual int AufwandSchaetzen(int height, int width);

    int columns = 0;
    int rows = 0;
    CI2Matrix* image = nullptr;
    CBlemishPixel2* ergebnisListe = nullptr;
    OwnedI2Matrix arbeitsbild;
    CBlemishPixel2 eigeneListe{10000};
    CBlemishPixel2* eigeneListeZeiger = &eigeneListe;
    // 10: the direction-sorting cluster search; any other value the
    // trend-tracking one.
    int modus = 10;
    std::unique_ptr<BlemishClusterSuche4> clusterSuche4;
    std::unique_ptr<BlemishClusterSuche5> clusterSuche5;
    std::unique_ptr<SchnelleFilterBMmitAbbruch> filter;
    int radius = 10;
    double schwellen[4] = {0.02, 0.1, 0.02, 0.1};
    std::unique_ptr<CTimeTable> zeitTabelle;
    AblaufUeberwachung* ueberwachung = nullptr;

protected:
    BlemishClusterSuche4* GewaehlteSuche() const;
    void Unveraendert();
    void Eintrag(int id, const char* label);
};

// The same search over the vertical mean without the window's extremes, so
// that a single bright pixel in the window cannot lift a sound column.
class BlemishSpaltenSuche2 : public BlemishSpaltenSuche1 {
public:
    using BlemishSpaltenSuche1::BlemishSpaltenSuche1;
    int SpaltenMittelung() override;
};
