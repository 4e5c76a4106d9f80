/*
 * Filters checkerboard images with small two-dimensional kernels, choosing the kernel of each
 * pixel by the kind of Bayer site it lies on. A run goes through Lauf: the images are checked,
 * Vorbereitung takes size and phase and lays out the tap offsets, the image pointers are kept, and
 * the rows are filtered in bands. Pixels near an edge get their taps reflected one pixel at a
 * time, while the rest of a row uses fixed offsets and, where the loaded weights permit, sums
 * written out by tap group. Those shortcuts repeat weights and tap orders found in the coefficient
 * tables, so tables and written-out sums have to change together. The methods that filter one row
 * again rely on the sizes and image pointers left by an earlier run.
 */
#include "SchachbrettFilter000.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <typeinfo>
#include <vector>

namespace {

// One tap: row offset, column offset and weight, in the order in which the lists below give them.
struct Tap {
    int dy, dx, k;
};

// Replaces the kernel's whole tap list. Positions go into the template (dyVorlage, dxVorlage),
// from which reflection starts, and into the working copy (dy, dx). The sample offsets are not
// filled, because they depend on the image width: after loading a set, the offset step has to run
// before anything reads kern.offsets. The list must fit the kernel's arrays; the longest one
// loaded here has 28 taps.
void Laden(SchachbrettKern& kern, std::initializer_list<Tap> taps, int shift, int addiert)
{
    kern.anzahl = int(taps.size());
    int i = 0;
    for (const Tap& t : taps) {
        kern.dyVorlage[i] = kern.dy[i] = t.dy;
        kern.dxVorlage[i] = kern.dx[i] = t.dx;
        kern.koeffizienten[i] = t.k;
        ++i;
    }
    // A weight for the pixel itself therefore has to be a tap at 0, 0 or be set afterwards, as
    // KernSetzen does.
    kern.zentrum = 0;
    kern.shift = shift;
    kern.addiert = addiert;
}

// Mirrors a tap about the pixel being filtered, not about the image edge: with 10 rows, d = -2 at
// row 0 becomes 2, and d = 2 at row 9 becomes -2. The parity of the offset is kept, so a mirrored
// tap still falls on the same kind of site. The mirrored place lies inside only if the image
// measures at least 2 |d| along that axis, which the minimum sizes given to Lauf ensure.
[[nodiscard]] inline int Reflektiert(int d, int pos, int groesse)
{
    const int q = pos + d;
    return q < 0 || q >= groesse ? -d : d;
}

[[nodiscard]] bool Gueltig(const CI2Matrix* in, const CI2Matrix* out, int mindest)
{
    // The pointers come first because the chain stops at the first false term; an absent image or
    // plane is refused before its sizes are read.
    return in && out && in->data && out->data && in->rows == out->rows && in->columns == out->columns &&
           in->rows >= mindest && in->columns >= mindest;
}

// Rows in bands; the border columns and rows reflect their taps, the rest
// runs over the fixed offsets.
template <class ZeileF>
void Baender(const CI2Matrix* in, CI2Matrix* out, int halo, ZeileF zeile)
{
    // Row starts are computed in size_t, since row times width can exceed int for large images.
    const std::size_t C = std::size_t(in->columns);
    // Bands may run at the same time, so zeile must not change shared state; the filters' Zeile
    // methods are const and keep reflected offsets on the stack. A row reads its neighbours from
    // the input while other rows are being written, so input and output must not share samples. A
    // non-zero code from the runner leaves as an int exception, not as the return value of
    // Filterung.
    if (const int code = BandRunner{in->rows, BandRunner::HeightFor(in->rows), halo}.Run([&](int first, int end) {
        for (int r = first; r < end; ++r)
            zeile(in->data + std::size_t(r) * C, out->data + std::size_t(r) * C, r);
        return 0;
    }))
        throw code;
}

// The filters' run: refused (1) below the kernel's reach or when the
// preparation refuses, otherwise every row in bands.
template <class VorbereitungF, class ZeileF>
[[nodiscard]] int Lauf(const CI2Matrix* input, CI2Matrix* output, int mindest, int halo, VorbereitungF vorbereitung,
         const CI2Matrix*& eingabe, CI2Matrix*& ausgabe, ZeileF zeile)
{
    // The preparation is called only for images that passed the check. Either refusal leaves the
    // filter's sizes and remembered images as they were, and the preparation's codes 1 and 2 both
    // come out as 1.
    if (!Gueltig(input, output, mindest) || vorbereitung() != 0)
        return 1;
    // The images are remembered, not owned: they must still exist when a single row is filtered
    // again later.
    eingabe = input;
    ausgabe = output;
    Baender(input, output, halo, zeile);
    return 0;
}

// One row of the images a run was given; 1 without them, outside them, or
// when the row is not one the caller filters.
template <class ZeileF>
[[nodiscard]] int EineZeile(const CI2Matrix* eingabe, CI2Matrix* ausgabe, int rows, int columns, int r, bool passend,
              ZeileF zeile)
{
    if (!eingabe || !ausgabe || r < 0 || r >= rows || !passend)
        return 1;
    const std::size_t C = std::size_t(columns);
    zeile(eingabe->data + std::size_t(r) * C, ausgabe->data + std::size_t(r) * C, r);
    return 0;
}

// The preparations' size check: 1 without a plane or with other widths, 2
// with other heights.
[[nodiscard]] int Groessen(const CI2Matrix* input, const CI2Matrix* output)
{
    if (!input || !output || input->columns != output->columns)
        return 1;
    if (input->rows != output->rows)
        return 2;
    return 0;
}

// Cuts at the lower end only. The kernels have negative weights, and without the cut a result of
// -3 would be stored as 65533.
inline uint16_t NichtNegativ(int v)
{
    return uint16_t(v <= 0 ? 0 : v);
}

// Green and colour kernels of the checkerboard summed by tap group: green =
// z g + a (axial) + d1 (diagonal 1) + d2 (diagonal 2), colour = zf g + e
// (direct) + k (knight). The offsets are the interior ones of 000's tap
// order.
// Writes out[a .. b) with the green and the colour kernel by turns, the
// first place green or not: a row's two kernels without a test per place.
template <class GruenF, class FarbeF>
void AbwechselndSchreiben(uint16_t* out, int a, int b, bool gruenZuerst, GruenF gruen, FarbeF farbe)
{
    // The range must not be empty when the colour comes first, since that place is written before
    // the end is tested. With a = 3 and b = 8, colour first gives 3 alone and then the pairs 4, 5
    // and 6, 7; green first gives the pairs 3, 4 and 5, 6 and leaves 7 to the last line, green
    // again.
    int c = a;
    if (!gruenZuerst) {
        out[c] = farbe(c);
        ++c;
    }
    for (; c + 1 < b; c += 2) {
        out[c] = gruen(c);
        out[c + 1] = farbe(c + 1);
    }
    if (c < b)
        out[c] = gruen(c);
}

// Both kernels of a row with one weight per tap group: the g fields belong to the green kernel,
// the f fields to the colour kernel, gs and fs are their shifts, gadd and fadd the constants added
// after the shift. The Innen methods fill the struct by position, so the field order must not
// change.
struct Gruppen {
    int gz, ga, g1, g2, gs, gadd;
    int fz, fe, fk, fs, fadd;
    // Columns first .. end - 1 (at least 2 inside either end) of one row,
    // the kernels alternating. Every tap pair one or two rows above and
    // below is summed once per column, so a sample costs a few additions of
    // those sums instead of twelve reads per kernel.
    void Zeile(const uint16_t* p, uint16_t* out, int first, int end, bool gruenZuerst, int C) const
    {
        // The sums of a stretch of the row at a time, on the stack: a band
        // takes no memory, so a run that has written its output cannot fail
        // for it part way. The stretch is even, so each starts with the
        // kernel the row's first column has.
        constexpr int kStrecke = 512;
        // Four places more than a stretch, because the kernels reach two columns past either end:
        // column a - 2 has index 0 and column b + 1 has index b - a + 3, at most 515.
        int summen[2][kStrecke + 4];
        for (int a = first; a < end; a += kStrecke) {
            const int b = std::min(a + kStrecke, end);
            // v1[c + o] and v2[c + o] hold the sums of column c.
            int* v1 = summen[0];
            int* v2 = summen[1];
            const int o = 2 - a;
            // Reads two rows above and below and two columns beyond the stretch, which is why
            // border rows and columns are left to the reflecting path.
            for (int c = a - 2; c < b + 2; ++c) {
                v1[c + o] = p[c - C] + p[c + C];
                v2[c + o] = p[c - 2 * C] + p[c + 2 * C];
            }
            auto gruen = [&](int c) {
                // Twelve taps in three groups: (±2, 0) from v2 with (0, ±2) from the row itself,
                // the diagonals at distance 1 from v1 one column to either side, and the diagonals
                // at distance 2 from v2 two columns to either side.
                const int s = gz * p[c] + ga * (v2[c + o] + p[c - 2] + p[c + 2]) +
                              g1 * (v1[c + o - 1] + v1[c + o + 1]) + g2 * (v2[c + o - 2] + v2[c + o + 2]);
                return NichtNegativ((s >> gs) + gadd);
            };
            auto farbe = [&](int c) {
                // The four direct neighbours, then the eight knight's moves: (±2, ±1) are v2 one
                // column to either side, (±1, ±2) are v1 two columns to either side.
                const int s = fz * p[c] + fe * (v1[c + o] + p[c - 1] + p[c + 1]) +
                              fk * (v2[c + o - 1] + v2[c + o + 1] + v1[c + o - 2] + v1[c + o + 2]);
                return NichtNegativ((s >> fs) + fadd);
            };
            AbwechselndSchreiben(out, a, b, gruenZuerst, gruen, farbe);
        }
    }
};

// Compares each listed tap with the first of its group. Only with equal weights may one product
// stand for the whole group. The indices follow the tap order of StandardGeometrie, so that test
// belongs before this one.
[[nodiscard]] bool GleicheInGruppen(const SchachbrettKern& k, std::initializer_list<std::initializer_list<int>> gruppen)
{
    for (const auto& g : gruppen)
        for (int i : g)
            if (k.koeffizienten[i] != k.koeffizienten[*g.begin()])
                return false;
    return true;
}

} // namespace

