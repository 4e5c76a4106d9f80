#pragma once

#include "FarbTripel.h"

#include <vector>

struct CI2Matrix;
class DMatrix;
class DVektor;
class IVektor;
class RGBErweiterungVektor;
class RGBrgbErweiterung000;
class XYZGewichtVektor;

// Growable list of colour triples. Reads outside 0 .. count - 1 give the
// first entry, so a chart list too short for its white patch falls back to
// entry 0. Operations that fill an out list build the result first, so the
// out list may be this list.
class FarbTripelVektor {
public:
    // Count 0; n < 0 leaves the list without storage.
    explicit FarbTripelVektor(int n);
    virtual ~FarbTripelVektor() = default;

    FarbTripelVektor(const FarbTripelVektor&) = delete;
    FarbTripelVektor& operator=(const FarbTripelVektor&) = delete;

    // Count 0 and n zero entries of storage (n < 0 counts as 0); n.
    int Init(int n);
    // Grows the storage by 250 entries when full; the new count.
    int Add(double a, double b, double c);
    // Entry i, or the first storage entry for an index outside the list;
    // null only for a list without storage.
    FarbTripel* Eintrag(int i);
    const FarbTripel* Eintrag(int i) const;
    // Like Eintrag, but (0, 0, 0) for a list without storage.
    const FarbTripel& Wert(int i) const;

    // XYZ entries to (x, I, y) with I = X + Y + Z, or to (x, Y, y); the
    // chromaticities are 0 where the sum is not positive. 1.
    int ToxIy(FarbTripelVektor& ziel) const;
    int ToxYy(FarbTripelVektor& ziel) const;
    // Marks dark entries (component sum below 75) with -1 and every entry
    // that is a multiple, within 2 percent, of an earlier unmarked one with
    // that entry's index + 1; the number left unmarked (one per colour).
    int MarkiereGleicheFarben(double unbenutzt, IVektor& maske) const;
    // The entries below min(mask length, count) whose mask value is 0. 1.
    int FilterNachMaske(FarbTripelVektor& ziel, const IVektor& maske) const;
    // Every entry whose index lies outside [von, bis). 1.
    int OhneBereich(FarbTripelVektor& ziel, int von, int bis) const;
    // Per XYZ entry: the change of one Lab value when one component goes
    // from -1 to +1 around the entry (not halved). 1.
    int LabAbleitungLnachY(const CIE_XYZ& weiss, DVektor& out) const;
    int LabAbleitungAnachX(const CIE_XYZ& weiss, DVektor& out) const;
    int LabAbleitungAnachY(const CIE_XYZ& weiss, DVektor& out) const;
    int LabAbleitungBnachY(const CIE_XYZ& weiss, DVektor& out) const;
    int LabAbleitungBnachZ(const CIE_XYZ& weiss, DVektor& out) const;

    // Least-squares fits of a 3 x e coefficient matrix mapping term sets to
    // this list of targets. They return 1 and leave koeff as it was when
    // the sizes do not fit or a list is empty.
    // Per channel c: minimises sum_k w_k[c] (y_k[c] - koeff[c] . t_k)^2.
    int LinearerFit3Kanal(const RGBErweiterungVektor& terme, const XYZGewichtVektor& gewichte, DMatrix& koeff) const;
    // Channel 1 over `terme1`, channels 0 and 2 over `terme02`; row 1 is
    // padded with zeros, so `terme02` must not have fewer terms.
    int LinearerFit3KanalGetrennt(const RGBErweiterungVektor& terme1, const RGBErweiterungVektor& terme02,
                                  const XYZGewichtVektor& gewichte, DMatrix& koeff) const;
    // All three channels together, minimising the Lab error linearised at
    // each target relative to `weiss`.
    int FitXYZErweitert(const RGBErweiterungVektor& terme, const CIE_XYZ& weiss, DMatrix& koeff) const;
    // r[i] = sum_k w_k[c] t_k[i] y_k[c]: -1 when the term list and this list
    // differ in count or out is not e long, else 1.
    [[nodiscard]] int RechteSeite(const RGBErweiterungVektor& terme, const XYZGewichtVektor& gewichte, int kanal, DVektor& out) const;
    // The right sides of the joint Lab fit, channel by channel; -1 as above
    // (or when a weight vector is shorter than the list), else 1.
    [[nodiscard]] int RechteSeiteLabX(const RGBErweiterungVektor& terme, const DVektor& wXX, const DVektor& wXY, DVektor& out) const;
    [[nodiscard]] int RechteSeiteLabY(const RGBErweiterungVektor& terme, const DVektor& wXY, const DVektor& wYY, const DVektor& wYZ,
                        DVektor& out) const;
    [[nodiscard]] int RechteSeiteLabZ(const RGBErweiterungVektor& terme, const DVektor& wYZ, const DVektor& wZZ, DVektor& out) const;

