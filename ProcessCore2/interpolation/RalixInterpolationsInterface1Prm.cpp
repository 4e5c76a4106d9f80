/*
 * Keeps the parameter records of the interpolation facade and moves them between callers,
 * algorithm objects and parameter lists. BlockIndex turns an id into a position that the constant
 * table kBloecke and the live records in bloecke share, and most other methods start from it.
 * StandardWerte fills the records without passing them on; SetzePrmWerte stores a caller's values
 * and then has Weitergeben hand the record to the searches, corrections and filters that take it.
 * Ids without a record are served by a second switch in SetzePrmWerte and HolePrmWerte. The list
 * operations file, load and remove records by id and variant.
 */
#include "RalixInterpolationsInterface1.h"

#include "ParamBlocks.h"

#include <algorithm>
#include <functional>

namespace {

// Answered by PrmName and PrmStandardName for an id without a block, so that the caller's buffer
// is still filled.
constexpr const char* kUnbekannt = "ID_UNBEKANNT_PRM";
// The module code of this facade in the keys of a parameter list.
constexpr int kModul = 0;

// Blocks written and read by the whole-list operations, in their order.
constexpr int kListenBloecke[] = {1999, 1, 251, 501, 2000, 4001, 7001, 5001, 6001, 11001, 18001, 19001, 20001, 23001};

// The ids that PrmBlockIds reports; callers have always received 19001
// twice and no 17001, so the list stays as it is.
constexpr int kBlockIds[] = {1,     251,   501,   2000,  3001,  1999,  4001,  7001,  5001,  6001,
                             11001, 12001, 13001, 14001, 18001, 19001, 20001, 19001, 21001, 23001};

// A run of algorithm numbers with both ends included: {9, 11} stands for 9, 10 and 11, and {5, 5}
// for 5 alone.
struct Bereich {
    int von;
    int bis;
};

// Ties a block id to its runs. The runs are only pointed to, so they must be static arrays like
// the ones below.
struct NummernListe {
    int id;
    const Bereich* bereiche;
    int anzahl;
};

constexpr Bereich kNr1[] = {{2, 3}, {5, 5}, {7, 7}, {9, 11}};
constexpr Bereich kNr251[] = {{252, 254}, {256, 261}};
constexpr Bereich kNr501[] = {{503, 509}};
constexpr Bereich kNr2000[] = {{2015, 2015}, {2018, 2018}, {2027, 2027}, {2031, 2032}, {2034, 2038},
                               {2041, 2044}, {2105, 2105}, {2109, 2109}, {2113, 2113}, {2116, 2117},
                               {2119, 2120}, {2131, 2133}, {2202, 2205}, {2302, 2305}};
constexpr Bereich kNr6001[] = {{6002, 6022}};
constexpr Bereich kNr7001[] = {{7002, 7003}};
constexpr Bereich kNr11001[] = {{11002, 11015}, {11102, 11102}};
constexpr Bereich kNr12001[] = {{12002, 12009}};
constexpr Bereich kNr14001[] = {{14002, 14003}};
constexpr Bereich kNr17001[] = {{17002, 17007}};
constexpr Bereich kNr19001[] = {{19002, 19003}};
constexpr Bereich kNr20001[] = {{20002, 20003}};
constexpr Bereich kNr21001[] = {{21002, 21008}, {21103, 21111}, {21203, 21211},
                                {21303, 21311}, {21403, 21413}, {21510, 21513}};
constexpr Bereich kNr22001[] = {{22002, 22002}};

// Taking the array by reference keeps its length N in the type, so the count follows when a run is
// added to one of the arrays above.
template <std::size_t N>
constexpr NummernListe Liste(int id, const Bereich (&b)[N])
{
    return NummernListe{id, b, int(N)};
}

// AlgorithmenNummern stops at the first entry with the wanted id, so an id may stand here only
// once. Ids without a record, 17001 and 22001, are listed too.
constexpr NummernListe kNummern[] = {
    Liste(1, kNr1),         Liste(251, kNr251),     Liste(501, kNr501),     Liste(2000, kNr2000),
    Liste(6001, kNr6001),   Liste(7001, kNr7001),   Liste(11001, kNr11001), Liste(12001, kNr12001),
    Liste(14001, kNr14001), Liste(17001, kNr17001), Liste(19001, kNr19001), Liste(20001, kNr20001),
    Liste(21001, kNr21001), Liste(22001, kNr22001),
};

// Sample values are 16-bit: a largest value outside 1 .. 65535 would make
// every clamp and table size of the algorithm objects meaningless.
[[nodiscard]] bool GwMaxGueltig(int v)
{
    return v >= 1 && v <= 65535;
}

} // namespace

