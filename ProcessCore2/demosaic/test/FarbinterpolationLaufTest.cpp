#include "AblaufUeberwachung.h"
#include "BMFarbinterpolation14.h"
#include "BMFarbinterpolation17.h"
#include "FarbinterpolationBaender.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

using testsupport::Image;

namespace {

CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase, uint8_t flag)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    b.flag = flag;
    return b;
}

// Three output planes and two scratch planes of one size, and a run of
// either class on them.
struct Lauf {
    std::array<Image, 5> e;
    std::array<CI2Matrix, 5> v;
    int geo[13] = {};

    Lauf(int rows, int columns, uint16_t fill = 0)
    {
        for (int k = 0; k < 5; ++k) {
            e[k] = Image(rows, columns, fill);
            v[k] = e[k].view();
        }
    }
    int Klasse14(CBereich_Offset b, CI2Matrix m, int gwMax = 0x3fff)
    {
        BMFarbinterpolation14 o;
        o.GwMax = gwMax;
        return o.Farbinterpolation(&b, &m, &v[0], &v[1], &v[2], &v[3], &v[4], geo);
    }
    int Klasse17(CBereich_Offset b, CI2Matrix m)
    {
        BMFarbinterpolation17 o;
        return o.Farbinterpolation(&b, &m, &v[0], &v[1], &v[2], geo);
    }
    const uint16_t* const* Ebenen() const
    {
        static thread_local const uint16_t* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = e[k].samples.data();
        return p;
    }
};

} // namespace

TEST(BMFarbinterpolation, FlatMosaicComesBackInAllPlanes)
{
    Image mosaik(40, 40, 5000);
    for (int phase = 0; phase < 4; ++phase) {
        for (int klasse : {14, 17}) {
            for (uint8_t flag : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "class " << klasse << " phase " << phase << " flag " << int(flag));
                Lauf l(40, 40);
                CBereich_Offset b = Bereich(0, 0, 39, 39, phase, flag);
                ASSERT_EQ(klasse == 14 ? l.Klasse14(b, mosaik.view()) : l.Klasse17(b, mosaik.view()), 1);
                // Class 17 with a set flag keeps the area's outermost ring,
                // which reads the planes outside the area; a clear flag
                // mirrors it away. Class 14 reflects those reads into the area.
                const int ring = flag && klasse == 17 ? 1 : 0;
                const int r0 = l.geo[9] + ring, c0 = l.geo[10] + ring;
                const int nr = l.geo[11] - 2 * ring, nc = l.geo[12] - 2 * ring;
                for (int k = 0; k < 3; ++k)
                    for (int r = r0; r < r0 + nr; ++r)
                        for (int c = c0; c < c0 + nc; ++c)
                            ASSERT_EQ(l.e[k].at(r, c), 5000) << "plane " << k << " at " << r << "," << c;
            }
        }
    }
}

TEST(BMFarbinterpolation, SetFlagLeavesThePlanesOutsideTheArea)
{
    Image mosaik(40, 40, 5000);
    for (int klasse : {14, 17}) {
        Lauf l(40, 40, 7);
        CBereich_Offset b = Bereich(0, 0, 39, 39, 0, 1);
        ASSERT_EQ(klasse == 14 ? l.Klasse14(b, mosaik.view()) : l.Klasse17(b, mosaik.view()), 1);
        // Area rows 2 .. 37: below and right of it nothing is written.
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 40; ++i) {
                EXPECT_EQ(l.e[k].at(38, i), 7);
                EXPECT_EQ(l.e[k].at(i, 39), 7);
            }
        // The outermost ring of the area keeps computed values: class 17
        // never reaches plane 1 in the area's last column.
        EXPECT_EQ(l.e[1].at(37, 20), 5000);
        if (klasse == 17) {
            EXPECT_EQ(l.e[0].at(20, 37), 7);
        }
    }
}

