/*
 * Gathers row means from a left and a mirrored right column band of images and fits cubic splines
 * to the binned statistics. A set-up fixes preset, band and shift and starts new statistics;
 * images then add to them; a fit turns them, or bins handed in by the caller, into one global
 * spline and several shorter segments. The results share one array of kErgebnisse doubles, and the
 * same plan of its contents serves the fit and the size query. Set-up, bins and fits build their
 * data aside first, so a failed allocation leaves the earlier state.
 */
#include "DualOutputSplineSchaetzung001.h"

#include "CSplineSchaetzung.h"
#include "VektorMatrixAlgorithmenInterface1.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Falls back to 16384 levels and to a row limit of at least 2. V and K are the buffers a profile
// call fills for the four channels. The closing reset leaves preset, band and statistics ready, so
// images can come at once.
DualOutputSplineSchaetzung001::DualOutputSplineSchaetzung001(int grauwerte, int rowLimit)
    : N(grauwerte > 0 ? grauwerte : 16384), zeilenGrenze(rowLimit > 1 ? rowLimit : 2)
{
    const std::size_t paare = std::size_t(zeilenGrenze) / 2 + 1;
    for (int k = 0; k < 4; ++k) {
        V[k].assign(paare, 0);
        K[k].assign(paare, 0u);
    }
    vektor = ErzeugeVektorMatrixAlgorithmenInterface1(0);
    vektorEigen = true;
    Zuruecksetzen();
}

DualOutputSplineSchaetzung001::~DualOutputSplineSchaetzung001()
{
    if (vektorEigen)
        delete vektor;
}

// Copies the settings and the shift, but neither the statistics nor the bins. The copied fields
// are plain numbers, so Zurueck can write them back without allocating and keep its noexcept.
DualOutputSplineSchaetzung001::Stand DualOutputSplineSchaetzung001::Sichern() const
{
    Stand s;
    s.voreinstellung = voreinstellung;
    s.binBreite = binBreite;
    s.mindestAnzahl = mindestAnzahl;
    s.kanal = kanal;
    s.globalerAbstand = globalerAbstand;
    s.segmentAnzahl = segmentAnzahl;
    std::copy(std::begin(segmentAbstand), std::end(segmentAbstand), s.segmentAbstand);
    std::copy(std::begin(segmentLaenge), std::end(segmentLaenge), s.segmentLaenge);
    std::copy(std::begin(segmentSpiegeln), std::end(segmentSpiegeln), s.segmentSpiegeln);
    s.eigenerBereich = eigenerBereich;
    s.bereich = Bereich{zeilenStart, bandStart, zeilenEnde, bandEnde};
    s.verschiebung = verschiebung;
    return s;
}

void DualOutputSplineSchaetzung001::Zurueck(const Stand& s) noexcept
{
    voreinstellung = s.voreinstellung;
    binBreite = s.binBreite;
    mindestAnzahl = s.mindestAnzahl;
    kanal = s.kanal;
    globalerAbstand = s.globalerAbstand;
    segmentAnzahl = s.segmentAnzahl;
    std::copy(std::begin(s.segmentAbstand), std::end(s.segmentAbstand), segmentAbstand);
    std::copy(std::begin(s.segmentLaenge), std::end(s.segmentLaenge), segmentLaenge);
    std::copy(std::begin(s.segmentSpiegeln), std::end(s.segmentSpiegeln), segmentSpiegeln);
    eigenerBereich = s.eigenerBereich;
    zeilenStart = s.bereich.zeilenStart;
    bandStart = s.bereich.bandStart;
    zeilenEnde = s.bereich.zeilenEnde;
    bandEnde = s.bereich.bandEnde;
    verschiebung = s.verschiebung;
}

int DualOutputSplineSchaetzung001::Initialisieren(int width, int count, const int* columns)
{
    return Anlegen(true, width, count, columns);
}

int DualOutputSplineSchaetzung001::Zuruecksetzen()
{
    return Anlegen(false, 0, 0, nullptr);
}

