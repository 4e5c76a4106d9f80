/*
 * Smooths the colour of a three-plane image while green passes through unchanged. Red and blue are
 * first turned into chromaticities, their shares of R + G + B scaled to K, in the output planes,
 * which then serve as the working store of the later steps. FarbGlaettung001 evens out outliers at
 * positions with even y + x, the interpolation re-estimates the odd ones from them, and
 * FarbBerechnung turns the shares back into colours with the help of green. The steps build on one
 * another, so their order is fixed. A thrown int code ends the run and becomes Farbglaettung's
 * result.
 */
#include "FarbGlaettung000.h"

#include "BandRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The processed checkerboard keeps this far from every edge, as far as the
// widest neighbourhood (three rows or columns) reaches plus one.
constexpr int kRand = 4;

[[nodiscard]] bool GleichGross(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->data && b->data && a->rows == b->rows && a->columns == b->columns;
}

} // namespace

FarbGlaettung000::FarbGlaettung000() : zeitTabelle(std::make_unique<CTimeTable>()) {}

FarbGlaettung000::~FarbGlaettung000() = default;

// Runs body(y) for the rows first .. end - 1 in bands and throws a nonzero band code. An empty
// range is normal, since an image of 8 rows or fewer has none inside kRand. A body must not read
// what another row of the same pass writes, or the result would depend on the bands.
template <class Body>
void FarbGlaettung000::Zeilen(int first, int end, Body&& body) const
{
    if (end <= first)
        return;
    if (const int code = BandRunner{end - first, BandRunner::HeightFor(end - first, 64, 16), 3}.Run([&](int a, int b) {
        for (int y = first + a; y < first + b; ++y)
            body(y);
        return 0;
    }))
        throw code;
}

int FarbGlaettung000::SchrittProtokoll(const char* label)
{
    char text[CTimeTable::kLabelSize * 2];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d ", label, zeilen, spalten, 0, 0);
    static_cast<void>(zeitTabelle->AddEntry(++schritt, text));  // a full log drops entries; never fails
    return 1;
}

void FarbGlaettung000::Schritt(const char* label)
{
    // Both answer 1; an abort throws its code to the run.
    static_cast<void>(SchrittProtokoll(label));
    if (ueberwachung)
        static_cast<void>(ueberwachung->Schritt(100));
}

// The pointer is merely kept, so the monitor must outlive the runs that use it; null turns
// monitoring off.
int FarbGlaettung000::SetzeUeberwachung(AblaufUeberwachung* monitor)
{
    ueberwachung = monitor;
    return 1;
}

int FarbGlaettung000::SetzeParameter(const int*, const double*)
{
    return 1;
}

int FarbGlaettung000::HoleParameter(int*, double*)
{
    return 1;
}

// Matches the four Schritt calls in Farbglaettung; change the two together.
int FarbGlaettung000::AnzahlSchritte()
{
    return 4;
}

int FarbGlaettung000::Geometrie()
{
    zeilen = rotEin->rows;
    spalten = rotEin->columns;
    zeilen2 = 2 * zeilen;
    spalten2 = 2 * spalten;
    spalten3 = 3 * spalten;
    spalten4 = 4 * spalten;
    return 0;
}

