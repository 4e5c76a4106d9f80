// Development facade: the object, its worker sets, the reset to defaults and
// attaching the parameter list.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungIntern.h"
#include "ParamBlocks.h"
#include "RalixFarbmanagementInterface1.h"
#include "RalixFarbtransformationsInterface1.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

using bildentwicklung::kStaerkeTabellen;
using bildentwicklung::Quelle;

namespace {

std::unique_ptr<RalixFarbtransformationsInterface1> NeueFarbtransformation()
{
    return std::unique_ptr<RalixFarbtransformationsInterface1>(
        static_cast<RalixFarbtransformationsInterface1*>(ErzeugeRalixFarbtransformationsInterface1()));
}

// The interpolation object starts with a border mode of 1 and a binning step
// of 3 while its blocks 2000 and 5001 read 0 and 5 until they are set. A
// block put back, filed for sets built later or saved into a list would
// carry the block's value, and the picture would change with it; so the
// blocks are made to say what the object runs on before anyone reads them.
void WieObjekt(RalixInterpolationsInterface1& o)
{
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    o.HolePrmWerte(2000, iw, dw);
    iw[8] = o.randModus;
    o.SetzePrmWerte(2000, iw, dw);
    o.HolePrmWerte(5001, iw, dw);
    iw[0] = o.binning.schrittweite;
    o.SetzePrmWerte(5001, iw, dw);
}

} // namespace

BildEntwicklungInterface1* ErzeugeBildEntwicklungInterface1(int)
{
    return new BildEntwicklungInterface1();
}

BildEntwicklungInterface1::BildEntwicklungInterface1()
    : BildAlgorithmen(ErzeugeBildAlgorithmenInterface1(0)),
      Interpolation(ErzeugeRalixInterpolationsInterface1(0x3fff)),
      Farbtransformation(NeueFarbtransformation()),
      ScanKalibrierung(ErzeugeRalixPiezoScanKalibrierungsInterface1(0)),
      Farbmanagement(std::make_unique<RalixFarbmanagementInterface1>()),
      Zeitprotokoll(std::make_unique<CTimeTable>())
{
    SetBildAlgorithmen[0] = BildAlgorithmen.get();
    SetInterpolation[0] = Interpolation.get();
    SetFarbtransformation[0] = Farbtransformation.get();
    WieObjekt(*Interpolation);
    // Reading the scan calibration's defaults cannot fail.
    static_cast<void>(ScanKalibrierung->HolePrmWerte(15001, scanStandard, nullptr));
    PipelineBmI1.Raum = 59;
    for (FunktionsListe* l : {&PipelineBmRgbI2, &PipelineBmRgbCI2, &PipelineBmRgbCI1, &PipelineRgbRgbCI1})
        l->Raum = 15;
    // The tables named through the interpolation facade keep this module
    // code; the reset gives the others theirs.
    for (int k = 0; k < kAnzahlStaerkeTabellen; ++k)
        FktStaerkeTabellen[k].Modul = kStaerkeTabellen[k].modul;
    Grundwerte();
}

BildEntwicklungInterface1::~BildEntwicklungInterface1()
{
    BlemishPixel.Leeren();
    BildZustandFreigeben();
    BildAlgorithmen.reset();
    Interpolation.reset();
    Farbtransformation.reset();
    ScanKalibrierung.reset();
    Farbmanagement.reset();
    Zeitprotokoll.reset();
    for (int i = 1; i < kMaxSets; ++i)
        SetZerstoeren(i);
}

int BildEntwicklungInterface1::Version(int* major, int* minor, int* patch)
{
    if (major)
        *major = 1;
    if (minor)
        *minor = 0;
    if (patch)
        *patch = 0;
    return 0;
}

int BildEntwicklungInterface1::Reserve()
{
    return 0;
}

void BildEntwicklungInterface1::SetZerstoeren(int i)
{
    setBesitz[i] = SetObjekte{};
    SetBildAlgorithmen[i] = nullptr;
    SetInterpolation[i] = nullptr;
    SetFarbtransformation[i] = nullptr;
}