// Each row holds the id, the standard name and the numbers of ints and doubles in use. A row's
// position is also the position of its record in bloecke, and the two counts bound what
// SetzePrmWerte and HolePrmWerte copy. A larger count therefore makes callers' buffers too short
// unless they ask PrmGroesse first.
const RalixInterpolationsInterface1::BlockInfo RalixInterpolationsInterface1::kBloecke[kAnzahlBloecke] = {
    {1, "ID_BLEMISH_SUCHE_PRM", 5, 11},
    {251, "ID_BLEMISH_SUCHE_BLK_PRM", 25, 3},
    {501, "ID_BLEMISH_KORREKTUR_PRM", 4, 1},
    {1999, "ID_RLI_ALLGEMEIN_PRM", 3, 3},
    {2000, "ID_BMINTERPOLATION_PRM", 10, 1},
    {3001, "ID_HFINTERPOLATION_PRM", 1, 0},
    {4001, "ID_SIEBMOIREFILTER_PRM", 8, 0},
    {5001, "ID_BINNING_INTERPOLATION_PRM", 6, 0},
    {6001, "ID_NOISEFILTER_PRM", 40, 6},
    {7001, "ID_BPMOIREFILTER_PRM", 4, 0},
    {11001, "ID_SCHAERFEFILTER_PRM", 14, 0},
    {12001, "ID_FARBENTSAETTIGUNG_PRM", 0, 9},
    {13001, "ID_ENTSCHMIERUNG_PRM", 1, 3},
    {14001, "ID_RGB_DYNAMIK_PRM", 0, 5},
    {18001, "ID_PROCESSING_PRM", 18, 0},
    {19001, "ID_VERZEICHNUNG_PRM", 3, 20},
    {20001, "ID_HDRI_PRM", 1, 2},
    {21001, "ID_BMINTERPOLATION_PLUS_PRM", 6, 12},
    {23001, "ID_LNC_PRM", 1, 1},
};

// Answers the position in kBloecke and bloecke, or -1 for an id that reaches no block. For example
// 7 becomes 1 and answers 0, 505 becomes 501 and answers 2, and 2015 answers -1. Callers that
// index with the result unchecked must pass an id known to be in the table.
int RalixInterpolationsInterface1::BlockIndex(int id)
{
    // Several ids address one block: the search, blinking-search,
    // correction and binning numbers reach their family's block.
    switch (id) {
    case 2: case 5: case 7: case 9: case 10: id = 1; break;
    case 252: case 253: case 254: id = 251; break;
    case 5003: id = 5001; break;
    default:
        if (id >= 503 && id <= 509)
            id = 501;
        break;
    }
    for (int k = 0; k < kAnzahlBloecke; ++k)
        if (kBloecke[k].id == id)
            return k;
    return -1;
}

