// Development facade: the parameters of the processing functions, kept in
// the blocks of the objects that carry the functions and loaded into every
// worker set.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "RalixFarbtransformationsInterface1.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <vector>

namespace {

enum class Besitzer { Interpolation, Algorithmen, Farbe, Scan, Selbst, Keiner };

// Functions that share one block of one owner.
struct Gruppe {
    Besitzer besitzer;
    int block;
    std::vector<int> fkts;
};

const Gruppe kGruppen[] = {
    {Besitzer::Interpolation, 2000, {0, 36, 37, 97, 98}},
    {Besitzer::Algorithmen, 1500, {2, 3, 28}},
    {Besitzer::Interpolation, 501, {4}},
    {Besitzer::Interpolation, 251, {5}},
    {Besitzer::Interpolation, 6001, {6, 84}},
    {Besitzer::Interpolation, 11001, {7, 79, 81, 95, 96}},
    {Besitzer::Interpolation, 14001, {8}},
    {Besitzer::Farbe, 1000, {9, 69, 70}},
    {Besitzer::Farbe, 2000, {10, 18, 38, 40, 53, 54, 55, 92, 112}},
    {Besitzer::Farbe, 2000, {115, 116}},
    {Besitzer::Farbe, 3000, {11, 85}},
    {Besitzer::Farbe, 4000, {12, 114}},
    {Besitzer::Farbe, 5000, {13, 117}},
    {Besitzer::Algorithmen, 1400, {14, 39, 45}},
    {Besitzer::Interpolation, 5001, {19}},
    {Besitzer::Interpolation, 3001, {20, 21, 23, 24, 25, 26, 58, 59, 90, 91}},
    {Besitzer::Algorithmen, 1100, {22}},
    {Besitzer::Farbe, 7000, {29, 87}},
    {Besitzer::Farbe, 6000, {30, 86}},
    {Besitzer::Scan, 15001, {35}},
    {Besitzer::Algorithmen, 1401, {43}},
    {Besitzer::Interpolation, 18001, {46, 47, 48}},
    {Besitzer::Selbst, 6001, {49}},
    {Besitzer::Algorithmen, 1402, {72, 82}},
    {Besitzer::Interpolation, 20001, {74, 75, 76, 77, 78}},
    {Besitzer::Farbe, 10000, {89}},
    {Besitzer::Keiner, 0, {99, 100, 101, 102, 103}},
    {Besitzer::Algorithmen, 2100, {104, 105}},
    {Besitzer::Interpolation, 23001, {106, 107}},
    {Besitzer::Algorithmen, 1403, {108, 109, 113}},
};

const Gruppe& Schattierung = kGruppen[1];

[[nodiscard]] bool Enthaelt(std::initializer_list<int> fkts, int fkt)
{
    return std::find(fkts.begin(), fkts.end(), fkt) != fkts.end();
}

[[nodiscard]] bool Enthaelt(const std::vector<int>& fkts, int fkt)
{
    return std::find(fkts.begin(), fkts.end(), fkt) != fkts.end();
}

// The group of a function. The shading functions of the 8-bit mosaic (61,
// 62, 63) share block 1500; 46 to 48 count only where the list operations
// take them.
enum class Art { ListenOperation, Werte };

const Gruppe* GruppeVon(int fkt, Art art)
{
    if (fkt == 61 || fkt == 62 || fkt == 63)
        return &Schattierung;
    if (art == Art::Werte && (fkt == 46 || fkt == 47 || fkt == 48))
        return nullptr;
    for (const Gruppe& g : kGruppen)
        if (Enthaelt(g.fkts, fkt))
            return &g;
    return nullptr;
}

// The group whose block holds a function's list records; none without a
// parameter list.
const Gruppe* ListenGruppe(const BildEntwicklungInterface1& be, int fkt)
{
    const Gruppe* g = GruppeVon(fkt, Art::ListenOperation);
    return be.PrmListe ? g : nullptr;
}

// Calls f on the owner of the group's block in every worker set (or in set
// 0 only); the scan-assembly and the facade's own block have one owner.
// Every set built counts, not only those in use: a serial scan holds the
// count at 1 while the sets beyond stay built and are recorded as holding
// what it loads.
template <class F>
void Besitzern(BildEntwicklungInterface1& be, const Gruppe& g, bool nurSet0, F&& f)
{
    const int n = nurSet0 ? 1 : BildEntwicklungInterface1::kMaxSets;
    switch (g.besitzer) {
    case Besitzer::Interpolation:
        for (int i = 0; i < n; ++i)
            if (be.SetInterpolation[i])
                f(*be.SetInterpolation[i]);
        break;
    case Besitzer::Algorithmen:
        for (int i = 0; i < n; ++i)
            if (be.SetBildAlgorithmen[i])
                f(*be.SetBildAlgorithmen[i]);
        break;
    case Besitzer::Farbe:
        for (int i = 0; i < n; ++i)
            if (be.SetFarbtransformation[i])
                f(*be.SetFarbtransformation[i]);
        break;
    case Besitzer::Scan:
        if (be.ScanKalibrierung)
            f(*be.ScanKalibrierung);
        break;
    case Besitzer::Selbst: f(be); break;
    case Besitzer::Keiner: break;
    }
}

// The block now holds the variant for every function that reads it. Those
// of the group (with the 8-bit shading functions, which read block 1500
// too) hold it: one left at an older variant would skip its reload and run
// with what another function set there. Another group on the same block
// (10's and 115's colour matrix) holds nothing of its own any more and
// loads its variant again when it next runs.
void GruppeHaelt(int32_t* fktVariante, const Gruppe& g, int index)
{
    for (const Gruppe& andere : kGruppen)
        if (&andere != &g && andere.besitzer == g.besitzer && andere.block == g.block &&
            g.besitzer != Besitzer::Keiner)
            for (int f : andere.fkts)
                fktVariante[f] = -1;
    for (int f : g.fkts)
        fktVariante[f] = index;
    if (&g == &Schattierung)
        fktVariante[61] = fktVariante[62] = fktVariante[63] = index;
}

// Files the group's block, as set 0 now holds it, with the facade's
// settings, so that sets built later hold it too.
[[nodiscard]] int Objekt(const Gruppe& g)
{
    switch (g.besitzer) {
    case Besitzer::Algorithmen: return 0;
    case Besitzer::Interpolation: return 1;
    case Besitzer::Farbe: return 2;
    default: return -1;
    }
}

// The owner a run files a group's block under: the settings' three, then
// the scan holder (3) and the facade itself (4); -1 for no block.
[[nodiscard]] int LaufObjekt(const Gruppe& g)
{
    switch (g.besitzer) {
    case Besitzer::Scan: return 3;
    case Besitzer::Selbst: return 4;
    default: return Objekt(g);
    }
}

void Merken(BildEntwicklungInterface1& be, const Gruppe& g)
{
    switch (g.besitzer) {
    case Besitzer::Algorithmen: be.EinstellungMerken(0, g.block); break;
    case Besitzer::Interpolation: be.EinstellungMerken(1, g.block); break;
    case Besitzer::Farbe: be.EinstellungMerken(2, g.block); break;
    default: break;
    }
}

void Verwerfen(int32_t* fktVariante, std::initializer_list<int> fkts)
{
    for (int f : fkts)
        fktVariante[f] = -1;
}

// Every function of the colour-space blocks 2000 to 5000, which depend on
// the monitor block.
void FarbraumVerwerfen(int32_t* fktVariante)
{
    Verwerfen(fktVariante, {10, 11, 12, 13, 18, 38, 40, 53, 54, 55, 85, 92, 112, 114, 115, 116, 117});
}

std::vector<int> Bereich(int von, int bis)
{
    std::vector<int> v;
    for (int k = von; k <= bis; ++k)
        v.push_back(k);
    return v;
}

std::vector<int> Verbinde(std::initializer_list<std::vector<int>> teile)
{
    std::vector<int> v;
    for (const std::vector<int>& t : teile)
        v.insert(v.end(), t.begin(), t.end());
    return v;
}

// The algorithm numbers of a function, after the leading -1.
std::vector<int> Algorithmen(int fkt)
{
    auto ist = [fkt](std::initializer_list<int> fkts) { return Enthaelt(fkts, fkt); };
    if (fkt == 0)
        return {2015, 2018, 2133, 2202, 2203, 2204, 2205, 2302, 2303, 2304, 2305};
    if (fkt == 4)
        return Bereich(503, 509);
    if (ist({6, 84}))
        return {6005, 6009, 6020, 6021, 6022, 6017};
    if (ist({7, 79}))
        return {11002, 11011, 11012, 11013, 11014, 11015, 11102};
    if (fkt == 81)
        return {11013, 11014, 11015, 11102};
    if (ist({10, 18, 38, 40, 53, 54, 55, 92, 112}))
        return Bereich(0, 4);
    if (ist({11, 12, 13, 50, 51, 52, 57, 85, 95, 96, 114, 115, 116, 117, 14, 15, 29, 30, 31, 39, 43, 45, 72, 82, 42,
             44}))
        return {0};
    if (fkt == 16)
        return Bereich(17002, 17007);
    if (ist({17, 109}))
        return {0, 1};
    if (fkt == 19)
        return {5004};
    if (ist({20, 23, 25, 90}))
        return {3002, 3003, 3004, 3014};
    if (ist({21, 24, 26, 91}))
        return {3008, 3009, 3010, 3011, 3012, 3013, 3015, 3016, 3018, 3019};
    if (fkt == 22)
        return Bereich(0, 5);
    if (fkt == 27)
        return {17101};
    if (ist({32, 33, 34}))
        return {15002};
    if (fkt == 35)
        return {15002, 15005, 15006};
    if (fkt == 36)
        return Verbinde({Bereich(0, 6), Bereich(403, 411)});
    if (fkt == 37)
        return Verbinde({Bereich(0, 6), Bereich(101, 109), Bereich(201, 209), Bereich(301, 309), Bereich(401, 411)});
    if (fkt == 58)
        return {3002};
    if (fkt == 59)
        return {3009, 3016, 3017, 3018, 3019};
    if (fkt >= 74 && fkt <= 78)
        return {20002, 20003};
    if (ist({97, 98}))
        return Bereich(508, 511);
    if (fkt >= 99 && fkt <= 103)
        return {0, 1, 2, 100, 101, 102, 200, 201, 300, 400, 401};
    if (ist({106, 107}))
        return {23002};
    return {};
}

// The standard algorithms of a function: three values, one, or none.
std::vector<int> Standard(int fkt)
{
    auto ist = [fkt](std::initializer_list<int> fkts) { return Enthaelt(fkts, fkt); };
    if (fkt == 0)
        return {2133, 2133, 2205};
    if (fkt == 4)
        return {509, 509, 504};
    if (ist({6, 84}))
        return {6021, 6022, 6005};
    if (ist({7, 79, 81}))
        return {11013, 11102, 11014};
    if (fkt == 10)
        return {0, 2, 0};
    if (ist({18, 38, 40, 53, 54, 55, 92, 112}))
        return {0, 4, 0};
    if (ist({11, 12, 13, 50, 51, 52, 57, 85, 95, 96, 114, 115, 116, 117}))
        return {0, 0, 0};
    if (ist({14, 15, 29, 30, 31, 39, 43, 45, 72, 82, 9, 69, 70, 86, 87, 89, 104, 105}))
        return {0};
    if (fkt == 16)
        return {17006, 17006, 17004};
    if (fkt == 19)
        return {5004, 5004, 5004};
    if (ist({20, 23, 25, 90}))
        return {3014, 3014, 3014};
    if (ist({21, 24, 26, 91}))
        return {3015, 3015, 3015};
    if (fkt == 22)
        return {2, 5, 5};
    if (fkt == 27)
        return {17101, 17101, 17101};
    if (ist({32, 33, 34}))
        return {15002};
    if (fkt == 35)
        return {15002, 15006, 15002};
    if (fkt == 36)
        return {0, 0, 2};
    if (fkt == 37)
        return {208, 208, 205};
    if (fkt == 58)
        return {3002, 3002, 3002};
    if (fkt == 59)
        return {3009, 3016, 3019};
    if (fkt >= 74 && fkt <= 78)
        return {20002, 20003, 20002};
    if (fkt == 97)
        return {508, 509, 509};
    if (fkt >= 99 && fkt <= 103)
        return {0, 2, 1};
    if (ist({106, 107}))
        return {23002, 23002, 23002};
    return {};
}

// Whether the text holds the variant of the function's block.
[[nodiscard]] bool Gespeichert(BildEntwicklungInterface1& be, const Gruppe& g, int index)
{
    if (!be.PrmListe || g.besitzer == Besitzer::Keiner)
        return false;
    std::vector<int> varianten(std::size_t(std::max(be.PrmListe->Count(), 0)) + 1);
    int n = 0;
    // Listing answers 0 whatever the list holds.
    Besitzern(be, g, true, [&](auto& o) {
        static_cast<void>(o.PrmBloeckeInListe(g.block, int(varianten.size()), &n, varianten.data(), be.PrmListe));
    });
    return std::find(varianten.begin(), varianten.begin() + std::clamp(n, 0, int(varianten.size())), index) !=
           varianten.begin() + std::clamp(n, 0, int(varianten.size()));
}

// The value and name accessors of a function's variant. Every one makes
// the variant current for the function and its group; setting writes to all
// sets and then into the list, getting reads the list into all sets and
// then from set 0.
template <class Op>
[[nodiscard]] int VarianteSetzen(BildEntwicklungInterface1& be, int fkt, int index, Op op)
{
    const Gruppe* g = GruppeVon(fkt, Art::Werte);
    if (!g)
        return 0;
    be.FktVariante[fkt] = index;
    be.FktNeuLaden[fkt] = 0;
    Besitzern(be, *g, false, [&](auto& o) { op(o, g->block); });
    Merken(be, *g);
    if (be.PrmListe)
        Besitzern(be, *g, true,
                  [&](auto& o) { BlockSpeicherPruefen(o, o.SchreibePrmBlock(g->block, index, be.PrmListe)); });
    // The facade's own block now holds the variant it was stored as; storing
    // alone records no variant.
    if (be.PrmListe && g->besitzer == Besitzer::Selbst)
        static_cast<void>(be.SetzeAktuelleVariante(g->block, index));  // recording cannot fail
    GruppeHaelt(be.FktVariante, *g, index);
    if (g->block == 1000 && g->besitzer == Besitzer::Farbe)
        FarbraumVerwerfen(be.FktVariante);
    return 0;
}

// holen false: only the list is read into the sets.
template <class Op>
[[nodiscard]] int VarianteHolen(BildEntwicklungInterface1& be, int fkt, int index, bool holen, Op op)
{
    const Gruppe* g = GruppeVon(fkt, Art::Werte);
    if (!g)
        return 0;
    be.FktVariante[fkt] = index;
    be.FktNeuLaden[fkt] = 0;
    if (be.PrmListe) {
        const bool gespeichert = Gespeichert(be, *g, index);
        Besitzern(be, *g, false,
                  [&](auto& o) { BlockSpeicherPruefen(o, o.LesePrmBlock(g->block, index, be.PrmListe)); });
        if (gespeichert)
            Merken(be, *g);
    }
    if (holen)
        Besitzern(be, *g, true, [&](auto& o) { op(o, g->block); });
    GruppeHaelt(be.FktVariante, *g, index);
    if (g->block == 1000 && g->besitzer == Besitzer::Farbe) {
        Verwerfen(be.FktVariante, {10, 11, 12, 13, 115});
        be.SetFarbtransformation[0]->HolePrmWerte(11000, be.MonitorInt, be.MonitorKennwerte);
    }
    return 0;
}

} // namespace

