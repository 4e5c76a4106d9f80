/*
 * Exercises the parameter blocks and the basic image operations of the image facade through its
 * public calls. Each test builds its own facade for a maximum of 16383, so block values, names,
 * changed flags and the timing log start from their defaults. The block tests write through one
 * call and read back through another, or pass the values through a ProzessPrmListe2, whose records
 * are keyed by block id and variant. The image tests wrap small sample buffers in CI2Matrix views,
 * run an operation and compare the buffers afterwards. Calls that change nothing can also return
 * 0, so the data is checked as well as the code.
 */
#include "BildAlgorithmenInterface1.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Owns one implementation and forwards to it, so a test can write f->Call() and the object is
// freed when the test ends, also after a failed ASSERT.
struct Facade {
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface1* operator->() { return f.get(); }
};

// Builds an image of one row with a column for each value, which keeps the expected samples easy
// to list.
Image Row(std::vector<uint16_t> v)
{
    Image img(1, int(v.size()));
    img.samples = v;
    return img;
}

std::vector<std::string> Log(BildAlgorithmenInterface1* f)
{
    return testsupport::Labels(*f->GetTimeTable());
}

} // namespace

TEST(BildAlgorithmenFacade, VersionAndIdList)
{
    Facade f;
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(f->Version(&a, &b, &c), 0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 34);
    EXPECT_EQ(c, 1);

    // One entry more than there are blocks, zeroed, so that ids[3] can show that a request for
    // three ids writes no fourth one.
    int ids[17] = {};
    int n = -1;
    EXPECT_EQ(f->PrmIdListe(3, &n, ids), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ids[0], 1000);
    EXPECT_EQ(ids[1], 1100);
    EXPECT_EQ(ids[2], 1200);
    EXPECT_EQ(ids[3], 0);
    EXPECT_EQ(f->PrmIdListe(16, &n, ids), 1);
    EXPECT_EQ(ids[15], 2200);
    // Asking for more ids than exist is answered with 0, and n then reports the 16 that there are.
    EXPECT_EQ(f->PrmIdListe(17, &n, ids), 0);
    EXPECT_EQ(n, 16);
}

TEST(BildAlgorithmenFacade, BlockNamesSizesAndUnknownIds)
{
    Facade f;
    char name[256];
    EXPECT_EQ(0, f->PrmName(4711, name));
    EXPECT_STREQ(name, "IDBA_UNBEKANNT_PRM");
    EXPECT_EQ(0, f->PrmStandardName(-1, name));
    EXPECT_STREQ(name, "IDBA_UNBEKANNT_PRM");
    int n = 0, m = 0;
    EXPECT_EQ(0, f->PrmGroesse(1600, &n, &m));
    EXPECT_EQ(n, 24);
    EXPECT_EQ(m, 16);
    EXPECT_EQ(0, f->PrmGroesse(1300, &n, &m));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(m, 7);
    // An unknown id is answered with sizes too, 24 integers and 40 doubles, so buffers allocated
    // from them are never smaller than those of the blocks checked above.
    EXPECT_EQ(0, f->PrmGroesse(99, &n, &m));
    EXPECT_EQ(n, 24);
    EXPECT_EQ(m, 40);

    EXPECT_EQ(0, f->SetzePrmName(1300, "Mein Fourier"));
    EXPECT_EQ(0, f->PrmName(1300, name));
    EXPECT_STREQ(name, "Mein Fourier");
    EXPECT_EQ(0, f->PrmStandardName(1300, name));
    EXPECT_STREQ(name, "IDBA_FOURIER_PRM");
    int id = 0;
    // The search by name compares standard names only: the name just set for block 1300 is not
    // found, and id becomes -1 although the call returns 0.
    EXPECT_EQ(0, f->PrmNameZuId(&id, "Mein Fourier"));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(0, f->PrmNameZuId(&id, "IDBA_FOURIER_PRM"));
    EXPECT_EQ(id, 1300);
    // A null name puts the standard name back.
    EXPECT_EQ(0, f->SetzePrmName(1300, nullptr));
    EXPECT_EQ(0, f->PrmName(1300, name));
    EXPECT_STREQ(name, "IDBA_FOURIER_PRM");

    // An overlong name is cut to the 255 characters the block holds.
    const std::string lang(400, 'x');
    EXPECT_EQ(0, f->SetzePrmName(1200, lang.c_str()));
    EXPECT_EQ(0, f->PrmName(1200, name));
    EXPECT_EQ(std::strlen(name), 255u);
}

