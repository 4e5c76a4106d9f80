/*
 * Turns a 16-bit Bayer mosaic into 8-bit RGB in nine variants that share one frame and three
 * reconstruction passes. Each Entwicklung hands Lauf its limits, minimum size and pass; Lauf
 * checks the images, gathers the constants in a Rahmen and runs the pass over it. A pass computes
 * the inner pixels in parallel row bands, sends them through Schreiben for colour matrix, tone
 * table and shift, and afterwards fills the border by copying finished output pixels. SetBilder
 * has to lend the tone table before a run, and SetParameter supplies the values that Lauf converts
 * to fixed point.
 */
#include "BMBildEntwicklungB000.h"

#include "Algorithmenbeschreibung.h"
#include "BandRunner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// int(v), truncated toward zero and saturated so that no matrix entry or
// white-balance ratio makes the conversion undefined.
int64_t Ganzzahl(double v)
{
    // NaN is the one value that differs from itself; it would slip past both range checks below,
    // so it is caught first.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int64_t>(v);
}

// One run: the mosaic, the output, and the constants every pixel needs.
struct Rahmen {
    const uint16_t* s = nullptr;
    int rows = 0, cols = 0;
    uint8_t* o = nullptr;
    // Bytes per output row, three per pixel without padding.
    std::size_t oc = 0;
    // Colour matrix row by row, scaled by 1024, so 1.5 is held as 1536.
    int64_t k[9] = {};
    int64_t schwarz = 0, maximum = 0;
    const uint16_t* lut = nullptr;
    int shift = 0;
    bool begrenzt = false;
    // Upper limits for red, green and blue after black level subtraction, applied when begrenzt is
    // set.
    int64_t grenze[3] = {};
    // Position of red in the 2 x 2 pattern: bit 1 is its row parity, bit 0 its column parity.
    // Phase 1 puts red at (0, 1) and blue at (1, 0). Blue sits at the opposite parity of both.
    int phase = 0;
    // White-balance factors for red, green and blue in 1/1024 units; 1024 leaves a value
    // unchanged.
    int64_t w[3] = {1024, 1024, 1024};

    // Widened to 64 bits so that black level subtraction can go negative and the weighted sums and
    // products that follow do not overflow.
    int64_t at(int r, int c) const { return s[std::size_t(r) * std::size_t(cols) + std::size_t(c)]; }
    uint8_t* px(int r, int c) const { return o + std::size_t(r) * oc + 3 * std::size_t(c); }
    [[nodiscard]] bool RotZeile(int r) const { return (r & 1) == (phase >> 1); }
    // Column parity of the non-green pixels of row r.
    [[nodiscard]] int FarbSpalte(int r) const { return RotZeile(r) ? (phase & 1) : 1 - (phase & 1); }

    // Neighbour sums from one address: the offsets are row strides and
    // columns, so each sum costs one index computation.
    const uint16_t* Stelle(int r, int c) const { return s + std::size_t(r) * std::size_t(cols) + std::size_t(c); }
    // At a non-green pixel these four are green; at a green pixel they are two of each other
    // colour. The sums read their neighbours unchecked, so callers keep r and c far enough inside
    // the image.
    int64_t Orth(int r, int c) const
    {
        const uint16_t* p = Stelle(r, c);
        const std::ptrdiff_t z = cols;
        return int64_t(p[-z]) + p[z] + p[-1] + p[1];
    }
    // At a green pixel the diagonals are green too; at a red pixel they are blue, and at a blue
    // pixel red.
    int64_t Diag(int r, int c) const
    {
        const uint16_t* p = Stelle(r, c);
        const std::ptrdiff_t z = cols;
        return int64_t(p[-z - 1]) + p[-z + 1] + p[z - 1] + p[z + 1];
    }
    // The eight greens at (+-2, +-1) and (+-1, +-2).
    int64_t Ring(int r, int c) const
    {
        const uint16_t* p = Stelle(r, c);
        const std::ptrdiff_t z = cols;
        return int64_t(p[-2 * z - 1]) + p[-2 * z + 1] + p[2 * z - 1] + p[2 * z + 1] + p[-z - 2] + p[z - 2] +
               p[-z + 2] + p[z + 2];
    }
    // Two steps along a row or column keep the parity, so these four have the centre's own colour,
    // as do those of Diag2.
    int64_t Kreuz2(int r, int c) const
    {
        const uint16_t* p = Stelle(r, c);
        const std::ptrdiff_t z = cols;
        return int64_t(p[-2]) + p[2] + p[-2 * z] + p[2 * z];
    }
    int64_t Diag2(int r, int c) const
    {
        const uint16_t* p = Stelle(r, c);
        const std::ptrdiff_t z = cols;
        return int64_t(p[-2 * z - 2]) + p[-2 * z + 2] + p[2 * z - 2] + p[2 * z + 2];
    }

