#include "BlemishClusterSuche5.h"

#include "ZweikanalFenster.h"

#include <algorithm>
#include <cmath>

BlemishClusterSuche5::BlemishClusterSuche5(AblaufUeberwachung* monitor) : BlemishClusterSuche4(monitor)
{
    startFenster = 20;
    // The histogram runs without Initialisieren; it needs dark-row
    // thresholds from the start.
    for (int i = 0; i < 4; ++i)
        festeSchwellen[i] = faktoren[i] * 100.0;
}

int BlemishClusterSuche5::Initialisieren()
{
    BlemishClusterSuche4::Initialisieren();
    pegelGrenze = 100.0;
    for (int i = 0; i < 4; ++i)
        festeSchwellen[i] = faktoren[i] * 100.0;
    return 1;
}

void BlemishClusterSuche5::Schwellen5(double level, double* thresholds) const
{
    for (int i = 0; i < 4; ++i)
        thresholds[i] = level > pegelGrenze ? level * faktoren[i] : festeSchwellen[i];
}

int BlemishClusterSuche5::SchwellenA(double level)
{
    Schwellen5(level, schwellenA);
    return 1;
}

int BlemishClusterSuche5::SchwellenB(double level)
{
    Schwellen5(level, schwellenB);
    return 1;
}

int BlemishClusterSuche5::Fenster(const uint16_t* p, int e, int dir)
{
    const ZweikanalGerade g = ZweikanalGeradeAnpassen([&](int offset) { return p[dir * (e + offset)]; });
    zaehlerA = 0;
    zaehlerB = 0;
    steigungA = g.steigungA;
    steigungB = g.steigungB;
    pegelA = g.pegelA;
    pegelB = g.pegelB;
    SchwellenA(pegelA);
    SchwellenB(pegelB);

    // The window is judged against the tracking band around the line.
    auto band = [this](double expected, double& upper, double& lower) {
        if (expected > pegelGrenze) {
            upper = expected * faktoren[ObenNachfuehrung];
            lower = expected * faktoren[UntenNachfuehrung];
        } else {
            upper = festeSchwellen[ObenNachfuehrung];
            lower = festeSchwellen[UntenNachfuehrung];
        }
    };
    int m = -1;
    for (int k = 1; k <= 10; ++k) {
        const int i = e + 2 * (k - 1);
        double upper = 0.0, lower = 0.0;
        const double ea = k * steigungA + g.achseA;
        band(ea, upper, lower);
        const double xa = p[dir * i] - ea;
        if (xa > upper || xa < -lower)
            m = std::max(m, i);
        const double eb = k * steigungB + g.achseB;
        band(eb, upper, lower);
        const double xb = p[dir * (i + 1)] - eb;
        if (xb > upper || xb < -lower)
            m = std::max(m, i + 1);
    }
    return m;
}

int BlemishClusterSuche5::ZeilenStartVorwaerts()
{
    const uint16_t* p = zeile + pos;
    pegelA = pegelB = steigungA = steigungB = 0.0;
    const int start = FensterSchieben(segmentLaenge - pos, 20, [&](int e) { return Fenster(p, e, 1); });
    pos += start + 20;
    return start + 20;
}

int BlemishClusterSuche5::ZeilenStartRueckwaerts()
{
    const uint16_t* q = zeile + pos;
    pegelA = pegelB = steigungA = steigungB = 0.0;
    const int start = FensterSchieben(pos + 1, 20, [&](int e) { return Fenster(q, e, -1); });
    pos -= start + 20;
    return start + 20;
}

double BlemishClusterSuche5::Gewicht(double x, const double* t, int& counter) const
{
    const int c = counter;
    // Outliers are judged first so that they count as the side they lie on
    // even where a deviation threshold exceeds the tracking band.
    bool oben = false;
    if (x > t[ObenAbweichung])
        oben = true;
    else if (x < -t[UntenAbweichung])
        oben = false;
    else if (x > t[ObenNachfuehrung])
        oben = true;
    else if (x < -t[UntenNachfuehrung])
        oben = false;
    else {
        counter = 0;
        return 1.0;
    }
    counter = c + 1;
    if (c >= 3)
        return 1.0;
    // Damping only: a pixel between the deviation threshold and the
    // tracking band would otherwise get a weight above 1 and pull the level
    // harder than an ordinary pixel, so that the next ordinary pixels of a
    // barely hot one were marked as well.
    return std::min(1.0, oben ? t[ObenNachfuehrung] / x : t[UntenNachfuehrung] / -x);
}

double BlemishClusterSuche5::GewichtA(double x)
{
    if (Ausreisser(x, schwellenA))
        markZeile[pos] = 1;
    return Gewicht(x, schwellenA, zaehlerA);
}

double BlemishClusterSuche5::GewichtB(double x)
{
    if (Ausreisser(x, schwellenB))
        markZeile[pos] = 1;
    return Gewicht(x, schwellenB, zaehlerB);
}

int BlemishClusterSuche5::TrendNachfuehren(double v, double& level, double& slope, double e)
{
    const double neu = (slope + level) * e + (1.0 - e) * v;
    slope = (neu - level) * (1.0 - e) + slope * e;
    level = neu;
    return 1;
}

void BlemishClusterSuche5::Pixel(int channel)
{
    const double v = zeile[pos];
    double& level = channel == 0 ? pegelA : pegelB;
    double& slope = channel == 0 ? steigungA : steigungB;
    const double g = channel == 0 ? GewichtA(v - level) : GewichtB(v - level);
    const double e = 1.0 - (1.0 - gewicht) * g;
    TrendNachfuehren(v, level, slope, e);
    if (channel == 0)
        SchwellenA(level);
    else
        SchwellenB(level);
}

// As in the plain search, a second pixel past the segment (odd widths) is
// left alone rather than read from the next row.
int BlemishClusterSuche5::SchrittVorwaerts()
{
    for (int channel = 0; channel < 2 && pos < segmentLaenge; ++channel, ++pos)
        Pixel(channel);
    return 1;
}

int BlemishClusterSuche5::SchrittRueckwaerts()
{
    for (int channel = 0; channel < 2 && pos > -1; ++channel, --pos)
        Pixel(channel);
    return 1;
}

int BlemishClusterSuche5::StatistikSchritt()
{
    for (int channel = 0; channel < 2 && pos < segmentLaenge; ++channel, ++pos) {
        double& level = channel == 0 ? pegelA : pegelB;
        double& slope = channel == 0 ? steigungA : steigungB;
        double* t = channel == 0 ? schwellenA : schwellenB;
        int& counter = channel == 0 ? zaehlerA : zaehlerB;
        const double v = zeile[pos];
        const double x = v - level;
        const double divisor = level == 0.0 ? 0.001 : level;
        const double bt = (x / divisor + 1.0) * 1000.0;
        const int bin = bt <= 0.0 ? 0 : bt >= double(histBins) ? histBins - 1 : int(bt);
        histogramm[bin] += 1;
        double g = 1.0;
        if (x > t[ObenNachfuehrung]) {
            g = counter < 3 ? t[ObenNachfuehrung] / x : 1.0;
            ++counter;
        } else if (x < -t[UntenNachfuehrung]) {
            g = counter < 3 ? t[UntenNachfuehrung] / -x : 1.0;
            ++counter;
        } else {
            counter = 0;
        }
        TrendNachfuehren(v, level, slope, 1.0 - (1.0 - gewicht) * g);
        Schwellen5(level, t);
    }
    return 1;
}
