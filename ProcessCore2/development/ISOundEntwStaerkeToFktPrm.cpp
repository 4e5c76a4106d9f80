// ISO and strength table of a processing function.

#include "ISOundEntwStaerkeToFktPrm.h"

#include "ParamBlocks.h"
#include "ProzessPrmListe2.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>

namespace {

// Ints of the serial form of I rows and S columns, in 64 bits so that no
// count a record carries can overflow it.
long long SerienLaenge(long long iso, long long staerken)
{
    // One key and staerken cells for each row, plus the two counts: 3 rows with 2 strengths give
    // (2 + 1) * 3 + 2 = 11 ints.
    return (staerken + 1) * iso + 2;
}

// The longest serial form taken from a caller: a table of a camera's ISO
// settings and strengths is a few hundred cells. The form carries its own
// counts, so counts beyond any real table would size the arrays from a
// caller's mistake.
constexpr long long kMaxSerie = 1 << 20;

} // namespace

ISOundEntwStaerkeToFktPrm::~ISOundEntwStaerkeToFktPrm() = default;

int ISOundEntwStaerkeToFktPrm::SchreibeInListe(ProzessPrmListe2* liste, int variante)
{
    if (!liste)
        return 0;
    int nI = 0, nD = 0;
    // Sizing and copying the table out cannot fail.
    static_cast<void>(SerienGroesse(&nI, &nD));
    // An empty table still stores its two zero counts, so nI is 2 there; SetzeSerie refuses such a
    // form, and whoever reads it back keeps the table it had.
    std::vector<int32_t> serie(std::size_t(std::max(nI, 1)));
    static_cast<void>(HoleSerie(serie.data()));
    paramblocks::Write(*liste, Modul, PrmId, variante, nI, serie.data(), 0, nullptr, Name);
    return 0;
}

int ISOundEntwStaerkeToFktPrm::LeseAusListe(ProzessPrmListe2* liste, int variante)
{
    if (!liste)
        return 0;
    ProzessPrm block;
    if (!paramblocks::Find(*liste, Modul, PrmId, variante, block))
        return 0;
    // The smaller of the stated length and the ints really held bounds the parser, so a block that
    // claims more than it carries is not read past its end.
    const int n = std::min(block.IPrmLen, int(block.IPrm.size()));
    if (n > 0)
        SetzeSerie(block.IPrm.data(), n);
    return 0;
}

int ISOundEntwStaerkeToFktPrm::LoescheInListe(ProzessPrmListe2* liste, int variante)
{
    if (liste)
        paramblocks::Remove(*liste, Modul, PrmId, variante);
    return 0;
}

