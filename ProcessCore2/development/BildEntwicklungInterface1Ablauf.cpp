// Development facade: the run log, the function dispatcher, the list runners
// and the size and setting checks the entry points make before a run.

#include "BildEntwicklungInterface1.h"

#include "BildEntwicklungIntern.h"
#include "BildEntwicklungStufen.h"

#include "BildAlgorithmenInterface1.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <climits>
#include <cmath>

bool bildentwicklung::NurParameter(int f)
{
    switch (f) {
    case 9: case 39: case 46: case 47: case 48: case 49: case 69: case 70: case 72: case 82:
    case 86: case 87: case 89: case 95: case 96: case 113:
        return true;
    default:
        return false;
    }
}

namespace {

constexpr int kPruefGroesse = 41;
constexpr int kPruefRGBTabellen = 65;
constexpr int kPruefBMTabellen = 66;
constexpr int kPruefInOut = 67;
constexpr int kPruefKorrektur = 68;

// x with its lowest bit dropped toward zero.
// The value with its lowest bit dropped toward zero; in 64 bits, so that
// the smallest int has a negation.
long long Gerade(long long x)
{
    return x >= 0 ? (x & ~1LL) : -((-x) & ~1LL);
}

// Black levels further below 0 than the largest 16-bit sample mean
// nothing, and their distance to the maximum would not fit an int.
[[nodiscard]] bool SchwarzwertDenkbar(int b)
{
    return b >= -65535;
}

// White gains and colour-balance values: finite and of a size whose
// fixed-point factor (value x 2^10 and more) still fits.
[[nodiscard]] bool FaktorDenkbar(double v)
{
    return std::isfinite(v) && std::fabs(v) <= 1e6;
}

// A size the entry points refuse: odd, or negative (the smallest int is
// even and would pass the parity and equality tests).
[[nodiscard]] bool Ungerade(int x)
{
    return x < 0 || (x & 1) != 0;
}

[[nodiscard]] bool Schalter(int x)
{
    return x == 0 || x == 1;
}

[[nodiscard]] bool Im(int x, int lo, int hi)
{
    return x >= lo && x <= hi;
}

// A list entry copied out of its list, so that a stage that reloads a block
// cannot change the walk under way.
struct Eintraege {
    int n = 0;
    int fkt[FunktionsListe::kMaxRaum] = {};
    int var[FunktionsListe::kMaxRaum] = {};
    int arg[FunktionsListe::kMaxRaum] = {};
    int aus[FunktionsListe::kMaxRaum] = {};
};

Eintraege Auspacken(BildEntwicklungInterface1& be, FunktionsListe& liste)
{
    Eintraege e;
    // Unpacking a list the facade holds cannot fail.
    static_cast<void>(be.ListeAuspacken(&liste, &e.n, e.fkt, e.var, e.arg, e.aus));
    e.n = std::clamp(e.n, 0, int(FunktionsListe::kMaxRaum));
    return e;
}

using bildentwicklung::NurParameter;

// The list whose images a function works on: the list of its kind, the
// scan list for the scan pieces that have no list of their own. Null for
// the functions that touch no image (parameters only, checks, gaps).
const FunktionsListe* Heimatliste(BildEntwicklungInterface1& be, int f)
{
    if (NurParameter(f))
        return nullptr;
    int typ = -1;
    // A function of no list leaves typ at -1.
    static_cast<void>(be.FktListenTyp(f, &typ));
    if (typ == 4 || typ == 5)
        typ = 3;
    const int index = be.ListenTypZuIndex(typ);
    return index < 0 ? nullptr : be.ListenIndexZuListe(index);
}

// A list entry refused without running: logged like a run with result 2.
[[nodiscard]] int Verweigern(BildEntwicklungInterface1& be, int f, int v, int a)
{
    const int letzter = std::clamp(int(be.ErgebnisKapazitaet), 0, BildEntwicklungInterface1::kErgebnisRaum - 1);
    const int k = std::clamp(int(be.ErgebnisAnzahl), 0, letzter);
    int32_t* r = be.ErgebnisListe[k];
    r[0] = f;
    r[1] = v;
    r[2] = a;
    r[3] = 0;
    r[4] = 2;
    r[5] = be.HoleLaufzeit();
    be.ErgebnisAnzahl = k < letzter ? k + 1 : letzter;
    return 2;
}

} // namespace

// ---- run log ----

