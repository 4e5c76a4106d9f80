#include "RalixPiezoScanKalibrierungsInterface1.h"

#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

// A sample bound computed in 64 bits, back in int: beyond int's ends no
// 16-bit sample lies anyway.
[[nodiscard]] int InInt(long long v)
{
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

} // namespace

int RalixPiezoScanKalibrierungsInterface1::VorOperation(int, CBereich_Offset*, void*)
{
    if (!interpolation)
        return 0;
    geparkt = GeparkteRueckrufe{};
    // The callback numbers are the monitor's own: every facade takes them,
    // so parking and restoring them has no refusal to answer.
    static_cast<void>(interpolation->HoleEinstellung(1002, geparkt.r1002));
    static_cast<void>(interpolation->HoleEinstellung(1004, geparkt.r1004));
    static_cast<void>(interpolation->HoleEinstellung(1005, geparkt.r1005));
    static_cast<void>(interpolation->HoleEinstellung(1006, geparkt.r1006));
    // Which callback is the active one is no setting; the kit's own facade
    // tells it from its monitor.
    if (auto* eigene = dynamic_cast<RalixInterpolationsInterface1*>(interpolation))
        geparkt.art = eigene->ueberwachung.callbackArt;
    const uint64_t aus[2] = {0, 0};
    static_cast<void>(interpolation->SetzeEinstellung(1002, aus));
    return 0;
}

int RalixPiezoScanKalibrierungsInterface1::NachOperation()
{
    if (!interpolation)
        return 0;
    // Setting a callback also makes its kind the active one: 1002 goes back
    // first, then the setting of the kind that was active is made again, so
    // that it is the last one set.
    // Numbers every facade takes: nothing to refuse.
    static_cast<void>(interpolation->SetzeEinstellung(1005, geparkt.r1005));
    static_cast<void>(interpolation->SetzeEinstellung(1002, geparkt.r1002));
    switch (geparkt.art) {
    case 2:
        static_cast<void>(interpolation->SetzeEinstellung(1004, geparkt.r1004));
        break;
    case 3:
        static_cast<void>(interpolation->SetzeEinstellung(1006, geparkt.r1006));
        break;
    case 0:
        // No kind with a 1002 callback: a setting whose callback is null was
        // the last one made; making it again switches the kind off.
        if (geparkt.r1002[0] != 0)
            static_cast<void>(interpolation->SetzeEinstellung(geparkt.r1006[0] == 0 ? 1006 : 1004,
                                                              geparkt.r1006[0] == 0 ? geparkt.r1006 : geparkt.r1004));
        break;
    default:
        break;
    }
    return 0;
}

template <class F>
int RalixPiezoScanKalibrierungsInterface1::Rahmen(int nummer, CBereich_Offset* region, int schritte, F&& lauf)
{
    VorOperation(nummer, region, nullptr);
    int status = 0;
    try {
        static_cast<void>(ueberwachung.Reset());  // cannot fail
        ueberwachung.gesamt = schritte;
        status = lauf();
        static_cast<void>(ueberwachung.Schritt(schritte));  // an abort is thrown, not answered
    } catch (int code) {
        status = code;
    } catch (const std::bad_alloc&) {
        status = 2;
    }
    NachOperation();
    return status;
}

DistanceScanImage002* RalixPiezoScanKalibrierungsInterface1::Objekt(int nummer, DistanceScanImage002* standard)
{
    switch (nummer) {
    case 11002:
        return zweites.get();
    case 11003:
        return drittes.get();
    case 11004:
        return erstes.get();
    default:
        return standard;
    }
}

int RalixPiezoScanKalibrierungsInterface1::PositionsKorrekturLauf(int nummer, CBereich_Offset* region, int cols,
                                                                  int rows, CI2Matrix* raw, GitterPunkt* target,
                                                                  GitterPunkt* measured, double* meansOut)
{
    DistanceScanImage002* s = Objekt(nummer, erstes.get());
    return Rahmen(nummer, region, s->AnzahlSchritte(cols, rows), [&] {
        if (auto* h = dynamic_cast<DistanceScanImage003*>(s))
            return h->PositionsKorrektur(region, cols, rows, raw, target, measured, meansOut);
        return static_cast<DistanceScanImage005*>(s)->PositionsKorrektur(region, cols, rows, raw, target, measured,
                                                                        meansOut);
    });
}

