#include "DualOutputNahtAngleichung.h"

#include "PixelBaender.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

namespace {

struct Schwellen {
    int t1, t2, t3;
};

// Each pair of rows is matched from its own samples alone (the walks end at
// the row's ends, see below), so bands of pairs may run in any order.
BandRunner Paarlauf(int L, int zeilen)
{
    const int paare = zeilen / 2;
    return BandRunner{paare, BandHoehe(paare, 2 * L)};
}

std::size_t Listenlaenge(int L, int zeilen)
{
    if (L < 16 || zeilen < 2)
        return 0;
    return std::size_t(Paarlauf(L, zeilen).Bands()) * 2 * std::size_t(L / 2 / 8);
}

// 'listen' holds every band's donor lists, taken up front: a band that could
// not make its own would leave its rows unmatched while the others go on. A
// caller that sized it with DualOutputNahtArbeit has the match allocate
// nothing.
void Angleichen(int L, int zeilen, uint16_t* daten, int c, float s, const Schwellen (&schwellen)[2],
                std::vector<int>& listen)
{
    if (!daten || L < 16 || zeilen < 2 || c < 2 || c > L)
        return;
    const int n = L / 2, u = (L - c) / 2, k = c / 2, m = n / 8;
    const int q1 = n >> 2, q2 = n >> 1, q3 = 3 * q1;
    const BandRunner lauf = Paarlauf(L, zeilen);
    listen.resize(Listenlaenge(L, zeilen));
    if (const int code = lauf.Run([&](int erstesPaar, int endePaar) {
        const auto eigene = listen.begin() + std::ptrdiff_t(erstesPaar / lauf.band) * 2 * m;
        std::span<int> links(eigene, std::size_t(m)), rechts(eigene + m, std::size_t(m));

        for (int p = 2 * erstesPaar; p < 2 * endePaar; p += 2) {
            uint16_t* paar[2] = {daten + std::size_t(p) * L, daten + std::size_t(p + 1) * L};
            long long mittel[2][2];
            long long grenze[2][2];
            for (int r = 0; r < 2; ++r)
                for (int w = 0; w < 2; ++w) {
                    long long summe = 0;
                    for (int j = 0; j < k; ++j)
                        summe += paar[r][u + w + 2 * j];
                    mittel[r][w] = summe / k;
                    grenze[r][w] = (long long)(float(mittel[r][w]) * s * s);
                }
            for (int r = 0; r < 2; ++r) {
                uint16_t* z = paar[r];
                const Schwellen& t = schwellen[r];
                for (int w = 0; w < 2; ++w) {
                    const long long mu = mittel[r][w], lim = grenze[r][w];
                    auto imBand = [&](int x) { return (x - mu) * (x - mu) <= lim; };
                    int inL = 0, inR = 0;
                    for (int h = 0; h < m; ++h) {
                        links[std::size_t(h)] = z[n + w - 2 - 2 * h];
                        rechts[std::size_t(h)] = z[n + w + 2 * h];
                        inL += imBand(links[std::size_t(h)]);
                        inR += imBand(rechts[std::size_t(h)]);
                    }
                    if (inL < 2 || inR < 2)
                        continue;
                    // Right walk with donors from the left, then the left walk
                    // with donors from the right.
                    for (int seite = 0; seite < 2; ++seite) {
                        const std::span<int> spender = seite == 0 ? links : rechts;
                        auto spalte = [&](int d) { return seite == 0 ? n + w + d : n + w - 2 - d; };
                        // With an odd half row, a walk of n steps would pass
                        // the row's first or last sample by one and change
                        // the neighbouring row (or memory before or after
                        // the strip); it ends at the row's end instead.
                        const int dEnde = std::min(n, seite == 0 ? L - n - w : n + w - 1);
                        int index = 0;
                        bool ersetzt = false;
                        int d = 0;
                        for (;;) {
                            int cin = 0;
                            bool halt = false;
                            for (; d < dEnde; d += 2) {
                                if (!imBand(z[spalte(d)]))
                                    continue;
                                ++cin;
                                if ((cin == 1 && !ersetzt) || (cin == 2 && d < q1) ||
                                    (cin == t.t1 && d >= q1 && d < q2) || (cin == t.t2 && d >= q2 && d < q3) ||
                                    (cin == t.t3 && d >= q3)) {
                                    halt = true;
                                    break;
                                }
                            }
                            if (!halt)
                                break;
                            // At least two donors are in the band, so this ends.
                            while (!imBand(spender[std::size_t(index)]))
                                index = (index + 1) % m;
                            z[spalte(d)] = uint16_t(spender[std::size_t(index)]);
                            index = (index + 1) % m;
                            d += 2;
                            ersetzt = true;
                        }
                    }
                }
            }
        }
        return 0;
    }))
        throw code;
}

const Schwellen kAbfallend[2] = {{2, 3, 3}, {3, 5, 7}};
const Schwellen kFlach[2] = {{2, 2, 2}, {2, 2, 2}};

// The equaliser has no result: a strip whose lists find no memory stays as
// it is.
void OhneErgebnis(int laenge, int zeilen, uint16_t* daten, int c, float s, const Schwellen (&schwellen)[2])
{
    std::vector<int> listen;
    try {
        Angleichen(laenge, zeilen, daten, c, s, schwellen, listen);
    } catch (const std::bad_alloc&) {
    }
}

} // namespace

std::size_t DualOutputNahtArbeit(int laenge, int zeilen)
{
    return Listenlaenge(laenge, zeilen);
}

void DualOutputNahtAngleichung(int laenge, int zeilen, uint16_t* daten, int c, float s)
{
    OhneErgebnis(laenge, zeilen, daten, c, s, kAbfallend);
}

void DualOutputNahtAngleichungQuer(int laenge, int zeilen, uint16_t* daten, int c, float s)
{
    OhneErgebnis(laenge, zeilen, daten, c, s, kFlach);
}

void DualOutputNahtAngleichungMitListen(int laenge, int zeilen, uint16_t* daten, int c, float s,
                                        std::vector<int>& listen)
{
    Angleichen(laenge, zeilen, daten, c, s, kAbfallend, listen);
}

void DualOutputNahtAngleichungQuerMitListen(int laenge, int zeilen, uint16_t* daten, int c, float s,
                                             std::vector<int>& listen)
{
    Angleichen(laenge, zeilen, daten, c, s, kFlach, listen);
}
