// A small in-process server built for the tests and loaded with dlopen: one
// creatable class with a dispatch interface (by-reference arguments, a
// property, a member that fails) and one event, registered and unregistered
// through its exported entries. It also touches the desktop, the registry and
// the DDE servers, to show that a loaded library shares them with the program.

#include "com_probe.h"

#include <memory>
#include <stdexcept>

#include "com/events.h"
#include "com/server.h"
#include "dde/server.h"
#include "win/registry.h"
#include "win/window.h"

namespace {

// Counts the live Probe and Factory objects and the LockServer locks; DllCanUnloadNow answers S_OK
// only when canUnload reports that nothing holds the library.
com::ServerModule module;

class IProbe : public com::IDispatch {
public:
    // The identifier of the probe's dispatch interface, kept in a function-local static so every
    // call returns a reference to the same object.
    static const com::IID& Iid()
    {
        // {6B1D3A13-0C55-4E2B-9D11-5A0F00C0FFEE}
        static const com::IID iid = {0x6B1D3A13, 0x0C55, 0x4E2B, {0x9D, 0x11, 0x5A, 0x0F, 0x00, 0xC0, 0xFF, 0xEE}};
        return iid;
    }
};

// Answers dispatch calls through the DispatchMembers table filled in the constructor, and offers
// one connection point, for the kEvents interface.
class Probe final : public com::Object<Probe, IProbe, com::IConnectionPointContainer> {
public:
    // The constructor takes a module lock that the destructor gives back, so the library stays
    // loaded while any Probe lives.
    Probe() : events_(*this, probe::kEvents)
    {
        module.lock();
        using com::Invocation;
        members_.method(u"Add", probe::kAdd, [](Invocation& call) {
            std::int32_t a = 0;
            std::int32_t b = 0;
            if (com::HRESULT hr = call.expect(2); com::Failed(hr))
                return hr;
            // Arguments are converted to the requested type, so Add(40, 16-bit 2) from the tests
            // yields 42.
            if (com::HRESULT hr = call.arg(0, &a); com::Failed(hr))
                return hr;
            if (com::HRESULT hr = call.arg(1, &b); com::Failed(hr))
                return hr;
            call.result(a + b);
            return com::S_OK;
        });
        members_.method(u"GetVar", probe::kGetVar, [](Invocation& call) {
            std::u16string name;
            // A wrong count and a first argument that cannot become text are both reported as
            // DISP_E_BADPARAMCOUNT. For the name "CLAYER" the by-reference second argument becomes
            // "CLAYER=1".
            if (com::Failed(call.expect(2)) || com::Failed(call.arg(0, &name)))
                return com::DISP_E_BADPARAMCOUNT;
            if (com::HRESULT hr = call.out(1, std::u16string(name + u"=1")); com::Failed(hr))
                return hr;
            call.result(com::Variant::Bool(true));
            return com::S_OK;
        });
        members_.method(u"GetPoint", probe::kGetPoint, [](Invocation& call) {
            bool correct = false;
            // Argument 0 decides the last output and argument 1 is read and written back; with
            // false, x = 2, y = 0 and z = 9 the caller gets 12.5, -3 and 0. A failed read of x
            // leaves it at 0, giving 10.5.
            if (com::Failed(call.expect(4)) || com::Failed(call.arg(0, &correct)))
                return com::DISP_E_BADPARAMCOUNT;
            double x = 0;
            call.arg(1, &x);
            call.out(1, x + 10.5);
            call.out(2, -3.0);
            call.out(3, correct ? 1.0 : 0.0);
            call.result(com::Variant::Bool(true));
            return com::S_OK;
        });
        members_.method(u"Fail", probe::kFail, [](Invocation& call) -> com::HRESULT {
            // The out write comes before the throw, yet the tests expect the caller's by-reference
            // string unchanged and the runtime_error returned as E_UNEXPECTED with its message as
            // error information.
            call.out(0, std::u16string(u"must not be written"));
            throw std::runtime_error("Do not Create Timer.");
        });
        members_.property(
            u"Interval", probe::kInterval,
            [this](Invocation& call) {
                call.result(interval_);
                return com::S_OK;
            },
            [this](Invocation& call) { return call.arg(call.count() - 1, &interval_); });
        // Registered with a getter only; True reads back as -1 when converted to an integer.
        members_.property(u"Enabled", probe::kEnabled, [](Invocation& call) {
            call.result(com::Variant::Bool(true));
            return com::S_OK;
        });
        members_.method(u"Fire", probe::kFire, [this](Invocation& call) {
            // The event's last argument is a Boolean the sink may set.
            com::VariantBool close = com::VARIANT_FALSE;
            com::DispParams params;
            // The tests' sink takes the 32-bit integer as a handle, the two strings as texts, and
            // sets the referenced Boolean.
            params.args = {std::int32_t{0x1234}, std::u16string(u"ｽﾀｰﾄｱｯﾌﾟ"), std::u16string(u"text"),
                           com::Variant::RefBool(&close)};
            // With no sink connected the fire still succeeds in the tests and close keeps
            // VARIANT_FALSE, so the result is False.
            com::HRESULT hr = events_.fire(probe::kOnDialog, params);
            if (com::Failed(hr))
                return hr;
            call.result(com::Variant::Bool(close != com::VARIANT_FALSE));
            return com::S_OK;
        });
    }
    ~Probe() override { module.unlock(); }

