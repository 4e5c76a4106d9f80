/*
 * Sharpens either a colour triple or a single plane from a cascade of three means. Both runs check
 * sizes, mean length and tables first. They then run DreiMittel, and a per-pixel pass overwrites
 * the planes holding the means with the result. The colour run works on red and blue as
 * differences to green and borrows the three output planes for the means, while the single-plane
 * run allocates two work images. Steps inside a run report failure by throwing an int, which the
 * frame's Geschuetzt turns into the return code. The setters keep the raw table pointers in line
 * with the settings they were derived from.
 */
#include "Entfaltung000.h"

#include "AKastenFilter000.h"
#include "Algorithmenbeschreibung.h"
#include "CBereich.h"
#include "PixelBaender.h"
#include "RauschfilterLM000.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// The detail of three Van Cittert iterations.
inline int64_t Detail(int G, int m1, int m2, int m3)
{
    // The weights sum to zero, so a flat area yields no detail. G = 1000 with means 900, 880 and
    // 870 gives 3000 - 5400 + 3520 - 870 = 250.
    return 3 * int64_t(G) - 6 * int64_t(m1) + 4 * int64_t(m2) - int64_t(m3);
}

} // namespace

// Has to hold before Daempfung() is called, which dereferences both table owners.
bool Entfaltung000::TabellenDa() const
{
    return daempfungsLut != nullptr && lutDaempfung != nullptr && wurzelLuts != nullptr && lutWurzel != nullptr &&
           lutWurzelInvers != nullptr;
}

// Built once per run, before the bands start, so every pixel sees the same threshold and shifts.
// Requires TabellenDa().
schaerfe::Wurzeldaempfung Entfaltung000::Daempfung() const
{
    return {lutDaempfung,          lutWurzel,      lutWurzelInvers,     schaerfe::DaempfungsGrenze(LutDaempfungSwl, *daempfungsLut),
            wurzelLuts->groesster, LutWurzelShift, LutWurzelInversShift};
}

// Asks the filter that DreiMittel will use. One pair of planes is enough, because the other planes
// of the cascade have the same size.
int Entfaltung000::MittelPruefung(const CI2Matrix* in, const CI2Matrix* out) const
{
    if (mittelungsArt == 2)
        return AKastenFilter000::Pruefung(FilterLen, in, out);
    return TiefpassPruefung(mittelungsArt == 0 ? 0 : 1, FilterLen, in, out);
}

// Each mean reads the one before it, and all three are needed afterwards, so m1, m2 and m3 must be
// different planes. Call it only inside Geschuetzt: a refusal or a monitor abort leaves it as a
// thrown int.
void Entfaltung000::DreiMittel(CI2Matrix* in, CI2Matrix* m1, CI2Matrix* m2, CI2Matrix* m3)
{
    const auto mittel = [&](CI2Matrix* a, CI2Matrix* b) {
        if (mittelungsArt != 2) {
            schaerfe::Mittelung(mittelungsArt, FilterLen, a, b);
            return;
        }
        AKastenFilter000 f;
        if (const int k = f.Filterung(FilterLen, a, b); k != 0)
            throw k;
    };
    mittel(in, m1);
    mittel(m1, m2);
    mittel(m2, m3);
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, "Filterung FilterLen = %d ", FilterLen);
    LogSchritt(text);
}

void Entfaltung000::LogEntsaettigung()
{
    char text[kLabelGroesse];
    // Shows the factor as a fraction: counter 5 with shift 3 reads 5/8. The clamp keeps the shift
    // within int, so shifts above 30 are shown as 2^30.
    std::snprintf(text, sizeof text, "EntfaltungPlusEntsaettigung  %d/%d ", Entsaettigung_Zaehler,
                  1 << std::clamp(Entsaettigung_Shift, 0, 30));
    LogSchritt(text);
}

// Expects bild[3] to bild[5] to hold the means in the order in which FilterungRGB had them
// written, and red and blue inputs already turned into differences. Each pixel depends only on its
// own index, so bands may run in any order.
int Entfaltung000::EntfaltungPlusEntsaettigung()
{
    if (!TabellenDa())
        return 7;
    const schaerfe::Wurzeldaempfung f = Daempfung();
    const schaerfe::Terme T(Verstaerkung_Zaehler, verstaerkungsShift, Entsaettigung_Zaehler, Entsaettigung_Shift,
                            gwMax);
    const uint16_t* rIn = bild[0]->data;
    const uint16_t* gIn = bild[1]->data;
    const uint16_t* bIn = bild[2]->data;
    uint16_t* rOut = bild[3]->data; // M2, then the red result
    uint16_t* gOut = bild[4]->data; // M1, then green
    uint16_t* bOut = bild[5]->data; // M3, then the blue result
    // Differences are stored shifted up by this amount so that negative ones fit unsigned samples.
    // With gwMax 16383, a stored 16484 means +100.
    const int grau = gwMax + 1;
    PixelBaender(*bild[1], [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            const int G = gIn[i], m1 = gOut[i];
            // All three means are read here, before the writes below replace them at this index.
            const int64_t d0 = Detail(G, m1, rOut[i], bOut[i]);
            // Details beyond 32 bits are far past any table and pass as they are.
            const int64_t d = d0 > INT32_MAX || d0 < INT32_MIN ? d0 : f(int(d0), m1);
            // Desaturation follows the attenuated detail, not the amplified one.
            const int64_t t = T.Entsaettigung(d);
            gOut[i] = uint16_t(T.Gruen(G, d));
            rOut[i] = uint16_t(schaerfe::Terme::Ziehen(int(rIn[i]) - grau, t) + grau);
            bOut[i] = uint16_t(schaerfe::Terme::Ziehen(int(bIn[i]) - grau, t) + grau);
        }
    });
    return 0;
}

