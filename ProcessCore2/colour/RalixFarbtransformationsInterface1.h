/*
 * Declares a colour engine that turns camera values into monitor, XYZ and temperature values, for
 * single pixels, plane triples, Bayer mosaics and 8-bit output. Settings enter as numbered blocks
 * of ints and doubles or through matrix setters, and matrices derived from them are stored beside
 * the raw ones. The pixel and image operations then work from that stored state, so a setting has
 * to be in place, and its derived matrix rebuilt, before the operation that depends on it. Each
 * matrix is tied to a colour-term type whose term count fixes its column count. Block steps can
 * run on a duplicate whose values are swapped in at the end.
 */
#pragma once

#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "DMatrix.h"
#include "FarbTripel.h"
#include "RGBErweiterung001.h"

#include <cstdint>
#include <functional>
#include <memory>

// A forward declaration is enough because the list appears here just as a pointer; code that
// creates a list or looks into it needs the full definition.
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
    // The factory hands out a pointer to this interface, so deletion happens through the base type
    // and needs the virtual destructor to reach the members of the implementing class.
    virtual ~RalixFarbtransformationsInterface() = default;

    [[nodiscard]] virtual int Version(int* a, int* b, int* c) = 0;
    // Callers across a library boundary reach these methods by their position in the virtual
    // table. Removing, inserting or reordering a declaration shifts those after it, and a caller
    // built against the old order would then call the wrong one.
    [[nodiscard]] virtual int Reserviert() = 0;
    // No lengths are passed, so both arrays must hold at least as many values as the block of this
    // id has. PrmGroesse gives the two counts, and asking it first tells the caller how much to
    // allocate.
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* ints, const double* doubles) = 0;
    // The source comes as the interface, so its blocks can be fetched through PrmGroesse,
    // HolePrmWerte and PrmName without knowing which class stands behind it.
    [[nodiscard]] virtual int UebernehmePrmBloecke(RalixFarbtransformationsInterface* quelle) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* nInts, int* nDoubles) = 0;
    // The call takes no buffer size, so the room behind out is the caller's duty. The implementing
    // class keeps its names in arrays of kNameLaenge characters, and a buffer of that size has
    // room for such an array.
    [[nodiscard]] virtual int PrmStandardName(int id, char* out) = 0;
    [[nodiscard]] virtual int PrmName(int id, char* out) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    // The argument order differs between the forms: the single-block calls take id, index, list,
    // while the calls for all blocks take the list first and then the index.
    [[nodiscard]] virtual int SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloecke(ProzessPrmListe* liste, int index) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    // The pointer indices carries no length, so capacity has to state how many entries the
    // caller's array has room for; the number found comes back separately through count.
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int PrmIdListe(int capacity, int* count, int* ids) = 0;

    // The setters with Wirksam in their name concern the matrix in force, those without it the raw
    // matrix from which the one in force is derived. The matching getters are split the same way,
    // so a caller that saves and restores settings must not mix the two.
    [[nodiscard]] virtual int SetzePCSMatrixWirksam(int type, const DMatrix& m) = 0;
    // Both matrices come in as const, while GleicheMatrizenpaarAn takes its pair by writable
    // pointers. Equalisation therefore works on copies, and the caller's matrices stay as they
    // were.
    [[nodiscard]] virtual int SetzeRGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    [[nodiscard]] virtual int SetzeBGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    [[nodiscard]] virtual int SetzeRBMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    [[nodiscard]] virtual int HolePCSMatrixWirksam(DMatrix* m) = 0;
    [[nodiscard]] virtual int HoleRGMatrizenWirksam(DMatrix* m1, DMatrix* m2) = 0;
    [[nodiscard]] virtual int HoleBGMatrizenWirksam(DMatrix* m1, DMatrix* m2) = 0;
    [[nodiscard]] virtual int HoleRBMatrizenWirksam(DMatrix* m1, DMatrix* m2) = 0;
    [[nodiscard]] virtual int SetzeMonitorMatrix(int type, const DMatrix& m) = 0;
    [[nodiscard]] virtual int SetzePCSMatrix(int type, const DMatrix& m) = 0;
    [[nodiscard]] virtual int SetzeRGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    [[nodiscard]] virtual int SetzeBGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    [[nodiscard]] virtual int SetzeRBMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) = 0;
    // Three stages of the monitor matrix can be asked for: this one, the adapted one and the one
    // in force. They are held as separate matrices under a single type.
    [[nodiscard]] virtual int HoleMonitorMatrix(int* type, DMatrix* m) = 0;
    [[nodiscard]] virtual int HoleMonitorMatrixAdaptiert(int* type, DMatrix* m) = 0;
    [[nodiscard]] virtual int HoleMonitorMatrixWirksam(int* type, DMatrix* m) = 0;
    [[nodiscard]] virtual int HolePCSMatrix(int* type, DMatrix* m) = 0;
    [[nodiscard]] virtual int HoleRGMatrizen(int* type, DMatrix* m1, DMatrix* m2) = 0;
    [[nodiscard]] virtual int HoleBGMatrizen(int* type, DMatrix* m1, DMatrix* m2) = 0;
    [[nodiscard]] virtual int HoleRBMatrizen(int* type, DMatrix* m1, DMatrix* m2) = 0;
    [[nodiscard]] virtual int SetzeXYZMatrix(int type, const DMatrix& m) = 0;
    [[nodiscard]] virtual int SetzeXYZIMatrix(int type, const DMatrix& m) = 0;
    [[nodiscard]] virtual int HoleXYZMatrix(int* type, DMatrix* m) = 0;
    [[nodiscard]] virtual int HoleXYZIMatrix(int* type, DMatrix* m) = 0;
    // The light can be given as temperature and tint or as XYZ, and it can be read back in either
    // form. Both describe one light, so a change to one form has to be carried over to the other.
    [[nodiscard]] virtual int SetzeLichtTemperatur(double temperatur, double tint) = 0;
    [[nodiscard]] virtual int SetzeLichtXYZ(const CIE_XYZ& licht) = 0;
    [[nodiscard]] virtual int HoleLichtTemperatur(double* temperatur, double* tint) = 0;
    [[nodiscard]] virtual int HoleLichtXYZ(CIE_XYZ* licht) = 0;

    // Image operations: the three planes are R, G, B of one size (else 8).
    [[nodiscard]] virtual int TransformiereMitWeissabgleich(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                              const double* gains, int methode) = 0;
    // There is no separate output: the three planes are input and result at once. A caller that
    // still needs the camera values has to copy them beforehand.
    [[nodiscard]] virtual int Transformiere(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    // The pixel form takes and returns doubles, so the signature forces no rounding to an integer
    // plane. It also leaves the inputs untouched, since they are passed by value.
    [[nodiscard]] virtual int TransformierePixel(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                   int methode) = 0;
    [[nodiscard]] virtual int TransformiereRG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int TransformierePixelRG(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                     int methode) = 0;
    [[nodiscard]] virtual int TransformiereBG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int TransformierePixelBG(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                     int methode) = 0;
    [[nodiscard]] virtual int TransformiereRB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int TransformierePixelRB(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                     int methode) = 0;
    [[nodiscard]] virtual int TransformiereXYZ(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int TransformierePixelXYZ(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                      int methode) = 0;
    [[nodiscard]] virtual int TransformiereXYZI(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int TransformierePixelXYZI(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                                       int methode) = 0;
    // The three planes change their meaning here: they go in as R, G, B and carry temperature, Y
    // and tint afterwards, in the order of the pixel form's outputs. Code that runs later on the
    // same planes must not treat them as colour channels.
    [[nodiscard]] virtual int TransformiereTYTint(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int TransformierePixelTYTint(double c1, double c2, double c3, double* temperatur, double* Y,
                                         double* tint, int methode) = 0;
    [[nodiscard]] virtual int TransformiereMonitor(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    // The two monitor pixel forms take no methode, unlike the other pixel forms, so a caller
    // cannot select a variant for them.
    [[nodiscard]] virtual int TransformierePixelMonitor(double c1, double c2, double c3, double* o1, double* o2, double* o3) = 0;
    [[nodiscard]] virtual int TransformiereMonitorInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                           int methode) = 0;
    [[nodiscard]] virtual int TransformierePixelMonitorInvers(double c1, double c2, double c3, double* o1, double* o2,
                                                double* o3) = 0;
    [[nodiscard]] virtual int TransformiereInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int TransformiereMitOffsetLut(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                          const double* gains, int offset, const uint16_t* tabelle,
                                          int methode) = 0;
    [[nodiscard]] virtual int TransformiereMitOffset(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const double* gains,
                                       int offset, int methode) = 0;
    // A mosaic is one plane with one colour value per site, so the plane alone does not tell which
    // colour a site holds; phase supplies that. A wrong phase still gives an image, but with the
    // channels exchanged.
    [[nodiscard]] virtual int TransformiereBayerGamutLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                           int gamutNiveau, const uint16_t* tabelle, int methode) = 0;
    [[nodiscard]] virtual int TransformiereBayerLutMitGrenzen(CI2Matrix* mosaik, int phase, int skala, const double* gains,
                                                int offset, const uint16_t* tabelle, int methode) = 0;
    [[nodiscard]] virtual int TransformiereBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                      int methode) = 0;
    // Source and target are separate because the result is a 16-bit plane and cannot be written
    // back over the 8-bit mosaic. The table stands before gains here, while the other table forms
    // take it after gains and offset.
    [[nodiscard]] virtual int TransformiereBayer8LutMitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel, int phase,
                                                 int ausgabeMaximum, const uint16_t* tabelle, const double* gains,
                                                 int offset, int methode) = 0;
    [[nodiscard]] virtual int TransformiereBayer8MitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel, int phase,
                                              int ausgabeMaximum, const double* gains, int offset,
                                              int methode) = 0;
    // The table is 16-bit (scale + 1 entries); its low byte is what lands in
    // the 8-bit image.
    [[nodiscard]] virtual int TransformiereTabelleMitWeissabgleich(const C3I2Matrizen* quelle, C3I1Matrix* ziel, int zeile,
                                                     int spalte, int skala, const double* gains, int offset,
                                                     const uint16_t* tabelle, int methode) = 0;
    // A table entry above 255 wraps instead of saturating, because the low byte is kept: 300 lands
    // as 300 - 256 = 44. A table for 8-bit output should therefore hold values from 0 to 255. With
    // skala = 4095 it needs 4096 entries, one for each value from 0 to 4095.
    [[nodiscard]] virtual int TransformiereTabelle(const C3I2Matrizen* quelle, C3I1Matrix* ziel, int zeile, int spalte,
                                     int skala, const double* gains, int offset, const uint16_t* tabelle,
                                     int methode) = 0;
    [[nodiscard]] virtual int TransformiereRGBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                        int methode) = 0;
    [[nodiscard]] virtual int TransformiereBGBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                        int methode) = 0;
    [[nodiscard]] virtual int TransformiereRBBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                        int methode) = 0;
    [[nodiscard]] virtual int FarbtemperaturAusRGB(double c1, double c2, double c3, double* temperatur, double* tint,
                                     int methode) = 0;
    // The outputs come first here and the inputs last, the reverse of FarbtemperaturAusRGB. The
    // compiler catches a mix-up, since outputs are pointers and inputs plain doubles.
    [[nodiscard]] virtual int RGBAusFarbtemperatur(double* r, double* g, double* b, double temperatur, double tint,
                                     int methode) = 0;
    [[nodiscard]] virtual int GamutKorrektur(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const uint16_t* tabelle,
                               int methode) = 0;
    virtual CTimeTable* GetTimeTable() = 0;
};

