/*
 * Keeps the star settings in four blocks of plain numbers and runs each measurement on a
 * short-lived SiemensSternAnalyse00. A run checks its steps where it sweeps, copies the blocks and
 * the image facade's circle (block 1900) into that object, and returns the object's result. A
 * centre search that succeeds is the one path that copies values back, into the blocks here and
 * into block 1900. The remaining methods read, write, name and file the blocks by id. An unknown
 * id changes no block and gives no error code, so callers cannot detect it from the return value.
 */
#include "SiemensSternAnalyseInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "CTimeTable.h"
#include "FassadenCode.h"
#include "ParamBlocks.h"
#include "SiemensSternAnalyse00.h"
#include "VektorMatrixAlgorithmenInterface1.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kZweiPi = 2.0 * 3.14159265358979323846;
const char kUnbekannt[] = "IDBA_UNBEKANNT_PRM";

// nI and nD say how many entries of a block are in use; they bound each copy to and from caller
// arrays. Neither may exceed 3, the array size in Block.
struct BlockInfo {
    int id;
    const char* name;
    int nI;
    int nD;
};

// The position in this table is also the position in bloecke, and the constructor,
// AnalyseEinrichten and the analyses use those positions as literals. Reordering the rows would
// silently mix up the settings.
const BlockInfo kBloecke[4] = {
    {1000, "IDSSA_STERN_PRM", 1, 0},
    {1100, "IDSSA_KREIS_SEGMENTIERUNG_PRM", 1, 3},
    {1200, "IDSSA_KONTRAST_BERECHNUNG_PRM", 3, 1},
    {1300, "IDSSA_PROCESSING_PRM", 2, 1},
};

} // namespace

SiemensSternAnalyseInterface1::SiemensSternAnalyseInterface1(BildAlgorithmenInterface1* bild, bool ownsB,
                                                             VektorMatrixAlgorithmenInterface1* vektor, bool ownsV)
    : bildAlgorithmen(bild), vektorAlgorithmen(vektor), ownsBild(ownsB), ownsVektor(ownsV), bloecke{}
{
    // Built without facades because just its member initialisers are read. Taking the defaults
    // from here keeps the blocks in step with the analysis class.
    const SiemensSternAnalyse00 standard(nullptr, nullptr);
    for (int k = 0; k < 4; ++k)
        paramblocks::CopyName(bloecke[k].name, kBloecke[k].name);
    bloecke[0].i[0] = standard.speichen;
    bloecke[1].d[0] = standard.sektorTeiler;
    // Radius step and segment count are arguments of the sweeps, not members of the analysis
    // object, so their defaults are set here.
    bloecke[1].d[1] = 1.0;
    bloecke[1].d[2] = 36.0;
    bloecke[2].i[0] = 0;
    bloecke[2].i[1] = standard.bandBreite;
    bloecke[2].i[2] = standard.glaettung;
    bloecke[2].d[0] = standard.schwellKontrast;
    bloecke[3].i[0] = 0;
    bloecke[3].i[1] = standard.quadratToleranz;
    bloecke[3].d[0] = standard.schwellFaktor;
    zeitprotokoll = new CTimeTable();
}

// The two facades are deleted only when the matching flag was passed at construction; the time log
// belongs to this object in any case.
SiemensSternAnalyseInterface1::~SiemensSternAnalyseInterface1()
{
    delete zeitprotokoll;
    if (ownsBild)
        delete bildAlgorithmen;
    if (ownsVektor)
        delete vektorAlgorithmen;
}

// Turns a block id into its table position, or -1; callers must test for -1 before indexing.
int SiemensSternAnalyseInterface1::Index(int id)
{
    for (int k = 0; k < 4; ++k)
        if (kBloecke[k].id == id)
            return k;
    return -1;
}

int SiemensSternAnalyseInterface1::Version(int* a, int* b, int* c)
{
    if (a)
        *a = 1;
    if (b)
        *b = 1;
    if (c)
        *c = 2;
    return 0;
}

int SiemensSternAnalyseInterface1::Reserve() { return 0; }

