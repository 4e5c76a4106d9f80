#include "MedianFilter000.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

void ExchangeSort(const std::vector<uint16_t>& values, std::vector<int>& order)
{
    const int n = static_cast<int>(order.size());
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            if (values[std::size_t(order[std::size_t(i)])] > values[std::size_t(order[std::size_t(i + 1)])]) {
                std::swap(order[std::size_t(i)], order[std::size_t(i + 1)]);
                swapped = true;
            }
        }
    }
}

void Invert(const std::vector<int>& order, std::vector<int>& inverse)
{
    for (std::size_t i = 0; i < order.size(); ++i)
        inverse[std::size_t(order[i])] = static_cast<int>(i);
}

} // namespace

int MedianFilter000::Vorbereitung()
{
    if (!eingabe || !ausgabe || !eingabe->data || !ausgabe->data || eingabe->rows != ausgabe->rows ||
        eingabe->columns != ausgabe->columns)
        throw 8;
    zeilen = eingabe->rows;
    spalten = eingabe->columns;
    // The cap keeps the window size within an int.
    if (radius < 1 || radius > 16383 || 2 * radius + 1 > spalten - 2 || 2 * radius + 1 > zeilen - 2)
        throw 7;
    seite = 2 * radius + 1;
    groesse = seite * seite;
    medianRang = (groesse - 1) / 2;
    try {
        fenster.assign(std::size_t(groesse), 0);
        rangTabelle.assign(std::size_t(groesse), 0);
        ordnung.assign(std::size_t(groesse), 0);
    } catch (const std::bad_alloc&) {
        Freigabe();
        throw 2;
    }
    slotZaehler = 0;
    return 1;
}

int MedianFilter000::Freigabe()
{
    std::vector<uint16_t>().swap(fenster);
    std::vector<int>().swap(rangTabelle);
    std::vector<int>().swap(ordnung);
    return 1;
}

int MedianFilter000::FensterLaden(int zeile)
{
    const std::size_t stride = std::size_t(spalten);
    for (int j = 0; j < seite; ++j)
        for (int k = 0; k < seite; ++k)
            fenster[std::size_t(j * seite + k)] = eingabe->data[std::size_t(zeile - radius + k) * stride + std::size_t(j)];
    slotZaehler = 0;
    return 1;
}

int MedianFilter000::SortierungA()
{
    ExchangeSort(fenster, rangTabelle);
    return 1;
}

int MedianFilter000::InversionA()
{
    Invert(rangTabelle, ordnung);
    return 1;
}

int MedianFilter000::SortierungB()
{
    ExchangeSort(fenster, ordnung);
    return 1;
}

int MedianFilter000::InversionB()
{
    Invert(ordnung, rangTabelle);
    return 1;
}

int MedianFilter000::WertErsetzen(int slot, uint16_t value)
{
    const uint16_t old = fenster[std::size_t(slot)];
    int k = rangTabelle[std::size_t(slot)];
    if (value > old) {
        while (k + 1 < groesse && fenster[std::size_t(ordnung[std::size_t(k + 1)])] < value) {
            const int other = ordnung[std::size_t(k + 1)];
            ordnung[std::size_t(k)] = other;
            rangTabelle[std::size_t(other)] = k;
            ++k;
        }
    } else if (value < old) {
        while (k > 0 && fenster[std::size_t(ordnung[std::size_t(k - 1)])] > value) {
            const int other = ordnung[std::size_t(k - 1)];
            ordnung[std::size_t(k)] = other;
            rangTabelle[std::size_t(other)] = k;
            --k;
        }
    }
    ordnung[std::size_t(k)] = slot;
    rangTabelle[std::size_t(slot)] = k;
    fenster[std::size_t(slot)] = value;
    return 1;
}

int MedianFilter000::Filterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    eingabe = input;
    ausgabe = output;
    radius = r;
    Vorbereitung();
    const std::size_t stride = std::size_t(spalten);
    const uint16_t* in = eingabe->data;
    uint16_t* out = ausgabe->data;
    const int d = radius;
    auto copyRow = [&](int row, int from, int count) {
        if (count > 0)
            std::memmove(out + std::size_t(row) * stride + std::size_t(from),
                         in + std::size_t(row) * stride + std::size_t(from), std::size_t(count) * sizeof(uint16_t));
    };
    for (int row = 0; row < d; ++row)
        copyRow(row, 0, spalten);
    for (int row = d; row < zeilen - d; ++row) {
        copyRow(row, 0, d);
        FensterLaden(row);
        SortierungB();
        InversionB();
        uint16_t* o = out + std::size_t(row) * stride;
        for (int c = d; c < spalten - d; ++c) {
            o[c] = fenster[std::size_t(ordnung[std::size_t(medianRang)])];
            if (c == spalten - d - 1)
                break;
            for (int k = 0; k < seite; ++k) {
                WertErsetzen(slotZaehler, in[std::size_t(row - d + k) * stride + std::size_t(c + d + 1)]);
                if (++slotZaehler == groesse)
                    slotZaehler = 0;
            }
        }
        copyRow(row, spalten - d, d);
    }
    for (int row = zeilen - d; row < zeilen; ++row)
        copyRow(row, 0, spalten);
    Freigabe();
    return 1;
}