int BildEntwicklungInterface1::SchreibeFktPrmBlockKern(int fkt, int index)
{
    if (const Gruppe* g = ListenGruppe(*this, fkt))
        Besitzern(*this, *g, true,
                  [&](auto& o) { BlockSpeicherPruefen(o, o.SchreibePrmBlock(g->block, index, PrmListe)); });
    return 0;
}

void BildEntwicklungInterface1::LaufFktPrmLaden(int fkt, int index)
{
    const Gruppe* g = ListenGruppe(*this, fkt);
    const int objekt = g ? LaufObjekt(*g) : -1;
    if (LaufTiefe > 0 && objekt >= 0) {
        auto e = std::find_if(LaufVorher.begin(), LaufVorher.end(), [&](const LaufVorherEintrag& x) {
            return x.objekt == objekt && x.block == g->block;
        });
        if (e == LaufVorher.end()) {
            LaufVorherEintrag neu{};
            neu.objekt = objekt;
            neu.block = g->block;
            // Every function whose record a load of the block changes.
            for (const Gruppe& andere : kGruppen)
                if (andere.besitzer == g->besitzer && andere.block == g->block)
                    neu.fkts.insert(neu.fkts.end(), andere.fkts.begin(), andere.fkts.end());
            if (g == &Schattierung)
                neu.fkts.insert(neu.fkts.end(), {61, 62, 63});
            for (int f : neu.fkts) {
                neu.variante.push_back(FktVariante[f]);
                neu.neuLaden.push_back(FktNeuLaden[f]);
            }
            LaufVorher.push_back(std::move(neu));
            e = std::prev(LaufVorher.end());
        }
        // A variant the text lacks loads nothing, so the block itself is
        // filed only before the run's first load that brings values: a
        // frame whose entries name no stored variant, as a live program's
        // usually do, copies no block in or out.
        if (!e->blockGefuehrt && Gespeichert(*this, *g, index)) {
            if (objekt == 3) {
                if (ScanKalibrierung) {
                    (void)ScanKalibrierung->HolePrmWerte(g->block, e->werte, nullptr); // plain copies: 0
                    (void)ScanKalibrierung->PrmName(g->block, e->name);
                }
            } else if (objekt == 4) {
                std::copy(std::begin(BildTyp), std::end(BildTyp), e->werte);
                std::copy(std::begin(BildTypName), std::end(BildTypName), e->name);
                e->blockVariante = BildTypVariante;
            } else {
                e->gemerkt = std::any_of(EinstellungsFolge.begin(), EinstellungsFolge.end(),
                                         [&](const EinstellungsEintrag& x) {
                                             return x.objekt == objekt && x.block == g->block;
                                         });
                // A failure of the write's memory is thrown, so that the run
                // stops before it loads a block it could not put back.
                Besitzern(*this, *g, true, [&](auto& o) {
                    BlockSpeicherPruefen(o, o.SchreibePrmBlock(g->block, 0, &LaufVorherListe));
                });
            }
            e->blockGefuehrt = true;
        }
    }
    ++LaufLaedt;
    struct Ende {
        int32_t& n;
        ~Ende() { --n; }
    } ende{LaufLaedt};
    (void)LeseFktPrmBlock(fkt, index); // answers 0; a variant it lacks loads nothing
}

