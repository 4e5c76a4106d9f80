#pragma once

// Shared helpers of the ProcessCore2 tests: synthetic frames, planted
// defects, a progress recorder that can abort, and timing-log readers.

#include "AblaufUeberwachung.h"
#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace testsupport {

// An owned image whose samples live in a vector, viewed as a CI2Matrix.
struct Image {
    int rows = 0;
    int columns = 0;
    std::vector<uint16_t> samples;

    Image() = default;
    Image(int r, int c, uint16_t value = 0) : rows(r), columns(c), samples(std::size_t(r) * std::size_t(c), value) {}

    uint16_t& at(int r, int c) { return samples[std::size_t(r) * std::size_t(columns) + std::size_t(c)]; }
    uint16_t at(int r, int c) const { return samples[std::size_t(r) * std::size_t(columns) + std::size_t(c)]; }
    // A view; valid while this image lives and is not resized.
    CI2Matrix view() { return CI2Matrix{rows, columns, samples.data()}; }
};

Image Flat(int rows, int columns, uint16_t value);
// value = base + dr * row + dc * column, clamped to 0 .. 0xffff.
Image Ramp(int rows, int columns, int base, int dr, int dc);
// Every sample names its position: 100 * row + column + first, cut to 16
// bits.
Image Positions(int rows, int columns, int first = 0);
// Deterministic noise around mean with the given amplitude (uniform in
// [-amplitude, amplitude]), from a fixed seed.
Image Noisy(int rows, int columns, int mean, int amplitude, uint32_t seed = 1);
// A Bayer mosaic whose four phases (bit 1 row, bit 0 column) carry the given
// levels, shifted so that the top-left sample has phase `phase`.
Image Mosaic(int rows, int columns, const int levels[4], int phase = 0);

// The rectangle from (top, left) to (bottom, right), corners included.
CBereich Region(int top, int left, int bottom, int right);

struct PlantedPoint {
    int row;
    int column;
    uint16_t value;
};
void Plant(Image& img, const std::vector<PlantedPoint>& points);
void PlantColumn(Image& img, int column, uint16_t value, int firstRow = 0, int lastRow = -1);
void PlantRow(Image& img, int row, uint16_t value, int firstColumn = 0, int lastColumn = -1);

// Records every progress report; answers non-zero from the abortAt-th call on
// (1-based; 0 never aborts). Install with Attach.
struct ProgressRecorder {
    struct Call {
        int position;
        int total;
    };
    std::vector<Call> calls;
    int abortAt = 0;

    void Attach(AblaufUeberwachung& monitor, int abortCode = 0);
    static int Callback(int position, int total, void* self);
};

std::vector<std::string> Labels(const CTimeTable& log);
std::vector<int> Ids(const CTimeTable& log);

// A folder in the system's temporary folder for this test program's run:
// the name, then the process id, so that the same test run by another
// program at the same time (another build, another shard) has its own.
// Not created.
std::filesystem::path TempFolder(const std::string& name);

// Builds each T (abstract ones are skipped) with the given arguments, holds
// it through a Basis pointer and deletes it there, as the library's owners
// do; under the leak and address sanitizers a class that releases too much
// or too little fails the run. Returns how many were deleted.
template <class Basis, class... T, class... A>
int DurchDieBasisLoeschen(A... args)
{
    static_assert(std::has_virtual_destructor_v<Basis>);
    static_assert((std::is_base_of_v<Basis, T> && ...));
    int n = 0;
    (
        [&] {
            if constexpr (!std::is_abstract_v<T>) {
                std::unique_ptr<Basis> p = std::make_unique<T>(args...);
                p.reset();
                ++n;
            }
        }(),
        ...);
    return n;
}

} // namespace testsupport
