// The emulated camera's models and its synthetic picture. Tests include this
// header to know, pixel for pixel, what a frame of a given number holds.
#pragma once

#include <cstdint>

namespace emulator {

struct CameraModel {
    const char* name;
    int width;
    int height;
    const char* gainMaximum;      // as the library answers it
    const char* exposureMaximum;  // seconds
};

// The second model's width is not a multiple of four, so its rows are padded
// in both depths: it exposes every stride mistake downstream.
inline constexpr CameraModel kCameras[] = {
    {"TovCam HD", 1920, 1080, "16.000000", "2.500000"},
    {"TovCam XS", 1022, 766, "8.000000", "1.000000"},
};
inline constexpr int kCameraCount = 2;

// Bytes of one bitmap row, padded to whole 32-bit words.
inline constexpr int Stride(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// Sample of frame `frame` at column x, row y counted from the top, for one
// channel (0 blue, 1 green, 2 red; grey frames use channel 0). Every neighbour
// differs, so a flipped, shifted or skewed copy never matches by chance.
inline uint8_t Sample(int frame, int x, int y, int channel) {
    return static_cast<uint8_t>(x * 3 + y * 5 + frame * 7 + channel * 85);
}

}  // namespace emulator
