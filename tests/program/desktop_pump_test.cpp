// The simulated desktop run from the program's event loop: a timer of a
// window of the program's thread there fires as real time passes, and stops
// with the pump; inside a wait of the desktop (as a control's) the program's
// own events run, also when the wait runs inside a message the pump itself
// handles (a control's timer raising an event whose handler picks a point).
// The desktop's clock follows real time: a wait lasts as long in real time
// as on the desktop's clock and leaves the processor free, whether it pumps
// or not, and the pump never moves the clock ahead of real time. With
// nothing due the pump sleeps.
#include "program/desktop_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "support/case_names.h"
#include "support/processor_time.h"

#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace {

void runEventLoopFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class DesktopPump : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::WindowParams params;
        params.className = "PumpTest";
        params.visible = false;
        params.proc = [this](win::Hwnd h, win::UINT m, win::WParam w, win::LParam l) -> win::LResult {
            if (m == win::WM_TIMER)
                ++ticks;
            return win::DefWindowProc(h, m, w, l);
        };
        window = win::CreateWindow(params);
        ASSERT_NE(window, 0u);
        ASSERT_NE(win::SetTimer(window, 1, 20), 0u);
    }
    void TearDown() override { kvt::StopDesktopPump(); }

    win::sim::TemporaryMachine machine;
    win::Hwnd window = 0;
    int ticks = 0;
};

TEST_F(DesktopPump, TimersOfTheProgramsThreadFireAsRealTimePassesUntilItStops)
{
    runEventLoopFor(100);
    EXPECT_EQ(ticks, 0) << "nothing runs the desktop yet";
    kvt::StartDesktopPump();
    kvt::StartDesktopPump();
    EXPECT_TRUE(kvt::DesktopPumpRunning());
    runEventLoopFor(300);
    EXPECT_GT(ticks, 2);
    EXPECT_LT(ticks, 40) << "the desktop's clock follows real time";
    kvt::StopDesktopPump();
    EXPECT_FALSE(kvt::DesktopPumpRunning());
    const int stopped = ticks;
    runEventLoopFor(100);
    EXPECT_EQ(ticks, stopped);
}

TEST_F(DesktopPump, TheProgramsEventsRunInsideAWaitOfTheDesktop)
{
    bool ran = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { ran = true; });
    win::Msg m;
    win::PeekMessage(&m, 0, 0, 0, 0);
    EXPECT_FALSE(ran) << "not before the pump runs";
    kvt::StartDesktopPump();
    win::PeekMessage(&m, 0, 0, 0, 0);
    EXPECT_TRUE(ran);
    kvt::StopDesktopPump();
}

// A wait inside the pump's own round: the window's timer message, handled by
// the pump, waits (as a control's GetPoint does) for something only the
// program's events can bring.
TEST_F(DesktopPump, TheProgramsEventsRunInsideAWaitInsideAMessageThePumpHandles)
{
    bool answered = false;
    int waits = 0, roundsWaited = 0;
    win::WindowParams params;
    params.className = "PumpWaitTest";
    params.visible = false;
    params.proc = [&](win::Hwnd h, win::UINT m, win::WParam w, win::LParam l) -> win::LResult {
        if (m != win::WM_TIMER || w != 7)
            return win::DefWindowProc(h, m, w, l);
        win::KillTimer(h, 7);
        ++waits;
        QTimer::singleShot(0, QCoreApplication::instance(), [&] { answered = true; });
        win::Msg msg;
        for (roundsWaited = 0; !answered && roundsWaited < 1000; ++roundsWaited)
            win::PeekMessage(&msg, 0, 0, 0, 0);
        return 0;
    };
    const win::Hwnd waiter = win::CreateWindow(params);
    ASSERT_NE(waiter, 0u);
    ASSERT_NE(win::SetTimer(waiter, 7, 20), 0u);
    kvt::StartDesktopPump();
    QElapsedTimer t;
    t.start();
    while (waits == 0 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(waits, 1) << "the pump handled the timer";
    EXPECT_TRUE(answered);
    EXPECT_LT(roundsWaited, 1000) << "the wait ended by the program's event, not by its round limit";
}


std::uint64_t desktopMs() { return win::sim::Now(); }

// Runs the event loop until `done` or `limitMs` of real time.
void runEventLoopUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A wait as a control's: each round looks at the queue (where the program's
// events run) and pauses on the desktop's clock, until that clock has moved
// `ms` on or `stop` is set.
void waitOnTheDesktop(std::uint64_t ms, const bool* stop = nullptr, win::DWORD pause = 10)
{
    const std::uint64_t start = desktopMs();
    win::Msg msg;
    while (desktopMs() - start < ms && !(stop && *stop)) {
        win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE);
        win::Sleep(pause);
    }
}

