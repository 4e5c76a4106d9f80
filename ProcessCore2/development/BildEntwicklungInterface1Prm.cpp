// Development facade: its own parameter blocks, their names and sizes, and
// their storage in a parameter list under {3, id, variant}.

#include "BildEntwicklungInterface1.h"

#include "BildEntwicklungIntern.h"
#include "ParamBlocks.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr const char* kUnbekannt = "IDBE_UNBEKANNT_PRM";

struct BlockName {
    int id;
    const char* name;
};

// The 26 ids in the order of PrmIdListe, with their standard names.
constexpr BlockName kBloecke[] = {
    {1000, "IDBE_BM_I2_PIPELINE_PRM"},   {1001, "IDBE_BM_I1_I2_PIPELINE_PRM"},
    {1002, "IDBE_BM_I1_PIPELINE_PRM"},   {1003, "IDBE_BM_I2_I1_PIPELINE_PRM"},
    {2000, "IDBE_RGB_I2_PIPELINE_PRM"},  {2001, "IDBE_RGB_CI1_PIPELINE_PRM"},
    {3000, "IDBE_BM_RGB_I2_PRM"},        {4000, "IDBE_BILD_KORREKTUR_PRM"},
    {4001, kUnbekannt},                  {5000, "IDBE_PIPELINE_AUSWAHL_PRM"},
    {5001, "IDBE_PIPELINE_AUSWAHL2_PRM"}, {5002, "IDBE_BEPF_VERSION_PRM"},
    {6000, "IDBE_BILD_INOUT_PRM"},       {6001, "IDBE_BILD_TYP_PRM"},
    {6002, "IDBE_IMAGE_MODE_PRM"},       {6003, kUnbekannt},
    {7000, "IDBE_PARALLEL_PRC_PRM"},     {8000, "IDBE_FKT_STAERKE_PRM"},
    {9000, kUnbekannt},                  {9001, kUnbekannt},
    {10000, "IDBE_SCAN_I2_PIPELINE_PRM"}, {11000, "IDBE_SCAN_INOUT_PRM"},
    {12000, "IDBE_BM_RGB_CI2_PRM"},      {13000, "IDBE_BM_RGB_CI1_PRM"},
    {14000, "IDBE_RGB_RGB_CI1_PRM"},     {15000, kUnbekannt},
};

// The names PrmNameZuId recognises, in its order of comparison.
constexpr BlockName kErkannteNamen[] = {
    {1002, "IDBE_BM_I1_PIPELINE_PRM"},   {1000, "IDBE_BM_I2_PIPELINE_PRM"},
    {1001, "IDBE_BM_I1_I2_PIPELINE_PRM"}, {1003, "IDBE_BM_I2_I1_PIPELINE_PRM"},
    {2000, "IDBE_RGB_I2_PIPELINE_PRM"},  {2001, "IDBE_RGB_CI1_PIPELINE_PRM"},
    {3000, "IDBE_BM_RGB_I2_PRM"},        {12000, "IDBE_BM_RGB_CI2_PRM"},
    {13000, "IDBE_BM_RGB_CI1_PRM"},      {10000, "IDBE_SCAN_I2_PIPELINE_PRM"},
    {4000, "IDBE_BILD_KORREKTUR_PRM"},   {5000, "IDBE_PIPELINE_AUSWAHL_PRM"},
    {5001, "IDBE_PIPELINE_AUSWAHL2_PRM"}, {5002, "IDBE_BEPF_VERSION_PRM"},
    {6000, "IDBE_BILD_INOUT_PRM"},       {6001, "IDBE_BILD_TYP_PRM"},
    {6002, "IDBE_IMAGE_MODE_PRM"},       {11000, "IDBE_SCAN_INOUT_PRM"},
    {7000, "IDBE_PARALLEL_PRC_PRM"},     {8000, "IDBE_FKT_STAERKE_PRM"},
    {14000, "IDBE_RGB_RGB_CI1_PRM"},
};

