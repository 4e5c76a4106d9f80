#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <cstdint>

class AblaufUeberwachung;

// Base of the colour-tone demosaicing classes. A run works through a fixed
// sequence of full-area steps on 2 x 2 cells; every step shrinks the area by
// its own margin, so that it reads only what the steps before it wrote. The
// base holds what all of them share: the region, mosaic and plane
// references, the Bayer-aligned geometry, the per-step margins and progress
// weights, the progress monitor and the step log. Region, mosaic, planes and
// monitor belong to the caller.
class BMFarbinterpolationD000 {
public:
    static constexpr int kMaxSchritte = 40;

    BMFarbinterpolationD000();
    virtual ~BMFarbinterpolationD000() = default;
    BMFarbinterpolationD000(const BMFarbinterpolationD000&) = delete;
    BMFarbinterpolationD000& operator=(const BMFarbinterpolationD000&) = delete;

    // Planes 1 and 3 receive the two colours, plane 2 green; all three have
    // the region's size with the region's corner at their origin. 0, or the
    // initialisation's code before any step.
    [[nodiscard]] virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                                  CI2Matrix* plane3) = 0;
    // Geometry of a run; 1 when the mosaic or a plane is missing, or the
    // planes differ in size or are smaller than the region (a run would
    // write beyond them).
    [[nodiscard]] virtual int ParameterInitUndCheck();
    // The release, the shrinking and the log answer a fixed 1.
    virtual int PufferFreigeben();
    // Shrinks the area by the current step's margin on every side.
    virtual int BereichVerkleinern();
    virtual int SchrittProtokoll(const char* label);
    // Rows and columns the region must keep from the image edges.
    [[nodiscard]] virtual int GesamtRand();
    virtual int SetzeUeberwachung(AblaufUeberwachung* monitor);
    // Stores region and mosaic and returns the progress positions of a run.
    [[nodiscard]] virtual int SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic);
    // The facade's block of ints; the classes read ints 4 to 7.
    [[nodiscard]] virtual int SetzeParameter(const int* record, const void* second);
    [[nodiscard]] virtual int HoleParameter(int* record);
    [[nodiscard]] virtual int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer);

    const CTimeTable& Zeiten() const { return zeiten; }

    CBereich_Offset* bereich = nullptr;
    CI2Matrix* mosaik = nullptr;
    CI2Matrix* ebene1 = nullptr;
    CI2Matrix* ebene2 = nullptr;
    CI2Matrix* ebene3 = nullptr;

    int schrittAnzahl = 0;
    int schritt = 0;
    int rand[kMaxSchritte] = {};
    int gewicht[kMaxSchritte] = {};
    AblaufUeberwachung* ueberwachung = nullptr;

    int bildZeilen = 0, bildSpalten = 0, bildZeilen2 = 0, bildSpalten2 = 0;
    int startZeile = 0, startSpalte = 0, zeilenAnzahl = 0, spaltenAnzahl = 0;
    int ebeneZeilen = 0, ebeneSpalten = 0, ebeneZeilen2 = 0, ebeneSpalten2 = 0, ebeneSpalten3 = 0;
    int ebeneStartZeile = 0, ebeneStartSpalte = 0, ebeneZeilenAnzahl = 0, ebeneSpaltenAnzahl = 0;

    int GwMin = 1;
    int GwMax = 0x3fff;
    int protokollZaehler = 0;

protected:
    // The Bayer-aligned area of the region inside the mosaic.
    void GeometrieBerechnen();
    // Progress bookkeeping of a run: a step begins, a row pair ends.
    void SchrittBeginn(int index);
    void ZeilenpaarFertig() const;

    CTimeTable zeiten;
};
