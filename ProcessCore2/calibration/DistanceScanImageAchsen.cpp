/*
 * Measures the shift between two images from their edge pixels, with a separate gradient threshold
 * for x and y. The calibration comes first: it picks both thresholds from histograms of one work
 * image, and the marking and the shift measurement then read them. In all three steps a pixel
 * belongs to the axis of its larger gradient component, with ties going to x, and must pass the
 * linearity test. Failures leave as thrown int codes.
 */
#include "DistanceScanImageAchsen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

int DistanceScanImageAchsen::AchsenSchwellenKalibrierung()
{
    std::vector<int> hx, hy;
    try {
        hx.assign(distanzscan::HistogrammBins(bins), 0);
        hy.assign(distanzscan::HistogrammBins(bins), 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    const CI2Matrix& img = *work[rowStartImage];
    const int R = img.rows, C = img.columns;
    int topX = 0, topY = 0;
    for (int y = 1; y < R - 1; ++y)
        for (int x = 1; x < C - 1; ++x) {
            const uint16_t* p = img.data + std::size_t(y) * std::size_t(C) + std::size_t(x);
            const distanzscan::Gradient g = distanzscan::GradientBei(p, C);
            if (!distanzscan::Linear(p, C, distanzscan::LinearToleranz(g.m, linearity)))
                continue;
            const int ax = std::abs(g.gx), ay = std::abs(g.gy);
            if (ax < ay) {
                const int b = std::min(ay, bins - 1);
                ++hy[std::size_t(b)];
                topY = std::max(topY, b);
            } else {
                const int b = std::min(ax, bins - 1);
                ++hx[std::size_t(b)];
                topX = std::max(topX, b);
            }
        }
    const int t = edgeCount / 2;
    // Adds bins from the strongest down until t pixels are reached and returns the bin below the
    // last one added, which suits the strict comparison used later. With t = 7 and counts 3, 4, 5
    // in bins 10, 9, 8 the sum reaches 7 after bin 9 and the threshold is 8.
    auto schwelle = [&](const std::vector<int>& h, int top, long long& sum) {
        sum = h[std::size_t(top)];
        int i = top - 1;
        while (i > 0 && sum < t) {
            sum += h[std::size_t(i)];
            --i;
        }
        return i;
    };
    long long sx = 0, sy = 0;
    thresholdX = schwelle(hx, topX, sx);
    thresholdY = schwelle(hy, topY, sy);
    // Both thresholds are already stored here, so after a 9 the members hold the new values.
    if (sx < t || sy < t)
        throw 9;
    return 0;
}

int DistanceScanImageAchsen::MarkiereAchsen()
{
    if (!distanzscan::GleichGross(work[imageA], work[imageB]))
        throw 8;
    const CI2Matrix& A = *work[imageA];
    CI2Matrix& B = *work[imageB];
    const int R = A.rows, C = A.columns;
    for (int y = 1; y < R - 1; ++y)
        std::fill(B.data + std::size_t(y) * std::size_t(C) + 1, B.data + std::size_t(y) * std::size_t(C) + C - 1, 0);
    int count = 0;
    for (int y = 1; y < R - 1; ++y)
        for (int x = 1; x < C - 1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(C) + std::size_t(x);
            const distanzscan::Gradient g = distanzscan::GradientBei(A.data + i, C);
            const int ax = std::abs(g.gx), ay = std::abs(g.gy);
            const bool yDominant = ax < ay;
            if ((yDominant ? ay <= thresholdY : ax <= thresholdX) ||
                !distanzscan::Linear(A.data + i, C, distanzscan::LinearToleranz(g.m, linearity)))
                continue;
            // The mark tells the axes apart: bins / 2 for y, bins for x.
            B.data[i] = uint16_t(yDominant ? bins / 2 : bins);
            ++count;
        }
    return count;
}

int DistanceScanImageAchsen::AchsenVerschiebungMitSchwellen()
{
    shiftX = shiftY = 0;
    const CI2Matrix& A = *work[imageA];
    const CI2Matrix& B = *work[imageB];
    const int R = A.rows, C = A.columns;
    const double k = Helligkeitsverhaeltnis();
    long long nx = 0, ny = 0;
    double sx = 0, sy = 0;
    for (int y = 1; y < R - 1; ++y)
        for (int x = 1; x < C - 1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(C) + std::size_t(x);
            const uint16_t* p = A.data + i;
            const double gx = (int(p[1]) - int(p[-1])) * 0.5, gy = (int(p[C]) - int(p[-C])) * 0.5;
            const int ax = int(std::fabs(gx)), ay = int(std::fabs(gy));
            const bool yDominant = ax < ay;
            if (yDominant ? ay <= thresholdY : ax <= thresholdX)
                continue;
            // Half differences of 16-bit pixels truncate to at most 32767, so the two squares add
            // up to at most 2147352578 and still fit an int.
            const int tol = distanzscan::LinearToleranz(int(std::sqrt(double(ax * ax + ay * ay))), linearity);
            if (!distanzscan::Linear(p, C, tol))
                continue;
            // k scales B before the comparison. Where A rises by 10 per pixel and the scaled B
            // reads 20 less, the vote is -2.
            const double d = B.data[i] * k - A.data[i];
            if (yDominant) {
                ++ny;
                sy += d / gy;
            } else {
                ++nx;
                sx += d / gx;
            }
        }
    // shiftX is set before y is tested, so a 9 can leave shiftX measured and shiftY at 0.
    if (nx > minBinCount) {
        shiftX = sx / double(nx);
        if (ny > minBinCount) {
            shiftY = sy / double(ny);
            return 0;
        }
    }
    throw 9;
}