    com::HRESULT GetIDsOfNames(const std::u16string* names, std::uint32_t count, com::DispId* ids) override
    {
        return members_.idsOfNames(names, count, ids);
    }
    com::HRESULT Invoke(com::DispId id, std::uint16_t flags, com::DispParams& params, com::Variant* result,
                        com::ExcepInfo* excep) override
    {
        return members_.invoke(id, flags, params, result, excep);
    }
    com::HRESULT FindConnectionPoint(const com::IID& iid, com::IConnectionPoint** point) override
    {
        if (!point)
            return com::E_POINTER;
        *point = nullptr;
        // Only kEvents has a connection point; any other iid returns CONNECT_E_NOCONNECTION with
        // *point left null.
        if (iid != probe::kEvents)
            return com::CONNECT_E_NOCONNECTION;
        // A reference is added before the pointer is handed out, since the caller releases what it
        // receives.
        events_.AddRef();
        *point = &events_;
        return com::S_OK;
    }

private:
    com::DispatchMembers members_;
    com::ConnectionPoint events_;
    std::int32_t interval_ = 500;
};

// Holds a module lock for its lifetime like Probe, so a factory kept by a client also keeps the
// library loaded.
class Factory final : public com::Object<Factory, com::IClassFactory> {
public:
    Factory() { module.lock(); }
    ~Factory() override { module.unlock(); }
    com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override
    {
        // Aggregation is refused.
        if (outer)
            return com::CLASS_E_NOAGGREGATION;
        auto* probe = new Probe;
        // QueryInterface takes its own reference on success, so releasing the creation reference
        // leaves the caller as only owner; on failure that release destroys the Probe and hr
        // carries the failure.
        com::HRESULT hr = probe->QueryInterface(iid, object);
        probe->Release();
        return hr;
    }
    com::HRESULT LockServer(bool lock) override
    {
        // Each LockServer(true) needs a matching false before canUnload can report true.
        lock ? module.lock() : module.unlock();
        return com::S_OK;
    }
};

// Owns the recorder registered by KvtProbeTouchPlatform; it must outlive that registration, so
// KvtProbeLeavePlatform unregisters before resetting it.
std::unique_ptr<dde::Recorder> ddeRecorder;

}  // namespace

extern "C" com::HRESULT DllGetClassObject(const com::CLSID* clsid, const com::IID* iid, void** object)
{
    if (!clsid || !iid || !object)
        return com::E_POINTER;
    *object = nullptr;
    if (*clsid != probe::kClsid)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new Factory;
    com::HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

extern "C" com::HRESULT DllCanUnloadNow() { return module.canUnload() ? com::S_OK : com::S_FALSE; }

extern "C" com::HRESULT DllRegisterServer()
{
    // The address of a function inside this library locates the loaded file, so the registry
    // records the path it was loaded from; the tests compare it with KVT_COM_PROBE.
    std::filesystem::path self = com::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    com::ClassRegistration r;
    r.clsid = probe::kClsid;
    r.progId = probe::kProgId;
    r.description = u"KVT Probe Library 1.0";
    r.library = self;
    r.version = u"1.0";
    r.typeLib = probe::kLibid;
    r.control = true;
    r.miscStatus = 131473;
    r.toolboxBitmap = 1;
    // The type library is registered only after the class registration succeeds.
    if (com::HRESULT hr = com::RegisterClass(r); com::Failed(hr))
        return hr;
    return com::RegisterTypeLib({probe::kLibid, u"1.0", u"KVT Probe Library 1.0", self, 2});
}

extern "C" com::HRESULT DllUnregisterServer()
{
    // The type library's result is ignored; only the class removal decides the answer.
    com::UnregisterTypeLib(probe::kLibid, u"1.0");
    return com::UnregisterClass(probe::kClsid, probe::kProgId);
}

extern "C" unsigned KvtProbeTouchPlatform()
{
    win::WindowParams p;
    p.className = probe::kWindowClass;
    p.caption = "made by the probe";
    // Window, registry value and DDE server are made through the same win and dde functions the
    // program uses, so the test finds them from outside the library.
    win::Hwnd hwnd = win::CreateWindow(p);
    win::RegSetString(win::HKEY_CURRENT_USER, probe::kRegistryKey, "Made", "by the probe");
    ddeRecorder = std::make_unique<dde::Recorder>();
    // registerServer refuses a second server for one service, so a second call before
    // KvtProbeLeavePlatform would find the service taken.
    dde::registerServer(probe::kDdeService, *ddeRecorder);
    // The window handle is returned as the unsigned the export declares.
    return hwnd;
}

extern "C" void KvtProbeLeavePlatform()
{
    dde::unregisterServer(probe::kDdeService);
    ddeRecorder.reset();
}
