/*
 * Puts a scan facade's numbered parameter blocks behind plain members and forwards scan runs to
 * it. Getters copy a block into the members, while setters read the block first and replace just
 * the values the members cover. The facade reports success as 0; block operations here turn that
 * into 1 or -1, callback registration into 0 or -1, and the two scan runs hand the facade's own
 * result through. Both runs write block 1999 before they start, but not block 11001, so changed
 * scan settings need SetPrm11001 beforehand.
 */
#include "CXRB_Interface.h"

#include "RalixPiezoScanKalibrierungsInterface1.h"

#include <algorithm>

namespace {

constexpr int kWerte = 16;
// The histogram scan of the piezo-scan facade.
constexpr int kScan = 11004;

// Goes through uintptr_t so that the conversion is also valid where pointers are narrower than 64
// bits.
uint64_t Wort(const void* zeiger) { return uint64_t(reinterpret_cast<uintptr_t>(zeiger)); }

// Registers the callback under the given number, then writes its interval to block 1003. If the
// interval is refused the result is -1, although the callback setting has already been accepted.
// Success is 0, not the 1 of the block operations.
[[nodiscard]] int Rueckruf(RalixPiezoScanKalibrierungsInterface* f, int nummer, const void* callback, int intervall)
{
    if (!f)
        return -1;
    const uint64_t wort[2] = {Wort(callback), 0};
    if (f->SetzeEinstellung(nummer, wort) != 0)
        return -1;
    const int iw[1] = {intervall};
    return f->SetzePrmWerte(1003, iw, nullptr) != 0 ? -1 : 0;
}

[[nodiscard]] int RueckrufInt(RalixPiezoScanKalibrierungsInterface* f, const void* callback, int intervall, int wert)
{
    if (Rueckruf(f, 1004, callback, intervall) != 0)
        return -1;
    // The detour through uint32_t keeps a negative value from being sign-extended: -1 is passed as
    // 0x00000000FFFFFFFF.
    const uint64_t benutzer[2] = {uint64_t(uint32_t(wert)), 0};
    return f->SetzeEinstellung(1005, benutzer) != 0 ? -1 : 0;
}

// Writes *a after a successful read alone, so a failed read leaves the caller's member at its
// previous value.
[[nodiscard]] int Hole1999(RalixPiezoScanKalibrierungsInterface* f, int* a)
{
    if (!f)
        return -1;
    int iw[kWerte] = {};
    double dw[kWerte] = {};
    if (f->HolePrmWerte(1999, iw, dw) != 0)
        return -1;
    *a = iw[0];
    return 1;
}

[[nodiscard]] int Setze1999(RalixPiezoScanKalibrierungsInterface* f, int a)
{
    if (!f)
        return -1;
    int iw[kWerte] = {};
    double dw[kWerte] = {};
    // The current block has to be read first, because the write hands back all of iw and dw.
    // Starting from the zeroed arrays would clear the entries after iw[0].
    if (f->HolePrmWerte(1999, iw, dw) != 0)
        return -1;
    iw[0] = a;
    return f->SetzePrmWerte(1999, iw, dw) != 0 ? -1 : 1;
}

} // namespace

// ------------------------------------------------------------ piezo scan

CXRB_Interface::CXRB_Interface(RalixPiezoScanKalibrierungsInterface1* p) : piezo(p)
{
    // The result is ignored on purpose of construction: without a facade, or when a read fails,
    // the affected members keep their zero defaults.
    GetPrm11001();
}

CXRB_Interface::~CXRB_Interface() { delete piezo; }

int CXRB_Interface::Version(int* a, int* b, int* c)
{
    // Each output pointer may be null and is then skipped.
    if (a)
        *a = 1;
    if (b)
        *b = 14;
    if (c)
        *c = 3;
    return 1;
}

int CXRB_Interface::Reserviert() { return 1; }

int CXRB_Interface::SetCallback(AblaufUeberwachung::Callback1 callback, int intervall)
{
    return Rueckruf(piezo, 1002, reinterpret_cast<const void*>(callback), intervall);
}

int CXRB_Interface::SetCallbackInt(AblaufUeberwachung::Callback2 callback, int intervall, int wert)
{
    return RueckrufInt(piezo, reinterpret_cast<const void*>(callback), intervall, wert);
}

int CXRB_Interface::GetPrm1999() { return Hole1999(piezo, &allgemeinA); }

int CXRB_Interface::SetPrm1999() { return Setze1999(piezo, allgemeinA); }

int CXRB_Interface::GetPrm11001()
{
    // This also answers -1 for a null facade, so piezo can be dereferenced below without a test of
    // its own.
    if (GetPrm1999() < 0)
        return -1;
    int iw[kWerte] = {};
    double dw[kWerte] = {};
    if (piezo->HolePrmWerte(11001, iw, dw) != 0)
        return -1;
    std::copy(iw, iw + 7, scanI);
    std::copy(dw, dw + 4, scanD);
    return 1;
}

