#pragma once

#include "AblaufUeberwachung.h"
#include "DistanceScanImage003.h"
#include "DistanceScanImage005.h"
#include "PiezoScanSchritte.h"

#include <cstdint>
#include <memory>

class CTimeTable;
class ProzessPrmListe;
class RalixInterpolationsInterface;

// The interface callers hold: every operation up to the timing-log getter.
class RalixPiezoScanKalibrierungsInterface {
public:
    RalixPiezoScanKalibrierungsInterface() = default;
    virtual ~RalixPiezoScanKalibrierungsInterface() = default;
    RalixPiezoScanKalibrierungsInterface(const RalixPiezoScanKalibrierungsInterface&) = delete;
    RalixPiezoScanKalibrierungsInterface& operator=(const RalixPiezoScanKalibrierungsInterface&) = delete;

    [[nodiscard]] virtual int Version(int* a, int* b, int* c) = 0;
    [[nodiscard]] virtual int Reserve() = 0;
    [[nodiscard]] virtual int SetzeEinstellung(int nummer, const uint64_t* werte) = 0;
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HoleEinstellung(int nummer, uint64_t* werte) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* n, int* m) = 0;
    [[nodiscard]] virtual int PrmName(int id, char* name) = 0;
    [[nodiscard]] virtual int PrmStandardName(int id, char* name) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloecke(ProzessPrmListe* liste, int index) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int PrmIdListe(int capacity, int* count, int* ids) = 0;

    [[nodiscard]] virtual int PositionsKorrekturLauf(int nummer, CBereich_Offset* region, int cols, int rows, CI2Matrix* raw,
                                       GitterPunkt* target, GitterPunkt* measured, double* meansOut) = 0;
    [[nodiscard]] virtual int ScanAuswertungLauf(int nummer, CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2,
                                   double* shiftX, double* shiftY) = 0;
    [[nodiscard]] virtual int RichtungsbildLauf(int nummer, CBereich_Offset* region, CI2Matrix* raw, CI2Matrix* grey,
                                  CI2Matrix* direction) = 0;
    [[nodiscard]] virtual int EinsetzenMitZaehler(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S,
                                    CI2Matrix* R, CI2Matrix* Gz, CI2Matrix* Gs, CI2Matrix* B, int threshold,
                                    CI2Matrix* count) = 0;
    [[nodiscard]] virtual int EinsetzenVierEbenen(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S,
                                    CI2Matrix* R, CI2Matrix* Gz, CI2Matrix* Gs, CI2Matrix* B) = 0;
    [[nodiscard]] virtual int EinsetzenDreiEbenen(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S,
                                    CI2Matrix* R, CI2Matrix* G, CI2Matrix* B) = 0;
    [[nodiscard]] virtual int Einsetzen(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S, CI2Matrix* R,
                          CI2Matrix* G, CI2Matrix* B) = 0;
    [[nodiscard]] virtual int RaenderSpiegeln(int nummer, int phase, const ScanRaster* raster, CI2Matrix* I1, CI2Matrix* I2,
                                CI2Matrix* I3, CI2Matrix* I4) = 0;
    [[nodiscard]] virtual int MusterStatistik(int nummer, const CBereich_Offset* muster, const CBereich* region, CI2Matrix* A,
                                CI2Matrix* B, CI2Matrix* C, CI2Matrix* D, int low, int limit, int n, double* m0,
                                double* m1, double* m2, double* m3) = 0;
    [[nodiscard]] virtual int FlatFieldKorrektur(int nummer, const CBereich_Offset* muster, int black, int maximum, CI2Matrix* A,
                                   CI2Matrix* B, CI2Matrix* C, CI2Matrix* D) = 0;
    [[nodiscard]] virtual int VerfeinerungDirekt(int nummer, CBereich_Offset* region, int maximum, CI2Matrix* X1, CI2Matrix* G,
                                   CI2Matrix* M, CI2Matrix* X2) = 0;
    [[nodiscard]] virtual int Verfeinerung(int nummer, CBereich_Offset* region, int maximum, CI2Matrix* X1, CI2Matrix* A,
                             CI2Matrix* B, CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) = 0;
    [[nodiscard]] virtual int VerfeinerungImBild(int nummer, CBereich_Offset* region, int maximum, CI2Matrix* X1, CI2Matrix* G,
                                   CI2Matrix* M, CI2Matrix* X2) = 0;
    [[nodiscard]] virtual int VerfeinerungOhneGlaettung(int nummer, CBereich_Offset* region, int maximum, CI2Matrix* X1,
                                          CI2Matrix* A, CI2Matrix* B, CI2Matrix* X2, CI2Matrix* Z1, CI2Matrix* G1,
                                          CI2Matrix* G2) = 0;
    virtual CTimeTable* HoleZeitprotokoll(int nummer) = 0;
};