bool BildEntwicklungInterface1::LaufLadenNoetig(int fkt, int index)
{
    if (fkt < 0 || fkt >= kAnzahlFkt)
        return false;
    return FktVariante[fkt] != index || FktNeuLaden[fkt] != 0;
}

void BildEntwicklungInterface1::LaufVorherZurueck(const LaufVorherEintrag& e)
{
    if (!e.blockGefuehrt || e.objekt >= 3) {
        if (!e.blockGefuehrt) {
            // No load brought values into the block.
        } else if (e.objekt == 4) {
            std::copy(std::begin(e.werte), std::end(e.werte), BildTyp);
            std::copy(std::begin(e.name), std::end(e.name), BildTypName);
            BildTypVariante = e.blockVariante;
        } else if (ScanKalibrierung) {
            (void)ScanKalibrierung->SetzePrmWerte(e.block, e.werte, nullptr); // plain copies: 0
            (void)ScanKalibrierung->SetzePrmName(e.block, e.name);
        }
        for (std::size_t k = 0; k < e.fkts.size(); ++k) {
            FktVariante[e.fkts[k]] = e.variante[k];
            FktNeuLaden[e.fkts[k]] = e.neuLaden[k];
        }
        return;
    }
    // The filed record is there, written when the entry was made: the reads
    // find it, and a failure of their memory is thrown.
    for (int i = 0; i < kMaxSets; ++i)
        switch (e.objekt) {
        case 0:
            if (SetBildAlgorithmen[i])
                BlockSpeicherPruefen(*SetBildAlgorithmen[i],
                                     SetBildAlgorithmen[i]->LesePrmBlock(e.block, 0, &LaufVorherListe));
            break;
        case 1:
            if (SetInterpolation[i])
                BlockSpeicherPruefen(*SetInterpolation[i],
                                     SetInterpolation[i]->LesePrmBlock(e.block, 0, &LaufVorherListe));
            break;
        default:
            if (SetFarbtransformation[i])
                BlockSpeicherPruefen(*SetFarbtransformation[i],
                                     SetFarbtransformation[i]->LesePrmBlock(e.block, 0, &LaufVorherListe));
            break;
        }
    // Sets built later take the block as the calls left it: filed again
    // where the calls had filed it, else as their objects are built.
    if (e.gemerkt) {
        EinstellungMerken(e.objekt, e.block);
    } else {
        std::erase_if(EinstellungsFolge,
                      [&](const EinstellungsEintrag& x) { return x.objekt == e.objekt && x.block == e.block; });
    }
    for (std::size_t k = 0; k < e.fkts.size(); ++k) {
        FktVariante[e.fkts[k]] = e.variante[k];
        FktNeuLaden[e.fkts[k]] = e.neuLaden[k];
    }
    // What a load of these blocks derives; the colour spaces, which depend
    // on the monitor block, load their variants again.
    if (e.objekt == 2 && e.block == 1000) {
        Verwerfen(FktVariante, {10, 11, 12, 13, 115});
        (void)SetFarbtransformation[0]->HolePrmWerte(11000, MonitorInt, MonitorKennwerte); // a derived block: 0
    } else if (e.objekt == 2 && e.block == 6000) {
        XyzGeaendert = true;
    } else if (e.objekt == 2 && e.block == 7000) {
        XyziGeaendert = true;
    }
}