int ISOundEntwStaerkeToFktPrm::VariantenInListe(int max, int* anzahl, int* varianten, ProzessPrmListe2* liste)
{
    int n = 0;
    if (liste && varianten && max > 0)
        n = paramblocks::Variants(*liste, Modul, PrmId, max, varianten);
    if (anzahl)
        *anzahl = n;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::SetzeSerie(const int32_t* serie)
{
    // Without a length only the counts and kMaxSerie limit the form, so the caller must supply
    // every int the counts announce.
    return SetzeSerie(serie, std::numeric_limits<long long>::max());
}

int ISOundEntwStaerkeToFktPrm::SetzeSerie(const int32_t* serie, long long laenge)
{
    if (!serie || laenge < 2)
        return -1;
    const int32_t iso = serie[0];
    const int32_t staerken = serie[1];
    // The length is compared before any pointer into the form is made: counts 2 and 3 need (3 + 1)
    // * 2 + 2 = 10 ints, so laenge = 9 is refused. The cap also keeps the products below small.
    if (iso < 1 || staerken < 1 || SerienLaenge(iso, staerken) > std::min(laenge, kMaxSerie))
        return -1;
    // Both arrays replaced whole; nothing changes when they cannot be made.
    std::vector<int32_t> werte, zellen;
    try {
        werte.assign(serie + 2, serie + 2 + iso);
        zellen.assign(serie + 2 + iso, serie + 2 + iso + std::size_t(iso) * std::size_t(staerken));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Swaps cannot throw, so arrays and counts change together. StaerkeAuswahl is left alone; if
    // the new table is narrower, HoleWert refuses the stale column.
    IsoWerte.swap(werte);
    Varianten.swap(zellen);
    AnzahlIso = iso;
    AnzahlStaerken = staerken;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::HoleSerie(int32_t* serie)
{
    // No length is passed, so the buffer must hold as many ints as SerienGroesse reports for the
    // present table.
    if (!serie)
        return 0;
    serie[0] = AnzahlIso;
    serie[1] = AnzahlStaerken;
    std::copy(IsoWerte.begin(), IsoWerte.end(), serie + 2);
    std::copy(Varianten.begin(), Varianten.end(), serie + 2 + IsoWerte.size());
    return 0;
}

int ISOundEntwStaerkeToFktPrm::SerienGroesse(int* anzahlInt, int* anzahlDouble)
{
    if (anzahlInt)
        *anzahlInt = int(SerienLaenge(AnzahlIso, AnzahlStaerken));
    if (anzahlDouble)
        *anzahlDouble = 0;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::StaerkeAnfuegen()
{
    if (AnzahlIso < 1 || AnzahlStaerken < 1)
        return -1;
    const int s = AnzahlStaerken;
    // Rows lie back to back, so a wider row moves all the later ones and the cells go into a new
    // array: rows {1, 2} and {3, 4} become 1, 2, 2, 3, 4, 4.
    std::vector<int32_t> zellen(std::size_t(AnzahlIso) * std::size_t(s + 1));
    for (int r = 0; r < AnzahlIso; ++r) {
        const int32_t* alt = Varianten.data() + std::size_t(r) * std::size_t(s);
        int32_t* neu = zellen.data() + std::size_t(r) * std::size_t(s + 1);
        std::copy(alt, alt + s, neu);
        neu[s] = alt[s - 1];
    }
    Varianten.swap(zellen);
    AnzahlStaerken = s + 1;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::StaerkeEntfernen(int spalte)
{
    const int s = AnzahlStaerken;
    // The last remaining column cannot be removed, so a filled table keeps at least one strength.
    if (s < 2 || spalte < 0 || spalte >= s)
        return -1;
    std::vector<int32_t> zellen;
    zellen.reserve(std::size_t(AnzahlIso) * std::size_t(s - 1));
    // Copying in row order closes the gaps: without column 0, rows {1, 2} and {3, 4} leave 2, 4.
    for (int r = 0; r < AnzahlIso; ++r)
        for (int c = 0; c < s; ++c)
            if (c != spalte)
                zellen.push_back(Varianten[std::size_t(r) * std::size_t(s) + std::size_t(c)]);
    Varianten.swap(zellen);
    AnzahlStaerken = s - 1;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::Maximum(int* out)
{
    if (Varianten.empty())
        return -1;
    if (out)
        *out = *std::max_element(Varianten.begin(), Varianten.end());
    return 0;
}

// A null iso gives the single row the key 0. Modul, the selected column and the off switch keep
// their values.
void ISOundEntwStaerkeToFktPrm::Init(int prmId, const char* name, const int32_t* iso)
{
    // The one-cell table is built aside: memory that runs out leaves the
    // table as it was, never its counts new and its cells old.
    std::vector<int32_t> isoWerte(1, iso ? iso[0] : 0), varianten(1, 0);
    paramblocks::CopyName(Name, name ? name : "");
    PrmId = prmId;
    IsoWerte.swap(isoWerte);
    Varianten.swap(varianten);
    AnzahlIso = 1;
    AnzahlStaerken = 1;
}

void ISOundEntwStaerkeToFktPrm::Leeren()
{
    // Swapping with a temporary gives the memory back, which clear() would not promise.
    std::vector<int32_t>().swap(IsoWerte);
    std::vector<int32_t>().swap(Varianten);
    AnzahlIso = 0;
    AnzahlStaerken = 0;
}

// Picks the first row whose key is at least iso, or the last row when all keys are smaller; the
// keys are expected in ascending order. With keys 100, 400 and 1600, ISO 200 gives row 1, ISO 50
// row 0 and ISO 6400 row 2.
int ISOundEntwStaerkeToFktPrm::ZeileFuerIso(int iso, int* zeile) const
{
    if (AnzahlIso < 1 || IsoWerte.empty())
        return -1;
    int r = 0;
    if (IsoWerte[0] < iso) {
        r = AnzahlIso - 1;
        for (int k = 1; k < AnzahlIso; ++k)
            if (IsoWerte[std::size_t(k)] >= iso) {
                r = k;
                break;
            }
    }
    if (zeile)
        *zeile = r;
    return 0;
}

void ISOundEntwStaerkeToFktPrm::SetzeAuswahl(int spalte, int abgeschaltet)
{
    Abgeschaltet = abgeschaltet;
    // A column outside the table leaves the earlier selection in place, while the switch is taken
    // either way.
    if (spalte >= 0 && spalte < AnzahlStaerken)
        StaerkeAuswahl = spalte;
}

int ISOundEntwStaerkeToFktPrm::VarianteFuerIso(int iso, int* variante) const
{
    // The result is 0 even when nothing was written, so a caller that must tell the cases apart
    // presets variante.
    if (Abgeschaltet != 0)
        return 0;
    int zeile = 0;
    if (ZeileFuerIso(iso, &zeile) != 0)
        return 0;
    HoleWert(zeile, StaerkeAuswahl, variante);
    return 0;
}

int ISOundEntwStaerkeToFktPrm::HoleWert(int zeile, int spalte, int* out) const
{
    // Only the counts guard the access, so whoever changes them must also resize Varianten to
    // AnzahlIso * AnzahlStaerken cells. With 3 columns, row 2 and column 1 read cell 2 * 3 + 1 =
    // 7.
    if (zeile < 0 || zeile >= AnzahlIso || spalte < 0 || spalte >= AnzahlStaerken)
        return -1;
    if (out)
        *out = Varianten[std::size_t(zeile) * std::size_t(AnzahlStaerken) + std::size_t(spalte)];
    return 0;
}

int ISOundEntwStaerkeToFktPrm::SetzeWert(int zeile, int spalte, int wert)
{
    if (zeile < 0 || zeile >= AnzahlIso || spalte < 0 || spalte >= AnzahlStaerken)
        return -1;
    Varianten[std::size_t(zeile) * std::size_t(AnzahlStaerken) + std::size_t(spalte)] = wert;
    return 0;
}