int DualOutputSplineSchaetzung001::Anlegen(bool verschieben, int width, int count, const int* columns)
{
    // The band shift is found for the band the reset sets, and the
    // statistics are built whole before they replace the old ones: a failed
    // allocation throws with the estimator as it was.
    const Stand alt = Sichern();
    try {
        verschiebung = 0;
        // These answer 0 (an unknown preset changes nothing); the statistics
        // answer 0 or throw when memory runs out.
        if (!eigenerBereich)
            (void)SetzeStandardBereich();
        (void)SetzeVoreinstellung(voreinstellung);
        // Band and preset come first because Verschiebung reads the band members. The result waits
        // in m until the statistics stand.
        const int m = verschieben ? Verschiebung(width, count, columns) : 0;
        (void)statistik.Anlegen(N);
        verschiebung = m;
    } catch (...) {
        Zurueck(alt);
        throw;
    }
    // Bins handed in earlier no longer count: the next fit forms its bins from the new statistics.
    stuetzstellenGegeben = false;
    gewichteGegeben = false;
    return 0;
}

// Keeps the number even when it is unknown. In that case bin width, minimum count and segments
// stay as set, which is how the caller's own values survive a set-up.
int DualOutputSplineSchaetzung001::SetzeVoreinstellung(int preset)
{
    voreinstellung = preset;
    switch (preset) {
    case 0:
        return Voreinstellung0();
    case 1:
        return Voreinstellung1();
    case 2:
        return Voreinstellung2();
    default:
        return 0;
    }
}

namespace {

struct Voreinstellung {
    int binBreite, mindestAnzahl, abstand, segmente;
    int abstaende[4], laengen[4], spiegeln[4];
};

// Each used segment spans four intervals, such as 128 / 32, and so needs 2 + 4 + 3 = 9 result
// doubles. With 1024 bins (16384 levels at width 16) the three presets need 46, 34 and 43 doubles
// in all.
constexpr Voreinstellung kVoreinstellungen[3] = {
    {16, 4, 64, 3, {32, 16, 8, 0}, {128, 64, 32, 0}, {0, 0, 0, 0}},
    {16, 8, 256, 3, {128, 64, 32, 0}, {512, 256, 128, 0}, {1, 1, 1, 0}},
    {16, 8, 256, 4, {128, 64, 32, 16}, {512, 256, 128, 64}, {1, 1, 1, 1}},
};

void Anwenden(DualOutputSplineSchaetzung001& s, const Voreinstellung& v)
{
    s.binBreite = v.binBreite;
    s.mindestAnzahl = v.mindestAnzahl;
    // Channel -1 lies outside 0 to 3, so the fit averages the four channels.
    s.SetzeSegmente(-1, v.abstand, v.segmente, v.abstaende, v.laengen, v.spiegeln);
}

} // namespace

int DualOutputSplineSchaetzung001::Voreinstellung0()
{
    Anwenden(*this, kVoreinstellungen[0]);
    return 0;
}

int DualOutputSplineSchaetzung001::Voreinstellung1()
{
    Anwenden(*this, kVoreinstellungen[1]);
    return 0;
}

int DualOutputSplineSchaetzung001::Voreinstellung2()
{
    Anwenden(*this, kVoreinstellungen[2]);
    return 0;
}

// Clears all slots first, so entries of an earlier, longer list do not linger; the inputs must
// therefore not be this object's own arrays. The count is clamped to 0 to kSegmente, and each
// input needs that many entries.
int DualOutputSplineSchaetzung001::SetzeSegmente(int channel, int globalSpacing, int count, const int* spacings,
                                                 const int* lengths, const int* mirror)
{
    kanal = channel;
    globalerAbstand = globalSpacing;
    std::fill(std::begin(segmentAbstand), std::end(segmentAbstand), 0);
    std::fill(std::begin(segmentLaenge), std::end(segmentLaenge), 0);
    std::fill(std::begin(segmentSpiegeln), std::end(segmentSpiegeln), 0);
    segmentAnzahl = std::clamp(count, 0, kSegmente);
    for (int k = 0; k < segmentAnzahl; ++k) {
        segmentAbstand[k] = spacings[k];
        segmentLaenge[k] = lengths[k];
        segmentSpiegeln[k] = mirror[k];
    }
    return 0;
}

