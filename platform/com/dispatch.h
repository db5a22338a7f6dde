#pragma once
// IDispatch, and a table of members that answers it by name (ignoring case)
// and by dispatch identifier; and the Object template that gives a class its
// IUnknown.

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "com/variant.h"

namespace com {

constexpr std::uint16_t DISPATCH_METHOD = 1;
constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
constexpr DispId DISPID_UNKNOWN = -1;

// The arguments of a call in call order, the first argument first (COM's own
// array runs backwards; here it does not).
struct DispParams {
    std::vector<Variant> args;
};

struct ExcepInfo {
    std::u16string source;
    std::u16string description;
    HRESULT scode = S_OK;
};

class IDispatch : public IUnknown {
public:
    static const IID& Iid();
    // names[0] is the member; further names (named arguments) are not known.
    virtual HRESULT GetIDsOfNames(const std::u16string* names, std::uint32_t count, DispId* ids) = 0;
    // A failing member gives DISP_E_EXCEPTION with `excep` filled when it is
    // given, and its own result otherwise.
    virtual HRESULT Invoke(DispId id, std::uint16_t flags, DispParams& params, Variant* result, ExcepInfo* excep) = 0;

protected:
    ~IDispatch() override;
};

extern const IID IID_IDispatch;

// An error a member raises: its COM code and its message (UTF-8).
class Error : public std::runtime_error {
public:
    Error(HRESULT code, const std::string& message) : std::runtime_error(message), code_(code) {}
    HRESULT code() const { return code_; }

private:
    HRESULT code_;
};

// One call of a member: its arguments, its result, and the values to write
// back into by-reference arguments once it has succeeded.
class Invocation {
public:
    Invocation(DispParams& params, Variant* result) : params_(params), result_(result) {}

    std::size_t count() const { return params_.args.size(); }
    HRESULT expect(std::size_t n) const { return count() == n ? S_OK : DISP_E_BADPARAMCOUNT; }
    const Variant& arg(std::size_t i) const { return params_.args.at(i); }
    HRESULT arg(std::size_t i, std::int16_t* out) const;
    HRESULT arg(std::size_t i, std::int32_t* out) const;
    HRESULT arg(std::size_t i, std::uint32_t* out) const;
    HRESULT arg(std::size_t i, double* out) const;
    HRESULT arg(std::size_t i, bool* out) const;
    HRESULT arg(std::size_t i, std::u16string* out) const;
    // Queues the value for by-reference argument i; DISP_E_TYPEMISMATCH when
    // that argument is not by reference.
    HRESULT out(std::size_t i, Variant value);
    void result(Variant value)
    {
        if (result_)
            *result_ = std::move(value);
    }
    // Writes the queued values back (called after the member succeeded).
    HRESULT commit();

private:
    DispParams& params_;
    Variant* result_;
    std::vector<std::pair<std::size_t, Variant>> outs_;
};

// The members of a dispatch interface: methods and properties with their
// names and identifiers, and what answers each.
class DispatchMembers {
public:
    using Handler = std::function<HRESULT(Invocation&)>;

    void method(std::u16string name, DispId id, Handler handler);
    // A property read (and written, when `put` is given); a put gets its value
    // as the last argument.
    void property(std::u16string name, DispId id, Handler get, Handler put = {});

    HRESULT idOfName(std::u16string_view name, DispId* id) const;
    HRESULT idsOfNames(const std::u16string* names, std::uint32_t count, DispId* ids) const;
    // Runs the member. A handler's exception becomes a failure (its com::Error
    // code, else E_UNEXPECTED) with the message as the thread's error
    // information; by-reference values are written back only on success.
    HRESULT invoke(DispId id, std::uint16_t flags, DispParams& params, Variant* result, ExcepInfo* excep) const;
    std::size_t size() const { return members_.size(); }

private:
    struct Member {
        std::u16string name;
        DispId id = 0;
        bool isProperty = false;
        Handler call;  // method, or property get
        Handler put;
    };
    const Member* find(DispId id) const;
    std::vector<Member> members_;
};

// Gives `Derived` reference counting and QueryInterface for the interfaces it
// implements (each with a static Iid(); IDispatch is found through an
// interface derived from it). The object deletes itself at the last Release.
template <class Derived, class... Interfaces>
class Object : public Interfaces... {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown)
            *object = static_cast<IUnknown*>(static_cast<First*>(this));
        else
            (void)((find<Interfaces>(iid, object)) || ...);
        if (!*object)
            *object = static_cast<Derived*>(this)->extraInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override
    {
        std::uint32_t left = --refs_;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }
    // A further interface answered by a member object; none by default.
    void* extraInterface(const IID&) { return nullptr; }

protected:
    Object() = default;
    ~Object() override = default;

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    template <class I>
    bool find(const IID& iid, void** object)
    {
        if (iid == I::Iid() || (std::is_base_of_v<IDispatch, I> && iid == IDispatch::Iid())) {
            *object = static_cast<I*>(this);
            return true;
        }
        return false;
    }
    std::atomic<std::uint32_t> refs_{1};
};

}  // namespace com
