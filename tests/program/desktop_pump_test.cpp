// The simulated desktop run from the program's event loop: a timer of a
// window of the program's thread there fires as real time passes, and stops
// with the pump; inside a wait of the desktop (as a control's) the program's
// own events run, also when the wait runs inside a message the pump itself
// handles (a control's timer raising an event whose handler picks a point).
#include "program/desktop_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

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

}  // namespace
