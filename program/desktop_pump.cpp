#include "program/desktop_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include "forms/form.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace kvt {

namespace {

// A look at the desktop that comes later than planned by more than this (the
// program was busy and its event loop did not run) moves the desktop's clock
// on by this much only, so the desktop does not jump ahead.
constexpr qint64 kMostAtOnceMs = 200;
// The pump's looks at the desktop inside a wait run the program's events,
// unless they ran this recently (the wait's sleep runs them too).
constexpr qint64 kEventsAgainMs = 2;

struct Pump {
    // Fires (once) when something on the desktop falls due.
    QTimer* timer = nullptr;
    // Ends the pacer's sleep when real time has come where the desktop's
    // clock is to go.
    QTimer* wake = nullptr;
    // Real time since the pump started.
    QElapsedTimer clock;
    // The desktop's clock at the start of `clock`: base + clock.elapsed() is
    // where the desktop's clock should be now. Moved on when the program was
    // busy for longer than kMostAtOnceMs, so the desktop does not catch up.
    qint64 base = 0;
    // When (on `clock`) the timer is to fire; -1 when nothing is due.
    qint64 plannedAt = -1;
    bool inTick = false;
    // The pump's own look at the queue, which the event loop runs already:
    // the host hook it calls first lets no events run. Every later call of
    // the hook comes from a wait inside a message (a control's wait, a
    // point being picked, runs for as long as the user takes), and the
    // program's events run there.
    bool ownPeek = false;
    // Since the program's events last ran inside a wait.
    QElapsedTimer eventsRun;
};

Pump& pump()
{
    static Pump p;
    return p;
}

// Where the desktop's clock should be now.
qint64 realNow(const Pump& p) { return p.base + p.clock.elapsed(); }

bool nextMessage(Pump& p, win::Msg& m)
{
    p.ownPeek = true;
    bool got = false;
    try {
        got = win::PeekMessage(&m, 0, 0, 0, win::PM_REMOVE);
    } catch (...) {
        p.ownPeek = false;
        throw;
    }
    p.ownPeek = false;
    return got;
}

// Sets the timer for the next moment something on the desktop falls due;
// with nothing due the pump sleeps until something new is queued.
void arm(Pump& p)
{
    if (!p.timer)
        return;
    const std::optional<std::uint64_t> due = win::sim::NextDueTime();
    if (!due) {
        p.timer->stop();
        p.plannedAt = -1;
        return;
    }
    const qint64 delay = std::clamp<qint64>(static_cast<qint64>(*due) - realNow(p), 0, INT_MAX);
    p.plannedAt = p.clock.elapsed() + delay;
    p.timer->start(static_cast<int>(delay));
}

void tick()
{
    Pump& p = pump();
    if (p.inTick)
        return;
    p.inTick = true;
    // The desktop's clock moves up to real time, never past it; after a
    // long busy spell of the program, by kMostAtOnceMs only.
    const qint64 late = p.plannedAt < 0 ? 0 : p.clock.elapsed() - p.plannedAt;
    qint64 behind = realNow(p) - static_cast<qint64>(win::sim::Now());
    if (late > kMostAtOnceMs && behind > kMostAtOnceMs) {
        p.base -= behind - kMostAtOnceMs;
        behind = kMostAtOnceMs;
    }
    try {
        if (behind > 0)
            win::sim::Advance(static_cast<std::uint32_t>(behind));
        win::Msg m;
        while (nextMessage(p, m)) {
            win::TranslateMessage(&m);
            win::DispatchMessage(&m);
        }
    } catch (...) {
        // A message's handler tells its own failures; the pump goes on.
    }
    p.inTick = false;
    arm(p);
}

// Something new on the desktop: look at once, unless a look is due already
// or running (it sets the timer again when it ends).
void wakeUp()
{
    Pump& p = pump();
    if (!p.timer || p.inTick || (p.plannedAt >= 0 && p.plannedAt <= p.clock.elapsed()))
        return;
    p.plannedAt = p.clock.elapsed();
    p.timer->start(0);
}

// A wait of the desktop moves its clock on to `until`: the program sleeps
// until real time has come that far, its events running meanwhile, so that
// a wait lasts as long in real time as on the desktop's clock and leaves the
// processor free.
void pace(std::uint64_t until)
{
    Pump& p = pump();
    for (qint64 ahead = static_cast<qint64>(until) - realNow(p); p.wake && ahead > 0;
         ahead = static_cast<qint64>(until) - realNow(p)) {
        p.wake->start(static_cast<int>(std::min<qint64>(ahead, INT_MAX)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        p.eventsRun.start();
    }
}

}  // namespace

void StartDesktopPump()
{
    Pump& p = pump();
    if (p.timer || !QCoreApplication::instance())
        return;
    p.timer = new QTimer(QCoreApplication::instance());
    p.timer->setObjectName("kvtDesktopPump");
    p.timer->setSingleShot(true);
    p.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(p.timer, &QTimer::timeout, p.timer, [] { tick(); });
    p.wake = new QTimer(QCoreApplication::instance());
    p.wake->setSingleShot(true);
    p.wake->setTimerType(Qt::PreciseTimer);
    p.clock.start();
    p.base = static_cast<qint64>(win::sim::Now());
    p.plannedAt = -1;
    // Inside a control's wait the program's events run, also when the wait
    // runs inside a message the pump handles; not in the pump's own look at
    // the queue, which the event loop runs already, nor right after the
    // wait's sleep has run them.
    win::sim::SetHostEventHook([] {
        Pump& hooked = pump();
        if (std::exchange(hooked.ownPeek, false))
            return;
        if (hooked.eventsRun.isValid() && hooked.eventsRun.elapsed() < kEventsAgainMs)
            return;
        forms::DoEvents();
        hooked.eventsRun.start();
    });
    win::sim::SetClockPacer(pace);
    win::sim::SetWakeHook(wakeUp);
    // While a registration waits for the machine's registry that another
    // program holds, the program's events run between its tries (the
    // registry never runs them from inside themselves).
    win::sim::SetRegistryWaitHook([] { forms::DoEvents(); });
    arm(p);
}

void StopDesktopPump()
{
    Pump& p = pump();
    if (!p.timer)
        return;
    win::sim::SetHostEventHook(nullptr);
    win::sim::SetRegistryWaitHook(nullptr);
    win::sim::SetClockPacer(nullptr);
    win::sim::SetWakeHook(nullptr);
    p.timer->stop();
    p.timer->deleteLater();
    p.timer = nullptr;
    p.wake->stop();
    p.wake->deleteLater();
    p.wake = nullptr;
    p.plannedAt = -1;
}

bool DesktopPumpRunning() { return pump().timer != nullptr; }

}  // namespace kvt
