#include "RalixInterpolationsInterface1.h"

#include "Blemish4ShotBlinkerSuche000.h"
#include "BlemishClusterSuche2.h"
#include "BlemishOffsetKorrektur000.h"
#include "BlinkerKorrekturFilter.h"
#include "CBlemishPixel2.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <type_traits>
#include <utility>

namespace {

// A defect list's records, counts and sensor size, held aside in empty lists
// of the same capacities: swapped in before a search, the search fills the
// empty ones as it would have the emptied list; swapped back after a failed
// search, the caller's list is as it was. Taking the empty lists is the only
// allocation, and it comes before the list changes.
class ListeBeiseite {
public:
    explicit ListeBeiseite(const CBlemishPixel2& l)
        : points(l.points.capacity), columnDefects(l.columnDefects.capacity), rowDefects(l.rowDefects.capacity),
          doubleColumns(l.doubleColumns.capacity)
    {
        clusters.KapazitaetSetzen(l.clusters.capacity);
    }
    void Tauschen(CBlemishPixel2& l) noexcept
    {
        std::swap(points, l.points);
        std::swap(columnDefects, l.columnDefects);
        std::swap(rowDefects, l.rowDefects);
        std::swap(doubleColumns, l.doubleColumns);
        std::swap(clusters, l.clusters);
        std::swap(pointCount, l.pointCount);
        std::swap(columnDefectCount, l.columnDefectCount);
        std::swap(rowDefectCount, l.rowDefectCount);
        std::swap(doubleColumnCount, l.doubleColumnCount);
        std::swap(clusterCount, l.clusterCount);
        std::swap(rows, l.rows);
        std::swap(columns, l.columns);
    }

private:
    DefektListe<Punktdefekt> points;
    DefektListe<Spaltendefekt> columnDefects;
    DefektListe<Zeilendefekt> rowDefects;
    DefektListe<Doppelspaltendefekt> doubleColumns;
    ClusterDefektListe clusters;
    int pointCount = 0, columnDefectCount = 0, rowDefectCount = 0, doubleColumnCount = 0, clusterCount = 0;
    int rows = 0, columns = 0;
};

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

// What the noise-blinker runs set alike; their repairs stay within
// 1 .. 0x3fff.
void Einrichten(BlemishOffsetKorrektur000& k, int schwelle, int offset)
{
    k.threshold = schwelle;
    k.offset = offset;
    k.korrektur.minimum = 1;
    k.korrektur.maximum = 0x3fff;
}

} // namespace

void RalixInterpolationsInterface1::Schritt(int id, const char* text, int a, int b, int c, int d)
{
    char label[CTimeTable::kLabelSize];
    std::snprintf(label, sizeof label, "%s : %d %d %d %d", text, a, b, c, d);
    static_cast<void>(schrittTabelle->AddEntry(id, label));  // a full log drops entries; never fails
}

CTimeTable* RalixInterpolationsInterface1::LogVonNummer(int nummer)
{
    switch (nummer) {
    case 10: return clusterSuche4->zeitTabelle.get();
    case 11: return clusterSuche5->zeitTabelle.get();
    case 12: return clusterSuche6->zeitTabelle.get();
    case 252: return blinker001.zeitTabelle.get();
    case 253: return blinker002.zeitTabelle.get();
    case 254: return blinker003.zeitTabelle.get();
    case 256: return blinker005.zeitTabelle.get();
    case 257: return blinkerA001.zeitTabelle.get();
    case 258: return blinkerA002.zeitTabelle.get();
    case 259: return blinkerB001.zeitTabelle.get();
    case 272: return spaltenSuche1->zeitTabelle.get();
    case 273: return spaltenSuche2->zeitTabelle.get();
    default: return ersatzTabelle.get();
    }
}

int RalixInterpolationsInterface1::BlemishClusterSuchen(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Werfend([&] { return ClusterSuchenLauf(nummer, bild, liste); });
}

int RalixInterpolationsInterface1::ClusterSuche1Code(CI2Matrix* bild, CBlemishPixel2* liste)
{
    const int code = clusterSuche1->Suche(bild, liste);
    return code == 1 ? 0 : code;
}

