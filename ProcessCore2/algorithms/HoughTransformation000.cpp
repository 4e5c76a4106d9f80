#include "HoughTransformation000.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

bool Bild(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

void Loeschen(CI2Matrix* m)
{
    std::memset(m->data, 0, m->Pixels() * sizeof(uint16_t));
}

} // namespace

int HoughTransformation000::TabellenAnlegen(int A, int S)
{
    TabellenFreigeben();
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
        TabellenFreigeben();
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

int HoughTransformation000::AkkumulatorSetzen(CI2Matrix* akkumulator)
{
    if (!Bild(akkumulator))
        return 1;
    akku = akkumulator;
    Loeschen(akku);
    if (akku->rows != anzahlWinkel) {
        const int S = shift > 0 ? shift : 16;
        if (TabellenAnlegen(akku->rows, S) != 0)
            return 1;
    }
    versatz = akku->columns / 2;
    return 0;
}

int HoughTransformation000::AkkumulatorSetzenMitUeberlauf(CI2Matrix* akkumulator)
{
    if (AkkumulatorSetzen(akkumulator) != 0)
        return 1;
    try {
        hochwort.assign(akku->Pixels(), 0);
    } catch (const std::bad_alloc&) {
        hochwort = std::vector<uint16_t>();
        return 1;
    }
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
        const long long bin = (Distanz(x, y, i) >> shift) + versatz;
        if (bin >= 0 && bin < D) {
            uint16_t& z = akku->data[std::size_t(i) * D + std::size_t(bin)];
            z = uint16_t(z + 1);
        }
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
        const long long bin = (Distanz(x, y, i) >> shift) + versatz;
        if (bin >= 0 && bin < D)
            Addieren(std::size_t(i) * D + std::size_t(bin), gewicht);
    }
    return 0;
}

int HoughTransformation000::StimmeVerteilt(int x, int y, int gewicht)
{
    const int D = akku->columns;
    const long long eins = 1LL << shift, halb = eins / 2;
    for (int i = 0; i < anzahlWinkel; ++i) {
        const long long G = Distanz(x, y, i);
        const long long f = G - ((G >> shift) << shift);
        const long long bin = (G >> shift) + versatz;
        const std::size_t zeile = std::size_t(i) * D;
        if (bin >= 0 && bin < D)
            Addieren(zeile + std::size_t(bin), gewicht * f / eins);
        const long long rest = (eins - f) * gewicht / eins;
        const long long nachbar = f < halb ? bin - 1 : f > halb ? bin + 1 : -1;
        if (f != halb && nachbar >= 0 && nachbar < D)
            Addieren(zeile + std::size_t(nachbar), rest);
    }
    return 0;
}

int HoughTransformation000::Zusammenfassen()
{
    if (!akku || hochwort.size() != akku->Pixels())
        return 0;
    const uint16_t H = hochwort.empty() ? 0 : *std::max_element(hochwort.begin(), hochwort.end());
    if (H == 0)
        return 0;
    int k = 0;
    while ((1 << k) <= H)
        ++k;
    for (std::size_t i = 0; i < hochwort.size(); ++i)
        akku->data[i] = uint16_t((unsigned(hochwort[i]) << (16 - k)) + (unsigned(akku->data[i]) >> k));
    return 0;
}

int HoughTransformation000::TransformationLabel(int label, CI2Matrix* bild, CI2Matrix* akkumulator)
{
    if (!Bild(bild) || AkkumulatorSetzen(akkumulator) != 0)
        return 1;
    Zentrum(bild);
    for (int y = 0; y < bild->rows; ++y)
        for (int x = 0; x < bild->columns; ++x) {
            const int v = bild->data[std::size_t(y) * bild->columns + x];
            if (v != 0 && (label < 0 || v == label))
                Stimme(x, y);
        }
    return 0;
}

template <class Abgabe>
int HoughTransformation000::Gewichtet(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator, Abgabe stimme)
{
    if (!Bild(bild) || AkkumulatorSetzenMitUeberlauf(akkumulator) != 0)
        return 1;
    Zentrum(bild);
    for (int y = 0; y < bild->rows; ++y)
        for (int x = 0; x < bild->columns; ++x) {
            const int v = bild->data[std::size_t(y) * bild->columns + x];
            if (v > schwelle)
                stimme(x, y, v - schwelle);
        }
    return Zusammenfassen();
}

int HoughTransformation000::TransformationGewichtet(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator)
{
    return Gewichtet(schwelle, bild, akkumulator, [this](int x, int y, int w) { StimmeGewichtet(x, y, w); });
}

int HoughTransformation000::TransformationGewichtetVerteilt(int schwelle, CI2Matrix* bild, CI2Matrix* akkumulator)
{
    return Gewichtet(schwelle, bild, akkumulator, [this](int x, int y, int w) { StimmeVerteilt(x, y, w); });
}
