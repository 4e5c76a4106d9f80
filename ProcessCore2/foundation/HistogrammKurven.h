#pragma once

#include <cstdint>

// Histogram statistics and builders of 16-bit look-up tables. Table
// builders write n entries into the caller's table.

// Weighted mean and standard deviation of n bins; both 0 for an empty
// histogram. Returns 1.
[[nodiscard]] int HistogrammStatistik(int n, const int* values, const int* counts, double& mean, double& deviation);

// Rises from a with slope c and ends at b with slope d, the two lines
// meeting where they cross. Values wrap to 16 bits. Returns 0.
[[nodiscard]] int GeradenLut(int a, int b, float c, float d, int n, uint16_t* table);

// Cubic Bezier curve from a to b with end slopes c and d (output units per
// index), rounded and clamped to 0 .. 65535; -1 when n < 2.
[[nodiscard]] int BezierLut(int a, int b, float c, float d, int n, uint16_t* table);

// The variant with parameter i / n and truncation; nothing for n < 1.
[[nodiscard]] int BezierLut2(int a, int b, float c, float d, int n, uint16_t* table);
