// Parameters of the processing functions: loaded into every worker set,
// stored in the attached list under the owner's key, and the bookkeeping
// of which variant the sets hold.

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungInterface1.h"
#include "RalixFarbtransformationsInterface1.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"

#include "PrmTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Key = std::vector<int>;

// A facade with an empty list attached and a chosen number of worker sets. The facade is handed
// the address of the member liste, so the two belong together for the lifetime of the object.
struct Fassade {
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    ProzessPrmListe2 liste;

    explicit Fassade(int sets = 1)
    {
        // The list is attached before the sets are requested: attaching resets the facade to one
        // set, so in the reverse order a request for 3 sets would be lost.
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        // Block 7000 takes the parallel mode first and the set count second, so Fassade f(3) sends
        // {0, 3, 0}.
        const int iw[3] = {0, sets, 0};
        be->SetzePrmWerte(7000, iw, nullptr);
    }
};

// Returns the integers of a block as its owner currently holds them. It works for any owner
// offering PrmGroesse and HolePrmWerte, so the same comparison serves the facade's worker objects
// and the scan facade.
template <class Owner>
std::vector<int> Ints(Owner& o, int block)
{
    int nI = 0, nD = 0;
    EXPECT_EQ(0, o.PrmGroesse(block, &nI, &nD));
    // The buffers have at least one element because data() of an empty vector may be null. The
    // resize below trims the integers back to the reported count, so a block without integers
    // still gives an empty vector.
    std::vector<int> iw(std::size_t(std::max(nI, 1)));
    std::vector<double> dw(std::size_t(std::max(nD, 1)));
    EXPECT_EQ(0, o.HolePrmWerte(block, iw.data(), dw.data()));
    iw.resize(std::size_t(nI));
    return iw;
}

// True when each listed function records the variant wert; an empty list gives true. A failure
// shows up just as false, without naming the function that differed.
bool Bis(const BildEntwicklungInterface1& be, std::initializer_list<int> fkts, int wert)
{
    for (int f : fkts)
        if (be.FktVariante[f] != wert)
            return false;
    return true;
}

} // namespace

// Writes changed values into the list as variant 2, puts set 0 back to its defaults and then loads
// through function 36. The three sets can therefore hold the changed values only if the load
// itself brought them there.
TEST(BildEntwicklungFktPrm, LoadingAVariantReachesEveryWorkerSetAndTheGroup)
{
    Fassade f(3);
    RalixInterpolationsInterface1& set0 = *f.be->Interpolation;
    std::vector<int> eigen = Ints(set0, 2000);
    const std::vector<int> standard = eigen;
    eigen[2] = 1234;
    eigen[9] = 7;
    double d = 0.25;
    set0.SetzePrmWerte(2000, eigen.data(), &d);
    EXPECT_EQ(0, set0.SchreibePrmBlock(2000, 2, &f.liste));
    // Without this step set 0 would still hold the changed values, and the comparison below would
    // pass for it even if loading skipped it.
    set0.SetzePrmWerte(2000, standard.data(), &d);

    EXPECT_EQ(0, f.be->LeseFktPrmBlock(36, 2));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(eigen, Ints(*f.be->SetInterpolation[i], 2000)) << "set " << i;
    // Function 36 belongs to a group of five sharing block 2000, and loading for one of them
    // records variant 2 for the whole group. The reload mark is handled differently: it is cleared
    // for 36 alone, while 37 keeps the 1 it had from the reset.
    EXPECT_TRUE(Bis(*f.be, {0, 36, 37, 97, 98}, 2));
    EXPECT_EQ(0, f.be->FktNeuLaden[36]);
    EXPECT_EQ(1, f.be->FktNeuLaden[37]);

    // The noise filters 6 and 84 share their block but keep their own record.
    EXPECT_EQ(0, f.be->LeseFktPrmBlock(6, 1));
    EXPECT_EQ(1, f.be->FktVariante[6]);
    EXPECT_EQ(-1, f.be->FktVariante[84]);
    int iw[40] = {};
    double dw[6] = {};
    f.be->Interpolation->HolePrmWerte(6001, iw, dw);
    // Setting values goes further than loading: the load above recorded variant 1 for 6 and left
    // 84 at -1, whereas setting through 6 records it for 84 as well.
    EXPECT_EQ(0, f.be->SetzeFktPrmWerte(6, 1, iw, dw));
    EXPECT_TRUE(Bis(*f.be, {6, 84}, 1));
}

