#pragma once

#include "DaempfungsLut000.h"
#include "FilterObjektRahmen.h"
#include "WurzelLuts000.h"

#include <cstdint>

// The sharpening settings block as the facade holds it.
struct SchaerfeFilterPrm {
    int32_t FilterLen = 1;
    int32_t Verstaerkung_Zaehler = 1;
    int32_t Verstaerkung_Shift = 0;
    int32_t Entsaettigung_Zaehler = 1;
    int32_t Entsaettigung_Shift = 0;
    int32_t FilterLenGruen = 1;
    int32_t FilterLenRotBlau = 1;
    int32_t mittelungsArt = 1;
    int32_t vorfilterArtGruen = 1;
    int32_t vorfilterArtRotBlau = 1;
    int32_t LutDaempfungSwl = 256;
    int32_t wurzelReferenz = 256;
    int32_t LutWurzelShift = 6;
    int32_t LutWurzelInversShift = 6;
};

namespace schaerfe {

// The sharpening and desaturation terms every kernel of the family shares.
struct Terme {
    int64_t S, E;
    int s, e; // shifts, kept to 0 .. 62 so an odd setting cannot shift past the width
    int gwMax;

    Terme(int S_, int s_, int E_, int e_, int gw) : S(S_), E(E_), s(Schub(s_)), e(Schub(e_)), gwMax(gw) {}
    [[nodiscard]] static int Schub(int v) { return v < 0 ? 0 : (v > 62 ? 62 : v); }

    [[nodiscard]] int Gruen(int G, int64_t d) const
    {
        const int64_t v = G + ((S * d) >> s);
        return int(v < 0 ? 0 : (v > gwMax ? gwMax : v));
    }
    int64_t Entsaettigung(int64_t d) const
    {
        const int64_t p = E * d;
        return (p < 0 ? -p : p) >> e;
    }
    // A colour difference moves toward 0 by t without crossing it.
    static int64_t Ziehen(int64_t D, int64_t t)
    {
        if (D > 0)
            return D - t > 0 ? D - t : 0;
        if (D < 0)
            return D + t < 0 ? D + t : 0;
        return 0;
    }
};

// The detail d at mean m normalised to the reference noise level, attenuated
// and scaled back. Means above the tables' end read their last entry.
struct Wurzeldaempfung {
    const uint16_t* A;
    const uint16_t* W;
    const uint16_t* I;
    int grenze, letzter, wShift, iShift;

    int operator()(int d, int m) const
    {
        m = m < 0 ? 0 : (m > letzter ? letzter : m);
        const int64_t q = (int64_t(d) * I[m]) >> Terme::Schub(iShift);
        const int64_t a = q < 0 ? -q : q;
        if (a >= grenze)
            return d;
        const int v = int((int64_t(A[a]) * W[m]) >> Terme::Schub(wShift));
        return q < 0 ? -v : v;
    }
};

// Rebuilds an attached table whose size differs and answers its values;
// null when the table refuses a size of 0 or more.
const uint16_t* DaempfungAktualisieren(DaempfungsLut000& lut, int groesse);
// The same for the square-root tables and their settings.
void WurzelAktualisieren(WurzelLuts000& luts, int referenz, int wShift, int iShift, int gwMax, const uint16_t*& W,
                         const uint16_t*& I);
// Details below this magnitude read the table; never past its end.
[[nodiscard]] inline int DaempfungsGrenze(int groesse, const DaempfungsLut000& lut)
{
    return groesse < lut.groesster + 1 ? groesse : lut.groesster + 1;
}

// Mean of `in` into `out`, box of radius len for kind 0, binomial of length
// len otherwise; a refusal ends the run with its code (7 length does not
// fit), so no later step reads a mean that was never written.
void Mittelung(int kind, int len, CI2Matrix* in, CI2Matrix* out);

} // namespace schaerfe

// Unsharp mask on green with red and blue following green as differences,
// pulled toward grey by the local detail so sharpening makes no fringes.
// The runs write into their input planes too (differences, prefiltered
// planes). Every run returns 0, or the caught code: 8 planes of another size
// than the green input (nothing written), 7 a mean or prefilter length that
// does not fit or missing tables, 2 no memory, the monitor's abort code.
class SchaerfeFilter000 : public FilterObjektRahmen {
public:
    SchaerfeFilter000() : FilterObjektRahmen(0) {}

    [[nodiscard]] virtual int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                             CI2Matrix* outGreen, CI2Matrix* outBlue);
    // Green from the green input and the mean in the green output, red and
    // blue differences from their inputs; results into the outputs.
    [[nodiscard]] virtual int SchaerfungPlusEntsaettigung();
    void SetArbeitsbereich() override { ArbeitsbereichAus(bild[1]); }
    [[nodiscard]] int AnzahlSchritte() override { return 4; }
    virtual int SetParameter(const SchaerfeFilterPrm* p);
    virtual int GetParameter(SchaerfeFilterPrm* p);
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int FilterLen = 1;
    int mittelungsArt = 1;
    int Verstaerkung_Zaehler = 1;
    int Verstaerkung_Shift = 0;
    int Entsaettigung_Zaehler = 1;
    int Entsaettigung_Shift = 0;

