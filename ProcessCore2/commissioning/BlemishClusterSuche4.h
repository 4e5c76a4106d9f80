#pragma once

#include "BlemishClusterSuche3.h"

// Cluster-defect search that classifies marks by direction. The marks go
// into a mark image with a zero margin of the correlation length d, and six
// passes over it ask of every mark whether other marks lie near it
// horizontally, vertically and along the two diagonals; isolated marks and
// straight runs become point, row, column and double-column defects, and
// only what no pass claims is collected into clusters.
//
// Mark byte values: 1 marked; +2, +4, +8, +16 isolated horizontally,
// vertically, along the rising and along the falling diagonal (31 point,
// 29 row pixel, 27 column pixel); 33 and 65 left and right member of a
// double column; +128 consumed (filed, or a bridged gap).
class BlemishClusterSuche4 : public BlemishClusterSuche3 {
public:
    explicit BlemishClusterSuche4(AblaufUeberwachung* monitor);
    ~BlemishClusterSuche4() override;

    [[nodiscard]] int Suche(const CI2Matrix* image, CBlemishPixel2* list) override;
    [[nodiscard]] int MaskenSuche(const CI2Matrix* image, CBlemishPixel2* list) override;
    // The same over a mask of rows x columns bytes. maskenZeilen, when
    // given, holds a byte per mask row, 0 where the row is all zero.
    [[nodiscard]] int BytemaskenSuche(int rows, int columns, const uint8_t* mask, CBlemishPixel2* list,
                        const uint8_t* maskenZeilen = nullptr);
    int Initialisieren() override;
    int ClusterPixel(int r, int c) override;
    int ClusterZeilenende(int r) override;
    [[nodiscard]] int AufwandSchaetzen(int a, int b) override;

    virtual int DefekteSortieren();
    // Column walks: the mark offsets from the working area's first pixel
    // to the end of its first column, and to the end of the columns that
    // the column passes visit.
    [[nodiscard]] virtual int SpaltenLaufSetzen();
    virtual int SpaltenAnfaengeSetzen();
    // q is the offset of a byte in the mark image.
    virtual int RichtungsMarkierungAlle(std::size_t q);
    virtual int RichtungsMarkierungHalb(std::size_t q);
    [[nodiscard]] virtual int NachbarnBeidseitig(std::size_t q, std::ptrdiff_t step, int n);
    [[nodiscard]] virtual int NachbarnEinseitig(std::size_t q, std::ptrdiff_t step, int n);

    int richtungsTeiler = 10000;
    int punktZeilenTeiler = 10000;
    int spaltenTeiler = 10000;
    int clusterTeiler = 10000;

protected:
    // Mark cursor and its end for the column walks (offsets into the mark image).
    std::size_t spaltenCursor = 0;
    std::size_t spaltenEnde = 0;

    void Eintrag(const char* label);
    uint8_t& M(int markRow, int markColumn)
    {
        return markierung[std::size_t(markRow) * std::size_t(markStride) + std::size_t(markColumn)];
    }
    void PunktZeilenSortieren();
    void SpaltenSortieren();
    void DoppelspaltenSortieren();
    void ClusterSortieren();
};
