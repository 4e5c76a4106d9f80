#pragma once

// Fuzzy classes low (0), middle (1) and high (2) of values 0 .. 256 with
// weights that add up to 128, and the combinations of the classes of a
// sequence of values: one base-4 digit per value, the first value most
// significant, each combination weighted by the product of its weights.
class CIPPxlKls {
public:
    static constexpr int kKombinationen = 20;
    static constexpr int kWerte = 257;

    CIPPxlKls();
    virtual ~CIPPxlKls() = default;

    [[nodiscard]] int Init();
    [[nodiscard]] int Reset();
    [[nodiscard]] int SetzeErsteKlasse(int v);
    [[nodiscard]] int UpdateKlasse(int v);

    int n = 0;
    int codes[kKombinationen] = {};
    int gewichte[kKombinationen] = {};
    int halb = 128;
    int voll = 256;
    int klassenAnzahl[kWerte] = {};
    int ersteKlasse[kWerte] = {};
    int zweiteKlasse[kWerte] = {};
    int erstesGewicht[kWerte] = {};
    int zweitesGewicht[kWerte] = {};
};
