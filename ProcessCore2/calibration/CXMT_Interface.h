#pragma once

#include "AblaufUeberwachung.h"
#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>

class CBlemishPixel2;
class CTimeTable;
class RalixInterpolationsInterface1;

// Adapters that keep a copy of a few values of the interpolation facade's
// numbered blocks as plain members. A writer reads the block, overwrites
// the values the adapter holds and writes it back, so that the block's
// other values stay as they are; a reader fills the members from the
// block. Every adapter also carries block 1999's largest value (A) and
// black level (B). Operations return 0, and -1 when they need a facade and
// the adapter has none. The constructors take the facade (deleted with the
// adapter when owned) and read the members from it.
class CXMT_Interface {
public:
    explicit CXMT_Interface(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    virtual ~CXMT_Interface();
    CXMT_Interface(const CXMT_Interface&) = delete;
    CXMT_Interface& operator=(const CXMT_Interface&) = delete;

    // 2, 20, 20.
    [[nodiscard]] virtual int Version(int* a, int* b, int* c);
    [[nodiscard]] virtual int Reserviert1();
    [[nodiscard]] virtual int SetCallback(AblaufUeberwachung::Callback1 callback, int intervall);
    [[nodiscard]] virtual int SetCallbackInt(AblaufUeberwachung::Callback2 callback, int intervall, int wert);
    // Block 1999 through SetzeWerte / HoleWerte with 4 ints and 4 doubles.
    [[nodiscard]] virtual int GetPrm();
    virtual int SetPrm();
    // -1 below 3 ints, -2 below 3 doubles; nothing moves then.
    virtual int SetzeWerte(int nInt, int nDouble, const int* iWerte, const double* dWerte);
    virtual int HoleWerte(int nInt, int nDouble, int* iWerte, double* dWerte);
    [[nodiscard]] virtual int PrmGroesse(int* n, int* m);
    [[nodiscard]] virtual int Reserviert2();

    // The adapter's block writer, then the border the demosaicing
    // algorithm 2133 (2018) needs.
    [[nodiscard]] int Rand2133();
    [[nodiscard]] int Rand2018();

    int allgemeinA = 0;
    int allgemeinB = 0;
    RalixInterpolationsInterface1* facade;
    bool owned;

protected:
    // A and B from block 1999; false without a facade.
    bool Allgemein();
    // Reads block id into the work arrays; false without a facade.
    bool Lesen(int id, int* iWerte, double* dWerte);
};

// Defect search (block 251: ints 9 .. 14 and 18 .. 20) and correction
// (block 501: ints 0, 1). Its writer takes A and B from the facade instead
// of writing block 1999.
class CXMT_Blemishes : public CXMT_Interface {
public:
    explicit CXMT_Blemishes(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    int GetPrm() override;
    int SetPrm() override;

    int suche[9] = {};
    int korrektur[2] = {};
};

// Binning (block 5001: ints 0 .. 5) and the defect columns it steps
// around (not owned; null switches that off).
class CXMT_Binning : public CXMT_Interface {
public:
    explicit CXMT_Binning(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    int GetPrm() override;
    // 2, with the block written, when the defect columns find no memory:
    // the facade keeps the columns it had.
    int SetPrm() override;

    int binning[6] = {};
    CBlemishPixel2* defektSpalten = nullptr;
};

// Noise filter settings (block 6001: ints 0 .. 18, 21 .. 26, 31 .. 34 and
// doubles 0 .. 5) and the pass object through which noise passes run on
// the facade. Its value exchange takes whole block-6001 arrays (at least
// 40 ints and 6 doubles), so block 1999 does not reach it.
class CXMT_Noise : public CXMT_Interface {
public:
    static constexpr int kInts = 40;
    static constexpr int kDoubles = 6;

    explicit CXMT_Noise(RalixInterpolationsInterface1* facade = nullptr, bool owned = false, int nummer = 6005);
    int GetPrm() override;
    int SetPrm() override;
    int SetzeWerte(int nInt, int nDouble, const int* iWerte, const double* dWerte) override;
    int HoleWerte(int nInt, int nDouble, int* iWerte, double* dWerte) override;
    [[nodiscard]] int PrmGroesse(int* n, int* m) override;
    // The plain read-out, with the three channel thresholds (ints 16, 17,
    // 18) scaled by e / y, e / x and e / z, e the largest factor. A factor
    // that is not positive cannot scale: the plain read-out is given.
    [[nodiscard]] virtual int HoleWerteSkaliert(int nInt, int nDouble, int* iWerte, double* dWerte, double x, double y, double z);
    [[nodiscard]] int SetPrmSkaliert(double x, double y, double z);

