#pragma once

#include "BMFarbinterpolation000.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// A 16-bit plane keeps what it can of an estimate: the estimates run up to
// half again the largest sample.
inline uint16_t Saettigen16(long long v)
{
    return uint16_t(v < 0 ? 0 : (v > 0xffff ? 0xffff : v));
}

// Curvature-weighted demosaicing: two directional green estimates at the
// red and blue sites, blended by the curvature each direction shows around
// the site, isolated colour-difference peaks pulled back, then red and blue
// from colour differences. Its per-cell operations are the vocabulary the
// later variants replace one by one.
//
// While green is interpolated, output 0 holds the horizontal estimates (H)
// and output 2 the vertical ones (V); only the last pass writes red and blue
// there.
class BMFarbinterpolation014 : public BMFarbinterpolation000 {
public:
    BMFarbinterpolation014();

    [[nodiscard]] int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                          CI2Matrix* aus2) override;
    [[nodiscard]] int GeometrieInit() override;
    int PufferFreigeben() override;
    // The record's third integer is the peak threshold; every run starts
    // from 2000 again, so the stored value is only read back.
    int SetzeParameter(int* parameter, double* wert) override;
    int HoleParameter(int* parameter, double* wert) override;

    // Walks: over all five planes, over green alone (rows stop two cells
    // short of the area's end) and over red, green and blue. Like the base's
    // walk they and the per-cell steps answer a fixed 1.
    virtual int DurchlaufStartAlle();
    virtual int ZeilenStartAlle();
    virtual int NaechstesPixelpaarAlle();
    virtual int NaechstesZeilenpaarAlle();
    virtual int DurchlaufStartGruen();
    virtual int ZeilenStartGruen();
    virtual int NaechstesPixelpaarGruen();
    virtual int NaechstesZeilenpaarGruen();
    virtual int DurchlaufStartRGB();
    virtual int ZeilenStartRGB();
    virtual int NaechstesPixelpaarRGB();
    virtual int NaechstesZeilenpaarRGB();
    virtual int Leerschritt();

    // Per-cell steps at the walk's current cell.
    virtual int GruenKopieren();
    virtual int RotBlauKopieren();
    virtual int RichtungsschaetzungBR();
    virtual int RichtungsschaetzungTL();
    virtual int KruemmungTR();
    virtual int KruemmungBL();
    virtual int KruemmungsmassTLBR();
    virtual int RichtungswichtungTLBR();
    virtual int RotTR();
    virtual int RotBL();
    virtual int RotBR();
    virtual int BlauTR();
    virtual int BlauBL();
    virtual int BlauTL();
    // Red and blue of the walk's current cell from the colour differences:
    // the copy, then the six sites, each through the class's own kernel.
    void RotBlauZelle();

    // Kernels on pointers into the mosaic (p) or a plane (q).
    [[nodiscard]] virtual int GruenRichtungsSchaetzung(const uint16_t* p, int schritt);
    [[nodiscard]] virtual int ZweiteDifferenzVersetzt(const uint16_t* p, int schritt);
    [[nodiscard]] virtual int Spannweite(const uint16_t* p, int schritt, int n);
    [[nodiscard]] virtual int FarbeAusDifferenz(const uint16_t* q, const uint16_t* p, int schrittEbene, int schrittBild);
    [[nodiscard]] virtual int ZweiteDifferenzBetrag(const uint16_t* p, int schritt);
    [[nodiscard]] virtual int KruemmungNachbarn(const uint16_t* p, int schrittA, int schrittB);
    virtual int PikKorrektur(const uint16_t* p, uint16_t* q);

    int bildVersatzMinus1 = 0, bildVersatzPlus1 = 0;
    int ebeneVersatzMinus1 = 0, ebeneVersatzPlus1 = 0;
    OwnedI2Matrix kruemmungV, kruemmungH;
    CI2Matrix* hBild = nullptr;
    CI2Matrix* vBild = nullptr;
    CI2Matrix* kruemmungHBild = nullptr;
    CI2Matrix* kruemmungVBild = nullptr;
    // Row pair and cell of the walk in curvature H and V.
    uint16_t* kruemmungZeile[2] = {nullptr, nullptr};
    uint16_t* kruemmungPixel[2] = {nullptr, nullptr};
    int letzteSchaetzung = 0, letzterFehler = 0;
    int spitzenSchwelle = 2000;
    // The direction images H and V hold estimates up to half again the
    // largest sample, and their curvature up to twice it: beyond 15 bits
    // they hold halved values (the greens they copy included), which the
    // weighting doubles back.
    int richtungsShift = 0;
    uint16_t Richtungswert(long long v) const { return Saettigen16(v >> richtungsShift); }

protected:
    [[nodiscard]] int Kappen(int v) const { return v < GwMin ? GwMin : (v > GwMax ? GwMax : v); }
    // Colours from differences end at the frame's largest sample, and never
    // below 0x3fff, where frames up to 14 bits have always ended them.
    int Obergrenze() const { return std::max(GwMax, 0x3fff); }
    // Thresholds in sample units were set for 14-bit samples; a frame of
    // more than 15 bits meets them four times as large. Frames up to 15 bits
    // keep them as set.
    int Skala() const { return GwMax > 0x7fff ? 4 : 1; }
    // Whether the ratio estimate at a red or blue site carries nothing: its
    // own sample or both greens along the direction are 0.
    [[nodiscard]] static bool VerhaeltnisLeer(const uint16_t* p, int schritt)
    {
        const std::ptrdiff_t s = schritt;
        return p[0] == 0 || p[-s] + p[s] == 0;
    }
    // Green along a direction from the colour difference: the greens' mean
    // plus a quarter of the colour's second difference.
    [[nodiscard]] static int DifferenzSchaetzung(const uint16_t* p, int schritt)
    {
        const std::ptrdiff_t s = schritt;
        return (2 * (p[-s] + p[s]) + 2 * p[0] - p[-2 * s] - p[2 * s]) / 4;
    }
    // The ratio g of green to colour along a direction that the
    // directional estimate C x g rests on.
    static double GruenVerhaeltnis(const uint16_t* p, int schritt);

    // Whether the shared passes count progress once per row pair.
    bool mitFortschritt = false;
    // The passes of the run that the iterated variants share.
    void RichtungenSchaetzen();
    void KruemmungMessen();
    void RichtungenWichten();
    // The red-blue pass; variants that keep per-row state override it.
    virtual void RotBlauAusDifferenzen();
};

