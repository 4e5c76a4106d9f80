#include "RalixInterpolationsInterface1.h"

#include "CBlemishPixel2.h"
#include "RGBBlemishClusterKorrektur000.h"
#include "RandBereiche000.h"

#include <algorithm>
#include <new>

namespace {

// Border strips are corrected on a mirrored copy that reaches this far
// beyond the 20 columns or rows written back, so that the corrections'
// neighbourhoods never run out of samples at the image edge.
constexpr int kStreifenBreite = 20;

// The member corrections clamp to the facade's largest value, which may
// have changed since their last run.
template <class Korrektur, class... Argumente>
void Korrigieren(Korrektur& korrektur, int gwMax, Argumente... argumente)
{
    korrektur.maximum = gwMax;
    korrektur.Korrigieren(argumente...);
}

} // namespace

int RalixInterpolationsInterface1::BlemishKorrigierenKernbereich(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    const int gwMax = GwMax();
    switch (nummer) {
    case 503:
        Korrigieren(korrektur2, gwMax, bild, liste);
        break;
    case 505:
        Korrigieren(korrektur003, gwMax, bild, liste);
        Korrigieren(dsKorrektur000, gwMax, bild, liste);
        ClusterKorrigieren(gwMax, bild, liste);
        break;
    case 509:
        Korrigieren(korrektur007, gwMax, bild, liste);
        Korrigieren(dsKorrektur004, gwMax, bild, liste);
        ClusterKorrigieren(gwMax, bild, liste);
        break;
    default:
        Korrigieren(korrektur2, gwMax, bild, liste);
        Korrigieren(dsKorrektur000, gwMax, bild, liste);
        ClusterKorrigieren(gwMax, bild, liste);
        break;
    }
    return 0;
}

int RalixInterpolationsInterface1::BlemishKorrigierenEinfach(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Geschuetzt([&]() -> int {
        const int gwMax = GwMax();
        switch (nummer) {
        case 504:
            Korrigieren(korrektur2, gwMax, bild, liste);
            ClusterKorrigieren(gwMax, bild, liste);
            break;
        case 505:
            Korrigieren(korrektur003, gwMax, bild, liste);
            ClusterKorrigieren(gwMax, bild, liste);
            break;
        case 509:
            Korrigieren(korrektur007, gwMax, bild, liste);
            ClusterKorrigieren(gwMax, bild, liste);
            break;
        default:
            Korrigieren(korrektur2, gwMax, bild, liste);
            break;
        }
        return 0;
    });
}

void RalixInterpolationsInterface1::ClusterKorrigieren(int gwMax, CI2Matrix* bild, CBlemishPixel2* liste)
{
    clusterKorrektur.maximum = gwMax;
    clusterKorrektur.AlleClusterKorrigieren(bild, liste);
    clusterGlaettung.AlleClusterGlaetten(bild, liste);
}

int RalixInterpolationsInterface1::BlemishKorrigierenPunkte(int, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Geschuetzt([&]() -> int {
        Korrigieren(korrektur2, GwMax(), bild, liste);
        return 0;
    });
}

void RalixInterpolationsInterface1::Spalten(bool binning, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                            CBlemishPixel2* liste)
{
    schrittTabelle->Reset();
    schrittTabelle->AddEntry(0, "Start");
    korrektur2.maximum = GwMax();
    int offsets[2] = {};
    korrektur2.GetOffset(offsets);
    // Mode 1 moves the list's columns by the factor minus 1 before they are
    // mapped onto the binned image.
    if (binning && bloecke[BlockIndex(5001)].i[5] == 1)
        korrektur2.SetOffset(offsets[0], spaltenFaktor + offsets[1] - 1);
    struct Zurueck {
        BlemishKorrektur2& k;
        int* o;
        ~Zurueck() { k.SetOffset(o[0], o[1]); }
    } zurueck{korrektur2, offsets};
    if (liste)
        korrektur2.SpaltenKorrigierenBinningXY(bild, liste->columnDefects.begin(),
                                               std::clamp(liste->columnDefectCount, 0, liste->columnDefects.count),
                                               spaltenFaktor, zeilenFaktor);
    schrittTabelle->AddEntry(1, "Spaltenkorrektur");
}

int RalixInterpolationsInterface1::Spaltenkorrektur(int, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                                    CBlemishPixel2* liste)
{
    return Geschuetzt([&]() -> int {
        Spalten(false, spaltenFaktor, zeilenFaktor, bild, liste);
        return 0;
    });
}

int RalixInterpolationsInterface1::SpaltenkorrekturBinning(int, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                                           CBlemishPixel2* liste)
{
    return Geschuetzt([&]() -> int {
        Spalten(true, spaltenFaktor, zeilenFaktor, bild, liste);
        return 0;
    });
}

