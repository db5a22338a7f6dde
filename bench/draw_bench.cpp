// One whole drawing run of a 50-row route with every switch on: the pieces
// built and delivered, one transaction each, to a recording DDE server.

#include <benchmark/benchmark.h>

#include <sstream>

#include "acad/commandline.h"
#include "acad/dxf_writer.h"
#include "acad/script_writer.h"
#include "dde/server.h"
#include "acadcmd/channel.h"
#include "profiledraw/run.h"
#include "route/model.h"
#include "support/routes.h"

namespace {

void BM_ProfileDrawingRun(benchmark::State& state)
{
    const route::Model m = routetest::FiftyRowDrawing();
    const profiledraw::ScreenValues screen{"10", "100", "500"};
    // Red, Yellow, Green, Cyan, Blue, White and the layer's colour.
    const profiledraw::ProfileColours colours{1, 2, 3, 4, 5, 6, 0};
    dde::Recorder recorder("System");
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
    acadcmd::AcadDdeChannel channel;
    channel.OpenDdeLink();
    std::size_t pieces = 0;
    for (auto _ : state) {
        recorder.clear();
        const profiledraw::DrawContext ctx = profiledraw::MakeDrawContext(m, screen, colours, 33.0f);
        const profiledraw::ProfileDrawing run = profiledraw::BuildProfileDrawing(ctx);
        const std::vector<std::string> bytes = acadcmd::EncodePieces(run.pieces);
        pieces = channel.deliver(bytes);
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ProfileDrawingRun)->Unit(benchmark::kMillisecond);

// The same run received by the AutoCAD stand-in: every transaction decoded and
// interpreted on its command line, the drawing written as DXF and the answers
// as a script (to memory).
void BM_ProfileDrawingRunIntoStandIn(benchmark::State& state)
{
    const route::Model m = routetest::FiftyRowDrawing();
    const profiledraw::ScreenValues screen{"10", "100", "500"};
    // Red, Yellow, Green, Cyan, Blue, White and the layer's colour.
    const profiledraw::ProfileColours colours{1, 2, 3, 4, 5, 6, 0};
    dde::Recorder recorder("System");
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
    acadcmd::AcadDdeChannel channel;
    channel.OpenDdeLink();
    std::size_t entities = 0, bytes = 0;
    for (auto _ : state) {
        recorder.clear();
        const profiledraw::DrawContext ctx = profiledraw::MakeDrawContext(m, screen, colours, 33.0f);
        const profiledraw::ProfileDrawing run = profiledraw::BuildProfileDrawing(ctx);
        channel.deliver(acadcmd::EncodePieces(run.pieces));
        acad::CommandLine line;
        line.receiveAll(recorder.texts());
        std::ostringstream dxf, script;
        acad::DxfWriter(dxf).write(line.drawing());
        acad::ScriptWriter(script).write(line.scriptText());
        entities = line.drawing().entities().size();
        bytes = dxf.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["dxf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProfileDrawingRunIntoStandIn)->Unit(benchmark::kMillisecond);

}  // namespace
