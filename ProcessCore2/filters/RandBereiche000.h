#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

// Bookkeeping for algorithms that run on a treated region of a frame and
// need neighbours beyond it: the four border strips and the core of the
// region, each strip as a source region enlarged by a margin of 2w + 2
// samples (which may reach beyond the image) and as the strip itself,
// relative to the region in output units. Sources are copied out with the
// image reflected at its edges and results copied back clipped to the
// output. The variants serve outputs of another resolution: 001 adds
// column and row steps (input samples per output sample), 002 and 003
// output scale factors.
class RandBereiche000 {
public:
    RandBereiche000(int imageRows, int imageColumns, const CBereich_Offset& region);
    virtual ~RandBereiche000() = default;

    // w := max(n, 2); 1.
    virtual int SetRandbreite(int n);
    // Source region (image coordinates, with margin, phase set) and strip
    // (relative to the region); 1.
    virtual int LinkerRand(CBereich_Offset* source, CBereich* strip);
    virtual int RechterRand(CBereich_Offset* source, CBereich* strip);
    virtual int ObererRand(CBereich_Offset* source, CBereich* strip);
    virtual int UntererRand(CBereich_Offset* source, CBereich* strip);
    // The phase of the region's first sample, from the image's phase.
    virtual int BayerPhaseBereich(CBereich_Offset* region);
    [[nodiscard]] virtual int BereichBegrenzen();
    // Copies the source into the top-left of work, reflecting rows and
    // columns beyond the image (sample -i is sample i); 1 when the work
    // image is too small or an overhang is not smaller than the image.
    [[nodiscard]] virtual int Randcopy(const CBereich_Offset* source, const CI2Matrix* image, CI2Matrix* work);
    // Whether Randcopy can reflect the source out of an image of
    // imageRows x imageColumns: a source of at least one sample that meets
    // the image, every overhang smaller than the image.
    [[nodiscard]] static bool Spiegelbar(const CBereich_Offset* source, int imageRows, int imageColumns);
    // Copies the target's samples from work into output, clipped to the
    // output; 1 when clipping took something away.
    [[nodiscard]] virtual int Rueckcopy(const CBereich_Offset* target, const CI2Matrix* work, CI2Matrix* output);
    // Whether Rueckcopy of a work image of workRows x workColumns into an
    // output of outputRows x outputColumns would copy the whole target,
    // that is answer 0; the same offsets serve RueckcopyRGB888.
    [[nodiscard]] bool RueckcopyGanz(const CBereich_Offset* target, int workRows, int workColumns, int outputRows,
                       int outputColumns) const;
    virtual int Kernbereich(CBereich* core);

    int Rand() const { return randFaktor * randbreite + randSummand; }

    int randFaktor = 2;
    int randSummand = 2;
    int bildZeilen = 0;
    int bildSpalten = 0;
    int randbreite = 3;
    CBereich_Offset bereich;
    int hoehe = 0;
    int breite = 0;

protected:
    // Where the target's first sample lies in the work image, before the
    // target's own overhang: rows and columns of margin.
    virtual void RueckcopyVersatz(int* rows, int* columns) const;
    void Strip(CBereich_Offset* source, CBereich* strip, long long st, long long sl, long long sb, long long sr,
               long long t, long long l, long long b, long long r);
};

class RandBereiche001 : public RandBereiche000 {
public:
    RandBereiche001(int imageRows, int imageColumns, const CBereich_Offset& region, int sy, int sx);

    int LinkerRand(CBereich_Offset* source, CBereich* strip) override;
    int RechterRand(CBereich_Offset* source, CBereich* strip) override;
    int ObererRand(CBereich_Offset* source, CBereich* strip) override;
    int UntererRand(CBereich_Offset* source, CBereich* strip) override;
    // Keeps left and right on the region's column phase by moving whole steps.
    int BereichBegrenzen() override;
    int Kernbereich(CBereich* core) override;
    // As Rueckcopy, for interleaved 8-bit RGB of three bytes a pixel.
    [[nodiscard]] virtual int RueckcopyRGB888(const CBereich_Offset* target, const C3I1Matrix* work, C3I1Matrix* output);

    int zeilenSchritt = 1;
    int spaltenSchritt = 1;

protected:
    // Left on the region's column phase, right rounded up to whole steps.
    void SpaltenAusrichten(const CBereich_Offset& region);
    virtual int RueckcopyRGBZeilenVersatz() const { return Rand(); }
};

class RandBereiche002 : public RandBereiche001 {
public:
    RandBereiche002(int imageRows, int imageColumns, const CBereich_Offset& region, int sy, int sx, int fy, int fx);

    int LinkerRand(CBereich_Offset* source, CBereich* strip) override;
    [[nodiscard]] int RechterRand(CBereich_Offset* source, CBereich* strip) override;
    int ObererRand(CBereich_Offset* source, CBereich* strip) override;
    int UntererRand(CBereich_Offset* source, CBereich* strip) override;
    int Kernbereich(CBereich* core) override;

    int zeilenFaktor = 1;
    int spaltenFaktor = 1;

protected:
    void RueckcopyVersatz(int* rows, int* columns) const override;
    int RueckcopyRGBZeilenVersatz() const override { return zeilenFaktor * Rand(); }
};

// Separate row and column border widths: randbreite is the column width wx.
class RandBereiche003 : public RandBereiche001 {
public:
    RandBereiche003(int imageRows, int imageColumns, const CBereich_Offset& region, int sy, int sx, int fy, int fx);

    [[nodiscard]] int SetRandbreite(int n) override;
    int LinkerRand(CBereich_Offset* source, CBereich* strip) override;
    [[nodiscard]] int RechterRand(CBereich_Offset* source, CBereich* strip) override;
    int ObererRand(CBereich_Offset* source, CBereich* strip) override;
    int UntererRand(CBereich_Offset* source, CBereich* strip) override;
    int Kernbereich(CBereich* core) override;
    virtual int SetRandbreiten(int wx, int wy);

    int RandZeilen() const { return randFaktor * randbreiteZeilen + randSummand; }

    int randbreiteZeilen = 3;
    int zeilenFaktor = 1;
    int spaltenFaktor = 1;

protected:
    void RueckcopyVersatz(int* rows, int* columns) const override;
};
