#include "RalixInterpolationsInterface1.h"

#include "Blemish4ShotBlinkerSuche000.h"
#include "BlemishOffsetKorrektur000.h"
#include "CBlemishPixel2.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Restores a defect list's monitor however the scope is left.
class MonitorLeihe {
public:
    MonitorLeihe(CBlemishPixel2* liste, AblaufUeberwachung* m) : liste_(liste), alt_(liste->monitor)
    {
        liste_->SetAblaufUeberwachung(m);
    }
    ~MonitorLeihe() { liste_->monitor = alt_; }
    MonitorLeihe(const MonitorLeihe&) = delete;
    MonitorLeihe& operator=(const MonitorLeihe&) = delete;

private:
    CBlemishPixel2* liste_;
    AblaufUeberwachung* alt_;
};

} // namespace

void RalixInterpolationsInterface1::Schritt(int id, const char* text, int a, int b, int c, int d)
{
    char label[CTimeTable::kLabelSize];
    std::snprintf(label, sizeof label, "%s : %d %d %d %d", text, a, b, c, d);
    schrittTabelle->AddEntry(id, label);
}

CTimeTable* RalixInterpolationsInterface1::LogVonNummer(int nummer)
{
    switch (nummer) {
    case 10: return clusterSuche4->zeitTabelle.get();
    case 11: return clusterSuche5->zeitTabelle.get();
    case 12: return clusterSuche6->zeitTabelle.get();
    case 272: return spaltenSuche1->zeitTabelle.get();
    case 273: return spaltenSuche2->zeitTabelle.get();
    default: return ersatzTabelle.get();
    }
}

int RalixInterpolationsInterface1::BlemishClusterSuchen(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    BlemishClusterSuche3* suche = nullptr;
    switch (nummer) {
    case 9: suche = clusterSuche3.get(); break;
    case 11: suche = clusterSuche5.get(); break;
    case 12: suche = clusterSuche6.get(); break;
    default: suche = clusterSuche4.get(); break;
    }
    // The merge distance applies in every direction.
    suche->AbstaendeSetzen();
    // A failed search must not read as one that found nothing.
    return suche->Suche(bild, liste);
}

int RalixInterpolationsInterface1::BlemishSuchenAufwand(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    nummer = Standard(nummer, 16);
    if (!bild)
        return 0;
    const int rows = bild->rows, columns = bild->columns;
    int aufwand = 0;
    if (clusterSucheAn) {
        switch (nummer) {
        case 9: aufwand += clusterSuche3->AufwandSchaetzen(rows, columns); break;
        case 10: aufwand += clusterSuche4->AufwandSchaetzen(rows, columns); break;
        case 12: aufwand += clusterSuche6->AufwandSchaetzen(rows, columns); break;
        default: aufwand += clusterSuche5->AufwandSchaetzen(rows, columns); break;
        }
    }
    if (spaltenSucheAn)
        aufwand += spaltenSuche2->AufwandSchaetzen(rows, columns);
    if (clusterSucheAn && spaltenSucheAn && liste)
        aufwand += liste->AufwandSchaetzen(rows, columns);
    return aufwand;
}

