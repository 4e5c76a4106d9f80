#include "RalixInterpolationsInterface1.h"

#include "RauschfilterKrmGlt000.h"
#include "RauschfilterLM000.h"
#include "RauschfilterLM001.h"
#include "RauschfilterLM003.h"
#include "RauschfilterLM003B.h"

#include "ADProcessing001.h"
#include "VorbehalteneAusgaben.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {

template <class Filter>
[[nodiscard]] int Beschreiben(int groesse, int* laenge, char* puffer)
{
    Filter f;
    f.Beschreibung(groesse, laenge, puffer);
    return 0;
}

} // namespace

int RalixInterpolationsInterface1::RauschFilterBeschreibung(int nummer, int groesse, int* laenge, char* puffer)
{
    switch (nummer) {
    case 6007: return Beschreiben<RauschfilterLM001>(groesse, laenge, puffer);
    case 6008: return Beschreiben<RauschfilterLM002>(groesse, laenge, puffer);
    case 6009: return Beschreiben<RauschfilterLM003>(groesse, laenge, puffer);
    case 6010: return Beschreiben<RauschfilterLM010>(groesse, laenge, puffer);
    case 6011: return Beschreiben<RauschfilterLM013>(groesse, laenge, puffer);
    case 6016: return Beschreiben<RauschfilterKrmGlt000>(groesse, laenge, puffer);
    case 6017: return Beschreiben<RauschfilterKrmGlt001>(groesse, laenge, puffer);
    case 6018: return Beschreiben<RauschfilterKrmGlt002>(groesse, laenge, puffer);
    case 6019: return Beschreiben<RauschfilterLM003A>(groesse, laenge, puffer);
    case 6020: return Beschreiben<RauschfilterLM003B>(groesse, laenge, puffer);
    case 6021: return Beschreiben<RauschfilterLM003C>(groesse, laenge, puffer);
    case 6022: return Beschreiben<RauschfilterLM003D>(groesse, laenge, puffer);
    // The SUSAN, connected-mean and diffusion filters have no description
    // of their own; callers have always been given the base filter's.
    default: return Beschreiben<RauschfilterLM000>(groesse, laenge, puffer);
    }
}