int RalixInterpolationsInterface1::ClusterSuchenLauf(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    // The point searches report nothing but what they throw; cluster search
    // 7 answers 1 or the code that ended it.
    switch (nummer) {
    case 3:
        static_cast<void>(punktSuche2.Suche(bild, liste));  // answers 1; a failure is thrown
        return 0;
    case 5:
        static_cast<void>(punktSuche4.Suche(bild, liste));  // answers 1; a failure is thrown
        return 0;
    case 7:
        return ClusterSuche1Code(bild, liste);
    default:
        break;
    }
    BlemishClusterSuche3* suche = nullptr;
    switch (nummer) {
    case 9: suche = clusterSuche3.get(); break;
    case 11: suche = clusterSuche5.get(); break;
    case 12: suche = clusterSuche6.get(); break;
    default: suche = clusterSuche4.get(); break;
    }
    // The merge distance applies in every direction.
    suche->AbstaendeSetzen();
    // A failed search must not read as one that found nothing, nor leave
    // the list with what it had filed by then.
    if (!liste)
        return suche->Suche(bild, liste);
    ListeBeiseite alt(*liste);
    alt.Tauschen(*liste);
    const int code = suche->Suche(bild, liste);
    if (code != 0)
        alt.Tauschen(*liste);
    return code;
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

    // The estimate and the step logs take memory as well: whatever runs out
    // before, between or after the steps is the search's 2, and the busy
    // mark goes however the search ends.
    struct Frei {
        bool& b;
        ~Frei() { b = false; }
    } frei{beschaeftigt};
    return Geschuetzt([&]() -> int {
        static_cast<void>(ueberwachung.Reset());  // cannot fail
        ueberwachung.gesamt = std::max(BlemishSuchenAufwand(nummer, bild, liste), 1);
        static_cast<void>(laufTabelle->Reset());  // cannot fail
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        Schritt(0, "Start", rows, columns, 0, 0);
        beschaeftigt = true;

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
            static_cast<void>(laufTabelle->AddTable(*LogVonNummer(nummer)));  // a full log drops entries; never fails
        }
        if (spaltenSucheAn) {
            if (clusterSucheAn) {
                pruefen(BlemishKorrigieren(504, bild, liste));
                pruefen(BlemishSpaltenSuche(273, bild, &spaltenListe));
                // The nested correction has restarted the step log.
                id = 2;
                Schritt(id++, "BlemishSpaltenSuchen", rows, columns, ueberwachung.unterZaehler, ueberwachung.position);
                static_cast<void>(laufTabelle->AddTable(*LogVonNummer(273)));  // a full log drops entries; never fails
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
                static_cast<void>(laufTabelle->AddTable(*LogVonNummer(273)));  // a full log drops entries; never fails
            }
        }
        static_cast<void>(ueberwachung.Schritt(ueberwachung.gesamt));  // an abort is thrown, not answered
        Schritt(id, "BlemishSuchen", rows, columns, ueberwachung.gesamt, ueberwachung.position);
        return 0;
    });
}

int RalixInterpolationsInterface1::PunkteUeberSchwelle(int schwelle, CI2Matrix* bild, CBlemishPixel2* liste,
                                                       int spaltenOffset, int zeilenOffset)
{
    return Werfend([&]() -> int {
        return PunkteUeberSchwelleSammeln(schwelle, bild, liste, spaltenOffset, zeilenOffset);
    });
}

template <class Kern>
int RalixInterpolationsInterface1::Kern2(CI2Matrix* eingabe, CI2Matrix* arbeit1, CI2Matrix* arbeit2,
                                         CI2Matrix* ausgabe)
{
    const PrmBlock& b1 = bloecke[BlockIndex(1)];
    Kern kern;
    kern.gewicht = 0.8;
    kern.abweichungsFaktor = b1.d[2] * 0.01;
    kern.nachfuehrFaktor = b1.d[3] * 0.01;
    kern.fuellWert = GwMax();
    static_cast<void>(kern.Suche(eingabe, arbeit1, arbeit2, ausgabe));  // images it refuses are left as they were
    return 0;
}

int RalixInterpolationsInterface1::ClusterSucheKern2b(int, CI2Matrix* eingabe, CI2Matrix* arbeit1, CI2Matrix* arbeit2,
                                                      CI2Matrix* ausgabe)
{
    return Werfend([&]() -> int {
        return Kern2<BlemishClusterSuche2b>(eingabe, arbeit1, arbeit2, ausgabe);
    });
}

int RalixInterpolationsInterface1::ClusterSucheKern2a(int, CI2Matrix* eingabe, CI2Matrix* arbeit1, CI2Matrix* arbeit2,
                                                      CI2Matrix* ausgabe)
{
    return Werfend([&]() -> int {
        return Kern2<BlemishClusterSuche2a>(eingabe, arbeit1, arbeit2, ausgabe);
    });
}

