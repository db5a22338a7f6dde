// The product constants, the executable lookup and its cache, the running
// test, the launch, and the catalogue's start and end.

#include "control/catalogue.h"

#include <array>
#include <vector>

#include "control/catalogue_detail.h"
#include "control/cp932_scan.h"
#include "control/file_utils.h"
#include "control/registry_access.h"
#include "win/files.h"
#include "win/registry.h"

namespace control {

namespace {

// One row per AcadProductIndex, in index order: display name, HKEY_LOCAL_MACHINE key,
// HKEY_CLASSES_ROOT class, version text and newest DXF export. The public getters read a row only
// after valid passes.
struct ProductRow {
    const char* name;
    const char* localMachineKey;
    const char* classesRootKey;
    const char* versionText;
    int maxDxf;
};

// Row 0 is "no product" and holds only empty texts. R13's key ends in a backslash because
// ProductLocalMachineKey appends the executable's version to it.
const std::array<ProductRow, kProductCount> kProducts = {{
    {"", "", "", "", kDxfNone},
    {"AutoCAD LT95", "SOFTWARE\\Autodesk\\AutoCAD LT\\3.00.00", "AutoCAD-LT", "3.00", kDxfNone},
    {"AutoCAD LT97", "SOFTWARE\\Autodesk\\AutoCAD LT\\R4.0", "AutoCADLT.Drawing.4", "4.00", kDxfR14},
    {"AutoCAD LT98", "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0", "AutoCADLT.Drawing.4", "5.00", kDxfR14},
    {"AutoCAD LT2000", "SOFTWARE\\Autodesk\\AutoCAD LT\\R2000", "AutoCADLT.Drawing.15", "0.00", kDxf2000},
    {"AutoCAD LT2000i", "SOFTWARE\\Autodesk\\AutoCAD LT\\R7", "AutoCADLT.Drawing.15", "15.05", kDxf2000},
    {"AutoCAD R13", "SOFTWARE\\Autodesk\\AutoCAD R13J\\", "AutoCAD-r13", "13.04", kDxfNone},
    {"AutoCAD R14", "SOFTWARE\\Autodesk\\AutoCAD\\R14.0", "AutoCAD.Application.14", "14.00", kDxfR14},
    {"AutoCAD 2000", "SOFTWARE\\Autodesk\\AutoCAD\\R15.0", "AutoCAD.Application.15", "15.00", kDxf2000},
    {"AutoCAD 2000i", "SOFTWARE\\Autodesk\\AutoCAD\\R15.0", "AutoCAD.Application.15", "15.05", kDxf2000},
}};

// AcadProductIndex is unsigned 8-bit, so no negative test is needed; 10 to 255 are refused.
bool valid(AcadProductIndex index) { return index < kProductCount; }

// TAcadInstParams: the executable path and the installed flag of every
// product, shared by every control of the process.
struct AcadInstParam {
    // An empty path means "not found yet": ProductExePath looks it up again on each call while it
    // is empty.
    std::string exePath;
    // Set only by ProductIsInstalled. Only true short-circuits later calls, so a false result is
    // asked again.
    bool installed = false;
};
// Indexed by AcadProductIndex and reset entry by entry by the first InitProductCatalogue.
std::array<AcadInstParam, kProductCount> g_instParams;

// How many starts the ends have not yet balanced; DoneProductCatalogue never takes it below zero.
int g_catalogueCount = 0;
// Either callback may be empty and is then skipped.
std::function<void()> g_companionStart;
std::function<void()> g_companionDone;

// A registry value as the lookup takes it: one pair of enclosing double
// quotes removed, blanks trimmed; arguments after a path are not split off.
std::string cleanValue(std::string_view value)
{
    // "\"C:\\ACLT\"" becomes C:\ACLT. A value with a quote at only one end keeps that quote and is
    // only trimmed.
    if (value.size() >= 2 && value.front() == '"' && EndsWithChar(value, '"'))
        value = value.substr(1, value.size() - 2);
    return std::string(TrimBlanks(value));
}

// On failure *value is left untouched and false is returned.
bool readClean(win::Hkey hive, const std::string& key, std::string_view name, std::string* value)
{
    std::string raw;
    if (!RegReadStr(hive, key, name, &raw))
        return false;
    *value = cleanValue(raw);
    return true;
}

// The path as the file system spells it, from the root down; components
// not found keep their letters.
std::string diskSpelling(std::string_view path)
{
    // The loop steps with CharBytes, so only the first byte of each character is compared with
    // '\\'. A later byte of a two-byte character never splits a component.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < path.size(); i += CharBytes(path, i)) {
        if (path[i] == '\\')
            parts.emplace_back();
        else
            parts.back() += path.substr(i, CharBytes(path, i));
    }
    // The first part, such as "C:", is kept as given. For C:\program files\acad, the text
    // C:\program files is looked up next and then C:\<found>\acad.
    std::string out = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string candidate = out + "\\" + parts[i];
        // Empty components, from a doubled or trailing backslash, are kept without a lookup. A
        // component not found keeps its own letters.
        if (!parts[i].empty())
            if (std::optional<std::string> found = win::FindFileName(candidate))
                candidate = out + "\\" + *found;
        out = std::move(candidate);
    }
    return out;
}

