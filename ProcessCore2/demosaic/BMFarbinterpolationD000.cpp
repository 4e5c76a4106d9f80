/*
 * Works out which whole 2 x 2 cells of a region lie inside the mosaic and keeps that area, in
 * mosaic and in plane coordinates, for the steps of a run. ParameterInitUndCheck sets both areas;
 * after that each step is announced with SchrittBeginn, which selects the margin that
 * BereichVerkleinern takes off. SetzeBereichUndBild plays the same shrinking through on local
 * copies to predict the progress count that the monitor calls will add up to.
 */
#include "BMFarbinterpolationD000.h"

#include "AblaufUeberwachung.h"
#include "Algorithmenbeschreibung.h"

#include <algorithm>
#include <cstdio>

BMFarbinterpolationD000::BMFarbinterpolationD000() = default;

namespace {

// x rounded toward zero to an even number.
long long Gerade(long long x)
{
    return x - x % 2;
}

}  // namespace

void BMFarbinterpolationD000::GeometrieBerechnen()
{
    bildZeilen = mosaik->rows;
    bildSpalten = mosaik->columns;
    bildZeilen2 = 2 * bildZeilen;
    bildSpalten2 = 2 * bildSpalten;
    const CBereich_Offset& b = *bereich;

    // 64-bit so that no region, however far outside, overflows; the results
    // are cut to the image below.
    long long s[2] = {Gerade(b.top) + ((b.phase >> 1) & 1), Gerade(b.left) + (b.phase & 1)};
    const long long erstes[2] = {b.top, b.left};
    const long long letztes[2] = {b.bottom, b.right};
    const long long bild[2] = {bildZeilen, bildSpalten};
    long long n[2];
    for (int k = 0; k < 2; ++k) {
        // Moves up to the first line of the wanted phase inside the region: top 5 with phase bit 0
        // starts at 4 and becomes 6.
        if (s[k] < erstes[k])
            s[k] += 2;
        n[k] = Gerade(letztes[k] - erstes[k] + 1);
        // The shifted start can push the last pair out of the region: rows 5 to 10 give start 6
        // and count 6, cut to 4, so rows 6 to 9.
        while (n[k] > 0 && s[k] + n[k] > letztes[k] + 1)
            n[k] -= 2;
        long long ende = s[k] + n[k] - 1;
        // Whole pairs only, so the cells keep the phase.
        if (s[k] < 0)
            s[k] += 2 * ((-s[k] + 1) / 2);
        // The new end keeps the parity of the old one, so the count stays even: end 9 in an image
        // of 9 rows becomes 7, not 8.
        if (ende > bild[k] - 1)
            ende = bild[k] - 1 - ((bild[k] - 1 - ende) & 1);
        n[k] = std::max(ende - s[k] + 1, -1LL);
        s[k] = std::clamp(s[k], -2LL, bild[k] + 2);
    }
    startZeile = int(s[0]);
    startSpalte = int(s[1]);
    zeilenAnzahl = int(std::max(n[0], 0LL));
    spaltenAnzahl = int(std::max(n[1], 0LL));
}

int BMFarbinterpolationD000::ParameterInitUndCheck()
{
    if (!bereich || !mosaik || !mosaik->data || !ebene1 || !ebene2 || !ebene3)
        return 1;
    for (const CI2Matrix* e : {ebene1, ebene2, ebene3})
        if (!e->data || e->rows != ebene2->rows || e->columns != ebene2->columns)
            return 1;
    const long long hoehe = (long long)bereich->bottom - bereich->top + 1;
    const long long breite = (long long)bereich->right - bereich->left + 1;
    if (ebene2->rows < hoehe || ebene2->columns < breite)
        return 1;
    GeometrieBerechnen();
    // Planes have the region's corner as origin: region top 5 and start row 6 give plane row 1.
    ebeneStartZeile = startZeile - bereich->top;
    ebeneStartSpalte = startSpalte - bereich->left;
    ebeneZeilenAnzahl = zeilenAnzahl;
    ebeneSpaltenAnzahl = spaltenAnzahl;
    ebeneZeilen = ebene2->rows;
    ebeneSpalten = ebene2->columns;
    ebeneZeilen2 = 2 * ebeneZeilen;
    ebeneSpalten2 = 2 * ebeneSpalten;
    ebeneSpalten3 = 3 * ebeneSpalten;
    return 0;
}

