#include "TRGGBBitmap.h"

#include "PixelBaender.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

int TRGGBBitmap::KanalStatistik()
{
    if (!statistikVeraltet)
        return 1;
    struct Extreme {
        uint16_t hoch[4] = {0, 0, 0, 0};
        uint16_t tief[4] = {0xffff, 0xffff, 0xffff, 0xffff};
    };
    const BandRunner baender{int(height), BandHoehe(int(height), int(width))};
    std::vector<Extreme> teil(static_cast<std::size_t>(baender.Bands()));
    if (const int code = baender.Run([&](int erste, int ende) {
        Extreme& e = teil[static_cast<std::size_t>(erste / baender.band)];
        for (uint32_t r = uint32_t(erste); r < uint32_t(ende); ++r) {
            // Even and odd columns in plain locals, which the compiler keeps
            // in vector registers; an index by channel would stop it.
            const uint16_t* z = daten + std::size_t(r) * width;
            uint16_t hoch0 = 0, hoch1 = 0, tief0 = 0xffff, tief1 = 0xffff;
            uint32_t c = 0;
            for (; c + 1 < width; c += 2) {
                hoch0 = std::max(hoch0, z[c]);
                tief0 = std::min(tief0, z[c]);
                hoch1 = std::max(hoch1, z[c + 1]);
                tief1 = std::min(tief1, z[c + 1]);
            }
            if (c < width) {
                hoch0 = std::max(hoch0, z[c]);
                tief0 = std::min(tief0, z[c]);
            }
            const int k = int((r & 1) << 1);
            e.hoch[k] = std::max(e.hoch[k], hoch0);
            e.tief[k] = std::min(e.tief[k], tief0);
            e.hoch[k + 1] = std::max(e.hoch[k + 1], hoch1);
            e.tief[k + 1] = std::min(e.tief[k + 1], tief1);
        }
        return 0;
    }))
        return code;
    Extreme gesamt;
    for (const Extreme& e : teil)
        for (int k = 0; k < 4; ++k) {
            gesamt.hoch[k] = std::max(gesamt.hoch[k], e.hoch[k]);
            gesamt.tief[k] = std::min(gesamt.tief[k], e.tief[k]);
        }
    for (int k = 0; k < 4; ++k) {
        maximum[k] = gesamt.hoch[k];
        minimum[k] = gesamt.tief[k];
    }
    statistikVeraltet = 0;
    return 0;
}

int TRGGBBitmap::GroessterWert()
{
    KanalStatistik();
    return *std::max_element(maximum, maximum + 4);
}

uint16_t* TRGGBBitmap::Adresse(int zeile, int spalte) const
{
    return daten + std::size_t(zeile) * width + std::size_t(spalte);
}

std::size_t TRGGBBitmap::KanalOffset(int kanal) const
{
    switch (kanal) {
    case 1: return 1;
    case 2: return width;
    case 3: return std::size_t(width) + 1;
    default: return 0;
    }
}

bool NahtOffset::IstAktiv() const
{
    return !(f[0] == 0x8000 && f[1] == 0x8000 && f[2] == 0x8000 && f[3] == 0x8000);
}

void NahtOffset::SchrittZurMitte()
{
    for (int32_t& v : f) {
        if (v >= 32766 && v <= 32770)
            v = 0x8000;
        else if (v > 32770)
            v -= 2;
        else
            v += 2;
    }
}

int32_t PhasenElement32(const int32_t* werte, int kanal)
{
    return werte[kanal >= 0 && kanal < 4 ? kanal : 0];
}

int64_t PhasenElement64(const int64_t* werte, int kanal)
{
    return werte[kanal >= 0 && kanal < 4 ? kanal : 0];
}

TRGGBBitmapDestitchHV::TRGGBBitmapDestitchHV(uint16_t* samples, uint32_t w, uint32_t h)
{
    daten = samples;
    width = w;
    height = h;
}

