/*
 * Turns COM dispatch calls into calls on the control, and the control's events into calls on the
 * host's sink. The constructor builds one dispatch entry and one slot per row of
 * PlotvaneXMemberTable; each entry leads to call(). call() converts the Variant arguments with
 * fromVariant, runs the handler bound in that member's slot, and converts by-reference outs and
 * the result back with toVariant. PlotvaneXEvents::fire finds the event, sends it through the
 * connection point and copies by-reference Boolean and Int32 arguments back. The saved state is
 * the control's published properties: Load parses the whole rest of the stream, and Save and
 * GetSizeMax write the state anew.
 */
#include "control/com/plotvanex.h"

#include <stdexcept>

namespace control {

const com::IID& IPlotvaneX::Iid() { return IID_IPlotvaneX; }
IPlotvaneX::~IPlotvaneX() = default;

namespace {

// Only records the message for the host, with IID_IPlotvaneX as its source; each caller still
// returns its own HRESULT.
void setError(const std::string& message)
{
    com::SetErrorInfo({com::FromUtf8(message), {}, IID_IPlotvaneX});
}

// Names the argument in error messages. A put ignores arg and gives "the value of Name"; otherwise
// it gives "the argument Param of Name", so arg must index member.params.
std::string where(const MemberInfo& member, std::size_t arg, bool put)
{
    if (put)
        return "the value of " + std::string(member.name);
    return "the argument " + std::string(member.params[arg].name) + " of " + std::string(member.name);
}

// A COM argument in the control's terms.
com::HRESULT fromVariant(const com::Variant& v, ValueType type, MemberValue* out, const std::string& what)
{
    com::HRESULT hr = com::S_OK;
    switch (type) {
    case ValueType::Void:
        // Void is never an argument type, so being asked to convert to it is an error.
        return com::E_UNEXPECTED;
    case ValueType::Text: {
        std::u16string s;
        if (com::Succeeded(hr = v.toString(&s)))
            *out = com::ToAnsi(s);
        return hr;
    }
    case ValueType::Boolean: {
        bool b = false;
        if (com::Succeeded(hr = v.toBool(&b)))
            *out = b;
        return hr;
    }
    case ValueType::Int16: {
        std::int16_t n = 0;
        if (com::Succeeded(hr = v.toI2(&n)))
            *out = n;
        return hr;
    }
    case ValueType::Int32: {
        std::int32_t n = 0;
        if (com::Succeeded(hr = v.toI4(&n)))
            *out = n;
        return hr;
    }
    case ValueType::UInt32: {
        std::uint32_t n = 0;
        if (com::Succeeded(hr = v.toUI4(&n)))
            *out = n;
        return hr;
    }
    case ValueType::Double: {
        double d = 0;
        if (com::Succeeded(hr = v.toR8(&d)))
            *out = d;
        return hr;
    }
    case ValueType::AcadType:
    case ValueType::DxfVersion:
    case ValueType::ShowState:
    case ValueType::AttOutType:
    // Each enumeration arrives as a 32-bit integer and must be one of that enumeration's values.
    // Any other number is refused with E_INVALIDARG and a message naming the number, the
    // enumeration and the argument it came from.
    case ValueType::CmdSearch: {
        std::int32_t n = 0;
        if (com::Failed(hr = v.toI4(&n)))
            return hr;
        const Enumeration* e = EnumerationOf(type);
        if (!e->contains(n)) {
            setError(std::to_string(n) + " is not a value of " + std::string(e->name) + " (" + what + ")");
            return com::E_INVALIDARG;
        }
        *out = n;
        return com::S_OK;
    }
    }
    // Reached only for a ValueType outside the switch.
    return com::E_UNEXPECTED;
}

// A value in the control's terms as a COM value of the type.
com::Variant toVariant(const MemberValue& value, ValueType type, const std::string& what)
{
    // Throws logic_error, because a handler that answers the wrong alternative is a fault in the
    // control and not in the host's call. The lambda's return type lets every case write return
    // wrong().
    auto wrong = [&]() -> com::Variant {
        throw std::logic_error("the control answers a value of the wrong type for " + what);
    };
    switch (type) {
    case ValueType::Text:
        if (auto* s = std::get_if<std::string>(&value))
            return com::Variant(com::FromAnsi(*s));
        return wrong();
    case ValueType::Boolean:
        if (auto* b = std::get_if<bool>(&value))
            return com::Variant::Bool(*b);
        return wrong();
    case ValueType::Int16:
        if (auto* n = std::get_if<std::int16_t>(&value))
            return com::Variant(*n);
        return wrong();
    case ValueType::Int32:
        if (auto* n = std::get_if<std::int32_t>(&value))
            return com::Variant(*n);
        return wrong();
    case ValueType::UInt32:
        if (auto* n = std::get_if<std::uint32_t>(&value))
            return com::Variant(*n);
        return wrong();
    case ValueType::Double:
        if (auto* d = std::get_if<double>(&value))
            return com::Variant(*d);
        return wrong();
    // Enumerations travel as Int32 in both directions. For example, a stored 133 (0x85) is
    // answered as 5.
    case ValueType::AcadType:
    case ValueType::DxfVersion:
    case ValueType::ShowState:
    case ValueType::AttOutType:
    case ValueType::CmdSearch:
        // An enumeration result goes as its low seven bits.
        if (auto* n = std::get_if<std::int32_t>(&value))
            return com::Variant(static_cast<std::int32_t>(*n & 0x7F));
        return wrong();
    // Void has no value to convert, so it also ends in wrong().
    case ValueType::Void:
        break;
    }
    return wrong();
}

}  // namespace

// outs_ holds one empty entry per argument. Only set() fills an entry, and call() converts only
// the filled ones back.
MemberCall::MemberCall(const MemberInfo& member, bool put, std::vector<MemberValue> args)
    : member_(member), put_(put), args_(std::move(args)), outs_(args_.size())
{
}

// Only a by-reference argument of a method may be written back. A put, an index out of range or a
// by-value argument throws logic_error.
void MemberCall::set(std::size_t i, MemberValue value)
{
    if (put_ || i >= args_.size() || !member_.params[i].byRef)
        throw std::logic_error("argument " + std::to_string(i) + " of " + std::string(member_.name) +
                               " is not passed by reference");
    outs_[i] = std::move(value);
}

// Looks the event up by dispatch id in PlotvaneXEventTable; if ids repeat, the last match wins. A
// wrong id or argument count throws logic_error.
com::HRESULT PlotvaneXEvents::fire(com::DispId id, std::span<MemberValue> args)
{
    const EventInfo* event = nullptr;
    for (const EventInfo& e : PlotvaneXEventTable())
        if (e.id == id)
            event = &e;
    if (!event || args.size() != event->paramCount())
        throw std::logic_error("no event " + std::to_string(id) + " with " + std::to_string(args.size()) +
                               " arguments");
    // With no sink, S_FALSE comes back and args is left untouched, so the callers' by-reference
    // values keep what they held.
    if (!connected())
        return com::S_FALSE;
    // The temporaries of the by-reference arguments live through the call.
    std::vector<com::VariantBool> flags(args.size(), com::VARIANT_FALSE);
    // Both vectors are indexed by argument position, so each by-reference argument gets its own
    // cell; cells that are not used stay zero.
    std::vector<std::int32_t> numbers(args.size(), 0);
    com::DispParams params;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const MemberParam& p = event->params[i];
        std::string what = std::string(p.name) + " of " + std::string(event->name);
        if (p.byRef && p.type == ValueType::Boolean) {
            // std::get throws bad_variant_access if a by-reference Boolean argument does not hold
            // a bool.
            flags[i] = std::get<bool>(args[i]) ? com::VARIANT_TRUE : com::VARIANT_FALSE;
            params.args.push_back(com::Variant::RefBool(&flags[i]));
        } else if (p.byRef && p.type == ValueType::Int32) {
            numbers[i] = std::get<std::int32_t>(args[i]);
            params.args.push_back(com::Variant::Ref(&numbers[i]));
        } else {
            params.args.push_back(toVariant(args[i], p.type, what));
        }
    }
    com::HRESULT hr = point_.fire(id, params);
    // On failure the sink's changes are dropped and args keeps the values it went in with.
    if (com::Failed(hr))
        return hr;
    // Only by-reference Boolean and Int32 arguments are copied back; every other argument went out
    // by value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const MemberParam& p = event->params[i];
        if (p.byRef && p.type == ValueType::Boolean)
            args[i] = flags[i] != 0;
        else if (p.byRef && p.type == ValueType::Int32)
            args[i] = numbers[i];
    }
    return hr;
}

