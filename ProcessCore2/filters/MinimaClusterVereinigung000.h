#pragma once

#include "CI2Matrix.h"
#include "CPunktWertVektor.h"

#include <vector>

// Merges shallow clusters of a label image grown around intensity minima:
// a cluster whose lowest outline point lies less than the threshold above
// its own lowest point joins the neighbouring cluster with the lowest
// minimum at that outline point; the merged labels are renumbered 0, 1, ...
// without gaps.
class MinimaClusterVereinigung000 {
public:
    virtual ~MinimaClusterVereinigung000() = default;

    // Per label j >= 1 the outline minimum's row and column and the cluster's
    // depth (outline minimum - cluster minimum); entry 0 is (0, 0, 0). Bits 1
    // and 2 for columns and rows that differ, 16 for fewer than two labels,
    // 1 when the work image cannot be had.
    [[nodiscard]] int MinimaListe(CI2Matrix* intensity, CI2Matrix* labels, CPunktWertVektor* out);
    // Bits 1, 2 (labels against intensity) and 4, 8 (output against
    // intensity) for sizes that differ, 16 for fewer than two labels, 2 when
    // a table cannot be had; in each case out is left alone. A positive
    // labelCount is taken as a floor: labels above it still get their
    // table entries. Counts above 65536 count as 65536.
    [[nodiscard]] int Vereinigung(int labelCount, CI2Matrix* intensity, CI2Matrix* labels, int* resultCount, CI2Matrix* out);

    [[nodiscard]] int LabelAnzahl();
    [[nodiscard]] int MinimaBestimmen();
    [[nodiscard]] int VerknuepfungenBestimmen();
    [[nodiscard]] int WurzelnBestimmen();
    [[nodiscard]] int LabelsVerdichten();
    int LabelsAbbilden();
    int TabellenFreigeben();

    CI2Matrix* intensitaet = nullptr;
    CI2Matrix* labelBild = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int labelAnzahl = 0;
    int ergebnisAnzahl = 0;
    int columns = 0;
    int rows = 0;
    int schwelle = 16;
    CPunktWertVektor clusterMinima;
    CPunktWertVektor konturMinima;
    std::vector<int> verknuepfungen;
    std::vector<int> wurzeln;
};
