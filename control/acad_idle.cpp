/*
 * Keeps the library-wide wait state in one function-local static: the idle callback, the abort and
 * quit flags, a count of live wait scopes and a count of library starts. AcadIdle runs the
 * installed callback once per round of a wait. AcadWaitRounds adds the checks for a gone window, a
 * consumed WM_QUIT, a process that stops answering and a time limit. InitAcadLibrary registers the
 * delay message that AcadDelayMessage returns, and the start count keeps nested start and end
 * pairs from redoing the work.
 */
#include "control/acad_idle.h"

#include "control/catalogue.h"
#include "control/run_index.h"
#include "control/window_utils.h"
#include "win/process.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

struct IdleState {
    AcadIdleCallback callback;
    bool quit = false;
    bool abort = false;
    int waits = 0;  // AcadWaitScopes alive
    UINT delayMessage = 0;
    // The InitAcadLibrary calls not yet matched by a DoneAcadLibrary.
    int starts = 0;
};

IdleState& State()
{
    static IdleState state;
    return state;
}

bool Answering(Handle process)
{
    // A zero timeout only asks whether the process is idle for input right now. A null handle,
    // when the window's process could not be opened, counts as not answering.
    return process && WaitForInputIdle(process, 0) == WAIT_OBJECT_0;
}

Handle OpenProcessOf(Hwnd window)
{
    ProcessId pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // A window whose process id comes back as 0 gets no handle, so every round of its wait counts
    // as unanswered.
    return pid ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, false, pid) : 0;
}

}  // namespace

void SetAcadIdleCallback(AcadIdleCallback callback) { State().callback = std::move(callback); }

bool AcadIdle(Hwnd window)
{
    IdleState& s = State();
    // The default is put back here when needed, so after an empty callback was installed, or a
    // raising one removed, the next round uses DefaultIdleWait.
    if (!s.callback)
        s.callback = DefaultIdleWait;
    bool Continue = true;
    try {
        // A copy: the callback may install another one meanwhile.
        AcadIdleCallback callback = s.callback;
        callback(window, Continue);
    } catch (...) {
        // The raising callback is dropped and this round stops the wait; the next round falls back
        // to the default through the check above.
        s.callback = nullptr;
        return false;
    }
    // Continue starts true, so a callback that leaves it alone keeps the wait going unless the
    // abort flag is set.
    return Continue && !s.abort;
}

void DefaultIdleWait(Hwnd window, bool& Continue)
{
    AcadPumpMessages();
    Continue = IsWindow(window);
    WaitWindowIdle(window);
}

bool AcadPumpMessages()
{
    const bool quit = PumpMessages();
    if (quit)
        State().quit = true;
    return quit;
}

bool AcadQuitFlag() { return State().quit; }
bool AcadAbortFlag() { return State().abort; }
void SetAcadAbortFlag(bool on) { State().abort = on; }

UINT AcadDelayMessage() { return State().delayMessage; }

AcadWaitScope::AcadWaitScope()
{
    IdleState& s = State();
    // Post-increment: only the scope that takes the count from 0 to 1 clears the flags, so a
    // nested scope keeps an abort set for an outer wait.
    if (s.waits++ == 0)
        s.abort = s.quit = false;
}

AcadWaitScope::~AcadWaitScope()
{
    IdleState& s = State();
    if (--s.waits == 0)
        s.abort = s.quit = false;
}

AcadWaitRounds::AcadWaitRounds(Hwnd window, DWORD limit)
    : window_(window), process_(OpenProcessOf(window)), limit_(limit), start_(GetTickCount()), lastAnswer_(start_)
{
}

AcadWaitRounds::~AcadWaitRounds()
{
    if (process_)
        CloseHandle(process_);
}

bool AcadWaitRounds::round()
{
    // The quit flag is read after AcadIdle because the default callback's pump may set it in this
    // very round.
    if (!AcadIdle(window_) || !IsWindow(window_) || State().quit)
        return false;
    const DWORD now = GetTickCount();
    if (Answering(process_))
        lastAnswer_ = now;
    else if (now - lastAnswer_ > kUnansweredLimit)
        return false;
    // Example: with a limit of 30000 and a start at 5000, rounds go on while now is at most 35000.
    return limit_ == 0 || now - start_ <= limit_;
}

bool AcadAnswers(Hwnd window)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window)) {
        PumpMessages();
        if (WaitWindowIdle(window))
            return true;
        if (GetTickCount() - start >= kUnansweredLimit)
            return false;
        // A hung AutoCAD is not waited for by the idle wait: the pause
        // keeps this loop from spinning until it answers again.
        Sleep(kRoundPause);
    }
    return false;
}

void InitAcadLibrary()
{
    IdleState& s = State();
    // Only the first start does the work; later ones only count.
    if (s.starts++ > 0)
        return;
    s.delayMessage = RegisterWindowMessage("CM_KELDODELAYMESSAGE");
    s.callback = DefaultIdleWait;
    InstallRunIndex();
    InitProductCatalogue();
}

void DoneAcadLibrary()
{
    IdleState& s = State();
    // An end without a matching start is ignored instead of taking the count below zero. The delay
    // message stays registered after the last end.
    if (s.starts == 0 || --s.starts > 0)
        return;
    DoneProductCatalogue();
    s.callback = nullptr;
}

}  // namespace control
