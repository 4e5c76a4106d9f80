#pragma once

#include "PixelPosKalibrierung.h"
#include "CBereich.h"
#include "CI2Matrix.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

class AblaufUeberwachung;
class CTimeTable;
class RalixInterpolationsInterface;

// Shared terms of the distance scans: interior pixels only; integer
// gradients gx = (r - l) / 2, gy = (d - u) / 2, g2 = gx^2 + gy^2,
// m = trunc(sqrt(g2)); a pixel is linear when both second differences stay
// below m x linearity / 1000. Where the image is locally linear the
// brightness change between two frames divided by the gradient is the
// displacement along the gradient.
namespace distanzscan {
struct Gradient {
    int gx, gy, g2, m;
};
// Largest magnitude GradientBei can give on 16-bit samples: half
// differences of at most 32767 on both axes.
constexpr int kGroessterGradient = 46341;
// Bins of a threshold histogram of 'bins' bins: magnitudes above the last
// are counted in it, so bins beyond the largest magnitude stay empty and
// are not held.
inline std::size_t HistogrammBins(int bins)
{
    return std::size_t(bins < 1 ? 1 : bins > kGroessterGradient + 1 ? kGroessterGradient + 1 : bins);
}
inline Gradient GradientBei(const uint16_t* p, int stride)
{
    const int l = p[-1], r = p[1], u = p[-stride], d = p[stride];
    Gradient g;
    g.gx = (r - l) / 2;
    g.gy = (d - u) / 2;
    g.g2 = g.gx * g.gx + g.gy * g.gy;
    g.m = int(std::sqrt(double(g.g2)));
    return g;
}
// The linearity tolerance of a gradient magnitude: m x linearity / 1000,
// held in int for any linearity a setting gives.
[[nodiscard]] inline int LinearToleranz(int m, int linearity)
{
    const long long t = (long long)m * linearity / 1000;
    return int(t > INT_MAX ? INT_MAX : t < INT_MIN ? INT_MIN : t);
}
// Second differences against a tolerance; a flat pixel (tol 0) never passes.
inline bool Linear(const uint16_t* p, int stride, int tol)
{
    const int c = p[0];
    const int h = ((int(p[-1]) + int(p[1])) >> 1) - c;
    const int v = ((int(p[-stride]) + int(p[stride])) >> 1) - c;
    return (h < 0 ? -h : h) < tol && (v < 0 ? -v : v) < tol;
}
// Least-squares circle through the origin, x^2 + y^2 = 2px + 2qy; false
// when the points do not span a circle.
struct KreisSummen {
    double Sxx = 0, Syy = 0, Sxy = 0, Rx = 0, Ry = 0;
    void Add(double x, double y)
    {
        const double r2 = x * x + y * y;
        Sxx += x * x;
        Syy += y * y;
        Sxy += x * y;
        Rx += x * r2;
        Ry += y * r2;
    }
    [[nodiscard]] bool Mitte(double* p, double* q) const
    {
        const double D = 4 * Sxx * Syy - 4 * Sxy * Sxy;
        if (!(D > 0))
            return false;
        *p = (2 * Syy * Rx - 2 * Sxy * Ry) / D;
        *q = (2 * Sxx * Ry - 2 * Sxy * Rx) / D;
        return true;
    }
};
// The circle of a fitted centre and the line from the plot centre to the
// far end of the diameter; points outside the plot are skipped.
void ZeichneKreisUndLinie(CI2Matrix& plot, double cx, double cy, bool nurLeere);
// The scans measure only what the caller's frame holds: the green
// interpolation mirrors a region that reaches a little past the frame, and
// a shift measured on mirrored samples is a wrong one.
[[nodiscard]] inline bool BereichImBild(const CBereich& b, const CI2Matrix* m)
{
    return m && m->data && b.top >= 0 && b.left >= 0 && b.top <= b.bottom && b.left <= b.right &&
           b.bottom < m->rows && b.right < m->columns;
}
// The direction image is cleared and written at the grey image's rows and
// columns: one of another size would be written past its end.
[[nodiscard]] inline bool GleichGross(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->data && b->data && a->rows == b->rows && a->columns == b->columns;
}
} // namespace distanzscan