// A timer of the program, every 20 ms, noting the longest time between two
// of its events while it runs.
struct ProgramTimer {
    ProgramTimer()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks;
            longestGapMs = std::max(longestGapMs, real.elapsed() - lastTick);
            lastTick = real.elapsed();
        });
        timer.start();
        real.start();
    }
    QTimer timer;
    QElapsedTimer real;
    int ticks = 0;
    qint64 lastTick = 0;
    qint64 longestGapMs = 0;
};

struct PacedWait {
    const char* name;
    // Inside a message the pump handles (a control's timer), else from an
    // event of the program (a button clicked).
    bool insideAPumpMessage;
};
using testcases::PrintTo;

const PacedWait kPacedWaits[] = {
    { "FromAnEventOfTheProgram", false },
    { "InsideAMessageThePumpHandles", true },
};

class DesktopPumpPacing : public DesktopPump, public ::testing::WithParamInterface<PacedWait> { };

INSTANTIATE_TEST_SUITE_P(Waits, DesktopPumpPacing, ::testing::ValuesIn(kPacedWaits),
    [](const ::testing::TestParamInfo<PacedWait>& info) { return info.param.name; });

TEST_P(DesktopPumpPacing, AWaitTakesAsLongInRealTimeAsOnTheDesktopsClockAndLeavesTheProcessorFree)
{
    constexpr std::uint64_t kWaitMs = 1000;
    bool waited = false;
    qint64 realMs = 0;
    double cpuMs = 0;
    int programTicks = 0;
    qint64 longestGapMs = 0;
    auto wait = [&] {
        ProgramTimer program;
        const double cpuBefore = processortime::ProcessorMs();
        waitOnTheDesktop(kWaitMs);
        cpuMs = processortime::ProcessorMs() - cpuBefore;
        realMs = program.real.elapsed();
        programTicks = program.ticks;
        longestGapMs = program.longestGapMs;
        waited = true;
    };
    QObject scope;  // no event of this test outlives it
    if (GetParam().insideAPumpMessage) {
        win::WindowParams params;
        params.className = "PumpPacedWaitTest";
        params.visible = false;
        params.proc = [&](win::Hwnd h, win::UINT m, win::WParam w, win::LParam l) -> win::LResult {
            if (m != win::WM_TIMER || w != 7)
                return win::DefWindowProc(h, m, w, l);
            win::KillTimer(h, 7);
            wait();
            return 0;
        };
        const win::Hwnd waiter = win::CreateWindow(params);
        ASSERT_NE(waiter, 0u);
        ASSERT_NE(win::SetTimer(waiter, 7, 20), 0u);
    } else {
        QTimer::singleShot(20, &scope, wait);
    }
    kvt::StartDesktopPump();
    runEventLoopUntil([&] { return waited; }, 10000);
    ASSERT_TRUE(waited);
    EXPECT_GE(realMs, 850) << "a second of the desktop's clock lasts about a second";
    EXPECT_LE(realMs, 4000);
    EXPECT_LT(cpuMs, realMs * 0.5) << "the wait sleeps instead of spinning (" << cpuMs << " ms of " << realMs << " ms)";
    EXPECT_GE(programTicks, 10) << "the program's timer runs on while the wait sleeps";
    EXPECT_LT(longestGapMs, 80) << "the program's events run between short sleeps";
}

