/*
 * Holds the matrices, light, balance, adaptation and processing values of a colour transformation
 * and exchanges them as numbered parameter blocks. Matrices as given are kept beside the effective
 * ones derived from them, so a new derivation starts from the given values and corrections do not
 * pile up. A new monitor matrix, or an XYZ or adaptation block, runs monitor adaptation, luminance
 * weights and colour balance in that order. SetzeBlock, HolePrmWerte and PrmGroesse share one
 * array layout per id and must change together. Loading and setting blocks work on a duplicate
 * whose values are swapped in at the end, so running out of memory midway leaves the object as it
 * was.
 */
#include "RalixFarbtransformationsInterface1.h"

#include "Farbmathematik.h"
#include "FarbPrmBloecke.h"
#include "FassadenCode.h"
#include "ParamBlocks.h"
#include "ProzessPrm.h"
#include "ProzessPrmListe.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Also the answer for 9000, which travels through lists but has no name, and for 11000, which can
// only be read.
constexpr const char* kUnbekannt = "ID_UNBEKANNT_PRM";

// Blocks that travel through a list, in the order they are written.
constexpr int kBloecke[] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 12000};

struct StandardName {
    int id;
    const char* name;
};
// The ids here must be those NamePuffer knows, because the constructor copies the names into its
// buffers without a null test. 9000 is absent from both.
constexpr StandardName kNamen[] = {
    {1000, "ID_MONITOR_PRM"}, {2000, "ID_PCS_PRM"},           {3000, "ID_PCS_RG_PRM"},
    {4000, "ID_PCS_BG_PRM"},  {5000, "ID_PCS_RB_PRM"},        {6000, "ID_XYZ_PRM"},
    {7000, "ID_XYZI_PRM"},    {8000, "ID_COLOR_BALANCE_PRM"}, {10000, "ID_LIGHT_PRM"},
    {12000, "ID_FT_PROCESSING_PRM"},
};

const char* StandardNameVon(int id)
{
    for (const auto& n : kNamen)
        if (n.id == id)
            return n.name;
    return nullptr;
}

// A null target means the caller does not want this matrix, so the getters can be asked for the
// type or for one matrix of a pair alone.
void KopiereMatrix(const DMatrix& quelle, DMatrix* ziel)
{
    if (ziel != nullptr)
        static_cast<void>(ziel->Assign(quelle));  // throws when it cannot allocate
}

// The count comes from a term set made for the type, so there is no table of counts here to keep
// in step.
[[nodiscard]] int TermAnzahl(int type)
{
    return ErzeugeRGBErweiterung(type)->AnzahlTerme;
}

// A matrix has one row per output channel and one column per term of its type: a type with 9 terms
// needs 3 x 9 and 27 elements. The setters call this before changing anything.
[[nodiscard]] bool PasstZuTyp(int type, const DMatrix& m)
{
    return m.rows == 3 && m.columns == TermAnzahl(type) && m.Elemente() == std::size_t(3) * std::size_t(m.columns);
}

// The monitor matrix must be 3 x 3 whatever its type number, so it is tested with this and not
// with PasstZuTyp.
[[nodiscard]] bool Ist3x3(const DMatrix& m)
{
    return m.rows == 3 && m.columns == 3 && m.Elemente() == 9;
}

// Trusts that werte holds rows * columns numbers; SetzeBlock checks the length before it gets
// here.
void MatrixAus(DMatrix& m, int rows, int columns, const double* werte)
{
    static_cast<void>(m.Resize(rows, columns));  // throws when it cannot allocate
    std::copy(werte, werte + std::size_t(rows) * std::size_t(columns), m.data.begin());
}

// Columns come before rows, the order in which SetzeBlock reads them. Nothing is checked: ints
// needs three places and doubles as many as the matrix has elements.
void SchreibeMatrix(const DMatrix& m, int type, int* ints, double* doubles)
{
    ints[0] = m.columns;
    ints[1] = m.rows;
    ints[2] = type;
    std::copy(m.data.begin(), m.data.end(), doubles);
}

} // namespace

// The caller owns the object and has to delete it.
RalixFarbtransformationsInterface* ErzeugeRalixFarbtransformationsInterface1()
{
    return new RalixFarbtransformationsInterface1();
}

RalixFarbtransformationsInterface1::RalixFarbtransformationsInterface1()
{
    // The matrices need valid contents before the first setter runs: the colour balance keeps the
    // previous matrices when its values are invalid, and these identities are the first such
    // previous ones.
    for (DMatrix* m : {&gainMatrix, &saturationMatrix, &monitorWirksam, &monitorAdaptiert, &monitorBasis,
                       &pcsWirksam, &pcsRoh, &xyzMatrix, &xyziMatrix})
        static_cast<void>(m->Einheitsmatrix(3));  // throws when it cannot allocate
    for (Paar* p : {&rg, &bg, &rb})
        for (DMatrix* m : {&p->benutzt1, &p->benutzt2, &p->wirksam1, &p->wirksam2, &p->roh1, &p->roh2})
            static_cast<void>(m->Einheitsmatrix(3));  // throws when it cannot allocate
    // Type 1 is the starting type because it goes with the 3 x 3 identity set below; a type with
    // another number of terms would make PasstZuTyp refuse that matrix.
    for (TermGruppe* g : {&pcsGruppe, &xyzGruppe, &xyziGruppe, &rg.gruppe, &bg.gruppe, &rb.gruppe})
        ErzeugeTermSatz(1, g->satz), g->anzahl = g->satz->AnzahlTerme;

    DMatrix eins(3, 3);
    static_cast<void>(eins.Einheitsmatrix(3));  // throws when it cannot allocate
    // Going through the setters also computes the derived matrices, which the placeholders above
    // would not do.
    SetzeMonitorMatrix(1, eins);
    SetzePCSMatrix(1, eins);
    SetzeRGMatrizen(1, eins, eins, 1);
    SetzeBGMatrizen(1, eins, eins, 1);
    SetzeRBMatrizen(1, eins, eins, 1);
    SetzeXYZMatrix(1, eins);
    SetzeXYZIMatrix(1, eins);
    // Y is already 1, so the scaling changes nothing, but the call also derives the matching
    // temperature and tint.
    SetzeLichtXYZ(CIE_XYZ(0.9638, 1.0, 0.8246));
    std::fill(std::begin(verarbeitung), std::end(verarbeitung), -1);
    for (const auto& n : kNamen)
        paramblocks::CopyName(NamePuffer(n.id), n.name);
    timeTable = std::make_unique<CTimeTable>();
}

