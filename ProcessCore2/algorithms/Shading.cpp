/*
 * Corrects images in place with a dark image and a gain image, and computes such a gain image from
 * a bright one. A correction checks the sizes, forms a rule for one sample and hands it to Pass,
 * which applies it through Zeilen in row bands; the strip variant calls Zeilen directly. Gains are
 * fixed point with shift fraction bits, so ShadingVerstaerkungsbild and the corrections using its
 * result need the same shift. The 8-bit functions first bring offset and dark values, given on the
 * scale of max, down to 8 bits.
 */
#include "Shading.h"

#include "BandRunner.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

template <class M>
[[nodiscard]] bool GleichGross(const M& bild, const CI2Matrix& other)
{
    // An empty image matches even without data pointers, because the passes return before they
    // touch any.
    return bild.rows == other.rows && bild.columns == other.columns &&
           (bild.rows <= 0 || bild.columns <= 0 || (bild.data && other.data));
}

[[nodiscard]] int Shift(int shift)
{
    // Shifting an int64_t by a negative count, or by 64 and more, is undefined.
    return std::clamp(shift, 0, 63);
}

int64_t Begrenzt(int64_t v, int64_t max)
{
    // max must not be negative. Callers pass a result of Grenze16 or 255, so what comes back fits
    // the sample type Zeilen casts to.
    return v > max ? max : (v < 0 ? 0 : v);
}

[[nodiscard]] int Grenze16(int max)
{
    // A negative max becomes 0, which turns the whole corrected image to 0.
    return std::clamp(max, 0, 65535);
}

// Runs wert(v, index) over the samples of rows first .. end; index
// addresses the same pixel in the dark and gain images.
template <class M, class Wert>
void Zeilen(M& bild, int first, int end, const Wert& wert)
{
    const std::size_t stride = std::size_t(bild.columns);
    for (int y = first; y < end; ++y) {
        const std::size_t z = std::size_t(y) * stride;
        auto* o = bild.data + z;
        // A sample's new value depends on its own old value and on the other images at the same
        // index, so bands need no rows from each other.
        for (std::size_t x = 0; x < stride; ++x)
            o[x] = static_cast<std::remove_reference_t<decltype(*o)>>(wert(int64_t(o[x]), z + x));
    }
}

// The same over every sample in row bands. The band runner takes its
// memory before the first band writes, so a failed allocation leaves the
// image as it was.
template <class M, class Wert>
[[nodiscard]] int Pass(M& bild, Wert wert)
{
    if (bild.rows <= 0 || bild.columns <= 0)
        return 0;
    return BandRunner{bild.rows, 64, 0}.Run([&](int first, int end) {
        Zeilen(bild, first, end, wert);
        return 0;
    });
}

// The per-sample rules of the black shading.
auto Schwarz(int max, int offset, const CI2Matrix& dunkel)
{
    const int64_t m = Grenze16(max);
    // m and offset are copied because they end with this call; dunkel stays a reference and has to
    // outlive the returned rule.
    return [m, offset, &dunkel](int64_t v, std::size_t i) { return Begrenzt(v + offset - dunkel.data[i], m); };
}

auto SchwarzSaettigung(int max, int offset, const CI2Matrix& dunkel)
{
    const int64_t m = Grenze16(max);
    return [m, max, offset, &dunkel](int64_t v, std::size_t i) {
        // A clipped sample stays at the limit instead of dropping by the dark value. With max
        // 4095, offset 50 and a dark value of 60, 4095 stays 4095 while 4094 becomes 4084. The
        // test uses the unclamped max, so a max above 65535 is not reached by any 16-bit sample.
        return v >= max ? m : Begrenzt(v + offset - dunkel.data[i], m);
    };
}

// The shift that brings max into 8 bits.
[[nodiscard]] int AchtBitShift(int max)
{
    int s = 0;
    // 4095 gives 4, since 4095 >> 4 is 255; a max of 255 or less gives 0.
    while (s < 31 && (max >> s) >= 256)
        ++s;
    return s;
}

} // namespace