int RalixInterpolationsInterface1::BlemishSuchen(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    if (!bild || !liste || !bild->data)
        return 8;
    nummer = Standard(nummer, 16);
    const int rows = bild->rows, columns = bild->columns;
    liste->rows = rows;
    liste->columns = columns;
    liste->Leeren();

    ueberwachung.Reset();
    ueberwachung.gesamt = std::max(BlemishSuchenAufwand(nummer, bild, liste), 1);
    laufTabelle->Reset();
    schrittTabelle->Reset();
    Schritt(0, "Start", rows, columns, 0, 0);
    beschaeftigt = true;

    int status = 0;
    try {
        CBlemishPixel2 spaltenListe(10000);
        spaltenListe.rows = rows;
        spaltenListe.columns = columns;
        int id = 1;
        // Each step that fails ends the search with its code; the list
        // keeps what the steps before it found.
        auto pruefen = [](int code) {
            if (code != 0)
                throw code;
        };
        if (clusterSucheAn) {
            pruefen(BlemishClusterSuchen(nummer, bild, liste));
            Schritt(id++, "BlemishClusterSuchen", rows, columns, 0, 0);
            laufTabelle->AddTable(*LogVonNummer(nummer));
        }
        if (spaltenSucheAn) {
            if (clusterSucheAn) {
                pruefen(BlemishKorrigieren(504, bild, liste));
                pruefen(BlemishSpaltenSuche(273, bild, &spaltenListe));
                // The nested correction has restarted the step log.
                id = 2;
                Schritt(id++, "BlemishSpaltenSuchen", rows, columns, ueberwachung.unterZaehler, ueberwachung.position);
                laufTabelle->AddTable(*LogVonNummer(273));
                {
                    MonitorLeihe leihe(liste, &ueberwachung);
                    // A merge that cannot be made would drop the columns found.
                    if (liste->Hinzufuegen(&spaltenListe) < 0)
                        throw 2;
                }
                Schritt(id++, "AddCBlemishPixel2", rows, columns, ueberwachung.unterZaehler, ueberwachung.position);
            } else {
                pruefen(BlemishSpaltenSuche(273, bild, liste));
                Schritt(id++, "BlemishSpaltenSuchen", rows, columns, ueberwachung.unterZaehler, ueberwachung.position);
                laufTabelle->AddTable(*LogVonNummer(273));
            }
        }
        ueberwachung.Schritt(ueberwachung.gesamt);
        Schritt(id, "BlemishSuchen", rows, columns, ueberwachung.gesamt, ueberwachung.position);
    } catch (int code) {
        status = code;
    } catch (const std::bad_alloc&) {
        status = 2;
    }
    beschaeftigt = false;
    return status;
}

int RalixInterpolationsInterface1::PunkteUeberSchwelle(int schwelle, CI2Matrix* bild, CBlemishPixel2* liste,
                                                       int spaltenOffset, int zeilenOffset)
{
    if (!bild || !liste || !bild->data)
        return 0;
    liste->points.count = 0;
    for (int r = 0; r < bild->rows; ++r) {
        const uint16_t* z = bild->data + std::size_t(r) * std::size_t(bild->columns);
        for (int c = 0; c < bild->columns; ++c)
            if (z[c] > schwelle)
                liste->points.Anhaengen({r + zeilenOffset, c + spaltenOffset});
    }
    liste->pointCount = liste->points.count;
    return 0;
}

int RalixInterpolationsInterface1::BlemishSpaltenSuche(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    if (!bild || !liste)
        return 8;
    // Inside the dark-frame search the caller keeps the logs.
    const bool eigeneEintraege = !beschaeftigt;
    if (eigeneEintraege) {
        schrittTabelle->Reset();
        laufTabelle->Reset();
        Schritt(0, "Start", bild->rows, bild->columns, 0, 0);
    }
    BlemishSpaltenSuche1* suche = nummer == 272 ? spaltenSuche1.get() : spaltenSuche2.get();
    // A failed search must not read as one that found nothing.
    const int code = suche->Suche(bild, liste);
    if (eigeneEintraege) {
        Schritt(1, "BlemishSpaltenSuche", bild->rows, bild->columns, 0, 0);
        laufTabelle->AddTable(*LogVonNummer(nummer));
    }
    return code;
}

template <class Suche>
int RalixInterpolationsInterface1::VierBilder(int nummer, CBereich_Offset* bereich, CI2Matrix* rot, Suche&& suche)
{
    CBereich_Offset ganz;
    if (!bereich) {
        if (!rot)
            return -1;
        ganz.InitMitOffset(0, 0, rot->columns - 1, rot->rows - 1, 0);
        bereich = &ganz;
    }
    const int h = bereich->bottom - bereich->top + 1;
    const int w = bereich->right - bereich->left + 1;
    schrittTabelle->Reset();
    laufTabelle->Reset();
    Schritt(0, "Start", h, w, 0, 0);
    // Built for the call; an int it throws reaches the caller.
    Blemish4ShotBlinkerSuche000 vier;
    vier.SetParameter(bloecke[BlockIndex(251)].i);
    const int ergebnis = suche(vier, bereich);
    Schritt(1, "BlinkerSuche", h, w, 0, 0);
    laufTabelle->AddTable(*LogVonNummer(nummer));
    return ergebnis < 0 ? ergebnis : 0;
}