bool BildEntwicklungInterface1::LaufZuruecksetzen() noexcept
{
    // The plain blocks first: they cannot fail, so none of them stays filed
    // behind a restore that found no memory, where a later call could not
    // reach it.
    for (const LaufVorherEintrag& e : LaufVorher)
        if (e.objekt >= 3)
            LaufVorherZurueck(e);
    std::erase_if(LaufVorher, [](const LaufVorherEintrag& e) { return e.objekt >= 3; });
    // Latest first, so that the records of functions two blocks touch (the
    // colour matrices after a monitor load) end as they were before the run.
    while (!LaufVorher.empty()) {
        try {
            ++LaufLaedt;
            struct Ende {
                int32_t& n;
                ~Ende() { --n; }
            } ende{LaufLaedt};
            LaufVorherZurueck(LaufVorher.back());
        } catch (...) {
            // The block may be back in some sets only: its functions load
            // again before they next run, and the restore is done again.
            for (const LaufVorherEintrag& e : LaufVorher)
                for (int f : e.fkts)
                    FktNeuLaden[f] = 1;
            return false;
        }
        LaufVorher.pop_back();
    }
    LaufVorherListe.Clear();
    return true;
}

void BildEntwicklungInterface1::LaufBeginnen() noexcept
{
    // What stays filed still holds what the calls left, and its functions
    // load again before they run: a restore that fails once more is done at
    // the run's end.
    if (LaufTiefe++ == 0 && !LaufVorher.empty())
        (void)LaufZuruecksetzen();
}

