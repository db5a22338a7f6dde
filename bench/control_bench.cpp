// The AutoCAD control against the AutoCAD LT stand-in after the program has
// drawn into it: a pair of timer ticks (the command line read on both, the
// history on the second) costs as much after twenty profile drawings as with
// an empty history; and, with the desktop run from the program's event loop
// as kvt107 runs it, a pick that nobody answers and an idle control leave the
// processor free (the share of a core they use is the counter "cpu_percent").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "acad/install.h"
#include "acad/instance.h"
#include "acadcmd/channel.h"
#include "control/acad_idle.h"
#include "control/plotvane.h"
#include "control/window_utils.h"
#include "profiledraw/run.h"
#include "program/desktop_pump.h"
#include "support/processor_time.h"
#include "support/routes.h"
#include "win/process.h"
#include "win/sim.h"

namespace {

// The bytes of one profile drawing of the fifty-row route, every switch on.
std::vector<std::string> ProfileDrawing()
{
    const route::Model m = routetest::FiftyRowDrawing();
    const profiledraw::ScreenValues screen{"10", "100", "500"};
    const profiledraw::ProfileColours colours{1, 2, 3, 4, 5, 6, 0};
    const profiledraw::DrawContext ctx = profiledraw::MakeDrawContext(m, screen, colours, 33.0f);
    return acadcmd::EncodePieces(profiledraw::BuildProfileDrawing(ctx).pieces);
}

// A machine with AutoCAD LT 98 running, `drawings` profiles drawn into it
// over DDE as the program draws them, and a control attached to it with a
// handler on every event (as a control made through COM has).
class DrawnInto {
public:
    explicit DrawnInto(int drawings)
    {
        installed_ = acad::Installation::Install(acad::Release::LT98);
        control::InitAcadLibrary();
        control::StartPlotvaneClass();
        win::ProcessInformation info;
        win::CreateProcess("\"" + installed_->exePath() + "\"", 0, "", win::StartupInfo{}, &info);
        win::sim::RunPrograms();
        win::CloseHandle(info.process);
        win::CloseHandle(info.thread);
        instance_ = installed_->lastInstance();
        {
            acadcmd::AcadDdeChannel channel;
            channel.OpenDdeLink();
            const std::vector<std::string> drawing = ProfileDrawing();
            for (int i = 0; i < drawings; ++i)
                channel.deliver(drawing);
        }
        control_ = control::TPlotvane::Create();
        control_->AcadLoad(instance_->windows().mainFrame);
        using control::TPlotvane;
        control_->OnActiveChange = [](TPlotvane&, win::Hwnd, win::Hwnd, bool&) {};
        control_->OnAcadClose = [](TPlotvane&) {};
        control_->OnAcadCmdActive = [](TPlotvane&, bool) {};
        control_->OnAcadCmdChange = [](TPlotvane&, const std::string&, bool) {};
        control_->OnAcadCmdWait = [](TPlotvane&) {};
        control_->OnAcadDialog = [](TPlotvane&, win::Hwnd, const std::string&, const std::string&, bool&) {};
        control_->OnChildChange = [](TPlotvane&, win::Hwnd) {};
        control_->OnWaitMessage = [](TPlotvane&, const std::string&, bool) {};
        control_->OnProcessLoop = [](TPlotvane&, std::int32_t&) {};
        control_->OnTimer = [](TPlotvane&) {};
        tickPair();
    }
    ~DrawnInto()
    {
        control_->Destroy();
        control_.reset();
        control::EndPlotvaneClass();
        control::DoneAcadLibrary();
    }

    // Two periods of the control's timer, each followed by the host's pump.
    void tickPair()
    {
        for (int i = 0; i < 2; ++i) {
            win::sim::Advance(control_->TimerPeriod());
            control::PumpMessages();
        }
    }

    std::size_t historyBytes() const { return instance_->historyBytes().size(); }
    control::TPlotvane& control() { return *control_; }

private:
    win::sim::TemporaryMachine machine_;
    std::shared_ptr<acad::Installation> installed_;
    std::shared_ptr<acad::Instance> instance_;
    std::shared_ptr<control::TPlotvane> control_;
};

void BM_ControlTickPairAfterDrawings(benchmark::State& state)
{
    DrawnInto acad(static_cast<int>(state.range(0)));
    for (auto _ : state)
        acad.tickPair();
    state.counters["history_bytes"] = static_cast<double>(acad.historyBytes());
}
BENCHMARK(BM_ControlTickPairAfterDrawings)->ArgName("drawings")->Arg(0)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);


// Runs `work` with the desktop pump going, as in kvt107, and reports the
// share of a core the process used meanwhile.
template <typename Work>
void WithThePump(benchmark::State& state, Work work)
{
    for (auto _ : state) {
        kvt::StartDesktopPump();
        QElapsedTimer real;
        real.start();
        const double before = processortime::ProcessorMs();
        work();
        const double used = processortime::ProcessorMs() - before;
        const double realMs = static_cast<double>(real.elapsed());
        state.SetIterationTime(realMs / 1000.0);
        state.counters["cpu_percent"] = 100.0 * used / realMs;
        kvt::StopDesktopPump();
    }
}

// A pick of 20 s that nobody answers (the host gives it up then).
void BM_PickWaitAfterDrawings(benchmark::State& state)
{
    DrawnInto acad(static_cast<int>(state.range(0)));
    WithThePump(state, [&] {
        QTimer::singleShot(20000, [&] { acad.control().InterCancel(); });
        double x = 0, y = 0, z = 0;
        benchmark::DoNotOptimize(acad.control().GetPoint(false, x, y, z));
    });
}
BENCHMARK(BM_PickWaitAfterDrawings)->ArgName("drawings")->Arg(0)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Five seconds of the program waiting for its user, the control polling.
void BM_IdleAfterDrawings(benchmark::State& state)
{
    DrawnInto acad(static_cast<int>(state.range(0)));
    WithThePump(state, [] {
        QEventLoop idle;
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
    });
}
BENCHMARK(BM_IdleAfterDrawings)->ArgName("drawings")->Arg(0)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
