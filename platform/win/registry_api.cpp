// The machine's registry under Win32's names.

#include "win/machine_state.h"
#include "win/registry.h"
#include "win/registry_file.h"
#include "win/sim.h"

namespace win {

namespace {

// Every function below works on the store the machine state holds, so they share its open handles,
// its lock and the reason of its last failed write.
Registry& R() { return detail::Machine::instance().registry(); }

}  // namespace

LONG RegOpenKeyEx(Hkey key, std::string_view subKey, DWORD options, DWORD access, Hkey* result)
{
    (void)options;
    // `options` is not passed on; the store decides how a key is kept.
    return R().OpenKey(key, subKey, access, result);
}

LONG RegCreateKeyEx(Hkey key, std::string_view subKey, DWORD options, DWORD access, Hkey* result,
                    DWORD* disposition)
{
    (void)options;
    return R().CreateKey(key, subKey, access, result, disposition);
}

LONG RegCloseKey(Hkey key) { return R().CloseKey(key); }

LONG RegQueryValueEx(Hkey key, std::string_view name, DWORD* type, void* data, DWORD* size)
{
    return R().QueryValue(key, name, type, data, size);
}

LONG RegSetValueEx(Hkey key, std::string_view name, DWORD type, const void* data, DWORD size)
{
    return R().SetValue(key, name, type, data, size);
}

LONG RegEnumKeyEx(Hkey key, DWORD index, char* name, DWORD* nameSize) { return R().EnumKey(key, index, name, nameSize); }

LONG RegEnumValue(Hkey key, DWORD index, char* name, DWORD* nameSize, DWORD* type, void* data, DWORD* dataSize)
{
    return R().EnumValue(key, index, name, nameSize, type, data, dataSize);
}

LONG RegDeleteValue(Hkey key, std::string_view name) { return R().DeleteValue(key, name); }
LONG RegDeleteKey(Hkey key, std::string_view subKey) { return R().DeleteKey(key, subKey); }
LONG RegFlushKey(Hkey key) { return R().FlushKey(key); }

bool RegSetString(Hkey hive, std::string_view key, std::string_view name, std::string_view value)
{
    Hkey h = 0;
    if (RegCreateKeyEx(hive, key, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &h, nullptr) != ERROR_SUCCESS)
        return false;
    // Copied into a std::string so that c_str() ends in a zero byte; size + 1 stores that zero as
    // well, so "abc" is stored as 4 bytes.
    std::string data(value);
    LONG rc = RegSetValueEx(h, name, REG_SZ, data.c_str(), static_cast<DWORD>(data.size() + 1));
    // The handle is closed whether or not the set worked; the result reports only the set.
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool RegSetDword(Hkey hive, std::string_view key, std::string_view name, DWORD value)
{
    Hkey h = 0;
    if (RegCreateKeyEx(hive, key, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &h, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueEx(h, name, REG_DWORD, &value, sizeof value);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool RegGetString(Hkey hive, std::string_view key, std::string_view name, std::string* value)
{
    Hkey h = 0;
    if (RegOpenKeyEx(hive, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    // Asked first with null data for the size, then again with a buffer of that size; when the
    // first call fails, size stays 0 and the second is skipped.
    LONG rc = RegQueryValueEx(h, name, &type, nullptr, &size);
    std::string data(size, '\0');
    if (rc == ERROR_SUCCESS)
        rc = RegQueryValueEx(h, name, &type, data.data(), &size);
    RegCloseKey(h);
    // A REG_EXPAND_SZ value is accepted as it is, with nothing expanded.
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    data.resize(size);
    // The stored bytes end in their zero and may hold more; the text is cut at the first zero, so
    // "ab\0" of size 3 gives "ab".
    if (std::size_t zero = data.find('\0'); zero != std::string::npos)
        data.resize(zero);
    if (value)
        *value = data;
    return true;
}

bool RegGetDword(Hkey hive, std::string_view key, std::string_view name, DWORD* value)
{
    Hkey h = 0;
    if (RegOpenKeyEx(hive, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    LONG rc = RegQueryValueEx(h, name, &type, &data, &size);
    RegCloseKey(h);
    // The stored data must be exactly 4 bytes: longer data fails the query, and shorter data fails
    // the size test.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data)
        return false;
    // A null `value` only checks that the DWORD is there.
    if (value)
        *value = data;
    return true;
}

namespace sim {

bool RegistryBusy() { return R().busy(); }
std::filesystem::path RegistryLockFile() { return R().lockFile(); }
// The wait is the same for every store in the process.
void SetRegistryLockWait(std::chrono::milliseconds wait) { detail::SetLockWait(wait); }
std::chrono::milliseconds RegistryLockWait() { return detail::LockWait(); }
std::string RegistryLockWaitText() { return detail::SecondsText(detail::LockWait()); }
void SetRegistryWaitHook(std::function<void()> hook) { detail::SetLockWaitHook(std::move(hook)); }
std::uint64_t RegistryFileWrites() { return R().fileWrites(); }

}  // namespace sim

}  // namespace win
