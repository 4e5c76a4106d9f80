#include "HoughTransformation000.h"

#include "BandRunner.h"
#include "PixelBaender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

[[nodiscard]] bool Bild(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

void Loeschen(CI2Matrix* m)
{
    std::memset(m->data, 0, m->Pixels() * sizeof(uint16_t));
}

// The vote of fixed-point distance G (S fractional bits) into a row of D
// bins whose bin 0 lies at distance -versatz: the whole weight into its bin.
template <class Add>
inline void Einzeln(long long G, int S, int versatz, int D, long long gewicht, Add add)
{
    const long long bin = (G >> S) + versatz;
    if (bin >= 0 && bin < D)
        add(std::size_t(bin), gewicht);
}

// The same, the weight split by the fraction between the bin and the
// nearer neighbour; a vote exactly on the half goes to its bin only.
template <class Add>
inline void Verteilt(long long G, int S, int versatz, int D, long long gewicht, Add add)
{
    const long long eins = 1LL << S, halb = eins / 2;
    // Division by 2^S, truncating toward zero: a shift for the non-negative
    // parts every vote has (a division costs more than the rest of the vote).
    auto teile = [S, eins](long long x) { return x >= 0 ? x >> S : x / eins; };
    const long long f = G - ((G >> S) << S);
    const long long bin = (G >> S) + versatz;
    if (bin >= 0 && bin < D)
        add(std::size_t(bin), teile(gewicht * f));
    const long long rest = teile((eins - f) * gewicht);
    const long long nachbar = f < halb ? bin - 1 : f > halb ? bin + 1 : -1;
    if (f != halb && nachbar >= 0 && nachbar < D)
        add(std::size_t(nachbar), rest);
}

// Angles per band of the vote: every voter is read once per band, and the
// band's accumulator rows stay in the second level cache meanwhile.
[[nodiscard]] int WinkelBand(int A)
{
    return BandRunner::HeightFor(A, 32, 1);
}

// The accumulator's rows in bands, for folding the carries back.
BandRunner Faltbaender(const CI2Matrix& akku)
{
    return BandRunner{akku.rows, BandHoehe(akku.rows, akku.columns)};
}

} // namespace

int HoughTransformation000::TabellenAnlegen(int A, int S)
{
    static_cast<void>(TabellenFreigeben());  // releasing cannot fail
    // Beyond 30 fractional bits the fixed-point sums leave 64-bit room only
    // for toy images, and 2^(S - 1) needs S >= 1.
    if (A <= 0 || S < 1 || S > 30)
        return 1;
    // The angle count comes from a caller's block: tables it cannot have
    // are a refusal like any other.
    try {
        cosT.resize(std::size_t(A));
        sinT.resize(std::size_t(A));
    } catch (const std::bad_alloc&) {
        static_cast<void>(TabellenFreigeben());  // releasing cannot fail
        return 1;
    }
    const double skala = double(1LL << S);
    for (int i = 0; i < A; ++i) {
        const double theta = i * 3.9269908169872414 / A;
        cosT[std::size_t(i)] = int(std::cos(theta) * skala + 0.5);
        sinT[std::size_t(i)] = int(std::sin(theta) * skala + 0.5);
    }
    anzahlWinkel = A;
    shift = S;
    return 0;
}

int HoughTransformation000::TabellenFreigeben()
{
    cosT = std::vector<int>();
    sinT = std::vector<int>();
    anzahlWinkel = 0;
    return 0;
}

int HoughTransformation000::ParameterSetzen(const unsigned* paar)
{
    if (!paar)
        return 1;
    if (int(paar[0]) == anzahlWinkel && int(paar[1]) == shift)
        return 0;
    return TabellenAnlegen(int(paar[0]), int(paar[1]));
}

int HoughTransformation000::ParameterHolen(int* paar)
{
    if (paar) {
        paar[0] = anzahlWinkel;
        paar[1] = shift;
    }
    return 0;
}

int HoughTransformation000::AkkumulatorVorbereiten(CI2Matrix* akkumulator, bool ueberlauf)
{
    if (!Bild(akkumulator))
        return 1;
    akku = akkumulator;
    if (akku->rows != anzahlWinkel) {
        const int S = shift > 0 ? shift : 16;
        // The accumulator's rows are a valid angle count here: tables it
        // cannot have are memory that ran out, not a refusal.
        if (TabellenAnlegen(akku->rows, S) != 0)
            return 2;
    }
    versatz = akku->columns / 2;
    if (!ueberlauf)
        return 0;
    try {
        hochwort.assign(akku->Pixels(), 0);
        maxima.reserve(std::size_t(Faltbaender(*akku).Bands()));
    } catch (const std::bad_alloc&) {
        hochwort = std::vector<uint16_t>();
        return 2;
    }
    return 0;
}

