// The saved state a host keeps for the control, loaded into a real control
// through its COM object as a form does when it loads: any bytes load or
// fail without a fault, a failed load says why, and a state that loads is
// saved, loads into a second control and saves to the same bytes again.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "com/stream.h"
#include "control/acad_idle.h"
#include "control/com/plotvane_control.h"
#include "control/com/server.h"
#include "control/plotvane.h"
#include "win/sim.h"

namespace {

namespace fs = std::filesystem;

// A machine without AutoCAD, and the control library started on it.
void useMachine()
{
    static bool done = [] {
        const char* given = std::getenv("KVT_FUZZ_DIR");
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : given ? fs::path(given) : fs::temp_directory_path();
        fs::path root = base / ("kvt_fuzz_bound_state_" + std::to_string(::getpid()));
        fs::create_directories(root);
        win::sim::SetMachineRoot(root);
        control::InitAcadLibrary();
        control::StartPlotvaneClass();
        return true;
    }();
    (void)done;
}

com::Ptr<com::IPersistStreamInit> MakeControl()
{
    control::PlotvaneXServices services;
    services.makeControl = [] { return std::make_unique<control::PlotvaneControl>(); };
    com::Ptr<com::IClassFactory> factory;
    com::Ptr<com::IPersistStreamInit> object;
    if (com::Failed(control::GetPlotvaneXClassObject(control::CLSID_PlotvaneX, com::IID_IClassFactory,
                                                     factory.putVoid(), services)) ||
        com::Failed(factory->CreateInstance(nullptr, com::IID_IPersistStreamInit, object.putVoid())))
        std::abort();
    return object;
}

std::string Save(com::IPersistStreamInit* object)
{
    com::Ptr<com::IStream> stream = com::CreateMemoryStream();
    if (object->Save(stream.get(), true) != com::S_OK)
        std::abort();
    return com::ReadAll(stream.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    useMachine();
    com::Ptr<com::IPersistStreamInit> first = MakeControl();
    com::Ptr<com::IStream> in = com::CreateMemoryStream(std::string(reinterpret_cast<const char*>(data), size));
    com::ClearErrorInfo();
    com::HRESULT hr = first->Load(in.get());
    if (com::Failed(hr)) {
        std::optional<com::ErrorInfo> why = com::GetErrorInfo();
        if (!why || why->description.empty())
            std::abort();
        return 0;
    }
    std::string saved = Save(first.get());
    com::Ptr<com::IPersistStreamInit> second = MakeControl();
    com::Ptr<com::IStream> again = com::CreateMemoryStream(saved);
    if (second->Load(again.get()) != com::S_OK || Save(second.get()) != saved)
        std::abort();
    return 0;
}
