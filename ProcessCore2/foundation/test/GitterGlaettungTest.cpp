// Gain maps over the chart field grids: border-knot smoothing, ratios and
// the equalisation of a measured chart list.

#include "CI2Matrix.h"
#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

// Describes one chart grid: its size, the smoothing method that belongs to it, and the cells that
// method may read. The tests loop over both grids through this record.
struct Layout {
    int R, C;
    // A pointer to member, called as (m.*lay.glaetten)().
    int (DMatrix::*glaetten)();
    // Pairs of row and column. A cell not listed here must have no influence on the smoothed grid.
    std::set<std::pair<int, int>> eingaenge;
};

// 24 of the 240 cells are inputs: seven each along the top and bottom, three on each side and four
// in the centre. The set maps onto itself under a half turn, (r, c) to (11 - r, 19 - c). The
// corners (0, 19) and (11, 0) are not inputs, so their values have to come from other cells.
Layout Gross()
{
    Layout l{12, 20, &DMatrix::GitterGlaetten12x20, {}};
    for (int c = 0; c <= 18; c += 3)
        l.eingaenge.insert({0, c});
    for (int c = 1; c <= 19; c += 3)
        l.eingaenge.insert({11, c});
    for (int r : {3, 6, 9})
        l.eingaenge.insert({r, 0});
    for (int r : {2, 5, 8})
        l.eingaenge.insert({r, 19});
    for (auto p : {std::pair{5, 9}, {5, 10}, {6, 9}, {6, 10}})
        l.eingaenge.insert(p);
    return l;
}

// 16 of the 140 cells are inputs. The last column gap on the top and bottom edges is four wide,
// from 9 to 13, where the others are three.
Layout Klein()
{
    Layout l{10, 14, &DMatrix::GitterGlaetten10x14, {}};
    for (int r : {0, 9})
        for (int c : {0, 3, 6, 9, 13})
            l.eingaenge.insert({r, c});
    for (int c : {0, 13})
        for (int r : {3, 6})
            l.eingaenge.insert({r, c});
    l.eingaenge.insert({4, 4});
    l.eingaenge.insert({5, 9});
    return l;
}

// A small congruential generator: unsigned overflow wraps by definition, so a seed gives the same
// grid everywhere. The values are whole numbers from 100 to 1099.
DMatrix Zufall(int R, int C, unsigned seed)
{
    DMatrix m(R, C);
    for (std::size_t k = 0; k < m.data.size(); ++k) {
        seed = seed * 1103515245u + 12345u;
        m.data[k] = double((seed >> 8) % 1000) + 100;
    }
    return m;
}

DMatrix Kopie(const DMatrix& m)
{
    DMatrix k(m.rows, m.columns);
    k.data = m.data;
    return k;
}

// A chart list whose entry k has channels (k + 50, 2k + 70, 300 - k).
struct Liste : FarbTripelVektor {
    // The factor scales all three channels alike. Up to 300 entries, each value stays above zero,
    // so ratios of such lists have no zero divisor.
    explicit Liste(int n, double faktor = 1) : FarbTripelVektor(n)
    {
        for (int k = 0; k < n; ++k)
            Add(faktor * (k + 50), faktor * (2 * k + 70), faktor * (300 - k));
    }
};

// Entry k lands at positions 3k to 3k + 2, so 240 fields take up the first 720 values.
std::vector<double> Werte(const FarbTripelVektor& l)
{
    std::vector<double> w;
    for (int k = 0; k < l.anzahl; ++k)
        for (double v : l.eintraege[std::size_t(k)].v)
            w.push_back(v);
    return w;
}

} // namespace

TEST(GitterGlaettung, LinearGridsStayAsTheyAre)
{
    for (const Layout& lay : {Gross(), Klein()})
        for (auto [a, b, c] : {std::tuple{7.0, 0.0, 0.0}, {100.0, 3.0, -2.0}, {-5.0, 0.25, 1.5}}) {
            DMatrix m(lay.R, lay.C);
            for (int i = 0; i < lay.R; ++i)
                for (int j = 0; j < lay.C; ++j)
                    m.at(i, j) = a + b * i + c * j;
            // Interpolating between knots of a plane gives the plane back, so smoothing must not
            // move any cell by more than rounding.
            EXPECT_EQ(1, (m.*lay.glaetten)());
            for (int i = 0; i < lay.R; ++i)
                for (int j = 0; j < lay.C; ++j)
                    ASSERT_NEAR(a + b * i + c * j, m.at(i, j), 1e-9) << lay.R << ": " << i << "," << j;
        }
}