int RalixInterpolationsInterface1::BlemishKorrigierenRand(int typ, int nummer, CI2Matrix* bild,
                                                          CBlemishPixel2* liste)
{
    if (!bild || !bild->data)
        return 8;
    CBereich_Offset ganz;
    ganz.InitMitOffset(0, 0, bild->columns - 1, bild->rows - 1, 0);
    RandBereiche000 raender(bild->rows, bild->columns, ganz);
    raender.SetRandbreite(kStreifenBreite);
    CBereich_Offset quelle;
    CBereich streifen;
    switch (typ) {
    case 1: raender.RechterRand(&quelle, &streifen); break;
    case 2: raender.UntererRand(&quelle, &streifen); break;
    case 3: raender.ObererRand(&quelle, &streifen); break;
    default: raender.LinkerRand(&quelle, &streifen); break;
    }
    const int h = quelle.bottom - quelle.top + 1;
    const int w = quelle.right - quelle.left + 1;
    OwnedI2Matrix arbeit;
    try {
        arbeit.Allokieren(h, w);
    } catch (int) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
    if (raender.Randcopy(&quelle, bild, arbeit.get()) != 0)
        return 8;

    // The corrections find the defects at their places in the strip when
    // the strip's first row and column are added to the offsets; the old
    // offsets come back however the correction ends.
    int alt[4] = {};
    double altD[1] = {};
    HolePrmWerte(501, alt, altD);
    struct Zurueck {
        RalixInterpolationsInterface1* f;
        int* i;
        double* d;
        ~Zurueck() { f->SetzePrmWerte(503, i, d); }
    } zurueck{this, alt, altD};
    int neu[4] = {alt[0] + quelle.top, alt[1] + quelle.left, alt[2], alt[3]};
    SetzePrmWerte(503, neu, altD);

    BlemishKorrigierenKernbereich(nummer, arbeit.get(), liste);

    CBereich_Offset ziel;
    ziel.InitMitOffset(streifen.left, streifen.top, streifen.right, streifen.bottom, 0);
    return raender.Rueckcopy(&ziel, arbeit.get(), bild) != 0 ? 8 : 0;
}

int RalixInterpolationsInterface1::BlemishKorrigierenMitRand(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Geschuetzt([&] { return KorrekturMitRand(nummer, bild, liste); });
}

int RalixInterpolationsInterface1::KorrekturMitRand(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    BlemishKorrigierenKernbereich(nummer, bild, liste);
    schrittTabelle->AddEntry(1, "Kernbereich");
    struct Streifen {
        int typ;
        int id;
        const char* label;
    };
    static constexpr Streifen kStreifen[] = {
        {0, 2, "Linker Rand"}, {1, 3, "Rechter Rand"}, {3, 4, "Oberer Rand"}, {2, 5, "Unterer Rand"}};
    // The first strip that fails decides the status: a later strip that
    // succeeds must not hide it.
    int status = 0;
    for (const Streifen& s : kStreifen) {
        const int r = BlemishKorrigierenRand(s.typ, nummer, bild, liste);
        if (status == 0)
            status = r;
        schrittTabelle->AddEntry(s.id, s.label);
    }
    return status;
}

int RalixInterpolationsInterface1::BlemishKorrigieren(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    nummer = Standard(nummer, 7);
    schrittTabelle->Reset();
    schrittTabelle->AddEntry(0, "Start");
    // The caller's list lends its monitor to nothing here, but a correction
    // that throws must leave it as the caller set it.
    AblaufUeberwachung* monitor = liste ? liste->monitor : nullptr;
    // Only what the corrections throw is reported, not a failed strip copy.
    const int status = Geschuetzt([&] {
        KorrekturMitRand(nummer, bild, liste);
        return 0;
    });
    if (liste)
        liste->monitor = monitor;
    return status;
}

int RalixInterpolationsInterface1::RGBBlemishKorrigierenPhase(int nummer, int phase, CI2Matrix* a, CI2Matrix* b,
                                                              CI2Matrix* c, CBlemishPixel2* liste)
{
    return Geschuetzt([&]() -> int {
        const PrmBlock& b501 = bloecke[BlockIndex(501)];
        RGBBlemishKorrektur002 k;
        k.maximum = GwMax();
        k.SetOffset(b501.i[0], b501.i[1]);
        k.bayerPhase = phase & 3;
        k.Korrigieren(a, b, c, liste);
        if (nummer == 805) {
            RGBBlemishClusterKorrektur000 cluster;
            cluster.minimum = 1;
            cluster.grenze = 3;
            cluster.maximum = GwMax();
            cluster.SetOffset(b501.i[0], b501.i[1]);
            cluster.bayerPhase = phase & 3;
            cluster.Korrigieren(a, b, c, liste);
        }
        return 0;
    });
}

int RalixInterpolationsInterface1::RGBBlemishKorrigieren(int nummer, CI2Matrix* a, CI2Matrix* b, CI2Matrix* c,
                                                         CBlemishPixel2* liste)
{
    return Geschuetzt([&]() -> int {
        const int gwMax = GwMax();
        switch (nummer) {
        case 803:
            Korrigieren(rgbKorrektur000, gwMax, a, b, c, liste);
            Korrigieren(rgbDSKorrektur003, gwMax, a, b, c, liste);
            break;
        case 804:
            Korrigieren(rgbKorrektur001, gwMax, a, b, c, liste);
            Korrigieren(rgbDSKorrektur003, gwMax, a, b, c, liste);
            break;
        case 805: {
            const PrmBlock& b501 = bloecke[BlockIndex(501)];
            RGBBlemishKorrektur002 k;
            k.maximum = gwMax;
            k.SetOffset(b501.i[0], b501.i[1]);
            k.Korrigieren(a, b, c, liste);
            break;
        }
        default:
            Korrigieren(rgbKorrektur000, gwMax, a, b, c, liste);
            Korrigieren(rgbDSKorrektur000, gwMax, a, b, c, liste);
            break;
        }
        return 0;
    });
}
