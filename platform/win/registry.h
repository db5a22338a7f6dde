#pragma once
// The registry: three hives (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE) of keys whose names compare without regard to letter
// case, holding typed values (REG_SZ with its terminating zero as the caller
// stores it, REG_DWORD, REG_BINARY), kept in one file.
//
// Key and value names are data: they name nodes inside the store and never
// become file-system paths, so a key named "..\..\x" is three nested keys
// ("..", "..", "x") inside the file like any other. Names and string data are
// bytes in the system code page (CP932); a CP932 character whose second byte
// is 0x5C is no separator.
//
// Subkeys enumerate in the order of their folded names, values in the order
// they were first set. Changes reach the file when a key handle that changed
// something is closed, on RegFlushKey and when the registry object goes.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "win/types.h"

namespace win {

constexpr Hkey HKEY_CLASSES_ROOT = 0x80000000u;
constexpr Hkey HKEY_CURRENT_USER = 0x80000001u;
constexpr Hkey HKEY_LOCAL_MACHINE = 0x80000002u;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_READ = 0x00020019;
constexpr DWORD KEY_WRITE = 0x00020006;
constexpr DWORD KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

namespace detail {
struct RegKey;
}

// One registry store. The machine has one (the functions below); tests may
// open others on a file of their own.
class Registry {
public:
    // An empty store kept in memory only.
    Registry();
    // The store kept in `file`. A file that cannot be read is reported by
    // loadError(), moved aside to "<file>.damaged", and the store starts empty.
    explicit Registry(std::filesystem::path file);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::string& loadError() const { return loadError_; }

    LONG OpenKey(Hkey key, std::string_view subKey, DWORD access, Hkey* result);
    LONG CreateKey(Hkey key, std::string_view subKey, DWORD access, Hkey* result, DWORD* disposition);
    LONG CloseKey(Hkey key);
    // With `data` null, only the type and size are answered. A buffer too small
    // gives ERROR_MORE_DATA and the size needed.
    LONG QueryValue(Hkey key, std::string_view name, DWORD* type, void* data, DWORD* size);
    LONG SetValue(Hkey key, std::string_view name, DWORD type, const void* data, DWORD size);
    // `nameSize` counts the buffer in bytes with the terminating zero going in;
    // it comes back as the name's length.
    LONG EnumKey(Hkey key, DWORD index, char* name, DWORD* nameSize);
    LONG EnumValue(Hkey key, DWORD index, char* name, DWORD* nameSize, DWORD* type, void* data, DWORD* dataSize);
    LONG DeleteValue(Hkey key, std::string_view name);
    // Deletes a subkey that has no subkeys of its own (ERROR_ACCESS_DENIED otherwise).
    LONG DeleteKey(Hkey key, std::string_view subKey);
    LONG FlushKey(Hkey key);

    // Writes the store to its file now (atomically); false when that fails.
    bool save();
    // The store as the text of its file, and reading such a text (replacing
    // the contents); false with a message for a text that is not one.
    std::string text() const;
    bool loadText(std::string_view text, std::string* error);

private:
    struct OpenKeyEntry {
        std::shared_ptr<detail::RegKey> key;
        DWORD access = 0;
        bool changed = false;
    };
    OpenKeyEntry* entry(Hkey key);
    LONG resolve(Hkey key, std::string_view subKey, bool create, std::shared_ptr<detail::RegKey>* out, bool* created);
    void touch(OpenKeyEntry& e);

    std::filesystem::path file_;
    bool persistent_ = false;
    bool dirty_ = false;
    std::string loadError_;
    std::shared_ptr<detail::RegKey> hives_[3];
    std::map<Hkey, OpenKeyEntry> open_;
    Hkey next_ = 0x100;
};

// The machine's registry (see sim.h for its file).
LONG RegOpenKeyEx(Hkey key, std::string_view subKey, DWORD options, DWORD access, Hkey* result);
LONG RegCreateKeyEx(Hkey key, std::string_view subKey, DWORD options, DWORD access, Hkey* result,
                    DWORD* disposition);
LONG RegCloseKey(Hkey key);
LONG RegQueryValueEx(Hkey key, std::string_view name, DWORD* type, void* data, DWORD* size);
LONG RegSetValueEx(Hkey key, std::string_view name, DWORD type, const void* data, DWORD size);
LONG RegEnumKeyEx(Hkey key, DWORD index, char* name, DWORD* nameSize);
LONG RegEnumValue(Hkey key, DWORD index, char* name, DWORD* nameSize, DWORD* type, void* data, DWORD* dataSize);
LONG RegDeleteValue(Hkey key, std::string_view name);
LONG RegDeleteKey(Hkey key, std::string_view subKey);
LONG RegFlushKey(Hkey key);

// Shortcuts for setting up a machine (an installer, a test): create the key
// and store a REG_SZ (with its terminating zero) or a REG_DWORD; read them back.
bool RegSetString(Hkey hive, std::string_view key, std::string_view name, std::string_view value);
bool RegSetDword(Hkey hive, std::string_view key, std::string_view name, DWORD value);
bool RegGetString(Hkey hive, std::string_view key, std::string_view name, std::string* value);
bool RegGetDword(Hkey hive, std::string_view key, std::string_view name, DWORD* value);

}  // namespace win
