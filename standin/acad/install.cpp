#include "acad/install.h"

#include "acad/instance.h"
#include "win/files.h"
#include "win/ini.h"
#include "win/process.h"
#include "win/registry.h"

namespace acad {

using namespace win;

namespace {

// Cuts the path at its last dot and appends ".ini", or appends it when there is no dot:
// "C:\ACAD\ACAD.EXE" gives "C:\ACAD\ACAD.ini".
std::string iniPathOf(const std::string& exePath)
{
    std::size_t dot = exePath.rfind('.');
    return (dot == std::string::npos ? exePath : exePath.substr(0, dot)) + ".ini";
}

}  // namespace

Installation::Installation(Release release, InstallOptions options)
    : release_(release), options_(std::move(options))
{
    const ReleaseFacts& facts = FactsOf(release_);
    folder_ = options_.folder.empty() ? facts.folder : options_.folder;
    exePath_ = folder_ + "\\" + facts.exeName;
    // The first profile becomes the current one; with no profiles the current one stays empty.
    if (options_.currentProfile.empty() && !options_.profiles.empty())
        options_.currentProfile = options_.profiles.front();
}

std::shared_ptr<Installation> Installation::Install(Release release, InstallOptions options)
{
    // A plain new is used because make_shared cannot reach the private constructor.
    std::shared_ptr<Installation> installation(new Installation(release, std::move(options)));
    installation->writeFiles();
    installation->writeRegistry();
    registerProgram(installation);
    return installation;
}

std::string Installation::RegisteredExePath(Release release)
{
    const ReleaseFacts& facts = FactsOf(release);
    if (facts.ini) {
        // The shell command names the executable, in double quotes or bare.
        std::string command;
        // The default value of the document class's shell open command holds the path.
        if (!RegGetString(HKEY_CLASSES_ROOT, std::string(facts.shellKey) + "\\shell\\open\\command", "", &command))
            return {};
        // A quoted command yields the text between the first two quotes, or everything after an
        // unclosed quote: "\"C:\R13\ACAD.EXE\" %1" gives C:\R13\ACAD.EXE.
        if (!command.empty() && command.front() == '"') {
            const std::size_t close = command.find('"', 1);
            return command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        // A bare command ends at its first space: "C:\ACAD\ACAD.EXE %1" gives C:\ACAD\ACAD.EXE.
        return command.substr(0, command.find(' '));
    }
    std::string curVer, folder;
    // CurVer must name this release's own version key. When another release sharing the release
    // key has written its CurVer over it, this release reads as not installed.
    if (!RegGetString(HKEY_LOCAL_MACHINE, facts.releaseKey, "CurVer", &curVer) || curVer != facts.curVer ||
        !RegGetString(HKEY_LOCAL_MACHINE, std::string(facts.releaseKey) + "\\" + facts.curVer, facts.locationName,
                      &folder) ||
        folder.empty())
        return {};
    return folder + "\\" + facts.exeName;
}

std::shared_ptr<Installation> Installation::Find(Release release, Language language)
{
    const std::string exePath = RegisteredExePath(release);
    std::string bytes;
    if (exePath.empty() || !ReadFileBytes(exePath, &bytes) || !ParseExecutable(bytes))
        return nullptr;
    const std::size_t slash = exePath.rfind('\\');
    InstallOptions options;
    // No backslash leaves the folder empty, and the constructor then uses the release's usual
    // folder.
    options.folder = slash == std::string::npos ? std::string() : exePath.substr(0, slash);
    options.language = language;
    std::shared_ptr<Installation> installation(new Installation(release, std::move(options)));
    // Replaces the path the constructor built from the folder with the registered path, spelled as
    // the registry spells it.
    installation->exePath_ = exePath;
    registerProgram(installation);
    return installation;
}

void Installation::registerProgram(const std::shared_ptr<Installation>& installation)
{
    Installation* self = installation.get();
    // The outer lambda holds a copy of the shared pointer, so the installation lives for as long
    // as that lambda is kept. The inner callback only uses the raw pointer.
    sim::RegisterProgram(installation->exePath_, [installation, self] {
        // Switches, language and the other settings are read at each launch, so changes made later
        // affect only the instances launched after them.
        return MakeAcadProgram(self->release_, self->options_.language, self->switches,
                               [self](std::shared_ptr<Instance> started) {
                                   started->drawingsFolder = self->drawingsFolder;
                                   // The switch is read from the registry at the moment the
                                   // instance starts, so a later registry change does not alter
                                   // this value.
                                   started->sdiModeAtStart = self->sdiMode();
                                   self->instances_.push_back(started);
                                   // The instance is already in the list when the screen callback
                                   // runs, before its windows exist.
                                   if (self->screen)
                                       self->screen(started);
                               });
    });
}

std::string Installation::curVerKey() const
{
    const ReleaseFacts& facts = FactsOf(release_);
    // The releases with an INI file have no version key, so profileKey also gives an empty key for
    // them.
    if (facts.ini)
        return {};
    return std::string(facts.releaseKey) + "\\" + facts.curVer;
}

std::string Installation::profileKey(const std::string& profile) const
{
    std::string key = curVerKey();
    return key.empty() ? key : key + "\\Profiles\\" + profile;
}

std::optional<bool> Installation::sdiMode() const
{
    if (!FactsOf(release_).mdi)
        return std::nullopt;
    std::string current;
    // The current profile is the default value of the Profiles key. When that read comes back
    // empty, the first configured profile stands in.
    RegGetString(HKEY_CURRENT_USER, curVerKey() + "\\Profiles", "", &current);
    if (current.empty() && !options_.profiles.empty())
        current = options_.profiles.front();
    DWORD value = 0;
    // A missing value or any value other than 1 gives false, not nullopt.
    return RegGetDword(HKEY_CURRENT_USER, profileKey(current) + "\\Drawing Window", "SDIMode", &value) && value == 1;
}

std::string Installation::iniFile() const { return FactsOf(release_).ini ? iniPathOf(exePath_) : std::string(); }

void Installation::writeFiles()
{
    const ReleaseFacts& facts = FactsOf(release_);
    Version version = options_.version.value_or(facts.version);
    WriteExecutable(exePath_, version, version);
    if (!facts.ini)
        return;
    // The settings file of the two oldest releases, as their setup leaves it.
    const std::string ini = iniFile();
    WritePrivateProfileString("General", "Language",
                              options_.language == Language::Japanese ? "Japanese" : "English", ini);
    WritePrivateProfileString("General", "ACADPREFIX", folder_ + "\\SUPPORT", ini);
    WritePrivateProfileString("Drawing Window", "Background", "0", ini);
}

void Installation::writeRegistry() const
{
    const ReleaseFacts& facts = FactsOf(release_);
    if (facts.ini) {
        // Found through the shell command of its drawings' document class.
        std::string command = options_.shellCommand.empty() ? "\"" + exePath_ + "\"" : options_.shellCommand;
        RegSetString(HKEY_CLASSES_ROOT, std::string(facts.shellKey) + "\\shell\\open\\command", "", command);
        return;
    }
    RegSetString(HKEY_CLASSES_ROOT, std::string(facts.classesRootKey) + "\\shell\\open\\command", "",
                 "\"" + exePath_ + "\" \"%1\"");
    // CurVer is written without condition below both roots, which is how a second release sharing
    // the release key takes it over.
    RegSetString(HKEY_LOCAL_MACHINE, facts.releaseKey, "CurVer", facts.curVer);
    const std::string curVer = curVerKey();
    RegSetString(HKEY_LOCAL_MACHINE, curVer, facts.locationName, folder_);
    RegSetString(HKEY_LOCAL_MACHINE, curVer, "ProductName", facts.name);
    RegSetString(HKEY_CURRENT_USER, facts.releaseKey, "CurVer", facts.curVer);
    RegSetString(HKEY_CURRENT_USER, curVer + "\\Profiles", "", options_.currentProfile);
    for (const std::string& profile : options_.profiles) {
        const std::string key = profileKey(profile);
        RegSetString(HKEY_CURRENT_USER, key + "\\General", "ACAD", folder_ + "\\SUPPORT");
        // Each profile gets SDIMode on the multiple-document releases, and a Background of 0 on
        // the others.
        if (facts.mdi)
            RegSetDword(HKEY_CURRENT_USER, key + "\\Drawing Window", "SDIMode", options_.sdiMode ? 1 : 0);
        else
            RegSetDword(HKEY_CURRENT_USER, key + "\\Drawing Window", "Background", 0);
    }
}

}  // namespace acad
