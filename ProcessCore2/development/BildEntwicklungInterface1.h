#pragma once

#include "CBereich.h"
#include "CBildInfo.h"
#include "CBlemishPixel2.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripel.h"
#include "FassadenCode.h"
#include "HilfsBild.h"
#include "ISOundEntwStaerkeToFktPrm.h"
#include "ProzessPrmListe2.h"
#include "ToneTables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <new>
#include <type_traits>
#include <vector>

class BildAlgorithmenInterface1;
class RalixInterpolationsInterface1;
class RalixFarbtransformationsInterface1;
class RalixPiezoScanKalibrierungsInterface1;
class RalixFarbmanagementInterface1;

// Image-development facade: develops raw Bayer frames by running lists of
// numbered processing functions over up to 32 worker sets. Callers address
// the operations by their place in the interface, so operations go in at
// their fixed position and existing ones never move. Every operation returns
// an int, 0 for success unless stated.
class BildEntwicklungInterface {
public:
    virtual ~BildEntwicklungInterface() = default;

    [[nodiscard]] virtual int Version(int* major, int* minor, int* patch) = 0;
    [[nodiscard]] virtual int Reserve() = 0;

    // The facade's own parameter blocks (module code 3).
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* nI, int* nD) = 0;
    [[nodiscard]] virtual int PrmName(int id, char* name) = 0;
    [[nodiscard]] virtual int PrmStandardName(int id, char* name) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int index) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloecke(ProzessPrmListe2* liste, int index) = 0;
    [[nodiscard]] virtual int SchreibePrmBlockInPrmListe(int id, int index) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloeckeInPrmListe(int index) = 0;
    [[nodiscard]] virtual int LesePrmBlockAusPrmListe(int id, int index) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloeckeAusPrmListe(int index) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int max, int* anzahl, int* indices, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int PrmBloeckeInPrmListe(int id, int max, int* anzahl, int* indices) = 0;
    [[nodiscard]] virtual int PrmIdListe(int max, int* anzahl, int* ids) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int LoeschePrmBlockInPrmListe(int id, int index) = 0;
    [[nodiscard]] virtual int SetzePrmListe(ProzessPrmListe2* liste, int a, int b) = 0;
    [[nodiscard]] virtual int HolePrmListe(ProzessPrmListe2** liste) = 0;
    [[nodiscard]] virtual int SetzeFarbmanagementPrmListe(ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int HoleFarbmanagementPrmListe(ProzessPrmListe2** liste) = 0;

    // Parameters of the processing functions, across the worker sets.
    [[nodiscard]] virtual int SchreibeFktPrmBlock(int fkt, int index) = 0;
    [[nodiscard]] virtual int LeseFktPrmBlock(int fkt, int index) = 0;
    [[nodiscard]] virtual int LoescheFktPrmBlock(int fkt, int index) = 0;
    [[nodiscard]] virtual int FktPrmBloeckeInPrmListe(int fkt, int max, int* anzahl, int* indices) = 0;
    [[nodiscard]] virtual int FktAlgorithmen(int fkt, int max, int* anzahl, int* nummern) = 0;
    [[nodiscard]] virtual int FktStandardAlgorithmen(int fkt, int max, int* anzahl, int* nummern) = 0;
    // Catalogue of processing functions.
    [[nodiscard]] virtual int FktNummerZuName(int fkt, char* name) = 0;
    [[nodiscard]] virtual int FktNameZuNummer(int* fkt, const char* name) = 0;
    [[nodiscard]] virtual int FktListenTyp(int fkt, int* typ) = 0;
    [[nodiscard]] virtual int FktHatStaerkeTabelle(int fkt, int* hat) = 0;
    // Function lists.
    [[nodiscard]] virtual int ErsteDemosaikFkt(int* fkt) = 0;
    [[nodiscard]] virtual int HoleFktArgument(int fkt, int* wert) = 0;
    [[nodiscard]] virtual int HoleFktAus(int fkt, int* wert) = 0;
    [[nodiscard]] virtual int SetzeFktArgument(int fkt, int wert, bool speichern) = 0;
    [[nodiscard]] virtual int SetzeFktAus(int fkt, int wert, bool speichern) = 0;
    [[nodiscard]] virtual int FktAlgorithmusBeschreibung(int fkt, int algorithmus, int groesse, int* laenge, char* text) = 0;
    [[nodiscard]] virtual int FktPrmVerwerfen(int fkt) = 0;
    [[nodiscard]] virtual int SetzeFktPrmWerte(int fkt, int index, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HoleFktPrmWerte(int fkt, int index, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int HoleFktPrmName(int fkt, int index, char* name) = 0;
    [[nodiscard]] virtual int SetzeFktPrmName(int fkt, int index, const char* name) = 0;
    [[nodiscard]] virtual int FktPrmGroesse(int fkt, int* nI, int* nD) = 0;

    // ISO/strength tables and block 8000.
    [[nodiscard]] virtual int SchreibeFktStaerkeTabelle(int fkt, int index) = 0;
    [[nodiscard]] virtual int LeseFktStaerkeTabelle(int fkt, int index) = 0;
    [[nodiscard]] virtual int LoescheFktStaerkeTabelle(int fkt, int index) = 0;
    [[nodiscard]] virtual int FktStaerkeTabellenInPrmListe(int fkt, int max, int* anzahl, int* indices) = 0;
    [[nodiscard]] virtual int FktStaerkenAnzahl(int fkt, int* n) = 0;
    [[nodiscard]] virtual int HoleFktStaerkeAuswahl(int fkt, int* wert) = 0;
    [[nodiscard]] virtual int FktStaerkeTabellenMaximum(int fkt, int* max) = 0;
    [[nodiscard]] virtual int FktStaerkeAnfuegen(int fkt) = 0;
    [[nodiscard]] virtual int FktGruppe(int fkt, int max, int* anzahl, int* fkts) = 0;
    [[nodiscard]] virtual int SetzeFktStaerkeAuswahl(int fkt, int variante, int spalte) = 0;
    [[nodiscard]] virtual int HoleFktStaerkeAuswahlA(int fkt, int* variante) = 0;
    [[nodiscard]] virtual int HoleFktStaerkeAuswahlAB(int fkt, int* variante, int* spalte) = 0;
    [[nodiscard]] virtual int SetzeFktStaerkeTabelle(int fkt, const int* serie) = 0;
    [[nodiscard]] virtual int HoleFktStaerkeTabelle(int fkt, int* serie) = 0;
    [[nodiscard]] virtual int FktStaerkeTabellenGroesse(int fkt, int* nI, int* nD) = 0;
    [[nodiscard]] virtual int SetzeFktPrmWerteFuerIso(int fkt, int spalte, int iso, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HoleFktPrmWerteFuerIso(int fkt, int spalte, int iso, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int SetzeFktStaerkeWert(int fkt, int spalte, int iso, int wert) = 0;
    [[nodiscard]] virtual int HoleFktStaerkeWert(int fkt, int spalte, int iso, int* wert) = 0;
    [[nodiscard]] virtual int SetzeFktPrmNameFuerIso(int fkt, int spalte, int iso, const char* name) = 0;
    [[nodiscard]] virtual int HoleFktPrmNameFuerIso(int fkt, int spalte, int iso, char* name) = 0;

    [[nodiscard]] virtual int ParallelModusZuName(int modus, char* name) = 0;
    [[nodiscard]] virtual int ParallelNameZuModus(int* modus, const char* name) = 0;
    [[nodiscard]] virtual int ParallelModusNormieren(int modus, int* normiert) = 0;
    [[nodiscard]] virtual int ListenIndexZuPrmId(int index) = 0;
    [[nodiscard]] virtual int AnzahlZoomFkt(int* anzahl) = 0;

    // The caller's defect list (raw sensor geometry, not owned) and the
    // facade's own list adapted from it to the current image type and region.
    [[nodiscard]] virtual int SetzeDefektVorlage(CBlemishPixel2* liste) = 0;
    [[nodiscard]] virtual int HoleDefektVorlage(CBlemishPixel2** liste) = 0;
    [[nodiscard]] virtual int HoleDefektListe(CBlemishPixel2** liste) = 0;
    [[nodiscard]] virtual int DefektListeAnpassen(const int* groesse, int a, int b) = 0;
    // Stage images at full read-out: copied (kopieren) or borrowed, in which
    // case the caller's pixels must outlive their use.
    [[nodiscard]] virtual int SetzeBildStufe1(const CI2Matrix* bild, bool kopieren, int c) = 0;
    [[nodiscard]] virtual int SetzeBildStufe2(const CI2Matrix* bild, bool kopieren, int c) = 0;
    [[nodiscard]] virtual int SetzeBildStufe3(const CI2Matrix* bild, bool kopieren, int c) = 0;
    // The white image and the references prepared from the kept images.
    [[nodiscard]] virtual int SetzeWeissBild(const CI2Matrix* bild, bool kopieren, int c) = 0;
    [[nodiscard]] virtual int HoleBildStufe1(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int HoleBildStufe2(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int HoleBildStufe3(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int HoleStufenBild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int HoleStufenBildMittelwert(const int* groesse, double* mittelwert) = 0;
    [[nodiscard]] virtual int HoleWeissBild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int HoleWeissReferenz(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int BereiteBildVor(const int* groesse) = 0;
    [[nodiscard]] virtual int BildTypGroesse(const int* ein, int* aus) = 0;
    // aus is (re)allocated to the converted size; the caller releases it
    // with std::free.
    [[nodiscard]] virtual int BildTypKonvertieren(const CI2Matrix* ein, CI2Matrix* aus) = 0;
    // SensorMatrixVerrechnen ... BenenneSensorKalibrierung follow the tone
    // tables, then DemosaikZielGroesse, then ScanBildGroesse ...
    // ProcessingPrmA and HoleZeitprotokoll, in their fixed order.

    // Tone tables (after the image types). The getters copy a table of size
    // S only into room > S entries (anzahl S + 1), else anzahl = -S.
    [[nodiscard]] virtual int HoleAusgabeLut(int room, int* anzahl, int* werte) = 0;
    [[nodiscard]] virtual int HoleAusgabeLuts(int room, int* anzahl, int* lut, int* ausgabe, int* lut3, int* tonKurve) = 0;
    // Valid until the next refresh of the tables.
    [[nodiscard]] virtual int HoleLutZeiger(uint16_t** ausgabe, uint16_t** invers, int* groesse) = 0;
    [[nodiscard]] virtual int HoleGamutLut(int room, int* anzahl, int* werte) = 0;
    // The 256-entry white table of the 8-to-16-bit conversions.
    [[nodiscard]] virtual int SetzeI1Lut(int maximum, const uint16_t* werte) = 0;
    [[nodiscard]] virtual int HoleI1Lut(int* maximum, uint16_t* werte) = 0;

    // Colour calibration entries: columns of the strength tables of
    // functions 89, 10, 11, 12, 13 and 115 (negative columns count from the
    // end, -1 the working entry).
    [[nodiscard]] virtual int SensorMatrixVerrechnen(int eintrag, const DMatrix& gesamt) = 0;
    [[nodiscard]] virtual int SensorMatrixVerrechnenArbeit(const DMatrix& gesamt) = 0;
    [[nodiscard]] virtual int HoleGesamtMatrix(DMatrix* gesamt) = 0;
    [[nodiscard]] virtual int HoleGesamtMatrixAktiv(DMatrix* gesamt, int* eintrag, double* temperatur, double* tint) = 0;
    [[nodiscard]] virtual int HoleGesamtMatrixMitWeiss(int eintrag, DMatrix* gesamt, double* temperatur, double* tint, double* x,
                                         double* y, double* z) = 0;
    [[nodiscard]] virtual int HoleFarbKennwerte(double* weiss, double* xyz, double* temperatur, double* tint) = 0;
    [[nodiscard]] virtual int LoescheSensorKalibrierung(int eintrag) = 0;
    [[nodiscard]] virtual int FuegeSensorKalibrierungHinzu(const DVektor& daten, int a, int b, int argument, int modus) = 0;
    [[nodiscard]] virtual int SichereSensorKalibrierung(const char* name, int unbenutzt, const CIE_XYZ& weiss) = 0;
    [[nodiscard]] virtual int BenenneSensorKalibrierung(int eintrag, const char* name) = 0;

    // Output size of the single demosaicing step for an input of ein's rows
    // and columns (Bayer phase p); out keeps ein's size otherwise.
    [[nodiscard]] virtual int DemosaikZielGroesse(const CI2Matrix* ein, CI2Matrix* aus, int p) = 0;

    // Services beside the entry points. The assembled scan's {rows, columns}
    // for frames of groesse (block 11000); 2 when it does not fit an int.
    [[nodiscard]] virtual int ScanBildGroesse(const int* groesse, int* scanGroesse) = 0;
    // The mosaic ein converted into aus as the selected demosaicing list
    // expects it (blocks 5000, 4000, 3000 and 13000 at their chosen
    // variants); the conversion's result.
    [[nodiscard]] virtual int BildTypKonvertierung(const CI2Matrix* ein, CI2Matrix* aus) = 0;
    // {rows, columns} of the image the last LLIDA initialisation saw; 4
    // without an output.
    [[nodiscard]] virtual int HoleLLIDABildGroesse(int32_t* groesse) = 0;
    // The recursive low-pass's reference and result images of the facade's
    // own image-algorithm object.
    [[nodiscard]] virtual int GetRekursivenTiefpassReferenz(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int GetRekursivenTiefpassTPBild(CI2Matrix* bild) = 0;
    // One grey value through the raw-mosaic table, one colour through the
    // gains, the colour transformation and the output tables; a table
    // refresh's failure is returned, the colour forms give -1 for a white
    // gain that is not above 0.
    [[nodiscard]] virtual int ProcessingWertI1(double wert, uint8_t* aus) = 0;
    [[nodiscard]] virtual int ProcessingWertI2(double wert, uint16_t* aus) = 0;
    [[nodiscard]] virtual int ProcessingRGBWertI1(double r, double g, double b, uint8_t* rAus, uint8_t* gAus, uint8_t* bAus) = 0;
    [[nodiscard]] virtual int ProcessingRGBWertI2(double r, double g, double b, uint16_t* rAus, uint16_t* gAus,
                                    uint16_t* bAus) = 0;
    // Development entry points: run the configured lists from the caller's
    // image into the caller's output. 0, 1 a needed list has no active
    // entry, 2 a setting refused or no unique demosaicing list, 3 sizes,
    // 6 no memory for a scratch image; otherwise the sum of the lists.
    [[nodiscard]] virtual int ProcessingRGB_I2_RGB_CI1(C3I2Matrizen* ein, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingRGB_I2(C3I2Matrizen* bild) = 0;
    [[nodiscard]] virtual int ProcessingBM_I2_RGB_I2(CI2Matrix* ein, C3I2Matrizen* aus) = 0;
    [[nodiscard]] virtual int ProcessingBM_I2_RGB_CI1(CI2Matrix* ein, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingBM_I1_RGB_I2(CI1Matrix* ein, C3I2Matrizen* aus) = 0;
    [[nodiscard]] virtual int ProcessingBM_I1_RGB_CI1(CI1Matrix* ein, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingBM_I2_BM_I1(CI2Matrix* ein, CI1Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingBM_I2(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int ProcessingBM_I1_BM_I2(CI1Matrix* ein, CI2Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingBM_I1(CI1Matrix* bild) = 0;
    [[nodiscard]] virtual int ProcessingFastBM_I1(CI1Matrix* ein, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingFast(CI2Matrix* ein, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingFastBM_I2_RGB_CI2(CI2Matrix* ein, C3I2Matrizen* aus) = 0;
    // n frames of a scan into RGB planes; a flag whose low byte is not 0
    // runs every stage on one worker set.
    [[nodiscard]] virtual int ProcessingScan(int n, CI2Matrix* bilder, C3I2Matrizen* aus, int flag) = 0;
    // Frees every scratch image and restarts the frame counters and LLIDA.
    [[nodiscard]] virtual int HilfsbilderFreigeben() = 0;
    // Zoom of the caller's image into the caller's output, to the output's
    // size, by the kind's zoom stage with its default method: 4 without an
    // input or output, 3 when the zoom refuses the sizes.
    [[nodiscard]] virtual int ProcessingZoomRGB_CI1(C3I1Matrix* ein, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingZoomRGB_I2(C3I2Matrizen* ein, C3I2Matrizen* aus) = 0;
    [[nodiscard]] virtual int ProcessingZoomBM_I2(CI2Matrix* ein, CI2Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingZoomBM_I1(CI1Matrix* ein, CI1Matrix* aus) = 0;
    // Cut the output's size out of the input, or shrink the planes in place
    // to groesse {rows, columns}, at position {row, column}, centred on even
    // offsets without one: 3 when the area leaves the input, 4 without
    // images.
    [[nodiscard]] virtual int ProcessingCut(const C3I2Matrizen* ein, C3I2Matrizen* aus, const int* position) = 0;
    [[nodiscard]] virtual int ProcessingShrink(C3I2Matrizen* bild, const int* groesse, const int* position) = 0;
    // One list from the caller's input into the caller's output, without
    // scratch images; a list that swaps two or more times overwrites the
    // input with an intermediate image.
    [[nodiscard]] virtual int ProcessingA_RGB_CI1(C3I1Matrix* ein, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingA_RGB_I2(C3I2Matrizen* ein, C3I2Matrizen* aus) = 0;
    [[nodiscard]] virtual int ProcessingA_BM_I2(CI2Matrix* ein, CI2Matrix* aus) = 0;
    [[nodiscard]] virtual int ProcessingA_BM_I1(CI1Matrix* ein, CI1Matrix* aus) = 0;
    // Bring changed blocks into the facade and the worker sets.
    [[nodiscard]] virtual int ProcessingPrm() = 0;
    [[nodiscard]] virtual int ProcessingPrmA() = 0;

    // The last operation of the interface: the facade's timing log, still
    // owned by the facade.
    virtual CTimeTable* HoleZeitprotokoll() = 0;
};

// One entry of a function list.
struct FktEintrag {
    int32_t Funktion;
    int32_t PrmVariante;
    int32_t Argument;
    int32_t Aus;
};

// A function list: count, entries in run order, the room of the list and
// the changed flag (set whenever the block is set).
struct FunktionsListe {
    static constexpr int kMaxRaum = 60;
    int32_t Anzahl = 0;
    FktEintrag Eintraege[kMaxRaum] = {};
    int32_t Raum = kMaxRaum;
    bool Geaendert = false;
};

// Block 8000: {function, table variant, strength column, off flag} entries.
struct FktStaerkeBlock {
    static constexpr int kRaum = 60;
    int32_t Anzahl = 0;
    FktEintrag Eintraege[kRaum] = {};
};

// Who owns the settings. The facade's own blocks and lists live in its
// members, and a block the caller sets stays as set until the caller
// chooses a stored variant for it anew (BlockLaden); the blocks of the
// worker sets' objects are filed, as set 0 holds them, in the settings
// record (EinstellungsListe), and every set is brought to the record's
// generation before it works (SetsAbgleichen), so a set built between
// frames holds what the others hold. The kept references follow what they
// are computed from: the white reference its shading block, and stage and
// white images the description the caller gives its frames.
//
// The attached parameter list stays the caller's (HolePrmListe hands out the
// same list). The facade reads it when it is attached, when a selection
// chooses another variant of a block, when a function list entry names a
// variant its function's block does not hold, and in the explicit load
// operations; it does not watch the list. A record the caller edits through
// the list itself is therefore taken only at the next of those reads that
// finds it; to have such edits taken as a new facade takes them, attach the
// list again. The facade's own writes into the list (storing a block or a
// function's variant) choose nothing, and deleting a function's variant
// makes the functions that held it find it missing at their next run.
//
// A list written with all blocks (SchreibeAllePrmBloecke) holds what
// attaching reads; it cannot hold a block whose selection chooses another
// variant than the one written when the block no longer equals that
// variant (a block set directly), nor a function list that holds entries
// while no variant is chosen for it (it comes back empty; only the
// demosaicing list 3000 then runs nowhere), nor the parameters of a
// function whose entry names a variant the list lacks once the function's
// block was set or loaded. The save then answers kListeUnvollstaendig.
class BildEntwicklungInterface1 : public BildEntwicklungInterface {
public:
    static constexpr int kMaxSets = 32;
    static constexpr int kAnzahlFkt = 200;
    static constexpr int kAnzahlStaerkeTabellen = 17;
    static constexpr int kNameGroesse = 256;
    // Module codes of the list keys: the facade's blocks, and its strength
    // tables named through the interpolation, image-algorithm and colour
    // facades.
    static constexpr int kModul = 3;
    static constexpr int kModulStaerkeInterpolation = 4;
    static constexpr int kModulStaerkeAlgorithmen = 5;
    static constexpr int kModulStaerkeFarbe = 6;
    // Room of the work buffers of the block operations: the largest block
    // (a list of 60 entries) and the doubles of block 4000.
    static constexpr int kMaxInt = 4 * FunktionsListe::kMaxRaum + 1;
    static constexpr int kMaxDouble = 16;
    // The run log's room in entries.
    static constexpr int kErgebnisRaum = 150;
    // Code of SetsAktualisieren when a worker set cannot be built.
    static constexpr int kKeinSpeicher = 6;
    // Code of SchreibeAllePrmBloecke when the list, attached anew, would not
    // give the picture this facade develops (see the class comment).
    static constexpr int kListeUnvollstaendig = 1;

    BildEntwicklungInterface1();
    ~BildEntwicklungInterface1() override;

    BildEntwicklungInterface1(const BildEntwicklungInterface1&) = delete;
    BildEntwicklungInterface1& operator=(const BildEntwicklungInterface1&) = delete;

    [[nodiscard]] int Version(int* major, int* minor, int* patch) override;
    [[nodiscard]] int Reserve() override;

    int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HolePrmWerte(int id, int* iWerte, double* dWerte) override;
    [[nodiscard]] int PrmGroesse(int id, int* nI, int* nD) override;
    [[nodiscard]] int PrmName(int id, char* name) override;
    [[nodiscard]] int PrmStandardName(int id, char* name) override;
    [[nodiscard]] int SetzePrmName(int id, const char* name) override;
    [[nodiscard]] int PrmNameZuId(int* id, const char* name) override;
    [[nodiscard]] int SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int index) override;
    [[nodiscard]] int LesePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int LeseAllePrmBloecke(ProzessPrmListe2* liste, int index) override;
    [[nodiscard]] int SchreibePrmBlockInPrmListe(int id, int index) override;
    [[nodiscard]] int SchreibeAllePrmBloeckeInPrmListe(int index) override;
    [[nodiscard]] int LesePrmBlockAusPrmListe(int id, int index) override;
    [[nodiscard]] int LeseAllePrmBloeckeAusPrmListe(int index) override;
    [[nodiscard]] int PrmBloeckeInListe(int id, int max, int* anzahl, int* indices, ProzessPrmListe2* liste) override;
    [[nodiscard]] int PrmBloeckeInPrmListe(int id, int max, int* anzahl, int* indices) override;
    [[nodiscard]] int PrmIdListe(int max, int* anzahl, int* ids) override;
    [[nodiscard]] int LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int LoeschePrmBlockInPrmListe(int id, int index) override;
    [[nodiscard]] int SetzePrmListe(ProzessPrmListe2* liste, int a, int b) override;
    [[nodiscard]] int HolePrmListe(ProzessPrmListe2** liste) override;
    [[nodiscard]] int SetzeFarbmanagementPrmListe(ProzessPrmListe2* liste) override;
    [[nodiscard]] int HoleFarbmanagementPrmListe(ProzessPrmListe2** liste) override;

    [[nodiscard]] int SchreibeFktPrmBlock(int fkt, int index) override;
    [[nodiscard]] int LeseFktPrmBlock(int fkt, int index) override;
    [[nodiscard]] int LoescheFktPrmBlock(int fkt, int index) override;
    [[nodiscard]] int FktPrmBloeckeInPrmListe(int fkt, int max, int* anzahl, int* indices) override;
    [[nodiscard]] int FktAlgorithmen(int fkt, int max, int* anzahl, int* nummern) override;
    [[nodiscard]] int FktStandardAlgorithmen(int fkt, int max, int* anzahl, int* nummern) override;
    [[nodiscard]] int FktNummerZuName(int fkt, char* name) override;
    [[nodiscard]] int FktNameZuNummer(int* fkt, const char* name) override;
    [[nodiscard]] int FktListenTyp(int fkt, int* typ) override;
    [[nodiscard]] int FktHatStaerkeTabelle(int fkt, int* hat) override;
    [[nodiscard]] int ErsteDemosaikFkt(int* fkt) override;
    [[nodiscard]] int HoleFktArgument(int fkt, int* wert) override;
    [[nodiscard]] int HoleFktAus(int fkt, int* wert) override;
    [[nodiscard]] int SetzeFktArgument(int fkt, int wert, bool speichern) override;
    [[nodiscard]] int SetzeFktAus(int fkt, int wert, bool speichern) override;
    [[nodiscard]] int FktAlgorithmusBeschreibung(int fkt, int algorithmus, int groesse, int* laenge, char* text) override;
    [[nodiscard]] int FktPrmVerwerfen(int fkt) override;
    [[nodiscard]] int SetzeFktPrmWerte(int fkt, int index, const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HoleFktPrmWerte(int fkt, int index, int* iWerte, double* dWerte) override;
    [[nodiscard]] int HoleFktPrmName(int fkt, int index, char* name) override;
    [[nodiscard]] int SetzeFktPrmName(int fkt, int index, const char* name) override;
    [[nodiscard]] int FktPrmGroesse(int fkt, int* nI, int* nD) override;

    [[nodiscard]] int SchreibeFktStaerkeTabelle(int fkt, int index) override;
    [[nodiscard]] int LeseFktStaerkeTabelle(int fkt, int index) override;
    [[nodiscard]] int LoescheFktStaerkeTabelle(int fkt, int index) override;
    [[nodiscard]] int FktStaerkeTabellenInPrmListe(int fkt, int max, int* anzahl, int* indices) override;
    [[nodiscard]] int FktStaerkenAnzahl(int fkt, int* n) override;
    [[nodiscard]] int HoleFktStaerkeAuswahl(int fkt, int* wert) override;
    [[nodiscard]] int FktStaerkeTabellenMaximum(int fkt, int* max) override;
    [[nodiscard]] int FktStaerkeAnfuegen(int fkt) override;
    [[nodiscard]] int FktGruppe(int fkt, int max, int* anzahl, int* fkts) override;
    [[nodiscard]] int SetzeFktStaerkeAuswahl(int fkt, int variante, int spalte) override;
    [[nodiscard]] int HoleFktStaerkeAuswahlA(int fkt, int* variante) override;
    [[nodiscard]] int HoleFktStaerkeAuswahlAB(int fkt, int* variante, int* spalte) override;
    [[nodiscard]] int SetzeFktStaerkeTabelle(int fkt, const int* serie) override;
    [[nodiscard]] int HoleFktStaerkeTabelle(int fkt, int* serie) override;
    [[nodiscard]] int FktStaerkeTabellenGroesse(int fkt, int* nI, int* nD) override;
    [[nodiscard]] int SetzeFktPrmWerteFuerIso(int fkt, int spalte, int iso, const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HoleFktPrmWerteFuerIso(int fkt, int spalte, int iso, int* iWerte, double* dWerte) override;
    [[nodiscard]] int SetzeFktStaerkeWert(int fkt, int spalte, int iso, int wert) override;
    [[nodiscard]] int HoleFktStaerkeWert(int fkt, int spalte, int iso, int* wert) override;
    [[nodiscard]] int SetzeFktPrmNameFuerIso(int fkt, int spalte, int iso, const char* name) override;
    [[nodiscard]] int HoleFktPrmNameFuerIso(int fkt, int spalte, int iso, char* name) override;

    [[nodiscard]] int ParallelModusZuName(int modus, char* name) override;
    [[nodiscard]] int ParallelNameZuModus(int* modus, const char* name) override;
    [[nodiscard]] int ParallelModusNormieren(int modus, int* normiert) override;
    [[nodiscard]] int ListenIndexZuPrmId(int index) override;
    [[nodiscard]] int AnzahlZoomFkt(int* anzahl) override;
    [[nodiscard]] int SetzeDefektVorlage(CBlemishPixel2* liste) override;
    [[nodiscard]] int HoleDefektVorlage(CBlemishPixel2** liste) override;
    [[nodiscard]] int HoleDefektListe(CBlemishPixel2** liste) override;
    [[nodiscard]] int DefektListeAnpassen(const int* groesse, int a, int b) override;
    [[nodiscard]] int SetzeBildStufe1(const CI2Matrix* bild, bool kopieren, int c) override;
    [[nodiscard]] int SetzeBildStufe2(const CI2Matrix* bild, bool kopieren, int c) override;
    [[nodiscard]] int SetzeBildStufe3(const CI2Matrix* bild, bool kopieren, int c) override;
    [[nodiscard]] int SetzeWeissBild(const CI2Matrix* bild, bool kopieren, int c) override;
    [[nodiscard]] int HoleBildStufe1(CI2Matrix* bild) override;
    [[nodiscard]] int HoleBildStufe2(CI2Matrix* bild) override;
    [[nodiscard]] int HoleBildStufe3(CI2Matrix* bild) override;
    [[nodiscard]] int HoleStufenBild(CI2Matrix* bild) override;
    [[nodiscard]] int HoleStufenBildMittelwert(const int* groesse, double* mittelwert) override;
    [[nodiscard]] int HoleWeissBild(CI2Matrix* bild) override;
    [[nodiscard]] int HoleWeissReferenz(CI2Matrix* bild) override;
    [[nodiscard]] int BereiteBildVor(const int* groesse) override;
    [[nodiscard]] int BildTypGroesse(const int* ein, int* aus) override;
    [[nodiscard]] int BildTypKonvertieren(const CI2Matrix* ein, CI2Matrix* aus) override;
    [[nodiscard]] int HoleAusgabeLut(int room, int* anzahl, int* werte) override;
    [[nodiscard]] int HoleAusgabeLuts(int room, int* anzahl, int* lut, int* ausgabe, int* lut3, int* tonKurve) override;
    [[nodiscard]] int HoleLutZeiger(uint16_t** ausgabe, uint16_t** invers, int* groesse) override;
    [[nodiscard]] int HoleGamutLut(int room, int* anzahl, int* werte) override;
    [[nodiscard]] int SetzeI1Lut(int maximum, const uint16_t* werte) override;
    [[nodiscard]] int HoleI1Lut(int* maximum, uint16_t* werte) override;
    [[nodiscard]] int SensorMatrixVerrechnen(int eintrag, const DMatrix& gesamt) override;
    [[nodiscard]] int SensorMatrixVerrechnenArbeit(const DMatrix& gesamt) override;
    [[nodiscard]] int HoleGesamtMatrix(DMatrix* gesamt) override;
    [[nodiscard]] int HoleGesamtMatrixAktiv(DMatrix* gesamt, int* eintrag, double* temperatur, double* tint) override;
    [[nodiscard]] int HoleGesamtMatrixMitWeiss(int eintrag, DMatrix* gesamt, double* temperatur, double* tint, double* x,
                                 double* y, double* z) override;
    [[nodiscard]] int HoleFarbKennwerte(double* weiss, double* xyz, double* temperatur, double* tint) override;
    [[nodiscard]] int LoescheSensorKalibrierung(int eintrag) override;
    [[nodiscard]] int FuegeSensorKalibrierungHinzu(const DVektor& daten, int a, int b, int argument, int modus) override;
    [[nodiscard]] int SichereSensorKalibrierung(const char* name, int unbenutzt, const CIE_XYZ& weiss) override;
    [[nodiscard]] int BenenneSensorKalibrierung(int eintrag, const char* name) override;
    [[nodiscard]] int ScanBildGroesse(const int* groesse, int* scanGroesse) override;
    [[nodiscard]] int BildTypKonvertierung(const CI2Matrix* ein, CI2Matrix* aus) override;
    [[nodiscard]] int HoleLLIDABildGroesse(int32_t* groesse) override;
    [[nodiscard]] int GetRekursivenTiefpassReferenz(CI2Matrix* bild) override;
    [[nodiscard]] int GetRekursivenTiefpassTPBild(CI2Matrix* bild) override;
    [[nodiscard]] int ProcessingWertI1(double wert, uint8_t* aus) override;
    [[nodiscard]] int ProcessingWertI2(double wert, uint16_t* aus) override;
    [[nodiscard]] int ProcessingRGBWertI1(double r, double g, double b, uint8_t* rAus, uint8_t* gAus, uint8_t* bAus) override;
    [[nodiscard]] int ProcessingRGBWertI2(double r, double g, double b, uint16_t* rAus, uint16_t* gAus, uint16_t* bAus) override;
    [[nodiscard]] int HilfsbilderFreigeben() override;
    [[nodiscard]] int ProcessingZoomRGB_CI1(C3I1Matrix* ein, C3I1Matrix* aus) override;
    [[nodiscard]] int ProcessingZoomRGB_I2(C3I2Matrizen* ein, C3I2Matrizen* aus) override;
    [[nodiscard]] int ProcessingZoomBM_I2(CI2Matrix* ein, CI2Matrix* aus) override;
    [[nodiscard]] int ProcessingZoomBM_I1(CI1Matrix* ein, CI1Matrix* aus) override;
    [[nodiscard]] int ProcessingCut(const C3I2Matrizen* ein, C3I2Matrizen* aus, const int* position) override;
    [[nodiscard]] int ProcessingShrink(C3I2Matrizen* bild, const int* groesse, const int* position) override;
    [[nodiscard]] int DemosaikZielGroesse(const CI2Matrix* ein, CI2Matrix* aus, int p) override;
    [[nodiscard]] int ProcessingRGB_I2_RGB_CI1(C3I2Matrizen* ein, C3I1Matrix* aus) override;
    [[nodiscard]] int ProcessingRGB_I2(C3I2Matrizen* bild) override;
    [[nodiscard]] int ProcessingBM_I2_RGB_I2(CI2Matrix* ein, C3I2Matrizen* aus) override;
    [[nodiscard]] int ProcessingBM_I2_RGB_CI1(CI2Matrix* ein, C3I1Matrix* aus) override;
    [[nodiscard]] int ProcessingBM_I1_RGB_I2(CI1Matrix* ein, C3I2Matrizen* aus) override;
    [[nodiscard]] int ProcessingBM_I1_RGB_CI1(CI1Matrix* ein, C3I1Matrix* aus) override;
    [[nodiscard]] int ProcessingBM_I2_BM_I1(CI2Matrix* ein, CI1Matrix* aus) override;
    [[nodiscard]] int ProcessingBM_I2(CI2Matrix* bild) override;
    [[nodiscard]] int ProcessingBM_I1_BM_I2(CI1Matrix* ein, CI2Matrix* aus) override;
    [[nodiscard]] int ProcessingBM_I1(CI1Matrix* bild) override;
    [[nodiscard]] int ProcessingFastBM_I1(CI1Matrix* ein, C3I1Matrix* aus) override;
    [[nodiscard]] int ProcessingFast(CI2Matrix* ein, C3I1Matrix* aus) override;
    [[nodiscard]] int ProcessingFastBM_I2_RGB_CI2(CI2Matrix* ein, C3I2Matrizen* aus) override;
    [[nodiscard]] int ProcessingScan(int n, CI2Matrix* bilder, C3I2Matrizen* aus, int flag) override;
    [[nodiscard]] int ProcessingA_RGB_CI1(C3I1Matrix* ein, C3I1Matrix* aus) override;
    [[nodiscard]] int ProcessingA_RGB_I2(C3I2Matrizen* ein, C3I2Matrizen* aus) override;
    [[nodiscard]] int ProcessingA_BM_I2(CI2Matrix* ein, CI2Matrix* aus) override;
    [[nodiscard]] int ProcessingA_BM_I1(CI1Matrix* ein, CI1Matrix* aus) override;
    [[nodiscard]] int ProcessingPrm() override;
    [[nodiscard]] int ProcessingPrmA() override;
    CTimeTable* HoleZeitprotokoll() override;

    // ---- implementation only, after the interface's operations ----
    [[nodiscard]] virtual int SetzeAktuelleVariante(int id, int index);
    [[nodiscard]] virtual int SetsAktualisieren();
    [[nodiscard]] virtual int FktStaerkenAnwenden();
    // Every setting to its default, and the objects that lists load
    // parameters into as a new facade has them; 0, or kKeinSpeicher with
    // nothing changed when they cannot be built.
    [[nodiscard]] virtual int Grundeinstellung(int a, int b, int c);
    [[nodiscard]] virtual int HoleListenWert(FunktionsListe* liste, int fkt, int* wert, int feld);
    [[nodiscard]] virtual int HoleFktWert(int fkt, int* wert, int feld);
    [[nodiscard]] virtual int SetzeListenWert(FunktionsListe* liste, int fkt, int wert, int feld);
    [[nodiscard]] virtual int SetzeFktWert(int fkt, int wert, int feld, bool speichern);
    [[nodiscard]] virtual int SetzeFktStaerke(int fkt, int spalte, int aus);
    [[nodiscard]] virtual int FktStaerkeEntfernen(int fkt, int spalte);
    [[nodiscard]] virtual int KopiereFktVariante(int fkt, int iso, int spalteVon, int spalteNach);
    [[nodiscard]] virtual int FktStaerkeFuerIso(int* fkt, int iso, int* wert);
    [[nodiscard]] virtual int ListenTypZuIndex(int typ);
    virtual FunktionsListe* ListenIndexZuListe(int index);
    // Change checks of the kept products against the image description
    // (block 6000) and the image type; groesse is {rows, columns}.
    [[nodiscard]] virtual int DefektBildTypGeaendert(bool* geaendert, int typ);
    [[nodiscard]] virtual int DefektBereichGeaendert(bool* geaendert, const int* groesse);
    [[nodiscard]] virtual int DefektBeschreibungVerwerfen();
    [[nodiscard]] virtual int WeissReferenzVerwerfen();
    [[nodiscard]] virtual int WeissReferenzTypGeaendert(bool* geaendert, int typ);
    [[nodiscard]] virtual int WeissReferenzGeaendert(bool* geaendert, const int* groesse);
    [[nodiscard]] virtual int WeissBildGeaendert(bool* geaendert, const int* groesse);
    [[nodiscard]] virtual int WeissReferenzErzeugen(const CI2Matrix* bild);
    [[nodiscard]] virtual int StufenBildVerwerfen();
    [[nodiscard]] virtual int StufenBildTypGeaendert(bool* geaendert, int typ);
    [[nodiscard]] virtual int StufenBildGeaendert(bool* geaendert, bool* wertGeaendert, const int* groesse);
    [[nodiscard]] virtual int BildStufe2Geaendert(bool* geaendert, const int* groesse);
    [[nodiscard]] virtual int BildUeberblenden(const CI2Matrix* bild2, const CI2Matrix* bild3);
    [[nodiscard]] virtual int MischBildVorbereiten(const int* groesse, int a, int b);
    [[nodiscard]] virtual int StufenBildAktualisieren(const int* groesse, int a, int b);
    [[nodiscard]] virtual int BereiteStufenBildVor(const int* groesse);
    [[nodiscard]] virtual int BildStufe1Geaendert(bool* geaendert, const int* groesse);
    [[nodiscard]] virtual int WertebereichAnpassen(int typ);
    [[nodiscard]] virtual int SchwarzwertAusStufenBild();
    [[nodiscard]] virtual int BildTypVorbereiten(int typ, const int32_t* beschreibungInt, const double* beschreibungDouble,
                                   const CI2Matrix* ein, CI2Matrix* aus);
    [[nodiscard]] virtual int BildTypErmitteln(int* typ);
    [[nodiscard]] virtual int BildTypAusDemosaik(int* typ);
    [[nodiscard]] virtual int BildTypAusDemosaikCI1(int* typ);
    [[nodiscard]] virtual int BildTypAusgabeGroesse(int typ, const int* ein, int* aus);
    // aus is (re)allocated through the development's allocator unless it
    // already has the converted size; 6 when that fails.
    [[nodiscard]] virtual int BildTypUmwandeln(int typ, const CI2Matrix* ein, CI2Matrix* aus, int unbenutzt);
    [[nodiscard]] virtual int BildTypBinningStufen(int typ, int* stufen);
    [[nodiscard]] virtual int BildTypBinningCode(int typ, int* code);
    // Whether the LLIDA history no longer fits the frame of that size.
    [[nodiscard]] virtual int LlidaGeaendert(bool* geaendert, const int* groesse);
    // BildTypAusgabeGroesse ... CopyParallelisierungsBildRGBFast (image
    // types, size checks, band frame, dispatcher, list runners and the
    // stages) go here, in their fixed order.

    // ---- stages (each int stage(argument); 0 unless stated), at their places ----
    // Bit depths of the raw mosaic: BmI1Ein into BmI2Ein (56 shift, 93 white
    // table, 55 and 92 with the colour matrix on the way) and back (73);
    // 6 when the white table cannot be made.
    [[nodiscard]] virtual int BMI1I2Convertierung(int a);
    [[nodiscard]] virtual int BMI1I2ConvertierungMitWLut(int a);
    [[nodiscard]] virtual int BMI1I2FarbtransformationMitWeissOffset(int a);
    [[nodiscard]] virtual int BMI1I2FarbtransformationMitWLutWeissOffset(int a);
    // The 256-entry white table for that raw maximum; 6 without memory.
    [[nodiscard]] virtual int ErzeugeI1I2Lut(int maximum);
    [[nodiscard]] virtual int BMI2I1Convertierung(int a);
    // Colour matrices on the raw mosaic in place (54/116, 112, 85, 114, 117,
    // 53); a table refresh's failure is returned.
    [[nodiscard]] virtual int BMFarbtransformationMitWeissOffset(int a);
    [[nodiscard]] virtual int BMFarbtransformationMitWeissOffsetGamutLut(int a);
    [[nodiscard]] virtual int BMFarbtransformationRGMitWeissOffset(int a);
    [[nodiscard]] virtual int BMFarbtransformationBGMitWeissOffset(int a);
    [[nodiscard]] virtual int BMFarbtransformationRBMitWeissOffset(int a);
    [[nodiscard]] virtual int BMFarbtransformationMitWeissOffsetLut(int a);
    // Demosaicing of BmI2Ein into RgbI2Aus (function 0): 3 when the image is
    // too small for the algorithm's border, 4 when the algorithm fails.
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_Interpolation(int a);
    // Subsampling (16, 27) and binning (19) into the reduced planes; 4 when
    // the interpolation facade fails.
    [[nodiscard]] virtual int BMRGBAbtastungI2(int a);
    [[nodiscard]] virtual int BMRGBAbtastung2I2(int a);
    [[nodiscard]] virtual int BMRGBBinning(int a);
    // RivaVerez demosaicing of function f into planes or 8-bit RGB: 3 too
    // small for the border, 4 failed or not a RivaVerez function.
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_Rivaverez(int f, int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_RivaverezFast2(int f, int a);
    // One-pass pipelines 21002 + a (36, 98 into planes; 37, 97 into 8-bit
    // RGB): 3 too small (37, 97), 4 the pipeline failed, 6 no work images.
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationFast(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationFastOhneRand(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationFast2(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationFast2OhneRand(int a);
    // Colour matrices on RgbI2Ein in place (10/115, 11, 12, 13; 18, 38, 40).
    [[nodiscard]] virtual int RGBFarbtransformation(int a);
    [[nodiscard]] virtual int RGBFarbtransformationRG(int a);
    [[nodiscard]] virtual int RGBFarbtransformationBG(int a);
    [[nodiscard]] virtual int RGBFarbtransformationRB(int a);
    [[nodiscard]] virtual int RGBFarbtransformationMitWeiss(int a);
    [[nodiscard]] virtual int RGBFarbtransformationMitWeissUndOffset(int a);
    [[nodiscard]] virtual int RGBFarbtransformationMitWeissOffsetLut(int a);

    // ---- band frame and tone tables, each at its place in that order ----
    // The area a demosaicing function f processes in an input of R × C for an
    // output of r × c (Bayer phase p); the forms CI1 and RGB take the working
    // mosaic as input and the 8-bit output or the RGB output planes as output.
    [[nodiscard]] virtual int BandBereichSetzen(CBereich_Offset* bereich, int f, int p, int R, int C, int r, int c);
    [[nodiscard]] virtual int BandBereichSetzenCI1(CBereich_Offset* bereich, int f, int p, const C3I1Matrix* ausgabe);
    [[nodiscard]] virtual int BandBereichSetzenRGB(CBereich_Offset* bereich, int f, int p);
    // 2 for the double-size demosaicing functions, else 1.
    [[nodiscard]] virtual int Vergroesserungsfaktor(int f);
    // Shading and white-balance stages of the mosaic.
    [[nodiscard]] virtual int BMI1BlackShading(int a);
    [[nodiscard]] virtual int BMI1WhiteShading(int a);
    [[nodiscard]] virtual int BMI1BlackWhiteShading(int a);
    [[nodiscard]] virtual int BMI1ShadingNachTyp(int a);
    // Tone mapping (78) and line noise (106) of the 8-bit mosaic; zoom of
    // the 8-bit mosaic (103): 4 without a zoom target, 3 when refused.
    [[nodiscard]] virtual int I1HdriTransformation(int a);
    [[nodiscard]] virtual int BMLncTransformationI1(int a);
    [[nodiscard]] virtual int I1ZoomTransformation(int a);
    // Black level of BmI2Ein in place (44).
    [[nodiscard]] virtual int BMOffsetKorrektur(int a);
    [[nodiscard]] virtual int BMBlackShading(int a);
    [[nodiscard]] virtual int BMWhiteShading(int a);
    [[nodiscard]] virtual int BMBlackWhiteShading(int a);
    [[nodiscard]] virtual int BMShadingNachTyp(int a);
    [[nodiscard]] virtual int BMWhiteCorrection(int a);
    [[nodiscard]] virtual int BMWhiteCorrection2(int a);
    [[nodiscard]] virtual int BMWhiteCorrectionRGB(int a);
    [[nodiscard]] virtual int BMWhiteCorrectionTint(int a);
    [[nodiscard]] virtual int BMLlidaProcessing(int a);
    // Corrections of BmI2Ein in place: blinking pixels (5; 6 without its
    // scratch), defects of the adapted list (4; 4 when the correction fails,
    // 6 when the list cannot be adapted), the raw-mosaic table (43; a table
    // rebuild's failure is returned).
    [[nodiscard]] virtual int BMBlinkerKorrektur(int a);
    [[nodiscard]] virtual int BMBlemishKorrektur(int a);
    [[nodiscard]] virtual int BMLutTransformation(int a);
    // Tone tables: the raw-mosaic table, then the output and gamut tables;
    // 0, 2 for a table size below 1 or above 65535, 6 without memory.
    [[nodiscard]] virtual int ErzeugeLut2();
    [[nodiscard]] virtual int BaueLutKette();
    // Tone mapping (75 Bayer, 76 grey) and line noise (107) of the 16-bit
    // mosaic, its zoom (100, 101), sharpening (81) and the two outlier
    // medians (105 grey, 104 Bayer). Filters that fail return 4 and keep
    // their input as the result.
    [[nodiscard]] virtual int BMHdriTransformation(int a);
    [[nodiscard]] virtual int I2HdriTransformation(int a);
    [[nodiscard]] virtual int BMLncTransformationI2(int a);
    [[nodiscard]] virtual int BMZoomTransformation(int a);
    [[nodiscard]] virtual int I2ZoomTransformation(int a);
    [[nodiscard]] virtual int BMSharpFilter(int a);
    [[nodiscard]] virtual int I2ImxMedianFilter(int a);
    [[nodiscard]] virtual int BMImxMedianFilter(int a);
    // Scan assembly (32 to 35) through ScanKalibrierung: 0, 1 when the scan
    // facade refused (a frame) or the grid is empty.
    [[nodiscard]] virtual int ProcessingBMV_RGGB_ScanAssemble(int a);
    [[nodiscard]] virtual int ProcessingRGGB_ScanComplete(int a);
    [[nodiscard]] virtual int ProcessingRGGB_ScanBalance(int a);
    [[nodiscard]] virtual int ProcessingRGGB_RGB_ScanOut(int a);
    // Black level of the RGB planes: dynamics adaptation (8), subtraction
    // (17), range stretch (42).
    [[nodiscard]] virtual int RGBOffsetKorrektur(int a);
    [[nodiscard]] virtual int RGBOffsetKorrektur2(int a);
    [[nodiscard]] virtual int RGBOffsetKorrektur3(int a);
    // The output table and its inverse (14, 45), the gamut table (109) and
    // the gamut headroom (110 up, 111 down); a table rebuild's failure is
    // returned before any pixel changes.
    [[nodiscard]] virtual int RGBLutTransformation(int a);
    [[nodiscard]] virtual int RGBLutTransformationInvers(int a);
    [[nodiscard]] virtual int RGBLutTransformationColorGamut(int a);
    [[nodiscard]] virtual int RGBAddColorGamut(int a);
    [[nodiscard]] virtual int RGBSubColorGamut(int a);
    [[nodiscard]] virtual int ErzeugeLut();
    [[nodiscard]] virtual int ErzeugeLut3();
    [[nodiscard]] virtual int ErzeugeLut4();
    [[nodiscard]] virtual int UpdateLuts();
    [[nodiscard]] virtual int UpdateLutCG();
    // The automatic steps before a run: calibration entry, colour balance,
    // light, blinking-pixel strength.
    [[nodiscard]] virtual int Farbabgleich();
    [[nodiscard]] virtual int Lichtabgleich();
    [[nodiscard]] virtual int BlinkerStaerkeWaehlen();
    [[nodiscard]] virtual int SensorKalibrierungAktualisieren();
    [[nodiscard]] virtual int SensorKalibrierungNeuBerechnen();
    [[nodiscard]] virtual int SensorKalibrierungAnwenden();
    [[nodiscard]] virtual int NaechsteSensorKalibrierung(int* eintrag);
    // Noise (6, 84), sharpening (7, 79) and tone mapping (74) of the RGB
    // planes, their zoom (99); tone mapping (77) and zoom (102) of the 8-bit
    // RGB image. Filters that fail return 4 and keep their input.
    [[nodiscard]] virtual int RGBNoiseFilter(int a);
    [[nodiscard]] virtual int RGBSharpFilter(int a);
    [[nodiscard]] virtual int RGBHdriTransformation(int a);
    [[nodiscard]] virtual int RGBZoomTransformation(int a);
    // RgbI2Ein into the 8-bit output BildRgbCI1 (52 shift, 57 table, 50 and
    // 51 through a colour matrix and the table); a table refresh's failure
    // is returned before any pixel is written.
    [[nodiscard]] virtual int RGB3Shift(int a);
    [[nodiscard]] virtual int RGB3Lut(int a);
    [[nodiscard]] virtual int RGB3FarbtransformationMitWeissOffsetLut(int a);
    [[nodiscard]] virtual int RGB3Farbtransformation2MitWeissOffsetLut(int a);
    // Tone mapping and zoom of the 8-bit RGB image.
    [[nodiscard]] virtual int RGBC1HdriTransformation(int a);
    [[nodiscard]] virtual int RGBC1ZoomTransformation(int a);
    // Band forms of the 8-to-16-bit conversions (the serial form runs when
    // fewer than two bands fit), and further down of the colour, demosaicing
    // and 8-bit output stages, whose demosaicing forms return 4 (or 3) per
    // failed band.
    [[nodiscard]] virtual int BMI1I2ConvertierungParallel(int a);
    [[nodiscard]] virtual int BMI1I2ConvertierungMitWLutParallel(int a);
    [[nodiscard]] virtual int BMI1I2FarbtransformationMitWeissOffsetParallel(int a);
    [[nodiscard]] virtual int BMI1I2FarbtransformationMitWLutWeissOffsetParallel(int a);
    // Band forms of black shading (threads inside the image-algorithm
    // facade), shading by type, LLIDA and white correction.
    [[nodiscard]] virtual int BMBlackShadingParallel(int a);
    [[nodiscard]] virtual int BMShadingNachTypParallel(int a);
    [[nodiscard]] virtual int BMLlidaProcessingParallel(int a);
    [[nodiscard]] virtual int BMWhiteCorrectionParallel(int a);
    // Band forms of the colour, demosaicing and 8-bit output stages, and
    // (32-row margins) of the filters: the serial form runs when fewer than
    // two bands fit or the scratch cannot be made; a filter form returns 4
    // per failed band and then keeps its input.
    [[nodiscard]] virtual int BMFarbtransformationMitWeissOffsetParallel(int a);
    [[nodiscard]] virtual int BMFarbtransformationMitWeissOffsetGamutLutParallel(int a);
    [[nodiscard]] virtual int BMFarbtransformationRGMitWeissOffsetParallel(int a);
    [[nodiscard]] virtual int BMFarbtransformationBGMitWeissOffsetParallel(int a);
    [[nodiscard]] virtual int BMFarbtransformationRBMitWeissOffsetParallel(int a);
    [[nodiscard]] virtual int BMFarbtransformationMitWeissOffsetLutParallel(int a);
    [[nodiscard]] virtual int BMSharpFilterParallel(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationParallel(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationFastParallel(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationFastOhneRandParallel(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationFast2Parallel(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_InterpolationFast2OhneRandParallel(int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_RivaverezParallel(int f, int a);
    [[nodiscard]] virtual int ProcessingBM_RGB_I2_RivaverezFast2Parallel(int f, int a);
    [[nodiscard]] virtual int BMRGBAbtastungI2Parallel(int a);
    [[nodiscard]] virtual int BMRGBAbtastung2I2Parallel(int a);
    [[nodiscard]] virtual int RGBNoiseFilterParallel(int a);
    [[nodiscard]] virtual int RGBSharpFilterParallel(int a);
    [[nodiscard]] virtual int RGBOffsetKorrektur2Parallel(int a);
    [[nodiscard]] virtual int RGBOffsetKorrektur3Parallel(int a);
    [[nodiscard]] virtual int RGBFarbtransformationParallel(int a);
    [[nodiscard]] virtual int RGBFarbtransformationRGParallel(int a);
    [[nodiscard]] virtual int RGBFarbtransformationBGParallel(int a);
    [[nodiscard]] virtual int RGBFarbtransformationRBParallel(int a);
    [[nodiscard]] virtual int RGBFarbtransformationMitWeissParallel(int a);
    [[nodiscard]] virtual int RGBFarbtransformationMitWeissUndOffsetParallel(int a);
    [[nodiscard]] virtual int RGBFarbtransformationMitWeissOffsetLutParallel(int a);
    [[nodiscard]] virtual int RGBLutTransformationParallel(int a);
    [[nodiscard]] virtual int RGBLutTransformationInversParallel(int a);
    [[nodiscard]] virtual int RGB3ShiftParallel(int a);
    [[nodiscard]] virtual int RGB3LutParallel(int a);
    [[nodiscard]] virtual int RGB3FarbtransformationMitWeissOffsetLutParallel(int a);
    [[nodiscard]] virtual int RGB3Farbtransformation2MitWeissOffsetLutParallel(int a);
    // Band tests for AnzahlBaender bands with a margin of r rows: 0 when the
    // split fits the image they name, 1 when refused (or the image is
    // missing).
    [[nodiscard]] virtual int BaenderPruefenBM(int r);
    [[nodiscard]] virtual int BaenderPruefenBMRGB(int r);
    [[nodiscard]] virtual int BaenderPruefenCI1(int r);
    [[nodiscard]] virtual int BaenderPruefenBMGerade(int r);
    [[nodiscard]] virtual int BaenderPruefenRGB(int r);
    [[nodiscard]] virtual int BaenderPruefenRGBEin(int r);
    // Band set-ups for AnzahlBaender bands: fill BandBereiche and the views
    // of the roles below; 0, 6 when a scratch image cannot be made, 4 when
    // an image is missing or the split does not fit it.
    [[nodiscard]] virtual int BaenderAufteilenBMKopie(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMEin(int r);
    [[nodiscard]] virtual int BaenderAufteilenBM(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMRGB(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMRGBHalb(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMRGBViertel(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMRGBFast(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMRGBFastOhneRand(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMCI1Fast(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMCI1FastOhneRand(int r);
    [[nodiscard]] virtual int BaenderAufteilenBMRGBRivaverez(int f, int r);
    [[nodiscard]] virtual int BaenderAufteilenBMCI1Rivaverez(int f, int r);
    [[nodiscard]] virtual int BaenderAufteilenRGBKopie(int r);
    [[nodiscard]] virtual int BaenderAufteilenRGB(int r);
    [[nodiscard]] virtual int BaenderAufteilenRGBundCI1(int r);
    // Copy-backs after a band run: the rows the odd bands (and the last band
    // of an even count) wrote into scratch go into the output.
    [[nodiscard]] virtual int CopyParallelisierungsBildBM();
    [[nodiscard]] virtual int CopyParallelisierungsBildRGB();
    [[nodiscard]] virtual int CopyParallelisierungsBildRGBHF(int f);
    [[nodiscard]] virtual int CopyParallelisierungsBildRGBHF8(int f);
    [[nodiscard]] virtual int CopyParallelisierungsBildRGBFast();
    [[nodiscard]] virtual int ListeAuspacken(FunktionsListe* liste, int* anzahl, int* fkt, int* variante, int* argument, int* aus);
    [[nodiscard]] virtual int ListePacken(FunktionsListe* liste, int anzahl, const int* fkt, const int* variante,
                            const int* argument, const int* aus);
    // BmRgbArt goes here.
    [[nodiscard]] virtual int FktBrauchtZweitbild(int* ja, int fkt);
    [[nodiscard]] virtual int AnzahlBandFkt(int* anzahl, FunktionsListe* liste);
    [[nodiscard]] virtual int FktIstZoom(int* ja, int fkt);
    [[nodiscard]] virtual int AnzahlZoomFktInListe(int* anzahl, FunktionsListe* liste);
    [[nodiscard]] virtual int ListenLaenge(int* anzahl, FunktionsListe* liste);
    [[nodiscard]] virtual int AnzahlAktiveFkt(int* anzahl, FunktionsListe* liste);
    [[nodiscard]] virtual int HoleListenFkt(int* fkt, int position, FunktionsListe* liste);
    // ---- size and setting checks, dispatcher and list runners ----
    // Sizes are {rows, columns}. Output size of function f (variant v) for
    // an input of ein at Bayer phase p.
    [[nodiscard]] virtual int ZielGroesse(int f, int v, const int* ein, int* aus, int p);
    // 0 accepted, 3 size refused, 2 setting refused; the ones that log write
    // one run-log record with their check code.
    [[nodiscard]] virtual int PruefeGroesseGerade(const int* groesse);
    [[nodiscard]] virtual int PruefeZielGroesseI2(int f, int v, const int* ein, const int* aus);
    [[nodiscard]] virtual int PruefeGroessen(const int* ein, const int* aus);
    [[nodiscard]] virtual int PruefeGeradeRGB(const C3I2Matrizen* bild);
    [[nodiscard]] virtual int PruefeGeradeBM(const int* groesse);
    [[nodiscard]] virtual int PruefeZielGroesseCI1(int f, int v, const int* ein, const C3I1Matrix* aus);
    [[nodiscard]] virtual int PruefeGroessenCI1(const int* ein, const C3I1Matrix* aus);
    [[nodiscard]] virtual int PruefeGleicheGroesse(const int* ein, const C3I1Matrix* aus);
    [[nodiscard]] virtual int PruefeZielGroesseRGB(int f, int v, const int* ein, const C3I2Matrizen* aus);
    [[nodiscard]] virtual int PruefeGroessenRGB(const int* ein, const C3I2Matrizen* aus);
    [[nodiscard]] virtual int PruefeRGBTabellen();
    [[nodiscard]] virtual int PruefeBMTabellen(int a, int b);
    [[nodiscard]] virtual int PruefeFarbPrm();
    [[nodiscard]] virtual int PruefeBildKorrekturPrm();
    [[nodiscard]] virtual int PruefePrm();
    // Writes {code, 0, 0, 0, wert, elapsed ms} into the run log.
    [[nodiscard]] virtual int ErgebnisEintragen(int code, int wert);
    // Reduces ein into aus as function f would (sizes of aus set here).
    [[nodiscard]] virtual int VerkleinerungAusfuehren(int f, int v, const CI2Matrix* ein, CI2Matrix* aus);
    // List runners: the sum of the results of the entries they run; the
    // parameter runners only load each entry's variant and return 0.
    [[nodiscard]] virtual int BM_I1_PipelineAusfuehren();
    [[nodiscard]] virtual int BM_I1_I2_PipelineAusfuehren();
    [[nodiscard]] virtual int BM_I2_PipelineAusfuehren();
    [[nodiscard]] virtual int BM_I2_I1_PipelineAusfuehren();
    [[nodiscard]] virtual int BM_RGB_PipelineAusfuehren(int art);
    [[nodiscard]] virtual int RGB_I2_PipelineAusfuehren();
    [[nodiscard]] virtual int RGB_RGB_CI1_PipelineAusfuehren();
    [[nodiscard]] virtual int RGB_CI1_PipelineAusfuehren();
    [[nodiscard]] virtual int SCAN_I2_PipelineAusfuehren();
    [[nodiscard]] virtual int BM_I2_PipelinePrm();
    [[nodiscard]] virtual int BM_I1_PipelinePrm();
    [[nodiscard]] virtual int BM_RGB_PipelinePrm(int art);
    [[nodiscard]] virtual int RGB_I2_PipelinePrm();
    // Runs one list entry and logs it: the stage's result, -1 for numbers
    // without a stage (and outside the catalogue).
    [[nodiscard]] virtual int FunktionAusfuehren(int f, int v, int a);
    [[nodiscard]] virtual int FunktionsPrmSetzen(int f, int v);
    // Demosaicing kind 0, 1 or 2 by the one chosen list; 2 and -1 when not
    // exactly one is chosen.
    [[nodiscard]] virtual int BmRgbArt(int* art);

    // PruefeInterpolationsPuffer16 ... HoleLaufzeit go last.
    // Work images of the one-pass pipelines (the work mosaic the size of
    // EingangBmI2, HilfsRgb1 that of BildRgbI2 or BildRgbCI1); 0 or 6.
    [[nodiscard]] virtual int PruefeInterpolationsPuffer16();
    [[nodiscard]] virtual int PruefeInterpolationsPuffer8();
    // Fills block 21001's black level, maximum, phase, white gains, colour
    // matrix and pointers (work images, 16- and 8-bit output tables).
    [[nodiscard]] virtual int HoleInterpolationsFarbPrm(int* ints, double* doubles, uint64_t* zeiger);
    // Whole milliseconds from the first to the last entry of Zeitprotokoll.
    [[nodiscard]] virtual int HoleLaufzeit();

    // The band count for a band form: the largest n from AnzahlSets down to
    // 2 whose band test (a member above) with margin r accepts, kept in
    // AnzahlBaender; 1 when the serial form is to run.
    [[nodiscard]] int BaenderWaehlen(int (BildEntwicklungInterface1::*test)(int), int r);
    // Runs band 0 .. AnzahlBaender - 1, with OpenMP threads when
    // ParallelModus is not 0, else in a plain loop on the calling thread.
    // Band i must use only worker set i, its region and its views. A band
    // that throws counts 4 (6 for an allocation failure); the result is the
    // sum of the bands' results.
    [[nodiscard]] int BaenderAusfuehren(const std::function<int(int band)>& band);
    // What every entry point does first: an empty run log, a timing log
    // that starts with the label (id 0), and the next frame number.
    void ProcessingStart(const char* label);

    // ---- data, in the order of declaration ----
    std::unique_ptr<BildAlgorithmenInterface1> BildAlgorithmen;
    std::unique_ptr<RalixInterpolationsInterface1> Interpolation;
    std::unique_ptr<RalixFarbtransformationsInterface1> Farbtransformation;
    // Holds the scan-assembly block 15001 (function 35).
    std::unique_ptr<RalixPiezoScanKalibrierungsInterface1> ScanKalibrierung;
    std::unique_ptr<RalixFarbmanagementInterface1> Farbmanagement;
    // The objects of worker set i, 0 .. AnzahlSets - 1; entry 0 is the
    // facade's own triple, the others are owned by setBesitz. Band i works
    // with set i only.
    BildAlgorithmenInterface1* SetBildAlgorithmen[kMaxSets] = {};
    RalixInterpolationsInterface1* SetInterpolation[kMaxSets] = {};
    RalixFarbtransformationsInterface1* SetFarbtransformation[kMaxSets] = {};
    int32_t AnzahlSets = 1;
    int32_t AnzahlBaender = 0;
    // The owner of what the worker sets' objects are set to: every block a
    // call puts into them (function parameters set or loaded from the list,
    // the text's matrices, colour balance and light) is filed here as set 0
    // holds it, in the order of its last change, with the generation of
    // that change; the objects keep other state derived from their blocks,
    // so a set takes the blocks in that order. A set whose generation is
    // behind (built later, or left out of a change) loads what it lacks
    // before it next works (SetsAbgleichen), so every set holds what set 0
    // holds whenever it was built.
    struct EinstellungsEintrag {
        int32_t objekt; // 0 algorithms, 1 interpolation, 2 colour
        int32_t block;
        uint64_t generation;
    };
    ProzessPrmListe2 EinstellungsListe;
    std::vector<EinstellungsEintrag> EinstellungsFolge;
    uint64_t EinstellungsGeneration = 0;
    uint64_t SetGeneration[kMaxSets] = {};
    // Files the block as set 0 holds it; sets 0 .. empfaenger - 1 received
    // the change with set 0.
    void EinstellungMerken(int objekt, int block, int empfaenger = kMaxSets);
    void SetsAbgleichen();
    // What a frame develops with is derived at its start, and belongs to
    // that frame alone. The calls (setting, loading or fetching a function's
    // variant, attaching a list, choices, switches) leave the worker sets'
    // blocks and the functions' records as later frames start from them; a
    // run (a frame, a parameter call such as ProcessingPrm, or a size
    // service that asks a function's rules) then loads the variants its list
    // entries name on top of that, and at its end, however it ends, every
    // block it loaded goes back to what the calls left, with the records of
    // the functions that read it: the worker sets' blocks, the scan holder's
    // and the facade's own image-type block alike. So no frame starts from
    // an earlier frame's loads, and a frame that failed part way leaves
    // nothing behind.
    //
    // Blocks several functions share: a load for one function of a block is
    // what every function reading that block runs on for the rest of the
    // run, in list order. An entry whose variant the text lacks loads
    // nothing and runs on what the block holds at that point of the run:
    // what the calls left, or what an entry before it in this run loaded,
    // never what an earlier run loaded. The group's records all name the
    // loaded variant, so a later entry of the group naming the same variant
    // does not load again; another group on the same block (10's and 115's
    // colour matrix) loads its own.
    //
    // Each block a run loads is filed here, as it stood before the run's
    // first load of it that brings values, with the records of the functions
    // that read it as they stood before the run's first load of any; a
    // restore that finds no memory stays filed and is done again before the
    // next run starts.
    struct LaufVorherEintrag {
        // As EinstellungMerken; 3 the scan holder, 4 the facade itself.
        int32_t objekt;
        int32_t block;
        // Whether the block itself is filed (a load brought values), and
        // whether the calls had filed it in the settings record.
        bool blockGefuehrt = false;
        bool gemerkt = false;
        std::vector<int32_t> fkts, variante, neuLaden;
        // The scan holder's and the facade's own block are plain values,
        // filed here rather than in the list: putting them back cannot run
        // out of memory.
        int32_t werte[9] = {};
        char name[kNameGroesse] = {};
        int32_t blockVariante = -1;
    };
    ProzessPrmListe2 LaufVorherListe;
    std::vector<LaufVorherEintrag> LaufVorher;
    // Loads under way (their filing in the settings record is a run's).
    int32_t LaufLaedt = 0;
    // Runs under way, nested (a size service inside a frame is part of it).
    int32_t LaufTiefe = 0;
    // Guarded operations and runs under way (see PrmSchutz).
    int32_t SchutzTiefe = 0;
    // LeseFktPrmBlock for a run or a size service.
    void LaufFktPrmLaden(int fkt, int index);
    // Whether a run of fkt under variant index must load first: another
    // variant, or a reload asked for.
    [[nodiscard]] bool LaufLadenNoetig(int fkt, int index);
    void LaufVorherZurueck(const LaufVorherEintrag& e);
    // ProcessingPrm whose loads stay, for the calibration entries, which
    // read the variants the lists load and load them back after writing
    // their own.
    [[nodiscard]] int ProcessingPrmBleibend();
    // A run's start and end.
    void LaufBeginnen() noexcept;
    void LaufBeenden() noexcept;
    // Puts back every block the runs loaded; false when memory ran out
    // (what is left stays filed).
    bool LaufZuruecksetzen() noexcept;
    // Holds a run open for its scope.
    struct Lauf {
        BildEntwicklungInterface1& be;
        explicit Lauf(BildEntwicklungInterface1& b) : be(b) { be.LaufBeginnen(); }
        ~Lauf() { be.LaufBeenden(); }
        Lauf(const Lauf&) = delete;
        Lauf& operator=(const Lauf&) = delete;
    };
    // Copy of block 7000 value 0, taken when the worker sets are rebuilt.
    int32_t ParallelModus = 0;
    // The facade's timing log; worker logs are merged into it.
    std::unique_ptr<CTimeTable> Zeitprotokoll;

    // Function-list blocks
    FunktionsListe PipelineBmI1;      // 1002, room 59
    FunktionsListe PipelineBmI2;      // 1000
    FunktionsListe PipelineBmI1I2;    // 1001
    FunktionsListe PipelineBmI2I1;    // 1003
    FunktionsListe PipelineRgbI2;     // 2000
    FunktionsListe PipelineRgbCI1;    // 2001
    FunktionsListe PipelineBmRgbI2;   // 3000, room 15
    FunktionsListe PipelineBmRgbCI2;  // 12000, room 15
    FunktionsListe PipelineBmRgbCI1;  // 13000, room 15
    FunktionsListe PipelineRgbRgbCI1; // 14000, room 15
    FunktionsListe PipelineScanI2;    // 10000

    // Setting blocks
    int32_t BildKorrekturInt[30] = {};       // 4000
    double BildKorrekturDouble[16] = {};     // 4000
    char BildKorrekturName[kNameGroesse] = {};
    int32_t MonitorInt[40] = {};             // 4001: room that receives no values
    double MonitorKennwerte[6] = {};         // 4001
    int32_t BildInOutInt[11] = {};           // 6000
    double BildInOutDouble[7] = {};          // 6000
    int32_t BildInOut2Int[11] = {};          // 6003
    double BildInOut2Double[7] = {};         // 6003
    int32_t BildTyp[9] = {};                 // 6001
    char BildTypName[kNameGroesse] = {};
    int32_t ImageMode[9] = {};               // 6002
    char ImageModeName[kNameGroesse] = {};
    int32_t ScanInOut[3] = {};               // 11000
    int32_t ParallelPrc[3] = {};             // 7000
    FktStaerkeBlock FktStaerke;              // 8000
    int32_t PipelineAuswahl[14] = {};        // 5000
    char PipelineAuswahlName[kNameGroesse] = {};
    int32_t PipelineAuswahl2[7] = {};        // 5001
    int32_t BepfVersion[5] = {};             // 5002
    bool ParallelGeaendert = false;
    bool FktStaerkeOffen = false;
    // The variant last recorded for block 6001.
    int32_t BildTypVariante = -1;

    int32_t FktVariante[kAnzahlFkt] = {};
    int32_t PipelineVariante[kAnzahlFkt] = {};
    int32_t AuswahlVariante[kAnzahlFkt] = {};
    int32_t FktNeuLaden[kAnzahlFkt] = {};
    // What block 5000 (per list position) or 5001 (0: block 5000, 1: block
    // 7000, 2: block 5000 for the ProcessingA entry points) chose when the
    // caller set the block directly; kKeineWahl when the block holds a
    // stored variant. Such a block keeps the caller's values until another
    // variant is chosen for it: the last call wins.
    static constexpr int32_t kKeineWahl = INT32_MIN;
    int32_t PipelineDirekt[kAnzahlFkt] = {};
    int32_t AuswahlDirekt[3] = {};
    // The choice under which the block was set directly, or kKeineWahl.
    [[nodiscard]] int DirektGewaehlt(int id) const;
    // Ends the direct sets whose choice a new block 5000 or 5001 changed.
    void WahlGeaendert();
    // A chosen variant the list lacks loads nothing, and the block then runs
    // on what it holds; but a frame must not run on what an earlier frame's
    // loads left, for a new facade given the same calls holds the block as
    // those calls left it. So the first load of a block after the calls
    // files the block, and a variant the list lacks puts that back. A call
    // that sets the block drops the filed copy.
    struct BlockWerte {
        std::vector<int> i;
        std::vector<double> d;
        int nI = 0, nD = 0;
    };
    std::map<int, BlockWerte> BlockVorLaden;
    bool BlockLaedt = false;
    // The block's values as far as its room goes (a list of its whole room).
    BlockWerte BlockHolen(int id);
    // Whether a facade that attaches the list, written with all blocks as
    // variant index, develops as this one: the blocks attaching reads and
    // the variants the lists' entries name.
    [[nodiscard]] bool ListeHaeltZustand(ProzessPrmListe2& liste, int index);
    [[nodiscard]] bool FktVariantenGehalten(ProzessPrmListe2& liste);
    int32_t ErgebnisListe[kErgebnisRaum][6] = {};
    int32_t ErgebnisAnzahl = 0;
    int32_t ErgebnisKapazitaet = 64;
    int32_t BildZaehler = 0;
    int32_t BildZaehlerA = 0;
    // The running (or last) entry point is a ProcessingA one: the frame
    // counter a frame sequence such as LLIDA's follows is then BildZaehlerA.
    bool LaufA = false;
    // Values 1 and 2 of block 9001: the LLIDA frame number and step count
    int32_t LlidaBildNummer = -2;
    int32_t LlidaSchritte = 0;

    // The strength tables of seventeen functions (kStaerkeTabellen's order).
    ISOundEntwStaerkeToFktPrm FktStaerkeTabellen[kAnzahlStaerkeTabellen];
    // Set when a block-8000 entry for 10, 11, 12, 13, 89 or 115 is applied;
    // read and cleared by the colour calibration.
    bool FarbStaerkeGeaendert = false;
    // Kept by the colour calibration; FktStaerkeFuerIso reads it.
    int32_t FarbtransformationsArt = 0;
    // Set when a variant of the XYZ or XYZI block is loaded (white correction
    // reads them).
    bool XyzGeaendert = false;
    bool XyziGeaendert = false;

    ProzessPrmListe2* PrmListe = nullptr;

    // The caller's defect list (not owned); the stage images and the adapted
    // defect list join it.
    CBlemishPixel2* DefektVorlage = nullptr;
    CBildInfo BildInfo;
    CBlemishPixel2 BlemishPixel{10000};

    // Band frame: band regions and per-set scratch images.
    CBereich_Offset BandBereiche[kMaxSets];
    CI2Matrix SetBilder[13][kMaxSets] = {};
    C3I2Matrizen SetRGB16a[kMaxSets];
    C3I2Matrizen SetRGB16b[kMaxSets];
    C3I1Matrix SetRGB8[kMaxSets];

    // ---- working images, band views, scratch images and tone tables ----
    // The caller's images of the current entry point (not owned).
    CI1Matrix* EingangBmI1 = nullptr;
    CI2Matrix* EingangBmI2 = nullptr;
    C3I2Matrizen* BildRgbI2 = nullptr;
    C3I1Matrix* BildRgbCI1 = nullptr;
    CI1Matrix* AusgangBmI1 = nullptr;
    CI2Matrix* AusgangBmI2 = nullptr;
    C3I2Matrizen* AusgangRgbI2 = nullptr;
    C3I1Matrix* AusgangRgbCI1 = nullptr;
    CI2Matrix* ScanBilder = nullptr;
    int32_t ScanAnzahl = 0;
    // The red, green and blue scan planes: views of RgbI2Ein's planes that
    // the scan entry point sets (the second green is ScanHilfsbild).
    CI2Matrix ScanEbene0, ScanEbene1, ScanEbene2;
    // Working pointers per kind: input, partner, zoom target. A stage that
    // writes the partner swaps the two, so the input names the newest result.
    CI1Matrix* BmI1Ein = nullptr;
    CI1Matrix* BmI1Aus = nullptr;
    CI1Matrix* BmI1Ziel = nullptr;
    CI2Matrix* BmI2Ein = nullptr;
    CI2Matrix* BmI2Aus = nullptr;
    CI2Matrix* BmI2Ziel = nullptr;
    C3I2Matrizen* RgbI2Ein = nullptr;
    C3I2Matrizen* RgbI2Aus = nullptr;
    C3I2Matrizen* RgbI2Ziel = nullptr;
    C3I1Matrix* RgbCI1Ein = nullptr;
    C3I1Matrix* RgbCI1Aus = nullptr;
    C3I1Matrix* RgbCI1Ziel = nullptr;
    // Scratch images, made on first need, remade only when their size
    // changes (HilfsBild.h).
    HilfsBildI2 HilfsBm0, HilfsBm1, HilfsBm2, HilfsBm3, ScanHilfsbild;
    HilfsBildRGB HilfsRgb1, HilfsRgb2, HilfsRgb3, HilfsRgbCI1Quelle, HilfsRgbZoom;
    // Input copies of the noise filters' even bands, which HilfsRgb3's odd
    // bands overlap by their margins.
    HilfsBildRGB HilfsRgb4;
    HilfsBildCI1 HilfsRgbCI1, HilfsRgbCI1Zoom;
    // Partners of the 8-bit images when their lists swap.
    HilfsBildCI1 HilfsRgbCI1Partner;
    std::vector<uint8_t> HilfsBmI1Speicher;
    CI1Matrix HilfsBmI1;


    // Roles of the single-plane band views in SetBilder: the 16-bit mosaic
    // read and written, the work mosaic of the fast demosaicing, and the
    // three planes of the RGB input and output views.
    enum SichtRolle { kSichtBmEin = 0, kSichtBmAus = 1, kSichtBmArbeit = 2, kSichtRgbEin = 3, kSichtRgbAus = 6 };
    // 8-bit mosaic views. SetRGB16a holds the RGB input views (or the work
    // planes of the fast demosaicing), SetRGB16b the RGB output views,
    // SetRGB8 the 8-bit RGB output views.
    CI1Matrix SetBilderI1[kMaxSets] = {};
    // What the copy-backs read: the odd bands' scratch, and with an even band
    // count the last band's own output (its input copy beside it), which
    // keeps the last band from writing the rows band n - 3 writes.
    CI2Matrix* BandBmScratch = nullptr;
    C3I2Matrizen* BandRgbScratch = nullptr;
    bool BandEndeEigen = false;
    HilfsBildI2 BandEndeBmEin, BandEndeBmAus;
    HilfsBildRGB BandEndeRgbEin, BandEndeRgbAus;
    HilfsBildCI1 BandEndeCI1Aus;

    // Tone tables and their build state (ToneTables.h).
    ToneTables Luts;

    // ---- stage images, white image, references and the adapted defect list
    // (each kept with the image description it was made under) ----
    struct BildBeschreibung {
        int32_t Int[11] = {};
        double Double[7] = {};
    };
    // A kept image: the caller's pixels, or a copy the facade owns (eigen).
    struct GehaltenesBild {
        CI2Matrix bild;
        bool eigen = false;
        GehaltenesBild() = default;
        GehaltenesBild(const GehaltenesBild&) = delete;
        GehaltenesBild& operator=(const GehaltenesBild&) = delete;
        ~GehaltenesBild() { Freigeben(); }
        void Freigeben();
    };
    BildBeschreibung DefektBeschreibung;
    int32_t DefektBinning = -1;
    bool DefektListeBereit = false;
    GehaltenesBild BildStufe1, BildStufe2, BildStufe3;
    BildBeschreibung BildStufe1Beschreibung, BildStufe2Beschreibung, BildStufe3Beschreibung;
    int32_t BildStufe1Binning = -1, BildStufe2Binning = -1, BildStufe3Binning = -1;
    OwnedI2Matrix StufenBild;
    BildBeschreibung StufenBildBeschreibung;
    int32_t StufenBildBinning = -1;
    bool StufenBildBereit = false;
    // Which preparation made the stage image: 0 the blend of stages 2 and 3,
    // 1 stage 1 alone (block 4000 int 19).
    int32_t StufenBildVorbereitung = 0;
    GehaltenesBild WeissBild;
    BildBeschreibung WeissBildBeschreibung;
    int32_t WeissBildBinning = -1;
    OwnedI2Matrix WeissReferenz;
    BildBeschreibung WeissReferenzBeschreibung;
    int32_t WeissReferenzBinning = -1;
    bool WeissReferenzBereit = false;
    // What else the white reference was computed from: the image-algorithm
    // facade's shading block (ints 0 to 2, double 0) and block 4000 int 9
    // (the region alone); a change rebuilds it.
    int32_t WeissReferenzShading[4] = {};
    double WeissReferenzShadingD = 0.0;
    // The stages rewrite block 6000 as a frame develops; the images handed
    // over are kept under the description the caller gave its frames: the
    // block as the caller last set it, or as it stood when the first
    // development since began. An image handed over while the block names
    // no maximum describes no frame yet: it is held open and takes the next
    // description with a maximum the caller sets; a stage that needs an
    // open image refuses (2) and leaves the frame as it is.
    BildBeschreibung AufruferBeschreibung;
    bool BeschreibungEntwickelt = false;
    bool BildStufe1Offen = false, BildStufe2Offen = false, BildStufe3Offen = false, WeissBildOffen = false;
    BildBeschreibung ReferenzBeschreibung() const;
    // At the start of a development, and when the caller sets block 6000.
    void EntwicklungBeginnt();
    void BeschreibungGesetzt();

    // LLIDA: the frame size and description at the last initialisation.
    int32_t LlidaGroesse[2] = {};
    // Bands the history was started in (1: whole frame in set 0; 0: none).
    int32_t LlidaBaender = 0;
    BildBeschreibung LlidaBeschreibung;

    // ---- colour calibration entries and the automatic steps ----
    int32_t SensorKalibIndex = -1;
    int32_t SensorKalibModus = -3;
    double Weisspunkt[3] = {};
    double WeisspunktXYZ[3] = {};
    double WeisspunktFarbtemperatur[2] = {};
    int32_t FarbAbgleichInt[2] = {};
    double FarbAbgleichDouble[4] = {};
    int32_t LichtInt[2] = {};
    double LichtDouble[7] = {};

    // Test hook: called before each object of a new worker set is built
    // (set index, object 0 algorithms, 1 interpolation, 2 colour; the reset
    // builds set 0 with it too); a hook that throws std::bad_alloc stands
    // for an allocation that fails.
    void (*SetBauPruefung)(int set, int objekt) = nullptr;

protected:
    // Releases and clears the image state (stage images, working images,
    // scratch buffers, band frame) for Grundeinstellung and the destructor;
    // whoever adds such members adds their release here
    // (BildEntwicklungInterface1Zustand.cpp).
    void BildZustandFreigeben();
    // Resets the calibration-entry state and the records of the two colour
    // transfers (for Grundeinstellung).
    void KalibrierZustandZuruecksetzen();

    // Helpers of the stage images and image types.
    BildBeschreibung AktuelleBeschreibung() const;
    void Beschreibung6003Setzen(const BildBeschreibung& d);
    // Cuts the target's size out of the source at the region offset (block
    // 6000 values 6 and 7, each at least 0).
    int BereichAusschneiden(const CI2Matrix* quelle, CI2Matrix* ziel);
    // Block 6000 value 8, or BildTypErmitteln's type when it is 0.
    [[nodiscard]] int TypAusBeschreibung();
    // Takes bild as a copy (0, or 6 without memory) or borrowed.
    [[nodiscard]] int BildHalten(GehaltenesBild& ziel, const CI2Matrix* bild, bool kopieren);
    // groesse differs from the image's size, or the region offset from d's.
    [[nodiscard]] bool BereichAnders(const CI2Matrix& bild, const BildBeschreibung& d, const int* groesse) const;
    [[nodiscard]] int BinningFaktor5001();
    // BildTypUmwandeln into a work image; 6 also when the type converts
    // nothing.
    [[nodiscard]] int Umgewandelt(int typ, const CI2Matrix* ein, CI2Matrix* aus);
    [[nodiscard]] int StufenBildSetzen(int stufe, const CI2Matrix* bild, bool kopieren);

    // Helpers of the shading, white-balance and LLIDA stages.
    // 1 at or above the ISO threshold (block 4000 int 15, when not
    // negative), else the list argument.
    [[nodiscard]] int ShadingVariante(int a) const;
    [[nodiscard]] int BlackShadingForm(int a, bool parallel);
    // One shading stage of the 16-bit or 8-bit mosaic with the references
    // it asks for.
    [[nodiscard]] int ShadingForm(bool achtBit, bool schwarz, bool weiss, int a);
    void WeissKorrekturBeschreiben();
    // Advances the LLIDA frame number; whether the history must start anew.
    [[nodiscard]] bool LlidaWeiterzaehlen();
    // Records the state of a new start; the bit depth for block 1100.
    [[nodiscard]] int LlidaNeuBeginnen();
    void LlidaInitialisieren(int set, CI2Matrix* bild, int bits, int a);

    // Helpers of the calibration entries.
    [[nodiscard]] int EintragSpalten();
    [[nodiscard]] int EintragVariante(int fkt, int spalte, int iso);
    int GesamtMatrixVon(int eintrag, DMatrix* gesamt);

private:
    struct SetObjekte {
        std::unique_ptr<BildAlgorithmenInterface1> algorithmen;
        std::unique_ptr<RalixInterpolationsInterface1> interpolation;
        std::unique_ptr<RalixFarbtransformationsInterface1> farbtransformation;
    };
    // Owners of worker sets 1 .. AnzahlSets - 1 (entry 0 stays empty).
    SetObjekte setBesitz[kMaxSets];

    // Destroys the objects of worker set i and clears its entries.
    void SetZerstoeren(int i);
    // Set 0 built anew, the other sets gone, the scan holder's block at its
    // start values: blocks a new list lacks must not keep the previous
    // list's values. 0, or kKeinSpeicher with nothing changed.
    [[nodiscard]] int ObjekteErneuern();
    // The scan holder's block 15001 as it was built.
    int scanStandard[2] = {};
    // The values part of Grundeinstellung.
    void Grundwerte();

    // The one guard of the parameter operations (block and function
    // parameter setters, getters, loads and saves, attaching a list, the
    // size service): a failed allocation answers kKeinSpeicher and a thrown
    // code that code, so no exception leaves the facade. Only the outermost
    // call answers: one made from another operation or during a run lets the
    // failure on to its caller's guard, which would otherwise go on as if
    // the step had been done.
    template <class F>
    [[nodiscard]] int PrmSchutz(F&& f);
    // The work of the guarded operations.
    [[nodiscard]] int SetzePrmListeKern(ProzessPrmListe2* liste, int a, int b);
    [[nodiscard]] int SetzePrmWerteKern(int id, const int* iWerte, const double* dWerte);
    [[nodiscard]] int SchreibePrmBlockKern(int id, int index, ProzessPrmListe2* liste);
    [[nodiscard]] int SchreibeAllePrmBloeckeKern(ProzessPrmListe2* liste, int index);
    [[nodiscard]] int LesePrmBlockKern(int id, int index, ProzessPrmListe2* liste);
    [[nodiscard]] int LeseAllePrmBloeckeKern(ProzessPrmListe2* liste, int index);
    [[nodiscard]] int SchreibePrmBlockInPrmListeKern(int id, int index);
    [[nodiscard]] int SchreibeAllePrmBloeckeInPrmListeKern(int index);
    [[nodiscard]] int LesePrmBlockAusPrmListeKern(int id, int index);
    [[nodiscard]] int LeseAllePrmBloeckeAusPrmListeKern(int index);
    [[nodiscard]] int SchreibeFktPrmBlockKern(int fkt, int index);
    [[nodiscard]] int LeseFktPrmBlockKern(int fkt, int index);
    [[nodiscard]] int SetzeFktPrmWerteKern(int fkt, int index, const int* iWerte, const double* dWerte);
    [[nodiscard]] int HoleFktPrmWerteKern(int fkt, int index, int* iWerte, double* dWerte);
    [[nodiscard]] int SchreibeFktStaerkeTabelleKern(int fkt, int index);
    [[nodiscard]] int LeseFktStaerkeTabelleKern(int fkt, int index);
    [[nodiscard]] int ProcessingPrmKern();
    [[nodiscard]] int ProcessingPrmAKern();
    [[nodiscard]] int DemosaikZielGroesseKern(const CI2Matrix* ein, CI2Matrix* aus, int p);
};

template <class F>
int BildEntwicklungInterface1::PrmSchutz(F&& f)
{
    if (SchutzTiefe > 0)
        return f();
    ++SchutzTiefe;
    const int e = MitCode<kKeinSpeicher>(f);
    --SchutzTiefe;
    return e;
}

// The interpolation and colour objects answer memory that runs out in their
// block operations with 2 rather than letting std::bad_alloc out; the
// facade's parameter operations go on treating it as the allocation failure
// it is. The other owners' answers keep their own meanings.
template <class Objekt>
void BlockSpeicherPruefen(const Objekt&, int code)
{
    if constexpr (std::is_same_v<Objekt, RalixInterpolationsInterface1> ||
                  std::is_same_v<Objekt, RalixFarbtransformationsInterface1>)
        if (code == 2)
            throw std::bad_alloc();
}

// Builds a facade with worker set 0, the piezo-scan and colour-management
// facades and the timing log, at the defaults of Grundeinstellung; the
// argument is not used. Passes on an allocation failure.
BildEntwicklungInterface1* ErzeugeBildEntwicklungInterface1(int unbenutzt);
