/*
 * Keeps the library's start state in two globals, running the start steps in order and the end
 * steps in reverse. Registration writes the type library, its two interface keys and the class
 * inside one RegistryChange; removal deletes the same keys. In both, the change is committed only
 * when every step before it succeeded. The class object is a factory that counts itself on the
 * module for its whole life and gives each TPlotvaneX it builds a copy of its services.
 */
#include "control/com/server.h"

#include "control/acad_idle.h"
#include "control/plotvane.h"
#include "control/registry_access.h"
#include "win/registry.h"
#include "win/registry_change.h"

namespace control {

namespace {

// Guards both entries: a second start, or an end without a start, returns at once, so each step
// runs at most once between a start and an end.
bool g_started = false;
// The parts of the last start, kept so the end runs the same steps; emptied after the end.
LibraryParts g_parts;

// Calling an empty std::function throws bad_function_call, so the check is what lets an empty step
// do nothing.
void run(const std::function<void()>& step)
{
    if (step)
        step();
}

// The proxies of automation interfaces: dual interfaces and dispinterfaces.
constexpr const char* kProxyDual = "{00020424-0000-0000-C000-000000000046}";
// The events interface is a dispinterface, so it takes this proxy instead of the dual one.
constexpr const char* kProxyDispatch = "{00020420-0000-0000-C000-000000000046}";

// Registration and removal both build the key here, so they touch the same key.
std::string interfaceKey(const com::IID& iid) { return "Interface\\" + com::ToString(iid); }

// The && chain stops at the first write that fails and skips the later ones; the caller then drops
// the whole change.
bool registerInterface(const com::IID& iid, std::u16string_view name, const char* proxy)
{
    std::string key = interfaceKey(iid);
    std::string version = com::ToAnsi(kTypeLibVersion);
    return win::RegSetString(win::HKEY_CLASSES_ROOT, key, "", com::ToAnsi(name)) &&
           win::RegSetString(win::HKEY_CLASSES_ROOT, key + "\\ProxyStubClsid", "", proxy) &&
           win::RegSetString(win::HKEY_CLASSES_ROOT, key + "\\ProxyStubClsid32", "", proxy) &&
           win::RegSetString(win::HKEY_CLASSES_ROOT, key + "\\TypeLib", "", com::ToString(LIBID_Drafli16)) &&
           win::RegSetString(win::HKEY_CLASSES_ROOT, key + "\\TypeLib", "Version", version);
}

// What a registration answers when the registry could not be changed.
com::HRESULT registryFailure(bool busy) { return busy ? com::E_REGISTRY_BUSY : com::SELFREG_E_CLASS; }

// Each factory holds its own copy of the services, and every object it creates gets a further
// copy.
class Factory final : public com::Object<Factory, com::IClassFactory> {
public:
    explicit Factory(PlotvaneXServices services) : services_(std::move(services))
    {
        if (services_.module)
            services_.module->lock();
    }

    com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override
    {
        // The out pointer is cleared before any other check, so the caller sees null on every
        // failure.
        if (!object)
            return com::E_POINTER;
        *object = nullptr;
        if (outer)
            return com::CLASS_E_NOAGGREGATION;
        TPlotvaneX* created = nullptr;
        // A com::Error keeps its own code; any other std::exception becomes E_UNEXPECTED. Both put
        // the message into the error information under IID_IPlotvaneX.
        try {
            created = new TPlotvaneX(services_);
        } catch (const com::Error& e) {
            com::SetErrorInfo({com::FromUtf8(e.what()), {}, IID_IPlotvaneX});
            return e.code();
        } catch (const std::exception& e) {
            com::SetErrorInfo({com::FromUtf8(e.what()), {}, IID_IPlotvaneX});
            return com::E_UNEXPECTED;
        }
        com::HRESULT hr = created->QueryInterface(iid, object);
        // Drops the creating reference, so after a successful QueryInterface the caller's
        // reference is what keeps the object.
        created->Release();
        return hr;
    }

    // Moves the same module count that the factory's own lifetime holds; without a module it
    // succeeds and changes nothing.
    com::HRESULT LockServer(bool lock) override
    {
        if (services_.module)
            lock ? services_.module->lock() : services_.module->unlock();
        return com::S_OK;
    }

private:
    friend class com::Object<Factory, com::IClassFactory>;
    // Balances the lock taken in the constructor.
    ~Factory() override
    {
        if (services_.module)
            services_.module->unlock();
    }

