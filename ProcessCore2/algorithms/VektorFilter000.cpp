/*
 * Runs a running median, a binomial smoothing cascade, a mirrored box mean and a circular
 * autocorrelation over int vectors. Each entry method stores its arguments in members and then
 * calls steps that work on those members, so the steps depend on that order and one object serves
 * one call at a time. The output must not overlap the input, because samples are read again after
 * earlier outputs have been written. Refusals differ by class: return codes in some, a thrown int
 * in others.
 */
#include "VektorFilter000.h"

#include <algorithm>
#include <new>

// Running median.

int VektorMeanFilter000::Filterung(int window, int length, const int* input, int* output)
{
    fenster = window;
    laenge = length;
    eingabe = input;
    ausgabe = output;
    // The window must hold two samples and fit the vector, or the start-up
    // would read past it.
    if (window < 2 || window > length)
        return 1;
    if (Init() != 0)
        return 2;
    Anlauf();
    // Growing phase: an output comes before each insertion, and the median index follows the fill.
    // With window 5, output 0 uses samples 0 and 1, output 1 samples 0 to 2 and output 2 samples 0
    // to 3. An even fill takes the upper of the two middle values.
    while (naechsteEingabe < fenster) {
        Ausgeben();
        WertEinfuegen(eingabe[naechsteEingabe++]);
        medianIndex = fuellung / 2;
    }
    // Full window: the oldest sample must leave before the next enters, since WertEinfuegen
    // ignores a value when the window is full. The fill is the same at each output, so medianIndex
    // can stay.
    while (naechsteEingabe < laenge) {
        Ausgeben();
        WertEntfernen(eingabe[naechsteEntfernung++]);
        WertEinfuegen(eingabe[naechsteEingabe++]);
    }
    // Shrinking phase: no input is left, so the window loses its oldest sample after each output
    // until the output is complete.
    while (ausgabeIndex < laenge) {
        Ausgeben();
        WertEntfernen(eingabe[naechsteEntfernung++]);
        medianIndex = fuellung / 2;
    }
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 0;
}

