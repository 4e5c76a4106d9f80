// The development facade against itself: cases drawn from seeds develop on
// one worker set and on the drawn sets (or through the in-place entry point
// a ProcessingA entry point stands for) into the same bytes, and a success
// writes the whole output. Routes known open on other branches are skipped
// by the check's own list.

#include "EntwicklungsDifferenz.h"
#include "EntwicklungsSpeicher.h"

#include <gtest/gtest.h>

#include <atomic>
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

// The facade's scratch images, each filled with bytes of its own: under the
// sanitizers both sides of a case get equally filled blocks, so a work image
// that a stage leaves unwritten develops the same bytes on both, and only
// the release build's heap showed it.
std::atomic<uint32_t> blockNummer{0};

void* FremdGefuellt(std::size_t bytes)
{
    void* p = GrossAllokieren(bytes);
    if (p) {
        uint32_t x = 0x9e3779b9u * (blockNummer.fetch_add(1) + 1);
        auto* b = static_cast<uint8_t*>(p);
        for (std::size_t i = 0; i < bytes; ++i) {
            x = x * 1664525u + 1013904223u;
            b[i] = uint8_t(x >> 24);
        }
    }
    return p;
}

struct FremderSpeicher {
    EntwicklungAllokierer alt = SetzeEntwicklungAllokierer(&FremdGefuellt);
    ~FremderSpeicher() { SetzeEntwicklungAllokierer(alt); }
};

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

// The same routes with every scratch image of the facade holding bytes of
// its own from the start.
TEST(EntwicklungsDifferenz, RoutesThatOnceFailedDevelopAlikeFromScratchOfOtherBytes)
{
    FremderSpeicher speicher;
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

// ---- one facade kept over sequences of frames ----

namespace {

constexpr int kFolgenStuecke = 4;
constexpr int kFolgenJeStueck = 6;

void FolgePruefen(const ed::Folge& s, const std::string& wer)
{
    const ed::Ergebnis r = ed::FolgePruefen(s);
    if (r.uebersprungen && r.text != "no output size")
        std::printf("%s: %s\n", wer.c_str(), r.text.c_str());
    EXPECT_TRUE(r.gleich) << wer << ": " << ed::FolgeBeschreiben(s) << "\n  " << r.text;
}

class FolgenStueck : public testing::TestWithParam<int> {};

} // namespace

TEST(EntwicklungsFolge, EveryDrawnSequenceComesBackFromItsBytes)
{
    for (uint64_t saat = 0; saat < 300; ++saat) {
        const ed::Folge s = ed::FolgeAusSaat(saat);
        const std::vector<uint8_t> b = ed::FolgeKodieren(s);
        EXPECT_EQ(ed::FolgeBeschreiben(ed::FolgeZiehen(b.data(), b.size())), ed::FolgeBeschreiben(s)) << saat;
    }
    for (const ed::Folgefall& f : ed::Folgefehler()) {
        const std::vector<uint8_t> b = ed::FolgeKodieren(f.folge);
        EXPECT_EQ(ed::FolgeBeschreiben(ed::FolgeZiehen(b.data(), b.size())), ed::FolgeBeschreiben(f.folge)) << f.name;
    }
}

// The sequences that once gave another picture on a facade in use than on a
// new one, each as the sequence that found it.
TEST(EntwicklungsFolge, SequencesThatOnceFailedDevelopAsOnANewFacade)
{
    for (const ed::Folgefall& f : ed::Folgefehler())
        FolgePruefen(f.folge, f.name);
}

TEST_P(FolgenStueck, DrawnSequencesDevelopAsOnANewFacade)
{
    int n = kFolgenJeStueck, start = GetParam() * kFolgenJeStueck;
    // A longer look from the command line: KIT_FOLGEN_START, _ANZAHL.
    if (const char* e = std::getenv("KIT_FOLGEN_ANZAHL"))
        n = std::atoi(e);
    if (const char* e = std::getenv("KIT_FOLGEN_START"))
        start += std::atoi(e);
    for (int saat = start; saat < start + n; ++saat)
        FolgePruefen(ed::FolgeAusSaat(uint64_t(saat)), "sequence " + std::to_string(saat));
}

INSTANTIATE_TEST_SUITE_P(EntwicklungsFolge, FolgenStueck, testing::Range(0, kFolgenStuecke));