// Brings all records back to their defaults: everything is cleared first, then the listed values
// are laid over the zeros. The algorithm objects are not told here, since Weitergeben is not
// called.
void RalixInterpolationsInterface1::StandardWerte()
{
    for (int k = 0; k < kAnzahlBloecke; ++k) {
        PrmBlock& b = bloecke[k];
        std::fill(std::begin(b.i), std::end(b.i), 0);
        std::fill(std::begin(b.d), std::end(b.d), 0.0);
        paramblocks::CopyName(b.name, kBloecke[k].name);
        b.geaendert = false;
    }
    // Writes the given values from the start of the record and leaves the rest at zero. The lists
    // are not checked against the record, so the id must have a block and the lists must fit it.
    // Blocks 19001 and 21001 get no call and stay all zero.
    auto setze = [this](int id, std::initializer_list<int> iw, std::initializer_list<double> dw) {
        PrmBlock& b = bloecke[BlockIndex(id)];
        std::copy(iw.begin(), iw.end(), b.i);
        std::copy(dw.begin(), dw.end(), b.d);
    };
    setze(1, {10000, 10, 0, 1, 10}, {20, 20, 10, 40, 10, 40, 20, 2, 10, 2, 10});
    // Ints 18 to 20 feed the four-exposure search: its own defaults.
    setze(251, {1, 300, -300, 500, -300, 250, 0, 0, 0, 100, 500, 1, 1, 5, 5, 2, 8, 8, 20, 4, 2, 259, 509, 1000, 1},
          {0.5, 0.5, 0.5});
    setze(501, {0, 0, 0, 0}, {0});
    setze(1999, {0x3fff, 50, 0}, {1.0, 1.0, 1.0});
    setze(2000, {0, 0, 2000, 100, 2, 1, 100, 1, 0, 2}, {0.8});
    setze(3001, {1}, {});
    // Two sets of four thresholds, alike at first; ids 4002 and 4008 replace the first and the
    // second set separately.
    setze(4001, {200, 400, 4000, 5000, 200, 400, 4000, 5000}, {});
    setze(5001, {5, 0, 1, 1, 1, 1}, {});
    // The noise filters' own construction defaults: connected mean (window,
    // ramp, fraction, ramp fraction), SUSAN (mode, radius, brightness
    // threshold), the LM filters' twelve parameters, three thresholds,
    // second iteration count and root tables, and the diffusion denoiser
    // (iterations, precision, distance, reserved value, tables, separate
    // greens; step and threshold).
    setze(6001, {5,   0,   1,   3,   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 128, 128, 128, 0,
                 1,   8,   1,   2,   1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256, 6, 6,   0,   0},
          {0.01, 0.05, 350.0, 0.22, 12.0, 0.0});
    setze(7001, {1, 20, 50, 400}, {});
    setze(11001, {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 256, 256, 6, 6}, {});
    setze(12001, {}, {10, 10, 10, 0.5, 2, 0, 2, 0.5, 3});
    setze(13001, {7}, {100, 197.5, 42});
    setze(14001, {}, {0.125, 0.5, 0.2989, 0.5866, 0.1145});
    setze(18001, {2133, 6009, 11013, 7003, 14003, 12009, 259, 509, 19003, 17006, 20002, 262, 22002, 22002, 22002,
                  21404, 11, 23002},
          {});
    setze(20001, {3}, {0.4, 0.2});
    setze(23001, {1}, {0.125});
    // These blocks count as changed from the start, although they hold defaults; for the others
    // PrmGeaendert answers false until values are set.
    for (int id : {1999, 2000, 3001, 6001, 11001, 12001, 13001, 14001, 18001, 21001})
        bloecke[BlockIndex(id)].geaendert = true;

    // The two switches mirror ints 2 and 3 of block 1 and must follow whenever that record is
    // written. With the defaults 0 and 1 the first ends up off and the second on.
    const PrmBlock& b1 = bloecke[BlockIndex(1)];
    spaltenSucheAn = b1.i[2] != 0;
    clusterSucheAn = b1.i[3] != 0;
}

