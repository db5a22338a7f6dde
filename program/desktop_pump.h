#pragma once
// Runs the simulated desktop (platform/win) from the program's event loop, so
// that the AutoCAD controls the forms embed poll AutoCAD and raise their
// events while the program waits for its user: every few milliseconds the
// desktop's clock catches up with the time that really passed and the
// messages queued for the program's own thread there (the controls' timers
// and reports) are handled. While a control waits inside one of its calls
// (a point being picked, AutoCAD starting), the program's own events run
// between its rounds, as the control expects of its host, and the wait keeps
// pace with real time: its rounds move the desktop's clock on, and where that
// runs ahead of real time the program sleeps the difference, so the control's
// time limits last as long as they say and a wait does not keep a processor
// busy.

namespace kvt {

// Starts it; starting again changes nothing.
void StartDesktopPump();
// Stops it (and the program's events inside the controls' waits).
void StopDesktopPump();
bool DesktopPumpRunning();

}  // namespace kvt
