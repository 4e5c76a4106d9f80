#pragma once

#include <vector>

class FarbTripelVektor;
class IVektor;

// Weights of the X, Y and Z channel of one target colour in the
// calibration fits.
class XYZGewicht {
public:
    XYZGewicht() = default;
    XYZGewicht(double wx, double wy, double wz) : w{wx, wy, wz} {}
    virtual ~XYZGewicht() = default;
    XYZGewicht(const XYZGewicht&) = default;
    XYZGewicht& operator=(const XYZGewicht&) = default;

    double w[3] = {0.0, 0.0, 0.0};
};

// One weight triple per target colour, entry k belonging to target k;
// laid out and grown like the colour triple lists.
class XYZGewichtVektor {
public:
    // No storage for a negative capacity.
    explicit XYZGewichtVektor(int kapazitaet);
    virtual ~XYZGewichtVektor() = default;

    XYZGewichtVektor(const XYZGewichtVektor&) = delete;
    XYZGewichtVektor& operator=(const XYZGewichtVektor&) = delete;

    // Grows the storage by 250 entries when full; the new count.
    int Add(double wx, double wy, double wz);
    // Entry i, or entry 0 for an index outside the list; null only for a
    // list without storage.
    XYZGewicht* Eintrag(int i);
    const XYZGewicht* Eintrag(int i) const;

    // Zero weights exclude entries from a fit. Entries von .. bis - 1:
    // -2 with nothing changed when bis runs past the list, else 1.
    int LoescheBereich(int von, int bis);
    // Entries whose mask value is not 0, as far as both reach; 1.
    int LoescheMaske(const IVektor& maske);
    // After a first fit: the weights of entries whose Lab error exceeds
    // twice the RMS error (n - 1 degrees of freedom) are multiplied by 10,
    // so the next fit attends to them. The caller passes one error per
    // weight entry. 0.
    int Nachgewichten(const FarbTripelVektor& labFehler);

    int kapazitaet = 0;
    int anzahl = 0;
    std::vector<XYZGewicht> eintraege;
};

// Appends n equal weights (1, 1, 1); 1.
int HaengeEinsAn(int n, XYZGewichtVektor& out);
