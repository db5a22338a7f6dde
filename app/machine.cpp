#include "app/machine.h"

#include <cstdio>
#include <system_error>

#include "com/server.h"
#include "win/sim.h"

namespace app {

bool SetUpMachine(const std::filesystem::path& drafli16, std::vector<std::string>& report)
{
    bool ok = true;
    const std::string name = acad::FactsOf(SetUpRelease).name;
    if (auto installed = acad::Installation::Find(SetUpRelease, acad::Language::Japanese)) {
        report.push_back(name + " is installed in " + installed->folder() + ".");
    } else {
        acad::InstallOptions options;
        options.language = acad::Language::Japanese;
        auto fresh = acad::Installation::Install(SetUpRelease, options);
        if (acad::Installation::Find(SetUpRelease, acad::Language::Japanese)) {
            report.push_back(name + " installed in " + fresh->folder() + ".");
        } else {
            report.push_back(name + " could not be installed on the machine in " + win::sim::MachineRoot().string() +
                             ".");
            ok = false;
        }
    }
    std::error_code ec;
    const std::filesystem::path library = std::filesystem::absolute(drafli16, ec).lexically_normal();
    if (ec || !std::filesystem::is_regular_file(library, ec)) {
        report.push_back("The AutoCAD control library is not there: " + drafli16.string() + ".");
        return false;
    }
    const com::HRESULT hr = com::RegisterServer(library);
    com::CoFreeUnusedLibraries();
    if (com::Failed(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        report.push_back("The AutoCAD control library " + library.string() + " could not be registered (error " +
                         code + ").");
        return false;
    }
    report.push_back("The AutoCAD control library " + library.string() + " is registered.");
    return ok;
}

std::vector<std::shared_ptr<acad::Installation>> AttachInstalledAcad(
    const std::filesystem::path& drawingsFolder, std::function<void(const std::shared_ptr<acad::Instance>&)> screen)
{
    std::vector<std::shared_ptr<acad::Installation>> found;
    for (acad::Release release : acad::AllReleases) {
        if (auto installed = acad::Installation::Find(release, acad::Language::Japanese)) {
            installed->drawingsFolder = drawingsFolder;
            // As on a user's machine, AutoCAD opens with its start-up dialog,
            // which takes no drawing until it is closed: the program closes
            // it through the AutoCAD control once it has launched AutoCAD.
            installed->switches.startupDialog = StartupDialog();
            installed->screen = screen;
            found.push_back(std::move(installed));
        }
    }
    return found;
}

acad::DialogLook StartupDialog() { return acad::DialogLook{"#32770", "ｽﾀｰﾄｱｯﾌﾟ", ""}; }

std::filesystem::path DrawingsFolderIn(const std::filesystem::path& documents) { return documents / "KVT図面"; }

}  // namespace app
