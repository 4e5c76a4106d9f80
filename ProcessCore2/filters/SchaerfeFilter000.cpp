/*
 * Sharpens images by unsharp masking: a mean of green (or of a single plane) is taken, and the
 * difference between plane and mean is added back with a gain. The three-plane runs pull red and
 * blue towards green by a term from the same difference. Settings and table pointers are stored
 * first, then a run checks plane sizes and tables, and only after that filters through the shared
 * frames LaufRGB or LaufEben. Within a run the out plane first holds the mean and is then
 * overwritten by the result, so the mean has to come directly before the sharpening step. Later
 * variants add prefilters, a damping table and brightness-dependent damping, and the last one
 * works on the colours without storing differences.
 */
#include "SchaerfeFilter000.h"

#include "Algorithmenbeschreibung.h"
#include "CBereich.h"
#include "PixelBaender.h"
#include "RauschfilterLM000.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Any kind other than 0 selects filter 1, the same mapping LaufRGB uses for its check in advance.
// A nonzero result is thrown as an int, so a failed mean ends the step sequence and the sharpening
// never reads an out plane without a valid mean.
void schaerfe::Mittelung(int kind, int len, CI2Matrix* in, CI2Matrix* out)
{
    const int k = TiefpassFilterung(kind == 0 ? 0 : 1, len, in, out);
    if (k != 0)
        throw k;
}

// Rebuilds the table only when the size differs or no table exists, so repeated calls with the
// same setting cost nothing. The returned pointer is borrowed from lut and is good only while lut
// keeps that table.
const uint16_t* schaerfe::DaempfungAktualisieren(DaempfungsLut000& lut, int groesse)
{
    // A size the table refuses (beyond any detail, or no memory) leaves the
    // run without a table, so it refuses too rather than damp with the
    // table of an earlier size; a negative size damps nothing and needs
    // none.
    if ((lut.groesster != groesse || !lut.tabelle) && lut.Init(groesse) != 0 && groesse >= 0)
        return nullptr;
    return lut.tabelle.get();
}

// Hands out both tables or neither. The four settings are compared with those the tables were
// built for, and one mismatch or one missing table rebuilds the pair, since root and inverse root
// must belong to the same knee and range.
void schaerfe::WurzelAktualisieren(WurzelLuts000& w, int referenz, int wShift, int iShift, int gwMax,
                                   const uint16_t*& W, const uint16_t*& I)
{
    if ((w.knee != referenz || w.wurzelShift != wShift || w.inversShift != iShift || w.groesster != gwMax ||
         !w.wurzel || !w.invers) &&
        w.Init(referenz, wShift, iShift, gwMax) != 0) {
        // Settings the tables refuse (or no memory) leave the run without
        // tables, so it refuses rather than use the tables of earlier settings.
        W = nullptr;
        I = nullptr;
        return;
    }
    W = w.wurzel.get();
    I = w.invers.get();
}

namespace {

// Does nothing when both planes share their samples, because the result is then already in place,
// and nothing when the sizes differ.
void Kopie(const CI2Matrix* from, CI2Matrix* to)
{
    if (!GleicheGroesse(from, to) || from->data == to->data)
        return;
    EbeneKopieren(*from, to->data);
}

// Example of this formula: a difference of 100 with Zaehler 3 and Shift 2 gives 300 >> 2 = 75.
const char* const kFormelSchaerfung =
    " wSchaerfung     = (wGruenDiff*Verstaerkung_Zaehler)>>Verstaerkung_Shift ;";
// The absolute value is taken before the shift, so the sign of the difference does not affect
// rounding: with Zaehler 1 and Shift 1, both 5 and -5 give 2.
const char* const kFormelEntsaettigung =
    " wEntsaettigung  = abs(wGruenDiff*Entsaettigung_Zaehler)>>Entsaettigung_Shift ;";

[[nodiscard]] int Text(std::initializer_list<const char*> zeilen, int bufferSize, int* length, char* buffer)
{
    return BeschreibungsZeilen(zeilen).Erstellen(bufferSize, length, buffer);
}

} // namespace

