#include "BlemishClusterSuche3.h"

#include "BandRunner.h"
#include "ZweikanalFenster.h"

#include <algorithm>
#include <cstring>

BlemishClusterSuche3::BlemishClusterSuche3(AblaufUeberwachung* monitor)
    : zeitTabelle(std::make_unique<CTimeTable>()),
      ueberwachung(monitor)
{
}

BlemishClusterSuche3::~BlemishClusterSuche3() = default;

int BlemishClusterSuche3::Suche(const CI2Matrix* img, CBlemishPixel2* result)
{
    image = img;
    list = result;
    return Lauf([this] {
        static_cast<void>(Initialisieren());  // answers 1; memory running out throws
        static_cast<void>(ueberwachung->SetTeiler(markierungsTeiler));  // takes any divisor
        MarkierungsDurchlauf();
        static_cast<void>(ueberwachung->SetTeiler(bereichsTeiler));  // takes any divisor
        RegionenDurchlauf(true);
    });
}

int BlemishClusterSuche3::MaskenSuche(const CI2Matrix* img, CBlemishPixel2* result)
{
    image = img;
    list = result;
    return Lauf([this] {
        static_cast<void>(Initialisieren());  // answers 1; memory running out throws
        for (int r = 0; r < height; ++r) {
            ZeileSetzen(r);
            for (int c = 0; c < width; ++c)
                markZeile[c] = zeile[c] != 0 ? 1 : 0;
        }
        RegionenDurchlauf(false);
    });
}

int BlemishClusterSuche3::AbweichungsHistogramm(const CI2Matrix* img, int bins, int* values, int* hist)
{
    image = img;
    histBins = bins;
    histWerte = values;
    histogramm = hist;
    StatistikInitialisieren();
    // A row narrower than one start window has no clean level to measure
    // against; counting it would read past the row.
    if (histBins < 1 || cols < startFenster)
        return 0;
    ZeigerSetzen();
    for (int r = 0; r < height; ++r) {
        ZeileSetzen(r);
        ZeilenStartVorwaerts();
        while (pos < segmentLaenge)
            StatistikSchritt();
    }
    return 0;
}

void BlemishClusterSuche3::GanzesBild()
{
    rows = image->rows;
    cols = image->columns;
    top = 0;
    left = 0;
    height = rows;
    width = cols;
}

void BlemishClusterSuche3::ListenBinden()
{
    punkte = &list->points;
    spalten = &list->columnDefects;
    zeilen = &list->rowDefects;
    cluster = &list->clusters;
    doppelspalten = &list->doubleColumns;
}

int BlemishClusterSuche3::Initialisieren()
{
    GanzesBild();
    bereichAnzahl = 0;
    abstand = 8;

    ListenBinden();
    list->Leeren();
    list->rows = rows;
    list->columns = cols;

    originRow = top;
    originColumn = left;
    MarkierungAllokieren(rows, cols);
    return 1;
}

int BlemishClusterSuche3::StatistikInitialisieren()
{
    GanzesBild();
    for (int i = 0; i < histBins; ++i) {
        histWerte[i] = i;
        histogramm[i] = 0;
    }
    return 1;
}

int BlemishClusterSuche3::MaskeFreigeben()
{
    markierung.reset();
    markZeile = nullptr;
    zeileBelegt.clear();
    zeilenVerfolgt = false;
    return 0;
}

int BlemishClusterSuche3::ZeigerSetzen()
{
    ZeileSetzen(0);
    return 1;
}

