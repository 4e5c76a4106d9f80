/*
 * Develops small synthetic Bayer mosaics with the pipelines C001 to C009 and checks output bytes,
 * return codes, logged step labels and description texts. Varianten supplies C001 to C008 as
 * factories with their expected steps; C009 has its own tests because it needs sharpening settings
 * and two lent tables. Umgebung owns the mosaic, an identity tone table and the output buffer, and
 * its Lauf calls SetParameter, SetBilder and Entwicklung in that order. Several tests compare two
 * runs byte for byte instead of using stored reference images. Others call a single step or setter
 * directly, after preparing the state that step reads.
 */
#include "BMBildEntwicklungC000.h"
#include "DaempfungsLut000.h"
#include "SchaerfeFilter000.h"
#include "WurzelLuts000.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;
using Labels = std::vector<std::string>;

namespace {

// make builds a fresh object on each call, so nothing a previous run left inside a pipeline
// reaches the next one. The result is a unique_ptr to C001: a type listed in Varianten must derive
// from C001 and be destroyable through it.
struct Variante {
    std::string name;
    std::function<std::unique_ptr<BMBildEntwicklungC001>()> make;
    Labels mitte; // labels between "WeissAbgleich01" and "RGBEntwicklung"
};

std::vector<Variante> Varianten()
{
    // The lists are compared in order, not just by content. C001 to C004 average red and blue in
    // one RB step, C005 to C007 do G first and then B and R apart, and C008 puts a second
    // difference step and a checkerboard filter before its RB step. A pipeline whose steps change
    // needs its list changed with it.
    const Labels a = {"Gruenfilterung", "BM-Gruen-Differenzen", "RB-Gruen-Mittelungen", "G-Gruen-Mittelungen"};
    const Labels b = {"Gruenfilterung", "BM-Gruen-Differenzen", "G-Gruen-Mittelungen", "B-Gruen-Mittelungen",
                      "R-Gruen-Mittelungen"};
    const Labels c = {"Gruenfilterung",        "BM-Gruen-Differenzen",           "G-Gruen-Mittelungen",
                      "BM-Gruen-Differenzen1", "BM-Gruen-SchachbrettPikfilter00", "RB-Gruen-Mittelungen"};
    return {{"C001", [] { return std::make_unique<BMBildEntwicklungC001>(); }, a},
            {"C002", [] { return std::make_unique<BMBildEntwicklungC002>(); }, a},
            {"C003", [] { return std::make_unique<BMBildEntwicklungC003>(); }, a},
            {"C004", [] { return std::make_unique<BMBildEntwicklungC004>(); }, a},
            {"C005", [] { return std::make_unique<BMBildEntwicklungC005>(); }, b},
            {"C006", [] { return std::make_unique<BMBildEntwicklungC006>(); }, b},
            {"C007", [] { return std::make_unique<BMBildEntwicklungC007>(); }, b},
            {"C008", [] { return std::make_unique<BMBildEntwicklungC008>(); }, c}};
}

// Owns what a run borrows: aus points into bytes, and the tone table is handed over as a bare
// pointer. Keep the object alive while a pipeline may still use them, and do not copy it, since
// the copy's aus would go on pointing at the first object's buffer.
struct Umgebung {
    Image mosaik;
    std::vector<uint16_t> lut16;
    std::vector<uint8_t> bytes;
    C3I1Matrix aus;
    // The tests use ints[0] as black level and ints[2] as mosaic phase; 0x3fff in ints[1] is the
    // top of the 14-bit range. In doubles three gains come first, then a 3 x 3 matrix whose
    // diagonal sits at indices 3, 7 and 11.
    int ints[6] = {0, 0x3fff, 0, 0, 0, 0};
    double doubles[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    Umgebung(Image m, int format = 0) : mosaik(std::move(m))
    {
        for (int i = 0; i <= 0x3fff; ++i)
            lut16.push_back(uint16_t(i));
        // The size is read from mosaik because m has already been moved from. Three bytes a pixel
        // are also enough for the two-byte YUV output, and 0xee marks bytes that no run has
        // written.
        bytes.assign(std::size_t(mosaik.rows) * mosaik.columns * 3, 0xee);
        aus.rows = mosaik.rows;
        aus.columns = mosaik.columns;
        aus.farbFormat = format;
        aus.data = bytes.data();
    }
    int Lauf(BMBildEntwicklungC001& p)
    {
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning int cannot do. A refused setter is therefore reported while the run still goes
        // ahead.
        EXPECT_EQ(0, p.SetParameter(ints, doubles));
        BildEntwicklungBilder b;
        b.lut16 = lut16.data();
        EXPECT_EQ(0, p.SetBilder(&b));
        CI2Matrix m = mosaik.view();
        return p.Entwicklung(&m, &aus);
    }
};

} // namespace

TEST(BMBildEntwicklungC, SaturatedMosaicGivesWhiteInRgbAndYuv)
{
    for (const auto& v : Varianten())
        for (int format : {1, 11}) {
            Umgebung u(Image(24, 28, 0x3fff), format);
            auto p = v.make();
            ASSERT_EQ(u.Lauf(*p), 0) << v.name;
            Labels erwartet = {"Start", "Create", "Copy", "WeissAbgleich01"};
            erwartet.insert(erwartet.end(), v.mitte.begin(), v.mitte.end());
            erwartet.push_back("RGBEntwicklung");
            EXPECT_EQ(testsupport::Labels(*p->GetTimeTable()), erwartet) << v.name;
            // Format 11 gives YUV from every variant but C007, which writes RGB and leaves
            // farbFormat as it found it. The others set farbFormat to 0 when they write RGB, even
            // if 1 was asked for, so the layout has to be judged by the value after the run.
            const bool yuv = format == 11 && v.name != "C007";
            EXPECT_EQ(u.aus.farbFormat, yuv ? 11 : (v.name == "C007" ? format : 0)) << v.name;
            const std::size_t n = std::size_t(24) * 28;
            for (std::size_t i = 0; i < n; ++i) {
                // YUV takes two bytes a pixel, so 2 x 672 = 1344 of the buffer's 2016 bytes are
                // checked. The first byte of each pair is colour, neutral at 128, and the second
                // is brightness.
                if (yuv) {
                    ASSERT_EQ(u.bytes[2 * i], 128) << v.name << " " << i;
                    ASSERT_EQ(u.bytes[2 * i + 1], 254) << v.name << " " << i;
                } else {
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(u.bytes[3 * i + k], 255) << v.name << " " << i;
                }
            }
        }
}

TEST(BMBildEntwicklungC, DevelopsTheSceneAndAWrongPhaseDoesNot)
{
    const auto scene = fixtures::MakeColourScene(64, 80);
    // phase ^ 3 pairs 0 with 3 and 1 with 2, which exchanges red and blue and keeps the greens in
    // place. Phases 0 and 1 thus take one member of each pair. The wrong phase has to stay below
    // the same 20 dB, which proves that the limit really tells a right colour layout from a wrong
    // one.
    for (int phase : {0, 1}) {
        Image m(64, 80);
        m.samples = fixtures::BayerMosaic(scene, phase);
        Umgebung gut(m), falsch(m);
        gut.ints[2] = phase;
        falsch.ints[2] = phase ^ 3;
        BMBildEntwicklungC001 a, b;
        ASSERT_EQ(gut.Lauf(a), 0);
        ASSERT_EQ(falsch.Lauf(b), 0);
        EXPECT_GT(fixtures::Psnr8(scene, gut.bytes.data(), 6, 6), 20.0) << phase;
        EXPECT_LT(fixtures::Psnr8(scene, falsch.bytes.data(), 6, 6), 20.0) << phase;
    }
}

TEST(BMBildEntwicklungC, RedAndBlueAreDevelopedAlike)
{
    // A mosaic read with the diagonal phase has red and blue exchanged and
    // the same greens: every variant must give the same bytes with the two
    // channels swapped. A colour read one row or column off, or a kernel
    // tied to one of the two colours, breaks this on the scene's edges.
    const auto scene = fixtures::MakeColourScene(64, 80);
    for (const auto& v : Varianten())
        for (int phase = 0; phase < 4; ++phase) {
            Image m(64, 80);
            m.samples = fixtures::BayerMosaic(scene, phase);
            Umgebung so(m), getauscht(m);
            so.ints[2] = phase;
            getauscht.ints[2] = phase ^ 3;
            auto a = v.make(), b = v.make();
            ASSERT_EQ(so.Lauf(*a), 0) << v.name;
            ASSERT_EQ(getauscht.Lauf(*b), 0) << v.name;
            // Counts pixels, not channels: the three comparisons are joined by || and add at most
            // 1 for each pixel. A single failure message with the total replaces thousands of
            // separate ones.
            std::size_t anders = 0;
            for (std::size_t i = 0; i < so.bytes.size(); i += 3)
                anders += so.bytes[i] != getauscht.bytes[i + 2] || so.bytes[i + 1] != getauscht.bytes[i + 1] ||
                          so.bytes[i + 2] != getauscht.bytes[i];
            EXPECT_EQ(anders, 0u) << v.name << " phase " << phase;
        }
}

TEST(BMBildEntwicklungC, ThresholdOfZeroShrinksLikeThePlainAssembly)
{
    // Both runs keep the default settings, with 0 in ints[2] to ints[5]. The equality is only
    // claimed for these: nothing here says that C006 and C007 agree for other values.
    Image m(40, 44);
    m.samples = fixtures::Random(40, 44, 8);
    Umgebung a(m), b(m);
    BMBildEntwicklungC006 c6;
    BMBildEntwicklungC007 c7;
    ASSERT_EQ(a.Lauf(c6), 0);
    ASSERT_EQ(b.Lauf(c7), 0);
    EXPECT_EQ(a.bytes, b.bytes);
}

TEST(BMBildEntwicklungC, AssemblyShrinksDifferencesTowardGreyAndStretchesBlack)
{
    BMBildEntwicklungC001 p;
    Umgebung u(Image(1, 4, 0));
    u.ints[0] = 0x3fff; // black at the maximum: no stretch
    // With black at 16383 the sums come out negative, for instance 100 + 400 - 16383 = -15883. The
    // identity matrix would let the clamp turn all four into 0 and hide the differences; the
    // negated one makes them positive and keeps them apart.
    double minus[12] = {1, 1, 1, -1, 0, 0, 0, -1, 0, 0, 0, -1};
    EXPECT_EQ(0, p.SetParameter(u.ints, minus));
    BildEntwicklungBilder b;
    b.lut16 = u.lut16.data();
    EXPECT_EQ(0, p.SetBilder(&b));
    // FarbausgabeRGB is called without Entwicklung, so the work planes have to be allocated and
    // filled by hand first.
    ASSERT_EQ(p.ArbeitsbilderAllokieren(1, 4), 0);
    const int max = 0x3fff;
    // Green 100 everywhere; red differences against details 0, 50, 9000 and
    // one red without colour.
    const int rot[4] = {max + 400, max + 400, max + 400, max};
    // The colour planes store a difference plus max, so max itself means no colour. The detail
    // value is taken off the difference, which stops at zero: 400 stays 400 at detail 0, becomes
    // 350 at 50 and vanishes at 9000. The last pixel shows that a difference of zero stays zero
    // under strong detail.
    const int det[4] = {0, 50, 9000, 9000};
    for (int i = 0; i < 4; ++i) {
        p.gruen->data[i] = 100;
        p.rot->data[i] = uint16_t(rot[i]);
        p.blau->data[i] = uint16_t(max);
        p.detail->data[i] = uint16_t(det[i]);
    }
    ASSERT_EQ(p.FarbausgabeRGB(&u.aus), 0);
    auto lut = [&](int v) { return uint8_t(p.lut8[std::size_t(std::clamp(v, 0, max))]); };
    // -(G + r - max - black) with scale 1024: the stretch would overflow otherwise.
    const int erwartet[4] = {-(100 + 400 - max), -(100 + 350 - max), -(100 - max), -(100 - max)};
    // The table indices are 15883, 15933, 16283 and 16283. Here max in erwartet stands for the
    // black level, as the offset of the red plane is already gone from 400 and 350. Only the red
    // byte of each pixel is compared.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(u.bytes[3 * i], lut(erwartet[i])) << i;
}

TEST(BMBildEntwicklungC, RefusalsAndTwoSizesOnOneObject)
{
    // One object goes through all the cases on purpose: a refusal must not spoil the next run, and
    // each run starts its time table anew, which is why the last check finds "Start" alone after
    // two full developments.
    BMBildEntwicklungC003 p;
    Umgebung ohne(Image(24, 24, 500));
    EXPECT_EQ(0, p.SetParameter(ohne.ints, ohne.doubles));
    CI2Matrix m = ohne.mosaik.view();
    EXPECT_EQ(p.Entwicklung(&m, &ohne.aus), 1) << "no 8-bit table";
    EXPECT_EQ(testsupport::Labels(*p.GetTimeTable()), Labels{"Start"});
    EXPECT_EQ(ohne.bytes, std::vector<uint8_t>(ohne.bytes.size(), 0xee));

    Umgebung falsch(Image(24, 24, 500));
    falsch.aus.columns = 20;
    EXPECT_EQ(falsch.Lauf(p), 1) << "output of another size";
    EXPECT_EQ(falsch.bytes, std::vector<uint8_t>(falsch.bytes.size(), 0xee));

    Umgebung klein(Image(20, 24, 700)), gross(Image(36, 30, 900));
    EXPECT_EQ(klein.Lauf(p), 0);
    EXPECT_EQ(gross.Lauf(p), 0);
    EXPECT_EQ(p.gruen->rows, 36);

    // Planes beyond memory: 2 right after "Start".
    std::vector<uint16_t> wenig(16);
    std::vector<uint8_t> aus(48);
    // Just 16 samples stand behind this header, so the refusal must come before any pixel is read.
    // Input and output sizes agree, otherwise the answer would be 1. The pixel count of 2^40 does
    // not fit in 32 bits, where it would come out as 0, so the size has to be computed in a wider
    // type. The tone table is still the one lent by gross, which must be alive here.
    CI2Matrix riesig{1 << 20, 1 << 20, wenig.data()};
    C3I1Matrix ra;
    ra.rows = ra.columns = 1 << 20;
    ra.data = aus.data();
    EXPECT_EQ(p.Entwicklung(&riesig, &ra), 2);
    EXPECT_EQ(testsupport::Labels(*p.GetTimeTable()), Labels{"Start"});
}

TEST(BMBildEntwicklungC, FramesBelowTheFiltersReachAreRefusedOrDevelopedFromTheMosaicAlone)
{
    // A checkerboard filter refuses a frame below its reach and leaves its
    // plane as it was; the assembly must never read such a plane. Two
    // objects whose planes held different values either refuse alike,
    // leaving the output alone, or give the same bytes.
    struct Groesse {
        int rows, cols;
    };
    for (const auto& v : Varianten())
        for (Groesse g : {Groesse{6, 6}, Groesse{6, 20}, Groesse{20, 6}, Groesse{7, 9}, Groesse{8, 8}}) {
            Image m(g.rows, g.cols);
            m.samples = fixtures::Random(g.rows, g.cols, 5);
            Umgebung a(m), b(m);
            auto pa = v.make(), pb = v.make();
            // The planes are allocated at the frame's size beforehand so that the run finds them
            // already filled. 0xffff lies above the 14-bit range and 0x1234 inside it; a plane
            // read without being written first would carry the difference into the output.
            for (auto [p, wert] : {std::pair{pa.get(), uint16_t(0xffff)}, std::pair{pb.get(), uint16_t(0x1234)}}) {
                ASSERT_EQ(p->ArbeitsbilderAllokieren(g.rows, g.cols), 0);
                for (CI2Matrix* e : {p->kopie.get(), p->gruen.get(), p->differenz.get(), p->rot.get(),
                                     p->detail.get(), p->blau.get()})
                    std::fill(e->data, e->data + e->Pixels(), wert);
            }
            const int ra = a.Lauf(*pa), rb = b.Lauf(*pb);
            const std::string fall = v.name + " " + std::to_string(g.rows) + " x " + std::to_string(g.cols);
            EXPECT_EQ(ra, rb) << fall;
            if (ra != 0) {
                EXPECT_EQ(ra, 1) << fall;
                EXPECT_EQ(a.bytes, std::vector<uint8_t>(a.bytes.size(), 0xee)) << fall;
                EXPECT_EQ(b.bytes, std::vector<uint8_t>(b.bytes.size(), 0xee)) << fall;
            } else {
                EXPECT_EQ(a.bytes, b.bytes) << fall;
            }
            // The filters of C001 to C004 and C008 reach four rows: below 8
            // they cannot develop the frame; 8 x 8 they can.
            const bool kurz = std::min(g.rows, g.cols) < 8;
            // The comparison of names is by character and works because all have the same length.
            // For C005 to C007 no return code is fixed: they only have to treat both objects
            // alike, and a refusal has to be 1, not the 2 of a failed allocation.
            if (v.name <= "C004" || v.name == "C008") {
                EXPECT_EQ(ra, kurz ? 1 : 0) << fall;
            }
        }
}

TEST(BMBildEntwicklungC, DescriptionsDifferOnlyInTheirLines)
{
    char buf[2000];
    int length = 0;
    BMBildEntwicklungC008 c8;
    EXPECT_EQ(0, c8.Beschreibung(sizeof buf, &length, buf));
    EXPECT_NE(std::string(buf).find("BM   - GG        : SchachbrettPikfilter00 \n"
                                    "Farbe   - Gruen  : SchachbrettFilter004 = F - GG \n"),
              std::string::npos);
    BMBildEntwicklungC006 c6;
    EXPECT_EQ(0, c6.Beschreibung(sizeof buf, &length, buf));
    EXPECT_NE(std::string(buf).find("Gruen            : SchachbrettFilter00 = G (einfache Mittelung)\n"),
              std::string::npos);
    EXPECT_EQ(std::string(buf).substr(0, 24), "BMBildEntwicklungC006::\n");
}

namespace {

// Sharpening settings shared by the C009 tests. With 0 for both arguments the pass leaves the
// image alone, with 3 and 1 it changes it. A reference of 256 and shifts of 6 mean root factors in
// 64ths, so level 256 has the factor 64.
SchaerfeFilterPrm Einstellungen(int zaehler, int entsaettigung)
{
    SchaerfeFilterPrm s;
    s.FilterLen = 2;
    s.Verstaerkung_Zaehler = zaehler;
    s.Verstaerkung_Shift = 2;
    s.Entsaettigung_Zaehler = entsaettigung;
    s.Entsaettigung_Shift = 1;
    s.mittelungsArt = 0;
    s.LutDaempfungSwl = 256;
    s.wurzelReferenz = 256;
    s.LutWurzelShift = 6;
    s.LutWurzelInversShift = 6;
    return s;
}

} // namespace

TEST(BMBildEntwicklungC, C009WithoutGainsDevelopsLikeC008AndLogsItsSteps)
{
    // Well inside the range: the pass clamps the green to the maximum even
    // without gain, which a filter overshoot would reach.
    Image m(40, 44);
    m.samples = fixtures::Noisy(40, 44, 8000, 3000, 19, 0x3fff);
    DaempfungsLut000 daempfung;
    WurzelLuts000 wurzel;
    Umgebung a(m), b(m), c(m);
    BMBildEntwicklungC008 c8;
    ASSERT_EQ(a.Lauf(c8), 0);
    for (int mittel : {0, 1}) {
        BMBildEntwicklungC009 c9;
        SchaerfeFilterPrm s = Einstellungen(0, 0);
        s.mittelungsArt = mittel;
        EXPECT_EQ(0, c9.SetParameter(b.ints, b.doubles));
        // SetSchaerfeParameter reports success with 1, whereas SetParameter, SetBilder and the two
        // table setters report it with 0.
        EXPECT_EQ(c9.SetSchaerfeParameter(&s), 1);
        EXPECT_EQ(0, c9.SetDaempfungsLut(&daempfung));
        EXPECT_EQ(0, c9.SetWurzelLuts(&wurzel));
        ASSERT_EQ(b.Lauf(c9), 0);
        EXPECT_EQ(a.bytes, b.bytes) << "mean type " << mittel;
        const auto labels = testsupport::Labels(*c9.GetTimeTable());
        // C008 logs 4 common steps, 6 of its own and the assembly, 11 in all. C009 puts two more
        // between its own steps and the assembly, hence 13 labels with the new ones at indices 10
        // and 11.
        ASSERT_EQ(labels.size(), 13u);
        EXPECT_EQ(labels[10], "KastenMittelung0");
        EXPECT_EQ(labels[11], "SchaerfungPlusEntsaettigung");

        s = Einstellungen(3, 1);
        EXPECT_EQ(1, c9.SetSchaerfeParameter(&s));
        ASSERT_EQ(b.Lauf(c9), 0);
        EXPECT_NE(a.bytes, b.bytes) << "sharpening and desaturation change the image";
    }
    // Without tables the pass refuses, and the image is still assembled.
    BMBildEntwicklungC009 ohne;
    SchaerfeFilterPrm s = Einstellungen(3, 1);
    EXPECT_EQ(0, ohne.SetParameter(c.ints, c.doubles));
    EXPECT_EQ(1, ohne.SetSchaerfeParameter(&s));
    ASSERT_EQ(c.Lauf(ohne), 0);
    // The step called directly answers 7, yet the run above returned 0 with the bytes of C008:
    // tables that were never lent merely switch the sharpening off.
    EXPECT_EQ(ohne.SchaerfungPlusEntsaettigung(), 7);
    EXPECT_EQ(c.bytes, a.bytes);
}

// Root tables the lent object refuses for new settings (a knee below 1)
// keep those of the earlier ones: the run refuses rather than sharpen with
// another knee.
TEST(BMBildEntwicklungC, C009RefusesWhenItsRootTablesCannotFollowTheSettings)
{
    Image m(40, 44);
    m.samples = fixtures::Noisy(40, 44, 8000, 3000, 19, 0x3fff);
    DaempfungsLut000 daempfung;
    WurzelLuts000 wurzel;
    Umgebung b(m);
    BMBildEntwicklungC009 c9;
    SchaerfeFilterPrm s = Einstellungen(3, 1);
    EXPECT_EQ(0, c9.SetParameter(b.ints, b.doubles));
    EXPECT_EQ(1, c9.SetSchaerfeParameter(&s));
    EXPECT_EQ(0, c9.SetDaempfungsLut(&daempfung));
    EXPECT_EQ(0, c9.SetWurzelLuts(&wurzel));
    ASSERT_EQ(b.Lauf(c9), 0);
    // The setter still answers 1 for a reference of 0; the refusal shows up only in the next run,
    // as 7. Unlike the case of tables never lent, no image is assembled, and refilling the buffer
    // with 0xab makes that visible after the successful run before it.
    s.wurzelReferenz = 0;
    EXPECT_EQ(1, c9.SetSchaerfeParameter(&s));
    b.bytes.assign(b.bytes.size(), 0xab);
    EXPECT_EQ(b.Lauf(c9), 7);
    EXPECT_EQ(b.bytes, std::vector<uint8_t>(b.bytes.size(), 0xab));
}

TEST(BMBildEntwicklungC, DetailIsDampedInNoiseUnits)
{
    BMBildEntwicklungC009 p;
    SchaerfeFilterPrm s = Einstellungen(1, 1);
    s.LutDaempfungSwl = 16; // an identity damping table
    EXPECT_EQ(1, p.SetSchaerfeParameter(&s));
    DaempfungsLut000 daempfung;
    WurzelLuts000 wurzel;
    EXPECT_EQ(0, p.SetDaempfungsLut(&daempfung));
    EXPECT_EQ(0, p.SetWurzelLuts(&wurzel));
    ASSERT_NE(p.daempfung, nullptr);
    // Below the knee f = d and the root of 100/256 is 40/64.
    EXPECT_EQ(p.DetailDaempfung(10, 100), (10 * 40) >> 6);
    // At 1024 the inverse root halves the detail (rounding down) and the root doubles it back.
    EXPECT_EQ(p.DetailDaempfung(7, 1024), 6);
    // The shifts round toward minus infinity, so the sign matters. 7 * 32 >> 6 gives 3 and
    // doubling gives 6, but -7 * 32 >> 6 gives -4 and doubling gives -8. A division, which rounds
    // toward zero, would give -6.
    EXPECT_EQ(p.DetailDaempfung(-7, 1024), -8);
    // Beyond the damping size the raw detail passes.
    EXPECT_EQ(p.DetailDaempfung(100, 100), 100);
    // A level above the maximum reads the table's last entry.
    EXPECT_EQ(p.DetailDaempfung(1, 1 << 20), p.DetailDaempfung(1, 0x3fff));
}

TEST(BMBildEntwicklungC, SharpeningSettingsAreStoredWithinTheirRanges)
{
    BMBildEntwicklungC009 p;
    SchaerfeFilterPrm s = Einstellungen(5, 6);
    // Values out of range are raised to the nearest allowed one, 1 for the length and 0 for the
    // shifts, and the setter still reports success. The four fields below get different numbers so
    // that a mix-up between them would show.
    s.FilterLen = 0;
    s.Verstaerkung_Shift = -2;
    s.Entsaettigung_Shift = -1;
    s.FilterLenGruen = 11;
    s.FilterLenRotBlau = 12;
    s.vorfilterArtGruen = 13;
    s.vorfilterArtRotBlau = 14;
    EXPECT_EQ(p.SetSchaerfeParameter(&s), 1);
    SchaerfeFilterPrm b;
    EXPECT_EQ(p.GetSchaerfeParameter(&b), 1);
    EXPECT_EQ(b.FilterLen, 1);
    EXPECT_EQ(b.Verstaerkung_Shift, 0);
    EXPECT_EQ(b.Entsaettigung_Shift, 0);
    EXPECT_EQ(b.Verstaerkung_Zaehler, 5);
    EXPECT_EQ(b.Entsaettigung_Zaehler, 6);
    EXPECT_EQ(b.FilterLenGruen, 11);
    EXPECT_EQ(b.FilterLenRotBlau, 12);
    EXPECT_EQ(b.vorfilterArtGruen, 13);
    EXPECT_EQ(b.vorfilterArtRotBlau, 14);
    EXPECT_EQ(b.LutDaempfungSwl, 256);
}

TEST(BMBildEntwicklungC, SameBytesOnOneAndFourThreads)
{
    Image m(130, 44);
    m.samples = fixtures::Random(130, 44, 23);
    for (int format : {0, 11}) {
        // Each call builds its own buffers and pipeline and puts the thread count back, so the two
        // calls in the comparison may be evaluated in either order and later tests keep their
        // setting.
        auto lauf = [&](int threads) {
            Umgebung u(m, format);
            BMBildEntwicklungC001 p;
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            u.Lauf(p);
            omp_set_num_threads(vorher);
            return u.bytes;
        };
        EXPECT_EQ(lauf(1), lauf(4)) << format;
    }
}

TEST(BMBildEntwicklungC, PlanesLeftByAnEarlierPipelineLeaveNoTrace)
{
    // A pipeline takes the work planes the last one of its size, or of a
    // slightly larger one (a band with margins), left; what they held must
    // not show in the next frame.
    Image m(50, 62), laut(50, 62), flach(50, 62, 0x3fff), groesser(52, 64);
    m.samples = fixtures::BayerMosaic(fixtures::MakeColourScene(50, 62), 0);
    laut.samples = fixtures::Random(50, 62, 5, 0xffff);
    groesser.samples = fixtures::Random(52, 64, 6, 0xffff);
    for (const auto& v : Varianten()) {
        // The first pipeline is a temporary that dies at the end of its statement, so its planes
        // are released before the second one is made. Holding it in a variable would keep them
        // occupied and the test would no longer exercise their reuse.
        auto nach = [&](const Image& vorher) {
            Umgebung alt(vorher);
            alt.Lauf(*v.make());
            Umgebung u(m);
            EXPECT_EQ(u.Lauf(*v.make()), 0) << v.name;
            return u.bytes;
        };
        // The result after a flat frame serves as reference. The noisy frame runs twice, since the
        // larger one in between may change which planes the next pipeline receives.
        const std::vector<uint8_t> soll = nach(flach);
        EXPECT_EQ(nach(laut), soll) << v.name;
        EXPECT_EQ(nach(groesser), soll) << v.name;
        EXPECT_EQ(nach(laut), soll) << v.name << " after the larger frame";
    }
}