TEST(BildAlgorithmenFacade, ChangedFlagsFollowRealChanges)
{
    Facade f;
    // A new facade does not start with all flags clear: block 1800 already counts as changed,
    // block 1200 does not. Tests that watch a flag therefore clear it first.
    EXPECT_EQ(f->PrmGeaendert(1800), 1);
    EXPECT_EQ(f->PrmGeaendert(1200), 0);
    EXPECT_EQ(0, f->PrmGeaendertLoeschen(1100));
    EXPECT_EQ(f->PrmGeaendert(1100), 0);

    int iw[40] = {};
    double dw[40] = {};
    f->HolePrmWerte(1100, iw, dw);
    EXPECT_EQ(iw[0], 2);
    EXPECT_EQ(iw[7], 2);
    EXPECT_EQ(0, f->SetzePrmWerte(1100, iw, dw));
    EXPECT_EQ(f->PrmGeaendert(1100), 0) << "equal values leave the flag";
    iw[3] = 33;
    EXPECT_EQ(0, f->SetzePrmWerte(1100, iw, dw));
    EXPECT_EQ(f->PrmGeaendert(1100), 1);
    EXPECT_EQ(0, f->PrmGeaendertLoeschen(1100));
    EXPECT_EQ(f->PrmGeaendert(1100), 0);

    // NaN leaves a double and the flag as they were.
    EXPECT_EQ(0, f->PrmGeaendertLoeschen(1300));
    f->HolePrmWerte(1300, iw, dw);
    // This default follows the maximum handed to the factory, here 1/16383.
    EXPECT_DOUBLE_EQ(dw[0], 1.0 / 16383.0);
    EXPECT_DOUBLE_EQ(dw[1], 255.0);
    dw[1] = std::nan("");
    EXPECT_EQ(0, f->SetzePrmWerte(1300, iw, dw));
    EXPECT_EQ(f->PrmGeaendert(1300), 0);
    f->HolePrmWerte(1300, iw, dw);
    EXPECT_DOUBLE_EQ(dw[1], 255.0);

    iw[0] = 7;
    EXPECT_EQ(0, f->SetzePrmWerte(2100, iw, dw));
    EXPECT_EQ(f->PrmGeaendert(2100), 0);
}

TEST(BildAlgorithmenFacade, GeneralSettingsMirrorTheirBlock)
{
    Facade f;
    int iw[3] = {};
    // Block 2200 is read and written through its integers alone, so null is passed for the
    // doubles. The order is maximum, thread count, then a third setting.
    f->HolePrmWerte(2200, iw, nullptr);
    EXPECT_EQ(iw[0], 16383);
    EXPECT_EQ(iw[1], 1);
    EXPECT_EQ(iw[2], 0);
    f->SetGwMax(4095);
    // A thread count of 0 is kept as it is and shows up as 0 in the block.
    EXPECT_EQ(0, f->SetAnzahlThreads(0));
    f->HolePrmWerte(2200, iw, nullptr);
    EXPECT_EQ(iw[0], 4095);
    EXPECT_EQ(iw[1], 0);
    // Now the other direction: values written into the block must be what the getters return.
    const int neu[3] = {1023, 8, 1};
    EXPECT_EQ(0, f->SetzePrmWerte(2200, neu, nullptr));
    int v = 0;
    EXPECT_EQ(0, f->GetGwMax(&v));
    EXPECT_EQ(v, 1023);
    EXPECT_EQ(0, f->GetAnzahlThreads(&v));
    EXPECT_EQ(v, 8);
}