RalixFarbtransformationsInterface1::~RalixFarbtransformationsInterface1() = default;

int RalixFarbtransformationsInterface1::Version(int* a, int* b, int* c)
{
    if (a != nullptr)
        *a = 1;
    if (b != nullptr)
        *b = 2;
    if (c != nullptr)
        *c = 0;
    return 0;
}

// Null for 9000 and 11000 as for unknown ids, so callers test the result before copying into it.
// The buffers belong to the object.
char* RalixFarbtransformationsInterface1::NamePuffer(int id)
{
    switch (id) {
    case 1000: return monitorName;
    case 2000: return pcsName;
    case 3000: return rg.name;
    case 4000: return bg.name;
    case 5000: return rb.name;
    case 6000: return xyzName;
    case 7000: return xyziName;
    case 8000: return balanceName;
    case 10000: return lichtName;
    case 12000: return verarbeitungName;
    default: return nullptr;
    }
}

// ---- blocks ----

int RalixFarbtransformationsInterface1::SetzePrmWerte(int id, const int* ints, const double* doubles)
{
    // A block the facade refuses is answered with 0 as one it takes; memory
    // that runs out is not.
    return MitCode([&] {
        // A refusal leaves the duplicate equal to this object, and swapping it in then changes
        // nothing visible. The -1 lengths mean the caller answers for the size of its arrays.
        return AmDuplikat([&](RalixFarbtransformationsInterface1& neu) {
            (void)neu.SetzeBlock(id, -1, ints, -1, doubles);
            return 0;
        });
    });
}

// Runs the steps on a fresh copy and then swaps the values in. An exception from construction,
// copying or the steps leaves before the swap, so this object is untouched. The swap happens
// whatever code the steps return, so they must leave the copy usable even when they answer an
// error. The old values end with neu.
int RalixFarbtransformationsInterface1::AmDuplikat(
    const std::function<int(RalixFarbtransformationsInterface1&)>& schritte)
{
    auto neu = std::make_unique<RalixFarbtransformationsInterface1>();
    neu->WerteUebernehmen(*this);
    const int code = schritte(*neu);
    WerteTauschen(*neu);
    return code;
}

// A new value member must be added here and in WerteTauschen. Forgotten here, it would fall back
// to its constructor default at the next block load; forgotten there, a change made on the
// duplicate would be lost.
void RalixFarbtransformationsInterface1::WerteUebernehmen(const RalixFarbtransformationsInterface1& q)
{
    // Plain arrays cannot be assigned, hence the copy; the target must be at least as long as the
    // source.
    const auto felder = [](auto& ziel, const auto& quelle) {
        std::copy(std::begin(quelle), std::end(quelle), std::begin(ziel));
    };
    felder(balanceInts, q.balanceInts);
    felder(balanceDoubles, q.balanceDoubles);
    felder(balanceName, q.balanceName);
    felder(adaptionInts, q.adaptionInts);
    felder(adaptionDoubles, q.adaptionDoubles);
    felder(monitorName, q.monitorName);
    felder(luminanz, q.luminanz);
    felder(pcsName, q.pcsName);
    felder(xyzName, q.xyzName);
    felder(xyziName, q.xyziName);
    felder(lichtInts, q.lichtInts);
    felder(lichtName, q.lichtName);
    felder(verarbeitung, q.verarbeitung);
    felder(verarbeitungName, q.verarbeitungName);
    felder(ergebnis, q.ergebnis);
    weissSkalierung = q.weissSkalierung;
    temperaturAdaption = q.temperaturAdaption;
    monitorTyp = q.monitorTyp;
    pcsTyp = q.pcsTyp;
    xyzTyp = q.xyzTyp;
    xyziTyp = q.xyziTyp;
    licht = q.licht;
    lichtTemperatur = q.lichtTemperatur;
    lichtTint = q.lichtTint;
    // Effective matrices are copied as they stand and not derived again, so one installed
    // directly, as by SetzePCSMatrixWirksam, survives the trip through a duplicate.
    static_cast<void>(gainMatrix.Assign(q.gainMatrix));  // throws when it cannot allocate
    static_cast<void>(saturationMatrix.Assign(q.saturationMatrix));  // throws when it cannot allocate
    static_cast<void>(monitorWirksam.Assign(q.monitorWirksam));  // throws when it cannot allocate
    static_cast<void>(monitorAdaptiert.Assign(q.monitorAdaptiert));  // throws when it cannot allocate
    static_cast<void>(monitorBasis.Assign(q.monitorBasis));  // throws when it cannot allocate
    static_cast<void>(pcsWirksam.Assign(q.pcsWirksam));  // throws when it cannot allocate
    static_cast<void>(pcsRoh.Assign(q.pcsRoh));  // throws when it cannot allocate
    static_cast<void>(xyzMatrix.Assign(q.xyzMatrix));  // throws when it cannot allocate
    static_cast<void>(xyziMatrix.Assign(q.xyziMatrix));  // throws when it cannot allocate
    // A term set follows from its type alone.
    const auto gruppe = [this](TermGruppe& ziel, const TermGruppe& quelle, int typ) {
        // The target gets a set of its own, because the group owns its set and the source must
        // keep the one it has.
        ErzeugeTermSatz(typ, ziel.satz);
        ziel.anzahl = quelle.anzahl;
    };
    for (auto [ziel, quelle] : {std::pair{&rg, &q.rg}, {&bg, &q.bg}, {&rb, &q.rb}}) {
        ziel->typ = quelle->typ;
        static_cast<void>(ziel->benutzt1.Assign(quelle->benutzt1));  // throws when it cannot allocate
        static_cast<void>(ziel->benutzt2.Assign(quelle->benutzt2));  // throws when it cannot allocate
        static_cast<void>(ziel->wirksam1.Assign(quelle->wirksam1));  // throws when it cannot allocate
        static_cast<void>(ziel->wirksam2.Assign(quelle->wirksam2));  // throws when it cannot allocate
        static_cast<void>(ziel->roh1.Assign(quelle->roh1));  // throws when it cannot allocate
        static_cast<void>(ziel->roh2.Assign(quelle->roh2));  // throws when it cannot allocate
        // Copied as a mere value: the matching it asks for is already contained in benutzt1 and
        // benutzt2.
        ziel->angleichen = quelle->angleichen;
        felder(ziel->name, quelle->name);
        gruppe(ziel->gruppe, quelle->gruppe, quelle->typ);
    }
    gruppe(pcsGruppe, q.pcsGruppe, q.pcsTyp);
    gruppe(xyzGruppe, q.xyzGruppe, q.xyzTyp);
    gruppe(xyziGruppe, q.xyziGruppe, q.xyziTyp);
}

