// Flat-field shading, white balance and the frame-recursive low-pass (LLIDA)
// of the raw mosaic, serial and in bands.

#include "BildEntwicklungInterface1.h"
#include "BildEntwicklungStufen.h"
#include "BildEntwicklungStufenIntern.h"

#include "BildAlgorithmenInterface1.h"
#include "RalixFarbtransformationsInterface1.h"

#include <algorithm>

using namespace bildentwicklung;

namespace {

// The white balance names the Bayer pattern by type: 4 for phase 0, else the
// phase itself.
[[nodiscard]] int MusterTyp(int phase)
{
    return phase == 0 ? 4 : phase;
}

// The smallest k >= 1 with 2^k >= w.
[[nodiscard]] int BitsFuer(int w)
{
    int k = 1;
    while (k < 31 && (1LL << k) < w)
        ++k;
    return k;
}

} // namespace

int BildEntwicklungInterface1::ShadingVariante(int a) const
{
    return (BildKorrekturInt[15] >= 0 && BildInOutInt[4] >= BildKorrekturInt[15]) ? 1 : a;
}

// ---- black shading, by type ----

int BildEntwicklungInterface1::BlackShadingForm(int a, bool parallel)
{
    if (!BmI2Ein || !BmI2Ein->data)
        return 4;
    const int variante = ShadingVariante(a);
    if (parallel) {
        int iw[64] = {};
        double dw[64] = {};
        // The algorithms' own blocks take any values.
        static_cast<void>(BildAlgorithmen->HolePrmWerte(2200, iw, dw));
        iw[1] = AnzahlSets;
        iw[2] = ParallelModus == 0 ? 1 : 0;
        static_cast<void>(BildAlgorithmen->SetzePrmWerte(2200, iw, dw));
    }
    const int groesse[2] = {BmI2Ein->rows, BmI2Ein->columns};
    // A stage image that could not be made (memory, a maximum it cannot
    // scale into) answers its own code, with the mosaic as it was.
    if (const int e = StufenBildAktualisieren(groesse, 0, 0)) {
        BildInOutInt[5] = -1;
        return e;
    }
    if (!StufenBildBereit) {
        BildInOutInt[5] = -1;
        return 2;
    }
    // Taking the black level from the stage image cannot fail.
    static_cast<void>(SchwarzwertAusStufenBild());
    const int W = BildInOutInt[2], B = BildInOutInt[0];
    int ergebnis = 2;
    if (W > 0) {
        const int r = parallel ? BildAlgorithmen->BlackShadingParallel(W, B, BmI2Ein, StufenBild.get(), variante)
                               : BildAlgorithmen->BlackShading(W, B, BmI2Ein, StufenBild.get(), variante);
        ergebnis = r != 0 ? 1 : 0;
    }
    BildInOutInt[5] = 1;
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return ergebnis;
}

int BildEntwicklungInterface1::BMBlackShading(int a)
{
    return BlackShadingForm(a, false);
}

int BildEntwicklungInterface1::BMBlackShadingParallel(int a)
{
    return BlackShadingForm(a, true);
}

int BildEntwicklungInterface1::BMShadingNachTyp(int a)
{
    switch (BildKorrekturInt[7]) {
    case 0: return 0;
    case 1: return BMBlackShading(a);
    case 2: return BMWhiteShading(a);
    case 3: return BMBlackWhiteShading(a);
    default: return 2;
    }
}

int BildEntwicklungInterface1::BMShadingNachTypParallel(int a)
{
    switch (BildKorrekturInt[7]) {
    case 0: return 0;
    case 1: return BMBlackShadingParallel(a);
    case 2: return BMWhiteShading(a);
    case 3: return BMBlackWhiteShading(a);
    default: return 2;
    }
}

// ---- white and black-and-white shading of the 16-bit and 8-bit mosaics ----

