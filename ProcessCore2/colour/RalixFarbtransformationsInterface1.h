#pragma once

#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "DMatrix.h"
#include "FarbTripel.h"
#include "RGBErweiterung001.h"

#include <cstdint>
#include <functional>
#include <memory>

class ProzessPrmListe;

// Colour transformation facade: the matrices from camera colour to monitor
// and measurement colour as parameter blocks of module 1, the matrices
// derived from them that the operations apply, and the per-pixel and image
// operations. One instance belongs to one thread. The image operations answer
// 0 whatever their kernels refuse, but 2 when memory runs out and 8 for
// planes (or an 8-bit mosaic and its output) of unequal sizes: nothing is
// thrown, and their images are then as they were.
class RalixFarbtransformationsInterface {
public:
    virtual ~RalixFarbtransformationsInterface() = default;

    virtual int Version(int* a, int* b, int* c) = 0;
    virtual int Reserviert() = 0;
    virtual int SetzePrmWerte(int id, const int* ints, const double* doubles) = 0;
    virtual int UebernehmePrmBloecke(RalixFarbtransformationsInterface* quelle) = 0;
    virtual int HolePrmWerte(int id, int* ints, double* doubles) = 0;
    virtual int PrmGroesse(int id, int* nInts, int* nDoubles) = 0;
    virtual int PrmStandardName(int id, char* out) = 0;
    virtual int PrmName(int id, char* out) = 0;
    virtual int SetzePrmName(int id, const char* name) = 0;
    virtual int PrmNameZuId(int* id, const char* name) = 0;
    virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    virtual int SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index) = 0;
    virtual int LesePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    virtual int LeseAllePrmBloecke(ProzessPrmListe* liste, int index) = 0;
    virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    virtual int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* liste) = 0;
    virtual int PrmIdListe(int capacity, int* count, int* ids) = 0;

    virtual int SetzePCSMatrixWirksam(int type, const DMatrix& m) = 0;
    virtual int SetzeRGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    virtual int SetzeBGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    virtual int SetzeRBMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    virtual int HolePCSMatrixWirksam(DMatrix* m) = 0;
    virtual int HoleRGMatrizenWirksam(DMatrix* m1, DMatrix* m2) = 0;
    virtual int HoleBGMatrizenWirksam(DMatrix* m1, DMatrix* m2) = 0;
    virtual int HoleRBMatrizenWirksam(DMatrix* m1, DMatrix* m2) = 0;
    virtual int SetzeMonitorMatrix(int type, const DMatrix& m) = 0;
    virtual int SetzePCSMatrix(int type, const DMatrix& m) = 0;
    virtual int SetzeRGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    virtual int SetzeBGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    virtual int SetzeRBMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    virtual int HoleMonitorMatrix(int* type, DMatrix* m) = 0;
    virtual int HoleMonitorMatrixAdaptiert(int* type, DMatrix* m) = 0;
    virtual int HoleMonitorMatrixWirksam(int* type, DMatrix* m) = 0;
    virtual int HolePCSMatrix(int* type, DMatrix* m) = 0;
    virtual int HoleRGMatrizen(int* type, DMatrix* m1, DMatrix* m2) = 0;
    virtual int HoleBGMatrizen(int* type, DMatrix* m1, DMatrix* m2) = 0;
    virtual int HoleRBMatrizen(int* type, DMatrix* m1, DMatrix* m2) = 0;
    virtual int SetzeXYZMatrix(int type, const DMatrix& m) = 0;
    virtual int SetzeXYZIMatrix(int type, const DMatrix& m) = 0;
    virtual int HoleXYZMatrix(int* type, DMatrix* m) = 0;
    virtual int HoleXYZIMatrix(int* type, DMatrix* m) = 0;
    virtual int SetzeLichtTemperatur(double temperatur, double tint) = 0;
    virtual int SetzeLichtXYZ(const CIE_XYZ& licht) = 0;
    virtual int HoleLichtTemperatur(double* temperatur, double* tint) = 0;
    virtual int HoleLichtXYZ(CIE_XYZ* licht) = 0;

    // Image operations: the three planes are R, G, B of one size (else 8).
    virtual int TransformiereMitWeissabgleich(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                              const double* gains, int methode) = 0;
    virtual int Transformiere(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformierePixel(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                   int methode) = 0;
    virtual int TransformiereRG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformierePixelRG(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                     int methode) = 0;
    virtual int TransformiereBG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformierePixelBG(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                     int methode) = 0;
    virtual int TransformiereRB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformierePixelRB(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                     int methode) = 0;
    virtual int TransformiereXYZ(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformierePixelXYZ(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                      int methode) = 0;
    virtual int TransformiereXYZI(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformierePixelXYZI(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                       int methode) = 0;
    virtual int TransformiereTYTint(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformierePixelTYTint(double c1, double c2, double c3, double* temperatur, double* Y,
                                         double* tint, int methode) = 0;
    virtual int TransformiereMonitor(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformierePixelMonitor(double c1, double c2, double c3, double* o1, double* o2, double* o3) = 0;
    virtual int TransformiereMonitorInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                           int methode) = 0;
    virtual int TransformierePixelMonitorInvers(double c1, double c2, double c3, double* o1, double* o2,
                                                double* o3) = 0;
    virtual int TransformiereInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    virtual int TransformiereMitOffsetLut(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                          const double* gains, int offset, const uint16_t* tabelle,
                                          int methode) = 0;
    virtual int TransformiereMitOffset(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const double* gains,
                                       int offset, int methode) = 0;
    virtual int TransformiereBayerGamutLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                           int gamutNiveau, const uint16_t* tabelle, int methode) = 0;
    virtual int TransformiereBayerLutMitGrenzen(CI2Matrix* mosaik, int phase, int skala, const double* gains,
                                                int offset, const uint16_t* tabelle, int methode) = 0;
    virtual int TransformiereBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                      int methode) = 0;
    virtual int TransformiereBayer8LutMitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel, int phase,
                                                 int ausgabeMaximum, const uint16_t* tabelle, const double* gains,
                                                 int offset, int methode) = 0;
    virtual int TransformiereBayer8MitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel, int phase,
                                              int ausgabeMaximum, const double* gains, int offset,
                                              int methode) = 0;
    // The table is 16-bit (scale + 1 entries); its low byte is what lands in
    // the 8-bit image.
    virtual int TransformiereTabelleMitWeissabgleich(const C3I2Matrizen* quelle, C3I1Matrix* ziel, int zeile,
                                                     int spalte, int skala, const double* gains, int offset,
                                                     const uint16_t* tabelle, int methode) = 0;
    virtual int TransformiereTabelle(const C3I2Matrizen* quelle, C3I1Matrix* ziel, int zeile, int spalte,
                                     int skala, const double* gains, int offset, const uint16_t* tabelle,
                                     int methode) = 0;
    virtual int TransformiereRGBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                        int methode) = 0;
    virtual int TransformiereBGBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                        int methode) = 0;
    virtual int TransformiereRBBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                        int methode) = 0;
    virtual int FarbtemperaturAusRGB(double c1, double c2, double c3, double* temperatur, double* tint,
                                     int methode) = 0;
    virtual int RGBAusFarbtemperatur(double* r, double* g, double* b, double temperatur, double tint,
                                     int methode) = 0;
    virtual int GamutKorrektur(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const uint16_t* tabelle,
                               int methode) = 0;
    virtual CTimeTable* GetTimeTable() = 0;
};

