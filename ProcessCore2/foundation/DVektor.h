#pragma once

#include <cstdint>
#include <vector>

class DMatrix;

// Vector of doubles; owns its elements.
class DVektor {
public:
    explicit DVektor(int length = 1);
    virtual ~DVektor() = default;

    DVektor(const DVektor&) = delete;
    DVektor& operator=(const DVektor&) = delete;
    DVektor(DVektor&&) noexcept = default;
    DVektor& operator=(DVektor&&) noexcept = default;

    [[nodiscard]] int Resize(int n);
    [[nodiscard]] int EinsSetzen(int n);
    // out[i] = this[i] + b[i] for i < n; -1 when n != out.length.
    [[nodiscard]] int Add(const DVektor& b, DVektor& out, int n) const;
    // out[i] = b[i] * this[i]; 1.
    int ElementProdukt(const DVektor& b, DVektor& out) const;
    // out = this, b, c (this.length elements each); 1.
    int Verketten3(const DVektor& b, const DVektor& c, DVektor& out) const;
    // The first count elements into out's array, row-major; -2 when rows != 3, else 1.
    [[nodiscard]] int AlsMatrix3Zeilen(DMatrix& out, int count, int rows) const;
    // out rows 0, 1, 2 = this, b, c; -2 n != c.length, -3 n != out.columns,
    // -4 out.rows != 3, else 1.
    [[nodiscard]] int ZeilenInMatrix3(const DVektor& b, const DVektor& c, DMatrix& out, int n) const;
    int Dividiere(double x);
    // 1 for an empty vector (out untouched), else 0.
    [[nodiscard]] int Maximum(double* out) const;
    [[nodiscard]] int NormiereAufMaximum();
    // Resamples the curve (this = ascending abscissae, values) at a, a + c,
    // ... <= b: area-weighted, or linear. 1 when refused (step below 1, too
    // few abscissae or values).
    [[nodiscard]] int Abtastung(const DVektor& values, DVektor& out, int a, int b, int c) const;
    [[nodiscard]] int AbtastungLinear(const DVektor& values, DVektor& out, int a, int b, int c) const;

    // Border profiles of the chart grids: knots every third element with
    // the elements between them on straight lines. Stuetzstellen10 knots 0,
    // 3, 6, 9; Stuetzstellen14 also 13. VonVorn(n): n segments from element
    // 0, then one more with element 3n + 4 extrapolated. VonHinten(n):
    // elements 0 .. 4 on the line through 1 and 4, then n segments from
    // element 4. Segments that do not fit are skipped; 1.
    int Stuetzstellen10();
    int Stuetzstellen14();
    int StuetzstellenVonVorn(int n);
    int StuetzstellenVonHinten(int n);
    // Elements a .. a + c - 1 on the line through elements b and d; -1 when
    // a range leaves the vector or b = d, else 1.
    [[nodiscard]] int GeradeDurch(int a, int b, int d, int c);

    int length = 0;
    std::vector<double> data;
};

// Vector of ints; owns its elements.
class IVektor {
public:
    explicit IVektor(int length = 1);
    virtual ~IVektor() = default;

    IVektor(const IVektor&) = delete;
    IVektor& operator=(const IVektor&) = delete;
    IVektor(IVektor&&) noexcept = default;
    IVektor& operator=(IVektor&&) noexcept = default;

    [[nodiscard]] int Resize(int n);
    [[nodiscard]] int Assign(const IVektor& other);

    int length = 0;
    std::vector<int> data;
};

// out = min(b, d) - max(a, c); 1 when b < c (out untouched), else 0.
[[nodiscard]] int IntervallUeberlappung(double a, double b, double c, double d, double* out);
int ByteTausch16Bit(int n, uint16_t* words);
// out[i] = v[i] - min + 1 in 16 bits, so the smallest value becomes 1.
int MinimumVerschiebung(int n, const int* values, uint16_t* out);
