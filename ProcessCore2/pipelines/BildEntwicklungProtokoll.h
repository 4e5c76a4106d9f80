#pragma once

#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "DMatrix.h"

#include <cstdint>
#include <memory>
#include <vector>

// What every development pipeline family shares: the parameter and image
// records its caller fills, the stored parameters with the white balance
// folded into the colour matrix, the 8-bit tone table and the step log.

// Parameter record: ints (black level, maximum, Bayer phase, border mode,
// step pair) and doubles (white-balance values g0..g2, then the colour
// matrix row by row).
constexpr int kEntwicklungInts = 6;
constexpr int kEntwicklungDoubles = 12;

// Image record: everything is lent by the caller and never freed here.
struct BildEntwicklungBilder {
    CI2Matrix* arbeitsbild = nullptr;  // full-size work image
    C3I2Matrizen* ebenen = nullptr;    // work planes
    uint16_t* lut16 = nullptr;         // maximum + 1 entries, 0 .. maximum
    uint16_t* lut8 = nullptr;          // maximum + 1 entries, 0 .. 255
};

// Parameters as set, and the effective matrix E = M x diag(gmax / g_i):
// the channel with the largest white-balance value keeps weight 1 and the
// weaker ones are raised to it before the matrix mixes them; a value not
// above 0 keeps its column.
struct EntwicklungsParameter {
    DMatrix m{3, 3};
    DMatrix e{3, 3};
    double g[3] = {1.0, 1.0, 1.0};
    int schwarz = 0;
    int maximum = 0x3fff;
    int phase = 0;

    EntwicklungsParameter();
    // Stores ints 0 .. 2, the white balance and M, and folds E.
    void Setzen(const int* ints, const double* doubles);
    // Writes ints 0 .. 2, the white balance and M as set (never E).
    void Lesen(int* ints, double* doubles) const;
    double GMax() const;
};

// Green parity of a Bayer phase (0 .. 3): 1 where the greens sit on odd
// row + column, as for phases 0 and 3.
[[nodiscard]] inline int GruenParitaet(int phase)
{
    return (phase & 1) == ((phase >> 1) & 1) ? 1 : 0;
}

// Right shift that brings 0 .. maximum into 8 bits: halvings of maximum + 1
// until it is 256 or less (6 for 0x3fff, 4 for 0xfff, 0 for 255, 2 for 1000).
[[nodiscard]] int AusgabeShift(int maximum);

// 8-bit table of maximum + 1 entries, entry i = (lut16[i] x 255 + maximum / 2)
// / maximum. 1 without a 16-bit table; 0 and nothing changed for a maximum
// of 0 or less; else 0.
[[nodiscard]] int Lut8Berechnen(int maximum, const uint16_t* lut16, std::vector<uint16_t>& lut8);

// A frame of more than 15 bits as the pipelines that keep colour differences
// plus the maximum in 16-bit planes can hold it: such a plane holds the
// differences of samples up to 15 bits only. The frame is halved into a copy
// of its own, black level and maximum with it, and the tables are resampled
// onto the halved range so that its maximum still reads their last entry:
// the pipeline develops the same picture at 15 bits. A 16-bit table that
// gives a 16-bit output keeps its values, so that output has the full range;
// one from which the pipeline derives its 8-bit table is scaled to the halved
// maximum with its range.
class HalbeTiefe {
public:
    [[nodiscard]] static bool Noetig(int maximum) { return maximum > 0x7fff; }
    // Fills the halved copy, parameters and tables from the mosaic, the six
    // ints of the parameter record and the tables (either may be null); 2
    // when the copy or a table cannot be allocated, else 0.
    [[nodiscard]] int Herstellen(const CI2Matrix& mosaik, const int* ints, const uint16_t* lut16, const uint16_t* lut8,
                   bool ausgabe16);

    CI2Matrix mosaik;
    int ints[kEntwicklungInts] = {};
    uint16_t* lut16 = nullptr;
    uint16_t* lut8 = nullptr;

private:
    std::unique_ptr<uint16_t[]> proben;
    std::vector<uint16_t> tabelle16, tabelle8;
};

// Step log of one run: emptied with entry 0 "Start", then one entry per
// step with consecutive ids.
class EntwicklungsProtokoll {
public:
    explicit EntwicklungsProtokoll(CTimeTable& log) : t(log)
    {
        static_cast<void>(t.Reset());  // cannot fail
        static_cast<void>(t.AddEntry(0, "Start"));  // a full log drops entries; never fails
    }
    void Schritt(const char* label) { static_cast<void>(t.AddEntry(++id, label)); }  // a full log drops entries

private:
    CTimeTable& t;
    int id = 0;
};