class RalixFarbtransformationsInterface1 : public RalixFarbtransformationsInterface {
public:
    static constexpr int kModulCode = 1;
    static constexpr int kNameLaenge = 256;
    static constexpr int kVerarbeitungsWerte = 31;

    RalixFarbtransformationsInterface1();
    ~RalixFarbtransformationsInterface1() override;

    RalixFarbtransformationsInterface1(const RalixFarbtransformationsInterface1&) = delete;
    RalixFarbtransformationsInterface1& operator=(const RalixFarbtransformationsInterface1&) = delete;

    // The image operations answer 0 also when they wrote nothing under a
    // colour-term type above 2 or a matrix in force that is not 3 x 3, and
    // the plane forms also under a black offset that leaves no range; the
    // mosaic and 8-bit forms answer their kernel's refusal instead (1 for
    // odd sides, a region past the source or an output form they cannot
    // write, -1 for an offset that leaves no range). Wirkt tells beforehand
    // whether the operation of the given form would transform anything with
    // these values (skala, gains, offset and method as the operation takes
    // them).
    enum class Form {
        Matrix,   // full matrix, offset and channel limits: mosaic, 8-bit mosaic, 8-bit output
        PaarRG,   // the Bayer pair forms
        PaarBG,
        PaarRB,
        MitWeissabgleich,
        MitOffset,
        MitOffsetLut,
    };
    bool Wirkt(Form form, int skala, const double* gains, int offset, int methode) const;