int CXRB_Interface::SetPrm11001()
{
    if (!piezo)
        return -1;
    int iw[kWerte] = {};
    double dw[kWerte] = {};
    if (piezo->HolePrmWerte(11001, iw, dw) != 0)
        return -1;
    std::copy(scanI, scanI + 7, iw);
    std::copy(scanD, scanD + 4, dw);
    if (piezo->SetzePrmWerte(11001, iw, dw) != 0)
        return -1;
    // Block 11001 is already written at this point; a -1 from here means that block 1999 alone was
    // not updated.
    return SetPrm1999();
}

int CXRB_Interface::ScanAuswertung(CBereich_Offset* bereich, int spalten, int zeilen, uint16_t* bild1,
                                   uint16_t* bild2, double* verschiebungX, double* verschiebungY)
{
    if (!piezo)
        return -1;
    if (SetPrm1999() < 0)
        return -1;
    // The matrix takes rows before columns, the reverse of this method's parameter order.
    CI2Matrix a{zeilen, spalten, bild1}, b{zeilen, spalten, bild2};
    return piezo->ScanAuswertungLauf(kScan, bereich, &a, &b, verschiebungX, verschiebungY);
}

int CXRB_Interface::PositionsKorrektur(CBereich_Offset* bereich, int gitterSpalten, int gitterZeilen,
                                       int kachelSpalten, int kachelZeilen, uint16_t** kacheln, const int* x,
                                       const int* y, const double* u, const double* v, int* xAus, int* yAus,
                                       double* uAus, double* vAus)
{
    if (!piezo)
        return -1;
    // The records live on the stack: a larger grid would overrun them.
    const long long n = (long long)gitterSpalten * gitterZeilen;
    // The signs are tested separately because two negative sizes give a positive product: -2 by -3
    // would pass as 6 tiles. The product is formed in 64 bits, so large sizes cannot wrap around
    // below the limit.
    if (gitterSpalten < 0 || gitterZeilen < 0 || n > kMaxKacheln)
        return -1;
    CI2Matrix kachel[kMaxKacheln];
    GitterPunkt ziel[kMaxKacheln], gemessen[kMaxKacheln];
    double mittel[kMaxKacheln] = {};
    for (int k = 0; k < n; ++k) {
        kachel[k] = CI2Matrix{kachelZeilen, kachelSpalten, kacheln[k]};
        ziel[k] = GitterPunkt{double(x[k]), double(y[k]), u[k], v[k]};
        // Measured records start as copies of the targets, so they hold defined values even if the
        // run stops early.
        gemessen[k] = ziel[k];
    }
    if (SetPrm1999() < 0)
        return -1;
    const int status = piezo->PositionsKorrekturLauf(kScan, bereich, gitterSpalten, gitterZeilen, kachel, ziel,
                                                     gemessen, mittel);
    // The outputs are filled whatever the status is, so callers must check the result before using
    // them. The inputs were copied into the records above, which lets an output array be the same
    // as its input array.
    for (int k = 0; k < n; ++k) {
        // Adding 0.5 before the cut to int rounds a non-negative position to the nearest step:
        // 12.4 gives 12, 12.5 gives 13.
        xAus[k] = int(ziel[k].PosX + 0.5);
        yAus[k] = int(ziel[k].PosY + 0.5);
        uAus[k] = gemessen[k].PixelX;
        vAus[k] = gemessen[k].PixelY;
    }
    return status;
}

// --------------------------------------------------- other scan facades

CXPNO_Interface::CXPNO_Interface(RalixPiezoScanKalibrierungsInterface* f, bool o) : facade(f), owned(o)
{
    // A virtual call inside a constructor runs this class's version, so an override in a derived
    // class does not take part here.
    GetPrm1999();
}

CXPNO_Interface::~CXPNO_Interface()
{
    // With the flag unset the facade belongs to the caller and has to outlive this adapter.
    if (owned)
        delete facade;
}

int CXPNO_Interface::Version(int* a, int* b, int* c)
{
    if (a)
        *a = 1;
    if (b)
        *b = 1;
    if (c)
        *c = 5;
    return 1;
}

int CXPNO_Interface::Reserviert() { return 1; }

int CXPNO_Interface::SetCallback(AblaufUeberwachung::Callback1 callback, int intervall)
{
    return Rueckruf(facade, 1002, reinterpret_cast<const void*>(callback), intervall);
}

int CXPNO_Interface::SetCallbackInt(AblaufUeberwachung::Callback2 callback, int intervall, int wert)
{
    return RueckrufInt(facade, reinterpret_cast<const void*>(callback), intervall, wert);
}

int CXPNO_Interface::GetPrm1999() { return Hole1999(facade, &allgemeinA); }

int CXPNO_Interface::SetPrm1999() { return Setze1999(facade, allgemeinA); }

// --------------------------------------------------------------- version

int CXDL_Interface::Version(int* a, int* b, int* c)
{
    if (a)
        *a = 1;
    if (b)
        *b = 1;
    if (c)
        *c = 1;
    return 1;
}

int CXDL_Interface::Reserviert() { return 1; }