// ---- SchachbrettKern ----

int SchachbrettKern::Summe(const uint16_t* p, const int* off) const
{
    // The weight of the pixel itself is kept apart from the taps. The entries of off are distances
    // in samples from p, so the same sum serves fixed and reflected offsets.
    int s = zentrum * int(p[0]);
    for (int i = 0; i < anzahl; ++i)
        s += koeffizienten[i] * int(p[off[i]]);
    return s;
}

// Writes the reflected taps of one pixel into the kernel itself, which afterwards fits that pixel
// only. OffsetsBei computes the same offsets into a buffer of the caller, so that several rows can
// use one kernel at the same time.
void SchachbrettKern::Einrichten(int r, int c, int rows, int columns)
{
    for (int i = 0; i < anzahl; ++i) {
        dy[i] = Reflektiert(dyVorlage[i], r, rows);
        dx[i] = Reflektiert(dxVorlage[i], c, columns);
        offsets[i] = dy[i] * columns + dx[i];
    }
}

// Starts from the template, so an earlier Einrichten has no influence; off needs room for anzahl
// entries. In an image 100 columns wide, the tap (-2, 1) gives -199 at row 2, column 0, and 201 at
// row 0, column 0.
void SchachbrettKern::OffsetsBei(int r, int c, int rows, int columns, int* off) const
{
    for (int i = 0; i < anzahl; ++i)
        off[i] = Reflektiert(dyVorlage[i], r, rows) * columns + Reflektiert(dxVorlage[i], c, columns);
}

namespace {

// Mirrors along one axis at its low end only; position and vorlage are both rows or both columns.
// Position 1 turns -2 into 2 and leaves -1 alone.
[[nodiscard]] int SpiegelnAnfang(int position, int anzahl, const int* vorlage, int* kopie)
{
    for (int i = 0; i < anzahl; ++i)
        kopie[i] = position + vorlage[i] < 0 ? -vorlage[i] : vorlage[i];
    return 0;
}

// The counterpart for the high end: with groesse 10 and position 8, an offset of 2 would reach 10
// and becomes -2, while 1 stays. Both functions read the template, so calling one after the other
// with the same kopie keeps only the second result.
[[nodiscard]] int SpiegelnEnde(int position, int groesse, int anzahl, const int* vorlage, int* kopie)
{
    for (int i = 0; i < anzahl; ++i)
        kopie[i] = position + vorlage[i] > groesse - 1 ? -vorlage[i] : vorlage[i];
    return 0;
}

// Puts the working copy back to the unreflected taps and turns them into sample offsets. These
// hold for this width only, and for pixels at least the kernel's reach away from the edges.
void InnenOffsets(SchachbrettKern& k, int columns)
{
    for (int i = 0; i < k.anzahl; ++i) {
        k.dy[i] = k.dyVorlage[i];
        k.dx[i] = k.dxVorlage[i];
        k.offsets[i] = k.dy[i] * columns + k.dx[i];
    }
}

} // namespace

// ---- SchachbrettFilter000 ----

namespace {

// The positions that the grouped sums stand for. Green: 0 to 3 are axial at distance 2, and from 4
// on the even places are diagonals at distance 1, the odd ones at distance 2. Colour: 0 to 3 are
// the direct neighbours, 4 to 11 the knight's moves. The lists loaded in the constructor have to
// match, or the grouped path is skipped.
constexpr int kGruenDy[12] = {-2, 0, 2, 0, -1, -2, 1, 2, 1, 2, -1, -2};
constexpr int kGruenDx[12] = {0, 2, 0, -2, 1, 2, 1, 2, -1, -2, -1, -2};
constexpr int kFarbeDy[12] = {-1, 0, 1, 0, -2, -1, 1, 2, 2, 1, -1, -2};
constexpr int kFarbeDx[12] = {0, 1, 0, -1, 1, 2, 2, 1, -1, -2, -2, -1};

} // namespace

