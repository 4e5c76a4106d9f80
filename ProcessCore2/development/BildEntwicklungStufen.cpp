/*
 * Helpers that work on the facade object passed to them and keep no state of their own. One group
 * appends the timing tables of the sub-facades to the facade's log and writes applied colour and
 * curve settings into its integer and double description arrays. Another guards access to the
 * output tables and picks a scratch mosaic that does not overlap the current input. The last maps
 * function numbers to demosaicing methods, and the size test sends its trial call through those
 * same two dispatchers, so a number added there is covered by the test as well.
 */
#include "BildEntwicklungStufen.h"

#include "BildAlgorithmenInterface1.h"
#include "RalixFarbtransformationsInterface1.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>

namespace stufen {

namespace {

// Positions of the colour blocks' tables in FktStaerkeTabellen: 2000
// (function 10) and 1000 (function 9).
constexpr int kTabelle2000 = 7;
constexpr int kTabelle1000 = 8;

}  // namespace

void InterpolationsLogs(BildEntwicklungInterface1& be, RalixInterpolationsInterface1& ip, int x, bool nur1)
{
    if (const CTimeTable* t = ip.SchrittTimeTable(x))
        static_cast<void>(be.Zeitprotokoll->AddTable(*t));  // a full log drops entries; never fails
    if (nur1)
        return;
    if (const CTimeTable* t = ip.LaufTimeTable(x))
        static_cast<void>(be.Zeitprotokoll->AddTable(*t));  // a full log drops entries; never fails
}

void AlgorithmenLog(BildEntwicklungInterface1& be, BildAlgorithmenInterface1& alg)
{
    if (const CTimeTable* t = alg.GetTimeTable())
        static_cast<void>(be.Zeitprotokoll->AddTable(*t));  // a full log drops entries; never fails
}

void FarbLog(BildEntwicklungInterface1& be, RalixFarbtransformationsInterface1& ft)
{
    if (const CTimeTable* t = ft.GetTimeTable())
        static_cast<void>(be.Zeitprotokoll->AddTable(*t));  // a full log drops entries; never fails
}

void FarbSpaltenSetzen(BildEntwicklungInterface1& be)
{
    // Both indices rely on the fixed table order: a table inserted ahead of them would make these
    // entries report another block's column without any error.
    be.BildInOutInt[9] = be.FktStaerkeTabellen[kTabelle2000].StaerkeAuswahl;
    be.BildInOutInt[10] = be.FktStaerkeTabellen[kTabelle1000].StaerkeAuswahl;
}

void FarbeAngewendet(BildEntwicklungInterface1& be)
{
    for (int k = 0; k < 3; ++k)
        be.BildInOutDouble[k] = 1.0;
    FarbSpaltenSetzen(be);
}

void TabellenZustand(BildEntwicklungInterface1& be)
{
    be.BildInOutInt[1] = be.Luts.KurveArt();
    be.BildInOutDouble[3] = be.Luts.KurveExponent();
}

[[nodiscard]] int AusgabeLutEnde(const BildEntwicklungInterface1& be)
{
    const ToneTables& t = be.Luts;
    // The index is LutGroesse itself, not LutGroesse - 1, so the table has to hold LutGroesse + 1
    // entries.
    return t.AusgabeLut && t.LutGroesse >= 0 ? t.AusgabeLut[t.LutGroesse] : be.BildInOutInt[2];
}

[[nodiscard]] int TabellenGrenze(const BildEntwicklungInterface1& be, int maximum)
{
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined for
    // crossed bounds. With LutGroesse 4095, 5000 becomes 4095 and -3 becomes 0; with a negative
    // LutGroesse every maximum becomes 0.
    return std::clamp(maximum, 0, std::max(be.Luts.LutGroesse, 0));
}

[[nodiscard]] int AusgabeLutsBereit(BildEntwicklungInterface1& be)
{
    if (be.Luts.AusgabeLut && be.Luts.AusgabeLut8)
        return 0;
    return be.UpdateLuts();
}

HilfsBildI2& ArbeitsMosaik(BildEntwicklungInterface1& be)
{
    const CI2Matrix* m = be.EingangBmI2;
    // Compares pixel addresses, not records, because the input may be a different record that
    // views the same buffer. An unallocated HilfsBm1 never counts as occupied.
    const bool belegt = m && be.HilfsBm1.bild.data && m->data == be.HilfsBm1.bild.data;
    return belegt ? be.HilfsBm3 : be.HilfsBm1;
}

[[nodiscard]] int AchtBitShift(int m)
{
    int k = 0;
    // For m = 4095 the steps 256 to 2048 are too small and 4096 ends the loop at k = 4; m up to
    // 256, negatives included, gives 0. The 64-bit constant matters because a large int m needs
    // 2^31, reached at k = 23.
    while (k < 31 && (256LL << k) < m)
        ++k;
    return k;
}

[[nodiscard]] int RivaverezEbenen(RalixInterpolationsInterface1& ip, int f, int a, CBereich_Offset* b, CI2Matrix* m, CI2Matrix* e0,
                    CI2Matrix* e1, CI2Matrix* e2)
{
    switch (f) {
    case 20: return ip.HFInterpolationA8(a, b, m, e0, e1, e2);
    case 21: return ip.HFInterpolationB8(a, b, m, e0, e1, e2);
    case 23: return ip.HFInterpolationA4(a, b, m, e0, e1, e2);
    case 24: return ip.HFInterpolationB4(a, b, m, e0, e1, e2);
    case 25: return ip.HFInterpolationA16(a, b, m, e0, e1, e2);
    case 26: return ip.HFInterpolationB16(a, b, m, e0, e1, e2);
    case 90: return ip.HFInterpolationA12(a, b, m, e0, e1, e2);
    case 91: return ip.HFInterpolationB12(a, b, m, e0, e1, e2);
    default: return -1;
    }
}

[[nodiscard]] int RivaverezAcht(RalixInterpolationsInterface1& ip, int f, int a, CBereich_Offset* b, CI2Matrix* m, C3I1Matrix* rgb)
{
    switch (f) {
    case 58: return ip.HFInterpolationE4(a, b, m, rgb);
    case 59: return ip.HFInterpolationF4(a, b, m, rgb);
    default: return -1;
    }
}

[[nodiscard]] bool RivaverezLaeuft(BildEntwicklungInterface1& be, int f, int a, int p, const int* ein, const int* aus)
{
    if (!ein || !aus || !be.Interpolation)
        return false;
    CBereich_Offset bereich;
    static_cast<void>(be.BandBereichSetzen(&bereich, f, p, ein[0], ein[1], aus[0], aus[1]));  // a region is given
    // The comparison is strict: a border of 8 needs spans above 18, so 19 is the smallest that
    // passes.
    if (!Passt(be.Interpolation->AlgorithmusRand(a), bereich))
        return false;
    // The variant's own strip test on images of these sizes, which need no
    // samples for it: the run refuses exactly what it refuses.
    RalixInterpolationsInterface1& ip = *be.Interpolation;
    // Index 0 of ein and aus is the row count, index 1 the column count.
    CI2Matrix mosaik{ein[0], ein[1], nullptr};
    CI2Matrix e[3] = {{aus[0], aus[1], nullptr}, {aus[0], aus[1], nullptr}, {aus[0], aus[1], nullptr}};
    C3I1Matrix rgb;
    rgb.rows = aus[0];
    rgb.columns = aus[1];
    return ip.RivaVerezPruefen([&] {
        // Numbers other than 58 and 59 take the plane dispatcher, which answers -1 for those it
        // does not know.
        return f == 58 || f == 59 ? RivaverezAcht(ip, f, a, &bereich, &mosaik, &rgb)
                                  : RivaverezEbenen(ip, f, a, &bereich, &mosaik, &e[0], &e[1], &e[2]);
    }) == 0;
}

}  // namespace stufen
