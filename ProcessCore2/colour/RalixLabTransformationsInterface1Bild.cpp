#include "RalixLabTransformationsInterface1.h"

#include "BandRunner.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <cstdint>
#include <new>
#include <vector>

namespace {

constexpr int kBand = 64;

[[nodiscard]] bool Ebenen(const CI2Matrix* r, const CI2Matrix* g, const CI2Matrix* b)
{
    return r != nullptr && g != nullptr && b != nullptr && r->data != nullptr && g->data != nullptr &&
           b->data != nullptr && r->rows > 0 && r->columns > 0 && g->rows == r->rows && g->columns == r->columns &&
           b->rows == r->rows && b->columns == r->columns;
}


// Table indices of a 16-bit pixel: the fixed-point matrix, shifted and
// clamped into the tables, and the products of f differences with the a*
// and b* factors. T is int when none of them can leave the int range (the
// usual case, and the one the compiler turns into plain 32-bit multiplies),
// else long long; the results are the same either way.
template <typename T>
struct Indizes {
    T k[9];
    int s;
    T hoechster;

    Indizes(const int* koeff, int shift, int laenge) : s(shift), hoechster(T(laenge - 1))
    {
        for (int i = 0; i < 9; ++i)
            k[i] = T(koeff[i]);
    }
    void operator()(T r, T g, T b, int& x, int& y, int& z) const
    {
        x = int(std::clamp<T>((k[0] * r + k[1] * g + k[2] * b) >> s, T(0), hoechster));
        y = int(std::clamp<T>((k[3] * r + k[4] * g + k[5] * b) >> s, T(0), hoechster));
        z = int(std::clamp<T>((k[6] * r + k[7] * g + k[8] * b) >> s, T(0), hoechster));
    }
};

// The first step of a chromaticity-map row: table indices and saturation
// marks of every pixel; returns the saturated count. Its own function with
// unaliased pointers, so that the compiler vectorises it.
template <typename I>
long long Indexzeile(const I& index, int maxi, const uint16_t* __restrict p0, const uint16_t* __restrict p1,
                     const uint16_t* __restrict p2, int columns, int* __restrict zx, int* __restrict zy,
                     int* __restrict zz, uint8_t* __restrict zs)
{
    const I i = index;
    long long n = 0;
    for (int c = 0; c < columns; ++c) {
        const int vr = p0[c], vg = p1[c], vb = p2[c];
        const int satt = std::max(std::max(vr, vg), vb) >= maxi ? 1 : 0;
        n += satt;
        zs[c] = uint8_t(satt);
        int x, y, z;
        i(vr, vg, vb, x, y, z);
        zx[c] = x;
        zy[c] = y;
        zz[c] = z;
    }
    return n;
}

// The second step: the look-ups and the map. Every pixel writes; one that
// marks nothing (saturated, or its chromaticity outside the map) writes into
// a spare cell, so the loop never branches on the data.
struct Kartenschritt {
    const int* lt;
    const int* ft;
    const int* kw;  // the reciprocal by Y index, not by L*
    int o, tb, kb;
    long long af, bf;
    unsigned long long breite, hoehe;
    uint16_t* zellen;
    uint16_t* abfall;