// Looks at positions only, not at weights, and at the template rather than the working copy, so a
// kernel set up for a border pixel still counts as standard.
bool SchachbrettFilter000::StandardGeometrie() const
{
    return gruen.anzahl == 12 && farbe.anzahl == 12 && std::equal(kGruenDy, kGruenDy + 12, gruen.dyVorlage) &&
           std::equal(kGruenDx, kGruenDx + 12, gruen.dxVorlage) && std::equal(kFarbeDy, kFarbeDy + 12,
                      farbe.dyVorlage) &&
           std::equal(kFarbeDx, kFarbeDx + 12, farbe.dxVorlage);
}

SchachbrettFilter000::SchachbrettFilter000()
{
    // These lists give positions only; KernSetzen fills in the weights and relies on this order.
    // Green taps have an even dy + dx and colour taps an odd one, so both kernels read green
    // sites, apart from a centre weight of the colour kernel.
    Laden(gruen,
          {{-2, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, -2, 0}, {-1, 1, 0}, {-2, 2, 0}, {1, 1, 0}, {2, 2, 0}, {1, -1, 0},
           {2, -2, 0}, {-1, -1, 0}, {-2, -2, 0}},
          0, 0);
    Laden(farbe,
          {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-2, 1, 0}, {-1, 2, 0}, {1, 2, 0}, {2, 1, 0}, {2, -1, 0},
           {1, -2, 0}, {-1, -2, 0}, {-2, -1, 0}},
          0, 0);
    // The starting set keeps a flat area as it is: green adds up to 4 - 8 + 16 - 4 = 8 with shift
    // 3, colour to 12 - 8 = 4 with shift 2.
    KernSetzen(gruen, 4, -2, 4, -1, 3, 0, true);
    KernSetzen(farbe, 0, 3, -1, 0, 2, 0, false);
}

// Spreads group weights over the twelve taps: g0 on 0 to 3, then for green g1 on the even and g2
// on the odd places, for colour g1 on all eight, with g2 ignored. Positions and offsets stay, so
// weights can change without a new Vorbereitung.
void SchachbrettFilter000::KernSetzen(SchachbrettKern& k, int z, int g0, int g1, int g2, int shift, int addiert,
                                      bool gruenKern)
{
    k.zentrum = z;
    for (int i = 0; i < 4; ++i)
        k.koeffizienten[i] = g0;
    for (int i = 4; i < 12; ++i)
        k.koeffizienten[i] = gruenKern ? ((i % 2 == 0) ? g1 : g2) : g1;
    k.shift = shift;
    k.addiert = addiert;
}

int SchachbrettFilter000::SetFilterTyp(int typ)
{
    // Types 0 and 2 have weights adding up to 1 << shift and keep a flat area, for example 44 - 8
    // + 32 - 4 = 64 for green in type 0. Types 1 and 3 add up to 0 and give 8192 there, which
    // leaves room for negative responses in the unsigned output. An unknown type keeps the loaded
    // set and also returns 0.
    switch (typ) {
    case 0:
        KernSetzen(gruen, 44, -2, 8, -1, 6, 0, true);
        KernSetzen(farbe, 0, 10, -1, 0, 5, 0, false);
        break;
    case 1:
        KernSetzen(gruen, 12, -2, 0, -1, 6, 8192, true);
        KernSetzen(farbe, 0, 2, -1, 0, 5, 8192, false);
        break;
    case 2:
        KernSetzen(gruen, 4, 0, 1, 0, 3, 0, true);
        KernSetzen(farbe, 0, 1, 0, 0, 2, 0, false);
        break;
    // Type 0 less the pixel itself: the centre weights drop by one full gain, 44 - 64 = -20 and 0
    // - 32 = -32, and all else but the constant is equal. The result is type 0's value before the
    // cut at zero, minus the pixel, plus 8192.
    case 3:
        KernSetzen(gruen, -20, -2, 8, -1, 6, 8192, true);
        KernSetzen(farbe, -32, 10, -1, 0, 5, 8192, false);
        break;
    default:
        break;
    }
    return 0;
}

int SchachbrettFilter000::Vorbereitung(int phase, const CI2Matrix* input, const CI2Matrix* output)
{
    if (const int k = Groessen(input, output); k != 0)
        return k;
    rows = input->rows;
    columns = input->columns;
    // A pixel is green when (row + column) & 1 equals this. Phase 1 makes (0, 1) and (1, 0) green;
    // phases 1 and 3 are the same to this filter.
    paritaet = phase & 1;
    // The offsets follow from the sizes just taken: both answer 0.
    static_cast<void>(OffsetsGruen());
    static_cast<void>(OffsetsFarbe());
    return 0;
}

int SchachbrettFilter000::SpiegelungEnde(int position, int groesse, int anzahl, const int* vorlage, int* kopie)
{
    return SpiegelnEnde(position, groesse, anzahl, vorlage, kopie);
}

int SchachbrettFilter000::SpiegelungAnfang(int position, int anzahl, const int* vorlage, int* kopie)
{
    return SpiegelnAnfang(position, anzahl, vorlage, kopie);
}

// Uses the working copy dy, dx, so the offsets are the interior ones as long as no reflected taps
// have been set into the kernel. They have to be computed anew for another width.
int SchachbrettFilter000::OffsetsGruen()
{
    for (int i = 0; i < gruen.anzahl; ++i)
        gruen.offsets[i] = gruen.dy[i] * columns + gruen.dx[i];
    return 0;
}

int SchachbrettFilter000::OffsetsFarbe()
{
    for (int i = 0; i < farbe.anzahl; ++i)
        farbe.offsets[i] = farbe.dy[i] * columns + farbe.dx[i];
    return 0;
}

// The constant is added after the shift, which rounds downwards: a sum of -1 with shift 6 and
// constant 8192 gives 8191. Negative results are passed on; the callers cut them.
int SchachbrettFilter000::WertGruen(const uint16_t* p, const int* off) const
{
    return (gruen.Summe(p, off) >> gruen.shift) + gruen.addiert;
}

int SchachbrettFilter000::WertFarbe(const uint16_t* p, const int* off) const
{
    return (farbe.Summe(p, off) >> farbe.shift) + farbe.addiert;
}

// For one pixel, with the offsets laid out by the last Vorbereitung. They are not reflected, so p
// must lie at least two rows and columns inside the image.
int SchachbrettFilter000::KernGruen(const uint16_t* p) const
{
    return std::max(WertGruen(p, gruen.offsets), 0);
}

int SchachbrettFilter000::KernFarbe(const uint16_t* p) const
{
    return std::max(WertFarbe(p, farbe.offsets), 0);
}

