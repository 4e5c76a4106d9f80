/*
 * Walks a grid of tiles row by row and chains their measured shifts into pixel positions. ScanLauf
 * loads one tile at a time into a small rotating set of grey images and calls the supplied
 * measuring function for the pair imageA and imageB; afterwards the calibration chosen by variant
 * works on the whole grid. A separate entry, BerechneRichtungsbild, codes the edge directions of
 * one frame into caller images. Both paths take their gradient threshold from
 * SchwellenKalibrierung and report failures by throwing int codes. The work slots, the image
 * indices and the region are shared state and must be set before the helpers run.
 */
#include "DistanceScanImage002.h"

#include "AblaufUeberwachung.h"
#include "CTimeTable.h"
#include "KleineBildKernel.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace distanzscan {

// The centre is given relative to the plot middle, and the radius is its distance from there, so
// the circle passes through the middle. The line is the diameter from the middle to twice the
// centre. With nurLeere set, pixels already in use are kept.
void ZeichneKreisUndLinie(CI2Matrix& plot, double cx, double cy, bool nurLeere)
{
    const int R = plot.rows, K = plot.columns;
    auto setze = [&](double x, double y) {
        const int c = int(x), r = int(y);
        if (r < 0 || r >= R || c < 0 || c >= K)
            return;
        uint16_t& v = plot.data[std::size_t(r) * std::size_t(K) + std::size_t(c)];
        if (!nurLeere || v == 0)
            v = 1000;
    };
    const double radius = std::sqrt(cx * cx + cy * cy);
    // One point per degree, so a circle with a radius above about 57 pixels appears dotted.
    for (int i = 0; i < 360; ++i) {
        const double w = i * 0.01745327777777778;
        setze(K / 2 + cx + radius * std::cos(w), R / 2 + cy + radius * std::sin(w));
    }
    for (int i = 0; i <= 20; ++i)
        setze(K / 2 + 2 * cx * i / 20.0, R / 2 + 2 * cy * i / 20.0);
}

} // namespace distanzscan

DistanceScanImage002::DistanceScanImage002(RalixInterpolationsInterface* f, bool owns)
    : timeTable(std::make_unique<CTimeTable>()), facade(f), ownsFacade(owns)
{
    if (!facade) {
        facade = ErzeugeRalixInterpolationsInterface1(65535);
        ownsFacade = true;
    }
}

DistanceScanImage002::~DistanceScanImage002()
{
    // Frees the object's own buffers and not those behind work, which may point to caller images.
    for (CI2Matrix& m : own)
        std::free(m.data);
    if (ownsFacade)
        delete facade;
}

void DistanceScanImage002::AllokiereArbeitsbilder()
{
    // Reads region, rows and cols, so these must be set before the call.
    pointCount = rows * cols;
    const int r = region->bottom - region->top + 1, c = region->right - region->left + 1;
    for (int i = 0; i < workImageCount; ++i) {
        work[i] = &own[i];
        if (own[i].Allokieren(r, c) != 0 || (own[i].data == nullptr && own[i].Pixels() > 0)) {
            // Unlike its namesake in DistanceScanImage001, this method throws its failure code
            // instead of returning it.
            FreigabeSpeicher();
            throw 2;
        }
    }
    minDifference = -bins;
}

void DistanceScanImage002::FreigabeSpeicher()
{
    for (int i = 0; i < 3; ++i) {
        std::free(own[i].data);
        own[i] = CI2Matrix{};
        // Pointing the slot back to the own image also undoes an earlier SetzeArbeitsbilder.
        work[i] = &own[i];
    }
}

// Puts caller images into slots 0 and 1 without taking ownership; the own buffers are left as they
// are.
void DistanceScanImage002::SetzeArbeitsbilder(CI2Matrix* image0, CI2Matrix* image1)
{
    work[0] = image0;
    work[1] = image1;
    minDifference = -bins;
}

int DistanceScanImage002::BeendeLauf() { return 0; }

// Gives the first tile its starting pixel position, from which the scan derives the others. Later
// tiles have their pixel position overwritten as they are measured.
void DistanceScanImage002::UebernehmeSollPositionen()
{
    std::copy(target, target + std::size_t(cols) * std::size_t(rows), measured);
}

