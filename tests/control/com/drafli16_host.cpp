// A host in a process of its own: on the machine named by its first
// argument, where Drafli16 (its second argument) has been registered, it
// loads the library, creates the control by its ProgID and asks its version.
// It prints what it saw, one "name=value" a line:
//   loaded    messages the library registered when it was loaded (0)
//   firstuse  messages it registered when first used
//   delay     whether "CM_KELDODELAYMESSAGE" was one of them
//   version   what PltvnVer answered
//   unloaded  whether the library could be unloaded after the release

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "com/server.h"
#include "win/sim.h"
#include "win/window.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: drafli16_host MACHINE-ROOT LIBRARY\n");
        return 2;
    }
    win::sim::SetMachineRoot(argv[1]);
    win::UINT before = win::RegisterWindowMessage("drafli16 host: before loading");
    void* library = ::dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    win::UINT loaded = win::RegisterWindowMessage("drafli16 host: loaded");
    com::Ptr<com::IDispatch> control;
    com::HRESULT hr = com::CreateObject(u"Drafli16.PlotvaneX", com::IID_IDispatch, control.putVoid());
    if (com::Failed(hr)) {
        std::fprintf(stderr, "creation failed: %08X\n", static_cast<unsigned>(hr));
        return 1;
    }
    win::UINT used = win::RegisterWindowMessage("drafli16 host: used");
    win::UINT delay = win::RegisterWindowMessage("CM_KELDODELAYMESSAGE");
    std::u16string name = u"PltvnVer";
    com::DispId id = 0;
    com::DispParams none;
    com::Variant result;
    std::int32_t version = 0;
    if (com::Succeeded(control->GetIDsOfNames(&name, 1, &id)) &&
        com::Succeeded(control->Invoke(id, com::DISPATCH_METHOD, none, &result, nullptr)))
        result.toI4(&version);
    control.reset();
    com::CoFreeUnusedLibraries();
    std::printf("loaded=%u\nfirstuse=%u\ndelay=%d\nversion=%d\nunloaded=%d\n", loaded - before - 1, used - loaded - 1,
                delay > loaded && delay < used ? 1 : 0, version, com::LoadedServerCount() == 0 ? 1 : 0);
    ::dlclose(library);
    return 0;
}