int BlackShadingBild16(int max, int offset, CI2Matrix& bild, const CI2Matrix& dunkel)
{
    if (!GleichGross(bild, dunkel))
        return -1;
    return Pass(bild, Schwarz(max, offset, dunkel));
}

int BlackShadingBild16Saettigung(int max, int offset, CI2Matrix& bild, const CI2Matrix& dunkel)
{
    if (!GleichGross(bild, dunkel))
        return -1;
    return Pass(bild, SchwarzSaettigung(max, offset, dunkel));
}

int BlackShadingStreifen16(int max, int offset, CI2Matrix& bild, const CI2Matrix& dunkel, bool saettigung)
{
    if (!GleichGross(bild, dunkel))
        return -1;
    // Zeilen has no such check of its own: a negative column count would become a huge stride
    // there.
    if (bild.rows <= 0 || bild.columns <= 0)
        return 0;
    // Works on the calling thread without BandRunner, so the answer is 0 or -1.
    if (saettigung)
        Zeilen(bild, 0, bild.rows, SchwarzSaettigung(max, offset, dunkel));
    else
        Zeilen(bild, 0, bild.rows, Schwarz(max, offset, dunkel));
    return 0;
}

int WhiteShadingBild16(int max, int offset, int shift, CI2Matrix& bild, const CI2Matrix& gain)
{
    if (!GleichGross(bild, gain))
        return -1;
    const int64_t m = Grenze16(max);
    const int s = Shift(shift);
    // The offset is taken off before the gain and put back after it, so a gain of 1 << shift
    // changes nothing. With offset 100, shift 12 and gain 8192, 2100 becomes 100 + 2 * 2000 =
    // 4100. The product is formed in 64 bits, as two 16-bit factors can exceed an int.
    return Pass(bild, [&](int64_t v, std::size_t i) { return Begrenzt(offset + (((v - offset) * gain.data[i]) >> s), m); });
}

int BlackWhiteShadingBild16(int max, int offset, int shift, CI2Matrix& bild, const CI2Matrix& dunkel,
                            const CI2Matrix& gain)
{
    if (!GleichGross(bild, dunkel) || !GleichGross(bild, gain))
        return -1;
    const int64_t m = Grenze16(max);
    const int s = Shift(shift);
    return Pass(bild, [&](int64_t v, std::size_t i) {
        // The dark value takes the place of the offset in the subtraction; the offset is still
        // added back, so a sample equal to its dark value ends at offset.
        return Begrenzt(offset + (((v - dunkel.data[i]) * gain.data[i]) >> s), m);
    });
}

int BlackWhiteShadingBild16Saettigung(int max, int offset, int shift, CI2Matrix& bild, const CI2Matrix& dunkel,
                                      const CI2Matrix& gain)
{
    if (!GleichGross(bild, dunkel) || !GleichGross(bild, gain))
        return -1;
    const int64_t m = Grenze16(max);
    const int s = Shift(shift);
    return Pass(bild, [&](int64_t v, std::size_t i) {
        // A clipped sample loses the offset instead of the dark value, so that a gain of one
        // returns it to max. With max 4095, offset 64 and dark value 80 it gives 64 + 4031 = 4095,
        // where the dark value would give 4079.
        const int64_t e = v < max ? v - dunkel.data[i] : v - offset;
        return Begrenzt(offset + ((e * gain.data[i]) >> s), m);
    });
}

int BlackShadingBild8(int max, int offset, CI1Matrix& bild, const CI2Matrix& dunkel)
{
    if (!GleichGross(bild, dunkel))
        return -1;
    // Dark value and offset are shifted separately, each losing its own fraction. With max 4095,
    // offset 64 and dark value 80 the shift is 4, and a sample of 100 becomes 100 + 4 - 5 = 99.
    const int s = AchtBitShift(max);
    const int64_t o = offset >> s;
    return Pass(bild, [&](int64_t v, std::size_t i) { return Begrenzt(v + o - (dunkel.data[i] >> s), 255); });
}

