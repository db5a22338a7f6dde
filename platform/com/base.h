#pragma once
// The base of our COM: GUIDs, result codes, IUnknown with a smart pointer,
// the thread's error information, and COM strings (UTF-16) with their
// conversions to UTF-8 and to the system code page (CP932).
//
// Written from what the control library and its hosts use; the numbers
// (interface identifiers, result codes) are COM's own so that they read the
// same as in any COM reference.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com {

using HRESULT = std::int32_t;
using DispId = std::int32_t;

struct GUID {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    auto operator<=>(const GUID&) const = default;
    bool operator==(const GUID&) const = default;
};
using IID = GUID;
using CLSID = GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hex) and back; the
// braces are required when parsing, hex digits may be of either case.
std::string ToString(const GUID& guid);
std::optional<GUID> ParseGuid(std::string_view text);

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);
// ERROR_BUSY as a result code (HRESULT_FROM_WIN32): what a registration
// answers when another program holds the machine's registry all the time it
// waits for it.
constexpr HRESULT E_REGISTRY_BUSY = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// The root of every interface. Interfaces have a destructor of their own,
// defined in this library, so that each interface type exists once in the
// process, whichever library uses it; objects are still freed by Release only.
class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IUnknown();
};

extern const IID IID_IUnknown;

// Holds one reference to an interface.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(T* p) : p_(p)  // NOLINT: takes a new reference of its own
    {
        if (p_)
            p_->AddRef();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Ptr() { reset(); }
    Ptr& operator=(Ptr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    // Takes over a reference the caller already owns (an out-parameter's).
    static Ptr adopt(T* p)
    {
        Ptr r;
        r.p_ = p;
        return r;
    }
    void reset()
    {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }
    // For out-parameters: releases what is held and gives the slot.
    T** put()
    {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    template <class U>
    HRESULT query(const IID& iid, Ptr<U>* out) const
    {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(iid, out->putVoid());
    }

private:
    T* p_ = nullptr;
};

// Error information of the calling thread (SetErrorInfo / GetErrorInfo):
// set by an object that fails a call, taken (and cleared) by the caller.
struct ErrorInfo {
    std::u16string description;
    std::u16string source;
    GUID iid;
};
void SetErrorInfo(const ErrorInfo& info);
void ClearErrorInfo();
std::optional<ErrorInfo> GetErrorInfo();

// COM strings.
std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);
// The system code page: characters CP932 lacks become "?", bytes that are not
// CP932 become "?" (as Windows converts).
std::string ToAnsi(std::u16string_view text);
std::u16string FromAnsi(std::string_view cp932);
// Compares ignoring the case of ASCII letters (dispatch names, ProgIDs).
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace com
