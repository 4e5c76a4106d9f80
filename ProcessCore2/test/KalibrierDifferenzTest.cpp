// The drawn check of the calibration surfaces and the colour management: the
// cases that found failures, each by name, and a slice of drawn seeds under
// the sanitizers (the optimised build runs many more).

#include "KalibrierDifferenz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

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

// Each call of the allocation-failure table on a small frame, its allocations
// failing in turn (about eight of them on each of two frames): a code and nothing written, or the result
// without the failure, and the next call as if nothing had failed.
class KalibrierSpeicherFehler : public ::testing::TestWithParam<int> {};

TEST_P(KalibrierSpeicherFehler, EveryFailedAllocationAnswersACodeAndLeavesTheNextCallAlone)
{
    kd::Fall f;
    f.rows = 14;
    f.cols = 18;
    f.inhalt = kd::kFlach;
    f.maximum = 4095;
    f.threads = 3;
    f.einspritzung = GetParam();
    for (int saat = 0; saat < 2; ++saat) {
        f.saat = uint32_t(saat) * 5;
        f.inhalt = saat == 0 ? kd::kFlach : kd::kRauschen;
        // Calls that allocate much are sampled evenly, and their last few
        // allocations (the results' own) every one.
        const long n = kd::SpeicherFehlerAnzahl(f);
        std::vector<long> punkte;
        for (long p = 1; p <= n; p += std::max(1L, n / 8))
            punkte.push_back(p);
        for (long p = std::max(1L, n - 3); p <= n; ++p)
            punkte.push_back(p);
        for (long p : punkte) {
            f.speicherFehler = int(p);
            const std::string text = kd::SpeicherFehlerPruefen(f);
            if (!text.empty() && kd::BekannterFehler(f, text))
                continue;
            ASSERT_TRUE(text.empty()) << kd::Beschreiben(f) << "\n  " << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Aufrufe, KalibrierSpeicherFehler, ::testing::Range(0, kd::AnzahlSpeicherFehlerAufrufe()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string n;
                             for (const char* p = kd::SpeicherFehlerAufruf(info.param); *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

} // namespace