void SchachbrettFilter000::Innen(const uint16_t* p, uint16_t* out, int zeile, int first, int end) const
{
    // The sets of SetFilterTyp share one coefficient per tap group; then
    // the grouped sums give the same values with a third of the products.
    if (StandardGeometrie() && GleicheInGruppen(gruen, {{0, 1, 2, 3}, {4, 6, 8, 10}, {5, 7, 9, 11}}) &&
        GleicheInGruppen(farbe, {{0, 1, 2, 3}, {4, 5, 6, 7, 8, 9, 10, 11}})) {
        // Green taps 4 and 5 stand for the diagonals at distance 1 and 2, colour tap 4 for the
        // knight's moves; the condition above has shown that the rest of each group agrees.
        const Gruppen g{gruen.zentrum, gruen.koeffizienten[0], gruen.koeffizienten[4], gruen.koeffizienten[5],
                        gruen.shift,   gruen.addiert,          farbe.zentrum,          farbe.koeffizienten[0],
                        farbe.koeffizienten[4], farbe.shift, farbe.addiert};
        g.Zeile(p, out, first, end, ((zeile + first) & 1) == paritaet, columns);
        return;
    }
    // Row 2 of five and column 2 are far enough from the edges for a reach of 2, so OffsetsBei
    // returns the unreflected offsets for this width. The buffers hold twelve taps, the number
    // both kernels are loaded with.
    int og[12], of[12];
    gruen.OffsetsBei(2, 2, 5, columns, og);
    farbe.OffsetsBei(2, 2, 5, columns, of);
    for (int c = first; c < end; ++c)
        out[c] = NichtNegativ(((zeile + c) & 1) == paritaet ? WertGruen(p + c, og) : WertFarbe(p + c, of));
}

void SchachbrettFilter000::Zeile(const uint16_t* p, uint16_t* out, int zeile) const
{
    // The outer two rows at top and bottom need reflection across their whole width, other rows
    // only in their first and last two columns. The minimum of 6 columns in Filterung keeps these
    // four columns distinct and leaves at least two for Innen.
    const bool rand = zeile < 2 || zeile >= rows - 2;
    int off[SchachbrettKern::kMaxTaps];
    auto randWert = [&](int c) {
        const bool g = ((zeile + c) & 1) == paritaet;
        (g ? gruen : farbe).OffsetsBei(zeile, c, rows, columns, off);
        out[c] = NichtNegativ(g ? WertGruen(p + c, off) : WertFarbe(p + c, off));
    };
    if (rand) {
        for (int c = 0; c < columns; ++c)
            randWert(c);
        return;
    }
    randWert(0);
    randWert(1);
    Innen(p, out, zeile, 2, columns - 2);
    randWert(columns - 2);
    randWert(columns - 1);
}

int SchachbrettFilter000::ZeilenFilterung(int zeile)
{
    return EineZeile(eingabe, ausgabe, rows, columns, zeile, true,
                     [this](const uint16_t* p, uint16_t* o, int r) { Zeile(p, o, r); });
}

int SchachbrettFilter000::Filterung(int phase, const CI2Matrix* input, CI2Matrix* output)
{
    // The kernels reach two samples, hence the halo of 2. Sizes, parity and offsets are set before
    // the first band starts and are only read while the bands run.
    return Lauf(input, output, 6, 2, [&] { return Vorbereitung(phase, input, output); }, eingabe, ausgabe,
                [&](const uint16_t* p, uint16_t* o, int r) { Zeile(p, o, r); });
}

// ---- SchachbrettFilter003 ----

int SchachbrettFilter003::WertGruen(const uint16_t* p, const int* off) const
{
    // The sum of 000 rearranged so that three products replace twelve. Places 0, 4 and 5 supply
    // the weight of their whole group, so the kernel must keep 000's tap order and have one weight
    // per group.
    const int ax = p[off[0]] + p[off[1]] + p[off[2]] + p[off[3]];
    const int d1 = p[off[4]] + p[off[6]] + p[off[8]] + p[off[10]];
    const int d2 = p[off[5]] + p[off[7]] + p[off[9]] + p[off[11]];
    const int s = gruen.zentrum * p[0] + gruen.koeffizienten[0] * ax + gruen.koeffizienten[4] * d1 +
                  gruen.koeffizienten[5] * d2;
    return (s >> gruen.shift) + gruen.addiert;
}

int SchachbrettFilter003::WertFarbe(const uint16_t* p, const int* off) const
{
    // The centre and knight weights are fixed here: no centre term, and the eight knight taps are
    // subtracted once each. Only the weight of the direct neighbours, the shift and the constant
    // come from the kernel. With weight 3, shift 2 and a flat 100: (3 * 400 - 800) >> 2 = 100.
    int k = 0;
    for (int i = 4; i < 12; ++i)
        k += p[off[i]];
    const int e = p[off[0]] + p[off[1]] + p[off[2]] + p[off[3]];
    return ((farbe.koeffizienten[0] * e - k) >> farbe.shift) + farbe.addiert;
}

void SchachbrettFilter003::Innen(const uint16_t* p, uint16_t* out, int zeile, int first, int end) const
{
    // Grouped sums need the standard tap positions. Other positions are summed per sample, over
    // the offsets laid out by Vorbereitung.
    if (!StandardGeometrie()) {
        for (int c = first; c < end; ++c)
            out[c] = NichtNegativ(((zeile + c) & 1) == paritaet ? WertGruen(p + c, gruen.offsets)
                                                                : WertFarbe(p + c, farbe.offsets));
        return;
    }
    // The 0 and the -1 repeat the fixed centre and knight weights of WertFarbe; a change to one
    // needs the same change to the other, or the two paths of this method would disagree.
    const Gruppen g{gruen.zentrum, gruen.koeffizienten[0], gruen.koeffizienten[4], gruen.koeffizienten[5],
                    gruen.shift,   gruen.addiert,          0,
                    farbe.koeffizienten[0], -1, farbe.shift, farbe.addiert};
    g.Zeile(p, out, first, end, ((zeile + first) & 1) == paritaet, columns);
}

// ---- SchachbrettFilter001 ----

SchachbrettFilter001::SchachbrettFilter001()
{
    static_cast<void>(SetKoeffizienten(0));   // fixed coefficients: nothing to refuse
}

int SchachbrettFilter001::SetKoeffizienten(int art)
{
    // Any other value keeps the loaded kernels and still returns 0.
    if (art != 0)
        return 0;
    // Five taps per group: the group centre and its four diagonal
    // neighbours, in the order (-1,-1), (-1,1), centre, (1,-1), (1,1).
    auto gruppen = [](SchachbrettKern& k, std::initializer_list<std::pair<int, int>> zentren) {
        k.anzahl = 0;
        for (const auto& z : zentren) {
            // The weights of a group add up to 0, so a flat area gives 0. Groups share some
            // places, but their taps are listed separately: Wert takes the absolute value per
            // group, and merged taps would let groups cancel each other.
            const int dy[5] = {-1, -1, 0, 1, 1}, dx[5] = {-1, 1, 0, -1, 1}, kf[5] = {1, 1, -4, 1, 1};
            for (int t = 0; t < 5; ++t) {
                k.dyVorlage[k.anzahl] = k.dy[k.anzahl] = z.first + dy[t];
                k.dxVorlage[k.anzahl] = k.dx[k.anzahl] = z.second + dx[t];
                k.koeffizienten[k.anzahl] = kf[t];
                ++k.anzahl;
            }
        }
        k.zentrum = 0;
        k.addiert = 0;
    };
    // This makes 25 taps for green and 20 for colour. Their dy + dx is even for green and odd for
    // colour, so both kernels read green sites only.
    gruppen(gruen, {{-1, -1}, {-1, 1}, {0, 0}, {1, -1}, {1, 1}});
    gruppen(farbe, {{-1, 0}, {0, -1}, {0, 1}, {1, 0}});
    // Group weights add up to 8 for green and 4 for colour, matching the shifts 3 and 2 below, so
    // the result is a weighted mean of the group values.
    const int wg[5] = {1, 1, 4, 1, 1};
    std::copy(wg, wg + 5, gewichteGruen);
    std::fill(gewichteFarbe, gewichteFarbe + 4, 1);
    gruppenShift = 3;
    shiftGruen = gruen.shift = 3;
    shiftFarbe = farbe.shift = 2;
    return 0;
}

