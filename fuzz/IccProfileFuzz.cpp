// ICC profiles as a caller hands them to the profile facade: the input is a
// profile, given from memory and, as the same bytes, from a file. A profile
// taken is chained with an sRGB profile and colours and a small image go
// through the chain.

#include "ICCProfileFarbtransformationsInterface1.h"
#include "IccProfiles.h"
#include "RoundTrip.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void DurchDieKette(ICCProfileFarbtransformationsInterface1& f)
{
    static const std::vector<uint8_t> srgb = fixtures::IccRgbProfile(true);
    f.ProfilAusSpeicher(srgb.data(), uint32_t(srgb.size()), 0, 0, 0, false);
    f.Beginnen();
    const double farben[][3] = {{0, 0, 0}, {1, 1, 1}, {0.25, 0.5, 0.75}, {-1, 2, 0.5}};
    for (const auto& c : farben) {
        double o[3];
        f.TransformiereFarbe(c[0], c[1], c[2], &o[0], &o[1], &o[2]);
    }
    std::vector<uint16_t> ebenen[3];
    for (int k = 0; k < 3; ++k) {
        ebenen[k].resize(4 * 5);
        for (std::size_t i = 0; i < ebenen[k].size(); ++i)
            ebenen[k][i] = uint16_t((i * 997 + std::size_t(k) * 4001) % 16384);
    }
    CI2Matrix r{4, 5, ebenen[0].data()}, g{4, 5, ebenen[1].data()}, b{4, 5, ebenen[2].data()};
    // Any answer is right for a drawn profile; the sanitizers judge the run.
    static_cast<void>(f.TransformiereBild(&r, &g, &b, 16383));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const uint32_t laenge = uint32_t(std::min<std::size_t>(size, UINT32_MAX));
    {
        ICCProfileFarbtransformationsInterface1 f;
        if (f.ProfilAusSpeicher(data, laenge, 0, 0, 0, false) == 0)
            DurchDieKette(f);
    }
    static const std::string pfad = roundtrip::ScratchFolder() + "/fuzz.icc";
    if (roundtrip::WriteBytes(pfad, data, size)) {
        ICCProfileFarbtransformationsInterface1 f;
        if (f.ProfilAusDatei(pfad.c_str(), 1, 0, 0, false) == 0)
            DurchDieKette(f);
    }
    return 0;
}
