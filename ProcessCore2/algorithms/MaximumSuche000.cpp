/*
 * Finds local maxima by sliding a square window over the image and remembering where its largest
 * sample lies. Scan fills aktuell, one record per column, from left to right and uses vorige, the
 * records of the row above, to avoid searching whole windows again. After each position it calls
 * the given action, which either appends to the list or marks the output image. Set-up must come
 * before Scan, because it checks the images, sizes the records and places the window at its first
 * position.
 */
#include "MaximumSuche000.h"

#include <algorithm>
#include <cstddef>
#include <new>

int MaximumSuche000::Pruefen()
{
    if (!eingabe || !eingabe->data)
        throw 7;
    rows = eingabe->rows;
    columns = eingabe->columns;
    if (ausgabe && (ausgabe->rows != rows || ausgabe->columns != columns || !ausgabe->data))
        throw 8;
    // Dividing the size avoids an overflow in 2 * radius + 1. Five rows allow a radius of up to 2.
    if (radius < 1 || radius > (rows - 1) / 2 || radius > (columns - 1) / 2)
        throw 7;
    try {
        aktuell.assign(std::size_t(columns), Datensatz{});
        vorige.assign(std::size_t(columns), Datensatz{});
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    zeile = radius;
    spalte = radius;
    return 1;
}

int MaximumSuche000::InitBild()
{
    return Pruefen();
}

int MaximumSuche000::InitListe()
{
    // An output image left from an earlier marking run would otherwise be checked against the new
    // input and could cause a refusal.
    ausgabe = nullptr;
    return Pruefen();
}

int MaximumSuche000::FreigabeSpeicher()
{
    // Assigning an empty vector gives the memory back, whereas clear() would keep the capacity.
    aktuell = std::vector<Datensatz>();
    vorige = std::vector<Datensatz>();
    return 1;
}

void MaximumSuche000::FensterVoll()
{
    const int y0 = zeile - radius;
    const int x0 = spalte - radius;
    Datensatz m{y0, x0, Wert(y0, x0)};
    auto besuche = [&](int y, int x) {
        const int v = Wert(y, x);
        if (v >= m.value)
            m = {y, x, v};
    };
    // The visited square grows from the top-left corner: step i adds its new right column, then
    // its new bottom row. Together with >=, this lets the later sample win a tie, and the
    // bottom-right corner comes last.
    for (int i = 1; i <= 2 * radius; ++i) {
        for (int k = 0; k < i; ++k)
            besuche(y0 + k, x0 + i);
        for (int k = 0; k <= i; ++k)
            besuche(y0 + i, x0 + k);
    }
    aktuell[std::size_t(spalte)] = m;
}

// The record from the row above already covers this window except for the bottom row. It may be
// used only while its position is still inside the window, which Scan checks.
void MaximumSuche000::FensterNeueZeile()
{
    Datensatz m = vorige[std::size_t(spalte)];
    const int y = zeile + radius;
    for (int x = spalte - radius; x <= spalte + radius; ++x) {
        const int v = Wert(y, x);
        if (v >= m.value)
            m = {y, x, v};
    }
    aktuell[std::size_t(spalte)] = m;
}

void MaximumSuche000::FensterNeueSpalte()
{
    Datensatz m = aktuell[std::size_t(spalte - 1)];
    const int x = spalte + radius;
    for (int y = zeile - radius; y <= zeile + radius; ++y) {
        const int v = Wert(y, x);
        if (v >= m.value)
            m = {y, x, v};
    }
    aktuell[std::size_t(spalte)] = m;
}

// The windows to the left and above together cover everything but the new bottom-right corner, so
// three values decide. The corner wins ties; between equal neighbours the one with the larger row
// + column wins, and q when those sums are equal too.
void MaximumSuche000::FensterNeueEcke()
{
    const Datensatz& p = aktuell[std::size_t(spalte - 1)];
    const Datensatz& q = vorige[std::size_t(spalte)];
    const Datensatz ecke{zeile + radius, spalte + radius, Wert(zeile + radius, spalte + radius)};
    Datensatz m;
    if (p.value > q.value)
        m = ecke.value >= p.value ? ecke : p;
    else if (p.value == q.value)
        m = ecke.value >= p.value ? ecke : (p.row + p.column > q.row + q.column ? p : q);
    else
        m = ecke.value >= q.value ? ecke : q;
    aktuell[std::size_t(spalte)] = m;
}

bool MaximumSuche000::IstMaximum() const
{
    const Datensatz& m = aktuell[std::size_t(spalte)];
    return m.row == zeile && m.column == spalte;
}

void MaximumSuche000::MaximumMarkieren()
{
    if (IstMaximum())
        ausgabe->data[std::size_t(zeile) * std::size_t(columns) + std::size_t(spalte)] =
            uint16_t(aktuell[std::size_t(spalte)].value);
}

void MaximumSuche000::MaximumEintragen()
{
    // Once the list is full, further maxima are dropped without a signal and the scan goes on.
    if (IstMaximum() && liste && liste->count < liste->capacity && liste->entries) {
        CPunktWert& e = liste->entries[std::size_t(liste->count)];
        e.first = zeile;
        e.second = spalte;
        e.value = aktuell[std::size_t(spalte)].value;
        ++liste->count;
    }
}

void MaximumSuche000::NaechsteZeile()
{
    ++zeile;
    spalte = radius;
    // The finished row becomes vorige. The older records now in aktuell are overwritten from left
    // to right, and only the column just rewritten is read from them.
    std::swap(aktuell, vorige);
}

template <class Treffer>
void MaximumSuche000::Scan(Treffer treffer)
{
    for (bool ersteZeile = true; zeile < rows - radius; ersteZeile = false) {
        for (spalte = radius; spalte < columns - radius; ++spalte) {
            const bool erste = spalte == radius;
            // The neighbours' maxima still lie inside this window.
            const bool pGilt = !erste && aktuell[std::size_t(spalte - 1)].column > spalte - radius;
            // In the first row vorige holds no results yet. The comparison is strict: with radius
            // 1 and zeile 5 the window starts at row 4, but a maximum in row 4 is not carried
            // over.
            const bool qGilt = !ersteZeile && vorige[std::size_t(spalte)].row > zeile - radius;
            if (pGilt && qGilt)
                FensterNeueEcke();
            else if (pGilt)
                FensterNeueSpalte();
            else if (qGilt)
                FensterNeueZeile();
            else
                FensterVoll();
            treffer();
        }
        NaechsteZeile();
    }
}

int MaximumSuche000::FindeMaxima(int r, const CI2Matrix* image, CPunktWertVektor* list)
{
    radius = r;
    eingabe = image;
    liste = list;
    // Refusals are thrown; the set-up and the release answer 1.
    static_cast<void>(InitListe());
    // Entries are added behind those already counted in the list; it is not emptied first.
    Scan([this] { MaximumEintragen(); });
    static_cast<void>(FreigabeSpeicher());
    return 1;
}

int MaximumSuche000::MarkiereMaxima(int r, const CI2Matrix* image, CI2Matrix* output)
{
    radius = r;
    eingabe = image;
    ausgabe = output;
    liste = nullptr;
    if (!output)
        throw 8;
    // Refusals are thrown; the set-up and the release answer 1.
    static_cast<void>(InitBild());
    // Clearing waits until set-up has accepted the input, so a refusal leaves the output as it
    // was. The output must not share samples with the image, which would be erased before the scan
    // reads it.
    std::fill(output->data, output->data + output->Pixels(), uint16_t(0));
    Scan([this] { MaximumMarkieren(); });
    static_cast<void>(FreigabeSpeicher());
    return 1;
}
