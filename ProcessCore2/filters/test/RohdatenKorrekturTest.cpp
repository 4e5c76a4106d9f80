#include "CKameraVerzeichnungskorrektur000.h"
#include "DualOutputNahtAngleichung.h"
#include "HFCreate000.h"
#include "TRGGBBitmap.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <vector>

using testsupport::Image;

TEST(DualOutputNahtAngleichung, FlatAndShortStripsStayAndTheFlatDensityReachesTheEnds)
{
    std::vector<uint16_t> flach(64 * 4, 500), kopie = flach;
    DualOutputNahtAngleichung(64, 4, flach.data(), 40, 2.6f);
    EXPECT_EQ(flach, kopie);
    std::vector<uint16_t> kurz(15 * 2);
    for (std::size_t i = 0; i < kurz.size(); ++i)
        kurz[i] = uint16_t(1000 + 3 * i);
    kopie = kurz;
    DualOutputNahtAngleichung(15, 2, kurz.data(), 10, 2.6f);
    EXPECT_EQ(kurz, kopie);

    // 32 x 1000 then 32 x 1010: every second in-band pixel of a parity takes
    // the other side's level, out to both ends.
    std::vector<uint16_t> stufe(64 * 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 64; ++c)
            stufe[std::size_t(r) * 64 + c] = c < 32 ? 1000 : 1010;
    DualOutputNahtAngleichungQuer(64, 2, stufe.data(), 40, 2.6f);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 64; ++c) {
            const bool rechtsErsetzt = c >= 32 && (c - 32) % 4 < 2;
            const bool linksErsetzt = c < 32 && (30 - (c & ~1)) % 4 == 0;
            const int soll = c < 32 ? (linksErsetzt ? 1010 : 1000) : (rechtsErsetzt ? 1000 : 1010);
            EXPECT_EQ(stufe[std::size_t(r) * 64 + c], soll) << r << " " << c;
        }
}

TEST(DualOutputNahtAngleichung, HotPixelsAreNeitherReplacedNorCopiedAndBadWindowsChangeNothing)
{
    std::vector<uint16_t> s(64 * 2);
    for (int c = 0; c < 64; ++c)
        s[std::size_t(c)] = s[64 + std::size_t(c)] = c < 32 ? 1000 : 1010;
    s[32] = 4000;  // at the seam, right side
    s[30] = 4000;  // first donor of the left side
    DualOutputNahtAngleichung(64, 2, s.data(), 40, 2.6f);
    EXPECT_EQ(s[32], 4000);
    EXPECT_EQ(s[30], 4000);
    for (uint16_t v : s)
        EXPECT_TRUE(v == 1000 || v == 1010 || v == 4000);
    for (int c : {1, 65}) {
        std::vector<uint16_t> t(64 * 2, 700), kopie;
        t[40] = 710;
        kopie = t;
        DualOutputNahtAngleichung(64, 2, t.data(), c, 2.6f);
        EXPECT_EQ(t, kopie) << c;
    }
}

TEST(DualOutputNahtAngleichung, WalksOfAnOddHalfRowStayInTheirRow)
{
    // Rows of 34 (half row 17) and 35 samples, flat but for guard samples
    // around the strip that lie within the band: a walk past a row's end
    // would write the strip's level into a guard or into the other pair.
    for (int L : {34, 35})
        for (bool quer : {false, true}) {
            const int zeilen = 4;
            std::vector<uint16_t> puffer(std::size_t(L) * zeilen + 2, 1001);
            uint16_t* strip = puffer.data() + 1;
            for (int r = 0; r < zeilen; ++r)
                for (int c = 0; c < L; ++c)
                    strip[r * L + c] = uint16_t(r < 2 ? 1000 : 1002);
            const std::vector<uint16_t> vorher = puffer;
            (quer ? DualOutputNahtAngleichungQuer : DualOutputNahtAngleichung)(L, zeilen, strip, 8, 3.0f);
            EXPECT_EQ(puffer, vorher) << L << " " << quer;
        }
}