void BildEntwicklungInterface1::LaufBeenden() noexcept
{
    if (--LaufTiefe == 0)
        (void)LaufZuruecksetzen(); // what is left is put back before the next run
}

int BildEntwicklungInterface1::LeseFktPrmBlockKern(int fkt, int index)
{
    const Gruppe* g = ListenGruppe(*this, fkt);
    if (!g)
        return 0;
    FktVariante[fkt] = index;
    FktNeuLaden[fkt] = 0;
    // A load that fails part way leaves the function to be loaded again: its
    // sets may hold part of the variant, and its group does not know it.
    struct Wiederholen {
        int32_t& neuLaden;
        bool fertig = false;
        ~Wiederholen()
        {
            if (!fertig)
                neuLaden = 1;
        }
    } wiederholen{FktNeuLaden[fkt]};
    const bool monitor = g->block == 1000 && g->besitzer == Besitzer::Farbe;
    if (monitor)
        Verwerfen(FktVariante, {10, 11, 12, 13, 115});
    // A variant the text lacks loads nothing; filing set 0's block then
    // would hand sets built later what it holds, where set 0 itself may
    // still run on the object's own first copy of the block.
    const bool gespeichert = Gespeichert(*this, *g, index);
    Besitzern(*this, *g, false,
              [&](auto& o) { BlockSpeicherPruefen(o, o.LesePrmBlock(g->block, index, PrmListe)); });
    if (gespeichert)
        Merken(*this, *g);

    // Functions of one group share their block, so all of them now hold the
    // variant; the noise filters 6 and 84 keep their own records.
    if (g->block == 6001 && g->besitzer == Besitzer::Interpolation) {
        FktVariante[fkt] = index;
    } else {
        GruppeHaelt(FktVariante, *g, index);
    }

    if (monitor)
        SetFarbtransformation[0]->HolePrmWerte(11000, MonitorInt, MonitorKennwerte);
    else if (Enthaelt(g->fkts, 86))
        XyzGeaendert = true;
    else if (Enthaelt(g->fkts, 87))
        XyziGeaendert = true;
    wiederholen.fertig = true;
    return 0;
}

