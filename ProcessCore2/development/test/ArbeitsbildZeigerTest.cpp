// The working images of an entry point are the images of that call: none
// outlives it, and a list entry of another image kind is refused instead of
// running on whatever images some earlier call left.

#include "BildEntwicklungInterface1.h"
#include "ListenWerte.h"
#include "StufenTestHilfe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BE = BildEntwicklungInterface1;

struct Fassade {
    ProzessPrmListe2 liste;
    std::unique_ptr<BE> be{ErzeugeBildEntwicklungInterface1(0)};

    Fassade()
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        const int inOut[11] = {0, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0};
        be->SetzePrmWerte(6000, inOut, nullptr);
    }

    void Liste(int id, std::vector<std::array<int, 4>> eintraege)
    {
        fixtures::ListeSetzen(*be, id, eintraege);
    }

    // The run-log record of a function's run (not of its parameter
    // preparation), or {-100} when it has none.
    std::array<int, 5> Eintrag(int fkt) const
    {
        for (int k = 0; k < be->ErgebnisAnzahl; ++k)
            if (be->ErgebnisListe[k][0] == fkt && be->ErgebnisListe[k][2] != -2)
                return {be->ErgebnisListe[k][0], be->ErgebnisListe[k][1], be->ErgebnisListe[k][2],
                        be->ErgebnisListe[k][3], be->ErgebnisListe[k][4]};
        return {-100};
    }

    void KeinZeigerBleibt() const
    {
        const void* zeiger[] = {be->EingangBmI1, be->EingangBmI2, be->BildRgbI2,  be->BildRgbCI1, be->AusgangBmI1,
                                be->AusgangBmI2, be->AusgangRgbI2, be->AusgangRgbCI1, be->ScanBilder, be->BmI1Ein,
                                be->BmI1Aus,     be->BmI1Ziel,    be->BmI2Ein,     be->BmI2Aus,    be->BmI2Ziel,
                                be->RgbI2Ein,    be->RgbI2Aus,    be->RgbI2Ziel,   be->RgbCI1Ein,  be->RgbCI1Aus,
                                be->RgbCI1Ziel,  be->ScanEbene0.data, be->ScanEbene1.data, be->ScanEbene2.data};
        for (const void* z : zeiger)
            EXPECT_EQ(z, nullptr);
        EXPECT_EQ(be->ScanAnzahl, 0);
    }
};

} // namespace

// The RGB planes of one call are released before the next call runs the RGB
// offset correction from the mosaic list: it must not reach them.
TEST(ArbeitsbildZeiger, ALaterCallDoesNotRunOnAnEarlierCallsPlanes)
{
    Fassade f;
    f.Liste(2000, {{8, 0, 0, 0}});
    f.Liste(1000, {{8, 0, 0, 0}});
    {
        auto planes = std::make_unique<stufentest::Planes>(8, 8, 1000);
        EXPECT_EQ(f.be->ProcessingRGB_I2(&planes->bild), 0);
        f.KeinZeigerBleibt();
    }
    testsupport::Image bild = testsupport::Noisy(8, 8, 2000, 100, 3);
    const std::vector<uint16_t> vorher = bild.samples;
    CI2Matrix m = bild.view();
    EXPECT_EQ(f.be->ProcessingBM_I2(&m), 2);
    EXPECT_EQ(f.Eintrag(8), (std::array<int, 5>{8, 0, 0, 0, 2}));
    EXPECT_EQ(bild.samples, vorher);
    f.KeinZeigerBleibt();
}

