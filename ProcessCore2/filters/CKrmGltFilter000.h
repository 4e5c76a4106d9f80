#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>

// Edge-preserving smoothing of one image plane: every sample is replaced by
// a mean taken mainly along the direction in which the image bends least
// (the smallest second difference), so edges and lines are smoothed along
// their course and not across it. One call is one pass over a region; the
// output's first sample belongs to the region's top-left sample. Samples on
// the image's border are copied; samples on the region's border inside the
// image are filtered with neighbours from outside the region.
//
// The base class weighs the horizontal and the vertical mean by the
// curvature across them; 001 does so only where both diagonals bend less
// than the axes (shifted by its shift) and keeps the sample elsewhere;
// 002 to 008 weigh an axis result and a diagonal result the same way, with
// the curvature measures and means of the table in their comments.
class CKrmGltFilter000 {
public:
    CKrmGltFilter000() = default;
    virtual ~CKrmGltFilter000() = default;

    // The pass over the whole input. 0, or Init's -1.
    virtual int Filterung(const CI2Matrix* input, CI2Matrix* output);
    // The pass over a region of the input into an output of at least the
    // region's size. 0, or Init's -1.
    virtual int FilterungBereich(const CBereich* region, const CI2Matrix* input, CI2Matrix* output);
    // Prepares the pass from the stored images and region and copies the
    // region's samples on the image border. 0; -1, preparing nothing (so
    // Glaettung does nothing), when an image is missing, the region is
    // empty or not inside the input, or the output is smaller than it.
    [[nodiscard]] virtual int Init();
    // Filters the prepared samples; a second call without Init does nothing.
    virtual int Glaettung();

    const CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int eingabeZeilen = 0;
    int eingabeSpalten = 0;
    int ausgabeSpalten = 0;
    CBereich bereich;

protected:
    // Runs kern(c, above, below, left, right, top-left, top-right,
    // bottom-left, bottom-right) over the prepared rows.
    template <class Kern>
    void Lauf(Kern kern);

    // Prepared pass: input rows zeile .. ende - 1, columns spalte ..
    // spalte + zeilenLaenge - 1, written from output row ausgabeZeile,
    // column ausgabeSpalte on.
    int zeile = 0;
    int ende = 0;
    int spalte = 0;
    int zeilenLaenge = 0;
    int ausgabeZeile = 0;
    int ausgabeSpalte = 0;
};

// Axes only, and only where max(k\, k/) < max(kH, kV) >> shift (shift taken
// modulo 32); elsewhere the sample stays.
class CKrmGltFilter001 : public CKrmGltFilter000 {
public:
    [[nodiscard]] int Glaettung() override;
    int shift = 0;
};

// Four directions; k = min(|2c - x - y|, 4095), m = (x + 2c + y) >> 2.
class CKrmGltFilter002 : public CKrmGltFilter000 {
public:
    [[nodiscard]] int Glaettung() override;
};

// k = min(|2c - x - y| + |x - y|, 4095), m = (x + 2c + y) >> 2.
class CKrmGltFilter003 : public CKrmGltFilter000 {
public:
    [[nodiscard]] int Glaettung() override;
};

// k = min(|2c - x - y|, 4095), m = (3x + 2c + 3y) >> 3.
class CKrmGltFilter004 : public CKrmGltFilter000 {
public:
    [[nodiscard]] int Glaettung() override;
};

// k = min(|2c - x - y| + |x - y|, 4095), m = (3x + 2c + 3y) >> 3.
class CKrmGltFilter005 : public CKrmGltFilter000 {
public:
    [[nodiscard]] int Glaettung() override;
};

// k = min(|2c - x - y| + B, 4095), m = (x + 2c + y) >> 2, with B the bias
// or 1 when it is not positive: a larger bias pulls both pair results
// towards the plain average of their means.
class CKrmGltFilter006 : public CKrmGltFilter000 {
public:
    explicit CKrmGltFilter006(int b = 1) : bias(b) {}
    [[nodiscard]] int Glaettung() override;
    int bias;
};

// k = min(|2c - x - y|, 4095), m = (x + y) >> 1.
class CKrmGltFilter007 : public CKrmGltFilter000 {
public:
    [[nodiscard]] int Glaettung() override;
};

// k = min(|2c - x - y| + B, 4095), m = (x + y) >> 1, B as in 006.
class CKrmGltFilter008 : public CKrmGltFilter000 {
public:
    explicit CKrmGltFilter008(int b = 1) : bias(b) {}
    [[nodiscard]] int Glaettung() override;
    int bias;
};