// Answers 0 when done, 1 with nothing written if a plane is missing or the sizes differ, otherwise
// the code thrown on the way. An abort after the first step leaves chromaticities instead of
// colours in the red and blue outputs.
int FarbGlaettung000::Farbglaettung(CI2Matrix* rE, CI2Matrix* gE, CI2Matrix* bE, CI2Matrix* rA, CI2Matrix* gA,
                                    CI2Matrix* bA)
{
    if (!GleichGross(rE, gE) || !GleichGross(rE, bE) || !GleichGross(rE, rA) || !GleichGross(rE, gA) ||
        !GleichGross(rE, bA))
        return 1;
    rotEin = rE;
    gruenEin = gE;
    blauEin = bE;
    rotAus = rA;
    gruenAus = gA;
    blauAus = bA;
    try {
        if (ueberwachung)
            static_cast<void>(ueberwachung->SetTeiler(100));  // answers 1
        schritt = 0;
        static_cast<void>(zeitTabelle->Reset());  // cannot fail
        char text[CTimeTable::kLabelSize * 2];
        std::snprintf(text, sizeof text, "%s : %d %d %d %d ", "Start Glaettung", rE->rows, rE->columns, 0, 0);
        static_cast<void>(zeitTabelle->AddEntry(0, text));  // a full log drops entries; never fails
        static_cast<void>(Geometrie());   // takes the sizes checked above

        // The steps answer 1 when done; what fails in them throws its code,
        // answered below.
        static_cast<void>(FarbtonBerechnung());
        Schritt("FarbtonBerechnung ");
        static_cast<void>(Glaetten());
        if (gruenAus->data != gruenEin->data) {
            const std::size_t zeile = std::size_t(spalten) * sizeof(uint16_t);
            Zeilen(0, zeilen, [&](int y) {
                std::memcpy(gruenAus->data + std::size_t(y) * spalten, gruenEin->data + std::size_t(y) * spalten,
                            zeile);
            });
        }
        Schritt("SchnelleBildCopy ");
        static_cast<void>(Interpolation());
        Schritt("FarbtonInterpolation ");
        static_cast<void>(FarbBerechnung());
        Schritt("FarbBerechnung ");
    } catch (int code) {
        return code;
    }
    return 0;
}

int FarbGlaettung000::FarbtonBerechnung()
{
    const uint16_t* R = rotEin->data;
    const uint16_t* G = gruenEin->data;
    const uint16_t* B = blauEin->data;
    uint16_t* r = rotAus->data;
    uint16_t* b = blauAus->data;
    const int k = K;
    Zeilen(0, zeilen, [&](int y) {
        const std::size_t von = std::size_t(y) * spalten;
        for (std::size_t i = von; i < von + std::size_t(spalten); ++i) {
            const int vr = R[i];
            const int vb = B[i];
            // Black has no shares and gets 0 instead of a division by zero. Green's share is not
            // stored; FarbBerechnung recovers it as K - r - b. All three samples are read before
            // the writes, so this step also works when the red and blue outputs share their
            // inputs' buffers.
            const int s = vr + G[i] + vb;
            r[i] = static_cast<uint16_t>(s == 0 ? 0 : vr * k / s);
            b[i] = static_cast<uint16_t>(s == 0 ? 0 : vb * k / s);
        }
    });
    return 1;
}

int FarbGlaettung000::FarbBerechnung()
{
    const uint16_t* G = gruenAus->data;
    uint16_t* R = rotAus->data;
    uint16_t* B = blauAus->data;
    const long long k = K;
    const long long hi = GwMax;
    Zeilen(0, zeilen, [&](int y) {
        const std::size_t von = std::size_t(y) * spalten;
        for (std::size_t i = von; i < von + std::size_t(spalten); ++i) {
            long long r = R[i];
            long long b = B[i];
            const long long s = r + b;
            long long gc;
            // Red and blue are interpolated separately, so their shares can add up to K or more;
            // they are then scaled back to K, and green's share is set to 1 to keep the division
            // possible.
            if (s >= k) {
                r = k * r / s;
                b = k * b / s;
                gc = 1;
            } else {
                gc = k - s;
            }
            // The brightness sum that green and its chromaticity imply, at
            // most G + 2K.
            const long long g = G[i];
            // With r = b = K / 4 green's share is K / 2, so g = 200 gives S = 400, and red and
            // blue become 100 each, provided the cap is not reached.
            const long long S = std::min(g + 2 * k, k * g / gc);
            if (S <= 0) {
                R[i] = 0;
                B[i] = 0;
            } else {
                R[i] = static_cast<uint16_t>(std::clamp(S * r / k, 0LL, hi));
                B[i] = static_cast<uint16_t>(std::clamp(S * b / k, 0LL, hi));
            }
        }
    });
    return 1;
}

