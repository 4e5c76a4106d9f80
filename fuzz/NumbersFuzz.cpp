// The facades' numbered surface as a caller drives it: the input is a list
// of steps, each naming a facade and either one of its settings blocks with
// new values or one of its operations with its numbers, run on small
// images. Run with a malloc limit and a timeout, a number that sizes an
// allocation or a loop beyond what the images need is a finding like a
// crash.

#include "BildAlgorithmenInterface1.h"
#include "CBereich.h"
#include "CI2Matrix.h"
#include "CNoisefilterSUSAN.h"
#include "DVektor.h"
#include "DaempfungsLut000.h"
#include "FarbTripelVektor.h"
#include "Farbmathematik.h"
#include "RalixFarbmanagementInterface1.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "SiemensSternAnalyseInterface1.h"
#include "ZusammenhangsMittelFilter.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// Numbers from the input: mostly the values at the edges of what the
// operations take, otherwise four raw bytes, so that a fuzzer reaches both
// quickly.
class Leser {
public:
    Leser(const uint8_t* data, std::size_t size) : p(data), n(size) {}

    bool Leer() const { return n == 0; }

    uint8_t Byte()
    {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }

    int Int()
    {
        static const int kWerte[] = {0,     1,     -1,    2,     3,         4,         5,          7,
                                     8,     15,    16,    17,    31,        32,        63,         64,
                                     100,   255,   256,   1000,  4095,      4096,      16383,      16384,
                                     32767, 32768, 46341, 65535, 65536,     65537,     1 << 20,    1 << 24,
                                     -2,    -100,  -65536, 5000000, 100000000, 2000000000, INT_MAX, INT_MIN};
        constexpr std::size_t kAnzahl = sizeof kWerte / sizeof kWerte[0];
        const uint8_t k = Byte();
        if (k < 4 * kAnzahl)
            return kWerte[k % kAnzahl];
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        int r;
        std::memcpy(&r, &v, sizeof r);
        return r;
    }

    double Double()
    {
        static const double kWerte[] = {0.0,    1.0,     -1.0,   0.5,    2.0,   1e-6,  1e-300,
                                        1e300,  100.0,   99.0,   350.0,  5000.0, 6500.0, 1e10,
                                        -1e10,  380.0,   780.0,  5.0,    1e7,   std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
        constexpr std::size_t kAnzahl = sizeof kWerte / sizeof kWerte[0];
        const uint8_t k = Byte();
        if (k < 8 * kAnzahl)
            return kWerte[k % kAnzahl];
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = v << 8 | Byte();
        double r;
        std::memcpy(&r, &v, sizeof r);
        return r;
    }

private:
    const uint8_t* p;
    std::size_t n;
};

struct Bild {
    std::vector<uint16_t> samples;
    CI2Matrix m{};

    Bild(int rows, int columns, uint32_t seed, uint16_t mask) : samples(std::size_t(rows) * std::size_t(columns))
    {
        for (auto& s : samples) {
            seed = seed * 1664525u + 1013904223u;
            s = uint16_t((seed >> 16) & mask);
        }
        m = CI2Matrix{rows, columns, samples.data()};
    }
};

// The images of one input: two small frames, a larger pair for the
// operations that need more room, and the frame the line-noise filter
// needs (it works on at least 16 row pairs).
struct Bilder {
    Bild a, b, c, d, e;

    explicit Bilder(Leser& in)
        : a(8, 8, in.Byte(), Maske(in.Byte())), b(8, 8, in.Byte(), Maske(in.Byte())),
          c(16, 16, in.Byte(), Maske(in.Byte())), d(16, 16, in.Byte(), Maske(in.Byte())),
          e(40, 40, in.Byte(), Maske(in.Byte()))
    {
    }

