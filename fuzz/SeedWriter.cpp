// Writes the seed corpora of the fuzz targets, one folder per target, from
// the kit's own writers: seedwriter <folder>.

#include "Seeds.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    for (const auto& [target, inputs] : seeds::All()) {
        const fs::path folder = fs::path(argv[1]) / target;
        fs::remove_all(folder);
        fs::create_directories(folder);
        int i = 0;
        for (const auto& input : inputs) {
            const fs::path file = folder / ("seed-" + std::to_string(i++));
            if (!roundtrip::WriteBytes(file.string(), input.data(), input.size()))
                return 1;
        }
    }
    return 0;
}