// Estimates X at odd y + x from positions 1 and 3 steps away, all of which have even y + x and are
// not written here, so neither row nor band order matters. Ganzzahlig selects integer steps that
// truncate at each division; the float form cuts the fraction once, at the end.
template <bool Ganzzahlig>
void FarbGlaettung000::Interpoliere(uint16_t* X) const
{
    const uint16_t* G = gruenEin->data;
    const std::ptrdiff_t c = spalten;
    const std::ptrdiff_t c3 = spalten3;
    Zeilen(kRand, zeilen - kRand, [&](int y) {
        // Second half: y + x odd.
        const int x0 = kRand + ((y + kRand + 1) & 1);
        for (int x = x0; x < spalten - kRand; x += 2) {
            const std::ptrdiff_t p = std::ptrdiff_t(y) * c + x;
            const int xo = X[p - c], xu = X[p + c], xl = X[p - 1], xr = X[p + 1];
            if constexpr (Ganzzahlig) {
                const long long g = G[p];
                const long long dU = std::llabs(g - G[p - c]), dD = std::llabs(g - G[p + c]);
                const long long dL = std::llabs(g - G[p - 1]), dR = std::llabs(g - G[p + 1]);
                // Either neighbour is weighted by the other one's green difference, so the one
                // closer in green counts more: dU = 10, dD = 30, xo = 100 and xu = 200 give 125.
                // Where green does not change at all the weights are 0, hence the plain mean.
                const long long V = dU + dD == 0 ? (xo + xu) / 2 : (dU * xu + dD * xo) / (dU + dD);
                const long long H = dL + dR == 0 ? (xl + xr) / 2 : (dL * xr + dR * xl) / (dL + dR);
                // Unrest along the row: how far the neighbours' mean lies from H, the neighbours'
                // own difference, and a quarter of the changes further out.
                const long long Ah = std::llabs(xl + xr - 2 * H) + std::llabs(xr - xl) +
                                     (std::llabs(xl - X[p - 3]) + std::llabs(X[p + 3] - xr)) / 4;
                const long long Av = std::llabs(xo + xu - 2 * V) + std::llabs(xo - xu) +
                                     (std::llabs(X[p - c3] - xo) + std::llabs(xu - X[p + c3])) / 4;
                // The estimate across the calmer direction weighs more.
                const long long v = Av + Ah == 0 ? (H + V) / 2 : (Av * H + Ah * V) / (Av + Ah);
                X[p] = static_cast<uint16_t>(v);
            } else {
                const float g = G[p];
                const float dU = std::fabs(g - float(G[p - c])), dD = std::fabs(g - float(G[p + c]));
                const float dL = std::fabs(g - float(G[p - 1])), dR = std::fabs(g - float(G[p + 1]));
                const float fo = float(xo), fu = float(xu), fl = float(xl), fr = float(xr);
                const float V = dU + dD == 0.0f ? (fo + fu) / 2.0f : (dU * fu + dD * fo) / (dU + dD);
                const float H = dL + dR == 0.0f ? (fl + fr) / 2.0f : (dL * fr + dR * fl) / (dL + dR);
                const float Ah = std::fabs(fl + fr - 2.0f * H) + std::fabs(fr - fl) +
                                 (std::fabs(fl - float(X[p - 3])) + std::fabs(float(X[p + 3]) - fr)) / 4.0f;
                const float Av = std::fabs(fo + fu - 2.0f * V) + std::fabs(fo - fu) +
                                 (std::fabs(float(X[p - c3]) - fo) + std::fabs(fu - float(X[p + c3]))) / 4.0f;
                const float v = Av + Ah == 0.0f ? (H + V) / 2.0f : (Av * H + Ah * V) / (Av + Ah);
                X[p] = static_cast<uint16_t>(static_cast<int>(v));
            }
        }
    });
}

