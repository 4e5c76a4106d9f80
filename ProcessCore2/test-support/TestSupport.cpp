/*
 * Supplies test images, planted defects, a progress callback and readers for a time table. The
 * image makers compute each sample from its position or from a seed, so a test gets the same input
 * on each run. The Plant functions then overwrite single samples, columns or rows in place.
 */
#include "TestSupport.h"

#include <algorithm>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace testsupport {

Image Flat(int rows, int columns, uint16_t value)
{
    return Image(rows, columns, value);
}

// Takes row before column, while Init wants column before row, hence the changed order.
CBereich Region(int top, int left, int bottom, int right)
{
    CBereich r;
    static_cast<void>(r.Init(left, top, right, bottom));  // cannot fail
    return r;
}

// Values are clamped, not wrapped: base 100 with dc -30 gives 0 at column 4, not 65516.
Image Ramp(int rows, int columns, int base, int dr, int dc)
{
    Image img(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            img.at(r, c) = static_cast<uint16_t>(std::clamp(base + dr * r + dc * c, 0, 0xffff));
    return img;
}

// Each sample names its place: (3, 7) with first 1 holds 308. Values repeat beyond 100 columns and
// wrap above 65535.
Image Positions(int rows, int columns, int first)
{
    Image img(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            img.at(r, c) = static_cast<uint16_t>(100 * r + c + first);
    return img;
}

Image Noisy(int rows, int columns, int mean, int amplitude, uint32_t seed)
{
    Image img(rows, columns);
    // Xorshift never leaves state 0, so seed 0 is replaced and gives the same image as seed 1.
    uint32_t state = seed ? seed : 1;
    // Amplitude 50 gives 101 steps, -50 to 50. Amplitude 0 or less leaves the plain mean.
    const int span = 2 * amplitude + 1;
    for (auto& s : img.samples) {
        // xorshift32: cheap, deterministic on every platform.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int v = mean + (span > 0 ? int(state % uint32_t(span)) - amplitude : 0);
        s = static_cast<uint16_t>(std::clamp(v, 0, 0xffff));
    }
    return img;
}

Image Mosaic(int rows, int columns, const int levels[4], int phase)
{
    Image img(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Row parity is the high bit, column parity the low one. Phase 3 puts levels[3] at (0,
            // 0) and levels[2] at (0, 1).
            const int p = (((r + (phase >> 1)) & 1) << 1) | ((c + phase) & 1);
            img.at(r, c) = static_cast<uint16_t>(std::clamp(levels[p], 0, 0xffff));
        }
    return img;
}

void Plant(Image& img, const std::vector<PlantedPoint>& points)
{
    for (const auto& p : points)
        img.at(p.row, p.column) = p.value;
}

void PlantColumn(Image& img, int column, uint16_t value, int firstRow, int lastRow)
{
    // A negative end means the last row; the end itself is included.
    if (lastRow < 0)
        lastRow = img.rows - 1;
    for (int r = firstRow; r <= lastRow; ++r)
        img.at(r, column) = value;
}

void PlantRow(Image& img, int row, uint16_t value, int firstColumn, int lastColumn)
{
    if (lastColumn < 0)
        lastColumn = img.columns - 1;
    for (int c = firstColumn; c <= lastColumn; ++c)
        img.at(row, c) = value;
}

// The monitor keeps a bare pointer to this recorder, which must therefore stay alive and in place
// while callbacks can arrive.
void ProgressRecorder::Attach(AblaufUeberwachung& monitor, int abortCode)
{
    static_cast<void>(monitor.SetCallbackUserData(&ProgressRecorder::Callback));  // takes any callback
    monitor.callbackUserData = this;
    monitor.abbruchCode = abortCode;
}

int ProgressRecorder::Callback(int position, int total, void* self)
{
    auto* rec = static_cast<ProgressRecorder*>(self);
    rec->calls.push_back({position, total});
    // The current call is already counted: with abortAt 3 the third call and later ones return 1.
    // Zero or less never aborts.
    return rec->abortAt > 0 && int(rec->calls.size()) >= rec->abortAt ? 1 : 0;
}

std::vector<std::string> Labels(const CTimeTable& log)
{
    std::vector<std::string> out;
    for (int i = 0; i < log.Size(); ++i)
        out.emplace_back(log.label[i]);
    return out;
}

std::vector<int> Ids(const CTimeTable& log)
{
    std::vector<int> out;
    for (int i = 0; i < log.Size(); ++i)
        out.push_back(log.id[i]);
    return out;
}

std::filesystem::path TempFolder(const std::string& name)
{
#ifdef _WIN32
    const long long id = _getpid();
#else
    const long long id = getpid();
#endif
    // The process id keeps test programs running side by side apart. Only the path is formed; no
    // folder is created.
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(id));
}

} // namespace testsupport
