// TPlotvane's class part: the library-wide idle hooks and idle callbacks,
// construction and destruction, the properties, the hidden window with its
// timer and the delayed dialog report, and the polling of each tick with
// its events. The methods are in plotvane_methods.cpp.

#include "control/plotvane.h"

#include <cstdio>
#include <list>
#include <vector>

#include "control/acad_idle.h"
#include "control/acad_object.h"
#include "control/idle_prompt.h"
#include "control/plotvane_internal.h"
#include "control/run_index.h"
#include "control/window_list.h"
#include "control/window_utils.h"
#include "win/process.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

// One registered idle hook: the id returned to its owner, the window whose waits run it, and the
// callback with its context pointer, which is also the key for removing all hooks of one control.
struct IdleHookNode {
    IdleHookId id;
    Hwnd window;
    IdleHookProc callback;
    void* context;
};

// Library-wide state shared by every TPlotvane, reached only through S() so it is built on first
// use.
struct ClassState {
    // Set to 1 by StartPlotvaneClass and to 0 by EndPlotvaneClass rather than counted; the idle
    // waits stop once it is 0.
    int initCount = 0;
    std::list<IdleHookNode> hooks;
    IdleHookId nextHook = 1;
    std::int32_t screenCursor = crDefault;
    std::function<void(const std::string&)> errorHandler;
};

ClassState& S()
{
    static ClassState state;
    return state;
}

constexpr std::uintptr_t kTimerId = 1;
// A one-byte Ctrl-C text stored as the last command line and history, so the next read compares as
// changed unless it is that same byte.
constexpr std::string_view kCtrlC = "\x03";
// How many trips through the host's queue a dialog report makes.
constexpr WParam kDialogDelay = 50;

// RegisterWindowMessage gives the same number for the same name on each call, so the post in
// CheckDialog and the test in HiddenWndProc agree.
UINT DelayMessage() { return RegisterWindowMessage("CM_KELDODELAYMESSAGE"); }