int BildEntwicklungInterface1::SetsAktualisieren()
{
    if (!ParallelGeaendert)
        return 0;
    ParallelModus = ParallelPrc[0];
    const int n = std::clamp(ParallelPrc[1], 1, kMaxSets);
    if (n > AnzahlSets) {
        // A set that cannot be built takes the sets built here with it: the
        // count, the sets in use and the rebuild flag stay as they were.
        try {
            for (int i = AnzahlSets; i < n; ++i) {
                SetObjekte& o = setBesitz[i];
                if (SetBauPruefung)
                    SetBauPruefung(i, 0);
                o.algorithmen.reset(ErzeugeBildAlgorithmenInterface1(0));
                if (SetBauPruefung)
                    SetBauPruefung(i, 1);
                o.interpolation.reset(ErzeugeRalixInterpolationsInterface1(0x3fff));
                WieObjekt(*o.interpolation);
                if (SetBauPruefung)
                    SetBauPruefung(i, 2);
                o.farbtransformation = NeueFarbtransformation();
            }
        } catch (...) {
            for (int i = AnzahlSets; i < n; ++i)
                SetZerstoeren(i);
            return kKeinSpeicher;
        }
        for (int i = AnzahlSets; i < n; ++i) {
            SetGeneration[i] = 0;
            SetBildAlgorithmen[i] = setBesitz[i].algorithmen.get();
            SetInterpolation[i] = setBesitz[i].interpolation.get();
            SetFarbtransformation[i] = setBesitz[i].farbtransformation.get();
        }
    }
    for (int i = n; i < AnzahlSets; ++i)
        SetZerstoeren(i);
    if (n != AnzahlSets) {
        AnzahlSets = n;
        std::fill(std::begin(FktNeuLaden), std::end(FktNeuLaden), 1);
    }
    ParallelGeaendert = false;
    SetsAbgleichen();
    return 0;
}

void BildEntwicklungInterface1::EinstellungMerken(int objekt, int block, int empfaenger)
{
    // A call outside a run is what later frames start from, also where a
    // run's restore found no memory.
    if (LaufTiefe == 0 && LaufLaedt == 0)
        std::erase_if(LaufVorher, [&](const LaufVorherEintrag& e) { return e.objekt == objekt && e.block == block; });
    const uint64_t vorher = EinstellungsGeneration++;
    switch (objekt) {
    case 0:
        BlockSpeicherPruefen(*SetBildAlgorithmen[0],
                             SetBildAlgorithmen[0]->SchreibePrmBlock(block, 0, &EinstellungsListe));
        break;
    case 1:
        BlockSpeicherPruefen(*SetInterpolation[0], SetInterpolation[0]->SchreibePrmBlock(block, 0, &EinstellungsListe));
        break;
    default:
        BlockSpeicherPruefen(*SetFarbtransformation[0],
                             SetFarbtransformation[0]->SchreibePrmBlock(block, 0, &EinstellungsListe));
        break;
    }
    const auto alt = std::find_if(EinstellungsFolge.begin(), EinstellungsFolge.end(),
                                  [&](const EinstellungsEintrag& e) { return e.objekt == objekt && e.block == block; });
    if (alt != EinstellungsFolge.end())
        EinstellungsFolge.erase(alt);
    EinstellungsFolge.push_back({objekt, block, EinstellungsGeneration});
    // A set that was behind before stays behind: it still lacks older
    // changes.
    for (int i = 1; i < std::min(empfaenger, int(kMaxSets)); ++i)
        if (SetBildAlgorithmen[i] && SetGeneration[i] == vorher)
            SetGeneration[i] = EinstellungsGeneration;
}