    int Version(int* a, int* b, int* c) override;
    int Reserviert() override { return 0; }
    int SetzePrmWerte(int id, const int* ints, const double* doubles) override;
    int UebernehmePrmBloecke(RalixFarbtransformationsInterface* quelle) override;
    int HolePrmWerte(int id, int* ints, double* doubles) override;
    int PrmGroesse(int id, int* nInts, int* nDoubles) override;
    int PrmStandardName(int id, char* out) override;
    int PrmName(int id, char* out) override;
    int SetzePrmName(int id, const char* name) override;
    int PrmNameZuId(int* id, const char* name) override;
    int SchreibePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index) override;
    int LesePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int LeseAllePrmBloecke(ProzessPrmListe* liste, int index) override;
    int LoeschePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* liste) override;
    int PrmIdListe(int capacity, int* count, int* ids) override;

    // The matrix setters return 1 and change nothing for a monitor matrix
    // that is not 3 x 3 or a group matrix that is not 3 rows by its term
    // set's term count: the per-pixel forms index the rows by that count.
    int SetzePCSMatrixWirksam(int type, const DMatrix& m) override;
    // The same in two steps, for a caller that changes several objects as
    // one: the first takes the memory (it may throw) and changes nothing,
    // and holds no term set for a matrix that does not fit the type; the
    // second cannot fail.
    struct PCSWahl {
        int typ = 1;
        std::unique_ptr<RGBErweiterung001> satz;
        DMatrix matrix{0, 0};
    };
    PCSWahl PCSVorbereiten(int type, const DMatrix& m);
    void PCSEinsetzen(PCSWahl&& w) noexcept;
    int SetzeRGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int SetzeBGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int SetzeRBMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int HolePCSMatrixWirksam(DMatrix* m) override;
    int HoleRGMatrizenWirksam(DMatrix* m1, DMatrix* m2) override;
    int HoleBGMatrizenWirksam(DMatrix* m1, DMatrix* m2) override;
    int HoleRBMatrizenWirksam(DMatrix* m1, DMatrix* m2) override;
    int SetzeMonitorMatrix(int type, const DMatrix& m) override;
    int SetzePCSMatrix(int type, const DMatrix& m) override;
    int SetzeRGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int SetzeBGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int SetzeRBMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int HoleMonitorMatrix(int* type, DMatrix* m) override;
    int HoleMonitorMatrixAdaptiert(int* type, DMatrix* m) override;
    int HoleMonitorMatrixWirksam(int* type, DMatrix* m) override;
    int HolePCSMatrix(int* type, DMatrix* m) override;
    int HoleRGMatrizen(int* type, DMatrix* m1, DMatrix* m2) override;
    int HoleBGMatrizen(int* type, DMatrix* m1, DMatrix* m2) override;
    int HoleRBMatrizen(int* type, DMatrix* m1, DMatrix* m2) override;
    int SetzeXYZMatrix(int type, const DMatrix& m) override;
    int SetzeXYZIMatrix(int type, const DMatrix& m) override;
    int HoleXYZMatrix(int* type, DMatrix* m) override;
    int HoleXYZIMatrix(int* type, DMatrix* m) override;
    int SetzeLichtTemperatur(double temperatur, double tint) override;
    int SetzeLichtXYZ(const CIE_XYZ& licht) override;
    int HoleLichtTemperatur(double* temperatur, double* tint) override;
    int HoleLichtXYZ(CIE_XYZ* licht) override;

    int TransformiereMitWeissabgleich(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const double* gains,
                                      int methode) override;
    int Transformiere(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixel(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                           int methode) override;
    int TransformiereRG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixelRG(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                             int methode) override;
    int TransformiereBG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixelBG(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                             int methode) override;
    int TransformiereRB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixelRB(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                             int methode) override;
    int TransformiereXYZ(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixelXYZ(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                              int methode) override;
    int TransformiereXYZI(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixelXYZI(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                               int methode) override;
    int TransformiereTYTint(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixelTYTint(double c1, double c2, double c3, double* temperatur, double* Y, double* tint,
                                 int methode) override;
    int TransformiereMonitor(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixelMonitor(double c1, double c2, double c3, double* o1, double* o2, double* o3) override;
    int TransformiereMonitorInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixelMonitorInvers(double c1, double c2, double c3, double* o1, double* o2,
                                        double* o3) override;
    int TransformiereInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformiereMitOffsetLut(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const double* gains,
                                  int offset, const uint16_t* tabelle, int methode) override;
    int TransformiereMitOffset(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const double* gains,
                               int offset, int methode) override;
    int TransformiereBayerGamutLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                   int gamutNiveau, const uint16_t* tabelle, int methode) override;
    int TransformiereBayerLutMitGrenzen(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                        const uint16_t* tabelle, int methode) override;
    int TransformiereBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                              int methode) override;
    int TransformiereBayer8LutMitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel, int phase, int ausgabeMaximum,
                                         const uint16_t* tabelle, const double* gains, int offset,
                                         int methode) override;
    int TransformiereBayer8MitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel, int phase, int ausgabeMaximum,
                                      const double* gains, int offset, int methode) override;
    int TransformiereTabelleMitWeissabgleich(const C3I2Matrizen* quelle, C3I1Matrix* ziel, int zeile, int spalte,
                                             int skala, const double* gains, int offset, const uint16_t* tabelle,
                                             int methode) override;
    int TransformiereTabelle(const C3I2Matrizen* quelle, C3I1Matrix* ziel, int zeile, int spalte, int skala,
                             const double* gains, int offset, const uint16_t* tabelle, int methode) override;
    int TransformiereRGBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                int methode) override;
    int TransformiereBGBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                int methode) override;
    int TransformiereRBBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                int methode) override;
    int FarbtemperaturAusRGB(double c1, double c2, double c3, double* temperatur, double* tint,
                             int methode) override;
    int RGBAusFarbtemperatur(double* r, double* g, double* b, double temperatur, double tint,
                             int methode) override;
    int GamutKorrektur(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const uint16_t* tabelle,
                       int methode) override;
    CTimeTable* GetTimeTable() override { return timeTable.get(); }

    // Derivation of the matrices in force.
    virtual int BerechneLuminanzGewichte();
    virtual int ErzeugeTermSatz(int type, std::unique_ptr<RGBErweiterung001>& satz);
    virtual int SetzePCSTyp(int type);
    virtual int SetzeRGTyp(int type);
    virtual int SetzeBGTyp(int type);
    virtual int SetzeRBTyp(int type);
    virtual int InstalliereMatrixPCS(const DMatrix& m);
    virtual int InstalliereMatrizenRG(const DMatrix& m1, const DMatrix& m2);
    virtual int InstalliereMatrizenBG(const DMatrix& m1, const DMatrix& m2);
    virtual int InstalliereMatrizenRB(const DMatrix& m1, const DMatrix& m2);
    virtual int GleicheMatrizenpaarAn(int spalte, DMatrix* m1, DMatrix* m2);
    virtual int BerechneFarbbalance();
    virtual int AktualisiereAlles();
    virtual int BerechneMonitorMatrixWirksam();
    virtual int AktualisierePCS();
    virtual int AktualisiereRG();
    virtual int AktualisiereBG();
    virtual int AktualisiereRB();
    virtual int BerechneWeissSkalierung(int type, const DMatrix& m, DMatrix* out);
    virtual int BerechneWirksameMatrix(int type, const DMatrix& m, DMatrix* out);
    virtual int BerechneMonitorAdaption();

    // Per-pixel forms and their image forms (in place, R, G, B planes).
    virtual int Transformation00(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelPCS(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    virtual int Transformation00RG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelRG(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    virtual int Transformation00BG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelBG(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    virtual int Transformation00RB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelRB(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    virtual int Transformation00XYZ(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelXYZ(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    virtual int Transformation00XYZI(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelXYZI(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    virtual int Transformation00TYTint(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelTYTint(double c1, double c2, double c3, double* temperatur, double* Y, double* tint);
    virtual int PixelMonitor(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    virtual int PixelMonitorInvers(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    virtual int FarbtemperaturAusRGBBerechnen(double c1, double c2, double c3, double* temperatur, double* tint);
    virtual int RGBAusFarbtemperaturBerechnen(double* r, double* g, double* b, double temperatur, double tint);

    // Term-set group: the set, and the matrix rows it is evaluated with.
    struct TermGruppe {
        std::unique_ptr<RGBErweiterung001> satz;
        int anzahl = 3;
    };
    // One of the three channel-comparison transformations.
    struct Paar {
        int typ = 1;
        DMatrix benutzt1, benutzt2;  // after equalisation
        DMatrix wirksam1, wirksam2;
        DMatrix roh1, roh2;
        int angleichen = 1;
        char name[kNameLaenge] = {};
        TermGruppe gruppe;
    };

private:
    // Applies a block of known lengths (a negative length: the caller's
    // arrays are taken to hold what the block's counts say); 1 when its
    // values do not hold a block of that id, and then nothing changes.
    int SetzeBlock(int id, int nInts, const int* ints, int nDoubles, const double* doubles);
    int SchreibePrmBlockKern(int id, int index, ProzessPrmListe* liste);
    int LesePrmBlockKern(int id, int index, ProzessPrmListe* liste);
    // Runs steps that set blocks on a copy of the facade's values and swaps
    // the copy in once they are done: a step that finds no memory throws
    // with the facade as it was.
    int AmDuplikat(const std::function<int(RalixFarbtransformationsInterface1&)>& schritte);
    void WerteUebernehmen(const RalixFarbtransformationsInterface1& q);
    void WerteTauschen(RalixFarbtransformationsInterface1& o) noexcept;
    int SetzePaarWirksam(Paar& p, int spalte, int type, const DMatrix& m1, const DMatrix& m2, int flag);
    int SetzePaar(Paar& p, int spalte, int type, const DMatrix& m1, const DMatrix& m2, int flag);
    int AktualisierePaar(Paar& p, int spalte);
    char* NamePuffer(int id);
    int Methode(int methode, int index) const;
    void StartEintrag(int rows, int columns);
    void Eintrag(const char* label);
    // The working matrix times diag(gmax / g) and the channel limits.
    static void Falten(const DMatrix& m, const double* gains, int skala, double* gefaltet, int* grenzen);
    // Whether a black offset leaves the channels a range at this scale and
    // these gains: the forms with channel limits write nothing when it
    // reaches the largest limit.
    static bool OffsetLaesstBereich(const double* gains, int skala, int offset);
    int Kopf(int methode, int index, const CI2Matrix* erste);
    int PaarBayer(Paar& p, CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset, int methode,
                  int art);

    std::unique_ptr<CTimeTable> timeTable;

    int balanceInts[2] = {0, 0};
    double balanceDoubles[4] = {1, 1, 1, 1};
    DMatrix gainMatrix, saturationMatrix;
    char balanceName[kNameLaenge] = {};

    int adaptionInts[3] = {0, 0, 0};
    double adaptionDoubles[10] = {1, 1, 1, 1, 0, 1, 1, 1, 0, 0};
    bool weissSkalierung = false;
    bool temperaturAdaption = false;

    int monitorTyp = 1;
    DMatrix monitorWirksam, monitorAdaptiert, monitorBasis;
    char monitorName[kNameLaenge] = {};

    double luminanz[3] = {0, 1, 0};

    int pcsTyp = 1;
    DMatrix pcsWirksam, pcsRoh;
    char pcsName[kNameLaenge] = {};

    int xyzTyp = 1;
    DMatrix xyzMatrix;
    char xyzName[kNameLaenge] = {};

    int xyziTyp = 1;
    DMatrix xyziMatrix;
    char xyziName[kNameLaenge] = {};

    Paar rg, bg, rb;

    int lichtInts[2] = {0, 0};
    CIE_XYZ licht{0.9638, 1.0, 0.8246};
    double lichtTemperatur = 0.0;
    double lichtTint = 0.0;
    char lichtName[kNameLaenge] = {};

    int verarbeitung[kVerarbeitungsWerte];
    char verarbeitungName[kNameLaenge] = {};

    TermGruppe pcsGruppe, xyzGruppe, xyziGruppe;

    double ergebnis[3] = {0, 0, 0};
};

// The factory callers use across the library boundary; passes on an
// allocation failure.
RalixFarbtransformationsInterface* ErzeugeRalixFarbtransformationsInterface1();
