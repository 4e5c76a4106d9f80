#pragma once

#include <cstdint>

// A 16-bit Bayer frame seen as 2 x 2 cells, with cached per-channel extremes
// in the cell order (0,0), (0,1), (1,0), (1,1).
struct TRGGBBitmap {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t* daten = nullptr;
    uint8_t statistikVeraltet = 1;
    uint16_t maximum[4] = {0, 0, 0, 0};
    uint16_t minimum[4] = {0xffff, 0xffff, 0xffff, 0xffff};

    // 1 when the cached extremes were current, else 0 after computing them.
    int KanalStatistik();
    [[nodiscard]] int GroessterWert();
    uint16_t* Adresse(int zeile, int spalte) const;
    std::size_t KanalOffset(int kanal) const;
};

// Four channel factors in 1/32768.
struct NahtOffset {
    int32_t f[4] = {0x8000, 0x8000, 0x8000, 0x8000};

    bool IstAktiv() const;
    // Each factor two steps toward 1.0; within two of it, exactly 1.0.
    void SchrittZurMitte();
};

int32_t PhasenElement32(const int32_t* werte, int kanal);
int64_t PhasenElement64(const int64_t* werte, int kanal);

// Removes the level steps between the readout sections of a frame read out
// as three sections side by side and two above each other: per seam, channel
// and segment the brightness ratio across the seam is measured, smoothed
// along the seam and applied with a correction that fades out with the
// distance from the seam. Bit 0 of the selection picks the two vertical
// seams, bit 1 the horizontal one. Corrections that would pass 16 bits
// rescale the frame from a copy and run again.
class TRGGBBitmapDestitchHV : public TRGGBBitmap {
public:
    TRGGBBitmapDestitchHV(uint16_t* samples, uint32_t w, uint32_t h);
    virtual ~TRGGBBitmapDestitchHV() = default;

    // The largest sample of the corrected frame. Memory that runs out
    // throws std::bad_alloc with the frame as it was.
    int Destitch();

    uint8_t auswahl = 2;

    struct Abschnitt {
        int x, y, w, h;
    };
    // The six sections: upper row left to right, then the lower row.
    void Abschnitte(Abschnitt (&a)[6]) const;

private:
    // Seam after the section: its right edge (spalten) or its bottom edge.
    // richtungB corrects the side before the seam, otherwise the side after.
    void NahtKorrektur(const Abschnitt& a, bool spalten, bool richtungB, long long& maximum);
    // Ratios across the seam between line P (after it) and line Q (before
    // it), walking from the start towards the end position along the seam.
    NahtOffset NahtStatistik(bool spalten, int p, int q, int von, int bis) const;
    void NahtAusgleich(uint16_t* zelle, std::ptrdiff_t schritt, int schritte, NahtOffset f, bool richtungB,
                       long long& maximum);
    // One 2 x 2 cell by the factors f.
    void ZelleAusgleichen(uint16_t* zelle, const NahtOffset& f, bool richtungB, long long& maximum);
};
