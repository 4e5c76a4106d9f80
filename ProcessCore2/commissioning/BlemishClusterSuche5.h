#pragma once

#include "BlemishClusterSuche4.h"

// Direction-sorting search whose row level follows a linear trend and
// resists deviating pixels: each start window is a least-squares line over
// 20 pixels, every pixel updates level and slope by double exponential
// smoothing, and pixels beyond the tracking band pull less the farther they
// lie - but only the first three of a run, so that a lasting change of
// level is still taken over. An outlier among those first three does not
// pull at all: the level keeps its course. In dark rows (level up to 100)
// the thresholds are fixed counts, since fractions of a near-zero level
// would mark noise.
//
// The marking pass runs its rows in bands on all cores; each row keeps its
// level, slope and counters in locals, so the marks are the same for any
// number of threads.
class BlemishClusterSuche5 : public BlemishClusterSuche4 {
public:
    explicit BlemishClusterSuche5(AblaufUeberwachung* monitor);

    [[nodiscard]] int Initialisieren() override;
    int ZeilenStartVorwaerts() override;
    int SchrittVorwaerts() override;
    int ZeilenStartRueckwaerts() override;
    int SchrittRueckwaerts() override;
    int StatistikSchritt() override;

    // Weight of a deviation x; marks the current pixel when it is an outlier.
    virtual double GewichtA(double x);
    virtual double GewichtB(double x);
    virtual int TrendNachfuehren(double v, double& level, double& slope, double e);
    virtual int SchwellenA(double level);
    virtual int SchwellenB(double level);

    double steigungA = 0.0;
    double steigungB = 0.0;
    int zaehlerA = 0;
    int zaehlerB = 0;
    double festeSchwellen[4] = {};
    double pegelGrenze = 100.0;

protected:
    void MarkierungsDurchlauf() override;

private:
    void Schwellen5(double level, double* thresholds) const;
    // Fits both channels' lines to the window of 20 pixels at p[dir * e],
    // dir * e + dir, ...; returns the largest outlier offset or -1.
    [[nodiscard]] int Fenster(const uint16_t* p, int e, int dir);
    void Pixel(int channel);
};
