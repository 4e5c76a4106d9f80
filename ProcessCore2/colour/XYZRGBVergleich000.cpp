/*
 * Draws colour charts patch by patch so that two versions of each colour can be compared by eye,
 * and records their Lab differences. SetzeBilder has to come first, since it binds the planes and
 * derives the patch size that the drawing runs test before they start. Each run then computes two
 * display colours per entry, turns them into plane values with Farbe and passes them through
 * ZeichneEintrag to ZeichneFeld. The comparison runs also compute both colours in XYZ, and
 * LabAnhaengen appends the difference, so entry j of the error list belongs to patch j.
 */
#include "XYZRGBVergleich000.h"

#include "CBereich.h"
#include "CI2Matrix.h"
#include "DMatrix.h"
#include "FarbTransformation000.h"
#include "FarbTripelVektor.h"
#include "RGBErweiterung001.h"
#include "RGBErweiterungVektor.h"
#include "RalixFarbtransformationsInterface1.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kGrenze = 0x3fff;

[[nodiscard]] int Ebenenwert(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= double(kGrenze))
        return kGrenze;
    return int(v);
}

[[nodiscard]] bool Ist3x3(const DMatrix& m)
{
    return m.rows == 3 && m.columns == 3 && m.data.size() == 9;
}

// out = m . (a, b, c) for a matrix of 3 columns; (0, 0, 0) otherwise.
CIE_XYZ Mal(const DMatrix& m, double a, double b, double c)
{
    CIE_XYZ out;
    if (m.rows == 3 && m.columns == 3 && m.data.size() == 9) {
        out.X = m.at(0, 0) * a + m.at(0, 1) * b + m.at(0, 2) * c;
        out.Y = m.at(1, 0) * a + m.at(1, 1) * b + m.at(1, 2) * c;
        out.Z = m.at(2, 0) * a + m.at(2, 1) * b + m.at(2, 2) * c;
    }
    return out;
}

CIE_XYZ Mal(const DMatrix& m, const FarbTripel& t)
{
    return Mal(m, t.v[0], t.v[1], t.v[2]);
}

// a x b when the sizes chain; a copy of b otherwise (the product of a
// mismatch leaves its target as it was).
DMatrix Produkt(const DMatrix& a, const DMatrix& b)
{
    DMatrix out(a.rows, b.columns);
    if (a.Mul(b, out) != 0)
        static_cast<void>(out.Assign(b));  // throws when it cannot allocate
    return out;
}

// Both colours are converted against the same white, and the sign is eins minus zwei, so the
// callers pass the target first and the reproduction second.
void LabAnhaengen(const CIE_XYZ& eins, const CIE_XYZ& zwei, const CIE_XYZ& weiss, FarbTripelVektor& out)
{
    CIE_Lab p, q;
    p.FromXYZ(eins.X, eins.Y, eins.Z, weiss);
    q.FromXYZ(zwei.X, zwei.Y, zwei.Z, weiss);
    out.Add(p.L - q.L, p.a - q.a, p.b - q.b);
}

RGBIntTripel Farbe(const CIE_XYZ& c)
{
    return XYZRGBVergleich000::Zeichenfarbe(c.X, c.Y, c.Z);
}

RGBIntTripel Farbe(const FarbTripel& c)
{
    return XYZRGBVergleich000::Zeichenfarbe(c.v[0], c.v[1], c.v[2]);
}

// koeff applied to a colour through the term set; (0, 0, 0) when the
// matrix does not fit the set.
CIE_XYZ Durch(FarbTransformation000& kern, const FarbTripel& t)
{
    CIE_XYZ out;
    static_cast<void>(kern.TransformiereTripel(t.v[0], t.v[1], t.v[2], &out.X, &out.Y, &out.Z));  // a matrix that does not fit leaves the colour at (0, 0, 0)
    return out;
}

CIE_XYZ Pixel(RalixFarbtransformationsInterface& f, double a, double b, double c)
{
    CIE_XYZ out;
    static_cast<void>(f.TransformierePixel(a, b, c, &out.X, &out.Y, &out.Z, 0));  // cannot fail
    return out;
}

} // namespace

int RGBIntTripel::Loesche()
{
    R = G = B = 0;
    return 1;
}