int BildEntwicklungInterface1::LoescheFktPrmBlock(int fkt, int index)
{
    const Gruppe* g = ListenGruppe(*this, fkt);
    if (!g)
        return 0;
    // Removing answers 0 whether or not the block is there.
    Besitzern(*this, *g, true, [&](auto& o) { static_cast<void>(o.LoeschePrmBlock(g->block, index, PrmListe)); });
    // The sets still hold what the deleted variant loaded; a function that
    // names it must find it missing at its next run, as a new facade would,
    // and run on what the calls left in the block.
    for (const Gruppe& andere : kGruppen)
        if (andere.besitzer == g->besitzer && andere.block == g->block)
            for (int f : andere.fkts)
                if (FktVariante[f] == index)
                    FktNeuLaden[f] = 1;
    if (g == &Schattierung)
        for (int f : {61, 62, 63})
            if (FktVariante[f] == index)
                FktNeuLaden[f] = 1;
    return 0;
}

bool BildEntwicklungInterface1::FktVariantenGehalten(ProzessPrmListe2& liste)
{
    // A function whose entry names a variant the list lacks runs on what its
    // block holds; that is a new facade's block only while nothing was ever
    // loaded into it or set there, which the filed settings tell.
    for (int p = 0; p <= 12; ++p) {
        const FunktionsListe* l = ListenIndexZuListe(p);
        if (!l || PipelineAuswahl[p] < 0)
            continue;
        for (int k = 0; k < std::clamp(int(l->Anzahl), 0, int(l->Raum)); ++k) {
            const FktEintrag& e = l->Eintraege[k];
            const Gruppe* g = ListenGruppe(*this, e.Funktion);
            const int objekt = g ? Objekt(*g) : -1;
            if (objekt < 0)
                continue;
            const bool gesetzt = std::any_of(EinstellungsFolge.begin(), EinstellungsFolge.end(),
                                             [&](const EinstellungsEintrag& x) {
                                                 return x.objekt == objekt && x.block == g->block;
                                             });
            if (!gesetzt)
                continue;
            std::vector<int> varianten(std::size_t(std::max(liste.Count(), 0)) + 1);
            int n = 0;
            // Listing answers 0 whatever the list holds.
            Besitzern(*this, *g, true, [&](auto& o) {
                static_cast<void>(o.PrmBloeckeInListe(g->block, int(varianten.size()), &n, varianten.data(), &liste));
            });
            const auto ende = varianten.begin() + std::clamp(n, 0, int(varianten.size()));
            if (std::find(varianten.begin(), ende, e.PrmVariante) == ende)
                return false;
        }
    }
    return true;
}

