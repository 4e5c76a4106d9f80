#include "RalixInterpolationsInterface1.h"

#include "BMFarbinterpolationD018.h"
#include "RandBereiche000.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

namespace {

// Borders of the border mode: type of the strip run, bit of the mode word,
// log label.
struct Rand {
    int typ;
    int bit;
    const char* label;
};
// Left and right first, so that the top and bottom strips win the corners.
constexpr Rand kRaender[] = {
    {0, 2, "Linker Rand"}, {1, 4, "Rechter Rand"}, {3, 8, "Oberer Rand"}, {2, 16, "Unterer Rand"}};
constexpr int kAlleRaender = 2 | 4 | 8 | 16;

} // namespace

int RalixInterpolationsInterface1::Randstreifen(int typ, int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                CI2Matrix* const* aus, int anzahl, const StreifenKern& kern)
{
    if (!bereich || !mosaik || !mosaik->data)
        return 8;
    for (int k = 0; k < anzahl; ++k)
        if (!aus[k])
            return 8;
    const int m = std::max(AlgorithmusRand(nummer), 2);
    RandBereiche000 raender(mosaik->rows, mosaik->columns, *bereich);
    raender.SetRandbreite(m);
    CBereich_Offset quelle;
    CBereich streifen;
    switch (typ) {
    case 1: raender.RechterRand(&quelle, &streifen); break;
    case 2: raender.UntererRand(&quelle, &streifen); break;
    case 3: raender.ObererRand(&quelle, &streifen); break;
    default: raender.LinkerRand(&quelle, &streifen); break;
    }
    const long long h = static_cast<long long>(quelle.bottom) - quelle.top + 1;
    const long long w = static_cast<long long>(quelle.right) - quelle.left + 1;
    if (h < 1 || w < 1 || h > 0x7fffffff || w > 0x7fffffff)
        return 8;
    OwnedI2Matrix kopie, ergebnis[3];
    try {
        kopie.Allokieren(int(h), int(w));
        for (int k = 0; k < anzahl; ++k)
            ergebnis[k].Allokieren(int(h), int(w));
    } catch (int) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
    int status = 8;
    if (raender.Randcopy(&quelle, mosaik, kopie.get()) == 0) {
        CBereich_Offset ganz;
        ganz.InitMitOffset(0, 0, int(w) - 1, int(h) - 1, quelle.phase);
        CI2Matrix* e[3] = {ergebnis[0].get(), ergebnis[1].get(), ergebnis[2].get()};
        status = kern(&ganz, kopie.get(), e);
        if (status == 0) {
            // With the flag byte set the core run wrote full-size planes at
            // the region's place; the strips go where it wrote.
            const int oy = bereich->flag ? bereich->top : 0, ox = bereich->flag ? bereich->left : 0;
            CBereich_Offset ziel;
            ziel.InitMitOffset(streifen.left + ox, streifen.top + oy, streifen.right + ox, streifen.bottom + oy, 0);
            for (int k = 0; k < anzahl; ++k)
                if (raender.Rueckcopy(&ziel, e[k], aus[k]) != 0)
                    status = 8;
        }
    }
    streifenGroesse[0] = int(h);
    streifenGroesse[1] = int(w);
    return status;
}

int RalixInterpolationsInterface1::FarbinterpolationRandstreifen(int typ, int nummer, CBereich_Offset* bereich,
                                                                 CI2Matrix* mosaik, CI2Matrix* e0, CI2Matrix* e1,
                                                                 CI2Matrix* e2)
{
    CI2Matrix* aus[3] = {e0, e1, e2};
    auto kern = [&](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* const* e) {
        return FarbinterpolationKernbereich(nummer, b, m, e[0], e[1], e[2]);
    };
    return Randstreifen(typ, nummer, bereich, mosaik, aus, 3, kern);
}

int RalixInterpolationsInterface1::GruenInterpolationRandstreifen(int typ, int nummer, CBereich_Offset* bereich,
                                                                  CI2Matrix* mosaik, CI2Matrix* gruen)
{
    CI2Matrix* aus[1] = {gruen};
    auto kern = [&](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* const* e) {
        return GruenInterpolationKernbereich(nummer, b, m, e[0]);
    };
    return Randstreifen(typ, nummer, bereich, mosaik, aus, 1, kern);
}

