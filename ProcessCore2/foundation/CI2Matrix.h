#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// Image records. They carry data and sizes only; pixel buffers come from the
// C heap, and a record whose pointer was set from outside is a view that
// owns nothing. Bit depth lives in no record: each algorithm clamps to the
// largest sample value it was given.

// Bytes for rows x columns elements of elemSize, or 0 when a size is
// negative or the product overflows.
std::size_t BildBytes(int rows, int columns, std::size_t elemSize);

struct CI2Matrix {
    int rows = 0;
    int columns = 0;
    uint16_t* data = nullptr;

    // Frees the old samples, stores the size and allocates; 1 when the
    // allocation fails (data null, size kept).
    [[nodiscard]] int Allokieren(int rows, int columns);

    // Histograms over rows rowStart .. rowEnd - 1 and columns columnStart ..
    // columnEnd - 1 into caller tables of kHistogrammBins ints: bin v + 1
    // counts the value v, the last bin every value of 0x4000 or more, and
    // binValues[i] = i - 1. The last row and column of the image are never
    // part of a region. Result kHistogrammBins - 1, or 0 when refused
    // (tables untouched).
    static constexpr int kHistogrammBins = 16386;
    [[nodiscard]] int HistogrammBereich(int rowStart, int rowEnd, int columnStart, int columnEnd, int* binValues,
                          int* counts) const;
    // One histogram per site of the 2 x 2 pattern: the site that the phase
    // in flags (bit 1 row, bit 0 column) selects, the two mixed sites
    // together, and the diagonal site.
    [[nodiscard]] int HistogrammBayer(int rowStart, int rowEnd, int columnStart, int columnEnd, int* binValues,
                        int* countsSame, int* countsMixed, int* countsDiagonal, unsigned flags) const;

    // Called on the first of three colour planes: every pixel's three values
    // rise together by the largest excess table[v] - v among them (the table
    // holds entries 0 .. maximum, each not below its index; a value above the
    // maximum takes the excess of the last entry), each capped at the
    // maximum, so that their differences survive until one saturates. 2 for
    // a maximum above 65535; else 1, the planes unchanged for a negative
    // maximum or planes of unequal sizes.
    [[nodiscard]] int FarbGamutKorrektur(CI2Matrix& second, CI2Matrix& third, int maximum, const uint16_t* table);

    // Column de-smearing, in place; each returns 0. The offset forms subtract
    // a scaled column sum from every pixel of the column, the recursive forms
    // walk down each column and subtract a share of what the rows above
    // held. Results clamp to 0 .. maximum. A zero denominator or scratch that
    // cannot be allocated leaves the image as it was.
    int SpaltenOffsetKorrektur(double a, double b, double c, int n, int maximum);
    int SpaltenOffsetKorrektur2(double a, double b, double c, int n, int maximum);
    int SpaltenGainOffsetKorrektur(double a, double b, int maximum);
    int SpaltenRekursivKorrektur1(double a, double b, int maximum);
    int SpaltenRekursivKorrektur2(double a, double b, double c, int n, int maximum);
    int SpaltenRekursivKorrektur3(double a, double b, int maximum);
    int SpaltenRekursivKorrektur4(double a, double b, int maximum);

    int16_t* SignedData() const { return reinterpret_cast<int16_t*>(data); }
    std::size_t Pixels() const { return rows > 0 && columns > 0 ? std::size_t(rows) * std::size_t(columns) : 0; }
};

struct CI1Matrix {
    int rows = 0;
    int columns = 0;
    uint8_t* data = nullptr;
};

// Owns the samples of one CI2Matrix and frees them on every path.
class OwnedI2Matrix {
public:
    OwnedI2Matrix() = default;
    OwnedI2Matrix(int rows, int columns);
    ~OwnedI2Matrix();
    OwnedI2Matrix(const OwnedI2Matrix&) = delete;
    OwnedI2Matrix& operator=(const OwnedI2Matrix&) = delete;
    OwnedI2Matrix(OwnedI2Matrix&& other) noexcept : m(std::exchange(other.m, CI2Matrix{})) {}
    OwnedI2Matrix& operator=(OwnedI2Matrix&& other) noexcept;

    // Throws 2 when the allocation fails, as the algorithm classes report it.
    void Allokieren(int rows, int columns);
    void Freigeben();

    CI2Matrix& operator*() { return m; }
    const CI2Matrix& operator*() const { return m; }
    CI2Matrix* operator->() { return &m; }
    const CI2Matrix* operator->() const { return &m; }
    CI2Matrix* get() { return &m; }

private:
    CI2Matrix m;
};

class C3I2Matrizen {
public:
    C3I2Matrizen() = default;
    virtual ~C3I2Matrizen() = default;

    [[nodiscard]] int Allokieren(int rows, int columns);
    int Init(int rows, int columns, uint16_t* plane0, uint16_t* plane1, uint16_t* plane2);
    int Freigeben();

    int validRows = 0;
    int validColumns = 0;
    int rows = 0;
    int columns = 0;
    uint16_t* planes[3] = {nullptr, nullptr, nullptr};
};

class C3I1Matrix {
public:
    C3I1Matrix() = default;
    virtual ~C3I1Matrix() = default;

    [[nodiscard]] int Allokieren(int rows, int columns, int alpha);
    int Freigeben();

    int rows = 0;
    int columns = 0;
    // 0 plane order, 1 reverse plane order, 10 YUV, 11 packed YUV 4:2:2.
    int farbFormat = 0;
    // 0 three bytes a pixel, 1 room for four holding three, 2 four with alpha.
    int alphaZustand = 0;
    uint8_t* data = nullptr;
};

class C4I1Matrix {
public:
    virtual ~C4I1Matrix() = default;
    [[nodiscard]] int Init(int rows, int columns, uint8_t* pixels);
    [[nodiscard]] int Freigeben();

    int rows = 0;
    int columns = 0;
    uint8_t* data = nullptr;
};

class CI4Matrix {
public:
    virtual ~CI4Matrix();
    [[nodiscard]] int Nullsetzen();

    bool owner = false;
    int rows = 0;
    int columns = 0;
    int32_t* data = nullptr;
};

class CF4Matrix {
public:
    virtual ~CF4Matrix();
    bool owner = false;
    int rows = 0;
    int columns = 0;
    float* data = nullptr;
};

class CD4Matrix {
public:
    virtual ~CD4Matrix();
    bool owner = false;
    int rows = 0;
    int columns = 0;
    double* data = nullptr;
};

class C3I2Matrix {
public:
    virtual ~C3I2Matrix() = default;
    int rows = 0;
    int columns = 0;
    int farbFormat = 0;
    uint16_t* data = nullptr;
};

class C3I1Matrizen {
public:
    virtual ~C3I1Matrizen() = default;
    int rows = 0;
    int columns = 0;
    uint8_t* planes[3] = {nullptr, nullptr, nullptr};
};

class CI6Matrix {
public:
    virtual ~CI6Matrix() = default;
};

class CBayerMatrix {
public:
    virtual ~CBayerMatrix() = default;
};