// Leaves the shift alone. The next set-up overwrites the band unless eigenerBereich is set, and
// bin width and minimum count under presets 0 to 2.
int DualOutputSplineSchaetzung001::SetzeBereich(const Bereich& b, int binWidth, int minimumCount)
{
    zeilenStart = b.zeilenStart;
    bandStart = b.bandStart;
    zeilenEnde = b.zeilenEnde;
    bandEnde = b.bandEnde;
    binBreite = binWidth;
    mindestAnzahl = minimumCount;
    return 0;
}

int DualOutputSplineSchaetzung001::SetzeEigenerBereich(int eigener)
{
    eigenerBereich = eigener;
    return 0;
}

int DualOutputSplineSchaetzung001::SetzeStandardBereich()
{
    zeilenStart = 0;
    bandStart = 2582;
    zeilenEnde = 3515;
    bandEnde = 2632;
    // A shift belongs to the band it was found for, so it goes with the old band.
    verschiebung = 0;
    return 0;
}

int DualOutputSplineSchaetzung001::BereichVerschieben(int width, int count, const int* columns)
{
    verschiebung = Verschiebung(width, count, columns);
    return 0;
}

// Finds how far both bands must move outwards to avoid the listed columns. A hit at column c moves
// the band's near edge two columns past c, and the search repeats since the moved band may reach
// another column. With band 2582 to 2632, width 6000 and columns 2600 and 2560, the first pass
// gives 2632 - 2600 + 2 = 34, the second, on 2548 to 2598, gives 74, and the third finds nothing.
int DualOutputSplineSchaetzung001::Verschiebung(int width, int count, const int* columns) const
{
    int m = 0;
    if (width > 0 && count > 0 && columns) {
        std::vector<int> marke(static_cast<std::size_t>(width));
        auto markiere = [&](int von, int bis, int wert) {
            for (int c = std::max(von, 0); c <= std::min(bis, width - 1); ++c)
                marke[std::size_t(c)] = wert;
        };
        for (;;) {
            std::fill(marke.begin(), marke.end(), 0);
            markiere(bandStart - m, bandEnde - m, 1);
            // The right band mirrors column c to width - c, so at a shift of bandStart - 1 its
            // last column is width - 1.
            markiere(width - (bandEnde - m), width - (bandStart - m), 2);
            int neu = m;
            for (int i = 0; i < count; ++i) {
                const int c = columns[i];
                if (c < 0 || c >= width)
                    continue;
                if (marke[std::size_t(c)] == 1)
                    neu = std::max(neu, bandEnde - c + 2);
                else if (marke[std::size_t(c)] == 2)
                    neu = std::max(neu, c + bandEnde - width + 2);
            }
            // Past bandStart - 1 the bands would leave the row; they stay
            // at the last shift that keeps both inside.
            if (neu == m || neu > bandStart - 1)
                break;
            m = neu;
        }
    }
    return m;
}

