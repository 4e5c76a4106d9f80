#include "RalixInterpolationsInterface1.h"

#include "BandRunner.h"
#include "BMFarbinterpolation014.h"
#include "BMFarbinterpolation017.h"
#include "BMFarbinterpolation000_QVR01.h"
#include "BMFarbinterpolation026.h"
#include "BMFarbinterpolation031.h"
#include "BMFarbinterpolation034.h"
#include "BMFarbinterpolation036.h"
#include "BMFarbinterpolationD004.h"
#include "BMFarbinterpolationD008.h"
#include "BMFarbinterpolationD012.h"
#include "BMFarbinterpolationD013.h"
#include "BMFarbinterpolationD015.h"
#include "BMFarbinterpolationD016.h"
#include "BMFarbinterpolationD017.h"
#include "BMFarbinterpolationD018.h"
#include "BMFarbinterpolationD019.h"
#include "BMFarbinterpolationD030.h"
#include "RandBereiche000.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <omp.h>
#include <typeinfo>
#include <vector>

namespace {

// Numbers of the demosaicing families and their variants.
constexpr int k000Nummern[] = {2015, 2018, 2027, 2032, 2034, 2035, 2036, 2037, 2038, 2041, 2042, 2043, 2044};

[[nodiscard]] bool Ist000(int nummer)
{
    return std::find(std::begin(k000Nummern), std::end(k000Nummern), nummer) != std::end(k000Nummern);
}
[[nodiscard]] bool IstQvr(int nummer)
{
    return nummer >= 2019 && nummer <= 2021;
}
// Compared as they stand: a number near the smallest int, which a list may
// hold, would overflow a subtraction.
[[nodiscard]] bool IstD(int nummer)
{
    switch (nummer) {
    case 2105: case 2109: case 2113: case 2114: case 2116: case 2117: case 2118: case 2119: case 2120: case 2131:
    case 2132: case 2133:
        return true;
    default:
        return false;
    }
}
[[nodiscard]] bool IstG(int nummer)
{
    return nummer >= 2202 && nummer <= 2205;
}
[[nodiscard]] bool IstH(int nummer)
{
    return nummer >= 2302 && nummer <= 2305;
}

// Constructs T, or throws 2 when it cannot be allocated.
template <class Basis, class T>
std::unique_ptr<Basis> Bauen()
{
    try {
        return std::make_unique<T>();
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

} // namespace

// ---------------------------------------------------------------- create operations

int RalixInterpolationsInterface1::ErzeugeFarbinterpolation000(int variante)
{
    const PrmBlock& b2000 = bloecke[BlockIndex(2000)];
    if (!familie000 || variante != variante000) {
        std::unique_ptr<BMFarbinterpolation000> neu;
        // Only the classes of the family that the kit has; the others count
        // as variants the family does not have.
        switch (variante) {
        case 14: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation014>(); break;
        case 17: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation017>(); break;
        case 26: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation026>(); break;
        case 31: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation031>(); break;
        case 33: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation033>(); break;
        case 34: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation034>(); break;
        case 35: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation035>(); break;
        case 36: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation036>(); break;
        case 37: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation037>(); break;
        case 40: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation040>(); break;
        case 41: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation041>(); break;
        case 42: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation042>(); break;
        case 43: neu = Bauen<BMFarbinterpolation000, BMFarbinterpolation043>(); break;
        default: throw 7;
        }
        familie000 = std::move(neu);
        variante000 = variante;
        BMFarbinterpolation000& o = *familie000;
        // The object calls its callbacks with three arguments, so only the
        // second kind can be handed on; a two-argument callback reports
        // through the monitor.
        o.rueckruf2 = ueberwachung.callback2;
        o.rueckrufWert = ueberwachung.callbackInt;
        o.rueckrufArt = ueberwachung.callback2 ? 2 : 0;
        o.meldeIntervall = ueberwachung.meldeIntervall;
        o.GwMax = GwMax();
        int iw[kMaxInt];
        double dw[kMaxDouble];
        std::copy(b2000.i, b2000.i + kMaxInt, iw);
        std::copy(b2000.d, b2000.d + kMaxDouble, dw);
        // The families' parameter setters only store the values and answer 1.
        static_cast<void>(o.SetzeParameter(iw, dw));
        return 0;
    }
    if (PrmGeaendert(1999))
        familie000->GwMax = GwMax();
    if (PrmGeaendert(2000)) {
        int iw[kMaxInt];
        double dw[kMaxDouble];
        std::copy(b2000.i, b2000.i + kMaxInt, iw);
        std::copy(b2000.d, b2000.d + kMaxDouble, dw);
        static_cast<void>(familie000->SetzeParameter(iw, dw)); // stores only
    }
    return 0;
}

int RalixInterpolationsInterface1::ErzeugeFarbinterpolationD(int variante)
{
    const PrmBlock& b2000 = bloecke[BlockIndex(2000)];
    if (!familieD || variante != varianteD) {
        std::unique_ptr<BMFarbinterpolationD000> neu;
        switch (variante) {
        case 4: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD004>(); break;
        case 8: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD008>(); break;
        case 12: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD012>(); break;
        case 13: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD013>(); break;
        case 15: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD015>(); break;
        case 16: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD016>(); break;
        case 17: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD017>(); break;
        case 18: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD018>(); break;
        case 19: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD019>(); break;
        case 30: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD030>(); break;
        case 31: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD031>(); break;
        case 32: neu = Bauen<BMFarbinterpolationD000, BMFarbinterpolationD032>(); break;
        default: throw 7;
        }
        familieD = std::move(neu);
        varianteD = variante;
        // Both only store what they are given and answer 1.
        static_cast<void>(familieD->SetzeUeberwachung(&ueberwachung));
        familieD->GwMax = GwMax();
        static_cast<void>(familieD->SetzeParameter(b2000.i, b2000.d));
        return 0;
    }
    if (PrmGeaendert(1999))
        familieD->GwMax = GwMax();
    if (PrmGeaendert(2000))
        static_cast<void>(familieD->SetzeParameter(b2000.i, b2000.d)); // stores only
    return 0;
}

int RalixInterpolationsInterface1::ErzeugeFarbinterpolationG(int variante)
{
    if (!familieG || variante != varianteG) {
        if (variante < 1 || variante > 4)
            throw 7;
        // The old object goes first: a failed construction leaves the slot
        // empty rather than holding a variant nobody asked for.
        familieG.reset();
        varianteG = -1;
        switch (variante) {
        case 1: familieG = Bauen<BMFarbinterpolationG000, BMFarbinterpolationG001>(); break;
        case 2: familieG = Bauen<BMFarbinterpolationG000, BMFarbinterpolationG002>(); break;
        case 3: familieG = Bauen<BMFarbinterpolationG000, BMFarbinterpolationG003>(); break;
        default: familieG = Bauen<BMFarbinterpolationG000, BMFarbinterpolationG004>(); break;
        }
        varianteG = variante;
        static_cast<void>(familieG->SetzeUeberwachung(&ueberwachung)); // stores only
        familieG->GwMax = GwMax();
        return 0;
    }
    if (PrmGeaendert(1999))
        familieG->GwMax = GwMax();
    return 0;
}

int RalixInterpolationsInterface1::ErzeugeFarbinterpolationH(int variante)
{
    const PrmBlock& b2000 = bloecke[BlockIndex(2000)];
    if (!familieH || variante != varianteH) {
        if (variante < 1 || variante > 4)
            throw 7;
        familieH.reset();
        varianteH = -1;
        switch (variante) {
        case 1: familieH = Bauen<BMFarbinterpolationH000, BMFarbinterpolationH001>(); break;
        case 2: familieH = Bauen<BMFarbinterpolationH000, BMFarbinterpolationH002>(); break;
        case 3: familieH = Bauen<BMFarbinterpolationH000, BMFarbinterpolationH003>(); break;
        default: familieH = Bauen<BMFarbinterpolationH000, BMFarbinterpolationH004>(); break;
        }
        varianteH = variante;
        // Both only store what they are given and answer 1.
        static_cast<void>(familieH->SetzeUeberwachung(&ueberwachung));
        familieH->GwMax = GwMax();
        // Of block 2000 the family takes only its iteration count (int 9).
        static_cast<void>(familieH->SetzeParameter(b2000.i, nullptr));
        return 0;
    }
    if (PrmGeaendert(1999))
        familieH->GwMax = GwMax();
    if (PrmGeaendert(2000))
        static_cast<void>(familieH->SetzeParameter(b2000.i, nullptr)); // stores only
    return 0;
}

BMFarbinterpolation000* RalixInterpolationsInterface1::Familie000(int nummer, bool mitQvr)
{
    if (!Ist000(nummer) && !(mitQvr && IstQvr(nummer)))
        return nullptr;
    static_cast<void>(ErzeugeFarbinterpolation000(nummer - 2001)); // 0; a refusal is thrown
    return familie000.get();
}

BMFarbinterpolationD000* RalixInterpolationsInterface1::FamilieD(int nummer)
{
    if (!IstD(nummer))
        return nullptr;
    static_cast<void>(ErzeugeFarbinterpolationD(nummer - 2101)); // 0; a refusal is thrown
    return familieD.get();
}

BMFarbinterpolationG000* RalixInterpolationsInterface1::FamilieG(int nummer)
{
    if (!IstG(nummer))
        return nullptr;
    static_cast<void>(ErzeugeFarbinterpolationG(nummer - 2201)); // 0; a refusal is thrown
    return familieG.get();
}

BMFarbinterpolationH000* RalixInterpolationsInterface1::FamilieH(int nummer)
{
    if (!IstH(nummer))
        return nullptr;
    static_cast<void>(ErzeugeFarbinterpolationH(nummer - 2301)); // 0; a refusal is thrown
    return familieH.get();
}

RGBMoireFilter000* RalixInterpolationsInterface1::Siebmoire(int nummer)
{
    switch (nummer) {
    case 4003: return &rgbMoire002;
    case 4004: return &rgbMoire003;
    case 4006: return &rgbMoire005;
    case 4007: return &rgbMoire006;
    case 4008: return &rgbMoire007;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- margins, descriptions, logs

int RalixInterpolationsInterface1::AlgorithmusRand(int nummer)
{
    try {
        return LaufRand(nummer);
    } catch (int) {
        return 60;
    }
}

int RalixInterpolationsInterface1::LaufRand(int nummer)
{
    switch (nummer) {
    case 3002: return hf001.Randbreite();
    case 3003: return hfA001.Randbreite();
    case 3004: return hfA002.Randbreite();
    case 3014: return hfA003.Randbreite();
    case 3008: return hf007.Randbreite();
    case 3009: return hfB001.Randbreite();
    case 3010: return hfB002.Randbreite();
    case 3011: return hfB004.Randbreite();
    case 3012: return hfB006.Randbreite();
    case 3013: return hfB007.Randbreite();
    case 3015: case 3019: return hfB008.Randbreite();
    case 3016: case 3017: case 3018: return hfB009.Randbreite();
    default: break;
    }
    try {
        if (BMFarbinterpolation000* o = Familie000(nummer, true))
            return o->GesamtRand();
        if (BMFarbinterpolationD000* o = FamilieD(nummer))
            return o->GesamtRand();
        if (BMFarbinterpolationG000* o = FamilieG(nummer))
            return o->Randbreite();
        if (BMFarbinterpolationH000* o = FamilieH(nummer))
            return o->Randbreite();
    } catch (int code) {
        // A run that went on with the fallback would compute its borders
        // for a margin its object does not have, and answer success.
        if (code == 2)
            throw;
    }
    return 60;
}

int RalixInterpolationsInterface1::AlgorithmusBeschreibung(int nummer, int groesse, int* laenge, char* puffer)
{
    nummer = Standard(nummer, 0);
    HFFarbinterpolation000* hf = nullptr;
    switch (nummer) {
    case 3002: hf = &hf001; break;
    case 3003: hf = &hfA001; break;
    case 3004: hf = &hfA002; break;
    case 3014: hf = &hfA003; break;
    case 3008: hf = &hf007; break;
    case 3009: hf = &hfB001; break;
    case 3010: hf = &hfB002; break;
    case 3011: hf = &hfB004; break;
    case 3012: hf = &hfB006; break;
    case 3013: hf = &hfB007; break;
    case 3015: case 3019: hf = &hfB008; break;
    case 3016: case 3018: hf = &hfB009; break;
    default: break;
    }
    if (hf)
        return hf->Algorithmenbeschreibung(groesse, laenge, puffer);
    try {
        if (BMFarbinterpolation000* o = Familie000(nummer, true))
            return o->Algorithmenbeschreibung(groesse, laenge, puffer);
        if (BMFarbinterpolationD000* o = FamilieD(nummer))
            return o->Algorithmenbeschreibung(groesse, laenge, puffer);
        if (BMFarbinterpolationG000* o = FamilieG(nummer))
            return o->Algorithmenbeschreibung(groesse, laenge, puffer);
        if (BMFarbinterpolationH000* o = FamilieH(nummer))
            return o->Algorithmenbeschreibung(groesse, laenge, puffer);
    } catch (int) {
        return 0;
    }
    if (laenge)
        *laenge = 0;
    return 0;
}

CTimeTable* RalixInterpolationsInterface1::AlgorithmusTimeTable(int nummer)
{
    try {
        if (BMFarbinterpolation000* o = Familie000(nummer, false))
            return o->Zeitprotokoll();
        if (BMFarbinterpolationD000* o = FamilieD(nummer))
            return const_cast<CTimeTable*>(&o->Zeiten());
        if (BMFarbinterpolationG000* o = FamilieG(nummer))
            return const_cast<CTimeTable*>(&o->Zeiten());
    } catch (int) {
        return nullptr;
    }
    if (RGBMoireFilter000* f = Siebmoire(nummer))
        return f->GetTimeTable();
    switch (nummer) {
    case 7002: case 7003: return nullptr;
    case 8004: return sigmaMoire003.GetTimeTable();
    case 8005: return sigmaMoire004.GetTimeTable();
    case 9002: return farbGlaettung001.TimeTable();
    case 9003: return farbGlaettung002.TimeTable();
    default: return LogVonNummer(nummer);
    }
}

CTimeTable* RalixInterpolationsInterface1::SchrittTimeTable(int nummer)
{
    if (RGBMoireFilter000* f = Siebmoire(nummer))
        return f->GetTimeTable();
    if (nummer == 9002)
        return farbGlaettung001.TimeTable();
    if (nummer == 9003)
        return farbGlaettung002.TimeTable();
    if (nummer == 8004)
        return sigmaMoire003.GetTimeTable();
    if (nummer == 8005)
        return sigmaMoire004.GetTimeTable();
    return schrittTabelle.get();
}

CTimeTable* RalixInterpolationsInterface1::LaufTimeTable(int nummer)
{
    if (RGBMoireFilter000* f = Siebmoire(nummer))
        return f->GetTimeTable();
    if (nummer == 9002)
        return farbGlaettung001.TimeTable();
    if (nummer == 9003)
        return farbGlaettung002.TimeTable();
    if (nummer == 8004)
        return sigmaMoire003.GetTimeTable();
    if (nummer == 8005)
        return sigmaMoire004.GetTimeTable();
    return laufTabelle.get();
}

// ---------------------------------------------------------------- progress

int RalixInterpolationsInterface1::SetzeFortschritt(int nummer, int rest, int startRest, int position, int gesamt)
{
    static_cast<void>(ueberwachung.Reset());  // cannot fail
    ueberwachung.gesamt = gesamt;
    try {
        if (BMFarbinterpolation000* o = Familie000(nummer, false)) {
            o->fortschrittRest = rest;
            o->fortschrittRestStart = startRest;
            o->schrittZahl = position;
            o->schrittGesamt = gesamt;
        }
    } catch (int) {
    }
    if (nummer == 4007 || nummer == 4008) {
        RGBMoireFilter000* f = Siebmoire(nummer);
        f->rest = rest;
        f->startRest = startRest;
        f->position = position;
        f->gesamt = gesamt;
    }
    return 0;
}

int RalixInterpolationsInterface1::HoleFortschritt(int nummer, int* rest, int* startRest, int* position)
{
    int r = 0, s = 0, p = 0;
    bool da = false;
    try {
        if (BMFarbinterpolation000* o = Familie000(nummer, false)) {
            r = o->fortschrittRest;
            s = o->fortschrittRestStart;
            p = o->schrittZahl;
            da = true;
        }
    } catch (int) {
    }
    if (nummer == 4007 || nummer == 4008) {
        RGBMoireFilter000* f = Siebmoire(nummer);
        r = f->rest;
        s = f->startRest;
        p = f->position;
        da = true;
    }
    if (da) {
        if (rest)
            *rest = r;
        if (startRest)
            *startRest = s;
        if (position)
            *position = p;
    }
    return 0;
}

int RalixInterpolationsInterface1::AnzahlSchritte(int nummer, CBereich_Offset* bereich, CI2Matrix* bild)
{
    if (!bereich || !bild)
        return 0;
    try {
        if (BMFarbinterpolation000* o = Familie000(nummer, true))
            return o->SetzeBereichUndBild(bereich, bild);
        if (BMFarbinterpolationD000* o = FamilieD(nummer))
            return o->SetzeBereichUndBild(bereich, bild);
        if (BMFarbinterpolationG000* o = FamilieG(nummer))
            return o->AnzahlSchritte(bereich, bild);
        if (BMFarbinterpolationH000* o = FamilieH(nummer))
            return o->AnzahlSchritte(bereich, bild);
    } catch (int) {
        return 0;
    }
    if (nummer == 4007 || nummer == 4008)
        return Siebmoire(nummer)->AnzahlSchritte(bereich, bild);
    return 0;
}

int RalixInterpolationsInterface1::AnzahlSchritteMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* bild)
{
    if (!bereich || !bild)
        return 0;
    const int s0 = AnzahlSchritte(nummer, bereich, bild);
    int m = AlgorithmusRand(nummer);
    if (m == 0)
        return s0;
    m = std::max(m, 2);
    const long long d = 2LL * m + 2;
    RandBereiche000 raender(bild->rows, bild->columns, *bereich);
    raender.SetRandbreite(m);
    // Only the strips' sizes and phases enter the count: records without
    // pixels stand for them.
    auto streifen = [&](long long top, long long left, long long bottom, long long right) {
        CBereich_Offset s;
        s.top = int(std::clamp(top, -0x40000000LL, 0x40000000LL));
        s.left = int(std::clamp(left, -0x40000000LL, 0x40000000LL));
        s.phase = bereich->phase;
        raender.BayerPhaseBereich(&s);
        const long long h = bottom - top + 1, w = right - left + 1;
        CBereich_Offset r;
        // Cannot fail.
        static_cast<void>(r.InitMitOffset(0, 0, int(std::clamp(w - 1, -1LL, 0x40000000LL)), int(std::clamp(h - 1, -1LL, 0x40000000LL)),
                        s.phase));
        CI2Matrix leer{int(std::clamp(h, 0LL, 0x40000000LL)), int(std::clamp(w, 0LL, 0x40000000LL)), nullptr};
        return AnzahlSchritte(nummer, &r, &leer);
    };
    const long long top = bereich->top, left = bereich->left, bottom = bereich->bottom, right = bereich->right;
    const int sL = streifen(top - d, left - d, bottom + d, left + m - 1 + d);
    const int sT = streifen(top - d, left - d, top + m - 1 + d, right + d);
    // A band's inner top and bottom borders run no strip.
    const int oben = 2 - ((bandRaender & 8) != 0) - ((bandRaender & 16) != 0);
    return s0 + 2 * sL + oben * sT;
}

// ---------------------------------------------------------------- runs

template <class Klasse>
int RalixInterpolationsInterface1::GanzbildLauf(Klasse& o, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0,
                                                CI2Matrix* e1, CI2Matrix* e2)
{
    if (!bereich || !mosaik || !e0)
        return 1;
    if (e0->rows == mosaik->rows && e0->columns == mosaik->columns)
        return o.Farbinterpolation(bereich->phase, mosaik, e0, e1, e2);
    // The class works on whole images: the region is copied into work
    // plane 1 first and runs with the phase of its first pixel.
    if (ArbeitsebeneAllokierenBereich(bereich) != 0 || !arbeitsEbene[1].data)
        return 2;
    if (bereich->top < 0 || bereich->left < 0 || bereich->bottom >= mosaik->rows || bereich->right >= mosaik->columns)
        return 8;
    static_cast<void>(bereich->BereichKopieren(*mosaik, arbeitsEbene[1]));  // the copy has no refusal
    const int phase = ((((bereich->phase >> 1) & 1) ^ (bereich->top & 1)) << 1) |
                      ((bereich->phase & 1) ^ (bereich->left & 1));
    return o.Farbinterpolation(phase, &arbeitsEbene[1], e0, e1, e2);
}

namespace {

// The one-sweep class over a region into planes of the region's size, in
// row bands on all cores. A band runs a fresh object of the class on its
// rows widened by a margin, into band copies of the planes, and keeps only
// its own rows: a cell reads the mosaic two rows around it and the greens
// of the row pair above, and the class drops and mirrors a few rows at the
// edges of its area, so a margin of the class's border plus two rows gives
// every own row the samples of one run over the whole region. The first
// and the last band reach to the region's edges and mirror them as that
// run does. The facade's object then counts the run's progress, its
// callbacks and a stop request included, as the one run would have; the
// bands themselves report nothing. -1: the region does not suit bands (it
// runs as one), else the run's result.
[[nodiscard]] int Farbinterpolation017Baender(BMFarbinterpolation017& o, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    // Bands inside bands (the development facade's) run as one.
    if (omp_in_parallel() || typeid(o) != typeid(BMFarbinterpolation017))
        return -1;
    if (!bereich || bereich->flag || !mosaik || !mosaik->data || !e0 || !e1 || !e2)
        return -1;
    const long long H = static_cast<long long>(bereich->bottom) - bereich->top + 1;
    const long long W = static_cast<long long>(bereich->right) - bereich->left + 1;
    if (bereich->top < 0 || bereich->left < 0 || bereich->bottom >= mosaik->rows || bereich->right >= mosaik->columns ||
        H <= 0 || W <= 0)
        return -1;
    // Planes larger than the region take mirrored samples beyond it, which
    // bands of the region's rows would not write.
    for (const CI2Matrix* e : {e0, e1, e2})
        if (!e->data || e->rows != H || e->columns != W)
            return -1;
    const int rand = (std::max(o.GesamtRand(), 0) + 1) / 2 * 2 + 2;
    int band = BandRunner::HeightFor(int(H), 32, 8 * rand);
    band += band % 2;
    if (H < 2LL * band)
        return -1;

    // The whole run's geometry on the facade's object: a region it refuses
    // is refused here before anything is written.
    o.bereich = bereich;
    o.bild = mosaik;
    o.ausgabe[0] = e0;
    o.ausgabe[1] = e1;
    o.ausgabe[2] = e2;
    if (const int rc = o.GeometrieInit(); rc != 0)
        return rc;

    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    // The parameter getter and setter of the family only copy values and
    // answer 1.
    static_cast<void>(o.HoleParameter(iw, dw));
    CI2Matrix* aus[3] = {e0, e1, e2};
    const std::size_t C = std::size_t(W);
    const BandRunner laeufer{int(H), band, rand};
    // Every band's object, and the row buffers of as many bands as can run
    // at once, are made before the first band writes: memory that runs out
    // leaves the planes as they were, not with the bands before the failing
    // one in them. The buffers stay with the calling thread between runs:
    // fresh ones would cost more in page clearing than the band's
    // demosaicing. Every sample a band keeps is written by its run.
    const int baender = laeufer.Bands();
    BandPlaetze plaetze(laeufer);
    const std::size_t ebene = std::size_t(band + 2 * rand) * C;
    std::unique_ptr<BMFarbinterpolation017[]> objekte(new BMFarbinterpolation017[std::size_t(baender)]);
    thread_local std::vector<uint16_t> vorrat;
    if (vorrat.size() < std::size_t(plaetze.Anzahl()) * 3 * ebene)
        vorrat.resize(std::size_t(plaetze.Anzahl()) * 3 * ebene);
    uint16_t* const puffer = vorrat.data();
    const int status = laeufer.Run([&](int first, int end) {
        const int a = std::max(first - rand, 0), b = std::min<int>(end + rand, int(H));
        BMFarbinterpolation017& k = objekte[std::size_t(first / band)];
        static_cast<void>(k.SetzeParameter(iw, dw));
        k.GwMin = o.GwMin;
        k.GwMax = o.GwMax;
        const BandPlaetze::Leihe platz = plaetze.Nehmen();
        uint16_t* const eigene = puffer + std::size_t(platz.Platz()) * 3 * ebene;
        CI2Matrix ansicht[3];
        for (int i = 0; i < 3; ++i)
            ansicht[i] = CI2Matrix{b - a, int(W), eigene + std::size_t(i) * ebene};
        CBereich_Offset teil = *bereich;
        teil.top = bereich->top + a;
        teil.bottom = bereich->top + b - 1;
        if (const int rc = k.Farbinterpolation(&teil, mosaik, &ansicht[0], &ansicht[1], &ansicht[2]); rc != 0)
            return rc;
        for (int i = 0; i < 3; ++i)
            std::memcpy(aus[i]->data + std::size_t(first) * C, ansicht[i].data + std::size_t(first - a) * C,
                        std::size_t(end - first) * C * sizeof(uint16_t));
        return 0;
    });
    if (status != 0)
        return status;
    // The walk's row pairs, counted as the one run counts them.
    o.durchlauf = 0;
    o.NaechsterDurchlauf();
    for (int zeile = 0; zeile < o.arbeitsHoehe; zeile += 2)
        o.FortschrittMelden();
    o.PufferFreigeben();
    return 0;
}

} // namespace

namespace {

// The numbers whose classes hold full 16-bit samples in all their sums and
// differences; the others run 16-bit frames at half depth.
constexpr int kVolleTiefe[] = {2015, 2018, 2042, 2043};

[[nodiscard]] bool VolleTiefe(int nummer)
{
    return std::find(std::begin(kVolleTiefe), std::end(kVolleTiefe), nummer) != std::end(kVolleTiefe);
}

// Samples of a run at another depth back onto the frame's range: up by
// 'stufen' bits with the top bits repeated below (0x3fff onto 0xffff), or
// down, rounded; never above the frame's maximum.
inline uint16_t Zurueck(uint16_t v, int stufen, int maximum)
{
    const int w = stufen > 0 ? (v << stufen) | (v >> (14 - stufen)) : (v + (1 << (-stufen - 1))) >> -stufen;
    return uint16_t(std::min(w, maximum));
}

// The shift that brings a frame's samples to the 14 bits the classes are
// made for: 2 down beyond 15 bits for all but the full-depth numbers; up,
// for the colour-tone classes, below 12 bits, where their tone fractions in
// steps of 1/0x7fff round whole levels away. 0: the frame runs as it is.
[[nodiscard]] int Stufen(int nummer, int gwMax)
{
    if (gwMax > 0x7fff)
        return VolleTiefe(nummer) ? 0 : 2;
    int k = 0;
    if (IstD(nummer) && gwMax > 0 && gwMax < 0x1000)
        while ((gwMax << (k + 1)) <= 0x3fff)
            ++k;
    return -k;
}

} // namespace

template <class Lauf>
int RalixInterpolationsInterface1::Tiefe14(int stufen, CBereich_Offset* bereich, CI2Matrix* mosaik, CI2Matrix* e0,
                                           CI2Matrix* e1, CI2Matrix* e2, Lauf&& lauf, int erfolg)
{
    if (!bereich || !mosaik || !mosaik->data || mosaik->rows <= 0 || mosaik->columns <= 0 || !e0 || !e1 || !e2)
        return lauf(mosaik);
    const std::size_t n = std::size_t(mosaik->rows) * std::size_t(mosaik->columns);
    std::vector<uint16_t> reduziert;
    try {
        reduziert.resize(n);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    const uint16_t* quelle = mosaik->data;
    uint16_t* ziel = reduziert.data();
    const int status = BandRunner{mosaik->rows, 64, 0}.Run([&](int first, int end) {
        for (std::size_t i = std::size_t(first) * std::size_t(mosaik->columns),
                         e = std::size_t(end) * std::size_t(mosaik->columns);
             i < e; ++i)
            ziel[i] = uint16_t(stufen > 0 ? quelle[i] >> stufen : quelle[i] << -stufen);
        return 0;
    });
    if (status != 0)
        return status;
    CI2Matrix mosaik14{mosaik->rows, mosaik->columns, reduziert.data()};

    // Only the samples the run writes may come back converted: the region's
    // place with the flag set, else the region's size at the planes' origin,
    // and inside it only what the class reaches (a core run leaves its
    // margins, a region below a class's margins leaves all). The rectangle
    // is marked with a value no run at 14 bits writes and the caller's
    // samples are kept aside, so that whatever the run leaves comes back as
    // the caller had it, and a refusal writes nothing.
    CBereich flaeche;
    if (bereich->flag) {
        flaeche.top = std::max(bereich->top, 0);
        flaeche.left = std::max(bereich->left, 0);
        flaeche.bottom = bereich->bottom;
        flaeche.right = bereich->right;
    } else {
        flaeche.top = 0;
        flaeche.left = 0;
        flaeche.bottom = int(std::clamp<long long>(static_cast<long long>(bereich->bottom) - bereich->top, -1, INT_MAX));
        flaeche.right = int(std::clamp<long long>(static_cast<long long>(bereich->right) - bereich->left, -1, INT_MAX));
    }
    PrmBlock& b1999 = bloecke[BlockIndex(1999)];
    const int voll = b1999.i[0];
    const bool geaendert = b1999.geaendert;
    constexpr uint16_t kUnberuehrt = 0xffff;
    struct Ebene {
        CI2Matrix* e;
        int top, left, bottom, right;
        std::vector<uint16_t> vorher;
    };
    std::vector<Ebene> ebenen;
    for (CI2Matrix* e : {e0, e1, e2}) {
        if (!e->data || e->rows <= 0 || e->columns <= 0)
            continue;
        bool doppelt = false;
        for (const Ebene& x : ebenen)
            doppelt = doppelt || x.e->data == e->data;
        const int bottom = std::min(flaeche.bottom, e->rows - 1);
        const int right = std::min(flaeche.right, e->columns - 1);
        if (doppelt || bottom < flaeche.top || right < flaeche.left)
            continue;
        ebenen.push_back({e, flaeche.top, flaeche.left, bottom, right, {}});
    }
    // f(the rectangle's part of a row, its width, the kept samples of that
    // row) for every row of a plane's rectangle, in bands.
    const auto jedeZeile = [](Ebene& x, auto&& f) {
        const int breite = x.right - x.left + 1;
        return BandRunner{x.bottom - x.top + 1, 64, 0}.Run([&](int first, int end) {
            for (int r = first; r < end; ++r)
                f(x.e->data + std::size_t(x.top + r) * std::size_t(x.e->columns) + x.left, breite,
                  x.vorher.data() + std::size_t(r) * std::size_t(breite));
            return 0;
        });
    };
    try {
        for (Ebene& x : ebenen)
            x.vorher.resize(std::size_t(x.bottom - x.top + 1) * std::size_t(x.right - x.left + 1));
    } catch (const std::bad_alloc&) {
        return 2;
    }
    for (Ebene& x : ebenen)
        jedeZeile(x, [&](uint16_t* z, int n, uint16_t* v) {
            std::memcpy(v, z, std::size_t(n) * sizeof(uint16_t));
            std::fill(z, z + n, kUnberuehrt);
        });
    const auto zurueckgeben = [&](bool geschrieben) {
        for (Ebene& x : ebenen)
            jedeZeile(x, [&](uint16_t* z, int n, const uint16_t* v) {
                for (int c = 0; c < n; ++c)
                    z[c] = geschrieben && z[c] != kUnberuehrt ? Zurueck(z[c], stufen, voll) : v[c];
            });
    };

    // The objects take GwMax from block 1999 when it is marked changed: the
    // run sees it at 14 bits, and the objects get the frame's value back
    // after.
    b1999.i[0] = stufen > 0 ? voll >> stufen : voll << -stufen;
    b1999.geaendert = true;
    int rc = 0;
    try {
        rc = lauf(&mosaik14);
    } catch (...) {
        b1999.i[0] = voll;
        b1999.geaendert = true;
        zurueckgeben(false);
        throw;
    }
    b1999.i[0] = voll;
    b1999.geaendert = geaendert;
    if (familie000)
        familie000->GwMax = voll;
    if (familieD)
        familieD->GwMax = voll;
    if (familieG)
        familieG->GwMax = voll;
    if (familieH)
        familieH->GwMax = voll;
    zurueckgeben(rc == erfolg);
    return rc;
}

int RalixInterpolationsInterface1::FarbinterpolationKernbereich(int nummer, CBereich_Offset* bereich,
                                                                CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                                                                CI2Matrix* e2)
{
    return Geschuetzt([&]() -> int {
        if (const int stufen = Stufen(nummer, GwMax()); stufen != 0)
            return Tiefe14(stufen, bereich, mosaik, e0, e1, e2, [&](CI2Matrix* m) {
                return KernbereichLauf(nummer, bereich, m, e0, e1, e2);
            });
        return KernbereichLauf(nummer, bereich, mosaik, e0, e1, e2);
    });
}

int RalixInterpolationsInterface1::KernbereichLauf(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                   CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    try {
        if (BMFarbinterpolationD000* o = FamilieD(nummer))
            return o->Farbinterpolation(bereich, mosaik, e0, e1, e2);
        if (BMFarbinterpolationG000* o = FamilieG(nummer))
            return GanzbildLauf(*o, bereich, mosaik, e0, e1, e2);
        if (BMFarbinterpolationH000* o = FamilieH(nummer))
            return GanzbildLauf(*o, bereich, mosaik, e0, e1, e2);
        if (IstQvr(nummer)) {
            // The one-pass classes live for one call and take nothing from
            // the facade but GwMax.
            std::unique_ptr<BMFarbinterpolation000> qvr;
            try {
                if (nummer == 2019)
                    qvr = std::make_unique<BMFarbinterpolation017_QVR01>();
                else if (nummer == 2020)
                    qvr = std::make_unique<BMFarbinterpolation017_QVR02>();
                else
                    qvr = std::make_unique<BMFarbinterpolation017_QVR03>();
            } catch (const std::bad_alloc&) {
                return 2;
            }
            qvr->GwMax = GwMax();
            return qvr->Farbinterpolation(bereich, mosaik, e0, e1, e2);
        }
        // Numbers outside the families run class 017.
        BMFarbinterpolation000* o = Familie000(Ist000(nummer) ? nummer : 2018, false);
        if (auto* einSchwung = dynamic_cast<BMFarbinterpolation017*>(o))
            if (const int status = Farbinterpolation017Baender(*einSchwung, bereich, mosaik, e0, e1, e2); status >= 0)
                return status;
        return o->Farbinterpolation(bereich, mosaik, e0, e1, e2);
    } catch (int code) {
        return code;
    }
}

int RalixInterpolationsInterface1::FarbinterpolationNachNummer(int nummer, CBereich_Offset* bereich,
                                                               CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                                                               CI2Matrix* e2, CI2Matrix* z1, CI2Matrix* z2, int* z3)
{
    return Geschuetzt([&]() -> int {
        // Numbers outside the families run class 014 here.
        const bool familie = nummer == 1015 || Ist000(nummer) || IstD(nummer);
        if (const int stufen = Stufen(familie ? nummer : 2015, GwMax()); stufen != 0)
            // Class 14 (number 1015) answers 1 for a run, 0 for a refusal.
            return Tiefe14(
                stufen, bereich, mosaik, e0, e1, e2,
                [&](CI2Matrix* m) { return NachNummerLauf(nummer, bereich, m, e0, e1, e2, z1, z2, z3); },
                nummer == 1015 ? 1 : 0);
        return NachNummerLauf(nummer, bereich, mosaik, e0, e1, e2, z1, z2, z3);
    });
}

int RalixInterpolationsInterface1::NachNummerLauf(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                  CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2, CI2Matrix* z1,
                                                  CI2Matrix* z2, int* z3)
{
    if (nummer == 1015) {
        farbinterpolation14.GwMax = GwMax();
        return farbinterpolation14.Farbinterpolation(bereich, mosaik, e0, e1, e2, z1, z2, z3);
    }
    try {
        if (BMFarbinterpolationD000* o = FamilieD(nummer))
            return o->Farbinterpolation(bereich, mosaik, e0, e1, e2);
        // Numbers outside the families and the direct variants run class 014.
        BMFarbinterpolation000* o = Familie000(Ist000(nummer) ? nummer : 2015, false);
        const bool gefiltert = bloecke[BlockIndex(2000)].i[0] != 0 &&
                               (nummer == 2032 || (nummer >= 2034 && nummer <= 2038) || nummer == 2041);
        if (!gefiltert)
            return o->Farbinterpolation(bereich, mosaik, e0, e1, e2);
        struct Freigabe {
            RalixInterpolationsInterface1* f;
            ~Freigabe() { f->FreigabeArbeitsebenen(); }
        } freigabe{this};
        if (const int status = SetzeArbeitsbilder(bereich, e0); status != 0)
            throw status;
        if (const int status = o->Farbinterpolation(bereich, mosaik, &arbeitsEbene[0], &arbeitsEbene[1],
                                                    &arbeitsEbene[2]);
            status != 0)
            throw status;
        RGBMoireFilter000& filter = nummer == 2032 || nummer == 2034 ? static_cast<RGBMoireFilter000&>(rgbMoire002)
                                                                     : static_cast<RGBMoireFilter000&>(rgbMoire003);
        filter.GwMax = GwMax();
        return filter.FilterungRGB(&arbeitsBereich, &arbeitsEbene[0], &arbeitsEbene[1], &arbeitsEbene[2], e0, e1, e2);
    } catch (int code) {
        return code;
    }
}
