#pragma once

#include "CI2Matrix.h"

#include <cstddef>
#include <cstdint>

// One-dimensional window filters along the rows or down the columns of a
// 16-bit image: a window of 2n + 1 samples mirrored at both ends without
// repeating the end sample. ZeilenFilter000 writes the box mean,
// ZeilenFilter001 the window sum (its low 16 bits), ZeilenFilter005 a
// weighted mean whose divisor comes from a second image.
//
// Init throws the int 8 when the output's size differs from the input's and
// 7 when n < 1 or the window is longer than columns - 2 or rows - 2 (both
// limits hold for row and column passes alike), before anything is written.
// Callers may run Init themselves and then drive Zeile or Spalte, moving the
// row or column cursors on by one row or one sample between the calls.
class ZeilenFilter000 {
public:
    ZeilenFilter000() = default;
    virtual ~ZeilenFilter000() = default;
    ZeilenFilter000(const ZeilenFilter000&) = delete;
    ZeilenFilter000& operator=(const ZeilenFilter000&) = delete;

    [[nodiscard]] virtual int FilterungZeilen(int n, CI2Matrix* input, CI2Matrix* output);
    [[nodiscard]] virtual int FilterungSpalten(int n, CI2Matrix* input, CI2Matrix* output);
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int Reserviert();
    // The row under zeileEin / zeileAus, and the column under spalteEin /
    // spalteAus.
    [[nodiscard]] virtual int Zeile();
    [[nodiscard]] virtual int Spalte();

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int rows = 0;
    int columns = 0;
    int halbeLaenge = 0;
    int fenster = 0;
    const uint16_t* zeileEin = nullptr;
    uint16_t* zeileAus = nullptr;
    const uint16_t* spalteEin = nullptr;
    uint16_t* spalteAus = nullptr;

protected:
    enum class Art { Mittel, Summe, Gewichtet };
    virtual Art Ergebnis() const { return Art::Mittel; }
    void Setzen(int n, CI2Matrix* input, CI2Matrix* output);
    // Every row, or every column, of the image at once.
    void AlleZeilen();
    void AlleSpalten();
    // One row from ein into aus, by this filter's kind.
    void ZeileVon(const uint16_t* ein, uint16_t* aus) const;
    // Weight and divisor samples at the same place as the cursors (weighted form).
    virtual const uint16_t* Gewicht(const uint16_t*) const { return nullptr; }
    virtual const uint16_t* Teiler(const uint16_t*) const { return nullptr; }
};

class ZeilenFilter001 : public ZeilenFilter000 {
protected:
    Art Ergebnis() const override { return Art::Summe; }
};

// The running sum runs over weight x input; each output is (S + D / 2) / D
// with D the divisor image's sample there, or the input sample where D is 0.
// The divisor and weight images must have the input's size (int 8).
class ZeilenFilter005 : public ZeilenFilter000 {
public:
    [[nodiscard]] int Init() override;
    [[nodiscard]] int Zeile() override { return ZeileGewichtet(); }
    [[nodiscard]] int Spalte() override { return SpalteGewichtet(); }
    [[nodiscard]] virtual int ZeileGewichtet();
    [[nodiscard]] virtual int SpalteGewichtet();
    [[nodiscard]] virtual int FilterungGewichtetZeilen(int n, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor,
                                         CI2Matrix* weights);
    [[nodiscard]] virtual int FilterungGewichtetSpalten(int n, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor,
                                          CI2Matrix* weights);

    CI2Matrix* teiler = nullptr;
    CI2Matrix* gewichte = nullptr;

protected:
    Art Ergebnis() const override { return Art::Gewichtet; }
    const uint16_t* Gewicht(const uint16_t* p) const override;
    const uint16_t* Teiler(const uint16_t* p) const override;
};
