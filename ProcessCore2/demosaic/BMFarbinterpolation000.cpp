/*
 * Runs the frame of a demosaicing in several passes: checks the caller's matrices, derives the
 * working area, narrows it pass by pass, moves the cursors, reports progress and fills borders by
 * mirroring. Uebernehmen stores the arguments and GeometrieInit builds the starting state from
 * them; both answer 0 when a run may go on. Each pass then begins with NaechsterDurchlaufZeiger,
 * which takes its margin off the shared geometry before setting the cursors. Positions in the
 * mosaic (startZeile, startSpalte) and in the work planes (ebeneOben, ebeneLinks) are kept
 * separately but advance together from pass to pass.
 */
#include "BMFarbinterpolation000.h"

#include "Algorithmenbeschreibung.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Half the int range leaves room to add two such results without overflow.
[[nodiscard]] int AlsInt(long long v)
{
    return int(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

// First position at or after pos whose parity is bit (pos may be negative;
// % keeps the dividend's sign, as the cell arithmetic expects).
long long ZellenStart(long long pos, int bit)
{
    // For pos = 5 and bit = 0 this first gives 4, which lies before pos, so it becomes 6; with bit
    // = 1 it gives 5 at once.
    long long s = pos - pos % 2 + bit;
    if (s < pos)
        s += 2;
    return s;
}

// Start and length of the working area along one axis: the region's span
// from 'start' cut to whole cells, moved off negative positions and cut at
// the image's end, keeping the parity of both ends.
void Achse(long long pos, long long anzahl, int bit, long long bildAnzahl, int& start, int& laenge)
{
    // Example: pos 5, anzahl 10, bit 0, image length 12. The start becomes 6, and the length drops
    // from 10 to 8 because 6 + 10 would pass the region's end at 15. The last index 13 is outside
    // the image and moves to 11, so the result is start 6, length 6.
    long long s = ZellenStart(pos, bit);
    long long n = anzahl > 0 ? anzahl - anzahl % 2 : 0;
    while (n > 0 && s + n > pos + anzahl)
        n -= 2;
    long long letzte = s + n - 1;
    // Moves only the start, by an even amount (-3 becomes 1); letzte stays, so the length shrinks
    // accordingly.
    if (s < 0)
        s += 2 * ((-s + 1) / 2);
    if (letzte >= bildAnzahl)
        letzte -= 2 * ((letzte - bildAnzahl) / 2) + 2;
    start = AlsInt(s);
    laenge = AlsInt(std::max(0LL, letzte - s + 1));
}

// Mirror of an index outside [a, a + n) into it, folding back and forth.
[[nodiscard]] inline int Falten(int i, int a, int n)
{
    // One period is a pass through the block and back, with the edge sample repeated. For a = 2, n
    // = 3 the indices 1, 0, -1, -2 map to 2, 3, 4, 4, and 5, 6, 7, 8 map to 4, 3, 2, 2. The result
    // is inside the block for any distance, so strips may be wider than the block.
    const int periode = 2 * n;
    if (i < a) {
        const int m = (a - 1 - i) % periode;
        return m < n ? a + m : a + periode - 1 - m;
    }
    const int m = (i - a - n) % periode;
    return m < n ? a + n - 1 - m : a + m - n;
}

} // namespace

// z0 to z1 and s0 to s1 bound the window to be filled, ends excluded; oben, links, hoehe and
// breite give the block that already holds results. Samples outside the window are left alone.
void EbeneUmBlockSpiegeln(CI2Matrix& ebene, int z0, int z1, int s0, int s1, int oben, int links, int hoehe,
                          int breite)
{
    if (!ebene.data || ebene.rows <= 0 || ebene.columns <= 0)
        return;
    z0 = std::max(z0, 0);
    s0 = std::max(s0, 0);
    z1 = std::min(z1, ebene.rows);
    s1 = std::min(s1, ebene.columns);
    // The block as far as it lies in the window; nothing to mirror from
    // when none of it does.
    const int bz0 = std::max(oben, z0), bz1 = std::min(oben + hoehe, z1);
    const int bs0 = std::max(links, s0), bs1 = std::min(links + breite, s1);
    if (hoehe <= 0 || breite <= 0 || bz0 >= bz1 || bs0 >= bs1)
        return;
    const int h = bz1 - bz0, w = bs1 - bs0;
    const std::ptrdiff_t spalten = ebene.columns;
    auto zeile = [&](int r) { return ebene.data + std::ptrdiff_t(r) * spalten; };
    const std::size_t bytes = std::size_t(w) * sizeof(uint16_t);
    // The rows above and below read only from block rows, which are not written in these loops, so
    // no copy depends on an earlier one.
    for (int r = bz0 - 1; r >= z0; --r)
        std::memcpy(zeile(r) + bs0, zeile(Falten(r, bz0, h)) + bs0, bytes);
    for (int r = bz1; r < z1; ++r)
        std::memcpy(zeile(r) + bs0, zeile(Falten(r, bz0, h)) + bs0, bytes);
    // Columns come second and cover the mirrored rows too; otherwise the window's corners would
    // stay unfilled.
    for (int r = z0; r < z1; ++r) {
        uint16_t* z = zeile(r);
        for (int c = bs0 - 1; c >= s0; --c)
            z[c] = z[Falten(c, bs0, w)];
        for (int c = bs1; c < s1; ++c)
            z[c] = z[Falten(c, bs0, w)];
    }
}

BMFarbinterpolation000::BMFarbinterpolation000() : zeitTabelle(std::make_unique<CTimeTable>())
{
    // Only the variants that report progress set their divisors; the rest
    // count in the unit a run starts with, so totals and rescaling stay
    // defined for them.
    std::fill(std::begin(teilerTabelle), std::end(teilerTabelle), 1000);
}

BMFarbinterpolation000::~BMFarbinterpolation000() = default;

// bottom and right are inclusive, hence the + 1. bereichHoehe and bereichBreite keep the region's
// uncut size for the final mirroring, while arbeitsHoehe and arbeitsBreite hold the cut one that
// the passes reduce further.
void BMFarbinterpolation000::GeometrieBerechnen(const CBereich_Offset& b, const CI2Matrix& m)
{
    bildZeilen = m.rows;
    bildSpalten = m.columns;
    bildZeilen2 = 2 * bildZeilen;
    bildSpalten2 = 2 * bildSpalten;
    bereichOben = b.top;
    bereichLinks = b.left;
    const long long hoehe = static_cast<long long>(b.bottom) - b.top + 1;
    const long long breite = static_cast<long long>(b.right) - b.left + 1;
    bereichHoehe = AlsInt(hoehe);
    bereichBreite = AlsInt(breite);
    Achse(b.top, hoehe, (b.phase >> 1) & 1, m.rows, startZeile, arbeitsHoehe);
    Achse(b.left, breite, b.phase & 1, m.columns, startSpalte, arbeitsBreite);
}

// Each pass loses its margin on both sides: an extent of 64 with margins 2 and 1 leaves 64 - 4 - 2
// = 58.
int BMFarbinterpolation000::RestNachDurchlaeufen(int ausdehnung) const
{
    long long rest = ausdehnung;
    for (int i = 0; i < std::min(durchlaufAnzahl, kMaxDurchlaeufe); ++i)
        rest -= 2LL * randTabelle[i];
    return AlsInt(rest);
}

// Answers 0 when the arguments are usable and 1 otherwise. The pointers are stored even when
// refused, so a 1 must end the run.
int BMFarbinterpolation000::Uebernehmen(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1,
                                        CI2Matrix* a2)
{
    bereich = b;
    bild = m;
    ausgabe[0] = a0;
    ausgabe[1] = a1;
    ausgabe[2] = a2;
    if (!b || !m || !m->data || m->rows <= 0 || m->columns <= 0)
        return 1;
    // a0 comes first in the array, so its null test ends the method before a0->rows is read for
    // the other planes or further down.
    for (CI2Matrix* a : ausgabe)
        if (!a || !a->data || a->rows != a0->rows || a->columns != a0->columns)
            return 1;
    // With the flag set the planes must hold the whole image, otherwise only the region.
    const long long hoehe = b->flag ? m->rows : static_cast<long long>(b->bottom) - b->top + 1;
    const long long breite = b->flag ? m->columns : static_cast<long long>(b->right) - b->left + 1;
    if (hoehe <= 0 || breite <= 0 || a0->rows < hoehe || a0->columns < breite)
        return 1;
    return 0;
}

// Must precede the passes of each run, since they alter the geometry, the divisor and the pass
// counter in place.
int BMFarbinterpolation000::GeometrieInit()
{
    if (!bereich || !bild || !ausgabe[0])
        return 1;
    GeometrieBerechnen(*bereich, *bild);
    eigeneEbenen = false;
    // Row 0 of a work plane corresponds to the region's top row, so a region at 5 with a working
    // start at 6 begins in plane row 1.
    ebeneOben = AlsInt(static_cast<long long>(startZeile) - bereichOben);
    ebeneLinks = AlsInt(static_cast<long long>(startSpalte) - bereichLinks);
    ebeneHoehe = arbeitsHoehe;
    ebeneBreite = arbeitsBreite;
    for (int k = 0; k < 3; ++k)
        arbeitsEbene[k] = ausgabe[k];
    ebeneZeilen = ausgabe[0]->rows;
    ebeneSpalten = ausgabe[0]->columns;
    ebeneZeilen2 = 2 * ebeneZeilen;
    ebeneSpalten2 = 2 * ebeneSpalten;
    fortschrittRest = fortschrittRestStart;
    teiler = 1000;
    durchlauf = 0;
    // The passes read and write only inside the working area and the plane
    // area; both must hold it, and enough of it must survive the passes'
    // margins for the mirrored border to have computed samples to copy.
    if (ebeneOben < 0 || ebeneLinks < 0 || static_cast<long long>(ebeneOben) + ebeneHoehe > ebeneZeilen ||
        static_cast<long long>(ebeneLinks) + ebeneBreite > ebeneSpalten)
        return 1;
    if (RestNachDurchlaeufen(arbeitsHoehe) < 4 || RestNachDurchlaeufen(arbeitsBreite) < 4)
        return 1;
    return 0;
}

// Acts only when the run works in its own planes; after GeometrieInit the work planes are the
// caller's outputs, and nothing is released.
int BMFarbinterpolation000::PufferFreigeben()
{
    if (eigeneEbenen)
        for (OwnedI2Matrix& e : eigeneEbene)
            e.Freigeben();
    return 1;
}

// Also applies to the first pass, with entry 0 of the tables. A margin of 2 turns start 4 and
// height 60 into 6 and 56. Beyond the tables' end it changes nothing.
int BMFarbinterpolation000::NaechsterDurchlauf()
{
    if (durchlauf < 0 || durchlauf >= kMaxDurchlaeufe)
        return 1;
    const int m = randTabelle[durchlauf];
    startZeile += m;
    startSpalte += m;
    ebeneOben += m;
    ebeneLinks += m;
    arbeitsHoehe -= 2 * m;
    arbeitsBreite -= 2 * m;
    ebeneHoehe -= 2 * m;
    ebeneBreite -= 2 * m;
    const int neu = teilerTabelle[durchlauf];
    // The leftover progress is carried into the new unit at the same fraction of a step: 600 of
    // 1000 becomes 300 of 500. The product is formed in 64 bits to avoid overflow.
    if (teiler > 0)
        fortschrittRest = int(static_cast<long long>(fortschrittRest) * neu / teiler);
    teiler = neu;
    ++durchlauf;
    return 1;
}

int BMFarbinterpolation000::NaechsterDurchlaufZeiger()
{
    NaechsterDurchlauf();
    quelleZeile = bild->data + std::ptrdiff_t(startZeile) * bildSpalten + startSpalte;
    // If the margins have used up the height, the end coincides with the start instead of lying
    // before it. Margins take off an even 2 * m, so the height stays even and steps of two rows
    // meet the end exactly.
    quelleEnde = quelleZeile + std::ptrdiff_t(std::max(arbeitsHoehe, 0)) * bildSpalten;
    for (int k = 0; k < 3; ++k)
        ebeneZeile[k] = arbeitsEbene[k]->data + EbenenVersatz(ebeneOben, ebeneLinks);
    return 1;
}

// Reloads the pixel cursors from the row cursors, so it has to follow NaechsterDurchlaufZeiger and
// every NaechstesZeilenpaar.
int BMFarbinterpolation000::ZeilenStart()
{
    quellePixel = quelleZeile;
    quelleZeilenEnde = quelleZeile + arbeitsBreite;
    for (int k = 0; k < 3; ++k)
        ebenePixel[k] = ebeneZeile[k];
    return 1;
}

int BMFarbinterpolation000::NaechstesPixelpaar()
{
    quellePixel += 2;
    for (int k = 0; k < 3; ++k)
        ebenePixel[k] += 2;
    return 1;
}

int BMFarbinterpolation000::NaechstesZeilenpaar()
{
    quelleZeile += bildSpalten2;
    for (int k = 0; k < 3; ++k)
        ebeneZeile[k] += ebeneSpalten2;
    return 1;
}

// The window is the whole plane, so everything around the current plane area is overwritten.
int BMFarbinterpolation000::RandSpiegelung(CI2Matrix* ebene)
{
    if (ebene)
        EbeneUmBlockSpiegeln(*ebene, 0, ebene->rows, 0, ebene->columns, ebeneOben, ebeneLinks, ebeneHoehe,
                             ebeneBreite);
    return 1;
}

// The reduced plane area persists: a second call shrinks it further, until GeometrieInit sets it
// anew.
int BMFarbinterpolation000::BereichVerkleinernUndSpiegeln(int oben, int links, int unten, int rechts)
{
    ebeneOben += oben;
    ebeneLinks += links;
    ebeneHoehe -= oben + unten;
    ebeneBreite -= links + rechts;
    for (CI2Matrix* e : arbeitsEbene)
        RandSpiegelung(e);
    return 1;
}

// Copies the working area from a work plane to its place in the output and mirrors it out to the
// region's edges. It answers 1 whether or not the area fitted, and writes nothing when it did not.
int BMFarbinterpolation000::BildcopyOderRandspiegelung(CI2Matrix* quelle, CI2Matrix* ziel)
{
    if (!quelle || !ziel || !quelle->data || !ziel->data || !bereich)
        return 1;
    // Flagged outputs are addressed in image coordinates, others from the region's corner. With
    // bereichOben = 10 and startZeile = 12 the target row is 12 in the first case and 2 in the
    // second.
    const long long oz = bereich->flag ? bereichOben : 0;
    const long long os = bereich->flag ? bereichLinks : 0;
    const long long zo = oz + startZeile - bereichOben;
    const long long zl = os + startSpalte - bereichLinks;
    const int h = arbeitsHoehe, w = arbeitsBreite;
    const bool passt = h > 0 && w > 0 && zo >= 0 && zl >= 0 && zo + h <= ziel->rows && zl + w <= ziel->columns &&
                       ebeneOben >= 0 && ebeneLinks >= 0 && ebeneOben + h <= quelle->rows &&
                       ebeneLinks + w <= quelle->columns;
    if (!passt)
        return 1;
    // quelle and ziel can be the same plane, as GeometrieInit sets them up, and a row may then be
    // copied onto itself; memmove permits that.
    for (int i = 0; i < h; ++i)
        std::memmove(ziel->data + (zo + i) * ziel->columns + zl,
                     quelle->data + std::ptrdiff_t(ebeneOben + i) * quelle->columns + ebeneLinks,
                     std::size_t(w) * sizeof(uint16_t));
    EbeneUmBlockSpiegeln(*ziel, AlsInt(oz), AlsInt(oz + bereichHoehe), AlsInt(os), AlsInt(os + bereichBreite),
                         int(zo), int(zl), h, w);
    return 1;
}

int BMFarbinterpolation000::BildcopyOderRandspiegelungRGB()
{
    for (int k = 0; k < 3; ++k)
        BildcopyOderRandspiegelung(arbeitsEbene[k], ausgabe[k]);
    return 1;
}

// The first margin counts twice: margins 2, 1, 1 give 2 + 4 = 6. Without passes the result is 0.
int BMFarbinterpolation000::GesamtRand()
{
    const int n = std::clamp(durchlaufAnzahl, 0, kMaxDurchlaeufe);
    int summe = n > 0 ? randTabelle[0] : 0;
    for (int i = 0; i < n; ++i)
        summe += randTabelle[i];
    return summe;
}

// Accounts for one finished row pair. With teiler 1000, width 600 and no remainder, 1200 samples
// make one step and 200 carry over to the next call.
int BMFarbinterpolation000::FortschrittMelden()
{
    fortschrittRest += 2 * ebeneBreite;
    const int t = teiler > 0 ? teiler : 1;
    const int q = fortschrittRest / t;
    schrittZahl += q;
    fortschrittRest %= t;
    const int intervall = meldeIntervall > 0 ? meldeIntervall : 1;
    // Calls back only if this row pair completed a step and the total is a multiple of the
    // interval.
    if (rueckrufArt == 0 || q == 0 || schrittZahl % intervall != 0)
        return 1;
    int antwort = 0;
    if (rueckrufArt == 1 && rueckruf1)
        antwort = rueckruf1(schrittZahl, schrittGesamt, 0);
    else if (rueckrufArt == 2 && rueckruf2)
        antwort = rueckruf2(schrittZahl, schrittGesamt, rueckrufWert);
    // A nonzero answer cancels the run. The own planes are released first because the throw leaves
    // this method at once; the caller has to catch an int.
    if (antwort != 0) {
        PufferFreigeben();
        throw 3;
    }
    return 1;
}

// Only one kind of callback is active: the setter called last decides, and a null pointer switches
// reporting off even if the other kind was set before.
int BMFarbinterpolation000::SetzeFortschrittsFunktion(Fortschrittsfunktion f)
{
    rueckruf1 = f;
    rueckrufArt = f ? 1 : 0;
    return 0;
}

int BMFarbinterpolation000::SetzeFortschrittsFunktionMitWert(Fortschrittsfunktion f)
{
    rueckruf2 = f;
    rueckrufArt = f ? 2 : 0;
    return 0;
}

// Forecasts the number of progress steps by replaying the margins and divisors without touching
// samples. One pass with margin 2 and divisor 1000 over 64 x 64 gives 60 * 60 = 3600, so 3 steps,
// plus 1 makes 4. It overwrites the working area, so GeometrieInit must run afterwards before any
// pass.
int BMFarbinterpolation000::SetzeBereichUndBild(CBereich_Offset* b, CI2Matrix* m)
{
    bereich = b;
    bild = m;
    if (!b || !m)
        return 1;
    GeometrieBerechnen(*b, *m);
    long long h = arbeitsHoehe, w = arbeitsBreite, d = 0, summe = 0;
    const int n = std::clamp(durchlaufAnzahl, 0, kMaxDurchlaeufe);
    const long long erster = std::max(1, teilerTabelle[0]);
    for (int i = 0; i < n; ++i) {
        h = std::max(0LL, h - 2LL * randTabelle[i]);
        w = std::max(0LL, w - 2LL * randTabelle[i]);
        const long long t = std::max(1, teilerTabelle[i]);
        // The remainder of the previous pass is rescaled and added, so partial steps are not lost
        // between passes.
        d = h * w + d * t / erster;
        summe += d / t;
        d %= t;
    }
    return AlsInt(summe + 1);
}

// Takes no parameters: neither pointer is read, so null is fine for both.
int BMFarbinterpolation000::SetzeParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolation000::HoleParameter(int*, double*)
{
    return 1;
}

int BMFarbinterpolation000::Algorithmenbeschreibung(int groesse, int* laenge, char* puffer)
{
    return StandardBeschreibung("BMFarbinterpolation000", groesse, laenge, puffer);
}