// reLoad goes in and comes back as the sink left it. With no sink, or when the call fails, it
// keeps its value. The other events with a bool& follow the same pattern.
com::HRESULT PlotvaneXEvents::OnActiveChange(std::int32_t lostWnd, std::int32_t activeWnd, bool& reLoad)
{
    MemberValue args[] = {lostWnd, activeWnd, reLoad};
    com::HRESULT hr = fire(kOnActiveChange, args);
    reLoad = std::get<bool>(args[2]);
    return hr;
}

// An empty span, so the event must be declared with no parameters.
com::HRESULT PlotvaneXEvents::OnAcadClose() { return fire(kOnAcadClose, {}); }

com::HRESULT PlotvaneXEvents::OnAcadCmdActive(bool cmdEnabled)
{
    MemberValue args[] = {cmdEnabled};
    return fire(kOnAcadCmdActive, args);
}

com::HRESULT PlotvaneXEvents::OnAcadCmdChange(const std::string& cmdParam, bool cmdWait)
{
    MemberValue args[] = {cmdParam, cmdWait};
    return fire(kOnAcadCmdChange, args);
}

com::HRESULT PlotvaneXEvents::OnAcadCmdWait() { return fire(kOnAcadCmdWait, {}); }

com::HRESULT PlotvaneXEvents::OnAcadDialog(std::int32_t dialogWnd, const std::string& dialogCaption,
                                           const std::string& controlText, bool& dialogClose)
{
    MemberValue args[] = {dialogWnd, dialogCaption, controlText, dialogClose};
    com::HRESULT hr = fire(kOnAcadDialog, args);
    dialogClose = std::get<bool>(args[3]);
    return hr;
}

