/*
 * Implements the dispatch table and the per-call argument helper. invoke finds a member by
 * identifier and picks its handler from the call flags. It runs the handler inside an Invocation
 * that collects by-reference outputs, and writes those back only after success. Failures become
 * DISP_E_EXCEPTION with ExcepInfo filled when the caller gives one. Names are matched ignoring
 * ASCII case and identifiers exactly; in both lookups the first member registered wins.
 */
#include "com/dispatch.h"

#include <algorithm>

namespace com {

const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

const IID& IDispatch::Iid() { return IID_IDispatch; }
IDispatch::~IDispatch() = default;

// Each typed arg converts argument i through the Variant and returns that conversion's code; an
// index past the last argument gives DISP_E_PARAMNOTOPTIONAL.
HRESULT Invocation::arg(std::size_t i, std::int16_t* out) const
{
    return i < count() ? params_.args[i].toI2(out) : DISP_E_PARAMNOTOPTIONAL;
}
HRESULT Invocation::arg(std::size_t i, std::int32_t* out) const
{
    return i < count() ? params_.args[i].toI4(out) : DISP_E_PARAMNOTOPTIONAL;
}
HRESULT Invocation::arg(std::size_t i, std::uint32_t* out) const
{
    return i < count() ? params_.args[i].toUI4(out) : DISP_E_PARAMNOTOPTIONAL;
}
HRESULT Invocation::arg(std::size_t i, double* out) const
{
    return i < count() ? params_.args[i].toR8(out) : DISP_E_PARAMNOTOPTIONAL;
}
HRESULT Invocation::arg(std::size_t i, bool* out) const
{
    return i < count() ? params_.args[i].toBool(out) : DISP_E_PARAMNOTOPTIONAL;
}
HRESULT Invocation::arg(std::size_t i, std::u16string* out) const
{
    return i < count() ? params_.args[i].toString(out) : DISP_E_PARAMNOTOPTIONAL;
}

HRESULT Invocation::out(std::size_t i, Variant value)
{
    if (i >= count())
        return DISP_E_PARAMNOTOPTIONAL;
    if (!params_.args[i].isByRef())
        return DISP_E_TYPEMISMATCH;
    // Nothing is written yet: the pair waits in outs_ until commit, so a member that fails later
    // leaves the caller's variables as they were.
    outs_.emplace_back(i, std::move(value));
    return S_OK;
}

HRESULT Invocation::commit()
{
    for (const auto& [i, value] : outs_)
        if (HRESULT hr = params_.args[i].store(value); Failed(hr))
            return hr;
    outs_.clear();
    return S_OK;
}

void DispatchMembers::method(std::u16string name, DispId id, Handler handler)
{
    members_.push_back({std::move(name), id, false, std::move(handler), {}});
}

void DispatchMembers::property(std::u16string name, DispId id, Handler get, Handler put)
{
    members_.push_back({std::move(name), id, true, std::move(get), std::move(put)});
}

const DispatchMembers::Member* DispatchMembers::find(DispId id) const
{
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.id == id; });
    return it == members_.end() ? nullptr : &*it;
}

HRESULT DispatchMembers::idOfName(std::u16string_view name, DispId* id) const
{
    for (const Member& m : members_) {
        if (EqualsIgnoringCase(m.name, name)) {
            *id = m.id;
            return S_OK;
        }
    }
    *id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchMembers::idsOfNames(const std::u16string* names, std::uint32_t count, DispId* ids) const
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    // Only names[0] is resolved. Every further name, a named argument, gets DISPID_UNKNOWN and
    // turns the result into DISP_E_UNKNOWNNAME even when the member was found.
    HRESULT hr = idOfName(names[0], &ids[0]);
    for (std::uint32_t i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispatchMembers::invoke(DispId id, std::uint16_t flags, DispParams& params, Variant* result,
                                ExcepInfo* excep) const
{
    const Member* m = find(id);
    if (!m)
        return DISP_E_MEMBERNOTFOUND;
    const Handler* handler = nullptr;
    // On a property, a put flag wins even when combined with get, and get or method flags reach
    // the getter. A plain method answers only DISPATCH_METHOD, so flags 2 on a method give
    // DISP_E_MEMBERNOTFOUND.
    if (m->isProperty) {
        if (flags & DISPATCH_PROPERTYPUT)
            handler = m->put ? &m->put : nullptr;
        else if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))
            handler = &m->call;
    } else if (flags & DISPATCH_METHOD) {
        handler = &m->call;
    }
    if (!handler || !*handler)
        return DISP_E_MEMBERNOTFOUND;

    Invocation call(params, result);
    HRESULT hr = S_OK;
    // com::Error keeps its own code, and any other std::exception becomes E_UNEXPECTED. Both leave
    // their message in the thread's error slot, which the ExcepInfo below reads.
    try {
        hr = (*handler)(call);
    } catch (const Error& e) {
        hr = e.code();
        SetErrorInfo({FromUtf8(e.what()), {}, IID_IDispatch});
    } catch (const std::exception& e) {
        hr = E_UNEXPECTED;
        SetErrorInfo({FromUtf8(e.what()), {}, IID_IDispatch});
    }
    if (Succeeded(hr))
        hr = call.commit();
    // Argument errors are returned as they are, so the caller can tell a malformed call from a
    // member's own failure.
    if (Failed(hr) && excep && hr != DISP_E_BADPARAMCOUNT && hr != DISP_E_TYPEMISMATCH &&
        hr != DISP_E_PARAMNOTOPTIONAL && hr != DISP_E_OVERFLOW) {
        std::optional<ErrorInfo> info = GetErrorInfo();
        excep->scode = hr;
        excep->description = info ? info->description : std::u16string();
        excep->source = info ? info->source : std::u16string();
        if (info)
            SetErrorInfo(*info);  // the caller may still take it
        return DISP_E_EXCEPTION;
    }
    return hr;
}

}  // namespace com
