#include "BandRunner.h"

#include "AblaufUeberwachung.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include <omp.h>

int BandRunner::Bands() const
{
    if (rows <= 0)
        return 0;
    const int h = band < 1 ? 1 : band;
    return static_cast<int>((static_cast<long long>(rows) + h - 1) / h);
}

int BandRunner::HeightFor(int rows, int target, int minimum)
{
    if (target < 1)
        target = 1;
    if (minimum < 1)
        minimum = 1;
    const int h = (rows + target - 1) / target;
    return h < minimum ? minimum : h;
}

namespace {

[[nodiscard]] int RunBody(const BandRunner::Body& body, int first, int end)
{
    try {
        return body(first, end);
    } catch (int code) {
        return code;
    } catch (const std::bad_alloc&) {
        return 2;
    } catch (...) {
        return 2;
    }
}

}  // namespace

int BandRunner::Run(AblaufUeberwachung* monitor, const Body& body) const
{
    const int n = Bands();
    if (n == 0)
        return 0;
    const int h = band < 1 ? 1 : band;

    // 0: not run, 1: ran with status 0, 2: failed, 3: skipped.
    // The usual band counts keep their bookkeeping on the stack: a pass that
    // follows one which wrote its outputs must not be the first allocation
    // to fail, since the caller's refusal would then come after the writes.
    constexpr int kAufDemStapel = 512;
    std::atomic<unsigned char> stateStapel[kAufDemStapel];
    int codesStapel[kAufDemStapel];
    std::unique_ptr<std::atomic<unsigned char>[]> stateHeap;
    std::unique_ptr<int[]> codesHeap;
    if (n > kAufDemStapel) {
        stateHeap.reset(new std::atomic<unsigned char>[n]);
        codesHeap.reset(new int[n]);
    }
    std::atomic<unsigned char>* const state = stateHeap ? stateHeap.get() : stateStapel;
    int* const codes = codesHeap ? codesHeap.get() : codesStapel;
    for (int b = 0; b < n; ++b) {
        state[b].store(0, std::memory_order_relaxed);
        codes[b] = 0;
    }
    std::atomic<bool> stop{false};
    // Bands below the first failure still run, so the code returned is the
    // one a single thread would meet first.
    std::atomic<int> firstFailed{n};
    int abortCode = 0;
    bool aborted = false;
    int reported = 0;

    // Only the calling thread talks to the monitor: its callbacks were never
    // meant to be called from several threads.
    auto report = [&]() {
        if (!monitor || aborted)
            return;
        while (reported < n && state[reported].load(std::memory_order_acquire) == 1) {
            const int first = reported * h;
            const int end = first + h > rows ? rows : first + h;
            try {
                static_cast<void>(monitor->Schritt((end - first) * unitsPerRow));  // an abort is thrown, not answered
            } catch (int code) {
                aborted = true;
                abortCode = code;
                stop.store(true, std::memory_order_relaxed);
                return;
            }
            ++reported;
        }
    };

    const bool nested = omp_in_parallel() != 0;
#pragma omp parallel for schedule(dynamic, 1) if (!nested && n > 1)
    for (int b = 0; b < n; ++b) {
        if (stop.load(std::memory_order_relaxed) || b > firstFailed.load(std::memory_order_relaxed)) {
            state[b].store(3, std::memory_order_release);
        } else {
            const int first = b * h;
            const int end = first + h > rows ? rows : first + h;
            const int code = RunBody(body, first, end);
            codes[b] = code;
            state[b].store(code == 0 ? 1 : 2, std::memory_order_release);
            if (code != 0) {
                int seen = firstFailed.load(std::memory_order_relaxed);
                while (b < seen && !firstFailed.compare_exchange_weak(seen, b, std::memory_order_relaxed)) {
                }
            }
        }
        if (omp_get_thread_num() == 0)
            report();
    }
    report();

    if (aborted)
        return abortCode;
    for (int b = 0; b < n; ++b)
        if (state[b].load(std::memory_order_relaxed) == 2)
            return codes[b];
    return 0;
}

namespace {

// The first failing band of a pass as (band << 32) | code, or kKeinFehler:
// the smallest value is the band a serial run would meet first.
constexpr uint64_t kKeinFehler = ~uint64_t(0);

void Vermerken(std::atomic<uint64_t>& erster, int b, int code)
{
    const uint64_t wert = uint64_t(uint32_t(b)) << 32 | uint32_t(code);
    uint64_t gesehen = erster.load(std::memory_order_relaxed);
    while (wert < gesehen && !erster.compare_exchange_weak(gesehen, wert, std::memory_order_relaxed)) {
    }
}

// Whether band b still runs: none after a failed one.
bool Laeuft(const std::atomic<uint64_t>& erster, int b)
{
    return uint64_t(uint32_t(b)) << 32 < erster.load(std::memory_order_relaxed);
}

} // namespace

int BandRunner::RunInOneTeam(const BandRunner& first, const Body& a, const BandRunner& second, const Body& b)
{
    const int n1 = first.Bands(), n2 = second.Bands();
    if (omp_in_parallel() != 0 || omp_get_max_threads() <= 1 || (n1 <= 1 && n2 <= 1)) {
        const int r = first.Run(a);
        return r != 0 ? r : second.Run(b);
    }
    const int h1 = first.band < 1 ? 1 : first.band, h2 = second.band < 1 ? 1 : second.band;
    std::atomic<uint64_t> fehler1{kKeinFehler}, fehler2{kKeinFehler};
    auto band = [](const BandRunner& r, const Body& body, int h, int i, std::atomic<uint64_t>& fehler) {
        if (!Laeuft(fehler, i))
            return;
        const int von = i * h;
        const int bis = von + h > r.rows ? r.rows : von + h;
        const int code = RunBody(body, von, bis);
        if (code != 0)
            Vermerken(fehler, i, code);
    };
#pragma omp parallel
    {
#pragma omp for schedule(dynamic, 1)
        for (int i = 0; i < n1; ++i)
            band(first, a, h1, i, fehler1);
        // The loop's end is a barrier: every thread sees the same failure.
        if (fehler1.load(std::memory_order_relaxed) == kKeinFehler) {
#pragma omp for schedule(dynamic, 1)
            for (int i = 0; i < n2; ++i)
                band(second, b, h2, i, fehler2);
        }
    }
    const uint64_t f = fehler1.load() != kKeinFehler ? fehler1.load() : fehler2.load();
    return f == kKeinFehler ? 0 : int(uint32_t(f));
}

TeamCap::TeamCap(int n) : saved_(omp_get_max_threads())
{
    if (n >= 1 && n < saved_)
        omp_set_num_threads(n);
}

TeamCap::~TeamCap()
{
    omp_set_num_threads(saved_);
}

BandPlaetze::BandPlaetze(const BandRunner& lauf)
    // A run inside a parallel region goes band after band.
    : anzahl_(std::max(1, std::min(lauf.Bands(), omp_in_parallel() ? 1 : omp_get_max_threads()))),
      belegt_(new std::atomic<bool>[std::size_t(anzahl_)]())
{
}

BandPlaetze::Leihe BandPlaetze::Nehmen()
{
    for (int platz = omp_get_thread_num() % anzahl_;; platz = (platz + 1) % anzahl_)
        if (!belegt_[std::size_t(platz)].exchange(true, std::memory_order_acquire))
            return Leihe(belegt_[std::size_t(platz)], platz);
}
