#pragma once

#include <cstdint>
#include <vector>

// Finds and corrects blinking pixels directly in a raw Bayer image, without
// a defect list. A pixel is compared with its same-colour neighbours (row
// and column offsets from {-2, 0, +2}); the other three colours of the 2 x 2
// pattern, at odd offsets, tell a lone blinker from real image structure.
class BlinkerKorrekturFilter {
public:
    // Samples up to `maximum` are looked up in the per-call tables; groups of
    // the other colours entirely below 5 % or above 95 % of it count as quiet.
    explicit BlinkerKorrekturFilter(uint16_t maximum = 0x3fff);

    // In place. mode 0 bright pass, 1 dark pass, 2 both, others nothing.
    // 3 without an image, else 0. Throws std::bad_alloc, the image then as
    // it was.
    int Korrektur5x5(int columns, int rows, uint16_t* image, int mode, double factor);

    // The structure tests read the image as it stands. `table` is the lookup
    // table of the running pass (bright: v x factor, dark: v / factor).
    [[nodiscard]] bool StrukturTestEinzel(const uint16_t* image, int columns, int rows, int row, int column,
                            const uint16_t* table) const;
    [[nodiscard]] bool StrukturTestPaarDiagonalOben(const uint16_t* image, int columns, int rows, int row, int column,
                                      const uint16_t* table) const;
    [[nodiscard]] bool StrukturTestPaarWaagerecht(const uint16_t* image, int columns, int rows, int row, int column,
                                    const uint16_t* table) const;
    [[nodiscard]] bool StrukturTestPaarDiagonal(const uint16_t* image, int columns, int rows, int row, int column,
                                  const uint16_t* table) const;
    [[nodiscard]] bool StrukturTestPaarSenkrecht(const uint16_t* image, int columns, int rows, int row, int column,
                                   const uint16_t* table) const;

    // Table lookups with the value clamped to the tables' range, so samples
    // above the maximum compare as the maximum.
    uint16_t Nachschlagen(const uint16_t* table, int v) const { return table[v < maximum ? v : maximum]; }

    // v x factor (bright) and min(v / factor, maximum) (dark) for v = 0 ..
    // maximum, in single precision and truncated.
    std::vector<uint16_t> HellTabelle(double factor) const;
    std::vector<uint16_t> DunkelTabelle(double factor) const;

    uint16_t maximum;
    uint16_t low;
    uint16_t high;

private:
    // Quiet-group count of the 5 x 5 windows around (row, column) and, for a
    // pair, around (row + dr, column + dc) as well.
    [[nodiscard]] int RuhigeGruppen(const uint16_t* image, int columns, int rows, int row, int column, int dr, int dc,
                      const uint16_t* table) const;
    void Durchgang(int columns, int rows, uint16_t* image, const uint16_t* table, bool hell) const;
};

// Replaces a pixel that stands far above its eight same-colour neighbours by
// their median, from input into output (different images). Writes only the
// pixels at least 3 from every edge. 3 when a factor is not above 0 or a
// count is above 8, else 0.
int BlinkerKorrekturNachbarMedian(const BlinkerKorrekturFilter& filter, int columns, int rows, const uint16_t* input,
                                  uint16_t* output, int minDarker, double factor1, int maxBrightDirections,
                                  double factor2);

// Mean of the 4th and 5th smallest of eight values.
[[nodiscard]] int NachbarMedian8(int a, int b, int c, int d, int e, int f, int g, int h);