int SchachbrettFilter001::Vorbereitung(int phase, const CI2Matrix* input, const CI2Matrix* output)
{
    if (const int k = Groessen(input, output); k != 0)
        return k;
    rows = input->rows;
    columns = input->columns;
    paritaet = phase & 1;
    static_cast<void>(Offsets());   // the sizes were just taken: nothing to refuse
    return 0;
}

int SchachbrettFilter001::SpiegelungEnde(int position, int groesse, int anzahl, const int* vorlage, int* kopie)
{
    return SpiegelnEnde(position, groesse, anzahl, vorlage, kopie);
}

int SchachbrettFilter001::SpiegelungAnfang(int position, int anzahl, const int* vorlage, int* kopie)
{
    return SpiegelnAnfang(position, anzahl, vorlage, kopie);
}

int SchachbrettFilter001::Offsets()
{
    for (SchachbrettKern* k : {&gruen, &farbe})
        for (int i = 0; i < k->anzahl; ++i)
            k->offsets[i] = k->dy[i] * columns + k->dx[i];
    return 0;
}

// Takes the absolute value of each group sum, shifts it, weighs it and adds it up. A single green
// 80 among zeros gives at its own place 320 >> 3 = 40 for the centre group and 80 >> 3 = 10 for
// the other four, so (4 * 40 + 4 * 10) >> 3 = 25. With the loaded weights a group value is at most
// 4 * 65535 >> 3 = 32767, and so is the mean, which is why the callers narrow it without a cut.
int SchachbrettFilter001::Wert(const SchachbrettKern& k, const int* off, const int* gewichte, int gruppen,
                               int shift, const uint16_t* p) const
{
    int v = 0;
    for (int g = 0; g < gruppen; ++g) {
        int s = 0;
        for (int t = 5 * g; t < 5 * g + 5; ++t)
            s += k.koeffizienten[t] * p[off[t]];
        v += gewichte[g] * (std::abs(s) >> gruppenShift);
    }
    return v >> shift;
}

int SchachbrettFilter001::KernGruen(const uint16_t* p) const
{
    return Wert(gruen, gruen.offsets, gewichteGruen, 5, shiftGruen, p);
}

int SchachbrettFilter001::KernFarbe(const uint16_t* p) const
{
    return Wert(farbe, farbe.offsets, gewichteFarbe, 4, shiftFarbe, p);
}

void SchachbrettFilter001::Zeile(const uint16_t* p, uint16_t* out, int zeile) const
{
    int off[SchachbrettKern::kMaxTaps];
    auto randWert = [&](int c) {
        const bool g = ((zeile + c) & 1) == paritaet;
        (g ? gruen : farbe).OffsetsBei(zeile, c, rows, columns, off);
        out[c] = uint16_t(g ? Wert(gruen, off, gewichteGruen, 5, shiftGruen, p + c)
                            : Wert(farbe, off, gewichteFarbe, 4, shiftFarbe, p + c));
    };
    // Each place in these rows takes the table-driven path with reflected taps; the group arrays
    // further down need two full rows above and below.
    if (zeile < 2 || zeile >= rows - 2) {
        for (int c = 0; c < columns; ++c)
            randWert(c);
        return;
    }
    randWert(0);
    randWert(1);
    // The groups written out: a group's value |four diagonal neighbours -
    // 4 centre| >> 3 is computed once per place for the rows above, at and
    // below the output row, and each kernel adds up its five or four. They
    // are kept in stretches on the stack, so that a band never needs memory
    // it might not get after other bands have written.
    const int C = columns;
    constexpr int kStrecke = 512; // even: a stretch starts on the same parity as the last
    // One place more than a stretch on either side, since a kernel also uses the groups centred in
    // the columns next to its own.
    int gruppen[3][kStrecke + 2];
    const int sg = shiftGruen, sf = shiftFarbe;
    for (int s = 2; s < C - 2; s += kStrecke) {
        const int e = std::min(s + kStrecke, C - 2);
        const int o = s - 1; // gruppen[k][0] holds column s - 1
        for (int k = 0; k < 3; ++k) {
            // k = 0, 1, 2 selects the row above, the row itself and the row below. With their
            // diagonals the groups read rows zeile - 2 to zeile + 2, and the last column read is e
            // + 1, at most C - 1.
            const uint16_t* q = p + (k - 1) * C;
            int* z = gruppen[k];
            // The factor 4 and the shift by 3 repeat the tap weights and gruppenShift of
            // SetKoeffizienten, as the two lambdas below repeat the group weights. Border pixels
            // take all of these from the tables through Wert, so both places have to change
            // together to keep border and interior alike.
            for (int c = o; c <= e; ++c)
                z[c - o] = std::abs(int(q[c - C - 1]) + q[c - C + 1] + q[c + C - 1] + q[c + C + 1] - 4 * int(q[c])) >>
                           3;
        }
        const int* g0 = gruppen[0];
        const int* g1 = gruppen[1];
        const int* g2 = gruppen[2];
        auto gruenWert = [&](int c) {
            const int i = c - o;
            return uint16_t((4 * g1[i] + g0[i - 1] + g0[i + 1] + g2[i - 1] + g2[i + 1]) >> sg);
        };
        auto farbWert = [&](int c) {
            const int i = c - o;
            return uint16_t((g0[i] + g1[i - 1] + g1[i + 1] + g2[i]) >> sf);
        };
        AbwechselndSchreiben(out, s, e, ((zeile + s) & 1) == paritaet, gruenWert, farbWert);
    }
    randWert(columns - 2);
    randWert(columns - 1);
}

int SchachbrettFilter001::ZeilenFilterung(int zeile)
{
    return EineZeile(eingabe, ausgabe, rows, columns, zeile, true,
                     [this](const uint16_t* p, uint16_t* o, int r) { Zeile(p, o, r); });
}

int SchachbrettFilter001::Filterung(int phase, const CI2Matrix* input, CI2Matrix* output)
{
    return Lauf(input, output, 6, 2, [&] { return Vorbereitung(phase, input, output); }, eingabe, ausgabe,
                [&](const uint16_t* p, uint16_t* o, int r) { Zeile(p, o, r); });
}

// ---- SchachbrettFilter002 ----