int BildEntwicklungInterface1::FktPrmBloeckeInPrmListe(int fkt, int max, int* anzahl, int* indices)
{
    const Gruppe* g = ListenGruppe(*this, fkt);
    if (!g)
        return 0;
    if (g->besitzer == Besitzer::Keiner) {
        if (anzahl)
            *anzahl = 0;
        return 0;
    }
    // Listing answers 0 whatever the list holds.
    Besitzern(*this, *g, true,
              [&](auto& o) { static_cast<void>(o.PrmBloeckeInListe(g->block, max, anzahl, indices, PrmListe)); });
    return 0;
}

int BildEntwicklungInterface1::FktAlgorithmen(int fkt, int max, int* anzahl, int* nummern)
{
    if (max < 0)
        return 0;
    std::vector<int> werte{-1};
    const std::vector<int> eigene = Algorithmen(fkt);
    werte.insert(werte.end(), eigene.begin(), eigene.end());
    const int n = std::min(int(werte.size()), max);
    if (nummern)
        std::copy(werte.begin(), werte.begin() + n, nummern);
    if (anzahl)
        *anzahl = n;
    return 0;
}

int BildEntwicklungInterface1::FktStandardAlgorithmen(int fkt, int max, int* anzahl, int* nummern)
{
    const std::vector<int> werte = max >= 3 ? Standard(fkt) : std::vector<int>{};
    if (nummern)
        std::copy(werte.begin(), werte.end(), nummern);
    if (anzahl)
        *anzahl = int(werte.size());
    return 0;
}