void TRGGBBitmapDestitchHV::Abschnitte(Abschnitt (&a)[6]) const
{
    const int A = int(width), B = int(height);
    const int c = int((width + 48) / 3);
    const int x1 = c - 24, x2 = 2 * c - 24;
    const int e = (B / 2) & ~1;
    a[0] = {0, 0, x1, e};
    a[1] = {x1, 0, c, e};
    a[2] = {x2, 0, A - x2, e};
    a[3] = {0, e, x1, B - e};
    a[4] = {x1, e, c, B - e};
    a[5] = {x2, e, A - x2, B - e};
}

NahtOffset TRGGBBitmapDestitchHV::NahtStatistik(bool spalten, int p, int q, int von, int bis) const
{
    // p and q are the measuring columns (rows for a row seam); von .. bis the
    // positions along the seam, walked in steps of 6 with bis excluded.
    long long summe[4] = {}, anzahl[4] = {}, ausreisser[4] = {}, proben = 0;
    const int schritt = bis >= von ? 6 : -6;
    const std::size_t W = width;
    for (int pos = von; schritt > 0 ? pos < bis : pos > bis; pos += schritt) {
        ++proben;
        for (int k = 0; k < 4; ++k) {
            long long a = 0, c = 0;
            for (int i = -2; i <= 2; i += 2)
                for (int j = -2; j <= 2; j += 2) {
                    const int zP = spalten ? pos + i : p + i, sP = spalten ? p + j : pos + j;
                    const int zQ = spalten ? pos + i : q + i, sQ = spalten ? q + j : pos + j;
                    a += daten[std::size_t(zP) * W + sP + KanalOffset(k)];
                    c += daten[std::size_t(zQ) * W + sQ + KanalOffset(k)];
                    // Across a row seam the rows nearest it count twice.
                    if (!spalten && i == -2)
                        a += daten[std::size_t(zP) * W + sP + KanalOffset(k)];
                    if (!spalten && i == 2)
                        c += daten[std::size_t(zQ) * W + sQ + KanalOffset(k)];
                }
            const double t = c != 0 ? double(a) / double(c) : a == 0 ? 1.0 : double(a);
            if (t >= 0.9 && t <= 1.1) {
                summe[k] += (long long)(t * 32768 + 0.5);
                ++anzahl[k];
            } else {
                ++ausreisser[k];
            }
        }
    }
    NahtOffset f;
    for (int k = 0; k < 4; ++k)
        if (ausreisser[k] > proben * 10 / 100)
            return NahtOffset{};
    for (int k = 0; k < 4; ++k)
        f.f[k] = anzahl[k] > 0 ? int32_t(uint64_t(summe[k]) / uint64_t(anzahl[k])) : 0x8000;
    return f;
}

void TRGGBBitmapDestitchHV::ZelleAusgleichen(uint16_t* zelle, const NahtOffset& f, bool richtungB,
                                            long long& maximum)
{
    for (int k = 0; k < 4; ++k) {
        uint16_t& v = zelle[KanalOffset(k)];
        const long long w = richtungB ? (long long)v * f.f[k] / 0x8000 : (long long)v * 0x8000 / f.f[k];
        maximum = std::max(maximum, w);
        v = uint16_t(w);
    }
}

void TRGGBBitmapDestitchHV::NahtAusgleich(uint16_t* zelle, std::ptrdiff_t schritt, int schritte, NahtOffset f,
                                         bool richtungB, long long& maximum)
{
    for (int n = 0; n < schritte && f.IstAktiv(); ++n, zelle += schritt) {
        ZelleAusgleichen(zelle, f, richtungB, maximum);
        f.SchrittZurMitte();
    }
}