int RalixInterpolationsInterface1::BlinkerSucheVierBilderBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* rot,
                                                                 CI2Matrix* gruen, CI2Matrix* blau, CI2Matrix* ergebnis)
{
    if (!bereich)
        return -1;
    return VierBilder(nummer, bereich, rot, [&](Blemish4ShotBlinkerSuche000& s, CBereich_Offset* b) {
        return s.SucheBild(b, rot, gruen, blau, ergebnis);
    });
}

int RalixInterpolationsInterface1::BlinkerSucheVierBilder(int nummer, CI2Matrix* rot, CI2Matrix* gruen,
                                                          CI2Matrix* blau, CI2Matrix* ergebnis)
{
    return VierBilder(nummer, nullptr, rot, [&](Blemish4ShotBlinkerSuche000& s, CBereich_Offset* b) {
        return s.SucheBild(b, rot, gruen, blau, ergebnis);
    });
}

int RalixInterpolationsInterface1::BlinkerSucheVierBilderListeBereich(int nummer, CBereich_Offset* bereich,
                                                                      CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                                                                      CBlemishPixel2* liste)
{
    if (!bereich)
        return -1;
    return VierBilder(nummer, bereich, rot, [&](Blemish4ShotBlinkerSuche000& s, CBereich_Offset* b) {
        return s.SucheListe(b, rot, gruen, blau, liste);
    });
}

int RalixInterpolationsInterface1::BlinkerSucheVierBilderListe(int nummer, CI2Matrix* rot, CI2Matrix* gruen,
                                                               CI2Matrix* blau, CBlemishPixel2* liste)
{
    return VierBilder(nummer, nullptr, rot, [&](Blemish4ShotBlinkerSuche000& s, CBereich_Offset* b) {
        return s.SucheListe(b, rot, gruen, blau, liste);
    });
}

template <class Lauf>
int RalixInterpolationsInterface1::Rauschen(const char* name, CI2Matrix* bild, Lauf&& lauf)
{
    const int rows = bild ? bild->rows : 0, columns = bild ? bild->columns : 0;
    schrittTabelle->Reset();
    Schritt(0, "Start", rows, columns, 0, 0);
    lauf();
    Schritt(1, name, rows, columns, 0, 0);
    return 0;
}

int RalixInterpolationsInterface1::RauschBlinkerDifferenzMarkieren(int variante, CI2Matrix* bild,
                                                                   CI2Matrix* zweitesBild, CI4Matrix* maske)
{
    return Rauschen("RauschBlinkerMarkieren", bild, [&] {
        BlemishOffsetKorrektur000 standard;
        BlemishOffsetKorrektur001 nurZweites;
        BlemishOffsetKorrektur000& k = variante == 283 ? nurZweites : standard;
        k.threshold = GwMax();
        k.offset = bloecke[BlockIndex(1999)].i[1];
        k.korrektur.minimum = 1;
        k.korrektur.maximum = 0x3fff;
        k.DifferenzMaskeErzeugen(bild, zweitesBild, maske);
    });
}

int RalixInterpolationsInterface1::RauschBlinkerMarkieren(int, CI2Matrix* bild, CI4Matrix* maske)
{
    return Rauschen("RauschBlinkerMarkieren", bild, [&] {
        BlemishOffsetKorrektur000 k;
        k.threshold = GwMax();
        k.offset = 50;
        k.korrektur.minimum = 1;
        k.korrektur.maximum = 0x3fff;
        k.SchwellMaskeErzeugen(bild, maske);
    });
}

int RalixInterpolationsInterface1::RauschBlinkerKorrigieren(int, CI2Matrix* bild, CI4Matrix* maske)
{
    return Rauschen("RauschBlinkerKorrigieren", bild, [&] {
        BlemishOffsetKorrektur000 k;
        k.threshold = GwMax();
        k.offset = 50;
        k.korrektur.minimum = 1;
        k.korrektur.maximum = 0x3fff;
        k.MaskiertKorrigieren(bild, maske);
    });
}
