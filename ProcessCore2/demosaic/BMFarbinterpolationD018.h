#pragma once

#include "BMFarbinterpolationD017.h"

#include <algorithm>

// The repeated-green method without the tone smoothing: the tones are
// interpolated at the green sites, then at the red and blue sites from
// those, and, with a positive smoothing count, once more at the green
// sites. The threshold has no effect here.
template <class Basis> class BMFarbinterpolationTonPaesse : public Basis {
public:
    [[nodiscard]] int GesamtRand() override
    {
        this->Begrenzen();
        this->schrittAnzahl = Schritte(9);
        int summe = 4;
        for (int i = 0; i < this->schrittAnzahl; ++i)
            summe += this->rand[i];
        return summe;
    }
    [[nodiscard]] int SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic) override
    {
        this->Begrenzen();
        this->schrittAnzahl = Schritte(9);
        return BMFarbinterpolationD000::SetzeBereichUndBild(region, mosaic);
    }

    template <class K> int Glaettung(int basis) { return basis; }
    template <class K> int TonInterpolationSchritt(int index);

protected:
    // Steps of a run with 'fest' steps besides the green passes and the
    // third tone pass.
    [[nodiscard]] int Schritte(int fest) const { return this->Durchlaeufe() + fest + (this->glaettungen > 0 ? 1 : 0); }
};

class BMFarbinterpolationD018 : public BMFarbinterpolationTonPaesse<BMFarbinterpolationD016> {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;

    // Only the green plane of a mosaic: the run up to the last green pass,
    // with temporary colour planes. 0, or the initialisation's code; throws
    // 2 when a temporary cannot be allocated. Nothing stays allocated.
    [[nodiscard]] virtual int GruenInterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green);
    // Progress total of the green-only run.
    [[nodiscard]] virtual int SetzeBereichUndBildGruen(CBereich_Offset* region, CI2Matrix* mosaic);
};
