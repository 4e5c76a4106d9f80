#pragma once

#include "AblaufUeberwachung.h"
#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// Box filter over the (2r + 1)^2 window of every sample, the image mirrored
// at its edges without repeating the edge sample. The work per sample does
// not depend on r: each input row is summed horizontally once with a
// running sum, the row sums of the last 2r + 2 rows wait in a ring, and one
// running sum per column follows the window down the image.
class KastenFilter000 {
public:
    KastenFilter000() = default;
    virtual ~KastenFilter000() = default;
    KastenFilter000(const KastenFilter000&) = delete;
    KastenFilter000& operator=(const KastenFilter000&) = delete;

    // 0, or the caught code: 8 sizes differ, 7 radius below 1 or window
    // wider than the image less two, 2 no memory, or the monitor's abort
    // code (the rows written until then stay).
    virtual int Filterung(int r, CI2Matrix* input, CI2Matrix* output);
    virtual int Init();
    virtual int FreigabeSpeicher();
    // Row phases; the entering and leaving rows follow from the row counter.
    virtual int ZeilenAufbau();
    virtual int ErsteAusgabeZeile();
    virtual int ZeileSchieben();
    virtual int ZeileAusRing();

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int rows = 0;
    int columns = 0;
    // Progress: one report of `columns` units per output row after the
    // first; the owner attaches it and keeps it.
    AblaufUeberwachung* ueberwachung = nullptr;
    int radius = 0;
    int breite = 0;
    int flaeche = 0;

protected:
    // Writes output row y from the window sums of every column.
    virtual void AusgabeZeile(int y, const int* sums);

    // Ring row that holds input row i.
    int* RingZeile(int i) { return ring.data() + std::size_t(i % (breite + 1)) * std::size_t(columns); }
    void Horizontal(int inputRow, int* h) const;

    std::vector<int> ring;
    std::vector<int> spaltenSummen;
    // Next input row to enter and next output row to write.
    int eingangsZeile = 0;
    int ausgangsZeile = 0;
};

// The window sum itself, kept to its low 16 bits.
class KastenFilter001 : public KastenFilter000 {
protected:
    void AusgabeZeile(int y, const int* sums) override;
};