com::HRESULT PlotvaneXEvents::OnAcadLoaded() { return fire(kOnAcadLoaded, {}); }

com::HRESULT PlotvaneXEvents::OnChildChange(std::int32_t newWindow)
{
    MemberValue args[] = {newWindow};
    return fire(kOnChildChange, args);
}

com::HRESULT PlotvaneXEvents::OnUserWaitFirst(std::int32_t callId, bool& nextExecute)
{
    MemberValue args[] = {callId, nextExecute};
    com::HRESULT hr = fire(kOnUserWaitFirst, args);
    nextExecute = std::get<bool>(args[1]);
    return hr;
}

com::HRESULT PlotvaneXEvents::OnUserWaitNext(std::int32_t callId, const std::string& cmdStr, bool& resultMode)
{
    MemberValue args[] = {callId, cmdStr, resultMode};
    com::HRESULT hr = fire(kOnUserWaitNext, args);
    resultMode = std::get<bool>(args[2]);
    return hr;
}

com::HRESULT PlotvaneXEvents::OnWaitMessage(const std::string& cmdParam, bool cmdWait)
{
    MemberValue args[] = {cmdParam, cmdWait};
    return fire(kOnWaitMessage, args);
}

// proIndex is the only by-reference Int32 of these events and comes back as the sink left it.
com::HRESULT PlotvaneXEvents::OnProcessLoop(std::int32_t& proIndex)
{
    MemberValue args[] = {proIndex};
    com::HRESULT hr = fire(kOnProcessLoop, args);
    proIndex = std::get<std::int32_t>(args[0]);
    return hr;
}

