// The development facade against itself: cases drawn from seeds develop on
// one worker set and on the drawn sets (or through the in-place entry point
// a ProcessingA entry point stands for) into the same bytes, and a success
// writes the whole output. Routes known open on other branches are skipped
// by the check's own list.

#include "EntwicklungsDifferenz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ed = entwicklungsdifferenz;

namespace {

// The seeds run in chunks, so that the test shards spread them.
constexpr int kStuecke = 16;
constexpr int kJeStueck = 60;

void Pruefen(const ed::Fall& f, const std::string& wer)
{
    const ed::Ergebnis r = ed::Pruefen(f);
    if (r.uebersprungen && r.text != "no output size")
        std::printf("%s: %s\n", wer.c_str(), r.text.c_str());
    EXPECT_TRUE(r.gleich) << wer << ": " << ed::Beschreiben(f) << "\n  " << r.text;
}

class DifferenzStueck : public testing::TestWithParam<int> {};

} // namespace

TEST(EntwicklungsDifferenz, EveryDrawnCaseComesBackFromItsBytes)
{
    for (uint64_t saat = 0; saat < 500; ++saat) {
        const ed::Fall f = ed::AusSaat(saat);
        const std::vector<uint8_t> b = ed::Kodieren(f);
        EXPECT_EQ(ed::Beschreiben(ed::Ziehen(b.data(), b.size())), ed::Beschreiben(f)) << saat;
    }
    for (const ed::Saatfall& s : ed::Fehlerfaelle()) {
        const std::vector<uint8_t> b = ed::Kodieren(s.fall);
        EXPECT_EQ(ed::Beschreiben(ed::Ziehen(b.data(), b.size())), ed::Beschreiben(s.fall)) << s.name;
    }
}

// The routes that once failed, each as the case that found it.
TEST(EntwicklungsDifferenz, RoutesThatOnceFailedDevelopAlike)
{
    for (const ed::Saatfall& s : ed::Fehlerfaelle())
        Pruefen(s.fall, s.name);
}

TEST_P(DifferenzStueck, DrawnCasesDevelopAlike)
{
    int n = kJeStueck, start = GetParam() * kJeStueck;
    // A longer look from the command line: KIT_DIFFERENZ_START, _FAELLE.
    if (const char* e = std::getenv("KIT_DIFFERENZ_FAELLE"))
        n = std::atoi(e);
    if (const char* e = std::getenv("KIT_DIFFERENZ_START"))
        start += std::atoi(e);
    for (int saat = start; saat < start + n; ++saat)
        Pruefen(ed::AusSaat(uint64_t(saat)), "seed " + std::to_string(saat));
}

INSTANTIATE_TEST_SUITE_P(EntwicklungsDifferenz, DifferenzStueck, testing::Range(0, kStuecke));