int BlackShadingBild8Saettigung(int max, int offset, CI1Matrix& bild, const CI2Matrix& dunkel)
{
    if (!GleichGross(bild, dunkel))
        return -1;
    const int s = AchtBitShift(max);
    const int64_t o = offset >> s;
    return Pass(bild, [&](int64_t v, std::size_t i) {
        // Clipping is recognised by 255, the top of the 8-bit range, whatever max is.
        return v == 255 ? int64_t(255) : Begrenzt(v + o - (dunkel.data[i] >> s), 255);
    });
}

int WhiteShadingBild8(int max, int offset, int shift, CI1Matrix& bild, const CI2Matrix& gain)
{
    if (!GleichGross(bild, gain))
        return -1;
    const int s = AchtBitShift(max);
    const int64_t o = offset >> s;
    const int sh = Shift(shift);
    // The gain is a ratio and independent of the sample scale, so it is not shifted by s.
    return Pass(bild, [&](int64_t v, std::size_t i) { return Begrenzt(o + (((v - o) * gain.data[i]) >> sh), 255); });
}

int BlackWhiteShadingBild8(int max, int offset, int shift, CI1Matrix& bild, const CI2Matrix& dunkel,
                           const CI2Matrix& gain)
{
    if (!GleichGross(bild, dunkel) || !GleichGross(bild, gain))
        return -1;
    const int s = AchtBitShift(max);
    const int64_t o = offset >> s;
    const int sh = Shift(shift);
    return Pass(bild, [&](int64_t v, std::size_t i) {
        return Begrenzt(o + (((v - (dunkel.data[i] >> s)) * gain.data[i]) >> sh), 255);
    });
}

int BlackWhiteShadingBild8Saettigung(int max, int offset, int shift, CI1Matrix& bild, const CI2Matrix& dunkel,
                                     const CI2Matrix& gain)
{
    if (!GleichGross(bild, dunkel) || !GleichGross(bild, gain))
        return -1;
    const int s = AchtBitShift(max);
    const int64_t o = offset >> s;
    const int sh = Shift(shift);
    return Pass(bild, [&](int64_t v, std::size_t i) {
        // 255 - o plus the offset added back gives 255 again at a gain of one.
        const int64_t e = v < 255 ? v - (dunkel.data[i] >> s) : 255 - o;
        return Begrenzt(o + ((e * gain.data[i]) >> sh), 255);
    });
}

[[nodiscard]] int BayerKanalPerzentile(const CI2Matrix& bild, int max, double p, int stufen[4])
{
    // Samples are 16-bit, so bins above 65535 would stay empty.
    const int bins = std::clamp(max, 0, 65535) + 1;
    const int hmax = bins - 1;
    std::vector<int> hist(std::size_t(bins) * 4, 0);
    int64_t geclippt = 0;
    // Halving drops an odd last row or column, so the four channels hold the same number of
    // samples.
    const int paareZeilen = bild.data ? std::max(bild.rows, 0) / 2 : 0;
    const int paareSpalten = bild.data ? std::max(bild.columns, 0) / 2 : 0;
    for (int i = 0; i < paareZeilen; ++i)
        for (int zeile = 0; zeile < 2; ++zeile) {
            const uint16_t* z = bild.data + (std::size_t(2 * i + zeile)) * std::size_t(bild.columns);
            for (int j = 0; j < 2 * paareSpalten; ++j) {
                int v = z[j];
                if (v > max) {
                    ++geclippt;
                    // Clipped samples still enter the last bin; the walk below relies on each
                    // channel's bins adding up to n.
                    v = hmax;
                }
                // Channel order is row parity times 2 plus column parity; ShadingVerstaerkungsbild
                // indexes its numerators the same way.
                ++hist[std::size_t(zeile * 2 + (j & 1)) * bins + std::size_t(std::min(v, hmax))];
            }
        }
    const int64_t n = int64_t(paareZeilen) * paareSpalten;
    const int64_t grenze = int64_t(double(n) * p * 0.01);
    for (int k = 0; k < 4; ++k) {
        const int* h = hist.data() + std::size_t(k) * bins;
        int64_t c = n;
        // Levels above the last bin hold no samples: the walk down from max
        // passes them without a change, unless the limit covers every
        // sample and it stops at max at once.
        int stufe = grenze < c ? std::min(max, hmax) : max;
        // c counts the samples at or below stufe, and the walk stops once they are no more than
        // grenze. With 40 samples at 10, 35 at 20, 25 at 30 and p 50, c falls from 100 to 75 and
        // then 40, which leaves level 19. Without samples the walk does not start and the level is
        // max.
        while (stufe > 0 && grenze < c) {
            c -= h[stufe];
            --stufe;
        }
        stufen[k] = stufe;
    }
    return int(std::min<int64_t>(geclippt, INT_MAX));
}

