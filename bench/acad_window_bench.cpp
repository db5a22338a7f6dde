// What the user waits for in the AutoCAD stand-in's window: a frame of the
// drawing (at most 16 ms, a frame of the screen) at its extents and zoomed in
// ×16 and ×256, for the drawings a user makes (the sample route's profile
// drawn 20 times, which lands each time at the same place; 100 000 entities
// of it side by side) and for large drawings of one kind (100 000 lines,
// circles or texts); and opening the window on a drawing up to its first
// paint (at most 100 ms), on the sample's profile and on 100 000 entities.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "acad/commandline.h"
#include "acad/install.h"
#include "acad/instance.h"
#include "acad/ui/acad_window.h"
#include "acad/ui/drawing_scene.h"
#include "acad/ui/view_transform.h"
#include "runtime/numtext.h"
#include "standin/sample_run.h"
#include "win/process.h"
#include "win/sim.h"

namespace {

// A laptop screen's drawing area.
const QSize Screen(1366, 560);

// The sample route's profile as the stand-in draws it.
const acad::CommandLine& SampleProfile()
{
    static const acad::CommandLine line = [] {
        acad::CommandLine l;
        l.receiveAll(samplerun::Record()->transactions);
        return l;
    }();
    return line;
}

acad::Entity Moved(acad::Entity e, double dx, double dy)
{
    for (acad::Point& p : e.points) {
        p.x += dx;
        p.y += dy;
    }
    return e;
}

// Copies of the sample's profile up to `entities`: tiled, side by side and
// one above the other (the texts small), or stacked on top of each other
// (every text as large as one profile alone shows it, and drawn).
void AddSampleCopies(acadui::DrawingScene& scene, std::size_t entities, bool stacked)
{
    const acad::Drawing& profile = SampleProfile().drawing();
    const acad::Extents one = acad::ExtentsOf(profile);
    const std::size_t perCopy = profile.entities().size();
    const std::size_t copies = (entities + perCopy - 1) / perCopy;
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(2.0 * static_cast<double>(copies))));
    for (std::size_t k = 0; k < copies; ++k) {
        const double dx = stacked ? 0 : static_cast<double>(k % columns) * one.width() * 1.05;
        const double dy = stacked ? 0 : static_cast<double>(k / columns) * one.height() * 1.05;
        for (const acad::Entity& e : profile.entities())
            scene.add(Moved(e, dx, dy));
    }
}

// 100 000 entities of one kind (or lines, circles and texts in turn), one
// in each cell of a grid 400 cells wide and 250 high, cells 10 units on a
// side, placed, sized and coloured at random (the same each run): lines 2 to
// 15 units long at any angle, circles of radius 1 to 4.5, texts "No.<n>" in
// three heights from 1 to 2 units as a drawing has a few, most level, one in
// five upright and one in five at any angle. At the extents a cell is about
// two pixels: many entities are smaller than a pixel.
enum class Kinds { Lines, Circles, Texts, Mixed };

