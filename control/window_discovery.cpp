/*
 * Finds the windows of one GUI thread of the drawing program and records them in an
 * AcadWindowRecord. DiscoverAcadWindows walks the thread's top-level windows with Look, which
 * notes a dialog and the text window and hands back main-frame candidates. Examine then searches
 * each candidate's descendants for the MDI client and the command windows, and Recognise picks a
 * product index from the main caption, the command frame's class and the control bar.
 * RefreshAcadWindows repeats only the top-level pass, keeping the previous text window, drawing
 * and dialog. Both fill the drawing list through CollectAcadChildren.
 */
#include "control/window_discovery.h"

#include <string>

#include "control/cp932_scan.h"
#include "control/window_utils.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

bool IsFrameOrView(std::string_view className)
{
    return className == "AfxFrameOrView42" || className == "AfxFrameOrView";
}

bool IsAfxWnd(std::string_view className) { return className == "AfxWnd42" || className == "AfxWnd"; }

// A top-level window of the thread, by the first two rules of the
// discovery: a dialog (the first one found), or an "Afx:" window that is the
// text window (it has an owner) or a main-frame candidate (it has none).
// Returns the candidate, 0 otherwise.
Hwnd Look(Hwnd w, AcadWindowRecord& r)
{
    const std::string cls = ReadWindowClass(w);
    // Only the first dialog is noted, since r.dialog is nonzero afterwards. A dialog is never
    // returned as a candidate.
    if (!r.dialog && IsAcadDialogClass(cls)) {
        // The window in front of everything takes the dialog's place when it
        // is a dialog too, but only one of AutoCAD's own.
        const Hwnd first = GetWindow(w, GW_HWNDFIRST);
        r.dialog = IsAcadDialogWindow(first, r.thread) ? first : w;
        return 0;
    }
    if (!cls.starts_with("Afx:"))
        return 0;
    // The parent is used, or else the owner. A window with neither a valid parent nor a valid
    // owner is a main-frame candidate.
    Hwnd up = GetParent(w);
    if (!up)
        up = GetWindow(w, GW_OWNER);
    if (!IsWindow(up))
        return w;
    // The window is the text window only when its first child is an AfxWnd whose own first child
    // has the caption "Marin".
    const Hwnd pane = GetWindow(w, GW_CHILD);
    if (pane && IsAfxWnd(ReadWindowClass(pane)) && ReadWindowCaption(GetWindow(pane, GW_CHILD)) == "Marin")
        r.textWindow = w;
    return 0;
}

// The descendants of a main-frame candidate: the MDI client, the command
// frame and its windows, the control bar. A later match overwrites an
// earlier one.
void Examine(Hwnd candidate, AcadWindowRecord& r)
{
    // Visits descendants at every depth, and returning true keeps the enumeration going.
    EnumChildWindows(candidate, [&r](Hwnd c) {
        const Hwnd p = GetParent(c);
        if (!IsWindow(p))
            return true;
        const std::string cls = ReadWindowClass(c);
        if (cls == "MDIClient") {
            r.mainFrame = p;
            r.mdiClient = c;
            return true;
        }
        const std::string caption = ReadWindowCaption(c);
        if (caption == "Marin") {
            // commandHost is the view's grandparent, and it is the window RefreshAcadWindows
            // checks later.
            if (IsFrameOrView(ReadWindowClass(p))) {
                r.commandHost = GetParent(p);
                r.commandFrame = p;
                r.commandView = c;
            }
        } else if (caption == "Headlands") {
            // These two captions count only when the window's grandparent has a frame-or-view
            // class.
            if (IsFrameOrView(ReadWindowClass(GetParent(p))))
                r.commandLine = c;
        } else if (caption == "MountTam") {
            if (IsFrameOrView(ReadWindowClass(GetParent(p))))
                r.history = c;
        } else if (cls == "AfxControlBar42") {
            r.commandBar = c;
        }
        return true;
    });
}

// The first of the products whose executable is in use; 0 when neither is.
AcadProductIndex Running(AcadProductIndex first, AcadProductIndex second)
{
    if (ProductIsExecuting(first))
        return first;
    if (ProductIsExecuting(second))
        return second;
    return 0;
}