TEST(BMFarbinterpolation14, OutputDoesNotDependOnWhatThePlanesHeld)
{
    // Drawn frames, regions, phases, maxima and plane sizes, each run on
    // planes filled above every maximum and inside the samples' range. With
    // the flag set the planes outside the area keep their fill; everything
    // the run writes must be the same.
    std::mt19937 zufall(1015u);
    auto zahl = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    const int maxima[] = {1023, 4095, 0x3fff, 0xffff};
    int gelaufen = 0;
    for (int fall = 0; fall < 300; ++fall) {
        const int rows = zahl(6, 40), columns = zahl(6, 40);
        const int maximum = maxima[zahl(0, 3)];
        const std::vector<uint16_t> daten = fixtures::Random(rows, columns, uint32_t(fall), maximum);
        const int top = zahl(0, rows / 2), left = zahl(0, columns / 2);
        const int bottom = zahl(top, rows - 1), right = zahl(left, columns - 1);
        const uint8_t flag = uint8_t(zahl(0, 1));
        const int phase = zahl(0, 3);
        const int eZeilen = flag ? rows : std::max(1, bottom - top + 1 + zahl(-2, 6));
        const int eSpalten = flag ? columns : std::max(1, right - left + 1 + zahl(-2, 6));
        SCOPED_TRACE(testing::Message() << "case " << fall << ": " << rows << "x" << columns << " region " << top << ","
                                        << left << ".." << bottom << "," << right << " phase " << phase << " flag "
                                        << int(flag) << " planes " << eZeilen << "x" << eSpalten);
        CI2Matrix m{rows, columns, const_cast<uint16_t*>(daten.data())};
        Lauf hoch(eZeilen, eSpalten, 0xffff), innen(eZeilen, eSpalten, 0x3f3f);
        const int code = hoch.Klasse14(Bereich(top, left, bottom, right, phase, flag), m, maximum);
        ASSERT_EQ(innen.Klasse14(Bereich(top, left, bottom, right, phase, flag), m, maximum), code);
        if (code != 1)
            continue;
        ++gelaufen;
        const int r0 = hoch.geo[9], c0 = hoch.geo[10], nr = hoch.geo[11], nc = hoch.geo[12];
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < eZeilen; ++r)
                for (int c = 0; c < eSpalten; ++c) {
                    const bool imBereich = r >= r0 && r < r0 + nr && c >= c0 && c < c0 + nc;
                    if (flag && !imBereich) {
                        ASSERT_EQ(hoch.e[k].at(r, c), 0xffff) << "plane " << k << " at " << r << "," << c;
                        ASSERT_EQ(innen.e[k].at(r, c), 0x3f3f) << "plane " << k << " at " << r << "," << c;
                    } else {
                        ASSERT_EQ(hoch.e[k].at(r, c), innen.e[k].at(r, c)) << "plane " << k << " at " << r << "," << c;
                    }
                }
    }
    // The draw must reach runs, not only refusals.
    EXPECT_GT(gelaufen, 100);
}

TEST(BMFarbinterpolation14, GreenOutlierCorrectedOnlyBeyondThreshold)
{
    // d at the centre against d = 0 at the four same-colour neighbours.
    struct Fall {
        int mosaik, gruen;
        uint16_t erwartet;
    } faelle[] = {
        {5001, 3000, 5001},  // d - dk = 2001: green = mosaic - mean neighbour difference
        {5000, 3000, 3000},  // exactly 2000 more: left alone
        {3000, 5001, 3000},  // -2001: corrected downwards
        {3000, 5000, 5000},
    };
    for (const Fall& f : faelle) {
        Image m(5, 5, 1000), g(5, 5, 1000);
        m.at(2, 2) = uint16_t(f.mosaik);
        g.at(2, 2) = uint16_t(f.gruen);
        BMFarbinterpolation14 o;
        o.bildSpalten = o.ebeneSpalten = 5;
        o.GruenKorrektur(&m.at(2, 2), &g.at(2, 2));
        EXPECT_EQ(g.at(2, 2), f.erwartet) << f.mosaik << " " << f.gruen;
    }
}

