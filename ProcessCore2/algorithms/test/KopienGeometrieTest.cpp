/*
 * Checks the functions that move pixels, which turn, mirror, crop, paste and convert images
 * between sample widths and colour layouts. Sources number their samples by position, so an
 * expected value tells which source pixel must arrive there. Some tests call the kernels directly
 * and others go through the interface object, whose time table also records what ran. Success is 0
 * in many functions but 1 in others, and several calls return 0 although they wrote nothing, so
 * the samples are checked beside the return code.
 */
#include "BMFlip.h"
#include "BMRotation.h"
#include "BildAlgorithmenInterface1.h"
#include "BildKonvertierung.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;
using Samples = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

namespace {

// Sample value = 100 * row + column + 1, so every sample names its position
// and none is 0.
Image Positions(int rows, int cols)
{
    return testsupport::Positions(rows, cols, 1);
}

using testsupport::Region;

// Gives each test its own interface object, freed by the unique_ptr. The labels collect over the
// calls made on that object, so Log() shows the work done so far and not only the last call.
struct Fixture {
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    std::vector<std::string> Log() const { return testsupport::Labels(*f->GetTimeTable()); }
};

// Wraps the caller's bytes without copying them. The vector must outlive the matrix and must not
// be resized while it is in use.
C3I1Matrix Colour(int rows, int cols, int format, int alpha, Bytes& bytes)
{
    C3I1Matrix m;
    m.rows = rows;
    m.columns = cols;
    m.farbFormat = format;
    m.alphaZustand = alpha;
    m.data = bytes.data();
    return m;
}

} // namespace

TEST(BMRotation, QuarterTurnAndTransposeOfARegion)
{
    Image src = Positions(2, 3);
    Image dst(3, 2, 0);
    CI2Matrix s = src.view(), d = dst.view();
    BMRotation rot;
    // The bounds are top, left, bottom, right and inclusive, so this region is the whole 2 x 3
    // image. BMRotation reports success with 1, BMFlip further down with 0.
    EXPECT_EQ(rot.BereichDrehen(Region(0, 0, 1, 2), s, d), 1);
    // Row 0 is the region's third column read from the top, row 2 its first.
    EXPECT_EQ(dst.samples, (Samples{3, 103, 2, 102, 1, 101}));
    EXPECT_EQ(1, rot.BereichTransponieren(Region(0, 0, 1, 2), s, d));
    EXPECT_EQ(dst.samples, (Samples{1, 101, 2, 102, 3, 103}));

    // A smaller destination receives the top-left part of the turned copy.
    Image small(1, 1, 0);
    CI2Matrix sm = small.view();
    EXPECT_EQ(1, rot.BereichDrehen(Region(0, 0, 1, 2), s, sm));
    // The size is cut before the turn. A 1 x 1 target leaves only the region's first sample, 1,
    // whereas the full turn above starts with 3.
    EXPECT_EQ(small.samples[0], 1);
}

TEST(BMFlip, RegionsAreClampedToTheSource)
{
    Image src = Positions(8, 4);
    Image dst(10, 10, 0);
    CI2Matrix s = src.view(), d = dst.view();
    BMFlip flip;
    // top -2 reads from row 0 with height 6 (bottom 5 minus the clamped top, plus 1).
    EXPECT_EQ(0, flip.BereichZeilenUmkehren(Region(-2, 0, 5, 3), s, d));
    EXPECT_EQ(flip.ausdehnung1, 6);
    // Rows 0 to 5 are written in reverse order, so the first row comes from row 5. Row 6 of the
    // target is not reached and keeps its 0.
    EXPECT_EQ(dst.at(0, 0), 501);
    EXPECT_EQ(dst.at(5, 3), 4);
    EXPECT_EQ(dst.at(6, 0), 0);

    // A region reaching past the source reads only what the source holds.
    Image out(20, 20, 7);
    CI2Matrix o = out.view();
    // The source is 8 x 4, so the region shrinks to rows 5 to 7 and columns 2 to 3. Turned by 180
    // degrees it starts with (7, 3) = 704 and ends with (5, 2) = 503, and the samples around that
    // 3 x 2 block keep the 7.
    EXPECT_EQ(0, flip.BereichDrehen180(Region(5, 2, 30, 40), s, o));
    EXPECT_EQ(out.at(0, 0), 704);
    EXPECT_EQ(out.at(2, 1), 503);
    EXPECT_EQ(out.at(3, 0), 7);
    EXPECT_EQ(out.at(0, 2), 7);
    BMRotation rot;
    EXPECT_EQ(1, rot.BereichTransponieren(Region(0, 0, 99, 99), s, o));
    // The transposed copy is 4 rows by 8 columns, so source (7, 3) lands at (3, 7) and row 4 is
    // not touched.
    EXPECT_EQ(out.at(3, 7), 704);
    EXPECT_EQ(out.at(4, 0), 7);
    EXPECT_EQ(0, flip.BereichSpaltenUmkehren(Region(1, 1, 1, 99), s, o));
    // Row 1 from column 1 to the clamped column 3 is written backwards as 104, 103, 102.
    EXPECT_EQ(out.at(0, 0), 104);
    EXPECT_EQ(out.at(0, 2), 102);
}

