#pragma once

#include "BMFarbinterpolation026.h"

#include <cstdint>

// Green at the red and blue sites in one pass from the two directional
// estimates, each weighted by the other's model error rather than by image
// curvature; the green refinement acts only where the green bends strongly
// in both directions. Red and blue as in 030, with the curvature-gated
// ratio estimate. Nothing is logged or reported.
class BMFarbinterpolation031 : public BMFarbinterpolation030 {
public:
    BMFarbinterpolation031();

    [[nodiscard]] int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                          CI2Matrix* aus2) override;
    // The green walk also walks curvature V, the refinement's gate.
    int DurchlaufStartGruen() override;
    int ZeilenStartGruen() override;
    int NaechstesPixelpaarGruen() override;
    int NaechstesZeilenpaarGruen() override;
    // Green at BR (TL) by error weighting of the two estimates.
    int RichtungsschaetzungBR() override;
    int RichtungsschaetzungTL() override;
    // 014's estimate; its error is the largest deviation of the model
    // green g x colour at the midpoints between the three colour samples.
    [[nodiscard]] int GruenRichtungsSchaetzung(const uint16_t* p, int schritt) override;
    float Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f) override;

    // Walk over green alone, all four sites of the cell.
    virtual int DurchlaufStartGruenDirekt();
    virtual int ZeilenStartGruenDirekt();
    virtual int NaechstesPixelpaarGruenDirekt();
    virtual int NaechstesZeilenpaarGruenDirekt();
    virtual int GruenMessKopieren();
    // Curvature V at TL and BR: the smaller of the green plane's horizontal
    // and vertical second differences there.
    virtual int KruemmungMinimum();

protected:
    void GruenGewichtet(const uint16_t* p, std::ptrdiff_t ebenenVersatz);
};