// Adds one image to the statistics: row means of the left band, cut to the row range, are paired
// with those of the right band and accumulated. An unusable image or band adds nothing and still
// answers 0.
int DualOutputSplineSchaetzung001::BildAuswerten(int phase, const CI2Matrix& image)
{
    if (statistik.S[0].empty() || image.data == nullptr || image.rows <= 0 || image.columns <= 0)
        return 0;
    const int W = image.columns, m = verschiebung;
    const int links0 = bandStart - m, links1 = bandEnde - m;
    const int rechts0 = W - bandEnde + m, rechts1 = W - bandStart + m;
    if (links0 < 0 || links1 < links0 || rechts0 < 0 || rechts1 >= W)
        return 0;
    CI2Matrix* bild = const_cast<CI2Matrix*>(&image);
    int anzahl = 0;
    // The profiles answer 0; the counts say what they found.
    static_cast<void>(vektor->ZeilenMittelBayerPhase(phase, bild, links0, links1, zeilenGrenze, K[0].data(),
                                                     V[0].data(), K[1].data(), V[1].data(), K[2].data(), V[2].data(),
                                                     K[3].data(), V[3].data(), &anzahl, true));
    if (anzahl <= 0)
        return 0;
    int j = 0;
    // Relies on ascending row numbers, and the rows in K[0] decide for all four channels. For rows
    // 0, 2, 4, 6 and a range of 2 to 4, j becomes 1 and i becomes 2. A negative start is raised to
    // 0, as the unsigned comparison would turn it into a huge number.
    while (j < anzahl - 1 && K[0][std::size_t(j)] < unsigned(std::max(zeilenStart, 0)))
        ++j;
    int i = anzahl - 1;
    while (i > 0 && (zeilenEnde < 0 || K[0][std::size_t(i)] > unsigned(zeilenEnde)))
        --i;
    if (i < j)
        return 0;
    // The left means are handed over now because the next profile call refills K and V.
    statistik.SetzeWerteA(i - j + 1, &V[0][std::size_t(j)], &V[1][std::size_t(j)], &V[2][std::size_t(j)],
                          &V[3][std::size_t(j)]);
    int rechts = 0;
    static_cast<void>(vektor->ZeilenMittelBayerPhase(phase, bild, rechts0, rechts1, zeilenGrenze, K[0].data(),
                                                     V[0].data(), K[1].data(), V[1].data(), K[2].data(), V[2].data(),
                                                     K[3].data(), V[3].data(), &rechts, true));
    // Both sides cover the same rows, so a side the profile refused would
    // pair the left band with stale values.
    if (rechts != anzahl)
        return 0;
    statistik.SetzeWerteB(i - j + 1, &V[0][std::size_t(j)], &V[1][std::size_t(j)], &V[2][std::size_t(j)],
                          &V[3][std::size_t(j)]);
    statistik.Akkumulieren();
    return 0;
}

// Bins handed in count as they are; otherwise N / binBreite is rounded to the nearest count, so
// 100 levels at width 16 give 6 bins and 104 give 7. StuetzstellenBilden uses the same formula,
// which keeps size query and fit in agreement.
int DualOutputSplineSchaetzung001::BinAnzahl() const
{
    if (stuetzstellenGegeben)
        return n;
    return binBreite > 0 ? (binBreite / 2 + N) / binBreite : 0;
}

// Swapping with an empty vector gives the memory back, which clear would not. The pointers go too,
// since they may point into these vectors or into M and W, whose storage can be replaced.
void DualOutputSplineSchaetzung001::AuswahlFreigeben()
{
    std::vector<int>().swap(eigenesMittel);
    std::vector<int>().swap(eigeneGewichte);
    auswahlMittel = auswahlGewichte = nullptr;
    auswahlEigen = false;
}

