#pragma once

#include "BMFarbinterpolationD015.h"

#include <algorithm>

// The green re-estimation repeated a given number of times, alternating the
// sites it re-estimates (measured greens, then red and blue sites), on the
// run of the class it extends. The passes ping-pong between the green plane
// and the second colour plane and always end in the green plane.
template <class Basis> class BMFarbinterpolationGruenWiederholung : public Basis {
public:
    static constexpr int kMaxWiederholungen = 6;

    // Ints 4 (smoothing count, at most 10), 5 (tone offset), 6 (threshold,
    // at least 0) and 7 (repeat count, at most 6; kept as given below).
    [[nodiscard]] int SetzeParameter(const int* record, const void*) override
    {
        if (!record)
            return 1;
        GruenWiederholungen = std::min(record[7], kMaxWiederholungen);
        this->glaettungsschwelle = std::max(record[6], 0);
        this->glaettungen = std::min(record[4], Basis::kMaxGlaettungen);
        this->versatz = record[5];
        return 1;
    }
    int HoleParameter(int* record) override
    {
        if (!record)
            return 1;
        record[4] = this->glaettungen;
        record[5] = this->versatz;
        record[6] = this->glaettungsschwelle;
        record[7] = GruenWiederholungen;
        return 1;
    }
    [[nodiscard]] int GesamtRand() override
    {
        Begrenzen();
        this->schrittAnzahl = 2 * (std::max(this->glaettungen, 0) + 4) + Durchlaeufe();
        int summe = 4;
        for (int i = 0; i < this->schrittAnzahl; ++i)
            summe += this->rand[i];
        return summe;
    }
    int SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic) override
    {
        Begrenzen();
        this->schrittAnzahl = Durchlaeufe() + 2 * std::max(this->glaettungen, 0) + 8;
        return BMFarbinterpolationD000::SetzeBereichUndBild(region, mosaic);
    }

    // Set-up of one green pass: shrinks the area by the step's margin and
    // makes src the pass's source and dst its destination. Answers 1.
    virtual int GruenDurchlaufStart(const uint16_t* src, uint16_t* dst)
    {
        this->BereichVerkleinern();
        this->quelle = src;
        ziel = dst;
        return 1;
    }

    // A count below 1 still makes one pass: without it the green plane
    // would never be written, and an odd negative count would shift the
    // cells of every later step.
    int Durchlaeufe() const { return std::max(GruenWiederholungen, 1); }

    template <class K> int GruenSchritt(int index);

    int GruenWiederholungen = 1;

protected:
    void Begrenzen()
    {
        this->glaettungen = std::min(this->glaettungen, Basis::kMaxGlaettungen);
        GruenWiederholungen = std::min(GruenWiederholungen, kMaxWiederholungen);
    }

    uint16_t* ziel = nullptr;
};

class BMFarbinterpolationD016 : public BMFarbinterpolationGruenWiederholung<BMFarbinterpolationD013> {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
};