void BildEntwicklungInterface1::SetsAbgleichen()
{
    for (int i = 1; i < kMaxSets; ++i) {
        if (!SetBildAlgorithmen[i] || SetGeneration[i] == EinstellungsGeneration)
            continue;
        for (const EinstellungsEintrag& e : EinstellungsFolge) {
            if (e.generation <= SetGeneration[i])
                continue;
            switch (e.objekt) {
            case 0:
                BlockSpeicherPruefen(*SetBildAlgorithmen[i],
                                     SetBildAlgorithmen[i]->LesePrmBlock(e.block, 0, &EinstellungsListe));
                break;
            case 1:
                BlockSpeicherPruefen(*SetInterpolation[i],
                                     SetInterpolation[i]->LesePrmBlock(e.block, 0, &EinstellungsListe));
                break;
            default:
                BlockSpeicherPruefen(*SetFarbtransformation[i],
                                     SetFarbtransformation[i]->LesePrmBlock(e.block, 0, &EinstellungsListe));
                break;
            }
        }
        SetGeneration[i] = EinstellungsGeneration;
    }
}

// The worker sets' objects keep more than their blocks show (state taken
// from a block when it is set, filter objects made for a run), so writing
// default blocks into them would not give a new facade's results: set 0's
// are built anew and the other sets go, as block 7000's default asks for
// one set; the next list's block 7000 builds them again. The scan holder
// takes only block 15001 from the lists, plain values, which go back to
// what it started with.
int BildEntwicklungInterface1::ObjekteErneuern()
{
    std::unique_ptr<BildAlgorithmenInterface1> algorithmen;
    std::unique_ptr<RalixInterpolationsInterface1> interpolation;
    std::unique_ptr<RalixFarbtransformationsInterface1> farbtransformation;
    const auto pruefen = [this](int objekt) {
        if (SetBauPruefung)
            SetBauPruefung(0, objekt);
    };
    try {
        pruefen(0);
        algorithmen.reset(ErzeugeBildAlgorithmenInterface1(0));
        pruefen(1);
        interpolation.reset(ErzeugeRalixInterpolationsInterface1(0x3fff));
        WieObjekt(*interpolation);
        pruefen(2);
        farbtransformation = NeueFarbtransformation();
    } catch (const std::bad_alloc&) {
        return kKeinSpeicher;
    }
    for (int i = 1; i < AnzahlSets; ++i)
        SetZerstoeren(i);
    AnzahlSets = 1;
    ParallelModus = 0;
    BildAlgorithmen = std::move(algorithmen);
    Interpolation = std::move(interpolation);
    Farbtransformation = std::move(farbtransformation);
    SetBildAlgorithmen[0] = BildAlgorithmen.get();
    SetInterpolation[0] = Interpolation.get();
    SetFarbtransformation[0] = Farbtransformation.get();
    Luts.TabellenVerwerfen();
    EinstellungsListe.Clear();
    EinstellungsFolge.clear();
    EinstellungsGeneration = 0;
    LaufVorher.clear();
    LaufVorherListe.Clear();
    std::fill(std::begin(SetGeneration), std::end(SetGeneration), 0);
    // The scan calibration takes back the defaults it gave; naming it cannot fail.
    static_cast<void>(ScanKalibrierung->SetzePrmWerte(15001, scanStandard, nullptr));
    static_cast<void>(ScanKalibrierung->SetzePrmName(15001, nullptr));
    return 0;
}

int BildEntwicklungInterface1::Grundeinstellung(int, int, int)
{
    if (const int e = ObjekteErneuern())
        return e;
    Grundwerte();
    return 0;
}