int BildEntwicklungInterface1::ErgebnisEintragen(int code, int wert)
{
    const int letzter = std::clamp(int(ErgebnisKapazitaet), 0, kErgebnisRaum - 1);
    const int k = std::clamp(int(ErgebnisAnzahl), 0, letzter);
    int32_t* r = ErgebnisListe[k];
    r[0] = code;
    r[1] = r[2] = r[3] = 0;
    r[4] = wert;
    r[5] = HoleLaufzeit();
    ErgebnisAnzahl = k < letzter ? k + 1 : letzter;
    return 0;
}

// ---- dispatcher ----

int BildEntwicklungInterface1::FunktionAusfuehren(int f, int v, int a)
{
    const int letzter = std::clamp(int(ErgebnisKapazitaet), 0, kErgebnisRaum - 1);
    const int k = std::clamp(int(ErgebnisAnzahl), 0, letzter);
    int32_t* r = ErgebnisListe[k];
    r[0] = f;
    r[1] = v;
    r[2] = a;
    r[3] = 0;
    // Numbers outside the per-function arrays are never looked up there.
    if (LaufLadenNoetig(f, v)) {
        LaufFktPrmLaden(f, v);
        r[3] = 1;
    }

    const bool parallel = AnzahlSets >= 2;
    int e = 0;
    switch (f) {
    case 0: e = parallel ? ProcessingBM_RGB_I2_InterpolationParallel(a) : ProcessingBM_RGB_I2_Interpolation(a); break;
    case 1: e = parallel ? BMBlackShadingParallel(a) : BMBlackShading(a); break;
    case 2: e = BMWhiteShading(a); break;
    case 3: e = BMBlackWhiteShading(a); break;
    case 4: e = BMBlemishKorrektur(a); break;
    case 5: e = BMBlinkerKorrektur(a); break;
    case 6:
    case 84: e = parallel ? RGBNoiseFilterParallel(a) : RGBNoiseFilter(a); break;
    case 7:
    case 79: e = parallel ? RGBSharpFilterParallel(a) : RGBSharpFilter(a); break;
    case 8: e = RGBOffsetKorrektur(a); break;
    case 10:
    case 115: e = parallel ? RGBFarbtransformationParallel(a) : RGBFarbtransformation(a); break;
    case 11: e = parallel ? RGBFarbtransformationRGParallel(a) : RGBFarbtransformationRG(a); break;
    case 12: e = parallel ? RGBFarbtransformationBGParallel(a) : RGBFarbtransformationBG(a); break;
    case 13: e = parallel ? RGBFarbtransformationRBParallel(a) : RGBFarbtransformationRB(a); break;
    case 14: e = parallel ? RGBLutTransformationParallel(a) : RGBLutTransformation(a); break;
    case 15: e = parallel ? BMWhiteCorrectionParallel(a) : BMWhiteCorrection(a); break;
    case 16: e = parallel ? BMRGBAbtastungI2Parallel(a) : BMRGBAbtastungI2(a); break;
    case 17: e = parallel ? RGBOffsetKorrektur2Parallel(a) : RGBOffsetKorrektur2(a); break;
    case 18: e = parallel ? RGBFarbtransformationMitWeissParallel(a) : RGBFarbtransformationMitWeiss(a); break;
    case 19: e = BMRGBBinning(a); break;
    case 20: case 21: case 23: case 24: case 25: case 26: case 90: case 91:
        e = parallel ? ProcessingBM_RGB_I2_RivaverezParallel(f, a) : ProcessingBM_RGB_I2_Rivaverez(f, a);
        break;
    case 22: e = parallel ? BMLlidaProcessingParallel(a) : BMLlidaProcessing(a); break;
    case 27: e = parallel ? BMRGBAbtastung2I2Parallel(a) : BMRGBAbtastung2I2(a); break;
    case 28: e = parallel ? BMShadingNachTypParallel(a) : BMShadingNachTyp(a); break;
    case 29: e = BMWhiteCorrectionTint(a); break;
    case 30: e = BMWhiteCorrectionRGB(a); break;
    case 31: e = BMWhiteCorrection2(a); break;
    case 32: e = ProcessingBMV_RGGB_ScanAssemble(a); break;
    case 33: e = ProcessingRGGB_ScanComplete(a); break;
    case 34: e = ProcessingRGGB_ScanBalance(a); break;
    case 35: e = ProcessingRGGB_RGB_ScanOut(a); break;
    case 36:
        e = parallel ? ProcessingBM_RGB_I2_InterpolationFastParallel(a) : ProcessingBM_RGB_I2_InterpolationFast(a);
        break;
    case 37:
        e = parallel ? ProcessingBM_RGB_I2_InterpolationFast2Parallel(a) : ProcessingBM_RGB_I2_InterpolationFast2(a);
        break;
    case 38:
        e = parallel ? RGBFarbtransformationMitWeissUndOffsetParallel(a) : RGBFarbtransformationMitWeissUndOffset(a);
        break;
    case 40:
        e = parallel ? RGBFarbtransformationMitWeissOffsetLutParallel(a) : RGBFarbtransformationMitWeissOffsetLut(a);
        break;
    case 42: e = parallel ? RGBOffsetKorrektur3Parallel(a) : RGBOffsetKorrektur3(a); break;
    case 43: e = BMLutTransformation(a); break;
    case 44: e = BMOffsetKorrektur(a); break;
    case 45: e = parallel ? RGBLutTransformationInversParallel(a) : RGBLutTransformationInvers(a); break;
    case 50:
        e = parallel ? RGB3FarbtransformationMitWeissOffsetLutParallel(a) : RGB3FarbtransformationMitWeissOffsetLut(a);
        break;
    case 51:
        e = parallel ? RGB3Farbtransformation2MitWeissOffsetLutParallel(a) : RGB3Farbtransformation2MitWeissOffsetLut(a);
        break;
    case 52: e = parallel ? RGB3ShiftParallel(a) : RGB3Shift(a); break;
    case 53:
        e = parallel ? BMFarbtransformationMitWeissOffsetLutParallel(a) : BMFarbtransformationMitWeissOffsetLut(a);
        break;
    case 54:
    case 116: e = parallel ? BMFarbtransformationMitWeissOffsetParallel(a) : BMFarbtransformationMitWeissOffset(a); break;
    case 55:
        e = parallel ? BMI1I2FarbtransformationMitWeissOffsetParallel(a) : BMI1I2FarbtransformationMitWeissOffset(a);
        break;
    case 56: e = parallel ? BMI1I2ConvertierungParallel(a) : BMI1I2Convertierung(a); break;
    case 57: e = parallel ? RGB3LutParallel(a) : RGB3Lut(a); break;
    case 58:
    case 59: e = parallel ? ProcessingBM_RGB_I2_RivaverezFast2Parallel(f, a) : ProcessingBM_RGB_I2_RivaverezFast2(f, a); break;
    case 60: e = BMI1BlackShading(a); break;
    case 61: e = BMI1WhiteShading(a); break;
    case 62: e = BMI1BlackWhiteShading(a); break;
    case 63: e = BMI1ShadingNachTyp(a); break;
    case 73: e = BMI2I1Convertierung(a); break;
    case 74: e = RGBHdriTransformation(a); break;
    case 75: e = BMHdriTransformation(a); break;
    case 76: e = I2HdriTransformation(a); break;
    case 77: e = RGBC1HdriTransformation(a); break;
    case 78: e = I1HdriTransformation(a); break;
    case 81: e = parallel ? BMSharpFilterParallel(a) : BMSharpFilter(a); break;
    case 85:
        e = parallel ? BMFarbtransformationRGMitWeissOffsetParallel(a) : BMFarbtransformationRGMitWeissOffset(a);
        break;
    case 92:
        e = parallel ? BMI1I2FarbtransformationMitWLutWeissOffsetParallel(a)
                     : BMI1I2FarbtransformationMitWLutWeissOffset(a);
        break;
    case 93: e = parallel ? BMI1I2ConvertierungMitWLutParallel(a) : BMI1I2ConvertierungMitWLut(a); break;
    case 97:
        e = parallel ? ProcessingBM_RGB_I2_InterpolationFast2OhneRandParallel(a)
                     : ProcessingBM_RGB_I2_InterpolationFast2OhneRand(a);
        break;
    case 98:
        e = parallel ? ProcessingBM_RGB_I2_InterpolationFastOhneRandParallel(a)
                     : ProcessingBM_RGB_I2_InterpolationFastOhneRand(a);
        break;
    case 99: e = RGBZoomTransformation(a); break;
    case 100: e = BMZoomTransformation(a); break;
    case 101: e = I2ZoomTransformation(a); break;
    case 102: e = RGBC1ZoomTransformation(a); break;
    case 103: e = I1ZoomTransformation(a); break;
    case 104: e = BMImxMedianFilter(a); break;
    case 105: e = I2ImxMedianFilter(a); break;
    case 106: e = BMLncTransformationI1(a); break;
    case 107: e = BMLncTransformationI2(a); break;
    case 109: e = RGBLutTransformationColorGamut(a); break;
    case 110: e = RGBAddColorGamut(a); break;
    case 111: e = RGBSubColorGamut(a); break;
    case 112:
        e = parallel ? BMFarbtransformationMitWeissOffsetGamutLutParallel(a)
                     : BMFarbtransformationMitWeissOffsetGamutLut(a);
        break;
    case 114:
        e = parallel ? BMFarbtransformationBGMitWeissOffsetParallel(a) : BMFarbtransformationBGMitWeissOffset(a);
        break;
    case 117:
        e = parallel ? BMFarbtransformationRBMitWeissOffsetParallel(a) : BMFarbtransformationRBMitWeissOffset(a);
        break;
    // Parameter-only functions: loading their variant above is their work.
    // Check codes, the gaps, 108 (its table is loaded above, it has no
    // stage) and every number outside the catalogue: nothing runs.
    default: e = NurParameter(f) ? 0 : -1; break;
    }

    // A stage may have rebuilt nothing of the log, but the index is ours:
    // the record is the one opened above.
    r[4] = e;
    r[5] = HoleLaufzeit();
    ErgebnisAnzahl = k < letzter ? k + 1 : letzter;
    return e;
}