// Until SetzeBilder supplies the real image size, the patch size follows from the default 1000 x
// 600 image.
XYZRGBVergleich000::XYZRGBVergleich000(int felderZeilen, int felderSpalten)
    : FelderZeilen(felderZeilen), FelderSpalten(felderSpalten)
{
    Groessen();
}

// Has to run again whenever the image size or the layout changes, because the patch size is stored
// and not computed on use.
void XYZRGBVergleich000::Groessen()
{
    // A layout without patches has no patch size; it draws nothing.
    const bool leer = FelderZeilen < 1 || FelderSpalten < 1;
    // Integer division leaves a remainder undrawn at the right and lower edge: 6 columns on a
    // width of 1000 give patches of 166 and leave 4 pixel columns over.
    FeldBreite = leer ? 0 : BildBreite / FelderSpalten;
    FeldHoehe = leer ? 0 : BildHoehe / FelderZeilen;
}

RGBIntTripel XYZRGBVergleich000::Zeichenfarbe(double r, double g, double b)
{
    return {Ebenenwert(r), Ebenenwert(g), Ebenenwert(b)};
}

// Only the addresses are kept, so the planes must outlive every later drawing call.
int XYZRGBVergleich000::SetzeBilder(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    BildR = &r;
    BildG = &g;
    BildB = &b;
    BildBreite = r.columns;
    BildHoehe = r.rows;
    Groessen();
    CBereich alles;
    static_cast<void>(alles.Init(0, 0, r.columns - 1, r.rows - 1));  // cannot fail
    // Each plane is cleared over r's size, as far as it reaches.
    for (CI2Matrix* e : {BildR, BildG, BildB})
        alles.Fuelle(*e, 0);
    return 1;
}

// Later fills cover earlier ones, so the order matters: the frame colour over the whole patch,
// then the two bands, then the insets. A patch of 166 x 150 with margins of 4 and two bands has iw
// = 158 and ih = (150 - 8) / 2 = 71.
int XYZRGBVergleich000::ZeichneFeld(int zeile, int spalte, const RGBIntTripel& a, const RGBIntTripel& b)
{
    if (!BildR || !BildG || !BildB || FeldBreite < 1 || FeldHoehe < 1)
        return 1;
    const int w = FeldBreite, h = FeldHoehe;
    const int top = zeile * h, left = spalte * w;
    const int iw = w - 2 * RandX;
    // A Teiler of 0 or less gives bands of height 0 instead of a division by zero.
    const int ih = Teiler > 0 ? (h - 2 * RandY) / Teiler : 0;
    const int y0 = top + RandY, x0 = left + RandX;
    // The corners are inclusive. The values are clamped here again because a caller can pass a
    // triple, or set Rahmenfarbe, without going through Zeichenfarbe.
    auto fuelle = [&](int t, int l, int u, int r, const RGBIntTripel& c) {
        CBereich feld;
        static_cast<void>(feld.Init(l, t, r, u));  // cannot fail
        feld.Fuelle(*BildR, std::clamp(c.R, 0, kGrenze));
        feld.Fuelle(*BildG, std::clamp(c.G, 0, kGrenze));
        feld.Fuelle(*BildB, std::clamp(c.B, 0, kGrenze));
    };
    fuelle(top, left, top + h - 1, left + w - 1, Rahmenfarbe);
    fuelle(y0, x0, y0 + ih, x0 + iw, a);
    // Starts on the last row of the upper band and overwrites it, so the shared row belongs to b.
    fuelle(y0 + ih, x0, y0 + 2 * ih, x0 + iw, b);
    // With ih = 71 this inset covers rows y0 + 35 to y0 + 70 and the next one y0 + 71 to y0 + 106,
    // so the two meet at the band boundary, each against the other colour.
    fuelle(y0 + ih / 2, x0 + iw / 3, y0 + 2 * (ih / 2), x0 + 2 * (iw / 3), b);
    fuelle(y0 + ih, x0 + iw / 3, y0 + ih + ih / 2, x0 + 2 * (iw / 3), a);
    return 1;
}

// Entries run down the columns: with 4 rows, j = 5 lands in row 1, column 1. A layout with 0 rows
// makes Felder() 0, so the loops never reach the modulo.
void XYZRGBVergleich000::ZeichneEintrag(int j, const RGBIntTripel& a, const RGBIntTripel& b)
{
    ZeichneFeld(j % FelderZeilen, j / FelderZeilen, a, b);
}

