/*
 * Moves the object's colour settings into and out of a parameter list, as blocks of ints and
 * doubles filed under module, id and index. On writing, PrmGroesse sizes a block, HolePrmWerte
 * fills it and SchreibePrmBlock replaces the entry with the same key. On reading, LesePrmBlock
 * lays the stored values over the current ones and passes the mix to SetzePrmWerte, which checks
 * it and assigns the members. The layout of a block is spelled out in several switches that have
 * to agree. The methods ending in EigeneListe do the same on the list kept by SetzeEigeneListe.
 */
#include "RalixFarbmanagementInterface1.h"

#include "ParamBlocks.h"
#include "ProzessPrm.h"
#include "ProzessPrmListe.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Indexed by block id. PrmNameZuId searches these strings and SetzePrmName falls back on them, so
// changing an entry also changes which id a name resolves to.
const char* const kStandardNamen[RalixFarbmanagementInterface1::kBloecke] = {
    "IDFM_SPEKTREN_AUSWAHL_PRM", "IDFM_XYZ_SPEKTRUM_PRM",     "IDFM_RGB_SPEKTRUM_PRM",
    "IDFM_LICHT_SPEKTRUM_PRM",   "IDFM_FILTER_SPEKTRUM_PRM",  "IDFM_CC_SPEKTREN_PRM",
    "IDFM_KALIBRATION_AUSWAHL_PRM", "IDFM_KALIBRATION_PRM",   "IDFM_XYZ_VEKTOR_PRM",
    "IDFM_RGB_VEKTOR_PRM",       "IDFM_A_VEKTOR_PRM",         "IDFM_LICHT_SPEKTRUM_PLUS_PRM"};
const char* const kUnbekannt = "IDFM_UNBEKANNT_PRM";

// Order of reading and writing: block 3 resets the illuminant scale before
// block 11 sets it.
constexpr int kReihenfolge[RalixFarbmanagementInterface1::kBloecke] = {0, 6, 1, 2, 3, 11, 4, 5, 7, 8, 9, 10};

[[nodiscard]] bool Gueltig(int id)
{
    return id >= 0 && id < RalixFarbmanagementInterface1::kBloecke;
}

// Unpacks 3 * n doubles stored triple after triple, so entry 2 comes from d[6], d[7] and d[8];
// TripelHolen packs them in the same order.
void TripelSetzen(FarbTripelVektor& liste, int n, const double* d)
{
    liste.Init(n);
    // The entries below are written by index and not through Add, so the count has to be set by
    // hand.
    liste.anzahl = n;
    for (int i = 0; i < n; ++i)
        liste.eintraege[i] = FarbTripel(d[3 * i], d[3 * i + 1], d[3 * i + 2]);
}

void TripelHolen(const FarbTripelVektor& liste, int n, double* d)
{
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            d[3 * i + c] = liste.eintraege[i].v[c];
}

// A stored double that does not fit a 16-bit sample saturates.
uint16_t Probe(double d)
{
    // The negated comparison also sends a NaN to 0; converting a NaN or an out-of-range double to
    // uint16_t would be undefined.
    if (!(d > 0.0))
        return 0;
    return d >= 65535.0 ? uint16_t(65535) : uint16_t(d);
}

// Ints and doubles that a variable block's leading ints call for; false when
// those ints describe nothing the facade can hold. ints must hold kopf(id).
[[nodiscard]] bool Bedarf(int id, const int* ints, long long& nI, long long& nD)
{
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 4: {
        // A grid from 380 to 780 in steps of 10 has 41 points, so blocks 1 and 2 need 123 doubles
        // and blocks 3 and 4 need 41. An unusable grid counts 0 points and makes the answer false.
        const int n = RalixFarbmanagementInterface1::GitterAnzahl(ints[0], ints[1], ints[2]);
        nI = 3;
        nD = (id <= 2 ? 3LL : 1LL) * n;
        return n > 0;
    }
    case 5:
        nI = 4;
        // Widened before multiplying, so that two large counts cannot wrap around. The signs are
        // tested separately because two negative counts would give a positive product.
        nD = (long long)ints[0] * ints[1];
        return ints[0] >= 0 && ints[1] >= 0 && nD <= INT_MAX;
    case 8:
    case 9:
        nI = id == 8 ? 4 : 1;
        nD = 3LL * ints[0];
        return ints[0] >= 0 && nD <= INT_MAX;
    case 10:
        // The mask starts at int 10, so 24 mask entries need 34 ints and no doubles.
        nI = 10LL + ints[0];
        nD = 0;
        return ints[0] >= 0 && nI <= INT_MAX;
    default:
        return false;
    }
}

