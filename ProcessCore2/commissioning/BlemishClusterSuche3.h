#pragma once

#include "AblaufUeberwachung.h"
#include "CBlemishPixel2.h"
#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "DefektListe.h"
#include "GrossePuffer.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>


// Cluster-defect search. Along every image row a running level is followed
// separately for the even and the odd pixels (the two colours of a Bayer
// row); a pixel that deviates from its level by more than a factor of that
// level is marked, and the marks are then filed by their neighbourhood as
// point, row, column, double-column and cluster defects.
//
// Each row is examined from both ends, each side seeding its level from a
// clean start window; a mark set from either side stays.
class BlemishClusterSuche3 {
public:
    static constexpr int kMaxBereiche = 30000;

    explicit BlemishClusterSuche3(AblaufUeberwachung* monitor);
    virtual ~BlemishClusterSuche3();

    BlemishClusterSuche3(const BlemishClusterSuche3&) = delete;
    BlemishClusterSuche3& operator=(const BlemishClusterSuche3&) = delete;

    // 0, or the int code that ended the run (2 no memory, 6 a row whose
    // level cannot be seeded from either end, or the monitor's abort code).
    [[nodiscard]] virtual int Suche(const CI2Matrix* image, CBlemishPixel2* list);
    // Marks every non-zero pixel instead of following levels.
    [[nodiscard]] virtual int MaskenSuche(const CI2Matrix* image, CBlemishPixel2* list);
    // Bin i counts pixels whose relative deviation from the running level
    // lies in [(i - 1000) / 1000, (i - 999) / 1000).
    [[nodiscard]] virtual int AbweichungsHistogramm(const CI2Matrix* image, int bins, int* values, int* histogram);

    [[nodiscard]] virtual int Initialisieren();
    virtual int StatistikInitialisieren();
    virtual int MaskeFreigeben();
    virtual int ZeigerSetzen();
    // The start windows return how many pixels of the segment they skipped.
    virtual int ZeilenStartVorwaerts();
    virtual int SchrittVorwaerts();
    virtual int ZeilenStartRueckwaerts();
    virtual int SchrittRueckwaerts();
    virtual int StatistikSchritt();
    // r and c are mark-image coordinates.
    virtual int ClusterPixel(int r, int c);
    // r: the first mark row that later pixels can still lie on.
    virtual int ClusterZeilenende(int r);
    virtual int BereichEntfernen(int i);
    [[nodiscard]] virtual int BereichBeruehrt(const CBereich& region, int r, int c, int distance);
    virtual int AbstaendeSetzen();
    [[nodiscard]] virtual int AbstaendeAngleichen();
    // doubles[2..5]: upper deviation, upper tracking, lower deviation and
    // lower tracking factor in percent; the other entries are the caller's.
    virtual int SetzeParameter(const int* ints, const double* doubles);
    virtual int HoleParameter(int* ints, double* doubles);
    [[nodiscard]] virtual int AufwandSchaetzen(int a, int b);

    // Thresholds and factors, in this order.
    enum { ObenAbweichung = 0, ObenNachfuehrung = 1, UntenAbweichung = 2, UntenNachfuehrung = 3 };

    CBlemishPixel2* list = nullptr;
    const CI2Matrix* image = nullptr;

    int histBins = 0;
    int* histWerte = nullptr;
    int* histogramm = nullptr;

    int rows = 0;
    int cols = 0;
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;

    DefektListe<Punktdefekt>* punkte = nullptr;
    DefektListe<Spaltendefekt>* spalten = nullptr;
    DefektListe<Zeilendefekt>* zeilen = nullptr;
    ClusterDefektListe* cluster = nullptr;
    DefektListe<Doppelspaltendefekt>* doppelspalten = nullptr;

    double pegelA = 0.0;
    double pegelB = 0.0;
    double schwellenA[4] = {};
    double schwellenB[4] = {};
    double gewicht = 0.8;
    double faktoren[4] = {0.1, 0.4, 0.1, 0.4};

    int abstand = 8;
    // horizontal, vertical, rising diagonal, falling diagonal
    int richtungsAbstand[4] = {8, 8, 8, 8};

