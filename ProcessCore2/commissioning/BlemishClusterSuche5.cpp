#include "BlemishClusterSuche5.h"

#include "BandRunner.h"
#include "ZweikanalFenster.h"

#include <algorithm>
#include <cmath>

namespace {

// One channel of a row under way: its level, slope, run of pixels beyond
// the tracking band and thresholds.
struct Kanal {
    double pegel = 0.0;
    double steigung = 0.0;
    int zaehler = 0;
    double schwellen[4] = {};
};

enum { OA = BlemishClusterSuche3::ObenAbweichung, ON = BlemishClusterSuche3::ObenNachfuehrung,
       UA = BlemishClusterSuche3::UntenAbweichung, UN = BlemishClusterSuche3::UntenNachfuehrung };

// The tracking of one row with its state in locals: the marking pass runs
// rows on several threads, and the search object only lends its settings.
struct Trend {
    double faktoren[4];
    double fest[4];
    double grenze;
    double gewicht;

    void Schwellen(double level, double* t) const
    {
        for (int i = 0; i < 4; ++i)
            t[i] = level > grenze ? level * faktoren[i] : fest[i];
    }

    static double Gewicht(double x, const double* t, int& counter)
    {
        const int c = counter;
        // Outliers are judged first so that they count as the side they lie
        // on even where a deviation threshold exceeds the tracking band.
        bool oben = false;
        bool ausreisser = false;
        if (x > t[OA])
            oben = ausreisser = true;
        else if (x < -t[UA])
            ausreisser = true;
        else if (x > t[ON])
            oben = true;
        else if (x < -t[UN])
            oben = false;
        else {
            counter = 0;
            return 1.0;
        }
        counter = c + 1;
        if (c >= 3)
            return 1.0;
        // A damped outlier must not move the level at all: even a few
        // percent of a hot pixel's excess, carried on by the slope, push the
        // level past the next same-colour pixels, which are then marked as
        // well. With weight 0 the level only advances by its slope.
        if (ausreisser)
            return 0.0;
        // Damping only: a pixel between the deviation threshold and the
        // tracking band would otherwise get a weight above 1 and pull the
        // level harder than an ordinary pixel.
        return std::min(1.0, oben ? t[ON] / x : t[UN] / -x);
    }

    static void Nachfuehren(double v, double& level, double& slope, double e)
    {
        const double neu = (slope + level) * e + (1.0 - e) * v;
        slope = (neu - level) * (1.0 - e) + slope * e;
        level = neu;
    }

    void Pixel(Kanal& k, double v, uint8_t& mark) const
    {
        const double x = v - k.pegel;
        if (x > k.schwellen[OA] || x < -k.schwellen[UA])
            mark = 1;
        const double g = Gewicht(x, k.schwellen, k.zaehler);
        Nachfuehren(v, k.pegel, k.steigung, 1.0 - (1.0 - gewicht) * g);
        Schwellen(k.pegel, k.schwellen);
    }

    // Fits both channels' lines to the window of 20 pixels at p[dir * e],
    // p[dir * (e + 1)], ...; returns the largest outlier offset or -1.
    [[nodiscard]] int Fenster(const uint16_t* p, int e, int dir, Kanal& a, Kanal& b) const
    {
        const ZweikanalGerade g = ZweikanalGeradeAnpassen([&](int offset) { return p[dir * (e + offset)]; });
        a.zaehler = 0;
        b.zaehler = 0;
        a.steigung = g.steigungA;
        b.steigung = g.steigungB;
        a.pegel = g.pegelA;
        b.pegel = g.pegelB;
        Schwellen(a.pegel, a.schwellen);
        Schwellen(b.pegel, b.schwellen);

        // The window is judged against the tracking band around the line.
        auto band = [this](double expected, double& upper, double& lower) {
            if (expected > grenze) {
                upper = expected * faktoren[ON];
                lower = expected * faktoren[UN];
            } else {
                upper = fest[ON];
                lower = fest[UN];
            }
        };
        int m = -1;
        for (int k = 1; k <= 10; ++k) {
            const int i = e + 2 * (k - 1);
            double upper = 0.0, lower = 0.0;
            const double ea = k * a.steigung + g.achseA;
            band(ea, upper, lower);
            const double xa = p[dir * i] - ea;
            if (xa > upper || xa < -lower)
                m = std::max(m, i);
            const double eb = k * b.steigung + g.achseB;
            band(eb, upper, lower);
            const double xb = p[dir * (i + 1)] - eb;
            if (xb > upper || xb < -lower)
                m = std::max(m, i + 1);
        }
        return m;
    }

