#pragma once

// Root of the term sets that expand a camera triple into the polynomial or
// ratio terms a calibration model multiplies by its coefficient matrix.
// The root holds only the terms of the last expansion; it is also the
// entry type of RGBErweiterungVektor.
class RGBErweiterung000 {
public:
    // Room for the largest term set and any that may follow.
    static constexpr int kMaxTerme = 50;

    RGBErweiterung000();
    virtual ~RGBErweiterung000() = default;
    RGBErweiterung000(const RGBErweiterung000&) = default;
    RGBErweiterung000& operator=(const RGBErweiterung000&) = default;

    // AnzahlTerme clamped to the array, for readers that index Terme with it.
    int Gueltig() const;

    int AnzahlTerme = 3;
    double Terme[kMaxTerme] = {};
};
