/*
 * Exercises the camera commissioning facade through its interface: parameter names and blocks,
 * attached parameter and defect lists, the averaging of dark frames and the dark searches.
 * Parameter tests move values between the facade and a list whose blocks are found by three-part
 * keys, then read them back. Search tests attach a CBlemishPixel2 before passing frames, because
 * the search is refused without one. The memory tests repeat a call while one allocation after
 * another fails, and compare each outcome with an undisturbed run.
 */
#include "BildAlgorithmenInterface1.h"
#include "CBlemishPixel2.h"
#include "PrmTestSupport.h"
#include "SpeicherFehler.h"
#include "ProzessPrmListe2.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"
#include "TovKameraInbetriebnahmeInterface1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

using testsupport::Block;
using testsupport::Flat;
using testsupport::Image;
using testsupport::Keys;

namespace {

// Owns the instance from the factory, so each test starts with default values and releases the
// facade when it ends, even after a failed assertion.
struct Facade {
    std::unique_ptr<TovKameraInbetriebnahmeInterface1> f{ErzeugeTovKameraInbetriebnahmeInterface1()};
    TovKameraInbetriebnahmeInterface1* operator->() { return f.get(); }
};

// Reads the nine integers of block 1000. The set has no floating-point values, so null is passed
// for them.
std::vector<int> FpnWerte(Facade& f)
{
    std::vector<int> v(9);
    EXPECT_EQ(0, f->HolePrmWerte(1000, v.data(), nullptr));
    return v;
}

// Taking the query as a member pointer lets the different name calls share one buffer. It starts
// zeroed, so a call that writes nothing yields an empty string.
std::string Name(int (TovKameraInbetriebnahmeInterface1::*op)(int, char*), Facade& f, int arg)
{
    char name[256] = {};
    ((*f.f).*op)(arg, name);
    return name;
}

} // namespace

