#include "RalixInterpolationsInterface1.h"

#include "BandRunner.h"
#include "HFCreate000.h"
#include "HFFarbinterpolationC000.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>


namespace {

using ll = long long;

// Rows of the RGB image from 'zeile' on, as an image of its own.
C3I1Matrix Ansicht(const C3I1Matrix& rgb, ll zeile, ll zeilen)
{
    C3I1Matrix v;
    v.rows = static_cast<int>(zeilen);
    v.columns = rgb.columns;
    v.data = rgb.data + zeile * rgb.columns * 3;
    return v;
}

// Runs an 8-bit RGB class over a region in bands of row pairs. The region
// is first replaced by the equivalent one that starts on the class's first
// row pair, so every band starts on a pair of the whole run. Classes whose
// pairs only read the mosaic (zeilenFaktor 1) write straight into their
// rows of the image. The two-rows classes complete a pair from the pairs
// around it, so each band runs with one pair more above and two below into
// a private copy of its rows and keeps only its own rows: the bytes are
// those of one run over the whole region on any number of threads.
template <class Neu>
[[nodiscard]] int RgbBaender(CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb, int zeilenFaktor, const Neu& neu)
{
    const ll top = bereich->top;
    ll sz = top - top % 2 + ((bereich->phase >> 1) & 1);
    if (sz < top)
        sz += 2;
    if (sz < 2)
        sz += 2 * ((2 - sz + 1) / 2);
    ll zeilen = ll(bereich->bottom) - top + 1;
    zeilen -= zeilen % 2;
    // No row pair: the class would compute nothing.
    if (zeilen <= 0 || zeilen > 0x40000000 || sz > 0x40000000)
        return 0;
    const ll versatz = (sz - top) * zeilenFaktor;
    const ll verfuegbar = ll(rgb->rows) - versatz;
    if (verfuegbar <= 0)
        return 0;
    const C3I1Matrix ganz = Ansicht(*rgb, versatz, verfuegbar);
    const ll zeile3 = ll(rgb->columns) * 3;
    int band = BandRunner::HeightFor(static_cast<int>(zeilen), 64, 16);
    band += band % 2;
    const BandRunner laeufer{static_cast<int>(zeilen), band, 0};
    // Every band's object is made before the first band writes, and the
    // two-rows classes write their rows back only once every band has
    // computed them: memory that runs out leaves the caller's image as it
    // was, not with the bands before the failing one in it.
    const int baender = laeufer.Bands();
    std::vector<decltype(neu())> objekte;
    std::vector<std::vector<uint8_t>> puffer(zeilenFaktor == 1 ? 0 : std::size_t(baender));
    objekte.reserve(std::size_t(baender));
    for (int k = 0; k < baender; ++k)
        objekte.push_back(neu());
    const auto anfang = [&](ll first) { return zeilenFaktor * std::max<ll>(first - 2, 0); };
    const int status = laeufer.Run([&](int first, int end) {
        auto& o = objekte[std::size_t(first / band)];
        if (zeilenFaktor == 1) {
            CBereich_Offset b = *bereich;
            b.top = static_cast<int>(sz + first);
            b.bottom = static_cast<int>(sz + end - 1);
            if (first >= verfuegbar)
                return 0;
            C3I1Matrix v = Ansicht(ganz, first, verfuegbar - first);
            o->Farbinterpolation(&b, bild, &v, o->tabelle);
            return 0;
        }
        const ll a = std::max(first - 2, 0), e = std::min<ll>(end + 4, zeilen);
        const ll z0 = anfang(first);
        if (z0 >= verfuegbar)
            return 0;
        const ll R = std::min(verfuegbar - z0, zeilenFaktor * (e - a) + 1);
        std::vector<uint8_t>& zeilenKopie = puffer[std::size_t(first / band)];
        zeilenKopie.resize(std::size_t(R * zeile3));
        std::memcpy(zeilenKopie.data(), ganz.data + z0 * zeile3, zeilenKopie.size());
        C3I1Matrix v = Ansicht(ganz, 0, R);
        v.data = zeilenKopie.data();
        CBereich_Offset b = *bereich;
        b.top = static_cast<int>(sz + a);
        b.bottom = static_cast<int>(sz + e - 1);
        o->Farbinterpolation(&b, bild, &v, o->tabelle);
        return 0;
    });
    if (status != 0 || zeilenFaktor == 1)
        return status;
    return laeufer.Run([&](int first, int end) {
        const ll z0 = anfang(first);
        const ll von = zeilenFaktor * ll(first), bis = std::min<ll>(zeilenFaktor * ll(end), verfuegbar);
        const std::vector<uint8_t>& zeilenKopie = puffer[std::size_t(first / band)];
        if (bis > von && z0 < verfuegbar)
            std::memcpy(ganz.data + von * zeile3, zeilenKopie.data() + (von - z0) * zeile3,
                        std::size_t((bis - von) * zeile3));
        return 0;
    });
}

// Runs a 16-bit plane class over a region in row bands; 'zeilenFaktor'
// output rows per input row. The classes mirror their planes outward from
// the area they computed, over the whole plane, and their kernels reach a
// few rows up and down. So each band runs on its rows widened by a halo
// (even, whole row pairs of the class) into private copies of its output
// rows, the first band from the plane's first row and the last to its
// last, and keeps only its own rows: the samples are those of one run over
// the whole region on any number of threads. 'lauf' runs the class and
// returns 0, or 8 when it refuses.
template <class Lauf>
[[nodiscard]] int EbenenBaender(CBereich_Offset* bereich, const CI2Matrix* bild, CI2Matrix* const* aus, int anzahl,
                  int zeilenFaktor, const Lauf& lauf)
{
    if (!bereich || !bild || !aus[0] || !aus[0]->data)
        return lauf(bereich, aus);
    constexpr int kHalo = 12;
    const ll top = bereich->top;
    ll sz = top - top % 2 + ((bereich->phase >> 1) & 1);
    if (sz < top)
        sz += 2;
    if (sz < 2)
        sz += 2 * ((2 - sz + 1) / 2);
    ll zeilen = ll(bereich->bottom) - top + 1;
    zeilen -= zeilen % 2;
    const ll P = aus[0]->rows, Q = aus[0]->columns;
    for (int k = 1; k < anzahl; ++k)
        if (!aus[k] || aus[k]->rows != P || aus[k]->columns != Q)
            return lauf(bereich, aus);
    const ll versatz = (sz - top) * zeilenFaktor;
    // A region that reaches past the mosaic's last rows but two, or past
    // the planes, is cut by the class to whole row pairs that fit: a full
    // frame into planes of its own height loses its last pair or two. The
    // bands cover only the rows the class computes, so that no band reads
    // or writes beyond the planes and the last band mirrors the same rows
    // outward as the whole run.
    const auto paare = [](ll n) { return n - n % 2; };
    zeilen = std::min({zeilen, paare(ll(bild->rows) - 2 - sz), paare((P - versatz) / zeilenFaktor)});
    int band = BandRunner::HeightFor(int(std::clamp<ll>(zeilen, 0, 0x40000000)), 32, 96);
    band += (4 - band % 4) % 4;
    // Small regions run as one: the class sorts out what fits.
    if (zeilen < 2 * ll(band) || zeilen > 0x40000000)
        return lauf(bereich, aus);
    const BandRunner laeufer{int(zeilen), band, 0};
    // The rows a band copies, its own widened by the halo; the first band
    // from the plane's first row and the last to its last.
    struct Zeilen {
        ll a, e, o0, o1, eigen0, eigen1;
    };
    const auto zeilenVon = [&](ll first, ll end) {
        const bool erstes = first == 0, letztes = end == zeilen;
        Zeilen z;
        z.a = erstes ? 0 : std::max<ll>(first - kHalo, 0);
        z.e = letztes ? zeilen : std::min<ll>(end + kHalo, zeilen);
        z.o0 = erstes ? 0 : versatz + zeilenFaktor * z.a;
        z.o1 = letztes ? P : versatz + zeilenFaktor * z.e;
        z.eigen0 = erstes ? 0 : versatz + zeilenFaktor * first;
        z.eigen1 = letztes ? P : versatz + zeilenFaktor * end;
        return z;
    };
    // The band copies of as many bands as can run at once are set up before
    // the first band writes: memory that runs out leaves the planes as they
    // were, not with the bands before the failing one in them. They stay
    // with the calling thread between runs: fresh ones would cost more in
    // page faults than the band's demosaicing. Each band fills its copy anew.
    const int baender = laeufer.Bands();
    ll groesste = 0;
    for (int i = 0; i < baender; ++i) {
        const Zeilen z = zeilenVon(ll(i) * band, std::min<ll>(ll(i + 1) * band, zeilen));
        groesste = std::max(groesste, z.o1 - z.o0);
    }
    BandPlaetze plaetze(laeufer);
    const std::size_t ebene = std::size_t(groesste * Q);
    thread_local std::vector<uint16_t> vorrat;
    if (vorrat.size() < std::size_t(plaetze.Anzahl()) * std::size_t(anzahl) * ebene)
        vorrat.resize(std::size_t(plaetze.Anzahl()) * std::size_t(anzahl) * ebene);
    uint16_t* const puffer = vorrat.data();
    return laeufer.Run([&](int first, int end) {
        const Zeilen z = zeilenVon(first, end);
        const BandPlaetze::Leihe platz = plaetze.Nehmen();
        uint16_t* const eigene = puffer + std::size_t(platz.Platz()) * std::size_t(anzahl) * ebene;
        CI2Matrix ansicht[3];
        CI2Matrix* v[3] = {};
        for (int k = 0; k < anzahl; ++k) {
            uint16_t* const kopie = eigene + std::size_t(k) * ebene;
            std::copy(aus[k]->data + z.o0 * Q, aus[k]->data + z.o1 * Q, kopie);
            ansicht[k] = CI2Matrix{int(z.o1 - z.o0), int(Q), kopie};
            v[k] = &ansicht[k];
        }
        // The classes count the rows from the region's top but start on its
        // first row pair, so the first band keeps the top and counts e rows.
        CBereich_Offset b = *bereich;
        b.top = first == 0 ? bereich->top : int(sz + z.a);
        b.bottom = first == 0 ? int(top + z.e - 1) : int(sz + z.e - 1);
        const int status = lauf(&b, v);
        if (status != 0)
            return status;
        for (int k = 0; k < anzahl; ++k)
            std::copy(ansicht[k].data + (z.eigen0 - z.o0) * Q, ansicht[k].data + (z.eigen1 - z.o0) * Q,
                      aus[k]->data + z.eigen0 * Q);
        return 0;
    });
}

} // namespace