int HoughTransformation000::AkkumulatorSetzen(CI2Matrix* akkumulator)
{
    if (const int k = AkkumulatorVorbereiten(akkumulator, false))
        return k;
    Loeschen(akku);
    return 0;
}

int HoughTransformation000::AkkumulatorSetzenMitUeberlauf(CI2Matrix* akkumulator)
{
    if (const int k = AkkumulatorVorbereiten(akkumulator, true))
        return k;
    Loeschen(akku);
    return 0;
}

void HoughTransformation000::Zentrum(const CI2Matrix* bild)
{
    cx = bild->columns / 2;
    cy = bild->rows / 2;
    versatz = akku->columns / 2;
}

long long HoughTransformation000::Distanz(int x, int y, int i) const
{
    return (long long)(y - cy) * sinT[std::size_t(i)] + (long long)(x - cx) * cosT[std::size_t(i)] +
           (1LL << (shift - 1));
}

int HoughTransformation000::Stimme(int x, int y)
{
    const int D = akku->columns;
    for (int i = 0; i < anzahlWinkel; ++i) {
        uint16_t* zeile = akku->data + std::size_t(i) * D;
        Einzeln(Distanz(x, y, i), shift, versatz, D, 1, [&](std::size_t b, long long) { ++zeile[b]; });
    }
    return 0;
}

void HoughTransformation000::Addieren(std::size_t index, long long wert)
{
    // A vote below 2^16 carries at most once; larger ones (a negative
    // threshold) carry all their high bits.
    const long long s = akku->data[index] + wert;
    akku->data[index] = uint16_t(s & 0xffff);
    hochwort[index] = uint16_t(hochwort[index] + (s >> 16));
}

int HoughTransformation000::StimmeGewichtet(int x, int y, int gewicht)
{
    const int D = akku->columns;
    for (int i = 0; i < anzahlWinkel; ++i) {
        const std::size_t zeile = std::size_t(i) * D;
        Einzeln(Distanz(x, y, i), shift, versatz, D, gewicht,
                [&](std::size_t b, long long w) { Addieren(zeile + b, w); });
    }
    return 0;
}

int HoughTransformation000::StimmeVerteilt(int x, int y, int gewicht)
{
    const int D = akku->columns;
    for (int i = 0; i < anzahlWinkel; ++i) {
        const std::size_t zeile = std::size_t(i) * D;
        Verteilt(Distanz(x, y, i), shift, versatz, D, gewicht,
                 [&](std::size_t b, long long w) { Addieren(zeile + b, w); });
    }
    return 0;
}