int FarbGlaettung000::FarbtonInterpolation()
{
    Interpoliere<false>(rotAus->data);
    Interpoliere<false>(blauAus->data);
    return 1;
}

int FarbGlaettung002::FarbtonInterpolationInt()
{
    Interpoliere<true>(rotAus->data);
    Interpoliere<true>(blauAus->data);
    return 1;
}

FarbGlaettung001::FarbGlaettung001() = default;

int FarbGlaettung001::Geometrie()
{
    static_cast<void>(FarbGlaettung000::Geometrie());   // only takes the sizes
    // p - diagonale1 is the upper right neighbour and p + diagonale1 the lower left one;
    // diagonale2 joins upper left and lower right.
    diagonale1 = spalten - 1;
    diagonale2 = spalten + 1;
    durchlaeufe = std::clamp(durchlaeufe, 0, 10);
    schwelle = std::max(schwelle, 0);
    // The smoothing comes after the chromaticities are written: its column
    // store is taken here, so that running out of memory leaves the
    // outputs untouched.
    if (zeilen >= 2 * kRand + 1 && spalten >= 2 * kRand + 1)
        randSpalte.resize(std::size_t(2 * (zeilen - 2 * kRand)));
    return 0;
}

int FarbGlaettung001::AnzahlSchritte()
{
    // A pass reports two steps on top of the base's four, so 3 passes give 10; an image too small
    // for Glaetten reports just the four.
    return 2 * durchlaeufe + 4;
}

// Reads slots 4 and 6, so the array needs at least 7 entries; null leaves the settings alone.
int FarbGlaettung001::SetzeParameter(const int* iWerte, const double*)
{
    if (iWerte) {
        durchlaeufe = std::clamp(iWerte[4], 0, 10);
        schwelle = std::max(iWerte[6], 0);
    }
    return 1;
}

int FarbGlaettung001::HoleParameter(int* iWerte, double*)
{
    if (iWerte) {
        iWerte[4] = durchlaeufe;
        iWerte[6] = schwelle;
    }
    return 1;
}

// Looks for chromaticities at even y + x that stick out beyond both neighbours on a diagonal by
// more than schwelle, and writes a replacement proposal into the odd position to the right. X[p]
// itself is left to GlaettungsIteration, so all proposals of a pass rest on the same values.
int FarbGlaettung001::GlaettungsMarkierung()
{
    const uint16_t* G = gruenEin->data;
    const std::ptrdiff_t s1 = diagonale1;
    const std::ptrdiff_t s2 = diagonale2;
    const long long T = schwelle;
    for (uint16_t* X : {rotAus->data, blauAus->data}) {
        Zeilen(kRand, zeilen - kRand, [&](int y) {
            // First half: y + x even.
            const int x0 = kRand + ((y + kRand) & 1);
            for (int x = x0; x < spalten - kRand; x += 2) {
                const std::ptrdiff_t p = std::ptrdiff_t(y) * spalten + x;
                const long long v = X[p];
                // How far v lies outside the range of its two neighbours: 120 between 80 and 100
                // gives 20, a value within the range 0.
                auto ueber = [&](std::ptrdiff_t s) -> long long {
                    const long long a = X[p - s], b = X[p + s];
                    const long long hi = std::max(a, b), lo = std::min(a, b);
                    return v > hi ? v - hi : v < lo ? lo - v : 0;
                };
                auto diagonal = [&](std::ptrdiff_t s) -> long long {
                    const long long g = G[p];
                    const long long d1 = std::llabs(g - G[p - s]), d2 = std::llabs(g - G[p + s]);
                    const long long a = X[p - s], b = X[p + s];
                    return d1 + d2 == 0 ? (a + b) / 2 : (d2 * a + d1 * b) / (d1 + d2);
                };
                const long long o1 = ueber(s1);
                const long long o2 = ueber(s2);
                // Bit 15 stores the diagonal, set for diagonale2, and the lower 15 bits the value,
                // so chromaticities must stay below 0x8000; 0 means no proposal. If both diagonals
                // stand out, their estimates are weighted by the overshoot: o1 = 10, o2 = 30, e1 =
                // 100 and e2 = 140 give 130 with the bit set.
                long long wort = 0;
                if (o1 > T && o2 > T) {
                    const long long e1 = diagonal(s1), e2 = diagonal(s2);
                    wort = (e1 * o1 + e2 * o2) / (o1 + o2) + (o2 > o1 ? 0x8000 : 0);
                } else if (o1 > T) {
                    wort = diagonal(s1);
                } else if (o2 > T) {
                    wort = diagonal(s2) + 0x8000;
                }
                X[p + 1] = static_cast<uint16_t>(wort);
            }
        });
    }
    return 1;
}