namespace {

[[nodiscard]] bool Gueltig(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

[[nodiscard]] bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a->rows == b->rows && a->columns == b->columns;
}

// The region inside the input and the output of the region's size: the copy
// that cuts the region out trusts both.
[[nodiscard]] bool RegionPasst(const CBereich_Offset& b, const CI2Matrix* ein, const CI2Matrix* aus)
{
    return Gueltig(ein) && Gueltig(aus) && b.top >= 0 && b.left >= 0 && b.top <= b.bottom && b.left <= b.right &&
           b.bottom < ein->rows && b.right < ein->columns && aus->rows == b.bottom - b.top + 1 &&
           aus->columns == b.right - b.left + 1;
}

enum class Familie { Susan, Mittel, SusanDifferenz, Lm, KrmGlt, Diffusion };

Familie FamilieVon(int nummer, bool bayer, int anzahl)
{
    const bool ebene = anzahl == 1 && !bayer;
    switch (nummer) {
    case 6002: return Familie::Mittel;
    case 6004: return anzahl == 3 ? Familie::SusanDifferenz : Familie::Susan;
    case 6005: case 6007: case 6008: case 6009: case 6010: case 6011:
    case 6019: case 6020: case 6021: return Familie::Lm;
    // Neither the diffusion denoiser nor the last LM variant has a one-plane run.
    case 6022: return ebene ? Familie::Susan : Familie::Lm;
    case 6006: return ebene ? Familie::Susan : Familie::Diffusion;
    case 6016: case 6017: case 6018: return Familie::KrmGlt;
    default: return Familie::Susan;
    }
}

std::unique_ptr<RauschfilterLM000> LmFilter(int nummer)
{
    switch (nummer) {
    case 6007: return std::make_unique<RauschfilterLM001>();
    case 6008: return std::make_unique<RauschfilterLM002>();
    case 6009: return std::make_unique<RauschfilterLM003>();
    case 6010: return std::make_unique<RauschfilterLM010>();
    case 6011: return std::make_unique<RauschfilterLM013>();
    case 6019: return std::make_unique<RauschfilterLM003A>();
    case 6020: return std::make_unique<RauschfilterLM003B>();
    case 6021: return std::make_unique<RauschfilterLM003C>();
    case 6022: return std::make_unique<RauschfilterLM003D>();
    default: return std::make_unique<RauschfilterLM000>();
    }
}

std::unique_ptr<RauschfilterKrmGlt000> KrmGltFilter(int nummer)
{
    switch (nummer) {
    case 6017: return std::make_unique<RauschfilterKrmGlt001>();
    case 6018: return std::make_unique<RauschfilterKrmGlt002>();
    default: return std::make_unique<RauschfilterKrmGlt000>();
    }
}

// Progress positions of a run: the monitor's total before it starts.
[[nodiscard]] int Gesamt(int nummer, bool bayer, int anzahl, const int* w)
{
    const auto mind1 = [](int n) { return std::max(1, n); };
    const int art = bayer ? 0 : anzahl == 3 ? 1 : 2;
    auto nach = [art](int b, int rgb, int e) { return art == 0 ? b : art == 1 ? rgb : e; };
    switch (nummer) {
    case 6005: case 6010: return nach(16, 15, 4);
    case 6007: return nach(20, 18, 5);
    case 6008: return nach(60, 47, 15);
    case 6009: case 6011: return nach(84, 65, 21);
    case 6019: case 6020: case 6021: case 6022: return nach(84, 40 * w[19] + 25, 21);
    case 6016: case 6017: case 6018:
        return nach(4 * mind1(w[32]), (w[31] > 0 ? w[31] + 2 : 3) + mind1(w[32]) + mind1(w[33]), mind1(w[32]));
    case 6006: return 3 * w[21];
    default: return 0;
    }
}

template <class Filter>
[[nodiscard]] int Filtern(Filter& f, bool bayer, int anzahl, CI2Matrix* const* ein, CI2Matrix* const* aus)
{
    // Some filters turn their input records while they work: the caller's
    // records keep their shape.
    CI2Matrix e[3], a[3];
    for (int k = 0; k < anzahl; ++k) {
        e[k] = *ein[k];
        a[k] = *aus[k];
    }
    if (anzahl == 3)
        return f.FilterungRGB(&e[0], &e[1], &e[2], &a[0], &a[1], &a[2]);
    return bayer ? f.FilterungBM(&e[0], &a[0]) : f.Filterung(&e[0], &a[0]);
}

// The diffusion denoiser reports through a plain function; the monitor's
// callback of the first kind is reached through this one.
thread_local AblaufUeberwachung::Callback1 diffusionsRueckruf = nullptr;

[[nodiscard]] int DiffusionsFortschritt(uint32_t position, uint32_t gesamt)
{
    return diffusionsRueckruf(int(position), int(gesamt));
}

} // namespace