int BildEntwicklungInterface1::ShadingForm(bool achtBit, bool schwarz, bool weiss, int a)
{
    if (achtBit ? (!BmI1Ein || !BmI1Ein->data) : (!BmI2Ein || !BmI2Ein->data))
        return 4;
    const int variante = ShadingVariante(a);
    const int groesse[2] = {achtBit ? BmI1Ein->rows : BmI2Ein->rows, achtBit ? BmI1Ein->columns : BmI2Ein->columns};
    // A reference that is missing leaves the stage the other one where it
    // allows that; one that failed to be made is the stage's failure, or
    // the frame would be shaded with half of what the caller handed over.
    const int eSchwarz = schwarz ? StufenBildAktualisieren(groesse, 0, 0) : 0;
    const int eWeiss = weiss && eSchwarz == 0 ? BereiteBildVor(groesse) : 0;
    if (const int e = eSchwarz != 0 ? eSchwarz : eWeiss) {
        BildInOutInt[5] = -1;
        return e;
    }
    const bool mitSchwarz = schwarz && StufenBildBereit;
    const bool mitWeiss = weiss && WeissReferenzBereit;

    // What the stage can do with the references it has: black and white, or
    // one of them where the stage allows it.
    int zustand = -1;
    if (schwarz && weiss)
        zustand = mitWeiss ? (mitSchwarz ? 3 : 2) : -1;
    else if (schwarz)
        zustand = mitSchwarz ? 1 : -1;
    else
        zustand = mitWeiss ? 2 : -1;
    if (zustand < 0) {
        BildInOutInt[5] = -1;
        return 2;
    }
    if (zustand != 2)
        // Taking the black level from the stage image cannot fail.
        static_cast<void>(SchwarzwertAusStufenBild());
    const int W = BildInOutInt[2], B = BildInOutInt[0];
    int ergebnis = 2;
    if (W >= 1) {
        BildAlgorithmenInterface1& ba = *BildAlgorithmen;
        int r = 0;
        switch (zustand) {
        case 1:
            r = achtBit ? ba.BlackShading8Bit(W, B, BmI1Ein, StufenBild.get(), variante)
                        : ba.BlackShading(W, B, BmI2Ein, StufenBild.get(), variante);
            break;
        case 2:
            r = achtBit ? ba.WhiteShading8Bit(W, B, BmI1Ein, WeissReferenz.get())
                        : ba.WhiteShading(W, B, BmI2Ein, WeissReferenz.get());
            break;
        default:
            r = achtBit ? ba.BlackWhiteShading8Bit(W, B, BmI1Ein, StufenBild.get(), WeissReferenz.get(), variante)
                        : ba.BlackWhiteShading(W, B, BmI2Ein, StufenBild.get(), WeissReferenz.get(), variante);
            break;
        }
        ergebnis = r != 0 ? 1 : 0;
    }
    BildInOutInt[5] = zustand;
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return ergebnis;
}

int BildEntwicklungInterface1::BMWhiteShading(int a)
{
    return ShadingForm(false, false, true, a);
}

int BildEntwicklungInterface1::BMBlackWhiteShading(int a)
{
    return ShadingForm(false, true, true, a);
}

int BildEntwicklungInterface1::BMI1BlackShading(int a)
{
    return ShadingForm(true, true, false, a);
}

int BildEntwicklungInterface1::BMI1WhiteShading(int a)
{
    return ShadingForm(true, false, true, a);
}

int BildEntwicklungInterface1::BMI1BlackWhiteShading(int a)
{
    return ShadingForm(true, true, true, a);
}

int BildEntwicklungInterface1::BMI1ShadingNachTyp(int a)
{
    switch (BildKorrekturInt[7]) {
    case 0: return 0;
    case 1: return BMI1BlackShading(a);
    case 2: return BMI1WhiteShading(a);
    case 3: return BMI1BlackWhiteShading(a);
    default: return 2;
    }
}

// ---- white balance ----

void BildEntwicklungInterface1::WeissKorrekturBeschreiben()
{
    for (int k = 0; k < 3; ++k)
        BildInOutDouble[k] = 1.0;
    BildInOutDouble[4] = WeisspunktFarbtemperatur[0];
    BildInOutDouble[5] = WeisspunktFarbtemperatur[1];
}

int BildEntwicklungInterface1::BMWhiteCorrection(int a)
{
    const int W = BildInOutInt[2];
    if (W > 0 && BmI2Ein)
        // The white balance answers 0 whatever it is given.
        static_cast<void>(BildAlgorithmen->WeissAbgleich(W, BildKorrekturDouble, MusterTyp(BildInOutInt[3]), BildInOutInt[0], BmI2Ein,
                                       a));
    WeissKorrekturBeschreiben();
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return 0;
}