void BildEntwicklungInterface1::Grundwerte()
{
    PrmListe = nullptr;
    DefektVorlage = nullptr;
    BlemishPixel.Leeren();

    BildZustandFreigeben();
    BeschreibungEntwickelt = false;
    BildStufe1Offen = BildStufe2Offen = BildStufe3Offen = WeissBildOffen = false;
    KalibrierZustandZuruecksetzen();
    std::fill(std::begin(BildKorrekturInt), std::end(BildKorrekturInt), 0);
    std::fill(std::begin(BildKorrekturDouble), std::end(BildKorrekturDouble), 0.0);
    std::fill(std::begin(MonitorInt), std::end(MonitorInt), 0);
    std::fill(std::begin(MonitorKennwerte), std::end(MonitorKennwerte), 0.0);
    std::fill(std::begin(BildInOutInt), std::end(BildInOutInt), 0);
    std::fill(std::begin(BildInOutDouble), std::end(BildInOutDouble), 0.0);
    std::fill(std::begin(BildTyp), std::end(BildTyp), 0);
    std::fill(std::begin(ScanInOut), std::end(ScanInOut), 0);

    for (FunktionsListe* l : {&PipelineBmI1, &PipelineBmI2, &PipelineBmI1I2, &PipelineBmI2I1, &PipelineRgbI2,
                              &PipelineRgbCI1, &PipelineBmRgbI2, &PipelineBmRgbCI2, &PipelineBmRgbCI1,
                              &PipelineRgbRgbCI1, &PipelineScanI2})
        l->Anzahl = 0;
    FktStaerke.Anzahl = 0;
    FktStaerkeOffen = false;

    std::fill(std::begin(FktVariante), std::end(FktVariante), -1);
    std::fill(std::begin(PipelineVariante), std::end(PipelineVariante), -1);
    std::fill(std::begin(AuswahlVariante), std::end(AuswahlVariante), -1);
    std::fill(std::begin(PipelineDirekt), std::end(PipelineDirekt), kKeineWahl);
    std::fill(std::begin(AuswahlDirekt), std::end(AuswahlDirekt), kKeineWahl);
    BildTypVariante = -1;
    std::fill(std::begin(FktNeuLaden), std::end(FktNeuLaden), 1);

    // Each table takes the current name of its block from the facade that
    // owns the block.
    const int32_t iso100 = 100;
    for (int k = 0; k < kAnzahlStaerkeTabellen; ++k) {
        const bildentwicklung::StaerkeTabelle& t = kStaerkeTabellen[k];
        char name[kNameGroesse] = {};
        switch (t.quelle) {
        // Reading a block's name cannot fail.
        case Quelle::Interpolation: static_cast<void>(Interpolation->PrmName(t.quellBlock, name)); break;
        case Quelle::Algorithmen: static_cast<void>(BildAlgorithmen->PrmName(t.quellBlock, name)); break;
        case Quelle::Farbtransformation: static_cast<void>(Farbtransformation->PrmName(t.quellBlock, name)); break;
        }
        if (t.fkt == 79) {
            const std::size_t n = std::strlen(name);
            std::strncat(name, "_SCAN", kNameGroesse - 1 - n);
        }
        FktStaerkeTabellen[k].Init(t.prmId, name, &iso100);
        FktStaerkeTabellen[k].Modul = t.modul;
        // A table switched off or a column chosen under the previous list
        // would otherwise go on choosing the variants of the next one.
        FktStaerkeTabellen[k].SetzeAuswahl(0, 0);
    }

    ErgebnisAnzahl = 0;
    ErgebnisKapazitaet = 64;
    ErgebnisListe[0][0] = 0;
    BildZaehler = 0;
    BildZaehlerA = 0;
    LlidaBildNummer = -2;
    LlidaSchritte = 0;

    for (int k : {1, 29})
        BildKorrekturInt[k] = 1;
    BildKorrekturInt[2] = 16383;
    BildKorrekturInt[15] = -1;
    BildKorrekturInt[21] = -3;
    BildKorrekturInt[24] = -1;
    for (int k : {0, 1, 2, 3, 6, 7, 8, 9})
        BildKorrekturDouble[k] = 1.0;
    BildKorrekturDouble[4] = 5000.0;
    // Naming a block of the facade's own cannot fail.
    static_cast<void>(SetzePrmName(4000, nullptr));

    const double monitor[6] = {0.5, 2.0, 0.5, 2.0, 0.5, 2.0};
    std::copy(std::begin(monitor), std::end(monitor), MonitorKennwerte);

    for (int k = 0; k < 4; ++k)
        BildInOutDouble[k] = 1.0;
    BildInOutDouble[4] = 5000.0;

    const int32_t bildTyp[9] = {2, 0, 16, 16, 252, 252, 0, 0, 0};
    std::copy(std::begin(bildTyp), std::end(bildTyp), BildTyp);
    // Naming a block of the facade's own cannot fail.
    static_cast<void>(SetzePrmName(6001, nullptr));
    const int32_t imageMode[9] = {1024, 1024, 12, 0, 0, 0, 0, -1, 0};
    std::copy(std::begin(imageMode), std::end(imageMode), ImageMode);
    // Naming a block of the facade's own cannot fail.
    static_cast<void>(SetzePrmName(6002, nullptr));

    ParallelPrc[0] = 0;
    ParallelPrc[1] = 1;
    ParallelPrc[2] = 0;
    ParallelGeaendert = false;

    std::fill(std::begin(PipelineAuswahl), std::end(PipelineAuswahl), 0);
    // Naming a block of the facade's own cannot fail.
    static_cast<void>(SetzePrmName(5000, nullptr));
    std::fill(std::begin(PipelineAuswahl2), std::end(PipelineAuswahl2), 0);
    std::fill(std::begin(BepfVersion), std::end(BepfVersion), 0);
}

