/*
 * Prepares the machine and attaches the releases installed on it. SetUpMachine works in a fixed
 * order: it checks and loads the control library, installs the release when it is missing, inside
 * one registry change, and then registers the library's COM server. It appends one line to the
 * report for each outcome and stops with false at the first failure, so a library that cannot be
 * registered leaves nothing installed. AttachInstalledAcad prepares each installed release and
 * installs a finder that prepares a release installed later.
 */
#include "app/machine.h"

#include <cstdio>
#include <optional>
#include <system_error>

#include "com/library_file.h"
#include "com/library_trial.h"
#include "com/server.h"
#include "fileio/read.h"
#include "win/files.h"
#include "win/process.h"
#include "win/registry_change.h"
#include "win/sim.h"

namespace app {

namespace {

// Puts the reason on an indented line under the report line; an empty reason leaves the line
// alone.
std::string withReason(const std::string& line, const std::string& reason)
{
    return reason.empty() ? line : line + "\n    " + reason;
}

// Another program held the machine's registry all the time the set-up
// waited for it: which lock, and what to do.
std::string registryBusyReason()
{
    return "ほかのプログラムがマシンのレジストリを使用中です（レジストリのロック " +
           win::sim::RegistryLockFile().string() + " を" + win::sim::RegistryLockWaitText() + "秒待っても取れませんでした）。";
}

constexpr const char* kCloseAndRunAgain =
    "レジストリを使用中のプログラムを終了するか、その処理が終わるのを待ってから、もう一度 kvt107-setup を実行してください。";

}  // namespace

bool SetUpMachine(const std::filesystem::path& drafli16, std::vector<std::string>& report)
{
    // The library first: nothing is installed for a library that cannot be registered.
    std::error_code ec;
    // A failure of absolute leaves ec set, which fails the check below even when the file checks
    // pass.
    const std::filesystem::path library = std::filesystem::absolute(drafli16, ec).lexically_normal();
    if (const com::LibraryCheck check = com::CheckLibraryFile(library); ec || !check.ok()) {
        report.push_back(withReason("AutoCADの制御部品のライブラリを登録できません。",
                                    com::DescribeLibraryProblem(check, library)));
        return false;
    }
    // A file that passes the checks may still fail to load; that is reported separately.
    if (const com::LibraryTrial trial = com::TryLibrary(library); !trial.loaded()) {
        report.push_back(withReason("AutoCADの制御部品のライブラリを登録できません。",
                                    com::DescribeLibraryTrial(trial, library)));
        return false;
    }
    // A damaged registry is reported and the set-up goes on against a fresh one, except when the
    // registry path is no regular file.
    if (!win::sim::RegistryLoadError().empty()) {
        report.push_back(RegistryDamageLine());
        // Nothing can be kept in a registry that is no file: nothing is installed.
        if (!win::sim::RegistryNotRegularFile().empty())
            return false;
    }

    const std::string name = acad::FactsOf(SetUpRelease).name;
    if (auto installed = acad::Installation::Find(SetUpRelease, acad::Language::Japanese)) {
        report.push_back(name + " は " + installed->folder() + " にインストールされています。");
    } else {
        acad::InstallOptions options;
        options.language = acad::Language::Japanese;
        std::shared_ptr<acad::Installation> fresh;
        bool busy = false;
        {
            // One change of the registry: AutoCAD LT's keys all, or none.
            win::RegistryChange change;
            // Busy is read before the status, so a change that could not get the lock is reported
            // with the lock reason.
            busy = change.busy();
            if (change.status() == win::ERROR_SUCCESS) {
                fresh = acad::Installation::Install(SetUpRelease, options);
                // The change is committed whenever it opened, whatever Install returned; the check
                // below decides success.
                change.commit();
            }
        }
        // Finding the release again confirms that its keys can be read back after the commit.
        if (!fresh || !acad::Installation::Find(SetUpRelease, acad::Language::Japanese)) {
            const std::string line =
                name + " をマシン " + win::sim::MachineRoot().string() + " にインストールできませんでした。";
            // Busy gives the lock reason plus the advice to run again; otherwise the registry's
            // write error, which may be empty.
            report.push_back(busy ? withReason(line, registryBusyReason() + "\n    " + kCloseAndRunAgain)
                                  : withReason(line, win::sim::RegistryWriteError()));
            return false;
        }
        report.push_back(name + " を " + fresh->folder() + " にインストールしました。");
    }

    // Clearing first means the error info read below can only come from this registration.
    com::ClearErrorInfo();
    const com::HRESULT hr = com::RegisterServer(library);
    // Lets the library that registration loaded be unloaded again.
    com::CoFreeUnusedLibraries();
    // A busy registry gets its own message, which says the earlier registrations stay, before the
    // general failure branch.
    if (hr == com::E_REGISTRY_BUSY) {
        report.push_back(withReason("AutoCADの制御部品のライブラリ " + library.string() + " を登録できませんでした。",
                                    registryBusyReason() + "\n    これまでの登録はそのまま残してあります。" +
                                        kCloseAndRunAgain));
        return false;
    }
    if (com::Failed(hr)) {
        char code[16];
        // The result is printed as eight hex digits, for example 0x8000FFFF.
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        std::string reason = win::sim::RegistryWriteError();
        // The registry's write error is preferred; the COM error description is used only when
        // that is empty.
        if (std::optional<com::ErrorInfo> info = com::GetErrorInfo(); reason.empty() && info)
            reason = com::ToUtf8(info->description);
        report.push_back(withReason("AutoCADの制御部品のライブラリ " + library.string() + " を登録できませんでした（エラー " +
                                        code + "）。",
                                    reason));
        return false;
    }
    report.push_back("AutoCADの制御部品のライブラリ " + library.string() + " を登録しました。");
    return true;
}

std::string RegistryDamageLine()
{
    // Checked in order: a registry path that is no regular file, then a damaged file that could
    // not be moved aside, then one that was moved to the copy named.
    if (const std::string kind = win::sim::RegistryNotRegularFile(); !kind.empty())
        return "マシンのレジストリ " + fileio::NotRegularFileMessage(win::sim::RegistryFile(), kind) +
               "これを取り除いてから、もう一度設定してください。";
    const std::filesystem::path copy = win::sim::RegistryDamagedCopy();
    if (copy.empty())
        return "マシンのレジストリ " + win::sim::RegistryFile().string() +
               " が壊れていて、別の名前に移すこともできません。このファイルを移すか消してから、もう一度設定してください。";
    return "マシンのレジストリが壊れていたため、新しいレジストリに設定し直します。壊れたレジストリは " + copy.string() +
           " に残してあります。";
}

std::vector<std::shared_ptr<acad::Installation>> AttachInstalledAcad(
    const std::filesystem::path& drawingsFolder, std::function<void(const std::shared_ptr<acad::Instance>&)> screen)
{
    // Folder and callback are captured by value, since the finder below keeps this lambda after
    // the call returns.
    auto prepare = [drawingsFolder, screen](acad::Installation& installed) {
        installed.drawingsFolder = drawingsFolder;
        // As on a user's machine, AutoCAD opens with its start-up dialog,
        // which takes no drawing until it is closed: the program closes it
        // through the AutoCAD control once it has launched AutoCAD.
        installed.switches.startupDialog = StartupDialog();
        installed.screen = screen;
    };
    std::vector<std::shared_ptr<acad::Installation>> found;
    // Only releases found installed in Japanese are prepared and returned.
    for (acad::Release release : acad::AllReleases) {
        if (auto installed = acad::Installation::Find(release, acad::Language::Japanese)) {
            prepare(*installed);
            found.push_back(std::move(installed));
        }
    }
    // A release installed later (kvt107-setup run while the program is
    // open) is found in the registry when a launch names its executable.
    win::sim::SetProgramFinder([prepare](std::string_view exePath) {
        // Paths are compared through WindowsPathKey; a path it cannot key matches no release, and
        // nothing is prepared.
        const std::optional<std::string> wanted = win::WindowsPathKey(exePath);
        for (acad::Release release : acad::AllReleases) {
            if (!wanted || win::WindowsPathKey(acad::Installation::RegisteredExePath(release)) != wanted)
                continue;
            if (auto installed = acad::Installation::Find(release, acad::Language::Japanese))
                prepare(*installed);
            // The first release whose registered executable matches ends the search, even when
            // Find does not return it.
            return;
        }
    });
    return found;
}

// The look of the start-up dialog, by window class and caption, that the instances show at launch.
acad::DialogLook StartupDialog() { return acad::DialogLook{"#32770", "ｽﾀｰﾄｱｯﾌﾟ", ""}; }

// The drawings go into a fixed subfolder of the documents folder given.
std::filesystem::path DrawingsFolderIn(const std::filesystem::path& documents) { return documents / "KVT図面"; }

}  // namespace app