// Copies exactly the entries the block uses, so for id 1200 the caller must supply 3 ints and 1
// double. A null array leaves that half of the block as it was. Values are not range-checked here;
// unusable steps are caught later by Schritte.
int SiemensSternAnalyseInterface1::SetzePrmWerte(int id, const int* iWerte, const double* dWerte)
{
    const int k = Index(id);
    if (k < 0)
        return 0;
    const BlockInfo& info = kBloecke[k];
    if (iWerte)
        std::copy(iWerte, iWerte + info.nI, bloecke[k].i);
    if (dWerte)
        std::copy(dWerte, dWerte + info.nD, bloecke[k].d);
    bloecke[k].geaendert = true;
    return 0;
}

// Entries of the caller's arrays beyond the block's counts are left untouched, and with an unknown
// id nothing is written at all.
int SiemensSternAnalyseInterface1::HolePrmWerte(int id, int* iWerte, double* dWerte)
{
    const int k = Index(id);
    if (k < 0)
        return 0;
    if (iWerte)
        std::copy(bloecke[k].i, bloecke[k].i + kBloecke[k].nI, iWerte);
    if (dWerte)
        std::copy(bloecke[k].d, bloecke[k].d + kBloecke[k].nD, dWerte);
    return 0;
}

// An unknown id reports 3 and 3, the full array sizes of a block, so buffers sized from the answer
// are large enough for each known block.
int SiemensSternAnalyseInterface1::PrmGroesse(int id, int* n, int* m)
{
    const int k = Index(id);
    if (n)
        *n = k >= 0 ? kBloecke[k].nI : 3;
    if (m)
        *m = k >= 0 ? kBloecke[k].nD : 3;
    return 0;
}

int SiemensSternAnalyseInterface1::PrmName(int id, char* name)
{
    const int k = Index(id);
    if (name)
        paramblocks::CopyName(name, k >= 0 ? bloecke[k].name : kUnbekannt);
    return 0;
}

int SiemensSternAnalyseInterface1::PrmStandardName(int id, char* name)
{
    const int k = Index(id);
    if (name)
        paramblocks::CopyName(name, k >= 0 ? kBloecke[k].name : kUnbekannt);
    return 0;
}

// A null name restores the standard name.
int SiemensSternAnalyseInterface1::SetzePrmName(int id, const char* name)
{
    const int k = Index(id);
    if (k >= 0)
        paramblocks::CopyName(bloecke[k].name, name ? name : kBloecke[k].name);
    return 0;
}

// The search runs over the table of standard names, so a name given through SetzePrmName is not
// found here.
int SiemensSternAnalyseInterface1::PrmNameZuId(int* id, const char* name)
{
    if (id)
        *id = paramblocks::IdOfName(kBloecke, &BlockInfo::name, name);
    return 0;
}

// Files the block under its current name, with the used entries only.
int SiemensSternAnalyseInterface1::SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    const int k = Index(id);
    if (liste && k >= 0)
        paramblocks::Write(*liste, kModul, id, index, kBloecke[k].nI, bloecke[k].i, kBloecke[k].nD, bloecke[k].d,
                           bloecke[k].name);
    return 0;
}

int SiemensSternAnalyseInterface1::SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int index)
{
    for (const BlockInfo& info : kBloecke)
        if (const int code = SchreibePrmBlock(info.id, index, liste); code != 0)
            return code;
    return 0;
}

int SiemensSternAnalyseInterface1::LesePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    if (liste && Index(id) >= 0)
        paramblocks::ReadBlock(*this, *liste, kModul, id, index);
    return 0;
}

int SiemensSternAnalyseInterface1::LeseAllePrmBloecke(ProzessPrmListe2* liste, int index)
{
    for (const BlockInfo& info : kBloecke)
        if (const int code = LesePrmBlock(info.id, index, liste); code != 0)
            return code;
    return 0;
}

// The id is not checked against the table, so it is passed to the list as given.
int SiemensSternAnalyseInterface1::LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::Remove(*liste, kModul, id, index);
    return 0;
}

// The count is cleared before anything else, so a missing list or index array reports 0 rather
// than a stale number.
int SiemensSternAnalyseInterface1::PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* indizes,
                                                     ProzessPrmListe2* liste)
{
    if (!anzahl)
        return 0;
    *anzahl = 0;
    if (liste && indizes)
        *anzahl = paramblocks::Variants(*liste, kModul, id, kapazitaet, indizes);
    return 0;
}