// Makes the bins to fit and points auswahlMittel and auswahlGewichte at them; false means there
// are none. Unless the caller gave bins, they are rebuilt from the statistics at each call. The
// pointers hold until AuswahlFreigeben, so the fits must run before it.
bool DualOutputSplineSchaetzung001::StuetzstellenBilden()
{
    AuswahlFreigeben();
    // Bins and the channel average are built aside and swapped in once all
    // their memory is had: a failed allocation throws with the bins as the
    // last call left them.
    std::vector<int> neuP, neuM[4], neuW[4], mittelNeu, gewichteNeu;
    int neuN = n;
    if (!stuetzstellenGegeben) {
        if (binBreite <= 0)
            return false;
        const int bins = (binBreite / 2 + N) / binBreite;
        // The statistics fill (N + 1) / w bins, one more than the fit uses
        // for a width of 1.
        const std::size_t platz = std::size_t(std::max(bins, (N + 1) / binBreite));
        neuP.assign(platz, 0);
        for (int k = 0; k < 4; ++k) {
            neuM[k].assign(platz, 0);
            neuW[k].assign(platz, 0);
        }
        neuN = bins;
    }
    const bool mitteln = neuN > 0 && !(kanal >= 0 && kanal <= 3);
    if (mitteln) {
        mittelNeu.assign(std::size_t(neuN), 0);
        gewichteNeu.assign(std::size_t(neuN), 0);
    }
    if (!stuetzstellenGegeben) {
        P.swap(neuP);
        for (int k = 0; k < 4; ++k) {
            M[k].swap(neuM[k]);
            W[k].swap(neuW[k]);
        }
        n = neuN;
        const int platz = int(P.size());
        int* const w[4] = {W[0].data(), W[1].data(), W[2].data(), W[3].data()};
        int* const mittel[4] = {M[0].data(), M[1].data(), M[2].data(), M[3].data()};
        statistik.Anzahlen(binBreite, platz, P.data(), w);
        statistik.Mittelwerte(binBreite, mindestAnzahl, platz, mittel);
    } else if (!gewichteGegeben) {
        // SetzeStuetzstellen leaves the weights at 0, and with those Anpassen would skip the fit.
        // P therefore serves as the weight of all four channels, copied anew each time since an
        // image may have changed it.
        for (int k = 0; k < 4; ++k)
            std::copy(P.begin(), P.begin() + n, W[k].begin());
    }
    if (n <= 0)
        return false;
    if (kanal >= 0 && kanal <= 3) {
        auswahlMittel = M[kanal].data();
        auswahlGewichte = W[kanal].data();
        return true;
    }
    eigenesMittel.swap(mittelNeu);
    eigeneGewichte.swap(gewichteNeu);
    // Channels without samples (weight 0) or without a difference (mean 0)
    // must not pull the average towards 0.
    for (int i = 0; i < n; ++i) {
        int summeW = 0, h = 0, summeM = 0, hm = 0;
        for (int k = 0; k < 4; ++k) {
            if (W[k][std::size_t(i)] != 0) {
                summeW += W[k][std::size_t(i)];
                ++h;
            }
            if (M[k][std::size_t(i)] != 0) {
                summeM += M[k][std::size_t(i)];
                ++hm;
            }
        }
        // Adding half the divisor rounds the weights to the nearest: 5, 0, 6, 6 give (17 + 1) / 3
        // = 6 over three channels.
        eigeneGewichte[std::size_t(i)] = h ? (summeW + h / 2) / h : 0;
        eigenesMittel[std::size_t(i)] = hm ? (summeM + hm / 2) / hm : 0;
    }
    auswahlMittel = eigenesMittel.data();
    auswahlGewichte = eigeneGewichte.data();
    auswahlEigen = true;
    return true;
}

// Decides what goes into the kErgebnisse result doubles. The global spline comes first with bins /
// spacing + 3 coefficients; if it does not fit, the plan stays empty. Segments follow in their
// order, each with spacing, length and its coefficients.
DualOutputSplineSchaetzung001::Plan DualOutputSplineSchaetzung001::Planen(int bins) const
{
    Plan p;
    if (bins <= 0 || globalerAbstand <= 0)
        return p;
    const int global = bins / globalerAbstand + 3;
    if (global > kErgebnisse)
        return p;
    p.bins = bins;
    p.globaleKoeffizienten = global;
    int belegt = global;
    for (int k = 0; k < segmentAnzahl; ++k) {
        const int s = segmentAbstand[k], m = segmentLaenge[k];
        // A segment longer than the bins has nothing to fit.
        if (s <= 0 || m <= 0 || m > bins)
            continue;
        const int satz = 2 + m / s + 3;
        // A segment too big for the space left is passed over, and a later, smaller one may still
        // go in.
        if (belegt + satz > kErgebnisse)
            continue;
        p.segmente[p.segmentZahl++] = k;
        belegt += satz;
    }
    return p;
}

// Each planned result double becomes one int after the three head ints. Preset 0 at 1024 bins
// gives 3 + 19 + 3 * 9 = 49; an empty plan takes the three zeros.
int DualOutputSplineSchaetzung001::SplineTabellenGroesse() const
{
    const Plan p = Planen(BinAnzahl());
    if (p.bins == 0)
        return 3;
    int groesse = 3 + p.globaleKoeffizienten;
    for (int i = 0; i < p.segmentZahl; ++i) {
        const int k = p.segmente[i];
        groesse += 2 + segmentLaenge[k] / segmentAbstand[k] + 3;
    }
    return groesse;
}

