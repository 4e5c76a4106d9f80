/*
 * Rebuilds full colour by way of tone fractions, reusing the three output planes as working
 * storage between passes. After the inherited green passes, six sweeps through Durchlauf form
 * reduced tones, spread them, smooth them, turn them into fractions, interpolate these and scale
 * them back to intensities. What a plane holds at a site changes from sweep to sweep, so neither
 * the order of the sweeps nor that of the assignments inside a cell is free. The later classes
 * change only how green is estimated.
 */
#include "BMFarbinterpolation036.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

BMFarbinterpolation036::BMFarbinterpolation036()
{
    // This count, randTabelle and teilerTabelle belong together: each pass has one entry in both
    // tables.
    durchlaufAnzahl = 9;
    std::fill(randTabelle, randTabelle + durchlaufAnzahl, 4);
    // Pixels per progress step, by each pass's cost.
    const int teiler[9] = {2800, 2833, 17540, 18870, 18520, 1872, 10990, 4184, 3861};
    std::copy(teiler, teiler + 9, teilerTabelle);
    fortschrittRest = fortschrittRestStart = schrittZahl = schrittGesamt = 0;
    mitFortschritt = true;
}

void BMFarbinterpolation036::Protokoll(int& eintrag, const char* text)
{
    char zeile[CTimeTable::kLabelSize];
    std::snprintf(zeile, sizeof zeile, "%s : %d %d %d %d ", text, ebeneHoehe, ebeneBreite, fortschrittRest,
                  schrittZahl);
    static_cast<void>(Zeitprotokoll()->AddEntry(eintrag++, zeile));  // a full log drops entries; never fails
}

template <class Zelle>
void BMFarbinterpolation036::Durchlauf(Zelle zelle)
{
    // The cell functor gets the mosaic pointer and the red, green and blue plane pointers at the
    // cell's top left. The pointers move on to the next pass's area at the start, so each call
    // uses up one pass.
    for (NaechsterDurchlaufZeiger(); quelleZeile < quelleEnde; NaechstesZeilenpaar()) {
        for (ZeilenStart(); quellePixel < quelleZeilenEnde; NaechstesPixelpaar())
            zelle(quellePixel, ebenePixel[0], ebenePixel[1], ebenePixel[2]);
        FortschrittMelden();
    }
}

int BMFarbinterpolation036::Richtungsmittel(const uint16_t* p)
{
    const std::ptrdiff_t pc = ebeneSpalten;
    // Two sites along the axes and one along the diagonals: from a green site all of these steps
    // land on green sites again.
    const std::ptrdiff_t d[4] = {2, 2 * pc, pc + 1, pc - 1};
    int64_t summeV = 0, summeMV = 0, summeM = 0;
    for (int i = 0; i < 4; ++i) {
        const int a = p[-d[i]], b = p[0], c = p[d[i]];
        richtungsMittel[i] = (a + b + c) / 3;
        // At least 1, so that summeV cannot be zero in the division below.
        richtungsVariation[i] = std::max(1, std::abs(c - b) + std::abs(b - a));
        summeV += richtungsVariation[i];
        summeM += richtungsMittel[i];
        summeMV += int64_t(richtungsVariation[i]) * richtungsMittel[i];
    }
    // Each mean has the weight (summeV - variation) / (3 summeV), and the four weights add up to
    // 1. Three flat directions of mean 100 and variation 1, with a fourth of mean 199 and
    // variation 297, give 90297 / 900 = 100, where a plain average would give 124.
    return int((summeM * summeV - summeMV) / (3 * summeV));
}

