// The exported entries of Drafli16, the library a host loads by the ProgID
// "Drafli16.PlotvaneX": the class object, registration, unregistration and
// whether it may be unloaded. Nothing runs when the library is loaded; the
// library starts on its first use, when a host asks for the class object,
// and ends when the host may unload it.

#include <exception>
#include <memory>
#include <new>

#include "com/server.h"
#include "control/acad_idle.h"
#include "control/com/plotvane_control.h"
#include "control/com/server.h"
#include "control/plotvane.h"
#include "control/ui/plotvanex_about.h"

#define DRAFLI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

com::ServerModule g_module;

// The start and end steps of the instance driver and of the control class.
control::LibraryParts LibraryParts()
{
    return {control::InitAcadLibrary, control::DoneAcadLibrary, control::StartPlotvaneClass,
            control::EndPlotvaneClass};
}

// The control each new object wraps: a TPlotvane bound to it.
std::unique_ptr<control::PlotvaneXControl> MakePlotvaneControl()
{
    return std::make_unique<control::PlotvaneControl>();
}

control::PlotvaneXServices Services() { return {MakePlotvaneControl, control::ShowAboutBox, &g_module}; }

// Nothing escapes an entry: an error becomes a failure result.
template <class F>
com::HRESULT guarded(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return com::E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        com::SetErrorInfo({com::FromUtf8(e.what()), {}, {}});
        return com::E_UNEXPECTED;
    }
}

}  // namespace

DRAFLI_EXPORT com::HRESULT DllGetClassObject(const com::CLSID* clsid, const com::IID* iid, void** object)
{
    if (!clsid || !iid || !object)
        return com::E_POINTER;
    *object = nullptr;
    return guarded([&] {
        control::StartPlotvaneLibrary(LibraryParts());
        return control::GetPlotvaneXClassObject(*clsid, *iid, object, Services());
    });
}

DRAFLI_EXPORT com::HRESULT DllCanUnloadNow()
{
    if (!g_module.canUnload())
        return com::S_FALSE;
    return guarded([] {
        control::EndPlotvaneLibrary();
        return com::S_OK;
    });
}

DRAFLI_EXPORT com::HRESULT DllRegisterServer()
{
    return guarded([] {
        std::filesystem::path self = com::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        if (self.empty())
            return com::SELFREG_E_CLASS;
        return control::RegisterPlotvaneX(self);
    });
}

DRAFLI_EXPORT com::HRESULT DllUnregisterServer()
{
    return guarded([] { return control::UnregisterPlotvaneX(); });
}
