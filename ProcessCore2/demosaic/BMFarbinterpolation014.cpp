/*
 * Demosaics in five walks over the cells, with green first and red and blue derived from it. The
 * first walk estimates green along the row and along the column at each red and blue site,
 * borrowing the red and blue output planes as scratch for the two directions. The second measures
 * how rough each direction plane is, the third blends the two estimates into the green plane, and
 * the fourth replaces isolated peaks there. The last walk overwrites the scratch with the real red
 * and blue, so it must not start before the blending is done.
 */
#include "BMFarbinterpolation014.h"

#include <algorithm>
#include <cstdlib>

BMFarbinterpolation014::BMFarbinterpolation014()
{
    // One entry for each of the walks in Farbinterpolation: estimate, curvature, weighting, peak
    // correction, and red with blue.
    durchlaufAnzahl = 5;
    std::fill(randTabelle, randTabelle + durchlaufAnzahl, 2);
}

int BMFarbinterpolation014::GeometrieInit()
{
    // Has to come first, since the offsets and the buffer sizes below are taken from the fields it
    // fills.
    const int rc = BMFarbinterpolation000::GeometrieInit();
    if (rc != 0)
        return rc;
    bildVersatzMinus1 = bildSpalten - 1;
    bildVersatzPlus1 = bildSpalten + 1;
    ebeneVersatzMinus1 = ebeneSpalten - 1;
    ebeneVersatzPlus1 = ebeneSpalten + 1;
    // An int thrown by the allocation becomes the return code. A first buffer already obtained is
    // released by the guard in Farbinterpolation, which is set up before this call.
    try {
        kruemmungH.Allokieren(ebeneZeilen, ebeneSpalten);
        kruemmungV.Allokieren(ebeneZeilen, ebeneSpalten);
    } catch (int code) {
        return code;
    }
    hBild = ausgabe[0];
    vBild = ausgabe[2];
    // With GwMax above 0x7fff the weighting doubles its result, so the direction planes have to
    // hold half-scale values then; at the default 0x3fff the shift is 0.
    richtungsShift = GwMax > 0x7fff ? 1 : 0;
    kruemmungHBild = kruemmungH.get();
    kruemmungVBild = kruemmungV.get();
    spitzenSchwelle = 2000;
    return 0;
}

int BMFarbinterpolation014::PufferFreigeben()
{
    // kruemmungHBild and kruemmungVBild only borrow these buffers and must not be used after this
    // until GeometrieInit has set them again.
    kruemmungH.Freigeben();
    kruemmungV.Freigeben();
    return BMFarbinterpolation000::PufferFreigeben();
}

int BMFarbinterpolation014::SetzeParameter(int* parameter, double*)
{
    // Only index 2 is touched, so an array that is passed needs at least three entries; null is
    // accepted and changes nothing. HoleParameter uses the same index.
    if (parameter)
        spitzenSchwelle = parameter[2];
    return 1;
}

int BMFarbinterpolation014::HoleParameter(int* parameter, double*)
{
    if (parameter)
        parameter[2] = spitzenSchwelle;
    return 1;
}

// ------------------------------------------------------------------ walks

int BMFarbinterpolation014::DurchlaufStartAlle()
{
    NaechsterDurchlaufZeiger();
    // The curvature buffers have the size of the planes, so one offset serves both. It is taken
    // after the base step so that a change made there to ebeneOben or ebeneLinks is picked up.
    kruemmungZeile[0] = kruemmungHBild->data + EbenenVersatz(ebeneOben, ebeneLinks);
    kruemmungZeile[1] = kruemmungVBild->data + EbenenVersatz(ebeneOben, ebeneLinks);
    return 1;
}

int BMFarbinterpolation014::ZeilenStartAlle()
{
    ZeilenStart();
    kruemmungPixel[0] = kruemmungZeile[0];
    kruemmungPixel[1] = kruemmungZeile[1];
    return 1;
}

int BMFarbinterpolation014::NaechstesPixelpaarAlle()
{
    NaechstesPixelpaar();
    // Must advance by the same two columns as the cell, or curvature and estimates would no longer
    // belong to the same site.
    kruemmungPixel[0] += 2;
    kruemmungPixel[1] += 2;
    return 1;
}

int BMFarbinterpolation014::NaechstesZeilenpaarAlle()
{
    NaechstesZeilenpaar();
    kruemmungZeile[0] += ebeneSpalten2;
    kruemmungZeile[1] += ebeneSpalten2;
    return 1;
}