namespace {

struct Ebenen {
    Image p[3];
    C3I2Matrizen m;
    Ebenen(int rows, int cols, uint16_t basis)
    {
        for (int k = 0; k < 3; ++k) {
            p[k] = Image(rows, cols);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    p[k].at(r, c) = uint16_t(basis + 100 * k + 10 * r + c);
        }
        m.Init(rows, cols, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
    }
};

} // namespace

TEST(CKameraVerzeichnungskorrektur000, IdentityModelCopiesAndFractionsBlendAsDesigned)
{
    const double K[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double k[5] = {0, 0, 0, 0, 0.5};
    CKameraVerzeichnungskorrektur000 v;
    v.SetKameraParameter(K, 0, k, 6, 5);
    EXPECT_EQ(v.verzeichnung[4], 0.0); // type 0 ignores k3
    Ebenen ein(5, 6, 1000), aus(5, 6, 0);
    EXPECT_EQ(v.KorrekturNaechsterNachbar(ein.m, aus.m), -1); // no tables yet
    ASSERT_EQ(v.TabellenBerechnen(), 0);
    ASSERT_EQ(v.KorrekturNaechsterNachbar(ein.m, aus.m), 0);
    for (int k2 = 0; k2 < 3; ++k2)
        EXPECT_EQ(aus.p[k2].samples, ein.p[k2].samples);

    // Fractions 256: the source sample alone; fractions 0: the mean of the
    // left and upper neighbours.
    for (int i = 0; i < 30; ++i)
        v.spaltenAnteil.data[i] = v.zeilenAnteil.data[i] = 256;
    ASSERT_EQ(v.KorrekturBilinear(ein.m, aus.m), 0);
    EXPECT_EQ(aus.p[0].samples, ein.p[0].samples);
    v.spaltenAnteil.data[2 * 6 + 3] = v.zeilenAnteil.data[2 * 6 + 3] = 0;
    v.KorrekturBilinear(ein.m, aus.m);
    EXPECT_EQ(aus.p[0].at(2, 3), (ein.p[0].at(1, 3) + ein.p[0].at(2, 2)) / 2);

    Ebenen falsch(5, 7, 0);
    EXPECT_EQ(v.KorrekturBilinear(falsch.m, aus.m), -1);
    EXPECT_EQ(v.KorrekturNaechsterNachbar(ein.m, falsch.m), -1);
}

TEST(CKameraVerzeichnungskorrektur000, PositionsOutsideClampToTheBorderSample)
{
    // Scale 2 and a strong barrel term push the outer source positions past
    // the right and lower edges: they take the border sample itself.
    CKameraVerzeichnungskorrektur000 v;
    Ebenen ein(5, 6, 1000), aus(5, 6, 0);
    const double weit[9] = {2, 0, 0, 0, 2, 0, 0, 0, 1};
    const double tonne[5] = {1.0, 0, 0, 0, 0};
    v.SetKameraParameter(weit, 0, tonne, 6, 5);
    ASSERT_EQ(v.TabellenBerechnen(), 0);
    ASSERT_EQ(v.KorrekturNaechsterNachbar(ein.m, aus.m), 0);
    EXPECT_EQ(aus.p[0].at(4, 5), ein.p[0].at(4, 5));
    for (int i = 0; i < 30; ++i) {
        EXPECT_GE(v.spaltenAnteil.data[i], 0);
        EXPECT_LE(v.spaltenAnteil.data[i], 511);
    }
    v.KorrekturBilinear(ein.m, aus.m);
    EXPECT_EQ(aus.p[1].at(4, 5), ein.p[1].at(4, 5));
}

TEST(HFCreate, BlocksOfRowsIntoASmallMosaic)
{
    Image bild(24, 8);
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 8; ++c)
            bild.at(r, c) = uint16_t(10 * r);
    CI2Matrix b = bild.view();
    Image aus(4, 8, 0xffff);
    CI2Matrix a = aus.view();
    CBereich_Offset bereich;
    bereich.top = 0;
    bereich.left = 0;
    bereich.bottom = 23;
    bereich.right = 7;
    HFCreate000 h0;
    EXPECT_EQ(h0.Erzeugung(&bereich, &b, &a, 0), 1);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(aus.at(r, 5), (std::vector<int>{10, 80, 130, 200})[std::size_t(r)]) << r;

    // Too small an output: refused, nothing written.
    Image klein(3, 8, 7);
    CI2Matrix k = klein.view();
    EXPECT_EQ(h0.Erzeugung(&bereich, &b, &k, 0), -1);
    for (uint16_t v : klein.samples)
        EXPECT_EQ(v, 7);

    Image b25(25, 8);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 8; ++c)
            b25.at(r, c) = uint16_t(r);
    CI2Matrix b25v = b25.view();
    Image aus8(4, 8, 0xffff);
    CI2Matrix a8 = aus8.view();
    bereich.bottom = 24;
    HFCreate008 h8;
    EXPECT_EQ(h8.Erzeugung(&bereich, &b25v, &a8, 0), 0);
    EXPECT_EQ((std::vector<int>{aus8.at(0, 0), aus8.at(1, 0), aus8.at(2, 0), aus8.at(3, 0)}),
              (std::vector<int>{0, 5, 10, 15}));

