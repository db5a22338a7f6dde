#pragma once
// The whole of the machine's registry as this process sees it, read through
// the registry's own calls: every key of the three hives, a line each with
// its values and their types and bytes, in the order they enumerate. Two
// exports are equal when the registry holds the same.

#include <string>

#include "win/registry.h"

namespace registrytest {

inline void ExportKey(win::Hkey parent, const std::string& name, const std::string& path, std::string* out)
{
    win::Hkey h = 0;
    if (win::RegOpenKeyEx(parent, name, 0, win::KEY_READ, &h) != win::ERROR_SUCCESS) {
        *out += "cannot open " + path + "\n";
        return;
    }
    *out += "key " + path + "\n";
    for (win::DWORD i = 0;; ++i) {
        std::string value(16384, '\0');
        win::DWORD nameSize = static_cast<win::DWORD>(value.size());
        win::DWORD type = 0;
        win::DWORD size = 0;
        if (win::RegEnumValue(h, i, value.data(), &nameSize, &type, nullptr, &size) != win::ERROR_SUCCESS)
            break;
        value.resize(nameSize);
        std::string data(size, '\0');
        if (win::RegQueryValueEx(h, value, &type, data.data(), &size) != win::ERROR_SUCCESS)
            data = "(unreadable)";
        *out += "  value " + value + " " + std::to_string(type) + " " + data + "\n";
    }
    for (win::DWORD i = 0;; ++i) {
        char sub[512];
        win::DWORD size = sizeof sub;
        if (win::RegEnumKeyEx(h, i, sub, &size) != win::ERROR_SUCCESS)
            break;
        const std::string child(sub, size);
        ExportKey(h, child, path + "\\" + child, out);
    }
    win::RegCloseKey(h);
}

inline std::string ExportMachineRegistry()
{
    std::string out;
    ExportKey(win::HKEY_CLASSES_ROOT, "", "HKCR", &out);
    ExportKey(win::HKEY_CURRENT_USER, "", "HKCU", &out);
    ExportKey(win::HKEY_LOCAL_MACHINE, "", "HKLM", &out);
    return out;
}

}  // namespace registrytest