void BlemishClusterSuche3::MarkierungAllokieren(int markRowCount, int stride)
{
    // The mark image of the run before, when of the same geometry, is
    // cleared rather than allocated anew: faulting in fresh pages costs
    // several times what clearing warm ones does. Only the rows that run
    // marked, where it kept count of them; else all rows, in bands on all
    // cores.
    if (markierung && markRowCount == markRows && stride == markStride) {
        const bool nurBelegte = zeilenVerfolgt;
        uint8_t* m = markierung.get();
        if (const int code = BandRunner{markRows, BandRunner::HeightFor(markRows, 64, 16)}.Run([&](int first, int end) {
            for (int r = first; r < end; ++r)
                if (!nurBelegte || zeileBelegt[std::size_t(r)] != 0)
                    std::memset(m + std::size_t(r) * std::size_t(markStride), 0, std::size_t(markStride));
            return 0;
        }))
            throw code;
        zeileBelegt.assign(std::size_t(markRows), 0);
        zeilenVerfolgt = false;
        return;
    }
    markierung.reset();
    zeileBelegt.clear();
    zeilenVerfolgt = false;
    if (markRowCount < 0 || stride < 0)
        throw 2;
    const std::size_t bytes = BildBytes(markRowCount, stride, 1);
    if (bytes == 0 && markRowCount != 0 && stride != 0)
        throw 2;
    markierung = GrossPufferNull<uint8_t>(bytes);
    if (!markierung)
        throw 2;
    markRows = markRowCount;
    markStride = stride;
    zeileBelegt.assign(std::size_t(markRows), 0);
}

bool BlemishClusterSuche3::HatMarke(const uint8_t* p, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w != 0)
            return true;
    }
    for (; i < n; ++i)
        if (p[i] != 0)
            return true;
    return false;
}

void BlemishClusterSuche3::ZeileSetzen(int row)
{
    const std::size_t r = std::size_t(top + row);
    zeile = image->data + r * std::size_t(cols) + std::size_t(left);
    markZeile = markierung ? markierung.get() + std::size_t(originRow + row) * std::size_t(markStride) + std::size_t(originColumn)
                           : nullptr;
    segmentLaenge = width;
    pos = 0;
}

void BlemishClusterSuche3::Schwellen(double level, double* thresholds) const
{
    for (int i = 0; i < 4; ++i)
        thresholds[i] = level * faktoren[i];
}

bool BlemishClusterSuche3::Ausreisser(double x, const double* thresholds)
{
    return x > thresholds[ObenAbweichung] || x < -thresholds[UntenAbweichung];
}

void BlemishClusterSuche3::MarkierungsDurchlauf()
{
    // Checked before the first sample is read: two start windows must fit
    // into every row, or the windows would reach past it.
    if (height > 0 && cols < 2 * startFenster)
        throw 6;
    for (int r = 0; r < height; ++r) {
        ZeileSetzen(r);
        const int f = ZeilenStartVorwaerts();
        while (pos < segmentLaenge)
            SchrittVorwaerts();
        pos = segmentLaenge - 1;
        const int b = ZeilenStartRueckwaerts();
        if (f + b > cols)
            throw 6;
        while (pos > -1)
            SchrittRueckwaerts();
        static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
    }
}

int BlemishClusterSuche3::StartFenster(bool vorwaerts)
{
    const uint16_t* z = zeile + pos;
    const int len = vorwaerts ? segmentLaenge - pos : pos + 1;
    const int dir = vorwaerts ? 1 : -1;
    const int e = ZweikanalMittelFenster(
        len, [&](int offset) { return int(z[dir * offset]); }, pegelA, pegelB,
        [this] {
            Schwellen(pegelA, schwellenA);
            Schwellen(pegelB, schwellenB);
        },
        [this](double d) { return Ausreisser(d, schwellenA); }, [this](double d) { return Ausreisser(d, schwellenB); });
    pos += dir * (e + 10);
    return e + 10;
}

int BlemishClusterSuche3::ZeilenStartVorwaerts()
{
    return StartFenster(true);
}

int BlemishClusterSuche3::ZeilenStartRueckwaerts()
{
    return StartFenster(false);
}

namespace {

// One pixel of the plain level tracking: mark an outlier, otherwise let a
// pixel inside the tracking band pull the level.
inline void Verfolgen(double v, double& level, double* thresholds, const double* factors, double w, uint8_t& mark)
{
    const double x = v - level;
    if (x > thresholds[BlemishClusterSuche3::ObenAbweichung] || x < -thresholds[BlemishClusterSuche3::UntenAbweichung]) {
        mark = 1;
        return;
    }
    if (x < thresholds[BlemishClusterSuche3::ObenNachfuehrung] && x > -thresholds[BlemishClusterSuche3::UntenNachfuehrung]) {
        level = (1.0 - w) * v + w * level;
        for (int i = 0; i < 4; ++i)
            thresholds[i] = level * factors[i];
    }
}

} // namespace