    int bereichAnzahl = 0;
    // Open regions and the hits of one pixel; both grow with the regions a
    // search holds open, up to kMaxBereiche.
    std::vector<int> treffer;
    // Final, so that destroying the held regions is plainly never through a
    // base of another type (CBereich has virtual functions but no virtual
    // destructor).
    struct OffenerBereich final : CBereich {};
    std::vector<OffenerBereich> bereiche;

    std::unique_ptr<CTimeTable> zeitTabelle;
    int schrittZaehler = 0;
    AblaufUeberwachung* ueberwachung = nullptr;
    int markierungsTeiler = 10000;
    int bereichsTeiler = 10000;

protected:
    // Mark image geometry: the working area's first pixel lies at
    // (originRow, originColumn) of a buffer markRows x markStride bytes.
    int markRows = 0;
    int markStride = 0;
    int originRow = 0;
    int originColumn = 0;
    GrossPuffer<uint8_t> markierung;
    // One byte per mark row, non-zero where the row may hold a mark. A run
    // whose marking pass and passes keep these (zeilenVerfolgt) lets its
    // passes step over rows without marks, and the next run clear only the
    // rows it marked: a dark frame holds a few hundred marks in millions of
    // bytes. Every other run clears the whole image and reads every row.
    std::vector<uint8_t> zeileBelegt;
    bool zeilenVerfolgt = false;

    [[nodiscard]] bool ZeileLeer(int markRow) const { return zeilenVerfolgt && zeileBelegt[std::size_t(markRow)] == 0; }
    void ZeileBelegen(int markRow) { zeileBelegt[std::size_t(markRow)] = 1; }
    // Whether the n bytes from p hold a non-zero one.
    [[nodiscard]] static bool HatMarke(const uint8_t* p, int n);

    // Cursors of the row segment under examination: samples and mark bytes
    // of its first pixel, its length and the current pixel's offset (which
    // runs from -1 to the length, so no pointer leaves the buffers).
    const uint16_t* zeile = nullptr;
    uint8_t* markZeile = nullptr;
    int segmentLaenge = 0;
    int pos = 0;

    // Pixels one start window takes; a row narrower than two windows can
    // never be seeded from both ends.
    int startFenster = 10;

    void MarkierungAllokieren(int markRowCount, int stride);
    // The start window from pos along the segment, forwards or backwards;
    // pos moves past it and its length in pixels is returned.
    [[nodiscard]] int StartFenster(bool vorwaerts);
    // The working area is the whole image.
    void GanzesBild();
    // Points the record cursors at the defect list's lists.
    void ListenBinden();
    void ZeileSetzen(int row);
    // Levels from the forward and backward start windows, marks from the
    // steps; throws 6 when the windows of a row overlap.
    virtual void MarkierungsDurchlauf();
    [[nodiscard]] int BereicheVerbinden(int r, int c);
    void Schwellen(double level, double* thresholds) const;
    [[nodiscard]] static bool Ausreisser(double x, const double* thresholds);
    int RegionenDurchlauf(bool mitUeberwachung);
    // Files a region as a cluster, placed at (top - rowOffset, left -
    // columnOffset); throws 2 when the cluster list finds no memory for it,
    // which it answers by leaving the region out.
    void BereichAblegen(const CBereich& region, int rowOffset = 0, int columnOffset = 0);
    int ExtraktionenAusfuehren();
    void ZaehlerSetzen();
    // The search's result for one run. The mark image is kept for the next
    // run of the same size, and freed when the run fails.
    template <class Run>
    [[nodiscard]] int Lauf(Run&& run);
};

template <class Run>
int BlemishClusterSuche3::Lauf(Run&& run)
{
    int code = 0;
    try {
        run();
    } catch (int thrown) {
        code = thrown;
    } catch (const std::bad_alloc&) {
        code = 2;
    }
    // What was filed before a failure stays; the list's counts must then
    // say so, or a later pack or merge would read a list whose counts
    // disagree with its records.
    if (code != 0 && list != nullptr && punkte == &list->points)
        ZaehlerSetzen();
    if (code != 0)
        MaskeFreigeben();
    return code;
}