com::HRESULT PlotvaneXEvents::OnTimer() { return fire(kOnTimer, {}); }

TPlotvaneX::TPlotvaneX(PlotvaneXServices services)
    : point_(*this, DIID_IPlotvaneXEvents), events_(point_), services_(std::move(services))
{
    // The lock is released by the destructor, or in the catch below when construction fails.
    if (services_.module)
        services_.module->lock();
    std::span<const MemberInfo> table = PlotvaneXMemberTable();
    slots_.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const MemberInfo& m = table[i];
        std::u16string name = com::FromUtf8(m.name);
        // Each entry captures its table index, so call() finds the member and its slot by
        // position. slots_ is sized before this, which keeps every index in range.
        auto get = [this, i](com::Invocation& inv) { return call(i, false, inv); };
        switch (m.kind) {
        case MemberKind::Method:
            members_.method(name, m.id, get);
            break;
        case MemberKind::Property:
            // A writable property gets a second entry with put set to true; a read-only property
            // gets only the getter.
            members_.property(name, m.id, get, [this, i](com::Invocation& inv) { return call(i, true, inv); });
            break;
        case MemberKind::PropertyReadOnly:
            members_.property(name, m.id, get);
            break;
        }
    }
    // These are bound before the control, and binding assigns the slot, so a control that binds
    // the same name later replaces them.
    bindBuiltIns();
    try {
        // Creating the control can throw, for example when its timer cannot be made.
        InitializeControl();
    } catch (...) {
        // No destructor runs for an object that was never made: here the
        // control is released and the object's hold on the library let go.
        control_.reset();
        if (services_.module)
            services_.module->unlock();
        throw;
    }
}

TPlotvaneX::~TPlotvaneX()
{
    // The control goes first, so that nothing it does on its way out reaches
    // a half-destroyed object; then the host's sink is let go.
    control_.reset();
    point_.disconnect();
    if (services_.module)
        services_.module->unlock();
}

// AboutBox is bound only when the services supply a function to show it; otherwise calling it gets
// E_NOTIMPL from call().
void TPlotvaneX::bindBuiltIns()
{
    bindMethod("PltvnVer", [](MemberCall& c) { c.result(kPltvnVer); });
    if (services_.showAboutBox)
        bindMethod("AboutBox", [show = services_.showAboutBox](MemberCall&) { show(); });
    // The framework's own members of a control that reads left to right.
    bindMethod("DrawTextBiDiModeFlagsReadingOnly", [](MemberCall& c) { c.result(std::int32_t{0}); });
    bindMethod("InitiateAction", [](MemberCall&) {});
    bindMethod("IsRightToLeft", [](MemberCall& c) { c.result(false); });
    bindMethod("UseRightToLeftReading", [](MemberCall& c) { c.result(false); });
    bindMethod("UseRightToLeftScrollBar", [](MemberCall& c) { c.result(false); });
}

// When makeControl is missing or returns null there is no control: unbound members answer
// E_NOTIMPL, and so do Load, Save and GetSizeMax.
void TPlotvaneX::InitializeControl()
{
    if (!services_.makeControl)
        return;
    control_ = services_.makeControl();
    if (control_)
        control_->initialize(*this, events_);
}

// A method must match a method, and a put must match a writable property. A get accepts any
// property, read-only or writable. The slot index is the member's position in
// PlotvaneXMemberTable, found by pointer difference from the table's start.
TPlotvaneX::Slot& TPlotvaneX::slot(std::string_view name, MemberKind kind, const char* what)
{
    const MemberInfo* m = FindPlotvaneXMember(name);
    bool fits = m && (kind == MemberKind::Method ? m->kind == MemberKind::Method
                      : kind == MemberKind::Property
                          ? m->kind == MemberKind::Property
                          : m->kind != MemberKind::Method);
    if (!fits)
        throw std::logic_error("IPlotvaneX has no " + std::string(what) + " " + std::string(name));
    return slots_[static_cast<std::size_t>(m - PlotvaneXMemberTable().data())];
}