int BildEntwicklungInterface1::FunktionsPrmSetzen(int f, int v)
{
    const int letzter = std::clamp(int(ErgebnisKapazitaet), 0, kErgebnisRaum - 1);
    const int k = std::clamp(int(ErgebnisAnzahl), 0, letzter);
    int32_t* r = ErgebnisListe[k];
    r[0] = f;
    r[1] = v;
    r[2] = -2;
    r[3] = 0;
    if (LaufLadenNoetig(f, v)) {
        LaufFktPrmLaden(f, v);
        r[3] = 1;
    }
    r[4] = 0;
    r[5] = HoleLaufzeit();
    ErgebnisAnzahl = k < letzter ? k + 1 : letzter;
    return 0;
}

// ---- list runners ----

namespace {

[[nodiscard]] int Ausfuehren(BildEntwicklungInterface1& be, FunktionsListe& liste, bool iso)
{
    const Eintraege e = Auspacken(be, liste);
    int summe = 0;
    for (int i = 0; i < e.n; ++i) {
        if (e.aus[i] != 0)
            continue;
        int f = e.fkt[i];
        int v = e.var[i];
        if (iso)
            // An entry without a strength table keeps its function and variant.
            static_cast<void>(be.FktStaerkeFuerIso(&f, be.BildKorrekturInt[4], &v));
        // The entry points set up the images of the lists they run, and
        // only those; a function of another list would work on images that
        // are not this run's, or on none.
        const FunktionsListe* heimat = Heimatliste(be, f);
        if (heimat && heimat != &liste)
            summe += Verweigern(be, f, v, e.arg[i]);
        else
            summe += be.FunktionAusfuehren(f, v, e.arg[i]);
    }
    return summe;
}

[[nodiscard]] int PrmSetzen(BildEntwicklungInterface1& be, FunktionsListe& liste)
{
    const Eintraege e = Auspacken(be, liste);
    for (int i = 0; i < e.n; ++i) {
        int f = e.fkt[i];
        int v = e.var[i];
        // An entry without a strength table keeps its function and variant; setting parameters answers 0.
        static_cast<void>(be.FktStaerkeFuerIso(&f, be.BildKorrekturInt[4], &v));
        static_cast<void>(be.FunktionsPrmSetzen(f, v));
    }
    return 0;
}

FunktionsListe& DemosaikListe(BildEntwicklungInterface1& be, int art)
{
    switch (art) {
    case 1: return be.PipelineBmRgbCI2;
    case 2: return be.PipelineBmRgbCI1;
    default: return be.PipelineBmRgbI2;
    }
}

} // namespace

