#pragma once

#include "RauschfilterLM000.h"

// Row low-pass of `in` into `out` along every row only: type 1 the binomial
// row filter of length `length`, type 2 the window sum (its low 16 bits),
// any other type the row mean of radius `length`; a length of 0 or less
// copies. 0, or the refusal: 8 sizes differ, 7 the window does not fit
// (2 length + 1 beyond columns - 2 or rows - 2), 2 no memory.
[[nodiscard]] int ZeilenTiefpassFilterung(int type, int length, CI2Matrix* in, CI2Matrix* out);

// The base noise filter whose detail map is itself smoothed with the second
// low-pass before it weights, so that single noise peaks in the map do not
// protect single pixels from smoothing.
class RauschfilterLM001 : public RauschfilterLM000 {
public:
    [[nodiscard]] int Filterung(CI2Matrix* in, CI2Matrix* out) override;
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int FilterungBM(CI2Matrix* in, CI2Matrix* out) override;

    // W receives the smoothed detail map; scratch is a plane of in's size.
    [[nodiscard]] virtual int FilterA2(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch, int threshold, int type1,
                         int size1, int type2, int size2);
    [[nodiscard]] virtual int FilterB2(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch, int thresholdA,
                         int thresholdB, int type3, int size3, int type4, int size4);

    int FreigabeSpeicher() override;
    [[nodiscard]] int AnzahlSchritteRGB() override { return 18; }
    [[nodiscard]] int AnzahlSchritte() override { return 5; }
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

protected:
    // Every run first checks that its planes agree in size (8, nothing
    // written otherwise).
    [[nodiscard]] bool GleicheEbenen(int count) const;
    // The frame of every run over the planes already set: their sizes
    // checked, the run started, the steps, the work planes freed.
    template <class Steps>
    [[nodiscard]] int GeschuetzterLauf(int count, Steps&& steps)
    {
        if (!GleicheEbenen(count))
            return 8;
        return Geschuetzt([&] {
            LaufBeginn();
            steps();
            FreigabeSpeicher();
        });
    }

    OwnedI2Matrix arbeit4;
};

// The same filter with one-dimensional row filters: each pass filters along
// the rows and ends transposed, so a second pass filters the columns and
// returns to the input's orientation. The caller's input records are left
// transposed, with rows and columns swapped, after the one-plane and
// three-plane runs.
class RauschfilterLM002 : public RauschfilterLM001 {
public:
    [[nodiscard]] int Filterung(CI2Matrix* in, CI2Matrix* out) override;
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int FilterungBM(CI2Matrix* in, CI2Matrix* out) override;

    // One row pass; out ends as the transpose of the result, with rows and
    // columns swapped.
    [[nodiscard]] virtual int FilterA2Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch, int threshold, int type1,
                          int size1, int type2, int size2);
    [[nodiscard]] virtual int FilterB2Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* scratch, int thresholdA,
                          int thresholdB, int type3, int size3, int type4, int size4);

    [[nodiscard]] int AnzahlSchritteRGB() override { return 47; }
    [[nodiscard]] int AnzahlSchritte() override { return 15; }
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    // out takes in's swapped size and the transpose of in. 0; -1 without
    // samples.
    int BildSpiegelung(CI2Matrix* in, CI2Matrix* out);
    [[nodiscard]] int DimensionenTauschen(CI2Matrix* image);
    // out takes in's size and samples; the caller's buffer must hold them.
    int SchnelleBildCopy(CI2Matrix* in, CI2Matrix* out);
    // The inputs take the transposed results of the first pass; the scratch
    // planes turn with them.
    [[nodiscard]] virtual int SpiegelungHinRGB();
    [[nodiscard]] virtual int SpiegelungHin();

protected:
    // A row low-pass whose refusal ends the run.
    static void ZeilenTiefpass(int type, int size, CI2Matrix* in, CI2Matrix* out);
};
