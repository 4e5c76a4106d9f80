#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BandRunner.h"
#include "CBereich.h"
#include "CI2Matrix.h"

struct SpurenKerne;
struct SpurenZeile;

// One-pass demosaicing of a 16-bit Bayer mosaic straight into 8-bit
// interleaved RGB (always R, G, B; the output's format code is not read),
// every value through the caller's 8-bit table: max + 1 entries of 16 bits
// whose low byte is the output. Index max is the upper clamp `obereKlemme`;
// every index is clamped into 0 .. obereKlemme so that no sample reads
// outside the table.
//
// The working area is the caller's region moved to start on a red site and
// cut to even sizes, then shrunk by the set-up margin; the cells of that
// area are interpolated, and the four-pixel frame around it is filled from
// the pixels two steps inward (choosing among three candidates the one
// whose Bayer sample is closest to the pixel's own).
//
// A row pair's cells are made in two steps: first every value that depends
// on the mosaic alone (raw colours, greens, the interpolated green of red
// and blue sites), then the red and blue values that read those back. The
// second step of a pair reads only the first step's greens of its own pair
// and the pair above, so each band of row pairs runs both steps pair by pair
// (the greens of the pair above the band made once more), with the greens
// in a ring of four rows; variants whose second step reads the 8-bit output
// around the cell run the steps as two band-parallel sweeps instead. Either
// way every byte is what a serial cell walk gives, on any thread count.
class BMRGB888Farbinterpolation000 {
public:
    BMRGB888Farbinterpolation000() = default;
    virtual ~BMRGB888Farbinterpolation000() = default;
    BMRGB888Farbinterpolation000(const BMRGB888Farbinterpolation000&) = delete;
    BMRGB888Farbinterpolation000& operator=(const BMRGB888Farbinterpolation000&) = delete;

    // 0 when written; 1, nothing written, when a pointer is missing, the
    // region leaves the mosaic or is under 12 x 12, or the output is smaller
    // than the region; 2 when the work buffer cannot be allocated.
    [[nodiscard]] virtual int Farbinterpolation(const CBereich_Offset* bereich, const CI2Matrix* bayer, C3I1Matrix* ausgabe,
                                  const uint16_t* lut) = 0;

    [[nodiscard]] virtual int GeometrieInit();
    [[nodiscard]] virtual int PufferFreigeben() { return 0; }
    // Shrink the area by the set-up margin on every side.
    [[nodiscard]] virtual int NaechsterDurchlaufZeiger();
    [[nodiscard]] virtual int NaechsterDurchlauf();
    // Mirrors the area into the output around it; bytes right of it become 0.
    [[nodiscard]] virtual int RandSpiegelung(C3I1Matrix* ausgabe);
    [[nodiscard]] virtual int BereichVerkleinernUndSpiegeln(int oben, int links, int unten, int rechts);
    // Rewrites the frame of the given widths around the output; 1.
    [[nodiscard]] virtual int RandAuffuellen(int oben, int links, int unten, int rechts);
    [[nodiscard]] virtual int RandAuffuellenKopie();
    [[nodiscard]] virtual int RandAuffuellenGeglaettet();
    [[nodiscard]] virtual int GesamtRand() { return 0; }
    [[nodiscard]] virtual int Reserviert1() { return 1; }
    [[nodiscard]] virtual int Reserviert2() { return 1; }
    [[nodiscard]] virtual int Algorithmenbeschreibung(int bufferSize, int* length, char* buffer);

    int schrittRand[4] = {2, 2, 2, 2};
    int untereKlemme = 1;
    int obereKlemme = 0x3fff;
    int randFuellen = 1;
    // 0 or less: the frame gets plain copies; else blended copies.
    int randGlaettung = 1;

protected:
    uint8_t* Aus(int y, int x) const
    {
        return ausgabe->data + std::size_t(y - bereich->top) * ausZeilenBytes + 3 * std::size_t(x - bereich->left);
    }
    [[nodiscard]] int S(int y, int x) const { return bayer->data[std::size_t(y) * spalten + x]; }
    uint8_t L(int v) const { return uint8_t(lut[v < 0 ? 0 : v > obereKlemme ? obereKlemme : v]); }
    [[nodiscard]] int C(int v) const { return v < untereKlemme ? untereKlemme : (v < obereKlemme ? v : obereKlemme); }
    void Fuellen(bool glatt);
    // The fill after a pass of bands (when given), in one team with it; the
    // fill does not run when the pass fails. Answers the pass's code.
    [[nodiscard]] int FuellenNach(bool glatt, const BandRunner* vorher, const BandRunner::Body* vorherKoerper);

    const CBereich_Offset* bereich = nullptr;
    const CI2Matrix* bayer = nullptr;
    C3I1Matrix* ausgabe = nullptr;
    const uint16_t* lut = nullptr;
    int zeilen = 0, spalten = 0;
    // The working area in Bayer coordinates and in output coordinates.
    int ersteZeile = 0, ersteSpalte = 0, hoehe = 0, breite = 0;
    int ausZeile = 0, ausByte = 0, ausHoehe = 0, ausBreiteBytes = 0;
    // The output frame the region covers; its rows are ausZeilenBytes apart.
    int ausZeilen = 0, ausSpalten = 0, ausZeilenBytes = 0;
    int fuellBreiten[4] = {};
};