TEST(BildAlgorithmenFacade, CopyRunsInTheTimingFrame)
{
    Facade f;
    Image src = testsupport::Ramp(480, 640, 3, 1, 2);
    Image dst(480, 640, 0);
    CI2Matrix s = src.view(), d = dst.view();
    EXPECT_EQ(f->BildCopy(&s, &d, 0), 0);
    EXPECT_EQ(dst.samples, src.samples);
    EXPECT_EQ(Log(f.f.get()), (std::vector<std::string>{"Start", "BildCopy"}));
    EXPECT_EQ(testsupport::Ids(*f->GetTimeTable()), (std::vector<int>{0, 1}));

    // One column more than the source. The sizes differ, so the target keeps its 9s although the
    // call still returns 0.
    Image wide(480, 641, 9);
    CI2Matrix w = wide.view();
    EXPECT_EQ(f->BildCopy(&s, &w, 0), 0);
    EXPECT_EQ(wide.samples, std::vector<uint16_t>(wide.samples.size(), 9));
    EXPECT_EQ(f->BildCopy(&s, &s, 0), 0);
    EXPECT_EQ(src.samples, dst.samples);
    // The log was reset: one frame per call, not an accumulation.
    EXPECT_EQ(f->GetTimeTable()->Size(), 2);
}

TEST(BildAlgorithmenFacade, RoundedRunningMean)
{
    Facade f;
    struct Case {
        // Expected values follow (wA * a + wB * b + s / 2) / s with s = wA + wB in integers.
        // Without weights that is (10 + 13 + 1) / 2 = 12. The 65535 case needs a sum of 131071,
        // which no longer fits 16 bits.
        int wA, wB;
        uint16_t a, b, expected;
    } cases[] = {
        {0, 0, 10, 13, 12},   // no weights: equal weights
        {1, 3, 100, 0, 25},   // (100 + 0 + 2) / 4
        {-5, 1, 100, 7, 7},   // a negative weight counts as 0
        {1, 1, 65535, 65535, 65535},
        {1, 1, 0, 1, 1},      // halves round upward
    };
    for (const Case& c : cases) {
        Image a = Row({c.a}), b = Row({c.b});
        // The second view is both an input and the place of the result, so b is checked after the
        // call.
        CI2Matrix va = a.view(), vb = b.view();
        EXPECT_EQ(f->GewichtetesMittel(c.wA, c.wB, &va, &vb), 0);
        EXPECT_EQ(b.samples[0], c.expected) << c.wA << " " << c.wB << " " << c.a << " " << c.b;
    }

    // The dark-frame road: copy frame 0, then fold frame k with weights (1, k).
    Image frames[3] = {Row({1}), Row({2}), Row({2})};
    Image acc(1, 1);
    CI2Matrix f0 = frames[0].view(), va = acc.view();
    EXPECT_EQ(0, f->BildCopy(&f0, &va, 0));
    // With accumulator 1, k = 1 gives (2 + 1 + 1) / 2 = 2, and k = 2 gives (2 + 2 * 2 + 1) / 3 =
    // 2. The weight k stands for the frames already folded in, so each frame counts equally apart
    // from rounding.
    for (int k = 1; k < 3; ++k) {
        CI2Matrix fk = frames[k].view();
        EXPECT_EQ(0, f->GewichtetesMittel(1, k, &fk, &va));
    }
    EXPECT_EQ(acc.samples[0], 2);

    // Different sizes change nothing.
    Image big(2, 2, 100), small(1, 2, 5);
    CI2Matrix vbig = big.view(), vsmall = small.view();
    EXPECT_EQ(f->GewichtetesMittel(1, 1, &vbig, &vsmall), 0);
    EXPECT_EQ(small.samples, (std::vector<uint16_t>{5, 5}));
}