int RalixInterpolationsInterface1::GruenInterpolationKernbereich(int, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                                 CI2Matrix* gruen)
{
    try {
        // Built with its own defaults for each call: no monitor, no facade
        // values.
        auto o = std::make_unique<BMFarbinterpolationD018>();
        return o->GruenInterpolation(bereich, mosaik, gruen);
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}

int RalixInterpolationsInterface1::GruenInterpolationMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                             CI2Matrix* gruen)
{
    if (!bereich || !gruen)
        return 8;
    if (const int status = GruenInterpolationKernbereich(nummer, bereich, mosaik, gruen); status != 0)
        return status;
    char text[96];
    auto eintrag = [&](int id, const char* label, int a, int b) {
        int rest = 0, start = 0, position = 0;
        HoleFortschritt(nummer, &rest, &start, &position);
        std::snprintf(text, sizeof text, "%s : %d %d %d %d", label, a, b, rest, position);
        schrittTabelle->AddEntry(id, text);
    };
    eintrag(1, "Kernbereich", bereich->bottom - bereich->top + 1, bereich->right - bereich->left + 1);
    if (CTimeTable* eigenes = AlgorithmusTimeTable(nummer))
        laufTabelle->AddTable(*eigenes);
    int status = 0;
    int id = 2;
    for (const Rand& r : kRaender) {
        const int s = GruenInterpolationRandstreifen(r.typ, nummer, bereich, mosaik, gruen);
        if (status == 0)
            status = s;
        eintrag(id++, r.label, streifenGroesse[0], streifenGroesse[1]);
    }
    return status;
}

int RalixInterpolationsInterface1::GruenInterpolationBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                             CI2Matrix* gruen)
{
    if (!bereich)
        return 8;
    laufAktiv = true;
    char text[96];
    std::snprintf(text, sizeof text, "Start : %d %d %d %d", bereich->bottom - bereich->top + 1,
                  bereich->right - bereich->left + 1, 0, 0);
    laufTabelle->Reset();
    schrittTabelle->Reset();
    schrittTabelle->AddEntry(0, text);
    int status = 0;
    try {
        const int gesamt = AnzahlSchritteMitRand(nummer, bereich, mosaik);
        SetzeFortschritt(nummer, 0, 0, 0, gesamt);
        status = GruenInterpolationMitRand(nummer, bereich, mosaik, gruen);
        ueberwachung.Schritt(gesamt);
    } catch (int code) {
        status = code;
    }
    laufAktiv = false;
    return status;
}

int RalixInterpolationsInterface1::FarbinterpolationMitRand(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                            CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    if (!bereich || !e0 || !e1 || !e2)
        return 8;
    if (const int status = FarbinterpolationKernbereich(nummer, bereich, mosaik, e0, e1, e2); status != 0)
        return status;
    const int H = bereich->bottom - bereich->top + 1;
    const int W = bereich->right - bereich->left + 1;
    char text[96];
    auto eintrag = [&](int id, const char* label, int a, int b) {
        int rest = 0, start = 0, position = 0;
        HoleFortschritt(nummer, &rest, &start, &position);
        std::snprintf(text, sizeof text, "%s : %d %d %d %d", label, a, b, rest, position);
        schrittTabelle->AddEntry(id, text);
    };
    auto kern = [&] {
        eintrag(1, "Kernbereich", H, W);
        if (CTimeTable* eigenes = AlgorithmusTimeTable(nummer))
            laufTabelle->AddTable(*eigenes);
    };
    int m = AlgorithmusRand(nummer);
    if (m < 1) {
        kern();
        return 0;
    }
    m = std::max(m, 2);
    // The inner area in the planes' coordinates: from their origin, or at
    // the region's place when the flag byte set full-size planes.
    const int oy = bereich->flag ? bereich->top : 0, ox = bereich->flag ? bereich->left : 0;
    CBereich innen;
    innen.top = oy + m;
    innen.left = ox + m;
    innen.bottom = oy + H - m - 1;
    innen.right = ox + W - m - 1;
    if (randModus == 0) {
        innen.AussenbereichNullen(*e0, *e1, *e2);
        kern();
        return 0;
    }
    kern();
    const int auswahl = randModus == 1 ? kAlleRaender : (randModus & kAlleRaender);
    int id = 2;
    for (const Rand& r : kRaender) {
        if (!(auswahl & r.bit))
            continue;
        if (const int status = FarbinterpolationRandstreifen(r.typ, nummer, bereich, mosaik, e0, e1, e2); status != 0)
            return status;
        eintrag(id++, r.label, streifenGroesse[0], streifenGroesse[1]);
    }
    if (auswahl != kAlleRaender) {
        const int spiegeln = ~auswahl & kAlleRaender;
        for (CI2Matrix* e : {e0, e1, e2})
            innen.RandSpiegeln(*e, spiegeln);
        eintrag(id, "Randspiegelung", streifenGroesse[0], streifenGroesse[1]);
    }
    return 0;
}