// Entries whose function works on images of another kind than the list's:
// refused with 2 (logged for the entry), the caller's image untouched, the
// list's other entries still run.
TEST(ArbeitsbildZeiger, ListEntriesOfAnotherImageKindAreRefused)
{
    const struct {
        const char* name;
        int liste;
        int fremd;  // a function of another list
    } faelle[] = {
        {"RGB offset in the mosaic list", 1000, 8},
        {"scan piece in the mosaic list", 1000, 33},
        {"8-bit shading in the mosaic list", 1000, 60},
        {"demosaicing in the mosaic list", 1000, 0},
        {"mosaic offset in the RGB list", 2000, 44},
        {"mosaic offset in the 8-bit mosaic list", 1002, 44},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        Fassade f;
        // A parameter-only entry beside it touches no image and still runs.
        f.Liste(c.liste, {{9, 0, 0, 0}, {c.fremd, 0, 0, 0}});
        int e = -1;
        std::vector<uint16_t> vorher, nachher;
        if (c.liste == 1000) {
            testsupport::Image bild = testsupport::Noisy(8, 8, 2000, 100, 3);
            vorher = bild.samples;
            CI2Matrix m = bild.view();
            e = f.be->ProcessingBM_I2(&m);
            nachher = bild.samples;
        } else if (c.liste == 2000) {
            stufentest::Planes p(8, 8, 1000);
            vorher = p.p[0];
            e = f.be->ProcessingRGB_I2(&p.bild);
            nachher = p.p[0];
        } else {
            std::vector<uint8_t> pixel(64, 77);
            CI1Matrix m{8, 8, pixel.data()};
            e = f.be->ProcessingBM_I1(&m);
            vorher.assign(64, 77);
            nachher.assign(pixel.begin(), pixel.end());
        }
        EXPECT_EQ(e, 2);
        EXPECT_EQ(f.Eintrag(c.fremd), (std::array<int, 5>{c.fremd, 0, 0, 0, 2}));
        EXPECT_EQ(f.Eintrag(9)[4], 0);
        EXPECT_EQ(nachher, vorher);
        f.KeinZeigerBleibt();
    }
}

// Every kind of entry point leaves no working image behind, whether it ran
// its lists or refused.
TEST(ArbeitsbildZeiger, NoEntryPointLeavesAWorkingImage)
{
    Fassade f;
    f.Liste(1000, {{44, 0, 0, 0}});
    f.Liste(2000, {{8, 0, 0, 0}});
    f.Liste(1002, {{60, 0, 0, 0}});
    testsupport::Image bild = testsupport::Noisy(8, 8, 2000, 100, 3);
    testsupport::Image ziel(8, 8);
    CI2Matrix m = bild.view(), ungerade{7, 8, bild.samples.data()}, mz = ziel.view();
    stufentest::Planes p(8, 8, 1000), q(8, 8);
    std::vector<uint8_t> pixel(64, 77), pixel2(64);
    CI1Matrix m8{8, 8, pixel.data()}, a8{8, 8, pixel2.data()};
    CI2Matrix zoom{4, 4, bild.samples.data()};
    const std::function<int()> aufrufe[] = {
        [&] { return f.be->ProcessingBM_I2(&m); },
        [&] { return f.be->ProcessingBM_I2(&ungerade); },
        [&] { return f.be->ProcessingRGB_I2(&p.bild); },
        [&] { return f.be->ProcessingBM_I1(&m8); },
        [&] { return f.be->ProcessingBM_I2_RGB_I2(&m, &q.bild); },
        [&] { return f.be->ProcessingA_BM_I2(&m, &mz); },
        [&] { return f.be->ProcessingA_BM_I1(&m8, &a8); },
        [&] { return f.be->ProcessingA_RGB_I2(&p.bild, &q.bild); },
        [&] { return f.be->ProcessingScan(1, &m, &q.bild, 0); },
        [&] { return f.be->ProcessingZoomBM_I2(&m, &zoom); },
        [&] { return f.be->ProcessingZoomRGB_I2(&p.bild, &q.bild); },
    };
    for (std::size_t k = 0; k < std::size(aufrufe); ++k) {
        SCOPED_TRACE(k);
        aufrufe[k]();
        f.KeinZeigerBleibt();
    }
}