int BildEntwicklungInterface1::BM_I1_PipelineAusfuehren() { return Ausfuehren(*this, PipelineBmI1, true); }
int BildEntwicklungInterface1::BM_I1_I2_PipelineAusfuehren() { return Ausfuehren(*this, PipelineBmI1I2, true); }
int BildEntwicklungInterface1::BM_I2_PipelineAusfuehren() { return Ausfuehren(*this, PipelineBmI2, true); }
int BildEntwicklungInterface1::BM_I2_I1_PipelineAusfuehren() { return Ausfuehren(*this, PipelineBmI2I1, true); }
int BildEntwicklungInterface1::BM_RGB_PipelineAusfuehren(int art)
{
    return Ausfuehren(*this, DemosaikListe(*this, art), true);
}
int BildEntwicklungInterface1::RGB_I2_PipelineAusfuehren() { return Ausfuehren(*this, PipelineRgbI2, true); }
int BildEntwicklungInterface1::RGB_RGB_CI1_PipelineAusfuehren() { return Ausfuehren(*this, PipelineRgbRgbCI1, false); }
int BildEntwicklungInterface1::RGB_CI1_PipelineAusfuehren() { return Ausfuehren(*this, PipelineRgbCI1, true); }
int BildEntwicklungInterface1::SCAN_I2_PipelineAusfuehren() { return Ausfuehren(*this, PipelineScanI2, true); }
int BildEntwicklungInterface1::BM_I2_PipelinePrm() { return PrmSetzen(*this, PipelineBmI2); }
int BildEntwicklungInterface1::BM_I1_PipelinePrm() { return PrmSetzen(*this, PipelineBmI1); }
int BildEntwicklungInterface1::BM_RGB_PipelinePrm(int art) { return PrmSetzen(*this, DemosaikListe(*this, art)); }
int BildEntwicklungInterface1::RGB_I2_PipelinePrm() { return PrmSetzen(*this, PipelineRgbI2); }

