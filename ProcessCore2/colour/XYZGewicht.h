#pragma once

#include <vector>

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

    int kapazitaet = 0;
    int anzahl = 0;
    std::vector<XYZGewicht> eintraege;
};