    // Expects values with the black level already subtracted. With matrix entries 2048, -1024 and
    // 0, red 300 and green 200 give (614400 - 204800) >> 10 = 400.
    void Schreiben(uint8_t* q, int64_t rot, int64_t gruen, int64_t blau) const
    {
        if (begrenzt) {
            rot = std::min(rot, grenze[0]);
            gruen = std::min(gruen, grenze[1]);
            blau = std::min(blau, grenze[2]);
        }
        for (int i = 0; i < 3; ++i) {
            int64_t v = (k[3 * i] * rot + k[3 * i + 1] * gruen + k[3 * i + 2] * blau) >> 10;
            // Negative matrix entries can push the sum below zero or above the maximum. The clamp
            // keeps the table index in 0 .. maximum, so the lent table needs maximum + 1 entries.
            v = v < 0 ? 0 : v > maximum ? maximum : v;
            q[i] = static_cast<uint8_t>(lut[v] >> shift);
        }
    }
    // Own colour (that of the row's non-green pixels) and cross colour.
    void SchreibenEigen(uint8_t* q, bool rot, int64_t eigen, int64_t gruen, int64_t kreuz) const
    {
        if (rot)
            Schreiben(q, eigen, gruen, kreuz);
        else
            Schreiben(q, kreuz, gruen, eigen);
    }

    // Copies finished output, not mosaic samples, so the source pixel must already be written; the
    // same holds for whole rows in Zeile. Source and target must differ because memcpy does not
    // allow overlap.
    void Pixel(int r, int nach, int von) const { std::memcpy(px(r, nach), px(r, von), 3); }
    void Zeile(int nach, int von) const { std::memcpy(px(nach, 0), px(von, 0), oc); }
};

// Smallest image a pass can handle without its neighbour reads or mirror copies leaving the image,
// and whether it needs even rows.
struct Grenzen {
    int rows, cols;
    bool geradeZeilen;
};

// The run frame: log, refusals, constants, the variant's pass, the class
// name in the log.
template <class Pass>
[[nodiscard]] int Lauf(CTimeTable& t, const char* name, const EntwicklungsParameter& prm, const uint16_t* lut,
         const int* grenzen, bool weissabgleich, const CI2Matrix* m, C3I1Matrix* aus, Grenzen g, Pass pass)
{
    // Created ahead of the checks, so a refused run still has its start entry in the log.
    EntwicklungsProtokoll log(t);
    // Even columns matter because the passes step in pairs and derive their right border from that
    // parity.
    if (!m || !aus || !m->data || !aus->data || !lut || prm.maximum < 0 || aus->rows != m->rows ||
        aus->columns != m->columns || (m->columns & 1) || (g.geradeZeilen && (m->rows & 1)) || m->rows < g.rows ||
        m->columns < g.cols)
        return 1;
    Rahmen f;
    f.s = m->data;
    f.rows = m->rows;
    f.cols = m->columns;
    f.o = aus->data;
    f.oc = 3 * std::size_t(m->columns);
    // When the pass multiplies by w itself, the matrix is taken from prm.m; otherwise prm.e is
    // used and w stays at 1024.
    const DMatrix& matrix = weissabgleich ? prm.m : prm.e;
    for (int i = 0; i < 9; ++i)
        f.k[i] = Ganzzahl(matrix.data[std::size_t(i)] * 1024.0);
    f.schwarz = prm.schwarz;
    f.maximum = prm.maximum;
    f.lut = lut;
    f.shift = AusgabeShift(prm.maximum);
    // RotZeile and FarbSpalte split the phase into two single bits, so a value outside 0 .. 3
    // falls back to 0.
    f.phase = prm.phase >= 0 && prm.phase <= 3 ? prm.phase : 0;
    if (grenzen) {
        f.begrenzt = true;
        for (int i = 0; i < 3; ++i)
            f.grenze[i] = grenzen[i];
    }
    // A gmax of 1.0 with a g of 0.5 gives the factor 2048. A g that is zero, negative or NaN keeps
    // 1024 and avoids the division.
    if (weissabgleich) {
        const double gmax = prm.GMax();
        for (int i = 0; i < 3; ++i)
            f.w[i] = prm.g[i] > 0 ? Ganzzahl(gmax / prm.g[i] * 1024.0) : 1024;
    }
    pass(f);
    log.Schritt(name);
    return 0;
}

// Runs body for rows first up to, but not including, end. Bands may run at the same time, so body
// may write only its own row and must not read output that another row of the same call produces.
// A nonzero code from the runner is thrown as an int and leaves the pass before its border copies.
template <class Body>
void Zeilen(int first, int end, Body body)
{
    const int n = end - first;
    if (const int code = BandRunner{n, BandRunner::HeightFor(n, 64, 8), 0}.Run([&](int a, int b) {
        for (int r = first + a; r < first + b; ++r)
            body(r);
        return 0;
    }))
        throw code;
}

