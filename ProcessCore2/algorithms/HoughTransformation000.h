#pragma once

#include "CI2Matrix.h"

#include <memory>
#include <vector>

// Line Hough transform of a 16-bit image into a 16-bit accumulator: row i is
// the angle i * 1.25 pi / A, column j the signed distance j - D/2 from the
// image centre. Cosines and sines are fixed point with S fractional bits.
//
// Weighted votes that overflow 16 bits carry into a high-word image, which
// Zusammenfassen folds back by shifting every sample down so the largest fits.
// Votes whose distance bin lies outside the accumulator are dropped. The
// transforms answer 0, 1 when they refuse (no image, no tables for the
// accumulator's rows), or 2 when memory ran out; they take all their memory
// before they clear the accumulator, so a 2 leaves it as it was.
class HoughTransformation000 {
public:
    HoughTransformation000() = default;
    virtual ~HoughTransformation000() = default;
    HoughTransformation000(const HoughTransformation000&) = delete;
    HoughTransformation000& operator=(const HoughTransformation000&) = delete;

    // Every sample v != 0 (label < 0) or v == label votes +1 per angle.
    [[nodiscard]] virtual int TransformationLabel(int label, CI2Matrix* bild, CI2Matrix* akkumulator);
    // Every sample v > schwelle votes v - schwelle per angle.
    [[nodiscard]] virtual int TransformationGewichtet(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator);
    // The same, each vote split over the two nearest distance bins.
    [[nodiscard]] virtual int TransformationGewichtetVerteilt(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator);
    // 1 (tables dropped, A = 0) when A < 1, S lies outside 1 .. 30 or the
    // tables cannot be allocated.
    [[nodiscard]] virtual int TabellenAnlegen(int A, int S);
    [[nodiscard]] virtual int TabellenFreigeben();
    [[nodiscard]] virtual int AkkumulatorSetzen(CI2Matrix* akkumulator);
    [[nodiscard]] virtual int AkkumulatorSetzenMitUeberlauf(CI2Matrix* akkumulator);
    [[nodiscard]] virtual int StimmeGewichtet(int x, int y, int gewicht);
    [[nodiscard]] virtual int Stimme(int x, int y);
    [[nodiscard]] virtual int StimmeVerteilt(int x, int y, int gewicht);
    [[nodiscard]] virtual int Zusammenfassen();
    [[nodiscard]] virtual int ParameterSetzen(const unsigned* paar);
    [[nodiscard]] virtual int ParameterHolen(int* paar);

    int anzahlWinkel = 0;
    int shift = 0;
    std::vector<int> cosT;
    std::vector<int> sinT;

private:
    // Bin before the offset, and the fixed-point distance, of (x, y) at angle i.
    long long Distanz(int x, int y, int i) const;
    void Zentrum(const CI2Matrix* bild);
    void Addieren(std::size_t index, long long wert);
    // A weighted transform: every sample above the threshold casts its votes
    // through stimme, then the carries are folded.
    template <class Abgabe>
    [[nodiscard]] int Gewichtet(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator, Abgabe stimme);
    // Every sample v for which wahl(v, gewicht) holds votes at every angle i
    // through abgabe(distance, i, gewicht) into the accumulator, set (with
    // its carries when ueberlauf) and cleared first; 1 or 2 as the set-up,
    // 2 when its lists cannot be had, the accumulator then untouched.
    template <class Wahl, class Abgabe>
    [[nodiscard]] int Abstimmen(const CI2Matrix& bild, CI2Matrix* akkumulator, bool ueberlauf, Wahl wahl, Abgabe abgabe);
    // AkkumulatorSetzen or ...MitUeberlauf without the clearing: every
    // allocation of the set-up, none of its writes.
    [[nodiscard]] int AkkumulatorVorbereiten(CI2Matrix* akkumulator, bool ueberlauf);

    CI2Matrix* akku = nullptr;
    std::vector<uint16_t> hochwort;
    // The largest carry of each band of the fold.
    std::vector<uint16_t> maxima;
    int cx = 0;
    int cy = 0;
    int versatz = 0;
};