// Hands a stored record to the objects that work with it. The id must be a block's own id, not an
// alias: 7 would find the record of block 1 but match no case. Blocks without a case are only
// stored.
void RalixInterpolationsInterface1::Weitergeben(int id)
{
    const PrmBlock& b = bloecke[BlockIndex(id)];
    switch (id) {
    case 5001:
        binning.SchrittweiteSetzen(b.i[0]);
        break;
    case 1:
        punktSuche2.SetParameter(b.i);
        punktSuche4.SetParameter(b.i, b.d);
        // The searches held by pointer may be absent; those are skipped.
        if (clusterSuche1)
            clusterSuche1->SetzeParameter(b.i, b.d);
        // This search takes only the tail of the doubles, from number 6 on; with the defaults that
        // is 20, 2, 10, 2, 10.
        nlpSuche.SetParameter(b.d + 6);
        // Percentages become fractions inside the searches.
        for (BlemishClusterSuche3* s : {static_cast<BlemishClusterSuche3*>(clusterSuche3.get()),
                                        static_cast<BlemishClusterSuche3*>(clusterSuche4.get()),
                                        static_cast<BlemishClusterSuche3*>(clusterSuche5.get()),
                                        static_cast<BlemishClusterSuche3*>(clusterSuche6.get())})
            if (s)
                s->SetzeParameter(b.i, b.d);
        // The column searches only store the values and answer 1.
        if (spaltenSuche1)
            static_cast<void>(spaltenSuche1->SetParameter(b.i, b.d));
        if (spaltenSuche2)
            static_cast<void>(spaltenSuche2->SetParameter(b.i, b.d));
        break;
    case 251:
        // The list needs one pointer type, so each search is cast to the shared base class, whose
        // SetParameter is then called.
        for (BlemishBlinkerSuche001* s : {static_cast<BlemishBlinkerSuche001*>(&blinker001),
                                          static_cast<BlemishBlinkerSuche001*>(&blinker002),
                                          static_cast<BlemishBlinkerSuche001*>(&blinker003),
                                          static_cast<BlemishBlinkerSuche001*>(&blinker005)})
            s->SetParameter(b.i);
        blinkerA001.SetParameter(b.i);
        blinkerA002.SetParameter(b.i);
        blinkerB001.SetParameter(b.i);
        break;
    case 501:
        korrektur2.SetOffset(b.i[0], b.i[1]);
        korrektur003.SetOffset(b.i[0], b.i[1]);
        korrektur007.SetOffset(b.i[0], b.i[1]);
        dsKorrektur000.SetOffset(b.i[0], b.i[1]);
        dsKorrektur004.SetOffset(b.i[0], b.i[1]);
        {
            int iw[4] = {b.i[0], b.i[1], b.i[2], b.i[3]};
            double dw[1] = {b.d[0]};
            clusterKorrektur.SetzeParameter(iw, dw);
            clusterGlaettung.SetzeParameter(iw);
        }
        rgbKorrektur000.SetOffset(b.i[0], b.i[1]);
        rgbKorrektur001.SetOffset(b.i[0], b.i[1]);
        rgbDSKorrektur000.SetOffset(b.i[0], b.i[1]);
        rgbDSKorrektur003.SetOffset(b.i[0], b.i[1]);
        break;
    case 6001:
        // The largest value passed is the one valid at this moment. A later change through 1999 or
        // 2001 does not come by here, so RauschFilterLauf sets either filter again before using
        // it; both places must pass the same fields in the same order.
        zusammenhangsMittel.SetParameter(GwMax(), b.d[0], b.i[0], b.i[1] != 0, b.d[1]);
        susan.SetParameter(GwMax(), b.i[2], b.d[2], b.i[3]);
        break;
    case 2000:
        // The smoothings take any values, clamped: nothing to refuse.
        static_cast<void>(farbGlaettung001.SetzeParameter(b.i, b.d));
        static_cast<void>(farbGlaettung002.SetzeParameter(b.i, b.d));
        randModus = b.i[8];
        break;
    case 4001:
        // Ints 0-3 are the thresholds of four sieve filters; 007 reads its own
        // from ints 4-7 of the record.
        rgbMoire002.SetParameter(b.i);
        rgbMoire003.SetParameter(b.i);
        rgbMoire005.SetParameter(b.i);
        rgbMoire006.SetParameter(b.i);
        rgbMoire007.SetParameter(b.i);
        break;
    default:
        break;
    }
}