// Works on finished 8-bit values and rounds down: 255 and 254 give 254. The sum is formed as int,
// so it cannot wrap.
inline void Mittel(uint8_t* q, const uint8_t* a, const uint8_t* b)
{
    for (int i = 0; i < 3; ++i)
        q[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
}

// Border columns of a B001 row: 1 and 0 mirror 2 and 3, the last three
// mirror columns - 4 .. - 6.
void BlockRand(const Rahmen& f, int r)
{
    // The sources lie in columns 2 .. cols - 4, which the row must have filled before this call; 8
    // columns are the least for which they all exist.
    f.Pixel(r, 1, 2);
    f.Pixel(r, 0, 3);
    f.Pixel(r, f.cols - 3, f.cols - 4);
    f.Pixel(r, f.cols - 2, f.cols - 5);
    f.Pixel(r, f.cols - 1, f.cols - 6);
}

// With 10 rows there are 3 block rows, 2, 4 and 6. Rows 3 and 5 are their means, rows 7, 8 and 9
// copy 6, 5 and 4, and rows 1 and 0 copy 2 and 3.
void Bloecke(const Rahmen& rahmen)
{
    // Block rows r = 2, 4, .. below rows - 2; each writes only its own row,
    // so they run in bands. The rows between them are means of two block
    // rows and follow once those are done.
    const int bloecke = (rahmen.rows - 4) / 2;
    Zeilen(0, bloecke, [&rahmen](int j) {
        // A copy per row: byte stores into the output may alias anything
        // reachable, and would otherwise reload every constant after each.
        const Rahmen f = rahmen;
        // Block corners have even row and column, so the phase bits are directly red's offset
        // inside the block. Blue lies diagonally opposite and the greens take the other two
        // places.
        const int pr = f.phase >> 1, pc = f.phase & 1;
        const int64_t b = f.schwarz;
        const int r = 2 + 2 * j;
        for (int c = 2; c <= f.cols - 4; c += 2) {
            const int64_t rot = f.at(r + pr, c + pc) - b;
            const int64_t blau = f.at(r + 1 - pr, c + 1 - pc) - b;
            const int64_t gruen = (f.at(r + pr, c + 1 - pc) + f.at(r + 1 - pr, c + pc) - 2 * b) >> 1;
            f.Schreiben(f.px(r, c), rot, gruen, blau);
            // The column between two blocks can be filled once the right one is written. The first
            // block has no left partner; column 1 comes from BlockRand.
            if (c > 2)
                Mittel(f.px(r, c - 1), f.px(r, c - 2), f.px(r, c));
        }
        BlockRand(f, r);
    });
    // Has to be a second Zeilen call: it averages the output of the block rows above and below,
    // which another band of the first call may have produced.
    Zeilen(1, bloecke, [&rahmen](int j) {
        const Rahmen f = rahmen;
        const int r = 1 + 2 * j;
        for (int c = 2; c <= f.cols - 4; ++c)
            Mittel(f.px(r, c), f.px(r - 1, c), f.px(r + 1, c));
        BlockRand(f, r);
    });
    // Equals rows - 4, as rows are even. Whole rows are copied, so this waits until the border
    // columns of the source rows are filled.
    const int letzte = 2 + 2 * (bloecke - 1);
    rahmen.Zeile(letzte + 1, letzte);
    rahmen.Zeile(letzte + 2, letzte - 1);
    rahmen.Zeile(letzte + 3, letzte - 2);
    rahmen.Zeile(1, 2);
    rahmen.Zeile(0, 3);
}

// Takes a row in pairs of a green pixel and the coloured one to its right, reading one neighbour
// in every direction. The outermost rows and columns are therefore left to the mirror copies.
void Bilinear(const Rahmen& rahmen, bool gruenGemittelt)
{
    Zeilen(1, rahmen.rows - 1, [&rahmen, gruenGemittelt](int r) {
        const Rahmen f = rahmen; // see Bloecke
        const int64_t b = f.schwarz;
        const bool rot = f.RotZeile(r);
        const int start = f.FarbSpalte(r) == 0 ? 1 : 2; // first green past column 0
        // The coloured partner may reach cols - 2 at most, since its own right neighbours are read
        // as well. With 6 columns, start 1 computes columns 1 .. 4 and start 2 computes 2 and 3.
        for (int g = start; g + 1 <= f.cols - 2; g += 2) {
            const int64_t zentrum = f.at(r, g);
            // The centre weighs one half and each diagonal green one eighth: a centre of 100 among
            // diagonals of 120 gives (400 + 480) >> 3 = 110. The black level comes off after the
            // mean.
            const int64_t gruen = gruenGemittelt ? ((4 * zentrum + f.Diag(r, g)) >> 3) - b : zentrum - b;
            // A green pixel has the row's own colour to its left and right and the cross colour
            // above and below.
            f.SchreibenEigen(f.px(r, g), rot, ((f.at(r, g - 1) + f.at(r, g + 1)) >> 1) - b, gruen,
                             ((f.at(r - 1, g) + f.at(r + 1, g)) >> 1) - b);
            const int c = g + 1;
            f.SchreibenEigen(f.px(r, c), rot, f.at(r, c) - b, (f.Orth(r, c) >> 2) - b, (f.Diag(r, c) >> 2) - b);
        }
        // Start 1 leaves one column open on each side, start 2 leaves two; the copies mirror about
        // the edge of the computed range.
        if (start == 1) {
            f.Pixel(r, 0, 1);
            f.Pixel(r, f.cols - 1, f.cols - 2);
        } else {
            f.Pixel(r, 1, 2);
            f.Pixel(r, 0, 3);
            f.Pixel(r, f.cols - 2, f.cols - 3);
            f.Pixel(r, f.cols - 1, f.cols - 4);
        }
    });
    rahmen.Zeile(rahmen.rows - 1, rahmen.rows - 2);
    rahmen.Zeile(0, 1);
}

// ------------------------------------------------------------ desaturation

enum class Toleranz { Zeile, Umgebung, Mittel, Differenz, DifferenzErweitert };

// Multiplies by a 10-bit factor: 300 with 1536 gives 450. The shift rounds negative values
// downward.
inline int64_t Bal(int64_t v, int64_t w)
{
    return (v * w) >> 10;
}

// Moves x toward green by t and stops there. With green 400, a value of 500 becomes 470 for t = 30
// and 400 for t = 150; a value of 350 becomes 380 for t = 30.
inline int64_t Entsaettigt(int64_t x, int64_t gruen, int64_t t)
{
    return x > gruen ? std::max(x - t, gruen) : std::min(x + t, gruen);
}

// The same pull for a colour-minus-green difference, with zero as the stop: -20 with t = 8 gives
// -12, and 5 with t = 8 gives 0.
inline int64_t Geschrumpft(int64_t d, int64_t t)
{
    return d >= 1 ? std::max<int64_t>(d - t, 0) : std::min<int64_t>(d + t, 0);
}

// Green-green difference of a green pixel against its diagonal greens.
inline int64_t GG(const Rahmen& f, int r, int c)
{
    // This is half the distance between the centre and the mean of its diagonals: a sum of 480
    // around 100 gives 80 >> 3 = 10. The shift comes before the absolute value, so a sum one below
    // four times the centre yields 1, one above it 0.
    return std::llabs((f.Diag(r, c) - 4 * f.at(r, c)) >> 3);
}

// Handles a row in pairs of a coloured pixel P and the green pixel Q to its right. Each gets a
// tolerance from the disagreement of nearby greens, by which its two colours are drawn toward its
// green. The variants differ in how they measure the tolerance and in whether they pull colours or
// colour differences.
void Kantenentsaettigung(const Rahmen& rahmen, Toleranz art)
{
    const bool b005 = art == Toleranz::Zeile;
    // B005 reads one row up and down. The widest reach of the others is three: the extended green
    // estimate is taken in rows r - 1 and r + 1 and itself reads two rows further.
    const int rand = b005 ? 1 : 3;
    Zeilen(rand, rahmen.rows - rand, [&rahmen, art, b005](int r) {
        const Rahmen f = rahmen; // see Bloecke
        const int64_t b = f.schwarz, wG = f.w[1], maximum = f.maximum;
        auto begrenzt = [maximum](int64_t v) { return std::clamp<int64_t>(v, 0, maximum); };
        // Green estimate at a non-green pixel, times wG.
        auto gamma = [&](int y, int c) -> int64_t {
            // The weights add up to 10 x 4 - 8 = 32, matching the shift by 5, so a flat area keeps
            // its level. The negative weights can overshoot at edges, hence the clamp.
            if (art == Toleranz::DifferenzErweitert)
                return begrenzt(((10 * f.Orth(y, c) - f.Ring(y, c)) >> 5) - b) * wG;
            return ((f.Orth(y, c) >> 2) - b) * wG;
        };
        const bool rot = f.RotZeile(r);
        const bool ungerade = f.FarbSpalte(r) == 1;
        // E marks the row's own non-green colour and K the cross colour, in the factors here as in
        // the values below.
        const int64_t wE = rot ? f.w[0] : f.w[2], wK = rot ? f.w[2] : f.w[0];
        // The extra two columns give the estimate at erster - 1 its two columns to the left. On
        // the other side letzter leaves four columns beyond P, which the estimate at c + 2 needs.
        const int erster = (ungerade ? 1 : 2) + (b005 ? 0 : 2);
        const int letzter = ungerade ? f.cols - 5 : f.cols - 6;
        int64_t dVorher = 0;                    // B005
        // They start at zero, so a row's first pair counts no disagreement from its left side.
        int64_t dLinks = 0, dOben = 0, dUnten = 0; // carried green-green differences
        int64_t gP = 0, gOL = 0, gUL = 0;          // carried green estimates
        // Fills the left-hand estimates for the first pair; later pairs inherit them from their
        // predecessor, so each step computes just the three on its right.
        if (art == Toleranz::Differenz || art == Toleranz::DifferenzErweitert) {
            gP = gamma(r, erster);
            gOL = gamma(r - 1, erster - 1);
            gUL = gamma(r + 1, erster - 1);
        }
        for (int c = erster; c <= letzter; c += 2) {
            const int q = c + 1;
            const int64_t P = f.at(r, c), Q = f.at(r, q);
            uint8_t* pp = f.px(r, c);
            uint8_t* pq = f.px(r, q);
            if (art == Toleranz::Differenz || art == Toleranz::DifferenzErweitert) {
                const int64_t gR = gamma(r, c + 2), gOR = gamma(r - 1, q), gUR = gamma(r + 1, q);
                const int64_t dQ = GG(f, r, q), dOR = GG(f, r - 1, c + 2), dUR = GG(f, r + 1, c + 2);
                int64_t gruenQ;
                // The extended weights are 44 + 32 - 8 - 4 = 64, which the shift by 6 divides out;
                // the plain mean uses 4 + 4 = 8 and a shift by 3.
                if (art == Toleranz::DifferenzErweitert)
                    gruenQ = (begrenzt(((44 * Q + 8 * f.Diag(r, q) - 2 * f.Kreuz2(r, q) - f.Diag2(r, q)) >> 6) - b) *
                              wG) >> 10;
                else
                    gruenQ = ((((4 * Q + f.Diag(r, q)) >> 3) - b) * wG) >> 10;
                const int64_t gruenP = gP >> 10;
                // The four greens beside, above and below P are averaged and balanced in a single
                // shift, 2 bits for the mean and 10 for the factor: a sum of 40 with wG 1024 gives
                // 10.
                const int64_t tP = (wG * (dLinks + dQ + dOben + dUnten)) >> 12;
                // Q's own difference counts one half and its four diagonal greens one eighth each.
                const int64_t tQ = (((4 * dQ + dOR + dUR + dOben + dUnten) >> 3) * wG) >> 10;
                // Both terms still carry the 10-bit factor, so the difference is rounded once,
                // after the subtraction.
                const int64_t eP = Geschrumpft(((P - b) * wE - gP) >> 10, tP);
                // The cross colour at P is the mean of its diagonals, so the green subtracted from
                // it is the mean of the estimates at those same four places. The differences at Q
                // pair their positions in the same way.
                const int64_t kP = Geschrumpft(
                    (((f.Diag(r, c) >> 2) - b) * wK - ((gOR + gUR + gOL + gUL) >> 2)) >> 10, tP);
                const int64_t eQ =
                    Geschrumpft(((((P + f.at(r, c + 2)) >> 1) - b) * wE - ((gR + gP) >> 1)) >> 10, tQ);
                const int64_t kQ = Geschrumpft(
                    ((((f.at(r - 1, q) + f.at(r + 1, q)) >> 1) - b) * wK - ((gOR + gUR) >> 1)) >> 10, tQ);
                // Adding the green back turns a difference shrunk to zero into a colour equal to
                // green. Just the upper end is limited here; negative values go into the matrix
                // and are clamped in Schreiben.
                f.SchreibenEigen(pp, rot, std::min(maximum, gruenP + eP), std::min(maximum, gruenP),
                                 std::min(maximum, gruenP + kP));
                f.SchreibenEigen(pq, rot, std::min(maximum, gruenQ + eQ), std::min(maximum, gruenQ),
                                 std::min(maximum, gruenQ + kQ));
                // What lay to the right of this pair lies to the left of the next one, two columns
                // on.
                gP = gR;
                gOL = gOR;
                gUL = gUR;
                dLinks = dQ;
                dOben = dOR;
                dUnten = dUR;
                continue;
            }
            int64_t eP = Bal(P - b, wE);
            int64_t kP = Bal((f.Diag(r, c) >> 2) - b, wK);
            int64_t gruenP = Bal((f.Orth(r, c) >> 2) - b, wG);
            int64_t eQ = Bal(((P + f.at(r, c + 2)) >> 1) - b, wE);
            int64_t kQ = Bal(((f.at(r - 1, q) + f.at(r + 1, q)) >> 1) - b, wK);
            const int64_t gemittelt = (4 * Q + f.Diag(r, q)) >> 3;
            int64_t gruenQ = Bal(gemittelt - b, wG);
            int64_t tP, tQ;
            if (art == Toleranz::Zeile) {
                // P averages the differences of the greens on both sides, while Q weighs its own
                // three to one. With 8 before, 16 now and wG 1024, tP is 12 and tQ is (8 + 48) >>
                // 2 = 14.
                const int64_t d = std::llabs(gemittelt - Q);
                tP = (((dVorher + d) >> 1) * wG) >> 10;
                tQ = (((dVorher + 3 * d) >> 2) * wG) >> 10;
                dVorher = d;
            } else if (art == Toleranz::Umgebung) {
                // Both weight sets add up to zero, 8 - 8 and 12 - 8 - 4, so a flat area has
                // tolerance 0 and keeps its colours, and the black level cancels without being
                // subtracted.
                const int64_t hP = 2 * f.Orth(r, c) - f.Ring(r, c);
                const int64_t hQ = 12 * Q - 2 * f.Kreuz2(r, q) - f.Diag2(r, q);
                tP = (std::llabs(hP >> 5) * wG) >> 10;
                tQ = (std::llabs(hQ >> 6) * wG) >> 10;
            } else {
                // The tolerances match those of the difference variants, but here they act on
                // balanced colours instead of colour-minus-green differences.
                const int64_t dQ = GG(f, r, q), dOR = GG(f, r - 1, c + 2), dUR = GG(f, r + 1, c + 2);
                tP = (((dLinks + dQ + dOben + dUnten) >> 2) * wG) >> 10;
                tQ = (((4 * dQ + dOben + dUnten + dOR + dUR) >> 3) * wG) >> 10;
                dLinks = dQ;
                dOben = dOR;
                dUnten = dUR;
            }
            eP = Entsaettigt(eP, gruenP, tP);
            kP = Entsaettigt(kP, gruenP, tP);
            eQ = Entsaettigt(eQ, gruenQ, tQ);
            kQ = Entsaettigt(kQ, gruenQ, tQ);
            // The limit follows the pull, so the tolerance acts on the unlimited values.
            if (art == Toleranz::Mittel) {
                for (int64_t* v : {&eP, &kP, &gruenP, &eQ, &kQ, &gruenQ})
                    *v = std::min(*v, maximum);
            }
            f.SchreibenEigen(pp, rot, eP, gruenP, kP);
            f.SchreibenEigen(pq, rot, eQ, gruenQ, kQ);
        }
        const int n = f.cols;
        // The last computed column is n - 4 for odd coloured columns and n - 5 for even ones, so
        // three or four columns remain to be mirrored.
        if (ungerade) {
            f.Pixel(r, n - 3, n - 4);
            f.Pixel(r, n - 2, n - 5);
            f.Pixel(r, n - 1, n - 6);
        } else {
            f.Pixel(r, n - 4, n - 5);
            f.Pixel(r, n - 3, n - 6);
            f.Pixel(r, n - 2, n - 7);
            f.Pixel(r, n - 1, n - 8);
        }
        // The left border mirrors about the middle between the first
        // computed column and the one before it; B009's first pair lies
        // inside that border and is overwritten.
        const int links = art == Toleranz::DifferenzErweitert ? erster + 2 : erster;
        // With links = 4, columns 3, 2, 1, 0 copy 4, 5, 6, 7. B009 reaches links = 6, where column
        // 0 copies column 11; in 16 columns that is the last computed one, which sets its minimum
        // width.
        for (int x = links - 1; x >= 0; --x)
            f.Pixel(r, x, 2 * links - 1 - x);
    });
    const Rahmen& f = rahmen;
    // Runs after the bands because the source rows must be complete, including their mirrored
    // columns. With 9 rows, 3 .. 5 are computed, row 0 copies row 5 and row 8 copies row 3.
    if (b005) {
        f.Zeile(f.rows - 1, f.rows - 2);
        f.Zeile(0, 1);
    } else {
        f.Zeile(f.rows - 3, f.rows - 4);
        f.Zeile(f.rows - 2, f.rows - 5);
        f.Zeile(f.rows - 1, f.rows - 6);
        f.Zeile(0, 5);
        f.Zeile(1, 4);
        f.Zeile(2, 3);
    }
}

[[nodiscard]] int Text(const char* name, const char* titel, std::initializer_list<const char*> schritte, int bufferSize,
         int* length, char* buffer)
{
    const std::string kopf = std::string(name) + "::";
    BeschreibungsZeilen z;
    z.Setze(0, kopf.c_str());
    z.Setze(1, titel);
    z.Setze(2, kBeschreibungTrennlinie);
    int i = 3;
    for (const char* s : schritte)
        z.Setze(i++, s);
    return z.Erstellen(bufferSize, length, buffer);
}

// These texts are returned to callers, and several are shared, so a change shows up in the
// description of every variant that lists them.
constexpr const char* kBlock = "Bayerblockfarbsetzung";
constexpr const char* kWeissgrenze = "Weisgrenzentest fuer die Farbkanaele";
constexpr const char* kFarbtransformation = "Farbtransformation (mit Weissabgleich)+ LUT";
constexpr const char* kRand3 = "Randspiegelung ( max. Rand = 3 )";
constexpr const char* kAllePixel = "Bayerinterpolation fuer alle Pixel";
constexpr const char* kGruenGemittelt = "Gruen wird immer gemittelt";
constexpr const char* kEntsaettigung = "Bayerinterpolation(Gruenmittelung) + Kantenentsaettigung(Gruen-Gruen) ";
constexpr const char* kUmgebung = "Gruen-Gruen-Differenzen werden berechnet (in der Umgebung)";
constexpr const char* kMittelung = "Mittelung der Absolutwerte der Gruen-Gruen-Differenzen";
constexpr const char* kVerwendet = "Gruen-Gruen-Differenzen werden fuer Kantenentsaettigung verwendet";
constexpr const char* kLut = "Farbtransformation + LUT";
constexpr const char* kRand4 = "Randspiegelung ( max. Rand = 4 )";

} // namespace

