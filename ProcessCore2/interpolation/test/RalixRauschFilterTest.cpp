/*
 * Runs the facade's noise filters on small noise images and checks samples, status codes, progress
 * totals and the step log. Most tests make a fresh facade, change a few integers of block 6001 and
 * then filter a mosaic, one plane or three planes, either from a region into separate outputs or
 * in place on the whole image. Outputs often start filled with 7, so a refused run shows as an
 * untouched plane. Expected samples come from a second route to the same result, such as a cut-out
 * image, the bare diffusion object or an equivalent setting. The callback test also uses two
 * file-level counters, which it sets before each run.
 */
#include "RalixInterpolationsInterface1.h"

#include "ADProcessing001.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// A new facade for each call keeps settings, work planes and the step log of one run out of the
// next. The returned pointer takes over the object the factory made.
std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// The seed decides the picture: tests that build their input twice rely on equal seeds giving
// equal samples, and three-plane tests use different seeds so that swapped planes would show.
Image Rauschbild(int zeilen, int spalten, uint32_t seed)
{
    Image b(zeilen, spalten);
    b.samples = fixtures::Noisy(zeilen, spalten, 2000, 300, seed, 0x3fff);
    return b;
}

// Takes top, left, bottom, right, while InitMitOffset takes left, top, right, bottom. Both ends
// belong to the region: Region(2, 4, 17, 21) has 16 rows and 18 columns. InitMitOffset is expected
// to return 1 for empty and outlying regions too, so refusing those is left to the filter run.
CBereich_Offset Region(int top, int left, int bottom, int right, int phase = 0)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

// The region of an image as an image of its own.
Image Ausschnitt(const Image& b, const CBereich_Offset& r)
{
    // The ends are inclusive, hence the + 1. The region must lie inside the image, as nothing here
    // limits the indices.
    Image a(r.bottom - r.top + 1, r.right - r.left + 1);
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.columns; ++j)
            a.at(i, j) = b.at(r.top + i, r.left + j);
    return a;
}

// Reads the whole block first and writes it back, so that only the listed indices change; they
// must stay below 40. ASSERT_EQ leaves this helper alone, so after a failed write the calling test
// is marked as failed but goes on.
void SetzeInts(RalixInterpolationsInterface1& f, int id, std::initializer_list<std::pair<int, int>> werte)
{
    int iw[40];
    double dw[20];
    f.HolePrmWerte(id, iw, dw);
    for (auto [k, v] : werte)
        iw[k] = v;
    ASSERT_EQ(f.SetzePrmWerte(id, iw, dw), 0);
}

// Chooses between the two region operations with one input. They are kept apart because one filter
// number can give different samples for a mosaic and for a plane.
enum class Op { Bayer, Ebene };

// One mosaic or plane through the region operation.
std::vector<uint16_t> Lauf(Op op, int nummer, const Image& ein, CBereich_Offset r, int* status = nullptr,
                           RalixInterpolationsInterface1* f = nullptr)
{
    // Owns the facade made for this call when the caller gave none. Callers pass their own if they
    // have changed settings or want to look at its state after the run.
    std::unique_ptr<RalixInterpolationsInterface1> eigene;
    if (!f) {
        eigene = Neu();
        f = eigene.get();
    }
    // The run works on a copy, so the caller's image stays constant whatever the filter does. The
    // output gets exactly the region's size and the fill 7, which makes samples that were not
    // written visible.
    Image e = ein, a(r.bottom - r.top + 1, r.right - r.left + 1, 7);
    CI2Matrix ev = e.view(), av = a.view();
    const int s = op == Op::Bayer ? f->RauschFilterBayerBereich(nummer, &r, &ev, &av)
                                  : f->RauschFilterEbeneBereich(nummer, &r, &ev, &av);
    if (status)
        *status = s;
    return a.samples;
}

// File-level state, because the callback is a plain function and has no object to keep its count
// in.
int aufrufe = 0;
int abbruchAb = 0;
// Answers nonzero from call number abbruchAb on: with 3, the first two calls return 0 and the
// third returns 1. With abbruchAb at 0 it counts and lets the run go on.
int Rueckruf(int, int)
{
    ++aufrufe;
    return abbruchAb > 0 && aufrufe >= abbruchAb;
}

} // namespace

