/*
 * Writes, for each pixel the row passes reach, how it relates to a running level of its channel.
 * Suche checks the images, calls Initialisieren to fill the results, and then runs every row
 * forward and backward; a start window sets the levels and moves the cursor, and steps of two
 * pixels follow. Levels, thresholds and cursor are shared members, so a start method must run
 * before the steps of its pass. The derived classes keep this loop and override the start, the
 * steps and the written value.
 */
#include "BlemishClusterSuche2.h"

#include "ZweikanalFenster.h"

#include <algorithm>
#include <cmath>

namespace {

[[nodiscard]] bool Passend(const CI2Matrix* image, const CI2Matrix* input)
{
    return image && image->data && image->rows == input->rows && image->columns == input->columns;
}

} // namespace

uint16_t BlemishClusterSuche2::Relativ(double b, double level)
{
    const double l = std::fabs(level);
    if (l == 0.0)
        return b == 0.0 ? 0 : 10000;
    // A deviation of 30 on a level of 200 gives 150; the cap also keeps the conversion to 16 bits
    // in range.
    const double r = b * 1000.0 / l;
    return r < 10000.0 ? uint16_t(r) : 10000;
}

void BlemishClusterSuche2::SchwellenA(double level)
{
    abweichungsSchwelleA = level * abweichungsFaktor;
    nachfuehrSchwelleA = level * nachfuehrFaktor;
}

void BlemishClusterSuche2::SchwellenB(double level)
{
    abweichungsSchwelleB = level * abweichungsFaktor;
    nachfuehrSchwelleB = level * nachfuehrFaktor;
}