BMBildEntwicklungB000::BMBildEntwicklungB000() : zeitTabelle(std::make_unique<CTimeTable>()) {}

BMBildEntwicklungB000::~BMBildEntwicklungB000() = default;

// The table stays owned by this object, so the pointer is valid only as long as the object lives.
CTimeTable* BMBildEntwicklungB000::GetTimeTable()
{
    return zeitTabelle.get();
}

int BMBildEntwicklungB000::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return BasisklassenBeschreibung("BildEntwicklung", "BMBildEntwicklungB000", false, bufferSize, length, buffer);
}

// Only the pointer is kept. The table must outlive the runs that use it, and GetBilder hands the
// same pointer back.
int BMBildEntwicklungB001::SetBilder(BildEntwicklungBilder* bilder)
{
    lut16 = bilder->lut16;
    return 0;
}

int BMBildEntwicklungB001::SetParameter(int* ints, double* doubles)
{
    prm.Setzen(ints, doubles);
    return 0;
}

int BMBildEntwicklungB001::GetBilder(BildEntwicklungBilder* bilder)
{
    bilder->lut16 = lut16;
    return 0;
}

int BMBildEntwicklungB001::GetParameter(int* ints, double* doubles)
{
    prm.Lesen(ints, doubles);
    return 0;
}