int RalixPiezoScanKalibrierungsInterface1::ScanAuswertungLauf(int nummer, CBereich_Offset* region, CI2Matrix* raw1,
                                                              CI2Matrix* raw2, double* shiftX, double* shiftY)
{
    DistanceScanImage002* s = Objekt(nummer, zweites.get());
    return Rahmen(nummer, region, s->AnzahlSchritte(0, 0), [&] {
        // Called by type: a histogram scan and a per-axis scan each measure
        // the pair their own way.
        if (auto* h = dynamic_cast<DistanceScanImage003*>(s))
            return h->BildAbstand(region, raw1, raw2, shiftX, shiftY);
        return static_cast<DistanceScanImage005*>(s)->BildAbstand(region, raw1, raw2, shiftX, shiftY);
    });
}

int RalixPiezoScanKalibrierungsInterface1::RichtungsbildLauf(int nummer, CBereich_Offset* region, CI2Matrix* raw,
                                                             CI2Matrix* grey, CI2Matrix* direction)
{
    DistanceScanImage002* s = Objekt(nummer, zweites.get());
    return Rahmen(nummer, region, s->AnzahlSchritte(0, 0),
                  [&] {
                      s->BerechneRichtungsbild(region, raw, grey, direction);
                      return 0;
                  });
}

int RalixPiezoScanKalibrierungsInterface1::EinsetzenMitZaehler(int nummer, int phase, const ScanRaster* raster,
                                                               const CI2Matrix* S, CI2Matrix* R, CI2Matrix* Gz,
                                                               CI2Matrix* Gs, CI2Matrix* B, int threshold,
                                                               CI2Matrix* count)
{
    return Rahmen(nummer, nullptr, 0,
                  [&] { return ScanEinsetzenVierEbenenMitZaehler(phase, *raster, S, R, Gz, Gs, B, threshold, count); });
}

int RalixPiezoScanKalibrierungsInterface1::EinsetzenVierEbenen(int nummer, int phase, const ScanRaster* raster,
                                                               const CI2Matrix* S, CI2Matrix* R, CI2Matrix* Gz,
                                                               CI2Matrix* Gs, CI2Matrix* B)
{
    return Rahmen(nummer, nullptr, 0, [&] { return ScanEinsetzenVierEbenen(phase, *raster, S, R, Gz, Gs, B); });
}

int RalixPiezoScanKalibrierungsInterface1::EinsetzenDreiEbenen(int nummer, int phase, const ScanRaster* raster,
                                                               const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G,
                                                               CI2Matrix* B)
{
    return Rahmen(nummer, nullptr, 0, [&] { return ScanEinsetzenDreiEbenen(phase, *raster, S, R, G, B); });
}

int RalixPiezoScanKalibrierungsInterface1::Einsetzen(int nummer, int phase, const ScanRaster* raster,
                                                     const CI2Matrix* S, CI2Matrix* R, CI2Matrix* G, CI2Matrix* B)
{
    return Rahmen(nummer, nullptr, 0, [&] {
        if (nummer == 15003)
            return ScanEinsetzenGruenZeile(phase, *raster, S, R, G, B);
        if (nummer == 15004)
            return ScanEinsetzenGruenSpalte(phase, *raster, S, R, G, B);
        return ScanEinsetzenGruenBeide(phase, *raster, S, R, G, B);
    });
}

int RalixPiezoScanKalibrierungsInterface1::RaenderSpiegeln(int nummer, int phase, const ScanRaster* raster,
                                                           CI2Matrix* I1, CI2Matrix* I2, CI2Matrix* I3,
                                                           CI2Matrix* I4)
{
    return Rahmen(nummer, nullptr, 0,
                  [&] { return ScanRaenderSpiegeln(phase, *raster, nummer == 15002, I1, I2, I3, I4); });
}

int RalixPiezoScanKalibrierungsInterface1::MusterStatistik(int nummer, const CBereich_Offset* muster,
                                                           const CBereich* region, CI2Matrix* A, CI2Matrix* B,
                                                           CI2Matrix* C, CI2Matrix* D, int low, int limit, int n,
                                                           double* m0, double* m1, double* m2, double* m3)
{
    return Rahmen(nummer, nullptr, 0, [&] {
        // The last sample value counted, in 64 bits: a limit at the end of
        // int would wrap.
        return muster->MusterMittelwerte(*region, A, B, C, D, low, InInt((long long)limit - 1), n, m0, m1, m2, m3);
    });
}

