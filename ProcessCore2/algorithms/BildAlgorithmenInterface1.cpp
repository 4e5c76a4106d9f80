/*
 * Keeps the parameter blocks of the image-algorithm facade: their values, names and changed flags,
 * addressed by id and exchangeable with a parameter list. BlockIndex turns an id into a position
 * that is valid both in the constant table kBloecke and in the member array bloecke, so the two
 * have to stay parallel. SetzePrmWerte marks a block when a value differs, and the Fourier and
 * wavelet operations consult that mark before handing settings to their objects. The general block
 * is also mirrored in gwMax, anzahlStreifen and sequentiell, which every setter here updates
 * together with it.
 */
#include "BildAlgorithmenInterface1.h"

#include "ParamBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Fixed description of one block: n integers and m doubles are exchanged with callers, and
// geaendert is the flag the block starts with.
struct BlockInfo {
    int id;
    const char* standardName;
    int n;
    int m;
    bool geaendert;
};

// Table order is the order of the id list and of the whole-list exchange.
constexpr BlockInfo kBloecke[BildAlgorithmenInterface1::kAnzahlBloecke] = {
    {1000, "IDBA_WAVELET_PRM", 2, 0, true},
    {1100, "IDBA_REKURSIVER_TIEFPASS_PRM", 8, 0, true},
    {1200, "IDBA_CLUSTERUNG_PRM", 2, 0, false},
    {1300, "IDBA_FOURIER_PRM", 3, 7, true},
    {1400, "IDBA_LUT_PRM", 2, 40, false},
    {1401, "IDBA_LUT_PRM_2", 2, 40, false},
    {1402, "IDBA_LUT_PRM_3", 2, 40, false},
    {1403, "IDBA_LUT_PRM_4", 2, 40, false},
    {1500, "IDBA_SHADING_PRM", 3, 1, false},
    {1600, "IDBA_TESTBILD_PRM", 24, 16, false},
    {1700, "IDBA_PIXEL_VERDOPPLUNG_PRM", 2, 0, false},
    {1800, "IDBA_BAI_BEREICH_PRM", 5, 0, true},
    {1900, "IDBA_BAI_KREIS_BEREICH_PRM", 4, 0, true},
    {2000, "IDBA_HOUGH_PRM", 2, 0, true},
    {2100, "IDBA_IMX_MEDIAN_PRM", 2, 0, true},
    {2200, "IDBA_ALLGEMEIN_PRM", 3, 0, false},
};
constexpr const char* kUnbekannt = "IDBA_UNBEKANNT_PRM";
// Positions in kBloecke, not ids: 15 is the row with id 2200 and 14 the row with id 2100. They
// have to follow any reordering of the table.
constexpr int kIndexAllgemein = 15;
constexpr int kIndexMedian = 14;
// Module code of this facade's blocks in a parameter list.
constexpr int kModul = 2;

} // namespace

// Ownership passes to the caller; no reference is kept here. The argument is ignored.
BildAlgorithmenInterface1* ErzeugeBildAlgorithmenInterface1(int)
{
    return new BildAlgorithmenInterface1();
}

// bloecke{} zeroes all values first, so whatever the lists below leave out stays 0. The three
// mirror members start with the same 16383, 1 and 0 that the general block receives at the end.
BildAlgorithmenInterface1::BildAlgorithmenInterface1()
    : timeTable(nullptr), bloecke{}, gwMax(16383), anzahlStreifen(1), sequentiell(0)
{
    // Held by a smart pointer until the last statement: if anything in between throws, the
    // destructor does not run, and a raw pointer would leak.
    auto log = std::make_unique<CTimeTable>();
    for (int b = 0; b < kAnzahlBloecke; ++b) {
        paramblocks::CopyName(bloecke[b].name, kBloecke[b].standardName);
        bloecke[b].geaendert = kBloecke[b].geaendert;
    }
    // These helpers write directly into the arrays, so the flags taken from the table survive.
    // They check no bounds: a list must not be longer than the block's array.
    auto setI = [this](int b, std::initializer_list<int> v) { std::copy(v.begin(), v.end(), bloecke[b].iWerte); };
    auto setD = [this](int b, std::initializer_list<double> v) {
        std::copy(v.begin(), v.end(), bloecke[b].dWerte);
    };
    setI(1, {2, 12, 6, 32, 6, 1, 6, 2});
    setI(2, {1000, 16});
    setI(3, {1, 0, 0});
    setD(3, {1.0 / 16383.0, 255, 0, 0, 0, 0, 0});
    // The four LUT blocks start alike. Only 11 of their 40 doubles are listed; the other 29 remain
    // 0.
    for (int b = 4; b <= 7; ++b) {
        setI(b, {0, 0});
        setD(b, {1, 1, 1, 0.5, 1, 0, 1, 0, 0.75, 1, 1});
    }
    setI(8, {14, 0, 1});
    setD(8, {99});
    setI(9, {0, 64, 64, 16383, 0, 144, -1, -1, 16, 256, 32, 0, 32, 16, 16, 0, 1, 16, 16, 100, 0, 0, 4, 8});
    setD(9, {0, 0, 512, 12288, 0, 16383, 512, 512, 128, 128, 128, 0, 4, 8, -4, 4});
    setI(10, {1, 0});
    setI(11, {0, 0, 2, 2, 0});
    setI(12, {0, 0, 2, 2});
    // 256 angles and 16 fractional bits, which HoughEinrichten compares with the tables it has.
    setI(13, {256, 16});
    setI(14, {0, 600});
    setI(kIndexAllgemein, {16383, 1, 0});
    timeTable = log.release();
}

