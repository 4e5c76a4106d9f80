#pragma once

#include "AblaufUeberwachung.h"
#include "CBereich.h"

#include <cstdint>

class RalixPiezoScanKalibrierungsInterface;
class RalixPiezoScanKalibrierungsInterface1;

// Adapter of the piezo-scan facade: block 1999's first value (A) and the
// scan settings of block 11001 (ints 0 .. 6, doubles 0 .. 3) as plain
// members, written back over the facade's block so its other values stay,
// and the two scan runs with them. The adapter owns the facade. Block
// operations return 1, and -1 without a facade.
class CXRB_Interface {
public:
    static constexpr int kMaxKacheln = 100;

    explicit CXRB_Interface(RalixPiezoScanKalibrierungsInterface1* piezo = nullptr);
    virtual ~CXRB_Interface();
    CXRB_Interface(const CXRB_Interface&) = delete;
    CXRB_Interface& operator=(const CXRB_Interface&) = delete;

    // 1, 14, 3; returns 1.
    [[nodiscard]] virtual int Version(int* a, int* b, int* c);
    [[nodiscard]] virtual int Reserviert();
    [[nodiscard]] virtual int SetCallback(AblaufUeberwachung::Callback1 callback, int intervall);
    [[nodiscard]] virtual int SetCallbackInt(AblaufUeberwachung::Callback2 callback, int intervall, int wert);
    [[nodiscard]] virtual int GetPrm1999();
    [[nodiscard]] virtual int SetPrm1999();
    int GetPrm11001();
    [[nodiscard]] int SetPrm11001();

    // The image distance of two frames of rows x columns samples; the
    // facade's result.
    [[nodiscard]] int ScanAuswertung(CBereich_Offset* bereich, int spalten, int zeilen, uint16_t* bild1, uint16_t* bild2,
                       double* verschiebungX, double* verschiebungY);
    // The position correction of a grid of tiles (at most kMaxKacheln;
    // more are refused with -1): per tile its target position (x, y) and
    // pixel position (u, v) in; the corrected positions rounded to whole
    // steps and the measured pixel positions out. The facade's result.
    [[nodiscard]] int PositionsKorrektur(CBereich_Offset* bereich, int gitterSpalten, int gitterZeilen, int kachelSpalten,
                           int kachelZeilen, uint16_t** kacheln, const int* x, const int* y, const double* u,
                           const double* v, int* xAus, int* yAus, double* uAus, double* vAus);

    int allgemeinA = 0;
    int scanI[7] = {};
    double scanD[4] = {};
    RalixPiezoScanKalibrierungsInterface1* piezo;
};

// The same settings protocol on any facade that keeps the monitor settings
// 1002, 1004, 1005, the interval 1003 and block 1999 as the piezo-scan
// facade does. Owned when the flag says so.
class CXPNO_Interface {
public:
    explicit CXPNO_Interface(RalixPiezoScanKalibrierungsInterface* facade = nullptr, bool owned = false);
    virtual ~CXPNO_Interface();
    CXPNO_Interface(const CXPNO_Interface&) = delete;
    CXPNO_Interface& operator=(const CXPNO_Interface&) = delete;

    // 1, 1, 5; returns 1.
    [[nodiscard]] virtual int Version(int* a, int* b, int* c);
    [[nodiscard]] virtual int Reserviert();
    [[nodiscard]] virtual int SetCallback(AblaufUeberwachung::Callback1 callback, int intervall);
    [[nodiscard]] virtual int SetCallbackInt(AblaufUeberwachung::Callback2 callback, int intervall, int wert);
    virtual int GetPrm1999();
    [[nodiscard]] virtual int SetPrm1999();

    int allgemeinA = 0;
    RalixPiezoScanKalibrierungsInterface* facade;
    bool owned;
};

// Carries a version only.
class CXDL_Interface {
public:
    virtual ~CXDL_Interface() = default;
    // 1, 1, 1; returns 1.
    [[nodiscard]] virtual int Version(int* a, int* b, int* c);
    [[nodiscard]] virtual int Reserviert();
};
