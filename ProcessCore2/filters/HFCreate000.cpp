/*
 * Builds reduced images from a region of a 16-bit image, either by averaging chosen rows or by
 * copying them, while even and odd columns stay separate. An Erzeugung run first stores the
 * pointers through Uebernehmen, then Init clamps the region and sets start, extents and row step.
 * The blocks are then counted and compared with the output's size before the first sample is
 * written. After that a loop moves block through the input and ausZeile through the output, both
 * held as object state, so the single steps depend on Init and BlockStart having run.
 */
#include "HFCreate000.h"

#include <algorithm>
#include <cstring>

// Clamps the region in place, so the caller's CBereich_Offset is changed. bottom and right are
// inclusive, hence the limit of size - 1.
bool HFCreateRahmen::Ausrichten(int flags)
{
    if (!bereich || !ein || !ein->data || !aus || !aus->data || ein->rows < 1 || ein->columns < 1)
        return false;
    zeilen = ein->rows;
    spalten = ein->columns;
    if (bereich->top < 0)
        bereich->top = 0;
    if (bereich->left < 0)
        bereich->left = 0;
    if (bereich->bottom >= zeilen)
        bereich->bottom = zeilen - 1;
    if (bereich->right >= spalten)
        bereich->right = spalten - 1;
    // Bit 1 of flags picks the row parity and bit 0 the column parity: the start is rounded down
    // to even, then the bit is added. With top = 5, flags 0 gives row 4 and flags 2 gives row 5,
    // so the start can lie one before or after the requested edge.
    startZeile = bereich->top - bereich->top % 2 + ((flags >> 1) & 1);
    startSpalte = bereich->left - bereich->left % 2 + (flags & 1);
    ausZeilen = aus->rows;
    ausSpalten = aus->columns;
    ausSpalten2 = 2 * aus->columns;
    return true;
}

// Extents are counted from the aligned start and cut to even numbers, so steps of two never split
// a pair: start 5 and bottom 9 give 5 rows, cut to 4.
void HFCreateRahmen::Umfaenge()
{
    zeilenUmfang = std::max(0, bereich->bottom - startZeile + 1) & ~1;
    spaltenUmfang = std::max(0, bereich->right - startSpalte + 1) & ~1;
    // An odd flag past the image's last column or row leaves one sample less.
    spaltenUmfang = std::min(spaltenUmfang, (spalten - startSpalte) & ~1);
    zeilenUmfang = std::min(zeilenUmfang, (zeilen - startZeile) & ~1);
}

// zeilenProAusgabe is the number of input rows that one output row stands for. With 40 rows, a
// value of 5 and an output of 3 rows, the extent drops to 15.
bool HFCreateRahmen::HalbeBreiteInit(int flags, int zeilenProAusgabe)
{
    if (!Ausrichten(flags))
        return false;
    Umfaenge();
    // The extents shrink to what the output holds, so these variants never
    // refuse an output.
    if (aus->rows < zeilenUmfang / zeilenProAusgabe)
        zeilenUmfang = aus->rows * zeilenProAusgabe;
    if (aus->columns < spaltenUmfang / 2)
        spaltenUmfang = aus->columns * 2;
    return true;
}

// Keeps the pointers without taking ownership; all three must outlive the run. They are stored
// even when the answer is false.
bool HFCreateRahmen::Uebernehmen(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a)
{
    bereich = b;
    ein = e;
    aus = a;
    return b && e && a && e->data && a->data;
}

bool HFCreateRahmen::AusgabeReicht(int bloecke, int zeilenProBlock, int ausgabeSpalten) const
{
    // The product is formed in 64 bits so that a large block count cannot overflow before the
    // comparison.
    return (long long)bloecke * zeilenProBlock <= aus->rows && ausgabeSpalten <= aus->columns;
}

// Counts what HalbeZeile writes and must keep the same loop bound. The bound leaves out the last
// group: an extent of 12 gives 4 samples, not 6.
[[nodiscard]] int HalbeBreite(int spaltenUmfang)
{
    int n = 0;
    for (int c = 0; c < spaltenUmfang - 4; c += 4)
        n += 2;
    return n;
}

namespace {

// Blocks of 'schritt' rows starting at 'start' while below 'ende'.
[[nodiscard]] int AnzahlBloecke(int start, int ende, int schritt)
{
    int n = 0;
    for (int b = start; b < ende; b += schritt)
        ++n;
    return n;
}

// Two output samples per group of four columns from two rows of one phase.
void HalbeZeile(const uint16_t* a, const uint16_t* b, int umfang, uint16_t* ziel)
{
    for (int c = 0, o = 0; c < umfang - 4; c += 4, o += 2) {
        // Columns 0 and 2 of both rows make the first sample, columns 1 and 3 the second; the mean
        // is truncated, so 10, 11, 12 and 14 give 11.
        ziel[o] = uint16_t((unsigned(a[c]) + a[c + 2] + b[c] + b[c + 2]) >> 2);
        ziel[o + 1] = uint16_t((unsigned(a[c + 1]) + a[c + 3] + b[c + 1] + b[c + 3]) >> 2);
    }
}

} // namespace

