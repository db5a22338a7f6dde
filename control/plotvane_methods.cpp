// TPlotvane's methods: products and their registry settings, the attached
// instance and its windows, any window the host names, commands, and the
// command sequences (variables, points, exports, scripts, user commands).
// Every one answers failure at once while the control is being destroyed,
// except those on any window the host names.

#include <cstdio>
#include <random>

#include "control/acad_idle.h"
#include "control/acad_object.h"
#include "control/cp932_scan.h"
#include "control/file_utils.h"
#include "control/idle_prompt.h"
#include "control/plotvane.h"
#include "control/plotvane_internal.h"
#include "control/run_index.h"
#include "control/sequence_text.h"
#include "control/window_list.h"
#include "control/window_utils.h"
#include "win/files.h"
#include "win/process.h"
#include "win/window.h"

namespace control {

using namespace win;

namespace {

// How many times Close looks for AutoCAD's dialogs to close them before it
// gives up.
constexpr int kCloseDialogRounds = 10;
// How many rounds Close waits for AutoCAD to go after QUIT.
constexpr int kQuitRounds = 31;
// What the remembered command line and history become when the next tick is
// to count a change.
constexpr std::string_view kCtrlCText = "\x03";

// A name the host gave that the control may not delete or write over: a
// folder, or a read-only file.
bool Untouchable(std::string_view path)
{
    // Answers true only for a name that exists and is a folder or carries the read-only bit; a
    // name nothing has yet answers false, so the control may create it.
    const DWORD a = GetFileAttributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
}

// The folder of a path, with its last "\" (or "/"); empty when it has none.
std::string FolderOf(std::string_view path)
{
    // Takes whichever separator comes last. Example: "C:\a/b.dwg" has "\" at 2 and "/" at 4, so
    // the cut is 4 and the folder is "C:\a/"; "b.dwg" has neither and gives an empty folder.
    const std::size_t back = FindLastChar(path, '\\');
    const std::size_t slash = FindLastChar(path, '/');
    std::size_t cut = back;
    if (cut == std::string_view::npos || (slash != std::string_view::npos && slash > cut))
        cut = slash;
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string Hex8(std::uint32_t value)
{
    // Eight upper-case digits, zero-filled, so 0x2A becomes "0000002A"; sixteen bytes hold them
    // and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", value);
    return buf;
}

std::string RandomHex8()
{
    // The engine is seeded once per process and then shared by every control's names.
    static std::mt19937 engine{std::random_device{}()};
    return Hex8(static_cast<std::uint32_t>(engine()));
}

// A name in `folder` that nothing has yet: prefix, eight random hexadecimal
// digits, extension. Empty when none was found.
std::string UnusedName(const std::string& folder, std::string_view prefix, std::string_view extension)
{
    // Gives up after 64 names that all exist; the name is only known to be free at the moment of
    // the check.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string name = folder + std::string(prefix) + RandomHex8() + std::string(extension);
        if (GetFileAttributes(name) == INVALID_FILE_ATTRIBUTES)
            return name;
    }
    return {};
}

// The control's own temporary folder: a folder of the user's temporary
// folder that only the user may enter.
std::string PrivateTempFolder()
{
    const std::string temp = GetTempDir();
    if (temp.empty())
        return {};
    // The folder is made, or found, on each call; a failure to make it gives an empty name, which
    // every caller treats as failure.
    const std::string folder = temp + "Plotvane\\";
    return CreatePrivateDirectory(folder) ? folder : std::string();
}

}  // namespace

std::string TPlotvane::temporaryName(std::string_view extension)
{
    const std::string folder = PrivateTempFolder();
    if (folder.empty())
        return {};
    // The prefix carries the attached main frame's handle in hexadecimal, so "AUS" + eight digits
    // + "-" + eight random digits + extension.
    return UnusedName(folder, "AUS" + Hex8(mainFrame()) + "-", extension);
}

template <typename Run>
bool TPlotvane::endsWhenDestroyed(Run run)
{
    // The hook is bound to the attached main frame at this moment, so it stops only waits the
    // driver runs on that window.
    const IdleHookId hook = AddIdleHook(
        mainFrame(),
        [](void* context, Hwnd, bool& Continue) {
            if (static_cast<TPlotvane*>(context)->destroying_)
                Continue = false;
        },
        this);
    // Removes the hook on every way out of this call, a throwing run included, so no hook outlives
    // the wait or points at a freed control.
    detail::OnExit remove([hook] { RemoveIdleHook(hook); });
    return run();
}

template <typename Run>
bool TPlotvane::hooked(Run run)
{
    // Runs first, so OnChildChange fires before the sequence starts; its handler may destroy the
    // control, hence the check after it.
    CheckChildChange();
    if (destroying_)
        return false;
    // Clears an InterCancel made before this sequence, so it cannot stop the new wait at its first
    // round.
    interrupted_ = false;
    const Hwnd main = mainFrame();
    const IdleHookId hook = AddIdleHook(
        main,
        [](void* context, Hwnd window, bool& Continue) {
            static_cast<TPlotvane*>(context)->InterruptHook(window, Continue);
        },
        this);
    detail::OnExit remove([hook] { RemoveIdleHook(hook); });
    // Hands the driver the current MDILock value for this sequence only.
    acad_->SetMDILock(mdiLock_);
    return run();
}

void TPlotvane::InterruptHook(Hwnd window, bool& Continue)
{
    // A control that is going away ends its waits.
    if (destroying_) {
        Continue = false;
        return;
    }
    // Keeps a stop set by an earlier hook; otherwise the wait goes on only while no InterCancel is
    // pending and the wait's window is still the attached main frame, so attaching elsewhere ends
    // it.
    if (Continue)
        Continue = !interrupted_ && window == mainFrame();
    // Cleared in every round, so one InterCancel stops exactly one wait.
    interrupted_ = false;
}

bool TPlotvane::DoUserWaitFirst(std::int32_t CallID)
{
    bool next = true;
    // The handler starts with next true and may set it false; a handler that destroys the control
    // also stops the wait.
    OnUserWaitFirst(*this, CallID, next);
    return next && !destroying_;
}

bool TPlotvane::DoUserWaitNext(std::int32_t CallID, const std::string& CmdStr)
{
    bool result = true;
    OnUserWaitNext(*this, CallID, CmdStr, result);
    return result && !destroying_;
}

// ---- products and their registry settings ----

#define PRODUCT_CALL(failure, expression)                                                                              \
    Call call(*this);                                                                                                  \
    if (destroying_)                                                                                                   \
        return failure;                                                                                                \
    const AcadProductIndex index = AcadTypeToIndex(acadType_);                                                         \
    return expression;

// Every product call maps AcadType to a product index when it runs, so changing AcadType changes
// which product answers; a value outside maps to index 0.
std::string TPlotvane::GetExeFile() { PRODUCT_CALL({}, ProductExePath(index)) }
std::string TPlotvane::GetExePath() { PRODUCT_CALL({}, FolderOf(ProductExePath(index))) }
bool TPlotvane::IsInstall() { PRODUCT_CALL(false, ProductIsInstalled(index)) }
bool TPlotvane::IsCanExec() { PRODUCT_CALL(false, ProductIsCanExec(index)) }
bool TPlotvane::IsExecuting() { PRODUCT_CALL(false, ProductIsExecuting(index)) }
std::string TPlotvane::GetExeVersion() { PRODUCT_CALL({}, ProductExeVersion(index)) }
std::string TPlotvane::GetAutoCADName() { PRODUCT_CALL({}, ProductName(index)) }
bool TPlotvane::IsRegular() { PRODUCT_CALL(false, ProductIsRegular(index)) }
bool TPlotvane::IsRegistry() { PRODUCT_CALL(false, ProductIsRegistry(index)) }
bool TPlotvane::IsMDIWindowModel() { PRODUCT_CALL(false, ProductIsMDI(index)) }
TxDxfVersion TPlotvane::GetDxfVersion() { PRODUCT_CALL(dvDXFNA, ToTxDxfVersion(ProductMaxDxfVersion(index))) }
std::string TPlotvane::GetProductVersion() { PRODUCT_CALL({}, ProductVersionText(index)) }
std::string TPlotvane::GetRegLocalMachine() { PRODUCT_CALL({}, ProductLocalMachineKey(index)) }
std::string TPlotvane::GetRegClassesRoot() { PRODUCT_CALL({}, ProductClassesRootKey(index)) }
std::string TPlotvane::GetCurVer() { PRODUCT_CALL({}, ProductCurVerKey(index)) }
std::string TPlotvane::GetCurrentProfile() { PRODUCT_CALL({}, ProductProfileKey(index)) }
std::string TPlotvane::GetEnumProfiles() { PRODUCT_CALL({}, ProductEnumProfiles(index)) }
bool TPlotvane::SetCurrentProfiles(std::string_view Profile)
{
    PRODUCT_CALL(false, ProductSetCurrentProfile(index, Profile))
}
bool TPlotvane::CopyProfile(std::string_view SrcProfile, std::string_view DesProfile)
{
    PRODUCT_CALL(false, ProductCopyProfile(index, SrcProfile, DesProfile))
}
std::string TPlotvane::GetCurVerRegStr(std::string_view Path, std::string_view Name)
{
    PRODUCT_CALL({}, CurVerReadStr(index, Path, Name))
}
std::uint32_t TPlotvane::GetCurVerRegInt(std::string_view Path, std::string_view Name)
{
    PRODUCT_CALL(0, CurVerReadInt(index, Path, Name))
}
bool TPlotvane::SetCurVerRegStr(std::string_view Path, std::string_view Name, std::string_view Value, bool Refresh)
{
    PRODUCT_CALL(false, CurVerWriteStr(index, Path, Name, Refresh, Value))
}
bool TPlotvane::SetCurVerRegInt(std::string_view Path, std::string_view Name, std::uint32_t Value, bool Refresh)
{
    PRODUCT_CALL(false, CurVerWriteInt(index, Path, Name, Refresh, Value))
}
std::string TPlotvane::GetCurProfileStr(std::string_view Path, std::string_view Name)
{
    PRODUCT_CALL({}, ProfileReadStr(index, Path, Name))
}
std::uint32_t TPlotvane::GetCurProfileInt(std::string_view Path, std::string_view Name)
{
    PRODUCT_CALL(0, ProfileReadInt(index, Path, Name))
}
bool TPlotvane::SetCurProfileStr(std::string_view Path, std::string_view Name, std::string_view Value, bool Refresh)
{
    PRODUCT_CALL(false, ProfileWriteStr(index, Path, Name, Refresh, Value))
}
bool TPlotvane::SetCurProfileInt(std::string_view Path, std::string_view Name, std::uint32_t Value, bool Refresh)
{
    PRODUCT_CALL(false, ProfileWriteInt(index, Path, Name, Refresh, Value))
}
bool TPlotvane::IsSDIMode() { PRODUCT_CALL(false, ProductIsSDIMode(index)) }
bool TPlotvane::SetSDIMode(bool SDIMode) { PRODUCT_CALL(false, ProductSetSDIMode(index, SDIMode)) }

#undef PRODUCT_CALL

TxAcadType TPlotvane::GetACADNameType(std::string_view AcadName)
{
    // No Call holder is needed here: nothing this method runs raises an event.
    if (destroying_)
        return atNOACAD;
    return IndexToAcadType(ProductTypeFromName(AcadName));
}

// ---- instances ----

std::int32_t TPlotvane::GetExecutMax()
{
    Call call(*this);
    if (destroying_)
        return 0;
    std::int32_t running = 0;
    // CheckActiveChange counts the running instances and may raise OnActiveChange and re-attach; a
    // handler may destroy the control, so the count is dropped then.
    CheckActiveChange(&running);
    return destroying_ ? 0 : running;
}

Hwnd TPlotvane::GetLastFocus()
{
    Call call(*this);
    if (destroying_)
        return 0;
    return CheckActiveChange();
}

TxAcadType TPlotvane::GetLastFocusType()
{
    if (destroying_)
        return atNOACAD;
    // A separate driver is attached for the question, so the control's own driver stays with its
    // instance.
    TAcadObject look;
    // Uses the window as last stored; no active-instance check runs here, unlike GetLastFocus.
    if (!look.AttachWindow(lastActiveWnd_))
        return atNOACAD;
    return IndexToAcadType(look.Product());
}

std::string TPlotvane::GetLastFocusCaption()
{
    if (destroying_)
        return {};
    return ReadWindowCaption(lastActiveWnd_);
}

Hwnd TPlotvane::FirstFindTextWnd()
{
    if (destroying_)
        return 0;
    TAcadRunIndex* index = GetAcadRunIndex();
    if (!index)
        return 0;
    index->Refresh();
    if (!findList_)
        findList_ = std::make_unique<TWindowList>();
    // The list is a snapshot of the run index at this call; later launches or closings show only
    // after the next FirstFindTextWnd.
    findList_->Assign(index);
    findIndex_ = 0;
    return findList_->GetWindow(0);
}

Hwnd TPlotvane::NextFindTextWnd()
{
    if (destroying_)
        return 0;
    // Example with three windows: First gives w0, Next w1, Next w2, and the next Next gives 0 and
    // frees the list; every further Next gives 0 until First is called again.
    if (findList_ && findIndex_ >= 0 && findIndex_ < findList_->Count() - 1)
        return findList_->GetWindow(++findIndex_);
    findList_.reset();
    findIndex_ = -1;
    return 0;
}

bool TPlotvane::AcadLoad(Hwnd AcadhWnd)
{
    Call call(*this);
    if (destroying_)
        return false;
    const Hwnd main = mainFrame();
    const ThreadId thread = GetWindowThreadProcessId(AcadhWnd, nullptr);
    // A window that is gone has no thread; it is no instance attached.
    if (main != 0 && thread != 0 && GetWindowThreadProcessId(main, nullptr) == thread)
        return true;
    // While a sequence runs on the attached instance the driver stays with
    // it: nothing is attached and nothing reset. The polling asks again on
    // its next cycle, so the control goes over once the sequence has ended.
    if (acad_->Busy())
        return false;
    // Cleared before attaching, so the polling compares the new instance's command line, history
    // and dialog with fresh state and not with the old instance's.
    ResetPollState();
    const bool attached = acad_->AttachWindow(AcadhWnd);
    const TxAcadType type = Version();
    if (!attached || type == atNOACAD)
        return false;
    // Lets a later disappearance of this instance raise its own OnAcadClose.
    closedReported_ = 0;
    // With LoadAcadType set, AcadType follows the attached product, so the product methods then
    // answer for it.
    if (loadAcadType_)
        acadType_ = type;
    OnAcadLoaded(*this);
    return true;
}

void TPlotvane::Clear()
{
    if (!destroying_)
        acad_->Clear();
}

bool TPlotvane::IsExecut() { return !destroying_ && IsWindow(mainFrame()); }

bool TPlotvane::IsActive()
{
    if (destroying_ || !IsWindow(mainFrame()))
        return false;
    // Compares threads and not windows, so an AutoCAD dialog or drawing window in the foreground
    // counts as active too.
    return GetWindowThreadProcessId(mainFrame(), nullptr) == GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
}

bool TPlotvane::IsCmdEnabled()
{
    Call call(*this);
    if (destroying_)
        return false;
    CheckChildChange();
    // A main frame Windows has disabled, as it does to the owner of a modal dialog, reads as not
    // enabled.
    return !destroying_ && IsWindow(mainFrame()) && IsWindowEnabled(mainFrame());
}

TxAcadType TPlotvane::Version() { return destroying_ ? atNOACAD : IndexToAcadType(acad_->Product()); }

std::int32_t TPlotvane::PltvnVer() { return destroying_ ? 0 : kPlotvaneVersion; }

bool TPlotvane::Shell()
{
    Call call(*this);
    if (destroying_)
        return false;
    bool launched = false;
    TAcadObject started;
    {
        // Suppresses ticks while the launch runs; the OnExit below clears it again, a throwing
        // launch included.
        inShell_ = true;
        const std::int32_t cursor = PlotvaneScreenCursor();
        detail::SetScreenCursor(crHourGlass);
        // Puts the saved cursor back and pumps messages so the host redraws it, on every way out
        // of the block.
        detail::OnExit restore([this, cursor] {
            detail::SetScreenCursor(cursor);
            AcadPumpMessages();
            inShell_ = false;
        });
        AcadPumpMessages();
        // ssNORMAL and any other state give 0.
        const int show = shellState_ == ssMINIMIZE ? kShowMinimize : shellState_ == ssMAXIMIZE ? kShowMaximize : 0;
        // The launch's cancel test reads destroying_, so a Destroy during the launch ends the
        // wait.
        launched = started.LaunchAndWait(AcadTypeToIndex(acadType_), shellCmdLine_, "", show,
                                         [this] { return destroying_; });
    }
    if (!launched || destroying_)
        return false;
    // Shell answers true once AutoCAD was launched, whatever the attach answers.
    AcadLoad(started.MainFrame());
    return true;
}

bool TPlotvane::closeDialogs()
{
    // Each round closes the dialog found then and pumps messages so AutoCAD can handle WM_CLOSE; a
    // dialog that opens another one takes further rounds.
    for (int round = 0; round < kCloseDialogRounds; ++round) {
        if (destroying_)
            return false;
        const Hwnd dialog = acad_->FindDialog();
        if (dialog == 0)
            return true;
        if (IsWindow(dialog))
            CloseWindow(dialog);
        AcadPumpMessages();
    }
    // After ten rounds it is success only if no dialog is left.
    return acad_->FindDialog() == 0;
}

bool TPlotvane::waitIdlePrompt(DWORD limit)
{
    AcadWaitScope scope;
    const Hwnd main = mainFrame();
    const DWORD start = GetTickCount();
    DWORD lastAnswer = start;
    for (;;) {
        // Checked at the head of every round: a vanished main frame, a Destroy, or the library's
        // abort or quit flag ends the wait with false.
        if (!IsWindow(main) || destroying_ || AcadAbortFlag() || AcadQuitFlag())
            return false;
        AcadPumpMessages();
        // Only an AutoCAD that answers is at its prompt: what one that has
        // stopped answering showed last says nothing.
        if (acad_->WaitIdle()) {
            // The unanswered clock restarts at every answer, so only an unbroken silence longer
            // than kUnansweredLimit gives up.
            lastAnswer = GetTickCount();
            if (IsIdlePrompt(acad_->ReadCmdLine()))
                return true;
        } else if (GetTickCount() - lastAnswer > kUnansweredLimit) {
            return false;
        }
        AcadPumpMessages();
        // Unsigned subtraction of tick counts stays correct across GetTickCount's wrap-around.
        if (limit != 0 && GetTickCount() - start > limit)
            return false;
        Sleep(kRoundPause);
    }
}

bool TPlotvane::Close(std::string_view SaveFile)
{
    Call call(*this);
    if (destroying_ || !IsWindow(mainFrame()))
        return false;
    // The name is spliced into AutoCAD's command line, and a file the user
    // protected is not written over.
    if (!SaveFile.empty() && (!IsCommandFileName(SaveFile) || Untouchable(SaveFile)))
        return false;
    const Hwnd main = mainFrame();
    // inClose_ suppresses ticks; only the outermost Close clears it, so a Close run from inside an
    // event during Close leaves the flag to its caller.
    const bool nested = inClose_;
    inClose_ = true;
    detail::OnExit done([this, nested] {
        if (!nested)
            inClose_ = false;
    });

    // A dialog left open would block the typed commands below, so Close fails before it writes
    // anything.
    if (!closeDialogs())
        return false;
    // The drawing goes to a new file first; it replaces SaveFile only once it
    // has been written, so a save that fails costs nothing.
    std::string saved;
    if (SaveFile.empty()) {
        // The drawing is saved at all so that QUIT below has nothing unsaved to ask about; this
        // file is deleted at the end.
        saved = temporaryName(".dwg");
    } else {
        // Beside it, in a folder that is there.
        const std::string folder = FolderOf(SaveFile);
        // A bare name such as "a.dwg" has no folder and fails; "C:\work\a.dwg" gives a save name
        // "~AC" + eight hex digits + ".dwg" in "C:\work\".
        const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(folder);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            saved = UnusedName(folder, "~AC", ".dwg");
    }
    if (saved.empty() || !IsCommandFileName(saved))
        return false;
    std::string filedia;
    // The current FILEDIA is read so it can be put back after the save.
    const bool read = endsWhenDestroyed([&] { return acad_->GetVar("_FILEDIA", &filedia); });
    if (destroying_)
        return false;
    // A value that could not be read, or could not be spliced into a command, is restored as 1.
    if (!read || !IsCommandValue(filedia))
        filedia = "1";

    // Two Ctrl-C cancel whatever command runs; FILEDIA 0 makes SAVEAS take its name from the
    // command line instead of a file dialog.
    std::string text = "\003\003_FILEDIA 0\r_SAVEAS\r";
    // Products ProductIsRegistry reports for get one more Enter before the name.
    if (ProductIsRegistry(acad_->Product()))
        text += "\r";
    // The name is quoted so spaces in it stay one answer; FILEDIA is put back in the same text,
    // after the save.
    text += "\"" + saved + "\"\r_FILEDIA " + filedia + "\r";
    if (!Command(text))
        return false;
    // Its answer is not used: whether the save worked is judged by the file itself below.
    waitIdlePrompt(kPromptLimit);
    if (destroying_ || !IsWindow(main))
        return false;
    // A missing or empty file means the save failed; whatever part of it exists is deleted.
    if (GetFileSize(saved) <= 0) {
        ForceDeleteFile(saved);
        return false;
    }
    // QSAVE stores the drawing once more under its new name, so QUIT finds nothing unsaved.
    if (!Command("QSAVE\r_QUIT\r"))
        return false;
    // Waits up to 31 rounds for the main frame to vanish; each round waits for AutoCAD to go idle
    // and pumps messages.
    for (int round = 0; round < kQuitRounds && IsWindow(main) && !destroying_; ++round) {
        acad_->WaitIdle();
        AcadPumpMessages();
    }
    // AutoCAD still running after those rounds makes Close fail.
    if (IsWindow(main))
        return false;
    if (SaveFile.empty()) {
        ForceDeleteFile(saved);
        return true;
    }
    std::string bytes;
    // The saved bytes are copied over SaveFile; an empty read counts as failure, so SaveFile is
    // never overwritten with nothing.
    if (!ReadFileBytes(saved, &bytes) || bytes.empty() || !WriteFileBytes(SaveFile, bytes))
        return false;
    DeleteFile(saved);
    return true;
}

// ---- windows of the attached instance ----

bool TPlotvane::GetSize(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth, std::int32_t& AHeight)
{
    // None of the window readers hold a Call: they raise no event.
    return !destroying_ && GetWindowSize(mainFrame(), ALeft, ATop, AWidth, AHeight);
}

bool TPlotvane::GetDialogSize(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth, std::int32_t& AHeight)
{
    return !destroying_ && GetWindowSize(acad_->FindDialog(), ALeft, ATop, AWidth, AHeight);
}

bool TPlotvane::GetClientSize(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth, std::int32_t& AHeight)
{
    return !destroying_ && GetWindowSize(acad_->MdiClient(), ALeft, ATop, AWidth, AHeight);
}

bool TPlotvane::GetChildWindowSize(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth,
                                   std::int32_t& AHeight)
{
    Call call(*this);
    if (destroying_)
        return false;
    // Brings the active drawing up to date, raising OnChildChange first when it changed, before
    // its size is read.
    CheckChildChange();
    return !destroying_ && GetWindowSize(acad_->ActiveDrawing(), ALeft, ATop, AWidth, AHeight);
}

TxShowState TPlotvane::GetState() { return destroying_ ? ssNORMAL : GetWindowState(mainFrame()); }

TxShowState TPlotvane::GetChildWindowState()
{
    Call call(*this);
    if (destroying_)
        return ssNORMAL;
    CheckChildChange();
    return destroying_ ? ssNORMAL : GetWindowState(acad_->ActiveDrawing());
}

bool TPlotvane::AcReSize(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    Call call(*this);
    return !destroying_ && SetReSizeWindow(mainFrame(), ALeft, ATop, AWidth, AHeight);
}

bool TPlotvane::ReSizeChildWindow(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    Call call(*this);
    if (destroying_)
        return false;
    CheckChildChange();
    return !destroying_ && SetReSizeWindow(acad_->ActiveDrawing(), ALeft, ATop, AWidth, AHeight);
}

bool TPlotvane::SetState(std::int32_t State)
{
    Call call(*this);
    return !destroying_ && SetWindowState(mainFrame(), State);
}

bool TPlotvane::ReStateChildWindow(std::int32_t State)
{
    Call call(*this);
    if (destroying_)
        return false;
    CheckChildChange();
    return !destroying_ && SetWindowState(acad_->ActiveDrawing(), State);
}

bool TPlotvane::MoveDialog(std::int32_t ALeft, std::int32_t ATop)
{
    Call call(*this);
    return !destroying_ && SetMoveWindow(acad_->FindDialog(), ALeft, ATop);
}

Hwnd TPlotvane::Handle() { return destroying_ ? 0 : mainFrame(); }

Hwnd TPlotvane::GraphHandle()
{
    Call call(*this);
    if (destroying_)
        return 0;
    CheckChildChange();
    return destroying_ ? 0 : acad_->ActiveDrawing();
}

Hwnd TPlotvane::TextHandle() { return destroying_ ? 0 : acad_->CommandHost(); }
Hwnd TPlotvane::CmdLineHandle() { return destroying_ ? 0 : acad_->CommandLineWindow(); }
Hwnd TPlotvane::DialogHandle() { return destroying_ ? 0 : acad_->FindDialog(); }
Hwnd TPlotvane::MDIClient() { return destroying_ ? 0 : acad_->MdiClient(); }
std::string TPlotvane::GetCaption() { return destroying_ ? std::string() : ReadWindowCaption(mainFrame()); }

std::string TPlotvane::GetDwgCaption()
{
    Call call(*this);
    if (destroying_)
        return {};
    CheckChildChange();
    return destroying_ ? std::string() : ReadWindowCaption(acad_->ActiveDrawing());
}

std::string TPlotvane::GetDialogCaption()
{
    return destroying_ ? std::string() : ReadWindowCaption(acad_->FindDialog());
}

// Counts the drawings again at every call, and refreshes the list that FirstChildWindow and
// NextChildWindow walk.
std::int32_t TPlotvane::GetChildCount() { return destroying_ ? 0 : acad_->RefreshChildren(); }

Hwnd TPlotvane::FirstChildWindow()
{
    if (destroying_)
        return 0;
    childIndex_ = 0;
    acad_->RefreshChildren();
    return acad_->Drawings().GetWindow(0);
}

Hwnd TPlotvane::NextChildWindow()
{
    if (destroying_)
        return 0;
    // Walks the list as it was last refreshed; past its end it answers 0 and sets the index back
    // to 0.
    const Hwnd next = acad_->Drawings().GetWindow(++childIndex_);
    if (next == 0)
        childIndex_ = 0;
    return next;
}

bool TPlotvane::SetTopChild(Hwnd ChildWindow)
{
    Call call(*this);
    return !destroying_ && acad_->ActivateChild(ChildWindow);
}

bool TPlotvane::Active()
{
    Call call(*this);
    return !destroying_ && acad_->Activate();
}

bool TPlotvane::MouseClick(std::string_view Caption, std::string_view ClassName, bool TopMove, bool DoubleClick,
                           bool RightClick)
{
    Call call(*this);
    if (destroying_)
        return false;
    AcadPumpMessages();
    if (destroying_ || !acad_->Activate())
        return false;
    AcadPumpMessages();
    if (destroying_)
        return false;
    // A click goes to AutoCAD's open dialog when there is one, otherwise to its main frame.
    Hwnd target = acad_->FindDialog();
    if (!IsWindow(target))
        target = mainFrame();
    // Each pump may run host handlers that destroy the control, so the flag is checked after it.
    AcadPumpMessages();
    if (destroying_)
        return false;
    const bool clicked = MouseClickWindow(target, Caption, ClassName, TopMove, DoubleClick, RightClick);
    AcadPumpMessages();
    return clicked;
}

bool TPlotvane::ClickMenu(std::string_view MenuItem)
{
    Call call(*this);
    return !destroying_ && acad_->ClickMenu(MenuItem);
}

// ---- any window the host names ----

bool TPlotvane::GetWindowSize(Hwnd WinHdl, std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth,
                              std::int32_t& AHeight)
{
    Rect r;
    if (!IsWindow(WinHdl) || !GetWindowRect(WinHdl, &r))
        return false;
    ALeft = r.left;
    ATop = r.top;
    AWidth = r.width();
    AHeight = r.height();
    return true;
}

std::string TPlotvane::GetWindowCaption(Hwnd WinHdl) { return IsWindow(WinHdl) ? ReadWindowCaption(WinHdl) : ""; }

TxShowState TPlotvane::GetWindowState(Hwnd WinHdl)
{
    // Maximized is tested first; a window that is neither, or no window at all, reads as ssNORMAL.
    if (IsZoomed(WinHdl))
        return ssMAXIMIZE;
    if (IsIconic(WinHdl))
        return ssMINIMIZE;
    return ssNORMAL;
}

bool TPlotvane::SetReSizeWindow(Hwnd WinHdl, std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                                std::int32_t AHeight)
{
    Call call(*this);
    if (!IsWindow(WinHdl))
        return false;
    // A maximized or minimized window is restored first, so the new rectangle applies to its
    // normal placement.
    if (IsZoomed(WinHdl) || IsIconic(WinHdl))
        ShowWindow(WinHdl, SW_RESTORE);
    // Waits for the window's thread to go idle around the move, so the caller sees the move done.
    WaitWindowIdle(WinHdl);
    AcadPumpMessages();
    const bool moved = MoveWindow(WinHdl, ALeft, ATop, AWidth, AHeight, true);
    WaitWindowIdle(WinHdl);
    AcadPumpMessages();
    return moved;
}

bool TPlotvane::SetMoveWindow(Hwnd WinHdl, std::int32_t ALeft, std::int32_t ATop)
{
    Call call(*this);
    Rect r;
    if (!IsWindow(WinHdl) || !GetWindowRect(WinHdl, &r))
        return false;
    WaitWindowIdle(WinHdl);
    AcadPumpMessages();
    // Keeps the current width and height; only the position changes.
    const bool moved = MoveWindow(WinHdl, ALeft, ATop, r.width(), r.height(), true);
    WaitWindowIdle(WinHdl);
    AcadPumpMessages();
    return moved;
}

bool TPlotvane::SetWindowState(Hwnd WinHdl, std::int32_t State)
{
    Call call(*this);
    if (!IsWindow(WinHdl))
        return false;
    WaitWindowIdle(WinHdl);
    AcadPumpMessages();
    int command = SW_SHOW;
    // ssNORMAL restores, ssMINIMIZE minimizes, ssMAXIMIZE maximizes, and any other value just
    // shows the window.
    if (State == ssNORMAL)
        command = SW_RESTORE;
    else if (State == ssMINIMIZE)
        command = SW_MINIMIZE;
    else if (State == ssMAXIMIZE)
        command = SW_SHOWMAXIMIZED;
    // ShowWindow answers whether the window was visible before the call, and that is what the
    // method returns.
    const bool wasVisible = ShowWindow(WinHdl, command);
    WaitWindowIdle(WinHdl);
    AcadPumpMessages();
    return wasVisible;
}

bool TPlotvane::CloseWindow(Hwnd WinHdl)
{
    Call call(*this);
    if (!IsWindow(WinHdl))
        return false;
    WaitWindowIdle(WinHdl);
    // SendNotifyMessage does not wait for a window of another thread to handle WM_CLOSE, so true
    // means only that it was sent.
    SendNotifyMessage(WinHdl, WM_CLOSE, 0, 0);
    WaitWindowIdle(WinHdl);
    AcadPumpMessages();
    return true;
}

bool TPlotvane::ActiveWindow(Hwnd WinHdl)
{
    Call call(*this);
    WaitWindowIdle(WinHdl);
    // No IsWindow test: the answer of ForceForeground decides.
    const bool foreground = ForceForeground(WinHdl);
    WaitWindowIdle(WinHdl);
    AcadPumpMessages();
    return foreground;
}

// ---- commands ----

std::string TPlotvane::GetLogHist() { return destroying_ ? std::string() : acad_->ReadHistory(); }
std::string TPlotvane::GetCmdLine() { return destroying_ ? std::string() : acad_->ReadCmdLine(); }
// The command line with its prompt stripped, leaving what was typed after it.
std::string TPlotvane::GetCmdParam() { return destroying_ ? std::string() : StripPrompt(acad_->ReadCmdLine()); }
bool TPlotvane::IsCmdWait() { return !destroying_ && IsIdlePrompt(acad_->ReadCmdLine()); }

bool TPlotvane::Command(std::string_view CmdStr)
{
    Call call(*this);
    if (destroying_ || CmdStr.empty())
        return false;
    // inCommand_ suppresses ticks while the text is sent; as in Close, only the outermost call
    // clears it.
    const bool nested = inCommand_;
    inCommand_ = true;
    detail::OnExit done([this, nested] {
        if (!nested)
            inCommand_ = false;
    });
    CheckChildChange();
    if (destroying_)
        return false;
    const bool sent = acad_->SendCommand(CmdStr);
    // The next tick compares what it reads with these, so it reports a change even when the
    // command line and history read as before, unless they read as that very text.
    lastHistory_ = kCtrlCText;
    lastCmdLine_ = kCtrlCText;
    return sent;
}

void TPlotvane::WaitIdle()
{
    Call call(*this);
    if (!destroying_)
        acad_->WaitIdle();
}

bool TPlotvane::WaitCommand()
{
    Call call(*this);
    if (destroying_)
        return false;
    // 0 sets no overall limit: only a vanished or silent AutoCAD, an abort or quit, or a Destroy
    // ends the wait.
    return waitIdlePrompt(0);
}

void TPlotvane::InterCancel()
{
    // Only sets the flag; InterruptHook reads it at the next idle round of the running wait and
    // clears it.
    if (!destroying_)
        interrupted_ = true;
}

// ---- variables, points, exports, scripts, user commands ----

bool TPlotvane::GetVar(std::string_view VarName, std::string& Value)
{
    Call call(*this);
    if (destroying_)
        return false;
    CheckChildChange();
    // Value is emptied first and then gets whatever the driver read, also when the call fails.
    Value.clear();
    if (destroying_)
        return false;
    std::string read;
    const bool ok = endsWhenDestroyed([&] { return acad_->GetVar(VarName, &read); });
    Value = read;
    return ok && !destroying_;
}

bool TPlotvane::GetVarNew(std::string_view VarName, std::string_view NewValue, std::string& Value)
{
    Call call(*this);
    if (destroying_)
        return false;
    CheckChildChange();
    if (destroying_)
        return false;
    std::string old;
    const bool ok = endsWhenDestroyed([&] { return acad_->GetVarNew(VarName, NewValue, &old); });
    // Value gets the variable's value from before NewValue was set.
    Value = old;
    return ok && !destroying_;
}

bool TPlotvane::GetPoint(bool Correct, double& X, double& Y, double& Z)
{
    Call call(*this);
    if (destroying_)
        return false;
    // Runs under the interrupt hook, so InterCancel or attaching elsewhere ends the point pick.
    return hooked([&] { return acad_->GetPoint(selAddCmd_, Correct, &X, &Y, &Z); });
}

bool TPlotvane::SelectDxf(bool SingleSelect)
{
    Call call(*this);
    if (destroying_)
        return false;
    // An empty DxfFile gets a fresh temporary name, remembered as the control's own; when none can
    // be made both stay empty.
    if (dxfFile_.empty()) {
        dxfFile_ = temporaryName(".dxf");
        madeDxfFile_ = dxfFile_;
        if (dxfFile_.empty())
            return false;
    } else if (dxfFile_ != madeDxfFile_ && Untouchable(dxfFile_)) {
        return false;
    }
    return hooked([&] { return acad_->SelectDxf(selAddCmd_, dxfVersion_, dxfFile_, SingleSelect, dxfBinary_); });
}

bool TPlotvane::SelectAtt(bool SingleSelect)
{
    Call call(*this);
    if (destroying_)
        return false;
    if (attOutFile_.empty()) {
        // The extension follows the output type: atDXXOUT gives ".dxx", atSDFOUT ".sdf", any
        // other, atCDFOUT included, ".cdf".
        attOutFile_ = temporaryName(attOutType_ == atDXXOUT ? ".dxx" : attOutType_ == atSDFOUT ? ".sdf" : ".cdf");
        madeAttOutFile_ = attOutFile_;
        if (attOutFile_.empty())
            return false;
    } else if (attOutFile_ != madeAttOutFile_ && Untouchable(attOutFile_)) {
        return false;
    }
    return hooked([&] { return acad_->SelectAtt(attOutType_, SingleSelect, attOutFile_, attTempFile_); });
}

bool TPlotvane::RunScript(std::string_view Script, bool Int)
{
    Call call(*this);
    if (destroying_)
        return false;
    if (scriptFile_.empty()) {
        scriptFile_ = temporaryName(".scr");
        madeScriptFile_ = scriptFile_;
        if (scriptFile_.empty())
            return false;
    }
    // Decided before CheckChildChange, whose handler may change ScriptFile.
    const bool own = scriptFile_ == madeScriptFile_;
    CheckChildChange();
    if (destroying_)
        return false;
    // The control's own script is made afresh, and only by the control: it
    // is created new, never written through whatever has its name.
    if (own && !Script.empty()) {
        // Deletes any file of that name, then creates it new with the text's line breaks
        // normalized; the driver then runs the file and gets no text.
        if (!ForceDeleteFile(scriptFile_) || !CreateNewFile(scriptFile_, NormalizeLineBreaks(Script)))
            return false;
        return endsWhenDestroyed([&] { return acad_->RunScript(scriptFile_, "", Int); });
    }
    // A host-named script file, or an empty Script, goes to the driver with both the name and the
    // text.
    return endsWhenDestroyed([&] { return acad_->RunScript(scriptFile_, Script, Int); });
}

bool TPlotvane::UserWait(std::int32_t CallID, std::string_view WaitCommand)
{
    Call call(*this);
    if (destroying_)
        return false;
    // The user's two handlers are reached through DoUserWaitFirst and DoUserWaitNext, so a handler
    // that destroys the control also ends the wait.
    return hooked([&] {
        return acad_->UserWait(
            CallID, WaitCommand, selAddCmd_, [this](std::int32_t id) { return DoUserWaitFirst(id); },
            [this](std::int32_t id, const std::string& echo) { return DoUserWaitNext(id, echo); });
    });
}

}  // namespace control