    void operator()(int columns, const int* __restrict zx, const int* __restrict zy, const int* __restrict zz,
                    const uint8_t* __restrict zs) const
    {
        const int* const lt0 = lt;
        const int* const ft0 = ft;
        const int* const kw0 = kw;
        const int o0 = o, tb0 = tb, kb0 = kb;
        const long long af0 = af, bf0 = bf;
        const unsigned long long b0 = breite, h0 = hoehe;
        uint16_t* const z0 = zellen;
        uint16_t* const rest = abfall;
        for (int c = 0; c < columns; ++c) {
            const int iy = zy[c];
            const int L = lt0[iy];
            const long long k = kw0[iy];
            const long long fy = ft0[iy];
            const long long ca = o0 + (((((ft0[zx[c]] - fy) * af0) >> tb0) * k) >> kb0);
            const long long cb = o0 + (((((fy - ft0[zz[c]]) * bf0) >> tb0) * k) >> kb0);
            // Negative values wrap to huge ones: one compare per axis.
            const bool innen = (unsigned long long)ca < b0 && (unsigned long long)cb < h0 && !zs[c];
            uint16_t* const zelle = innen ? z0 + (cb * (long long)b0 + ca) : rest;
            const uint16_t wert = uint16_t(std::clamp(L, 0, 0xffff));
            *zelle = std::max(*zelle, wert);
        }
    }
};

[[nodiscard]] bool Schmal(const int* koeff, long long fGroesste, long long faktor)
{
    for (int i = 0; i < 9; ++i)
        if (std::abs((long long)koeff[i]) * 65535LL * 3LL >= (1LL << 31))
            return false;
    return 2 * fGroesste * faktor < (1LL << 31);
}

// Runs body with the narrowest form the tables and factors allow.
template <typename Body>
void MitIndizes(const int* koeff, int shift, int laenge, long long fGroesste, long long faktor, Body&& body)
{
    if (Schmal(koeff, fGroesste, faktor))
        body(Indizes<int>(koeff, shift, laenge));
    else
        body(Indizes<long long>(koeff, shift, laenge));
}

} // namespace

int RalixLabTransformationsInterface1::LabBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int methode)
{
    if (methode == 1)
        static_cast<void>(LabBildDouble(r, g, b));  // no failure to answer: at most a count
    else
        static_cast<void>(LabBildInt(r, g, b));  // no failure to answer: at most a count
    return 0;
}

int RalixLabTransformationsInterface1::AbKarte(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* karte)
{
    static_cast<void>(AbKarteBerechnen(r, g, b, karte));  // a count of saturated pixels; failures are thrown
    return 0;
}

int RalixLabTransformationsInterface1::LabBildInt(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    if (!bereit || !Ebenen(r, g, b))
        return 0;
    const int columns = r->columns;
    const int o = int(offset);
    const int cap = int(100.0 * lSkalierung);
    const int tb = tabellenBits;
    const long long af = aFaktor, bf = bFaktor;
    const int* lt = lTabelle.data();
    const int* ft = fTabelle.data();
    const BandRunner laeufer{r->rows, kBand, 0};
    // Counted per band and summed in band order: the total is the same for
    // any thread count.
    std::vector<long long> gesaettigt(std::size_t(laeufer.Bands()), 0);
    MitIndizes(koeffizienten, indexVerschiebung, tabellenLaenge, FGroesste(), std::max(std::abs(af), std::abs(bf)),
               [&](const auto& index) {
        using T = std::decay_t<decltype(index.hoechster)>;
        // The bands only compute into the planes and the counts set up
        // above: nothing in them can fail.
        static_cast<void>(laeufer.Run([&](int first, int end) {
            const int maxi = maximum;
            long long n = 0;
            for (int y = first; y < end; ++y) {
                const std::size_t start = std::size_t(y) * std::size_t(columns);
                uint16_t* p0 = r->data + start;
                uint16_t* p1 = g->data + start;
                uint16_t* p2 = b->data + start;
                for (int c = 0; c < columns; ++c) {
                    const int vr = p0[c], vg = p1[c], vb = p2[c];
                    n += std::max({vr, vg, vb}) >= maxi ? 1 : 0;
                    int ix, iy, iz;
                    index(vr, vg, vb, ix, iy, iz);
                    const T fy = ft[iy];
                    const T a = ((T(ft[ix]) - fy) * T(af)) >> tb;
                    const T bb = ((fy - T(ft[iz])) * T(bf)) >> tb;
                    p0[c] = uint16_t(std::clamp<T>(a + o, 0, cap));
                    p1[c] = uint16_t(std::clamp<T>(lt[iy], 0, cap));
                    p2[c] = uint16_t(std::clamp<T>(bb + o, 0, cap));
                }
            }
            gesaettigt[std::size_t(first / kBand)] = n;
            return 0;
        }));
    });
    long long summe = 0;
    for (long long n : gesaettigt)
        summe += n;
    return int(std::min<long long>(summe, INT32_MAX));
}

