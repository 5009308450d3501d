/*
 * Measures posting 1000 closures to a run loop and draining them with `runPending`, reported per
 * closure as items processed.
 */
#include <benchmark/benchmark.h>

#include "platform/core/run_loop.h"

static void BM_PostAndRun(benchmark::State& state) {
    core::RunLoop loop(std::make_shared<core::ManualClock>());
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) loop.post([&] { ++n; });
        loop.runPending();
    }
    benchmark::DoNotOptimize(n);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PostAndRun);

BENCHMARK_MAIN();