// A wait whose rounds sleep for seconds at once: each sleep lasts its time in
// real time, the program's events run every few milliseconds meanwhile, and
// the wait sees the program's stop request at its next round.
TEST_F(DesktopPump, ALongSleepOfAWaitLastsItsTimeWithTheProgramsEventsRunning)
{
    bool stop = false, waited = false;
    qint64 realMs = 0, longestGapMs = 0, sincePumpStartMs = 0;
    std::uint64_t desktopMoved = 0;
    QObject scope;  // no event of this test outlives it
    QElapsedTimer sincePumpStart;
    const std::uint64_t started = desktopMs();
    QTimer::singleShot(10, &scope, [&] {
        QTimer::singleShot(300, &scope, [&] { stop = true; });
        ProgramTimer program;
        waitOnTheDesktop(60000, &stop, 3000);
        realMs = program.real.elapsed();
        desktopMoved = desktopMs() - started;
        sincePumpStartMs = sincePumpStart.elapsed();
        longestGapMs = program.longestGapMs;
        waited = true;
    });
    sincePumpStart.start();
    kvt::StartDesktopPump();
    runEventLoopUntil([&] { return waited; }, 10000);
    ASSERT_TRUE(waited);
    EXPECT_TRUE(stop);
    EXPECT_GE(realMs, 2900) << "the round's sleep of three seconds lasts three seconds";
    EXPECT_LT(realMs, 4500) << "the stop request ends the wait at its next round";
    EXPECT_LE(desktopMoved, static_cast<std::uint64_t>(sincePumpStartMs)) << "the desktop's clock never runs ahead";
    EXPECT_LT(longestGapMs, 70) << "the program's events run while it sleeps";
}

TEST_F(DesktopPump, ItsTickNeverMovesTheDesktopsClockAheadOfRealTime)
{
    QElapsedTimer real;
    real.start();
    const std::uint64_t started = desktopMs();
    kvt::StartDesktopPump();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const std::uint64_t moved = desktopMs() - started;
        ASSERT_LE(moved, static_cast<std::uint64_t>(real.elapsed()));
    }
    EXPECT_GT(desktopMs() - started, 150u) << "it follows real time";
}

// A wait started by an event of the program while another wait sleeps (a
// button pressed during a control's wait): it too lasts its time in real
// time, and the outer wait goes on after it.
TEST_F(DesktopPump, AWaitInsideAnotherWaitsSleepLastsItsTimeToo)
{
    qint64 innerMs = -1, outerMs = -1, sincePumpStartMs = 0;
    std::uint64_t desktopMoved = 0;
    QObject scope;  // no event of this test outlives it
    QElapsedTimer sincePumpStart;
    const std::uint64_t started = desktopMs();
    QTimer::singleShot(10, &scope, [&] {
        QTimer::singleShot(100, &scope, [&] {
            QElapsedTimer inner;
            inner.start();
            waitOnTheDesktop(400);
            innerMs = inner.elapsed();
        });
        QElapsedTimer outer;
        outer.start();
        waitOnTheDesktop(300);
        outerMs = outer.elapsed();
        desktopMoved = desktopMs() - started;
        sincePumpStartMs = sincePumpStart.elapsed();
    });
    sincePumpStart.start();
    kvt::StartDesktopPump();
    runEventLoopUntil([&] { return outerMs >= 0; }, 5000);
    EXPECT_GE(innerMs, 370) << "the inner wait lasts its time";
    EXPECT_GE(outerMs, innerMs) << "the outer wait ends after the inner one";
    EXPECT_LE(desktopMoved, static_cast<std::uint64_t>(sincePumpStartMs)) << "the desktop's clock never runs ahead";
}

// A wait that does not pump (a sleep of the program's thread, a wait for
// another program to be idle, as a delivery to AutoCAD makes): it lasts its
// time in real time, the desktop's clock does not run ahead of real time,
// and the timers of the program's thread fire right after it.
struct NonPumpingWait {
    const char* name;
    std::function<void(win::Handle hung)> wait;
};

const NonPumpingWait kNonPumpingWaits[] = {
    {"SleepOfTheProgram", [](win::Handle) { win::Sleep(600); }},
    {"WaitForAnotherProgramToBeIdle", [](win::Handle hung) { win::WaitForInputIdle(hung, 600); }},
};

class DesktopPumpNonPumpingWait : public DesktopPump, public ::testing::WithParamInterface<NonPumpingWait> {};

INSTANTIATE_TEST_SUITE_P(Waits, DesktopPumpNonPumpingWait, ::testing::ValuesIn(kNonPumpingWaits),
    [](const ::testing::TestParamInfo<NonPumpingWait>& info) { return info.param.name; });

