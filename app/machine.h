#pragma once
// The simulated machine kvt107 runs on (platform/win), set up as a user's
// machine is: AutoCAD LT installed, and the AutoCAD control library
// Drafli16 registered. kvt107-setup (setup_main.cpp) sets it up once; at
// every start kvt107 makes the installed AutoCAD releases launchable, since
// a program of the simulated machine runs inside the process that launches
// it. No Qt here.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acad/install.h"

namespace app {

// The release a fresh machine gets: AutoCAD LT 98 (Japanese), the product
// the AutoCAD choice form selects first.
inline constexpr acad::Release SetUpRelease = acad::Release::LT98;

// Checks the control library `drafli16` (a shared library of this machine,
// whole, that loads in a process of its own) and stops before anything is
// installed when it is not; installs
// AutoCAD LT 98 unless it is installed (an installed one is left as it is:
// its profiles and switches are the user's), then registers the library
// (again, as its path may have changed). The installation and the
// registration are one change of the registry each (win/registry_change.h):
// one that cannot be made leaves the registry as it was. What was done goes
// into `report`, a line each, in Japanese (a line may go on, indented, with
// the reason); false, with the reason, at the first step that could not be
// done: when another program holds the registry, that it does, its lock's
// file, and what to do.
bool SetUpMachine(const std::filesystem::path& drafli16, std::vector<std::string>& report);

// The line of the report that tells that the machine's registry was damaged
// and where the damaged file was kept (it is set up again from empty), or
// that its path names no regular file (a named pipe, a folder, a device:
// left as it is, and the setup stops before anything is installed).
std::string RegistryDamageLine();

// Every release of the AutoCAD stand-in installed on the machine, launchable
// in this process from now on; their instances open with the start-up
// dialog (StartupDialog), save their drawings below `drawingsFolder` and are
// each given to `screen` as they start (the program opens their windows).
std::vector<std::shared_ptr<acad::Installation>> AttachInstalledAcad(
    const std::filesystem::path& drawingsFolder,
    std::function<void(const std::shared_ptr<acad::Instance>&)> screen = {});

// AutoCAD's start-up dialog, as the Japanese releases show it when they
// start.
acad::DialogLook StartupDialog();

// Where the AutoCAD LT stand-in saves its drawings: "KVT図面" in the user's
// documents folder.
std::filesystem::path DrawingsFolderIn(const std::filesystem::path& documents);

}  // namespace app
