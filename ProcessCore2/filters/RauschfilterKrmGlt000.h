#pragma once

#include "CKrmGltFilter000.h"
#include "FilterObjektRahmen.h"
#include "RauschfilterLM000.h"

// Noise filter that applies a curvature smoothing kernel a set number of
// times in a row, on one plane, on three planes (red and blue as
// differences to green) or on the four colour planes of a raw mosaic.
// The passes ping-pong between the caller's planes, so an input is
// overwritten with intermediate results whenever its count is 2 or more.
class RauschfilterKrmGlt000 : public FilterObjektRahmen {
public:
    RauschfilterKrmGlt000() : FilterObjektRahmen(1) {}

    // Each run returns 0 or the caught code: 8 planes of other sizes than
    // the first input (nothing written) or a plane without samples, 2 no
    // memory, or the monitor's abort code.
    [[nodiscard]] virtual int Filterung(CI2Matrix* in, CI2Matrix* out);
    [[nodiscard]] virtual int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                             CI2Matrix* outGreen, CI2Matrix* outBlue);
    [[nodiscard]] virtual int FilterungBM(CI2Matrix* in, CI2Matrix* out);
    // One kernel pass over the whole of in, or over a region of it, into out
    // (whose first sample belongs to the region's top-left sample). 0, or -1
    // with out untouched when the region does not lie inside in, out has
    // fewer rows or columns than the region, or in has no samples.
    [[nodiscard]] virtual int Glaettung(CI2Matrix* in, CI2Matrix* out);
    [[nodiscard]] virtual int GlaettungBereich(const CBereich* region, CI2Matrix* in, CI2Matrix* out);

    [[nodiscard]] int FreigabeSpeicher() override;
    [[nodiscard]] virtual int AnzahlSchritteRGB();
    [[nodiscard]] int AnzahlSchritte() override;
    int LogSchritt(const char* name, int a, int b) { return LogSchrittMitZahlen(name, a, b); }
    using FilterObjektRahmen::LogSchritt;
    [[nodiscard]] int LogText(const char* text) override
    {
        FilterObjektRahmen::LogText(text);
        return 1;
    }
    // Counts from ints 31 to 33 of the record (green, red, blue); the
    // variants also take their kernel bias from int 34.
    virtual int SetParameter(const RauschfilterLMParameter* p);
    virtual int GetParameter(RauschfilterLMParameter* p);
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int anzahlGruen = 1;
    int anzahlRot = 1;
    int anzahlBlau = 1;

protected:
    // One band of a pass: the kernel over `region` of in into out.
    [[nodiscard]] virtual int Kern(const CBereich& region, const CI2Matrix* in, CI2Matrix* out);
    virtual const char* Name() const { return "RauschfilterKrmGlt000::"; }
    void LaufBeginn();
    // P smoothed `count` times into Q; a count of 0 or less copies.
    void Wiederholt(int count, const CBereich* region, CI2Matrix* P, CI2Matrix* Q, const char* pass,
                    const char* copy);
    [[nodiscard]] bool GleicheEbenen(int count) const;

    OwnedI2Matrix arbeitA, arbeitB;
};

// The kernel weighted with the object's bias (CKrmGltFilter006).
class RauschfilterKrmGlt001 : public RauschfilterKrmGlt000 {
public:
    int SetParameter(const RauschfilterLMParameter* p) override;
    int GetParameter(RauschfilterLMParameter* p) override;

    int kernParameter = 1;

protected:
    [[nodiscard]] int Kern(const CBereich& region, const CI2Matrix* in, CI2Matrix* out) override;
    const char* Name() const override { return "RauschfilterKrmGlt001::"; }
};

// The biased kernel that means the two outer samples only (CKrmGltFilter008).
class RauschfilterKrmGlt002 : public RauschfilterKrmGlt001 {
protected:
    [[nodiscard]] int Kern(const CBereich& region, const CI2Matrix* in, CI2Matrix* out) override;
    const char* Name() const override { return "RauschfilterKrmGlt002::"; }
};
