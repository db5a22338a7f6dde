/*
 * Loads in-process server libraries and writes their registration into HKEY_CLASSES_ROOT. Creation
 * runs CLSIDFromProgID (the ProgID's "CLSID" value), then CoCreateInstance, which asks
 * CoGetClassObject for a class factory and calls its CreateInstance. CoGetClassObject reads the
 * InprocServer32 path and has load() check, trial-load, dlopen and cache the library in one
 * process-wide map keyed by normalized path. A cached library stays loaded until
 * CoFreeUnusedLibraries finds that its DllCanUnloadNow returns S_OK. The registration functions
 * convert every text to the system code page first and refuse the call when a text cannot be
 * converted.
 */
#include "com/server.h"

#include <dlfcn.h>
#include <map>
#include <vector>

#include "com/library_file.h"
#include "com/library_trial.h"
#include "runtime/cp932.h"
#include "win/registry.h"

namespace com {

namespace fs = std::filesystem;

// CoCreateInstance passes this interface ID to a library's DllGetClassObject to get its factory.
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID& IClassFactory::Iid() { return IID_IClassFactory; }
IClassFactory::~IClassFactory() = default;

namespace {

// Entries are resolved by dlsym once, at load; any of them may be null when the library does not
// export it, so each caller checks the entry it needs.
struct Module {
    void* handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
    DllRegisterServerFn registerServer = nullptr;
    DllUnregisterServerFn unregisterServer = nullptr;
};

// A function-local static, built on first use. Because std::map nodes keep their addresses when
// other entries are inserted, the Module pointer that load() returns stays valid until
// CoFreeUnusedLibraries erases that entry.
std::map<std::string, Module>& modules()
{
    static std::map<std::string, Module> loaded;
    return loaded;
}

// Registry texts are in the system code page; a text it cannot hold is refused.
std::optional<std::string> ansi(std::u16string_view text)
{
    try {
        // The text goes through UTF-8 into CP932; an EncodingError for a character CP932 lacks
        // becomes nullopt, which every caller treats as a refusal.
        return rt::ToCp932(ToUtf8(text));
    } catch (const rt::EncodingError&) {
        return std::nullopt;
    }
}

std::optional<std::string> ansiPath(const fs::path& path)
{
    try {
        // The path's narrow string is converted the same way; a conversion failure gives nullopt.
        return rt::ToCp932(path.string());
    } catch (const rt::EncodingError&) {
        return std::nullopt;
    }
}

// The key is "CLSID\" followed by ToString's text form of the CLSID.
std::string clsidKey(const CLSID& clsid) { return "CLSID\\" + ToString(clsid); }

// The empty value name selects the key's default value.
bool setDefault(const std::string& key, const std::string& value)
{
    return win::RegSetString(win::HKEY_CLASSES_ROOT, key, "", value);
}

bool createKey(const std::string& key)
{
    win::Hkey h = 0;
    // Creating the key is all that is needed (it marks a class as a control), so the handle is
    // closed at once.
    if (win::RegCreateKeyEx(win::HKEY_CLASSES_ROOT, key, 0, win::KEY_ALL_ACCESS, &h, nullptr) != win::ERROR_SUCCESS)
        return false;
    win::RegCloseKey(h);
    return true;
}

// Deletes a key with everything below it, deepest keys first.
win::LONG deleteTree(win::Hkey hive, const std::string& key)
{
    win::Hkey h = 0;
    // The open's own error code is returned unchanged; UnregisterClass relies on it to treat an
    // absent key as success.
    win::LONG rc = win::RegOpenKeyEx(hive, key, 0, win::KEY_READ, &h);
    if (rc != win::ERROR_SUCCESS)
        return rc;
    // Subkey names are collected before any deletion so that deleting does not shift the indexes
    // the enumeration walks through.
    std::vector<std::string> names;
    char name[512];
    for (win::DWORD i = 0;; ++i) {
        // The size is reset on each round because RegEnumKeyEx overwrites it with the name's
        // length; any failure, including a name longer than the buffer, ends the enumeration.
        win::DWORD size = sizeof name;
        if (win::RegEnumKeyEx(h, i, name, &size) != win::ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    win::RegCloseKey(h);
    // Results of the child deletions are ignored; RegDeleteKey on the key itself gives the result.
    for (const std::string& n : names)
        deleteTree(hive, key + "\\" + n);
    return win::RegDeleteKey(hive, key);
}

// Only the description is set; the other error-info fields are left empty.
void setError(const std::string& description) { SetErrorInfo({FromUtf8(description), {}, {}}); }

// A library without the entry a call needs: no server library of ours.
HRESULT missingEntry(const fs::path& library, const char* entry)
{
    setError(library.string() + " はCOMのサーバーのライブラリではありません（" + entry + " がありません）。");
    return CO_E_ERRORINDLL;
}

// Loads the library for a call that needs its `entry`.
HRESULT load(const fs::path& library, const char* entry, Module** out)
{
    // A relative path is refused before the cache or the file system is touched.
    if (!library.is_absolute()) {
        setError("ライブラリは絶対パスで指定されたものしか読み込みません: " + library.string());
        return CO_E_DLLNOTFOUND;
    }
    // Normalization makes different spellings share one entry, so "/a/b/../c.so" and "/a/c.so" are
    // loaded once.
    std::string key = library.lexically_normal().string();
    auto it = modules().find(key);
    if (it == modules().end()) {
        // A library that would fault the loader is refused before it is
        // loaded: first by its headers, then by a load in a process of its
        // own, which also tells whether it has the entry.
        if (const LibraryCheck check = CheckLibraryFile(key); !check.ok()) {
            setError(DescribeLibraryProblem(check, key));
            // A missing file is reported as not found; any other header problem is reported as an
            // error in the library.
            return check.problem == LibraryProblem::Missing ? CO_E_DLLNOTFOUND : CO_E_ERRORINDLL;
        }
        const LibraryTrial trial = TryLibrary(key);
        if (!trial.loaded()) {
            setError(DescribeLibraryTrial(trial, key));
            return CO_E_ERRORINDLL;
        }
        // The trial load already knows whether the entry exists, so a library without it is
        // refused without being loaded here.
        if (trial.lacks(entry))
            return missingEntry(library, entry);
        // RTLD_NOW makes unresolved symbols fail at load rather than at first call; RTLD_LOCAL
        // keeps the library's symbols out of the global namespace.
        void* handle = ::dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            setError("ライブラリ " + key + " を読み込めません" + (why ? std::string("（") + why + "）。" : "。"));
            return CO_E_DLLNOTFOUND;
        }
        Module m;
        m.handle = handle;
        m.getClassObject = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, kDllGetClassObject));
        m.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(handle, kDllCanUnloadNow));
        m.registerServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, kDllRegisterServer));
        m.unregisterServer = reinterpret_cast<DllUnregisterServerFn>(::dlsym(handle, kDllUnregisterServer));
        // A library found in the cache skips every check, even when the call needs a different
        // entry; this is why callers test the member for null.
        it = modules().emplace(key, m).first;
    }
    *out = &it->second;
    return S_OK;
}

}  // namespace