int SiemensSternAnalyseInterface1::PrmIdListe(int kapazitaet, int* anzahl, int* ids)
{
    paramblocks::IdList(kBloecke, [](const BlockInfo& info) { return info.id; }, kapazitaet, anzahl, ids);
    return 1;
}

CTimeTable* SiemensSternAnalyseInterface1::HoleZeitprotokoll() { return zeitprotokoll; }

// Loads a fresh analysis object from the blocks and the image facade; each measurement calls it
// before its first operation. The first four ints of block 1900 are centre column, centre row,
// edge column and edge row: 100, 100, 130, 140 give an outer radius of 50.
int SiemensSternAnalyseInterface1::AnalyseEinrichten(SiemensSternAnalyse00* a)
{
    int iw[BildAlgorithmenInterface1::kMaxInt] = {};
    double dw[BildAlgorithmenInterface1::kMaxDouble] = {};
    bildAlgorithmen->HolePrmWerte(1900, iw, dw);
    a->SetzeGeometrie(iw[0], iw[1], iw[2], iw[3]);
    a->schwellKontrast = bloecke[2].d[0];
    a->SetzeSektorTeiler(bloecke[1].d[0]);
    a->SetzeSternParameter(bloecke[0].i[0], bloecke[2].i[1], bloecke[2].i[2]);
    a->schwellFaktor = bloecke[3].d[0];
    a->quadratToleranz = bloecke[3].i[1];
    // The star's edge network can fall into many pieces; the default label
    // table would merge them into its overflow label.
    std::fill(std::begin(iw), std::end(iw), 0);
    // Both buffers still hold the circle from block 1900. Clearing them keeps those numbers from
    // being written into block 1200 below.
    std::fill(std::begin(dw), std::end(dw), 0.0);
    // Read, change one entry, write back: the other settings of the block survive. The raised
    // capacity stays in the image facade after the analysis ends.
    bildAlgorithmen->HolePrmWerte(1200, iw, dw);
    iw[0] = kLabelKapazitaet;
    static_cast<void>(bildAlgorithmen->SetzePrmWerte(1200, iw, dw));  // a block it knows: no refusal
    return 0;
}

// The reverse of AnalyseEinrichten. Method choices, radius step and segment count are not held by
// the analysis object and stay as they are.
int SiemensSternAnalyseInterface1::GeometrieUebernehmen(SiemensSternAnalyse00* a)
{
    bloecke[2].d[0] = a->schwellKontrast;
    bloecke[1].d[0] = a->sektorTeiler;
    bloecke[0].i[0] = a->speichen;
    bloecke[2].i[1] = a->bandBreite;
    bloecke[2].i[2] = a->glaettung;
    bloecke[3].d[0] = a->schwellFaktor;
    bloecke[3].i[1] = a->quadratToleranz;
    int iw[BildAlgorithmenInterface1::kMaxInt] = {};
    double dw[BildAlgorithmenInterface1::kMaxDouble] = {};
    // The block is read first so that entries after the four coordinates keep their values.
    bildAlgorithmen->HolePrmWerte(1900, iw, dw);
    a->HoleGeometrie(&iw[0], &iw[1], &iw[2], &iw[3]);
    static_cast<void>(bildAlgorithmen->SetzePrmWerte(1900, iw, dw));  // a block it knows: no refusal
    return 0;
}

bool SiemensSternAnalyseInterface1::Schritte(double* radiusSchritt, double* winkelSchritt) const
{
    const double segmente = bloecke[1].d[2];
    *radiusSchritt = bloecke[1].d[1];
    // The comparisons are negated so that NaN is refused as well. By then the radius step has been
    // written, the angle step has not.
    if (!(segmente > 0.0) || !(*radiusSchritt > 0.0))
        return false;
    *winkelSchritt = kZweiPi / segmente;
    // 36 segments give about 0.1745 radians. An infinite segment count would give a step of 0,
    // which this test refuses.
    return *winkelSchritt > 0.0;
}