// An exception in here would end the program, so each swapped member must be exchangeable without
// allocating. The time table is not in the list and stays with its object, so the log is not
// replaced by the duplicate's empty one.
void RalixFarbtransformationsInterface1::WerteTauschen(RalixFarbtransformationsInterface1& o) noexcept
{
    using std::swap;
    swap(balanceInts, o.balanceInts);
    swap(balanceDoubles, o.balanceDoubles);
    swap(gainMatrix, o.gainMatrix);
    swap(saturationMatrix, o.saturationMatrix);
    swap(balanceName, o.balanceName);
    swap(adaptionInts, o.adaptionInts);
    swap(adaptionDoubles, o.adaptionDoubles);
    swap(weissSkalierung, o.weissSkalierung);
    swap(temperaturAdaption, o.temperaturAdaption);
    swap(monitorTyp, o.monitorTyp);
    swap(monitorWirksam, o.monitorWirksam);
    swap(monitorAdaptiert, o.monitorAdaptiert);
    swap(monitorBasis, o.monitorBasis);
    swap(monitorName, o.monitorName);
    swap(luminanz, o.luminanz);
    swap(pcsTyp, o.pcsTyp);
    swap(pcsWirksam, o.pcsWirksam);
    swap(pcsRoh, o.pcsRoh);
    swap(pcsName, o.pcsName);
    swap(xyzTyp, o.xyzTyp);
    swap(xyzMatrix, o.xyzMatrix);
    swap(xyzName, o.xyzName);
    swap(xyziTyp, o.xyziTyp);
    swap(xyziMatrix, o.xyziMatrix);
    swap(xyziName, o.xyziName);
    // A pair goes over whole, with its raw, effective and used matrices, its name and its term
    // group.
    swap(rg, o.rg);
    swap(bg, o.bg);
    swap(rb, o.rb);
    swap(lichtInts, o.lichtInts);
    swap(licht, o.licht);
    swap(lichtTemperatur, o.lichtTemperatur);
    swap(lichtTint, o.lichtTint);
    swap(lichtName, o.lichtName);
    swap(verarbeitung, o.verarbeitung);
    swap(verarbeitungName, o.verarbeitungName);
    swap(pcsGruppe, o.pcsGruppe);
    swap(xyzGruppe, o.xyzGruppe);
    swap(xyziGruppe, o.xyziGruppe);
    swap(ergebnis, o.ergebnis);
}

