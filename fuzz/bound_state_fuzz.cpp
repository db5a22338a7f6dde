// The saved state a host keeps for the control, loaded into a real control
// through its COM object as a form does when it loads: any bytes load or
// fail without a fault, a failed load says why, and a state that loads is
// saved, loads into a second control and saves to the same bytes again.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "com/stream.h"
#include "control/acad_idle.h"
#include "control/com/plotvane_control.h"
#include "control/com/server.h"
#include "control/plotvane.h"
#include "process_folder.h"

namespace {

// A machine without AutoCAD, and the control library started on it.
void useMachine()
{
    fuzzing::UseSimulatedMachine("kvt_fuzz_bound_state", [] {
        control::InitAcadLibrary();
        control::StartPlotvaneClass();
    });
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
