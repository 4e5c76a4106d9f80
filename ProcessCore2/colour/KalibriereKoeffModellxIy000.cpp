/*
 * Fits a 3-row coefficient matrix that turns camera RGB into chromaticities plus an intensity or a
 * luminance. The public methods of both model families only pass their term object on: expansions
 * end in Erweitern, fits in Kalibriere, where a Form value selects the colour form. Kalibriere
 * equalises the camera list, expands it twice, fits, and then measures the errors and the white
 * with the new coefficients. These steps build on each other and cannot be reordered.
 */
#include "KalibriereKoeffModellxIy000.h"

#include "DMatrix.h"
#include "FarbTripelVektor.h"
#include "RGBErweiterungVektor.h"
#include "XYZGewicht.h"

namespace {

// The chart layout the models are built for.
constexpr int kFelder = 240;

enum class Form { xIy, xYy };

// Returns 1 even without a term object; out is then empty, so the return value does not tell a
// caller whether terms were produced.
int Erweitern(RGBrgbErweiterung000* satz, const FarbTripelVektor& rgb, RGBErweiterungVektor& out, bool chroma)
{
    out.anzahl = 0;
    if (!satz)
        return 1;
    for (int k = 0; k < rgb.anzahl; ++k) {
        const FarbTripel& t = rgb.Wert(k);
        // The term object serves as scratch space: its terms are read straight after the call that
        // computes them, before the next triple.
        if (chroma) {
            static_cast<void>(satz->ErweitereChromaTripel(t));  // cannot fail
            out.Add(satz->AnzahlChromaTerme, satz->ChromaTerme);
        } else {
            static_cast<void>(satz->ErweitereTripel(t));  // cannot fail
            out.Add(satz->AnzahlTerme, satz->Terme);
        }
    }
    return 1;
}

[[nodiscard]] int Kalibriere(Form form, bool labGewichte, RGBrgbErweiterung000* satz, FarbTripelVektor& rgb,
               const FarbTripelVektor& ziel, CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
               FarbTripelVektor& fehler)
{
    // N2 and the white field are read from the first entries; a fit over
    // nothing, or over lists that do not pair up, would be a result only in
    // appearance.
    if (!satz || rgb.anzahl < 1 || ziel.anzahl < 1 || rgb.anzahl != ziel.anzahl)
        return -1;

    const FarbTripel& w = ziel.Wert(113);
    // This white comes from the targets, not from the fit, and serves both the Lab weights and the
    // Lab errors.
    const CIE_XYZ W(w.v[0], w.v[1], w.v[2]);

    static_cast<void>(ziel.KanalMatrixAbgleich12x20(rgb));  // a list short of the chart stays as it is

    // Both expansions must follow the equalisation, because they have to hold the rewritten camera
    // values.
    RGBErweiterungVektor t1(kFelder), t2(kFelder);
    Erweitern(satz, rgb, t1, false);
    Erweitern(satz, rgb, t2, true);

    FarbTripelVektor chroma(kFelder);
    if (form == Form::xIy)
        ziel.ToxIy(chroma);
    else
        ziel.ToxYy(chroma);

    XYZGewichtVektor gewichte(kFelder);
    // Lab weights are used only for xYy; xIy gets 240 ones even when labGewichte is set.
    if (labGewichte && form == Form::xYy)
        chroma.LabGewichtexYy(W, gewichte);
    else
        HaengeEinsAn(kFelder, gewichte);
    if (bis >= von)
        gewichte.LoescheBereich(von, bis);

    // The width is the number of chromaticity terms, so t2 has to be filled by now.
    static_cast<void>(koeff.Resize(3, t2.TermAnzahl()));  // throws when it cannot allocate
    chroma.LinearerFit3KanalGetrennt(t1, t2, gewichte, koeff);

    // Here xIy passes the camera list and the term object, while xYy reuses the expansions in t1
    // and t2. Both rest on the equalised values and the finished koeff.
    if (form == Form::xIy) {
        ziel.LabDifferenzen(rgb, *satz, W, koeff, fehler);
        rgb.TransformiereWeissfeld(*satz, koeff, weiss);
    } else {
        ziel.LabVergleich(t1, t2, W, koeff, fehler);
        t1.TransformiereWeissfeld(t2, koeff, weiss);
    }
    return 1;
}

} // namespace

int KalibriereKoeffModellxIy000::ErweitereVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out)
{
    return Erweitern(Erweiterung, rgb, out, false);
}

int KalibriereKoeffModellxIy000::ErweitereChromaVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out)
{
    return Erweitern(Erweiterung, rgb, out, true);
}

int KalibriereKoeffModellxIy000::KalibriereGleichBereich(FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                         CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                                         FarbTripelVektor& fehler)
{
    return Kalibriere(Form::xIy, false, Erweiterung, rgb, ziel, weiss, von, bis, koeff, fehler);
}

// The true passed here has no effect in Kalibriere for this form, so the result equals that of
// KalibriereGleichBereich.
int KalibriereKoeffModellxIy000::KalibriereLabGewichtBereich(FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                             CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                                             FarbTripelVektor& fehler)
{
    return Kalibriere(Form::xIy, true, Erweiterung, rgb, ziel, weiss, von, bis, koeff, fehler);
}

int KalibriereKoeffModellxYy000::ErweitereVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out)
{
    return Erweitern(Erweiterung, rgb, out, false);
}

int KalibriereKoeffModellxYy000::ErweitereChromaVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out)
{
    return Erweitern(Erweiterung, rgb, out, true);
}

int KalibriereKoeffModellxYy000::KalibriereGleichBereich(FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                         CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                                         FarbTripelVektor& fehler)
{
    return Kalibriere(Form::xYy, false, Erweiterung, rgb, ziel, weiss, von, bis, koeff, fehler);
}

// The only fit here that reaches LabGewichtexYy.
int KalibriereKoeffModellxYy000::KalibriereLabGewichtBereich(FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                             CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                                             FarbTripelVektor& fehler)
{
    return Kalibriere(Form::xYy, true, Erweiterung, rgb, ziel, weiss, von, bis, koeff, fehler);
}
