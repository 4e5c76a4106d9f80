#pragma once

#include "AblaufUeberwachung.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <initializer_list>
#include <memory>

// Colour moire removal by smoothing the red and blue chromaticity where a
// texture measure of all three planes is small. The measure of a plane is
// built from its local sigma (the root of the windowed sum of squares of
// its deviation from the box mean); the three measures are summed into a
// class plane, red and blue become their shares of R + G + B, each share
// whose class value lies below `Swl` takes its box mean, and red and blue
// are rebuilt from the shares and green.
//
// The object keeps its own timing log, emptied by every run.
class SigmaMoireFilter000 {
public:
    SigmaMoireFilter000();
    virtual ~SigmaMoireFilter000() = default;
    SigmaMoireFilter000(const SigmaMoireFilter000&) = delete;
    SigmaMoireFilter000& operator=(const SigmaMoireFilter000&) = delete;

    // X takes its box mean where C is below Swl; A is work space. 1.
    virtual int Korrektur(CI2Matrix* X, CI2Matrix* A, CI2Matrix* C);
    // Each run returns 0, or the caught code, after freeing its work planes:
    // 8 planes of other sizes than the red input, 7 planes smaller than
    // 2 FilterLen + 3 (both before anything is written), 2 no memory, or the
    // monitor's abort code (the outputs then hold what finished steps wrote).
    // Each run writes its outputs only in its last step, after all its
    // memory is taken: its refusals and aborts before that step leave them
    // as they were.
    [[nodiscard]] virtual int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                             CI2Matrix* outGreen, CI2Matrix* outBlue);
    // The clamped sum of the three class planes into out.
    [[nodiscard]] virtual int KlassifizierungSumme(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* out);
    // Each input's class plane.
    [[nodiscard]] virtual int KlassifizierungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                                   CI2Matrix* outGreen, CI2Matrix* outBlue);
    // 0, or 2 when a work plane could not be allocated.
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();
    // The class plane of X into B, A as work space. 1.
    [[nodiscard]] virtual int Klassifizierung(CI2Matrix* X, CI2Matrix* A, CI2Matrix* B);
    [[nodiscard]] virtual int AnzahlSchritte(int, int) { return 26; }
    [[nodiscard]] virtual int LogText(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    // FilterLen and Swl, each below 1 taken as 1.
    virtual int SetParameter(const int* values);
    virtual int GetParameter(int* values);

    CTimeTable* GetTimeTable() { return timeTable.get(); }

    CI2Matrix* bild[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    AblaufUeberwachung* ablaufUeberwachung = nullptr;
    int rows = 0;
    int columns = 0;
    OwnedI2Matrix W1, W2, W3;
    OwnedI2Matrix W4; // the blue share of a colour run, taken by FilterungRGB
    int schrittZaehler = 0;
    std::unique_ptr<CTimeTable> timeTable;
    int GwMax = 0x3fff;
    int FilterLen = 10;
    int Swl = 20;

protected:
    // An entry with the text formatted with one number, then a monitor step.
    void Schritt(const char* format, int value = 0);
    // Box mean and local sigma of half-width n, in row bands.
    void Kasten(int n, CI2Matrix* in, CI2Matrix* out);
    void Sigma(int n, CI2Matrix* in, CI2Matrix* out);
    // b = |a - b|.
    static void Differenz(const CI2Matrix* a, CI2Matrix* b);
    // The classification's first steps: the local sigma of X into A, B as
    // work space.
    void LokalesSigma(int n, CI2Matrix* X, CI2Matrix* A, CI2Matrix* B);
    // The local sigma, then its contrast measure at distance 2 FilterLen into
    // B, logged with `text`. 1.
    template <class Mass>
    [[nodiscard]] int SigmaKontrast(CI2Matrix* X, CI2Matrix* A, CI2Matrix* B, Mass mass, const char* text);
    // sum = min(GwMax, sum + add) when GwMax is at least 2.
    void Summe(CI2Matrix* sum, const CI2Matrix* add);
    // Takes the planes in order into bild; of one size, large enough for the
    // windows: 0, or 8 or 7.
    [[nodiscard]] int PlanesPruefen(std::initializer_list<CI2Matrix*> planes);
    // Start entry, monitor divisor, work planes.
    void LaufBeginn();
    template <class Steps>
    [[nodiscard]] int Lauf(Steps&& steps);
};

// Steps 4 and 5 of the classification replaced by the relative contrast of
// the local sigma at distance 2 FilterLen.
class SigmaMoireFilter003 : public SigmaMoireFilter000 {
public:
    [[nodiscard]] int Klassifizierung(CI2Matrix* X, CI2Matrix* A, CI2Matrix* B) override;
    [[nodiscard]] int AnzahlSchritte(int, int) override { return 23; }
};

// The same with the contrast measure that is absolute for bright samples.
class SigmaMoireFilter004 : public SigmaMoireFilter000 {
public:
    [[nodiscard]] int Klassifizierung(CI2Matrix* X, CI2Matrix* A, CI2Matrix* B) override;
    [[nodiscard]] int AnzahlSchritte(int, int) override { return 23; }
};
