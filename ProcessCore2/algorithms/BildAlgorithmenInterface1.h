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

    virtual int Version(int* major, int* minor, int* build) = 0;
    virtual int Reserviert() = 0;

    // Parameter blocks by id; unknown ids change and write nothing.
    virtual int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) = 0;
    virtual int HolePrmWerte(int id, int* iWerte, double* dWerte) = 0;
    virtual int SetGwMax(int gwMax) = 0;
    virtual int GetGwMax(int* gwMax) = 0;
    virtual int SetAnzahlThreads(int anzahl) = 0;
    virtual int GetAnzahlThreads(int* anzahl) = 0;
    virtual int PrmGeaendert(int id) = 0;
    virtual int PrmGeaendertLoeschen(int id) = 0;
    virtual int PrmGroesse(int id, int* n, int* m) = 0;
    // name must hold 256 characters.
    virtual int PrmName(int id, char* name) = 0;
    virtual int PrmStandardName(int id, char* name) = 0;
    virtual int SetzePrmName(int id, const char* name) = 0;
    virtual int PrmNameZuId(int* id, const char* name) = 0;
    // Block exchange with a parameter list under the key {2, id, variant}.
    virtual int SchreibePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    virtual int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int variante) = 0;
    virtual int LesePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    virtual int LeseAllePrmBloecke(ProzessPrmListe2* liste, int variante) = 0;
    virtual int LoeschePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    virtual int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* varianten, ProzessPrmListe2* liste) = 0;
    virtual int PrmIdListe(int kapazitaet, int* anzahl, int* ids) = 0;
    // Angle steps and distance bins of a Hough accumulator for the image; 2,
    // the size as it was, when the set-up could not have the tables the
    // Hough block asks for.
    virtual int HoughRaumGroesse(const CI2Matrix* bild, int* groesse) = 0;

    // Conversions between image forms (sizes equal and positive, else
    // nothing happens); s is a shift count.
    virtual int KonvertiereRGB16NachRGB888Lut(const C3I2Matrizen* src, C3I1Matrix* dst, const uint16_t* lut,
                                              int last) = 0;
    virtual int KonvertiereGrau8NachGrau16Lut(const CI1Matrix* src, CI2Matrix* dst, const uint16_t* lut) = 0;
    virtual int KonvertiereRGB888NachRGBA(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int KonvertiereRGB16NachEbenen(const C3I2Matrix* src, C3I2Matrizen* dst) = 0;
    virtual int KonvertiereRGB888NachEbenen8(const C3I1Matrix* src, C3I1Matrizen* dst) = 0;
    virtual int KonvertiereRGBA8NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s) = 0;
    virtual int KonvertiereRGB16NachRGBA8(const C3I2Matrizen* src, C3I1Matrix* dst, int s) = 0;
    virtual int KonvertiereRGB888NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s) = 0;
    virtual int KonvertiereRGB16NachRGB888(const C3I2Matrizen* src, C3I1Matrix* dst, int s) = 0;
    virtual int KonvertiereRGB888NachRGB16Verschachtelt(const C3I1Matrix* src, C3I2Matrix* dst, int s) = 0;
    virtual int KonvertiereEbenen8NachEbenen16(const C3I1Matrizen* src, C3I2Matrizen* dst, int s) = 0;
    virtual int KonvertiereGrau32NachGrau16(const CI4Matrix* src, CI2Matrix* dst, int s) = 0;
    virtual int KonvertiereGrau16NachGrau32(const CI2Matrix* src, CI4Matrix* dst, int s) = 0;
    virtual int KonvertiereGrau16NachGrau8(const CI2Matrix* src, CI1Matrix* dst, int s) = 0;
    virtual int KonvertiereGrau8NachGrau16(const CI1Matrix* src, CI2Matrix* dst, int s) = 0;
    // Hands src's buffer to dst; 1 when src's alpha state is 0.
    virtual int BildVerschiebung(C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int BildInitAlfaKanal(C3I1Matrix* bild, int modus) = 0;
    virtual int BildResetAlfaKanal(C3I1Matrix* bild, int modus) = 0;
    virtual int BildKonvertierungBereich(const CBereich* bereich, const CI1Matrix* src, CI2Matrix* dst, int s) = 0;

    // Rotation and mirroring; regions are clamped to the source.
    virtual int BildDrehen(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra) = 0;
    virtual int BildSpiegelnRGB888(int typ, const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int BildSpiegeln(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra) = 0;
    virtual int BereichDrehen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int BereichTransponieren(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int SpiegelnHorizontalRGB888(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int BereichSpiegelnHorizontal(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int SpiegelnVertikalRGB888(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int BereichSpiegelnVertikal(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int Drehen180RGB888(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int BereichDrehen180(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;

    // Copies, crops and pastes.
    virtual int BereichKopierenRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst) = 0;
    virtual int BereichKopieren16(const int* pos, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int KopierenRGB888(const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int KopierenRGB16(const C3I2Matrizen* src, C3I2Matrizen* dst) = 0;
    virtual int BildCopy(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt = 0) = 0;
    virtual int BildCopy8Bit(const CI1Matrix* src, CI1Matrix* dst) = 0;
    virtual int BildShrinkRGB(const int* pos, C3I2Matrizen* bild, const int* groesse) = 0;
    virtual int BildShrink(const int* pos, CI2Matrix* bild, const int* groesse) = 0;
    virtual int BildEinfuegen(const int* pos, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int BildZentriertEinfuegen(const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int BildEinfuegenUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst) = 0;
    // -1 when the region does not lie inside dst.
    virtual int BildInBereichEinfuegen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int KreisKopieren(const CKreisBereich* kreis, const CI2Matrix* src, const int* zentrum,
                              CI2Matrix* dst) = 0;
    // 1 when nothing is left to copy.
    virtual int BereichKopierenNachPosition(const CBereich* bereich, const CI2Matrix* src, const int* pos,
                                            CI2Matrix* dst) = 0;
    virtual int BildEinfuegenAbSchwelleRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst, int t0,
                                           int t1, int t2) = 0;
    virtual int BildEinfuegenAbSchwelle(const int* pos, const CI2Matrix* src, CI2Matrix* dst, int t) = 0;
    virtual int BildEinfuegenAbSchwelleRGBUmPunkt(const int* zentrum, const C3I2Matrizen* src, C3I2Matrizen* dst,
                                                  int t0, int t1, int t2) = 0;
    virtual int BildEinfuegenAbSchwelleUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst,
                                               int t) = 0;
    virtual int BildXorEinfuegen(int unbenutzt, const int* pos, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int BildXorEinfuegenUmPunkt(int unbenutzt, const int* zentrum, const CI2Matrix* src,
                                        CI2Matrix* dst) = 0;

    // Grey-value arithmetic. A is the first image, B the second, W a weight
    // image; "into B" operations overwrite B, the "Links" forms overwrite A.
    virtual int GrauwertShiftLinksBegrenzt(int s, int max, CI2Matrix* bild) = 0;
    virtual int GrauwertShiftLinks(int s, CI2Matrix* bild) = 0;
    virtual int GrauwertShiftRechts(int s, CI2Matrix* bild, int modus) = 0;
    virtual int GrauwertAdditionRGBBegrenzt(int offset, int max, C3I2Matrizen* bild) = 0;
    virtual int GrauwertAddition(int offset, C3I2Matrizen* bild, int modus) = 0;
    virtual int GrauwertAdditionBegrenzt(int offset, int max, CI2Matrix* bild, int modus) = 0;
    virtual int GrauwertAdditionGrau(int offset, CI2Matrix* bild) = 0;
    virtual int GrauwertMultiplikation(float faktor, CI2Matrix* bild) = 0;
    virtual int Invertierung(int m, CI2Matrix* bild) = 0;
    virtual int PunkteEinzeichnen(int marke, const CPunktWertVektor* punkte, CI2Matrix* bild, int typ) = 0;
    virtual int BildKonstantSetzen(int wert, CI2Matrix* bild, int modus) = 0;
    virtual int GrauwertBetragsDifferenz(int ref, C3I2Matrizen* bild) = 0;
    virtual int GrauwertBetragsDifferenzGrau(int ref, CI2Matrix* bild) = 0;
    virtual int DynamikbereichAnpassung(int low, int high, C3I2Matrizen* bild) = 0;
    virtual int DynamikbereichAnpassungGrau(int low, int high, CI2Matrix* bild) = 0;
    virtual int ZeilenRotation(int n, CI2Matrix* bild) = 0;
    virtual int SpaltenRotation(int n, CI2Matrix* bild) = 0;
    virtual int KehrwertBildBayer(const int* zaehler, int s, CI2Matrix* bild) = 0;
    virtual int KehrwertBild(int zaehler, int s, CI2Matrix* bild, int modus) = 0;
    virtual int BildMaximum(const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildMinimum(const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildUnd(const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildOder(const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildXor(const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildGewichtetUeberlagern(int k, const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildUeberblenden(int k, const CI2Matrix* a, CI2Matrix* b, const CI2Matrix* w) = 0;
    virtual int GewichtetesMittel(int wA, int wB, const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildGewichtetUeberlagernLinks(int k, CI2Matrix* a, const CI2Matrix* b) = 0;
    virtual int BildUeberblendenLinks(int k, CI2Matrix* a, const CI2Matrix* b, const CI2Matrix* w) = 0;
    virtual int GewichtetesMittelLinks(int wA, int wB, CI2Matrix* a, const CI2Matrix* b) = 0;
    virtual int BildAddition(int offset, const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    virtual int BildDifferenzMitOffset(int offset, const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    virtual int BildDifferenzPlus(const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    virtual int BildDifferenzGroesserNull2(int max, const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    virtual int BildBetragsDifferenz(const CI2Matrix* a, CI2Matrix* b, int modus) = 0;
    virtual int GruenDifferenz(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c,
                               int typ) = 0;
    virtual int BildAdditionLinks(int offset, CI2Matrix* a, const CI2Matrix* b, int modus) = 0;
    virtual int BildDifferenzMitOffset_L(int offset, CI2Matrix* a, const CI2Matrix* b) = 0;
    virtual int BildDifferenzPlus_L(CI2Matrix* a, const CI2Matrix* b) = 0;
    virtual int BildDifferenzGroesserNull2_L(int max, CI2Matrix* a, const CI2Matrix* b) = 0;
    virtual int DetailVerstaerkung(int max, int s, int rauschen, int limit, int gs, int gain, CI2Matrix* a,
                                   const CI2Matrix* b) = 0;
    virtual int DetailAddition(int max, int s, int rauschen, int limit, int gs, int gain, CI2Matrix* a,
                               const CI2Matrix* b) = 0;
    virtual int BildVerhaeltnis(int k, int o, const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildVerhaeltnisLinks(int k, int o, CI2Matrix* a, const CI2Matrix* b) = 0;
    virtual int BildProdukt(int k, const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildProduktShift(int s, const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int BildVerstaerkungMitOffset(int max, int o, CI2Matrix* a, const CI2Matrix* b) = 0;
    virtual int WurzelNormierung(int n, int unbenutzt, const CI2Matrix* a, CI2Matrix* b) = 0;
    virtual int WurzelNormierungLinks(int n, int unbenutzt, CI2Matrix* a, const CI2Matrix* b) = 0;

    // Fourier and wavelet pictures: 1 when a size lies outside the engines or
    // the output is smaller than the input (nothing written).
    virtual int FFTVektorBetragsSpektrum(const IVektor* v, IVektor* aus, int variante) = 0;
    virtual int FFTBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTVektorBetragsSpektrumZentriert(const IVektor* v, IVektor* aus, int variante) = 0;
    virtual int FFTBetragsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTVektorPhasenSpektrum(const IVektor* v, IVektor* aus, int variante) = 0;
    virtual int FFTPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTVektorPhasenSpektrumZentriert(const IVektor* v, IVektor* aus, int variante) = 0;
    virtual int FFTPhasenSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTVektorHinUndRueck(const IVektor* v, IVektor* aus, int variante) = 0;
    virtual int FFTHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTRueckTransformation(const CI2Matrix* betrag, const CI2Matrix* phase, CI2Matrix* aus) = 0;
    virtual int FFTBildZentrieren(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTFaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int variante) = 0;
    virtual int FFTWienerEntfaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int variante) = 0;
    virtual int FFTLeistungsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTAutoKorrelation(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTKreuzKorrelation(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* aus, int variante) = 0;
    virtual int FFTZeilenBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTZeilenBetragsSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTZeilenPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTZeilenPhasenSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTZeilenHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int variante) = 0;
    virtual int FFTVektorBetragsSpektrumGesamt(const IVektor* v, IVektor* aus, int variante) = 0;
    virtual int FFTVektorPhasenSpektrumGesamt(const IVektor* v, IVektor* aus, int variante) = 0;
    virtual int WaveletTransformation2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    virtual int WaveletHinUndRueck2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    virtual int WaveletZeilenNormiert(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    virtual int WaveletZeilen(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    virtual int WaveletZeilenHinUndRueck(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) = 0;
    // Hough accumulator of an image (mode 1 weighted, 2 weighted and split,
    // else counting), and the lines of a peak list drawn back; both 0, but
    // 2 with the accumulator untouched when the transform found no memory,
    // and 2 with nothing drawn when the set-up could not have the block's
    // tables.
    virtual int HoughTransformieren(int a, CI2Matrix* bild, CI2Matrix* akkumulator, int modus) = 0;
    virtual int HoughLinienZeichnen(int marke, int xorSchalter, double toleranz, CI2Matrix* bild,
                                    const CPunktWertVektor* liste, int x) = 0;

    // Curvature-guided smoothing over the whole image (source and target of
    // one size), colour-difference, chromaticity and hue-marking transforms
    // of three planes in place, and edge, gradient and contrast measures.
    // All return 0 except the Bayer markings (1 when the kernel reports so).
    virtual int KruemmungsGlaettung(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt) = 0;
    virtual int KruemmungsGlaettungMitSchwelle(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt) = 0;
    virtual int KruemmungsGlaettungMitOffset(int offset, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int KruemmungsGlaettungVarianten(const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int FarbDifferenzenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                      int maximum) = 0;
    virtual int FarbDifferenzenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                       int maximum) = 0;
    virtual int FarbPaarDifferenzen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                    int maximum) = 0;
    virtual int FarbAbweichungen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                 int maximum) = 0;
    virtual int FarbAbweichungsBetraege(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r) = 0;
    virtual int GegenfarbenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                  int maximum) = 0;
    virtual int GegenfarbenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                                   int maximum) = 0;
    virtual int LogFarbDifferenzen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum, int laenge) = 0;
    virtual int LogFarbDifferenzenZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum, int laenge) = 0;
    virtual int Chromatizitaet(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    virtual int ChromatizitaetZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    virtual int ChromatizitaetSumme(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    virtual int ChromatizitaetSummeZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    virtual int ChromatizitaetZweiteEbene(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    virtual int ChromatizitaetZweiteEbeneZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    virtual int ChromatizitaetDreiEbenen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) = 0;
    virtual int FarbMarkierung(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz, int marke,
                               int toleranz) = 0;
    virtual int FarbMarkierungBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke, int toleranz) = 0;
    virtual int FarbMarkierungLoeschen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz, int marke,
                                       int toleranz) = 0;
    virtual int FarbMarkierungLoeschenBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke,
                                            int toleranz) = 0;
    // Type 1 distance-2 gradient, 2 neighbour contrast, 3 relative contrast,
    // 4 contrast, 5 cross difference, else the gradient magnitude.
    virtual int KantenMass(const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int GradientBetragBayer(const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int GradientKreuzDifferenz(const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int GradientX(const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int GradientXBayer(const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int GradientY(const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int GradientYBayer(const CI2Matrix* src, CI2Matrix* dst) = 0;
    // Type 1 the harmonic form, else the sum of curvature and gradient.
    virtual int DiagonalMass(const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int KreuzMass(const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    // Measure images of Bayer mosaics (activity type 1 gradient, 2
    // diagonal, 3 mean, else upper; direction parts type 1 halved) and
    // first and second differences with an offset. All return 0.
    virtual int DiagonalMasseBayer(int phase, const CI2Matrix* src, C3I2Matrizen* dst) = 0;
    virtual int AktivitaetBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int GruenGewichtetBayer(int phase, const CI2Matrix* src, const CI2Matrix* fuehrung, CI2Matrix* dst) = 0;
    virtual int RichtungsAnteilBilder(int d, const CI2Matrix* src, C3I2Matrizen* dst, int typ) = 0;
    virtual int DifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int DifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int ZweiteDifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int ZweiteDifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) = 0;

    // Resampling: subsampling from a start, the three Bayer planes of a
    // mosaic (step rounded down to even), and the two-thirds reductions
    // (method 1 or negative: the banded 4:2:2:1 kernels; 0: the 9:3:3:1
    // blocks from the start; 209 and 210 return 1 for other methods).
    virtual int Unterabtasten(int step, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int BayerUnterabtastenRGB(int step, int flags, const CI2Matrix* src, CI2Matrix* t1, CI2Matrix* t2,
                                      CI2Matrix* t3) = 0;
    // Reductions of Bayer mosaics that keep the pattern: cell selection and
    // binning of n x n cells from a start, halves (type 1 weighted from the
    // phase, 2 weighted from (0, 0), else twelfths), thirds, quarters (type
    // 1 weighted, 2 corners, else filtered), halves and quarters with a
    // black level (type 1 plain weights; the other type updates the level),
    // and the in-place colour shift. All return 0.
    virtual int ZellenAuswahlBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int BinningMittelBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int HalbierenAuswahlBayer(int phase, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int FarbVerschiebungBayer(int faktor, CI2Matrix* bild) = 0;
    virtual int BinningBayer(int faktor, int unbenutzt, int artH, int artV, int y0, int x0, const CI2Matrix* src,
                             CI2Matrix* dst) = 0;
    virtual int BinningSchwarzBayer(int faktor, int unbenutzt, int artH, int artV, int schwarz, int y0, int x0,
                                    const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int HalbierenBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int DrittelBayer(int phase, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int ViertelBayerBereich(int unbenutzt, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int ViertelBayer(int unbenutzt, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int HalbierenSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int ViertelSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int ZweiDrittelRGB24(int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst, int method) = 0;
    virtual int ZweiDrittel8Bit(int y0, int x0, const CI1Matrix* src, CI1Matrix* dst, int method) = 0;
    virtual int ZweiDrittel16Bit(int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int method) = 0;
    // Block binning of h x w blocks from (y0, x0); all return 0. Type 1 of
    // the sums limits them to the facade's maximum, type 2 takes square
    // blocks with bias.
    virtual int BinningMittelRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int BinningMittel16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int BinningSummeRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst) = 0;
    virtual int BinningSumme16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int BinningSummeOffset16(int h, int w, int y0, int x0, int schwarz, const CI2Matrix* src,
                                     CI2Matrix* dst, int typ) = 0;

    // Bayer colour planes: by phase, or beside, below or diagonal to the
    // pattern type's site (types outside 0 .. 3 take phase 0).
    virtual int FarbebeneAusBayer(int phase, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    virtual int FarbebeneInBayer(int phase, const CI2Matrix* ebene, CI2Matrix* bayer) = 0;
    virtual int ErsteFarbebene(int phase, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    virtual int FarbebeneNachbarSpalte(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    virtual int FarbebeneNachbarZeile(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    virtual int FarbebeneDiagonal(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) = 0;
    // Scaling by a / b: repetition, doubling (type 0 bilinear, 1 detail,
    // else detail and sharpening), the dispatchers by method (1 for a or b
    // below 1 or sizes that do not fit the method), the Bayer form plane by
    // plane, and scaling through repetition, optional smoothing (1 box, else
    // Gauss) and subsampling on 16-bit work images. A work image or plane
    // buffer that finds no memory also answers 1, and any failure of the
    // Bayer form leaves its target as it was.
    virtual int PixelVervielfachen(int k, const CI2Matrix* src, CI2Matrix* dst) = 0;
    virtual int PixelVerdopplung(int maximum, const CI2Matrix* src, CI2Matrix* dst, int typ) = 0;
    virtual int SkalierenRGB24(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method) = 0;
    virtual int Skalieren8Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method) = 0;
    virtual int Skalieren16Bit(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) = 0;
    virtual int SkalierenBayer(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) = 0;
    virtual int SkalierenRGB24UeberEbenen(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method) = 0;
    virtual int Skalieren8BitUeber16Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method) = 0;
    virtual int SkalierenUeberVervielfachung(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) = 0;
    // Tone coding of three planes (type 1 looks a 0 up as 1) and the
    // square-root coding of one image into n-bit codes.
    virtual int SRGBKodierung(int bereich, C3I2Matrizen* bild, int typ) = 0;
    virtual int SRGBDekodierung(int bereich, C3I2Matrizen* bild, int typ) = 0;
    virtual int GammaKodierung(double gamma, int bereich, C3I2Matrizen* bild) = 0;
    virtual int GammaDekodierung(double gamma, int bereich, C3I2Matrizen* bild) = 0;
    virtual int WurzelKodierung(int bereich, int bits, CI2Matrix* bild) = 0;
    virtual int WurzelDekodierung(int bereich, int bits, CI2Matrix* bild) = 0;
    virtual int WurzelKodierungSimulation(int bereich, int bits, CI2Matrix* bild) = 0;
    // Smoothing per Bayer colour plane or on the whole image with one of four kinds,
    // and deconvolution of order 1 to 3 with the same kind as the blur model
    // (y = 2x - Kx, 3x - 3Kx + K^2x, 4x - 6Kx + 4K^2x - K^3x, offset a keeping the
    // intermediate differences non-negative). A Gauss length outside 1 ..
    // cols - 2 (and rows - 2) of the filtered image or plane is refused with 1;
    // a variant or order outside 1 .. 3 copies in to out as BildCopy does.
    virtual int GaussFilterFarbebenen(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int GaussFilterFarbebenenInPlace(int laenge, CI2Matrix* bild, int flag) = 0;
    virtual int GaussFilterFarbebene(int phase, int laenge, CI2Matrix* bild, int flag) = 0;
    virtual int GaussEntfaltungFarbebenen(int variante, int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                          int flag) = 0;
    virtual int GaussEntfaltungFarbebenen1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int GaussEntfaltungFarbebenen2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int GaussEntfaltungFarbebenen3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenFilterFarbebenen(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenEntfaltungFarbebenen(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                           int flag) = 0;
    virtual int KastenEntfaltungFarbebenen1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenEntfaltungFarbebenen2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenEntfaltungFarbebenen3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int GaussFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int GaussEntfaltungBild(int variante, int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                    int flag) = 0;
    virtual int GaussEntfaltungBild1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int GaussEntfaltungBild2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int GaussEntfaltungBild3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                     int flag) = 0;
    virtual int KastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenSummeBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int KastenFilterNormiertBild(int radius, const CI2Matrix* in, CI2Matrix* out, const CI2Matrix* divisor,
                                         int flag) = 0;
    virtual int KastenFilterGewichtetBild(int radius, const CI2Matrix* in, CI2Matrix* out,
                                          const CI2Matrix* divisor, const CI2Matrix* gewichte, int flag) = 0;
    virtual int AKastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int AKastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                      int flag) = 0;
    virtual int AKastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int AKastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int AKastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    // Rank, outlier and checkerboard filters. The rank filters answer their
    // filter's refusal (8 sizes differ, 7 a window wider than the image less
    // two), the output then as it was; the outlier corrections return 0 and
    // read block 2100 (threshold in thousandths of GwMax).
    virtual int MedianFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int AusreisserKorrekturZeilen(CI2Matrix* bild, int flag) = 0;
    virtual int AusreisserKorrekturBM(CI2Matrix* bild, int flag) = 0;
    virtual int MinimumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int MaximumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int SchachbrettFilter(int a, const CI2Matrix* in, CI2Matrix* out, int typ) = 0;
    virtual int SchachbrettDifferenzFilter(int paritaet, int offset, const CI2Matrix* in, CI2Matrix* out) = 0;
    virtual int GaussSchaerfungsFilter(int maximum, const CI2Matrix* in, CI2Matrix* out) = 0;
    // Row and column filters (the Gauss row pass returns 1 for a length or
    // sizes it refuses; the box passes answer 7 and 8 as their filter
    // refuses, the output as it was),
    // and the recursive temporal low-pass over a frame sequence: initialise with
    // the first frame, then step with each further one (block 1100); the
    // reference and weight images stay in the facade between calls. Reading
    // them into an image of another size, or stepping before the first
    // initialisation, returns 1; an initialisation that throws (memory ran
    // out) leaves none.
    virtual int GaussZeilenFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int ZeilenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int ZeilenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int SpaltenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int SpaltenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int InitRekursivenTiefpassReferenz(const CI2Matrix* bild, int flag) = 0;
    virtual int GetRekursivenTiefpassReferenz(CI2Matrix* out) = 0;
    virtual int GetRekursivenTiefpassTPBild(CI2Matrix* out) = 0;
    virtual int RekursiverTiefpassStep(CI2Matrix* bild, int variante) = 0;
    // Convolution with a kernel image, and deconvolution with it as the blur
    // model (the maximum is also the offset); dispatchers by kind (0 box, 1
    // Gauss, 2 even box, 10 box and 11 Gauss per colour plane).
    virtual int FaltungMittelwertfreiBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out) = 0;
    virtual int FaltungNormiertBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out) = 0;
    virtual int FilterkernEntfaltungBild(int variante, int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                         CI2Matrix* out, int flag) = 0;
    virtual int FilterkernEntfaltungBild1(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                          int flag) = 0;
    virtual int FilterkernEntfaltungBild2(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                          int flag) = 0;
    virtual int FilterkernEntfaltungBild3(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                          int flag) = 0;
    virtual int GlaettungNachArt(int art, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int EntfaltungNachArt(int art, int ordnung, int offset, int groesse, const CI2Matrix* in,
                                  CI2Matrix* out, int flag) = 0;
    virtual int EntfaltungNachArt1(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int EntfaltungNachArt2(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    virtual int EntfaltungNachArt3(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) = 0;
    // Thresholds (a negative replacement keeps the samples it would
    // replace), labelling (method 1 drop clustering, else pixel
    // clustering), label outlines and minima, directional extrema (bits 1
    // rows, 2 columns, 4 and 8 the diagonals; combination 1 OR, else AND),
    // local maxima, point lists beside a threshold, and the region search
    // around a seed (types 0 .. 3; 1 when the search fails). All else 0.
    virtual int Schwellwert(int schwelle, int tief, int hoch, CI2Matrix* bild, int unbenutzt) = 0;
    virtual int SchwellwertRGB(int schwelle, int tief, int hoch, C3I2Matrizen* bild) = 0;
    virtual int SchwellwertBand(int unten, int oben, int wertUnter, int wertIn, int wertUeber, CI2Matrix* bild) = 0;
    virtual int ClusterungNachMethode(int schwelle, CI2Matrix* ein, CI2Matrix* labels, int methode) = 0;
    virtual int ClusterKonturenBild(const CI2Matrix* labels, CI2Matrix* aus) = 0;
    virtual int MinimaClusterListe(CI2Matrix* bild, CI2Matrix* labels, CPunktWertVektor* liste, int unbenutzt) = 0;
    virtual int ClusterMinimaListe(const CI2Matrix* werte, const CI2Matrix* labels, CPunktWertVektor* liste) = 0;
    virtual int MinimaClusterVereinigungBild(CI2Matrix* bild, int n, CI2Matrix* labels, int* anzahl,
                                             CI2Matrix* aus, int unbenutzt) = 0;
    virtual int ExtremaRichtungen(int richtungen, int kombination, int minimum, int maximum, const CI2Matrix* ein,
                                  CI2Matrix* aus) = 0;
    virtual int MaximaListe(int radius, const CI2Matrix* bild, CPunktWertVektor* liste, int unbenutzt) = 0;
    virtual int MaximaBild(int radius, const CI2Matrix* ein, CI2Matrix* aus, int unbenutzt) = 0;
    virtual int PunkteSchwellwert(int schwelle, int unterFlag, int ueberFlag, const CI2Matrix* bild,
                                  CPunktWertVektor* liste) = 0;
    virtual int PunkteSchwellwertRGB(int schwelle, int unterFlag, int ueberFlag, const C3I2Matrizen* bild,
                                     CPunktWertVektor* liste) = 0;
    virtual int BereichsSucheNachTyp(int unten, int oben, int breite, int hoehe, const int* saat,
                                     const CI2Matrix* bild, CBereich* bereich, int typ) = 0;
    // Look-up tables of last index n (n + 1 entries; 256 for the 8-bit
    // curves). Knot records and lists are the doubles of a LUT block from
    // double 3 and from double 0.
    virtual int LookUpTransformation2RGB(int n, const uint16_t* lut, C3I2Matrizen* bild) = 0;
    virtual int LookUpTransformation2(int n, const uint16_t* lut, CI2Matrix* bild, int unbenutzt) = 0;
    virtual int LookUpTransformation2InversRGB(int n, const uint16_t* lut, C3I2Matrizen* bild) = 0;
    virtual int LookUpTransformation2Invers(int n, const uint16_t* lut, CI2Matrix* bild, int unbenutzt) = 0;
    virtual int LutAusParameterBlock(int n, uint16_t* lut, int block) = 0;
    virtual int LutStreckung(int start, int ende, int letzter, uint16_t* lut) = 0;
    virtual int LutGroesseZuTyp(int maximum, int typ, int* letzter, int* groesster) = 0;
    virtual int EinheitsLut(int n, uint16_t* lut, int unbenutzt) = 0;
    virtual int GaussKurve(int n, uint16_t* lut, double hoehe, double breite) = 0;
    virtual int PotenzKurveNormiert(int n, double exponent, uint16_t* lut) = 0;
    virtual int PotenzKurve(int n, double exponent, uint16_t* lut) = 0;
    virtual int ExpKurve(int n, uint16_t* lut) = 0;
    virtual int LogKurve(int n, uint16_t* lut) = 0;
    virtual int InverseLut(int n, const uint16_t* lut, uint16_t* invers) = 0;
    virtual int ZweiSegmentKurveBegrenzt(int n, const double* knoten, uint16_t* lut) = 0;
    virtual int ZweiSegmentKurveUnterDiagonale(int n, const double* knoten, uint16_t* lut) = 0;
    virtual int DreiSegmentKurve(int n, const double* knoten, uint16_t* lut) = 0;
    virtual int BezierSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut) = 0;
    virtual int GeradenSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut) = 0;
    virtual int SRGBKurve(int n, uint16_t* lut, double unbenutzt) = 0;
    virtual int ZweiSegmentKurveMonoton(int n, const double* knoten, uint16_t* lut) = 0;
    virtual int WurzelKurve8Bit(int n, uint16_t* lut) = 0;
    virtual int QuadratKurve8Bit(int n, uint16_t* lut, int unbenutzt) = 0;
    virtual int StandardKurve128(int maximum, uint16_t* lut) = 0;
    virtual int WurzelBitbreite(int n, uint16_t* lut) = 0;
    // White balance from a white triple (336 planes, 337 Bayer mosaic of
    // pattern type 1 .. 4, mode 1 in floating point), scaling of a
    // reference to a target about an offset, and dark-image ("black") and
    // gain-image ("white") shading correction of 8-bit and 16-bit images
    // (mode 1 keeps clipped samples); 1 when an image differs in size from
    // the one it corrects, else 0. 341 runs 340 on the facade's stripes;
    // 346 computes the gain image from a white target (1 when the sizes
    // are unequal or odd, or too many samples are clipped).
    virtual int WeissAbgleichRGB(int max, const double* weiss, int offset, CI2Matrix* p, CI2Matrix* q,
                                 CI2Matrix* r) = 0;
    virtual int WeissAbgleich(int max, const double* weiss, int typ, int offset, CI2Matrix* bild, int modus) = 0;
    virtual int ZielwertSkalierung(int max, int b, int x, int c, CI2Matrix* bild) = 0;
    virtual int BlackShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel, int modus) = 0;
    virtual int BlackShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus) = 0;
    virtual int BlackShadingParallel(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus) = 0;
    virtual int WhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* gain) = 0;
    virtual int WhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* gain) = 0;
    virtual int BlackWhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel,
                                      const CI2Matrix* gain, int modus) = 0;
    virtual int BlackWhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel,
                                  const CI2Matrix* gain, int modus) = 0;
    virtual int ShadingVerstaerkungsbildBerechnen(int max, int offset, const CI2Matrix* weiss, CI2Matrix* gain) = 0;
    // Test images from block 1600: patterns 0 .. 18 into three planes
    // (noise with seeds int 11, + 1, + 2), 0 .. 12 and 14 .. 19 into one
    // image; random mosaics coloured from a source; the fixed kernels and
    // their sizes; signal-dependent noise. All return 0; unknown types
    // change nothing.
    virtual int TestbildErzeugenRGB(int typ, C3I2Matrizen* bild) = 0;
    virtual int TestbildErzeugen(int typ, CI2Matrix* bild) = 0;
    virtual int ZufallsmosaikRGB(const C3I2Matrizen* quelle, C3I2Matrizen* ziel) = 0;
    virtual int Zufallsmosaik(const CI2Matrix* quelle, CI2Matrix* ziel) = 0;
    virtual int FilterkernErzeugen(int typ, CI2Matrix* kern) = 0;
    virtual int FilterkernGroesse(int typ, int* groesse) = 0;
    virtual int ZufallsmosaikMitParametern(int unbenutzt, int seed, int breite, int hoehe, int schwelle,
                                           const CI2Matrix* quelle, CI2Matrix* ziel) = 0;
    virtual int SchrotrauschenAddieren(int max, int seed, CI2Matrix* bild) = 0;
    // Region statistics; a kernel's refusal leaves the record as it was.
    // The Block forms take their region from blocks 1800 and 1900.
    virtual int KreisBildInfo2(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo2* info) = 0;
    virtual int KreisBildInfo(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo* info) = 0;
    virtual int BayerGradientStatistik(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo5* info) = 0;
    virtual int GradientStatistik(const CBereich* bereich, const CI2Matrix* bild, CBildInfo5* info) = 0;
    virtual int BayerPotenzMittel(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo4* info) = 0;
    virtual int PotenzMittel(const CBereich* bereich, const CI2Matrix* bild, CBildInfo4* info) = 0;
    virtual int BayerNachbarDifferenz(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo3* info) = 0;
    virtual int NachbarDifferenz(const CBereich* bereich, const CI2Matrix* bild, CBildInfo3* info) = 0;
    virtual int BayerBildInfo2(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo2* info) = 0;
    virtual int BereichBildInfo2(const CBereich* bereich, const CI2Matrix* bild, CBildInfo2* info) = 0;
    virtual int BayerBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info) = 0;
    virtual int BereichBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info) = 0;
    virtual int BayerLogBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info) = 0;
    virtual int LogBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info) = 0;
    virtual int BayerDifferenzBildInfo(const CBereich_Offset* bereich, const CI2Matrix* a, const CI2Matrix* b,
                                       CBildInfo* info) = 0;
    virtual int DifferenzBildInfo(const CBereich* bereich, const CI2Matrix* a, const CI2Matrix* b,
                                  CBildInfo* info) = 0;
    virtual int WertBereich(int wert, const CI2Matrix* bild, CBereich* bereich) = 0;
    virtual int WertBildInfo2(int schluessel, const CI2Matrix* marken, CBildInfo2* info) = 0;
    virtual int BlockBildInfo2(const CI2Matrix* bild, CBildInfo2* info) = 0;
    virtual int BlockBildInfo(const CI2Matrix* bild, CBildInfo* info) = 0;
    virtual int BlockBayerBildInfo2(const CI2Matrix* bild, CBildInfo2* info) = 0;
    virtual int BlockBayerBildInfo(const CI2Matrix* bild, CBildInfo* info) = 0;
    virtual int BlockKreisBildInfo2(const CI2Matrix* bild, CBildInfo2* info) = 0;
    virtual int BlockKreisBildInfo(const CI2Matrix* bild, CBildInfo* info) = 0;
    // Histograms, percentiles and mean colours (type 1 weighted, 2 relative
    // to plane 1).
    virtual int FarbMittelwert(int n, const C3I2Matrizen* bild, double* farbe, int typ) = 0;
    virtual int Histogramm(int maxWert, const CI2Matrix* bild, int klassen, int* zaehler) = 0;
    virtual int Perzentil(int n, double prozent, const CI2Matrix* bild, int* stufe) = 0;
    virtual int BayerPerzentil(int n, double prozent, const CI2Matrix* bild, int* stufen) = 0;
    virtual int FarbHistogramm2D(int max, const C3I2Matrizen* bild, C3I2Matrizen* histogramm) = 0;
    virtual int LogChromaHistogramm(int offset, int max, const C3I2Matrizen* bild, CI2Matrix* histogramm) = 0;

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

    int Version(int* major, int* minor, int* build) override;
    int Reserviert() override;

    int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) override;
    int HolePrmWerte(int id, int* iWerte, double* dWerte) override;
    int SetGwMax(int gwMax) override;
    int GetGwMax(int* gwMax) override;
    int SetAnzahlThreads(int anzahl) override;
    int GetAnzahlThreads(int* anzahl) override;
    int PrmGeaendert(int id) override;
    int PrmGeaendertLoeschen(int id) override;
    int PrmGroesse(int id, int* n, int* m) override;
    int PrmName(int id, char* name) override;
    int PrmStandardName(int id, char* name) override;
    int SetzePrmName(int id, const char* name) override;
    int PrmNameZuId(int* id, const char* name) override;
    int SchreibePrmBlock(int id, int variante, ProzessPrmListe2* liste) override;
    int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int variante) override;
    int LesePrmBlock(int id, int variante, ProzessPrmListe2* liste) override;
    int LeseAllePrmBloecke(ProzessPrmListe2* liste, int variante) override;
    int LoeschePrmBlock(int id, int variante, ProzessPrmListe2* liste) override;
    int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* varianten, ProzessPrmListe2* liste) override;
    int PrmIdListe(int kapazitaet, int* anzahl, int* ids) override;
    int HoughRaumGroesse(const CI2Matrix* bild, int* groesse) override;

    // Conversions between image forms (sizes equal and positive, else
    // nothing happens); s is a shift count.
    int KonvertiereRGB16NachRGB888Lut(const C3I2Matrizen* src, C3I1Matrix* dst, const uint16_t* lut,
                                      int last) override;
    int KonvertiereGrau8NachGrau16Lut(const CI1Matrix* src, CI2Matrix* dst, const uint16_t* lut) override;
    int KonvertiereRGB888NachRGBA(const C3I1Matrix* src, C3I1Matrix* dst) override;
    int KonvertiereRGB16NachEbenen(const C3I2Matrix* src, C3I2Matrizen* dst) override;
    int KonvertiereRGB888NachEbenen8(const C3I1Matrix* src, C3I1Matrizen* dst) override;
    int KonvertiereRGBA8NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s) override;
    int KonvertiereRGB16NachRGBA8(const C3I2Matrizen* src, C3I1Matrix* dst, int s) override;
    int KonvertiereRGB888NachRGB16(const C3I1Matrix* src, C3I2Matrizen* dst, int s) override;
    int KonvertiereRGB16NachRGB888(const C3I2Matrizen* src, C3I1Matrix* dst, int s) override;
    int KonvertiereRGB888NachRGB16Verschachtelt(const C3I1Matrix* src, C3I2Matrix* dst, int s) override;
    int KonvertiereEbenen8NachEbenen16(const C3I1Matrizen* src, C3I2Matrizen* dst, int s) override;
    int KonvertiereGrau32NachGrau16(const CI4Matrix* src, CI2Matrix* dst, int s) override;
    int KonvertiereGrau16NachGrau32(const CI2Matrix* src, CI4Matrix* dst, int s) override;
    int KonvertiereGrau16NachGrau8(const CI2Matrix* src, CI1Matrix* dst, int s) override;
    int KonvertiereGrau8NachGrau16(const CI1Matrix* src, CI2Matrix* dst, int s) override;
    // Hands src's buffer to dst; 1 when src's alpha state is 0.
    int BildVerschiebung(C3I1Matrix* src, C3I1Matrix* dst) override;
    int BildInitAlfaKanal(C3I1Matrix* bild, int modus) override;
    int BildResetAlfaKanal(C3I1Matrix* bild, int modus) override;
    int BildKonvertierungBereich(const CBereich* bereich, const CI1Matrix* src, CI2Matrix* dst, int s) override;

    // Rotation and mirroring; regions are clamped to the source.
    int BildDrehen(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra) override;
    int BildSpiegelnRGB888(int typ, const C3I1Matrix* src, C3I1Matrix* dst) override;
    int BildSpiegeln(int typ, const CI2Matrix* src, CI2Matrix* dst, int extra) override;
    int BereichDrehen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    int BereichTransponieren(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    int SpiegelnHorizontalRGB888(const C3I1Matrix* src, C3I1Matrix* dst) override;
    int BereichSpiegelnHorizontal(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    int SpiegelnVertikalRGB888(const C3I1Matrix* src, C3I1Matrix* dst) override;
    int BereichSpiegelnVertikal(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    int Drehen180RGB888(const C3I1Matrix* src, C3I1Matrix* dst) override;
    int BereichDrehen180(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;

    // Copies, crops and pastes.
    int BereichKopierenRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst) override;
    int BereichKopieren16(const int* pos, const CI2Matrix* src, CI2Matrix* dst) override;
    int KopierenRGB888(const C3I1Matrix* src, C3I1Matrix* dst) override;
    int KopierenRGB16(const C3I2Matrizen* src, C3I2Matrizen* dst) override;
    int BildCopy(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt = 0) override;
    int BildCopy8Bit(const CI1Matrix* src, CI1Matrix* dst) override;
    int BildShrinkRGB(const int* pos, C3I2Matrizen* bild, const int* groesse) override;
    int BildShrink(const int* pos, CI2Matrix* bild, const int* groesse) override;
    int BildEinfuegen(const int* pos, const CI2Matrix* src, CI2Matrix* dst) override;
    int BildZentriertEinfuegen(const CI2Matrix* src, CI2Matrix* dst) override;
    int BildEinfuegenUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst) override;
    // -1 when the region does not lie inside dst.
    int BildInBereichEinfuegen(const CBereich* bereich, const CI2Matrix* src, CI2Matrix* dst) override;
    int KreisKopieren(const CKreisBereich* kreis, const CI2Matrix* src, const int* zentrum,
                      CI2Matrix* dst) override;
    // 1 when nothing is left to copy.
    int BereichKopierenNachPosition(const CBereich* bereich, const CI2Matrix* src, const int* pos,
                                    CI2Matrix* dst) override;
    int BildEinfuegenAbSchwelleRGB(const int* pos, const C3I2Matrizen* src, C3I2Matrizen* dst, int t0,
                                   int t1, int t2) override;
    int BildEinfuegenAbSchwelle(const int* pos, const CI2Matrix* src, CI2Matrix* dst, int t) override;
    int BildEinfuegenAbSchwelleRGBUmPunkt(const int* zentrum, const C3I2Matrizen* src, C3I2Matrizen* dst,
                                          int t0, int t1, int t2) override;
    int BildEinfuegenAbSchwelleUmPunkt(const int* zentrum, const CI2Matrix* src, CI2Matrix* dst,
                                       int t) override;
    int BildXorEinfuegen(int unbenutzt, const int* pos, const CI2Matrix* src, CI2Matrix* dst) override;
    int BildXorEinfuegenUmPunkt(int unbenutzt, const int* zentrum, const CI2Matrix* src,
                                CI2Matrix* dst) override;

    int GrauwertShiftLinksBegrenzt(int s, int max, CI2Matrix* bild) override;
    int GrauwertShiftLinks(int s, CI2Matrix* bild) override;
    int GrauwertShiftRechts(int s, CI2Matrix* bild, int modus) override;
    int GrauwertAdditionRGBBegrenzt(int offset, int max, C3I2Matrizen* bild) override;
    int GrauwertAddition(int offset, C3I2Matrizen* bild, int modus) override;
    int GrauwertAdditionBegrenzt(int offset, int max, CI2Matrix* bild, int modus) override;
    int GrauwertAdditionGrau(int offset, CI2Matrix* bild) override;
    int GrauwertMultiplikation(float faktor, CI2Matrix* bild) override;
    int Invertierung(int m, CI2Matrix* bild) override;
    int PunkteEinzeichnen(int marke, const CPunktWertVektor* punkte, CI2Matrix* bild, int typ) override;
    int BildKonstantSetzen(int wert, CI2Matrix* bild, int modus) override;
    int GrauwertBetragsDifferenz(int ref, C3I2Matrizen* bild) override;
    int GrauwertBetragsDifferenzGrau(int ref, CI2Matrix* bild) override;
    int DynamikbereichAnpassung(int low, int high, C3I2Matrizen* bild) override;
    int DynamikbereichAnpassungGrau(int low, int high, CI2Matrix* bild) override;
    int ZeilenRotation(int n, CI2Matrix* bild) override;
    int SpaltenRotation(int n, CI2Matrix* bild) override;
    int KehrwertBildBayer(const int* zaehler, int s, CI2Matrix* bild) override;
    int KehrwertBild(int zaehler, int s, CI2Matrix* bild, int modus) override;
    int BildMaximum(const CI2Matrix* a, CI2Matrix* b) override;
    int BildMinimum(const CI2Matrix* a, CI2Matrix* b) override;
    int BildUnd(const CI2Matrix* a, CI2Matrix* b) override;
    int BildOder(const CI2Matrix* a, CI2Matrix* b) override;
    int BildXor(const CI2Matrix* a, CI2Matrix* b) override;
    int BildGewichtetUeberlagern(int k, const CI2Matrix* a, CI2Matrix* b) override;
    int BildUeberblenden(int k, const CI2Matrix* a, CI2Matrix* b, const CI2Matrix* w) override;
    int GewichtetesMittel(int wA, int wB, const CI2Matrix* a, CI2Matrix* b) override;
    int BildGewichtetUeberlagernLinks(int k, CI2Matrix* a, const CI2Matrix* b) override;
    int BildUeberblendenLinks(int k, CI2Matrix* a, const CI2Matrix* b, const CI2Matrix* w) override;
    int GewichtetesMittelLinks(int wA, int wB, CI2Matrix* a, const CI2Matrix* b) override;
    int BildAddition(int offset, const CI2Matrix* a, CI2Matrix* b, int modus) override;
    int BildDifferenzMitOffset(int offset, const CI2Matrix* a, CI2Matrix* b, int modus) override;
    int BildDifferenzPlus(const CI2Matrix* a, CI2Matrix* b, int modus) override;
    int BildDifferenzGroesserNull2(int max, const CI2Matrix* a, CI2Matrix* b, int modus) override;
    int BildBetragsDifferenz(const CI2Matrix* a, CI2Matrix* b, int modus) override;
    int GruenDifferenz(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c,
                       int typ) override;
    int BildAdditionLinks(int offset, CI2Matrix* a, const CI2Matrix* b, int modus) override;
    int BildDifferenzMitOffset_L(int offset, CI2Matrix* a, const CI2Matrix* b) override;
    int BildDifferenzPlus_L(CI2Matrix* a, const CI2Matrix* b) override;
    int BildDifferenzGroesserNull2_L(int max, CI2Matrix* a, const CI2Matrix* b) override;
    int DetailVerstaerkung(int max, int s, int rauschen, int limit, int gs, int gain, CI2Matrix* a,
                           const CI2Matrix* b) override;
    int DetailAddition(int max, int s, int rauschen, int limit, int gs, int gain, CI2Matrix* a,
                       const CI2Matrix* b) override;
    int BildVerhaeltnis(int k, int o, const CI2Matrix* a, CI2Matrix* b) override;
    int BildVerhaeltnisLinks(int k, int o, CI2Matrix* a, const CI2Matrix* b) override;
    int BildProdukt(int k, const CI2Matrix* a, CI2Matrix* b) override;
    int BildProduktShift(int s, const CI2Matrix* a, CI2Matrix* b) override;
    int BildVerstaerkungMitOffset(int max, int o, CI2Matrix* a, const CI2Matrix* b) override;
    int WurzelNormierung(int n, int unbenutzt, const CI2Matrix* a, CI2Matrix* b) override;
    int WurzelNormierungLinks(int n, int unbenutzt, CI2Matrix* a, const CI2Matrix* b) override;

    int FFTVektorBetragsSpektrum(const IVektor* v, IVektor* aus, int variante) override;
    int FFTBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTVektorBetragsSpektrumZentriert(const IVektor* v, IVektor* aus, int variante) override;
    int FFTBetragsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTVektorPhasenSpektrum(const IVektor* v, IVektor* aus, int variante) override;
    int FFTPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTVektorPhasenSpektrumZentriert(const IVektor* v, IVektor* aus, int variante) override;
    int FFTPhasenSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTVektorHinUndRueck(const IVektor* v, IVektor* aus, int variante) override;
    int FFTHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTRueckTransformation(const CI2Matrix* betrag, const CI2Matrix* phase, CI2Matrix* aus) override;
    int FFTBildZentrieren(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTFaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int variante) override;
    int FFTWienerEntfaltung(const CI2Matrix* bild, const CI2Matrix* kern, CI2Matrix* aus, int variante) override;
    int FFTLeistungsSpektrumZentriert(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTAutoKorrelation(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTKreuzKorrelation(const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* aus, int variante) override;
    int FFTZeilenBetragsSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTZeilenBetragsSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTZeilenPhasenSpektrum(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTZeilenPhasenSpektrumGesamt(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTZeilenHinUndRueck(const CI2Matrix* bild, CI2Matrix* aus, int variante) override;
    int FFTVektorBetragsSpektrumGesamt(const IVektor* v, IVektor* aus, int variante) override;
    int FFTVektorPhasenSpektrumGesamt(const IVektor* v, IVektor* aus, int variante) override;
    int WaveletTransformation2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    int WaveletHinUndRueck2D(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    int WaveletZeilenNormiert(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    int WaveletZeilen(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    int WaveletZeilenHinUndRueck(const CI2Matrix* quelle, CI2Matrix* ziel, int wert) override;
    int HoughTransformieren(int a, CI2Matrix* bild, CI2Matrix* akkumulator, int modus) override;
    int HoughLinienZeichnen(int marke, int xorSchalter, double toleranz, CI2Matrix* bild,
                            const CPunktWertVektor* liste, int x) override;

    // Curvature-guided smoothing over the whole image (source and target of
    // one size), colour-difference, chromaticity and hue-marking transforms
    // of three planes in place, and edge, gradient and contrast measures.
    // All return 0 except the Bayer markings (1 when the kernel reports so).
    int KruemmungsGlaettung(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt) override;
    int KruemmungsGlaettungMitSchwelle(const CI2Matrix* src, CI2Matrix* dst, int unbenutzt) override;
    int KruemmungsGlaettungMitOffset(int offset, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int KruemmungsGlaettungVarianten(const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int FarbDifferenzenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                              int maximum) override;
    int FarbDifferenzenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                               int maximum) override;
    int FarbPaarDifferenzen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                            int maximum) override;
    int FarbAbweichungen(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                         int maximum) override;
    int FarbAbweichungsBetraege(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r) override;
    int GegenfarbenBilden(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                          int maximum) override;
    int GegenfarbenZurueck(const CBereich* bereich, CI2Matrix* p, CI2Matrix* q, CI2Matrix* r,
                           int maximum) override;
    int LogFarbDifferenzen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum, int laenge) override;
    int LogFarbDifferenzenZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int maximum, int laenge) override;
    int Chromatizitaet(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    int ChromatizitaetZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    int ChromatizitaetSumme(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    int ChromatizitaetSummeZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    int ChromatizitaetZweiteEbene(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    int ChromatizitaetZweiteEbeneZurueck(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    int ChromatizitaetDreiEbenen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, int skala) override;
    int FarbMarkierung(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz, int marke,
                       int toleranz) override;
    int FarbMarkierungBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke, int toleranz) override;
    int FarbMarkierungLoeschen(CI2Matrix* p, CI2Matrix* q, CI2Matrix* r, const double* referenz, int marke,
                               int toleranz) override;
    int FarbMarkierungLoeschenBayer(int typ, CI2Matrix* bayer, const double* referenz, int marke,
                                    int toleranz) override;
    // Type 1 distance-2 gradient, 2 neighbour contrast, 3 relative contrast,
    // 4 contrast, 5 cross difference, else the gradient magnitude.
    int KantenMass(const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int GradientBetragBayer(const CI2Matrix* src, CI2Matrix* dst) override;
    int GradientKreuzDifferenz(const CI2Matrix* src, CI2Matrix* dst) override;
    int GradientX(const CI2Matrix* src, CI2Matrix* dst) override;
    int GradientXBayer(const CI2Matrix* src, CI2Matrix* dst) override;
    int GradientY(const CI2Matrix* src, CI2Matrix* dst) override;
    int GradientYBayer(const CI2Matrix* src, CI2Matrix* dst) override;
    // Type 1 the harmonic form, else the sum of curvature and gradient.
    int DiagonalMass(const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int KreuzMass(const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    // Measure images of Bayer mosaics (activity type 1 gradient, 2
    // diagonal, 3 mean, else upper; direction parts type 1 halved) and
    // first and second differences with an offset. All return 0.
    int DiagonalMasseBayer(int phase, const CI2Matrix* src, C3I2Matrizen* dst) override;
    int AktivitaetBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int GruenGewichtetBayer(int phase, const CI2Matrix* src, const CI2Matrix* fuehrung, CI2Matrix* dst) override;
    int RichtungsAnteilBilder(int d, const CI2Matrix* src, C3I2Matrizen* dst, int typ) override;
    int DifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) override;
    int DifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) override;
    int ZweiteDifferenzX(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) override;
    int ZweiteDifferenzY(int offset, int d, const CI2Matrix* src, CI2Matrix* dst) override;

    // Resampling: subsampling from a start, the three Bayer planes of a
    // mosaic (step rounded down to even), and the two-thirds reductions
    // (method 1 or negative: the banded 4:2:2:1 kernels; 0: the 9:3:3:1
    // blocks from the start; 209 and 210 return 1 for other methods).
    int Unterabtasten(int step, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    int BayerUnterabtastenRGB(int step, int flags, const CI2Matrix* src, CI2Matrix* t1, CI2Matrix* t2,
                              CI2Matrix* t3) override;
    // Reductions of Bayer mosaics that keep the pattern: cell selection and
    // binning of n x n cells from a start, halves (type 1 weighted from the
    // phase, 2 weighted from (0, 0), else twelfths), thirds, quarters (type
    // 1 weighted, 2 corners, else filtered), halves and quarters with a
    // black level (type 1 plain weights; the other type updates the level),
    // and the in-place colour shift. All return 0.
    int ZellenAuswahlBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    int BinningMittelBayer(int faktor, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    int HalbierenAuswahlBayer(int phase, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    int FarbVerschiebungBayer(int faktor, CI2Matrix* bild) override;
    int BinningBayer(int faktor, int unbenutzt, int artH, int artV, int y0, int x0, const CI2Matrix* src,
                     CI2Matrix* dst) override;
    int BinningSchwarzBayer(int faktor, int unbenutzt, int artH, int artV, int schwarz, int y0, int x0,
                            const CI2Matrix* src, CI2Matrix* dst) override;
    int HalbierenBayer(int phase, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int DrittelBayer(int phase, const CI2Matrix* src, CI2Matrix* dst) override;
    int ViertelBayerBereich(int unbenutzt, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int ViertelBayer(int unbenutzt, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int HalbierenSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int ViertelSchwarzBayer(int max, int* schwarz, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int ZweiDrittelRGB24(int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst, int method) override;
    int ZweiDrittel8Bit(int y0, int x0, const CI1Matrix* src, CI1Matrix* dst, int method) override;
    int ZweiDrittel16Bit(int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int method) override;
    // Block binning of h x w blocks from (y0, x0); all return 0. Type 1 of
    // the sums limits them to the facade's maximum, type 2 takes square
    // blocks with bias.
    int BinningMittelRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst) override;
    int BinningMittel16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst) override;
    int BinningSummeRGB24(int h, int w, int y0, int x0, const C3I1Matrix* src, C3I1Matrix* dst) override;
    int BinningSumme16(int h, int w, int y0, int x0, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int BinningSummeOffset16(int h, int w, int y0, int x0, int schwarz, const CI2Matrix* src,
                             CI2Matrix* dst, int typ) override;

    // Bayer colour planes: by phase, or beside, below or diagonal to the
    // pattern type's site (types outside 0 .. 3 take phase 0).
    int FarbebeneAusBayer(int phase, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    int FarbebeneInBayer(int phase, const CI2Matrix* ebene, CI2Matrix* bayer) override;
    int ErsteFarbebene(int phase, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    int FarbebeneNachbarSpalte(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    int FarbebeneNachbarZeile(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    int FarbebeneDiagonal(int typ, const CI2Matrix* bayer, CI2Matrix* ebene) override;
    // Scaling by a / b: repetition, doubling (type 0 bilinear, 1 detail,
    // else detail and sharpening), the dispatchers by method (1 for a or b
    // below 1 or sizes that do not fit the method), the Bayer form plane by
    // plane, and scaling through repetition, optional smoothing (1 box, else
    // Gauss) and subsampling on 16-bit work images. A work image or plane
    // buffer that finds no memory also answers 1, and any failure of the
    // Bayer form leaves its target as it was.
    int PixelVervielfachen(int k, const CI2Matrix* src, CI2Matrix* dst) override;
    int PixelVerdopplung(int maximum, const CI2Matrix* src, CI2Matrix* dst, int typ) override;
    int SkalierenRGB24(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method) override;
    int Skalieren8Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method) override;
    int Skalieren16Bit(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) override;
    int SkalierenBayer(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) override;
    int SkalierenRGB24UeberEbenen(int a, int b, const C3I1Matrix* src, C3I1Matrix* dst, int method) override;
    int Skalieren8BitUeber16Bit(int a, int b, const CI1Matrix* src, CI1Matrix* dst, int method) override;
    int SkalierenUeberVervielfachung(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int method) override;
    // Tone coding of three planes (type 1 looks a 0 up as 1) and the
    // square-root coding of one image into n-bit codes.
    int SRGBKodierung(int bereich, C3I2Matrizen* bild, int typ) override;
    int SRGBDekodierung(int bereich, C3I2Matrizen* bild, int typ) override;
    int GammaKodierung(double gamma, int bereich, C3I2Matrizen* bild) override;
    int GammaDekodierung(double gamma, int bereich, C3I2Matrizen* bild) override;
    int WurzelKodierung(int bereich, int bits, CI2Matrix* bild) override;
    int WurzelDekodierung(int bereich, int bits, CI2Matrix* bild) override;
    int WurzelKodierungSimulation(int bereich, int bits, CI2Matrix* bild) override;
    // Smoothing per Bayer colour plane or on the whole image with one of four kinds,
    // and deconvolution of order 1 to 3 with the same kind as the blur model
    // (y = 2x - Kx, 3x - 3Kx + K^2x, 4x - 6Kx + 4K^2x - K^3x, offset a keeping the
    // intermediate differences non-negative). A Gauss length outside 1 ..
    // cols - 2 (and rows - 2) of the filtered image or plane is refused with 1;
    // a variant or order outside 1 .. 3 copies in to out as BildCopy does.
    int GaussFilterFarbebenen(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int GaussFilterFarbebenenInPlace(int laenge, CI2Matrix* bild, int flag) override;
    int GaussFilterFarbebene(int phase, int laenge, CI2Matrix* bild, int flag) override;
    int GaussEntfaltungFarbebenen(int variante, int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                  int flag) override;
    int GaussEntfaltungFarbebenen1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int GaussEntfaltungFarbebenen2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int GaussEntfaltungFarbebenen3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenFilterFarbebenen(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenEntfaltungFarbebenen(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                   int flag) override;
    int KastenEntfaltungFarbebenen1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenEntfaltungFarbebenen2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenEntfaltungFarbebenen3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int GaussFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int GaussEntfaltungBild(int variante, int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                            int flag) override;
    int GaussEntfaltungBild1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int GaussEntfaltungBild2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int GaussEntfaltungBild3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                             int flag) override;
    int KastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenSummeBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int KastenFilterNormiertBild(int radius, const CI2Matrix* in, CI2Matrix* out, const CI2Matrix* divisor,
                                 int flag) override;
    int KastenFilterGewichtetBild(int radius, const CI2Matrix* in, CI2Matrix* out, const CI2Matrix* divisor,
                                  const CI2Matrix* gewichte, int flag) override;
    int AKastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int AKastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                              int flag) override;
    int AKastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int AKastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int AKastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    // Rank, outlier and checkerboard filters. The rank filters answer their
    // filter's refusal (8 sizes differ, 7 a window wider than the image less
    // two), the output then as it was; the outlier corrections return 0 and
    // read block 2100 (threshold in thousandths of GwMax).
    int MedianFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int AusreisserKorrekturZeilen(CI2Matrix* bild, int flag) override;
    int AusreisserKorrekturBM(CI2Matrix* bild, int flag) override;
    int MinimumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int MaximumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int SchachbrettFilter(int a, const CI2Matrix* in, CI2Matrix* out, int typ) override;
    int SchachbrettDifferenzFilter(int paritaet, int offset, const CI2Matrix* in, CI2Matrix* out) override;
    int GaussSchaerfungsFilter(int maximum, const CI2Matrix* in, CI2Matrix* out) override;
    // Row and column filters (the Gauss row pass returns 1 for a length or
    // sizes it refuses; the box passes answer 7 and 8 as their filter
    // refuses, the output as it was),
    // and the recursive temporal low-pass over a frame sequence: initialise with
    // the first frame, then step with each further one (block 1100); the
    // reference and weight images stay in the facade between calls. Reading
    // them into an image of another size, or stepping before the first
    // initialisation, returns 1; an initialisation that throws (memory ran
    // out) leaves none.
    int GaussZeilenFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int ZeilenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int ZeilenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int SpaltenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int SpaltenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int InitRekursivenTiefpassReferenz(const CI2Matrix* bild, int flag) override;
    int GetRekursivenTiefpassReferenz(CI2Matrix* out) override;
    int GetRekursivenTiefpassTPBild(CI2Matrix* out) override;
    int RekursiverTiefpassStep(CI2Matrix* bild, int variante) override;
    // Convolution with a kernel image, and deconvolution with it as the blur
    // model (the maximum is also the offset); dispatchers by kind (0 box, 1
    // Gauss, 2 even box, 10 box and 11 Gauss per colour plane).
    int FaltungMittelwertfreiBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out) override;
    int FaltungNormiertBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out) override;
    int FilterkernEntfaltungBild(int variante, int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                 CI2Matrix* out, int flag) override;
    int FilterkernEntfaltungBild1(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                  int flag) override;
    int FilterkernEntfaltungBild2(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                  int flag) override;
    int FilterkernEntfaltungBild3(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out,
                                  int flag) override;
    int GlaettungNachArt(int art, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int EntfaltungNachArt(int art, int ordnung, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out,
                          int flag) override;
    int EntfaltungNachArt1(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int EntfaltungNachArt2(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    int EntfaltungNachArt3(int art, int offset, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag) override;
    // Thresholds (a negative replacement keeps the samples it would
    // replace), labelling (method 1 drop clustering, else pixel
    // clustering), label outlines and minima, directional extrema (bits 1
    // rows, 2 columns, 4 and 8 the diagonals; combination 1 OR, else AND),
    // local maxima, point lists beside a threshold, and the region search
    // around a seed (types 0 .. 3; 1 when the search fails). All else 0.
    int Schwellwert(int schwelle, int tief, int hoch, CI2Matrix* bild, int unbenutzt) override;
    int SchwellwertRGB(int schwelle, int tief, int hoch, C3I2Matrizen* bild) override;
    int SchwellwertBand(int unten, int oben, int wertUnter, int wertIn, int wertUeber, CI2Matrix* bild) override;
    int ClusterungNachMethode(int schwelle, CI2Matrix* ein, CI2Matrix* labels, int methode) override;
    int ClusterKonturenBild(const CI2Matrix* labels, CI2Matrix* aus) override;
    int MinimaClusterListe(CI2Matrix* bild, CI2Matrix* labels, CPunktWertVektor* liste, int unbenutzt) override;
    int ClusterMinimaListe(const CI2Matrix* werte, const CI2Matrix* labels, CPunktWertVektor* liste) override;
    int MinimaClusterVereinigungBild(CI2Matrix* bild, int n, CI2Matrix* labels, int* anzahl,
                                     CI2Matrix* aus, int unbenutzt) override;
    int ExtremaRichtungen(int richtungen, int kombination, int minimum, int maximum, const CI2Matrix* ein,
                          CI2Matrix* aus) override;
    int MaximaListe(int radius, const CI2Matrix* bild, CPunktWertVektor* liste, int unbenutzt) override;
    int MaximaBild(int radius, const CI2Matrix* ein, CI2Matrix* aus, int unbenutzt) override;
    int PunkteSchwellwert(int schwelle, int unterFlag, int ueberFlag, const CI2Matrix* bild,
                          CPunktWertVektor* liste) override;
    int PunkteSchwellwertRGB(int schwelle, int unterFlag, int ueberFlag, const C3I2Matrizen* bild,
                             CPunktWertVektor* liste) override;
    int BereichsSucheNachTyp(int unten, int oben, int breite, int hoehe, const int* saat,
                             const CI2Matrix* bild, CBereich* bereich, int typ) override;
    // Look-up tables of last index n (n + 1 entries; 256 for the 8-bit
    // curves). Knot records and lists are the doubles of a LUT block from
    // double 3 and from double 0.
    int LookUpTransformation2RGB(int n, const uint16_t* lut, C3I2Matrizen* bild) override;
    int LookUpTransformation2(int n, const uint16_t* lut, CI2Matrix* bild, int unbenutzt) override;
    int LookUpTransformation2InversRGB(int n, const uint16_t* lut, C3I2Matrizen* bild) override;
    int LookUpTransformation2Invers(int n, const uint16_t* lut, CI2Matrix* bild, int unbenutzt) override;
    int LutAusParameterBlock(int n, uint16_t* lut, int block) override;
    int LutStreckung(int start, int ende, int letzter, uint16_t* lut) override;
    int LutGroesseZuTyp(int maximum, int typ, int* letzter, int* groesster) override;
    int EinheitsLut(int n, uint16_t* lut, int unbenutzt) override;
    int GaussKurve(int n, uint16_t* lut, double hoehe, double breite) override;
    int PotenzKurveNormiert(int n, double exponent, uint16_t* lut) override;
    int PotenzKurve(int n, double exponent, uint16_t* lut) override;
    int ExpKurve(int n, uint16_t* lut) override;
    int LogKurve(int n, uint16_t* lut) override;
    int InverseLut(int n, const uint16_t* lut, uint16_t* invers) override;
    int ZweiSegmentKurveBegrenzt(int n, const double* knoten, uint16_t* lut) override;
    int ZweiSegmentKurveUnterDiagonale(int n, const double* knoten, uint16_t* lut) override;
    int DreiSegmentKurve(int n, const double* knoten, uint16_t* lut) override;
    int BezierSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut) override;
    int GeradenSegmentKurve(int n, int anzahl, const double* knoten, uint16_t* lut) override;
    int SRGBKurve(int n, uint16_t* lut, double unbenutzt) override;
    int ZweiSegmentKurveMonoton(int n, const double* knoten, uint16_t* lut) override;
    int WurzelKurve8Bit(int n, uint16_t* lut) override;
    int QuadratKurve8Bit(int n, uint16_t* lut, int unbenutzt) override;
    int StandardKurve128(int maximum, uint16_t* lut) override;
    int WurzelBitbreite(int n, uint16_t* lut) override;
    // White balance from a white triple (336 planes, 337 Bayer mosaic of
    // pattern type 1 .. 4, mode 1 in floating point), scaling of a
    // reference to a target about an offset, and dark-image ("black") and
    // gain-image ("white") shading correction of 8-bit and 16-bit images
    // (mode 1 keeps clipped samples); 1 when an image differs in size from
    // the one it corrects, else 0. 341 runs 340 on the facade's stripes;
    // 346 computes the gain image from a white target (1 when the sizes
    // are unequal or odd, or too many samples are clipped).
    int WeissAbgleichRGB(int max, const double* weiss, int offset, CI2Matrix* p, CI2Matrix* q,
                         CI2Matrix* r) override;
    int WeissAbgleich(int max, const double* weiss, int typ, int offset, CI2Matrix* bild, int modus) override;
    int ZielwertSkalierung(int max, int b, int x, int c, CI2Matrix* bild) override;
    int BlackShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel, int modus) override;
    int BlackShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus) override;
    int BlackShadingParallel(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel, int modus) override;
    int WhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* gain) override;
    int WhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* gain) override;
    int BlackWhiteShading8Bit(int max, int offset, CI1Matrix* bild, const CI2Matrix* dunkel,
                              const CI2Matrix* gain, int modus) override;
    int BlackWhiteShading(int max, int offset, CI2Matrix* bild, const CI2Matrix* dunkel,
                          const CI2Matrix* gain, int modus) override;
    int ShadingVerstaerkungsbildBerechnen(int max, int offset, const CI2Matrix* weiss, CI2Matrix* gain) override;
    int TestbildErzeugenRGB(int typ, C3I2Matrizen* bild) override;
    int TestbildErzeugen(int typ, CI2Matrix* bild) override;
    int ZufallsmosaikRGB(const C3I2Matrizen* quelle, C3I2Matrizen* ziel) override;
    int Zufallsmosaik(const CI2Matrix* quelle, CI2Matrix* ziel) override;
    int FilterkernErzeugen(int typ, CI2Matrix* kern) override;
    int FilterkernGroesse(int typ, int* groesse) override;
    int ZufallsmosaikMitParametern(int unbenutzt, int seed, int breite, int hoehe, int schwelle,
                                   const CI2Matrix* quelle, CI2Matrix* ziel) override;
    int SchrotrauschenAddieren(int max, int seed, CI2Matrix* bild) override;
    // Region statistics; a kernel's refusal leaves the record as it was.
    // The Block forms take their region from blocks 1800 and 1900.
    int KreisBildInfo2(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo2* info) override;
    int KreisBildInfo(const CKreisBereich* kreis, const CI2Matrix* bild, CBildInfo* info) override;
    int BayerGradientStatistik(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo5* info) override;
    int GradientStatistik(const CBereich* bereich, const CI2Matrix* bild, CBildInfo5* info) override;
    int BayerPotenzMittel(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo4* info) override;
    int PotenzMittel(const CBereich* bereich, const CI2Matrix* bild, CBildInfo4* info) override;
    int BayerNachbarDifferenz(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo3* info) override;
    int NachbarDifferenz(const CBereich* bereich, const CI2Matrix* bild, CBildInfo3* info) override;
    int BayerBildInfo2(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo2* info) override;
    int BereichBildInfo2(const CBereich* bereich, const CI2Matrix* bild, CBildInfo2* info) override;
    int BayerBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info) override;
    int BereichBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info) override;
    int BayerLogBildInfo(const CBereich_Offset* bereich, const CI2Matrix* bild, CBildInfo* info) override;
    int LogBildInfo(const CBereich* bereich, const CI2Matrix* bild, CBildInfo* info) override;
    int BayerDifferenzBildInfo(const CBereich_Offset* bereich, const CI2Matrix* a, const CI2Matrix* b,
                               CBildInfo* info) override;
    int DifferenzBildInfo(const CBereich* bereich, const CI2Matrix* a, const CI2Matrix* b,
                                  CBildInfo* info) override;
    int WertBereich(int wert, const CI2Matrix* bild, CBereich* bereich) override;
    int WertBildInfo2(int schluessel, const CI2Matrix* marken, CBildInfo2* info) override;
    int BlockBildInfo2(const CI2Matrix* bild, CBildInfo2* info) override;
    int BlockBildInfo(const CI2Matrix* bild, CBildInfo* info) override;
    int BlockBayerBildInfo2(const CI2Matrix* bild, CBildInfo2* info) override;
    int BlockBayerBildInfo(const CI2Matrix* bild, CBildInfo* info) override;
    int BlockKreisBildInfo2(const CI2Matrix* bild, CBildInfo2* info) override;
    int BlockKreisBildInfo(const CI2Matrix* bild, CBildInfo* info) override;
    // Histograms, percentiles and mean colours (type 1 weighted, 2 relative
    // to plane 1).
    int FarbMittelwert(int n, const C3I2Matrizen* bild, double* farbe, int typ) override;
    int Histogramm(int maxWert, const CI2Matrix* bild, int klassen, int* zaehler) override;
    int Perzentil(int n, double prozent, const CI2Matrix* bild, int* stufe) override;
    int BayerPerzentil(int n, double prozent, const CI2Matrix* bild, int* stufen) override;
    int FarbHistogramm2D(int max, const C3I2Matrizen* bild, C3I2Matrizen* histogramm) override;
    int LogChromaHistogramm(int offset, int max, const C3I2Matrizen* bild, CI2Matrix* histogramm) override;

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
    int Streifen8Bit(int f, const CI1Matrix* src, CI1Matrix* dst, int* anzahl);
    int Streifen16Bit(int f, const CI2Matrix* src, CI2Matrix* dst, int* anzahl);

    // Size tests of two records: 1 when rows and columns agree.
    int GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b);
    int GleicheGroesse2(const CI2Matrix* a, const CI2Matrix* b);

private:
    struct PrmBlock {
        int iWerte[kMaxInt];
        double dWerte[kMaxDouble];
        bool geaendert;
        char name[256];
    };

    // Index of a block id in the block table, -1 for an unknown id.
    static int BlockIndex(int id);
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
    int Ueber16Bit(const CI1Matrix* src, CI1Matrix* dst, Work work);
    int Verdoppeln(int maximum, const CI2Matrix* src, CI2Matrix* dst, int typ);
    CKreisBereich BlockKreis() const;
    // After HoughEinrichten: the block asks for tables the set-up could not
    // have (memory ran out), so the object has none.
    bool HoughOhneTabellen() const;
    // Resets the log, writes "Start", runs the work and closes with the label.
    template <class Work>
    int Rahmen(const char* label, Work work);
    // A conversion in its frame; it runs only when both images are given.
    template <class Src, class Dst, class Kernel>
    int Konvertierung(const Src* src, Dst* dst, Kernel kernel);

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
    timeTable->Reset();
    timeTable->AddEntry(0, "Start");
    const int status = work();
    timeTable->AddEntry(1, label);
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
