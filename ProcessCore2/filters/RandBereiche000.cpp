/*
 * Computes where the border strips and the core of a region lie, and moves samples between image,
 * work buffer and output. A strip method yields two rectangles: the source, in image coordinates
 * with its margin, which Randcopy cuts out with reflection, and the strip, relative to the region,
 * which says where the result belongs. Rueckcopy then skips the margin in the work buffer and
 * writes what fits. All of it rests on the region, its size and the border width held in the
 * object, so the width must be set before strips, core or copies are asked for. The derived
 * classes keep this path and change the units: input steps per output sample, output factors, and
 * a separate width for rows.
 */
#include "RandBereiche000.h"

#include "PixelBaender.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// In 64 bits: regions of images near the largest int would wrap their
// steps and margins.
long long CeilDiv(long long a, long long b)
{
    // Rounds up for either sign, for b above 0: 7 / 2 gives 4, and -7 / 2 gives -3 because integer
    // division already cuts towards zero.
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

[[nodiscard]] int Saettigen(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

[[nodiscard]] bool InInt(long long v)
{
    return v >= INT_MIN && v <= INT_MAX;
}

// Reflection about the first and last sample without repeating them.
// The caller has made sure that the overhang is smaller than the extent.
[[nodiscard]] inline int Reflect(int i, int extent)
{
    // With an extent of 10, sample -2 becomes 2 and sample 11 becomes 18 - 11 = 7. Only one
    // reflection is made, so a larger overhang would land outside the samples.
    if (i < 0)
        return -i;
    if (i > extent - 1)
        return 2 * (extent - 1) - i;
    return i;
}

} // namespace

// Base: strips of width w around the region in image units.

RandBereiche000::RandBereiche000(int imageRows, int imageColumns, const CBereich_Offset& region)
    : bildZeilen(imageRows), bildSpalten(imageColumns)
{
    // Cannot fail.
    static_cast<void>(bereich.InitMitOffset(region.left, region.top, region.right, region.bottom, region.phase));
    // InitMitOffset is not given the flag, so it is copied separately.
    bereich.flag = region.flag;
    // Bounds are inclusive: rows 10 to 19 give a height of 10. The region is taken as passed; this
    // constructor does not clamp it to the image.
    hoehe = Saettigen(bereich.bottom - (long long)bereich.top + 1);
    breite = Saettigen(bereich.right - (long long)bereich.left + 1);
}

int RandBereiche000::SetRandbreite(int n)
{
    // Changing the width also changes the margin: with the default factor and summand, width 3
    // gives Rand() = 8 and width 2 gives 6.
    randbreite = std::max(n, 2);
    return 1;
}

void RandBereiche000::Strip(CBereich_Offset* source, CBereich* strip, long long st, long long sl, long long sb,
                            long long sr, long long t, long long l, long long b, long long r)
{
    // A strip whose coordinates leave int has no place in any image: it
    // comes back empty, which its users refuse.
    if (!InInt(st) || !InInt(sl) || !InInt(sb) || !InInt(sr) || !InInt(t) || !InInt(l) || !InInt(b) || !InInt(r))
        st = sl = t = l = 0, sb = sr = b = r = -1;
    source->top = st;
    source->left = sl;
    source->bottom = sb;
    source->right = sr;
    strip->top = t;
    strip->left = l;
    strip->bottom = b;
    strip->right = r;
    // Comes last because the phase is worked out from the top and left just stored.
    BayerPhaseBereich(source);
}

int RandBereiche000::LinkerRand(CBereich_Offset* source, CBereich* strip)
{
    const long long m = Rand(), w = randbreite;
    const CBereich& a = bereich;
    // For rows 100 to 199, left 50, w = 3 and m = 8 the source is rows 92 to 207 and columns 42 to
    // 60, that is 3 + 2 * 8 = 19 columns, and the strip is rows 0 to 99, columns 0 to 2. The strip
    // takes the full height and the upper and lower ones the full width, so the corners belong to
    // two strips.
    Strip(source, strip, a.top - m, a.left - m, a.bottom + m, a.left + w - 1 + m, 0, 0, hoehe - 1, w - 1);
    return 1;
}

int RandBereiche000::RechterRand(CBereich_Offset* source, CBereich* strip)
{
    const long long m = Rand(), w = randbreite;
    const CBereich& a = bereich;
    // Mirrors the left strip: with right = 149, a width of 100, w = 3 and m = 8 the source columns
    // are 139 to 157 and the strip columns 97 to 99.
    Strip(source, strip, a.top - m, a.right - w + 1 - m, a.bottom + m, a.right + m, 0, breite - w, hoehe - 1,
          breite - 1);
    return 1;
}

int RandBereiche000::ObererRand(CBereich_Offset* source, CBereich* strip)
{
    const long long m = Rand(), w = randbreite;
    const CBereich& a = bereich;
    Strip(source, strip, a.top - m, a.left - m, a.top + w - 1 + m, a.right + m, 0, 0, w - 1, breite - 1);
    return 1;
}

int RandBereiche000::UntererRand(CBereich_Offset* source, CBereich* strip)
{
    const long long m = Rand(), w = randbreite;
    const CBereich& a = bereich;
    // The rows are counted back from the region's last row, so the strip ends exactly at hoehe -
    // 1.
    Strip(source, strip, a.bottom - w + 1 - m, a.left - m, a.bottom + m, a.right + m, hoehe - w, 0, hoehe - 1,
          breite - 1);
    return 1;
}

int RandBereiche000::BayerPhaseBereich(CBereich_Offset* region)
{
    // x & 1 is the parity of |x| for negative x as well.
    const int rowBit = (region->top & 1) ^ ((bereich.phase >> 1) & 1);
    const int columnBit = (region->left & 1) ^ (bereich.phase & 1);
    // Bit 1 holds the row parity and bit 0 the column parity. With image phase 2, a region
    // starting at row 3 and column 4 gets row bit 1 ^ 1 = 0 and column bit 0 ^ 0 = 0, so phase 0.
    region->phase = (rowBit << 1) | columnBit;
    return 1;
}

int RandBereiche000::BereichBegrenzen()
{
    // A region beyond the image shrinks to its nearest edge: columns 120 to 130 of a 100-column
    // image become 99 to 99. The two max calls turn inverted bounds into a single row or column.
    // hoehe and breite are not recomputed here, so a caller that needs them must do that
    // afterwards.
    CBereich& a = bereich;
    a.left = std::clamp(a.left, 0, std::max(bildSpalten - 1, 0));
    a.right = std::clamp(a.right, 0, std::max(bildSpalten - 1, 0));
    a.top = std::clamp(a.top, 0, std::max(bildZeilen - 1, 0));
    a.bottom = std::clamp(a.bottom, 0, std::max(bildZeilen - 1, 0));
    a.right = std::max(a.right, a.left);
    a.bottom = std::max(a.bottom, a.top);
    return 1;
}

int RandBereiche000::Randcopy(const CBereich_Offset* source, const CI2Matrix* image, CI2Matrix* work)
{
    const int h = source->bottom - source->top + 1;
    const int w = source->right - source->left + 1;
    const int rows = image->rows, columns = image->columns;
    // This test has to come first: it guarantees that one reflection is enough and that at least
    // one column lies inside the image, so innen below is at least 1.
    if (!Spiegelbar(source, rows, columns) || work->rows < h || work->columns < w)
        return 1;
    // The columns inside the image are copied as they are; only the
    // overhangs are reflected, sample by sample, so the copy takes no
    // memory: a correction that already wrote the image's core runs its
    // strips after it.
    const int innenVon = std::max(source->left, 0), innenBis = std::min(source->right, columns - 1);
    // For source columns -8 to 10 of a 100-column image, links is 8 and innen is 11: work columns
    // 0 to 7 take image columns 8 down to 1, and the other 11 are copied straight.
    const int links = innenVon - source->left, innen = innenBis - innenVon + 1;
    // Each work row comes from one image row: the side strips of a frame
    // (its full height) copy in row bands on all cores.
    if (const int code = BandRunner{h, BandHoehe(h, w)}.Run([&](int first, int end) {
        for (int r = first; r < end; ++r) {
            // Each band writes only its own work rows and reads the image without changing it, so
            // bands need no locking. The cast comes before the multiplication so that large
            // offsets do not overflow int.
            const uint16_t* in = image->data + static_cast<std::size_t>(Reflect(source->top + r, rows)) * columns;
            uint16_t* out = work->data + static_cast<std::size_t>(r) * work->columns;
            for (int c = 0; c < links; ++c)
                out[c] = in[Reflect(source->left + c, columns)];
            std::memcpy(out + links, in + innenVon, static_cast<std::size_t>(innen) * sizeof(uint16_t));
            for (int c = links + innen; c < w; ++c)
                out[c] = in[Reflect(source->left + c, columns)];
        }
        return 0;
    }))
        return code;
    return 0;
}

bool RandBereiche000::Spiegelbar(const CBereich_Offset* source, int imageRows, int imageColumns)
{
    if (static_cast<long long>(source->bottom) < source->top || static_cast<long long>(source->right) < source->left)
        return false;
    // A strip entirely outside the image has nothing to reflect.
    if (source->bottom < 0 || source->right < 0 || source->top >= imageRows || source->left >= imageColumns)
        return false;
    // In 64 bits: a margin far beyond a small image must not wrap.
    const long long overLeft = std::max(0LL, -static_cast<long long>(source->left));
    const long long overRight = std::max(0LL, static_cast<long long>(source->right) - (imageColumns - 1LL));
    const long long overTop = std::max(0LL, -static_cast<long long>(source->top));
    const long long overBottom = std::max(0LL, static_cast<long long>(source->bottom) - (imageRows - 1LL));
    // Strictly smaller, as the edge sample is not repeated: in an image of 10 columns an overhang
    // of 9 reaches sample 9, while 10 would ask for sample 10, which does not exist.
    return overLeft < imageColumns && overRight < imageColumns && overTop < imageRows && overBottom < imageRows;
}

// Rueckcopy and RueckcopyGanz both take their offsets from here, so an override changes the copy
// and its forecast together.
void RandBereiche000::RueckcopyVersatz(int* rows, int* columns) const
{
    *rows = Rand();
    *columns = Rand();
}

int RandBereiche000::Rueckcopy(const CBereich_Offset* target, const CI2Matrix* work, CI2Matrix* output)
{
    int mr = 0, mc = 0;
    RueckcopyVersatz(&mr, &mc);
    // Work row of output row y is mr + y - top (the target's first inside
    // row sits at mr + max(0, -top)); the same for columns.
    int y0 = std::max(target->top, 0), y1 = std::min(target->bottom, output->rows - 1);
    int x0 = std::max(target->left, 0), x1 = std::min(target->right, output->columns - 1);
    const bool clipped = target->top < 0 || target->left < 0 || target->bottom >= output->rows ||
                         target->right >= output->columns;
    // Nor may the copy read beyond the work image.
    const int dy = mr - target->top, dx = mc - target->left;
    // dy leads from an output row to its work row. With mr = 8 and a target top of -2, dy is 10,
    // so output row 0 reads work row 10, two rows past the margin.
    const int wy0 = std::max(y0, -dy), wy1 = std::min(y1, work->rows - 1 - dy);
    const int wx0 = std::max(x0, -dx), wx1 = std::min(x1, work->columns - 1 - dx);
    const bool short_ = wy0 != y0 || wy1 != y1 || wx0 != x0 || wx1 != x1;
    // The column test in the loop condition keeps the length positive; a negative one would turn
    // into a huge size_t.
    for (int y = wy0; y <= wy1 && wx0 <= wx1; ++y)
        std::memcpy(output->data + static_cast<std::size_t>(y) * output->columns + wx0,
                    work->data + static_cast<std::size_t>(y + dy) * work->columns + (wx0 + dx),
                    static_cast<std::size_t>(wx1 - wx0 + 1) * sizeof(uint16_t));
    // The part that fits has been copied even when the answer is 1. A work image that is too small
    // counts only if something was left to copy, so an empty target inside the output answers 0.
    return clipped || (short_ && y0 <= y1 && x0 <= x1) ? 1 : 0;
}

bool RandBereiche000::RueckcopyGanz(const CBereich_Offset* target, int workRows, int workColumns, int outputRows,
                                    int outputColumns) const
{
    if (target->top < 0 || target->left < 0 || target->bottom >= outputRows || target->right >= outputColumns)
        return false;
    // An empty target loses nothing, which matches the 0 that Rueckcopy returns for it. The
    // conditions here must follow any change made there.
    if (target->top > target->bottom || target->left > target->right)
        return true;
    int mr = 0, mc = 0;
    RueckcopyVersatz(&mr, &mc);
    // Rows mr .. mr + height - 1 and columns mc .. mc + width - 1 of work.
    return mr >= 0 && mc >= 0 && static_cast<long long>(mr) + target->bottom - target->top < workRows &&
           static_cast<long long>(mc) + target->right - target->left < workColumns;
}

int RandBereiche000::Kernbereich(CBereich* core)
{
    const int w = randbreite;
    // What the four strips leave over, relative to the region. If the height is 2w or less, bottom
    // falls below top and the core is empty: height 6 with w = 3 gives rows 3 to 2.
    core->top = w;
    core->left = w;
    core->bottom = hoehe - w - 1;
    core->right = breite - w - 1;
    return 0;
}

// Column and row steps.

RandBereiche001::RandBereiche001(int imageRows, int imageColumns, const CBereich_Offset& region, int sy, int sx)
    : RandBereiche000(imageRows, imageColumns, region),
      // A step below 1 has no meaning and would divide by zero.
      zeilenSchritt(std::max(sy, 1)), spaltenSchritt(std::max(sx, 1))
{
    // Alignment comes before clamping, since clamping moves the columns by whole steps and keeps
    // the phase set here. The size is taken again because the base constructor measured the region
    // as passed. During construction the virtual call reaches this class's BereichBegrenzen, also
    // when a derived object is being built.
    SpaltenAusrichten(region);
    BereichBegrenzen();
    hoehe = Saettigen(bereich.bottom - (long long)bereich.top + 1);
    breite = Saettigen(bereich.right - (long long)bereich.left + 1);
}

void RandBereiche001::SpaltenAusrichten(const CBereich_Offset& region)
{
    const int sx = spaltenSchritt;
    // With phase 0, step 2 and columns 3 to 10, left has the wrong parity and moves to 4; the 8
    // columns make 4 steps, so right becomes 4 + 8 - 1 = 11. The width is then a multiple of the
    // step, which the divisions by spaltenSchritt rely on.
    const long long links = (region.left & 1) == (region.phase & 1) ? region.left : region.left + 1LL;
    bereich.left = Saettigen(links);
    bereich.right = Saettigen(links + sx * CeilDiv(region.right - (long long)region.left + 1, sx) - 1);
}

int RandBereiche001::BereichBegrenzen()
{
    CBereich& a = bereich;
    const int sx = spaltenSchritt;
    if (bildSpalten < 1) {
        a.left = a.right = 0;
    } else {
        const int last = bildSpalten - 1;
        // Moves a column back by as many steps as it takes to pass the edge: with last = 99 and
        // step 4, column 101 goes back one step to 97; with step 2, column -3 goes forward two
        // steps to 1. A plain clamp would lose the phase.
        auto inside = [&](long long x) {
            if (x < 0)
                x += sx * CeilDiv(-x, sx);
            if (x > last)
                x -= sx * CeilDiv(x - last, sx);
            return Saettigen(x);
        };
        a.left = inside(a.left);
        a.right = inside(a.right);
    }
    // Rows are clamped singly, without regard to zeilenSchritt, so the bottom can end within a
    // step.
    a.top = std::clamp(a.top, 0, std::max(bildZeilen - 1, 0));
    a.bottom = std::clamp(a.bottom, 0, std::max(bildZeilen - 1, 0));
    return 1;
}

int RandBereiche001::LinkerRand(CBereich_Offset* source, CBereich* strip)
{
    const long long m = Rand(), w = randbreite, sx = spaltenSchritt, sy = zeilenSchritt;
    const CBereich& a = bereich;
    // Width and margin count output samples, and the steps turn them into input samples. With left
    // 50, sx = 2, w = 3 and m = 8 the source columns are 34 to 71, that is 2 * (3 + 16) = 38,
    // while the strip stays 3 columns wide.
    Strip(source, strip, a.top - sy * m, a.left - sx * m, a.bottom + sy * m, a.left + sx * w + sx * m - 1, 0, 0,
          hoehe - 1, w - 1);
    return 1;
}

int RandBereiche001::RechterRand(CBereich_Offset* source, CBereich* strip)
{
    const long long m = Rand(), w = randbreite, sx = spaltenSchritt, sy = zeilenSchritt;
    const CBereich& a = bereich;
    // In this class breite counts input columns, so it is divided by the step to place the strip
    // in output columns; hoehe is used undivided.
    Strip(source, strip, a.top - sy * m, a.right - sx * w - sx * m + 1, a.bottom + sy * m, a.right + sx * m, 0,
          breite / sx - w, hoehe - 1, breite / sx - 1);
    return 1;
}

int RandBereiche001::ObererRand(CBereich_Offset* source, CBereich* strip)
{
    const long long m = Rand(), w = randbreite, sx = spaltenSchritt, sy = zeilenSchritt;
    const CBereich& a = bereich;
    // The source covers sy * (w + 2m) rows, whole row steps for the strip and both margins.
    Strip(source, strip, a.top - sy * m, a.left - sx * m, a.top + sy * w + sy * m - 1, a.right + sx * m, 0, 0, w - 1,
          breite / sx - 1);
    return 1;
}

int RandBereiche001::UntererRand(CBereich_Offset* source, CBereich* strip)
{
    const long long m = Rand(), w = randbreite, sx = spaltenSchritt, sy = zeilenSchritt;
    const CBereich& a = bereich;
    Strip(source, strip, a.bottom - sy * w - sy * m + 1, a.left - sx * m, a.bottom + sy * m, a.right + sx * m,
          hoehe - w, 0, hoehe - 1, breite / sx - 1);
    return 1;
}

int RandBereiche001::Kernbereich(CBereich* core)
{
    const int w = randbreite;
    core->top = w;
    core->left = w;
    core->bottom = hoehe - w - 1;
    // Only the columns are divided by the step, in line with the strips of this class.
    core->right = breite / spaltenSchritt - w - 1;
    return 0;
}

int RandBereiche001::RueckcopyRGB888(const CBereich_Offset* target, const C3I1Matrix* work, C3I1Matrix* output)
{
    // The row margin has its own virtual, which RandBereiche002 multiplies by zeilenFaktor; the
    // column margin is Rand() unscaled.
    const int mr = RueckcopyRGBZeilenVersatz(), mc = Rand();
    const int y0 = std::max(target->top, 0), y1 = std::min(target->bottom, output->rows - 1);
    const int x0 = std::max(target->left, 0), x1 = std::min(target->right, output->columns - 1);
    const bool clipped = target->top < 0 || target->left < 0 || target->bottom >= output->rows ||
                         target->right >= output->columns;
    const int dy = mr - target->top, dx = mc - target->left;
    const int wy0 = std::max(y0, -dy), wy1 = std::min(y1, work->rows - 1 - dy);
    const int wx0 = std::max(x0, -dx), wx1 = std::min(x1, work->columns - 1 - dx);
    const bool short_ = wy0 != y0 || wy1 != y1 || wx0 != x0 || wx1 != x1;
    // Offsets are counted in pixels and multiplied by 3 only at the end, so clipping cannot split
    // a pixel.
    for (int y = wy0; y <= wy1 && wx0 <= wx1; ++y)
        std::memcpy(output->data + (static_cast<std::size_t>(y) * output->columns + wx0) * 3,
                    work->data + (static_cast<std::size_t>(y + dy) * work->columns + (wx0 + dx)) * 3,
                    static_cast<std::size_t>(wx1 - wx0 + 1) * 3);
    return clipped || (short_ && y0 <= y1 && x0 <= x1) ? 1 : 0;
}

// Output scale factors.

RandBereiche002::RandBereiche002(int imageRows, int imageColumns, const CBereich_Offset& region, int sy, int sx,
                                 int fy, int fx)
    : RandBereiche001(imageRows, imageColumns, region, sy, sx), zeilenFaktor(fy), spaltenFaktor(fx)
{
    SpaltenAusrichten(region);
    BereichBegrenzen();
    // From here on both sizes are in output units, unlike in RandBereiche001: 100 rows with factor
    // 2 give hoehe 200, and 100 columns with step 2 give breite 50. The factors are used as
    // passed, with no lower limit like that of the steps.
    hoehe = Saettigen((bereich.bottom - (long long)bereich.top + 1) * zeilenFaktor);
    breite = Saettigen((bereich.right - (long long)bereich.left + 1) / spaltenSchritt);
}

int RandBereiche002::LinkerRand(CBereich_Offset* source, CBereich* strip)
{
    // The source rectangle is taken over unchanged, as the factors concern only the output; just
    // the strip's width is replaced.
    RandBereiche001::LinkerRand(source, strip);
    strip->right = spaltenFaktor * randbreite - 1;
    return 1;
}

int RandBereiche002::RechterRand(CBereich_Offset* source, CBereich* strip)
{
    RandBereiche001::RechterRand(source, strip);
    // Both column bounds must be replaced, because the base method divides breite by the step and
    // here that has been done already.
    strip->left = breite - spaltenFaktor * randbreite;
    strip->right = breite - 1;
    return 1;
}

int RandBereiche002::ObererRand(CBereich_Offset* source, CBereich* strip)
{
    RandBereiche001::ObererRand(source, strip);
    strip->bottom = zeilenFaktor * randbreite - 1;
    // Replaced for the same reason as in RechterRand: breite is already in output columns.
    strip->right = breite - 1;
    return 1;
}

int RandBereiche002::UntererRand(CBereich_Offset* source, CBereich* strip)
{
    RandBereiche001::UntererRand(source, strip);
    strip->top = hoehe - zeilenFaktor * randbreite;
    strip->right = breite - 1;
    return 1;
}

int RandBereiche002::Kernbereich(CBereich* core)
{
    const int w = randbreite;
    // With hoehe 200, factor 2 and w = 3 the core rows are 6 to 193, leaving 6 output rows to each
    // of the upper and lower strips.
    core->top = zeilenFaktor * w;
    core->left = spaltenFaktor * w;
    core->bottom = hoehe - zeilenFaktor * w - 1;
    core->right = breite - spaltenFaktor * w - 1;
    return 0;
}

void RandBereiche002::RueckcopyVersatz(int* rows, int* columns) const
{
    *rows = zeilenFaktor * Rand();
    *columns = Rand();
}

// Separate row and column widths.

RandBereiche003::RandBereiche003(int imageRows, int imageColumns, const CBereich_Offset& region, int sy, int sx,
                                 int fy, int fx)
    : RandBereiche001(imageRows, imageColumns, region, sy, sx), zeilenFaktor(fy), spaltenFaktor(fx)
{
    SpaltenAusrichten(region);
    // Rounds the height up to whole row steps: rows 10 to 14 with step 2 are 5 rows, so 3 steps,
    // and bottom becomes 10 + 6 - 1 = 15. The clamping that follows may cut this again at the
    // image's end.
    bereich.bottom = Saettigen(bereich.top +
                               zeilenSchritt * CeilDiv(bereich.bottom - (long long)bereich.top + 1, zeilenSchritt) - 1);
    BereichBegrenzen();
    // Multiplied before dividing so that no fraction is lost early: 6 rows with factor 3 and step
    // 4 give 18 / 4 = 4, whereas 6 / 4 * 3 would give 3. A step left incomplete by the clamping is
    // rounded down.
    hoehe = Saettigen((bereich.bottom - (long long)bereich.top + 1) * zeilenFaktor / zeilenSchritt);
    breite = Saettigen((bereich.right - (long long)bereich.left + 1) * spaltenFaktor / spaltenSchritt);
}

int RandBereiche003::SetRandbreite(int n)
{
    randbreite = std::max(n, 2);
    // Both widths must be set here; the base version would leave the rows at their old width, and
    // with it the margin from RandZeilen().
    randbreiteZeilen = std::max(n, 2);
    return 1;
}

int RandBereiche003::SetRandbreiten(int wx, int wy)
{
    randbreite = std::max(wx, 2);
    randbreiteZeilen = std::max(wy, 2);
    return 1;
}

int RandBereiche003::LinkerRand(CBereich_Offset* source, CBereich* strip)
{
    const long long mx = Rand(), my = RandZeilen(), wx = randbreite, sx = spaltenSchritt, sy = zeilenSchritt;
    const CBereich& a = bereich;
    // Columns use the margin of wx and rows that of wy: with wx = 4, wy = 2 and the default factor
    // and summand, mx is 10 and my is 6. The strip is spaltenFaktor * wx output columns wide.
    Strip(source, strip, a.top - sy * my, a.left - sx * mx, a.bottom + sy * my, a.left + sx * wx + sx * mx - 1, 0, 0,
          hoehe - 1, spaltenFaktor * wx - 1);
    return 1;
}

int RandBereiche003::RechterRand(CBereich_Offset* source, CBereich* strip)
{
    const long long mx = Rand(), my = RandZeilen(), wx = randbreite, sx = spaltenSchritt, sy = zeilenSchritt;
    const CBereich& a = bereich;
    Strip(source, strip, a.top - sy * my, a.right - sx * wx - sx * mx + 1, a.bottom + sy * my, a.right + sx * mx, 0,
          breite - spaltenFaktor * wx, hoehe - 1, breite - 1);
    return 1;
}

int RandBereiche003::ObererRand(CBereich_Offset* source, CBereich* strip)
{
    const long long mx = Rand(), my = RandZeilen(), wy = randbreiteZeilen, sx = spaltenSchritt, sy = zeilenSchritt;
    const CBereich& a = bereich;
    Strip(source, strip, a.top - sy * my, a.left - sx * mx, a.top + sy * wy + sy * my - 1, a.right + sx * mx, 0, 0,
          zeilenFaktor * wy - 1, breite - 1);
    return 1;
}

int RandBereiche003::UntererRand(CBereich_Offset* source, CBereich* strip)
{
    const long long mx = Rand(), my = RandZeilen(), wy = randbreiteZeilen, sx = spaltenSchritt, sy = zeilenSchritt;
    const CBereich& a = bereich;
    // Ends at the region's last row plus the margin and reaches back over wy + 2 * my row steps;
    // the strip takes the last zeilenFaktor * wy output rows.
    Strip(source, strip, a.bottom - sy * wy - sy * my + 1, a.left - sx * mx, a.bottom + sy * my, a.right + sx * mx,
          hoehe - zeilenFaktor * wy, 0, hoehe - 1, breite - 1);
    return 1;
}

int RandBereiche003::Kernbereich(CBereich* core)
{
    // Rows and columns leave out their own widths: with hoehe 50, zeilenFaktor 2 and a row width
    // of 3 the core rows are 6 to 43.
    core->top = zeilenFaktor * randbreiteZeilen;
    core->left = spaltenFaktor * randbreite;
    core->bottom = hoehe - zeilenFaktor * randbreiteZeilen - 1;
    core->right = breite - spaltenFaktor * randbreite - 1;
    return 0;
}

// Here both margins are scaled to output samples, and the rows use RandZeilen(), so a work image
// has to hold its result at that offset.
void RandBereiche003::RueckcopyVersatz(int* rows, int* columns) const
{
    *rows = zeilenFaktor * RandZeilen();
    *columns = spaltenFaktor * Rand();
}
