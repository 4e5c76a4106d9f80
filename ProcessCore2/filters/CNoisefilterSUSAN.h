#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Edge-preserving smoothing: every sample becomes the mean of its square
// window, each neighbour weighted by a Gaussian of its distance and one of
// its brightness difference to the centre (the centre itself weighs 0), so
// neighbours across an edge hardly count. One plane over a region, or the
// four colour planes of a raw Bayer mosaic with a spatial weight for their
// half resolution.
//
// Sums run in single precision in window order and the quotient is
// truncated, so results are exact to the bit on every thread count.
class CNoisefilterSUSAN {
public:
    CNoisefilterSUSAN();
    virtual ~CNoisefilterSUSAN() = default;

    // The raw mosaic; out has the region's size. 1 when the tables are
    // missing, the sizes differ or a plane's buffers cannot be had (planes
    // already done stay written), else 0.
    virtual int Filterung(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out);
    // The kernel over the padded copy into the result, with the given mask.
    virtual void Glaettung(const float* mask);
    // One plane: output (i, j) belongs to input (top + i, left + j). 1 without
    // writing on a refusal, else 0.
    int FilterungEbene(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out);
    // 0, or how many of the two rebuilds (brightness table; masks) failed: the
    // table needs 1 <= gwMax <= 65535 and t > 0, the masks 1 <= r <=
    // kMaxRadius.
    int SetParameter(int gwMax, int mode, double t, int r);
    // Whether SetParameter accepts these settings: a rebuild that fails for
    // settings it accepts ran out of memory.
    [[nodiscard]] static bool Einstellbar(int gwMax, double t, int r)
    {
        return gwMax >= 1 && gwMax <= 65535 && t > 0 && r >= 1 && r <= kMaxRadius;
    }

    // Sigma grows with the radius, so the spatial weights at the window's
    // rim stay the same for every radius: a larger window is only a wider
    // blur, of more than a quarter of a megapixel per sample, which no
    // frame needs, and its masks and padded copy would cost megabytes even
    // for a tiny region.
    static constexpr int kMaxRadius = 255;

    int GwMax = 0x3fff;
    int modus = 1;
    double t = 350.0;
    double sigma = 1.99;
    const CBereich_Offset* bereich = nullptr;
    int paddedRows = 0;
    int paddedColumns = 0;
    std::vector<uint16_t> padded;
    int resultRows = 0;
    int resultColumns = 0;
    uint16_t* result = nullptr;
    // 2 GwMax + 1 entries, difference 0 in the middle; shared by the
    // filters built with the same settings, never written once built.
    std::shared_ptr<const std::vector<float>> helligkeit;
    std::vector<float> bayerMaske;
    std::vector<float> ebenenMaske;
    int r = 3;

protected:
    // Which plane (1 .. 4) Filterung works on, for kernels that depend on it.
    int ebene = 0;
    // Whether the brightness weights and Bayer mask allow a mosaic run.
    [[nodiscard]] bool MosaikBereit(const CBereich_Offset* region, const CI2Matrix* in, const CI2Matrix* out) const;
    // The four planes with the kernel the class gives (Glaettung with the
    // Bayer mask here).
    [[nodiscard]] int Ebenen(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out);
    virtual void EbeneGlaetten() { Glaettung(bayerMaske.data()); }

private:
    std::vector<uint16_t> ergebnisPuffer;
    int TabelleBauen();
    int MaskenBauen();
};

// The mosaic filter with a brightness weight chosen per sample from up to 40
// tables, by the colour of the plane and the centre's grey value, so that
// noise that grows with brightness and differs between the channels meets
// a matching tolerance.
class CNoisefilterSUSANAdaptiv : public CNoisefilterSUSAN {
public:
    static constexpr int kTabellen = 40;

    // Copies 2 GwMax + 1 weights, difference -GwMax first; 1 for k outside
    // 0 .. 39 or a null table.
    int SetAehnlichkeitsTabelle(int k, const float* table);
    // Copies GwMax + 1 table numbers for colour 0 (red), 1 (green) or 2
    // (blue); values outside 0 .. 39 count as the nearest of the two.
    int SetKlassenTabelle(int colour, const int* table);

    // As Filterung; 1 also when a class table, or a similarity table one of
    // them names, is missing or was made for another GwMax.
    [[nodiscard]] int FilterungAdaptiv(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out);
    void GlaettungAdaptiv(int colour);

    std::array<std::vector<float>, kTabellen> aehnlichkeit;
    std::array<std::vector<int>, 3> klassen;

protected:
    void EbeneGlaetten() override;

private:
    bool adaptiv = false;
    bool TabellenBereit() const;
};