namespace {

// Fits m bins with knots every s bins and the seam at bin d; the continued
// end reads the pad bins after the m, which must exist, else the end is
// mirrored. A fit without a finite solution leaves zeros: no correction.
void Anpassen(const int* gewichte, const int* mittel, int n, int m, int s, int d, bool gespiegelt, double* ziel)
{
    // Without a single sample the system is singular: no correction, and
    // no point in iterating towards an inverse that does not exist.
    if (std::all_of(gewichte, gewichte + m, [](int g) { return g == 0; }))
        return;
    CSplineSchaetzung sp;
    const bool fortgesetzt = !gespiegelt && m + 4 * s <= n;
    const int status = fortgesetzt ? SplineSchaetzungFortgesetzt(&sp, 0, m, s, gewichte, mittel, d)
                                   : SplineSchaetzungGespiegelt(&sp, m, s, gewichte, mittel, d);
    // The size check keeps the copy inside the slot that Planen reserved.
    if (status == 0 && int(sp.koeffizienten.size()) == m / s + 3)
        std::copy(sp.koeffizienten.begin(), sp.koeffizienten.end(), ziel);
}

} // namespace

// Fits the global spline, always mirrored, and then the planned segments, one record after
// another. Without bins or a plan the result is all zeros and the answer still 0. Both outputs may
// be null; the members keep the result either way.
int DualOutputSplineSchaetzung001::SplineSchaetzen(int black, Kopf* kopf, double* E)
{
    // The fit allocates as it goes; it fills a result of its own, which
    // replaces the last one only when the fit is through.
    Kopf kopfNeu;
    double neu[kErgebnisse] = {};
    if (StuetzstellenBilden()) {
        const Plan p = Planen(n);
        if (p.bins > 0) {
            // Turns the black level into the seam's bin number: 512 at width 16 is bin 32.
            const int d = binBreite > 0 ? black / binBreite : 0;
            Anpassen(auswahlGewichte, auswahlMittel, n, n, globalerAbstand, d, true, neu);
            kopfNeu.grad = 3;
            kopfNeu.abstand = globalerAbstand;
            kopfNeu.punkte = n;
            int pos = p.globaleKoeffizienten;
            for (int i = 0; i < p.segmentZahl; ++i) {
                const int k = p.segmente[i];
                const int s = segmentAbstand[k], m = segmentLaenge[k];
                neu[pos] = s;
                neu[pos + 1] = m;
                // A segment is mirrored when flagged, or when the seam lies past the start of its
                // last interval: with m = 128 and s = 32, from bin 97 on.
                Anpassen(auswahlGewichte, auswahlMittel, n, m, s, d, segmentSpiegeln[k] != 0 || m - s < d,
                         neu + pos + 2);
                pos += 2 + m / s + 3;
            }
            // Puts the number of segment doubles above the degree byte, where the packer reads it
            // back to know how far the records run.
            kopfNeu.grad += 256 * (pos - p.globaleKoeffizienten);
        }
    }
    AuswahlFreigeben();
    ergebnisKopf = kopfNeu;
    std::copy(std::begin(neu), std::end(neu), ergebnis);
    if (kopf) {
        kopf->grad = kopfNeu.grad;
        kopf->abstand = kopfNeu.abstand;
        kopf->punkte = kopfNeu.punkte;
    }
    if (E)
        std::copy(std::begin(ergebnis), std::end(ergebnis), E);
    return 0;
}

int DualOutputSplineSchaetzung001::SplineSchaetzen2(int black, Kopf* kopf, double* E)
{
    return SplineSchaetzen(black, kopf, E);
}