TEST(BildEntwicklungFktPrm, SettingValuesReachesEverySetAndStoresTheVariant)
{
    Fassade f(3);
    std::vector<int> median = Ints(*f.be->BildAlgorithmen, 2100);
    ASSERT_FALSE(median.empty());
    // The values must differ from the defaults; otherwise sets that were not reached would compare
    // equal.
    median[0] += 17;
    int nD = 0;
    EXPECT_EQ(0, f.be->BildAlgorithmen->PrmGroesse(2100, nullptr, &nD));
    std::vector<double> dw(std::size_t(std::max(nD, 1)), 0.0);
    EXPECT_EQ(0, f.be->SetzeFktPrmWerte(104, 3, median.data(), dw.data()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(median, Ints(*f.be->SetBildAlgorithmen[i], 2100)) << "set " << i;
    // A key is owner, block and variant: 2 stands for the image algorithms, 2100 is the block
    // behind function 104, and 3 is the variant passed in. One call for three sets leaves a single
    // list entry.
    EXPECT_EQ((std::vector<Key>{{2, 2100, 3}}), testsupport::Keys(f.liste));
    EXPECT_TRUE(Bis(*f.be, {104, 105}, 3));

    // Reading the variant back goes through the list into every set.
    std::vector<int> anders = median;
    // All three sets are moved away from the stored values, so the read below must fetch variant 3
    // from the list again instead of returning what a set happens to hold.
    anders[0] += 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, f.be->SetBildAlgorithmen[i]->SetzePrmWerte(2100, anders.data(), dw.data()));
    std::vector<int> gelesen(median.size());
    // The variant was stored through 104 and is read through 105. Both lead to block 2100, so
    // either number finds it.
    EXPECT_EQ(0, f.be->HoleFktPrmWerte(105, 3, gelesen.data(), dw.data()));
    EXPECT_EQ(median, gelesen);
    EXPECT_EQ(median, Ints(*f.be->SetBildAlgorithmen[2], 2100));
    int n = 0;
    EXPECT_EQ(0, f.be->FktPrmGroesse(105, &n, nullptr));
    EXPECT_EQ(int(median.size()), n);
}

TEST(BildEntwicklungFktPrm, SingleOwnersAndFunctionsWithoutBlock)
{
    Fassade f(2);
    // 35: the scan facade's block 15001; 49: the facade's own 6001.
    std::vector<int> scan = Ints(*f.be->ScanKalibrierung, 15001);
    int nD = 0;
    EXPECT_EQ(0, f.be->ScanKalibrierung->PrmGroesse(15001, nullptr, &nD));
    std::vector<double> sd(std::size_t(std::max(nD, 1)), 0.0);
    EXPECT_EQ(0, f.be->ScanKalibrierung->HolePrmWerte(15001, nullptr, sd.data()));
    EXPECT_EQ(0, f.be->SetzeFktPrmWerte(35, 1, scan.data(), sd.data()));
    const int typ[9] = {5, 0, 16, 16, 252, 252, 0, 0, 0};
    EXPECT_EQ(0, f.be->SetzeFktPrmWerte(49, 4, typ, nullptr));
    // The expected order follows the owner key, not the order of writing: 15001 was stored first
    // but comes second. The owner is needed in the key because block numbers repeat between
    // owners; the interpolation object has a 6001 of its own.
    EXPECT_EQ((std::vector<Key>{{3, 6001, 4}, {7, 15001, 1}}), testsupport::Keys(f.liste));
    EXPECT_EQ(4, f.be->BildTypVariante);

    int indices[4] = {};
    int n = -1;
    EXPECT_EQ(0, f.be->FktPrmBloeckeInPrmListe(49, 4, &n, indices));
    EXPECT_EQ(1, n);
    // The index returned is the variant number 4, not a position in the list.
    EXPECT_EQ(4, indices[0]);
    // Resetting n to -1 shows that a search without hits writes 0. With no list attached the same
    // call leaves n untouched.
    n = -1;
    EXPECT_EQ(0, f.be->FktPrmBloeckeInPrmListe(100, 10, &n, indices));
    EXPECT_EQ(0, n);

    // The zoom functions only record the variant; unknown numbers do nothing.
    EXPECT_EQ(0, f.be->SetzeFktPrmWerte(101, 6, nullptr, nullptr));
    EXPECT_EQ(6, f.be->FktVariante[101]);
    EXPECT_EQ(6, f.be->FktVariante[103]);
    EXPECT_EQ(0, f.be->LeseFktPrmBlock(1, 5));
    EXPECT_EQ(0, f.be->SetzeFktPrmWerte(31, 5, nullptr, nullptr));
    EXPECT_EQ(-1, f.be->FktVariante[1]);
    EXPECT_EQ(-1, f.be->FktVariante[31]);
    int nI = -1;
    nD = -1;
    EXPECT_EQ(0, f.be->FktPrmGroesse(99, &nI, &nD));
    EXPECT_EQ(0, nI);
    EXPECT_EQ(0, nD);

    // Removes the entry of owner 7 alone; variant 4 of the facade's own 6001 stays.
    EXPECT_EQ(0, f.be->LoescheFktPrmBlock(35, 1));
    EXPECT_EQ((std::vector<Key>{{3, 6001, 4}}), testsupport::Keys(f.liste));
}

TEST(BildEntwicklungFktPrm, MonitorVariantsInvalidateTheColourSpaceVariants)
{
    Fassade f(2);
    // The value 5 separates the two outcomes: a dropped variant reads -1, an untouched one still
    // reads 5.
    for (int fkt : {10, 11, 12, 13, 18, 85, 114, 115, 116, 117})
        f.be->FktVariante[fkt] = 5;
    // An implausible value, so that the comparison with block 11000 below proves the load
    // refreshed the monitor values.
    f.be->MonitorKennwerte[0] = -9.0;
    EXPECT_EQ(0, f.be->LeseFktPrmBlock(69, 0));
    EXPECT_TRUE(Bis(*f.be, {9, 69, 70}, 0));
    // Loading through 69 drops five of the ten prepared variants and leaves the other five at 5.
    // Setting block 1000 through 9, further down, drops all ten.
    EXPECT_TRUE(Bis(*f.be, {10, 11, 12, 13, 115}, -1));
    EXPECT_TRUE(Bis(*f.be, {18, 85, 114, 116, 117}, 5));
    double monitor[6] = {};
    f.be->Farbtransformation->HolePrmWerte(11000, nullptr, monitor);
    EXPECT_EQ(monitor[0], f.be->MonitorKennwerte[0]);

    // Setting the monitor block drops every colour-space variant.
    int nI = 0, nD = 0;
    f.be->Farbtransformation->PrmGroesse(1000, &nI, &nD);
    std::vector<int> iw(static_cast<std::size_t>(nI));
    std::vector<double> dw(static_cast<std::size_t>(nD));
    f.be->Farbtransformation->HolePrmWerte(1000, iw.data(), dw.data());
    EXPECT_EQ(0, f.be->SetzeFktPrmWerte(9, 2, iw.data(), dw.data()));
    EXPECT_TRUE(Bis(*f.be, {10, 11, 12, 13, 18, 85, 114, 115, 116, 117}, -1));

    // The two groups of the PCS block drop each other's variants.
    f.be->FktVariante[115] = f.be->FktVariante[116] = 4;
    EXPECT_EQ(0, f.be->LeseFktPrmBlock(40, 1));
    EXPECT_TRUE(Bis(*f.be, {10, 18, 38, 40, 53, 54, 55, 92, 112}, 1));
    EXPECT_TRUE(Bis(*f.be, {115, 116}, -1));
    EXPECT_EQ(0, f.be->LeseFktPrmBlock(116, 2));
    EXPECT_TRUE(Bis(*f.be, {115, 116}, 2));
    EXPECT_TRUE(Bis(*f.be, {10, 18, 38, 40, 53, 54, 55, 92, 112}, -1));

    f.be->XyzGeaendert = f.be->XyziGeaendert = false;
    // Function 30 raises the Xyz flag and must leave the Xyzi flag down; both are lowered first
    // because a flag still up from attaching the list would hide the difference.
    EXPECT_EQ(0, f.be->LeseFktPrmBlock(30, 0));
    EXPECT_TRUE(f.be->XyzGeaendert);
    EXPECT_FALSE(f.be->XyziGeaendert);
}

// Values set or read through one function count for every function that
// shares its block: those of its own group hold the variant, those of
// another group on the same block load theirs again when they next run.
TEST(BildEntwicklungFktPrm, SettingOrReadingValuesMarksEveryFunctionOfTheSharedBlock)
{
    // One case: the function called, the functions that must then record its variant, and those
    // that must fall back to -1 because they use the same block from another group.
    struct Fall {
        int fkt;
        std::vector<int> halten;
        std::vector<int> verwerfen;
    };
    // The larger of the two groups on the PCS block. It appears once as the group to drop, for
    // 115, and once as the group to keep, for 10.
    const std::vector<int> pcs{10, 18, 38, 40, 53, 54, 55, 92, 112};
    const Fall faelle[] = {
        {115, {115, 116}, pcs},
        {10, pcs, {115, 116}},
        {63, {2, 3, 28, 61, 62, 63}, {}},
        {2, {2, 3, 28, 61, 62, 63}, {}},
    };
    for (const Fall& fall : faelle) {
        for (bool setzen : {true, false}) {
            // A new facade for each direction keeps the records left by setting from influencing
            // the check of reading.
            Fassade f(2);
            for (int k = 0; k < BildEntwicklungInterface1::kAnzahlFkt; ++k)
                f.be->FktVariante[k] = 0;
            int nI = 0, nD = 0;
            EXPECT_EQ(0, f.be->FktPrmGroesse(fall.fkt, &nI, &nD));
            std::vector<int> iw(std::size_t(std::max(nI, 1)) + 64);
            std::vector<double> dw(std::size_t(std::max(nD, 1)) + 64);
            // Fetches valid contents for the set call. The fetch itself changes variant records,
            // which is why they are all put back to 0 before the call under test.
            EXPECT_EQ(0, f.be->HoleFktPrmWerte(fall.fkt, 0, iw.data(), dw.data()));
            for (int k = 0; k < BildEntwicklungInterface1::kAnzahlFkt; ++k)
                f.be->FktVariante[k] = 0;
            if (setzen)
                EXPECT_EQ(0, f.be->SetzeFktPrmWerte(fall.fkt, 2, iw.data(), dw.data()));
            else
                EXPECT_EQ(0, f.be->HoleFktPrmWerte(fall.fkt, 2, iw.data(), dw.data()));
            // For 115 with variant 2 this means: 115 and 116 read 2, the nine PCS functions read
            // -1, and 11 and 1 stay at the 0 filled in above.
            for (int k : fall.halten)
                EXPECT_EQ(2, f.be->FktVariante[k]) << fall.fkt << (setzen ? " set" : " read") << ", function " << k;
            for (int k : fall.verwerfen)
                EXPECT_EQ(-1, f.be->FktVariante[k]) << fall.fkt << (setzen ? " set" : " read") << ", function " << k;
            // Functions of other blocks keep what they hold.
            EXPECT_EQ(0, f.be->FktVariante[11]);
            EXPECT_EQ(0, f.be->FktVariante[1]);
        }
    }
}

TEST(BildEntwicklungFktPrm, WithoutAListTheListOperationsDoNothing)
{
    auto be = std::unique_ptr<BildEntwicklungInterface1>(ErzeugeBildEntwicklungInterface1(0));
    // The call reports success but records nothing: the variant stays -1 and the reload mark stays
    // 1, so 36 still counts as not loaded.
    EXPECT_EQ(0, be->LeseFktPrmBlock(36, 2));
    EXPECT_EQ(-1, be->FktVariante[36]);
    EXPECT_EQ(1, be->FktNeuLaden[36]);
    EXPECT_EQ(0, be->SchreibeFktPrmBlock(36, 2));
    EXPECT_EQ(0, be->LoescheFktPrmBlock(36, 2));
    int n = 99;
    EXPECT_EQ(0, be->FktPrmBloeckeInPrmListe(36, 4, &n, nullptr));
    EXPECT_EQ(99, n);

    // Setting values still reaches the sets.
    std::vector<int> median = Ints(*be->BildAlgorithmen, 2100);
    median[0] += 3;
    double d[8] = {};
    EXPECT_EQ(0, be->SetzeFktPrmWerte(104, 1, median.data(), d));
    EXPECT_EQ(median, Ints(*be->BildAlgorithmen, 2100));
}

TEST(BildEntwicklungFktPrm, AlgorithmTables)
{
    auto be = std::unique_ptr<BildEntwicklungInterface1>(ErzeugeBildEntwicklungInterface1(0));
    int nummern[64] = {};
    int n = 0;
    // The second argument is the room in the array. Function 0 has exactly five numbers, the first
    // of them -1, so five places are just enough.
    EXPECT_EQ(0, be->FktAlgorithmen(0, 5, &n, nummern));
    EXPECT_EQ((std::vector<int>{-1, 2015, 2018, 2133, 2202}), std::vector<int>(nummern, nummern + n));
    EXPECT_EQ(0, be->FktAlgorithmen(37, 64, &n, nummern));
    // The sum gives 46 numbers, which fit into the 64 places; the last one, 411, shows that the
    // list was filled to its end.
    EXPECT_EQ(1 + 6 + 1 + 9 + 9 + 9 + 11, n);
    EXPECT_EQ(411, nummern[n - 1]);
    EXPECT_EQ(0, be->FktAlgorithmen(9, 64, &n, nummern));
    EXPECT_EQ(1, n);
    n = 77;
    // A negative room leaves the count as it was, hence the 77.
    EXPECT_EQ(0, be->FktAlgorithmen(0, -1, &n, nummern));
    EXPECT_EQ(77, n);

    // Too little room gives no numbers at all instead of a shortened list: function 37 has three
    // defaults, so room for 2 yields 0 and room for 3 yields all three.
    EXPECT_EQ(0, be->FktStandardAlgorithmen(37, 2, &n, nummern));
    EXPECT_EQ(0, n);
    EXPECT_EQ(0, be->FktStandardAlgorithmen(37, 3, &n, nummern));
    EXPECT_EQ((std::vector<int>{208, 208, 205}), std::vector<int>(nummern, nummern + n));
    EXPECT_EQ(0, be->FktStandardAlgorithmen(89, 3, &n, nummern));
    EXPECT_EQ((std::vector<int>{0}), std::vector<int>(nummern, nummern + n));
    EXPECT_EQ(0, be->FktStandardAlgorithmen(98, 3, &n, nummern));
    EXPECT_EQ(0, n);

    char text[512] = {}, direkt[512] = {};
    int laenge = -1, laengeDirekt = -1;
    // The description for function 7 must equal, in text and length, what the interpolation object
    // returns for the same number when asked directly.
    EXPECT_EQ(0, be->FktAlgorithmusBeschreibung(7, 11013, 512, &laenge, text));
    EXPECT_EQ(0, be->Interpolation->SchaerfeFilterBeschreibung(11013, 512, &laengeDirekt, direkt));
    EXPECT_EQ(laengeDirekt, laenge);
    EXPECT_STREQ(direkt, text);
    laenge = -1;
    EXPECT_EQ(0, be->FktAlgorithmusBeschreibung(14, 0, 512, &laenge, text));
    EXPECT_EQ(0, laenge);
}
