#pragma once

#include "RGBErweiterung000.h"

#include <vector>

class CIE_XYZ;
class DMatrix;
class DVektor;
class XYZGewichtVektor;

// Growable list of expanded term vectors, one per measured colour. Reads
// outside 0 .. count - 1 give entry 0, and entry 0's term count stands for
// the whole list.
class RGBErweiterungVektor {
public:
    // No storage for a negative capacity.
    explicit RGBErweiterungVektor(int kapazitaet);
    virtual ~RGBErweiterungVektor() = default;

    RGBErweiterungVektor(const RGBErweiterungVektor&) = delete;
    RGBErweiterungVektor& operator=(const RGBErweiterungVektor&) = delete;

    // Appends the first n of the terms (n clamped to 0 .. 50), growing the
    // storage by 250 entries when full; the new count.
    int Add(int n, const double* terme);
    // Entry i, or entry 0 for an index outside the list; null only for a
    // list without storage.
    RGBErweiterung000* Eintrag(int i);
    const RGBErweiterung000* Eintrag(int i) const;
    // Entry 0's term count (within 0 .. 50); 0 for an empty list.
    int TermAnzahl() const;
    // Sets the capacity (0 for n < 0), keeping the entries that still fit.
    int Reserviere(int n);

    // N[i][j] = sum over the entries of w_k[c] t_k[i] t_k[j]: -1 out not
    // square, -2 out not e x e, else 1.
    [[nodiscard]] int NormalMatrix(const XYZGewichtVektor& gewichte, int kanal, DMatrix& out) const;
    // The same with one weight per entry: -3 as well when w is shorter
    // than the list.
    [[nodiscard]] int NormalMatrixGewichtet(const DVektor& w, DMatrix& out) const;
    // The white field (entry 113, entry 0 in short lists) in x, Y, y form:
    // Y from this list and koeff row 1, x and y from `chroma` and rows 0
    // and 2; out unchanged when koeff is not 3 x e of `chroma`. 1.
    // Entry k's XYZ from the x, Y, y prediction as above; 0 with out
    // unchanged when a list is empty or koeff does not fit, else 1.
    int PredictFromXYy(int k, const RGBErweiterungVektor& chroma, const DMatrix& koeff, CIE_XYZ& out) const;
    int TransformiereWeissfeld(const RGBErweiterungVektor& chroma, const DMatrix& koeff, CIE_XYZ& out) const;

    int kapazitaet = 0;
    int anzahl = 0;
    std::vector<RGBErweiterung000> eintraege;
};