// Tells callers how many ints and doubles to provide for SetParameter and GetParameter.
int BMBildEntwicklungB001::GetParameterAnzahl(int* ints, int* doubles)
{
    *ints = kEntwicklungInts;
    *doubles = kEntwicklungDoubles;
    return 0;
}

// Derives the channel limits from the values just stored, so the base call has to come first.
// Writing prm directly would leave the limits at their earlier values.
int BMBildEntwicklungB002::SetParameter(int* ints, double* doubles)
{
    static_cast<void>(BMBildEntwicklungB001::SetParameter(ints, doubles));   // only stores and folds the values
    double gm = prm.GMax();
    // Written as a negation so that NaN is replaced as well as zero and negative values.
    if (!(gm > 0))
        gm = 1.0;
    // With maximum 16383, g 0.5 and gm 1.0 the limit is 8191, as 8191.5 is truncated. Ganzzahl
    // saturates to the int range, so the cast loses nothing.
    for (int i = 0; i < 3; ++i)
        grenzen[i] = static_cast<int>(Ganzzahl(double(prm.maximum) * prm.g[i] * (1.0 / gm)));
    return 0;
}

int BMBildEntwicklungB001::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    // The null pointer switches the channel limits off; otherwise this is the same run as B002.
    return Lauf(*zeitTabelle, "BMBildEntwicklungB001", prm, lut16, nullptr, false, mosaik, ausgabe, {8, 8, true},
                Bloecke);
}