// ---- 000: frame of the three-plane runs

int SchaerfeFilter000::PruefeRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                 CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    // The planes are stored before they are checked, since the loop below and later
    // VorfilterPruefung read them from bild: 0 to 2 are the red, green and blue inputs, 3 to 5 the
    // outputs in the same order.
    SetzeBilder(inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    // Green input is the yardstick for the other five planes, so one pass is enough to prove that
    // all sizes agree.
    for (int i = 0; i < 6; ++i)
        if (i != 1 && !GleicheGroesse(bild[1], bild[i]))
            return 8;
    return 0;
}

// Turns the red and blue inputs into differences to green, in place. It must run before a
// prefilter changes green, and its result is what Kern expects to read.
void SchaerfeFilter000::FarbDifferenzen()
{
    CBereich_Offset b;
    static_cast<void>(b.Kopieren(arbeitsbereich));  // cannot fail
    b.DifferenzZurReferenz(*bild[0], *bild[1], *bild[2], gwMax);
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, "FarbDifferenzen = %d ", gwMax);
    LogSchritt(text);
}

// Counterpart of FarbDifferenzen on the output planes: adds the finished green back to red and
// blue, with gwMax as the limit. It therefore has to follow the sharpening, which still works on
// differences.
void SchaerfeFilter000::FarbSummen()
{
    CBereich_Offset b;
    static_cast<void>(b.Kopieren(arbeitsbereich));  // cannot fail
    b.SummeMitReferenz(*bild[3], *bild[4], *bild[5], gwMax);
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, "FarbSummenMitGrenze GwMax= %d ", gwMax);
    LogSchritt(text);
}

void SchaerfeFilter000::MittelungGeloggt(int kind, int len, CI2Matrix* in, CI2Matrix* out)
{
    // Throws on failure, so the step is logged only for a mean that was really computed.
    schaerfe::Mittelung(kind, len, in, out);
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, kind == 0 ? "KastenMittelung FilterLen = %d " : "GaussMittelung FilterLen = %d ",
                  len);
    LogSchritt(text);
}

// Returns true only when out holds a fresh mean, which tells the caller whether copying it back
// makes sense. A length of 0 or less, or a kind other than 0 and 1, skips the filter but still
// logs one step, so the number of logged steps does not depend on the kind.
bool SchaerfeFilter000::VorfilterGeloggt(int kind, int len, CI2Matrix* in, CI2Matrix* out)
{
    if (len > 0 && (kind == 0 || kind == 1)) {
        MittelungGeloggt(kind, len, in, out);
        return true;
    }
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, "KastenMittelung FilterLen = %d ", FilterLen);
    LogSchritt(text);
    return false;
}

// Writes the gains as fractions: Zaehler 3 with Shift 2 appears as 3/4. The shifts are limited to
// 30 because 1 << 31 no longer fits a positive int.
void SchaerfeFilter000::LogSchaerfung(const char* name)
{
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, "%s S %d/%d E %d/%d ", name, Verstaerkung_Zaehler,
                  1 << std::clamp(Verstaerkung_Shift, 0, 30), Entsaettigung_Zaehler,
                  1 << std::clamp(Entsaettigung_Shift, 0, 30));
    LogSchritt(text);
}

// Per-sample loop shared by the variants that work on stored colour differences. f receives the
// green difference and the local mean and returns the difference to use; that one value drives
// both the sharpening of green and the change of red and blue.
template <class F>
void SchaerfeFilter000::Kern(F&& f)
{
    const uint16_t* rIn = bild[0]->data;
    const uint16_t* gIn = bild[1]->data;
    const uint16_t* bIn = bild[2]->data;
    uint16_t* rOut = bild[3]->data;
    uint16_t* gOut = bild[4]->data;
    uint16_t* bOut = bild[5]->data;
    const schaerfe::Terme T = SchaerfeTerme();
    // Red and blue carry signed differences shifted by gwMax + 1 to fit unsigned samples. With
    // gwMax 4095 the zero point is 4096, so a stored 4000 means -96; the shift is removed before
    // Ziehen and put back afterwards.
    const int grau = gwMax + 1;
    PixelBaender(*bild[1], [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            // The mean sits in the green output and must be read before the result replaces it.
            // Each index uses only its own samples, so the bands do not depend on one another.
            const int G = gIn[i], M = gOut[i];
            const int64_t d = f(G - M, M);
            const int64_t t = T.Entsaettigung(d);
            gOut[i] = uint16_t(T.Gruen(G, d));
            rOut[i] = uint16_t(schaerfe::Terme::Ziehen(int(rIn[i]) - grau, t) + grau);
            bOut[i] = uint16_t(schaerfe::Terme::Ziehen(int(bIn[i]) - grau, t) + grau);
        }
    });
}