std::vector<acad::Entity> Grid(Kinds kinds)
{
    constexpr int Columns = 400, Rows = 250;
    constexpr double Cell = 10;
    std::mt19937 random(20240617);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<acad::Entity> out;
    out.reserve(Columns * Rows);
    for (int n = 0; n < Columns * Rows; ++n) {
        const double x = (n % Columns) * Cell + unit(random) * Cell, y = (n / Columns) * Cell + unit(random) * Cell;
        const Kinds kind = kinds == Kinds::Mixed ? static_cast<Kinds>(n % 3) : kinds;
        acad::Entity e;
        e.colourNumber = 1 + n % 7;
        e.colour = std::to_string(e.colourNumber);
        switch (kind) {
        case Kinds::Lines: {
            const double length = 2 + unit(random) * 13, angle = unit(random) * 2 * M_PI;
            e.kind = acad::Kind::Line;
            e.points = {{x, y, 0}, {x + length * std::cos(angle), y + length * std::sin(angle), 0}};
            break;
        }
        case Kinds::Circles:
            e.kind = acad::Kind::Circle;
            e.points = {{x, y, 0}};
            e.radius = 1 + unit(random) * 3.5;
            break;
        case Kinds::Texts:
        case Kinds::Mixed:
            e.kind = acad::Kind::Text;
            e.points = {{x - Cell / 2, y - Cell / 2, 0}};
            e.height = 1 + 0.5 * (n / 3 % 3);
            e.angle = n % 5 == 0 ? 90 : n % 5 == 1 ? unit(random) * 360 : 0;
            e.text = "No." + std::to_string(n);
            break;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// The scenes, each made once.
enum class Scene { SampleStacked20, SampleTiled100k, Lines100k, Circles100k, Texts100k };

const acadui::DrawingScene& SceneOf(Scene which)
{
    static std::map<Scene, std::unique_ptr<acadui::DrawingScene>> made;
    auto& scene = made[which];
    if (scene)
        return *scene;
    scene = std::make_unique<acadui::DrawingScene>();
    switch (which) {
    case Scene::SampleStacked20:
        AddSampleCopies(*scene, 20 * SampleProfile().drawing().entities().size(), true);
        break;
    case Scene::SampleTiled100k:
        AddSampleCopies(*scene, 100000, false);
        break;
    case Scene::Lines100k:
    case Scene::Circles100k:
    case Scene::Texts100k: {
        const Kinds kinds = which == Scene::Lines100k ? Kinds::Lines : which == Scene::Circles100k ? Kinds::Circles : Kinds::Texts;
        for (const acad::Entity& e : Grid(kinds))
            scene->add(e);
        break;
    }
    }
    return *scene;
}

// Where a scene is zoomed in about: the middle of the sample's band table
// (its texts), the middle of the drawing otherwise.
acad::Point ZoomCentre(Scene which, const acadui::DrawingScene& scene)
{
    const acad::Extents& all = scene.extents();
    if (which == Scene::SampleStacked20) {
        acad::Extents texts;
        for (const acad::Entity& e : SampleProfile().drawing().entities())
            if (e.kind == acad::Kind::Text)
                texts.add(acad::ExtentsOf(e));
        return {(texts.min.x + texts.max.x) / 2, (texts.min.y + texts.max.y) / 2, 0};
    }
    return {(all.min.x + all.max.x) / 2, (all.min.y + all.max.y) / 2, 0};
}

// One frame of a scene, zoomed to its extents and then in by `zoom`.
void BM_Frame(benchmark::State& state, Scene which, double zoom)
{
    const acadui::DrawingScene& scene = SceneOf(which);
    acadui::ViewTransform view;
    view.fit(scene.extents(), Screen.width(), Screen.height(), 8);
    if (zoom != 1) {
        const acadui::ScreenPoint at = view.toScreen(ZoomCentre(which, scene));
        view.pan(Screen.width() / 2.0 - at.x, Screen.height() / 2.0 - at.y);
        view.zoomAbout({Screen.width() / 2.0, Screen.height() / 2.0}, zoom);
    }
    QImage image(Screen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        scene.paint(painter, view, Screen);
    }
    state.counters["entities"] = static_cast<double>(scene.size());
}

void RegisterFrames()
{
    const std::pair<Scene, const char*> scenes[] = {{Scene::SampleStacked20, "sample_stacked_x20"},
                                                    {Scene::SampleTiled100k, "sample_tiled_100k"},
                                                    {Scene::Lines100k, "lines_100k"},
                                                    {Scene::Circles100k, "circles_100k"},
                                                    {Scene::Texts100k, "texts_100k"}};
    const std::pair<double, const char*> zooms[] = {{1, "extents"}, {16, "x16"}, {256, "x256"}};
    for (const auto& [scene, sceneName] : scenes)
        for (const auto& [zoom, zoomName] : zooms)
            benchmark::RegisterBenchmark((std::string("BM_Frame/") + sceneName + "/" + zoomName).c_str(),
                                         [scene, zoom](benchmark::State& s) { BM_Frame(s, scene, zoom); })
                ->Unit(benchmark::kMillisecond);
}

// At least 10 000 entities: copies of the sample's profile, tiled or
// stacked, the whole zoomed to its extents.
void BM_RedrawTenThousandEntities(benchmark::State& state)
{
    acadui::DrawingScene scene;
    AddSampleCopies(scene, 10000, state.range(0) == 1);
    acadui::ViewTransform view;
    view.fit(scene.extents(), Screen.width(), Screen.height(), 8);
    QImage image(Screen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        scene.paint(painter, view, Screen);
    }
    state.counters["entities"] = static_cast<double>(scene.size());
}
BENCHMARK(BM_RedrawTenThousandEntities)->ArgName("stacked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The command text that draws an entity of the grid.
std::string CommandOf(const acad::Entity& e)
{
    auto n = [](double v) { return rt::GeneralText(v); };
    auto at = [&](const acad::Point& p) { return n(p.x) + "," + n(p.y); };
    switch (e.kind) {
    case acad::Kind::Circle:
        return "_color " + e.colour + "\rCIRCLE " + at(e.points[0]) + " " + n(e.radius) + "\r";
    case acad::Kind::Text:
        return "_color " + e.colour + "\rDTEXT " + at(e.points[0]) + " " + n(e.height) + " " + n(e.angle) + " " +
               e.text + "\r\r";
    default:
        return "_color " + e.colour + "\rLINE " + at(e.points[0]) + " " + at(e.points[1]) + " \r";
    }
}

// AutoCAD LT running with a drawing made: a window opened on it and shown,
// up to its first paint. The drawing: the sample's profile (0), or 100 000
// lines, circles and texts (1).
void BM_OpenTheWindow(benchmark::State& state)
{
    const auto sample = samplerun::Record();
    win::sim::TemporaryMachine machine;
    auto installed = acad::Installation::Install(acad::Release::LT98, {});
    win::ProcessInformation info;
    win::CreateProcess("\"" + installed->exePath() + "\"", 0, "", win::StartupInfo{}, &info);
    win::sim::RunPrograms();
    const auto instance = installed->lastInstance();
    if (state.range(0) == 0) {
        for (const std::string& t : sample->transactions)
            instance->type(t);
    } else {
        for (const acad::Entity& e : Grid(Kinds::Mixed))
            instance->type(CommandOf(e));
    }
    // The history as the AutoCAD control reads it while it draws (written
    // out the first time it is read, which is no part of the window).
    benchmark::DoNotOptimize(instance->commandLine().historyText());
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
BENCHMARK(BM_OpenTheWindow)->ArgName("entities_100k")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("DISPLAY").isEmpty() && qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterFrames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
