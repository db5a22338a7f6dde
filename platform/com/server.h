#pragma once
// In-process servers: class factories, the registration a server library
// writes into the registry, and creation by ProgID: ProgID -> CLSID -> the
// library named under InprocServer32 -> its headers checked and a trial load
// in a process of its own (library_file.h, library_trial.h) -> dlopen -> its
// exported class-object entry -> the factory -> the object.
//
// A server library exports, with C linkage, the four entries below. Their
// registry keys live in HKEY_CLASSES_ROOT of the machine's registry (strings
// in the system code page); InprocServer32 holds the library's absolute host
// path, and only an absolute path is ever loaded.

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "com/dispatch.h"

namespace com {

class IClassFactory : public IUnknown {
public:
    static const IID& Iid();
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() override;
};

extern const IID IID_IClassFactory;

// The exported entries of a server library.
using DllGetClassObjectFn = HRESULT (*)(const CLSID* clsid, const IID* iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
constexpr const char* kDllGetClassObject = "DllGetClassObject";
constexpr const char* kDllCanUnloadNow = "DllCanUnloadNow";
constexpr const char* kDllRegisterServer = "DllRegisterServer";
constexpr const char* kDllUnregisterServer = "DllUnregisterServer";

// Creation.
HRESULT CLSIDFromProgID(std::u16string_view progId, CLSID* clsid);
HRESULT ProgIDFromCLSID(const CLSID& clsid, std::u16string* progId);
HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** object);
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, const IID& iid, void** object);
// ProgID to a new object in one step.
HRESULT CreateObject(std::u16string_view progId, const IID& iid, void** object);
// Unloads the loaded server libraries whose DllCanUnloadNow says S_OK.
void CoFreeUnusedLibraries();
// How many server libraries are loaded now.
int LoadedServerCount();

// What regsvr32 does: load the library and call its register (or unregister)
// entry. The library stays loaded until CoFreeUnusedLibraries.
HRESULT RegisterServer(const std::filesystem::path& library);
HRESULT UnregisterServer(const std::filesystem::path& library);

// For server libraries: the host path of the library containing `address`.
std::filesystem::path ModulePathOf(const void* address);

// The keys of one creatable class.
struct ClassRegistration {
    CLSID clsid;
    std::u16string progId;
    std::u16string description;  // the CLSID key's default value
    std::filesystem::path library;
    std::u16string threadingModel;  // empty: none written
    std::u16string version;         // "Version" key, empty: none
    std::optional<GUID> typeLib;    // "TypeLib" key
    bool control = false;           // "Control" key
    std::optional<std::uint32_t> miscStatus;  // "MiscStatus" = "0" and "MiscStatus\1" = this
    std::optional<int> toolboxBitmap;         // "ToolboxBitmap32" = "<library>,<id>"
};
HRESULT RegisterClass(const ClassRegistration& registration);
// Removes the CLSID key and the ProgID key with everything below them.
HRESULT UnregisterClass(const CLSID& clsid, std::u16string_view progId);

struct TypeLibRegistration {
    GUID libid;
    std::u16string version;  // "1.6"
    std::u16string helpString;
    std::filesystem::path library;
    std::uint32_t flags = 0;  // 2: a control library
};
HRESULT RegisterTypeLib(const TypeLibRegistration& registration);
HRESULT UnregisterTypeLib(const GUID& libid, std::u16string_view version);

// A server library's count of live objects and locks, for DllCanUnloadNow.
class ServerModule {
public:
    void lock() { ++count_; }
    void unlock() { --count_; }
    bool canUnload() const { return count_ == 0; }

private:
    std::atomic<long> count_{0};
};

}  // namespace com