int BildEntwicklungInterface1::BmRgbArt(int* art)
{
    const int gewaehlt[3] = {PipelineAuswahl[2], PipelineAuswahl[6], PipelineAuswahl[7]};
    int n = 0, k = -1;
    for (int i = 0; i < 3; ++i)
        if (gewaehlt[i] >= 0) {
            ++n;
            k = i;
        }
    if (art)
        *art = n == 1 ? k : -1;
    return n == 1 ? 0 : 2;
}

// ---- sizes ----

int BildEntwicklungInterface1::ZielGroesse(int f, int v, const int* ein, int* aus, int p)
{
    if (!ein || !aus)
        return 0;
    // A Bayer phase names one of four cells; any other would shift the
    // sizes by half a frame.
    if (p < 0 || p > 3)
        return 3;
    if (LaufLadenNoetig(f, v))
        LaufFktPrmLaden(f, v);
    // In 64 bits: the doubling rules would wrap near the largest int.
    const long long R = ein[0], C = ein[1];
    const int pr = p / 2, pc = p % 2;
    long long r = R, c = C;
    switch (f) {
    case 16: r = Gerade(R / 2); c = Gerade(C / 2); break;
    case 27: r = Gerade(R / 4); c = Gerade(C / 4); break;
    case 19: {
        // A binning factor below 1 bins nothing.
        const int k = std::max(1, BinningFaktor5001());
        c = (C / k / 2) * 2;
        break;
    }
    case 20: r = R - pr; c = (C - pc) / 4; break;
    case 21: r = 2 * (R - pr); c = 2 * ((C - pc) / 4); break;
    case 23:
    case 58: r = R - pr; c = (C - pc + 1) / 2; break;
    case 24:
    case 59: r = 2 * (R - pr); c = 2 * ((C - pc) / 2); break;
    case 25: r = R - pr; c = (C - pc) / 8; break;
    case 26: r = 2 * (R - pr); c = 2 * ((C - pc) / 8); break;
    case 90: r = R - pr; c = (C - pc) / 6; break;
    case 91: r = 2 * (R - pr); c = 2 * ((C - pc) / 6); break;
    default: break;
    }
    if (r < INT_MIN || r > INT_MAX || c < INT_MIN || c > INT_MAX)
        return 3;
    aus[0] = int(r);
    aus[1] = int(c);
    return 0;
}

