#include "BlemishSpaltenSuche1.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Hands the list the search's monitor for the merge and gives it its own
// back on every path, thrown merge codes included.
class LeihUeberwachung {
public:
    LeihUeberwachung(CBlemishPixel2* l, AblaufUeberwachung* m) : list(l) { list->SetAblaufUeberwachung(m); }
    ~LeihUeberwachung() { list->ResetAblaufUeberwachung(); }
    LeihUeberwachung(const LeihUeberwachung&) = delete;
    LeihUeberwachung& operator=(const LeihUeberwachung&) = delete;

private:
    CBlemishPixel2* list;
};

// Column runs (single or double) shorter than a third of the radius are
// dropped, the others widened by the radius and clipped to the image. The
// last entry fills a removed one's place and is examined next.
template <class T>
[[nodiscard]] int LaeufeFiltern(DefektListe<T>& runs, int radius, int rows)
{
    for (int i = 0; i < runs.count;) {
        T& d = runs.storage[std::size_t(i)];
        if (d.lastRow - d.firstRow + 1 > radius / 3) {
            d.lastRow = std::min(d.lastRow + radius, rows - 1);
            d.firstRow = std::max(d.firstRow - radius, 0);
            ++i;
        } else {
            runs.Entfernen(i);
        }
    }
    return runs.count;
}

} // namespace

BlemishSpaltenSuche1::BlemishSpaltenSuche1(AblaufUeberwachung* monitor)
    : clusterSuche4(std::make_unique<BlemishClusterSuche4>(monitor)),
      clusterSuche5(std::make_unique<BlemishClusterSuche5>(monitor)),
      // The vertical filters report progress in steps of 20000 samples.
      filter(std::make_unique<SchnelleFilterBMmitAbbruch>(monitor, 10000, 20000)),
      zeitTabelle(std::make_unique<CTimeTable>()),
      ueberwachung(monitor)
{
}

BlemishSpaltenSuche1::~BlemishSpaltenSuche1() = default;

BlemishClusterSuche4* BlemishSpaltenSuche1::GewaehlteSuche() const
{
    return modus == 10 ? clusterSuche4.get() : clusterSuche5.get();
}

void BlemishSpaltenSuche1::Eintrag(int id, const char* label)
{
    char text[CTimeTable::kLabelSize * 2];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d", label, rows, columns,
                  ueberwachung ? ueberwachung->unterZaehler : 0, ueberwachung ? ueberwachung->position : 0);
    static_cast<void>(zeitTabelle->AddEntry(id, text));  // a full log drops entries; never fails
}

int BlemishSpaltenSuche1::Suche(CI2Matrix* img, CBlemishPixel2* list)
{
    static_cast<void>(zeitTabelle->Reset());  // cannot fail
    image = img;
    ergebnisListe = list;
    int result = 0, id = 0;
    try {
        ParameterInitUndCheck();
        Eintrag(id++, "ParameterInitUndCheck");
        SpaltenMittelung();
        Eintrag(id++, "SpaltenMittelung");
        BlemishClusterSuche4* suche = GewaehlteSuche();
        suche->AbstaendeSetzen();
        // The cluster search catches its own codes and answers with them.
        const int code = suche->Suche(arbeitsbild.get(), eigeneListeZeiger);
        static_cast<void>(zeitTabelle->AddTable(*suche->zeitTabelle));  // a full log drops entries; never fails
        Freigeben();
        result = code;
    } catch (int code) {
        result = code;
        Freigeben();
    } catch (const std::bad_alloc&) {
        result = 2;
        Freigeben();
    }
    SpaltenExtraktion();
    Eintrag(id++, "SpaltenExtraktion");
    {
        LeihUeberwachung leihe(list, ueberwachung);
        list->rows = eigeneListe.rows;
        list->columns = eigeneListe.columns;
        // A merge without memory hands back the list without the columns
        // found: that is no search that found nothing. Codes its search
        // throws (an abort) go on to the caller.
        int vereinigt = 0;
        try {
            vereinigt = list->Vereinigen(eigeneListeZeiger);
        } catch (const std::bad_alloc&) {
            vereinigt = -1;
        }
        if (vereinigt != 0 && result == 0)
            result = 2;
    }
    Eintrag(id, "AddCBlemishPixel2");
    return result;
}

int BlemishSpaltenSuche1::ParameterInitUndCheck()
{
    columns = image->columns;
    rows = image->rows;
    arbeitsbild.Allokieren(rows, columns);
    radius = std::max(std::min(radius, rows / 4 - 4), 1);
    for (BlemishClusterSuche4* s : {static_cast<BlemishClusterSuche4*>(clusterSuche4.get()),
                                    static_cast<BlemishClusterSuche4*>(clusterSuche5.get())})
        std::copy(std::begin(schwellen), std::end(schwellen), s->faktoren);
    ergebnisListe->Leeren();
    eigeneListe.Leeren();
    return 0;
}

int BlemishSpaltenSuche1::SpaltenMittelung()
{
    if (filter->KastenFilterSpalten(radius, image, arbeitsbild.get()) != 0)
        Unveraendert();
    return 1;
}

int BlemishSpaltenSuche2::SpaltenMittelung()
{
    if (filter->GestutzterMittelwertSpalten(radius, image, arbeitsbild.get()) != 0)
        Unveraendert();
    return 1;
}

void BlemishSpaltenSuche1::Unveraendert()
{
    // A refused window would leave the fresh work image unwritten; the
    // search then looks at the image itself rather than at stale memory.
    if (image->Pixels() > 0)
        std::memcpy(arbeitsbild->data, image->data, image->Pixels() * sizeof(uint16_t));
}

int BlemishSpaltenSuche1::SpaltenExtraktion()
{
    CBlemishPixel2& l = eigeneListe;
    // Points, rows and clusters of the averaged image say nothing about
    // the sensor's pixels.
    l.points.count = l.pointCount = 0;
    l.rowDefects.count = l.rowDefectCount = 0;
    l.clusters.Leeren();
    l.clusterCount = 0;
    l.columnDefects.count = std::min(l.columnDefects.count, l.columnDefectCount);
    l.doubleColumns.count = std::min(l.doubleColumns.count, l.doubleColumnCount);
    l.columnDefectCount = LaeufeFiltern(l.columnDefects, radius, rows);
    l.doubleColumnCount = LaeufeFiltern(l.doubleColumns, radius, rows);
    return 0;
}

int BlemishSpaltenSuche1::Freigeben()
{
    arbeitsbild.Freigeben();
    return 0;
}

int BlemishSpaltenSuche1::SetParameter(const int* ints, const double* doubles)
{
    radius = ints[1];
    modus = ints[4];
    for (int i = 0; i < 4; ++i)
        schwellen[i] = doubles[7 + i] / 100;
    return 1;
}

int BlemishSpaltenSuche1::GetParameter(int* ints, double* doubles)
{
    ints[1] = radius;
    ints[4] = modus;
    for (int i = 0; i < 4; ++i)
        doubles[7 + i] = schwellen[i] * 100;
    return 1;
}

int BlemishSpaltenSuche1::AufwandSchaetzen(int height, int width)
{
    // The final merge runs a direction-sorting search of its own.
    return filter->SchritteKasten(0, height, width) + GewaehlteSuche()->AufwandSchaetzen(height, width) +
           BlemishClusterSuche4(ueberwachung).AufwandSchaetzen(height, width);
}