TEST(BildAlgorithmenFacade, RunningMeanMatchesIntegerDivisionOverAllSamples)
{
    Facade f;
    Image a = testsupport::Noisy(64, 64, 30000, 30000, 7);
    // The last two weights give the sums 32767 and 40001, one at the signed 16-bit limit and one
    // beyond it.
    for (int wB : {1, 2, 3, 7, 100, 1000, 32766, 40000}) {
        Image b = testsupport::Noisy(64, 64, 20000, 20000, uint32_t(wB));
        // The operation overwrites b, so the reference calculation needs a copy of the old
        // samples.
        const Image before = b;
        CI2Matrix va = a.view(), vb = b.view();
        EXPECT_EQ(0, f->GewichtetesMittel(1, wB, &va, &vb));
        const int s = 1 + wB;
        for (std::size_t i = 0; i < b.samples.size(); ++i) {
            // 64 bits are needed here: 40000 * 65535 is about 2.6 billion and would overflow a
            // 32-bit int.
            const long long num = a.samples[i] + (long long)wB * before.samples[i] + s / 2;
            ASSERT_EQ(b.samples[i], uint16_t(num / s)) << "wB " << wB << " at " << i;
        }
    }
}

TEST(BildAlgorithmenFacade, LeftFormsWriteIntoTheFirstImage)
{
    Facade f;
    Image a = Row({10}), b = Row({13});
    CI2Matrix va = a.view(), vb = b.view();
    EXPECT_EQ(0, f->GewichtetesMittelLinks(0, 0, &va, &vb));
    EXPECT_EQ(a.samples[0], 12);
    EXPECT_EQ(b.samples[0], 13);
}

TEST(BildAlgorithmenFacade, WritingABlockTwiceKeepsOneRecordAtTheHead)
{
    Facade f;
    ProzessPrmListe2 liste;
    EXPECT_EQ(0, f->SchreibePrmBlock(1600, 0, &liste));
    EXPECT_EQ(0, f->SchreibePrmBlock(1200, 0, &liste));
    // Writing the same id and variant again replaces the older record and moves it to the front,
    // so the count is 2 and not 3.
    EXPECT_EQ(0, f->SchreibePrmBlock(1600, 0, &liste));
    ASSERT_EQ(liste.Count(), 2);
    ProzessPrm head;
    ASSERT_EQ(liste.GetAt(0, head), 0);
    // The key of a record is 2, the block id and the variant. Reading, deleting and listing depend
    // on the last two.
    EXPECT_EQ(head.OPrm, (std::vector<int>{2, 1600, 0}));
    EXPECT_EQ(head.IPrmLen, 24);
    EXPECT_EQ(head.DPrmLen, 16);
    EXPECT_EQ(head.IPrm[1], 64);
    EXPECT_DOUBLE_EQ(head.DPrm[3], 12288.0);
    EXPECT_STREQ(head.name, "IDBA_TESTBILD_PRM");

    // Another variant is not there: nothing changes, the flag stays clear.
    int iw[24] = {};
    // The live value is moved away from the stored 64, so a load that takes place can be told from
    // one that does not.
    f->HolePrmWerte(1600, iw, nullptr);
    iw[1] = 1;
    EXPECT_EQ(0, f->SetzePrmWerte(1600, iw, nullptr));
    EXPECT_EQ(0, f->PrmGeaendertLoeschen(1600));
    EXPECT_EQ(f->LesePrmBlock(1600, 5, &liste), 0);
    f->HolePrmWerte(1600, iw, nullptr);
    EXPECT_EQ(iw[1], 1);
    EXPECT_EQ(f->PrmGeaendert(1600), 0);
    // Variant 0 restores the stored values and marks the change.
    EXPECT_EQ(0, f->LesePrmBlock(1600, 0, &liste));
    f->HolePrmWerte(1600, iw, nullptr);
    EXPECT_EQ(iw[1], 64);
    EXPECT_EQ(f->PrmGeaendert(1600), 1);

    int varianten[4] = {};
    int n = -1;
    // The new variant goes to the head of the list, which is why 7 is listed before 0.
    EXPECT_EQ(0, f->SchreibePrmBlock(1600, 7, &liste));
    EXPECT_EQ(0, f->PrmBloeckeInListe(1600, 4, &n, varianten, &liste));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(varianten[0], 7);
    EXPECT_EQ(varianten[1], 0);
    // With room for one entry, n gives the number written and not the two variants present.
    EXPECT_EQ(0, f->PrmBloeckeInListe(1600, 1, &n, varianten, &liste));
    EXPECT_EQ(n, 1);

    // Three records are in the list before this: 1600 with variants 7 and 0, and 1200. One goes,
    // and deleting the absent variant 99 removes nothing and still returns 0.
    EXPECT_EQ(0, f->LoeschePrmBlock(1600, 0, &liste));
    EXPECT_EQ(0, f->LoeschePrmBlock(1600, 99, &liste));
    EXPECT_EQ(liste.Count(), 2);
}