    PlotvaneXServices services_;
};

}  // namespace

void StartPlotvaneLibrary(const LibraryParts& parts)
{
    if (g_started)
        return;
    // The flag is set before any step runs, so a call made from inside a step returns at once.
    g_started = true;
    g_parts = parts;
    run(g_parts.startDriver);
    run(g_parts.startControlClass);
}

void EndPlotvaneLibrary()
{
    if (!g_started)
        return;
    // Cleared before the steps for the same reason; the control class ends before the driver.
    g_started = false;
    run(g_parts.endControlClass);
    run(g_parts.endDriver);
    g_parts = {};
}

int PlotvaneLibraryInitCount() { return PlotvaneClassInitCount(); }

win::UINT PlotvaneDelayMessage() { return AcadDelayMessage(); }

com::HRESULT RegisterPlotvaneX(const std::filesystem::path& library)
{
    // One change of the registry, written once: a registration that cannot
    // be made whole leaves the one there before as it was.
    win::RegistryChange change;
    // When the change cannot begin, a busy registry answers E_REGISTRY_BUSY and anything else
    // SELFREG_E_CLASS.
    if (change.status() != win::ERROR_SUCCESS)
        return registryFailure(change.busy());
    com::HRESULT hr = com::RegisterTypeLib({LIBID_Drafli16, std::u16string(kTypeLibVersion),
                                            std::u16string(kTypeLibHelp), library, kTypeLibFlags});
    // A failed interface key turns a successful type library registration into SELFREG_E_CLASS,
    // and the class is then not written.
    if (com::Succeeded(hr) && !(registerInterface(IID_IPlotvaneX, kInterfaceName, kProxyDual) &&
                                registerInterface(DIID_IPlotvaneXEvents, kEventsName, kProxyDispatch)))
        hr = com::SELFREG_E_CLASS;
    if (com::Succeeded(hr)) {
        com::ClassRegistration r;
        r.clsid = CLSID_PlotvaneX;
        r.progId = kProgId;
        r.description = kCoclassHelp;
        r.library = library;
        r.version = kTypeLibVersion;
        r.typeLib = LIBID_Drafli16;
        r.control = true;
        r.miscStatus = kMiscStatus;
        r.toolboxBitmap = kToolboxBitmap;
        hr = com::RegisterClass(r);
    }
    // A failed commit is reported as not busy, so it answers SELFREG_E_CLASS.
    if (com::Succeeded(hr) && change.commit() != win::ERROR_SUCCESS)
        hr = registryFailure(false);
    return hr;
}

com::HRESULT UnregisterPlotvaneX()
{
    win::RegistryChange change;
    if (change.status() != win::ERROR_SUCCESS)
        return registryFailure(change.busy());
    // Keeps the class result while the interface keys are still removed. Only a key that exists
    // and cannot be deleted sets SELFREG_E_CLASS, so an absent key is no error.
    com::HRESULT hr = com::UnregisterClass(CLSID_PlotvaneX, kProgId);
    for (const com::IID& iid : {IID_IPlotvaneX, DIID_IPlotvaneXEvents})
        if (RegKeyExists(win::HKEY_CLASSES_ROOT, interfaceKey(iid)) &&
            !RegDeleteKeyTree(win::HKEY_CLASSES_ROOT, interfaceKey(iid), true))
            hr = com::SELFREG_E_CLASS;
    // This result is returned only after the commit succeeds. A failed class or key removal
    // returns before the commit.
    com::HRESULT typeLib = com::UnregisterTypeLib(LIBID_Drafli16, kTypeLibVersion);
    if (com::Failed(hr))
        return hr;
    if (change.commit() != win::ERROR_SUCCESS)
        return registryFailure(false);
    return typeLib;
}

com::HRESULT GetPlotvaneXClassObject(const com::CLSID& clsid, const com::IID& iid, void** object,
                                     PlotvaneXServices services)
{
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    // The class is checked before a factory is made, so another class creates nothing.
    if (clsid != CLSID_PlotvaneX)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new Factory(std::move(services));
    com::HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

}  // namespace control
