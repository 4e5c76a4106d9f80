// One shape for the benchmarks of whole passes: the pass runs once on one
// thread and once on the benchmark's thread count, the bytes it leaves must
// be the same, and only then is it timed on that thread count. MPix/s
// counts 10^6 of the pixels the caller names per second of wall time.
#pragma once

#include "BenchmarkFrame.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct BenchmarkThreads {
    int saved = omp_get_max_threads();
    explicit BenchmarkThreads(int n) { omp_set_num_threads(n); }
    ~BenchmarkThreads() { omp_set_num_threads(saved); }
};

// MPix/s of a pass over planes planes of a kSide x kSide frame an
// iteration.
inline void BenchmarkRate(benchmark::State& state, int planes = 1)
{
    state.counters["MPix/s"] = benchmark::Counter(double(kSide) * kSide * planes / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// FNV-1a over the bytes of the buffers given, in order.
class BenchmarkHash {
public:
    template <class T>
    BenchmarkHash& Add(const T* p, std::size_t n)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n * sizeof(T); ++i)
            h = (h ^ b[i]) * 1099511628211ULL;
        return *this;
    }
    template <class T>
    BenchmarkHash& Add(const std::vector<T>& v)
    {
        return Add(v.data(), v.size());
    }
    uint64_t Value() const { return h; }

private:
    uint64_t h = 1469598103934665603ULL;
};

// run() returns 0 or the pass's refusal; bytes() hashes what the pass wrote;
// reset() restores what an in-place pass changed, before each of the two
// checking runs (the timed runs go on in place). Threads: state.range(0).
template <class Run, class Bytes, class Reset>
void TimeSameBytes(benchmark::State& state, double pixels, Run&& run, Bytes&& bytes, Reset&& reset)
{
    uint64_t one = 0;
    {
        BenchmarkThreads t(1);
        reset();
        if (run() != 0) {
            state.SkipWithError("the pass refused");
            return;
        }
        one = bytes();
    }
    BenchmarkThreads t(int(state.range(0)));
    reset();
    if (run() != 0) {
        state.SkipWithError("the pass refused");
        return;
    }
    if (bytes() != one) {
        state.SkipWithError("other bytes than on one thread");
        return;
    }
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

template <class Run, class Bytes>
void TimeSameBytes(benchmark::State& state, double pixels, Run&& run, Bytes&& bytes)
{
    TimeSameBytes(state, pixels, run, bytes, [] {});
}