TEST(GitterGlaettung, OnlyTheInputCellsInfluenceTheResult)
{
    for (const Layout& lay : {Gross(), Klein()}) {
        const DMatrix basis = Zufall(lay.R, lay.C, 11);
        DMatrix glatt = Kopie(basis);
        (glatt.*lay.glaetten)();
        for (int i = 0; i < lay.R; ++i)
            for (int j = 0; j < lay.C; ++j) {
                DMatrix m = Kopie(basis);
                // Disturbs one cell before smoothing. If it is not an input, the result must equal
                // the undisturbed one bit for bit; if it is, at least one cell has to differ. This
                // catches both a missing and a surplus entry in the layout.
                m.at(i, j) += 777;
                (m.*lay.glaetten)();
                const bool eingang = lay.eingaenge.count({i, j}) > 0;
                EXPECT_EQ(!eingang, m.data == glatt.data) << lay.R << ": " << i << "," << j;
            }
    }
}

TEST(GitterGlaettung, WrongGridsAreRefusedUnchanged)
{
    // 11 rows fit neither smoothing method.
    DMatrix m = Zufall(11, 20, 3);
    const std::vector<double> vorher = m.data;
    EXPECT_EQ(-1, m.GitterGlaetten12x20());
    EXPECT_EQ(-1, m.GitterGlaetten10x14());
    EXPECT_EQ(vorher, m.data);

    DMatrix s = Zufall(12, 20, 4);
    EXPECT_EQ(-1, m.Verhaeltnis12x20(s));
    // One column short of the 12 x 20 matrix. The pixels hold 5, so any write before the size
    // check would show.
    CI2Matrix bild{12, 19, nullptr};
    std::vector<uint16_t> pixel(12 * 19, 5);
    bild.data = pixel.data();
    EXPECT_EQ(-1, MatrixAlsBildNormiert(6, 10, s, bild));
    EXPECT_EQ(std::vector<uint16_t>(12 * 19, 5), pixel);
    EXPECT_EQ(-1, m.ZeileInterpolieren(0, 15, 0, 3, 6));
    EXPECT_EQ(-1, m.SpalteInterpolieren(0, 0, 2, 2, 3));
    EXPECT_EQ(-1, m.DiagonaleInterpolieren(9, 0, 0, 1));
    EXPECT_EQ(vorher, m.data);
}

TEST(GitterGlaettung, SmallBlocksAndDiagonalFills)
{
    // A 3 x 3 block has nothing strictly inside its ring.
    DMatrix d = Zufall(3, 3, 5);
    const std::vector<double> vorher = d.data;
    EXPECT_EQ(1, d.InnenAuffuellen());
    EXPECT_EQ(vorher, d.data);

    // Tall, wide and square blocks with odd and even sides, down to an interior only one or two
    // cells wide.
    for (auto [R, C] : {std::pair{4, 9}, {9, 4}, {5, 5}, {6, 6}, {3, 8}, {8, 3}, {7, 12}}) {
        DMatrix m(R, C);
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                m.at(i, j) = (i == 0 || j == 0 || i == R - 1 || j == C - 1) ? 3 * i - 2 * j : -999;
        m.InnenAuffuellen();
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                ASSERT_NEAR(3 * i - 2 * j, m.at(i, j), 1e-9) << R << "x" << C << ": " << i << "," << j;
    }

    DMatrix g(5, 5);
    // Each value spells out its own position: row 2, column 2 holds 22.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            g.at(i, j) = 10 * i + j;
    g.at(1, 3) = g.at(2, 2) = g.at(3, 1) = 0;
    EXPECT_EQ(1, g.AntidiagonaleInterpolieren(1, 3, 0, 4)); // through (0, 4) and (4, 0)
    // From 4 at (0, 4) to 40 at (4, 0) there are four steps of 9, which gives 13, 22 and 31 on the
    // way.
    EXPECT_DOUBLE_EQ(13, g.at(1, 3));
    EXPECT_DOUBLE_EQ(22, g.at(2, 2));
    EXPECT_DOUBLE_EQ(31, g.at(3, 1));
}