// Common entrance for values from arrays. Answers 1 for an unknown id, missing arrays, short
// lengths or a shape that does not fit, before any member has changed.
int RalixFarbtransformationsInterface1::SetzeBlock(int id, int nInts, const int* ints, int nDoubles,
                                                   const double* doubles)
{
    // A length below 0 means the caller vouches for its arrays.
    auto reicht = [](int n, long long noetig) { return n < 0 || n >= noetig; };
    auto intsDa = [&](int noetig) { return noetig == 0 || (ints != nullptr && reicht(nInts, noetig)); };
    // The needed count is a long long so that the products formed by the callers are not computed
    // in int.
    auto doublesDa = [&](long long noetig) { return noetig == 0 || (doubles != nullptr && reicht(nDoubles, noetig)); };

    switch (id) {
    case 1000:
    case 2000:
    case 6000:
    case 7000: {
        if (!intsDa(3))
            return 1;
        const int columns = ints[0], rows = ints[1], type = ints[2];
        // The limits on rows and columns come before the length test and before any allocation, so
        // a damaged header cannot ask for a huge matrix. A 3 x 3 block needs nine doubles and is
        // refused with six. Whether the columns fit the type is left to the setters.
        if (columns <= 0 || rows <= 0 || columns > RGBErweiterung000::kMaxTerme || rows > 3 ||
            !doublesDa((long long)rows * columns))
            return 1;
        DMatrix m(rows, columns);
        MatrixAus(m, rows, columns, doubles);
        if (id == 1000)
            return SetzeMonitorMatrix(type, m);
        if (id == 2000)
            return SetzePCSMatrix(type, m);
        if (id == 7000)
            return SetzeXYZIMatrix(type, m);
        // SetzeXYZMatrix does not run the monitor steps itself, so they follow here, and only once
        // the matrix has been accepted.
        if (SetzeXYZMatrix(type, m) != 0)
            return 1;
        // The steps cannot fail, and invalid balance values leave the previous matrices in force.
        static_cast<void>(BerechneMonitorAdaption());
        static_cast<void>(BerechneLuminanzGewichte());
        static_cast<void>(BerechneFarbbalance());
        return 0;
    }
    case 3000:
    case 4000:
    case 5000: {
        // A pair block carries columns, rows, type and the matching flag; the one shape applies to
        // both matrices.
        if (!intsDa(4))
            return 1;
        const int columns = ints[0], rows = ints[1];
        if (columns <= 0 || rows <= 0 || columns > RGBErweiterung000::kMaxTerme || rows > 3 ||
            !doublesDa(2LL * rows * columns))
            return 1;
        DMatrix m1(rows, columns), m2(rows, columns);
        MatrixAus(m1, rows, columns, doubles);
        // The second matrix follows the first without a gap: for 3 x 3 the first takes doubles 0
        // to 8 and the second 9 to 17.
        MatrixAus(m2, rows, columns, doubles + std::size_t(rows) * std::size_t(columns));
        if (id == 3000)
            return SetzeRGMatrizen(ints[2], m1, m2, ints[3]);
        if (id == 4000)
            return SetzeBGMatrizen(ints[2], m1, m2, ints[3]);
        return SetzeRBMatrizen(ints[2], m1, m2, ints[3]);
    }
    case 8000:
        if (!intsDa(2) || !doublesDa(4))
            return 1;
        // The values are stored before they are evaluated, so HolePrmWerte hands back what was set
        // even when the balance could not use it.
        std::copy(ints, ints + 2, balanceInts);
        std::copy(doubles, doubles + 4, balanceDoubles);
        static_cast<void>(BerechneFarbbalance());  // invalid values leave the previous matrices in force
        return 0;
    case 9000:
        if (!intsDa(3) || !doublesDa(10))
            return 1;
        std::copy(ints, ints + 3, adaptionInts);
        std::copy(doubles, doubles + 10, adaptionDoubles);
        // The flags must be set before the three steps, or these would run with the previous
        // settings.
        weissSkalierung = adaptionInts[0] != 0;
        temperaturAdaption = adaptionInts[1] != 0;
        // The steps cannot fail, and invalid balance values leave the previous matrices in force.
        static_cast<void>(BerechneMonitorAdaption());
        static_cast<void>(BerechneLuminanzGewichte());
        static_cast<void>(BerechneFarbbalance());
        return 0;
    case 10000:
        if (!intsDa(2) || !doublesDa(5))
            return 1;
        std::copy(ints, ints + 2, lichtInts);
        lichtTemperatur = doubles[3];
        lichtTint = doubles[4];
        // With a positive temperature the block is complete and its XYZ is taken unscaled.
        // Otherwise temperature and tint are derived from XYZ, replacing the two just stored:
        // {0.5, 0.5, 0.4, 0, 0} gives the light (1.0, 1.0, 0.8) and a computed temperature.
        if (lichtTemperatur > 0.0)
            licht = CIE_XYZ(doubles[0], doubles[1], doubles[2]);
        else
            SetzeLichtXYZ(CIE_XYZ(doubles[0], doubles[1], doubles[2]));
        return 0;
    // This block has no doubles, so their pointer may be null.
    case 12000:
        if (!intsDa(kVerarbeitungsWerte))
            return 1;
        std::copy(ints, ints + kVerarbeitungsWerte, verarbeitung);
        return 0;
    // 11000 ends here as well: it is computed from the monitor matrix and cannot be set.
    default:
        return 1;
    }
}

// The arrays must have the sizes PrmGroesse reports at this moment. If one that is needed is null,
// nothing is written and the answer is still 0.
int RalixFarbtransformationsInterface1::HolePrmWerte(int id, int* ints, double* doubles)
{
    int nI = 0, nD = 0;
    PrmGroesse(id, &nI, &nD);
    if ((nI > 0 && ints == nullptr) || (nD > 0 && doubles == nullptr))
        return 0;
    auto paar = [&](const Paar& p) {
        // The first raw matrix fills the three header ints and the start of doubles, the flag goes
        // into the fourth int and the second matrix behind the first. This mirrors what SetzeBlock
        // reads.
        SchreibeMatrix(p.roh1, p.typ, ints, doubles);
        ints[3] = p.angleichen;
        std::copy(p.roh2.data.begin(), p.roh2.data.end(), doubles + p.roh1.data.size());
    };
    switch (id) {
    // Answers the effective monitor matrix, while SetzeBlock takes the base matrix under the same
    // id. The pcs block and the pairs answer their raw matrices.
    case 1000: SchreibeMatrix(monitorWirksam, monitorTyp, ints, doubles); break;
    case 2000: SchreibeMatrix(pcsRoh, pcsTyp, ints, doubles); break;
    case 3000: paar(rg); break;
    case 4000: paar(bg); break;
    case 5000: paar(rb); break;
    case 6000: SchreibeMatrix(xyzMatrix, xyzTyp, ints, doubles); break;
    case 7000: SchreibeMatrix(xyziMatrix, xyziTyp, ints, doubles); break;
    case 8000:
        std::copy(balanceInts, balanceInts + 2, ints);
        std::copy(balanceDoubles, balanceDoubles + 4, doubles);
        break;
    case 9000:
        std::copy(adaptionInts, adaptionInts + 3, ints);
        std::copy(adaptionDoubles, adaptionDoubles + 10, doubles);
        break;
    case 10000:
        std::copy(lichtInts, lichtInts + 2, ints);
        doubles[0] = licht.X;
        doubles[1] = licht.Y;
        doubles[2] = licht.Z;
        doubles[3] = lichtTemperatur;
        doubles[4] = lichtTint;
        break;
    case 11000: {
        CIE_XYZ R, G, B, W;
        // Works on the base matrix, so adaptation and balance do not influence the factors. If no
        // primaries can be found, the six doubles keep what the caller had in them.
        if (R.PrimaerfarbenAusMatrix(G, B, W, monitorBasis) != 0)
            break;
        GamutFaktoren(R, G, B, W, doubles[0], doubles[1], doubles[2], doubles[3], doubles[4], doubles[5]);
        break;
    }
    case 12000: std::copy(verarbeitung, verarbeitung + kVerarbeitungsWerte, ints); break;
    default: break;
    }
    return 0;
}

