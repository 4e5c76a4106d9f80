/*
 * Collects left-minus-right differences per grey value for four channels and condenses them into
 * bins. Anlegen sizes the accumulators and must come first, because it also drops any entries
 * already set. SetzeWerteA and SetzeWerteB then load the two sides, and Akkumulieren adds their
 * pairs to S and C. Anzahlen and Mittelwerte only read these totals, so several images can be
 * accumulated before the bins are formed.
 */
#include "DualOutputStatistik001.h"

#include <algorithm>

DualOutputStatistik001::~DualOutputStatistik001()
{
    FreigebenGruppe1();
    FreigebenGruppe2();
    FreigebenGruppe3();
}

int DualOutputStatistik001::Anlegen(int n)
{
    // Built aside: a failed allocation throws with the statistics as they
    // were, never with some channels sized and others not.
    const int neuN = std::max(n, 0);
    std::vector<int> s[4], c[4];
    for (int k = 0; k < 4; ++k) {
        // Index N exists but Eintragen never fills it; it lets a bin that ends exactly at N be
        // read.
        s[k].assign(std::size_t(neuN) + 1, 0);
        c[k].assign(std::size_t(neuN) + 1, 0);
    }
    FreigebenGruppe1();
    FreigebenGruppe2();
    FreigebenGruppe3();
    for (int k = 0; k < 4; ++k) {
        S[k].swap(s[k]);
        C[k].swap(c[k]);
    }
    N = neuN;
    return 0;
}

int DualOutputStatistik001::SetzeWerte(int anzahl, const int* const v[4], int& ziel, std::vector<int> (&felder)[4])
{
    anzahl = std::max(anzahl, 0);
    // All four copies are made before the first swap, so a failed allocation leaves the old
    // entries and their count in place.
    std::vector<int> neu[4];
    for (int k = 0; k < 4; ++k)
        neu[k].assign(v[k], v[k] + anzahl);
    for (int k = 0; k < 4; ++k)
        felder[k].swap(neu[k]);
    ziel = anzahl;
    return 0;
}

int DualOutputStatistik001::SetzeWerteA(int anzahl, const int* v0, const int* v1, const int* v2, const int* v3)
{
    const int* const v[4] = {v0, v1, v2, v3};
    return SetzeWerte(anzahl, v, linksAnzahl, L);
}

int DualOutputStatistik001::SetzeWerteB(int anzahl, const int* v0, const int* v1, const int* v2, const int* v3)
{
    const int* const v[4] = {v0, v1, v2, v3};
    return SetzeWerte(anzahl, v, rechtsAnzahl, R);
}

int DualOutputStatistik001::Eintragen(int a, int b, int* summen, int* anzahlen) const
{
    if (a < 0 || b < 0 || a >= N || b >= N)
        return 0;
    summen[a] += a - b;
    anzahlen[a] += 1;
    return 0;
}

int DualOutputStatistik001::Akkumulieren()
{
    // Tested before the accumulators, so unequal sides give 1 even when nothing has been
    // allocated. The entries stay loaded afterwards, and a second call would count them again.
    if (linksAnzahl != rechtsAnzahl)
        return 1;
    if (S[0].empty())
        return 0;
    for (int k = 0; k < 4; ++k)
        for (int e = 0; e < linksAnzahl; ++e)
            Eintragen(L[k][std::size_t(e)], R[k][std::size_t(e)], S[k].data(), C[k].data());
    return 0;
}

namespace {

// Samples of channel k in bin i: the counts at grey values i w .. i w + w - 1.
template <class F>
void ProBin(int N, int w, int kapazitaet, F&& f)
{
    const int breite = std::max(w, 1);
    // Rounding down keeps the last index read, bins * breite - 1, at or below N. With N = 100 and
    // w = 16 this gives 101 / 16 = 6 bins covering 0 .. 95; grey values 96 and up fall in no bin.
    const int bins = std::min((N + 1) / breite, kapazitaet);
    for (int i = 0; i < bins; ++i)
        f(i, i * breite, i * breite + breite);
}

} // namespace

int DualOutputStatistik001::Anzahlen(int w, int kapazitaet, int* P, int* const W[4]) const
{
    // Channel 0 stands for all four, since they are sized and released together.
    if (C[0].empty())
        return 0;
    int bins = 0;
    ProBin(N, w, kapazitaet, [&](int i, int g0, int g1) {
        P[i] = i;
        for (int k = 0; k < 4; ++k) {
            int n = 0;
            for (int g = g0; g < g1; ++g)
                n += C[k][std::size_t(g)];
            W[k][i] = n;
        }
        bins = i + 1;
    });
    return bins;
}

int DualOutputStatistik001::Mittelwerte(int w, int mindestAnzahl, int kapazitaet, int* const M[4]) const
{
    if (C[0].empty())
        return 0;
    int bins = 0;
    ProBin(N, w, kapazitaet, [&](int i, int g0, int g1) {
        for (int k = 0; k < 4; ++k) {
            long long summe = 0, n = 0;
            for (int g = g0; g < g1; ++g) {
                summe += S[k][std::size_t(g)];
                n += C[k][std::size_t(g)];
            }
            // An empty bin has no mean, whatever the minimum count.
            M[k][i] = (n < mindestAnzahl || n == 0) ? 0 : int(double(summe) / double(n) + 0.5);
        }
        bins = i + 1;
    });
    return bins;
}

int DualOutputStatistik001::FreigebenGruppe1()
{
    for (int k = 0; k < 4; ++k) {
        // Swapping with a temporary gives the memory back, which clear() need not do.
        std::vector<int>().swap(S[k]);
        std::vector<int>().swap(C[k]);
    }
    // With N at 0 Eintragen rejects every pair, so it cannot index the released arrays.
    N = 0;
    return 0;
}

int DualOutputStatistik001::FreigebenGruppe2()
{
    for (auto& f : L)
        std::vector<int>().swap(f);
    linksAnzahl = 0;
    return 0;
}

int DualOutputStatistik001::FreigebenGruppe3()
{
    for (auto& f : R)
        std::vector<int>().swap(f);
    rechtsAnzahl = 0;
    return 0;
}