int BlemishClusterSuche2::Suche(const CI2Matrix* input, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
{
    if (!input || !input->data || !Passend(first, input) || !Passend(second, input) || !Passend(third, input))
        return 0;
    eingabe = input;
    ergebnis[0] = first;
    ergebnis[1] = second;
    ergebnis[2] = third;
    Initialisieren();
    for (zeile = 0; zeile < height; ++zeile) {
        pos = 0;
        ZeilenStartVorwaerts();
        while (pos < width) {
            SchrittVorwaerts();
            pos += 2;
        }
        // The backward pass starts from the last column, so channel A now means the pixels at the
        // cursor counted from the right, not necessarily the columns it held in the forward pass.
        pos = width - 1;
        ZeilenStartRueckwaerts();
        while (pos > -1) {
            SchrittRueckwaerts();
            pos -= 2;
        }
    }
    return 1;
}

int BlemishClusterSuche2::Initialisieren()
{
    rows = eingabe->rows;
    cols = eingabe->columns;
    top = 0;
    left = 0;
    height = std::max(rows, 0);
    width = std::max(cols, 0);
    // Clamping first keeps a fill value outside 16 bits from wrapping to an unrelated number.
    const uint16_t fill = uint16_t(std::clamp(fuellWert, 0, 0xffff));
    for (CI2Matrix* e : ergebnis)
        std::fill(e->data, e->data + e->Pixels(), fill);
    return 1;
}

int BlemishClusterSuche2::ZeigerSetzen()
{
    zeile = 0;
    pos = 0;
    return 1;
}

int BlemishClusterSuche2::MittelFenster(bool vorwaerts)
{
    // The window counts offsets in the direction of travel, and dir turns them into columns. One
    // routine thereby serves both passes, with len the number of pixels left up to the row's end
    // or start.
    const uint16_t* z = Zeile() + pos;
    const int len = vorwaerts ? width - pos : pos + 1;
    const int dir = vorwaerts ? 1 : -1;
    const int e = ZweikanalMittelFenster(
        len, [&](int offset) { return int(z[dir * offset]); }, pegelA, pegelB,
        [this] {
            SchwellenA(pegelA);
            SchwellenB(pegelB);
        },
        [this](double d) { return std::fabs(d) > pegelA * abweichungsFaktor; },
        [this](double d) { return std::fabs(d) > pegelB * abweichungsFaktor; });
    pos += dir * (e + 10);
    return 1;
}

int BlemishClusterSuche2::MittelFensterVorwaerts()
{
    return MittelFenster(true);
}

int BlemishClusterSuche2::MittelFensterRueckwaerts()
{
    return MittelFenster(false);
}

int BlemishClusterSuche2::ZeilenStartVorwaerts()
{
    return MittelFensterVorwaerts();
}

int BlemishClusterSuche2::ZeilenStartRueckwaerts()
{
    return MittelFensterRueckwaerts();
}

void BlemishClusterSuche2::MittelSchritt(int p, double& level, double& abw, double& nach)
{
    const double v = Zeile()[p];
    const double b = std::fabs(v - level);
    // All three results refer to the level before this pixel has changed it.
    Ergebnis(0, p) = uint16_t(std::min(b, 65535.0));
    Ergebnis(1, p) = uint16_t(v);
    Ergebnis(2, p) = Relativ(b, level);
    // Only a pixel inside both bands moves the level, so a defect cannot drag it along. With
    // weight 0.8, level 1000 and a sample of 1050 the level becomes 0.2 * 1050 + 0.8 * 1000 =
    // 1010, and both thresholds follow it.
    if (b <= abw && b < nach) {
        level = (1.0 - gewicht) * v + gewicht * level;
        abw = level * abweichungsFaktor;
        nach = level * nachfuehrFaktor;
    }
}

// The second pixel of a step is skipped where it would lie past the row
// (odd widths).
int BlemishClusterSuche2::SchrittVorwaerts()
{
    MittelSchritt(pos, pegelA, abweichungsSchwelleA, nachfuehrSchwelleA);
    if (pos + 1 < width)
        MittelSchritt(pos + 1, pegelB, abweichungsSchwelleB, nachfuehrSchwelleB);
    return 1;
}

int BlemishClusterSuche2::SchrittRueckwaerts()
{
    MittelSchritt(pos, pegelA, abweichungsSchwelleA, nachfuehrSchwelleA);
    if (pos - 1 >= 0)
        MittelSchritt(pos - 1, pegelB, abweichungsSchwelleB, nachfuehrSchwelleB);
    return 1;
}

// The percentages become fractions, so 10 is stored as 0.1. The entries doubles[0] and doubles[1]
// are not used, and the integer array is ignored.
int BlemishClusterSuche2::SetzeParameter(const int*, const double* doubles)
{
    abweichungsFaktor = doubles[2] * 0.01;
    nachfuehrFaktor = doubles[3] * 0.01;
    return 0;
}

int BlemishClusterSuche2::HoleParameter(int*, double* doubles)
{
    doubles[2] = abweichungsFaktor * 100.0;
    doubles[3] = nachfuehrFaktor * 100.0;
    return 0;
}

// ---- BlemishClusterSuche2a ----

int BlemishClusterSuche2a::Initialisieren()
{
    BlemishClusterSuche2::Initialisieren();
    pegelGrenze = 100.0;
    // The fixed thresholds equal those of a level of 100, the limit set above, so there is no jump
    // when a level crosses it. The default factors give 10 and 40.
    festeAbweichung = abweichungsFaktor * 100.0;
    festeNachfuehrung = nachfuehrFaktor * 100.0;
    return 1;
}

// Least-squares line over the ten pixels of each channel in a 20-pixel
// window; the level is the line's value at the first pixel after the
// window. The window moves past its last pixel outside the tracking
// band until it is clean or no longer fits.
int BlemishClusterSuche2a::FitFenster(bool vorwaerts)
{
    const uint16_t* z = Zeile();
    const int len = vorwaerts ? width - pos : pos + 1;
    const int dir = vorwaerts ? 1 : -1;
    auto px = [&](int offset) { return int(z[pos + dir * offset]); };
    // Levels, slopes and counters are cleared so that nothing from the previous row or pass
    // carries over.
    pegelA = pegelB = steigungA = steigungB = 0.0;
    zaehlerA = zaehlerB = 0;
    const int start = FensterSchieben(len, 20, [&](int e) {
        const ZweikanalGerade g = ZweikanalGeradeAnpassen([&](int offset) { return px(e + offset); });
        steigungA = g.steigungA;
        steigungB = g.steigungB;
        pegelA = g.pegelA;
        pegelB = g.pegelB;
        SchwellenA(pegelA);
        SchwellenB(pegelB);
        int m = -1;
        // k counts the pixels of one channel, so a slope is the change per step of two columns. An
        // outlier at k = 4 in channel B of a window at e = 0 yields offset 7; -1 means the window
        // is clean.
        for (int k = 1; k <= 10; ++k) {
            const double ea = k * steigungA + g.achseA, eb = k * steigungB + g.achseB;
            if (std::fabs(px(e + 2 * (k - 1)) - ea) > ea * nachfuehrFaktor)
                m = std::max(m, e + 2 * (k - 1));
            if (std::fabs(px(e + 2 * (k - 1) + 1) - eb) > eb * nachfuehrFaktor)
                m = std::max(m, e + 2 * (k - 1) + 1);
        }
        return m;
    });
    pos += dir * (start + 20);
    return 1;
}

int BlemishClusterSuche2a::ZeilenStartVorwaerts()
{
    return FitFenster(true);
}

int BlemishClusterSuche2a::ZeilenStartRueckwaerts()
{
    return FitFenster(false);
}

// Ignoring the first outlier keeps a lone defect out of the level, while a lasting change is taken
// over by the fourth pixel. With b = 100 and t = 40 throughout, the weights are 0, 0.4, 0.4 and 1.
double BlemishClusterSuche2a::Gewicht(double b, double t, int& zaehler)
{
    if (!(b > t)) {
        zaehler = 0;
        return 1.0;
    }
    const int c = zaehler++;
    if (c == 0)
        return 0.0;
    // A pixel exactly on the level can lie beyond a negative band; it is
    // trusted fully rather than divided by zero.
    if (c <= 2)
        return b > 0.0 ? t / b : 1.0;
    return 1.0;
}

int BlemishClusterSuche2a::TrendNachfuehren(double v, double& level, double& slope, double e)
{
    // The level is first extrapolated by its slope, then mixed with the sample. For level 1000,
    // slope 5, sample 1055 and e = 0.8 this gives 1005 * 0.8 + 0.2 * 1055 = 1015, and the slope
    // becomes 15 * 0.2 + 5 * 0.8 = 7.
    const double neu = (slope + level) * e + (1.0 - e) * v;
    // The slope needs the old level, so level may be replaced only afterwards.
    slope = (neu - level) * (1.0 - e) + slope * e;
    level = neu;
    return 1;
}

uint16_t BlemishClusterSuche2a::Wert(double, double b, double levelBefore)
{
    return Relativ(b, levelBefore);
}

// Levels of a dark frame can run below 0 or past the 16-bit range with the
// trend; the image keeps them clamped.
uint16_t BlemishClusterSuche2b::Wert(double, double, double levelBefore)
{
    if (!(levelBefore > 0.0))
        return 0;
    return levelBefore < 65535.0 ? uint16_t(levelBefore) : 65535;
}

void BlemishClusterSuche2a::TrendSchritt(int p, int bild, double& level, double& slope, int& zaehler, double& abw,
                                         double& nach)
{
    const double v = Zeile()[p];
    const double b = std::fabs(v - level);
    Ergebnis(1, p) = uint16_t(v);
    // The value is taken before the update below, otherwise the pixel would be compared with a
    // level it already influenced.
    Ergebnis(bild, p) = Wert(v, b, level);
    const double g = Gewicht(b, nach, zaehler);
    // A weight of 0 gives e = 1, and the level then moves on by its slope alone; full weight gives
    // e = gewicht.
    const double e = 1.0 - (1.0 - gewicht) * g;
    TrendNachfuehren(v, level, slope, e);
    // At a level of zero or below, a proportional band would be empty or negative and would count
    // every deviating pixel as an outlier, so fixed widths apply there.
    if (level > pegelGrenze) {
        abw = level * abweichungsFaktor;
        nach = level * nachfuehrFaktor;
    } else {
        abw = festeAbweichung;
        nach = festeNachfuehrung;
    }
}

int BlemishClusterSuche2a::SchrittVorwaerts()
{
    TrendSchritt(pos, 0, pegelA, steigungA, zaehlerA, abweichungsSchwelleA, nachfuehrSchwelleA);
    if (pos + 1 < width)
        TrendSchritt(pos + 1, 0, pegelB, steigungB, zaehlerB, abweichungsSchwelleB, nachfuehrSchwelleB);
    return 1;
}

int BlemishClusterSuche2a::SchrittRueckwaerts()
{
    // The backward pass writes its values to the third image and leaves the forward results in the
    // first intact; both passes store the same sample in the second.
    TrendSchritt(pos, 2, pegelA, steigungA, zaehlerA, abweichungsSchwelleA, nachfuehrSchwelleA);
    if (pos - 1 >= 0)
        TrendSchritt(pos - 1, 2, pegelB, steigungB, zaehlerB, abweichungsSchwelleB, nachfuehrSchwelleB);
    return 1;
}
