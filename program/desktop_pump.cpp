#include "program/desktop_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "forms/form.h"
#include "win/process.h"
#include "win/sim.h"
#include "win/window.h"

namespace kvt {

namespace {

constexpr int kPeriodMs = 10;
// At most this much virtual time at once: a program that was busy for long
// does not make the desktop jump ahead.
constexpr qint64 kMostAtOnceMs = 200;

struct Pump {
    QTimer* timer = nullptr;
    QElapsedTimer clock;
    bool inTick = false;
    // The pump's own look at the queue, which the event loop runs already:
    // the host hook it calls first lets no events run. Every later call of
    // the hook comes from a wait inside a message (a control's wait, a
    // point being picked, runs for as long as the user takes), and the
    // program's events run there.
    bool ownPeek = false;
};

Pump& pump()
{
    static Pump p;
    return p;
}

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

void tick()
{
    Pump& p = pump();
    if (p.inTick)
        return;
    p.inTick = true;
    const qint64 elapsed = std::min(p.clock.restart(), kMostAtOnceMs);
    try {
        if (elapsed > 0)
            win::sim::Advance(static_cast<std::uint32_t>(elapsed));
        win::Msg m;
        while (nextMessage(p, m)) {
            win::TranslateMessage(&m);
            win::DispatchMessage(&m);
        }
    } catch (...) {
        // A message's handler tells its own failures; the pump goes on.
    }
    p.inTick = false;
}

}  // namespace

void StartDesktopPump()
{
    Pump& p = pump();
    if (p.timer || !QCoreApplication::instance())
        return;
    p.timer = new QTimer(QCoreApplication::instance());
    p.timer->setInterval(kPeriodMs);
    QObject::connect(p.timer, &QTimer::timeout, p.timer, [] { tick(); });
    p.clock.start();
    p.timer->start();
    // Inside a control's wait the program's events run, also when the wait
    // runs inside a message the pump handles; not in the pump's own look at
    // the queue, which the event loop runs already.
    win::sim::SetHostEventHook([] {
        if (!std::exchange(pump().ownPeek, false))
            forms::DoEvents();
    });
}

void StopDesktopPump()
{
    Pump& p = pump();
    if (!p.timer)
        return;
    win::sim::SetHostEventHook(nullptr);
    p.timer->stop();
    p.timer->deleteLater();
    p.timer = nullptr;
}

bool DesktopPumpRunning() { return pump().timer != nullptr; }

}  // namespace kvt
