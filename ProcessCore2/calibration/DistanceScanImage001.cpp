/*
 * Measures the shift between two frames, or a gradient threshold from one frame, inside a region.
 * Lauf does the common work: it crops and converts the frames to grey images A and B, turns C into
 * a mask of usable pixels, and then calls the finishing function it was given. GradientenSchwelle,
 * KreisAusgleich and ZeichneVerschiebungsVektoren are such finishers and read A, B and C, which
 * are filled just for the duration of a run. Results leave through the finisher's argument or the
 * plot, status codes through the return value.
 */
#include "DistanceScanImage001.h"

#include "DistanceScanImage002.h"
#include "KastenFilter000.h"
#include "RalixInterpolationsInterface1.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

DistanceScanImage001::DistanceScanImage001(RalixInterpolationsInterface* f, bool owns) : facade(f), ownsFacade(owns)
{
    if (!facade) {
        facade = ErzeugeRalixInterpolationsInterface1(65535);
        ownsFacade = true;
    }
}

DistanceScanImage001::~DistanceScanImage001()
{
    // After a finished run the buffers are already released and this frees null pointers, which
    // has no effect.
    FreigabeSpeicher();
    if (ownsFacade)
        delete facade;
}

int DistanceScanImage001::AllokiereArbeitsbilder()
{
    // Region bounds are inclusive: left 10 and right 19 make 10 columns.
    const int r = region.bottom - region.top + 1, c = region.right - region.left + 1;
    for (CI2Matrix* m : {&A, &B, &C})
        if (m->Allokieren(r, c) != 0 || (!m->data && m->Pixels() > 0)) {
            // One failed allocation releases all three images, so no partly allocated set is left
            // behind.
            FreigabeSpeicher();
            return 2;
        }
    return 0;
}

int DistanceScanImage001::FreigabeSpeicher()
{
    for (CI2Matrix* m : {&A, &B, &C}) {
        std::free(m->data);
        *m = CI2Matrix{};
    }
    return 0;
}

// Steps must keep this order: the region check guards the conversion, the mask needs grey image A,
// and the finisher needs the mask. Once the images are allocated, each way out releases them. A
// null r2 means a single-frame run, in which B is allocated but not filled, so its finisher must
// not read B.
int DistanceScanImage001::Lauf(CBereich_Offset* r, CI2Matrix* r1, CI2Matrix* r2,
                               int (*abschluss)(DistanceScanImage001&, void*), void* arg)
{
    region = *r;
    raw1 = r1;
    raw2 = r2;
    if (!distanzscan::BereichImBild(region, raw1) || (raw2 && !distanzscan::BereichImBild(region, raw2)))
        return 8;
    if (const int s = AllokiereArbeitsbilder(); s != 0)
        return s;
    // A refused conversion leaves the grey images unwritten: nothing to measure.
    int status = facade->GruenInterpolationBereich(2133, &region, raw1, &A);
    if (status == 0 && raw2)
        status = facade->GruenInterpolationBereich(2133, &region, raw2, &B);
    if (status != 0) {
        FreigabeSpeicher();
        return status;
    }
    KastenFilter000 box;
    // Without its box mean the mask would be read unwritten.
    if (const int s = box.Filterung(boxRadius, &A, &C); s != 0) {
        FreigabeSpeicher();
        return s;
    }
    const std::size_t n = A.Pixels();
    for (std::size_t i = 0; i < n; ++i) {
        // C changes here from box mean to mask, in place. The offset by bins turns the test into A
        // >= C without negative values: with bins 1024, pixel 500 over mean 500 gives 1024 and is
        // selected, 499 gives 1023 and is not.
        const int v = std::clamp(int(A.data[i]) + bins - int(C.data[i]), 0, 65535);
        C.data[i] = v >= bins ? 1 : 0;
    }
    // Exceptions of these two kinds become status codes here, so that the release below still
    // happens.
    try {
        status = abschluss(*this, arg);
    } catch (const std::bad_alloc&) {
        status = 2;
    } catch (int code) {
        status = code;
    }
    FreigabeSpeicher();
    return status;
}

