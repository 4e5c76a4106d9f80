#pragma once

#include "AblaufUeberwachung.h"
#include "BMBinning.h"
#include "BMFarbinterpolation000.h"
#include "BMFarbinterpolation14.h"
#include "BMFarbinterpolation17.h"
#include "BlemishBlinkerSuche001.h"
#include "BlemishBlinkerSucheA001.h"
#include "BlemishClusterSuche1.h"
#include "BlemishClusterGlaettung2.h"
#include "BlemishClusterKorrektur3.h"
#include "BlemishClusterSuche3.h"
#include "BlemishClusterSuche4.h"
#include "BlemishClusterSuche5.h"
#include "BlemishClusterSuche6.h"
#include "BlemishDSKorrektur000.h"
#include "BlemishKorrektur000.h"
#include "BlemishKorrektur2.h"
#include "BlemishNLPSuche1.h"
#include "BlemishSuche1.h"
#include "BlemishSpaltenSuche1.h"
#include "BMFarbinterpolationD000.h"
#include "BMFarbinterpolationG000.h"
#include "BMFarbinterpolationH000.h"
#include "CBereich.h"
#include "CKameraVerzeichnungskorrektur000.h"
#include "CNoisefilterSUSAN.h"
#include "DaempfungsLut000.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "CToneMapping.h"
#include "FarbGlaettung000.h"
#include "FassadenCode.h"
#include "HFFarbinterpolation001.h"
#include "HFFarbinterpolation007.h"
#include "HFFarbinterpolationA001.h"
#include "HFFarbinterpolationB001.h"
#include "HFFarbinterpolationD001.h"
#include "HFFarbinterpolationE000.h"
#include "LineNoiseCompensator.h"
#include "ProzessPrmListe2.h"
#include "RGBDynamikanpassung000.h"
#include "RGBMoireFilter000.h"
#include "SigmaMoireFilter000.h"
#include "WurzelLuts000.h"
#include "ZusammenhangsMittelFilter.h"
#include "RGBBlemishDSKorrektur000.h"
#include "RGBBlemishKorrektur000.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>

class CBlemishPixel2;
class RandBereiche000;

// Raw-image interpolation facade. Callers address the operations by their
// place in the interface, so new operations go in at their position and
// existing ones never move.
class RalixInterpolationsInterface {
public:
    RalixInterpolationsInterface() = default;
    virtual ~RalixInterpolationsInterface() = default;
    RalixInterpolationsInterface(const RalixInterpolationsInterface&) = delete;
    RalixInterpolationsInterface& operator=(const RalixInterpolationsInterface&) = delete;

