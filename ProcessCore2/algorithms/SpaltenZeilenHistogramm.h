#pragma once

#include "CI2Matrix.h"

#include <vector>

// Locates the brightest spot of a 16-bit image: the lower value limit keeps
// a share (or at most a number) of the non-zero samples, and the samples
// between that limit and the upper limit give the spot's centre.
class SpaltenZeilenHistogramm {
public:
    SpaltenZeilenHistogramm() = default;
    virtual ~SpaltenZeilenHistogramm() = default;

    [[nodiscard]] int SetBild(CI2Matrix* bild);
    [[nodiscard]] int HistogrammBerechnen();
    // 1 without a histogram.
    [[nodiscard]] int UntergrenzeSuchen(int maxAnzahl, double prozent);
    // -1, -1 when no sample lies in the range.
    [[nodiscard]] int Schwerpunkt(double* zeile, double* spalte);
    [[nodiscard]] int MarkeSetzen(int zeile, int spalte, int wert);
    [[nodiscard]] int Fadenkreuz();
    // 1 (nothing written) when the index lies outside the image.
    [[nodiscard]] int SenkrechteLinie(int spalte);
    [[nodiscard]] int WaagerechteLinie(int zeile);

    int halbBreite = 4;
    int obergrenze = 1023;
    int untergrenze = 1023;
    long long gesamt = 0;
    std::vector<double> histogramm;

private:
    CI2Matrix* bild = nullptr;
};

[[nodiscard]] int SpotSuchen(SpaltenZeilenHistogramm* spot, CI2Matrix* bild, double* spalte, double* zeile, int maxAnzahl,
               double prozent);
