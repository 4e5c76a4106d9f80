#include "ToneTables.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungInterface1.h"
#include "CTimeTable.h"
#include "ListenWerte.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets a LUT block's curve type (0 identity, 2 normalised power curve of
// double 2) and leaves its other values as they are.
void SetzeLutTyp(BildAlgorithmenInterface1& alg, int block, int typ, double exponent = 1.0)
{
    int ni = 0, nd = 0;
    EXPECT_EQ(0, alg.PrmGroesse(block, &ni, &nd));
    std::vector<int> iw(ni + 1);
    std::vector<double> dw(nd + 1);
    alg.HolePrmWerte(block, iw.data(), dw.data());
    iw[0] = typ;
    dw[2] = exponent;
    EXPECT_EQ(0, alg.SetzePrmWerte(block, iw.data(), dw.data()));
}

std::vector<int> PotenzKurve(int n, double x)
{
    std::vector<int> t(n + 1);
    for (int i = 0; i <= n; ++i)
        t[i] = std::min<int>(n, int(std::lround(std::pow(double(i) / n, x) * n)));
    return t;
}

std::vector<int> Als(const uint16_t* t, int n)
{
    return std::vector<int>(t, t + n + 1);
}

int Eintraege(const CTimeTable& log, const char* label)
{
    int k = 0;
    for (int i = 0; i < log.Size(); ++i)
        k += std::string(log.label[i]) == label;
    return k;
}

// Counts the facade's allocations and fails the one whose number is set.
struct Zaehler {
    static inline int anzahl = 0;
    static inline int scheitern = -1;
    static void* Allokieren(std::size_t bytes)
    {
        return anzahl++ == scheitern ? nullptr : std::malloc(bytes);
    }
};

class ToneTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Zaehler::anzahl = 0;
        Zaehler::scheitern = -1;
        alt = SetzeEntwicklungAllokierer(&Zaehler::Allokieren);
        for (int b = 1400; b <= 1402; ++b)
            SetzeLutTyp(alg, b, 0);
    }
    void TearDown() override { SetzeEntwicklungAllokierer(alt); }

    LutEinstellungen Potenz(int M, double exponent, int kehrwert)
    {
        LutEinstellungen e;
        e.maximum = M;
        e.exponent = exponent;
        e.kehrwert = kehrwert;
        return e;
    }

    BildAlgorithmenInterface1 alg;
    CTimeTable log;
    ToneTables t;
    EntwicklungAllokierer alt = nullptr;
};

TEST_F(ToneTablesTest, OutputTableIsThePowerCurveAndItsTwinAndInverse)
{
    ASSERT_EQ(t.UpdateLuts(Potenz(255, 2.0, 1), alg, &log), 0);
    const auto kurve = PotenzKurve(255, 0.5);
    EXPECT_EQ(Als(t.AusgabeLut.get(), 255), kurve);
    EXPECT_EQ(Als(t.AusgabeLut8.get(), 255), kurve);
    for (int i = 0; i <= 255; ++i) {
        int j = 0;
        while (j < 255 && kurve[j] < i)
            ++j;
        ASSERT_EQ(t.AusgabeLutInvers[i], j) << i;
    }
    EXPECT_EQ(Eintraege(log, "UpdateLuts"), 1);

    // A second refresh with the same settings builds nothing and still logs.
    const uint16_t* vorher = t.AusgabeLut.get();
    const int allokiert = Zaehler::anzahl;
    ASSERT_EQ(t.UpdateLuts(Potenz(255, 2.0, 1), alg, &log), 0);
    EXPECT_EQ(Zaehler::anzahl, allokiert);
    EXPECT_EQ(t.AusgabeLut.get(), vorher);
    EXPECT_EQ(Eintraege(log, "UpdateLuts"), 2);
}

