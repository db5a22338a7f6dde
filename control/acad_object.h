#pragma once
// TAcadObject: the library's handle on one running AutoCAD instance. It
// attaches to the instance by a window or by its user-interface thread (or
// launches a product and attaches to the new process), keeps the instance's
// windows (window_discovery.h), follows the drawing windows of the
// multiple-document products and can hold the current one fixed while a
// command sequence runs, finds AutoCAD's open dialog, brings AutoCAD to the
// foreground, reads its command line and history and delivers command text
// (delivery.h).
//
// On top of that it runs the fixed command dialogues: a system variable
// asked for or set, a command the user runs to its end, a point the user
// picks, objects exported as DXF or their attributes extracted, a script.
// One sequence runs at a time: while one runs (Busy), a second one, a
// variable query, and attaching elsewhere or clearing are all refused, so a
// host event that runs inside a sequence's wait cannot swap the instance
// under it. Every wait ends (acad_idle.h) and then reports failure.
//
// Texts are byte strings in code page 932. Failures are false, 0 or empty
// texts; nothing is raised to the caller.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "control/catalogue.h"
#include "control/enumerations.h"
#include "control/text_buffer.h"
#include "control/window_discovery.h"
#include "control/window_list.h"
#include "win/types.h"

namespace control {


class TAcadObject {
public:
    TAcadObject();
    ~TAcadObject();
    TAcadObject(const TAcadObject&) = delete;
    TAcadObject& operator=(const TAcadObject&) = delete;

    // ---- attaching (all refused, false, while a sequence runs) ----

    // Forgets the instance (MDILock and the line mode stay).
    bool Clear();
    // Attaches to the instance of the thread that owns the window; for a
    // window that does not exist it clears the object.
    bool AttachWindow(win::Hwnd window);
    // Attaches to the instance of the thread; 0 changes nothing.
    bool AttachThread(win::ThreadId thread);
    // Starts the product and attaches to the new process once its windows
    // are recognised. Gives up when the process ends, when the host aborts
    // or quits, when `giveUp` says so, or after kLaunchLimit.
    bool LaunchAndWait(AcadProductIndex index, std::string_view commandLine, std::string_view workingFolder,
                       int showState, const std::function<bool()>& giveUp = nullptr);

    // ---- drawings ----

    // Finds the drawing windows again; their number.
    int RefreshChildren();
    // Forgets the drawing windows found last (the next refresh finds them).
    void ClearChildren() { drawings_.Clear(); }
    // Whether the topmost drawing changed since the last look. With MDILock
    // on and a drawing locked that still exists, a switch to another drawing
    // is undone instead.
    bool CheckChildChange();
    bool ActivateChild(win::Hwnd drawing);
    // Holds the current drawing (with MDILock on) for a sequence; returns it.
    win::Hwnd LockCurrentChild();
    void UnlockChild();

    // ---- dialogs, foreground, idle ----

    // AutoCAD's open dialog (a window of its own thread), 0 when none.
    win::Hwnd FindDialog();
    // Whether the window is a dialog of this instance's thread: only such a
    // window is closed as AutoCAD's dialog.
    bool IsOwnDialog(win::Hwnd window) const;
    // Brings AutoCAD (its dialog, when one is open) to the foreground.
    bool Activate();
    // Waits until AutoCAD is idle for input (at most kWindowIdleLimit).
    bool WaitIdle();

    // ---- reading and sending ----

    std::string ReadCmdLine();
    std::string ReadHistory();
    // The history after its last cancel marker, without a leading idle
    // prompt: what the last command typed and printed.
    std::string Echo();
    // Delivers the text (line by line in line mode).
    bool SendCommand(std::string_view text);
    bool ClickMenu(std::string_view path);

    // ---- command sequences ----