int BildEntwicklungInterface1::FktAlgorithmusBeschreibung(int fkt, int algorithmus, int groesse, int* laenge,
                                                          char* text)
{
    if (laenge)
        *laenge = 0;
    // The length and text tell what was written, a buffer too small
    // included; the answer stays 0, as for a function without a text.
    if (fkt == 0)
        static_cast<void>(Interpolation->AlgorithmusBeschreibung(algorithmus, groesse, laenge, text));
    else if (fkt == 6 || fkt == 84)
        static_cast<void>(Interpolation->RauschFilterBeschreibung(algorithmus, groesse, laenge, text));
    else if (Enthaelt({7, 79, 81, 95, 96}, fkt))
        static_cast<void>(Interpolation->SchaerfeFilterBeschreibung(algorithmus, groesse, laenge, text));
    else if (Enthaelt({36, 37, 97, 98}, fkt))
        // An argument past the last pipeline number describes the fallback
        // pipeline, as any unknown number does, rather than wrap.
        static_cast<void>(Interpolation->BildEntwicklungBeschreibung(
            algorithmus <= INT_MAX - 21002 ? algorithmus + 21002 : -1, groesse, laenge, text));
    return 0;
}

int BildEntwicklungInterface1::SetzeFktPrmWerteKern(int fkt, int index, const int* iWerte, const double* dWerte)
{
    // The tone tables are built from the curve type in int 0 of the LUT
    // blocks; the setter refuses an unknown one before anything changes, as
    // the tables refuse one that a parameter text brings.
    const Gruppe* g = GruppeVon(fkt, Art::Werte);
    if (g && iWerte && g->besitzer == Besitzer::Algorithmen && g->block >= 1400 && g->block <= 1402 &&
        !ToneTables::KurvenArtBekannt(iWerte[0]))
        return 2;
    return VarianteSetzen(*this, fkt, index, [&](auto& o, int block) {
        BlockSpeicherPruefen(o, o.SetzePrmWerte(block, iWerte, dWerte));
    });
}

int BildEntwicklungInterface1::HoleFktPrmWerteKern(int fkt, int index, int* iWerte, double* dWerte)
{
    // The owners' getters and naming answer 0 for any block id.
    return VarianteHolen(*this, fkt, index, true,
                         [&](auto& o, int block) { static_cast<void>(o.HolePrmWerte(block, iWerte, dWerte)); });
}

int BildEntwicklungInterface1::HoleFktPrmName(int fkt, int index, char* name)
{
    return VarianteHolen(*this, fkt, index, name != nullptr,
                         [&](auto& o, int block) { static_cast<void>(o.PrmName(block, name)); });
}

int BildEntwicklungInterface1::SetzeFktPrmName(int fkt, int index, const char* name)
{
    return VarianteSetzen(*this, fkt, index, [&](auto& o, int block) { static_cast<void>(o.SetzePrmName(block, name)); });
}

int BildEntwicklungInterface1::FktPrmGroesse(int fkt, int* nI, int* nD)
{
    const Gruppe* g = GruppeVon(fkt, Art::Werte);
    if (!g)
        return 0;
    if (g->besitzer == Besitzer::Keiner) {
        if (nI)
            *nI = 0;
        if (nD)
            *nD = 0;
        return 0;
    }
    Besitzern(*this, *g, true, [&](auto& o) { static_cast<void>(o.PrmGroesse(g->block, nI, nD)); });  // cannot fail
    return 0;
}
