// The simulated desktop run from the program's event loop: a timer of a
// window of the program's thread there fires as real time passes, and stops
// with the pump; inside a wait of the desktop (as a control's) the program's
// own events run, also when the wait runs inside a message the pump itself
// handles (a control's timer raising an event whose handler picks a point).
// The desktop's clock follows real time: a wait lasts as long in real time
// as on the desktop's clock and leaves the processor free, whether it pumps
// or not, and the pump never moves the clock ahead of real time. With
// nothing due the pump sleeps.
//
// The tests hold on a busy machine: they bound what the pump promises (the
// order in which things happen, that the desktop's clock is never ahead of
// real time, the processor time a wait takes), never how soon the machine
// gets round to running it. A limit of real time only ends a test that a
// fault would keep waiting.
#include "program/desktop_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/processor_time.h"

#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace {

// Ends a loop that only a fault keeps going, however busy the machine.
constexpr int kLimitMs = 30000;

std::uint64_t desktopMs() { return win::sim::Now(); }

// Real time, in whole milliseconds rounded up: a bound on what the pump,
// whose clock started earlier and counts whole milliseconds, can count in
// the same span.
qint64 msRoundedUp(const QElapsedTimer& t) { return (t.nsecsElapsed() + 999999) / 1000000; }

void runEventLoopFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until `done` or `limitMs` of real time.
void runEventLoopUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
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
    QElapsedTimer real;
    real.start();
    kvt::StartDesktopPump();
    kvt::StartDesktopPump();
    EXPECT_TRUE(kvt::DesktopPumpRunning());
    runEventLoopUntil([&] { return ticks >= 3; }, kLimitMs);
    const qint64 realMs = real.elapsed();
    EXPECT_GE(ticks, 3) << "the timer fires";
    // The timer of 20 ms was set where the pump starts the desktop's clock;
    // its ticks come at least 20 ms apart on that clock, which never runs
    // ahead of real time.
    EXPECT_LE(ticks * 20, realMs) << "the desktop's clock follows real time";
    kvt::StopDesktopPump();
    EXPECT_FALSE(kvt::DesktopPumpRunning());
    const int stopped = ticks;
    runEventLoopFor(100);
    EXPECT_EQ(ticks, stopped);
}

TEST_F(DesktopPump, TheProgramsEventsRunInsideAWaitOfTheDesktop)
{
    bool ran = false;
    QObject scope;  // no event of this test outlives it
    QTimer::singleShot(0, &scope, [&] { ran = true; });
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
    QObject scope;  // no event of this test outlives it
    win::WindowParams params;
    params.className = "PumpWaitTest";
    params.visible = false;
    params.proc = [&](win::Hwnd h, win::UINT m, win::WParam w, win::LParam l) -> win::LResult {
        if (m != win::WM_TIMER || w != 7)
            return win::DefWindowProc(h, m, w, l);
        win::KillTimer(h, 7);
        ++waits;
        QTimer::singleShot(0, &scope, [&] { answered = true; });
        win::Msg msg;
        for (roundsWaited = 0; !answered && roundsWaited < 1000; ++roundsWaited)
            win::PeekMessage(&msg, 0, 0, 0, 0);
        return 0;
    };
    const win::Hwnd waiter = win::CreateWindow(params);
    ASSERT_NE(waiter, 0u);
    ASSERT_NE(win::SetTimer(waiter, 7, 20), 0u);
    kvt::StartDesktopPump();
    runEventLoopUntil([&] { return waits > 0; }, kLimitMs);
    ASSERT_EQ(waits, 1) << "the pump handled the timer";
    EXPECT_TRUE(answered);
    EXPECT_LT(roundsWaited, 1000) << "the wait ended by the program's event, not by its round limit";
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

// A timer of the program, every 20 ms, noting where the desktop's clock
// stood at each of its events while it runs.
struct ProgramTimer {
    ProgramTimer()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { at.push_back(desktopMs()); });
        timer.start();
        real.start();
    }
    QTimer timer;
    QElapsedTimer real;
    std::vector<std::uint64_t> at;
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
    qint64 realMs = 0, sincePumpStartMs = 0;
    double cpuMs = 0;
    std::uint64_t waitStart = 0, desktopMoved = 0;
    std::vector<std::uint64_t> programTicks;
    QElapsedTimer sincePumpStart;
    const std::uint64_t started = desktopMs();
    auto wait = [&] {
        ProgramTimer program;
        waitStart = desktopMs();
        const double cpuBefore = processortime::ProcessorMs();
        waitOnTheDesktop(kWaitMs);
        cpuMs = processortime::ProcessorMs() - cpuBefore;
        realMs = program.real.elapsed();
        desktopMoved = desktopMs() - started;
        sincePumpStartMs = sincePumpStart.elapsed();
        programTicks = program.at;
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
    sincePumpStart.start();
    kvt::StartDesktopPump();
    runEventLoopUntil([&] { return waited; }, kLimitMs);
    ASSERT_TRUE(waited);
    EXPECT_LE(desktopMoved, static_cast<std::uint64_t>(sincePumpStartMs))
        << "a second of the desktop's clock lasts a second at least: the clock never runs ahead";
    EXPECT_LT(cpuMs, realMs * 0.5) << "the wait sleeps instead of spinning (" << cpuMs << " ms of " << realMs << " ms)";
    // The program's timer runs on while the wait sleeps: in the first half of
    // the wait on the desktop's clock, and again in the second.
    ASSERT_GE(programTicks.size(), 2u) << "the program's timer runs on while the wait sleeps";
    EXPECT_LT(programTicks.front(), waitStart + kWaitMs / 2) << "the program's events run from the wait's start";
    EXPECT_GE(programTicks.back(), waitStart + kWaitMs / 2) << "and on to its end";
}

