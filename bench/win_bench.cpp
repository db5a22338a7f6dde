// The simulated desktop's costs on the paths the control library takes on
// every wait and every timer tick: a pump over an empty queue, and a sent
// message, to a window of the host and to a window of another program.

#include <benchmark/benchmark.h>

#include <memory>

#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace {

win::LResult answer(win::Hwnd, win::UINT message, win::WParam, win::LParam) { return message == win::WM_USER; }

win::Hwnd hostWindow()
{
    win::WindowParams p;
    p.className = "Bench";
    p.proc = answer;
    return win::CreateWindow(p);
}

// Another program with one window, as the control talks to AutoCAD.
class Other : public win::Program {
public:
    void start(win::ProcessContext&) override
    {
        win::WindowParams p;
        p.className = "BenchOther";
        p.proc = answer;
        win::CreateWindow(p);
    }
};

void PumpEmptyQueue(benchmark::State& state)
{
    win::sim::ResetDesktop();
    hostWindow();
    if (state.range(0))
        win::sim::SpawnProgram(std::make_unique<Other>());
    win::sim::RunPrograms();
    win::Msg m;
    for (auto _ : state)
        benchmark::DoNotOptimize(win::PeekMessage(&m, 0, 0, 0, win::PM_REMOVE));
    win::sim::ResetDesktop();
}
BENCHMARK(PumpEmptyQueue)->ArgName("programs")->Arg(0)->Arg(1);

void SendMessageToHostWindow(benchmark::State& state)
{
    win::sim::ResetDesktop();
    win::Hwnd h = hostWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(win::SendMessage(h, win::WM_USER, 0, 0));
    win::sim::ResetDesktop();
}
BENCHMARK(SendMessageToHostWindow);

void SendMessageToAnotherProgram(benchmark::State& state)
{
    win::sim::ResetDesktop();
    win::sim::SpawnProgram(std::make_unique<Other>());
    win::sim::RunPrograms();
    win::Hwnd h = win::FindWindow("BenchOther", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(win::SendMessage(h, win::WM_USER, 0, 0));
    win::sim::ResetDesktop();
}
BENCHMARK(SendMessageToAnotherProgram);

}  // namespace

BENCHMARK_MAIN();