// The working objects go before the time table is deleted. Resetting one that was never created
// does nothing.
BildAlgorithmenInterface1::~BildAlgorithmenInterface1()
{
    tiefpassReferenz.Freigeben();
    tiefpassBild.Freigeben();
    hough.reset();
    tiefpass.reset();
    wavelet.reset();
    fourier.reset();
    delete timeTable;
}

// Linear search; -1 for an unknown id, which callers have to test before indexing.
int BildAlgorithmenInterface1::BlockIndex(int id)
{
    for (int b = 0; b < kAnzahlBloecke; ++b)
        if (kBloecke[b].id == id)
            return b;
    return -1;
}

int BildAlgorithmenInterface1::Version(int* major, int* minor, int* build)
{
    if (major)
        *major = 3;
    if (minor)
        *minor = 34;
    if (build)
        *build = 1;
    return 0;
}

int BildAlgorithmenInterface1::Reserviert()
{
    return 0;
}

// A null array skips its half; otherwise iWerte must hold n and dWerte m values for this id. The
// flag is only ever set here, so resending equal values neither marks nor unmarks a block. An
// unknown id also answers 0.
int BildAlgorithmenInterface1::SetzePrmWerte(int id, const int* iWerte, const double* dWerte)
{
    const int b = BlockIndex(id);
    if (b < 0)
        return 0;
    PrmBlock& blk = bloecke[b];
    if (iWerte)
        for (int i = 0; i < kBloecke[b].n; ++i)
            if (blk.iWerte[i] != iWerte[i]) {
                blk.iWerte[i] = iWerte[i];
                blk.geaendert = true;
            }
    if (dWerte)
        for (int i = 0; i < kBloecke[b].m; ++i)
            // Ordered comparison: an equal value and a NaN both leave the block as it is.
            if (dWerte[i] < blk.dWerte[i] || dWerte[i] > blk.dWerte[i]) {
                blk.dWerte[i] = dWerte[i];
                blk.geaendert = true;
            }
    // Runs even when nothing differed; it reads from the block, so a null iWerte simply copies the
    // stored values again.
    if (b == kIndexAllgemein) {
        gwMax = blk.iWerte[0];
        anzahlStreifen = blk.iWerte[1];
        sequentiell = blk.iWerte[2];
    }
    return 0;
}

// The caller's arrays need room for the sizes PrmGroesse reports. An unknown id leaves them
// untouched and still answers 0.
int BildAlgorithmenInterface1::HolePrmWerte(int id, int* iWerte, double* dWerte)
{
    const int b = BlockIndex(id);
    if (b < 0)
        return 0;
    if (iWerte)
        std::copy(bloecke[b].iWerte, bloecke[b].iWerte + kBloecke[b].n, iWerte);
    if (dWerte)
        std::copy(bloecke[b].dWerte, bloecke[b].dWerte + kBloecke[b].m, dWerte);
    return 0;
}

// Writes the member and the block together so that HolePrmWerte and GetGwMax agree. The value is
// not range-checked, and no flag is set, as PrmGeaendert ignores the general block.
int BildAlgorithmenInterface1::SetGwMax(int wert)
{
    gwMax = wert;
    bloecke[kIndexAllgemein].iWerte[0] = wert;
    return 0;
}

int BildAlgorithmenInterface1::GetGwMax(int* wert)
{
    if (wert)
        *wert = gwMax;
    return 0;
}

int BildAlgorithmenInterface1::SetAnzahlThreads(int anzahl)
{
    anzahlStreifen = anzahl;
    bloecke[kIndexAllgemein].iWerte[1] = anzahl;
    return 0;
}