int BMBildEntwicklungB002::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    return Lauf(*zeitTabelle, "BMBildEntwicklungB002", prm, lut16, grenzen, false, mosaik, ausgabe, {8, 8, true},
                Bloecke);
}

int BMBildEntwicklungB003::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    return Lauf(*zeitTabelle, "BMBildEntwicklungB003", prm, lut16, grenzen, false, mosaik, ausgabe, {3, 6, false},
                [](const Rahmen& f) { Bilinear(f, false); });
}

int BMBildEntwicklungB004::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    return Lauf(*zeitTabelle, "BMBildEntwicklungB004", prm, lut16, grenzen, false, mosaik, ausgabe, {3, 6, false},
                [](const Rahmen& f) { Bilinear(f, true); });
}

int BMBildEntwicklungB005::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    // B005 to B009 inherit SetParameter and its limits from B002 but pass none, and let the pass
    // apply the white balance.
    return Lauf(*zeitTabelle, "BMBildEntwicklungB005", prm, lut16, nullptr, true, mosaik, ausgabe, {3, 10, false},
                [](const Rahmen& f) { Kantenentsaettigung(f, Toleranz::Zeile); });
}

int BMBildEntwicklungB006::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    return Lauf(*zeitTabelle, "BMBildEntwicklungB006", prm, lut16, nullptr, true, mosaik, ausgabe, {9, 12, false},
                [](const Rahmen& f) { Kantenentsaettigung(f, Toleranz::Umgebung); });
}