// The samples of number 6003 are the reference for each operation. The table pairs numbers with
// operations because the fallback can hold for one of them alone: 6006 falls back for planes but
// runs the diffusion on a mosaic.
TEST(RalixRauschFilter, NumbersWithoutTheirOwnRunTheSusanFilter)
{
    const Image ein = Rauschbild(20, 24, 5);
    const CBereich_Offset r = Region(2, 4, 17, 21);
    const std::vector<uint16_t> susanBayer = Lauf(Op::Bayer, 6003, ein, r);
    const std::vector<uint16_t> susanEbene = Lauf(Op::Ebene, 6003, ein, r);
    // If the two references were equal, the loop could not tell whether a number fell back to the
    // right one of them.
    ASSERT_NE(susanBayer, susanEbene);
    struct Fall {
        Op op;
        int nummer;
    } faelle[] = {{Op::Ebene, 6006}, {Op::Ebene, 6022}, {Op::Ebene, 6012}, {Op::Bayer, 6012},
                  {Op::Bayer, -1},   {Op::Ebene, -1},   {Op::Bayer, 6004}, {Op::Ebene, 6004}};
    for (const Fall& c : faelle) {
        int status = -1;
        EXPECT_EQ(Lauf(c.op, c.nummer, ein, r, &status), c.op == Op::Bayer ? susanBayer : susanEbene) << c.nummer;
        EXPECT_EQ(status, 0) << c.nummer;
    }
}

TEST(RalixRauschFilter, SameSizedOutputIgnoresTheRegionRegionSizedOutputGetsIt)
{
    for (Op op : {Op::Bayer, Op::Ebene}) {
        for (int nummer : {6009, 6017}) {
            const Image ein = Rauschbild(24, 28, 9);
            // The whole image, whatever region is given.
            std::vector<uint16_t> ganz[2];
            for (int n = 0; n < 2; ++n) {
                auto f = Neu();
                SetzeInts(*f, 6001, {{31, 1}, {32, 1}, {33, 1}, {34, 1}});
                Image e = ein, a(24, 28);
                CI2Matrix ev = e.view(), av = a.view();
                // The second region covers only 7 x 7 samples, yet the output keeps the input's 24
                // x 28. Equal results in both rounds show that the output's size, not the region,
                // decided what was filtered.
                CBereich_Offset r = n == 0 ? Region(0, 0, 23, 27) : Region(3, 5, 9, 11);
                ASSERT_EQ(op == Op::Bayer ? f->RauschFilterBayerBereich(nummer, &r, &ev, &av)
                                          : f->RauschFilterEbeneBereich(nummer, &r, &ev, &av),
                          0);
                ganz[n] = a.samples;
            }
            EXPECT_EQ(ganz[0], ganz[1]) << nummer;
            // A run that merely copied its input would also give two equal results, so the output
            // has to differ from the input.
            EXPECT_NE(ganz[0], ein.samples) << nummer;
            // A region-sized output is the filtered cut-out; the work planes
            // are released afterwards.
            const CBereich_Offset r = Region(4, 6, 19, 25);
            // Filtering this 16 x 20 cut-out alone gives the region run's samples only if that run
            // treats the region's edges as image borders and takes in nothing from outside. Row 4
            // and column 6 are even, so the cut-out keeps the mosaic's phase.
            const Image teil = Ausschnitt(ein, r);
            // Separate facades with the same settings, so the second run cannot profit from
            // anything the first left behind.
            auto f = Neu(), g = Neu();
            SetzeInts(*f, 6001, {{31, 1}, {32, 1}, {33, 1}, {34, 1}});
            SetzeInts(*g, 6001, {{31, 1}, {32, 1}, {33, 1}, {34, 1}});
            int status = -1;
            const std::vector<uint16_t> bereich = Lauf(op, nummer, ein, r, &status, f.get());
            EXPECT_EQ(status, 0);
            EXPECT_EQ(bereich, Lauf(op, nummer, teil, Region(0, 0, teil.rows - 1, teil.columns - 1), nullptr, g.get()))
                << nummer;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(f->arbeitsEbene[k].data, nullptr);
        }
    }
}