// Products here reach 2^28 x 2^14 where the green tone is small, so they
// are formed in 64 bits.
void BMFarbinterpolation036::FarbtonUmrechnungTL()
{
    uint16_t* R = ebenePixel[0];
    uint16_t* G = ebenePixel[1];
    uint16_t* B = ebenePixel[2];
    const int64_t S = skala;
    // The red plane holds the green intensity here, parked by the preceding sweep, while G and B
    // hold tone fractions. Red is what the two fractions leave of the scale, so it is computed
    // before B and G are overwritten. Green 1000 with fractions G = 8000 and B = 4000 gives k =
    // 2047, red 547 and blue 499.
    const int64_t gruen = R[0];
    const int64_t k = S * gruen / (G[0] != 0 ? G[0] : 1);
    intensitaetsFaktor = int(std::min<int64_t>(k, 0x7fffffff));
    R[0] = uint16_t(Kappen(int(std::clamp<int64_t>(k * (S - B[0] - G[0]) / S, -1, 0x7fffffff))));
    B[0] = uint16_t(Kappen(int(std::min<int64_t>(B[0] * k / S, 0x7fffffff))));
    G[0] = uint16_t(Kappen(int(gruen)));
}

void BMFarbinterpolation036::FarbtonUmrechnungTR()
{
    uint16_t* R = ebenePixel[0] + 1;
    uint16_t* G = ebenePixel[1] + 1;
    uint16_t* B = ebenePixel[2] + 1;
    const int64_t S = skala;
    // At a green site the green plane holds a fraction by now, so the measured green is read again
    // from the mosaic. Red and blue both have fractions of their own here, and no remainder is
    // needed.
    const int64_t m = quellePixel[1];
    const int64_t k = S * m / (G[0] != 0 ? G[0] : 1);
    intensitaetsFaktor = int(std::min<int64_t>(k, 0x7fffffff));
    R[0] = uint16_t(Kappen(int(std::min<int64_t>(k * R[0] / S, 0x7fffffff))));
    B[0] = uint16_t(Kappen(int(std::min<int64_t>(B[0] * k / S, 0x7fffffff))));
    G[0] = uint16_t(Kappen(int(m)));
}

void BMFarbinterpolation036::FarbtonUmrechnungBL()
{
    const std::ptrdiff_t pc = ebeneSpalten;
    uint16_t* R = ebenePixel[0] + pc;
    uint16_t* G = ebenePixel[1] + pc;
    uint16_t* B = ebenePixel[2] + pc;
    const int64_t S = skala;
    const int64_t m = quellePixel[bildSpalten];
    const int64_t k = S * m / (G[0] != 0 ? G[0] : 1);
    intensitaetsFaktor = int(std::min<int64_t>(k, 0x7fffffff));
    R[0] = uint16_t(Kappen(int(std::min<int64_t>(k * R[0] / S, 0x7fffffff))));
    B[0] = uint16_t(Kappen(int(std::min<int64_t>(B[0] * k / S, 0x7fffffff))));
    G[0] = uint16_t(Kappen(int(m)));
}

void BMFarbinterpolation036::FarbtonUmrechnungBR()
{
    const std::ptrdiff_t o = ebeneSpalten + 1;
    uint16_t* R = ebenePixel[0] + o;
    uint16_t* G = ebenePixel[1] + o;
    uint16_t* B = ebenePixel[2] + o;
    const int64_t S = skala;
    // Mirror image of TL: the green intensity is parked in the blue plane and blue is the
    // remainder. The limit of -1 keeps a negative remainder, possible when the interpolated
    // fractions exceed the scale, within int for Kappen.
    const int64_t gruen = B[0];
    const int64_t k = S * gruen / (G[0] != 0 ? G[0] : 1);
    intensitaetsFaktor = int(std::min<int64_t>(k, 0x7fffffff));
    B[0] = uint16_t(Kappen(int(std::clamp<int64_t>(k * (S - R[0] - G[0]) / S, -1, 0x7fffffff))));
    R[0] = uint16_t(Kappen(int(std::min<int64_t>(R[0] * k / S, 0x7fffffff))));
    G[0] = uint16_t(Kappen(int(gruen)));
}

