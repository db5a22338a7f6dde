#pragma once
// What the library Drafli16 does behind its exported entries: its start on
// first use and its end, the registration of PlotvaneX and its type library,
// and the class factory that creates TPlotvaneX objects.

#include <filesystem>
#include <functional>

#include "com/server.h"
#include "control/com/plotvanex.h"
#include "win/types.h"

namespace control {

// The steps of the library's start and end that belong to parts of it built
// on their own; an empty step does nothing.
struct LibraryParts {
    // The instance driver: the registered message "CM_KELDODELAYMESSAGE",
    // the default idle callback and the product catalogue with the list of
    // running instances; at the end the catalogue let go and the idle
    // callback cleared.
    std::function<void()> startDriver;
    std::function<void()> endDriver;
    // The control class: its idle-hook list emptied and its initialisation
    // count to 1; at the end the count to 0 (so that every wait still
    // running ends) and the hooks freed.
    std::function<void()> startControlClass;
    std::function<void()> endControlClass;
};

// The library's start: the driver's step, then the control class's.
// Nothing when it has started already.
void StartPlotvaneLibrary(const LibraryParts& parts);
// The library's end, in reverse: the control class's step (its count to 0
// first), then the driver's. Nothing when it has not started.
void EndPlotvaneLibrary();
// The control class's initialisation count: 1 while the library is started,
// 0 before and once its end has begun.
int PlotvaneLibraryInitCount();
// The number of the registered message "CM_KELDODELAYMESSAGE", the driver's
// (0 before the start).
win::UINT PlotvaneDelayMessage();

// Registers the type library (with the keys of its two interfaces), the
// class PlotvaneX with its ProgID "Drafli16.PlotvaneX", its CLSID keys and
// the library's path under InprocServer32 and ToolboxBitmap32, as one
// change of the machine's registry (win/registry_change.h): all of it is
// written, or nothing, and the registration there before stays exactly as
// it was. E_REGISTRY_BUSY when another program held the registry all the
// time the change waited for it.
com::HRESULT RegisterPlotvaneX(const std::filesystem::path& library);
// Removes every key RegisterPlotvaneX writes, as one change too.
com::HRESULT UnregisterPlotvaneX();

// The class object of PlotvaneX: a class factory creating TPlotvaneX
// objects with the services given; CLASS_E_CLASSNOTAVAILABLE for any other
// class.
com::HRESULT GetPlotvaneXClassObject(const com::CLSID& clsid, const com::IID& iid, void** object,
                                     PlotvaneXServices services);

}  // namespace control
