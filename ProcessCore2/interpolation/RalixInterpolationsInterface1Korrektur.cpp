#include "RalixInterpolationsInterface1.h"

#include "CBlemishPixel2.h"
#include "RGBBlemishClusterKorrektur000.h"
#include "RandBereiche000.h"

#include <algorithm>
#include <climits>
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

// A border strip of an image: where its mirrored copy is taken, the band
// written back, and the copy's buffer.
struct Streifenplan {
    CBereich_Offset quelle;
    CBereich streifen;
    OwnedI2Matrix arbeit;
};

RandBereiche000 Raender(const CI2Matrix* bild)
{
    CBereich_Offset ganz;
    static_cast<void>(ganz.InitMitOffset(0, 0, bild->columns - 1, bild->rows - 1, 0));  // cannot fail
    RandBereiche000 raender(bild->rows, bild->columns, ganz);
    raender.SetRandbreite(kStreifenBreite);
    return raender;
}

// Places strip 'typ' and allocates its copy; 2 without memory for it.
[[nodiscard]] int Planen(int typ, RandBereiche000& raender, Streifenplan& p)
{
    switch (typ) {
    case 1: raender.RechterRand(&p.quelle, &p.streifen); break;
    case 2: raender.UntererRand(&p.quelle, &p.streifen); break;
    case 3: raender.ObererRand(&p.quelle, &p.streifen); break;
    default: raender.LinkerRand(&p.quelle, &p.streifen); break;
    }
    try {
        p.arbeit.Allokieren(p.quelle.bottom - p.quelle.top + 1, p.quelle.right - p.quelle.left + 1);
    } catch (int) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
    return 0;
}

// Corrects the planned strip on its copy of the image as it is now and
// writes its band back; 8 when the copy cannot be filled or written back.
[[nodiscard]] int StreifenKorrigieren(RalixInterpolationsInterface1& f, int nummer, CI2Matrix* bild, CBlemishPixel2* liste,
                        RandBereiche000& raender, Streifenplan& p)
{
    if (raender.Randcopy(&p.quelle, bild, p.arbeit.get()) != 0)
        return 8;

    // The corrections find the defects at their places in the strip when
    // the strip's first row and column are added to the offsets; the old
    // offsets come back however the correction ends.
    int alt[4] = {};
    double altD[1] = {};
    f.HolePrmWerte(501, alt, altD);
    struct Zurueck {
        RalixInterpolationsInterface1& f;
        int* i;
        double* d;
        ~Zurueck() { f.SetzePrmWerte(503, i, d); }
    } zurueck{f, alt, altD};
    int neu[4] = {alt[0] + p.quelle.top, alt[1] + p.quelle.left, alt[2], alt[3]};
    f.SetzePrmWerte(503, neu, altD);

    // The core pass answers 0; what fails in it is thrown on to our caller.
    static_cast<void>(f.BlemishKorrigierenKernbereich(nummer, p.arbeit.get(), liste));

    CBereich_Offset ziel;
    // Cannot fail.
    static_cast<void>(ziel.InitMitOffset(p.streifen.left, p.streifen.top, p.streifen.right, p.streifen.bottom, 0));
    return raender.Rueckcopy(&ziel, p.arbeit.get(), bild) != 0 ? 8 : 0;
}

} // namespace

int RalixInterpolationsInterface1::BlemishKorrigierenKernbereich(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Werfend([&] { return KorrekturKern(nummer, bild, liste); });
}

int RalixInterpolationsInterface1::KorrekturKern(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    // The cluster repairs' buffers are taken before the points are
    // corrected in place: memory that runs out leaves the image as it was.
    ClusterPufferVorhalten(liste);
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
    return Werfend([&]() -> int {
        ClusterPufferVorhalten(liste);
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

void RalixInterpolationsInterface1::ClusterPufferVorhalten(const CBlemishPixel2* liste)
{
    clusterKorrektur.Vorhalten(liste);
    clusterGlaettung.Vorhalten(liste);
}

void RalixInterpolationsInterface1::ClusterKorrigieren(int gwMax, CI2Matrix* bild, CBlemishPixel2* liste)
{
    clusterKorrektur.maximum = gwMax;
    clusterKorrektur.AlleClusterKorrigieren(bild, liste);
    clusterGlaettung.AlleClusterGlaetten(bild, liste);
}

int RalixInterpolationsInterface1::BlemishKorrigierenPunkte(int, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        Korrigieren(korrektur2, GwMax(), bild, liste);
        return 0;
    });
}

void RalixInterpolationsInterface1::Spalten(bool binning, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                            CBlemishPixel2* liste)
{
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    static_cast<void>(schrittTabelle->AddEntry(0, "Start"));  // a full log drops entries; never fails
    korrektur2.maximum = GwMax();
    int offsets[2] = {};
    korrektur2.GetOffset(offsets);
    // Mode 1 moves the list's columns by the factor minus 1 before they are
    // mapped onto the binned image. A factor near the ends of int is refused
    // by the correction; the move only stays inside int for it.
    if (binning && bloecke[BlockIndex(5001)].i[5] == 1)
        korrektur2.SetOffset(offsets[0],
                             int(std::clamp<long long>(static_cast<long long>(spaltenFaktor) + offsets[1] - 1,
                                                       INT_MIN, INT_MAX)));
    struct Zurueck {
        BlemishKorrektur2& k;
        int* o;
        ~Zurueck() { k.SetOffset(o[0], o[1]); }
    } zurueck{korrektur2, offsets};
    if (liste)
        korrektur2.SpaltenKorrigierenBinningXY(bild, liste->columnDefects.begin(),
                                               std::clamp(liste->columnDefectCount, 0, liste->columnDefects.count),
                                               spaltenFaktor, zeilenFaktor);
    static_cast<void>(schrittTabelle->AddEntry(1, "Spaltenkorrektur"));  // a full log drops entries; never fails
}

int RalixInterpolationsInterface1::Spaltenkorrektur(int, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                                    CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        Spalten(false, spaltenFaktor, zeilenFaktor, bild, liste);
        return 0;
    });
}

