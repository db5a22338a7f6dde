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
        m.Rows[i].ProfileText[F::ManholeNo] = "No." + std::to_string(i);
        m.Rows[i].ProfileText[F::PipeDia] = i < 25 ? "200" : "250";
        m.Rows[i].ProfileText[F::Drop] = i % 5 == 0 ? "0.02" : "";
        m.Rows[i].ProfileText[F::Station] = rt::GeneralText(static_cast<float>(i * 20.5));
        m.Rows[i].ProfileText[F::GroundHeight] = rt::GeneralText(static_cast<float>(30 - i * 0.1));
        if (i % 10 == 1) {
            m.Rows[i].ProfileText[F::RefHeightUp] = rt::GeneralText(static_cast<float>(28 - i * 0.11));
            m.Rows[i].ProfileText[F::RefHeightDown] = m.Rows[i].ProfileText[F::RefHeightUp];
        }
        m.Rows[i].RowSandBedThick = 100;
    }
    return m;
}

void BM_RecalcProfile(benchmark::State& state)
{
    route::Model m = fullRoute();
    for (auto _ : state) {
        route::RecalcProfile(m);
        benchmark::DoNotOptimize(m.Rows);
    }
}
BENCHMARK(BM_RecalcProfile);

}  // namespace
