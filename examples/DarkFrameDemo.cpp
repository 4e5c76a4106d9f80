// Commissioning a camera the way an outside caller does: build ProcessCore
// from a parameter text, hand it a set of dark frames, read the defects back
// and compare them with what was planted in the frames.
//
// The frames are synthetic: a noisy dark level with hot pixels, one hot
// column and one hot cluster planted in every frame.

#include "ProcessCore.h"
#include "SyntheticFrames.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kNear = 4;

// Defect search with the column search switched on (int 2), the cluster
// search kept (int 3); the other values are the library's defaults.
const char* const kParameterText =
    "Log \r\n"
    "Anzahl \t ProzessPrm : 1 \r\n"
    "Log \r\n"
    "ProzessPrm \t 0 \r\n"
    "Name \t ID_BLEMISH_SUCHE_PRM \r\n"
    "OPrmLen \t 3 \r\n"
    "OPrm \t 0 \t 1 \t 0 \t \r\n"
    "IPrmLen \t 5 \r\n"
    "IPrm \t 10000 \t 10 \t 1 \t 1 \t 10 \t \r\n"
    "DPrmLen \t 11 \r\n"
    "DPrm \t 20.0 \t 20.0 \t 10.0 \t 40.0 \t 10.0 \t 40.0 \t 20.0 \t 2.0 \t 10.0 \t 2.0 \t 10.0 \t \r\n"
    "Log \r\n";

struct Planted {
    ProcessCore::EBlemishType type;
    int first; // as convertBlemishes reports it
    int second;
    const char* what;
};

// Hot pixels (column, row), one hot column from row 0 down, and a 3 x 3
// cluster whose top-left corner is row 300, column 450.
const std::vector<std::pair<int, int>> kHotPixels = {{101, 51}, {333, 77}, {512, 240}, {77, 401}, {600, 420}};
constexpr int kHotColumn = 257;
constexpr int kClusterRow = 300;
constexpr int kClusterColumn = 450;

std::vector<Planted> PlantedDefects()
{
    std::vector<Planted> planted;
    for (const auto& [c, r] : kHotPixels)
        planted.push_back({ProcessCore::ePoint, c, r, "hot pixel"});
    planted.push_back({ProcessCore::eColumn, kHotColumn, 0, "hot column"});
    planted.push_back({ProcessCore::eCluster, kClusterRow, kClusterColumn, "hot cluster 3 x 3"});
    return planted;
}

fixtures::Frames DarkFrames()
{
    // A dark level of 200 with noise of 6 either way.
    return fixtures::DarkFrames(kWidth, kHeight, 194, 206, 12345, [](std::vector<unsigned short>& s) {
        auto at = [&](int r, int c) -> unsigned short& { return s[std::size_t(r) * kWidth + std::size_t(c)]; };
        for (const auto& [c, r] : kHotPixels)
            at(r, c) = 3000;
        for (int r = 0; r < kHeight; ++r)
            at(r, kHotColumn) = static_cast<unsigned short>(at(r, kHotColumn) + 400);
        for (int r = kClusterRow; r < kClusterRow + 3; ++r)
            for (int c = kClusterColumn; c < kClusterColumn + 3; ++c)
                at(r, c) = 2500;
    });
}

const char* Kind(ProcessCore::EBlemishType t)
{
    switch (t) {
    case ProcessCore::ePoint:
        return "point";
    case ProcessCore::eRow:
        return "row";
    case ProcessCore::eColumn:
        return "column";
    case ProcessCore::eDoubleColumn:
        return "double column";
    case ProcessCore::eCluster:
        return "cluster";
    }
    return "?";
}

} // namespace

int main()
{
    try {
        const std::string text = kParameterText;
        ProcessCore core(std::vector<char>(text.begin(), text.end()));
        std::printf("ProcessCore version %s\n", core.version().c_str());

        auto frames = DarkFrames();
        std::printf("searching %d dark frames of %d x %d\n", fixtures::kDarkFrames, kWidth, kHeight);
        if (!core.searchDarkBlemishes(frames)) {
            std::printf("the dark-frame search failed\n");
            return 1;
        }
        const auto data = core.getBlemishData();
        const std::vector<unsigned char> table(data.first, data.first + data.second);
        std::printf("packed defect table: %llu bytes\n\n", data.second);
        const auto found = core.convertBlemishes(table);

        // A found defect matches a planted one of its kind when its start
        // lies within a few pixels: a cluster box may take in a margin.
        auto near = [](const Planted& p, const std::pair<ProcessCore::EBlemishType, std::pair<int, int>>& f) {
            return f.first == p.type && std::abs(f.second.first - p.first) <= kNear &&
                   std::abs(f.second.second - p.second) <= kNear;
        };
        std::printf("%-20s %-14s %s\n", "planted", "at", "found");
        int hits = 0;
        const auto planted = PlantedDefects();
        for (const Planted& p : planted) {
            const std::pair<ProcessCore::EBlemishType, std::pair<int, int>>* match = nullptr;
            for (const auto& f : found)
                if (near(p, f) && (!match || (f.second == std::make_pair(p.first, p.second))))
                    match = &f;
            hits += match ? 1 : 0;
            if (!match)
                std::printf("%-20s (%4d, %4d)   no\n", p.what, p.first, p.second);
            else if (match->second == std::make_pair(p.first, p.second))
                std::printf("%-20s (%4d, %4d)   yes\n", p.what, p.first, p.second);
            else
                std::printf("%-20s (%4d, %4d)   yes, at (%d, %d)\n", p.what, p.first, p.second, match->second.first,
                            match->second.second);
        }
        std::printf("\nfound %zu defects (pairs as convertBlemishes reports them):\n", found.size());
        for (const auto& f : found) {
            bool wasPlanted = false;
            for (const Planted& p : planted)
                wasPlanted = wasPlanted || near(p, f);
            std::printf("  %-14s (%4d, %4d)%s\n", Kind(f.first), f.second.first, f.second.second,
                        wasPlanted ? "" : "   not planted");
        }
        std::printf("\n%d of %zu planted defects found\n", hits, planted.size());
        return 0;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
}