TEST(BMFarbinterpolation14, SaturatedNeighbourLeftOutOfColourDifference)
{
    // Row of three: neighbour, site, neighbour; green 4000 at the site.
    struct Fall {
        uint16_t mLinks, mRechts;
        uint16_t erwartet;
    } faelle[] = {
        {5000, 7000, 4000 + 2000},    // both used: mean difference 2000
        {0x3fff, 7000, 4000 + 3000},  // left saturated: right alone
        {5000, 0x3fff, 4000 + 1000},  // right saturated: left alone
        {0x3fff, 0x3fff, 0x3fff},     // both: their mean, clamped to the sample range
    };
    for (const Fall& f : faelle) {
        const uint16_t g[3] = {4000, 4000, 4000};
        const uint16_t m[3] = {f.mLinks, 0, f.mRechts};
        BMFarbinterpolation14 o;
        EXPECT_EQ(o.FarbdifferenzInterpolation(g + 1, m + 1, 1, 1), f.erwartet) << f.mLinks << " " << f.mRechts;
    }
}

TEST(BMFarbinterpolation17, EqualGradientsTakeTheVerticalGreenMean)
{
    // Phase 0: colour sites all 4000; greens 3000 in even rows, 5000 in odd.
    Image mosaik(24, 24, 4000);
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c)
            if ((r + c) & 1)
                mosaik.at(r, c) = (r & 1) ? 5000 : 3000;
    Lauf l(24, 24);
    ASSERT_EQ(l.Klasse17(Bereich(0, 0, 23, 23, 0, 1), mosaik.view()), 1);
    EXPECT_EQ(l.e[1].at(10, 10), 5000);  // red site: neighbours above and below are odd-row greens
    EXPECT_EQ(l.e[1].at(11, 11), 3000);  // blue site: above and below are even-row greens
}

namespace {

constexpr int kSzene = 192;

double PsnrVon(int klasse, int mosaikPhase, int laufPhase)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(kSzene, kSzene);
    std::vector<uint16_t> m = fixtures::BayerMosaic(s, mosaikPhase);
    Lauf l(kSzene, kSzene);
    // Planes in image coordinates, so they compare with the scene as they are.
    CBereich_Offset b = Bereich(0, 0, kSzene - 1, kSzene - 1, laufPhase, 1);
    CI2Matrix v{kSzene, kSzene, m.data()};
    EXPECT_EQ(klasse == 14 ? l.Klasse14(b, v) : l.Klasse17(b, v), 1);
    return fixtures::Psnr(s, l.Ebenen(), 8);
}

} // namespace

TEST(BMFarbinterpolation, SceneQualityAboveFloorAndWrongPhaseBelow)
{
    constexpr double kBoden = 25.0;
    for (int klasse : {14, 17}) {
        for (int phase = 0; phase < 4; ++phase) {
            const double richtig = PsnrVon(klasse, phase, phase);
            const double falsch = PsnrVon(klasse, phase, phase ^ 1);
            std::printf("class %d phase %d: PSNR %.2f dB, wrong phase %.2f dB\n", klasse, phase, richtig, falsch);
            EXPECT_GT(richtig, kBoden) << "class " << klasse << " phase " << phase;
            EXPECT_LT(falsch, kBoden) << "class " << klasse << " phase " << phase;
        }
    }
}

namespace {

template <class F>
std::vector<uint16_t> MitThreads(int threads, F&& f)
{
    const int vorher = omp_get_max_threads();
    omp_set_num_threads(threads);
    std::vector<uint16_t> r = f();
    omp_set_num_threads(vorher);
    return r;
}

std::vector<uint16_t> Zusammen(const Lauf& l)
{
    std::vector<uint16_t> r;
    for (int k = 0; k < 3; ++k)
        r.insert(r.end(), l.e[k].samples.begin(), l.e[k].samples.end());
    return r;
}

} // namespace