    // Odd top with bit 1 clear starts a row above; a region past the image is
    // clipped and written back.
    CBereich_Offset ungerade;
    ungerade.top = 1;
    ungerade.left = -3;
    ungerade.bottom = 40;
    ungerade.right = 99;
    Image aus2(12, 8, 0);
    CI2Matrix a2 = aus2.view();
    HFCreate002 h2;
    EXPECT_EQ(h2.Erzeugung(&ungerade, &b25v, &a2, 0), 1);
    EXPECT_EQ(aus2.at(0, 0), 0);
    EXPECT_EQ(aus2.at(1, 0), 1);
    EXPECT_EQ(aus2.at(2, 0), 4);
    EXPECT_EQ(ungerade.bottom, 24);
    EXPECT_EQ(ungerade.right, 7);
    EXPECT_EQ(ungerade.left, 0);
    ungerade.top = 1;
    EXPECT_EQ(h2.Erzeugung(&ungerade, &b25v, &a2, 2), 1);
    EXPECT_EQ(aus2.at(0, 0), 1);
}

TEST(HFCreate, WidthHalvingAveragesSameColourColumns)
{
    Image bild(40, 12);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 12; ++c)
            bild.at(r, c) = uint16_t(1000 * (c % 2) + 4 * c + r);
    CI2Matrix b = bild.view();
    CBereich_Offset bereich;
    bereich.bottom = 39;
    bereich.right = 11;
    Image aus(10, 6, 0);
    CI2Matrix a = aus.view();
    HFCreate006 h6;
    EXPECT_EQ(h6.Erzeugung(&bereich, &b, &a, 0), 0);
    // Block 0, group 0: rows 0 and 2, columns 0 and 2 (even) or 1 and 3.
    EXPECT_EQ(aus.at(0, 0), (0 + 8 + 2 + 10) / 4);
    EXPECT_EQ(aus.at(0, 1), (1004 + 1012 + 1006 + 1014) / 4);
    // Blocks stop ten rows early: 40 rows give six.
    EXPECT_NE(aus.at(5, 0), 0);
    EXPECT_EQ(aus.at(6, 0), 0);
    HFCreate007 h7;
    Image aus7(10, 6, 0);
    CI2Matrix a7 = aus7.view();
    EXPECT_EQ(h7.Erzeugung(&bereich, &b, &a7, 0), 0);
    EXPECT_EQ(aus7.at(0, 0), (2 + 10 + 8 + 16) / 4);
    EXPECT_EQ(aus7.at(1, 0), (13 + 21 + 17 + 25) / 4);
}