    // The start window from p along len pixels in direction dir; returns
    // the pixels it takes.
    [[nodiscard]] int Start(const uint16_t* p, int len, int dir, Kanal& a, Kanal& b) const
    {
        a = Kanal{};
        b = Kanal{};
        return FensterSchieben(len, 20, [&](int e) { return Fenster(p, e, dir, a, b); }) + 20;
    }

    // Marks the outliers of a row of n pixels from both ends; 6 when the two
    // start windows together take more than the row.
    [[nodiscard]] int Zeile(const uint16_t* z, uint8_t* m, int n) const
    {
        Kanal a, b;
        int pos = Start(z, n, 1, a, b);
        const int vorne = pos;
        // A second pixel past the row (odd widths) is left alone rather
        // than read from the next row.
        while (pos < n) {
            Pixel(a, z[pos], m[pos]);
            if (++pos < n)
                Pixel(b, z[pos], m[pos]);
            ++pos;
        }
        pos = n - 1;
        const int hinten = Start(z + pos, pos + 1, -1, a, b);
        pos -= hinten;
        if (vorne + hinten > n)
            return 6;
        while (pos > -1) {
            Pixel(a, z[pos], m[pos]);
            if (--pos > -1)
                Pixel(b, z[pos], m[pos]);
            --pos;
        }
        return 0;
    }
};

Trend TrendVon(const BlemishClusterSuche5& s)
{
    const double* f = s.faktoren;
    const double* t = s.festeSchwellen;
    return Trend{{f[0], f[1], f[2], f[3]}, {t[0], t[1], t[2], t[3]}, s.pegelGrenze, s.gewicht};
}

} // namespace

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
    TrendVon(*this).Schwellen(level, thresholds);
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
    const Trend t = TrendVon(*this);
    Kanal a, b;
    const int m = t.Fenster(p, e, dir, a, b);
    zaehlerA = zaehlerB = 0;
    steigungA = a.steigung;
    steigungB = b.steigung;
    pegelA = a.pegel;
    pegelB = b.pegel;
    SchwellenA(pegelA);
    SchwellenB(pegelB);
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

double BlemishClusterSuche5::GewichtA(double x)
{
    if (Ausreisser(x, schwellenA))
        markZeile[pos] = 1;
    return Trend::Gewicht(x, schwellenA, zaehlerA);
}

double BlemishClusterSuche5::GewichtB(double x)
{
    if (Ausreisser(x, schwellenB))
        markZeile[pos] = 1;
    return Trend::Gewicht(x, schwellenB, zaehlerB);
}

int BlemishClusterSuche5::TrendNachfuehren(double v, double& level, double& slope, double e)
{
    Trend::Nachfuehren(v, level, slope, e);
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

void BlemishClusterSuche5::MarkierungsDurchlauf()
{
    // Checked before the first sample is read: two start windows must fit
    // into every row, or the windows would reach past it.
    if (height > 0 && cols < 2 * startFenster)
        throw 6;
    const Trend t = TrendVon(*this);
    // Rows are independent; a band writes only the marks of its own rows.
    const BandRunner bands{height, BandRunner::HeightFor(height, 64, 8), 0, cols};
    const int code = bands.Run(ueberwachung, [&](int first, int end) {
        for (int r = first; r < end; ++r) {
            const uint16_t* z = image->data + std::size_t(top + r) * std::size_t(cols) + std::size_t(left);
            uint8_t* m = markierung.get() + std::size_t(originRow + r) * std::size_t(markStride) +
                         std::size_t(originColumn);
            if (const int c = t.Zeile(z, m, width))
                return c;
            // Each band flags only its own rows.
            if (HatMarke(m, width))
                ZeileBelegen(originRow + r);
        }
        return 0;
    });
    if (code != 0)
        throw code;
    zeilenVerfolgt = true;
}
