#include "RoundTrip.h"
#include "Seeds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using roundtrip::Bytes;
using Check = std::function<roundtrip::Result(const uint8_t*, std::size_t)>;

uint32_t Next(uint32_t& s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// A damaged copy of a seed: a few bytes changed, cut, doubled or dropped,
// numbers changed in their digits, as an edit or a broken transfer does.
Bytes Damaged(Bytes b, uint32_t& state)
{
    const int edits = 1 + int(Next(state) % 3);
    for (int e = 0; e < edits && !b.empty(); ++e) {
        const std::size_t at = Next(state) % b.size();
        const std::size_t span = std::min<std::size_t>(1 + Next(state) % 16, b.size() - at);
        switch (Next(state) % 6) {
        case 0: b[at] = uint8_t(Next(state)); break;
        case 1: b[at] = uint8_t('0' + Next(state) % 10); break;
        case 2: b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + span)); break;
        case 3: b.insert(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + span)); break;
        case 4: b.resize(at); break;
        default: b[at] ^= uint8_t(1u << (Next(state) % 8)); break;
        }
    }
    return b;
}

// Every seed and 400 damaged copies: whatever the reader accepts
// comes back equal, and enough of them are accepted to say so.
void HoldsOnSeedsAndDamagedCopies(const std::vector<Bytes>& seeds, const Check& check)
{
    ASSERT_FALSE(seeds.empty());
    for (const Bytes& seed : seeds) {
        const auto r = check(seed.data(), seed.size());
        EXPECT_TRUE(r.accepted) << "a seed of the kit's own writer is refused";
        EXPECT_EQ(r.fault, "");
    }
    uint32_t state = 0x2545f491;
    int accepted = 0;
    for (int i = 0; i < 400; ++i) {
        const Bytes input = Damaged(seeds[std::size_t(i) % seeds.size()], state);
        const auto r = check(input.data(), input.size());
        accepted += r.accepted;
        ASSERT_EQ(r.fault, "") << "damaged copy " << i << ":\n"
                               << std::string(input.begin(), input.end());
    }
    EXPECT_GT(accepted, 40);
}

} // namespace

TEST(RoundTrip, ParameterText)
{
    HoldsOnSeedsAndDamagedCopies(seeds::ParameterTexts(), roundtrip::ParameterText);
}

TEST(RoundTrip, ParameterWords)
{
    HoldsOnSeedsAndDamagedCopies(seeds::ParameterWords(), roundtrip::ParameterWords);
}

TEST(RoundTrip, PackedTable)
{
    HoldsOnSeedsAndDamagedCopies(seeds::PackedTables(), roundtrip::PackedTable);
}

TEST(RoundTrip, DefectLog)
{
    HoldsOnSeedsAndDamagedCopies(seeds::DefectLogs(), roundtrip::DefectLog);
}