namespace {

// A noisy frame whose six readout sections (three side by side, two above
// each other) stand at different levels, so every seam carries a step and
// the destitching walks far from it.
std::vector<uint16_t> Abschnittsstufen(int rows, int cols, int level, int noise, double mitte, double rechts,
                                       double unten)
{
    std::vector<uint16_t> f = testsupport::Noisy(rows, cols, level, noise, 7).samples;
    const int c = (cols + 48) / 3, x1 = c - 24, x2 = 2 * c - 24, e = (rows / 2) & ~1;
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < cols; ++x) {
            const double g = (x < x1 ? 1.0 : x < x2 ? mitte : rechts) * (r < e ? 1.0 : unten);
            uint16_t& v = f[std::size_t(r) * std::size_t(cols) + std::size_t(x)];
            v = uint16_t(std::min(65535.0, v * g));
        }
    return f;
}

struct Ergebnis {
    std::vector<uint16_t> bytes; // all the pass wrote, and its result
    // The pass changed its input (a case that changes nothing could not tell
    // a race from none) and, where a plain serial reference is cheap,
    // matched it.
    bool ok = false;
};

struct BandFall {
    const char* name;
    std::function<Ergebnis()> lauf;
};

BandFall Destitch(const char* name, uint8_t auswahl, int level, int noise, double mitte, double rechts, double unten)
{
    return {name, [=] {
                constexpr int R = 401, C = 600;
                const std::vector<uint16_t> vorher = Abschnittsstufen(R, C, level, noise, mitte, rechts, unten);
                std::vector<uint16_t> f = vorher;
                TRGGBBitmapDestitchHV d(f.data(), C, R);
                d.auswahl = auswahl;
                const int M = d.Destitch();
                const bool geaendert = f != vorher;
                f.push_back(uint16_t(M));
                f.push_back(uint16_t(M >> 16));
                return Ergebnis{f, geaendert};
            }};
}

BandFall Naht(const char* name, void (*pass)(int, int, uint16_t*, int, float))
{
    return {name, [=] {
                // An odd last row, and a step at the seam in the middle of each row.
                constexpr int L = 128, Z = 601;
                std::vector<uint16_t> s = testsupport::Noisy(Z, L, 3000, 40, 77).samples;
                for (int r = 0; r < Z; ++r)
                    for (int x = L / 2; x < L; ++x)
                        s[std::size_t(r) * L + std::size_t(x)] += 25;
                const std::vector<uint16_t> vorher = s;
                pass(L, Z, s.data(), 40, 2.6f);
                return Ergebnis{s, s != vorher};
            }};
}

// Three planes through a barrel model with its centre off the pixel grid;
// imPlatz corrects the planes in place.
BandFall Verzeichnung(const char* name, bool bilinear, bool imPlatz)
{
    return {name, [=] {
                constexpr int R = 401, C = 300;
                std::vector<uint16_t> e[3], a[3];
                for (int p = 0; p < 3; ++p) {
                    e[p] = testsupport::Noisy(R, C, 3000, 2000, uint32_t(p + 1)).samples;
                    a[p].assign(e[p].size(), 0);
                }
                std::vector<uint16_t>* ziel = imPlatz ? e : a;
                C3I2Matrizen ein, aus;
                ein.Init(R, C, e[0].data(), e[1].data(), e[2].data());
                aus.Init(R, C, ziel[0].data(), ziel[1].data(), ziel[2].data());
                const double K[9] = {0.7 * C + 1, 0, C / 2.0 + 0.3, 0, 0.7 * R + 1, R / 2.0 - 0.2, 0, 0, 1};
                const double k[5] = {0.3, 0.01, 0.001, -0.002, 0.05};
                CKameraVerzeichnungskorrektur000 v;
                v.SetKameraParameter(K, 1, k, C, R);
                v.TabellenBerechnen();
                const int r = bilinear ? v.KorrekturBilinear(ein, aus) : v.KorrekturNaechsterNachbar(ein, aus);
                std::vector<uint16_t> alle;
                for (int p = 0; p < 3; ++p)
                    alle.insert(alle.end(), ziel[p].begin(), ziel[p].end());
                alle.push_back(uint16_t(r));
                // The plain serial gather, samples written earlier read back
                // in place.
                bool wieSeriell = true;
                if (!bilinear) {
                    std::vector<uint16_t> q[3];
                    for (int p = 0; p < 3; ++p)
                        q[p] = testsupport::Noisy(R, C, 3000, 2000, uint32_t(p + 1)).samples;
                    std::vector<uint16_t> o[3] = {q[0], q[1], q[2]};
                    std::vector<uint16_t>* von = imPlatz ? o : q;
                    for (std::size_t i = 0; i < std::size_t(R) * C; ++i) {
                        const std::size_t s =
                            std::size_t(v.quellZeile.data[i]) * C + std::size_t(v.quellSpalte.data[i]);
                        for (int p = 0; p < 3; ++p)
                            o[p][i] = von[p][s];
                    }
                    for (int p = 0; p < 3; ++p)
                        wieSeriell = wieSeriell && o[p] == ziel[p];
                }
                return Ergebnis{alle, r == 0 && wieSeriell};
            }};
}

} // namespace

