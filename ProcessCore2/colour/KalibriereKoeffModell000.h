#pragma once

#include "RGBErweiterung001.h"

#include <memory>

class CIE_XYZ;
class DMatrix;
class FarbTripelVektor;
class IVektor;
class RGBErweiterungVektor;

// Calibration models: fit the 3 x N matrix that maps a term set's
// expansion of camera RGB to target XYZ over a colour chart, evaluate the
// fitted white and list each entry's remaining (dL*, da*, db*).
//
// Arguments of the fits: rgb the measured camera values, ziel the targets
// in the same order, weiss in and out (the mask fits measure against the
// white they are given where they need one before their own, and both
// forms leave the fitted model's white entry there), koeff resized to
// 3 x N, fehler one Lab difference per target. Mask variants exclude the
// entries whose mask value is not 0; range variants those from von to
// bis - 1 (none when bis < von). Each returns 1; lists without entries
// are refused with koeff and weiss unchanged and fehler emptied.
class KalibriereKoeffModell000 {
public:
    virtual ~KalibriereKoeffModell000() = default;
    KalibriereKoeffModell000(const KalibriereKoeffModell000&) = delete;
    KalibriereKoeffModell000& operator=(const KalibriereKoeffModell000&) = delete;

    // Empties out and appends the owned set's expansion of every entry.
    [[nodiscard]] virtual int ErweitereVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out);
    // Equal weights.
    [[nodiscard]] virtual int KalibriereGleichMaske(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                      const IVektor& maske, DMatrix& koeff, FarbTripelVektor& fehler);
    [[nodiscard]] virtual int KalibriereGleichBereich(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                        int von, int bis, DMatrix& koeff, FarbTripelVektor& fehler);
    // Weights by how far a unit of X, Y or Z moves each target in Lab.
    [[nodiscard]] virtual int KalibriereLabGewichtMaske(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                          const IVektor& maske, DMatrix& koeff, FarbTripelVektor& fehler);
    [[nodiscard]] virtual int KalibriereLabGewichtBereich(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                            CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                            FarbTripelVektor& fehler);
    // Lab weights, then a second fit with the outliers of the first ten
    // times heavier.
    [[nodiscard]] virtual int KalibriereNachgewichtetMaske(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                             CIE_XYZ& weiss, const IVektor& maske, DMatrix& koeff,
                                             FarbTripelVektor& fehler);
    [[nodiscard]] virtual int KalibriereNachgewichtetBereich(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                               CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                               FarbTripelVektor& fehler);
    // All three rows together on the Lab error linearised at each target.
    // The mask drops the entries beyond its length; a range reaching past
    // the list ends at its last entry.
    [[nodiscard]] virtual int KalibriereLabFitMaske(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                      const IVektor& maske, DMatrix& koeff, FarbTripelVektor& fehler);
    [[nodiscard]] virtual int KalibriereLabFitBereich(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                        int von, int bis, DMatrix& koeff, FarbTripelVektor& fehler);

    // The reference white's entry in the target lists (entry 0 when the
    // lists are shorter); the white patch of the 240-field chart.
    int WeissIndex = 113;
    std::unique_ptr<RGBErweiterung001> Erweiterung;

protected:
    explicit KalibriereKoeffModell000(std::unique_ptr<RGBErweiterung001> erweiterung);

private:
    struct Ausschluss;
    [[nodiscard]] int Fit(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss, const Ausschluss& aus,
            bool labGewichte, bool nachgewichtet, DMatrix& koeff, FarbTripelVektor& fehler);
    [[nodiscard]] int LabFit(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss, const Ausschluss& aus,
               DMatrix& koeff, FarbTripelVektor& fehler);
};

#define PC2_KALIBRIERMODELL(nummer)                                                                                \
    class KalibriereKoeffModell##nummer : public KalibriereKoeffModell000 {                                        \
    public:                                                                                                        \
        KalibriereKoeffModell##nummer() : KalibriereKoeffModell000(std::make_unique<RGBErweiterung##nummer>()) {}  \
    };

PC2_KALIBRIERMODELL(002)
PC2_KALIBRIERMODELL(003)
PC2_KALIBRIERMODELL(004)
PC2_KALIBRIERMODELL(005)
PC2_KALIBRIERMODELL(006)
PC2_KALIBRIERMODELL(007)
PC2_KALIBRIERMODELL(008)
PC2_KALIBRIERMODELL(009)
PC2_KALIBRIERMODELL(010)
PC2_KALIBRIERMODELL(011)
PC2_KALIBRIERMODELL(012)
PC2_KALIBRIERMODELL(013)
PC2_KALIBRIERMODELL(014)
PC2_KALIBRIERMODELL(015)

#undef PC2_KALIBRIERMODELL

// The model of the term set a calibration number selects.
std::unique_ptr<KalibriereKoeffModell000> ErzeugeKalibriereKoeffModell(int kalibrierNummer);