int BMFarbinterpolation036::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1,
                                              CI2Matrix* a2)
{
    // Returns 1 if the arguments are not accepted; a failing GeometrieInit passes on its own code,
    // such as 2 when the row buffers cannot be allocated.
    if (Uebernehmen(b, m, a0, a1, a2) != 0)
        return 1;
    static_cast<void>(Zeitprotokoll()->Reset());  // cannot fail
    Freigabe freigabe{this};
    const int rc = GeometrieInit();
    if (rc != 0)
        return rc;
    durchlauf = 0;
    alternativGruen = kruemmungHBild;
    alternativRot = kruemmungVBild;
    alternativBlau = kruemmungHBild;
    const int64_t S = skala;
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    int eintrag = 0;
    // Each later entry is written after the step it names, so eintrag simply counts upwards
    // through the run.
    Protokoll(eintrag, "Start BMI");

    RichtungenSchaetzen();
    Protokoll(eintrag, "Gruen Kruemmungs-IP");
    KruemmungMessen();
    Protokoll(eintrag, "Gruen Richtungswichtung");
    RichtungenWichten();
    Protokoll(eintrag, "Gruen Richtungsmittelung");

    // Reduced tones C S / (C + G) at the red and blue sites.
    auto reduziert = [S](int64_t c, int64_t g) { return uint16_t(c * S / (c + g != 0 ? c + g : 1)); };
    Durchlauf([&](const uint16_t* q, uint16_t* R, uint16_t* G, uint16_t* B) {
        R[0] = reduziert(q[0], G[0]);
        B[pc + 1] = reduziert(q[mc + 1], G[pc + 1]);
    });
    Protokoll(eintrag, "reduzierte Rot- und Blautoene auf Rot und Blau");

    // Reads colour sites and writes green sites, so the result does not depend on the order of
    // cells. It needs a sweep of its own because R[2] and R[2 * pc] belong to neighbouring cells.
    Durchlauf([&](const uint16_t*, uint16_t* R, uint16_t*, uint16_t* B) {
        R[1] = uint16_t((R[0] + R[2]) >> 1);
        R[pc] = uint16_t((R[0] + R[2 * pc]) >> 1);
        B[1] = uint16_t((B[1 - pc] + B[pc + 1]) >> 1);
        B[pc] = uint16_t((B[pc - 1] + B[pc + 1]) >> 1);
    });
    Protokoll(eintrag, "reduzierte Rot- und Blautoene auf HG und DG");

    // Smoothed tones of the green sites, kept in the colour sites of the
    // same planes (the smoothing reads green sites only).
    Durchlauf([&](const uint16_t*, uint16_t* R, uint16_t*, uint16_t* B) {
        R[0] = uint16_t(Richtungsmittel(R + 1));
        R[pc + 1] = uint16_t(Richtungsmittel(R + pc));
        B[0] = uint16_t(Richtungsmittel(B + 1));
        B[pc + 1] = uint16_t(Richtungsmittel(B + pc));
    });
    Protokoll(eintrag, "Richtungsmittelung red. R und B Toene auf HG und DG");

    // Inverts the reduced tone, C = G x tone / (S - tone), then normalises the three intensities.
    // Green 1000 with tones 12287 and 8191 gives red 2999 and blue 999, hence fractions 9830, 3277
    // and 3274; truncation may leave their sum slightly below S. Green 0 counts every part as 1
    // and yields equal thirds.
    auto anteile = [&](int64_t n, int64_t p, uint16_t& r, uint16_t& g, uint16_t& bl) {
        const int64_t h = g;
        // A tone at the scale would divide by zero; it counts as one below.
        const int64_t rr = std::max<int64_t>(1, n * h / std::max<int64_t>(1, S - n));
        const int64_t bb = std::max<int64_t>(1, h * p / std::max<int64_t>(1, S - p));
        const int64_t gg = h != 0 ? h : 1;
        const int64_t summe = rr + bb + gg;
        g = uint16_t(S * gg / summe);
        r = uint16_t(rr * S / summe);
        bl = uint16_t(bb * S / summe);
    };
    // The smoothed tones of the top right site wait at the top left, those of the bottom left site
    // at the bottom right. G still holds measured green at both targets until anteile replaces it.
    Durchlauf([&](const uint16_t*, uint16_t* R, uint16_t* G, uint16_t* B) {
        anteile(R[0], B[0], R[1], G[1], B[1]);
        anteile(R[pc + 1], B[pc + 1], R[pc], G[pc], B[pc]);
    });
    Protokoll(eintrag, "Farbtoene auf Hell- und Dunkelgruen");

    // Each direction's mean is weighted by the other's variation, so the smoother one dominates.
    // Left 100, right 102, above 100 and below 200 give (100 x 101 + 2 x 150) / 102 = 101.
    auto gewichtet = [&](const uint16_t* p) {
        const int links = p[-1], rechts = p[1], oben = p[-pc], unten = p[pc];
        const int64_t mh = (links + rechts) / 2, vh = std::max(1, std::abs(rechts - links));
        const int64_t mv = (oben + unten) / 2, vv = std::max(1, std::abs(unten - oben));
        return uint16_t((vv * mh + vh * mv) / (vv + vh));
    };
    Durchlauf([&](const uint16_t*, uint16_t* R, uint16_t* G, uint16_t* B) {
        // Green intensities are saved before their sites in G receive fractions. The plane of the
        // site's own colour is free for this, since that colour is later found as the remainder.
        R[0] = G[0];
        B[pc + 1] = G[pc + 1];
        G[0] = gewichtet(G);
        G[pc + 1] = gewichtet(G + pc + 1);
        R[pc + 1] = gewichtet(R + pc + 1);
        B[0] = gewichtet(B);
    });
    Protokoll(eintrag, "Farbtoene auf Rot und Blau");

    // Each conversion touches only its own site, so working in place is possible.
    Durchlauf([&](const uint16_t*, uint16_t*, uint16_t*, uint16_t*) {
        FarbtonUmrechnungTL();
        FarbtonUmrechnungTR();
        FarbtonUmrechnungBL();
        FarbtonUmrechnungBR();
    });
    Protokoll(eintrag, "Farbberechnung aller Pixel");

    PufferFreigeben();
    Protokoll(eintrag, "Bildcopy oder Randspiegelung");
    // The next run continues the count where this one stopped.
    fortschrittRestStart = int(int64_t(fortschrittRest) * 1000 / (teiler > 0 ? teiler : 1));
    return 0;
}

