// The profile computation on a full 50-row route.
#include <benchmark/benchmark.h>

#include "route/model.h"
#include "route/recalc.h"
#include "runtime/numtext.h"

namespace {

route::Model fullRoute()
{
    using F = route::ProfileRow;
    route::Model m;
    route::ApplyStartValues(m);
    m.ProfileRowCount = 50;
    for (int i = 1; i <= 50; ++i) {
        m.ProfileText[i][F::ManholeNo] = "No." + std::to_string(i);
        m.ProfileText[i][F::PipeDia] = i < 25 ? "200" : "250";
        m.ProfileText[i][F::Drop] = i % 5 == 0 ? "0.02" : "";
        m.ProfileText[i][F::Station] = rt::GeneralText(static_cast<float>(i * 20.5));
        m.ProfileText[i][F::GroundHeight] = rt::GeneralText(static_cast<float>(30 - i * 0.1));
        if (i % 10 == 1) {
            m.ProfileText[i][F::RefHeightUp] = rt::GeneralText(static_cast<float>(28 - i * 0.11));
            m.ProfileText[i][F::RefHeightDown] = m.ProfileText[i][F::RefHeightUp];
        }
        m.RowSandBedThick[i] = 100;
    }
    return m;
}

void BM_RecalcProfile(benchmark::State& state)
{
    route::Model m = fullRoute();
    for (auto _ : state) {
        route::RecalcProfile(m);
        benchmark::DoNotOptimize(m.ProfileValue);
    }
}
BENCHMARK(BM_RecalcProfile);

}  // namespace