int BMFarbinterpolation014::DurchlaufStartGruen()
{
    return NaechsterDurchlaufZeiger();
}

int BMFarbinterpolation014::ZeilenStartGruen()
{
    ZeilenStart();
    // Ends the row two cells early, because the peak test reads two columns to the right of each
    // site. With arbeitsBreite 100 the cells start at columns 0 to 94; a width of 4 or less visits
    // none.
    quelleZeilenEnde = quelleZeile + arbeitsBreite - 4;
    return 1;
}

int BMFarbinterpolation014::NaechstesPixelpaarGruen()
{
    return NaechstesPixelpaar();
}

int BMFarbinterpolation014::NaechstesZeilenpaarGruen()
{
    return NaechstesZeilenpaar();
}

int BMFarbinterpolation014::DurchlaufStartRGB()
{
    return NaechsterDurchlaufZeiger();
}

int BMFarbinterpolation014::ZeilenStartRGB()
{
    return ZeilenStart();
}

int BMFarbinterpolation014::NaechstesPixelpaarRGB()
{
    return NaechstesPixelpaar();
}

int BMFarbinterpolation014::NaechstesZeilenpaarRGB()
{
    return NaechstesZeilenpaar();
}

int BMFarbinterpolation014::Leerschritt()
{
    return 1;
}

// --------------------------------------------------------- per-cell steps

int BMFarbinterpolation014::GruenKopieren()
{
    const uint16_t* m = quellePixel;
    const std::ptrdiff_t pc = ebeneSpalten;
    // Greens are raised to GwMin but not capped from above. They also go into both direction
    // planes, because the curvature pass reads those planes at green sites as well as at estimated
    // ones.
    const uint16_t tr = uint16_t(std::max<int>(m[1], GwMin));
    const uint16_t bl = uint16_t(std::max<int>(m[bildSpalten], GwMin));
    ebenePixel[1][1] = tr;
    ebenePixel[1][pc] = bl;
    for (uint16_t* e : {ebenePixel[0], ebenePixel[2]}) {
        e[1] = Richtungswert(tr);
        e[pc] = Richtungswert(bl);
    }
    return 1;
}

int BMFarbinterpolation014::RotBlauKopieren()
{
    // Replaces the direction estimates stored at these two sites, so it may run only after the
    // weighting.
    ebenePixel[0][0] = quellePixel[0];
    ebenePixel[2][ebeneSpalten + 1] = quellePixel[bildSpalten + 1];
    return 1;
}

int BMFarbinterpolation014::RichtungsschaetzungBR()
{
    const uint16_t* p = quellePixel + bildSpalten + 1;
    const std::ptrdiff_t o = ebeneSpalten + 1;
    // The red plane receives the estimate along the row, the blue plane the one along the column.
    // The later passes rely on this assignment.
    ebenePixel[0][o] = Richtungswert(GruenRichtungsSchaetzung(p, 1));
    ebenePixel[2][o] = Richtungswert(GruenRichtungsSchaetzung(p, bildSpalten));
    return 1;
}

int BMFarbinterpolation014::RichtungsschaetzungTL()
{
    ebenePixel[0][0] = Richtungswert(GruenRichtungsSchaetzung(quellePixel, 1));
    ebenePixel[2][0] = Richtungswert(GruenRichtungsSchaetzung(quellePixel, bildSpalten));
    return 1;
}

int BMFarbinterpolation014::KruemmungTR()
{
    kruemmungPixel[0][1] = Saettigen16(ZweiteDifferenzVersetzt(ebenePixel[0] + 1, 1));
    kruemmungPixel[1][1] = Saettigen16(ZweiteDifferenzVersetzt(ebenePixel[2] + 1, ebeneSpalten));
    return 1;
}

int BMFarbinterpolation014::KruemmungBL()
{
    const std::ptrdiff_t o = ebeneSpalten;
    kruemmungPixel[0][o] = Saettigen16(ZweiteDifferenzVersetzt(ebenePixel[0] + o, 1));
    kruemmungPixel[1][o] = Saettigen16(ZweiteDifferenzVersetzt(ebenePixel[2] + o, ebeneSpalten));
    return 1;
}

int BMFarbinterpolation014::KruemmungsmassTLBR()
{
    const int pc = ebeneSpalten;
    for (std::ptrdiff_t o : {std::ptrdiff_t(0), std::ptrdiff_t(pc + 1)}) {
        // Each plane is measured along its own direction, which reads up to two rows and columns
        // away. The estimates of the surrounding cells must therefore be complete, which is why
        // this is a separate pass.
        kruemmungPixel[0][o] = Saettigen16(KruemmungNachbarn(ebenePixel[0] + o, 1, pc));
        kruemmungPixel[1][o] = Saettigen16(KruemmungNachbarn(ebenePixel[2] + o, pc, pc));
    }
    return 1;
}

