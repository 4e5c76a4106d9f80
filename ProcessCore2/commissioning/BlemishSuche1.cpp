/*
 * Finds defective points, column runs and row runs in a raw frame by sweeping the area inside a
 * three-pixel margin. The first sweep sums two measures, the sums give spreads and the spreads two
 * thresholds; the last sweep sorts pixels into candidate lists, which ErgebnisUebertragen trims to
 * the budget and copies to the caller's list. BlemishSuche2 adds a histogram sweep in between,
 * BlemishSuche4 multiplies the spreads by factors. All steps pass their results on through
 * members, so the order of calls in Suche matters and Grundeinstellung has to come first.
 */
#include "BlemishSuche1.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Words of the packed table: header, then 2 per point and 3 per run.
constexpr int kKopfWorte = 16;
constexpr int kPunktWorte = 2;
constexpr int kLinienWorte = 3;

// A threshold from a spread and a factor that may come from parameter text:
// out-of-range products saturate instead of overflowing the conversion.
[[nodiscard]] int AlsSchwelle(double v)
{
    // Written as a negated test so that NaN also ends up as 0.
    if (!(v > 0.0))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    return int(v);
}

// Mean strength per pixel of a run, both ends included: weight 600 over rows 10 to 15 gives 100.
int64_t LinienMittel(const GewichteteLinie& l)
{
    return l.weight / (int64_t(l.last) - l.first + 1);
}

} // namespace

// Estimates the pixel from six neighbours along one direction. e and f say how far the samples at
// distance two lie above the mean of their own neighbours; added to the mean of l1 and r1 they
// predict the centre. With 100 at the odd distances and 140 at distance two, e and f are 40 and
// the prediction is 140, so a centre of 200 gives residuum -60. The caller must guarantee three
// readable samples on both sides.
BlemishSuche1::Mass BlemishSuche1::Messen(const uint16_t* p, std::ptrdiff_t step)
{
    const int c = p[0];
    const int l1 = p[-step], r1 = p[step];
    const int l2 = p[-2 * step], r2 = p[2 * step];
    const int l3 = p[-3 * step], r3 = p[3 * step];
    const int e = l2 - ((l3 + l1) >> 1);
    const int f = r2 - ((r3 + r1) >> 1);
    Mass m;
    m.abweichungsDifferenz = std::abs(e - f);
    m.aktivitaet = m.abweichungsDifferenz + std::abs(l1 - r1);
    // Prediction minus sample, so a pixel that is too bright comes out negative; callers that want
    // its size take the absolute value.
    m.residuum = ((l1 + r1) >> 1) + (e + f) / 2 - c;
    return m;
}

BlemishSuche1::BlemishSuche1() = default;

void BlemishSuche1::Grundeinstellung()
{
    rows = bild ? bild->rows : 0;
    columns = bild ? bild->columns : 0;
    stride1 = columns;
    stride2 = 2 * columns;
    stride3 = 3 * columns;
    // The margin matches the three samples Messen reads on each side. A 7 x 7 frame leaves one
    // pixel to examine, a 6 x 6 frame none.
    randOben = randLinks = randUnten = randRechts = kRand;
    arbeitsZeilen = std::max(0, rows - randOben - randUnten);
    arbeitsSpalten = std::max(0, columns - randLinks - randRechts);
    // A frame too small for the measures' reach examines nothing.
    if (arbeitsZeilen == 0 || arbeitsSpalten == 0)
        arbeitsZeilen = arbeitsSpalten = 0;
    punktAnzahl = spaltenAnzahl = zeilenAnzahl = unentschiedenAnzahl = 0;
    kandidatenPunkte.count = 0;
    kandidatenSpalten.count = 0;
    kandidatenZeilen.count = 0;
    // Capacity is only raised to a floor, so lists that are already larger are not cut back for
    // the next frame.
    if (kandidatenPunkte.capacity < 1000)
        kandidatenPunkte.KapazitaetSetzen(1000);
    if (kandidatenSpalten.capacity < 100)
        kandidatenSpalten.KapazitaetSetzen(100);
    if (kandidatenZeilen.capacity < 100)
        kandidatenZeilen.KapazitaetSetzen(100);
    aktivitaetsSchwelle = residuumsSchwelle = kStandardSchwelle;
    aktivitaetsSumme = aktivitaetsQuadratSumme = 0.0;
    residuumsSumme = residuumsQuadratSumme = 0.0;
    stichproben = 0;
    if (liste) {
        liste->rows = rows;
        liste->columns = columns;
    }
}