int VektorMeanFilter000::Init()
{
    try {
        sortiert.assign(static_cast<std::size_t>(std::max(fenster, 1)), 0);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    naechsteEingabe = naechsteEntfernung = ausgabeIndex = fuellung = medianIndex = 0;
    return 0;
}

int VektorMeanFilter000::FreigabeSpeicher()
{
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    std::vector<int>().swap(sortiert);
    return 0;
}

void VektorMeanFilter000::Anlauf()
{
    // A window of at least 2 makes half at least 1, so the first output has a sample to take.
    const int half = fenster / 2;
    std::copy(eingabe, eingabe + half, sortiert.begin());
    std::sort(sortiert.begin(), sortiert.begin() + half);
    fuellung = half;
    naechsteEingabe = half;
    medianIndex = half / 2;
}

void VektorMeanFilter000::WertEinfuegen(int value)
{
    if (fuellung >= fenster)
        return;
    // Room for one more is guaranteed by fuellung < fenster.
    auto end = sortiert.begin() + fuellung;
    // Keeps the first fuellung entries sorted: putting 6 into {2, 5, 9} moves 9 one place up and
    // stores 6 before it.
    auto at = std::lower_bound(sortiert.begin(), end, value);
    std::move_backward(at, end, end + 1);
    *at = value;
    ++fuellung;
}

void VektorMeanFilter000::WertEntfernen(int value)
{
    auto end = sortiert.begin() + fuellung;
    // Among duplicates the first match goes; equal ints are interchangeable, so the order stays
    // right.
    auto it = std::find(sortiert.begin(), end, value);
    if (it == end)
        return;
    std::move(it + 1, end, it);
    --fuellung;
}

void VektorMeanFilter000::Ausgeben()
{
    if (ausgabeIndex < laenge && fuellung > 0)
        ausgabe[ausgabeIndex] = sortiert[static_cast<std::size_t>(std::min(medianIndex, fuellung - 1))];
    ++ausgabeIndex;
}

// Binomial cascade.

int VektorGaussFilter000::Filterung(int halfWidth, int length, const int* input, int* output)
{
    halbBreite = halfWidth;
    laenge = length;
    eingabe = input;
    eingabeStart = input;
    ausgabe = output;
    // A half-width Init refuses ends here with 0 and an untouched output, the same answer as
    // success.
    if (Init() != 0)
        return 0;
    // The cascade's steps and the release answer fixed values: nothing in
    // them can fail once Init has its buffers.
    static_cast<void>(PufferZuruecksetzen());
    eingabeIndex = 0;
    ausgabeIndex = 0;
    static_cast<void>(Anlauf());
    static_cast<void>(Lauf());
    static_cast<void>(Auslauf());
    static_cast<void>(FreigabeSpeicher());
    return 0;
}

int VektorGaussFilter000::Init()
{
    if (halbBreite <= 0)
        return -2;
    // Ensures that the start can read samples up to halbBreite and the mirrored end never goes
    // below sample 1.
    if (laenge - 2 < halbBreite)
        return -3;
    stufen = 2 * halbBreite + 1;
    stufenOben = 2 * halbBreite - 1;
    try {
        // One allocation holds two rows of stages, for the current and the previous sample; the
        // cursors swap instead of copying.
        puffer.assign(2 * static_cast<std::size_t>(stufen), 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    static_cast<void>(PufferZuruecksetzen());  // only sets the cursors
    eingabeIndex = 0;
    ausgabeIndex = 0;
    return 0;
}

int VektorGaussFilter000::FreigabeSpeicher()
{
    std::vector<int>().swap(puffer);
    aktuell = vorher = nullptr;
    return 1;
}

int VektorGaussFilter000::NaechsterVektor()
{
    // Needs the buffer from Init, which Filterung has released by the time it returns. The input
    // start moves on by one length per call, but output begins again at index 0 of the same array.
    eingabe = eingabeStart;
    // The steps answer fixed values: nothing in them can fail.
    static_cast<void>(PufferZuruecksetzen());
    eingabeIndex = 0;
    ausgabeIndex = 0;
    static_cast<void>(Anlauf());
    static_cast<void>(Lauf());
    static_cast<void>(Auslauf());
    eingabeStart += laenge;
    return 1;
}

int VektorGaussFilter000::PufferZuruecksetzen()
{
    aktuell = puffer.data();
    vorher = puffer.data() + stufen;
    return 1;
}

int VektorGaussFilter000::PufferTauschen()
{
    std::swap(aktuell, vorher);
    return 1;
}

void VektorGaussFilter000::Stufen(int value, int depth)
{
    // Each stage averages the stage before it at this sample and at the previous one, so 2 *
    // halbBreite stages give binomial weights: 1, 2, 1 over 4 for half-width 1. The shift rounds
    // down at each stage, so 3 and 4 give 3.
    aktuell[0] = (vorherigerWert + value) >> 1;
    for (int j = 1; j <= depth; ++j)
        aktuell[j] = (aktuell[j - 1] + vorher[j - 1]) >> 1;
    vorherigerWert = value;
}

int VektorGaussFilter000::Anlauf()
{
    // The mirrored start makes every even stage symmetric about the first
    // sample, so the stage above the deepest one computed equals it: the
    // cascade fills up without reading mirrored samples.
    vorherigerWert = eingabe[0];
    vorher[0] = eingabe[0];
    for (int m = 1; m <= halbBreite; ++m) {
        const int depth = 2 * (m - 1);
        Stufen(eingabe[m], depth);
        aktuell[depth + 1] = aktuell[depth];
        static_cast<void>(PufferTauschen());  // only swaps the cursors
    }
    eingabeIndex = halbBreite + 1;
    return 1;
}

int VektorGaussFilter000::Lauf()
{
    // The start-up has already finished the value for sample 0. One output here, laenge -
    // halbBreite - 1 in the loop and halbBreite in Auslauf add up to laenge.
    ausgabe[ausgabeIndex++] = vorher[stufenOben];
    for (; eingabeIndex < laenge; ++eingabeIndex) {
        Stufen(eingabe[eingabeIndex], stufenOben);
        ausgabe[ausgabeIndex++] = aktuell[stufenOben];
        static_cast<void>(PufferTauschen());  // only swaps the cursors
    }
    return 1;
}

int VektorGaussFilter000::Auslauf()
{
    for (int i = 1; i <= halbBreite; ++i) {
        // Mirrors about the last sample without repeating it: length 10 and half-width 2 feed
        // samples 8 and then 7.
        Stufen(eingabe[laenge - 1 - i], stufenOben);
        ausgabe[ausgabeIndex++] = aktuell[stufenOben];
        static_cast<void>(PufferTauschen());  // only swaps the cursors
    }
    return 1;
}

// Box mean.

int VektorKastenFilter000::Filterung(int halfWidth, int length, const int* input, int* output)
{
    halbBreite = halfWidth;
    laenge = length;
    eingabe = input;
    ausgabe = output;
    // A half-width the vector cannot take is thrown; the steps answer 1.
    static_cast<void>(Init());
    static_cast<void>(Lauf());
    return 1;
}

int VektorKastenFilter000::Init()
{
    // Length 10 takes half-widths 1 to 3, as 7 fits into 8 but 9 does not. This also keeps single
    // mirroring in Lauf within the vector.
    if (halbBreite < 1 || 2 * halbBreite + 1 > laenge - 2)
        throw 7;
    teiler = 2 * halbBreite + 1;
    return 1;
}

int VektorKastenFilter000::Lauf()
{
    const int n = halbBreite;
    const int last = laenge - 1;
    // Reflects an index at either end without doubling the end sample: -2 reads 2, last + 2 reads
    // last - 2.
    auto e = [&](int i) { return eingabe[i < 0 ? -i : (i > last ? 2 * last - i : i)]; };
    // The window around sample 0 holds that sample once and, by mirroring, samples 1 .. n twice.
    long long s = eingabe[0];
    for (int i = 1; i <= n; ++i)
        s += 2LL * eingabe[i];
    ausgabe[0] = static_cast<int>(s / teiler);
    for (int k = 1; k < laenge; ++k) {
        // Sliding the sum takes one addition and one subtraction whatever the width; being an
        // exact integer, it gathers no rounding error. Only the quotient is truncated.
        s += e(k + n) - e(k - n - 1);
        ausgabe[k] = static_cast<int>(s / teiler);
    }
    return 1;
}

// Autocorrelation.

int VektorAutokorrelation000::Berechnung(int length, const int* input, int* output)
{
    laenge = length;
    eingabe = input;
    ausgabe = output;
    // An empty vector has no mean to divide by.
    if (length <= 0)
        return 0;
    // Must come before the sums, which subtract mittelwert.
    static_cast<void>(Mittelwert());  // answers 0
    double s0 = 0.0;
    for (int i = 0; i < length; ++i)
        s0 += (input[i] - mittelwert) * (input[i] - mittelwert);
    output[0] = 1000;
    for (int k = 1; k < length; ++k) {
        // A constant vector has no deviation to divide by; its lags are set to 1000, full
        // correlation.
        if (!(s0 > 0.0)) {
            output[k] = 1000;
            continue;
        }
        double sk = 0.0;
        static_cast<void>(Summe(k, &sk));  // answers 0
        // Scaled so that lag 0 would be 1000 and truncated toward zero. Input {1, 3} has mean 2
        // and s0 = 2; lag 1 sums to -2 and gives -1000.
        output[k] = static_cast<int>((1.0 / s0) * sk * 1000.0);
    }
    return 0;
}

int VektorAutokorrelation000::Mittelwert()
{
    double sum = 0.0;
    for (int i = 0; i < laenge; ++i)
        sum += eingabe[i];
    mittelwert = laenge > 0 ? sum / laenge : 0.0;
    return 0;
}

int VektorAutokorrelation000::Summe(int lag, double* sum)
{
    double s = 0.0;
    for (int j = 0; j < laenge; ++j) {
        int i = j + lag;
        // The vector is treated as a ring. The lag is below laenge, so a single subtraction brings
        // the index back into range.
        if (i >= laenge)
            i -= laenge;
        s += (eingabe[i] - mittelwert) * (eingabe[j] - mittelwert);
    }
    *sum = s;
    return 0;
}