// Plain variant: the difference is used undamped, and the mean is ignored by the lambda.
int SchaerfeFilter000::SchaerfungPlusEntsaettigung()
{
    Kern([](int d, int) { return d; });
    return 0;
}

// Common frame of the runs on stored differences. Returns 8 for planes of unequal size, 7 for
// missing tables, or the code of a mean that would refuse. The vorfilter callback runs between the
// differences and the main mean, so whatever it copies back into the inputs is what the mean and
// the sharpening see.
template <class Vorfilter>
int SchaerfeFilter000::LaufRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                               CI2Matrix* outGreen, CI2Matrix* outBlue, int art, Vorfilter&& vorfilter)
{
    if (PruefeRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue) != 0)
        return 8;
    if (TabellenFehlen())
        return 7;
    // The differences are written into the inputs before any mean runs, so
    // a mean that would refuse is found first and the caller's planes stay.
    if (const int k = TiefpassPruefung(art == 0 ? 0 : 1, FilterLen, inGreen, outGreen); k != 0)
        return k;
    if (const int k = VorfilterPruefung(); k != 0)
        return k;
    return Lauf("Start Schaerfung", [&] {
        FarbDifferenzen();
        vorfilter();
        MittelungGeloggt(art, FilterLen, inGreen, outGreen);
        // Thrown rather than returned because the steps run inside a lambda without a result; the
        // colour sums are then skipped.
        if (const int k = SchaerfungPlusEntsaettigung(); k != 0)
            throw k;
        LogSchaerfung("SchaerfungPlusEntsaettigung");
        FarbSummen();
    });
}

// Frame for a single plane. Here bild[0] is the input and bild[1] the output, unlike the
// three-plane layout, so a step written for one frame cannot be used in the other. The mean is not
// checked in advance; its refusal arrives as a throw from steps.
template <class Steps>
int SchaerfeFilter000::LaufEben(CI2Matrix* in, CI2Matrix* out, Steps&& steps)
{
    SetzeBilder(in, out);
    if (!GleicheGroesse(in, out))
        return 8;
    if (TabellenFehlen())
        return 7;
    return Geschuetzt([&] {
        static_cast<void>(Start("Start Schaerfung"));  // cannot fail
        ArbeitsbereichAus(in);
        steps();
    });
}

// Uses the box mean whatever mittelungsArt says, and passes an empty prefilter.
int SchaerfeFilter000::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    return LaufRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue, 0, [] {});
}

// A null pointer keeps all settings and still returns 1, so the result does not tell whether
// anything was stored. Length and shifts are raised to their minimum: FilterLen 0 becomes 1, a
// shift of -2 becomes 0. The factors are taken as given, negative ones included.
int SchaerfeFilter000::SetParameter(const SchaerfeFilterPrm* p)
{
    if (p == nullptr)
        return 1;
    FilterLen = std::max(p->FilterLen, 1);
    Verstaerkung_Zaehler = p->Verstaerkung_Zaehler;
    Verstaerkung_Shift = std::max(p->Verstaerkung_Shift, 0);
    Entsaettigung_Zaehler = p->Entsaettigung_Zaehler;
    Entsaettigung_Shift = std::max(p->Entsaettigung_Shift, 0);
    mittelungsArt = p->mittelungsArt;
    return 1;
}