// The blocks of the whole-list operations, in their order.
constexpr int kAlleBloecke[] = {1002, 1000,  1001, 1003, 2000, 2001, 3000, 12000, 13000, 14000,
                                4000, 7000,  8000, 5000, 5001, 5002, 10000, 6001, 6002};

// The bit of a list count that marks values not to be stored.
constexpr int kNichtSpeichern = 0x20000000;

const char* StandardName(int id)
{
    for (const BlockName& b : kBloecke)
        if (b.id == id)
            return b.name;
    return kUnbekannt;
}

template <class T, std::size_t N>
void Kopiere(const T* quelle, T (&ziel)[N])
{
    if (quelle)
        std::copy(quelle, quelle + N, ziel);
}

template <class T, std::size_t N>
void Hole(const T (&quelle)[N], T* ziel)
{
    if (ziel)
        std::copy(std::begin(quelle), std::end(quelle), ziel);
}

} // namespace

namespace bildentwicklung {

[[nodiscard]] int ListenPosition(int id)
{
    switch (id) {
    case 1000: return 0;
    case 2000: return 1;
    case 3000: return 2;
    case 10000: return 5;
    case 12000: return 6;
    case 13000: return 7;
    case 14000: return 8;
    case 1001: return 9;
    case 1002: return 10;
    case 1003: return 11;
    case 2001: return 12;
    default: return -1;
    }
}

} // namespace bildentwicklung

int BildEntwicklungInterface1::SetzePrmWerteKern(int id, const int* iWerte, const double* dWerte)
{
    int ergebnis = 0;
    if (!BlockLaedt)
        BlockVorLaden.erase(id);
    FunktionsListe* liste = ListenIndexZuListe(bildentwicklung::ListenPosition(id));
    if (liste || id == 8000) {
        // A count outside the list's room would write past it: such values
        // are not stored, like those marked not to be.
        const int raum = liste ? liste->Raum : FktStaerkeBlock::kRaum;
        FktEintrag* eintraege = liste ? liste->Eintraege : FktStaerke.Eintraege;
        const int c = iWerte ? iWerte[0] : -1;
        if (c >= 0 && (c & kNichtSpeichern) == 0 && c <= raum) {
            for (int k = 0; k < c; ++k) {
                const int* e = iWerte + 1 + 4 * k;
                eintraege[k] = FktEintrag{e[0], e[1], e[2], e[3]};
            }
            if (liste) {
                liste->Anzahl = c;
                liste->Geaendert = true;
            } else {
                FktStaerke.Anzahl = c;
            }
        }
        if (id == 8000) {
            FktStaerkeOffen = true;
            // Inside the guard memory running out throws on to it.
            static_cast<void>(FktStaerkenAnwenden());
        }
    } else {
        switch (id) {
        case 4000:
            Kopiere(iWerte, BildKorrekturInt);
            Kopiere(dWerte, BildKorrekturDouble);
            break;
        case 4001: Kopiere(dWerte, MonitorKennwerte); break;
        case 5000:
            Kopiere(iWerte, PipelineAuswahl);
            WahlGeaendert();
            break;
        case 5001:
            Kopiere(iWerte, PipelineAuswahl2);
            WahlGeaendert();
            break;
        case 5002: Kopiere(iWerte, BepfVersion); break;
        case 6000:
            Kopiere(iWerte, BildInOutInt);
            Kopiere(dWerte, BildInOutDouble);
            BeschreibungGesetzt();
            break;
        case 6003:
            Kopiere(iWerte, BildInOut2Int);
            Kopiere(dWerte, BildInOut2Double);
            break;
        case 6001: Kopiere(iWerte, BildTyp); break;
        case 6002: Kopiere(iWerte, ImageMode); break;
        case 11000: Kopiere(iWerte, ScanInOut); break;
        case 7000:
            if (iWerte) {
                Kopiere(iWerte, ParallelPrc);
                ParallelGeaendert = true;
                ergebnis = SetsAktualisieren();
            }
            break;
        default: break;
        }
    }
    // Recording the variant cannot fail.
    static_cast<void>(SetzeAktuelleVariante(id, -1));
    return ergebnis;
}