TEST_F(ToneTablesTest, OutputTableFollowsSettingsBlocksAndOrder)
{
    // An exponent not above 0 counts as 1.
    ASSERT_EQ(t.UpdateLuts(Potenz(1023, -1.0, 0), alg, &log), 0);
    EXPECT_EQ(Als(t.AusgabeLut.get(), 1023), PotenzKurve(1023, 1.0));

    // A changed block 1400 is rebuilt; the curve goes before it, or after it
    // with int 13 set.
    SetzeLutTyp(alg, 1400, 2, 2.0);
    LutEinstellungen e = Potenz(1023, 0.5, 0);
    ASSERT_EQ(t.UpdateLuts(e, alg, &log), 0);
    const auto lut = Als(t.Lut.get(), 1023);
    const auto kurve = Als(t.TonKurve.get(), 1023);
    EXPECT_EQ(lut, PotenzKurve(1023, 2.0));
    for (int i = 0; i <= 1023; ++i)
        ASSERT_EQ(t.AusgabeLut[i], lut[kurve[i]]) << i;
    e.kurveNachLut = 1;
    ASSERT_EQ(t.UpdateLuts(e, alg, &log), 0);
    for (int i = 0; i <= 1023; ++i)
        ASSERT_EQ(t.AusgabeLut[i], kurve[lut[i]]) << i;

    // The sRGB-like curve for any other kind.
    e.kurve = 1;
    ASSERT_EQ(t.UpdateLuts(e, alg, &log), 0);
    std::vector<uint16_t> srgb(1024);
    alg.SRGBKurve(1023, srgb.data(), 0.0);
    EXPECT_EQ(Als(t.TonKurve.get(), 1023), std::vector<int>(srgb.begin(), srgb.end()));
}

TEST_F(ToneTablesTest, GettersCopyOnlyIntoRoomEnough)
{
    std::vector<int> werte(16384, -7);
    int anzahl = 0;
    ASSERT_EQ(t.HoleAusgabeLut(Potenz(16383, 1.0, 0), alg, &log, 16383, &anzahl, werte.data()), 0);
    EXPECT_EQ(anzahl, -16383);
    EXPECT_EQ(werte[0], -7);
    EXPECT_EQ(werte[16383], -7);
    ASSERT_EQ(t.HoleAusgabeLut(Potenz(16383, 1.0, 0), alg, &log, 16384, &anzahl, werte.data()), 0);
    EXPECT_EQ(anzahl, 16384);
    EXPECT_EQ(werte[16383], 16383);

    std::vector<int> a(256), b(256), c(256), d(256);
    ASSERT_EQ(t.HoleAusgabeLuts(Potenz(255, 2.0, 0), alg, &log, 256, &anzahl, a.data(), b.data(), c.data(),
                                d.data()),
              0);
    EXPECT_EQ(anzahl, 256);
    EXPECT_EQ(b, PotenzKurve(255, 2.0));
    EXPECT_EQ(d, PotenzKurve(255, 2.0));
    EXPECT_EQ(a[200], 200);

    uint16_t* aus = nullptr;
    uint16_t* inv = nullptr;
    int groesse = 0;
    t.HoleLutZeiger(&aus, &inv, &groesse);
    EXPECT_EQ(aus, t.AusgabeLut.get());
    EXPECT_EQ(inv, t.AusgabeLutInvers.get());
    EXPECT_EQ(groesse, 255);
}

// With a maximum of 0 the first and third tables keep the sizes of their last
// builds, which may differ; the getter reads the third no further than it
// reaches.
TEST_F(ToneTablesTest, ThirdTableOfAnotherSizeIsReadWithinItself)
{
    ASSERT_EQ(t.UpdateLuts(Potenz(1023, 1.0, 0), alg, &log), 0);
    LutEinstellungen e = Potenz(255, 1.0, 0);
    e.mitLut3 = 1;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    ASSERT_EQ(t.UpdateLuts(Potenz(0, 1.0, 0), alg, &log), 0);
    ASSERT_EQ(t.LutGroesse, 1023);
    ASSERT_EQ(t.Lut3Groesse, 255);
    std::vector<int> a(1024), b(1024), c(1024, -1), d(1024);
    int anzahl = 0;
    ASSERT_EQ(t.HoleAusgabeLuts(Potenz(0, 1.0, 0), alg, &log, 1024, &anzahl, a.data(), b.data(), c.data(), d.data()),
              0);
    EXPECT_EQ(anzahl, 1024);
    EXPECT_EQ(c[100], 100);
    EXPECT_EQ(c[1023], 255);
    EXPECT_EQ(b[1023], 255);
}