// Reports the values in use, which after the limits in SetParameter can differ from those passed
// in: a FilterLen set to 0 reads back as 1.
int SchaerfeFilter000::GetParameter(SchaerfeFilterPrm* p)
{
    if (p == nullptr)
        return 1;
    p->FilterLen = FilterLen;
    p->Verstaerkung_Zaehler = Verstaerkung_Zaehler;
    p->Verstaerkung_Shift = Verstaerkung_Shift;
    p->Entsaettigung_Zaehler = Entsaettigung_Zaehler;
    p->Entsaettigung_Shift = Entsaettigung_Shift;
    p->mittelungsArt = mittelungsArt;
    return 1;
}

// Describes the fixed sequence of the variant and not its current settings.
int SchaerfeFilter000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text({"SchaerfeFilter000:: ", "unsharp mask <Kasten> + Entsaettigung ", kBeschreibungTrennlinie,
                 "FarbDifferenzenPur", "KastenFilter000", "Filterung Gruen, wenn (FilterLen > 0)",
                 "SchaerfungPlusEntsaettigung", kFormelSchaerfung, kFormelEntsaettigung, "FarbSummenPurMitGrenze"},
                bufferSize, length, buffer);
}

// ---- 001: binomial mean

int SchaerfeFilter001::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    // The 1 selects the Gauss mean, again independent of mittelungsArt.
    return LaufRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue, 1, [] {});
}

int SchaerfeFilter001::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text({"SchaerfeFilter001::", "unsharp mask <Gauss> + Entsaettigung", kBeschreibungTrennlinie,
                 "FarbDifferenzenPur", "GaussFilter000", "Filterung Gruen, wenn (FilterLen > 0)",
                 "SchaerfungPlusEntsaettigung", kFormelSchaerfung, kFormelEntsaettigung, "FarbSummenPurMitGrenze"},
                bufferSize, length, buffer);
}

// ---- 002: green prefilter

int SchaerfeFilter002::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    // The prefiltered green is copied into the input so that both the mean and the difference to
    // it are formed from the smoothed plane. The output is free for this, as the main mean
    // overwrites it next.
    return LaufRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue, mittelungsArt, [&] {
        // Only a prefilter that ran has a result worth copying back.
        if (VorfilterGeloggt(vorfilterArtGruen, FilterLenGruen, inGreen, outGreen))
            Kopie(outGreen, inGreen);
        LogSchritt("SchnelleBildCopy Gruen");
    });
}

// The prefilter length is stored without a lower limit, because 0 or less is the way to switch the
// prefilter off.
int SchaerfeFilter002::SetParameter(const SchaerfeFilterPrm* p)
{
    SchaerfeFilter000::SetParameter(p);
    if (p != nullptr) {
        FilterLenGruen = p->FilterLenGruen;
        vorfilterArtGruen = p->vorfilterArtGruen;
    }
    return 1;
}

int SchaerfeFilter002::GetParameter(SchaerfeFilterPrm* p)
{
    SchaerfeFilter000::GetParameter(p);
    if (p != nullptr) {
        p->FilterLenGruen = FilterLenGruen;
        p->vorfilterArtGruen = vorfilterArtGruen;
    }
    return 1;
}

int SchaerfeFilter002::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text({"SchaerfeFilter002::", "Filter(G) + unsharp mask + Entsaettigung", kBeschreibungTrennlinie,
                 "FarbDifferenzenPur", "KastenFilter000 || GaussFilter000",
                 "Vorfilterung Gruen, wenn (FilterLenGruen > 0)", "Filterung Gruen, wenn (FilterLen > 0)",
                 "SchaerfungPlusEntsaettigung", kFormelSchaerfung, kFormelEntsaettigung, "FarbSummenPurMitGrenze"},
                bufferSize, length, buffer);
}

// Reads the planes from bild, so PruefeRGB must have run. A prefilter that is switched off cannot
// refuse and counts as 0.
int SchaerfeFilter002::VorfilterPruefung() const
{
    return VorfilterLaeuft(vorfilterArtGruen, FilterLenGruen) ? TiefpassPruefung(vorfilterArtGruen, FilterLenGruen, bild[1], bild[4]) : 0;
}

