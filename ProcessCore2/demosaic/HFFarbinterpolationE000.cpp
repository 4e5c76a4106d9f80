/*
 * Demosaics a Bayer region into interleaved three-byte pixels, writing the results through Aus. A
 * run stores its images with Uebernehmen, lets Einrichten cut the region down to whole cells that
 * fit both images, and then walks the mosaic in row pairs that begin on a red sample. E001 fills
 * two pixels per column period in a single loop, with one output row per input row. The F classes
 * double the rows: their passes fill every second output row and note what they wrote in
 * gruenFlaeche and rotBlauFlaeche, and ZwischenzeilenRGB then fills the rows between. Area, pass
 * index and images are members, so one object serves one run at a time.
 */
#include "HFFarbinterpolationE000.h"

#include "Algorithmenbeschreibung.h"
#include "HFFarbinterpolation000.h"

#include <algorithm>

namespace {

using ll = long long;

// Clamps instead of truncating, so an extreme region border yields a large value of the right sign
// rather than a wrapped one.
[[nodiscard]] int Saettigen(ll v)
{
    return static_cast<int>(std::clamp<ll>(v, -0x40000000LL, 0x40000000LL));
}

// Smallest n >= 0 with over - n * step <= 0, for step > 0.
ll Schritte(ll over, ll step)
{
    // Rounds the quotient up: over = 5 and step = 2 give 6 / 2 = 3, and 5 - 3 * 2 = -1 is no
    // longer above zero.
    return over <= 0 ? 0 : (over + step - 1) / step;
}

// Each argument pair holds two opposite neighbours. Kreuz passes the vertical pair first, Diagonal
// the anti-diagonal one.
[[nodiscard]] int Richtung(int p1, int p2, int q1, int q2)
{
    return HFFarbinterpolation000::RichtungsMittel(p1, p2, q1, q2);
}

// Directional mean of the four direct neighbours of s.
[[nodiscard]] int Kreuz(const uint16_t* s, std::ptrdiff_t w)
{
    return Richtung(s[-w], s[w], s[-1], s[1]);
}

// Directional mean of the four diagonal neighbours: the anti-diagonal pair
// when it differs less than the main diagonal.
[[nodiscard]] int Diagonal(const uint16_t* s, std::ptrdiff_t w)
{
    return Richtung(s[-w + 1], s[w - 1], s[-w - 1], s[w + 1]);
}

// Plain mean without regard to direction, rounded down: 1, 2, 3 and 4 give 10 >> 2 = 2.
[[nodiscard]] int Vier(const uint16_t* s, std::ptrdiff_t w)
{
    return (s[-w] + s[w] + s[-1] + s[1]) >> 2;
}

// Red and blue of one cell of the two-row-per-input-row grid: s at the cell's
// red, b at its blue, o, u and v the three output rows it writes, e the green
// column and h the cell width; `weiter` when a cell follows to the right.
template <class Ausgabe>
inline void RotBlauZelle(const Ausgabe& aus, const uint16_t* s, const uint16_t* b, uint8_t* o, uint8_t* u,
                         uint8_t* v, std::ptrdiff_t w, int e, int h, bool weiter)
{
    // The red one row pair further down joins in, so rl is the red for the blue row between the
    // two.
    const int rl = (s[0] + s[2 * w]) >> 1;
    o[0] = aus(s[0]);
    // e is odd, so the columns on both sides of it hold red in this row.
    o[3] = aus((s[e - 1] + s[e + 1]) >> 1);
    u[0] = aus(rl);
    // Reads the next cell's red column even for the last cell; EinrichtenRaster keeps the column
    // right of the area inside the mosaic for this. The cell width h must be even, or s[h] would
    // not be red.
    u[3] = aus((rl + ((s[h] + s[h + 2 * w]) >> 1)) >> 1);
    const int bl = (b[0] + b[2 * w]) >> 1;
    u[5] = aus(b[0]);
    v[5] = aus(bl);
    // The last cell's blue towards the next cell would lie past the area and
    // read past the mosaic's edge; it is left out.
    if (weiter) {
        // A cell takes six output bytes, so byte 8 is the blue of the next cell's first pixel.
        // That pixel sits on a green column whose left and right neighbours in the blue row are
        // blue.
        u[8] = aus((s[w + h - 1] + s[w + h + 1]) >> 1);
        // Halving in two stages rounds down each time: blues 10 and 13 give 11, 20 and 21 give 20,
        // and the result is 15 although the exact mean is 16.
        v[8] = aus((bl + ((b[h] + b[h + 2 * w]) >> 1)) >> 1);
    }
}

} // namespace