TEST_F(ToneTablesTest, SizesBelowOneOrBeyondSixteenBitsAreRefused)
{
    int anzahl = 5;
    std::vector<int> werte(4);
    EXPECT_EQ(t.UpdateLuts(Potenz(0, 1.0, 0), alg, &log), 2);
    EXPECT_EQ(t.BaueLutKette(Potenz(-5, 1.0, 0), alg), 2);
    EXPECT_EQ(t.HoleAusgabeLut(Potenz(0, 1.0, 0), alg, &log, 4, &anzahl, werte.data()), 2);
    EXPECT_EQ(t.UpdateLuts(Potenz(70000, 1.0, 0), alg, &log), 2);
    LutEinstellungen e = Potenz(65535, 1.0, 0);
    e.gamutOffset = 10;
    EXPECT_EQ(t.UpdateLutCG(e, alg, &log), 2);
    EXPECT_EQ(Eintraege(log, "UpdateLuts"), 0);
    EXPECT_EQ(Zaehler::anzahl, 0);
    // A table of size 0 copies nothing.
    EXPECT_EQ(ToneTables::Kopieren(0, nullptr, 10, &anzahl, werte.data()), 0);
    EXPECT_EQ(anzahl, 0);
}

// Fresh blocks filled with a byte of the test's choosing, so that a table
// that reads what an allocation left differs between two fills (0x01 and
// 0x07 give entries below the tables' last index, which no clamp hides).
struct Fuellung {
    static inline unsigned char byte = 0;
    static void* Allokieren(std::size_t bytes)
    {
        void* p = std::malloc(bytes);
        if (p)
            std::memset(p, byte, bytes);
        return p;
    }
};

// Curve types the block builder writes only in part (the 8-bit curves, 256
// entries of a larger table): every composed and raw table must be the same
// whatever the memory held. A type it does not know is refused by the
// refresh that builds from its block, before any table changes.
TEST_F(ToneTablesTest, TablesOfCurvesThatWriteLittleDoNotDependOnFreshMemory)
{
    struct Fall {
        int block;
        int typ;
    };
    const Fall faelle[] = {{1400, INT_MAX}, {1400, INT_MIN}, {1400, -1}, {1400, 17}, {1400, 14}, {1400, 16},
                           {1401, 17},      {1401, 16},      {1402, INT_MAX}, {1402, -1}, {1402, 13}, {1402, 14},
                           {1402, 16},      {1403, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "block " << f.block << " type " << f.typ);
        std::vector<int> aus[2], roh[2], gamut[2];
        for (int k = 0; k < 2; ++k) {
            BildAlgorithmenInterface1 a;
            for (int b = 1400; b <= 1402; ++b)
                SetzeLutTyp(a, b, 0);
            SetzeLutTyp(a, f.block, f.typ);
            Fuellung::byte = k == 0 ? 0x01 : 0x07;
            SetzeEntwicklungAllokierer(&Fuellung::Allokieren);
            ToneTables tt;
            LutEinstellungen e = Potenz(4095, 1.0, 0);
            e.mitLut3 = 1;
            e.gamutOffset = 100;
            e.gamutParameter = 3;
            if (f.block < 1403 && !ToneTables::KurvenArtBekannt(f.typ)) {
                const int r = f.block == 1401 ? tt.BaueLutKette(e, a) : tt.UpdateLuts(e, a, nullptr);
                SetzeEntwicklungAllokierer(&Zaehler::Allokieren);
                EXPECT_EQ(r, 2);
                EXPECT_FALSE(f.block == 1401 ? bool(tt.Lut2) : bool(tt.AusgabeLut));
                continue;
            }
            ASSERT_EQ(tt.UpdateLuts(e, a, nullptr), 0);
            ASSERT_EQ(tt.BaueLutKette(e, a), 0);
            ASSERT_EQ(tt.UpdateLutCG(e, a, nullptr), 0);
            SetzeEntwicklungAllokierer(&Zaehler::Allokieren);
            aus[k] = Als(tt.AusgabeLut.get(), tt.LutGroesse);
            aus[k].insert(aus[k].end(), tt.AusgabeLutInvers.get(), tt.AusgabeLutInvers.get() + tt.LutGroesse + 1);
            roh[k] = Als(tt.BmLut.get(), tt.Lut2Groesse);
            ASSERT_EQ(tt.Lut4Groesse, 4195);
            gamut[k] = Als(tt.Lut4.get(), tt.Lut4Groesse);
        }
        EXPECT_EQ(aus[0], aus[1]);
        EXPECT_EQ(roh[0], roh[1]);
        EXPECT_EQ(gamut[0], gamut[1]);
    }
}

