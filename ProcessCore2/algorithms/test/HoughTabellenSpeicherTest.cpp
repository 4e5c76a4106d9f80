// Allocation failure of the line-finding tables, through the facade's
// numbered operations. The sanitizer build never reports a failed
// allocation as std::bad_alloc (it ends the program), and tables of the
// sizes a block allows would take gigabytes, so the test programs'
// allocation functions refuse any single request above a limit that a test
// sets.

#include "BildAlgorithmenInterface1.h"
#include "HoughTransformation000.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Requests above 'bytes' fail while the object lives.
struct Speichergrenze {
    explicit Speichergrenze(std::size_t bytes) { speicherfehler::Grenze(bytes); }
    ~Speichergrenze() { speicherfehler::Grenze(SIZE_MAX); }
    Speichergrenze(const Speichergrenze&) = delete;
    Speichergrenze& operator=(const Speichergrenze&) = delete;
};

} // namespace

using testsupport::Image;

// An angle count whose tables cannot be had drops the tables: set-up (387)
// returns its argument, the space size (23) reports 0 angles, the transform
// (152) and the line drawing (153) return 0, and nothing throws. A later
// block the memory allows brings the tables back.
TEST(HoughTransformation000, TablesThatCannotBeAllocatedAreDropped)
{
    std::unique_ptr<BildAlgorithmenInterface1> f(ErzeugeBildAlgorithmenInterface1(16383));
    Image bild(8, 8, 0), akku(32, 12, 0);
    bild.at(4, 4) = 1;
    CI2Matrix b = bild.view(), a = akku.view();
    const int gross[2] = {300000000, 16};
    ASSERT_EQ(f->SetzePrmWerte(2000, gross, nullptr), 0);
    {
        const Speichergrenze grenze(std::size_t(1) << 28);
        int g[2] = {-1, -1};
        int groesse = -1, einrichten = -1, transformiert = -1, gezeichnet = -1;
        CPunktWertVektor liste;
        EXPECT_NO_THROW(groesse = f->HoughRaumGroesse(&b, g));
        EXPECT_NO_THROW(einrichten = f->HoughEinrichten(42));
        EXPECT_NO_THROW(transformiert = f->HoughTransformieren(-1, &b, &a, 0));
        EXPECT_NO_THROW(gezeichnet = f->HoughLinienZeichnen(1, 0, 0.5, &b, &liste, 7));
        EXPECT_EQ(groesse, 0);
        EXPECT_EQ(g[0], 0);
        EXPECT_EQ(einrichten, 42);
        EXPECT_EQ(transformiert, 0);
        EXPECT_EQ(gezeichnet, 0);

        HoughTransformation000 h;
        ASSERT_EQ(h.TabellenAnlegen(256, 16), 0);
        EXPECT_EQ(h.TabellenAnlegen(300000000, 16), 1);
        EXPECT_EQ(h.anzahlWinkel, 0);
        EXPECT_TRUE(h.cosT.empty() && h.sinT.empty());
    }
    const int normal[2] = {256, 16};
    ASSERT_EQ(f->SetzePrmWerte(2000, normal, nullptr), 0);
    int g[2] = {};
    EXPECT_EQ(f->HoughRaumGroesse(&b, g), 0);
    EXPECT_EQ(g[0], 256);
}
