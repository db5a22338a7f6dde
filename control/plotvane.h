#pragma once
// TPlotvane: the AutoCAD control. One instance is one control on a host
// form. It owns the driver of one attached AutoCAD instance (TAcadObject), a
// hidden window whose timer polls that instance, the published properties
// and the thirteen events, and it offers the host its methods: products and
// their registry settings, finding, attaching, launching and closing
// instances, their windows, commands, points, exports and scripts.
//
// Polling: every tick (period Interval div 2) reads AutoCAD's command line;
// every second tick also looks at the running instances, AutoCAD's dialog,
// the history and whether the attached instance has gone. The events fire
// synchronously inside the tick or inside the method that causes them. A
// tick is skipped while a tick runs and while Shell, Close or Command run.
//
// Lifetime: controls are made by Create() and held by std::shared_ptr.
// Every method, tick and event holds the control for its own length, so a
// host may let go of it anywhere, even inside an event handler or while a
// wait runs: the owner calls Destroy() when it lets go (the destructor does
// too), which stops the timer, makes every method answer failure, and ends
// the waits the control runs at their next round; the memory goes when the
// last running call returns.
//
// The idle callback every wait of the library runs, and the idle hooks
// through which a control can stop a wait, are library-wide: the control
// whose InterMode was set (or which was created) last decides for all
// controls of the process whether waits process the host's messages.
//
// Texts are byte strings in code page 932. Failures are false, 0 or empty
// texts; nothing is raised to the caller except the out-of-resources error
// of a timer that cannot be made.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "control/catalogue.h"
#include "control/enumerations.h"
#include "win/types.h"

namespace control {

class TAcadObject;
class TWindowList;
class TPlotvane;

// ---- the library-wide part of the control class ----

// The control class's start and end with the library: the idle-hook list
// emptied and the initialisation count to 1; at the end the count to 0 (so
// that both idle callbacks answer stop and every running wait ends) and
// the hooks freed.
void StartPlotvaneClass();
void EndPlotvaneClass();
// 1 while the class is started, 0 before and after.
int PlotvaneClassInitCount();

// An idle hook: called with its context, the window a wait runs on, and
// Continue (false stops the wait).
using IdleHookProc = std::function<void(void* context, win::Hwnd window, bool& Continue)>;
using IdleHookId = std::uint64_t;
// Appends a hook for waits on `window`; the id removes exactly this hook.
IdleHookId AddIdleHook(win::Hwnd window, IdleHookProc callback, void* context);
// Removes the hook of that id (nothing when it has gone).
void RemoveIdleHook(IdleHookId id);
// Removes every hook whose context is `context`.
void RemoveIdleHooksOf(const void* context);
// Runs the hooks of the window in list order with Continue true; when one
// set it false, one more round lets each of them see that, and the result
// is false.
bool RunIdleHooks(win::Hwnd window);
void FreeIdleHooks();
std::size_t IdleHookCount();

// The two idle callbacks the InterMode setter installs library-wide: with
// the host's messages processed in each round, or without.
void IdleWaitProcess(win::Hwnd window, bool& Continue);
void IdleWaitNoProcess(win::Hwnd window, bool& Continue);

// TxAcadType <-> AcadProductIndex, and a product's DXF version as
// TxDxfVersion; values outside give atNOACAD, 0 and dvDXFNA.
AcadProductIndex AcadTypeToIndex(std::int32_t type);
TxAcadType IndexToAcadType(std::int32_t index);
TxDxfVersion ToTxDxfVersion(std::int32_t version);

// The screen's cursor, as the control shows it: crHourGlass while Shell
// launches AutoCAD.
inline constexpr std::int32_t crDefault = 0;
inline constexpr std::int32_t crHourGlass = -11;
std::int32_t PlotvaneScreenCursor();

// Where an error raised inside a tick goes (the host shows its message);
// none: the message is written to the standard error.
void SetPlotvaneErrorHandler(std::function<void(const std::string& message)> handler);

// The error a timer that cannot be made raises: "Do not Create Timer.".
class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The control's version number.
inline constexpr std::int32_t kPlotvaneVersion = 161;
// The control's face: always this wide and high.
inline constexpr std::int32_t kPlotvaneFaceSize = 28;

// ---- events ----

// An event's handler slot: assigned like a std::function; raising it calls
// a copy of the handler, so a handler may replace itself or let go of the
// control while it runs. An empty slot is skipped.
template <class Signature>
class TEventSlot;

template <class... Args>
class TEventSlot<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;