// ---- 003: green and colour-difference prefilters

int SchaerfeFilter003::VorfilterPruefung() const
{
    // Green is checked first, then red, then blue, and the first refusal is returned. This happens
    // before the differences overwrite the red and blue inputs.
    if (const int k = SchaerfeFilter002::VorfilterPruefung(); k != 0)
        return k;
    if (!VorfilterLaeuft(vorfilterArtRotBlau, FilterLenRotBlau))
        return 0;
    if (const int k = TiefpassPruefung(vorfilterArtRotBlau, FilterLenRotBlau, bild[0], bild[3]); k != 0)
        return k;
    return TiefpassPruefung(vorfilterArtRotBlau, FilterLenRotBlau, bild[2], bild[5]);
}

// Must match the steps the run logs. Four are fixed: differences, mean, sharpening and sums. Green
// adds one, red and blue add two, and the copy adds one more if either is on: both on gives 4 + 1
// + 2 + 1 = 8, green alone gives 6.
int SchaerfeFilter003::AnzahlSchritte()
{
    int n = 4;
    if (FilterLenGruen > 0)
        n += 1;
    if (FilterLenRotBlau > 0)
        n += 2;
    return n > 4 ? n + 1 : n;
}

int SchaerfeFilter003::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    return LaufRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue, mittelungsArt, [&] {
        bool gruen = false, rot = false, blau = false;
        // Testing the length here keeps a prefilter that is off out of the log altogether, as
        // AnzahlSchritte assumes; VorfilterGeloggt would log a step even then.
        if (FilterLenGruen > 0)
            gruen = VorfilterGeloggt(vorfilterArtGruen, FilterLenGruen, inGreen, outGreen);
        if (FilterLenRotBlau > 0) {
            // Red and blue hold differences to green at this point, so this smooths colour and
            // leaves brightness detail alone.
            rot = VorfilterGeloggt(vorfilterArtRotBlau, FilterLenRotBlau, inRed, outRed);
            blau = VorfilterGeloggt(vorfilterArtRotBlau, FilterLenRotBlau, inBlue, outBlue);
        }
        if (rot)
            Kopie(outRed, inRed);
        if (blau)
            Kopie(outBlue, inBlue);
        if (gruen)
            Kopie(outGreen, inGreen);
        if (FilterLenGruen > 0 || FilterLenRotBlau > 0)
            LogSchritt("SchnelleBildCopy ");
    });
}

int SchaerfeFilter003::SetParameter(const SchaerfeFilterPrm* p)
{
    SchaerfeFilter002::SetParameter(p);
    if (p != nullptr) {
        FilterLenRotBlau = p->FilterLenRotBlau;
        vorfilterArtRotBlau = p->vorfilterArtRotBlau;
    }
    return 1;
}

int SchaerfeFilter003::GetParameter(SchaerfeFilterPrm* p)
{
    SchaerfeFilter002::GetParameter(p);
    if (p != nullptr) {
        p->FilterLenRotBlau = FilterLenRotBlau;
        p->vorfilterArtRotBlau = vorfilterArtRotBlau;
    }
    return 1;
}

int SchaerfeFilter003::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text({"SchaerfeFilter003::", "Vorfilter G, R-G, B-G + unsharp mask + Entsaettigung ",
                 kBeschreibungTrennlinie, "FarbDifferenzenPur Rot-Gruen Blau-Gruen", "KastenFilter000 || GaussFilter000",
                 "Vorfilterung Rot-Gruen Blau-Gruen, wenn (FilterLenRotBlau > 0)",
                 "Vorfilterung Gruen, wenn (FilterLenGruen > 0)", "Filterung Gruen, wenn (FilterLen > 0)",
                 "SchaerfungPlusEntsaettigung", kFormelSchaerfung, kFormelEntsaettigung, "FarbSummenPurMitGrenze"},
                bufferSize, length, buffer);
}

// ---- 004: attenuation table