HFFarbinterpolationE000::HFFarbinterpolationE000() = default;

int HFFarbinterpolationE000::Einrichten()
{
    // One output row per input row and two output pixels per column period.
    EinrichtenRaster(1, spaltenPeriode / 2);
    return 1;
}

// Places the area in the mosaic and the output: zeilenFaktor output rows per input row, einJe
// input columns per output pixel. The sums run in 64 bits and are narrowed at the end, so extreme
// borders do not overflow on the way.
void HFFarbinterpolationE000::EinrichtenRaster(int zeilenFaktor, int einJe)
{
    unbrauchbar = false;
    bildZeilen = bayerBild ? bayerBild->rows : 0;
    bildSpalten = bayerBild ? bayerBild->columns : 0;
    ausZeilen = rgbBild ? rgbBild->rows : 0;
    ausSpalten = rgbBild ? rgbBild->columns : 0;
    const ll K = spaltenPeriode;
    if (!bereich || K < 4 || K % 2 != 0 || einJe < 1) {
        startZeile = startSpalte = zeilenAnzahl = spaltenAnzahl = 0;
        ausStartZeile = ausStartSpalte = ausZeilenAnzahl = ausSpaltenAnzahl = 0;
        unbrauchbar = true;
        return;
    }
    const ll top = bereich->top, left = bereich->left, bottom = bereich->bottom, right = bereich->right;
    const int phase = bereich->phase;
    // The two low bits of phase give the parity of red's row and column. With top = 3 and phase 0
    // this yields row 2, which lies above the region, so the step below moves it to row 4.
    ll sz = top - top % 2 + ((phase >> 1) & 1);
    ll sc = left - left % 2 + (phase & 1);
    if (sz < top)
        sz += 2;
    if (sc < left)
        sc += 2;
    // Whole grids only, so the cells stay anchored at the region's left border.
    sz += 2 * Schritte(2 - sz, 2);
    // With K = 10, a region over columns 0 to 99 and phase 0, sc moves from 0 to 10. This leaves
    // room for the reads to the left of a cell.
    sc += K * Schritte(2 - sc, K);
    ll rows = bottom - top + 1;
    rows -= rows % 2;
    ll cols = right - left + 1;
    cols -= cols % K;
    // Two rows stay free below the area, because a pair also reads the row after it.
    rows -= 2 * Schritte(sz + rows - (ll(bildZeilen) - 2), 2);
    // Keeps column sc + cols inside the mosaic. In the example, in a mosaic of 100 columns, 10 +
    // 100 - 100 + 1 = 11 is over, so two periods go and 80 columns remain.
    cols -= K * Schritte(sc + cols - ll(bildSpalten) + 1, K);

    ll aRows = zeilenFaktor * rows;
    ll aCols = cols / einJe;
    const ll aStartZeile = zeilenFaktor * (sz - top);
    // Periods skipped at the left shift the output start as well, so pixels keep their place
    // relative to the region. With einJe = 5 the example gives 16 pixels from pixel 2 on.
    const ll aStartSpalte = (sc - left) / einJe;
    // Cuts to the output size in whole row pairs and, below, in steps of two pixels, so no cell is
    // split.
    aRows -= 2 * zeilenFaktor * Schritte(aStartZeile + aRows - ausZeilen, 2 * zeilenFaktor);
    aCols -= 2 * Schritte(aStartSpalte + aCols - ausSpalten, 2);
    // A region too small for the margins ends up negative here; as zero it makes the loops of a
    // run do nothing.
    aRows = std::max<ll>(aRows, 0);
    aCols = std::max<ll>(aCols, 0);

    startZeile = Saettigen(sz);
    startSpalte = Saettigen(sc);
    // Converted back from the output counts, so rows and columns cut there are not read from the
    // mosaic either.
    zeilenAnzahl = Saettigen(aRows / zeilenFaktor);
    spaltenAnzahl = Saettigen(aCols * einJe);
    ausStartZeile = Saettigen(aStartZeile);
    ausStartSpalte = Saettigen(aStartSpalte);
    ausZeilenAnzahl = Saettigen(aRows);
    ausSpaltenAnzahl = Saettigen(aCols);
}