HRESULT CLSIDFromProgID(std::u16string_view progId, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    std::optional<std::string> key = ansi(progId);
    // An empty ProgID, or one containing a backslash (which would name a deeper subkey), is
    // refused.
    if (!key || key->empty() || key->find('\\') != std::string::npos)
        return CO_E_CLASSSTRING;
    std::string text;
    if (!win::RegGetString(win::HKEY_CLASSES_ROOT, *key + "\\CLSID", "", &text))
        return REGDB_E_CLASSNOTREG;
    // A value that does not parse as a GUID is treated the same as a missing registration.
    std::optional<GUID> g = ParseGuid(text);
    if (!g)
        return REGDB_E_CLASSNOTREG;
    *clsid = *g;
    return S_OK;
}

HRESULT ProgIDFromCLSID(const CLSID& clsid, std::u16string* progId)
{
    if (!progId)
        return E_POINTER;
    std::string text;
    if (!win::RegGetString(win::HKEY_CLASSES_ROOT, clsidKey(clsid) + "\\ProgID", "", &text))
        return REGDB_E_CLASSNOTREG;
    *progId = FromAnsi(text);
    return S_OK;
}

HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    std::string path;
    if (!win::RegGetString(win::HKEY_CLASSES_ROOT, clsidKey(clsid) + "\\InprocServer32", "", &path) || path.empty())
        return REGDB_E_CLASSNOTREG;
    std::string utf8;
    try {
        // The registry text is CP932 and is converted to UTF-8 to build the host path; text that
        // cannot be decoded counts as not registered.
        utf8 = rt::FromCp932(path);
    } catch (const rt::EncodingError&) {
        return REGDB_E_CLASSNOTREG;
    }
    Module* m = nullptr;
    if (HRESULT hr = load(fs::path(utf8), kDllGetClassObject, &m); Failed(hr))
        return hr;
    // A library first loaded for another entry may lack DllGetClassObject, so it is checked again
    // here.
    if (!m->getClassObject)
        return missingEntry(utf8, kDllGetClassObject);
    return m->getClassObject(&clsid, &iid, object);
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The Ptr releases the factory when this function returns, after CreateInstance has run.
    Ptr<IClassFactory> factory;
    if (HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, factory.putVoid()); Failed(hr))
        return hr;
    return factory->CreateInstance(outer, iid, object);
}