// Expects M1 in the output plane, M2 in arbeit1 and M3 in arbeit2. With no red or blue to pull,
// only the green formula is applied.
int Entfaltung000::EntfaltungEinzelkanal()
{
    if (!TabellenDa())
        return 7;
    const schaerfe::Wurzeldaempfung f = Daempfung();
    const schaerfe::Terme T(Verstaerkung_Zaehler, verstaerkungsShift, Entsaettigung_Zaehler, Entsaettigung_Shift,
                            gwMax);
    const uint16_t* in = bild[0]->data;
    uint16_t* out = bild[1]->data;
    const uint16_t* m2 = arbeit1->data;
    const uint16_t* m3 = arbeit2->data;
    PixelBaender(*bild[0], [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            const int G = in[i], m1 = out[i];
            const int64_t d0 = Detail(G, m1, m2[i], m3[i]);
            const int64_t d = d0 > INT32_MAX || d0 < INT32_MIN ? d0 : f(int(d0), m1);
            out[i] = uint16_t(T.Gruen(G, d));
        }
    });
    return 0;
}

int Entfaltung000::FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                CI2Matrix* outGreen, CI2Matrix* outBlue)
{
    SetzeBilder(inRed, inGreen, inBlue, outRed, outGreen, outBlue);
    for (int i = 0; i < 6; ++i)
        if (i != 1 && !GleicheGroesse(bild[1], bild[i]))
            return 8;
    // The differences are written into the inputs before the means run: a
    // refusal found afterwards would leave the caller's planes changed.
    if (const int k = MittelPruefung(inGreen, outGreen); k != 0)
        return k;
    // Checked again in the pixel pass, but by then the inputs would already hold differences.
    if (!TabellenDa())
        return 7;
    return Lauf("Start Schaerfung", [&] {
        CBereich_Offset b;
        static_cast<void>(b.Kopieren(arbeitsbereich));  // cannot fail
        b.DifferenzZurReferenz(*inRed, *inGreen, *inBlue, gwMax);
        char text[kLabelGroesse];
        std::snprintf(text, sizeof text, "FarbDifferenzen = %d ", gwMax);
        LogSchritt(text);

        // The outputs serve as work images: M1 goes to green, M2 to red, M3 to blue.
        // EntfaltungPlusEntsaettigung relies on this order.
        DreiMittel(inGreen, outGreen, outRed, outBlue);
        if (const int k = EntfaltungPlusEntsaettigung(); k != 0)
            throw k;
        LogEntsaettigung();

        // Must follow the pixel pass, since the reference is now the sharpened green.
        b.SummeMitReferenz(*outRed, *outGreen, *outBlue, gwMax);
        std::snprintf(text, sizeof text, "FarbSummenMitGrenze GwMax= %d ", gwMax);
        LogSchritt(text);
    });
}

int Entfaltung000::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    SetzeBilder(in, out);
    if (!GleicheGroesse(in, out))
        return 8;
    // The first mean writes the output: refusals are found before it.
    if (const int k = MittelPruefung(in, out); k != 0)
        return k;
    if (!TabellenDa())
        return 7;
    return Geschuetzt([&] {
        // Allocated before the first mean, so a lack of memory leaves the output untouched.
        arbeit1.Allokieren(in->rows, in->columns);
        arbeit2.Allokieren(in->rows, in->columns);
        static_cast<void>(Start("Start Schaerfung"));  // cannot fail
        ArbeitsbereichAus(in);
        DreiMittel(in, out, arbeit1.get(), arbeit2.get());
        if (const int k = EntfaltungEinzelkanal(); k != 0)
            throw k;
        LogEntsaettigung();
        // Geschuetzt releases only on failure, so the successful path does it here.
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    });
}

// Also reached from failed colour runs, which never allocate these images.
int Entfaltung000::FreigabeSpeicher()
{
    arbeit1.Freigeben();
    arbeit2.Freigeben();
    return 0;
}

