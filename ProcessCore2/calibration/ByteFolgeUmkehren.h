#pragma once

// Reverse the order of the eight (four) bytes at the pointer in place, to
// turn a value between little- and big-endian form. 0.
[[nodiscard]] int ByteFolgeUmkehren8(void* bytes);
[[nodiscard]] int ByteFolgeUmkehren4(void* bytes);