// Without an image all scan pointers become null; Grundeinstellung has then set the working area
// to zero, so Durchlauf never steps.
int BlemishSuche1::ScanAnfangSetzen()
{
    bildAnfang = bild ? bild->data : nullptr;
    zeilenAnfang = bildAnfang ? bildAnfang + std::ptrdiff_t(randOben) * stride1 + randLinks : nullptr;
    bereichEnde = zeilenAnfang ? zeilenAnfang + std::ptrdiff_t(arbeitsZeilen) * stride1 : nullptr;
    pixel = zeilenAnfang;
    zeilenEnde = zeilenAnfang ? zeilenAnfang + arbeitsSpalten : nullptr;
    return 1;
}

// Row and column measures go into the same sums, two samples per pixel. A spread therefore
// describes both directions together, and stichproben stays at 0 only when no pixel was examined.
int BlemishSuche1::StatistikSammeln()
{
    for (const std::ptrdiff_t step : {std::ptrdiff_t(1), std::ptrdiff_t(stride1)}) {
        const Mass m = Messen(pixel, step);
        const double a = m.aktivitaet, r = m.residuum;
        aktivitaetsSumme += a;
        aktivitaetsQuadratSumme += a * a;
        residuumsSumme += r;
        residuumsQuadratSumme += r * r;
    }
    stichproben += 2;
    return 1;
}

// Sample variance from the running sums, with n - 1 as divisor. Residuals 4 and 8 give sum 12 and
// square sum 80, so the variance is (80 - 144 / 2) / 1 = 8 and the spread 0.25 * 2.83, about 0.71.
void BlemishSuche1::Streuungen()
{
    const double n = stichproben;
    if (stichproben > 1) {
        // Rounding can push a zero variance just below 0.
        const double va = std::max(0.0, (aktivitaetsQuadratSumme - aktivitaetsSumme * aktivitaetsSumme / n) / (n - 1));
        const double vr = std::max(0.0, (residuumsQuadratSumme - residuumsSumme * residuumsSumme / n) / (n - 1));
        aktivitaetsStreuung = 0.25 * std::sqrt(va);
        residuumsStreuung = 0.25 * std::sqrt(vr);
    } else {
        aktivitaetsStreuung = residuumsStreuung = kStandardStreuung;
    }
}

// Judges row and column direction separately. Activity at or above its threshold makes a direction
// unruhig whatever its residual; only a calmer one can be abweichend. Activity is never negative,
// so a threshold of 0, as a perfectly flat frame produces, makes both directions unruhig and
// yields no candidates.
int BlemishSuche1::PixelKlassifizieren()
{
    enum Zustand { passt, abweichend, unruhig };
    const Mass h = Messen(pixel, 1);
    const Mass v = Messen(pixel, stride1);
    auto zustand = [&](const Mass& m) {
        if (m.aktivitaet >= aktivitaetsSchwelle)
            return unruhig;
        return std::abs(m.residuum) > residuumsSchwelle ? abweichend : passt;
    };
    const Zustand zh = zustand(h), zv = zustand(v);
    const int row = AktuelleZeile(), column = AktuelleSpalte();

    if (zh == abweichend && zv == abweichend) {
        kandidatenPunkte.Anhaengen({row, column, std::max(std::abs(h.residuum), std::abs(v.residuum))});
        punktAnzahl = kandidatenPunkte.count;
    } else if (zh == abweichend) {
        // Stands out from its row neighbours only: its column is off.
        auto it = std::find_if(kandidatenSpalten.begin(), kandidatenSpalten.end(), [&](const GewichteteLinie& l) {
            return l.line == column && l.last == row - 1;
        });
        // The sweep goes row by row, so a run that ended in the row above is already in the list
        // and grows by one. A single row without a hit ends the run, and the next hit starts a new
        // one.
        if (it != kandidatenSpalten.end()) {
            it->last = row;
            it->weight += std::abs(h.residuum);
        } else {
            kandidatenSpalten.Anhaengen({column, row, row, std::abs(h.residuum)});
        }
        spaltenAnzahl = kandidatenSpalten.count;
    } else if (zv == abweichend) {
        // Same rule along the row: only a run ending at the column just left of the pixel is
        // extended.
        auto it = std::find_if(kandidatenZeilen.begin(), kandidatenZeilen.end(), [&](const GewichteteLinie& l) {
            return l.line == row && l.last == column - 1;
        });
        if (it != kandidatenZeilen.end()) {
            it->last = column;
            it->weight += std::abs(v.residuum);
        } else {
            kandidatenZeilen.Anhaengen({row, column, column, std::abs(v.residuum)});
        }
        zeilenAnzahl = kandidatenZeilen.count;
    } else if (zh == unruhig && zv == unruhig) {
        ++unentschiedenAnzahl;
    }
    // Running totals of the candidates; ErgebnisUebertragen replaces them with the counts actually
    // kept.
    liste->pointCount = punktAnzahl;
    liste->columnDefectCount = spaltenAnzahl;
    liste->rowDefectCount = zeilenAnzahl;
    return 1;
}

