/*
 * Wraps a COM automation object, reached through IDispatch, as a Control. CreateComControl creates
 * it, registering the given library and retrying when its class or library is not found, and
 * AttachComControl loads its saved state and then connects an EventSink to its event interface.
 * Properties and methods go through invoke, which resolves and caches dispatch identifiers by
 * name, turns failures into ControlError and converts results with boolean, integer or text.
 * Events arrive in EventSink::Invoke and reach the form through deliver. A shared depth counter,
 * raised by CallScope and EventScope, makes a control destroyed while the object's code is on the
 * stack park the object; ReleaseParkedControls lets parked objects go once the depth is zero.
 */
#include "acadhost/com_control.h"

#include <map>
#include <utility>
#include <vector>

#include "com/dispatch.h"
#include "com/events.h"
#include "com/server.h"
#include "com/stream.h"

namespace acadhost {

namespace {

// IPlotvaneXEvents {2861DD54-D0A9-11D4-AC95-004026975ABE}
const com::IID kEventsIid = {0x2861DD54, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}};

// The events' dispatch identifiers.
constexpr com::DispId kOnActiveChange = 1;
// Ids must match the object's event interface; an id not listed here reaches deliver's default and
// is ignored.
constexpr com::DispId kOnAcadClose = 2;
constexpr com::DispId kOnAcadCmdWait = 5;
constexpr com::DispId kOnAcadDialog = 6;
constexpr com::DispId kOnAcadLoaded = 7;

// --- Objects let go while their code runs --------------------------------

// How deep the program is inside the control's code: member calls and
// events in progress.
int g_depth = 0;
// Created on first use; objects here stay alive until ReleaseParkedControls empties the vector.
std::vector<com::Ptr<com::IDispatch>>& parked()
{
    static std::vector<com::Ptr<com::IDispatch>> objects;
    return objects;
}
// Empty until SetReleaseScheduler is called; while empty, parked objects wait for the next
// outermost member call to end.
std::function<void()>& scheduler()
{
    static std::function<void()> schedule;
    return schedule;
}

// A member call: when the outermost one returns, no control code is left
// on the stack and parked objects may go.
struct CallScope {
    CallScope() { ++g_depth; }
    ~CallScope()
    {
        // Only the outermost scope releases, since inside a nested call the object may still be
        // running code further down the stack.
        if (--g_depth == 0)
            ReleaseParkedControls();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

// An event: it runs inside the control's polling, which goes on after it,
// so the release is left to the scheduler.
struct EventScope {
    EventScope() { ++g_depth; }
    ~EventScope()
    {
        // The scheduler runs only when something is parked and a scheduler is set; releasing here
        // would pull the object out from under the polling that fired the event.
        if (--g_depth == 0 && !parked().empty() && scheduler())
            scheduler()();
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
};

void park(com::Ptr<com::IDispatch> object)
{
    parked().push_back(std::move(object));
    // The scheduled release can only succeed once the depth is back to zero, since
    // ReleaseParkedControls returns early while it is above zero.
    if (scheduler())
        scheduler()();
}

// Reuses ControlError's wording for a bare code, with empty member and message, so creation
// failures read like call failures.
std::string describe(std::int32_t code)
{
    ControlError e("", code, "");
    return e.what();
}

class ComControl;

// The sink the object fires its events into; it hands them to the control
// it belongs to for as long as that control lives.
class EventSink final : public com::Object<EventSink, com::IDispatch> {
public:
    explicit EventSink(ComControl* owner) : owner_(owner) {}
    // After detach, Invoke returns S_OK without delivering, since the object may still hold the
    // sink after its control has gone.
    void detach() { owner_ = nullptr; }

    com::HRESULT GetIDsOfNames(const std::u16string*, std::uint32_t, com::DispId*) override
    {
        // Events arrive by dispatch id, so name lookup on the sink is not supported.
        return com::E_NOTIMPL;
    }
    com::HRESULT Invoke(com::DispId id, std::uint16_t flags, com::DispParams& params, com::Variant* result,
                        com::ExcepInfo* excep) override;

private:
    friend class com::Object<EventSink, com::IDispatch>;
    ~EventSink() override = default;
    // A plain pointer, cleared by the control's destructor and by a failed Advise; Invoke reads it
    // only while it is non-null.
    ComControl* owner_;
};

// Must be owned by a shared_ptr: invoke calls shared_from_this and the sink calls weak_from_this.
// It holds the object, its connection point, the sink and cookie, and a cache of dispatch ids.
class ComControl final : public Control, public std::enable_shared_from_this<ComControl> {
public:
    explicit ComControl(com::Ptr<com::IDispatch> object) : object_(std::move(object)) {}

    ~ComControl() override
    {
        // The sink is detached before Unadvise so that an event fired during disconnection finds
        // no owner; the object is let go last.
        if (sink_)
            sink_->detach();
        if (point_)
            point_->Unadvise(cookie_);
        point_.reset();
        sink_.reset();
        // While any member call or event is in progress the object's code may be below on the
        // stack, so its reference is parked instead of dropped.
        if (g_depth > 0)
            park(std::move(object_));
        else
            object_.reset();
    }

    // Loads the saved state; its result (the control keeps what it read).
    com::HRESULT loadState(const std::string& state)
    {
        com::Ptr<com::IPersistStreamInit> persist;
        // An object without IPersistStreamInit returns the query's failure, and no state is
        // loaded.
        if (com::HRESULT hr = object_.query(com::IID_IPersistStreamInit, &persist); com::Failed(hr))
            return hr;
        com::Ptr<com::IStream> stream = com::CreateMemoryStream(state);
        // The object's code runs during Load, so the depth counts it like any member call.
        CallScope scope;
        return persist->Load(stream.get());
    }

    com::HRESULT connect()
    {
        com::Ptr<com::IConnectionPointContainer> container;
        if (com::HRESULT hr = object_.query(com::IID_IConnectionPointContainer, &container); com::Failed(hr))
            return hr;
        if (com::HRESULT hr = container->FindConnectionPoint(kEventsIid, point_.put()); com::Failed(hr))
            return hr;
        // The sink gets a plain pointer to this control; connect runs once from AttachComControl.
        sink_ = com::Ptr<EventSink>::adopt(new EventSink(this));
        com::HRESULT hr = point_->Advise(sink_.get(), &cookie_);
        // On failure the sink and point are dropped so the destructor does not Unadvise a cookie
        // that was never issued.
        if (com::Failed(hr)) {
            sink_->detach();
            sink_.reset();
            point_.reset();
        }
        return hr;
    }

    // Each event's arguments are read from their variants; a wrong count or type drops the event
    // without raising anything.
    void deliver(com::DispId id, com::DispParams& params)
    {
        auto& a = params.args;
        switch (id) {
        case kOnActiveChange: {
            std::int32_t lost = 0, active = 0;
            bool reLoad = false;
            // OnActiveChange needs exactly three arguments: two convertible to int and one to
            // bool.
            if (a.size() != 3 || com::Failed(a[0].toI4(&lost)) || com::Failed(a[1].toI4(&active)) ||
                com::Failed(a[2].toBool(&reLoad)))
                return;
            raiseActiveChange(lost, active, reLoad);
            // Whatever reLoad holds after the form's handler is written back into the third
            // argument, so the object sees it when the event returns.
            a[2].store(com::Variant::Bool(reLoad));
            return;
        }
        case kOnAcadDialog: {
            std::int32_t wnd = 0;
            std::u16string caption, text;
            bool close = false;
            if (a.size() != 4 || com::Failed(a[0].toI4(&wnd)) || com::Failed(a[1].toString(&caption)) ||
                com::Failed(a[2].toString(&text)) || com::Failed(a[3].toBool(&close)))
                return;
            raiseAcadDialog(wnd, com::ToUtf8(caption), com::ToUtf8(text), close);
            // The same write-back for the dialog event's close flag, its fourth argument.
            a[3].store(com::Variant::Bool(close));
            return;
        }
        case kOnAcadClose:
            raiseAcadClose();
            return;
        case kOnAcadCmdWait:
            raiseAcadCmdWait();
            return;
        case kOnAcadLoaded:
            raiseAcadLoaded();
            return;
        default:
            return;  // events no form handles
        }
    }

    // --- Properties -----------------------------------------------------------
    bool Enabled() override { return getBool("Enabled"); }
    void setEnabled(bool v) override { put("Enabled", com::Variant::Bool(v)); }
    bool Visible() override { return getBool("Visible"); }
    void setVisible(bool v) override { put("Visible", com::Variant::Bool(v)); }
    bool CmdIdle() override { return getBool("CmdIdle"); }
    void setCmdIdle(bool v) override { put("CmdIdle", com::Variant::Bool(v)); }
    std::int32_t Interval() override { return getInt("Interval"); }
    void setInterval(std::int32_t v) override { put("Interval", v); }
    bool AcadLocked() override { return getBool("AcadLocked"); }
    void setAcadLocked(bool v) override { put("AcadLocked", com::Variant::Bool(v)); }
    std::int32_t AcadType() override { return getInt("AcadType"); }
    void setAcadType(std::int32_t v) override { put("AcadType", v); }

    // --- Methods --------------------------------------------------------------
    std::string GetAutoCADName() override { return text(call("GetAutoCADName", {}), "GetAutoCADName"); }
    std::int32_t GetACADNameType(const std::string& name) override
    {
        // Strings cross the boundary as UTF-16, converted both ways from and to the UTF-8 the form
        // uses.
        return integer(call("GetACADNameType", {com::Variant(com::FromUtf8(name))}), "GetACADNameType");
    }
    bool IsInstall() override { return boolean(call("IsInstall", {}), "IsInstall"); }
    std::string GetExeFile() override { return text(call("GetExeFile", {}), "GetExeFile"); }
    bool IsSDIMode() override { return boolean(call("IsSDIMode", {}), "IsSDIMode"); }
    bool SetSDIMode(bool sdi) override { return boolean(call("SetSDIMode", {com::Variant::Bool(sdi)}), "SetSDIMode"); }
    std::int32_t GetExecutMax() override { return integer(call("GetExecutMax", {}), "GetExecutMax"); }
    bool Shell() override { return boolean(call("Shell", {}), "Shell"); }
    bool IsExecut() override { return boolean(call("IsExecut", {}), "IsExecut"); }
    bool Close(const std::string& saveFile) override
    {
        return boolean(call("Close", {com::Variant(com::FromUtf8(saveFile))}), "Close");
    }
    bool AcReSize(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override
    {
        return boolean(call("AcReSize", {left, top, width, height}), "AcReSize");
    }
    bool GetPoint(bool correct, double& x, double& y, double& z) override
    {
        // The caller's values go in as references to locals; they are copied back only after the
        // result converts to bool, so if invoke or boolean throws, x, y and z stay unchanged.
        double px = x, py = y, pz = z;
        com::Variant r = call("GetPoint", {com::Variant::Bool(correct), com::Variant::Ref(&px), com::Variant::Ref(&py),
                                           com::Variant::Ref(&pz)});
        bool ok = boolean(r, "GetPoint");
        x = px;
        y = py;
        z = pz;
        return ok;
    }
    bool Command(const std::string& text) override
    {
        return boolean(call("Command", {com::Variant(com::FromUtf8(text))}), "Command");
    }
    // The result of InterCancel is ignored; only a failed call throws.
    void InterCancel() override { call("InterCancel", {}); }
    std::string GetCmdLine() override { return text(call("GetCmdLine", {}), "GetCmdLine"); }
    bool IsCmdWait() override { return boolean(call("IsCmdWait", {}), "IsCmdWait"); }
    std::int32_t Handle() override { return integer(call("Handle", {}), "Handle"); }

private:
    com::DispId idOf(const char* member)
    {
        // Each name is resolved once per control; a failed lookup throws and is not cached, so it
        // is tried again on the next call.
        auto it = ids_.find(member);
        if (it != ids_.end())
            return it->second;
        std::u16string name = com::FromUtf8(member);
        com::DispId id = com::DISPID_UNKNOWN;
        if (com::HRESULT hr = object_->GetIDsOfNames(&name, 1, &id); com::Failed(hr))
            throw ControlError(member, hr, "");
        ids_.emplace(member, id);
        return id;
    }

    com::Variant invoke(const char* member, std::uint16_t flags, std::vector<com::Variant> args)
    {
        // A control whose object is gone reports E_UNEXPECTED rather than calling through a null
        // pointer.
        if (!object_)
            throw ControlError(member, com::E_UNEXPECTED, "");
        // The control and a copy of the object are both held, so a handler run inside the call
        // that drops the form's control cannot destroy either mid-call.
        std::shared_ptr<ComControl> keep = shared_from_this();  // a handler may let the form go
        com::Ptr<com::IDispatch> object = object_;
        com::DispId id = idOf(member);
        com::DispParams params{std::move(args)};
        com::Variant result;
        com::ExcepInfo excep;
        // Cleared so a failure reports only what this call set, not an earlier call's error info.
        com::ClearErrorInfo();
        com::HRESULT hr;
        {
            // Only the Invoke is inside the scope, so releases triggered by its end happen before
            // the result is examined.
            CallScope scope;
            hr = object->Invoke(id, flags, params, &result, &excep);
        }
        if (com::Failed(hr)) {
            std::int32_t code = hr;
            std::string message;
            // For DISP_E_EXCEPTION the object's own code and description replace the HRESULT;
            // otherwise the thread's error info, if any, supplies the message and hr stays the
            // code.
            if (hr == com::DISP_E_EXCEPTION) {
                code = excep.scode;
                message = com::ToUtf8(excep.description);
            } else if (std::optional<com::ErrorInfo> info = com::GetErrorInfo()) {
                message = com::ToUtf8(info->description);
            }
            throw ControlError(member, code, message);
        }
        return result;
    }
    com::Variant call(const char* member, std::vector<com::Variant> args)
    {
        return invoke(member, com::DISPATCH_METHOD, std::move(args));
    }
    void put(const char* member, com::Variant value) { invoke(member, com::DISPATCH_PROPERTYPUT, {std::move(value)}); }
    bool getBool(const char* member) { return boolean(invoke(member, com::DISPATCH_PROPERTYGET, {}), member); }
    std::int32_t getInt(const char* member) { return integer(invoke(member, com::DISPATCH_PROPERTYGET, {}), member); }

    static bool boolean(const com::Variant& v, const char* member)
    {
        bool b = false;
        if (com::HRESULT hr = v.toBool(&b); com::Failed(hr))
            throw ControlError(member, hr, "");
        return b;
    }
    static std::int32_t integer(const com::Variant& v, const char* member)
    {
        std::int32_t i = 0;
        if (com::HRESULT hr = v.toI4(&i); com::Failed(hr))
            throw ControlError(member, hr, "");
        return i;
    }
    static std::string text(const com::Variant& v, const char* member)
    {
        // An empty variant reads as an empty string instead of failing the conversion.
        if (v.vt() == com::VT_EMPTY)
            return {};
        std::u16string s;
        if (com::HRESULT hr = v.toString(&s); com::Failed(hr))
            throw ControlError(member, hr, "");
        return com::ToUtf8(s);
    }

    com::Ptr<com::IDispatch> object_;
    com::Ptr<com::IConnectionPoint> point_;
    com::Ptr<EventSink> sink_;
    std::uint32_t cookie_ = 0;
    // std::less<> lets find take the const char* name without building a std::string.
    std::map<std::string, com::DispId, std::less<>> ids_;
};

com::HRESULT EventSink::Invoke(com::DispId id, std::uint16_t, com::DispParams& params, com::Variant*,
                               com::ExcepInfo*)
{
    // The reference keeps the sink alive for the whole Invoke, even if the control's destructor
    // drops it from inside the handler.
    com::Ptr<EventSink> self(this);  // the control may disconnect the sink meanwhile
    // Declared before the control is held: should the form let the control
    // go inside the event, it is let go while the scope still counts, so the
    // object is parked rather than released inside its own polling.
    EventScope scope;
    if (!owner_)
        return com::S_OK;
    // lock fails once no shared_ptr owns the control, so an event then is dropped.
    std::shared_ptr<ComControl> control = owner_->weak_from_this().lock();
    if (!control)
        return com::S_OK;
    try {
        control->deliver(id, params);
    } catch (...) {
        // A form's handler tells its user of its own failures; nothing goes
        // back into the control's polling.
        return com::E_FAIL;
    }
    return com::S_OK;
}

Creation failed(std::int32_t code, const std::string& what)
{
    std::string message = what;
    // The thread's error description is preferred; without one the code's own description is
    // appended.
    if (std::optional<com::ErrorInfo> info = com::GetErrorInfo(); info && !info->description.empty())
        message += "\n" + com::ToUtf8(info->description);
    else
        message += "\n" + describe(code);
    return {nullptr, code, message, 0};
}

}  // namespace

Creation CreateComControl(const ControlDesign& design, const ComOptions& options)
{
    // Cleared so failed() does not pick up a description left by some earlier call.
    com::ClearErrorInfo();
    com::Ptr<com::IDispatch> object;
    com::HRESULT hr = com::CreateObject(kPlotvaneProgId, com::IID_IDispatch, object.putVoid());
    // The class is not registered, or its registration names a library that
    // is missing or cannot be loaded (damaged, of another kind): the program
    // registers its own library and creates again.
    if ((hr == com::REGDB_E_CLASSNOTREG || hr == com::CO_E_DLLNOTFOUND || hr == com::CO_E_ERRORINDLL) &&
        !options.library.empty()) {
        com::ClearErrorInfo();
        com::HRESULT reg = com::RegisterServer(options.library);
        // A failed registration reports the registration's code, not the creation's.
        if (com::Failed(reg))
            return failed(reg, "AutoCADの制御部品を登録できませんでした。");
        hr = com::CreateObject(kPlotvaneProgId, com::IID_IDispatch, object.putVoid());
    }
    if (com::Failed(hr))
        return failed(hr, "AutoCADの制御部品を作成できませんでした。");
    return AttachComControl(object.get(), design);
}

Creation AttachComControl(com::IDispatch* object, const ControlDesign& design)
{
    if (!object)
        return {nullptr, com::E_POINTER, "AutoCADの制御部品がありません。", 0};
    // make_shared is required here, because invoke's shared_from_this needs a shared owner.
    auto control = std::make_shared<ComControl>(com::Ptr<com::IDispatch>(object));
    Creation result;
    // The state first, then the events: the control's own start after its
    // state raises nothing into the form.
    result.stateLoaded = control->loadState(SavedState(design));
    com::ClearErrorInfo();
    if (com::HRESULT hr = control->connect(); com::Failed(hr))
        return failed(hr, "AutoCADの制御部品のイベントを受け取れません。");
    result.control = std::move(control);
    return result;
}

int ParkedControlCount() { return static_cast<int>(parked().size()); }

void ReleaseParkedControls()
{
    // Does nothing while any call or event is in progress; a later outermost scope or the
    // scheduler tries again.
    if (g_depth > 0)
        return;
    // Releasing may run the control's own end, which may park again.
    while (!parked().empty()) {
        // The list is moved out before its objects are dropped, so one whose release parks another
        // appends to a fresh list, which the loop then drains.
        std::vector<com::Ptr<com::IDispatch>> objects = std::move(parked());
        // A moved-from vector's contents are unspecified, so it is cleared before anything can be
        // appended.
        parked().clear();
        objects.clear();
    }
}

// Replaces any earlier scheduler; an empty function turns scheduling off.
void SetReleaseScheduler(std::function<void()> schedule) { scheduler() = std::move(schedule); }

}  // namespace acadhost