// The 8-bit curves write 256 entries whatever the maximum: a table built for
// a maximum below 255 must still hold them (the sanitizer build sees a
// shorter one).
TEST_F(ToneTablesTest, EightBitCurvesFitTablesOfSmallMaxima)
{
    for (int block : {1400, 1401, 1402})
        for (int typ : {14, 16})
            for (int maximum : {1, 100, 254}) {
                SCOPED_TRACE(testing::Message() << "block " << block << " type " << typ << " maximum " << maximum);
                BildAlgorithmenInterface1 a;
                for (int b = 1400; b <= 1402; ++b)
                    SetzeLutTyp(a, b, 0);
                SetzeLutTyp(a, block, typ);
                ToneTables tt;
                LutEinstellungen e = Potenz(maximum, 1.0, 0);
                e.mitLut3 = 1;
                ASSERT_EQ(tt.UpdateLuts(e, a, nullptr), 0);
                ASSERT_EQ(tt.BaueLutKette(e, a), 0);
            }
}

TEST_F(ToneTablesTest, RawTableComposesCurveStretchAndThirdTable)
{
    const int n = 4095;
    SetzeLutTyp(alg, 1401, 2, 2.0);
    LutEinstellungen e = Potenz(n, 2.0, 1);
    e.mitKurve = 1;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    const auto lut2 = Als(t.Lut2.get(), n);
    const auto kurve = Als(t.TonKurve.get(), n);
    for (int i = 0; i <= n; ++i)
        ASSERT_EQ(t.BmLut[i], lut2[kurve[i]]) << i;

    // Black level stretched away: from B on the table runs over the whole
    // range.
    e.strecken = 1;
    e.schwarzwert = 1000;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    EXPECT_EQ(t.BmStreckPunkt, 1000);
    const double s = double(n) / (n - 1000);
    for (int i = 0; i <= n; ++i) {
        const double p = (i - 1000) * s + 0.5;
        const int q = p <= 0 ? 0 : p >= n ? n : int(p);
        ASSERT_EQ(t.BmLut[i], lut2[kurve[q]]) << i;
    }

    // With the third table last.
    SetzeLutTyp(alg, 1402, 2, 0.5);
    e.mitLut3 = 1;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    const auto lut3 = Als(t.Lut3.get(), n);
    EXPECT_EQ(lut3, PotenzKurve(n, 0.5));
    EXPECT_EQ(t.BmLut[n], lut3[lut2[kurve[n]]]);
    EXPECT_EQ(t.BmLut[2000], lut3[lut2[kurve[int((2000 - 1000) * s + 0.5)]]]);

    // Unchanged settings build nothing.
    const int allokiert = Zaehler::anzahl;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    EXPECT_EQ(Zaehler::anzahl, allokiert);
}

TEST_F(ToneTablesTest, BlackLevelAtTheLastIndexMovesTheStretchPointPastIt)
{
    const int n = 1023;
    LutEinstellungen e = Potenz(n, 1.0, 0);
    e.strecken = 1;
    e.schwarzwert = n;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    EXPECT_EQ(t.BmStreckPunkt, n + 1);
    for (int i = 0; i <= n; ++i)
        ASSERT_EQ(t.BmLut[i], n) << i;
    const int allokiert = Zaehler::anzahl;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    EXPECT_EQ(Zaehler::anzahl, allokiert);
}

