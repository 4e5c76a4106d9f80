#include "BildVerdopplung000.h"

#include "BandRunner.h"
#include "GaussFilter000.h"
#include "PixelBaender.h"
#include "SchachbrettKernel.h"

#include <algorithm>
#include <cstring>

namespace {

// The light smoothing along the rows or down the columns in row bands: the
// whole image is checked once first (the filter's result, 1 or its refusal),
// then each band filters its rows, the column filter warming up on the rows
// above the band, so every band gets the whole-image bytes.
[[nodiscard]] int Geglaettet(CI2Matrix* in, CI2Matrix* out, bool spalten)
{
    auto lauf = [&](GaussZeilenFilter000& f, int first, int end) {
        return spalten ? f.RunRowsSpalten(1, in, out, first, end) : f.RunRowsZeilen(1, in, out, first, end);
    };
    {
        GaussZeilenFilter000 probe;
        const int k = lauf(probe, 0, 0);
        if (k != 1)
            return k;
    }
    const int k = BandRunner{in->rows, BandHoehe(in->rows, in->columns), spalten ? 1 : 0}.Run([&](int first, int end) {
        GaussZeilenFilter000 f;
        const int r = lauf(f, first, end);
        return r == 1 ? 0 : r;
    });
    if (k == 2)
        throw 2;
    return k == 0 ? 1 : k;
}

} // namespace

bool BildVerdopplung000::GroesseStimmt() const
{
    return eingabe && ausgabe && eingabe->data && ausgabe->data && eingabe->rows > 0 && eingabe->columns > 0 &&
           static_cast<long long>(ausgabe->rows) == 2LL * eingabe->rows &&
           static_cast<long long>(ausgabe->columns) == 2LL * eingabe->columns;
}

int BildVerdopplung000::Vorbereitung()
{
    // A smaller output would leave source samples without a place and a
    // larger one stale target rows, so only exactly twice the size is taken.
    if (!GroesseStimmt()) {
        static_cast<void>(Freigabe());  // releasing cannot fail
        return -1;
    }
    try {
        zeilenGeglaettet.Allokieren(eingabe->rows, eingabe->columns);
        spaltenGeglaettet.Allokieren(eingabe->rows, eingabe->columns);
    } catch (int) {
        static_cast<void>(Freigabe());  // releasing cannot fail
        return 2;
    }
    return 0;
}

int BildVerdopplung000::Freigabe()
{
    zeilenGeglaettet.Freigeben();
    spaltenGeglaettet.Freigeben();
    return 0;
}

int BildVerdopplung000::SetParameter(int gain, int shift)
{
    detailZaehler = gain;
    detailShift = shift;
    return 1;
}

int BildVerdopplung000::GetParameter(int* gain, int* shift)
{
    if (gain)
        *gain = detailZaehler;
    if (shift)
        *shift = detailShift;
    return 1;
}

