#include "KastenFilter000.h"

#include <new>

int KastenFilter000::Filterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    radius = r;
    eingabe = input;
    ausgabe = output;
    try {
        Init();
        for (int i = 0; i < radius; ++i)
            ZeilenAufbau();
        ErsteAusgabeZeile();
        while (eingangsZeile < rows)
            ZeileSchieben();
        while (ausgangsZeile < rows)
            ZeileAusRing();
        FreigabeSpeicher();
        return 0;
    } catch (int code) {
        FreigabeSpeicher();
        return code;
    }
}

int KastenFilter000::Init()
{
    if (!eingabe || !ausgabe || !eingabe->data || !ausgabe->data)
        throw 8;
    rows = eingabe->rows;
    columns = eingabe->columns;
    if (ausgabe->columns != columns || ausgabe->rows != rows)
        throw 8;
    if (radius < 1)
        throw 7;
    const long long w = 2LL * radius + 1;
    if (w > columns - 2 || w > rows - 2)
        throw 7;
    breite = int(w);
    flaeche = breite * breite;
    FreigabeSpeicher();
    try {
        ring.assign(std::size_t(breite + 1) * std::size_t(columns), 0);
        spaltenSummen.assign(std::size_t(columns), 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    eingangsZeile = 0;
    ausgangsZeile = 0;
    return 1;
}

int KastenFilter000::FreigabeSpeicher()
{
    ring = std::vector<int>();
    spaltenSummen = std::vector<int>();
    return 1;
}

// h(0) = x(0) + 2 (x(1) + ... + x(r)); each later sum adds the entering and
// drops the leaving sample, both mirrored at the row's ends.
void KastenFilter000::Horizontal(int inputRow, int* h) const
{
    const uint16_t* x = eingabe->data + std::size_t(inputRow) * std::size_t(columns);
    const int n = columns;
    auto m = [n](int i) { return i < 0 ? -i : (i > n - 1 ? 2 * (n - 1) - i : i); };
    int s = x[0];
    for (int k = 1; k <= radius; ++k)
        s += 2 * x[k];
    h[0] = s;
    for (int c = 1; c < n; ++c) {
        s += x[m(c + radius)] - x[m(c - radius - 1)];
        h[c] = s;
    }
}

int KastenFilter000::ZeilenAufbau()
{
    int* h = RingZeile(eingangsZeile);
    Horizontal(eingangsZeile, h);
    for (int c = 0; c < columns; ++c)
        spaltenSummen[std::size_t(c)] += h[c];
    ++eingangsZeile;
    return 1;
}

// Row r enters: with rows 1 .. r counted twice for their mirror images above
// row 0, the sum becomes h(0) + 2 (h(1) + ... + h(r)).
int KastenFilter000::ErsteAusgabeZeile()
{
    int* h = RingZeile(eingangsZeile);
    Horizontal(eingangsZeile, h);
    const int* erste = RingZeile(0);
    for (int c = 0; c < columns; ++c) {
        int& s = spaltenSummen[std::size_t(c)];
        s = 2 * (s + h[c]) - erste[c];
    }
    ++eingangsZeile;
    AusgabeZeile(ausgangsZeile++, spaltenSummen.data());
    return 1;
}

// The leaving row of output row y is y - r - 1, or its mirror image
// r + 1 - y while the window still reaches above row 0.
int KastenFilter000::ZeileSchieben()
{
    const int y = ausgangsZeile;
    const int verlassen = y - radius - 1 >= 0 ? y - radius - 1 : radius + 1 - y;
    const int* weg = RingZeile(verlassen);
    int* h = RingZeile(eingangsZeile);
    // The ring holds 2r + 2 rows, so the entering row never overwrites the
    // leaving one before it is read.
    Horizontal(eingangsZeile, h);
    for (int c = 0; c < columns; ++c)
        spaltenSummen[std::size_t(c)] += h[c] - weg[c];
    ++eingangsZeile;
    AusgabeZeile(ausgangsZeile++, spaltenSummen.data());
    if (ueberwachung)
        ueberwachung->Schritt(columns);
    return 1;
}

// Below the last row the entering rows are the mirror images R - 2, R - 3,
// ... whose sums still wait in the ring.
int KastenFilter000::ZeileAusRing()
{
    const int y = ausgangsZeile;
    const int rein = 2 * (rows - 1) - (y + radius);
    const int* h = RingZeile(rein);
    const int* weg = RingZeile(y - radius - 1);
    for (int c = 0; c < columns; ++c)
        spaltenSummen[std::size_t(c)] += h[c] - weg[c];
    AusgabeZeile(ausgangsZeile++, spaltenSummen.data());
    if (ueberwachung)
        ueberwachung->Schritt(columns);
    return 1;
}

void KastenFilter000::AusgabeZeile(int y, const int* sums)
{
    uint16_t* out = ausgabe->data + std::size_t(y) * std::size_t(columns);
    for (int c = 0; c < columns; ++c)
        out[c] = uint16_t(sums[c] / flaeche);
}

void KastenFilter001::AusgabeZeile(int y, const int* sums)
{
    uint16_t* out = ausgabe->data + std::size_t(y) * std::size_t(columns);
    for (int c = 0; c < columns; ++c)
        out[c] = uint16_t(sums[c]);
}
