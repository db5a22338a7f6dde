/*
 * Carries out TAcadObject's attaching, drawing tracking, foreground handling and text exchange
 * with one AutoCAD instance. Attaching fills record_ through DiscoverAcadWindows and copies its
 * windows into the handle fields and the drawing list. Later refreshes rebuild record_ and recopy
 * the active drawing and the drawings from it. Every attaching call and Clear checks busy_ first,
 * so the instance cannot be replaced while a sequence runs. The steps that move AutoCAD's windows
 * pump the host's messages and wait for AutoCAD to be idle between them.
 */
#include "control/acad_object.h"

#include "control/acad_idle.h"
#include "control/delivery.h"
#include "control/idle_prompt.h"
#include "control/menu_path.h"
#include "control/window_utils.h"
#include "win/process.h"
#include "win/window.h"

namespace control {

using namespace win;

TAcadObject::TAcadObject() { clearFields(); }

TAcadObject::~TAcadObject() { UnlockChild(); }

void TAcadObject::clearFields()
{
    UnlockChild();
    // The MDILock and line mode settings are left as they are, so they survive a reattach.
    mainFrame_ = activeDrawing_ = commandHost_ = textWindow_ = commandLine_ = history_ = mdiClient_ = 0;
    product_ = 0;
    ClearAcadWindowRecord(record_);
    drawings_.Clear();
    busy_ = false;
}

bool TAcadObject::Clear()
{
    if (busy_)
        return false;
    clearFields();
    return true;
}

bool TAcadObject::AttachWindow(Hwnd window)
{
    if (busy_)
        return false;
    // A window that has gone clears the object rather than leaving the old instance attached.
    if (!IsWindow(window)) {
        clearFields();
        return false;
    }
    return AttachThread(GetWindowThreadProcessId(window, nullptr));
}

bool TAcadObject::AttachThread(ThreadId thread)
{
    if (thread == 0 || busy_)
        return false;
    // Clearing before the discovery means a failed discovery leaves the object detached, not still
    // on the previous instance.
    clearFields();
    if (!DiscoverAcadWindows(thread, record_))
        return false;
    mainFrame_ = record_.mainFrame;
    activeDrawing_ = record_.activeDrawing;
    commandHost_ = record_.commandHost;
    textWindow_ = record_.textWindow;
    commandLine_ = record_.commandLine;
    history_ = record_.history;
    product_ = record_.product;
    mdiClient_ = record_.mdiClient;
    drawings_.Assign(&record_.drawings);
    return true;
}

bool TAcadObject::LaunchAndWait(AcadProductIndex index, std::string_view commandLine, std::string_view workingFolder,
                                int showState, const std::function<bool()>& giveUp)
{
    if (busy_)
        return false;
    ProcessInformation launched;
    if (!ProductLaunch(index, commandLine, workingFolder, showState, &launched))
        return false;
    // The scope clears flags left over from an earlier wait when no other wait runs, so a stale
    // abort does not end this launch at once.
    AcadWaitScope scope;
    const DWORD start = GetTickCount();
    bool attached = false;
    for (;;) {
        // Waiting for the process to end only paces the loop; if it has
        // ended, no window will come.
        const DWORD waited = WaitForSingleObject(launched.process, 300);
        AcadPumpMessages();
        // An attach is tried once per round of up to 300 ms, until AutoCAD's windows are
        // recognised.
        attached = AttachThread(launched.threadId);
        if (attached) {
            WaitIdle();
            break;
        }
        // WAIT_OBJECT_0 means the launched process has ended, and WAIT_FAILED that its handle
        // cannot be waited on; either way no window will come.
        if (waited == WAIT_OBJECT_0 || waited == WAIT_FAILED)
            break;
        AcadPumpMessages();
        // The second pump lets an abort or a WM_QUIT that arrived during the attach attempt end
        // the loop in this round.
        if (AcadAbortFlag() || AcadQuitFlag() || (giveUp && giveUp()) || GetTickCount() - start >= kLaunchLimit)
            break;
    }
    // Both launch handles are closed on every way out of the loop; a process that was not attached
    // keeps running.
    CloseHandle(launched.process);
    CloseHandle(launched.thread);
    return attached;
}

int TAcadObject::RefreshChildren()
{
    RefreshAcadWindows(record_);
    activeDrawing_ = record_.activeDrawing;
    drawings_.Assign(&record_.drawings);
    return drawings_.Count();
}

bool TAcadObject::CheckChildChange()
{
    if (!IsWindow(mainFrame_) || !IsWindow(mdiClient_))
        return false;
    Hwnd top = GetWindow(mdiClient_, GW_CHILD);
    // With MDILock on, a switch away from the locked drawing is undone: it is raised again and set
    // as the active drawing, so no change is reported.
    if (mdiLock_ && IsWindow(lockedDrawing_) && top != lockedDrawing_) {
        ActivateChild(lockedDrawing_);
        top = lockedDrawing_;
        activeDrawing_ = lockedDrawing_;
    }
    // Example: active drawing A, the user raised B and nothing is locked: top is B, so the
    // drawings are found again and true is returned.
    const bool changed = top != activeDrawing_;
    if (changed)
        RefreshChildren();
    return changed;
}

bool TAcadObject::ActivateChild(Hwnd drawing)
{
    if (!IsWindow(drawing))
        return false;
    SetForegroundWindow(drawing);
    // Waiting for idle between raising and reordering lets AutoCAD handle the foreground change
    // before the window moves to the top.
    PumpWaitWindowIdle(drawing);
    const bool ok = SetWindowPos(drawing, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    AcadPumpMessages();
    SetActiveWindow(drawing);
    AcadPumpMessages();
    // Only the result of SetWindowPos decides whether the drawing counts as active.
    if (ok)
        activeDrawing_ = drawing;
    return ok;
}

Hwnd TAcadObject::LockCurrentChild()
{
    RefreshChildren();
    // With MDILock off nothing is locked, yet the current drawing is still returned.
    lockedDrawing_ = mdiLock_ ? activeDrawing_ : 0;
    return activeDrawing_;
}

void TAcadObject::UnlockChild() { lockedDrawing_ = 0; }

Hwnd TAcadObject::FindDialog()
{
    if (!IsWindow(mainFrame_))
        return 0;
    // The record is found again on every call, because dialogs open and close between calls.
    RefreshAcadWindows(record_);
    return record_.dialog;
}

bool TAcadObject::IsOwnDialog(Hwnd window) const { return IsAcadDialogWindow(window, record_.thread); }

bool TAcadObject::Activate()
{
    if (!IsWindow(mainFrame_))
        return false;
    Hwnd target = FindDialog();
    // With no dialog open, the main frame itself is brought forward.
    if (!IsWindow(target))
        target = mainFrame_;
    if (!ForceForeground(target))
        return false;
    const ThreadId acad = GetWindowThreadProcessId(mainFrame_, nullptr);
    // Up to eleven rounds wait for idle and force the foreground again while AutoCAD's thread does
    // not own it. True is returned even if it never does.
    for (int i = 0; i < 11; ++i) {
        WaitIdle();
        if (GetWindowThreadProcessId(GetForegroundWindow(), nullptr) == acad)
            break;
        ForceForeground(target);
    }
    return true;
}

bool TAcadObject::WaitIdle() { return WaitWindowIdle(mainFrame_); }

std::string TAcadObject::ReadCmdLine() { return ReadWindowText(commandLine_, readBuffer_); }

std::string TAcadObject::ReadHistory() { return ReadWindowText(history_, readBuffer_); }

std::string TAcadObject::Echo() { return StripPrompt(StripCancelMarkers(ReadHistory())); }

bool TAcadObject::SendCommand(std::string_view text)
{
    // Delivery uses the object's current line mode and its own send buffer.
    return SendCommandText(mainFrame_, commandLine_, text, sendBuffer_, lineMode_);
}

bool TAcadObject::ClickMenu(std::string_view path)
{
    if (!IsWindow(mainFrame_))
        return false;
    const bool result = ClickMenuPath(mainFrame_, path);
    // AutoCAD is waited for even when the path was not clicked, and the click's result is
    // returned.
    PumpWaitWindowIdle(mainFrame_);
    return result;
}

}  // namespace control
