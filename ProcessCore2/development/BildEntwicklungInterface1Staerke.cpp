// Development facade: the ISO-dependent strength tables of seventeen
// processing functions and block 8000, which selects their variants and
// columns.

#include "BildEntwicklungInterface1.h"

#include "BildEntwicklungIntern.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace bildentwicklung {

const StaerkeTabelle kStaerkeTabellen[17] = {
    {6, 6001, Quelle::Interpolation, 6001, 4},
    {7, 11001, Quelle::Interpolation, 11001, 4},
    {79, 11000, Quelle::Interpolation, 11001, 4},
    {14, 1400, Quelle::Algorithmen, 1400, 5},
    {43, 1401, Quelle::Algorithmen, 1401, 5},
    {72, 1402, Quelle::Algorithmen, 1402, 5},
    {109, 1403, Quelle::Algorithmen, 1403, 5},
    {10, 2000, Quelle::Farbtransformation, 2000, 6},
    {9, 1000, Quelle::Farbtransformation, 1000, 6},
    {11, 3000, Quelle::Farbtransformation, 3000, 6},
    {12, 4000, Quelle::Farbtransformation, 4000, 6},
    {13, 5000, Quelle::Farbtransformation, 5000, 6},
    {115, 2001, Quelle::Farbtransformation, 2000, 6},
    {89, 10000, Quelle::Farbtransformation, 10000, 6},
    {22, 1100, Quelle::Algorithmen, 1100, 5},
    {5, 251, Quelle::Interpolation, 251, 4},
    {104, 2100, Quelle::Algorithmen, 2100, 5},
};

namespace {

struct Mitglied {
    int fkt;
    int tabelle;
    bool g;   // accepted by the operations marked G
    bool iso; // its variant follows the table when a list runs
};

// The functions that share a table, besides the primary ones. 39 and 45 are
// also accepted where only primary numbers are (P). 84 shares the noise
// filter's block with 6 but keeps the variant its list entry names.
constexpr Mitglied kMitglieder[] = {
    {84, 0, false, false}, {81, 1, true, true},    {95, 1, true, true},   {96, 1, true, true},
    {39, 3, true, true},   {45, 3, true, true},    {82, 5, true, true},   {108, 6, false, true},
    {113, 6, false, true}, {18, 7, true, true},    {38, 7, true, true},   {40, 7, true, true},
    {53, 7, true, true},   {54, 7, true, true},    {55, 7, true, true},   {92, 7, true, true},
    {112, 7, true, true},  {69, 8, true, true},    {70, 8, true, true},   {85, 9, true, true},
    {114, 10, true, true}, {117, 11, true, true},  {116, 12, true, true}, {105, 16, false, true},
};

} // namespace

[[nodiscard]] int StaerkeTabelleVon(int fkt, Zugriff zugriff)
{
    for (int k = 0; k < 17; ++k)
        if (kStaerkeTabellen[k].fkt == fkt)
            return k;
    for (const Mitglied& m : kMitglieder)
        if (m.fkt == fkt) {
            if (zugriff == Zugriff::Iso)
                return m.iso ? m.tabelle : -1;
            if (zugriff == Zugriff::G)
                return m.g ? m.tabelle : -1;
            return fkt == 39 || fkt == 45 ? m.tabelle : -1;
        }
    return -1;
}

} // namespace bildentwicklung

using bildentwicklung::StaerkeTabelleVon;
using bildentwicklung::Zugriff;

namespace {

// A column below 0 counts from the end.
[[nodiscard]] int Spalte(const ISOundEntwStaerkeToFktPrm& t, int spalte)
{
    return spalte < 0 ? spalte + t.AnzahlStaerken : spalte;
}

struct Gruppe {
    std::initializer_list<int> fkts;
    std::initializer_list<int> ergebnis;
};

// Runs f on the table of a function the P operations accept; any other
// function has none and is passed over.
template <class F>
int MitTabelle(ISOundEntwStaerkeToFktPrm* tabellen, int fkt, F f)
{
    const int k = StaerkeTabelleVon(fkt, Zugriff::P);
    if (k >= 0)
        f(tabellen[k]);
    return 0;
}

// Runs f with the variant a function's table names for an ISO and column:
// 0 also for a function without a table, 2 when the cell names none.
template <class F>
[[nodiscard]] int MitIsoVariante(BildEntwicklungInterface1& be, int fkt, int spalte, int iso, F f)
{
    if (StaerkeTabelleVon(fkt, Zugriff::G) < 0)
        return 0;
    int v = -1;
    // A cell the table lacks leaves v at -1, answered just below.
    static_cast<void>(be.HoleFktStaerkeWert(fkt, spalte, iso, &v));
    if (v < 0)
        return 2;
    f(v);
    return 0;
}

} // namespace