int BildEntwicklungInterface1::HolePrmWerte(int id, int* iWerte, double* dWerte)
{
    FunktionsListe* liste = ListenIndexZuListe(bildentwicklung::ListenPosition(id));
    if (liste || id == 8000) {
        const int c = liste ? liste->Anzahl : FktStaerke.Anzahl;
        const FktEintrag* eintraege = liste ? liste->Eintraege : FktStaerke.Eintraege;
        if (!iWerte || (c & kNichtSpeichern) != 0)
            return 0;
        iWerte[0] = c;
        for (int k = 0; k < c; ++k) {
            const FktEintrag& e = eintraege[k];
            int* z = iWerte + 1 + 4 * k;
            z[0] = e.Funktion;
            z[1] = e.PrmVariante;
            z[2] = e.Argument;
            z[3] = e.Aus;
        }
        return 0;
    }
    switch (id) {
    case 4000:
        Hole(BildKorrekturInt, iWerte);
        Hole(BildKorrekturDouble, dWerte);
        break;
    case 4001: Hole(MonitorKennwerte, dWerte); break;
    case 5000: Hole(PipelineAuswahl, iWerte); break;
    case 5001: Hole(PipelineAuswahl2, iWerte); break;
    case 5002: Hole(BepfVersion, iWerte); break;
    case 6000:
        Hole(BildInOutInt, iWerte);
        Hole(BildInOutDouble, dWerte);
        break;
    case 6003:
        Hole(BildInOut2Int, iWerte);
        Hole(BildInOut2Double, dWerte);
        break;
    case 6001: Hole(BildTyp, iWerte); break;
    case 6002: Hole(ImageMode, iWerte); break;
    case 7000: Hole(ParallelPrc, iWerte); break;
    case 11000: Hole(ScanInOut, iWerte); break;
    case 9000:
        if (iWerte) {
            const int c = std::clamp(ErgebnisAnzahl, 0, kErgebnisRaum);
            iWerte[0] = c;
            for (int k = 0; k < c; ++k)
                std::copy(std::begin(ErgebnisListe[k]), std::end(ErgebnisListe[k]), iWerte + 1 + 6 * k);
        }
        break;
    case 9001:
        if (iWerte) {
            iWerte[0] = BildZaehler;
            iWerte[1] = LlidaBildNummer;
            iWerte[2] = LlidaSchritte;
        }
        break;
    default: break;
    }
    return 0;
}

int BildEntwicklungInterface1::PrmGroesse(int id, int* nI, int* nD)
{
    int i = 0, d = 0;
    FunktionsListe* liste = ListenIndexZuListe(bildentwicklung::ListenPosition(id));
    if (liste) {
        i = 4 * liste->Anzahl + 1;
    } else {
        switch (id) {
        case 4000: i = 30, d = 16; break;
        case 4001: d = 6; break;
        case 5000: i = 14; break;
        case 5001: i = 7; break;
        case 5002: i = 5; break;
        case 6000:
        case 6003: i = 11, d = 7; break;
        case 6001:
        case 6002: i = 9; break;
        case 7000: i = 3; break;
        case 8000: i = 4 * FktStaerke.Anzahl + 1; break;
        case 9000: i = 6 * std::clamp(ErgebnisAnzahl, 0, kErgebnisRaum) + 1; break;
        case 9001: i = 4; break;
        case 11000: i = 3; break;
        default: {
            // The largest of all blocks but 9000.
            i = 30, d = 16;
            for (int index = 0; index <= 12; ++index)
                if (const FunktionsListe* l = ListenIndexZuListe(index))
                    i = std::max(i, 4 * l->Anzahl + 1);
            i = std::max(i, 4 * FktStaerke.Anzahl + 1);
            break;
        }
        }
    }
    if (nI)
        *nI = i;
    if (nD)
        *nD = d;
    return 0;
}

