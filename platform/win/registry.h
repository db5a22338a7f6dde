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
// they were first set.
//
// A store kept in a file is one store for every process of the machine, as
// the registry of Windows is: every change (a key created, a value set or
// deleted, a key deleted) is made under a lock on the store, to what the
// file holds at that moment, and replaces the file whole at once, so that
// changes of other processes made meanwhile stay; a call whose change cannot
// be written to the file fails and leaves the store as the file has it.
// Every call sees the file as it is: it is read again only when it changed
// since it was last read. Many calls can be made as one change, the file
// written once (RegistryChange, registry_change.h).
//
// The lock waits for another program that holds it up to a bound (10 s,
// sim.h), measured by the clock; a change that cannot have it fails
// (busy()).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace fileio {
struct FileStamp;
}  // namespace fileio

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

// The largest registry file a store reads or writes. A machine set up with
// AutoCAD LT and the control library holds a few kilobytes; a larger file
// is taken for a damaged one, and a change that would make the file larger
// fails with ERROR_NO_SYSTEM_RESOURCES.
constexpr std::uintmax_t kRegistryFileLimit = 8 * 1024 * 1024;

namespace detail {
struct RegKey;
struct RegTree;
class RegistryFile;
}  // namespace detail

class RegistryChange;

// One registry store. The machine has one (the functions below); tests may
// open others on a file of their own.
class Registry {
public:
    // An empty store kept in memory only.
    Registry();
    // The store kept in `file` (see above). A file that cannot be read, is
    // not a registry file or is larger than kRegistryFileLimit is damaged:
    // when a call finds it, it is moved aside to a name of its own beside the
    // file (damagedCopy()), the reason goes to loadError(), and the store
    // reads as empty from then on. A damaged file that cannot be moved is
    // left as it is and no change is written over it. So is a path that
    // names no regular file (a named pipe, a folder, a device): it is never
    // opened in a way that waits, never read and never moved; the store
    // reads as empty while it is there.
    explicit Registry(std::filesystem::path file);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The damage last found in the file, in words; empty when none was.
    const std::string& loadError() const { return loadError_; }
    // Where that damaged file was kept; empty when it could not be moved.
    const std::filesystem::path& damagedCopy() const { return damagedCopy_; }
    // What the file's path names when that was no regular file, in words
    // ("名前付きパイプ", "フォルダ", "デバイス"); empty otherwise.
    const std::string& notRegularFile() const { return notRegular_; }
    // Why the last change that failed could not be written, in words for the
    // user; empty when the last change was written.
    const std::string& writeError() const { return writeError_; }
    // Whether the last change that failed did so because another program
    // held the store's lock all the time it waited (writeError() names the
    // lock's file).
    bool busy() const { return busy_; }
    // The file the store's lock is taken on; empty for a store in memory.
    std::filesystem::path lockFile() const;
    // How often the file has been read (it is read again only when it changed).
    std::uint64_t fileReads() const { return fileReads_; }
    // How often the file has been written (each time replaced whole).
    std::uint64_t fileWrites() const { return fileWrites_; }
    // Reads the file again when it changed (every call does this first).
    void refresh();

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
    // Every change is in the file when its call returns: nothing is left to flush.
    LONG FlushKey(Hkey key);

    // The store as the text of its file, and reading such a text (replacing
    // the contents of a store kept in memory); false with a message for a
    // text that is not one.
    std::string text() const;
    bool loadText(std::string_view text, std::string* error);

private:
    friend class RegistryChange;

    // The change of many calls under way (RegistryChange); depth 0: none.
    struct ChangeState {
        int depth = 0;        // changes inside changes join the outermost
        bool held = false;    // the store's lock is held for it
        LONG status = 0;      // ERROR_SUCCESS, or what each of its calls fails with
        bool edited = false;  // its calls changed the tree in memory
        bool abandoned = false;
        std::string before;   // a store in memory: its text at the start
    };

    struct OpenKeyEntry {
        int hive = 0;
        std::vector<std::string> path;  // folded key names below the hive
        std::shared_ptr<detail::RegKey> key;  // as found in generation_
        std::uint64_t generation = 0;
        DWORD access = 0;
    };
    OpenKeyEntry* entry(Hkey key);
    detail::RegKey* keyOf(OpenKeyEntry& e);
    // The key a handle names, when the handle may be used with `access`.
    LONG use(Hkey key, DWORD access, detail::RegKey** out);
    LONG resolve(Hkey key, std::string_view subKey, bool create, OpenKeyEntry* out, bool* created);
    Hkey addHandle(OpenKeyEntry e);
    // Makes a change under the store's lock and writes it; `change` says
    // whether it changed anything. Inside a change of many calls, it is
    // made in memory only.
    template <class Edit>
    LONG write(Edit&& edit);
    // Takes the store's lock for a change and reads the file again under
    // it; on failure writeError_ and busy_ say why.
    LONG lockForChange();
    // Writes the tree to the file (the lock held); on failure the store goes
    // back to what the file holds.
    LONG save();
    // The change of many calls (RegistryChange).
    LONG beginChange();
    LONG endChange(bool keep);
    // Reads the file into `tree` (empty when there is none); false with the
    // reason when it is damaged.
    bool read(detail::RegTree* tree, fileio::FileStamp* stamp, std::string* problem);
    void reload();

    std::unique_ptr<detail::RegistryFile> file_;
    std::unique_ptr<detail::RegTree> tree_;
    std::unique_ptr<fileio::FileStamp> stamp_;  // of what tree_ holds; null: read again
    std::uint64_t generation_ = 0;  // counts the trees read
    bool blocked_ = false;          // a damaged file that could not be moved, or no regular file, is in place
    std::string loadError_;
    std::filesystem::path damagedCopy_;
    std::string notRegular_;
    std::string writeError_;
    bool busy_ = false;
    std::uint64_t fileReads_ = 0;
    std::uint64_t fileWrites_ = 0;
    ChangeState change_;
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