void TRGGBBitmapDestitchHV::NahtKorrektur(const Abschnitt& ab, bool spalten, bool richtungB, long long& maximum)
{
    // Along the seam: the section's rows (column seam) or columns (row seam).
    const int start = spalten ? ab.y : ab.x;
    const int laenge = spalten ? ab.h : ab.w;
    const int s = spalten ? ab.x + ab.w : ab.y + ab.h;
    const int n = int(laenge * 0.025) & ~1;
    // Fewer than two segments cannot hold the layout.
    if (n < 2)
        return;
    std::vector<int> r(static_cast<std::size_t>(n));
    const int q = (((laenge - 2) / (n - 1)) & ~3) / 2;
    r[0] = start;
    r[1] = start + q + 2;
    r[std::size_t(n - 1)] = start + laenge - 2;
    r[std::size_t(n - 2)] = r[std::size_t(n - 1)] - q - 2;
    for (int i = 2; i <= n - 3; ++i)
        r[std::size_t(i)] = (r[std::size_t(i - 1)] + (r[std::size_t(n - 2)] - r[std::size_t(i - 1)]) / (n - 1 - i)) & ~1;
    const int P = (s + 2) & ~1, Q = (s - 4) & ~1;

    // Every measuring window and every corrected cell must lie in the frame.
    const int quer = spalten ? int(width) : int(height), entlang = spalten ? int(height) : int(width);
    if (Q - 2 < 0 || P + 3 >= quer || start < 0 || start + laenge > entlang)
        return;
    auto gerade = [](int v) { return v & ~1; };
    std::vector<NahtOffset> f(static_cast<std::size_t>(n));
    f[0] = NahtStatistik(spalten, P, Q, gerade(r[0] + 2), gerade((r[0] + r[1]) / 2));
    for (int j = 0; j + 2 < n; ++j)
        f[std::size_t(j + 1)] = NahtStatistik(spalten, P, Q, gerade((r[std::size_t(j)] + r[std::size_t(j + 1)]) / 2),
                                              gerade((r[std::size_t(j + 2)] + r[std::size_t(j + 1)]) / 2));
    f[std::size_t(n - 1)] = NahtStatistik(spalten, P, Q, gerade(r[std::size_t(n - 1)] - 2),
                                          gerade((r[std::size_t(n - 1)] + r[std::size_t(n - 2)]) / 2));
    for (int k = 1; k <= n - 2; ++k)
        for (int c = 0; c < 4; ++c)
            f[std::size_t(k)].f[c] = (f[std::size_t(k - 1)].f[c] + f[std::size_t(k)].f[c] + f[std::size_t(k + 1)].f[c]) / 3;

    // Cells walk away from the seam, at most to the frame's edge.
    const int erste = richtungB ? s - 2 : s;
    const int schritte = richtungB ? erste / 2 + 1 : (quer - erste) / 2;
    const std::ptrdiff_t schritt = (richtungB ? -2 : 2) * (spalten ? std::ptrdiff_t(1) : std::ptrdiff_t(width));
    auto zelle = [&](int entlangPos) { return spalten ? Adresse(entlangPos, erste) : Adresse(erste, entlangPos); };

    // The factors of the cells along the seam depend on the segments' factors
    // only, not on the samples: laid out first, they let the cells' walks
    // run in bands along the seam.
    std::vector<int> lage;
    std::vector<NahtOffset> faktor;
    NahtOffset aktuell = f[0];
    for (int k = 0; k < n - 1; ++k) {
        const int m = (r[std::size_t(k + 1)] - r[std::size_t(k)]) / 2;
        for (int j = 0; j < m; ++j) {
            lage.push_back(r[std::size_t(k)] + 2 * j);
            faktor.push_back(aktuell);
            for (int c = 0; c < 4; ++c)
                aktuell.f[c] += (f[std::size_t(k + 1)].f[c] - aktuell.f[c]) / (m - j);
        }
    }
    lage.push_back(r[std::size_t(n - 1)]);
    faktor.push_back(f[std::size_t(n - 1)]);

    // Cells at least two apart share no sample. Only the layout of a tiny
    // section puts them closer; then one band keeps their order.
    const int N = int(lage.size());
    bool getrennt = true;
    for (int i = 1; i < N; ++i)
        getrennt = getrennt && lage[std::size_t(i)] >= lage[std::size_t(i - 1)] + 2;
    const BandRunner baender{N, getrennt ? BandRunner::HeightFor(N, 64, 16) : N};
    std::vector<long long> bandMaximum(static_cast<std::size_t>(baender.Bands()), maximum);
    if (const int code = baender.Run([&](int a, int e) {
        long long& mx = bandMaximum[static_cast<std::size_t>(a / baender.band)];
        if (spalten) {
            for (int i = a; i < e; ++i)
                NahtAusgleich(zelle(lage[std::size_t(i)]), schritt, schritte, faktor[std::size_t(i)], richtungB, mx);
            return 0;
        }
        // Across a row seam every cell walks down its column: the band's
        // cells step together, row by row, in memory order. Each sample is
        // still met by the same cells in the same order. The band's factors
        // are its own to step.
        bool aktiv = true;
        for (int schrittNr = 0; schrittNr < schritte && aktiv; ++schrittNr) {
            aktiv = false;
            for (int i = a; i < e; ++i) {
                NahtOffset& o = faktor[std::size_t(i)];
                if (!o.IstAktiv())
                    continue;
                ZelleAusgleichen(zelle(lage[std::size_t(i)]) + schrittNr * schritt, o, richtungB, mx);
                o.SchrittZurMitte();
                aktiv = true;
            }
        }
        return 0;
    }))
        throw code;
    for (long long m : bandMaximum)
        maximum = std::max(maximum, m);
}