[[nodiscard]] int ShadingVerstaerkungsbild(const CI2Matrix& weiss, CI2Matrix& gain, int shift, int offset, int max, double p)
{
    if (weiss.rows != gain.rows || weiss.columns != gain.columns)
        return 3;
    // Both sizes must be even, or the last row or column would be missing from the percentiles.
    if (weiss.rows % 2 != 0 || weiss.columns % 2 != 0)
        return 2;
    if (weiss.Pixels() > 0 && (!weiss.data || !gain.data))
        return 3;
    int stufen[4];
    const int geclippt = BayerKanalPerzentile(weiss, max, p, stufen);
    double zaehler[4];
    // A shift outside 0 .. 31 makes the numerators 0, and with them the whole gain image.
    for (int k = 0; k < 4; ++k)
        zaehler[k] = shift >= 32 || shift < 0 ? 0.0 : double(int64_t(stufen[k]) - offset) * double(int64_t(1) << shift);
    // One overflow flag per band, so no band writes another's.
    const BandRunner laeufer{weiss.rows, 64, 0};
    // char rather than bool: std::vector<bool> packs flags into shared words, which bands running
    // side by side must not write. The minimum of 1 covers an image without bands.
    std::vector<char> ueberlauf(std::size_t(std::max(laeufer.Bands(), 1)), 0);
    // The bands only compute into the gain image and their own flags: nothing
    // in them can fail, and the answer below is a count, not a code.
    static_cast<void>(laeufer.Run([&](int first, int end) {
        char& flag = ueberlauf[std::size_t(first / laeufer.band)];
        for (int y = first; y < end; ++y) {
            const uint16_t* w = weiss.data + std::size_t(y) * std::size_t(weiss.columns);
            uint16_t* g = gain.data + std::size_t(y) * std::size_t(gain.columns);
            const double* z = zaehler + (y % 2) * 2;
            for (int x = 0; x < weiss.columns; ++x) {
                // The gain lifts a sample to its channel's percentile level. With level 4100,
                // offset 100 and shift 12, a sample of 2100 gets 4000 * 4096 / 2000 = 8192, a
                // factor of two. The divisor is held at 1 or more for samples at or below the
                // offset.
                const double q = z[x % 2] / double(std::max<int64_t>(int64_t(w[x]) - offset, 1));
                if (q > 65535.0) {
                    g[x] = 65535;
                    flag = 1;
                } else {
                    // A level below the offset would give a negative gain;
                    // no gain image can hold one.
                    g[x] = static_cast<uint16_t>(q > 0 ? int(q) : 0);
                }
            }
        }
        return 0;
    }));
    const bool uebergelaufen = std::find(ueberlauf.begin(), ueberlauf.end(), 1) != ueberlauf.end();
    // The lowest bit tells that a gain was cut to 65535, the rest is the clipped count: 5 clipped
    // samples and a cut gain give 11.
    const int64_t ergebnis = 2 * int64_t(geclippt) + (uebergelaufen ? 1 : 0);
    return int(std::min<int64_t>(ergebnis, INT_MAX));
}