TEST(RalixRauschFilter, DirectRunLeavesItsInputsAsTheyWere)
{
    // Several filters keep intermediate passes in their input planes; the
    // region operations only read theirs, also when the outputs have the
    // inputs' size and the filter runs on the whole image.
    for (int nummer : {6005, 6007, 6008, 6009, 6010, 6011, 6016, 6017, 6018, 6019, 6020, 6021, 6022}) {
        for (int op = 0; op < 3; ++op) {
            SCOPED_TRACE(::testing::Message() << nummer << " operation " << op);
            // Operations 0 and 1 take one plane, so the second and third outputs keep their fill
            // and are not compared.
            const int ebenen = op == 2 ? 3 : 1;
            Image ein[3] = {Rauschbild(22, 26, 31), Rauschbild(22, 26, 32), Rauschbild(22, 26, 33)};
            Image vorher[3] = {ein[0], ein[1], ein[2]};
            std::vector<uint16_t> erst[3];
            auto f = Neu();
            // Both rounds share the facade and the input images. An intermediate pass left in an
            // input or in the facade's own state could therefore show as a different second
            // output, even if the first looked right.
            for (int n = 0; n < 2; ++n) {
                Image aus[3] = {Image(22, 26, 7), Image(22, 26, 7), Image(22, 26, 7)};
                CI2Matrix e[3] = {ein[0].view(), ein[1].view(), ein[2].view()};
                CI2Matrix a[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
                CBereich_Offset r = Region(0, 0, 21, 25);
                const int status = op == 0   ? f->RauschFilterBayerBereich(nummer, &r, &e[0], &a[0])
                                   : op == 1 ? f->RauschFilterEbeneBereich(nummer, &r, &e[0], &a[0])
                                             : f->RauschFilterRGBBereich(nummer, &r, &e[0], &e[1], &e[2], &a[0],
                                                                         &a[1], &a[2]);
                ASSERT_EQ(status, 0);
                for (int k = 0; k < ebenen; ++k) {
                    EXPECT_EQ(ein[k].samples, vorher[k].samples) << "input " << k;
                    // The same inputs give the same outputs the second time.
                    if (n == 0)
                        erst[k] = aus[k].samples;
                    else
                        EXPECT_EQ(aus[k].samples, erst[k]) << "output " << k;
                }
            }
        }
    }
}

// Each case breaks one condition and keeps the others. The first region has rows 8 to 19 of an
// input that ends at row 15, but its output has the matching 12 x 8 samples, so the position alone
// causes the 8.
TEST(RalixRauschFilter, RegionOutsideTheInputOrWrongOutputSizeGivesEightAndWritesNothing)
{
    const Image ein = Rauschbild(16, 16, 2);
    struct Fall {
        CBereich_Offset r;
        int zeilen, spalten;
    } faelle[] = {
        {Region(8, 8, 19, 15), 12, 8},  // below the input
        {Region(-2, 0, 5, 7), 8, 8},    // above it
        {Region(2, 2, 9, 9), 9, 8},     // output of another size
        {Region(4, 4, 3, 9), 1, 6},     // empty region
    };
    for (Op op : {Op::Bayer, Op::Ebene})
        for (int nummer : {6005, 6016, 6020, 6006}) {
            // For planes 6006 gives the SUSAN result, and the refusals of that filter have their
            // own test below.
            if (op == Op::Ebene && nummer == 6006)
                continue;
            for (Fall& c : faelle) {
                auto f = Neu();
                Image e = ein, a(c.zeilen, c.spalten, 7);
                CI2Matrix ev = e.view(), av = a.view();
                EXPECT_EQ(op == Op::Bayer ? f->RauschFilterBayerBereich(nummer, &c.r, &ev, &av)
                                          : f->RauschFilterEbeneBereich(nummer, &c.r, &ev, &av),
                          8)
                    << nummer << " " << c.r.top;
                EXPECT_TRUE(std::all_of(a.samples.begin(), a.samples.end(), [](uint16_t v) { return v == 7; }));
                // A refusal has to leave this flag cleared, just as a completed or a cancelled run
                // does.
                EXPECT_FALSE(f->beschaeftigt);
            }
        }
}

// The SUSAN and connected-mean filters refuse an output not of the region's
// size, or a mask radius out of range, before writing; the region runs
// answer that as for the other families (8 for the sizes, 7 for the
// setting), and 0 only with every output sample written (odd sides too).
TEST(RalixRauschFilter, SusanAndConnectedMeanRefusalsGiveEightAndWriteNothing)
{
    const Image ein = Rauschbild(16, 16, 2);
    const struct {
        CBereich_Offset r;
        int zeilen, spalten;
        int code;
    } faelle[] = {
        {Region(2, 2, 9, 9), 8, 8, 0},
        {Region(1, 2, 3, 5), 3, 4, 0},   // a mosaic with an odd side
        {Region(2, 2, 9, 9), 9, 8, 8},   // output of another size
        {Region(4, 4, 3, 9), 1, 6, 8},   // empty region
    };
    for (Op op : {Op::Bayer, Op::Ebene})
        for (int nummer : {6002, 6003, 6012})
            for (const auto& c : faelle) {
                SCOPED_TRACE(testing::Message() << (op == Op::Bayer ? "mosaic " : "plane ") << nummer << " "
                                                << c.zeilen << " x " << c.spalten);
                auto f = Neu();
                CBereich_Offset r = c.r;
                Image e = ein, a(c.zeilen, c.spalten, 7);
                CI2Matrix ev = e.view(), av = a.view();
                EXPECT_EQ(op == Op::Bayer ? f->RauschFilterBayerBereich(nummer, &r, &ev, &av)
                                          : f->RauschFilterEbeneBereich(nummer, &r, &ev, &av),
                          c.code);
                // One count serves both outcomes: a refusal keeps the fill in every sample, 72 of
                // them for the 9 x 8 output, and a completed run leaves none. This needs an input
                // whose filtered samples do not come out as 7.
                const auto kanarien = std::count(a.samples.begin(), a.samples.end(), uint16_t(7));
                EXPECT_EQ(kanarien, c.code == 0 ? 0 : std::ptrdiff_t(a.samples.size()));
            }
    // Three planes, one call per plane: the same refusal.
    for (int nummer : {6002, 6003}) {
        auto f = Neu();
        CBereich_Offset r = Region(2, 2, 9, 9);
        // The region is 8 x 8 but each output is 8 x 9, which gives the 72 samples compared below.
        Image e[3] = {ein, ein, ein}, a[3] = {Image(8, 9, 7), Image(8, 9, 7), Image(8, 9, 7)};
        CI2Matrix ev[3] = {e[0].view(), e[1].view(), e[2].view()}, av[3] = {a[0].view(), a[1].view(), a[2].view()};
        EXPECT_EQ(f->RauschFilterRGBBereich(nummer, &r, &ev[0], &ev[1], &ev[2], &av[0], &av[1], &av[2]), 8) << nummer;
        for (const Image& b : a)
            EXPECT_EQ(b.samples, std::vector<uint16_t>(72, 7)) << nummer;
    }
    // A SUSAN mask radius the filter refuses.
    auto f = Neu();
    SetzeInts(*f, 6001, {{3, 5000}});
    int status = 0;
    // Region and output agree here at 8 x 8, so the refusal comes from the radius and the code is
    // 7 instead of 8.
    EXPECT_EQ(Lauf(Op::Bayer, 6003, ein, Region(2, 2, 9, 9), &status, f.get()), std::vector<uint16_t>(64, 7));
    EXPECT_EQ(status, 7);
}

// Three planes are refused as a whole before the first is written: planes
// of different sizes (8), and a SUSAN mask radius the filter cannot take
// (7), also in the green-difference run, which writes red and blue itself.
TEST(RalixRauschFilter, ThreePlaneRefusalsLeaveEveryOutput)
{
    const Image ein = Rauschbild(16, 16, 2);
    const struct {
        const char* name;
        int nummer;
        int radius;            // block 6001 int 3, the SUSAN mask radius
        int dritteSpalten;     // columns of the third output
        int code;
    } faelle[] = {
        {"connected mean", 6002, 2, 8, 0},
        {"SUSAN", 6003, 2, 8, 0},
        {"green-difference SUSAN", 6004, 2, 8, 0},
        {"connected mean, third output narrower", 6002, 2, 7, 8},
        {"SUSAN, third output narrower", 6003, 2, 7, 8},
        {"green-difference SUSAN, third output narrower", 6004, 2, 7, 8},
        {"SUSAN, radius 0", 6003, 0, 8, 7},
        {"green-difference SUSAN, radius 0", 6004, 0, 8, 7},
        {"green-difference SUSAN, radius 5000", 6004, 5000, 8, 7},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        auto f = Neu();
        SetzeInts(*f, 6001, {{3, c.radius}});
        CBereich_Offset r = Region(2, 2, 9, 9);
        Image e[3] = {ein, Rauschbild(16, 16, 3), Rauschbild(16, 16, 4)};
        // Only the third output can have the wrong width. A size check made plane by plane would
        // already have written the first two when it got there.
        Image a[3] = {Image(8, 8, 7), Image(8, 8, 7), Image(8, c.dritteSpalten, 7)};
        CI2Matrix ev[3] = {e[0].view(), e[1].view(), e[2].view()}, av[3] = {a[0].view(), a[1].view(), a[2].view()};
        EXPECT_EQ(f->RauschFilterRGBBereich(c.nummer, &r, &ev[0], &ev[1], &ev[2], &av[0], &av[1], &av[2]), c.code);
        for (const Image& b : a) {
            const auto kanarien = std::count(b.samples.begin(), b.samples.end(), uint16_t(7));
            EXPECT_EQ(kanarien, c.code == 0 ? 0 : std::ptrdiff_t(b.samples.size()));
        }
    }
}

// The region covers the whole input and the output fits, so the 7 reports the setting and not a
// size. Both operations are run because each has to pass the filter's status on.
TEST(RalixRauschFilter, OnePlaneRegionRunReturnsTheFiltersStatus)
{
    // A root-table knee of 0 leaves the normalised filter without tables.
    auto f = Neu();
    SetzeInts(*f, 6001, {{35, 0}});
    const Image ein = Rauschbild(12, 12, 4);
    int status = 0;
    Lauf(Op::Ebene, 6020, ein, Region(0, 0, 11, 11), &status, f.get());
    EXPECT_EQ(status, 7);
    Lauf(Op::Bayer, 6020, ein, Region(0, 0, 11, 11), &status, f.get());
    EXPECT_EQ(status, 7);
}

TEST(RalixRauschFilter, ProgressTotalsFollowTheFilterAndTheImageKind)
{
    const Image ein = Rauschbild(12, 16, 6);
    struct Fall {
        int nummer;
        std::initializer_list<std::pair<int, int>> werte;
        int bayer, ebene, rgb;
    } faelle[] = {
        {6016, {{31, 2}, {32, 0}, {33, 3}}, 4, 1, 4 + 1 + 3},
        {6018, {{31, 0}, {32, 2}, {33, 0}}, 8, 2, 3 + 2 + 1},
        {6008, {}, 60, 15, 47},
        {6021, {{19, 2}}, 84, 21, 105},
        {6006, {{21, 2}}, 6, -1, 6},
    };
    // In the table the mosaic total is four times the plane total for the first four numbers: 4
    // and 1, 8 and 2, 60 and 15, 84 and 21. The diffusion, 6006, has 6 for the mosaic and 6 for
    // three planes.
    for (const Fall& c : faelle) {
        auto f = Neu();
        SetzeInts(*f, 6001, c.werte);
        const CBereich_Offset r = Region(0, 0, 11, 15);
        Lauf(Op::Bayer, c.nummer, ein, r, nullptr, f.get());
        // The runs of one case share a facade, so each has to set its total anew. If totals added
        // up, 6016 would show 4 + 1 = 5 after the plane run instead of 1.
        EXPECT_EQ(f->ueberwachung.gesamt, c.bayer) << c.nummer;
        // The -1 leaves the plane run out: 6006 would run the SUSAN filter there, and the total
        // would not be the diffusion's.
        if (c.ebene >= 0) {
            Lauf(Op::Ebene, c.nummer, ein, r, nullptr, f.get());
            EXPECT_EQ(f->ueberwachung.gesamt, c.ebene) << c.nummer;
        }
        Image p[3] = {ein, Rauschbild(12, 16, 7), Rauschbild(12, 16, 8)};
        CI2Matrix v[3] = {p[0].view(), p[1].view(), p[2].view()};
        EXPECT_EQ(f->RauschFilterRGB(c.nummer, &v[0], &v[1], &v[2]), 0) << c.nummer;
        EXPECT_EQ(f->ueberwachung.gesamt, c.rgb) << c.nummer;
        // The position has to end exactly at the total, so the steps counted during the run agree
        // with the number announced.
        EXPECT_EQ(f->ueberwachung.position, c.rgb) << c.nummer;
    }
}

TEST(RalixRauschFilter, GainsScaleTheThresholdsOfTheGainVariant)
{
    // Gains 1, 2, 1 double red's and blue's thresholds: the same as
    // thresholds given doubled with equal gains.
    std::vector<uint16_t> aus[2][3];
    for (int n = 0; n < 2; ++n) {
        auto f = Neu();
        // Int 16 is 40 in both rounds. Ints 17 and 18 are 30 and 25 under a gain of 2, then 60 and
        // 50 under equal gains, so both rounds should filter with the same effective thresholds.
        SetzeInts(*f, 6001, {{16, 40}, {17, n == 0 ? 30 : 60}, {18, n == 0 ? 25 : 50}});
        const int gi[3] = {0x3fff, 50, 0};
        const double gd[3] = {1.0, n == 0 ? 2.0 : 1.0, 1.0};
        ASSERT_EQ(f->SetzePrmWerte(1999, gi, gd), 0);
        // The run filters in place, so each round builds its planes again from the same seeds.
        Image p[3] = {Rauschbild(16, 16, 11), Rauschbild(16, 16, 12), Rauschbild(16, 16, 13)};
        CI2Matrix v[3] = {p[0].view(), p[1].view(), p[2].view()};
        ASSERT_EQ(f->RauschFilterRGB(6021, &v[0], &v[1], &v[2]), 0);
        for (int k = 0; k < 3; ++k)
            aus[n][k] = p[k].samples;
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(aus[0][k], aus[1][k]) << k;
}

TEST(RalixRauschFilter, WholeImageRunsFilterInPlaceAndLog)
{
    const Image ein[3] = {Rauschbild(12, 14, 21), Rauschbild(12, 14, 22), Rauschbild(12, 14, 23)};
    // Three planes: the region run's result, nested without its own "Start".
    {
        // The reference comes from a facade of its own, which keeps its entries out of the step
        // log checked below.
        auto g = Neu();
        Image e[3] = {ein[0], ein[1], ein[2]}, a[3] = {Image(12, 14), Image(12, 14), Image(12, 14)};
        CI2Matrix ev[3] = {e[0].view(), e[1].view(), e[2].view()}, av[3] = {a[0].view(), a[1].view(), a[2].view()};
        CBereich_Offset r = Region(0, 0, 11, 13);
        ASSERT_EQ(g->RauschFilterRGBBereich(6009, &r, &ev[0], &ev[1], &ev[2], &av[0], &av[1], &av[2]), 0);

        auto f = Neu();
        Image p[3] = {ein[0], ein[1], ein[2]};
        CI2Matrix v[3] = {p[0].view(), p[1].view(), p[2].view()};
        // Block 18001's default noise filter is 6009.
        ASSERT_EQ(f->RauschFilterRGB(-1, &v[0], &v[1], &v[2]), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p[k].samples, a[k].samples) << k;
        // Start, CopyMatrix and RauschFilter carry the size, 12 rows and 14 columns, while Ende
        // carries the region's last indices, 11 and 13. The single Start shows that the nested run
        // added to the log instead of beginning a new one.
        EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
                  (std::vector<std::string>{"Start : 12 14 0 0", "CopyMatrix : 12 14 0 0", "Ende : 11 13 0 0",
                                            "RauschFilter 6009 : 12 14 0 0"}));
        EXPECT_FALSE(f->beschaeftigt);
        // The in-place run on three planes keeps this work plane allocated in the facade, whereas
        // the region runs checked above release theirs.
        EXPECT_NE(f->arbeitsEbene[0].data, nullptr);
    }
    // One plane: the region run restarts the step log.
    {
        auto f = Neu();
        Image p = ein[0];
        CI2Matrix v = p.view();
        ASSERT_EQ(f->RauschFilterEbene(6005, &v), 0);
        EXPECT_EQ(p.samples, Lauf(Op::Ebene, 6005, ein[0], Region(0, 0, 11, 13)));
        // The only Start left is the region run's, with the last indices 11 and 13 instead of the
        // size 12 and 14.
        EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
                  (std::vector<std::string>{"Start : 11 13 0 0", "Ende : 11 13 0 0", "RauschFilter 6005 : 12 14 0 0"}));
    }
    // Planes of different sizes: nothing runs.
    {
        auto f = Neu();
        Image p[3] = {ein[0], ein[1], Image(12, 12, 5)};
        CI2Matrix v[3] = {p[0].view(), p[1].view(), p[2].view()};
        EXPECT_EQ(f->RauschFilterRGB(6009, &v[0], &v[1], &v[2]), 8);
        EXPECT_EQ(p[0].samples, ein[0].samples);
        // The third plane has 12 columns against 14. The call still logs its Start and its closing
        // entry, but neither CopyMatrix nor Ende stands between them, so the nested region run was
        // not entered.
        EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
                  (std::vector<std::string>{"Start : 12 14 0 0", "RauschFilter 6009 : 12 14 0 0"}));
    }
}