// Matrix blocks are sized by the matrices now held, so an answer is out of date once a matrix with
// another number of columns is set.
int RalixFarbtransformationsInterface1::PrmGroesse(int id, int* nInts, int* nDoubles)
{
    int nI = 0, nD = 0;
    auto matrix = [](const DMatrix& m) { return m.rows * m.columns; };
    switch (id) {
    case 1000: nI = 3, nD = matrix(monitorWirksam); break;
    case 2000: nI = 3, nD = matrix(pcsRoh); break;
    case 3000: nI = 4, nD = 2 * matrix(rg.roh1); break;
    case 4000: nI = 4, nD = 2 * matrix(bg.roh1); break;
    case 5000: nI = 4, nD = 2 * matrix(rb.roh1); break;
    case 6000: nI = 3, nD = matrix(xyzMatrix); break;
    case 7000: nI = 3, nD = matrix(xyziMatrix); break;
    case 8000: nI = 2, nD = 4; break;
    case 9000: nI = 3, nD = 10; break;
    case 10000: nI = 2, nD = 5; break;
    case 11000: nI = 0, nD = 6; break;
    case 12000: nI = kVerarbeitungsWerte, nD = 0; break;
    // An unknown id gets sizes meant to hold the largest block. Rows and columns are maximised
    // separately and doubled for the pairs: with all matrices 3 x 3 that is 18 doubles, with one
    // of 3 x 9 it is 54. The floor of 6 is the size of block 11000.
    default: {
        int rows = 0, columns = 0;
        for (const DMatrix* m : {&monitorWirksam, &pcsRoh, &rg.roh1, &bg.roh1, &rb.roh1, &xyzMatrix, &xyziMatrix}) {
            rows = std::max(rows, m->rows);
            columns = std::max(columns, m->columns);
        }
        nI = kVerarbeitungsWerte;
        nD = std::max(6, 2 * rows * columns);
    }
    }
    if (nInts != nullptr)
        *nInts = nI;
    if (nDoubles != nullptr)
        *nDoubles = nD;
    return 0;
}

int RalixFarbtransformationsInterface1::PrmStandardName(int id, char* out)
{
    const char* n = StandardNameVon(id);
    if (out != nullptr)
        paramblocks::CopyName(out, n != nullptr ? n : kUnbekannt);
    return 0;
}

int RalixFarbtransformationsInterface1::PrmName(int id, char* out)
{
    const char* n = NamePuffer(id);
    if (out != nullptr)
        paramblocks::CopyName(out, n != nullptr ? n : kUnbekannt);
    return 0;
}

// A null name brings back the standard one, which exists for each id that has a buffer.
int RalixFarbtransformationsInterface1::SetzePrmName(int id, const char* name)
{
    char* puffer = NamePuffer(id);
    if (puffer != nullptr)
        paramblocks::CopyName(puffer, name != nullptr ? name : StandardNameVon(id));
    return 0;
}

// Only standard names are searched; a name set through SetzePrmName does not lead back to its id.
int RalixFarbtransformationsInterface1::PrmNameZuId(int* id, const char* name)
{
    if (id != nullptr)
        *id = paramblocks::IdOfName(kNamen, &StandardName::name, name);
    return 0;
}

// Uses nothing but the public interface of the source, so that may be another implementation. The
// blocks are taken in the order of kBloecke.
int RalixFarbtransformationsInterface1::UebernehmePrmBloecke(RalixFarbtransformationsInterface* quelle)
{
    if (quelle == nullptr)
        return 0;
    for (int id : kBloecke) {
        int nI = 0, nD = 0;
        // The source's queries cannot fail.
        static_cast<void>(quelle->PrmGroesse(id, &nI, &nD));
        // At least one element keeps data() from being null where a block has no ints or no
        // doubles, as 12000 has none of the latter.
        std::vector<int> ints(std::size_t(std::max(nI, 1)));
        std::vector<double> doubles(std::size_t(std::max(nD, 1)));
        static_cast<void>(quelle->HolePrmWerte(id, ints.data(), doubles.data()));
        // The reported counts are passed and not the vector sizes, so the padding element is not
        // mistaken for a value.
        SetzeBlock(id, nI, ints.data(), nD, doubles.data());
        char name[kNameLaenge];
        static_cast<void>(quelle->PrmName(id, name));
        // The source answers 9000 with the unknown name; there is no buffer for it here, so it is
        // dropped.
        if (NamePuffer(id) != nullptr)
            paramblocks::CopyName(NamePuffer(id), name);
    }
    return 0;
}

// Filing and loading copy the block through the list, and a copy may find no
// memory: that answers 2, the list and the blocks as they were.
int RalixFarbtransformationsInterface1::SchreibePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    return MitCode([&] { return SchreibePrmBlockKern(id, index, liste); });
}

int RalixFarbtransformationsInterface1::SchreibePrmBlockKern(int id, int index, ProzessPrmListe* liste)
{
    // Ids that are no block of this facade are not stored: their values
    // would be an empty block of the largest size.
    if (liste == nullptr || std::find(std::begin(kBloecke), std::end(kBloecke), id) == std::end(kBloecke))
        return 0;
    int nI = 0, nD = 0;
    PrmGroesse(id, &nI, &nD);
    // The monitor block is stored as set, as the raw matrices of the other
    // matrix blocks are: reading it sets the base matrix, and storing the
    // effective one would apply adaptation, gain and saturation once more
    // on every save and load.
    if (id == 1000)
        nD = monitorBasis.rows * monitorBasis.columns;
    std::vector<int> ints(std::size_t(std::max(nI, 1)));
    std::vector<double> doubles(std::size_t(std::max(nD, 1)));
    if (id == 1000)
        SchreibeMatrix(monitorBasis, monitorTyp, ints.data(), doubles.data());
    else
        HolePrmWerte(id, ints.data(), doubles.data());
    // For 9000 the stored name is the unknown text, since that block has no name of its own.
    char name[kNameLaenge];
    PrmName(id, name);
    const int key[3] = {kModulCode, id, index};
    ProzessPrm block;
    // The block's own counts and arrays: accepted.
    static_cast<void>(block.Set(3, key, nI, ints.data(), nD, doubles.data(), name));
    // The list is changed last, once the block is complete, so a failed allocation above leaves
    // the stored block alone.
    paramblocks::Replace(*liste, key, block);
    return 0;
}