SchachbrettFilter002::SchachbrettFilter002()
{
    static_cast<void>(SetKoeffizienten());   // fixed coefficients: nothing to refuse
}

int SchachbrettFilter002::SetKoeffizienten()
{
    // In each of the four kernels of this set the weights add up to 0, so a flat area gives the
    // constant 8192; eigen, for example, has 8 * 1 - 4 * 10 + 32 = 0. A weight changed alone would
    // shift that level. The reach of 3 sets the border width in Zeile.
    Laden(eigen,
          {{-2, -1, 1}, {-2, 1, 1}, {-1, -2, 1}, {-1, 0, -10}, {-1, 2, 1}, {0, -1, -10}, {0, 0, 32}, {0, 1, -10},
           {1, -2, 1}, {1, 0, -10}, {1, 2, 1}, {2, -1, 1}, {2, 1, 1}},
          5, 8192);
    Laden(diagonal,
          {{-3, -2, 1},  {-3, 0, 2},  {-3, 2, 1},  {-2, -3, 1},  {-2, -1, -9}, {-2, 1, -9}, {-2, 3, 1},
           {-1, -2, -9}, {-1, -1, 32}, {-1, 0, -18}, {-1, 1, 32}, {-1, 2, -9}, {0, -3, 2},  {0, -1, -18},
           {0, 1, -18},  {0, 3, 2},   {1, -2, -9}, {1, -1, 32},  {1, 0, -18}, {1, 1, 32},  {1, 2, -9},
           {2, -3, 1},   {2, -1, -9}, {2, 1, -9},  {2, 3, 1},    {3, -2, 1},  {3, 0, 2},   {3, 2, 1}},
          7, 8192);
    Laden(spalte,
          {{-3, -1, 1}, {-3, 1, 1},  {-2, -2, 1}, {-2, 0, -10}, {-2, 2, 1}, {-1, -1, -9}, {-1, 0, 32},
           {-1, 1, -9}, {0, -2, 2},  {0, 0, -20}, {0, 2, 2},    {1, -1, -9}, {1, 0, 32},  {1, 1, -9},
           {2, -2, 1},  {2, 0, -10}, {2, 2, 1},   {3, -1, 1},   {3, 1, 1}},
          6, 8192);
    Laden(zeile,
          {{-2, -2, 1}, {-2, 0, 2},  {-2, 2, 1},  {-1, -3, 1}, {-1, -1, -9}, {-1, 1, -9}, {-1, 3, 1},
           {0, -2, -10}, {0, -1, 32}, {0, 0, -20}, {0, 1, 32},  {0, 2, -10},  {1, -3, 1},  {1, -1, -9},
           {1, 1, -9},  {1, 3, 1},   {2, -2, 1},  {2, 0, 2},   {2, 2, 1}},
          6, 8192);
    return 0;
}

int SchachbrettFilter002::SetKoeffizienten5x5()
{
    // Interpolates from the reference sites alone: from a pixel of each class, the taps step by
    // odd distances along just those axes on which the pixel is off the reference row or column.
    // The weights are positive and add up to 1 << shift (16, 4, 8 and 8), so results stay within
    // the range of the input. Kern004 and kSatz5x5 index the taps in exactly this order.
    Laden(eigen, {{-2, -2, 1}, {-2, 0, 2}, {-2, 2, 1}, {0, -2, 2}, {0, 0, 4}, {0, 2, 2}, {2, -2, 1}, {2, 0, 2}, {2, 2,
          1}},
          4, 0);
    Laden(diagonal, {{-1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, 1}}, 2, 0);
    Laden(spalte, {{-1, -2, 1}, {-1, 0, 2}, {-1, 2, 1}, {1, -2, 1}, {1, 0, 2}, {1, 2, 1}}, 3, 0);
    Laden(zeile, {{-2, -1, 1}, {-2, 1, 1}, {0, -1, 2}, {0, 1, 2}, {2, -1, 1}, {2, 1, 1}}, 3, 0);
    return 0;
}

int SchachbrettFilter002::SetKoeffizienten7x7()
{
    // Reads the same reference sites as the 5 x 5 set, with the same eigen kernel but a reach of 3
    // in the other three. Each kernel adds up to 16, hence the common shift 4; spalte, for
    // example, has 1 + 2 + 3 + 2 + 2 + 3 + 2 + 1.
    Laden(eigen, {{-2, -2, 1}, {-2, 0, 2}, {-2, 2, 1}, {0, -2, 2}, {0, 0, 4}, {0, 2, 2}, {2, -2, 1}, {2, 0, 2}, {2, 2,
          1}},
          4, 0);
    Laden(diagonal,
          {{-3, -1, 1}, {-3, 1, 1}, {-1, -3, 1}, {-1, -1, 2}, {-1, 1, 2}, {-1, 3, 1}, {1, -3, 1}, {1, -1, 2},
           {1, 1, 2}, {1, 3, 1}, {3, -1, 1}, {3, 1, 1}},
          4, 0);
    Laden(spalte, {{-3, 0, 1}, {-1, -2, 2}, {-1, 0, 3}, {-1, 2, 2}, {1, -2, 2}, {1, 0, 3}, {1, 2, 2}, {3, 0, 1}}, 4,
          0);
    Laden(zeile, {{-2, -1, 2}, {-2, 1, 2}, {0, -3, 1}, {0, -1, 3}, {0, 1, 3}, {0, 3, 1}, {2, -1, 2}, {2, 1, 2}}, 4,
          0);
    return 0;
}

int SchachbrettFilter002::SetFilterTyp(int typ)
{
    // Values other than 1 and 2 load the first set. The sample offsets still belong to the
    // previous taps afterwards, so Vorbereitung or Offsets has to follow before the single-pixel
    // methods are used; Filterung does this itself.
    if (typ == 1)
        return SetKoeffizienten5x5();
    if (typ == 2)
        return SetKoeffizienten7x7();
    return SetKoeffizienten();
}

int SchachbrettFilter002::Vorbereitung(int phase, const CI2Matrix* input, const CI2Matrix* output)
{
    if (const int k = Groessen(input, output); k != 0)
        return k;
    rows = input->rows;
    columns = input->columns;
    // Bit 1 of the phase is the row parity and bit 0 the column parity of the reference sites:
    // phase 2 puts them on odd rows and even columns.
    referenzZeile = (phase >> 1) & 1;
    referenzSpalte = phase & 1;
    static_cast<void>(Offsets());   // the sizes were just taken: nothing to refuse
    return 0;
}

int SchachbrettFilter002::SpiegelungEnde(int position, int groesse, int anzahl, const int* vorlage, int* kopie)
{
    return SpiegelnEnde(position, groesse, anzahl, vorlage, kopie);
}

int SchachbrettFilter002::SpiegelungAnfang(int position, int anzahl, const int* vorlage, int* kopie)
{
    return SpiegelnAnfang(position, anzahl, vorlage, kopie);
}

int SchachbrettFilter002::Offsets()
{
    for (SchachbrettKern* k : {&eigen, &diagonal, &zeile, &spalte})
        InnenOffsets(*k, columns);
    return 0;
}