// Moves on to the next pass by shrinking the area on all four sides by that pass's margin. Margins
// add up over the passes, an index outside the table counts as 0, and the counts stop at zero.
int HFFarbinterpolationE000::NaechsterDurchlauf()
{
    const int m = durchlaufIndex >= 0 && durchlaufIndex < kRandTabelle ? randTabelle[durchlaufIndex] : 0;
    ++durchlaufIndex;
    startZeile += m;
    startSpalte += m;
    ausStartZeile += m;
    ausStartSpalte += m;
    zeilenAnzahl = std::max(0, zeilenAnzahl - 2 * m);
    spaltenAnzahl = std::max(0, spaltenAnzahl - 2 * m);
    ausZeilenAnzahl = std::max(0, ausZeilenAnzahl - 2 * m);
    ausSpaltenAnzahl = std::max(0, ausSpaltenAnzahl - 2 * m);
    return 1;
}

int HFFarbinterpolationE000::Randbreite()
{
    return 6;
}

int HFFarbinterpolationE000::Algorithmenbeschreibung(int bufferSize, int* length, char* text)
{
    static const BeschreibungsZeilen zeilen({"Basisklasse der RivaVerez-Farbinterpolation [HFFarbinterpolationE000]",
                                             "Algorithmenbeschreibung nicht vorhanden beschrieben"},
                                            2);
    return zeilen.Erstellen(bufferSize, length, text);
}

// Uebernehmen must come first, because Einrichten takes the image sizes from the members it
// stores. An empty area still counts as ready.
bool HFFarbinterpolationE000::Bereit(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab)
{
    if (!Uebernehmen(region, bild, rgb, tab))
        return false;
    Einrichten();
    return !unbrauchbar;
}

bool HFFarbinterpolationE000::Uebernehmen(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb,
                                          const uint16_t* tab)
{
    // The members are set before the checks, so after a refusal they hold the rejected arguments.
    // Resetting the pass index makes the margins start afresh with each run.
    bereich = region;
    bayerBild = bild;
    rgbBild = rgb;
    tabelle = tab;
    durchlaufIndex = 0;
    if (!region || !bild || !bild->data || bild->rows <= 0 || bild->columns <= 0 || !tab)
        return false;
    // Interleaved rows of three bytes a pixel only.
    return rgb && rgb->data && rgb->rows > 0 && rgb->columns > 0 && rgb->alphaZustand == 0;
}

int HFFarbinterpolationE001::Einrichten()
{
    HFFarbinterpolationE000::Einrichten();
    const int h = spaltenPeriode / 2;
    // Odd by construction, so it hits a green sample in the red row and a blue one in the row
    // below: K = 8 and K = 10 both give column 5.
    gruenSpalte = h - h % 2 + 1;
    return 1;
}