// The output and raw tables share the tone curve; when they keep different
// sizes (a maximum of 0 leaves each at its last one) each must read a curve
// of its own length.
TEST_F(ToneTablesTest, SharedCurveFollowsTheReadersSize)
{
    ASSERT_EQ(t.UpdateLuts(Potenz(255, 1.0, 0), alg, &log), 0);
    LutEinstellungen e = Potenz(1023, 1.0, 0);
    e.mitKurve = 1;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    ASSERT_EQ(t.UpdateLuts(Potenz(0, 1.0, 0), alg, &log), 0);
    EXPECT_EQ(t.LutGroesse, 255);
    e.maximum = 0;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    EXPECT_EQ(t.Lut2Groesse, 1023);
    EXPECT_EQ(Als(t.BmLut.get(), 1023), PotenzKurve(1023, 1.0));
}

TEST_F(ToneTablesTest, GamutTableTakesItsCurveFromTheHeadroom)
{
    LutEinstellungen e = Potenz(16383, 1.0, 0);
    e.gamutOffset = 1000;
    e.gamutParameter = 300;
    std::vector<int> werte(20000);
    int anzahl = 0;
    // Not built yet and not flagged: nothing to copy.
    ASSERT_EQ(t.HoleGamutLut(e, alg, &log, 20000, &anzahl, werte.data()), 0);
    EXPECT_EQ(anzahl, 0);

    ASSERT_EQ(t.UpdateLutCG(e, alg, &log), 0);
    EXPECT_EQ(t.Lut4Groesse, 17383);
    int iw[2] = {};
    double dw[40] = {};
    alg.HolePrmWerte(1403, iw, dw);
    EXPECT_EQ(iw[0], 9);
    EXPECT_DOUBLE_EQ(dw[3], 300.0 / 16383);
    EXPECT_DOUBLE_EQ(dw[4], 1000.0 / 300);
    EXPECT_DOUBLE_EQ(dw[8], 2000.0 / 16383);
    EXPECT_FALSE(alg.PrmGeaendert(1403));
    std::vector<uint16_t> erwartet(17384);
    alg.LutAusParameterBlock(17383, erwartet.data(), 3);
    EXPECT_EQ(Als(t.Lut4.get(), 17383), std::vector<int>(erwartet.begin(), erwartet.end()));
    EXPECT_EQ(Eintraege(log, "UpdateLutCG"), 1);

    // The headroom's floor and the knee below it: g 0 counts as 2, the knee
    // as 1; the table keeps the raw size M + g.
    e.gamutOffset = 0;
    e.gamutParameter = 5;
    ASSERT_EQ(t.UpdateLutCG(e, alg, &log), 0);
    EXPECT_EQ(t.Lut4Groesse, 16383);
    alg.HolePrmWerte(1403, iw, dw);
    EXPECT_DOUBLE_EQ(dw[3], 1.0 / 16383);
    EXPECT_DOUBLE_EQ(dw[4], 2.0);

    // Raw-table refresh with int 25 builds it too, then the getter copies it.
    e.gamutOffset = 8;
    e.mitLut4 = 1;
    ASSERT_EQ(t.BaueLutKette(e, alg), 0);
    EXPECT_EQ(t.Lut4Groesse, 16391);
    ASSERT_EQ(t.HoleGamutLut(e, alg, &log, 20000, &anzahl, werte.data()), 0);
    EXPECT_EQ(anzahl, 16392);
    EXPECT_EQ(werte[16391], t.Lut4[16391]);
}

TEST_F(ToneTablesTest, WhiteTableRoundTrips)
{
    int maximum = -1;
    std::vector<uint16_t> w(256, 9);
    EXPECT_EQ(t.HoleI1Lut(&maximum, w.data()), 2);
    EXPECT_EQ(maximum, -1);
    EXPECT_EQ(w[0], 9);
    std::vector<uint16_t> ein(256);
    for (int i = 0; i < 256; ++i)
        ein[i] = uint16_t(i * 64 + 3);
    ASSERT_EQ(t.SetzeI1Lut(16383, ein.data()), 0);
    ASSERT_EQ(t.HoleI1Lut(&maximum, w.data()), 0);
    EXPECT_EQ(maximum, 16383);
    EXPECT_EQ(w, ein);
}

