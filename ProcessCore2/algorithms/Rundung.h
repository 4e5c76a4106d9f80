#pragma once

#include <cstdint>

// Double to integer the way the table builders need it: truncation toward
// zero into 64 bits, with NaN read as 0 and values past the range saturated,
// so that a degenerate curve parameter gives a defined table instead of
// undefined behaviour.
namespace rundung {

inline int64_t Trunc(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 9.0e18)
        return INT64_MAX;
    if (v <= -9.0e18)
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

// v + 0.5, truncated toward zero.
inline int64_t Rund(double v)
{
    return Trunc(v + 0.5);
}

} // namespace rundung
