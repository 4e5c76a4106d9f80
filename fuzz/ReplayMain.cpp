// The fuzz targets' driver for builds without libFuzzer: runs the target named
// first once on every file of the folders (or files) given after it, as
// libFuzzer does with -runs=0, so the targets' own code runs under the
// sanitizers of the ordinary build. Every target is linked in under a name
// of its own (kit_fuzz_<target>), listed in FuzzTargets.inc.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#define KIT_FUZZ_TARGET(name) extern "C" int kit_fuzz_##name(const uint8_t* data, std::size_t size);
#include "FuzzTargets.inc"
#undef KIT_FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t* data, std::size_t size);
};

const Target kTargets[] = {
#define KIT_FUZZ_TARGET(name) {#name, kit_fuzz_##name},
#include "FuzzTargets.inc"
#undef KIT_FUZZ_TARGET
};

} // namespace

int main(int argc, char** argv)
{
    const Target* target = nullptr;
    for (const auto& t : kTargets)
        if (argc > 1 && std::strcmp(argv[1], t.name) == 0)
            target = &t;
    if (!target) {
        std::fprintf(stderr, "usage: %s <target> <folder or file>...; targets:", argv[0]);
        for (const auto& t : kTargets)
            std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    namespace fs = std::filesystem;
    int inputs = 0;
    for (int i = 2; i < argc; ++i) {
        std::vector<fs::path> files;
        std::error_code error;
        if (fs::is_directory(argv[i], error)) {
            for (const auto& entry : fs::directory_iterator(argv[i], error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(argv[i]);
        }
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
                return 1;
            }
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // libFuzzer never hands over a null pointer, not even for no bytes.
            static const uint8_t none = 0;
            target->run(bytes.empty() ? &none : bytes.data(), bytes.size());
            ++inputs;
        }
    }
    std::printf("%d inputs\n", inputs);
    // No input at all means the seeds were never written: a broken setup, not a pass.
    return inputs > 0 ? 0 : 1;
}