// Base of the scan measurements: the scan and its grids, the grey work
// images, the edge threshold, the gradient-direction image and the hand-over
// to the grid calibration. Runs throw int codes: 2 for memory, 9 for too few
// qualifying edge pixels or a singular fit, 8 for a region that is not
// wholly inside a frame, and the green interpolation's code when it refuses.
class DistanceScanImage002 {
public:
    // Without a facade the object makes its own interpolation facade and
    // deletes it again.
    explicit DistanceScanImage002(RalixInterpolationsInterface* facade = nullptr, bool ownsFacade = false);
    virtual ~DistanceScanImage002();
    DistanceScanImage002(const DistanceScanImage002&) = delete;
    DistanceScanImage002& operator=(const DistanceScanImage002&) = delete;

    // Both throw 8, writing nothing, for a direction image that is not the
    // grey image's size (and the run for a region the raw frame does not
    // hold).
    [[nodiscard]] virtual int MarkiereRichtungen();
    virtual int BerechneRichtungsbild(CBereich_Offset* region, CI2Matrix* raw, CI2Matrix* grey, CI2Matrix* direction);
    virtual void AllokiereArbeitsbilder();
    virtual void FreigabeSpeicher();
    virtual void SetzeArbeitsbilder(CI2Matrix* image0, CI2Matrix* image1);
    virtual int BeendeLauf();
    virtual void UebernehmeSollPositionen();
    virtual int BerechnePixelPositionen();
    virtual void SchwellenKalibrierung();
    [[nodiscard]] virtual int RichtungsWert(double value, int scale);
    [[nodiscard]] virtual int AnzahlSchritte(int cols, int rows);
    virtual void LogText(const char* text);
    virtual void LogSchritt(const char* text);
    virtual void StarteLauf(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    virtual int SetParameter(const int* ints, const double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    // Largest gradient magnitude the threshold histogram tells apart; also
    // the mask offset and (negated) the smallest difference counted.
    static constexpr int kStandardBins = 1024;

    int cols = 0;
    int rows = 0;
    CI2Matrix* raw = nullptr;
    GitterPunkt* target = nullptr;
    GitterPunkt* measured = nullptr;
    CBereich_Offset* region = nullptr;
    int pointCount = 0;
    int lastRowStart = 0;
    int currentPoint = 0;
    CI2Matrix* work[3] = {&own[0], &own[1], &own[2]};
    double means[3] = {0, 0, 0};
    int rowStartImage = 0;
    int imageA = 0;
    int imageB = 1;
    int workImageCount = 3;
    int bins = kStandardBins;
    int gradientThreshold = 0;
    int linearity = 100;
    int minDifference = -kStandardBins;
    int edgeCount = 1000;
    int spare = 0;
    int minBinCount = 3;
    int halfWindow = 1;
    double minX = -1e9, maxX = 1e9, minY = -1e9, maxY = 1e9;
    double firstMean = 0;
    double currentMean = 0;
    int variant = 0;
    int fitMode = 0;
    int scanFitMode = 0;
    double shiftX = 0;
    double shiftY = 0;
    AblaufUeberwachung* monitor = nullptr;
    int stepCounter = 0;
    std::unique_ptr<CTimeTable> timeTable;
    RalixInterpolationsInterface* facade = nullptr;
    bool ownsFacade = false;

protected:
    // Region-sized grey image of a raw frame through the facade's green
    // interpolation, and its mean (-1 for an empty image); throws the
    // interpolation's code when it refuses.
    void LadeGrau(CI2Matrix* rawImage, int workIndex);
    // A scan point into a work image, logged, its mean also into meansOut.
    void LadePunkt(int point, int workIndex, double* meansOut);
    // B's samples are scaled by this to A's brightness; 1 when a mean is
    // not positive (an empty or black frame says nothing about brightness).
    double Helligkeitsverhaeltnis() const;
    // The scan walk shared by the scan classes: every point loaded once in
    // grid order, each measured against its left neighbour and each row's
    // first point against the first point of the row above; messen() leaves
    // the shift of image B against image A in shiftX, shiftY. Rows of fewer
    // than two points are refused with 9 before anything is loaded.
    void ScanLauf(CBereich_Offset* region, int cols, int rows, CI2Matrix* raw, GitterPunkt* target,
                  GitterPunkt* measured, double* meansOut, void (*messen)(DistanceScanImage002&));
    // Buffers the object allocated itself; borrowed images are never freed.
    CI2Matrix own[3];
};