TEST(KanalMatrix, EqualAndHalvedListsGiveUnitGains)
{
    struct Fall {
        int felder, R, C;
    } faelle[] = {{240, 12, 20}, {140, 10, 14}};
    for (const Fall& f : faelle) {
        const Liste ref(f.felder);
        // At 0.5 the reference is twice the measurement in every field. That common factor has to
        // drop out, so both runs expect the same gains.
        for (double faktor : {1.0, 0.5}) {
            Liste gemessen(f.felder, faktor);
            std::vector<uint16_t> p[3];
            CI2Matrix b[3];
            for (int c = 0; c < 3; ++c) {
                // Filled with 1, so a pixel that was never written cannot pass for the unit gain,
                // stored as 10000.
                p[c].assign(std::size_t(f.R * f.C), 1);
                b[c] = CI2Matrix{f.R, f.C, p[c].data()};
            }
            const int r = f.felder == 240 ? ref.KanalMatrixFit12x20(gemessen, &b[0], &b[1], &b[2])
                                          : ref.KanalMatrixFit10x14(gemessen, &b[0], &b[1], &b[2]);
            EXPECT_EQ(1, r);
            for (int c = 0; c < 3; ++c)
                for (uint16_t v : p[c])
                    ASSERT_EQ(10000, v) << f.felder << " " << faktor;

            // The equalisation works in place on the measured list, so its values are saved first.
            const std::vector<double> vorher = Werte(gemessen);
            EXPECT_EQ(1, f.felder == 240 ? ref.KanalMatrixAbgleich12x20(gemessen)
                                         : ref.KanalMatrixAbgleich10x14(gemessen));
            // Equalised against the reference's shape, scaled so the
            // centre keeps its level: a constant ratio changes nothing.
            const std::vector<double> nachher = Werte(gemessen);
            for (std::size_t k = 0; k < vorher.size(); ++k)
                ASSERT_NEAR(vorher[k], nachher[k], 1e-9 * std::fabs(vorher[k]));
        }
    }
}

TEST(KanalMatrix, EqualisationTouchesOnlyTheLayoutsFields)
{
    const Liste ref(240);
    // One field fewer than the 240 the layout needs.
    Liste kurz(239, 0.7);
    const std::vector<double> kurzVorher = Werte(kurz);
    EXPECT_EQ(-1, ref.KanalMatrixAbgleich12x20(kurz));
    EXPECT_EQ(kurzVorher, Werte(kurz));
    EXPECT_EQ(-1, kurz.KanalMatrixAbgleich12x20(kurz)); // a short reference is refused too

    // A measured list bent away from the reference: the first 240 fields
    // change, the rest stays.
    FarbTripelVektor lang(300);
    for (int k = 0; k < 300; ++k) {
        // Bends channel 0 only, by a factor from 1 up to 1.121 that repeats every 12 fields. The
        // ratio to the reference is then not constant, so equalising has something to change.
        const double bogen = 1 + 0.001 * (k % 12) * (k % 12);
        lang.Add(bogen * (k + 50), 2 * k + 70, 300 - k);
    }
    const std::vector<double> vorher = Werte(lang);
    EXPECT_EQ(1, ref.KanalMatrixAbgleich12x20(lang));
    const std::vector<double> nachher = Werte(lang);
    EXPECT_NE(std::vector<double>(vorher.begin(), vorher.begin() + 720),
              std::vector<double>(nachher.begin(), nachher.begin() + 720));
    // Entries 240 to 299 lie beyond the grid and must stay bit for bit the same.
    EXPECT_EQ(std::vector<double>(vorher.begin() + 720, vorher.end()),
              std::vector<double>(nachher.begin() + 720, nachher.end()));
}

TEST(KanalMatrix, ZeroMeasuredChannelGivesZeroGainsNotGarbage)
{
    const Liste ref(140);
    FarbTripelVektor gemessen(140);
    for (int k = 0; k < 140; ++k)
        gemessen.Add(0, 1, 1);
    std::vector<uint16_t> p(140, 3);
    CI2Matrix b{10, 14, p.data()};
    // Null images are accepted for channels that are not wanted. Channel 0 was measured as 0
    // throughout, and its gains come out as 0 in place of the 3s.
    EXPECT_EQ(1, ref.KanalMatrixFit10x14(gemessen, &b, nullptr, nullptr));
    EXPECT_EQ(std::vector<uint16_t>(140, 0), p);

    DMatrix grid(12, 20);
    // The list has 140 fields, and a 12 x 20 grid needs 240.
    EXPECT_EQ(-1, ref.KanalAlsMatrix12x20(0, grid));
    EXPECT_EQ(-1, ref.KanalAlsMatrix(0, grid));
    DMatrix passt(10, 14);
    EXPECT_EQ(1, ref.KanalAlsMatrix(2, passt));
    // Fields run down the columns: row 3, column 5 is entry 3 + 10 * 5 = 53, whose channel 2 is
    // 300 - 53 = 247.
    EXPECT_DOUBLE_EQ(300 - (3 + 10 * 5), passt.at(3, 5));
}
