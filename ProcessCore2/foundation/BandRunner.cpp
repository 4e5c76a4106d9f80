#include "BandRunner.h"

#include "AblaufUeberwachung.h"

#include <algorithm>
#include <atomic>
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
