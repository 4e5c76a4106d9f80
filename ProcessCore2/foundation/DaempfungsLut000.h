#pragma once

#include <cstdint>
#include <memory>

// Soft attenuation curve for small values: rises from 0 with slope 0, meets
// largest / 32 at index largest / 8 and ends at largest with slope 1, never
// above the identity.
class DaempfungsLut000 {
public:
    DaempfungsLut000() = default;
    virtual ~DaempfungsLut000() = default;

    [[nodiscard]] virtual int Update(int largest);
    // Refuses (-1, table kept) a largest value outside 0 .. kGroessteTabelle
    // and a table that cannot be had.
    [[nodiscard]] virtual int Init(int largest);

    static constexpr int kGroessteTabelle = 65536;

    int groesster = 0;
    std::unique_ptr<uint16_t[]> tabelle;
};