// The numbers are those returned by Klasse, and kSatz5x5 is laid out in the same order.
const SchachbrettKern& SchachbrettFilter002::Tabelle(int klasse) const
{
    switch (klasse) {
    case 0:
        return eigen;
    case 1:
        return diagonal;
    case 2:
        return zeile;
    default:
        return spalte;
    }
}

// With phase 2, pixel (1, 0) is class 0, (1, 1) class 2, (0, 0) class 3 and (0, 1) class 1. Along
// a row either 0 and 2 or 3 and 1 alternate, which the interior loops build on.
int SchachbrettFilter002::Klasse(int r, int c) const
{
    const bool z = (r & 1) == referenzZeile, s = (c & 1) == referenzSpalte;
    return z ? (s ? 0 : 2) : (s ? 3 : 1);
}

int SchachbrettFilter002::Wert(int klasse, const uint16_t* p, const int* off) const
{
    // No cut at zero follows here, unlike in 000; the writers narrow the result directly.
    const SchachbrettKern& k = Tabelle(klasse);
    return (k.Summe(p, off) >> k.shift) + k.addiert;
}

// These four read one pixel with the offsets laid out by Vorbereitung. Nothing is reflected, so p
// must lie at least the kernel's reach inside the image.
int SchachbrettFilter002::KernEigen(const uint16_t* p) const { return Wert(0, p, eigen.offsets); }
int SchachbrettFilter002::KernDiagonal(const uint16_t* p) const { return Wert(1, p, diagonal.offsets); }
int SchachbrettFilter002::KernZeile(const uint16_t* p) const { return Wert(2, p, zeile.offsets); }
int SchachbrettFilter002::KernSpalte(const uint16_t* p) const { return Wert(3, p, spalte.offsets); }

void SchachbrettFilter002::Zeile(const uint16_t* p, uint16_t* out, int r) const
{
    const bool randZeile = r < 3 || r >= rows - 3;
    int off[SchachbrettKern::kMaxTaps];
    int innen[4][SchachbrettKern::kMaxTaps];
    // Row 3 of seven and column 3 leave taps with a reach of 3 unreflected, given the minimum
    // width of 8. The offsets are kept locally, so rows running at the same time do not share
    // them.
    for (int k = 0; k < 4; ++k)
        Tabelle(k).OffsetsBei(3, 3, 7, columns, innen[k]);
    auto rand = [&](int c) {
        const int k = Klasse(r, c);
        Tabelle(k).OffsetsBei(r, c, rows, columns, off);
        out[c] = uint16_t(Wert(k, p + c, off));
    };
    if (randZeile) {
        for (int c = 0; c < columns; ++c)
            rand(c);
        return;
    }
    // The minimum of 8 columns in Filterung keeps the three left and three right columns apart and
    // leaves at least two for Innen.
    for (int c = 0; c < 3; ++c)
        rand(c);
    for (int c = columns - 3; c < columns; ++c)
        rand(c);
    // Inside, the site classes alternate with the column: the two kernels
    // of the row are fixed before the loop.
    const int k0 = Klasse(r, 3), k1 = Klasse(r, 4);
    Innen(p, out, k0, k1, innen[k0], innen[k1], 3, columns - 3);
}