HRESULT CreateObject(std::u16string_view progId, const IID& iid, void** object)
{
    CLSID clsid;
    if (HRESULT hr = CLSIDFromProgID(progId, &clsid); Failed(hr))
        return hr;
    // No outer object is passed, so the new object is never aggregated.
    return CoCreateInstance(clsid, nullptr, iid, object);
}

void CoFreeUnusedLibraries()
{
    // erase returns the following iterator, so the loop continues from there. A library without
    // DllCanUnloadNow, or one returning anything other than S_OK, stays loaded.
    for (auto it = modules().begin(); it != modules().end();) {
        if (it->second.canUnloadNow && it->second.canUnloadNow() == S_OK) {
            ::dlclose(it->second.handle);
            it = modules().erase(it);
        } else {
            ++it;
        }
    }
}

int LoadedServerCount() { return static_cast<int>(modules().size()); }

HRESULT RegisterServer(const fs::path& library)
{
    Module* m = nullptr;
    // fs::absolute resolves a relative path against the current directory, so load's absolute-path
    // check passes here.
    if (HRESULT hr = load(fs::absolute(library), kDllRegisterServer, &m); Failed(hr))
        return hr;
    // The entry runs in this process, and the library stays in the cache afterwards.
    return m->registerServer ? m->registerServer() : missingEntry(fs::absolute(library), kDllRegisterServer);
}

HRESULT UnregisterServer(const fs::path& library)
{
    Module* m = nullptr;
    if (HRESULT hr = load(fs::absolute(library), kDllUnregisterServer, &m); Failed(hr))
        return hr;
    return m->unregisterServer ? m->unregisterServer() : missingEntry(fs::absolute(library), kDllUnregisterServer);
}

fs::path ModulePathOf(const void* address)
{
    Dl_info info{};
    // dladdr returns 0 when the address lies in no loaded object; an empty path is returned then.
    if (!::dladdr(address, &info) || !info.dli_fname)
        return {};
    // Made absolute and normalized into the same form that load() uses as its key.
    return fs::absolute(info.dli_fname).lexically_normal();
}

