#pragma once
// The program's event loop as a test plays it on the simulated desktop: the
// virtual clock moves on in steps of 20 ms and the messages of the test's
// thread (the controls' timers among them) are handled, until `done` holds
// or `ms` have passed. Returns what `done` says at the end.

#include "win/sim.h"
#include "win/window.h"

namespace desktoptest {

template <class Done>
bool PumpUntil(Done done, int ms = 20000)
{
    for (int t = 0; t < ms && !done(); t += 20) {
        win::sim::Advance(20);
        win::Msg m;
        while (win::PeekMessage(&m, 0, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&m);
            win::DispatchMessage(&m);
        }
    }
    return done();
}

}  // namespace desktoptest
