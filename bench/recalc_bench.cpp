// The profile computation on a full 50-row route.
#include <benchmark/benchmark.h>

#include "route/model.h"
#include "route/recalc.h"
#include "support/routes.h"

namespace {

void BM_RecalcProfile(benchmark::State& state)
{
    route::Model m = routetest::FiftyRowProfile();
    for (auto _ : state) {
        route::RecalcProfile(m);
        benchmark::DoNotOptimize(m.Rows);
    }
}
BENCHMARK(BM_RecalcProfile);

}  // namespace