HRESULT RegisterClass(const ClassRegistration& r)
{
    std::optional<std::string> progId = ansi(r.progId);
    std::optional<std::string> description = ansi(r.description);
    std::optional<std::string> library = ansiPath(r.library);
    std::optional<std::string> threading = ansi(r.threadingModel);
    std::optional<std::string> version = ansi(r.version);
    // Every text is converted before any key is written, so a bad field refuses the whole class
    // and leaves the registry untouched.
    if (!progId || progId->empty() || progId->find('\\') != std::string::npos || !description || !library ||
        !r.library.is_absolute() || !threading || !version)
        return SELFREG_E_CLASS;
    std::string key = clsidKey(r.clsid);
    std::string id = ToString(r.clsid);
    // The && chain stops at the first failed write; keys already written stay in place.
    bool ok = setDefault(key, *description) && setDefault(key + "\\InprocServer32", *library) &&
              setDefault(key + "\\ProgID", *progId);
    if (ok && !threading->empty())
        ok = win::RegSetString(win::HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel", *threading);
    if (ok && !version->empty())
        ok = setDefault(key + "\\Version", *version);
    if (ok && r.typeLib)
        ok = setDefault(key + "\\TypeLib", ToString(*r.typeLib));
    if (ok && r.control)
        ok = createKey(key + "\\Control");
    if (ok && r.miscStatus)
        ok = setDefault(key + "\\MiscStatus", "0") &&
             setDefault(key + "\\MiscStatus\\1", std::to_string(*r.miscStatus));
    if (ok && r.toolboxBitmap)
        ok = setDefault(key + "\\ToolboxBitmap32", *library + "," + std::to_string(*r.toolboxBitmap));
    if (ok)
        ok = setDefault(*progId, *description) && setDefault(*progId + "\\CLSID", id);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterClass(const CLSID& clsid, std::u16string_view progId)
{
    std::optional<std::string> p = ansi(progId);
    // An invalid ProgID is skipped silently, and the result of deleting the ProgID key is ignored.
    if (p && !p->empty() && p->find('\\') == std::string::npos)
        deleteTree(win::HKEY_CLASSES_ROOT, *p);
    win::LONG rc = deleteTree(win::HKEY_CLASSES_ROOT, clsidKey(clsid));
    // A CLSID key that is already absent counts as success, so unregistering twice succeeds.
    return rc == win::ERROR_SUCCESS || rc == win::ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterTypeLib(const TypeLibRegistration& r)
{
    std::optional<std::string> version = ansi(r.version);
    std::optional<std::string> help = ansi(r.helpString);
    std::optional<std::string> library = ansiPath(r.library);
    std::optional<std::string> folder = ansiPath(r.library.parent_path());
    // The version becomes a single key component, so it must be non-empty and contain no
    // backslash.
    if (!version || version->empty() || version->find('\\') != std::string::npos || !help || !library || !folder)
        return SELFREG_E_CLASS;
    // For example, version "1.6" gives "TypeLib\<libid>\1.6".
    std::string key = "TypeLib\\" + ToString(r.libid) + "\\" + *version;
    // FLAGS is written in decimal, so flags 2 becomes "2"; HELPDIR is the library's folder.
    bool ok = setDefault(key, *help) && setDefault(key + "\\0\\win32", *library) &&
              setDefault(key + "\\FLAGS", std::to_string(r.flags)) && setDefault(key + "\\HELPDIR", *folder);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterTypeLib(const GUID& libid, std::u16string_view version)
{
    std::optional<std::string> v = ansi(version);
    if (!v || v->empty() || v->find('\\') != std::string::npos)
        return E_INVALIDARG;
    std::string lib = "TypeLib\\" + ToString(libid);
    // The result is ignored, so a version that was never registered is not an error.
    deleteTree(win::HKEY_CLASSES_ROOT, lib + "\\" + *v);
    // The library's own key goes when no other version is left under it.
    win::Hkey h = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, lib, 0, win::KEY_READ, &h) == win::ERROR_SUCCESS) {
        char name[512];
        win::DWORD size = sizeof name;
        // Only index 0 is asked for: ERROR_NO_MORE_ITEMS means no version is left. Any other
        // result, including a name too long for the buffer, keeps the key.
        bool empty = win::RegEnumKeyEx(h, 0, name, &size) == win::ERROR_NO_MORE_ITEMS;
        win::RegCloseKey(h);
        if (empty)
            win::RegDeleteKey(win::HKEY_CLASSES_ROOT, lib);
    }
    // Once the version text is valid, the result is S_OK whatever the deletions did.
    return S_OK;
}

}  // namespace com