void ReportTickError(const std::string& message)
{
    // The handler is copied before the call, so one that replaces itself through
    // SetPlotvaneErrorHandler is not destroyed while it runs; with none set the message goes to
    // stderr.
    auto handler = S().errorHandler;
    if (handler)
        handler(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace

// ---- library-wide ----

void StartPlotvaneClass()
{
    ClassState& s = S();
    s.hooks.clear();
    s.initCount = 1;
}

void EndPlotvaneClass()
{
    // Zeroing the count first makes every idle wait still on the stack end at its next round, even
    // though its hooks are already gone.
    S().initCount = 0;
    FreeIdleHooks();
}

int PlotvaneClassInitCount() { return S().initCount; }

IdleHookId AddIdleHook(Hwnd window, IdleHookProc callback, void* context)
{
    ClassState& s = S();
    const IdleHookId id = s.nextHook++;
    s.hooks.push_back({id, window, std::move(callback), context});
    return id;
}

void RemoveIdleHook(IdleHookId id)
{
    S().hooks.remove_if([id](const IdleHookNode& n) { return n.id == id; });
}

void RemoveIdleHooksOf(const void* context)
{
    S().hooks.remove_if([context](const IdleHookNode& n) { return n.context == context; });
}

bool RunIdleHooks(Hwnd window)
{
    // Each callback is handed Continue; the wait goes on only when it is still true after the
    // round.
    bool Continue = true;
    auto round = [&] {
        // The hooks as they stand when the round begins; one removed by an
        // earlier callback of the round is skipped.
        std::vector<IdleHookId> ids;
        for (const IdleHookNode& n : S().hooks)
            if (n.window == window)
                ids.push_back(n.id);
        for (IdleHookId id : ids) {
            for (const IdleHookNode& n : S().hooks) {
                if (n.id != id)
                    continue;
                // The callback and context are copied out of the node before the call, because the
                // callback may remove its own node and with it the stored function.
                IdleHookProc callback = n.callback;
                void* context = n.context;
                callback(context, window, Continue);
                break;
            }
        }
    };
    round();
    if (Continue)
        return true;
    // Every hook sees the stop once, to clean up.
    round();
    return Continue;
}

void FreeIdleHooks() { S().hooks.clear(); }

std::size_t IdleHookCount() { return S().hooks.size(); }

void IdleWaitProcess(Hwnd window, bool& Continue)
{
    AcadPumpMessages();
    // Messages are pumped first and AutoCAD is waited for after the hooks; the wait continues only
    // while the hooks agree, the class is started and the window exists.
    Continue = RunIdleHooks(window) && S().initCount > 0 && IsWindow(window);
    WaitWindowIdle(window);
}

void IdleWaitNoProcess(Hwnd window, bool& Continue)
{
    // No messages are pumped here: the wait for AutoCAD comes first, then the hooks.
    WaitWindowIdle(window);
    Continue = RunIdleHooks(window) && S().initCount > 0 && IsWindow(window);
}

AcadProductIndex AcadTypeToIndex(std::int32_t type)
{
    // Only the low seven bits count. Products 1 to 5 keep their value and 10 to 13 become indexes
    // 6 to 9, so atACAD2000i (13) is index 9; the reserved 6 to 9 and anything else give 0.
    const std::int32_t v = type & 0x7F;
    if (v >= 1 && v <= 5)
        return static_cast<AcadProductIndex>(v);
    if (v >= 10 && v <= 13)
        return static_cast<AcadProductIndex>(v - 4);
    return 0;
}

TxAcadType IndexToAcadType(std::int32_t index)
{
    // The reverse of AcadTypeToIndex: index 7 gives atACAD14 (11), and 0 or anything above 9 gives
    // atNOACAD.
    const std::int32_t v = index & 0x7F;
    if (v >= 1 && v <= 5)
        return static_cast<TxAcadType>(v);
    if (v >= 6 && v <= 9)
        return static_cast<TxAcadType>(v + 4);
    return atNOACAD;
}

TxDxfVersion ToTxDxfVersion(std::int32_t version)
{
    return version >= 1 && version <= 4 ? static_cast<TxDxfVersion>(version) : dvDXFNA;
}

std::int32_t PlotvaneScreenCursor() { return S().screenCursor; }

void detail::SetScreenCursor(std::int32_t cursor) { S().screenCursor = cursor; }

void SetPlotvaneErrorHandler(std::function<void(const std::string& message)> handler)
{
    S().errorHandler = std::move(handler);
}

// ---- construction and destruction ----

TPlotvane::Call::Call(TPlotvane& control) : self_(control.weak_from_this().lock()) {}

namespace {

// The product a new control names: the first installed in this order.
TxAcadType DefaultAcadType()
{
    static constexpr TxAcadType order[] = {atACLT2000i, atACAD2000i, atACLT2000, atACAD2000, atACLT98,
                                           atACLT97,    atACAD14,    atACLT95,   atACAD13};
    for (TxAcadType t : order)
        if (ProductIsInstalled(AcadTypeToIndex(t)))
            return t;
    // With no product found installed the control still names atACLT95.
    return atACLT95;
}

}  // namespace

std::shared_ptr<TPlotvane> TPlotvane::Create()
{
    // Created through make_shared so that weak_from_this, which Call locks, has an owner to refer
    // to.
    auto control = std::make_shared<TPlotvane>(Token{});
    // The hidden window reaches the control only while it lives.
    std::weak_ptr<TPlotvane> weak = control;
    WindowParams p;
    p.className = "TPlotvaneHiddenWindow";
    p.parent = HWND_MESSAGE;
    p.visible = false;
    // The window procedure holds only a weak pointer, so the window never keeps the control alive;
    // once the control is gone its messages get default handling.
    p.proc = [weak](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
        if (auto c = weak.lock())
            return c->HiddenWndProc(h, m, w, l);
        return DefWindowProc(h, m, w, l);
    };
    control->hiddenWnd_ = CreateWindow(p);
    control->applyInterMode();
    return control;
}

// The default OnProcessLoop and OnTimer handlers restart the timer, which also resets the poll
// state.
TPlotvane::TPlotvane(Token)
    : OnProcessLoop([this] { RestartTimer(); }), OnTimer([this] { RestartTimer(); }),
      acad_(std::make_unique<TAcadObject>())
{
    acadType_ = DefaultAcadType();
    ResetPollState();
}

TPlotvane::~TPlotvane()
{
    // Destroy runs first, so the timer and hidden window are gone before the hooks whose context
    // is this control are removed.
    Destroy();
    RemoveIdleHooksOf(this);
}

void TPlotvane::Destroy()
{
    if (destroying_)
        return;
    // Call keeps the control alive while Destroy runs, and the destroying_ flag makes later calls
    // return early.
    Call call(*this);
    destroying_ = true;
    enabled_ = false;
    RestartTimer();
    if (hiddenWnd_)
        DestroyWindow(hiddenWnd_);
    hiddenWnd_ = 0;
    findList_.reset();
    findIndex_ = -1;
    // The driver stays until the last running call has returned: a wait
    // of it may still be on the stack, and ends at its next round.
}

void TPlotvane::Loaded()
{
    Call call(*this);
    if (destroying_)
        return;
    RestartTimer();
    AcadLoad(GetLastFocus());
}

void TPlotvane::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t, std::int32_t)
{
    left_ = ALeft;
    top_ = ATop;
    // Width and height ignore the request and take kPlotvaneFaceSize.
    width_ = kPlotvaneFaceSize;
    height_ = kPlotvaneFaceSize;
}

// ---- properties ----

bool TPlotvane::SetAttOutType(std::int32_t value)
{
    if (!kTxAttOutType.contains(value))
        return false;
    attOutType_ = static_cast<TxAttOutType>(value);
    return true;
}

void TPlotvane::SetAttTempFile(std::string_view value) { attTempFile_ = value; }
void TPlotvane::SetAttOutFile(std::string_view value) { attOutFile_ = value; }
void TPlotvane::SetDxfBinary(bool value) { dxfBinary_ = value; }

bool TPlotvane::SetDxfVersion(std::int32_t value)
{
    if (!kTxDxfVersion.contains(value))
        return false;
    dxfVersion_ = static_cast<TxDxfVersion>(value);
    return true;
}

void TPlotvane::SetDxfFile(std::string_view value) { dxfFile_ = value; }

void TPlotvane::SetEnabled(bool value)
{
    enabled_ = value;
    RestartTimer();
}

void TPlotvane::SetInterval(std::int32_t value)
{
    if (value == interval_)
        return;
    // The comparison is made before clamping, so a negative value still restarts the timer, and 0
    // leaves it stopped.
    interval_ = value < 0 ? 0 : value;
    RestartTimer();
}

void TPlotvane::SetInterMode(bool value)
{
    interMode_ = value;
    applyInterMode();
}

void TPlotvane::applyInterMode()
{
    SetAcadIdleCallback(interMode_ ? AcadIdleCallback(IdleWaitProcess) : AcadIdleCallback(IdleWaitNoProcess));
}

void TPlotvane::SetAcadLocked(bool value) { acadLocked_ = value; }

bool TPlotvane::SetAcadType(std::int32_t value)
{
    if (!kTxAcadType.contains(value))
        return false;
    acadType_ = static_cast<TxAcadType>(value);
    return true;
}

void TPlotvane::SetLoadAcadType(bool value) { loadAcadType_ = value; }

bool TPlotvane::SetCmdSearch(std::int32_t value)
{
    if (!kTxCmdSearch.contains(value))
        return false;
    // Resetting the last texts to Ctrl-C makes the next tick see the command line and history as
    // changed under the new mode.
    lastHistory_ = kCtrlC;
    lastCmdLine_ = kCtrlC;
    cmdSearch_ = static_cast<TxCmdSearch>(value);
    return true;
}

bool TPlotvane::CmdIdle() const { return !destroying_ && acad_->LineMode(); }

void TPlotvane::SetCmdIdle(bool value)
{
    if (!destroying_)
        acad_->SetLineMode(value);
}

bool TPlotvane::SetShellState(std::int32_t value)
{
    if (!kTxShowState.contains(value))
        return false;
    shellState_ = static_cast<TxShowState>(value);
    return true;
}

void TPlotvane::SetShellCmdLine(std::string_view value) { shellCmdLine_ = value; }
void TPlotvane::SetScriptFile(std::string_view value) { scriptFile_ = value; }

void TPlotvane::SetWaitMessage(std::string_view value)
{
    waitMessage_ = value;
    lastWaitMessage_.clear();
    // The empty flag lets TimerTick skip the search when no text is set, and the cleared last
    // message lets a match be reported again after a change.
    waitMessageEmpty_ = value.empty();
}

void TPlotvane::SetSelAddCmd(std::string_view value) { selAddCmd_ = value; }
void TPlotvane::SetMDILock(bool value) { mdiLock_ = value; }
void TPlotvane::SetProIndex(std::int32_t value) { proIndex_ = value; }
void TPlotvane::SetVisible(bool value) { visible_ = value; }
void TPlotvane::SetName(std::string_view value) { name_ = value; }
void TPlotvane::SetTag(std::int32_t value) { tag_ = value; }
void TPlotvane::SetLeft(std::int32_t value) { SetBounds(value, top_, width_, height_); }
void TPlotvane::SetTop(std::int32_t value) { SetBounds(left_, value, width_, height_); }
void TPlotvane::SetWidth(std::int32_t value) { SetBounds(left_, top_, value, height_); }
void TPlotvane::SetHeight(std::int32_t value) { SetBounds(left_, top_, width_, value); }
void TPlotvane::SetCursor(std::int32_t value) { cursor_ = value; }
void TPlotvane::SetHint(std::string_view value) { hint_ = value; }
void TPlotvane::SetHelpContext(std::int32_t value) { helpContext_ = value; }

// ---- the hidden window and its timer ----

void TPlotvane::ResetPollState()
{
    lastDialog_ = 0;
    lastCmdEnabled_ = true;
    lastHistory_ = kCtrlC;
    lastCmdLine_ = kCtrlC;
    cmdWaitCount_ = 0;
    lastWaitMessage_.clear();
    childIndex_ = 0;
    if (!destroying_)
        acad_->ClearChildren();
}

void TPlotvane::RestartTimer()
{
    lastActiveWnd_ = 0;
    ResetPollState();
    if (timerRunning_)
        KillTimer(hiddenWnd_, kTimerId);
    timerRunning_ = false;
    tickParity_ = false;
    if (destroying_ || interval_ == 0 || !enabled_)
        return;
    // The timer runs at half the interval because a full polling step takes two ticks: with an
    // interval of 500 the timer fires every 250 ms, the command line is read each tick and the
    // rest of TimerTick runs every 500 ms.
    timerPeriod_ = static_cast<UINT>(interval_ / 2);
    timerRunning_ = SetTimer(hiddenWnd_, kTimerId, timerPeriod_) != 0;
    // A failed SetTimer throws out of RestartTimer to whoever set the property or raised the event
    // that restarted it.
    if (!timerRunning_)
        throw EOutOfResources("Do not Create Timer.");
}

LResult TPlotvane::HiddenWndProc(Hwnd hwnd, UINT message, WParam wParam, LParam lParam)
{
    if (destroying_)
        return 0;
    if (message == WM_TIMER) {
        // A tick is skipped, not queued, while one is already running or a shell, close or command
        // call is in progress, so polling never re-enters itself or those calls.
        if (!inTick_ && !inShell_ && !inClose_ && !inCommand_)
            tick();
        return 0;
    }
    if (message == DelayMessage()) {
        delayMessage(wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void TPlotvane::tick()
{
    Call call(*this);
    inTick_ = true;
    detail::OnExit clear([this] { inTick_ = false; });
    // Exceptions are reported through the error handler rather than escaping the window procedure.
    try {
        CheckChildChange();
        TimerTick();
    } catch (const std::exception& e) {
        ReportTickError(e.what());
    } catch (...) {
        ReportTickError("An error occurred while polling AutoCAD.");
    }
}

void TPlotvane::delayMessage(WParam count, LParam dialog)
{
    const auto remaining = static_cast<std::intptr_t>(count);
    // Each pass sleeps 1 ms and reposts itself with one less, so with kDialogDelay 50 the report
    // runs on the 51st delivery, after other queued messages have had their turns.
    if (remaining > 0) {
        Sleep(1);
        PostMessage(hiddenWnd_, DelayMessage(), static_cast<WParam>(remaining - 1), dialog);
        return;
    }
    try {
        DoAcadDialog(static_cast<Hwnd>(dialog));
    } catch (const std::exception& e) {
        ReportTickError(e.what());
    } catch (...) {
        ReportTickError("An error occurred while reporting AutoCAD's dialog.");
    }
}

// ---- the polling ----

Hwnd TPlotvane::mainFrame() const { return acad_->MainFrame(); }

void TPlotvane::CheckChildChange()
{
    Call call(*this);
    if (destroying_ || !ProductIsMDI(acad_->Product()))
        return;
    if (!acad_->CheckChildChange())
        return;
    OnChildChange(*this, acad_->ActiveDrawing());
    interrupted_ = true;
}

void TPlotvane::TimerTick()
{
    Call call(*this);
    if (destroying_)
        return;
    if (cmdSearch_ != csNOCHECK && CheckCmdActive() && !destroying_ &&
        (OnAcadCmdChange || OnAcadCmdWait || OnWaitMessage)) {
        const std::string line = acad_->ReadCmdLine();
        bool changed = false;
        if (OnAcadCmdChange || OnAcadCmdWait) {
            changed = line != lastCmdLine_;
            lastCmdLine_ = line;
            // The history is read only on every other tick and only in csALLCHECK, since csNOCHECK
            // never gets here and csCMDLINE watches the command line alone.
            if (cmdSearch_ != csCMDLINE && tickParity_) {
                std::string history = acad_->ReadHistory();
                changed = changed || history != lastHistory_;
                lastHistory_ = std::move(history);
            }
        }
        const bool wait = IsIdlePrompt(line);
        const std::string param = wait ? std::string() : StripPrompt(line);
        if (OnAcadCmdChange && changed) {
            OnAcadCmdChange(*this, param, wait);
            if (destroying_)
                return;
        }
        if (wait && OnAcadCmdWait) {
            // OnAcadCmdWait fires on the second unchanged idle tick after a change: a change sets
            // the count to 0, the next unchanged tick raises it to 1, the one after fires and
            // raises it to 2, and it stops at 3.
            if (!changed && cmdWaitCount_ == 1) {
                OnAcadCmdWait(*this);
                if (destroying_)
                    return;
            }
            if (changed)
                cmdWaitCount_ = 0;
            else if (cmdWaitCount_ < 3)
                ++cmdWaitCount_;
        }
        // The wait message is reported when the prompt-stripped line contains waitMessage_ and
        // differs from the last one reported, so a line that stays the same is reported once.
        if (OnWaitMessage && !waitMessageEmpty_ && !param.empty() && param != lastWaitMessage_ &&
            param.find(waitMessage_) != std::string::npos) {
            lastWaitMessage_ = param;
            OnWaitMessage(*this, param, wait);
            if (destroying_)
                return;
        }
    }

    const bool second = tickParity_;
    tickParity_ = !tickParity_;
    if (!second)
        return;

    CheckActiveChange();
    if (destroying_)
        return;
    CheckDialog();
    if (proIndex_ != 0 && OnProcessLoop) {
        // The index is passed in a local and stored back after the handler returns.
        std::int32_t index = proIndex_;
        OnProcessLoop(*this, index);
        if (destroying_)
            return;
        proIndex_ = index;
    }
    OnTimer(*this);
    if (destroying_)
        return;

    const Hwnd main = mainFrame();
    if (main != 0 && !IsWindow(main)) {
        // closedReported_ allows one report per main-window handle, however many ticks find it
        // closed.
        if (main != closedReported_) {
            closedReported_ = main;
            OnAcadClose(*this);
            if (destroying_)
                return;
        }
        // The driver refuses to forget the instance while a sequence still
        // runs on it (AutoCAD ended during a pick): the next cycle tries
        // again, without a second report.
        if (!IsWindow(mainFrame()))
            acad_->Clear();
    }
}

bool TPlotvane::CheckCmdActive()
{
    Call call(*this);
    if (destroying_ || !IsWindow(mainFrame()))
        return false;
    const bool enabled = IsCmdEnabled();
    if (enabled != lastCmdEnabled_) {
        lastCmdEnabled_ = enabled;
        // A known dialog is rechecked first, so its change is posted before the handler hears of
        // the new state.
        if (lastDialog_ != 0)
            CheckDialog();
        OnAcadCmdActive(*this, enabled);
    }
    return enabled;
}

Hwnd TPlotvane::CheckActiveChange(std::int32_t* running)
{
    Call call(*this);
    if (destroying_)
        return 0;
    TAcadRunIndex* index = GetAcadRunIndex();
    const int count = index ? index->Refresh() : 0;
    if (running)
        *running = count;
    const Hwnd old = lastActiveWnd_;
    // lastActiveWnd_ is updated before the event, so a handler that reads it already sees the new
    // window.
    lastActiveWnd_ = index ? index->LastFocusWnd : 0;
    const Hwnd now = lastActiveWnd_;
    bool reLoad = IsWindow(now) && !acadLocked_;
    if (OnActiveChange && old != now) {
        OnActiveChange(*this, old, now, reLoad);
        if (destroying_)
            return 0;
    }
    // AutoCAD is loaded again only for a live window that is not the one already driven, and not
    // while acadLocked_ is set.
    if (reLoad && IsWindow(now) && now != acad_->CommandHost())
        AcadLoad(now);
    return lastActiveWnd_;
}

void TPlotvane::CheckDialog()
{
    Call call(*this);
    if (destroying_ || !IsWindow(mainFrame()) || !OnAcadDialog)
        return;
    const Hwnd dialog = acad_->FindDialog();
    // Only a change is reported, including a change to none, which reports a zero handle with an
    // empty caption and text.
    if (dialog == lastDialog_)
        return;
    lastDialog_ = dialog;
    // The report is delayed through the hidden window's queue instead of made here, with the
    // dialog handle carried in lParam.
    PostMessage(hiddenWnd_, DelayMessage(), kDialogDelay, static_cast<LParam>(dialog));
}

void TPlotvane::DoAcadDialog(Hwnd dialog)
{
    Call call(*this);
    if (destroying_ || !OnAcadDialog)
        return;
    const bool exists = IsWindow(dialog);
    const std::string caption = exists ? ReadWindowCaption(dialog) : std::string();
    std::string text;
    if (exists)
        if (const Hwnd label = FindChildByCaptionClass(dialog, "", "*Static"))
            text = ReadWindowCaption(label);
    bool close = false;
    OnAcadDialog(*this, dialog, caption, text, close);
    if (destroying_)
        return;
    // AutoCAD is waited for before and after the close request, because SendNotifyMessage does not
    // wait for a window of another thread to handle WM_CLOSE.
    if (close && IsWindow(dialog)) {
        acad_->WaitIdle();
        SendNotifyMessage(dialog, WM_CLOSE, 0, 0);
        acad_->WaitIdle();
    }
}

}  // namespace control