// Leading ints that carry a variable block's counts; 0 for fixed blocks.
[[nodiscard]] int Kopf(int id)
{
    // Block 5 consists of four ints, but columns and rows alone decide its size, hence the 2.
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 4:
        return 3;
    case 5:
        return 2;
    case 8:
    case 9:
    case 10:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Counts start, start + step and so on up to end. An end between two points is not a point itself:
// 380 to 785 by 10 gives 405 / 10 + 1 = 41, the same as 380 to 780. The answer 0 stands for an
// unusable grid.
int RalixFarbmanagementInterface1::GitterAnzahl(int start, int end, int step)
{
    if (step <= 0 || end < start)
        return 0;
    const long long n = ((long long)end - start) / step + 1;
    // The limit lets callers multiply the count by 3 in plain int, as PrmGroesse does for triples.
    return n > INT_MAX / 3 ? 0 : int(n);
}

int RalixFarbmanagementInterface1::SetzePrmIndex(int id, int index)
{
    if (Gueltig(id))
        PrmIndex[id] = index;
    return 0;
}

int RalixFarbmanagementInterface1::SetzePrmWerte(int id, const int* I, const double* D)
{
    if (!Gueltig(id))
        return 0;
    long long nI = 0, nD = 0;
    const int kopf = Kopf(id);
    bool anwenden = true;
    if (kopf > 0)
        anwenden = I && Bedarf(id, I, nI, nD) && (nD == 0 || D);
    else
        anwenden = (id == 11 ? D != nullptr : I != nullptr) && (id != 7 || D);
    if (anwenden) {
        switch (id) {
        case 0:
            std::copy(I, I + 5, SpektrenAuswahl);
            break;
        case 6:
            std::copy(I, I + 4, KalibrierAuswahl);
            break;
        case 1:
            NormStart = I[0], NormEnde = I[1], NormSchritt = I[2];
            TripelSetzen(Normspektralwerte, int(nD / 3), D);
            break;
        case 2:
            RGBStart = I[0], RGBEnde = I[1], RGBSchritt = I[2];
            TripelSetzen(RGBSpektrum, int(nD / 3), D);
            break;
        case 3:
            LichtStart = I[0], LichtEnde = I[1], LichtSchritt = I[2];
            static_cast<void>(Licht.Resize(int(nD)));  // throws when it cannot allocate
            std::copy(D, D + nD, Licht.data.begin());
            LichtSkalierung = 1.0;
            break;
        case 4:
            FilterStart = I[0], FilterEnde = I[1], FilterSchritt = I[2];
            static_cast<void>(Filter.Resize(int(nD)));  // throws when it cannot allocate
            std::copy(D, D + nD, Filter.data.begin());
            break;
        case 5: {
            const int spalten = I[0], zeilen = I[1];
            // A chart without columns or rows releases the matrix; the white index and row count
            // below are still taken over.
            if (nD == 0) {
                TafelSpektren.Freigeben();
            } else {
                // The block stores columns before rows, while Allokieren takes rows first. On
                // failure the break leaves the whole switch, so TafelWeissIndex and TafelZeilen
                // keep their former values.
                if (TafelSpektren->Allokieren(zeilen, spalten) != 0) {
                    TafelSpektren.Freigeben();
                    break;
                }
                for (long long i = 0; i < nD; ++i)
                    TafelSpektren->data[i] = Probe(D[i]);
            }
            TafelWeissIndex = I[2];
            TafelZeilen = I[3];
            break;
        }
        case 7:
            KalibrierNummer = I[0];
            ZielweissKennung = I[1];
            Zielweiss = CIE_XYZ(D[0], D[1], D[2]);
            ZielweissGesetzt = Zielweiss;
            ZielFarbtemperatur = D[3];
            MaskenGewichte = Sensor_RGB(D[4], D[5], D[6]);
            // Called after the block's fields are assigned, so that it works on the new set and
            // not on a mix of old and new.
            AktualisiereMatrizen();
            break;
        case 8:
            Referenzfeld = I[1], TafelKennung = I[2], Tafeltyp = I[3];
            TripelSetzen(XYZVektor, I[0], D);
            break;
        case 9:
            TripelSetzen(RGBVektor, I[0], D);
            break;
        case 10:
            static_cast<void>(Maske.Resize(I[0]));  // throws when it cannot allocate
            std::copy(I + 10, I + 10 + I[0], Maske.data.begin());
            break;
        case 11:
            LichtSkalierung = D[0];
            break;
        }
    }
    // Also reached after a refusal. Values handed in directly are tied to no list index, which -1
    // records.
    static_cast<void>(SetzePrmIndex(id, -1));  // cannot fail
    return 0;
}

// Answers the size for the present state. Where values lie on a grid, the smaller of grid points
// and held entries counts, so HolePrmWerte does not read past the list: 41 grid points with 36
// held triples give 108 doubles.
int RalixFarbmanagementInterface1::PrmGroesse(int id, int* nInts, int* nDoubles)
{
    int ni = 0, nd = 0;
    switch (id) {
    case 0:
        ni = 5;
        break;
    case 6:
        ni = 4;
        break;
    case 1:
        ni = 3, nd = 3 * std::min(GitterAnzahl(NormStart, NormEnde, NormSchritt), Normspektralwerte.anzahl);
        break;
    case 2:
        ni = 3, nd = 3 * std::min(GitterAnzahl(RGBStart, RGBEnde, RGBSchritt), RGBSpektrum.anzahl);
        break;
    case 3:
        ni = 3, nd = std::min(GitterAnzahl(LichtStart, LichtEnde, LichtSchritt), Licht.length);
        break;
    case 4:
        ni = 3, nd = std::min(GitterAnzahl(FilterStart, FilterEnde, FilterSchritt), Filter.length);
        break;
    case 5:
        ni = 4, nd = TafelSpektren->data ? TafelSpektren->rows * TafelSpektren->columns : 0;
        break;
    case 7:
        ni = 2, nd = 7;
        break;
    case 8:
        ni = 4, nd = 3 * XYZVektor.anzahl;
        break;
    case 9:
        ni = 1, nd = 3 * RGBVektor.anzahl;
        break;
    case 10:
        ni = 10 + Maske.length;
        break;
    case 11:
        nd = 1;
        break;
    default:
        // An id out of range gets the largest int count and the largest double count over the
        // blocks, enough for one pair of buffers to serve them in turn. The recursion ends after
        // one level because b is a valid id.
        for (int b = 0; b < kBloecke; ++b) {
            int bi = 0, bd = 0;
            PrmGroesse(b, &bi, &bd);
            ni = std::max(ni, bi);
            nd = std::max(nd, bd);
        }
    }
    if (nInts)
        *nInts = ni;
    if (nDoubles)
        *nDoubles = nd;
    return 0;
}

// The buffer lengths are not passed, so both have to be at least as large as PrmGroesse reports
// for the same state.
int RalixFarbmanagementInterface1::HolePrmWerte(int id, int* I, double* D)
{
    if (!Gueltig(id))
        return 0;
    int ni = 0, nd = 0;
    PrmGroesse(id, &ni, &nd);
    // Tested before the first write, so a missing buffer leaves the other one untouched. A null D
    // is fine for a block without doubles.
    if ((ni > 0 && !I) || (nd > 0 && !D))
        return 0;
    switch (id) {
    case 0:
        std::copy(SpektrenAuswahl, SpektrenAuswahl + 5, I);
        break;
    case 6:
        std::copy(KalibrierAuswahl, KalibrierAuswahl + 4, I);
        break;
    case 1:
        I[0] = NormStart, I[1] = NormEnde, I[2] = NormSchritt;
        TripelHolen(Normspektralwerte, nd / 3, D);
        break;
    case 2:
        I[0] = RGBStart, I[1] = RGBEnde, I[2] = RGBSchritt;
        TripelHolen(RGBSpektrum, nd / 3, D);
        break;
    case 3:
        I[0] = LichtStart, I[1] = LichtEnde, I[2] = LichtSchritt;
        std::copy(Licht.data.begin(), Licht.data.begin() + nd, D);
        break;
    case 4:
        I[0] = FilterStart, I[1] = FilterEnde, I[2] = FilterSchritt;
        std::copy(Filter.data.begin(), Filter.data.begin() + nd, D);
        break;
    case 5:
        // Without matrix data both counts are 0, in line with the 0 doubles from PrmGroesse;
        // setting such a block again releases the matrix.
        I[0] = TafelSpektren->data ? TafelSpektren->columns : 0;
        I[1] = TafelSpektren->data ? TafelSpektren->rows : 0;
        I[2] = TafelWeissIndex, I[3] = TafelZeilen;
        for (int i = 0; i < nd; ++i)
            D[i] = TafelSpektren->data[i];
        break;
    case 7:
        I[0] = KalibrierNummer, I[1] = ZielweissKennung;
        D[0] = Zielweiss.X, D[1] = Zielweiss.Y, D[2] = Zielweiss.Z, D[3] = ZielFarbtemperatur;
        D[4] = MaskenGewichte.R, D[5] = MaskenGewichte.G, D[6] = MaskenGewichte.B;
        break;
    case 8:
        I[0] = XYZVektor.anzahl, I[1] = Referenzfeld, I[2] = TafelKennung, I[3] = Tafeltyp;
        TripelHolen(XYZVektor, nd / 3, D);
        break;
    case 9:
        I[0] = RGBVektor.anzahl;
        TripelHolen(RGBVektor, nd / 3, D);
        break;
    case 10:
        I[0] = Maske.length;
        // The reserved ints carry nothing, but are part of the block's size.
        std::fill(I + 1, I + 10, 0);
        std::copy(Maske.data.begin(), Maske.data.begin() + Maske.length, I + 10);
        break;
    case 11:
        D[0] = LichtSkalierung;
        break;
    }
    return 0;
}

// Blocks 0 and 6 have fixed names. Block 11 answers the name of block 3, so renaming block 3 shows
// in both.
int RalixFarbmanagementInterface1::PrmName(int id, char* name)
{
    if (!name)
        return 0;
    if (id == 0 || id == 6)
        paramblocks::CopyName(name, kStandardNamen[id]);
    else if (id == 11)
        paramblocks::CopyName(name, namen[3]);
    else if (Gueltig(id))
        paramblocks::CopyName(name, namen[id]);
    else
        paramblocks::CopyName(name, kUnbekannt);
    return 0;
}

int RalixFarbmanagementInterface1::PrmStandardName(int id, char* name)
{
    if (name)
        paramblocks::CopyName(name, Gueltig(id) ? kStandardNamen[id] : kUnbekannt);
    return 0;
}

int RalixFarbmanagementInterface1::SetzePrmName(int id, const char* name)
{
    // These three ids have no name of their own to change: PrmName does not look at namen[id] for
    // them.
    if (!Gueltig(id) || id == 0 || id == 6 || id == 11)
        return 0;
    paramblocks::CopyName(namen[id], name ? name : kStandardNamen[id]);
    return 0;
}

// Compares with the standard names, not with those given through SetzePrmName. Without a match *id
// keeps its value and the answer is still 0, so the caller has to preset it to notice.
int RalixFarbmanagementInterface1::PrmNameZuId(int* id, const char* name)
{
    if (!id || !name)
        return 0;
    for (int b : kReihenfolge)
        if (std::strcmp(kStandardNamen[b], name) == 0) {
            *id = b;
            break;
        }
    return 0;
}

int RalixFarbmanagementInterface1::SchreibePrmBlock(int id, int index, ProzessPrmListe* list)
{
    if (!list)
        return 0;
    int ni = 0, nd = 0;
    PrmGroesse(id, &ni, &nd);
    // At least one element each, so that data() points at real storage even for a block without
    // ints, such as 11, or without doubles, such as 0.
    std::vector<int> I(std::max(ni, 1), 0);
    std::vector<double> D(std::max(nd, 1), 0.0);
    static_cast<void>(HolePrmWerte(id, I.data(), D.data()));  // cannot fail
    char name[kNameLaenge];
    PrmName(id, name);
    const int key[3] = {kModul, id, index};
    ProzessPrm block;
    static_cast<void>(block.Set(3, key, ni, I.data(), nd, D.data(), name));  // the block's own counts: accepted
    // Removing comes first so that the old block does not remain in the list beside the new one
    // under the same key.
    static_cast<void>(list->RemoveByKey(3, key));  // an absent block is nothing to remove
    static_cast<void>(list->PushFront(block));  // answers 0, or throws when memory runs out
    static_cast<void>(SetzePrmIndex(id, index));  // cannot fail
    return 0;
}

int RalixFarbmanagementInterface1::SchreibeAllePrmBloecke(ProzessPrmListe* list, int index)
{
    for (int id : kReihenfolge)
        SchreibePrmBlock(id, index, list);
    return 0;
}

// Answers 0 when the block was applied, and 1 when there is no list, no such block or one whose
// counts do not fit. In the second case values, name and index stay unchanged, because the checks
// come before the first assignment.
int RalixFarbmanagementInterface1::LesePrmBlock(int id, int index, ProzessPrmListe* list)
{
    if (!list)
        return 1;
    const int key[3] = {kModul, id, index};
    ProzessPrm block;
    if (list->FindByKey(3, key, block) != 0)
        return 1;
    // Ends the name by force, so that SetzePrmName gets a terminated string whatever the block
    // held.
    block.name[ProzessPrm::kNameSize - 1] = '\0';
    // The smaller of the stated length and the values really held, so the copies below do not run
    // past the block's vectors.
    const int bi = std::min(block.IPrmLen, int(block.IPrm.size()));
    const int bd = std::min(block.DPrmLen, int(block.DPrm.size()));

    // A block whose counts promise more values than it carries would mix
    // its grid with the old values; it is refused as a whole.
    const int kopf = Kopf(id);
    if (kopf > 0) {
        if (bi < kopf)
            return 1;
        std::vector<int> kopfWerte(4, 0);
        int ni = 0, nd = 0;
        PrmGroesse(id, &ni, &nd);
        // Padded to four ints because four are copied below, while block 9 has one and the
        // spectrum blocks have three.
        std::vector<int> aktuell(std::max(ni, 4), 0);
        std::vector<double> aktuellD(std::max(nd, 1), 0.0);
        static_cast<void>(HolePrmWerte(id, aktuell.data(), aktuellD.data()));  // cannot fail
        std::copy(aktuell.begin(), aktuell.begin() + 4, kopfWerte.begin());
        std::copy(block.IPrm.begin(), block.IPrm.begin() + std::min(bi, 4), kopfWerte.begin());
        long long nI = 0, nD = 0;
        // Missing trailing ints are tolerated except in block 10, whose mask lies in the ints. A
        // block 5 with the ints 36 and 25 and 900 doubles passes and keeps the present white index
        // and row count; with 899 doubles it is refused.
        if (!Bedarf(id, kopfWerte.data(), nI, nD) || bd < nD || (id == 10 && bi < nI))
            return 1;
    }

    int ni = 0, nd = 0;
    PrmGroesse(id, &ni, &nd);
    // Large enough for both the present and the stored block, with the present values underneath.
    // A stored block 7 with four doubles thus changes Zielweiss and ZielFarbtemperatur, while the
    // three mask weights keep their values.
    std::vector<int> I(std::max({ni, bi, 1}), 0);
    std::vector<double> D(std::max({nd, bd, 1}), 0.0);
    static_cast<void>(HolePrmWerte(id, I.data(), D.data()));  // cannot fail
    std::copy(block.IPrm.begin(), block.IPrm.begin() + bi, I.begin());
    std::copy(block.DPrm.begin(), block.DPrm.begin() + bd, D.begin());
    SetzePrmName(id, block.name);
    SetzePrmWerte(id, I.data(), D.data());
    // Has to follow SetzePrmWerte, which resets the index to -1.
    static_cast<void>(SetzePrmIndex(id, index));  // cannot fail
    return 0;
}

int RalixFarbmanagementInterface1::LeseAllePrmBloecke(ProzessPrmListe* list, int index)
{
    for (int id : kReihenfolge)
        static_cast<void>(LesePrmBlock(id, index, list));  // a block that is absent or refused is skipped
    return 0;
}

int RalixFarbmanagementInterface1::PrmBloeckeInListeUnsortiert(int id, int capacity, int* count, int* indices,
                                                               ProzessPrmListe* list)
{
    const int n = list && indices ? paramblocks::Variants(*list, kModul, id, capacity, indices) : 0;
    if (count)
        *count = n;
    return 0;
}

int RalixFarbmanagementInterface1::PrmBloeckeInListe(int id, int capacity, int* count, int* indices,
                                                     ProzessPrmListe* list)
{
    // Counted in a local, so that the sort knows the number even when the caller passes no count.
    int n = 0;
    PrmBloeckeInListeUnsortiert(id, capacity, &n, indices, list);
    if (n > 0)
        std::sort(indices, indices + n);
    if (count)
        *count = n;
    return 0;
}

int RalixFarbmanagementInterface1::LoeschePrmBlock(int id, int index, ProzessPrmListe* list)
{
    if (list)
        paramblocks::Remove(*list, kModul, id, index);
    return 0;
}

int RalixFarbmanagementInterface1::PrmIdListe(int capacity, int* count, int* ids)
{
    int n = 0;
    if (ids)
        for (; n < kBloecke && n < capacity; ++n)
            ids[n] = n;
    if (count)
        *count = n;
    // Answers 1 once the count reaches the capacity, so a 0 after a full listing needs room for
    // more than the 12 ids.
    return n >= capacity ? 1 : 0;
}

// Keeps the pointer, not a copy, so the list has to live as long as the methods ending in
// EigeneListe use it. Setting a list reads its blocks with index 0 at once; setting null detaches
// it and leaves the values alone.
int RalixFarbmanagementInterface1::SetzeEigeneListe(ProzessPrmListe* list)
{
    EigeneListe = list;
    if (list)
        for (int id : kReihenfolge)
            static_cast<void>(LesePrmBlock(id, 0, list));  // a block that is absent or refused is skipped
    return 0;
}

int RalixFarbmanagementInterface1::HoleEigeneListe(ProzessPrmListe** list)
{
    if (list)
        *list = EigeneListe;
    return 0;
}

int RalixFarbmanagementInterface1::SchreibePrmBlockEigeneListe(int id, int index)
{
    if (EigeneListe)
        SchreibePrmBlock(id, index, EigeneListe);
    return 0;
}

int RalixFarbmanagementInterface1::SchreibeAllePrmBloeckeEigeneListe(int index)
{
    if (EigeneListe)
        SchreibeAllePrmBloecke(EigeneListe, index);
    return 0;
}

// The answer is 0 whether or not a block was applied; a caller that needs to know has to use
// LesePrmBlock.
int RalixFarbmanagementInterface1::LesePrmBlockEigeneListe(int id, int index)
{
    if (EigeneListe)
        static_cast<void>(LesePrmBlock(id, index, EigeneListe));  // an absent or refused block leaves the values as they are
    return 0;
}

int RalixFarbmanagementInterface1::LeseAllePrmBloeckeEigeneListe(int index)
{
    if (EigeneListe)
        LeseAllePrmBloecke(EigeneListe, index);
    return 0;
}

// Without an own list neither count nor indices is written, so the caller has to preset count.
int RalixFarbmanagementInterface1::PrmBloeckeInEigenerListe(int id, int capacity, int* count, int* indices)
{
    if (EigeneListe)
        PrmBloeckeInListe(id, capacity, count, indices, EigeneListe);
    return 0;
}

int RalixFarbmanagementInterface1::LoeschePrmBlockEigeneListe(int id, int index)
{
    if (EigeneListe)
        LoeschePrmBlock(id, index, EigeneListe);
    return 0;
}