int RalixInterpolationsInterface1::RauschFilterLauf(int nummer, bool bayer, int anzahl, CBereich_Offset* bereich,
                                                    CI2Matrix* const* ein, CI2Matrix* const* aus)
{
    const PrmBlock& block = bloecke[BlockIndex(6001)];
    const int gwMax = GwMax();
    const Familie familie = FamilieVon(nummer, bayer, anzahl);
    for (int k = 0; k < anzahl; ++k)
        if (!ein[k] || !aus[k])
            return 8;

    if (familie == Familie::Mittel || familie == Familie::Susan) {
        // These filters cut the region themselves; they refuse (1) an
        // output not of the region's size, or settings they cannot filter
        // with (a mask radius out of range), before writing. The run answers
        // as for the other families, 8 for the sizes and 7 for the settings.
        // Every plane's shape is tested here before the first is filtered,
        // so that planes of different sizes leave all outputs as they were;
        // the settings are the same for every plane, refused by the first.
        for (int k = 0; k < anzahl; ++k)
            if (!bereich || !ein[k]->data || !aus[k]->data || ein[k]->rows <= 0 || ein[k]->columns <= 0 ||
                aus[k]->rows != int64_t(bereich->bottom) - bereich->top + 1 ||
                aus[k]->columns != int64_t(bereich->right) - bereich->left + 1 || aus[k]->rows <= 0 ||
                aus[k]->columns <= 0)
                return 8;
        int refused = 0;
        if (familie == Familie::Mittel) {
            zusammenhangsMittel.SetParameter(gwMax, block.d[0], block.i[0], block.i[1] != 0, block.d[1]);
            for (int k = 0; k < anzahl && refused == 0; ++k)
                refused = bayer ? zusammenhangsMittel.FilterungBM(bereich, ein[k], aus[k])
                                : zusammenhangsMittel.Filterung(bereich, ein[k], aus[k]);
            // Memory that ran out is answered as such, not as settings.
            if (refused == 2)
                return 2;
        } else {
            // The SUSAN filter refuses settings and memory it cannot have
            // alike; with the sizes and settings passed, only memory is left.
            if (susan.SetParameter(gwMax, block.i[2], block.d[2], block.i[3]) != 0)
                return CNoisefilterSUSAN::Einstellbar(gwMax, block.d[2], block.i[3]) ? 2 : 7;
            for (int k = 0; k < anzahl; ++k)
                if ((bayer ? susan.Filterung(bereich, ein[k], aus[k])
                           : susan.FilterungEbene(bereich, ein[k], aus[k])) != 0)
                    return 2;
        }
        return refused ? 7 : 0;
    }

    for (int k = 0; k < anzahl; ++k)
        if (!Gueltig(ein[k]) || !Gueltig(aus[k]))
            return 8;
    bool direkt = true;
    for (int k = 0; k < anzahl; ++k)
        direkt = direkt && GleicheGroesse(ein[0], ein[k]) && GleicheGroesse(ein[0], aus[k]);
    const bool regionNoetig = familie == Familie::SusanDifferenz || familie == Familie::Diffusion || !direkt;
    if (regionNoetig) {
        if (!bereich)
            return 8;
        for (int k = 0; k < anzahl; ++k)
            if (!RegionPasst(*bereich, ein[k], aus[k]))
                return 8;
    }

    if (familie == Familie::SusanDifferenz) {
        // Only green is smoothed; red and blue keep their differences to it.
        struct Freigabe {
            RalixInterpolationsInterface1* f;
            ~Freigabe() { f->FreigabeArbeitsbilder(); }
        } freigabe{this};
        // Settings the masks refuse are answered before any output is
        // written, as in the one-plane run.
        if (susan.SetParameter(gwMax, block.i[2], block.d[2], block.i[3]) != 0)
            return CNoisefilterSUSAN::Einstellbar(gwMax, block.d[2], block.i[3]) ? 2 : 7;
        if (ArbeitsebeneAllokierenBereich(bereich) != 0)
            return 2;
        CI2Matrix& gruen = arbeitsEbene[1];
        static_cast<void>(bereich->BereichKopieren(*ein[1], gruen));  // the copy has no refusal
        // Green is smoothed first: the differences only read it, and a
        // filter without buffers then leaves red and blue as they were.
        if (susan.FilterungEbene(&arbeitsBereich, &gruen, aus[1]) != 0)
            return 2;
        static_cast<void>(bereich->BereichKopieren(*ein[0], *aus[0]));  // the copy has no refusal
        static_cast<void>(bereich->BereichKopieren(*ein[2], *aus[2]));  // the copy has no refusal
        arbeitsBereich.DifferenzZurReferenz(*aus[0], gruen, *aus[2], gwMax);
        arbeitsBereich.SummeMitReferenz(*aus[0], *aus[1], *aus[2], gwMax);
        return 0;
    }

    static_cast<void>(ueberwachung.Reset());  // cannot fail
    ueberwachung.gesamt = Gesamt(nummer, bayer, anzahl, block.i);

    if (familie == Familie::Diffusion) {
        for (int k = 0; k < anzahl; ++k)
            static_cast<void>(bereich->BereichKopieren(*ein[k], *aus[k]));  // the copy has no refusal
        ADProcessing001 ad;
        ad.SetParameter(block.i, block.d);
        // The copy starts at the region's first pixel, whose phase places
        // the greens.
        CBereich_Offset erstes;
        erstes.phase = (((bereich->phase >> 1) ^ bereich->top) & 1) * 2 + ((bereich->phase ^ bereich->left) & 1);
        ad.SetPhaseUndGwMax(&erstes, gwMax);
        diffusionsRueckruf = ueberwachung.callback1;
        const ProgressCallback rueckruf = diffusionsRueckruf ? &DiffusionsFortschritt : nullptr;
        int status;
        if (anzahl == 3)
            status = ad.ProcessPlanes(aus[0], aus[1], aus[2], rueckruf);
        else if (rueckruf)
            status = ad.ProcessBayer(aus[0], rueckruf);
        else
            // Without anyone to report to, the mosaic runs in bands on all
            // cores; the bytes are those of the single run.
            status = ADProcessBayerBands(ad, aus[0]);
        static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        return status;
    }

    struct Freigabe {
        RalixInterpolationsInterface1* f;
        bool an;
        ~Freigabe()
        {
            if (an)
                f->FreigabeArbeitsbilder();
        }
    } freigabe{this, !direkt};
    CI2Matrix* quelle[3] = {ein[0], anzahl > 1 ? ein[1] : nullptr, anzahl > 2 ? ein[2] : nullptr};
    // Several of these filters keep intermediate passes in their input
    // planes; the caller's inputs are only read, so a direct run filters
    // from copies of them.
    std::vector<uint16_t> kopie[3];
    CI2Matrix kopieBild[3];
    if (direkt) {
        for (int k = 0; k < anzahl; ++k) {
            const size_t n = size_t(ein[k]->rows) * size_t(ein[k]->columns);
            kopie[k].assign(ein[k]->data, ein[k]->data + n);
            kopieBild[k].rows = ein[k]->rows;
            kopieBild[k].columns = ein[k]->columns;
            kopieBild[k].data = kopie[k].data();
            quelle[k] = &kopieBild[k];
        }
    }
    if (!direkt) {
        const int s = anzahl == 3 ? ArbeitsebenenAllokierenBereich(bereich) : ArbeitsebeneAllokierenBereich(bereich);
        if (s != 0)
            return 2;
        for (int k = 0; k < anzahl; ++k) {
            CI2Matrix& e = arbeitsEbene[anzahl == 3 ? k : 1];
            static_cast<void>(bereich->BereichKopieren(*ein[k], e));  // the copy has no refusal
            quelle[k] = &e;
        }
    }

    RauschfilterLMParameter prm;
    std::copy(block.i, block.i + RauschfilterLMParameter::kAnzahl, prm.wert);
    int status;
    if (familie == Familie::KrmGlt) {
        // These keep their own largest value.
        std::unique_ptr<RauschfilterKrmGlt000> f = KrmGltFilter(nummer);
        f->SetParameter(&prm);
        f->SetAblaufUndTimeTable(&ueberwachung, laufTabelle.get());
        status = Filtern(*f, bayer, anzahl, quelle, aus);
    } else {
        std::unique_ptr<RauschfilterLM000> f = LmFilter(nummer);
        f->SetParameter(&prm);
        // The base filter keeps its own largest value on mosaics and single
        // planes.
        // The setters only store (and scale) values; they answer a fixed code.
        if (nummer != 6005 || anzahl == 3)
            static_cast<void>(f->SetGwMax(&gwMax));
        if (auto* c = dynamic_cast<RauschfilterLM003C*>(f.get())) {
            const double* g = bloecke[BlockIndex(1999)].d;
            const double gains[3] = {g[0], g[1], g[2]};
            static_cast<void>(c->SetGwMax(&gwMax, gains));
        }
        f->SetAblaufUndTimeTable(&ueberwachung, laufTabelle.get());
        // The root tables are rebuilt only when the filter's settings
        // differ from those they were built for.
        if (auto* b = dynamic_cast<RauschfilterLM003B*>(f.get()))
            b->SetWurzelLuts(&wurzelLuts);
        status = Filtern(*f, bayer, anzahl, quelle, aus);
    }
    static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
    return status;
}