    // Image records and region for one plane or three: inputs rows x
    // columns, outputs of the region's size.
    int EinKanalVorbereiten(int spalten, int zeilen, uint16_t* ein, const CBereich_Offset* bereich, uint16_t* aus);
    int DreiKanalVorbereiten(int spalten, int zeilen, uint16_t* ein1, uint16_t* ein2, uint16_t* ein3,
                             const CBereich_Offset* bereich, uint16_t* aus1, uint16_t* aus2, uint16_t* aus3);
    // The settings written into block 6001, the records set up, then the
    // facade's noise filter of the number on one plane or three; its
    // result.
    [[nodiscard]] int EinKanalLauf(int spalten, int zeilen, uint16_t* ein, const CBereich_Offset* bereich, uint16_t* aus);
    [[nodiscard]] int DreiKanalFilterLauf(int spalten, int zeilen, uint16_t* ein1, uint16_t* ein2, uint16_t* ein3,
                            const CBereich_Offset* bereich, uint16_t* aus1, uint16_t* aus2, uint16_t* aus3);
    [[nodiscard]] int ZeittabelleAnhaengen(CTimeTable* ziel);

    // Held block positions; the others of the arrays are unused.
    int werte[kInts] = {};
    double dWerte[kDoubles] = {};
    int nummer;
    CI2Matrix ein[3];
    CI2Matrix aus[3];
    CBereich_Offset bereich;
    // Pointers of a caller's settings set, kept for the passes.
    void* zeiger[6] = {};

    [[nodiscard]] static bool Gehalten(int position);
};

// Sharpening (block 11001: ints 0 .. 9).
class CXMT_Sharpness : public CXMT_Interface {
public:
    explicit CXMT_Sharpness(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    int GetPrm() override;
    int SetPrm() override;

    int schaerfe[10] = {};
};

// Desaturation (block 12001: doubles 0, 1, 2, 4 and 8). Double 8 is held
// as its ratio to double 4, so that it follows a changed double 4.
class CXMT_Desaturation : public CXMT_Interface {
public:
    explicit CXMT_Desaturation(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    int GetPrm() override;
    int SetPrm() override;

    double d0 = 0, d1 = 0, d2 = 0, d4 = 0;
    double verhaeltnis8 = 1.0;
};

// Desmearing (block 13001: int 0, doubles 0 .. 2).
class CXMT_Desmear : public CXMT_Interface {
public:
    explicit CXMT_Desmear(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    int GetPrm() override;
    int SetPrm() override;

    int modus = 0;
    double werte[3] = {};
};

// RGB dynamics (block 14001: doubles 0 .. 4).
class CXMT_RGBDynamics : public CXMT_Interface {
public:
    explicit CXMT_RGBDynamics(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    int GetPrm() override;
    int SetPrm() override;

    double werte[5] = {};
};

// Dual-output seam (block 16001: ints 0 .. 2, double 0).
class CXMT_DualOutput : public CXMT_Interface {
public:
    explicit CXMT_DualOutput(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    int GetPrm() override;
    int SetPrm() override;

    int werte[3] = {};
    double d0 = 0;
};

// Demosaicing (block 2000: ints 0, 1, 4 .. 8) and the sieve moire filter
// (block 4001: four intervals [lo, hi] in ints 0 .. 7, held as centre and
// width).
class CXMT_Interpolation : public CXMT_Interface {
public:
    explicit CXMT_Interpolation(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    int GetPrm() override;
    int SetPrm() override;

    int interpolation[7] = {};
    int zentrum[4] = {};
    int breite[4] = {};
};

// Zoom (block 17001: ints 0, 1): factor f, halving flag h, the second
// values p and q (negative: half of int 0) and the start value s of the
// half-size writer (negative: half of f). Block 1999 is not touched.
class CXMT_Zoom {
public:
    explicit CXMT_Zoom(RalixInterpolationsInterface1* facade = nullptr, bool owned = false);
    virtual ~CXMT_Zoom();
    CXMT_Zoom(const CXMT_Zoom&) = delete;
    CXMT_Zoom& operator=(const CXMT_Zoom&) = delete;

    int SetPrm();
    [[nodiscard]] int SetPrmHalb();

    int faktor = 1;
    bool halb = false;
    int p = -1;
    int q = -1;
    int start = -1;
    RalixInterpolationsInterface1* facade;
    bool owned;
};