int BildEntwicklungInterface1::SetzePrmListeKern(ProzessPrmListe2* liste, int a, int b)
{
    if (const int e = Grundeinstellung(a, b, 0))
        return e;
    PrmListe = liste;
    BlockVorLaden.clear();
    // Inside the guard memory running out throws on to it; a block the list lacks keeps the defaults just set.
    static_cast<void>(LesePrmBlock(5001, 0, PrmListe));
    static_cast<void>(LesePrmBlock(5002, 0, PrmListe));

    static_cast<void>(LesePrmBlock(5000, PipelineAuswahl2[0], PrmListe));
    static_cast<void>(LesePrmBlock(7000, PipelineAuswahl2[1], PrmListe));
    static_cast<void>(LesePrmBlock(4000, PipelineAuswahl2[3], PrmListe));
    static_cast<void>(LesePrmBlock(8000, PipelineAuswahl2[2], PrmListe));
    for (int k = 0; k < 4; ++k)
        AuswahlVariante[k] = PipelineAuswahl2[k];

    // Block 1002 (position 10) is left to the processing entry points.
    static constexpr struct {
        int id;
        int position;
    } kListen[] = {{1000, 0}, {1001, 9},  {1003, 11}, {2000, 1},  {2001, 12},
                   {3000, 2}, {12000, 6}, {13000, 7}, {14000, 8}, {10000, 5}};
    for (const auto& l : kListen)
        // Inside the guard memory running out throws on to it; a block the list lacks keeps the defaults just set.
        static_cast<void>(LesePrmBlock(l.id, PipelineAuswahl[l.position], PrmListe));
    for (const auto& l : kListen)
        PipelineVariante[l.position] = PipelineAuswahl[l.position];

    // Inside the guard memory running out throws on to it; a block the list lacks keeps the defaults just set.
    static_cast<void>(LesePrmBlock(6001, 0, PrmListe));
    static_cast<void>(LesePrmBlock(6002, 0, PrmListe));
    for (int fkt : {86, 87, 9})
        static_cast<void>(LeseFktPrmBlock(fkt, 0));
    return 0;
}

int BildEntwicklungInterface1::SetzeFarbmanagementPrmListe(ProzessPrmListe2* liste)
{
    Farbmanagement->SetzeEigeneListe(liste);
    return 0;
}

int BildEntwicklungInterface1::HoleFarbmanagementPrmListe(ProzessPrmListe2** liste)
{
    if (!liste)
        return 0;
    ProzessPrmListe* eigene = nullptr;
    Farbmanagement->HoleEigeneListe(&eigene);
    *liste = dynamic_cast<ProzessPrmListe2*>(eigene);
    return 0;
}