int BMBildEntwicklungB007::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    return Lauf(*zeitTabelle, "BMBildEntwicklungB007", prm, lut16, nullptr, true, mosaik, ausgabe, {9, 12, false},
                [](const Rahmen& f) { Kantenentsaettigung(f, Toleranz::Mittel); });
}

int BMBildEntwicklungB008::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    return Lauf(*zeitTabelle, "BMBildEntwicklungB008", prm, lut16, nullptr, true, mosaik, ausgabe, {9, 12, false},
                [](const Rahmen& f) { Kantenentsaettigung(f, Toleranz::Differenz); });
}

int BMBildEntwicklungB009::Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    // Needs 16 columns rather than 12 because its left mirror is up to two columns wider.
    return Lauf(*zeitTabelle, "BMBildEntwicklungB009", prm, lut16, nullptr, true, mosaik, ausgabe, {9, 16, false},
                [](const Rahmen& f) { Kantenentsaettigung(f, Toleranz::DifferenzErweitert); });
}

int BMBildEntwicklungB001::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text("BMBildEntwicklungB001", kBlock,
                {"Bayerblock-Farbsetzung", "Farbtransformation (mit Weissabgleich)  + LUT",
                 "RGB-Interpolation der Zwischenfarben (3 Pixel )", kRand3},
                bufferSize, length, buffer);
}

