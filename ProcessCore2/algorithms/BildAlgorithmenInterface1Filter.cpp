#include "BildAlgorithmenInterface1.h"

#include "AKastenFilter000.h"
#include "BandRunner.h"
#include "BayerFarbebenen.h"
#include "BildVerkleinerung.h"
#include "FassadenCode.h"
#include "FaltungKerne.h"
#include "GaussFilter000.h"
#include "KastenFilter000.h"
#include "MaximumFilter000.h"
#include "MedianFilter000.h"
#include "RauschfilterLM000.h"
#include "SchachbrettFilter000.h"
#include "SchachbrettKernel.h"
#include "ZeilenFilter000.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <omp.h>

namespace {

CI2Matrix* Veraenderbar(const CI2Matrix* m)
{
    // The filter classes take their input through non-const records but
    // only read it.
    return const_cast<CI2Matrix*>(m);
}

[[nodiscard]] bool Bild(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

[[nodiscard]] bool GleichGross(const CI2Matrix* a, const CI2Matrix* b)
{
    return Bild(a) && Bild(b) && a->rows == b->rows && a->columns == b->columns;
}

// The rank, row and normalised box filter classes throw their refusals (8
// images of other sizes, 7 a window the image cannot hold, 2 no memory)
// before they write; an operation answers the code instead of letting it
// reach the caller. work returns the operation's code when it ran through.
template <class Work>
[[nodiscard]] int Gefangen(Work work)
{
    try {
        return work();
    } catch (int code) {
        return code;
    }
}

// The smoothing K(x) of a filter kind, into y of x's size; 0 when y was
// written, anything else when the filter refused (y untouched).
struct Glaettung {
    enum Art { Gauss, Kasten, AKasten, Filterkern };
    Art art;
    int groesse;
    int flag;
    const CI2Matrix* kern = nullptr;
    int maximum = 0;

    // The Gauss cascade needs its length inside the image it smooths.
    [[nodiscard]] bool Zulaessig(int rows, int cols) const
    {
        return art != Gauss || (groesse >= 1 && groesse <= cols - 2 && groesse <= rows - 2);
    }

    // The box kinds: one pass, and the same in row bands on all cores.
    [[nodiscard]] int Einfach(const CI2Matrix& x, CI2Matrix& y) const;
    [[nodiscard]] int InBaendern(const CI2Matrix& x, CI2Matrix& y) const;

    int operator()(const CI2Matrix& x, CI2Matrix& y) const
    {
        switch (art) {
        case Gauss:
            if (flag == 1 && groesse == 1)
                return GaussFilterSchachbrett1(x, y);
            if (flag == 1 && groesse == 2)
                return GaussFilterSchachbrett(x, y);
            return GaussFilter000::FilterungInBaendern(groesse, Veraenderbar(&x), &y) == 1 ? 0 : 1;
        case Kasten:
        case AKasten:
            return InBaendern(x, y);
        case Filterkern:
            return FaltungNormiert(maximum, kern, &x, &y);
        }
        return 1;
    }
};

int Glaettung::Einfach(const CI2Matrix& x, CI2Matrix& y) const
{
    if (art == Kasten) {
        KastenFilter000 k;
        return k.Filterung(groesse, Veraenderbar(&x), &y);
    }
    AKastenFilter000 k;
    return k.Filterung(groesse, &x, &y);
}

// The box mean of a band's view that writes only the band's own rows, so
// that bands can write straight into the shared output.
class KastenBandZeilen : public KastenFilter000 {
public:
    int erste = 0; // the band's rows within the view
    int ende = 0;

protected:
    void AusgabeZeile(int y, const int32_t* sums) override
    {
        if (y >= erste && y < ende)
            KastenFilter000::AusgabeZeile(y, sums);
    }
};

// The box filters read r rows above and below an output row and mirror at
// the image's edges. A band filters its rows with at least r rows of real
// neighbours on each side that is not an image edge and keeps only its
// rows (the box mean writes them in place, the other kind through a buffer
// of its own): the same values as one pass. Every view has the image's
// columns and at least 2r + 3 rows, so a band refuses exactly when the
// whole image would; such a refusal is answered before any band runs.
// The filters and buffers the bands use are taken before the first band
// writes, one set for each band that can run at once, so that memory that
// runs out leaves y as it was. Each thread takes its set itself: it then
// comes from that thread's heap, which keeps such blocks from call to call,
// where all sets taken on the calling thread would be handed back to the
// system at the end of each call and faulted in afresh at the next.
int Glaettung::InBaendern(const CI2Matrix& x, CI2Matrix& y) const
{
    const int r = groesse;
    // The radius is checked before the window is counted from it.
    if (r < 1 || r > 4096)
        return Einfach(x, y);
    const int mindest = 2 * r + 3;
    if (x.rows < 8 * mindest || x.data == y.data || x.rows != y.rows || x.columns != y.columns)
        return Einfach(x, y);
    // A window wider than the image is refused before any memory is taken.
    if (art == Kasten ? 2 * r + 1 > x.columns - 2 : AKastenFilter000::Pruefung(r, &x, &y) != 0)
        return Einfach(x, y);
    const std::size_t C = std::size_t(x.columns);
    const int band = std::max(BandRunner::HeightFor(x.rows), mindest);
    const BandRunner baender{x.rows, band, r};
    // A view is a band widened by r rows on each side, within the image.
    const std::size_t sichtZeilen = std::size_t(std::min(x.rows, std::max(band + 2 * r, mindest)));
    // A line of its own for each set: the filters write their row counters
    // at every row.
    struct alignas(64) Satz {
        int bereit = -1; // 0 taken, -1 not yet tried, else the code
        KastenBandZeilen kasten;
        AKastenFilter000 akasten;
        std::unique_ptr<uint16_t[]> puffer;
    };
    std::unique_ptr<BandPlaetze> plaetze;
    std::unique_ptr<Satz[]> saetze;
    try {
        plaetze = std::make_unique<BandPlaetze>(baender);
        saetze = std::make_unique<Satz[]>(std::size_t(plaetze->Anzahl()));
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    const int saetzeAnzahl = plaetze->Anzahl();
    const auto nehmen = [&](Satz& z) {
        if (art == Kasten) {
            z.kasten.SpeicherVorhalten(x.columns, r);
            return 0;
        }
        z.akasten.SpeicherVorhalten(x.columns, r);
        // Left unset: the filter writes every sample of it before the copy
        // reads any, and zeroing it would be one more pass over the image.
        z.puffer = std::make_unique_for_overwrite<uint16_t[]>(sichtZeilen * C);
        return 0;
    };
#pragma omp parallel num_threads(saetzeAnzahl) if (saetzeAnzahl > 1)
    {
        const int t = omp_get_thread_num();
        if (t < saetzeAnzahl)
            saetze[std::size_t(t)].bereit = MitCode([&] { return nehmen(saetze[std::size_t(t)]); });
    }
    for (int t = 0; t < saetzeAnzahl; ++t) {
        Satz& z = saetze[std::size_t(t)];
        // A team smaller than asked for left this one to the caller.
        if (z.bereit < 0)
            z.bereit = MitCode([&] { return nehmen(z); });
        if (z.bereit != 0)
            throw z.bereit;
    }
    const int status = baender.Run([&](int first, int end) {
        const BandPlaetze::Leihe leihe = plaetze->Nehmen();
        Satz& z = saetze[std::size_t(leihe.Platz())];
        int v0 = std::max(0, first - r), v1 = std::min(x.rows, end + r);
        if (v1 - v0 < mindest) {
            v0 = std::max(0, v1 - mindest);
            v1 = std::min(x.rows, v0 + mindest);
        }
        CI2Matrix sicht{v1 - v0, x.columns, x.data + std::size_t(v0) * C};
        if (art == Kasten) {
            z.kasten.erste = first - v0;
            z.kasten.ende = end - v0;
            CI2Matrix ziel{v1 - v0, x.columns, y.data + std::size_t(v0) * C};
            return z.kasten.Filterung(groesse, &sicht, &ziel);
        }
        CI2Matrix ziel{v1 - v0, x.columns, z.puffer.get()};
        if (const int k = z.akasten.Filterung(groesse, &sicht, &ziel); k != 0)
            return k;
        std::memcpy(y.data + std::size_t(first) * C, z.puffer.get() + std::size_t(first - v0) * C,
                    std::size_t(end - first) * C * sizeof(uint16_t));
        return 0;
    });
    if (status == 2)
        throw 2;
    return status;
}

// Per-sample steps of the deconvolutions. clamp limits to 0 .. 65535;
// Positiv turns a negative value into 0 and keeps the low 16 bits of the
// rest, as the 16-bit difference images do.
inline int64_t Klemme(int64_t v)
{
    return v < 0 ? 0 : (v > 65535 ? 65535 : v);
}

inline uint16_t Positiv(int64_t v)
{
    return uint16_t(v <= 0 ? 0 : v);
}

// The factor 3 of the second-order term, as a 16-bit image multiplied in
// single precision: exact for 16-bit values, low 16 bits kept.
inline int64_t Mal3(int64_t v)
{
    return v <= 0 ? 0 : uint16_t(3 * v);
}

// out[i] = f(i) over all samples, in row bands.
template <class F>
void Punktweise(const CI2Matrix& bild, F f)
{
    const std::size_t C = std::size_t(bild.columns);
    const int status = BandRunner{bild.rows, BandRunner::HeightFor(bild.rows)}.Run([&](int first, int end) {
        const std::size_t e = std::size_t(end) * C;
        for (std::size_t i = std::size_t(first) * C; i < e; ++i)
            f(i);
        return 0;
    });
    if (status != 0)
        throw status;
}

// y = 2x - K(x), 3x - 3K(x) + K^2(x) or 4x - 6K(x) + 4K^2(x) - K^3(x) in
// the 16-bit steps of the kit's deconvolution (order 0: K(x) alone), x and
// y of one size; w holds the work images the order needs (as many as the
// order) of that size. The smoothings go into the work images and y is
// written by the last pass only, once all of them succeeded: a refusal or a
// failed allocation leaves y as it was (order 0 writes through the smoothing
// itself). 0, or the filter's code.
[[nodiscard]] int Entfalten(int ordnung, const Glaettung& K, int64_t a, const CI2Matrix& x, CI2Matrix& y, CI2Matrix* w)
{
    if (ordnung == 0)
        return K(x, y);
    const uint16_t* X = x.data;
    uint16_t* Y = y.data;
    if (const int e = K(x, w[0]))
        return e;
    const uint16_t* L1 = w[0].data;
    if (ordnung == 1) {
        // x doubled as a 16-bit image, without touching x.
        Punktweise(y, [&](std::size_t i) { Y[i] = Positiv(int64_t(uint16_t(X[i] << 1)) - L1[i]); });
        return 0;
    }
    if (const int e = K(w[0], w[1]))
        return e;
    const uint16_t* L2 = w[1].data;
    if (ordnung == 2) {
        Punktweise(y, [&](std::size_t i) {
            const int64_t b = Mal3(Klemme(int64_t(X[i]) + a - L1[i]));
            Y[i] = Positiv(b - 3 * a + L2[i]);
        });
        return 0;
    }
    if (const int e = K(w[1], w[2]))
        return e;
    const uint16_t* L3 = w[2].data;
    Punktweise(y, [&](std::size_t i) {
        const int64_t d2 = Klemme(int64_t(L2[i]) - L3[i] + a);
        const int64_t d1 = Klemme(int64_t(L1[i]) - L2[i] + a);
        const int64_t d0 = Klemme(int64_t(X[i]) - L1[i] + a);
        const int64_t e = Mal3(Klemme(d0 - d1 + a));
        const int64_t f = Positiv(e - 3 * a + X[i]);
        Y[i] = Positiv(f + d2 - a);
    });
    return 0;
}

// Whole image: the order's steps from in into out with work images of out's
// size. Images of different sizes are refused with 1, as no step could
// combine them, and so is a Gauss length the image cannot take; a radius
// the filter refuses gives the filter's code (7 for the box kinds). out is
// written only when the code is 0.
[[nodiscard]] int EntfaltungBild(int ordnung, const Glaettung& K, int64_t a, const CI2Matrix* in, CI2Matrix* out)
{
    if (!GleichGross(in, out))
        return 1;
    if (!K.Zulaessig(in->rows, in->columns))
        return 1;
    return Gefangen([&] {
        OwnedI2Matrix w[3];
        for (int k = 0; k < ordnung; ++k)
            w[k].Allokieren(out->rows, out->columns);
        CI2Matrix arbeit[3] = {*w[0], *w[1], *w[2]};
        return Entfalten(ordnung, K, a, *in, *out, arbeit);
    });
}

// Colour planes: the plane of each phase in the mask is extracted from in
// into a half-size plane, processed and inserted into out; in and out may be
// one image. Every plane has the same size, so the filter accepts all of
// them or none: on its refusal out keeps every sample and the filter's code
// is answered. Every plane's result waits until all are computed, so that a
// failed allocation leaves out as it was too. Images without a whole cell
// are refused with 1; an odd last row or column belongs to no plane and is
// passed through.
[[nodiscard]] int EntfaltungFarbebenen(int ordnung, const Glaettung& K, int64_t a, const CI2Matrix* in, CI2Matrix* out,
                         int phasen = 0xF)
{
    if (!GleichGross(in, out) || in->rows < 2 || in->columns < 2)
        return 1;
    const int pr = in->rows / 2, pc = in->columns / 2;
    if (!K.Zulaessig(pr, pc))
        return 1;
    return Gefangen([&] {
        OwnedI2Matrix quelle, ergebnis[4], w[3];
        quelle.Allokieren(pr, pc);
        for (int phase = 0; phase < 4; ++phase)
            if (phasen & (1 << phase))
                ergebnis[phase].Allokieren(pr, pc);
        for (int k = 0; k < ordnung; ++k)
            w[k].Allokieren(pr, pc);
        CI2Matrix arbeit[3] = {*w[0], *w[1], *w[2]};
        for (int phase = 0; phase < 4; ++phase) {
            if (!(phasen & (1 << phase)))
                continue;
            ExtractFarbebeneAusBayermatrix(phase, *in, *quelle);
            if (const int e = Entfalten(ordnung, K, a, *quelle, *ergebnis[phase], arbeit))
                return e;
        }
        for (int phase = 0; phase < 4; ++phase)
            if (phasen & (1 << phase))
                InsertFarbebeneInBayermatrix(phase, *ergebnis[phase], *out);
        UngeradeRaenderDurchreichen(in, out);
        return 0;
    });
}

Glaettung GaussArt(int laenge, int flag)
{
    return {Glaettung::Gauss, laenge, flag};
}
Glaettung KastenArt(int radius)
{
    return {Glaettung::Kasten, radius, 0};
}
Glaettung AKastenArt(int radius)
{
    return {Glaettung::AKasten, radius, 0};
}
Glaettung KernArt(const CI2Matrix* kern, int maximum)
{
    return {Glaettung::Filterkern, 0, 0, kern, maximum};
}

} // namespace

// ---- Smoothing and deconvolution ----

int BildAlgorithmenInterface1::GaussFilterFarbebenen(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag)
{
    return EntfaltungFarbebenen(0, GaussArt(laenge, flag), 0, in, out);
}

int BildAlgorithmenInterface1::GaussFilterFarbebenenInPlace(int laenge, CI2Matrix* bild, int)
{
    return EntfaltungFarbebenen(0, GaussArt(laenge, 0), 0, bild, bild);
}

int BildAlgorithmenInterface1::GaussFilterFarbebene(int phase, int laenge, CI2Matrix* bild, int)
{
    if (phase < 0 || phase > 3)
        return 0;
    return EntfaltungFarbebenen(0, GaussArt(laenge, 0), 0, bild, bild, 1 << phase);
}

int BildAlgorithmenInterface1::GaussEntfaltungFarbebenen(int variante, int offset, int laenge, const CI2Matrix* in,
                                                         CI2Matrix* out, int flag)
{
    switch (variante) {
    case 1:
        return GaussEntfaltungFarbebenen1(offset, laenge, in, out, flag);
    case 2:
        return GaussEntfaltungFarbebenen2(offset, laenge, in, out, flag);
    case 3:
        return GaussEntfaltungFarbebenen3(offset, laenge, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::GaussEntfaltungFarbebenen1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                                          int flag)
{
    return EntfaltungFarbebenen(1, GaussArt(laenge, flag), offset, in, out);
}

int BildAlgorithmenInterface1::GaussEntfaltungFarbebenen2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                                          int flag)
{
    return EntfaltungFarbebenen(2, GaussArt(laenge, flag), offset, in, out);
}

int BildAlgorithmenInterface1::GaussEntfaltungFarbebenen3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                                          int flag)
{
    return EntfaltungFarbebenen(3, GaussArt(laenge, flag), offset, in, out);
}

int BildAlgorithmenInterface1::KastenFilterFarbebenen(int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungFarbebenen(0, KastenArt(radius), 0, in, out);
}

int BildAlgorithmenInterface1::KastenEntfaltungFarbebenen(int variante, int offset, int radius, const CI2Matrix* in,
                                                          CI2Matrix* out, int flag)
{
    switch (variante) {
    case 1:
        return KastenEntfaltungFarbebenen1(offset, radius, in, out, flag);
    case 2:
        return KastenEntfaltungFarbebenen2(offset, radius, in, out, flag);
    case 3:
        return KastenEntfaltungFarbebenen3(offset, radius, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::KastenEntfaltungFarbebenen1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                                           int)
{
    return EntfaltungFarbebenen(1, KastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::KastenEntfaltungFarbebenen2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                                           int)
{
    return EntfaltungFarbebenen(2, KastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::KastenEntfaltungFarbebenen3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out,
                                                           int)
{
    return EntfaltungFarbebenen(3, KastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::GaussFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int flag)
{
    return EntfaltungBild(0, GaussArt(laenge, flag), 0, in, out);
}

int BildAlgorithmenInterface1::GaussEntfaltungBild(int variante, int offset, int laenge, const CI2Matrix* in,
                                                   CI2Matrix* out, int flag)
{
    switch (variante) {
    case 1:
        return GaussEntfaltungBild1(offset, laenge, in, out, flag);
    case 2:
        return GaussEntfaltungBild2(offset, laenge, in, out, flag);
    case 3:
        return GaussEntfaltungBild3(offset, laenge, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::GaussEntfaltungBild1(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                                    int flag)
{
    return EntfaltungBild(1, GaussArt(laenge, flag), offset, in, out);
}

int BildAlgorithmenInterface1::GaussEntfaltungBild2(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                                    int flag)
{
    return EntfaltungBild(2, GaussArt(laenge, flag), offset, in, out);
}

int BildAlgorithmenInterface1::GaussEntfaltungBild3(int offset, int laenge, const CI2Matrix* in, CI2Matrix* out,
                                                    int flag)
{
    return EntfaltungBild(3, GaussArt(laenge, flag), offset, in, out);
}

int BildAlgorithmenInterface1::KastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungBild(0, KastenArt(radius), 0, in, out);
}

int BildAlgorithmenInterface1::KastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in,
                                                    CI2Matrix* out, int flag)
{
    switch (variante) {
    case 1:
        return KastenEntfaltungBild1(offset, radius, in, out, flag);
    case 2:
        return KastenEntfaltungBild2(offset, radius, in, out, flag);
    case 3:
        return KastenEntfaltungBild3(offset, radius, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::KastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungBild(1, KastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::KastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungBild(2, KastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::KastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungBild(3, KastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::KastenSummeBild(int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    KastenFilter001 k;
    return k.Filterung(radius, Veraenderbar(in), out);
}

int BildAlgorithmenInterface1::KastenFilterNormiertBild(int radius, const CI2Matrix* in, CI2Matrix* out,
                                                        const CI2Matrix* divisor, int flag)
{
    return Gefangen([&] {
        if (flag == 1) {
            KastenFilter004 k;
            static_cast<void>(k.FilterungNormiert(radius, Veraenderbar(in), out, Veraenderbar(divisor)));  // failures are thrown
        } else {
            KastenFilter003 k;
            static_cast<void>(k.FilterungNormiert(radius, Veraenderbar(in), out, Veraenderbar(divisor)));  // failures are thrown
        }
        return 0;
    });
}

int BildAlgorithmenInterface1::KastenFilterGewichtetBild(int radius, const CI2Matrix* in, CI2Matrix* out,
                                                         const CI2Matrix* divisor, const CI2Matrix* gewichte, int)
{
    return Gefangen([&] {
        KastenFilter005 k;
        // Failures are thrown.
        static_cast<void>(k.FilterungNormiert(radius, Veraenderbar(in), out, Veraenderbar(divisor), Veraenderbar(gewichte)));
        return 0;
    });
}

int BildAlgorithmenInterface1::AKastenFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungBild(0, AKastenArt(radius), 0, in, out);
}

int BildAlgorithmenInterface1::AKastenEntfaltungBild(int variante, int offset, int radius, const CI2Matrix* in,
                                                     CI2Matrix* out, int flag)
{
    switch (variante) {
    case 1:
        return AKastenEntfaltungBild1(offset, radius, in, out, flag);
    case 2:
        return AKastenEntfaltungBild2(offset, radius, in, out, flag);
    case 3:
        return AKastenEntfaltungBild3(offset, radius, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::AKastenEntfaltungBild1(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungBild(1, AKastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::AKastenEntfaltungBild2(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungBild(2, AKastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::AKastenEntfaltungBild3(int offset, int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return EntfaltungBild(3, AKastenArt(radius), offset, in, out);
}

int BildAlgorithmenInterface1::FaltungMittelwertfreiBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                                         CI2Matrix* out)
{
    return FaltungMittelwertfrei(maximum, kern, in, out);
}

int BildAlgorithmenInterface1::FaltungNormiertBild(int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                                   CI2Matrix* out)
{
    return FaltungNormiert(maximum, kern, in, out);
}

int BildAlgorithmenInterface1::FilterkernEntfaltungBild(int variante, int maximum, const CI2Matrix* kern,
                                                        const CI2Matrix* in, CI2Matrix* out, int flag)
{
    switch (variante) {
    case 1:
        return FilterkernEntfaltungBild1(maximum, kern, in, out, flag);
    case 2:
        return FilterkernEntfaltungBild2(maximum, kern, in, out, flag);
    case 3:
        return FilterkernEntfaltungBild3(maximum, kern, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::FilterkernEntfaltungBild1(int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                                         CI2Matrix* out, int)
{
    return EntfaltungBild(1, KernArt(kern, maximum), maximum, in, out);
}

int BildAlgorithmenInterface1::FilterkernEntfaltungBild2(int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                                         CI2Matrix* out, int)
{
    return EntfaltungBild(2, KernArt(kern, maximum), maximum, in, out);
}

int BildAlgorithmenInterface1::FilterkernEntfaltungBild3(int maximum, const CI2Matrix* kern, const CI2Matrix* in,
                                                         CI2Matrix* out, int)
{
    return EntfaltungBild(3, KernArt(kern, maximum), maximum, in, out);
}

int BildAlgorithmenInterface1::GlaettungNachArt(int art, int groesse, const CI2Matrix* in, CI2Matrix* out, int flag)
{
    switch (art) {
    case 0:
        return KastenFilterBild(groesse, in, out, flag);
    case 1:
        return GaussFilterBild(groesse, in, out, flag);
    case 2:
        return AKastenFilterBild(groesse, in, out, flag);
    case 10:
        return KastenFilterFarbebenen(groesse, in, out, flag);
    case 11:
        return GaussFilterFarbebenen(groesse, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::EntfaltungNachArt(int art, int ordnung, int offset, int groesse, const CI2Matrix* in,
                                                 CI2Matrix* out, int flag)
{
    switch (ordnung) {
    case 1:
        return EntfaltungNachArt1(art, offset, groesse, in, out, flag);
    case 2:
        return EntfaltungNachArt2(art, offset, groesse, in, out, flag);
    case 3:
        return EntfaltungNachArt3(art, offset, groesse, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::EntfaltungNachArt1(int art, int offset, int groesse, const CI2Matrix* in,
                                                  CI2Matrix* out, int flag)
{
    switch (art) {
    case 0:
        return KastenEntfaltungBild1(offset, groesse, in, out, flag);
    case 1:
        return GaussEntfaltungBild1(offset, groesse, in, out, flag);
    case 2:
        return AKastenEntfaltungBild1(offset, groesse, in, out, flag);
    case 10:
        return KastenEntfaltungFarbebenen1(offset, groesse, in, out, flag);
    case 11:
        return GaussEntfaltungFarbebenen1(offset, groesse, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::EntfaltungNachArt2(int art, int offset, int groesse, const CI2Matrix* in,
                                                  CI2Matrix* out, int flag)
{
    switch (art) {
    case 0:
        return KastenEntfaltungBild2(offset, groesse, in, out, flag);
    case 1:
        return GaussEntfaltungBild2(offset, groesse, in, out, flag);
    case 2:
        return AKastenEntfaltungBild2(offset, groesse, in, out, flag);
    case 10:
        return KastenEntfaltungFarbebenen2(offset, groesse, in, out, flag);
    case 11:
        return GaussEntfaltungFarbebenen2(offset, groesse, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

int BildAlgorithmenInterface1::EntfaltungNachArt3(int art, int offset, int groesse, const CI2Matrix* in,
                                                  CI2Matrix* out, int flag)
{
    switch (art) {
    case 0:
        return KastenEntfaltungBild3(offset, groesse, in, out, flag);
    case 1:
        return GaussEntfaltungBild3(offset, groesse, in, out, flag);
    case 2:
        return AKastenEntfaltungBild3(offset, groesse, in, out, flag);
    case 10:
        return KastenEntfaltungFarbebenen3(offset, groesse, in, out, flag);
    case 11:
        return GaussEntfaltungFarbebenen3(offset, groesse, in, out, flag);
    default:
        return BildCopy(in, out, flag);
    }
}

// ---- Rank, outlier and checkerboard filters ----

int BildAlgorithmenInterface1::MedianFilterBild(int radius, const CI2Matrix* in, CI2Matrix* out, int)
{
    return Gefangen([&] {
        MedianFilter000 m;
        // Its refusals and failures are thrown and answered by the guard;
        // what it returns is the same 1 whatever it did.
        static_cast<void>(m.Filterung(radius, Veraenderbar(in), out));
        return 0;
    });
}

namespace {

// Block 2100: value 1 is the threshold in thousandths of the maximum.
[[nodiscard]] int AusreisserSchwelle(int gwMax, int tausendstel)
{
    return int(int64_t(gwMax) * tausendstel / 1000);
}

} // namespace

int BildAlgorithmenInterface1::AusreisserKorrekturZeilen(CI2Matrix* bild, int)
{
    const int t = AusreisserSchwelle(gwMax, bloecke[BlockIndex(2100)].iWerte[1]);
    if (Bild(bild) && t < gwMax)
        AusreisserFilter3Zeilen(bild->data, bild->columns, bild->rows, t, bloecke[BlockIndex(2100)].iWerte[0],
                                std::max(anzahlStreifen, 1));
    return 0;
}

int BildAlgorithmenInterface1::AusreisserKorrekturBM(CI2Matrix* bild, int)
{
    const int t = AusreisserSchwelle(gwMax, bloecke[BlockIndex(2100)].iWerte[1]);
    if (Bild(bild) && t < gwMax)
        AusreisserFilterBayer(bild->data, bild->columns, bild->rows, t, bloecke[BlockIndex(2100)].iWerte[0],
                              std::max(anzahlStreifen, 1));
    return 0;
}

int BildAlgorithmenInterface1::MinimumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int)
{
    return Gefangen([&] {
        MaximumFilter000 m;
        static_cast<void>(m.MinimumFilterung(groesse, Veraenderbar(in), out));  // failures are thrown
        return 0;
    });
}

int BildAlgorithmenInterface1::MaximumFilterBild(int groesse, const CI2Matrix* in, CI2Matrix* out, int)
{
    return Gefangen([&] {
        MaximumFilter000 m;
        static_cast<void>(m.MaximumFilterung(groesse, Veraenderbar(in), out));  // failures are thrown
        return 0;
    });
}

// The checkerboard filters answer their kernel's refusal (1): out is then as
// it was.
int BildAlgorithmenInterface1::SchachbrettFilter(int a, const CI2Matrix* in, CI2Matrix* out, int typ)
{
    return Rahmen("SchachbrettFilter", [&] {
        if (!in || !out)
            return 1;
        switch (typ) {
        case 1:
        case 2:
        case 3: {
            SchachbrettFilter000 f;
            static_cast<void>(f.SetFilterTyp(typ - 1));   // a known type: nothing to refuse
            return f.Filterung(a, in, out);
        }
        case 4: {
            SchachbrettFilter001 f;
            return f.Filterung(a, in, out);
        }
        case 5:
        case 6:
        case 7: {
            SchachbrettFilter002 f;
            // Fixed coefficients and offsets: nothing to refuse.
            if (typ == 6)
                static_cast<void>(f.SetKoeffizienten5x5());
            else if (typ == 7)
                static_cast<void>(f.Offsets());
            return f.Filterung((a + 1) % 2, in, out);
        }
        case 8:
            // The interpolation's refusals are tested before the copy, so
            // that a refused call leaves out alone.
            if (a < 0 || a > 3 || in->rows < 2 || in->columns < 2 || BildKopieren(*in, *out) != 0)
                return 1;
            return SchachbrettInterpolieren(*out, a);
        case 9: {
            SchachbrettFilter003 f;
            static_cast<void>(f.SetFilterTyp(0));   // a known type: nothing to refuse
            return f.Filterung(a, in, out);
        }
        case 10: {
            SchachbrettFilter004 f;
            return f.Filterung(a, in, out);
        }
        case 11:
            return SchachbrettFilter3x3(*in, *out, a);
        case 12:
            return SchachbrettFilter5x5(*in, *out, a);
        case 13:
            return SchachbrettFilter7x7(*in, *out, a);
        default:
            return SchachbrettFilter00(*in, *out, a);
        }
    });
}

int BildAlgorithmenInterface1::SchachbrettDifferenzFilter(int paritaet, int offset, const CI2Matrix* in,
                                                          CI2Matrix* out)
{
    // The kernel takes the rows in pairs: an odd row count, like another
    // width, is refused with 1 and out keeps its samples.
    return Rahmen("SchachbrettDifferenzFilter", [&] {
        if (!in || !out || in->columns != out->columns)
            return 1;
        return SchachbrettDifferenzFilterBM(*in, *out, paritaet, offset, in->columns);
    });
}

int BildAlgorithmenInterface1::GaussSchaerfungsFilter(int maximum, const CI2Matrix* in, CI2Matrix* out)
{
    return Rahmen("GaussSchaerfungsFilter", [&] { return in && out ? GaussSchaerfung(*in, *out, maximum) : 1; });
}

// ---- Row filters and the recursive low-pass ----

int BildAlgorithmenInterface1::GaussZeilenFilterBild(int laenge, const CI2Matrix* in, CI2Matrix* out, int)
{
    // The row pass refuses what it cannot filter before any band writes.
    if (!GleichGross(in, out) || laenge < 1 || laenge > in->columns - 2)
        return 1;
    // Every band's work row is had before the first band writes, so memory
    // that runs out answers 2 with out as it was.
    return MitCode([&] {
        const BandRunner baender{in->rows, BandRunner::HeightFor(in->rows)};
        const std::size_t zeile = std::size_t(in->columns) + 2 * std::size_t(laenge);
        std::vector<uint16_t> puffer(std::size_t(baender.Bands()) * zeile);
        return baender.Run([&](int first, int end) {
            uint16_t* eigene = puffer.data() + std::size_t(first / baender.band) * zeile;
            gausskaskade::Zeilen(*in, *out, laenge, first, end, eigene);
            return 0;
        });
    });
}

int BildAlgorithmenInterface1::ZeilenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int)
{
    return Gefangen([&] {
        ZeilenFilter000 z;
        static_cast<void>(z.FilterungZeilen(laenge, Veraenderbar(in), out));  // refusals are thrown and caught around it
        return 0;
    });
}

int BildAlgorithmenInterface1::ZeilenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int)
{
    return Gefangen([&] {
        ZeilenFilter001 z;
        static_cast<void>(z.FilterungZeilen(laenge, Veraenderbar(in), out));  // refusals are thrown and caught around it
        return 0;
    });
}

int BildAlgorithmenInterface1::SpaltenMittelwertFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int)
{
    return Gefangen([&] {
        ZeilenFilter000 z;
        static_cast<void>(z.FilterungSpalten(laenge, Veraenderbar(in), out));  // refusals are thrown and caught around it
        return 0;
    });
}

int BildAlgorithmenInterface1::SpaltenSummenFilter(int laenge, const CI2Matrix* in, CI2Matrix* out, int)
{
    return Gefangen([&] {
        ZeilenFilter001 z;
        static_cast<void>(z.FilterungSpalten(laenge, Veraenderbar(in), out));  // refusals are thrown and caught around it
        return 0;
    });
}

int BildAlgorithmenInterface1::InitRekursivenTiefpassReferenz(const CI2Matrix* bild, int)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    static_cast<void>(timeTable->AddEntry(0, "Start"));  // a full log drops entries; never fails
    int status = 1;
    if (Bild(bild)) {
        // What fails here reaches the caller; the low-pass then stands as
        // before its first frame (a step or a read answers 1), never half
        // made: a state without its tables or curve would step frames
        // differently, or not at all, and answer 0.
        try {
            tiefpassReferenz.Allokieren(bild->rows, bild->columns);
            tiefpassBild.Allokieren(bild->rows, bild->columns);
            static_cast<void>(BildCopy(bild, tiefpassReferenz.get()));  // sized just above: a copy cannot fail
            if (!tiefpass) {
                tiefpass = std::make_unique<RekursiverTiefpass>();
                tiefpass->StandardLuts();
            }
            const int* v = bloecke[BlockIndex(1100)].iWerte;
            tiefpass->SetParameter(v[1], v[4], v[5], v[6], v[2]);
            tiefpass->InitGewichtsBild(tiefpassBild.get());
            tiefpass->InitDaempfungsLut();
        } catch (...) {
            tiefpass.reset();
            tiefpassReferenz.Freigeben();
            tiefpassBild.Freigeben();
            throw;
        }
        status = 0;
    }
    // A full log drops entries; never fails.
    static_cast<void>(timeTable->AddEntry(1, "InitRekursivenTiefpassReferenz"));
    return status;
}

int BildAlgorithmenInterface1::GetRekursivenTiefpassReferenz(CI2Matrix* out)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    static_cast<void>(timeTable->AddEntry(0, "Start"));  // a full log drops entries; never fails
    int status = 1;
    if (GleichGross(tiefpassReferenz.get(), out)) {
        static_cast<void>(BildCopy(tiefpassReferenz.get(), out));  // sizes checked: a copy cannot fail
        status = 0;
    }
    static_cast<void>(timeTable->AddEntry(1, "GetRekursivenTiefpassReferenz"));  // a full log drops entries; never fails
    return status;
}

int BildAlgorithmenInterface1::GetRekursivenTiefpassTPBild(CI2Matrix* out)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    static_cast<void>(timeTable->AddEntry(0, "Start"));  // a full log drops entries; never fails
    int status = 1;
    if (GleichGross(tiefpassBild.get(), out)) {
        static_cast<void>(BildCopy(tiefpassBild.get(), out));  // sizes checked: a copy cannot fail
        status = 0;
    }
    static_cast<void>(timeTable->AddEntry(1, "GetRekursivenTiefpassTPBild"));  // a full log drops entries; never fails
    return status;
}

int BildAlgorithmenInterface1::RekursiverTiefpassStep(CI2Matrix* bild, int variante)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    static_cast<void>(timeTable->AddEntry(0, "Start"));  // a full log drops entries; never fails
    // Without a first frame there is no reference to step against.
    if (!tiefpass) {
        static_cast<void>(timeTable->AddEntry(1, "RekursiverTiefpassStep"));  // a full log drops entries; never fails
        return 1;
    }
    const int* v = bloecke[BlockIndex(1100)].iWerte;
    if (variante < 0)
        variante = v[7];
    const int modus = v[0];
    // Unknown variants filter the frame as 000 does, whatever the mode.
    const int lauf = variante >= 0 && variante <= 5 ? modus : 0;
    if (variante < 0 || variante > 5)
        variante = 0;
    CI2Matrix* referenz = tiefpassReferenz.get();
    CI2Matrix* staerke = tiefpassBild.get();
    // Every sample is stepped on its own, so the rows run in bands against
    // the one (read-only) state.
    if (GleichGross(bild, referenz)) {
        const std::size_t C = std::size_t(bild->columns);
        auto band = [C](CI2Matrix* m, int first, int end) {
            return CI2Matrix{end - first, m->columns, m->data + std::size_t(first) * C};
        };
        if (const int code = BandRunner{bild->rows, BandRunner::HeightFor(bild->rows)}.Run([&](int first, int end) {
            CI2Matrix r = band(referenz, first, end), f = band(bild, first, end), s = band(staerke, first, end);
            tiefpass->VariantenStep(variante, lauf, v[3], &s, &r, &f);
            return 0;
        }))
            return code;
    }
    if (modus != 1 && modus != 2)
        static_cast<void>(BildCopy(bild, referenz));  // a copy answers 0 even for images it leaves alone
    static_cast<void>(timeTable->AddEntry(1, "RekursiverTiefpassStep"));  // a full log drops entries; never fails
    return 0;
}