namespace {

// 004's written-out kernel of one site class over offsets held in locals.
template <int K>
[[nodiscard]] inline int Kern004(const uint16_t* p, const int* o)
{
    // The weights are part of the code, so o must follow the tap order of the 5 x 5 set. Class 0
    // reads its centre as p[0] and therefore skips o[4].
    if constexpr (K == 0)
        return 4 * p[0] + 2 * (p[o[1]] + p[o[3]] + p[o[5]] + p[o[7]]) + p[o[0]] + p[o[2]] + p[o[6]] + p[o[8]];
    else if constexpr (K == 1)
        return p[o[0]] + p[o[1]] + p[o[2]] + p[o[3]];
    else if constexpr (K == 2)
        return p[o[0]] + p[o[1]] + p[o[4]] + p[o[5]] + 2 * (p[o[2]] + p[o[3]]);
    else
        return p[o[0]] + p[o[2]] + p[o[3]] + p[o[5]] + 2 * (p[o[1]] + p[o[4]]);
}

template <int K0, int K1>
void Innen004(const uint16_t* __restrict p, uint16_t* __restrict out, const int* o0, const int* o1, int s0, int a0,
              int s1, int a1, int first, int ende)
{
    // The offsets and shifts as locals: the output stores could otherwise
    // alias the tables and force a reload of every tap offset per sample.
    int q0[9], q1[9];
    // Nine entries are copied for either kernel, whatever its tap count, so o0 and o1 must point
    // to arrays of at least nine.
    for (int i = 0; i < 9; ++i) {
        q0[i] = o0[i];
        q1[i] = o1[i];
    }
    int c = first;
    for (; c + 1 < ende; c += 2) {
        out[c] = uint16_t((Kern004<K0>(p + c, q0) >> s0) + a0);
        out[c + 1] = uint16_t((Kern004<K1>(p + c + 1, q1) >> s1) + a1);
    }
    if (c < ende)
        out[c] = uint16_t((Kern004<K0>(p + c, q0) >> s0) + a0);
}

// The 5 x 5 interpolation set's taps by site class, in table order.
struct Vorlage5x5 {
    // Kernels with fewer than nine taps leave the remaining entries at zero; anzahl limits the
    // comparison in IstSatz5x5.
    int anzahl;
    int dy[9], dx[9], k[9];
};
// Indexed by site class in the order of Tabelle: eigen, diagonal, zeile, spalte.
constexpr Vorlage5x5 kSatz5x5[4] = {
    {9, {-2, -2, -2, 0, 0, 0, 2, 2, 2}, {-2, 0, 2, -2, 0, 2, -2, 0, 2}, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    {4, {-1, -1, 1, 1}, {-1, 1, -1, 1}, {1, 1, 1, 1}},
    {6, {-2, -2, 0, 0, 2, 2}, {-1, 1, -1, 1, -1, 1}, {1, 1, 2, 2, 1, 1}},
    {6, {-1, -1, -1, 1, 1, 1}, {-2, 0, 2, -2, 0, 2}, {1, 2, 1, 1, 2, 1}}};

[[nodiscard]] bool IstSatz5x5(const SchachbrettKern& kern, const Vorlage5x5& v)
{
    // Shift and constant are not compared, because Innen004Lauf passes them on. Positions, weights
    // and their order are fixed in Kern004 and have to agree exactly.
    if (kern.anzahl != v.anzahl || kern.zentrum != 0)
        return false;
    for (int i = 0; i < v.anzahl; ++i)
        if (kern.dyVorlage[i] != v.dy[i] || kern.dxVorlage[i] != v.dx[i] || kern.koeffizienten[i] != v.k[i])
            return false;
    return true;
}

// The written-out row interior for the site classes k0, k1; false for a
// pair a row never holds.
[[nodiscard]] bool Innen004Lauf(const SchachbrettKern& a, const SchachbrettKern& b, const uint16_t* p, uint16_t* out, int k0,
                  int k1, const int* o0, const int* o1, int first, int ende)
{
    const int s0 = a.shift, a0 = a.addiert, s1 = b.shift, a1 = b.addiert;
    // Reference rows hold classes 0 and 2, the others 1 and 3, and the starting column decides
    // which comes first. k0 = 3 with k1 = 1, for example, gives 13, the last case.
    switch (k0 * 4 + k1) {
    case 0 * 4 + 2: Innen004<0, 2>(p, out, o0, o1, s0, a0, s1, a1, first, ende); return true;
    case 2 * 4 + 0: Innen004<2, 0>(p, out, o0, o1, s0, a0, s1, a1, first, ende); return true;
    case 1 * 4 + 3: Innen004<1, 3>(p, out, o0, o1, s0, a0, s1, a1, first, ende); return true;
    case 3 * 4 + 1: Innen004<3, 1>(p, out, o0, o1, s0, a0, s1, a1, first, ende); return true;
    default: return false;
    }
}

} // namespace

void SchachbrettFilter002::Innen(const uint16_t* p, uint16_t* out, int k0, int k1, const int* o0, const int* o1,
                                 int first, int ende) const
{
    // wert0 serves first, first + 2 and so on, wert1 the places between; a range of odd length
    // ends with wert0.
    auto innenLauf = [&](auto wert0, auto wert1) {
        int c = first;
        for (; c + 1 < ende; c += 2) {
            out[c] = uint16_t(wert0(p + c));
            out[c + 1] = uint16_t(wert1(p + c + 1));
        }
        if (c < ende)
            out[c] = uint16_t(wert0(p + c));
    };
    // This class's own kernels are summed without a virtual call per sample;
    // loaded with the 5 x 5 interpolation set, they are 004's written out.
    if (typeid(*this) == typeid(SchachbrettFilter002)) {
        const SchachbrettKern &a = Tabelle(k0), &b = Tabelle(k1);
        if (IstSatz5x5(a, kSatz5x5[k0]) && IstSatz5x5(b, kSatz5x5[k1]) &&
            Innen004Lauf(a, b, p, out, k0, k1, o0, o1, first, ende))
            return;
        innenLauf([&](const uint16_t* q) { return (a.Summe(q, o0) >> a.shift) + a.addiert; },
                  [&](const uint16_t* q) { return (b.Summe(q, o1) >> b.shift) + b.addiert; });
    } else {
        // Goes through Wert, so that a derived class's own weighting counts in the interior just
        // as it does for the border pixels in Zeile.
        innenLauf([&](const uint16_t* q) { return Wert(k0, q, o0); }, [&](const uint16_t* q) { return Wert(k1, q, o1); });
    }
}

int SchachbrettFilter002::ZeilenFilterungEigen(int r)
{
    // Takes only rows of the reference parity, those holding classes 0 and 2, and answers 1 for
    // others. The whole row is written, not just its class 0 places.
    return EineZeile(eingabe, ausgabe, rows, columns, r, (r & 1) == referenzZeile,
                     [this](const uint16_t* p, uint16_t* o, int z) { Zeile(p, o, z); });
}

int SchachbrettFilter002::ZeilenFilterungDiagonal(int r)
{
    // The counterpart for the remaining rows, those with classes 1 and 3.
    return EineZeile(eingabe, ausgabe, rows, columns, r, (r & 1) != referenzZeile,
                     [this](const uint16_t* p, uint16_t* o, int z) { Zeile(p, o, z); });
}

int SchachbrettFilter002::Filterung(int phase, const CI2Matrix* input, CI2Matrix* output)
{
    // The widest kernels reach three samples, hence the halo of 3.
    return Lauf(input, output, 8, 3, [&] { return Vorbereitung(phase, input, output); }, eingabe, ausgabe,
                [&](const uint16_t* p, uint16_t* o, int r) { Zeile(p, o, r); });
}

// ---- SchachbrettFilter004 ----

SchachbrettFilter004::SchachbrettFilter004()
{
    // Fixed coefficients and tables: nothing to refuse.
    static_cast<void>(SetKoeffizienten());
    // Loading replaces all four kernels, so the 5 x 5 set is the one that remains; the written-out
    // sums need it, and the order of the two calls matters.
    static_cast<void>(SetKoeffizienten5x5());
    static_cast<void>(SetZeigerTabellen());
}

int SchachbrettFilter004::SetZeigerTabellen()
{
    // Switches Wert and Innen from the tables to the written-out sums.
    ausgeschrieben = true;
    return 0;
}

int SchachbrettFilter004::Wert(int klasse, const uint16_t* p, const int* o) const
{
    if (!ausgeschrieben)
        return SchachbrettFilter002::Wert(klasse, p, o);
    // The weights are in the code below; the kernel supplies only shift and constant, and o the
    // places, in the order of the 5 x 5 set. The sums repeat Kern004, which the interior uses, so
    // the two must stay alike. For class 2, a flat 100 gives 4 * 100 + 2 * 200 = 800, and >> 3 is
    // 100 again.
    const SchachbrettKern& k = Tabelle(klasse);
    int s;
    switch (klasse) {
    case 0:
        s = 4 * p[0] + 2 * (p[o[1]] + p[o[3]] + p[o[5]] + p[o[7]]) + p[o[0]] + p[o[2]] + p[o[6]] + p[o[8]];
        break;
    case 1:
        s = p[o[0]] + p[o[1]] + p[o[2]] + p[o[3]];
        break;
    case 2:
        s = p[o[0]] + p[o[1]] + p[o[4]] + p[o[5]] + 2 * (p[o[2]] + p[o[3]]);
        break;
    default:
        s = p[o[0]] + p[o[2]] + p[o[3]] + p[o[5]] + 2 * (p[o[1]] + p[o[4]]);
        break;
    }
    return (s >> k.shift) + k.addiert;
}


void SchachbrettFilter004::Innen(const uint16_t* p, uint16_t* out, int k0, int k1, const int* o0, const int* o1,
                                 int first, int ende) const
{
    // Only this class's own kernel: a derived class may weigh the taps
    // otherwise through Wert.
    if (!ausgeschrieben || typeid(*this) != typeid(SchachbrettFilter004))
        return SchachbrettFilter002::Innen(p, out, k0, k1, o0, o1, first, ende);
    // A false result means that nothing has been written yet, so the general path can still take
    // the whole range.
    if (!Innen004Lauf(Tabelle(k0), Tabelle(k1), p, out, k0, k1, o0, o1, first, ende))
        SchachbrettFilter002::Innen(p, out, k0, k1, o0, o1, first, ende);
}

// These four pass through this class's Wert, again with the unreflected offsets of the last
// Vorbereitung.
int SchachbrettFilter004::KernEigen(const uint16_t* p) const { return Wert(0, p, eigen.offsets); }
int SchachbrettFilter004::KernDiagonal(const uint16_t* p) const { return Wert(1, p, diagonal.offsets); }
int SchachbrettFilter004::KernZeile(const uint16_t* p) const { return Wert(2, p, zeile.offsets); }
int SchachbrettFilter004::KernSpalte(const uint16_t* p) const { return Wert(3, p, spalte.offsets); }
