// The exported class as a caller drives it: the input is a parameter text,
// a NUL, and a packed table. The text's blocks steer the search that runs on
// small dark frames; the table is converted and merged.

#include "ProcessCore.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

using Frames = std::vector<std::pair<std::pair<int, int>, std::vector<unsigned short>>>;

// Two 64 x 64 dark frames with a hot pixel, a hot column and a hot box.
Frames DarkFrames()
{
    Frames frames;
    for (int f = 0; f < 2; ++f) {
        std::vector<unsigned short> s(64 * 64, 100);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<unsigned short>(100 + (i * 7 + f * 3) % 9);
        s[20 * 64 + 30] = 1000;
        for (int r = 0; r < 64; ++r)
            s[std::size_t(r) * 64 + 45] = 400;
        for (int r = 40; r < 44; ++r)
            for (int c = 10; c < 14; ++c)
                s[std::size_t(r) * 64 + std::size_t(c)] = 2000;
        frames.push_back({{64, 64}, s});
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const uint8_t* tableStart = nul ? nul + 1 : data + size;
    const std::vector<char> text(data, nul ? nul : data + size);
    const std::vector<unsigned char> table(tableStart, data + size);
    static const Frames frames = DarkFrames();
    try {
        ProcessCore core(text);
        Frames copy = frames;
        core.searchDarkBlemishes(copy);
        core.convertBlemishes(table);
        core.addBlemishes(table);
        const auto held = core.getBlemishData();
        core.convertBlemishes(std::vector<unsigned char>(held.first, held.first + held.second));
    } catch (const std::runtime_error&) {
        // An unreadable text: the constructor's one refusal.
    } catch (int) {
        // A code of a failed merge, which the class hands on to its caller.
    }
    return 0;
}
