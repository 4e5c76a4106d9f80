#pragma once

#include <vector>

// Small filters over int vectors. Ends are mirrored without repeating the
// end sample (sample -i is sample i), except for the running median, whose
// window simply shrinks there.

// Running median: output k is the upper middle of the sorted samples
// k - (w - w/2) .. k + w/2 - 1 that exist.
class VektorMeanFilter000 {
public:
    virtual ~VektorMeanFilter000() = default;
    // 0; 2 when the window array cannot be had; 1 (nothing written) for a
    // window below 2 or longer than the vector.
    [[nodiscard]] virtual int Filterung(int window, int length, const int* input, int* output);
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();

    void Anlauf();
    void WertEinfuegen(int value);
    void WertEntfernen(int value);

    int fenster = 0;
    int laenge = 0;
    const int* eingabe = nullptr;
    int* ausgabe = nullptr;
    int naechsteEingabe = 0;
    int naechsteEntfernung = 0;
    int ausgabeIndex = 0;
    std::vector<int> sortiert;
    int fuellung = 0;
    int medianIndex = 0;

private:
    void Ausgeben();
};

// Binomial smoothing with 2n + 1 taps: a cascade of 2n pairwise means
// ((a + b) >> 1), run with two buffers of stage values.
class VektorGaussFilter000 {
public:
    virtual ~VektorGaussFilter000() = default;
    [[nodiscard]] virtual int Filterung(int halfWidth, int length, const int* input, int* output);
    // -2 halfWidth <= 0, -3 length - 2 < halfWidth; throws 2 when the
    // buffers cannot be had; else 0.
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();
    [[nodiscard]] virtual int NaechsterVektor();
    [[nodiscard]] virtual int PufferZuruecksetzen();
    [[nodiscard]] virtual int Anlauf();
    [[nodiscard]] virtual int Lauf();
    [[nodiscard]] virtual int Auslauf();
    [[nodiscard]] virtual int PufferTauschen();

    int halbBreite = 0;
    int laenge = 0;
    const int* eingabe = nullptr;
    int* ausgabe = nullptr;
    const int* eingabeStart = nullptr;
    std::vector<int> puffer; // both stage buffers, 2n + 1 each
    int* aktuell = nullptr;
    int* vorher = nullptr;
    int eingabeIndex = 0;
    int ausgabeIndex = 0;
    int vorherigerWert = 0;
    int stufen = 0;      // 2n + 1
    int stufenOben = 0;  // 2n - 1, the stage that holds the output

private:
    // One input sample through stage 0 and `depth` stages above it.
    void Stufen(int value, int depth);
};

// Box mean of half-width n over the mirrored vector.
class VektorKastenFilter000 {
public:
    virtual ~VektorKastenFilter000() = default;
    // Init, then Lauf; 1.
    [[nodiscard]] virtual int Filterung(int halfWidth, int length, const int* input, int* output);
    // Throws 7 unless halfWidth >= 1 and 2 * halfWidth + 1 <= length - 2; 1.
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int Reserviert() { return 1; }
    [[nodiscard]] virtual int Lauf();

    int halbBreite = 0;
    int laenge = 0;
    const int* eingabe = nullptr;
    int* ausgabe = nullptr;
    int teiler = 1;
};

// Circular autocorrelation in thousandths: output[0] = 1000, output[k] the
// correlation at lag k.
class VektorAutokorrelation000 {
public:
    virtual ~VektorAutokorrelation000() = default;
    [[nodiscard]] virtual int Berechnung(int length, const int* input, int* output);
    [[nodiscard]] virtual int Reserviert1() { return 0; }
    [[nodiscard]] virtual int Reserviert2() { return 0; }
    [[nodiscard]] virtual int Mittelwert();
    [[nodiscard]] virtual int Summe(int lag, double* sum);

    int laenge = 0;
    const int* eingabe = nullptr;
    int* ausgabe = nullptr;
    double mittelwert = 0.0;
};