// A wait whose rounds sleep for seconds at once: each sleep lasts its time in
// real time, the program's events run meanwhile, and the wait sees the
// program's stop request at its next round.
TEST_F(DesktopPump, ALongSleepOfAWaitLastsItsTimeWithTheProgramsEventsRunning)
{
    bool stop = false, waited = false;
    qint64 sincePumpStartMs = 0;
    std::uint64_t waitStart = 0, stoppedAt = 0, waitEnd = 0;
    std::size_t programTicks = 0;
    QObject scope;  // no event of this test outlives it
    QElapsedTimer sincePumpStart;
    const std::uint64_t started = desktopMs();
    QTimer::singleShot(10, &scope, [&] {
        QTimer::singleShot(300, &scope, [&] {
            stop = true;
            stoppedAt = desktopMs();
        });
        ProgramTimer program;
        waitStart = desktopMs();
        waitOnTheDesktop(60000, &stop, 3000);
        waitEnd = desktopMs();
        sincePumpStartMs = sincePumpStart.elapsed();
        programTicks = program.at.size();
        waited = true;
    });
    sincePumpStart.start();
    kvt::StartDesktopPump();
    runEventLoopUntil([&] { return waited; }, kLimitMs);
    ASSERT_TRUE(waited);
    EXPECT_TRUE(stop);
    EXPECT_LT(stoppedAt, waitStart + 3000) << "the program's events run while it sleeps: the stop request came inside "
                                              "its first sleep";
    EXPECT_GE(programTicks, 2u) << "the program's timer runs on while it sleeps";
    EXPECT_GE(waitEnd - waitStart, 3000u) << "the round's sleep of three seconds";
    EXPECT_LT(waitEnd - waitStart, 6000u) << "the stop request ends the wait at its next round";
    EXPECT_LE(waitEnd - started, static_cast<std::uint64_t>(sincePumpStartMs))
        << "the sleep lasts its three seconds in real time: the desktop's clock never runs ahead";
}

