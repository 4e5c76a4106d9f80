#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Hides the seam of a two-output sensor in a strip of raw Bayer rows that
// crosses it at the middle of every row: near the seam, pixels of each side
// take values of the other side, densest at the seam. Only pixels and donors
// within the noise band of the local level take part, so defects and edges
// are neither replaced nor copied. Each colour of the 2 x 2 pattern keeps its
// own statistics (the rows of a pair and the column parities apart).
//
// Rows are taken in pairs (an odd last row stays); c is the width of the
// statistics window centred on the seam, s the band in standard deviations.
// A window below 2 or wider than the row, or a row too short for two donors
// a side, leaves the strip as it is.
void DualOutputNahtAngleichung(int laenge, int zeilen, uint16_t* daten, int c, float s);
// The same with the replacement density flat over the whole half row.
void DualOutputNahtAngleichungQuer(int laenge, int zeilen, uint16_t* daten, int c, float s);

// The same with the donor lists in 'listen', for a caller that must not fail
// once it has written: with at least DualOutputNahtArbeit(laenge, zeilen)
// ints reserved there, the match allocates nothing.
std::size_t DualOutputNahtArbeit(int laenge, int zeilen);
void DualOutputNahtAngleichungMitListen(int laenge, int zeilen, uint16_t* daten, int c, float s,
                                        std::vector<int>& listen);
void DualOutputNahtAngleichungQuerMitListen(int laenge, int zeilen, uint16_t* daten, int c, float s,
                                             std::vector<int>& listen);