namespace {

// The per-function size rule of the functions that do not reduce.
[[nodiscard]] bool GroessePasst(int f, const int* ein, const int* aus)
{
    const long long R = ein[0], C = ein[1], r = aus[0], c = aus[1];
    switch (f) {
    case 0: case 36: case 37: case 97: case 98: return r == R && c == C;
    case 16: return 2 * r == R && 2 * c == C;
    case 27: return 4 * r == R && 4 * c == C;
    default: return true;
    }
}

[[nodiscard]] bool Reduziert(int f)
{
    switch (f) {
    case 19: case 20: case 21: case 23: case 24: case 25: case 26: case 58: case 59: case 90: case 91: return true;
    default: return false;
    }
}

// Output rows per mosaic row of the reducing functions, as their size rule
// takes them.
[[nodiscard]] int ZeilenFaktor(int f)
{
    switch (f) {
    case 21: case 24: case 26: case 59: case 91: return 2;
    default: return 1;
    }
}

// The one size a reducing function develops from a mosaic of ein at Bayer
// phase p, which the size check of a run accepts and the size service
// names: the mosaic's rows (twice them for the "_2x" variants) whatever the
// phase, and the even count of the columns binning and RivaVerez write at
// that phase, since outputs are even and an odd count is taken one column
// short. 0 and the size in aus, or 3 for a phase outside the cell or a size
// outside int.
[[nodiscard]] int ReduzierteGroesse(BildEntwicklungInterface1& be, int f, int v, const int* ein, int p, int* aus)
{
    int geschrieben[2] = {0, 0};
    if (const int e = be.ZielGroesse(f, v, ein, geschrieben, p))
        return e;
    const long long zeilen = static_cast<long long>(ZeilenFaktor(f)) * ein[0];
    if (zeilen < INT_MIN || zeilen > INT_MAX)
        return 3;
    aus[0] = static_cast<int>(zeilen);
    aus[1] = static_cast<int>(Gerade(geschrieben[1]));
    return 0;
}

} // namespace

int BildEntwicklungInterface1::PruefeZielGroesseI2(int f, int v, const int* ein, const int* aus)
{
    if (!ein || !aus)
        return 3;
    if (LaufLadenNoetig(f, v))
        LaufFktPrmLaden(f, v);
    if (!Reduziert(f))
        return GroessePasst(f, ein, aus) ? 0 : 3;
    // Binning and RivaVerez write as many columns as they take at the
    // working phase: a wider output would come back with columns no stage
    // wrote, a narrower one has too few to write into. 58 and 59 are tested
    // on every path that runs them, the short paths included.
    int genommen[2] = {0, 0};
    if (ReduzierteGroesse(*this, f, v, ein, BildInOutInt[3], genommen) != 0)
        return 3;
    return aus[0] == genommen[0] && aus[1] == genommen[1] ? 0 : 3;
}

int BildEntwicklungInterface1::PruefeZielGroesseRGB(int f, int v, const int* ein, const C3I2Matrizen* aus)
{
    if (!aus)
        return 3;
    const int a[2] = {aus->rows, aus->columns};
    return PruefeZielGroesseI2(f, v, ein, a);
}

int BildEntwicklungInterface1::PruefeZielGroesseCI1(int f, int v, const int* ein, const C3I1Matrix* aus)
{
    if (!ein || !aus)
        return 3;
    const int a[2] = {aus->rows, aus->columns};
    return PruefeZielGroesseI2(f, v, ein, a);
}

int BildEntwicklungInterface1::PruefeGroesseGerade(const int* groesse)
{
    const int e = !groesse || Ungerade(groesse[0]) || Ungerade(groesse[1]) ? 3 : 0;
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefGroesse, e));
    return e;
}

int BildEntwicklungInterface1::PruefeGeradeBM(const int* groesse)
{
    return PruefeGroesseGerade(groesse);
}

int BildEntwicklungInterface1::PruefeGeradeRGB(const C3I2Matrizen* bild)
{
    const int e = !bild || Ungerade(bild->rows) || Ungerade(bild->columns) ? 3 : 0;
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefGroesse, e));
    return e;
}

int BildEntwicklungInterface1::PruefeGroessen(const int* ein, const int* aus)
{
    // The variants it loads to ask their size rules are the check's alone.
    Lauf lauf{*this};
    int e = 0;
    if (!ein || !aus || Ungerade(ein[0]) || Ungerade(ein[1]) || Ungerade(aus[0]) || Ungerade(aus[1])) {
        e = 3;
    } else if (PipelineAuswahl[2] < 0 && PipelineAuswahl[7] < 0) {
        e = ein[0] == aus[0] && ein[1] == aus[1] ? 0 : 3;
    } else {
        FunktionsListe& liste = PipelineAuswahl[2] >= 0 ? PipelineBmRgbI2 : PipelineBmRgbCI1;
        if (liste.Anzahl == 1) {
            const FktEintrag& x = liste.Eintraege[0];
            e = x.Aus == 0 ? PruefeZielGroesseI2(x.Funktion, x.PrmVariante, ein, aus) : 0;
        } else {
            e = ein[0] == aus[0] && ein[1] == aus[1] ? 0 : 3;
        }
    }
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefGroesse, e));
    return e;
}

