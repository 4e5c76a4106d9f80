/*
 * Puts three distance scan objects behind one facade of numbered parameter blocks and keeps its
 * own copy of the values, so that they can be read back, named and stored in a process parameter
 * list. Setting block 11001 hands its values on to the three scans, while reading answers from the
 * copy. The list methods find a block by module, block number and index, and loading goes through
 * SetzePrmWerte, so stored values reach the scans the same way as directly set ones. One run
 * monitor, a member of the facade, is shared by the scans.
 */
#include "RalixPiezoScanKalibrierungsInterface1.h"

#include "CTimeTable.h"
#include "ParamBlocks.h"
#include "ProzessPrm.h"
#include "ProzessPrmListe.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <cstring>

namespace {

const char kName11001[] = "ID_PIEZO_SCAN_KALIB_PRM";
const char kName15001[] = "ID_SCAN_ASSEMBLE_PRM";
const char kUnbekannt[] = "ID_UNBEKANNT_PRM";

// ziel must hold 256 bytes, because strncpy pads a short text with zeros. The last byte is set by
// hand, since a text of 255 or more characters arrives without a terminator: a 300-character name
// is cut to 255.
void Kopieren(char* ziel, const char* text)
{
    std::strncpy(ziel, text, 255);
    ziel[255] = 0;
}

} // namespace

RalixPiezoScanKalibrierungsInterface1::RalixPiezoScanKalibrierungsInterface1(RalixInterpolationsInterface* f,
                                                                             bool owns)
    : zeitprotokoll(std::make_unique<CTimeTable>()), interpolation(f), ownsInterpolation(owns)
{
    // The scan objects share the facade's interpolation facade; without one
    // each makes its own.
    erstes = std::make_unique<DistanceScanImage003>(f, false);
    zweites = std::make_unique<DistanceScanImage005>(f, false);
    drittes = std::make_unique<DistanceScanImage005>(f, false);
    // The starting values of block 11001 come from the first scan, so reading or storing the block
    // works before anyone has set it.
    erstes->GetParameter(prm11001I, prm11001D);
    Kopieren(name11001, kName11001);
    Kopieren(name15001, kName15001);
    ueberwachung.abbruchCode = kAbbruchCode;
    // The casts give the two scan types one common base, which the braced list needs. Each scan
    // gets a pointer to the same monitor member.
    for (DistanceScanImage002* s : {static_cast<DistanceScanImage002*>(erstes.get()),
                                    static_cast<DistanceScanImage002*>(zweites.get()),
                                    static_cast<DistanceScanImage002*>(drittes.get())})
        s->SetAblaufUeberwachung(&ueberwachung);
}

RalixPiezoScanKalibrierungsInterface1::~RalixPiezoScanKalibrierungsInterface1()
{
    // The scans were given the interpolation pointer without ownership, so they go before the
    // object behind it is deleted.
    erstes.reset();
    zweites.reset();
    drittes.reset();
    if (ownsInterpolation)
        delete interpolation;
}

