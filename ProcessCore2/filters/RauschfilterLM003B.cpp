/*
 * Filters noise with detail scaled by inverse square root tables, so a threshold adapts to
 * brightness. LaufPruefen fetches current table pointers before a run, and Detail then turns the
 * second low-pass into the scaled map. One variant rescales the thresholds by channel gains;
 * another repeats mean and blend inside each pass while weights and window sums stay fixed.
 * Settings read from a parameter record refresh the tables at once if a table object is attached.
 */
#include "RauschfilterLM003B.h"

#include "PixelBaender.h"
#include "SchaerfeFilter000.h"

#include <algorithm>
#include <cstdlib>

// D enters as the second low-pass and leaves as the detail map. Each result needs only the samples
// at its own position, so the bands do not affect one another. A difference of 100, a table entry
// of 32 and a shift of 6 give 3200 >> 6 = 50.
int RauschfilterLM003B::Berechnung(CI2Matrix* S, CI2Matrix* D, bool differenz)
{
    if (!GleicheGroesse(S, D) || lutWurzelInvers == nullptr)
        return 1;
    const uint16_t* s = S->data;
    uint16_t* d = D->data;
    const uint16_t* inv = lutWurzelInvers;
    const int m = gwMax;
    // The mask keeps the shift count within 0 to 31, so 32 acts as 0.
    const int schub = inversShift & 31;
    PixelBaender(*S, [&](std::size_t a, std::size_t e) {
        for (std::size_t i = a; i < e; ++i) {
            const int alt = d[i];
            // Held to gwMax, the largest index LaufPruefen demands of the tables. For colour
            // differences the distance from gwMax counts: with gwMax 1000, a sample of 1300 reads
            // entry 300.
            const int index = std::min(m, differenz ? std::abs(alt - m) : alt);
            const uint64_t betrag = uint64_t(std::abs(int(s[i]) - alt));
            d[i] = uint16_t((betrag * inv[index]) >> schub);
        }
    });
    return 0;
}

int RauschfilterLM003B::WichtungsBerechnung(CI2Matrix* S, CI2Matrix* D)
{
    return Berechnung(S, D, false);
}

int RauschfilterLM003B::WichtungsBerechnungDifferenz(CI2Matrix* S, CI2Matrix* D)
{
    return Berechnung(S, D, true);
}

void RauschfilterLM003B::Detail(CI2Matrix* S, CI2Matrix* out, bool differenz)
{
    Berechnung(S, out, differenz);
    LogSchritt("WichtungsBerechnung", 0, 0);
}

int RauschfilterLM003B::SetWurzelLuts(WurzelLuts000* tables)
{
    wurzelLuts = tables;
    static_cast<void>(LutsAktualisieren());  // a missing table is found when a run starts
    return 0;
}

int RauschfilterLM003B::LutsAktualisieren()
{
    if (wurzelLuts == nullptr)
        return 1;
    schaerfe::WurzelAktualisieren(*wurzelLuts, knee, wurzelShift, inversShift, gwMax, lutWurzel, lutWurzelInvers);
    return 0;
}

// The order of the tests matters: the first fails when no table object is attached, so wurzelLuts
// is dereferenced only once it is known to be set.
int RauschfilterLM003B::LaufPruefen()
{
    // The pointers are taken afresh: the owner may have rebuilt the tables
    // (or GwMax may have grown past them) since they were attached.
    if (LutsAktualisieren() != 0 || lutWurzelInvers == nullptr || wurzelLuts->groesster < gwMax)
        return 7;
    return 0;
}

int RauschfilterLM003B::SetParameter(const RauschfilterLMParameter* p)
{
    RauschfilterLM003A::SetParameter(p);
    if (p != nullptr) {
        knee = p->wert[35];
        wurzelShift = p->wert[36];
        inversShift = p->wert[37];
    }
    static_cast<void>(LutsAktualisieren());  // a missing table is found when a run starts
    return 1;
}

int RauschfilterLM003B::GetParameter(RauschfilterLMParameter* p)
{
    // Iterationen stays as the record holds it.
    RauschfilterLM003::GetParameter(p);
    if (p != nullptr) {
        p->wert[35] = knee;
        p->wert[36] = wurzelShift;
        p->wert[37] = inversShift;
    }
    return 1;
}

namespace {

const char* const kDaempfung = "Glaettung + Wichtung( Original, Glaettung) Zeilenvaiante + DaempfungsLUT";

} // namespace

int RauschfilterLM003B::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return LM003Beschreibung("RauschfilterLM003B::", kDaempfung, bufferSize, length, buffer);
}

