#pragma once

#include "EntwicklungsSpeicher.h"

#include <cstdint>

class BildAlgorithmenInterface1;
class CTimeTable;

// The settings the development's tone tables are built from: the image
// correction block's values and the working image's black level.
struct LutEinstellungen {
    int kurve = 0;           // 0 power curve, else the sRGB-like curve
    int maximum = 0;         // M: the tables' last index when above 0
    int kehrwert = 0;        // power curve with the exponent's reciprocal
    int mitKurve = 0;        // raw table includes the tone curve
    int strecken = 0;        // raw table stretches the black level away
    int kurveNachLut = 0;    // tone curve after the first table, not before it
    int mitLut3 = 0;         // raw table ends with the third table
    int mitLut4 = 0;         // raw table refreshes the gamut table too
    int gamutOffset = 0;     // g: headroom of the gamut table above M
    int gamutParameter = 0;  // shapes the gamut curve
    double exponent = 0.0;   // power curve; 1.0 when not above 0
    int schwarzwert = 0;     // black level of the working image

    // From the image correction block (ints, doubles) and the black level.
    static LutEinstellungen Aus(const int* korrekturInt, const double* korrekturDouble, int schwarzwert);
};

// The tone tables of the development: built from the four LUT blocks of the
// facade's image-algorithm object and a tone curve, composed into the output
// table of the RGB stages (with its inverse and 8-bit twin), the raw-mosaic
// table and the colour-gamut table. Each refresh rebuilds only what its
// settings or blocks changed; a failed allocation leaves the table released
// and its flags unset, so the next refresh tries again.
//
// Every table has size + 1 entries, indices 0 .. size, and is only read
// between refreshes, so stages may read it from any number of bands.
class ToneTables {
public:
    using Tabelle = GrossPuffer<uint16_t>;

    // The largest last index: entries are 16-bit values that the stages
    // also use as indices.
    static constexpr int kGroessteGroesse = 65535;

    // The curve types the LUT blocks' builder knows; any other would leave
    // a table unbuilt, so a block holding one is refused wherever its
    // values come from (a setter or a parameter text).
    static constexpr int kLetzteKurvenArt = 16;
    [[nodiscard]] static bool KurvenArtBekannt(int typ) { return typ >= 0 && typ <= kLetzteKurvenArt; }

    [[nodiscard]] int ErzeugeLut(const LutEinstellungen& e, BildAlgorithmenInterface1& alg);
    [[nodiscard]] int ErzeugeLut2(const LutEinstellungen& e, BildAlgorithmenInterface1& alg);
    [[nodiscard]] int ErzeugeLut3(const LutEinstellungen& e, BildAlgorithmenInterface1& alg);
    [[nodiscard]] int ErzeugeLut4(const LutEinstellungen& e, BildAlgorithmenInterface1& alg);
    [[nodiscard]] int UpdateLuts(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log);
    [[nodiscard]] int BaueLutKette(const LutEinstellungen& e, BildAlgorithmenInterface1& alg);
    [[nodiscard]] int UpdateLutCG(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log);

    // The getters' copy rule: nothing for a missing table or a size below 1
    // (anzahl 0), entries 0 .. size when they fit into room (anzahl size +
    // 1), else anzahl -size and nothing copied.
    static int Kopieren(int groesse, const uint16_t* tabelle, int room, int* anzahl, int* werte);

    [[nodiscard]] int HoleAusgabeLut(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log, int room,
                       int* anzahl, int* werte);
    [[nodiscard]] int HoleAusgabeLuts(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log, int room,
                        int* anzahl, int* lut, int* ausgabe, int* lut3, int* tonKurve);
    int HoleLutZeiger(uint16_t** ausgabe, uint16_t** invers, int* groesse);
    [[nodiscard]] int HoleGamutLut(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, CTimeTable* log, int room,
                     int* anzahl, int* werte);

    // Forgets every table built from an image-algorithm object, for a new
    // one: its blocks' changed marks say nothing of tables built from
    // another. The white table stays.
    void TabellenVerwerfen();

    // The 256-entry white table of the 8-to-16-bit conversions.
    [[nodiscard]] int SetzeI1Lut(int maximum, const uint16_t* werte);
    [[nodiscard]] int HoleI1Lut(int* maximum, uint16_t* werte) const;

    Tabelle Lut, Lut2, Lut3, Lut4, TonKurve, AusgabeLut, AusgabeLutInvers, AusgabeLut8, BmLut;
    int LutGroesse = 0;
    int Lut2Groesse = 0;
    int Lut3Groesse = 0;
    int Lut4Groesse = 0;
    int BmStreckPunkt = 0;

    Tabelle I1Lut;
    int I1LutMaximum = 0;

    // The curve settings (int 1, double 3) the tone curve, and with it the
    // output table, was last built with: what a stage that applied the table
    // records in the image description.
    int KurveArt() const { return kurveArt; }
    double KurveExponent() const { return kurveExponent; }

private:
    // Refreshes the tone curve to size + 1 entries; 6 without memory.
    [[nodiscard]] int TonKurveAktualisieren(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, int groesse);
    [[nodiscard]] int TabelleErzeugen(const LutEinstellungen& e, BildAlgorithmenInterface1& alg, int k, Tabelle& t,
                        int& groesse);
    [[nodiscard]] bool Lut4Veraltet(const LutEinstellungen& e, BildAlgorithmenInterface1& alg) const;

    // Rebuild flags: a builder sets all of its table's flags, each consumer
    // clears its own.
    bool lutNeu = false;
    bool lut2Neu = false;
    bool lut3NeuAusgabe = false;
    bool lut3NeuKette = false;
    bool lut4NeuGamut = false;
    bool lut4NeuKette = false;
    bool kurveNeuAusgabe = false;
    bool kurveNeuKette = false;

    // What the tone curve was built with; its size too, because the output
    // and raw tables may differ in size and each must read a curve of its own
    // length.
    int kurveGroesse = -1;
    int kurveM = 0;
    int kurveArt = 0;
    int kurveKehrwert = 0;
    int kurveNach = 0;
    double kurveExponent = 0.0;

    int lut4Offset = 0;
    int lut4Parameter = 0;
    int ketteMitKurve = 0;
    int ketteStrecken = 0;
    int ketteMitLut3 = 0;
};