// Takes bins from the caller in place of the statistics until the next set-up. All arrays are
// built before the swaps, so a failed allocation keeps the old bins. Weights set earlier are void,
// and a negative count acts as 0.
int DualOutputSplineSchaetzung001::SetzeStuetzstellen(int count, const int* p, const int* m0, const int* m1,
                                                      const int* m2, const int* m3)
{
    count = std::max(count, 0);
    const int* const m[4] = {m0, m1, m2, m3};
    std::vector<int> neuP(p, p + count), neuM[4], neuW[4];
    for (int k = 0; k < 4; ++k) {
        neuM[k].assign(m[k], m[k] + count);
        neuW[k].assign(std::size_t(count), 0);
    }
    P.swap(neuP);
    for (int k = 0; k < 4; ++k) {
        M[k].swap(neuM[k]);
        W[k].swap(neuW[k]);
    }
    n = count;
    stuetzstellenGegeben = true;
    gewichteGegeben = false;
    return 0;
}

int DualOutputSplineSchaetzung001::HoleStuetzstellen(int* count, int* p, int* m0, int* m1, int* m2, int* m3) const
{
    *count = n;
    int* const m[4] = {m0, m1, m2, m3};
    std::copy(P.begin(), P.begin() + n, p);
    for (int k = 0; k < 4; ++k)
        std::copy(M[k].begin(), M[k].begin() + n, m[k]);
    return 0;
}

// Accepts weights only for exactly the present number of bins; any other count changes nothing and
// still answers 0. They last only for bins the caller handed in, because a rebuild from the
// statistics replaces W.
int DualOutputSplineSchaetzung001::SetzeGewichte(int count, const int* w0, const int* w1, const int* w2, const int* w3)
{
    if (count != n || n <= 0)
        return 0;
    const int* const w[4] = {w0, w1, w2, w3};
    for (int k = 0; k < 4; ++k)
        std::copy(w[k], w[k] + n, W[k].begin());
    gewichteGegeben = true;
    return 0;
}

// For handed-in bins without weights this gives zeros until a fit or segment query has copied P
// into W.
int DualOutputSplineSchaetzung001::HoleGewichte(int* count, int* w0, int* w1, int* w2, int* w3) const
{
    *count = n;
    int* const w[4] = {w0, w1, w2, w3};
    for (int k = 0; k < 4; ++k)
        std::copy(W[k].begin(), W[k].begin() + n, w[k]);
    return 0;
}

namespace {

// The bin table image holds the pair's two rows below the two bin rows; the
// rows a pair needs are counted in 64 bits, as any int pair may come in.
[[nodiscard]] bool PaarZeilen(int pair, const CI2Matrix& image)
{
    return pair >= 0 && image.data != nullptr && int64_t(image.rows) >= 2 * int64_t(pair) + 4;
}

} // namespace

// Writes bin i as a block of two columns: P four times in the top two rows, and in the pair's two
// rows the four channel means. Columns from 2 * n on keep their pixels.
int DualOutputSplineSchaetzung001::StuetzstellenInsBild(int pair, CI2Matrix& image)
{
    if (!PaarZeilen(pair, image))
        return 2;
    if (image.columns < 2 * n)
        return 3;
    const std::size_t C = std::size_t(image.columns);
    uint16_t* z0 = image.data;
    uint16_t* z1 = z0 + C;
    uint16_t* a = image.data + std::size_t(2 * pair + 2) * C;
    uint16_t* b = a + C;
    for (int i = 0; i < n; ++i) {
        const std::size_t x = 2 * std::size_t(i);
        z0[x] = z0[x + 1] = z1[x] = z1[x + 1] = uint16_t(P[std::size_t(i)]);
        // The offset lets negative means fit unsigned pixels: -100 is stored as 8092. It must
        // equal the one StuetzstellenAusBild subtracts.
        a[x] = uint16_t(M[0][std::size_t(i)] + 8192);
        a[x + 1] = uint16_t(M[1][std::size_t(i)] + 8192);
        b[x] = uint16_t(M[2][std::size_t(i)] + 8192);
        b[x + 1] = uint16_t(M[3][std::size_t(i)] + 8192);
    }
    return 0;
}