int RauschfilterLM003C::SetGwMax(const int* value, const double* gains)
{
    if (value != nullptr)
        gwMax = *value;
    if (gains == nullptr)
        return 0;
    verstaerkungRot = gains[0];
    verstaerkungGruen = gains[1];
    verstaerkungBlau = gains[2];
    const double g = std::max({verstaerkungRot, verstaerkungGruen, verstaerkungBlau});
    if (g > 0) {
        // Raises the thresholds of the weaker channels. With gains 2, 1 and 1.6, thresholds of 100
        // become 100, 200 and 125; a channel without a positive gain keeps its own.
        const auto skaliert = [g](int& t, double gain) {
            if (gain > 0)
                t = int(t * g / gain + 0.5);
        };
        skaliert(schwelleRot, verstaerkungRot);
        skaliert(schwelleGruen, verstaerkungGruen);
        skaliert(schwelleBlau, verstaerkungBlau);
    }
    return 0;
}

int RauschfilterLM003C::GetGwMax(int* value, double* gains)
{
    if (value != nullptr)
        *value = gwMax;
    if (gains != nullptr) {
        gains[0] = verstaerkungRot;
        gains[1] = verstaerkungGruen;
        gains[2] = verstaerkungBlau;
    }
    return 0;
}

int RauschfilterLM003C::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return LM003Beschreibung("RauschfilterLM003C::", kDaempfung, bufferSize, length, buffer);
}

// Vorbereitung fills W, T and N once; each round then averages S into out and blends out with the
// input. Between rounds the result replaces the first low-pass in S; the last round skips that
// copy because nothing reads S again.
void RauschfilterLM003D::Wiederholt(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                    CI2Matrix* S, bool b, int tA, int tB, int type1, int length1, int type2,
                                    int length2, int n)
{
    Vorbereitung(in, out, W, T, N, S, b, tA, tB, type1, length1, type2, length2);
    if (n < 1)
        n = 1;
    // The weights stay those of the first low-pass; each repetition
    // averages the previous result and blends it with the unchanged input.
    for (int i = 0; i < n; ++i) {
        Normiert(length2, S, out, T, N);
        LogSchritt("FilterNormierung", length2, length2);
        Mischung(in, out, W, b, tA, tB);
        if (i + 1 < n) {
            SchnelleBildCopy(out, S);
            LogSchritt("SchnelleBildCopy", tA, 0);
        }
    }
    // T may be overwritten only here, after the loop, since Normiert reads the weights from it in
    // every round.
    SchnelleBildCopy(out, T);
    LogSchritt("SchnelleBildCopy", tA, 0);
    BildSpiegelung(T, out);
    LogSchritt("BildSpiegelung", tA, 0);
}

int RauschfilterLM003D::FilterA3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                  CI2Matrix* S, int threshold, int type1, int length1, int type2, int length2)
{
    Wiederholt(in, out, W, T, N, S, false, threshold, 0, type1, length1, type2, length2, IterationenA);
    return 0;
}

// Iterationen counts rounds within this one pass, unlike in RauschfilterLM003A, which repeats the
// whole pass with new detail and weights.
int RauschfilterLM003D::FilterB3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N,
                                  CI2Matrix* S, int thresholdA, int thresholdB, int type3, int length3, int type4,
                                  int length4)
{
    Wiederholt(in, out, W, T, N, S, true, thresholdA, thresholdB, type3, length3, type4, length4, Iterationen);
    return 0;
}

int RauschfilterLM003D::AnzahlSchritteRGB()
{
    // Per pass: green 7 + 3 nA steps, red and blue 7 + 3 n each, one copy;
    // then the turn between the passes and the differences and sums.
    const int nA = IterationenA < 1 ? 1 : IterationenA;
    // The 22 is three times 7 plus the copy. Both counts at 1 give 3 + 2 * 31 = 65, as in
    // RauschfilterLM003; nA = 2 with three colour rounds gives 95.
    return 3 + 2 * (22 + 3 * nA + 6 * Wiederholungen());
}

int RauschfilterLM003D::SetParameter(const RauschfilterLMParameter* p)
{
    RauschfilterLM003B::SetParameter(p);
    if (p != nullptr)
        IterationenA = p->wert[20];
    static_cast<void>(LutsAktualisieren());  // a missing table is found when a run starts
    return 1;
}

int RauschfilterLM003D::GetParameter(RauschfilterLMParameter* p)
{
    RauschfilterLM003B::GetParameter(p);
    if (p != nullptr)
        p->wert[20] = IterationenA;
    return 1;
}

int RauschfilterLM003D::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return LM003Beschreibung("RauschfilterLM003D::", kDaempfung, bufferSize, length, buffer);
}