// ---------------------------------------------------------------- reduced raw images

namespace {

template <class Klasse>
[[nodiscard]] int Erzeugen(CTimeTable& log, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    try {
        static_cast<void>(log.Reset());  // cannot fail
        static_cast<void>(log.AddEntry(0, "Start"));  // a full log drops entries; never fails
        Klasse k;
        const int status = k.Erzeugung(bereich, bild, aus, bereich ? bereich->phase : 0);
        static_cast<void>(log.AddEntry(1, "Ende"));  // a full log drops entries; never fails
        // A refused output (too small, or no image) is reported, not hidden.
        return status < 0 ? 8 : 0;
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}

} // namespace

int RalixInterpolationsInterface1::HFErzeugung000(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate000>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung001(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate001>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung002(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate002>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung005(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate005>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung007A(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate007>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung006(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate006>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung007B(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate007>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung007C(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate007>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung003(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate003>(*schrittTabelle, bereich, bild, aus);
}

int RalixInterpolationsInterface1::HFErzeugung008(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    return Erzeugen<HFCreate008>(*schrittTabelle, bereich, bild, aus);
}

// ---------------------------------------------------------------- core areas

namespace {

template <class Lauf>
[[nodiscard]] int Kernbereich(CTimeTable& log, int gwMax, int randModus, const Lauf& lauf)
{
    try {
        static_cast<void>(log.Reset());  // cannot fail
        static_cast<void>(log.AddEntry(0, "Start"));  // a full log drops entries; never fails
        HFFarbinterpolationC000 c;
        c.SetGwMax(&gwMax);
        const int fuellen = randModus != 0;
        c.SetAuffuellen(&fuellen);
        const int status = lauf(c);
        static_cast<void>(log.AddEntry(1, "Kernbereich"));  // a full log drops entries; never fails
        return status;
    } catch (int code) {
        return code;
    }
}

} // namespace

int RalixInterpolationsInterface1::HFKernbereichC1(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a,
                                                   CI2Matrix* b, CI2Matrix* c)
{
    return Geschuetzt([&]() -> int {
        return Kernbereich(*schrittTabelle, GwMax(), RivaVerezRandModus(), [&](HFFarbinterpolationC000& o) {
            return o.KernbereichInterpolation1(bereich, bild, a, b, c);
        });
    });
}

int RalixInterpolationsInterface1::HFKernbereichC2(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a,
                                                   CI2Matrix* b, CI2Matrix* c)
{
    return Geschuetzt([&]() -> int {
        return Kernbereich(*schrittTabelle, GwMax(), RivaVerezRandModus(), [&](HFFarbinterpolationC000& o) {
            return o.KernbereichInterpolation2(bereich, bild, a, b, c);
        });
    });
}

int RalixInterpolationsInterface1::HFKernbereichC3(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a,
                                                   CI2Matrix* b, CI2Matrix* c)
{
    return Geschuetzt([&]() -> int {
        return Kernbereich(*schrittTabelle, GwMax(), RivaVerezRandModus(), [&](HFFarbinterpolationC000& o) {
            return o.KernbereichInterpolation3(bereich, bild, a, b, c);
        });
    });
}

int RalixInterpolationsInterface1::HFKernbereichC4(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a,
                                                   CI2Matrix* b, CI2Matrix* c)
{
    return Geschuetzt([&]() -> int {
        return Kernbereich(*schrittTabelle, GwMax(), RivaVerezRandModus(), [&](HFFarbinterpolationC000& o) {
            return o.KernbereichInterpolation4(bereich, bild, a, b, c);
        });
    });
}

// ---------------------------------------------------------------- 8-bit RGB region runs

HFFarbinterpolationF001& RalixInterpolationsInterface1::KlasseF(int nummer)
{
    switch (nummer) {
    case 3009:
        return hfF001;
    case 3017:
        return hfF003;
    case 3018:
        return hfF004;
    case 3019:
        return hfF005;
    default:
        return hfF002;
    }
}

int RalixInterpolationsInterface1::HFBereichE(int, CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb)
{
    return Werfend([&]() -> int {
        const uint16_t* tabelle = Tabelle8();
        if (!tabelle)
            return 7;
        if (!bereich || !bild || !rgb || !rgb->data)
            return 0;
        hfE001.GwMax = GwMax();
        hfE001.tabelle = tabelle;
        hfE001.tabellenMax = std::clamp(GwMax(), 0, 65535);
        // A region run hands what failed on as its objects throw it.
        const auto neu = [&] { return std::make_unique<HFFarbinterpolationE001>(hfE001); };
        if (const int s = RgbBaender(bereich, bild, rgb, 1, neu); s != 0)
            throw s;
        return 0;
    });
}

int RalixInterpolationsInterface1::HFBereichF(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                              C3I1Matrix* rgb)
{
    return Werfend([&]() -> int {
        const uint16_t* tabelle = Tabelle8();
        if (!tabelle)
            return 7;
        if (!bereich || !bild || !rgb || !rgb->data)
            return 0;
        HFFarbinterpolationF001& f = KlasseF(nummer);
        f.GwMax = GwMax();
        f.tabelle = tabelle;
        f.tabellenMax = std::clamp(GwMax(), 0, 65535);
        // A fresh copy of the member's class per band.
        auto neu = [&]() -> std::unique_ptr<HFFarbinterpolationF001> {
            switch (nummer) {
            case 3009:
                return std::make_unique<HFFarbinterpolationF001>(hfF001);
            case 3017:
                return std::make_unique<HFFarbinterpolationF003>(hfF003);
            case 3018:
                return std::make_unique<HFFarbinterpolationF004>(hfF004);
            case 3019:
                return std::make_unique<HFFarbinterpolationF005>(hfF005);
            default:
                return std::make_unique<HFFarbinterpolationF002>(hfF002);
            }
        };
        if (const int s = RgbBaender(bereich, bild, rgb, 2, neu); s != 0)
            throw s;
        return 0;
    });
}

// ---------------------------------------------------------------- 16-bit plane region runs

namespace {

// A plane class's run in row bands, one copy of the member per band; 0, or
// 8 when the class refuses (its runs return 1 on success).
template <class Klasse>
[[nodiscard]] int Ebenen(Klasse& o, int gwMax, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* const* aus)
{
    o.GwMax = gwMax;
    // The two-rows classes write two output rows per input row.
    constexpr int zeilenFaktor =
        std::is_base_of_v<HFZweizeilenLauf, Klasse> || std::is_base_of_v<HFFarbinterpolationD001, Klasse> ? 2 : 1;
    return EbenenBaender(bereich, bild, aus, 3, zeilenFaktor, [&](CBereich_Offset* b, CI2Matrix* const* e) {
        // The classes hold no memory of their own, so the band's copy
        // takes none either.
        Klasse k(o);
        return k.Farbinterpolation(b, bild, e[0], e[1], e[2]) == 1 ? 0 : 8;
    });
}

} // namespace

int RalixInterpolationsInterface1::RivaVerezLauf(int art, int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                 CI2Matrix* const* aus, C3I1Matrix* rgb)
{
    const int gw = GwMax();
    const bool k12 = rvGeometrie[0] == 12;
    switch (art) {
    case kArtE:
        return HFBereichE(nummer, bereich, bild, rgb);
    case kArtF:
        return HFBereichF(nummer, bereich, bild, rgb);
    case kArtA:
        switch (nummer) {
        case 3002: return k12 ? Ebenen(hf001, gw, bereich, bild, aus) : Ebenen(hfA001, gw, bereich, bild, aus);
        case 3003: return Ebenen(hfA001, gw, bereich, bild, aus);
        case 3004: return Ebenen(hfA002, gw, bereich, bild, aus);
        default: return Ebenen(hfA003, gw, bereich, bild, aus);
        }
    case kArtB:
        switch (nummer) {
        case 3008: return k12 ? Ebenen(hf007, gw, bereich, bild, aus) : Ebenen(hfB001, gw, bereich, bild, aus);
        case 3009: return Ebenen(hfB001, gw, bereich, bild, aus);
        case 3010: return Ebenen(hfB002, gw, bereich, bild, aus);
        case 3011: return Ebenen(hfB004, gw, bereich, bild, aus);
        case 3012: return Ebenen(hfB006, gw, bereich, bild, aus);
        case 3013: return Ebenen(hfB007, gw, bereich, bild, aus);
        case 3016: return Ebenen(hfB009, gw, bereich, bild, aus);
        case 3018: return Ebenen(hfB010, gw, bereich, bild, aus);
        case 3019: return Ebenen(hfB012, gw, bereich, bild, aus);
        default: return Ebenen(hfB008, gw, bereich, bild, aus);
        }
    case kArtD:
        return Ebenen(hfD002, gw, bereich, bild, aus);
    default:
        hfB001.GwMax = gw;
        return EbenenBaender(bereich, bild, aus, 1, 2, [&](CBereich_Offset* b, CI2Matrix* const* e) {
            HFFarbinterpolationB001 k(hfB001);
            return k.BayerbildZeilenInterpolation(b, bild, e[0]) == 1 ? 0 : 8;
        });
    }
}