int HFFarbinterpolationE001::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb,
                                               const uint16_t* tab)
{
    if (!Bereit(region, bild, rgb, tab))
        return 0;
    NaechsterDurchlauf();
    const std::ptrdiff_t w = bildSpalten;
    const int d = gruenSpalte, K = spaltenPeriode;
    const std::ptrdiff_t zeile3 = std::ptrdiff_t(ausSpalten) * 3;
    for (int z = 0; z < zeilenAnzahl; z += 2) {
        const uint16_t* s = bayerBild->data + (startZeile + z) * w + startSpalte;
        uint8_t* o = AusPixel(ausStartZeile + z, ausStartSpalte);
        for (int c = 0; c < spaltenAnzahl; c += K, s += K, o += 6) {
            const uint16_t* b = s + w + d;
            uint8_t* u = o + zeile3;
            // First pixel, on the red sample: green comes from the direct neighbours, blue from
            // the diagonal ones.
            o[0] = Aus(s[0]);
            o[1] = Aus(Kreuz(s, w));
            o[2] = Aus(Diagonal(s, w));
            // Second pixel, on the green sample in the red row: red lies left and right of it,
            // blue above and below.
            o[3] = Aus((s[d - 1] + s[d + 1]) >> 1);
            o[4] = Aus(s[d]);
            o[5] = Aus((s[d - w] + s[d + w]) >> 1);
            // In the blue row the roles swap: around this green sample red lies above and below,
            // blue left and right.
            u[0] = Aus((s[0] + s[2 * w]) >> 1);
            u[1] = Aus(s[w]);
            u[2] = Aus((s[w - 1] + s[w + 1]) >> 1);
            u[3] = Aus(Diagonal(b, w));
            u[4] = Aus(Kreuz(b, w));
            u[5] = Aus(b[0]);
        }
    }
    return 0;
}

HFFarbinterpolationF001::HFFarbinterpolationF001()
{
    durchlaufAnzahl = 3;
}

int HFFarbinterpolationF001::Einrichten()
{
    // Cells of K/2 columns, two pixels each, so K must split into quarters.
    const int viertel = spaltenPeriode % 4 == 0 ? spaltenPeriode / 4 : 0;
    // If the period does not split into quarters, einJe is 0 and EinrichtenRaster rejects the
    // layout before dividing by it.
    EinrichtenRaster(2, viertel);
    if (viertel == 0)
        unbrauchbar = true;
    zellenSchritt = spaltenPeriode / 2;
    // Lowers an even quarter by one so the column is odd and green: K = 16 gives 3, K = 12 stays
    // at 3.
    gruenSpalte = viertel % 2 == 0 ? viertel - 1 : viertel;
    return 1;
}

int HFFarbinterpolationF001::GruenAmBlaupixel(const uint16_t* s) const
{
    return Kreuz(s, bildSpalten);
}

int HFFarbinterpolationF001::GruenAmRotpixel(const uint16_t* s) const
{
    return Kreuz(s, bildSpalten);
}

int HFFarbinterpolationF002::GruenAmBlaupixel(const uint16_t* s) const
{
    return Vier(s, bildSpalten);
}

int HFFarbinterpolationF002::GruenAmRotpixel(const uint16_t* s) const
{
    return Vier(s, bildSpalten);
}

// Must be called within the pass, while the members still describe its area, since
// NaechsterDurchlauf changes them.
HFFarbinterpolationF001::Flaeche HFFarbinterpolationF001::Merken(int paare) const
{
    return {ausStartZeile, ausStartSpalte, std::max(paare, 0), Zellen()};
}

// Tells which pixels of output row r the passes filled in one channel, 0 to 2 for red, green and
// blue; an empty span if none.
HFFarbinterpolationF001::Spanne HFFarbinterpolationF001::Geschrieben(int r, int kanal) const
{
    // Green and red sit in the two even rows of each pair; blue in the
    // pair's second even row and the first of the pair below. Each cell's
    // blue reaches into the next cell's first pixel, so only the area's
    // first pixel column has none.
    const Flaeche& f = kanal == 1 ? gruenFlaeche : rotBlauFlaeche;
    const int z = r - f.zeile;
    if (f.zellen <= 0 || z < 0 || z % 2 != 0)
        return {};
    // Two pairs of three cells from row 0 and pixel 0 on give blue in rows 2, 4, 6 and 8, pixels 1
    // to 5; the span's end, 6, is one past the last.
    if (kanal == 2)
        return z >= 2 && z <= 4 * f.paare ? Spanne{f.spalte + 1, f.spalte + 2 * f.zellen} : Spanne{};
    return z < 4 * f.paare ? Spanne{f.spalte, f.spalte + 2 * f.zellen} : Spanne{};
}