int SchaerfeFilter004::DaempfungsGrenze() const
{
    return schaerfe::DaempfungsGrenze(LutDaempfungSwl, *daempfungsLut);
}

int SchaerfeFilter004::SchaerfungPlusEntsaettigung()
{
    // Both pointers are tested because lutDaempfung can keep its earlier value after the table
    // object was set to null. The test also has to precede DaempfungsGrenze, which dereferences
    // the object.
    if (daempfungsLut == nullptr || lutDaempfung == nullptr)
        return 7;
    const uint16_t* A = lutDaempfung;
    const int grenze = DaempfungsGrenze();
    Kern([A, grenze](int d, int) {
        // The table is indexed by magnitude and the sign is put back afterwards, so light and dark
        // edges are damped alike. If A[5] is 2, a difference of -5 becomes -2; magnitudes from
        // grenze upwards pass unchanged and never index the table.
        const int a = d < 0 ? -d : d;
        if (a >= grenze)
            return d;
        return d < 0 ? -int(A[a]) : int(A[a]);
    });
    return 0;
}

// Keeps only the pointer, so the table object has to outlive its use by this filter. The result is
// 0 even when no table could be built.
int SchaerfeFilter004::SetDaempfungsLut(DaempfungsLut000* lut)
{
    daempfungsLut = lut;
    static_cast<void>(DaempfungsLutAktualisieren());  // a missing table is found when a run starts
    return 0;
}

// Returns 1 only when there is no table object. A refused size still returns 0 and shows as a null
// lutDaempfung instead.
int SchaerfeFilter004::DaempfungsLutAktualisieren()
{
    if (daempfungsLut == nullptr)
        return 1;
    lutDaempfung = schaerfe::DaempfungAktualisieren(*daempfungsLut, LutDaempfungSwl);
    return 0;
}

int SchaerfeFilter004::SetParameter(const SchaerfeFilterPrm* p)
{
    SchaerfeFilter003::SetParameter(p);
    if (p != nullptr) {
        // Has to be stored before the refresh, which builds the table for this size.
        LutDaempfungSwl = p->LutDaempfungSwl;
        static_cast<void>(DaempfungsLutAktualisieren());  // a missing table is found when a run starts
    }
    return 1;
}

int SchaerfeFilter004::GetParameter(SchaerfeFilterPrm* p)
{
    SchaerfeFilter003::GetParameter(p);
    if (p != nullptr)
        p->LutDaempfungSwl = LutDaempfungSwl;
    return 1;
}

int SchaerfeFilter004::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text({"SchaerfeFilter004::", "Filter (G, R-G, B-G) + unsharp mask + Lutdaempfung + Entsaettigung",
                 kBeschreibungTrennlinie, "FarbDifferenzenPur Rot-Gruen Blau-Gruen", "KastenFilter000 || GaussFilter000",
                 "Vorfilterung Rot-Gruen Blau-Gruen, wenn (FilterLenRotBlau > 0)",
                 "Vorfilterung Gruen, wenn (FilterLenGruen > 0)", "Filterung Gruen, wenn (FilterLen > 0)",
                 "SchaerfungPlusEntsaettigung",
                 " if( waGruenDiff < LutDaempfungSwl ) wGruenDiff = LutDaempfung[ waGruenDiff ] ;", kFormelSchaerfung,
                 kFormelEntsaettigung, "FarbSummenPurMitGrenze"},
                bufferSize, length, buffer);
}

// ---- 005: noise-adaptive attenuation

bool SchaerfeFilter005::TabellenDa() const
{
    return daempfungsLut != nullptr && lutDaempfung != nullptr && wurzelLuts != nullptr && lutWurzel != nullptr &&
           lutWurzelInvers != nullptr;
}

// Bundles tables and settings into the function object that Kern calls. The upper limit comes from
// the table object and not from gwMax, so it fits the tables even if gwMax changed since the last
// refresh. Call it only after TabellenDa, as wurzelLuts is dereferenced.
schaerfe::Wurzeldaempfung SchaerfeFilter005::Wurzeldaempfung() const
{
    return {lutDaempfung,          lutWurzel,      lutWurzelInvers,     DaempfungsGrenze(),
            wurzelLuts->groesster, LutWurzelShift, LutWurzelInversShift};
}