int BildEntwicklungInterface1::PrmName(int id, char* name)
{
    if (!name)
        return 0;
    switch (id) {
    case 4000: paramblocks::CopyName(name, BildKorrekturName); break;
    case 5000: paramblocks::CopyName(name, PipelineAuswahlName); break;
    case 6001: paramblocks::CopyName(name, BildTypName); break;
    case 6002: paramblocks::CopyName(name, ImageModeName); break;
    default: paramblocks::CopyName(name, StandardName(id)); break;
    }
    return 0;
}

int BildEntwicklungInterface1::PrmStandardName(int id, char* name)
{
    if (name)
        paramblocks::CopyName(name, StandardName(id));
    return 0;
}

int BildEntwicklungInterface1::SetzePrmName(int id, const char* name)
{
    char* ziel = nullptr;
    switch (id) {
    case 4000: ziel = BildKorrekturName; break;
    case 5000: ziel = PipelineAuswahlName; break;
    case 6001: ziel = BildTypName; break;
    case 6002: ziel = ImageModeName; break;
    default: return 0;
    }
    paramblocks::CopyName(ziel, name ? name : StandardName(id));
    return 0;
}

int BildEntwicklungInterface1::PrmNameZuId(int* id, const char* name)
{
    if (id)
        *id = paramblocks::IdOfName(kErkannteNamen, &BlockName::name, name);
    return 0;
}

int BildEntwicklungInterface1::SchreibePrmBlockKern(int id, int index, ProzessPrmListe2* liste)
{
    if (!liste)
        return 0;
    int nI = 0, nD = 0;
    // An id without storage leaves both sizes 0 and is filed as zeros; reading cannot fail.
    static_cast<void>(PrmGroesse(id, &nI, &nD));
    // Ids without storage are filed with zeros of their reported size.
    std::vector<int> iw(std::size_t(std::max(nI, 1)), 0);
    std::vector<double> dw(std::size_t(std::max(nD, 1)), 0.0);
    static_cast<void>(HolePrmWerte(id, iw.data(), dw.data()));
    char name[kNameGroesse];
    static_cast<void>(PrmName(id, name));
    // Storing the block chooses nothing: a block the caller set directly
    // stays set until a variant is chosen for it.
    paramblocks::Write(*liste, kModul, id, index, nI, iw.data(), nD, dw.data(), name);
    return 0;
}

int BildEntwicklungInterface1::SchreibeAllePrmBloeckeKern(ProzessPrmListe2* liste, int index)
{
    for (int id : kAlleBloecke)
        // Inside the guard memory running out throws on to it; otherwise storing answers 0.
        static_cast<void>(SchreibePrmBlock(id, index, liste));
    return liste && !ListeHaeltZustand(*liste, index) ? kListeUnvollstaendig : 0;
}

bool BildEntwicklungInterface1::ListeHaeltZustand(ProzessPrmListe2& liste, int index)
{
    // Whether attaching the list reads the block's variant as the block now
    // is; the variant just written is.
    const auto gehalten = [&](int id, int variante) {
        if (variante == index)
            return true;
        ProzessPrm block;
        if (!paramblocks::Find(liste, kModul, id, variante, block))
            return false;
        int nI = 0, nD = 0;
        // An id without storage leaves both sizes 0; reading cannot fail.
        static_cast<void>(PrmGroesse(id, &nI, &nD));
        if (const FunktionsListe* l = ListenIndexZuListe(bildentwicklung::ListenPosition(id)))
            nI = 4 * l->Raum + 1;
        else if (id == 8000)
            nI = 4 * FktStaerkeBlock::kRaum + 1;
        std::vector<int> iw(std::size_t(std::max(nI, 1)), 0);
        std::vector<double> dw(std::size_t(std::max(nD, 1)), 0.0);
        static_cast<void>(HolePrmWerte(id, iw.data(), dw.data()));
        std::vector<int> ir = iw;
        std::vector<double> dr = dw;
        paramblocks::TakeValues(block, ir.data(), nI, dr.data(), nD);
        return ir == iw && dr == dw;
    };
    // Attaching reads the selections from variant 0, then what they choose.
    if (!gehalten(5001, 0) || !gehalten(5002, 0) || !gehalten(6001, 0) || !gehalten(6002, 0))
        return false;
    if (!gehalten(5000, PipelineAuswahl2[0]) || !gehalten(4000, PipelineAuswahl2[3]) ||
        !gehalten(8000, PipelineAuswahl2[2]))
        return false;
    // A list no variant is chosen for comes back empty. Only the
    // demosaicing list 3000 then runs nowhere: the other lists run whatever
    // they hold, and the fast entry points run 12000 and 13000 whatever
    // block 5000 chooses.
    for (int p = 0; p <= 12; ++p) {
        const FunktionsListe* l = ListenIndexZuListe(p);
        if (!l)
            continue;
        if (PipelineAuswahl[p] < 0) {
            if (p != bildentwicklung::ListenPosition(3000) && l->Anzahl != 0)
                return false;
        } else if (const int id = ListenIndexZuPrmId(p); id > 0 && !gehalten(id, PipelineAuswahl[p])) {
            return false;
        }
    }
    return FktVariantenGehalten(liste);
}