// Entries are dropped only when the packed size exceeds the budget: 100 points and 10 runs need 16
// + 200 + 30 = 246 words. Below that limit the candidates keep the order in which the sweep found
// them.
int BlemishSuche1::ErgebnisUebertragen()
{
    const int64_t groesse =
        kKopfWorte + int64_t(kPunktWorte) * punktAnzahl + int64_t(kLinienWorte) * (spaltenAnzahl + zeilenAnzahl);
    if (tabellenBudget < groesse) {
        kandidatenPunkte.Sortieren();
        // Runs compete by their mean strength but are ordered by their sum.
        kandidatenSpalten.Sortieren();
        kandidatenZeilen.Sortieren();
        int used = kKopfWorte;
        int ip = 0, ic = 0, ir = 0;
        // Merges the three sorted lists by taking the strongest head each time. An exhausted list
        // counts as 0, and the indexes end up as the numbers of entries to keep from the front of
        // each list.
        while (ip < punktAnzahl || ic < spaltenAnzahl || ir < zeilenAnzahl) {
            const int64_t pv = ip < punktAnzahl ? kandidatenPunkte.storage[std::size_t(ip)].weight : 0;
            const int64_t cv = ic < spaltenAnzahl ? LinienMittel(kandidatenSpalten.storage[std::size_t(ic)]) : 0;
            const int64_t rv = ir < zeilenAnzahl ? LinienMittel(kandidatenZeilen.storage[std::size_t(ir)]) : 0;
            if (pv <= 0 && cv <= 0 && rv <= 0)
                break;
            // On equal strength a point goes before a run, and below a column run before a row
            // run.
            if (pv >= cv && pv >= rv) {
                // The strict comparison leaves at least one word unused: with a budget of 21, used
                // goes 16, 18, 20 and then stops. The first entry that does not fit ends the
                // selection, even if a smaller one would still fit.
                if (!(used < int64_t(tabellenBudget) - kPunktWorte))
                    break;
                used += kPunktWorte;
                ++ip;
            } else {
                if (!(used < int64_t(tabellenBudget) - kLinienWorte))
                    break;
                used += kLinienWorte;
                if (cv >= rv)
                    ++ic;
                else
                    ++ir;
            }
        }
        punktAnzahl = ip;
        spaltenAnzahl = ic;
        zeilenAnzahl = ir;
    }

    // Only positions are handed over; the weights stay behind in the candidate lists.
    liste->points.KapazitaetSetzen(punktAnzahl);
    liste->points.count = punktAnzahl;
    for (int i = 0; i < punktAnzahl; ++i) {
        const GewichteterPunkt& p = kandidatenPunkte.storage[std::size_t(i)];
        liste->points.storage[std::size_t(i)] = {p.row, p.column};
    }
    liste->columnDefects.KapazitaetSetzen(spaltenAnzahl);
    liste->columnDefects.count = spaltenAnzahl;
    for (int i = 0; i < spaltenAnzahl; ++i) {
        const GewichteteLinie& l = kandidatenSpalten.storage[std::size_t(i)];
        liste->columnDefects.storage[std::size_t(i)] = {l.line, l.first, l.last};
    }
    liste->rowDefects.KapazitaetSetzen(zeilenAnzahl);
    liste->rowDefects.count = zeilenAnzahl;
    for (int i = 0; i < zeilenAnzahl; ++i) {
        const GewichteteLinie& l = kandidatenZeilen.storage[std::size_t(i)];
        liste->rowDefects.storage[std::size_t(i)] = {l.line, l.first, l.last};
    }
    liste->pointCount = punktAnzahl;
    liste->columnDefectCount = spaltenAnzahl;
    liste->rowDefectCount = zeilenAnzahl;
    return 1;
}

// A null pointer leaves the budget as it is.
int BlemishSuche1::SetParameter(const int* budget)
{
    if (budget)
        tabellenBudget = *budget;
    return 0;
}

int BlemishSuche1::GetParameter(int* budget)
{
    if (budget)
        *budget = tabellenBudget;
    return 0;
}

// ---- BlemishSuche2 ----

int BlemishSuche2::Initialisieren()
{
    Grundeinstellung();
    std::fill(std::begin(aktivitaetsHistogramm), std::end(aktivitaetsHistogramm), 0);
    std::fill(std::begin(residuumsHistogramm), std::end(residuumsHistogramm), 0);
    return 1;
}