// Detaching with null leaves lutDaempfung as it was, but TabellenDa() also tests the owner, so
// runs then answer 7.
int Entfaltung000::SetDaempfungsLut(DaempfungsLut000* lut)
{
    daempfungsLut = lut;
    static_cast<void>(DaempfungsLutAktualisieren());  // answers only whether a table is attached
    return 0;
}

// Call again after changing LutDaempfungSwl directly; SetParameter does so itself.
int Entfaltung000::DaempfungsLutAktualisieren()
{
    if (daempfungsLut == nullptr)
        return 1;
    lutDaempfung = schaerfe::DaempfungAktualisieren(*daempfungsLut, LutDaempfungSwl);
    return 0;
}

int Entfaltung000::SetWurzelLuts(WurzelLuts000* luts)
{
    wurzelLuts = luts;
    static_cast<void>(WurzelLutsAktualisieren());  // answers only whether tables are attached
    return 0;
}

// The tables depend on gwMax too, and SetGwMax only stores the value, so call this after changing
// it.
int Entfaltung000::WurzelLutsAktualisieren()
{
    if (wurzelLuts == nullptr)
        return 1;
    schaerfe::WurzelAktualisieren(*wurzelLuts, wurzelReferenz, LutWurzelShift, LutWurzelInversShift, gwMax, lutWurzel,
                                  lutWurzelInvers);
    return 0;
}

// Without tables the difference comes back unchanged, where a run would refuse.
int Entfaltung000::DaempfeDifferenz(int d, int m)
{
    return TabellenDa() ? Daempfung()(d, m) : d;
}

int Entfaltung000::SetParameter(const SchaerfeFilterPrm* p)
{
    if (p == nullptr)
        return 1;
    FilterLen = std::max(p->FilterLen, 1);
    mittelungsArt = p->mittelungsArt;
    Verstaerkung_Zaehler = p->Verstaerkung_Zaehler;
    // Stored one higher than the setting: 0 becomes 1 and 3 becomes 4. Adding in 64 bits keeps the
    // largest setting from overflowing, and settings below -1 end at 0.
    verstaerkungsShift = int(std::clamp<int64_t>(int64_t(p->Verstaerkung_Shift) + 1, 0, INT32_MAX));
    Entsaettigung_Zaehler = p->Entsaettigung_Zaehler;
    Entsaettigung_Shift = std::max(p->Entsaettigung_Shift, 0);
    LutDaempfungSwl = p->LutDaempfungSwl;
    // Needs the new LutDaempfungSwl, so it comes after that assignment.
    static_cast<void>(DaempfungsLutAktualisieren());  // answers only whether a table is attached
    wurzelReferenz = p->wurzelReferenz;
    LutWurzelShift = p->LutWurzelShift;
    LutWurzelInversShift = p->LutWurzelInversShift;
    // Runs last because it reads the reference and both shifts set just above.
    static_cast<void>(WurzelLutsAktualisieren());  // answers only whether tables are attached
    return 1;
}

int Entfaltung000::GetParameter(SchaerfeFilterPrm* p)
{
    if (p == nullptr)
        return 1;
    p->FilterLen = FilterLen;
    p->mittelungsArt = mittelungsArt;
    p->Verstaerkung_Zaehler = Verstaerkung_Zaehler;
    // Undoes the offset added by SetParameter. Limited values come back limited: a shift of -5
    // reads as -1.
    p->Verstaerkung_Shift = verstaerkungsShift - 1;
    p->Entsaettigung_Zaehler = Entsaettigung_Zaehler;
    p->Entsaettigung_Shift = Entsaettigung_Shift;
    p->LutDaempfungSwl = LutDaempfungSwl;
    p->wurzelReferenz = wurzelReferenz;
    p->LutWurzelShift = LutWurzelShift;
    p->LutWurzelInversShift = LutWurzelInversShift;
    return 1;
}

int Entfaltung000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    const BeschreibungsZeilen z{"Entfaltung000::",
                                "unsharp mask <Entfaltung> + Lutdaempfung + Poisson + Entsaettigung",
                                kBeschreibungTrennlinie,
                                "FarbDifferenzenPur Rot-Gruen Blau-Gruen",
                                "KastenFilter000 || GaussFilter000",
                                "EntfaltungPlusEntsaettigung",
                                " waGruenDiff = (wdiff*LutWurzelInvers[iwref])>>LutWurzelInversShift ",
                                " ifak        = LutWurzel[ iwref ] ",
                                " if(waGruenDiff < LutDaempfungSwl) (ifak*LutDaempfung[ aw ] )>>LutWurzelShift;",
                                " wSchaerfung     = (wGruenDiff*Verstaerkung_Zaehler)>>Verstaerkung_Shift ;",
                                " wEntsaettigung  = abs(wGruenDiff*Entsaettigung_Zaehler)>>Entsaettigung_Shift ;",
                                "FarbSummenPurMitGrenze"};
    return z.Erstellen(bufferSize, length, buffer);
}
