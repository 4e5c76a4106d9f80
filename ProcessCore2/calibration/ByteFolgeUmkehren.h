#pragma once

// Reverse the order of the eight (four) bytes at the pointer in place, to
// turn a value between little- and big-endian form. 0.
int ByteFolgeUmkehren8(void* bytes);
int ByteFolgeUmkehren4(void* bytes);
