// A running stand-in's dialogs: their windows on the desktop, which disable
// the main frame while they are open, what a screen is told of them, and
// the user's answer to them.

#include <system_error>
#include <utility>

#include "acad/dialog.h"
#include "acad/instance.h"
#include "runtime/cp932.h"
#include "win/files.h"
#include "win/sim.h"
#include "win/window.h"

namespace acad {

using namespace win;
namespace fs = std::filesystem;

std::vector<fs::path> MachineFolders()
{
    std::vector<fs::path> folders;
    for (char drive = 'A'; drive <= 'Z'; ++drive) {
        const std::optional<fs::path> host = HostPath(std::string(1, drive) + ":\\");
        std::error_code ec;
        if (host && fs::is_directory(*host, ec))
            folders.push_back(*host);
    }
    return folders;
}

std::optional<std::string> MachineFileOf(const fs::path& file, const std::vector<fs::path>& folders)
{
    std::error_code ec;
    // Where the file really is, links followed: it must be inside a folder
    // as that folder really is.
    const fs::path chosen = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec || chosen.empty())
        return std::nullopt;
    for (const fs::path& folder : folders) {
        const fs::path base = fs::weakly_canonical(folder, ec);
        if (ec)
            continue;
        const fs::path inside = chosen.lexically_relative(base);
        if (inside.empty() || inside == "." || *inside.begin() == "..")
            continue;
        const std::optional<std::string> windows = WindowsPathOf(folder / inside);
        if (!windows || NormalizeWindowsPath(*windows) != windows)
            return std::nullopt;
        // The commands find the file by that path: it must lead back to the
        // very file chosen (a "\" in a name would lead elsewhere).
        const std::optional<fs::path> back = HostPath(*windows);
        if (!back || fs::weakly_canonical(*back, ec) != chosen || ec)
            return std::nullopt;
        try {
            return rt::FromCp932(*windows);
        } catch (const rt::EncodingError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

Hwnd Instance::showDialog(const DialogLook& look)
{
    const Hwnd dialog = createDialog(look);
    if (dialog)
        tellDialog();
    return dialog;
}

Hwnd Instance::createDialog(const DialogLook& look)
{
    if (!IsWindow(windows_.mainFrame))
        return 0;
    sim::ThreadScope scope(thread_);
    WindowParams p;
    p.className = look.className;
    p.caption = rt::ToCp932Lossy(look.caption);
    p.owner = windows_.mainFrame;
    p.rect = {300, 200, 700, 450};
    p.clientMargins = {3, 22, 3, 3};
    std::weak_ptr<Instance> self = weak_from_this();
    p.proc = [self](Hwnd h, UINT m, WParam w, LParam l) -> LResult {
        if (auto in = self.lock())
            return in->dialogProc(h, m, w, l);
        return DefWindowProc(h, m, w, l);
    };
    Hwnd dialog = CreateWindow(p);
    if (!look.text.empty()) {
        WindowParams text;
        text.className = "Static";
        text.caption = rt::ToCp932Lossy(look.text);
        text.parent = dialog;
        text.rect = {10, 10, 390, 60};
        CreateWindow(text);
    }
    WindowParams ok;
    ok.className = "Button";
    ok.caption = "OK";
    ok.parent = dialog;
    ok.rect = {160, 180, 240, 205};
    CreateWindow(ok);
    EnableWindow(windows_.mainFrame, false);
    dialog_ = dialog;
    dialogLook_ = look;
    commandDialog_.reset();
    return dialog;
}

LResult Instance::dialogProc(Hwnd h, UINT m, WParam w, LParam l)
{
    if (m == WM_CLOSE) {
        closeDialog(h);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

void Instance::closeDialog(Hwnd dialog)
{
    const bool byCommand = commandDialog_ && dialog == dialog_;
    sim::ThreadScope scope(thread_);
    DestroyWindow(dialog);
    if (dialog != dialog_)
        return;
    dialog_ = 0;
    commandDialog_.reset();
    EnableWindow(windows_.mainFrame, true);
    tellDialog();
    // Closing the dialog a command opened cancels the command.
    if (byCommand)
        type("\x1b");
}

std::optional<DialogShown> Instance::dialogShown() const
{
    if (dialog_ == 0)
        return std::nullopt;
    DialogShown shown;
    shown.caption = dialogLook_.caption;
    shown.text = dialogLook_.text;
    if (!commandDialog_ || commandDialog_->kind == DialogKind::Other)
        return shown;
    shown.kind = commandDialog_->kind;
    shown.fileName = commandDialog_->fileName;
    shown.folders = MachineFolders();
    // It opens in AutoCAD's working folder, as AutoCAD's file dialogs do.
    std::error_code ec;
    const std::optional<fs::path> working = HostPath(launchFolder_);
    if (working && fs::is_directory(*working, ec))
        shown.startFolder = *working;
    else if (const std::optional<fs::path> c = HostPath("C:\\"))
        shown.startFolder = *c;
    return shown;
}

bool Instance::answerDialog(const fs::path& file)
{
    if (dialog_ == 0 || !commandDialog_ || commandDialog_->kind == DialogKind::Other)
        return false;
    const std::optional<std::string> path = MachineFileOf(file, MachineFolders());
    std::error_code ec;
    if (!path || fs::is_directory(file, ec) ||
        (commandDialog_->kind == DialogKind::OpenFile && !fs::is_regular_file(file, ec)))
        return false;
    // The dialog closes without cancelling its command, which takes the file
    // as if it had been typed at its prompt.
    sim::ThreadScope scope(thread_);
    const Hwnd dialog = std::exchange(dialog_, 0);
    commandDialog_.reset();
    DestroyWindow(dialog);
    EnableWindow(windows_.mainFrame, true);
    tellDialog();
    ControlState& control = commandLine_.control();
    control.dialogAnswered = true;
    commandLine_.receive(*path + "\r");
    control.dialogAnswered = false;
    afterInput();
    return true;
}

void Instance::cancelDialog()
{
    if (dialog_ != 0)
        closeDialog(dialog_);
}

void Instance::tellDialog()
{
    if (observer_ && !toldEnd_)
        observer_->dialogChanged();
}

}  // namespace acad