// Holds one set of fields per parameter block: a type where the block has one, its matrices or
// values, and a name. Raw matrices are kept beside the derived ones, so a new balance, light or
// adaptation can be applied again from the original instead of on top of the last result. Term
// sets and the time table are owned through unique_ptr, so copying the values into another
// instance needs code of its own.
class RalixFarbtransformationsInterface1 : public RalixFarbtransformationsInterface {
public:
    static constexpr int kModulCode = 1;
    // The size counts the terminating zero, so a name kept as a C string has at most 255
    // characters.
    static constexpr int kNameLaenge = 256;
    // Sets the length of the array verarbeitung, so its valid indices run from 0 to 30.
    static constexpr int kVerarbeitungsWerte = 31;

    RalixFarbtransformationsInterface1();
    ~RalixFarbtransformationsInterface1() override;

    // Deleting the copy operations also keeps the compiler from supplying moves, so an instance
    // stays where it was created. Values pass between instances through UebernehmePrmBloecke or,
    // inside the class, through WerteUebernehmen and WerteTauschen.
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
        // TransformiereMitWeissabgleich takes gains but no offset, so the offset given to Wirkt
        // has no counterpart in this operation.
        MitWeissabgleich,
        MitOffset,
        MitOffsetLut,
    };
    // Being const, it changes no setting, and its answer holds for the matrices and types at the
    // time of the call. Ask again after a setter or a block has been applied, since either may
    // alter the outcome.
    [[nodiscard]] bool Wirkt(Form form, int skala, const double* gains, int offset, int methode) const;

    // The attribute [[nodiscard]] is not inherited by overrides. Where it is left out here, a call
    // through this class may drop the answer without a warning, while the same call through the
    // interface gets one. The answer still matters, for instance 1 for a refused matrix.
    int Version(int* a, int* b, int* c) override;
    [[nodiscard]] int Reserviert() override { return 0; }
    int SetzePrmWerte(int id, const int* ints, const double* doubles) override;
    int UebernehmePrmBloecke(RalixFarbtransformationsInterface* quelle) override;
    int HolePrmWerte(int id, int* ints, double* doubles) override;
    int PrmGroesse(int id, int* nInts, int* nDoubles) override;
    [[nodiscard]] int PrmStandardName(int id, char* out) override;
    int PrmName(int id, char* out) override;
    int SetzePrmName(int id, const char* name) override;
    int PrmNameZuId(int* id, const char* name) override;
    int SchreibePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index) override;
    int LesePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int LeseAllePrmBloecke(ProzessPrmListe* liste, int index) override;
    [[nodiscard]] int LoeschePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* liste) override;
    [[nodiscard]] int PrmIdListe(int capacity, int* count, int* ids) override;

    // The matrix setters return 1 and change nothing for a monitor matrix
    // that is not 3 x 3 or a group matrix that is not 3 rows by its term
    // set's term count: the per-pixel forms index the rows by that count.
    int SetzePCSMatrixWirksam(int type, const DMatrix& m) override;
    // The same in two steps, for a caller that changes several objects as
    // one: the first takes the memory (it may throw) and changes nothing,
    // and holds no term set for a matrix that does not fit the type; the
    // second cannot fail.
    struct PCSWahl {
        // Has to travel with the matrix and the set, since the type decides how many terms the
        // matrix columns stand for.
        int typ = 1;
        // Null means the matrix was refused. Check it before PCSEinsetzen, which returns nothing
        // and so has no way to report a refusal.
        std::unique_ptr<RGBErweiterung001> satz;
        // Starts with no rows and no columns, so a choice that was not filled cannot pass for a
        // usable 3 x 3 matrix.
        DMatrix matrix{0, 0};
    };
    // To change several objects as one, prepare a choice for each of them first and install them
    // afterwards. If the third preparation throws, the first two objects are still unchanged
    // because nothing has been installed yet.
    PCSWahl PCSVorbereiten(int type, const DMatrix& m);
    // Takes the choice as an rvalue because the term set has a single owner and is handed over; do
    // not use w again afterwards. Since the method is noexcept, an exception escaping from it
    // would end the program, so nothing that allocates belongs in here.
    void PCSEinsetzen(PCSWahl&& w) noexcept;
    int SetzeRGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int SetzeBGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int SetzeRBMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int HolePCSMatrixWirksam(DMatrix* m) override;
    int HoleRGMatrizenWirksam(DMatrix* m1, DMatrix* m2) override;
    [[nodiscard]] int HoleBGMatrizenWirksam(DMatrix* m1, DMatrix* m2) override;
    [[nodiscard]] int HoleRBMatrizenWirksam(DMatrix* m1, DMatrix* m2) override;
    int SetzeMonitorMatrix(int type, const DMatrix& m) override;
    int SetzePCSMatrix(int type, const DMatrix& m) override;
    int SetzeRGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int SetzeBGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int SetzeRBMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag) override;
    int HoleMonitorMatrix(int* type, DMatrix* m) override;
    int HoleMonitorMatrixAdaptiert(int* type, DMatrix* m) override;
    int HoleMonitorMatrixWirksam(int* type, DMatrix* m) override;
    int HolePCSMatrix(int* type, DMatrix* m) override;
    [[nodiscard]] int HoleRGMatrizen(int* type, DMatrix* m1, DMatrix* m2) override;
    [[nodiscard]] int HoleBGMatrizen(int* type, DMatrix* m1, DMatrix* m2) override;
    [[nodiscard]] int HoleRBMatrizen(int* type, DMatrix* m1, DMatrix* m2) override;
    int SetzeXYZMatrix(int type, const DMatrix& m) override;
    int SetzeXYZIMatrix(int type, const DMatrix& m) override;
    [[nodiscard]] int HoleXYZMatrix(int* type, DMatrix* m) override;
    [[nodiscard]] int HoleXYZIMatrix(int* type, DMatrix* m) override;
    int SetzeLichtTemperatur(double temperatur, double tint) override;
    int SetzeLichtXYZ(const CIE_XYZ& licht) override;
    int HoleLichtTemperatur(double* temperatur, double* tint) override;
    [[nodiscard]] int HoleLichtXYZ(CIE_XYZ* licht) override;

    int TransformiereMitWeissabgleich(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const double* gains,
                                      int methode) override;
    int Transformiere(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int TransformierePixel(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                           int methode) override;
    [[nodiscard]] int TransformiereRG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformierePixelRG(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                             int methode) override;
    [[nodiscard]] int TransformiereBG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformierePixelBG(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                             int methode) override;
    [[nodiscard]] int TransformiereRB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformierePixelRB(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                             int methode) override;
    [[nodiscard]] int TransformiereXYZ(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformierePixelXYZ(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                              int methode) override;
    [[nodiscard]] int TransformiereXYZI(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformierePixelXYZI(double c1, double c2, double c3, double* o1, double* o2, double* o3,
                               int methode) override;
    int TransformiereTYTint(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformierePixelTYTint(double c1, double c2, double c3, double* temperatur, double* Y, double* tint,
                                 int methode) override;
    [[nodiscard]] int TransformiereMonitor(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformierePixelMonitor(double c1, double c2, double c3, double* o1, double* o2, double* o3) override;
    [[nodiscard]] int TransformiereMonitorInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformierePixelMonitorInvers(double c1, double c2, double c3, double* o1, double* o2,
                                        double* o3) override;
    [[nodiscard]] int TransformiereInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    [[nodiscard]] int TransformiereMitOffsetLut(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const double* gains,
                                  int offset, const uint16_t* tabelle, int methode) override;
    [[nodiscard]] int TransformiereMitOffset(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const double* gains,
                               int offset, int methode) override;
    [[nodiscard]] int TransformiereBayerGamutLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                   int gamutNiveau, const uint16_t* tabelle, int methode) override;
    // The matrix is folded with the gains before use: its columns are multiplied by gmax / g.
    // Gains of 2, 1 and 4 give factors 4 / 2 = 2, 4 / 1 = 4 and 4 / 4 = 1, so the channel with the
    // largest gain keeps its column and the others are raised. Each gain is a divisor and must not
    // be zero.
    [[nodiscard]] int TransformiereBayerLutMitGrenzen(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                        const uint16_t* tabelle, int methode) override;
    [[nodiscard]] int TransformiereBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                              int methode) override;
    [[nodiscard]] int TransformiereBayer8LutMitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel, int phase, int ausgabeMaximum,
                                         const uint16_t* tabelle, const double* gains, int offset,
                                         int methode) override;
    [[nodiscard]] int TransformiereBayer8MitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel, int phase, int ausgabeMaximum,
                                      const double* gains, int offset, int methode) override;
    [[nodiscard]] int TransformiereTabelleMitWeissabgleich(const C3I2Matrizen* quelle, C3I1Matrix* ziel, int zeile, int spalte,
                                             int skala, const double* gains, int offset, const uint16_t* tabelle,
                                             int methode) override;
    [[nodiscard]] int TransformiereTabelle(const C3I2Matrizen* quelle, C3I1Matrix* ziel, int zeile, int spalte, int skala,
                             const double* gains, int offset, const uint16_t* tabelle, int methode) override;
    [[nodiscard]] int TransformiereRGBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                int methode) override;
    [[nodiscard]] int TransformiereBGBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                int methode) override;
    [[nodiscard]] int TransformiereRBBayerLut(CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset,
                                int methode) override;
    int FarbtemperaturAusRGB(double c1, double c2, double c3, double* temperatur, double* tint,
                             int methode) override;
    int RGBAusFarbtemperatur(double* r, double* g, double* b, double temperatur, double tint,
                             int methode) override;
    [[nodiscard]] int GamutKorrektur(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, const uint16_t* tabelle,
                       int methode) override;
    // The facade keeps ownership: the pointer must not be deleted and is valid no longer than the
    // facade itself.
    CTimeTable* GetTimeTable() override { return timeTable.get(); }

    // Derivation of the matrices in force.
    [[nodiscard]] virtual int BerechneLuminanzGewichte();
    // The new set is handed over through satz, which then owns it, leaving the return value free
    // for a status. Assigning to satz destroys the set it held before, so no raw pointer to the
    // old one may be kept.
    virtual int ErzeugeTermSatz(int type, std::unique_ptr<RGBErweiterung001>& satz);
    // Type and matrix belong together, because the type settles the term count and the matrix must
    // have that many columns. Changing the type alone can leave the two at odds until
    // InstalliereMatrixPCS has put in a matrix that fits.
    virtual int SetzePCSTyp(int type);
    [[nodiscard]] virtual int SetzeRGTyp(int type);
    [[nodiscard]] virtual int SetzeBGTyp(int type);
    [[nodiscard]] virtual int SetzeRBTyp(int type);
    virtual int InstalliereMatrixPCS(const DMatrix& m);
    [[nodiscard]] virtual int InstalliereMatrizenRG(const DMatrix& m1, const DMatrix& m2);
    [[nodiscard]] virtual int InstalliereMatrizenBG(const DMatrix& m1, const DMatrix& m2);
    [[nodiscard]] virtual int InstalliereMatrizenRB(const DMatrix& m1, const DMatrix& m2);
    // Works on both matrices through the pointers, so pass copies where the matrices before
    // equalisation are still needed. Paar keeps both states for this, wirksam before and benutzt
    // after. The column to work on comes from the caller, as the three pairs share this method.
    virtual int GleicheMatrizenpaarAn(int spalte, DMatrix* m1, DMatrix* m2);
    [[nodiscard]] virtual int BerechneFarbbalance();
    [[nodiscard]] virtual int AktualisiereAlles();
    [[nodiscard]] virtual int BerechneMonitorMatrixWirksam();
    [[nodiscard]] virtual int AktualisierePCS();
    [[nodiscard]] virtual int AktualisiereRG();
    [[nodiscard]] virtual int AktualisiereBG();
    [[nodiscard]] virtual int AktualisiereRB();
    // The input is const and the result goes to out, which keeps the raw matrix available for the
    // next derivation.
    virtual int BerechneWeissSkalierung(int type, const DMatrix& m, DMatrix* out);
    // Start from the raw matrix, not from an earlier result: a gain of 2 applied to a matrix that
    // already contains it would act as 4.
    [[nodiscard]] virtual int BerechneWirksameMatrix(int type, const DMatrix& m, DMatrix* out);
    [[nodiscard]] virtual int BerechneMonitorAdaption();

    // Per-pixel forms and their image forms (in place, R, G, B planes).
    [[nodiscard]] virtual int Transformation00(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    // The Pixel and Transformation00 forms take no methode, so any choice between variants has to
    // be made before they are called. They rely on the term count matching the matrix, which the
    // setters check, and so code that installs a matrix by another way must keep that match.
    virtual int PixelPCS(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    [[nodiscard]] virtual int Transformation00RG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelRG(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    [[nodiscard]] virtual int Transformation00BG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelBG(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    [[nodiscard]] virtual int Transformation00RB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelRB(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    [[nodiscard]] virtual int Transformation00XYZ(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    virtual int PixelXYZ(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    [[nodiscard]] virtual int Transformation00XYZI(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    [[nodiscard]] virtual int PixelXYZI(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    [[nodiscard]] virtual int Transformation00TYTint(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum);
    [[nodiscard]] virtual int PixelTYTint(double c1, double c2, double c3, double* temperatur, double* Y, double* tint);
    [[nodiscard]] virtual int PixelMonitor(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    // Reverses PixelMonitor, which is possible just for a matrix that has an inverse; a 3 x 3
    // matrix with two equal rows, for example, has none.
    [[nodiscard]] virtual int PixelMonitorInvers(double c1, double c2, double c3, double* o1, double* o2, double* o3);
    [[nodiscard]] virtual int FarbtemperaturAusRGBBerechnen(double c1, double c2, double c3, double* temperatur, double* tint);
    [[nodiscard]] virtual int RGBAusFarbtemperaturBerechnen(double* r, double* g, double* b, double temperatur, double tint);

    // Term-set group: the set, and the matrix rows it is evaluated with.
    struct TermGruppe {
        // Null until a set has been created. As the single owner of the set it makes this struct,
        // and with it Paar, movable but not copyable.
        std::unique_ptr<RGBErweiterung001> satz;
        // Must equal the term count of satz and the column count of the matrix, so the three have
        // to change together. With 3 terms the matrix is 3 x 3 and has 9 values; a larger count
        // with that same matrix would index past the end of its rows.
        int anzahl = 3;
    };
    // One of the three channel-comparison transformations.
    struct Paar {
        // Applies to both matrices of the pair, so they must have the same number of columns.
        int typ = 1;
        DMatrix benutzt1, benutzt2;  // after equalisation
        // The pair before equalisation. Keeping it apart from benutzt allows equalisation to be
        // switched off or repeated without going back to the raw pair.
        DMatrix wirksam1, wirksam2;
        // The pair as it was set, the starting point when the other two stages are derived again.
        DMatrix roh1, roh2;
        // Equalisation is on unless the caller turns it off; it decides whether benutzt may differ
        // from wirksam.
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
    // Can serve as a step of AmDuplikat: the step receives the copy by reference, and a lambda
    // written inside a member function may call this private method on it.
    int LesePrmBlockKern(int id, int index, ProzessPrmListe* liste);
    // Runs steps that set blocks on a copy of the facade's values and swaps
    // the copy in once they are done: a step that finds no memory throws
    // with the facade as it was.
    int AmDuplikat(const std::function<int(RalixFarbtransformationsInterface1&)>& schritte);
    // Copies into this instance and may run out of memory on the way, which is why AmDuplikat uses
    // it on a duplicate. Term sets cannot be copied by assignment, as each has one owner, so the
    // target needs sets of its own.
    void WerteUebernehmen(const RalixFarbtransformationsInterface1& q);
    // The closing step of a change made on a duplicate. It must stay noexcept, since a failure
    // halfway would leave a mixture of old and new values. A new field that holds a setting has to
    // be added here and in WerteUebernehmen, or it is lost when a duplicate is swapped in.
    void WerteTauschen(RalixFarbtransformationsInterface1& o) noexcept;
    // One body serves RG, BG and RB; the pair to change and the column for equalisation are what
    // the three public setters supply. A correction here therefore reaches all three.
    [[nodiscard]] int SetzePaarWirksam(Paar& p, int spalte, int type, const DMatrix& m1, const DMatrix& m2, int flag);
    [[nodiscard]] int SetzePaar(Paar& p, int spalte, int type, const DMatrix& m1, const DMatrix& m2, int flag);
    [[nodiscard]] int AktualisierePaar(Paar& p, int spalte);
    // Gives a writable pointer into this object, to one of the name arrays. Writes through it must
    // stay within kNameLaenge characters including the terminating zero.
    char* NamePuffer(int id);
    int Methode(int methode, int index) const;
    void StartEintrag(int rows, int columns);
    void Eintrag(const char* label);
    // The working matrix times diag(gmax / g) and the channel limits.
    static void Falten(const DMatrix& m, const double* gains, int skala, double* gefaltet, int* grenzen);
    // Whether a black offset leaves the channels a range at this scale and
    // these gains: the forms with channel limits write nothing when it
    // reaches the largest limit.
    [[nodiscard]] static bool OffsetLaesstBereich(const double* gains, int skala, int offset);
    int Kopf(int methode, int index, const CI2Matrix* erste);
    // Shared by the three Bayer pair forms, which differ in the Paar they pass. The pair brings
    // its own matrices and term set, so the forms do not touch each other's settings.
    [[nodiscard]] int PaarBayer(Paar& p, CI2Matrix* mosaik, int phase, int skala, const double* gains, int offset, int methode,
                  int art);

    // Owned here and lent out as a raw pointer by GetTimeTable; replacing the object would leave
    // pointers handed out earlier dangling.
    std::unique_ptr<CTimeTable> timeTable;

    // Integers and doubles are kept in separate arrays, the same shape in which SetzePrmWerte and
    // HolePrmWerte pass a block.
    int balanceInts[2] = {0, 0};
    double balanceDoubles[4] = {1, 1, 1, 1};
    // Products of the balance values, not settings of their own, so they have to be rebuilt when
    // those values change.
    DMatrix gainMatrix, saturationMatrix;
    char balanceName[kNameLaenge] = {};

    int adaptionInts[3] = {0, 0, 0};
    // The position carries the meaning, and the defaults are not uniform: indices 4, 8 and 9 start
    // at 0, the others at 1. Inserting a value in the middle would shift those behind it, and
    // blocks already stored would be read wrongly.
    double adaptionDoubles[10] = {1, 1, 1, 1, 0, 1, 1, 1, 0, 0};
    // These two switches live outside the arrays above, so copying the arrays alone does not carry
    // them to another instance.
    bool weissSkalierung = false;
    bool temperaturAdaption = false;

    int monitorTyp = 1;
    // Three stages from right to left: the matrix as set, after adaptation, and in force. A change
    // to an earlier stage makes the later ones out of date.
    DMatrix monitorWirksam, monitorAdaptiert, monitorBasis;
    char monitorName[kNameLaenge] = {};

    // Used as weights, the defaults take the second channel alone: 0.2, 0.5, 0.9 give 0 * 0.2 + 1
    // * 0.5 + 0 * 0.9 = 0.5.
    double luminanz[3] = {0, 1, 0};

    int pcsTyp = 1;
    // The raw matrix is the source and the one in force is the product, so the product can be
    // rebuilt at any time but the raw one cannot be recovered once overwritten.
    DMatrix pcsWirksam, pcsRoh;
    char pcsName[kNameLaenge] = {};

    int xyzTyp = 1;
    // Held in one stage, unlike the PCS matrix, so there is no separate raw copy to return to.
    DMatrix xyzMatrix;
    char xyzName[kNameLaenge] = {};

    int xyziTyp = 1;
    DMatrix xyziMatrix;
    char xyziName[kNameLaenge] = {};

    // Three independent instances of the same struct, each with its own type, matrices, name and
    // term set; setting one leaves the others alone.
    Paar rg, bg, rb;

    int lichtInts[2] = {0, 0};
    // Y is 1, so X and Z are relative to the luminance. The default has the chromaticity x =
    // 0.9638 / 2.7884 = 0.3456 and y = 1 / 2.7884 = 0.3586.
    CIE_XYZ licht{0.9638, 1.0, 0.8246};
    // The zeros here and in lichtTint do not describe the default light above, as a light source
    // has no temperature of 0. They are placeholders until the pair is set or worked out from
    // licht.
    double lichtTemperatur = 0.0;
    double lichtTint = 0.0;
    char lichtName[kNameLaenge] = {};

    // Has no initialiser, unlike the fields around it, so the constructor has to fill all 31
    // values before one is read.
    int verarbeitung[kVerarbeitungsWerte];
    char verarbeitungName[kNameLaenge] = {};

    // Each group belongs to the type and matrix of the same prefix, and must be replaced together
    // with them. The channel pairs are not listed here because each carries its group inside Paar.
    TermGruppe pcsGruppe, xyzGruppe, xyziGruppe;

    // Part of the instance, not local to a call: two threads writing it through one instance would
    // mix up their results.
    double ergebnis[3] = {0, 0, 0};
};

// The factory callers use across the library boundary; passes on an
// allocation failure.
RalixFarbtransformationsInterface* ErzeugeRalixFarbtransformationsInterface1();
