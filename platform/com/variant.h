#pragma once
// The VARIANT subset that crosses IDispatch here: 16- and 32-bit integers,
// unsigned 32-bit, the automation Boolean (True is -1), double, string and
// dispatch object, each also by reference (the caller's variable, read and
// written by the callee through the variant).

#include <cstdint>
#include <string>

#include "com/base.h"

namespace com {

class IDispatch;

enum VarType : std::uint16_t {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_UI4 = 19,
    VT_BYREF = 0x4000,
};

using VariantBool = std::int16_t;
constexpr VariantBool VARIANT_TRUE = -1;
constexpr VariantBool VARIANT_FALSE = 0;

class Variant {
public:
    Variant() = default;
    Variant(std::int16_t v) : vt_(VT_I2), i_(v) {}  // NOLINT: a value converts implicitly, as VARIANT does
    Variant(std::int32_t v) : vt_(VT_I4), i_(v) {}  // NOLINT
    Variant(std::uint32_t v) : vt_(VT_UI4), i_(v) {}  // NOLINT
    Variant(double v) : vt_(VT_R8), r_(v) {}  // NOLINT
    Variant(std::u16string v) : vt_(VT_BSTR), s_(std::move(v)) {}  // NOLINT
    Variant(const char16_t* v) : vt_(VT_BSTR), s_(v) {}  // NOLINT
    static Variant Bool(bool v);
    static Variant Dispatch(IDispatch* object);

    static Variant Ref(std::int16_t* p) { return ref(VT_I2, p); }
    static Variant Ref(std::int32_t* p) { return ref(VT_I4, p); }
    static Variant Ref(std::uint32_t* p) { return ref(VT_UI4, p); }
    static Variant Ref(double* p) { return ref(VT_R8, p); }
    static Variant Ref(std::u16string* p) { return ref(VT_BSTR, p); }
    static Variant RefBool(VariantBool* p) { return ref(VT_BOOL, p); }

    std::uint16_t vt() const { return vt_; }
    bool isByRef() const { return (vt_ & VT_BYREF) != 0; }
    VarType baseType() const { return static_cast<VarType>(vt_ & ~VT_BYREF); }

    // The value, converted as VariantChangeType converts (numbers rounded half
    // to even, texts read and written in the classic form, Booleans as -1/0,
    // "True"/"False"); DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW when it cannot be.
    HRESULT toI2(std::int16_t* out) const;
    HRESULT toI4(std::int32_t* out) const;
    HRESULT toUI4(std::uint32_t* out) const;
    HRESULT toR8(double* out) const;
    HRESULT toBool(bool* out) const;
    HRESULT toString(std::u16string* out) const;
    HRESULT toDispatch(Ptr<IDispatch>* out) const;
    // The value as a by-value variant of `type`.
    HRESULT changeType(VarType type, Variant* out) const;
    // Writes `value` into the variable a by-reference variant points to,
    // converted to that variable's type.
    HRESULT store(const Variant& value) const;

private:
    friend struct VariantReader;
    template <class T>
    static Variant ref(VarType type, T* p)
    {
        Variant v;
        v.vt_ = static_cast<std::uint16_t>(type | VT_BYREF);
        v.ref_ = p;
        return v;
    }

    std::uint16_t vt_ = VT_EMPTY;
    std::int64_t i_ = 0;
    double r_ = 0;
    std::u16string s_;
    Ptr<IDispatch> d_;
    void* ref_ = nullptr;
};

}  // namespace com
