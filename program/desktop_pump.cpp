#include "program/desktop_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>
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
// A wait of the desktop (a control's rounds) moves its clock on by itself.
// Where it has run ahead of real time, the program sleeps the difference in
// steps this long, with its events run between them, and for at most this
// long in one look at the queue, so that a wait sees its stop request soon.
constexpr qint64 kPaceStepMs = 4;
constexpr qint64 kMostPacedAtOnceMs = 100;

struct Pump {
    QTimer* timer = nullptr;
    // Real time since the pump started.
    QElapsedTimer clock;
    // The desktop's clock at the start of `clock`: base + clock.elapsed() is
    // where the desktop's clock should be now. Moved on when the program was
    // busy for longer than kMostAtOnceMs, so the desktop does not catch up.
    qint64 base = 0;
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

// How far the desktop's clock is ahead of real time (negative: behind).
qint64 ahead(const Pump& p) { return static_cast<qint64>(win::sim::Now()) - (p.base + p.clock.elapsed()); }

// Inside a wait: sleeps while the desktop's clock is ahead of real time, so
// that a wait of a minute takes a minute and leaves the processor free; not
// once the program's events have stopped the pump.
void keepPace(const Pump& p)
{
    QElapsedTimer slept;
    slept.start();
    for (qint64 a = ahead(p); p.timer && a > 0 && slept.elapsed() < kMostPacedAtOnceMs; a = ahead(p)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(a, kPaceStepMs)));
        forms::DoEvents();
    }
}

void tick()
{
    Pump& p = pump();
    if (p.inTick)
        return;
    p.inTick = true;
    // The desktop's clock moves up to real time, never past it; after a long
    // busy spell, by kMostAtOnceMs only.
    qint64 behind = -ahead(p);
    if (behind > kMostAtOnceMs) {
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
    p.base = static_cast<qint64>(win::sim::Now());
    p.timer->start();
    // Inside a control's wait the program's events run, also when the wait
    // runs inside a message the pump handles, and the wait keeps pace with
    // real time; not in the pump's own look at the queue, which the event
    // loop runs already.
    win::sim::SetHostEventHook([] {
        Pump& hooked = pump();
        if (std::exchange(hooked.ownPeek, false))
            return;
        forms::DoEvents();
        keepPace(hooked);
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
