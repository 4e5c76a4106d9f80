#pragma once

#include "BildDWT01.h"
#include "BildFFT01.h"
#include "CBereich.h"
#include "HoughTransformation000.h"
#include "CI2Matrix.h"
#include "CPunktWertVektor.h"
#include "CTimeTable.h"
#include "FassadenCode.h"
#include "ProzessPrmListe2.h"
#include "RekursiverTiefpass.h"

#include <cstdint>
#include <memory>

// General image-algorithm facade. Callers address the operations by their
// place in the interface, so new operations go in at their position and
// existing ones never move. The filter operations (smoothing, rank, row and
// normalised box filters) and the drop clustering answer the int codes their
// filter objects throw (2 when a filter object finds no memory for its
// buffers, 7 a window the image cannot hold, 8 images of other sizes); a
// std::bad_alloc of any other allocation of theirs is not caught and reaches
// the caller. Elsewhere int codes thrown by the objects the facade runs, and
// allocation failures, reach the caller, and the timing log then keeps only
// what was written before the throw. The stripe-parallel operations are all
// or nothing: their stripes take no memory, so a failed allocation leaves
// the caller's images as they were; what fails throws its code as an int (2
// for a failed allocation), and nothing leaves their team.
//
// Images are plain records owned by the caller; positions and sizes passed
// as int pairs are {row, column} and {rows, cols}.
class BildAlgorithmenInterface {
public:
    BildAlgorithmenInterface() = default;
    virtual ~BildAlgorithmenInterface() = default;

    [[nodiscard]] virtual int Version(int* major, int* minor, int* build) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;

