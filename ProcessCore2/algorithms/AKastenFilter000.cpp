/*
 * Computes a box mean over a 16-bit image with a window of 2r by 2r samples, mirrored at the
 * borders. Filterung drives the run: Init checks the input and sizes the buffers, each source row
 * is reduced to horizontal sums in a ring, and the column totals then gain one ring row and lose
 * another per output row. Internal failures travel as thrown ints, which Filterung turns into its
 * return code.
 */
#include "AKastenFilter000.h"

#include <new>
#include <stdexcept>

int AKastenFilter000::Filterung(int r, const CI2Matrix* in, CI2Matrix* out)
{
    radius = r;
    quelle = in;
    ziel = out;
    try {
        Init();
        // Top: rows 0 .. r - 2 count twice in the first window.
        for (int y = 0; y <= r - 2; ++y)
            SpaltensummenAufbauen(y);
        // Doubling must come before row r - 1 is added, since that row counts once. With r = 3,
        // output row 0 averages rows 0, 0, 1, 1, 2, 3.
        SpaltensummenSpiegeln(r - 1);
        ErsteZeileAusgeben(r);
        int ausgabe = 1;
        // Output rows 1 .. r - 1 drop the mirrored rows r - 2 down to 0.
        for (int y = r + 1; y <= 2 * r - 1; ++y, ++ausgabe)
            ZeileAusgeben(y, 2 * r - 1 - y, ausgabe);
        for (int y = 2 * r; y < rows; ++y, ++ausgabe)
            ZeileAusgeben(y, ausgabe - r, ausgabe);
        // Bottom: the rows come back from the ring, last row first.
        for (int k = 0; ausgabe < rows; ++k, ++ausgabe)
            ZeileSpiegelnAusgeben(rows - 1 - k, ausgabe - r, ausgabe);
    } catch (int code) {
        FreigabeSpeicher();
        return code;
    }
    FreigabeSpeicher();
    return 0;
}

// Yields 8 for absent or differently sized images and 7 for an unusable radius; r = 3 needs at
// least 8 rows and 8 columns.
int AKastenFilter000::Pruefung(int r, const CI2Matrix* in, const CI2Matrix* out)
{
    if (!in || !out || !in->data || !out->data || in->rows != out->rows || in->columns != out->columns)
        return 8;
    if (r <= 0)
        return 7;
    // The window in 64 bits: any int radius may come in.
    if (in->columns - 2 < 2 * int64_t(r) || in->rows - 2 < 2 * int64_t(r))
        return 7;
    return 0;
}

void AKastenFilter000::Init()
{
    if (const int k = Pruefung(radius, quelle, ziel); k != 0)
        throw k;
    rows = quelle->rows;
    cols = quelle->columns;
    divisor = 4 * radius * radius;
    try {
        // The totals are only ever added to, so both buffers must start each run at zero.
        ring.assign(std::size_t(cols) * std::size_t(2 * radius + 1), 0);
        spaltenSummen.assign(std::size_t(cols), 0);
    } catch (const std::bad_alloc&) {
        FreigabeSpeicher();
        throw 2;
    }
}

void AKastenFilter000::SpeicherVorhalten(int cols, int r)
{
    const std::size_t n = std::size_t(cols > 0 ? cols : 0);
    try {
        ring.reserve(n * std::size_t(2 * int64_t(r > 0 ? r : 0) + 1));
        spaltenSummen.reserve(n);
    } catch (const std::bad_alloc&) {
        throw 2;
    } catch (const std::length_error&) {
        throw 2;
    }
    vorgehalten = true;
}

void AKastenFilter000::FreigabeSpeicher()
{
    // Memory reserved through SpeicherVorhalten outlives the run; otherwise the swaps give it
    // back.
    if (vorgehalten) {
        // Init's assign then stays within the capacity.
        ring.clear();
        spaltenSummen.clear();
        return;
    }
    std::vector<int>().swap(ring);
    std::vector<int64_t>().swap(spaltenSummen);
}

int* AKastenFilter000::RingZeile(int quellZeile)
{
    // The extra slot matters: row y is stored before row y - 2r is subtracted, and with 2r slots
    // it would overwrite it.
    const int slot = quellZeile % (2 * radius + 1);
    return ring.data() + std::size_t(slot) * std::size_t(cols);
}

void AKastenFilter000::ZeilenSumme(int quellZeile)
{
    const uint16_t* x = quelle->data + std::size_t(quellZeile) * std::size_t(cols);
    int* h = RingZeile(quellZeile);
    const int r = radius;
    // The window of column j spans j - r + 1 .. j + r. For r = 2, column 0 sums x[0] twice, then
    // x[1] and x[2].
    int s = int(x[r - 1]) + int(x[r]);
    for (int k = 0; k <= r - 2; ++k)
        s += 2 * int(x[k]);
    h[0] = s;
    for (int j = 1; j <= r - 1; ++j) {
        s += int(x[r + j]) - int(x[r - 1 - j]);
        h[j] = s;
    }
    for (int j = r; j <= cols - 1 - r; ++j) {
        s += int(x[j + r]) - int(x[j - r]);
        h[j] = s;
    }
    // Past the right edge the samples return in reverse, starting with x[cols - 1] itself.
    for (int j = cols - r, k = 1; j < cols; ++j, ++k) {
        s += int(x[cols - k]) - int(x[j - r]);
        h[j] = s;
    }
}

void AKastenFilter000::Addieren(const int* zeile, int faktor)
{
    for (int j = 0; j < cols; ++j)
        spaltenSummen[std::size_t(j)] += int64_t(faktor) * zeile[j];
}

void AKastenFilter000::Ausgeben(int ausgabeZeile)
{
    uint16_t* o = ziel->data + std::size_t(ausgabeZeile) * std::size_t(cols);
    // Integer division drops the fraction, so 2.75 becomes 2.
    for (int j = 0; j < cols; ++j)
        o[j] = static_cast<uint16_t>(spaltenSummen[std::size_t(j)] / divisor);
    // Row 0 reports no step, so a complete run reports rows - 1 of them.
    if (ausgabeZeile > 0 && ablaufUeberwachung)
        static_cast<void>(ablaufUeberwachung->Schritt(cols));  // an abort is thrown, not answered
}

void AKastenFilter000::SpaltensummenAufbauen(int quellZeile)
{
    ZeilenSumme(quellZeile);
    Addieren(RingZeile(quellZeile), 1);
}

void AKastenFilter000::SpaltensummenSpiegeln(int quellZeile)
{
    for (int64_t& v : spaltenSummen)
        v *= 2;
    SpaltensummenAufbauen(quellZeile);
}

void AKastenFilter000::ErsteZeileAusgeben(int quellZeile)
{
    SpaltensummenAufbauen(quellZeile);
    Ausgeben(0);
}

void AKastenFilter000::ZeileAusgeben(int quellZeile, int abzugZeile, int ausgabeZeile)
{
    SpaltensummenAufbauen(quellZeile);
    Addieren(RingZeile(abzugZeile), -1);
    Ausgeben(ausgabeZeile);
}

void AKastenFilter000::ZeileSpiegelnAusgeben(int zugangZeile, int abzugZeile, int ausgabeZeile)
{
    // No source row is read here, so the ring still holds the last 2r + 1 rows.
    Addieren(RingZeile(zugangZeile), 1);
    Addieren(RingZeile(abzugZeile), -1);
    Ausgeben(ausgabeZeile);
}