namespace {

// Brings block 5000 and a demosaicing list to their chosen variants.
void DemosaikBloeckeLaden(BildEntwicklungInterface1& be, std::initializer_list<int> positionen)
{
    bildentwicklung::BlockLaden(be, 5000, be.PipelineAuswahl2[0], be.AuswahlVariante[0]);
    for (int pos : positionen)
        bildentwicklung::BlockLaden(be, be.ListenIndexZuPrmId(pos), be.PipelineAuswahl[pos], be.PipelineVariante[pos]);
}

// The one active entry of a list, or null.
const FktEintrag* EinzigerAktiver(const FunktionsListe& liste)
{
    const FktEintrag* gefunden = nullptr;
    int n = 0;
    for (int k = 0; k < std::clamp(int(liste.Anzahl), 0, int(FunktionsListe::kMaxRaum)); ++k)
        if (liste.Eintraege[k].Aus == 0) {
            gefunden = &liste.Eintraege[k];
            ++n;
        }
    return n == 1 ? gefunden : nullptr;
}

} // namespace

int BildEntwicklungInterface1::PruefeGroessenRGB(const int* ein, const C3I2Matrizen* aus)
{
    // The variants it loads to ask their size rules are the check's alone.
    Lauf lauf{*this};
    int e = 0;
    if (!ein || !aus || Ungerade(ein[0]) || Ungerade(ein[1]) || Ungerade(aus->rows) || Ungerade(aus->columns)) {
        e = 3;
    } else {
        DemosaikBloeckeLaden(*this, {2});
        if (const FktEintrag* x = EinzigerAktiver(PipelineBmRgbI2))
            e = PruefeZielGroesseRGB(x->Funktion, x->PrmVariante, ein, aus);
    }
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefGroesse, e));
    return e;
}

int BildEntwicklungInterface1::PruefeGroessenCI1(const int* ein, const C3I1Matrix* aus)
{
    // The variants it loads to ask their size rules are the check's alone.
    Lauf lauf{*this};
    int e = 0;
    if (!ein || !aus || ein[0] != aus->rows || ein[1] != aus->columns || Ungerade(ein[0]) || Ungerade(ein[1])) {
        e = 3;
    } else {
        DemosaikBloeckeLaden(*this, {7});
        if (const FktEintrag* x = EinzigerAktiver(PipelineBmRgbCI1))
            e = PruefeZielGroesseCI1(x->Funktion, x->PrmVariante, ein, aus);
    }
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefGroesse, e));
    return e;
}

int BildEntwicklungInterface1::PruefeGleicheGroesse(const int* ein, const C3I1Matrix* aus)
{
    const bool gut = ein && aus && ein[0] == aus->rows && ein[1] == aus->columns && !Ungerade(ein[0]) &&
                     !Ungerade(ein[1]);
    const int e = gut ? 0 : 3;
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefGroesse, e));
    return e;
}

int BildEntwicklungInterface1::DemosaikZielGroesseKern(const CI2Matrix* ein, CI2Matrix* aus, int p)
{
    if (!ein || !aus)
        return 0;
    // The variants it loads to ask their size rules are the service's alone.
    Lauf lauf{*this};
    bildentwicklung::BlockLaden(*this, 5000, PipelineAuswahl2[0], AuswahlVariante[0]);
    bildentwicklung::BlockLaden(*this, 4000, PipelineAuswahl2[3], AuswahlVariante[3]);
    DemosaikBloeckeLaden(*this, {2, 7});
    int out[2] = {ein->rows, ein->columns};
    if (PipelineAuswahl[2] >= 0 || PipelineAuswahl[7] >= 0) {
        const FunktionsListe& liste = PipelineAuswahl[2] >= 0 ? PipelineBmRgbI2 : PipelineBmRgbCI1;
        if (liste.Anzahl == 1 && liste.Eintraege[0].Aus == 0) {
            const FktEintrag& x = liste.Eintraege[0];
            const int in[2] = {ein->rows, ein->columns};
            // The caller sizes the output by this answer, so it is the size
            // the development takes. A mosaic it takes none of (a size
            // outside int, a phase that is none, a RivaVerez region too
            // small for its variant's border, a subsampling whose even
            // output is not an exact part of the mosaic) is refused with 3,
            // the caller's record left as it was.
            if (const int e = Reduziert(x.Funktion) ? ReduzierteGroesse(*this, x.Funktion, x.PrmVariante, in, p, out)
                                                     : ZielGroesse(x.Funktion, x.PrmVariante, in, out, p))
                return e;
            if (!Reduziert(x.Funktion) && !GroessePasst(x.Funktion, in, out))
                return 3;
            if (Reduziert(x.Funktion) && x.Funktion != 19 &&
                !stufen::RivaverezLaeuft(*this, x.Funktion, x.Argument, p, in, out))
                return 3;
        }
    }
    aus->rows = out[0];
    aus->columns = out[1];
    return 0;
}