// Reads the layout StuetzstellenInsBild writes. It does not mark the bins as handed in: after
// SetzeStuetzstellen the next fit uses them, otherwise that fit rebuilds the bins from the
// statistics.
int DualOutputSplineSchaetzung001::StuetzstellenAusBild(int pair, const CI2Matrix& image)
{
    if (!PaarZeilen(pair, image))
        return 2;
    // The bins read land in the bin arrays, which hold n entries.
    if (image.columns < 0 || image.columns > 2 * n)
        return 3;
    // The check above means n can only shrink or stay here. An odd last column is dropped, so 7
    // columns give 3 bins.
    n = image.columns / 2;
    const std::size_t C = std::size_t(image.columns);
    const uint16_t* z0 = image.data;
    const uint16_t* a = image.data + std::size_t(2 * pair + 2) * C;
    const uint16_t* b = a + C;
    for (int i = 0; i < n; ++i) {
        const std::size_t x = 2 * std::size_t(i);
        P[std::size_t(i)] = z0[x];
        M[0][std::size_t(i)] = int(a[x]) - 8192;
        M[1][std::size_t(i)] = int(a[x + 1]) - 8192;
        M[2][std::size_t(i)] = int(b[x]) - 8192;
        M[3][std::size_t(i)] = int(b[x + 1]) - 8192;
    }
    return 0;
}

// Runs the preparing step of one fit and reports its number of values, and the values themselves
// when both arrays are given. An unknown segment, or one longer than the bins, counts 0 and still
// answers 0.
int DualOutputSplineSchaetzung001::Segment(int black, int segment, bool gespiegelt, int capacity, int* flags,
                                           int* values, int* count)
{
    // The count is written last: a query that finds no memory leaves it as
    // it was.
    int anzahl = 0;
    if (!StuetzstellenBilden()) {
        if (count)
            *count = 0;
        return 0;
    }
    int m = 0, s = 0;
    // A negative segment stands for the global spline, which is offered only mirrored; a query for
    // its continued form counts 0.
    if (segment < 0) {
        if (gespiegelt) {
            m = n;
            s = globalerAbstand;
        }
    } else if (segment < segmentAnzahl && segmentLaenge[segment] <= n) {
        m = segmentLaenge[segment];
        s = segmentAbstand[segment];
    }
    if (m > 0 && s > 0) {
        const int d = binBreite > 0 ? black / binBreite : 0;
        CSplineSchaetzung sp;
        // Unlike in SplineSchaetzen, the seam does not force the mirrored form here; the caller's
        // choice and the bins after m decide.
        const bool fortgesetzt = !gespiegelt && m + 4 * s <= n;
        const int status = fortgesetzt
                               ? SplineSchaetzungVorbereitenFortgesetzt(&sp, 0, m, s, auswahlGewichte, auswahlMittel, d)
                               : SplineSchaetzungVorbereiten(&sp, m, s, auswahlGewichte, auswahlMittel, d);
        if (status == 0) {
            (void)sp.AnzahlWerte(&anzahl); // a prepared fit holds its values
            if (flags && values)
                static_cast<void>(sp.HoleFelder(capacity, flags, values));  // a short capacity gets nothing; the count says why
        }
    }
    // Freed only now, since the preparation is handed the selection pointers.
    AuswahlFreigeben();
    if (count)
        *count = anzahl;
    return 0;
}

int DualOutputSplineSchaetzung001::HoleSegmentDaten(int black, int segment, int capacity, int* flags, int* values)
{
    return Segment(black, segment, false, capacity, flags, values, nullptr);
}

int DualOutputSplineSchaetzung001::HoleSegmentDatenGespiegelt(int black, int segment, int capacity, int* flags,
                                                              int* values)
{
    return Segment(black, segment, true, capacity, flags, values, nullptr);
}

int DualOutputSplineSchaetzung001::SegmentDatenAnzahl(int black, int segment, int* count)
{
    // Null arrays skip the copying, so a caller can ask for the count first and size its arrays by
    // it.
    return Segment(black, segment, false, 0, nullptr, nullptr, count);
}

int DualOutputSplineSchaetzung001::SegmentDatenAnzahlGespiegelt(int black, int segment, int* count)
{
    return Segment(black, segment, true, 0, nullptr, nullptr, count);
}