    // The current value of a system variable, leaving AutoCAD at the
    // variable's prompt, or, for a read-only variable, idle with readOnly
    // set. Empty for a name that is not letters, digits and "_".
    struct VarValue {
        std::string value;
        bool readOnly = false;
    };
    VarValue QueryVar(std::string_view name);
    // The value, AutoCAD left idle.
    bool GetVar(std::string_view name, std::string* value);
    // Sets a variable; the old value. False for a read-only variable, and
    // for a new value with a control byte or a blank.
    bool GetVarNew(std::string_view name, std::string_view newValue, std::string* oldValue);

    // Lets the user run `command` to its end. `first` may cancel it before
    // anything is sent; `next` gets the command's echo and gives the result.
    using UserWaitFirst = std::function<bool(std::int32_t callId)>;
    using UserWaitNext = std::function<bool(std::int32_t callId, const std::string& echo)>;
    bool UserWait(std::int32_t callId, std::string_view command, std::string_view extraText, const UserWaitFirst& first,
                  const UserWaitNext& next);
    // Lets the user pick a point with ID; with `correct`, its full precision
    // through LASTPOINT at eight decimals (LUPREC is put back on every way
    // out).
    bool GetPoint(std::string_view extraText, bool correct, double* x, double* y, double* z);
    // Exports the objects the user selects as DXF, `version` a TxDxfVersion
    // (dvDXFNA: the product's own) up to ProductMaxDxfVersion.
    bool SelectDxf(std::string_view extraText, int version, std::string_view file, bool singleSelect, bool binary);
    // Extracts the attributes of the objects the user selects, `outType`
    // a TxAttOutType.
    bool SelectAtt(int outType, bool singleSelect, std::string_view outFile, std::string_view templateFile);
    // Runs a script file (written first from scriptText when that is not
    // empty); not waited for.
    bool RunScript(std::string_view file, std::string_view scriptText, bool transparent);

    // ---- fields ----

    win::Hwnd MainFrame() const { return mainFrame_; }
    win::Hwnd ActiveDrawing() const { return activeDrawing_; }
    win::Hwnd CommandHost() const { return commandHost_; }
    win::Hwnd TextWindow() const { return textWindow_; }
    win::Hwnd CommandLineWindow() const { return commandLine_; }
    win::Hwnd HistoryWindow() const { return history_; }
    AcadProductIndex Product() const { return product_; }
    win::Hwnd MdiClient() const { return mdiClient_; }
    const TWindowList& Drawings() const { return drawings_; }
    const AcadWindowRecord& Record() const { return record_; }
    win::Hwnd LockedDrawing() const { return lockedDrawing_; }
    bool Busy() const { return busy_; }
    bool MDILock() const { return mdiLock_; }
    void SetMDILock(bool on) { mdiLock_ = on; }
    // The delivery mode of SendCommand (the control's CmdIdle). The
    // sequences deliver their own texts whole whatever it says.
    bool LineMode() const { return lineMode_; }
    void SetLineMode(bool on) { lineMode_ = on; }

private:
    class Sequence;

    void clearFields();
    bool sendOwn(std::string_view text);
    bool sendExtra(std::string_view extraText);
    VarValue queryVar(std::string_view name);
    bool getVar(std::string_view name, std::string* value);
    template <typename Finish>
    bool echoWait(win::Hwnd startDrawing, std::string_view prefix, Finish finish);
    bool waitForIdlePrompt();
    bool startedBy(std::string_view prefix);

    win::Hwnd mainFrame_ = 0;
    win::Hwnd activeDrawing_ = 0;
    win::Hwnd commandHost_ = 0;
    win::Hwnd textWindow_ = 0;
    win::Hwnd commandLine_ = 0;
    win::Hwnd history_ = 0;
    AcadProductIndex product_ = 0;
    win::Hwnd mdiClient_ = 0;
    TWindowList drawings_;
    AcadWindowRecord record_;
    bool busy_ = false;
    bool mdiLock_ = true;
    win::Hwnd lockedDrawing_ = 0;
    bool lineMode_ = false;
    TextBuffer readBuffer_;
    TextBuffer sendBuffer_;
};

}  // namespace control
