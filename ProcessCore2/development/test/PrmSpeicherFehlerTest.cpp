// Allocation failures inside the parameter operations of the development
// facade: each allocation of a call failed in turn, on a facade with two
// worker sets and a list that holds stored variants.

#include "BildEntwicklungInterface1.h"
#include "RalixInterpolationsInterface1.h"

#include "PrmTestSupport.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

struct Fassade {
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    ProzessPrmListe2 liste;
    // What the getters write into, filled with a value none of them writes.
    std::vector<int> iAus = std::vector<int>(BildEntwicklungInterface1::kMaxInt, -7777);
    std::vector<double> dAus = std::vector<double>(64, -7777.0);
    CI2Matrix groesse{-7, -7, nullptr};
    // Values a setter stores, made before a failure is armed.
    std::vector<int> iSetzen = std::vector<int>(BildEntwicklungInterface1::kMaxInt, 0);
    std::vector<double> dSetzen = std::vector<double>(64, 0.0);

    Fassade()
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        const int sets[3] = {0, 2, 0};
        be->SetzePrmWerte(7000, sets, nullptr);
        // Stored variants to load: every block as variant 1, the
        // demosaicing pipeline's block changed as variant 2.
        // Only variant 1 so far: the attached list does not hold the state yet.
        EXPECT_EQ(1, be->SchreibeAllePrmBloecke(&liste, 1));
        std::vector<int> iw(BildEntwicklungInterface1::kMaxInt, 0);
        std::vector<double> dw(64, 0.0);
        EXPECT_EQ(0, be->HoleFktPrmWerte(36, -1, iw.data(), dw.data()));
        iw[2] = 1234;
        EXPECT_EQ(0, be->SetzeFktPrmWerte(36, 2, iw.data(), dw.data()));
        EXPECT_EQ(0, be->LeseFktPrmBlock(36, 0));
        be->SetInterpolation[0]->HolePrmWerte(2000, iSetzen.data(), dSetzen.data());
        iSetzen[2] = 777;
    }

    // What the facade holds and stores: every block written into a new
    // list, the attached list, and the variant bookkeeping.
    std::string Zustand()
    {
        ProzessPrmListe2 alle;
        // The blocks written are the state compared; whether this list alone
        // would bring back every variant is not part of it.
        static_cast<void>(be->SchreibeAllePrmBloecke(&alle, 0));
        std::string z;
        for (ProzessPrmListe2* l : {&alle, &liste}) {
            std::vector<int> w(std::size_t(l->BinarySize()) + 1);
            EXPECT_GT(l->WriteBinary(int(w.size()), w.data()), 0);
            w[2] = 0; // the time of writing
            z.append(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(int));
            z += "|";
        }
        z.append(reinterpret_cast<const char*>(be->FktVariante), sizeof be->FktVariante);
        z += "|";
        for (int i = 0; i < be->AnzahlSets; ++i) {
            std::vector<int> iw(BildEntwicklungInterface1::kMaxInt, 0);
            std::vector<double> dw(64, 0.0);
            be->SetInterpolation[i]->HolePrmWerte(2000, iw.data(), dw.data());
            z.append(reinterpret_cast<const char*>(iw.data()), iw.size() * sizeof(int));
        }
        return z;
    }
};

using Aufruf = std::function<int(Fassade&)>;

} // namespace

