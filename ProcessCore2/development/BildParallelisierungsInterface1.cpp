#include "BildParallelisierungsInterface1.h"

#include "BandSplit.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The ratio's terms are small numbers in practice; the bound keeps h·a and
// the candidate loops within reach of 64-bit arithmetic and of a quick
// answer.
constexpr int kGroessterFaktor = 65536;

[[nodiscard]] bool Bild(const CI2Matrix* b)
{
    return b && b->data && b->rows > 0 && b->columns > 0;
}

[[nodiscard]] bool GleichGross(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.columns == b.columns;
}

// The first of q candidates x, x + 2, … whose a / q part is whole.
[[nodiscard]] bool ErsterGanzerTeil(long long x, int a, int q, long long* gefunden, long long* teil)
{
    for (int j = 0; j < q; ++j, x += 2) {
        if (x * a % q == 0) {
            *gefunden = x;
            *teil = x * a / q;
            return true;
        }
    }
    return false;
}

// The input band height of n bands over H rows and its even output
// counterpart.
[[nodiscard]] bool Bandhoehe(int H, int n, int a, int q, long long* h, long long* m)
{
    return ErsterGanzerTeil(BandSplit::Height(H, n), a, q, h, m) && *m % 2 == 0;
}

CI2Matrix Sicht(const CI2Matrix& bild, BandSplit::Range r)
{
    CI2Matrix v;
    v.rows = r.count;
    v.columns = bild.columns;
    v.data = bild.data + static_cast<std::ptrdiff_t>(r.first) * bild.columns;
    return v;
}

[[nodiscard]] bool Innen(BandSplit::Range r, int rows)
{
    return r.first >= 0 && r.count > 0 && r.end() <= rows;
}

}  // namespace

BildParallelisierungsInterface1* ErzeugeBildParallelisierungsInterface1()
{
    return new BildParallelisierungsInterface1();
}

BildParallelisierungsInterface1::BildParallelisierungsInterface1() : zeitprotokoll(std::make_unique<CTimeTable>()) {}

BildParallelisierungsInterface1::~BildParallelisierungsInterface1() = default;

int BildParallelisierungsInterface1::Version(int* major, int* minor, int* patch)
{
    if (major)
        *major = 3;
    if (minor)
        *minor = 34;
    if (patch)
        *patch = 1;
    return 0;
}

int BildParallelisierungsInterface1::Reserve()
{
    return 0;
}

int BildParallelisierungsInterface1::SetzeBandParameter(int rand, int anzahl)
{
    // A count of 0 would divide by zero in the split, one above the arrays'
    // room would write past them; a negative margin would leave rows between
    // neighbouring views. A view spans its band and a margin on either side:
    // margins beyond a quarter of the int range could not be counted.
    if (anzahl < 1 || anzahl > kMaxBaender || rand < 0 || rand > std::numeric_limits<int>::max() / 4)
        return 1;
    Rand = rand;
    AnzahlSollBaender = AnzahlBaender = anzahl;
    return 0;
}

int BildParallelisierungsInterface1::HoleBandParameter(int* rand, int* anzahl)
{
    if (rand)
        *rand = Rand;
    if (anzahl)
        *anzahl = AnzahlSollBaender;
    return 0;
}

int BildParallelisierungsInterface1::Aufteilen(int n, int h, int M, int m, int t, const CI2Matrix& ein,
                                                CI2Matrix& aus, CI2Matrix* hilf)
{
    // The band geometry is the development facade's: the last band of an
    // even count takes the tail of the image, and an odd count keeps the
    // open end so that the last band, which writes the output directly, never
    // reaches the rows band n - 3 writes.
    // A view of a band and both its margins that cannot be counted in int
    // cannot lie inside an image either.
    constexpr long long kInt = std::numeric_limits<int>::max();
    if (n > 1 && (h + 2LL * M > kInt || m + 2LL * t > kInt))
        return 5;
    const BandSplit eingang{ein.rows, n, h, M};
    const BandSplit ausgang{aus.rows, n, m, t};
    BandSplit::Range e[kMaxBaender];
    BandSplit::Range a[kMaxBaender];
    for (int k = 0; k < n; ++k) {
        e[k] = eingang.View(k, BandSplit::Last::Tail);
        a[k] = ausgang.View(k, BandSplit::Last::Tail);
        if (!Innen(e[k], ein.rows) || !Innen(a[k], aus.rows))
            return 5;
    }
    for (int k = 0; k < n; ++k) {
        EingangsBaender[k] = Sicht(ein, e[k]);
        AusgangsBaender[k] = Sicht(BandSplit::WritesScratch(k) ? *hilf : aus, a[k]);
        static_cast<void>(Bereiche[k].InitMitOffset(0, 0, ein.columns - 1, e[k].count - 1, 0));  // cannot fail
    }
    AnzahlBaender = n;
    RandGerade = M;
    BandHoehe = m;
    return 0;
}

