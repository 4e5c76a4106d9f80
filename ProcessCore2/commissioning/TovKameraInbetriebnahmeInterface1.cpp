/*
 * Prepares a camera for use along two paths that share one object: a defect search on averaged
 * dark frames and a calibration of fixed line patterns. The search averages the frames, has the
 * interpolation facade find defects and merges them into the attached list. The calibration needs
 * an order of calls: start with a level count, then add a frame, average further frames into it
 * and capture its profiles for each level, then smooth, fit and normalise. The gains that result
 * can be exported, applied to images or drawn into pictures. Four parameter sets are routed by
 * type, three to the interpolation facade and one kept here.
 */
#include "TovKameraInbetriebnahmeInterface1.h"

#include "BandRunner.h"
#include "BildAlgorithmenInterface1.h"
#include "CBildInfo.h"
#include "CBlemishPixel2.h"
#include "FassadenCode.h"
#include "GrauwertArithmetik.h"
#include "ParamBlocks.h"
#include "ProzessPrm.h"
#include "ProzessPrmListe2.h"
#include "RalixInterpolationsInterface1.h"
#include "VektorMatrixAlgorithmenInterface1.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace {

// Largest 14-bit sample value, 16383; the constructor hands it to the three facades it creates.
constexpr int kGwMax = 0x3fff;
constexpr int kAnzahlTypen = 4;
// Blocks of the four parameter sets; type 3 is this facade's own.
constexpr int kSatzBlock[kAnzahlTypen] = {1, 18001, 1999, 1000};
constexpr const char* kFpnStandardName = "IDTKIB_FPN_KALIBRIERUNG_PRM";
constexpr const char* kUnbekannt = "IDTKIB_UNBEKANNT_PRM";
constexpr const char* kStandardUnbekannt = "IDILNG_UNBEKANNT_PRM";
// Roles by index, as the code below uses them: 0 fixed-point bits of a gain, 1 and 2 scale and
// base of the offset in the coefficient picture, 3 smoothing window, 4 grey pedestal of the drawn
// pictures, 5 full-scale model level on or off, 6 rows left out at the bottom, 7 limit of a
// fixed-point gain, 8 rows left out at the top.
constexpr int kFpnStandard[TovKameraInbetriebnahmeInterface1::kFpnWerte] = {20, 1, 20, 11, 4096, 0, 4, 255, 4};

// The defect searches step two pixels along a row from start windows of 20
// pixels, so narrower or odd-width frames would read past their rows.
constexpr int kMindestBreite = 20;

// Gains come from fits and divisions by (1 - m); a gain can be huge, infinite
// or not a number, and converting such a value to int is undefined. Values
// are truncated toward zero and saturate; not-a-number gives 0.
[[nodiscard]] int ZuInt(double v)
{
    // This test has to come first: each comparison with not-a-number is false, so such a value
    // would pass both limits and reach the cast.
    if (std::isnan(v))
        return 0;
    // Both int limits are exact in double, so a value that gets past the two comparisons fits an
    // int after truncation.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

uint16_t Begrenzt16(int64_t v)
{
    // Saturates where a plain cast would wrap: -5 becomes 0 and 70000 becomes 65535.
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

[[nodiscard]] bool Gueltig(const CI2Matrix* b)
{
    return b && b->data && b->rows > 0 && b->columns > 0;
}

[[nodiscard]] bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a->rows == b->rows && a->columns == b->columns;
}

[[nodiscard]] bool IstGruen(int phase, int zeile, int spalte)
{
    // The position's parities, row in bit 1 and column in bit 0, are combined with the phase;
    // results 1 and 2 are the two greens. With phase 0 the green cells are (0,1) and (1,0), with
    // phase 1 they are (0,0) and (1,1).
    const int p = phase ^ ((zeile & 1) * 2 + (spalte & 1));
    return p == 1 || p == 2;
}

// {rows, columns} of a kept image.
[[nodiscard]] int Groesse(const OwnedI2Matrix& bild, int* groesse)
{
    if (groesse) {
        groesse[0] = bild->rows;
        groesse[1] = bild->columns;
    }
    return 0;
}

} // namespace

// A new object has the standard values and name for its own block but no parameter list, no defect
// list and no calibration under way from this constructor; those come through the setters and
// FpnKalibrierungStarten.
TovKameraInbetriebnahmeInterface1::TovKameraInbetriebnahmeInterface1()
    : bildFassade(ErzeugeBildAlgorithmenInterface1(kGwMax)),
      vektorFassade(ErzeugeVektorMatrixAlgorithmenInterface1(kGwMax)),
      interpolation(ErzeugeRalixInterpolationsInterface1(kGwMax)), timeTable(std::make_unique<CTimeTable>())
{
    std::copy(std::begin(kFpnStandard), std::end(kFpnStandard), fpnWerte);
    paramblocks::CopyName(fpnName, kFpnStandardName);
}

TovKameraInbetriebnahmeInterface1::~TovKameraInbetriebnahmeInterface1() = default;

TovKameraInbetriebnahmeInterface1* ErzeugeTovKameraInbetriebnahmeInterface1()
{
    // No reference to the object is kept here, so whoever receives the pointer is responsible for
    // its release.
    return new TovKameraInbetriebnahmeInterface1();
}

