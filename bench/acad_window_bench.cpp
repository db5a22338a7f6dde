// What the user waits for in the AutoCAD stand-in's window: a repaint of a
// drawing of 10 000 entities zoomed to its extents (at most 16 ms, a frame
// of the screen), and opening the window on the sample route's profile up to
// its first paint (at most 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "acad/commandline.h"
#include "acad/install.h"
#include "acad/instance.h"
#include "acad/ui/acad_window.h"
#include "acad/ui/drawing_scene.h"
#include "acad/ui/view_transform.h"
#include "standin/sample_run.h"
#include "win/process.h"
#include "win/sim.h"

namespace {

// The sample route's profile as the stand-in draws it.
acad::CommandLine SampleProfile()
{
    acad::CommandLine line;
    line.receiveAll(samplerun::Record()->transactions);
    return line;
}

// At least 10 000 entities: copies of that profile, the whole zoomed to its
// extents in a window of a laptop screen's drawing area. Tiled: side by
// side and one above the other (the texts small); stacked: on top of each
// other (every text as large as one profile alone shows it, and drawn).
void BM_RedrawTenThousandEntities(benchmark::State& state)
{
    const bool stacked = state.range(0) == 1;
    const acad::CommandLine profile = SampleProfile();
    const acad::Extents one = acad::ExtentsOf(profile.drawing());
    const std::size_t perCopy = profile.drawing().entities().size();
    const std::size_t copies = (10000 + perCopy - 1) / perCopy;
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(2.0 * static_cast<double>(copies))));
    acadui::DrawingScene scene;
    for (std::size_t k = 0; k < copies; ++k) {
        const double dx = stacked ? 0 : static_cast<double>(k % columns) * one.width() * 1.05;
        const double dy = stacked ? 0 : static_cast<double>(k / columns) * one.height() * 1.05;
        for (acad::Entity e : profile.drawing().entities()) {
            for (acad::Point& p : e.points) {
                p.x += dx;
                p.y += dy;
            }
            scene.add(e);
        }
    }
    const QSize size(1366, 560);
    acadui::ViewTransform view;
    view.fit(scene.extents(), size.width(), size.height(), 8);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        scene.paint(painter, view, size);
    }
    state.counters["entities"] = static_cast<double>(scene.size());
}
BENCHMARK(BM_RedrawTenThousandEntities)->ArgName("stacked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// AutoCAD LT running with the sample's profile drawn: a window opened on it
// and shown, up to its first paint.
void BM_OpenTheWindowOnTheSampleDrawing(benchmark::State& state)
{
    const auto sample = samplerun::Record();
    win::sim::TemporaryMachine machine;
    auto installed = acad::Installation::Install(acad::Release::LT98, {});
    win::ProcessInformation info;
    win::CreateProcess("\"" + installed->exePath() + "\"", 0, "", win::StartupInfo{}, &info);
    win::sim::RunPrograms();
    const auto instance = installed->lastInstance();
    for (const std::string& t : sample->transactions)
        instance->type(t);
    for (auto _ : state) {
        auto* window = new acadui::AcadWindow(instance);
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(instance->commandLine().drawing().entities().size());
}
BENCHMARK(BM_OpenTheWindowOnTheSampleDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("DISPLAY").isEmpty() && qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