int TRGGBBitmapDestitchHV::Destitch()
{
    const std::size_t n = std::size_t(width) * height;
    const CI2Matrix bild{int(height), int(width), daten};
    // The copy is read only when a frame must be rescaled, yet taken on
    // every call: kept per calling thread, it needs no fresh pages each
    // time. Bands reach it through the pointer, since the name inside a band
    // would mean the band thread's own buffer.
    thread_local std::vector<uint16_t> puffer;
    if (puffer.size() < n)
        puffer.resize(n);
    uint16_t* const kopie = puffer.data();
    EbeneKopieren(bild, kopie);
    Abschnitt a[6];
    Abschnitte(a);
    long long M = 0;
    try {
        // A rescaled frame corrects below 16 bits at once; the bound only
        // guards against a frame that never settles.
        for (int lauf = 0; lauf < 8; ++lauf) {
            KanalStatistik();
            M = *std::max_element(maximum, maximum + 4);
            if (auswahl & 1) {
                for (int i : {0, 1, 3, 4})
                    NahtKorrektur(a[i], true, true, M);
                for (int i : {0, 1, 3, 4})
                    NahtKorrektur(a[i], true, false, M);
            }
            if (auswahl & 2) {
                for (int i : {0, 1, 2})
                    NahtKorrektur(a[i], false, false, M);
                for (int i : {0, 1, 2})
                    NahtKorrektur(a[i], false, true, M);
            }
            if (M < 0x10000)
                break;
            const long long F = 0x3ffc000LL / M;
            PixelBaender(bild, [&](std::size_t erster, std::size_t ende) {
                for (std::size_t i = erster; i < ende; ++i)
                    daten[i] = uint16_t((long long)kopie[i] * F / 1024);
            });
        }
    } catch (const std::bad_alloc&) {
        // A seam whose layout finds no memory would leave the seams before
        // it corrected: the frame goes back to the copy, which every pass
        // leaves as the caller's frame.
        PixelBaender(bild, [&](std::size_t erster, std::size_t ende) {
            std::memcpy(daten + erster, kopie + erster, (ende - erster) * sizeof(uint16_t));
        });
        statistikVeraltet = 1;
        throw;
    }
    statistikVeraltet = 1;
    return int(M);
}