int BMFarbinterpolation014::RichtungswichtungTLBR()
{
    for (std::ptrdiff_t o : {std::ptrdiff_t(0), std::ptrdiff_t(ebeneSpalten) + 1}) {
        // The weights are crossed so that the smoother direction counts more: ch = 10, cv = 30, h
        // = 1000 and v = 1200 give (12000 + 30000) / 40 = 1050, nearer to h. When both curvatures
        // are 0 the plain mean avoids a division by zero.
        const uint64_t ch = kruemmungPixel[0][o], cv = kruemmungPixel[1][o];
        const uint64_t h = ebenePixel[0][o], v = ebenePixel[2][o];
        // 64-bit: curvature times estimate passes 32 bits for 16-bit samples.
        const uint64_t g = (ch + cv == 0 ? (v + h) >> 1 : (ch * v + cv * h) / (ch + cv)) << richtungsShift;
        ebenePixel[1][o] = uint16_t(Kappen(int(std::min<uint64_t>(g, 0x7fffffff))));
    }
    return 1;
}

int BMFarbinterpolation014::RotTR()
{
    // Red lies left and right of this green site, but above and below the bottom-left one in
    // RotBL. For blue the two directions are swapped.
    ebenePixel[0][1] = uint16_t(FarbeAusDifferenz(ebenePixel[1] + 1, quellePixel + 1, 1, 1));
    return 1;
}

int BMFarbinterpolation014::RotBL()
{
    const std::ptrdiff_t o = ebeneSpalten;
    ebenePixel[0][o] =
        uint16_t(FarbeAusDifferenz(ebenePixel[1] + o, quellePixel + bildSpalten, ebeneSpalten, bildSpalten));
    return 1;
}

int BMFarbinterpolation014::RotBR()
{
    const std::ptrdiff_t o = ebeneSpalten + 1;
    const uint16_t* q = ebenePixel[1] + o;
    const uint16_t* p = quellePixel + bildSpalten + 1;
    // A blue site has red only on its diagonals, so both diagonals are evaluated and averaged.
    // Plane and mosaic steps are passed separately because their row lengths may differ.
    ebenePixel[0][o] = uint16_t((FarbeAusDifferenz(q, p, ebeneVersatzMinus1, bildVersatzMinus1) +
                                 FarbeAusDifferenz(q, p, ebeneVersatzPlus1, bildVersatzPlus1)) /
                                2);
    return 1;
}

int BMFarbinterpolation014::BlauTR()
{
    ebenePixel[2][1] = uint16_t(FarbeAusDifferenz(ebenePixel[1] + 1, quellePixel + 1, ebeneSpalten, bildSpalten));
    return 1;
}

int BMFarbinterpolation014::BlauBL()
{
    const std::ptrdiff_t o = ebeneSpalten;
    ebenePixel[2][o] = uint16_t(FarbeAusDifferenz(ebenePixel[1] + o, quellePixel + bildSpalten, 1, 1));
    return 1;
}

int BMFarbinterpolation014::BlauTL()
{
    const uint16_t* q = ebenePixel[1];
    ebenePixel[2][0] = uint16_t((FarbeAusDifferenz(q, quellePixel, ebeneVersatzMinus1, bildVersatzMinus1) +
                                 FarbeAusDifferenz(q, quellePixel, ebeneVersatzPlus1, bildVersatzPlus1)) /
                                2);
    return 1;
}

// ---------------------------------------------------------------- kernels

