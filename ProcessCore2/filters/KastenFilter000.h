#pragma once

#include "AblaufUeberwachung.h"
#include "CI2Matrix.h"

#include <cstdint>
#include <new>
#include <vector>

// Window sums of one image plane over the (2r + 1)^2 square of every
// sample, the image mirrored at its edges without repeating the edge
// sample. The work per sample does not depend on r: each input row is
// summed horizontally once with a running sum, the row sums of the last
// 2r + 2 rows wait in a ring (input row i in ring row i mod (2r + 2)), and
// one running sum per column follows the window down the image.
template <class T>
struct KastenRing {
    int columns = 0;
    int zeilen = 0; // 2r + 2
    std::vector<T> ring;
    std::vector<T> summen;

    void Allokieren(int cols, int ringZeilen)
    {
        columns = cols;
        zeilen = ringZeilen;
        try {
            ring.assign(std::size_t(zeilen) * std::size_t(columns), T(0));
            summen.assign(std::size_t(columns), T(0));
        } catch (const std::bad_alloc&) {
            throw 2;
        }
    }
    void Freigeben()
    {
        ring = std::vector<T>();
        summen = std::vector<T>();
    }
    T* Zeile(int inputRow) { return ring.data() + std::size_t(inputRow % zeilen) * std::size_t(columns); }
    // The loops below take the width and the sums' address into locals: the
    // stores into the sums could alias the member `columns` (an int), which
    // would otherwise be read again after each store and keep the loops
    // scalar.
    // A row of the top r enters the column sums.
    void Aufbau(int i)
    {
        const T* h = Zeile(i);
        T* s = summen.data();
        const int n = columns;
        for (int c = 0; c < n; ++c)
            s[c] += h[c];
    }
    // Row r enters; with rows 1 .. r counted twice for their mirror images
    // above row 0 the sum becomes h(0) + 2 (h(1) + ... + h(r)).
    void Erste(int r)
    {
        const T* h = Zeile(r);
        const T* h0 = Zeile(0);
        T* s = summen.data();
        const int n = columns;
        for (int c = 0; c < n; ++c)
            s[c] = T(T(2) * (s[c] + h[c]) - h0[c]);
    }
    void Schieben(int rein, int raus)
    {
        const T* __restrict h = Zeile(rein);
        const T* __restrict weg = Zeile(raus);
        T* __restrict s = summen.data();
        const int n = columns;
        for (int c = 0; c < n; ++c)
            s[c] = T(s[c] + h[c] - weg[c]);
    }
};

// Mirror index of i in a line of n samples.
[[nodiscard]] inline int KastenSpiegel(int i, int n)
{
    return i < 0 ? -i : (i > n - 1 ? 2 * (n - 1) - i : i);
}

// What every box filter of this family holds: its planes, settings and
// sizes.
class KastenRahmen {
public:
    KastenRahmen() = default;
    // Out of line, so that the class's type information exists once: the
    // tests' dynamic type checks then recognise it across the library.
    virtual ~KastenRahmen();
    KastenRahmen(const KastenRahmen&) = delete;
    KastenRahmen& operator=(const KastenRahmen&) = delete;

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
};

// The box mean: window sum / w^2. The column sums handed to the row
// writers are kept modulo 2^32 and read as signed 32-bit values, which is
// exact while w^2 x the largest sample stays below 2^31 (r <= 90 for full
// 16-bit samples). Wider windows also keep their column sums in 64 bits,
// from which the mean is taken; the 32-bit sums stay for the variants that
// want the sum itself.
class KastenFilter000 : public KastenRahmen {
public:
    // 0, or the caught code: 8 sizes differ, 7 radius below 1, window
    // wider than the image less two or than kMaxBreite, 2 no memory, or the
    // monitor's abort code (the rows written until then stay).
    [[nodiscard]] virtual int Filterung(int r, CI2Matrix* input, CI2Matrix* output);
    virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();
    // Row phases; the entering and leaving rows follow from the row counters.
    [[nodiscard]] virtual int ZeilenAufbau();
    [[nodiscard]] virtual int ErsteAusgabeZeile();
    [[nodiscard]] virtual int ZeileSchieben();
    [[nodiscard]] virtual int ZeileAusRing();

