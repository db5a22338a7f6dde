// Opening a full 50-row route workbook, reading both its route and its side
// tables, recomputing, writing the sheets back and saving: what a user waits
// for on open and save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetio.h"
#include "sample_route.h"
#include "workbook/workbook.h"

namespace {

namespace fs = std::filesystem;

void BM_OpenReadRecalcWriteSave(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path();
    const fs::path source = dir / ("kvt_bench_route_" + std::to_string(getpid()) + ".xlsx");
    const fs::path target = dir / ("kvt_bench_saved_" + std::to_string(getpid()) + ".xlsx");
    samples::MakeSampleWorkbook(50)->saveAs(source);
    for (auto _ : state) {
        route::Model m;
        route::ApplyStartValues(m);
        auto book = wb::Workbook::Open(source);
        route::ReadWorkbook(m, *book);
        route::ReadIpSheet(m, *book);
        route::ReadBoreholeInputs(m, *book);
        route::ReadInlets(m, *book);
        route::RecalcProfile(m);
        route::WriteProfileSheet(m, *book);
        book->saveAs(target);
        benchmark::DoNotOptimize(m.Rows[50].ProfileValue[10]);
    }
    fs::remove(source);
    fs::remove(target);
}
BENCHMARK(BM_OpenReadRecalcWriteSave)->Unit(benchmark::kMillisecond);

}  // namespace