TEST(RalixRauschFilter, GreenDifferenceSusanSmoothsGreenAndKeepsColourDifferences)
{
    const Image ein[3] = {Rauschbild(14, 18, 31), Rauschbild(14, 18, 32), Rauschbild(14, 18, 33)};
    const CBereich_Offset r = Region(2, 3, 11, 14);
    auto f = Neu();
    Image e[3] = {ein[0], ein[1], ein[2]};
    Image a[3] = {Image(10, 12), Image(10, 12), Image(10, 12)};
    CI2Matrix ev[3] = {e[0].view(), e[1].view(), e[2].view()}, av[3] = {a[0].view(), a[1].view(), a[2].view()};
    CBereich_Offset rr = r;
    ASSERT_EQ(f->RauschFilterRGBBereich(6004, &rr, &ev[0], &ev[1], &ev[2], &av[0], &av[1], &av[2]), 0);
    // Green is smoothed as a copy of the region, mirrored at its borders.
    const std::vector<uint16_t> gruen = Lauf(Op::Ebene, 6003, Ausschnitt(ein[1], r), Region(0, 0, 9, 11));
    EXPECT_EQ(a[1].samples, gruen);
    for (int k : {0, 2})
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 12; ++j) {
                // Red and blue keep their distance to green: input 2100 over green 2000, with
                // green smoothed to 2040, gives 2140. The clamp matters at the ends of the range:
                // 50 - 300 + 200 = -50 becomes 0.
                const int erwartet = std::clamp(ein[k].at(r.top + i, r.left + j) - ein[1].at(r.top + i, r.left + j) +
                                                    a[1].at(i, j),
                                                0, 0x3fff);
                ASSERT_EQ(a[k].at(i, j), erwartet) << k << " " << i << " " << j;
            }
    // The work plane has to be released after the region run for this filter as well.
    EXPECT_EQ(f->arbeitsEbene[1].data, nullptr);
}