    // Weights of the calibration fits for this list of targets relative to
    // the white: per entry the Lab distance a unit change of X, of Y and of
    // Z makes (XYZ targets), or, for (x, Y, y) targets, that of 0.05 in x,
    // of a unit of Y (|dL*| only) and of 0.05 in y. Appended to out; 1.
    int LabGewichteXYZ(const CIE_XYZ& weiss, XYZGewichtVektor& out) const;
    int LabGewichtexYy(const CIE_XYZ& weiss, XYZGewichtVektor& out) const;

    // out = a copy of this list; 0.
    int KopiereIn(FarbTripelVektor& out) const;
    // Entry a of the list; 1.
    static int HoleTripel(int a, const FarbTripelVektor& liste, FarbTripel& out);
    // Entry 113, the white patch of the 240-field chart (entry 0 in shorter
    // lists). 1.
    int HoleWeissfeld(FarbTripel& out) const;
    // Every entry divided component-wise by entry a, unless a component of
    // entry a is not positive (then copied unchanged). 0.
    int WeissNormierung(int a, FarbTripelVektor& out) const;
    // Every entry multiplied component-wise by t. 0.
    int SkaliereMitTripel(const FarbTripel& t, FarbTripelVektor& out) const;
    // The white patch of this list of camera triples through the term
    // object's (x, I, y) transform. 1.
    int TransformiereWeissfeld(RGBrgbErweiterung000& terme, const DMatrix& koeff, CIE_XYZ& out) const;
    // Lab differences (target - prediction) per entry of this list of XYZ
    // targets, relative to `weiss`; out is emptied first and stays empty
    // when koeff does not fit. 1.
    int LabDifferenzen(const FarbTripelVektor& quellen, RGBrgbErweiterung000& terme, const CIE_XYZ& weiss,
                       const DMatrix& koeff, FarbTripelVektor& out) const;
    int LabVergleich(const RGBErweiterungVektor& terme1, const RGBErweiterungVektor& terme02, const CIE_XYZ& weiss,
                     const DMatrix& koeff, FarbTripelVektor& out) const;
    int LabFehlerMatrix(const RGBErweiterungVektor& terme, const CIE_XYZ& weiss, const DMatrix& koeff,
                        FarbTripelVektor& out) const;
    static int LabFehler3x3(const FarbTripelVektor& quellen, const FarbTripelVektor& ziele, const CIE_XYZ& weiss,
                            const DMatrix& M, FarbTripelVektor& out);
    // Entry 0: the sum of all n entries times (1 + 1/n); entry m + 1: the
    // sum of entries m .. m + 40. The result's count, n - 39; a list of
    // fewer than 41 entries gives an empty result and 0.
    int GleitenderMittelwert(FarbTripelVektor& out) const;

