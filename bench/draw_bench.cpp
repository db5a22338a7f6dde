// One whole drawing run of a 50-row route with every switch on: the pieces
// built and delivered, one transaction each, to a recording DDE server.

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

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

// Where the stand-in's files go in the benchmark: the bytes are counted and
// dropped, as a file takes them, so that what is timed is the writing of
// the files, not the growing of a string that holds them.
class ByteCounter : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            ++bytes;
        return traits_type::not_eof(c);
    }
};

// The same run received by the AutoCAD stand-in: every transaction decoded and
// interpreted on its command line, the drawing written as DXF and the answers
// as a script.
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
        ByteCounter dxfFile, scriptFile;
        std::ostream dxf(&dxfFile), script(&scriptFile);
        acad::DxfWriter(dxf).write(line.drawing());
        acad::ScriptWriter(script).write(line.scriptText());
        entities = line.drawing().entities().size();
        bytes = dxfFile.bytes;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["dxf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProfileDrawingRunIntoStandIn)->Unit(benchmark::kMillisecond);

}  // namespace
