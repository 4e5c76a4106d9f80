/*
 * Measures the shift between two grey images one axis at a time. A linear edge pixel counts only
 * for the axis where its gradient is larger, and the mean of brightness change over gradient is
 * that axis's shift. A single pair of frames and a whole scan both go through AchsenVerschiebung,
 * which needs the work images loaded and the threshold set, and leaves its result in shiftX and
 * shiftY.
 */
#include "DistanceScanImage005.h"

#include <cmath>
#include <cstdlib>
#include <new>

int DistanceScanImage005::AchsenVerschiebung()
{
    // Cleared first, so that a run ending with 9 does not leave the previous pair's shift behind.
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
            const double g2 = gx * gx + gy * gy;
            if (int(g2) <= gradientThreshold)
                continue;
            const int m = int(std::sqrt(g2));
            const double tol = m * linearity * 0.001;
            const int h = std::abs(((int(p[-1]) + int(p[1])) >> 1) - int(p[0]));
            const int v = std::abs(((int(p[-C]) + int(p[C])) >> 1) - int(p[0]));
            if (!(h < tol && v < tol))
                continue;
            const double d = B.data[i] * k - A.data[i];
            // Dividing by the signed component makes opposite edges agree: 8 over 20 and -8 over
            // -20 both give 0.4. The divisor is not zero, as the tolerance test drops magnitudes
            // that truncate to 0.
            if (std::fabs(gx) >= std::fabs(gy)) {
                ++nx;
                sx += d / gx;
            } else {
                ++ny;
                sy += d / gy;
            }
        }
    // Both axes need more than minBinCount pixels, so an image with edges across one axis only
    // ends with 9.
    if (nx > minBinCount) {
        shiftX = sx / double(nx);
        if (ny > minBinCount) {
            shiftY = sy / double(ny);
            return 0;
        }
    }
    throw 9;
}

int DistanceScanImage005::BildAbstand(CBereich_Offset* r, CI2Matrix* raw1, CI2Matrix* raw2, double* outX,
                                      double* outY)
{
    try {
        if (!distanzscan::BereichImBild(*r, raw1) || !distanzscan::BereichImBild(*r, raw2))
            throw 8;
        region = r;
        AllokiereArbeitsbilder();
        rowStartImage = 0;
        LadeGrau(raw1, 0);
        SchwellenKalibrierung();
        imageA = 0;
        imageB = 1;
        LadeGrau(raw2, 1);
        AchsenVerschiebung();
        *outX = shiftX;
        *outY = shiftY;
    } catch (const std::bad_alloc&) {
        FreigabeSpeicher();
        throw 2;
    } catch (int) {
        FreigabeSpeicher();
        throw;
    }
    FreigabeSpeicher();
    return 0;
}

int DistanceScanImage005::PositionsKorrektur(CBereich_Offset* r, int c, int n, CI2Matrix* rawImages,
                                             GitterPunkt* t, GitterPunkt* m, double* meansOut)
{
    try {
        ScanLauf(r, c, n, rawImages, t, m, meansOut, [](DistanceScanImage002& s) {
            static_cast<DistanceScanImage005&>(s).AchsenVerschiebung();
            s.LogSchritt("AchsenVerschiebung");
        });
    } catch (const std::bad_alloc&) {
        FreigabeSpeicher();
        throw 2;
    } catch (int) {
        FreigabeSpeicher();
        throw;
    }
    FreigabeSpeicher();
    return 0;
}