int RalixLabTransformationsInterface1::LabBildDouble(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    if (!bereit || !Ebenen(r, g, b))
        return 0;
    const int columns = r->columns;
    const double cap = double(int(100.0 * lSkalierung));
    auto ganz = [cap](double v) {
        // Clamped before the conversion: a value out of the int range has
        // no defined truncation.
        return uint16_t(int(std::clamp(v, 0.0, cap)));
    };
    if (const int code = BandRunner{r->rows, kBand, 0}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::size_t start = std::size_t(y) * std::size_t(columns);
            uint16_t* p0 = r->data + start;
            uint16_t* p1 = g->data + start;
            uint16_t* p2 = b->data + start;
            for (int c = 0; c < columns; ++c) {
                double L = 0, a = 0, bb = 0;
                static_cast<void>(LabPixelBerechnen(p0[c], p1[c], p2[c], &L, &a, &bb));  // the tables are ready: checked above
                p0[c] = ganz(a + offset);
                p1[c] = ganz(L);
                p2[c] = ganz(bb + offset);
            }
        }
        return 0;
    }))
        return code;
    return 0;
}

int RalixLabTransformationsInterface1::AbKarteBerechnen(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* karte)
{
    if (karte == nullptr || karte->data == nullptr || karte->rows <= 0 || karte->columns <= 0)
        return 0;
    if (!bereit || !Ebenen(r, g, b))
        return 0;

    const int columns = r->columns;
    const int n = karte->columns;
    // Cells are checked against both sizes: a map with fewer rows than
    // columns must not be written below its last row.
    const int kartenZeilen = std::min(karte->rows, n);
    const std::size_t zellen = std::size_t(kartenZeilen) * std::size_t(n);
    // The cells that can be marked are cleared by the thread that marks
    // them; rows below them only here.
    std::fill(karte->data + zellen, karte->data + karte->Pixels(), uint16_t(0));
    const int o = int(offset);
    const int tb = tabellenBits, kb = kehrwertBits;
    const long long af = aFaktor, bf = bFaktor;
    const int* lt = lTabelle.data();
    const int* ft = fTabelle.data();
    const int kwLetzter = int(kehrwert.size()) - 1;
    // The reciprocal of each L* table entry, so that a pixel's two look-ups
    // by its Y index do not wait on each other.
    std::vector<int> kehrwertZuY(lTabelle.size());
    for (std::size_t i = 0; i < lTabelle.size(); ++i)
        kehrwertZuY[i] = kehrwert[std::size_t(std::clamp(lTabelle[i], 0, kwLetzter))];
    const int* kw = kehrwertZuY.data();

    // Each thread collects into a map of its own and the maps are merged by
    // their maximum. The maximum depends neither on which thread took which
    // rows nor on the merge order, so the bands can be several per thread
    // and go to whichever thread is free: a core slowed by other work then
    // holds up one short band, not a whole share of the frame. The calling
    // thread writes straight into the caller's map, so a single thread
    // touches no scratch map at all.
    const bool verschachtelt = omp_in_parallel() != 0;
    const int threads = verschachtelt ? 1 : std::max(1, omp_get_max_threads());
    const BandRunner laeufer{r->rows, BandRunner::HeightFor(r->rows, 4 * threads, kBand), 0};
    const int baender = laeufer.Bands();
    std::vector<std::vector<uint16_t>>& teile = kartenTeile;
    teile.resize(static_cast<std::size_t>(threads - 1));
    // Set by its own thread only, on its first band: a map nobody wrote is
    // neither cleared nor merged.
    std::vector<unsigned char> benutzt(std::size_t(threads), 0);
    std::vector<long long> gesaettigt(std::size_t(baender), 0);
    const int sattGrenze = maximum;
    int status = 0;
    MitIndizes(koeffizienten, indexVerschiebung, tabellenLaenge, FGroesste(), std::max(std::abs(af), std::abs(bf)),
               [&](const auto& indexAussen) {
        status = laeufer.Run([&](int first, int end) {
            const std::size_t band = std::size_t(first / laeufer.band);
            const std::size_t platz = verschachtelt ? 0 : std::size_t(omp_get_thread_num());
            if (platz >= std::size_t(threads))
                return 2;
            // One cell past a scratch map takes every pixel that marks
            // nothing (a saturated one, or one whose chromaticity falls
            // outside), so the pixel loop writes every time and never
            // branches on data.
            uint16_t* zellenP;
            uint16_t ablage = 0;
            if (platz == 0) {
                zellenP = karte->data;
                if (!benutzt[0])
                    std::fill_n(zellenP, zellen, uint16_t(0));
            } else {
                std::vector<uint16_t>& teil = teile[platz - 1];
                if (!benutzt[platz])
                    teil.assign(zellen + 1, 0);  // keeps the memory of earlier calls
                zellenP = teil.data();
            }
            benutzt[platz] = 1;
            uint16_t* const abfall = platz == 0 ? &ablage : zellenP + zellen;
            const Kartenschritt karten{lt, ft, kw, o, tb, kb, af, bf, (unsigned long long)n,
                                 (unsigned long long)kartenZeilen, zellenP, abfall};
            const auto index = indexAussen;
            long long nSat = 0;
            // A row goes in two steps: the matrix and the table indices
            // first, a loop the compiler runs in vector registers, then the
            // look-ups and the map, whose scattered reads cannot be. The
            // row buffers are the band's, made once.
            std::vector<int> zeile(static_cast<std::size_t>(columns) * 3);
            std::vector<uint8_t> sattZeile(static_cast<std::size_t>(columns));
            int* const zx = zeile.data();
            int* const zy = zx + columns;
            int* const zz = zy + columns;
            uint8_t* const zs = sattZeile.data();
            for (int y = first; y < end; ++y) {
                const std::size_t start = std::size_t(y) * std::size_t(columns);
                const uint16_t* p0 = r->data + start;
                const uint16_t* p1 = g->data + start;
                const uint16_t* p2 = b->data + start;
                nSat += Indexzeile(index, sattGrenze, p0, p1, p2, columns, zx, zy, zz, zs);
                karten(columns, zx, zy, zz, zs);
            }
            gesaettigt[band] = nSat;
            return 0;
        });
    });
    // A band that ran out of memory leaves the map half drawn: the call
    // fails as its own allocations before the bands do.
    if (status != 0)
        throw std::bad_alloc();
    if (!benutzt[0])
        std::fill_n(karte->data, zellen, uint16_t(0));
    bool zuMischen = false;
    for (std::size_t t = 1; t < benutzt.size(); ++t)
        zuMischen = zuMischen || benutzt[t];
    // Mixing the band maps only compares samples already drawn: nothing in
    // it can fail, and the answer below is a count, not a code.
    if (zuMischen)
        static_cast<void>(BandRunner{kartenZeilen, kBand, 0}.Run([&](int first, int end) {
            const std::size_t von = std::size_t(first) * std::size_t(n), bis = std::size_t(end) * std::size_t(n);
            for (std::size_t t = 1; t < benutzt.size(); ++t)
                if (benutzt[t]) {
                    const uint16_t* teil = teile[t - 1].data();
                    for (std::size_t i = von; i < bis; ++i)
                        karte->data[i] = std::max(karte->data[i], teil[i]);
                }
            return 0;
        }));
    long long summe = 0;
    for (long long s : gesaettigt)
        summe += s;
    return int(std::min<long long>(summe, INT32_MAX));
}
