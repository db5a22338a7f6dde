// The product catalogue reading AutoCAD's registry values, and the profile
// names, key paths and value names a host gives it: any values are read,
// cleaned and followed without a fault. The input is cut at every byte 0
// into: LT95's shell command, LT98's CurVer, LT98's installation folder,
// LT98's current profile, a profile name, a key path and a value name.
// A path with a ".." segment never reaches the registry, a profile set is the
// current one, and a copy never loses its source.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "acad/install.h"
#include "control/catalogue.h"
#include "control/registry_access.h"
#include "process_folder.h"
#include "win/registry.h"
#include "win/sim.h"

namespace {

// The registry file is rewritten on every change: in memory when it can.
void useMachine() { fuzzing::UseSimulatedMachine("kvt_fuzz_catalogue"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    useMachine();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> field;
    while (field.size() < 7) {
        std::size_t end = in.find('\0');
        field.emplace_back(in.substr(0, end));
        in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
    }

    // LT95 and LT98 installed once; their keys rewritten from the input.
    static auto lt95 = acad::Installation::Install(acad::Release::LT95);
    static auto lt98 = acad::Installation::Install(acad::Release::LT98);
    const std::string release = "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0";
    for (win::Hkey hive : {win::HKEY_LOCAL_MACHINE, win::HKEY_CURRENT_USER})
        control::RegDeleteKeyTree(hive, release, false);
    win::RegSetString(win::HKEY_CLASSES_ROOT, "AutoCAD-LT\\shell\\open\\command", "", field[0]);
    win::RegSetString(win::HKEY_LOCAL_MACHINE, release, "CurVer", field[1]);
    win::RegSetString(win::HKEY_LOCAL_MACHINE, release + "\\" + field[1], "AcltLocation", field[2]);
    win::RegSetString(win::HKEY_CURRENT_USER, release + "\\" + field[1] + "\\Profiles", "", field[3]);
    win::RegSetString(win::HKEY_CURRENT_USER, release + "\\" + field[1] + "\\Profiles\\Kept", "Value", "1");

    control::InitProductCatalogue();
    for (control::AcadProductIndex index : {1, 3}) {
        (void)control::ProductIsInstalled(index);
        (void)control::ProductExeVersion(index);
        (void)control::ProductCurVerKey(index);
        (void)control::ProductProfileKey(index);
        (void)control::ProductEnumProfiles(index);
        (void)control::ProductIsSDIMode(index);
        (void)control::ProductIsExecuting(index);
        (void)control::ProductLocalMachineKey(index);
        (void)control::ProductVersionText(index);

        const std::string& path = field[5];
        const std::string& name = field[6];
        bool climbs = !control::IsHostKeyPath(path) || !control::IsHostValueName(name);
        (void)control::CurVerReadStr(index, path, name);
        (void)control::ProfileReadInt(index, path, name);
        if (control::CurVerWriteStr(index, path, name, false, "v") && climbs)
            std::abort();
        if (control::ProfileWriteInt(index, path, name, false, 1) && climbs && index == 3)
            std::abort();

        const std::string& profile = field[4];
        if (control::ProductSetCurrentProfile(index, profile)) {
            std::string key = control::ProductProfileKey(index);
            if (key.size() < profile.size() || key.compare(key.size() - profile.size(), profile.size(), profile) != 0)
                std::abort();
        }
        if (control::ProductIsInstalled(index) && control::ProductIsRegistry(index)) {
            std::string kept = control::ProductCurVerKey(index) + "\\Profiles\\Kept";
            std::string value;
            bool hadKept = control::RegReadStr(win::HKEY_CURRENT_USER, kept, "Value", &value);
            (void)control::ProductCopyProfile(index, profile, "Copy");
            (void)control::ProductCopyProfile(index, "Kept", profile);
            if (hadKept && !control::RegReadStr(win::HKEY_CURRENT_USER, kept, "Value", &value))
                std::abort();  // the source of a copy is never lost
        }
    }
    control::DoneProductCatalogue();
    win::sim::ResetDesktop();
    return 0;
}
