#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <cstdint>
#include <memory>

// Root of the numbered demosaicing family: turns the part of a 16-bit Bayer
// mosaic inside a region into three 16-bit planes (red, green, blue). The
// base keeps everything around the interpolation itself: the working area
// aligned to the 2 x 2 cells (red top-left, greens top-right and bottom-left,
// blue bottom-right), its shrinking pass by pass, the walk over the cells,
// the mirrored border, progress and the timing log. The region, the mosaic
// and the planes are lent by the caller for one run.
class BMFarbinterpolation000 {
public:
    static constexpr int kMaxDurchlaeufe = 20;
    // int(step, total, value); a non-zero answer asks the run to stop.
    using Fortschrittsfunktion = int (*)(int schritt, int gesamt, int wert);

    BMFarbinterpolation000();
    virtual ~BMFarbinterpolation000();
    BMFarbinterpolation000(const BMFarbinterpolation000&) = delete;
    BMFarbinterpolation000& operator=(const BMFarbinterpolation000&) = delete;

    // 0 on success; 1 when the mosaic or a plane is missing, the planes
    // differ in size or are smaller than the region (than the mosaic when the
    // region's flag is set), or the passes leave no cell; 2 when a work
    // buffer cannot be had. A stop request leaves as the thrown int 3.
    [[nodiscard]] virtual int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                                  CI2Matrix* aus2) = 0;

    [[nodiscard]] virtual int GeometrieInit();
    // The release, the walk, the mirror, the copy-out and the progress count
    // answer a fixed 1 in every variant (a stop request leaves as the thrown
    // 3): there is no status to answer, so callers may ignore them.
    virtual int PufferFreigeben();
    virtual int NaechsterDurchlauf();
    virtual int NaechsterDurchlaufZeiger();
    virtual int ZeilenStart();
    virtual int NaechstesPixelpaar();
    virtual int NaechstesZeilenpaar();
    virtual int RandSpiegelung(CI2Matrix* ebene);
    virtual int BereichVerkleinernUndSpiegeln(int oben, int links, int unten, int rechts);
    virtual int BildcopyOderRandspiegelung(CI2Matrix* quelle, CI2Matrix* ziel);
    virtual int BildcopyOderRandspiegelungRGB();
    [[nodiscard]] virtual int GesamtRand();
    virtual int FortschrittMelden();
    virtual int SetzeFortschrittsFunktion(Fortschrittsfunktion f);
    virtual int SetzeFortschrittsFunktionMitWert(Fortschrittsfunktion f);
    // The run's total number of progress steps plus 1.
    virtual int SetzeBereichUndBild(CBereich_Offset* bereich, CI2Matrix* bild);
    [[nodiscard]] virtual int SetzeParameter(int* parameter, double* wert);
    [[nodiscard]] virtual int HoleParameter(int* parameter, double* wert);
    [[nodiscard]] virtual int Algorithmenbeschreibung(int groesse, int* laenge, char* puffer);

    CTimeTable* Zeitprotokoll() const { return zeitTabelle.get(); }

    // Lent for the run.
    CBereich_Offset* bereich = nullptr;
    CI2Matrix* bild = nullptr;
    CI2Matrix* ausgabe[3] = {nullptr, nullptr, nullptr};

    // No variant of the family interpolates into planes of its own; the
    // storage is kept for those that would.
    bool eigeneEbenen = false;
    OwnedI2Matrix eigeneEbene[3];

    int bereichOben = 0, bereichLinks = 0, bereichHoehe = 0, bereichBreite = 0;

    int durchlaufAnzahl = 0, durchlauf = 0;
    int randTabelle[kMaxDurchlaeufe] = {};

    // Progress: pixels counted towards the next step, counted in units of
    // the current pass's divisor; the owner reads and sets these between runs.
    int fortschrittRest = 0, fortschrittRestStart = 0;
    int teilerTabelle[kMaxDurchlaeufe] = {};
    int teiler = 1000, schrittZahl = 0, schrittGesamt = 0, meldeIntervall = 1;

    // Walk over the mosaic: row pair, end of the area, cell, end of the row.
    const uint16_t* quelleZeile = nullptr;
    const uint16_t* quelleEnde = nullptr;
    const uint16_t* quellePixel = nullptr;
    const uint16_t* quelleZeilenEnde = nullptr;

    // Planes the passes write (the outputs) and the walk over them: row
    // pair and top-left of the cell.
    CI2Matrix* arbeitsEbene[3] = {nullptr, nullptr, nullptr};
    uint16_t* ebeneZeile[3] = {nullptr, nullptr, nullptr};
    uint16_t* ebenePixel[3] = {nullptr, nullptr, nullptr};

    int bildZeilen = 0, bildSpalten = 0, bildZeilen2 = 0, bildSpalten2 = 0;
    int startZeile = 0, startSpalte = 0;
    int arbeitsHoehe = 0, arbeitsBreite = 0;
    int ebeneZeilen = 0, ebeneSpalten = 0, ebeneZeilen2 = 0, ebeneSpalten2 = 0;
    int ebeneOben = 0, ebeneLinks = 0, ebeneHoehe = 0, ebeneBreite = 0;

    int GwMin = 1;
    int GwMax = 0x3fff;

    int rueckrufWert = 0, rueckrufArt = 0;
    Fortschrittsfunktion rueckruf1 = nullptr;
    Fortschrittsfunktion rueckruf2 = nullptr;

protected:
    // The working area of a region on a mosaic, cell-aligned and cut to the
    // mosaic; sets the region and image fields.
    void GeometrieBerechnen(const CBereich_Offset& b, const CI2Matrix& m);
    // Rows (or columns) the passes leave of the working area.
    [[nodiscard]] int RestNachDurchlaeufen(int ausdehnung) const;
    // Stores the lent records; 1 when they are unusable.
    [[nodiscard]] int Uebernehmen(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1, CI2Matrix* a2);
    // The plane row and column offset of image position (r, c).
    std::ptrdiff_t EbenenVersatz(int zeile, int spalte) const
    {
        return std::ptrdiff_t(zeile) * ebeneSpalten + spalte;
    }

    // Frees the run's buffers on every way out of a run.
    struct Freigabe {
        BMFarbinterpolation000* o;
        ~Freigabe() { o->PufferFreigeben(); }
    };

private:
    std::unique_ptr<CTimeTable> zeitTabelle;
};

// Fills a window of a plane around a block inside it by mirroring with the
// edge sample repeated (the row above the block takes its first row, the
// next its second, ...); rows first, so the corners come from mirrored rows.
// Where the window reaches further from the block than the block is wide,
// the mirror folds back and forth across the block instead of reading past
// it. Rows [z0, z1) and columns [s0, s1) of the window, the block at
// (oben, links) of hoehe x breite; both are clipped to the plane.
void EbeneUmBlockSpiegeln(CI2Matrix& ebene, int z0, int z1, int s0, int s1, int oben, int links, int hoehe,
                          int breite);