    // Gain maps of the chart layouts (12 x 20 = 240 and 10 x 14 = 140
    // fields, numbered down the columns): this list is the reference.
    // Fit: three gain images, 10000 at the chart centre. Abgleich: the
    // first 240 (140) measured fields multiplied by the gains. -1, changing
    // nothing, when a list is shorter than the layout, else 1.
    [[nodiscard]] int KanalMatrixFit12x20(const FarbTripelVektor& gemessen, CI2Matrix* bild0, CI2Matrix* bild1,
                            CI2Matrix* bild2) const;
    [[nodiscard]] int KanalMatrixFit10x14(const FarbTripelVektor& gemessen, CI2Matrix* bild0, CI2Matrix* bild1,
                            CI2Matrix* bild2) const;
    [[nodiscard]] int KanalMatrixAbgleich12x20(FarbTripelVektor& gemessen) const;
    [[nodiscard]] int KanalMatrixAbgleich10x14(FarbTripelVektor& gemessen) const;
    // Grid (i, j) = channel c of entry i + rows j; -1 when the grid is not
    // 12 x 20 at least or the list too short (AlsMatrix: unless the grid
    // holds exactly the list), else 1.
    [[nodiscard]] int KanalAlsMatrix12x20(int c, DMatrix& grid) const;
    [[nodiscard]] int KanalAlsMatrix(int c, DMatrix& grid) const;
    // Channel c of entries 0 .. n - 1 times element k; -1 when the list or
    // the vector is shorter, else 1.
    [[nodiscard]] int KanalMultiplizieren240(const DVektor& v, int c);
    [[nodiscard]] int KanalMultiplizieren(const DVektor& v, int c, int n);

    // Chromaticity triangle of these colours in three planes of n columns
    // and n + balkenZeilen rows: the n x n triangle in colours scaled to
    // maxWert, a square of half size markeHalb per colour (mirrored across
    // the diagonal into the triangle's black half, clipped to the triangle
    // area), and below it a ramp of entry weissIndex's chromaticity up to
    // balkenMax. -1, drawing nothing, when the planes differ in size, lack
    // samples or do not have that shape; else 1.
    [[nodiscard]] int ChromatizitaetsBild(int weissIndex, CI2Matrix& bildR, CI2Matrix& bildG, CI2Matrix& bildB, int maxWert,
                            int markeHalb, int balkenZeilen, int balkenMax) const;

    int kapazitaet = 0;
    int anzahl = 0;
    std::vector<FarbTripel> eintraege;

private:
    [[nodiscard]] int LabAbleitung(const CIE_XYZ& weiss, DVektor& out, int komponente, int labWert) const;
    // The entries in use, read before an out list (possibly this) is reset.
    std::vector<FarbTripel> Kopie() const;
};

class CIE_XYZVektor : public FarbTripelVektor {
public:
    explicit CIE_XYZVektor(int n) : FarbTripelVektor(n) {}
};

class CIE_LabVektor : public FarbTripelVektor {
public:
    CIE_LabVektor() : FarbTripelVektor(240) {}
};

class CIE_xYyVektor : public FarbTripelVektor {
public:
    CIE_xYyVektor() : FarbTripelVektor(1) {}
    // Appends (x, Y, y), or (0, Y, 0) when X + Y + Z is not positive.
    int AddAusXYZ(double X, double Y, double Z);
};

class CIE_xIyVektor : public FarbTripelVektor {
public:
    CIE_xIyVektor() : FarbTripelVektor(1) {}
    // Appends (x, S, y) with S = X + Y + Z, or (0, S, 0) when S is not
    // positive.
    int AddAusXYZ(double X, double Y, double Z);
};

class Sensor_RGBVektor : public FarbTripelVektor {
public:
    explicit Sensor_RGBVektor(int n) : FarbTripelVektor(n) {}
};

// out = M . (the e terms of entry a); out unchanged unless M is 3 x e. 1.
int SpektrumNachXYZ(int a, const RGBErweiterungVektor& terme, const DMatrix& M, CIE_XYZ& out);
// out = M . triple; out unchanged unless M is 3 x 3. 0.
int MatrixMalTripel(const FarbTripel& t, CIE_XYZ& out, const DMatrix& M);
int MatrixMalTripel(const Sensor_RGB& t, CIE_XYZ& out, const DMatrix& M);