// --- averaged pairs of rows -------------------------------------------------

int HFCreate000::Init(int flags)
{
    if (!Ausrichten(flags))
        return 0;
    Umfaenge();
    schritt = teiler == 6 ? 12 : 16;
    // Shortening the extent admits only blocks whose rows are all present. With abzug 15 and step
    // 16, 32 rows leave 17 and give two blocks, while 30 rows leave 15 and give one.
    zeilenUmfang -= abzug;
    // Bit 1 reports too few output rows and bit 0 too few columns, measured against the whole
    // image, not the region. Erzeugung ignores this and checks the region's real need with
    // AusgabeReicht.
    return (aus->rows < zeilen / teiler ? 2 : 0) + (aus->columns < spalten ? 1 : 0);
}

// The offsets pair rows 0 with 4 and 9 with 13, each pair of equal parity. They, teiler and abzug
// must be set before the base Init, which reads the last two.
int HFCreate001::Init(int flags)
{
    paare[0] = 0;
    paare[1] = 4;
    paare[2] = 9;
    paare[3] = 13;
    teiler = 8;
    abzug = 15;
    return HFCreate000::Init(flags);
}

int HFCreate000::Bloecke() const
{
    return AnzahlBloecke(startZeile, startZeile + zeilenUmfang, schritt);
}

int HFCreate000::BlockStart()
{
    block = startZeile;
    ausZeile = 0;
    return BlockZeileStart();
}

int HFCreate000::BlockZeileStart()
{
    spalte = 0;
    return 0;
}

// One cell is two columns wide and fills two output rows, one per row pair. Input columns are
// offset by startSpalte, output columns start at 0.
int HFCreate000::ZelleBerechnen()
{
    const int c = startSpalte + spalte;
    for (int k = 0; k < 2; ++k) {
        const uint16_t* a = Zeile(block + paare[2 * k]);
        const uint16_t* b = Zeile(block + paare[2 * k + 1]);
        uint16_t* z = AusZeile(ausZeile + k);
        z[spalte] = uint16_t((unsigned(a[c]) + b[c]) >> 1);
        z[spalte + 1] = uint16_t((unsigned(a[c + 1]) + b[c + 1]) >> 1);
    }
    return 0;
}

int HFCreate000::NaechsteZelle()
{
    spalte += 2;
    return spalte < spaltenUmfang ? 1 : 0;
}

int HFCreate000::NaechsterBlock()
{
    block += schritt;
    ausZeile += 2;
    static_cast<void>(BlockZeileStart());  // cannot fail
    return block < startZeile + zeilenUmfang ? 1 : 0;
}

int HFCreate000::Erzeugung(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a, int flags)
{
    if (!Uebernehmen(b, e, a))
        return -1;
    Init(flags);
    const int bloecke = Bloecke();
    // The loops below work before they test, so an empty region has to leave here; it counts as
    // success with nothing written.
    if (bloecke == 0 || spaltenUmfang < 2)
        return 1;
    if (!AusgabeReicht(bloecke, 2, spaltenUmfang))
        return -1;
    static_cast<void>(BlockStart());  // cannot fail
    do {
        do
            static_cast<void>(ZelleBerechnen());  // cannot fail
        while (NaechsteZelle());
    } while (NaechsterBlock());
    return 1;
}

// --- copied rows ------------------------------------------------------------

int HFCreate002::Init(int flags)
{
    if (!Ausrichten(flags))
        return 0;
    // The even extent guarantees that row block + 1 exists even in a cut-off last block: 6 rows
    // give blocks at 0 and 4, the latter using rows 4 and 5.
    Umfaenge();
    schritt = 4;
    zweite = 1;
    return 1;
}

int HFCreate005::Init(int flags)
{
    HFCreate002::Init(flags);
    // A multiple of four keeps row block + 3 inside when the last step of 8 is only half filled:
    // 12 rows give blocks at 0 and 8, and the last row read is 11.
    zeilenUmfang &= ~3;
    schritt = 8;
    zweite = 3;
    return 1;
}

int HFCreate008::Init(int flags)
{
    HFCreate002::Init(flags);
    // Only whole blocks of ten remain, so row block + 5 is always within the extent.
    zeilenUmfang -= zeilenUmfang % 10;
    schritt = 10;
    zweite = 5;
    return 0;
}

int HFCreate002::Bloecke() const
{
    return AnzahlBloecke(startZeile, startZeile + zeilenUmfang, schritt);
}

int HFCreate002::BlockStart()
{
    block = startZeile;
    ausZeile = 0;
    return 0;
}

int HFCreate002::NaechsterBlock()
{
    block += schritt;
    ausZeile += 2;
    return block < startZeile + zeilenUmfang ? 1 : 0;
}

namespace {

// Columns 4i and 4i + 1: the two colours of the row at half the width.
void Paare(uint16_t* ziel, const uint16_t* quelle, int anzahl)
{
    for (int i = 0; i < anzahl; ++i) {
        ziel[2 * i] = quelle[4 * i];
        ziel[2 * i + 1] = quelle[4 * i + 1];
    }
}

} // namespace