int BildEntwicklungInterface1::BMWhiteCorrectionParallel(int a)
{
    if (BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBM, 0) < 2)
        return BMWhiteCorrection(a);
    const int W = BildInOutInt[2], B = BildInOutInt[0], typ = MusterTyp(BildInOutInt[3]);
    const double gains[3] = {BildKorrekturDouble[0], BildKorrekturDouble[1], BildKorrekturDouble[2]};
    if (BaenderAufteilenBMEin(0) != 0)
        return BMWhiteCorrection(a);
    // As in the serial form, a frame without a maximum keeps its values.
    if (W > 0) {
        if (const int e = BaenderAusfuehren([&](int i) {
            // The white balance answers 0 whatever it is given.
            static_cast<void>(SetBildAlgorithmen[i]->WeissAbgleich(W, gains, typ, B, &SetBilder[kSichtBmEin][i], a));
            stufen::AlgorithmenLog(*this, *SetBildAlgorithmen[i]);
            return 0;
        }))
            return e;
    }
    WeissKorrekturBeschreiben();
    return 0;
}

int BildEntwicklungInterface1::BMWhiteCorrectionTint(int a)
{
    double gains[3] = {1.0, 1.0, 1.0};
    Farbtransformation->RGBAusFarbtemperatur(&gains[0], &gains[1], &gains[2], BildKorrekturDouble[4],
                                             BildKorrekturDouble[5], 0);
    const bool anwenden = BildInOutInt[2] > 0 && BmI2Ein;
    if (anwenden)
        // The white balance answers 0 whatever it is given.
        static_cast<void>(BildAlgorithmen->WeissAbgleich(BildInOutInt[2], gains, MusterTyp(BildInOutInt[3]), BildInOutInt[0], BmI2Ein,
                                       a));
    // Gains that were applied are not to be applied again; without a
    // maximum they stay to be applied.
    for (int k = 0; k < 3; ++k)
        BildInOutDouble[k] = anwenden ? 1.0 : gains[k];
    BildInOutDouble[4] = BildKorrekturDouble[4];
    BildInOutDouble[5] = BildKorrekturDouble[5];
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return 0;
}

int BildEntwicklungInterface1::BMWhiteCorrectionRGB(int a)
{
    const double gains[3] = {BildKorrekturDouble[0], BildKorrekturDouble[1], BildKorrekturDouble[2]};
    if (BildInOutInt[2] >= 1 && BmI2Ein)
        // The white balance answers 0 whatever it is given.
        static_cast<void>(BildAlgorithmen->WeissAbgleich(BildInOutInt[2], gains, MusterTyp(BildInOutInt[3]), BildInOutInt[0], BmI2Ein,
                                       a));
    double temperatur = 5000.0, tint = 0.0;
    Farbtransformation->FarbtemperaturAusRGB(gains[0], gains[1], gains[2], &temperatur, &tint, 0);
    BildInOutDouble[4] = temperatur;
    BildInOutDouble[5] = tint;
    for (int k = 0; k < 3; ++k)
        BildInOutDouble[k] = 1.0;
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return 0;
}

int BildEntwicklungInterface1::BMWhiteCorrection2(int a)
{
    // A function's parameters count as loaded when a variant is in the
    // worker sets and no reload is pending.
    auto geladen = [this](int f) { return FktVariante[f] >= 0 && FktNeuLaden[f] == 0; };
    switch (BildKorrekturInt[8]) {
    case 0:
        if (!geladen(30))
            // Inside a run memory running out throws on to the run's guard; loading answers 0 otherwise.
            static_cast<void>(LeseFktPrmBlock(30, 0));
        return BMWhiteCorrectionRGB(a);
    case 1:
        if (!geladen(29))
            // Inside a run memory running out throws on to the run's guard; loading answers 0 otherwise.
            static_cast<void>(LeseFktPrmBlock(29, 0));
        return BMWhiteCorrectionTint(a);
    default: return BMWhiteCorrectionRGB(a);
    }
}

// ---- LLIDA ----

int BildEntwicklungInterface1::LlidaGeaendert(bool* geaendert, const int* groesse)
{
    if (geaendert)
        *geaendert = !groesse || groesse[0] != LlidaGroesse[0] || groesse[1] != LlidaGroesse[1] ||
                     BildInOutInt[2] != LlidaBeschreibung.Int[2] || BildInOutInt[6] != LlidaBeschreibung.Int[6] ||
                     BildInOutInt[7] != LlidaBeschreibung.Int[7] || (LaufA ? BildZaehlerA : BildZaehler) != LlidaBildNummer;
    return 0;
}