class BMRGB888Farbinterpolation017 : public BMRGB888Farbinterpolation000 {
public:
    [[nodiscard]] int Farbinterpolation(const CBereich_Offset* bereich, const CI2Matrix* bayer, C3I1Matrix* ausgabe,
                          const uint16_t* lut) override;
    [[nodiscard]] int GesamtRand() override { return 4; }

protected:
    enum class Art { k017, k018, k019, k020, k021, k022, k023, k023f };
    // The cells of the row pair starting at Bayer row y: values of the
    // mosaic alone (without the output when 'ausgeben' is false: the greens
    // of a band's halo pair), then red and blue from them. 'gruen' is a ring
    // of four rows of the interpolated greens, row yy at (yy & 3) * spalten.
    virtual void Eigene(int y, uint16_t* gruen, bool ausgeben) { EigeneT<Art::k017>(y, gruen, ausgeben); }
    virtual void Farben(int y, const uint16_t* gruen) { FarbenT<Art::k017>(y, gruen); }
    virtual bool BrauchtGruen() const { return true; }
    // The second step reads the 8-bit output of the first around the cell.
    virtual bool FarbenLiestAusgabe() const { return false; }
    // The cells, then with 'fuellen' the frame fill of the widths set.
    [[nodiscard]] int Zellen(bool fuellen);

    struct Zugriff;
    Zugriff Zugriffe() const;
    template <Art A>
    void EigeneT(int y, uint16_t* gruen, bool ausgeben);
    template <Art A>
    void FarbenT(int y, const uint16_t* gruen);

    const uint8_t* klemmtabelle = nullptr; // set by 023f: index + 512
    // The row loops in vector lanes for this run's clamps, or nullptr.
    const SpurenKerne* spuren = nullptr;
    std::vector<uint8_t> lut8;
    SpurenZeile Zeile(int y, uint16_t* gruen) const;
};

class BMRGB888Farbinterpolation018 : public BMRGB888Farbinterpolation017 {
protected:
    void Eigene(int y, uint16_t* g, bool a) override { EigeneT<Art::k018>(y, g, a); }
    void Farben(int y, const uint16_t* g) override { FarbenT<Art::k018>(y, g); }
};

class BMRGB888Farbinterpolation019 : public BMRGB888Farbinterpolation017 {
protected:
    void Eigene(int y, uint16_t* g, bool a) override { EigeneT<Art::k019>(y, g, a); }
    void Farben(int y, const uint16_t* g) override { FarbenT<Art::k019>(y, g); }
    bool BrauchtGruen() const override { return false; }
};

class BMRGB888Farbinterpolation020 : public BMRGB888Farbinterpolation019 {
protected:
    void Eigene(int y, uint16_t* g, bool a) override { EigeneT<Art::k020>(y, g, a); }
    void Farben(int y, const uint16_t* g) override { FarbenT<Art::k020>(y, g); }
};

class BMRGB888Farbinterpolation021 : public BMRGB888Farbinterpolation019 {
protected:
    void Eigene(int y, uint16_t* g, bool a) override { EigeneT<Art::k021>(y, g, a); }
    void Farben(int y, const uint16_t* g) override { FarbenT<Art::k021>(y, g); }
};

class BMRGB888Farbinterpolation022 : public BMRGB888Farbinterpolation019 {
protected:
    void Eigene(int y, uint16_t* g, bool a) override { EigeneT<Art::k022>(y, g, a); }
    void Farben(int y, const uint16_t* g) override { FarbenT<Art::k022>(y, g); }
};

class BMRGB888Farbinterpolation023 : public BMRGB888Farbinterpolation019 {
protected:
    void Eigene(int y, uint16_t* g, bool a) override { EigeneT<Art::k023>(y, g, a); }
    void Farben(int y, const uint16_t* g) override { FarbenT<Art::k023>(y, g); }
    bool FarbenLiestAusgabe() const override { return true; }
};

// 022's cells with 017's buffer handling; same bytes as 022.
class BMRGB888Farbinterpolation022f : public BMRGB888Farbinterpolation017 {
protected:
    void Eigene(int y, uint16_t* g, bool a) override { EigeneT<Art::k022>(y, g, a); }
    void Farben(int y, const uint16_t* g) override { FarbenT<Art::k022>(y, g); }
    bool BrauchtGruen() const override { return false; }
};

// 023 with its byte clamps through a table; same bytes as 023.
class BMRGB888Farbinterpolation023f : public BMRGB888Farbinterpolation019 {
public:
    BMRGB888Farbinterpolation023f();
    ~BMRGB888Farbinterpolation023f() override = default;

    // 0 for -512 .. -1, the index for 0 .. 255, 255 for 256 .. 511.
    uint8_t Klemmtabelle[1024];

protected:
    void Eigene(int y, uint16_t* g, bool a) override { EigeneT<Art::k023>(y, g, a); }
    void Farben(int y, const uint16_t* g) override { FarbenT<Art::k023f>(y, g); }
    bool FarbenLiestAusgabe() const override { return true; }
};