// The second pixel of a step is skipped when it lies past the segment: with
// an odd width the last step would otherwise touch the next row (or, in the
// last row, memory past the image).
int BlemishClusterSuche3::SchrittVorwaerts()
{
    Verfolgen(zeile[pos], pegelA, schwellenA, faktoren, gewicht, markZeile[pos]);
    ++pos;
    if (pos < segmentLaenge) {
        Verfolgen(zeile[pos], pegelB, schwellenB, faktoren, gewicht, markZeile[pos]);
        ++pos;
    }
    return 1;
}

int BlemishClusterSuche3::SchrittRueckwaerts()
{
    Verfolgen(zeile[pos], pegelA, schwellenA, faktoren, gewicht, markZeile[pos]);
    --pos;
    if (pos > -1) {
        Verfolgen(zeile[pos], pegelB, schwellenB, faktoren, gewicht, markZeile[pos]);
        --pos;
    }
    return 1;
}

int BlemishClusterSuche3::StatistikSchritt()
{
    for (int channel = 0; channel < 2 && pos < segmentLaenge; ++channel, ++pos) {
        double& level = channel == 0 ? pegelA : pegelB;
        double* thresholds = channel == 0 ? schwellenA : schwellenB;
        const double v = zeile[pos];
        const double x = v - level;
        const double divisor = level == 0.0 ? 0.001 : level;
        const double t = (x / divisor + 1.0) * 1000.0;
        // Clamped before the conversion: a value past the int range would
        // make the conversion undefined.
        const int bin = t <= 0.0 ? 0 : t >= double(histBins) ? histBins - 1 : int(t);
        histogramm[bin] += 1;
        if (x > -thresholds[UntenNachfuehrung] && x < thresholds[ObenNachfuehrung]) {
            level = (1.0 - gewicht) * v + gewicht * level;
            Schwellen(level, thresholds);
        }
    }
    return 1;
}

int BlemishClusterSuche3::ClusterPixel(int r, int c)
{
    if (markierung[std::size_t(r) * std::size_t(markStride) + std::size_t(c)] == 0)
        return 1;
    return BereicheVerbinden(r, c);
}

int BlemishClusterSuche3::BereicheVerbinden(int r, int c)
{
    int hits = 0;
    for (int i = 0; i < bereichAnzahl; ++i)
        if (BereichBeruehrt(bereiche[std::size_t(i)], r, c, abstand))
            treffer[std::size_t(hits++)] = i;
    if (hits == 0) {
        // The tables grow with the regions a search really holds open at
        // once, up to their limit: a small frame, or a construction that
        // never searches, does not pay for the largest frames' tables.
        if (std::size_t(bereichAnzahl) == bereiche.size()) {
            const std::size_t n = std::min<std::size_t>(std::max<std::size_t>(2 * bereiche.size(), 64), kMaxBereiche);
            // The hit table first: it must never be shorter than the
            // region table, whichever growth fails.
            treffer.resize(n, 0);
            bereiche.resize(n);
        }
        CBereich& b = bereiche[std::size_t(bereichAnzahl)];
        b.top = r;
        b.left = c;
        b.bottom = r;
        b.right = c;
        // A full table keeps reusing its last slot rather than growing.
        if (++bereichAnzahl == kMaxBereiche)
            bereichAnzahl = kMaxBereiche - 1;
        return 1;
    }
    CBereich& first = bereiche[std::size_t(treffer[0])];
    if (c < first.left)
        first.left = c;
    else if (c > first.right)
        first.right = c;
    if (r < first.top)
        first.top = r;
    else if (r > first.bottom)
        first.bottom = r;
    for (int j = 1; j < hits; ++j) {
        const CBereich& other = bereiche[std::size_t(treffer[std::size_t(j)])];
        first.top = std::min(first.top, other.top);
        first.left = std::min(first.left, other.left);
        first.bottom = std::max(first.bottom, other.bottom);
        first.right = std::max(first.right, other.right);
    }
    // Highest index first, so the region moved into a freed slot is never
    // one that still has to be removed.
    for (int j = hits - 1; j >= 1; --j)
        BereichEntfernen(treffer[std::size_t(j)]);
    return 1;
}

