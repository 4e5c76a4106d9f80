/*
 * Reverses eight or four bytes in place, through unsigned char, which may access any object's
 * bytes.
 */
#include "ByteFolgeUmkehren.h"

#include <algorithm>

[[nodiscard]] int ByteFolgeUmkehren8(void* bytes)
{
    auto* b = static_cast<unsigned char*>(bytes);
    std::reverse(b, b + 8);
    return 0;
}

[[nodiscard]] int ByteFolgeUmkehren4(void* bytes)
{
    auto* b = static_cast<unsigned char*>(bytes);
    std::reverse(b, b + 4);
    return 0;
}