int DistanceScanImage002::BerechnePixelPositionen()
{
    std::unique_ptr<PixelPosKalibrierung000> k;
    switch (variant) {
    case 1:
        k = std::make_unique<PixelPosKalibrierung001>(minX, maxX, minY, maxY);
        break;
    case 2:
        k = std::make_unique<PixelPosKalibrierung002>(minX, maxX, minY, maxY);
        break;
    case 3:
        k = std::make_unique<PixelPosKalibrierung003>(minX, maxX, minY, maxY);
        break;
    default:
        // Any variant outside 1 to 3 ends up here and is not refused.
        k = std::make_unique<PixelPosKalibrierung000>(minX, maxX, minY, maxY);
    }
    k->Berechne(cols, rows, measured, target);
    return 0;
}

// Sets gradientThreshold from the image in slot rowStartImage, which must already be loaded. It
// counts interior pixels that pass the linearity test and sums their magnitudes from the strongest
// bin down. With edgeCount 500, 200 pixels in top bin 30 and 350 in bin 29, the sum reaches 550, g
// becomes 28 and the threshold 784.
void DistanceScanImage002::SchwellenKalibrierung()
{
    std::vector<int> h;
    try {
        h.assign(distanzscan::HistogrammBins(bins), 0);
    } catch (const std::bad_alloc&) {
        // Translated because the callers' handlers deal in int codes.
        throw 2;
    }
    const CI2Matrix& img = *work[rowStartImage];
    const int R = img.rows, C = img.columns;
    int top = 0;
    for (int y = 1; y < R - 1; ++y)
        for (int x = 1; x < C - 1; ++x) {
            const uint16_t* p = img.data + std::size_t(y) * std::size_t(C) + std::size_t(x);
            const distanzscan::Gradient g = distanzscan::GradientBei(p, C);
            if (!distanzscan::Linear(p, C, distanzscan::LinearToleranz(g.m, linearity)))
                continue;
            const int b = std::min(g.m, bins - 1);
            ++h[std::size_t(b)];
            top = std::max(top, b);
        }
    long long sum = h[std::size_t(top)];
    int g = 0;
    if (top < 2) {
        g = top - 1;
    } else {
        for (int i = top - 1; i >= 1; --i) {
            if (sum >= edgeCount) {
                g = i;
                break;
            }
            sum += h[std::size_t(i)];
        }
    }
    gradientThreshold = g * g;
    // Tests the sum and not g, since g may be 0 with enough edges found when bin 1 was the one
    // that completed the count.
    if (sum < edgeCount)
        throw 9;
}

// Maps the smaller direction component, about -0.7071 to 0.7071, onto 0 to 2 * scale with zero in
// the middle. For scale 100, 0 gives 100, 0.5 gives 170 and 0.7071 gives 199.
int DistanceScanImage002::RichtungsWert(double value, int scale)
{
    // The factor is a touch below sqrt(2) so that +-0.7071 stay inside.
    const int v = scale - int(scale * value * -1.4142131247463254);
    // The gradient magnitude is a whole number, so the ratio passed in can exceed its exact value
    // and leave the range.
    return std::clamp(v, 0, 2 * scale);
}

// Writes a direction code from 0 to 800 for each edge pixel and returns their number. Four sectors
// of 200 follow the dominant component and its sign: a gradient along +x gives 100, +y 300, -x 500
// and -y 700. Other interior pixels become 0.
int DistanceScanImage002::MarkiereRichtungen()
{
    if (!distanzscan::GleichGross(work[imageA], work[imageB]))
        throw 8;
    const CI2Matrix& A = *work[imageA];
    CI2Matrix& B = *work[imageB];
    const int R = A.rows, C = A.columns;
    // Just the interior is cleared; the one-pixel border of the target image is not written at
    // all.
    for (int y = 1; y < R - 1; ++y)
        std::fill(B.data + std::size_t(y) * std::size_t(C) + 1, B.data + std::size_t(y) * std::size_t(C) + C - 1, 0);
    int count = 0;
    for (int y = 1; y < R - 1; ++y)
        for (int x = 1; x < C - 1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(C) + std::size_t(x);
            const distanzscan::Gradient g = distanzscan::GradientBei(A.data + i, C);
            if (g.g2 <= gradientThreshold || !distanzscan::Linear(A.data + i, C, distanzscan::LinearToleranz(g.m, linearity)))
                continue;
            const double cx = double(g.gx) / g.m, cy = double(g.gy) / g.m;
            int code;
            if (std::abs(g.gx) >= std::abs(g.gy))
                code = RichtungsWert(cy, 100) + (cx >= 0 ? 0 : 400);
            else
                code = RichtungsWert(cx, 100) + (cy >= 0 ? 200 : 600);
            B.data[i] = uint16_t(code);
            ++count;
        }
    return count;
}