double BMFarbinterpolation014::GruenVerhaeltnis(const uint16_t* p, int schritt)
{
    const std::ptrdiff_t s = schritt;
    const int64_t C = p[0], C0 = p[-2 * s], C2 = p[2 * s], G0 = p[-s], G1 = p[s];
    // Products in 64 bits: 4 C (G0 + G1) passes 32 bits beyond 14-bit
    // samples. Every sum stays far below 2^53, so the double sums are exact.
    int64_t zaehler, nenner;
    // Both branches fit green = k * colour through the origin over three points: (C0 + C) / 2 with
    // G0, C with the mean green, and (C + C2) / 2 with G1. If the colour varies less than the
    // green, the error is minimised in green, otherwise in colour. Colours of 1000 with greens 500
    // and 700 take the first branch and give 7200000 / 12000000 = 0.6. On flat samples both give
    // green / colour.
    if (std::max(std::abs(C - C0), std::abs(C - C2)) < std::abs(G1 - G0)) {
        zaehler = 4 * C * (G0 + G1) + 2 * C0 * G0 + 2 * C2 * G1;
        nenner = C0 * C0 + 6 * C * C + C2 * C2 + 2 * C * (C0 + C2);
    } else {
        zaehler = 4 * (G0 * G0 + G1 * G1) + (G0 + G1) * (G0 + G1);
        nenner = 2 * G0 * (C + C0) + 2 * C * (G0 + G1) + 2 * G1 * (C + C2);
    }
    if (nenner != 0)
        return double(zaehler) / double(nenner);
    // With a nonzero C the denominator vanishes only if both greens are 0, so the ratio is 0; with
    // C = 0 it falls back to 1.
    return C != 0 ? double(uint32_t(G0 + G1) / uint32_t(2 * C)) : 1.0;
}

int BMFarbinterpolation014::GruenRichtungsSchaetzung(const uint16_t* p, int schritt)
{
    const std::ptrdiff_t s = schritt;
    const double G0 = p[-s], G1 = p[s];
    // C x g is 0 wherever the site's own sample is, and carries nothing
    // where both greens are: dark areas after black subtraction would turn
    // green there. The colour difference holds in both cases.
    if (VerhaeltnisLeer(p, schritt)) {
        letzteSchaetzung = DifferenzSchaetzung(p, schritt);
        letzterFehler = int(std::abs(G0 + G1 - 2.0 * letzteSchaetzung) + std::abs(G1 - G0));
        return letzteSchaetzung;
    }
    const double g = GruenVerhaeltnis(p, schritt);
    const double C = p[0];
    // Truncates toward zero, while the error below uses the unrounded product. C = 1000 with g =
    // 0.6 between greens 500 and 700 stores 600 and an error of 0 + 200. Both fields hold just the
    // latest call's result.
    letzteSchaetzung = int(C * g);
    letzterFehler = int(std::abs(G0 + G1 - 2.0 * C * g) + std::abs(G1 - G0));
    return letzteSchaetzung;
}

int BMFarbinterpolation014::ZweiteDifferenzVersetzt(const uint16_t* p, int schritt)
{
    // The offset lets a signed second difference be kept in unsigned storage: neighbours 1000 and
    // 1200 around 1500 give -800, stored as 15584.
    return p[-schritt] + p[schritt] - 2 * p[0] + 0x4000;
}