TEST(BildAlgorithmenFacade, ShortStoredBlockKeepsTheMissingValues)
{
    Facade f;
    ProzessPrmListe2 liste;
    // A hand-made record for block 1300, variant 0, with its three integers but none of its seven
    // doubles. Loading it must replace the integers and leave the doubles at their defaults.
    const int key[3] = {2, 1300, 0};
    const int ints[3] = {9, 8, 7};
    ProzessPrm block;
    EXPECT_EQ(0, block.Set(3, key, 3, ints, 0, nullptr, "Fourier kurz"));
    liste.PushFront(block);
    EXPECT_EQ(0, f->PrmGeaendertLoeschen(1300));
    EXPECT_EQ(0, f->LesePrmBlock(1300, 0, &liste));
    int iw[3] = {};
    double dw[7] = {};
    f->HolePrmWerte(1300, iw, dw);
    EXPECT_EQ(iw[0], 9);
    EXPECT_EQ(iw[2], 7);
    EXPECT_DOUBLE_EQ(dw[0], 1.0 / 16383.0);
    EXPECT_DOUBLE_EQ(dw[1], 255.0);
    // The name stored in the record is taken over along with the values.
    char name[256];
    EXPECT_EQ(0, f->PrmName(1300, name));
    EXPECT_STREQ(name, "Fourier kurz");
    EXPECT_EQ(f->PrmGeaendert(1300), 1);
}

TEST(BildAlgorithmenFacade, AllBlocksRoundTripThroughAList)
{
    // One facade writes and the other reads, so whatever b shows afterwards can only have come
    // through the list.
    Facade a, b;
    ProzessPrmListe2 liste;
    const int gen[3] = {4095, 4, 1};
    EXPECT_EQ(0, a->SetzePrmWerte(2200, gen, nullptr));
    EXPECT_EQ(0, a->SetzePrmName(1900, "Kreis"));
    EXPECT_EQ(0, a->SchreibeAllePrmBloecke(&liste, 3));
    EXPECT_EQ(liste.Count(), 16);
    ProzessPrm head;
    EXPECT_EQ(0, liste.GetAt(0, head));
    EXPECT_EQ(head.OPrm[1], 2200) << "written in id order, each pushed to the head";
    EXPECT_EQ(0, b->LeseAllePrmBloecke(&liste, 3));
    int v = 0;
    EXPECT_EQ(0, b->GetGwMax(&v));
    EXPECT_EQ(v, 4095);
    char name[256];
    EXPECT_EQ(0, b->PrmName(1900, name));
    EXPECT_STREQ(name, "Kreis");

    // An unknown id is stored with the unknown name and the largest sizes.
    EXPECT_EQ(0, a->SchreibePrmBlock(4711, 0, &liste));
    EXPECT_EQ(0, liste.GetAt(0, head));
    EXPECT_STREQ(head.name, "IDBA_UNBEKANNT_PRM");
    EXPECT_EQ(head.IPrmLen, 24);
    EXPECT_EQ(head.DPrmLen, 40);
}
