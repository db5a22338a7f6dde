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
#include "runtime/numtext.h"

namespace {

route::Model FiftyRows()
{
    using route::ProfileRow;
    route::Model m;
    route::ApplyStartValues(m);
    m.ProfileRowCount = 50;
    for (int i = 1; i <= 50; ++i) {
        auto& row = m.Rows[static_cast<std::size_t>(i)].ProfileText;
        const double down = 30.0 - 0.25 * (i - 1);
        row[ProfileRow::ManholeNo] = i % 7 == 0 ? route::ChangePointName : "No." + std::to_string(i);
        row[ProfileRow::PipeDia] = "250";
        row[ProfileRow::Station] = rt::GeneralText(25.5 * (i - 1));
        row[ProfileRow::GroundHeight] = rt::GeneralText(33.0 - 0.2 * (i - 1));
        row[ProfileRow::InvertUp] = rt::GeneralText(i % 5 == 0 ? down + 0.7 : down + 0.02);
        row[ProfileRow::InvertDown] = rt::GeneralText(down);
        m.Rows[static_cast<std::size_t>(i)].BottomThick = 0.03f;
        m.Rows[static_cast<std::size_t>(i)].TopThick = 0.04f;
        m.Rows[static_cast<std::size_t>(i)].RowFoundation = 0.15f;
        auto& j = m.Rows[static_cast<std::size_t>(i)].JunctionPipe;
        j = {"", rt::GeneralText(down + 0.3), "5", "200", "支線" + std::to_string(i),
             rt::GeneralText(down + 0.5), "3", "150", "枝"};
    }
    m.InflowPipe = {"30.4", "5", "250", "上流"};
    m.OutflowPipe = {"17.4", "4", "300", "下流"};
    m.BuriedPipeCount = 5;
    m.BuriedBoxCount = 5;
    for (int k = 1; k <= 5; ++k) {
        m.BuriedPipe[static_cast<std::size_t>(k)] = {0, 100.0f * k, 28, 300};
        m.BuriedPipeName[static_cast<std::size_t>(k)] = "ガス管";
        m.BuriedBox[static_cast<std::size_t>(k)] = {0, 100.0f * k + 50, 27, 1.5f, 1};
        m.BuriedBoxName[static_cast<std::size_t>(k)] = "共同溝";
    }
    m.RefPointCount = 10;
    for (int k = 1; k <= 10; ++k)
        m.RefStation[static_cast<std::size_t>(k)] = 125.0f * (k - 1);
    return m;
}

void BM_ProfileDrawingRun(benchmark::State& state)
{
    const route::Model m = FiftyRows();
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
    const route::Model m = FiftyRows();
    const profiledraw::ScreenValues screen{"10", "100", "500"};
    const profiledraw::ProfileColours colours{"Red", "Yellow", "Green", "Cyan", "Blue", "White", "Bylayer"};
    dde::Recorder recorder("System");
    dde::ScopedRegistration serving(profiledraw::AcadDdeChannel::Service, recorder);
    profiledraw::AcadDdeChannel channel;
    channel.OpenDdeLink();
    std::size_t entities = 0, bytes = 0;
    for (auto _ : state) {
        recorder.clear();
        const profiledraw::DrawContext ctx = profiledraw::MakeDrawContext(m, screen, colours, 33.0f);
        const profiledraw::ProfileDrawing run = profiledraw::BuildProfileDrawing(ctx);
        channel.deliver(profiledraw::EncodePieces(run.pieces));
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
