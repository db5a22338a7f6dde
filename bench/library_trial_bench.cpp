// What trying a server library in a process of its own costs the first time
// it is loaded (a process started, the library loaded there, its entries
// looked up, the process ended and waited for): for the control library
// Drafli16 as the program loads it, for a small library (mostly the cost of
// the process), and the later loads of the same file, answered from memory.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>

#include "com/library_trial.h"
#include "com/server.h"
#include "win/registry.h"

namespace {

// The processor time of the ended processes this process has waited for, in ms.
double childrenProcessorMs()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The wall time of a trial, and the processor time its process took
// ("trial_cpu_ms", which a busy machine does not stretch).
void trial(benchmark::State& state, const std::filesystem::path& library)
{
    const double before = childrenProcessorMs();
    for (auto _ : state) {
        const com::LibraryTrial t = com::TryLibraryNow(library);
        if (!t.loaded()) {
            state.SkipWithError(com::DescribeLibraryTrial(t, library).c_str());
            return;
        }
    }
    state.counters["trial_cpu_ms"] =
        benchmark::Counter((childrenProcessorMs() - before) / static_cast<double>(state.iterations()));
}

void BM_FirstLoadTrialOfTheControlLibrary(benchmark::State& state) { trial(state, KVT_DRAFLI16); }
BENCHMARK(BM_FirstLoadTrialOfTheControlLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The simulated desktop's library: little to load, so mostly the process.
void BM_FirstLoadTrialOfASmallLibrary(benchmark::State& state)
{
    trial(state, com::ModulePathOf(reinterpret_cast<const void*>(&win::RegSetString)));
}
BENCHMARK(BM_FirstLoadTrialOfASmallLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaterLoadOfTheSameFile(benchmark::State& state)
{
    if (!com::TryLibrary(KVT_DRAFLI16).loaded()) {
        state.SkipWithError("Drafli16 does not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(com::TryLibrary(KVT_DRAFLI16).loaded());
}
BENCHMARK(BM_LaterLoadOfTheSameFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
