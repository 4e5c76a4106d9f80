#include "AblaufUeberwachung.h"
#include "BandRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A 3-row vertical box sum over a 'rows' x 'cols' image, written band by band:
// each band reads its rows plus one row of halo and writes only its own rows.
std::vector<uint32_t> VerticalSum(int rows, int cols, int band, int threads)
{
    std::vector<uint32_t> in(size_t(rows) * cols), out(in.size(), 0xdeadbeef);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint32_t(i * 2654435761u >> 7);
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    BandRunner runner{rows, band, 1};
    const int status = runner.Run([&](int first, int end) {
        for (int r = first; r < end; ++r)
            for (int c = 0; c < cols; ++c) {
                uint32_t s = 0;
                for (int k = runner.ReadBegin(r); k < runner.ReadEnd(r + 1); ++k)
                    s += in[size_t(k) * cols + c];
                out[size_t(r) * cols + c] = s;
            }
        return 0;
    });
    omp_set_num_threads(saved);
    EXPECT_EQ(status, 0);
    return out;
}

} // namespace

TEST(BandRunner, SameBytesForOneTwoAndEightThreads)
{
    for (int rows : {1, 7, 64, 200, 333}) {
        const auto one = VerticalSum(rows, 13, 16, 1);
        EXPECT_EQ(VerticalSum(rows, 13, 16, 2), one) << rows;
        EXPECT_EQ(VerticalSum(rows, 13, 16, 8), one) << rows;
        for (uint32_t v : one)
            ASSERT_NE(v, 0xdeadbeefu);
    }
}

TEST(BandRunner, BandsCoverTheRowsOnceAndHaloIsClipped)
{
    BandRunner runner{100, 32, 3};
    EXPECT_EQ(runner.Bands(), 4);
    EXPECT_EQ(runner.ReadBegin(0), 0);
    EXPECT_EQ(runner.ReadBegin(32), 29);
    EXPECT_EQ(runner.ReadEnd(100), 100);
    std::vector<std::atomic<int>> hits(100);
    EXPECT_EQ(runner.Run([&](int first, int end) {
        for (int r = first; r < end; ++r)
            hits[r]++;
        return 0;
    }), 0);
    for (auto& h : hits)
        EXPECT_EQ(h.load(), 1);
    EXPECT_EQ((BandRunner{0, 32, 0}.Run([](int, int) { return 5; })), 0);
}

TEST(BandRunner, FirstFailingBandInBandOrderIsReported)
{
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        std::vector<std::atomic<int>> ran(10);
        const int status = BandRunner{100, 10, 0}.Run([&](int first, int) {
            ran[first / 10]++;
            if (first == 30)
                throw 7;
            if (first == 60)
                return 8;
            if (first == 80)
                throw std::bad_alloc();
            return 0;
        });
        EXPECT_EQ(status, 7) << threads;
        // Bands before the failure always ran.
        for (int b = 0; b <= 3; ++b)
            EXPECT_EQ(ran[b].load(), 1) << threads;
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ((BandRunner{20, 10, 0}.Run([](int first, int) -> int {
        if (first == 10)
            throw std::bad_alloc();
        return 0;
    })), 2);
}

namespace {

// Records the positions it is called with and aborts at the third call; the
// flag lets bands wait for the abort without touching the recorder.
struct AbortAtThird {
    std::vector<int> positions;
    std::atomic<bool> aborted{false};
    static int Callback(int position, int, void* self)
    {
        auto* me = static_cast<AbortAtThird*>(self);
        me->positions.push_back(position);
        if (me->positions.size() < 3)
            return 0;
        me->aborted = true;
        return 1;
    }
};

} // namespace

TEST(BandRunner, ProgressInBandOrderAndAbortStopsTheRemainingBands)
{
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        AblaufUeberwachung monitor;
        AbortAtThird rec;
        EXPECT_EQ(0, monitor.SetCallbackUserData(&AbortAtThird::Callback));
        monitor.callbackUserData = &rec;
        monitor.abbruchCode = 42;
        monitor.meldeIntervall = 1;
        EXPECT_EQ(1, monitor.SetTeiler(10));
        std::atomic<int> started{0};
        // Bands from row 500 on hold their thread until the abort (or a
        // timeout), and a little longer so the runner has seen it too: at
        // most about one such band per thread can start before it.
        const int status = BandRunner{1000, 10, 0}.Run(&monitor, [&](int first, int) {
            started++;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (first >= 500 && !rec.aborted && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (first >= 500)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return 0;
        });
        EXPECT_EQ(status, 42) << threads;
        EXPECT_EQ(rec.positions, (std::vector<int>{1, 2, 3})) << threads;
        EXPECT_LE(started.load(), 50 + 2 * threads) << threads;
    }
    omp_set_num_threads(omp_get_num_procs());
}