TEST_P(DesktopPumpNonPumpingWait, LastsItsTimeInRealTimeAndTheTimersFireRightAfter)
{
    struct Hung : win::Program {
        void start(win::ProcessContext& self) override { self.busyFor(win::INFINITE); }
    };
    const win::ProcessInformation hung = win::sim::SpawnProgram(std::make_unique<Hung>());
    const std::uint64_t started = desktopMs();
    QElapsedTimer sincePumpStart;
    sincePumpStart.start();
    kvt::StartDesktopPump();
    runEventLoopFor(100);
    qint64 realMs = 0, sincePumpStartMs = 0;
    std::uint64_t desktopMoved = 0;
    bool waited = false;
    QObject scope;  // no event of this test outlives it
    QTimer::singleShot(0, &scope, [&] {
        QElapsedTimer real;
        real.start();
        GetParam().wait(hung.process);
        realMs = real.elapsed();
        desktopMoved = desktopMs() - started;
        sincePumpStartMs = sincePumpStart.elapsed();
        waited = true;
    });
    runEventLoopUntil([&] { return waited; }, 5000);
    ASSERT_TRUE(waited);
    EXPECT_GE(realMs, 570);
    EXPECT_LE(desktopMoved, static_cast<std::uint64_t>(sincePumpStartMs)) << "the desktop's clock never runs ahead";
    const int before = ticks;
    runEventLoopFor(150);
    EXPECT_GE(ticks - before, 4) << "the timer of 20 ms goes on at once";
}

// With nothing due on the desktop the pump sleeps; it looks when a timer of
// the program's thread falls due, and at once when something is queued.
TEST_F(DesktopPump, ItWakesOnlyWhenSomethingFallsDue)
{
    win::KillTimer(window, 1);
    kvt::StartDesktopPump();
    auto* timer = QCoreApplication::instance()->findChild<QTimer*>("kvtDesktopPump");
    ASSERT_NE(timer, nullptr);
    int wakes = 0;
    QObject::connect(timer, &QTimer::timeout, [&] { ++wakes; });
    runEventLoopFor(500);
    EXPECT_LE(wakes, 1) << "nothing is due";

    wakes = 0;
    ASSERT_NE(win::SetTimer(window, 1, 100), 0u);
    runEventLoopFor(520);
    EXPECT_GE(ticks, 4);
    EXPECT_LE(ticks, 6);
    EXPECT_LE(wakes, ticks + 2) << "once for each tick of the timer, not every few milliseconds";

    // A message posted from an event of the program is handled at once, not
    // at the timer's next tick.
    win::KillTimer(window, 1);
    int posted = 0;
    qint64 handledAfterMs = -1;
    QElapsedTimer sent;
    win::WindowParams params;
    params.className = "PumpPostTest";
    params.visible = false;
    params.proc = [&](win::Hwnd h, win::UINT m, win::WParam w, win::LParam l) -> win::LResult {
        if (m == win::WM_USER) {
            ++posted;
            handledAfterMs = sent.elapsed();
        }
        return win::DefWindowProc(h, m, w, l);
    };
    const win::Hwnd receiver = win::CreateWindow(params);
    QObject scope;
    QTimer::singleShot(50, &scope, [&] {
        sent.start();
        win::PostMessage(receiver, win::WM_USER, 0, 0);
    });
    runEventLoopFor(300);
    EXPECT_EQ(posted, 1);
    EXPECT_GE(handledAfterMs, 0);
    EXPECT_LT(handledAfterMs, 30);
}

// A program busy for longer than the pump's most at once: the desktop's
// clock moves on by that much only, then follows real time from there
// instead of catching up with the time the program was busy.
TEST_F(DesktopPump, AfterTheProgramWasBusyTheDesktopsClockDoesNotCatchUp)
{
    kvt::StartDesktopPump();
    runEventLoopFor(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::uint64_t before = desktopMs();
    QElapsedTimer real;
    real.start();
    runEventLoopFor(200);
    const std::uint64_t moved = desktopMs() - before;
    EXPECT_GT(moved, 200u) << "it moved on and follows real time";
    EXPECT_LE(moved, 200u + static_cast<std::uint64_t>(real.elapsed()));
}

}  // namespace