int RalixInterpolationsInterface1::SpaltenkorrekturBinning(int, int spaltenFaktor, int zeilenFaktor, CI2Matrix* bild,
                                                           CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        Spalten(true, spaltenFaktor, zeilenFaktor, bild, liste);
        return 0;
    });
}

int RalixInterpolationsInterface1::BlemishKorrigierenRand(int typ, int nummer, CI2Matrix* bild,
                                                          CBlemishPixel2* liste)
{
    if (!bild || !bild->data)
        return 8;
    return Werfend([&] {
        RandBereiche000 raender = Raender(bild);
        // Within the correction with borders the strip's copy is already
        // allocated.
        if (korrekturStreifen && korrekturStreifenBild == bild)
            return StreifenKorrigieren(*this, nummer, bild, liste, raender,
                                       static_cast<Streifenplan*>(korrekturStreifen)[typ >= 1 && typ <= 3 ? typ : 0]);
        Streifenplan p;
        if (const int s = Planen(typ, raender, p); s != 0)
            return s;
        return StreifenKorrigieren(*this, nummer, bild, liste, raender, p);
    });
}

int RalixInterpolationsInterface1::BlemishKorrigierenMitRand(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Werfend([&] { return KorrekturMitRand(nummer, bild, liste); });
}

int RalixInterpolationsInterface1::KorrekturMitRand(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    struct Streifen {
        int typ;
        int id;
        const char* label;
    };
    static constexpr Streifen kStreifen[] = {
        {0, 2, "Linker Rand"}, {1, 3, "Rechter Rand"}, {3, 4, "Oberer Rand"}, {2, 5, "Unterer Rand"}};
    // Every strip's copy, and the cluster repairs' buffers, are allocated
    // before the core is corrected in place: a strip without memory
    // answers 2 with the image as it was, not with the core already
    // corrected. The plans are indexed by the strip's type.
    Streifenplan plaene[4];
    ClusterPufferVorhalten(liste);
    if (bild && bild->data) {
        RandBereiche000 raender = Raender(bild);
        for (int typ = 0; typ < 4; ++typ)
            if (Planen(typ, raender, plaene[typ]) != 0)
                return 2;
    }
    struct Vorrat {
        void*& plaene;
        CI2Matrix*& bild;
        ~Vorrat()
        {
            plaene = nullptr;
            bild = nullptr;
        }
    } vorrat{korrekturStreifen, korrekturStreifenBild};
    korrekturStreifen = plaene;
    korrekturStreifenBild = bild && bild->data ? bild : nullptr;
    // The core pass answers 0; what fails in it is thrown on to our caller.
    static_cast<void>(BlemishKorrigierenKernbereich(nummer, bild, liste));
    static_cast<void>(schrittTabelle->AddEntry(1, "Kernbereich"));  // a full log drops entries; never fails
    // The first strip that fails decides the status: a later strip that
    // succeeds must not hide it.
    int status = 0;
    for (const Streifen& s : kStreifen) {
        const int r = BlemishKorrigierenRand(s.typ, nummer, bild, liste);
        if (status == 0)
            status = r;
        static_cast<void>(schrittTabelle->AddEntry(s.id, s.label));  // a full log drops entries; never fails
    }
    return status;
}

int RalixInterpolationsInterface1::BlemishKorrigieren(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    nummer = Standard(nummer, 7);
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    static_cast<void>(schrittTabelle->AddEntry(0, "Start"));  // a full log drops entries; never fails
    // The caller's list lends its monitor to nothing here, but a correction
    // that throws must leave it as the caller set it.
    AblaufUeberwachung* monitor = liste ? liste->monitor : nullptr;
    // What the corrections throw is reported, and a strip without memory
    // (the image then as it was), but not a strip copy that cannot be made.
    const int status = Geschuetzt([&] {
        const int s = KorrekturMitRand(nummer, bild, liste);
        return s == 2 ? 2 : 0;
    });
    if (liste)
        liste->monitor = monitor;
    return status;
}

int RalixInterpolationsInterface1::RGBBlemishKorrigierenPhase(int nummer, int phase, CI2Matrix* a, CI2Matrix* b,
                                                              CI2Matrix* c, CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        const PrmBlock& b501 = bloecke[BlockIndex(501)];
        RGBBlemishKorrektur002 k;
        k.maximum = GwMax();
        k.SetOffset(b501.i[0], b501.i[1]);
        k.bayerPhase = phase & 3;
        // The cluster fill's masks are taken before the points are
        // corrected in place: memory that runs out leaves the planes as
        // they were.
        RGBBlemishClusterKorrektur000 cluster;
        if (nummer == 805)
            cluster.Vorhalten(liste);
        k.Korrigieren(a, b, c, liste);
        if (nummer == 805) {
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
    return Werfend([&]() -> int {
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
