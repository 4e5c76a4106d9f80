/*
 * Fits a matrix of 3 rows by N terms that maps expanded RGB values to target XYZ values, leaving
 * out chosen entries, and reports the errors and the white. The public methods come in pairs, one
 * taking a mask and one a range, and only choose options for Fit, which works with weights, or
 * LabFit, which removes entries from the lists. Both expand the RGB values through the Erweiterung
 * member, solve, and then evaluate the complete list. The factory at the end picks the class, and
 * with it the term set, from a calibration number.
 */
#include "KalibriereKoeffModell000.h"

#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"
#include "RGBErweiterungVektor.h"
#include "XYZGewicht.h"

#include <algorithm>

// Names the entries to leave out, by mask or by range. The mask is only borrowed for the call. Its
// presence also decides in Fit and LabFit which white the errors are measured against, so the two
// forms differ in more than the selection.
struct KalibriereKoeffModell000::Ausschluss {
    const IVektor* maske; // null: the range
    int von, bis;

    void Anwenden(XYZGewichtVektor& g) const
    {
        // A mask takes precedence and the range is then ignored. A range with bis below von, such
        // as 0 and -1, leaves the weights untouched.
        if (maske)
            g.LoescheMaske(*maske);
        else if (bis >= von)
            g.LoescheBereich(von, bis);
    }
};

namespace {

CIE_XYZ AlsXYZ(const FarbTripel& t)
{
    return CIE_XYZ(t.v[0], t.v[1], t.v[2]);
}

} // namespace

// Takes ownership of the term expansion, which must not be null: ErweitereVektor uses it without a
// check.
KalibriereKoeffModell000::KalibriereKoeffModell000(std::unique_ptr<RGBErweiterung001> erweiterung)
    : Erweiterung(std::move(erweiterung))
{
}

// The terms pass through the shared Erweiterung object, so they have to be added to out before the
// next triple is expanded. Entries already in out are dropped first.
int KalibriereKoeffModell000::ErweitereVektor(const FarbTripelVektor& rgb, RGBErweiterungVektor& out)
{
    out.anzahl = 0;
    for (int k = 0; k < rgb.anzahl; ++k) {
        static_cast<void>(Erweiterung->ErweitereTripel(rgb.eintraege[static_cast<std::size_t>(k)]));  // cannot fail
        out.Add(Erweiterung->AnzahlTerme, Erweiterung->Terme);
    }
    return 1;
}

// Empty input clears only fehler; koeff and weiss keep what the caller had, and the answer is 1 as
// in the normal case. With nachgewichtet and a mask, weiss is an input too and must be set before
// the call.
int KalibriereKoeffModell000::Fit(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                  const Ausschluss& aus, bool labGewichte, bool nachgewichtet, DMatrix& koeff,
                                  FarbTripelVektor& fehler)
{
    if (rgb.anzahl <= 0 || ziel.anzahl <= 0) {
        fehler.Init(0);
        return 1;
    }
    const CIE_XYZ W = AlsXYZ(ziel.Wert(WeissIndex));
    RGBErweiterungVektor T(rgb.anzahl);
    static_cast<void>(ErweitereVektor(rgb, T));  // cannot fail
    // The term count is read from T only after the expansion has filled it.
    const int N = T.TermAnzahl();

    XYZGewichtVektor g(ziel.anzahl);
    if (labGewichte)
        ziel.LabGewichteXYZ(W, g);
    else
        HaengeEinsAn(ziel.anzahl, g);
    // Must follow the filling of g, which would otherwise bring back weights for the excluded
    // entries.
    aus.Anwenden(g);
    static_cast<void>(koeff.Resize(3, N));  // throws when it cannot allocate
    ziel.LinearerFit3Kanal(T, g, koeff);

    // Second pass: the errors of the first fit adjust the weights and the fit is solved again.
    // koeff still has to hold the first solution when LabFehlerMatrix runs.
    if (nachgewichtet) {
        // The mask form measures its first pass against the caller's white.
        ziel.LabFehlerMatrix(T, aus.maske ? weiss : W, koeff, fehler);
        // If the two counts differ, the weights stay as they are and the second fit repeats the
        // first one's weighting.
        if (fehler.anzahl == g.anzahl)
            g.Nachgewichten(fehler);
        // Applied again so that the reweighting cannot bring excluded entries back into the fit.
        aus.Anwenden(g);
        static_cast<void>(koeff.Resize(3, N));  // throws when it cannot allocate
        ziel.LinearerFit3Kanal(T, g, koeff);
    }

    // The order matters in the mask form: weiss is first replaced by the fitted white, and the
    // errors are then measured against it. The range form measures against the target's white W
    // and sets weiss only for the caller.
    if (aus.maske) {
        SpektrumNachXYZ(WeissIndex, T, koeff, weiss);
        ziel.LabFehlerMatrix(T, weiss, koeff, fehler);
    } else {
        ziel.LabFehlerMatrix(T, W, koeff, fehler);
        SpektrumNachXYZ(WeissIndex, T, koeff, weiss);
    }
    return 1;
}