int BildEntwicklungInterface1::SchreibeFktStaerkeTabelleKern(int fkt, int index)
{
    if (PrmListe)
        MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { t.SchreibeInListe(PrmListe, index); });
    return 0;
}

int BildEntwicklungInterface1::LeseFktStaerkeTabelleKern(int fkt, int index)
{
    if (PrmListe)
        MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { t.LeseAusListe(PrmListe, index); });
    return 0;
}

int BildEntwicklungInterface1::LoescheFktStaerkeTabelle(int fkt, int index)
{
    if (PrmListe)
        MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { t.LoescheInListe(PrmListe, index); });
    return 0;
}

int BildEntwicklungInterface1::FktStaerkeTabellenInPrmListe(int fkt, int max, int* anzahl, int* indices)
{
    if (PrmListe)
        MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { t.VariantenInListe(max, anzahl, indices, PrmListe); });
    return 0;
}

int BildEntwicklungInterface1::FktStaerkenAnzahl(int fkt, int* n)
{
    const int k = StaerkeTabelleVon(fkt, Zugriff::P);
    if (n)
        *n = k >= 0 ? FktStaerkeTabellen[k].AnzahlStaerken : 0;
    return 0;
}

int BildEntwicklungInterface1::HoleFktStaerkeAuswahl(int fkt, int* wert)
{
    const FktEintrag* treffer = nullptr;
    for (int k = 0; k < std::clamp(int(FktStaerke.Anzahl), 0, FktStaerkeBlock::kRaum); ++k)
        if (FktStaerke.Eintraege[k].Funktion == fkt)
            treffer = &FktStaerke.Eintraege[k];
    if (!treffer)
        return 4;
    if (wert)
        *wert = treffer->PrmVariante;
    return 0;
}

int BildEntwicklungInterface1::FktStaerkeTabellenMaximum(int fkt, int* max)
{
    return MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { t.Maximum(max); });
}

int BildEntwicklungInterface1::FktStaerkeAnfuegen(int fkt)
{
    // A table without cells gains no column; the operation answers 0 for it.
    return MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { static_cast<void>(t.StaerkeAnfuegen()); });
}

int BildEntwicklungInterface1::FktGruppe(int fkt, int max, int* anzahl, int* fkts)
{
    static const Gruppe kGruppen[] = {
        {{7}, {81, 96, 95}},
        {{81}, {7, 96, 95}},
        {{95}, {7, 81, 96}},
        {{96}, {7, 81, 95}},
        {{9}, {70, 69}},
        {{10, 18, 38, 40, 53, 54, 55, 92, 112}, {55, 92, 54, 112, 53, 40, 38, 18}},
        {{11, 85}, {85, 11}},
        {{12, 114}, {114, 12}},
        {{13, 117}, {117, 13}},
        {{14}, {39, 45}},
        {{72}, {82}},
        {{104, 105}, {104, 105}},
        {{108}, {109, 113}},
        {{109}, {108, 113}},
        {{113}, {109, 108}},
        {{115, 116}, {116, 115}},
    };
    int n = 0;
    for (const Gruppe& g : kGruppen)
        if (std::find(g.fkts.begin(), g.fkts.end(), fkt) != g.fkts.end()) {
            for (int f : g.ergebnis)
                if (n < max) {
                    if (fkts)
                        fkts[n] = f;
                    ++n;
                }
            break;
        }
    if (anzahl)
        *anzahl = n;
    return 0;
}