// Every allocation of a refresh in turn fails: the refresh reports 6, logs
// nothing, and the next refresh builds the same tables as an undisturbed one.
TEST_F(ToneTablesTest, FailedAllocationGivesSixAndTheNextCallRetries)
{
    LutEinstellungen e = Potenz(1023, 2.0, 1);
    e.mitKurve = 1;
    e.strecken = 1;
    e.schwarzwert = 64;
    e.mitLut3 = 1;
    e.mitLut4 = 1;
    e.gamutOffset = 100;
    SetzeLutTyp(alg, 1402, 2, 1.5);
    ToneTables ref;
    ASSERT_EQ(ref.UpdateLuts(e, alg, nullptr), 0);
    ASSERT_EQ(ref.BaueLutKette(e, alg), 0);
    ASSERT_EQ(ref.UpdateLutCG(e, alg, nullptr), 0);
    const int gesamt = Zaehler::anzahl;
    ASSERT_GT(gesamt, 8);

    for (int k = 0; k < gesamt; ++k) {
        ToneTables tt;
        CTimeTable l;
        Zaehler::anzahl = 0;
        Zaehler::scheitern = k;
        int r = tt.UpdateLuts(e, alg, &l);
        EXPECT_EQ(Eintraege(l, "UpdateLuts"), r == 0 ? 1 : 0) << k;
        if (r == 0)
            r = tt.BaueLutKette(e, alg);
        if (r == 0)
            r = tt.UpdateLutCG(e, alg, &l);
        EXPECT_EQ(r, 6) << "allocation " << k;
        Zaehler::scheitern = -1;
        ASSERT_EQ(tt.UpdateLuts(e, alg, &l), 0) << k;
        ASSERT_EQ(tt.BaueLutKette(e, alg), 0) << k;
        ASSERT_EQ(tt.UpdateLutCG(e, alg, &l), 0) << k;
        EXPECT_EQ(Als(tt.AusgabeLut.get(), 1023), Als(ref.AusgabeLut.get(), 1023)) << k;
        EXPECT_EQ(Als(tt.AusgabeLut8.get(), 1023), Als(ref.AusgabeLut8.get(), 1023)) << k;
        EXPECT_EQ(Als(tt.AusgabeLutInvers.get(), 1023), Als(ref.AusgabeLutInvers.get(), 1023)) << k;
        EXPECT_EQ(Als(tt.BmLut.get(), 1023), Als(ref.BmLut.get(), 1023)) << k;
        EXPECT_EQ(Als(tt.Lut4.get(), 1123), Als(ref.Lut4.get(), 1123)) << k;
    }
    // A failing white table leaves none behind.
    ToneTables tt;
    Zaehler::scheitern = Zaehler::anzahl = 0;
    std::vector<uint16_t> w(256, 1);
    EXPECT_EQ(tt.SetzeI1Lut(255, w.data()), 6);
    int m = 0;
    EXPECT_EQ(tt.HoleI1Lut(&m, w.data()), 2);
}

}  // namespace