int RalixPiezoScanKalibrierungsInterface1::FlatFieldKorrektur(int nummer, const CBereich_Offset* muster, int black,
                                                              int maximum, CI2Matrix* A, CI2Matrix* B, CI2Matrix* C,
                                                              CI2Matrix* D)
{
    return Rahmen(nummer, nullptr, 0, [&] {
        // A pattern of more than 40 positions is refused below; its size is
        // taken in 64 bits so that no pair of widths wraps into that range.
        const long long pn = (long long)muster->top * muster->left;
        if (pn < 1 || pn > 40)
            return 1;
        const int n = int(pn);
        double m[4][40], g[4][40];
        CBereich ganz;
        static_cast<void>(ganz.Init(0, 0, A->columns - 1, A->rows - 1));  // cannot fail
        // The sample window in 64 bits: a black level or maximum near the
        // ends of int would wrap; beyond them no 16-bit sample lies anyway.
        int s = muster->MusterMittelwerte(ganz, A, B, C, D, InInt(2LL * black), InInt((long long)maximum - 1), n, m[0],
                                          m[1], m[2], m[3]);
        if (s != 0)
            return s;
        const double* mm[4] = {m[0], m[1], m[2], m[3]};
        double* gg[4] = {g[0], g[1], g[2], g[3]};
        s += FlatFieldVerstaerkungen(n, black, mm, gg);
        s += muster->FlatFieldAnwenden(black, maximum, n, g[0], g[1], g[2], g[3], A, B, C, D);
        return s;
    });
}

namespace {

// The refinements read and write at the region's place in whole frames and
// at region coordinates in region-sized images; they trust their sizes, so
// the facade hands them only images that hold what they touch.
[[nodiscard]] bool Ganz(const CBereich_Offset& r, const CI2Matrix* m) { return distanzscan::BereichImBild(r, m); }

[[nodiscard]] bool Regionsgross(const CBereich_Offset& r, const CI2Matrix* m)
{
    return m && m->data && (long long)m->rows == (long long)r.bottom - r.top + 1 &&
           (long long)m->columns == (long long)r.right - r.left + 1;
}

[[nodiscard]] bool GleichGross(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && b->data && a->rows == b->rows && a->columns == b->columns;
}

// Frames of one size holding the region: the in-place refinement and the
// curvature merge read all four at the same coordinates.
[[nodiscard]] bool DirektPasst(const CBereich_Offset& r, const CI2Matrix* X1, const CI2Matrix* G, const CI2Matrix* M,
                 const CI2Matrix* X2)
{
    return Ganz(r, X1) && GleichGross(X1, G) && GleichGross(X1, M) && GleichGross(X1, X2);
}

// The deviation-weighted mean takes A and B either region-sized or as whole
// frames it copies the region out of.
[[nodiscard]] bool MischungPasst(const CBereich_Offset& r, const CI2Matrix* A, const CI2Matrix* B)
{
    if (Regionsgross(r, A))
        return Regionsgross(r, B);
    return Ganz(r, A) && Ganz(r, B);
}

// X1 and X2 are read at the region's place, the three outputs written at
// region coordinates. The guided chains mix A and B; smoothing and copying
// read B (averaged with A when their sizes agree) at the region's place.
[[nodiscard]] bool KettePasst(const CBereich_Offset& r, bool mischung, const CI2Matrix* X1, const CI2Matrix* A,
                const CI2Matrix* B, const CI2Matrix* X2, const CI2Matrix* o1, const CI2Matrix* o2,
                const CI2Matrix* o3)
{
    if (!Ganz(r, X1) || !Ganz(r, X2) || !Regionsgross(r, o1) || !Regionsgross(r, o2) || !Regionsgross(r, o3))
        return false;
    return mischung ? MischungPasst(r, A, B) : Ganz(r, B);
}

// Refused images come back with the code of a region that does not fit.
constexpr int kPasstNicht = 8;

} // namespace

