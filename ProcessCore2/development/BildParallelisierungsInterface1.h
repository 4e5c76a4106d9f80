#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <memory>

// The development's band split for callers that run the bands themselves:
// a 16-bit input and an output of the same height (or of a fixed ratio of
// it) are cut into horizontal bands with overlapping margins; even bands
// write the output, odd bands a scratch image of the output's size, and
// EinfuegenRechtsInLinks carries the odd bands' rows into the output once
// every band has run. Views never own pixels. Every operation returns an
// int, 0 for success unless stated.
class BildParallelisierungsInterface {
public:
    virtual ~BildParallelisierungsInterface() = default;

    [[nodiscard]] virtual int Version(int* major, int* minor, int* patch) = 0;
    [[nodiscard]] virtual int Reserve() = 0;
    // Margin in input rows (not negative) and band count (1 .. 32); 1 when
    // refused, the settings then stay as they were.
    [[nodiscard]] virtual int SetzeBandParameter(int rand, int anzahl) = 0;
    [[nodiscard]] virtual int HoleBandParameter(int* rand, int* anzahl) = 0;
    // Split for an output a / q times the input's height: 3 when no even
    // band height or margin has an even output counterpart within q tries,
    // 4 when the margin is not below the band height, 5 when no band count
    // is left or a view would leave its image, 1 without an output, 2 when
    // the scratch differs from the output in size.
    [[nodiscard]] virtual int BaenderAufteilenSkaliert(int a, int q, const CI2Matrix* ein, CI2Matrix* aus, CI2Matrix* hilf) = 0;
    // Split for an output of the input's size: 2 when the scratch, 1 when
    // the output differs from the input in size, 5 when a view would leave
    // the image. A refused split leaves the band arrays as they were.
    [[nodiscard]] virtual int BaenderAufteilen(const CI2Matrix* ein, CI2Matrix* aus, CI2Matrix* hilf) = 0;
    // The band count and the three arrays, valid until the object goes.
    [[nodiscard]] virtual int HoleBaender(int* anzahl, CI2Matrix** ein, CI2Matrix** aus, CBereich_Offset** bereiche) = 0;
    // Copies the rows the odd bands wrote into the scratch (rechts) into the
    // output (links); 1, copying nothing, when the two differ in size or
    // cannot hold the rows of the last split.
    [[nodiscard]] virtual int EinfuegenRechtsInLinks(CI2Matrix* links, const CI2Matrix* rechts) = 0;
    // Owned by the object.
    virtual CTimeTable* HoleZeitprotokoll() = 0;
};

class BildParallelisierungsInterface1 : public BildParallelisierungsInterface {
public:
    static constexpr int kMaxBaender = 32;

    BildParallelisierungsInterface1();
    ~BildParallelisierungsInterface1() override;

    BildParallelisierungsInterface1(const BildParallelisierungsInterface1&) = delete;
    BildParallelisierungsInterface1& operator=(const BildParallelisierungsInterface1&) = delete;

    [[nodiscard]] int Version(int* major, int* minor, int* patch) override;
    [[nodiscard]] int Reserve() override;
    [[nodiscard]] int SetzeBandParameter(int rand, int anzahl) override;
    [[nodiscard]] int HoleBandParameter(int* rand, int* anzahl) override;
    [[nodiscard]] int BaenderAufteilenSkaliert(int a, int q, const CI2Matrix* ein, CI2Matrix* aus, CI2Matrix* hilf) override;
    [[nodiscard]] int BaenderAufteilen(const CI2Matrix* ein, CI2Matrix* aus, CI2Matrix* hilf) override;
    [[nodiscard]] int HoleBaender(int* anzahl, CI2Matrix** ein, CI2Matrix** aus, CBereich_Offset** bereiche) override;
    [[nodiscard]] int EinfuegenRechtsInLinks(CI2Matrix* links, const CI2Matrix* rechts) override;
    CTimeTable* HoleZeitprotokoll() override;

    int Rand = 0;
    int AnzahlSollBaender = 1;
    // The margin the last split used (even).
    int RandGerade = 0;
    int AnzahlBaender = 1;
    // Output band height of the last split; the copy-back's row step.
    int BandHoehe = 0;
    CBereich_Offset Bereiche[kMaxBaender];
    CI2Matrix EingangsBaender[kMaxBaender] = {};
    CI2Matrix AusgangsBaender[kMaxBaender] = {};

private:
    // Fills the arrays for n bands of input height h with margin M, output
    // height m with margin t; 5 when a view would leave its image (nothing
    // is then changed).
    [[nodiscard]] int Aufteilen(int n, int h, int M, int m, int t, const CI2Matrix& ein, CI2Matrix& aus, CI2Matrix* hilf);

    std::unique_ptr<CTimeTable> zeitprotokoll;
};

// A splitter with margin 0, one band and its own timing log.
BildParallelisierungsInterface1* ErzeugeBildParallelisierungsInterface1();