// Second half of a pass: applies the proposals to the even positions. It reads proposal slots and
// X[p] itself but no other even position, so the update does not depend on the row order.
int FarbGlaettung001::GlaettungsIteration()
{
    const std::ptrdiff_t s1 = diagonale1;
    const std::ptrdiff_t s2 = diagonale2;
    for (uint16_t* X : {rotAus->data, blauAus->data}) {
        Zeilen(kRand, zeilen - kRand, [&](int y) {
            const int x0 = kRand + ((y + kRand) & 1);
            for (int x = x0; x < spalten - kRand; x += 2) {
                const std::ptrdiff_t p = std::ptrdiff_t(y) * spalten + x;
                const int w = X[p + 1];
                if (w == 0)
                    continue;
                // The slots p + 1 - s and p + 1 + s belong to the neighbours along the stored
                // diagonal. A proposal of 100 for a value of 140 gives 110 when damped, 100
                // otherwise.
                const std::ptrdiff_t s = (w & 0x8000) ? s2 : s1;
                const int wert = w & 0x7fff;
                // Where a diagonal neighbour has a proposal too, the
                // replacement is damped to three quarters.
                if (X[p + 1 - s] != 0 || X[p + 1 + s] != 0)
                    X[p] = static_cast<uint16_t>((3 * wert + X[p]) >> 2);
                else
                    X[p] = static_cast<uint16_t>(wert);
            }
        });
    }
    return 1;
}

int FarbGlaettung001::Glaetten()
{
    if (zeilen < 2 * kRand + 1 || spalten < 2 * kRand + 1)
        return 1;
    // The first half's positions in the area's last column put their
    // proposals one column beyond the area, which no re-estimation
    // overwrites: keep those chromaticities aside for the colours.
    const int x = spalten - kRand;
    // Red fills the first n entries of randSpalte and blue the next n. Geometrie has already given
    // the vector this size, so the resize below allocates nothing during a run.
    const int n = zeilen - 2 * kRand;
    randSpalte.resize(std::size_t(2 * n));
    uint16_t* ebenen[2] = {rotAus->data, blauAus->data};
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < n; ++i)
            randSpalte[std::size_t(k * n + i)] = ebenen[k][std::size_t(kRand + i) * spalten + x];

    for (int d = 0; d < durchlaeufe; ++d) {
        // Both answer 1; an abort throws out of Schritt.
        static_cast<void>(GlaettungsMarkierung());
        Schritt("GlaettungsMarkierung ");
        static_cast<void>(GlaettungsIteration());
        Schritt("GlaettungsIteration ");
    }

    // This has to follow the last pass, since GlaettungsMarkierung writes into this column again
    // in each one.
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < n; ++i)
            ebenen[k][std::size_t(kRand + i) * spalten + x] = randSpalte[std::size_t(k * n + i)];
    return 1;
}