TEST(KameraInbetriebnahme, NamesIdsAndSizesOfTheBlocks)
{
    Facade f;
    int major = 0, minor = 0, patch = -1;
    EXPECT_EQ(0, f->Version(&major, &minor, &patch));
    EXPECT_EQ((std::vector<int>{major, minor, patch}), (std::vector<int>{1, 1, 0}));

    EXPECT_EQ(Name(&TovKameraInbetriebnahmeInterface1::PrmName, f, 1000), "IDTKIB_FPN_KALIBRIERUNG_PRM");
    EXPECT_EQ(Name(&TovKameraInbetriebnahmeInterface1::PrmName, f, 5), "IDTKIB_UNBEKANNT_PRM");
    EXPECT_EQ(Name(&TovKameraInbetriebnahmeInterface1::PrmStandardName, f, 5), "IDILNG_UNBEKANNT_PRM");
    EXPECT_EQ(Name(&TovKameraInbetriebnahmeInterface1::PrmSatzName, f, 0), "ID_BLEMISH_SUCHE_PRM");
    EXPECT_EQ(Name(&TovKameraInbetriebnahmeInterface1::PrmSatzName, f, 9), "IDTKIB_UNBEKANNT_PRM");

    int id = 0;
    EXPECT_EQ(0, f->PrmNameZuId(&id, "IDTKIB_FPN_KALIBRIERUNG_PRM"));
    EXPECT_EQ(id, 1000);
    // The lookup is case sensitive. A miss shows in the id, -1, while the return code stays 0.
    EXPECT_EQ(0, f->PrmNameZuId(&id, "idtkib_fpn_kalibrierung_prm"));
    EXPECT_EQ(id, -1);

    EXPECT_EQ(0, f->SetzePrmName(1000, "EIGENER_NAME"));
    EXPECT_EQ(Name(&TovKameraInbetriebnahmeInterface1::PrmName, f, 1000), "EIGENER_NAME");
    // A null name drops the custom one and brings the built-in name back.
    EXPECT_EQ(0, f->SetzePrmName(1000, nullptr));
    EXPECT_EQ(Name(&TovKameraInbetriebnahmeInterface1::PrmName, f, 1000), "IDTKIB_FPN_KALIBRIERUNG_PRM");

    struct SizeCase {
        int typ, ints, doubles;
    };
    // Type 3 is the set FpnWerte reads, nine integers and no doubles. Type 7 must answer with the
    // same sizes as type 0.
    for (const SizeCase& c : {SizeCase{3, 9, 0}, SizeCase{0, 5, 11}, SizeCase{7, 5, 11}, SizeCase{1, 18, 0},
                              SizeCase{2, 3, 3}}) {
        int n = -1, m = -1;
        EXPECT_EQ(0, f->PrmSatzGroesse(c.typ, &n, &m));
        EXPECT_EQ(n, c.ints) << "type " << c.typ;
        EXPECT_EQ(m, c.doubles) << "type " << c.typ;
    }
    int index = 0;
    EXPECT_EQ(0, f->PrmSatzIndex(4, &index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(FpnWerte(f), (std::vector<int>{20, 1, 20, 11, 4096, 0, 4, 255, 4}));
}

TEST(KameraInbetriebnahme, IdListReportsAFullCapacity)
{
    struct Case {
        int capacity, count, result;
    };
    // Result 1 says that the capacity is used up, not that an id was lost: one id in a space of
    // one gives 1, in a space of five gives 0. The -7 filling shows that nothing is written past
    // the reported count.
    for (const Case& c : {Case{1, 1, 1}, Case{5, 1, 0}, Case{0, 0, 1}}) {
        Facade f;
        int ids[5] = {-7, -7, -7, -7, -7};
        int count = -1;
        EXPECT_EQ(f->PrmIdListe(c.capacity, &count, ids), c.result) << c.capacity;
        EXPECT_EQ(count, c.count) << c.capacity;
        EXPECT_EQ(ids[0], c.count ? 1000 : -7) << c.capacity;
        EXPECT_EQ(ids[1], -7);
    }
}

TEST(KameraInbetriebnahme, BlockWrittenTwiceStandsOnceAtTheHead)
{
    Facade f;
    ProzessPrmListe2 liste;
    liste.PushFront(Block("ANDERER", {2, 5, 0}));
    EXPECT_EQ(0, f->SchreibePrmBlock(1000, 2, &liste));
    liste.PushFront(Block("NOCH_EINER", {2, 6, 0}));
    EXPECT_EQ(0, f->SchreibePrmBlock(1000, 2, &liste));
    // The second write replaces the first copy instead of adding another and moves the block to
    // the head, ahead of {2, 6, 0}, which was pushed in between. Blocks with foreign keys keep
    // their order.
    EXPECT_EQ(Keys(liste), (std::vector<std::vector<int>>{{1007, 1000, 2}, {2, 6, 0}, {2, 5, 0}}));

    ProzessPrm block;
    // The key is a fixed 1007, then the block id, then the index under which the block was
    // written.
    const int key[3] = {1007, 1000, 2};
    ASSERT_EQ(liste.FindByKey(3, key, block), 0);
    EXPECT_EQ(block.IPrm, (std::vector<int>{20, 1, 20, 11, 4096, 0, 4, 255, 4}));
    EXPECT_STREQ(block.name, "IDTKIB_FPN_KALIBRIERUNG_PRM");

    int indexes[4] = {};
    int count = 0;
    EXPECT_EQ(0, f->SchreibePrmBlock(1000, 7, &liste));
    EXPECT_EQ(0, f->PrmBloeckeInListe(1000, 4, &count, indexes, &liste));
    // Indexes come in list order, so 7, written last and therefore at the head, precedes 2.
    EXPECT_EQ(std::vector<int>(indexes, indexes + count), (std::vector<int>{7, 2}));
    // Two blocks match, but the capacity of one limits both the output and the count, and the call
    // still returns 0.
    EXPECT_EQ(0, f->PrmBloeckeInListe(1000, 1, &count, indexes, &liste));
    EXPECT_EQ(count, 1);

    EXPECT_EQ(0, f->LoeschePrmBlock(1000, 2, &liste));
    EXPECT_EQ(Keys(liste), (std::vector<std::vector<int>>{{1007, 1000, 7}, {2, 6, 0}, {2, 5, 0}}));
}

TEST(KameraInbetriebnahme, ReadingAShortBlockChangesItsValuesOnly)
{
    Facade f;
    ProzessPrmListe2 liste;
    // No stored block: nothing changes.
    EXPECT_EQ(0, f->LesePrmBlock(1000, 0, &liste));
    EXPECT_EQ(FpnWerte(f), (std::vector<int>{20, 1, 20, 11, 4096, 0, 4, 255, 4}));

    liste.PushFront(Block("KURZ", {1007, 1000, 0}, {1, 2, 3, 4, 5}));
    EXPECT_EQ(0, f->LesePrmBlock(1000, 0, &liste));
    // The five stored values replace the first five; the remaining four, 0, 4, 255 and 4, keep
    // what they had.
    EXPECT_EQ(FpnWerte(f), (std::vector<int>{1, 2, 3, 4, 5, 0, 4, 255, 4}));
    // Reading a block also takes over its name.
    EXPECT_EQ(Name(&TovKameraInbetriebnahmeInterface1::PrmName, f, 1000), "KURZ");

    // A block of twelve values gives only the nine the set has.
    liste.PushFront(Block("LANG", {1007, 1000, 3}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(0, f->LesePrmBlock(1000, 3, &liste));
    EXPECT_EQ(FpnWerte(f), std::vector<int>(9, 9));
}

TEST(KameraInbetriebnahme, AttachedListIsReadForEveryTypeAndIndexRemembered)
{
    Facade f;
    ProzessPrmListe2 liste;
    liste.PushFront(Block("FPN_0", {1007, 1000, 0}, {30}));
    liste.PushFront(Block("FPN_2", {1007, 1000, 2}, {40}));
    EXPECT_EQ(0, f->SetzePrmListe(&liste));
    ProzessPrmListe2* gehalten = nullptr;
    EXPECT_EQ(0, f->HolePrmListe(&gehalten));
    EXPECT_EQ(gehalten, &liste);
    // Attaching the list already reads index 0, so the value is 30 without an explicit load.
    EXPECT_EQ(FpnWerte(f)[0], 30);

    // Loading index 2 for type 3 makes it the remembered index of that type alone; type 0 still
    // reports 0 below.
    EXPECT_EQ(0, f->PrmSatzNeuLaden(3, 2));
    EXPECT_EQ(FpnWerte(f)[0], 40);
    int index = -1;
    EXPECT_EQ(0, f->PrmSatzIndex(3, &index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(0, f->PrmSatzIndex(0, &index));
    EXPECT_EQ(index, 0);

    // Writing and re-reading a set of the interpolation facade goes through
    // its own key {0, block, index}.
    std::vector<int> ints(5);
    std::vector<double> doubles(11);
    EXPECT_EQ(0, f->HolePrmSatzWerte(0, ints.data(), doubles.data()));
    ints[2] = 1;
    EXPECT_EQ(0, f->SetzePrmSatzWerte(0, ints.data(), doubles.data()));
    EXPECT_EQ(0, f->SchreibePrmSatz(0, 4));
    int indexes[2] = {};
    int count = 0;
    EXPECT_EQ(0, f->PrmSatzBloeckeInPrmListe(0, 2, &count, indexes));
    EXPECT_EQ(std::vector<int>(indexes, indexes + count), (std::vector<int>{4}));
    EXPECT_EQ(0, f->LoeschePrmSatz(0, 4));
    EXPECT_EQ(0, f->PrmSatzBloeckeInPrmListe(0, 2, &count, indexes));
    EXPECT_EQ(count, 0);
}

// Attaching a list loads the interpolation facade's sets from it, copies that
// take memory: a set that could not be loaded is answered with 2, never 0
// with the defaults in its place.
TEST(KameraInbetriebnahme, ASetWithoutMemoryToLoadIsAnswered)
{
    // Attaches a one-block list to a fresh facade and returns the code with the resulting set.
    // Given zaehlung, it counts the allocations of the attach; otherwise it lets the allocation
    // numbered fehler fail. Scharf lives just for the attach, so reading the set back is not
    // disturbed.
    const auto lauf = [](long fehler, long* zaehlung, std::vector<int>* satz) {
        Facade f;
        ProzessPrmListe2 liste;
        liste.PushFront(Block("SUCHE", {0, 1, 0}, {5000, 3, 1, 0, 11}));
        int code = -1;
        if (zaehlung) {
            *zaehlung = speicherfehler::Zaehlen([&] { code = f->SetzePrmListe(&liste); });
        } else {
            const speicherfehler::Scharf scharf(fehler, true);
            code = f->SetzePrmListe(&liste);
        }
        // The -1 filling cannot be mistaken for loaded values if the read were to write nothing.
        satz->assign(5, -1);
        std::vector<double> d(11);
        EXPECT_EQ(0, f->HolePrmSatzWerte(0, satz->data(), d.data()));
        return code;
    };
    long zaehlung = 0;
    std::vector<int> ohne, mit;
    ASSERT_EQ(lauf(-1, &zaehlung, &ohne), 0);
    ASSERT_EQ(ohne, (std::vector<int>{5000, 3, 1, 0, 11}));
    int zwei = 0;
    for (long k = 0; k < zaehlung; ++k) {
        const int code = lauf(k, nullptr, &mit);
        // A failed allocation may still end in 0, but then the set must equal the undisturbed one;
        // defaults in its place would show up here.
        if (code == 0) {
            EXPECT_EQ(mit, ohne) << "allocation " << k << " of " << zaehlung;
        } else {
            EXPECT_EQ(code, 2) << "allocation " << k << " of " << zaehlung;
            ++zwei;
        }
    }
    // At least one failure has to surface as 2, otherwise the loop would never have reached the
    // loading of a set.
    EXPECT_GT(zwei, 0);
}

TEST(KameraInbetriebnahme, OperationsWithoutAttachedListRefuse)
{
    Facade f;
    int count = -1;
    int indexes[1];
    EXPECT_EQ(f->SchreibePrmBlockInPrmListe(1000, 0), 1);
    EXPECT_EQ(f->LesePrmSatz(0, 0), 1);
    EXPECT_EQ(f->PrmBloeckeInPrmListe(1000, 1, &count, indexes), 1);
    // Even when refused, the call resets the count, so a caller looping over it finds no indexes.
    EXPECT_EQ(count, 0);
    CI2Matrix frame{64, 64, nullptr};
    CI2Matrix* frames[] = {&frame};
    // The frame has a size but null data, yet the expected answer is 3, not the 4 that
    // DunkelbildMitteln gives for a first frame without samples.
    EXPECT_EQ(f->DunkelBlemishSuche(1, frames), 3);
}

// ------------------------------------------------------- dark-frame mean

TEST(DunkelbildMitteln, RoundedRunningMeanOverTheFramesUsed)
{
    auto bild = std::unique_ptr<BildAlgorithmenInterface1>(ErzeugeBildAlgorithmenInterface1(0x3fff));
    Image a = Flat(4, 20, 10), b = Flat(4, 20, 11), c = Flat(4, 20, 11);
    Image other = Flat(4, 22, 5000);
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view(), vo = other.view();
    {
        // Frame n enters the integer mean as (sample + n / 2 + (n - 1) * mean) / n, where n counts
        // the frames used so far and n / 2 does the rounding.
        CI2Matrix* frames[] = {&va, &vb, &vc};
        OwnedI2Matrix mean;
        ASSERT_EQ(DunkelbildMitteln(*bild, 3, frames, mean), 0);
        // (10 + 1 + 11) / 2 = 11, then (11 + 1 + 2 * 11) / 3 = 11.
        EXPECT_EQ(mean->data[0], 11);
    }
    {
        // Left out, the frame of another size must not shift the weights:
        // 100 and 103 give (103 + 1 + 100) / 2 = 102, not (103 + 1 + 2 * 100) / 3.
        Image p = Flat(4, 20, 100), q = Flat(4, 20, 103);
        CI2Matrix vp = p.view(), vq = q.view();
        // The frame with 22 columns stands in the middle on purpose: if it counted, the last step
        // would divide by 3 and give 101 instead of 102.
        CI2Matrix* frames[] = {&vp, &vo, &vq};
        OwnedI2Matrix mean;
        ASSERT_EQ(DunkelbildMitteln(*bild, 3, frames, mean), 0);
        EXPECT_EQ(mean->rows, 4);
        EXPECT_EQ(mean->columns, 20);
        EXPECT_EQ(mean->data[79], 102);
    }
    Image narrow = Flat(4, 18, 1), odd = Flat(4, 21, 1);
    CI2Matrix vn = narrow.view(), vd = odd.view(), empty{4, 20, nullptr};
    // The first frame sets the size for the rest, so 18 columns, an odd 21 or null data in it are
    // refused with 4, although a usable frame follows.
    for (CI2Matrix* first : {&vn, &vd, &empty}) {
        CI2Matrix* frames[] = {first, &va};
        OwnedI2Matrix mean;
        EXPECT_EQ(DunkelbildMitteln(*bild, 2, frames, mean), 4);
    }
    OwnedI2Matrix mean;
    EXPECT_EQ(DunkelbildMitteln(*bild, 0, nullptr, mean), 4);
}

TEST(KameraInbetriebnahme, SearchOfAnotherSizeThanTheListIsRefusedUnchanged)
{
    Facade f;
    CBlemishPixel2 liste(10000);
    liste.rows = 32;
    liste.columns = 32;
    Punktdefekt p{3, 4};
    DefektListe<Punktdefekt> punkte(1);
    punkte.Anhaengen(p);
    liste.PunkteHinzufuegen(punkte);
    EXPECT_EQ(0, f->SetzeBlemishListe(&liste));
    CBlemishPixel2* gehalten = nullptr;
    EXPECT_EQ(0, f->HoleBlemishListe(&gehalten));
    EXPECT_EQ(gehalten, &liste);

    Image frame = Flat(64, 64, 100);
    CI2Matrix v = frame.view();
    CI2Matrix* frames[] = {&v};
    // The list is for 32x32 and the frame is 64x64. The refusal must come before the list is
    // touched, so its size and its one point are checked afterwards.
    EXPECT_EQ(f->DunkelBlemishSuche(1, frames), 3);
    EXPECT_EQ(liste.rows, 32);
    ASSERT_EQ(liste.points.count, 1);
    EXPECT_EQ(liste.points.storage[0].column, 4);
}

TEST(KameraInbetriebnahme, CodeThrownByTheMergeReachesTheCaller)
{
    Facade f;
    CBlemishPixel2 liste(10000);
    EXPECT_EQ(0, f->SetzeBlemishListe(&liste));
    // The merge's mask pass reports every 10000 pixels; a megapixel reaches
    // the first report, where the callback asks to stop.
    testsupport::ProgressRecorder stop;
    // Stopping at the first report makes the merge throw 77, the code given to Attach. The facade
    // must let this int pass to the caller rather than turn it into a return value.
    stop.abortAt = 1;
    stop.Attach(*liste.monitor, 77);
    Image frame = Flat(1024, 1024, 100);
    CI2Matrix v = frame.view();
    CI2Matrix* frames[] = {&v};
    try {
        EXPECT_EQ(0, f->DunkelBlemishSuche(1, frames));
        FAIL() << "the merge's code was swallowed";
    } catch (int code) {
        EXPECT_EQ(code, 77);
    }
}

namespace {

// The list as a packed table, with its sensor size.
std::vector<uint16_t> Gepackt(CBlemishPixel2& l)
{
    const int n = -l.Packen(0, nullptr);
    // Two extra words take the sensor size, so that comparing two tables also notices changed rows
    // or columns. std::max keeps a negative count from becoming a huge size.
    std::vector<uint16_t> t(std::size_t(std::max(n, 0)) + 2);
    EXPECT_EQ(n, l.Packen(n, t.data()));
    // The table records the second it was written in.
    if (t.size() >= 6)
        t[2] = t[3] = 0;
    t[t.size() - 2] = uint16_t(l.rows);
    t[t.size() - 1] = uint16_t(l.columns);
    return t;
}

} // namespace

// Memory running out anywhere in the search (the mean, the search, the
// merge) answers 4 or 3 with the attached list as it was, where
// std::bad_alloc or the classification's 2 left the facade and a failed
// merge left the list emptied; a search after it finds what it finds
// undisturbed.
TEST(KameraInbetriebnahme, DarkSearchWithoutMemoryAnswersACodeAndKeepsTheList)
{
    // Both frames share two bright pixels and a bright column 41 over a background near 100, so
    // the search has isolated points and a full line to find.
    Image a = Flat(48, 64, 100), b = Flat(48, 64, 104);
    for (Image* i : {&a, &b}) {
        i->at(5, 7) = 4000;
        i->at(12, 30) = 3000;
        for (int r = 0; r < 48; ++r)
            i->at(r, 41) = 2500;
    }
    CI2Matrix va = a.view(), vb = b.view();
    CI2Matrix* frames[] = {&va, &vb};
    // Builds the same starting list each time, with one point already in it, so a merge that
    // emptied the list would show.
    auto liste = [] {
        auto l = std::make_unique<CBlemishPixel2>(10000);
        l->rows = 48;
        l->columns = 64;
        DefektListe<Punktdefekt> punkte(1);
        punkte.Anhaengen(Punktdefekt{3, 4});
        l->PunkteHinzufuegen(punkte);
        return l;
    };
    auto vorher = liste();
    const std::vector<uint16_t> leer = Gepackt(*vorher);
    Facade ohne;
    EXPECT_EQ(0, ohne->SetzeBlemishListe(vorher.get()));
    long n = 0;
    {
        // A limit of LONG_MAX is never reached, so this run counts the allocations without failing
        // one.
        const speicherfehler::Scharf zaehlen(LONG_MAX, true);
        ASSERT_EQ(ohne->DunkelBlemishSuche(2, frames), 0);
        n = speicherfehler::Gezaehlt();
    }
    const std::vector<uint16_t> gefunden = Gepackt(*vorher);
    ASSERT_NE(gefunden, leer);
    // Every failure point on a stride that still meets each phase of the
    // search a few times.
    const long schritt = std::max(1L, n / 400);
    // Up to 799 allocations are each tried; beyond that the stride grows, for instance to 5 at
    // 2000, which keeps the run time bounded.
    for (long k = 0; k < n; k += schritt) {
        SCOPED_TRACE(k);
        Facade f;
        auto l = liste();
        EXPECT_EQ(0, f->SetzeBlemishListe(l.get()));
        int code = -1;
        {
            // The inner block ends the failure before Gepackt and the repeated search, which need
            // memory themselves.
            const speicherfehler::Scharf scharf(k, true);
            try {
                code = f->DunkelBlemishSuche(2, frames);
            } catch (int c) {
                ADD_FAILURE() << "int " << c << " left the search";
                continue;
            } catch (...) {
                ADD_FAILURE() << "an exception left the search";
                continue;
            }
        }
        // A search that reports success despite a failed allocation must have found everything the
        // undisturbed run found.
        if (code == 0) {
            EXPECT_EQ(Gepackt(*l), gefunden);
            continue;
        }
        EXPECT_TRUE(code == 3 || code == 4) << code;
        EXPECT_EQ(Gepackt(*l), leer);
        // The same facade and list are used again, which shows that the failed search left nothing
        // behind that alters the next one.
        EXPECT_EQ(f->DunkelBlemishSuche(2, frames), 0);
        EXPECT_EQ(Gepackt(*l), gefunden);
    }
}

TEST(KameraInbetriebnahme, DeviationMapsOfTheDarkFrameMean)
{
    Facade f;
    Image a = Flat(4, 64, 100), b = Flat(4, 64, 102);
    CI2Matrix va = a.view(), vb = b.view();
    CI2Matrix* frames[] = {&va, &vb};
    for (auto op : {&TovKameraInbetriebnahmeInterface1::DunkelClusterSuche2b,
                    &TovKameraInbetriebnahmeInterface1::DunkelClusterSuche2a}) {
        // The filling of 7 makes writes visible: the third map must change in the successful call,
        // and the undersized image must keep every 7 when refused.
        Image m1(4, 64, 7), m2(4, 64, 7), m3(4, 64, 7);
        CI2Matrix v1 = m1.view(), v2 = m2.view(), v3 = m3.view();
        EXPECT_EQ(((*f.f).*op)(2, frames, &v1, &v2, &v3), 0);
        EXPECT_NE(m3.samples, std::vector<uint16_t>(4 * 64, 7));

        // Result images of another size are refused before anything runs.
        Image kurz(4, 62, 7);
        CI2Matrix vk = kurz.view();
        EXPECT_EQ(((*f.f).*op)(2, frames, &v1, &vk, &v3), 3);
        EXPECT_EQ(kurz.samples, std::vector<uint16_t>(4 * 62, 7));
        EXPECT_EQ(((*f.f).*op)(0, frames, &v1, &v2, &v3), 4);
    }
    // The trend-following level of the mean (100 + 1 + 102) / 2 = 101 where
    // a pass reaches.
    Image m1(4, 64), m2(4, 64), m3(4, 64);
    CI2Matrix v1 = m1.view(), v2 = m2.view(), v3 = m3.view();
    ASSERT_EQ(f->DunkelClusterSuche2b(2, frames, &v1, &v2, &v3), 0);
    // Position (1, 32) lies in the middle of the width, where the level has been written.
    EXPECT_EQ(m3.at(1, 32), 101);
}