// LT95 and R13 take the default value of their open command in HKEY_CLASSES_ROOT. Every other
// index reads CurVer below its release key, then a location below release\CurVer, and appends the
// executable's name.
std::string lookupExePath(AcadProductIndex index)
{
    std::string value;
    switch (index) {
    case 1:
        return readClean(win::HKEY_CLASSES_ROOT, "AutoCAD-LT\\shell\\open\\command", "", &value) ? value : "";
    case 6:
        return readClean(win::HKEY_CLASSES_ROOT, "AutoCAD-r13\\shell\\open\\command", "", &value) ? value : "";
    default:
        break;
    }
    std::string release = detail::ProductReleaseKey(index);
    if (release.empty())
        return {};
    // Indexes 2 and 3 read AcltLocation and 4 and 5 read Location, all with ACLT.EXE. Indexes 7 to
    // 9 read AcadLocation with ACAD.EXE; 6 never gets here.
    const char* locationName = ProductIsRegular(index) ? "AcadLocation" : (index <= 3 ? "AcltLocation" : "Location");
    const char* exeName = ProductIsRegular(index) ? "\\ACAD.EXE" : "\\ACLT.EXE";
    std::string curVer;
    // Any missing value gives an empty path, which ProductExePath does not keep.
    if (!readClean(win::HKEY_LOCAL_MACHINE, release, "CurVer", &curVer))
        return {};
    std::string location;
    if (!readClean(win::HKEY_LOCAL_MACHINE, release + "\\" + curVer, locationName, &location))
        return {};
    return location + exeName;
}

}  // namespace

namespace detail {

// Mirrors the localMachineKey of rows 2 to 5 and 7 to 9. 8 and 9 share one key.
std::string ProductReleaseKey(AcadProductIndex index)
{
    switch (index) {
    case 2:
        return "SOFTWARE\\Autodesk\\AutoCAD LT\\R4.0";
    case 3:
        return "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0";
    case 4:
        return "SOFTWARE\\Autodesk\\AutoCAD LT\\R2000";
    case 5:
        return "SOFTWARE\\Autodesk\\AutoCAD LT\\R7";
    case 7:
        return "SOFTWARE\\Autodesk\\AutoCAD\\R14.0";
    case 8:
    case 9:
        return "SOFTWARE\\Autodesk\\AutoCAD\\R15.0";
    default:
        return {};
    }
}

}  // namespace detail

std::string ProductName(AcadProductIndex index) { return valid(index) ? kProducts[index].name : ""; }

