#include "RalixInterpolationsInterface1.h"

#include "BandRunner.h"
#include "HFCreate000.h"
#include "HFFarbinterpolationC000.h"

#include <algorithm>
#include <cstring>
#include <memory>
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
int RgbBaender(CBereich_Offset* bereich, CI2Matrix* bild, C3I1Matrix* rgb, int zeilenFaktor, const Neu& neu)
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
    return BandRunner{static_cast<int>(zeilen), band, 0}.Run([&](int first, int end) {
        auto o = neu();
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
        const ll z0 = zeilenFaktor * a;
        if (z0 >= verfuegbar)
            return 0;
        const ll R = std::min(verfuegbar - z0, zeilenFaktor * (e - a) + 1);
        std::vector<uint8_t> puffer(std::size_t(R * zeile3));
        std::memcpy(puffer.data(), ganz.data + z0 * zeile3, puffer.size());
        C3I1Matrix v = Ansicht(ganz, 0, R);
        v.data = puffer.data();
        CBereich_Offset b = *bereich;
        b.top = static_cast<int>(sz + a);
        b.bottom = static_cast<int>(sz + e - 1);
        o->Farbinterpolation(&b, bild, &v, o->tabelle);
        const ll von = zeilenFaktor * ll(first), bis = std::min<ll>(zeilenFaktor * ll(end), verfuegbar);
        if (bis > von)
            std::memcpy(ganz.data + von * zeile3, puffer.data() + (von - z0) * zeile3, std::size_t((bis - von) * zeile3));
        return 0;
    });
}

} // namespace

// ---------------------------------------------------------------- reduced raw images

namespace {

template <class Klasse>
int Erzeugen(CTimeTable& log, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus)
{
    try {
        log.Reset();
        log.AddEntry(0, "Start");
        Klasse k;
        const int status = k.Erzeugung(bereich, bild, aus, bereich ? bereich->phase : 0);
        log.AddEntry(1, "Ende");
        // A refused output (too small, or no image) is reported, not hidden.
        return status < 0 ? 8 : 0;
    } catch (int code) {
        return code;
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
int Kernbereich(CTimeTable& log, int gwMax, int randModus, const Lauf& lauf)
{
    try {
        log.Reset();
        log.AddEntry(0, "Start");
        HFFarbinterpolationC000 c;
        c.SetGwMax(&gwMax);
        const int fuellen = randModus != 0;
        c.SetAuffuellen(&fuellen);
        const int status = lauf(c);
        log.AddEntry(1, "Kernbereich");
        return status;
    } catch (int code) {
        return code;
    }
}

} // namespace

int RalixInterpolationsInterface1::HFKernbereichC1(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a,
                                                   CI2Matrix* b, CI2Matrix* c)
{
    return Kernbereich(*schrittTabelle, GwMax(), RivaVerezRandModus(), [&](HFFarbinterpolationC000& o) {
        return o.KernbereichInterpolation1(bereich, bild, a, b, c);
    });
}

int RalixInterpolationsInterface1::HFKernbereichC2(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a,
                                                   CI2Matrix* b, CI2Matrix* c)
{
    return Kernbereich(*schrittTabelle, GwMax(), RivaVerezRandModus(), [&](HFFarbinterpolationC000& o) {
        return o.KernbereichInterpolation2(bereich, bild, a, b, c);
    });
}

int RalixInterpolationsInterface1::HFKernbereichC3(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a,
                                                   CI2Matrix* b, CI2Matrix* c)
{
    return Kernbereich(*schrittTabelle, GwMax(), RivaVerezRandModus(), [&](HFFarbinterpolationC000& o) {
        return o.KernbereichInterpolation3(bereich, bild, a, b, c);
    });
}

int RalixInterpolationsInterface1::HFKernbereichC4(int, CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* a,
                                                   CI2Matrix* b, CI2Matrix* c)
{
    return Kernbereich(*schrittTabelle, GwMax(), RivaVerezRandModus(), [&](HFFarbinterpolationC000& o) {
        return o.KernbereichInterpolation4(bereich, bild, a, b, c);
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
    const uint16_t* tabelle = Tabelle8();
    if (!tabelle)
        return 7;
    if (!bereich || !bild || !rgb || !rgb->data)
        return 0;
    hfE001.GwMax = GwMax();
    hfE001.tabelle = tabelle;
    hfE001.tabellenMax = std::clamp(GwMax(), 0, 65535);
    return RgbBaender(bereich, bild, rgb, 1, [&] { return std::make_unique<HFFarbinterpolationE001>(hfE001); });
}

int RalixInterpolationsInterface1::HFBereichF(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                              C3I1Matrix* rgb)
{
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
    return RgbBaender(bereich, bild, rgb, 2, neu);
}