TEST(BMFarbinterpolation14, SameBytesForOneAndFourThreads)
{
    const std::vector<uint16_t> m = fixtures::Random(300, 260, 77u);
    auto lauf = [&]() {
        Lauf l(300, 260);
        EXPECT_EQ(l.Klasse14(Bereich(0, 0, 299, 259, 2, 0), CI2Matrix{300, 260, const_cast<uint16_t*>(m.data())}), 1);
        return Zusammen(l);
    };
    EXPECT_EQ(MitThreads(1, lauf), MitThreads(4, lauf));
}

TEST(FarbinterpolationBaender, BandsMatchAWholeFrameRunAndTheThreadCount)
{
    const int rows = 300, columns = 200;
    const std::vector<uint16_t> daten = fixtures::Random(rows, columns, 5u);
    CI2Matrix m{rows, columns, const_cast<uint16_t*>(daten.data())};
    // Whole band planes zeroed, or only the ring outside class 17's area;
    // whole rows, or tiles of 64 columns (the last one 8).
    struct Fall {
        uint8_t flag;
        int nullRand, kachel;
    };
    for (const Fall& fall : {Fall{0, -1, 0}, {1, -1, 0}, {0, 6, 0}, {1, 6, 0}, {1, -1, 64}, {0, 6, 64}}) {
        // Plain copies: the lambdas below capture them, and not every
        // compiler lets a lambda capture a structured binding yet.
        const uint8_t flag = fall.flag;
        const int nullRand = fall.nullRand, kachel = fall.kachel;
        SCOPED_TRACE(testing::Message() << "flag " << int(flag) << " zeroed ring " << nullRand << " tile " << kachel);
        Lauf ganz(rows, columns);
        ASSERT_EQ(ganz.Klasse17(Bereich(0, 0, rows - 1, columns - 1, 3, flag), m), 1);
        auto gebaendert = [&]() {
            Lauf l(rows, columns);
            CI2Matrix* ebenen[3] = {&l.v[0], &l.v[1], &l.v[2]};
            FarbinterpolationBaender baender{BMFarbinterpolation17::kRand, 32, nullRand, 1, kachel};
            const int status = baender.Run(m, 3, flag, ebenen,
                                           [&](CBereich_Offset& b, CI2Matrix& mosaik, CI2Matrix* const e[3]) {
                                               BMFarbinterpolation17 o;
                                               return o.Farbinterpolation(&b, &mosaik, e[0], e[1], e[2], nullptr) == 1
                                                          ? 0
                                                          : 1;
                                           });
            EXPECT_EQ(status, 0);
            return Zusammen(l);
        };
        const std::vector<uint16_t> eins = MitThreads(1, gebaendert);
        EXPECT_EQ(eins, MitThreads(4, gebaendert));
        const std::vector<uint16_t> erwartet = Zusammen(ganz);
        // Interior: away from the image edges, where a band's view ends
        // like the frame.
        for (int k = 0; k < 3; ++k)
            for (int r = 4; r < rows - 4; ++r)
                for (int c = 0; c < columns; ++c) {
                    const std::size_t i = std::size_t(k) * rows * columns + std::size_t(r) * columns + c;
                    ASSERT_EQ(eins[i], erwartet[i]) << "plane " << k << " at " << r << "," << c;
                }
    }
}

TEST(FarbinterpolationBaender, PlanesOfAnotherSizeRefused)
{
    Image mosaik(64, 64, 100);
    Image a(64, 64, 7), b(64, 64, 7), c(62, 64, 7);
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
    CI2Matrix* ebenen[3] = {&va, &vb, &vc};
    bool gelaufen = false;
    const int status = FarbinterpolationBaender{}.Run(mosaik.view(), 0, 1, ebenen,
                                                      [&](CBereich_Offset&, CI2Matrix&, CI2Matrix* const*) {
                                                          gelaufen = true;
                                                          return 0;
                                                      });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(gelaufen);
    EXPECT_EQ(a.samples, std::vector<uint16_t>(64 * 64, 7));
}

