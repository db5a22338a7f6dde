// The current-version key, the current profile (a registry key, or the INI
// file of LT95 and R13), the profile operations, the single-document switch
// and the values below the current-version and profile keys.

#include <new>
#include <string>
#include <vector>

#include "control/catalogue.h"
#include "control/catalogue_detail.h"
#include "control/cp932_scan.h"
#include "control/registry_access.h"
#include "win/files.h"
#include "win/ini.h"
#include "win/registry.h"

namespace control {

namespace {

using win::HKEY_CURRENT_USER;

bool usesIni(AcadProductIndex index) { return index == 1 || index == 6; }

// An empty path yields the key itself, so callers can address values directly on it; otherwise "A"
// and "B\\C" give "A\\B\\C".
std::string below(const std::string& key, std::string_view path)
{
    if (path.empty())
        return key;
    return key + "\\" + std::string(path);
}

// A profile name is one key name given by the host.
bool isProfileName(std::string_view name)
{
    // A backslash is refused so that a profile name can only reach a direct subkey of Profiles and
    // never a nested key.
    return !name.empty() && FindChar(name, '\\') == std::string_view::npos && IsHostKeyPath(name);
}

std::string profilesKey(AcadProductIndex index)
{
    std::string key = ProductCurVerKey(index);
    // An empty key from an uninstalled product stays empty, so every caller can treat the empty
    // string as failure.
    return key.empty() ? key : key + "\\Profiles";
}

bool fileExists(const std::string& path)
{
    win::DWORD attributes = win::GetFileAttributes(path);
    // A missing path and a failed query both return INVALID_FILE_ATTRIBUTES; directories are
    // refused so that only a real file counts.
    return attributes != win::INVALID_FILE_ATTRIBUTES && !(attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

// INI reads and writes of LT95's and R13's profile file; the refresh flag
// has no meaning for a file.
std::string iniRead(const std::string& file, std::string_view section, std::string_view entry)
{
    // A missing file reads as empty rather than falling back to the default text.
    if (!fileExists(file))
        return {};
    try {
        // The buffer starts at 1024 bytes and doubles until the value fits or the buffer reaches 1
        // MiB.
        std::vector<char> buffer(1024);
        while (true) {
            win::DWORD n = win::GetPrivateProfileString(section, entry, "", buffer.data(),
                                                   static_cast<win::DWORD>(buffer.size()), file);
            // A result shorter than size - 1 means the value was not cut off. For example, n =
            // 1023 in a 1024 buffer is taken as truncated and the loop retries with 2048. At the 1
            // MiB cap, whatever was read is returned.
            if (n + 1 < buffer.size() || buffer.size() >= (1u << 20))
                return std::string(CutChars(std::string_view(buffer.data(), n), n));
            buffer.resize(buffer.size() * 2);
        }
    } catch (...) {
        // A failed buffer allocation, or any other exception, reads as an empty value.
        return {};
    }
}

bool iniWrite(const std::string& file, std::string_view section, std::string_view entry, std::string_view value)
{
    // A missing file is refused instead of being written.
    if (!fileExists(file))
        return false;
    try {
        return win::WritePrivateProfileString(section, entry, value, file);
    } catch (...) {
        return false;
    }
}

// A key path and value name from the host; for an INI file, a section and
// an entry, where only control bytes (which would break the file's lines)
// are refused.
bool hostArguments(bool iniFile, std::string_view path, std::string_view name)
{
    // The path and the name must both pass the value-name check. Only a registry target also needs
    // the path to be a valid key path.
    if (!IsHostValueName(path) || !IsHostValueName(name))
        return false;
    return iniFile || IsHostKeyPath(path);
}

}  // namespace

std::string ProductCurVerKey(AcadProductIndex index)
{
    // An uninstalled product gives an empty key, which each caller here takes as failure.
    if (!ProductIsInstalled(index))
        return {};
    if (usesIni(index)) {
        // The drive is the first two characters of the executable path in upper case, so "c:\\..."
        // gives "C:". The resulting string only names the INI file inside a key-like path.
        std::string drive = UpperAscii(std::string_view(ProductExePath(index)).substr(0, 2));
        return "SOFTWARE\\Autodesk\\" + drive + "\\Autodesk\\" +
               (index == 1 ? "AutoCAD LT95\\ACLT.INI" : "AutoCAD R13\\win\\acad.ini");
    }
    std::string release = detail::ProductReleaseKey(index);
    std::string curVer;
    // CurVer under the release key in HKEY_LOCAL_MACHINE names the subkey of the current version.
    if (release.empty() || !RegReadStr(win::HKEY_LOCAL_MACHINE, release, "CurVer", &curVer))
        return {};
    return release + "\\" + curVer;
}

std::string ProductProfileKey(AcadProductIndex index)
{
    std::string key = ProductCurVerKey(index);
    // For INI products the current-version key is only used as the installed check here.
    if (key.empty())
        return {};
    if (usesIni(index)) {
        std::string path = ProductExePath(index);
        std::size_t slash = FindLastChar(path, '\\');
        std::size_t dot = FindLastChar(path, '.');
        // The extension is cut only when the last dot comes after the last backslash. So
        // "C:\\R13\\WIN\\ACAD.EXE" gives "C:\\R13\\WIN\\ACAD.ini", while "C:\\a.b\\acad" gives
        // "C:\\a.b\\acad.ini".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            path.resize(dot);
        return path + ".ini";
    }
    std::string current;
    // The default value of Profiles under HKEY_CURRENT_USER holds the name of the current profile.
    if (!RegReadStr(HKEY_CURRENT_USER, key + "\\Profiles", "", &current))
        return {};
    return key + "\\Profiles\\" + current;
}

std::string ProductEnumProfiles(AcadProductIndex index)
{
    if (!ProductIsRegistry(index))
        return {};
    std::string key = profilesKey(index);
    if (key.empty())
        return {};
    std::string joined;
    std::string name;
    // Enumeration stops at the first index that fails, and the names are joined by ';', as in
    // "A;B". No profiles gives an empty string.
    for (int i = 0; RegEnumSubKey(HKEY_CURRENT_USER, key, i, &name); ++i) {
        if (i > 0)
            joined += ';';
        joined += name;
    }
    return joined;
}

bool ProductSetCurrentProfile(AcadProductIndex index, std::string_view name)
{
    if (!ProductIsRegistry(index) || !isProfileName(name))
        return false;
    std::string key = profilesKey(index);
    // A profile must already exist as a key before it can be made current.
    if (key.empty() || !RegKeyExists(HKEY_CURRENT_USER, below(key, name)))
        return false;
    // Writing the default value of Profiles is what switches the current profile.
    return RegWriteStr(HKEY_CURRENT_USER, key, "", true, name);
}

bool ProductCopyProfile(AcadProductIndex index, std::string_view source, std::string_view destination)
{
    if (!ProductIsRegistry(index) || !isProfileName(source) || !isProfileName(destination))
        return false;
    // The destination is deleted before the copy: a copy onto itself would
    // lose the profile.
    if (EqualsIgnoreCase(source, destination))
        return false;
    // The comparison ignores case because registry key names do too.
    std::string key = profilesKey(index);
    if (key.empty() || !RegKeyExists(HKEY_CURRENT_USER, below(key, source)))
        return false;
    return RegCopyTree(HKEY_CURRENT_USER, below(key, source), HKEY_CURRENT_USER, true, below(key, destination));
}

bool ProductIsSDIMode(AcadProductIndex index)
{
    // A product that is not MDI can only run single-document, so it always reports SDI.
    if (!ProductIsMDI(index))
        return true;
    std::string profile = ProductProfileKey(index);
    if (profile.empty())
        return false;
    std::uint32_t value = 0;
    // Only a stored value of exactly 1 counts as SDI; a missing value or any other number means
    // off.
    return RegReadInt(HKEY_CURRENT_USER, profile + "\\Drawing Window", "SDIMode", &value) && value == 1;
}

bool ProductSetSDIMode(AcadProductIndex index, bool on)
{
    if (!ProductIsMDI(index))
        return true;
    std::string profile = ProductProfileKey(index);
    if (profile.empty())
        return false;
    std::string key = profile + "\\Drawing Window";
    // Turning SDI off deletes the value instead of writing 0, which the read above also takes as
    // off.
    return on ? RegWriteInt(HKEY_CURRENT_USER, key, "SDIMode", true, 1)
              : RegDeleteValue(HKEY_CURRENT_USER, key, "SDIMode", true);
}

std::string CurVerReadStr(AcadProductIndex index, std::string_view path, std::string_view name)
{
    std::string key = ProductCurVerKey(index);
    std::string text;
    // On any failure the reads return an empty string or 0, which cannot be told apart from a
    // stored empty string or zero.
    if (key.empty() || !hostArguments(false, path, name))
        return {};
    // The read result is ignored; text stays empty when the value is missing.
    RegReadStr(HKEY_CURRENT_USER, below(key, path), name, &text);
    return text;
}

std::uint32_t CurVerReadInt(AcadProductIndex index, std::string_view path, std::string_view name)
{
    std::string key = ProductCurVerKey(index);
    std::uint32_t value = 0;
    if (key.empty() || !hostArguments(false, path, name))
        return 0;
    // The read result is ignored, so a missing value reads as 0.
    RegReadInt(HKEY_CURRENT_USER, below(key, path), name, &value);
    return value;
}

bool CurVerWriteStr(AcadProductIndex index, std::string_view path, std::string_view name, bool refresh,
                    std::string_view value)
{
    // LT95's and R13's current-version "key" names their INI file: no key to
    // write below.
    if (usesIni(index) || !hostArguments(false, path, name))
        return false;
    std::string key = ProductCurVerKey(index);
    // An uninstalled product gives an empty key and the write is refused.
    return !key.empty() && RegWriteStr(HKEY_CURRENT_USER, below(key, path), name, refresh, value);
}

bool CurVerWriteInt(AcadProductIndex index, std::string_view path, std::string_view name, bool refresh,
                    std::uint32_t value)
{
    if (usesIni(index) || !hostArguments(false, path, name))
        return false;
    std::string key = ProductCurVerKey(index);
    return !key.empty() && RegWriteInt(HKEY_CURRENT_USER, below(key, path), name, refresh, value);
}

std::string ProfileReadStr(AcadProductIndex index, std::string_view path, std::string_view name)
{
    std::string key = ProductProfileKey(index);
    // For an INI file, path is the section and name is the entry, so the key-path check is
    // skipped.
    if (key.empty() || !hostArguments(usesIni(index), path, name))
        return {};
    if (usesIni(index))
        return iniRead(key, path, name);
    std::string text;
    RegReadStr(HKEY_CURRENT_USER, below(key, path), name, &text);
    return text;
}

std::uint32_t ProfileReadInt(AcadProductIndex index, std::string_view path, std::string_view name)
{
    std::string key = ProductProfileKey(index);
    if (key.empty() || !hostArguments(usesIni(index), path, name))
        return 0;
    if (usesIni(index)) {
        if (!fileExists(key))
            return 0;
        try {
            // A missing entry or non-numeric text gives the default of 0.
            return win::GetPrivateProfileInt(path, name, 0, key);
        } catch (...) {
            return 0;
        }
    }
    std::uint32_t value = 0;
    RegReadInt(HKEY_CURRENT_USER, below(key, path), name, &value);
    return value;
}

bool ProfileWriteStr(AcadProductIndex index, std::string_view path, std::string_view name, bool refresh,
                     std::string_view value)
{
    std::string key = ProductProfileKey(index);
    if (key.empty() || !hostArguments(usesIni(index), path, name))
        return false;
    if (usesIni(index))
        return iniWrite(key, path, name, value);
    // The refresh flag is passed only to registry writes.
    return RegWriteStr(HKEY_CURRENT_USER, below(key, path), name, refresh, value);
}

bool ProfileWriteInt(AcadProductIndex index, std::string_view path, std::string_view name, bool refresh,
                     std::uint32_t value)
{
    std::string key = ProductProfileKey(index);
    if (key.empty() || !hostArguments(usesIni(index), path, name))
        return false;
    // The number is stored as decimal text, so 42 is written as "42".
    if (usesIni(index))
        return iniWrite(key, path, name, std::to_string(value));
    return RegWriteInt(HKEY_CURRENT_USER, below(key, path), name, refresh, value);
}

}  // namespace control