TEST(RalixRauschFilter, DiffusionRunsOnTheRegionCopyWithTheCallbackOrInBands)
{
    const Image ein = Rauschbild(40, 36, 41);
    // A region starting on an odd row: its first pixel has phase 2, whose
    // greens lie on the other diagonal.
    const CBereich_Offset r = Region(3, 4, 34, 31);
    Image erwartet = Ausschnitt(ein, r);
    {
        // The bare filter works in place on the cut-out and gives the reference for both facade
        // runs, the one in bands and the one with the callback.
        ADProcessing001 ad;
        ad.greenLayout = 1;
        ad.maxValue = 0x3fff;
        CI2Matrix v = erwartet.view();
        ASSERT_EQ(ad.ProcessBayer(&v, nullptr), 0);
    }
    // Without a callback the run goes through the bands.
    EXPECT_EQ(Lauf(Op::Bayer, 6006, ein, r), erwartet.samples);

    auto f = Neu();
    const uint64_t rueckruf = reinterpret_cast<uint64_t>(&Rueckruf);
    // The setting takes the function's address as a 64-bit integer, read from the array handed
    // over.
    EXPECT_EQ(0, f->SetzeEinstellung(1002, &rueckruf));
    aufrufe = 0;
    abbruchAb = 0;
    int status = -1;
    EXPECT_EQ(Lauf(Op::Bayer, 6006, ein, r, &status, f.get()), erwartet.samples);
    EXPECT_EQ(status, 0);
    // An exact count, 25, so a missing report fails as well as a repeated one. The equal samples
    // above show that the callback route gives the same picture as the bands.
    EXPECT_EQ(aufrufe, 3 * 8 + 1);
    aufrufe = 0;
    // The third call now asks for a stop. The run has to answer 1, apart from the refusal codes 7
    // and 8, and its samples are not looked at because the filter did not finish.
    abbruchAb = 3;
    Lauf(Op::Bayer, 6006, ein, r, &status, f.get());
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(f->beschaeftigt);
    // The counter outlives this test, so the stop is switched off again for whatever uses the
    // callback next.
    abbruchAb = 0;
}