    TEventSlot() = default;
    explicit TEventSlot(std::function<void()> onAssign) : onAssign_(std::move(onAssign)) {}
    TEventSlot(const TEventSlot&) = delete;
    TEventSlot& operator=(const TEventSlot&) = delete;

    template <class F>
    TEventSlot& operator=(F&& handler)
    {
        handler_ = Handler(std::forward<F>(handler));
        if (onAssign_)
            onAssign_();
        return *this;
    }
    TEventSlot& operator=(std::nullptr_t)
    {
        handler_ = nullptr;
        if (onAssign_)
            onAssign_();
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(handler_); }
    const Handler& handler() const { return handler_; }

    template <class... Call>
    void operator()(Call&&... args) const
    {
        Handler h = handler_;
        if (h)
            h(std::forward<Call>(args)...);
    }

private:
    Handler handler_;
    std::function<void()> onAssign_;
};

// Every handler gets the control first.
using TNotifySlot = TEventSlot<void(TPlotvane& Sender)>;
using TActiveChangeSlot = TEventSlot<void(TPlotvane& Sender, win::Hwnd LosthWnd, win::Hwnd ActivehWnd, bool& ReLoad)>;
using TCmdActiveSlot = TEventSlot<void(TPlotvane& Sender, bool CmdEnabled)>;
using TCmdChangeSlot = TEventSlot<void(TPlotvane& Sender, const std::string& CmdParam, bool CmdWait)>;
using TDialogSlot = TEventSlot<void(TPlotvane& Sender, win::Hwnd DialoghWnd, const std::string& DialogCaption,
                                    const std::string& ControlText, bool& DialogClose)>;
using TChildChangeSlot = TEventSlot<void(TPlotvane& Sender, win::Hwnd NewWindow)>;
using TUserWaitFirstSlot = TEventSlot<void(TPlotvane& Sender, std::int32_t CallID, bool& NextExecute)>;
using TUserWaitNextSlot =
    TEventSlot<void(TPlotvane& Sender, std::int32_t CallID, const std::string& CmdStr, bool& ResultMode)>;
using TProcessLoopSlot = TEventSlot<void(TPlotvane& Sender, std::int32_t& ProIndex)>;

class TPlotvane : public std::enable_shared_from_this<TPlotvane> {
    struct Token {};

public:
    // A new control: its driver, its properties at their values after
    // construction (AcadType the newest installed product), its hidden
    // window, and its InterMode applied. The timer starts with the first
    // RestartTimer whose conditions hold (setting Enabled, Interval,
    // OnProcessLoop or OnTimer, or Loaded).
    static std::shared_ptr<TPlotvane> Create();
    explicit TPlotvane(Token);
    // Virtual, as its polling operations are: whatever holds the control
    // through this class ends the whole of it.
    virtual ~TPlotvane();
    TPlotvane(const TPlotvane&) = delete;
    TPlotvane& operator=(const TPlotvane&) = delete;

