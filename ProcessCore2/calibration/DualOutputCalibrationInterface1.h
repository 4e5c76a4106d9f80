#pragma once

#include "DualOutputSplineSchaetzung001.h"

#include <cstdint>
#include <memory>

// The library's interface for calibrating the two read-out outputs of a
// sensor against each other: measurement images in, a packed table of
// fixed-point spline coefficients out.
class DualOutputCalibrationInterface {
public:
    virtual ~DualOutputCalibrationInterface() = default;
    [[nodiscard]] virtual int Version(int* a, int* b, int* c, int* d) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* values) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* values) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* ints, int* doubles) = 0;
    [[nodiscard]] virtual int SplineTabellenLaenge(const int* table, int length) = 0;
    [[nodiscard]] virtual int SplineTabellenGroesse() = 0;
    [[nodiscard]] virtual int Initialisieren(int width, int count, const int* columns) = 0;
    [[nodiscard]] virtual int Zuruecksetzen() = 0;
    [[nodiscard]] virtual int BildAuswerten(int phase, int columns, int rows, uint16_t* pixels) = 0;
    [[nodiscard]] virtual int SplineTabelleBerechnen(int black, int* table) = 0;
    [[nodiscard]] virtual int SplineTabelleBerechnen2(int black, int* table) = 0;
    [[nodiscard]] virtual int SetzeStuetzstellen(int count, const int* P, const int* M0, const int* M1, const int* M2,
                                   const int* M3) = 0;
    [[nodiscard]] virtual int HoleStuetzstellen(int* count, int* P, int* M0, int* M1, int* M2, int* M3) = 0;
    [[nodiscard]] virtual int SetzeGewichte(int count, const int* W0, const int* W1, const int* W2, const int* W3) = 0;
    [[nodiscard]] virtual int HoleGewichte(int* count, int* W0, int* W1, int* W2, int* W3) = 0;
    [[nodiscard]] virtual int StuetzstellenAusBild(int pair, int columns, int rows, uint16_t* pixels) = 0;
    [[nodiscard]] virtual int StuetzstellenInsBild(int pair, int columns, int rows, uint16_t* pixels) = 0;
    [[nodiscard]] virtual int SegmentDatenAnzahlGespiegelt(int black, int segment, int* count) = 0;
    [[nodiscard]] virtual int SegmentDatenAnzahl(int black, int segment, int* count) = 0;
    [[nodiscard]] virtual int HoleSegmentDatenGespiegelt(int black, int segment, int capacity, int* flags, int* values) = 0;
    [[nodiscard]] virtual int HoleSegmentDaten(int black, int segment, int capacity, int* flags, int* values) = 0;
};

// Block 1000 (7 ints): bin width, minimum count, own band flag, band start,
// row range start, band end, row range end. Block 2000 (52 ints): preset,
// channel, global spacing, segment count, 16 spacings, 16 lengths, 16 mirror
// flags. Once set, the blocks reach the estimator at every initialisation
// and reset.
//
// Packed table: spline count g, global spacing s, global interval count q,
// q + 3 coefficients, then per segment its spacing, interval count q_k and
// q_k + 3 coefficients; every coefficient is 1024 c rounded half away from
// zero. Interval counts truncate (n / s), as the fit and the size query do.
//
// The bin table image operations answer the estimator's refusal: 2 too few
// rows for the pair, 3 columns that do not fit the bins; a negative pair
// does nothing and answers 0.
//
// An operation that finds no memory answers 2 with the estimator as the last
// good call left it: a set-up or reset is built whole before it replaces
// the statistics.
class DualOutputCalibrationInterface1 : public DualOutputCalibrationInterface {
public:
    explicit DualOutputCalibrationInterface1(int grauwerte = 16384);
    ~DualOutputCalibrationInterface1() override;
    DualOutputCalibrationInterface1(const DualOutputCalibrationInterface1&) = delete;
    DualOutputCalibrationInterface1& operator=(const DualOutputCalibrationInterface1&) = delete;

    [[nodiscard]] int Version(int* a, int* b, int* c, int* d) override;
    [[nodiscard]] int Reserviert() override { return 0; }
    [[nodiscard]] int SetzePrmWerte(int id, const int* values) override;
    [[nodiscard]] int HolePrmWerte(int id, int* values) override;
    [[nodiscard]] int PrmGroesse(int id, int* ints, int* doubles) override;
    [[nodiscard]] int SplineTabellenLaenge(const int* table, int length) override;
    [[nodiscard]] int SplineTabellenGroesse() override;
    [[nodiscard]] int Initialisieren(int width, int count, const int* columns) override;
    [[nodiscard]] int Zuruecksetzen() override;
    [[nodiscard]] int BildAuswerten(int phase, int columns, int rows, uint16_t* pixels) override;
    [[nodiscard]] int SplineTabelleBerechnen(int black, int* table) override;
    [[nodiscard]] int SplineTabelleBerechnen2(int black, int* table) override;
    [[nodiscard]] int SetzeStuetzstellen(int count, const int* P, const int* M0, const int* M1, const int* M2,
                           const int* M3) override;
    [[nodiscard]] int HoleStuetzstellen(int* count, int* P, int* M0, int* M1, int* M2, int* M3) override;
    [[nodiscard]] int SetzeGewichte(int count, const int* W0, const int* W1, const int* W2, const int* W3) override;
    [[nodiscard]] int HoleGewichte(int* count, int* W0, int* W1, int* W2, int* W3) override;
    [[nodiscard]] int StuetzstellenAusBild(int pair, int columns, int rows, uint16_t* pixels) override;
    [[nodiscard]] int StuetzstellenInsBild(int pair, int columns, int rows, uint16_t* pixels) override;
    [[nodiscard]] int SegmentDatenAnzahlGespiegelt(int black, int segment, int* count) override;
    [[nodiscard]] int SegmentDatenAnzahl(int black, int segment, int* count) override;
    [[nodiscard]] int HoleSegmentDatenGespiegelt(int black, int segment, int capacity, int* flags, int* values) override;
    [[nodiscard]] int HoleSegmentDaten(int black, int segment, int capacity, int* flags, int* values) override;

    std::unique_ptr<DualOutputSplineSchaetzung001> schaetzung;
    int block1000[7];
    int block2000[52];
    bool geaendert = false;

private:
    void Uebertragen();
    int Anlegen(bool verschieben, int width, int count, const int* columns);
};

// Length in ints of a packed spline table that the caller holds 'length'
// ints of; -1 when its counts are not what the packer writes (more than the
// estimator's 64 result doubles, a negative count) or run past 'length'.
[[nodiscard]] int SplineTabellenLaenge(const int* table, int length);
// Packs an estimation into 'table'; returns its length. An empty
// estimation packs as three zeros.
int SplineTabellePacken(const DualOutputSplineSchaetzung001::Kopf& kopf, const double* koeffizienten, int* table);

DualOutputCalibrationInterface1* ErzeugeDualOutputCalibrationInterface1(int grauwerte = 16384);