int RalixInterpolationsInterface1::BlemishSucheNachNummer(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        if (nummer == 5)
            static_cast<void>(punktSuche4.Suche(bild, liste));  // answers 1; a failure is thrown
        else if (nummer == 7)
            return ClusterSuche1Code(bild, liste);
        else
            static_cast<void>(punktSuche2.Suche(bild, liste));  // answers 1; a failure is thrown
        return 0;
    });
}

int RalixInterpolationsInterface1::PunktSucheNachNummer(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        if (nummer == 5)
            static_cast<void>(punktSuche4.Suche(bild, liste));  // answers 1; a failure is thrown
        else
            static_cast<void>(punktSuche2.Suche(bild, liste));  // answers 1; a failure is thrown
        return 0;
    });
}

template <class Lauf>
int RalixInterpolationsInterface1::Blinker(int nummer, int rows, int columns, Lauf&& lauf)
{
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    static_cast<void>(laufTabelle->Reset());  // cannot fail
    Schritt(0, "Start", rows, columns, 0, 0);
    int code = 0;
    if constexpr (std::is_same_v<decltype(lauf()), void>)
        lauf();
    else
        code = lauf();
    Schritt(1, "BlinkerSuche", rows, columns, 0, 0);
    static_cast<void>(laufTabelle->AddTable(*LogVonNummer(nummer)));  // a full log drops entries; never fails
    return code;
}

namespace {

// The blinking-pixel searches catch what they throw and answer it: a search
// that ran out of memory goes on as the searches throw it, not as one that
// found nothing.
int SpeicherWeiter(int code)
{
    if (code == 2)
        throw 2;
    return code;
}

CBereich_Offset Ganz(const CI2Matrix* bild)
{
    CBereich_Offset b;
    // Cannot fail.
    static_cast<void>(b.InitMitOffset(0, 0, bild ? bild->columns - 1 : -1, bild ? bild->rows - 1 : -1, 0));
    return b;
}

} // namespace

int RalixInterpolationsInterface1::BlinkerSucheBildBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                           CI2Matrix* ausgabe)
{
    return Werfend([&]() -> int {
        if (!bereich)
            return 0;
        return Blinker(nummer, bereich->bottom - bereich->top + 1, bereich->right - bereich->left + 1, [&] {
            blinkerB001.maxWert = GwMax();
            // A marking image the search refuses (a region outside the image,
            // an output of another size) is left as it was: the caller must
            // not read it as a search that found nothing.
            return SpeicherWeiter(blinkerB001.SucheBild(bereich, bild, ausgabe));
        });
    });
}

int RalixInterpolationsInterface1::BlinkerSucheBild(int nummer, CI2Matrix* bild, CI2Matrix* ausgabe)
{
    CBereich_Offset ganz = Ganz(bild);
    return BlinkerSucheBildBereich(nummer, &ganz, bild, ausgabe);
}

int RalixInterpolationsInterface1::BlinkerSucheBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* bild,
                                                       CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        if (!bereich)
            return 0;
        return Blinker(nummer, bereich->bottom - bereich->top + 1, bereich->right - bereich->left + 1, [&] {
            const int gwMax = GwMax();
            BlemishBlinkerSuche001* streifen = nullptr;
            switch (nummer) {
            case 252: streifen = &blinker001; break;
            case 253: streifen = &blinker002; break;
            case 254: streifen = &blinker003; break;
            case 256: streifen = &blinker005; break;
            default: break;
            }
            if (streifen) {
                streifen->maxWert = gwMax;
                SpeicherWeiter(streifen->SucheInStreifen(bereich, bild, liste));
            } else if (nummer == 257) {
                blinkerA001.maxWert = gwMax;
                SpeicherWeiter(blinkerA001.SucheListe(bereich, bild, liste));
            } else if (nummer == 258) {
                blinkerA002.maxWert = gwMax;
                SpeicherWeiter(blinkerA002.SucheListe(bereich, bild, liste));
            } else {
                blinkerB001.maxWert = gwMax;
                SpeicherWeiter(blinkerB001.SucheListe(bereich, bild, liste));
            }
        });
    });
}

int RalixInterpolationsInterface1::BlinkerSuche(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    CBereich_Offset ganz = Ganz(bild);
    return BlinkerSucheBereich(Standard(nummer, 6), &ganz, bild, liste);
}