int RalixInterpolationsInterface1::RauschBereich(int nummer, bool bayer, int anzahl, CBereich_Offset* bereich,
                                                 CI2Matrix* const* ein, CI2Matrix* const* aus)
{
    const int w[4] = {bereich ? bereich->bottom - bereich->top : 0, bereich ? bereich->right - bereich->left : 0,
                      bereich ? bereich->top : 0, bereich ? bereich->left : 0};
    // Called by the whole-image three-plane run, the logs belong to it.
    const bool eigen = anzahl != 3 || !beschaeftigt;
    if (eigen) {
        static_cast<void>(laufTabelle->Reset());  // cannot fail
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", w[0], w[1], w[2], w[3]);
        beschaeftigt = true;
    }
    int status;
    try {
        VorbehalteneAusgaben vorbehalt(anzahl, aus);
        status = RauschFilterLauf(nummer, bayer, anzahl, bereich, ein, vorbehalt.Ziele());
        if (status == 0)
            vorbehalt.Uebernehmen();
    } catch (int code) {
        status = code;
    } catch (const std::bad_alloc&) {
        status = 2;
    }
    Schritt(eigen ? 1 : 0, "Ende", w[0], w[1], w[2], w[3]);
    if (eigen)
        beschaeftigt = false;
    return status;
}