int XYZRGBVergleich000::ZeichneRGB(const FarbTripelVektor& rgb)
{
    if (FeldBreite < 1 || FeldHoehe < 1)
        return 1;
    for (int j = 0; j < Felder(); ++j) {
        // With both colours equal the insets vanish and the patch appears as one area inside its
        // frame.
        const RGBIntTripel c = Farbe(rgb.Wert(j));
        ZeichneEintrag(j, c, c);
    }
    return 1;
}

int XYZRGBVergleich000::ZeichneModell(const FarbTripelVektor& rgb, const RGBErweiterungVektor& terme,
                                      const DMatrix& koeff, const DMatrix& anzeige)
{
    if (FeldBreite < 1 || FeldHoehe < 1)
        return 1;
    // Multiplied once before the loop, so each patch needs a single pass over its terms. If the
    // sizes do not chain, Produkt returns koeff and b is drawn without the display matrix.
    const DMatrix gesamt = Produkt(anzeige, koeff);
    // Terms beyond the columns of the matrix, or columns beyond the terms, are left out.
    const int n = std::min(terme.TermAnzahl(), gesamt.columns);
    const bool passt = gesamt.rows == 3 && gesamt.data.size() == std::size_t(3) * std::size_t(gesamt.columns);
    for (int j = 0; j < Felder(); ++j) {
        CIE_XYZ b;
        const RGBErweiterung000* t = terme.Eintrag(j);
        // Without a fitting matrix or a term entry b stays (0, 0, 0) and is drawn black, while a
        // is still drawn.
        if (passt && t) {
            double* o[3] = {&b.X, &b.Y, &b.Z};
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < n; ++i)
                    *o[c] += gesamt.at(c, i) * t->Terme[i];
        }
        ZeichneEintrag(j, Farbe(Mal(anzeige, rgb.Wert(j))), Farbe(b));
    }
    return 1;
}

int XYZRGBVergleich000::VergleicheMatrix(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb,
                                         const DMatrix& matrix, int weissIndex, FarbTripelVektor& labFehler)
{
    // Emptied before the checks, so an early return leaves no errors from a previous run. For the
    // same reason labFehler must not be the list passed as ziel or rgb.
    labFehler.Init(ziel.anzahl);
    if (!Ist3x3(matrix) || FeldBreite < 1 || FeldHoehe < 1)
        return 1;
    DMatrix inverse(3, 3);
    static_cast<void>(matrix.InverseIterativ(inverse, 0.001, 3, 3));  // both 3 x 3, checked above
    const CIE_XYZ W = Mal(inverse, rgb.Wert(weissIndex));
    const FarbTripel& Z = ziel.Wert(weissIndex);
    // A zero component of the chart's white cannot be carried onto W; that
    // channel is left unscaled.
    const double w[3] = {W.X, W.Y, W.Z};
    DMatrix S(3, 3);
    static_cast<void>(S.Einheitsmatrix(3));  // throws when it cannot allocate
    // If W.X is 95 and the chart's white has 100, the factor is 0.95. A skipped channel keeps the
    // 1 of the unit matrix.
    for (int c = 0; c < 3; ++c)
        if (Z.v[c] != 0.0)
            S.at(c, c) = w[c] / Z.v[c];
    // Scales the target to W first and converts it to display values second, so the target at
    // weissIndex lands close to rgb(weissIndex) and its Lab error is near zero.
    const DMatrix MS = Produkt(matrix, S);
    for (int j = 0; j < Felder(); ++j) {
        const FarbTripel& z = ziel.Wert(j);
        const FarbTripel& r = rgb.Wert(j);
        ZeichneEintrag(j, Farbe(Mal(MS, z)), Farbe(r));
        LabAnhaengen(Mal(S, z), Mal(inverse, r), W, labFehler);
    }
    return 1;
}