int RalixInterpolationsInterface1::BlinkerSucheUndKorrektur(int, CI2Matrix* eingabe, CI2Matrix* ausgabe)
{
    return Werfend([&]() -> int {
        if (!eingabe || !ausgabe)
            return 0;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        static_cast<void>(laufTabelle->Reset());  // cannot fail
        Schritt(0, "Start", eingabe->rows, eingabe->columns, 0, 0);
        // Output of another size would be written past its end.
        if (eingabe->data && ausgabe->data && ausgabe->rows == eingabe->rows && ausgabe->columns == eingabe->columns) {
            const PrmBlock& b = bloecke[BlockIndex(251)];
            BlinkerKorrekturFilter filter(blinkerSchwellen[0]);
            filter.low = blinkerSchwellen[2];
            filter.high = blinkerSchwellen[3];
            BlinkerKorrekturNachbarMedian(filter, eingabe->columns, eingabe->rows, eingabe->data, ausgabe->data, b.i[17],
                                          double(float(b.d[2])), b.i[16], double(float(b.d[1])));
        }
        Schritt(1, "BlinkerSucheUndKorrektur", eingabe->rows, eingabe->columns, 0, 0);
        return 0;
    });
}

int RalixInterpolationsInterface1::BlinkerSucheUndKorrekturNachNummer(int variante, CI2Matrix* bild)
{
    return Werfend([&]() -> int {
        if (!bild)
            return 0;
        variante = Standard(variante, 11);
        const int rows = bild->rows, columns = bild->columns;
        static_cast<void>(schrittTabelle->Reset());  // cannot fail
        static_cast<void>(laufTabelle->Reset());  // cannot fail
        Schritt(0, "Start", rows, columns, 0, 0);
        const PrmBlock& b = bloecke[BlockIndex(251)];
        if (variante == 260) {
            BlinkerKorrekturFilter filter(blinkerSchwellen[0]);
            filter.low = blinkerSchwellen[2];
            filter.high = blinkerSchwellen[3];
            filter.Korrektur5x5(columns, rows, bild->data, b.i[15], double(float(b.d[0])));
        } else {
            const int suche = Standard(b.i[21], 6);
            const int korrektur = Standard(b.i[22], 7);
            CBlemishPixel2 liste(10000);
            CBereich_Offset ganz = Ganz(bild);
            // A later round that fails (memory ran out) must not leave the
            // rounds before it in the caller's image: more than one round
            // runs on a copy, handed back when the last one has run.
            OwnedI2Matrix kopie;
            CI2Matrix* arbeit = bild;
            if (b.i[24] > 1 && bild->data && bild->Pixels() > 0) {
                kopie.Allokieren(rows, columns);
                std::copy_n(bild->data, bild->Pixels(), kopie->data);
                arbeit = kopie.get();
            }
            int runden = 0;
            // Each round searches the image corrected by the round before; the
            // nested operations restart the step log.
            do {
                liste.Leeren();
                // The search throws what ends the rounds; the correction
                // answers it as a code, which goes on as the search's would.
                if (const int s = BlinkerSucheBereich(suche, &ganz, arbeit, &liste); s != 0)
                    return s;
                if (const int s = BlemishKorrigieren(korrektur, arbeit, &liste); s != 0)
                    throw s;
                ++runden;
            } while (liste.pointCount > b.i[23] && runden < b.i[24]);
            if (arbeit != bild)
                std::copy_n(arbeit->data, bild->Pixels(), bild->data);
        }
        Schritt(1, "BlinkerSucheUndKorrektur", rows, columns, 0, 0);
        return 0;
    });
}

int RalixInterpolationsInterface1::BlemishNLPSuchen(int, int anzahl, CI2Matrix** bilder, const int* werte,
                                                    CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        static_cast<void>(nlpSuche.Suche(anzahl, bilder, werte, liste));  // the facade answers 0 for any input
        return 0;
    });
}

int RalixInterpolationsInterface1::BlemishSpaltenSuche(int nummer, CI2Matrix* bild, CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        if (!bild || !liste)
            return 8;
        // Inside the dark-frame search the caller keeps the logs.
        const bool eigeneEintraege = !beschaeftigt;
        if (eigeneEintraege) {
            static_cast<void>(schrittTabelle->Reset());  // cannot fail
            static_cast<void>(laufTabelle->Reset());  // cannot fail
            Schritt(0, "Start", bild->rows, bild->columns, 0, 0);
        }
        BlemishSpaltenSuche1* suche = nummer == 272 ? spaltenSuche1.get() : spaltenSuche2.get();
        // A failed search must not read as one that found nothing.
        const int code = suche->Suche(bild, liste);
        if (eigeneEintraege) {
            Schritt(1, "BlemishSpaltenSuche", bild->rows, bild->columns, 0, 0);
            static_cast<void>(laufTabelle->AddTable(*LogVonNummer(nummer)));  // a full log drops entries; never fails
        }
        return code;
    });
}