int BlemishClusterSuche3::ClusterZeilenende(int r)
{
    int i = 0;
    while (i < bereichAnzahl) {
        if (bereiche[std::size_t(i)].bottom < r - abstand) {
            BereichAblegen(bereiche[std::size_t(i)]);
            BereichEntfernen(i);
        } else {
            ++i;
        }
    }
    return bereichAnzahl;
}

void BlemishClusterSuche3::BereichAblegen(const CBereich& region, int rowOffset, int columnOffset)
{
    const int vorher = cluster->count;
    if (cluster->BereichVerschobenAnhaengen(region, markierung.get(), markStride, rowOffset, columnOffset) == vorher)
        throw 2;
}

int BlemishClusterSuche3::BereichEntfernen(int i)
{
    if (i < 0 || i >= bereichAnzahl)
        return -1;
    --bereichAnzahl;
    bereiche[std::size_t(i)] = bereiche[std::size_t(bereichAnzahl)];
    return bereichAnzahl;
}

int BlemishClusterSuche3::BereichBeruehrt(const CBereich& b, int r, int c, int dist)
{
    if (c + dist < b.left || r + dist < b.top || b.right < c - dist || b.bottom < r - dist)
        return 0;
    const int r0 = std::max(b.top, r - dist);
    const int r1 = std::min(b.bottom, r + dist);
    const int c0 = std::max(b.left, c - dist);
    const int c1 = std::min(b.right, c + dist);
    for (int y = r0; y <= r1; ++y) {
        const uint8_t* m = markierung.get() + std::size_t(y) * std::size_t(markStride);
        for (int x = c0; x <= c1; ++x)
            if (m[x] != 0)
                return 1;
    }
    return 0;
}

int BlemishClusterSuche3::AbstaendeSetzen()
{
    for (int& a : richtungsAbstand)
        a = abstand;
    return 1;
}

int BlemishClusterSuche3::AbstaendeAngleichen()
{
    return AbstaendeSetzen();
}

int BlemishClusterSuche3::SetzeParameter(const int*, const double* doubles)
{
    for (int i = 0; i < 4; ++i)
        faktoren[i] = doubles[2 + i] * 0.01;
    return 1;
}

int BlemishClusterSuche3::HoleParameter(int*, double* doubles)
{
    for (int i = 0; i < 4; ++i)
        doubles[2 + i] = faktoren[i] * 100.0;
    return 1;
}

namespace {
[[nodiscard]] int Einheiten(long long n, int divisor)
{
    return divisor > 0 ? int(n / divisor) : 0;
}
} // namespace

int BlemishClusterSuche3::AufwandSchaetzen(int a, int b)
{
    return 2 * Einheiten((long long)a * b, markierungsTeiler);
}

int BlemishClusterSuche3::ExtraktionenAusfuehren()
{
    cluster->PunkteAbtrennen(*punkte, markierung.get(), markStride);
    cluster->SpaltenAbtrennen(*spalten, markierung.get(), markStride);
    cluster->ZeilenAbtrennen(*zeilen, markierung.get(), markStride);
    cluster->DoppelspaltenAbtrennen(*doppelspalten, markierung.get(), markStride);
    return 1;
}

void BlemishClusterSuche3::ZaehlerSetzen()
{
    list->pointCount = punkte->count;
    list->columnDefectCount = spalten->count;
    list->rowDefectCount = zeilen->count;
    list->clusterCount = cluster->count;
    list->doubleColumnCount = doppelspalten->count;
}

int BlemishClusterSuche3::RegionenDurchlauf(bool mitUeberwachung)
{
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c)
            ClusterPixel(originRow + r, originColumn + c);
        ClusterZeilenende(originRow + r + 1);
        ExtraktionenAusfuehren();
        if (mitUeberwachung)
            static_cast<void>(ueberwachung->Schritt(cols));  // an abort arrives thrown
    }
    for (int i = 0; i < bereichAnzahl; ++i)
        BereichAblegen(bereiche[std::size_t(i)]);
    bereichAnzahl = 0;
    ExtraktionenAusfuehren();
    ZaehlerSetzen();
    return 1;
}