bool RalixInterpolationsInterface1::PrmGeaendert(int id) const
{
    const int k = BlockIndex(id);
    return k >= 0 && bloecke[k].geaendert;
}

// Stores a caller's values. Every path returns 0, so the answer does not tell a stored record from
// a refused call or an unknown id.
int RalixInterpolationsInterface1::SetzePrmWerte(int id, const int* iWerte, const double* dWerte)
{
    const int k = BlockIndex(id);
    if (k >= 0) {
        const BlockInfo& info = kBloecke[k];
        // Tested before anything is written, so a refused call leaves the record whole. A null
        // pointer is accepted only for a kind the block does not have, such as the ints of 12001.
        if ((info.nI > 0 && !iWerte) || (info.nD > 0 && !dWerte))
            return 0;
        PrmBlock& b = bloecke[k];
        // Kept because the copy overwrites it. In block 1999 an invalid largest value alone is
        // dropped: after the defaults, ints {70000, 60, 0} leave 16383 in place while 60, 0 and
        // the doubles are taken. For other blocks the saved value is not used.
        const int altGwMax = b.i[0];
        std::copy(iWerte, iWerte + info.nI, b.i);
        std::copy(dWerte, dWerte + info.nD, b.d);
        if (info.id == 1999 && !GwMaxGueltig(b.i[0]))
            b.i[0] = altGwMax;
        b.geaendert = true;
        if (info.id == 1) {
            spaltenSucheAn = b.i[2] != 0;
            clusterSucheAn = b.i[3] != 0;
        }
        // Passes the block's own id, since the caller may have used an alias that Weitergeben has
        // no case for.
        Weitergeben(info.id);
        return 0;
    }
    // Reached only by ids without a block: they address a part of some block or values kept
    // outside the records.
    switch (id) {
    case 1001:
        if (iWerte)
            std::copy(iWerte, iWerte + 2, bloecke[BlockIndex(2000)].i);
        break;
    case 1003:
        if (iWerte) {
            // An interval below 1 is raised to 1, and the same number goes to the monitor and to
            // the filters that keep their own, so that they agree.
            ueberwachung.meldeIntervall = std::max(iWerte[0], 1);
            if (familie000)
                familie000->meldeIntervall = ueberwachung.meldeIntervall;
            rgbMoire006.meldeIntervall = ueberwachung.meldeIntervall;
            rgbMoire007.meldeIntervall = ueberwachung.meldeIntervall;
        }
        break;
    case 2001:
        // Sets the largest value alone, leaving the rest of block 1999; a value outside 1 to 65535
        // is ignored.
        if (iWerte && GwMaxGueltig(iWerte[0])) {
            bloecke[BlockIndex(1999)].i[0] = iWerte[0];
            bloecke[BlockIndex(1999)].geaendert = true;
        }
        break;
    case 4002:
        if (iWerte) {
            std::copy(iWerte, iWerte + 4, bloecke[BlockIndex(4001)].i);
            Weitergeben(4001);
        }
        break;
    case 4008:
        if (iWerte) {
            // Replaces ints 4 to 7 only. Weitergeben then passes the whole record again, so the
            // filters reading ints 0 to 3 get their unchanged values once more.
            std::copy(iWerte, iWerte + 4, bloecke[BlockIndex(4001)].i + 4);
            Weitergeben(4001);
        }
        break;
    case 8001:
        if (iWerte) {
            std::copy(iWerte, iWerte + 2, prm8001);
            sigmaMoire003.SetParameter(prm8001);
            sigmaMoire004.SetParameter(prm8001);
        }
        break;
    case 16001:
        // Ints and double are taken independently; a null pointer leaves its part as it was.
        if (iWerte)
            std::copy(iWerte, iWerte + 3, prm16001);
        if (dWerte)
            prm16001D = dWerte[0];
        break;
    case 17001:
        if (iWerte)
            std::copy(iWerte, iWerte + 3, prm17001);
        break;
    default:
        break;
    }
    return 0;
}

