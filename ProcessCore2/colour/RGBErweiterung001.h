#pragma once

#include "RGBErweiterung000.h"

#include <memory>

class DVektor;
class FarbTripel;

// Term sets that expand a camera triple (R, G, B) into the terms a
// calibration model's 3 x N matrix multiplies. Sums used as divisors
// (R + G + B, the channel pairs, the sum times a channel) count as 1 when
// they are 0, so black expands to finite terms. All operations return 1.
class RGBErweiterung001 : public RGBErweiterung000 {
public:
    RGBErweiterung001();

    [[nodiscard]] virtual int Erweitere(double R, double G, double B, double* terme) = 0;
    [[nodiscard]] virtual int ErweitereInt(int R, int G, int B, double* terme);
    // Into out's data, which grows to the set's term count when shorter.
    virtual int ErweitereIntVektor(int R, int G, int B, DVektor& out);
    // Into this object's own Terme.
    [[nodiscard]] virtual int ErweitereTripel(const FarbTripel& rgb);
};

#define PC2_TERMSATZ(nummer, anzahl)                                                                                \
    class RGBErweiterung##nummer : public RGBErweiterung001 {                                                      \
    public:                                                                                                        \
        static constexpr int kAnzahl = anzahl;                                                                     \
        RGBErweiterung##nummer() { AnzahlTerme = kAnzahl; }                                                        \
        int Erweitere(double R, double G, double B, double* terme) override;                                       \
    };

// R, G, B
PC2_TERMSATZ(002, 3)
// R, G, B, RG/s, RB/s, GB/s
PC2_TERMSATZ(003, 6)
// 003, then R^2/(G+B), G^2/(R+B), B^2/(R+G)
PC2_TERMSATZ(004, 9)
// 004, then RGB/s^2, R^2G/(sB), R^2B/(sG), G^2R/(sB), G^2B/(sR), B^2R/(sG), B^2G/(sR)
PC2_TERMSATZ(005, 16)
// R, G, B, the squares, the pair products, the cubes, R^2G, G^2R, B^2R, R^2B, G^2B, B^2G, RGB, 1
PC2_TERMSATZ(006, 20)
// R, G, B, R^2, G^2, B^2
PC2_TERMSATZ(007, 6)
// R, G, B, R^2, G^2, B^2, RG, RB, GB, RGB, 1
PC2_TERMSATZ(008, 11)
// R, G, B and the chromaticities r, g, b
PC2_TERMSATZ(009, 6)
// 009, then r^2, g^2, b^2
PC2_TERMSATZ(010, 9)
// 010, then r^3, g^3, b^3
PC2_TERMSATZ(011, 12)
// R, G, B, R^2/s, G^2/s, B^2/s, R^3/s^2, G^3/s^2, B^3/s^2
PC2_TERMSATZ(012, 9)
// 012, then R^4/s^3, G^4/s^3, B^4/s^3
PC2_TERMSATZ(013, 12)
// R, G, B, R^2/s, G^2/s, B^2/s
PC2_TERMSATZ(014, 6)
// R, G, B, then 014's ratio terms of the triple divided by 256
PC2_TERMSATZ(015, 6)

#undef PC2_TERMSATZ

// The term set a calibration number selects (set 002 for numbers outside
// the table), and the set itself by that number.
int TermSatzAusKalibrierNummer(int kalibrierNummer);
std::unique_ptr<RGBErweiterung001> ErzeugeRGBErweiterung(int kalibrierNummer);