void TPlotvaneX::bindMethod(std::string_view name, MemberHandler handler)
{
    slot(name, MemberKind::Method, "method").call = std::move(handler);
}

void TPlotvaneX::bindGet(std::string_view name, MemberHandler handler)
{
    slot(name, MemberKind::PropertyReadOnly, "property").call = std::move(handler);
}

void TPlotvaneX::bindPut(std::string_view name, MemberHandler handler)
{
    slot(name, MemberKind::Property, "writable property").put = std::move(handler);
}

// A writable property counts as bound only when both its getter and its setter are set. Unknown
// names are never bound.
bool TPlotvaneX::isBound(std::string_view name) const
{
    const MemberInfo* m = FindPlotvaneXMember(name);
    if (!m)
        return false;
    const Slot& s = slots_[static_cast<std::size_t>(m - PlotvaneXMemberTable().data())];
    return s.call && (m->kind != MemberKind::Property || s.put);
}

com::HRESULT TPlotvaneX::call(std::size_t index, bool put, com::Invocation& invocation)
{
    const MemberInfo& m = PlotvaneXMemberTable()[index];
    bool method = m.kind == MemberKind::Method;
    // A method takes all its parameters, a put takes exactly one value and a get takes none. For
    // example, a put converts its one value with the property's own type.
    std::size_t expected = method ? m.paramCount() : put ? 1 : 0;
    if (com::HRESULT hr = invocation.expect(expected); com::Failed(hr))
        return hr;

    std::vector<MemberValue> args(expected);
    for (std::size_t i = 0; i < expected; ++i) {
        const com::Variant& v = invocation.arg(i);
        ValueType type = method ? m.params[i].type : m.type;
        // A by-reference parameter must arrive by reference so that its out can be written back;
        // otherwise the call fails with DISP_E_TYPEMISMATCH.
        if (method && m.params[i].byRef && !v.isByRef())
            return com::DISP_E_TYPEMISMATCH;
        if (com::HRESULT hr = fromVariant(v, type, &args[i], where(m, i, put)); com::Failed(hr))
            return hr;
    }

    // The handler is looked up only after every argument has converted. A bad argument therefore
    // reports its conversion error even when the member is unbound.
    const MemberHandler& handler = put ? slots_[index].put : slots_[index].call;
    if (!handler) {
        setError(std::string(m.name) + " is not available: the control is not bound to it");
        return com::E_NOTIMPL;
    }
    MemberCall c(m, put, std::move(args));
    handler(c);

    // Outs are written before the result, so a failed out leaves the result unset. A put never has
    // outs, because set() refuses them.
    for (std::size_t i = 0; i < expected; ++i) {
        if (!c.outs()[i])
            continue;
        com::Variant out = toVariant(*c.outs()[i], m.params[i].type, where(m, i, put));
        if (com::HRESULT hr = invocation.out(i, std::move(out)); com::Failed(hr))
            return hr;
    }
    // Puts and Void members answer nothing. Any other member whose handler leaves the result empty
    // throws logic_error.
    bool answers = !put && m.type != ValueType::Void;
    if (answers) {
        if (std::holds_alternative<std::monostate>(c.resultValue()))
            throw std::logic_error("the control answers nothing for " + std::string(m.name));
        invocation.result(toVariant(c.resultValue(), m.type, "the result of " + std::string(m.name)));
    }
    return com::S_OK;
}

com::HRESULT TPlotvaneX::GetIDsOfNames(const std::u16string* names, std::uint32_t count, com::DispId* ids)
{
    return members_.idsOfNames(names, count, ids);
}

com::HRESULT TPlotvaneX::Invoke(com::DispId id, std::uint16_t flags, com::DispParams& params, com::Variant* result,
                                com::ExcepInfo* excep)
{
    // The object stays alive for the whole call, even when the host lets it
    // go from an event the call raises.
    com::Ptr<TPlotvaneX> keep(this);
    return members_.invoke(id, flags, params, result, excep);
}

