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
#include <limits>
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
// returns its argument, the space size (23) and the line drawing (153)
// answer 2 with the size and the image as they were, the transform (152)
// returns 0, and nothing throws. A later block the memory allows brings the
// tables back.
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
        EXPECT_EQ(groesse, 2);
        EXPECT_EQ(g[0], -1);
        EXPECT_EQ(g[1], -1);
        EXPECT_EQ(einrichten, 42);
        EXPECT_EQ(transformiert, 0);
        EXPECT_EQ(gezeichnet, 2);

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

// Each allocation of a caller's line drawing failed in turn, by operator new
// and by the malloc family: the size of the accumulator, then its peaks drawn
// back. A call that answers 0 drew what the run without the failure drew;
// one that answers a code (or lets the failure out) left the image as it
// was. The size whose set-up found no memory for the tables answered 0 with
// 0 angles, and the drawing then took every peak for angle 0.
TEST(HoughTransformation000, AFailedAllocationOfTheLineDrawingIsAnswered)
{
    Image vorher(28, 11, 0);
    for (int r = 0; r < vorher.rows; ++r)
        for (int c = 0; c < vorher.columns; ++c)
            vorher.at(r, c) = uint16_t((r + c) % 2 ? 1000 : 3);
    // Returns the code of the first call that answered one, 1000 + an int
    // thrown, 2000 for std::bad_alloc.
    const auto lauf = [&](long fehler, Image& bild) {
        std::unique_ptr<BildAlgorithmenInterface1> f(ErzeugeBildAlgorithmenInterface1(16383));
        CI2Matrix b = bild.view();
        // Armed past every allocation, the run only counts them.
        const speicherfehler::Scharf scharf(fehler >= 0 ? fehler : std::numeric_limits<long>::max(), true);
        try {
            int g[2] = {1, 1};
            if (const int e = f->HoughRaumGroesse(&b, g); e != 0)
                return e;
            CPunktWertVektor liste;
            {
                const speicherfehler::Pause pause;
                EXPECT_EQ(0, liste.Init(4, 0, g[1], g[0]));
            }
            liste.setting1 = g[1];
            liste.setting2 = g[0];
            EXPECT_EQ(0, liste.Anhaengen(g[1] / 2 + 3, g[0] / 5, 9));
            EXPECT_EQ(0, liste.Anhaengen(g[1] / 2 - 4, g[0] / 2, 9));
            return f->HoughLinienZeichnen(0x155, 1, 0.5, &b, &liste, -1);
        } catch (int code) {
            return 1000 + code;
        } catch (const std::bad_alloc&) {
            return 2000;
        }
    };
    Image ref = vorher;
    ASSERT_EQ(lauf(-1, ref), 0);
    ASSERT_NE(ref.samples, vorher.samples);
    const long punkte = speicherfehler::Gezaehlt();
    ASSERT_GT(punkte, 0);
    for (long n = 0; n < punkte; ++n) {
        Image bild = vorher;
        const int code = lauf(n, bild);
        if (code == 0)
            EXPECT_EQ(bild.samples, ref.samples) << "allocation " << n << " of " << punkte;
        else
            EXPECT_EQ(bild.samples, vorher.samples) << "allocation " << n << ", code " << code;
    }
}

// Each allocation of a transform failed in turn, by operator new and by the
// malloc family. An accumulator of another angle count than the block's
// needs tables of its own; without them the transform answered 0 with the
// accumulator cleared. A call that answers 0 voted what the run without the
// failure voted; one that answers 2 left the accumulator as it was; the
// facade's own Hough object lets std::bad_alloc out before anything is
// touched.
TEST(HoughTransformation000, AFailedAllocationOfTheTransformIsAnswered)
{
    Image bild(6, 8, 0);
    for (int r = 0; r < bild.rows; ++r)
        for (int c = 0; c < bild.columns; ++c)
            bild.at(r, c) = uint16_t(100 * r + 1);
    const auto lauf = [&](long fehler, Image& akku) {
        std::unique_ptr<BildAlgorithmenInterface1> f(ErzeugeBildAlgorithmenInterface1(16383));
        CI2Matrix b = bild.view(), a = akku.view();
        // Fractional bits other than the object's own: tables built without
        // the block's took the wrong ones.
        const int block[2] = {256, 2};
        if (f->SetzePrmWerte(2000, block, nullptr) != 0)
            return -1;
        const speicherfehler::Scharf scharf(fehler >= 0 ? fehler : std::numeric_limits<long>::max(), true);
        try {
            return f->HoughTransformieren(-1, &b, &a, 0);
        } catch (int code) {
            return 1000 + code;
        } catch (const std::bad_alloc&) {
            return 2000;
        }
    };
    Image ref(8, 14, 7);
    ASSERT_EQ(lauf(-1, ref), 0);
    const long punkte = speicherfehler::Gezaehlt();
    ASSERT_GT(punkte, 0);
    for (long n = 0; n < punkte; ++n) {
        Image akku(8, 14, 7);
        const int code = lauf(n, akku);
        if (code == 0) {
            EXPECT_EQ(akku.samples, ref.samples) << "allocation " << n << " of " << punkte;
        } else if (code == 2000) {
            EXPECT_EQ(akku.samples, Image(8, 14, 7).samples) << "allocation " << n << ", thrown";
        } else {
            EXPECT_EQ(code, 2) << "allocation " << n;
            EXPECT_EQ(akku.samples, Image(8, 14, 7).samples) << "allocation " << n << ", code " << code;
        }
    }
}