TEST_F(DesktopPump, ItsTickNeverMovesTheDesktopsClockAheadOfRealTime)
{
    QElapsedTimer real;
    real.start();
    const std::uint64_t started = desktopMs();
    kvt::StartDesktopPump();
    QElapsedTimer t;
    t.start();
    // For 300 ms at least, and until the clock has moved 150 ms on.
    while ((t.elapsed() < 300 || desktopMs() - started <= 150) && t.elapsed() < kLimitMs) {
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
    bool innerEnded = false, outerEnded = false, innerEndedFirst = false;
    qint64 innerEndMs = 0, outerEndMs = 0;
    std::uint64_t innerStart = 0, innerEnd = 0, outerEnd = 0;
    QObject scope;  // no event of this test outlives it
    QElapsedTimer sincePumpStart;
    const std::uint64_t started = desktopMs();
    QTimer::singleShot(10, &scope, [&] {
        QTimer::singleShot(100, &scope, [&] {
            innerStart = desktopMs();
            waitOnTheDesktop(400);
            innerEnd = desktopMs();
            innerEndMs = sincePumpStart.elapsed();
            innerEnded = true;
        });
        waitOnTheDesktop(300);
        outerEnd = desktopMs();
        outerEndMs = sincePumpStart.elapsed();
        innerEndedFirst = innerEnded;
        outerEnded = true;
    });
    sincePumpStart.start();
    kvt::StartDesktopPump();
    runEventLoopUntil([&] { return outerEnded; }, kLimitMs);
    ASSERT_TRUE(outerEnded);
    ASSERT_TRUE(innerEndedFirst) << "the outer wait ends after the inner one";
    EXPECT_GE(innerEnd - innerStart, 400u);
    EXPECT_LE(innerEnd - started, static_cast<std::uint64_t>(innerEndMs))
        << "the inner wait lasts its time in real time: the desktop's clock never runs ahead";
    EXPECT_LE(outerEnd - started, static_cast<std::uint64_t>(outerEndMs)) << "nor after the outer one";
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
    qint64 sincePumpStartMs = 0;
    std::uint64_t waitMoved = 0, desktopMoved = 0;
    bool waited = false;
    QObject scope;  // no event of this test outlives it
    QTimer::singleShot(0, &scope, [&] {
        const std::uint64_t from = desktopMs();
        GetParam().wait(hung.process);
        waitMoved = desktopMs() - from;
        desktopMoved = desktopMs() - started;
        sincePumpStartMs = sincePumpStart.elapsed();
        waited = true;
    });
    runEventLoopUntil([&] { return waited; }, kLimitMs);
    ASSERT_TRUE(waited);
    EXPECT_GE(waitMoved, 600u);
    EXPECT_LE(desktopMoved, static_cast<std::uint64_t>(sincePumpStartMs))
        << "the wait lasts its time in real time: the desktop's clock never runs ahead";
    // With the desktop's clock not ahead, the timer is due at once.
    const int before = ticks;
    runEventLoopUntil([&] { return ticks - before >= 4; }, kLimitMs);
    EXPECT_GE(ticks - before, 4) << "the timer of 20 ms goes on after it";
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
    QElapsedTimer real;
    real.start();
    ASSERT_NE(win::SetTimer(window, 1, 100), 0u);
    runEventLoopUntil([&] { return ticks >= 4; }, kLimitMs);
    runEventLoopFor(100);
    EXPECT_GE(ticks, 4);
    EXPECT_LE(wakes, ticks + 2) << "once for each tick of the timer, not every few milliseconds";
    // The first tick is due at once (the desktop's clock stood still while
    // nothing was due), the others 100 ms apart on a clock that never runs
    // ahead of real time.
    EXPECT_LE((ticks - 1) * 100, msRoundedUp(real)) << "not before their time";

    // A message posted from an event of the program is handled at once, not
    // at the timer's next tick: the timer now ticks every 5 s.
    ASSERT_NE(win::SetTimer(window, 1, 5000), 0u);
    const std::uint64_t nextTick = desktopMs() + 5000;
    int posted = 0;
    std::uint64_t handledAt = 0;
    win::WindowParams params;
    params.className = "PumpPostTest";
    params.visible = false;
    params.proc = [&](win::Hwnd h, win::UINT m, win::WParam w, win::LParam l) -> win::LResult {
        if (m == win::WM_USER) {
            ++posted;
            handledAt = desktopMs();
        }
        return win::DefWindowProc(h, m, w, l);
    };
    const win::Hwnd receiver = win::CreateWindow(params);
    QObject scope;
    QTimer::singleShot(50, &scope, [&] { win::PostMessage(receiver, win::WM_USER, 0, 0); });
    runEventLoopUntil([&] { return posted > 0; }, kLimitMs);
    runEventLoopFor(50);
    EXPECT_EQ(posted, 1);
    EXPECT_LT(handledAt, nextTick) << "handled before the timer's next tick is due";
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
    // For 200 ms at least, and until the clock has moved on past the 200 ms
    // it moves at once.
    QElapsedTimer t;
    t.start();
    while ((t.elapsed() < 200 || desktopMs() - before <= 200) && t.elapsed() < kLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // 200 ms at once, then as much as real time since.
        ASSERT_LE(desktopMs() - before, 200u + static_cast<std::uint64_t>(msRoundedUp(real)))
            << "the desktop's clock does not catch up with the time the program was busy";
    }
    EXPECT_GT(desktopMs() - before, 200u) << "it moved on and follows real time";
}

}  // namespace