// Copies values out. Either pointer may be null to leave that kind out; otherwise the buffer must
// hold the block's full count, up to 40 ints for 6001. An unknown id leaves the buffers untouched.
int RalixInterpolationsInterface1::HolePrmWerte(int id, int* iWerte, double* dWerte)
{
    const int k = BlockIndex(id);
    if (k >= 0) {
        const BlockInfo& info = kBloecke[k];
        const PrmBlock& b = bloecke[k];
        if (iWerte)
            std::copy(b.i, b.i + info.nI, iWerte);
        if (dWerte)
            std::copy(b.d, b.d + info.nD, dWerte);
        // Ints 2 and 3 are answered from the switches, not from the record, and so come back as 0
        // or 1: a stored 5 reads as 1.
        if (info.id == 1 && iWerte) {
            iWerte[2] = spaltenSucheAn ? 1 : 0;
            iWerte[3] = clusterSucheAn ? 1 : 0;
        }
        return 0;
    }
    const PrmBlock& b2000 = bloecke[BlockIndex(2000)];
    switch (id) {
    case 1001:
        if (iWerte)
            std::copy(b2000.i, b2000.i + 2, iWerte);
        break;
    case 1003:
        if (iWerte)
            iWerte[0] = ueberwachung.meldeIntervall;
        break;
    case 2001:
        if (iWerte)
            iWerte[0] = GwMax();
        break;
    // This id, 2027 and 2031 read single values of block 2000; SetzePrmWerte has no case for them
    // and ignores them.
    case 2015:
        if (iWerte)
            iWerte[0] = b2000.i[2];
        break;
    case 2027:
        if (dWerte)
            dWerte[0] = b2000.d[0];
        break;
    case 2031:
        if (iWerte)
            iWerte[0] = b2000.i[3];
        break;
    case 4002:
        if (iWerte)
            std::copy(bloecke[BlockIndex(4001)].i, bloecke[BlockIndex(4001)].i + 4, iWerte);
        break;
    case 4008:
        if (iWerte)
            std::copy(bloecke[BlockIndex(4001)].i + 4, bloecke[BlockIndex(4001)].i + 8, iWerte);
        break;
    case 8001:
        if (iWerte)
            std::copy(prm8001, prm8001 + 2, iWerte);
        break;
    case 16001:
        if (iWerte)
            std::copy(prm16001, prm16001 + 3, iWerte);
        if (dWerte)
            dWerte[0] = prm16001D;
        break;
    case 17001:
        if (iWerte)
            std::copy(prm17001, prm17001 + 3, iWerte);
        break;
    default:
        break;
    }
    return 0;
}

// An id without a block answers kMaxInt and kMaxDouble, not the numbers that SetzePrmWerte copies
// for it; for 16001 those are three ints and one double.
int RalixInterpolationsInterface1::PrmGroesse(int id, int* n, int* m)
{
    const int k = BlockIndex(id);
    if (n)
        *n = k >= 0 ? kBloecke[k].nI : kMaxInt;
    if (m)
        *m = k >= 0 ? kBloecke[k].nD : kMaxDouble;
    return 0;
}

// Answers the current name, which SetzePrmName may have changed; PrmStandardName answers the one
// from the table.
int RalixInterpolationsInterface1::PrmName(int id, char* name)
{
    if (!name)
        return 0;
    const int k = BlockIndex(id);
    paramblocks::CopyName(name, k >= 0 ? bloecke[k].name : kUnbekannt);
    return 0;
}