void DistanceScanImage002::LadeGrau(CI2Matrix* rawImage, int w)
{
    if (!distanzscan::BereichImBild(*region, rawImage))
        throw 8;
    // A refused conversion leaves the grey image unwritten: nothing to measure.
    if (const int status = facade->GruenInterpolationBereich(2133, region, rawImage, work[w]); status != 0)
        throw status;
    // A mean of -1 marks an image without pixels; Helligkeitsverhaeltnis then falls back to 1.
    double mean = -1.0;
    if (work[w]->Pixels() > 0)
        PixelMittelwert(*work[w], &mean, int(work[w]->Pixels()));
    means[w] = mean;
}

// Returns the number of marked pixels. Failures reach the caller as a thrown int, after BeendeLauf
// has run. The work slots still point to the caller's images afterwards, until the next allocation
// or release resets them.
int DistanceScanImage002::BerechneRichtungsbild(CBereich_Offset* r, CI2Matrix* rawImage, CI2Matrix* grey,
                                                CI2Matrix* direction)
{
    try {
        region = r;
        SetzeArbeitsbilder(grey, direction);
        // SchwellenKalibrierung reads slot rowStartImage, and MarkiereRichtungen reads imageA and
        // writes imageB, so the indices must match the two slots just set.
        rowStartImage = imageA = 0;
        imageB = 1;
        // Both caller images are checked before the grey image is written.
        if (!distanzscan::BereichImBild(*region, rawImage) || !distanzscan::GleichGross(grey, direction))
            throw 8;
        if (const int status = facade->GruenInterpolationBereich(2133, region, rawImage, work[0]); status != 0)
            throw status;
        SchwellenKalibrierung();
        const int n = MarkiereRichtungen();
        BeendeLauf();
        return n;
    } catch (int code) {
        BeendeLauf();
        throw;
    }
}

int DistanceScanImage002::AnzahlSchritte(int c, int r)
{
    // A grid too large to count is refused by the scan; the count saturates.
    const long long punkte = std::clamp<long long>((long long)c * r, INT_MIN, INT_MAX);
    // A 4 by 3 grid gives 38 steps: one for the start, two for loading each of 12 tiles, one for
    // the threshold and one for the end, which leaves 11, one per measured pair. A new LogSchritt
    // in the scan has to be counted here too.
    return int(std::clamp<long long>(3 * punkte + 2, INT_MIN, INT_MAX));
}

void DistanceScanImage002::LogText(const char* text)
{
    char buf[300];
    // Without a region the entry shows a size of 0 by 0.
    const int r = region ? region->bottom - region->top + 1 : 0;
    const int c = region ? region->right - region->left + 1 : 0;
    std::snprintf(buf, sizeof buf, "%s : %d %d %d %d ", text, r, c, 0, 0);
    static_cast<void>(timeTable->AddEntry(stepCounter++, buf));  // a full log drops entries; never fails
}

void DistanceScanImage002::LogSchritt(const char* text)
{
    // The entry is made before the monitor is told, so a step that ends in an abort is still in
    // the log.
    LogText(text);
    if (monitor)
        static_cast<void>(monitor->Schritt(1));  // an abort arrives thrown
}

void DistanceScanImage002::StarteLauf(const char* text)
{
    if (monitor)
        static_cast<void>(monitor->SetTeiler(1));  // takes any divisor
    // The reset has to come before the first step, or it would wipe the start entry.
    static_cast<void>(timeTable->Reset());  // cannot fail
    LogSchritt(text);
}

int DistanceScanImage002::SetAblaufUeberwachung(AblaufUeberwachung* m)
{
    // The monitor is not owned and must outlive its use here; null switches the reports off.
    monitor = m;
    return 1;
}

// Expects 7 ints and 4 doubles and stores them without a range check. The order must match
// GetParameter.
int DistanceScanImage002::SetParameter(const int* i, const double* d)
{
    linearity = i[0];
    edgeCount = i[1];
    minBinCount = i[2];
    spare = i[3];
    variant = i[4];
    halfWindow = i[5];
    // One value feeds both modes, while GetParameter reports fitMode alone.
    fitMode = scanFitMode = i[6];
    minX = d[0];
    maxX = d[1];
    minY = d[2];
    maxY = d[3];
    return 1;
}