    // Parameter blocks by id; unknown ids change and write nothing.
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int SetGwMax(int gwMax) = 0;
    [[nodiscard]] virtual int GetGwMax(int* gwMax) = 0;
    [[nodiscard]] virtual int SetAnzahlThreads(int anzahl) = 0;
    [[nodiscard]] virtual int GetAnzahlThreads(int* anzahl) = 0;
    [[nodiscard]] virtual int PrmGeaendert(int id) = 0;
    [[nodiscard]] virtual int PrmGeaendertLoeschen(int id) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* n, int* m) = 0;
    // name must hold 256 characters.
    [[nodiscard]] virtual int PrmName(int id, char* name) = 0;
    [[nodiscard]] virtual int PrmStandardName(int id, char* name) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    // Block exchange with a parameter list under the key {2, id, variant}.
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int variante) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloecke(ProzessPrmListe2* liste, int variante) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* varianten, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int PrmIdListe(int kapazitaet, int* anzahl, int* ids) = 0;
    // Angle steps and distance bins of a Hough accumulator for the image; 2,
    // the size as it was, when the set-up could not have the tables the
    // Hough block asks for.
    [[nodiscard]] virtual int HoughRaumGroesse(const CI2Matrix* bild, int* groesse) = 0;

    // Conversions between image forms (sizes equal and positive, else
    // nothing happens); s is a shift count.
    [[nodiscard]] virtual int KonvertiereRGB16NachRGB888Lut(const C3I2Matrizen* src, C3I1Matrix* dst, const uint16_t* lut,
                                              int last) = 0;
    [[nodiscard]] virtual int KonvertiereGrau8NachGrau16Lut(const CI1Matrix* src, CI2Matrix* dst, const uint16_t* lut) = 0;
    [[nodiscard]] virtual int KonvertiereRGB888NachRGBA(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int KonvertiereRGB16NachEbenen(const C3I2Matrix* src, C3I2Matrizen* dst) = 0;
    [[nodiscard]] virtual int KonvertiereRGB888NachEbenen8(const C3I1Matrix* src, C3I1Matrizen* dst) = 0;
    [[nodiscard]] virtual int KonvertiereRGBA8NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereRGB16NachRGBA8(const C3I2Matrizen* src, C3I1Matrix* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereRGB888NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereRGB16NachRGB888(const C3I2Matrizen* src, C3I1Matrix* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereRGB888NachRGB16Verschachtelt(const C3I1Matrix* src, C3I2Matrix* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereEbenen8NachEbenen16(const C3I1Matrizen* src, C3I2Matrizen* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereGrau32NachGrau16(const CI4Matrix* src, CI2Matrix* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereGrau16NachGrau32(const CI2Matrix* src, CI4Matrix* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereGrau16NachGrau8(const CI2Matrix* src, CI1Matrix* dst, int s) = 0;
    [[nodiscard]] virtual int KonvertiereGrau8NachGrau16(const CI1Matrix* src, CI2Matrix* dst, int s) = 0;
    // Hands src's buffer to dst; 1 when src's alpha state is 0.
    [[nodiscard]] virtual int BildVerschiebung(C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int BildInitAlfaKanal(C3I1Matrix* bild, int modus) = 0;
    [[nodiscard]] virtual int BildResetAlfaKanal(C3I1Matrix* bild, int modus) = 0;
    [[nodiscard]] virtual int BildKonvertierungBereich(const CBereich* bereich, const CI1Matrix* src, CI2Matrix* dst, int s) = 0;

    // Rotation and mirroring; regions are clamped to the source.
    [[nodiscard]] virtual int BildDrehen(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra) = 0;
    [[nodiscard]] virtual int BildSpiegelnRGB888(int typ, const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int BildSpiegeln(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra) = 0;
    [[nodiscard]] virtual int BereichDrehen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BereichTransponieren(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int SpiegelnHorizontalRGB888(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int BereichSpiegelnHorizontal(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int SpiegelnVertikalRGB888(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int BereichSpiegelnVertikal(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int Drehen180RGB888(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int BereichDrehen180(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;

    // Copies, crops and pastes.
    [[nodiscard]] virtual int BereichKopierenRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst) = 0;
    [[nodiscard]] virtual int BereichKopieren16(const int* pos, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int KopierenRGB888(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int KopierenRGB16(const C3I2Matrizen* src, C3I2Matrizen* dst) = 0;
    [[nodiscard]] virtual int BildCopy(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt = 0) = 0;
    [[nodiscard]] virtual int BildCopy8Bit(const CI1Matrix* src, CI1Matrix* dst) = 0;
    [[nodiscard]] virtual int BildShrinkRGB(const int* pos, C3I2Matrizen* bild, const int* groesse) = 0;
    [[nodiscard]] virtual int BildShrink(const int* pos, CI2Matrix* bild, const int* groesse) = 0;
    [[nodiscard]] virtual int BildEinfuegen(const int* pos, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BildZentriertEinfuegen(const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BildEinfuegenUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst) = 0;
    // -1 when the region does not lie inside dst.
    [[nodiscard]] virtual int BildInBereichEinfuegen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int KreisKopieren(const CKreisBereich* kreis, const CI2Matrix* src, const int* zentrum,
                              CI2Matrix* dst) = 0;
    // 1 when nothing is left to copy.
    [[nodiscard]] virtual int BereichKopierenNachPosition(const CBereich* bereich, const CI2Matrix* src, const int* pos,
                                            CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BildEinfuegenAbSchwelleRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst, int t0,
                                           int t1, int t2) = 0;
    [[nodiscard]] virtual int BildEinfuegenAbSchwelle(const int* pos, const CI2Matrix* src, CI2Matrix* dst, int t) = 0;
    [[nodiscard]] virtual int BildEinfuegenAbSchwelleRGBUmPunkt(const int* zentrum, const C3I2Matrizen* src, C3I2Matrizen* dst,
                                                  int t0, int t1, int t2) = 0;
    [[nodiscard]] virtual int BildEinfuegenAbSchwelleUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst,
                                               int t) = 0;
    [[nodiscard]] virtual int BildXorEinfuegen(int unbenutzt, const int* pos, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BildXorEinfuegenUmPunkt(int unbenutzt, const int* zentrum, const CI2Matrix* src,
                                        CI2Matrix* dst) = 0;

    // Grey-value arithmetic. A is the first image, B the second, W a weight
    // image; "into B" operations overwrite B, the "Links" forms overwrite A.
    [[nodiscard]] virtual int GrauwertShiftLinksBegrenzt(int s, int max, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int GrauwertShiftLinks(int s, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int GrauwertShiftRechts(int s, CI2Matrix* bild, int modus) = 0;
    [[nodiscard]] virtual int GrauwertAdditionRGBBegrenzt(int offset, int max, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int GrauwertAddition(int offset, C3I2Matrizen* bild, int modus) = 0;
    [[nodiscard]] virtual int GrauwertAdditionBegrenzt(int offset, int max, CI2Matrix* bild, int modus) = 0;
    [[nodiscard]] virtual int GrauwertAdditionGrau(int offset, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int GrauwertMultiplikation(float faktor, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int Invertierung(int m, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int PunkteEinzeichnen(int marke, const CPunktWertVektor* punkte, CI2Matrix* bild, int typ) = 0;
    [[nodiscard]] virtual int BildKonstantSetzen(int wert, CI2Matrix* bild, int modus) = 0;
    [[nodiscard]] virtual int GrauwertBetragsDifferenz(int ref, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int GrauwertBetragsDifferenzGrau(int ref, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int DynamikbereichAnpassung(int low, int high, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int DynamikbereichAnpassungGrau(int low, int high, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int ZeilenRotation(int n, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SpaltenRotation(int n, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int KehrwertBildBayer(const int* zaehler, int s, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int KehrwertBild(int zaehler, int s, CI2Matrix* bild, int modus) = 0;
    [[nodiscard]] virtual int BildMaximum(const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildMinimum(const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildUnd(const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildOder(const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildXor(const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildGewichtetUeberlagern(int k, const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildUeberblenden(int k, const CI2Matrix* a, CI2Matrix* b, const CI2Matrix* w) = 0;
    [[nodiscard]] virtual int GewichtetesMittel(int wA, int wB, const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildGewichtetUeberlagernLinks(int k, CI2Matrix* a, const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildUeberblendenLinks(int k, CI2Matrix* a, const CI2Matrix* b, const CI2Matrix* w) = 0;
    [[nodiscard]] virtual int GewichtetesMittelLinks(int wA, int wB, CI2Matrix* a, const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildAddition(int offset, const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    [[nodiscard]] virtual int BildDifferenzMitOffset(int offset, const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    [[nodiscard]] virtual int BildDifferenzPlus(const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    [[nodiscard]] virtual int BildDifferenzGroesserNull2(int max, const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    [[nodiscard]] virtual int BildBetragsDifferenz(const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    [[nodiscard]] virtual int GruenDifferenz(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c,
                               int typ) = 0;
    [[nodiscard]] virtual int BildAdditionLinks(int offset, CI2Matrix* a, const CI2Matrix* b, int modus) = 0;
    [[nodiscard]] virtual int BildDifferenzMitOffset_L(int offset, CI2Matrix* a, const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildDifferenzPlus_L(CI2Matrix* a, const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildDifferenzGroesserNull2_L(int max, CI2Matrix* a, const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int DetailVerstaerkung(int max, int s, int rauschen, int limit, int gs, int gain, CI2Matrix* a,
                                   const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int DetailAddition(int max, int s, int rauschen, int limit, int gs, int gain, CI2Matrix* a,
                               const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildVerhaeltnis(int k, int o, const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildVerhaeltnisLinks(int k, int o, CI2Matrix* a, const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildProdukt(int k, const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildProduktShift(int s, const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int BildVerstaerkungMitOffset(int max, int o, CI2Matrix* a, const CI2Matrix* b) = 0;
    [[nodiscard]] virtual int WurzelNormierung(int n, int unbenutzt, const CI2Matrix* a, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int WurzelNormierungLinks(int n, int unbenutzt, CI2Matrix* a, const CI2Matrix* b) = 0;

    // Fourier and wavelet pictures: 1 when a size lies outside the engines or
    // the output is smaller than the input (nothing written).
    [[nodiscard]] virtual int FFTVektorBetragsSpektrum(const IVektor* v, IVektor* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTVektorBetragsSpektrumZentriert(const IVektor* v, IVektor* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTBetragsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTVektorPhasenSpektrum(const IVektor* v, IVektor* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTVektorPhasenSpektrumZentriert(const IVektor* v, IVektor* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTPhasenSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTVektorHinUndRueck(const IVektor* v, IVektor* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTRueckTransformation(const CI2Matrix* betrag, const CI2Matrix* phase, CI2Matrix* aus) = 0;
    [[nodiscard]] virtual int FFTBildZentrieren(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTFaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTWienerEntfaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTLeistungsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTAutoKorrelation(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTKreuzKorrelation(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTZeilenBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTZeilenBetragsSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTZeilenPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTZeilenPhasenSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTZeilenHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTVektorBetragsSpektrumGesamt(const IVektor* v, IVektor* aus, int variante) = 0;
    [[nodiscard]] virtual int FFTVektorPhasenSpektrumGesamt(const IVektor* v, IVektor* aus, int variante) = 0;
    [[nodiscard]] virtual int WaveletTransformation2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    [[nodiscard]] virtual int WaveletHinUndRueck2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    [[nodiscard]] virtual int WaveletZeilenNormiert(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    [[nodiscard]] virtual int WaveletZeilen(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    [[nodiscard]] virtual int WaveletZeilenHinUndRueck(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    // Hough accumulator of an image (mode 1 weighted, 2 weighted and split,
    // else counting), and the lines of a peak list drawn back; both 0, but
    // 2 with the accumulator untouched when the transform found no memory,
    // and 2 with nothing drawn when the set-up could not have the block's
    // tables.
    [[nodiscard]] virtual int HoughTransformieren(int a, CI2Matrix* bild, CI2Matrix* akkumulator, int modus) = 0;
    [[nodiscard]] virtual int HoughLinienZeichnen(int marke, int xorSchalter, double toleranz, CI2Matrix* bild,
                                    const CPunktWertVektor* liste, int x) = 0;

    // Curvature-guided smoothing over the whole image (source and target of
    // one size), colour-difference, chromaticity and hue-marking transforms
    // of three planes in place, and edge, gradient and contrast measures.
    // All return 0 except the Bayer markings (1 when the kernel reports so).
    [[nodiscard]] virtual int KruemmungsGlaettung(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt) = 0;
    [[nodiscard]] virtual int KruemmungsGlaettungMitSchwelle(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt) = 0;
    [[nodiscard]] virtual int KruemmungsGlaettungMitOffset(int offset, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int KruemmungsGlaettungVarianten(const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int FarbDifferenzenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                      int maximum) = 0;
    [[nodiscard]] virtual int FarbDifferenzenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                       int maximum) = 0;
    [[nodiscard]] virtual int FarbPaarDifferenzen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                    int maximum) = 0;
    [[nodiscard]] virtual int FarbAbweichungen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                 int maximum) = 0;
    [[nodiscard]] virtual int FarbAbweichungsBetraege(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r) = 0;
    [[nodiscard]] virtual int GegenfarbenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                  int maximum) = 0;
    [[nodiscard]] virtual int GegenfarbenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                   int maximum) = 0;
    [[nodiscard]] virtual int LogFarbDifferenzen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum, int laenge) = 0;
    [[nodiscard]] virtual int LogFarbDifferenzenZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum, int laenge) = 0;
    [[nodiscard]] virtual int Chromatizitaet(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    [[nodiscard]] virtual int ChromatizitaetZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    [[nodiscard]] virtual int ChromatizitaetSumme(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    [[nodiscard]] virtual int ChromatizitaetSummeZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    [[nodiscard]] virtual int ChromatizitaetZweiteEbene(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    [[nodiscard]] virtual int ChromatizitaetZweiteEbeneZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    [[nodiscard]] virtual int ChromatizitaetDreiEbenen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    [[nodiscard]] virtual int FarbMarkierung(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz, int marke,
                               int toleranz) = 0;
    [[nodiscard]] virtual int FarbMarkierungBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke, int toleranz) = 0;
    [[nodiscard]] virtual int FarbMarkierungLoeschen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz, int marke,
                                       int toleranz) = 0;
    [[nodiscard]] virtual int FarbMarkierungLoeschenBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke,
                                            int toleranz) = 0;
    // Type 1 distance-2 gradient, 2 neighbour contrast, 3 relative contrast,
    // 4 contrast, 5 cross difference, else the gradient magnitude.
    [[nodiscard]] virtual int KantenMass(const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int GradientBetragBayer(const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int GradientKreuzDifferenz(const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int GradientX(const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int GradientXBayer(const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int GradientY(const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int GradientYBayer(const CI2Matrix* src, CI2Matrix* dst) = 0;
    // Type 1 the harmonic form, else the sum of curvature and gradient.
    [[nodiscard]] virtual int DiagonalMass(const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int KreuzMass(const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    // Measure images of Bayer mosaics (activity type 1 gradient, 2
    // diagonal, 3 mean, else upper; direction parts type 1 halved) and
    // first and second differences with an offset. All return 0.
    [[nodiscard]] virtual int DiagonalMasseBayer(int phase, const CI2Matrix* src, C3I2Matrizen* dst) = 0;
    [[nodiscard]] virtual int AktivitaetBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int GruenGewichtetBayer(int phase, const CI2Matrix* src, const CI2Matrix* fuehrung, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int RichtungsAnteilBilder(int d, const CI2Matrix* src, C3I2Matrizen* dst, int typ) = 0;
    [[nodiscard]] virtual int DifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int DifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int ZweiteDifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int ZweiteDifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) = 0;

    // Resampling: subsampling from a start, the three Bayer planes of a
    // mosaic (step rounded down to even), and the two-thirds reductions
    // (method 1 or negative: the banded 4:2:2:1 kernels; 0: the 9:3:3:1
    // blocks from the start; 209 and 210 return 1 for other methods).
    [[nodiscard]] virtual int Unterabtasten(int step, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BayerUnterabtastenRGB(int step, int flags, const CI2Matrix* src, CI2Matrix* t1, CI2Matrix* t2,
                                      CI2Matrix* t3) = 0;
    // Reductions of Bayer mosaics that keep the pattern: cell selection and
    // binning of n x n cells from a start, halves (type 1 weighted from the
    // phase, 2 weighted from (0, 0), else twelfths), thirds, quarters (type
    // 1 weighted, 2 corners, else filtered), halves and quarters with a
    // black level (type 1 plain weights; the other type updates the level),
    // and the in-place colour shift. All return 0.
    [[nodiscard]] virtual int ZellenAuswahlBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BinningMittelBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int HalbierenAuswahlBayer(int phase, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int FarbVerschiebungBayer(int faktor, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int BinningBayer(int faktor, int unbenutzt, int artH, int artV, int y0, int x0, const CI2Matrix* src,
                             CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BinningSchwarzBayer(int faktor, int unbenutzt, int artH, int artV, int schwarz, int y0, int x0,
                                    const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int HalbierenBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int DrittelBayer(int phase, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int ViertelBayerBereich(int unbenutzt, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int ViertelBayer(int unbenutzt, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int HalbierenSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int ViertelSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int ZweiDrittelRGB24(int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst, int method) = 0;
    [[nodiscard]] virtual int ZweiDrittel8Bit(int y0, int x0, const CI1Matrix* src, CI1Matrix* dst, int method) = 0;
    [[nodiscard]] virtual int ZweiDrittel16Bit(int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int method) = 0;
    // Block binning of h x w blocks from (y0, x0); all return 0. Type 1 of
    // the sums limits them to the facade's maximum, type 2 takes square
    // blocks with bias.
    [[nodiscard]] virtual int BinningMittelRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int BinningMittel16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int BinningSummeRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    [[nodiscard]] virtual int BinningSumme16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int BinningSummeOffset16(int h, int w, int y0, int x0, int schwarz, const CI2Matrix* src,
                                     CI2Matrix* dst, int typ) = 0;

    // Bayer colour planes: by phase, or beside, below or diagonal to the
    // pattern type's site (types outside 0 .. 3 take phase 0).
    [[nodiscard]] virtual int FarbebeneAusBayer(int phase, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    [[nodiscard]] virtual int FarbebeneInBayer(int phase, const CI2Matrix* ebene, CI2Matrix* bayer) = 0;
    [[nodiscard]] virtual int ErsteFarbebene(int phase, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    [[nodiscard]] virtual int FarbebeneNachbarSpalte(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    [[nodiscard]] virtual int FarbebeneNachbarZeile(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    [[nodiscard]] virtual int FarbebeneDiagonal(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    // Scaling by a / b: repetition, doubling (type 0 bilinear, 1 detail,
    // else detail and sharpening), the dispatchers by method (1 for a or b
    // below 1 or sizes that do not fit the method), the Bayer form plane by
    // plane, and scaling through repetition, optional smoothing (1 box, else
    // Gauss) and subsampling on 16-bit work images. A work image or plane
    // buffer that finds no memory also answers 1, and any failure of the
    // Bayer form leaves its target as it was.
    [[nodiscard]] virtual int PixelVervielfachen(int k, const CI2Matrix* src, CI2Matrix* dst) = 0;
    [[nodiscard]] virtual int PixelVerdopplung(int maximum, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    [[nodiscard]] virtual int SkalierenRGB24(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method) = 0;
    [[nodiscard]] virtual int Skalieren8Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method) = 0;
    [[nodiscard]] virtual int Skalieren16Bit(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) = 0;
    [[nodiscard]] virtual int SkalierenBayer(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) = 0;
    [[nodiscard]] virtual int SkalierenRGB24UeberEbenen(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method) = 0;
    [[nodiscard]] virtual int Skalieren8BitUeber16Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method) = 0;
    [[nodiscard]] virtual int SkalierenUeberVervielfachung(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) = 0;
    // Tone coding of three planes (type 1 looks a 0 up as 1) and the
    // square-root coding of one image into n-bit codes.
    virtual int SRGBKodierung(int bereich, C3I2Matrizen* bild, int typ) = 0;
    virtual int SRGBDekodierung(int bereich, C3I2Matrizen* bild, int typ) = 0;
    [[nodiscard]] virtual int GammaKodierung(double gamma, int bereich, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int GammaDekodierung(double gamma, int bereich, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int WurzelKodierung(int bereich, int bits, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int WurzelDekodierung(int bereich, int bits, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int WurzelKodierungSimulation(int bereich, int bits, CI2Matrix* bild) = 0;
    // Smoothing per Bayer colour plane or on the whole image with one of four kinds,
    // and deconvolution of order 1 to 3 with the same kind as the blur model
    // (y = 2x - Kx, 3x - 3Kx + K^2x, 4x - 6Kx + 4K^2x - K^3x, offset a keeping the
    // intermediate differences non-negative). A Gauss length outside 1 ..
    // cols - 2 (and rows - 2) of the filtered image or plane is refused with 1;
    // a variant or order outside 1 .. 3 copies in to out as BildCopy does.
    [[nodiscard]] virtual int GaussFilterFarbebenen(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int GaussFilterFarbebenenInPlace(int laenge, CI2Matrix* bild, int flag) = 0;
    [[nodiscard]] virtual int GaussFilterFarbebene(int phase, int laenge, CI2Matrix* bild, int flag) = 0;
    [[nodiscard]] virtual int GaussEntfaltungFarbebenen(int variante, int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                          int flag) = 0;
    [[nodiscard]] virtual int GaussEntfaltungFarbebenen1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int GaussEntfaltungFarbebenen2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int GaussEntfaltungFarbebenen3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenFilterFarbebenen(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenEntfaltungFarbebenen(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                           int flag) = 0;
    [[nodiscard]] virtual int KastenEntfaltungFarbebenen1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenEntfaltungFarbebenen2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenEntfaltungFarbebenen3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int GaussFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int GaussEntfaltungBild(int variante, int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                    int flag) = 0;
    [[nodiscard]] virtual int GaussEntfaltungBild1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int GaussEntfaltungBild2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int GaussEntfaltungBild3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                     int flag) = 0;
    [[nodiscard]] virtual int KastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenSummeBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int KastenFilterNormiertBild(int radius, const CI2Matrix* in, CI2Matrix* out, const CI2Matrix* divisor,
                                         int flag) = 0;
    [[nodiscard]] virtual int KastenFilterGewichtetBild(int radius, const CI2Matrix* in, CI2Matrix* out,
                                          const CI2Matrix* divisor, const CI2Matrix* gewichte, int flag) = 0;
    [[nodiscard]] virtual int AKastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int AKastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                      int flag) = 0;
    [[nodiscard]] virtual int AKastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int AKastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int AKastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    // Rank, outlier and checkerboard filters. The rank filters answer their
    // filter's refusal (8 sizes differ, 7 a window wider than the image less
    // two), the output then as it was; the outlier corrections return 0 and
    // read block 2100 (threshold in thousandths of GwMax).
    [[nodiscard]] virtual int MedianFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int AusreisserKorrekturZeilen(CI2Matrix* bild, int flag) = 0;
    [[nodiscard]] virtual int AusreisserKorrekturBM(CI2Matrix* bild, int flag) = 0;
    [[nodiscard]] virtual int MinimumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int MaximumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int SchachbrettFilter(int a, const CI2Matrix* in, CI2Matrix* out, int typ) = 0;
    [[nodiscard]] virtual int SchachbrettDifferenzFilter(int paritaet, int offset, const CI2Matrix* in, CI2Matrix* out) = 0;
    [[nodiscard]] virtual int GaussSchaerfungsFilter(int maximum, const CI2Matrix* in, CI2Matrix* out) = 0;
    // Row and column filters (the Gauss row pass returns 1 for a length or
    // sizes it refuses; the box passes answer 7 and 8 as their filter
    // refuses, the output as it was),
    // and the recursive temporal low-pass over a frame sequence: initialise with
    // the first frame, then step with each further one (block 1100); the
    // reference and weight images stay in the facade between calls. Reading
    // them into an image of another size, or stepping before the first
    // initialisation, returns 1; an initialisation that throws (memory ran
    // out) leaves none.
    [[nodiscard]] virtual int GaussZeilenFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int ZeilenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int ZeilenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int SpaltenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int SpaltenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int InitRekursivenTiefpassReferenz(const CI2Matrix* bild, int flag) = 0;
    [[nodiscard]] virtual int GetRekursivenTiefpassReferenz(CI2Matrix* out) = 0;
    [[nodiscard]] virtual int GetRekursivenTiefpassTPBild(CI2Matrix* out) = 0;
    [[nodiscard]] virtual int RekursiverTiefpassStep(CI2Matrix* bild, int variante) = 0;
    // Convolution with a kernel image, and deconvolution with it as the blur
    // model (the maximum is also the offset); dispatchers by kind (0 box, 1
    // Gauss, 2 even box, 10 box and 11 Gauss per colour plane).
    [[nodiscard]] virtual int FaltungMittelwertfreiBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out) = 0;
    [[nodiscard]] virtual int FaltungNormiertBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out) = 0;
    [[nodiscard]] virtual int FilterkernEntfaltungBild(int variante, int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                         CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int FilterkernEntfaltungBild1(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                          int flag) = 0;
    [[nodiscard]] virtual int FilterkernEntfaltungBild2(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                          int flag) = 0;
    [[nodiscard]] virtual int FilterkernEntfaltungBild3(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                          int flag) = 0;
    [[nodiscard]] virtual int GlaettungNachArt(int art, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int EntfaltungNachArt(int art, int ordnung, int offset, int groesse, const CI2Matrix* in,
                                  CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int EntfaltungNachArt1(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int EntfaltungNachArt2(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    [[nodiscard]] virtual int EntfaltungNachArt3(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    // Thresholds (a negative replacement keeps the samples it would
    // replace), labelling (method 1 drop clustering, else pixel
    // clustering), label outlines and minima, directional extrema (bits 1
    // rows, 2 columns, 4 and 8 the diagonals; combination 1 OR, else AND),
    // local maxima, point lists beside a threshold, and the region search
    // around a seed (types 0 .. 3; 1 when the search fails). All else 0.
    [[nodiscard]] virtual int Schwellwert(int schwelle, int tief, int hoch, CI2Matrix* bild, int unbenutzt) = 0;
    [[nodiscard]] virtual int SchwellwertRGB(int schwelle, int tief, int hoch, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int SchwellwertBand(int unten, int oben, int wertUnter, int wertIn, int wertUeber, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int ClusterungNachMethode(int schwelle, CI2Matrix* ein, CI2Matrix* labels, int methode) = 0;
    [[nodiscard]] virtual int ClusterKonturenBild(const CI2Matrix* labels, CI2Matrix* aus) = 0;
    [[nodiscard]] virtual int MinimaClusterListe(CI2Matrix* bild, CI2Matrix* labels, CPunktWertVektor* liste, int unbenutzt) = 0;
    [[nodiscard]] virtual int ClusterMinimaListe(const CI2Matrix* werte, const CI2Matrix* labels, CPunktWertVektor* liste) = 0;
    [[nodiscard]] virtual int MinimaClusterVereinigungBild(CI2Matrix* bild, int n, CI2Matrix* labels, int* anzahl,
                                             CI2Matrix* aus, int unbenutzt) = 0;
    [[nodiscard]] virtual int ExtremaRichtungen(int richtungen, int kombination, int minimum, int maximum, const CI2Matrix* ein,
                                  CI2Matrix* aus) = 0;
    [[nodiscard]] virtual int MaximaListe(int radius, const CI2Matrix* bild, CPunktWertVektor* liste, int unbenutzt) = 0;
    [[nodiscard]] virtual int MaximaBild(int radius, const CI2Matrix* ein, CI2Matrix* aus, int unbenutzt) = 0;
    [[nodiscard]] virtual int PunkteSchwellwert(int schwelle, int unterFlag, int ueberFlag, const CI2Matrix* bild,
                                  CPunktWertVektor* liste) = 0;
    [[nodiscard]] virtual int PunkteSchwellwertRGB(int schwelle, int unterFlag, int ueberFlag, const C3I2Matrizen* bild,
                                     CPunktWertVektor* liste) = 0;
    [[nodiscard]] virtual int BereichsSucheNachTyp(int unten, int oben, int breite, int hoehe, const int* saat,
                                     const CI2Matrix* bild, CBereich* bereich, int typ) = 0;
    // Look-up tables of last index n (n + 1 entries; 256 for the 8-bit
    // curves). Knot records and lists are the doubles of a LUT block from
    // double 3 and from double 0.
    [[nodiscard]] virtual int LookUpTransformation2RGB(int n, const uint16_t* lut, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int LookUpTransformation2(int n, const uint16_t* lut, CI2Matrix* bild, int unbenutzt) = 0;
    [[nodiscard]] virtual int LookUpTransformation2InversRGB(int n, const uint16_t* lut, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int LookUpTransformation2Invers(int n, const uint16_t* lut, CI2Matrix* bild, int unbenutzt) = 0;
    [[nodiscard]] virtual int LutAusParameterBlock(int n, uint16_t* lut, int block) = 0;
    [[nodiscard]] virtual int LutStreckung(int start, int ende, int letzter, uint16_t* lut) = 0;
    [[nodiscard]] virtual int LutGroesseZuTyp(int maximum, int typ, int* letzter, int* groesster) = 0;
    [[nodiscard]] virtual int EinheitsLut(int n, uint16_t* lut, int unbenutzt) = 0;
    [[nodiscard]] virtual int GaussKurve(int n, uint16_t* lut, double hoehe, double breite) = 0;
    [[nodiscard]] virtual int PotenzKurveNormiert(int n, double exponent, uint16_t* lut) = 0;
    [[nodiscard]] virtual int PotenzKurve(int n, double exponent, uint16_t* lut) = 0;
    [[nodiscard]] virtual int ExpKurve(int n, uint16_t* lut) = 0;
    [[nodiscard]] virtual int LogKurve(int n, uint16_t* lut) = 0;
    [[nodiscard]] virtual int InverseLut(int n, const uint16_t* lut, uint16_t* invers) = 0;
    [[nodiscard]] virtual int ZweiSegmentKurveBegrenzt(int n, const double* knoten, uint16_t* lut) = 0;
    [[nodiscard]] virtual int ZweiSegmentKurveUnterDiagonale(int n, const double* knoten, uint16_t* lut) = 0;
    [[nodiscard]] virtual int DreiSegmentKurve(int n, const double* knoten, uint16_t* lut) = 0;
    [[nodiscard]] virtual int BezierSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut) = 0;
    [[nodiscard]] virtual int GeradenSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut) = 0;
    [[nodiscard]] virtual int SRGBKurve(int n, uint16_t* lut, double unbenutzt) = 0;
    [[nodiscard]] virtual int ZweiSegmentKurveMonoton(int n, const double* knoten, uint16_t* lut) = 0;
    [[nodiscard]] virtual int WurzelKurve8Bit(int n, uint16_t* lut) = 0;
    virtual int QuadratKurve8Bit(int n, uint16_t* lut, int unbenutzt) = 0;
    [[nodiscard]] virtual int StandardKurve128(int maximum, uint16_t* lut) = 0;
    [[nodiscard]] virtual int WurzelBitbreite(int n, uint16_t* lut) = 0;
    // White balance from a white triple (336 planes, 337 Bayer mosaic of
    // pattern type 1 .. 4, mode 1 in floating point), scaling of a
    // reference to a target about an offset, and dark-image ("black") and
    // gain-image ("white") shading correction of 8-bit and 16-bit images
    // (mode 1 keeps clipped samples); 1 when an image differs in size from
    // the one it corrects, else 0. 341 runs 340 on the facade's stripes;
    // 346 computes the gain image from a white target (1 when the sizes
    // are unequal or odd, or too many samples are clipped).
    [[nodiscard]] virtual int WeissAbgleichRGB(int max, const double* weiss, int offset, CI2Matrix* p, CI2Matrix* q,
                                 CI2Matrix* r) = 0;
    [[nodiscard]] virtual int WeissAbgleich(int max, const double* weiss, int typ, int offset, CI2Matrix* bild, int modus) = 0;
    [[nodiscard]] virtual int ZielwertSkalierung(int max, int b, int x, int c, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int BlackShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel, int modus) = 0;
    [[nodiscard]] virtual int BlackShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus) = 0;
    [[nodiscard]] virtual int BlackShadingParallel(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus) = 0;
    [[nodiscard]] virtual int WhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* gain) = 0;
    [[nodiscard]] virtual int WhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* gain) = 0;
    [[nodiscard]] virtual int BlackWhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel,
                                      const CI2Matrix* gain, int modus) = 0;
    [[nodiscard]] virtual int BlackWhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel,
                                  const CI2Matrix* gain, int modus) = 0;
    [[nodiscard]] virtual int ShadingVerstaerkungsbildBerechnen(int max, int offset, const CI2Matrix* weiss, CI2Matrix* gain) = 0;
    // Test images from block 1600: patterns 0 .. 18 into three planes
    // (noise with seeds int 11, + 1, + 2), 0 .. 12 and 14 .. 19 into one
    // image; random mosaics coloured from a source; the fixed kernels and
    // their sizes; signal-dependent noise. All return 0; unknown types
    // change nothing.
    [[nodiscard]] virtual int TestbildErzeugenRGB(int typ, C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int TestbildErzeugen(int typ, CI2Matrix* bild) = 0;
    virtual int ZufallsmosaikRGB(const C3I2Matrizen* quelle, C3I2Matrizen* ziel) = 0;
    virtual int Zufallsmosaik(const CI2Matrix* quelle, CI2Matrix* ziel) = 0;
    [[nodiscard]] virtual int FilterkernErzeugen(int typ, CI2Matrix* kern) = 0;
    [[nodiscard]] virtual int FilterkernGroesse(int typ, int* groesse) = 0;
    [[nodiscard]] virtual int ZufallsmosaikMitParametern(int unbenutzt, int seed, int breite, int hoehe, int schwelle,
                                           const CI2Matrix* quelle, CI2Matrix* ziel) = 0;
    [[nodiscard]] virtual int SchrotrauschenAddieren(int max, int seed, CI2Matrix* bild) = 0;
    // Region statistics; a kernel's refusal leaves the record as it was.
    // The Block forms take their region from blocks 1800 and 1900.
    [[nodiscard]] virtual int KreisBildInfo2(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo2* info) = 0;
    [[nodiscard]] virtual int KreisBildInfo(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo* info) = 0;
    [[nodiscard]] virtual int BayerGradientStatistik(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo5* info) = 0;
    [[nodiscard]] virtual int GradientStatistik(const CBereich* bereich, const CI2Matrix* bild, CBildInfo5* info) = 0;
    [[nodiscard]] virtual int BayerPotenzMittel(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo4* info) = 0;
    [[nodiscard]] virtual int PotenzMittel(const CBereich* bereich, const CI2Matrix* bild, CBildInfo4* info) = 0;
    [[nodiscard]] virtual int BayerNachbarDifferenz(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo3* info) = 0;
    [[nodiscard]] virtual int NachbarDifferenz(const CBereich* bereich, const CI2Matrix* bild, CBildInfo3* info) = 0;
    [[nodiscard]] virtual int BayerBildInfo2(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo2* info) = 0;
    [[nodiscard]] virtual int BereichBildInfo2(const CBereich* bereich, const CI2Matrix* bild, CBildInfo2* info) = 0;
    [[nodiscard]] virtual int BayerBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info) = 0;
    [[nodiscard]] virtual int BereichBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info) = 0;
    [[nodiscard]] virtual int BayerLogBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info) = 0;
    [[nodiscard]] virtual int LogBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info) = 0;
    [[nodiscard]] virtual int BayerDifferenzBildInfo(const CBereich_Offset* bereich, const CI2Matrix* a, const CI2Matrix* b,
                                       CBildInfo* info) = 0;
    [[nodiscard]] virtual int DifferenzBildInfo(const CBereich* bereich, const CI2Matrix* a, const CI2Matrix* b,
                                  CBildInfo* info) = 0;
    [[nodiscard]] virtual int WertBereich(int wert, const CI2Matrix* bild, CBereich* bereich) = 0;
    [[nodiscard]] virtual int WertBildInfo2(int schluessel, const CI2Matrix* marken, CBildInfo2* info) = 0;
    [[nodiscard]] virtual int BlockBildInfo2(const CI2Matrix* bild, CBildInfo2* info) = 0;
    [[nodiscard]] virtual int BlockBildInfo(const CI2Matrix* bild, CBildInfo* info) = 0;
    [[nodiscard]] virtual int BlockBayerBildInfo2(const CI2Matrix* bild, CBildInfo2* info) = 0;
    [[nodiscard]] virtual int BlockBayerBildInfo(const CI2Matrix* bild, CBildInfo* info) = 0;
    [[nodiscard]] virtual int BlockKreisBildInfo2(const CI2Matrix* bild, CBildInfo2* info) = 0;
    [[nodiscard]] virtual int BlockKreisBildInfo(const CI2Matrix* bild, CBildInfo* info) = 0;
    // Histograms, percentiles and mean colours (type 1 weighted, 2 relative
    // to plane 1).
    [[nodiscard]] virtual int FarbMittelwert(int n, const C3I2Matrizen* bild, double* farbe, int typ) = 0;
    [[nodiscard]] virtual int Histogramm(int maxWert, const CI2Matrix* bild, int klassen, int* zaehler) = 0;
    [[nodiscard]] virtual int Perzentil(int n, double prozent, const CI2Matrix* bild, int* stufe) = 0;
    [[nodiscard]] virtual int BayerPerzentil(int n, double prozent, const CI2Matrix* bild, int* stufen) = 0;
    [[nodiscard]] virtual int FarbHistogramm2D(int max, const C3I2Matrizen* bild, C3I2Matrizen* histogramm) = 0;
    [[nodiscard]] virtual int LogChromaHistogramm(int offset, int max, const C3I2Matrizen* bild, CI2Matrix* histogramm) = 0;

    // The caller must not delete the log.
    virtual CTimeTable* GetTimeTable() = 0;
};

class BildAlgorithmenInterface1 : public BildAlgorithmenInterface {
public:
    static constexpr int kAnzahlBloecke = 16;
    static constexpr int kMaxInt = 40;
    static constexpr int kMaxDouble = 40;

    BildAlgorithmenInterface1();
    ~BildAlgorithmenInterface1() override;
    BildAlgorithmenInterface1(const BildAlgorithmenInterface1&) = delete;
    BildAlgorithmenInterface1& operator=(const BildAlgorithmenInterface1&) = delete;

    [[nodiscard]] int Version(int* major, int* minor, int* build) override;
    [[nodiscard]] int Reserviert() override;

    [[nodiscard]] int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) override;
    int HolePrmWerte(int id, int* iWerte, double* dWerte) override;
    int SetGwMax(int gwMax) override;
    [[nodiscard]] int GetGwMax(int* gwMax) override;
    [[nodiscard]] int SetAnzahlThreads(int anzahl) override;
    [[nodiscard]] int GetAnzahlThreads(int* anzahl) override;
    [[nodiscard]] int PrmGeaendert(int id) override;
    [[nodiscard]] int PrmGeaendertLoeschen(int id) override;
    [[nodiscard]] int PrmGroesse(int id, int* n, int* m) override;
    [[nodiscard]] int PrmName(int id, char* name) override;
    [[nodiscard]] int PrmStandardName(int id, char* name) override;
    [[nodiscard]] int SetzePrmName(int id, const char* name) override;
    [[nodiscard]] int PrmNameZuId(int* id, const char* name) override;
    [[nodiscard]] int SchreibePrmBlock(int id, int variante, ProzessPrmListe2* liste) override;
    [[nodiscard]] int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int variante) override;
    [[nodiscard]] int LesePrmBlock(int id, int variante, ProzessPrmListe2* liste) override;
    [[nodiscard]] int LeseAllePrmBloecke(ProzessPrmListe2* liste, int variante) override;
    [[nodiscard]] int LoeschePrmBlock(int id, int variante, ProzessPrmListe2* liste) override;
    [[nodiscard]] int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* varianten, ProzessPrmListe2* liste) override;
    [[nodiscard]] int PrmIdListe(int kapazitaet, int* anzahl, int* ids) override;
    [[nodiscard]] int HoughRaumGroesse(const CI2Matrix* bild, int* groesse) override;

    // Conversions between image forms (sizes equal and positive, else
    // nothing happens); s is a shift count.
    [[nodiscard]] int KonvertiereRGB16NachRGB888Lut(const C3I2Matrizen* src, C3I1Matrix* dst, const uint16_t* lut,
                                      int last) override;
    [[nodiscard]] int KonvertiereGrau8NachGrau16Lut(const CI1Matrix* src, CI2Matrix* dst, const uint16_t* lut) override;
    [[nodiscard]] int KonvertiereRGB888NachRGBA(const C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int KonvertiereRGB16NachEbenen(const C3I2Matrix* src, C3I2Matrizen* dst) override;
    [[nodiscard]] int KonvertiereRGB888NachEbenen8(const C3I1Matrix* src, C3I1Matrizen* dst) override;
    [[nodiscard]] int KonvertiereRGBA8NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s) override;
    [[nodiscard]] int KonvertiereRGB16NachRGBA8(const C3I2Matrizen* src, C3I1Matrix* dst, int s) override;
    [[nodiscard]] int KonvertiereRGB888NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s) override;
    [[nodiscard]] int KonvertiereRGB16NachRGB888(const C3I2Matrizen* src, C3I1Matrix* dst, int s) override;
    [[nodiscard]] int KonvertiereRGB888NachRGB16Verschachtelt(const C3I1Matrix* src, C3I2Matrix* dst, int s) override;
    [[nodiscard]] int KonvertiereEbenen8NachEbenen16(const C3I1Matrizen* src, C3I2Matrizen* dst, int s) override;
    [[nodiscard]] int KonvertiereGrau32NachGrau16(const CI4Matrix* src, CI2Matrix* dst, int s) override;
    [[nodiscard]] int KonvertiereGrau16NachGrau32(const CI2Matrix* src, CI4Matrix* dst, int s) override;
    [[nodiscard]] int KonvertiereGrau16NachGrau8(const CI2Matrix* src, CI1Matrix* dst, int s) override;
    [[nodiscard]] int KonvertiereGrau8NachGrau16(const CI1Matrix* src, CI2Matrix* dst, int s) override;
    // Hands src's buffer to dst; 1 when src's alpha state is 0.
    [[nodiscard]] int BildVerschiebung(C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int BildInitAlfaKanal(C3I1Matrix* bild, int modus) override;
    [[nodiscard]] int BildResetAlfaKanal(C3I1Matrix* bild, int modus) override;
    [[nodiscard]] int BildKonvertierungBereich(const CBereich* bereich, const CI1Matrix* src, CI2Matrix* dst, int s) override;

    // Rotation and mirroring; regions are clamped to the source.
    [[nodiscard]] int BildDrehen(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra) override;
    [[nodiscard]] int BildSpiegelnRGB888(int typ, const C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int BildSpiegeln(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra) override;
    [[nodiscard]] int BereichDrehen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int BereichTransponieren(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int SpiegelnHorizontalRGB888(const C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int BereichSpiegelnHorizontal(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int SpiegelnVertikalRGB888(const C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int BereichSpiegelnVertikal(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int Drehen180RGB888(const C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int BereichDrehen180(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;

    // Copies, crops and pastes.
    [[nodiscard]] int BereichKopierenRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst) override;
    [[nodiscard]] int BereichKopieren16(const int* pos, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int KopierenRGB888(const C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int KopierenRGB16(const C3I2Matrizen* src, C3I2Matrizen* dst) override;
    [[nodiscard]] int BildCopy(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt = 0) override;
    [[nodiscard]] int BildCopy8Bit(const CI1Matrix* src, CI1Matrix* dst) override;
    [[nodiscard]] int BildShrinkRGB(const int* pos, C3I2Matrizen* bild, const int* groesse) override;
    [[nodiscard]] int BildShrink(const int* pos, CI2Matrix* bild, const int* groesse) override;
    [[nodiscard]] int BildEinfuegen(const int* pos, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int BildZentriertEinfuegen(const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int BildEinfuegenUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst) override;
    // -1 when the region does not lie inside dst.
    [[nodiscard]] int BildInBereichEinfuegen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int KreisKopieren(const CKreisBereich* kreis, const CI2Matrix* src, const int* zentrum,
                      CI2Matrix* dst) override;
    // 1 when nothing is left to copy.
    [[nodiscard]] int BereichKopierenNachPosition(const CBereich* bereich, const CI2Matrix* src, const int* pos,
                                    CI2Matrix* dst) override;
    [[nodiscard]] int BildEinfuegenAbSchwelleRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst, int t0,
                                   int t1, int t2) override;
    [[nodiscard]] int BildEinfuegenAbSchwelle(const int* pos, const CI2Matrix* src, CI2Matrix* dst, int t) override;
    [[nodiscard]] int BildEinfuegenAbSchwelleRGBUmPunkt(const int* zentrum, const C3I2Matrizen* src, C3I2Matrizen* dst,
                                          int t0, int t1, int t2) override;
    [[nodiscard]] int BildEinfuegenAbSchwelleUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst,
                                       int t) override;
    [[nodiscard]] int BildXorEinfuegen(int unbenutzt, const int* pos, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int BildXorEinfuegenUmPunkt(int unbenutzt, const int* zentrum, const CI2Matrix* src,
                                CI2Matrix* dst) override;

    [[nodiscard]] int GrauwertShiftLinksBegrenzt(int s, int max, CI2Matrix* bild) override;
    [[nodiscard]] int GrauwertShiftLinks(int s, CI2Matrix* bild) override;
    [[nodiscard]] int GrauwertShiftRechts(int s, CI2Matrix* bild, int modus) override;
    [[nodiscard]] int GrauwertAdditionRGBBegrenzt(int offset, int max, C3I2Matrizen* bild) override;
    [[nodiscard]] int GrauwertAddition(int offset, C3I2Matrizen* bild, int modus) override;
    [[nodiscard]] int GrauwertAdditionBegrenzt(int offset, int max, CI2Matrix* bild, int modus) override;
    [[nodiscard]] int GrauwertAdditionGrau(int offset, CI2Matrix* bild) override;
    [[nodiscard]] int GrauwertMultiplikation(float faktor, CI2Matrix* bild) override;
    [[nodiscard]] int Invertierung(int m, CI2Matrix* bild) override;
    [[nodiscard]] int PunkteEinzeichnen(int marke, const CPunktWertVektor* punkte, CI2Matrix* bild, int typ) override;
    [[nodiscard]] int BildKonstantSetzen(int wert, CI2Matrix* bild, int modus) override;
    [[nodiscard]] int GrauwertBetragsDifferenz(int ref, C3I2Matrizen* bild) override;
    [[nodiscard]] int GrauwertBetragsDifferenzGrau(int ref, CI2Matrix* bild) override;
    [[nodiscard]] int DynamikbereichAnpassung(int low, int high, C3I2Matrizen* bild) override;
    [[nodiscard]] int DynamikbereichAnpassungGrau(int low, int high, CI2Matrix* bild) override;
    [[nodiscard]] int ZeilenRotation(int n, CI2Matrix* bild) override;
    [[nodiscard]] int SpaltenRotation(int n, CI2Matrix* bild) override;
    [[nodiscard]] int KehrwertBildBayer(const int* zaehler, int s, CI2Matrix* bild) override;
    [[nodiscard]] int KehrwertBild(int zaehler, int s, CI2Matrix* bild, int modus) override;
    [[nodiscard]] int BildMaximum(const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildMinimum(const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildUnd(const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildOder(const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildXor(const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildGewichtetUeberlagern(int k, const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildUeberblenden(int k, const CI2Matrix* a, CI2Matrix* b, const CI2Matrix* w) override;
    [[nodiscard]] int GewichtetesMittel(int wA, int wB, const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildGewichtetUeberlagernLinks(int k, CI2Matrix* a, const CI2Matrix* b) override;
    [[nodiscard]] int BildUeberblendenLinks(int k, CI2Matrix* a, const CI2Matrix* b, const CI2Matrix* w) override;
    [[nodiscard]] int GewichtetesMittelLinks(int wA, int wB, CI2Matrix* a, const CI2Matrix* b) override;
    [[nodiscard]] int BildAddition(int offset, const CI2Matrix* a, CI2Matrix* b, int modus) override;
    [[nodiscard]] int BildDifferenzMitOffset(int offset, const CI2Matrix* a, CI2Matrix* b, int modus) override;
    [[nodiscard]] int BildDifferenzPlus(const CI2Matrix* a, CI2Matrix* b, int modus) override;
    [[nodiscard]] int BildDifferenzGroesserNull2(int max, const CI2Matrix* a, CI2Matrix* b, int modus) override;
    [[nodiscard]] int BildBetragsDifferenz(const CI2Matrix* a, CI2Matrix* b, int modus) override;
    [[nodiscard]] int GruenDifferenz(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c,
                       int typ) override;
    [[nodiscard]] int BildAdditionLinks(int offset, CI2Matrix* a, const CI2Matrix* b, int modus) override;
    [[nodiscard]] int BildDifferenzMitOffset_L(int offset, CI2Matrix* a, const CI2Matrix* b) override;
    [[nodiscard]] int BildDifferenzPlus_L(CI2Matrix* a, const CI2Matrix* b) override;
    [[nodiscard]] int BildDifferenzGroesserNull2_L(int max, CI2Matrix* a, const CI2Matrix* b) override;
    [[nodiscard]] int DetailVerstaerkung(int max, int s, int rauschen, int limit, int gs, int gain, CI2Matrix* a,
                           const CI2Matrix* b) override;
    [[nodiscard]] int DetailAddition(int max, int s, int rauschen, int limit, int gs, int gain, CI2Matrix* a,
                       const CI2Matrix* b) override;
    [[nodiscard]] int BildVerhaeltnis(int k, int o, const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildVerhaeltnisLinks(int k, int o, CI2Matrix* a, const CI2Matrix* b) override;
    [[nodiscard]] int BildProdukt(int k, const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildProduktShift(int s, const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int BildVerstaerkungMitOffset(int max, int o, CI2Matrix* a, const CI2Matrix* b) override;
    [[nodiscard]] int WurzelNormierung(int n, int unbenutzt, const CI2Matrix* a, CI2Matrix* b) override;
    [[nodiscard]] int WurzelNormierungLinks(int n, int unbenutzt, CI2Matrix* a, const CI2Matrix* b) override;

    [[nodiscard]] int FFTVektorBetragsSpektrum(const IVektor* v, IVektor* aus, int variante) override;
    [[nodiscard]] int FFTBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTVektorBetragsSpektrumZentriert(const IVektor* v, IVektor* aus, int variante) override;
    [[nodiscard]] int FFTBetragsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTVektorPhasenSpektrum(const IVektor* v, IVektor* aus, int variante) override;
    [[nodiscard]] int FFTPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTVektorPhasenSpektrumZentriert(const IVektor* v, IVektor* aus, int variante) override;
    [[nodiscard]] int FFTPhasenSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTVektorHinUndRueck(const IVektor* v, IVektor* aus, int variante) override;
    [[nodiscard]] int FFTHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTRueckTransformation(const CI2Matrix* betrag, const CI2Matrix* phase, CI2Matrix* aus) override;
    [[nodiscard]] int FFTBildZentrieren(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTFaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTWienerEntfaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTLeistungsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTAutoKorrelation(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTKreuzKorrelation(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTZeilenBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTZeilenBetragsSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTZeilenPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTZeilenPhasenSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTZeilenHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    [[nodiscard]] int FFTVektorBetragsSpektrumGesamt(const IVektor* v, IVektor* aus, int variante) override;
    [[nodiscard]] int FFTVektorPhasenSpektrumGesamt(const IVektor* v, IVektor* aus, int variante) override;
    [[nodiscard]] int WaveletTransformation2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    [[nodiscard]] int WaveletHinUndRueck2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    [[nodiscard]] int WaveletZeilenNormiert(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    [[nodiscard]] int WaveletZeilen(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    [[nodiscard]] int WaveletZeilenHinUndRueck(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    [[nodiscard]] int HoughTransformieren(int a, CI2Matrix* bild, CI2Matrix* akkumulator, int modus) override;
    [[nodiscard]] int HoughLinienZeichnen(int marke, int xorSchalter, double toleranz, CI2Matrix* bild,
                            const CPunktWertVektor* liste, int x) override;

    // Curvature-guided smoothing over the whole image (source and target of
    // one size), colour-difference, chromaticity and hue-marking transforms
    // of three planes in place, and edge, gradient and contrast measures.
    // All return 0 except the Bayer markings (1 when the kernel reports so).
    [[nodiscard]] int KruemmungsGlaettung(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt) override;
    [[nodiscard]] int KruemmungsGlaettungMitSchwelle(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt) override;
    [[nodiscard]] int KruemmungsGlaettungMitOffset(int offset, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int KruemmungsGlaettungVarianten(const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int FarbDifferenzenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                              int maximum) override;
    [[nodiscard]] int FarbDifferenzenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                               int maximum) override;
    [[nodiscard]] int FarbPaarDifferenzen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                            int maximum) override;
    [[nodiscard]] int FarbAbweichungen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                         int maximum) override;
    [[nodiscard]] int FarbAbweichungsBetraege(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r) override;
    [[nodiscard]] int GegenfarbenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                          int maximum) override;
    [[nodiscard]] int GegenfarbenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                           int maximum) override;
    [[nodiscard]] int LogFarbDifferenzen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum, int laenge) override;
    [[nodiscard]] int LogFarbDifferenzenZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum, int laenge) override;
    [[nodiscard]] int Chromatizitaet(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    [[nodiscard]] int ChromatizitaetZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    [[nodiscard]] int ChromatizitaetSumme(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    [[nodiscard]] int ChromatizitaetSummeZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    [[nodiscard]] int ChromatizitaetZweiteEbene(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    [[nodiscard]] int ChromatizitaetZweiteEbeneZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    [[nodiscard]] int ChromatizitaetDreiEbenen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    [[nodiscard]] int FarbMarkierung(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz, int marke,
                       int toleranz) override;
    [[nodiscard]] int FarbMarkierungBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke, int toleranz) override;
    [[nodiscard]] int FarbMarkierungLoeschen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz, int marke,
                               int toleranz) override;
    [[nodiscard]] int FarbMarkierungLoeschenBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke,
                                    int toleranz) override;
    // Type 1 distance-2 gradient, 2 neighbour contrast, 3 relative contrast,
    // 4 contrast, 5 cross difference, else the gradient magnitude.
    [[nodiscard]] int KantenMass(const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int GradientBetragBayer(const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int GradientKreuzDifferenz(const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int GradientX(const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int GradientXBayer(const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int GradientY(const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int GradientYBayer(const CI2Matrix* src, CI2Matrix* dst) override;
    // Type 1 the harmonic form, else the sum of curvature and gradient.
    [[nodiscard]] int DiagonalMass(const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int KreuzMass(const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    // Measure images of Bayer mosaics (activity type 1 gradient, 2
    // diagonal, 3 mean, else upper; direction parts type 1 halved) and
    // first and second differences with an offset. All return 0.
    [[nodiscard]] int DiagonalMasseBayer(int phase, const CI2Matrix* src, C3I2Matrizen* dst) override;
    [[nodiscard]] int AktivitaetBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int GruenGewichtetBayer(int phase, const CI2Matrix* src, const CI2Matrix* fuehrung, CI2Matrix* dst) override;
    [[nodiscard]] int RichtungsAnteilBilder(int d, const CI2Matrix* src, C3I2Matrizen* dst, int typ) override;
    [[nodiscard]] int DifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int DifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int ZweiteDifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int ZweiteDifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) override;

    // Resampling: subsampling from a start, the three Bayer planes of a
    // mosaic (step rounded down to even), and the two-thirds reductions
    // (method 1 or negative: the banded 4:2:2:1 kernels; 0: the 9:3:3:1
    // blocks from the start; 209 and 210 return 1 for other methods).
    [[nodiscard]] int Unterabtasten(int step, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int BayerUnterabtastenRGB(int step, int flags, const CI2Matrix* src, CI2Matrix* t1, CI2Matrix* t2,
                              CI2Matrix* t3) override;
    // Reductions of Bayer mosaics that keep the pattern: cell selection and
    // binning of n x n cells from a start, halves (type 1 weighted from the
    // phase, 2 weighted from (0, 0), else twelfths), thirds, quarters (type
    // 1 weighted, 2 corners, else filtered), halves and quarters with a
    // black level (type 1 plain weights; the other type updates the level),
    // and the in-place colour shift. All return 0.
    [[nodiscard]] int ZellenAuswahlBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int BinningMittelBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int HalbierenAuswahlBayer(int phase, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int FarbVerschiebungBayer(int faktor, CI2Matrix* bild) override;
    [[nodiscard]] int BinningBayer(int faktor, int unbenutzt, int artH, int artV, int y0, int x0, const CI2Matrix* src,
                     CI2Matrix* dst) override;
    [[nodiscard]] int BinningSchwarzBayer(int faktor, int unbenutzt, int artH, int artV, int schwarz, int y0, int x0,
                            const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int HalbierenBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int DrittelBayer(int phase, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int ViertelBayerBereich(int unbenutzt, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int ViertelBayer(int unbenutzt, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int HalbierenSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int ViertelSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int ZweiDrittelRGB24(int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst, int method) override;
    [[nodiscard]] int ZweiDrittel8Bit(int y0, int x0, const CI1Matrix* src, CI1Matrix* dst, int method) override;
    [[nodiscard]] int ZweiDrittel16Bit(int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int method) override;
    // Block binning of h x w blocks from (y0, x0); all return 0. Type 1 of
    // the sums limits them to the facade's maximum, type 2 takes square
    // blocks with bias.
    [[nodiscard]] int BinningMittelRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int BinningMittel16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int BinningSummeRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst) override;
    [[nodiscard]] int BinningSumme16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int BinningSummeOffset16(int h, int w, int y0, int x0, int schwarz, const CI2Matrix* src,
                             CI2Matrix* dst, int typ) override;

    // Bayer colour planes: by phase, or beside, below or diagonal to the
    // pattern type's site (types outside 0 .. 3 take phase 0).
    [[nodiscard]] int FarbebeneAusBayer(int phase, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    [[nodiscard]] int FarbebeneInBayer(int phase, const CI2Matrix* ebene, CI2Matrix* bayer) override;
    [[nodiscard]] int ErsteFarbebene(int phase, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    [[nodiscard]] int FarbebeneNachbarSpalte(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    [[nodiscard]] int FarbebeneNachbarZeile(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    [[nodiscard]] int FarbebeneDiagonal(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    // Scaling by a / b: repetition, doubling (type 0 bilinear, 1 detail,
    // else detail and sharpening), the dispatchers by method (1 for a or b
    // below 1 or sizes that do not fit the method), the Bayer form plane by
    // plane, and scaling through repetition, optional smoothing (1 box, else
    // Gauss) and subsampling on 16-bit work images. A work image or plane
    // buffer that finds no memory also answers 1, and any failure of the
    // Bayer form leaves its target as it was.
    [[nodiscard]] int PixelVervielfachen(int k, const CI2Matrix* src, CI2Matrix* dst) override;
    [[nodiscard]] int PixelVerdopplung(int maximum, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    [[nodiscard]] int SkalierenRGB24(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method) override;
    [[nodiscard]] int Skalieren8Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method) override;
    int Skalieren16Bit(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) override;
    [[nodiscard]] int SkalierenBayer(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) override;
    [[nodiscard]] int SkalierenRGB24UeberEbenen(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method) override;
    [[nodiscard]] int Skalieren8BitUeber16Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method) override;
    [[nodiscard]] int SkalierenUeberVervielfachung(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) override;
    // Tone coding of three planes (type 1 looks a 0 up as 1) and the
    // square-root coding of one image into n-bit codes.
    int SRGBKodierung(int bereich, C3I2Matrizen* bild, int typ) override;
    int SRGBDekodierung(int bereich, C3I2Matrizen* bild, int typ) override;
    [[nodiscard]] int GammaKodierung(double gamma, int bereich, C3I2Matrizen* bild) override;
    [[nodiscard]] int GammaDekodierung(double gamma, int bereich, C3I2Matrizen* bild) override;
    [[nodiscard]] int WurzelKodierung(int bereich, int bits, CI2Matrix* bild) override;
    [[nodiscard]] int WurzelDekodierung(int bereich, int bits, CI2Matrix* bild) override;
    [[nodiscard]] int WurzelKodierungSimulation(int bereich, int bits, CI2Matrix* bild) override;
    // Smoothing per Bayer colour plane or on the whole image with one of four kinds,
    // and deconvolution of order 1 to 3 with the same kind as the blur model
    // (y = 2x - Kx, 3x - 3Kx + K^2x, 4x - 6Kx + 4K^2x - K^3x, offset a keeping the
    // intermediate differences non-negative). A Gauss length outside 1 ..
    // cols - 2 (and rows - 2) of the filtered image or plane is refused with 1;
    // a variant or order outside 1 .. 3 copies in to out as BildCopy does.
    [[nodiscard]] int GaussFilterFarbebenen(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int GaussFilterFarbebenenInPlace(int laenge, CI2Matrix* bild, int flag) override;
    [[nodiscard]] int GaussFilterFarbebene(int phase, int laenge, CI2Matrix* bild, int flag) override;
    [[nodiscard]] int GaussEntfaltungFarbebenen(int variante, int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                  int flag) override;
    [[nodiscard]] int GaussEntfaltungFarbebenen1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int GaussEntfaltungFarbebenen2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int GaussEntfaltungFarbebenen3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenFilterFarbebenen(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenEntfaltungFarbebenen(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                   int flag) override;
    [[nodiscard]] int KastenEntfaltungFarbebenen1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenEntfaltungFarbebenen2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenEntfaltungFarbebenen3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int GaussFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int GaussEntfaltungBild(int variante, int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                            int flag) override;
    [[nodiscard]] int GaussEntfaltungBild1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int GaussEntfaltungBild2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int GaussEntfaltungBild3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                             int flag) override;
    [[nodiscard]] int KastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenSummeBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int KastenFilterNormiertBild(int radius, const CI2Matrix* in, CI2Matrix* out, const CI2Matrix* divisor,
                                 int flag) override;
    [[nodiscard]] int KastenFilterGewichtetBild(int radius, const CI2Matrix* in, CI2Matrix* out, const CI2Matrix* divisor,
                                  const CI2Matrix* gewichte, int flag) override;
    [[nodiscard]] int AKastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int AKastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                              int flag) override;
    [[nodiscard]] int AKastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int AKastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int AKastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    // Rank, outlier and checkerboard filters. The rank filters answer their
    // filter's refusal (8 sizes differ, 7 a window wider than the image less
    // two), the output then as it was; the outlier corrections return 0 and
    // read block 2100 (threshold in thousandths of GwMax).
    [[nodiscard]] int MedianFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int AusreisserKorrekturZeilen(CI2Matrix* bild, int flag) override;
    int AusreisserKorrekturBM(CI2Matrix* bild, int flag) override;
    [[nodiscard]] int MinimumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int MaximumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int SchachbrettFilter(int a, const CI2Matrix* in, CI2Matrix* out, int typ) override;
    [[nodiscard]] int SchachbrettDifferenzFilter(int paritaet, int offset, const CI2Matrix* in, CI2Matrix* out) override;
    [[nodiscard]] int GaussSchaerfungsFilter(int maximum, const CI2Matrix* in, CI2Matrix* out) override;
    // Row and column filters (the Gauss row pass returns 1 for a length or
    // sizes it refuses; the box passes answer 7 and 8 as their filter
    // refuses, the output as it was),
    // and the recursive temporal low-pass over a frame sequence: initialise with
    // the first frame, then step with each further one (block 1100); the
    // reference and weight images stay in the facade between calls. Reading
    // them into an image of another size, or stepping before the first
    // initialisation, returns 1; an initialisation that throws (memory ran
    // out) leaves none.
    [[nodiscard]] int GaussZeilenFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int ZeilenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int ZeilenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int SpaltenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int SpaltenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int InitRekursivenTiefpassReferenz(const CI2Matrix* bild, int flag) override;
    [[nodiscard]] int GetRekursivenTiefpassReferenz(CI2Matrix* out) override;
    [[nodiscard]] int GetRekursivenTiefpassTPBild(CI2Matrix* out) override;
    [[nodiscard]] int RekursiverTiefpassStep(CI2Matrix* bild, int variante) override;
    // Convolution with a kernel image, and deconvolution with it as the blur
    // model (the maximum is also the offset); dispatchers by kind (0 box, 1
    // Gauss, 2 even box, 10 box and 11 Gauss per colour plane).
    [[nodiscard]] int FaltungMittelwertfreiBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out) override;
    [[nodiscard]] int FaltungNormiertBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out) override;
    [[nodiscard]] int FilterkernEntfaltungBild(int variante, int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                 CI2Matrix* out, int flag) override;
    [[nodiscard]] int FilterkernEntfaltungBild1(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                  int flag) override;
    [[nodiscard]] int FilterkernEntfaltungBild2(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                  int flag) override;
    [[nodiscard]] int FilterkernEntfaltungBild3(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                  int flag) override;
    [[nodiscard]] int GlaettungNachArt(int art, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int EntfaltungNachArt(int art, int ordnung, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out,
                          int flag) override;
    [[nodiscard]] int EntfaltungNachArt1(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int EntfaltungNachArt2(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    [[nodiscard]] int EntfaltungNachArt3(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    // Thresholds (a negative replacement keeps the samples it would
    // replace), labelling (method 1 drop clustering, else pixel
    // clustering), label outlines and minima, directional extrema (bits 1
    // rows, 2 columns, 4 and 8 the diagonals; combination 1 OR, else AND),
    // local maxima, point lists beside a threshold, and the region search
    // around a seed (types 0 .. 3; 1 when the search fails). All else 0.
    [[nodiscard]] int Schwellwert(int schwelle, int tief, int hoch, CI2Matrix* bild, int unbenutzt) override;
    [[nodiscard]] int SchwellwertRGB(int schwelle, int tief, int hoch, C3I2Matrizen* bild) override;
    [[nodiscard]] int SchwellwertBand(int unten, int oben, int wertUnter, int wertIn, int wertUeber, CI2Matrix* bild) override;
    [[nodiscard]] int ClusterungNachMethode(int schwelle, CI2Matrix* ein, CI2Matrix* labels, int methode) override;
    [[nodiscard]] int ClusterKonturenBild(const CI2Matrix* labels, CI2Matrix* aus) override;
    [[nodiscard]] int MinimaClusterListe(CI2Matrix* bild, CI2Matrix* labels, CPunktWertVektor* liste, int unbenutzt) override;
    [[nodiscard]] int ClusterMinimaListe(const CI2Matrix* werte, const CI2Matrix* labels, CPunktWertVektor* liste) override;
    [[nodiscard]] int MinimaClusterVereinigungBild(CI2Matrix* bild, int n, CI2Matrix* labels, int* anzahl,
                                     CI2Matrix* aus, int unbenutzt) override;
    [[nodiscard]] int ExtremaRichtungen(int richtungen, int kombination, int minimum, int maximum, const CI2Matrix* ein,
                          CI2Matrix* aus) override;
    [[nodiscard]] int MaximaListe(int radius, const CI2Matrix* bild, CPunktWertVektor* liste, int unbenutzt) override;
    [[nodiscard]] int MaximaBild(int radius, const CI2Matrix* ein, CI2Matrix* aus, int unbenutzt) override;
    [[nodiscard]] int PunkteSchwellwert(int schwelle, int unterFlag, int ueberFlag, const CI2Matrix* bild,
                          CPunktWertVektor* liste) override;
    [[nodiscard]] int PunkteSchwellwertRGB(int schwelle, int unterFlag, int ueberFlag, const C3I2Matrizen* bild,
                             CPunktWertVektor* liste) override;
    [[nodiscard]] int BereichsSucheNachTyp(int unten, int oben, int breite, int hoehe, const int* saat,
                             const CI2Matrix* bild, CBereich* bereich, int typ) override;
    // Look-up tables of last index n (n + 1 entries; 256 for the 8-bit
    // curves). Knot records and lists are the doubles of a LUT block from
    // double 3 and from double 0.
    [[nodiscard]] int LookUpTransformation2RGB(int n, const uint16_t* lut, C3I2Matrizen* bild) override;
    [[nodiscard]] int LookUpTransformation2(int n, const uint16_t* lut, CI2Matrix* bild, int unbenutzt) override;
    [[nodiscard]] int LookUpTransformation2InversRGB(int n, const uint16_t* lut, C3I2Matrizen* bild) override;
    [[nodiscard]] int LookUpTransformation2Invers(int n, const uint16_t* lut, CI2Matrix* bild, int unbenutzt) override;
    int LutAusParameterBlock(int n, uint16_t* lut, int block) override;
    [[nodiscard]] int LutStreckung(int start, int ende, int letzter, uint16_t* lut) override;
    [[nodiscard]] int LutGroesseZuTyp(int maximum, int typ, int* letzter, int* groesster) override;
    [[nodiscard]] int EinheitsLut(int n, uint16_t* lut, int unbenutzt) override;
    [[nodiscard]] int GaussKurve(int n, uint16_t* lut, double hoehe, double breite) override;
    [[nodiscard]] int PotenzKurveNormiert(int n, double exponent, uint16_t* lut) override;
    [[nodiscard]] int PotenzKurve(int n, double exponent, uint16_t* lut) override;
    [[nodiscard]] int ExpKurve(int n, uint16_t* lut) override;
    [[nodiscard]] int LogKurve(int n, uint16_t* lut) override;
    [[nodiscard]] int InverseLut(int n, const uint16_t* lut, uint16_t* invers) override;
    [[nodiscard]] int ZweiSegmentKurveBegrenzt(int n, const double* knoten, uint16_t* lut) override;
    int ZweiSegmentKurveUnterDiagonale(int n, const double* knoten, uint16_t* lut) override;
    int DreiSegmentKurve(int n, const double* knoten, uint16_t* lut) override;
    int BezierSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut) override;
    int GeradenSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut) override;
    int SRGBKurve(int n, uint16_t* lut, double unbenutzt) override;
    int ZweiSegmentKurveMonoton(int n, const double* knoten, uint16_t* lut) override;
    [[nodiscard]] int WurzelKurve8Bit(int n, uint16_t* lut) override;
    int QuadratKurve8Bit(int n, uint16_t* lut, int unbenutzt) override;
    [[nodiscard]] int StandardKurve128(int maximum, uint16_t* lut) override;
    [[nodiscard]] int WurzelBitbreite(int n, uint16_t* lut) override;
    // White balance from a white triple (336 planes, 337 Bayer mosaic of
    // pattern type 1 .. 4, mode 1 in floating point), scaling of a
    // reference to a target about an offset, and dark-image ("black") and
    // gain-image ("white") shading correction of 8-bit and 16-bit images
    // (mode 1 keeps clipped samples); 1 when an image differs in size from
    // the one it corrects, else 0. 341 runs 340 on the facade's stripes;
    // 346 computes the gain image from a white target (1 when the sizes
    // are unequal or odd, or too many samples are clipped).
    [[nodiscard]] int WeissAbgleichRGB(int max, const double* weiss, int offset, CI2Matrix* p, CI2Matrix* q,
                         CI2Matrix* r) override;
    [[nodiscard]] int WeissAbgleich(int max, const double* weiss, int typ, int offset, CI2Matrix* bild, int modus) override;
    [[nodiscard]] int ZielwertSkalierung(int max, int b, int x, int c, CI2Matrix* bild) override;
    [[nodiscard]] int BlackShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel, int modus) override;
    [[nodiscard]] int BlackShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus) override;
    [[nodiscard]] int BlackShadingParallel(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus) override;
    [[nodiscard]] int WhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* gain) override;
    [[nodiscard]] int WhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* gain) override;
    [[nodiscard]] int BlackWhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel,
                              const CI2Matrix* gain, int modus) override;
    [[nodiscard]] int BlackWhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel,
                          const CI2Matrix* gain, int modus) override;
    [[nodiscard]] int ShadingVerstaerkungsbildBerechnen(int max, int offset, const CI2Matrix* weiss, CI2Matrix* gain) override;
    [[nodiscard]] int TestbildErzeugenRGB(int typ, C3I2Matrizen* bild) override;
    [[nodiscard]] int TestbildErzeugen(int typ, CI2Matrix* bild) override;
    int ZufallsmosaikRGB(const C3I2Matrizen* quelle, C3I2Matrizen* ziel) override;
    int Zufallsmosaik(const CI2Matrix* quelle, CI2Matrix* ziel) override;
    [[nodiscard]] int FilterkernErzeugen(int typ, CI2Matrix* kern) override;
    [[nodiscard]] int FilterkernGroesse(int typ, int* groesse) override;
    [[nodiscard]] int ZufallsmosaikMitParametern(int unbenutzt, int seed, int breite, int hoehe, int schwelle,
                                   const CI2Matrix* quelle, CI2Matrix* ziel) override;
    [[nodiscard]] int SchrotrauschenAddieren(int max, int seed, CI2Matrix* bild) override;
    // Region statistics; a kernel's refusal leaves the record as it was.
    // The Block forms take their region from blocks 1800 and 1900.
    [[nodiscard]] int KreisBildInfo2(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo2* info) override;
    [[nodiscard]] int KreisBildInfo(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo* info) override;
    [[nodiscard]] int BayerGradientStatistik(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo5* info) override;
    [[nodiscard]] int GradientStatistik(const CBereich* bereich, const CI2Matrix* bild, CBildInfo5* info) override;
    [[nodiscard]] int BayerPotenzMittel(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo4* info) override;
    [[nodiscard]] int PotenzMittel(const CBereich* bereich, const CI2Matrix* bild, CBildInfo4* info) override;
    [[nodiscard]] int BayerNachbarDifferenz(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo3* info) override;
    [[nodiscard]] int NachbarDifferenz(const CBereich* bereich, const CI2Matrix* bild, CBildInfo3* info) override;
    [[nodiscard]] int BayerBildInfo2(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo2* info) override;
    [[nodiscard]] int BereichBildInfo2(const CBereich* bereich, const CI2Matrix* bild, CBildInfo2* info) override;
    [[nodiscard]] int BayerBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info) override;
    [[nodiscard]] int BereichBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info) override;
    [[nodiscard]] int BayerLogBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info) override;
    [[nodiscard]] int LogBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info) override;
    [[nodiscard]] int BayerDifferenzBildInfo(const CBereich_Offset* bereich, const CI2Matrix* a, const CI2Matrix* b,
                               CBildInfo* info) override;
    [[nodiscard]] int DifferenzBildInfo(const CBereich* bereich, const CI2Matrix* a, const CI2Matrix* b,
                                  CBildInfo* info) override;
    [[nodiscard]] int WertBereich(int wert, const CI2Matrix* bild, CBereich* bereich) override;
    [[nodiscard]] int WertBildInfo2(int schluessel, const CI2Matrix* marken, CBildInfo2* info) override;
    [[nodiscard]] int BlockBildInfo2(const CI2Matrix* bild, CBildInfo2* info) override;
    [[nodiscard]] int BlockBildInfo(const CI2Matrix* bild, CBildInfo* info) override;
    [[nodiscard]] int BlockBayerBildInfo2(const CI2Matrix* bild, CBildInfo2* info) override;
    [[nodiscard]] int BlockBayerBildInfo(const CI2Matrix* bild, CBildInfo* info) override;
    [[nodiscard]] int BlockKreisBildInfo2(const CI2Matrix* bild, CBildInfo2* info) override;
    [[nodiscard]] int BlockKreisBildInfo(const CI2Matrix* bild, CBildInfo* info) override;
    // Histograms, percentiles and mean colours (type 1 weighted, 2 relative
    // to plane 1).
    [[nodiscard]] int FarbMittelwert(int n, const C3I2Matrizen* bild, double* farbe, int typ) override;
    [[nodiscard]] int Histogramm(int maxWert, const CI2Matrix* bild, int klassen, int* zaehler) override;
    [[nodiscard]] int Perzentil(int n, double prozent, const CI2Matrix* bild, int* stufe) override;
    [[nodiscard]] int BayerPerzentil(int n, double prozent, const CI2Matrix* bild, int* stufen) override;
    [[nodiscard]] int FarbHistogramm2D(int max, const C3I2Matrizen* bild, C3I2Matrizen* histogramm) override;
    [[nodiscard]] int LogChromaHistogramm(int offset, int max, const C3I2Matrizen* bild, CI2Matrix* histogramm) override;

    CTimeTable* GetTimeTable() override;

    // Creates the wavelet object when there is none and hands it the wavelet
    // block while that block is marked changed; returns its argument.
    int WaveletEinrichten(int wert);
    // Creates the Hough object when there is none and rebuilds its tables
    // when the Hough block differs from them; returns its argument.
    int HoughEinrichten(int x);
    // Stripe split for the stripe-parallel runs: n = the stripe count (1 ..
    // 32) stripes of whole blocks of f source rows, the last one taking the
    // rest; n is written to *anzahl. 0.
    int StreifenRGB24(int f, const C3I1Matrix* src, C3I1Matrix* dst, int* anzahl);
    [[nodiscard]] int Streifen8Bit(int f, const CI1Matrix* src, CI1Matrix* dst, int* anzahl);
    int Streifen16Bit(int f, const CI2Matrix* src, CI2Matrix* dst, int* anzahl);

    // Size tests of two records: 1 when rows and columns agree.
    [[nodiscard]] int GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b);
    [[nodiscard]] int GleicheGroesse2(const CI2Matrix* a, const CI2Matrix* b);

private:
    struct PrmBlock {
        int iWerte[kMaxInt];
        double dWerte[kMaxDouble];
        bool geaendert;
        char name[256];
    };

    // Index of a block id in the block table, -1 for an unknown id.
    [[nodiscard]] static int BlockIndex(int id);
    // The measuring rectangle and disc of blocks 1800 and 1900.
    CBereich_Offset BlockBereich() const;
    // The stripe count that the views can hold.
    int StreifenZahl() const;
    // Runs lauf(k) for stripe 0 .. n - 1 on the calling thread when the
    // sequential flag is set, else on a team; a stripe's exception leaves as
    // its int code (see the class comment).
    template <class Lauf>
    void StreifenLauf(int n, Lauf lauf);
    // An 8-bit image widened into a 16-bit work image, work(in, out) on it,
    // and the result narrowed back when work returns 0; 1 without buffers.
    template <class Work>
    [[nodiscard]] int Ueber16Bit(const CI1Matrix* src, CI1Matrix* dst, Work work);
    [[nodiscard]] int Verdoppeln(int maximum, const CI2Matrix* src, CI2Matrix* dst, int typ);
    CKreisBereich BlockKreis() const;
    // After HoughEinrichten: the block asks for tables the set-up could not
    // have (memory ran out), so the object has none.
    bool HoughOhneTabellen() const;
    // Resets the log, writes "Start", runs the work and closes with the label.
    template <class Work>
    int Rahmen(const char* label, Work work);
    // A conversion in its frame; it runs only when both images are given.
    template <class Src, class Dst, class Kernel>
    [[nodiscard]] int Konvertierung(const Src* src, Dst* dst, Kernel kernel);

    // Copies the Fourier block into the object (in) or the object's values
    // into the block (out).
    void FourierBlockHinein();
    void FourierBlockHeraus();
    BildFFT01& Fourier();

    CTimeTable* timeTable;
    // Created by the first operation that needs them.
    std::unique_ptr<BildFFT01> fourier;
    std::unique_ptr<BildDWT01> wavelet;
    // The recursive low-pass of a frame sequence: its state (created by the
    // first initialisation, reconfigured by later ones), the reference frame
    // and the weight image, all kept between the calls of the sequence.
    std::unique_ptr<RekursiverTiefpass> tiefpass;
    OwnedI2Matrix tiefpassReferenz;
    OwnedI2Matrix tiefpassBild;
    std::unique_ptr<HoughTransformation000> hough;
    PrmBlock bloecke[kAnzahlBloecke];
    int gwMax;
    int anzahlStreifen;
    int sequentiell;
    // Views into the caller's images, filled by the stripe split.
    static constexpr int kMaxStreifen = 32;
    CI2Matrix quelle16[kMaxStreifen];
    CI2Matrix ziel16[kMaxStreifen];
    CI1Matrix quelle8[kMaxStreifen];
    CI1Matrix ziel8[kMaxStreifen];
    C3I1Matrix quelleRGB[kMaxStreifen];
    C3I1Matrix zielRGB[kMaxStreifen];
};

template <class Work>
int BildAlgorithmenInterface1::Rahmen(const char* label, Work work)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    static_cast<void>(timeTable->AddEntry(0, "Start"));  // a full log drops entries; never fails
    const int status = work();
    static_cast<void>(timeTable->AddEntry(1, label));  // a full log drops entries; never fails
    return status;
}

template <class Lauf>
void BildAlgorithmenInterface1::StreifenLauf(int n, Lauf lauf)
{
    // Each stripe reads only its own source rows and writes only its own
    // target rows, so the order of the calls cannot change the result.
    if (sequentiell) {
        for (int k = 0; k < n; ++k)
            lauf(k);
        return;
    }
    // Nothing may leave the team: a stripe's failure is carried out of it
    // and thrown on the calling thread once all stripes have ended.
    int status = 0;
#pragma omp parallel for schedule(static)
    for (int k = 0; k < n; ++k)
        MitCodeNach(status, [&] {
            lauf(k);
            return 0;
        });
    if (status != 0)
        throw status;
}

// The argument is not used; the commissioning facade passes 16383.
BildAlgorithmenInterface1* ErzeugeBildAlgorithmenInterface1(int unbenutzt);