// Builds a histogram of gradient magnitudes over the masked pixels and sums it from the strongest
// bin down until edgeCount is reached. The threshold is one below the last bin counted: with
// edgeCount 1000, 400 pixels in top bin 50 and 700 in bin 49, the sum is 1100 and g is 48, squared
// 2304. If the bins run out first, g stays 0.
int DistanceScanImage001::GradientenSchwelle(int* squaredMagnitude)
{
    std::vector<int> h(distanzscan::HistogrammBins(bins), 0);
    const int R = A.rows, K = A.columns;
    int top = 0;
    for (int y = 1; y < R - 1; ++y)
        for (int x = 1; x < K - 1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(K) + std::size_t(x);
            if (!C.data[i])
                continue;
            // Magnitudes beyond the histogram are collected in its last bin.
            const int b = std::min(distanzscan::GradientBei(A.data + i, K).m, bins - 1);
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
    *squaredMagnitude = g * g;
    return 0;
}

// Calls f(x, y) with the normal displacement of every selected pixel. The
// plot takes the linearity as an absolute tolerance, the shift per mille.
template <class F>
void DistanceScanImage001::Vektoren(bool promille, F&& f) const
{
    const int R = A.rows, K = A.columns;
    for (int y = 1; y < R - 1; ++y)
        for (int x = 1; x < K - 1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(K) + std::size_t(x);
            if (!C.data[i])
                continue;
            const distanzscan::Gradient g = distanzscan::GradientBei(A.data + i, K);
            if (g.g2 <= minSquaredGradient)
                continue;
            if (!distanzscan::Linear(A.data + i, K, promille ? distanzscan::LinearToleranz(g.m, linearity) : linearity))
                continue;
            const int d = int(B.data[i]) - int(A.data[i]);
            if (d <= minDifference)
                continue;
            // Brightness difference times gradient over squared gradient gives the displacement
            // along the edge normal. With d 20, gx 10, gy 0 and g2 100 it is (2, 0).
            f(double(d) * g.gx / g.g2, double(d) * g.gy / g.g2);
        }
}

int DistanceScanImage001::KreisAusgleich(double* shiftX, double* shiftY)
{
    // The fitted centre is half the diameter, hence the factor 2 below; the shift is the negated
    // diameter. Centre (0.5, -1) gives shift (-1, 2). On result 9 the outputs stay untouched.
    distanzscan::KreisSummen s;
    Vektoren(true, [&](double x, double y) { s.Add(x, y); });
    double p, q;
    if (!s.Mitte(&p, &q))
        return 9;
    *shiftX = -2 * p;
    *shiftY = -2 * q;
    return 0;
}

int DistanceScanImage001::ZeichneVerschiebungsVektoren()
{
    CI2Matrix& P = *plot;
    const int R = P.rows, K = P.columns;
    std::fill(P.data, P.data + P.Pixels(), 0);
    distanzscan::KreisSummen s;
    Vektoren(false, [&](double x, double y) {
        // A displacement of one pixel covers a quarter of the plot: with 400 columns, x = 1 lands
        // 100 columns right of the middle, at 300. Points further out are clamped onto the border.
        const double sx = x * (K / 4), sy = y * (R / 4);
        const int c = std::clamp(int(K / 2 + sx), 0, K - 1), r = std::clamp(int(R / 2 + sy), 0, R - 1);
        uint16_t& v = P.data[std::size_t(r) * std::size_t(K) + std::size_t(c)];
        // The counter stops at its maximum, since a wrap to 0 would make the busiest spot look
        // empty.
        if (v < 65535)
            ++v;
        // The sums take plot units, so the fitted centre can be drawn without another conversion.
        s.Add(sx, sy);
    });
    double p = 0, q = 0;
    // Without a fit the plot keeps just its points, and the run still returns 0.
    if (s.Mitte(&p, &q))
        distanzscan::ZeichneKreisUndLinie(P, p, q, false);
    return 0;
}

int DistanceScanImage001::BestimmeGradientenSchwelle(CBereich_Offset* r, CI2Matrix* raw, int* squaredMagnitude)
{
    return Lauf(r, raw, nullptr, [](DistanceScanImage001& o, void* a) { return o.GradientenSchwelle(static_cast<int*>(a)); },
                squaredMagnitude);
}

int DistanceScanImage001::BildAbstand(CBereich_Offset* r, CI2Matrix* r1, CI2Matrix* r2, double* shiftX,
                                      double* shiftY)
{
    double* out[2] = {shiftX, shiftY};
    return Lauf(r, r1, r2,
                [](DistanceScanImage001& o, void* a) {
                    double** o2 = static_cast<double**>(a);
                    return o.KreisAusgleich(o2[0], o2[1]);
                },
                out);
}

int DistanceScanImage001::VerschiebungsDiagramm(CBereich_Offset* r, CI2Matrix* r1, CI2Matrix* r2, CI2Matrix* p)
{
    // The finisher reads the plot from the member, so it has to be set before the run starts.
    plot = p;
    return Lauf(r, r1, r2, [](DistanceScanImage001& o, void*) { return o.ZeichneVerschiebungsVektoren(); }, nullptr);
}