// The noise block's diffusion distance at INT_MAX: the banded facade run
// stays inside its planes and gives the bare object's bytes.
TEST(RalixRauschFilter, DiffusionDistanceNearIntMaxRunsAsTheBareObject)
{
    const Image ein = Rauschbild(64, 64, 43);
    const CBereich_Offset r = Region(0, 0, 63, 63);
    Image erwartet = Ausschnitt(ein, r);
    {
        // The green layout keeps its default here: the region starts on row 0 and column 0, not on
        // an odd row as in the test before.
        ADProcessing001 ad;
        ad.distance = 2147483647;
        ad.maxValue = 0x3fff;
        CI2Matrix v = erwartet.view();
        ASSERT_EQ(ad.ProcessBayer(&v, nullptr), 0);
    }
    auto f = Neu();
    // The value is the largest 32-bit int. Adding it to row 1 would already overflow, so this
    // setting reaches the case where index arithmetic goes wrong unless the distance is limited
    // first.
    SetzeInts(*f, 6001, {{23, 2147483647}});
    int status = -1;
    EXPECT_EQ(Lauf(Op::Bayer, 6006, ein, r, &status, f.get()), erwartet.samples);
    EXPECT_EQ(status, 0);
}

// Follows five entries of the block to their targets: ints 0 and 1 arrive in the connected mean,
// ints 2 and 3 and double 2 in the SUSAN filter. The block is read first, so the entries not set
// here go back unchanged.
TEST(RalixRauschFilter, NoiseBlockReachesTheMemberFilters)
{
    auto f = Neu();
    int iw[40];
    double dw[6];
    f->HolePrmWerte(6001, iw, dw);
    iw[0] = 7;
    iw[1] = 1;
    iw[2] = 0;
    iw[3] = 2;
    dw[2] = 200.0;
    ASSERT_EQ(f->SetzePrmWerte(6001, iw, dw), 0);
    EXPECT_EQ(f->zusammenhangsMittel.fenster, 7);
    EXPECT_EQ(f->zusammenhangsMittel.rampe, 1);
    EXPECT_EQ(f->susan.modus, 0);
    EXPECT_EQ(f->susan.r, 2);
    EXPECT_EQ(f->susan.t, 200.0);
}