// Damps a single difference d at mean m the way a run would, but hands d back unchanged when a
// table is missing, where a run returns 7.
int SchaerfeFilter005::DaempfeDifferenz(int d, int m)
{
    if (!TabellenDa())
        return d;
    return Wurzeldaempfung()(d, m);
}

int SchaerfeFilter005::SchaerfungPlusEntsaettigung()
{
    if (!TabellenDa())
        return 7;
    Kern(Wurzeldaempfung());
    return 0;
}

// Single-plane form of the sharpening, with the mean expected in bild[1]. The mean is also the
// brightness at which the damping is read, being less noisy than the sample itself.
int SchaerfeFilter005::SchaerfungPlus()
{
    if (!TabellenDa())
        return 7;
    const schaerfe::Wurzeldaempfung f = Wurzeldaempfung();
    const schaerfe::Terme T = SchaerfeTerme();
    const uint16_t* in = bild[0]->data;
    uint16_t* out = bild[1]->data;
    PixelBaender(*bild[0], [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            const int G = in[i], M = out[i];
            out[i] = uint16_t(T.Gruen(G, f(G - M, M)));
        }
    });
    return 0;
}

// With a prefilter that runs, the smoothed plane is copied into in, so the caller's input is
// changed.
int SchaerfeFilter005::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    return LaufEben(in, out, [&] {
        if (FilterLenGruen > 0) {
            if (VorfilterGeloggt(vorfilterArtGruen, FilterLenGruen, in, out))
                Kopie(out, in);
            LogSchritt("SchnelleBildCopy ");
        }
        MittelungGeloggt(mittelungsArt, FilterLen, in, out);
        if (const int k = SchaerfungPlus(); k != 0)
            throw k;
        LogSchaerfung("SchaerfungPlus");
    });
}

int SchaerfeFilter005::SetWurzelLuts(WurzelLuts000* luts)
{
    wurzelLuts = luts;
    static_cast<void>(WurzelLutsAktualisieren());  // a missing table is found when a run starts
    return 0;
}

// The tables are built for the gwMax in force now; after a change of gwMax this has to be called
// again for them to cover the new range.
int SchaerfeFilter005::WurzelLutsAktualisieren()
{
    if (wurzelLuts == nullptr)
        return 1;
    schaerfe::WurzelAktualisieren(*wurzelLuts, wurzelReferenz, LutWurzelShift, LutWurzelInversShift, gwMax, lutWurzel,
                                  lutWurzelInvers);
    return 0;
}

int SchaerfeFilter005::SetParameter(const SchaerfeFilterPrm* p)
{
    SchaerfeFilter004::SetParameter(p);
    if (p != nullptr) {
        // All three settings must be in place before the refresh, otherwise the tables would be
        // built for a mix of old and new values.
        wurzelReferenz = p->wurzelReferenz;
        LutWurzelShift = p->LutWurzelShift;
        LutWurzelInversShift = p->LutWurzelInversShift;
        static_cast<void>(WurzelLutsAktualisieren());  // a missing table is found when a run starts
    }
    return 1;
}

int SchaerfeFilter005::GetParameter(SchaerfeFilterPrm* p)
{
    SchaerfeFilter004::GetParameter(p);
    if (p != nullptr) {
        p->wurzelReferenz = wurzelReferenz;
        p->LutWurzelShift = LutWurzelShift;
        p->LutWurzelInversShift = LutWurzelInversShift;
    }
    return 1;
}