// Bands that share work places must never hold one at the same time, or
// one band's rows would land in another's buffer.
TEST(BandRunner, PlacesAreHeldByOneRunningBandAtATime)
{
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        const BandRunner runner{200, 1, 0};
        BandPlaetze plaetze(runner);
        EXPECT_EQ(plaetze.Anzahl(), threads);
        std::vector<std::atomic<int>> haelter(std::size_t(plaetze.Anzahl()));
        std::atomic<int> doppelt{0};
        EXPECT_EQ(runner.Run([&](int, int) {
            const BandPlaetze::Leihe leihe = plaetze.Nehmen();
            if (haelter[std::size_t(leihe.Platz())].fetch_add(1) != 0)
                doppelt++;
            std::this_thread::yield();
            haelter[std::size_t(leihe.Platz())].fetch_sub(1);
            return 0;
        }),
                  0);
        EXPECT_EQ(doppelt.load(), 0) << threads;
    }
    omp_set_num_threads(omp_get_num_procs());
    // Inside a parallel region the runner goes band after band.
    int anzahl = 0;
#pragma omp parallel num_threads(2)
#pragma omp single
    anzahl = BandPlaetze(BandRunner{100, 10, 0}).Anzahl();
    EXPECT_EQ(anzahl, 1);
}

// A cap lowers the team of a pass and gives the caller its own count back;
// a cap above the count, or below one, changes nothing.
TEST(BandRunner, TeamCapBoundsThePassAndRestoresTheCallersCount)
{
    const int saved = omp_get_max_threads();
    omp_set_num_threads(6);
    for (const auto& [cap, inside] : {std::pair{2, 2}, std::pair{6, 6}, std::pair{40, 6}, std::pair{0, 6}}) {
        SCOPED_TRACE(cap);
        {
            const TeamCap c(cap);
            EXPECT_EQ(omp_get_max_threads(), inside);
            int team = 0;
#pragma omp parallel
#pragma omp single
            team = omp_get_num_threads();
            EXPECT_LE(team, inside);
        }
        EXPECT_EQ(omp_get_max_threads(), 6);
    }
    omp_set_num_threads(saved);
}

TEST(BandRunner, OneTeamRunsTheSecondPassAfterTheWholeFirst)
{
    // The second pass reads rows of the first pass's other bands (mirrored),
    // so a band that starts early reads a row not yet written.
    constexpr int kRows = 96;
    struct Fall {
        const char* name;
        int failFirst, failSecond; // band row that fails, or -1
        int code;
    };
    const Fall faelle[] = {
        {"both pass", -1, -1, 0},
        {"the first fails", 40, -1, 7},
        {"the second fails", -1, 32, 9},
        {"both fail: the first's code", 88, 16, 7},
    };
    const int saved = omp_get_max_threads();
    for (const Fall& f : faelle)
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(f.name) + ", threads " + std::to_string(threads));
            omp_set_num_threads(threads);
            std::vector<std::atomic<int>> first(kRows), second(kRows);
            std::atomic<int> secondRan{0};
            const int status = BandRunner::RunInOneTeam(
                BandRunner{kRows, 8, 0},
                [&](int a, int e) {
                    if (a == f.failFirst)
                        throw 7;
                    // The last band ends late: a second pass that did not
                    // wait would read its rows unwritten.
                    if (a == kRows - 8)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    for (int r = a; r < e; ++r)
                        first[std::size_t(r)] = r + 1;
                    return 0;
                },
                BandRunner{kRows, 16, 0}, [&](int a, int e) {
                    ++secondRan;
                    for (int r = a; r < e; ++r)
                        second[std::size_t(r)] = first[std::size_t(kRows - 1 - r)].load();
                    return a == f.failSecond ? 9 : 0;
                });
            EXPECT_EQ(status, f.code);
            if (f.failFirst >= 0) {
                EXPECT_EQ(secondRan.load(), 0);
                // Bands before the failed one always ran.
                for (int r = 0; r < f.failFirst; ++r)
                    EXPECT_EQ(first[std::size_t(r)].load(), r + 1);
                continue;
            }
            const int end = f.failSecond >= 0 ? f.failSecond + 16 : kRows;
            for (int r = 0; r < end; ++r)
                EXPECT_EQ(second[std::size_t(r)].load(), kRows - r) << r;
        }
    omp_set_num_threads(saved);
}