int SiemensSternAnalyseInterface1::ZentrumBestimmen(const CI2Matrix* bild, int methode)
{
    return MitCode([&] {
        // A negative value stored in the block is not resolved further and ends in the default
        // branch.
        if (methode < 0)
            methode = bloecke[3].i[0];
        int iw[BildAlgorithmenInterface1::kMaxInt] = {};
        double dw[BildAlgorithmenInterface1::kMaxDouble] = {};
        // The first four ints of block 1800 describe the search region.
        bildAlgorithmen->HolePrmWerte(1800, iw, dw);
        CBereich bereich;
        static_cast<void>(bereich.Init(iw[0], iw[1], iw[2], iw[3]));  // cannot fail
        SiemensSternAnalyse00 analyse(bildAlgorithmen, vektorAlgorithmen);
        AnalyseEinrichten(&analyse);
        int status = 0;
        switch (methode) {
        case 1:
            status = analyse.ZentrumAusClusterSchwerpunkt(bild, bereich);
            break;
        case 2:
            status = analyse.ZentrumAusClusterBox(bild, bereich);
            break;
        case 3:
            status = analyse.ZentrumAusGefilterterClusterBox(bild, bereich);
            break;
        default:
            status = analyse.ZentrumAusSchwerpunkt(bild, bereich);
            break;
        }
        // Memory that ran out is no star the search failed to find.
        if (status == 2)
            return 2;
        // The early returns come before GeometrieUebernehmen, so a failed search leaves the stored
        // circle alone.
        if (status != 0)
            return 1;
        GeometrieUebernehmen(&analyse);
        return 0;
    });
}

int SiemensSternAnalyseInterface1::KontrastPolarbild(const CI2Matrix* bild, CI2Matrix* polar, int)
{
    double schritt = 0.0, winkel = 0.0;
    if (!Schritte(&schritt, &winkel))
        return 1;
    SiemensSternAnalyse00 analyse(bildAlgorithmen, vektorAlgorithmen);
    AnalyseEinrichten(&analyse);
    return analyse.KontrastPolarbildErzeugen(schritt, winkel, bild, polar, bloecke[2].i[0]);
}

// Both step sizes are checked in either mode, so a bad segment count is refused even when the
// single-direction profile would not use the angle step.
int SiemensSternAnalyseInterface1::KontrastProfil(const CI2Matrix* bild, int kapazitaet, int* anzahl, int* radien,
                                                  int* kontraste, int modus)
{
    double schritt = 0.0, winkel = 0.0;
    if (!Schritte(&schritt, &winkel))
        return 1;
    SiemensSternAnalyse00 analyse(bildAlgorithmen, vektorAlgorithmen);
    AnalyseEinrichten(&analyse);
    if (modus == 1)
        return analyse.MittlererKontrastUeberRadius(schritt, winkel, bild, kapazitaet, anzahl, radien, kontraste,
                                                    bloecke[2].i[0]);
    return analyse.KontrastUeberRadius(schritt, bild, kapazitaet, anzahl, radien, kontraste, 0);
}

// Without an output image the size check is skipped.
int SiemensSternAnalyseInterface1::AufloesungBestimmen(const CI2Matrix* bild, CI2Matrix* aus, double* statistik, int)
{
    double schritt = 0.0, winkel = 0.0;
    if (!Schritte(&schritt, &winkel))
        return 1;
    // The limit is drawn into a copy of the image; an output that cannot
    // take the copy would get the outline over whatever it held.
    if (aus && (!bild || aus->rows != bild->rows || aus->columns != bild->columns))
        return 1;
    SiemensSternAnalyse00 analyse(bildAlgorithmen, vektorAlgorithmen);
    AnalyseEinrichten(&analyse);
    return analyse.AufloesungsgrenzeBestimmen(schritt, winkel, bild, aus, bloecke[2].i[0], statistik);
}

SiemensSternAnalyseInterface1* ErzeugeSiemensSternAnalyseInterface1()
{
    std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
    auto vektor = std::make_unique<VektorMatrixAlgorithmenInterface1>();
    // The smart pointers keep ownership until the constructor has finished. If it throws, its
    // destructor does not run and they free both facades; releasing them earlier would leak.
    auto* facade = new SiemensSternAnalyseInterface1(bild.get(), true, vektor.get(), true);
    bild.release();
    vektor.release();
    return facade;
}