// Excludes entries by fitting on shortened copies of both lists instead of weighting them. The
// errors are still computed over the full list, so fehler covers the excluded entries too.
int KalibriereKoeffModell000::LabFit(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel, CIE_XYZ& weiss,
                                     const Ausschluss& aus, DMatrix& koeff, FarbTripelVektor& fehler)
{
    if (rgb.anzahl <= 0 || ziel.anzahl <= 0) {
        fehler.Init(0);
        return 1;
    }
    // Taken from the complete list, because WeissIndex counts its entries and would point
    // elsewhere after filtering.
    const CIE_XYZ W = AlsXYZ(ziel.Wert(WeissIndex));
    FarbTripelVektor rgbR(0), zielR(0);
    if (aus.maske) {
        rgb.FilterNachMaske(rgbR, *aus.maske);
        ziel.FilterNachMaske(zielR, *aus.maske);
    } else {
        // A range past the last entry ends there.
        const int bis = std::min(aus.bis, ziel.anzahl);
        // Both lists are cut with the same limits, so RGB and target entries stay paired; with 24
        // targets a bis of 30 becomes 24.
        rgb.OhneBereich(rgbR, aus.von, bis);
        ziel.OhneBereich(zielR, aus.von, bis);
    }
    RGBErweiterungVektor T(rgb.anzahl), Tr(rgbR.anzahl);
    // Cannot fail.
    static_cast<void>(ErweitereVektor(rgb, T));
    static_cast<void>(ErweitereVektor(rgbR, Tr));
    // Sized from T, which has entries here, whereas the exclusion may have left nothing in Tr.
    static_cast<void>(koeff.Resize(3, T.TermAnzahl()));  // throws when it cannot allocate
    zielR.FitXYZErweitert(Tr, W, koeff);

    if (aus.maske) {
        SpektrumNachXYZ(WeissIndex, T, koeff, weiss);
        ziel.LabFehlerMatrix(T, weiss, koeff, fehler);
    } else {
        ziel.LabFehlerMatrix(T, W, koeff, fehler);
        SpektrumNachXYZ(WeissIndex, T, koeff, weiss);
    }
    return 1;
}

// Equal weights and one pass; the zeros are placeholders, since a mask makes the range irrelevant.
int KalibriereKoeffModell000::KalibriereGleichMaske(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                    CIE_XYZ& weiss, const IVektor& maske, DMatrix& koeff,
                                                    FarbTripelVektor& fehler)
{
    return Fit(rgb, ziel, weiss, Ausschluss{&maske, 0, 0}, false, false, koeff, fehler);
}

