// What the user waits for in the main window: opening a 50-row workbook
// through the menu to a filled input grid, and the start to the main window.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "forms/form.h"
#include "forms/grid.h"
#include "forms/services.h"
#include "mainwindow/startup.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/親画面.h"
#include "route/model.h"
#include "sample_route.h"
#include "workbook/workbook.h"
#include "program/program.h"

namespace {

namespace fs = std::filesystem;

fs::path fiftyRowWorkbook()
{
    static const fs::path path = [] {
        fs::path p = fs::temp_directory_path() / "kvt_bench_route50.xlsx";
        samples::MakeSampleWorkbook(50)->saveAs(p);
        return p;
    }();
    return path;
}

// The program started afresh; its dialogs answered by `ui` when given.
void startProgram(forms::UiService* ui = nullptr)
{
    kvt::program().reset();
    kvt::program().setUi(ui);
    mainwindow::Main();
}

void BM_StartToMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        startProgram();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StartToMainWindow)->Unit(benchmark::kMillisecond);

void BM_OpenFiftyRowWorkbookToFilledGrid(benchmark::State& state)
{
    const fs::path file = fiftyRowWorkbook();
    forms::ScopedScriptedUi scripted;
    for (auto _ : state) {
        state.PauseTiming();
        startProgram(&scripted.ui);
        state.ResumeTiming();
        scripted.ui.files.push_back(file.string());
        forms::get<親画面>().menuItem(QStringLiteral("f1(1)"))->trigger();
        QCoreApplication::processEvents();
        if (forms::get<入出力画面>().グリッド->Rows() != 51)
            state.SkipWithError("the grid is not filled");
    }
}
BENCHMARK(BM_OpenFiftyRowWorkbookToFilledGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The whole start as the user sees it: the application, the model, the
    // main window shown and painted once.
    const auto begin = std::chrono::steady_clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mainwindow::Main();
    QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("start of the program to the main window: %.1f ms\n", ms);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms::unloadAll();
    return 0;
}
