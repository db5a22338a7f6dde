#pragma once
// One string value of the registry set and read back, for tests of the
// registry store: the return code of the setting, the value or nullopt.

#include <optional>
#include <string>

#include "win/registry.h"

namespace testreg {

inline win::LONG setString(win::Registry& r, win::Hkey hive, const std::string& key, const std::string& name,
                      const std::string& value)
{
    win::Hkey h = 0;
    if (win::LONG rc = r.CreateKey(hive, key, win::KEY_ALL_ACCESS, &h, nullptr); rc != win::ERROR_SUCCESS)
        return rc;
    win::LONG rc = r.SetValue(h, name, win::REG_SZ, value.c_str(), static_cast<win::DWORD>(value.size() + 1));
    r.CloseKey(h);
    return rc;
}

inline std::optional<std::string> getString(win::Registry& r, win::Hkey hive, const std::string& key,
                                            const std::string& name)
{
    win::Hkey h = 0;
    if (r.OpenKey(hive, key, win::KEY_READ, &h) != win::ERROR_SUCCESS)
        return std::nullopt;
    char data[64] = {};
    win::DWORD size = sizeof data - 1;
    win::LONG rc = r.QueryValue(h, name, nullptr, data, &size);
    r.CloseKey(h);
    if (rc != win::ERROR_SUCCESS)
        return std::nullopt;
    return std::string(data);
}

}  // namespace testreg