// Stops at the first block that finds no memory and passes on its code; blocks written before it
// stay in the list.
int RalixFarbtransformationsInterface1::SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index)
{
    for (int id : kBloecke)
        if (const int code = SchreibePrmBlock(id, index, liste); code != 0)
            return code;
    return 0;
}

// The stored block is applied to a duplicate, so values and name arrive together or, if memory
// runs out, not at all.
int RalixFarbtransformationsInterface1::LesePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    return MitCode([&] {
        return AmDuplikat(
            [&](RalixFarbtransformationsInterface1& neu) { return neu.LesePrmBlockKern(id, index, liste); });
    });
}

int RalixFarbtransformationsInterface1::LesePrmBlockKern(int id, int index, ProzessPrmListe* liste)
{
    if (liste == nullptr)
        return 0;
    const int key[3] = {kModulCode, id, index};
    ProzessPrm block;
    // An absent block is no error: the current values stay and the answer is 0.
    if (liste->FindByKey(3, key, block) != 0)
        return 0;
    // Start from the current values so that a block stored shorter than
    // today's keeps what it does not carry; the arrays grow with the stored
    // block, so nothing is cut.
    int nI = 0, nD = 0;
    PrmGroesse(id, &nI, &nD);
    std::vector<int> ints(std::size_t(std::max({nI, block.IPrmLen, 1})));
    std::vector<double> doubles(std::size_t(std::max({nD, block.DPrmLen, 1})));
    // The current values must be fetched before the stored ones are laid over them. A 9000 block
    // stored with 8 doubles then gives 10: the first 8 from the list, the last 2 as they are now.
    HolePrmWerte(id, ints.data(), doubles.data());
    std::copy(block.IPrm.begin(), block.IPrm.begin() + block.IPrmLen, ints.begin());
    std::copy(block.DPrm.begin(), block.DPrm.begin() + block.DPrmLen, doubles.begin());
    // Matrix blocks must carry their own shape and values: a shape from one
    // block with the numbers of another would be a different matrix.
    const bool matrix = id >= 1000 && id <= 7000;
    // Matrix blocks pass the stored lengths, so a 3 x 3 block with 6 doubles is refused although
    // the array was filled up with current values. The other blocks pass the filled-up sizes and
    // may therefore be shorter.
    if (matrix) {
        // Pairs carry the matching flag as a fourth int; a single matrix has columns, rows and
        // type.
        const int noetigI = (id >= 3000 && id <= 5000) ? 4 : 3;
        if (block.IPrmLen < noetigI)
            return 0;
        if (SetzeBlock(id, block.IPrmLen, ints.data(), block.DPrmLen, doubles.data()) != 0)
            return 0;
    } else if (SetzeBlock(id, int(ints.size()), ints.data(), int(doubles.size()), doubles.data()) != 0) {
        return 0;
    }
    // Reached only when the values were accepted, so a refused block does not leave its name
    // behind.
    SetzePrmName(id, block.name);
    return 0;
}

// Blocks are loaded one by one, each on its own duplicate. When memory runs out, those already
// loaded remain in force and the rest are not tried.
int RalixFarbtransformationsInterface1::LeseAllePrmBloecke(ProzessPrmListe* liste, int index)
{
    for (int id : kBloecke)
        if (const int code = LesePrmBlock(id, index, liste); code != 0)
            return code;
    return 0;
}

int RalixFarbtransformationsInterface1::LoeschePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    if (liste != nullptr)
        paramblocks::Remove(*liste, kModulCode, id, index);
    return 0;
}

int RalixFarbtransformationsInterface1::PrmBloeckeInListe(int id, int capacity, int* count, int* indices,
                                                          ProzessPrmListe* liste)
{
    farbprm::Varianten(liste, kModulCode, id, capacity, count, indices);
    return 0;
}

// Lists the ids that travel through a list: 9000 is among them although it has no name, 11000 is
// not.
int RalixFarbtransformationsInterface1::PrmIdListe(int capacity, int* count, int* ids)
{
    return farbprm::IdListe(kBloecke, capacity, count, ids);
}

// ---- matrix setters and getters ----

int RalixFarbtransformationsInterface1::SetzePCSMatrixWirksam(int type, const DMatrix& m)
{
    // Refusal and allocation happen while preparing; installing cannot fail, so the old matrix and
    // term set stay together until both are replaced. pcsRoh is not touched, so HolePCSMatrix
    // still answers the earlier raw matrix.
    PCSWahl w = PCSVorbereiten(type, m);
    if (!w.satz)
        return 1;
    PCSEinsetzen(std::move(w));
    return 0;
}

// Builds a candidate without changing the object. An empty satz in the result means the matrix
// does not fit its type.
RalixFarbtransformationsInterface1::PCSWahl RalixFarbtransformationsInterface1::PCSVorbereiten(int type,
                                                                                               const DMatrix& m)
{
    PCSWahl w;
    if (!PasstZuTyp(type, m))
        return w;
    std::unique_ptr<RGBErweiterung001> satz;
    // Both answer 0, or throw when memory runs out.
    (void)ErzeugeTermSatz(type, satz);
    (void)w.matrix.Assign(m);
    w.typ = type;
    // Set last, after the steps that can throw, so a candidate with a term set also has its matrix
    // and type.
    w.satz = std::move(satz);
    return w;
}

// Moves only, no allocation; a refused candidate is ignored.
void RalixFarbtransformationsInterface1::PCSEinsetzen(PCSWahl&& w) noexcept
{
    if (!w.satz)
        return;
    pcsTyp = w.typ;
    // The count must be read before the move on the next line, which leaves w.satz empty.
    pcsGruppe.anzahl = w.satz->AnzahlTerme;
    pcsGruppe.satz = std::move(w.satz);
    pcsWirksam = std::move(w.matrix);
}