int BlemishSuche2::StreuungBerechnen()
{
    Streuungen();
    return 1;
}

// Bins are one spread wide, that is a quarter of a standard deviation, so a value of 130 at spread
// 12.5 falls into bin 10. StreuungBerechnen must have run before.
int BlemishSuche2::HistogrammSammeln()
{
    // A zero spread (a perfectly flat frame) puts everything into bin 0;
    // quotients are compared as doubles so huge ones land in the overflow
    // bin without an out-of-range conversion.
    auto bin = [](int value, double spread) {
        if (!(spread > 0.0))
            return 0;
        const double q = double(value) / spread;
        return q >= kBins ? kBins : int(q);
    };
    for (const std::ptrdiff_t step : {std::ptrdiff_t(1), std::ptrdiff_t(stride1)}) {
        const Mass m = Messen(pixel, step);
        ++aktivitaetsHistogramm[bin(m.abweichungsDifferenz, aktivitaetsStreuung)];
        ++residuumsHistogramm[bin(std::abs(m.residuum), residuumsStreuung)];
    }
    return 1;
}

// Adds up bins from the bottom until 99.5 % of the samples are covered; the upper edge of the last
// bin taken is the threshold. Of 2000 samples 1990 are needed; if bins 0 to 9 hold them, k is 10
// and spread 12.5 gives 125.
int BlemishSuche2::SchwellenBerechnen()
{
    if (stichproben <= 1) {
        aktivitaetsSchwelle = residuumsSchwelle = kStandardSchwelle;
        return 1;
    }
    const int ziel = int(stichproben * 0.995);
    auto quantil = [ziel](const int* h) {
        int summe = 0, k = 0;
        while (summe < ziel && k <= kBins)
            summe += h[k++];
        return k;
    };
    aktivitaetsSchwelle = AlsSchwelle(quantil(aktivitaetsHistogramm) * aktivitaetsStreuung);
    residuumsSchwelle = AlsSchwelle(quantil(residuumsHistogramm) * residuumsStreuung);
    return 1;
}

// Three sweeps, because the bin width depends on the sums of the whole frame and the thresholds on
// the complete histograms. A null image or list returns 1 with nothing touched.
int BlemishSuche2::Suche(CI2Matrix* image, CBlemishPixel* list)
{
    if (!image || !list)
        return 1;
    bild = image;
    liste = list;
    Initialisieren();
    Durchlauf([this] { StatistikSammeln(); });
    StreuungBerechnen();
    Durchlauf([this] { HistogrammSammeln(); });
    SchwellenBerechnen();
    Durchlauf([this] { PixelKlassifizieren(); });
    ErgebnisUebertragen();
    return 1;
}

// ---- BlemishSuche4 ----

BlemishSuche4::BlemishSuche4() = default;

int BlemishSuche4::Initialisieren()
{
    Grundeinstellung();
    return 1;
}

// The default factor of 20 on a quarter standard deviation puts a threshold at five standard
// deviations: a deviation of 40 gives spread 10 and threshold 200.
int BlemishSuche4::SchwellenBerechnen()
{
    if (stichproben <= 1) {
        aktivitaetsSchwelle = residuumsSchwelle = kStandardSchwelle;
        return 1;
    }
    Streuungen();
    aktivitaetsSchwelle = AlsSchwelle(aktivitaetsStreuung * aktivitaetsFaktor);
    residuumsSchwelle = AlsSchwelle(residuumsStreuung * residuumsFaktor);
    return 1;
}

// Needs one sweep less than BlemishSuche2, since the thresholds follow directly from the sums.
int BlemishSuche4::Suche(CI2Matrix* image, CBlemishPixel* list)
{
    if (!image || !list)
        return 1;
    bild = image;
    liste = list;
    Initialisieren();
    Durchlauf([this] { StatistikSammeln(); });
    SchwellenBerechnen();
    Durchlauf([this] { PixelKlassifizieren(); });
    ErgebnisUebertragen();
    return 1;
}

// Budget and factors are independent: a null pointer keeps the old values of its part. The factors
// are read when the next search computes its thresholds.
int BlemishSuche4::SetParameter(const int* budget, const double* factors)
{
    BlemishSuche1::SetParameter(budget);
    if (factors) {
        aktivitaetsFaktor = factors[0];
        residuumsFaktor = factors[1];
    }
    return 0;
}

int BlemishSuche4::GetParameter(int* budget, double* factors)
{
    BlemishSuche1::GetParameter(budget);
    if (factors) {
        factors[0] = aktivitaetsFaktor;
        factors[1] = residuumsFaktor;
    }
    return 0;
}
