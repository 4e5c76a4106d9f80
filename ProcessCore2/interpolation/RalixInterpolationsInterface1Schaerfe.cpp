#include "RalixInterpolationsInterface1.h"
#include "VorbehalteneAusgaben.h"

#include "Entfaltung000.h"
#include "KantenGlaettung000.h"
#include "PixelBaender.h"
#include "SchaerfeFilter000.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

static_assert(sizeof(SchaerfeFilterPrm) == 14 * sizeof(int32_t), "block 11001's ints are the filters' record");

namespace {

template <class Filter>
[[nodiscard]] int Beschreiben(int groesse, int* laenge, char* puffer)
{
    Filter f;
    f.Beschreibung(groesse, laenge, puffer);
    return 0;
}

[[nodiscard]] bool Gueltig(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

// The region inside the input and the output of the region's size: the copy
// that cuts the region out trusts both.
[[nodiscard]] bool RegionPasst(const CBereich_Offset& b, const CI2Matrix* ein, const CI2Matrix* aus)
{
    return Gueltig(ein) && Gueltig(aus) && b.top >= 0 && b.left >= 0 && b.top <= b.bottom && b.left <= b.right &&
           b.bottom < ein->rows && b.right < ein->columns && aus->rows == b.bottom - b.top + 1 &&
           aus->columns == b.right - b.left + 1;
}

// The prefilters add their own steps: one for green's, two for the
// colours', and one more once any of them runs.
[[nodiscard]] int MitVorfilter(const SchaerfeFilterPrm& p)
{
    int n = 4 + (p.FilterLenGruen > 0 ? 1 : 0) + (p.FilterLenRotBlau > 0 ? 2 : 0);
    return n > 4 ? n + 1 : n;
}

[[nodiscard]] int Gesamt(int nummer, const SchaerfeFilterPrm& p)
{
    switch (nummer) {
    case 11004: return 6;
    case 11005: case 11012: case 11013: return MitVorfilter(p);
    case 11006: case 11007: case 11008: return 8;
    case 11009: case 11010: return 6;
    case 11011: return 10;
    default: return 4;
    }
}

// The three-plane objects by number.
std::unique_ptr<FilterObjektRahmen> SchaerfeRGB(int nummer)
{
    switch (nummer) {
    case 11002: return std::make_unique<SchaerfeFilter000>();
    case 11004: return std::make_unique<SchaerfeFilter002>();
    case 11005: return std::make_unique<SchaerfeFilter003>();
    case 11006: return std::make_unique<KantenGlaettung000>();
    case 11007: return std::make_unique<KantenGlaettung001>();
    case 11008: return std::make_unique<KantenGlaettung002>();
    case 11009: return std::make_unique<KantenGlaettung003>();
    case 11010: return std::make_unique<KantenGlaettung004>();
    case 11011: return std::make_unique<KantenGlaettung005>();
    case 11012: return std::make_unique<SchaerfeFilter004>();
    case 11013: return std::make_unique<SchaerfeFilter005>();
    case 11014: case 11015: return std::make_unique<SchaerfeFilter006>();
    case 11102: return std::make_unique<Entfaltung000>();
    default: return std::make_unique<SchaerfeFilter001>();
    }
}

} // namespace

int RalixInterpolationsInterface1::SchaerfeFilterBeschreibung(int nummer, int groesse, int* laenge, char* puffer)
{
    switch (nummer) {
    case 11003: return Beschreiben<SchaerfeFilter001>(groesse, laenge, puffer);
    case 11004: return Beschreiben<SchaerfeFilter002>(groesse, laenge, puffer);
    case 11005: return Beschreiben<SchaerfeFilter003>(groesse, laenge, puffer);
    case 11012: return Beschreiben<SchaerfeFilter004>(groesse, laenge, puffer);
    case 11013: return Beschreiben<SchaerfeFilter005>(groesse, laenge, puffer);
    case 11014: case 11015: return Beschreiben<SchaerfeFilter006>(groesse, laenge, puffer);
    case 11102: return Beschreiben<Entfaltung000>(groesse, laenge, puffer);
    // The edge smoothing filters have no description of their own.
    default: return Beschreiben<SchaerfeFilter000>(groesse, laenge, puffer);
    }
}

namespace {

// Block 11001 as the filters' record; the settings and the facade's tables
// reach every object that reads them.
struct Einrichtung {
    SchaerfeFilterPrm prm;
    int gwMax;
    DaempfungsLut000* daempfung;
    WurzelLuts000* wurzel;

