#include "RalixLabTransformationsInterface1.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBand = 64;

bool Ebenen(const CI2Matrix* r, const CI2Matrix* g, const CI2Matrix* b)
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

bool Schmal(const int* koeff, long long fGroesste, long long faktor)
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
        LabBildDouble(r, g, b);
    else
        LabBildInt(r, g, b);
    return 0;
}

int RalixLabTransformationsInterface1::AbKarte(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* karte)
{
    AbKarteBerechnen(r, g, b, karte);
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
        laeufer.Run([&](int first, int end) {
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
        });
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
    BandRunner{r->rows, kBand, 0}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::size_t start = std::size_t(y) * std::size_t(columns);
            uint16_t* p0 = r->data + start;
            uint16_t* p1 = g->data + start;
            uint16_t* p2 = b->data + start;
            for (int c = 0; c < columns; ++c) {
                double L = 0, a = 0, bb = 0;
                LabPixelBerechnen(p0[c], p1[c], p2[c], &L, &a, &bb);
                p0[c] = ganz(a + offset);
                p1[c] = ganz(L);
                p2[c] = ganz(bb + offset);
            }
        }
        return 0;
    });
    return 0;
}

int RalixLabTransformationsInterface1::AbKarteBerechnen(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* karte)
{
    if (karte == nullptr || karte->data == nullptr || karte->rows <= 0 || karte->columns <= 0)
        return 0;
    if (!bereit || !Ebenen(r, g, b))
        return 0;
    std::fill_n(karte->data, karte->Pixels(), uint16_t(0));

    const int columns = r->columns;
    const int n = karte->columns;
    // Cells are checked against both sizes: a map with fewer rows than
    // columns must not be written below its last row.
    const int kartenZeilen = std::min(karte->rows, n);
    const std::size_t zellen = std::size_t(kartenZeilen) * std::size_t(n);
    const int o = int(offset);
    const int tb = tabellenBits, kb = kehrwertBits;
    const long long af = aFaktor, bf = bFaktor;
    const int* lt = lTabelle.data();
    const int* ft = fTabelle.data();
    const int* kw = kehrwert.data();
    const int kwLetzter = int(kehrwert.size()) - 1;

    // Each band collects into a map of its own and the maps are merged by
    // their maximum, which does not depend on the order; the band count is
    // fixed by the image height alone, so it bounds the scratch maps.
    const BandRunner laeufer{r->rows, BandRunner::HeightFor(r->rows, 8, kBand), 0};
    const int baender = laeufer.Bands();
    std::vector<std::vector<uint16_t>>& teile = kartenTeile;
    teile.resize(static_cast<std::size_t>(baender));
    for (auto& teil : teile)
        teil.clear();  // keeps the memory; a band that did not run adds nothing
    std::vector<long long> gesaettigt(std::size_t(baender), 0);
    MitIndizes(koeffizienten, indexVerschiebung, tabellenLaenge, FGroesste(), std::max(std::abs(af), std::abs(bf)),
               [&](const auto& index) {
        laeufer.Run([&](int first, int end) {
            const std::size_t band = std::size_t(first / laeufer.band);
            std::vector<uint16_t>& teil = teile[band];
            teil.assign(zellen, 0);
            // Locals, so that the stores into the map cannot make the
            // compiler reload them for every pixel.
            uint16_t* const zellenP = teil.data();
            const int maxi = maximum;
            const long long breite = n, hoehe = kartenZeilen;
            long long nSat = 0;
            for (int y = first; y < end; ++y) {
                const std::size_t start = std::size_t(y) * std::size_t(columns);
                const uint16_t* p0 = r->data + start;
                const uint16_t* p1 = g->data + start;
                const uint16_t* p2 = b->data + start;
                for (int c = 0; c < columns; ++c) {
                    const int vr = p0[c], vg = p1[c], vb = p2[c];
                    if (std::max({vr, vg, vb}) >= maxi) {
                        ++nSat;
                        continue;
                    }
                    int ix, iy, iz;
                    index(vr, vg, vb, ix, iy, iz);
                    const int L = lt[iy];
                    const long long k = kw[std::clamp(L, 0, kwLetzter)];
                    const long long fy = ft[iy];
                    const long long ca = o + (((((ft[ix] - fy) * af) >> tb) * k) >> kb);
                    const long long cb = o + (((((fy - ft[iz]) * bf) >> tb) * k) >> kb);
                    if (ca < 0 || ca >= breite || cb < 0 || cb >= hoehe)
                        continue;
                    uint16_t& zelle = zellenP[cb * breite + ca];
                    const uint16_t wert = uint16_t(std::clamp(L, 0, 0xffff));
                    if (wert > zelle)
                        zelle = wert;
                }
            }
            gesaettigt[band] = nSat;
            return 0;
        });
    });

    BandRunner{kartenZeilen, kBand, 0}.Run([&](int first, int end) {
        const std::size_t von = std::size_t(first) * std::size_t(n), bis = std::size_t(end) * std::size_t(n);
        for (const auto& teil : teile)
            if (teil.size() == zellen)
                for (std::size_t i = von; i < bis; ++i)
                    karte->data[i] = std::max(karte->data[i], teil[i]);
        return 0;
    });
    long long summe = 0;
    for (long long s : gesaettigt)
        summe += s;
    return int(std::min<long long>(summe, INT32_MAX));
}
