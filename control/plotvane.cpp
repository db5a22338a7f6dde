// Stubs: the control answers failure until its parts are filled in.
#include "control/plotvane.h"

#include "control/acad_object.h"
#include "control/window_list.h"

namespace control {

void StartPlotvaneClass() {}
void EndPlotvaneClass() {}
int PlotvaneClassInitCount() { return 0; }
IdleHookId AddIdleHook(win::Hwnd, IdleHookProc, void*) { return 0; }
void RemoveIdleHook(IdleHookId) {}
void RemoveIdleHooksOf(const void*) {}
bool RunIdleHooks(win::Hwnd) { return true; }
void FreeIdleHooks() {}
std::size_t IdleHookCount() { return 0; }
void IdleWaitProcess(win::Hwnd, bool&) {}
void IdleWaitNoProcess(win::Hwnd, bool&) {}
AcadProductIndex AcadTypeToIndex(std::int32_t) { return 0; }
TxAcadType IndexToAcadType(std::int32_t) { return atNOACAD; }
TxDxfVersion ToTxDxfVersion(std::int32_t) { return dvDXFNA; }
std::int32_t PlotvaneScreenCursor() { return crDefault; }
void SetPlotvaneErrorHandler(std::function<void(const std::string&)>) {}

std::shared_ptr<TPlotvane> TPlotvane::Create() { return std::make_shared<TPlotvane>(Token{}); }
TPlotvane::TPlotvane(Token) : OnProcessLoop([] {}), OnTimer([] {}), acad_(std::make_unique<TAcadObject>()) {}
TPlotvane::~TPlotvane() = default;

void TPlotvane::Destroy() {}
void TPlotvane::Loaded() {}
void TPlotvane::SetBounds(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
bool TPlotvane::SetAttOutType(std::int32_t) { return false; }
void TPlotvane::SetAttTempFile(std::string_view) {}
void TPlotvane::SetAttOutFile(std::string_view) {}
void TPlotvane::SetDxfBinary(bool) {}
bool TPlotvane::SetDxfVersion(std::int32_t) { return false; }
void TPlotvane::SetDxfFile(std::string_view) {}
void TPlotvane::SetEnabled(bool) {}
void TPlotvane::SetInterval(std::int32_t) {}
void TPlotvane::SetInterMode(bool) {}
void TPlotvane::SetAcadLocked(bool) {}
bool TPlotvane::SetAcadType(std::int32_t) { return false; }
void TPlotvane::SetLoadAcadType(bool) {}
bool TPlotvane::SetCmdSearch(std::int32_t) { return false; }
bool TPlotvane::CmdIdle() const { return false; }
void TPlotvane::SetCmdIdle(bool) {}
bool TPlotvane::SetShellState(std::int32_t) { return false; }
void TPlotvane::SetShellCmdLine(std::string_view) {}
void TPlotvane::SetScriptFile(std::string_view) {}
void TPlotvane::SetWaitMessage(std::string_view) {}
void TPlotvane::SetSelAddCmd(std::string_view) {}
void TPlotvane::SetMDILock(bool) {}
void TPlotvane::SetProIndex(std::int32_t) {}
void TPlotvane::SetVisible(bool) {}
void TPlotvane::SetName(std::string_view) {}
void TPlotvane::SetTag(std::int32_t) {}
void TPlotvane::SetLeft(std::int32_t) {}
void TPlotvane::SetTop(std::int32_t) {}
void TPlotvane::SetWidth(std::int32_t) {}
void TPlotvane::SetHeight(std::int32_t) {}
void TPlotvane::SetCursor(std::int32_t) {}
void TPlotvane::SetHint(std::string_view) {}
void TPlotvane::SetHelpContext(std::int32_t) {}
std::string TPlotvane::GetExeFile() { return {}; }
std::string TPlotvane::GetExePath() { return {}; }
bool TPlotvane::IsInstall() { return false; }
bool TPlotvane::IsCanExec() { return false; }
bool TPlotvane::IsExecuting() { return false; }
std::string TPlotvane::GetExeVersion() { return {}; }
std::string TPlotvane::GetAutoCADName() { return {}; }
TxAcadType TPlotvane::GetACADNameType(std::string_view) { return atNOACAD; }
bool TPlotvane::IsRegular() { return false; }
bool TPlotvane::IsRegistry() { return false; }
bool TPlotvane::IsMDIWindowModel() { return false; }
TxDxfVersion TPlotvane::GetDxfVersion() { return dvDXFNA; }
std::string TPlotvane::GetProductVersion() { return {}; }
std::string TPlotvane::GetRegLocalMachine() { return {}; }
std::string TPlotvane::GetRegClassesRoot() { return {}; }
std::string TPlotvane::GetCurVer() { return {}; }
std::string TPlotvane::GetCurrentProfile() { return {}; }
std::string TPlotvane::GetEnumProfiles() { return {}; }
bool TPlotvane::SetCurrentProfiles(std::string_view) { return false; }
bool TPlotvane::CopyProfile(std::string_view, std::string_view) { return false; }
std::string TPlotvane::GetCurVerRegStr(std::string_view, std::string_view) { return {}; }
std::uint32_t TPlotvane::GetCurVerRegInt(std::string_view, std::string_view) { return 0; }
bool TPlotvane::SetCurVerRegStr(std::string_view, std::string_view, std::string_view, bool) { return false; }
bool TPlotvane::SetCurVerRegInt(std::string_view, std::string_view, std::uint32_t, bool) { return false; }
std::string TPlotvane::GetCurProfileStr(std::string_view, std::string_view) { return {}; }
std::uint32_t TPlotvane::GetCurProfileInt(std::string_view, std::string_view) { return 0; }
bool TPlotvane::SetCurProfileStr(std::string_view, std::string_view, std::string_view, bool) { return false; }
bool TPlotvane::SetCurProfileInt(std::string_view, std::string_view, std::uint32_t, bool) { return false; }
bool TPlotvane::IsSDIMode() { return false; }
bool TPlotvane::SetSDIMode(bool) { return false; }
std::int32_t TPlotvane::GetExecutMax() { return 0; }
win::Hwnd TPlotvane::GetLastFocus() { return 0; }
TxAcadType TPlotvane::GetLastFocusType() { return atNOACAD; }
std::string TPlotvane::GetLastFocusCaption() { return {}; }
win::Hwnd TPlotvane::FirstFindTextWnd() { return 0; }
win::Hwnd TPlotvane::NextFindTextWnd() { return 0; }
bool TPlotvane::AcadLoad(win::Hwnd) { return false; }
void TPlotvane::Clear() {}
bool TPlotvane::IsExecut() { return false; }
bool TPlotvane::IsActive() { return false; }
bool TPlotvane::IsCmdEnabled() { return false; }
TxAcadType TPlotvane::Version() { return atNOACAD; }
bool TPlotvane::Shell() { return false; }
bool TPlotvane::Close(std::string_view) { return false; }
std::int32_t TPlotvane::PltvnVer() { return 0; }
bool TPlotvane::GetSize(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) { return false; }
bool TPlotvane::GetDialogSize(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) { return false; }
bool TPlotvane::GetClientSize(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) { return false; }
bool TPlotvane::GetChildWindowSize(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) { return false; }
TxShowState TPlotvane::GetState() { return ssNORMAL; }
TxShowState TPlotvane::GetChildWindowState() { return ssNORMAL; }
bool TPlotvane::AcReSize(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return false; }
bool TPlotvane::ReSizeChildWindow(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return false; }
bool TPlotvane::SetState(std::int32_t) { return false; }
bool TPlotvane::ReStateChildWindow(std::int32_t) { return false; }
bool TPlotvane::MoveDialog(std::int32_t, std::int32_t) { return false; }
win::Hwnd TPlotvane::Handle() { return 0; }
win::Hwnd TPlotvane::GraphHandle() { return 0; }
win::Hwnd TPlotvane::TextHandle() { return 0; }
win::Hwnd TPlotvane::CmdLineHandle() { return 0; }
win::Hwnd TPlotvane::DialogHandle() { return 0; }
win::Hwnd TPlotvane::MDIClient() { return 0; }
std::string TPlotvane::GetCaption() { return {}; }
std::string TPlotvane::GetDwgCaption() { return {}; }
std::string TPlotvane::GetDialogCaption() { return {}; }
std::int32_t TPlotvane::GetChildCount() { return 0; }
win::Hwnd TPlotvane::FirstChildWindow() { return 0; }
win::Hwnd TPlotvane::NextChildWindow() { return 0; }
bool TPlotvane::SetTopChild(win::Hwnd) { return false; }
bool TPlotvane::Active() { return false; }
bool TPlotvane::MouseClick(std::string_view, std::string_view, bool, bool, bool) { return false; }
bool TPlotvane::ClickMenu(std::string_view) { return false; }
bool TPlotvane::GetWindowSize(win::Hwnd, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) { return false; }
std::string TPlotvane::GetWindowCaption(win::Hwnd) { return {}; }
TxShowState TPlotvane::GetWindowState(win::Hwnd) { return ssNORMAL; }
bool TPlotvane::SetReSizeWindow(win::Hwnd, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return false; }
bool TPlotvane::SetMoveWindow(win::Hwnd, std::int32_t, std::int32_t) { return false; }
bool TPlotvane::SetWindowState(win::Hwnd, std::int32_t) { return false; }
bool TPlotvane::CloseWindow(win::Hwnd) { return false; }
bool TPlotvane::ActiveWindow(win::Hwnd) { return false; }
std::string TPlotvane::GetLogHist() { return {}; }
std::string TPlotvane::GetCmdLine() { return {}; }
std::string TPlotvane::GetCmdParam() { return {}; }
bool TPlotvane::IsCmdWait() { return false; }
bool TPlotvane::Command(std::string_view) { return false; }
void TPlotvane::WaitIdle() {}
bool TPlotvane::WaitCommand() { return false; }
void TPlotvane::InterCancel() {}
bool TPlotvane::GetVar(std::string_view, std::string&) { return false; }
bool TPlotvane::GetVarNew(std::string_view, std::string_view, std::string&) { return false; }
bool TPlotvane::GetPoint(bool, double&, double&, double&) { return false; }
bool TPlotvane::SelectDxf(bool) { return false; }
bool TPlotvane::SelectAtt(bool) { return false; }
bool TPlotvane::RunScript(std::string_view, bool) { return false; }
bool TPlotvane::UserWait(std::int32_t, std::string_view) { return false; }
void TPlotvane::CheckChildChange() {}
void TPlotvane::CheckDialog() {}
void TPlotvane::DoAcadDialog(win::Hwnd) {}
bool TPlotvane::CheckCmdActive() { return false; }
void TPlotvane::TimerTick() {}
void TPlotvane::RestartTimer() {}
void TPlotvane::ResetPollState() {}
win::LResult TPlotvane::HiddenWndProc(win::Hwnd, win::UINT, win::WParam, win::LParam) { return 0; }
void TPlotvane::tick() {}
void TPlotvane::delayMessage(win::WParam, win::LParam) {}
void TPlotvane::applyInterMode() {}
bool TPlotvane::DoUserWaitFirst(std::int32_t) { return false; }
bool TPlotvane::DoUserWaitNext(std::int32_t, const std::string&) { return false; }
void TPlotvane::InterruptHook(win::Hwnd, bool&) {}
std::string TPlotvane::temporaryName(std::string_view) { return {}; }
bool TPlotvane::closeDialogs() { return false; }
win::Hwnd TPlotvane::mainFrame() const { return 0; }
win::Hwnd TPlotvane::CheckActiveChange(std::int32_t*) { return 0; }

}  // namespace control