// ---- settings ----

int BildEntwicklungInterface1::PruefeRGBTabellen()
{
    const int e = UpdateLuts();
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefRGBTabellen, e));
    return e;
}

int BildEntwicklungInterface1::PruefeBMTabellen(int, int)
{
    const int e = BaueLutKette();
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefBMTabellen, e));
    return e;
}

int BildEntwicklungInterface1::PruefeFarbPrm()
{
    const int32_t* b = BildInOutInt;
    const bool gut = b[2] >= 0 && b[0] <= b[2] && SchwarzwertDenkbar(b[0]) && Im(b[3], 0, 3) && Im(b[5], 0, 3) &&
                     Im(b[8], 0, 12);
    const int e = gut ? 0 : 2;
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefInOut, e));
    return e;
}

int BildEntwicklungInterface1::PruefeBildKorrekturPrm()
{
    const int32_t* b = BildKorrekturInt;
    bool gut = b[2] >= 0 && b[2] >= b[0] && SchwarzwertDenkbar(b[0]) && Im(b[3], 0, 3) && Im(b[7], 0, 3);
    for (int k : {1, 8, 9, 10, 11, 12, 13, 18})
        gut = gut && Schalter(b[k]);
    // White gains and colour-balance values become fixed-point factors.
    for (int k : {0, 1, 2, 6, 7, 8, 9})
        gut = gut && FaktorDenkbar(BildKorrekturDouble[k]);
    const int e = gut ? 0 : 2;
    // The run log keeps what its room holds; entering answers 0.
    static_cast<void>(ErgebnisEintragen(kPruefKorrektur, e));
    return e;
}

int BildEntwicklungInterface1::PruefePrm()
{
    // All four run, so the run log names every refusal.
    const int a = PruefeRGBTabellen();
    const int b = PruefeBMTabellen(0, 0);
    const int c = PruefeFarbPrm();
    const int d = PruefeBildKorrekturPrm();
    return a + b + c + d;
}

// ---- reduction ----

int BildEntwicklungInterface1::VerkleinerungAusfuehren(int f, int v, const CI2Matrix* ein, CI2Matrix* aus)
{
    // Whatever is not written is refused, so that 0 always means a reduced
    // frame in aus: 4 without images, 3 for an output that cannot take the
    // result, 2 for the RivaVerez functions, whose reductions exist only
    // inside their demosaicing runs.
    if (!ein || !aus || !ein->data || !aus->data)
        return 4;
    if (LaufLadenNoetig(f, v))
        LaufFktPrmLaden(f, v);
    const int R = ein->rows, C = ein->columns;
    // The caller's output must already hold the reduced frame; a smaller
    // buffer would be written past.
    const auto passt = [&](int r, int c) { return r > 0 && c > 0 && 1LL * r * c <= 1LL * aus->rows * aus->columns; };
    CI2Matrix quelle = *ein;
    switch (f) {
    case 16:
    case 27: {
        const int k = f == 16 ? 2 : 4;
        const int r = int(Gerade(R / k)), c = int(Gerade(C / k));
        if (!passt(r, c))
            return 3;
        aus->rows = r;
        aus->columns = c;
        // A refusal leaves aus unreduced, which 0 must never mean.
        return BildAlgorithmen->BinningMittelBayer(k, 0, 0, &quelle, aus);
    }
    case 19: {
        const int k = std::max(1, BinningFaktor5001());
        const int r = (R / k / 2) * 2;
        if (!passt(r, C))
            return 3;
        aus->rows = r;
        aus->columns = C;
        // As above: a refusal or memory running out is not a reduced frame.
        return Interpolation->BinningBayer(k, BildInOutInt[3], &quelle, aus);
    }
    case 20: case 21: case 23: case 24: case 25: case 26: case 58: case 59: case 90: case 91:
        return 2;
    default:
        if (aus->rows != R || aus->columns != C)
            return 3;
        // Both sizes were checked equal: the copy cannot fail.
        static_cast<void>(BildAlgorithmen->BildCopy(&quelle, aus));
        return 0;
    }
}
