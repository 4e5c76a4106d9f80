/*
 * Finds the centre of the bright spot in a 16-bit image and draws a mark and a centre cross into
 * that same image. HistogrammBerechnen counts the values, UntergrenzeSuchen turns the counts into
 * untergrenze, and Schwerpunkt averages the positions of the samples from there up to obergrenze.
 * The calls need this order, and obergrenze must not change between them because the histogram
 * holds obergrenze + 1 bins. Drawing overwrites samples, so it comes after the measurement.
 */
#include "SpaltenZeilenHistogramm.h"

#include <algorithm>

namespace {

[[nodiscard]] bool Gueltig(const CI2Matrix* b)
{
    return b && b->data && b->rows > 0 && b->columns > 0;
}

} // namespace

int SpaltenZeilenHistogramm::SetBild(CI2Matrix* b)
{
    bild = b;
    return 0;
}

int SpaltenZeilenHistogramm::HistogrammBerechnen()
{
    if (!Gueltig(bild) || obergrenze < 1)
        return 1;
    const int U = obergrenze;
    histogramm.assign(std::size_t(U) + 1, 0.0);
    // Until UntergrenzeSuchen lowers it, the range below obergrenze is empty and Schwerpunkt finds
    // nothing.
    untergrenze = U;
    gesamt = 0;
    const std::size_t n = bild->Pixels();
    for (std::size_t i = 0; i < n; ++i) {
        const int v = bild->data[i];
        // Values at or above the upper limit share the last bin, which gesamt and the search leave
        // out: with 1023, a sample of 4000 counts in bin 1023.
        histogramm[std::size_t(std::min(v, U))] += 1.0;
        if (v > 0 && v < U)
            ++gesamt;
    }
    return 0;
}

int SpaltenZeilenHistogramm::UntergrenzeSuchen(int maxAnzahl, double prozent)
{
    if (histogramm.empty())
        return 1;
    untergrenze = 1;
    const double anteil = prozent * double(gesamt) * 0.01;
    const long long grenze = std::min<long long>(maxAnzahl, anteil < 9.2e18 ? (long long)anteil : maxAnzahl);
    long long summe = 0;
    // The bin that carries the sum past grenze is still kept: with grenze 10 and counts 4, 5, 3
    // from the top, the third bin becomes the limit. If no bin does, it stays 1.
    for (int b = obergrenze - 1; b >= 1; --b) {
        summe += (long long)histogramm[std::size_t(b)];
        if (grenze < summe) {
            untergrenze = b;
            break;
        }
    }
    return 0;
}

int SpaltenZeilenHistogramm::Schwerpunkt(double* zeile, double* spalte)
{
    double sz = 0.0, ss = 0.0, n = 0.0;
    if (Gueltig(bild))
        for (int r = 0; r < bild->rows; ++r)
            for (int c = 0; c < bild->columns; ++c) {
                const int v = bild->data[std::size_t(r) * bild->columns + c];
                if (v != 0 && v >= untergrenze && v < obergrenze) {
                    // Positions are averaged without weighting by brightness.
                    sz += r;
                    ss += c;
                    n += 1.0;
                }
            }
    *zeile = n > 0 ? sz / n : -1.0;
    *spalte = n > 0 ? ss / n : -1.0;
    return 0;
}

int SpaltenZeilenHistogramm::MarkeSetzen(int zeile, int spalte, int wert)
{
    if (!Gueltig(bild))
        return 1;
    const int w = halbBreite;
    // The square runs from zeile - w to zeile + w - 1, 8 x 8 for a halbBreite of 4; positions
    // outside the image fall on its nearest edge.
    for (long long r = (long long)zeile - w; r < (long long)zeile + w; ++r)
        for (long long c = (long long)spalte - w; c < (long long)spalte + w; ++c) {
            const long long rr = std::clamp<long long>(r, 0, bild->rows - 1);
            const long long cc = std::clamp<long long>(c, 0, bild->columns - 1);
            bild->data[std::size_t(rr) * bild->columns + std::size_t(cc)] = uint16_t(wert);
        }
    return 0;
}

int SpaltenZeilenHistogramm::Fadenkreuz()
{
    if (!Gueltig(bild))
        return 1;
    // The middle row and column lie inside a valid image.
    static_cast<void>(WaagerechteLinie(bild->rows / 2));
    static_cast<void>(SenkrechteLinie(bild->columns / 2));
    return 0;
}

int SpaltenZeilenHistogramm::SenkrechteLinie(int spalte)
{
    if (!Gueltig(bild) || spalte < 0 || spalte >= bild->columns)
        return 1;
    for (int r = 0; r < bild->rows; ++r)
        bild->data[std::size_t(r) * bild->columns + spalte] = 8192;
    return 0;
}

int SpaltenZeilenHistogramm::WaagerechteLinie(int zeile)
{
    if (!Gueltig(bild) || zeile < 0 || zeile >= bild->rows)
        return 1;
    std::fill_n(bild->data + std::size_t(zeile) * bild->columns, bild->columns, uint16_t(8192));
    return 0;
}

int SpotSuchen(SpaltenZeilenHistogramm* spot, CI2Matrix* bild, double* spalte, double* zeile, int maxAnzahl,
               double prozent)
{
    // Every step refuses an image it cannot use and leaves it alone; the
    // centre then reads -1, -1, which is the caller's answer.
    static_cast<void>(spot->SetBild(bild));
    static_cast<void>(spot->HistogrammBerechnen());
    static_cast<void>(spot->UntergrenzeSuchen(maxAnzahl, prozent));
    static_cast<void>(spot->Schwerpunkt(zeile, spalte));
    static_cast<void>(spot->MarkeSetzen(int(*zeile + 0.5), int(*spalte + 0.5), 0x3fff));
    static_cast<void>(spot->Fadenkreuz());
    return 0;
}