    void operator()(FilterObjektRahmen& f) const
    {
        static_cast<void>(f.SetGwMax(&gwMax));  // stores the value, answers 1
        if (auto* k = dynamic_cast<KantenGlaettung000*>(&f)) {
            k->SetParameter(&prm);
        } else if (auto* e = dynamic_cast<Entfaltung000*>(&f)) {
            e->SetParameter(&prm);
            e->SetDaempfungsLut(daempfung);
            e->SetWurzelLuts(wurzel);
        } else if (auto* s = dynamic_cast<SchaerfeFilter000*>(&f)) {
            s->SetParameter(&prm);
            if (auto* s4 = dynamic_cast<SchaerfeFilter004*>(s))
                s4->SetDaempfungsLut(daempfung);
            // The tables are rebuilt only when their settings or the
            // largest value differ from the filter's.
            if (auto* s5 = dynamic_cast<SchaerfeFilter005*>(s))
                s5->SetWurzelLuts(wurzel);
        }
    }
};

// The planes a three-plane run may write, kept before it starts: the
// filters write colour differences and prefiltered planes into their inputs,
// and their means take memory only afterwards. A run that does not succeed
// hands every plane back as it was.
class EbenenSicherung {
public:
    // Takes its copies only where the filters accept the records (all of
    // one size), since they refuse the others before they write. Throws
    // std::bad_alloc before any plane is written.
    explicit EbenenSicherung(std::initializer_list<CI2Matrix*> ebenen)
    {
        CI2Matrix* const* e = ebenen.begin();
        for (CI2Matrix* m : ebenen)
            if (!GleicheGroesse(e[1], m))
                return;
        const std::size_t n = std::size_t(e[1]->rows) * std::size_t(e[1]->columns);
        for (CI2Matrix* m : ebenen) {
            // A plane given twice is kept once.
            bool schon = false;
            for (int k = 0; k < anzahl_; ++k)
                schon = schon || ebene_[k] == m->data;
            if (schon)
                continue;
            kopie_[anzahl_].reset(new uint16_t[n]);
            std::memcpy(kopie_[anzahl_].get(), m->data, n * sizeof(uint16_t));
            ebene_[anzahl_++] = m->data;
        }
        n_ = n;
    }
    EbenenSicherung(const EbenenSicherung&) = delete;
    EbenenSicherung& operator=(const EbenenSicherung&) = delete;
    ~EbenenSicherung()
    {
        if (!gelungen_)
            for (int k = 0; k < anzahl_; ++k)
                std::memcpy(ebene_[k], kopie_[k].get(), n_ * sizeof(uint16_t));
    }
    void Gelungen() { gelungen_ = true; }

private:
    std::unique_ptr<uint16_t[]> kopie_[6];
    uint16_t* ebene_[6] = {};
    int anzahl_ = 0;
    std::size_t n_ = 0;
    bool gelungen_ = false;
};

} // namespace

int RalixInterpolationsInterface1::SchaerfeFilterRGBKopie(int nummer, CI2Matrix* ein0, CI2Matrix* ein1,
                                                          CI2Matrix* ein2, CI2Matrix* aus0, CI2Matrix* aus1,
                                                          CI2Matrix* aus2)
{
    return Werfend([&] {
        EbenenSicherung sicherung{ein0, ein1, ein2, aus0, aus1, aus2};
        const int status = SchaerfeRGBLauf(nummer, ein0, ein1, ein2, aus0, aus1, aus2);
        if (status == 0)
            sicherung.Gelungen();
        return status;
    });
}

int RalixInterpolationsInterface1::SchaerfeRGBLauf(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                                   CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2)
{
    static_cast<void>(ueberwachung.Reset());  // cannot fail
    Einrichtung einrichtung{{}, GwMax(), &daempfungsLut, &wurzelLuts};
    std::memcpy(&einrichtung.prm, bloecke[BlockIndex(11001)].i, sizeof einrichtung.prm);
    std::unique_ptr<FilterObjektRahmen> f = SchaerfeRGB(nummer);
    einrichtung(*f);
    if (nummer == 11015)
        static_cast<SchaerfeFilter006&>(*f).KastenErzwingen = true;
    f->SetAblaufUndTimeTable(&ueberwachung, laufTabelle.get());
    ueberwachung.gesamt = Gesamt(nummer, einrichtung.prm);
    int status;
    if (auto* k = dynamic_cast<KantenGlaettung000*>(f.get()))
        status = k->FilterungRGB(ein0, ein1, ein2, aus0, aus1, aus2);
    else if (auto* e = dynamic_cast<Entfaltung000*>(f.get()))
        status = e->FilterungRGB(ein0, ein1, ein2, aus0, aus1, aus2);
    else
        status = static_cast<SchaerfeFilter000&>(*f).FilterungRGB(ein0, ein1, ein2, aus0, aus1, aus2);
    static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
    return status;
}

int RalixInterpolationsInterface1::SchaerfeFilterEbeneKopie(int nummer, CI2Matrix* ein, CI2Matrix* aus)
{
    // The filters find no memory for a later pass only after earlier ones
    // wrote, so the run writes into a stand-in, taken over on success; the
    // wrappers hand their own stand-ins to the run.
    return Werfend([&] {
        VorbehalteneAusgaben vorbehalt(1, &aus);
        const int status = SchaerfeEbeneLauf(nummer, ein, vorbehalt.Ziele()[0]);
        if (status == 0)
            vorbehalt.Uebernehmen();
        return status;
    });
}

int RalixInterpolationsInterface1::SchaerfeEbeneLauf(int nummer, CI2Matrix* ein, CI2Matrix* aus)
{
    static_cast<void>(ueberwachung.Reset());  // cannot fail
    Einrichtung einrichtung{{}, GwMax(), &daempfungsLut, &wurzelLuts};
    std::memcpy(&einrichtung.prm, bloecke[BlockIndex(11001)].i, sizeof einrichtung.prm);
    int status;
    if (nummer == 11013) {
        SchaerfeFilter005 f;
        einrichtung(f);
        f.SetAblaufUndTimeTable(&ueberwachung, laufTabelle.get());
        ueberwachung.gesamt = Gesamt(nummer, einrichtung.prm);
        status = f.Filterung(ein, aus);
    } else if (nummer == 11102) {
        Entfaltung000 f;
        einrichtung(f);
        f.SetAblaufUndTimeTable(&ueberwachung, laufTabelle.get());
        ueberwachung.gesamt = Gesamt(nummer, einrichtung.prm);
        status = f.Filterung(ein, aus);
    } else {
        // Only these filters have a one-plane run; every other number runs
        // the colour-direct filter.
        SchaerfeFilter006 f;
        einrichtung(f);
        f.KastenErzwingen = nummer == 11015;
        f.SetAblaufUndTimeTable(&ueberwachung, laufTabelle.get());
        ueberwachung.gesamt = 4;
        status = f.Filterung(ein, aus);
    }
    static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
    return status;
}

int RalixInterpolationsInterface1::SchaerfeGanz(int nummer, int anzahl, CI2Matrix* const* bilder)
{
    const int zeilen = bilder[0] ? bilder[0]->rows : 0, spalten = bilder[0] ? bilder[0]->columns : 0;
    int id = 0;
    if (!beschaeftigt) {
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(id++, "Start", zeilen, spalten, 0, 0);
        beschaeftigt = true;
    }
    int status = 0;
    try {
        for (int k = 0; k < anzahl; ++k)
            if (!Gueltig(bilder[k]) || bilder[k]->rows != zeilen || bilder[k]->columns != spalten)
                throw 8;
        if (ArbeitsebenenAllokieren(spalten, zeilen) != 0)
            throw 2;
        // A single plane goes through work plane 1, where the green of
        // three planes goes.
        for (int k = 0; k < anzahl; ++k)
            // The copy has no refusal.
            static_cast<void>(arbeitsBereich.BereichKopieren(*bilder[k], arbeitsEbene[anzahl == 3 ? k : 1]));
        Schritt(id++, "CopyMatrix", zeilen, spalten, 0, 0);
        VorbehalteneAusgaben vorbehalt(anzahl, bilder);
        CI2Matrix* const* ziel = vorbehalt.Ziele();
        status = anzahl == 3 ? SchaerfeRGBLauf(nummer, &arbeitsEbene[0], &arbeitsEbene[1], &arbeitsEbene[2], ziel[0],
                                               ziel[1], ziel[2])
                             : SchaerfeEbeneLauf(nummer, &arbeitsEbene[1], ziel[0]);
        if (status == 0)
            vorbehalt.Uebernehmen();
    } catch (int code) {
        static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        status = code;
    } catch (const std::bad_alloc&) {
        static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        status = 2;
    }
    char text[32];
    std::snprintf(text, sizeof text, "SchaerfeFilter %d", nummer);
    Schritt(id, text, zeilen, spalten, 0, 0);
    beschaeftigt = false;
    return status;
}

int RalixInterpolationsInterface1::SchaerfeBereich(int nummer, int anzahl, CBereich_Offset* bereich,
                                                   CI2Matrix* const* ein, CI2Matrix* const* aus)
{
    const int h = bereich ? bereich->bottom - bereich->top + 1 : 0, w = bereich ? bereich->right - bereich->left + 1 : 0;
    const int top = bereich ? bereich->top : 0, left = bereich ? bereich->left : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", h, w, top, left);
    beschaeftigt = true;
    int status = 0;
    bool kopiert = false;
    try {
        if (!bereich)
            throw 8;
        for (int k = 0; k < anzahl; ++k)
            if (!RegionPasst(*bereich, ein[k], aus[k]))
                throw 8;
        if (ArbeitsebenenAllokierenBereich(bereich) != 0)
            throw 2;
        CI2Matrix* quelle[3];
        for (int k = 0; k < anzahl; ++k) {
            quelle[k] = &arbeitsEbene[anzahl == 3 ? k : 1];
            static_cast<void>(bereich->BereichKopieren(*ein[k], *quelle[k]));  // the copy has no refusal
        }
        Schritt(1, "CopyMatrix", h, w, top, left);
        kopiert = true;
        VorbehalteneAusgaben vorbehalt(anzahl, aus);
        CI2Matrix* const* ziel = vorbehalt.Ziele();
        status = anzahl == 3 ? SchaerfeRGBLauf(nummer, quelle[0], quelle[1], quelle[2], ziel[0], ziel[1], ziel[2])
                             : SchaerfeEbeneLauf(nummer, quelle[0], ziel[0]);
        if (status == 0)
            vorbehalt.Uebernehmen();
        FreigabeArbeitsbilder();
    } catch (int code) {
        static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        status = code;
    } catch (const std::bad_alloc&) {
        static_cast<void>(ueberwachung.Abschluss());  // an abort is thrown, not answered
        status = 2;
    }
    char text[32];
    std::snprintf(text, sizeof text, "SchaerfeFilter %d", nummer);
    Schritt(kopiert ? 2 : 1, text, h, w, top, left);
    beschaeftigt = false;
    return status;
}

int RalixInterpolationsInterface1::SchaerfeFilterRGB(int nummer, CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    CI2Matrix* b[3] = {e0, e1, e2};
    return SchaerfeGanz(Standard(nummer, 2), 3, b);
}

int RalixInterpolationsInterface1::SchaerfeFilterEbene(int nummer, CI2Matrix* bild)
{
    CI2Matrix* b[1] = {bild};
    return SchaerfeGanz(Standard(nummer, 2), 1, b);
}

int RalixInterpolationsInterface1::SchaerfeFilterRGBBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0,
                                                            CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                                                            CI2Matrix* aus1, CI2Matrix* aus2)
{
    CI2Matrix* e[3] = {ein0, ein1, ein2};
    CI2Matrix* a[3] = {aus0, aus1, aus2};
    return SchaerfeBereich(Standard(nummer, 2), 3, bereich, e, a);
}

int RalixInterpolationsInterface1::SchaerfeFilterEbeneBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* ein,
                                                              CI2Matrix* aus)
{
    CI2Matrix* e[1] = {ein};
    CI2Matrix* a[1] = {aus};
    return SchaerfeBereich(Standard(nummer, 2), 1, bereich, e, a);
}
