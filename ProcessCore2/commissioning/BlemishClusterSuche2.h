#pragma once

#include "CI2Matrix.h"

#include <cstdint>

// Deviation maps: the forward and backward row passes of the cluster
// search, with the per-pixel outcome written into three caller images
// instead of a decision. Each row's even and odd pixels (the two colours of
// a Bayer row) follow their own level. A pass writes nothing for the pixels
// of its own start window; those and every pixel that no pass reaches keep
// the fill value.
//
// BlemishClusterSuche2: absolute deviation, the sample, and the relative
// deviation in thousandths of the level (at most 10000), from a mean level;
// the backward pass overwrites the forward one.
class BlemishClusterSuche2 {
public:
    BlemishClusterSuche2() = default;
    virtual ~BlemishClusterSuche2() = default;
    BlemishClusterSuche2(const BlemishClusterSuche2&) = delete;
    BlemishClusterSuche2& operator=(const BlemishClusterSuche2&) = delete;

    // 1; 0 without writing when an image is missing or a result image does
    // not have the input's size.
    [[nodiscard]] virtual int Suche(const CI2Matrix* input, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third);
    virtual int Initialisieren();
    virtual int ZeigerSetzen();
    virtual int ZeilenStartVorwaerts();
    virtual int SchrittVorwaerts();
    virtual int ZeilenStartRueckwaerts();
    virtual int SchrittRueckwaerts();
    // doubles[2] deviation factor, doubles[3] tracking factor, in percent.
    [[nodiscard]] virtual int SetzeParameter(const int* ints, const double* doubles);
    virtual int HoleParameter(int* ints, double* doubles);

    const CI2Matrix* eingabe = nullptr;
    CI2Matrix* ergebnis[3] = {nullptr, nullptr, nullptr};
    int rows = 0;
    int cols = 0;
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    double pegelA = 0.0;
    double pegelB = 0.0;
    double abweichungsSchwelleA = 0.0;
    double nachfuehrSchwelleA = 0.0;
    double abweichungsSchwelleB = 0.0;
    double nachfuehrSchwelleB = 0.0;
    double gewicht = 0.8;
    double abweichungsFaktor = 0.1;
    double nachfuehrFaktor = 0.4;
    int fuellWert = 0x3fff;

protected:
    // Cursor: the current row and the position in it; the pass's segment
    // runs over the whole row.
    int zeile = 0;
    int pos = 0;
    const uint16_t* Zeile() const { return eingabe->data + std::size_t(zeile) * std::size_t(cols); }
    uint16_t& Ergebnis(int k, int p) { return ergebnis[k]->data[std::size_t(zeile) * std::size_t(cols) + std::size_t(p)]; }
    // Relative deviation in thousandths of |level|, at most 10000; a pixel
    // on a zero level deviates by 0, any other by the maximum.
    static uint16_t Relativ(double b, double level);
    void SchwellenA(double level);
    void SchwellenB(double level);
    // One pixel of the mean-level pass.
    void MittelSchritt(int p, double& level, double& abw, double& nach);
    [[nodiscard]] int MittelFensterVorwaerts();
    [[nodiscard]] int MittelFensterRueckwaerts();
    [[nodiscard]] int MittelFenster(bool vorwaerts);
};

// Relative deviation from a level that follows a linear trend (double
// exponential smoothing); forward into the first image, backward into the
// third. Below the level limit the thresholds are fixed numbers.
class BlemishClusterSuche2a : public BlemishClusterSuche2 {
public:
    int Initialisieren() override;
    int ZeilenStartVorwaerts() override;
    int SchrittVorwaerts() override;
    int ZeilenStartRueckwaerts() override;
    int SchrittRueckwaerts() override;
    // Weight of a pixel beyond the tracking band: 0 for the first, T / b for
    // the next two, 1 from the fourth on; 1 inside the band (the counter
    // then returns to 0).
    virtual double Gewicht(double b, double t, int& zaehler);
    virtual int TrendNachfuehren(double v, double& level, double& slope, double e);

    double steigungA = 0.0;
    double steigungB = 0.0;
    int zaehlerA = 0;
    int zaehlerB = 0;
    double festeAbweichung = 0.0;
    double festeNachfuehrung = 0.0;
    double pegelGrenze = 100.0;

protected:
    // What a step writes for one pixel: the relative deviation here, the
    // level before the update in 2b.
    virtual uint16_t Wert(double v, double b, double levelBefore);
    void TrendSchritt(int p, int bild, double& level, double& slope, int& zaehler, double& abw, double& nach);
    [[nodiscard]] int FitFenster(bool vorwaerts);
};

// The trend-following level itself, forward and backward.
class BlemishClusterSuche2b : public BlemishClusterSuche2a {
protected:
    uint16_t Wert(double v, double b, double levelBefore) override;
};