int RalixInterpolationsInterface1::RauschFilterBayerBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein,
                                                            CI2Matrix* aus)
{
    CI2Matrix* e[1] = {ein};
    CI2Matrix* a[1] = {aus};
    return RauschBereich(nummer, true, 1, bereich, e, a);
}

int RalixInterpolationsInterface1::RauschFilterRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0,
                                                          CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                                                          CI2Matrix* aus1, CI2Matrix* aus2)
{
    CI2Matrix* e[3] = {ein0, ein1, ein2};
    CI2Matrix* a[3] = {aus0, aus1, aus2};
    return RauschBereich(Standard(nummer, 1), false, 3, bereich, e, a);
}

int RalixInterpolationsInterface1::RauschFilterEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein,
                                                            CI2Matrix* aus)
{
    CI2Matrix* e[1] = {ein};
    CI2Matrix* a[1] = {aus};
    return RauschBereich(nummer, false, 1, bereich, e, a);
}

int RalixInterpolationsInterface1::RauschGanz(int nummer, int anzahl, CI2Matrix* const* bilder)
{
    const int zeilen = bilder[0] ? bilder[0]->rows : 0, spalten = bilder[0] ? bilder[0]->columns : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    beschaeftigt = true;
    int status = 0;
    bool kopiert = false;
    try {
        for (int k = 0; k < anzahl; ++k)
            if (!Gueltig(bilder[k]) || !GleicheGroesse(bilder[0], bilder[k]))
                throw 8;
        if (ArbeitsebenenAllokieren(spalten, zeilen) != 0)
            throw 2;
        arbeitsBereich.phase = 0;
        CI2Matrix* ein[3];
        for (int k = 0; k < anzahl; ++k) {
            static_cast<void>(arbeitsBereich.BereichKopieren(*bilder[k], arbeitsEbene[k]));  // the copy has no refusal
            ein[k] = &arbeitsEbene[k];
        }
        Schritt(1, "CopyMatrix", zeilen, spalten, 0, 0);
        kopiert = true;
        status = anzahl == 3 ? RauschFilterRGBBereich(nummer, &arbeitsBereich, ein[0], ein[1], ein[2], bilder[0],
                                                      bilder[1], bilder[2])
                             : RauschFilterEbeneBereich(nummer, &arbeitsBereich, ein[0], bilder[0]);
    } catch (int code) {
        static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        status = code;
    }
    char text[32];
    std::snprintf(text, sizeof text, "RauschFilter %d", nummer);
    Schritt(kopiert ? 2 : 1, text, zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return status;
}

int RalixInterpolationsInterface1::RauschFilterRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    CI2Matrix* b[3] = {e0, e1, e2};
    return RauschGanz(Standard(nummer, 1), 3, b);
}

