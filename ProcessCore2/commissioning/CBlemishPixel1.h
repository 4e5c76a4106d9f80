#pragma once

#include "CBlemishPixel.h"
#include "ClusterDefektListe.h"

// The defect list with clusters: boxes with a mask of defective pixels.
class CBlemishPixel1 : public CBlemishPixel {
public:
    explicit CBlemishPixel1(int capacity);

    // Clusters by area, largest first, then points, columns and rows.
    int Sortieren() override;
    int LogSchreiben(const std::string& name, const std::string& folder) override;
    [[nodiscard]] int LogLesen(const std::string& name, const std::string& folder) override;
    // Packed table, version 1.1 (reads 1.0 and 1.1).
    [[nodiscard]] int Entpacken(int length, const uint16_t* table) override;
    int Packen(int capacity, uint16_t* table) override;
    int Leeren() override;
    // Overlapping clusters are joined into their common box; returns the new
    // cluster count.
    virtual int ClusterHinzufuegen(const ClusterDefektListe& other);
    // Clusters, then points, columns and rows of the other list.
    [[nodiscard]] virtual int AllesHinzufuegen(const CBlemishPixel1& other);

    int clusterCount = 0;
    ClusterDefektListe clusters;

protected:
    void LogZiel(defektlog::Ziel& z);
    void TabellenListen(defekttabelle::Listen& l);
    void ZaehlerAbgleichen();
};