int SchaerfeFilter005::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text(
        {"SchaerfeFilter005::", "Filter(G, R-G, B-G) + unsharp mask + Lutdaempfung + Poisson + Entsaettigung",
         kBeschreibungTrennlinie, "FarbDifferenzenPur Rot-Gruen Blau-Gruen", "KastenFilter000 || GaussFilter000",
         "Vorfilterung Rot-Gruen Blau-Gruen, wenn (FilterLenRotBlau > 0)",
         "Vorfilterung Gruen, wenn (FilterLenGruen > 0)", "Filterung Gruen, wenn (FilterLen > 0)",
         "SchaerfungPlusEntsaettigung", " waGruenDiff = (wdiff*LutWurzelInvers[iwref])>>LutWurzelInversShift ",
         " ifak        = LutWurzel[ iwref ] ",
         " if(waGruenDiff < LutDaempfungSwl) (ifak*LutDaempfung[ aw ] )>>LutWurzelShift;", kFormelSchaerfung,
         kFormelEntsaettigung, "FarbSummenPurMitGrenze"},
        bufferSize, length, buffer);
}

// ---- 006: on the colours, no stored differences

int SchaerfeFilter006::SchaerfungPlusEntsaettigung()
{
    const uint16_t* rIn = bild[0]->data;
    const uint16_t* gIn = bild[1]->data;
    const uint16_t* bIn = bild[2]->data;
    uint16_t* rOut = bild[3]->data;
    uint16_t* gOut = bild[4]->data;
    uint16_t* bOut = bild[5]->data;
    const schaerfe::Terme T = SchaerfeTerme();
    const int64_t gw = gwMax;
    PixelBaender(*bild[1], [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            const int G = gIn[i], M = gOut[i];
            const int64_t d = G - M;
            const int64_t t = T.Entsaettigung(d);
            const int64_t g = T.Gruen(G, d);
            gOut[i] = uint16_t(g);
            // The colour difference is formed from the unsharpened green and added to the
            // sharpened one, so red and blue follow the sharpening. The sum can leave the sample
            // range, hence the clamp to 0 .. gwMax before the narrowing to 16 bits.
            rOut[i] = uint16_t(std::clamp<int64_t>(g + schaerfe::Terme::Ziehen(int(rIn[i]) - G, t), 0, gw));
            bOut[i] = uint16_t(std::clamp<int64_t>(g + schaerfe::Terme::Ziehen(int(bIn[i]) - G, t), 0, gw));
        }
    });
    return 0;
}

int SchaerfeFilter006::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                    CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    if (PruefeRGB(inRed, inGreen, inBlue, outRed, outGreen, outBlue) != 0)
        return 8;
    if (TabellenFehlen())
        return 7;
    // No differences are stored in the inputs and no sums are needed at the end, so the run
    // consists of the mean and the sharpening only.
    return Lauf("Start Schaerfung", [&] {
        // KastenErzwingen overrides the configured kind with the box mean.
        MittelungGeloggt(KastenErzwingen ? 0 : mittelungsArt, FilterLen, inGreen, outGreen);
        static_cast<void>(SchaerfungPlusEntsaettigung());  // cannot fail
        LogSchaerfung("SchaerfungPlusEntsaettigung");
    });
}

// Sharpens one plane without colour terms. It expects the mean in bild[1] and replaces it sample
// by sample with the result.
int SchaerfeFilter006::Schaerfung()
{
    const schaerfe::Terme T = SchaerfeTerme();
    const uint16_t* in = bild[0]->data;
    uint16_t* out = bild[1]->data;
    PixelBaender(*bild[0], [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i)
            out[i] = uint16_t(T.Gruen(in[i], int(in[i]) - int(out[i])));
    });
    return 0;
}

int SchaerfeFilter006::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    return LaufEben(in, out, [&] {
        MittelungGeloggt(KastenErzwingen ? 0 : mittelungsArt, FilterLen, in, out);
        static_cast<void>(Schaerfung());  // cannot fail
        LogSchaerfung("SchaerfungPlusEntsaettigung");
    });
}

int SchaerfeFilter006::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text({"SchaerfeFilter006::", "unsharp mask <Kasten||Gauss> + Entsaettigung", kBeschreibungTrennlinie,
                 "KastenFilter000 || GaussFilter000", "Filterung Gruen, wenn (FilterLenGruen > 0)",
                 "SchaerfungPlusEntsaettigung", kFormelSchaerfung, kFormelEntsaettigung},
                bufferSize, length, buffer);
}