    [[nodiscard]] virtual int Version(int* major, int* minor, int* release, int* build) = 0;
    [[nodiscard]] virtual int VersionKurz(int* major, int* minor, int* release) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;
    // Settings by number; the record is a row of 64-bit words.
    [[nodiscard]] virtual int SetzeEinstellung(int nummer, const uint64_t* werte) = 0;
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HoleEinstellung(int nummer, uint64_t* werte) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* n, int* m) = 0;
    // name must hold 256 characters.
    [[nodiscard]] virtual int PrmName(int id, char* name) = 0;
    [[nodiscard]] virtual int PrmStandardName(int id, char* name) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    // Block exchange with a parameter list under the key {0, id, variant}.
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int variante) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloecke(ProzessPrmListe2* liste, int variante) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int variante, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* varianten, ProzessPrmListe2* liste) = 0;
    // 1 when the ids filled the capacity.
    [[nodiscard]] virtual int PrmBlockIds(int kapazitaet, int* anzahl, int* ids) = 0;
    [[nodiscard]] virtual int AlgorithmenNummern(int id, int kapazitaet, int* anzahl, int* nummern) = 0;

    // Defect searches. A negative number stands for the default that block
    // 18001 holds for the kind of search. Only BlemishSuchen answers a
    // failure as its code (2 when memory runs out); the other searches hand
    // what their objects throw on to the caller, a failed allocation as a
    // thrown 2, so that a caller catching ints sees it.
    // The deviation-map kernels on an input, two work images and an output.
    [[nodiscard]] virtual int ClusterSucheKern2b(int nummer, CI2Matrix* eingabe, CI2Matrix* arbeit1, CI2Matrix* arbeit2,
                                   CI2Matrix* ausgabe) = 0;
    [[nodiscard]] virtual int ClusterSucheKern2a(int nummer, CI2Matrix* eingabe, CI2Matrix* arbeit1, CI2Matrix* arbeit2,
                                   CI2Matrix* ausgabe) = 0;
    // The whole dark-frame search: 0, or the code of the step that failed.
    [[nodiscard]] virtual int BlemishSuchen(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) = 0;
    // 5 and 7 run their searches, any other number the plain point search;
    // 0, or 2 when search 7 finds no memory (thrown by the others).
    [[nodiscard]] virtual int BlemishSucheNachNummer(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) = 0;
    [[nodiscard]] virtual int PunktSucheNachNummer(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) = 0;
    // Blinking pixels by number over a region or the whole image, into a
    // marking image or a list.
    [[nodiscard]] virtual int BlinkerSucheBildBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                        CI2Matrix* ausgabe) = 0;
    [[nodiscard]] virtual int BlinkerSucheBild(int nummer, CI2Matrix* bild, CI2Matrix* ausgabe) = 0;
    [[nodiscard]] virtual int BlinkerSucheBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CBlemishPixel2* liste) = 0;
    [[nodiscard]] virtual int BlinkerSuche(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) = 0;
    // Neighbour-median replacement of blinking pixels from input into output.
    [[nodiscard]] virtual int BlinkerSucheUndKorrektur(int nummer, CI2Matrix* eingabe, CI2Matrix* ausgabe) = 0;
    // In place: 260 the 5x5 filter, other variants search and correct in
    // rounds. Memory that runs out (2, thrown) leaves the image as it was.
    [[nodiscard]] virtual int BlinkerSucheUndKorrekturNachNummer(int variante, CI2Matrix* bild) = 0;
    // Every pixel above the threshold (strictly) becomes a point, shifted by
    // the offsets.
    [[nodiscard]] virtual int PunkteUeberSchwelle(int schwelle, CI2Matrix* bild, CBlemishPixel2* liste, int spaltenOffset,
                                    int zeilenOffset) = 0;
    // The four-exposure search on three colour planes; -1 when the region
    // does not lie inside the planes.
    [[nodiscard]] virtual int BlinkerSucheVierBilderBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* rot, CI2Matrix* gruen,
                                              CI2Matrix* blau, CI2Matrix* ergebnis) = 0;
    [[nodiscard]] virtual int BlinkerSucheVierBilder(int nummer, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                                       CI2Matrix* ergebnis) = 0;
    [[nodiscard]] virtual int BlinkerSucheVierBilderListeBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* rot,
                                                   CI2Matrix* gruen, CI2Matrix* blau, CBlemishPixel2* liste) = 0;
    [[nodiscard]] virtual int BlinkerSucheVierBilderListe(int nummer, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                                            CBlemishPixel2* liste) = 0;
    // Bit masks of noisy pixels: risen by more than block 1999's offset
    // from the first image to the second (283: the second image alone), or
    // saturated; and the masked pixels corrected. A mask of the wrong size
    // throws 7, a second image of another size 8.
    [[nodiscard]] virtual int RauschBlinkerDifferenzMarkieren(int variante, CI2Matrix* bild, CI2Matrix* zweitesBild,
                                                CI4Matrix* maske) = 0;
    [[nodiscard]] virtual int RauschBlinkerMarkieren(int variante, CI2Matrix* bild, CI4Matrix* maske) = 0;
    [[nodiscard]] virtual int RauschBlinkerKorrigieren(int variante, CI2Matrix* bild, CI4Matrix* maske) = 0;
    // Pixels whose values over an exposure series leave a straight line by
    // more than block 1's limit.
    [[nodiscard]] virtual int BlemishNLPSuchen(int reserviert, int anzahl, CI2Matrix** bilder, const int* werte,
                                 CBlemishPixel2* liste) = 0;
    // Column search 272 (plain mean) or any other number (mean without
    // extremes); 0 or the search's code.
    [[nodiscard]] virtual int BlemishSpaltenSuche(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) = 0;

    // Defect corrections in place. BlemishKorrigieren answers codes; the
    // others hand what their corrections throw on, a failed allocation as a
    // thrown 2, with the image as it was.
    // Core area, then the four border strips; 0 or a thrown code, 2 also
    // when a strip finds no memory (the image then as it was).
    [[nodiscard]] virtual int BlemishKorrigieren(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) = 0;
    // The whole image without border strips and without double columns; 0.
    [[nodiscard]] virtual int BlemishKorrigierenEinfach(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) = 0;
    // Points, columns and rows alone, whatever the number; 0.
    [[nodiscard]] virtual int BlemishKorrigierenPunkte(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) = 0;
    // The list's column defects in an image binned by the two factors; 0.
    [[nodiscard]] virtual int Spaltenkorrektur(int reserviert, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                 CBlemishPixel2* liste) = 0;
    // The same, with the column offset moved onto the binning grid when
    // block 5001 asks for it.
    [[nodiscard]] virtual int SpaltenkorrekturBinning(int reserviert, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                        CBlemishPixel2* liste) = 0;
    // Three planes: A at the Bayer phase position, C diagonal to it.
    [[nodiscard]] virtual int RGBBlemishKorrigierenPhase(int nummer, int phase, CI2Matrix* a, CI2Matrix* b, CI2Matrix* c,
                                           CBlemishPixel2* liste) = 0;
    [[nodiscard]] virtual int RGBBlemishKorrigieren(int nummer, CI2Matrix* a, CI2Matrix* b, CI2Matrix* c,
                                      CBlemishPixel2* liste) = 0;

    // Demosaicing by number. The three further pointers reach only the
    // older class of number 1015.
    [[nodiscard]] virtual int FarbinterpolationNachNummer(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0,
                                            CI2Matrix* e1, CI2Matrix* e2, CI2Matrix* z1, CI2Matrix* z2,
                                            int* z3) = 0;
    // The complete demosaicing of a region into region-sized planes: core
    // run, border strips or mirrored or zeroed borders by the border mode,
    // and the sieve moire filter when block 2000's first switch is on; the
    // timing logs and the monitor's progress cover the whole chain.
    [[nodiscard]] virtual int FarbinterpolationBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0,
                                         CI2Matrix* e1, CI2Matrix* e2) = 0;
    // Development of a whole mosaic by function number (21002-21513; any
    // other number A001) with block 21001 and the images of setting 21001:
    // into 8-bit RGB (negative: block 18001's int 15) or three 16-bit
    // planes. The run's status; 7 when setting 21001 lacks an image or table
    // the pipeline takes, 8 without mosaic or output. An int thrown by the
    // pipeline passes on, and a failed allocation as a thrown 2.
    [[nodiscard]] virtual int BildEntwicklungRGB8(int nummer, CI2Matrix* mosaik, C3I1Matrix* ausgabe) = 0;
    [[nodiscard]] virtual int BildEntwicklungRGB16(int nummer, CI2Matrix* mosaik, C3I2Matrizen* ausgabe) = 0;
    // The green plane alone of a region, with its four border strips.
    [[nodiscard]] virtual int GruenInterpolationBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                          CI2Matrix* gruen) = 0;
    // Border pixels the algorithm needs around a region; 60 for numbers it
    // does not know.
    [[nodiscard]] virtual int AlgorithmusRand(int nummer) = 0;
    // Border pixels a development pipeline needs around a band.
    [[nodiscard]] virtual int BildEntwicklungRand(int nummer) = 0;
    // The algorithm's description; length 0 for numbers without one.
    [[nodiscard]] virtual int AlgorithmusBeschreibung(int nummer, int groesse, int* laenge, char* puffer) = 0;
    // The pipeline's description text; 0.
    [[nodiscard]] virtual int BildEntwicklungBeschreibung(int nummer, int groesse, int* laenge, char* puffer) = 0;

    // The sieve moire filter of the number (006 for numbers it does not
    // know) from three input planes into three output planes; the filter's
    // status or the int it threw.
    [[nodiscard]] virtual int SiebmoireFiltern(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0, CI2Matrix* ein1,
                                 CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    // Colour smoothing 9003, or 9002 for any other number, with the
    // monitor's total set to its step count.
    [[nodiscard]] virtual int FarbGlaetten(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                             CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    // A band-pass moire filter built for the call (7002: 011, any other:
    // 013; negative: block 18001's default) with block 7001's settings; the
    // run's status or the int it threw.
    [[nodiscard]] virtual int BandpassMoireFiltern(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* a1,
                                     CI2Matrix* a2, CI2Matrix* a3, CI2Matrix* a4, CI2Matrix* a5) = 0;
    // Sigma moire filter 8004, or 8005 for any other number.
    [[nodiscard]] virtual int SigmaMoireFiltern(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                                  CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    // Lens distortion of three planes (19002 nearest neighbour, else
    // bilinear; negative: block 18001's int 8), in place or into outputs.
    // 8 when the planes are not of block 19001's size (outputs untouched).
    [[nodiscard]] virtual int VerzeichnungKorrigierenRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2) = 0;
    [[nodiscard]] virtual int VerzeichnungKorrigierenRGBKopie(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                                CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    // Noise filter of the number (6002-6022; numbers without a filter of
    // their own run the SUSAN filter) on a raw Bayer image, on three planes
    // or on one plane. Outputs of the inputs' size are filtered whole and
    // the region is not used; region-sized outputs receive the region. 0,
    // the filter's status or the int it threw; 8 when the region does not
    // lie in the inputs or an output is not of its size (nothing written),
    // 2 without work planes. A negative number runs the SUSAN filter on the
    // Bayer and one-plane region operations, and block 18001's int 1
    // otherwise.
    [[nodiscard]] virtual int RauschFilterBayerBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* aus) = 0;
    [[nodiscard]] virtual int RauschFilterRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2) = 0;
    [[nodiscard]] virtual int RauschFilterRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0, CI2Matrix* ein1,
                                       CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    [[nodiscard]] virtual int RauschFilterEbene(int nummer, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int RauschFilterEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* aus) = 0;
    // The description text of noise filter 'nummer' (numbers without a class
    // of their own describe the base filter); 0.
    [[nodiscard]] virtual int RauschFilterBeschreibung(int nummer, int groesse, int* laenge, char* puffer) = 0;
    // Sharpening of the number (11002-11102; negative: block 18001's int 2)
    // in place through the work planes, or of a region into outputs of the
    // region's size: the filter's status, the int thrown, 2 without work
    // planes, 8 when the region does not lie in the inputs or an output is
    // not of its size (nothing written).
    [[nodiscard]] virtual int SchaerfeFilterRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2) = 0;
    [[nodiscard]] virtual int SchaerfeFilterRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0, CI2Matrix* ein1,
                                         CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    // The description text of sharpening filter 'nummer'; the edge
    // smoothing and unknown numbers describe the base filter. 0.
    [[nodiscard]] virtual int SchaerfeFilterBeschreibung(int nummer, int groesse, int* laenge, char* puffer) = 0;
    [[nodiscard]] virtual int SchaerfeFilterEbene(int nummer, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SchaerfeFilterEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* aus) = 0;

    // Tone mapping by number (20003 local, any other global; negative: block
    // 18001's int 10) with block 20001's radius, colour exponent and key,
    // whole images in place or a region of the inputs into outputs of the
    // region's size (outputs of the inputs' size take the inputs as they
    // are). 0, 2 no memory, 8 a region outside the input or outputs of
    // another size.
    [[nodiscard]] virtual int ToneMappingRGB888(int nummer, C3I1Matrix* bild) = 0;
    [[nodiscard]] virtual int ToneMappingRGB888Bereich(int nummer, CBereich_Offset* bereich, C3I1Matrix* ein, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int ToneMappingRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2) = 0;
    [[nodiscard]] virtual int ToneMappingRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0, CI2Matrix* ein1,
                                      CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    // A negative phase maps a grey plane, any other a Bayer mosaic of that
    // phase.
    [[nodiscard]] virtual int ToneMappingEbene(int nummer, CI2Matrix* bild, int phase) = 0;
    [[nodiscard]] virtual int ToneMappingEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* aus,
                                        int phase) = 0;
    [[nodiscard]] virtual int ToneMappingEbene8Bit(int nummer, CI1Matrix* bild, int phase) = 0;
    [[nodiscard]] virtual int ToneMappingEbene8BitBereich(int nummer, CBereich_Offset* bereich, CI1Matrix* ein, CI1Matrix* aus,
                                            int phase) = 0;
    // Line-noise compensation in place (block 23001: apply switch, noise
    // factor); the compensator's result. The lift added to every sample is
    // added to *offset.
    [[nodiscard]] virtual int LNCFilter16Bit(int nummer, CI2Matrix* bild, int* offset, int bits, double rauschen) = 0;
    [[nodiscard]] virtual int LNCFilter8Bit(int nummer, CI1Matrix* bild, int* offset, int bits, double rauschen) = 0;

    // Colour, column, seam and colour-difference operations: all but
    // RGBTiefpass and RGBUnterabtastung hand what their objects throw on,
    // and a failed allocation as a thrown 2; those two answer codes.
    // Colour desaturation of the region of three planes in place (block
    // 12001; negative: block 18001's int 5). 0.
    [[nodiscard]] virtual int FarbEntsaettigung(int nummer, CBereich* bereich, CI2Matrix* p0, CI2Matrix* p1, CI2Matrix* p2) = 0;
    // Dynamic adaptation of three planes (14003, or 14002 for any other
    // number; negative: block 18001's int 4) with block 14001. 0. The level
    // form replaces the level by where it now lies.
    [[nodiscard]] virtual int RGBDynamikAnpassen(int nummer, int pegel, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int RGBDynamikAnpassenPegel(int nummer, int* pegel, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    // Column corrections against smear in place with block 13001. 0.
    [[nodiscard]] virtual int EntschmierungSpaltenRekursiv(int nummer, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int EntschmierungSpalten(int nummer, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int EntschmierungSpaltenGainOffset(int nummer, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int EntschmierungSpaltenOffset(int nummer, CI2Matrix* bild) = 0;
    // Seams of a frame read out through several outputs (16002 and unknown
    // numbers the destitcher, 16003 and 16004 the band corrections, with
    // block 16001). 0, or 2 with the image as it was when memory ran out.
    [[nodiscard]] virtual int DualOutputKorrektur(int nummer, CI2Matrix* bild) = 0;
    // Half-size planes of a Bayer image by number (17002 to 17007;
    // negative: block 18001's int 9). 0, 2 no work plane, 8 an output the
    // extraction refuses.
    [[nodiscard]] virtual int RGBAbtastung(int nummer, int phase, CI2Matrix* bayer, CI2Matrix* aus0, CI2Matrix* aus1,
                             CI2Matrix* aus2) = 0;
    // Quarter-size planes; 0, or 8 for outputs of unequal or refused size.
    [[nodiscard]] virtual int RGBAbtastung2(int nummer, int phase, CI2Matrix* bayer, CI2Matrix* aus0, CI2Matrix* aus1,
                              CI2Matrix* aus2) = 0;
    // Mean filter (17012 binomial, else box; block 17001's length) and
    // subsampling (block 17001's step) of three planes: 0; 7 with each plane
    // handed through into an output of its size for a length below 1 or a
    // step of 1 (the block's default); 7 writing nothing for a step below 1
    // or a length a plane cannot take; 8 for a plane of another size than
    // its output; 2 when memory runs out, writing nothing.
    [[nodiscard]] virtual int RGBTiefpass(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                            CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    [[nodiscard]] virtual int RGBUnterabtastung(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                                  CI2Matrix* aus1, CI2Matrix* aus2) = 0;
    // Colour planes from a checkerboard difference image and a green image
    // (22003 the three-plane kernel, else two plane runs and the green
    // copied; negative: block 18001's int 13). 0.
    [[nodiscard]] virtual int SchachbrettFarbDifferenzInterpolationRGB888(int nummer, CI2Matrix* d, CI2Matrix* g, C3I1Matrix* aus,
                                                            int phase) = 0;
    [[nodiscard]] virtual int SchachbrettFarbDifferenzInterpolation(int nummer, CI2Matrix* d, CI2Matrix* g, C3I2Matrizen* aus,
                                                      int phase) = 0;
    [[nodiscard]] virtual int SchachbrettFarbDifferenzInterpolationFarbebene(int nummer, CI2Matrix* d, CI2Matrix* g, CI2Matrix* aus,
                                                               int phase) = 0;

    // Timing logs by number: the object's own log or the facade's spare,
    // step or run log.
    virtual CTimeTable* AlgorithmusTimeTable(int nummer) = 0;
    virtual CTimeTable* SchrittTimeTable(int nummer) = 0;
    virtual CTimeTable* LaufTimeTable(int nummer) = 0;
};

class RalixInterpolationsInterface1 : public RalixInterpolationsInterface {
public:
    static constexpr int kMaxInt = 40;
    static constexpr int kMaxDouble = 20;
    static constexpr int kAnzahlBloecke = 19;
    static constexpr int kAbbruchCode = 5;

    RalixInterpolationsInterface1();
    ~RalixInterpolationsInterface1() override;

    [[nodiscard]] int Version(int* major, int* minor, int* release, int* build) override;
    [[nodiscard]] int VersionKurz(int* major, int* minor, int* release) override;
    [[nodiscard]] int Reserviert() override;
    [[nodiscard]] int SetzeEinstellung(int nummer, const uint64_t* werte) override;
    int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HoleEinstellung(int nummer, uint64_t* werte) override;
    int HolePrmWerte(int id, int* iWerte, double* dWerte) override;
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
    [[nodiscard]] int PrmBlockIds(int kapazitaet, int* anzahl, int* ids) override;
    [[nodiscard]] int AlgorithmenNummern(int id, int kapazitaet, int* anzahl, int* nummern) override;

    [[nodiscard]] int ClusterSucheKern2b(int nummer, CI2Matrix* eingabe, CI2Matrix* arbeit1, CI2Matrix* arbeit2,
                           CI2Matrix* ausgabe) override;
    [[nodiscard]] int ClusterSucheKern2a(int nummer, CI2Matrix* eingabe, CI2Matrix* arbeit1, CI2Matrix* arbeit2,
                           CI2Matrix* ausgabe) override;
    [[nodiscard]] int BlemishSuchen(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override;
    [[nodiscard]] int BlemishSucheNachNummer(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override;
    [[nodiscard]] int PunktSucheNachNummer(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override;
    [[nodiscard]] int BlinkerSucheBildBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* ausgabe) override;
    [[nodiscard]] int BlinkerSucheBild(int nummer, CI2Matrix* bild, CI2Matrix* ausgabe) override;
    [[nodiscard]] int BlinkerSucheBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CBlemishPixel2* liste) override;
    [[nodiscard]] int BlinkerSuche(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override;
    [[nodiscard]] int BlinkerSucheUndKorrektur(int nummer, CI2Matrix* eingabe, CI2Matrix* ausgabe) override;
    [[nodiscard]] int BlinkerSucheUndKorrekturNachNummer(int variante, CI2Matrix* bild) override;
    [[nodiscard]] int PunkteUeberSchwelle(int schwelle, CI2Matrix* bild, CBlemishPixel2* liste, int spaltenOffset,
                            int zeilenOffset) override;
    [[nodiscard]] int BlinkerSucheVierBilderBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* rot, CI2Matrix* gruen,
                                      CI2Matrix* blau, CI2Matrix* ergebnis) override;
    [[nodiscard]] int BlinkerSucheVierBilder(int nummer, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                               CI2Matrix* ergebnis) override;
    [[nodiscard]] int BlinkerSucheVierBilderListeBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* rot, CI2Matrix* gruen,
                                           CI2Matrix* blau, CBlemishPixel2* liste) override;
    [[nodiscard]] int BlinkerSucheVierBilderListe(int nummer, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                                    CBlemishPixel2* liste) override;
    [[nodiscard]] int RauschBlinkerDifferenzMarkieren(int variante, CI2Matrix* bild, CI2Matrix* zweitesBild,
                                        CI4Matrix* maske) override;
    [[nodiscard]] int RauschBlinkerMarkieren(int variante, CI2Matrix* bild, CI4Matrix* maske) override;
    [[nodiscard]] int RauschBlinkerKorrigieren(int variante, CI2Matrix* bild, CI4Matrix* maske) override;
    [[nodiscard]] int BlemishNLPSuchen(int reserviert, int anzahl, CI2Matrix** bilder, const int* werte,
                         CBlemishPixel2* liste) override;
    [[nodiscard]] int BlemishSpaltenSuche(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override;

    [[nodiscard]] int BlemishKorrigieren(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override;
    [[nodiscard]] int BlemishKorrigierenEinfach(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override;
    [[nodiscard]] int BlemishKorrigierenPunkte(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override;
    [[nodiscard]] int Spaltenkorrektur(int reserviert, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                         CBlemishPixel2* liste) override;
    [[nodiscard]] int SpaltenkorrekturBinning(int reserviert, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                CBlemishPixel2* liste) override;
    [[nodiscard]] int RGBBlemishKorrigierenPhase(int nummer, int phase, CI2Matrix* a, CI2Matrix* b, CI2Matrix* c,
                                   CBlemishPixel2* liste) override;
    [[nodiscard]] int RGBBlemishKorrigieren(int nummer, CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CBlemishPixel2* liste) override;
    [[nodiscard]] int FarbinterpolationNachNummer(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0,
                                    CI2Matrix* e1, CI2Matrix* e2, CI2Matrix* z1, CI2Matrix* z2, int* z3) override;
    [[nodiscard]] int FarbinterpolationBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0,
                                 CI2Matrix* e1, CI2Matrix* e2) override;
    // For a band of a frame split into row bands: the region's top and
    // bottom borders that lie inside the band's margin, whose rows a
    // neighbour band delivers. Runs with borders leave their strips and
    // mirroring out; everything else runs as for a whole image. Holds until
    // set again; false, false for a region that is the whole image.
    void BandRaenderAuslassen(bool oben, bool unten);
    // Rows above and below an output row that the noise or sharpening filter
    // of the number (negative: block 18001's) reads with the current
    // settings, on three planes or on one, or the demosaicing or the 8-bit
    // pipeline of the number: a band cut out with this many rows of margin
    // gives the whole image's bytes on its own rows. A bound, not the exact
    // reach; INT_MAX where a band could not give those bytes at any margin
    // (settings the filter refuses and so writes nothing, a pass whose sites
    // feed the later ones).
    enum class ReichweitenArt { RauschenRGB, SchaerfeRGB, SchaerfeEbene, Farbinterpolation, EntwicklungRGB8 };
    [[nodiscard]] int ZeilenReichweite(ReichweitenArt art, int nummer);
    [[nodiscard]] int BildEntwicklungRGB8(int nummer, CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int BildEntwicklungRGB16(int nummer, CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int GruenInterpolationBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* gruen) override;
    [[nodiscard]] int AlgorithmusRand(int nummer) override;
    [[nodiscard]] int BildEntwicklungRand(int nummer) override;
    [[nodiscard]] int AlgorithmusBeschreibung(int nummer, int groesse, int* laenge, char* puffer) override;
    [[nodiscard]] int BildEntwicklungBeschreibung(int nummer, int groesse, int* laenge, char* puffer) override;
    [[nodiscard]] int SiebmoireFiltern(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                         CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) override;
    [[nodiscard]] int FarbGlaetten(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1,
                     CI2Matrix* aus2) override;
    [[nodiscard]] int BandpassMoireFiltern(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* a1, CI2Matrix* a2,
                             CI2Matrix* a3, CI2Matrix* a4, CI2Matrix* a5) override;
    [[nodiscard]] int SigmaMoireFiltern(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                          CI2Matrix* aus1, CI2Matrix* aus2) override;
    [[nodiscard]] int VerzeichnungKorrigierenRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2) override;
    [[nodiscard]] int VerzeichnungKorrigierenRGBKopie(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                        CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) override;
    [[nodiscard]] int RauschFilterBayerBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* aus) override;
    [[nodiscard]] int RauschFilterRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2) override;
    [[nodiscard]] int RauschFilterRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0, CI2Matrix* ein1,
                               CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) override;
    [[nodiscard]] int RauschFilterEbene(int nummer, CI2Matrix* bild) override;
    [[nodiscard]] int RauschFilterEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* aus) override;
    [[nodiscard]] int RauschFilterBeschreibung(int nummer, int groesse, int* laenge, char* puffer) override;
    [[nodiscard]] int SchaerfeFilterRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2) override;
    [[nodiscard]] int SchaerfeFilterRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0, CI2Matrix* ein1,
                                 CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) override;
    [[nodiscard]] int SchaerfeFilterBeschreibung(int nummer, int groesse, int* laenge, char* puffer) override;
    [[nodiscard]] int SchaerfeFilterEbene(int nummer, CI2Matrix* bild) override;
    [[nodiscard]] int SchaerfeFilterEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* aus) override;
    [[nodiscard]] int ToneMappingRGB888(int nummer, C3I1Matrix* bild) override;
    [[nodiscard]] int ToneMappingRGB888Bereich(int nummer, CBereich_Offset* bereich, C3I1Matrix* ein, C3I1Matrix* aus) override;
    [[nodiscard]] int ToneMappingRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2) override;
    [[nodiscard]] int ToneMappingRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                              CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2) override;
    [[nodiscard]] int ToneMappingEbene(int nummer, CI2Matrix* bild, int phase) override;
    [[nodiscard]] int ToneMappingEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein, CI2Matrix* aus,
                                int phase) override;
    [[nodiscard]] int ToneMappingEbene8Bit(int nummer, CI1Matrix* bild, int phase) override;
    [[nodiscard]] int ToneMappingEbene8BitBereich(int nummer, CBereich_Offset* bereich, CI1Matrix* ein, CI1Matrix* aus,
                                    int phase) override;
    [[nodiscard]] int LNCFilter16Bit(int nummer, CI2Matrix* bild, int* offset, int bits, double rauschen) override;
    [[nodiscard]] int LNCFilter8Bit(int nummer, CI1Matrix* bild, int* offset, int bits, double rauschen) override;
    [[nodiscard]] int FarbEntsaettigung(int nummer, CBereich* bereich, CI2Matrix* p0, CI2Matrix* p1, CI2Matrix* p2) override;
    [[nodiscard]] int RGBDynamikAnpassen(int nummer, int pegel, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    [[nodiscard]] int RGBDynamikAnpassenPegel(int nummer, int* pegel, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    [[nodiscard]] int EntschmierungSpaltenRekursiv(int nummer, CI2Matrix* bild) override;
    [[nodiscard]] int EntschmierungSpalten(int nummer, CI2Matrix* bild) override;
    [[nodiscard]] int EntschmierungSpaltenGainOffset(int nummer, CI2Matrix* bild) override;
    [[nodiscard]] int EntschmierungSpaltenOffset(int nummer, CI2Matrix* bild) override;
    [[nodiscard]] int DualOutputKorrektur(int nummer, CI2Matrix* bild) override;
    [[nodiscard]] int RGBAbtastung(int nummer, int phase, CI2Matrix* bayer, CI2Matrix* aus0, CI2Matrix* aus1,
                     CI2Matrix* aus2) override;
    [[nodiscard]] int RGBAbtastung2(int nummer, int phase, CI2Matrix* bayer, CI2Matrix* aus0, CI2Matrix* aus1,
                      CI2Matrix* aus2) override;
    [[nodiscard]] int RGBTiefpass(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1,
                    CI2Matrix* aus2) override;
    [[nodiscard]] int RGBUnterabtastung(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                          CI2Matrix* aus1, CI2Matrix* aus2) override;
    [[nodiscard]] int SchachbrettFarbDifferenzInterpolationRGB888(int nummer, CI2Matrix* d, CI2Matrix* g, C3I1Matrix* aus,
                                                    int phase) override;
    [[nodiscard]] int SchachbrettFarbDifferenzInterpolation(int nummer, CI2Matrix* d, CI2Matrix* g, C3I2Matrizen* aus,
                                              int phase) override;
    [[nodiscard]] int SchachbrettFarbDifferenzInterpolationFarbebene(int nummer, CI2Matrix* d, CI2Matrix* g, CI2Matrix* aus,
                                                       int phase) override;
    CTimeTable* AlgorithmusTimeTable(int nummer) override;
    CTimeTable* SchrittTimeTable(int nummer) override;
    CTimeTable* LaufTimeTable(int nummer) override;

    // The point or cluster search of the number; 0 or the search's code.
    // A failed search other than 3, 5 and 7 leaves the list as it was.
    [[nodiscard]] virtual int BlemishClusterSuchen(int nummer, CI2Matrix* bild, CBlemishPixel2* liste);
    // The objects of the number on the whole image; 0.
    [[nodiscard]] virtual int BlemishKorrigierenKernbereich(int nummer, CI2Matrix* bild, CBlemishPixel2* liste);
    // Core area and the left, right, top and bottom strips; the first
    // non-zero strip status, 2 without memory for the strips (the image
    // then as it was). Like the core area alone and one strip, it throws
    // what its corrections throw, a failed allocation as 2.
    [[nodiscard]] virtual int BlemishKorrigierenMitRand(int nummer, CI2Matrix* bild, CBlemishPixel2* liste);
    // One border strip (0 left and any unknown type, 1 right, 2 bottom,
    // 3 top) corrected on a mirrored copy; 0, 2 no memory for the strip,
    // 8 the strip cannot be filled or written back.
    [[nodiscard]] virtual int BlemishKorrigierenRand(int typ, int nummer, CI2Matrix* bild, CBlemishPixel2* liste);
    // Progress sub-steps that BlemishSuchen expects.
    [[nodiscard]] virtual int BlemishSuchenAufwand(int nummer, CI2Matrix* bild, CBlemishPixel2* liste);

    // The same without the moire path, for the core of a region; an int
    // thrown by a step is returned, 2 for a failed allocation.
    [[nodiscard]] virtual int FarbinterpolationKernbereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0,
                                             CI2Matrix* e1, CI2Matrix* e2);
    // Frames of a depth a class's sums, colour differences and thresholds
    // are not made for: 'lauf' runs on the mosaic shifted by 'stufen' bits
    // towards 14 (down when positive), with the objects' GwMax shifted
    // alike, and the samples it wrote go back to the frame's range (the
    // region at its place with the flag byte set, else the whole planes).
    // 2 without memory for the shifted mosaic, else the run's status;
    // 'erfolg' is the status by which the run says it wrote its planes.
    template <class Lauf>
    [[nodiscard]] int Tiefe14(int stufen, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                CI2Matrix* e2, Lauf&& lauf, int erfolg = 0);
    [[nodiscard]] int KernbereichLauf(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                        CI2Matrix* e2);
    [[nodiscard]] int NachNummerLauf(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                       CI2Matrix* e2, CI2Matrix* z1, CI2Matrix* z2, int* z3);
    // Core run, then the borders by the border mode; the first failing
    // step's status. With the region's flag byte set the planes take the
    // result at the region's place, the same for every number as the flag-
    // clear run into region-sized planes gives it (8 when the planes cannot
    // hold the region there, 2 without memory for the region-sized planes).
    [[nodiscard]] virtual int FarbinterpolationMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0,
                                         CI2Matrix* e1, CI2Matrix* e2);
    // One border strip (0 left and any unknown type, 1 right, 2 bottom, 3
    // top) recomputed on a mirrored copy of the mosaic around it; 0, 2 no
    // memory for the strip, 8 the strip cannot be filled or written back,
    // or the core run's status.
    [[nodiscard]] virtual int FarbinterpolationRandstreifen(int typ, int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                              CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2);
    // The green plane of the region by the one green-only class, whatever
    // the number; its status or the int it threw.
    [[nodiscard]] virtual int GruenInterpolationKernbereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                              CI2Matrix* gruen);
    // Green core run and all four border strips; the first failing status.
    // These runs with borders and strips throw what their steps throw, a
    // failed allocation as 2.
    [[nodiscard]] virtual int GruenInterpolationMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* gruen);
    [[nodiscard]] virtual int GruenInterpolationRandstreifen(int typ, int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                               CI2Matrix* gruen);

    // Reduced raw images of a frame's region: the step log holds "Start" and
    // "Ende". 0, 8 when the class refuses the output, or the int thrown.
    [[nodiscard]] virtual int HFErzeugung000(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung001(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung002(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung005(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung007A(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung006(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung007B(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung007C(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung003(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int HFErzeugung008(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);

    // Core-area demosaicing by the four runs of the block class, the
    // mirrored fill on while the RivaVerez border mode is non-zero. 0, 8 for
    // planes that cannot hold the result, or the int thrown.
    [[nodiscard]] virtual int HFKernbereichC1(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a, CI2Matrix* b,
                                CI2Matrix* c);
    [[nodiscard]] virtual int HFKernbereichC2(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a, CI2Matrix* b,
                                CI2Matrix* c);
    [[nodiscard]] virtual int HFKernbereichC3(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a, CI2Matrix* b,
                                CI2Matrix* c);
    [[nodiscard]] virtual int HFKernbereichC4(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a, CI2Matrix* b,
                                CI2Matrix* c);

    // The 8-bit RGB kinds over the caller's region, in row bands: 0, or 7
    // without an 8-bit output table (nothing written). Like the other
    // region, border and strip runs below, what fails inside (a failed
    // allocation as 2) is thrown on, with the image as it was; the
    // set-and-run and core-area operations answer it as their code.
    [[nodiscard]] virtual int HFBereichE(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb);
    [[nodiscard]] virtual int HFBereichF(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb);

    // Set the RivaVerez geometry of a kind (column grid K into its objects,
    // steps, factors), empty the step log, write "Start" and run the kind
    // with border handling: its status or the int thrown.
    [[nodiscard]] virtual int HFInterpolationA12(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                   CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationA16(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                   CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationE4(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb);
    [[nodiscard]] virtual int HFInterpolationA4(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                  CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationA8(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                  CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationA10(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                   CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationB12(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                   CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationB16(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                   CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationF4(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb);
    [[nodiscard]] virtual int HFInterpolationB4(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                  CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationB8(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                  CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFInterpolationD10(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                   CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFBayer8(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);

    // RivaVerez region runs of the other kinds: the caller's region as it
    // is, no border handling; 0, or a thrown code.
    [[nodiscard]] virtual int HFBereichA(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                           CI2Matrix* b);
    [[nodiscard]] virtual int HFBereichB(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                           CI2Matrix* b);
    [[nodiscard]] virtual int HFBereichD(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                           CI2Matrix* b);
    [[nodiscard]] virtual int HFBayerBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    // Region run on the aligned region, then the border bands by block
    // 3001's border mode: zeroed, recomputed on strips, or mirrored. The
    // first failing strip's status, 0 when none failed.
    [[nodiscard]] virtual int HFBereichMitRandE(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb);
    [[nodiscard]] virtual int HFBereichMitRandA(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                  CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFBereichMitRandF(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb);
    [[nodiscard]] virtual int HFBereichMitRandB(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                  CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFBereichMitRandD(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                  CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFBayerBereichMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus);
    // One border strip (0 left, 1 right, 2 bottom, 3 top): 0, 2 when a
    // buffer cannot be had, 8 when a copy fails or the class refuses; what
    // the class throws is thrown on.
    [[nodiscard]] virtual int HFRandstreifenE(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb);
    [[nodiscard]] virtual int HFRandstreifenA(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFRandstreifenF(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb);
    [[nodiscard]] virtual int HFRandstreifenB(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFRandstreifenD(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* r,
                                CI2Matrix* g, CI2Matrix* b);
    [[nodiscard]] virtual int HFBayerRandstreifen(int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                    CI2Matrix* aus);

    // Binning through the binning object (factor from block 5001's int 0).
    // The colour operations may box-filter the mosaic first and blend it
    // with the input (block 5001's ints 1 to 4): 0, 2 when the filter's
    // buffer cannot be had, 7 when the filter rejects its radius (nothing
    // binned). Number 5003 bins at full size, others at half size.
    [[nodiscard]] virtual int BinningFarbe(int nummer, int phase, CI2Matrix* bild, CI2Matrix* rot, CI2Matrix* gruen,
                             CI2Matrix* blau);
    // The same after repairing the defect columns in the caller's image.
    [[nodiscard]] virtual int BinningFarbeGefiltert(int nummer, int phase, CI2Matrix* bild, CI2Matrix* rot, CI2Matrix* gruen,
                                      CI2Matrix* blau);
    [[nodiscard]] virtual int BinningBayer(int nummer, int phase, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int BinningZeilen(int nummer, CI2Matrix* bild, CI2Matrix* aus);
    [[nodiscard]] virtual int BinningSpalten(int nummer, CI2Matrix* bild, CI2Matrix* aus);
    // With a list: binning steps around its column defects from now on;
    // null switches that off and keeps the columns. 0.
    [[nodiscard]] virtual int BinningDefektspalten(CBlemishPixel2* liste);
    // The family slot holds an object of the variant, up to date with the
    // blocks; 0. Throw 7 for a variant the family does not have (the slot
    // keeps its object) and 2 when the object cannot be allocated (the slot
    // is then empty).
    // The sharpening run of the number from the inputs into the outputs,
    // with the monitor's total set; the filter's status. Ints thrown
    // outside the filter's own run pass, a failed allocation as 2. The run
    // leaves colour differences and prefiltered planes in the inputs; one
    // that does not answer 0 leaves all six planes as they were.
    [[nodiscard]] virtual int SchaerfeFilterRGBKopie(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                       CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2);
    // The one-plane run writes into a stand-in that reaches aus only when
    // it succeeds: a refusal, 2 when memory runs out, leaves aus as it was.
    [[nodiscard]] virtual int SchaerfeFilterEbeneKopie(int nummer, CI2Matrix* ein, CI2Matrix* aus);
    [[nodiscard]] virtual int ErzeugeFarbinterpolation000(int variante);
    [[nodiscard]] virtual int ErzeugeFarbinterpolationD(int variante);
    [[nodiscard]] virtual int ErzeugeFarbinterpolationG(int variante);
    [[nodiscard]] virtual int ErzeugeFarbinterpolationH(int variante);

    // Work planes 0-2 of the image's size; the working region covers them
    // with the phase of the region's first pixel. 0, or 2 when a plane
    // cannot be had.
    [[nodiscard]] virtual int SetzeArbeitsbilder(CBereich_Offset* bereich, CI2Matrix* bild);
    // 0: releasing cannot fail.
    virtual int FreigabeArbeitsebenen();
    [[nodiscard]] virtual int SiebmoireTimeTableAnhaengen(CTimeTable* tabelle);
    // Sizing of the work buffers: the same size keeps buffer and contents;
    // the working region then covers the buffer. 0, or 2 when the size is
    // negative, overflows or cannot be allocated (the buffer is then empty).
    [[nodiscard]] virtual int ArbeitsebeneAllokieren(int breite, int hoehe);
    [[nodiscard]] virtual int ArbeitsebeneAllokierenBereich(CBereich_Offset* bereich);
    [[nodiscard]] virtual int Arbeitsbild8Allokieren(int breite, int hoehe);
    [[nodiscard]] virtual int Arbeitsbild8AllokierenBereich(CBereich_Offset* bereich);
    [[nodiscard]] virtual int ArbeitsebenenAllokieren(int breite, int hoehe);
    [[nodiscard]] virtual int ArbeitsebenenAllokierenBereich(CBereich_Offset* bereich);
    [[nodiscard]] virtual int ArbeitsbildRGBAllokieren(int breite, int hoehe);
    [[nodiscard]] virtual int ArbeitsbildRGBAllokierenBereich(CBereich_Offset* bereich);
    virtual int FreigabeArbeitsbilder();
    // Progress handed from one object of a composite run to the next; both
    // answer 0 (a number without progress state leaves the outputs as they
    // were).
    virtual int SetzeFortschritt(int nummer, int rest, int startRest, int position, int gesamt);
    virtual int HoleFortschritt(int nummer, int* rest, int* startRest, int* position);
    // Progress steps of a run over the region, and of a run with border
    // strips; 0 for numbers that report none.
    [[nodiscard]] virtual int AnzahlSchritte(int nummer, CBereich_Offset* bereich, CI2Matrix* bild);
    [[nodiscard]] virtual int AnzahlSchritteMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* bild);

    // The timing log that belongs to an algorithm number: the object's own,
    // or the spare log for objects that keep none.
    CTimeTable* LogVonNummer(int nummer);

    // The largest sample value (block 1999's first int).
    int GwMax() const { return bloecke[BlockIndex(1999)].i[0]; }
    // Whether a block was set since its state was last taken over.
    [[nodiscard]] bool PrmGeaendert(int id) const;

    // Progress and abort monitor handed to the algorithm objects.
    AblaufUeberwachung ueberwachung;
    // Receives the algorithm objects' own logs.
    std::unique_ptr<CTimeTable> laufTabelle;
    // Receives the facade's own "Start" and step entries.
    std::unique_ptr<CTimeTable> schrittTabelle;
    // Answers for algorithms that keep no log of their own.
    std::unique_ptr<CTimeTable> ersatzTabelle;
    // Set while a demosaicing or development run is in progress.
    bool laufAktiv = false;
    // Set while an operation that nests others runs: the nested ones then
    // leave the step log alone.
    bool beschaeftigt = false;

    // Block 1's switches of the defect search.
    bool clusterSucheAn = true;
    bool spaltenSucheAn = false;
    // Limits of the blinking-pixel filters: full scale, half, 5 % and 95 %.
    std::unique_ptr<uint16_t[]> blinkerSchwellen;

    BlemishSuche2 punktSuche2;
    BlemishSuche4 punktSuche4;
    std::unique_ptr<BlemishClusterSuche1> clusterSuche1;
    BlemishNLPSuche1 nlpSuche;
    BlemishBlinkerSuche001 blinker001;
    BlemishBlinkerSuche002 blinker002;
    BlemishBlinkerSuche003 blinker003;
    BlemishBlinkerSuche005 blinker005;
    BlemishBlinkerSucheA001 blinkerA001;
    BlemishBlinkerSucheA002 blinkerA002;
    BlemishBlinkerSucheB001 blinkerB001;
    BlemishKorrektur2 korrektur2;
    BlemishKorrektur003 korrektur003;
    BlemishKorrektur007 korrektur007;
    BlemishClusterKorrektur3 clusterKorrektur;
    BlemishClusterGlaettung2 clusterGlaettung;
    BlemishDSKorrektur000 dsKorrektur000;
    BlemishDSKorrektur004 dsKorrektur004;
    RGBBlemishKorrektur000 rgbKorrektur000;
    RGBBlemishKorrektur001 rgbKorrektur001;
    RGBBlemishDSKorrektur000 rgbDSKorrektur000;
    RGBBlemishDSKorrektur003 rgbDSKorrektur003;
    // The older demosaicing classes; runs hand them GwMax first.
    BMFarbinterpolation14 farbinterpolation14;
    BMFarbinterpolation17 farbinterpolation17;
    // Column-decimating demosaicing, one object per class; runs hand them
    // GwMax (and the A family its column grid) first.
    HFFarbinterpolation001 hf001;
    HFFarbinterpolationA001 hfA001;
    HFFarbinterpolationA002 hfA002;
    HFFarbinterpolationA003 hfA003;
    HFFarbinterpolation007 hf007;
    HFFarbinterpolationB001 hfB001;
    HFFarbinterpolationB002 hfB002;
    HFFarbinterpolationB004 hfB004;
    HFFarbinterpolationB006 hfB006;
    HFFarbinterpolationB007 hfB007;
    HFFarbinterpolationB008 hfB008;
    HFFarbinterpolationB009 hfB009;
    HFFarbinterpolationB010 hfB010;
    HFFarbinterpolationB011 hfB011;
    HFFarbinterpolationB012 hfB012;
    HFFarbinterpolationD002 hfD002;
    // Column-decimating demosaicing into 8-bit RGB.
    HFFarbinterpolationE001 hfE001;
    HFFarbinterpolationF001 hfF001;
    HFFarbinterpolationF002 hfF002;
    HFFarbinterpolationF003 hfF003;
    HFFarbinterpolationF004 hfF004;
    HFFarbinterpolationF005 hfF005;
    // RivaVerez geometry: column grid K, row and column step, row and column
    // factor. No step is ever zero.
    int rvGeometrie[5] = {12, 1, 6, 1, 1};
    // Block 3001's first int: the border mode of the RivaVerez runs.
    int RivaVerezRandModus() const { return bloecke[BlockIndex(3001)].i[0]; }
    // The F class a number selects.
    HFFarbinterpolationF001& KlasseF(int nummer);
    // The RivaVerez kinds by output and border object.
    enum RivaVerezArt { kArtE, kArtA, kArtF, kArtB, kArtD, kArtBayer };
    // The kind's border object over the aligned region, border widths unset.
    std::unique_ptr<RandBereiche000> RivaVerezRaender(int art, const CI2Matrix& bild, const CBereich_Offset& bereich);
    // The class that n selects run once over the region: 0, 7 without an
    // 8-bit table, 8 when the class refuses.
    [[nodiscard]] int RivaVerezLauf(int art, int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* const* aus,
                      C3I1Matrix* rgb);
    // The same, and the core run of a complete demosaicing, into zeroed
    // planes or RGB bytes of the outputs' sizes, copied over the outputs
    // only on success; 2 when they cannot be had.
    [[nodiscard]] int RivaVerezLaufGenullt(int art, int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* const* aus,
                             C3I1Matrix* rgb, int anzahl);
    [[nodiscard]] int KernbereichGenullt(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                           CI2Matrix* e2);
    [[nodiscard]] int RivaVerezMitRand(int art, int nummer, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* const* aus,
                         C3I1Matrix* rgb);
    // One border strip; with 'nurPruefen' only whether it would fit its
    // target, running nothing and writing nothing.
    [[nodiscard]] int RivaVerezStreifen(int art, int seite, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                          CI2Matrix* const* aus, C3I1Matrix* rgb, bool nurPruefen = false);
    // The border strips the border mode will run for these images, checked
    // without running: 0 when each strip's result fills its target (in a
    // check of sizes alone, also when its source can be copied out of the
    // image), else the strip's refusal. A run refuses here before the core
    // writes a sample.
    [[nodiscard]] int RivaVerezStreifenPruefen(int art, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                 CI2Matrix* const* aus, C3I1Matrix* rgb);
    // Calls of the set-and-run operations in 'laeufe' only check: each
    // answers 0 or the refusal its border strips would give for the sizes of
    // its images (which need no samples), running and writing nothing. The
    // answer of 'laeufe'.
    [[nodiscard]] int RivaVerezPruefen(const std::function<int()>& laeufe);
    bool rvNurPruefen = false;
    // Geometry and K of a set-and-run operation, then the run with borders.
    [[nodiscard]] int RivaVerezSetzenUndLaufen(int art, const int* geometrie, int nummer, CBereich_Offset* bereich,
                                 CI2Matrix* bild, CI2Matrix* const* aus, C3I1Matrix* rgb);
    // The 8-bit output table of setting 21001, or null.
    const uint16_t* Tabelle8() const;

    // Binning object: modes 3 and 2, factor 3 until block 5001 is set.
    BMBinning binning;
    bool spaltenDefekteAn = false;
    // The column defects the binning steps around.
    std::unique_ptr<CBlemishPixel2> binningDefekte;
    // The box-filtered mosaic, or the caller's image while the filter is
    // off; owns its pixels only in the first case.
    CI2Matrix binningBild;
    std::unique_ptr<uint16_t[]> binningPuffer;
    // Siebmoire filters 4003, 4004, 4006, 4007 and 4008.
    RGBMoireFilter002 rgbMoire002;
    RGBMoireFilter003 rgbMoire003;
    RGBMoireFilter005 rgbMoire005;
    RGBMoireFilter006 rgbMoire006;
    RGBMoireFilter007 rgbMoire007;
    // Sigma moire filters 8004 and 8005, reporting through the monitor.
    SigmaMoireFilter003 sigmaMoire003;
    SigmaMoireFilter004 sigmaMoire004;
    // Colour smoothing: block 2000's ints 4 and 6 reach both at once.
    FarbGlaettung001 farbGlaettung001;
    FarbGlaettung002 farbGlaettung002;
    // Noise filters of block 6001 kept with the facade.
    ZusammenhangsMittelFilter zusammenhangsMittel;
    CNoisefilterSUSAN susan;
    // Damping and root tables shared by the filters that take them.
    DaempfungsLut000 daempfungsLut;
    WurzelLuts000 wurzelLuts;
    // Lens distortion; block 19001's changed mark rebuilds its tables.
    CKameraVerzeichnungskorrektur000 verzeichnung;
    // Line-noise compensators for 16- and 8-bit raw images.
    LineNoiseCompensator<unsigned short> lnc16;
    LineNoiseCompensator<unsigned char> lnc8;
    // Made on the first tone-mapping run and kept, so that its work buffers
    // survive between runs.
    std::unique_ptr<CToneMapping> toneMapping;
    // RGB dynamics: 000 or 001 with the number it was made for (-1: none).
    std::unique_ptr<RGBDynamikanpassung000> rgbDynamik;
    int rgbDynamikNummer = -1;

    // Cluster searches 9, 10 (and unknown numbers), 11 and 12.
    std::unique_ptr<BlemishClusterSuche3> clusterSuche3;
    std::unique_ptr<BlemishClusterSuche4> clusterSuche4;
    std::unique_ptr<BlemishClusterSuche5> clusterSuche5;
    std::unique_ptr<BlemishClusterSuche6> clusterSuche6;
    // Column searches 272 and 273.
    std::unique_ptr<BlemishSpaltenSuche1> spaltenSuche1;
    std::unique_ptr<BlemishSpaltenSuche2> spaltenSuche2;

    // Demosaicing family slots, each with the variant its object was built
    // for (-1: none).
    std::unique_ptr<BMFarbinterpolation000> familie000;
    int variante000 = -1;
    std::unique_ptr<BMFarbinterpolationD000> familieD;
    int varianteD = -1;
    std::unique_ptr<BMFarbinterpolationG000> familieG;
    int varianteG = -1;
    std::unique_ptr<BMFarbinterpolationH000> familieH;
    int varianteH = -1;

    // Work buffers: three 16-bit planes, an 8-bit plane, a colour image, and
    // the working region over them.
    CI2Matrix arbeitsEbene[3];
    CI1Matrix arbeitsbild8;
    C3I1Matrix arbeitsbildRGB;
    CBereich_Offset arbeitsBereich;
    // Rows and columns of the latest border strip.
    int streifenGroesse[2] = {0, 0};
    // Block 2000's int 8 as the border mode of the demosaicing runs with
    // borders: 0 zero, 1 all four strips, else strips by bits 2, 4, 8, 16
    // (left, right, top, bottom) and the other borders mirrored. 1 until the
    // block is set.
    int randModus = 1;
    // Border bits (8 top, 16 bottom) that BandRaenderAuslassen takes out of
    // the border mode's strips and mirroring.
    int bandRaender = 0;

private:
    // Every operation that allocates and promises a code runs through here:
    // the int its objects throw (2 when memory runs out, the monitor's abort
    // code) is its result, and a failed allocation of the standard library
    // answers 2 as well.
    template <class F>
    [[nodiscard]] static int Geschuetzt(F&& operation) noexcept
    {
        return MitCode<2>(std::forward<F>(operation));
    }
    // The margin a run works with: as AlgorithmusRand, but a demosaicing
    // object that finds no memory throws its 2 on to the run.
    int LaufRand(int nummer);
    // Every operation that hands what its objects throw on to its caller
    // runs through here: their ints pass unchanged, and a failed allocation
    // of the standard library becomes the objects' own 2, so that a caller
    // catching ints (the commissioning facade around the cluster kernels,
    // the region runs inside the demosaicing with borders) sees it as such.
    template <class F>
    static int Werfend(F&& operation)
    {
        try {
            return std::forward<F>(operation)();
        } catch (const std::bad_alloc&) {
            throw 2;
        }
    }
    // The border correction without the guard, for the correction that
    // reports only what its corrections throw.
    [[nodiscard]] int KorrekturMitRand(int nummer, CI2Matrix* bild, CBlemishPixel2* liste);
    [[nodiscard]] int ClusterSuchenLauf(int nummer, CI2Matrix* bild, CBlemishPixel2* liste);
    // Cluster search 7 as the facade answers it: 0, or 2 without memory.
    [[nodiscard]] int ClusterSuche1Code(CI2Matrix* bild, CBlemishPixel2* liste);
    // As Werfend, for the operations that mark the facade busy while they
    // run: the mark goes with what they throw.
    template <class F>
    [[nodiscard]] int WerfendFrei(F&& operation)
    {
        try {
            return Werfend(std::forward<F>(operation));
        } catch (...) {
            beschaeftigt = false;
            throw;
        }
    }
    [[nodiscard]] int KorrekturKern(int nummer, CI2Matrix* bild, CBlemishPixel2* liste);
    // A step of a run with borders in the step log: its label, two sizes and
    // where the run's progress count stands.
    void FortschrittEintragen(int nummer, int id, const char* label, int a, int b);
    void ClusterPufferVorhalten(const CBlemishPixel2* liste);
    // While the correction with borders runs: its strips' copies, allocated
    // before the core, for the strip runs on the same image.
    void* korrekturStreifen = nullptr;
    CI2Matrix* korrekturStreifenBild = nullptr;

    struct PrmBlock {
        int i[kMaxInt];
        double d[kMaxDouble];
        char name[256];
        bool geaendert;
    };
    struct BlockInfo {
        int id;
        const char* name;
        int nI;
        int nD;
    };
    static const BlockInfo kBloecke[kAnzahlBloecke];

    // Index of a named block for any id that addresses it, -1 otherwise.
    [[nodiscard]] static int BlockIndex(int id);
    void StandardWerte();
    // Hands a block's values to the objects that keep their own copy.
    void Weitergeben(int id);
    // A negative number stands for int k of block 18001.
    [[nodiscard]] int Standard(int nummer, int k) const { return nummer < 0 ? bloecke[BlockIndex(18001)].i[k] : nummer; }
    void Schritt(int id, const char* text, int a, int b, int c, int d);
    void Spalten(bool binning, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild, CBlemishPixel2* liste);
    // Cluster repair, then smoothing of the repaired clusters.
    void ClusterKorrigieren(int gwMax, CI2Matrix* bild, CBlemishPixel2* liste);
    template <class Lauf>
    [[nodiscard]] int Blinker(int nummer, int rows, int columns, Lauf&& lauf);
    template <class Kern>
    [[nodiscard]] int Kern2(CI2Matrix* eingabe, CI2Matrix* arbeit1, CI2Matrix* arbeit2, CI2Matrix* ausgabe);
    template <class Lauf>
    [[nodiscard]] int Rauschen(const char* name, CI2Matrix* bild, Lauf&& lauf);
    // The noise filter of the number on 'anzahl' planes (1 with 'bayer' for
    // a mosaic), with the region operations' logs and statuses.
    [[nodiscard]] int RauschBereich(int nummer, bool bayer, int anzahl, CBereich_Offset* bereich, CI2Matrix* const* ein,
                      CI2Matrix* const* aus);
    [[nodiscard]] int RauschFilterLauf(int nummer, bool bayer, int anzahl, CBereich_Offset* bereich, CI2Matrix* const* ein,
                         CI2Matrix* const* aus);
    // Whole planes in place through the work planes.
    [[nodiscard]] int RauschGanz(int nummer, int anzahl, CI2Matrix* const* bilder);
    [[nodiscard]] int SchaerfeGanz(int nummer, int anzahl, CI2Matrix* const* bilder);
    // The one-plane sharpening run straight into aus: a refusal found
    // partway leaves what the passes before it wrote.
    [[nodiscard]] int SchaerfeEbeneLauf(int nummer, CI2Matrix* ein, CI2Matrix* aus);
    // The three-plane run straight on the planes it is given: a refusal
    // found partway leaves what the passes before it wrote, in the inputs
    // as well as the outputs.
    [[nodiscard]] int SchaerfeRGBLauf(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                        CI2Matrix* aus1, CI2Matrix* aus2);
    // One development run on either output.
    [[nodiscard]] int Entwickeln(int nummer, bool achtBit, CI2Matrix* mosaik, C3I1Matrix* aus8, C3I2Matrizen* aus16);
    [[nodiscard]] int SchaerfeBereich(int nummer, int anzahl, CBereich_Offset* bereich, CI2Matrix* const* ein,
                        CI2Matrix* const* aus);
    // The pre-filter into the binning work image, or the image itself; 0, 2
    // or 7.
    [[nodiscard]] int BinningVorfilter(CI2Matrix* bild);
    template <class Lauf>
    [[nodiscard]] int FarbBinning(CI2Matrix* bild, const Lauf& lauf);
    // The tone mapping, created when needed, with block 20001's parameters,
    // the format and the thread setting written into it.
    CToneMapping& ToneMappingFormat(int spalten, int zeilen, int maxWert, int modus, int phase);
    // Logs, flag and failure codes around one region or whole-image run.
    template <class Lauf>
    [[nodiscard]] int ToneMappingBereichRahmen(CBereich_Offset* bereich, Lauf&& lauf);
    template <class Lauf>
    [[nodiscard]] int ToneMappingGanz(int nummer, int zeilen, int spalten, Lauf&& lauf);
    // The dynamics object of the number, up to date with blocks 14001 and
    // 1999.
    RGBDynamikanpassung000& RGBDynamik(int nummer);
    // Logs and flag around one column correction with block 13001.
    template <class Lauf>
    [[nodiscard]] int Spaltenlauf(CI2Matrix* bild, Lauf&& lauf);
    template <class Suche>
    [[nodiscard]] int VierBilder(int nummer, CBereich_Offset* bereich, CI2Matrix* rot, Suche&& suche);

    // Owned samples of the work buffers.
    std::unique_ptr<uint16_t[]> arbeitsPuffer[3];
    std::unique_ptr<uint8_t[]> arbeitsPuffer8;
    // One border strip of 'anzahl' planes with the given core run on the
    // strip copy (region of the copy, copy, result planes).
    using StreifenKern = std::function<int(CBereich_Offset*, CI2Matrix*, CI2Matrix* const*)>;
    // One border strip, shared by every demosaicing run with borders: the
    // source strip copied out of the mosaic (mirrored beyond it), the run on
    // the copy into strip outputs (input rows x zeilenMal / zeilenDurch,
    // columns likewise), and their band copied back over the target. 0, 2
    // when a buffer cannot be had, 8 with "Randcopy - Fehler" logged when a
    // copy fails, else the run's status.
    struct StreifenAuftrag {
        int typ = 0; // 0 left, 1 right, 2 bottom, 3 top
        RandBereiche000* raender = nullptr;
        const CI2Matrix* kopieQuelle = nullptr;
        int zeilenMal = 1, zeilenDurch = 1, spaltenMal = 1, spaltenDurch = 1;
        int anzahl = 0;
        CI2Matrix* const* aus = nullptr;
        C3I1Matrix* rgb = nullptr; // a RandBereiche001 family object then
        // The output's last row and column; -1: those the object derives.
        int letzteZeile = -1, letzteSpalte = -1;
        int oy = 0, ox = 0;
        // Only the checks that need no run: 0 when the strip's result
        // would fit its target, else as the run would refuse.
        bool nurPruefen = false;
        // The checks refuse a source that the copy out of kopieQuelle
        // cannot mirror, too; the set-and-run kinds report that copy's
        // failure only after their other strips have run.
        bool kopiePruefen = false;
    };
    using StreifenLauf = std::function<int(CBereich_Offset*, CI2Matrix*, CI2Matrix* const*, C3I1Matrix*)>;
    // A strip's result held back from the outputs (planes only), for runs
    // that compute their strips before the core writes.
    struct StreifenVorrat;
    // With a vorrat the result goes there, not into the outputs.
    [[nodiscard]] int Streifen(const StreifenAuftrag& auftrag, const StreifenLauf& lauf, StreifenVorrat* vorrat = nullptr);
    // A held strip result into the outputs it was computed for; 0 or 8.
    [[nodiscard]] int StreifenZurueck(StreifenVorrat& vorrat);
    // One border strip of a core run that needs 'rand' samples of margin;
    // nurPruefen: only the checks that need no run (kern may be empty).
    [[nodiscard]] int Randstreifen(int typ, int rand, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* const* aus,
                     int anzahl, const StreifenKern& kern, bool nurPruefen = false, StreifenVorrat* vorrat = nullptr);
    // Sizes a plane to rows x columns; 0 or 2.
    [[nodiscard]] int EbeneGroesse(int k, int zeilen, int spalten);
    void ArbeitsBereichGanz(int zeilen, int spalten);
    // The family object a number names after its create operation, or null
    // for numbers outside the family (ints thrown by the create operation
    // pass).
    BMFarbinterpolation000* Familie000(int nummer, bool mitQvr);
    BMFarbinterpolationD000* FamilieD(int nummer);
    BMFarbinterpolationG000* FamilieG(int nummer);
    BMFarbinterpolationH000* FamilieH(int nummer);
    // Runs a whole-image class (G or H) on a region.
    template <class Klasse>
    [[nodiscard]] int GanzbildLauf(Klasse& o, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                     CI2Matrix* e2);
    RGBMoireFilter000* Siebmoire(int nummer);

    PrmBlock bloecke[kAnzahlBloecke];
    // Blocks without a name.
    // The sigma moire filters' own defaults: box half-width and class threshold.
    int prm8001[2] = {10, 20};
    int prm16001[3] = {576, 40, 3};
    double prm16001D = 2.6;
    int prm17001[3] = {1, 1, 1};
    // Setting 21001: work mosaic, work planes, 16-bit and 8-bit output tables.
    uint64_t entwicklungsZeiger[4] = {0, 0, 0, 0};
};

// The caller deletes the facade through its virtual destructor.
RalixInterpolationsInterface1* ErzeugeRalixInterpolationsInterface1(int gwMax);