int BildEntwicklungInterface1::SetzeFktStaerkeAuswahl(int fkt, int variante, int spalte)
{
    std::vector<int> werte(std::size_t(kMaxInt), 0);
    static_cast<void>(HolePrmWerte(8000, werte.data(), nullptr));  // reading a block cannot fail
    const int c = werte[0];
    if (c <= 0)
        return 1;
    bool gefunden = false;
    for (int k = 0; k < c; ++k) {
        int* e = werte.data() + 1 + 4 * k;
        if (e[0] != fkt)
            continue;
        e[1] = variante;
        if (spalte >= 0)
            e[2] = spalte;
        gefunden = true;
    }
    if (!gefunden)
        return 1;
    SetzePrmWerte(8000, werte.data(), nullptr);
    return 0;
}

int BildEntwicklungInterface1::HoleFktStaerkeAuswahlA(int fkt, int* variante)
{
    return HoleFktStaerkeAuswahlAB(fkt, variante, nullptr);
}

int BildEntwicklungInterface1::HoleFktStaerkeAuswahlAB(int fkt, int* variante, int* spalte)
{
    std::vector<int> werte(std::size_t(kMaxInt), 0);
    static_cast<void>(HolePrmWerte(8000, werte.data(), nullptr));  // reading a block cannot fail
    const int* treffer = nullptr;
    for (int k = 0; k < werte[0]; ++k)
        if (werte[std::size_t(1 + 4 * k)] == fkt)
            treffer = werte.data() + 1 + 4 * k;
    if (!treffer)
        return 1;
    if (variante)
        *variante = treffer[1];
    if (spalte)
        *spalte = treffer[2];
    return 0;
}

int BildEntwicklungInterface1::SetzeFktStaerkeTabelle(int fkt, const int* serie)
{
    // A form the table refuses (counts below 1 or beyond any real table)
    // leaves it as it was, and the caller learns so.
    int e = 0;
    MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { e = t.SetzeSerie(serie) != 0 ? 2 : 0; });
    return e;
}

int BildEntwicklungInterface1::HoleFktStaerkeTabelle(int fkt, int* serie)
{
    return MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { static_cast<void>(t.HoleSerie(serie)); });  // cannot fail
}

int BildEntwicklungInterface1::FktStaerkeTabellenGroesse(int fkt, int* nI, int* nD)
{
    return MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { static_cast<void>(t.SerienGroesse(nI, nD)); });  // cannot fail
}

int BildEntwicklungInterface1::SetzeFktPrmWerteFuerIso(int fkt, int spalte, int iso, const int* iWerte,
                                                       const double* dWerte)
{
    int e = 0;
    const int r = MitIsoVariante(*this, fkt, spalte, iso, [&](int v) { e = SetzeFktPrmWerte(fkt, v, iWerte, dWerte); });
    return r != 0 ? r : e;
}

int BildEntwicklungInterface1::HoleFktPrmWerteFuerIso(int fkt, int spalte, int iso, int* iWerte, double* dWerte)
{
    // Memory running out in the read answers as in the setter: the values
    // were not read, which 0 would hide.
    int e = 0;
    const int r = MitIsoVariante(*this, fkt, spalte, iso, [&](int v) { e = HoleFktPrmWerte(fkt, v, iWerte, dWerte); });
    return r != 0 ? r : e;
}

int BildEntwicklungInterface1::SetzeFktStaerkeWert(int fkt, int spalte, int iso, int wert)
{
    const int k = StaerkeTabelleVon(fkt, Zugriff::G);
    if (k < 0)
        return 0;
    ISOundEntwStaerkeToFktPrm& t = FktStaerkeTabellen[k];
    int zeile = 0;
    if (t.ZeileFuerIso(iso, &zeile) == 0)
        t.SetzeWert(zeile, Spalte(t, spalte), wert);
    return 0;
}

int BildEntwicklungInterface1::HoleFktStaerkeWert(int fkt, int spalte, int iso, int* wert)
{
    const int k = StaerkeTabelleVon(fkt, Zugriff::G);
    if (k < 0 || !wert)
        return 0;
    *wert = -1;
    const ISOundEntwStaerkeToFktPrm& t = FktStaerkeTabellen[k];
    int zeile = 0;
    if (t.ZeileFuerIso(iso, &zeile) == 0)
        t.HoleWert(zeile, Spalte(t, spalte), wert);
    return 0;
}

