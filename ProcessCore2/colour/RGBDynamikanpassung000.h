#pragma once

struct CI2Matrix;

// In-place tone adaptation of an RGB image held as three 16-bit planes: an
// offset taken from a reference level is subtracted, the rest stretched to
// full scale, and the weighted luminance remapped linearly so that the
// reference lands on a fraction of itself while full scale stays full
// scale. The three channels of a pixel share one factor, which keeps hue
// and saturation. One object is single-threaded; one object per band of a
// frame gives the same bytes as one object over the frame.
class RGBDynamikanpassungIfc {
public:
    virtual ~RGBDynamikanpassungIfc() = default;
    // The pixel count is r's; planes of another size, or without samples,
    // are left alone. 0.
    [[nodiscard]] virtual int Anpassen(int referenz, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) = 0;
    // Anpassen, then referenz becomes the level the reference now lies at. 0.
    [[nodiscard]] virtual int AnpassenMitReferenz(int& referenz, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) = 0;
    // ZielAnteil, SchwarzAnteil, GewichtR, GewichtG, GewichtB. 0.
    [[nodiscard]] virtual int SetzeParameter(const double p[5]) = 0;
    [[nodiscard]] virtual int HoleParameter(double p[5]) = 0;
    [[nodiscard]] virtual int SetzeGwMax(const int& wert) = 0;
};

class RGBDynamikanpassung000 : public RGBDynamikanpassungIfc {
public:
    [[nodiscard]] int Anpassen(int referenz, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
    [[nodiscard]] int AnpassenMitReferenz(int& referenz, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
    int SetzeParameter(const double p[5]) override;
    [[nodiscard]] int HoleParameter(double p[5]) override;
    int SetzeGwMax(const int& wert) override;

    int GwMax = 0x3fff;
    double ZielAnteil = 0.125;
    double SchwarzAnteil = 0.5;
    double GewichtR = 0.2989;
    double GewichtG = 0.5866;
    double GewichtB = 0.1145;

protected:
    // The quantities both forms share, from the reference level.
    struct Linie {
        int M, L;
        double s, o, t;
        bool schwarz; // the black offset reaches full scale: all becomes 0
    };
    Linie Berechne(int referenz) const;
    [[nodiscard]] static bool Passend(const CI2Matrix& r, const CI2Matrix& g, const CI2Matrix& b);
};

// The same in single precision, dividing through the shared reciprocal
// table instead of by the luminance.
class RGBDynamikanpassung001 : public RGBDynamikanpassung000 {
public:
    int Anpassen(int referenz, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
};