int BildEntwicklungInterface1::LesePrmBlockKern(int id, int index, ProzessPrmListe2* liste)
{
    if (!liste)
        return 1;
    ProzessPrm block;
    if (!paramblocks::Find(*liste, kModul, id, index, block))
        return 1;
    // The buffers hold the block as it is now and as far as its room goes
    // (a list of its whole room): values the record lacks keep theirs, and
    // what a record holds beyond the room is not read.
    BlockWerte w = BlockHolen(id);
    paramblocks::TakeValues(block, w.i.data(), w.nI, w.d.data(), w.nD);
    // Naming and recording the variant cannot fail.
    static_cast<void>(SetzePrmName(id, block.name));
    SetzePrmWerte(id, w.i.data(), w.d.data());
    static_cast<void>(SetzeAktuelleVariante(id, index));
    return 0;
}

BildEntwicklungInterface1::BlockWerte BildEntwicklungInterface1::BlockHolen(int id)
{
    int nI = 0, nD = 0;
    // An id without storage leaves both sizes 0; reading cannot fail.
    static_cast<void>(PrmGroesse(id, &nI, &nD));
    if (const FunktionsListe* l = ListenIndexZuListe(bildentwicklung::ListenPosition(id)))
        nI = 4 * l->Raum + 1;
    else if (id == 8000)
        nI = 4 * FktStaerkeBlock::kRaum + 1;
    BlockWerte w{std::vector<int>(std::size_t(std::max(nI, 1)), 0), std::vector<double>(std::size_t(std::max(nD, 1)), 0.0),
                 nI, nD};
    static_cast<void>(HolePrmWerte(id, w.i.data(), w.d.data()));
    return w;
}

int BildEntwicklungInterface1::LeseAllePrmBloeckeKern(ProzessPrmListe2* liste, int index)
{
    for (int id : kAlleBloecke)
        // Inside the guard memory running out throws on to it; a block the list lacks keeps its values, and these operations answer 0 whatever they find.
        static_cast<void>(LesePrmBlock(id, index, liste));
    return 0;
}

int BildEntwicklungInterface1::SchreibePrmBlockInPrmListeKern(int id, int index)
{
    if (PrmListe)
        // Inside the guard memory running out throws on to it; otherwise storing answers 0.
        static_cast<void>(SchreibePrmBlock(id, index, PrmListe));
    return 0;
}

int BildEntwicklungInterface1::SchreibeAllePrmBloeckeInPrmListeKern(int index)
{
    return PrmListe ? SchreibeAllePrmBloecke(PrmListe, index) : 0;
}

int BildEntwicklungInterface1::LesePrmBlockAusPrmListeKern(int id, int index)
{
    if (PrmListe)
        // Inside the guard memory running out throws on to it; a block the list lacks keeps its values, and these operations answer 0 whatever they find.
        static_cast<void>(LesePrmBlock(id, index, PrmListe));
    return 0;
}

int BildEntwicklungInterface1::LeseAllePrmBloeckeAusPrmListeKern(int index)
{
    if (PrmListe)
        // Inside the guard memory running out throws on to it; a block the list lacks keeps its values, and these operations answer 0 whatever they find.
        static_cast<void>(LeseAllePrmBloecke(PrmListe, index));
    return 0;
}