// Stores the pair twice: wirksam1 and wirksam2 keep it as handed in, benutzt1 and benutzt2 are the
// copies the matching may alter. The raw matrices are left alone. Both matrices must fit the type,
// or the pair stays as it was.
int RalixFarbtransformationsInterface1::SetzePaarWirksam(Paar& p, int spalte, int type, const DMatrix& m1,
                                                         const DMatrix& m2, int flag)
{
    if (!PasstZuTyp(type, m1) || !PasstZuTyp(type, m2))
        return 1;
    p.typ = type;
    ErzeugeTermSatz(type, p.gruppe.satz);
    p.gruppe.anzahl = p.gruppe.satz->AnzahlTerme;
    // Copies first: m1 or m2 may be the pair's own matrices.
    DMatrix a(0, 0), b(0, 0);
    static_cast<void>(a.Assign(m1));  // throws when it cannot allocate
    static_cast<void>(b.Assign(m2));  // throws when it cannot allocate
    static_cast<void>(p.wirksam1.Assign(a));  // throws when it cannot allocate
    static_cast<void>(p.wirksam2.Assign(b));  // throws when it cannot allocate
    static_cast<void>(p.benutzt1.Assign(a));  // throws when it cannot allocate
    static_cast<void>(p.benutzt2.Assign(b));  // throws when it cannot allocate
    p.angleichen = flag;
    // Only the value 1 asks for matching; any other flag is stored but leaves the used matrices
    // equal to the effective ones.
    if (flag == 1)
        GleicheMatrizenpaarAn(spalte, &p.benutzt1, &p.benutzt2);
    return 0;
}

// The column number belongs to the pair: 2 for rg, 0 for bg, 1 for rb. SetzePaar is called with
// the same numbers, and the two sets must stay equal.
int RalixFarbtransformationsInterface1::SetzeRGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2,
                                                               int flag)
{
    return SetzePaarWirksam(rg, 2, type, m1, m2, flag);
}

int RalixFarbtransformationsInterface1::SetzeBGMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2,
                                                               int flag)
{
    return SetzePaarWirksam(bg, 0, type, m1, m2, flag);
}

int RalixFarbtransformationsInterface1::SetzeRBMatrizenWirksam(int type, const DMatrix& m1, const DMatrix& m2,
                                                               int flag)
{
    return SetzePaarWirksam(rb, 1, type, m1, m2, flag);
}

int RalixFarbtransformationsInterface1::HolePCSMatrixWirksam(DMatrix* m)
{
    KopiereMatrix(pcsWirksam, m);
    return 0;
}

// Answers the used matrices, so after a flag of 1 the result is the matched pair and may differ
// from what was set.
int RalixFarbtransformationsInterface1::HoleRGMatrizenWirksam(DMatrix* m1, DMatrix* m2)
{
    KopiereMatrix(rg.benutzt1, m1);
    KopiereMatrix(rg.benutzt2, m2);
    return 0;
}

int RalixFarbtransformationsInterface1::HoleBGMatrizenWirksam(DMatrix* m1, DMatrix* m2)
{
    KopiereMatrix(bg.benutzt1, m1);
    KopiereMatrix(bg.benutzt2, m2);
    return 0;
}

int RalixFarbtransformationsInterface1::HoleRBMatrizenWirksam(DMatrix* m1, DMatrix* m2)
{
    KopiereMatrix(rb.benutzt1, m1);
    KopiereMatrix(rb.benutzt2, m2);
    return 0;
}

// The matrix becomes the base from which the adapted and effective ones follow. The type is only
// stored, not tested against the shape. The three steps run in the same order here as after an XYZ
// or adaptation block.
int RalixFarbtransformationsInterface1::SetzeMonitorMatrix(int type, const DMatrix& m)
{
    if (!Ist3x3(m))
        return 1;
    monitorTyp = type;
    static_cast<void>(monitorBasis.Assign(m));  // throws when it cannot allocate
    // The steps cannot fail, and invalid balance values leave the previous matrices in force.
    static_cast<void>(BerechneMonitorAdaption());
    static_cast<void>(BerechneLuminanzGewichte());
    static_cast<void>(BerechneFarbbalance());
    return 0;
}

// Keeps the raw matrix and derives the effective one from it, so setting the same matrix again
// does not apply the corrections twice.
int RalixFarbtransformationsInterface1::SetzePCSMatrix(int type, const DMatrix& m)
{
    if (!PasstZuTyp(type, m))
        return 1;
    static_cast<void>(pcsRoh.Assign(m));  // throws when it cannot allocate
    DMatrix wirksam(0, 0);
    static_cast<void>(BerechneWirksameMatrix(type, pcsRoh, &wirksam));  // cannot fail
    static_cast<void>(pcsWirksam.Assign(wirksam));  // throws when it cannot allocate
    SetzePCSTyp(type);
    InstalliereMatrixPCS(pcsWirksam);
    return 0;
}

// Both matrices are tested before either is stored, so a refused pair does not leave one new and
// one old raw matrix. The derived ones are tested again in SetzePaarWirksam, hence they must keep
// the shape the type asks for.
int RalixFarbtransformationsInterface1::SetzePaar(Paar& p, int spalte, int type, const DMatrix& m1,
                                                  const DMatrix& m2, int flag)
{
    if (!PasstZuTyp(type, m1) || !PasstZuTyp(type, m2))
        return 1;
    static_cast<void>(p.roh1.Assign(m1));  // throws when it cannot allocate
    static_cast<void>(p.roh2.Assign(m2));  // throws when it cannot allocate
    DMatrix w1(0, 0), w2(0, 0);
    // Cannot fail.
    static_cast<void>(BerechneWirksameMatrix(type, p.roh1, &w1));
    static_cast<void>(BerechneWirksameMatrix(type, p.roh2, &w2));
    return SetzePaarWirksam(p, spalte, type, w1, w2, flag);
}

int RalixFarbtransformationsInterface1::SetzeRGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag)
{
    return SetzePaar(rg, 2, type, m1, m2, flag);
}

int RalixFarbtransformationsInterface1::SetzeBGMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag)
{
    return SetzePaar(bg, 0, type, m1, m2, flag);
}

int RalixFarbtransformationsInterface1::SetzeRBMatrizen(int type, const DMatrix& m1, const DMatrix& m2, int flag)
{
    return SetzePaar(rb, 1, type, m1, m2, flag);
}