template <class Suche>
int RalixInterpolationsInterface1::VierBilder(int nummer, CBereich_Offset* bereich, CI2Matrix* rot, Suche&& suche)
{
    CBereich_Offset ganz;
    if (!bereich) {
        if (!rot)
            return -1;
        static_cast<void>(ganz.InitMitOffset(0, 0, rot->columns - 1, rot->rows - 1, 0));  // cannot fail
        bereich = &ganz;
    }
    const int h = bereich->bottom - bereich->top + 1;
    const int w = bereich->right - bereich->left + 1;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    static_cast<void>(laufTabelle->Reset());  // cannot fail
    Schritt(0, "Start", h, w, 0, 0);
    // Built for the call; an int it throws reaches the caller.
    Blemish4ShotBlinkerSuche000 vier;
    vier.SetParameter(bloecke[BlockIndex(251)].i);
    const int ergebnis = SpeicherWeiter(suche(vier, bereich));
    Schritt(1, "BlinkerSuche", h, w, 0, 0);
    static_cast<void>(laufTabelle->AddTable(*LogVonNummer(nummer)));  // a full log drops entries; never fails
    return ergebnis < 0 ? ergebnis : 0;
}

int RalixInterpolationsInterface1::BlinkerSucheVierBilderBereich(int nummer, CBereich_Offset* bereich, CI2Matrix* rot,
                                                                 CI2Matrix* gruen, CI2Matrix* blau, CI2Matrix* ergebnis)
{
    return Werfend([&]() -> int {
        if (!bereich)
            return -1;
        return VierBilder(nummer, bereich, rot, [&](Blemish4ShotBlinkerSuche000& s, CBereich_Offset* b) {
            return s.SucheBild(b, rot, gruen, blau, ergebnis);
        });
    });
}

int RalixInterpolationsInterface1::BlinkerSucheVierBilder(int nummer, CI2Matrix* rot, CI2Matrix* gruen,
                                                          CI2Matrix* blau, CI2Matrix* ergebnis)
{
    return Werfend([&]() -> int {
        return VierBilder(nummer, nullptr, rot, [&](Blemish4ShotBlinkerSuche000& s, CBereich_Offset* b) {
            return s.SucheBild(b, rot, gruen, blau, ergebnis);
        });
    });
}

int RalixInterpolationsInterface1::BlinkerSucheVierBilderListeBereich(int nummer, CBereich_Offset* bereich,
                                                                      CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau,
                                                                      CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        if (!bereich)
            return -1;
        return VierBilder(nummer, bereich, rot, [&](Blemish4ShotBlinkerSuche000& s, CBereich_Offset* b) {
            return s.SucheListe(b, rot, gruen, blau, liste);
        });
    });
}

int RalixInterpolationsInterface1::BlinkerSucheVierBilderListe(int nummer, CI2Matrix* rot, CI2Matrix* gruen,
                                                               CI2Matrix* blau, CBlemishPixel2* liste)
{
    return Werfend([&]() -> int {
        return VierBilder(nummer, nullptr, rot, [&](Blemish4ShotBlinkerSuche000& s, CBereich_Offset* b) {
            return s.SucheListe(b, rot, gruen, blau, liste);
        });
    });
}

template <class Lauf>
int RalixInterpolationsInterface1::Rauschen(const char* name, CI2Matrix* bild, Lauf&& lauf)
{
    const int rows = bild ? bild->rows : 0, columns = bild ? bild->columns : 0;
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", rows, columns, 0, 0);
    Werfend([&] {
        lauf();
        return 0;
    });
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
        Einrichten(k, GwMax(), bloecke[BlockIndex(1999)].i[1]);
        k.DifferenzMaskeErzeugen(bild, zweitesBild, maske);
    });
}

int RalixInterpolationsInterface1::RauschBlinkerMarkieren(int, CI2Matrix* bild, CI4Matrix* maske)
{
    return Rauschen("RauschBlinkerMarkieren", bild, [&] {
        BlemishOffsetKorrektur000 k;
        Einrichten(k, GwMax(), 50);
        k.SchwellMaskeErzeugen(bild, maske);
    });
}

int RalixInterpolationsInterface1::RauschBlinkerKorrigieren(int, CI2Matrix* bild, CI4Matrix* maske)
{
    return Rauschen("RauschBlinkerKorrigieren", bild, [&] {
        BlemishOffsetKorrektur000 k;
        Einrichten(k, GwMax(), 50);
        k.MaskiertKorrigieren(bild, maske);
    });
}
