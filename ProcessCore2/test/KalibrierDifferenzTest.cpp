// The drawn check of the calibration surfaces and the colour management: the
// cases that found failures, each by name, and a slice of drawn seeds under
// the sanitizers (the optimised build runs many more).

#include "KalibrierDifferenz.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace kalibrierdifferenz {
// The case's name and description in place of its bytes.
void PrintTo(const Saatfall& s, std::ostream* os)
{
    *os << s.name << ": " << Beschreiben(s.fall);
}
} // namespace kalibrierdifferenz

namespace kd = kalibrierdifferenz;

namespace {

class KalibrierFehlerfall : public ::testing::TestWithParam<kd::Saatfall> {};

TEST_P(KalibrierFehlerfall, WritesEveryOutputSampleFromTheInputOnAnyThreadCount)
{
    const kd::Saatfall& s = GetParam();
    const kd::Ergebnis r = kd::Pruefen(s.fall);
    if (r.bekannt)
        GTEST_SKIP() << r.text;
    EXPECT_TRUE(r.gleich) << s.name << "\n" << kd::Beschreiben(s.fall) << "\n" << r.text;
}

INSTANTIATE_TEST_SUITE_P(Faelle, KalibrierFehlerfall, ::testing::ValuesIn(kd::Fehlerfaelle()),
                         [](const ::testing::TestParamInfo<kd::Saatfall>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Drawn seeds in slices, so that the shards share them.
class KalibrierSaaten : public ::testing::TestWithParam<int> {};

constexpr int kSaatenJeScheibe = 12;

TEST_P(KalibrierSaaten, EveryDrawnCaseAgreesAndWritesItsOutputs)
{
    const int erste = GetParam() * kSaatenJeScheibe;
    for (int saat = erste; saat < erste + kSaatenJeScheibe; ++saat) {
        const kd::Fall f = kd::AusSaat(uint64_t(saat));
        const kd::Ergebnis r = kd::Pruefen(f);
        EXPECT_TRUE(r.gleich) << "seed " << saat << ": " << kd::Beschreiben(f) << "\n  " << r.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Scheiben, KalibrierSaaten, ::testing::Range(0, 8));

} // namespace