// Fills green in the even rows of the area, two pixels per cell. With virtuell set, the values at
// red and blue sites come from GruenAmRotpixel and GruenAmBlaupixel, otherwise from the plain
// mean.
void HFFarbinterpolationF001::GruenDurchlauf(bool virtuell)
{
    const std::ptrdiff_t w = bildSpalten;
    const std::ptrdiff_t zeile3 = std::ptrdiff_t(ausSpalten) * 3;
    const int e = gruenSpalte, n = Zellen();
    // Rounded up to match the loop, which also visits a single last row: 5 rows make 3 pairs.
    gruenFlaeche = Merken((zeilenAnzahl + 1) / 2);
    for (int z = 0; z < zeilenAnzahl; z += 2) {
        const uint16_t* s = bayerBild->data + (startZeile + z) * w + startSpalte;
        uint8_t* o = AusPixel(ausStartZeile + 2 * z, ausStartSpalte);
        for (int i = 0; i < n; ++i, s += zellenSchritt, o += 6) {
            uint8_t* u = o + 2 * zeile3;
            o[4] = Aus(s[e]);
            u[1] = Aus(s[w]);
            if (virtuell) {
                u[4] = Aus(GruenAmBlaupixel(s + w + e));
                o[1] = Aus(GruenAmRotpixel(s));
            } else {
                u[4] = Aus(Vier(s + w + e, w));
                o[1] = Aus(Vier(s, w));
            }
        }
    }
}

void HFFarbinterpolationF001::RotBlauDurchlauf()
{
    const auto aus = [this](int x) { return Aus(x); };
    const std::ptrdiff_t w = bildSpalten;
    const std::ptrdiff_t zeile3 = std::ptrdiff_t(ausSpalten) * 3;
    const int e = gruenSpalte, h = zellenSchritt, n = Zellen();
    // One pair fewer than green, because a pair reads the red and blue of the pair below: 6 rows
    // make 2 pairs, the same as the loop condition gives.
    rotBlauFlaeche = Merken((zeilenAnzahl - 1) / 2);
    for (int z = 0; z + 2 < zeilenAnzahl; z += 2) {
        const uint16_t* s = bayerBild->data + (startZeile + z) * w + startSpalte;
        uint8_t* o = AusPixel(ausStartZeile + 2 * z, ausStartSpalte);
        for (int i = 0; i < n; ++i, s += h, o += 6) {
            uint8_t* u = o + 2 * zeile3;
            uint8_t* v = o + 4 * zeile3;
            RotBlauZelle(aus, s, s + w + e, o, u, v, w, e, h, i + 1 < n);
        }
    }
}

// Fills the odd rows from the even ones above and below, so it must run after the passes that
// write them. With bisZeilenende it goes on to the end of the image row instead of the area's
// edge.
void HFFarbinterpolationF001::ZwischenzeilenRGB(bool bisZeilenende)
{
    const int pixel = bisZeilenende ? ausSpalten - ausStartSpalte : ausSpaltenAnzahl;
    const int bytes = 3 * pixel;
    for (int r = ausStartZeile + 1; r < ausStartZeile + ausZeilenAnzahl; r += 2) {
        // The row after the area stands in for itself at the image's end.
        const int unten = r + 1 < ausZeilen ? r + 1 : r - 1;
        const uint8_t* a = AusPixel(r - 1, ausStartSpalte);
        const uint8_t* b = AusPixel(unten, ausStartSpalte);
        uint8_t* x = AusPixel(r, ausStartSpalte);
        Spanne oben[3], darunter[3];
        bool gleich = true;
        for (int k = 0; k < 3; ++k) {
            oben[k] = Geschrieben(r - 1, k);
            darunter[k] = Geschrieben(unten, k);
            gleich = gleich && oben[k] == darunter[k];
        }
        // Equal spans in all three channels mean that no byte has just one written neighbour, so
        // the plain mean serves the whole row.
        if (gleich) {
            for (int k = 0; k < bytes; ++k)
                x[k] = static_cast<uint8_t>((a[k] + b[k]) >> 1);
            continue;
        }
        // At the area's first and last pairs one neighbour of a byte may be
        // left to the border strips and hold whatever the caller's record
        // held; the byte the run wrote then stands in for both, as the row
        // above does at the image's end.
        for (int p = 0; p < pixel; ++p)
            for (int k = 0; k < 3; ++k) {
                const int i = 3 * p + k, s = ausStartSpalte + p;
                const bool oa = oben[k].Enthaelt(s), ub = darunter[k].Enthaelt(s);
                // In the first odd row, for instance, blue was written below but not above, so the
                // value below is taken unchanged.
                x[i] = oa == ub ? static_cast<uint8_t>((a[i] + b[i]) >> 1) : oa ? a[i] : b[i];
            }
    }
}