int RalixInterpolationsInterface1::FarbinterpolationBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* mosaik,
                                                            CI2Matrix* e0, CI2Matrix* e1, CI2Matrix* e2)
{
    if (!bereich)
        return 8;
    laufAktiv = true;
    const int H = bereich->bottom - bereich->top + 1;
    const int W = bereich->right - bereich->left + 1;
    char text[96];
    std::snprintf(text, sizeof text, "Start : %d %d %d %d", H, W, 0, 0);
    laufTabelle->Reset();
    schrittTabelle->Reset();
    schrittTabelle->AddEntry(0, text);
    nummer = Standard(nummer, 0);

    int status = 0;
    try {
        int gesamt = AnzahlSchritteMitRand(nummer, bereich, mosaik);
        const PrmBlock& b2000 = bloecke[BlockIndex(2000)];
        if (b2000.i[0] != 0 && nummer != 2018 && nummer < 2105) {
            const int filterNummer = b2000.i[1] != 0 ? 4008 : 4007;
            if (const int s = SetzeArbeitsbilder(bereich, e0); s != 0)
                throw s;
            gesamt += AnzahlSchritte(filterNummer, &arbeitsBereich, &arbeitsEbene[0]);
            SetzeFortschritt(nummer, 0, 0, 0, gesamt);
            if (const int s = FarbinterpolationMitRand(nummer, bereich, mosaik, &arbeitsEbene[0], &arbeitsEbene[1],
                                                       &arbeitsEbene[2]);
                s != 0)
                throw s;
            // The filter continues the count where the demosaicing stopped.
            int rest = 0, start = 0, position = 0;
            HoleFortschritt(nummer, &rest, &start, &position);
            SetzeFortschritt(filterNummer, rest, start, position, gesamt);
            status = SiebmoireFiltern(filterNummer, &arbeitsBereich, &arbeitsEbene[0], &arbeitsEbene[1],
                                      &arbeitsEbene[2], e0, e1, e2);
            if (status != 0)
                throw status;
            HoleFortschritt(filterNummer, &rest, &start, &position);
            std::snprintf(text, sizeof text, "Siebmoire : %d %d %d %d", arbeitsEbene[0].rows, arbeitsEbene[0].columns,
                          rest, position);
            schrittTabelle->AddEntry(6, text);
            std::snprintf(text, sizeof text, "SendCounter : %d %d %d %d", 1, 1, position, gesamt);
            schrittTabelle->AddEntry(7, text);
            ueberwachung.Abschluss();
            FreigabeArbeitsebenen();
        } else {
            SetzeFortschritt(nummer, 0, 0, 0, gesamt);
            status = FarbinterpolationMitRand(nummer, bereich, mosaik, e0, e1, e2);
            ueberwachung.Abschluss();
        }
    } catch (int code) {
        FreigabeArbeitsebenen();
        status = code;
    }
    bloecke[BlockIndex(2000)].geaendert = false;
    laufAktiv = false;
    return status;
}