// ------------------------------------------------------------------- 037

BMFarbinterpolation037::BMFarbinterpolation037() = default;

// Fits green = g x colour through three pairs: each green with the mean of the colours beside it,
// and the mean green with C, which counts double. If the colour varies less than the green, the
// cross products are divided by the colour squares, otherwise the green squares by the cross
// products. Raised colours of 1000 and greens of 2000 give g = 2, and 2 x 1000 - 128 = 1872.
int BMFarbinterpolation037::GruenRichtungsSchaetzung(const uint16_t* p, int schritt)
{
    const std::ptrdiff_t s = schritt;
    // Raised by a pedestal, so that dark samples do not make the ratio
    // explode.
    const float C = p[0] + 128.0f, C0 = p[-2 * s] + 128.0f, C2 = p[2 * s] + 128.0f;
    const float G0 = p[-s] + 128.0f, G1 = p[s] + 128.0f;
    const float l = G0 + G1;
    const float kreuz = 4 * C * l + 2 * G0 * (C0 + C) + 2 * G1 * (C + C2);
    float zaehler, nenner;
    if (std::max(std::fabs(C - C0), std::fabs(C - C2)) < std::fabs(G1 - G0)) {
        zaehler = kreuz;
        nenner = 8 * C * C + (C0 + C) * (C0 + C) + (C + C2) * (C + C2);
    } else {
        zaehler = 2 * l * l + 4 * G0 * G0 + 4 * G1 * G1;
        nenner = kreuz;
    }
    const float g = nenner != 0 ? zaehler / nenner : (C > 0 ? l / (2 * C) : 1.0f);
    letzteSchaetzung = KappenF(g * C - 128);
    return letzteSchaetzung;
}

// ------------------------------------------------------------------- 040

BMFarbinterpolation040::BMFarbinterpolation040() = default;

int BMFarbinterpolation040::RichtungsschaetzungBR()
{
    // The qualified call skips the override inherited in between; virtual methods called inside it
    // still resolve to this object's class.
    return BMFarbinterpolation014::RichtungsschaetzungBR();
}

int BMFarbinterpolation040::RichtungsschaetzungTL()
{
    return BMFarbinterpolation014::RichtungsschaetzungTL();
}