// Each allocation of a parameter operation failed in turn: the operation
// answers the facade's code 6 (or, where it could go on without the
// allocation, its result), no exception leaves it, a getter's buffers and a
// size record stay as the caller had them, the lists keep sound chains, and
// the same call again leaves the facade as an undisturbed call does.
TEST(PrmSpeicherFehler, AFailedAllocationAnswersSixAndTheSameCallAgainMends)
{
    static const int kWerte4000[30] = {0, 0, 4095, 1, 0, 0, 0, 1};
    static const int kListe1000[5] = {1, 36, 2, 0, 0};
    static const int kSets[3] = {0, 3, 0};
    static const int kStaerke[9] = {2, 10, 0, 1, 0, 6, 0, 0, 0};
    const struct {
        const char* name;
        Aufruf aufruf;
        bool ausgabe; // writes the getter buffers or the size record
    } faelle[] = {
        {"SetzePrmListe", [](Fassade& f) { return f.be->SetzePrmListe(&f.liste, 0, 0); }, false},
        {"SetzePrmWerte 4000", [](Fassade& f) { return f.be->SetzePrmWerte(4000, kWerte4000, nullptr); }, false},
        {"SetzePrmWerte 1000", [](Fassade& f) { return f.be->SetzePrmWerte(1000, kListe1000, nullptr); }, false},
        {"SetzePrmWerte 7000", [](Fassade& f) { return f.be->SetzePrmWerte(7000, kSets, nullptr); }, false},
        {"SetzePrmWerte 8000", [](Fassade& f) { return f.be->SetzePrmWerte(8000, kStaerke, nullptr); }, false},
        {"SetzeFktPrmWerte",
         [](Fassade& f) { return f.be->SetzeFktPrmWerte(36, 4, f.iSetzen.data(), f.dSetzen.data()); }, false},
        {"HoleFktPrmWerte", [](Fassade& f) { return f.be->HoleFktPrmWerte(36, 2, f.iAus.data(), f.dAus.data()); },
         true},
        {"SchreibePrmBlock", [](Fassade& f) { return f.be->SchreibePrmBlock(4000, 3, &f.liste); }, false},
        {"SchreibeAllePrmBloecke", [](Fassade& f) { return f.be->SchreibeAllePrmBloecke(&f.liste, 4); }, false},
        {"LesePrmBlock", [](Fassade& f) { return f.be->LesePrmBlock(1000, 1, &f.liste); }, false},
        {"LeseAllePrmBloecke", [](Fassade& f) { return f.be->LeseAllePrmBloecke(&f.liste, 1); }, false},
        {"SchreibePrmBlockInPrmListe", [](Fassade& f) { return f.be->SchreibePrmBlockInPrmListe(6000, 5); }, false},
        {"SchreibeAllePrmBloeckeInPrmListe", [](Fassade& f) { return f.be->SchreibeAllePrmBloeckeInPrmListe(6); },
         false},
        {"LesePrmBlockAusPrmListe", [](Fassade& f) { return f.be->LesePrmBlockAusPrmListe(4000, 1); }, false},
        {"LeseAllePrmBloeckeAusPrmListe", [](Fassade& f) { return f.be->LeseAllePrmBloeckeAusPrmListe(1); }, false},
        {"SchreibeFktPrmBlock", [](Fassade& f) { return f.be->SchreibeFktPrmBlock(36, 5); }, false},
        {"LeseFktPrmBlock", [](Fassade& f) { return f.be->LeseFktPrmBlock(36, 2); }, false},
        {"SchreibeFktStaerkeTabelle", [](Fassade& f) { return f.be->SchreibeFktStaerkeTabelle(10, 3); }, false},
        {"LeseFktStaerkeTabelle", [](Fassade& f) { return f.be->LeseFktStaerkeTabelle(10, 3); }, false},
        {"ProcessingPrm",
         [](Fassade& f) {
             f.be->SetzePrmWerte(1000, kListe1000, nullptr);
             return f.be->ProcessingPrm();
         },
         false},
        {"DemosaikZielGroesse",
         [](Fassade& f) {
             const CI2Matrix ein{64, 96, nullptr};
             return f.be->DemosaikZielGroesse(&ein, &f.groesse, 0);
         },
         true},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        int ref = 0;
        std::string zustand;
        long zahl = 0;
        {
            Fassade f;
            EXPECT_EQ(0, f.be->SchreibeFktStaerkeTabelle(10, 3));
            {
                const speicherfehler::Scharf scharf(1L << 40);
                ref = c.aufruf(f);
            }
            zahl = speicherfehler::Gezaehlt();
            zustand = f.Zustand();
        }
        // Every allocation of the short calls; about ten spread over the
        // long ones, and their last ones, where the bookkeeping follows the
        // loads.
        std::vector<long> stellen;
        for (long k = 0; k < zahl; k += std::max(1L, zahl / 10))
            stellen.push_back(k);
        for (long k = std::max(0L, zahl - 4); k < zahl; ++k)
            if (std::find(stellen.begin(), stellen.end(), k) == stellen.end())
                stellen.push_back(k);
        for (const long k : stellen) {
            SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << zahl);
            Fassade f;
            EXPECT_EQ(0, f.be->SchreibeFktStaerkeTabelle(10, 3));
            const std::vector<int> iVorher = f.iAus;
            const std::vector<double> dVorher = f.dAus;
            int e = 0;
            bool geworfen = false;
            {
                const speicherfehler::Scharf scharf(k);
                try {
                    e = c.aufruf(f);
                } catch (...) {
                    geworfen = true;
                }
            }
            ASSERT_FALSE(geworfen) << "an exception left the facade";
            EXPECT_TRUE(e == BildEntwicklungInterface1::kKeinSpeicher || e == ref) << e;
            if (e != ref && c.ausgabe) {
                EXPECT_EQ(f.iAus, iVorher);
                EXPECT_EQ(f.dAus, dVorher);
                EXPECT_EQ(f.groesse.rows, -7);
                EXPECT_EQ(f.groesse.columns, -7);
            }
            EXPECT_EQ(testsupport::ChainFault(f.liste), "");
            EXPECT_EQ(c.aufruf(f), ref);
            const std::string neu = f.Zustand();
            if (neu != zustand) {
                std::size_t i = 0;
                while (i < neu.size() && i < zustand.size() && neu[i] == zustand[i])
                    ++i;
                ADD_FAILURE() << "the call again leaves another state, from byte " << i << " of " << zustand.size() << " / " << neu.size() << " parts " << std::count(zustand.begin(), zustand.begin() + long(i), '|');
            }
        }
    }
}