    // Tears the control down (once): no timer, no hidden window, every
    // method answers failure, waits it runs end at their next round.
    void Destroy();
    bool Destroying() const { return destroying_; }
    // After the saved state was read: the timer restarted, and the control
    // attached to the AutoCAD instance that last had the focus.
    void Loaded();
    // Keeps left and top; the size is always 28 x 28.
    void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);

    // ---- published properties ----
    // Enumeration setters refuse a value outside their type (false, nothing
    // changed); the reserved values 6 to 9 of TxAcadType are members.

    TxAttOutType AttOutType() const { return attOutType_; }
    bool SetAttOutType(std::int32_t value);
    const std::string& AttTempFile() const { return attTempFile_; }
    void SetAttTempFile(std::string_view value);
    const std::string& AttOutFile() const { return attOutFile_; }
    void SetAttOutFile(std::string_view value);
    bool DxfBinary() const { return dxfBinary_; }
    void SetDxfBinary(bool value);
    TxDxfVersion DxfVersion() const { return dxfVersion_; }
    bool SetDxfVersion(std::int32_t value);
    const std::string& DxfFile() const { return dxfFile_; }
    void SetDxfFile(std::string_view value);
    bool Enabled() const { return enabled_; }
    // Restarts the timer also when unchanged (EOutOfResources when it
    // cannot be made).
    void SetEnabled(bool value);
    std::int32_t Interval() const { return interval_; }
    // A negative value is stored as 0 (no timer); an unchanged value does
    // nothing; otherwise the timer restarts (EOutOfResources when it cannot
    // be made).
    void SetInterval(std::int32_t value);
    bool InterMode() const { return interMode_; }
    // Installs this control's choice as the library-wide idle callback.
    void SetInterMode(bool value);
    bool AcadLocked() const { return acadLocked_; }
    void SetAcadLocked(bool value);
    TxAcadType AcadType() const { return acadType_; }
    bool SetAcadType(std::int32_t value);
    bool LoadAcadType() const { return loadAcadType_; }
    void SetLoadAcadType(bool value);
    TxCmdSearch CmdSearch() const { return cmdSearch_; }
    // The next tick counts a change.
    bool SetCmdSearch(std::int32_t value);
    // The driver's line mode; false (and not written) while destroying.
    bool CmdIdle() const;
    void SetCmdIdle(bool value);
    TxShowState ShellState() const { return shellState_; }
    bool SetShellState(std::int32_t value);
    const std::string& ShellCmdLine() const { return shellCmdLine_; }
    void SetShellCmdLine(std::string_view value);
    const std::string& ScriptFile() const { return scriptFile_; }
    void SetScriptFile(std::string_view value);
    const std::string& WaitMessage() const { return waitMessage_; }
    // Forgets the prompt last reported by OnWaitMessage.
    void SetWaitMessage(std::string_view value);
    const std::string& SelAddCmd() const { return selAddCmd_; }
    void SetSelAddCmd(std::string_view value);
    bool MDILock() const { return mdiLock_; }
    void SetMDILock(bool value);
    std::int32_t ProIndex() const { return proIndex_; }
    void SetProIndex(std::int32_t value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // The framework's properties the control keeps.
    const std::string& Name() const { return name_; }
    void SetName(std::string_view value);
    std::int32_t Tag() const { return tag_; }
    void SetTag(std::int32_t value);
    std::int32_t Left() const { return left_; }
    void SetLeft(std::int32_t value);
    std::int32_t Top() const { return top_; }
    void SetTop(std::int32_t value);
    std::int32_t Width() const { return width_; }
    void SetWidth(std::int32_t value);
    std::int32_t Height() const { return height_; }
    void SetHeight(std::int32_t value);
    std::int32_t Cursor() const { return cursor_; }
    void SetCursor(std::int32_t value);
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string_view value);
    std::int32_t HelpContext() const { return helpContext_; }
    void SetHelpContext(std::int32_t value);

    // ---- events (in the order of their dispatch identifiers) ----

    TActiveChangeSlot OnActiveChange;
    TNotifySlot OnAcadClose;
    TCmdActiveSlot OnAcadCmdActive;
    TCmdChangeSlot OnAcadCmdChange;
    TNotifySlot OnAcadCmdWait;
    TDialogSlot OnAcadDialog;
    TNotifySlot OnAcadLoaded;
    TChildChangeSlot OnChildChange;
    TUserWaitFirstSlot OnUserWaitFirst;
    TUserWaitNextSlot OnUserWaitNext;
    TCmdChangeSlot OnWaitMessage;
    // Assigning either of these two restarts the timer.
    TProcessLoopSlot OnProcessLoop;
    TNotifySlot OnTimer;

    // ---- products and their registry settings (the product AcadType names) ----

    std::string GetExeFile();
    std::string GetExePath();
    bool IsInstall();
    bool IsCanExec();
    bool IsExecuting();
    std::string GetExeVersion();
    std::string GetAutoCADName();
    TxAcadType GetACADNameType(std::string_view AcadName);
    bool IsRegular();
    bool IsRegistry();
    bool IsMDIWindowModel();
    TxDxfVersion GetDxfVersion();
    std::string GetProductVersion();
    std::string GetRegLocalMachine();
    std::string GetRegClassesRoot();
    std::string GetCurVer();
    std::string GetCurrentProfile();
    std::string GetEnumProfiles();
    bool SetCurrentProfiles(std::string_view Profile);
    bool CopyProfile(std::string_view SrcProfile, std::string_view DesProfile);
    std::string GetCurVerRegStr(std::string_view Path, std::string_view Name);
    std::uint32_t GetCurVerRegInt(std::string_view Path, std::string_view Name);
    bool SetCurVerRegStr(std::string_view Path, std::string_view Name, std::string_view Value, bool Refresh);
    bool SetCurVerRegInt(std::string_view Path, std::string_view Name, std::uint32_t Value, bool Refresh);
    std::string GetCurProfileStr(std::string_view Path, std::string_view Name);
    std::uint32_t GetCurProfileInt(std::string_view Path, std::string_view Name);
    bool SetCurProfileStr(std::string_view Path, std::string_view Name, std::string_view Value, bool Refresh);
    bool SetCurProfileInt(std::string_view Path, std::string_view Name, std::uint32_t Value, bool Refresh);
    bool IsSDIMode();
    bool SetSDIMode(bool SDIMode);

    // ---- instances: finding, attaching, launching, closing ----

    // The number of running instances (the active-instance check runs, with
    // its event and a possible re-attach).
    std::int32_t GetExecutMax();
    // The instance window that last had the focus (the same check runs).
    win::Hwnd GetLastFocus();
    TxAcadType GetLastFocusType();
    std::string GetLastFocusCaption();
    win::Hwnd FirstFindTextWnd();
    win::Hwnd NextFindTextWnd();
    // Attaches to the instance owning the window (OnAcadLoaded).
    bool AcadLoad(win::Hwnd AcadhWnd);
    void Clear();
    bool IsExecut();
    bool IsActive();
    bool IsCmdEnabled();
    TxAcadType Version();
    // Launches the product AcadType names and attaches to it.
    bool Shell();
    // Saves the drawing and quits the attached instance. The drawing is
    // saved under a new name beside SaveFile and, once AutoCAD has gone and
    // the new file is there, replaces SaveFile; FILEDIA is put back as it
    // was. With SaveFile empty the drawing goes to a temporary file that is
    // deleted afterwards (so AutoCAD asks nothing on quitting).
    bool Close(std::string_view SaveFile);
    std::int32_t PltvnVer();

    // ---- windows of the attached instance ----

    bool GetSize(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth, std::int32_t& AHeight);
    bool GetDialogSize(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth, std::int32_t& AHeight);
    bool GetClientSize(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth, std::int32_t& AHeight);
    bool GetChildWindowSize(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth, std::int32_t& AHeight);
    TxShowState GetState();
    TxShowState GetChildWindowState();
    bool AcReSize(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
    bool ReSizeChildWindow(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
    bool SetState(std::int32_t State);
    bool ReStateChildWindow(std::int32_t State);
    bool MoveDialog(std::int32_t ALeft, std::int32_t ATop);
    win::Hwnd Handle();
    win::Hwnd GraphHandle();
    win::Hwnd TextHandle();
    win::Hwnd CmdLineHandle();
    win::Hwnd DialogHandle();
    win::Hwnd MDIClient();
    std::string GetCaption();
    std::string GetDwgCaption();
    std::string GetDialogCaption();
    std::int32_t GetChildCount();
    win::Hwnd FirstChildWindow();
    win::Hwnd NextChildWindow();
    bool SetTopChild(win::Hwnd ChildWindow);
    bool Active();
    bool MouseClick(std::string_view Caption, std::string_view ClassName, bool TopMove, bool DoubleClick,
                    bool RightClick);
    bool ClickMenu(std::string_view MenuItem);

    // ---- any window the host names ----

    bool GetWindowSize(win::Hwnd WinHdl, std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth,
                       std::int32_t& AHeight);
    std::string GetWindowCaption(win::Hwnd WinHdl);
    TxShowState GetWindowState(win::Hwnd WinHdl);
    bool SetReSizeWindow(win::Hwnd WinHdl, std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                         std::int32_t AHeight);
    bool SetMoveWindow(win::Hwnd WinHdl, std::int32_t ALeft, std::int32_t ATop);
    bool SetWindowState(win::Hwnd WinHdl, std::int32_t State);
    bool CloseWindow(win::Hwnd WinHdl);
    bool ActiveWindow(win::Hwnd WinHdl);

    // ---- commands ----

    std::string GetLogHist();
    std::string GetCmdLine();
    std::string GetCmdParam();
    bool IsCmdWait();
    // Sends command text; the next tick counts a change.
    bool Command(std::string_view CmdStr);
    void WaitIdle();
    // Waits until the command line shows the idle prompt; false when
    // AutoCAD went away, stopped answering, the host quits or aborts, or
    // the control is destroyed.
    bool WaitCommand();
    // The running GetPoint, SelectDxf, SelectAtt or UserWait stops at its
    // next idle round.
    void InterCancel();

    // ---- variables, points, exports, scripts, user commands ----

    bool GetVar(std::string_view VarName, std::string& Value);
    bool GetVarNew(std::string_view VarName, std::string_view NewValue, std::string& Value);
    bool GetPoint(bool Correct, double& X, double& Y, double& Z);
    // With DxfFile (AttOutFile, ScriptFile) empty, a new file name in the
    // control's private temporary folder goes into the property. A read-only
    // file the host named is not deleted: the call fails.
    bool SelectDxf(bool SingleSelect);
    bool SelectAtt(bool SingleSelect);
    bool RunScript(std::string_view Script, bool Int);
    bool UserWait(std::int32_t CallID, std::string_view WaitCommand);

    // ---- the polling (also run by the tick) ----

    // Raises OnChildChange when the active drawing of a multiple-document
    // AutoCAD changed, and interrupts a running wait.
    void CheckChildChange();
    // The hidden window and its timer: the period asked for (Interval div
    // 2), and whether it runs.
    win::Hwnd HiddenWnd() const { return hiddenWnd_; }
    bool TimerRunning() const { return timerRunning_; }
    win::UINT TimerPeriod() const { return timerPeriod_; }
    // The attached instance's driver.
    const TAcadObject& Acad() const { return *acad_; }

protected:
    // The five operations of the polling, in this order.
    virtual win::Hwnd CheckActiveChange(std::int32_t* running = nullptr);
    virtual void CheckDialog();
    virtual void DoAcadDialog(win::Hwnd dialog);
    virtual bool CheckCmdActive();
    virtual void TimerTick();

private:
    // Holds the control for the length of a call, tick or event.
    class Call {
    public:
        explicit Call(TPlotvane& control);

    private:
        std::shared_ptr<TPlotvane> self_;
    };

    void RestartTimer();
    void ResetPollState();
    win::LResult HiddenWndProc(win::Hwnd hwnd, win::UINT message, win::WParam wParam, win::LParam lParam);
    void tick();
    void delayMessage(win::WParam count, win::LParam dialog);
    void applyInterMode();
    bool DoUserWaitFirst(std::int32_t CallID);
    bool DoUserWaitNext(std::int32_t CallID, const std::string& CmdStr);
    void InterruptHook(win::Hwnd window, bool& Continue);
    template <typename Run>
    bool hooked(Run run);
    std::string temporaryName(std::string_view extension);
    bool closeDialogs();
    win::Hwnd mainFrame() const;
    // Runs a wait of the driver with a hook that ends it once the control
    // is being destroyed.
    template <typename Run>
    bool endsWhenDestroyed(Run run);
    // Waits until AutoCAD answers and its command line shows the idle
    // prompt; false when it has not answered for kUnansweredLimit, after
    // `limit` milliseconds (0: none), or when it goes, the host aborts or
    // quits, or the control is destroyed.
    bool waitIdlePrompt(win::DWORD limit);

    std::unique_ptr<TAcadObject> acad_;
    win::Hwnd hiddenWnd_ = 0;
    bool destroying_ = false;

    // published
    TxAttOutType attOutType_ = atCDFOUT;
    std::string attTempFile_;
    std::string attOutFile_;
    bool dxfBinary_ = false;
    TxDxfVersion dxfVersion_ = dvDXFNA;
    std::string dxfFile_;
    bool enabled_ = true;
    std::int32_t interval_ = 500;
    bool interMode_ = true;
    bool acadLocked_ = true;
    TxAcadType acadType_ = atACLT95;
    bool loadAcadType_ = true;
    TxCmdSearch cmdSearch_ = csALLCHECK;
    TxShowState shellState_ = ssNORMAL;
    std::string shellCmdLine_;
    std::string scriptFile_;
    std::string waitMessage_;
    std::string selAddCmd_;
    bool mdiLock_ = true;
    std::int32_t proIndex_ = 0;
    bool visible_ = false;
    std::string name_;
    std::int32_t tag_ = 0;
    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::int32_t width_ = kPlotvaneFaceSize;
    std::int32_t height_ = kPlotvaneFaceSize;
    std::int32_t cursor_ = 0;
    std::string hint_;
    std::int32_t helpContext_ = 0;

    // polling state
    bool inTick_ = false;
    bool inShell_ = false;
    bool inClose_ = false;
    bool inCommand_ = false;
    bool timerRunning_ = false;
    win::UINT timerPeriod_ = 0;
    bool tickParity_ = false;
    win::Hwnd lastActiveWnd_ = 0;
    win::Hwnd lastDialog_ = 0;
    bool lastCmdEnabled_ = true;
    std::string lastCmdLine_;
    std::string lastHistory_;
    std::uint8_t cmdWaitCount_ = 0;
    bool waitMessageEmpty_ = true;
    std::string lastWaitMessage_;
    bool interrupted_ = false;
    std::int32_t childIndex_ = 0;
    std::unique_ptr<TWindowList> findList_;
    std::int32_t findIndex_ = -1;
    win::Hwnd closedReported_ = 0;  // the vanished instance OnAcadClose was raised for
    // The temporary names this control made (so they are known as its own).
    std::string madeDxfFile_;
    std::string madeAttOutFile_;
    std::string madeScriptFile_;
};

}  // namespace control