    // The widest window whose area fits an int and whose row sums of 16-bit
    // samples fit the 32-bit ring.
    static constexpr int kMaxBreite = 46340;

    // Takes the work memory of runs on images of these columns with this
    // radius now and keeps it from run to run, so that such runs take none
    // of their own: for a filter that serves band after band, where memory
    // that runs out must be met before the first band writes. Throws 2 when
    // there is none.
    void SpeicherVorhalten(int cols, int r);

protected:
    // Writes output row y from the window sums of every column.
    virtual void AusgabeZeile(int y, const int32_t* sums);
    // Horizontal window sums of one input row into its ring row.
    virtual void Horizontal(int inputRow);
    void Phasen();
    int32_t Summe(std::size_t c) const { return int32_t(ring.summen[c]); }

    KastenRing<uint32_t> ring;
    std::vector<int32_t> ausgabeSummen;
    // The column sums in 64 bits, for windows whose sum can pass 2^31;
    // empty for narrower ones.
    std::vector<uint64_t> breiteSummen;
    // Next input row to enter and next output row to write.
    int eingangsZeile = 0;
    int ausgangsZeile = 0;
    // Set by SpeicherVorhalten: the buffers are emptied, not given back.
    bool vorgehalten = false;
};

// The window sum itself, kept to its low 16 bits.
class KastenFilter001 : public KastenFilter000 {
protected:
    void AusgabeZeile(int y, const int32_t* sums) override;
};

// Normalised box sums: the window sum divided by the divisor image's sample
// at the same place. Runs through FilterungNormiert; its thrown codes reach
// the caller. The divisor must have the output's size (8 otherwise).
class KastenFilter003 : public KastenFilter000 {
public:
    int Init() override;
    // 1.
    [[nodiscard]] virtual int FilterungNormiert(int r, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor);

    CI2Matrix* divisor = nullptr;

protected:
    // 0 where the divisor is 0.
    void AusgabeZeile(int y, const int32_t* sums) override;
};

// As 003, but where the divisor is 0 the input sample stays.
class KastenFilter004 : public KastenFilter003 {
public:
    [[nodiscard]] int FilterungNormiert(int r, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor) override;

protected:
    void AusgabeZeile(int y, const int32_t* sums) override;
};

// Weighted sums (sample x weight, 32-bit) divided by the divisor; the input
// sample where the divisor is 0. The weight must have the input's size.
class KastenFilter005 : public KastenFilter000 {
public:
    int Init() override;
    [[nodiscard]] virtual int FilterungNormiert(int r, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor,
                                                CI2Matrix* weight);
    // The input sample at the place of an output sample.
    [[nodiscard]] virtual int EingangsWert(const uint16_t* outputSample) const;

    CI2Matrix* divisor = nullptr;
    CI2Matrix* gewichte = nullptr;

protected:
    void Horizontal(int inputRow) override;
    void AusgabeZeile(int y, const int32_t* sums) override;
};

// Spread from the window's sum of squares: min(10 sqrt(S) / (w^2 - 1),
// 16383). Refusals are results, not thrown: -1 sizes differ, -2 r < 1, -3
// window wider than the columns less two, -4 taller than the rows less two.
class KastenFilter002 : public KastenRahmen {
public:
    [[nodiscard]] virtual int Filterung(int r, CI2Matrix* input, CI2Matrix* output);
    virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();

protected:
    KastenRing<float> quadrate;
};

// The window's sample standard deviation, from float sums of squares and of
// samples. Refusals as KastenFilter002.
class KastenFilter006 : public KastenRahmen {
public:
    [[nodiscard]] virtual int Filterung(int r, CI2Matrix* input, CI2Matrix* output);
    virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();

protected:
    KastenRing<float> quadrate;
    KastenRing<float> werte;
};
