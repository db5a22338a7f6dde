// One JWW export of a full 50-row route with every switch on.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "jww/export.h"
#include "profiledraw/band_values.h"
#include "support/routes.h"
#include "support/run_inputs.h"

namespace {

void BM_JwwRecords50Rows(benchmark::State& state)
{
    route::Model m = routetest::LongRoute(50);
    const jww::ExportInputs in = routetest::RunInputsFor(m, "0");
    profiledraw::FormatBandValues(m);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        jww::WriteProfileJww(m, in, out);
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JwwRecords50Rows)->Unit(benchmark::kMillisecond);

// The whole export: checks, band values, records, and the file written
// beside the old one and renamed over it.
void BM_JwwExportFile50Rows(benchmark::State& state)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "jwwbenchXXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(tmpl.data());
    route::Model m = routetest::LongRoute(50);
    const jww::ExportInputs in = routetest::RunInputsFor(m, "0");
    for (auto _ : state) {
        m.JwwPath = (dir / "route.txt").string();
        const jww::ExportResult r = jww::ExportProfileJww(m, in);
        if (!r.completed) state.SkipWithError(r.error.c_str());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_JwwExportFile50Rows)->Unit(benchmark::kMillisecond);

}  // namespace
