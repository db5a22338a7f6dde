#pragma once
// Runs the simulated desktop (platform/win) from the program's event loop, so
// that the AutoCAD controls the forms embed poll AutoCAD and raise their
// events while the program waits for its user: whenever something there
// falls due (a control's timer, a message queued for the program's own
// thread), the desktop's clock catches up with the time that really passed
// and those messages are handled; with nothing due the pump sleeps. The
// desktop's clock follows real time: a wait there (a control's rounds, a
// wait for AutoCAD to be idle, a sleep) lasts as long in real time as on the
// desktop's clock, the program sleeping meanwhile, so the control's time
// limits last as long as they say and a wait keeps no processor busy. While
// a control waits inside one of its calls (a point being picked, AutoCAD
// starting), the program's own events run, as the control expects of its
// host; so they do while a change of the machine's registry waits for the
// lock that another program holds.

namespace kvt {

// Starts it; starting again changes nothing.
void StartDesktopPump();
// Stops it (and the program's events inside the controls' waits).
void StopDesktopPump();
bool DesktopPumpRunning();

}  // namespace kvt
