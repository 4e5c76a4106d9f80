#pragma once

#include "RGBrgbErweiterung000.h"

#include <memory>

class CIE_XYZ;
class DMatrix;
class FarbTripelVektor;
class RGBErweiterungVektor;

// Calibration models that fit chromaticities instead of XYZ, built for the
// 240-field chart (12 x 20): x and y from the chromaticity terms of the
// camera triple, the intensity I = X + Y + Z from its plain RGB terms. The
// coefficient matrix is 3 x N2 (rows 0 and 2 over the N2 chromaticity
// terms, row 1 over the RGB terms, zero beyond them).
//
// The root holds the term object without owning it; the numbered models
// own theirs (3, 6 and 9 chromaticity terms for 001, 002 and 003).
//
// Fits: the camera list is first equalised against the targets over the
// chart layout (it is rewritten), entries von .. bis - 1 are left out when
// bis >= von, fehler receives target - model in Lab per entry relative to
// the chart's white field (entry 113, entry 0 in shorter lists), and weiss
// the model's XYZ of that field. 1; -1 with nothing changed when there is
// no term object, a list is empty or the two lists differ in length.
class KalibriereKoeffModellxIy000 {
public:
    KalibriereKoeffModellxIy000() = default;
    explicit KalibriereKoeffModellxIy000(RGBrgbErweiterung000* erweiterung) : Erweiterung(erweiterung) {}
    virtual ~KalibriereKoeffModellxIy000() = default;
    KalibriereKoeffModellxIy000(const KalibriereKoeffModellxIy000&) = delete;
    KalibriereKoeffModellxIy000& operator=(const KalibriereKoeffModellxIy000&) = delete;

    // Empties out and appends each entry's RGB (chromaticity) terms.
    [[nodiscard]] virtual int ErweitereVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out);
    [[nodiscard]] virtual int ErweitereChromaVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out);
    [[nodiscard]] virtual int KalibriereGleichBereich(FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss, int von,
                                        int bis, DMatrix& koeff, FarbTripelVektor& fehler);
    // The same fit: intensity has no Lab weighting of its own.
    [[nodiscard]] virtual int KalibriereLabGewichtBereich(FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                            int von, int bis, DMatrix& koeff, FarbTripelVektor& fehler);

    RGBrgbErweiterung000* Erweiterung = nullptr;
};

// The same family with the luminance Y in place of the intensity; its
// Lab-weighted fit weights each entry by how far a step in x, Y or y moves
// it in Lab.
class KalibriereKoeffModellxYy000 {
public:
    KalibriereKoeffModellxYy000() = default;
    explicit KalibriereKoeffModellxYy000(RGBrgbErweiterung000* erweiterung) : Erweiterung(erweiterung) {}
    virtual ~KalibriereKoeffModellxYy000() = default;
    KalibriereKoeffModellxYy000(const KalibriereKoeffModellxYy000&) = delete;
    KalibriereKoeffModellxYy000& operator=(const KalibriereKoeffModellxYy000&) = delete;

    [[nodiscard]] virtual int ErweitereVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out);
    [[nodiscard]] virtual int ErweitereChromaVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out);
    [[nodiscard]] virtual int KalibriereGleichBereich(FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss, int von,
                                        int bis, DMatrix& koeff, FarbTripelVektor& fehler);
    [[nodiscard]] virtual int KalibriereLabGewichtBereich(FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                            int von, int bis, DMatrix& koeff, FarbTripelVektor& fehler);

    RGBrgbErweiterung000* Erweiterung = nullptr;
};

// The numbered models own the term object they are built on; the owning
// member is a base so that it exists before the model's root points at it.
namespace chromamodell {
template <class Satz>
struct EigenerSatz {
    std::unique_ptr<Satz> eigener = std::make_unique<Satz>();
};
} // namespace chromamodell

#define PC2_CHROMAMODELL(familie, nummer, satz)                                                                    \
    class KalibriereKoeffModell##familie##nummer : private chromamodell::EigenerSatz<satz>,                       \
                                                   public KalibriereKoeffModell##familie##000 {                   \
    public:                                                                                                        \
        KalibriereKoeffModell##familie##nummer() : KalibriereKoeffModell##familie##000(eigener.get()) {}          \
    };

PC2_CHROMAMODELL(xIy, 001, RGBrgbErweiterung001)
PC2_CHROMAMODELL(xIy, 002, RGBrgbErweiterung002)
PC2_CHROMAMODELL(xIy, 003, RGBrgbErweiterung003)
PC2_CHROMAMODELL(xYy, 001, RGBrgbErweiterung001)
PC2_CHROMAMODELL(xYy, 002, RGBrgbErweiterung002)
PC2_CHROMAMODELL(xYy, 003, RGBrgbErweiterung003)

#undef PC2_CHROMAMODELL