// Tiles are handed to threads one by one; the code returned is still the
// first failure in band order, tiles left to right, whatever ran first.
TEST(FarbinterpolationBaender, FirstFailureInBandAndTileOrder)
{
    // Each sample holds its row and tile column, so a body knows its piece
    // from the first sample of its view.
    const int rows = 200, columns = 200, band = 32, kachel = 64, halo = 8;
    Image mosaik(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            mosaik.at(r, c) = uint16_t(r * 256 + c);
    struct Fehler {
        int band, tile, code;
        bool thrown;
    };
    struct Fall {
        std::vector<Fehler> fehler;
        int erwartet;
    };
    const std::vector<Fall> faelle = {
        // A later band's first tile after an earlier band's third.
        {{{3, 2, 5, false}, {4, 0, 6, false}}, 5},
        // Within a band the left tile wins, thrown codes count the same.
        {{{3, 3, 7, false}, {3, 1, 9, true}}, 9},
        {{{0, 3, 4, false}, {5, 0, 3, false}, {6, 1, 2, true}}, 4},
    };
    for (const Fall& f : faelle) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "expected " << f.erwartet << ", threads " << threads);
            Lauf l(rows, columns);
            CI2Matrix* ebenen[3] = {&l.v[0], &l.v[1], &l.v[2]};
            omp_set_num_threads(threads);
            const int status = FarbinterpolationBaender{halo, band, -1, 1, kachel}.Run(
                mosaik.view(), 0, 0, ebenen, [&](CBereich_Offset&, CI2Matrix& m, CI2Matrix* const*) {
                    const int von = m.data[0] >> 8, s0 = m.data[0] & 0xff;
                    const int b = (von == 0 ? 0 : von + halo) / band, t = (s0 == 0 ? 0 : s0 + halo) / kachel;
                    for (const Fehler& e : f.fehler)
                        if (e.band == b && e.tile == t) {
                            if (e.thrown)
                                throw e.code;
                            return e.code;
                        }
                    return 0;
                });
            omp_set_num_threads(omp_get_num_procs());
            EXPECT_EQ(status, f.erwartet);
        }
    }
}

// While a monitor is told the progress, every row counts once, band by band
// from the calling thread, and the planes are those of a run without it.
TEST(FarbinterpolationBaender, MonitorCountsTheRowsFromTheCallingThread)
{
    struct Zaehler : AblaufUeberwachung {
        std::thread::id aufrufer = std::this_thread::get_id();
        std::vector<int> schritte;
        bool fremd = false;
        int Schritt(int units) override
        {
            fremd = fremd || std::this_thread::get_id() != aufrufer;
            schritte.push_back(units);
            return AblaufUeberwachung::Schritt(units);
        }
    };
    const int rows = 300, columns = 200;
    const std::vector<uint16_t> daten = fixtures::Random(rows, columns, 9u);
    CI2Matrix m{rows, columns, const_cast<uint16_t*>(daten.data())};
    auto lauf = [&](AblaufUeberwachung* monitor) {
        Lauf l(rows, columns);
        CI2Matrix* ebenen[3] = {&l.v[0], &l.v[1], &l.v[2]};
        const int status = FarbinterpolationBaender{BMFarbinterpolation17::kRand, 32, -1, 1, 64}.Run(
            m, 3, 1, ebenen,
            [&](CBereich_Offset& b, CI2Matrix& mosaik, CI2Matrix* const e[3]) {
                BMFarbinterpolation17 o;
                return o.Farbinterpolation(&b, &mosaik, e[0], e[1], e[2], nullptr) == 1 ? 0 : 1;
            },
            monitor);
        EXPECT_EQ(status, 0);
        return Zusammen(l);
    };
    omp_set_num_threads(4);
    Zaehler zaehler;
    const std::vector<uint16_t> mit = lauf(&zaehler);
    const std::vector<uint16_t> ohne = lauf(nullptr);
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(mit, ohne);
    EXPECT_FALSE(zaehler.fremd);
    std::vector<int> erwartet(9, 32);
    erwartet.push_back(rows - 9 * 32);
    EXPECT_EQ(zaehler.schritte, erwartet);
}
