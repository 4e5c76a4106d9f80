// The drawn check of the image, interpolation and colour facades: the cases
// that found failures, each by name, and a slice of drawn seeds under the
// sanitizers (the optimised build runs many more).

#include "FassadenDifferenz.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace fassadendifferenz {
// The case's name and description in place of its bytes.
void PrintTo(const Saatfall& s, std::ostream* os)
{
    *os << s.name << ": " << Beschreiben(s.fall);
}
} // namespace fassadendifferenz

namespace fd = fassadendifferenz;

namespace {

class FassadenFehlerfall : public ::testing::TestWithParam<fd::Saatfall> {};

TEST_P(FassadenFehlerfall, WritesEveryOutputSampleFromTheInputOnAnyThreadCount)
{
    const fd::Saatfall& s = GetParam();
    const fd::Ergebnis r = fd::Pruefen(s.fall);
    if (r.bekannt)
        GTEST_SKIP() << r.text;
    EXPECT_TRUE(r.gleich) << s.name << "\n" << fd::Beschreiben(s.fall) << "\n" << r.text;
}

INSTANTIATE_TEST_SUITE_P(Faelle, FassadenFehlerfall, ::testing::ValuesIn(fd::Fehlerfaelle()),
                         [](const ::testing::TestParamInfo<fd::Saatfall>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Drawn seeds in slices, so that the shards share them.
class FassadenSaaten : public ::testing::TestWithParam<int> {};

constexpr int kSaatenJeScheibe = 12;

TEST_P(FassadenSaaten, EveryDrawnCaseAgreesAndWritesItsOutputs)
{
    const int erste = GetParam() * kSaatenJeScheibe;
    for (int saat = erste; saat < erste + kSaatenJeScheibe; ++saat) {
        const fd::Fall f = fd::AusSaat(uint64_t(saat));
        const fd::Ergebnis r = fd::Pruefen(f);
        EXPECT_TRUE(r.gleich) << "seed " << saat << ": " << fd::Beschreiben(f) << "\n  " << r.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Scheiben, FassadenSaaten, ::testing::Range(0, 8));

} // namespace