namespace {

// Through the facade: the image correction block's defaults (maximum 16383,
// the sRGB-like curve) and its timing log.
TEST(ToneTablesFacade, OutputTableFromTheCorrectionBlock)
{
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    std::vector<int> werte(16384, -1);
    int anzahl = 0;
    ASSERT_EQ(be->HoleAusgabeLut(16383, &anzahl, werte.data()), 0);
    EXPECT_EQ(anzahl, -16383);
    EXPECT_EQ(werte[5], -1);
    ASSERT_EQ(be->HoleAusgabeLut(16384, &anzahl, werte.data()), 0);
    EXPECT_EQ(anzahl, 16384);
    std::vector<uint16_t> srgb(16384);
    be->BildAlgorithmen->SRGBKurve(16383, srgb.data(), 0.0);
    EXPECT_EQ(werte, std::vector<int>(srgb.begin(), srgb.end()));
    EXPECT_EQ(Eintraege(*be->HoleZeitprotokoll(), "UpdateLuts"), 2);

    // Power curve of 2.0 taken as its reciprocal.
    be->BildKorrekturInt[1] = 0;
    be->BildKorrekturInt[2] = 255;
    be->BildKorrekturInt[10] = 1;
    be->BildKorrekturDouble[3] = 2.0;
    ASSERT_EQ(be->UpdateLuts(), 0);
    uint16_t* aus = nullptr;
    uint16_t* inv = nullptr;
    int groesse = 0;
    EXPECT_EQ(0, be->HoleLutZeiger(&aus, &inv, &groesse));
    ASSERT_EQ(groesse, 255);
    EXPECT_EQ(Als(aus, 255), PotenzKurve(255, 0.5));

    std::vector<uint16_t> w(256, 7), r(256);
    int maximum = 0;
    EXPECT_EQ(be->HoleI1Lut(&maximum, r.data()), 2);
    ASSERT_EQ(be->SetzeI1Lut(1023, w.data()), 0);
    ASSERT_EQ(be->HoleI1Lut(&maximum, r.data()), 0);
    EXPECT_EQ(maximum, 1023);
    EXPECT_EQ(r, w);
}


// Extreme values handed to the variant of a tone-table function through its
// strength table: a call the facade accepts leaves a facade that develops a
// frame the same way every time, whatever fresh memory holds; a call it
// refuses leaves the development as it was.
TEST(ToneTablesFacade, ExtremeCurveParametersAreRefusedOrDevelopTheSameEveryTime)
{
    constexpr int kSeite = 16;
    const std::vector<uint16_t> szene = fixtures::BayerMosaic(fixtures::MakeColourScene(kSeite, kSeite), 0);
    auto entwickeln = [&](BildEntwicklungInterface1& be, int lauf, int* code) {
        std::vector<uint16_t> mosaik = szene;
        CI2Matrix m{kSeite, kSeite, mosaik.data()};
        int beschreibung[11] = {0, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0};
        be.SetzePrmWerte(6000, beschreibung, nullptr);
        std::vector<uint8_t> aus(std::size_t(kSeite) * kSeite * 3, lauf % 2 ? 0x5a : 0xa5);
        C3I1Matrix rgb;
        rgb.rows = kSeite;
        rgb.columns = kSeite;
        rgb.data = aus.data();
        const EntwicklungAllokierer alt = SetzeEntwicklungAllokierer(&Fuellung::Allokieren);
        *code = be.ProcessingBM_I2_RGB_CI1(&m, &rgb);
        SetzeEntwicklungAllokierer(alt);
        return aus;
    };

    struct Fall {
        int fkt, spalte, iso, wert;
        double dwert;
        int code;
    };
    const double nan = std::nan(""), inf = HUGE_VAL;
    const Fall faelle[] = {
        {82, 0, 100, INT_MAX, nan, 2},     {82, -1, INT_MAX, INT_MAX, inf, 2}, {82, 0, INT_MIN, INT_MIN, -inf, 2},
        {82, 0, 0, -1, nan, 2},            {82, 0, 100, 17, 0.0, 2},           {82, INT_MAX, 100, 0, nan, 2},
        {82, INT_MIN, 100, 0, inf, 2},     {82, 0, INT_MAX, 0, inf, 0},        {82, -1, 100, 0, -inf, 0},
        {82, 0, 100, 14, nan, 0},          {82, 0, 100, 16, inf, 0},           {82, 0, 100, 13, -inf, 0},
        {72, 0, INT_MIN, INT_MAX, nan, 2}, {72, 0, 100, 16, 0.0, 0},           {14, 0, 100, INT_MIN, nan, 2},
        {14, 0, 100, 14, -inf, 0},         {14, -1, INT_MIN, 16, inf, 0},      {39, 0, 100, INT_MAX, inf, 2},
        {43, 0, 100, INT_MAX, nan, 2},     {43, 0, 100, 16, nan, 0},           {109, 0, 100, 5, nan, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "function " << f.fkt << " column " << f.spalte << " iso " << f.iso
                                        << " int " << f.wert << " double " << f.dwert);
        // Two facades given the same calls, their fresh memory filled
        // differently: the tables are built once and then kept, so memory
        // read unwritten shows between the facades.
        std::vector<uint8_t> erstes;
        for (int fuellung = 0; fuellung < 2; ++fuellung) {
            Fuellung::byte = fuellung ? 0x07 : 0x01;
            ProzessPrmListe2 liste;
            std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
            EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
            fixtures::ListeSetzen(*be, 13000, std::vector<std::array<int, 4>>{{37, 0, 208, 0}});
            std::vector<int> wahl(14, 0);
            wahl[2] = wahl[6] = -1;
            be->SetzePrmWerte(5000, wahl.data(), nullptr);
            int vorherCode = -1;
            const std::vector<uint8_t> vorher = entwickeln(*be, 0, &vorherCode);
            ASSERT_EQ(vorherCode, 0);

            std::vector<int> iw(64, f.wert);
            std::vector<double> dw(64, f.dwert);
            EXPECT_EQ(be->SetzeFktPrmWerteFuerIso(f.fkt, f.spalte, f.iso, iw.data(), dw.data()), f.code);
            for (int lauf = 1; lauf <= 4; ++lauf) {
                int code = -1;
                const std::vector<uint8_t> aus = entwickeln(*be, lauf, &code);
                EXPECT_EQ(code, 0) << "development " << lauf;
                if (f.code != 0)
                    EXPECT_EQ(aus, vorher) << "development " << lauf;
                else if (erstes.empty())
                    erstes = aus;
                else
                    EXPECT_EQ(aus, erstes) << "facade " << fuellung << ", development " << lauf;
            }
        }
    }
}

// The same curve types brought by a parameter text instead of the setter: a
// type the setter refuses must not develop a black frame with 0. The values
// are filed in the text through the block directly, as a text written by
// another program would hold them, and loaded as the function's variant.
TEST(ToneTablesFacade, CurveTypesFromATextPassTheSettersCheck)
{
    constexpr int kSeite = 16;
    const std::vector<uint16_t> szene = fixtures::BayerMosaic(fixtures::MakeColourScene(kSeite, kSeite), 0);
    const struct {
        int fkt, block, typ, code;
    } faelle[] = {{14, 1400, 17, 2}, {14, 1400, -1, 2}, {82, 1402, INT_MAX, 2}, {82, 1402, INT_MIN, 2},
                  {14, 1400, 0, 0}, {82, 1402, 0, 0}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "function " << f.fkt << " type " << f.typ);
        ProzessPrmListe2 liste;
        std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        fixtures::ListeSetzen(*be, 13000, std::vector<std::array<int, 4>>{{37, 0, 208, 0}});
        std::vector<int> wahl(14, 0);
        wahl[2] = wahl[6] = -1;
        be->SetzePrmWerte(5000, wahl.data(), nullptr);

        BildAlgorithmenInterface1& alg = *be->BildAlgorithmen;
        int ni = 0, nd = 0;
        EXPECT_EQ(0, alg.PrmGroesse(f.block, &ni, &nd));
        std::vector<int> iw(std::size_t(ni) + 1), alt;
        std::vector<double> dw(std::size_t(nd) + 1);
        alg.HolePrmWerte(f.block, iw.data(), dw.data());
        alt = iw;
        iw[0] = f.typ;
        EXPECT_EQ(0, alg.SetzePrmWerte(f.block, iw.data(), dw.data()));
        ASSERT_EQ(be->SchreibeFktPrmBlock(f.fkt, 3), 0);
        EXPECT_EQ(0, alg.SetzePrmWerte(f.block, alt.data(), dw.data()));
        EXPECT_EQ(be->SetzeFktPrmWerte(f.fkt, 4, iw.data(), dw.data()), f.code);

        ASSERT_EQ(be->LeseFktPrmBlock(f.fkt, 3), 0);
        std::vector<uint16_t> mosaik = szene;
        CI2Matrix m{kSeite, kSeite, mosaik.data()};
        int beschreibung[11] = {0, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0};
        be->SetzePrmWerte(6000, beschreibung, nullptr);
        std::vector<uint8_t> aus(std::size_t(kSeite) * kSeite * 3, 0xa5);
        C3I1Matrix rgb;
        rgb.rows = kSeite;
        rgb.columns = kSeite;
        rgb.data = aus.data();
        EXPECT_EQ(be->ProcessingBM_I2_RGB_CI1(&m, &rgb), f.code);
        if (f.code == 0) {
            EXPECT_NE(std::count(aus.begin(), aus.end(), uint8_t(0)), std::ptrdiff_t(aus.size()));
        }
    }
}

}  // namespace