int BildEntwicklungInterface1::SetzeFktPrmNameFuerIso(int fkt, int spalte, int iso, const char* name)
{
    int e = 0;
    const int r = MitIsoVariante(*this, fkt, spalte, iso, [&](int v) { e = SetzeFktPrmName(fkt, v, name); });
    return r != 0 ? r : e;
}

int BildEntwicklungInterface1::HoleFktPrmNameFuerIso(int fkt, int spalte, int iso, char* name)
{
    int e = 0;
    const int r = MitIsoVariante(*this, fkt, spalte, iso, [&](int v) { e = HoleFktPrmName(fkt, v, name); });
    return r != 0 ? r : e;
}

int BildEntwicklungInterface1::FktStaerkenAnwenden()
{
    if (!FktStaerkeOffen)
        return 0;
    for (int k = 0; k < std::clamp(int(FktStaerke.Anzahl), 0, FktStaerkeBlock::kRaum); ++k) {
        const FktEintrag e = FktStaerke.Eintraege[k];
        if (e.Funktion == 10 || e.Funktion == 11 || e.Funktion == 12 || e.Funktion == 13 || e.Funktion == 89 ||
            e.Funktion == 115)
            FarbStaerkeGeaendert = true;
        // Memory running out leaves the tables open, so that the next call
        // applies them again rather than running on stale ones.
        if (const int code = LeseFktStaerkeTabelle(e.Funktion, e.PrmVariante))
            return code;
        // Every function the block names by a table has one: the choice is set.
        static_cast<void>(SetzeFktStaerke(e.Funktion, e.Argument, e.Aus));
    }
    FktStaerkeOffen = false;
    return 0;
}

int BildEntwicklungInterface1::SetzeFktStaerke(int fkt, int spalte, int aus)
{
    return MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { t.SetzeAuswahl(Spalte(t, spalte), aus); });
}

int BildEntwicklungInterface1::FktStaerkeEntfernen(int fkt, int spalte)
{
    // A column outside, or the last of the table, stays; the operation answers 0 for it.
    return MitTabelle(FktStaerkeTabellen, fkt, [&](auto& t) { static_cast<void>(t.StaerkeEntfernen(Spalte(t, spalte))); });
}

int BildEntwicklungInterface1::KopiereFktVariante(int fkt, int iso, int spalteVon, int spalteNach)
{
    if (!PrmListe || StaerkeTabelleVon(fkt, Zugriff::G) < 0)
        return 0;
    int a = -1, b = -1;
    static_cast<void>(HoleFktStaerkeWert(fkt, spalteVon, iso, &a));
    static_cast<void>(HoleFktStaerkeWert(fkt, spalteNach, iso, &b));
    // A cell outside the table names no variant to copy from or to.
    if (a < 0 || b < 0)
        return 0;
    // Memory running out would leave the target cell without the copy.
    if (const int e = LeseFktPrmBlock(fkt, a))
        return e;
    return SchreibeFktPrmBlock(fkt, b);
}

int BildEntwicklungInterface1::FktStaerkeFuerIso(int* fkt, int iso, int* wert)
{
    if (!fkt)
        return 0;
    if (*fkt == 115) {
        switch (BildKorrekturInt[28]) {
        case 1: *fkt = 11; break;
        case 2: *fkt = 12; break;
        case 3: *fkt = 13; break;
        case 4: break;
        default: *fkt = 10; break;
        }
    } else if (*fkt == 116) {
        int art = BildKorrekturInt[28];
        if (art == 4)
            art = FarbtransformationsArt;
        switch (art) {
        case 1: *fkt = 85; break;
        case 2: *fkt = 114; break;
        case 3: *fkt = 117; break;
        default: *fkt = 54; break;
        }
    }
    const int k = StaerkeTabelleVon(*fkt, Zugriff::Iso);
    if (k >= 0 && wert)
        FktStaerkeTabellen[k].VarianteFuerIso(iso, wert);
    return 0;
}