// Each pass on one and on four threads, on frames of several bands.
TEST(RohdatenBaender, OneAndFourThreadsLeaveTheSameBytes)
{
    const BandFall faelle[] = {
        Destitch("destitch both seams", 3, 3000, 30, 1.06, 0.95, 1.04),
        Destitch("destitch row seam, strong steps", 2, 20000, 5, 0.92, 1.09, 1.08),
        Destitch("destitch past 16 bits, rescaled", 1, 64500, 900, 1.015, 1.015, 1.0),
        Naht("seam matching", DualOutputNahtAngleichung),
        Naht("seam matching, flat density", DualOutputNahtAngleichungQuer),
        Verzeichnung("distortion, nearest", false, false),
        Verzeichnung("distortion, bilinear", true, false),
        Verzeichnung("distortion, nearest in place", false, true),
        Verzeichnung("distortion, bilinear in place", true, true),
    };
    const int saved = omp_get_max_threads();
    for (const BandFall& f : faelle) {
        omp_set_num_threads(1);
        const Ergebnis eins = f.lauf();
        omp_set_num_threads(4);
        const Ergebnis vier = f.lauf();
        EXPECT_TRUE(eins.ok) << f.name;
        EXPECT_TRUE(vier.ok) << f.name;
        EXPECT_EQ(eins.bytes, vier.bytes) << f.name;
    }
    omp_set_num_threads(saved);
}

TEST(TRGGBBitmap, ChannelExtremesOfAFrameOfManyBands)
{
    constexpr int R = 401, C = 301;
    std::vector<uint16_t> f = testsupport::Noisy(R, C, 30000, 20000, 3).samples;
    // Each channel's extremes apart from the others', in different bands;
    // the first channel's maximum in the last column, which has no partner.
    for (int k = 0; k < 4; ++k) {
        const int r = 90 * k + (k >> 1), c = k == 0 ? C - 1 : 70 * k + (k & 1);
        f[std::size_t(r) * C + std::size_t(c)] = uint16_t(61000 + 1000 * k);
        f[std::size_t(r + 20) * C + std::size_t(c - 2)] = uint16_t(100 + 1000 * k);
    }
    uint16_t hoch[4] = {0, 0, 0, 0}, tief[4] = {0xffff, 0xffff, 0xffff, 0xffff};
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            const int k = (r & 1) * 2 + (c & 1);
            hoch[k] = std::max(hoch[k], f[std::size_t(r) * C + std::size_t(c)]);
            tief[k] = std::min(tief[k], f[std::size_t(r) * C + std::size_t(c)]);
        }
    TRGGBBitmap b;
    b.width = C;
    b.height = R;
    b.daten = f.data();
    const int saved = omp_get_max_threads();
    omp_set_num_threads(4);
    EXPECT_EQ(b.KanalStatistik(), 0);
    omp_set_num_threads(saved);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b.maximum[k], hoch[k]) << k;
        EXPECT_EQ(b.minimum[k], tief[k]) << k;
    }
}