// The LM filters find a low-pass they cannot run, or weights their sums
// cannot hold, only after earlier passes have written: region runs into
// planes of the input's size or of the region's, and the whole-image runs
// that filter the caller's picture in place, answer the refusal with every
// output as it was, whatever in-range values it held.
TEST(RalixRauschFilter, RefusalsFoundPartwayLeaveEveryOutput)
{
    const struct {
        const char* name;
        std::initializer_list<std::pair<int, int>> ints;
    } einstellungen[] = {
        {"lengths beyond the plane", {{4, 40}, {5, 40}, {6, 40}, {7, 40}, {8, 40}, {9, 40}, {10, 40}, {11, 40},
                                      {12, 40}, {13, 40}, {14, 40}, {15, 40}}},
        {"second pass beyond the plane", {{6, 30}, {7, 30}, {10, 30}, {11, 30}, {14, 30}, {15, 30}}},
        {"weights beyond 16 bits", {{16, 30000}, {17, 30000}, {18, 30000}}},
    };
    // Wide but low on purpose: a length of 30 or 40 fits along a row of 72 samples but not along a
    // column of 12, so the refusal can come after a pass along the rows has written.
    const int zeilen = 12, spalten = 72;
    // Refusals for each number, summed over the three settings. A number need not refuse each of
    // them, but one that refused none would have passed without testing anything.
    std::map<int, int> verweigert;
    for (const auto& e : einstellungen)
        for (int nummer : {6008, 6009, 6011, 6019, 6020, 6021, 6022, -1}) {
            SCOPED_TRACE(testing::Message() << e.name << ", number " << nummer);
            auto f = Neu();
            SetzeInts(*f, 6001, e.ints);
            const Image ein[3] = {Rauschbild(zeilen, spalten, 11), Rauschbild(zeilen, spalten, 12),
                                  Rauschbild(zeilen, spalten, 13)};
            // For -1 the operations differ: the one-plane region run takes it as SUSAN, while the
            // in-place run on three planes takes the filter set in block 18001, by default 6009.
            int& refused = verweigert[nummer];
            // With two fill values, an output that was cleared to 0 after a refusal cannot pass
            // for an untouched one in both rounds.
            for (uint16_t fuell : {uint16_t(0), uint16_t(0x3f)})
                for (bool regionsGross : {false, true}) {
                    Image kopie[3] = {ein[0], ein[1], ein[2]};
                    // The larger case uses the full 12 x 72 plane. The smaller one covers rows 1
                    // to 10 and columns 2 to 69, so its outputs are 10 x 68 and the run has to
                    // work on a copy of the region.
                    CBereich_Offset r = regionsGross ? Region(1, 2, zeilen - 2, spalten - 3)
                                                     : Region(0, 0, zeilen - 1, spalten - 1);
                    const int h = r.bottom - r.top + 1, w = r.right - r.left + 1;
                    Image a[3] = {Image(h, w, fuell), Image(h, w, fuell), Image(h, w, fuell)};
                    CI2Matrix ev[3] = {kopie[0].view(), kopie[1].view(), kopie[2].view()},
                              av[3] = {a[0].view(), a[1].view(), a[2].view()};
                    const int s = f->RauschFilterRGBBereich(nummer, &r, &ev[0], &ev[1], &ev[2], &av[0], &av[1], &av[2]);
                    const int s1 = f->RauschFilterEbeneBereich(nummer, &r, &ev[1], &av[1]);
                    refused += (s != 0) + (s1 != 0);
                    for (int k = 0; k < 3; ++k) {
                        // Both runs write to output 1, so that one can be expected untouched only
                        // if both were refused. The other two depend on the three-plane run alone.
                        if (s != 0 && (k != 1 || s1 != 0)) {
                            EXPECT_EQ(std::count(a[k].samples.begin(), a[k].samples.end(), fuell),
                                      std::ptrdiff_t(a[k].samples.size()))
                                << "plane " << k << ", fill " << fuell << ", codes " << s << " " << s1;
                        }
                        // Checked whether or not the run was refused, since a region run must not
                        // change its input in either case.
                        EXPECT_EQ(kopie[k].samples, ein[k].samples);
                    }
                }
            Image bild[3] = {ein[0], ein[1], ein[2]};
            CI2Matrix bv[3] = {bild[0].view(), bild[1].view(), bild[2].view()};
            // These runs overwrite their input, so after a refusal the picture itself has to be as
            // before. The second call gets plane 1 as the first left it, which is why plane 1 is
            // compared only when both refused.
            const int s3 = f->RauschFilterRGB(nummer, &bv[0], &bv[1], &bv[2]);
            const int s1 = f->RauschFilterEbene(nummer, &bv[1]);
            refused += (s3 != 0) + (s1 != 0);
            for (int k = 0; k < 3; ++k) {
                if (s3 != 0 && (k != 1 || s1 != 0)) {
                    EXPECT_EQ(bild[k].samples, ein[k].samples) << "in place, plane " << k;
                }
            }
        }
    // Every number met a refusal somewhere, so the checks above were reached.
    for (auto [nummer, refused] : verweigert)
        EXPECT_GT(refused, 0) << nummer;
}