int DistanceScanImage002::GetParameter(int* i, double* d)
{
    i[0] = linearity;
    i[1] = edgeCount;
    i[2] = minBinCount;
    i[3] = spare;
    i[4] = variant;
    i[5] = halfWindow;
    i[6] = fitMode;
    d[0] = minX;
    d[1] = maxX;
    d[2] = minY;
    d[3] = maxY;
    return 1;
}

void DistanceScanImage002::LadePunkt(int point, int w, double* meansOut)
{
    LadeGrau(&raw[point], w);
    LogSchritt("BayermaskenInterpolationGruen");
    if (meansOut)
        meansOut[point] = means[w];
    LogSchritt("BildMittelwert");
}

double DistanceScanImage002::Helligkeitsverhaeltnis() const
{
    // The negated comparison also catches NaN, besides zero and the -1 marker, so the division
    // below has a positive divisor.
    if (!(means[imageA] > 0) || !(means[imageB] > 0))
        return 1.0;
    return means[imageA] / means[imageB];
}

// Measures each tile against its left neighbour and each row's first tile against the first tile
// of the row above. The measuring function must leave its result in shiftX and shiftY. Caller
// arrays are kept as pointers, and measured is overwritten with a copy of target before the first
// measurement.
void DistanceScanImage002::ScanLauf(CBereich_Offset* r, int c, int n, CI2Matrix* rawImages, GitterPunkt* t,
                                    GitterPunkt* m, double* meansOut, void (*messen)(DistanceScanImage002&))
{
    // A one-point row would spend its only point on both the row step and
    // the link to the next row.
    // The step count of a grid is 3 per point and has to fit an int.
    if (c < 2 || n < 1 || (long long)c * n > (INT_MAX - 2) / 3)
        throw 9;
    // Every frame is checked before the grids are touched.
    for (long long i = 0; i < (long long)c * n; ++i)
        if (!distanzscan::BereichImBild(*r, &rawImages[i]))
            throw 8;
    region = r;
    cols = c;
    rows = n;
    raw = rawImages;
    target = t;
    measured = m;
    StarteLauf("Start PositionsKorrektur");
    AllokiereArbeitsbilder();
    UebernehmeSollPositionen();
    rowStartImage = 0;
    lastRowStart = 0;
    LadePunkt(0, 0, meansOut);
    firstMean = means[0];
    currentPoint = 1;
    // The threshold comes from the first tile and stays in force for the whole grid.
    SchwellenKalibrierung();
    LogSchritt("SchwellenKalibrierung");
    // Loads the next tile into imageB, measures it against imageA and chains its position to tile
    // von. A predecessor at 500 with shiftX -120 puts the new tile at 620.
    auto schritt = [&](int von) {
        LadePunkt(currentPoint, imageB, meansOut);
        currentMean = means[imageB];
        messen(*this);
        measured[currentPoint].PixelX = measured[von].PixelX - shiftX;
        measured[currentPoint].PixelY = measured[von].PixelY - shiftY;
        ++currentPoint;
    };
    for (int row = 0; row < rows; ++row) {
        imageA = rowStartImage;
        imageB = (imageA + 1) % workImageCount;
        schritt(currentPoint - 1);
        imageA = imageB;
        imageB = (imageB + 1) % workImageCount;
        for (int j = 2; j < cols; ++j) {
            schritt(currentPoint - 1);
            // The tile just loaded becomes the reference and the older image is overwritten next.
            // The row's first image is not part of this swap, because the next row start still
            // needs it.
            std::swap(imageA, imageB);
        }
        // True after the last row, which has no row below to link to.
        if (currentPoint >= rows * cols)
            continue;
        imageA = rowStartImage;
        // The previous row start is saved before it is replaced. With 3 columns and 2 rows, tile 3
        // is measured against tile 0, and lastRowStart becomes 3.
        const int oben = lastRowStart;
        lastRowStart = currentPoint;
        schritt(oben);
        // The new row's first tile was loaded into imageB, so that slot is the one to preserve
        // during the next row.
        rowStartImage = imageB;
    }
    // Needs the complete chain of measured positions, so it cannot move into the loop.
    BerechnePixelPositionen();
    LogSchritt("BerechnePosAbsolut");
}