int BildAlgorithmenInterface1::GetAnzahlThreads(int* anzahl)
{
    if (anzahl)
        *anzahl = anzahlStreifen;
    return 0;
}

int BildAlgorithmenInterface1::PrmGeaendert(int id)
{
    const int b = BlockIndex(id);
    // The median and general blocks keep no meaningful flag.
    if (b < 0 || b == kIndexMedian || b == kIndexAllgemein)
        return 0;
    return bloecke[b].geaendert ? 1 : 0;
}

int BildAlgorithmenInterface1::PrmGeaendertLoeschen(int id)
{
    const int b = BlockIndex(id);
    if (b >= 0 && b != kIndexMedian && b != kIndexAllgemein)
        bloecke[b].geaendert = false;
    return 0;
}

int BildAlgorithmenInterface1::PrmGroesse(int id, int* n, int* m)
{
    const int b = BlockIndex(id);
    // An unknown id gets 24 and 40, the largest n and m in the table, so buffers sized by the
    // answer would hold any block.
    if (n)
        *n = b < 0 ? 24 : kBloecke[b].n;
    if (m)
        *m = b < 0 ? 40 : kBloecke[b].m;
    return 0;
}

int BildAlgorithmenInterface1::PrmName(int id, char* name)
{
    const int b = BlockIndex(id);
    // Gives the current name, which SetzePrmName may have replaced; PrmStandardName always reads
    // the table.
    if (name)
        paramblocks::CopyName(name, b < 0 ? kUnbekannt : bloecke[b].name);
    return 0;
}

int BildAlgorithmenInterface1::PrmStandardName(int id, char* name)
{
    const int b = BlockIndex(id);
    if (name)
        paramblocks::CopyName(name, b < 0 ? kUnbekannt : kBloecke[b].standardName);
    return 0;
}

int BildAlgorithmenInterface1::SetzePrmName(int id, const char* name)
{
    const int b = BlockIndex(id);
    // A null name restores the default from the table.
    if (b >= 0)
        paramblocks::CopyName(bloecke[b].name, name ? name : kBloecke[b].standardName);
    return 0;
}

int BildAlgorithmenInterface1::PrmNameZuId(int* id, const char* name)
{
    // Looks through the default names only, so a name given by SetzePrmName is not considered.
    if (id)
        *id = paramblocks::IdOfName(kBloecke, &BlockInfo::standardName, name);
    return 0;
}

int BildAlgorithmenInterface1::SchreibePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::WriteBlock(*this, *liste, kModul, id, variante);
    return 0;
}

int BildAlgorithmenInterface1::SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int variante)
{
    // Every block answers 0; a list without room throws, and that reaches the caller.
    for (const BlockInfo& info : kBloecke)
        static_cast<void>(SchreibePrmBlock(info.id, variante, liste));
    return 0;
}

int BildAlgorithmenInterface1::LesePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::ReadBlock(*this, *liste, kModul, id, variante);
    return 0;
}

int BildAlgorithmenInterface1::LeseAllePrmBloecke(ProzessPrmListe2* liste, int variante)
{
    // Every block answers 0: a block the list lacks keeps its values.
    for (const BlockInfo& info : kBloecke)
        static_cast<void>(LesePrmBlock(info.id, variante, liste));
    return 0;
}

int BildAlgorithmenInterface1::LoeschePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::Remove(*liste, kModul, id, variante);
    return 0;
}

int BildAlgorithmenInterface1::PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* varianten,
                                                 ProzessPrmListe2* liste)
{
    // Without a counter nothing is done at all. Otherwise it is zeroed first, so a missing list or
    // variant array reports 0 variants.
    if (!anzahl)
        return 0;
    *anzahl = 0;
    if (liste && varianten)
        *anzahl = paramblocks::Variants(*liste, kModul, id, kapazitaet, varianten);
    return 0;
}

int BildAlgorithmenInterface1::PrmIdListe(int kapazitaet, int* anzahl, int* ids)
{
    return paramblocks::IdList(kBloecke, [](const BlockInfo& info) { return info.id; }, kapazitaet, anzahl, ids);
}

// ------------------------------------------------------------------ misc

CTimeTable* BildAlgorithmenInterface1::GetTimeTable()
{
    return timeTable;
}

// Compares rows and columns only, not the pixels; a null on either side counts as different and
// answers 0.
int BildAlgorithmenInterface1::GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->rows == b->rows && a->columns == b->columns ? 1 : 0;
}

int BildAlgorithmenInterface1::GleicheGroesse2(const CI2Matrix* a, const CI2Matrix* b)
{
    return GleicheGroesse(a, b);
}