int HoughTransformation000::Zusammenfassen()
{
    if (!akku || hochwort.size() != akku->Pixels() || hochwort.empty())
        return 0;
    // Rows of the accumulator in bands: the largest high word from the
    // bands' maxima, then the fold, which is sample by sample. A transform
    // has the maxima's room before it votes.
    const BandRunner baender = Faltbaender(*akku);
    const std::size_t D = std::size_t(akku->columns);
    try {
        maxima.assign(std::size_t(baender.Bands()), 0);
        if (baender.Run([&](int first, int end) {
                maxima[std::size_t(first / baender.band)] = *std::max_element(
                    hochwort.begin() + std::ptrdiff_t(first * D), hochwort.begin() + std::ptrdiff_t(end * D));
                return 0;
            }) != 0)
            return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
    const uint16_t H = *std::max_element(maxima.begin(), maxima.end());
    if (H == 0)
        return 0;
    int k = 0;
    while ((1 << k) <= H)
        ++k;
    try {
        if (baender.Run([&](int first, int end) {
                for (std::size_t i = first * D; i < end * D; ++i)
                    akku->data[i] = uint16_t((unsigned(hochwort[i]) << (16 - k)) + (unsigned(akku->data[i]) >> k));
                return 0;
            }) != 0)
            return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
    return 0;
}

template <class Wahl, class Abgabe>
int HoughTransformation000::Abstimmen(const CI2Matrix& bild, CI2Matrix* akkumulator, bool ueberlauf, Wahl wahl,
                                      Abgabe abgabe)
{
    struct Waehler {
        int x;
        int y;
        long long gewicht;
    };
    const int C = bild.columns;
    // The voters are gathered a slice of rows at a time, so that their lists
    // stay small however many samples vote. Within a slice the rows are
    // scanned in bands and then the angles split over the cores: each
    // accumulator row belongs to one band of angles and takes its votes in
    // image order, exactly as on one thread.
    const int scheibe = std::max(1, (1 << 20) / C);
    const auto zeilenBaender = [&](int y0) {
        const int n = std::min(bild.rows, y0 + scheibe) - y0;
        return BandRunner{n, BandHoehe(n, C)};
    };
    // Every allocation comes before the accumulator is cleared, so that
    // memory that runs out leaves it as the caller handed it over: the
    // voters of each band are counted over all slices first, and each band's
    // list takes room for the most it will hold.
    std::vector<std::vector<Waehler>> listen;
    try {
        if (const int k = AkkumulatorVorbereiten(akkumulator, ueberlauf))
            return k;
        std::vector<std::size_t> anzahl, groesste;
        for (int y0 = 0; y0 < bild.rows; y0 += scheibe) {
            const BandRunner zeilen = zeilenBaender(y0);
            const std::size_t n = std::size_t(zeilen.Bands());
            if (anzahl.size() < n) {
                anzahl.resize(n);
                groesste.resize(n);
            }
            if (zeilen.Run([&](int first, int end) {
                    std::size_t z = 0;
                    for (int y = y0 + first; y < y0 + end; ++y) {
                        const uint16_t* zeile = bild.data + std::size_t(y) * std::size_t(C);
                        for (int x = 0; x < C; ++x) {
                            long long g = 0;
                            z += wahl(int(zeile[x]), g) ? 1 : 0;
                        }
                    }
                    anzahl[std::size_t(first / zeilen.band)] = z;
                    return 0;
                }) != 0)
                return 2;
            for (std::size_t b = 0; b < n; ++b)
                groesste[b] = std::max(groesste[b], anzahl[b]);
        }
        listen.resize(groesste.size());
        for (std::size_t b = 0; b < listen.size(); ++b)
            listen[b].reserve(groesste[b]);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    Zentrum(&bild);
    Loeschen(akku);
    const BandRunner winkel{anzahlWinkel, WinkelBand(anzahlWinkel)};
    for (int y0 = 0; y0 < bild.rows; y0 += scheibe) {
        const BandRunner zeilen = zeilenBaender(y0);
        for (auto& l : listen)
            l.clear();
        int k = zeilen.Run([&](int first, int end) {
            std::vector<Waehler>& l = listen[std::size_t(first / zeilen.band)];
            for (int y = y0 + first; y < y0 + end; ++y) {
                const uint16_t* z = bild.data + std::size_t(y) * std::size_t(C);
                for (int x = 0; x < C; ++x) {
                    long long g = 0;
                    if (wahl(int(z[x]), g))
                        l.push_back({x, y, g});
                }
            }
            return 0;
        });
        if (k == 0)
            k = winkel.Run([&](int i0, int i1) {
                for (const auto& l : listen)
                    for (const Waehler& w : l)
                        for (int i = i0; i < i1; ++i)
                            abgabe(Distanz(w.x, w.y, i), i, w.gewicht);
                return 0;
            });
        // The lists have their room: no body fails any more.
        if (k != 0)
            return 2;
    }
    return 0;
}

int HoughTransformation000::TransformationLabel(int label, CI2Matrix* bild, CI2Matrix* akkumulator)
{
    if (!Bild(bild))
        return 1;
    const int D = Bild(akkumulator) ? akkumulator->columns : 0;
    return Abstimmen(
        *bild, akkumulator, false,
        [label](int v, long long& g) {
            g = 1;
            return v != 0 && (label < 0 || v == label);
        },
        [&](long long G, int i, long long) {
            uint16_t* zeile = akku->data + std::size_t(i) * D;
            Einzeln(G, shift, versatz, D, 1, [&](std::size_t b, long long) { ++zeile[b]; });
        });
}

template <class Abgabe>
int HoughTransformation000::Gewichtet(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator, Abgabe stimme)
{
    if (!Bild(bild))
        return 1;
    const int k = Abstimmen(
        *bild, akkumulator, true,
        // The weight in 64 bits: a threshold near the lowest int leaves it.
        [schwelle](int v, long long& g) {
            if (v <= schwelle)
                return false;
            g = (long long)v - schwelle;
            return true;
        },
        stimme);
    if (k != 0)
        return k;
    return Zusammenfassen();
}

int HoughTransformation000::TransformationGewichtet(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator)
{
    return Gewichtet(schwelle, bild, akkumulator, [this](long long G, int i, long long w) {
        const std::size_t zeile = std::size_t(i) * std::size_t(akku->columns);
        Einzeln(G, shift, versatz, akku->columns, w, [&](std::size_t b, long long v) { Addieren(zeile + b, v); });
    });
}

int HoughTransformation000::TransformationGewichtetVerteilt(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator)
{
    return Gewichtet(schwelle, bild, akkumulator, [this](long long G, int i, long long w) {
        const std::size_t zeile = std::size_t(i) * std::size_t(akku->columns);
        Verteilt(G, shift, versatz, akku->columns, w, [&](std::size_t b, long long v) { Addieren(zeile + b, v); });
    });
}