int RalixInterpolationsInterface1::PrmStandardName(int id, char* name)
{
    if (!name)
        return 0;
    const int k = BlockIndex(id);
    paramblocks::CopyName(name, k >= 0 ? kBloecke[k].name : kUnbekannt);
    return 0;
}

int RalixInterpolationsInterface1::SetzePrmName(int id, const char* name)
{
    const int k = BlockIndex(id);
    // A null name puts the standard name back.
    if (k >= 0)
        paramblocks::CopyName(bloecke[k].name, name ? name : kBloecke[k].name);
    return 0;
}

int RalixInterpolationsInterface1::PrmNameZuId(int* id, const char* name)
{
    // Searches the standard names in the table, so a name given through SetzePrmName is not found
    // here.
    if (id)
        *id = paramblocks::IdOfName(kBloecke, &BlockInfo::name, name);
    return 0;
}

// Filing and loading copy the block through the list, and a copy may find no
// memory: that answers 2, the list and the blocks as they were.
int RalixInterpolationsInterface1::SchreibePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    return Geschuetzt([&] {
        if (liste)
            paramblocks::WriteBlock(*this, *liste, kModul, id, variante);
        return 0;
    });
}

int RalixInterpolationsInterface1::SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int variante)
{
    // Stops at the first block that fails and answers its code. Blocks filed before it stay in the
    // list: a failure at 251 leaves 1999 and 1 written.
    for (int id : kListenBloecke)
        if (const int code = SchreibePrmBlock(id, variante, liste); code != 0)
            return code;
    return 0;
}

int RalixInterpolationsInterface1::LesePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    return Geschuetzt([&] {
        if (liste)
            paramblocks::ReadBlock(*this, *liste, kModul, id, variante);
        return 0;
    });
}

int RalixInterpolationsInterface1::LeseAllePrmBloecke(ProzessPrmListe2* liste, int variante)
{
    // As when writing, the first failure ends the loop, and the blocks read before it keep their
    // loaded values.
    for (int id : kListenBloecke)
        if (const int code = LesePrmBlock(id, variante, liste); code != 0)
            return code;
    return 0;
}

int RalixInterpolationsInterface1::LoeschePrmBlock(int id, int variante, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::Remove(*liste, kModul, id, variante);
    return 0;
}

int RalixInterpolationsInterface1::PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* varianten,
                                                     ProzessPrmListe2* liste)
{
    if (!anzahl)
        return 0;
    *anzahl = 0;
    // The count was set to zero above, so a missing list or a missing buffer answers no variants.
    if (liste && varianten)
        *anzahl = paramblocks::Variants(*liste, kModul, id, kapazitaet, varianten);
    return 0;
}

int RalixInterpolationsInterface1::PrmBlockIds(int kapazitaet, int* anzahl, int* ids)
{
    return paramblocks::IdList(kBlockIds, std::identity{}, kapazitaet, anzahl, ids);
}

// Writes out the runs of a block's numbers until the capacity is reached. The id is compared as it
// is, without the aliases of BlockIndex, so 7 finds nothing where 1 does.
int RalixInterpolationsInterface1::AlgorithmenNummern(int id, int kapazitaet, int* anzahl, int* nummern)
{
    int n = 0;
    for (const NummernListe& liste : kNummern) {
        if (liste.id != id)
            continue;
        // With id 1 and capacity 5 the result is 2, 3, 5, 7, 9, and 10 and 11 are cut off. The
        // counter moves only when a number is written, so *anzahl tells how many were delivered,
        // not how many exist, and is 0 for a null buffer.
        for (int b = 0; b < liste.anzahl; ++b)
            for (int v = liste.bereiche[b].von; v <= liste.bereiche[b].bis && n < kapazitaet; ++v)
                if (nummern)
                    nummern[n++] = v;
        break;
    }
    if (anzahl)
        *anzahl = n;
    return 0;
}