int BildParallelisierungsInterface1::BaenderAufteilenSkaliert(int a, int q, const CI2Matrix* ein, CI2Matrix* aus,
                                                              CI2Matrix* hilf)
{
    if (!Bild(ein))
        return 5;
    if (!Bild(aus))
        return 1;
    if (a < 1 || q < 1 || a > kGroessterFaktor || q > kGroessterFaktor)
        return 3;
    const int H = ein->rows;
    int n = AnzahlSollBaender;

    long long h = 0, m = 0;
    if (!Bandhoehe(H, n, a, q, &h, &m))
        return 3;
    long long M = 0, t = 0;
    if (!ErsterGanzerTeil(BandSplit::Margin(Rand), a, q, &M, &t) || t % 2 != 0)
        return 3;
    if (M >= h)
        return 4;
    // Fewer bands need higher ones: with the height of the count asked, the
    // own rows of the bands left would end short of the image, and the rows
    // between them and the last band's would belong to no band.
    while (n >= 1 && H < M + h * (n - 1)) {
        --n;
        while (n >= 1 && !Bandhoehe(H, n, a, q, &h, &m))
            --n;
    }
    if (n < 1)
        return 5;
    constexpr long long kInt = std::numeric_limits<int>::max();
    if (h > kInt || m > kInt || M > kInt || t > kInt)
        return 5;
    if (n > 1 && (!Bild(hilf) || !GleichGross(*hilf, *aus)))
        return 2;
    return Aufteilen(n, static_cast<int>(h), static_cast<int>(M), static_cast<int>(m), static_cast<int>(t), *ein,
                     *aus, hilf);
}

int BildParallelisierungsInterface1::BaenderAufteilen(const CI2Matrix* ein, CI2Matrix* aus, CI2Matrix* hilf)
{
    if (!Bild(ein))
        return 5;
    if (!Bild(hilf) || !GleichGross(*hilf, *ein))
        return 2;
    if (!Bild(aus) || !GleichGross(*aus, *ein))
        return 1;
    const int d = BandSplit::Height(ein->rows, AnzahlBaender);
    const int M = BandSplit::Margin(Rand);
    return Aufteilen(AnzahlBaender, d, M, d, M, *ein, *aus, hilf);
}

int BildParallelisierungsInterface1::HoleBaender(int* anzahl, CI2Matrix** ein, CI2Matrix** aus,
                                                 CBereich_Offset** bereiche)
{
    if (anzahl)
        *anzahl = AnzahlBaender;
    if (ein)
        *ein = EingangsBaender;
    if (aus)
        *aus = AusgangsBaender;
    if (bereiche)
        *bereiche = Bereiche;
    return 0;
}

int BildParallelisierungsInterface1::EinfuegenRechtsInLinks(CI2Matrix* links, const CI2Matrix* rechts)
{
    if (!Bild(links) || !Bild(rechts) || !GleichGross(*links, *rechts))
        return 1;
    const BandSplit split{links->rows, AnzahlBaender, BandHoehe, 0};
    const std::vector<BandSplit::Range> zeilen = split.CopyBack(1, links->rows);
    for (const BandSplit::Range& r : zeilen)
        if (!Innen(r, links->rows))
            return 1;

    // A full log drops entries; never fails.
    static_cast<void>(zeitprotokoll->AddEntry(2, "EinfuegenRechtsInLinks Start"));
    const std::size_t breite = static_cast<std::size_t>(links->columns);
    for (const BandSplit::Range& r : zeilen)
        std::memcpy(links->data + r.first * breite, rechts->data + r.first * breite,
                    static_cast<std::size_t>(r.count) * breite * sizeof(uint16_t));
    // A full log drops entries; never fails.
    static_cast<void>(zeitprotokoll->AddEntry(2, "EinfuegenRechtsInLinks Ende"));
    return 0;
}

CTimeTable* BildParallelisierungsInterface1::HoleZeitprotokoll()
{
    return zeitprotokoll.get();
}
