#pragma once

#include "CBlemishPixel1.h"
#include "CI2Matrix.h"

#include <memory>

// The defect list the library passes around: points, column runs, row runs,
// clusters and double columns of one sensor, with the correlation length
// that closes short gaps when lists are merged.
// Closes vertical gaps shorter than `length` rows between two marked pixels
// of a column of a 16-bit defect mask (and between the last marked pixel
// and the bottom edge) with the value of the lower (last) pixel; returns 1.
[[nodiscard]] int KorrelationslaengeAnwenden(CI2Matrix& mask, int length);

class CBlemishPixel2 : public CBlemishPixel1 {
public:
    explicit CBlemishPixel2(int capacity);
    ~CBlemishPixel2() override;

    // Double columns by position, then clusters, points, columns and rows.
    [[nodiscard]] int Sortieren() override;
    [[nodiscard]] int LogSchreiben(const std::string& name, const std::string& folder) override;
    [[nodiscard]] int LogLesen(const std::string& name, const std::string& folder) override;
    // Packed table: reads versions 1.0 to 1.3 in either byte order without
    // changing the caller's buffer, writes version 1.2 (0 for a list that
    // does not fit the format, as in the base).
    [[nodiscard]] int Entpacken(int length, const uint16_t* table) override;
    [[nodiscard]] int Packen(int capacity, uint16_t* table) override;
    int Leeren() override;
    virtual int DoppelspaltenHinzufuegen(const DefektListe<Doppelspaltendefekt>& other);

    // Paints every defect into a 16-bit image; records outside it are
    // skipped. A negative background leaves unset cluster cells alone.
    int DefekteMarkieren(CI2Matrix& image, int pointValue, int columnValue, int rowValue, int clusterValue,
                         int background);
    // Empties the target and gives it this list's column runs followed by
    // both columns of every double column; returns the target's count.
    int SpaltenUebernehmen(CBlemishPixel2* target);

    // Progress units of the cluster search that a merge runs over a
    // rows x columns sensor.
    [[nodiscard]] int AufwandSchaetzen(int rows, int columns) override;
    // Both merges paint this list and the other into one mask and let the
    // cluster search classify the union again, so this list afterwards holds
    // what the search finds there, not the records of either list.
    // 1 done; -1 the sensor sizes differ or no memory for the mask.
    [[nodiscard]] virtual int Hinzufuegen(CBlemishPixel2* other);
    // The same with short vertical gaps closed by the correlation length
    // first; 0 done, 1 the sensor sizes differ, -1 no memory for the mask.
    [[nodiscard]] virtual int Vereinigen(CBlemishPixel2* other);

    int64_t Start(const Doppelspaltendefekt& d) const { return int64_t(d.column) * rows + d.firstRow; }
    int64_t Ende(const Doppelspaltendefekt& d) const { return int64_t(d.column) * rows + d.lastRow; }
    using CBlemishPixel::Ende;
    using CBlemishPixel::Start;

    int correlationLength = 8;
    int doubleColumnCount = 0;
    DefektListe<Doppelspaltendefekt> doubleColumns{100};

    struct Vereinigung;

protected:
    void LogZiel(defektlog::Ziel& z);
    void TabellenListen(defekttabelle::Listen& l);
    void ZaehlerAbgleichen();

private:
    // The merges' work buffers, kept for the next merge.
    std::unique_ptr<Vereinigung> vereinigung;
};