int BMFarbinterpolationD000::PufferFreigeben()
{
    return 1;
}

// Both starts move together, so a plane site keeps its mosaic site. Margins must be even, or the
// cell corner would land on another colour. The counts may turn negative once the margins exceed
// the area.
int BMFarbinterpolationD000::BereichVerkleinern()
{
    const int m = rand[std::clamp(schritt, 0, kMaxSchritte - 1)];
    startZeile += m;
    startSpalte += m;
    ebeneStartZeile += m;
    ebeneStartSpalte += m;
    zeilenAnzahl -= 2 * m;
    spaltenAnzahl -= 2 * m;
    ebeneZeilenAnzahl -= 2 * m;
    ebeneSpaltenAnzahl -= 2 * m;
    return 1;
}

int BMFarbinterpolationD000::SchrittProtokoll(const char* label)
{
    char text[2 * CTimeTable::kLabelSize];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d ", label, ebeneZeilen, ebeneSpalten, 0, 0);
    static_cast<void>(zeiten.AddEntry(protokollZaehler++, text));  // a full log drops entries; never fails
    return 1;
}

int BMFarbinterpolationD000::GesamtRand()
{
    return 20;
}

int BMFarbinterpolationD000::SetzeUeberwachung(AblaufUeberwachung* monitor)
{
    ueberwachung = monitor;
    return 1;
}

int BMFarbinterpolationD000::SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic)
{
    bereich = region;
    mosaik = mosaic;
    if (!region || !mosaic)
        return 1;
    GeometrieBerechnen();
    long long zeilen = zeilenAnzahl, spalten = spaltenAnzahl;
    long long rest = 0, summe = 0;
    const int n = std::clamp(schrittAnzahl, 0, kMaxSchritte);
    for (int i = 0; i < n; ++i) {
        // The margin comes off before the area is counted because a step shrinks the area before
        // it works.
        zeilen -= 2 * rand[i];
        spalten -= 2 * rand[i];
        // An area used up by the margins does no more work: its step
        // reports nothing.
        const long long flaeche = zeilen > 0 && spalten > 0 ? zeilen * spalten : 0;
        // The remainder carries over to the next step. With weights of 10000, areas of 10000, 9216
        // and 8464 add 1, 0 and 1, the last from 9216 + 8464 = 17680. The weights of the counted
        // steps must not be 0.
        rest = flaeche + rest * gewicht[i] / gewicht[0];
        summe += rest / gewicht[i];
        rest %= gewicht[i];
    }
    // Halved because ZeilenpaarFertig reports one row's columns for two rows, which is half the
    // area per step.
    return int(std::min(summe / 2 + 1, 0x7fffffffLL));
}

int BMFarbinterpolationD000::SetzeParameter(const int*, const void*)
{
    return 1;
}

int BMFarbinterpolationD000::HoleParameter(int*)
{
    return 1;
}

int BMFarbinterpolationD000::Algorithmenbeschreibung(int bufferSize, int* length, char* buffer)
{
    return StandardBeschreibung("BMFarbinterpolationD000", bufferSize, length, buffer);
}

// Has to run before BereichVerkleinern, which picks its margin by schritt.
void BMFarbinterpolationD000::SchrittBeginn(int index)
{
    schritt = index;
    // The monitor's divisor and step answer a fixed 1; a stop leaves as a
    // thrown code.
    if (ueberwachung)
        static_cast<void>(ueberwachung->SetTeiler(gewicht[std::clamp(index, 0, kMaxSchritte - 1)]));
}

void BMFarbinterpolationD000::ZeilenpaarFertig() const
{
    if (ueberwachung)
        static_cast<void>(ueberwachung->Schritt(ebeneSpaltenAnzahl)); // a fixed 1, as above
}