bool BildEntwicklungInterface1::LlidaWeiterzaehlen()
{
    LlidaBildNummer = LlidaBildNummer == 999999 ? 0 : LlidaBildNummer + 1;
    const int groesse[2] = {BmI2Ein->rows, BmI2Ein->columns};
    bool geaendert = false;
    // The change check only sets its flag and answers 0.
    static_cast<void>(LlidaGeaendert(&geaendert, groesse));
    return geaendert || BildAlgorithmen->PrmGeaendert(1100) != 0;
}

int BildEntwicklungInterface1::LlidaNeuBeginnen()
{
    LlidaBeschreibung = AktuelleBeschreibung();
    LlidaGroesse[0] = BmI2Ein->rows;
    LlidaGroesse[1] = BmI2Ein->columns;
    LlidaBildNummer = LaufA ? BildZaehlerA : BildZaehler;
    LlidaSchritte = 0;
    return BitsFuer(BildInOutInt[2]);
}

void BildEntwicklungInterface1::LlidaInitialisieren(int set, CI2Matrix* bild, int bits, int a)
{
    BildAlgorithmenInterface1& ba = *SetBildAlgorithmen[set];
    int iw[64] = {};
    double dw[64] = {};
    // The algorithms' own blocks take any values; the image holds pixels,
    // so the reference is made or memory running out throws.
    static_cast<void>(ba.HolePrmWerte(1100, iw, dw));
    iw[1] = bits;
    static_cast<void>(ba.SetzePrmWerte(1100, iw, dw));
    static_cast<void>(ba.InitRekursivenTiefpassReferenz(bild, a));
    static_cast<void>(ba.PrmGeaendertLoeschen(1100));
}

int BildEntwicklungInterface1::BMLlidaProcessing(int a)
{
    if (!BmI2Ein || !BmI2Ein->data)
        return 4;
    // A history kept in bands by the worker sets is no history of the whole
    // frame in set 0.
    if (LlidaWeiterzaehlen() || LlidaBaender != 1) {
        LlidaBaender = 1;
        LlidaInitialisieren(0, BmI2Ein, LlidaNeuBeginnen(), a);
    } else {
        ++LlidaSchritte;
        // A low-pass without its reference (its set-up ran out of memory)
        // leaves the frame unfiltered, which must not pass for a step.
        if (const int e = BildAlgorithmen->RekursiverTiefpassStep(BmI2Ein, a))
            return e;
    }
    stufen::AlgorithmenLog(*this, *BildAlgorithmen);
    return 0;
}

int BildEntwicklungInterface1::BMLlidaProcessingParallel(int a)
{
    if (!BmI2Ein || !BmI2Ein->data)
        return 4;
    if (BaenderWaehlen(&BildEntwicklungInterface1::BaenderPruefenBM, 0) < 2)
        return BMLlidaProcessing(a);
    const int32_t nummer = LlidaBildNummer;
    // Each set keeps the history of its band; another split starts anew.
    const bool neu = LlidaWeiterzaehlen() || LlidaBaender != AnzahlBaender;
    if (BaenderAufteilenBMEin(0) != 0) {
        // The serial form counts the frame itself.
        LlidaBildNummer = nummer;
        return BMLlidaProcessing(a);
    }
    // Each worker set keeps the history of its own band from frame to frame.
    if (!neu) {
        ++LlidaSchritte;
        if (const int e = BaenderAusfuehren([&](int i) {
            // As in the serial form: an unfiltered band is no step.
            if (const int code = SetBildAlgorithmen[i]->RekursiverTiefpassStep(&SetBilder[kSichtBmEin][i], a))
                return code;
            stufen::AlgorithmenLog(*this, *SetBildAlgorithmen[i]);
            return 0;
        }))
            return e;
        return 0;
    }
    const int bits = LlidaNeuBeginnen();
    LlidaBaender = AnzahlBaender;
    if (const int e = BaenderAusfuehren([&](int i) {
        LlidaInitialisieren(i, &SetBilder[kSichtBmEin][i], bits, a);
        stufen::AlgorithmenLog(*this, *SetBildAlgorithmen[i]);
        return 0;
    }))
        return e;
    return 0;
}