protected:
    // 8 unless all six planes have the green input's size.
    [[nodiscard]] int PruefeRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                  CI2Matrix* outBlue);
    void FarbDifferenzen();
    void FarbSummen();
    // A logged mean: box or binomial by kind.
    void MittelungGeloggt(int kind, int len, CI2Matrix* in, CI2Matrix* out);
    // A logged prefilter: kind 0 box, 1 binomial, any other runs nothing.
    // True when it ran.
    [[nodiscard]] bool VorfilterGeloggt(int kind, int len, CI2Matrix* in, CI2Matrix* out);
    void LogSchaerfung(const char* name);
    schaerfe::Terme SchaerfeTerme() const
    {
        return schaerfe::Terme(Verstaerkung_Zaehler, Verstaerkung_Shift, Entsaettigung_Zaehler, Entsaettigung_Shift,
                               gwMax);
    }
    // The shared kernel with a detail transform f(d, M).
    template <class F>
    void Kern(F&& f);
    // The three-plane run: checks, differences, vorfilter(), the mean of
    // kind `art` on green, sharpening and the sums.
    template <class Vorfilter>
    [[nodiscard]] int LaufRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                CI2Matrix* outBlue, int art, Vorfilter&& vorfilter);
    // The one-plane run: checks, start entry, region of `in`, the steps.
    template <class Steps>
    [[nodiscard]] int LaufEben(CI2Matrix* in, CI2Matrix* out, Steps&& steps);
    // Tables the sharpening step needs but lacks: both runs refuse with 7
    // before their first step writes any plane.
    virtual bool TabellenFehlen() const { return false; }
    // The refusal a prefilter of this run would give, found before the run
    // writes; 0 when every prefilter that runs fits.
    virtual int VorfilterPruefung() const { return 0; }
    [[nodiscard]] static bool VorfilterLaeuft(int kind, int len) { return len > 0 && (kind == 0 || kind == 1); }
};

class SchaerfeFilter001 : public SchaerfeFilter000 {
public:
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class SchaerfeFilter002 : public SchaerfeFilter000 {
public:
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int AnzahlSchritte() override { return 6; }
    int SetParameter(const SchaerfeFilterPrm* p) override;
    int GetParameter(SchaerfeFilterPrm* p) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;
    int VorfilterPruefung() const override;

    int FilterLenGruen = 1;
    int vorfilterArtGruen = 1;
};

class SchaerfeFilter003 : public SchaerfeFilter002 {
public:
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int AnzahlSchritte() override;
    int SetParameter(const SchaerfeFilterPrm* p) override;
    int GetParameter(SchaerfeFilterPrm* p) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;
    int VorfilterPruefung() const override;

    int FilterLenRotBlau = 1;
    int vorfilterArtRotBlau = 1;
};

// Small details are attenuated through the attached table.
class SchaerfeFilter004 : public SchaerfeFilter003 {
public:
    [[nodiscard]] int SchaerfungPlusEntsaettigung() override;
    int SetParameter(const SchaerfeFilterPrm* p) override;
    int GetParameter(SchaerfeFilterPrm* p) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;
    // The table stays the owner's; rebuilt here when its size differs.
    virtual int SetDaempfungsLut(DaempfungsLut000* lut);
    // 0, or 1 without a table.
    [[nodiscard]] virtual int DaempfungsLutAktualisieren();

    int LutDaempfungSwl = 256;
    const uint16_t* lutDaempfung = nullptr;
    DaempfungsLut000* daempfungsLut = nullptr;

protected:
    // Details below this magnitude take the table value; never past the
    // table's end.
    int DaempfungsGrenze() const;
    bool TabellenFehlen() const override { return daempfungsLut == nullptr || lutDaempfung == nullptr; }
};

// The detail is first normalised to the noise level of its grey value
// (shot noise grows with the square root), attenuated, and scaled back.
class SchaerfeFilter005 : public SchaerfeFilter004 {
public:
    [[nodiscard]] int SchaerfungPlusEntsaettigung() override;
    int SetParameter(const SchaerfeFilterPrm* p) override;
    int GetParameter(SchaerfeFilterPrm* p) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    [[nodiscard]] virtual int Filterung(CI2Matrix* in, CI2Matrix* out);
    [[nodiscard]] virtual int SchaerfungPlus();
    virtual int SetWurzelLuts(WurzelLuts000* luts);
    // 0, or 1 without tables.
    [[nodiscard]] virtual int WurzelLutsAktualisieren();
    [[nodiscard]] virtual int DaempfeDifferenz(int d, int m);

    int wurzelReferenz = 256;
    int LutWurzelShift = 6;
    int LutWurzelInversShift = 6;
    const uint16_t* lutWurzel = nullptr;
    const uint16_t* lutWurzelInvers = nullptr;
    WurzelLuts000* wurzelLuts = nullptr;

protected:
    bool TabellenDa() const;
    bool TabellenFehlen() const override { return !TabellenDa(); }
    // Only with TabellenDa().
    schaerfe::Wurzeldaempfung Wurzeldaempfung() const;
};

// Works on the colours directly; optionally always the box mean.
class SchaerfeFilter006 : public SchaerfeFilter000 {
public:
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int SchaerfungPlusEntsaettigung() override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;
    [[nodiscard]] virtual int Filterung(CI2Matrix* in, CI2Matrix* out);
    [[nodiscard]] virtual int Schaerfung();

    bool KastenErzwingen = false;
};