int BildVerdopplung000::Interpolation(int maximum)
{
    if (!GroesseStimmt())
        return -1;
    const int R = eingabe->rows, C = eingabe->columns;
    const std::size_t is = std::size_t(C), os = 2 * std::size_t(C);
    const uint16_t* I = eingabe->data;
    const uint16_t* H = zeilenGeglaettet->data;
    const uint16_t* V = spaltenGeglaettet->data;
    uint16_t* out = ausgabe->data;
    const int G = detailZaehler;
    // A shift outside 0 .. 31 is undefined for ints; the nearest defined one
    // is used.
    const int S = std::clamp(detailShift, 0, 31);
    const int top = std::max(maximum, 0);
    auto clamp = [top](long long x) { return static_cast<uint16_t>(std::clamp<long long>(x, 0, top)); };
    // Any gain is taken; the products run in 64 bits so that none overflows.
    const long long g = G;

    // Source row r writes output rows 2r and 2r + 1 only and reads rows r
    // and r + 1, so the rows run in bands.
    if (const int code = BandRunner{R, BandHoehe(R, 4 * C)}.Run([&](int first, int end) {
        for (int r = first; r < end; ++r) {
            const uint16_t* i0 = I + std::size_t(r) * is;
            uint16_t* o0 = out + std::size_t(2 * r) * os;
            uint16_t* o1 = o0 + os;
            if (r == R - 1) {
                for (int c = 0; c < C; ++c) {
                    const uint16_t a = i0[c];
                    const uint16_t b = c + 1 < C ? static_cast<uint16_t>((i0[c] + i0[c + 1]) >> 1) : a;
                    o0[2 * c] = o1[2 * c] = a;
                    o0[2 * c + 1] = o1[2 * c + 1] = b;
                }
                continue;
            }
            const uint16_t* i1 = i0 + is;
            const uint16_t* h0 = H + std::size_t(r) * is;
            const uint16_t* h1 = h0 + is;
            const uint16_t* v0 = V + std::size_t(r) * is;
            const uint16_t* v1 = v0 + is;
            for (int c = 0; c + 1 < C; ++c) {
                const int h = (i0[c] + i0[c + 1]) >> 1;
                const int v = (i0[c] + i1[c]) >> 1;
                const int T = i0[c] + i0[c + 1] + i1[c] + i1[c + 1];
                const int TH = h0[c] + h0[c + 1] + h1[c] + h1[c + 1];
                const int TV = v0[c] + v0[c + 1] + v1[c] + v1[c + 1];
                o0[2 * c] = i0[c];
                o0[2 * c + 1] = clamp(h + ((g * (h - ((h0[c] + h0[c + 1]) >> 1))) >> S));
                o1[2 * c] = clamp(v + ((g * (v - ((v0[c] + v1[c]) >> 1))) >> S));
                o1[2 * c + 1] = clamp(((2 * T) >> 3) + ((g * ((2 * T - TH - TV) >> 2)) >> S));
            }
            const int c = C - 1;
            o0[2 * c] = o0[2 * c + 1] = i0[c];
            o1[2 * c] = o1[2 * c + 1] = static_cast<uint16_t>((i0[c] + i1[c]) >> 1);
        }
        return 0;
    }))
        return code;
    return 0;
}

int BildVerdopplung000::Verdopplung(int maximum, CI2Matrix* input, CI2Matrix* output)
{
    eingabe = input;
    ausgabe = output;
    const int k = Vorbereitung();
    if (k != 0)
        return k;
    // The smoothing needs 3 samples along a line; a shorter source gets no
    // detail term (smoothed = source) rather than a refusal.
    if (Geglaettet(eingabe, zeilenGeglaettet.get(), false) != 1)
        std::memcpy(zeilenGeglaettet->data, eingabe->data, eingabe->Pixels() * sizeof(uint16_t));
    if (Geglaettet(eingabe, spaltenGeglaettet.get(), true) != 1)
        std::memcpy(spaltenGeglaettet->data, eingabe->data, eingabe->Pixels() * sizeof(uint16_t));
    const int r = Interpolation(maximum);
    static_cast<void>(Freigabe());  // releasing cannot fail
    return r;
}

int BildVerdopplung001::Verdopplung(int maximum, CI2Matrix* input, CI2Matrix* output)
{
    eingabe = input;
    ausgabe = output;
    if (!GroesseStimmt())
        return -1;
    // The smoothing's image and its band filters are taken before the
    // doubling writes the target, and the doubling takes its own memory
    // before it writes: so memory that runs out leaves the target as it was.
    OwnedI2Matrix geglaettet(output->rows, output->columns);
    GaussBaender glaettung;
    const bool glaetten = glaettung.Vorbereiten(1, output, geglaettet.get()) == 1;
    const int k = BildVerdopplung000::Verdopplung(maximum, input, output);
    if (k != 0)
        return k;
    if (glaetten && glaettung.Lauf() == 1)
        GaussSchaerfung(*geglaettet, *output, maximum);
    return 0;
}