// Does green, red and blue in one loop over the full area, without the margins of
// NaechsterDurchlauf. Green therefore skips the last pair too, and both recorded areas are the
// same.
void HFFarbinterpolationF001::EinDurchlauf(bool glaetten)
{
    const auto aus = [this](int x) { return Aus(x); };
    const std::ptrdiff_t w = bildSpalten;
    const std::ptrdiff_t zeile3 = std::ptrdiff_t(ausSpalten) * 3;
    const int e = gruenSpalte, h = zellenSchritt, n = Zellen();
    rotBlauFlaeche = Merken((zeilenAnzahl - 1) / 2);
    gruenFlaeche = rotBlauFlaeche;
    for (int z = 0; z + 2 < zeilenAnzahl; z += 2) {
        const uint16_t* s = bayerBild->data + (startZeile + z) * w + startSpalte;
        uint8_t* o = AusPixel(ausStartZeile + 2 * z, ausStartSpalte);
        for (int i = 0; i < n; ++i, s += h, o += 6) {
            uint8_t* u = o + 2 * zeile3;
            uint8_t* v = o + 4 * zeile3;
            const uint16_t* g = s + e;
            const uint16_t* b = s + w + e;
            if (glaetten) {
                // The diagonal neighbours of a green sample are green as well. The centre weighs
                // half: 100 with 60, 60, 80 and 80 around it gives (400 + 280) >> 3 = 85.
                o[4] = Aus((4 * g[0] + g[-w - 1] + g[-w + 1] + g[w - 1] + g[w + 1]) >> 3);
                const uint16_t* g2 = s + w;
                u[1] = Aus((4 * g2[0] + g2[-w - 1] + g2[-w + 1] + g2[w - 1] + g2[w + 1]) >> 3);
            } else {
                o[4] = Aus(g[0]);
                u[1] = Aus(s[w]);
            }
            // Green at blue and red sites is averaged from the raw samples, even when glaetten is
            // set.
            u[4] = Aus(Vier(b, w));
            o[1] = Aus(Vier(s, w));
            RotBlauZelle(aus, s, b, o, u, v, w, e, h, i + 1 < n);
        }
    }
}

// Returns 0 before writing any pixel if the images or the layout do not fit, else 1. The margin is
// applied before each of the three passes, so the rows between cover the smallest area.
int HFFarbinterpolationF001::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb,
                                               const uint16_t* tab)
{
    if (!Bereit(region, bild, rgb, tab))
        return 0;
    NaechsterDurchlauf();
    GruenDurchlauf(true);
    NaechsterDurchlauf();
    RotBlauDurchlauf();
    NaechsterDurchlauf();
    ZwischenzeilenRGB(false);
    return 1;
}

int HFFarbinterpolationF003::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb,
                                               const uint16_t* tab)
{
    if (!Bereit(region, bild, rgb, tab))
        return 0;
    NaechsterDurchlauf();
    GruenDurchlauf(false);
    NaechsterDurchlauf();
    RotBlauDurchlauf();
    // No third margin here: the rows between start from the red and blue pass's area and run to
    // the end of the image row.
    ZwischenzeilenRGB(true);
    return 1;
}

int HFFarbinterpolationF004::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb,
                                               const uint16_t* tab)
{
    if (!Bereit(region, bild, rgb, tab))
        return 0;
    EinDurchlauf(false);
    ZwischenzeilenRGB(true);
    return 1;
}

int HFFarbinterpolationF005::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb,
                                               const uint16_t* tab)
{
    if (!Bereit(region, bild, rgb, tab))
        return 0;
    // The smoothing of the green samples is the sole difference from F004.
    EinDurchlauf(true);
    ZwischenzeilenRGB(true);
    return 1;
}