int KalibriereKoeffModell000::KalibriereGleichBereich(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                      CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                                      FarbTripelVektor& fehler)
{
    return Fit(rgb, ziel, weiss, Ausschluss{nullptr, von, bis}, false, false, koeff, fehler);
}

// Weights come from ziel.LabGewichteXYZ with the target's white, still in one pass.
int KalibriereKoeffModell000::KalibriereLabGewichtMaske(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                        CIE_XYZ& weiss, const IVektor& maske, DMatrix& koeff,
                                                        FarbTripelVektor& fehler)
{
    return Fit(rgb, ziel, weiss, Ausschluss{&maske, 0, 0}, true, false, koeff, fehler);
}

int KalibriereKoeffModell000::KalibriereLabGewichtBereich(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                          CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                                          FarbTripelVektor& fehler)
{
    return Fit(rgb, ziel, weiss, Ausschluss{nullptr, von, bis}, true, false, koeff, fehler);
}

// Needs a meaningful weiss on entry, since the first pass's errors are measured against it; on
// return it holds the fitted white.
int KalibriereKoeffModell000::KalibriereNachgewichtetMaske(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                           CIE_XYZ& weiss, const IVektor& maske, DMatrix& koeff,
                                                           FarbTripelVektor& fehler)
{
    return Fit(rgb, ziel, weiss, Ausschluss{&maske, 0, 0}, true, true, koeff, fehler);
}

// Here weiss is output only: both error measurements use the target's white.
int KalibriereKoeffModell000::KalibriereNachgewichtetBereich(const FarbTripelVektor& rgb,
                                                             const FarbTripelVektor& ziel, CIE_XYZ& weiss, int von,
                                                             int bis, DMatrix& koeff, FarbTripelVektor& fehler)
{
    return Fit(rgb, ziel, weiss, Ausschluss{nullptr, von, bis}, true, true, koeff, fehler);
}

int KalibriereKoeffModell000::KalibriereLabFitMaske(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                    CIE_XYZ& weiss, const IVektor& maske, DMatrix& koeff,
                                                    FarbTripelVektor& fehler)
{
    return LabFit(rgb, ziel, weiss, Ausschluss{&maske, 0, 0}, koeff, fehler);
}

// Unlike the weighted range methods, a bis below von is not caught here but handed on to
// OhneBereich.
int KalibriereKoeffModell000::KalibriereLabFitBereich(const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
                                                      CIE_XYZ& weiss, int von, int bis, DMatrix& koeff,
                                                      FarbTripelVektor& fehler)
{
    return LabFit(rgb, ziel, weiss, Ausschluss{nullptr, von, bis}, koeff, fehler);
}

// The number is first mapped to a term set; the cases are term sets, not calibration numbers. Any
// set without its own case, 2 included, gets model 002, so the result is never null.
std::unique_ptr<KalibriereKoeffModell000> ErzeugeKalibriereKoeffModell(int kalibrierNummer)
{
    switch (TermSatzAusKalibrierNummer(kalibrierNummer)) {
    case 3: return std::make_unique<KalibriereKoeffModell003>();
    case 4: return std::make_unique<KalibriereKoeffModell004>();
    case 5: return std::make_unique<KalibriereKoeffModell005>();
    case 6: return std::make_unique<KalibriereKoeffModell006>();
    case 7: return std::make_unique<KalibriereKoeffModell007>();
    case 8: return std::make_unique<KalibriereKoeffModell008>();
    case 9: return std::make_unique<KalibriereKoeffModell009>();
    case 10: return std::make_unique<KalibriereKoeffModell010>();
    case 11: return std::make_unique<KalibriereKoeffModell011>();
    case 12: return std::make_unique<KalibriereKoeffModell012>();
    case 13: return std::make_unique<KalibriereKoeffModell013>();
    case 14: return std::make_unique<KalibriereKoeffModell014>();
    case 15: return std::make_unique<KalibriereKoeffModell015>();
    default: return std::make_unique<KalibriereKoeffModell002>();
    }
}