int RalixPiezoScanKalibrierungsInterface1::VerfeinerungDirekt(int nummer, CBereich_Offset* region, int maximum,
                                                              CI2Matrix* X1, CI2Matrix* G, CI2Matrix* M, CI2Matrix* X2)
{
    return Rahmen(nummer, region, 0, [&] {
        if (!DirektPasst(*region, X1, G, M, X2))
            return kPasstNicht;
        return region->ScanKetteDirekt(maximum, prm15001[0], prm15001[1], X1, G, M, X2);
    });
}

int RalixPiezoScanKalibrierungsInterface1::Verfeinerung(int nummer, CBereich_Offset* region, int maximum,
                                                        CI2Matrix* X1, CI2Matrix* A, CI2Matrix* B, CI2Matrix* X2,
                                                        CI2Matrix* out1, CI2Matrix* O, CI2Matrix* out2)
{
    return Rahmen(nummer, region, 0, [&] {
        const bool mischung = nummer >= 15003 && nummer <= 15006;
        if (!KettePasst(*region, mischung, X1, A, B, X2, out1, O, out2))
            return kPasstNicht;
        switch (nummer) {
        case 15003:
            return region->ScanKetteGewichtet(maximum, X1, A, B, X2, out1, O, out2);
        case 15004:
            return region->ScanKetteDifferenz(maximum, X1, A, B, X2, out1, O, out2);
        case 15005:
            return region->ScanKetteSchwelle(maximum, prm15001[0], X1, A, B, X2, out1, O, out2);
        case 15006:
            return region->ScanKetteKrmGlt001(maximum, prm15001[0], prm15001[1], X1, A, B, X2, out1, O, out2);
        default:
            return region->ScanKetteGlaettung(X1, A, B, X2, out1, O, out2);
        }
    });
}

int RalixPiezoScanKalibrierungsInterface1::VerfeinerungImBild(int nummer, CBereich_Offset* region, int maximum,
                                                              CI2Matrix* X1, CI2Matrix* G, CI2Matrix* M, CI2Matrix* X2)
{
    return Rahmen(nummer, region, 0, [&] {
        if ((nummer == 15005 || nummer == 15006) && !DirektPasst(*region, X1, G, M, X2))
            return kPasstNicht;
        if (nummer == 15005) {
            if (const int s = region->KruemmungsMischung(G, M); s != 0)
                return s;
            if (const int s = region->GefuehrteVerfeinerungDirekt(maximum, prm15001[0], X1, G); s != 0)
                return s;
            return region->GefuehrteVerfeinerungDirekt(maximum, prm15001[0], X2, G);
        }
        if (nummer == 15006)
            return region->ScanKetteDirekt(maximum, prm15001[0], prm15001[1], X1, G, M, X2);
        if (G->rows == M->rows && G->columns == M->columns)
            for (std::size_t i = 0; i < G->Pixels(); ++i)
                G->data[i] = uint16_t((int(M->data[i]) + int(G->data[i])) >> 1);
        return 0;
    });
}

int RalixPiezoScanKalibrierungsInterface1::VerfeinerungOhneGlaettung(int nummer, CBereich_Offset* region,
                                                                     int maximum, CI2Matrix* X1, CI2Matrix* A,
                                                                     CI2Matrix* B, CI2Matrix* X2, CI2Matrix* Z1,
                                                                     CI2Matrix* G1, CI2Matrix* G2)
{
    return Rahmen(nummer, region, 0, [&] {
        const bool mischung = nummer >= 15003 && nummer <= 15005;
        if (!KettePasst(*region, mischung, X1, A, B, X2, Z1, G1, G2))
            return kPasstNicht;
        if (!mischung)
            return region->MittelUndKopie(X1, A, B, X2, Z1, G1, G2);
        if (const int s = region->AbweichungsMischung(A, B, G1, G2); s != 0)
            return s;
        if (nummer == 15003) {
            region->GefuehrteVerfeinerung(maximum, X1, G1, Z1);
            return region->GefuehrteVerfeinerung(maximum, X2, G1, G2);
        }
        if (nummer == 15004) {
            region->GefuehrteVerfeinerungDifferenz(maximum, X1, G1, Z1);
            return region->GefuehrteVerfeinerungDifferenz(maximum, X2, G1, G2);
        }
        region->GefuehrteVerfeinerungSchwelle(maximum, prm15001[0], X1, G1, Z1);
        return region->GefuehrteVerfeinerungSchwelle(maximum, prm15001[0], X2, G1, G2);
    });
}