// Facade of the piezo-scan calibration: scan measurements on three
// distance-scan objects (11004 the histogram scan, 11002 and 11003 the
// per-axis scans), refinement, flat field and assembly steps by algorithm
// number, and the parameter blocks 11001 and 15001 under list module 7.
// Every run parks the interpolation facade's progress callback so that the
// caller sees this facade's progress only, and gives back all its callback
// settings and the active kind afterwards; an int thrown inside a run (an
// abort through the monitor included) becomes its result. The refinements
// answer 8, touching nothing, when a frame does not hold the region or an
// image is not of the size it is read or written at (X1, X2, and G, M of
// the in-place forms, whole frames of one size; A and B region-sized or
// whole frames; outputs region-sized). The direction-image run answers 8,
// touching nothing, for a direction image of another size than the grey
// image.
class RalixPiezoScanKalibrierungsInterface1 : public RalixPiezoScanKalibrierungsInterface {
public:
    static constexpr int kModul = 7;
    static constexpr int kAbbruchCode = 5;

    RalixPiezoScanKalibrierungsInterface1(RalixInterpolationsInterface* interpolation, bool ownsInterpolation);
    ~RalixPiezoScanKalibrierungsInterface1() override;

    [[nodiscard]] int Version(int* a, int* b, int* c) override;
    [[nodiscard]] int Reserve() override;
    [[nodiscard]] int SetzeEinstellung(int nummer, const uint64_t* werte) override;
    [[nodiscard]] int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HoleEinstellung(int nummer, uint64_t* werte) override;
    [[nodiscard]] int HolePrmWerte(int id, int* iWerte, double* dWerte) override;
    [[nodiscard]] int PrmGroesse(int id, int* n, int* m) override;
    [[nodiscard]] int PrmName(int id, char* name) override;
    [[nodiscard]] int PrmStandardName(int id, char* name) override;
    [[nodiscard]] int SetzePrmName(int id, const char* name) override;
    [[nodiscard]] int PrmNameZuId(int* id, const char* name) override;
    [[nodiscard]] int SchreibePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    [[nodiscard]] int SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index) override;
    [[nodiscard]] int LesePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    [[nodiscard]] int LeseAllePrmBloecke(ProzessPrmListe* liste, int index) override;
    [[nodiscard]] int LoeschePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    [[nodiscard]] int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* liste) override;
    [[nodiscard]] int PrmIdListe(int capacity, int* count, int* ids) override;

    [[nodiscard]] int PositionsKorrekturLauf(int nummer, CBereich_Offset* region, int cols, int rows, CI2Matrix* raw,
                                       GitterPunkt* target, GitterPunkt* measured, double* meansOut) override;
    [[nodiscard]] int ScanAuswertungLauf(int nummer, CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2,
                                   double* shiftX, double* shiftY) override;
    [[nodiscard]] int RichtungsbildLauf(int nummer, CBereich_Offset* region, CI2Matrix* raw, CI2Matrix* grey,
                                  CI2Matrix* direction) override;
    [[nodiscard]] int EinsetzenMitZaehler(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S,
                                    CI2Matrix* R, CI2Matrix* Gz, CI2Matrix* Gs, CI2Matrix* B, int threshold,
                                    CI2Matrix* count) override;
    [[nodiscard]] int EinsetzenVierEbenen(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S,
                                    CI2Matrix* R, CI2Matrix* Gz, CI2Matrix* Gs, CI2Matrix* B) override;
    [[nodiscard]] int EinsetzenDreiEbenen(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S,
                                    CI2Matrix* R, CI2Matrix* G, CI2Matrix* B) override;
    [[nodiscard]] int Einsetzen(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S, CI2Matrix* R,
                          CI2Matrix* G, CI2Matrix* B) override;
    [[nodiscard]] int RaenderSpiegeln(int nummer, int phase, const ScanRaster* raster, CI2Matrix* I1, CI2Matrix* I2,
                                CI2Matrix* I3, CI2Matrix* I4) override;
    [[nodiscard]] int MusterStatistik(int nummer, const CBereich_Offset* muster, const CBereich* region, CI2Matrix* A,
                                CI2Matrix* B, CI2Matrix* C, CI2Matrix* D, int low, int limit, int n, double* m0,
                                double* m1, double* m2, double* m3) override;
    [[nodiscard]] int FlatFieldKorrektur(int nummer, const CBereich_Offset* muster, int black, int maximum, CI2Matrix* A,
                                   CI2Matrix* B, CI2Matrix* C, CI2Matrix* D) override;
    [[nodiscard]] int VerfeinerungDirekt(int nummer, CBereich_Offset* region, int maximum, CI2Matrix* X1, CI2Matrix* G,
                                   CI2Matrix* M, CI2Matrix* X2) override;
    [[nodiscard]] int Verfeinerung(int nummer, CBereich_Offset* region, int maximum, CI2Matrix* X1, CI2Matrix* A,
                             CI2Matrix* B, CI2Matrix* X2, CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2) override;
    [[nodiscard]] int VerfeinerungImBild(int nummer, CBereich_Offset* region, int maximum, CI2Matrix* X1, CI2Matrix* G,
                                   CI2Matrix* M, CI2Matrix* X2) override;
    [[nodiscard]] int VerfeinerungOhneGlaettung(int nummer, CBereich_Offset* region, int maximum, CI2Matrix* X1,
                                          CI2Matrix* A, CI2Matrix* B, CI2Matrix* X2, CI2Matrix* Z1, CI2Matrix* G1,
                                          CI2Matrix* G2) override;
    CTimeTable* HoleZeitprotokoll(int nummer) override;
    virtual int VorOperation(int nummer, CBereich_Offset* region, void* unbenutzt);
    virtual int NachOperation();

    std::unique_ptr<DistanceScanImage003> erstes;
    std::unique_ptr<DistanceScanImage005> zweites;
    std::unique_ptr<DistanceScanImage005> drittes;
    int prm11001I[7] = {};
    double prm11001D[4] = {};
    char name11001[256];
    int prm15001[2] = {0, 0};
    char name15001[256];
    int allgemein = 0;
    std::unique_ptr<CTimeTable> zeitprotokoll;
    AblaufUeberwachung ueberwachung;
    RalixInterpolationsInterface* interpolation = nullptr;
    bool ownsInterpolation = false;
    // The interpolation facade's callback settings while a run has them
    // parked (two words each), and the kind that was active (1 for 1002, 2
    // for 1004, 3 for 1006, 0 none; -1 where a facade of another make does
    // not tell it, and 1002 alone decides).
    struct GeparkteRueckrufe {
        uint64_t r1002[2] = {0, 0};
        uint64_t r1004[2] = {0, 0};
        uint64_t r1005[2] = {0, 0};
        uint64_t r1006[2] = {0, 0};
        int art = -1;
    };
    GeparkteRueckrufe geparkt;

private:
    DistanceScanImage002* Objekt(int nummer, DistanceScanImage002* standard);
    // The frame of every run: park, reset the monitor, run, advance by the
    // step count, restore; a thrown int becomes the result.
    template <class F>
    [[nodiscard]] int Rahmen(int nummer, CBereich_Offset* region, int schritte, F&& lauf);
};

// The facade with its own interpolation facade; scans use bins of
// DistanceScanImage002::kStandardBins, the histogram scan
// DistanceScanImage003::kHalbeBins half bins (last bin twice that). The
// argument is not used.
RalixPiezoScanKalibrierungsInterface1* ErzeugeRalixPiezoScanKalibrierungsInterface1(int unbenutzt);