int RalixInterpolationsInterface1::RauschFilterEbene(int nummer, CI2Matrix* bild)
{
    CI2Matrix* b[1] = {bild};
    return RauschGanz(Standard(nummer, 1), 1, b);
}

namespace {

// Bounds of the rows a filter reads, in 64 bits so that no setting
// overflows; answered clamped to int.
int64_t Mind(int64_t v, int64_t m)
{
    return v < m ? m : v;
}

[[nodiscard]] int Gekappt(int64_t v)
{
    return int(std::clamp<int64_t>(v, 0, INT_MAX));
}

// Three planes of the noise filter of the number with block 6001's ints.
int64_t RauschReichweite(int nummer, const int* w)
{
    switch (FamilieVon(nummer, false, 3)) {
    case Familie::Mittel:
        // The window's half width and the flatness classification's three
        // rows; other windows pass the input through.
        return w[0] == 3 || w[0] == 5 || w[0] == 7 ? w[0] / 2 + 3 : 0;
    case Familie::Susan:
    case Familie::SusanDifferenz:
        // A radius the masks refuse leaves the output unwritten, which no
        // band run can give back.
        return w[3] >= 1 && w[3] <= CNoisefilterSUSAN::kMaxRadius ? w[3] : INT_MAX;
    case Familie::Diffusion:
        // Every iteration steps once to the wide neighbours (distance + 1)
        // and once to the diagonal ones.
        return Mind(w[21], 0) * (Mind(w[23], 0) + 2);
    case Familie::KrmGlt:
        // Each pass reads one row beyond its own; the colour passes follow
        // green's result, and a setting below 1 still runs one pass.
        return 2 * (Mind(w[31], 1) + Mind(w[32], 1) + Mind(w[33], 1)) + 2;
    case Familie::Lm:
        break;
    }
    // The LM filters chain up to five low-passes of the longest setting's
    // length (and a gradient) in a pass, turn the planes and run it again,
    // and repeat the green and the colour passes by their iteration counts;
    // the colours read green's detail.
    int64_t laenge = 0;
    for (int k = 4; k < 16; ++k)
        laenge = std::max<int64_t>(laenge, w[k]);
    return (Mind(w[19], 1) + Mind(w[20], 1)) * 2 * (5 * laenge + 2);
}

// Block 11001's filters: a prefilter of green or of the colours, then up to
// three chained means of the filter length, and a few rows of gradient or
// edge measure.
int64_t SchaerfeReichweite(const int* w)
{
    return 3 * (Mind(w[0], 1) + Mind(w[5], 0) + Mind(w[6], 0)) + 4;
}

} // namespace

int RalixInterpolationsInterface1::ZeilenReichweite(ReichweitenArt art, int nummer)
{
    // G004 and the C008 and C009 pipelines take the peaks out of their colour
    // differences in scan order, each site seeing the replacements two rows
    // above it: a chain of them carries what a band's edge changes any
    // number of rows down.
    if (art == ReichweitenArt::Farbinterpolation)
        return Standard(nummer, 0) == 2205 ? INT_MAX : AlgorithmusRand(nummer);
    if (art == ReichweitenArt::EntwicklungRGB8)
        return nummer == 21210 || nummer == 21211 ? INT_MAX : BildEntwicklungRand(nummer);
    if (art == ReichweitenArt::RauschenRGB)
        return Gekappt(RauschReichweite(Standard(nummer, 1), bloecke[BlockIndex(6001)].i));
    return Gekappt(SchaerfeReichweite(bloecke[BlockIndex(11001)].i));
}
