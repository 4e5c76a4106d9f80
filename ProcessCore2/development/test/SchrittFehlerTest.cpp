// Memory running out inside a step that an operation calls: the operation
// answers a code, or it answers 0 with what an undisturbed call gives. A 0
// with the step left undone is what these catch.

#include "BildEntwicklungInterface1.h"

#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Fassade {
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    ProzessPrmListe2 liste;

    Fassade()
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        // A stored variant behind an ISO table cell of the median filter.
        const int32_t serie[] = {1, 2, 100, 4, 6};
        EXPECT_EQ(0, be->SetzeFktStaerkeTabelle(104, serie));
        int nI = 0, nD = 0;
        EXPECT_EQ(0, be->FktPrmGroesse(104, &nI, &nD));
        std::vector<int> iw(std::size_t(std::max(nI, 1)), 0);
        std::vector<double> dw(std::size_t(std::max(nD, 1)), 0.0);
        EXPECT_EQ(0, be->HoleFktPrmWerte(104, 0, iw.data(), dw.data()));
        iw[0] += 5;
        EXPECT_EQ(0, be->SetzeFktPrmWerteFuerIso(104, 0, 100, iw.data(), dw.data()));
    }
};

// What a call wrote, to compare with an undisturbed call's.
using Aufruf = std::function<int(Fassade&, std::vector<int>&)>;

} // namespace

TEST(SchrittFehler, MemoryRunningOutInAStepIsNeverAnsweredAsDone)
{
    const struct {
        const char* name;
        Aufruf aufruf;
        bool malloc; // the step's buffers come from the malloc family
    } faelle[] = {
        {"HoleFktPrmWerteFuerIso",
         [](Fassade& f, std::vector<int>& aus) {
             std::vector<double> d;
             {
                 const speicherfehler::Pause eigene;
                 aus.assign(BildEntwicklungInterface1::kMaxInt, -7777);
                 d.assign(64, -7777.0);
             }
             return f.be->HoleFktPrmWerteFuerIso(104, 0, 100, aus.data(), d.data());
         },
         false},
        {"BildTypKonvertieren, quarter rows",
         [](Fassade& f, std::vector<int>& aus) {
             // A type whose conversion is the interpolation facade's.
             f.be->BildInOutInt[8] = 2;
             f.be->BildInOut2Int[2] = 4095;
             std::vector<uint16_t> pixel;
             {
                 const speicherfehler::Pause eigene;
                 pixel.resize(std::size_t(32) * 24);
                 // Room for the converted image, which is smaller.
                 aus.reserve(pixel.size());
             }
             for (std::size_t i = 0; i < pixel.size(); ++i)
                 pixel[i] = uint16_t((i * 37) % 4096);
             const CI2Matrix ein{32, 24, pixel.data()};
             // The caller releases the converted image, whatever the answer.
             struct Ziel {
                 CI2Matrix bild{};
                 ~Ziel() { std::free(bild.data); }
             } ziel;
             const int e = f.be->BildTypKonvertieren(&ein, &ziel.bild);
             const CI2Matrix& z = ziel.bild;
             aus.assign(z.data, z.data + std::size_t(std::max(z.rows, 0)) * std::size_t(std::max(z.columns, 0)));
             return e;
         },
         true},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        std::vector<int> ref;
        long zahl = 0;
        {
            Fassade f;
            {
                const speicherfehler::Scharf scharf(1L << 40, c.malloc);
                ASSERT_EQ(0, c.aufruf(f, ref));
            }
            zahl = speicherfehler::Gezaehlt();
        }
        ASSERT_GT(zahl, 0);
        for (long k = 0; k < zahl; ++k) {
            SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << zahl);
            Fassade f;
            std::vector<int> aus;
            int e = 0;
            bool geworfen = false;
            {
                const speicherfehler::Scharf scharf(k, c.malloc);
                try {
                    e = c.aufruf(f, aus);
                } catch (...) {
                    geworfen = true;
                }
            }
            ASSERT_FALSE(geworfen) << "an exception left the facade";
            if (e == 0) {
                EXPECT_EQ(aus, ref);
            }
        }
    }
}