int BMFarbinterpolation014::Spannweite(const uint16_t* p, int schritt, int n)
{
    // Starting from the centre sample makes n = 0 yield 0. The caller must guarantee n steps of
    // valid samples on both sides.
    int lo = p[0], hi = p[0];
    for (int i = -n; i <= n; ++i) {
        const int v = p[std::ptrdiff_t(i) * schritt];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return hi - lo;
}

int BMFarbinterpolation014::FarbeAusDifferenz(const uint16_t* q, const uint16_t* p, int a, int b)
{
    const int dB = p[-b] - q[-a], dF = p[b] - q[a];
    // A saturated neighbour says nothing about the colour difference; when
    // both are, their mean is all there is.
    const bool sB = q[-a] >= GwMax || p[-b] >= GwMax;
    const bool sF = q[a] >= GwMax || p[b] >= GwMax;
    // Equal flags cover both the case of no saturated neighbour and that of two. With q[0] = 500,
    // dB = 100 and dF = 60 the result is 580; if only the back neighbour is saturated, dF alone
    // gives 560.
    const int d = sB == sF ? (dB + dF) / 2 : (sB ? dF : dB);
    return std::clamp(q[0] + d, 0, Obergrenze());
}

int BMFarbinterpolation014::ZweiteDifferenzBetrag(const uint16_t* p, int schritt)
{
    return std::abs(p[-schritt] + p[schritt] - 2 * p[0]);
}

int BMFarbinterpolation014::KruemmungNachbarn(const uint16_t* p, int a, int b)
{
    int summe = 0;
    // Measures at the four direct neighbours, whose steps along a land on sites of the centre's
    // own kind or on the centre itself. The sum is divided with truncation.
    for (const uint16_t* n : {p + b, p - b, p + 1, p - 1})
        summe += std::abs(n[-a] + n[a] - 2 * n[0]);
    return summe / 4;
}

int BMFarbinterpolation014::PikKorrektur(const uint16_t* p, uint16_t* q)
{
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    const int d0 = p[0] - q[0];
    // Steps of two reach the nearest sites of the same colour. The ones above and to the left may
    // already hold a corrected green.
    const int dN[4] = {p[-2 * mc] - q[-2 * pc], p[-2] - q[-2], p[2 * mc] - q[2 * pc], p[2] - q[2]};
    const int schwelle = spitzenSchwelle * Skala();
    bool darueber = true, darunter = true;
    for (int d : dN) {
        darueber = darueber && d0 - d > schwelle;
        darunter = darunter && d0 - d < -schwelle;
    }
    // A site is changed only if its colour difference lies beyond the threshold, on the same side,
    // against all four neighbours. With a threshold of 2000, p = 9000, q = 4000 and neighbour
    // differences of 1000, d0 = 5000 exceeds each by 4000, and green becomes 9000 - 1000 = 8000.
    if (darueber || darunter)
        q[0] = uint16_t(Kappen(p[0] - (dN[0] + dN[1] + dN[2] + dN[3]) / 4));
    return 1;
}

// ----------------------------------------------------------------- passes

void BMFarbinterpolation014::RichtungenSchaetzen()
{
    for (DurchlaufStartAlle(); quelleZeile < quelleEnde; NaechstesZeilenpaarAlle()) {
        for (ZeilenStartAlle(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarAlle()) {
            // The measured greens, as GruenKopieren has them; a variant's
            // own GruenKopieren does not change the run.
            BMFarbinterpolation014::GruenKopieren();
            RichtungsschaetzungBR();
            RichtungsschaetzungTL();
        }
        // A stop request leaves from here as a throw, and the guard in Farbinterpolation then
        // releases the buffers.
        if (mitFortschritt)
            FortschrittMelden();
    }
}

void BMFarbinterpolation014::KruemmungMessen()
{
    for (DurchlaufStartAlle(); quelleZeile < quelleEnde; NaechstesZeilenpaarAlle()) {
        for (ZeilenStartAlle(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarAlle())
            KruemmungsmassTLBR();
        if (mitFortschritt)
            FortschrittMelden();
    }
}

void BMFarbinterpolation014::RichtungenWichten()
{
    for (DurchlaufStartAlle(); quelleZeile < quelleEnde; NaechstesZeilenpaarAlle()) {
        for (ZeilenStartAlle(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarAlle())
            RichtungswichtungTLBR();
        if (mitFortschritt)
            FortschrittMelden();
    }
}

void BMFarbinterpolation014::RotBlauZelle()
{
    // The steps after this read just the mosaic and the green plane, so overwriting red and blue
    // here does not disturb them or the cells still to come.
    BMFarbinterpolation014::RotBlauKopieren();
    RotTR();
    RotBL();
    RotBR();
    BlauTR();
    BlauBL();
    BlauTL();
}

void BMFarbinterpolation014::RotBlauAusDifferenzen()
{
    for (DurchlaufStartRGB(); quelleZeile < quelleEnde; NaechstesZeilenpaarRGB())
        for (ZeilenStartRGB(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarRGB())
            RotBlauZelle();
}

int BMFarbinterpolation014::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1,
                                              CI2Matrix* a2)
{
    if (Uebernehmen(b, m, a0, a1, a2) != 0)
        return 1;
    // Set up before GeometrieInit, so that a failed allocation and a thrown stop both release what
    // was obtained.
    Freigabe freigabe{this};
    const int rc = GeometrieInit();
    if (rc != 0)
        return rc;
    durchlauf = 0;
    // These three passes cannot be merged or swapped: curvature needs the neighbours' estimates,
    // and the weighting needs both.
    RichtungenSchaetzen();
    KruemmungMessen();
    RichtungenWichten();
    // Peak correction works in place, left to right and top to bottom; the
    // last two cells of each row keep the weighted green.
    for (DurchlaufStartGruen(); quelleZeile < quelleEnde; NaechstesZeilenpaarGruen())
        for (ZeilenStartGruen(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarGruen()) {
            PikKorrektur(quellePixel, ebenePixel[1]);
            PikKorrektur(quellePixel + bildSpalten + 1, ebenePixel[1] + ebeneSpalten + 1);
        }
    // Needs the final green, because each red and blue value is built from differences to it.
    RotBlauAusDifferenzen();
    BereichVerkleinernUndSpiegeln(1, 1, 1, 1);
    return 0;
}
