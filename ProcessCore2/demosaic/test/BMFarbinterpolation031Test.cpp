#include "BMFarbinterpolation000Test.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

using testsupport::Image;
using namespace farbinterpolation000test;

namespace {

// Counts the green refinements of a run.
struct Zaehlend : BMFarbinterpolation031 {
    int aufrufe = 0;
    int PikKorrektur(const uint16_t* p, uint16_t* q) override
    {
        ++aufrufe;
        return BMFarbinterpolation031::PikKorrektur(p, q);
    }
};

} // namespace

TEST(BMFarbinterpolation031, SevenPassesNoLog)
{
    BMFarbinterpolation031 o;
    EXPECT_EQ(o.durchlaufAnzahl, 7);
    EXPECT_EQ(o.GesamtRand(), 16);
    Image mosaik(40, 40);
    mosaik.samples = fixtures::Random(40, 40, 3u);
    Ebenen e(40, 40);
    ASSERT_EQ(e.Lauf(o, Bereich(0, 0, 39, 39, 0), mosaik), 0);
    EXPECT_EQ(o.Zeitprotokoll()->Size(), 0);
}

TEST(BMFarbinterpolation031, ZeroHorizontalErrorGivesThePlainMean)
{
    // 5 x 5, red site at the centre: the row is flat at 1000 (g = 1, no
    // error), the column is not.
    Image m(5, 5, 1000);
    m.at(0, 2) = 3000;
    m.at(1, 2) = 2000;
    m.at(3, 2) = 800;
    m.at(4, 2) = 500;
    Image g(5, 5);
    BMFarbinterpolation031 o;
    o.bildSpalten = o.ebeneSpalten = 5;
    o.quellePixel = &m.at(2, 2);
    o.ebenePixel[1] = &g.at(2, 2);
    const int eV = o.GruenRichtungsSchaetzung(&m.at(2, 2), 5);
    ASSERT_GT(o.letzterFehler, 0);
    EXPECT_EQ(o.GruenRichtungsSchaetzung(&m.at(2, 2), 1), 1000);
    EXPECT_EQ(o.letzterFehler, 0);
    o.RichtungsschaetzungTL();
    EXPECT_EQ(g.at(2, 2), (1000 + eV) / 2);
}

TEST(BMFarbinterpolation031, GreenRefinedOnlyWhereItBendsBeyondTheGate)
{
    // A ramp has no second differences at all; random samples bend
    // everywhere.
    Image rampe = testsupport::Ramp(48, 48, 1000, 30, 20);
    Image zufall(48, 48);
    zufall.samples = fixtures::Random(48, 48, 8u);
    for (auto [mosaik, refiniert] : {std::pair<Image*, bool>{&rampe, false}, {&zufall, true}}) {
        Zaehlend o;
        Ebenen e(48, 48);
        ASSERT_EQ(e.Lauf(o, Bereich(0, 0, 47, 47, 1), *mosaik), 0);
        EXPECT_EQ(o.aufrufe > 0, refiniert);
    }
}
