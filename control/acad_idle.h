#pragma once
// What every wait of the control library goes through. Each round of a wait
// calls one library-wide idle callback (AcadIdle), through which the host
// keeps its messages flowing and can stop the wait; the default pumps the
// host's messages, goes on while AutoCAD's window exists and waits until
// AutoCAD is idle for input. The host stops every running wait at once with
// the abort flag (the control's interrupt request sets it). A wait also
// ends when AutoCAD's process has gone, when AutoCAD has not been idle for
// input for a minute, or after the time limit of that wait; it then reports
// failure.

#include <functional>

#include "win/types.h"

namespace control {

// The idle callback: sets Continue to false to stop the wait.
using AcadIdleCallback = std::function<void(win::Hwnd window, bool& Continue)>;

// Installs the idle callback; an empty one brings the default back.
void SetAcadIdleCallback(AcadIdleCallback callback);
// One round of a wait on AutoCAD's window: true to go on waiting. False when
// the callback said stop, when the abort flag is set, or when the callback
// raised (it is then removed, and the default serves from the next round).
bool AcadIdle(win::Hwnd window);
// The default callback: pump the host's messages, go on while the window
// exists, wait until its process is idle for input.
void DefaultIdleWait(win::Hwnd window, bool& Continue);
// PumpMessages, noting a WM_QUIT it consumed in the quit flag.
bool AcadPumpMessages();
// Whether AcadPumpMessages consumed a WM_QUIT; cleared with the abort flag.
bool AcadQuitFlag();
// The host's request to stop: every running wait ends at its next round.
// It is cleared when a wait starts while no other runs, and when the last
// running wait ends.
bool AcadAbortFlag();
void SetAcadAbortFlag(bool on);

// The registered window message "CM_KELDODELAYMESSAGE" the control posts to
// its own hidden window to report a dialog late.
win::UINT AcadDelayMessage();

// How long a launch waits for AutoCAD's windows (milliseconds).
inline constexpr win::DWORD kLaunchLimit = 120000;
// How long AutoCAD may go without being idle for input before a wait on it
// gives up.
inline constexpr win::DWORD kUnansweredLimit = 60000;
// How long a wait for AutoCAD to come back to its command prompt after an
// export lasts.
inline constexpr win::DWORD kPromptLimit = 30000;
// The pause between two rounds of a wait that has nothing else to wait for
// (short for a user, long enough that a wait keeps no processor busy).
inline constexpr win::DWORD kRoundPause = 25;

// The time of one wait of the library (or of a command sequence with its
// waits). While one lives the abort and quit flags stay as they are set; the
// first one to start and the last one to end clear them.
class AcadWaitScope {
public:
    AcadWaitScope();
    ~AcadWaitScope();
    AcadWaitScope(const AcadWaitScope&) = delete;
    AcadWaitScope& operator=(const AcadWaitScope&) = delete;
};

// The rounds of one wait loop on AutoCAD's window: round() is false once the
// idle callback or the abort flag says stop, a WM_QUIT reached the pump
// (the host is ending), AutoCAD's window has gone, it
// has not been idle for input for kUnansweredLimit, or `limit` milliseconds
// (0: none) have passed.
class AcadWaitRounds {
public:
    explicit AcadWaitRounds(win::Hwnd window, win::DWORD limit = 0);
    ~AcadWaitRounds();
    AcadWaitRounds(const AcadWaitRounds&) = delete;
    AcadWaitRounds& operator=(const AcadWaitRounds&) = delete;

    bool round();

private:
    win::Hwnd window_;
    win::Handle process_ = 0;
    win::DWORD limit_;
    win::DWORD start_;
    win::DWORD lastAnswer_;
};

// Waits (pumping) until AutoCAD's process is idle for input, at most
// kUnansweredLimit; false when it is not, or the window has gone.
bool AcadAnswers(win::Hwnd window);

// The library's start and end: the delay message registered, the default
// idle callback, the product catalogue with the list of running instances.
// Counted: only the first start and the last end do the work.
void InitAcadLibrary();
void DoneAcadLibrary();

}  // namespace control
