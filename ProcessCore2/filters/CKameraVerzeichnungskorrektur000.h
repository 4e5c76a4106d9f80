#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <memory>

// Lens distortion correction of three 16-bit planes: a pinhole model with
// radial (k1, k2, k3) and tangential (p1, p2) coefficients gives, once, the
// source position of every output pixel as an integer column and row and two
// fractions in 1/512 pixel; each correction then remaps the planes through
// these tables.
class CKameraVerzeichnungskorrektur000 {
public:
    struct Tabelle {
        int rows = 0;
        int columns = 0;
        std::unique_ptr<int16_t[]> data;
    };

    CKameraVerzeichnungskorrektur000() = default;
    virtual ~CKameraVerzeichnungskorrektur000() = default;

    // Type 0 uses k1, k2, p1, p2; type 1 adds k3.
    int SetKameraParameter(const double* matrix, int typ, const double* koeffizienten, int breite, int hoehe);
    // 2 (flag cleared) when the tables cannot be allocated.
    int TabellenBerechnen();
    // -1 (nothing written) before the tables are built or when a size
    // differs from them.
    int KorrekturBilinear(const C3I2Matrizen& ein, C3I2Matrizen& aus) const;
    [[nodiscard]] int KorrekturNaechsterNachbar(const C3I2Matrizen& ein, C3I2Matrizen& aus) const;

    double kameraMatrix[9] = {};
    int typ = 0;
    double verzeichnung[10] = {};
    int W = 0;
    int H = 0;
    int tabellenGebaut = 0;
    Tabelle quellSpalte;
    Tabelle quellZeile;
    Tabelle spaltenAnteil;
    Tabelle zeilenAnteil;

private:
    [[nodiscard]] bool Passt(const C3I2Matrizen& ein, const C3I2Matrizen& aus) const;
};