std::string ProductLocalMachineKey(AcadProductIndex index)
{
    if (!valid(index))
        return {};
    // When the version can't be read, the key becomes SOFTWARE\Autodesk\AutoCAD R13J\13.04.00.
    // Asking also runs ProductExeVersion, which may forget the cached path.
    if (index == 6) {
        std::string version = ProductExeVersion(6);
        return std::string(kProducts[6].localMachineKey) + (version.empty() ? "13.04.00" : version);
    }
    return kProducts[index].localMachineKey;
}

std::string ProductClassesRootKey(AcadProductIndex index)
{
    return valid(index) ? kProducts[index].classesRootKey : "";
}

std::string ProductVersionText(AcadProductIndex index)
{
    if (!valid(index))
        return {};
    if (index == 6) {
        std::string version;
        // The executable's version wins when it can be read; otherwise R13 falls back to the
        // table's "13.04".
        if (GetFileVersionText(ProductExePath(6), false, &version) && !version.empty())
            return version;
    }
    return kProducts[index].versionText;
}

int ProductMaxDxfVersion(AcadProductIndex index) { return valid(index) ? kProducts[index].maxDxf : kDxfNone; }

// These three test the index alone, with no range check.
bool ProductIsRegular(AcadProductIndex index) { return index > 5; }
bool ProductIsRegistry(AcadProductIndex index) { return index != 0 && index != 1 && index != 6; }
bool ProductIsMDI(AcadProductIndex index) { return index == 4 || index == 5 || index == 8 || index == 9; }

AcadProductIndex ProductTypeFromName(std::string_view name)
{
    // The LT branch comes first because "AutoCAD LT98" also begins with "AutoCAD ". It returns 0
    // itself rather than falling through. Only the prefix ignores case: "autocad lt98" gives 3,
    // while "AutoCAD LT 98" and "AutoCAD r14" give 0.
    if (StartsWithIgnoreCase(name, "AutoCAD LT")) {
        std::string_view rest = name.substr(10);
        if (rest == "2000i")
            return 5;
        if (rest == "2000")
            return 4;
        if (rest == "98")
            return 3;
        if (rest == "97")
            return 2;
        if (rest == "95")
            return 1;
        return 0;
    }
    if (StartsWithIgnoreCase(name, "AutoCAD ")) {
        std::string_view rest = name.substr(8);
        if (rest == "2000i")
            return 9;
        if (rest == "2000")
            return 8;
        if (rest == "R14")
            return 7;
        if (rest == "R13")
            return 6;
    }
    return 0;
}

std::string ProductExePath(AcadProductIndex index)
{
    if (!valid(index))
        return {};
    AcadInstParam& entry = g_instParams[index];
    if (!entry.exePath.empty())
        return entry.exePath;
    std::string path = lookupExePath(index);
    if (!path.empty())
        path = diskSpelling(path);
    // If the shared key leads to an executable of version 15.05, index 8 gets an empty path and 9
    // keeps it. When the version can't be read, the path is kept.
    if ((index == 8 || index == 9) && !path.empty()) {
        // 2000 and 2000i share their key: the executable's version tells.
        std::string version;
        if (GetFileVersionText(path, false, &version) && version != (index == 8 ? "15.00" : "15.05"))
            path.clear();
    }
    // Stored even when empty, which only means the next call looks again.
    entry.exePath = path;
    return path;
}

std::string ProductExeVersion(AcadProductIndex index)
{
    if (!valid(index))
        return {};
    std::string version;
    GetFileVersionText(ProductExePath(index), true, &version);
    if (version.empty())
        g_instParams[index].exePath.clear();
    return version;
}

bool ProductIsInstalled(AcadProductIndex index)
{
    if (!valid(index))
        return false;
    if (g_instParams[index].installed)
        return true;
    // The answer is cached, but only a true answer stops later checks.
    bool installed = !ProductExeVersion(index).empty();
    g_instParams[index].installed = installed;
    return installed;
}