int HFCreate003::PaareKopieren(uint16_t* ziel, const uint16_t* quelle, int anzahl)
{
    Paare(ziel, quelle, anzahl);
    return 0;
}

int HFCreate002::Kopieren(bool halbe)
{
    const int bloecke = Bloecke();
    // Halving keeps two of every four columns and drops an incomplete group: an extent of 10 gives
    // a width of 4, from columns 0, 1, 4 and 5.
    const int breite = halbe ? spaltenUmfang / 4 * 2 : spaltenUmfang;
    if (bloecke == 0 || breite < 2)
        return 1;
    if (!AusgabeReicht(bloecke, 2, breite))
        return -1;
    static_cast<void>(BlockStart());  // cannot fail
    do {
        for (int k = 0; k < 2; ++k) {
            const uint16_t* q = Zeile(block + (k == 0 ? 0 : zweite)) + startSpalte;
            uint16_t* z = AusZeile(ausZeile + k);
            if (halbe)
                Paare(z, q, breite / 2);
            else
                std::memcpy(z, q, sizeof(uint16_t) * std::size_t(breite));
        }
    } while (NaechsterBlock());
    return 1;
}

int HFCreate002::Erzeugung(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a, int flags)
{
    if (!Uebernehmen(b, e, a))
        return -1;
    Init(flags);
    return Kopieren(false);
}

int HFCreate003::Erzeugung(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a, int flags)
{
    if (!Uebernehmen(b, e, a))
        return -1;
    Init(flags);
    return Kopieren(true);
}

int HFCreate005::Erzeugung(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a, int flags)
{
    return HFCreate002::Erzeugung(b, e, a, flags);
}

int HFCreate008::Erzeugung(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a, int flags)
{
    const int status = HFCreate002::Erzeugung(b, e, a, flags);
    // Success is 0 here, not the 1 of the base; refusals pass through unchanged.
    return status < 0 ? status : 0;
}

// --- width halving ----------------------------------------------------------

int HFCreate006::Init(int flags)
{
    if (HalbeBreiteInit(flags, 5))
        schritt = 5;
    return 0;
}

int HFCreate006::Bloecke() const
{
    // The last ten rows start no block: 30 rows give blocks at 0, 5, 10 and 15.
    // BlockZeileBerechnen must stop at the same bound, or the size check would no longer match
    // what is written.
    return AnzahlBloecke(startZeile, startZeile + zeilenUmfang - 10, schritt);
}

int HFCreate006::BlockStart()
{
    block = startZeile;
    ausZeile = 0;
    return 0;
}

int HFCreate006::BlockZeileBerechnen()
{
    if (block >= startZeile + zeilenUmfang - 10)
        return 0;
    HalbeZeile(Zeile(block) + startSpalte, Zeile(block + 2) + startSpalte, spaltenUmfang, AusZeile(ausZeile));
    ++ausZeile;
    // The odd step of 5 flips the row parity, so successive output rows come from alternating
    // phases.
    block += schritt;
    return 1;
}

int HFCreate006::Erzeugung(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a, int flags)
{
    if (!Uebernehmen(b, e, a))
        return -1;
    Init(flags);
    if (!AusgabeReicht(Bloecke(), 1, HalbeBreite(spaltenUmfang)))
        return -1;
    static_cast<void>(BlockStart());  // cannot fail
    while (BlockZeileBerechnen()) {
    }
    return 0;
}

int HFCreate007::Init(int flags)
{
    if (HalbeBreiteInit(flags, 10))
        schritt = 20;
    return 0;
}

int HFCreate007::Bloecke() const
{
    return AnzahlBloecke(startZeile, startZeile + zeilenUmfang - 20, schritt);
}

int HFCreate007::BlockStart()
{
    block = startZeile;
    ausZeile = 0;
    return 0;
}

// Writes the first row of a block and leaves block where it is; BlockZeileBerechnen2 must follow,
// since only that one advances it.
int HFCreate007::BlockZeileBerechnen()
{
    if (block >= startZeile + zeilenUmfang - 20)
        return 0;
    HalbeZeile(Zeile(block + 2) + startSpalte, Zeile(block + 8) + startSpalte, spaltenUmfang, AusZeile(ausZeile));
    ++ausZeile;
    return 1;
}

int HFCreate007::BlockZeileBerechnen2()
{
    // No bound test is needed after a successful BlockZeileBerechnen: its margin of 20 rows also
    // covers block + 17. The odd offsets supply the other row phase.
    HalbeZeile(Zeile(block + 13) + startSpalte, Zeile(block + 17) + startSpalte, spaltenUmfang, AusZeile(ausZeile));
    ++ausZeile;
    block += schritt;
    return 1;
}

int HFCreate007::Erzeugung(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a, int flags)
{
    if (!Uebernehmen(b, e, a))
        return -1;
    Init(flags);
    if (!AusgabeReicht(Bloecke(), 2, HalbeBreite(spaltenUmfang)))
        return -1;
    static_cast<void>(BlockStart());  // cannot fail
    while (BlockZeileBerechnen())
        static_cast<void>(BlockZeileBerechnen2());  // cannot fail
    return 0;
}