int TovKameraInbetriebnahmeInterface1::Version(int* major, int* minor, int* patch)
{
    if (major)
        *major = 1;
    if (minor)
        *minor = 1;
    if (patch)
        *patch = 0;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::Reserviert()
{
    return 0;
}

// ------------------------------------------------------------- block 1000

int TovKameraInbetriebnahmeInterface1::SetzePrmWerte(int id, const int* iWerte, const double*)
{
    // Reads exactly kFpnWerte integers, so the caller's array must hold nine. They are stored as
    // given; limits are applied where a value is used. A foreign id or a null array changes
    // nothing and still answers 0.
    if (id == kFpnBlock && iWerte)
        std::copy(iWerte, iWerte + kFpnWerte, fpnWerte);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::HolePrmWerte(int id, int* iWerte, double*)
{
    if (id == kFpnBlock && iWerte)
        std::copy(fpnWerte, fpnWerte + kFpnWerte, iWerte);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmGroesse(int, int* nInt, int* nDouble)
{
    // The id is not looked at: any id gets the sizes of this facade's own block, nine integers and
    // no doubles.
    if (nInt)
        *nInt = kFpnWerte;
    if (nDouble)
        *nDouble = 0;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmName(int id, char* name)
{
    if (name)
        paramblocks::CopyName(name, id == kFpnBlock ? fpnName : kUnbekannt);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmStandardName(int id, char* name)
{
    if (name)
        paramblocks::CopyName(name, id == kFpnBlock ? kFpnStandardName : kStandardUnbekannt);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SetzePrmName(int id, const char* name)
{
    // A null name brings the standard name back.
    if (id == kFpnBlock)
        paramblocks::CopyName(fpnName, name ? name : kFpnStandardName);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmNameZuId(int* id, const char* name)
{
    // The comparison is with the standard name, not the one set by SetzePrmName, so renaming the
    // block does not change how its id is found. Unknown and null names give -1.
    if (id)
        *id = name && std::strcmp(name, kFpnStandardName) == 0 ? kFpnBlock : -1;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmIdListe(int kapazitaet, int* anzahl, int* ids)
{
    int n = 0;
    if (kapazitaet > 0 && ids)
        ids[n++] = kFpnBlock;
    if (anzahl)
        *anzahl = n;
    // The answer 1 means the caller's array is full and there might be more to list: capacity 1
    // gets the id and 1, capacity 2 gets the id and 0, capacity 0 gets no id and 1.
    return n >= kapazitaet ? 1 : 0;
}

int TovKameraInbetriebnahmeInterface1::SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    // The answer 1 stands for a missing list; the same holds for reading and removing a block
    // below.
    if (!liste)
        return 1;
    paramblocks::WriteBlock(*this, *liste, kModul, id, index);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SchreibePrmBlockInPrmListe(int id, int index)
{
    // An id other than this facade's own is ignored with 0 before the list is looked at, so it
    // gives 0 even when no list is attached.
    if (id != kFpnBlock)
        return 0;
    return SchreibePrmBlock(id, index, prmListe);
}

int TovKameraInbetriebnahmeInterface1::LesePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    if (!liste)
        return 1;
    paramblocks::ReadBlock(*this, *liste, kModul, id, index);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::LesePrmBlockAusPrmListe(int id, int index)
{
    if (id != kFpnBlock)
        return 0;
    return LesePrmBlock(id, index, prmListe);
}

int TovKameraInbetriebnahmeInterface1::LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    if (!liste)
        return 1;
    paramblocks::Remove(*liste, kModul, id, index);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::LoeschePrmBlockAusPrmListe(int id, int index)
{
    if (id != kFpnBlock)
        return 0;
    return LoeschePrmBlock(id, index, prmListe);
}

int TovKameraInbetriebnahmeInterface1::PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* indizes,
                                                         ProzessPrmListe2* liste)
{
    // Without an index array the list is not searched and the count is 0. The count is written in
    // either case, while the return value tells only whether there was a list.
    const int n = liste && indizes ? paramblocks::Variants(*liste, kModul, id, kapazitaet, indizes) : 0;
    if (anzahl)
        *anzahl = n;
    return liste ? 0 : 1;
}

int TovKameraInbetriebnahmeInterface1::PrmBloeckeInPrmListe(int id, int kapazitaet, int* anzahl, int* indizes)
{
    return PrmBloeckeInListe(id, kapazitaet, anzahl, indizes, prmListe);
}

// ------------------------------------------------------- parameter sets

int TovKameraInbetriebnahmeInterface1::SetzePrmListe(ProzessPrmListe2* liste)
{
    // Just the pointer is kept, so the list must outlive its use here. Detaching with null leaves
    // the loaded values and the remembered set indices as they are.
    prmListe = liste;
    if (!liste)
        return 0;
    // Every set is loaded; the first that memory kept from loading is the
    // answer.
    int code = 0;
    // Loading goes on after a failure, so one set that fails does not keep the later ones from
    // being read; variant 0 is asked for in each case.
    for (int typ = 0; typ < kAnzahlTypen; ++typ)
        if (const int c = LesePrmSatz(typ, 0); c != 0 && code == 0)
            code = c;
    return code;
}

int TovKameraInbetriebnahmeInterface1::HolePrmListe(ProzessPrmListe2** liste)
{
    if (liste)
        *liste = prmListe;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SchreibePrmSatz(int typ, int index)
{
    // The type is tested before the list, so an unknown type answers 0 and the 1 below means that
    // no list is attached.
    if (typ < 0 || typ > 3)
        return 0;
    if (!prmListe)
        return 1;
    if (typ == 3)
        return SchreibePrmBlock(kFpnBlock, index, prmListe);
    // The interpolation facade answers a block it could not file for memory.
    return interpolation->SchreibePrmBlock(kSatzBlock[typ], index, prmListe);
}

int TovKameraInbetriebnahmeInterface1::LesePrmSatz(int typ, int index)
{
    if (typ < 0 || typ > 3)
        return 0;
    if (!prmListe)
        return 1;
    // A set the interpolation facade could not load for memory is not the
    // set of that index.
    const int code = typ == 3 ? LesePrmBlock(kFpnBlock, index, prmListe)
                              : interpolation->LesePrmBlock(kSatzBlock[typ], index, prmListe);
    if (code != 0)
        return code;
    // Reached after a successful load, so PrmSatzIndex keeps naming the variant loaded before when
    // a load fails.
    satzIndex[typ] = index;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::LoeschePrmSatz(int typ, int index)
{
    if (typ < 0 || typ > 3)
        return 0;
    if (!prmListe)
        return 1;
    if (typ == 3)
        return LoeschePrmBlock(kFpnBlock, index, prmListe);
    return interpolation->LoeschePrmBlock(kSatzBlock[typ], index, prmListe);
}

int TovKameraInbetriebnahmeInterface1::SetzePrmSatzWerte(int typ, const int* iWerte, const double* dWerte)
{
    if (typ == 3)
        return SetzePrmWerte(kFpnBlock, iWerte, dWerte);
    // The facade's answer is dropped here, so the caller gets 0 whatever it was; the getter below
    // does the same.
    if (typ >= 0 && typ < 3)
        interpolation->SetzePrmWerte(kSatzBlock[typ], iWerte, dWerte);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::HolePrmSatzWerte(int typ, int* iWerte, double* dWerte)
{
    if (typ == 3)
        return HolePrmWerte(kFpnBlock, iWerte, dWerte);
    if (typ >= 0 && typ < 3)
        interpolation->HolePrmWerte(kSatzBlock[typ], iWerte, dWerte);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmSatzGroesse(int typ, int* nInt, int* nDouble)
{
    if (typ == 3)
        return PrmGroesse(kFpnBlock, nInt, nDouble);
    // Every other type answers with the defect-search block's sizes.
    const int block = typ == 1 || typ == 2 ? kSatzBlock[typ] : kSatzBlock[0];
    // The sizes go through locals so that the caller may leave out either pointer and so that
    // nothing is written when the facade answers a code.
    int n = 0, m = 0;
    if (const int code = interpolation->PrmGroesse(block, &n, &m); code != 0)
        return code;
    if (nInt)
        *nInt = n;
    if (nDouble)
        *nDouble = m;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmSatzIndex(int typ, int* index)
{
    // Gives the variant last loaded for the type, or -1 for a type outside 0 to 3.
    if (index)
        *index = typ >= 0 && typ < kAnzahlTypen ? satzIndex[typ] : -1;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmSatzNeuLaden(int typ, int index)
{
    return LesePrmSatz(typ, index);
}

int TovKameraInbetriebnahmeInterface1::PrmSatzName(int typ, char* name)
{
    if (!name)
        return 0;
    if (typ == 3)
        return PrmName(kFpnBlock, name);
    if (typ >= 0 && typ < 3)
        return interpolation->PrmName(kSatzBlock[typ], name);
    paramblocks::CopyName(name, kUnbekannt);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SetzePrmSatzName(int typ, const char* name)
{
    if (typ == 3)
        return SetzePrmName(kFpnBlock, name);
    if (typ >= 0 && typ < 3)
        return interpolation->SetzePrmName(kSatzBlock[typ], name);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::PrmSatzBloeckeInPrmListe(int typ, int kapazitaet, int* anzahl, int* indizes)
{
    // The own block is handled first because PrmBloeckeInListe deals with a missing list itself;
    // the three other types need the explicit test below, which sets the count to 0 as well.
    if (typ == 3)
        return PrmBloeckeInListe(kFpnBlock, kapazitaet, anzahl, indizes, prmListe);
    if (typ < 0 || typ > 3)
        return 0;
    if (!prmListe) {
        if (anzahl)
            *anzahl = 0;
        return 1;
    }
    return interpolation->PrmBloeckeInListe(kSatzBlock[typ], kapazitaet, anzahl, indizes, prmListe);
}

// ------------------------------------------------------- dark-frame search

[[nodiscard]] int DunkelbildMitteln(BildAlgorithmenInterface1&, int anzahl, CI2Matrix** bilder, OwnedI2Matrix& mittel)
{
    // The first frame fixes the size for the whole mean, so it must be usable itself; later frames
    // that do not fit are merely left out. Each refusal in this function answers 4.
    if (anzahl < 1 || !bilder)
        return 4;
    const CI2Matrix* erstes = bilder[0];
    if (!Gueltig(erstes) || erstes->columns < kMindestBreite || erstes->columns % 2 != 0)
        return 4;
    // A mean image of the right size is used again, which saves an allocation when searches repeat
    // on frames of one size. Its old content does not matter, since each row starts as a copy of
    // the first frame.
    if (!mittel->data || !GleicheGroesse(mittel.get(), erstes)) {
        try {
            mittel.Allokieren(erstes->rows, erstes->columns);
        } catch (int) {
            return 4;
        }
    }
    // Holds the pixel pointers of the frames that take part. The weights below follow the position
    // in this list and not in the caller's array, so a skipped frame leaves no gap in the
    // weighting.
    std::vector<const uint16_t*> benutzt{erstes->data};
    for (int i = 1; i < anzahl; ++i) {
        const CI2Matrix* bild = bilder[i];
        // Null, empty and differently sized frames are passed over without a code, so the mean may
        // rest on fewer frames than were handed in, down to the first alone.
        if (Gueltig(bild) && GleicheGroesse(bild, mittel.get()))
            benutzt.push_back(bild->data);
    }
    // Each mean row folds in every frame's row while it stays in the cache,
    // so the frames are read once and the mean written once. The running
    // mean itself is kept frame by frame: frame k weighs 1 against k for the
    // mean so far, with that step's integer rounding.
    const int spalten = erstes->columns;
    const BandRunner bands{erstes->rows, BandRunner::HeightFor(erstes->rows, 64, 4)};
    return bands.Run([&](int first, int end) {
        // The bands cover separate row ranges, and a row's mean depends on no other row, so the
        // bands need no order among themselves.
        for (int r = first; r < end; ++r) {
            const std::size_t versatz = std::size_t(r) * std::size_t(spalten);
            // A one-row view onto the mean image: writing through it fills the mean directly, and
            // the averaging call can take it as input and output at once.
            CI2Matrix zeile{1, spalten, mittel->data + versatz};
            std::memcpy(zeile.data, benutzt[0] + versatz, std::size_t(spalten) * sizeof(uint16_t));
            // Values 10, 20 and 33 give 10, then (20 + 10) / 2 = 15, then (33 + 2 * 15) / 3 = 21,
            // which is their plain mean. Starting k at 1 matches the one frame already copied in.
            for (std::size_t k = 1; k < benutzt.size(); ++k) {
                // The cast is there because the matrix type takes a pointer to writable pixels;
                // this view is passed as a source.
                const CI2Matrix bild{1, spalten, const_cast<uint16_t*>(benutzt[k] + versatz)};
                // The frames were sized against the mean above, so a refusal
                // means a frame the checks let through: answer it as a bad
                // frame, never as a mean left half averaged.
                if (GewichtetesMittelBerechnen(1, int(k), &bild, &zeile, &zeile) != 0)
                    return 4;
            }
        }
        return 0;
    });
}

namespace {

// Runs a cluster-search kernel on the mean of the dark frames; the three
// work images must be of the frames' size.
template <class Kern>
[[nodiscard]] int DunkelCluster(BildAlgorithmenInterface1& fassade, int anzahl, CI2Matrix** bilder,
                  std::initializer_list<const CI2Matrix*> arbeitsbilder, Kern kern)
{
    // The mean is local, so a cluster search does not disturb the one DunkelBlemishSuche keeps. It
    // is formed first because it supplies the size the work images are compared with; bad frames
    // therefore answer 4 even if a work image, which would answer 3, is wrong too.
    OwnedI2Matrix arbeit;
    if (DunkelbildMitteln(fassade, anzahl, bilder, arbeit) != 0)
        return 4;
    for (const CI2Matrix* b : arbeitsbilder)
        if (!Gueltig(b) || !GleicheGroesse(b, arbeit.get()))
            return 3;
    return kern(arbeit.get());
}

} // namespace

int TovKameraInbetriebnahmeInterface1::SetzeBlemishListe(CBlemishPixel2* liste)
{
    // The list stays the caller's: just the pointer is kept, and DunkelBlemishSuche later changes
    // the content of the object behind it.
    blemishListe = liste;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::HoleBlemishListe(CBlemishPixel2** liste)
{
    if (liste)
        *liste = blemishListe;
    return 0;
}

namespace {

template <class T>
void Kopieren(const DefektListe<T>& von, DefektListe<T>& nach)
{
    // Storage, capacity and count belong together; copying one without the others would leave the
    // list describing records it does not hold.
    nach.storage = von.storage;
    nach.capacity = von.capacity;
    nach.count = von.count;
}

// The records, counts, sensor and monitor of a list into a new one.
void Kopieren(const CBlemishPixel2& von, CBlemishPixel2& nach)
{
    // A field added to the defect list has to be added here and in the matching exchange below,
    // otherwise a merge that succeeds would lose or reset it.
    Kopieren(von.points, nach.points);
    Kopieren(von.columnDefects, nach.columnDefects);
    Kopieren(von.rowDefects, nach.rowDefects);
    Kopieren(von.doubleColumns, nach.doubleColumns);
    nach.clusters.storage = von.clusters.storage;
    nach.clusters.capacity = von.clusters.capacity;
    nach.clusters.count = von.clusters.count;
    nach.rows = von.rows;
    nach.columns = von.columns;
    nach.pointCount = von.pointCount;
    nach.columnDefectCount = von.columnDefectCount;
    nach.rowDefectCount = von.rowDefectCount;
    nach.clusterCount = von.clusterCount;
    nach.doubleColumnCount = von.doubleColumnCount;
    nach.correlationLength = von.correlationLength;
    nach.pixelsPerStep = von.pixelsPerStep;
    // The working copy needs the monitor so that an abort requested through it also reaches a
    // merge that runs on the copy.
    nach.monitor = von.monitor;
}

template <class T>
void Tauschen(DefektListe<T>& a, DefektListe<T>& b) noexcept
{
    a.storage.swap(b.storage);
    std::swap(a.capacity, b.capacity);
    std::swap(a.count, b.count);
}

// Exchanges what Kopieren copies but the monitor, which stays each list's.
void Tauschen(CBlemishPixel2& a, CBlemishPixel2& b) noexcept
{
    // The exchange swaps storage and plain numbers and is declared noexcept, so once it starts the
    // attached list changes as a whole.
    Tauschen(a.points, b.points);
    Tauschen(a.columnDefects, b.columnDefects);
    Tauschen(a.rowDefects, b.rowDefects);
    Tauschen(a.doubleColumns, b.doubleColumns);
    a.clusters.storage.swap(b.clusters.storage);
    std::swap(a.clusters.capacity, b.clusters.capacity);
    std::swap(a.clusters.count, b.clusters.count);
    std::swap(a.rows, b.rows);
    std::swap(a.columns, b.columns);
    std::swap(a.pointCount, b.pointCount);
    std::swap(a.columnDefectCount, b.columnDefectCount);
    std::swap(a.rowDefectCount, b.rowDefectCount);
    std::swap(a.clusterCount, b.clusterCount);
    std::swap(a.doubleColumnCount, b.doubleColumnCount);
    std::swap(a.correlationLength, b.correlationLength);
    std::swap(a.pixelsPerStep, b.pixelsPerStep);
}

} // namespace

int TovKameraInbetriebnahmeInterface1::DunkelBlemishSuche(int anzahl, CI2Matrix** bilder)
{
    if (!blemishListe)
        return 3;
    // Memory that runs out before the merge fails the search as a search
    // that answers a code does: 4, the attached list untouched.
    const int gesucht = MitCode<4>([&] {
        if (DunkelbildMitteln(*bildFassade, anzahl, bilder, dunkelMittel) != 0)
            return 4;
        // The list of found defects is made at the first search and kept for later ones; making it
        // inside the guarded call turns a lack of memory into 4.
        if (!dunkelGefunden)
            dunkelGefunden = std::make_unique<CBlemishPixel2>(kFrameCapacity);
        // Any code of the search becomes 4, so a caller can tell a failed search, 4, from a
        // missing list or a failed merge, 3.
        return interpolation->BlemishSuchen(-1, dunkelMittel.get(), dunkelGefunden.get()) != 0 ? 4 : 0;
    });
    if (gesucht != 0)
        return 4;
    CBlemishPixel2& gefunden = *dunkelGefunden;
    // The merge classifies the union into the list it merges into, so it
    // runs on a copy that takes the attached list's place only when it went
    // through: a merge that fails leaves the attached list as it was. A code
    // thrown by the merge (an abort through the list's monitor) passes on;
    // memory that runs out in it, the classification's 2 among it, is a
    // merge that failed.
    try {
        CBlemishPixel2 arbeit(blemishListe->nominalCapacity);
        Kopieren(*blemishListe, arbeit);
        // An attached list without a sensor size takes over the size of the frames just searched,
        // separately for columns and rows; a size already set stays. This must be settled before
        // the merge.
        if (arbeit.columns == 0)
            arbeit.columns = gefunden.columns;
        if (arbeit.rows == 0)
            arbeit.rows = gefunden.rows;
        if (arbeit.Vereinigen(&gefunden) != 0)
            return 3;
        // From here on the attached list holds the union, and its former content goes away with
        // the working copy at the end of the block.
        Tauschen(*blemishListe, arbeit);
        return 0;
    } catch (const std::bad_alloc&) {
        return 3;
    } catch (int geworfen) {
        // This part lies outside the guarded call above, so a code other than 2 leaves the method
        // as an exception and the caller must be ready to catch it.
        if (geworfen != 2)
            throw;
        return 3;
    }
}

int TovKameraInbetriebnahmeInterface1::DunkelClusterSuche2b(int anzahl, CI2Matrix** bilder, CI2Matrix* bild1,
                                                            CI2Matrix* bild2, CI2Matrix* bild3)
{
    // The three images are the kernel's work images and must match the frames in size. The 2a
    // search below differs from this one just in the kernel it runs.
    return MitCode([&] {
        return DunkelCluster(*bildFassade, anzahl, bilder, {bild1, bild2, bild3}, [&](CI2Matrix* mittel) {
            return interpolation->ClusterSucheKern2b(-1, mittel, bild1, bild2, bild3);
        });
    });
}

int TovKameraInbetriebnahmeInterface1::DunkelClusterSuche2a(int anzahl, CI2Matrix** bilder, CI2Matrix* bild1,
                                                            CI2Matrix* bild2, CI2Matrix* bild3)
{
    return MitCode([&] {
        return DunkelCluster(*bildFassade, anzahl, bilder, {bild1, bild2, bild3}, [&](CI2Matrix* mittel) {
            return interpolation->ClusterSucheKern2a(-1, mittel, bild1, bild2, bild3);
        });
    });
}

// ------------------------------------------------------- FPN calibration

int TovKameraInbetriebnahmeInterface1::FpnKalibrierungStarten(int anzahlStufen)
{
    return MitCode([&] {
        // Everything is cleared before the count is checked, so a refused count also ends the
        // previous calibration and leaves no old profiles behind.
        mittelbild.Freigeben();
        spaltenRoh.Freigeben();
        spaltenGlatt.Freigeben();
        zeilenRoh.Freigeben();
        zeilenGlatt.Freigeben();
        spaltenGain.clear();
        spaltenOffset.clear();
        zeilenGain.clear();
        zeilenOffset.clear();
        stufenErfasst = 0;
        // With a weight of 0 FpnBildMitteln refuses its frames until FpnBildHinzufuegen has
        // supplied a first one.
        mittelGewicht = 0;
        // The profile images hold two picture lines beyond the levels.
        if (anzahlStufen < 1 || anzahlStufen > INT_MAX - 2) {
            // A level count of 0 makes FpnBildHinzufuegen answer 1 until a valid start follows.
            stufen = 0;
            return 1;
        }
        stufen = anzahlStufen;
        return 0;
    });
}

int TovKameraInbetriebnahmeInterface1::FpnBildHinzufuegen(int phase, CI2Matrix* bild)
{
    return MitCode([&] {
        if (stufen < 1)
            return 1;
        // Profiles pair even and odd rows and columns, so both sizes must be even.
        if (!Gueltig(bild) || bild->rows % 2 != 0 || bild->columns % 2 != 0)
            return 3;
        try {
            if (stufenErfasst == 0) {
                // Only the two low bits count: row parity in bit 1 and column parity in bit 0. The
                // profile functions rely on this value from now on.
                bayerPhase = phase & 3;
                spaltenRoh.Allokieren(stufen + 2, bild->columns);
                spaltenGlatt.Allokieren(stufen + 2, bild->columns);
                zeilenRoh.Allokieren(bild->rows, stufen + 2);
                zeilenGlatt.Allokieren(bild->rows, stufen + 2);
                // Filling a valid image has no refusal.
                for (OwnedI2Matrix* m : {&spaltenRoh, &spaltenGlatt, &zeilenRoh, &zeilenGlatt})
                    static_cast<void>(bildFassade->BildKonstantSetzen(0, m->get(), 0));
                // The coefficient vectors are as long as the frame is wide or high; KorrekturPasst
                // compares these lengths before a correction indexes them.
                spaltenGain.assign(std::size_t(bild->columns), 0.0);
                spaltenOffset.assign(std::size_t(bild->columns), 0.0);
                zeilenGain.assign(std::size_t(bild->rows), 0.0);
                zeilenOffset.assign(std::size_t(bild->rows), 0.0);
            } else {
                // Frames of different phases would put different colours into the same profile
                // position, so a change within a calibration is refused with 2.
                if ((phase & 3) != bayerPhase)
                    return 2;
                // The profile images were sized by the first frame.
                if (bild->rows != zeilenRoh->rows || bild->columns != spaltenRoh->columns)
                    return 3;
            }
            // The count stops at the announced number. A further frame then starts a new mean for
            // the last level, and capturing its profile overwrites that level instead of running
            // past the image.
            if (stufenErfasst < stufen)
                ++stufenErfasst;
            // The frame copied below is the mean of one frame, which is the weight FpnBildMitteln
            // continues from.
            mittelGewicht = 1;
            mittelbild.Allokieren(bild->rows, bild->columns);
        } catch (int code) {
            static_cast<void>(FpnKalibrierungStarten(stufen));  // a reset with a count it took before
            return code;
        }
        // The level has already been counted at this point, so a failed copy resets the whole
        // calibration rather than leaving a level without a picture.
        if (const int code = bildFassade->BildCopy(bild, mittelbild.get()); code != 0) {
            static_cast<void>(FpnKalibrierungStarten(stufen));  // a reset with a count it took before
            return code;
        }
        return 0;
    });
}

int TovKameraInbetriebnahmeInterface1::FpnBildMitteln(CI2Matrix* bild)
{
    return MitCode([&] {
        if (mittelGewicht < 1)
            return 1;
        // A frame of another size would count without being in the mean.
        if (!Gueltig(bild) || !GleicheGroesse(bild, mittelbild.get()))
            return 3;
        // The new frame weighs 1 against the frames already in the mean: after three frames the
        // fourth enters with one quarter.
        if (const int code = bildFassade->GewichtetesMittel(1, mittelGewicht, bild, mittelbild.get()); code != 0)
            return code;
        // Counted after the averaging succeeded, so a refused frame does not shift the weights of
        // later ones.
        ++mittelGewicht;
        return 0;
    });
}

void TovKameraInbetriebnahmeInterface1::GruenSpalten(CI2Matrix* bild, std::vector<int>& werte)
{
    // The profile works on pairs of columns; an odd last column has no partner and keeps the value
    // 0.
    const int paare = bild->columns / 2;
    // One block for positions and one for values, each cut into four stretches of one entry per
    // pair, for the four combinations of row and column parity.
    std::vector<int> pos(std::size_t(paare) * 4), val(std::size_t(paare) * 4);
    int* p[4];
    int* v[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = pos.data() + std::size_t(k) * std::size_t(paare);
        v[k] = val.data() + std::size_t(k) * std::size_t(paare);
    }
    int anzahl = 0;
    // Even rows and the rows below them; an odd last row has no partner.
    const int letzteZeile = (bild->rows & ~1) - 1;
    // A: even rows of column 2h, B: even rows of 2h + 1, C: odd rows of 2h,
    // D: odd rows of 2h + 1.
    // The profiles answer 0; the count says how many pairs they found.
    static_cast<void>(vektorFassade->SpaltenMittelBayer(bild, 0, letzteZeile, bild->columns, p[0], v[0], p[1], v[1],
                                                        p[2], v[2], p[3], v[3], &anzahl));
    werte.assign(std::size_t(bild->columns), 0);
    // The reported count is limited to the pairs there is room for before it serves as a loop
    // bound.
    anzahl = std::clamp(anzahl, 0, paare);
    for (int h = 0; h < anzahl; ++h) {
        // Each column has green on either its even or its odd rows, and the phase decides which.
        // With phase 0, column 2h takes its value from the odd rows and column 2h + 1 from the
        // even rows.
        werte[std::size_t(2 * h)] = IstGruen(bayerPhase, 0, 0) ? v[0][h] : v[2][h];
        werte[std::size_t(2 * h + 1)] = IstGruen(bayerPhase, 0, 1) ? v[1][h] : v[3][h];
    }
}

void TovKameraInbetriebnahmeInterface1::GruenZeilen(CI2Matrix* bild, std::vector<int>& werte)
{
    const int paare = bild->rows / 2;
    std::vector<unsigned> pos(std::size_t(paare) * 4);
    std::vector<int> val(std::size_t(paare) * 4);
    unsigned* p[4];
    int* v[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = pos.data() + std::size_t(k) * std::size_t(paare);
        v[k] = val.data() + std::size_t(k) * std::size_t(paare);
    }
    int anzahl = 0;
    // Rounds the width down to an even number, so both column parities contribute equally many
    // samples; 1201 columns give 1199 as the last one used.
    const int letzteSpalte = (bild->columns & ~1) - 1;
    // Pair k receives the colour of phase k; 1 and 2 are the two greens, one
    // on the even and one on the odd rows.
    // The profiles answer 0; the count says how many pairs they found.
    static_cast<void>(vektorFassade->ZeilenMittelBayerPhase(bayerPhase, bild, 0, letzteSpalte, bild->rows, p[0], v[0],
                                                            p[1], v[1], p[2], v[2], p[3], v[3], &anzahl, true));
    werte.assign(std::size_t(bild->rows), 0);
    anzahl = std::clamp(anzahl, 0, paare);
    // The two greens lie on rows of different parity, and which is which depends on the phase, so
    // each value is placed by the row number reported with it. Row numbers outside the image are
    // skipped, and rows without a value stay 0.
    for (int h = 0; h < anzahl; ++h)
        for (int k : {1, 2})
            if (p[k][h] < unsigned(bild->rows))
                werte[p[k][h]] = v[k][h];
}

int TovKameraInbetriebnahmeInterface1::Glaetten(std::vector<int>& werte)
{
    // The filter writes nothing for a window it refuses; the profile then
    // counts as its own smooth form. A filter without its window buffer is
    // no such refusal: the raw profile must not pass for a smoothed one.
    std::vector<int> glatt(werte);
    // The output starts as a copy of the input, which is what remains when the filter leaves it
    // unwritten. The window length comes from parameter 3, 11 by default.
    const int code = vektorFassade->VektorMeanFilter(fpnWerte[3], int(werte.size()), werte.data(), glatt.data(), 0);
    if (code != 0)
        return code;
    // Done after the code was checked, so a failure leaves the caller's values unsmoothed and
    // unchanged.
    werte.swap(glatt);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SpaltenProfilErfassen()
{
    return MitCode([&] {
        // There has to be a level from FpnBildHinzufuegen first. Capturing again after more
        // averaging replaces the profile of the same level.
        if (stufenErfasst <= 0)
            return 1;
        std::vector<int> werte;
        GruenSpalten(mittelbild.get(), werte);
        // Column profiles are stored one level per image row, so the current level is a contiguous
        // row.
        uint16_t* zeile = spaltenRoh->data + std::size_t(stufenErfasst - 1) * std::size_t(spaltenRoh->columns);
        for (std::size_t c = 0; c < werte.size(); ++c)
            zeile[c] = uint16_t(werte[c]);
        return 0;
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenProfilErfassen()
{
    return MitCode([&] {
        if (stufenErfasst <= 0)
            return 1;
        std::vector<int> werte;
        GruenZeilen(mittelbild.get(), werte);
        const std::size_t breite = std::size_t(zeilenRoh->columns);
        // Row profiles are stored turned by a quarter: each image row is a picture row and the
        // level selects the column, hence the step of a full width between values.
        for (std::size_t r = 0; r < werte.size(); ++r)
            zeilenRoh->data[r * breite + std::size_t(stufenErfasst - 1)] = uint16_t(werte[r]);
        return 0;
    });
}

std::size_t TovKameraInbetriebnahmeInterface1::ProfilIndex(bool spalten, std::size_t pos, int stufe) const
{
    // With the sizes 7 by 1200 and 1000 by 7, position 10 at level 2 is index 2 * 1200 + 10 = 2410
    // for columns and 10 * 7 + 2 = 72 for rows.
    const std::size_t breite = std::size_t((spalten ? spaltenRoh : zeilenRoh)->columns);
    return spalten ? std::size_t(stufe) * breite + pos : pos * breite + std::size_t(stufe);
}

int TovKameraInbetriebnahmeInterface1::ProfileGlaetten(bool spalten)
{
    if (stufenErfasst <= 0)
        return 1;
    const OwnedI2Matrix& roh = spalten ? spaltenRoh : zeilenRoh;
    uint16_t* glatt = (spalten ? spaltenGlatt : zeilenGlatt)->data;
    // Frames have even sizes, so halving covers each position. Since neighbours of equal parity
    // are two apart, a window of 11 values reaches over 21 positions of the picture.
    const std::size_t halb = std::size_t((spalten ? roh->columns : roh->rows) / 2);
    // The even and the odd positions are smoothed apart, every level before
    // the first is written, so a level that cannot be smoothed leaves the
    // smooth profiles as they were.
    std::vector<std::vector<int>> profile(2 * std::size_t(stufenErfasst), std::vector<int>(halb));
    for (int j = 0; j < stufenErfasst; ++j) {
        // Level j occupies entries 2j and 2j + 1, even positions first; the writing loop below
        // relies on the same layout.
        std::vector<int>& gerade = profile[2 * std::size_t(j)];
        std::vector<int>& ungerade = profile[2 * std::size_t(j) + 1];
        for (std::size_t h = 0; h < halb; ++h) {
            gerade[h] = roh->data[ProfilIndex(spalten, 2 * h, j)];
            ungerade[h] = roh->data[ProfilIndex(spalten, 2 * h + 1, j)];
        }
        for (std::vector<int>* p : {&gerade, &ungerade})
            if (const int code = Glaetten(*p); code != 0)
                return code;
    }
    // Starts after every level has been smoothed without a code. The raw profiles are left alone,
    // because the fit needs their distance from the smooth ones.
    for (int j = 0; j < stufenErfasst; ++j)
        for (std::size_t h = 0; h < halb; ++h) {
            glatt[ProfilIndex(spalten, 2 * h, j)] = uint16_t(profile[2 * std::size_t(j)][h]);
            glatt[ProfilIndex(spalten, 2 * h + 1, j)] = uint16_t(profile[2 * std::size_t(j) + 1][h]);
        }
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SpaltenProfileGlaetten()
{
    return MitCode([&] {
        return ProfileGlaetten(true);
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenProfileGlaetten()
{
    return MitCode([&] {
        return ProfileGlaetten(false);
    });
}

int TovKameraInbetriebnahmeInterface1::KoeffizientenBerechnen(int mitOffset, bool spalten)
{
    // The profiles have to be captured and smoothed before this call: the smooth images start at
    // 0, and the fit takes its x values from them.
    if (stufenErfasst <= 0)
        return 1;
    const int n = stufenErfasst;
    const OwnedI2Matrix& roh = spalten ? spaltenRoh : zeilenRoh;
    const OwnedI2Matrix& glatt = spalten ? spaltenGlatt : zeilenGlatt;
    std::vector<double>& gain = spalten ? spaltenGain : zeilenGain;
    std::vector<double>& offset = spalten ? spaltenOffset : zeilenOffset;
    const std::size_t positionen = std::size_t(spalten ? roh->columns : roh->rows);
    std::vector<int> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    // Just the low byte of the argument decides, so 256 counts as zero. Non-zero selects mode 0 of
    // the regression, zero selects mode 1.
    const int modus = (mitOffset & 0xff) != 0 ? 0 : 1;
    // Each line gets its own straight line through the levels: deviation from the smooth profile
    // against the smooth value. Raw 1010 and 2020 over smooth 1000 and 2000 give the deviations 10
    // and 20, hence gain 0.01 and offset 0.
    for (std::size_t pos = 0; pos < positionen; ++pos) {
        for (int j = 0; j < n; ++j) {
            const std::size_t i = ProfilIndex(spalten, pos, j);
            x[std::size_t(j)] = glatt->data[i];
            // Subtracted as int, since a raw value below the smooth one gives a negative deviation
            // that 16 unsigned bits could not hold.
            y[std::size_t(j)] = int(roh->data[i]) - glatt->data[i];
        }
        // The fit answers 0 for any levels.
        static_cast<void>(vektorFassade->LineareRegression(n, x.data(), y.data(), &gain[pos], &offset[pos], modus));
    }
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SpaltenKoeffizientenBerechnen(int mitOffset)
{
    return MitCode([&] {
        return KoeffizientenBerechnen(mitOffset, true);
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenKoeffizientenBerechnen(int mitOffset)
{
    return MitCode([&] {
        return KoeffizientenBerechnen(mitOffset, false);
    });
}

namespace {

// Every gain relative to the largest one in [von, bis): the largest becomes
// 0 and the others negative. Nothing changes unless that gain is positive.
void Normieren(std::vector<double>& gains, std::size_t von, std::size_t bis)
{
    // The search starts from a gain inside the range, so the caller must pass a range with at
    // least one element.
    double m = gains[von];
    for (std::size_t i = von; i < bis; ++i)
        m = std::max(m, gains[i]);
    // Written as a negation so that a maximum that is not a number also ends here. A second call
    // ends here too, because the largest gain in the range is then 0.
    if (!(m > 0.0))
        return;
    // A correction multiplies by 1 - g, and the new gain makes that (1 - g) / (1 - m), so the line
    // with gain m stays as it is. Gains 0.02 and 0.01 become 0 and about -0.0102. Gains outside
    // the range are rescaled as well and may end up positive.
    for (double& g : gains)
        g = (g - m) / (1.0 - m);
}

} // namespace

int TovKameraInbetriebnahmeInterface1::SpaltenGainNormieren()
{
    return MitCode([&] {
        if (spaltenRoh->columns < 1 || spaltenGain.empty())
            return 1;
        Normieren(spaltenGain, 0, spaltenGain.size());
        return 0;
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenGainNormieren()
{
    return MitCode([&] {
        const int oben = fpnWerte[8];
        const int unten = fpnWerte[6];
        const int64_t zeilen = zeilenRoh->rows;
        // At least one row must remain between the two margins. The sum is taken in 64 bits so
        // that large margins cannot overflow it.
        if (oben < 0 || unten < 0 || zeilen < int64_t(oben) + 1 + unten || zeilenGain.size() != std::size_t(zeilen))
            return 1;
        // With 1000 rows and margins of 4, the largest gain is sought in rows 4 to 995; outliers
        // at the picture's edge then do not set the reference for the rest.
        Normieren(zeilenGain, std::size_t(oben), std::size_t(zeilen - unten));
        return 0;
    });
}

int64_t TovKameraInbetriebnahmeInterface1::Fixpunkt(double gain) const
{
    // Multiplies by a power of two and truncates: with 20 bits a gain of -0.0001 becomes -104. The
    // result is an int widened to 64 bits, so callers can negate even the smallest int without
    // overflow.
    return ZuInt(std::ldexp(gain, fpnWerte[0]));
}

int TovKameraInbetriebnahmeInterface1::KoeffizientenExport(const std::vector<double>& gains, int n, int kapazitaet,
                                                           int* anzahl, int* werte) const
{
    // Too small an array answers 2 with neither the values nor the count written; the caller can
    // get the needed size from MittelbildGroesse.
    if (kapazitaet < n)
        return 2;
    const int64_t grenze = std::max(fpnWerte[7], 0);
    // Exported values are the negated gains, limited to 0 and parameter 7. With 20 bits and a
    // limit of 255, -0.0001 gives 104, -0.001 would give 1048 and is cut to 255, and a positive
    // gain gives 0.
    for (int i = 0; i < n && i < int(gains.size()); ++i)
        werte[i] = int(std::clamp<int64_t>(-Fixpunkt(gains[std::size_t(i)]), 0, grenze));
    if (anzahl)
        *anzahl = n;
    return 0;
}

int TovKameraInbetriebnahmeInterface1::HoleSpaltenKorrekturwerte(int kapazitaet, int* anzahl, int* werte)
{
    return MitCode([&] {
        // The number of values follows the width of the mean picture, the row version below its
        // height, so a calibration must have received a frame.
        return KoeffizientenExport(spaltenGain, mittelbild->columns, kapazitaet, anzahl, werte);
    });
}

int TovKameraInbetriebnahmeInterface1::HoleZeilenKorrekturwerte(int kapazitaet, int* anzahl, int* werte)
{
    return MitCode([&] {
        return KoeffizientenExport(zeilenGain, mittelbild->rows, kapazitaet, anzahl, werte);
    });
}

bool TovKameraInbetriebnahmeInterface1::KorrekturPasst(const CI2Matrix* bild, bool spalten) const
{
    if (!bild || !bild->data)
        return false;
    // Just the direction being corrected has to match the calibration: a column correction accepts
    // any number of rows and a row correction any number of columns. The gain vector must also
    // have that length, since it is indexed without a further check.
    const int n = spalten ? bild->columns : bild->rows;
    return n == (spalten ? mittelbild->columns : mittelbild->rows) &&
           (spalten ? spaltenGain : zeilenGain).size() == std::size_t(n);
}

int TovKameraInbetriebnahmeInterface1::KorrekturFest(CI2Matrix* bild, bool spalten)
{
    if (!KorrekturPasst(bild, spalten))
        return 3;
    const std::vector<double>& gain = spalten ? spaltenGain : zeilenGain;
    const std::vector<double>& offset = spalten ? spaltenOffset : zeilenOffset;
    const std::size_t breite = std::size_t(bild->columns);
    for (std::size_t r = 0; r < std::size_t(bild->rows); ++r) {
        uint16_t* zeile = bild->data + r * breite;
        for (std::size_t c = 0; c < breite; ++c) {
            const std::size_t i = spalten ? c : r;
            const int p = zeile[c];
            // The fit predicts the deviation p * gain + offset, and that is taken off the pixel:
            // 1000 with gain 0.01 and offset 0 loses int(10.5) = 10 and becomes 990.
            zeile[c] = uint16_t(int64_t(p) - ZuInt(p * gain[i] + offset[i] + 0.5));
        }
    }
    return 0;
}

int TovKameraInbetriebnahmeInterface1::KorrekturFix(CI2Matrix* bild, bool spalten)
{
    if (!KorrekturPasst(bild, spalten))
        return 3;
    const std::vector<double>& gain = spalten ? spaltenGain : zeilenGain;
    const std::vector<double>& offset = spalten ? spaltenOffset : zeilenOffset;
    const int64_t grenze = std::max(fpnWerte[7], 0);
    // The product is taken in 64 bits, so a large limit cannot overflow it;
    // the arithmetic shift rounds the added amount up.
    const int s = std::clamp(fpnWerte[0], 0, 62);
    const std::size_t breite = std::size_t(bild->columns);
    for (std::size_t r = 0; r < std::size_t(bild->rows); ++r) {
        uint16_t* zeile = bild->data + r * breite;
        for (std::size_t c = 0; c < breite; ++c) {
            const std::size_t i = spalten ? c : r;
            // The same limit as in KoeffizientenExport with the sign kept, so this path works with
            // the numbers that are exported.
            const int64_t Q = std::clamp<int64_t>(Fixpunkt(gain[i]), -grenze, 0);
            const int64_t p = zeile[c];
            // With Q = -104, p = 10000 and 20 bits, the product -1040000 shifts down to -1, so the
            // pixel becomes 10001 before the offset. At the limit of 255 a pixel of 16383 gains 4.
            zeile[c] = uint16_t(p - ((Q * p) >> s) - ZuInt(offset[i] + 0.5));
        }
    }
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SpaltenKorrektur(CI2Matrix* bild)
{
    return MitCode([&] {
        return KorrekturFest(bild, true);
    });
}

int TovKameraInbetriebnahmeInterface1::SpaltenKorrekturFix(CI2Matrix* bild)
{
    return MitCode([&] {
        return KorrekturFix(bild, true);
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenKorrektur(CI2Matrix* bild)
{
    return MitCode([&] {
        return KorrekturFest(bild, false);
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenKorrekturFix(CI2Matrix* bild)
{
    return MitCode([&] {
        return KorrekturFix(bild, false);
    });
}

// ------------------------------------------------------------- pictures

int TovKameraInbetriebnahmeInterface1::Kopie(const OwnedI2Matrix& quelle, CI2Matrix* ziel)
{
    // The target must already have the source's size, because nothing is allocated here; the size
    // getters below supply it.
    if (!ziel || !GleicheGroesse(quelle.operator->(), ziel))
        return 3;
    return bildFassade->BildCopy(quelle.operator->(), ziel);
}

int TovKameraInbetriebnahmeInterface1::MittelbildGroesse(int* groesse)
{
    return MitCode([&] {
        return Groesse(mittelbild, groesse);
    });
}

int TovKameraInbetriebnahmeInterface1::HoleMittelbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return Kopie(mittelbild, bild);
    });
}

int TovKameraInbetriebnahmeInterface1::SpaltenProfilbildGroesse(int* groesse)
{
    return MitCode([&] {
        return Groesse(spaltenRoh, groesse);
    });
}

int TovKameraInbetriebnahmeInterface1::HoleSpaltenProfilbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return Kopie(spaltenRoh, bild);
    });
}

int TovKameraInbetriebnahmeInterface1::HoleGeglaettetesSpaltenProfilbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return Kopie(spaltenGlatt, bild);
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenProfilbildGroesse(int* groesse)
{
    return MitCode([&] {
        return Groesse(zeilenRoh, groesse);
    });
}

int TovKameraInbetriebnahmeInterface1::HoleZeilenProfilbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return Kopie(zeilenRoh, bild);
    });
}

int TovKameraInbetriebnahmeInterface1::HoleGeglaettetesZeilenProfilbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return Kopie(zeilenGlatt, bild);
    });
}

int TovKameraInbetriebnahmeInterface1::RauschbildZeichnen(CI2Matrix* bild, const OwnedI2Matrix& roh,
                                                          const OwnedI2Matrix& glatt)
{
    if (!bild || !bild->data || !GleicheGroesse(roh.operator->(), bild) || roh->data == nullptr)
        return 3;
    const int64_t sockel = fpnWerte[4];
    const std::size_t n = roh->Pixels();
    // Draws how far raw lies from smooth, lifted by the pedestal so that negative deviations stay
    // visible: 1010 over 1000 with a pedestal of 4096 gives 4106. The loop includes the two lines
    // after the levels.
    for (std::size_t i = 0; i < n; ++i)
        bild->data[i] = Begrenzt16(int64_t(roh->data[i]) + sockel - glatt->data[i]);
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SpaltenRauschbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return RauschbildZeichnen(bild, spaltenRoh, spaltenGlatt);
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenRauschbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return RauschbildZeichnen(bild, zeilenRoh, zeilenGlatt);
    });
}

int TovKameraInbetriebnahmeInterface1::ModellZeichnen(CI2Matrix* bild, bool spalten, bool mitOffset)
{
    const OwnedI2Matrix& glatt = spalten ? spaltenGlatt : zeilenGlatt;
    if (!bild || !bild->data || !GleicheGroesse(glatt.operator->(), bild) || glatt->data == nullptr)
        return 3;
    const std::vector<double>& gain = spalten ? spaltenGain : zeilenGain;
    const std::vector<double>& offset = spalten ? spaltenOffset : zeilenOffset;
    const double sockel = fpnWerte[4];
    // The background is the pedestal, meaning no deviation; levels not captured and lines without
    // a gain keep it.
    static_cast<void>(bildFassade->BildKonstantSetzen(fpnWerte[4], bild, 0));  // a valid image: no refusal
    // Lines (columns of the row pictures) run along the profile; levels
    // across it, with the full-scale model one level beyond the last.
    const int linien = spalten ? glatt->columns : glatt->rows;
    const std::size_t breite = std::size_t(bild->columns);
    // Predicted deviation at smooth value x on the scale of the noise picture, so the two can be
    // compared directly. With x = 1000, gain 0.01, offset 0 and pedestal 4096 the cell is 4106,
    // the grey a raw value of 1010 gets there.
    auto wert = [&](double x, int i) {
        const double o = mitOffset ? offset[std::size_t(i)] : 0.0;
        return Begrenzt16(ZuInt(x * gain[std::size_t(i)] + o + sockel + 0.5));
    };
    // Hides the two orientations, so the loop below can serve column and row pictures alike.
    auto zelle = [&](int stufe, int i) -> uint16_t& {
        return spalten ? bild->data[std::size_t(stufe) * breite + std::size_t(i)]
                       : bild->data[std::size_t(i) * breite + std::size_t(stufe)];
    };
    for (int i = 0; i < linien && i < int(gain.size()); ++i) {
        for (int j = 0; j < stufenErfasst; ++j) {
            const double x = spalten ? glatt->data[std::size_t(j) * breite + std::size_t(i)]
                                     : glatt->data[std::size_t(i) * breite + std::size_t(j)];
            zelle(j, i) = wert(x, i);
        }
        // The extra line has room because the captured levels do not exceed the announced ones and
        // the images hold two lines more. It shows the fit extended to the sample value 65535.
        if (fpnWerte[5] != 0)
            zelle(stufenErfasst, i) = wert(65535.0, i);
    }
    return 0;
}

int TovKameraInbetriebnahmeInterface1::SpaltenModellbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return ModellZeichnen(bild, true, true);
    });
}

int TovKameraInbetriebnahmeInterface1::SpaltenGainModellbild(CI2Matrix* bild)
{
    // Leaves the fitted offset out, so the picture shows the gain's share of the deviation.
    return MitCode([&] {
        return ModellZeichnen(bild, true, false);
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenModellbild(CI2Matrix* bild)
{
    return MitCode([&] {
        return ModellZeichnen(bild, false, true);
    });
}

void TovKameraInbetriebnahmeInterface1::KoeffizientenBildZeichnen(bool spalten)
{
    OwnedI2Matrix& roh = spalten ? spaltenRoh : zeilenRoh;
    OwnedI2Matrix& glatt = spalten ? spaltenGlatt : zeilenGlatt;
    const std::vector<double>& gain = spalten ? spaltenGain : zeilenGain;
    const std::vector<double>& offset = spalten ? spaltenOffset : zeilenOffset;
    // Masking keeps the three exponents within 0 to 31, so the shift of a 64-bit one below is
    // defined for any parameter value.
    const int s = fpnWerte[0] & 31;
    const int e = fpnWerte[1] & 31;
    const int f = fpnWerte[2] & 31;
    const std::size_t breite = std::size_t(roh->columns);
    auto setze = [&](int stufe, std::size_t i, uint16_t v) {
        const std::size_t k = spalten ? std::size_t(stufe) * breite + i : i * breite + std::size_t(stufe);
        // Raw and smooth receive the same value, so their difference is 0 and the noise picture
        // shows the plain pedestal in these two lines.
        roh->data[k] = v;
        glatt->data[k] = v;
    };
    for (std::size_t i = 0; i < gain.size(); ++i) {
        // The gain is drawn by its magnitude: -0.001 with 20 bits gives 1048. Widening before
        // taking the magnitude matters because a saturated result can be the smallest int.
        const int64_t G = std::abs(int64_t(ZuInt(std::ldexp(gain[i], s))));
        // The offset is scaled by 2^e and raised by 2^f so that negative ones can be shown. With e
        // = 1 and f = 12, an offset of -3 becomes 4096 - 6 = 4090; sums below 0 are drawn as 0.
        const int64_t O = std::max<int64_t>(0, (int64_t(1) << f) + ZuInt(std::ldexp(offset[i], e)));
        // Lines stufen and stufen + 1 are the two reserved behind the announced levels, so no
        // profile is overwritten even when fewer levels were captured.
        setze(stufen, i, uint16_t(G));
        setze(stufen + 1, i, uint16_t(O));
    }
}

int TovKameraInbetriebnahmeInterface1::SpaltenKoeffizientenBild()
{
    return MitCode([&] {
        // The images exist from the first frame of a calibration until the next start; without
        // them there is nowhere to draw.
        if (spaltenRoh->data == nullptr)
            return 1;
        KoeffizientenBildZeichnen(true);
        return 0;
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenKoeffizientenBild()
{
    return MitCode([&] {
        if (zeilenRoh->data == nullptr)
            return 1;
        KoeffizientenBildZeichnen(false);
        return 0;
    });
}

// ------------------------------------------------------ residual pattern

int TovKameraInbetriebnahmeInterface1::ProfilDifferenz(int n, int* erstes, int* zweites, CBildInfo* ergebnis)
{
    return MitCode([&] {
        if (!ergebnis || (n > 0 && (!erstes || !zweites)))
            return 1;
        // An empty profile is valid input and gives a reset result with 0; the pointers may then
        // be null.
        if (n <= 0) {
            ergebnis->Zuruecksetzen();
            return 0;
        }
        // Both profiles are smoothed before either is changed: a smoothing
        // that fails leaves the profiles and the result as they were.
        std::vector<int> glatt[2] = {std::vector<int>(erstes, erstes + n), std::vector<int>(zweites, zweites + n)};
        for (std::vector<int>& werte : glatt)
            if (const int code = Glaetten(werte); code != 0)
                return code;
        ergebnis->Zuruecksetzen();
        int* const profile[2] = {erstes, zweites};
        for (int k = 0; k < 2; ++k) {
            int* const profil = profile[k];
            // The caller's arrays are overwritten with their deviations from the smooth profile,
            // so a caller who still needs the profiles must keep a copy.
            for (int i = 0; i < n; ++i)
                profil[i] -= glatt[k][std::size_t(i)];
            // Each profile gets its own statistics, which are then merged, so the result describes
            // the residual pattern of both together.
            CBildInfo teil;
            static_cast<void>(vektorFassade->VektorStatistik(n, profil, &teil));  // no refusal for n > 0
            static_cast<void>(ergebnis->Vereinigen(teil));  // merging cannot fail
        }
        return 0;
    });
}

int TovKameraInbetriebnahmeInterface1::SpaltenProfilDifferenz(CI2Matrix* bild, CBildInfo* ergebnis)
{
    return MitCode([&] {
        // At least one pair of rows and of columns is needed to find both greens. Unlike
        // calibration frames, odd sizes are accepted here.
        if (!Gueltig(bild) || bild->rows < 2 || bild->columns < 2)
            return 3;
        std::vector<int> werte;
        // Uses the phase set by the first calibration frame, so the image tested must have the
        // same phase.
        GruenSpalten(bild, werte);
        const int halb = bild->columns / 2;
        std::vector<int> gerade(static_cast<std::size_t>(halb)), ungerade(static_cast<std::size_t>(halb));
        // Even and odd columns are judged apart, as in the calibration, so a constant difference
        // between the two does not count as residual pattern. An odd last column is left out.
        for (int h = 0; h < halb; ++h) {
            gerade[std::size_t(h)] = werte[std::size_t(2 * h)];
            ungerade[std::size_t(h)] = werte[std::size_t(2 * h + 1)];
        }
        return ProfilDifferenz(halb, gerade.data(), ungerade.data(), ergebnis);
    });
}

int TovKameraInbetriebnahmeInterface1::ZeilenProfilDifferenz(CI2Matrix* bild, CBildInfo* ergebnis)
{
    return MitCode([&] {
        if (!Gueltig(bild) || bild->rows < 2 || bild->columns < 2)
            return 3;
        std::vector<int> werte;
        GruenZeilen(bild, werte);
        const int halb = bild->rows / 2;
        std::vector<int> gerade(static_cast<std::size_t>(halb)), ungerade(static_cast<std::size_t>(halb));
        // Splits the rows by parity for the same reason as the columns above; for an odd height
        // the last row is left out.
        for (int h = 0; h < halb; ++h) {
            gerade[std::size_t(h)] = werte[std::size_t(2 * h)];
            ungerade[std::size_t(h)] = werte[std::size_t(2 * h + 1)];
        }
        return ProfilDifferenz(halb, gerade.data(), ungerade.data(), ergebnis);
    });
}

CTimeTable* TovKameraInbetriebnahmeInterface1::HoleTimeTable()
{
    // The table stays owned by this object, so the pointer is valid no longer than the object
    // itself.
    return timeTable.get();
}