// Only the events interface is served. The AddRef gives the caller the reference it must release.
com::HRESULT TPlotvaneX::FindConnectionPoint(const com::IID& iid, com::IConnectionPoint** point)
{
    if (!point)
        return com::E_POINTER;
    *point = nullptr;
    if (iid != DIID_IPlotvaneXEvents)
        return com::CONNECT_E_NOCONNECTION;
    point_.AddRef();
    *point = &point_;
    return com::S_OK;
}

com::HRESULT TPlotvaneX::GetClassID(com::CLSID* clsid)
{
    if (!clsid)
        return com::E_POINTER;
    *clsid = CLSID_PlotvaneX;
    return com::S_OK;
}

// S_OK reports the object as dirty, so the host always saves it.
com::HRESULT TPlotvaneX::IsDirty() { return com::S_OK; }

// Nothing to do: the control's properties keep the values they had after construction.
com::HRESULT TPlotvaneX::InitNew() { return com::S_OK; }

com::HRESULT TPlotvaneX::Load(com::IStream* stream)
{
    if (!stream)
        return com::E_POINTER;
    // The object stays alive for the whole load, even when the host lets it
    // go from an event the control raises as it attaches.
    com::Ptr<TPlotvaneX> keep(this);
    if (!control_) {
        setError("The state cannot be loaded: there is no control");
        return com::E_NOTIMPL;
    }
    // The start position is remembered so the stream can be left just past the bytes the state
    // used.
    std::uint64_t start = 0;
    if (com::HRESULT hr = stream->Seek(0, com::STREAM_SEEK_CUR, &start); com::Failed(hr))
        return hr;
    std::string bytes;
    char chunk[4096];
    // Reads the rest of the stream until a chunk comes back short. For example, 10000 bytes left
    // are read as 4096, 4096 and 1808. An exact multiple of 4096 ends with a read of 0.
    for (;;) {
        std::uint32_t read = 0;
        if (com::HRESULT hr = stream->Read(chunk, sizeof chunk, &read); com::Failed(hr))
            return hr;
        bytes.append(chunk, read);
        if (read < sizeof chunk)
            break;
    }
    try {
        SavedStateRead r = ReadSavedState(bytes, control_->properties());
        // The seek happens even when parsing failed, and its result is ignored; the stream ends up
        // at start plus consumed.
        stream->Seek(static_cast<std::int64_t>(start + r.consumed), com::STREAM_SEEK_SET, nullptr);
        if (!r.ok) {
            setError("The control's saved state cannot be read: " + r.error);
            return com::STG_E_READFAULT;
        }
    } catch (const com::Error& e) {
        setError(e.what());
        return e.code();
    } catch (const std::exception& e) {
        setError(e.what());
        return com::E_UNEXPECTED;
    }
    return com::S_OK;
}

// The flag that asks to clear the dirty state is ignored, since IsDirty always reports dirty.
com::HRESULT TPlotvaneX::Save(com::IStream* stream, bool)
{
    if (!stream)
        return com::E_POINTER;
    if (!control_) {
        setError("The state cannot be saved: there is no control");
        return com::E_NOTIMPL;
    }
    std::string bytes;
    try {
        bytes = WriteSavedState(control_->properties());
    } catch (const std::exception& e) {
        setError(e.what());
        return com::E_UNEXPECTED;
    }
    std::uint32_t written = 0;
    com::HRESULT hr = stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written);
    // A short write counts as a failure even when Write itself succeeded.
    if (com::Succeeded(hr) && written != bytes.size())
        hr = com::E_FAIL;
    return hr;
}

// The size is found by writing the whole state, so it is the exact current size. A missing control
// answers E_NOTIMPL without setting an error message.
com::HRESULT TPlotvaneX::GetSizeMax(std::uint64_t* size)
{
    if (!size)
        return com::E_POINTER;
    if (!control_)
        return com::E_NOTIMPL;
    try {
        *size = WriteSavedState(control_->properties()).size();
    } catch (const std::exception& e) {
        setError(e.what());
        return com::E_UNEXPECTED;
    }
    return com::S_OK;
}

}  // namespace control
