#pragma once

struct CI2Matrix;
class DMatrix;
class FarbTripelVektor;
class RGBErweiterung001;
class RGBErweiterungVektor;
class RalixFarbtransformationsInterface;

// A colour as drawn into three 16-bit planes.
class RGBIntTripel {
public:
    RGBIntTripel() = default;
    RGBIntTripel(int r, int g, int b) : R(r), G(g), B(b) {}
    virtual ~RGBIntTripel() = default;
    RGBIntTripel(const RGBIntTripel&) = default;
    RGBIntTripel& operator=(const RGBIntTripel&) = default;

    // 1.
    [[nodiscard]] int Loesche();

    int R = 0;
    int G = 0;
    int B = 0;
};

// Comparison images of a colour chart: three planes of the caller laid out
// as FelderZeilen x FelderSpalten patches, entry j of every list in column
// j / FelderZeilen and row j % FelderZeilen (an index past a list reads its
// entry 0). Each patch shows colour a in its upper band with an inset of b,
// and b in its lower band with an inset of a, inside a frame. Values are
// truncated toward zero and held to 0 .. 0x3fff.
//
// The comparisons empty labFehler and append one (dL*, da*, db*) per patch,
// the first colour's Lab minus the second's relative to the white W they
// name. All runs return 1; they draw only into bound planes (SetzeBilder)
// and a layout with no patches draws nothing.
class XYZRGBVergleich000 {
public:
    XYZRGBVergleich000(int felderZeilen, int felderSpalten);
    virtual ~XYZRGBVergleich000() = default;
    XYZRGBVergleich000(const XYZRGBVergleich000&) = delete;
    XYZRGBVergleich000& operator=(const XYZRGBVergleich000&) = delete;

    // Binds the planes, takes the image size from r and fills all three
    // with 0 over it.
    virtual int SetzeBilder(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b);
    virtual int ZeichneFeld(int zeile, int spalte, const RGBIntTripel& a, const RGBIntTripel& b);
    // a = b = rgb(j).
    virtual int ZeichneRGB(const FarbTripelVektor& rgb);
    // a = anzeige . rgb(j) (anzeige 3 x 3), b = (anzeige x koeff) . terme(j).
    [[nodiscard]] virtual int ZeichneModell(const FarbTripelVektor& rgb, const RGBErweiterungVektor& terme, const DMatrix& koeff,
                              const DMatrix& anzeige);
    // a = (matrix x S) . ziel(j), b = rgb(j); Lab(S . ziel(j)) -
    // Lab(M^-1 . rgb(j)) with W = M^-1 . rgb(weissIndex), M^-1 the inverse
    // of the 3 x 3 matrix and S the diagonal that carries ziel(weissIndex)
    // onto W.
    virtual int VergleicheMatrix(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb, const DMatrix& matrix,
                                 int weissIndex, FarbTripelVektor& labFehler);
    // a = (anzeige x xyzMatrix) . ziel(j), b = anzeige x koeff applied to
    // rgb(j) through the term set; Lab(xyzMatrix . ziel(j)) - Lab(koeff
    // applied to rgb(j)) with W = xyzMatrix . ziel(weissIndex) (xyzMatrix
    // takes part only when it is 3 x 3).
    virtual int VergleicheModell(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb, RGBErweiterung001& satz,
                                 const DMatrix& koeff, const DMatrix& anzeige, const DMatrix& xyzMatrix,
                                 int weissIndex, FarbTripelVektor& labFehler);
    // The same with W = koeff applied to rgb(weissIndex).
    virtual int VergleicheModellWeiss(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb,
                                      RGBErweiterung001& satz, const DMatrix& koeff, const DMatrix& anzeige,
                                      const DMatrix& xyzMatrix, int weissIndex, FarbTripelVektor& labFehler);
    // a = fd(fc(ziel(j))), b = fb(rgb(j)); Lab(fc(ziel(j))) - Lab(fa(rgb(j)))
    // with W = fa(rgb(weissIndex)), each through the facade's single-colour
    // transform.
    virtual int VergleicheFacaden(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb,
                                  RalixFarbtransformationsInterface& fa, RalixFarbtransformationsInterface& fb,
                                  RalixFarbtransformationsInterface& fc, RalixFarbtransformationsInterface& fd,
                                  int weissIndex, FarbTripelVektor& labFehler);

    // A double triple as drawn.
    static RGBIntTripel Zeichenfarbe(double r, double g, double b);

    CI2Matrix* BildR = nullptr;
    CI2Matrix* BildG = nullptr;
    CI2Matrix* BildB = nullptr;
    RGBIntTripel Rahmenfarbe;
    int FelderZeilen = 1;
    int FelderSpalten = 1;
    int BildBreite = 1000;
    int BildHoehe = 600;
    int FeldBreite = 0;
    int FeldHoehe = 0;
    int RandX = 4;
    int RandY = 4;
    // Horizontal bands of a patch.
    int Teiler = 2;

private:
    void Groessen();
    // Patch of entry j.
    void ZeichneEintrag(int j, const RGBIntTripel& a, const RGBIntTripel& b);
    int Felder() const { return FelderZeilen * FelderSpalten; }
    [[nodiscard]] int Modell(const FarbTripelVektor& ziel, const FarbTripelVektor& rgb, RGBErweiterung001& satz,
               const DMatrix& koeff, const DMatrix& anzeige, const DMatrix& xyzMatrix, int weissIndex,
               bool weissAusModell, FarbTripelVektor& labFehler);
};