// Shared body of the two model comparisons. Two transformations run over the same term set: modell
// takes rgb to the colour used for Lab, gesamt takes it straight to display values.
int XYZRGBVergleich000::Modell(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb, RGBErweiterung001& satz,
                               const DMatrix& koeff, const DMatrix& anzeige, const DMatrix& xyzMatrix,
                               int weissIndex, bool weissAusModell, FarbTripelVektor& labFehler)
{
    labFehler.Init(ziel.anzahl);
    if (FeldBreite < 1 || FeldHoehe < 1)
        return 1;
    FarbTransformation000 modell, gesamt;
    // A matrix that does not fit the term set binds nothing (0), and the
    // model would then be drawn from colours never transformed.
    if (modell.SetzeKoeffizienten(&koeff, &satz) != 1)
        return 1;
    const DMatrix anzeigeKoeff = Produkt(anzeige, koeff);
    if (gesamt.SetzeKoeffizienten(&anzeigeKoeff, &satz) != 1)
        return 1;
    const bool xyz = Ist3x3(xyzMatrix);
    // Used only when xyzMatrix is 3 x 3; otherwise the targets are taken to be XYZ already and go
    // through anzeige alone.
    const DMatrix anzeigeXYZ = Produkt(anzeige, xyzMatrix);
    auto zielXYZ = [&](const FarbTripel& z) {
        return xyz ? Mal(xyzMatrix, z) : CIE_XYZ(z.v[0], z.v[1], z.v[2]);
    };
    auto zielAnzeige = [&](const FarbTripel& z) { return xyz ? Mal(anzeigeXYZ, z) : Mal(anzeige, z); };

    // The white is fixed before the loop so that all differences of a run share one reference: the
    // target's own white, or the model's rendering of that patch.
    const CIE_XYZ W = weissAusModell ? Durch(modell, rgb.Wert(weissIndex)) : zielXYZ(ziel.Wert(weissIndex));
    for (int j = 0; j < Felder(); ++j) {
        const FarbTripel& z = ziel.Wert(j);
        const FarbTripel& r = rgb.Wert(j);
        ZeichneEintrag(j, Farbe(zielAnzeige(z)), Farbe(Durch(gesamt, r)));
        LabAnhaengen(zielXYZ(z), Durch(modell, r), W, labFehler);
    }
    return 1;
}

int XYZRGBVergleich000::VergleicheModell(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb,
                                         RGBErweiterung001& satz, const DMatrix& koeff, const DMatrix& anzeige,
                                         const DMatrix& xyzMatrix, int weissIndex, FarbTripelVektor& labFehler)
{
    return Modell(ziel, rgb, satz, koeff, anzeige, xyzMatrix, weissIndex, false, labFehler);
}

int XYZRGBVergleich000::VergleicheModellWeiss(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb,
                                              RGBErweiterung001& satz, const DMatrix& koeff,
                                              const DMatrix& anzeige, const DMatrix& xyzMatrix, int weissIndex,
                                              FarbTripelVektor& labFehler)
{
    return Modell(ziel, rgb, satz, koeff, anzeige, xyzMatrix, weissIndex, true, labFehler);
}

// fa and fc deliver the two colours that are compared in Lab, while fb and fd deliver what is
// drawn. All four must therefore agree on their spaces: fd takes the output of fc, and fa has to
// end in the same space as fc.
int XYZRGBVergleich000::VergleicheFacaden(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb,
                                          RalixFarbtransformationsInterface& fa,
                                          RalixFarbtransformationsInterface& fb,
                                          RalixFarbtransformationsInterface& fc,
                                          RalixFarbtransformationsInterface& fd, int weissIndex,
                                          FarbTripelVektor& labFehler)
{
    labFehler.Init(ziel.anzahl);
    if (FeldBreite < 1 || FeldHoehe < 1)
        return 1;
    const FarbTripel& w = rgb.Wert(weissIndex);
    const CIE_XYZ W = Pixel(fa, w.v[0], w.v[1], w.v[2]);
    for (int j = 0; j < Felder(); ++j) {
        const FarbTripel& z = ziel.Wert(j);
        const FarbTripel& r = rgb.Wert(j);
        // Kept because it is needed twice, as input of fd and as the first colour of the Lab
        // difference.
        const CIE_XYZ zc = Pixel(fc, z.v[0], z.v[1], z.v[2]);
        ZeichneEintrag(j, Farbe(Pixel(fd, zc.X, zc.Y, zc.Z)), Farbe(Pixel(fb, r.v[0], r.v[1], r.v[2])));
        LabAnhaengen(zc, Pixel(fa, r.v[0], r.v[1], r.v[2]), W, labFehler);
    }
    return 1;
}
