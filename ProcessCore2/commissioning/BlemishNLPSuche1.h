#pragma once

#include "CBlemishPixel.h"
#include "CI2Matrix.h"

#include <cstdint>

// Linearity search over a series of frames: per pixel a least-squares line
// of the samples against one abscissa per frame, and the largest relative
// deviation from it. A pixel whose deviation exceeds the threshold is a
// point defect.
class BlemishNLPSuche1 {
public:
    static constexpr int kMaxBilder = 10;

    BlemishNLPSuche1() = default;
    virtual ~BlemishNLPSuche1() = default;
    BlemishNLPSuche1(const BlemishNLPSuche1&) = delete;
    BlemishNLPSuche1& operator=(const BlemishNLPSuche1&) = delete;

    // Each pixel's largest deviation in percent (truncated, low 16 bits)
    // into result. 1; 0 without effect when the frames are refused (none,
    // more than ten, one smaller than frame 0, or a result smaller than it).
    [[nodiscard]] virtual int SucheBild(int n, CI2Matrix* const* images, const int* values, CI2Matrix* result);
    // Replaces the list's points with the pixels beyond the threshold, in
    // row-major order, and gives the list frame 0's size. 1; 0 without
    // effect when the frames are refused.
    [[nodiscard]] virtual int Suche(int n, CI2Matrix* const* images, const int* values, CBlemishPixel* list);
    virtual int InitialisierenBild();
    virtual int InitialisierenListe();
    virtual int GeradeAnpassen();
    virtual int AbweichungBerechnen();
    virtual int WeiterBild();
    virtual int Weiter();
    // The threshold in percent.
    virtual int SetParameter(const double* percent);
    virtual int GetParameter(double* percent);

    CI2Matrix* const* bilder = nullptr;
    CI2Matrix* ergebnisBild = nullptr;
    const int* werte = nullptr;
    int bildAnzahl = 0;
    CBlemishPixel* liste = nullptr;
    DefektListe<Punktdefekt>* punkte = nullptr;
    int rows = 0;
    int columns = 0;
    const uint16_t* erstesPixel = nullptr;
    const uint16_t* position[kMaxBilder] = {};
    const uint16_t* ende = nullptr;
    uint16_t* ausgabe = nullptr;
    double koeffizienten[4] = {0, 0, 0, 0};
    double steigung = 0.0;
    double achsenabschnitt = 0.0;
    double abweichung = 0.0;
    double schwelle = 0.2;
    // False when all abscissae are equal (or there is one frame): no line
    // is defined and every deviation counts as 0.
    bool geradeDefiniert = false;

private:
    [[nodiscard]] bool Annehmen(int n, CI2Matrix* const* images, const int* values, const CI2Matrix* result) const;
    void Koeffizienten();
    void Positionen();
};