bool ProductIsExecuting(AcadProductIndex index)
{
    // Any exception from the path lookup, the file test or the process list gives false.
    try {
        std::string path = ProductExePath(index);
        if (path.empty() || win::GetFileAttributes(path) == win::INVALID_FILE_ATTRIBUTES)
            return false;
        // The process table says whether a process runs from that file; the
        // file itself is neither opened nor changed.
        std::optional<std::string> key = win::WindowsPathKey(path);
        // Both sides are compared by WindowsPathKey, not as raw text, and a path without a key
        // counts as not running.
        if (!key)
            return false;
        for (const win::sim::RunningProcess& p : win::sim::RunningProcesses())
            if (win::WindowsPathKey(p.exePath) == key)
                return true;
        return false;
    } catch (...) {
        return false;
    }
}

bool ProductIsCanExec(AcadProductIndex index)
{
    if (!ProductIsInstalled(index))
        return false;
    // Within each pair only one may run at a time. A product's own running instance does not stop
    // it.
    switch (index) {
    case 2:
        return !ProductIsExecuting(3);
    case 3:
        return !ProductIsExecuting(2);
    case 4:
        return !ProductIsExecuting(5);
    case 5:
        return !ProductIsExecuting(4);
    case 8:
        return !ProductIsExecuting(9);
    case 9:
        return !ProductIsExecuting(8);
    default:
        return true;
    }
}

bool ProductLaunch(AcadProductIndex index, std::string_view commandLine, std::string_view workingFolder,
                   int showState, win::ProcessInformation* processInfo)
{
    // Cleared first, so a failed launch leaves an empty ProcessInformation.
    if (processInfo)
        *processInfo = {};
    std::string path = ProductExePath(index);
    if (path.empty())
        return false;
    // The path is quoted so spaces in it do not split it from the arguments, e.g. "C:\Acad
    // R14\ACAD.EXE" /nologo.
    std::string line = "\"" + path + "\"";
    if (!commandLine.empty()) {
        line += ' ';
        line += commandLine;
    }
    std::string folder(workingFolder);
    if (folder.empty()) {
        std::size_t slash = FindLastChar(path, '\\');
        folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        // For C:\ACAD.EXE the folder is "C:", which names the drive's current directory; the
        // backslash makes it the root.
        if (folder.size() == 2 && folder[1] == ':')
            folder += '\\';  // a drive's root keeps its "\"
    }
    win::StartupInfo startup;
    // Starts from this process's own startup data and overrides only the show state.
    win::GetStartupInfo(&startup);
    startup.flags |= win::STARTF_USESHOWWINDOW;
    startup.showWindow = showState == kShowMinimize   ? win::SW_SHOWMINNOACTIVE
                         : showState == kShowMaximize ? win::SW_SHOWMAXIMIZED
                                                      : win::SW_SHOWDEFAULT;
    win::ProcessInformation info;
    bool ok = win::CreateProcess(line, win::CREATE_DEFAULT_ERROR_MODE | win::CREATE_NEW_PROCESS_GROUP |
                                           win::NORMAL_PRIORITY_CLASS,
                                 folder, startup, &info);
    if (processInfo && ok)
        *processInfo = info;
    return ok;
}

void InitProductCatalogue()
{
    // Post-increment: only the call that finds the count at 0 fills the cache.
    if (g_catalogueCount++ > 0)
        return;
    for (int i = 0; i < kProductCount; ++i) {
        // Paths cached by calls made before the first start are forgotten and looked up again.
        g_instParams[static_cast<std::size_t>(i)] = {};
        ProductIsInstalled(static_cast<AcadProductIndex>(i));
    }
    // A companion set after the first start is not started by later starts.
    if (g_companionStart)
        g_companionStart();
}

void DoneProductCatalogue()
{
    // An end with the count already at 0 changes nothing. Only the end that takes it from 1 to 0
    // runs the done callback.
    if (g_catalogueCount == 0 || --g_catalogueCount > 0)
        return;
    if (g_companionDone)
        g_companionDone();
}

void SetCatalogueCompanion(std::function<void()> start, std::function<void()> done)
{
    // Replaces both callbacks; passing empty functions turns the companion off.
    g_companionStart = std::move(start);
    g_companionDone = std::move(done);
}

}  // namespace control