AcadProductIndex Recognise(const AcadWindowRecord& r)
{
    const std::string caption = ReadWindowCaption(r.mainFrame);
    // substr tolerates captions shorter than ten bytes; it compares the first ten bytes exactly.
    const bool lt = caption.substr(0, 10) == "AutoCAD LT";
    const bool newer = ReadWindowClass(r.commandFrame) == "AfxFrameOrView42";
    const bool bar = r.commandBar != 0;
    // For an LT caption with the command frame "AfxFrameOrView42" and a control bar, the result is
    // 5 if its executable is in use, else 4 if that one is, else 0.
    if (lt) {
        if (!newer)
            return 1;
        return bar ? Running(5, 4) : Running(3, 2);
    }
    if (!newer)
        return 6;
    // A caption that is not LT, the newer frame class and no control bar give 7, with no check on
    // the executable.
    return bar ? Running(9, 8) : 7;
}

}  // namespace

void InitAcadWindowRecord(AcadWindowRecord& record) { record = AcadWindowRecord{}; }

void ClearAcadWindowRecord(AcadWindowRecord& record) { record = AcadWindowRecord{}; }

bool IsAcadInstanceWindow(Hwnd window)
{
    const std::string cls = ReadWindowClass(window);
    if (!cls.starts_with("Afx:400000:b:") && !cls.starts_with("Afx:b:"))
        return false;
    const Hwnd frame = GetWindow(window, GW_CHILD);
    if (!frame || !IsFrameOrView(ReadWindowClass(frame)))
        return false;
    const Hwnd view = GetWindow(frame, GW_CHILD);
    return view && ReadWindowCaption(view) == "Marin";
}

bool IsAcadDialogClass(std::string_view className)
{
    return className == "#32770" || StartsWithIgnoreCase(className, "ADESK_DLG");
}

bool IsAcadDialogWindow(Hwnd window, ThreadId thread)
{
    // A thread of 0 never matches, so a cleared record accepts no dialog window.
    return thread != 0 && IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == thread &&
           IsAcadDialogClass(ReadWindowClass(window));
}

bool DiscoverAcadWindows(ThreadId thread, AcadWindowRecord& record)
{
    // Starts from a blank record so that nothing from an earlier discovery survives.
    InitAcadWindowRecord(record);
    record.thread = thread;
    EnumThreadWindows(thread, [&record](Hwnd w) {
        if (Hwnd candidate = Look(w, record))
            Examine(candidate, record);
        return true;
    });
    // Both windows are required. A failure clears the whole record, including thread, so
    // RefreshAcadWindows then does nothing.
    if (!record.mainFrame || !record.commandFrame) {
        ClearAcadWindowRecord(record);
        return false;
    }
    record.product = Recognise(record);
    // 0 means that neither executable of the matched pair is in use.
    if (record.product == 0) {
        ClearAcadWindowRecord(record);
        return false;
    }
    // state is 1 after discovery, 2 after a refresh and 0 once the main frame or command host is
    // gone.
    record.state = 1;
    CollectAcadChildren(record);
    return true;
}

void RefreshAcadWindows(AcadWindowRecord& record)
{
    if (record.thread == 0)
        return;
    if (!IsWindow(record.mainFrame) || !IsWindow(record.commandHost)) {
        record.state = 0;
        return;
    }
    record.previousTextWindow = record.textWindow;
    record.previousDrawing = record.activeDrawing;
    record.previousDialog = record.dialog;
    record.textWindow = 0;
    record.activeDrawing = 0;
    record.dialog = 0;
    // Look's candidate is ignored here; Examine does not run again, so the frame and command
    // fields stay as discovered.
    EnumThreadWindows(record.thread, [&record](Hwnd w) {
        Look(w, record);
        return true;
    });
    CollectAcadChildren(record);
    record.state = 2;
}

void CollectAcadChildren(AcadWindowRecord& record)
{
    record.drawings.Clear();
    const Hwnd client = record.mdiClient;
    EnumChildWindows(client, [&record, client](Hwnd c) {
        // Only direct children of the MDI client that have a child of their own and an "Afx:"
        // class count as drawings.
        if (GetParent(c) == client && GetWindow(c, GW_CHILD) && ReadWindowClass(c).starts_with("Afx:"))
            record.drawings.AddWindow(c);
        return true;
    });
    // With no drawings this is 0. Otherwise it is the window at the top of the z-order among the
    // first drawing's siblings.
    record.activeDrawing = record.drawings.Count() == 0 ? 0 : GetWindow(record.drawings.GetWindow(0), GW_HWNDFIRST);
}

}  // namespace control