    static uint16_t Maske(uint8_t k)
    {
        static const uint16_t kMasken[] = {0x3fff, 0xffff, 0x00ff, 0x0fff, 0x0001};
        return kMasken[k % 5];
    }
};

// A settings block of a facade: its id from the facade's own list, then
// values for some of its ints and doubles.
template <class Facade>
void Setzen(Facade& f, Leser& in)
{
    int ids[256] = {};
    int anzahl = 0;
    // The facades answer a full list differently (some with 1 even when all
    // fit); the count says what was listed.
    if constexpr (requires { f.PrmIdListe(256, &anzahl, ids); })
        static_cast<void>(f.PrmIdListe(256, &anzahl, ids));
    else
        static_cast<void>(f.PrmBlockIds(256, &anzahl, ids));
    if (anzahl <= 0)
        return;
    const int id = ids[in.Byte() % (anzahl > 256 ? 256 : anzahl)];
    int nI = 0, nD = 0;
    if (f.PrmGroesse(id, &nI, &nD) != 0)
        return;
    if (nI < 0 || nI > 256 || nD < 0 || nD > 256)
        return;
    int iw[256] = {};
    double dw[256] = {};
    if (f.HolePrmWerte(id, iw, dw) != 0)
        return;
    for (int k = in.Byte() % 4; k >= 0; --k) {
        if (nI > 0)
            iw[in.Byte() % nI] = in.Int();
        if (nD > 0 && (in.Byte() & 1))
            dw[in.Byte() % nD] = in.Double();
    }
    // Refusing drawn values is a right answer; the sanitizers judge the rest.
    static_cast<void>(f.SetzePrmWerte(id, iw, dw));
}

void Bildalgorithmen(BildAlgorithmenInterface1& f, Bilder& b, Leser& in)
{
    CI2Matrix* A = &b.a.m;
    CI2Matrix* B = &b.b.m;
    CI2Matrix* C = &b.c.m;
    CI2Matrix* D = &b.d.m;
    int stufen[4] = {};
    static int zaehler[4097];
    // Drawn numbers may be refused: any answer is right, the sanitizers
    // judge what each call does with them.
    switch (in.Byte() % 32) {
    case 0: {
        const int n = in.Int();
        static_cast<void>(f.Perzentil(n, in.Double(), A, stufen));
        break;
    }
    case 1: {
        const int n = in.Int();
        static_cast<void>(f.BayerPerzentil(n, in.Double(), A, stufen));
        break;
    }
    case 2: {
        const int n = in.Int();
        static_cast<void>(f.Histogramm(n, A, in.Int() % 4097, zaehler));
        break;
    }
    case 3: {
        const int max = in.Int();
        static_cast<void>(f.ShadingVerstaerkungsbildBerechnen(max, in.Int(), A, B));
        break;
    }
    case 4: {
        const int s = in.Int();
        static_cast<void>(f.ClusterungNachMethode(s, A, B, in.Byte() % 3));
        break;
    }
    case 5: {
        // Labels of a few regions, so that the merge has work.
        Bild labels(8, 8, in.Byte(), 3);
        int anzahl = 0;
        static_cast<void>(f.MinimaClusterVereinigungBild(A, in.Int(), &labels.m, &anzahl, B, 0));
        break;
    }
    case 6: {
        const int s = in.Int(), t = in.Int();
        static_cast<void>(f.Schwellwert(s, t, in.Int(), A, 0));
        break;
    }
    case 7: {
        const int s = in.Int();
        static_cast<void>(f.GrauwertShiftLinksBegrenzt(s, in.Int(), A));
        break;
    }
    case 8: {
        const int s = in.Int();
        static_cast<void>(f.GrauwertShiftRechts(s, A, in.Int()));
        break;
    }
    case 9: {
        const int o = in.Int(), m = in.Int();
        static_cast<void>(f.GrauwertAdditionBegrenzt(o, m, A, in.Int()));
        break;
    }
    case 10:
        static_cast<void>(f.Invertierung(in.Int(), A));
        break;
    case 11: {
        const int z = in.Int(), s = in.Int();
        static_cast<void>(f.KehrwertBild(z, s, A, in.Int()));
        break;
    }
    case 12:
        static_cast<void>(f.BildGewichtetUeberlagern(in.Int(), A, B));
        break;
    case 13: {
        const int k = in.Int();
        static_cast<void>(f.BildVerhaeltnis(k, in.Int(), A, B));
        break;
    }
    case 14:
        static_cast<void>(f.BildProduktShift(in.Int(), A, B));
        break;
    case 15:
        static_cast<void>(f.WurzelNormierung(in.Int(), 0, A, B));
        break;
    case 16: {
        const int o = in.Int();
        static_cast<void>(f.DifferenzX(o, in.Int(), A, B));
        break;
    }
    case 17: {
        const int s = in.Int(), y = in.Int();
        static_cast<void>(f.Unterabtasten(s, y, in.Int(), C, A));
        break;
    }
    case 18: {
        const int s = in.Int(), y = in.Int();
        static_cast<void>(f.BinningMittelBayer(s, y, in.Int(), C, A));
        break;
    }
    case 19: {
        const int s = in.Int(), y = in.Int();
        static_cast<void>(f.ZellenAuswahlBayer(s, y, in.Int(), C, A));
        break;
    }
    case 20: {
        const int p = in.Int();
        static_cast<void>(f.HalbierenBayer(p, C, A, in.Int()));
        break;
    }
    case 21:
        static_cast<void>(f.KantenMass(A, B, in.Int()));
        break;
    case 22:
        static_cast<void>(f.ZeilenRotation(in.Int(), A));
        break;
    case 23:
        static_cast<void>(f.SpaltenRotation(in.Int(), A));
        break;
    case 24:
        static_cast<void>(f.FFTBetragsSpektrum(C, D, in.Int()));
        break;
    case 25:
        static_cast<void>(f.WaveletTransformation2D(C, D, in.Int()));
        break;
    case 26:
        static_cast<void>(f.KruemmungsGlaettungMitOffset(in.Int(), A, B, in.Int()));
        break;
    case 27: {
        const int r = in.Int(), k = in.Int(), lo = in.Int();
        static_cast<void>(f.ExtremaRichtungen(r, k, lo, in.Int(), A, B));
        break;
    }
    case 28:
        static_cast<void>(f.GaussZeilenFilterBild(in.Int(), C, D, 0));
        break;
    case 29:
        f.SetGwMax(in.Int());
        break;
    case 30:
        static_cast<void>(f.SetAnzahlThreads(in.Int()));
        break;
    default:
        Setzen(f, in);
        break;
    }
}

void Interpolation(RalixInterpolationsInterface1& f, Bilder& b, Leser& in)
{
    CI2Matrix* A = &b.a.m;
    CI2Matrix* B = &b.b.m;
    // Drawn numbers may be refused (see above).
    switch (in.Byte() % 4) {
    case 0: {
        // Bit depths outside 1 .. 16 are refused elsewhere; the chunks and
        // the blocks' numbers are what is tried here.
        int offset = 0;
        const int bits = 1 + in.Byte() % 16;
        static_cast<void>(f.LNCFilter16Bit(17, &b.e.m, &offset, bits, in.Double()));
        break;
    }
    case 1: {
        static const int kFilter[] = {6002, 6003, 6004, 6005, 6007, 6008, 6009, 6010, 6011, 6016, 6017, 6018, 6019, 6020, 6021, 1};
        CBereich_Offset bereich;
        static_cast<void>(bereich.InitMitOffset(0, 0, 7, 7, 0));  // cannot fail
        static_cast<void>(f.RauschFilterEbeneBereich(kFilter[in.Byte() % 16], &bereich, A, B));
        break;
    }
    case 2: {
        static const int kSchaerfe[] = {11002, 11003, 11004, 11005, 11006, 11007, 11008, 11009,
                                        11010, 11011, 11012, 11013, 11014, 11015, 11102, 1};
        static_cast<void>(f.SchaerfeFilterEbeneKopie(kSchaerfe[in.Byte() % 16], A, B));
        break;
    }
    default:
        Setzen(f, in);
        break;
    }
}

void Stern(SiemensSternAnalyseInterface1& f, Bilder& b, Leser& in)
{
    int anzahl = 0, radien[16] = {}, kontraste[16] = {};
    double statistik[4] = {};
    // Drawn numbers may be refused (see above).
    switch (in.Byte() % 5) {
    case 0:
        static_cast<void>(f.ZentrumBestimmen(&b.c.m, in.Byte() % 5));
        break;
    case 1:
        static_cast<void>(f.KontrastPolarbild(&b.c.m, &b.d.m, 0));
        break;
    case 2:
        static_cast<void>(f.KontrastProfil(&b.c.m, 16, &anzahl, radien, kontraste, in.Byte() % 2));
        break;
    case 3:
        static_cast<void>(f.AufloesungBestimmen(&b.c.m, &b.d.m, statistik, 0));
        break;
    default: {
        // The geometry block of the star's centre and outer point, whose
        // distance sizes the polar image's columns.
        Setzen(f, in);
        break;
    }
    }
}

void Piezo(RalixPiezoScanKalibrierungsInterface1& f, Bilder& b, Leser& in)
{
    switch (in.Byte() % 3) {
    case 0:
        f.zweites->SetzeArbeitsbilder(&b.c.m, &b.d.m);
        f.zweites->SchwellenKalibrierung();
        break;
    case 1:
        f.erstes->SetzeArbeitsbilder(&b.c.m, &b.d.m);
        f.erstes->SchwellenKalibrierung();
        break;
    default:
        Setzen(f, in);
        break;
    }
}

void Farbe(RalixFarbmanagementInterface1& f, Leser& in)
{
    DVektor v(0);
    FarbTripelVektor cmf(3);
    FarbTripel xyz;
    const double T = in.Double();
    // Drawn numbers may be refused (see above).
    switch (in.Byte() % 6) {
    case 0: {
        const int a = in.Int(), e = in.Int();
        static_cast<void>(f.ErzeugePlanckSpektrum(T, a, e, in.Int(), v));
        break;
    }
    case 1: {
        const int a = in.Int(), e = in.Int();
        static_cast<void>(f.ErzeugeTageslichtSpektrum(T, a, e, in.Int(), v));
        break;
    }
    case 2: {
        const double a = in.Double(), e = in.Double();
        PlanckSpektrum(T, a, e, in.Double(), v);
        break;
    }
    case 3: {
        const double a = in.Double(), e = in.Double();
        TageslichtXYZ(T, a, e, in.Double(), cmf, xyz);
        break;
    }
    case 4: {
        const double a = in.Double(), e = in.Double();
        PlanckXYZ(T, a, e, in.Double(), cmf, xyz);
        break;
    }
    default: {
        double t = 0;
        const double a = in.Double(), e = in.Double();
        FarbtemperaturPlanckWinkel(t, a, e, in.Double(), cmf, CIE_XYZ(1, 1, 1));
        break;
    }
    }
}

void Filter(Bilder& b, Leser& in)
{
    CBereich_Offset bereich;
    static_cast<void>(bereich.InitMitOffset(0, 0, 7, 7, 0));  // cannot fail
    switch (in.Byte() % 3) {
    case 0: {
        CNoisefilterSUSAN s;
        const int g = in.Int(), m = in.Int();
        const double t = in.Double();
        s.SetParameter(g, m, t, in.Int());
        s.FilterungEbene(&bereich, &b.a.m, &b.b.m);
        s.Filterung(&bereich, &b.a.m, &b.b.m);
        break;
    }
    case 1: {
        ZusammenhangsMittelFilter z;
        const int g = in.Int();
        const double x = in.Double();
        const int w = in.Int();
        z.SetParameter(g, x, w, in.Byte() & 1, in.Double());
        z.Filterung(&bereich, &b.a.m, &b.b.m);
        break;
    }
    default: {
        DaempfungsLut000 lut;
        // Only a fault counts here: a refused size is an answer like any other.
        static_cast<void>(lut.Init(in.Int()));
        static_cast<void>(lut.Update(in.Int()));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    Leser in(data, size);
    Bilder bilder(in);
    std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
    std::unique_ptr<RalixInterpolationsInterface1> interpolation;
    std::unique_ptr<SiemensSternAnalyseInterface1> stern;
    std::unique_ptr<RalixPiezoScanKalibrierungsInterface1> piezo;
    RalixFarbmanagementInterface1 farbe;
    // A few steps: settings first take effect in the operations after them.
    for (int schritt = 0; schritt < 8 && !in.Leer(); ++schritt) {
        try {
            switch (in.Byte() % 6) {
            case 0:
                Bildalgorithmen(*bild, bilder, in);
                break;
            case 1:
                if (!interpolation)
                    interpolation.reset(ErzeugeRalixInterpolationsInterface1(0x3fff));
                Interpolation(*interpolation, bilder, in);
                break;
            case 2:
                if (!stern)
                    stern.reset(ErzeugeSiemensSternAnalyseInterface1());
                Stern(*stern, bilder, in);
                break;
            case 3:
                if (!piezo)
                    piezo.reset(ErzeugeRalixPiezoScanKalibrierungsInterface1(0));
                Piezo(*piezo, bilder, in);
                break;
            case 4:
                Farbe(farbe, in);
                break;
            default:
                Filter(bilder, in);
                break;
            }
        } catch (int) {
            // A code some operations throw by design (the image-algorithm
            // facade passes its algorithms' codes on).
        } catch (const std::bad_alloc&) {
            // That facade passes allocation failures on as well; under the
            // fuzzer's malloc limit an allocation too large to be needed is
            // reported before it could fail.
        }
    }
    return 0;
}
