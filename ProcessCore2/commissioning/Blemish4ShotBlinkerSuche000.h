#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <memory>

class CBlemishPixel;

// Adds `code` into the marks image wherever the column sums of a row pair
// show a 2-pixel-wide block standing out from its neighbours: a step up (or
// down) and a step back, each larger than the factor times the difference
// between the two block columns plus a brightness floor. The mark lies on
// the block's top-left pixel. -1 (nothing marked) when the plane and the
// marks image differ in size, else 0.
int BlinkerMarkieren(int code, int faktor, int helligkeitsShift, const CI2Matrix& ebene, CI2Matrix& marken);

// Search of three full-colour planes for defects that stand out as a 2x2
// block in exactly one plane, both along the rows and along the columns.
// Each plane is examined along its rows and, transposed, along its former
// columns; the marks of the two directions hold the sum of the codes of the
// planes that marked a position (red 1, green 4, blue 16), so a position is
// reported only where one plane marked it in both directions and no other
// plane did. Result coordinates are relative to the working region.
class Blemish4ShotBlinkerSuche000 {
public:
    Blemish4ShotBlinkerSuche000();
    virtual ~Blemish4ShotBlinkerSuche000();
    Blemish4ShotBlinkerSuche000(const Blemish4ShotBlinkerSuche000&) = delete;
    Blemish4ShotBlinkerSuche000& operator=(const Blemish4ShotBlinkerSuche000&) = delete;

    // The runs answer 0, or -1 without searching when the region does not
    // lie inside the red plane or the planes differ in size. SucheBild and
    // SucheMarken pass an allocation failure (2) on; SucheListe answers it
    // and leaves the list as it was.
    [[nodiscard]] virtual int SucheBild(CBereich_Offset* bereich, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                          CI2Matrix* ergebnis);
    [[nodiscard]] virtual int SucheListe(CBereich_Offset* bereich, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                           CBlemishPixel* liste);
    [[nodiscard]] virtual int SucheMarken(CBereich_Offset* bereich, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                            CI2Matrix* marken);
    virtual int EbeneWaehlen(CI2Matrix* ebene);
    // Throws 2 when a work image cannot be allocated.
    virtual int Initialisieren();
    virtual int Freigeben();
    // Each writes nothing into an image smaller than the working area.
    [[nodiscard]] virtual int ErgebnisInBild(CI2Matrix* ergebnis);
    [[nodiscard]] virtual int ErgebnisInListe(CBlemishPixel* liste);
    [[nodiscard]] virtual int MarkenAusgeben(CI2Matrix* marken);
    // Ints 18, 19 and 20 of a record laid out like the blinking-search
    // block: threshold factor, brightness shift, marking value.
    virtual int SetParameter(const int* iWerte);
    virtual int GetParameter(int* iWerte);
    virtual int LogText(const char* text, int id);

    CI2Matrix* ebeneRot = nullptr;
    CI2Matrix* ebeneGruen = nullptr;
    CI2Matrix* ebeneBlau = nullptr;
    CBereich_Offset* bereich = nullptr;
    int ebenenZeilen = 0;
    int ebenenSpalten = 0;
    int hoehe = 0;
    int breite = 0;
    OwnedI2Matrix markenWaagerecht;
    OwnedI2Matrix markenSenkrecht;
    OwnedI2Matrix ausschnitt;
    OwnedI2Matrix transponiert;
    CI2Matrix* aktuelleEbene = nullptr;
    int schwellenFaktor = 20;
    int helligkeitsShift = 4;
    int markierungsWert = 2;
    std::unique_ptr<CTimeTable> zeitTabelle;

private:
    // Binds the run's inputs; false when they cannot be searched.
    [[nodiscard]] bool Binden(CBereich_Offset* b, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau);
    // A run that hands its marks to ausgabe and passes every failure on.
    template <class Ausgabe>
    [[nodiscard]] int Lauf(CBereich_Offset* b, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau, Ausgabe&& ausgabe);
    // The marking passes over the three planes.
    void Markieren();
    // Vertical marks transposed back into the working area's layout.
    void SenkrechtZurueck();
    [[nodiscard]] bool Treffer(std::size_t p) const;
};