// Answers the matrix as it was set. HoleMonitorMatrixAdaptiert gives the adapted stage and
// HoleMonitorMatrixWirksam the effective one, all three with the same type.
int RalixFarbtransformationsInterface1::HoleMonitorMatrix(int* type, DMatrix* m)
{
    if (type != nullptr)
        *type = monitorTyp;
    KopiereMatrix(monitorBasis, m);
    return 0;
}

int RalixFarbtransformationsInterface1::HoleMonitorMatrixAdaptiert(int* type, DMatrix* m)
{
    if (type != nullptr)
        *type = monitorTyp;
    KopiereMatrix(monitorAdaptiert, m);
    return 0;
}

int RalixFarbtransformationsInterface1::HoleMonitorMatrixWirksam(int* type, DMatrix* m)
{
    if (type != nullptr)
        *type = monitorTyp;
    KopiereMatrix(monitorWirksam, m);
    return 0;
}

// The raw matrix, the counterpart to HolePCSMatrixWirksam; feeding it back to SetzePCSMatrix does
// not add corrections.
int RalixFarbtransformationsInterface1::HolePCSMatrix(int* type, DMatrix* m)
{
    if (type != nullptr)
        *type = pcsTyp;
    KopiereMatrix(pcsRoh, m);
    return 0;
}

// Answers the raw pair, before the effective matrices were derived and before any matching.
int RalixFarbtransformationsInterface1::HoleRGMatrizen(int* type, DMatrix* m1, DMatrix* m2)
{
    if (type != nullptr)
        *type = rg.typ;
    KopiereMatrix(rg.roh1, m1);
    KopiereMatrix(rg.roh2, m2);
    return 0;
}

int RalixFarbtransformationsInterface1::HoleBGMatrizen(int* type, DMatrix* m1, DMatrix* m2)
{
    if (type != nullptr)
        *type = bg.typ;
    KopiereMatrix(bg.roh1, m1);
    KopiereMatrix(bg.roh2, m2);
    return 0;
}

int RalixFarbtransformationsInterface1::HoleRBMatrizen(int* type, DMatrix* m1, DMatrix* m2)
{
    if (type != nullptr)
        *type = rb.typ;
    KopiereMatrix(rb.roh1, m1);
    KopiereMatrix(rb.roh2, m2);
    return 0;
}

// There is no separate effective matrix here; it is used as given. Matrix, type and term set
// change together, because the number of columns must equal the number of terms.
int RalixFarbtransformationsInterface1::SetzeXYZMatrix(int type, const DMatrix& m)
{
    if (!PasstZuTyp(type, m))
        return 1;
    xyzTyp = type;
    static_cast<void>(xyzMatrix.Assign(m));  // throws when it cannot allocate
    ErzeugeTermSatz(type, xyzGruppe.satz);
    xyzGruppe.anzahl = xyzGruppe.satz->AnzahlTerme;
    return 0;
}

// Works as SetzeXYZMatrix, but the block route runs no monitor steps after it.
int RalixFarbtransformationsInterface1::SetzeXYZIMatrix(int type, const DMatrix& m)
{
    if (!PasstZuTyp(type, m))
        return 1;
    xyziTyp = type;
    static_cast<void>(xyziMatrix.Assign(m));  // throws when it cannot allocate
    ErzeugeTermSatz(type, xyziGruppe.satz);
    xyziGruppe.anzahl = xyziGruppe.satz->AnzahlTerme;
    return 0;
}

int RalixFarbtransformationsInterface1::HoleXYZMatrix(int* type, DMatrix* m)
{
    if (type != nullptr)
        *type = xyzTyp;
    KopiereMatrix(xyzMatrix, m);
    return 0;
}

int RalixFarbtransformationsInterface1::HoleXYZIMatrix(int* type, DMatrix* m)
{
    if (type != nullptr)
        *type = xyziTyp;
    KopiereMatrix(xyziMatrix, m);
    return 0;
}

// ---- light ----

int RalixFarbtransformationsInterface1::SetzeLichtTemperatur(double temperatur, double tint)
{
    // Temperature and tint are kept as given, so HoleLichtTemperatur returns exactly these numbers
    // and not values computed back from XYZ.
    lichtTemperatur = temperatur;
    lichtTint = tint;
    CIE_XYZ xyz;
    XYAusFarbtemperatur(temperatur, tint, xyz);
    // Scales the white to Y = 1: (0.48, 0.5, 0.41) becomes (0.96, 1.0, 0.82). Without a positive Y
    // the division is skipped and the result is stored as it came.
    if (xyz.Y > 0.0)
        xyz = CIE_XYZ(xyz.X / xyz.Y, 1.0, xyz.Z / xyz.Y);
    licht = xyz;
    return 0;
}

// The reverse of SetzeLichtTemperatur: XYZ is given and scaled to Y = 1, temperature and tint are
// computed. (0.4819, 0.5, 0.4123) is stored as (0.9638, 1.0, 0.8246).
int RalixFarbtransformationsInterface1::SetzeLichtXYZ(const CIE_XYZ& neu)
{
    licht = neu;
    if (licht.Y > 0.0)
        licht = CIE_XYZ(neu.X / neu.Y, 1.0, neu.Z / neu.Y);
    // Takes the scaled light, so whites that differ only in brightness give the same temperature
    // and tint.
    FarbtemperaturAusXYZ(lichtTemperatur, lichtTint, licht);
    return 0;
}

int RalixFarbtransformationsInterface1::HoleLichtTemperatur(double* temperatur, double* tint)
{
    if (temperatur != nullptr)
        *temperatur = lichtTemperatur;
    if (tint != nullptr)
        *tint = lichtTint;
    return 0;
}

// Usually the scaled white: a light set with Y = 2 reads back with Y = 1. A light block with a
// positive temperature is the exception, its XYZ being stored as given.
int RalixFarbtransformationsInterface1::HoleLichtXYZ(CIE_XYZ* out)
{
    if (out != nullptr)
        *out = licht;
    return 0;
}