int BildEntwicklungInterface1::PrmBloeckeInListe(int id, int max, int* anzahl, int* indices,
                                                 ProzessPrmListe2* liste)
{
    int n = 0;
    if (liste && indices && max > 0) {
        n = paramblocks::Variants(*liste, kModul, id, max, indices);
        // Neighbour exchange until a pass exchanges nothing.
        for (bool getauscht = true; getauscht;) {
            getauscht = false;
            for (int k = 0; k + 1 < n; ++k)
                if (indices[k] > indices[k + 1]) {
                    std::swap(indices[k], indices[k + 1]);
                    getauscht = true;
                }
        }
    }
    if (anzahl)
        *anzahl = n;
    return 0;
}

int BildEntwicklungInterface1::PrmBloeckeInPrmListe(int id, int max, int* anzahl, int* indices)
{
    if (PrmListe)
        // Listing answers 0 whatever the list holds.
        static_cast<void>(PrmBloeckeInListe(id, max, anzahl, indices, PrmListe));
    return 0;
}

int BildEntwicklungInterface1::PrmIdListe(int max, int* anzahl, int* ids)
{
    return paramblocks::IdList(kBloecke, [](const BlockName& b) { return b.id; }, max, anzahl, ids);
}

int BildEntwicklungInterface1::LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    if (liste)
        paramblocks::Remove(*liste, kModul, id, index);
    return 0;
}

int BildEntwicklungInterface1::LoeschePrmBlockInPrmListe(int id, int index)
{
    // Removing answers 0 whether or not the block is there.
    static_cast<void>(LoeschePrmBlock(id, index, PrmListe));
    return 0;
}

int BildEntwicklungInterface1::HolePrmListe(ProzessPrmListe2** liste)
{
    if (liste)
        *liste = PrmListe;
    return 0;
}

int BildEntwicklungInterface1::SetzeAktuelleVariante(int id, int index)
{
    const int position = bildentwicklung::ListenPosition(id);
    if (position >= 0) {
        PipelineVariante[position] = index;
        PipelineDirekt[position] = index == -1 ? PipelineAuswahl[position] : kKeineWahl;
    } else if (id == 5000) {
        AuswahlVariante[0] = index;
        AuswahlDirekt[0] = index == -1 ? PipelineAuswahl2[0] : kKeineWahl;
        AuswahlDirekt[2] = index == -1 ? PipelineAuswahl2[5] : kKeineWahl;
    } else if (id == 7000) {
        AuswahlVariante[1] = index;
        AuswahlDirekt[1] = index == -1 ? PipelineAuswahl2[1] : kKeineWahl;
    } else if (id == 6001) {
        BildTypVariante = index;
    }
    return 0;
}

void BildEntwicklungInterface1::WahlGeaendert()
{
    // A block set directly keeps the caller's values while the choice it was
    // set under stands. Once another variant is chosen, the direct set is
    // over, even if the old choice comes back before a frame loads anything:
    // otherwise whether a frame ran in between would decide the picture.
    for (int p = 0; p < 13; ++p)
        if (PipelineDirekt[p] != kKeineWahl && PipelineDirekt[p] != PipelineAuswahl[p])
            PipelineDirekt[p] = kKeineWahl;
    const int gewaehlt[3] = {PipelineAuswahl2[0], PipelineAuswahl2[1], PipelineAuswahl2[5]};
    for (int k = 0; k < 3; ++k)
        if (AuswahlDirekt[k] != kKeineWahl && AuswahlDirekt[k] != gewaehlt[k])
            AuswahlDirekt[k] = kKeineWahl;
}

int BildEntwicklungInterface1::DirektGewaehlt(int id) const
{
    const int position = bildentwicklung::ListenPosition(id);
    if (position >= 0)
        return PipelineDirekt[position];
    if (id == 5000)
        return AuswahlDirekt[LaufA ? 2 : 0];
    if (id == 7000)
        return AuswahlDirekt[1];
    return kKeineWahl;
}