TEST(BMFlip, ColourImagesByFormat)
{
    // Two 4:2:2 groups U0 Y0 V0 Y1, U1 Y2 V1 Y3 mirrored: U1 Y3 V1 Y2, U0 Y1 V0 Y0.
    Bytes in{10, 1, 20, 2, 11, 3, 21, 4}, out(8, 0);
    C3I1Matrix s = Colour(1, 4, 11, 0, in), d = Colour(1, 4, 11, 0, out);
    EXPECT_EQ(SpaltenUmkehren(s, d), 0);
    // The groups change places and so do the two brightness bytes inside each group, but the
    // chroma bytes keep their slots. Reversing plain two-byte pixels would swap the two kinds of
    // chroma.
    EXPECT_EQ(out, (Bytes{11, 4, 21, 3, 10, 2, 20, 1}));

    Bytes rgb{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, o3(12, 0);
    C3I1Matrix a = Colour(2, 2, 0, 0, rgb), b = Colour(2, 2, 0, 0, o3);
    EXPECT_EQ(Drehen180(a, b), 0);
    // The pixels come out in reverse order while the three bytes within each pixel keep theirs.
    EXPECT_EQ(o3, (Bytes{10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(ZeilenUmkehren(a, b), 0);
    EXPECT_EQ(o3, (Bytes{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));

    Fixture fx;
    b.farbFormat = 1;
    EXPECT_EQ(fx.f->SpiegelnHorizontalRGB888(&a, &b), 1) << "formats differ";
    a.farbFormat = 1;
    EXPECT_EQ(fx.f->SpiegelnVertikalRGB888(&a, &b), 1) << "format 1 has no flip";
    EXPECT_EQ(fx.f->BildSpiegelnRGB888(7, &a, &b), 1);
    a.farbFormat = b.farbFormat = 0;
    // Type 3 mirrors both ways and gives the same bytes as Drehen180, type 0 is a plain copy, and
    // the unknown type 7 above is refused.
    EXPECT_EQ(fx.f->BildSpiegelnRGB888(3, &a, &b), 0);
    EXPECT_EQ(o3, (Bytes{10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(fx.f->BildSpiegelnRGB888(0, &a, &b), 0);
    EXPECT_EQ(o3, rgb);
    // Only the plain copy left a label. The refused calls and the mirroring with type 3 recorded
    // nothing.
    EXPECT_EQ(fx.Log(), (std::vector<std::string>{"Start", "BildCopy"}));
}

TEST(BildAlgorithmenGeometrie, TurnsAndMirrorsByType)
{
    Fixture fx;
    Image src = Positions(2, 3);
    CI2Matrix s = src.view();
    // One call and its expected target. The flag chooses between turning and mirroring, and rows
    // and cols are the target's shape, swapped for the quarter turn and the transpose. Unknown
    // types still return 0 but clear the target.
    struct Fall {
        bool drehen;
        int typ;
        int rows, cols;
        Samples expect;
    } faelle[] = {
        {true, 0, 2, 3, {1, 2, 3, 101, 102, 103}},
        {true, 1, 3, 2, {3, 103, 2, 102, 1, 101}},
        {true, 2, 3, 2, {1, 101, 2, 102, 3, 103}},
        {true, 3, 2, 3, {0, 0, 0, 0, 0, 0}},
        {false, 1, 2, 3, {3, 2, 1, 103, 102, 101}},
        {false, 2, 2, 3, {101, 102, 103, 1, 2, 3}},
        {false, 3, 2, 3, {103, 102, 101, 3, 2, 1}},
        {false, -1, 2, 3, {0, 0, 0, 0, 0, 0}},
    };
    for (const Fall& c : faelle) {
        // Filling with 9 makes a cleared target distinguishable from one that was left alone.
        Image dst(c.rows, c.cols, 9);
        CI2Matrix d = dst.view();
        EXPECT_EQ(c.drehen ? fx.f->BildDrehen(c.typ, &s, &d, 0) : fx.f->BildSpiegeln(c.typ, &s, &d, 0), 0);
        EXPECT_EQ(dst.samples, c.expect) << c.drehen << " " << c.typ;
    }
}

TEST(BildAlgorithmenKopien, ShrinkCropsInPlace)
{
    Fixture fx;
    Image img = Positions(10, 10);
    CI2Matrix v = img.view();
    // Both pairs are row first, then column.
    const int pos[2] = {2, 3}, size[2] = {4, 5};
    EXPECT_EQ(0, fx.f->BildShrink(pos, &v, size));
    EXPECT_EQ(v.rows, 4);
    EXPECT_EQ(v.columns, 5);
    // The block is packed to the front of the same memory with its new width. Sample 0 is source
    // (2, 3) = 204, and the last of 4 * 5 = 20 samples is (5, 7) = 508.
    EXPECT_EQ(img.samples[0], 204);
    EXPECT_EQ(img.samples[4], 208);
    EXPECT_EQ(img.samples[19], 508);
    EXPECT_EQ(fx.Log(), (std::vector<std::string>{"Start", "BildShrink"}));

    Image big = Positions(10, 10);
    CI2Matrix vb = big.view();
    // Ten rows from row 2 do not fit, so the size is cut to 8 x 7. The last packed sample is then
    // index 55, source (9, 9).
    const int size2[2] = {10, 10};
    EXPECT_EQ(0, fx.f->BildShrink(pos, &vb, size2));
    EXPECT_EQ(vb.rows, 8);
    EXPECT_EQ(vb.columns, 7);
    EXPECT_EQ(big.samples[55], 910);

    // A block starting in row 0 moves over itself.
    Image top = Positions(3, 4);
    CI2Matrix vt = top.view();
    const int pos0[2] = {0, 1}, size0[2] = {3, 2};
    // Sample (r, c) moves from index 4 * r + 1 + c to 2 * r + c, which is smaller in every case,
    // so copying forwards does not overwrite samples still to be read.
    EXPECT_EQ(0, fx.f->BildShrink(pos0, &vt, size0));
    EXPECT_EQ(Samples(top.samples.begin(), top.samples.begin() + 6), (Samples{2, 3, 102, 103, 202, 203}));

    const int bad[2] = {-1, 0};
    Image keep = Positions(3, 3);
    CI2Matrix vk = keep.view();
    // A negative start changes neither size nor samples, yet the call returns 0. A caller has to
    // compare the size to notice it.
    EXPECT_EQ(0, fx.f->BildShrink(bad, &vk, size0));
    EXPECT_EQ(vk.rows, 3);
    EXPECT_EQ(keep.samples, Positions(3, 3).samples);

    Image p0 = Positions(4, 4), p1 = Positions(4, 4), p2 = Positions(4, 4);
    C3I2Matrizen rgb;
    rgb.Init(4, 4, p0.samples.data(), p1.samples.data(), p2.samples.data());
    const int posR[2] = {1, 1}, sizeR[2] = {2, 2};
    EXPECT_EQ(0, fx.f->BildShrinkRGB(posR, &rgb, sizeR));
    EXPECT_EQ(rgb.rows, 2);
    // Plane 2 is looked at because it comes last. It must be cropped as well before the shared
    // size changes to 2 x 2.
    EXPECT_EQ(Samples(p2.samples.begin(), p2.samples.begin() + 4), (Samples{102, 103, 202, 203}));
}

TEST(BildAlgorithmenKopien, BlockCopiesAndPastes)
{
    Fixture fx;
    Image src = Positions(5, 10);
    Image dst(5, 10, 0);
    CI2Matrix s = src.view(), d = dst.view();
    const int pos[2] = {0, 4};
    // The position is where reading starts in the source. From column 4 only 10 - 4 = 6 columns
    // remain, so target column 6 keeps its 0.
    EXPECT_EQ(0, fx.f->BereichKopieren16(pos, &s, &d));
    EXPECT_EQ(dst.at(0, 0), 5);
    EXPECT_EQ(dst.at(4, 5), 410);
    EXPECT_EQ(dst.at(0, 6), 0);
    EXPECT_EQ(fx.Log(), (std::vector<std::string>{"Start", "BildCopy"}));

    Image small = Positions(4, 4), target(10, 10, 0);
    CI2Matrix vs = small.view(), vt = target.view();
    EXPECT_EQ(0, fx.f->BildZentriertEinfuegen(&vs, &vt));
    // (10 - 4) / 2 = 3 puts the small image at rows and columns 3 to 6.
    EXPECT_EQ(target.at(3, 3), 1);
    EXPECT_EQ(target.at(6, 6), 304);
    EXPECT_EQ(target.at(7, 7), 0);
    Image large = Positions(12, 12);
    CI2Matrix vl = large.view();
    EXPECT_EQ(0, fx.f->BildZentriertEinfuegen(&vl, &vt));
    // A source larger than the target is not centred: the copy starts at its own corner (0, 0) and
    // is cut at the target's edge.
    EXPECT_EQ(target.at(0, 0), 1);
    EXPECT_EQ(target.at(9, 9), 910);

    // Pasting past the target's edge is cut; a negative position is refused.
    Image t2(6, 6, 0);
    CI2Matrix v2 = t2.view();
    // From (4, 5) a 6 x 6 target has room for two rows and one column only.
    const int p[2] = {4, 5};
    EXPECT_EQ(0, fx.f->BildEinfuegen(p, &vs, &v2));
    EXPECT_EQ(t2.at(4, 5), 1);
    EXPECT_EQ(t2.at(5, 5), 101);
    const int neg[2] = {-1, 0};
    Image t3(6, 6, 0);
    CI2Matrix v3 = t3.view();
    EXPECT_EQ(0, fx.f->BildEinfuegen(neg, &vs, &v3));
    EXPECT_EQ(t3.samples, Samples(36, 0));
    // A position this far outside writes nothing in either function, and both still return 0.
    const int far[2] = {2000000000, 2000000000};
    EXPECT_EQ(0, fx.f->BildEinfuegen(far, &vs, &v3));
    EXPECT_EQ(0, fx.f->BildEinfuegenUmPunkt(far, &vs, &v3));
    EXPECT_EQ(t3.samples, Samples(36, 0));
    const int centre[2] = {1, 1};
    EXPECT_EQ(0, fx.f->BildEinfuegenUmPunkt(centre, &vs, &v3));
    // The paste is centred on the point, so its corner would be at 1 - 4 / 2 = -1. Here it is
    // moved to 0, while BildEinfuegen drops the paste for a negative position.
    EXPECT_EQ(t3.at(0, 0), 1) << "negative top-left becomes 0";
}

TEST(BildAlgorithmenKopien, ThresholdXorRegionAndDisc)
{
    Fixture fx;
    Image src(2, 2);
    src.samples = {5, 50, 500, 0xffff};
    Image dst(2, 2, 7);
    CI2Matrix s = src.view(), d = dst.view();
    const int origin[2] = {0, 0};
    EXPECT_EQ(0, fx.f->BildEinfuegenAbSchwelle(origin, &s, &d, 50));
    // Only samples strictly above the threshold are pasted, so the 50 leaves the 7 in place.
    EXPECT_EQ(dst.samples, (Samples{7, 7, 500, 0xffff}));
    dst.samples = {0xc001, 2, 3, 4};
    EXPECT_EQ(0, fx.f->BildXorEinfuegen(0, origin, &s, &d));
    EXPECT_EQ(0, fx.f->BildXorEinfuegen(0, origin, &s, &d));
    // Applying the same pattern twice restores the target, but only its low 14 bits: 0xc001 comes
    // back as 0x0001.
    EXPECT_EQ(dst.samples, (Samples{0x0001, 2, 3, 4}));

    Image r0(1, 2), r1(1, 2), r2(1, 2), t0(1, 2, 0), t1(1, 2, 0), t2(1, 2, 0);
    r0.samples = {10, 10};
    r1.samples = {10, 4};
    r2.samples = {10, 10};
    C3I2Matrizen rs, rd;
    rs.Init(1, 2, r0.samples.data(), r1.samples.data(), r2.samples.data());
    rd.Init(1, 2, t0.samples.data(), t1.samples.data(), t2.samples.data());
    EXPECT_EQ(0, fx.f->BildEinfuegenAbSchwelleRGB(origin, &rs, &rd, 5, -1, 0));
    EXPECT_EQ(t1.samples, (Samples{10, 0}));

    // Region inside the target pastes at its corner; past the edge: -1.
    Image in = Positions(3, 3), tgt(5, 5, 0);
    CI2Matrix vi = in.view(), vt = tgt.view();
    CBereich r = Region(1, 1, 2, 4);
    EXPECT_EQ(fx.f->BildInBereichEinfuegen(&r, &vi, &vt), 0);
    // The region holds 2 rows and 4 columns and the source only three columns, so a 2 x 3 block
    // arrives. Its last sample is source (1, 2) = 103 at (2, 3).
    EXPECT_EQ(tgt.at(1, 1), 1);
    EXPECT_EQ(tgt.at(2, 3), 103);
    EXPECT_EQ(tgt.at(3, 1), 0);
    // Column 5 is one past the last column of the target.
    CBereich outside = Region(1, 1, 2, 5);
    EXPECT_EQ(fx.f->BildInBereichEinfuegen(&outside, &vi, &vt), -1);

    // Reversed corners copy the same block as the normalised region.
    Image a(5, 5, 0), b(5, 5, 0);
    CI2Matrix va = a.view(), vb = b.view();
    Image from = Positions(4, 4);
    CI2Matrix vf = from.view();
    CBereich norm = Region(1, 1, 2, 3), rev = Region(2, 3, 1, 1);
    const int to[2] = {1, 0};
    EXPECT_EQ(fx.f->BereichKopierenNachPosition(&norm, &vf, to, &va), 0);
    EXPECT_EQ(fx.f->BereichKopierenNachPosition(&rev, &vf, to, &vb), 0);
    EXPECT_EQ(a.samples, b.samples);
    // The block starts at source (1, 1) = 102 and is placed at row 1, column 0.
    EXPECT_EQ(a.at(1, 0), 102);
    const int beyond[2] = {5, 0};
    // Row 5 is already outside a target of five rows, which is reported as 1.
    EXPECT_EQ(fx.f->BereichKopierenNachPosition(&norm, &vf, beyond, &va), 1);

    // Disc of radius 4 around (10, 10): band rows 7 to 13, cap row 6 only.
    Image field(25, 25, 1), disc(25, 25, 0);
    CI2Matrix vfield = field.view(), vdisc = disc.view();
    CKreisBereich k;
    // Given by its centre and a point on the circle, (14, 10), hence radius 4. Here 1 means
    // success.
    EXPECT_EQ(1, k.Init(10, 10, 14, 10));
    const int c[2] = {10, 10};
    EXPECT_EQ(0, fx.f->KreisKopieren(&k, &vfield, c, &vdisc));
    // Draws columns 5 to 15 of one row, so the first character is column 5. In row 10 the marks
    // run from column 6 to 13: the left end 10 - 4 belongs to the disc, the right end 10 + 4 does
    // not.
    auto row = [&](int y) {
        std::string s;
        for (int x = 5; x <= 15; ++x)
            s += disc.at(y, x) ? '#' : '.';
        return s;
    };
    EXPECT_EQ(row(5), "...........");
    EXPECT_EQ(row(6), "....###....");
    EXPECT_EQ(row(7), "..######...");
    EXPECT_EQ(row(10), ".########..");
    EXPECT_EQ(row(13), "..######...");
    EXPECT_EQ(row(14), "...........");

    // A disc around a corner clamps its ranges into the source.
    Image corner(25, 25, 0);
    CI2Matrix vc = corner.view();
    CKreisBereich k2;
    EXPECT_EQ(1, k2.Init(0, 0, 100, 0));
    EXPECT_EQ(0, fx.f->KreisKopieren(&k2, &vfield, c, &vc));
    // The centre of the disc, source (0, 0), is placed at the target position c, so the part of
    // the disc inside the source begins there.
    EXPECT_EQ(corner.at(10, 10), 1);
}

TEST(BildKonvertierung, ShiftsTablesAndOrders)
{
    Bytes b{0, 1, 128, 255};
    CI1Matrix g8{1, 4, b.data()};
    Image g16(1, 4, 0);
    CI2Matrix v16 = g16.view();
    EXPECT_EQ(Nach16Bit(g8, v16, 8), 0);
    // The byte is also repeated in the low bits, so 255 reaches the full 65535. At shift 6 it
    // gives 16383, where a plain shift would stop at 255 * 64 = 16320.
    EXPECT_EQ(g16.samples, (Samples{0, 257, 128 * 257, 255 * 257}));
    Nach16Bit(g8, v16, 6);
    EXPECT_EQ(g16.samples[3], 16383);
    Nach16Bit(g8, v16, 12);
    EXPECT_EQ(g16.samples[3], 65535) << "limited";

    g16.samples = {16383, 64, 63, 0};
    Bytes o(4, 9);
    CI1Matrix o8{1, 4, o.data()};
    EXPECT_EQ(Nach8Bit(v16, o8, 6), 0);
    // Shifting right by 6 truncates: 64 becomes 1, 63 becomes 0, and the largest 14-bit value
    // 16383 becomes 255.
    EXPECT_EQ(o, (Bytes{255, 1, 0, 0}));

    Image p0(1, 1, 0x100), p1(1, 1, 0x200), p2(1, 1, 0x300);
    C3I2Matrizen planes;
    planes.Init(1, 1, p0.samples.data(), p1.samples.data(), p2.samples.data());
    Bytes px(3, 0);
    C3I1Matrix rgb = Colour(1, 1, 1, 0, px);
    EXPECT_EQ(NachRGB888(planes, rgb, 8), 0);
    EXPECT_EQ(px, (Bytes{3, 2, 1})) << "order 1 writes plane 2 first";
    // The last argument of the conversion is the highest valid index, 3, not the number of
    // entries. Only the low byte of an entry is stored, so 0x1234 gives 0x34.
    const uint16_t lut[4] = {0, 0, 0x1234, 0x0056};
    p0.samples[0] = 2;
    p1.samples[0] = 3;
    p2.samples[0] = 60000; // limited to the last index
    rgb.farbFormat = 0;
    EXPECT_EQ(KonvertierungRGB16NachRGB888Lut(planes, rgb, lut, 3), 0);
    EXPECT_EQ(px, (Bytes{0x34, 0x56, 0x56}));

    // Four-byte targets need the room that a non-zero alpha state gives.
    Bytes four(4, 0);
    C3I1Matrix rgba = Colour(1, 1, 0, 2, four);
    EXPECT_EQ(NachRGBA8888(planes, rgba, 0), 0);
    EXPECT_EQ(four[3], 255);
    Bytes three(3, 0);
    C3I1Matrix narrow = Colour(1, 1, 0, 0, three);
    // With state 0 the buffer has just three bytes per pixel, and a fourth would be written past
    // its end.
    EXPECT_EQ(NachRGBA8888(planes, narrow, 0), 1);
    EXPECT_EQ(NachRGBA8888Kopie(rgb, narrow), 1);

    Image wrong(2, 4, 5);
    CI2Matrix vw = wrong.view();
    EXPECT_EQ(Nach16Bit(g8, vw, 0), 1);
    EXPECT_EQ(wrong.samples, Samples(8, 5));

    std::vector<int32_t> w32(2, 0);
    CI4Matrix i4;
    i4.rows = 1;
    i4.columns = 2;
    i4.data = w32.data();
    Image two(1, 2);
    two.samples = {0xffff, 1};
    CI2Matrix vt = two.view();
    EXPECT_EQ(Nach32Bit(vt, i4, 16), 0);
    // Like the 8-bit case, the sample is repeated in the lower half: 1 becomes 0x10001 and not
    // 0x10000.
    EXPECT_EQ(uint32_t(w32[0]), 0xffffffffu);
    EXPECT_EQ(w32[1], 0x10001);
    // The word counts as unsigned. 0x80000000 >> 4 is too large for 16 bits and is limited to
    // 65535, where a signed reading would be negative.
    w32[0] = int32_t(0x80000000u);
    EXPECT_EQ(Von32Bit(i4, vt, 4), 0);
    EXPECT_EQ(two.samples, (Samples{65535, 0x1000}));
    // The words belong to w32, so the matrix drops its pointer before the end of the test.
    i4.data = nullptr;
}

TEST(BildKonvertierung, AlphaChannelAndBufferMove)
{
    Fixture fx;
    // Two packed pixels of three bytes, followed by two spare bytes that make room for the alpha
    // values.
    Bytes buf{1, 2, 3, 4, 5, 6, 0, 0};
    C3I1Matrix img = Colour(1, 2, 0, 1, buf);
    EXPECT_EQ(fx.f->BildInitAlfaKanal(&img, 1), 0);
    // The pixels spread within the same buffer. Written front to back without a copy, the 255 of
    // pixel 0 would overwrite the 4 that pixel 1 still needs.
    EXPECT_EQ(buf, (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
    // State 0 means no room for alpha, state 1 room but still packed pixels, and state 2 four
    // bytes per pixel. With state 0 both functions refuse.
    EXPECT_EQ(img.alphaZustand, 2);
    EXPECT_EQ(fx.Log(), (std::vector<std::string>{"Start", "BildInitAlfaKanal"}));
    EXPECT_EQ(fx.f->BildResetAlfaKanal(&img, 0), 0);
    // Only six bytes are compared, because what remains in the two spare bytes after packing is
    // left open.
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 6), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(img.alphaZustand, 1);
    img.alphaZustand = 0;
    EXPECT_EQ(fx.f->BildInitAlfaKanal(&img, 1), 1);
    EXPECT_EQ(fx.f->BildResetAlfaKanal(&img, 1), 1);

    C3I1Matrix src;
    ASSERT_EQ(src.Allokieren(1, 2, 1), 0);
    std::memcpy(src.data, "\x01\x02\x03\x04\x05\x06", 6);
    C3I1Matrix dst;
    ASSERT_EQ(dst.Allokieren(3, 3, 0), 0);
    EXPECT_EQ(fx.f->BildVerschiebung(&src, &dst), 0);
    // The move hands over the pointer and does not copy the pixels, so dst takes on the size of
    // src and both matrices refer to one block.
    EXPECT_EQ(dst.data, src.data);
    EXPECT_EQ(dst.rows, 1);
    EXPECT_EQ(dst.alphaZustand, 1);
    EXPECT_EQ(Bytes(dst.data, dst.data + 8), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
    // The shared block must be released once, so dst forgets it before src frees it.
    dst.data = nullptr;
    src.Freigeben();
    C3I1Matrix none;
    EXPECT_EQ(fx.f->BildVerschiebung(&none, &dst), 1);
}

TEST(BildKonvertierung, RegionConversionStaysInsideTheSource)
{
    Fixture fx;
    Bytes b{1, 2, 3, 4, 5, 6};
    CI1Matrix src{2, 3, b.data()};
    Image dst(3, 3, 9);
    CI2Matrix d = dst.view();
    // Only the corner (1, 1) is used here, as the bounds 0, 0 do not limit the copy. It runs to
    // the end of the source and yields 5 and 6.
    CBereich r = Region(1, 1, 0, 0);
    EXPECT_EQ(fx.f->BildKonvertierungBereich(&r, &src, &d, 0), 0);
    EXPECT_EQ(dst.samples, (Samples{5, 6, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(fx.Log(), (std::vector<std::string>{"Start", "BildKonvertierungBereich"}));
    // Refusals write nothing and say so, as the whole-image conversions do.
    CBereich outside = Region(2, 0, 0, 0), negative = Region(0, -1, 0, 0);
    const struct {
        // Either the region starts outside the 2 x 3 source, at row 2 or column -1, or the shift
        // is negative.
        const CBereich* region;
        int s;
    } refused[] = {{&outside, 0}, {&negative, 0}, {&r, -1}, {&r, -5000}};
    for (const auto& c : refused) {
        // The target is filled anew, so that each refusal is judged by itself.
        dst.samples.assign(9, 9);
        EXPECT_EQ(fx.f->BildKonvertierungBereich(c.region, &src, &d, c.s), 1) << c.s;
        EXPECT_EQ(dst.samples, Samples(9, 9)) << c.s;
    }
}

TEST(BildKonvertierung, RecordCopiesAndPlaneSplits)
{
    Fixture fx;
    Bytes a{1, 2, 3, 4, 5, 6}, b(6, 0);
    C3I1Matrix s = Colour(1, 2, 11, 0, a), d = Colour(1, 2, 0, 0, b);
    EXPECT_EQ(Kopieren(s, d), 0);
    EXPECT_EQ(d.farbFormat, 11);
    // Format 11 takes two bytes per pixel, so two pixels are four bytes and the rest of the target
    // stays 0. The target also takes over the source's format.
    EXPECT_EQ(b, (Bytes{1, 2, 3, 4, 0, 0}));
    s.farbFormat = 10;
    EXPECT_EQ(Kopieren(s, d), 1);
    // The unsupported format is entered in the target even though the copy returns 1. Differing
    // sizes are reported separately with -1.
    EXPECT_EQ(d.farbFormat, 10);
    d.columns = 3;
    EXPECT_EQ(Kopieren(s, d), -1);

    // 4:2:2 groups split into planes: chroma shared by both pixels.
    Bytes yuv{10, 1, 20, 2};
    C3I1Matrix y = Colour(1, 2, 11, 0, yuv);
    Bytes q0(2), q1(2), q2(2);
    C3I1Matrizen planes;
    planes.rows = 1;
    planes.columns = 2;
    planes.planes[0] = q0.data();
    // The planes point into vectors owned by the test, so nothing is allocated by the conversion
    // itself.
    planes.planes[1] = q1.data();
    planes.planes[2] = q2.data();
    EXPECT_EQ(0, fx.f->KonvertiereRGB888NachEbenen8(&y, &planes));
    // Plane 2 receives the first chroma byte of each group, plane 0 the second and plane 1 the
    // brightness, so the plane order is the reverse of the byte order.
    EXPECT_EQ(q2, (Bytes{10, 10}));
    EXPECT_EQ(q1, (Bytes{1, 2}));
    EXPECT_EQ(q0, (Bytes{20, 20}));
    EXPECT_EQ(fx.Log(), (std::vector<std::string>{"Start", "BildKonvertierung"}));

    // An odd pixel count: the last pixel has no second chroma byte and takes
    // the one of the pair before it; a lone pixel gets the neutral chroma.
    const struct {
        // In the case of three pixels the last one brings its own first chroma byte 30 but no
        // second, so plane 0 repeats the 20. A single pixel has no pair before it and gets 128.
        Bytes yuv, p0, p1, p2;
    } odd[] = {{{10, 1, 20, 2, 30, 3}, {20, 20, 20}, {1, 2, 3}, {10, 10, 30}}, {{10, 1}, {128}, {1}, {10}}};
    for (const auto& c : odd) {
        Bytes in = c.yuv;
        const int n = int(in.size() / 2);
        C3I1Matrix m = Colour(1, n, 11, 0, in);
        // Round brackets matter here: they make n bytes of 7, where braces would make a list of
        // two bytes.
        Bytes z0(std::size_t(n), 7), z1(std::size_t(n), 7), z2(std::size_t(n), 7);
        planes.columns = n;
        planes.planes[0] = z0.data();
        planes.planes[1] = z1.data();
        planes.planes[2] = z2.data();
        EXPECT_EQ(fx.f->KonvertiereRGB888NachEbenen8(&m, &planes), 0) << n;
        EXPECT_EQ(z0, c.p0) << n;
        EXPECT_EQ(z1, c.p1) << n;
        EXPECT_EQ(z2, c.p2) << n;
    }
}

TEST(KopienGeometrie, TableConversionWritesEveryPixelOfEveryWidthInTheTargetsOrder)
{
    // Pixels go out four at a time with a tail: every width up to two
    // groups and a tail, both channel orders, a byte past the target kept.
    uint16_t lut[300];
    // The high byte is the same throughout and must not show up in the output. Since 37 is odd,
    // 256 consecutive entries have different low bytes, so a wrong index is likely to be noticed.
    for (int i = 0; i < 300; ++i)
        lut[i] = uint16_t(0x5a00 | ((i * 37 + 11) & 0xff));
    for (int order : {0, 1})
        for (int n = 1; n <= 11; ++n) {
            Image p[3] = {Image(1, n), Image(1, n), Image(1, n)};
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < n; ++i)
                    p[k].samples[std::size_t(i)] = uint16_t(k * 101 + i * 23 + (i == 5 ? 60000 : 0));
            C3I2Matrizen planes;
            planes.Init(1, n, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
            // One byte more than the pixels need. It must still hold 0xEE afterwards, which shows
            // that a tail of one to three pixels is not written as a full group.
            Bytes px(std::size_t(3 * n + 1), 0xEE);
            C3I1Matrix rgb = Colour(1, n, order, 0, px);
            ASSERT_EQ(KonvertierungRGB16NachRGB888Lut(planes, rgb, lut, 299), 0);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 3; ++c) {
                    // Order 0 takes channel c from plane c and order 1 from plane 2 - c. The
                    // expected index is limited to 299 just as the conversion has to do it.
                    const int v = std::min<int>(p[order == 0 ? c : 2 - c].samples[std::size_t(i)], 299);
                    EXPECT_EQ(px[std::size_t(3 * i + c)], lut[v] & 0xff) << "width " << n << " pixel " << i;
                }
            EXPECT_EQ(px.back(), 0xEE) << "width " << n;
        }
}
