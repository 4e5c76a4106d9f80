#pragma once

#include <cstdint>
#include <memory>

// Square-root and inverse-square-root tables, normalised at a knee: the root
// table reaches 2^rootShift there, the inverse table is flat at
// 2^inverseShift below it. Rebuilt only when a setting changes.
class WurzelLuts000 {
public:
    WurzelLuts000() = default;
    virtual ~WurzelLuts000() = default;

    [[nodiscard]] virtual int Update(int knee, int rootShift, int inverseShift, int largest);
    // Refuses (-1, tables kept) a knee below 1, a largest index outside
    // 0 .. 65535 or tables that cannot be had.
    [[nodiscard]] virtual int Init(int knee, int rootShift, int inverseShift, int largest);

    int knee = 0;
    int wurzelShift = 0;
    int inversShift = 0;
    std::unique_ptr<uint16_t[]> wurzel;
    std::unique_ptr<uint16_t[]> invers;
    int groesster = 0x3fff;
};