int BMBildEntwicklungB002::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text("BMBildEntwicklungB002", kBlock,
                {"Bayerblock-Farbsetzung", kWeissgrenze, kFarbtransformation,
                 "RGB-Interpolation der Zwischenfarben (3 Pixel )", kRand3},
                bufferSize, length, buffer);
}

int BMBildEntwicklungB003::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text("BMBildEntwicklungB003", kBlock,
                {"einfachste Bayerinterpolation fuer alle Pixel", kWeissgrenze, kFarbtransformation, kRand3},
                bufferSize, length, buffer);
}

int BMBildEntwicklungB004::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text("BMBildEntwicklungB004", "Bayerinterpolation(Gruenmittelung)",
                {kAllePixel, kGruenGemittelt, kWeissgrenze, kFarbtransformation, kRand3}, bufferSize, length,
                buffer);
}

int BMBildEntwicklungB005::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text("BMBildEntwicklungB005",
                "Bayerinterpolation(Gruenmittelung) + kantenentsaettigung(Gruen-Gruen) ",
                {kAllePixel, kGruenGemittelt, "Gruen-Gruen-Differenzen werden berechnet (in der Zeile)",
                 "Weissabgleich", kVerwendet, kLut, kRand4},
                bufferSize, length, buffer);
}

int BMBildEntwicklungB006::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text("BMBildEntwicklungB006", kEntsaettigung,
                {kAllePixel, kGruenGemittelt, kUmgebung, "Weissabgleich", kVerwendet, kLut, kRand4}, bufferSize,
                length, buffer);
}

int BMBildEntwicklungB007::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text("BMBildEntwicklungB007", kEntsaettigung,
                {kAllePixel, kGruenGemittelt, kUmgebung, kMittelung, "Weissabgleich", kVerwendet, kLut, kRand4},
                bufferSize, length, buffer);
}

int BMBildEntwicklungB008::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return Text("BMBildEntwicklungB008", kEntsaettigung,
                {kAllePixel, kGruenGemittelt, kUmgebung, kMittelung, "Weissabgleich",
                 "Farbe-Gruen-Differenzen werden berechnet", kVerwendet, "wirkt auf Farbe-Gruen", kLut, kRand4},
                bufferSize, length, buffer);
}

int BMBildEntwicklungB009::Beschreibung(int bufferSize, int* length, char* buffer)
{
    // The 6 is the left border when the coloured columns are even: four columns outside the
    // computed range plus the overwritten first pair.
    return Text("BMBildEntwicklungB009", kEntsaettigung,
                {kAllePixel, "Gruen wird erweitert gemittelt", kUmgebung, kMittelung, "Weissabgleich",
                 "Farbe-Gruen-Differenzen werden berechnet", kVerwendet, "wirkt auf Farbe-Gruen", kLut,
                 "Randspiegelung ( max. Rand = 6 )"},
                bufferSize, length, buffer);
}