int RalixPiezoScanKalibrierungsInterface1::Version(int* a, int* b, int* c)
{
    if (a)
        *a = 1;
    if (b)
        *b = 16;
    if (c)
        *c = 9;
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::Reserve() { return 0; }

int RalixPiezoScanKalibrierungsInterface1::SetzeEinstellung(int nummer, const uint64_t* w)
{
    if (!w)
        return 0;
    static_cast<void>(ueberwachung.SetzeEinstellung(nummer, w));  // numbers not the monitor's are ignored
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::HoleEinstellung(int nummer, uint64_t* w)
{
    if (!w)
        return 0;
    static_cast<void>(ueberwachung.HoleEinstellung(nummer, w));  // numbers not the monitor's are ignored
    return 0;
}

// Block 11001 is taken over only when both arrays are given, 7 integers and 4 doubles. The answer
// is 0 even when nothing was changed.
int RalixPiezoScanKalibrierungsInterface1::SetzePrmWerte(int id, const int* i, const double* d)
{
    switch (id) {
    case 1003:
        // An interval below 1 is raised to 1, so a call with 0 stores 1.
        if (i)
            ueberwachung.meldeIntervall = std::max(i[0], 1);
        break;
    case 1999:
        if (i) {
            // The value is kept for HolePrmWerte even when it is 0 or negative, but the scans then
            // keep their bins: after 64 and then 0 the block reads 0 and the scans still have 64.
            allgemein = i[0];
            if (allgemein > 0) {
                erstes->bins = allgemein;
                zweites->bins = allgemein;
                drittes->bins = allgemein;
            }
        }
        break;
    case 11001:
        if (i && d) {
            std::copy(i, i + 7, prm11001I);
            std::copy(d, d + 4, prm11001D);
            erstes->SetParameter(prm11001I, prm11001D);
            zweites->SetParameter(prm11001I, prm11001D);
            drittes->SetParameter(prm11001I, prm11001D);
        }
        break;
    case 15001:
        if (i)
            std::copy(i, i + 2, prm15001);
        break;
    default:
        break;
    }
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::HolePrmWerte(int id, int* i, double* d)
{
    switch (id) {
    case 1003:
        if (i)
            i[0] = ueberwachung.meldeIntervall;
        break;
    case 1999:
        if (i)
            i[0] = allgemein;
        break;
    case 11001:
        if (i)
            std::copy(prm11001I, prm11001I + 7, i);
        if (d)
            std::copy(prm11001D, prm11001D + 4, d);
        break;
    case 15001:
        if (i)
            std::copy(prm15001, prm15001 + 2, i);
        break;
    default:
        break;
    }
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::PrmGroesse(int id, int* n, int* m)
{
    int a = 7, b = 4;
    if (id == 1999)
        a = b = 3;
    else if (id == 15001)
        a = 2, b = 0;
    if (n)
        *n = a;
    if (m)
        *m = b;
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::PrmName(int id, char* name)
{
    if (name)
        Kopieren(name, id == 11001 ? name11001 : id == 15001 ? name15001 : kUnbekannt);
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::PrmStandardName(int id, char* name)
{
    if (name)
        Kopieren(name, id == 11001 ? kName11001 : id == 15001 ? kName15001 : kUnbekannt);
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::SetzePrmName(int id, const char* name)
{
    // Only the two stored blocks have a name that can be changed. A null name brings back the
    // built-in one.
    char* ziel = id == 11001 ? name11001 : id == 15001 ? name15001 : nullptr;
    if (ziel)
        Kopieren(ziel, name ? name : (id == 11001 ? kName11001 : kName15001));
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::PrmNameZuId(int* id, const char* name)
{
    if (!id)
        return 0;
    *id = -1;
    // The comparison uses the current names, so a renamed block is no longer found under its
    // built-in name. If both blocks carry the same name, 11001 wins.
    if (name && std::strcmp(name, name11001) == 0)
        *id = 11001;
    else if (name && std::strcmp(name, name15001) == 0)
        *id = 15001;
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::SchreibePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    if (!liste || (id != 11001 && id != 15001))
        return 0;
    // The index lets several variants of a block live in one list. Removing the old entry before
    // the insertion replaces a variant instead of adding a second one under the same key.
    const int key[3] = {kModul, id, index};
    ProzessPrm block;
    // Fixed counts and arrays: neither block can be refused.
    if (id == 11001)
        static_cast<void>(block.Set(3, key, 7, prm11001I, 4, prm11001D, name11001));
    else
        static_cast<void>(block.Set(3, key, 2, prm15001, 0, nullptr, name15001));
    // A block not stored yet leaves nothing to remove; the insertion answers
    // 0 and throws when memory runs out.
    static_cast<void>(liste->RemoveByKey(3, key));
    static_cast<void>(liste->PushFront(block));
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index)
{
    // Both blocks go under the same index, so LeseAllePrmBloecke finds the pair again with that
    // index.
    if (const int code = SchreibePrmBlock(11001, index, liste); code != 0)
        return code;
    return SchreibePrmBlock(15001, index, liste);
}

int RalixPiezoScanKalibrierungsInterface1::LesePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    if (!liste || (id != 11001 && id != 15001))
        return 0;
    const int key[3] = {kModul, id, index};
    ProzessPrm block;
    // A missing block is no error: values and name stay as they are, and the answer is 0 as after
    // a successful load.
    if (liste->FindByKey(3, key, block) != 0)
        return 0;
    // A stored block shorter than ours changes only the values it holds.
    int iw[7], dw[1];
    (void)dw;
    double dd[4];
    // The current values fill the buffers first and the stored ones go over them. A stored block
    // 11001 with 5 integers replaces iw[0] to iw[4], while iw[5] and iw[6] keep the present
    // settings.
    if (const int code = HolePrmWerte(id, iw, dd); code != 0)
        return code;
    const int nI = std::min<int>(block.IPrmLen, id == 11001 ? 7 : 2);
    const int nD = std::min<int>(block.DPrmLen, id == 11001 ? 4 : 0);
    for (int k = 0; k < nI && k < int(block.IPrm.size()); ++k)
        iw[k] = block.IPrm[std::size_t(k)];
    for (int k = 0; k < nD && k < int(block.DPrm.size()); ++k)
        dd[k] = block.DPrm[std::size_t(k)];
    Kopieren(id == 11001 ? name11001 : name15001, block.name);
    return SetzePrmWerte(id, iw, dd);
}

int RalixPiezoScanKalibrierungsInterface1::LeseAllePrmBloecke(ProzessPrmListe* liste, int index)
{
    if (const int code = LesePrmBlock(11001, index, liste); code != 0)
        return code;
    return LesePrmBlock(15001, index, liste);
}

int RalixPiezoScanKalibrierungsInterface1::LoeschePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    if (liste)
        paramblocks::Remove(*liste, kModul, id, index);
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::PrmBloeckeInListe(int id, int capacity, int* count, int* indices,
                                                             ProzessPrmListe* liste)
{
    const int n = liste && indices ? paramblocks::Variants(*liste, kModul, id, capacity, indices) : 0;
    if (count)
        *count = n;
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::PrmIdListe(int capacity, int* count, int* ids)
{
    int n = 0;
    for (int id : {11001, 15001})
        if (n < capacity && ids)
            ids[n++] = id;
    if (count)
        *count = n;
    return n >= capacity ? 1 : 0;
}

// The table stays with the facade or its scan object, so the caller must not delete it. The
// numbers do not follow the scan order: 11004 belongs to the first scan, 11002 to the second.
CTimeTable* RalixPiezoScanKalibrierungsInterface1::HoleZeitprotokoll(int nummer)
{
    switch (nummer) {
    case 11002:
        return zweites->timeTable.get();
    case 11003:
        return drittes->timeTable.get();
    case 11004:
        return erstes->timeTable.get();
    default:
        return zeitprotokoll.get();
    }
}

RalixPiezoScanKalibrierungsInterface1* ErzeugeRalixPiezoScanKalibrierungsInterface1(int)
{
    // Passing true hands over ownership, so deleting the facade also deletes the interpolation
    // facade made here.
    return new RalixPiezoScanKalibrierungsInterface1(ErzeugeRalixInterpolationsInterface1(65535), true);
}
