#pragma once

#include "FilterObjektRahmen.h"
#include "SchaerfeFilter000.h"

// Removes colour fringes along edges: red and blue, as differences to green,
// move toward their local mean where green has structure and the difference
// itself has little, so seams beside sharp green edges fade while true colour
// detail stays. Green passes unchanged.
//
// Every run returns 0, or the caught code: 8 planes of another size than the
// red input or 7 a mean length that does not fit the image (for both,
// nothing is written), 2 no memory, or the monitor's abort code.
class KantenGlaettung000 : public FilterObjektRahmen {
public:
    KantenGlaettung000() : FilterObjektRahmen(1) {}

    [[nodiscard]] virtual int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                             CI2Matrix* outGreen, CI2Matrix* outBlue);
    // The kernel: difference plane, green, difference mean (in) and result
    // (out), green mean.
    [[nodiscard]] virtual int Glaettung0(CI2Matrix* differenz, CI2Matrix* gruen, CI2Matrix* mittelUndErgebnis,
                           CI2Matrix* gruenMittel);
    void SetArbeitsbereich() override { ArbeitsbereichAus(bild[0]); }
    [[nodiscard]] int AnzahlSchritte() override { return 8; }
    virtual int SetParameter(const SchaerfeFilterPrm* p);
    virtual int GetParameter(SchaerfeFilterPrm* p);

    int FilterLen = 1;
    int mittelungsArt = 1;

protected:
    [[nodiscard]] int PruefeRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                  CI2Matrix* outBlue);
    // Start entry as a monitor position of its own, then the steps.
    template <class Steps>
    [[nodiscard]] int KantenLauf(Steps&& steps);
    void FarbDifferenzen();
    void FarbSummen();
    void Mittel(CI2Matrix* in, CI2Matrix* out);
    // 7 when the mean's length does not fit planes of these sizes.
    [[nodiscard]] int MittelPruefung(const CI2Matrix* in, const CI2Matrix* out) const;
    void GruenKopie(const char* text);
};

// The difference shrinks by |D| / (|D| + h): strongly where green's detail h
// outweighs it.
class KantenGlaettung001 : public KantenGlaettung000 {
public:
    [[nodiscard]] int Glaettung0(CI2Matrix* differenz, CI2Matrix* gruen, CI2Matrix* mittelUndErgebnis,
                   CI2Matrix* gruenMittel) override;
};

// 000's blend toward the mean, then 001's shrinking.
class KantenGlaettung002 : public KantenGlaettung000 {
public:
    [[nodiscard]] int Glaettung0(CI2Matrix* differenz, CI2Matrix* gruen, CI2Matrix* mittelUndErgebnis,
                   CI2Matrix* gruenMittel) override;
};

// Shrinking by green's gradient magnitude instead of its detail.
class KantenGlaettung003 : public KantenGlaettung000 {
public:
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int AnzahlSchritte() override { return 6; }
    [[nodiscard]] virtual int Glaettung1(CI2Matrix* differenz, CI2Matrix* gewicht, CI2Matrix* ausgabe);
};

// Gives red and blue green's fine detail: colour mean plus green's detail.
class KantenGlaettung004 : public KantenGlaettung000 {
public:
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int Glaettung0(CI2Matrix* farbe, CI2Matrix* gruen, CI2Matrix* mittelUndErgebnis, CI2Matrix* gruenMittel) override;
    [[nodiscard]] int AnzahlSchritte() override { return 6; }
};

// Blends difference and its mean by the gradients of the difference and of
// green.
class KantenGlaettung005 : public KantenGlaettung000 {
public:
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int AnzahlSchritte() override { return 10; }
    [[nodiscard]] virtual int GradientenGlaettung(CI2Matrix* differenz, CI2Matrix* mittelUndErgebnis, CI2Matrix* gradient,
                                    CI2Matrix* gruenGradient);
};
